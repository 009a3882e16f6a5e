#include "core/SafeXml.h"

#include "core/Utf8Check.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using Byte = unsigned char;

// A forward-only scanner over the checked bytes. Every step moves on or fails, so the scan ends
// after at most one pass over the text.
class Scanner
{
public:
    Scanner (const Byte* textIn, std::size_t sizeIn, const XmlReadLimits& limitsIn)
        : text (textIn), size (sizeIn), limits (limitsIn) {}

    XmlCheck run()
    {
        if (startsWith ("\xef\xbb\xbf"))
            pos += 3;

        skipWhitespace();

        if (startsWith ("<?xml"))
        {
            if (! skipDeclaration())
                return XmlCheck::malformed;
        }

        if (! skipMisc())
            return failure;

        if (pos >= size)
            return XmlCheck::malformed; // no root element

        if (! readElement())
            return failure;

        if (! skipMisc())
            return failure;

        return pos == size ? XmlCheck::ok : XmlCheck::malformed;
    }

private:
    static bool isSpace (Byte c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameStart (Byte c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    static bool isNameChar (Byte c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        return size - pos >= length && std::memcmp (text + pos, literal, length) == 0;
    }

    bool fail (XmlCheck why) noexcept
    {
        failure = why;
        return false;
    }

    void skipWhitespace() noexcept
    {
        while (pos < size && isSpace (text[pos]))
            ++pos;
    }

    // Moves past the next occurrence of the literal; false when there is none.
    bool skipPast (const char* literal) noexcept
    {
        const auto length = std::strlen (literal);

        for (; pos + length <= size; ++pos)
        {
            if (std::memcmp (text + pos, literal, length) == 0)
            {
                pos += length;
                return true;
            }
        }

        pos = size;
        return false;
    }

    bool skipDeclaration() noexcept
    {
        pos += 5;

        for (; pos + 1 < size; ++pos)
        {
            if (text[pos] == '<' || text[pos] == '>')
                return false;

            if (text[pos] == '?' && text[pos + 1] == '>')
            {
                pos += 2;
                return true;
            }
        }

        return false;
    }

    // Whitespace and comments between the declaration, the root element and the end.
    bool skipMisc() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                if (! skipComment())
                    return false;

                continue;
            }

            if (startsWith ("<?") || startsWith ("<!"))
                return fail (XmlCheck::unsupported);

            if (pos < size && text[pos] != '<')
                return fail (XmlCheck::malformed);

            return true;
        }
    }

    bool skipComment() noexcept
    {
        pos += 4;
        return skipPast ("-->") || fail (XmlCheck::malformed);
    }

    bool readName (std::size_t& start, std::size_t& length) noexcept
    {
        if (pos >= size || ! isNameStart (text[pos]))
            return fail (XmlCheck::malformed);

        start = pos;

        while (pos < size && isNameChar (text[pos]))
            ++pos;

        length = pos - start;
        return true;
    }

    // "&" has been seen: the five named entities and numeric references of a real character.
    bool readReference() noexcept
    {
        ++pos;

        for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                pos += std::strlen (named);
                return true;
            }
        }

        if (pos >= size || text[pos] != '#')
            return fail (XmlCheck::unsupported);

        ++pos;
        const bool hex = pos < size && (text[pos] == 'x' || text[pos] == 'X');

        if (hex)
            ++pos;

        std::uint32_t code = 0;
        int digits = 0;

        for (; pos < size && text[pos] != ';'; ++pos)
        {
            const Byte c = text[pos];
            std::uint32_t digit = 0;

            if (c >= '0' && c <= '9')                  digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')      digit = 10u + (c - 'a');
            else if (hex && c >= 'A' && c <= 'F')      digit = 10u + (c - 'A');
            else                                       return fail (XmlCheck::malformed);

            if (++digits > (hex ? 6 : 7))
                return fail (XmlCheck::malformed);

            code = code * (hex ? 16u : 10u) + digit;
        }

        if (pos >= size || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail (XmlCheck::malformed);

        ++pos; // ';'
        return true;
    }

    bool readAttributeValue() noexcept
    {
        if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
            return fail (XmlCheck::malformed);

        const Byte quote = text[pos++];

        while (pos < size && text[pos] != quote)
        {
            if (text[pos] == '<')
                return fail (XmlCheck::malformed);

            if (text[pos] == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }

        if (pos >= size)
            return fail (XmlCheck::malformed);

        ++pos;
        return true;
    }

    // An open tag after its name: attributes, then ">" or "/>". Sets `empty` for "/>".
    bool readTagRest (bool& empty) noexcept
    {
        for (;;)
        {
            const auto before = pos;
            skipWhitespace();

            if (pos >= size)
                return fail (XmlCheck::malformed);

            if (text[pos] == '>')
            {
                ++pos;
                empty = false;
                return true;
            }

            if (startsWith ("/>"))
            {
                pos += 2;
                empty = true;
                return true;
            }

            if (pos == before) // an attribute must follow white space
                return fail (XmlCheck::malformed);

            std::size_t start = 0, length = 0;

            if (! readName (start, length))
                return false;

            skipWhitespace();

            if (pos >= size || text[pos] != '=')
                return fail (XmlCheck::malformed);

            ++pos;
            skipWhitespace();

            if (! readAttributeValue())
                return false;
        }
    }

    // The root element and everything inside it, without recursion: open element names are kept
    // on a stack so that every close tag can be matched.
    bool readElement()
    {
        struct Open { std::size_t start, length; };
        std::vector<Open> open;

        do
        {
            if (pos >= size)
                return fail (XmlCheck::malformed);

            if (text[pos] == '&')
            {
                if (! readReference())
                    return false;

                continue;
            }

            if (text[pos] != '<')
            {
                ++pos; // character data
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (! skipComment())
                    return false;

                continue;
            }

            if (startsWith ("<![CDATA["))
            {
                if (open.empty())
                    return fail (XmlCheck::malformed);

                pos += 9;

                if (! skipPast ("]]>"))
                    return fail (XmlCheck::malformed);

                continue;
            }

            if (startsWith ("<?") || startsWith ("<!"))
                return fail (XmlCheck::unsupported);

            if (startsWith ("</"))
            {
                pos += 2;
                std::size_t start = 0, length = 0;

                if (open.empty() || ! readName (start, length))
                    return fail (XmlCheck::malformed);

                const auto& top = open.back();

                if (length != top.length || std::memcmp (text + start, text + top.start, length) != 0)
                    return fail (XmlCheck::malformed);

                skipWhitespace();

                if (pos >= size || text[pos] != '>')
                    return fail (XmlCheck::malformed);

                ++pos;
                open.pop_back();
                continue;
            }

            ++pos; // '<'
            std::size_t start = 0, length = 0;
            bool empty = false;

            if (! readName (start, length) || ! readTagRest (empty))
                return false;

            if (! empty)
            {
                if ((int) open.size() >= limits.maxDepth)
                    return fail (XmlCheck::tooDeep);

                open.push_back ({ start, length });
            }
            else if (open.empty())
            {
                return true; // an empty root element
            }
        }
        while (! open.empty());

        return true;
    }

    const Byte* text;
    std::size_t size;
    const XmlReadLimits& limits;
    std::size_t pos = 0;
    XmlCheck failure = XmlCheck::malformed;
};

