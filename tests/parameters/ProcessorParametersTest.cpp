// The device parameters as the real processor exposes them to a host.

#include "core/MainProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The processor's list holds the base type, but the conversions between plain and normalised
// values belong to the ranged type. Gives null for a parameter of another kind.
juce::RangedAudioParameter* ranged (juce::AudioProcessorParameter* p)
{
    return dynamic_cast<juce::RangedAudioParameter*> (p);
}

TEST (ProcessorParameters, AreExactlyTheSessionsDeviceParameters)
{
    MainProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), 1721);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    const AudioParameter& index = processor.getSession();
    // Adds up the entries of the per-instance lists. The loop below visits only what is filed, so
    // a parameter left out of the index shows up as a total short of 1721.
    size_t filed = 0;

    for (const auto& [instanceId, list] : index.getDeviceParams())
    {
        for (auto* p : list)
        {
            ASSERT_NE (p, nullptr);
            // Both ways back, by position in the host's list and by ID, must lead to the very same
            // object.
            EXPECT_EQ (all[p->getParameterIndex()], p);
            EXPECT_EQ (processor.getParameterState().getParameter (p->getParameterID()), p);
        }
        filed += list.size();
    }

    EXPECT_EQ (filed, 1721u);
    EXPECT_EQ (all.getFirst()->getName (1000), "AD_HAM2_1: In/Out L");
    EXPECT_EQ (all.getLast()->getName (1000), "BIN_603M_1: EQ");
}

TEST (ProcessorParameters, SurviveASaveAndRestoreIntoAFreshProcessor)
{
    // Declared outside the block so they outlive the first processor, which is destroyed before
    // the second is built; only the saved bytes can carry values across.
    juce::MemoryBlock saved;
    std::vector<float> values;

    {
        MainProcessor processor;
        const auto& all = processor.getParameters();

        // Move every parameter off its default, each by its own amount.
        for (int i = 0; i < all.size(); ++i)
        {
            auto* p = ranged (all[i]);
            const auto def = p->getDefaultValue();
            // With a default of 0.5 and i = 20 the sum is 1.13, which wraps to 0.13. Going to
            // plain units and back snaps it to a value the parameter can hold.
            auto target = p->convertTo0to1 (p->convertFrom0to1 (std::fmod (def + 0.37f + (float) i * 0.013f, 1.0f)));

            // Coarse parameters can snap back to their default: an on/off one at 0 takes 0.37 for
            // i = 0 and returns to 0, so it is sent to the far end, 1.
            if (target == def)
                target = def < 0.5f ? 1.0f : 0.0f;

            p->setValueNotifyingHost (target);
        }

        auto* wetMix = processor.getParameterState().getParameter ("BRIC_M7_1:_Wet_Mix____");
        ASSERT_NE (wetMix, nullptr);
        wetMix->setValueNotifyingHost (wetMix->convertTo0to1 (10.0f));

        // Read only after the last change, so the list includes the wet mix set above.
        for (auto* p : all)
            values.push_back (p->getValue());

        processor.getStateInformation (saved);
    }

    MainProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto& all = restored.getParameters();
    ASSERT_EQ ((size_t) all.size(), values.size());

    int moved = 0;
    for (int i = 0; i < all.size(); ++i)
    {
        EXPECT_FLOAT_EQ (all[i]->getValue(), values[(size_t) i]) << all[i]->getName (1000);
        moved += all[i]->getValue() != all[i]->getDefaultValue() ? 1 : 0;
    }

    EXPECT_EQ (moved, 1721); // the round trip carried real changes, not defaults
    EXPECT_EQ (ranged (restored.getParameterState().getParameter ("BRIC_M7_1:_Wet_Mix____"))->convertFrom0to1 (
                   restored.getParameterState().getParameter ("BRIC_M7_1:_Wet_Mix____")->getValue()), 10.0f);
}
} // namespace
