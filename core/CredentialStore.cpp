#include "core/CredentialStore.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
const SecretSchema accountSchema = {
    "com.quorvane.Tessivox.Account",
    SECRET_SCHEMA_NONE,
    {
        { "entry", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

constexpr const char* entryAttribute = "entry";
constexpr const char* entryValue = "password";
constexpr const char* entryLabel = "Tessivox account password";

// What the process knows: whether the Secret Service answers, and the password kept in
// memory when it does not. Only ever read or written under `stateLock`, which also makes
// calls to the Secret Service one at a time.
std::mutex stateLock;
bool serviceAvailable = true;
juce::String memoryPassword;

// Cancels a call to the Secret Service that has not finished after the time-out.
class CallDeadline
{
public:
    explicit CallDeadline (int timeoutMs)
        : cancellable (g_cancellable_new()),
          watcher ([this, timeoutMs]
                   {
                       std::unique_lock<std::mutex> hold (lock);

                       if (! finishedCondition.wait_for (hold, std::chrono::milliseconds (timeoutMs), [this] { return finished; }))
                           g_cancellable_cancel (cancellable);
                   })
    {
    }

    ~CallDeadline()
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            finished = true;
        }

        finishedCondition.notify_all();
        watcher.join();
        g_object_unref (cancellable);
    }

    GCancellable* get() const noexcept { return cancellable; }

private:
    GCancellable* cancellable;
    std::mutex lock;
    std::condition_variable finishedCondition;
    bool finished = false;
    std::thread watcher;
};

// Notes that the Secret Service failed; from now on this run keeps the password in memory.
void markUnavailable (GError* error, const char* action)
{
    serviceAvailable = false;

    // The error text comes from the bus or the service and never holds the secret.
    juce::Logger::writeToLog (juce::String (" user settings, credential store unavailable (") + action + "), "
                              + (error != nullptr ? juce::String::fromUTF8 (error->message) : juce::String ("no answer"))
                              + ", password kept for this run only");

    if (error != nullptr)
        g_error_free (error);
}

// The Secret Service's answer to a lookup; false when it did not answer.
bool lookUp (juce::String& result)
{
    const CallDeadline deadline (CredentialStore::callTimeoutMs);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync (&accountSchema, deadline.get(), &error,
                                                entryAttribute, entryValue, nullptr);

    if (error != nullptr)
    {
        markUnavailable (error, "read");
        return false;
    }

    result = found != nullptr ? juce::String::fromUTF8 (found) : juce::String();

    if (found != nullptr)
        secret_password_free (found);

    return true;
}

bool storeInService (const juce::String& text)
{
    const CallDeadline deadline (CredentialStore::callTimeoutMs);
    GError* error = nullptr;

    const auto ok = text.isEmpty()
                      ? secret_password_clear_sync (&accountSchema, deadline.get(), &error,
                                                    entryAttribute, entryValue, nullptr)
                      : secret_password_store_sync (&accountSchema, SECRET_COLLECTION_DEFAULT, entryLabel,
                                                    text.toRawUTF8(), deadline.get(), &error,
                                                    entryAttribute, entryValue, nullptr);

    // Clearing an entry that does not exist reports false with no error.
    if (error != nullptr || (! ok && text.isNotEmpty()))
    {
        markUnavailable (error, "write");
        return false;
    }

    return true;
}
} // namespace

juce::String CredentialStore::load()
{
    const std::lock_guard<std::mutex> hold (stateLock);

    juce::String result;

    if (serviceAvailable && lookUp (result))
        return result;

    return memoryPassword;
}

bool CredentialStore::store (const juce::String& text)
{
    const std::lock_guard<std::mutex> hold (stateLock);

    if (serviceAvailable && storeInService (text))
        return true;

    memoryPassword = text;
    return false;
}

bool CredentialStore::isSecretServiceAvailable()
{
    const std::lock_guard<std::mutex> hold (stateLock);
    return serviceAvailable;
}
