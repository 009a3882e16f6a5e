#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/framework/Lamps.h"
#include "panels/special/SslBusPlusRules.h"

#include <array>
#include <memory>
#include <vector>

// The panel of the SSL_BUSPLUS two-channel bus compressor. Its controls follow the Mode
// selector and the channel, solo and Dist Mode switches (SslBusPlusRules.h): in modes 0 and 1
// the right channel follows the left and its own controls are dark. The Dist Mode buttons send
// their controls at once; the Dist step buttons move the hidden Dist values. A preset or a
// restored state goes as one CONTROLS message through the framework.
//
// The Dist Mode buttons show the device's Dist Mode parameters (controls 53 and 54): a click
// sets the parameter too, so the state survives a rebuilt panel and a reloaded project, and a
// preset that sets the parameters shows on the buttons.
//
// Everything runs on the message thread.
class SSL_BUSPLUS : public EquipComp,
                    private sslbp::Target
{
public:
    SSL_BUSPLUS (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params);
    ~SSL_BUSPLUS() override;

    void resized() override;
    void refreshMeters() override;
    void buttonClicked (juce::Button* button) override;
    void applyState (const juce::XmlElement* state) override;

    // Recomputes every enabled state, the solos' visibility, the red lamp and the Dist labels.
    void refreshModeUi();

    //==============================================================================
    // For tests and tools.

    // A widget by its control number (0..52) or sslbp::Widget; null for anything else.
    juce::Component* getWidget (int widget) const;
    juce::Button& getButton (int widget) const;   // switches and image buttons
    juce::Slider& getSlider (int control) const;  // knobs, the Mode strip, Dist L and R
    const juce::Label& getDistLabel (bool right) const noexcept { return right ? distLabelR : distLabelL; }
    const LED& getRedLamp() const noexcept { return *redLamp; }
    const RGBIndicator& getLamp (int index) const { return *rgbLamps.at ((size_t) index); }
    const Indicator& getMeter (bool right) const noexcept { return right ? *rightMeter : *leftMeter; }

private:
    struct Placed
    {
        juce::Component* widget;
        int x, y;
    };

    void setWidgetEnabled (int widget, bool enabled) override;
    void setSolosVisible (bool visible) override;
    void setRedLamp (bool lit) override;

    sslbp::State readState() const;
    bool isOn (int control) const;
    double modeValue() const;
    void sendNow (int control, float value);
    void setDistMode (bool right, bool on);
    void showDistValues();
    void stepDist (int control, bool up);

    std::array<std::unique_ptr<juce::Component>, sslbp::numBoundWidgets> bound;
    juce::ImageButton modeButton { "Mode" }, distModeL { "Dist Mode L" }, distMinusL { "Dist Minus L" },
        distPlusL { "Dist Plus L" }, distModeR { "Dist Mode R" }, distMinusR { "Dist Minus R" }, distPlusR { "Dist Plus R" };
    std::array<std::unique_ptr<RGBIndicator>, 4> rgbLamps;   // meter values 0, 1, 3, 4
    std::unique_ptr<Indicator> leftMeter, rightMeter;       // meter values 2, 5
    std::unique_ptr<LED> redLamp;
    juce::Label distLabelL, distLabelR;
    std::vector<Placed> placed;   // every grouped widget with its place

    // The Dist Mode buttons' home: controls 53 and 54.
    std::unique_ptr<juce::ParameterAttachment> distModeLState, distModeRState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SSL_BUSPLUS)
};
