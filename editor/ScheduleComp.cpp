// The schedule page's calendar: the time axis, the columns and their blocks, drawing, the
// quarter-hour timer and the session's messages. Booking and cancelling are in ScheduleBooking.cpp.

#include "editor/ScheduleComp.h"

#include "PageArt.h"
#include "core/Session.h"
#include "panels/framework/PictureCache.h"

namespace
{
const juce::Colour black (0xff000000);
const juce::Colour white (0xffffffff);
const juce::Colour gridLine (0x4cffffff);
const juce::Colour lightGreen (0xff90ee90);

// Instances whose column titles are fixed.
struct FixedTitle
{
    const char* instanceId;
    const char* title;
};

// Matched exactly against the device's short name before any other rule in titleFor. Without its
// entry "RND_MBP_2" would be split into "RND" and "MBP #2".
constexpr FixedTitle fixedTitles[] = { { "RND_MBP_2", "RND MBP #1" }, { "RND_MBP_3", "RND MBP #2" },
                                       { "RND_MBC_2", "RND MBC #1" }, { "RND_542_2", "RND 542 #1" } };
} // namespace

juce::String ScheduleBlock::textOf (State state)
{
    switch (state)
    {
        case unavailable:  return "Unavailable";
        case reserving:    return "Reserving...";
        case reserved:     return "Reserved";
        case outForRepair: return "Out For Repair";
        case cancelling:   return "Cancelling...";
    }

    return {};
}

juce::Colour ScheduleBlock::colourOf (State state)
{
    switch (state)
    {
        case unavailable:  return juce::Colour (0xff3c3c3c);
        case reserving:    return juce::Colour (0xff808080);
        case reserved:     return juce::Colour (0xff22a5b4);
        case outForRepair: return juce::Colour (0xff3c3c3c);
        case cancelling:   return juce::Colour (0xff808080);
    }

    return {};
}

// Spans that only touch do not overlap: a block from 3:00pm to 3:15pm leaves 3:15pm to 3:30pm
// free. Blocks count in whatever state they are, so one still being cancelled keeps its time
// taken.
bool ScheduleColumn::overlaps (juce::int64 start, juce::int64 end) const
{
    for (const auto& block : blocks)
        if (block.start < end && start < block.end)
            return true;

    return false;
}

//==============================================================================
ScheduleComp::ScheduleComp (Session& s, ScheduleClock c)
    : session (s),
      clock (std::move (c)),
      equipFilter (s),
      presetFilter (s)
{
    subscriber = session.getAccountData().subscriber;

    timeZoneLabel.setJustificationType (juce::Justification::horizontallyCentred);
    addAndMakeVisible (timeZoneLabel);

    filterTabs.setTabBarDepth (30);
    // The false keeps ownership here: both lists are members, so the tabs must not delete them.
    // The same holds for the viewport and filterTabs below.
    filterTabs.addTab ("Equipment", black, &equipFilter, false);
    filterTabs.addTab ("Presets", black, &presetFilter, false);
    filterTabs.setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));

    for (int i = 0; i < filterTabs.getNumTabs(); ++i)
        filterTabs.setTabBackgroundColour (i, juce::Colour (0x4c000000));

    auto& bar = filterTabs.getTabbedButtonBar();
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0x99ffffff));
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffaff2af));
    bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000));

    viewport.setViewedComponent (&filterTabs, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    equipFilter.addButtonListener (this);
    presetFilter.addButtonListener (this);

    // Points into the session's own XML and is written again in the destructor, so that element
    // must outlive this page. It is null when there is no "schedule" element, and then the tab is
    // neither restored nor saved.
    scheduleState = session.getUiState().getChildByName ("schedule");

    if (scheduleState != nullptr)
        filterTabs.setCurrentTabIndex (scheduleState->getIntAttribute ("tab", 0), false);

    // The slots must exist before setSize() leads to resized() and the first choice of columns,
    // because refresh() makes no blocks without them.
    setClock (clock);
    session.addActionListener (this);
    setSize (1230, 670);
}

