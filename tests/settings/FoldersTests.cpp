/*
 * Checks the path constants, the paths built from them and the replacement of a file's content.
 * The path tests compare results with the fixture's folders, then feed in names and base folders
 * that must give an empty juce::File. The replacement tests write through
 * Folders::replaceFileWithText and look at the target and its folder afterwards, both when the
 * write succeeds and when it fails.
 */
#include "core/Constants.h"
#include "core/Folders.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

// Defined in another translation unit, so its array holds the constants as that unit sees them.
const char* const* constantsSeenElsewhere();

using tessivox::test::FileSizeLimit;
using tessivox::test::SettingsFolders;

TEST (Constants, HoldTheirValuesAndAreTheSameInEveryUnit)
{
    // The order must match the expected values below and the array in the other unit, because the
    // loop pairs entries by index alone.
    const char* const here[] = { productFolder, equipmentImageFolder, thumbnailFolder,
                                 serverBackgroundFolder, sourceDirKey, recorderDirKey };
    const char* const expected[] = {
        "Application Support/Quorvane/Tessivox/",
        "Application Support/Quorvane/Tessivox/Images/Equipment/",
        "Application Support/Quorvane/Tessivox/Images/Thumbs/",
        "Application Support/Quorvane/Tessivox/Images/Servers/Backgrounds/",
        "1001",
        "1002",
    };

    const auto* elsewhere = constantsSeenElsewhere();

    // The pointer from the other unit carries no length, so the bound comes from this unit's
    // array; a constant added here has to be added to the other two as well.
    for (size_t i = 0; i < std::size (here); ++i)
    {
        // Compares the characters, not the pointers, so each unit may hold its own copy at a
        // different address.
        EXPECT_STREQ (here[i], expected[i]);
        EXPECT_STREQ (elsewhere[i], here[i]);
    }
}

using FoldersPaths = SettingsFolders;

TEST_F (FoldersPaths, FilesLieBelowTheirSpecialFolders)
{
    EXPECT_EQ (Folders::userSettingsFile(), userProductFolder().getChildFile ("user.xml"));
    EXPECT_EQ (Folders::userPresetsFile(), userProductFolder().getChildFile ("presets.xml"));
    EXPECT_EQ (Folders::factoryPresetsFile(), commonProductFolder().getChildFile ("presets.xml"));
    EXPECT_EQ (Folders::deploymentFile(), commonProductFolder().getChildFile ("deployment.xml"));
    EXPECT_EQ (Folders::defaultLogFile(), (temp / "Desktop").getChildFile ("Quorvane.txt"));
    EXPECT_EQ (Folders::homeFolder(), temp / "home");
    // The folder constant already ends in "Images/Thumbs/", so only the file name is passed; the
    // next case shows that a name may contain a subfolder.
    EXPECT_EQ (Folders::installedImage (thumbnailFolder, "NEVE_33609N.jpg"),
               commonProductFolder().getChildFile ("Images/Thumbs/NEVE_33609N.jpg"));
    EXPECT_EQ (Folders::installedImage (equipmentImageFolder, "API_2500P/knob_90f.png"),
               commonProductFolder().getChildFile ("Images/Equipment/API_2500P/knob_90f.png"));
}

TEST_F (FoldersPaths, NamesNeverLeadOutOfTheirFolder)
{
    // "a/../../b.png" goes down one level and up two, so it would end beside the thumbnail folder.
    // An absolute name would replace the folder altogether, while "" and "." name the folder
    // itself and no file in it.
    for (auto* name : { "../presets.xml", "../../../../etc/passwd", "/etc/passwd", "a/../../b.png", "", "." })
        EXPECT_EQ (Folders::installedImage (thumbnailFolder, name), juce::File()) << name;
}

TEST_F (FoldersPaths, AnUnknownSpecialFolderGivesNoPathAtAll)
{
    // Unknown (empty), relative or the root itself: nothing may be placed below it.
    for (auto* base : { "", "/" })
    {
        Folders::setBasesForTests ({ juce::File (base), juce::File (base), juce::File (base), juce::File (base) });

        EXPECT_EQ (Folders::userSettingsFile(), juce::File()) << base;
        EXPECT_EQ (Folders::userPresetsFile(), juce::File()) << base;
        EXPECT_EQ (Folders::factoryPresetsFile(), juce::File()) << base;
        EXPECT_EQ (Folders::deploymentFile(), juce::File()) << base;
        EXPECT_EQ (Folders::defaultLogFile(), juce::File()) << base;
        EXPECT_EQ (Folders::homeFolder(), juce::File()) << base;
        EXPECT_EQ (Folders::installedImage (thumbnailFolder, "X.jpg"), juce::File()) << base;
        // The target here is the empty file from the first check, so the write must be refused,
        // not resolved to some other place.
        EXPECT_FALSE (Folders::replaceFileWithText (Folders::userSettingsFile(), "x")) << base;
    }

    // With "/" as base, a path joined without the check would begin here.
    EXPECT_FALSE (juce::File ("/Application Support").exists());
}

using AtomicReplace = SettingsFolders;

TEST_F (AtomicReplace, NewContentReplacesTheOldFileWhole)
{
    const auto target = temp / "a/b/settings.xml";

    ASSERT_TRUE (Folders::replaceFileWithText (target, "first")); // creates the folders
    EXPECT_EQ (target.loadFileAsString(), "first");

    // A reader that opened the old file keeps reading the old content: the new file took its
    // place by a rename, it was not written into the old one.
    juce::FileInputStream oldReader (target);
    // The stream must be open before the second replacement; opened later, it would read the new
    // content and prove nothing.
    ASSERT_TRUE (oldReader.openedOk());

    ASSERT_TRUE (Folders::replaceFileWithText (target, juce::String::repeatedString ("second ", 1000)));
    EXPECT_EQ (oldReader.readEntireStreamAsString(), "first");
    EXPECT_EQ (target.loadFileAsString(), juce::String::repeatedString ("second ", 1000));

    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                  | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counts hidden entries too, so a leftover temporary file with a leading dot would raise the
    // count above 1.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (AtomicReplace, AFailedWriteIsReportedAndLeavesTheTargetAsItWas)
{
    const auto target = temp / "settings.xml";
    ASSERT_TRUE (Folders::replaceFileWithText (target, "old content"));

    {
        // The limit lasts only for this block. The 4096 characters are far more than 64, so the
        // write breaks off partway.
        const FileSizeLimit limit (64);
        EXPECT_FALSE (Folders::replaceFileWithText (target, juce::String::repeatedString ("x", 4096)));
    }

    EXPECT_EQ (target.loadFileAsString(), "old content");
    EXPECT_EQ (temp.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";

    // A folder in the target's place, or a parent that cannot be a folder, fails as well.
    ASSERT_TRUE ((temp / "folder").createDirectory());
    EXPECT_FALSE (Folders::replaceFileWithText (temp / "folder", "x"));
    // The parent is the regular file written above, so no folder can be created there.
    EXPECT_FALSE (Folders::replaceFileWithText (temp / "settings.xml/inside.xml", "x"));
    EXPECT_EQ (target.loadFileAsString(), "old content");
}
