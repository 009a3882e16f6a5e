#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/DelayLine.h"
#include "core/DeploymentSettings.h"
#include "core/PresetStore.h"
#include "core/TimestampLogger.h"
#include "core/UserSettings.h"
#include "core/web/HttpClient.h"
#include "filestore/CFSDir.h"
#include "parameters/AudioParameter.h"

class MainProcessor;

// The client session of one processor: the owner of every service of the core, and the one
// place where the link's, the timers' and the file store's callbacks become work. All of that
// work runs, one handler at a time in posting order, on the "Session" thread.
class Session : public juce::ActionBroadcaster,
                public juce::ActionListener,
                public juce::HighResolutionTimer,
                public juce::MultiTimer,
                private juce::Thread,
                public AudioParameter
{
public:
    enum TimerId
    {
        queueTimer = 0,       // 33 ms while granted
        resetHoldTimer = 1,   // 1000 ms one-shot after every reset
        playStopTimer = 2,    // twice the delay, one-shot after playback stops
        pingTimer = 3,        // 10000 ms while granted
        freeDeviceTimer = 4,  // 900000 ms, releases free devices
        userIdleTimer = 5     // the user's idle time-out
    };

    enum BufferState
    {
        CLIENT_BUFFERING = 0,
        SERVER_BUFFERING = 1,
        STREAMING = 2
    };

    static constexpr int webTimeoutMs = 10000;

    // Timers 0 to 5 are the multi-timer's; the watchdog is the high-resolution timer.
    using juce::MultiTimer::startTimer;
    using juce::MultiTimer::stopTimer;
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::getTimerInterval;

    Session (MainProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~Session() override;

    //==============================================================================
    // The host's format.

    // Records rate, block size and block period and copies them into the file store. [host thread]
    void setRateAndBlock (double rate, int blockSize);

    // Records the channel counts (the standalone program always takes two inputs). [host thread]
    void setNumChannels (int inputs, int outputs);

    // Rebuilds the audio path for the current format and delay, and reports the latency.
    // Takes the receive lock, then the audio lock. [host or message thread]
    void reset (bool force);

    // One host block. [audio thread]
    void processBlock (juce::AudioBuffer<float>& buffer, bool bypass);

    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    float getBlockPeriodMs() const noexcept { return pPeriodMs.load(); }
    int getNumInputs() const noexcept { return numInput.load(); }
    int getNumOutputs() const noexcept { return numOutput.load(); }
    int getDelaySamples() const noexcept { return delaySamples.load(); }
    double getDelayMs() const noexcept { return delayMs.load(); }

    //==============================================================================
    // The link.

    bool isConnected() const noexcept { return linkState.load() != 0; }
    int getLinkState() const noexcept { return linkState.load(); }
    int getBufferState() const noexcept { return bufferState.load(); }

    //==============================================================================
    // The event queue.

    // Queues a handler for the "Session" thread. [any thread]
    void post (std::function<void()> handler);

    // Timer and file-store events. [Session thread]
    void handleTimer (int timerId);
    void handleAction (const juce::String& text);

    // Opens, re-opens or closes the log file from the settings. [message thread or constructor]
    void updateLogFile();

    //==============================================================================
    // Web service jobs on "Pool".

    void queueServerListJob();
    void runFetchServerList(); // [Pool thread]

    //==============================================================================
    // What the pages read.

    UserSettings& getSettings() noexcept { return settings; }
    const DeploymentSettings& getDeployment() const noexcept { return deployment; }
    PresetStore& getPresets() noexcept { return presets; }
    CFSDir& getCFSDir() noexcept { return cfsDir; }
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    juce::ValueTree getServerRack() const { return serverRack; }
    juce::XmlElement& getUiState() noexcept { return *uiState; }
    TimestampLogger& getLogger() noexcept { return logger; }

    juce::String getStatusText() const;
    juce::String getErrorText() const;
    void setStatusText (const juce::String&);
    void setErrorText (const juce::String&);

private:
    void run() override;
    void timerCallback (int timerId) override;
    void actionListenerCallback (const juce::String& message) override;
    void hiResTimerCallback() override;

    // Settles the web base address and credential into one request. [Pool thread]
    web::Response postToWebService (const juce::String& path, const std::vector<web::FormField>& fields);

    void restartIdleTimers();
    void stopTimersForOfflineJob();

    //==============================================================================
    // Members in construction order: what others use is built before them.
    const DeploymentSettings deployment;
    UserSettings settings;
    juce::AudioProcessorValueTreeState& parameterState;
    juce::ValueTree serverRack { "rack" };
    std::unique_ptr<juce::XmlElement> uiState;

    mutable juce::CriticalSection textLock;
    juce::String statusText { "Not Connected" }, errorText;

    std::atomic<bool> clientUnderflow { false }, serverUnderflow { false };
    std::atomic<int> linkState { 0 };
    std::atomic<int> bufferState { CLIENT_BUFFERING };

    std::vector<DelayLine> dryDelayLines;

    PresetStore presets;
    MainProcessor& processor;

    boost::asio::io_context eventQueue;
    std::shared_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> workGuard;

    std::atomic<bool> latencyPending { false };
    const bool isCubaseHost;

    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<float> pPeriodMs { 10.666667f };
    std::atomic<int> numInput { 2 }, numOutput { 2 };
    std::atomic<juce::int64> idleDeadlineMs;
    std::atomic<double> delayMs { 1200.0 };
    std::atomic<int> delaySamples { 0 };
    std::atomic<juce::int64> playStartSample { 0 };
    std::atomic<bool> shuttingDown { false };

    web::Cancellation webCancellation;
    juce::ThreadPool pool;

    CFSDir cfsDir;

    juce::CriticalSection audioLock, receiveLock, deviceMapLock;

    TimestampLogger logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Session)
};