ScheduleComp::~ScheduleComp()
{
    stopTimer();

    // Read before clearTabs() below, after which there is no current tab.
    if (scheduleState != nullptr)
        scheduleState->setAttribute ("tab", filterTabs.getCurrentTabIndex());

    session.removeActionListener (this);
    stopListeningToColumns();
    equipFilter.removeButtonListener (this);
    presetFilter.removeButtonListener (this);
    // The filter lists are declared after filterTabs and so are destroyed before it. Emptying the
    // tabs here lets go of them while they still exist.
    filterTabs.clearTabs();
}

void ScheduleComp::setClock (ScheduleClock newClock)
{
    clock = std::move (newClock);

    // Read once, so that the label and the time axis describe the same instant.
    const auto now = clock.now();
    timeZoneLabel.setText ("Time Zone: " + clock.shortZoneName (now) + " (UTC"
                               + ScheduleClock::offsetText (clock.utcOffsetSeconds (now)) + ")",
                           juce::dontSendNotification);

    // The axis comes before refresh(), which takes the y of each reservation block from the slots.
    buildTimeAxis (now);
    refresh();
    startQuarterHourTimer();
}

void ScheduleComp::setSubscriber (bool isSubscriber)
{
    if (subscriber == isSubscriber)
        return;

    subscriber = isSubscriber;
    // This also raises selectionSerial, so a booking dialog still open for the old selection has
    // its "Yes" dropped.
    clearSelection();
    repaint();
}

void ScheduleComp::startQuarterHourTimer()
{
    // One second after the next quarter hour.
    const auto now = clock.now();
    const int minute = clock.localMinute (now), second = clock.localSecond (now);
    // Always later than the current minute, even on a quarter: minute 15 gives 30, and 59 gives
    // 60. At 3:07:20 the delay is 8 * 60 - 20 + 1 = 461 seconds, which ends at 3:15:01, inside the
    // minute that timerCallback accepts.
    const int nextQuarter = (minute / 15 + 1) * 15;
    startTimer (((nextQuarter - minute) * 60 - second + 1) * 1000);
}

//==============================================================================
void ScheduleComp::buildTimeAxis (juce::int64 now)
{
    const auto start = clock.startOfLocalHour (now);
    slots.clear();

    // One line more than there are rows: the last is the bottom edge of the grid and cannot start
    // a selection.
    for (int i = 0; i <= numRows; ++i)
    {
        ScheduleSlot slot;
        slot.time = start + (juce::int64) i * quarterMs;
        // The axis begins on a local hour, so each fourth line is a full hour from the start.
        const bool onTheHour = i % 4 == 0;
        slot.label = onTheHour ? clock.timeOfDay (slot.time) : juce::String();
        slot.colour = juce::Colour (onTheHour ? 0x99ffffff : 0x4cffffff);
        // With now at 3:07pm the limit is 3:22pm, so the 3:15pm line is closed and 3:30pm is the
        // first that can be booked.
        slot.bookable = slot.time >= now + quarterMs;
        slot.y = gridTop + rowHeight * i;
        slots.push_back (slot);
    }

    // The lines have moved: a selection made on the old ones is gone.
    clearSelection();
}

std::pair<juce::String, juce::String> ScheduleComp::titleFor (const Equip& device) const
{
    const auto id = device.getShortName();

    for (const auto& fixed : fixedTitles)
        if (id == fixed.instanceId)
            return { fixed.title, {} };

    // An empty string means the id is no partner chain, and the general rule below applies.
    if (const auto partner = partnerChainTitle (id); partner.isNotEmpty())
        return { partner, {} };

    juce::StringArray parts;
    parts.addTokens (id, "_", {});

    // "RND_542_3" becomes "RND" over "542 #3". Parts after the third are not shown.
    if (parts.size() >= 3)
        return { parts[0], parts[1] + " #" + parts[2] };

    // StringArray returns an empty string for an index out of range, so an empty id gives an empty
    // title instead of failing.
    return { parts[0], {} };
}

