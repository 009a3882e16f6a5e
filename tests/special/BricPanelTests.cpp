/*
 * Runs the whole panel against the test studio and looks at the MIDI blocks and control messages
 * that arrive there. Knobs, menus and host automation write into the panel's blocks, and a timer
 * sends at most one marked block per tick, the system block before the program block. The tests
 * stop that timer and tick by hand, except the one that measures it. A new panel has both blocks
 * marked, so many tests tick twice first and then see nothing but their own changes. The menus
 * answer from the first tick on.
 */
#include "panels/special/BRIC_M7.h"
#include "panels/special/tables/BricPrograms.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;
using TimeMenu = BRIC_M7::TimeMenu;

namespace
{
BricByteBlock slice (const std::vector<std::uint8_t>& block, std::size_t from, std::size_t to)
{
    return { block.begin() + (long) from, block.begin() + (long) to };
}

// The items of a menu and its submenus, as (submenu name, item id, item text).
struct MenuEntry
{
    juce::String submenu;
    int id;
    juce::String text;
};

// Walks the menu depth first, so the entries keep the order shown on screen. A submenu is not an
// entry itself; its name is handed down to its items, and an item at the top level gets an empty
// name.
std::vector<MenuEntry> flatten (const juce::PopupMenu& menu, const juce::String& submenu = {})
{
    std::vector<MenuEntry> entries;

    // This iterator does not enter submenus by itself, which is why the function calls itself for
    // them.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
        {
            auto inner = flatten (*item.subMenu, item.text);
            entries.insert (entries.end(), inner.begin(), inner.end());
        }
        else
        {
            entries.push_back ({ submenu, item.itemID, item.text });
        }
    }

    return entries;
}

// Gives the number of items in each direct submenu and skips plain items.
std::vector<int> submenuSizes (const juce::PopupMenu& menu)
{
    std::vector<int> sizes;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (auto* sub = it.getItem().subMenu.get())
            sizes.push_back ((int) flatten (*sub).size());

    return sizes;
}
} // namespace

// Adds ticking by hand to the special panel fixture, so a test decides which changes fall into the
// same tick.
class BricPanel : public SpecialPanelTest
{
protected:
    // The panel with its block timer stopped: the tests tick it by hand.
    BRIC_M7& makeBric()
    {
        auto& panel = makePanel<BRIC_M7> (bricDevice);
        // With the timer left running, a tick of its own could take a marked block before the test
        // asks for it.
        panel.stopTimer (BRIC_M7::blockTimerId);
        return panel;
    }

    // One tick, and the block it sent (empty when it sent none).
    std::vector<std::uint8_t> tick (BRIC_M7& panel)
    {
        const auto before = midiSent (bricDevice).size();
        // Read before the callback, because sending clears the marks. They tell whether a block is
        // to be expected at all.
        const auto sends = panel.getBlocks().isSystemDirty() || panel.getBlocks().isProgramDirty();
        panel.timerCallback (BRIC_M7::blockTimerId);

        // The block reaches the studio asynchronously, so messages are pumped until the count
        // grows. Without a marked block there is nothing to wait for, and the tick returns an
        // empty vector at once.
        if (sends)
            pumpUntil ([&] { return midiSent (bricDevice).size() > before; });

        const auto sent = midiSent (bricDevice);
        return sent.size() > before ? sent.back() : std::vector<std::uint8_t>();
    }
};

