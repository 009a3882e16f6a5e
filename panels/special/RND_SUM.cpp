/*
 * Builds the mixer panel, lays out its knobs and keeps the channel labels and the Level links in
 * step with the device's channel names. The constructor creates every widget first, because
 * reading the names fills the labels and pairing takes pointers to the knobs. After that a timer
 * polls the names, and a change leads to a fresh set of links and turned pans. The links hold
 * plain pointers, so their listeners come off before the knobs are destroyed.
 */
#include "panels/special/RND_SUM.h"

namespace
{
const juce::String backgroundName ("RND_SUM/rnd_5059_bg.jpg");
const juce::String levelImage ("RND_SUM/small_knob_red_90f.png");
const juce::String panImage ("RND_SUM/small_knob_black_90f.png");

// Places of the channel knobs, channels 1..16.
const int levelX[RND_SUM::numChannels] { 28, 130, 233, 335, 437, 539, 641, 743, 27, 129, 231, 333, 435, 537, 639, 741 };
// Each pan knob sits 42 to the right of its Level knob, as channel 1 shows with 28 and 70.
const int panX[RND_SUM::numChannels]   { 70, 172, 275, 377, 479, 581, 683, 785, 69, 171, 273, 375, 477, 579, 681, 783 };

// The channel knobs take controls 0..31: channel 1 has 0 and 2, channel 9 has 1 and 3, channel 16
// has 29 and 31.
constexpr int silkControl = 32, textureControl = 33, stereo1Control = 34;

void place (juce::Component& knob, int x, int y, const SliderCustom& strip)
{
    knob.setBounds (x, y, strip.getFrameWidth(), strip.getFrameHeight());
}
} // namespace

RND_SUM::RND_SUM (Session& s, EquipPtr e, const AudioParameter::ParameterList*, const PanelHeaderControls& header)
    : EquipComp (s, std::move (e), backgroundName),
      linkCombo (header.linkMode),
      midSideCombo (header.midSide)
{
    auto& state = getParameterState();

    for (int c = 1; c <= numChannels; ++c)
    {
        levelKnobs[(size_t) c - 1] = std::make_unique<SliderContinuous> (state, paramIdAt (levelControl (c)), levelImage, 90);
        panKnobs[(size_t) c - 1] = std::make_unique<SliderContinuous> (state, paramIdAt (panControl (c)), panImage, 90);
        channelLabels[(size_t) c - 1] = std::make_unique<juce::Label>();
    }

    silk = std::make_unique<SwitchDiscrete> (state, paramIdAt (silkControl), "RND_SUM/rnd_5059_button_silk_3f.png", 3);
    texture = std::make_unique<SliderContinuous> (state, paramIdAt (textureControl), "RND_SUM/small_knob_white_90f.png", 90);
    stereo1 = std::make_unique<SliderContinuous> (state, paramIdAt (stereo1Control), "RND_SUM/large_knob_red_90f.png", 90);

    for (size_t i = 0; i < (size_t) numChannels; ++i)
    {
        addAndMakeVisible (*levelKnobs[i]);
        addAndMakeVisible (*panKnobs[i]);

        auto& label = *channelLabels[i];
        label.setFont (juce::Font (14.0f));
        label.setJustificationType (juce::Justification::centredTop);
        label.setInterceptsMouseClicks (true, true);
        addAndMakeVisible (label);
    }

    addAndMakeVisible (*texture);
    addAndMakeVisible (*stereo1);
    addAndMakeVisible (*silk);

    // The names the source page already gave: labels and pairs as they stand, pans untouched.
    readNames();
    pair (false);

    startTimer (namesTimerId, namesTimerPeriodMs);
}

RND_SUM::~RND_SUM()
{
    stopTimer (namesTimerId);
    removeLinkListeners();
}

void RND_SUM::resized()
{
    for (int c = 1; c <= numChannels; ++c)
    {
        const auto i = (size_t) c - 1;
        const auto upper = c <= 8;
        place (*levelKnobs[i], levelX[i], upper ? 76 : 154, *levelKnobs[i]);
        place (*panKnobs[i], panX[i], upper ? 113 : 191, *panKnobs[i]);
        // Both rows share eight columns: channels 2 and 10 both get x = 15 + 102 * 1 = 117.
        channelLabels[i]->setBounds (15 + 102 * ((c - 1) % 8), upper ? 30 : 241, 100, 35);
    }

    place (*silk, 844, 134, *silk);
    place (*texture, 894, 119, *texture);
    place (*stereo1, 857, 50, *stereo1);

    if (midSideCombo != nullptr)
        midSideCombo->setVisible (false);
}

bool RND_SUM::readNames()
{
    // Without a device the list is empty, which empties every channel's name.
    const auto changed = channels.update (getEquip() != nullptr ? getEquip()->getChannelNames() : juce::StringArray());

    for (int i = 0; i < numChannels; ++i)
    {
        auto& label = *channelLabels[(size_t) i];
        label.setTooltip (channels.getName (i));
        label.setText (RndSumChannels::labelTextFor (channels.getName (i)), juce::dontSendNotification);
    }

    return changed;
}

void RND_SUM::pair (bool turnPans)
{
    removeLinkListeners();
    sliderLinks.clear();

    // Hidden first and shown again by the first pair found, so the list stays hidden when there is
    // no pair.
    if (linkCombo != nullptr)
        linkCombo->setVisible (false);

    for (auto left : channels.pairs())
    {
        sliderLinks.push_back ({ levelKnobs[(size_t) left].get(), levelKnobs[(size_t) left + 1].get(), 0.0f });

        if (turnPans)
        {
            // Every pair is turned again, also one that stood before the name change, so a pan the
            // user has moved since goes back to its side.
            panKnobs[(size_t) left]->setValue (0.0, juce::sendNotificationAsync);
            panKnobs[(size_t) left + 1]->setValue (1.0, juce::sendNotificationAsync);
        }

        if (linkCombo != nullptr)
        {
            linkCombo->setVisible (true);
            linkCombo->setEnabled (true);
        }
    }

    addLinkListeners();
    repaint();
}

std::vector<int> RND_SUM::getPairedChannels() const
{
    std::vector<int> lefts;

    // A link knows its knobs only by pointer, so the channel is found by comparing; index 0 is
    // reported as channel 1.
    for (const auto& link : sliderLinks)
        for (int i = 0; i < numChannels; ++i)
            if (link.left == levelKnobs[(size_t) i].get())
                lefts.push_back (i + 1);

    return lefts;
}

void RND_SUM::timerCallback (int timerId)
{
    // The id is tested first, so other timers do not read the names; all ids still reach the base
    // class.
    if (timerId == namesTimerId && readNames())
        pair (true);

    EquipComp::timerCallback (timerId);
}
