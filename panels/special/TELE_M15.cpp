/*
 * Turns two meter readings into counter texts, a countdown and automatic button presses.
 * refreshMeters reads both values, lets telem15::evaluate decide and applies the result in a fixed
 * order. Automatic presses go through the buttons with notification, so they take the same path as
 * a click: the radio group releases the button that was on, and buttonClicked starts or stops the
 * reel timer from Rec/Play's new state. The constructor creates all buttons and reels, so the
 * other methods use them without null checks.
 */
#include "panels/special/TELE_M15.h"

#include "panels/special/SinglePrecision.h"

#if TESSIVOX_HAS_COUNTER_FONT
 #include "CounterFontData.h"
#endif

namespace
{
const juce::String backgroundName ("TELE_M15/m15_bg.jpg");
const juce::String reelImage ("TELE_M15/tape_90f.png");

// A counter value in whole seconds: the reading in single precision, truncated.
int secondsOf (double reading)
{
    return meters::toInt (inSinglePrecision (reading));
}

// One step of a reel: 1/60 of a turn, wrapping before it completes.
float advance (float position)
{
    const auto next = (float) ((double) position + 0.01666667);
    // From 0, the 58th step gives about 0.967 and the 59th about 0.983, which is past 0.98 and
    // becomes 0, so a turn has 59 positions.
    return next >= 0.98f ? 0.0f : next;
}
} // namespace

juce::Font TELE_M15::counterFont()
{
#if TESSIVOX_HAS_COUNTER_FONT
    // Made on the first call and kept. A failed creation is kept as well, and later calls then use
    // the default font below.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (CounterFontData::DSEG7ClassicRegular_ttf,
                                                                           (size_t) CounterFontData::DSEG7ClassicRegular_ttfSize);

    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (18.0f);
#endif

    return juce::Font (18.0f);
}

TELE_M15::TELE_M15 (Session& s, EquipPtr e, const AudioParameter::ParameterList*)
    : EquipComp (s, std::move (e), backgroundName)
{
    auto& state = getParameterState();
    wind = std::make_unique<SwitchCustom> (state, paramIdAt (0), "TELE_M15/button_wind.png");
    recPlay = std::make_unique<SwitchCustom> (state, paramIdAt (1), "TELE_M15/button_rec_play.png");
    stop = std::make_unique<SwitchCustom> (state, paramIdAt (2), "TELE_M15/button_stop.png");
    reel1 = std::make_unique<Indicator> (0, reelImage, 90);
    reel2 = std::make_unique<Indicator> (1, reelImage, 90);

    for (auto* button : { wind.get(), recPlay.get(), stop.get() })
    {
        // A JUCE radio group works among the children of one parent, so the buttons must be added
        // before Stop is switched on below.
        addAndMakeVisible (*button);
        button->setRadioGroupId (transportRadioGroup);
    }

    addAndMakeVisible (*reel1);
    addAndMakeVisible (*reel2);

    for (auto* counter : { &upperCounter, &lowerCounter })
    {
        counter->setFont (counterFont());
        counter->setColour (juce::Label::textColourId, juce::Colours::red.brighter (0.4f));
        counter->setJustificationType (juce::Justification::left);
        addAndMakeVisible (*counter);
    }

    countdown.setFont (juce::Font (18.0f, juce::Font::plain));
    countdown.setColour (juce::Label::textColourId, juce::Colours::red.darker (0.4f));
    countdown.setJustificationType (juce::Justification::horizontallyCentred);
    addAndMakeVisible (countdown);

    // Building the panel always leaves the transport at Stop.
    stop->setToggleState (true, juce::sendNotification);
    recPlay->addListener (this);
}

TELE_M15::~TELE_M15()
{
    // Done while recPlay still exists: the members are destroyed right after this body, and the
    // base class after them.
    recPlay->removeListener (this);
    stopTimer (reelTimerId);
}

void TELE_M15::resized()
{
    wind->setBounds (0, 110, wind->getStateWidth(), wind->getStateHeight());
    recPlay->setBounds (126, 110, recPlay->getStateWidth(), recPlay->getStateHeight());
    stop->setBounds (220, 110, stop->getStateWidth(), stop->getStateHeight());
    reel1->setBounds (480, 2, reel1->getFrameWidth(), reel1->getFrameHeight());
    reel2->setBounds (760, 2, reel2->getFrameWidth(), reel2->getFrameHeight());
    upperCounter.setBounds (677, 130, 210, 35);
    lowerCounter.setBounds (677, 190, 210, 35);
    // Placed from Wind's bounds, so Wind must be laid out first.
    countdown.setBounds (wind->getRight() - 10, wind->getBottom() + 15, 270, 35);
}

void TELE_M15::refreshMeters()
{
    telem15::Reading reading;
    reading.p = secondsOf (getMeterValue (0));
    reading.q = secondsOf (getMeterValue (1));
    reading.bothReported = getEquip() != nullptr && getEquip()->getNumMeters() >= 2;

    lowerCounter.setText (telem15::formatCounter (reading.p), juce::dontSendNotification);
    upperCounter.setText (telem15::formatCounter (reading.q), juce::dontSendNotification);

    const auto actions = telem15::evaluate (reading, { wind->getToggleState(), wind->isEnabled() });

    if (actions.pressStop)
        stop->setToggleState (true, juce::sendNotification);

    // Comes before the press below: with Wind still locked, p = 3550 and q = 3600 ask for both in
    // one refresh, and Wind is then unlocked first.
    if (actions.enableWind.has_value())
        wind->setEnabled (*actions.enableWind);

    if (actions.pressWind)
        wind->setToggleState (true, juce::sendNotification);

    if (actions.countdown.has_value())
        countdown.setText (*actions.countdown, juce::dontSendNotification);
}

void TELE_M15::timerCallback (int timerId)
{
    positionA = advance (positionA);
    positionB = advance (positionB);

    if (timerId == reelTimerId)
    {
        reel1->setValue (positionA);
        reel2->setValue (positionB);
    }

    EquipComp::timerCallback (timerId);
}

void TELE_M15::buttonClicked (juce::Button* button)
{
    if (button == recPlay.get())
    {
        // Also reached when another button of the group comes on, since JUCE switches Rec/Play off
        // with the same notification; that is what stops the reels.
        if (recPlay->getToggleState())
            startTimer (reelTimerId, reelTimerPeriodMs);
        else
            stopTimer (reelTimerId);
    }

    // Passed on for Rec/Play too, so that the base class's own handling still runs.
    EquipComp::buttonClicked (button);
}
