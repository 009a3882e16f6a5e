#include "core/UserSettingsWriter.h"

#include "core/Folders.h"
#include "core/LogLine.h"
#include "core/SafeXml.h"

#include <map>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
using tessivox::log;

// Counts what JUCE's writer writes instead of keeping it.
class CountingStream : public juce::OutputStream
{
public:
    XmlTextSize size;

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);

        for (size_t i = 0; i < numBytes; ++i)
            size.lineEnds += bytes[i] == '\n' ? 1 : 0;

        size.bytes += (juce::int64) numBytes;
        return true;
    }

    void flush() override {}
    juce::int64 getPosition() override { return size.bytes; }
    bool setPosition (juce::int64) override { return false; }
};

std::mutex registryLock;
std::map<juce::String, std::weak_ptr<UserSettingsWriter>> writers; // by full path, under registryLock

std::mutex hooksLock;
UserSettingsWriter::TestHooks hooks; // under hooksLock

UserSettingsWriter::TestHooks currentHooks()
{
    const std::lock_guard<std::mutex> guard (hooksLock);
    return hooks;
}

#if ! JUCE_WINDOWS
// An advisory lock on a folder, held for the object's life by the writers of every process that
// keeps a file in it. Without it (a folder that cannot be locked) the write goes on unlocked.
class FolderLock
{
public:
    explicit FolderLock (const juce::File& folder)
        : handle (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (handle >= 0)
            while (::flock (handle, LOCK_EX) != 0 && errno == EINTR) {}
    }

    ~FolderLock()
    {
        if (handle >= 0)
            ::close (handle); // and the lock with it
    }

private:
    const int handle;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};

juce::int64 modifiedNs (const struct stat& info)
{
    return (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
}
#endif
} // namespace

XmlTextSize XmlTextSize::of (const juce::XmlElement& element, const juce::XmlElement::TextFormat& format)
{
    CountingStream counter;
    element.writeTo (counter, format);
    return counter.size;
}

XmlTextSize XmlTextSize::of (const juce::String& text)
{
    CountingStream counter;
    counter.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return counter.size;
}

std::shared_ptr<UserSettingsWriter> UserSettingsWriter::forFile (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (registryLock);

    for (auto entry = writers.begin(); entry != writers.end();)
        entry = entry->second.expired() ? writers.erase (entry) : std::next (entry);

    auto& slot = writers[file.getFullPathName()];

    if (auto writer = slot.lock())
        return writer;

    std::shared_ptr<UserSettingsWriter> writer (new UserSettingsWriter (file));
    slot = writer;
    return writer;
}

UserSettingsWriter::UserSettingsWriter (const juce::File& fileToWrite)
    : file (fileToWrite),
      thread ([this] { run(); })
{
}

UserSettingsWriter::~UserSettingsWriter()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    wake.notify_one();
    thread.join();
}

void UserSettingsWriter::setTestHooks (TestHooks newHooks)
{
    const std::lock_guard<std::mutex> guard (hooksLock);
    hooks = std::move (newHooks);
}

void UserSettingsWriter::changed (Source& source)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // The first change that no round has taken up yet starts the wait for the ones that follow.
        if (requested == started)
            firstPending = std::chrono::steady_clock::now();

        ++requested;
        latest = &source;
        latestChangeMs = juce::Time::currentTimeMillis();
    }

    wake.notify_one();
}

bool UserSettingsWriter::flush()
{
    std::unique_lock<std::mutex> held (lock);
    const auto target = requested;

    if (finished < target)
    {
        wanted = std::max (wanted, target);
        wake.notify_one();
        finishedRound.wait (held, [&] { return finished >= target; });
    }

    return ! roundFailed;
}

void UserSettingsWriter::release (Source& source)
{
    std::unique_lock<std::mutex> held (lock);

    // What is pending of this document is written. Where a later change of another instance has
    // taken its place, there is nothing to wait for.
    if (latest == &source && requested > finished)
    {
        const auto target = requested;
        wanted = std::max (wanted, target);
        wake.notify_one();
        finishedRound.wait (held, [&] { return finished >= target; });
    }

    finishedRound.wait (held, [&] { return busy != &source; });

    if (latest == &source)
        latest = nullptr;
}

