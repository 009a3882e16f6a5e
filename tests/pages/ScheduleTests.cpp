/*
 * Checks what the schedule page shows: its time axis, device columns, reservation blocks, the
 * notice for accounts without a subscription, and the two lists that choose devices. The axis
 * tests need just an offline processor, whereas those with devices connect the studio first and
 * then open the page. The clock stands still until a test moves it, and the timer callback is then
 * called by hand instead of waited for. With the page opened at its usual time, line i lies at y
 * 60 + 21 x i and stands for 10:00 plus i quarter-hours.
 */
#include "core/Folders.h"
#include "tests/pages/ScheduleFixture.h"

using namespace tessivox::test;

namespace
{
// Captions in row order, the order by which chooseDevices and the stored indices count.
juce::StringArray rowTexts (const ScheduleFilter& list)
{
    juce::StringArray texts;

    for (int i = 0; i < list.getNumRows(); ++i)
        texts.add (list.getToggle (i)->getButtonText());

    return texts;
}

juce::StringArray namesOf (const EquipList& devices)
{
    juce::StringArray names;

    for (const auto& d : devices)
        names.add (d->getShortName());

    return names;
}

// A bar joins the two title lines, so a title with an empty second line ends in one, as in "RND
// MBP #1|".
juce::StringArray titlesOf (const ScheduleComp& page)
{
    juce::StringArray titles;

    for (const auto& column : page.getColumns())
        titles.add (column.title1 + "|" + column.title2);

    return titles;
}
} // namespace

TEST_F (ScheduleTest, AtSevenPastTenTheGridRunsFromTenToSixInEveryZone)
{
    makeOfflineProcessor();

    struct Zone
    {
        int offset;
        const char* name;
        const char* label;
    };

    // The label joins a short zone name and the offset text: a zero offset gives "Z", hence
    // "UTCZ", and a long name is cut to three letters, as in "Pac".
    for (const auto& zone : { Zone { indiaOffset, "IST", "Time Zone: IST (UTC+05:30)" },
                              Zone { 0, "UTC", "Time Zone: UTC (UTCZ)" },
                              Zone { -8 * 3600, "Pacific Standard Time", "Time Zone: Pac (UTC-08:00)" } })
    {
        // The wall clock is the same in each zone while the instant differs: 04:37:30 UTC for
        // India, 18:07:30 UTC for the Pacific zone.
        const auto local = utcMs (2024, 3, 5, 10, 7, 30);
        *clock.now = TestClock::localToUtc (local, zone.offset);
        ScheduleComp schedule (session(), clock.fixedZone (zone.offset, zone.name));
        EXPECT_EQ (schedule.getTimeZoneLabel().getText(), zone.label);

        const auto& slots = schedule.getSlots();
        // Eight hours of four quarters make 32 rows, and the closing line at 18:00 makes 33 slots.
        ASSERT_EQ (slots.size(), 33u);
        EXPECT_EQ (slots.front().time, TestClock::localToUtc (utcMs (2024, 3, 5, 10, 0), zone.offset)) << zone.name;
        EXPECT_EQ (slots.back().time, TestClock::localToUtc (utcMs (2024, 3, 5, 18, 0), zone.offset)) << zone.name;

        juce::StringArray labels;

        for (size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ (slots[i].y, 60 + 21 * (int) i);
            EXPECT_EQ (slots[i].colour.getARGB(), i % 4 == 0 ? 0x99ffffffu : 0x4cffffffu);

            if (i % 4 == 0)
                labels.add (slots[i].label);
            else
                EXPECT_EQ (slots[i].label, "");
        }

        EXPECT_EQ (labels, juce::StringArray ({ "10:00am", "11:00am", "12:00pm", "1:00pm", "2:00pm", "3:00pm", "4:00pm",
                                                "5:00pm", "6:00pm" }));

        // 10:00 and 10:15 lie less than 15 minutes ahead; 10:30 is the first that can be booked.
        EXPECT_FALSE (slots[0].bookable);
        EXPECT_FALSE (slots[1].bookable);
        EXPECT_TRUE (slots[2].bookable);

        // The first quarter-hour wake-up is one second after 10:15: 7 minutes 31 seconds away.
        EXPECT_EQ (schedule.getTimerInterval(), 451000);
    }
}

