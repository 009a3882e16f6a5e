#include "tests/settings/SettingsFixture.h"

#include <csignal>
#include <sys/resource.h>

namespace tessivox::test
{
FileSizeLimit::FileSizeLimit (long limitBytes)
{
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    previousSoft = (long) limit.rlim_cur;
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
