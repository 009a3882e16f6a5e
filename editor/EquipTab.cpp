// The equipment page as a component: its controls, the slot strip, layout, drawing and the
// 30 ms refresh of the slots and meters.

#include "editor/EquipTab.h"

#include "core/Constants.h"
#include "core/Folders.h"
#include "core/Session.h"
#include "editor/ManageMenuDialog.h"
#include "editor/MenuItems.h"
#include "editor/PageImages.h"
#include "offline/SourceComp.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/MeterComp.h"
#include "panels/framework/TitleComp.h"

namespace
{
const juce::Colour selectedText (0xffaff2af);
const juce::Colour unselectedText (0xff808080);

const char* const chainBoxTooltip =
    "Use this to select between two different active chains, which can then be compared for quickly trying "
    "alternate settings.  Build each chain independently, or copy the chain from one active area to another "
    "and change from there.";
} // namespace

EquipTab::EquipTab (Session& s, SourceComp& source)
    : session (s), presets (s.getPresets()), sourcePage (source), watchComp (s)
{
    // A ValueTree is a handle to shared data, so changes made through rack are changes to the
    // session's own parameter state.
    rack = session.getParameterState().state.getOrCreateChildWithName ("rack", nullptr);
    session.addActionListener (this);

    auto& state = session.getUiState();

    chainBox.setTextWhenNothingSelected ("<Chain>");
    chainBox.addItem ("Chain A", 1);
    chainBox.addItem ("Chain B", 2);
    chainBox.addSeparator();
    // Ids 1 and 2 are the chains, matching the stored "rack_sel" value. Ids 3 and 4 are copy
    // commands in the same menu, and choosing one reaches the same combo box listener.
    chainBox.getRootMenu()->addCustomItem (3, std::make_unique<MenuItem> ("Copy A to B"), nullptr, "Copy A to B");
    chainBox.getRootMenu()->addCustomItem (4, std::make_unique<MenuItem> ("Copy B to A"), nullptr, "Copy B to A");
    chainBox.addListener (this);
    chainBox.setTooltip (chainBoxTooltip);
    // Silent, since this only displays the stored choice and must not count as the user switching
    // chains.
    chainBox.setSelectedId (getRackSelection(), juce::dontSendNotification);
    addAndMakeVisible (chainBox);

    bypassAllButton.setClickingTogglesState (true);
    bypassAllButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    bypassAllButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xfffdc714));
    bypassAllButton.addListener (this);
    bypassAllButton.setTooltip ("Click here to bypass all audio processing.");
    // Unlike the chain box, this notifies: with the listener already attached, a stored bypass of
    // true runs the click handler as a press would. A stored false equals the button's initial
    // state, so nothing is sent.
    bypassAllButton.setToggleState (state.getBoolAttribute ("master_bypass", false), juce::sendNotification);
    addAndMakeVisible (bypassAllButton);

    for (auto* button : { &clearButton, &addButton, &presetsButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    presetLabel.setText ("Preset: ", juce::dontSendNotification);
    presetLabel.setJustificationType (juce::Justification::centredRight);
    presetLabel.setFont (juce::Font (14.0f));
    presetLabel.attachToComponent (&presetNameLabel, true);
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x4c000000));
    presetNameLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x4c808080));
    presetNameLabel.setFont (juce::Font (14.0f));
    addAndMakeVisible (presetNameLabel);

    saveButton.setTooltip ("Updates the current preset with the currently loaded equipment and controls");
    saveButton.addListener (this);
    addAndMakeVisible (saveButton);

    addAndMakeVisible (watchComp);
    watchComp.addActionListener (this);

    // Without a connection buildSlotPanels returns before reading the selection, so this value
    // stands. Its default of -1 means no slot, which makes paint draw the rack background.
    selected = state.getIntAttribute ("selected", -1);
    // Triggers a first resized() while there are no panels yet. Offline it is the layout that
    // stays, as buildSlotPanels then leaves before its own.
    setSize (pageWidth, pageHeight);

    // Empties the shared rack tree itself, not a copy, and with no undo manager the removal can't
    // be undone.
    if (! session.isConnected())
        rack.removeAllChildren (nullptr);

    buildSlotPanels();
}

