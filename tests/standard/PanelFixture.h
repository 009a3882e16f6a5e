#pragma once

// What the standard panel tests share: a processor (and with it a Session holding every device
// parameter) in test folders of its own, the image roots pointed at the stand-in art, and devices
// built as the studio announces them.

#include "core/MainProcessor.h"
#include "panels/standard/FirstSetModels.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace juce
{
// Rectangles and points in test messages as text.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace tessivox::test
{
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Session& session() { return processor->getSession(); }

    // A device record as the studio announces it: model and instance id, with `numMeters` values.
    EquipPtr makeEquip (const juce::String& model, const juce::String& instanceId, int numMeters = 8, int equipId = 17);

    // The panel the catalogue builds for the device; null when it builds none.
    std::unique_ptr<EquipComp> build (const EquipPtr& equip);

    // The panel of `model`'s first instance ("<model>_1"), built with its own parameter list.
    template <typename Panel>
    std::unique_ptr<Panel> make (const juce::String& model, const juce::String& instance = {}, int numMeters = 8)
    {
        const auto id = instance.isNotEmpty() ? instance : model + "_1";
        auto equip = makeEquip (model, id, numMeters);
        auto panel = std::make_unique<Panel> (session(), equip, &session().getDeviceParams (id));
        panel->setBounds (panel->getBackgroundBounds());
        return panel;
    }

    // The parameter of control `control` of an instance.
    juce::RangedAudioParameter& parameter (const juce::String& instanceId, int control);

    // Sets a parameter as the host does (normalised value from its own value) and lets the
    // attachments catch up on the message thread.
    void setFromHost (juce::RangedAudioParameter& parameter, float value);

    ScopedTestFolders folders;
    std::unique_ptr<MainProcessor> processor;
};

// The stand-in art the build writes for the tests.
juce::File standinArt();
} // namespace tessivox::test
