// The folder scanner's thread and the unloading of its library: the scanner is loaded as a small
// library of its own (tessivox_scan_module), its listing blocks in this program's code, and the
// library is unloaded as a host unloads the plug-in, while the listing still hangs or after it
// has ended.

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <utility>

using namespace tessivox::test;

namespace
{
const char* const scanModule = TESSIVOX_SCAN_MODULE;

bool isMapped (const char* library)
{
    std::ifstream maps ("/proc/self/maps");

    for (std::string line; std::getline (maps, line);)
        if (line.find (library) != std::string::npos)
            return true;

    return false;
}

bool threadIsRunning (long tid)
{
    return juce::File ("/proc/self/task/" + juce::String (tid)).exists();
}

// A listing in this program's code: it tells when it has begun (and on which thread), then
// waits until it is let go.
struct Listing
{
    static void run (void* context)
    {
        auto& listing = *static_cast<Listing*> (context);
        listing.thread = (long) syscall (SYS_gettid);
        listing.entered.signal();
        listing.release.wait (-1);
    }

    std::atomic<long> thread { 0 };
    juce::WaitableEvent entered, release { true };
};

struct ScanModule
{
    ScanModule() : handle (dlopen (scanModule, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;

        start = reinterpret_cast<void* (*) (void (*) (void*), void*)> (dlsym (handle, "tessivoxStartScanner"));
        destroy = reinterpret_cast<void (*) (void*)> (dlsym (handle, "tessivoxDestroyScanner"));
    }

    bool isLoaded() const { return handle != nullptr && start != nullptr && destroy != nullptr; }
    bool unload() { return dlclose (std::exchange (handle, nullptr)) == 0; }

    void* handle;
    void* (*start) (void (*) (void*), void*) = nullptr;
    void (*destroy) (void*) = nullptr;
};
} // namespace

// The page goes while its listing hangs (a mount that no longer answers), and the host unloads
// the plug-in: the library stays loaded while the thread still runs, and the listing, once it
// comes back, returns into code that is there.
TEST (FolderScanUnload, AHungListingKeepsItsLibraryLoadedUntilItsThreadEnds)
{
    ScanModule module;

    if (! module.isLoaded())
        GTEST_SKIP() << "the scanner's library cannot be loaded: " << dlerror();

    // The listing outlives the test when the library goes with it (it is never let go then).
    auto* listing = new Listing();
    auto* scanner = module.start (&Listing::run, listing);
    ASSERT_TRUE (listing->entered.wait (5000));

    module.destroy (scanner);
    ASSERT_TRUE (module.unload());
    ASSERT_TRUE (isMapped (scanModule)) << "the library was unloaded under its scan thread";

    listing->release.signal();
    EXPECT_TRUE (pumpUntil ([&] { return ! threadIsRunning (listing->thread); })) << "the scan thread has ended";
    delete listing;
}

// A listing that ended before the unload leaves nothing behind: the library goes as it would
// without the scanner.
TEST (FolderScanUnload, AScanThreadEndedBeforeTheUnloadLetsTheLibraryGo)
{
    ScanModule module;

    if (! module.isLoaded())
        GTEST_SKIP() << "the scanner's library cannot be loaded: " << dlerror();

    Listing listing;
    listing.release.signal();
    auto* scanner = module.start (&Listing::run, &listing);
    ASSERT_TRUE (listing.entered.wait (5000));

    module.destroy (scanner);
    ASSERT_TRUE (pumpUntil ([&] { return ! threadIsRunning (listing.thread); })) << "the scan thread has ended";
    ASSERT_TRUE (module.unload());
    EXPECT_FALSE (isMapped (scanModule)) << "the library stayed loaded after its scan thread had ended";
}
