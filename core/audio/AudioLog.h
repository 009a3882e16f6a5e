#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// Numbers in log lines: integers in decimal, floating values in the general notation with six
// significant digits and no trailing zeros (1200 gives "1200", 2/3 gives "0.666667").
inline juce::String logNumber (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}
