/*
 * Tests a JSON reader that vets text before parsing it. checkJsonText scans the bytes and returns
 * a verdict; readJsonSafely returns a value for text that passes, and otherwise an empty optional,
 * with the reason in the log. The helpers generate texts that land exactly on a limit or just past
 * it: 64 levels, 1024 members in an object, 65,536 values in the whole text and 4 MiB. The last
 * test follows escaped surrogate pairs through to the strings a caller gets.
 */
#include <gtest/gtest.h>

#include "core/SafeJson.h"
#include "tests/support/TestHelpers.h"

#include <cstring>

using tessivox::test::LogCapture;

namespace
{
// A depth of 3 gives [[[]]], with the outermost array counted as level 1.
std::string nested (int depth)
{
    return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']');
}

std::string members (int count)
{
    std::string text = "{";

    // Every name is different, so the count does not depend on how duplicates are treated: 2 gives
    // {"k0":0,"k1":0}.
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? ",\"k" : "\"k") + std::to_string (i) + "\":0";

    return text + "}";
}

// `count` objects of one member each, in an array.
std::string objects (int count)
{
    // With one member per object the limit per object is never reached, so only the total over the
    // whole text can refuse the result.
    std::string text = "[";

    for (int i = 0; i < count; ++i)
        text += (i > 0 ? ",{\"k" : "{\"k") + std::to_string (i) + "\":0}";

    return text + "]";
}

// An array of `count` copies of one element.
std::string repeated (const std::string& element, std::size_t count)
{
    std::string text = "[";
    // Room for each element and a comma, plus the two brackets, which avoids regrowing the string
    // while texts of several MiB are built.
    text.reserve (count * (element.size() + 1) + 2);

    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';

        text += element;
    }

    return text + "]";
}

// One string in an array, the whole text exactly `bytes` long.
std::string textOfSize (std::size_t bytes)
{
    // The brackets and quotes take four bytes. `bytes` must be at least 4, or the unsigned
    // subtraction wraps to a huge length.
    return "[\"" + std::string (bytes - 4, 'x') + "\"]";
}

constexpr std::size_t fourMiB = 4 * 1024 * 1024;
} // namespace

