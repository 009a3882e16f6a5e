/*
 * Builds and runs the controls around a slot's panel, with the slot's entry in the rack tree as
 * the store for link, mid/side and mix. The constructor reads that entry back through asynchronous
 * notifications, so stored values pass through the same listener methods as a user's change, once
 * the subclass has built its panel and strips. Link stays local, mid/side sends the slot's audio
 * link at once, and mix goes through a one-shot timer. A second timer polls the device record for
 * preview and time bank. Presets go through the panel, and the combo is refilled after a save or
 * delete.
 */
#include "panels/framework/TitleComp.h"

#include "core/Session.h"
#include "panels/framework/DevicePresets.h"

namespace
{
const juce::Identifier linkKey ("link");
const juce::Identifier midSideKey ("mid_side");
const juce::Identifier mixKey ("mix");

constexpr int timerPeriodMs = 100;
constexpr int unlimitedTimeBank = 500000;
constexpr float fullPreview = 45000.0f;

const char* const linkTooltip =
    "For devices that have left and right physical controls, this will link them.  Absolute sets them to the "
    "same value.  Relative links them while preserving any delta between them.";

void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

// A chain spans the rack, from link 0 to the last child: with 5 children its output link is 4. A
// single slot uses neighbouring links, so slot 2 has input 2 and output 3.
int outputLinkFor (bool chain, int slotIndex, const juce::ValueTree& rack)
{
    return chain ? rack.getNumChildren() - 1 : slotIndex + 1;
}
} // namespace

// The leading :: reaches the free function; without it the call would find this member again and
// never end.
std::unique_ptr<EquipComp> TitleComp::createEquipComp (Session& session, EquipPtr equip, const PanelHeaderControls& header)
{
    return ::createEquipComp (session, std::move (equip), header);
}

// Members initialise in the order the header declares them, and rack must come before
// outputLinkIndex, slotLeft and slotRight, which read it. A slot without an entry gives void ids.
TitleComp::TitleComp (int index, Session& s, bool isChain)
    : session (s),
      rack (s.getParameterState().state.getOrCreateChildWithName ("rack", nullptr)),
      chain (isChain),
      slotIndex (index),
      inputLinkIndex (isChain ? 0 : index),
      outputLinkIndex (outputLinkFor (isChain, index, rack)),
      slotLeft (rack.getChild (index).getProperty ("left")),
      slotRight (rack.getChild (index).getProperty ("right"))
{
    const auto entry = slotEntry();

    titleLabel.setFont (juce::Font (18.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff16127));
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    linkLabel.setFont (14.0f);
    linkLabel.setJustificationType (juce::Justification::centredLeft);
    // An attached label follows its combo's position and visibility, so resized() does not place
    // it, and hiding the control hides its label too.
    linkLabel.attachToComponent (&linkCombo, true);
    linkCombo.addItem ("None", 1);
    linkCombo.addItem ("Absolute", 2);
    linkCombo.addItem ("Relative", 3);
    addAndMakeVisible (linkCombo);
    // A missing property reads as 0, which selects nothing. The notification is delivered after
    // construction, so the listener added below still hears it.
    linkCombo.setSelectedId ((int) entry.getProperty (linkKey), juce::sendNotificationAsync);
    linkCombo.setTooltip (linkTooltip);
    linkCombo.addListener (this);

    midSideLabel.setFont (14.0f);
    midSideLabel.setJustificationType (juce::Justification::centredLeft);
    midSideLabel.attachToComponent (&midSideCombo, true);
    midSideCombo.addItem ("Disabled", 1);
    midSideCombo.addItem ("Enabled", 2);
    addChildComponent (midSideCombo);
    // A stored choice comes back through comboBoxChanged(), which sends the slot's audio link,
    // even while this combo is hidden.
    midSideCombo.setSelectedId ((int) entry.getProperty (midSideKey), juce::sendNotificationAsync);
    midSideCombo.addListener (this);

    converterLabel.setFont (juce::Font (14.0f, juce::Font::italic));
    converterLabel.setJustificationType (juce::Justification::centredLeft);
    converterLabel.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    converterLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (converterLabel);

    // Colours before the text box: a slider builds its text box anew for every colour set on it.
    mixSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    mixSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0x80808080));
    mixSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
    mixSlider.setRange (0.0, 1.0, 0.01);
    mixSlider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 40, 40);
    mixLabel.attachToComponent (&mixSlider, true);
    addAndMakeVisible (mixSlider);
    // Set after the range, so the value is held to 0..1 in steps of 0.01. A change from 0 reaches
    // sliderValueChanged() and so starts mixTimer.
    mixSlider.setValue ((double) entry.getProperty (mixKey), juce::sendNotificationAsync);
    mixSlider.addListener (this);

    // A wired chain has no mix of its own.
    if (chain)
        mixSlider.setVisible (false);

    presetCombo.setTextWhenNothingSelected ("<Equipment Presets>");
    addAndMakeVisible (presetCombo);
    presetCombo.addListener (this);

    addButton.addListener (this);
    addButton.setTooltip ("Creates a preset with the current equipment settings");
    addAndMakeVisible (addButton);
    deleteButton.addListener (this);
    deleteButton.setTooltip ("Deletes the currently selected preset");
    addAndMakeVisible (deleteButton);

    // Above the preset combo and its buttons, where the name of a new preset is typed.
    presetNameLabel.setFont (12.0f);
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    presetNameLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff000000));
    presetNameLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    presetNameLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xffffffff));
    presetNameLabel.addListener (this);
    // A single click opens the editor, and losing focus keeps the typed text, so clicking
    // elsewhere also saves the preset in editorHidden().
    presetNameLabel.setEditable (true, false, false);
    addChildComponent (presetNameLabel);

    timeBankLabel.setFont (14.0f);
    timeBankLabel.setJustificationType (juce::Justification::horizontallyCentred);
    timeBankLabel.setBorderSize (juce::BorderSize<int> (2));
    timeBankLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    timeBankLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    addAndMakeVisible (timeBankLabel);

    previewBar.setTextToDisplay ("Preview");
    previewBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff000000));
    previewBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xffac451b));
    addChildComponent (previewBar);

    startTimer (statusTimer, timerPeriodMs);
}

