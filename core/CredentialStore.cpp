#include "core/CredentialStore.h"

#include <libsecret/secret.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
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
std::timed_mutex stateLock;
bool serviceAvailable = true;
juce::String memoryPassword;

// The number of characters of what the process last found stored; -1 until it has looked.
std::atomic<int> maskLength { -1 };

// One instance's calls: the one in progress, which abandon() cancels.
struct InstanceCalls
{
    std::atomic<bool> abandoned { false };
    std::mutex lock;
    GCancellable* inFlight = nullptr;   // under lock
};

// How a call to the Secret Service ended.
enum class Answer
{
    answered,
    noService,
    abandoned
};

// The number of characters of the password whose Base64 text this is (0 for none or for text
// that is not Base64). The decoded bytes are wiped before they are let go.
int charactersOf (const char* base64)
{
    const auto size = base64 != nullptr ? std::strlen (base64) : 0;

    if (size == 0)
        return 0;

    // Room for all of it from the start, so that the block never moves while it holds the bytes.
    juce::MemoryBlock decoded (size + 1, true);
    juce::MemoryOutputStream out (decoded, false);
    int characters = 0;

    if (juce::Base64::convertFromBase64 (out, juce::StringRef (juce::CharPointer_UTF8 (base64))))
    {
        out.writeByte (0);
        characters = (int) juce::CharPointer_UTF8 (static_cast<const char*> (decoded.getData())).length();
    }

    decoded.fillWith (0);
    return characters;
}

void setMask (const char* storedText)
{
    maskLength = charactersOf (storedText);
}

// Takes the process's state, waiting for another call to end, unless the instance is abandoned
// first (the lock is then not held).
std::unique_lock<std::timed_mutex> takeState (const InstanceCalls& calls)
{
    std::unique_lock<std::timed_mutex> hold (stateLock, std::defer_lock);

    while (! calls.abandoned && ! hold.try_lock_for (std::chrono::milliseconds (20)))
    {
    }

    if (calls.abandoned && hold.owns_lock())
        hold.unlock();

    return hold;
}

// Cancels a call to the Secret Service that has not finished after the time-out, or at once
// when its instance is abandoned.
class CallDeadline
{
public:
    CallDeadline (InstanceCalls& owner, int timeoutMs)
        : calls (owner),
          cancellable (g_cancellable_new()),
          watcher ([this, timeoutMs]
                   {
                       std::unique_lock<std::mutex> hold (lock);

                       if (! finishedCondition.wait_for (hold, std::chrono::milliseconds (timeoutMs), [this] { return finished; }))
                           g_cancellable_cancel (cancellable);
                   })
    {
        const std::lock_guard<std::mutex> hold (calls.lock);
        calls.inFlight = cancellable;

        if (calls.abandoned)
            g_cancellable_cancel (cancellable);
    }

    ~CallDeadline()
    {
        {
            const std::lock_guard<std::mutex> hold (calls.lock);
            calls.inFlight = nullptr;
        }

        {
            const std::lock_guard<std::mutex> hold (lock);
            finished = true;
        }

        finishedCondition.notify_all();
        watcher.join();
        g_object_unref (cancellable);
    }

    GCancellable* get() const noexcept { return cancellable; }

    bool wasAbandoned() const noexcept { return calls.abandoned; }

private:
    InstanceCalls& calls;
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

// A failed call: the service's failure, or the owner going away (which says nothing about the
// service).
Answer failed (const CallDeadline& deadline, GError* error, const char* action)
{
    if (deadline.wasAbandoned())
    {
        if (error != nullptr)
            g_error_free (error);

        return Answer::abandoned;
    }

    markUnavailable (error, action);
    return Answer::noService;
}

// Asks the Secret Service for the entry; `use` sees its text (null when there is none) before
// libsecret wipes it.
template <typename Use>
Answer lookUp (InstanceCalls& calls, Use&& use)
{
    const CallDeadline deadline (calls, CredentialStore::callTimeoutMs);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync (&accountSchema, deadline.get(), &error,
                                                entryAttribute, entryValue, nullptr);

    if (error != nullptr)
        return failed (deadline, error, "read");

    use (static_cast<const char*> (found));

    if (found != nullptr)
        secret_password_free (found);

    return Answer::answered;
}

Answer storeInService (InstanceCalls& calls, const juce::String& text)
{
    const CallDeadline deadline (calls, CredentialStore::callTimeoutMs);
    GError* error = nullptr;

    const auto ok = text.isEmpty()
                      ? secret_password_clear_sync (&accountSchema, deadline.get(), &error,
                                                    entryAttribute, entryValue, nullptr)
                      : secret_password_store_sync (&accountSchema, SECRET_COLLECTION_DEFAULT, entryLabel,
                                                    text.toRawUTF8(), deadline.get(), &error,
                                                    entryAttribute, entryValue, nullptr);

    // Clearing an entry that does not exist reports false with no error.
    if (error != nullptr || (! ok && text.isNotEmpty()))
        return failed (deadline, error, "write");

    return Answer::answered;
}
} // namespace

struct CredentialStore::Calls : InstanceCalls
{
};

CredentialStore::CredentialStore() : calls (std::make_unique<Calls>()) {}

CredentialStore::~CredentialStore() = default;

juce::String CredentialStore::load()
{
    const auto hold = takeState (*calls);

    if (! hold.owns_lock())
        return {};

    if (serviceAvailable)
    {
        juce::String result;

        const auto answer = lookUp (*calls, [&result] (const char* found)
        {
            result = juce::String::fromUTF8 (found);
            setMask (found);
        });

        if (answer == Answer::answered)
            return result;

        if (answer == Answer::abandoned)
            return {};
    }

    setMask (memoryPassword.toRawUTF8());
    return memoryPassword;
}

void CredentialStore::lookUpMask()
{
    const auto hold = takeState (*calls);

    if (! hold.owns_lock())
        return;

    if (serviceAvailable)
    {
        const auto answer = lookUp (*calls, [] (const char* found) { setMask (found); });

        if (answer != Answer::noService)
            return;
    }

    setMask (memoryPassword.toRawUTF8());
}

bool CredentialStore::store (const juce::String& text)
{
    const auto hold = takeState (*calls);

    if (! hold.owns_lock())
        return false;

    if (serviceAvailable)
    {
        const auto answer = storeInService (*calls, text);

        if (answer == Answer::answered)
            setMask (text.toRawUTF8());

        if (answer != Answer::noService)
            return answer == Answer::answered;
    }

    memoryPassword = text;
    setMask (text.toRawUTF8());
    return false;
}

CredentialStore::Mask CredentialStore::getMask()
{
    const auto length = maskLength.load();
    return { length >= 0, juce::jmax (0, length) };
}

void CredentialStore::abandon()
{
    calls->abandoned = true;

    const std::lock_guard<std::mutex> hold (calls->lock);

    if (calls->inFlight != nullptr)
        g_cancellable_cancel (calls->inFlight);
}

bool CredentialStore::isSecretServiceAvailable()
{
    const std::lock_guard<std::timed_mutex> hold (stateLock);
    return serviceAvailable;
}
