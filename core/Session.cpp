#include "core/Session.h"

#include "core/MainProcessor.h"

#include <boost/asio/post.hpp>

#include <cmath>

namespace
{
void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

constexpr int freeDeviceTimeoutMs = 900000;
constexpr juce::int64 oneDayMs = 86400000;
} // namespace

Session::Session (MainProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : juce::Thread ("Session"),
      AudioParameter (state),
      deployment (DeploymentSettings::load()),
      settings (deployment),
      parameterState (state),
      presets(),
      processor (owner),
      workGuard (std::make_shared<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> (
          eventQueue.get_executor())),
      isCubaseHost (juce::PluginHostType().isCubase()),
      idleDeadlineMs (juce::Time::currentTimeMillis() + oneDayMs),
      pool (juce::SystemStats::getNumCpus())
{
    // The logger starts with no file; it becomes the process-wide logger at once.
    juce::Logger::setCurrentLogger (&logger);
    updateLogFile();

    startThread (juce::Thread::Priority::high);

    delayMs = settings.getDelayMs();

    cfsDir.addActionListener (this);
    cfsDir.getCFS().addActionListener (this);
    addActionListener (&cfsDir);

    uiState = std::make_unique<juce::XmlElement> ("top");
    uiState->createNewChildElement ("RackA");
    uiState->createNewChildElement ("RackB");
    uiState->createNewChildElement ("schedule");

    queueServerListJob();
    log ("session created");
}

Session::~Session()
{
    log ("~session started");
    shuttingDown = true;

    for (int id = queueTimer; id <= userIdleTimer; ++id)
        stopTimer (id);

    juce::HighResolutionTimer::stopTimer();

    // Web jobs abandon their requests at once rather than waiting out the time-out.
    webCancellation.cancel();
    pool.removeAllJobs (true, 4000);

    signalThreadShouldExit();
    workGuard.reset();
    eventQueue.stop();

    for (int waited = 0; isThreadRunning() && waited < 1000; waited += 2)
        juce::Thread::sleep (2);

    if (isThreadRunning())
        log ("thread " + getThreadName() + " did not exit!");

    log ("session deleted");

    cfsDir.removeActionListener (this);
    cfsDir.getCFS().removeActionListener (this);
    removeActionListener (&cfsDir);

    if (juce::Logger::getCurrentLogger() == &logger)
        juce::Logger::setCurrentLogger (nullptr);
}

//==============================================================================
void Session::setRateAndBlock (double rate, int samplesPerBlock)
{
    blockSize = samplesPerBlock;
    sampleRate = rate;
    pPeriodMs = std::ceil ((float) (samplesPerBlock * 1000.0) / (float) rate);
    cfsDir.getCFS().setHostFormat (rate, numInput.load(), numOutput.load(), playStartSample.load());
}

void Session::setNumChannels (int inputs, int outputs)
{
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
        inputs = 2;

    numInput = inputs;
    numOutput = outputs;
    cfsDir.getCFS().setHostFormat (sampleRate.load(), inputs, outputs, playStartSample.load());
}

void Session::reset (bool)
{
    const juce::ScopedLock receive (receiveLock);
    const juce::ScopedLock audio (audioLock);

    const auto samples = (int) (delayMs.load() * sampleRate.load() / 1000.0);
    delaySamples = samples;

    dryDelayLines.resize ((size_t) juce::jmax (0, numInput.load()));
    for (auto& line : dryDelayLines)
        line.prepare (samples);

    if (isCubaseHost)
        latencyPending = true;
    else
        processor.setLatencySamples (samples);
}

void Session::processBlock (juce::AudioBuffer<float>& buffer, bool)
{
    // The audio thread never waits: a block that meets a reset in progress stays silent.
    const juce::ScopedTryLock audio (audioLock);

    if (! audio.isLocked())
    {
        buffer.clear();
        return;
    }

    if (latencyPending.exchange (false))
        processor.setLatencySamples (delaySamples.load());

    const int numSamples = buffer.getNumSamples();
    const int inputs = juce::jmin ((int) dryDelayLines.size(), buffer.getNumChannels());

    if (inputs == 0)
    {
        buffer.clear();
        return;
    }

    for (int channel = 0; channel < inputs; ++channel)
        dryDelayLines[(size_t) channel].process (buffer.getWritePointer (channel), numSamples);

    // Outputs beyond the inputs repeat the last input (mono in, stereo out).
    for (int channel = inputs; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, inputs - 1, 0, numSamples);
}

//==============================================================================
void Session::post (std::function<void()> handler)
{
    boost::asio::post (eventQueue, std::move (handler));
}

void Session::run()
{
    setPriority (juce::Thread::Priority::high);

    for (;;)
    {
        if (threadShouldExit())
        {
            log ("thread complete");
            return;
        }

        try
        {
            eventQueue.run_one();

            // A stopped queue returns at once: wait for the restart or the exit.
            if (eventQueue.stopped() && ! threadShouldExit())
                eventQueue.restart();
        }
        catch (const std::exception& e)
        {
            log ("session - exception: " + juce::String (e.what()));
            eventQueue.stop();
            eventQueue.restart();
        }
    }
}

void Session::timerCallback (int timerId)
{
    post ([this, timerId] { handleTimer (timerId); });
}

void Session::actionListenerCallback (const juce::String& message)
{
    post ([this, message] { handleAction (message); });
}

void Session::hiResTimerCallback() {}

void Session::handleTimer (int timerId)
{
    switch (timerId)
    {
        case resetHoldTimer:
        case playStopTimer:
            stopTimer (timerId);
            break;

        default:
            break;
    }
}

void Session::handleAction (const juce::String& text)
{
    if (text == "capture start" || text == "load start" || text == "processing start")
    {
        stopTimersForOfflineJob();
    }
    else if (text == "processing stop" || text == "upload stop")
    {
        restartIdleTimers();
        reset (true);
    }
    else if (text == "capture stop")
    {
        restartIdleTimers();
    }
    else if (text == "load failed - count")
    {
        restartIdleTimers();
        sendActionMessage ("file load fail");
    }
    else if (text == "load failed - format")
    {
        restartIdleTimers();
        sendActionMessage ("file load fail - format");
    }
    else if (text == "cancel arm capture - count")
    {
        restartIdleTimers();
        sendActionMessage ("invalid channel count");
    }
    else if (text == "local file location unwritable - download"
             || text == "local file location unwritable - process")
    {
        sendActionMessage ("local file location unwritable");
    }
}

void Session::restartIdleTimers()
{
    startTimer (freeDeviceTimer, freeDeviceTimeoutMs);

    if (settings.getValue ("enableIdleTimeout") == "yes")
        startTimer (userIdleTimer, settings.getUserTimeoutSec() * 1000);
}

void Session::stopTimersForOfflineJob()
{
    stopTimer (freeDeviceTimer);
    stopTimer (userIdleTimer);
}

void Session::updateLogFile()
{
    const auto path = settings.getValue ("logFileName");

    // Only a full path names a log file: a relative one would land wherever the host was started.
    if (settings.getValue ("logToFile") == "yes" && juce::File::isAbsolutePath (path))
        logger.openFile (juce::File (path));
    else
        logger.closeFile();
}

//==============================================================================
juce::String Session::getStatusText() const
{
    const juce::ScopedLock sl (textLock);
    return statusText;
}

juce::String Session::getErrorText() const
{
    const juce::ScopedLock sl (textLock);
    return errorText;
}

void Session::setStatusText (const juce::String& text)
{
    const juce::ScopedLock sl (textLock);
    statusText = text;
}

void Session::setErrorText (const juce::String& text)
{
    const juce::ScopedLock sl (textLock);
    errorText = text;
}

//==============================================================================
web::Response Session::postToWebService (const juce::String& path, const std::vector<web::FormField>& fields)
{
    const auto base = deployment.webServiceBase;

    if (base.isEmpty())
        return {};

    const auto credential = juce::Base64::toBase64 (deployment.webServiceCredential);
    const std::vector<std::string> headers {
        ("Authorization:Basic " + credential).toStdString(),
        "Content-Type: application/x-www-form-urlencoded"
    };

    return web::post ((base + path).toStdString(), headers, web::encodeForm (fields), webTimeoutMs,
                      webCancellation);
}

void Session::queueServerListJob()
{
    pool.addJob ([this] { runFetchServerList(); });
}

void Session::runFetchServerList()
{
    try
    {
        const auto response = postToWebService ("wp-json/qrv/v1/servers", {});

        if (! response.completed)
            throw std::runtime_error ("connection timeout");

        const auto reply = juce::String::fromUTF8 (response.body.data(), (int) response.body.size());
        juce::var parsed;

        if (juce::JSON::parse (reply, parsed).failed())
        {
            log ("Server String from Website: " + reply);
            throw std::runtime_error ("json parsing error");
        }

        settings.replaceServerList (parsed);
    }
    catch (const std::exception& e)
    {
        log ("session, server list, " + juce::String (e.what()));
    }
}
