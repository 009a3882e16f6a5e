/*
 * Makes and deletes the tests' temporary folders, and lowers and restores the process's file size
 * limit.
 */
#include "tests/settings/SettingsFixture.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace tessivox::test
{
UniqueTempFolder::UniqueTempFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("tessivox-settings-XXXXXX").getFullPathName().toStdString();

    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // string and is the folder's path afterwards.
    if (mkdtemp (pattern.data()) != nullptr)
        folder = juce::File (pattern);

    if (folder == juce::File())
        ADD_FAILURE() << "no temporary folder";
}

UniqueTempFolder::~UniqueTempFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}

FileSizeLimit::FileSizeLimit (long limitBytes)
{
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    previousSoft = (long) limit.rlim_cur;
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = (rlim_t) limitBytes;
    setrlimit (RLIMIT_FSIZE, &limit);

    // Beyond the limit a write fails with EFBIG instead of ending the process.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t) previousSoft;
    setrlimit (RLIMIT_FSIZE, &limit);
    std::signal (SIGXFSZ, previousHandler);
}
} // namespace tessivox::test
