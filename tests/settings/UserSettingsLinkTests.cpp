// A user.xml that is a link to settings kept elsewhere stays a link: the file it leads to is
// replaced in its own folder. Through a link that leads nowhere nothing is made, and the log
// says once that the settings cannot be saved, and where.

#include "core/SafeXml.h"
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using tessivox::test::LogCapture;
using tessivox::test::UserSettingsTest;

namespace
{
// Makes the link's folder first, then stores the target text as given, so a relative target is
// resolved from the link's own folder. The function is void because the ASSERT macros return from
// it; such a failure ends this helper only, and the calling test runs on.
void makeLink (const juce::File& link, const juce::String& to)
{
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    // symlink fails when the name is already taken, so callers that reuse a name delete the old
    // link before calling this.
    ASSERT_EQ (::symlink (to.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

// Gives the text held in the link itself, unresolved, so a test can tell an untouched link from
// one that was remade with another path to the same file.
juce::String linkText (const juce::File& link)
{
    char text[4096] {};
    // readlink adds no terminating zero and cuts off longer text without an error, so the length
    // it returns marks the end of the string.
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text) - 1);
    return length < 0 ? juce::String ("<no link>") : juce::String::fromUTF8 (text, (int) length);
}

// Follows links, so for a link it gives the mode of the file behind it. A failed stat gives 07777,
// which can't be mistaken for the 0640 the test expects.
mode_t permissionsOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); // hidden ones too
}

const juce::String readError (" user settings, error, could not create or read file");
} // namespace

using LinkedSettings = UserSettingsTest;

// Runs the same change through three shapes of link and then looks at both ends: the link must
// keep its text, and the target must hold the new document with its old mode.
TEST_F (LinkedSettings, ASaveGoesThroughTheLinkToTheFileItLeadsTo)
{
    struct Case
    {
        const char* name;
        const char* link;   // what user.xml links to
        const char* second; // what that links to, for a chain
    };

    // The product folder is four below the test's folder.
    const Case cases[] = {
        { "a link to a file in another folder", "@/elsewhere1/mine.xml", nullptr },
        { "a relative link", "../../../../elsewhere2/mine.xml", nullptr },
        { "a chain of two links", "@/links/second.xml", "../elsewhere3/mine.xml" },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The counter goes up before use, so the first case writes elsewhere1, the second
        // elsewhere2 and the third elsewhere3. These numbers also stand in the links of the table,
        // so cases can't be reordered without changing them.
        const auto target = temp / ("elsewhere" + juce::String (++index) + "/mine.xml");
        write (target, R"(<user><settings email="before@example.com"/></user>)");
        // A new file under the common umask of 022 would get 0644, so finding 0640 after the save
        // shows that the mode was carried over to the replacement.
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

        const auto linkTo = juce::String (c.link).replace ("@", temp.getFolder().getFullPathName());
        settingsFile().deleteFile();
        makeLink (settingsFile(), linkTo);

        // The second link's text is relative to the links folder, so ../elsewhere3 leads back up
        // to the test's folder and down into the target's.
        if (c.second != nullptr)
            makeLink (temp / "links/second.xml", c.second);

        {
            // Capture starts before the settings are constructed, so a complaint made while
            // reading through the link would be seen as well.
            const LogCapture log;
            UserSettings settings (deployment());
            EXPECT_EQ (settings.getValue ("email"), "before@example.com");
            settings.setValue ("email", "after@example.com");
            ASSERT_TRUE (settings.flush());
            EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");
        }

        EXPECT_TRUE (settingsFile().isSymbolicLink());
        EXPECT_EQ (linkText (settingsFile()), linkTo);
        const auto root = readXmlFileSafely (target);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getChildByName ("settings")->getStringAttribute ("email"), "after@example.com");
        // The target was written without a server list, so three entries here show that the whole
        // completed document arrived, not just the changed attribute.
        EXPECT_EQ (root->getChildByName ("serverListings")->getNumChildElements(), 3);
        EXPECT_EQ (permissionsOf (target), 0640u);

        // No temporary file is left beside the target, nor anything beside the link.
        EXPECT_EQ (entriesIn (target.getParentDirectory()), 1);
        EXPECT_EQ (entriesIn (userProductFolder()), 1);

        temp.getFolder().getChildFile ("links").deleteRecursively();
    }
}

TEST_F (LinkedSettings, ALinkThatLeadsNowhereOrAFolderIsToldOnceAndNothingIsMadeThroughIt)
{
    struct Case
    {
        const char* name;
        const char* link;
        const char* why;
    };

    const Case cases[] = {
        { "a link to nothing", "@/gone/mine.xml", "it is a link that leads to no file" },
        { "a link round in a loop", "user.xml", "it is a link that leads to no file" },
        { "a link to a folder", "@/gone", "it is a folder" },
    };

    // The folder exists but is empty. The first link therefore lacks only its last part, and an
    // ordinary write through it would succeed in making mine.xml.
    ASSERT_TRUE ((temp / "gone").createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto linkTo = juce::String (c.link).replace ("@", temp.getFolder().getFullPathName());
        settingsFile().deleteFile();
        makeLink (settingsFile(), linkTo);

        // Declared outside the block below, so lines logged while the settings are being destroyed
        // are captured too.
        const LogCapture log;
        {
            UserSettings settings (deployment());
            settings.setValue ("email", "a@example.com");
            // With no place to save to, flush and save still return true: these settings live in
            // memory only, which is not treated as a failed write.
            EXPECT_TRUE (settings.flush());
            settings.setValue ("email", "b@example.com");
            EXPECT_TRUE (settings.save());
            EXPECT_TRUE (settings.addWatch ("Studio A", 7, "Bus Pair"));
            EXPECT_EQ (settings.getValue ("email"), "b@example.com");
        }

        const juce::String unsavable (" user settings, error, could not write to file " + settingsFile().getFullPathName()
                                      + ": " + c.why + ", the settings cannot be saved");
        // Comparing the complete list proves both the order and the "once": two value changes, an
        // explicit save and a new favourite add no further line.
        EXPECT_EQ (log.getLines(), juce::StringArray (readError, unsavable));
        EXPECT_EQ (linkText (settingsFile()), linkTo);
        EXPECT_EQ (entriesIn (temp / "gone"), 0);
        EXPECT_EQ (entriesIn (userProductFolder()), 1);
    }
}

// A link to a file the program cannot read: what it holds is kept beside the link, and the
// defaults go through the link.
TEST_F (LinkedSettings, AnUnreadableFileBehindALinkIsKeptAndTheLinkStays)
{
    const auto target = temp / "elsewhere/mine.xml";
    // The settings element is never closed, so parsing fails although the file itself can be
    // opened.
    write (target, "<user><settings email=\"player@example.com\"");
    makeLink (settingsFile(), target.getFullPathName());

    {
        UserSettings settings (deployment());
        EXPECT_EQ (settings.getValue ("email"), "");
    }

    // The copy must hold the broken text unchanged, so that what the user had can still be
    // recovered by hand.
    EXPECT_EQ (userProductFolder().getChildFile ("user.unreadable.xml").loadFileAsString(),
               "<user><settings email=\"player@example.com\"");
    EXPECT_EQ (linkText (settingsFile()), target.getFullPathName());
    const auto root = readXmlFileSafely (target);
    ASSERT_NE (root, nullptr);
    // The broken text had no delaySize, so the default 6 can only come from a fresh document
    // written through the link.
    EXPECT_EQ (root->getChildByName ("settings")->getStringAttribute ("delaySize"), "6");
}
