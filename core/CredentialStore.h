#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The account password, kept by the platform's credential store: on Linux the Secret Service
// (through libsecret), as one entry per user of the machine labelled "Tessivox account
// password" (schema "com.quorvane.Tessivox.Account", attribute "entry" = "password").
//
// Where no Secret Service answers (no session bus, no service, or no answer within
// callTimeoutMs) the password is kept in this process's memory for the rest of the run, and
// the Secret Service is not asked again: it never goes to a file or to the log.
//
// load, store and lookUpMask are synchronous and return within about callTimeoutMs (sooner
// once abandoned); never call them from the audio or the message thread. getMask never waits.
// All instances share the process's state. [any thread but the audio thread]
class CredentialStore
{
public:
    static constexpr int callTimeoutMs = 3000;

    // What a masked field shows of the stored password, never the password itself: whether this
    // process has learnt it yet, and its number of characters (the stored text is the Base64 of
    // the password's UTF-8 bytes).
    struct Mask
    {
        bool known = false;
        int length = 0;
    };

    CredentialStore();
    ~CredentialStore();

    // The stored text, or an empty text when there is none.
    juce::String load();

    // Stores `text`, replacing what was stored; an empty text removes the entry. True when
    // the Secret Service holds the result, false when it is only kept in memory.
    bool store (const juce::String& text);

    // Asks for the stored text as load does, but keeps only its mask: the text itself is wiped
    // as soon as its length is counted.
    void lookUpMask();

    // The mask of what the process's last load, store or lookUpMask found. [any thread]
    static Mask getMask();

    // For an owner that is going away: this instance's call in progress ends soon, and its later
    // calls ask nothing (load gives an empty text, store keeps nothing). What the process knows
    // is left as it was. [any thread]
    void abandon();

    // False once a call found no Secret Service in this process.
    static bool isSecretServiceAvailable();

private:
    struct Calls;
    const std::unique_ptr<Calls> calls;

    JUCE_DECLARE_NON_COPYABLE (CredentialStore)
};
