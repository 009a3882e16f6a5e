/*
 * Carries captured audio from the audio thread to the sink as encoded packets. pushAudio copies
 * each block into one ring per channel; on the CTS thread, run calls process, which lets each
 * channel empty its ring, convert the rate and encode, and then wraps every packet in an AUDIO
 * message. Errors are caught per channel inside process and handed to the failure handler once the
 * channel-list lock is free. configure rebuilds the channels and clears the failure state.
 */
#include "core/audio/ClientToServer.h"

#include "Common/Envelope.h"
#include "core/audio/AudioLog.h"

#include <algorithm>
#include <cmath>

namespace
{
// Largest d <= 16384 with ceil(ratio * d) + 2 <= 49152.
int maxInputFor (const SampleRateConverter& resampler)
{
    int d = ClientToServerChan::inputBufferSize;
    const double ratio = resampler.getRatio();
    // ceil (x) + 2 is always below x + 3, so input that passes this test fits. With a ratio of 3,
    // 16384 samples give 49155, which is too many, and d becomes floor (49149 / 3) = 16383.
    if (ratio * d + 3.0 > ClientToServerChan::outputBufferSize)
        d = (int) std::floor ((ClientToServerChan::outputBufferSize - 3) / ratio);

    // The estimate above is floating-point arithmetic, so the resampler's own bound has the last
    // word. The result stays at 1 or more, since a pass limited to 0 samples would never empty the
    // ring.
    while (d > 1 && resampler.maxOutputFor (d) > ClientToServerChan::outputBufferSize)
        --d;
    return std::max (d, 1);
}
} // namespace

//==============================================================================
ClientToServerChan::ClientToServerChan (double clientRateToUse, double transmitRateToUse, int codecType, int bits,
                                        int bitRate, double delayMs)
    : inputBuffer ((size_t) inputBufferSize, 0.0f),
      outputBuffer (clientRateToUse != transmitRateToUse ? (size_t) outputBufferSize : 0, 0.0f),
      clientRate (clientRateToUse),
      transmitRate (transmitRateToUse),
      resampling (clientRateToUse != transmitRateToUse),
      resampler (clientRateToUse, transmitRateToUse),
      maxInputPerPass (maxInputFor (resampler)),
      capacity (AudioRings::capacityFor (clientRateToUse, delayMs)),
      ring (capacity)
{
    // The initialisers build on each other: maxInputPerPass reads the resampler and ring reads
    // capacity. Members are built in the order of their declaration, so that order must be kept in
    // the class.
    juce::Logger::writeToLog (" C->S, client: " + logNumber (clientRate) + ", transmit: " + logNumber (transmitRate));

    // Encoding follows the conversion, so the codec is given the transmit rate and not the client
    // rate.
    codec = std::make_shared<Codec> (transmitRate, codecType, bits, bitRate, Codec::Use::encode);

    if (resampler.hasFilter())
    {
        juce::Logger::writeToLog (" C->S, conv prebuffer: " + juce::String (resampler.getPrebuffer()));
        resampler.prime();
    }
}

bool ClientToServerChan::write (const float* samples, int count) noexcept
{
    // Tested before the count, so a full ring gives false even for an empty block, while a partly
    // full one gives true although the end of the block may be lost.
    if (ring.getFreeSpace() == 0)
        return false;

    if (count > 0)
        ring.write (samples, (size_t) count);
    return true;
}

void ClientToServerChan::encodeAvailable (PacketList& out)
{
    // The gap is measured from the end of the last pass, which is stamped even when that pass took
    // nothing, so it also covers time the thread slept for lack of input.
    const auto now = (int64_t) juce::Time::getMillisecondCounter();
    if (now - lastServiceMs > 99)
        juce::Logger::writeToLog (" C->S, retrieve delayed, period: " + juce::String (now - lastServiceMs)
                                  + ", size: " + juce::String ((juce::int64) ring.getNumReady()));

    // Exactly 512 waiting samples are left alone; 513 are all taken. With 20000 waiting and a
    // limit of 16384, the pass leaves 3616 for the next one, which process reports as a backlog.
    const auto waiting = ring.getNumReady();
    if (waiting > (size_t) threshold)
    {
        const int taken = (int) ring.read (inputBuffer.data(), std::min (waiting, (size_t) maxInputPerPass));

        // The host may hand anything; the coders get finite samples (FLAC's converters already
        // turn NaN into 0 and clip).
        if (codec->type != Codec::flac)
            for (int i = 0; i < taken; ++i)
                if (! std::isfinite (inputBuffer[(size_t) i]))
                    inputBuffer[(size_t) i] = 0.0f;

        if (resampling)
        {
            // taken is at most maxInputPerPass, which was chosen so that this output bound fits
            // outputBuffer.
            const auto result = resampler.process (inputBuffer.data(), taken, outputBuffer.data(),
                                                   resampler.maxOutputFor (taken));
            encodeChunks (outputBuffer.data(), result.produced, out);
        }
        else
        {
            encodeChunks (inputBuffer.data(), taken, out);
        }
    }

    lastServiceMs = (int64_t) juce::Time::getMillisecondCounter();
}

