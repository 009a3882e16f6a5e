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

// The writer puts a line end and the element's indentation (two blanks for a child of the root),
// the length of its name and one blank before an attribute once its line is longer than 60.
juce::int64 mostWrapBytes (const juce::XmlElement& element, int attributes)
{
    return (juce::int64) juce::jmax (0, attributes - 1) * (2 + 2 + element.getTagName().length() + 1);
}

// What an element adds to the document, from the size of its text on its own (written with no
// indentation, and a line end after it): every line may be indented further, by two blanks for
// a child of the root; and no line end comes before it where it follows a text.
juce::int64 mostAdded (const XmlTextSize& size, int indentation)
{
    return size.bytes + indentation * size.lineEnds;
}

juce::int64 leastAdded (const XmlTextSize& size)
{
    return size.bytes - 2;
}

// What giving an empty element its first child adds besides the child: "/>" becomes ">", and a
// line end, the indentation and the close tag follow the child.
juce::int64 mostOpeningBytes (const juce::XmlElement& parent, int indentation)
{
    return indentation + (juce::int64) parent.getTagName().getNumBytesAsUTF8() + 4;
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
      file (Folders::userSettingsFile()),
      writer (file != juce::File() ? UserSettingsWriter::forFile (file) : nullptr)
{
    // What another instance of this process changed is in the file before it is read.
    if (writer != nullptr)
        writer->flush();

    bool movedPassword = false;

    {
        const juce::ScopedLock sl (lock);
        movedPassword = load();
        measureDocument();
        markChanged();
    }

    // A password found in the file has left it when the constructor returns.
    if (movedPassword)
        flush();
}

UserSettings::~UserSettings()
{
    if (writer != nullptr)
        writer->release (*this);
}

// Returns true when a password was moved out of the document.
bool UserSettings::load()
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
    const bool movedPassword = moveLegacyPassword();
    resetServerIfOutOfRange();
    return movedPassword;
}

// The document's text counted once, when it is read; the server list's on its own as well, for
// what replacing it takes away. [under lock]
void UserSettings::measureDocument()
{
    documentBytes = XmlTextSize::of (*document).bytes;
    listingsBytes = leastAdded (XmlTextSize::of (*serverListings, juce::XmlElement::TextFormat().withoutHeader()));
}

void UserSettings::addMissingDefaults()
{
    for (const auto& setting : defaults)
        if (! settings->hasAttribute (setting.key))
            settings->setAttribute (setting.key, defaultValue (setting));

    if (! isAbsoluteLogPath (settings->getStringAttribute ("logFileName")))
        settings->setAttribute ("logFileName", Folders::defaultLogFile().getFullPathName());
}

bool UserSettings::moveLegacyPassword()
{
    if (! settings->hasAttribute (passwordKey))
        return false;

    const auto legacy = settings->getStringAttribute (passwordKey);
    settings->removeAttribute (passwordKey);

    if (legacy.isNotEmpty())
        credentials.store (legacy);

    return true;
}

void UserSettings::resetServerIfOutOfRange()
{
    const auto index = parseInt (settings->getStringAttribute (serverKey));

    // A negative index names no entry either.
    if (index < 0 || index >= countServers())
        settings->setAttribute (serverKey, "0");
}

