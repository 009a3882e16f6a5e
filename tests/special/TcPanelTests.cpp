/*
 * Checks the bytes the panel sends to the device and what it shows for the same parameters.
 * Building the panel or reconnecting sends every parameter of the algorithm at once, while later
 * knob moves are collected and go out on a timer tick. That timer is stopped and the tests call
 * its callback themselves; the first tick only connects the program button, so tests of later
 * sends spend one tick before they start. Choosing a program sends its stored values and then the
 * program number.
 */
#include "panels/special/TC_M5000.h"
#include "panels/special/tables/M5000Tables.h"
#include "tests/special/SpecialPanelFixture.h"

#include <limits>

using namespace tessivox::test;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Uses the panel's own message builder, so comparisons made with it check the control, the value
// and the packing. The byte layout itself is pinned by the tests that spell out their bytes.
Bytes parameterBytes (int control, std::uint16_t packed)
{
    const auto m = m5000::parameterMessage (m5000::parameterNumber (control), packed);
    return { m.begin(), m.end() };
}
} // namespace

class TcPanel : public SpecialPanelTest
{
protected:
    TC_M5000& makeTc()
    {
        auto& panel = makePanel<TC_M5000> (tcDevice);
        panel.stopTimer (TC_M5000::knobTimerId);
        return panel;
    }

    // Everything the panel sent, once `count` messages have arrived.
    std::vector<Bytes> sentTc (int count)
    {
        return waitForMidi (tcDevice, count);
    }

    void tick (TC_M5000& panel) { panel.timerCallback (TC_M5000::knobTimerId); }
};

TEST_F (TcPanel, ConstructionSendsEveryParameterOfTheAlgorithm)
{
    auto& panel = makeTc();
    const auto sent = sentTc (19);
    ASSERT_EQ (sent.size(), 19u);

    // Messages come in control order, so the index in the list is also the control number.
    for (int control = 0; control < 19; ++control)
    {
        const auto v = (int) plainValue (m5000::displayName (control));
        EXPECT_EQ (sent[(size_t) control], parameterBytes (control, m5000::packPlain (v))) << control;
    }

    // These four knobs are not part of the first algorithm: they are neither sent nor shown.
    for (int control = m5000::revDiff; control <= m5000::iDecay; ++control)
        EXPECT_FALSE (panel.getKnob (control).isVisible()) << control;

    EXPECT_EQ (panel.getProgramButton().getButtonText(), "Alg: Reverb 1:  Prog: Church 1      ");
    // The digits read 001: frame 16 shows 0 and frame 17 shows 1.
    EXPECT_EQ (panel.getDigit (0).getFrame(), 16);
    EXPECT_EQ (panel.getDigit (1).getFrame(), 16);
    EXPECT_EQ (panel.getDigit (2).getFrame(), 17);
    EXPECT_TRUE (log->contains ("  set M5000 preset to Reverb 1: Church 1      "));

    // The first tick only connects the program button.
    EXPECT_FALSE (panel.isProgramButtonConnected());
    tick (panel);
    EXPECT_TRUE (panel.isProgramButtonConnected());
    pumpMessages (100);
    EXPECT_EQ (midiSent (tcDevice).size(), 19u);
}

TEST_F (TcPanel, PeriodicSendPacksSevenBitHalves)
{
    automate ("TC_M5000_1: Pre Delay", 2000.0f);
    auto& panel = makeTc();
    const auto resend = sentTc (19);
    // The full send keeps the plain 16-bit value: 2000 is 0x07D0. The tick below packs the same
    // number differently.
    EXPECT_EQ (resend[m5000::preDelay], parameterBytes (m5000::preDelay, 0x07D0));
    tick (panel);
    clearSent();

    // Three moves in one period: one message with the value at the tick.
    auto& preDelay = panel.getKnob (m5000::preDelay);
    preDelay.setValue (100, juce::sendNotificationSync);
    preDelay.setValue (200, juce::sendNotificationSync);
    preDelay.setValue (300, juce::sendNotificationSync);
    EXPECT_EQ (preDelay.getValueLabel().getText(), "30 ms");
    tick (panel);
    auto sent = sentTc (1);
    ASSERT_EQ (sent.size(), 1u);
    // 300 is 2 * 128 + 44, so the last two bytes are 0x02 and 0x2C.
    EXPECT_EQ (sent[0], (Bytes { 0x33, 0x01, 0x01, 0x00, 0x20, 0x09, 0x02, 0x2C }));

    preDelay.setValue (2000, juce::sendNotificationSync);
    tick (panel);
    sent = sentTc (2);
    ASSERT_EQ (sent.size(), 2u);
    // 2000 is 15 * 128 + 80, which gives 0x0F and 0x50.
    EXPECT_EQ (sent[1], parameterBytes (m5000::preDelay, 0x0F50));

    // With nothing moved since the last tick, the total stays at two.
    tick (panel);
    pumpMessages (100);
    EXPECT_EQ (midiSent (tcDevice).size(), 2u);
}

