#pragma once

#include "parameters/AudioParameter.h"
#include "tests/parameters/ParameterHostProcessor.h"

#include <gtest/gtest.h>

namespace tessivox::test
{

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