TEST_F (BricPanel, ConstructionSendsTheDefaultSystemBlockThenProgramZero)
{
    auto& panel = makeBric();
    // The buttons are connected by the first tick and not by the constructor.
    EXPECT_FALSE (panel.areButtonsConnected());

    const auto system = tick (panel);
    ASSERT_EQ (system.size(), 77u);
    // F0 starts the SysEx message. Bytes 8 and 9 hold the default Wet Mix 67 as its code 121,
    // which is 0x79; Dry Mix and Audio Format are zero.
    EXPECT_EQ (slice (system, 0, 14), (BricByteBlock { 0xF0, 0x00, 0x62, 0x63, 0x70, 0x08, 0x02, 0x00,
                                                       0x07, 0x09, 0x00, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (slice (system, 72, 77), (BricByteBlock { 0x07, 0x07, 0x02, 0x0E, 0xF7 }));
    EXPECT_TRUE (panel.areButtonsConnected());

    EXPECT_EQ (tick (panel), bricFactoryPrograms[0].second);
    // A third tick finds nothing marked and sends nothing.
    EXPECT_TRUE (tick (panel).empty());

    // The program button and the labels show the parameters' defaults.
    EXPECT_EQ (panel.getProgramButton().getButtonText(), "Ambience: Large Ambience ");
    EXPECT_EQ (panel.getAudioFormatButton().getButtonText(), "Stereo");
    EXPECT_EQ (panel.getKnob (bric::wetMix).getValueLabel().getText(), "Full");
    EXPECT_EQ (panel.getKnob (bric::dryMix).getValueLabel().getText(), "Off");

    const auto frame = studio.getFrames (ClientAudio::MIDI_CMD).front().message->midi_cmd();
    EXPECT_EQ (frame.channel(), 0);
    EXPECT_EQ (frame.value_3(), 0);
}

TEST_F (BricPanel, ChosenProgramsGoOutAsTheirDumps)
{
    auto& panel = makeBric();
    // These two ticks send the blocks marked by the construction, so the ticks below return the
    // chosen programs.
    tick (panel);
    tick (panel);

    for (int program : { 69, 97, 0 })
    {
        // A menu result is the program number plus one, because a PopupMenu returns 0 when it is
        // dismissed.
        panel.handleProgramMenuResult (program + 1);
        // The blank after the number keeps a shorter number from matching the start of a longer
        // one, such as 6 in 69.
        EXPECT_TRUE (log->contains ("Set new preset to " + juce::String (program) + " "));
        // Choosing a program also moves the knobs, and the block must still equal the dump byte
        // for byte afterwards.
        EXPECT_EQ (tick (panel), bricFactoryPrograms[(size_t) program].second) << program;
        EXPECT_EQ (panel.getProgramButton().getButtonText(), bricFactoryPrograms[(size_t) program].first);
    }

    // The knobs and the host parameters hold the program's values.
    panel.handleProgramMenuResult (70);
    BricBlocks dump;
    dump.loadFactoryDump (69);

    // These controls follow one another and each has a knob, so the loop can compare knob, host
    // parameter and dump for all of them.
    for (int control = bric::modulation; control <= bric::lfRtXover; ++control)
    {
        EXPECT_EQ ((int) panel.getKnob (control).getValue(), dump.getProgramValue (control)) << control;
        EXPECT_EQ ((int) plainValue (bric::displayName (control)), dump.getProgramValue (control)) << control;
    }

    EXPECT_EQ ((int) plainValue ("BRIC_M7_1: Factory Preset"), 69);

    // A dismissed menu changes nothing and shows the current program again.
    tick (panel);
    // A text no program has, so the check shows that the button is written again even though the
    // program stays the same.
    panel.getProgramButton().setButtonText ("?");
    panel.handleProgramMenuResult (0);
    EXPECT_EQ (panel.getProgramButton().getButtonText(), bricFactoryPrograms[69].first);
    EXPECT_FALSE (panel.getBlocks().isProgramDirty());
}

TEST_F (BricPanel, ProgramMenuFollowsTheProgramTable)
{
    auto& panel = makeBric();
    const auto entries = flatten (panel.buildProgramMenu());
    ASSERT_EQ (entries.size(), 236u);
    // The sizes add up to 236. The first three make 15 + 22 + 32 = 69, so program 69 opens the
    // fourth submenu, and program 97 opens the sixth.
    EXPECT_EQ (submenuSizes (panel.buildProgramMenu()), (std::vector<int> { 15, 22, 32, 14, 14, 4, 24, 14, 36, 22, 19, 20 }));

    // Item IDs run on across the submenus as program plus one. Entry 15 is the first after the 15
    // items of the first submenu.
    EXPECT_EQ (entries[15].id, 16);
    EXPECT_EQ (entries[15].submenu, "Chambers");
    // The first nine submenus hold 175 items, so entry 179 is the fifth item of the tenth.
    EXPECT_EQ (entries[179].id, 180);
    EXPECT_EQ (entries[179].submenu, "Rooms 2 ");

    panel.handleProgramMenuResult (16);
    EXPECT_EQ (panel.getProgramButton().getButtonText(), "Chambers: Large Chamber ");
}

TEST_F (BricPanel, TimeAndFormatMenus)
{
    auto& panel = makeBric();
    tick (panel);
    tick (panel);

    EXPECT_EQ (submenuSizes (panel.buildTimeMenu (TimeMenu::reverbTime)),
               (std::vector<int> { 16, 20, 20, 10, 10, 10, 10, 10, 10, 10, 11 }));
    EXPECT_EQ (flatten (panel.buildTimeMenu (TimeMenu::preDelay)).front().submenu, "0 - 38ms");

    // The highest item ID, 137, stands for the value 136, shown as 30 seconds.
    panel.handleTimeMenuResult (TimeMenu::reverbTime, 137);
    EXPECT_EQ (panel.getTimeButton (TimeMenu::reverbTime).getButtonText(), "30.00 Sec ");
    EXPECT_EQ ((int) plainValue ("BRIC_M7_1: Reverb Time"), 136);

    // ID 1 is the value 0. It has to stay distinct from the result 0 of a dismissed menu.
    panel.handleTimeMenuResult (TimeMenu::preDelay, 1);
    EXPECT_EQ ((int) plainValue ("BRIC_M7_1: Pre Delay"), 0);

    const auto program = tick (panel);
    ASSERT_EQ (program.size(), 157u);
    // 136 is 0x88, sent as the nibbles 08 08; Pre Delay 0 follows two bytes further on.
    EXPECT_EQ (slice (program, 100, 102), (BricByteBlock { 0x08, 0x08 }));
    EXPECT_EQ (slice (program, 104, 106), (BricByteBlock { 0x00, 0x00 }));

    panel.handleAudioFormatMenuResult (3);
    EXPECT_EQ (panel.getAudioFormatButton().getButtonText(), "Mono R");
    const auto system = tick (panel);
    ASSERT_EQ (system.size(), 77u);
    // Result 3 is the value 2, stored in byte 13 of the system block. The format does not touch
    // the program block.
    EXPECT_EQ (system[13], 0x02);

    // Dismissed: the button shows the parameter's value again, nothing is marked.
    panel.handleTimeMenuResult (TimeMenu::delayTime, 0);
    EXPECT_FALSE (panel.getBlocks().isProgramDirty());
}

TEST_F (BricPanel, KnobsMarkTheirBlockInputGainGoesAtOnce)
{
    auto& panel = makeBric();
    tick (panel);
    tick (panel);
    studio.clearFrames();

    auto& modulation = panel.getKnob (bric::modulation);
    modulation.setValue (11, juce::sendNotificationSync);
    EXPECT_EQ (modulation.getValueLabel().getText(), "High");
    // A second change before the next tick. The block carries just the 5.
    modulation.setValue (5, juce::sendNotificationSync);
    auto& dry = panel.getKnob (bric::dryMix);
    dry.setValue (55, juce::sendNotificationSync);
    EXPECT_EQ (dry.getValueLabel().getText(), "-6.0 dB");

    const auto system = tick (panel);
    // Dry Mix 55 has the code 109, which is 0x6D. The system block comes first although the
    // modulation knob moved first.
    EXPECT_EQ (slice (system, 10, 12), (BricByteBlock { 0x06, 0x0D }));
    const auto program = tick (panel);
    EXPECT_EQ (program[111], 0x05);

    // Input Gain: one SET_CONTROL per change, no block marked.
    panel.getInputKnob().setValue (5, juce::sendNotificationSync);
    panel.getInputKnob().setValue (6, juce::sendNotificationSync);
    EXPECT_FALSE (panel.getBlocks().isSystemDirty() || panel.getBlocks().isProgramDirty());
    ASSERT_TRUE (studio.waitForMessage (ClientAudio::SET_CONTROL, 5000, 2).message != nullptr);
    const auto controls = studio.getFrames (ClientAudio::SET_CONTROL);
    ASSERT_EQ (controls.size(), 2u);
    EXPECT_EQ (controls[1].message->set_control().control_id(), 0);
    EXPECT_EQ (controls[1].message->set_control().value(), 6.0f);

    // The framework's coalesced send never runs for this panel.
    pumpMessages (300);
    EXPECT_EQ (studio.getFrames (ClientAudio::SET_CONTROL).size(), 2u);
}

TEST_F (BricPanel, AutomationOfTheMenuControlsReachesBlocksAndButtons)
{
    auto& panel = makeBric();
    tick (panel);
    tick (panel);

    // Automation takes the plain value, not the menu's item ID, so 136 here matches item 137 in
    // the menu.
    automate ("BRIC_M7_1: Reverb Time", 136.0f);
    automate ("BRIC_M7_1: Audio Format", 1.0f);
    EXPECT_EQ (panel.getTimeButton (TimeMenu::reverbTime).getButtonText(), "30.00 Sec ");
    EXPECT_EQ (panel.getAudioFormatButton().getButtonText(), "Mono L");
    // The two changes went into different blocks: this tick brings the system block with the
    // format, the next one the program block with the reverb time.
    EXPECT_EQ (tick (panel)[13], 0x01);
    EXPECT_EQ (slice (tick (panel), 100, 102), (BricByteBlock { 0x08, 0x08 }));

    // Automating the preset loads its dump just as a choice from the menu does.
    automate ("BRIC_M7_1: Factory Preset", 97.0f);
    EXPECT_EQ (panel.getProgramButton().getButtonText(), "NonLin: Nonlin A ");
    const auto program = tick (panel);
    EXPECT_EQ (slice (program, 8, 16), slice (bricFactoryPrograms[97].second, 8, 16));
}

TEST_F (BricPanel, MenusOpenOnlyAfterTheFirstTick)
{
    auto& panel = makeBric();
    panel.getProgramButton().triggerClick();
    // triggerClick posts the click as a message, so without pumping no menu could open and the
    // check below would pass for the wrong reason.
    pumpMessages (100);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    tick (panel);
    panel.getProgramButton().triggerClick();
    // dismissAllActiveMenus returns true when a menu was open, so this both proves that the menu
    // appeared and closes it.
    EXPECT_TRUE (pumpUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }, 2000));
    // Lets the dismissed menu finish before the panel is destroyed.
    pumpMessages (50);
}

TEST_F (BricPanel, BlockTimerRunsEvery1500Ms)
{
    // Taken before the panel is made, so the time of construction counts in and can only lengthen
    // the measured span.
    const auto start = juce::Time::getMillisecondCounter();
    // Made without makeBric, because this test needs the panel's own timer.
    makePanel<BRIC_M7> (bricDevice);
    const auto sent = waitForMidi (bricDevice, 2);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].size(), 77u);
    EXPECT_EQ (sent[1].size(), 157u);
    // The second block is due after two periods, 2 * 1500 = 3000 ms. The 100 ms less allow for
    // timer jitter; there is no upper limit, so a slow machine does not fail.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 2900u);
}