TEST_F (TcPanel, XHighSendsItsParameterNotTheClampedKnob)
{
    automate ("TC_M5000_1: X High", 230.0f);
    auto& panel = makeTc();
    EXPECT_EQ (sentTc (19)[m5000::xHigh], parameterBytes (m5000::xHigh, 230));
    // The knob ends at 200 and shows its last frame, while the parameter and the message keep 230.
    EXPECT_EQ (panel.getKnob (m5000::xHigh).getValue(), 200.0);
    EXPECT_EQ (panel.getKnob (m5000::xHigh).getShownFrame(), 89);
    tick (panel);
    clearSent();

    // Beyond the knob's end only the parameter moves; it still goes out.
    automate ("TC_M5000_1: X High", 240.0f);
    tick (panel);
    // The knob stays at its end, so a send that depended on knob movement would miss this change.
    // 240 goes out as 1 * 128 + 112.
    EXPECT_EQ (sentTc (1).at (0), parameterBytes (m5000::xHigh, m5000::packSevenBitHalves (240)));
}

TEST_F (TcPanel, ProgramChoiceSendsStoredValuesThenTheProgram)
{
    auto& panel = makeTc();
    sentTc (19);
    tick (panel);
    clearSent();

    // The high byte picks the algorithm and the low byte the program, both counted from 0: 0x105
    // is entry 5 of table 1.
    panel.handleProgramMenuResult (0x105);   // "Water          " of "Reverb 2: "
    const auto sent = sentTc (24);
    ASSERT_EQ (sent.size(), 24u);
    const auto& water = m5000FactoryPresets[1].presets[5];

    for (int control = 0; control < 23; ++control)
    {
        // Stored values go out exactly as they stand in the table, with no packing, and the
        // parameters take the same numbers.
        EXPECT_EQ (sent[(size_t) control], parameterBytes (control, water.values[(size_t) control])) << control;
        EXPECT_EQ ((int) plainValue (m5000::displayName (control)), water.values[(size_t) control]) << control;
    }

    // The program message comes after all 23 parameters. Its last byte is 0x15 for 0x105, and 0x10
    // for 0x100 in the menu test.
    EXPECT_EQ (sent[23], (Bytes { 0x33, 0x01, 0x01, 0x02, 0x20, 0x15 }));
    EXPECT_EQ ((int) plainValue ("TC_M5000_1: Factory Preset"), 0x105);
    EXPECT_TRUE (panel.getKnob (m5000::iDecay).isVisible());
    EXPECT_EQ (panel.getProgramButton().getButtonText(), "Alg: Reverb 2:  Prog: Water          ");

    // The knobs' echo of the choice adds nothing to the wire.
    tick (panel);
    tick (panel);
    pumpMessages (100);
    EXPECT_EQ (midiSent (tcDevice).size(), 24u);
}

TEST_F (TcPanel, MenuOffersWoodFirAndDismissingSendsNothing)
{
    auto& panel = makeTc();
    sentTc (19);
    clearSent();

    // A popup menu returns 0 when it is dismissed, so 0 must leave both the wire and the stored
    // program alone.
    panel.handleProgramMenuResult (0);
    pumpMessages (100);
    EXPECT_TRUE (midiSent (tcDevice).empty());
    EXPECT_EQ ((int) plainValue ("TC_M5000_1: Factory Preset"), 1);

    // Program 0 of the second algorithm is a real choice, because its result 0x100 is not 0. It
    // sends 23 parameters and the program message.
    panel.handleProgramMenuResult (0x100);
    const auto sent = sentTc (24);
    EXPECT_EQ (sent.back(), (Bytes { 0x33, 0x01, 0x01, 0x02, 0x20, 0x10 }));
    EXPECT_EQ ((int) plainValue ("TC_M5000_1: Factory Preset"), 256);

    // The placeholder is not a program.
    clearSent();
    panel.handleProgramMenuResult (0x000);
    pumpMessages (50);
    EXPECT_TRUE (midiSent (tcDevice).empty());
}

TEST_F (TcPanel, ProgramOutsideTheTable)
{
    // 100 means the first algorithm with a program number beyond its table. The parameters still
    // go out, the name stays empty and the digits show 001.
    automate ("TC_M5000_1: Factory Preset", 100.0f);
    auto& panel = makeTc();
    EXPECT_EQ (sentTc (19).size(), 19u);
    EXPECT_EQ (panel.getProgramButton().getButtonText(), "Alg: Reverb 1:  Prog: ");
    EXPECT_EQ (panel.getDigit (0).getFrame(), 16);
    EXPECT_EQ (panel.getDigit (1).getFrame(), 16);
    EXPECT_EQ (panel.getDigit (2).getFrame(), 17);
}

