/*
 * Checks how the user's settings are read, completed, changed and saved, by comparing what the
 * settings object answers with what user.xml holds. A typical test prepares a file, constructs the
 * settings on it, makes changes and calls flush before it reads the file back. Change messages
 * arrive through the message loop, so tests that count them have to pump it first. Where a write
 * must be shown to happen or not to happen, the file is first overwritten with a marker text that
 * a save would replace. The last tests cover saves that fail and places where no file can be used.
 */
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

using tessivox::test::LogCapture;
using tessivox::test::UserSettingsTest;

namespace
{
// Compared with whole log lines, so the text must match exactly, leading space included.
const juce::String readError (" user settings, error, could not create or read file");
const juce::String writeError (" user settings, error, could not write to file");

// Keeps the messages in order of arrival. The tests declare it after the settings, so it is
// destroyed first and must be removed as a listener before the test ends; otherwise the settings
// would be left with a dangling pointer.
struct Counter : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
};
} // namespace

// Pins down the document a first start produces: line ends, order of elements and attributes,
// values and servers. A new default or a changed order has to be entered here too.
TEST_F (UserSettingsTest, FirstStartWritesEveryDefaultAndTheBuiltInServers)
{
    LogCapture log;
    {
        UserSettings settings (deployment());
    }

    // A missing file is reported with the same line as an unreadable one. Index 0 together with a
    // size of 1 means that this line was logged once and nothing else was.
    EXPECT_EQ (log.getLines().indexOf (readError), 0);
    EXPECT_EQ (log.getLines().size(), 1);

    const auto home = (temp / "home").getFullPathName();
    const auto logFile = (temp / "Desktop/Quorvane.txt").getFullPathName();
    // The list is in file order, and the comparison below depends on it. There is no "server"
    // entry, because a first start doesn't write that key.
    const juce::StringArray expected {
        "batchWavDir=" + home, "sourceWavDir=" + home, "recorderWavDir=" + home, "email=",
        "delaySize=6", "format=11", "showWizard=yes", "setServerAddr=no", "serverAddr=", "serverPort=",
        "timeLeftWarningSec=300", "autoProcessAfterUpload=no", "offlineSampleRate=48000",
        "bounceChannelFormat=1", "wavBitsPerSample=24", "dither=1", "rtdDelayMs=40", "connDelayMs=10",
        "showTooltips=yes", "watchAudioAlert=no", "bounceCompleteAudioAlert=no", "syncPlaybackToDaw=no",
        "enableIdleTimeout=yes", "cacheSourcesOnServer=yes", "storeBouncesOnServer=yes",
        "autoDownloadBounces=yes", "userTimeout=3", "uiSize=2", "cleanShutdown=yes", "logToFile=no",
        "logFileName=" + logFile, "fileTailSize=1", "route=1", "detectFTRT=yes",
    };

    const auto text = settingsFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once the CRLF pairs are taken out, a remaining newline would be a bare one, so this proves
    // that the line ends are not mixed.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = readBack();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "user");
    // Has to stop the test on failure, because the lines below use the children by index without a
    // null check.
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "settings");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "serverData");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "serverListings");

    const auto* stored = root->getChildElement (0);
    juce::StringArray actual;

    for (int i = 0; i < stored->getNumAttributes(); ++i)
        actual.add (stored->getAttributeName (i) + "=" + stored->getAttributeValue (i));

    // Joined into one text per side, so that a failure shows the attributes line by line.
    EXPECT_EQ (actual.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    juce::StringArray servers;

    for (auto* info : root->getChildElement (2)->getChildIterator())
        servers.add (info->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()));

    // The three built-in entries share both addresses of the deployment and differ in name and
    // port. The ports don't follow list order: the first partner has 47303 and the second 47302.
    EXPECT_EQ (servers, juce::StringArray ({
        R"(<serverInfo name="Quorvane" ipAddr="studio.test.invalid" port="47300" awsAddr="relay.test.invalid" awsPort="47300"/>)",
        R"(<serverInfo name="Partner One" ipAddr="studio.test.invalid" port="47303" awsAddr="relay.test.invalid" awsPort="47303"/>)",
        R"(<serverInfo name="Partner Two" ipAddr="studio.test.invalid" port="47302" awsAddr="relay.test.invalid" awsPort="47302"/>)" }));

    // The next start reads the file back without complaint and changes nothing.
    log.clear();
    // Taken before the second start, so that a rewrite with even slightly different text would
    // show up afterwards.
    const auto firstText = settingsFile().loadFileAsString();
    {
        UserSettings again (deployment());
        EXPECT_EQ (again.getValue ("sourceWavDir"), home);
        EXPECT_EQ (again.getIntValue ("offlineSampleRate"), 48000);
        EXPECT_EQ (again.getServerList().size(), 3u);
    }
    EXPECT_TRUE (log.getLines().isEmpty());
    EXPECT_EQ (settingsFile().loadFileAsString(), firstText);
}

