#pragma once

#include "core/Equip.h"
#include "core/ReservationCost.h"
#include "editor/ScheduleClock.h"
#include "editor/ScheduleFilters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

class Session;

// One boundary line of the schedule's time axis: a quarter hour.
struct ScheduleSlot
{
    juce::int64 time = 0;   // ms since 1970 UTC
    juce::String label;     // the time of day on the hour ("3:00pm"), else empty
    juce::Colour colour;
    bool bookable = false;  // at least 15 minutes ahead
    int y = 0;
};

// One reservation (or pending booking, or repair) drawn in a column.
struct ScheduleBlock
{
    enum State
    {
        unavailable = 0,   // reserved by another account
        reserving = 1,     // booking sent, not yet confirmed
        reserved = 2,      // reserved by this account; shows the cancel cross
        outForRepair = 3,  // the device is under repair
        cancelling = 4     // cancel sent, not yet confirmed
    };

    int scheduleId = 0;    // the device's reservation key
    juce::int64 start = 0, end = 0;
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> cancelBox;
    State state = unavailable;
    int reservationId = 0;

    static juce::String textOf (State);
    static juce::Colour colourOf (State);
};

// One device's column: its title and its blocks.
struct ScheduleColumn
{
    int x = 0, width = 0;
    juce::String title1, title2;
    EquipPtr equip;
    std::vector<ScheduleBlock> blocks;

    // True when a block overlaps the span from start to end (ms).
    bool overlaps (juce::int64 start, juce::int64 end) const;
};

// The SCHEDULE page: for the devices chosen in the two filter lists on its left, their
// reservations over the next eight hours, one column per device and one row per quarter hour.
// Dragging over free rows books them, the cross in an own reservation cancels it. The page
// moves on every quarter hour and follows the session's reservation updates. Reservations are
// for subscribers: to anyone else the page shows only "<Subscription Only>".
//
// The clock and the time zone are the system's unless a test gives its own. Message thread only.
class ScheduleComp : public juce::Component,
                     public juce::Timer,
                     public juce::ActionListener,
                     public juce::Button::Listener
{
public:
    static constexpr int gridTop = 60;
    static constexpr int rowHeight = 21;
    static constexpr int numRows = 32;
    static constexpr int gridHeight = numRows * rowHeight;   // 672
    static constexpr int quarterMs = 900000;

    explicit ScheduleComp (Session& session, ScheduleClock clock = ScheduleClock::system());
    ~ScheduleComp() override;

    // Replaces the clock: the time-zone label, the time axis and the timer follow it.
    void setClock (ScheduleClock newClock);
    const ScheduleClock& getClock() const noexcept { return clock; }

    // The account's subscription, as the editor keeps it up to date; the page redraws on a change.
    void setSubscriber (bool isSubscriber);
    bool isSubscriber() const noexcept { return subscriber; }

    // The 33 boundaries from the start of the local hour of `now`.
    void buildTimeAxis (juce::int64 now);

    // One column per device, in order; none for none.
    void setColumns (const EquipList& devices);

    // Rebuilds every column's blocks from its device's reservations.
    void refresh();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;

    // The booking dialog's answer: true for "Yes".
    void bookingDialogResult (bool yes);

    //==============================================================================
    // What the tests reach.

    const std::vector<ScheduleSlot>& getSlots() const noexcept { return slots; }
    const std::vector<ScheduleColumn>& getColumns() const noexcept { return columns; }
    juce::Label& getTimeZoneLabel() noexcept { return timeZoneLabel; }
    juce::TabbedComponent& getFilterTabs() noexcept { return filterTabs; }
    EquipFilter& getEquipFilter() noexcept { return equipFilter; }
    PresetFilter& getPresetFilter() noexcept { return presetFilter; }
    juce::Rectangle<int> getGridArea() const noexcept { return { gridLeft, gridTop, gridWidth, gridHeight }; }
    juce::Rectangle<int> getSelectionRect() const noexcept { return selection; }
    bool isSelecting() const noexcept { return anchor.x > 0; }
    const ScheduleSlot& getSelectionStart() const noexcept { return startSlot; }
    const ScheduleSlot& getSelectionEnd() const noexcept { return endSlot; }

    // The title of a column for a device's instance id, as two lines.
    std::pair<juce::String, juce::String> titleFor (const Equip& device) const;

    // The name of a device in the booking dialog.
    juce::String dialogNameFor (const Equip& device) const;

private:
    // What a booking dialog was shown for, checked again when its answer comes.
    struct PendingBooking
    {
        int selectionSerial = 0;
        juce::int64 start = 0, end = 0;
        EquipList devices;
        std::vector<ReservationCost> costs;
        double sum = 0.0;
    };

    void chooseColumns (juce::Button* clicked);
    void startQuarterHourTimer();
    void stopListeningToColumns();
    void clearSelection();
    int firstBookableSlot() const;
    juce::String partnerChainTitle (const juce::String& instanceId) const;
    void showBookingDialog (const juce::String& title, const juce::String& message);
    void paintGrid (juce::Graphics&);

    // The block texts laid out once for the columns' width: a page full of blocks draws each
    // text from its layout instead of laying it out again. [paint]
    const juce::GlyphArrangement& blockText (ScheduleBlock::State state, int width);

    Session& session;
    ScheduleClock clock;
    bool subscriber = false;
    juce::XmlElement* scheduleState = nullptr;
    juce::Label timeZoneLabel;
    juce::Viewport viewport;
    juce::TabbedComponent filterTabs { juce::TabbedButtonBar::TabsAtTop };
    EquipFilter equipFilter;
    PresetFilter presetFilter;

    int gridLeft = 380, gridWidth = 0;
    std::vector<ScheduleSlot> slots;
    std::vector<ScheduleColumn> columns;

    // The selection: an anchor x above 0 means one is in progress.
    juce::Point<int> anchor;
    ScheduleSlot startSlot, endSlot;
    juce::Rectangle<int> selection;
    int selectionSerial = 0;
    PendingBooking pendingBooking;

    std::map<int, juce::GlyphArrangement> blockTexts;
    int blockTextWidth = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScheduleComp)
};
