/*
 * Checks how a drag over the schedule grid becomes a booking and how a click on a block's cross
 * becomes a cancellation. A typical test has the studio report credits and reservations, drags
 * through the window, reads the dialog's text from the recorded alerts, answers it, and then looks
 * at the page's blocks and the frames sent. The report must come before the drag, because the cost
 * and the free devices follow from it. The grid starts with 10:00 at y 60 and a row of 21 pixels
 * is a quarter of an hour, so y 102 is 10:30.
 */
#include "tests/pages/ScheduleFixture.h"

#include <set>

using namespace tessivox::test;

class ScheduleBookingTest : public ScheduleTest
{
protected:
    void SetUp() override
    {
        ScheduleTest::SetUp();
        connectStudio();
        openPage();
        chooseDevices ({ 1, 2, 3 });   // compressor, equaliser, multiband
        ASSERT_EQ (page->getColumns().size(), 3u);
    }

    // Drags over the grid from one y to another, through the window.
    void drag (int fromY, int toY, int x = 500)
    {
        mouseMove (*page, { x, fromY });
        mouseDown (*page, { x, fromY });
        mouseDrag (*page, { x, toY });
        mouseUp (*page, { x, toY });
        pump (10);
    }

    juce::AlertWindow* waitForDialog()
    {
        // Gives null after two seconds without a dialog, so callers assert on the result first.
        pumpUntil ([] { return topModal<juce::AlertWindow>() != nullptr; }, 2000);
        return topModal<juce::AlertWindow>();
    }

    // Clicks one of the dialog's buttons with the mouse.
    void answer (const juce::String& buttonText)
    {
        auto* dialog = waitForDialog();
        ASSERT_NE (dialog, nullptr);

        juce::Button* chosen = nullptr;

        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
                chosen = button;

        ASSERT_NE (chosen, nullptr) << buttonText;
        click (*chosen);   // the dialog goes with it

        ASSERT_TRUE (pumpUntil ([] { return topModal<juce::AlertWindow>() == nullptr; }));
        pump (20);
    }

    int blocksIn (ScheduleBlock::State state) const
    {
        int n = 0;

        for (const auto& column : page->getColumns())
            for (const auto& block : column.blocks)
                n += block.state == state ? 1 : 0;

        return n;
    }

    // Nothing of the kind arrives at the studio within a while.
    void expectNothingSent (ClientAudio::msg_type type)
    {
        // Absence is no event to wait for, so a message gets about 200 ms to turn up: 150 before
        // draining and 50 after.
        pump (150);
        drain (session());
        pump (50);
        EXPECT_TRUE (sent (type).empty());
    }
};

TEST_F (ScheduleBookingTest, DraggingHalfAnHourAndSayingYesBooksEveryFreeDevice)
{
    report (50.0f, {});

    // From the 10:30 line down to just above the 11:00 line: the selection ends at 11:00.
    mouseMove (*page, { 500, 102 });
    mouseDown (*page, { 500, 102 });
    EXPECT_TRUE (page->isSelecting());
    // The press alone already selects across all columns, 2 pixels high at the line pressed.
    EXPECT_EQ (page->getSelectionRect(), juce::Rectangle<int> (380, 102, 910, 2));
    mouseDrag (*page, { 500, 140 });
    // 140 lies between the 10:45 line at 123 and the 11:00 line at 144, and the end goes to the
    // later one: two rows, 42 pixels.
    EXPECT_EQ (page->getSelectionEnd().time, today (11, 0));
    EXPECT_EQ (page->getSelectionRect().getHeight(), 42);

    // Two rows are as far as a selection reaches: at the 11:00 line or below it stays.
    mouseDrag (*page, { 500, 144 });
    mouseDrag (*page, { 500, 170 });
    EXPECT_EQ (page->getSelectionEnd().time, today (11, 0));

    looks().alerts.clear();
    mouseUp (*page, { 500, 170 });
    ASSERT_NE (waitForDialog(), nullptr);
    ASSERT_EQ (looks().alerts.size(), 1u);
    EXPECT_EQ (looks().alerts[0].title, "Start:  10:30am\n End:  11:00am");
    // A device costs its fee of 1.5 plus 2.0 for each quarter-hour: 1.5 + 2 x 2.0 = 5.5, and three
    // of them make 16.50.
    EXPECT_EQ (looks().alerts[0].message,
               "Bus Compressor\nEqualiser\nMultiband\n\nCost: 16.50 credits\n\nBook this reservation?");
    EXPECT_TRUE (page->isSelecting());   // drawn until the answer

    answer ("Yes");
    EXPECT_FALSE (page->isSelecting());
    EXPECT_EQ (blocksIn (ScheduleBlock::reserving), 3);
    // The second of three columns starts at 380 + 303 = 683.
    EXPECT_EQ (page->getColumns()[1].blocks[0].bounds, juce::Rectangle<int> (683, 102, 303, 42));

    const auto frames = waitForSent (ClientAudio::CALENDAR_INFO, 1);
    ASSERT_EQ (frames.size(), 1u);
    const auto& calendar = frames[0]->calendar_info();
    ASSERT_EQ (calendar.reservations_size(), 3);
    std::set<int> scheduleIds;

    for (const auto& row : calendar.reservations())
    {
        scheduleIds.insert (row.schedule_id());
        EXPECT_EQ (row.start(), today (10, 30) / 1000);   // seconds since 1970, UTC
        EXPECT_EQ (row.end(), today (11, 0) / 1000);
        EXPECT_EQ (row.tz(), "IST");
        EXPECT_EQ (row.email(), "player@example.com");
        EXPECT_DOUBLE_EQ (row.cost(), 5.5);
        EXPECT_EQ (row.free_seconds(), 0);
    }

    // A booking names schedule ids, which the fixture sets to 100 plus the device number. The set
    // makes the order of the rows irrelevant.
    EXPECT_EQ (scheduleIds, (std::set<int> { 100 + compressor, 100 + equaliser, 100 + multiband }));

    // The pending blocks go with the refresh two seconds later; the server's report decides.
    ASSERT_TRUE (pumpUntil ([&] { return blocksIn (ScheduleBlock::reserving) == 0; }, 4000));
}

