#pragma once

#include "core/CredentialStore.h"
#include "core/DeploymentSettings.h"
#include "core/SafeXml.h"
#include "core/UserSettingsWriter.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The per-user settings file user.xml: the preferences as attributes of "settings", the
// favourite devices per server under "serverData", and the studio servers the user can
// connect to under "serverListings". Read once when built. Every change marks the file to be
// written: the "Settings" thread of UserSettingsWriter rewrites it whole a moment later, once
// for a burst of changes (through a temporary file renamed over it, and through to the file a
// link named user.xml leads to); the destructor writes what is still pending and waits for it.
// Every setValue that changes a value broadcasts "settings updated".
//
// The account password is never in the file: the key "password" reads and writes the
// credential store, and a "password" attribute left by an earlier version is moved there
// when the file is read.
//
// Nothing the program writes is lost to its own reader: a change that would make user.xml a
// file the safe XML reader refuses (too large, or a character it does not take) is refused at
// once and logged, and the document stays as it was; a user.xml that cannot be read at start is
// kept beside it under another name before the defaults are written.
//
// One recursive lock guards the document. A change holds it while it checks and makes the change,
// never while the file is written; the writer holds it only while it copies the document.
// [message thread, Session thread, Pool threads]
class UserSettings : public juce::ActionBroadcaster,
                     private UserSettingsWriter::Source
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

    // Reads user.xml, once a change that another UserSettings of this process made to it is
    // written, and marks it to be written with the defaults it lacked.
    explicit UserSettings (const DeploymentSettings&);

    // Writes what is pending of this document and waits for it (a later change of another
    // instance has taken the place of an earlier one of this). [any thread but "Settings"]
    ~UserSettings() override;

    // Writes the document to user.xml now and waits for the write, when user.xml exists as a
    // file (a missing file, a folder or a link that leads nowhere is no failure: nothing is
    // written). False (and the log line "user settings, error, could not write to file") when
    // the write failed; the document is then unchanged. Waits on the disk: not for the message
    // thread, and never while holding getLock(). [any thread but "Settings"]
    bool save();

    // Waits until every change made before the call is in user.xml. False when that write
    // failed. As save(), not for the message thread, and never while holding getLock().
    // [any thread but "Settings"]
    bool flush();

    // Sets one setting (integers as decimal text, doubles as JUCE's text of a double, any
    // other value as its text), marks the file to be written and broadcasts "settings
    // updated"; a value equal to the stored one changes nothing, writes nothing and broadcasts
    // nothing, and so does a value that would make user.xml unreadable (one log line).
    // "password" goes to the credential store instead (an empty text removes it) and is always
    // broadcast, without rewriting user.xml.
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
    // "name", "address", "port", "aws_address" and "aws_port". The new list is built and
    // checked before the lock is taken, and swapped in. A reply that is not an array, holds
    // more than maxServers entries or a text longer than maxServerTextLength, or would make
    // user.xml unreadable, leaves the list as it is (a log line). No action message. True when
    // the list was replaced. [Pool thread]
    bool replaceServerList (const juce::var& reply);

    // The server list in order, and the entry chosen by "server" (none when the index names
    // no entry).
    std::vector<ServerInfo> getServerList() const;
    std::optional<ServerInfo> getSelectedServer() const;

    // Favourite devices of a server: {device id, display name} in document order. Adding and
    // removing mark the file to be written. False when the change is not saved: a favourite
    // that would make user.xml unreadable is not added (a log line), and while the last write
    // of the file failed the change is held in the document only, until a write succeeds.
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
    // What a change adds to the size of the document's text at most, and whether its own text
    // reads back.
    struct Growth
    {
        XmlCheck check = XmlCheck::ok;
        juce::int64 bytes = 0;
    };

    static Growth attributeText (const juce::String& name, const juce::String& value);
    Growth settingGrowth (const juce::String& key, const Growth& added) const;
    bool refusedForFile (const Growth&) const;
    void markChanged();

    Snapshot takeSnapshot() override;
    void measured (juce::int64 boundBytes, juce::int64 bytes) override;

    void keepUnreadableFile();
    std::unique_ptr<juce::XmlElement> swapServerListings (std::unique_ptr<juce::XmlElement>);
    bool load();
    void measureDocument();
    void addMissingDefaults();
    bool moveLegacyPassword();
    void resetServerIfOutOfRange();
    int countServers() const;
    const juce::XmlElement* getServerInfo (int index) const;
    juce::XmlElement* findServerData (const juce::String& serverName) const;

    const DeploymentSettings deployment;
    const juce::File file;
    const std::shared_ptr<UserSettingsWriter> writer; // none when there is no file to write
    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* settings = nullptr;
    juce::XmlElement* serverData = nullptr;
    juce::XmlElement* serverListings = nullptr;
    mutable juce::CriticalSection lock;
    mutable CredentialStore credentials;

    // False once an unreadable user.xml could not be kept aside: it is then never written over.
    bool writable = true;              // under lock

    // No fewer than the bytes of the text the document makes, and no more than the bytes that
    // "serverListings" adds to them: counted when the file is read, set right by every write, and
    // moved by each change by the most it may add, so that a change is refused before it would
    // take the file over the reader's cap without the document's text being made on the caller's
    // thread.
    juce::int64 documentBytes = 0;     // under lock
    juce::int64 listingsBytes = 0;     // under lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSettings)
};
