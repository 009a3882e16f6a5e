/*
 * Shows link levels as narrow bars with clip lamps. The page calls updateLevels() on a panel,
 * which fetches the levels of its link once and pushes them into its two MeterComps; each of those
 * repaints just the lamp or the bar, and only on a change. The panel classes differ in which
 * meters they add and show, and share layoutMeters() for the positions.
 */
#include "panels/framework/MeterComp.h"

#include "core/Session.h"
#include "panels/framework/SlotDevices.h"

#include <cmath>

namespace
{
const juce::Colour lampOff (0xff000000);
const juce::Colour lampOn (0xffb60000);
const juce::Colour barTop (0xffffbe48);
const juce::Colour barBottom (0xff48a448);
const juce::Colour unlit (0xff000000);

constexpr int lampHeight = 4;
constexpr int barOffset = 6;
// The bottom of the scale. toDisplayLevel() divides by its negation, so it must stay below zero.
constexpr float floorDb = -40.0f;
} // namespace

using slotdevices::isChain;
using slotdevices::isOneChannel;

MeterComp::MeterComp() = default;

float MeterComp::toDisplayLevel (float x) noexcept
{
    // Written so that a non-number takes the silent branch.
    float db = floorDb;

    // The added 3.0103 dB brings an amplitude of about 0.707 to 0 dB, a full bar. An amplitude of
    // 0.1 is -20 dB, becomes about -17 dB and shows as (40 - 17) / 40, roughly 0.575.
    if (x > 0.0f)
        db = 20.0f * std::log10 (x) + 3.0103f;

    db = juce::jlimit (floorDb, 0.0f, db);
    return (db - floorDb) / -floorDb;
}

void MeterComp::setLevel (float linearAmplitude)
{
    const auto newLevel = toDisplayLevel (linearAmplitude);

    // An exact comparison is enough: everything at or below the floor maps to exactly 0, so
    // changing quiet levels cause no repaints.
    if (newLevel == level)
        return;

    level = newLevel;
    repaint (barArea);
}

void MeterComp::setClip (bool shouldClip)
{
    if (shouldClip == clip)
        return;

    clip = shouldClip;
    repaint (lampArea);
}

void MeterComp::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    g.setColour (clip ? lampOn : lampOff);
    g.fillRect (lampArea);

    if (level > 0.0f)
    {
        // The gradient spans the whole bar and the unlit part is painted over it, so a row keeps
        // its colour whatever the level is.
        g.setGradientFill (juce::ColourGradient (barTop, 0.0f, (float) barOffset, barBottom, 0.0f, (float) h, false));
        g.fillRect (barArea);
    }

    // The unlit part from the top; below one row it is not drawn.
    auto dark = (int) ((float) (h - barOffset) * (1.0f - level));

    if (dark < 1)
        dark = 0;

    g.setColour (unlit);
    // In a meter 106 high at level 0.75, the bar has 100 rows and the upper 25 of them are
    // covered. At level 0 the whole bar is.
    g.fillRect (0, barOffset, w, dark);
}

void MeterComp::resized()
{
    // Both areas are empty until the first resize, and the setters repaint by them.
    lampArea = { 0, 0, getWidth(), lampHeight };
    barArea = { 0, barOffset, getWidth(), getHeight() - barOffset };
}

//==============================================================================
MeterPanelComp::MeterPanelComp (int index, Session& s)
    : linkIndex (index), session (s)
{
}

MeterPanelComp::~MeterPanelComp() = default;

void MeterPanelComp::updateLevels()
{
    const auto levels = session.getAudioLinkLevels (linkIndex);

    leftMeter.setLevel (levels.left);
    rightMeter.setLevel (levels.right);
    leftMeter.setClip (levels.leftClip);
    rightMeter.setClip (levels.rightClip);
}

void MeterPanelComp::layoutMeters (bool twoMeters)
{
    const int h = getHeight();

    if (twoMeters)
    {
        leftMeter.setBounds (3, 0, 4, h);
        rightMeter.setBounds (9, 0, 4, h);
    }
    else
    {
        // The right meter's bounds are left alone here, as it is not shown in this layout.
        leftMeter.setBounds (6, 0, 4, h);
    }
}

//==============================================================================
SingleMeterPanelComp::SingleMeterPanelComp (int slotIndex, Session& s, const juce::ValueTree& slot)
    : MeterPanelComp (slotIndex, s),
      device (s.getEquip ((int) slot.getProperty ("left")))
{
    addAndMakeVisible (leftMeter);

    if (! isOneChannel (device))
        addAndMakeVisible (rightMeter);

    // A wired chain shows no meters under its tile.
    if (isChain (device))
    {
        // Hiding has to come after the adding above, because addAndMakeVisible() sets the visible
        // flag.
        leftMeter.setVisible (false);
        rightMeter.setVisible (false);
    }
}

void SingleMeterPanelComp::resized()
{
    layoutMeters (! isOneChannel (device));
}

//==============================================================================
DualMeterPanelComp::DualMeterPanelComp (int slotIndex, Session& s, const juce::ValueTree& slot)
    : MeterPanelComp (slotIndex, s),
      leftDevice (s.getEquip ((int) slot.getProperty ("left"))),
      rightDevice (s.getEquip ((int) slot.getProperty ("right")))
{
    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);

    // The left device alone decides whether the slot counts as a chain.
    if (isChain (leftDevice))
    {
        leftMeter.setVisible (false);
        rightMeter.setVisible (false);
    }
}

void DualMeterPanelComp::resized()
{
    layoutMeters (true);
}

//==============================================================================
OutputMeterPanelComp::OutputMeterPanelComp (int index, Session& s)
    : MeterPanelComp (index, s)
{
    addAndMakeVisible (leftMeter);

    if (session.getNumOutputs() > 1)
        addAndMakeVisible (rightMeter);
}

void OutputMeterPanelComp::resized()
{
    // This test must agree with the one in the constructor, or a right meter could be shown
    // without bounds.
    layoutMeters (session.getNumOutputs() >= 2);
}
