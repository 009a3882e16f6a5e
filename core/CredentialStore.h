#pragma once

#include <juce_core/juce_core.h>

// The account password, kept by the platform's credential store: on Linux the Secret Service
// (through libsecret), as one entry per user of the machine labelled "Tessivox account
// password" (schema "com.quorvane.Tessivox.Account", attribute "entry" = "password").
//
// Where no Secret Service answers (no session bus, no service, or no answer within
// callTimeoutMs) the password is kept in this process's memory for the rest of the run, and
// the Secret Service is not asked again: it never goes to a file or to the log.
//
// Every call is synchronous and returns within about callTimeoutMs. Never call from the audio
// thread. All instances share the process's state. [any thread but the audio thread]
class CredentialStore
{
public:
    static constexpr int callTimeoutMs = 3000;

    // The stored text, or an empty text when there is none.
    juce::String load();

    // Stores `text`, replacing what was stored; an empty text removes the entry. True when
    // the Secret Service holds the result, false when it is only kept in memory.
    bool store (const juce::String& text);

    // False once a call found no Secret Service in this process.
    static bool isSecretServiceAvailable();
};
