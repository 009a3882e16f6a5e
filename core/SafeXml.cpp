#include "core/SafeXml.h"

#include "core/Utf8Check.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
using Byte = unsigned char;

// What a scan reports of the document's elements; text, comments and CDATA are not reported.
// The checker's sink does nothing.
struct NoSink
{
    void openElement (const Byte*, std::size_t) {}
    void attribute (const Byte*, std::size_t, const Byte*, std::size_t, bool) {}
    void endOfOpenTag (bool) {}
    void closeElement() {}
};

// A forward-only scanner over the checked bytes. Every step moves on or fails, so the scan ends
// after at most one pass over the text. The sink hears of each element as it is read: its name,
// its attributes (the raw text between the quotes, and whether it holds a reference), the end of
// its open tag (and whether that also closed it) and its close tag.
template <typename Sink>
class Scanner
{
public:
    Scanner (const Byte* textIn, std::size_t sizeIn, const XmlReadLimits& limitsIn, Sink& sinkIn)
        : text (textIn), size (sizeIn), limits (limitsIn), sink (sinkIn) {}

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

    // Sets the value's range between the quotes and whether it holds a reference.
    bool readAttributeValue (std::size_t& start, std::size_t& length, bool& hasReference) noexcept
    {
        if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
            return fail (XmlCheck::malformed);

        const Byte quote = text[pos++];
        start = pos;
        hasReference = false;

        while (pos < size && text[pos] != quote)
        {
            if (text[pos] == '<')
                return fail (XmlCheck::malformed);

            if (text[pos] == '&')
            {
                hasReference = true;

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

        length = pos - start;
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

            std::size_t valueStart = 0, valueLength = 0;
            bool hasReference = false;

            if (! readAttributeValue (valueStart, valueLength, hasReference))
                return false;

            // A block of bytes declaring more than its text holds would be allocated whole. The
            // toolkit writes none with a reference, which could hide the size from this look.
            if (length >= 7 && std::memcmp (text + start, "base64:", 7) == 0
                && (hasReference || ! isBoundedBase64Block (reinterpret_cast<const char*> (text + valueStart), valueLength)))
                return fail (XmlCheck::oversizedBlock);

            sink.attribute (text + start, length, text + valueStart, valueLength, hasReference);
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
                sink.closeElement();
                continue;
            }

            ++pos; // '<'
            std::size_t start = 0, length = 0;
            bool empty = false;

            if (! readName (start, length))
                return false;

            sink.openElement (text + start, length);

            if (! readTagRest (empty))
                return false;

            sink.endOfOpenTag (empty);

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
    Sink& sink;
    std::size_t pos = 0;
    XmlCheck failure = XmlCheck::malformed;
};

// Checks a text and reports its elements to the sink on the way.
template <typename Sink>
XmlCheck scanXml (const char* text, std::size_t size, const XmlReadLimits& limits, Sink& sink)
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
        return Scanner<Sink> (bytes, size, limits, sink).run();
    }
    catch (const std::bad_alloc&)
    {
        return XmlCheck::tooLarge;
    }
}

// Builds the value tree of the elements a scan reports, as the toolkit's ValueTree::fromXml
// builds it from its parsed document: an element is a tree of its name, its attributes are
// properties holding their text (a "base64:" name whose value decodes holds the decoded bytes
// under the rest of the name; of a repeated name the first counts), text is left out. Names are
// looked up in the toolkit's pool once per document.
class TreeBuilder
{
public:
    explicit TreeBuilder (XmlElementHook hook) : onElement (std::move (hook)) {}

    juce::ValueTree getTree() const { return root; }

    void openElement (const Byte* name, std::size_t length)
    {
        current = juce::ValueTree (attributeNamed (name, length).id);
        ++elements;
        decodedInElement = false;
    }

    void attribute (const Byte* name, std::size_t nameLength, const Byte* value, std::size_t valueLength,
                    bool hasReference)
    {
        auto& attribute = attributeNamed (name, nameLength);

        // Of a name repeated in one element the first counts, as the toolkit reads it.
        if (attribute.lastElement == elements)
            return;

        attribute.lastElement = elements;
        const std::string_view raw (reinterpret_cast<const char*> (value), valueLength);

        // Sibling elements often repeat a value ("file", "48000"): it is made once and shared.
        if (hasReference || raw != attribute.lastRaw)
        {
            attribute.lastValue = hasReference ? decode (value, valueLength) : utf8 (value, valueLength);
            attribute.lastRaw = raw;
        }

        const auto& key = attribute.name;

        if (key.size() >= 7 && key.compare (0, 7, "base64:") == 0)
        {
            juce::MemoryBlock bytes;

            // Decoded, it goes by the rest of its name, which another attribute may hold already.
            if (bytes.fromBase64Encoding (attribute.lastValue))
            {
                const juce::Identifier decodedName (juce::String (key.data() + 7, key.size() - 7));

                if (! current.hasProperty (decodedName))
                    current.setProperty (decodedName, juce::var (bytes), nullptr);

                decodedInElement = true;
                return;
            }
        }

        if (! (decodedInElement && current.hasProperty (attribute.id)))
            current.setProperty (attribute.id, juce::var (attribute.lastValue), nullptr);
    }