TEST_F (ScheduleTest, TheAxisMovesOnEveryQuarterHour)
{
    makeOfflineProcessor();
    openPage();

    *clock.now = today (10, 15) + 1000;
    page->timerCallback();
    // Later wake-ups are a full 15 minutes apart, so they stay one second past the quarter.
    EXPECT_EQ (page->getTimerInterval(), 900000);
    // The axis starts on the full hour, so at 10:15 it still begins at 10:00; what moves is the
    // first bookable line.
    EXPECT_EQ (page->getSlots().front().time, today (10, 0));
    EXPECT_FALSE (page->getSlots()[2].bookable);   // 10:30 is now less than 15 minutes ahead
    EXPECT_TRUE (page->getSlots()[3].bookable);

    // A wake-up at any other minute changes nothing.
    *clock.now = today (11, 2);
    // The odd interval is a marker: had the callback restarted the timer, 123000 would be gone.
    page->startTimer (123000);
    page->timerCallback();
    EXPECT_EQ (page->getTimerInterval(), 123000);
    EXPECT_EQ (page->getSlots().front().time, today (10, 0));

    // A construction at 10:59:59 wakes at 11:00:01.
    page.reset();
    openPage (utcMs (2024, 3, 5, 10, 59, 59));
    EXPECT_EQ (page->getTimerInterval(), 2000);
}

TEST_F (ScheduleTest, OnADaylightSavingDayTheLabelsFollowTheLocalClock)
{
    makeOfflineProcessor();

    // Central Europe, 31 March 2024: at 01:00 UTC the clocks go from 02:00 to 03:00.
    const auto change = utcMs (2024, 3, 31, 1, 0);
    *clock.now = utcMs (2024, 3, 31, 0, 30);
    ScheduleComp schedule (session(), clock.changingZone (change, 3600, "CET", 7200, "CEST"));

    EXPECT_EQ (schedule.getTimeZoneLabel().getText(), "Time Zone: CET (UTC+01:00)");
    // Slots are a quarter-hour apart in real time and just the labels jump: slot 0 is 00:00 UTC,
    // 1:00am, while slot 4 is 01:00 UTC and already 3:00am. Slot 32 is 08:00 UTC, which summer
    // time shows as 10:00am.
    const auto& slots = schedule.getSlots();
    EXPECT_EQ (slots.front().time, utcMs (2024, 3, 31, 0, 0));
    EXPECT_EQ (slots[0].label, "1:00am");
    EXPECT_EQ (slots[4].label, "3:00am");
    EXPECT_EQ (slots[8].label, "4:00am");
    EXPECT_EQ (slots[32].label, "10:00am");
    // The name is asked for the slot's instant, not for the present, so it differs from the zone
    // in the label above.
    EXPECT_EQ (schedule.getClock().shortZoneName (slots[4].time), "CES");
}

TEST (ScheduleClockNames, ZoneNamesAndOffsets)
{
    // This name has an abbreviation of its own; the longer names below are cut to their first
    // three letters.
    EXPECT_EQ (ScheduleClock::zoneLabelName ("GMT Daylight Time"), "BST");
    EXPECT_EQ (ScheduleClock::zoneLabelName ("Central European Summer Time"), "Cen");
    EXPECT_EQ (ScheduleClock::zoneLabelName ("IST"), "IST");
    EXPECT_EQ (ScheduleClock::zoneLabelName ("Daylight"), "Day");
    EXPECT_EQ (ScheduleClock::offsetText (indiaOffset), "+05:30");
    EXPECT_EQ (ScheduleClock::offsetText (-12600), "-03:30");
    EXPECT_EQ (ScheduleClock::offsetText (0), "Z");

    const auto clock = ScheduleClock::fixed (0, 0, "UTC");
    EXPECT_EQ (clock.timeOfDay (utcMs (2024, 1, 1, 0, 0)), "12:00am");
    EXPECT_EQ (clock.timeOfDay (utcMs (2024, 1, 1, 12, 15)), "12:15pm");
    EXPECT_EQ (clock.timeOfDay (utcMs (2024, 1, 1, 15, 45)), "3:45pm");
}

