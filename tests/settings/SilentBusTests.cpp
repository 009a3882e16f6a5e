#include "core/CredentialStore.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A session bus that takes connections and never answers: the credential store must give up
// after its time-out and keep the password in memory. Set up before main, before anything
// connects.
namespace
{
struct SilentBus
{
    SilentBus()
    {
        char pattern[] = "/tmp/tessivox-silent-bus.XXXXXX";

        if (mkdtemp (pattern) == nullptr)
            return;

        folder = pattern;
        path = folder + "/bus";
        socketHandle = socket (AF_UNIX, SOCK_STREAM, 0);

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);

        if (bind (socketHandle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
            && listen (socketHandle, 16) == 0)
            listening = true;

        setenv ("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    }

    ~SilentBus()
    {
        if (socketHandle >= 0)
            close (socketHandle);

        unlink (path.c_str());
        rmdir (folder.c_str());
    }

    std::string folder, path;
    int socketHandle = -1;
    bool listening = false;
};

SilentBus silentBus;
} // namespace

TEST (CredentialStoreSilentBus, GivesUpAfterItsTimeOutAndKeepsThePasswordInMemory)
{
    ASSERT_TRUE (silentBus.listening);
    CredentialStore store;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (store.store ("c2lsZW50"));
    const auto storeMs = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_GE (storeMs, CredentialStore::callTimeoutMs * 0.9);
    EXPECT_LT (storeMs, CredentialStore::callTimeoutMs + 2000);
    EXPECT_FALSE (CredentialStore::isSecretServiceAvailable());

    // The service is not asked again in this run.
    const auto loadStart = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (store.load(), "c2lsZW50");
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - loadStart, 100.0);
}