// Values in the file win over defaults: delaySize stays 3 where a new file would have 6, while the
// absent showWizard is filled in as yes.
TEST_F (UserSettingsTest, ExistingFilesKeepTheirValuesAndGainWhatIsMissing)
{
    struct Case
    {
        const char* name;
        juce::String content;
        juce::StringArray serverNames;
    };

    // A server list in the file is taken as it is and not merged with the built-in one, which is
    // used here only when the element is absent. The third case shows that neither the name of the
    // root nor the order of its children matters.
    const Case cases[] = {
        { "settings only", R"(<user><settings email="a@b.c" delaySize="3"/></user>)",
          { "Quorvane", "Partner One", "Partner Two" } },
        { "own server list", R"(<user><settings email="a@b.c" delaySize="3"/><serverListings>)"
                             R"(<serverInfo name="Solo" ipAddr="x" port="1"/></serverListings></user>)",
          { "Solo" } },
        { "other root, children in any order", R"(<settingsfile><serverListings><serverInfo name="Solo"/></serverListings>)"
                                               R"(<settings email="a@b.c" delaySize="3"/></settingsfile>)",
          { "Solo" } },
    };

    for (const auto& c : cases)
    {
        write (settingsFile(), c.content);
        // Lives for one pass of the loop, so it is gone before the next case writes its own file
        // to the same place.
        UserSettings settings (deployment());

        EXPECT_EQ (settings.getValue ("email"), "a@b.c") << c.name;
        EXPECT_EQ (settings.getValue ("delaySize"), "3") << c.name;
        EXPECT_EQ (settings.getValue ("showWizard"), "yes") << c.name;

        juce::StringArray names;

        for (const auto& server : settings.getServerList())
            names.add (server.name);

        EXPECT_EQ (names, c.serverNames) << c.name;
    }
}

// Each case starts from a file with one attribute and checks the value both in memory and on disk,
// since a repair has to reach the file as well.
TEST_F (UserSettingsTest, StartUpRepairsTheLogPathAndTheServerIndex)
{
    struct Case
    {
        juce::String attributes;
        const char* key;
        juce::String expected;
    };

    const auto defaultLog = (temp / "Desktop/Quorvane.txt").getFullPathName();
    // The files list no servers, so the three built-in ones apply and the valid indexes are 0 to
    // 2. That makes 3 the first index past the end, while 2 must survive.
    const Case cases[] = {
        { R"(logFileName="logs/mine.txt")", "logFileName", defaultLog },
        { R"(logFileName="C:\logs\mine.txt")", "logFileName", defaultLog }, // not a full path here
        { R"(logFileName="")", "logFileName", defaultLog },
        { R"(logFileName="/var/log/mine.txt")", "logFileName", "/var/log/mine.txt" },
        { R"(server="5")", "server", "0" },
        { R"(server="3")", "server", "0" },
        { R"(server="-1")", "server", "0" },
        { R"(server="2")", "server", "2" },
        { R"(server="x")", "server", "x" }, // reads as 0, which names an entry
        { "", "server", "<missing>" },      // written only when out of range
    };

    for (const auto& c : cases)
    {
        writeSettings (c.attributes);
        UserSettings settings (deployment());
        ASSERT_TRUE (settings.flush());
        // getValue gives an empty string for an absent key, whereas storedSetting gives
        // "<missing>", so the expectation is translated for the check in memory.
        EXPECT_EQ (settings.getValue (c.key), c.expected == "<missing>" ? juce::String() : c.expected) << c.attributes;
        EXPECT_EQ (storedSetting (c.key), c.expected) << c.attributes;
    }
}