void ClientToServerChan::encodeChunks (const float* samples, int count, PacketList& out)
{
    // One pass can yield more samples than the encoder accepts in a call, so they go in as
    // consecutive pieces. A frame may span two pieces, because the encoder keeps the incomplete
    // rest. The limit must be positive or the loop would not end.
    const int maxPerCall = codec->encoder->maxSamplesPerCall();
    for (int pos = 0; pos < count;)
    {
        const int n = std::min (count - pos, maxPerCall);
        codec->encoder->encode (samples + pos, n, out);
        pos += n;
    }
}

void ClientToServerChan::discardWaiting() noexcept
{
    ring.clear();
}

//==============================================================================
ClientToServer::ClientToServer() : juce::Thread ("CTS")
{
    // Being its own listener lets exitSignalSent wake the thread when it is asked to end.
    addListener (this);
}

ClientToServer::~ClientToServer()
{
    // This reaches exitSignalSent, which ends a sleep in run, so the listener may only be removed
    // after the wait.
    signalThreadShouldExit();
    if (! waitForThreadToExit (20000))
        juce::Logger::writeToLog (" C->S, thread did not exit");

    removeListener (this);
}

void ClientToServer::setFailureHandler (std::function<void (const juce::String&)> handler)
{
    const juce::ScopedLock sl (channelListLock);
    failureHandler = std::move (handler);
}

// At 48000 Hz the poll period becomes 512 * 500 / 48000 = 5.33, cut to 5 ms; very high rates are
// held at 1 ms, and a rate of 0 or less keeps the previous period.
void ClientToServer::configure (std::shared_ptr<AudioPacketSink> newSink, int count, double clientRate,
                                double transmitRate, int codecType, int bits, int bitRate, double delayMs)
{
    const juce::ScopedLock sl (channelListLock);

    channels.clear();
    numChannels.store (0, std::memory_order_relaxed);
    sink = std::move (newSink);
    sinkFailed = false;
    failureReported = false;

    // Half the time that 512 samples take at the host rate.
    if (clientRate > 0.0)
        pollPeriodMs = std::max (1, (int) (ClientToServerChan::threshold * 500.0 / clientRate));

    for (int i = 0; i < count; ++i)
    {
        channels.push_back (std::make_shared<ClientToServerChan> (clientRate, transmitRate, codecType, bits, bitRate,
                                                                  delayMs));
        // Updated after each channel, so the count still matches the list when a later constructor
        // throws.
        numChannels.store ((int) channels.size(), std::memory_order_relaxed);
    }

    // Ends a wait begun under the old settings, so the thread goes round with the new channels and
    // period.
    wakeSignal.signal();
}

bool ClientToServer::pushAudio (const juce::AudioBuffer<float>& block)
{
    bool allHadRoom = true;
    const int n = block.getNumSamples();
    // Block channels beyond the send channels are ignored, and send channels beyond the block get
    // nothing.
    const int count = std::min ((int) channels.size(), block.getNumChannels());

    // write stands before the &&, so a full ring in one channel does not skip the copy for the
    // channels after it.
    for (int j = 0; j < count; ++j)
        allHadRoom = channels[(size_t) j]->write (block.getReadPointer (j), n) && allHadRoom;

    // Only a thread that sleeps until woken needs waking; one that wakes itself will find the
    // samples. The fence pairs with the one in run(): either this sees the thread asleep, or the
    // thread, before it sleeps, sees these samples.
    std::atomic_thread_fence (std::memory_order_seq_cst);

    // The plain load spares most blocks the costlier exchange, and the exchange lets one push
    // signal once per sleep.
    if (count > 0 && sleepingUntilWoken.load (std::memory_order_relaxed)
        && sleepingUntilWoken.exchange (false, std::memory_order_relaxed))
        wakeSignal.signal();

    return allHadRoom;
}

