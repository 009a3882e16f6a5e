#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// The process-wide logger: stamps every line with the local time ("[DD:HH:MM:SS.mmm]", day of
// the month first), ends it with CR LF and appends it to the log file while one is open. Lines
// collect in a 16384-byte buffer that goes to the file when it fills, every 500 ms and when the
// file is closed.
//
// Every Session of the process shares one logger (getShared): the first Session installs it as
// the toolkit's process-wide logger, the last one to let go uninstalls it and closes its file,
// after all of that Session's threads have ended. The shared logger is never freed while the
// library is loaded, so no thread can ever log into freed memory; a Session that goes never takes
// the logger away from the threads of the others, and their lines all reach the one log file the
// settings name.
//
// Any thread may log, the audio thread included: a line costs one formatted stamp and a
// copy into the buffer under the lock; the disk is touched only when the buffer fills. The
// caller's juce::String is the only allocation (made before the call). The 500 ms write
// hands the buffer to the system without forcing it to the disk, so the lock is never held
// across an fsync; closing or replacing the file forces it.
//
// The lock is innermost: nothing else is locked while it is held.
class TimestampLogger : public juce::Logger,
                        private juce::Timer
{
public:
    static constexpr size_t bufferSize = 16384;
    static constexpr int flushPeriodMs = 500;

    // Opens `file` for appending when it is not empty, and starts the 500 ms flush.
    explicit TimestampLogger (const juce::File& file = {});
    ~TimestampLogger() override;

    // The logger every Session of the process shares, installed as the toolkit's process-wide
    // logger while anyone holds it. Release it only once no thread of yours logs any more.
    // [any thread]
    static std::shared_ptr<TimestampLogger> getShared();

    // Appends all later lines to `file` (created when missing, readable by the user only; an
    // existing file keeps its content and its permissions); the previous file is written out
    // and closed. A file that cannot be opened leaves logging off (lines are dropped). Called
    // again with the same file, it re-opens it.
    // [message thread, or the Session's constructor]
    void openFile (const juce::File& file);

    // Writes out and closes the current file; later lines are dropped until openFile.
    // [message thread, or the Session's constructor]
    void closeFile();

    // True while lines reach a file. [any thread]
    bool isWriting() const;

    // The file of the last openFile (empty after closeFile). [any thread]
    juce::File getFile() const;

    // One log line exactly as written: stamp of `localTime`, `text`, CR LF.
    static juce::String formatLine (juce::Time localTime, const juce::String& text);

protected:
    // [any thread]
    void logMessage (const juce::String& message) override;

private:
    static constexpr size_t stampSize = 19; // "[DD:HH:MM:SS.mmm]" and its terminating zero

    // Writes the stamp of a moment given in milliseconds since 1970; returns its length.
    static size_t formatStamp (juce::int64 millisSinceEpoch, char (&out)[stampSize + 8]);

    void timerCallback() override; // [message thread]

    void append (const void* data, size_t numBytes); // under `lock`
    void writeBuffer();                              // under `lock`
    std::unique_ptr<juce::FileOutputStream> takeStream(); // under `lock`

    juce::File file;
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::CriticalSection lock;
    juce::HeapBlock<char> buffer { bufferSize };
    size_t bytesInBuffer = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimestampLogger)
};