// Fixes what the stored choice numbers mean. The numbers are kept in users' files, so changing a
// row changes the meaning of settings already saved.
TEST_F (UserSettingsTest, DelayFormatAndTimeoutTables)
{
    UserSettings settings (deployment());

    struct DelayCase { const char* value; double ms; };

    // Choices 2 to 7 have a delay of their own. Anything else gives 1200, the same as choice 5,
    // including text that is no number. A leading space is skipped, so " 7" still gives 2500.
    for (const auto& c : { DelayCase { "2", 340 }, DelayCase { "3", 600 }, DelayCase { "4", 1000 }, DelayCase { "5", 1200 },
                           DelayCase { "6", 1800 }, DelayCase { "7", 2500 }, DelayCase { "1", 1200 }, DelayCase { "9", 1200 },
                           DelayCase { "", 1200 }, DelayCase { "abc", 1200 }, DelayCase { " 7", 2500 } })
    {
        settings.setValue ("delaySize", c.value);
        EXPECT_EQ (settings.getDelayMs(), c.ms) << c.value;
    }

    struct FormatCase { const char* value; double rate; int codec, bits, bitRate; };

    // Choices 1 to 4 step through the four rates at 24 bits and 5 to 8 repeat them at 16. Choices
    // 9 to 11 use codec type 1 at 48000 and differ only in bit rate. Numbers outside 1 to 11, and
    // empty text, give the same result as choice 2.
    for (const auto& c : { FormatCase { "1", 44100, 0, 24, 512001 }, FormatCase { "2", 48000, 0, 24, 512001 },
                           FormatCase { "3", 88200, 0, 24, 512001 }, FormatCase { "4", 96000, 0, 24, 512001 },
                           FormatCase { "5", 44100, 0, 16, 512001 }, FormatCase { "6", 48000, 0, 16, 512001 },
                           FormatCase { "7", 88200, 0, 16, 512001 }, FormatCase { "8", 96000, 0, 16, 512001 },
                           FormatCase { "9", 48000, 1, 24, 512000 }, FormatCase { "10", 48000, 1, 24, 256000 },
                           FormatCase { "11", 48000, 1, 24, 128000 }, FormatCase { "0", 48000, 0, 24, 512001 },
                           FormatCase { "12", 48000, 0, 24, 512001 }, FormatCase { "", 48000, 0, 24, 512001 } })
    {
        settings.setValue ("format", c.value);
        const auto format = settings.getFormat();
        EXPECT_EQ (format.sampleRate, c.rate) << c.value;
        EXPECT_EQ (format.codecType, c.codec) << c.value;
        EXPECT_EQ (format.bitsPerSample, c.bits) << c.value;
        EXPECT_EQ (format.bitRate, c.bitRate) << c.value;
    }

    struct TimeoutCase { const char* value; int seconds; };

    // The choice counts steps of 300 seconds from 1 to 6, so 6 gives 1800. Outside that range the
    // result is 900, which is what the default choice 3 gives, and not the nearest limit.
    for (const auto& c : { TimeoutCase { "1", 300 }, TimeoutCase { "6", 1800 }, TimeoutCase { "0", 900 },
                           TimeoutCase { "7", 900 }, TimeoutCase { "-2", 900 }, TimeoutCase { "", 900 } })
    {
        settings.setValue ("userTimeout", c.value);
        EXPECT_EQ (settings.getUserTimeoutSec(), c.seconds) << c.value;
    }
}

// A plain TEST without the fixture, because parseInt is static and needs neither a folder nor a
// settings object.
TEST (UserSettingsParse, IntegersReadLikeDecimalText)
{
    struct Case { const char* text; int value; };

    // Reading skips leading white space, takes one sign and stops at the first character that is
    // no digit: "12abc" gives 12 and "1.9" gives 1. With no digits the result is 0. Numbers too
    // large for an int stop at its limits instead of wrapping round.
    for (const auto& c : { Case { "42", 42 }, Case { "  42", 42 }, Case { "\t-7", -7 }, Case { "+5", 5 },
                           Case { "12abc", 12 }, Case { "abc", 0 }, Case { "", 0 }, Case { "-", 0 },
                           Case { "1.9", 1 }, Case { "99999999999", 2147483647 }, Case { "-99999999999", -2147483647 - 1 } })
        EXPECT_EQ (UserSettings::parseInt (c.text), c.value) << c.text;
}

