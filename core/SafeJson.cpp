/*
 * Checks a JSON text byte by byte in one pass and gives it to JUCE's parser only when that pass
 * succeeds. Both readers and the check on its own go through scan, which tests size and UTF-8
 * before it runs a Scanner made for that one text. Inside the Scanner a step that returns false
 * has already stored its reason, so its callers just hand the false up until run returns the
 * reason. The scan also notes whether escaped surrogate pairs occur. Only then is the text rebuilt
 * before parsing, by code that does no bounds checks of its own and so depends on the check having
 * passed.
 */
#include "core/SafeJson.h"

#include "core/Utf8Check.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Byte = unsigned char;

// Eighteen nines stay below the signed 64-bit maximum of about 9.22e18, while some 19-digit
// numbers exceed it. Counting digits is therefore enough, and no value has to be computed.
constexpr int maxIntegerDigits = 18;
// Leading zeros count too: 1e0005 passes with four digits, 1e00005 is refused as out of range.
constexpr int maxExponentDigits = 4;

// A forward-only scanner over the checked bytes: open objects and arrays are kept on a stack of
// their own, so the scan neither recurses nor goes back, and ends after one pass over the text.
class Scanner
{
public:
    Scanner (const Byte* textIn, std::size_t sizeIn, const JsonReadLimits& limitsIn)
        : text (textIn), size (sizeIn), limits (limitsIn) {}

    // True after a successful run when some string holds a character outside the basic plane
    // written as an escaped surrogate pair.
    bool hasSurrogatePairs = false;

    JsonCheck run()
    {
        skipWhitespace();

        // The replies are objects or arrays; so is all that JUCE's parser takes.
        if (pos >= size || (text[pos] != '{' && text[pos] != '['))
            return pos >= size ? JsonCheck::empty : JsonCheck::malformed;

        // False means a step has stored its reason in failure, which otherwise keeps its initial
        // value.
        if (! readDocument())
            return failure;

        skipWhitespace();
        // Anything left after the outermost value is refused: "{} {}" stops at position 3 of 5.
        return pos == size ? JsonCheck::ok : JsonCheck::malformed;
    }

private:
    // One object or array that is not closed yet. The count is raised for objects only; the
    // elements of an array are bounded by the total of values instead.
    struct Open
    {
        bool object;
        int members;
    };

    static bool isDigit (Byte c) noexcept { return c >= '0' && c <= '9'; }