TEST_F (ScheduleTest, ColumnsShareTheGridAndAreTitledFromTheInstance)
{
    connectStudio();
    openPage();
    EXPECT_TRUE (page->isSubscriber());
    EXPECT_EQ (page->getGridArea(), juce::Rectangle<int> (380, 60, 910, 672));

    // The chain has one row in place of its two devices, and the placeholder has none. The single
    // devices follow in alphabetical order, not by device number.
    EXPECT_EQ (rowTexts (page->getEquipFilter()),
               juce::StringArray ({ "Mastering Chain", "Bus Compressor", "Equaliser", "Multiband", "Partner Console" }));

    chooseDevices ({ 1, 3, 4 });
    const auto& columns = page->getColumns();
    ASSERT_EQ (columns.size(), 3u);

    for (size_t k = 0; k < 3; ++k)
    {
        // Whole-number division: 910 / 3 gives 303 and leaves one pixel over at the right.
        EXPECT_EQ (columns[k].x, 380 + 303 * (int) k);
        EXPECT_EQ (columns[k].width, 303);
    }

    // API_2500P_1 is split at its underscores into two lines; the other two devices get one-line
    // titles that do not follow from such a split.
    EXPECT_EQ (titlesOf (*page), juce::StringArray ({ "API|2500P #1", "RND MBP #1|", "Partner One Chain|" }));

    // A chain's row stands for its first device.
    chooseDevices ({ 1, 3, 4, 0 });
    // Clicks toggle, so the first three rows went off again and just the chain is on.
    ASSERT_EQ (page->getColumns().size(), 1u);
    EXPECT_EQ (titlesOf (*page), juce::StringArray ({ "ALT|1567A #1" }));

    // Nothing chosen: no columns, nothing to divide.
    chooseDevices ({ 0 });
    EXPECT_TRUE (page->getColumns().empty());
    page->setColumns ({});
    EXPECT_TRUE (page->getColumns().empty());

    // Titles of instances with fewer parts.
    const auto two = GuiTest::makeEquip (90, "AB_CD", "AB");
    const auto one = GuiTest::makeEquip (91, "SOLO", "SOLO");
    EXPECT_EQ (page->titleFor (*two), std::make_pair (juce::String ("AB"), juce::String()));
    EXPECT_EQ (page->titleFor (*one), std::make_pair (juce::String ("SOLO"), juce::String()));
}

TEST_F (ScheduleTest, ReservationsBecomeBlocksOfTheirState)
{
    connectStudio();
    openPage();
    chooseDevices ({ 1, 2, 3, 4 });   // compressor, equaliser, multiband, partner chain
    ASSERT_EQ (page->getColumns().size(), 4u);
    // 910 / 4 is cut to 227, so the fourth column starts at 380 + 681 = 1061.
    const int width = 910 / 4;

    report (50.0f, { { compressor, today (10, 30), today (11, 0), "PLAYER@Example.com", 7 },
                     { multiband, today (9, 0), today (11, 0), "someone@else.com" },
                     { multiband, today (17, 0), today (20, 0), "someone@else.com" },
                     { equaliser, today (12, 0), today (12, 10), "someone@else.com" },   // ends on no line
                     { equaliser, today (13, 5), today (13, 30), "someone@else.com" },   // starts between lines
                     { equaliser, today (19, 0), today (20, 0), "someone@else.com" } },  // after the window
            partnerChain);

    const auto& columns = page->getColumns();

    // Own reservation, whatever the case of the address: "Reserved", with its cancel cross.
    ASSERT_EQ (columns[0].blocks.size(), 1u);
    const auto& own = columns[0].blocks[0];
    EXPECT_EQ (own.state, ScheduleBlock::reserved);
    EXPECT_EQ (own.bounds, juce::Rectangle<int> (380, 102, width, 42));
    EXPECT_EQ (own.cancelBox, juce::Rectangle<int> (380 + width - 14, 103, 12, 12));
    EXPECT_EQ (own.reservationId, 7);
    EXPECT_EQ (own.scheduleId, 100 + compressor);

    // Another account's: from the top of the grid to the 11:00 line, and from 17:00 to the bottom.
    ASSERT_EQ (columns[2].blocks.size(), 2u);
    EXPECT_EQ (columns[2].blocks[0].state, ScheduleBlock::unavailable);
    EXPECT_EQ (columns[2].blocks[0].bounds.getY(), 60);
    EXPECT_EQ (columns[2].blocks[0].bounds.getBottom(), 144);
    EXPECT_EQ (columns[2].blocks[1].bounds.getY(), 60 + 21 * 28);
    EXPECT_EQ (columns[2].blocks[1].bounds.getBottom(), 732);

    // One ending between lines is not drawn; one starting between lines is drawn from the line before.
    ASSERT_EQ (columns[1].blocks.size(), 1u);
    EXPECT_EQ (columns[1].blocks[0].bounds.getY(), 60 + 21 * 12);
    EXPECT_EQ (columns[1].blocks[0].bounds.getBottom(), 60 + 21 * 14);

    // Under repair: the whole column.
    ASSERT_EQ (columns[3].blocks.size(), 1u);
    // The reported status alone makes this block; the device has no reservation.
    EXPECT_EQ (columns[3].blocks[0].state, ScheduleBlock::outForRepair);
    EXPECT_EQ (columns[3].blocks[0].bounds, juce::Rectangle<int> (380 + 3 * width, 60, width, 672));

    // A new report redraws everything.
    report (50.0f, {});
    EXPECT_TRUE (page->getColumns()[0].blocks.empty());
    EXPECT_TRUE (page->getColumns()[3].blocks.empty());
}

