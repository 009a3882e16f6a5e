// What the second set's own rules send, as the studio stand-in receives it: the PDL1 footswitches
// and DB sides, the RND_5254 texts and inert buttons, the WESA_NG Iron rule, Ratio steppers and
// Channel Config buttons, the LOOP_SA lamps fed by the studio's indicator messages, the BIN_603M
// Echo/Rec radio pair, stepping push buttons, right-channel control numbers and the RND_NEWT Phase.

#include "tests/support/gui/GuiFixture.h"

#include "Common/Envelope.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/special/tables/Rnd5254Texts.h"
#include "panels/standard/SecondSetModels.h"

#include <map>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
constexpr int pedalId = 21, rnd5254Id = 22, wesaId = 23, loopId = 24, echoId = 25, maqId = 26, chandId = 27,
              api2500Id = 28, newtId = 29;

// The last value sent for each control.
std::map<int, float> lastValues (const std::vector<std::shared_ptr<const msg_base>>& messages)
{
    std::map<int, float> values;

    for (const auto& m : messages)
        values[m->set_control().control_id()] = m->set_control().value();

    return values;
}
} // namespace

class SecondSetTraffic : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE (connect ({ device (pedalId, "PDL1_1", "PDL1", "Pedals"),
                                device (rnd5254Id, "RND_5254_1", "RND_5254", "Comp"),
                                device (wesaId, "WESA_NG_1", "WESA_NG", "WESA_NG", 6),
                                device (loopId, "LOOP_SA_1", "LOOP_SA", "Loop", 4),
                                device (echoId, "BIN_603M_1", "BIN_603M", "Echo", 1),
                                device (maqId, "GR_MAQ2NV_1", "GR_MAQ2NV", "GR_MAQ2NV"),
                                device (chandId, "CHAND_CB_1", "CHAND_CB", "CHAND_CB"),
                                device (api2500Id, "API_2500P_1", "API_2500P", "API_2500P", 2),
                                device (newtId, "RND_NEWT_1", "RND_NEWT", "RND_NEWT", 2) }));
    }

    // The panel the catalogue builds for the device, after its first opening's controls went out.
    std::unique_ptr<StandardPanel> openPanel (int id)
    {
        auto built = createEquipComp (session(), equip (id));
        std::unique_ptr<StandardPanel> panel (dynamic_cast<StandardPanel*> (built.release()));

        if (panel != nullptr)
        {
            panel->setBounds (panel->getBackgroundBounds());
            panel->setVisible (true);
        }

        pump (250);
        clearSent();
        return panel;
    }

    // A click as the toolkit delivers it to a button (posted, then handled).
    static void clickButton (juce::Button& button)
    {
        button.triggerClick();
        pump (10);
    }

    // The SET_CONTROL messages of one coalesced send: waits for the first, then for the window
    // to close.
    std::map<int, float> sentValues (int atLeast = 1)
    {
        waitForSent (SET_CONTROL, atLeast);
        pump (200);
        auto values = lastValues (sent (SET_CONTROL));
        clearSent();
        return values;
    }

    void expectNothingSent (int ms = 300)
    {
        clearSent();
        pump (ms);
        EXPECT_TRUE (sent (SET_CONTROL).empty()) << sent (SET_CONTROL).size() << " sent";
    }

    float valueOf (const juce::String& instance, int control)
    {
        auto* p = session().getDeviceParams (instance).at ((size_t) control);
        return p->convertFrom0to1 (p->getValue());
    }

    void setFromHost (const juce::String& instance, int control, float value)
    {
        auto* p = session().getDeviceParams (instance).at ((size_t) control);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        pump (20);
    }

    // The same, then lets its own message go out and forgets it.
    void hostSets (const juce::String& instance, int control, float value)
    {
        setFromHost (instance, control, value);
        pump (250);
        clearSent();
    }

    // The studio reports a meter reading of a device.
    void report (int id, int index, double reading)
    {
        auto message = makeMessage<INDICATOR> ([&] (msg_indicator& indicator)
        {
            indicator.set_equip_id (id);
            indicator.set_index (index);
            indicator.set_reading (reading);
        });

        ASSERT_TRUE (studio.send (*message));
        ASSERT_TRUE (pumpUntil ([&] { return equip (id)->getMeter (index) == reading; }, 3000));
    }

    static int rowOf (const StandardPanel& panel, const juce::String& buttonName)
    {
        for (size_t row = 0; row < panel.getTable().items.size; ++row)
            if (panel.getTable().items[row].kind == panels::Kind::ImageButton
                && buttonName == panel.getTable().items[row].name)
                return (int) row;

        ADD_FAILURE() << "no button " << buttonName;
        return -1;
    }

    static juce::Button& rowButton (const StandardPanel& panel, int row)
    {
        return *dynamic_cast<juce::Button*> (panel.getRowComponent (row));
    }
};

