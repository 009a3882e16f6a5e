#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tessivox
{
// One line of the program's log. Every line starts with a space after the logger's time stamp.
inline void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

// Text of a message (UTF-8 bytes, not necessarily ending in a zero) as a string.
inline juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace tessivox
