/*
 * Runs the gain strip of one link in the rack: sliders, meters, connection mode, balance and I/O
 * link. The link's entry in the shared rack tree holds the settings. Controls write to it, and the
 * tree's callbacks bring the controls back in line through refreshFromTree(), which also arms a
 * short timer so that a burst of changes leads to few sends to the session. A second timer reads
 * the levels, feeds the meters, collects balance samples and decides which controls are shown and
 * enabled. The stereo and mono classes choose the meters, place the controls and paint the scale.
 */
#include "panels/framework/MeterGainComp.h"

#include "core/Session.h"

#include <cmath>
#include <numeric>

namespace
{
const juce::Identifier gainLeftKey ("gain_left");
const juce::Identifier gainRightKey ("gain_right");
const juce::Identifier gainLinkKey ("gain_link");
const juce::Identifier analogKey ("analog");

const juce::Colour trackColour (0xff3c3c3c);   // 0xff555555 darkened by 1/1.4
const juce::Colour buttonTextOff (0xff747474); // 0xff808080 darkened by 1/1.1
const juce::Colour buttonTextOn (0xff90ee90);

// Item IDs start at 1 because a combo box uses 0 for no selection.
constexpr int standardId = 1;
constexpr int analogId = 2;
// A balance sample is recorded only when all four levels it is made from lie above this.
constexpr float levelFloor = 0.001f;
constexpr float balanceThresholdDb = 0.2f;

const char* const modeTooltip =
    "This changes the type of connection between the devices.  A standard connection is routed through the "
    "converter in the digital domain and enables a digital gain, bypass, and balance functionality.  Analog "
    "routes through a hardware relay for a full analog path.";

const char* const balanceTooltip =
    "Provides automatic left/right balance correction for any imbalance introduced by the preceding device.";
} // namespace

