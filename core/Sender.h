#pragma once

#include "Common/ClientAudioIntf.pb.h"
#include "core/audio/AudioPacketSink.h"
#include "core/link/StudioLink.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// The one way out onto the link to the studio server.
//
// Envelopes handed to push() wait in a first-in first-out queue that the "Sender" thread writes
// out one frame at a time, so producers never wait for the network. sendNow() writes one
// envelope at once on the caller's thread instead, ahead of anything still queued. Every write,
// queued or immediate, runs under the send lock, so frames never interleave, and is guarded by
// a watchdog: a write that has not finished after the write time-out shuts the link's socket
// down, which makes the write fail and the link report its loss.
//
// One Sender serves one link: the one that was open under the link number given at
// construction. Once that link is closed (or replaced by a newer one), the Sender writes
// nothing and never touches the newer link's socket, even while threads still hold it.
//
// The link must outlive the Sender. An envelope handed over is never changed again by anyone.
//
// Every log line begins ":0 " (the sender's id and a blank) in place of the usual blank.
class Sender : public AudioPacketSink,
               private juce::Thread,
               private juce::HighResolutionTimer
{
public:
    using Envelope = std::shared_ptr<const ClientAudio::msg_base>;

    static constexpr int defaultWriteTimeoutMs = 12000;
    static constexpr std::size_t maxQueued = 300000;   // a push onto more than this many is refused
    static constexpr int stopWaitMs = 1000;

    // [Session thread] A sender for the link that is open under `linkNumber`
    // (StudioLink::getLinkNumber() as read in connectionMade()). Its thread is not started yet.
    Sender (StudioLink& link, std::uint64_t linkNumber, int writeTimeoutMs = defaultWriteTimeoutMs);

    // [any thread but "Sender"] stop(); when that fails, waits for the thread without a time-out
    // (its socket is shut down, so a hanging write returns), then frees the queue.
    ~Sender() override;

    // [Session thread] Starts the "Sender" thread and its watchdog, once: a thread that has ended
    // (after a failed write) is never started again. False when the thread does not run.
    bool start();

    // [any thread] Queues the envelope and wakes the thread. Drops it silently when the thread is
    // not running (not started yet, or ended after a failed write). Throws std::runtime_error
    // "send, queue full" when more than maxQueued envelopes already wait; the envelope is then
    // not queued.
    void push (Envelope message) override;

    // [any thread, audio thread included] As push(), but the envelope goes to the head of the
    // queue: it is written right after the write in progress, ahead of everything queued, without
    // the caller waiting for the network. For callers that must not wait (the audio thread's
    // immediate commands). Never throws; not bound by maxQueued.
    void pushAhead (Envelope message) noexcept;

    // [any thread but "Sender"] Writes the envelope at once on this thread, after any write in
    // progress and before anything still queued. Never throws: a failure is logged
    // ("send, Exception: " and the reason) and the caller goes on.
    void sendNow (Envelope message) noexcept;

    // [any thread but "Sender"] The write of one envelope on this thread. Throws
    // std::runtime_error "send, message send failed" when the frame did not go out whole.
    void sendMessage (const ClientAudio::msg_base& message);

    // [any thread] Drops the queued AUDIO, OFFLINE_AUDIO, AUDIO_LINK_IND and INDICATOR
    // envelopes; the others keep their order.
    void clearAudio();

    // [any thread but "Sender"] Asks the thread to end and waits up to stopWaitMs for it. False
    // when it has not ended by then: the link's socket is then shut down so that a hanging write
    // returns.
    bool stop();

    // [any thread] True from start() until the thread ends (stop, or a failed write).
    bool isRunning() const { return isThreadRunning(); }

    // [any thread] Envelopes waiting in the queue.
    std::size_t getNumQueued() const;

    std::uint64_t getLinkNumber() const noexcept { return linkNumber; }
    int getWriteTimeoutMs() const noexcept { return writeTimeoutMs; }

    // The id printed in every log line.
    static constexpr std::uint32_t id = 0;

private:
    // ["Sender" thread]
    void run() override;

    // [watchdog thread] Shuts the socket down once a write has outlasted its deadline, and again
    // every write time-out while that write still hangs.
    void hiResTimerCallback() override;

    // [caller's thread, under sendLock]
    void writeLocked (const ClientAudio::msg_base& message);

    Envelope popOldest();
    void enterSendLockBehindImmediateWriters() noexcept;
    void armWatchdog() noexcept;
    void disarmWatchdog() noexcept;
    void closeSocket() noexcept;
    static void log (const juce::String& text);

    StudioLink& link;
    const std::uint64_t linkNumber;
    const int writeTimeoutMs;

    std::vector<std::uint8_t> sendBuffer;          // under sendLock; reallocated only when it must grow
    std::mutex sendLock;                           // held for the whole write of one envelope
    std::atomic<int> immediateWaiting { 0 };       // sendNow callers not yet holding sendLock
    mutable juce::CriticalSection queueLock;       // guards queue
    std::deque<Envelope> queue;
    std::atomic<bool> started { false };

    // Millisecond-counter time (juce::Time::getMillisecondCounterHiRes) at which the write in
    // progress has hung for too long; 0 while no write is in progress.
    std::atomic<double> writeDeadlineMs { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (Sender)
};
