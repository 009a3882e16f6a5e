#pragma once

#include "core/CredentialStore.h"
#include "core/DeploymentSettings.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The per-user settings file user.xml: the preferences as attributes of "settings", the
// favourite devices per server under "serverData", and the studio servers the user can
// connect to under "serverListings". Read once when built, rewritten whole after every
// change and when destroyed (through a temporary sibling renamed over the file). Every
// setValue that changes a value broadcasts "settings updated".
//
// The account password is never in the file: the key "password" reads and writes the
// credential store, and a "password" attribute left by an earlier version is moved there
// when the file is read.
//
// One recursive lock guards the document; every call holds it for its whole run, including
// the save. [message thread, Session thread, Pool threads]
class UserSettings : public juce::ActionBroadcaster
{
public:
    // One entry of the server list.
    struct ServerInfo
    {
        juce::String name, ipAddr;
        int port = 0;
        juce::String awsAddr;
        int awsPort = 0;
    };

    // The transmit format of a "format" choice; codec 0 is FLAC, 1 is Opus.
    struct TransmitFormat
    {
        double sampleRate = 48000.0;
        int codecType = 0;
        int bitsPerSample = 24;
        int bitRate = 512001;
    };

    explicit UserSettings (const DeploymentSettings&);
    ~UserSettings() override;

    // Writes the document to user.xml, when user.xml exists as a file. False (and the log
    // line "user settings, error, could not write to file") when the write failed; the
    // document and the file are then unchanged.
    bool save();

    // Sets one setting (integers as decimal text, doubles as JUCE's text of a double, any
    // other value as its text), saves and broadcasts "settings updated"; a value equal to the
    // stored one changes nothing, writes nothing and broadcasts nothing. "password" goes to the
    // credential store instead (an empty text removes it) and is always broadcast, without
    // rewriting user.xml.
    void setValue (const juce::String& key, const juce::var& value);

    // The setting's text; empty when missing. "password" comes from the credential store, which
    // may take seconds: never ask for it on the message thread.
    juce::String getValue (const juce::String& key) const;

    // What a masked password field shows of the stored password (whether it is known yet, and
    // its number of characters), never the password; never waits on the credential store.
    // [any thread]
    static CredentialStore::Mask getPasswordMask() { return CredentialStore::getMask(); }

    // Asks the credential store for the password once, keeping only its mask, then broadcasts
    // passwordKnownMessage. The session queues it when its first page opens. [Pool thread]
    void lookUpPassword();

    // For an owner that is going away: a credential store call of these settings in progress
    // ends soon, and later ones ask nothing. [any thread]
    void abandonPasswordCalls() { credentials.abandon(); }

    static constexpr const char* passwordKnownMessage = "password known";

    // The setting read as a decimal integer (leading blanks, an optional sign, the digits;
    // 0 when missing or without digits).
    int getIntValue (const juce::String& key) const;

    double getDelayMs() const;          // "delaySize" to the buffer delay
    TransmitFormat getFormat() const;   // "format" to the transmit format
    int getUserTimeoutSec() const;      // "userTimeout" to the idle time-out

    // Replaces the server list with the web service's reply, a JSON array of objects with
    // "name", "address", "port", "aws_address" and "aws_port". A reply that is not an array
    // leaves the list as it is (and is logged). No action message.
    void replaceServerList (const juce::var& reply);

    // The server list in order, and the entry chosen by "server" (none when the index names
    // no entry).
    std::vector<ServerInfo> getServerList() const;
    std::optional<ServerInfo> getSelectedServer() const;

    // Favourite devices of a server: {device id, display name} in document order. Adding and
    // removing save the file: false when that write failed (the document holds the change).
    std::vector<std::pair<juce::int32, juce::String>> getWatchList (const juce::String& serverName) const;
    bool addWatch (const juce::String& serverName, juce::int32 equipId, const juce::String& name);
    bool removeWatch (const juce::String& serverName, juce::int32 equipId);

    // True when the chosen server's name contains the name of either partner rack.
    bool isPartnerServerSelected() const;

    // The lock of the document, for callers that read several settings as one.
    juce::CriticalSection& getLock() const noexcept { return lock; }

    juce::File getFile() const { return file; }

    // Reads text as getIntValue does.
    static int parseInt (const juce::String& text);

private:
    void load();
    void addMissingDefaults();
    void moveLegacyPassword();
    void resetServerIfOutOfRange();
    int countServers() const;
    const juce::XmlElement* getServerInfo (int index) const;
    juce::XmlElement* findServerData (const juce::String& serverName) const;

    const DeploymentSettings deployment;
    const juce::File file;
    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* settings = nullptr;
    juce::XmlElement* serverData = nullptr;
    juce::XmlElement* serverListings = nullptr;
    mutable juce::CriticalSection lock;
    mutable CredentialStore credentials;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSettings)
};
