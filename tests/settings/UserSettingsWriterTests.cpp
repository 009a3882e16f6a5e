// user.xml is written off the caller's thread: once for a burst of changes, with the document of
// the instance that changed last, by the destructor when a change is still pending, and never
// over a later change that another process left in the file. A change that would make the file
// unreadable is refused at once, as before.

#include "core/SafeXml.h"
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using tessivox::test::LogCapture;
using tessivox::test::UserSettingsTest;

namespace
{
// Counts the writes of user.xml, and can hold the next one until it is let go.
class WriteWatch
{
public:
    explicit WriteWatch (bool holdChanges)
    {
        UserSettingsWriter::setTestHooks ({ holdChanges, [this]
        {
            std::unique_lock<std::mutex> held (lock);
            ++writes;
            changed.notify_all();
            changed.wait (held, [this] { return ! holding; });
        } });
    }

    ~WriteWatch() { UserSettingsWriter::setTestHooks ({}); }

    int getWrites()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return writes;
    }

    void hold()
    {
        const std::lock_guard<std::mutex> guard (lock);
        holding = true;
    }

    void letGo()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            holding = false;
        }

        changed.notify_all();
    }

    // Waits until a write has begun that is held.
    bool waitForHeldWrite (int count)
    {
        std::unique_lock<std::mutex> held (lock);
        return changed.wait_for (held, std::chrono::seconds (10), [&] { return writes >= count; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int writes = 0;
    bool holding = false;
};

juce::String emailIn (const juce::File& file)
{
    const auto root = readXmlFileSafely (file);
    const auto* settings = root != nullptr ? root->getChildByName ("settings") : nullptr;
    return settings != nullptr ? settings->getStringAttribute ("email", "<missing>") : "<unreadable>";
}

void setModificationTime (const juce::File& file, juce::int64 milliseconds)
{
    const struct timespec times[2] { { 0, UTIME_OMIT },
                                     { (time_t) (milliseconds / 1000), (long) (milliseconds % 1000) * 1000000 } };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}
} // namespace

using SettingsWrites = UserSettingsTest;

TEST_F (SettingsWrites, ABurstOfChangesIsOneWriteOfTheNewestDocument)
{
    WriteWatch watch (true);
    UserSettings settings (deployment());
    ASSERT_TRUE (settings.flush());
    ASSERT_EQ (watch.getWrites(), 1);

    for (int i = 0; i < 10; ++i)
        settings.setValue ("email", "player" + juce::String (i) + "@example.com");

    settings.addWatch ("Studio A", 7, "Bus Pair");
    settings.replaceServerList (juce::JSON::parse (R"([{ "name": "Only" }])"));
    settings.setValue ("delaySize", 3);

    ASSERT_TRUE (settings.flush());
    EXPECT_EQ (watch.getWrites(), 2);
    EXPECT_EQ (emailIn (settingsFile()), "player9@example.com");
    EXPECT_EQ (storedSetting ("delaySize"), "3");

    const auto root = readXmlFileSafely (settingsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("serverListings")->getNumChildElements(), 1);
    EXPECT_NE (root->getChildByName ("serverData")->getChildByName ("Server"), nullptr);
}

// Several instances in one process share the file: it ends with the document of the one that
// changed last, whichever goes first, and an instance built after a change reads it.
TEST_F (SettingsWrites, InstancesOnOneFileEndWithTheLaterChange)
{
    struct Case
    {
        bool firstChangesLast, firstGoesFirst;
    };

    for (const auto& c : { Case { true, true }, Case { true, false }, Case { false, true }, Case { false, false } })
    {
        SCOPED_TRACE (juce::String (c.firstChangesLast ? "first built changes last" : "second built changes last")
                      + (c.firstGoesFirst ? ", first built goes first" : ", second built goes first"));

        const WriteWatch watch (true);
        auto first = std::make_unique<UserSettings> (deployment());
        first->setValue ("email", "before@example.com");

        auto second = std::make_unique<UserSettings> (deployment());
        EXPECT_EQ (second->getValue ("email"), "before@example.com") << "written before it was read";

        auto& earlier = c.firstChangesLast ? *second : *first;
        auto& later = c.firstChangesLast ? *first : *second;
        earlier.setValue ("email", "earlier@example.com");
        later.setValue ("email", "later@example.com");

        if (c.firstGoesFirst)
            first.reset();
        else
            second.reset();

        EXPECT_EQ (emailIn (settingsFile()), c.firstChangesLast == c.firstGoesFirst ? "later@example.com" : "before@example.com");

        first.reset();
        second.reset();
        EXPECT_EQ (emailIn (settingsFile()), "later@example.com");
    }
}

// A change is held for as long as it takes, and written when its instance goes, alone or beside
// another instance that keeps the writer.
TEST_F (SettingsWrites, DestructionWritesWhatIsPending)
{
    for (const bool alone : { true, false })
    {
        SCOPED_TRACE (alone ? "alone" : "beside another instance");
        const WriteWatch watch (true);
        auto other = alone ? nullptr : std::make_unique<UserSettings> (deployment());

        {
            UserSettings settings (deployment());
            settings.setValue ("email", juce::String (alone ? "alone" : "beside") + "@example.com");
        }

        EXPECT_EQ (emailIn (settingsFile()), juce::String (alone ? "alone" : "beside") + "@example.com");
    }
}

// The plug-in and the standalone program at once: a write that comes late keeps a later change
// another process made meanwhile; a time still to come (a clock set back) holds nothing up.
TEST_F (SettingsWrites, ALateWriteNeverReplacesALaterChangeMadeElsewhere)
{
    struct Case
    {
        const char* name;
        juce::int64 aheadMs; // of the other change's time, past the moment it is made
        bool oursLands;
    };

    const Case cases[] = {
        { "a later change elsewhere stays", 0, false },
        { "a time a day ahead of the clock holds nothing up", 24 * 3600 * 1000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UserSettings settings (deployment());
        ASSERT_TRUE (settings.flush());

        WriteWatch watch (false);
        watch.hold();
        settings.setValue ("email", "ours@example.com");
        const auto changedAt = juce::Time::currentTimeMillis();
        ASSERT_TRUE (watch.waitForHeldWrite (1));

        // The other process's change is made after ours, and written first.
        while (juce::Time::currentTimeMillis() <= changedAt) {}
        const auto otherAt = juce::Time::currentTimeMillis();
        write (settingsFile(), R"(<user><settings email="other@example.com"/></user>)");
        setModificationTime (settingsFile(), otherAt + c.aheadMs);

        watch.letGo();
        ASSERT_TRUE (settings.flush());
        EXPECT_EQ (emailIn (settingsFile()), c.oursLands ? "ours@example.com" : "other@example.com");

        // A change made after the other one lands.
        settings.setValue ("email", "ours-again@example.com");
        ASSERT_TRUE (settings.flush());
        EXPECT_EQ (emailIn (settingsFile()), "ours-again@example.com");
    }
}

// Refused at once, on the caller's thread: the setting keeps its value and the file stays one the
// next start reads back.
TEST_F (SettingsWrites, AChangeThatWouldMakeTheFileUnreadableIsRefusedAtOnce)
{
    const auto loneSurrogate = "a" + juce::String::charToString ((juce::juce_wchar) 0xd800) + "b";
    const auto half = juce::String::repeatedString ("x", (int) XmlReadLimits().maxBytes / 2);

    UserSettings settings (deployment());
    settings.setValue ("email", "player@example.com");
    LogCapture log;

    struct Case
    {
        const char* name;
        std::function<bool()> change; // true when the change was taken
        const char* logged;
    };

    const Case cases[] = {
        { "a setting with a character the reader refuses", [&]
          {
              settings.setValue ("email", loneSurrogate);
              return settings.getValue ("email") != "player@example.com";
          }, " user settings, error, not written: the file would not read back (malformed, " },
        { "a favourite's name with such a character", [&]
          {
              return settings.addWatch ("Studio A", 7, loneSurrogate) || ! settings.getWatchList ("Studio A").empty();
          }, " user settings, error, not written: the file would not read back (malformed, " },
        { "a server's name with such a character", [&]
          {
              auto* entry = new juce::DynamicObject();
              entry->setProperty ("name", loneSurrogate);
              return settings.replaceServerList (juce::Array<juce::var> { juce::var (entry) }) || settings.getServerList().size() != 3;
          }, " user settings, error, not written: the file would not read back (malformed, " },
        { "the second of two values that fit the reader's cap alone, not together", [&]
          {
              settings.setValue ("notes", half);
              settings.setValue ("moreNotes", half);
              return settings.getValue ("moreNotes").isNotEmpty() || settings.getValue ("notes") != half;
          }, " user settings, error, not written: the file would not read back (too large, " },
    };

    for (const auto& c : cases)
    {
        log.clear();
        EXPECT_FALSE (c.change()) << c.name;
        const auto lines = log.getLines();
        EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [&] (const juce::String& line) { return line.startsWith (c.logged); }))
            << c.name << ": " << lines.joinIntoString ("\n");
    }

    ASSERT_TRUE (settings.flush());
    EXPECT_EQ (emailIn (settingsFile()), "player@example.com");
    EXPECT_EQ (storedSetting ("notes").length(), half.length());
}

// The bound of the file's size that each change moves is set right by every write: many changes
// one after another are never refused for what earlier ones were counted at.
TEST_F (SettingsWrites, TheSizeBoundIsSetRightByEachWrite)
{
    // A hundred thousand attributes (of one name, which the reader takes): each change may move
    // every line break among them, and is counted at 1.3 MB more than it is.
    writeSettings (juce::String::repeatedString ("k=\"v\" ", 100000));
    UserSettings settings (deployment());
    const LogCapture log;

    for (int i = 0; i < 30; ++i)
    {
        settings.setValue ("email", juce::String (i) + "@example.com");
        ASSERT_EQ (settings.getValue ("email"), juce::String (i) + "@example.com") << log.getLines().joinIntoString ("\n");
        ASSERT_TRUE (settings.flush());
    }

    EXPECT_EQ (emailIn (settingsFile()), "29@example.com");
}
