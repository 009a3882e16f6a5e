#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>

namespace tessivox
{
// One line of the program's log. Every line starts with a space after the logger's time stamp.
inline void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

// At most `maxBytes` of outside bytes as one log line's worth of plain text: printable ASCII as
// it is, a backslash doubled, every other byte (line breaks, control characters, anything
// beyond ASCII) as \xNN, and "..." when the bytes went on. Nothing in it can end or forge a
// line of the log.
inline juce::String escapedForLog (const std::string& bytes, std::size_t maxBytes)
{
    juce::String text;
    const auto count = std::min (bytes.size(), maxBytes);
    text.preallocateBytes (count * 4 + 4);

    for (std::size_t i = 0; i < count; ++i)
    {
        const auto c = (unsigned char) bytes[i];

        if (c == '\\')
            text << "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            text << (char) c;
        else
            text << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
    }

    if (bytes.size() > count)
        text << "...";

    return text;
}

// Text of a message (UTF-8 bytes, not necessarily ending in a zero) as a string.
inline juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace tessivox
