/*
 * Turns button clicks and loaded states into control values, then has the enables worked out
 * afresh. Apart from the step buttons, a click ends in refreshModeUi, which reads the widgets into
 * a State and hands it to the rules with the panel itself as Target. Toggles are set with
 * notification, so buttonClicked is entered again for a switch that changes, before the outer call
 * goes on.
 */
#include "panels/special/SSL_BUSPLUS.h"

#include "core/Session.h"

using namespace sslbp;

// How the SSL_BUSPLUS panel reacts to its buttons and applies a saved state; see
// SslBusPlusRules.h for the enables each state gives.

bool SSL_BUSPLUS::isOn (int control) const
{
    return getButton (control).getToggleState();
}

double SSL_BUSPLUS::modeValue() const
{
    return getSlider (mode).getValue();
}

State SSL_BUSPLUS::readState() const
{
    State s;
    s.mode = modeValue();
    s.ch1In = isOn (ch1In);
    s.ch2In = isOn (ch2In);
    s.lfDeqL = isOn (lfDeqL);
    s.hfDeqL = isOn (hfDeqL);
    s.hfFastAutoL = isOn (hfFastAutoL);
    s.lfFastAutoL = isOn (lfFastAutoL);
    s.lfDeqR = isOn (lfDeqR);
    s.hfDeqR = isOn (hfDeqR);
    s.hfFastAutoR = isOn (hfFastAutoR);
    s.lfFastAutoR = isOn (lfFastAutoR);
    // These two come from buttons of their own: controls 53 and 54 lie past the 0..52 that have a
    // bound widget.
    s.distModeL = distModeL.getToggleState();
    s.distModeR = distModeR.getToggleState();
    s.midSolo = isOn (midSolo);
    s.sideSolo = isOn (sideSolo);
    return s;
}

void SSL_BUSPLUS::setWidgetEnabled (int widget, bool enabled)
{
    if (auto* component = getWidget (widget))
        component->setEnabled (enabled);
}

void SSL_BUSPLUS::setSolosVisible (bool visible)
{
    getButton (midSolo).setVisible (visible);
    getButton (sideSolo).setVisible (visible);
}

void SSL_BUSPLUS::setRedLamp (bool lit)
{
    redLamp->setState (lit);
}

void SSL_BUSPLUS::showDistValues()
{
    distLabelL.setText (juce::String ((int) getSlider (distL).getValue()), juce::dontSendNotification);
    distLabelR.setText (juce::String ((int) getSlider (distR).getValue()), juce::dontSendNotification);
}

void SSL_BUSPLUS::refreshModeUi()
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // rule function.
    sslbp::refreshModeUi (readState(), *this);
    showDistValues();
}

void SSL_BUSPLUS::sendNow (int control, float value)
{
    getSession().sendSetControl (getEquip()->equipId, control, value);
}

void SSL_BUSPLUS::setDistMode (bool right, bool on)
{
    auto& state = right ? distModeRState : distModeLState;
    state->setValueAsCompleteGesture (on ? 1.0f : 0.0f);
}

void SSL_BUSPLUS::stepDist (int control, bool up)
{
    auto& dist = dynamic_cast<SliderDiscrete&> (getSlider (control));

    if (up)
        dist.setValue (dist.getValue() + 1.0, juce::sendNotificationSync);   // the range caps it at 8
    else
        dist.decrement();
}

//==============================================================================
void SSL_BUSPLUS::buttonClicked (juce::Button* button)
{
    const auto linked = isLinkedMode (modeValue());

    if (button == &modeButton)
    {
        auto& strip = getSlider (mode);
        const auto last = (double) (dynamic_cast<SliderDiscrete&> (strip).getNumFrames() - 1);
        // The strip's last frame wraps to the first: with four frames, 2 goes to 3 and 3 to 0.
        strip.setValue (strip.getValue() == last ? 0.0 : strip.getValue() + 1.0, juce::sendNotificationSync);
        // A solo left on would keep the rest of the panel disabled, while outside mode 3 its
        // button is hidden.
        getButton (midSolo).setToggleState (false, juce::sendNotification);
        getButton (sideSolo).setToggleState (false, juce::sendNotification);
        refreshModeUi();
    }
    else if (button == &distModeL)
    {
        if (distModeL.getToggleState())
        {
            // Dist Mode brings fourKModeL on first; switching Dist Mode off leaves fourKModeL as
            // it is.
            sendNow (fourKModeL, 1.0f);
            getButton (fourKModeL).setToggleState (true, juce::sendNotification);

            if (linked)
            {
                sendNow (fourKModeR, 1.0f);
                getButton (fourKModeR).setToggleState (true, juce::sendNotification);
            }

            sendNow (distModeLControl, 1.0f);
        }
        else
        {
            sendNow (distModeLControl, 0.0f);
        }

        setDistMode (false, distModeL.getToggleState());
        refreshModeUi();
    }
    else if (button == &distModeR)
    {
        if (distModeR.getToggleState())
        {
            sendNow (fourKModeR, 1.0f);
            getButton (fourKModeR).setToggleState (true, juce::sendNotification);
            sendNow (distModeRControl, 1.0f);
        }
        else
        {
            sendNow (distModeRControl, 0.0f);
        }

        setDistMode (true, distModeR.getToggleState());
        refreshModeUi();
    }
    else if (button == &distPlusL || button == &distMinusL)
    {
        const auto up = button == &distPlusL;
        stepDist (distL, up);

        // Each side steps from where it stands, so a difference lasts until an end is reached: 3
        // and 5 become 4 and 6, but 8 and 5 become 8 and 6.
        if (linked)
            stepDist (distR, up);

        showDistValues();
    }
    else if (button == &distPlusR || button == &distMinusR)
    {
        stepDist (distR, button == &distPlusR);
        showDistValues();
    }
    else if (button == getWidget (midSolo) && button->getToggleState())
    {
        // The other solo's own click comes back here with its toggle off, fails both solo tests
        // and ends in the last branch, so the two cannot switch each other for ever.
        getButton (sideSolo).setToggleState (false, juce::sendNotification);
        refreshModeUi();
    }
    else if (button == getWidget (sideSolo) && button->getToggleState())
    {
        getButton (midSolo).setToggleState (false, juce::sendNotification);
        refreshModeUi();
    }
    else
    {
        // In the linked modes a left switch drives its right twin.
        for (int control = 0; control < numBoundWidgets; ++control)
        {
            if (button != getWidget (control))
                continue;

            // mirrorOf knows left switches alone, so the twin's nested click drives nothing
            // further, and a click on a right switch leaves the left one as it was.
            if (const auto twin = mirrorOf (control); twin.has_value() && linked)
                getButton (*twin).setToggleState (button->getToggleState(), juce::sendNotification);

            break;
        }

        refreshModeUi();
    }

    // The base class sees a twin's click before the left switch's own, since the nested call
    // finishes first.
    EquipComp::buttonClicked (button);
}

//==============================================================================
void SSL_BUSPLUS::applyState (const juce::XmlElement* state)
{
    // The framework sets every control and sends them as one CONTROLS message, skipping (and
    // logging) entries that name no control or carry no number; the Dist Mode buttons follow
    // controls 53 and 54 through their attachments. Then the enables follow the new state.
    EquipComp::applyState (state);
    refreshModeUi();
}