TEST_F (SecondSetTraffic, Pdl1FootswitchesSwitchTheirLampsAndTheLinkedSide)
{
    auto panel = openPanel (pedalId);
    ASSERT_NE (panel, nullptr);
    auto& plBypass = rowButton (*panel, rowOf (*panel, "plBypassButton"));

    clickButton (plBypass);
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 11, 1.0f } }));
    clickButton (plBypass);
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 11, 0.0f } }));

    // A lamp a preset lit goes dark on the next click.
    hostSets ("PDL1_1", 38, 1.0f);
    clickButton (rowButton (*panel, rowOf (*panel, "julBypass")));
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 38, 0.0f } }));

    // A click on a lamp reaches what lies beneath it, never the lamp.
    for (auto lamp : { 2, 11, 14, 23, 38, 46 })
        EXPECT_NE (panel->getComponentAt (panel->getControlWidget (lamp)->getBounds().getCentre()),
                   panel->getControlWidget (lamp)) << lamp;

    // Linked, a footswitch of DB Left switches the same lamp of DB Right.
    panel->setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();
    clickButton (rowButton (*panel, rowOf (*panel, "dbLEngage1")));
    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 14, 1.0f }, { 26, 1.0f } }));
}

TEST_F (SecondSetTraffic, Pdl1ShowsOneDbSideAtATimeAndEveryNewPanelStartsOnTheLeft)
{
    const auto shown = [] (const StandardPanel& panel, int first, int last, const char* footswitches[2])
    {
        bool all = true, none = true;

        for (int control = first; control <= last; ++control)
        {
            const auto visible = panel.getControlWidget (control)->isVisible();
            all = all && visible;
            none = none && ! visible;
        }

        for (int i = 0; i < 2; ++i)
        {
            const auto visible = rowButton (panel, rowOf (panel, footswitches[i])).isVisible();
            all = all && visible;
            none = none && ! visible;
        }

        return all ? 1 : (none ? 0 : -1);
    };

    const char* left[] = { "dbLEngage1", "dbLEngage2" };
    const char* right[] = { "dbREngage1", "dbREngage2" };

    auto panel = openPanel (pedalId);
    auto& selector = *dynamic_cast<SwitchCustom*> (panel->getRowComponent ((int) panel->getTable().items.size - 1));
    EXPECT_EQ (shown (*panel, 12, 23, left), 1);
    EXPECT_EQ (shown (*panel, 24, 35, right), 0);

    clickButton (selector);
    EXPECT_EQ (shown (*panel, 12, 23, left), 0);
    EXPECT_EQ (shown (*panel, 24, 35, right), 1);
    expectNothingSent();   // the side shown is the panel's own choice

    // Hidden DB Left still follows the host, and its change still goes out.
    setFromHost ("PDL1_1", 12, 0.9f);
    EXPECT_FLOAT_EQ (sentValues().at (12), 0.9f);

    panel.reset();
    panel = openPanel (pedalId);
    EXPECT_EQ (shown (*panel, 12, 23, left), 1);
    EXPECT_EQ (shown (*panel, 24, 35, right), 0);

    // The tempo boxes hold whole beats from 50 to 220, under their "BPM" labels.
    auto& tap = *dynamic_cast<SliderTextBox*> (panel->getControlWidget (43));
    tap.setValue (400.0, juce::sendNotificationSync);
    EXPECT_EQ (tap.getValue(), 220.0);
    EXPECT_FLOAT_EQ (sentValues().at (43), 220.0f);

    int labels = 0;

    for (auto* child : panel->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            ++labels;
            EXPECT_EQ (label->getText(), "BPM");
            EXPECT_EQ (label->getBottom(), label->getAttachedComponent()->getY());
        }
    }

    EXPECT_EQ (labels, 2);
}

