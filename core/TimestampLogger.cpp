#include "core/TimestampLogger.h"

#include "core/Folders.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace
{
bool toLocalTime (std::time_t seconds, std::tm& out)
{
   #if JUCE_WINDOWS
    return localtime_s (&out, &seconds) == 0;
   #else
    return localtime_r (&seconds, &out) != nullptr;
   #endif
}

// A stream with no buffer of its own: the logger keeps the buffer, so that writing it out
// never forces the file to the disk (FileOutputStream::flush does). The log holds the user's
// e-mail address: a new file is readable by the user only.
std::unique_ptr<juce::FileOutputStream> openAppending (const juce::File& file)
{
    // The log goes only where the user pointed it: a missing folder is not made.
    if (file == juce::File() || ! file.getParentDirectory().isDirectory() || ! Folders::createPrivateFile (file))
        return {};

    return std::make_unique<juce::FileOutputStream> (file, 0);
}

// The shared logger, the number of its holders and the lock under which it is installed and
// uninstalled.
//
// The logger itself is never freed while the library is loaded: the toolkit reads its current
// logger without a lock, so a thread may be inside logMessage on it at the very moment the last
// holder uninstalls it. Such a late line finds a live object (and no open file).
struct SharedLogger
{
    std::mutex lock;
    int holders = 0;   // under lock
    TimestampLogger* const logger = new TimestampLogger();
};

SharedLogger& sharedLogger()
{
    static SharedLogger shared;
    return shared;
}
} // namespace

std::shared_ptr<TimestampLogger> TimestampLogger::getShared()
{
    auto& shared = sharedLogger();
    const std::lock_guard<std::mutex> guard (shared.lock);

    if (shared.holders++ == 0)
        juce::Logger::setCurrentLogger (shared.logger);

    // The last holder's release uninstalls the logger and closes its file, under the same lock as
    // the install, so a holder that arrives meanwhile always finds it installed.
    return std::shared_ptr<TimestampLogger> (shared.logger, [] (TimestampLogger* logger)
    {
        auto& released = sharedLogger();
        const std::lock_guard<std::mutex> releasing (released.lock);

        if (--released.holders > 0)
            return;

        if (juce::Logger::getCurrentLogger() == logger)
            juce::Logger::setCurrentLogger (nullptr);

        logger->closeFile();
    });
}

TimestampLogger::TimestampLogger (const juce::File& fileToUse)
{
    openFile (fileToUse);
    startTimer (flushPeriodMs);
}

TimestampLogger::~TimestampLogger()
{
    stopTimer();
    closeFile();
}

void TimestampLogger::openFile (const juce::File& newFile)
{
    // Everything logged so far goes to the old file before the new stream finds the end of
    // its file: re-opening the same file must not write over the old stream's last lines.
    {
        const juce::ScopedLock sl (lock);
        writeBuffer();
    }

    auto newStream = openAppending (newFile);
    std::unique_ptr<juce::FileOutputStream> old;

    {
        // Lines logged while the new file was opened are still in the buffer: they go to it.
        const juce::ScopedLock sl (lock);
        old = std::move (stream);
        file = newFile;
        stream = std::move (newStream);
    }

    if (old != nullptr)
        old->flush();
}

void TimestampLogger::closeFile()
{
    std::unique_ptr<juce::FileOutputStream> old;

    {
        const juce::ScopedLock sl (lock);
        old = takeStream();
        file = juce::File();
    }

    if (old != nullptr)
        old->flush();
}

bool TimestampLogger::isWriting() const
{
    const juce::ScopedLock sl (lock);
    return stream != nullptr && stream->openedOk();
}

juce::File TimestampLogger::getFile() const
{
    const juce::ScopedLock sl (lock);
    return file;
}

size_t TimestampLogger::formatStamp (juce::int64 millis, char (&out)[stampSize + 8])
{
    auto seconds = millis / 1000;
    auto milliseconds = millis % 1000;

    if (milliseconds < 0)
    {
        milliseconds += 1000;
        --seconds;
    }

    std::tm local {};

    if (! toLocalTime ((std::time_t) seconds, local))
        local = std::tm {};

    const auto length = std::snprintf (out, sizeof (out), "[%02d:%02d:%02d:%02d.%03d]",
                                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                       (int) milliseconds);
    return length > 0 ? juce::jmin ((size_t) length, sizeof (out) - 1) : 0;
}

juce::String TimestampLogger::formatLine (juce::Time localTime, const juce::String& text)
{
    char stamp[stampSize + 8];
    const auto length = formatStamp (localTime.toMilliseconds(), stamp);
    return juce::String::fromUTF8 (stamp, (int) length) + text + "\r\n";
}

void TimestampLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    if (stream == nullptr || ! stream->openedOk())
        return;

    // The clock is read under the lock, so the stamps rise in the order of the lines.
    char stamp[stampSize + 8];
    const auto stampLength = formatStamp (juce::Time::currentTimeMillis(), stamp);

    append (stamp, stampLength);
    append (message.toRawUTF8(), message.getNumBytesAsUTF8());
    append ("\r\n", 2);
}

void TimestampLogger::timerCallback()
{
    const juce::ScopedLock sl (lock);
    writeBuffer();
}

void TimestampLogger::append (const void* data, size_t numBytes)
{
    if (bytesInBuffer + numBytes > bufferSize)
        writeBuffer();

    if (numBytes >= bufferSize)
    {
        stream->write (data, numBytes);
        return;
    }

    std::memcpy (buffer + bytesInBuffer, data, numBytes);
    bytesInBuffer += numBytes;
}

void TimestampLogger::writeBuffer()
{
    if (bytesInBuffer > 0 && stream != nullptr && stream->openedOk())
        stream->write (buffer, bytesInBuffer);

    bytesInBuffer = 0;
}

std::unique_ptr<juce::FileOutputStream> TimestampLogger::takeStream()
{
    writeBuffer();
    return std::move (stream);
}