TEST_F (ScheduleTest, AnAccountWithoutASubscriptionSeesOnlyTheNotice)
{
    auto reply = juce::String (signedInReply).replace ("\"subscriber\": \"yes\"", "\"subscriber\": \"no\"");
    web.setReply ("wp-json/qrv/v1/user", { 200, reply });
    connectStudio();
    openPage();
    chooseDevices ({ 1 });
    EXPECT_FALSE (page->isSubscriber());

    const auto picture = snapshot (*page);
    // True at the first bright pixel in the area, so text is found without knowing its font or
    // exact place.
    const auto lit = [&picture] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 0 && picture.getPixelAt (x, y).getBrightness() > 0.8f)
                    return true;

        return false;
    };

    EXPECT_TRUE (lit ({ 565, 385, 200, 20 }));     // "<Subscription Only>" in the middle
    // Titles would stand above the grid's top at y 60, and time labels left of its edge at x 380;
    // the second area surrounds the 11:00 line at y 144.
    EXPECT_FALSE (lit ({ 380, 20, 300, 40 }));     // no column titles
    EXPECT_FALSE (lit ({ 300, 140, 70, 30 }));     // no time labels
}

TEST_F (ScheduleTest, TheEquipmentChoiceIsKeptWhileTheSessionLives)
{
    connectStudio();
    // The choice must be in the session's state before the page opens. Rows 1 and 2 are the
    // compressor and the equaliser.
    session().getUiState().getChildByName ("schedule")->setAttribute ("equip_list_indices", "1:2");
    openPage();

    EXPECT_EQ (page->getEquipFilter().getIndicesText(), "1:2");
    EXPECT_EQ (namesOf (page->getEquipFilter().getSelected()), juce::StringArray ({ "API_2500P_1", "NEVE_1057_1" }));
    EXPECT_EQ (page->getColumns().size(), 2u);

    // Closing the page keeps the choice and the tab; a piece that is no number counts as row 0.
    click (*page->getEquipFilter().getToggle (2));
    page->getFilterTabs().setCurrentTabIndex (1);
    page.reset();
    auto& state = *session().getUiState().getChildByName ("schedule");
    EXPECT_EQ (state.getStringAttribute ("equip_list_indices"), "1");
    EXPECT_EQ (state.getIntAttribute ("tab"), 1);

    // The rows are 0 to 4: "x" becomes 0, 99 lies beyond the list and is dropped, and 3 stays.
    state.setAttribute ("equip_list_indices", "x:99:3");
    openPage();
    EXPECT_EQ (page->getEquipFilter().getIndicesText(), "0:3");
    EXPECT_EQ (page->getFilterTabs().getCurrentTabIndex(), 1);
}