// The unreadable user.xml goes beside it under a name of its own, and an empty user.xml takes
// its place for the defaults; a link named user.xml stays, and what it leads to is copied. When
// it can be neither moved nor copied, it is never written over.
void UserSettings::keepUnreadableFile()
{
    const auto kept = file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable" + file.getFileExtension())
                          .getNonexistentSibling();

    if (! file.isSymbolicLink() && file.moveFileTo (kept))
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

bool UserSettings::save()
{
    {
        const juce::ScopedLock sl (lock);
        markChanged();
    }

    return flush();
}

bool UserSettings::flush()
{
    return writer == nullptr || writer->flush();
}

// [under lock]
void UserSettings::markChanged()
{
    if (writer != nullptr)
        writer->changed (*this);
}

UserSettingsWriter::Source::Snapshot UserSettings::takeSnapshot()
{
    // Only the copy is made under the lock (its texts are shared, not copied): writing out the
    // text escapes every character, which for a long list takes milliseconds.
    const juce::ScopedLock sl (lock);
    return { std::make_unique<juce::XmlElement> (*document), documentBytes, writable };
}

void UserSettings::measured (juce::int64 boundBytes, juce::int64 bytes)
{
    // What changed since the copy was taken is still counted on top.
    const juce::ScopedLock sl (lock);
    documentBytes += bytes - boundBytes;
}

// One attribute as the writer writes it (a blank, the name, '="', the value with its characters
// escaped, '"'): its bytes, and whether the reader takes it.
UserSettings::Growth UserSettings::attributeText (const juce::String& name, const juce::String& value)
{
    juce::XmlElement probe ("a");
    probe.setAttribute (name, value);
    const auto text = probe.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    const auto bytes = text.getNumBytesAsUTF8();
    return { checkXmlText (text.toRawUTF8(), bytes), (juce::int64) bytes - 4 }; // less "<a" and "/>"
}

// What setting `key` to the value whose attribute text is `added` adds at most. [under lock]
UserSettings::Growth UserSettings::settingGrowth (const juce::String& key, const Growth& added) const
{
    const bool had = settings->hasAttribute (key);
    auto bytes = added.bytes + mostWrapBytes (*settings, settings->getNumAttributes() + (had ? 0 : 1));

    if (had)
        bytes -= attributeText (key, settings->getStringAttribute (key)).bytes;

    return { added.check, bytes };
}

// True, and one log line, when the change would make a file the reader refuses. [under lock]
bool UserSettings::refusedForFile (const Growth& growth) const
{
    const auto bytes = documentBytes + growth.bytes;
    auto check = growth.check;

    if (check == XmlCheck::ok && bytes > (juce::int64) XmlReadLimits().maxBytes)
        check = XmlCheck::tooLarge;

    if (check == XmlCheck::ok)
        return false;

    log ("user settings, error, not written: the file would not read back (" + juce::String (describe (check))
         + ", " + juce::String (bytes) + " bytes)");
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

    // The value's own text, made and checked before the lock is taken.
    const auto added = attributeText (key, text);

    {
        const juce::ScopedLock sl (lock);

        // Pages store their controls' values as they are set up: an unchanged value is no change.
        if (settings->hasAttribute (key) && settings->getStringAttribute (key) == text)
            return;

        // A value that would make user.xml unreadable is not taken.
        const auto growth = settingGrowth (key, added);

        if (refusedForFile (growth))
            return;

        settings->setAttribute (key, text);
        documentBytes += growth.bytes;
        markChanged();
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

    // The new list's own text, made and checked here before the lock is taken.
    const auto text = listings->toString (juce::XmlElement::TextFormat().withoutHeader());
    const auto size = XmlTextSize::of (text);
    const auto entries = listings->getNumChildElements();
    const auto reset = attributeText (serverKey, "0");
    std::unique_ptr<juce::XmlElement> previous;

    {
        const juce::ScopedLock sl (lock);

        Growth growth { checkXmlText (text.toRawUTF8(), (size_t) size.bytes), mostAdded (size, 2) - listingsBytes };
        const auto index = parseInt (settings->getStringAttribute (serverKey));

        if (index < 0 || index >= entries)
            growth.bytes += settingGrowth (serverKey, reset).bytes;

        if (refusedForFile (growth))
        {
            log ("user settings, server list, list unchanged");
            return false;
        }

        previous = swapServerListings (std::move (listings));
        listingsBytes = leastAdded (size);
        documentBytes += growth.bytes;
        resetServerIfOutOfRange();
        markChanged();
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
    const juce::ScopedLock sl (lock);

    auto* server = findServerData (serverName);
    auto* watched = server != nullptr ? server->getChildByName ("watchEquipIds") : nullptr;

    if (watched == nullptr || watched->getChildByAttribute ("equipId", id) == nullptr)
    {
        // What the favourite adds, built aside: checked and counted before it joins the document.
        auto added = std::make_unique<juce::XmlElement> ("Equip");
        added->setAttribute ("equipId", id);
        added->setAttribute ("name", name);
        auto* parent = watched;
        int indentation = 6; // the parent's in the file

        if (parent == nullptr)
        {
            auto list = std::make_unique<juce::XmlElement> ("watchEquipIds");
            list->addChildElement (added.release());
            added = std::move (list);
            parent = server;
            indentation = 4;
        }

        if (parent == nullptr)
        {
            auto entry = std::make_unique<juce::XmlElement> ("Server");
            entry->setAttribute ("name", serverName);
            entry->addChildElement (added.release());
            added = std::move (entry);
            parent = serverData;
            indentation = 2;
        }

        const auto text = added->toString (juce::XmlElement::TextFormat().withoutHeader());
        const auto size = XmlTextSize::of (text);
        const Growth growth { checkXmlText (text.toRawUTF8(), (size_t) size.bytes),
                              mostAdded (size, indentation + 2) + mostOpeningBytes (*parent, indentation) };

        // A favourite that would make the file unreadable is not kept, nor the server entry made for it.
        if (refusedForFile (growth))
            return false;

        parent->addChildElement (added.release());
        documentBytes += growth.bytes;
    }

    markChanged();
    return writer == nullptr || ! writer->hasFailed();
}

bool UserSettings::removeWatch (const juce::String& serverName, juce::int32 equipId)
{
    const juce::ScopedLock sl (lock);

    if (auto* server = findServerData (serverName))
        if (auto* watched = server->getChildByName ("watchEquipIds"))
            if (auto* equip = watched->getChildByAttribute ("equipId", juce::String (equipId)))
                watched->removeChildElement (equip, true);

    markChanged();
    return writer == nullptr || ! writer->hasFailed();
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
