#include "offline/FolderScanner.h"

#include <algorithm>
#include <atomic>
#include <utility>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
// The toolkit tests a listed entry's type bits against the folder bit alone, which a Unix socket
// and a block device share with a folder: only a real folder (a link to one included) is listed
// as one, so that such a source shows as a file and is refused with the user told when chosen,
// rather than opening as an empty folder.
bool isRealFolder (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.isDirectory();
   #else
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
   #endif
}
} // namespace

std::vector<FolderEntry> listFolder (const juce::File& folder, const juce::FileFilter* filter, bool includeHidden,
                                     const std::function<bool()>& shouldStop)
{
    std::vector<FolderEntry> entries;

    if (! folder.isDirectory())
        return entries;

    const int types = juce::File::findFilesAndDirectories | (includeHidden ? 0 : juce::File::ignoreHiddenFiles);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", types))
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        const auto file = entry.getFile();
        const bool isDirectory = entry.isDirectory() && isRealFolder (file);

        // Every sub-folder is listed, so that the user can go into it.
        if (! isDirectory && filter != nullptr && ! filter->isFileSuitable (file))
            continue;

        entries.push_back ({ file.getFileName(), entry.getFileSize(), entry.getModificationTime(), isDirectory });
    }

    std::sort (entries.begin(), entries.end(), [] (const FolderEntry& a, const FolderEntry& b)
    {
        const int order = a.name.compareNatural (b.name);
        return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
    });

    return entries;
}

//==============================================================================
namespace
{
// The browser's filter for as long as the browser is there; afterwards it passes nothing.
class GuardedFilter : public juce::FileFilter
{
public:
    explicit GuardedFilter (const juce::FileFilter* f) : juce::FileFilter ({}), filter (f) {}

    bool isFileSuitable (const juce::File& file) const override
    {
        const juce::ScopedLock sl (lock);
        return filter != nullptr && filter->isFileSuitable (file);
    }

    bool isDirectorySuitable (const juce::File& folder) const override
    {
        const juce::ScopedLock sl (lock);
        return filter != nullptr && filter->isDirectorySuitable (folder);
    }

    void detach()
    {
        const juce::ScopedLock sl (lock);
        filter = nullptr;
    }

private:
    juce::CriticalSection lock;
    const juce::FileFilter* filter;
};

// While a thread still has an object of a library's thread_local storage to destroy, the library
// is not unloaded: the C++ runtime must be able to run that destructor when the thread ends, and
// glibc counts such objects per library and leaves one with any outstanding mapped on dlclose
// (it unloads on a later dlclose, once the count is back to nought). A scan thread takes one of
// these first thing, so that a listing that hangs while the host unloads the plug-in returns into
// code that is still there; a thread that ended before the unload leaves nothing behind.
struct LibraryHold
{
    ~LibraryHold() {}
};

// [Folder scan thread]
void holdLibraryUntilThisThreadEnds()
{
    thread_local LibraryHold hold;
    juce::ignoreUnused (hold);
}

std::function<void()> requestHook;   // [message thread]
} // namespace

//==============================================================================
// What the thread and the scanner share; the thread holds it until it ends.
struct FolderScanner::Shared
{
    struct Request
    {
        juce::File folder;
        bool includeHidden = false;
        int generation = 0;
    };

    Shared (const juce::FileFilter* f, std::function<void()> done, FolderLister l)
        : hasFilter (f != nullptr), filter (f), lister (std::move (l)), whenDone (std::move (done))
    {
    }

    const bool hasFilter;
    GuardedFilter filter;
    const FolderLister lister;
    juce::WaitableEvent wake;

    juce::CriticalSection lock;
    std::function<void()> whenDone;   // under lock; none once the scanner is gone
    bool exit = false;                // under lock
    bool holdsLibrary = false;        // under lock: the thread has taken its hold on the library
    std::optional<Request> pending;   // under lock
    std::optional<Listing> finished;  // under lock

    // The number of the newest request: written only under the lock, together with `pending`, so
    // that the thread, taking a request under the lock, sees its number (or a newer one) with it.
    // A running listing reads it without the lock, to stop at once when a newer request is there.
    std::atomic<int> latest { 0 };
};

void FolderScanner::run (Shared& state)
{
    holdLibraryUntilThisThreadEnds();
    juce::Thread::setCurrentThreadName ("Folder scan");

    {
        const juce::ScopedLock sl (state.lock);
        state.holdsLibrary = true;
    }

    for (;;)
    {
        std::optional<Shared::Request> job;

        {
            const juce::ScopedLock sl (state.lock);

            if (state.exit)
                return;

            job = std::exchange (state.pending, std::nullopt);
        }

        if (! job.has_value())
        {
            state.wake.wait (-1);
            continue;
        }

        const int generation = job->generation;
        auto entries = state.lister (job->folder, state.hasFilter ? &state.filter : nullptr, job->includeHidden,
                                     [&state, generation] { return state.latest != generation; });

        const juce::ScopedLock sl (state.lock);

        if (state.exit || state.whenDone == nullptr)
            return;

        if (state.latest != generation)
            continue;

        state.finished = Listing { generation, std::move (entries) };
        state.whenDone();
    }
}

//==============================================================================
FolderScanner::FolderScanner (const juce::FileFilter* filter, std::function<void()> whenDone, FolderLister lister)
    : shared (std::make_shared<Shared> (filter, std::move (whenDone), std::move (lister)))
{
}

FolderScanner::~FolderScanner()
{
    bool threadHoldsLibrary = false;

    {
        const juce::ScopedLock sl (shared->lock);
        shared->exit = true;
        shared->whenDone = nullptr;
        shared->latest = -1;
        threadHoldsLibrary = shared->holdsLibrary;
    }

    shared->filter.detach();
    shared->wake.signal();

    if (! thread.joinable())
        return;

    // A thread that has not taken its hold yet has not begun any listing either: it ends as soon
    // as it runs, and is waited for, since nothing would keep its code loaded after it is let go.
    if (threadHoldsLibrary)
        thread.detach();
    else
        thread.join();
}

void FolderScanner::request (const juce::File& folder, bool includeHidden, int generation)
{
    {
        const juce::ScopedLock sl (shared->lock);
        shared->pending = Shared::Request { folder, includeHidden, generation };
        shared->latest = generation;
    }

    if (requestHook != nullptr)
        requestHook();

    if (! thread.joinable())
        thread = std::thread ([state = shared] { run (*state); });

    shared->wake.signal();
}

std::optional<FolderScanner::Listing> FolderScanner::take()
{
    const juce::ScopedLock sl (shared->lock);
    return std::exchange (shared->finished, std::nullopt);
}

void FolderScanner::setRequestHookForTests (std::function<void()> hook)
{
    requestHook = std::move (hook);
}