std::unique_ptr<juce::XmlElement> refuse (juce::StringRef what, XmlCheck why)
{
    juce::Logger::writeToLog (" xml, refused " + juce::String (what) + ": " + describe (why));
    return {};
}
} // namespace

const char* describe (XmlCheck check) noexcept
{
    switch (check)
    {
        case XmlCheck::ok:           return "ok";
        case XmlCheck::empty:        return "empty";
        case XmlCheck::tooLarge:     return "too large";
        case XmlCheck::invalidUtf8:  return "not valid UTF-8";
        case XmlCheck::nulByte:      return "holds a NUL byte";
        case XmlCheck::tooDeep:      return "nested too deeply";
        case XmlCheck::malformed:    return "malformed";
        case XmlCheck::unsupported:  return "unsupported construct";
    }

    return "unknown";
}

XmlCheck checkXmlText (const char* text, std::size_t size, const XmlReadLimits& limits) noexcept
{
    if (text == nullptr || size == 0)
        return XmlCheck::empty;

    if (size > limits.maxBytes)
        return XmlCheck::tooLarge;

    const auto* bytes = reinterpret_cast<const Byte*> (text);

    switch (checkStrictUtf8 (bytes, size))
    {
        case Utf8Check::ok:       break;
        case Utf8Check::invalid:  return XmlCheck::invalidUtf8;
        case Utf8Check::nulByte:  return XmlCheck::nulByte;
    }

    try
    {
        return Scanner (bytes, size, limits).run();
    }
    catch (const std::bad_alloc&)
    {
        return XmlCheck::tooLarge;
    }
}

std::unique_ptr<juce::XmlElement> readXmlSafely (const void* data, std::size_t size, juce::StringRef what,
                                                 const XmlReadLimits& limits)
{
    const auto* text = static_cast<const char*> (data);

    if (const auto check = checkXmlText (text, size, limits); check != XmlCheck::ok)
        return refuse (what, check);

    // Checked above: valid UTF-8, well formed, bounded in size and depth. JUCE's parser skips a
    // byte-order mark only when it reads a file itself.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    auto parsed = juce::XmlDocument (juce::String::fromUTF8 (text, (int) size)).getDocumentElement();

    if (parsed == nullptr)
        return refuse (what, XmlCheck::malformed);

    return parsed;
}

std::unique_ptr<juce::XmlElement> readXmlSafely (const juce::String& text, juce::StringRef what,
                                                 const XmlReadLimits& limits)
{
    return readXmlSafely (text.toRawUTF8(), text.getNumBytesAsUTF8(), what, limits);
}

std::unique_ptr<juce::XmlElement> readXmlFileSafely (const juce::File& file, const XmlReadLimits& limits)
{
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() == 0)
        return {};

    const auto name = file.getFileName();

    if (file.getSize() > (juce::int64) limits.maxBytes)
        return refuse (name, XmlCheck::tooLarge);

    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
    {
        juce::Logger::writeToLog (" xml, could not read " + name);
        return {};
    }

    return readXmlSafely (content.getData(), content.getSize(), name, limits);
}

std::unique_ptr<juce::XmlElement> readXmlFromBinarySafely (const void* data, int sizeInBytes,
                                                           const XmlReadLimits& limits)
{
    // The layout of copyXmlToBinary: magic number, text length, the text and its terminating NUL.
    constexpr std::uint32_t magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return refuse ("state", XmlCheck::malformed);

    const auto declared = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto available = (std::size_t) sizeInBytes - 8;
    const auto* text = static_cast<const char*> (data) + 8;
    auto length = std::min ((std::size_t) declared, available);

    // The text ends at its NUL terminator when one is there.
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (std::size_t) (end - text);

    return readXmlSafely (text, length, "state", limits);
}
