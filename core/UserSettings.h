#pragma once

#include "core/CredentialStore.h"
#include "core/DeploymentSettings.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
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
// Nothing the program writes is lost to its own reader: a change that would make user.xml a
// file the safe XML reader refuses (too large, above all) is undone and logged, and the file
// stays as it was; a user.xml that cannot be read at start is kept beside it under another
// name before the defaults are written.
//
// One recursive lock guards the document. A call holds it while it changes or reads the
// document and while it copies the document for the file; the copy is turned into text and
// written after the lock is released, under a lock of its own that keeps the writes in the
// order of their copies, so that a reader on the message thread never waits on the disk.
// [message thread, Session thread, Pool threads]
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

    // The longest server list taken from the web service, and the longest text of one of its
    // entries (a name or an address): far above any real studio list. A longer reply is
    // refused whole.
    static constexpr int maxServers = 256;
    static constexpr int maxServerTextLength = 256;

    explicit UserSettings (const DeploymentSettings&);
    ~UserSettings() override;

    // Writes the document to user.xml, when user.xml exists as a file. False (and the log
    // line "user settings, error, could not write to file") when the write failed; the
    // document and the file are then unchanged. False too, with its own log line, when the
    // text would be refused by the safe XML reader: the file is then not touched.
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
    // "name", "address", "port", "aws_address" and "aws_port". The new list is built before
    // the lock is taken and swapped in. A reply that is not an array, holds more than
    // maxServers entries or a text longer than maxServerTextLength, or would make user.xml
    // unreadable, leaves the list as it is (one log line). No action message. True when the
    // list was replaced.
    bool replaceServerList (const juce::var& reply);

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
    enum class SaveResult
    {
        written,
        skipped,  // no file to write (none, a folder, or one that could not be kept aside)
        failed,   // the write failed
        refused   // the text would not read back
    };

    SaveResult write();
    void keepUnreadableFile();
    std::unique_ptr<juce::XmlElement> swapServerListings (std::unique_ptr<juce::XmlElement>);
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

    // False once an unreadable user.xml could not be kept aside: it is then never written over.
    bool writable = true;                  // under lock
    juce::uint64 snapshots = 0;            // copies taken for the file, under lock
    std::mutex writeLock;                  // never held while lock is being taken
    juce::uint64 writtenSnapshot = 0;      // the copy last in the file, under writeLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSettings)
};