TEST_F (BricPanel, ReconnectingSendsBothBlocksAgain)
{
    auto& panel = makeBric();
    tick (panel);
    tick (panel);

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    // Result 98 is program 97. It marks the program block while there is no connection.
    panel.handleProgramMenuResult (98);
    panel.timerCallback (BRIC_M7::blockTimerId);   // dropped: the link is down
    // The tick clears the mark even though the block could not be sent, so it is the reconnection
    // that has to mark both blocks again.
    EXPECT_FALSE (panel.getBlocks().isProgramDirty());

    studio.clearFrames();
    ASSERT_TRUE (reconnect());
    // Lets the panel hear of the new connection, which marks the blocks, before the first tick.
    pumpMessages (50);
    EXPECT_EQ (tick (panel).size(), 77u);
    // The block kept its contents while the link was down: program 97 arrives, not the default.
    EXPECT_EQ (tick (panel), bricFactoryPrograms[97].second);
}

TEST_F (BricPanel, LayoutBounds)
{
    auto& panel = makeBric();
    const auto input = frameOf ("BRIC_M7/knob_input_11f.png");
    const auto knob = frameOf ("BRIC_M7/bricasti_knob_meter_90f.png");
    // An empty frame means the image was not found, and the sizes expected below would be
    // worthless.
    ASSERT_FALSE (input.isEmpty());
    ASSERT_FALSE (knob.isEmpty());

    // The input knob takes one frame; a value-table knob one frame and its label's strip below.
    std::vector<Place> places { { "Input Gain", &panel.getInputKnob(), input.withPosition (22, 4) } };
    // Pairs of control number and the upper left corner of its knob; the size is the same for all
    // of them and comes from the image.
    const std::pair<int, juce::Point<int>> knobs[] {
        { 1, { 625, 46 } },  { 2, { 625, 136 } }, { 3, { 625, 225 } },  { 4, { 285, 45 } },   { 5, { 385, 45 } },
        { 6, { 485, 46 } },  { 7, { 285, 136 } }, { 8, { 385, 136 } },  { 9, { 485, 136 } },  { 10, { 285, 224 } },
        { 11, { 385, 224 } }, { 12, { 866, 46 } }, { 13, { 866, 137 } }, { 14, { 765, 46 } }, { 15, { 765, 137 } },
        { 16, { 29, 132 } },  { 17, { 29, 221 } }
    };

    for (const auto& [control, at] : knobs)
        places.push_back ({ "knob " + juce::String (control), &panel.getKnob (control),
                            { at.x, at.y, knob.getWidth(), knob.getHeight() + 20 } });

    // In the knob's own coordinates. The label overlaps the lower 8 px of the frame and reaches 12
    // px into the 20 px strip below it.
    places.push_back ({ "Modulation's value", &panel.getKnob (1).getValueLabel(), { 0, knob.getHeight() - 8, 60, 20 } });
    places.push_back ({ "program", &panel.getProgramButton(), { 192, 4, 290, 30 } });
    places.push_back ({ "Audio Format", &panel.getAudioFormatButton(), { 1, 90, 100, 25 } });
    places.push_back ({ "Reverb Time", &panel.getTimeButton (TimeMenu::reverbTime), { 115, 92, 150, 25 } });
    places.push_back ({ "Pre Delay", &panel.getTimeButton (TimeMenu::preDelay), { 115, 181, 150, 25 } });
    places.push_back ({ "Delay Time", &panel.getTimeButton (TimeMenu::delayTime), { 115, 268, 150, 25 } });
    expectPlaces (places);
}
