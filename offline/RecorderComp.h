#pragma once

#include "offline/OfflineHost.h"
#include "offline/RecorderBouncedFiles.h"
#include "offline/WaveformComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CFSDir;
class Session;

// The BOUNCE page: runs the loaded source files through the studio rack offline. It chooses how
// the result is rendered (rate, depth, mono or stereo, tail), starts a bounce or cancels the
// running one, warns before a bounce that may run out of credits or meet another account's
// reservation, chooses the download folder, switches automatic download and keeping bounces on
// the server, opens the batch dialog (standalone program only), and shows the bounced files with
// the waveform of the selected one. A bounce or download that fails is said so on the page.
// [message thread]
class RecorderComp : public juce::Component,
                     private juce::ActionListener,
                     private juce::Button::Listener,
                     private juce::ComboBox::Listener
{
public:
    static constexpr int pageWidth = 923, pageHeight = 660;
    static constexpr double shortestSourceSeconds = 5.0;
    static constexpr double longestSourceSeconds = 1.0e7;   // far beyond any real source

    RecorderComp (Session& session, OfflineHost host);
    ~RecorderComp() override;

    // The page's 250 ms update, driven by the editor.
    void update();

    // The checks before a bounce, from the longest active source.
    bool mayExceedCredits();
    bool hasReservationConflict();
    double getLongestSourceSeconds() const;

    // Mono and summing for the rack and the format choice (may switch the format box to Mono).
    void getBounceModes (bool& mono, bool& summing);

    // Starts a bounce with the page's choices (asks first before it replaces a local file).
    void startBounce();

    bool isFormatLocked() const noexcept { return formatLocked; }
    bool isBounceRunning() const noexcept { return bounceRunning != 0; }

    juce::TextButton& getBounceButton() noexcept { return bounceButton; }
    juce::TextButton& getMultiFileButton() noexcept { return multiFileButton; }
    juce::TextButton& getBrowseButton() noexcept { return browseButton; }
    juce::ComboBox& getSampleRateBox() noexcept { return sampleRateBox; }
    juce::ComboBox& getBitDepthBox() noexcept { return bitDepthBox; }
    juce::ComboBox& getFormatBox() noexcept { return formatBox; }
    juce::ComboBox& getTailBox() noexcept { return tailBox; }
    juce::ToggleButton& getAutoDownloadToggle() noexcept { return autoDownloadToggle; }
    juce::ToggleButton& getKeepOnServerToggle() noexcept { return keepOnServerToggle; }
    juce::Label& getDownloadPathLabel() noexcept { return downloadPathLabel; }
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }
    RecorderBouncedFiles& getBouncedFiles() noexcept { return bouncedFiles; }
    WaveformComp& getWaveform() noexcept { return waveform; }
    juce::Viewport& getListViewport() noexcept { return listViewport; }
    juce::DialogWindow* getBatchWindow() const noexcept { return batchWindow.getComponent(); }
    juce::FileChooser* getFolderChooser() const noexcept { return folderChooser.get(); }

    // The folder chooser's completion.
    void folderChosen (const juce::FileChooser& chooser);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void bounceClicked();
    void updateBounceButton();
    void openBatchDialog();
    void chooseFolder();
    void noteRunningWork();
    void showNotice (const juce::String& text);

    juce::TextButton bounceButton { "Bounce" };
    Session& session;
    juce::ValueTree sourceDirectory, recorderDirectory;
    CFSDir& fileStore;
    const OfflineHost host;
    juce::Image background;
    juce::Point<int> origin;
    int bounceRunning = 0;
    std::unique_ptr<juce::FileChooser> folderChooser;
    juce::Label downloadPathLabel;
    juce::Label downloadCaption { {}, "Download to: " };
    juce::TextButton browseButton { "..." };
    juce::ToggleButton autoDownloadToggle { " Automatically download completed bounces" };
    bool formatLocked = false;
    WaveformComp waveform;
    RecorderBouncedFiles bouncedFiles;
    juce::Label bouncedFilesCaption { {}, "Bounced Files:" };
    juce::Viewport listViewport;
    juce::Label sampleRateCaption { {}, "Sample Rate:" }, tailCaption { {}, "Extend File Tail:" },
        formatCaption { {}, "Format:" }, bitDepthCaption { {}, "Bit Depth:" };
    juce::ComboBox sampleRateBox, tailBox, formatBox, bitDepthBox;
    juce::TextButton multiFileButton { "Multi File..." };
    juce::ToggleButton keepOnServerToggle { " Keep bounced files on server" };
    juce::Component::SafePointer<juce::DialogWindow> batchWindow;
    juce::Label noticeLabel;

    // What ran at the last update, to say what a lost link broke.
    juce::String bouncingName, downloadingName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecorderComp)
};