// Pins one verdict per text, mostly in pairs around a limit. The array itself counts as a value:
// 65,535 elements make 65,536 and pass, one more is refused, and wrapping the passing array in
// another also goes over. Number limits go by digits, not by value: 1234567890123456789 would fit
// in 64 bits, yet its 19 digits are refused.
TEST (SafeJson, ChecksTheTextBeforeTheParserSeesIt)
{
    struct Case
    {
        const char* name;
        // A std::string and not a C string, because one case holds a NUL byte in the middle and
        // its length must survive.
        std::string text;
        JsonCheck expected;
    };

    // The 4 MiB cases repeat a two-byte element fourMiB / 3 = 1,398,101 times. With commas and
    // brackets that is 3 * 1,398,101 + 1 = 4,194,304 bytes, exactly the size limit, so the verdict
    // comes from the number of values and not from the size.
    const Case cases[] = {
        { "the sign-in reply's shape", R"({ "auth": "yes", "credits": -12.5e-1, "subscriptions": [ { "prod_id": 62050,
            "options": [ "Subscription Level: Elite" ] } ], "time_bank": [], "x": [ true, false, null, 0, -0 ] })",
          JsonCheck::ok },
        { "escapes and a surrogate pair", R"(["\"\\\/\b\f\n\r\t", "\u00e9\uD83D\uDE00"])", JsonCheck::ok },
        { "non-ASCII text", "[\"\xc3\xa9\xf0\x9f\x8e\xb8\"]", JsonCheck::ok },
        { "depth at the cap", nested (64), JsonCheck::ok },
        { "members at the cap", members (1024), JsonCheck::ok },
        { "18-digit integer, 4-digit exponent", "[123456789012345678, 1.5e-1234]", JsonCheck::ok },
        { "nothing", "", JsonCheck::empty },
        { "only blanks", " \r\n\t", JsonCheck::empty },
        { "depth over the cap", nested (65), JsonCheck::tooDeep },
        { "50,000 levels", nested (50000), JsonCheck::tooDeep },
        { "members over the cap", members (1025), JsonCheck::tooManyMembers },
        { "values at the total: the array and 65,535 elements", repeated ("0", 65535), JsonCheck::ok },
        { "values over the total: 65,536 elements", repeated ("0", 65536), JsonCheck::tooManyValues },
        { "members over the total", objects (65537), JsonCheck::tooManyValues },
        { "4 MiB of empty objects", repeated ("{}", fourMiB / 3), JsonCheck::tooManyValues },
        { "4 MiB of empty arrays", repeated ("[]", fourMiB / 3), JsonCheck::tooManyValues },
        { "a nested array's elements count too", "[" + repeated ("1", 65535) + "]", JsonCheck::tooManyValues },
        { "exactly 4 MiB", textOfSize (fourMiB), JsonCheck::ok },
        { "one byte over 4 MiB", textOfSize (fourMiB + 1), JsonCheck::tooLarge },
        { "19-digit integer", "[1234567890123456789]", JsonCheck::outOfRange },
        { "19-digit integer part", "[1234567890123456789.5]", JsonCheck::outOfRange },
        { "5-digit exponent", "[1e12345]", JsonCheck::outOfRange },
        { "overlong form", "[\"\xc0\xaf\"]", JsonCheck::invalidUtf8 },
        { "ends inside a multi-byte sequence", "[\"\xe2\x82", JsonCheck::invalidUtf8 },
        { "a scalar at the top", "\"text\"", JsonCheck::malformed },
        { "text after the value", "{} x", JsonCheck::malformed },
        { "two values", "[] []", JsonCheck::malformed },
        { "trailing comma in an array", "[1,]", JsonCheck::malformed },
        { "trailing comma in an object", "{\"a\":1,}", JsonCheck::malformed },
        { "missing colon", "{\"a\" 1}", JsonCheck::malformed },
        { "empty member name", "{\"\":1}", JsonCheck::malformed },
        { "unquoted member name", "{a:1}", JsonCheck::malformed },
        { "single quotes", "['a']", JsonCheck::malformed },
        { "raw line break in a string", "[\"a\nb\"]", JsonCheck::malformed },
        { "NUL byte", std::string ("[\"a\0\"]", 6), JsonCheck::malformed },
        { "escaped NUL", R"(["\u0000"])", JsonCheck::malformed },
        { "unknown escape", R"(["\q"])", JsonCheck::malformed },
        { "short unicode escape", R"(["\u12"])", JsonCheck::malformed },
        { "lone high surrogate", R"(["\uD83D"])", JsonCheck::malformed },
        { "lone low surrogate", R"(["\uDE00"])", JsonCheck::malformed },
        { "lone first high surrogate", R"(["\uD800"])", JsonCheck::malformed },
        { "lone last high surrogate", R"(["\uDBFF"])", JsonCheck::malformed },
        { "lone first low surrogate", R"(["\uDC00"])", JsonCheck::malformed },
        { "lone last low surrogate", R"(["\uDFFF"])", JsonCheck::malformed },
        { "high surrogate before a unit past the lows", R"(["\uD800\uE000"])", JsonCheck::malformed },
        { "two high surrogates", R"(["\uDBFF\uD800"])", JsonCheck::malformed },
        { "units just outside the surrogates", R"(["\uD7FF\uE000"])", JsonCheck::ok },
        { "pairs at both ends of the ranges", R"(["\uD800\uDC00\uDBFF\uDFFF"])", JsonCheck::ok },
        { "leading zero", "[01]", JsonCheck::malformed },
        { "bare minus", "[-]", JsonCheck::malformed },
        { "fraction without digits", "[1.]", JsonCheck::malformed },
        { "misspelt literal", "[tru]", JsonCheck::malformed },
        { "unclosed", "{\"a\":[1,2", JsonCheck::malformed },
        { "wrong closer", "[1}", JsonCheck::malformed },
    };

    // Pointer and length are passed separately, so the check covers the given bytes and does not
    // stop at a NUL.
    for (const auto& c : cases)
        EXPECT_EQ (checkJsonText (c.text.data(), c.text.size()), c.expected) << c.name;

    // 104 bytes, far below the default limit, so the refusal shows that the limit passed in the
    // third argument is the one applied.
    const std::string big = "[\"" + std::string (100, 'x') + "\"]";
    EXPECT_EQ (checkJsonText (big.data(), big.size(), { 64 }), JsonCheck::tooLarge);
}