juce::String ScheduleComp::partnerChainTitle (const juce::String& instanceId) const
{
    // The partner studios' chains are named after their studios, which the deployment names.
    const auto& deployment = session.getDeployment();
    // One branch makes a new String, so the whole expression is a temporary; binding it to a const
    // reference keeps it alive until the function returns.
    const auto& partner = instanceId == "PELTO_CON_1" ? deployment.firstPartnerRack
                          : instanceId == "MY_ADDA_1" ? deployment.secondPartnerRack
                                                      : juce::String();

    return partner.isNotEmpty() ? partner + " Chain" : juce::String();
}

juce::String ScheduleComp::dialogNameFor (const Equip& device) const
{
    const auto partner = partnerChainTitle (device.getShortName());
    // Unlike the column title, this does not consult fixedTitles.
    return partner.isNotEmpty() ? partner : device.displayName;
}

void ScheduleComp::stopListeningToColumns()
{
    for (auto& column : columns)
        if (column.equip != nullptr)
            column.equip->removeActionListener (this);
}

void ScheduleComp::setColumns (const EquipList& devices)
{
    // Must come before the columns are cleared, since they are the only record here of which
    // devices this page listens to.
    stopListeningToColumns();
    columns.clear();
    clearSelection();

    const int n = (int) devices.size();

    if (n > 0)
    {
        // Whole pixels only; the remainder stays free at the right. Four devices in 810 pixels get
        // 202 each and leave 2 over.
        const int width = gridWidth / n;

        for (int k = 0; k < n; ++k)
        {
            // The position comes from k, so a null entry leaves a gap of one column. It also means
            // that each stored column has a device, which refresh() relies on.
            if (devices[(size_t) k] == nullptr)
                continue;

            ScheduleColumn column;
            column.x = gridLeft + k * width;
            column.width = width;
            column.equip = devices[(size_t) k];
            std::tie (column.title1, column.title2) = titleFor (*column.equip);
            column.equip->addActionListener (this);
            columns.push_back (std::move (column));
        }
    }

    refresh();
}

void ScheduleComp::refresh()
{
    if (slots.empty())
        return;

    const auto& first = slots.front();
    const auto& last = slots.back();
    const auto email = session.getSettings().getValue ("email").trim();

    // The y of the boundary at a time, or -1 for a time on no boundary.
    const auto yOf = [this] (juce::int64 time)
    {
        for (const auto& slot : slots)
            if (slot.time == time)
                return slot.y;

        return -1;
    };

    for (auto& column : columns)
    {
        // Provisional "Reserving..." and "Cancelling..." blocks go too: after a refresh the column
        // shows only what the device itself reports.
        column.blocks.clear();
        const auto& device = *column.equip;

        // One block over the whole axis stands in for the device's reservations. It makes
        // overlaps() true for a span chosen on the grid, so booking passes this device over.
        if (device.availability.load() == ClientAudio::OUT_FOR_REPAIR)
        {
            ScheduleBlock block;
            block.scheduleId = device.scheduleId;
            block.start = first.time;
            block.end = last.time;
            block.bounds = { column.x, gridTop, column.width, gridHeight };
            block.state = ScheduleBlock::outForRepair;
            column.blocks.push_back (block);
            continue;
        }

        // On an axis from 3:00pm, a reservation from 3:20pm to 3:45pm starts 20 / 15 = 1 whole
        // quarter down, at the 3:15pm line (y 81), and ends at the 3:45pm line (y 123).
        for (const auto& reservation : device.getReservations())
        {
            if (reservation.start > last.time || reservation.end < first.time)
                continue;

            // A start between two lines is drawn from the line before it, so the block covers
            // all the time it holds; an end on no line leaves the reservation undrawn.
            const int top = reservation.start <= first.time
                                ? first.y
                                : yOf (first.time + (reservation.start - first.time) / quarterMs * quarterMs);
            const int bottom = reservation.end >= last.time ? last.y : yOf (reservation.end);

            // A reservation that ends exactly at the first line, or starts exactly at the last,
            // passes the range test above but has no height and is dropped here.
            if (top < 0 || bottom < 0 || bottom - top <= 0)
                continue;

            ScheduleBlock block;
            block.scheduleId = device.scheduleId;
            // The full times are kept even where the drawing is cut at the axis, because
            // cancelling sends them to the server.
            block.start = reservation.start;
            block.end = reservation.end;
            block.reservationId = reservation.reservationId;
            // The email alone decides whose reservation it is. Only the reserved state shows the
            // cross and lets mouseDown cancel.
            block.state = reservation.email.trim().equalsIgnoreCase (email) ? ScheduleBlock::reserved
                                                                             : ScheduleBlock::unavailable;
            block.bounds = { column.x, top, column.width, bottom - top };
            // The same rectangle is used to draw the cross and to test the click. It is set for
            // other accounts' blocks too, where the state keeps it inactive.
            block.cancelBox = { column.x + column.width - 14, top + 1, 12, 12 };
            column.blocks.push_back (block);
        }
    }

    repaint();
}