// Follows four kinds of value through setValue. They end up as text in the file, and each change
// is announced once.
TEST_F (UserSettingsTest, SetValueStoresTextSavesAndAnnounces)
{
    UserSettings settings (deployment());
    Counter counter;
    settings.addActionListener (&counter);

    settings.setValue ("delaySize", 4);
    settings.setValue ("email", "user@example.invalid");
    settings.setValue ("rtdDelayMs", 1.5);
    // A bool is stored as "1", unlike the yes and no of the built-in switches. Code that sets one
    // of those has to pass the word itself.
    settings.setValue ("newKey", true);
    ASSERT_TRUE (settings.flush());

    EXPECT_EQ (storedSetting ("delaySize"), "4");
    EXPECT_EQ (storedSetting ("email"), "user@example.invalid");
    // The expected text comes from juce::var, so the test follows JUCE's way of writing a double
    // instead of fixing one spelling.
    EXPECT_EQ (storedSetting ("rtdDelayMs"), juce::var (1.5).toString());
    EXPECT_EQ (storedSetting ("newKey"), "1");
    EXPECT_EQ (settings.getIntValue ("delaySize"), 4);
    EXPECT_EQ (settings.getValue ("missing"), "");
    EXPECT_EQ (settings.getIntValue ("missing"), 0);

    // Messages are delivered later by the message loop, so the count is waited for. Four changes
    // must give four messages; they are not merged into one.
    EXPECT_TRUE (tessivox::test::pumpUntil ([&] { return counter.messages.size() == 4; }));
    EXPECT_EQ (counter.messages, juce::StringArray ({ "settings updated", "settings updated", "settings updated", "settings updated" }));
    settings.removeActionListener (&counter);
}

// Covers both sides of the check for a real change: equal values must leave the file and the
// listeners alone, and differing ones must reach both.
TEST_F (UserSettingsTest, AValueEqualToTheStoredOneWritesAndAnnouncesNothing)
{
    UserSettings settings (deployment());
    Counter counter;
    settings.addActionListener (&counter);

    // Any write replaces this with the document.
    ASSERT_TRUE (settings.flush());
    // The flush above has to come first. A write still outstanding from the start would otherwise
    // replace the marker and look like a save made by the calls below.
    ASSERT_TRUE (settingsFile().replaceWithText ("untouched"));

    // The text a value is stored as decides, not the value's type.
    settings.setValue ("route", 1);
    settings.setValue ("showWizard", "yes");
    settings.setValue ("email", "");
    ASSERT_TRUE (settings.flush());
    // There is nothing to wait for when no message is expected, so the loop runs for a moment to
    // let a wrongly sent one arrive.
    tessivox::test::pumpMessages (50);
    EXPECT_EQ (settingsFile().loadFileAsString(), "untouched");
    EXPECT_TRUE (counter.messages.isEmpty());

    // A key the file lacks is a change even when empty; so is another value.
    for (const auto& [key, value] : { std::pair<const char*, juce::var> { "newKey", "" }, { "route", 2 } })
    {
        // The marker is put back for each pass, because the save of the pass before has replaced
        // it.
        ASSERT_TRUE (settingsFile().replaceWithText ("untouched"));
        settings.setValue (key, value);
        ASSERT_TRUE (settings.flush());
        EXPECT_NE (settingsFile().loadFileAsString(), "untouched") << key;
        EXPECT_EQ (storedSetting (key), value.toString()) << key;
    }

    EXPECT_TRUE (tessivox::test::pumpUntil ([&] { return counter.messages.size() == 2; }));
    // The counter has been listening since the start of the test, so exactly two messages also
    // confirms that the three equal values sent none.
    EXPECT_EQ (counter.messages, juce::StringArray ({ "settings updated", "settings updated" }));
    settings.removeActionListener (&counter);
}