MeterGainComp::MeterGainComp (int index, Session& s, bool isChain)
    : linkIndex (index),
      chain (isChain),
      leftGain (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      rightGain (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      session (s),
      rack (s.getParameterState().state.getOrCreateChildWithName ("rack", nullptr))
{
    // Registers for the events of nested children too, so that mouseDown() sees double-clicks on
    // the sliders.
    addMouseListener (this, true);

    for (auto* slider : { &leftGain, &rightGain })
    {
        // The colour before the text box: a slider builds its text box anew for every colour set.
        slider->setRange (-20.0, 20.0, 0.1);
        slider->setColour (juce::Slider::trackColourId, trackColour);
        slider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, slider->getTextBoxWidth(), slider->getTextBoxHeight());
        addAndMakeVisible (*slider);
        slider->addListener (this);
    }

    for (auto* button : { &linkButton, &ioLinkButton })
    {
        button->setButtonText (button == &linkButton ? "Link L/R" : "I/O Link");
        // The button has already changed its state when buttonClicked() reads it.
        button->setClickingTogglesState (true);
        button->setColour (juce::TextButton::textColourOffId, buttonTextOff);
        button->setColour (juce::TextButton::textColourOnId, buttonTextOn);
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    modeSelector.addItem ("Standard", standardId);
    modeSelector.addItem ("Analog", analogId);
    modeSelector.addListener (this);
    modeSelector.setTooltip (modeTooltip);
    // Without a notification, as comboBoxChanged() would otherwise write to the rack and send the
    // configuration during construction.
    modeSelector.setSelectedId (standardId, juce::dontSendNotification);
    // Stays hidden until updateFromLevels() finds the link's third flag set.
    addChildComponent (modeSelector);

    // The rack's input has no preceding device to balance against.
    if (linkIndex > 0)
    {
        balanceButton.setButtonText ("Balance");
        balanceButton.addListener (this);
        balanceButton.setTooltip (balanceTooltip);
        addAndMakeVisible (balanceButton);
    }

    // Fills the controls before the strip starts to listen. This also arms the send timer, so a
    // new strip sends its link once without any change by the user.
    refreshFromTree();
    rack.addListener (this);

    startTimer (meterTimer, meterPeriodMs);
}

MeterGainComp::~MeterGainComp()
{
    stopTimer (meterTimer);
    stopTimer (sendTimer);

    leftGain.removeListener (this);
    rightGain.removeListener (this);
    removeMouseListener (this);
    linkButton.removeListener (this);
    balanceButton.removeListener (this);
    ioLinkButton.removeListener (this);
    modeSelector.removeListener (this);
    rack.removeListener (this);
}

juce::ValueTree MeterGainComp::entry (int index) const
{
    // An index outside the rack gives an invalid tree. Its properties read as 0 or false, so
    // readers need no check, but writers test isValid() first.
    return rack.getChild (index);
}

bool MeterGainComp::isAnalog (int index) const
{
    return (bool) entry (index).getProperty (analogKey);
}

bool MeterGainComp::isStereo() const
{
    // The right meter's own visible flag serves as the stereo flag; showMeters() sets it, so
    // hiding that meter for another reason would also stop the right gain from being propagated.
    return rightMeter.isVisible();
}

//==============================================================================
void MeterGainComp::refreshFromTree()
{
    const auto e = entry (linkIndex);

    // The controls are set without notifications throughout, or each refresh would write back to
    // the tree that caused it.
    leftGain.setValue ((double) e.getProperty (gainLeftKey), juce::dontSendNotification);
    rightGain.setValue ((double) e.getProperty (gainRightKey), juce::dontSendNotification);
    linkButton.setToggleState ((bool) e.getProperty (gainLinkKey), juce::dontSendNotification);
    modeSelector.setSelectedId ((bool) e.getProperty (analogKey) ? analogId : standardId, juce::dontSendNotification);

    // Taken anew from the stored gains, so the link also holds after a state is restored: with
    // left 2 and right 5 the offset is 3, and moving left to 4 puts right at 7.
    if (linkButton.getToggleState())
        linkOffset = (float) (rightGain.getValue() - leftGain.getValue());

    // A running timer is not restarted. During a long drag the link is therefore still sent at
    // intervals, not just once the drag ends.
    if (! isTimerRunning (sendTimer))
        startTimer (sendTimer, sendDelayMs);
}

void MeterGainComp::rackChanged()
{
    // The rack belongs to the message thread; a change made elsewhere (a host restoring its
    // state) holds the message thread while the controls follow.
    const juce::MessageManagerLock lock;

    // On the message thread the lock is granted at once. Without it the controls must not be
    // touched.
    if (lock.lockWasGained())
        refreshFromTree();
}

// None of these callbacks looks at which entry changed: a change to any link in the rack refreshes
// this strip and arms its send timer.
void MeterGainComp::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) { rackChanged(); }
void MeterGainComp::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { rackChanged(); }
void MeterGainComp::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { rackChanged(); }
void MeterGainComp::valueTreeChildOrderChanged (juce::ValueTree&, int, int) { rackChanged(); }

//==============================================================================
void MeterGainComp::sliderValueChanged (juce::Slider* slider)
{
    auto e = entry (linkIndex);
    const bool linked = linkButton.getToggleState();

    if (slider == &leftGain)
    {
        const double left = leftGain.getValue();

        if (e.isValid())
        {
            // The other side is written first and without telling this strip. A refresh between
            // the two writes would put the dragged slider back to its old stored gain; after the
            // second write it finds both new values.
            if (linked)
                e.setPropertyExcludingListener (this, gainRightKey, left + (double) linkOffset, nullptr);

            e.setProperty (gainLeftKey, left, nullptr);
        }
    }
    else if (slider == &rightGain)
    {
        const double right = rightGain.getValue();

        if (e.isValid())
        {
            // The mirror case: with an offset of 3, right at 5 puts left at 2.
            if (linked)
                e.setPropertyExcludingListener (this, gainLeftKey, right - (double) linkOffset, nullptr);

            e.setProperty (gainRightKey, right, nullptr);
        }
    }
    else
    {
        return;
    }

    // Must follow the writes above, because propagateIoLink() reads the gains from the tree and
    // not from the sliders.
    if (ioLinkButton.getToggleState())
        propagateIoLink();
}

void MeterGainComp::mouseDown (const juce::MouseEvent& e)
{
    // A double-click on a gain slider sets it back to 0 dB.
    if (e.getNumberOfClicks() < 2)
        return;

    for (auto* slider : { &leftGain, &rightGain })
    {
        if (e.eventComponent != slider)
            continue;

        // After the slider has handled the press itself, and only while the link still leads
        // into the same devices.
        const auto target = entry (linkIndex);
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MeterGainComp> (this), slider,
                                          left = target.getProperty ("left"), right = target.getProperty ("right")]
        {
            // This test also covers the slider pointer, which refers to a member of the strip and
            // is valid only while the strip exists.
            if (safeThis == nullptr)
                return;

            const auto now = safeThis->entry (safeThis->linkIndex);

            // The synchronous notification runs sliderValueChanged(), so the reset reaches the
            // tree, a linked partner and the I/O link just as a drag does.
            if (now.getProperty ("left") == left && now.getProperty ("right") == right)
                slider->setValue (0.0, juce::sendNotificationSync);
        });
    }
}

