#include "core/UserSettings.h"

#include "core/Folders.h"
#include "core/SafeXml.h"

#include <iterator>
#include <limits>

namespace
{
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

void appendServerInfo (juce::XmlElement& listings, const juce::String& name, const juce::String& ipAddr,
                       int port, const juce::String& awsAddr, int awsPort)
{
    auto* info = listings.createNewChildElement ("serverInfo");
    info->setAttribute ("name", name);
    info->setAttribute ("ipAddr", ipAddr);
    info->setAttribute ("port", port);
    info->setAttribute ("awsAddr", awsAddr);
    info->setAttribute ("awsPort", awsPort);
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
        juce::Logger::writeToLog (" user settings, error, could not create or read file");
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

bool UserSettings::save()
{
    const juce::ScopedLock sl (lock);

    if (file == juce::File() || ! file.existsAsFile())
        return true;

    if (! Folders::replaceFileWithText (file, document->toString()))
    {
        juce::Logger::writeToLog (" user settings, error, could not write to file");
        return false;
    }

    return true;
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

    const juce::ScopedLock sl (lock);

    // Pages store their controls' values as they are set up: an unchanged value is no change.
    if (settings->hasAttribute (key) && settings->getStringAttribute (key) == text)
        return;

    settings->setAttribute (key, text);
    save();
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

void UserSettings::replaceServerList (const juce::var& reply)
{
    const juce::ScopedLock sl (lock);

    if (! reply.isArray())
    {
        juce::Logger::writeToLog (" user settings, server list, reply is not a list, list unchanged");
        return;
    }

    serverListings->deleteAllChildElements();

    for (const auto& entry : *reply.getArray())
    {
        appendServerInfo (*serverListings,
                          entry["name"].toString(),
                          entry["address"].toString(),
                          parseInt (entry["port"].toString()),
                          entry["aws_address"].toString(),
                          parseInt (entry["aws_port"].toString()));
    }

    resetServerIfOutOfRange();
    save();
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
    const juce::ScopedLock sl (lock);

    auto* server = findServerData (serverName);

    if (server == nullptr)
    {
        server = serverData->createNewChildElement ("Server");
        server->setAttribute ("name", serverName);
    }

    auto* watched = firstChildOrNew (*server, "watchEquipIds");
    const auto id = juce::String (equipId);

    if (watched->getChildByAttribute ("equipId", id) == nullptr)
    {
        auto* equip = watched->createNewChildElement ("Equip");
        equip->setAttribute ("equipId", id);
        equip->setAttribute ("name", name);
    }

    return save();
}

bool UserSettings::removeWatch (const juce::String& serverName, juce::int32 equipId)
{
    const juce::ScopedLock sl (lock);

    if (auto* server = findServerData (serverName))
        if (auto* watched = server->getChildByName ("watchEquipIds"))
            if (auto* equip = watched->getChildByAttribute ("equipId", juce::String (equipId)))
                watched->removeChildElement (equip, true);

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