EquipTab::~EquipTab()
{
    session.getUiState().setAttribute ("selected", selected);
    // The timer callback walks the panels, so it is stopped before they are destroyed.
    stopTimer();

    if (manageWindow != nullptr)
        manageWindow->exitModalState (0);

    delete manageWindow.getComponent();
    manageDialog.reset();

    watchComp.removeActionListener (this);
    session.removeActionListener (this);
    destroyPanels();

    for (auto* button : { &bypassAllButton, &clearButton, &addButton, &presetsButton, &saveButton })
        button->removeListener (this);

    chainBox.removeListener (this);
}

int EquipTab::getRackSelection() const
{
    return session.getUiState().getIntAttribute ("rack_sel", 1);
}

void EquipTab::writeSelected()
{
    session.getUiState().setAttribute ("selected", selected);
}

// Null when there is no panel at that index or the panel has no header; callers test the result
// before using it.
TitleComp* EquipTab::getHeader (int slot) const
{
    if (auto* panel = slotPanels[slot])
        return panel->getHeader().get();

    return nullptr;
}

//==============================================================================
void EquipTab::destroyPanels()
{
    // A header is a child of the page, owned by its tile alone: it leaves the page as the tile
    // deletes it. Taking it off first would have every combo box inside it rebuild its text
    // just before it goes.
    slotPanels.clear();
    meterPanels.clear();
}

// Rebuilds tiles and meters from the rack tree. Stopping the timer first also covers the early
// return: a page without a connection is left with no panels and no refresh running.
void EquipTab::buildSlotPanels()
{
    stopTimer();
    destroyPanels();

    if (! session.isConnected())
        return;

    const int children = rack.getNumChildren();

    // The last child gets no tile: a rack of four children makes three slots, and a rack of one
    // makes none but still gets the output meter.
    for (int i = 0; i < children - 1; ++i)
    {
        const auto slot = rack.getChild (i);
        const int left = slot.getProperty ("left");
        const int right = slot.getProperty ("right");

        // One device serves both sides when left and right are equal, or when the right is
        // noDevice. Two different values make a dual tile, even if it is the left that is
        // noDevice.
        if (left == right || right == equips::noDevice)
        {
            slotPanels.add (new SingleEquipPanelComp (i, session, slot));
            meterPanels.add (new SingleMeterPanelComp (i, session, slot));
        }
        else
        {
            slotPanels.add (new DualEquipPanelComp (i, session, slot));
            meterPanels.add (new DualMeterPanelComp (i, session, slot));
        }
    }

    // Added last, so meterPanels[i] belongs to slotPanels[i] and getLast() is the output meter.
    // Layout and showSelection rely on this order.
    if (children > 0)
        meterPanels.add (new OutputMeterPanelComp (slotPanels.size(), session));

    selected = session.getUiState().getIntAttribute ("selected", 0);
    showSelection (true);

    if (children > 0)
    {
        // showSelection adds one meter per slot, which leaves out the output meter.
        addAndMakeVisible (meterPanels.getLast());
        startTimer (refreshMs);
    }

    // The page's size hasn't changed, so JUCE wouldn't call this by itself and the new panels
    // would keep empty bounds.
    resized();
    repaint();
}

// Can be called again after a selection change, as adding a component that is already a child does
// nothing. Headers are added hidden, then just the selected one is shown. An index outside the
// slots, such as -1, leaves every tile unlit.
void EquipTab::showSelection (bool withMeters)
{
    for (int i = 0; i < slotPanels.size(); ++i)
    {
        auto* panel = slotPanels[i];
        addAndMakeVisible (panel);

        auto* header = panel->getHeader().get();

        if (header != nullptr)
            addChildComponent (header);

        const bool isSelected = i == selected;
        panel->selected = isSelected;

        if (header != nullptr)
            header->setVisible (isSelected);

        panel->getNameLabel().setColour (juce::Label::textColourId, isSelected ? selectedText : unselectedText);
        panel->getMakerLabel().setColour (juce::Label::textColourId, isSelected ? selectedText : unselectedText);
        panel->repaint();

        if (withMeters)
            addAndMakeVisible (meterPanels[i]);
    }
}