void MeterGainComp::buttonClicked (juce::Button* button)
{
    if (button == &linkButton)
    {
        auto e = entry (linkIndex);

        if (e.isValid())
            e.setProperty (gainLinkKey, linkButton.getToggleState(), nullptr);

        // Linking keeps the difference that exists at that moment, so neither slider jumps: left
        // -3 and right 1 give an offset of 4.
        if (linkButton.getToggleState())
            linkOffset = (float) (rightGain.getValue() - leftGain.getValue());
    }
    else if (button == &balanceButton)
    {
        correctBalance();
    }
    else if (button == &ioLinkButton)
    {
        // Switching it on applies the present gains at once; switching it off leaves the next
        // link's gains as they are.
        if (ioLinkButton.getToggleState())
            propagateIoLink();
    }
}

void MeterGainComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &modeSelector)
        return;

    auto e = entry (linkIndex);

    // The mode is stored before the configuration is sent, so the rack already holds the new
    // choice at that point.
    if (e.isValid())
        e.setProperty (analogKey, modeSelector.getSelectedId() == analogId, nullptr);

    session.sendConfig();
}

//==============================================================================
void MeterGainComp::propagateIoLink()
{
    const auto e = entry (linkIndex);
    const auto left = (float) e.getProperty (gainLeftKey);
    const bool stereo = isStereo();
    const auto right = stereo ? (float) e.getProperty (gainRightKey) : 0.0f;

    auto next = entry (linkIndex + 1);

    if (next.isValid())
    {
        // The next link gets the opposite gain, so what is added ahead of the device is taken off
        // behind it: +6 dB here stores -6 dB there.
        next.setProperty (gainLeftKey, -left, nullptr);

        if (stereo)
            next.setProperty (gainRightKey, -right, nullptr);
    }

    // The tree writes above have armed the delayed send through the refresh. It is stopped after
    // them because this link is sent right below.
    stopTimer (sendTimer);
    session.sendAudioLink (linkIndex);
    session.sendAudioLink (linkIndex + 1);
}

void MeterGainComp::correctBalance()
{
    // Divides by the full history size, however many samples have been recorded.
    const float average = std::accumulate (history.begin(), history.end(), 0.0f) / (float) historySize;

    // Written as a negation so that an average that is not a number also ends here.
    if (! (std::abs (average) > balanceThresholdDb))
        return;

    juce::Logger::writeToLog (" balancing, correction: " + juce::String (average));

    auto e = entry (linkIndex);

    // A positive average means the right side has lost level against the left, so each side takes
    // half: an average of 1 dB lowers left by 0.5 and raises right by 0.5.
    leftGain.setValue (leftGain.getValue() - average / 2.0f, juce::dontSendNotification);

    if (e.isValid())
        e.setProperty (gainLeftKey, leftGain.getValue(), nullptr);

    // The right slider moves only after the left gain is stored. That write triggers
    // refreshFromTree(), which would set a right slider moved earlier back to its stored value.
    rightGain.setValue (rightGain.getValue() + average / 2.0f, juce::dontSendNotification);

    if (e.isValid())
        e.setProperty (gainRightKey, rightGain.getValue(), nullptr);
}

