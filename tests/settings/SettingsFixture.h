#pragma once

#include "core/Folders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

namespace tessivox::test
{
// A fresh folder below the system's temporary folder, made atomically (mkdtemp) so that tests
// running in parallel processes never share one; deleted with the object.
class UniqueTempFolder
{
public:
    UniqueTempFolder();
    ~UniqueTempFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;
};

// Points every special folder into a fresh temporary folder for the length of a test:
// user data in "config", all-users data in "common", the desktop in "Desktop" and the home
// folder in "home". Nothing of the real home folder is read or written.
class SettingsFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* name : { "config", "common", "Desktop", "home" })
            (temp / name).createDirectory();

        Folders::setBasesForTests ({ temp / "config", temp / "common", temp / "Desktop", temp / "home" });
    }

    void TearDown() override { Folders::clearBasesForTests(); }

    juce::File userProductFolder() const { return temp / "config/Application Support/Quorvane/Tessivox"; }
    juce::File commonProductFolder() const { return temp / "common/Application Support/Quorvane/Tessivox"; }

    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    UniqueTempFolder temp;
};

// Keeps writes to files below `limitBytes` for its lifetime, so that a real write fails
// (root ignores file permissions, but not this limit).
class FileSizeLimit
{
public:
    explicit FileSizeLimit (long limitBytes);
    ~FileSizeLimit();

private:
    long previousSoft = 0;
    void (*previousHandler) (int) = nullptr;
};
} // namespace tessivox::test
