// The files that hold the e-mail address (user.xml and the log) are the user's alone from the
// moment they are made, and a file the program rewrites keeps the permissions it had.

#include "core/Folders.h"
#include "core/TimestampLogger.h"
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tessivox::test
{
namespace
{
// A failed stat gives 07777, a mode that no test expects, so a missing file fails the comparison
// instead of passing for a private one. The mask drops the file type from st_mode and keeps the
// permission bits with setuid, setgid and sticky.
mode_t permissionsOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

// The assertion returns from this helper only: when chmod fails the test is marked as failed but
// goes on.
void setPermissions (const juce::File& file, mode_t mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
}
} // namespace

using PrivateFiles = UserSettingsTest;

TEST_F (PrivateFiles, UserSettingsAreMadeForTheUserOnlyAndKeepTheirPermissions)
{
    {
        UserSettings settings (deployment());
        settings.setValue ("email", "player@example.com");
    }

    EXPECT_EQ (permissionsOf (settingsFile()), 0600);

    // Permissions the user chose survive every rewrite.
    setPermissions (settingsFile(), 0640);
    {
        UserSettings settings (deployment());
        settings.setValue ("email", "other@example.com");
    }

    EXPECT_EQ (permissionsOf (settingsFile()), 0640);
    EXPECT_EQ (storedSetting ("email"), "other@example.com");
}

TEST_F (PrivateFiles, ReplacedFilesAreNewlyPrivateOrKeepWhatTheyHad)
{
    const auto file = userProductFolder().getChildFile ("presets.xml");

    ASSERT_TRUE (Folders::replaceFileWithText (file, "<Top/>"));
    EXPECT_EQ (permissionsOf (file), 0600);

    // 0644 differs from the 0600 a new file gets, so a rewrite that put a new file in place
    // without carrying the mode over would show here.
    setPermissions (file, 0644);
    ASSERT_TRUE (Folders::replaceFileWithText (file, "<Top><Equipment/></Top>"));
    EXPECT_EQ (permissionsOf (file), 0644);
    EXPECT_EQ (file.loadFileAsString(), "<Top><Equipment/></Top>");
}

TEST_F (PrivateFiles, ALogFileIsMadeForTheUserOnlyAndAnExistingOneKeepsItsPermissions)
{
    const auto fresh = (temp / "Desktop").getChildFile ("fresh.txt");
    const auto existing = (temp / "Desktop").getChildFile ("existing.txt");
    ASSERT_TRUE (existing.replaceWithText ("older lines\r\n"));
    setPermissions (existing, 0644);

    {
        TimestampLogger logger (fresh);
        // The logger goes from the new file to the existing one and back without logging a line,
        // so the unchanged text below shows that opening neither truncates nor adds to a file.
        logger.openFile (existing);
        logger.openFile (fresh);
    }

    EXPECT_EQ (permissionsOf (fresh), 0600);
    EXPECT_EQ (permissionsOf (existing), 0644);
    EXPECT_EQ (existing.loadFileAsString(), "older lines\r\n");
}
} // namespace tessivox::test