//==============================================================================
void MeterGainComp::timerCallback (int timerId)
{
    if (timerId == sendTimer)
    {
        // Makes the timer fire once; refreshFromTree() arms it again only when it is not running.
        stopTimer (sendTimer);
        session.sendAudioLink (linkIndex);
        return;
    }

    if (timerId == meterTimer)
        updateFromLevels();
}

void MeterGainComp::updateFromLevels()
{
    // Lock-free reads of the session's link levels: zeros while nothing plays.
    const auto reference = session.getAudioLinkLevels (chain ? 0 : linkIndex - 1);
    // A chain is compared with link 0, any other strip with the link just before it.
    const auto own = session.getAudioLinkLevels (linkIndex);

    // Levels come from the studio: a sample that is not a finite number (an infinite level) is
    // not recorded, so it can never drive a correction.
    const float sample = 20.0f * std::log10 ((reference.right / reference.left) / (own.right / own.left));

    // With equal reference levels and own levels of 0.5 left and 0.25 right, the sample is 20
    // log10 (2), about 6 dB. The division comes before this test, so a level of zero yields an
    // infinite value or a non-number, which is dropped here.
    if (reference.left > levelFloor && reference.right > levelFloor && own.left > levelFloor && own.right > levelFloor
        && std::isfinite (sample))
    {
        // A ring: once it is full, the newest sample replaces the oldest, so the average follows
        // recent playback.
        history[(size_t) (historyCount % historySize)] = sample;
        // The count only places the next sample: it wraps by whole rounds long before it could overflow.
        if (++historyCount >= historySize * 1000)
            historyCount -= historySize * 999;
    }

    leftMeter.setLevel (own.left);
    rightMeter.setLevel (own.right);
    leftMeter.setClip (own.leftClip);
    rightMeter.setClip (own.rightClip);

    modeSelector.setVisible (own.third);

    const bool analogHere = isAnalog (linkIndex);
    const bool analogBefore = linkIndex > 0 && isAnalog (linkIndex - 1);

    // The left slider's state stands for all three controls, so they have to be switched together.
    // An analog link takes no digital gain.
    if (analogHere && leftGain.isEnabled())
    {
        leftGain.setEnabled (false);
        rightGain.setEnabled (false);
        linkButton.setEnabled (false);
    }
    else if (! analogHere && ! leftGain.isEnabled())
    {
        leftGain.setEnabled (true);
        rightGain.setEnabled (true);
        linkButton.setEnabled (true);
    }

    // Balance needs a digital connection both on this link and on the one before it.
    balanceButton.setEnabled (! analogHere && ! analogBefore);

    // A partner's rack offers neither balance nor I/O link.
    if (session.getSettings().isPartnerServerSelected())
    {
        balanceButton.setVisible (false);
        ioLinkButton.setVisible (false);
        // Leaves before the position test below, which would show one of the two buttons again.
        return;
    }

    // Output strips stand in the right half of the window, input strips in the left.
    auto* top = getTopLevelComponent();
    // The strip's own origin in window coordinates. In a window 1000 wide, a strip at 620 offers
    // Balance and one at 500 still offers I/O Link. A strip without a parent is its own top-level
    // component, so its x is 0.
    const auto x = top->getLocalPoint (this, juce::Point<int>()).x;

    if ((float) x > (float) top->getWidth() / 2.0f)
    {
        balanceButton.setVisible (true);
        ioLinkButton.setVisible (false);
    }
    else
    {
        balanceButton.setVisible (false);
        ioLinkButton.setVisible (true);
        // The I/O link writes gains on both sides of the device, so neither link may be analog.
        // Past the last link the entry reads as not analog.
        ioLinkButton.setEnabled (! analogHere && ! isAnalog (linkIndex + 1));
    }
}