TEST_F (ScheduleBookingTest, TooFewCreditsBookNothingAndFreeDevicesCarryTheNote)
{
    // One quarter-hour on three devices costs 3 x (1.5 + 2.0) = 10.50, just over the 10 credits,
    // so even a Yes must book nothing.
    report (10.0f, {});
    drag (102, 123);
    ASSERT_NE (waitForDialog(), nullptr);
    EXPECT_TRUE (looks().alerts.back().message.endsWith ("\nCost: 10.50 credits\n\nNot enough credits."))
        << looks().alerts.back().message;
    answer ("Yes");
    expectNothingSent (ClientAudio::CALENDAR_INFO);
    EXPECT_EQ (blocksIn (ScheduleBlock::reserving), 0);

    // Devices the subscription covers cost nothing: the note stands in for the cost.
    report (0.0f, {}, 0, "Pro");
    drag (102, 123);
    ASSERT_NE (waitForDialog(), nullptr);
    EXPECT_EQ (looks().alerts.back().message, "Bus Compressor\nEqualiser\nMultiband\n\nNote:  Use it or lose it.\n"
                                              "This will be cancelled if it is not used.\n\nBook this reservation?");
    answer ("Cancel");
    expectNothingSent (ClientAudio::CALENDAR_INFO);
}

TEST_F (ScheduleBookingTest, ReservedDevicesAreLeftOutAndAFullyTakenSpanAsksNothing)
{
    // The equaliser is taken for just the first half of the selection, yet it drops out of the
    // whole booking; the other two cost 2 x 5.5 = 11.00.
    report (50.0f, { { equaliser, today (10, 30), today (10, 45), "someone@else.com" } });
    drag (102, 144 - 4);
    ASSERT_NE (waitForDialog(), nullptr);
    EXPECT_TRUE (looks().alerts.back().message.startsWith ("Bus Compressor\nMultiband\n\nCost: 11.00 credits"))
        << looks().alerts.back().message;
    answer ("Yes");

    const auto frames = waitForSent (ClientAudio::CALENDAR_INFO, 1);
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0]->calendar_info().reservations_size(), 2);
    EXPECT_EQ (page->getColumns()[1].blocks.size(), 1u);   // only its own reservation

    // Every column taken at 12:00: no dialog, the selection is gone.
    report (50.0f, { { compressor, today (12, 0), today (13, 0), "someone@else.com" },
                     { equaliser, today (11, 0), today (12, 15), "someone@else.com" },
                     { multiband, today (12, 0), today (12, 30), "player@example.com" } });
    looks().alerts.clear();
    // From 12:00 at y 228 to 12:15 at y 249. The equaliser's reservation ends exactly at 12:15 and
    // still covers the span, and the account's own one on the multiband counts as taken too.
    drag (60 + 21 * 8, 60 + 21 * 9);
    pump (100);
    EXPECT_TRUE (looks().alerts.empty());
    EXPECT_EQ (topModal<juce::AlertWindow>(), nullptr);
    EXPECT_FALSE (page->isSelecting());
}