//==============================================================================
void ScheduleComp::paint (juce::Graphics& g)
{
    if (! subscriber)
    {
        g.setFont (18.0f);
        g.setColour (white);
        g.drawText ("<Subscription Only>", getLocalBounds(), juce::Justification::centred);
        return;
    }

    if (columns.empty())
        return;

    paintGrid (g);
}

void ScheduleComp::paintGrid (juce::Graphics& g)
{
    const auto defaultFont = g.getCurrentFont();

    for (const auto& slot : slots)
    {
        g.setColour (juce::Colour (0xe6ffffff));
        g.setFont (defaultFont);
        // Starting 11 pixels above the line centres the 21-pixel label on it.
        g.drawText (slot.label, gridLeft - 70, slot.y - 11, 60, rowHeight, juce::Justification::centredRight);

        if (! slot.bookable)
        {
            // Filled before the line is drawn, so the line at the top of the row stays visible.
            g.setColour (black);
            g.fillRect (gridLeft, slot.y, gridWidth, rowHeight);
        }

        g.setColour (slot.colour);
        g.drawHorizontalLine (slot.y, (float) gridLeft, (float) (gridLeft + gridWidth));
    }

    const auto cross = pictures::fromMemory (PageArt::cancel_cross_png, PageArt::cancel_cross_pngSize);
    g.setFont (12.0f);

    for (size_t k = 0; k < columns.size(); ++k)
    {
        const auto& column = columns[k];
        g.setColour (white);
        g.drawText (column.title1, column.x, 25, column.width, 20, juce::Justification::centred);
        g.drawText (column.title2, column.x, 40, column.width, 20, juce::Justification::centred);

        if (k > 0)
        {
            g.setColour (gridLine);
            g.drawVerticalLine (column.x, (float) gridTop, (float) (gridTop + gridHeight));
        }

        for (const auto& block : column.blocks)
        {
            g.setColour (ScheduleBlock::colourOf (block.state));
            g.fillRect (block.bounds);
            g.setColour (white);
            // The layout is made at the origin and moved to the block when drawn, so blocks with
            // the same state share it.
            blockText (block.state, block.bounds.getWidth())
                .draw (g, juce::AffineTransform::translation ((float) block.bounds.getX(), (float) block.bounds.getY() + 1.0f));

            if (block.state == ScheduleBlock::reserved && cross.isValid())
                g.drawImage (cross, block.cancelBox.toFloat());
        }
    }

    // Drawn after the blocks, since those of the first column start at this x and would cover the
    // line.
    g.setColour (gridLine);
    g.drawVerticalLine (gridLeft, (float) gridTop, (float) (gridTop + gridHeight));
    g.drawVerticalLine (gridLeft + gridWidth, (float) gridTop, (float) (gridTop + gridHeight));

    if (isSelecting())
    {
        g.setColour (lightGreen);
        g.drawRect (selection, 1);
    }
}

const juce::GlyphArrangement& ScheduleComp::blockText (ScheduleBlock::State state, int width)
{
    // All columns have the same width, so one width is remembered at a time and a new one discards
    // every layout. A returned reference is therefore good only until the width changes.
    if (width != blockTextWidth)
    {
        blockTexts.clear();
        blockTextWidth = width;
    }

    auto& text = blockTexts[(int) state];

    // A state asked for the first time gets an empty entry from the map, so no glyphs means that
    // it has not been laid out yet.
    if (text.getNumGlyphs() == 0)
        text.addFittedText (juce::Font (12.0f), ScheduleBlock::textOf (state), 0.0f, 0.0f, (float) width, 20.0f,
                            juce::Justification::centredTop, 1);

    return text;
}

