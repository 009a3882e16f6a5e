/*
 * Starts and ends the standalone program. The signal handler only sets an atomic flag, which the
 * timer started in initialise polls, so that SIGINT and SIGTERM lead to systemRequestedQuit on the
 * message thread. The settings are made on first use and must outlive the window, which is given a
 * pointer to them.
 */
#include "standalone/TessivoxApp.h"

#include <atomic>
#include <csignal>

namespace
{
// Set by SIGINT or SIGTERM; a message-thread timer acts on it. The handler does nothing else.
std::atomic<bool> quitSignalled { false };

extern "C" void onQuitSignal (int)
{
    quitSignalled.store (true);
}

void installQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    // Without SA_RESTART, a blocking system call interrupted by the signal could fail with EINTR
    // in code that does not retry it.
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

constexpr int signalPollMs = 50;
} // namespace

TessivoxApp::TessivoxApp() = default;
TessivoxApp::~TessivoxApp() = default;

AppSettingsFile& TessivoxApp::getSettings()
{
    if (settings == nullptr)
        settings = std::make_unique<AppSettingsFile> (AppSettingsFile::defaultUserFile(),
                                                      AppSettingsFile::defaultCommonFile());

    return *settings;
}

void TessivoxApp::initialise (const juce::String&)
{
    installQuitSignalHandlers();
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
    startTimer (signalPollMs);
}

void TessivoxApp::shutdown()
{
    stopTimer();
    // The window goes before the save: a TessivoxPluginHolder writes its device setup into the
    // settings as it is destroyed.
    mainWindow = nullptr;

    if (settings != nullptr)
        settings->saveIfNeeded();
}

TessivoxWindow* TessivoxApp::createWindow()
{
    juce::Array<TessivoxPluginHolder::PluginInOuts> channels;
    channels.add ({ 2, 2 });
    channels.add ({ 1, 1 });
    channels.add ({ 1, 2 });

    return new TessivoxWindow (getApplicationName(),
                               juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                               &getSettings(), {}, channels);
}

void TessivoxApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder().savePluginState();

    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto count = modal.getNumModalComponents();

    if (count > 0)
    {
        // Index 0 is the most recent; the earliest leaves first.
        for (int i = count; --i >= 0;)
            if (auto* component = modal.getModalComponent (i))
                component->exitModalState (0);

        // Modal components leave asynchronously, so the quit is asked for again after 100 ms, and
        // again until none is open; each pass saves the plugin state anew.
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

void TessivoxApp::timerCallback()
{
    // Reads and clears the flag in one step; two signals between two ticks make a single quit
    // request.
    if (quitSignalled.exchange (false))
        systemRequestedQuit();
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TessivoxApp();
}