void UserSettingsWriter::run()
{
    juce::Thread::setCurrentThreadName ("Settings");
    std::unique_lock<std::mutex> held (lock);

    for (;;)
    {
        wake.wait (held, [this] { return stopping || requested > finished; });

        if (requested == finished)
            return; // ending, and nothing is pending

        // The changes that follow within a moment go into the same write, unless someone waits.
        const auto due = [this] { return wanted > finished || stopping; };

        if (currentHooks().holdChanges)
            wake.wait (held, due);
        else
            wake.wait_until (held, firstPending + std::chrono::milliseconds (coalesceMs), due);

        started = requested;
        auto* const source = latest;
        const auto changedAtMs = latestChangeMs;
        busy = source;
        held.unlock();

        const bool ok = source == nullptr || writeFor (*source, changedAtMs);

        held.lock();
        busy = nullptr;
        finished = started;
        roundFailed = ! ok;
        lastWriteFailed = ! ok;
        finishedRound.notify_all();
    }
}

bool UserSettingsWriter::writeFor (Source& source, juce::int64 changedAtMs)
{
    auto snapshot = source.takeSnapshot();
    const auto text = snapshot.document->toString();
    snapshot.document.reset();

    const auto bytes = text.getNumBytesAsUTF8();
    source.measured (snapshot.boundBytes, (juce::int64) bytes);

    if (! snapshot.writable)
        return true;

    // What the next start could not read is never written: the file keeps what it holds. The
    // changes are checked as they are made; this is the last guard.
    if (const auto check = checkXmlText (text.toRawUTF8(), bytes); check != XmlCheck::ok)
    {
        log ("user settings, error, not written: the file would not read back (" + juce::String (describe (check))
             + ", " + juce::String ((juce::int64) bytes) + " bytes)");
        return false;
    }

    if (file.isDirectory())
    {
        tellUnsavable (source, "it is a folder");
        return true;
    }

    if (file.isSymbolicLink() && ! file.exists())
    {
        tellUnsavable (source, "it is a link that leads to no file");
        return true;
    }

    // A file removed while the program runs is not made again.
    if (! file.exists())
        return true;

    if (! replace (text, changedAtMs))
    {
        log ("user settings, error, could not write to file");
        return false;
    }

    return true;
}

bool UserSettingsWriter::replace (const juce::String& text, juce::int64 changedAtMs)
{
    if (const auto beforeReplace = currentHooks().beforeReplace)
        beforeReplace();

   #if JUCE_WINDOWS
    juce::ignoreUnused (changedAtMs);
    return Folders::replaceFileWithText (file, text);
   #else
    // The lock is on user.xml's own folder, which every process names alike, also when user.xml
    // is a link; the file's times are those of the file it leads to.
    const FolderLock folderLock (file.getParentDirectory());
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat existing {};

    // Another process wrote a later change while this one waited: that file stays. Not when its
    // time is still to come (the clock was set back since) or the file is this writer's own.
    if (::stat (path, &existing) == 0)
    {
        const bool own = (juce::uint64) existing.st_dev == lastWritten.device && (juce::uint64) existing.st_ino == lastWritten.inode
                         && modifiedNs (existing) == lastWritten.modifiedNs;
        const auto modifiedMs = modifiedNs (existing) / 1000000;

        if (! own && modifiedMs > changedAtMs && modifiedMs <= juce::Time::currentTimeMillis())
            return true;
    }

    if (! Folders::replaceFileWithText (file, text))
        return false;

    // The file is stamped with the time of the change it holds.
    const struct timespec times[2] { { 0, UTIME_OMIT },
                                     { (time_t) (changedAtMs / 1000), (long) (changedAtMs % 1000) * 1000000 } };
    ::utimensat (AT_FDCWD, path, times, 0);

    struct stat written {};

    if (::stat (path, &written) == 0)
        lastWritten = { (juce::uint64) written.st_dev, (juce::uint64) written.st_ino, modifiedNs (written) };

    return true;
   #endif
}

void UserSettingsWriter::tellUnsavable (Source& source, const juce::String& why)
{
    if (std::exchange (source.toldUnsavable, true))
        return;

    log ("user settings, error, could not write to file " + file.getFullPathName() + ": " + why
         + ", the settings cannot be saved");
}
