#include "core/UserSettings.h"

#include "core/Folders.h"
#include "core/LogLine.h"
#include "core/SafeXml.h"

#include <iterator>
#include <limits>

namespace
{
using tessivox::log;

const juce::String passwordKey ("password");
const juce::String serverKey ("server");

enum class DefaultKind
{
    text,
    homeFolder,
    logFile
};

struct Default
{
    const char* key;
    const char* value;
    DefaultKind kind = DefaultKind::text;
};

// Every setting with its default, in the order a new file lists them. "password" is never in
// the file and "server" is written only when it names no entry.
const Default defaults[] = {
    { "batchWavDir", "", DefaultKind::homeFolder },
    { "sourceWavDir", "", DefaultKind::homeFolder },
    { "recorderWavDir", "", DefaultKind::homeFolder },
    { "email", "" },
    { "delaySize", "6" },
    { "format", "11" },
    { "showWizard", "yes" },
    { "setServerAddr", "no" },
    { "serverAddr", "" },
    { "serverPort", "" },
    { "timeLeftWarningSec", "300" },
    { "autoProcessAfterUpload", "no" },
    { "offlineSampleRate", "48000" },
    { "bounceChannelFormat", "1" },
    { "wavBitsPerSample", "24" },
    { "dither", "1" },
    { "rtdDelayMs", "40" },
    { "connDelayMs", "10" },
    { "showTooltips", "yes" },
    { "watchAudioAlert", "no" },
    { "bounceCompleteAudioAlert", "no" },
    { "syncPlaybackToDaw", "no" },
    { "enableIdleTimeout", "yes" },
    { "cacheSourcesOnServer", "yes" },
    { "storeBouncesOnServer", "yes" },
    { "autoDownloadBounces", "yes" },
    { "userTimeout", "3" },
    { "uiSize", "2" },
    { "cleanShutdown", "yes" },
    { "logToFile", "no" },
    { "logFileName", "", DefaultKind::logFile },
    { "fileTailSize", "1" },
    { "route", "1" },
    { "detectFTRT", "yes" },
};

juce::String defaultValue (const Default& setting)
{
    switch (setting.kind)
    {
        case DefaultKind::homeFolder: return Folders::homeFolder().getFullPathName();
        case DefaultKind::logFile:    return Folders::defaultLogFile().getFullPathName();
        case DefaultKind::text:       break;
    }

    return setting.value;
}

// The platform's test for a full path: "/..." here, a drive or "\..." on Windows.
bool isAbsoluteLogPath (const juce::String& path)
{
   #if JUCE_WINDOWS
    return path.startsWithChar ('\\') || path[1] == ':';
   #else
    return path.startsWithChar ('/');
   #endif
}

juce::XmlElement* firstChildOrNew (juce::XmlElement& parent, const juce::String& tag)
{
    if (auto* child = parent.getChildByName (tag))
        return child;

    return parent.createNewChildElement (tag);
}

std::unique_ptr<juce::XmlElement> makeServerInfo (const juce::String& name, const juce::String& ipAddr, int port,
                                                  const juce::String& awsAddr, int awsPort)
{
    auto info = std::make_unique<juce::XmlElement> ("serverInfo");
    info->setAttribute ("name", name);
    info->setAttribute ("ipAddr", ipAddr);
    info->setAttribute ("port", port);
    info->setAttribute ("awsAddr", awsAddr);
    info->setAttribute ("awsPort", awsPort);
    return info;
}

void appendServerInfo (juce::XmlElement& listings, const juce::String& name, const juce::String& ipAddr,
                       int port, const juce::String& awsAddr, int awsPort)
{
    listings.addChildElement (makeServerInfo (name, ipAddr, port, awsAddr, awsPort).release());
}

// The "serverListings" element of a server-list reply; none (and one log line) when the reply
// is refused. Built without the settings' lock.
std::unique_ptr<juce::XmlElement> readServerListReply (const juce::var& reply)
{
    static const juce::Identifier nameKey ("name"), addressKey ("address"), portKey ("port"),
                                  awsAddressKey ("aws_address"), awsPortKey ("aws_port");

    const auto* entries = reply.getArray();

    if (entries == nullptr)
    {
        log ("user settings, server list, reply is not a list, list unchanged");
        return nullptr;
    }

    if (entries->size() > UserSettings::maxServers)
    {
        log ("user settings, server list, reply of " + juce::String (entries->size()) + " entries is longer than "
             + juce::String (UserSettings::maxServers) + ", list unchanged");
        return nullptr;
    }

    auto listings = std::make_unique<juce::XmlElement> ("serverListings");

    // Appending walks the children to the end each time: the list is built from its end.
    for (int i = entries->size(); --i >= 0;)
    {
        const auto& entry = entries->getReference (i);
        const juce::String texts[] { entry[nameKey].toString(), entry[addressKey].toString(),
                                     entry[awsAddressKey].toString() };

        for (const auto& text : texts)
        {
            if (text.length() > UserSettings::maxServerTextLength)
            {
                log ("user settings, server list, entry " + juce::String (i) + " has a text longer than "
                     + juce::String (UserSettings::maxServerTextLength) + " characters, list unchanged");
                return nullptr;
            }
        }

        listings->prependChildElement (makeServerInfo (texts[0], texts[1], UserSettings::parseInt (entry[portKey].toString()),
                                                       texts[2], UserSettings::parseInt (entry[awsPortKey].toString()))
                                           .release());
    }

    return listings;
}

const UserSettings::TransmitFormat formats[] = {
    { 44100.0, 0, 24, 512001 }, // 1
    { 48000.0, 0, 24, 512001 },
    { 88200.0, 0, 24, 512001 },
    { 96000.0, 0, 24, 512001 },
    { 44100.0, 0, 16, 512001 }, // 5
    { 48000.0, 0, 16, 512001 },
    { 88200.0, 0, 16, 512001 },
    { 96000.0, 0, 16, 512001 },
    { 48000.0, 1, 24, 512000 }, // 9
    { 48000.0, 1, 24, 256000 },
    { 48000.0, 1, 24, 128000 }, // 11
};
} // namespace