TitleComp::~TitleComp()
{
    stopTimer (statusTimer);
    stopTimer (mixTimer);

    mixSlider.removeListener (this);
    linkCombo.removeListener (this);
    midSideCombo.removeListener (this);
    presetCombo.removeListener (this);
    addButton.removeListener (this);
    deleteButton.removeListener (this);
    presetNameLabel.removeListener (this);

    // The panel may hold pointers to linkCombo and midSideCombo, so it is released while they
    // still exist.
    currentPanel.reset();
    inputStrip.reset();
    outputStrip.reset();
}

// Both ids are compared with those kept at construction, so an entry that now holds other devices
// is not written to. Callers test isValid() before setProperty(), as an invalid tree cannot store
// anything.
juce::ValueTree TitleComp::slotEntry() const
{
    auto entry = rack.getChild (slotIndex);

    if (entry.getProperty ("left") != slotLeft || entry.getProperty ("right") != slotRight)
        return {};

    return entry;
}

EquipPtr TitleComp::statusDevice() const
{
    return currentPanel != nullptr ? currentPanel->getEquip() : deviceWithoutPanel;
}

std::unique_ptr<EquipComp> TitleComp::makePanel (const PanelMaker& maker, EquipPtr device, const PanelHeaderControls& controls)
{
    return maker ? maker (session, std::move (device), controls) : createEquipComp (session, std::move (device), controls);
}

void TitleComp::hidePresetControls()
{
    presetCombo.setVisible (false);
    addButton.setVisible (false);
    deleteButton.setVisible (false);
}

//==============================================================================
void TitleComp::fillPresetCombo()
{
    // Silent, because a notification here would reach comboBoxChanged(). The selection goes with
    // the items, so callers must read the text they need first.
    presetCombo.clear (juce::dontSendNotification);

    if (currentPanel == nullptr || currentPanel->getEquip() == nullptr)
        return;

    const auto model = currentPanel->getEquip()->getModel();
    auto& presets = session.getPresets();
    juce::StringArray factoryNames, userNames;

    {
        // The lock covers both lookups and is let go before the combo is touched; the names are
        // copies by then.
        const auto hold = presets.lock();
        factoryNames = devicePresets::getPresetNames (*presets.getFactoryEquipment(), model);
        userNames = devicePresets::getPresetNames (*presets.getUserEquipment(), model);
    }

    if (factoryNames.isEmpty() && userNames.isEmpty())
        return;

    presetCombo.setVisible (true);

    // An empty name is left out, and no item takes its id.
    for (int i = 0; i < factoryNames.size(); ++i)
        if (factoryNames[i].isNotEmpty())
            presetCombo.addItem (factoryNames[i], firstFactoryId + i);

    presetCombo.addSeparator();

    for (int j = 0; j < userNames.size(); ++j)
        if (userNames[j].isNotEmpty())
            presetCombo.addItem (userNames[j], firstUserId + j);
}