TEST_F (SecondSetTraffic, Rnd5254TooltipsComeFromTheDevicesTextsAndItsInertButtonsSendNothing)
{
    auto panel = openPanel (rnd5254Id);
    auto& link = *dynamic_cast<SwitchCustom*> (panel->getControlWidget (10));
    EXPECT_EQ (link.getTooltip(), rnd5254LinkTooltip);
    EXPECT_TRUE (link.getTooltip().startsWith ("This button links the compression threshold"));

    for (auto row : { 2, 15 })
    {
        auto& button = *dynamic_cast<juce::ImageButton*> (panel->getRowComponent (row));
        EXPECT_EQ (button.getTooltip(), "Inactive");
        EXPECT_FALSE (button.isEnabled());
        EXPECT_EQ (button.getBounds().getWidth(), 25);
        EXPECT_EQ (button.getBounds().getHeight(), 25);

        // A press on a disabled button is ignored.
        button.triggerClick();
        pump (20);
        EXPECT_FALSE (button.getToggleState());
    }

    expectNothingSent();

    // Linked, Threshold L moves Threshold R; Comp In and Link move alone.
    panel->setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();
    dynamic_cast<juce::Slider*> (panel->getControlWidget (2))->setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 2, 0.25f }, { 14, 0.25f } }));

    clickButton (link);
    clickButton (*dynamic_cast<juce::Button*> (panel->getControlWidget (8)));
    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 8, 0.0f }, { 10, 0.0f } }));
}

TEST_F (SecondSetTraffic, WesaIronButtonsSwitchTheChannelsControlsAndSendIron)
{
    auto panel = openPanel (wesaId);
    auto& wesa = dynamic_cast<WESA_NG&> (*panel);
    const auto widgets = [&] (int control)
    {
        std::vector<juce::Component*> list;

        for (int row = 0; row < (int) wesa.getTable().items.size; ++row)
            if (wesa.getTable().items[(size_t) row].control == control)
                list.push_back (wesa.getRowComponent (row));

        return list;
    };
    const auto visible = [&] (int control) { return widgets (control)[0]->isVisible() && widgets (control)[1]->isVisible(); };
    const auto hidden = [&] (int control) { return ! widgets (control)[0]->isVisible() && ! widgets (control)[1]->isVisible(); };

    // Both Iron settings off: the Makeup pairs show, Iron Pad is out of use.
    EXPECT_TRUE (visible (3));
    EXPECT_TRUE (hidden (4));
    EXPECT_FALSE (widgets (7)[0]->isEnabled());
    EXPECT_FALSE (widgets (7)[1]->isVisible());

    clickButton (rowButton (wesa, 14));   // Iron L
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 6, 1.0f } }));
    EXPECT_TRUE (hidden (3));
    EXPECT_TRUE (visible (4));
    EXPECT_TRUE (widgets (7)[0]->isEnabled());
    EXPECT_TRUE (widgets (7)[1]->isVisible());
    EXPECT_TRUE (visible (15));   // the right channel keeps its own state
    EXPECT_FALSE (widgets (19)[0]->isEnabled());

    // Iron R from the host: the right channel follows without a click.
    setFromHost ("WESA_NG_1", 18, 1.0f);
    EXPECT_TRUE (visible (16));
    EXPECT_TRUE (widgets (19)[0]->isEnabled());

    // Linked, the Iron L button switches Iron R with it, and both channels follow.
    wesa.setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();
    clickButton (rowButton (wesa, 14));
    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 6, 0.0f }, { 18, 0.0f } }));
    EXPECT_TRUE (visible (3));
    EXPECT_TRUE (visible (15));
}

TEST_F (SecondSetTraffic, WesaRatioButtonsStepWithoutWrapping)
{
    auto panel = openPanel (wesaId);
    auto& up = rowButton (*panel, 12), &down = rowButton (*panel, 11);

    for (float expected : { 2.0f, 3.0f, 4.0f })
    {
        clickButton (up);
        EXPECT_EQ (valueOf ("WESA_NG_1", 5), expected);
    }

    EXPECT_FLOAT_EQ (sentValues().at (5), 4.0f);
    clickButton (up);
    EXPECT_EQ (valueOf ("WESA_NG_1", 5), 4.0f);
    expectNothingSent();

    for (int i = 0; i < 6; ++i)
        clickButton (down);

    EXPECT_EQ (valueOf ("WESA_NG_1", 5), 0.0f);
    EXPECT_FLOAT_EQ (sentValues().at (5), 0.0f);

    // The right channel's buttons step Ratio R, placed by their right edges.
    clickButton (rowButton (*panel, 36));
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 17, 2.0f } }));
    EXPECT_EQ (rowButton (*panel, 35).getRight(), 708);
    EXPECT_EQ (rowButton (*panel, 36).getRight(), 825);
}

