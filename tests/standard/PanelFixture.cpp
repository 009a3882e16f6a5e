/*
 * Finds table rows and imitates mouse and host input for the panel tests. Input helpers that rely
 * on posted messages pump the message loop before returning, so a test can check the result on its
 * next line.
 */
#include "tests/standard/PanelFixture.h"

namespace tessivox::test
{
void PanelTest::SetUp()
{
    GuiTest::SetUp();
    beforeProcessor();
    makeOfflineProcessor();
}

int PanelTest::meterRow (const StandardPanel& panel, int meterIndex)
{
    const auto& items = panel.getTable().items;

    // Driven lamps carry a meter index too, so rows without a feed are skipped; the first match
    // wins.
    for (size_t row = 0; row < items.size; ++row)
        if (items[row].meter == meterIndex && items[row].feed != panels::Feed::None)
            return (int) row;

    ADD_FAILURE() << "no meter of index " << meterIndex;
    return -1;
}

int PanelTest::rowWithMeterIndex (const StandardPanel& panel, int meterIndex)
{
    const auto& items = panel.getTable().items;

    for (size_t row = 0; row < items.size; ++row)
        if (items[row].meter == meterIndex)
            return (int) row;

    ADD_FAILURE() << "no row of meter index " << meterIndex;
    return -1;
}

// Calls the handlers directly, bypassing hit testing, so even a covered component gets the click.
// It pumps nothing; callers do that where needed.
void PanelTest::click (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, centre, now, 1, false);
    };

    component.mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    component.mouseUp (event (juce::ModifierKeys()));
}

void PanelTest::clickButton (juce::Button& button)
{
    // triggerClick only posts the click, so nothing has changed until the messages are pumped.
    button.triggerClick();
    pumpMessages (10);
}

juce::RangedAudioParameter& PanelTest::controlParam (const juce::String& instanceId, int control)
{
    // at() throws on a control number outside the instance's list.
    return *session().getDeviceParams (instanceId).at ((size_t) control);
}

float PanelTest::valueOf (const juce::String& instanceId, int control)
{
    auto& p = controlParam (instanceId, control);
    return p.convertFrom0to1 (p.getValue());
}

void PanelTest::setFromHost (const juce::String& instanceId, int control, float value)
{
    auto& p = controlParam (instanceId, control);
    // The host side works in 0 to 1, so the value is converted from the control's own units first.
    p.setValueNotifyingHost (p.convertTo0to1 (value));
    pumpMessages (20);
}
} // namespace tessivox::test