UserSettings::UserSettings (const DeploymentSettings& deploymentSettings)
    : deployment (deploymentSettings),
      file (Folders::userSettingsFile())
{
    const juce::ScopedLock sl (lock);
    load();
    save();
}

UserSettings::~UserSettings()
{
    const juce::ScopedLock sl (lock);
    save();
}

void UserSettings::load()
{
    if (file != juce::File() && ! file.exists())
        Folders::createPrivateFile (file);   // it will hold the e-mail address

    if (file != juce::File() && ! file.isDirectory())
        document = readXmlFileSafely (file);

    if (document == nullptr)
    {
        // An empty file is what a first start creates; anything else holds what the user set.
        if (file != juce::File() && file.existsAsFile() && file.getSize() > 0)
            keepUnreadableFile();
        else
            log ("user settings, error, could not create or read file");

        document = std::make_unique<juce::XmlElement> ("user");
    }

    settings = firstChildOrNew (*document, "settings");
    serverData = firstChildOrNew (*document, "serverData");
    serverListings = firstChildOrNew (*document, "serverListings");

    // The built-in servers: the maker's own rack, then the two partner racks.
    if (serverListings->getNumChildElements() == 0)
    {
        appendServerInfo (*serverListings, "Quorvane", deployment.studioServerAddress, 47300, deployment.cloudRelayAddress, 47300);
        appendServerInfo (*serverListings, deployment.firstPartnerRack, deployment.studioServerAddress, 47303, deployment.cloudRelayAddress, 47303);
        appendServerInfo (*serverListings, deployment.secondPartnerRack, deployment.studioServerAddress, 47302, deployment.cloudRelayAddress, 47302);
    }

    addMissingDefaults();
    moveLegacyPassword();
    resetServerIfOutOfRange();
}