void ScheduleComp::resized()
{
    const int w = getWidth(), h = getHeight();

    timeZoneLabel.setBounds (15, 15, 250, 22);
    viewport.setBounds (40, 55, 250, h - 125);

    const int presetRows = presetFilter.getNumRows();
    const int deviceRows = (int) session.getEquipList().size() + 4;
    // The taller list sets the height for both: 21 devices count as 25 rows, or 750 pixels, if
    // there are no more presets than that. The viewport scrolls whatever does not fit.
    const int listHeight = juce::jmax (600, 30 * juce::jmax (presetRows, deviceRows));

    filterTabs.setBounds (0, 2, viewport.getWidth(), listHeight);

    for (auto* list : std::initializer_list<ScheduleFilter*> { &equipFilter, &presetFilter })
        list->setBounds (3, 32, viewport.getWidth() - 1, listHeight);

    // The grid takes what the lists leave: at a width of 1230 it starts at 380 and is 810 wide. It
    // must be known before the columns are chosen, because setColumns divides it.
    gridLeft = viewport.getRight() + 90;
    gridWidth = juce::jmax (0, w - gridLeft - 40);

    // No button was clicked, so the present choices stand and the columns are laid out again. This
    // drops a selection in progress.
    chooseColumns (nullptr);
}

//==============================================================================
void ScheduleComp::buttonClicked (juce::Button* button)
{
    chooseColumns (button);
}

void ScheduleComp::chooseColumns (juce::Button* clicked)
{
    EquipList devices;

    // Clicking a single device turns the presets off as well, since none of their toggles is the
    // clicked one. They change without notification, so this method is not entered again.
    if (clicked != nullptr)
    {
        // At most one preset is on.
        for (int i = 0; i < presetFilter.getNumRows(); ++i)
            if (auto* toggle = presetFilter.getToggle (i); toggle != clicked)
                toggle->setToggleState (false, juce::dontSendNotification);

        // A preset switched off, or a click on a single device, leaves the list empty, and the
        // single devices chosen are used below.
        if (presetFilter.indexOf (clicked) >= 0 && clicked->getToggleState())
            devices = presetFilter.getSelected();
    }
    else
    {
        devices = presetFilter.getSelected();
    }

    // A preset's devices exclude any choice of single devices.
    if (devices.empty())
        devices = equipFilter.getSelected();
    else
        equipFilter.deselectAll();

    setColumns (devices);
}

void ScheduleComp::timerCallback()
{
    const auto now = clock.now();

    // The axis moves only within the first minute of a quarter hour.
    if (clock.localMinute (now) % 15 != 0)
        return;

    // At 3:15pm the lines keep their times, as the hour still began at 3:00pm, and only the
    // bookable rows change; at 4:00pm the whole axis moves on. Either way the selection is
    // cleared.
    buildTimeAxis (now);
    refresh();
    // Replaces the first, shorter delay with a steady quarter hour.
    startTimer (quarterMs);
}

void ScheduleComp::actionListenerCallback (const juce::String& message)
{
    if (message == Equip::reservationsUpdated)
    {
        // Any one device's message rebuilds the blocks of all columns.
        refresh();
    }
    else if (message == "server connected")
    {
        equipFilter.rebuild();
        presetFilter.rebuild();
        equipFilter.addButtonListener (this);
        presetFilter.addButtonListener (this);
        // Called for its effects, not for a new size: it fits the lists to their new number of
        // rows and chooses the columns again.
        resized();
    }
    else if (message == "server disconnected")
    {
        // Detached before the rebuild; the "server connected" branch attaches the page again after
        // its own.
        equipFilter.removeButtonListener (this);
        presetFilter.removeButtonListener (this);
        equipFilter.rebuild();
        presetFilter.rebuild();
        resized();
    }
    else if (message == "server equip list updated")
    {
        equipFilter.rebuild();
        presetFilter.rebuild();
        resized();
    }
}
