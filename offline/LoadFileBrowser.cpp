/*
 * Lets the user pick audio files and hands them to chosenFilesCallback. The browser child holds
 * the choice, which the open button reads, while a double-click brings its own single file. Either
 * way the panel hides, the folder is stored if there is a file, and the callback runs last.
 */
#include "offline/LoadFileBrowser.h"

#include "core/Session.h"
#include "offline/OfflineImages.h"

// Members are built in the header's order, so filter and startFolder exist before the browser that
// takes them, and the filter outlives it.
LoadFileBrowser::LoadFileBrowser (Session& s, const juce::String& key)
    : session (s), settingsKey (key), startFolder (s.getSettings().getValue (key)),
      browser (startFolder, &filter)
{
    openButton.addListener (this);
    cancelButton.addListener (this);
    browser.addListener (this);

    shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0xcc), 10, { 10, 10 }));
    setComponentEffect (&shadow);

    title.setFont (juce::Font (16.0f));
    title.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (browser);
    addAndMakeVisible (title);
    addAndMakeVisible (openButton);
    addAndMakeVisible (cancelButton);
}

LoadFileBrowser::~LoadFileBrowser()
{
    setComponentEffect (nullptr);
    browser.removeListener (this);
    openButton.removeListener (this);
    cancelButton.removeListener (this);
}

void LoadFileBrowser::hidePanel()
{
    toBack();
    setVisible (false);
}

void LoadFileBrowser::rememberFolder (const juce::File& file)
{
    session.getSettings().setValue (settingsKey, file.getParentDirectory().getFullPathName());
}

void LoadFileBrowser::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
    {
        hidePanel();
        browser.deselectAllFiles();
        return;
    }

    if (button != &openButton || ! chosenFilesCallback)
        return;

    // Copied first, because deselecting empties the choice that this loop reads.
    juce::Array<juce::File> files;

    for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        files.add (browser.getSelectedFile (i));

    hidePanel();
    browser.deselectAllFiles();

    if (! files.isEmpty())
        rememberFolder (files.getFirst());

    // The local copy stays alive while it runs, even if the call replaces chosenFilesCallback or
    // deletes the panel; no member is touched afterwards.
    auto callback = chosenFilesCallback;
    callback (files);
}

void LoadFileBrowser::fileDoubleClicked (const juce::File& file)
{
    if (! chosenFilesCallback)
        return;

    hidePanel();
    rememberFolder (file);

    auto callback = chosenFilesCallback;
    callback ({ file });
}

void LoadFileBrowser::paint (juce::Graphics& g)
{
    // Leaves 10 pixels free at the right and bottom for the shadow, which is offset by 10.
    const juce::Rectangle<int> area (0, 0, juce::jmax (0, getWidth() - 10), juce::jmax (0, getHeight() - 10));
    g.drawImage (offlineimages::browserBackground(), area.toFloat());
    g.setColour (juce::Colour (0x24808080));
    g.fillRect (area);
    g.setColour (juce::Colour (0x80ffffff));
    g.drawRect (area, 2);
}

void LoadFileBrowser::resized()
{
    // With a height of 397, t is 30, b is 285 and strip is 70, so the buttons sit at 315 + 25 =
    // 340. A shorter panel shrinks the strip first, then the browser.
    const int w = getWidth(), h = getHeight();
    const int t = juce::jmin (h, 30);
    const int b = juce::jmax (0, juce::jmin (h - t, 285));
    const int strip = juce::jmax (0, juce::jmin (h - t - b, 70));
    const int y = t + b + (strip - buttonHeight) / 2;

    title.setBounds (0, 0, w, t);
    browser.setBounds (0, t, w, b);
    cancelButton.setBounds (w / 4 - buttonWidth / 2, y, buttonWidth, buttonHeight);
    openButton.setBounds (w / 2 + w / 4 - buttonWidth / 2, y, buttonWidth, buttonHeight);
}
