#pragma once

// What the soak program and the real-time benchmarks share: a processor connected over loopback
// to the echoing studio stand-in, a host play head, the test signal, and a tap on the log lines
// the audio path writes.

#include "core/MainProcessor.h"
#include "tests/support/studio/AudioEcho.h"
#include "tests/support/studio/StudioStandin.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace tessivox::bench
{
// Three inharmonic tones per channel: no two nearby stretches of the signal look alike, so a
// gap, a repeat or a shift of the returned audio shows as a mismatch, and every codec keeps
// the waveform well enough to compare it.
float testSignal (juce::int64 sample, int channel, double rate);

// Fills the block with the signal from `position` on.
void fillBlock (juce::AudioBuffer<float>& block, juce::int64 position, double rate);

// The host's transport as the processor sees it.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    std::atomic<bool> playing { true };
    std::atomic<juce::int64> position { 0 };
};

// Collects what the soak reads from the session's log: the round trips measured after GO and
// the counts of a few lines. Installed as the process-wide logger for its life.
class LogTap : public juce::Logger
{
public:
    LogTap();
    ~LogTap() override;

    std::vector<int> getRoundTrips() const;
    int count (const char* text) const;   // lines that contain the text

protected:
    void logMessage (const juce::String& message) override;

private:
    juce::Logger* previous = nullptr;
    mutable std::mutex lock;
    std::vector<int> roundTrips;
    juce::StringArray lines;   // only those the soak reports on
};

struct RigSettings
{
    int format = 2;        // the "format" setting: 2 FLAC-24, 6 FLAC-16, 9..11 Opus
    int delaySize = 3;     // the "delaySize" setting: 2 (340 ms) .. 7 (2500 ms)
    double rate = 48000.0;
    int blockSize = 512;
    test::AudioEcho::Settings echo;
};

// A studio stand-in with its echo, and a processor prepared for the rate and block size whose
// session connects to it directly (no sign-in). The folders the processor uses must already be
// redirected (ScopedTestFolders) for the rig's life.
class EchoRig
{
public:
    explicit EchoRig (const RigSettings&);
    ~EchoRig();

    // Connects and waits for the grant and its reset; false on time-out.
    bool connect (int timeoutMs = 10000);

    // Waits until every handler posted to the "Session" thread so far has run.
    void drainSession();

    MainProcessor& getProcessor() noexcept { return *processor; }
    Session& getSession() noexcept { return processor->getSession(); }
    test::StudioStandin& getStudio() noexcept { return studio; }
    test::AudioEcho& getEcho() noexcept { return *echo; }
    HostPlayHead& getPlayHead() noexcept { return playHead; }
    const RigSettings& getSettings() const noexcept { return settings; }

    // One host block, processed in place; advances the play head. [the host's thread]
    void process (juce::AudioBuffer<float>& block);

private:
    RigSettings settings;
    test::StudioStandin studio;
    std::unique_ptr<test::AudioEcho> echo;
    HostPlayHead playHead;
    std::unique_ptr<MainProcessor> processor;
    juce::MidiBuffer midi;
};

// Waits for the due time of block `index` of a clock that started at `start` and runs `pace`
// times faster than real time.
void waitForBlock (std::chrono::steady_clock::time_point start, juce::int64 index, int blockSize, double rate,
                   double pace = 1.0);
} // namespace tessivox::bench
