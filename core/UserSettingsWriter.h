#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The size of the text JUCE's XML writer makes, counted without keeping the text: the bytes and
// the line ends ("\n") of XmlElement::writeTo with `format`. [any thread]
struct XmlTextSize
{
    juce::int64 bytes = 0, lineEnds = 0;

    static XmlTextSize of (const juce::XmlElement&, const juce::XmlElement::TextFormat& format = {});
    static XmlTextSize of (const juce::String& text);
};

// The writer of one user.xml, shared by every UserSettings of the process that keeps that file
// (each plug-in instance in a host has its own). A change only marks the file to be written;
// the "Settings" thread writes it a moment later, once for a burst of changes, from a copy of
// the document it takes itself under the document's lock. What it writes is the document of
// the instance that changed last, so the file ends with the latest change of any instance.
//
// Between processes (the plug-in and the standalone program at once) every write happens under
// an advisory lock on the file's folder, and the new file's modification time is the time of the
// change it holds: a write that comes late never replaces a file that holds a later change made
// elsewhere. A time ahead of the clock (a clock set back since) or one of this writer's own files
// never stops a write.
//
// The thread lives as long as the writer: the last UserSettings of the file ends it.
class UserSettingsWriter
{
public:
    // An instance whose document the writer writes.
    class Source
    {
    public:
        struct Snapshot
        {
            std::unique_ptr<juce::XmlElement> document;
            juce::int64 boundBytes = 0; // the source's bound of the document's size when copied
            bool writable = true;       // false: the file is never written over
        };

    protected:
        ~Source() = default;

    private:
        friend class UserSettingsWriter;

        // A copy of the document, taken under its lock. ["Settings" thread]
        virtual Snapshot takeSnapshot() = 0;

        // The copy taken when the bound was `boundBytes` makes a text of `bytes`. ["Settings" thread]
        virtual void measured (juce::int64 boundBytes, juce::int64 bytes) = 0;

        bool toldUnsavable = false; // ["Settings" thread]
    };

    // The writer of `file`, made with its thread when the process has none. [any thread]
    static std::shared_ptr<UserSettingsWriter> forFile (const juce::File& file);

    // Ends the thread once what is pending is written. [any thread but "Settings"]
    ~UserSettingsWriter();

    // The source's document is to be written: soon, and after every change made before this
    // call. Never waits on the disk. [any thread]
    void changed (Source&);

    // Waits until everything changed before the call is written (or found older than what a
    // later change of another process left in the file). False when that write failed.
    // [any thread but "Settings"; on the message thread only where waiting on the disk is due]
    bool flush();

    // For a source that is going away: what is pending of its document is written and waited
    // for, and the writer forgets it. [any thread but "Settings"]
    void release (Source&);

    // True when the last write failed. [any thread]
    bool hasFailed() const noexcept { return lastWriteFailed.load(); }

    // How long a change waits for the ones that follow it before the file is written.
    static constexpr int coalesceMs = 50;

    // Test-only: `holdChanges` keeps changes waiting until a flush or a release asks for them,
    // in place of coalesceMs; `beforeReplace` runs on the "Settings" thread before each write
    // takes the folder's lock.
    struct TestHooks
    {
        bool holdChanges = false;
        std::function<void()> beforeReplace;
    };
    static void setTestHooks (TestHooks);

private:
    explicit UserSettingsWriter (const juce::File&);

    void run();
    bool writeFor (Source&, juce::int64 changedAtMs);
    bool replace (const juce::String& text, juce::int64 changedAtMs);
    void tellUnsavable (Source&, const juce::String& why);

    const juce::File file;

    std::mutex lock;
    std::condition_variable wake, finishedRound;
    Source* latest = nullptr;                           // under lock: whose document goes next
    juce::int64 latestChangeMs = 0;                     // under lock: when it last changed
    juce::uint64 requested = 0;                         // under lock: changes asked for
    juce::uint64 started = 0, finished = 0;             // under lock: taken up by a round, done
    std::chrono::steady_clock::time_point firstPending; // under lock
    juce::uint64 wanted = 0;                            // under lock: the change someone waits for
    bool stopping = false;                              // under lock
    Source* busy = nullptr;                             // under lock: the source a round works for
    bool roundFailed = false;                           // under lock
    std::atomic<bool> lastWriteFailed { false };

    // The file this writer last put in place, to know it again. ["Settings" thread]
    struct Written
    {
        juce::uint64 device = 0, inode = 0;
        juce::int64 modifiedNs = -1;
    } lastWritten;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (UserSettingsWriter)
};
