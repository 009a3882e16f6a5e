#pragma once

#include <string>
#include <vector>

namespace tessivox::test
{
// The texts JUCE's own XML parser cannot take safely: it reads past the end of a text that ends
// inside a multi-byte sequence, never returns on a processing instruction followed by text inside
// an element, and runs out of stack on deep nesting; its value trees allocate a binary value's
// declared size before reading a byte of it.
struct HostileXml
{
    const char* name;
    std::string text;
};

// Each begins with the given root element, as the file or state it stands in for would.
inline std::vector<HostileXml> hostileXmlTexts (const std::string& root)
{
    std::string deep;

    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    return {
        { "ends inside a multi-byte sequence", "<" + root + "><settings version=\"524556\" x=\"\xe2\x82" },
        { "processing instruction, then text", "<" + root + "><settings version=\"524556\"/><?pi?>text</" + root + ">" },
        { "100,000 levels deep", "<" + root + ">" + deep },
        { "a binary value declaring more bytes than it holds",
          "<" + root + "><settings version=\"524556\" base64:x=\"-1.AAAA\"/></" + root + ">" },
    };
}
} // namespace tessivox::test
