#pragma once

#include "parameters/AudioParameter.h"

#include <gtest/gtest.h>

namespace tessivox::test
{
// A bare processor that holds nothing but the device parameters, built the way the real
// processor builds them: tree without a layout, parameters, then the tree's state.
class ParameterHostProcessor : public juce::AudioProcessor
{
public:
    ParameterHostProcessor()
    {
        state.state = juce::ValueTree ("Tessivox");
    }

    const juce::String getName() const override                  { return "ParameterHost"; }
    void prepareToPlay (double, int) override                     {}
    void releaseResources() override                              {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                  { return 0.0; }
    bool acceptsMidi() const override                             { return false; }
    bool producesMidi() const override                            { return false; }
    juce::AudioProcessorEditor* createEditor() override           { return nullptr; }
    bool hasEditor() const override                               { return false; }
    int getNumPrograms() override                                 { return 1; }
    int getCurrentProgram() override                              { return 0; }
    void setCurrentProgram (int) override                         {}
    const juce::String getProgramName (int) override              { return {}; }
    void changeProgramName (int, const juce::String&) override    {}
    void getStateInformation (juce::MemoryBlock&) override        {}
    void setStateInformation (const void*, int) override          {}

    juce::AudioProcessorValueTreeState state { *this, nullptr };
    AudioParameter params { state };
};

enum class Kind { Int, Float, Step };

// One expected table row. Numbers are written as decimals and compared as the nearest float.
struct ExpectedRow
{
    const char* control;
    Kind kind;
    double minimum, maximum, defaultValue, step;
};

inline Kind kindOf (const juce::RangedAudioParameter& p)
{
    if (dynamic_cast<const juce::AudioParameterInt*> (&p) != nullptr)
        return Kind::Int;

    return p.getNormalisableRange().interval == 0.01f ? Kind::Float : Kind::Step;
}

inline const char* kindName (Kind k)
{
    return k == Kind::Int ? "Int" : (k == Kind::Float ? "Float" : "Step");
}

// Checks one parameter against its row: display name, ID, version hint, kind, range, default,
// and that a fresh parameter holds its default.
inline void expectRow (const juce::RangedAudioParameter* p, const juce::String& prefix, const ExpectedRow& row)
{
    const auto displayName = prefix + ": " + row.control;
    SCOPED_TRACE (displayName.toStdString());
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getName (1000), displayName);
    EXPECT_EQ (p->getParameterID(), displayName.replaceCharacter (' ', '_'));
    EXPECT_EQ (p->getVersionHint(), 0x8010C);
    EXPECT_STREQ (kindName (kindOf (*p)), kindName (row.kind));

    const auto& range = p->getNormalisableRange();
    EXPECT_EQ (range.start, static_cast<float> (row.minimum));
    EXPECT_EQ (range.end, static_cast<float> (row.maximum));
    EXPECT_EQ (range.interval, static_cast<float> (row.step));
    EXPECT_EQ (range.skew, 1.0f);
    EXPECT_FALSE (range.symmetricSkew);

    EXPECT_FLOAT_EQ (p->getDefaultValue(), p->convertTo0to1 (static_cast<float> (row.defaultValue)));

    if (auto* i = dynamic_cast<const juce::AudioParameterInt*> (p))
    {
        EXPECT_EQ (i->get(), static_cast<int> (row.defaultValue));
    }
    else if (auto* f = dynamic_cast<const juce::AudioParameterFloat*> (p))
    {
        EXPECT_EQ (f->get(), static_cast<float> (row.defaultValue));
    }
}
} // namespace tessivox::test