//==============================================================================
void EquipTab::timerCallback()
{
    refresh (2);
}

// 1 updates the availability in the favorites strip, 2 is the timer's pass over slots and meters,
// and other values are ignored.
void EquipTab::refresh (int what)
{
    if (what == 1)
    {
        watchComp.updateAvailability (session);
        return;
    }

    if (what != 2)
        return;

    for (auto* panel : slotPanels)
        panel->updateAnalogState();

    for (auto* meters : meterPanels)
        meters->updateLevels();

    // The other headers are hidden, so their meters are skipped. The range test covers -1 and a
    // stored index beyond the current slots.
    if (selected >= 0 && selected < slotPanels.size())
        if (auto* header = getHeader (selected))
            header->refreshMeters();
}

//==============================================================================
void EquipTab::paint (juce::Graphics& g)
{
    g.drawImageAt (pageimages::equipmentBackground(), -5, 10);

    if (selected == -1)
    {
        const auto background = pageimages::rackBackground (session, session.getSettings());

        if (background.isValid())
            g.drawImageWithin (background, 400, 300, getWidth() / 3, getHeight() / 3,
                               juce::RectanglePlacement::centred);
    }

    g.setColour (juce::Colour (0x33ffffff));
    g.setFont (juce::Font (20.0f));
    g.drawText ("Favorites", 0, watchComp.getY() - 40, getWidth(), 40, juce::Justification::centred, true);
}

void EquipTab::resized()
{
    const int w = getWidth(), h = getHeight();

    bypassAllButton.setBounds (33, 32, 105, 30);
    const int top = bypassAllButton.getY();
    clearButton.setBounds (185, top, 110, 30);
    chainBox.setBounds (w / 2 - 60, top, 120, 30);
    presetsButton.setBounds (780, top, 130, 30);
    presetNameLabel.setBounds (presetsButton.getRight() + 65, presetsButton.getY(), 210, 30);
    saveButton.setBounds (presetNameLabel.getRight() + 5, presetsButton.getY(), 50, 30);

    const int row = top + 40;

    // The button sits about mid-way in the next tile's place. With no slots it spans x 79 to 119,
    // where a first tile would span 36 to 164; each slot moves it by 154, the strip's full pitch
    // of 15 + 5 + 128 + 6. At eight slots it shrinks to nothing.
    if (slotPanels.size() < 8)
        addButton.setBounds (79 + 154 * slotPanels.size(), top + 85, 40, 30);
    else
        addButton.setBounds (0, 0, 0, 0);

    // All headers share one rectangle, which works because showSelection leaves at most one
    // visible.
    for (int i = 0; i < slotPanels.size(); ++i)
        if (auto* header = getHeader (i))
            header->setBounds (0, top + 198, w, 433);

    watchComp.setBounds (0, h - 110, w, 105);

    // The strip, left to right; every width is cut to what remains of the page's width.
    int remaining = w;
    int x = juce::jmin (16, remaining);
    remaining -= x;

    for (int i = 0; i < slotPanels.size(); ++i)
    {
        // Each jmin takes no more than what is left, so widths never go negative. With 30 pixels
        // remaining, the meter gets 15, the gap 5, the tile 10 and the last gap 0; later slots get
        // zero width.
        const int m = juce::jmin (15, remaining);
        const int gap1 = juce::jmin (5, remaining - m);
        meterPanels[i]->setBounds (x, row, m, 123);
        remaining -= m + gap1;

        const int p = juce::jmin (128, remaining);
        const int gap2 = juce::jmin (6, remaining - p);
        slotPanels[i]->setBounds (x + m + gap1, row, p, 123);
        remaining -= p + gap2;
        x += m + gap1 + p + gap2;
    }

    // False when no panels were built, where getLast() would have nothing to give.
    if (meterPanels.size() > slotPanels.size())
    {
        const int o = juce::jmin (16, remaining);
        meterPanels.getLast()->setBounds (x, row, o, 123);
        x += o;
        remaining -= o;
    }

    // What is left of the strip after the output meter. With two slots x is 16 + 2 * 154 + 16 =
    // 340, and the width is the page's less 340.
    freeArea = { x, row, remaining, 123 };
}
