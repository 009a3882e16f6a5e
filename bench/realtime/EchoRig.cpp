/*
 * Drives a processor in-process as a host would, against a local echo server, with audio whose
 * every sample can be recomputed from its position. The constructor starts the server, then
 * prepares the processor. connect() brings the link up, after which each process() call runs one
 * block and moves the transport on. Session work runs on another thread, so setup, connection and
 * teardown each pass through drainSession() before going on.
 */
#include "bench/realtime/EchoRig.h"

#include <cmath>
#include <condition_variable>
#include <thread>

namespace tessivox::bench
{
float testSignal (juce::int64 sample, int channel, double rate)
{
    // Channel c scales each tone by 1 + 0.031c, so the first is 173.1 Hz on channel 0 and about
    // 178.5 Hz on channel 1. The levels add up to 0.6, which keeps the sum clear of full scale.
    static constexpr double tones[] = { 173.1, 611.7, 1229.3 };
    static constexpr double levels[] = { 0.25, 0.2, 0.15 };
    const double t = (double) sample / rate;
    const double spread = 1.0 + 0.031 * channel;
    double v = 0.0;

    for (size_t k = 0; k < std::size (tones); ++k)
        v += levels[k] * std::sin (2.0 * M_PI * tones[k] * spread * t + 0.7 * (double) k);

    return (float) v;
}

void fillBlock (juce::AudioBuffer<float>& block, juce::int64 position, double rate)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        auto* out = block.getWritePointer (c);

        // The absolute position goes in, so consecutive blocks join without a phase jump.
        for (int i = 0; i < block.getNumSamples(); ++i)
            out[i] = testSignal (position + i, c, rate);
    }
}

//==============================================================================
juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (playing.load());
    info.setTimeInSamples (position.load());
    return info;
}

//==============================================================================
LogTap::LogTap()
{
    previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (this);
}

LogTap::~LogTap()
{
    // Restores the earlier logger only while this one is still installed, so a logger set later
    // stays in place.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (previous);
}

void LogTap::logMessage (const juce::String& message)
{
    static const char* const kept[] = { "audio pause", "audio resume", "send queue full", "skipping SERVER_BUFFERING",
                                        "retrieve delayed", "connection lost", "exception, audio thread" };
    const std::lock_guard<std::mutex> guard (lock);

    if (message.contains ("measured rtd: "))
    {
        // Parses the integer that follows the marker: "measured rtd: 42" stores 42. These messages
        // never reach the kept lines.
        roundTrips.push_back (message.fromFirstOccurrenceOf ("measured rtd: ", false, false).getIntValue());
        return;
    }

    for (auto* text : kept)
        if (message.contains (text))
            lines.add (message);
}

std::vector<int> LogTap::getRoundTrips() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return roundTrips;
}

// Searches the kept lines only, so a text that logMessage() does not keep counts 0.
int LogTap::count (const char* text) const
{
    const std::lock_guard<std::mutex> guard (lock);
    int n = 0;

    for (const auto& line : lines)
        n += line.contains (text) ? 1 : 0;

    return n;
}

//==============================================================================
EchoRig::EchoRig (const RigSettings& s)
    : settings (s)
{
    studio.start();
    echo = std::make_unique<test::AudioEcho> (studio, settings.echo);

    processor = std::make_unique<MainProcessor>();
    processor->setPlayHead (&playHead);
    getSession().setFormat (settings.format);
    getSession().setDelaySize (settings.delaySize);
    processor->prepareToPlay (settings.rate, settings.blockSize);
    drainSession();
}

EchoRig::~EchoRig()
{
    // The link goes down and its handlers run while the server still exists. The echo refers to
    // the server, so it is destroyed before the stop.
    getSession().disconnect();
    drainSession();
    processor->setPlayHead (nullptr);
    processor.reset();
    echo.reset();
    studio.stop();
}

bool EchoRig::connect (int timeoutMs)
{
    if (! getSession().connectToSocket ("127.0.0.1", studio.getPort(), 2000))
        return false;

    // The time-out starts once the socket is connected and covers the wait for the grant alone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (getSession().getLinkState() != Session::granted)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // The grant's reset runs on the "Session" thread right after the state changes.
    drainSession();
    return true;
}

void EchoRig::drainSession()
{
    // Shared with the handler by value, so both objects outlive this call if the handler runs
    // after the 10 s wait has expired.
    auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto finished = std::make_shared<bool> (false);

    getSession().post ([done, finished]
    {
        const std::lock_guard<std::mutex> guard (done->first);
        *finished = true;
        done->second.notify_all();
    });

    std::unique_lock<std::mutex> guard (done->first);
    // The flag covers a handler that ran before the wait began, whose notification would otherwise
    // be missed.
    done->second.wait_for (guard, std::chrono::seconds (10), [&] { return *finished; });
}

void EchoRig::process (juce::AudioBuffer<float>& block)
{
    // The play head moves after the block, so the processor sees the position of the block's first
    // sample.
    processor->processBlock (block, midi);
    playHead.position += block.getNumSamples();
}

void waitForBlock (std::chrono::steady_clock::time_point start, juce::int64 index, int blockSize, double rate, double pace)
{
    // Counted from the start, not from the last wake-up, so lateness does not add up. Block 100 of
    // 512 samples at 48 kHz is due after about 1067 ms, or 107 ms at pace 10. A due time already
    // past returns at once.
    const auto due = start + std::chrono::nanoseconds ((juce::int64) ((double) index * blockSize * 1e9 / (rate * pace)));
    std::this_thread::sleep_until (due);
}
} // namespace tessivox::bench