void UserSettings::addMissingDefaults()
{
    for (const auto& setting : defaults)
        if (! settings->hasAttribute (setting.key))
            settings->setAttribute (setting.key, defaultValue (setting));

    if (! isAbsoluteLogPath (settings->getStringAttribute ("logFileName")))
        settings->setAttribute ("logFileName", Folders::defaultLogFile().getFullPathName());
}

void UserSettings::moveLegacyPassword()
{
    if (! settings->hasAttribute (passwordKey))
        return;

    const auto legacy = settings->getStringAttribute (passwordKey);
    settings->removeAttribute (passwordKey);

    if (legacy.isNotEmpty())
        credentials.store (legacy);
}

void UserSettings::resetServerIfOutOfRange()
{
    const auto index = parseInt (settings->getStringAttribute (serverKey));

    // A negative index names no entry either.
    if (index < 0 || index >= countServers())
        settings->setAttribute (serverKey, "0");
}

// The unreadable user.xml goes beside it under a name of its own, and an empty user.xml takes
// its place for the defaults. When it can be neither moved nor copied, it is never written over.
void UserSettings::keepUnreadableFile()
{
    const auto kept = file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable" + file.getFileExtension())
                          .getNonexistentSibling();

    if (file.moveFileTo (kept))
    {
        Folders::createPrivateFile (file);
    }
    else if (! file.copyFileTo (kept))
    {
        writable = false;
        log ("user settings, error, could not create or read file, and could not keep it as "
             + kept.getFullPathName() + ": it is left as it is and not written");
        return;
    }

    log ("user settings, error, could not create or read file, kept it as " + kept.getFullPathName());
}

UserSettings::SaveResult UserSettings::write()
{
    std::unique_ptr<juce::XmlElement> copy;
    juce::uint64 snapshot = 0;

    // Only the copy is made under the lock (its texts are shared, not copied): writing out the
    // text escapes every character, which for a long list takes milliseconds.
    {
        const juce::ScopedLock sl (lock);

        if (! writable || file == juce::File() || ! file.existsAsFile())
            return SaveResult::skipped;

        copy = std::make_unique<juce::XmlElement> (*document);
        snapshot = ++snapshots;
    }

    const auto text = copy->toString();
    copy.reset();

    // What the next start could not read is never written: the file keeps what it holds.
    const auto bytes = text.getNumBytesAsUTF8();

    if (const auto check = checkXmlText (text.toRawUTF8(), bytes); check != XmlCheck::ok)
    {
        log ("user settings, error, not written: the file would not read back (" + juce::String (describe (check))
             + ", " + juce::String ((juce::int64) bytes) + " bytes)");
        return SaveResult::refused;
    }

    const std::lock_guard<std::mutex> writing (writeLock);

    // A text taken later is in the file already, and holds this one's change.
    if (snapshot <= writtenSnapshot)
        return SaveResult::written;

    if (! Folders::replaceFileWithText (file, text))
    {
        log ("user settings, error, could not write to file");
        return SaveResult::failed;
    }

    writtenSnapshot = snapshot;
    return SaveResult::written;
}

bool UserSettings::save()
{
    const auto result = write();
    return result == SaveResult::written || result == SaveResult::skipped;
}

void UserSettings::setValue (const juce::String& key, const juce::var& value)
{
    const auto text = value.toString();

    // The password is not in the document: the store takes it, and user.xml stays as it is.
    if (key == passwordKey)
    {
        credentials.store (text);
        sendActionMessage ("settings updated");
        return;
    }

    bool hadValue = false;
    juce::String previous;

    {
        const juce::ScopedLock sl (lock);

        // Pages store their controls' values as they are set up: an unchanged value is no change.
        if (settings->hasAttribute (key) && settings->getStringAttribute (key) == text)
            return;

        hadValue = settings->hasAttribute (key);
        previous = settings->getStringAttribute (key);
        settings->setAttribute (key, text);
    }

    if (write() == SaveResult::refused)
    {
        const juce::ScopedLock sl (lock);

        // Undone, unless another change has replaced the value meanwhile.
        if (settings->getStringAttribute (key) == text)
        {
            if (hadValue)
                settings->setAttribute (key, previous);
            else
                settings->removeAttribute (key);
        }

        return;
    }

    sendActionMessage ("settings updated");
}