TEST_F (TcPanel, LabelsAndMeters)
{
    struct Case { int control; float value; const char* text; };

    // Several labels scale the stored number: 42 is 4.2 seconds and 250 is a factor of 2.5. The dB
    // values fit (value - 100) / 2, so 20 gives -40.0 and 98 gives -1.0, while an input level of 0
    // reads Off.
    const Case cases[]
    {
        { m5000::decay, 42, "4.2 Sec" }, { m5000::xLow, 250, "2.5 X Mult" }, { m5000::preDelay, 2000, "200 ms" },
        { m5000::mix, 25, "25 %" }, { m5000::diffuse, 11, "11 " }, { m5000::hiCut, 14, "500 Hz" },
        { m5000::hiCut, 30, "Flat" }, { m5000::att, 20, "-40.0 dB" }, { m5000::att, 98, "-1.0 dB" },
        { m5000::inLevel, 0, "Off" }, { m5000::inLevel, 20, "-40.0 dB" },
    };

    auto& panel = makeTc();

    for (const auto& c : cases)
    {
        automate (m5000::displayName (c.control), c.value);
        EXPECT_EQ (panel.getKnob (c.control).getValueLabel().getText(), juce::String (c.text)) << c.control;
    }

    struct MeterCase { double value; int frame; };

    // The value is cut to a whole number and the frame is the place of the highest set bit among
    // the low ten. 5 is binary 101, so frame 3; 1024 has only the eleventh bit, so 0; -1 has all
    // bits set, so 10.
    for (auto [value, frame] : { MeterCase { 5, 3 }, MeterCase { 1023, 10 }, MeterCase { 1024, 0 }, MeterCase { 0.9, 0 },
                                 MeterCase { std::numeric_limits<double>::quiet_NaN(), 0 }, MeterCase { -1, 10 } })
    {
        setMeters (equip (tcDevice), { value, value });
        panel.refreshMeters();
        EXPECT_EQ (panel.getMeter (0).getFrame(), frame) << value;
        EXPECT_EQ (panel.getMeter (1).getFrame(), frame) << value;
    }
}

TEST_F (TcPanel, ReconnectingRunsTheFullResend)
{
    auto& panel = makeTc();
    sentTc (19);
    tick (panel);

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    // Cleared once the connection is down, so the 19 messages counted next can only come from the
    // reconnect.
    clearSent();
    ASSERT_TRUE (reconnect());
    EXPECT_EQ (sentTc (19).size(), 19u);
}

TEST_F (TcPanel, LayoutBounds)
{
    auto& panel = makeTc();
    const auto knob = frameOf ("TC_M5000/knob_meter_blue_90f.png");
    const auto meter = frameOf ("TC_M5000/meter_single_11f.png");
    const auto digit = frameOf ("BRIC_M7/bricasti_characters_91f.png");
    ASSERT_FALSE (knob.isEmpty() || meter.isEmpty() || digit.isEmpty());

    // Knobs in control order: one frame and the label's strip below.
    const juce::Point<int> knobs[] {
        { 35, 17 },   { 35, 107 },  { 35, 196 },  { 170, 36 },  { 170, 126 }, { 170, 215 }, { 280, 36 }, { 280, 126 },
        { 280, 215 }, { 390, 36 },  { 390, 126 }, { 390, 215 }, { 500, 36 },  { 500, 126 }, { 500, 215 }, { 610, 36 },
        { 610, 126 }, { 610, 215 }, { 720, 36 },  { 720, 126 }, { 720, 215 }, { 830, 36 },  { 830, 126 }
    };
    std::vector<Place> places;

    // The position in the array is the control number, so the points must stay in control order.
    // The array's length decides how many knobs are checked, here 23, including those the first
    // algorithm hides.
    for (int control = 0; control < (int) std::size (knobs); ++control)
        places.push_back ({ "knob " + juce::String (control), &panel.getKnob (control),
                            { knobs[control].x, knobs[control].y, knob.getWidth(), knob.getHeight() + 20 } });

    // The value label sits lower under a caption (Decay) than without one (Mix).
    places.push_back ({ "Mix's value", &panel.getKnob (0).getValueLabel(), { 3, knob.getHeight(), 60, 15 } });
    places.push_back ({ "Decay's value", &panel.getKnob (3).getValueLabel(), { 3, knob.getHeight() + 5, 60, 15 } });
    places.push_back ({ "program", &panel.getProgramButton(), { 150, 0, 330, 40 } });
    places.push_back ({ "meter 0", &panel.getMeter (0), meter.withPosition (540, 5) });
    places.push_back ({ "meter 1", &panel.getMeter (1), meter.withPosition (540, 18) });
    places.push_back ({ "hundreds", &panel.getDigit (0), digit.withPosition (480, 11) });
    places.push_back ({ "tens", &panel.getDigit (1), digit.withPosition (493, 11) });
    places.push_back ({ "ones", &panel.getDigit (2), digit.withPosition (506, 11) });
    expectPlaces (places);
}
