#pragma once

#include "offline/FolderBrowserComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Session;

// A file-choosing panel that lives hidden inside its owner and is shown over it on demand. It
// hands the chosen WAV or AIFF files (several at once) to the owner's callback and remembers the
// folder of the last choice in the user setting the owner names; a new panel starts there.
// [message thread]
class LoadFileBrowser : public juce::Component,
                        private juce::Button::Listener,
                        private juce::FileBrowserListener
{
public:
    static constexpr int panelHeight = 397;

    LoadFileBrowser (Session& session, const juce::String& settingsKey);
    ~LoadFileBrowser() override;

    // Called with the chosen files after the panel has hidden itself; the list may be empty.
    std::function<void (const juce::Array<juce::File>&)> chosenFilesCallback;

    FolderBrowserComp& getBrowser() noexcept { return browser; }
    juce::TextButton& getOpenButton() noexcept { return openButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    void hidePanel();
    void rememberFolder (const juce::File& file);

    juce::TextButton openButton { "Open" }, cancelButton { "Cancel" };
    Session& session;
    juce::WildcardFileFilter filter { "*.wav;*.aif", {}, "Wav/AIFF AudioFiles" };
    const juce::String settingsKey;
    const juce::File startFolder;
    FolderBrowserComp browser;
    const int buttonWidth = 70, buttonHeight = 20;
    juce::DropShadowEffect shadow;
    juce::Label title { {}, "Select A File For Processing" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadFileBrowser)
};
