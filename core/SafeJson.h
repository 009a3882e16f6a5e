#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// The one way the program reads JSON: every reply of the web service (sign-in, account creation,
// server list). The text is checked before JUCE's parser sees it: valid UTF-8, no larger than the
// size cap, and one object or array in the strict JSON grammar, nested no deeper than the depth
// cap. The parser recurses once per level, so a reply nested many thousands of levels deep would
// otherwise run a thread out of stack.
//
// Besides that, what the parser cannot take safely or quickly is refused: numbers whose integer
// part has more than 18 digits or whose exponent has more than 4 (its integer arithmetic would
// overflow), the escape \u0000 and unpaired surrogate escapes, empty member names, more members
// in one object than the member cap (it looks every new member up among the earlier ones, so a
// reply of half a million members in one object took minutes) and more values in the whole text
// than the value cap: every array element and every member's value counts, and so does the
// outermost object or array. A parsed value costs the parser tens of bytes however short its
// text, so the cap keeps what an accepted reply holds in memory in proportion to its size (four
// megabytes of "[{},{},...]" would otherwise be 1.4 million objects). The replies the service
// sends nest a few levels and hold a few hundred values at most.
//
// A character outside the basic plane written as an escaped surrogate pair ("\ud83d\ude00") is
// read as that one character, as raw UTF-8 is; only a lone half is refused.
//
// A refused text is logged in one line with the reason, never with its content. The check is
// linear in the size of the text and uses no recursion.
struct JsonReadLimits
{
    std::size_t maxBytes = 4 * 1024 * 1024;
    int maxDepth = 64;
    int maxMembersPerObject = 1024;
    int maxValues = 65536;
};

// Why a text was refused, or ok.
enum class JsonCheck
{
    ok,
    empty,
    tooLarge,
    invalidUtf8,
    tooDeep,
    tooManyMembers,
    tooManyValues,
    outOfRange,
    malformed
};

const char* describe (JsonCheck) noexcept;

// Checks a text without parsing it. Used by the readers below; exposed for tests.
JsonCheck checkJsonText (const char* text, std::size_t size, const JsonReadLimits& limits = {}) noexcept;

// Reads an object or array from raw UTF-8 bytes. `what` names the source in the log line of a
// refusal. Nothing when the text is refused.
std::optional<juce::var> readJsonSafely (const void* data, std::size_t size, juce::StringRef what = "json",
                                         const JsonReadLimits& limits = {});

std::optional<juce::var> readJsonSafely (const juce::String& text, juce::StringRef what = "json",
                                         const JsonReadLimits& limits = {});
