#include "core/Sender.h"

#include "core/link/FrameReader.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace
{
bool isAudioType (int type) noexcept
{
    return type == ClientAudio::AUDIO || type == ClientAudio::OFFLINE_AUDIO
           || type == ClientAudio::AUDIO_LINK_IND || type == ClientAudio::INDICATOR;
}
} // namespace

Sender::Sender (StudioLink& linkToUse, std::uint64_t numberOfLink, int timeoutMs)
    : juce::Thread ("Sender"),
      link (linkToUse),
      linkNumber (numberOfLink),
      writeTimeoutMs (juce::jmax (1, timeoutMs))
{
}

Sender::~Sender()
{
    if (! stop())
        waitForThreadToExit (-1);

    stopTimer();
}

bool Sender::start()
{
    if (started.exchange (true))
        return isThreadRunning();

    // The watchdog polls the deadline of the write in progress; it runs for the Sender's life, so
    // a write only stores a deadline and never starts or stops a timer thread.
    juce::HighResolutionTimer::startTimer (juce::jlimit (5, 100, writeTimeoutMs / 40));

    return startThread (juce::Thread::Priority::high) || startThread();
}

void Sender::log (const juce::String& text)
{
    juce::Logger::writeToLog (":" + juce::String (id) + " " + text);
}

//==============================================================================
void Sender::push (Envelope message)
{
    if (message == nullptr || ! isThreadRunning())
        return;

    const juce::ScopedLock lock (queueLock);

    if (queue.size() > maxQueued)
        throw std::runtime_error ("send, queue full");

    queue.push_back (std::move (message));
    notify();
}

void Sender::pushAhead (Envelope message) noexcept
{
    if (message == nullptr || ! isThreadRunning())
        return;

    try
    {
        const juce::ScopedLock lock (queueLock);
        queue.push_front (std::move (message));
        notify();
    }
    catch (const std::exception& e)
    {
        log ("send, Exception: " + juce::String (e.what()));
    }
}

Sender::Envelope Sender::popOldest()
{
    const juce::ScopedLock lock (queueLock);

    if (queue.empty())
        return {};

    auto oldest = std::move (queue.front());
    queue.pop_front();
    return oldest;
}

std::size_t Sender::getNumQueued() const
{
    const juce::ScopedLock lock (queueLock);
    return queue.size();
}

void Sender::clearAudio()
{
    log ("sender, clear audio - items in queue: " + juce::String ((juce::int64) getNumQueued()));

    const juce::ScopedLock lock (queueLock);
    queue.erase (std::remove_if (queue.begin(), queue.end(),
                                 [] (const Envelope& e) { return isAudioType (e->type()); }),
                 queue.end());
}

//==============================================================================
void Sender::sendMessage (const ClientAudio::msg_base& message)
{
    const std::lock_guard<std::mutex> lock (sendLock);
    writeLocked (message);
}

void Sender::sendNow (Envelope message) noexcept
{
    if (message == nullptr)
        return;

    ++immediateWaiting;
    const std::lock_guard<std::mutex> lock (sendLock);
    --immediateWaiting;

    try
    {
        writeLocked (*message);
    }
    catch (const std::exception& e)
    {
        // Disarmed under the send lock, so the watchdog of a later write is never cleared.
        disarmWatchdog();
        log ("send, Exception: " + juce::String (e.what()));
    }
}

void Sender::writeLocked (const ClientAudio::msg_base& message)
{
    armWatchdog();

    const auto size = message.ByteSizeLong();

    if (size > frame::maxPayloadBytes)
        throw std::runtime_error ("send, message send failed");

    // Grows only when a message is larger than any before it.
    if (sendBuffer.size() < size)
        sendBuffer.resize (size);

    message.SerializeWithCachedSizesToArray (sendBuffer.data());

    if (! link.writeFrameOn (linkNumber, sendBuffer.data(), size))
        throw std::runtime_error ("send, message send failed");

    disarmWatchdog();
}

//==============================================================================
void Sender::run()
{
    log ("send thread, start");

    bool failed = false;

    while (! threadShouldExit() && ! failed)
    {
        while (! threadShouldExit())
        {
            const auto message = popOldest();

            if (message == nullptr)
                break;

            enterSendLockBehindImmediateWriters();
            const std::lock_guard<std::mutex> lock (sendLock, std::adopt_lock);

            try
            {
                writeLocked (*message);
            }
            catch (const std::exception& e)
            {
                disarmWatchdog();
                log ("send, Exception: " + juce::String (e.what()));
                failed = true;
                break;
            }
        }

        if (! failed)
            wait (-1);
    }

    // The link's reader sees the shut-down socket, closes the link and reports its loss.
    closeSocket();
    log ("send thread, stop");
}

void Sender::enterSendLockBehindImmediateWriters() noexcept
{
    // The toolkit's lock is not fair: without this, the thread could take the lock again right
    // after its own write and keep an immediate writer waiting behind the whole queue.
    for (;;)
    {
        sendLock.lock();

        if (immediateWaiting.load() == 0)
            return;

        sendLock.unlock();
        std::this_thread::yield();
    }
}

bool Sender::stop()
{
    signalThreadShouldExit();
    notify();

    if (waitForThreadToExit (stopWaitMs))
        return true;

    log ("thread Sender did not exit - try disconnect");
    closeSocket();
    return false;
}

void Sender::closeSocket() noexcept
{
    link.shutdownSocketOf (linkNumber);
}

//==============================================================================
void Sender::armWatchdog() noexcept
{
    writeDeadlineMs.store (juce::Time::getMillisecondCounterHiRes() + writeTimeoutMs);
}

void Sender::disarmWatchdog() noexcept
{
    writeDeadlineMs.store (0.0);
}

void Sender::hiResTimerCallback()
{
    auto deadline = writeDeadlineMs.load();

    if (deadline == 0.0 || juce::Time::getMillisecondCounterHiRes() < deadline)
        return;

    // Fires again a whole time-out later if the write still hangs then.
    if (! writeDeadlineMs.compare_exchange_strong (deadline, deadline + writeTimeoutMs))
        return;

    log ("send, timeout");
    closeSocket();
}
