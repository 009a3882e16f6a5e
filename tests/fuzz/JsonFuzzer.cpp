// libFuzzer target: arbitrary bytes as a reply of the web service, through the one safe JSON
// reader and then everything that consumes a reply: the sign-in's account readers and the
// server list's replacement in a real settings object. Checks that
//   - whatever the check accepts, JUCE's parser reads, and nothing else is read;
//   - no text read, member names included, holds half of a surrogate pair: an escaped pair is
//     one character;
//   - under a small value cap, what is read holds no more values than the cap (the inputs are
//     too short to reach the real one);
//   - a server list is replaced only by an array no longer than the list's limit, and then holds
//     exactly its entries; a refused reply leaves the list as it was.
// The sanitizers catch stack exhaustion (the parser recurses once per level), conversions out
// of range and other undefined behaviour on the way; the fuzzer's time-out catches a reply that
// takes the parser too long.

#include "core/AccountReply.h"
#include "core/SafeJson.h"
#include "core/UserSettings.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

namespace
{
using fuzzing::check;

UserSettings& settings()
{
    static auto* instance = []
    {
        fuzzing::silenceLog();
        auto* s = new UserSettings (DeploymentSettings {}); // lives for the whole run

        // Without its file the settings are not written again on every input.
        s->getFile().deleteFile();
        return s;
    }();

    return *instance;
}

// Every value of a parsed reply, the reply itself included.
int countValues (const juce::var& value)
{
    int count = 1;

    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            count += countValues (element);

    if (auto* object = value.getDynamicObject())
        for (const auto& member : object->getProperties())
            count += countValues (member.value);

    return count;
}

bool holdsNoSurrogate (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c >= 0xd800 && c <= 0xdfff)
            return false;
    }

    return true;
}

// Every text of a parsed reply, member names included, is whole.
bool textsAreWhole (const juce::var& value)
{
    if (value.isString())
        return holdsNoSurrogate (value.toString());

    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            if (! textsAreWhole (element))
                return false;

    if (auto* object = value.getDynamicObject())
        for (const auto& member : object->getProperties())
            if (! holdsNoSurrogate (member.name.toString()) || ! textsAreWhole (member.value))
                return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& serverSettings = settings();

    const auto accepted = checkJsonText (reinterpret_cast<const char*> (data), size) == JsonCheck::ok;
    const auto reply = readJsonSafely (data, size, "reply");
    check (accepted == reply.has_value());

    JsonReadLimits fewValues;
    fewValues.maxValues = 64;

    if (const auto few = readJsonSafely (data, size, "reply", fewValues))
        check (countValues (*few) <= fewValues.maxValues);

    if (! reply.has_value())
        return 0;

    check (textsAreWhole (*reply));

    AccountData account;
    accountreply::readFlags (*reply, account);
    accountreply::readDetails (*reply, account);

    const auto before = serverSettings.getServerList().size();

    if (serverSettings.replaceServerList (*reply))
    {
        const auto* entries = reply->getArray();
        check (entries != nullptr && entries->size() <= UserSettings::maxServers);
        check (entries != nullptr && serverSettings.getServerList().size() == (size_t) entries->size());
    }
    else
    {
        check (serverSettings.getServerList().size() == before);
    }

    return 0;
}
