// The filmstrip widgets on the stand-in strips: which frame shows for a value, how they react to
// the mouse, how they draw while disabled, and what happens without a parameter.

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ProjectImages.h"

namespace tessivox::test
{
// Checks the filmstrip widgets against the parameters of an offline processor, mostly by what they
// paint: shownFrame() takes a snapshot and reads the marker pixels that tell the frames of the
// test strips apart. SetUp() makes the processor, and state() and idOf() supply the value tree and
// parameter ID that bind a widget. Values then go in through the widget or through the parameter,
// and the test looks at the other side. Mouse handlers are called directly with events from
// click(), so no window is needed.
class WidgetTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first; the processor must exist before a test body runs,
        // because state() and idOf() reach through it.
        GuiTest::SetUp();
        makeOfflineProcessor();
    }

    juce::AudioProcessorValueTreeState& state() { return proc().getParameterState(); }

    // The control number is a zero-based position in the instance's parameter list, so a parameter
    // inserted ahead of it shifts what the tests bind to.
    juce::String idOf (const char* instance, int control)
    {
        return session().getDeviceParams (instance)[(size_t) control]->paramID;
    }

    // The frame a widget shows: the marker row of its snapshot at (x, 0).
    static int shownFrame (juce::Component& widget, int x = 2, int y = 0)
    {
        // The result is -1 where no frame was painted, which some tests expect on purpose.
        return frameMarkerAt (snapshot (widget), x, y);
    }

    static juce::MouseEvent click (juce::Component& target, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at (2.0f, 2.0f);
        return { source, at, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                 juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
    }
};

TEST_F (WidgetTest, AContinuousKnobShowsTheFrameOfItsPositionInTheRange)
{
    SliderContinuous knob (state(), idOf ("AD_HAM2_1", 3), "TEST/knob_90f.png", 90);   // 0..1
    knob.setBounds (0, 0, knob.getFrameWidth(), knob.getFrameHeight());
    EXPECT_EQ (knob.getFrameWidth(), 32);
    EXPECT_EQ (knob.getFrameHeight(), 32);

    // The expected frames fit the position times 89, rounded: 0.5 gives 44.5 and so 45, 0.25 gives
    // 22.25 and so 22. The top value must land on the last frame, 89, not one past it.
    for (auto [value, frame] : { std::pair { 0.0, 0 }, { 1.0, 89 }, { 0.5, 45 }, { 0.25, 22 } })
    {
        knob.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (shownFrame (knob), frame) << value;
    }

    // A range that does not start at zero: the frame comes from the position between the ends, so
    // -10 is frame 0 and 12 is frame 22.
    SliderContinuous gain (state(), idOf ("BM_LIM2_1", 3), "TEST/knob_23f.png", 23);   // -10..12
    gain.setBounds (0, 0, gain.getFrameWidth(), gain.getFrameHeight());
    gain.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_EQ (shownFrame (gain), 0);
    gain.setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (shownFrame (gain), 22);
}

TEST_F (WidgetTest, AContinuousKnobDrawsBesideItsTextBox)
{
    SliderContinuous knob (state(), idOf ("AD_HAM2_1", 3), "TEST/knob_23f.png", 23);
    knob.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 15);
    // 40 pixels of text box, a gap of 10 and a 24-pixel frame put the picture's left edge at x =
    // 50. The marker is therefore read at 52, two pixels in, while 45 lies in the gap and must be
    // empty.
    knob.setBounds (0, 0, 40 + 10 + 24, 24);
    knob.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (shownFrame (knob, 52), 22);
    EXPECT_EQ (shownFrame (knob, 45), -1);
}

TEST_F (WidgetTest, ASteppedKnobShowsItsIntegerValue)
{
    SliderDiscrete knob (state(), idOf ("BM_LIM2_1", 5), "TEST/knob_23f.png", 23);   // 0.1..250 by 0.1
    knob.setBounds (0, 0, knob.getFrameWidth(), knob.getFrameHeight());

    // Here the value itself is the frame number, cut to an integer: 2.7 shows frame 2. The strip
    // ends at frame 22, so 23.0 has no frame and nothing is drawn, although the parameter's range
    // goes on.
    knob.setValue (2.7, juce::sendNotificationSync);
    EXPECT_EQ (shownFrame (knob), 2);
    knob.setValue (23.0, juce::sendNotificationSync);
    EXPECT_EQ (knob.getShownFrame(), -1);
    EXPECT_EQ (shownFrame (knob), -1);
}

