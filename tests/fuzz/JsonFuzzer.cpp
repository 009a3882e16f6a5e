// libFuzzer target: arbitrary bytes as a reply of the web service, through the one safe JSON
// reader and then everything that consumes a reply: the sign-in's account readers and the
// server list's replacement in a real settings object. Checks that
//   - whatever the check accepts, JUCE's parser reads, and nothing else is read;
//   - the server list afterwards holds no more entries than the reply had.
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& serverSettings = settings();

    const auto accepted = checkJsonText (reinterpret_cast<const char*> (data), size) == JsonCheck::ok;
    const auto reply = readJsonSafely (data, size, "reply");
    check (accepted == reply.has_value());

    if (! reply.has_value())
        return 0;

    AccountData account;
    accountreply::readFlags (*reply, account);
    accountreply::readDetails (*reply, account);

    serverSettings.replaceServerList (*reply);

    if (const auto* entries = reply->getArray())
        check (serverSettings.getServerList().size() == (size_t) entries->size());

    return 0;
}