TEST_F (ScheduleBookingTest, PressesThatStartNoSelection)
{
    report (50.0f, {});

    struct Press
    {
        juce::Point<int> from;
        int toY;
        const char* what;
    };

    // The first bookable line is 10:30 at y 102, so y 70 falls in a row too soon to book. The last
    // line, 18:00 at y 732, has no row below it. The grid runs from x 380 to 1290, and the right
    // edge itself is outside.
    for (const auto& p : { Press { { 500, 70 }, 123, "above the bookable rows" },
                           Press { { 500, 732 }, 732, "on the last line" },
                           Press { { 300, 102 }, 144, "left of the grid" },
                           Press { { 1290, 102 }, 144, "right of the grid" } })
    {
        mouseMove (*page, p.from);
        mouseDown (*page, p.from);
        EXPECT_FALSE (page->isSelecting()) << p.what;
        mouseDrag (*page, { p.from.x, p.toY });
        EXPECT_TRUE (page->getSelectionRect().isEmpty()) << p.what;
        mouseUp (*page, { p.from.x, p.toY });
    }

    // Dragged upwards, a selection keeps a height of 2 and its release books nothing.
    mouseMove (*page, { 500, 123 });
    mouseDown (*page, { 500, 123 });
    mouseDrag (*page, { 500, 102 });
    EXPECT_EQ (page->getSelectionRect().getHeight(), 2);
    mouseUp (*page, { 500, 102 });
    pump (50);
    EXPECT_FALSE (page->isSelecting());
    EXPECT_EQ (topModal<juce::AlertWindow>(), nullptr);
}

TEST_F (ScheduleBookingTest, TheCrossCancelsAnOwnReservationInLocalSeconds)
{
    report (50.0f, { { compressor, today (10, 30), today (11, 0), "player@example.com", 7 },
                     { multiband, today (10, 30), today (11, 0), "someone@else.com", 8 } });

    // Another account's block has no cross.
    const auto other = page->getColumns()[2].blocks[0].bounds;
    // This is the centre of where an own block has its cross: a box 12 pixels square that starts
    // 14 from the right edge and 1 below the top.
    click (*page, { other.getRight() - 8, other.getY() + 7 });
    pump (20);
    EXPECT_EQ (page->getColumns()[2].blocks[0].state, ScheduleBlock::unavailable);

    const auto cross = page->getColumns()[0].blocks[0].cancelBox;
    click (*page, cross.getCentre());
    EXPECT_EQ (page->getColumns()[0].blocks[0].state, ScheduleBlock::cancelling);
    // The cross lies on the grid, so its click must not start a selection as well.
    EXPECT_FALSE (page->isSelecting());

    const auto frames = waitForSent (ClientAudio::RESERVATION_CANCEL, 1);
    ASSERT_EQ (frames.size(), 1u);
    const auto& cancel = frames[0]->reservation_cancel();
    EXPECT_EQ (cancel.reservation_id(), 7);
    EXPECT_EQ (cancel.schedule_id(), 100 + compressor);
    // A booking carries UTC seconds, but a cancellation carries local ones: 10:30 in India is
    // 05:00 UTC, and adding the offset of 19800 seconds makes it read 10:30 again.
    EXPECT_EQ (cancel.start(), today (10, 30) / 1000 + indiaOffset);
    EXPECT_EQ (cancel.end(), today (11, 0) / 1000 + indiaOffset);
    EXPECT_EQ (cancel.email(), "player@example.com");
}

TEST_F (ScheduleBookingTest, AnswersThatNoLongerFitAreDropped)
{
    report (50.0f, {});

    // Escape answers "Cancel".
    drag (102, 123);
    auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    pressKey (*dialog, juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([] { return topModal<juce::AlertWindow>() == nullptr; }));
    expectNothingSent (ClientAudio::CALENDAR_INFO);

    // The columns were chosen anew while the dialog was open: its selection is gone.
    drag (102, 123);
    ASSERT_NE (waitForDialog(), nullptr);
    // Laying the page out again drops the selection while the dialog stays open, so Yes finds
    // nothing to book.
    page->resized();
    answer ("Yes");
    expectNothingSent (ClientAudio::CALENDAR_INFO);

    // The page closed while the dialog was open: the answer is dropped.
    drag (102, 123);
    ASSERT_NE (waitForDialog(), nullptr);
    // From here the dialog outlives the page, so handling its answer must not touch the page.
    page.reset();
    answer ("Yes");
    expectNothingSent (ClientAudio::CALENDAR_INFO);
}