TEST_F (WidgetTest, DecrementStopsAtZero)
{
    SliderDiscrete knob (state(), idOf ("NEVE_33609N_1", 2), "TEST/knob_6f.png", 6);   // 0..5
    knob.setValue (1.0, juce::sendNotificationSync);
    knob.decrement();
    EXPECT_EQ (knob.getValue(), 0.0);
    // Already at the minimum: a second step must neither go below zero nor wrap to the top.
    knob.decrement();
    EXPECT_EQ (knob.getValue(), 0.0);
}

TEST_F (WidgetTest, ASwitchStepsOnLeftClicksOnly)
{
    SwitchDiscrete selector (state(), idOf ("NEVE_33609N_1", 2), "TEST/knob_6f.png", 6);   // six positions
    selector.setBounds (0, 0, selector.getFrameWidth(), selector.getFrameHeight());
    selector.setValue (0.0, juce::sendNotificationSync);

    std::vector<int> seen;

    // Seven clicks on six positions pass the end once: after 5 comes 0, then 1 again. Press and
    // release are both sent, so each round is one whole click.
    for (int i = 0; i < 7; ++i)
    {
        selector.mouseDown (click (selector, juce::ModifierKeys::leftButtonModifier));
        selector.mouseUp (click (selector, {}));
        seen.push_back ((int) selector.getValue());
    }

    EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 4, 5, 0, 1 }));

    // A press with the right button must not step, nor may a drag that reports the left button
    // afterwards.
    selector.mouseDown (click (selector, juce::ModifierKeys::rightButtonModifier));
    selector.mouseDrag (click (selector, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (selector.getValue(), 1.0);

    pump (50);   // the asynchronous notices reached the parameter
    // getValue() is normalised, so it is converted back to the parameter's own range before the
    // comparison.
    EXPECT_EQ (session().getDeviceParams ("NEVE_33609N_1")[2]->convertFrom0to1 (session().getDeviceParams ("NEVE_33609N_1")[2]->getValue()), 1.0f);

    selector.setEnabled (false);
    // The handler is called directly, so the widget itself has to refuse the click while disabled.
    selector.mouseDown (click (selector, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (selector.getValue(), 1.0);
}

TEST_F (WidgetTest, DisabledWidgetsAndTheirChildrenDrawAtHalfOpacity)
{
    juce::Component panel;
    SliderContinuous knob (state(), idOf ("AD_HAM2_1", 3), "TEST/knob_23f.png", 23);
    panel.addAndMakeVisible (knob);
    panel.setBounds (0, 0, 24, 24);
    knob.setBounds (0, 0, 24, 24);

    EXPECT_EQ (snapshot (knob).getPixelAt (3, 0).getAlpha(), 0xFF);

    knob.setEnabled (false);
    // Half of 0xFF, with a tolerance of 2 for rounding in the blend.
    EXPECT_NEAR (snapshot (knob).getPixelAt (3, 0).getAlpha(), 0x80, 2);

    // The knob's own flag is set again and only its parent is disabled. The snapshot is of the
    // knob alone, so the knob has to take its parent's state into account when it paints.
    knob.setEnabled (true);
    panel.setEnabled (false);
    EXPECT_NEAR (snapshot (knob).getPixelAt (3, 0).getAlpha(), 0x80, 2);
}

TEST_F (WidgetTest, ATwoStateSwitchStretchesItsPictureOfTheState)
{
    SwitchCustom power (state(), idOf ("NEVE_33609N_1", 20), "TEST/switch.png");
    EXPECT_EQ (power.getStateWidth(), 20);
    EXPECT_EQ (power.getStateHeight(), 12);
    // Twice the state's 20 by 12 in both directions, so the picture reaches the far corner only if
    // it is stretched.
    power.setBounds (0, 0, 40, 24);

    EXPECT_EQ (shownFrame (power, 20), 0);
    // The change comes from the parameter's side, and no messages are pumped before the check: the
    // switch has to follow within this call.
    session().getDeviceParams ("NEVE_33609N_1")[20]->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (power.getToggleState());
    EXPECT_EQ (shownFrame (power, 20), 1);
    EXPECT_GE (snapshot (power).getPixelAt (39, 23).getAlpha(), 0xF0);   // the whole bounds are covered
}

TEST_F (WidgetTest, TheBuiltInLeftRightSelectorIsTwoFramesOf62By25)
{
    SwitchCustom selector;
    EXPECT_FALSE (selector.isBound());
    EXPECT_EQ (selector.getStateWidth(), 62);
    EXPECT_EQ (selector.getStateHeight(), 25);
    // Two states of 25 pixels stacked make the height of 50.
    EXPECT_EQ (projectImages::leftRightSwitch().getBounds(), juce::Rectangle<int> (62, 50));
}

TEST_F (WidgetTest, AnUnknownParameterLeavesTheWidgetUnboundAndDisabled)
{
    SliderContinuous knob (state(), "NO_SUCH_PARAM", "TEST/knob_23f.png", 23);
    SwitchCustom power (state(), "NO_SUCH_PARAM", "TEST/switch.png");
    TextButtonCustom button (state(), "NO_SUCH_PARAM");
    SliderTextBox number (state(), "NO_SUCH_PARAM");
    ComboBoxCustom list (state(), "NO_SUCH_PARAM");

    for (auto* widget : std::initializer_list<juce::Component*> { &knob, &power, &button, &number })
        EXPECT_FALSE (widget->isEnabled());

    EXPECT_FALSE (knob.isBound());
    EXPECT_TRUE (list.isEnabled());   // a plain list
    EXPECT_FALSE (list.isBound());

    // Nothing is expected afterwards: the test passes if changing an unbound widget does no harm.
    knob.setValue (0.5, juce::sendNotificationSync);
    power.setToggleState (true, juce::sendNotificationSync);
}

TEST_F (WidgetTest, AMissingPictureDrawsNothingButTheWidgetStillWorks)
{
    SliderContinuous knob (state(), idOf ("AD_HAM2_1", 3), "TEST/missing_23f.png", 23);
    EXPECT_EQ (knob.getFrameWidth(), 0);
    EXPECT_EQ (knob.getFrameHeight(), 0);
    // Without a picture there is no frame size to take, so the bounds are set by hand.
    knob.setBounds (0, 0, 10, 10);
    knob.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (session().getDeviceParams ("AD_HAM2_1")[3]->getValue(), 0.7f);
    EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getAlpha(), 0);
}

TEST_F (WidgetTest, AListFollowsItsParameterOnceItHasItems)
{
    auto* ratio = session().getDeviceParams ("NEVE_33609N_1")[14];   // 0..4
    ComboBoxCustom list (state(), ratio->paramID);

    // Item IDs start at 1 because JUCE keeps 0 for "nothing selected". The parameter's value pairs
    // with the index, not the ID: value 3 is index 3, ID 4.
    for (int i = 1; i <= 5; ++i)
        list.addItem ("Ratio " + juce::String (i), i);

    ratio->setValueNotifyingHost (ratio->convertTo0to1 (3.0f));
    list.syncWithParameter();
    EXPECT_EQ (list.getSelectedItemIndex(), 3);

    // The other direction: a choice in the list is written to the parameter.
    list.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (ratio->convertFrom0to1 (ratio->getValue()), 1.0f);
}

TEST_F (WidgetTest, AListKeepsItsTextLabelUntilItsLookChanges)
{
    const auto labelOf = [] (juce::ComboBox& box) { return dynamic_cast<juce::Label*> (box.getChildComponent (0)); };
    const auto textColour = [&] (juce::ComboBox& box) { return labelOf (box)->findColour (juce::Label::textColourId); };

    SteadyComboBox list;
    juce::Component strip, slot, page;
    // The safe pointer turns null if the label is deleted, so the later comparison also notices a
    // new label that happens to get the old address.
    juce::Component::SafePointer<juce::Label> label (labelOf (list));
    ASSERT_NE (label, nullptr);

    // Put into a strip, the strip into a slot, the slot onto a page and off again.
    strip.addAndMakeVisible (list);
    slot.addAndMakeVisible (strip);
    page.addAndMakeVisible (slot);
    page.removeChildComponent (&slot);
    EXPECT_EQ (labelOf (list), label.getComponent());

    // A parent with another look is followed, colours and all.
    juce::LookAndFeel_V4 other;
    other.setColour (juce::ComboBox::textColourId, juce::Colours::blue);
    juce::Component styled;
    styled.setLookAndFeel (&other);
    styled.addAndMakeVisible (slot);
    EXPECT_EQ (&labelOf (list)->getLookAndFeel(), &other);
    EXPECT_EQ (textColour (list), juce::Colours::blue);

    // The look is unhooked while it is still alive, since JUCE expects no component to refer to a
    // look-and-feel that is being destroyed.
    styled.removeChildComponent (&slot);
    styled.setLookAndFeel (nullptr);
}

TEST_F (WidgetTest, ANumberBoxStepsByTheParametersInterval)
{
    SliderTextBox number (state(), idOf ("BM_LIM2_1", 3));   // -10..12 by 0.1
    EXPECT_EQ (number.getMinimum(), -10.0);
    EXPECT_EQ (number.getMaximum(), 12.0);
    // Compared with a tolerance because a step of 0.1 has no exact binary form.
    EXPECT_NEAR (number.getInterval(), 0.1, 1e-6);
    EXPECT_EQ (number.getTextBoxPosition(), juce::Slider::TextBoxAbove);
}
} // namespace tessivox::test