// Follows the chosen index through replies of different lengths. Index 2 is valid for the three
// built-in servers and for the first reply, but not for the second.
TEST_F (UserSettingsTest, ServerListIsReplacedByTheWebServiceReply)
{
    writeSettings (R"(server="2")");
    UserSettings settings (deployment());
    Counter counter;
    settings.addActionListener (&counter);

    // The ports come once as a number and once as text, and both must be read. The odd entries
    // test what happens to parts that are missing or of the wrong type.
    const auto reply = juce::JSON::parse (R"([
        { "name": "Studio A", "address": "a.invalid", "port": 47310, "aws_address": "ra.invalid", "aws_port": "47311" },
        "not an object",
        { "name": "Studio C", "port": "x" }
    ])");
    settings.replaceServerList (reply);

    const auto list = settings.getServerList();
    // The element that is no object still takes a place, as an entry with an empty name and port
    // 0. Dropping it would move Studio C from index 2 to 1, and the stored choice would point
    // elsewhere.
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].name, "Studio A");
    EXPECT_EQ (list[0].ipAddr, "a.invalid");
    EXPECT_EQ (list[0].port, 47310);
    EXPECT_EQ (list[0].awsAddr, "ra.invalid");
    EXPECT_EQ (list[0].awsPort, 47311);
    EXPECT_EQ (list[1].name, "");
    EXPECT_EQ (list[1].port, 0);
    EXPECT_EQ (list[2].name, "Studio C");
    // "x" has no digits, so the port reads as 0.
    EXPECT_EQ (list[2].port, 0);
    EXPECT_EQ (settings.getValue ("server"), "2");

    // Two entries: index 2 names none any more.
    settings.replaceServerList (juce::JSON::parse (R"([{ "name": "One" }, { "name": "Two" }])"));
    ASSERT_TRUE (settings.flush());
    EXPECT_EQ (settings.getServerList().size(), 2u);
    // The choice falls back to the first entry, and the file is updated with it, so the next start
    // finds a valid index.
    EXPECT_EQ (storedSetting ("server"), "0");
    EXPECT_EQ (readBack()->getChildByName ("serverListings")->getNumChildElements(), 2);

    // A reply of another shape leaves list and file alone.
    const auto before = settingsFile().loadFileAsString();

    // An object, a number and a string: valid JSON, but not an array.
    for (auto* other : { R"({ "name": "x" })", "12", R"("text")" })
    {
        settings.replaceServerList (juce::JSON::parse (other));
        EXPECT_EQ (settings.getServerList().size(), 2u) << other;
    }

    ASSERT_TRUE (settings.flush());
    EXPECT_EQ (settingsFile().loadFileAsString(), before);

    tessivox::test::pumpMessages (50);
    // Replacing the list announces nothing, even though the second reply also reset the chosen
    // index. Code that shows the list or the choice can't rely on the "settings updated" message
    // for this.
    EXPECT_TRUE (counter.messages.isEmpty());
    settings.removeActionListener (&counter);
}

// Each text of an entry is held to the cap, the second address as much as the first: one
// character more refuses the whole reply and leaves the list as it was.
TEST_F (UserSettingsTest, EveryTextOfAServerEntryIsHeldToTheCap)
{
    UserSettings settings (deployment());

    struct Case { const char* field; int length; bool taken; };

    // Each field is tried at 256 characters, the longest length taken, and at 257, the shortest
    // refused.
    for (const auto& c : { Case { "name", 256, true }, Case { "name", 257, false }, Case { "address", 256, true },
                           Case { "address", 257, false }, Case { "aws_address", 256, true }, Case { "aws_address", 257, false } })
    {
        // Not deleted here: the object is reference counted, and the juce::var made from it below
        // takes over its ownership.
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", "Rack");
        entry->setProperty ("address", "studio.invalid");
        entry->setProperty ("aws_address", "relay.invalid");
        // Comes after the three short values, so it replaces just the field under test and leaves
        // the other two valid.
        entry->setProperty (c.field, juce::String::repeatedString ("n", c.length));

        // Puts a known list of one entry in place before each case. A refusal can then be told
        // from a list that was emptied or kept from the previous case.
        settings.replaceServerList (juce::JSON::parse (R"([{ "name": "Before" }])"));
        EXPECT_EQ (settings.replaceServerList (juce::Array<juce::var> { juce::var (entry) }), c.taken) << c.field << " " << c.length;
        const auto after = settings.getServerList();

        if (c.taken)
        {
            ASSERT_EQ (after.size(), 1u);
            // Picks the member that matches the JSON field: address is held as ipAddr and
            // aws_address as awsAddr.
            EXPECT_EQ (juce::String (c.field) == "name" ? after[0].name
                           : juce::String (c.field) == "address" ? after[0].ipAddr : after[0].awsAddr,
                       juce::String::repeatedString ("n", c.length)) << c.field;
        }
        else
        {
            ASSERT_EQ (after.size(), 1u) << c.field;
            EXPECT_EQ (after[0].name, "Before") << c.field;
        }
    }
}