    void endOfOpenTag (bool closed)
    {
        if (onElement != nullptr)
            onElement (current, open.empty() ? juce::ValueTree() : open.back(), (int) open.size());

        if (open.empty())
            root = current;
        else
            open.back().appendChild (current, nullptr);

        if (! closed)
            open.push_back (current);

        current = {};
    }

    void closeElement() { open.pop_back(); }

private:
    // A name of the document (an element's or an attribute's) with its identifier and, for an
    // attribute, the last value read under it.
    struct Name
    {
        std::string_view name;
        juce::Identifier id;
        std::string_view lastRaw;
        juce::String lastValue;
        std::size_t lastElement = 0;   // the element that last set it
    };

    Name& attributeNamed (const Byte* name, std::size_t length)
    {
        const std::string_view key (reinterpret_cast<const char*> (name), length);
        auto found = names.find (key);

        if (found == names.end())
            found = names.emplace (key, Name { key, juce::Identifier (utf8 (name, length)), {}, {}, 0 }).first;

        return found->second;
    }

    static juce::String utf8 (const Byte* start, std::size_t length)
    {
        const auto* begin = reinterpret_cast<const char*> (start);
        return juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (begin + length));
    }

    // The checked value with its references replaced: the five named entities and numeric
    // references of real characters.
    static juce::String decode (const Byte* value, std::size_t length)
    {
        std::string out;
        out.reserve (length);

        for (std::size_t i = 0; i < length;)
        {
            if (value[i] != '&')
            {
                out.push_back ((char) value[i++]);
                continue;
            }

            const auto* ref = reinterpret_cast<const char*> (value + i + 1);
            const auto end = std::string_view (ref, length - i - 1).find (';');
            const std::string_view entity (ref, end);
            i += end + 2;

            if (entity == "amp")       { out.push_back ('&'); continue; }
            if (entity == "lt")        { out.push_back ('<'); continue; }
            if (entity == "gt")        { out.push_back ('>'); continue; }
            if (entity == "quot")      { out.push_back ('"'); continue; }
            if (entity == "apos")      { out.push_back ('\''); continue; }

            const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            const auto code = (juce::juce_wchar) std::stoul (std::string (entity.substr (hex ? 2 : 1)), nullptr, hex ? 16 : 10);
            char encoded[4] = {};
            const auto bytes = juce::CharPointer_UTF8 (encoded).getBytesRequiredFor (code);
            juce::CharPointer_UTF8 (encoded).write (code);
            out.append (encoded, bytes);
        }

        return juce::String::fromUTF8 (out.data(), (int) out.size());
    }

    std::unordered_map<std::string_view, Name> names;
    std::vector<juce::ValueTree> open;
    juce::ValueTree root, current;
    const XmlElementHook onElement;
    std::size_t elements = 0;
    bool decodedInElement = false;
};

void logRefusal (juce::StringRef what, XmlCheck why)
{
    juce::Logger::writeToLog (" xml, refused " + juce::String (what) + ": " + describe (why));
}

std::unique_ptr<juce::XmlElement> refuse (juce::StringRef what, XmlCheck why)
{
    logRefusal (what, why);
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
        case XmlCheck::oversizedBlock: return "binary value not bounded by its text";
    }

    return "unknown";
}

bool isBoundedBase64Block (const char* text, std::size_t length) noexcept
{
    const auto* dot = static_cast<const char*> (std::memchr (text, '.', length));

    if (dot == nullptr)
        return true;

    // Each character after the dot carries six bits; a count of them bounds the data from above.
    const auto capacity = (std::uint64_t) (length - (std::size_t) (dot - text) - 1) * 6 / 8;
    std::uint64_t declared = 0;

    for (const auto* c = text; c < dot; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;

        declared = declared * 10 + (std::uint64_t) (*c - '0');

        if (declared > capacity)
            return false;
    }

    return true;
}

bool readBase64BlockSafely (const juce::String& text, juce::MemoryBlock& block)
{
    if (! text.containsChar ('.') || ! isBoundedBase64Block (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    juce::MemoryBlock read;

    if (! read.fromBase64Encoding (text))
        return false;

    block = std::move (read);
    return true;
}

XmlCheck checkXmlText (const char* text, std::size_t size, const XmlReadLimits& limits) noexcept
{
    NoSink none;
    return scanXml (text, size, limits, none);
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

namespace
{
juce::ValueTree readTree (const char* text, std::size_t size, juce::StringRef what, const XmlReadLimits& limits,
                          const XmlElementHook& onElement)
{
    TreeBuilder builder (onElement);

    if (const auto check = scanXml (text, size, limits, builder); check != XmlCheck::ok)
    {
        logRefusal (what, check);
        return {};
    }

    return builder.getTree();
}
} // namespace

juce::ValueTree readValueTreeSafely (const void* data, std::size_t size, juce::StringRef what,
                                     const XmlReadLimits& limits)
{
    return readTree (static_cast<const char*> (data), size, what, limits, nullptr);
}

juce::ValueTree readValueTreeSafely (const juce::String& text, juce::StringRef what, const XmlReadLimits& limits)
{
    return readValueTreeSafely (text, what, limits, nullptr);
}

juce::ValueTree readValueTreeSafely (const juce::String& text, juce::StringRef what, const XmlReadLimits& limits,
                                     const XmlElementHook& onElement)
{
    // A String holds its UTF-8 up to its terminating NUL.
    const auto* bytes = text.toRawUTF8();
    return readTree (bytes, std::strlen (bytes), what, limits, onElement);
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
