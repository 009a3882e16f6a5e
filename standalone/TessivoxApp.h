#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/AppSettingsFile.h"
#include "standalone/TessivoxWindow.h"

#include <memory>

// The standalone program: one processor played through an audio output device the user
// chooses, its editor in one window, and a few settings of its own in app.settings.
// SIGINT and SIGTERM end it as the close button would. [message thread]
class TessivoxApp : public juce::JUCEApplication,
                    private juce::Timer
{
public:
    TessivoxApp();
    ~TessivoxApp() override;

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return "8.1.12"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    virtual TessivoxWindow* createWindow();

    TessivoxWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    void timerCallback() override;
    AppSettingsFile& getSettings();

    std::unique_ptr<AppSettingsFile> settings;
    std::unique_ptr<TessivoxWindow> mainWindow;
    const juce::String applicationName { "Tessivox" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessivoxApp)
};

// The application object's factory, for the toolkit's main loop.
juce::JUCEApplicationBase* juce_CreateApplication();