TEST_F (SecondSetTraffic, WesaChannelConfigButtonsAreOneRadioGroup)
{
    auto panel = openPanel (wesaId);
    const auto states = [&]
    {
        juce::String s;

        for (auto row : { 47, 48, 49 })
            s << (rowButton (*panel, row).getToggleState() ? "1" : "0");

        return s;
    };

    EXPECT_EQ (states(), "010");   // Channel Config 1, its default
    EXPECT_NE (rowButton (*panel, 47).getRadioGroupId(), 0);

    clickButton (rowButton (*panel, 49));
    EXPECT_EQ (states(), "001");
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 11, 2.0f } }));

    clickButton (rowButton (*panel, 49));
    EXPECT_EQ (states(), "001");
    expectNothingSent();

    // A value from the host moves the parameter, not the buttons; a new panel shows it.
    setFromHost ("WESA_NG_1", 11, 0.0f);
    EXPECT_EQ (states(), "001");
    panel.reset();
    panel = openPanel (wesaId);
    EXPECT_EQ (states(), "100");
}

TEST_F (SecondSetTraffic, LoopSaLampsShowTheStudiosReadings)
{
    auto panel = openPanel (loopId);
    const auto lamp = [&] (int index) { return dynamic_cast<Indicator&> (*panel->getRowComponent (12 + index)).getFrame(); };

    const std::pair<double, int> cases[] = { { 0.48, 0 }, { 0.3, 0 }, { 0.49, 1 }, { 0.95, 1 },
                                             { 1.0, 1 },  { 2.0, 1 }, { -1.0, 0 } };

    for (const auto& [reading, frame] : cases)
    {
        for (int index = 0; index < 4; ++index)
            report (loopId, index, reading);

        panel->refreshMeters();

        for (int index = 0; index < 4; ++index)
            EXPECT_EQ (lamp (index), frame) << "lamp " << index << " reading " << reading;
    }

    // Linked, Drive Left sets Drive Right; Lo Safe Left switches Lo Safe Right.
    panel->setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();
    dynamic_cast<juce::Slider*> (panel->getControlWidget (0))->setValue (0.75, juce::sendNotificationSync);
    clickButton (*dynamic_cast<juce::Button*> (panel->getControlWidget (2)));
    EXPECT_EQ (sentValues (4), (std::map<int, float> { { 0, 0.75f }, { 6, 0.75f }, { 2, 1.0f }, { 8, 1.0f } }));
}

TEST_F (SecondSetTraffic, BinEchoAndRecAreARadioPair)
{
    {
        auto panel = openPanel (echoId);
        auto& echo = *dynamic_cast<juce::Button*> (panel->getControlWidget (4));
        auto& rec = *dynamic_cast<juce::Button*> (panel->getControlWidget (5));
        EXPECT_TRUE (echo.getToggleState());
        EXPECT_EQ (echo.getRadioGroupId(), rec.getRadioGroupId());
        EXPECT_NE (echo.getRadioGroupId(), 0);

        clickButton (rec);
        EXPECT_EQ (sentValues (2), (std::map<int, float> { { 4, 0.0f }, { 5, 1.0f } }));

        clickButton (rec);
        EXPECT_TRUE (rec.getToggleState());
        expectNothingSent();
    }

    // Both on (a project saved elsewhere): the panel keeps Rec, and the studio hears Echo go off.
    hostSets ("BIN_603M_1", 4, 1.0f);
    hostSets ("BIN_603M_1", 5, 1.0f);
    auto built = createEquipComp (session(), equip (echoId));
    EXPECT_EQ (sentValues(), (std::map<int, float> { { 4, 0.0f } }));
    EXPECT_EQ (valueOf ("BIN_603M_1", 5), 1.0f);
}

TEST_F (SecondSetTraffic, MaqShapeButtonsStepOnlyWhileTheirBandIsOn)
{
    auto panel = openPanel (maqId);
    auto& loShelf = rowButton (*panel, rowOf (*panel, "Lo Shelf"));
    auto& loMidQ = rowButton (*panel, rowOf (*panel, "Lo Mid Q"));

    hostSets ("GR_MAQ2NV_1", 2, 0.0f);
    clickButton (loShelf);
    expectNothingSent();

    hostSets ("GR_MAQ2NV_1", 2, 1.0f);
    hostSets ("GR_MAQ2NV_1", 6, 1.0f);

    for (float expected : { 1.0f, 0.0f })
    {
        clickButton (loShelf);
        EXPECT_EQ (valueOf ("GR_MAQ2NV_1", 5), expected);
    }

    for (float expected : { 1.0f, 2.0f, 0.0f })
    {
        clickButton (loMidQ);
        EXPECT_EQ (valueOf ("GR_MAQ2NV_1", 9), expected);
    }

    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 5, 0.0f }, { 9, 0.0f } }));
}