//==============================================================================
void MeterGainComp::showMeters (bool stereo)
{
    // Called from the constructors of the stereo and mono classes; until then no meter is shown
    // and isStereo() is false.
    addAndMakeVisible (leftMeter);

    if (stereo)
        addAndMakeVisible (rightMeter);
}

void MeterGainComp::paintScale (juce::Graphics& g, bool stereo, const juce::Slider& rightmostSlider)
{
    g.setFont (11.0f);

    const int meterX = leftMeter.getX();
    const int step = leftMeter.getHeight() / 4;
    const int last = leftMeter.getY() + leftMeter.getHeight() + 1;
    const int s = rightmostSlider.getRight();
    int meterLabel = 0, gainLabel = 20;

    // For a meter at y 87 and 211 high, the step is 52 and rows are 51 apart: 94, 145, 196, 247
    // and 298, with the limit at 299. These five rows carry 0 to -40 for the meter and 20 to -20
    // for the gain, so a change to the slider range or the meter's floor needs new labels here.
    for (int y = leftMeter.getY() + 7; y <= last; y += step - 1)
    {
        g.setColour (juce::Colour (0xff555555));
        g.fillRect (meterX, y, leftMeter.getWidth(), 1);

        if (stereo)
            g.fillRect (rightMeter.getX(), y, rightMeter.getWidth(), 1);

        g.setColour (juce::Colour (0x80ffffff));
        g.drawText (juce::String (meterLabel), meterX - 22, y - 8, 18, 12, juce::Justification::centredRight, true);
        meterLabel -= 10;

        g.setColour (juce::Colour (0xb2ffffff));
        g.drawLine ((float) (s - 2), (float) y, (float) (s + 5), (float) y);
        g.drawText (juce::String (gainLabel), s + 5, y - 8, 20, 12, juce::Justification::centredRight, true);
        gainLabel -= 10;

        // A meter too short for a scale step draws one row.
        if (step - 1 <= 0)
            break;
    }
}

//==============================================================================
StereoMeterGainComp::StereoMeterGainComp (int index, Session& s, bool isChain)
    : MeterGainComp (index, s, isChain)
{
    showMeters (true);
}

void StereoMeterGainComp::resized()
{
    getModeSelector().setBounds (16, 11, 103, 30);
    getLeftMeter().setBounds (28, 87, 5, 211);
    getRightMeter().setBounds (36, 87, 5, 211);
    getLeftGain().setBounds (47, 50, 30, 285);
    getRightGain().setBounds (77, 50, 30, 285);
    getLinkButton().setBounds (23, 324, 90, 25);
    getBalanceButton().setBounds (23, 351, 90, 25);
    // The same place as the Balance button: updateFromLevels() shows at most one of the two.
    getIoLinkButton().setBounds (23, 351, 90, 25);
}

void StereoMeterGainComp::paintOverChildren (juce::Graphics& g)
{
    // Painted after the children, so the scale lines lie on top of the meters.
    paintScale (g, true, getRightGain());
}

//==============================================================================
MonoMeterGainComp::MonoMeterGainComp (int index, Session& s)
    : MeterGainComp (index, s, false)
{
    showMeters (false);
}

void MonoMeterGainComp::resized()
{
    // The right slider, the L/R link and the Balance button get no bounds here. They keep their
    // zero size and do not appear, although the base class makes them visible.
    getModeSelector().setBounds (16, 11, 103, 30);
    getLeftMeter().setBounds (45, 87, 5, 211);
    getLeftGain().setBounds (56, 50, 30, 285);
    getIoLinkButton().setBounds (23, 337, 90, 25);
}

void MonoMeterGainComp::paintOverChildren (juce::Graphics& g)
{
    paintScale (g, false, getLeftGain());
}