    static bool isHex (Byte c) noexcept
    {
        return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // The result is false in every case, so a caller can record the reason and leave in one
    // statement.
    bool fail (JsonCheck why) noexcept
    {
        failure = why;
        return false;
    }

    // False at the end of the text, so callers need no bounds check before asking for a character.
    bool at (char c) const noexcept { return pos < size && text[pos] == (Byte) c; }

    void skipWhitespace() noexcept
    {
        while (pos < size && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }

    bool readLiteral (const char* literal) noexcept
    {
        const auto length = std::strlen (literal);

        // The subtraction cannot wrap, because pos never passes size.
        if (size - pos < length || std::memcmp (text + pos, literal, length) != 0)
            return fail (JsonCheck::malformed);

        // What follows the literal is not looked at here: in [truex] the x is refused by
        // readDocument, which expects a comma or a closing bracket.
        pos += length;
        return true;
    }

    // Four hexadecimal digits after "\u".
    bool readEscapedUnit (unsigned& unit) noexcept
    {
        // Checked once for all four digits, so the loop below can read without testing the end
        // again.
        if (size - pos < 4)
            return fail (JsonCheck::malformed);

        unit = 0;

        for (int i = 0; i < 4; ++i)
        {
            const Byte c = text[pos++];

            if (! isHex (c))
                return fail (JsonCheck::malformed);

            // OR with 0x20 turns an upper-case letter into its lower-case one, so 'A' and 'a' both
            // give 10. For "00e9" the unit runs 0, 0, 14, 233.
            unit = unit * 16 + (unsigned) (isDigit (c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }

        return true;
    }

    // At the opening quote. `empty` tells whether the string held nothing.
    bool readString (bool& empty) noexcept
    {
        const auto start = ++pos;

        for (;;)
        {
            if (pos >= size)
                return fail (JsonCheck::malformed);

            const Byte c = text[pos];

            if (c == '"')
                break;

            // Byte is unsigned, so the bytes of a multi-byte UTF-8 character (0x80 and up) are not
            // mistaken for control characters here.
            if (c < 0x20)
                return fail (JsonCheck::malformed);

            // Stepping one byte at a time is enough: no byte inside a multi-byte UTF-8 character
            // equals a quote or a backslash.
            if (c != '\\')
            {
                ++pos;
                continue;
            }

            if (++pos >= size)
                return fail (JsonCheck::malformed);

            const Byte escaped = text[pos++];

            // strchr also finds the terminating NUL of its list, so a zero byte has to be ruled
            // out first.
            if (escaped != 0 && std::strchr ("\"\\/bfnrt", escaped) != nullptr)
                continue;

            if (escaped != 'u')
                return fail (JsonCheck::malformed);

            unsigned unit = 0;

            if (! readEscapedUnit (unit))
                return false;

            // A low half met here has no high half before it, since a proper pair is consumed
            // whole further down.
            if (unit == 0 || (unit >= 0xdc00 && unit <= 0xdfff))
                return fail (JsonCheck::malformed);

            if (unit >= 0xd800 && unit <= 0xdbff)
            {
                // A high surrogate only as the first half of a pair.
                unsigned low = 0;

                if (size - pos < 2 || text[pos] != '\\' || text[pos + 1] != 'u')
                    return fail (JsonCheck::malformed);

                pos += 2;

                if (! readEscapedUnit (low))
                    return false;

                if (low < 0xdc00 || low > 0xdfff)
                    return fail (JsonCheck::malformed);

                hasSurrogatePairs = true;
            }
        }

        // Measured in raw bytes, before the closing quote is passed; a string of one escape is not
        // empty.
        empty = pos == start;
        ++pos;
        return true;
    }

    // Moves past the digits at the current position; how many there were.
    int readDigits() noexcept
    {
        const auto start = pos;

        while (pos < size && isDigit (text[pos]))
            ++pos;

        return (int) (pos - start);
    }

    bool readNumber() noexcept
    {
        if (at ('-'))
            ++pos;

        // A leading zero is the whole integer part. In [012] the number ends after the 0, and
        // readDocument then refuses the 1.
        if (at ('0'))
        {
            ++pos;
        }
        else
        {
            // A minus sign with nothing numeric after it ends up here with no digits and is
            // malformed.
            const int digits = readDigits();

            if (digits == 0)
                return fail (JsonCheck::malformed);

            if (digits > maxIntegerDigits)
                return fail (JsonCheck::outOfRange);
        }

        if (at ('.'))
        {
            ++pos;

            // At least one digit is needed, but their number has no limit, unlike in the integer
            // part and the exponent.
            if (readDigits() == 0)
                return fail (JsonCheck::malformed);
        }

        if (at ('e') || at ('E'))
        {
            ++pos;

            if (at ('+') || at ('-'))
                ++pos;

            const int digits = readDigits();

            if (digits == 0)
                return fail (JsonCheck::malformed);

            if (digits > maxExponentDigits)
                return fail (JsonCheck::outOfRange);
        }

        return true;
    }

    // One value that is not an object or an array.
    bool readScalar() noexcept
    {
        if (pos >= size)
            return fail (JsonCheck::malformed);

        switch (text[pos])
        {
            case '"':
            {
                bool empty = false;
                return readString (empty);
            }

            case 't': return readLiteral ("true");
            case 'f': return readLiteral ("false");
            case 'n': return readLiteral ("null");

            default:
                if (text[pos] == '-' || isDigit (text[pos]))
                    return readNumber();

                return fail (JsonCheck::malformed);
        }
    }

    bool open (bool object)
    {
        // The stack holds the levels already open: with a cap of 64, the 64th level finds 63 and
        // opens, the 65th finds 64 and is refused.
        if ((int) stack.size() >= limits.maxDepth)
            return fail (JsonCheck::tooDeep);

        stack.push_back ({ object, 0 });
        ++pos;
        return true;
    }

    // A member name and its colon, in the innermost object.
    bool readMemberName()
    {
        if (! at ('"'))
            return fail (JsonCheck::malformed);

        // Counted before the name is read. Names are not compared, so a repeated one counts again.
        if (++stack.back().members > limits.maxMembersPerObject)
            return fail (JsonCheck::tooManyMembers);

        bool empty = false;

        if (! readString (empty))
            return false;

        if (empty)
            return fail (JsonCheck::malformed); // JUCE's objects take no empty name

        skipWhitespace();

        if (! at (':'))
            return fail (JsonCheck::malformed);

        ++pos;
        return true;
    }

    // The outermost object or array and everything inside it.
    bool readDocument()
    {
        // What the loop expects next. For {"a":[1]} it goes value (opens the object), first (reads
        // the name), value (opens the array), first, value (reads 1), then afterValue three times:
        // closing the array, closing the object, and finding the stack empty. Three values are
        // counted.
        enum class Next { value, first, afterValue };
        auto next = Next::value;

        for (;;)
        {
            skipWhitespace();

            switch (next)
            {
                case Next::value:
                    // Counted before the value is read, so the scan stops at the first one over
                    // the cap.
                    if (++values > limits.maxValues)
                        return fail (JsonCheck::tooManyValues);

                    if (at ('{') || at ('['))
                    {
                        if (! open (at ('{')))
                            return false;

                        next = Next::first;
                    }
                    else
                    {
                        if (! readScalar())
                            return false;

                        next = Next::afterValue;
                    }
                    break;

                case Next::first:
                {
                    // Just inside an object or array: its end, or its first member or element.
                    const bool object = stack.back().object;

                    if (at (object ? '}' : ']'))
                    {
                        ++pos;
                        stack.pop_back();
                        next = Next::afterValue;
                    }
                    else
                    {
                        if (object && ! readMemberName())
                            return false;

                        next = Next::value;
                    }
                    break;
                }

                case Next::afterValue:
                {
                    // The outermost value has just been closed. This must come before the stack's
                    // last entry is used below.
                    if (stack.empty())
                        return true;

                    const bool object = stack.back().object;

                    if (at (','))
                    {
                        ++pos;
                        skipWhitespace();

                        if (object && ! readMemberName())
                            return false;

                        // Not Next::first, which would accept a closing bracket here: a trailing
                        // comma as in [1,] must fail, and does so when readScalar meets the
                        // bracket.
                        next = Next::value;
                    }
                    else if (at (object ? '}' : ']'))
                    {
                        ++pos;
                        // The state stays afterValue, because the closed object or array is itself
                        // a finished value of the level around it.
                        stack.pop_back();
                    }
                    else
                    {
                        return fail (JsonCheck::malformed);
                    }
                    break;
                }
            }
        }
    }

    // Points into the caller's buffer, and limits refers to the caller's object; both must outlive
    // the Scanner.
    const Byte* text;
    std::size_t size;
    const JsonReadLimits& limits;
    // Never greater than size; the subtractions size - pos rely on it.
    std::size_t pos = 0;
    int values = 0;
    std::vector<Open> stack;
    JsonCheck failure = JsonCheck::malformed;
};

struct ScanResult
{
    JsonCheck check;
    bool hasSurrogatePairs;
};

ScanResult scan (const char* text, std::size_t size, const JsonReadLimits& limits) noexcept
{
    if (text == nullptr || size == 0)
        return { JsonCheck::empty, false };

    // Tested before any byte is read, so an oversized text costs nothing to refuse.
    if (size > limits.maxBytes)
        return { JsonCheck::tooLarge, false };

    const auto* bytes = reinterpret_cast<const Byte*> (text);

    // A NUL byte is no more valid JSON than any other control character outside a string, and
    // inside one the grammar refuses it too.
    if (checkStrictUtf8 (bytes, size) == Utf8Check::invalid)
        return { JsonCheck::invalidUtf8, false };

    try
    {
        Scanner scanner (bytes, size, limits);
        const auto check = scanner.run();
        // The flag may have been set before a later failure, so it counts only when the whole text
        // passed.
        return { check, check == JsonCheck::ok && scanner.hasSurrogatePairs };
    }
    catch (const std::bad_alloc&)
    {
        // The stack of open levels is what allocates during the scan. Running out of memory
        // becomes a refusal, as an exception leaving this noexcept function would end the program.
        return { JsonCheck::tooLarge, false };
    }
}

// Does no checks: the caller must point at four hexadecimal digits, which the scan has proved. In
// ASCII the letters all lie above '9', so one comparison tells them from digits.
unsigned hexValue (const char* digits) noexcept
{
    unsigned value = 0;

    for (int i = 0; i < 4; ++i)
    {
        const auto c = (Byte) digits[i];
        value = value * 16 + (unsigned) (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }

    return value;
}

// JUCE's parser keeps each "\uXXXX" as a code unit of its own, so the two halves of a pair would
// become two lone surrogates (which no XML file can hold). In a checked text every high half is
// followed by its low half, and each such pair is written here as the UTF-8 of its one character;
// everything else is copied as it is.
std::string joinSurrogatePairs (const char* text, std::size_t size)
{
    std::string joined;
    // The result is never longer than the text, since a pair shrinks from 12 bytes to 4.
    joined.reserve (size);
    bool inString = false;

    for (std::size_t i = 0; i < size;)
    {
        const char c = text[i];

        if (! inString)
        {
            inString = c == '"';
            joined += c;
            ++i;
            continue;
        }

        if (c == '"')
        {
            inString = false;
            joined += c;
            ++i;
            continue;
        }

        if (c != '\\')
        {
            joined += c;
            ++i;
            continue;
        }

        // Both characters are taken together, so an escaped quote does not end the string and the
        // second backslash of an escaped backslash does not start a new escape.
        if (text[i + 1] != 'u')
        {
            joined.append (text + i, 2);
            i += 2;
            continue;
        }

        const auto unit = hexValue (text + i + 2);

        if (unit < 0xd800 || unit > 0xdbff)
        {
            joined.append (text + i, 6);
            i += 6;
            continue;
        }

        // The low half's digits start 8 bytes on: six for the first escape, two for the backslash
        // and u of the second.
        const auto low = hexValue (text + i + 8);
        const auto codePoint = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);

        joined += (char) (0xf0 | (codePoint >> 18));
        joined += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        joined += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        joined += (char) (0x80 | (codePoint & 0x3f));
        i += 12;
    }

    return joined;
}

// Logs and returns the empty result together, so that a reader cannot refuse a text silently.
std::optional<juce::var> refuse (juce::StringRef what, JsonCheck why)
{
    juce::Logger::writeToLog (" json, refused " + juce::String (what) + ": " + describe (why));
    return std::nullopt;
}
} // namespace

const char* describe (JsonCheck check) noexcept
{
    // Without a default case a compiler can warn when a new JsonCheck value has no text here.
    switch (check)
    {
        case JsonCheck::ok:              return "ok";
        case JsonCheck::empty:           return "empty";
        case JsonCheck::tooLarge:        return "too large";
        case JsonCheck::invalidUtf8:     return "not valid UTF-8";
        case JsonCheck::tooDeep:         return "nested too deeply";
        case JsonCheck::tooManyMembers:  return "too many members";
        case JsonCheck::tooManyValues:   return "too many values";
        case JsonCheck::outOfRange:      return "number out of range";
        case JsonCheck::malformed:       return "malformed";
    }

    return "unknown";
}

JsonCheck checkJsonText (const char* text, std::size_t size, const JsonReadLimits& limits) noexcept
{
    return scan (text, size, limits).check;
}

std::optional<juce::var> readJsonSafely (const void* data, std::size_t size, juce::StringRef what,
                                         const JsonReadLimits& limits)
{
    // Null data needs no test of its own: scan reports it as empty.
    const auto* text = static_cast<const char*> (data);

    const auto scanned = scan (text, size, limits);

    if (scanned.check != JsonCheck::ok)
        return refuse (what, scanned.check);

    // Checked above: strict UTF-8, one object or array, bounded in size, depth and members.
    juce::var parsed;
    // Texts without pairs, the usual case, are parsed from the caller's bytes without this extra
    // copy. The casts to int below need a maxBytes within the range of int, as the default of 4
    // MiB is.
    const auto joined = scanned.hasSurrogatePairs ? joinSurrogatePairs (text, size) : std::string();
    const auto parsedText = scanned.hasSurrogatePairs ? juce::String::fromUTF8 (joined.data(), (int) joined.size())
                                                      : juce::String::fromUTF8 (text, (int) size);

    // The parser has the last word: should it fail on a text that passed the check, the caller
    // sees an ordinary refusal.
    if (juce::JSON::parse (parsedText, parsed).failed())
        return refuse (what, JsonCheck::malformed);

    return parsed;
}

std::optional<juce::var> readJsonSafely (const juce::String& text, juce::StringRef what, const JsonReadLimits& limits)
{
    // The byte count leaves out the terminating NUL, which the scan would refuse. An empty String
    // has a count of 0 and is refused as empty.
    return readJsonSafely (text.toRawUTF8(), text.getNumBytesAsUTF8(), what, limits);
}