TEST_F (SecondSetTraffic, ChandRightChannelControlsGoOutUnderTheirOwnNumbers)
{
    auto panel = openPanel (chandId);
    panel->setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();

    // A click steps Bass Q L from 1 to 2; its partner follows.
    auto& bassQ = *dynamic_cast<SwitchDiscrete*> (panel->getControlWidget (5));
    const auto centre = bassQ.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    bassQ.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                       juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &bassQ, &bassQ, now, centre, now, 1, false));
    pump (50);
    clickButton (*dynamic_cast<juce::Button*> (panel->getControlWidget (17)));
    dynamic_cast<juce::Slider*> (panel->getControlWidget (16))->setValue (15.0, juce::sendNotificationSync);
    dynamic_cast<juce::Slider*> (panel->getControlWidget (0))->setValue (3.0, juce::sendNotificationSync);

    EXPECT_EQ (sentValues (8), (std::map<int, float> { { 5, 2.0f }, { 23, 2.0f }, { 17, 0.0f }, { 18, 0.0f },
                                                       { 16, 15.0f }, { 20, 15.0f }, { 0, 3.0f }, { 34, 3.0f } }));
}

TEST_F (SecondSetTraffic, Api2500StepButtonsStepTheirControlsAndGoOutLikeAKnob)
{
    auto panel = openPanel (api2500Id);
    auto& shapeButton = rowButton (*panel, 12);
    auto& typeButton = rowButton (*panel, 9);
    const auto place = shapeButton.getBounds();

    for (float expected : { 1.0f, 2.0f, 3.0f, 0.0f })
    {
        clickButton (shapeButton);
        EXPECT_EQ (valueOf ("API_2500P_1", 9), expected);
    }

    for (float expected : { 1.0f, 0.0f })
    {
        clickButton (typeButton);
        EXPECT_EQ (valueOf ("API_2500P_1", 7), expected);
    }

    EXPECT_EQ (sentValues (2), (std::map<int, float> { { 9, 0.0f }, { 7, 0.0f } }));

    panel->setBounds (0, 0, 300, 100);
    EXPECT_EQ (shapeButton.getBounds(), place);
}

TEST_F (SecondSetTraffic, NewtShowsPhaseDisabledWithItsSavedState)
{
    hostSets ("RND_NEWT_1", 1, 1.0f);

    // Opening the panel keeps the saved Phase, and the switch shows it.
    auto built = createEquipComp (session(), equip (newtId));
    auto& panel = dynamic_cast<StandardPanel&> (*built);
    auto& phase = *dynamic_cast<SwitchCustom*> (panel.getControlWidget (1));
    EXPECT_TRUE (phase.getToggleState());
    EXPECT_FALSE (phase.isEnabled());
    EXPECT_EQ (valueOf ("RND_NEWT_1", 1), 1.0f);
    const auto opening = sentValues();
    EXPECT_TRUE (opening.count (1) == 0 || opening.at (1) == 1.0f) << "opening switched Phase off";

    // It is sent like any control and the switch follows: the host switches it off.
    setFromHost ("RND_NEWT_1", 1, 0.0f);
    EXPECT_EQ (sentValues().at (1), 0.0f);
    EXPECT_FALSE (phase.getToggleState());

    // A preset with Phase on shows it.
    juce::XmlElement preset ("Preset");
    auto* entry = preset.createNewChildElement ("PARAM");
    entry->setAttribute ("id", 1);
    entry->setAttribute ("value", 1.0);
    panel.applyState (&preset);
    pump (20);
    EXPECT_TRUE (phase.getToggleState());

    // The red button changes only its own look.
    auto& red = *dynamic_cast<juce::ImageButton*> (panel.getRowComponent (0));
    clearSent();
    clickButton (red);
    EXPECT_TRUE (red.getToggleState());
    clickButton (red);
    EXPECT_FALSE (red.getToggleState());
    expectNothingSent();
}
} // namespace tessivox::test