// Favourites are kept apart by server name, so id 12 can stand under two servers with different
// names and be removed from one without touching the other.
TEST_F (UserSettingsTest, FavouritesPerServer)
{
    UserSettings settings (deployment());

    EXPECT_TRUE (settings.getWatchList ("Studio A").empty());

    settings.addWatch ("Studio A", 12, "Tube Shelf (#1)");
    settings.addWatch ("Studio A", 7, "Bus Pair");
    settings.addWatch ("Studio B", 12, "Other rack");

    using List = std::vector<std::pair<juce::int32, juce::String>>;
    // The list keeps the order of adding and isn't sorted by id: 12 stays ahead of 7.
    EXPECT_EQ (settings.getWatchList ("Studio A"), (List { { 12, "Tube Shelf (#1)" }, { 7, "Bus Pair" } }));
    EXPECT_EQ (settings.getWatchList ("Studio B"), (List { { 12, "Other rack" } }));

    // Saved on every change, also when nothing changed: a spoiled file is written again.
    ASSERT_TRUE (settings.flush());
    const auto saved = settingsFile().loadFileAsString();
    EXPECT_TRUE (saved.contains (R"(<Equip equipId="7" name="Bus Pair"/>)"));

    // Three calls that change nothing: an id already in the list, which keeps its first name
    // instead of becoming "Renamed", a server without favourites, and an id that isn't listed.
    for (auto change : { std::function<void()> ([&] { settings.addWatch ("Studio A", 12, "Renamed"); }),
                         std::function<void()> ([&] { settings.removeWatch ("Studio C", 12); }),
                         std::function<void()> ([&] { settings.removeWatch ("Studio A", 99); }) })
    {
        write (settingsFile(), "spoiled");
        change();
        ASSERT_TRUE (settings.flush());
        // The text must match the earlier save exactly. That shows both that the file was written
        // again from memory and that the call left the favourites unaltered.
        EXPECT_EQ (settingsFile().loadFileAsString(), saved);
    }

    settings.removeWatch ("Studio A", 12);
    EXPECT_EQ (settings.getWatchList ("Studio A"), (List { { 7, "Bus Pair" } }));
    EXPECT_EQ (settings.getWatchList ("Studio B"), (List { { 12, "Other rack" } }));

    // Favourites are read back by the next start.
    UserSettings again (deployment());
    EXPECT_EQ (again.getWatchList ("Studio A"), (List { { 7, "Bus Pair" } }));
}

// A server counts as a partner's when its name contains one of the deployment's two rack names, at
// the start or further in. Case matters, so "partner one" in the last entry does not count.
TEST_F (UserSettingsTest, PartnerServerIsTheChosenEntryNamingAPartnerRack)
{
    const juce::String listings = R"(<serverListings><serverInfo name="Quorvane"/><serverInfo name="Partner One Rack"/>)"
                                  R"(<serverInfo name="The Partner Two"/><serverInfo name="partner one"/></serverListings>)";

    struct Case { const char* server; bool partner; };

    for (const auto& c : { Case { "0", false }, Case { "1", true }, Case { "2", true }, Case { "3", false } })
    {
        writeSettings (juce::String ("server=\"") + c.server + "\"", listings);
        UserSettings settings (deployment());
        EXPECT_EQ (settings.isPartnerServerSelected(), c.partner) << c.server;

        // Without deployment settings there are no partner racks.
        UserSettings unset (DeploymentSettings {});
        EXPECT_FALSE (unset.isPartnerServerSelected()) << c.server;
    }

    writeSettings (R"(server="1")", listings);
    UserSettings settings (deployment());
    // The new list has a single entry, so the stored index 1 no longer fits and the choice moves
    // to entry 0, which is no partner rack.
    settings.replaceServerList (juce::JSON::parse (R"([{ "name": "Quorvane" }])"));
    EXPECT_FALSE (settings.isPartnerServerSelected());
    // Stops the test if no server is selected, because the next line dereferences the optional.
    ASSERT_TRUE (settings.getSelectedServer().has_value());
    EXPECT_EQ (settings.getSelectedServer()->name, "Quorvane");
}