TEST (SafeJson, ReadsWhatItAcceptsAndLogsARefusalWithoutItsContent)
{
    LogCapture log;

    // The second argument names the source of the text; a refusal puts it in the log line, as the
    // server list below shows.
    const auto user = readJsonSafely (juce::String (R"({ "auth": "yes", "time_bank": [ { "prod_id": 11, "time": "3600" } ],
        "name": "\u00e9t\u00e9" })"), "sign-in reply");
    ASSERT_TRUE (user.has_value());
    EXPECT_EQ (user->getProperty ("auth", {}).toString(), "yes");
    EXPECT_EQ ((int) (*user)["time_bank"][0]["prod_id"], 11);
    EXPECT_EQ ((*user)["name"].toString(), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));

    // Everything the check passes, JUCE's parser reads: an array of every kind of value.
    const auto values = readJsonSafely (juce::String ("[1, -2.5e3, 123456789012345678, \"s\", true, null, {}, []]"));
    ASSERT_TRUE (values.has_value());
    ASSERT_EQ (values->size(), 8);
    // This integer lies above 2^53 and would become 123456789012345680 if it passed through a
    // double, so the exact match shows it was kept as a 64-bit integer.
    EXPECT_EQ ((juce::int64) (*values)[2], 123456789012345678LL);

    // The array is closed by a brace, so the text is malformed. Its member name acts as a tracer:
    // the log may give the source and the reason, but nothing from the text.
    EXPECT_FALSE (readJsonSafely (juce::String ("{\"secret\": [}"), "server list").has_value());
    EXPECT_TRUE (log.contains (" json, refused server list: malformed"));

    for (const auto& line : log.getLines())
        EXPECT_FALSE (line.contains ("secret"));
}

// An encoder that writes only ASCII escapes every character outside the basic plane as a
// surrogate pair: the text read is the same as from raw UTF-8, one character per pair, whatever
// else the string holds. A lone half stays refused.
TEST (SafeJson, AnEscapedSurrogatePairIsReadAsItsOneCharacter)
{
    struct Case
    {
        const char* name;
        const char* json;      // an array of one string
        const char* expected;  // its text as UTF-8; null when refused
        int length;            // in characters
    };

    const Case cases[] = {
        { "a pair, lower-case hex", R"(["Rack \ud83d\ude00"])", "Rack \xf0\x9f\x98\x80", 6 },
        { "the same in raw UTF-8", "[\"Rack \xf0\x9f\x98\x80\"]", "Rack \xf0\x9f\x98\x80", 6 },
        { "the first pair", R"(["\uD800\uDC00"])", "\xf0\x90\x80\x80", 1 },
        { "the last pair", R"(["\uDBFF\uDFFF"])", "\xf4\x8f\xbf\xbf", 1 },
        { "pairs side by side", R"(["\uD83D\uDE00\uD83C\uDFA7"])", "\xf0\x9f\x98\x80\xf0\x9f\x8e\xa7", 2 },
        { "basic-plane escapes beside a pair", R"(["\u00e9\u4e2d\uD83D\uDE00\uFFFD"])",
          "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xef\xbf\xbd", 4 },
        { "other escapes beside a pair", R"(["\"\\ud83d\\\uD83D\uDE00\n"])", "\"\\ud83d\\\xf0\x9f\x98\x80\n", 10 },
        { "an escaped backslash before what looks like a pair", R"(["\\uD83D\uDE00"])", nullptr, 0 },
        { "a lone high half", R"(["Rack \ud83d"])", nullptr, 0 },
        { "a lone low half", R"(["Rack \ude00"])", nullptr, 0 },
        { "halves the wrong way round", R"(["\uDE00\uD83D"])", nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readJsonSafely (c.json, std::strlen (c.json));

        if (c.expected == nullptr)
        {
            EXPECT_FALSE (read.has_value());
            // Moves on to the next case, since a refused text has no value to look at.
            continue;
        }

        // Ends the whole test on failure, not just this case, because the next line dereferences
        // the optional.
        ASSERT_TRUE (read.has_value());
        const auto text = (*read)[0].toString();
        EXPECT_EQ (text, juce::String::fromUTF8 (c.expected));
        EXPECT_EQ (text.length(), c.length);
        // sizeInBytes counts the terminating NUL, hence the minus one. A joined pair takes four
        // bytes in UTF-8, while two separate halves would take three each: "Rack " and one such
        // character must come to 9 bytes, not 11.
        EXPECT_TRUE (text.toUTF8().sizeInBytes() - 1 == std::strlen (c.expected)) << "no code unit of its own per half";
    }

    // Member names and texts deep inside a reply are read the same way.
    const auto reply = readJsonSafely (juce::String (R"({ "\ud83d\ude00": [ { "name": "\ud83c\udfa7 Studio" } ] })"));
    ASSERT_TRUE (reply.has_value());
    // The name is built with fromUTF8 because juce::String's plain char constructor is meant for
    // ASCII. The lookup succeeds only if the pair in the member name was joined as well.
    EXPECT_EQ ((*reply)[juce::Identifier (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"))][0]["name"].toString(),
               juce::String::fromUTF8 ("\xf0\x9f\x8e\xa7 Studio"));
}
