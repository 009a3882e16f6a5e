#pragma once

#include "editor/ConnectionTab.h"
#include "editor/EquipTab.h"
#include "editor/ScheduleComp.h"
#include "editor/Settings.h"
#include "editor/WizardComp.h"
#include "offline/RecorderComp.h"
#include "offline/SourceComp.h"
#include "panels/framework/MyLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CFSDir;
class MainProcessor;
class Session;

// A shape button with a light grey outline around its whole area.
class MyShapeButton : public juce::ShapeButton
{
public:
    using juce::ShapeButton::ShapeButton;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// The plug-in's window: the six pages as tabs, the status strip along the bottom edge
// (credits, cost, a status text, the tour button and, in the standalone program, play and
// stop), the server's announcements and the guided tour. It keeps no state that outlives it:
// the current tab lives in the session's view state. Everything runs on the message thread.
class MainEditor : public juce::MultiTimer,
                   public juce::AudioProcessorEditor,
                   public juce::Button::Listener,
                   public juce::ActionListener
{
public:
    static constexpr int defaultWidth = 1330;
    static constexpr int defaultHeight = 900;

    enum TimerId
    {
        statusTextTimer = 0,   // clears a transient status text after 1500 ms
        updateTimer = 1        // the 250 ms update
    };

    enum TabIndex
    {
        connectionTabIndex = 0,
        sourceTabIndex,
        equipmentTabIndex,
        bounceTabIndex,
        scheduleTabIndex,
        preferencesTabIndex
    };

    MainEditor (MainProcessor& processor, Session& session);
    ~MainEditor() override;

    // Applies "uiSize" to the desktop's global scale: 1 gives 0.8, 2 gives 1.0, 3 gives 1.2.
    void applyUiSize();

    // The 250 ms update of the status strip.
    void updateStatus();

    void timerCallback (int timerId) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;
    void actionListenerCallback (const juce::String& message) override;

    //==============================================================================
    // What the tests and the standalone program reach.

    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    EquipTab& getEquipTab() noexcept { return equipTab; }
    SourceComp& getSourcePage() noexcept { return sourcePage; }
    ScheduleComp& getSchedulePage() noexcept { return schedulePage; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getCreditsLabel() noexcept { return creditsLabel; }
    juce::Label& getCostLabel() noexcept { return costLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::TextButton& getTourButton() noexcept { return tourButton; }
    juce::ShapeButton& getPlayButton() noexcept { return playButton; }
    juce::ShapeButton& getStopButton() noexcept { return stopButton; }
    // The announcement window, which exists only while the server's announcement is shown.
    juce::AlertWindow* getAlertWindow() const noexcept { return alertWindow.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    bool isProcessingLocked() const noexcept { return processingLock != 0; }

    // Test only: the program kind, as the constructor found it from the wrapper type.
    void setStandaloneForTests (bool standalone);

private:
    void setTabButtonsForConnection (bool connected);
    void storeCurrentTab();
    void rebuildTooltipWindow();
    void showAnnouncement (const juce::String& text);
    void hideAnnouncement();
    void showTransientStatus (const juce::String& text);
    bool hasQueuedProcess() const;
    bool isBounceProcessing() const;

    // Makes the look and feel the default and the editor's own before anything below is built,
    // so the pages are built with it and inherit it from the editor, and takes it off both once
    // everything below is gone: telling a built tree of a new look costs more than building it.
    class LookAndFeelScope
    {
    public:
        LookAndFeelScope (juce::Component& editor, juce::LookAndFeel& lookAndFeel);
        ~LookAndFeelScope();

    private:
        juce::Component& editor;
        juce::LookAndFeel& lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE (LookAndFeelScope)
    };

    bool isStandalone = false;
    bool offlineShown = false;
    int processingLock = 0;
    MyLookAndFeel lookAndFeel;
    LookAndFeelScope lookAndFeelScope { *this, lookAndFeel };
    ConnectionTab connectionTab;
    SourceComp sourcePage;
    EquipTab equipTab;
    RecorderComp recorderPage;
    ScheduleComp schedulePage;
    Settings settingsPage;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Component::SafePointer<juce::Button> scheduleTabButton;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    // Made when an announcement is shown and gone when it ends: an alert window goes on the
    // desktop as it is built, and building the editor must open no window of its own.
    std::unique_ptr<juce::AlertWindow> alertWindow;
    WizardComp tour;
    juce::TextButton tourButton { "Tour" };
    juce::Label creditsLabel, costLabel;
    MyShapeButton stopButton { "stop", {}, {}, {} }, playButton { "play", {}, {}, {} };
    juce::Label statusLabel, versionLabel;
    Session& session;
    CFSDir& fileStore;

    // The removal countdown shown last, per editor.
    juce::String lastRemovalText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainEditor)
};