// A failed save must leave three things intact: the old file, the new value in memory, and the
// ability to save later.
TEST_F (UserSettingsTest, AFailedWriteIsLoggedAndTheFileKeptAsItWas)
{
    UserSettings settings (deployment());
    ASSERT_TRUE (settings.flush());
    const auto before = settingsFile().loadFileAsString();
    const LogCapture log;

    {
        // The settings document is far longer than 64 characters, so it can't be written in full.
        // The limit lasts until the end of the block, which lets the save further down succeed.
        const tessivox::test::FileSizeLimit limit (64);
        settings.setValue ("email", "new@example.invalid");
        EXPECT_FALSE (settings.flush());
    }

    EXPECT_TRUE (log.contains (writeError));
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
    // The value isn't rolled back when the write fails, so for a while memory and file differ.
    EXPECT_EQ (settings.getValue ("email"), "new@example.invalid");
    // A count of one means that the failed attempt left no partly written file beside user.xml.
    EXPECT_EQ (userProductFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // No value is set in between: save on its own writes what is in memory, including the change
    // that failed before.
    EXPECT_TRUE (settings.save()); // and the next write succeeds
    EXPECT_EQ (storedSetting ("email"), "new@example.invalid");
}

// Goes through three situations in turn: a folder in place of the file, a file that vanishes
// during the run, and no user folder at all.
TEST_F (UserSettingsTest, NoUsableFileMeansDefaultsInMemoryAndNothingWritten)
{
    // A folder where user.xml should be: nothing is read, nothing is written, and the log says
    // so once.
    ASSERT_TRUE (settingsFile().createDirectory());
    {
        const LogCapture log;
        UserSettings settings (deployment());
        settings.setValue ("email", "a@b.c");
        // True, because settings that can't be saved leave no write outstanding. A false here
        // would mean that an attempted write had failed.
        EXPECT_TRUE (settings.flush());
        settings.setValue ("email", "d@e.f");
        EXPECT_TRUE (settings.save());
        EXPECT_EQ (settings.getValue ("email"), "d@e.f");
        const juce::String unsavable (" user settings, error, could not write to file " + settingsFile().getFullPathName()
                                      + ": it is a folder, the settings cannot be saved");
        // Exactly two lines: the failed read and the notice that nothing can be saved. The second
        // change and the explicit save add none.
        EXPECT_EQ (log.getLines(), juce::StringArray (readError, unsavable));
    }
    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (settingsFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // A file deleted while running is not written again.
    ASSERT_TRUE (settingsFile().deleteRecursively());
    {
        UserSettings settings (deployment());
        // Makes sure that the file has been written before it is deleted; otherwise the first save
        // could come after the deletion and blur the result.
        ASSERT_TRUE (settings.flush());
        ASSERT_TRUE (settingsFile().deleteFile());
        settings.setValue ("email", "a@b.c");
    }
    // Checked after the block, so that the destructor has run too and had its chance to write.
    EXPECT_FALSE (settingsFile().exists());

    // No user folder at all: defaults in memory, no file anywhere.
    Folders::setBasesForTests ({});
    const LogCapture log;
    UserSettings settings (deployment());
    EXPECT_EQ (settings.getValue ("delaySize"), "6");
    // The defaults that are paths are built from the user's folders. With no folders to build from
    // they stay empty, while plain defaults such as delaySize are there as usual.
    EXPECT_EQ (settings.getValue ("logFileName"), "");
    EXPECT_EQ (settings.getValue ("batchWavDir"), "");
    // Only the read is reported. No value has been changed here, and there is no second line about
    // saving.
    EXPECT_EQ (log.getLines(), juce::StringArray (readError));
    // With no base folder, a path put together from the remaining parts would begin at the root of
    // the disk, so this is where a stray folder would show up.
    EXPECT_FALSE (juce::File ("/Application Support").exists());
}