TEST_F (ScheduleTest, PresetsListTheUsersChainsAndExcludeTheEquipmentChoice)
{
    // The user's chain presets of this studio, nested in categories, and the stored Chain A.
    ASSERT_TRUE (Folders::replaceFileWithText (Folders::userPresetsFile(), R"(<?xml version="1.0" encoding="UTF-8"?>
<Top>
  <Server name="Standin">
    <RackPresets>
      <Preset name="Top Preset"><Single id="21"/></Preset>
      <Category name="Outer">
        <Preset name="Outer Preset"><Dual><Single id="22"/><Single id="24"/></Dual></Preset>
        <Category name="Inner">
          <Preset name="Deep Preset"><Single id="27"/><Single id="26"/><Single id="99"/></Preset>
        </Category>
      </Category>
      <Preset><Single id="23"/></Preset>
    </RackPresets>
  </Server>
</Top>)"));

    connectStudio();
    // Chain A gets its devices before the page opens and lists them; Chain B is given none.
    auto* rackA = session().getUiState().getChildByName ("RackA");
    rackA->createNewChildElement ("Single")->setAttribute ("id", (int) compressor);
    rackA->createNewChildElement ("Single")->setAttribute ("id", (int) chainSecond);
    openPage();

    auto& presets = page->getPresetFilter();
    // The two chains come first, then the presets in document order, however deeply nested. The
    // preset without a name keeps a row with an empty caption.
    EXPECT_EQ (rowTexts (presets), juce::StringArray ({ "Chain A", "Chain B", "Top Preset", "Outer Preset", "Deep Preset", "" }));

    // A chain device that is not its chain's first stands for nothing; a Dual gives both.
    const auto devicesOfRow = [&] (int row)
    {
        presets.deselectAll();
        // Set without a notification, so the choice is read from the list itself and not through
        // the page's columns.
        presets.getToggle (row)->setToggleState (true, juce::dontSendNotification);
        return namesOf (presets.getSelected());
    };

    EXPECT_EQ (devicesOfRow (0), juce::StringArray ({ "API_2500P_1" }));
    EXPECT_EQ (devicesOfRow (1), juce::StringArray());
    EXPECT_EQ (devicesOfRow (3), juce::StringArray ({ "RND_MBP_2", "NEVE_1057_1" }));
    // Of 27, 26 and 99 just 26 counts: it heads its chain, 27 comes second in it, and 99 is no
    // device of this studio.
    EXPECT_EQ (devicesOfRow (4), juce::StringArray ({ "ALT_1567A_1" }));
    presets.deselectAll();

    // A preset turns the equipment choice off; turning it off again leaves that choice empty.
    chooseDevices ({ 1, 2 });
    ASSERT_EQ (page->getColumns().size(), 2u);
    // The preset list's tab has to be in front before its toggles can be clicked through the
    // window.
    page->getFilterTabs().setCurrentTabIndex (1);
    click (*presets.getToggle (3));
    EXPECT_EQ (page->getEquipFilter().getIndicesText(), "");
    EXPECT_EQ (titlesOf (*page), juce::StringArray ({ "RND MBP #1|", "NEVE|1057 #1" }));

    // At most one preset is on.
    click (*presets.getToggle (2));
    EXPECT_EQ (presets.getIndicesText(), "2");
    EXPECT_EQ (titlesOf (*page), juce::StringArray ({ "API|2500P #1" }));

    click (*presets.getToggle (2));
    EXPECT_TRUE (page->getColumns().empty());
}

TEST_F (ScheduleTest, TheListsFollowTheLink)
{
    connectStudio();
    openPage();
    chooseDevices ({ 1 });
    ASSERT_EQ (page->getColumns().size(), 1u);

    // Lost: the lists are rebuilt with every row off, and their toggles choose nothing until
    // the next grant.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    pump (30);
    EXPECT_TRUE (page->getColumns().empty());
    click (*page->getEquipFilter().getToggle (1));
    EXPECT_TRUE (page->getColumns().empty());

    ASSERT_TRUE (RoadTest::connect());
    pump (30);
    // The new grant does not bring the old choice back, so the next click alone decides the single
    // column.
    EXPECT_EQ (page->getEquipFilter().getIndicesText(), "");
    chooseDevices ({ 2 });
    EXPECT_EQ (page->getColumns().size(), 1u);
}