//==============================================================================
void TitleComp::resized()
{
    const int w = getWidth();

    previewBar.setBounds (20, 5, 80, 20);
    linkCombo.setBounds (185, 0, 100, 30);
    midSideCombo.setBounds (395, 0, 100, 30);
    titleLabel.setBounds (540, 0, 200, 30);
    // This row hangs on the right edge: at a width of 1280 the combo spans 840 to 1120, "+" 1120
    // to 1150 and "-" 1152 to 1182. The name label lies over the combo.
    presetCombo.setBounds (w - 440, 0, 280, 30);
    addButton.setBounds (presetCombo.getRight(), presetCombo.getY(), 30, 30);
    deleteButton.setBounds (addButton.getRight() + 2, presetCombo.getY(), 30, 30);
    presetNameLabel.setBounds (presetCombo.getBounds());
    converterLabel.setBounds (177, 400, 160, 25);
    mixSlider.setBounds (w / 2 - 70, 401, 140, 20);
    timeBankLabel.setBounds (w - 360, 400, 180, 25);

    // The strips are null until the subclass creates them.
    if (inputStrip != nullptr)
        inputStrip->setBounds (16, 38, 139, 395);

    if (outputStrip != nullptr)
        outputStrip->setBounds (1124, 38, 139, 395);
}

void TitleComp::timerCallback (int timerId)
{
    if (timerId == mixTimer)
    {
        // Timers repeat until stopped, so this stop makes it a one-shot and lets the next mix
        // change start a new wait.
        stopTimer (mixTimer);
        session.sendAudioLink (slotIndex);
        return;
    }

    if (timerId != statusTimer)
        return;

    const auto device = statusDevice();

    if (device == nullptr)
        return;

    // Read once, so the test and the division see the same value even if it changes meanwhile. A
    // preview of 22500 gives 22500 / 45000 = 0.5, which previewBar picks up through its reference
    // to previewProgress.
    const auto preview = device->preview.load();

    if (preview > 0)
    {
        previewProgress = (double) ((float) preview / fullPreview);
        previewBar.setVisible (true);
    }
    else
    {
        previewProgress = 0.0;
        previewBar.setVisible (false);
    }

    const auto seconds = device->freeSeconds.load();
    // Only the exact value 500000 shows as unlimited; 5400 seconds show as "Time Bank: 90.00 min".
    const auto text = seconds == unlimitedTimeBank ? juce::String ("Time Bank: Unlimited")
                                                   : "Time Bank: " + juce::String ((float) seconds / 60.0f, 2) + " min";
    timeBankLabel.setText (text, juce::dontSendNotification);
}

//==============================================================================
void TitleComp::comboBoxChanged (juce::ComboBox* box)
{
    auto entry = slotEntry();

    if (box == &presetCombo)
    {
        const int id = presetCombo.getSelectedId();
        const auto name = presetCombo.getText();

        if (currentPanel == nullptr)
            return;

        // The id tells the two lists apart: the second user name has 2002, the third factory name
        // 1003. Factory ids stay below 2000 for up to 999 names. With nothing selected the id is 0
        // and neither branch runs.
        if (id >= 2000)
        {
            currentPanel->loadUserPreset (name);
            log ("KT-user preset selected: " + name);
        }
        else if (id >= 1000)
        {
            currentPanel->loadFactoryPreset (name);
            log ("KT-factory preset selected: " + name);
        }
    }
    else if (box == &linkCombo)
    {
        // Linking acts on the panel's controls only; nothing goes to the studio.
        if (entry.isValid())
            entry.setProperty (linkKey, linkCombo.getSelectedId(), nullptr);
    }
    else if (box == &midSideCombo)
    {
        if (entry.isValid())
            entry.setProperty (midSideKey, midSideCombo.getSelectedId(), nullptr);

        session.sendAudioLink (slotIndex);
    }
}

void TitleComp::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
    {
        // Shown first, since an editor in a hidden label cannot take the keyboard focus.
        presetNameLabel.setVisible (true);
        presetNameLabel.showEditor();
        repaint();
    }
    else if (button == &deleteButton)
    {
        if (currentPanel != nullptr)
            currentPanel->deleteUserPreset (presetCombo.getText());

        fillPresetCombo();
    }
}

void TitleComp::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    if (label == &presetNameLabel)
        editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff555555));
}

void TitleComp::editorHidden (juce::Label* label, juce::TextEditor&)
{
    if (label != &presetNameLabel)
        return;

    // Return or a lost focus has already taken the typed text over; Escape left it empty.
    const auto name = presetNameLabel.getText();

    // Saved before the refill below, so that the new name is listed. Clearing the label makes the
    // next "+" start empty and keeps a later Escape from saving this name again.
    if (name.isNotEmpty())
    {
        if (currentPanel != nullptr)
            currentPanel->saveUserPreset (name);

        presetNameLabel.setText ({}, juce::dontSendNotification);
    }

    presetNameLabel.setVisible (false);
    fillPresetCombo();
}

// A running timer is left alone, because starting it again would put the send off for as long as
// the slider moves. Changes at 0, 40 and 90 ms lead to one send at about 100 ms, after the value
// of 90 ms was stored.
void TitleComp::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &mixSlider)
        return;

    auto entry = slotEntry();

    if (entry.isValid())
        entry.setProperty (mixKey, mixSlider.getValue(), nullptr);

    // At most one update per 100 ms, with the values of the moment it goes out.
    if (! isTimerRunning (mixTimer))
        startTimer (mixTimer, timerPeriodMs);
}