juce::String UserSettings::getValue (const juce::String& key) const
{
    if (key == passwordKey)
        return credentials.load();

    const juce::ScopedLock sl (lock);
    return settings->getStringAttribute (key);
}

void UserSettings::lookUpPassword()
{
    credentials.lookUpMask();
    sendActionMessage (passwordKnownMessage);
}

int UserSettings::getIntValue (const juce::String& key) const
{
    return parseInt (getValue (key));
}

int UserSettings::parseInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
    {
        value = value * 10 + (juce::int64) (*p - '0');

        if (value > (juce::int64) std::numeric_limits<int>::max() + 1)
            break; // saturates below
    }

    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

double UserSettings::getDelayMs() const
{
    switch (getIntValue ("delaySize"))
    {
        case 2:  return 340.0;
        case 3:  return 600.0;
        case 4:  return 1000.0;
        case 5:  return 1200.0;
        case 6:  return 1800.0;
        case 7:  return 2500.0;
        default: return 1200.0;
    }
}

UserSettings::TransmitFormat UserSettings::getFormat() const
{
    const auto choice = getIntValue ("format");

    if (choice >= 1 && choice <= (int) std::size (formats))
        return formats[choice - 1];

    return { 48000.0, 0, 24, 512001 };
}

int UserSettings::getUserTimeoutSec() const
{
    const auto choice = getIntValue ("userTimeout");
    return (choice >= 1 && choice <= 6 ? choice : 3) * 300;
}

bool UserSettings::replaceServerList (const juce::var& reply)
{
    auto listings = readServerListReply (reply);

    if (listings == nullptr)
        return false;

    juce::String chosen;

    {
        const juce::ScopedLock sl (lock);
        listings = swapServerListings (std::move (listings));
        chosen = settings->getStringAttribute (serverKey);
        resetServerIfOutOfRange();
    }

    if (write() == SaveResult::refused)
    {
        {
            const juce::ScopedLock sl (lock);
            listings = swapServerListings (std::move (listings));
            settings->setAttribute (serverKey, chosen);
        }

        log ("user settings, server list, list unchanged");
        return false;
    }

    // The old list goes here, outside the lock.
    return true;
}

// Puts `replacement` where "serverListings" was, and gives back the element it replaces.
// [under lock]
std::unique_ptr<juce::XmlElement> UserSettings::swapServerListings (std::unique_ptr<juce::XmlElement> replacement)
{
    int index = 0;

    for (auto* child : document->getChildIterator())
    {
        if (child == serverListings)
            break;

        ++index;
    }

    std::unique_ptr<juce::XmlElement> previous (serverListings);

    document->removeChildElement (serverListings, false);
    serverListings = replacement.release();
    document->insertChildElement (serverListings, index);
    return previous;
}

int UserSettings::countServers() const
{
    int count = 0;

    for (auto* info : serverListings->getChildWithTagNameIterator ("serverInfo"))
    {
        juce::ignoreUnused (info);
        ++count;
    }

    return count;
}

const juce::XmlElement* UserSettings::getServerInfo (int index) const
{
    if (index < 0)
        return nullptr;

    for (auto* info : serverListings->getChildWithTagNameIterator ("serverInfo"))
        if (index-- == 0)
            return info;

    return nullptr;
}