size_t ClientToServer::getNumWaiting (int channel) const
{
    const juce::ScopedLock sl (channelListLock);
    return channel >= 0 && channel < (int) channels.size() ? channels[(size_t) channel]->getNumWaiting() : 0;
}

bool ClientToServer::process()
{
    // Filled under the lock but used after it, so a slow handler does not hold up configure.
    juce::String failure;
    std::function<void (const juce::String&)> handler;
    bool backlog = false;

    {
        const juce::ScopedLock sl (channelListLock);

        for (size_t i = 0; i < channels.size(); ++i)
        {
            auto& channel = *channels[i];
            // A stopped channel is still emptied, otherwise its ring would fill up and pushAudio
            // would report no room.
            if (channel.failed || sinkFailed)
            {
                channel.discardWaiting();
                continue;
            }

            juce::String error;
            packets.clear();
            try
            {
                channel.encodeAvailable (packets);
            }
            catch (const std::exception& e)
            {
                error = e.what();
                // Packets appended before the throw remain in the list and are still sent below.
                channel.failed = true;
                channel.discardWaiting();
            }

            try
            {
                // Without a sink (not connected) the packets are encoded all the same, and dropped.
                if (sink != nullptr)
                {
                    for (const auto& packet : packets)
                    {
                        auto message = ClientAudio::makeMessage<ClientAudio::AUDIO> ([&] (ClientAudio::msg_audio& audio)
                        {
                            audio.set_chan ((int32_t) i);
                            audio.set_data (packet->data(), packet->size());
                        });
                        sink->push (std::move (message));
                    }
                }
            }
            catch (const std::exception& e)
            {
                // The sink cannot take more: every channel stops sending until the next configure.
                if (error.isEmpty())
                    error = e.what();
                sinkFailed = true;
            }

            if (error.isNotEmpty())
            {
                juce::Logger::writeToLog (" C->S, exception: " + error);
                // Errors are all logged, but just the first since configure reaches the handler.
                if (! failureReported)
                {
                    failureReported = true;
                    failure = error;
                    handler = failureHandler;
                }
            }

            backlog = backlog || (! channel.failed && ! sinkFailed
                                  && channel.getNumWaiting() > (size_t) ClientToServerChan::threshold);
        }

        // Lets go of the packets now instead of holding the last channel's until the next pass.
        packets.clear();
    }

    if (failure.isNotEmpty() && handler != nullptr)
        handler (failure);

    return backlog;
}

bool ClientToServer::hasWaitingSamples() const
{
    // Any remainder counts here, even one below the threshold, so a few leftover samples keep the
    // thread polling instead of going into the long sleep.
    const juce::ScopedLock sl (channelListLock);

    for (const auto& channel : channels)
        if (! channel->failed && channel->getNumWaiting() > 0)
            return true;

    return false;
}

// The loop has three speeds: straight on while there is a backlog, a timed wait while samples are
// present, and an open-ended sleep when the rings are empty.
void ClientToServer::run()
{
    while (! threadShouldExit())
    {
        bool backlog = false;
        try
        {
            backlog = process();
        }
        catch (const std::exception& e)
        {
            // Coder and sink errors are handled inside process; this catches what else escapes,
            // such as a throw from the handler, and keeps the thread alive.
            juce::Logger::writeToLog (" C->S, exception: " + juce::String (e.what()));
        }

        // A backlog bigger than one pass drains at once, without waiting for the next block.
        if (backlog || threadShouldExit())
            continue;

        // Samples come in: look again after the poll period (sooner when woken).
        if (wakeSignal.wait (pollPeriodMs.load (std::memory_order_relaxed)) || hasWaitingSamples())
            continue;

        // A whole period brought nothing: sleep until the audio thread pushes again.
        sleepingUntilWoken.store (true, std::memory_order_relaxed);
        // The flag has to be set before the last look at the rings. The other way round, samples
        // pushed in between would find the flag false, send no signal and lie there while the
        // thread sleeps.
        std::atomic_thread_fence (std::memory_order_seq_cst);

        if (hasWaitingSamples() || threadShouldExit())
        {
            sleepingUntilWoken.store (false, std::memory_order_relaxed);
            continue;
        }

        wakeSignal.wait();
        // pushAudio has already cleared the flag when it did the waking, but configure and
        // exitSignalSent signal without touching it.
        sleepingUntilWoken.store (false, std::memory_order_relaxed);
    }
}