std::vector<UserSettings::ServerInfo> UserSettings::getServerList() const
{
    const juce::ScopedLock sl (lock);
    std::vector<ServerInfo> list;

    for (auto* info : serverListings->getChildWithTagNameIterator ("serverInfo"))
    {
        list.push_back ({ info->getStringAttribute ("name"),
                          info->getStringAttribute ("ipAddr"),
                          parseInt (info->getStringAttribute ("port")),
                          info->getStringAttribute ("awsAddr"),
                          parseInt (info->getStringAttribute ("awsPort")) });
    }

    return list;
}

std::optional<UserSettings::ServerInfo> UserSettings::getSelectedServer() const
{
    const juce::ScopedLock sl (lock);
    const auto list = getServerList();
    const auto index = parseInt (settings->getStringAttribute (serverKey));

    if (index < 0 || index >= (int) list.size())
        return std::nullopt;

    return list[(size_t) index];
}

juce::XmlElement* UserSettings::findServerData (const juce::String& serverName) const
{
    for (auto* server : serverData->getChildIterator())
        if (server->getStringAttribute ("name") == serverName)
            return server;

    return nullptr;
}

std::vector<std::pair<juce::int32, juce::String>> UserSettings::getWatchList (const juce::String& serverName) const
{
    const juce::ScopedLock sl (lock);
    std::vector<std::pair<juce::int32, juce::String>> list;

    if (auto* server = findServerData (serverName))
        if (auto* watched = server->getChildByName ("watchEquipIds"))
            for (auto* equip : watched->getChildIterator())
                if (equip->hasAttribute ("equipId"))
                    list.emplace_back ((juce::int32) parseInt (equip->getStringAttribute ("equipId")),
                                       equip->getStringAttribute ("name"));

    return list;
}

bool UserSettings::addWatch (const juce::String& serverName, juce::int32 equipId, const juce::String& name)
{
    const auto id = juce::String (equipId);
    bool added = false, newServer = false;

    {
        const juce::ScopedLock sl (lock);

        auto* server = findServerData (serverName);

        if (server == nullptr)
        {
            server = serverData->createNewChildElement ("Server");
            server->setAttribute ("name", serverName);
            newServer = true;
        }

        auto* watched = firstChildOrNew (*server, "watchEquipIds");

        if (watched->getChildByAttribute ("equipId", id) == nullptr)
        {
            auto* equip = watched->createNewChildElement ("Equip");
            equip->setAttribute ("equipId", id);
            equip->setAttribute ("name", name);
            added = true;
        }
    }

    const auto result = write();

    // A favourite that would make the file unreadable is not kept, nor the server entry made for it.
    if (result == SaveResult::refused && added)
    {
        const juce::ScopedLock sl (lock);

        if (auto* server = findServerData (serverName))
        {
            if (auto* watched = server->getChildByName ("watchEquipIds"))
            {
                if (auto* equip = watched->getChildByAttribute ("equipId", id))
                    watched->removeChildElement (equip, true);

                if (newServer && watched->getNumChildElements() == 0)
                    serverData->removeChildElement (server, true);
            }
        }
    }

    return result == SaveResult::written || result == SaveResult::skipped;
}

bool UserSettings::removeWatch (const juce::String& serverName, juce::int32 equipId)
{
    {
        const juce::ScopedLock sl (lock);

        if (auto* server = findServerData (serverName))
            if (auto* watched = server->getChildByName ("watchEquipIds"))
                if (auto* equip = watched->getChildByAttribute ("equipId", juce::String (equipId)))
                    watched->removeChildElement (equip, true);
    }

    return save();
}

bool UserSettings::isPartnerServerSelected() const
{
    const juce::ScopedLock sl (lock);

    const auto* info = getServerInfo (parseInt (settings->getStringAttribute (serverKey)));

    if (info == nullptr)
        return false;

    const auto name = info->getStringAttribute ("name");

    // An unset partner name (no deployment file) matches nothing.
    for (const auto& partner : { deployment.firstPartnerRack, deployment.secondPartnerRack })
        if (partner.isNotEmpty() && name.contains (partner))
            return true;

    return false;
}
