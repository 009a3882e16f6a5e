// The schedule page's mouse: cancelling an own reservation with the cross in its block, and
// booking by dragging from one quarter-hour line to a later one (at most two rows) and
// answering the dialog that lists the free devices and the cost.

#include "editor/ScheduleComp.h"

#include "core/Session.h"

namespace
{
// How far from a line a press or a drag may be and still take it: half a row.
constexpr int catchDistance = 10;

// A drag reaches at most two rows below where it started.
constexpr int maxDragRows = 2;

// A dialog with "Cancel" and "Yes" whose answer is "Yes" only when that button was pressed:
// Escape, closing it or dismissing it in any other way answers "Cancel".
void showYesCancel (juce::Component& owner, const juce::String& title, const juce::String& message,
                    std::function<void (bool yes)> answer)
{
    auto* window = owner.getLookAndFeel().createAlertWindow (title, message, "Cancel", "Yes", {},
                                                             juce::MessageBoxIconType::NoIcon, 2, &owner);
    auto confirmed = std::make_shared<bool> (false);

    for (auto* child : window->getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*> (child);

        if (button == nullptr)
            continue;

        button->clearShortcuts();

        if (button->getButtonText() == "Yes")
        {
            button->addShortcut (juce::KeyPress ('y', 0, 0));
            button->onClick = [confirmed, exit = button->onClick]
            {
                *confirmed = true;

                if (exit != nullptr)
                    exit();
            };
        }
        else
        {
            button->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
            button->addShortcut (juce::KeyPress ('c', 0, 0));
        }
    }

    window->enterModalState (true, juce::ModalCallbackFunction::create ([confirmed, answer] (int)
                                                                        {
                                                                            answer (*confirmed);
                                                                        }),
                             true);
}
} // namespace

//==============================================================================
int ScheduleComp::firstBookableSlot() const
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].bookable)
            return (int) i;

    return -1;
}

void ScheduleComp::clearSelection()
{
    anchor = {};
    selection = {};
    ++selectionSerial;
    repaint();
}

void ScheduleComp::mouseDown (const juce::MouseEvent& e)
{
    if (! subscriber)
        return;

    const auto p = e.getPosition();

    // The cross of an own reservation cancels it.
    for (auto& column : columns)
    {
        for (auto& block : column.blocks)
        {
            if (block.state == ScheduleBlock::reserved && block.cancelBox.contains (p))
            {
                block.state = ScheduleBlock::cancelling;
                repaint();

                // The server takes the times as local seconds; the offset is today's, taken now.
                const auto offset = (juce::int64) clock.utcOffsetSeconds (clock.now());
                session.sendReservationCancel (block.reservationId, block.scheduleId, block.start / 1000 + offset,
                                               block.end / 1000 + offset, session.getSettings().getValue ("email"));
                return;
            }
        }
    }

    clearSelection();

    const int firstBookable = firstBookableSlot();

    if (firstBookable < 0 || columns.empty() || p.x < gridLeft || p.x >= gridLeft + gridWidth
        || p.y < slots[(size_t) firstBookable].y - catchDistance)
        return;

    // The last line cannot start a selection.
    for (int i = firstBookable; i < numRows; ++i)
    {
        const auto& slot = slots[(size_t) i];

        if (std::abs (p.y - slot.y) <= catchDistance)
        {
            anchor = { p.x, slot.y };
            startSlot = slot;
            endSlot = slot;
            selection = { gridLeft, slot.y, gridWidth, 2 };
            repaint();
            return;
        }
    }
}

void ScheduleComp::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSelecting())
        return;

    const int y = e.getPosition().y;

    for (const auto& slot : slots)
    {
        if (std::abs (y - slot.y) <= catchDistance && y - startSlot.y < maxDragRows * rowHeight)
        {
            endSlot = slot;
            selection.setHeight (juce::jmax (2, slot.y - startSlot.y));
            repaint();
            return;
        }
    }
}

void ScheduleComp::mouseUp (const juce::MouseEvent&)
{
    if (! isSelecting())
        return;

    if (selection.getHeight() <= 2)
    {
        clearSelection();
        return;
    }

    const auto start = startSlot.time, end = endSlot.time;
    const auto title = "Start:  " + clock.timeOfDay (start) + "\n End:  " + clock.timeOfDay (end);

    juce::String message;
    EquipList free;

    for (const auto& column : columns)
    {
        if (column.overlaps (start, end))
            continue;

        free.push_back (column.equip);
        message << dialogNameFor (*column.equip) << "\n";
    }

    if (free.empty())
    {
        clearSelection();
        return;
    }

    const auto costs = session.getReservationCosts (free, start / 1000, end / 1000);
    double sum = 0.0;

    for (const auto& row : costs)
        sum += row.cost;

    if (sum > 0.0)
        message << "\nCost: " << juce::String (sum, 2) << " credits";
    else
        message << "\nNote:  Use it or lose it.\nThis will be cancelled if it is not used.";

    message << (session.getCredits() >= sum ? "\n\nBook this reservation?" : "\n\nNot enough credits.");

    pendingBooking = { selectionSerial, start, end, free, costs, sum };
    showBookingDialog (title, message);
    repaint();
}

void ScheduleComp::showBookingDialog (const juce::String& title, const juce::String& message)
{
    showYesCancel (*this, title, message, [safeThis = juce::Component::SafePointer<ScheduleComp> (this)] (bool yes)
    {
        if (safeThis != nullptr)
            safeThis->bookingDialogResult (yes);
    });
}

void ScheduleComp::bookingDialogResult (bool yes)
{
    const auto booking = std::move (pendingBooking);
    pendingBooking = {};

    // The selection the dialog was shown for must still be there: a new time axis or a new
    // choice of columns since then drops the answer.
    const bool selectionStands = isSelecting() && booking.selectionSerial == selectionSerial;

    if (yes && selectionStands && session.getCredits() >= booking.sum)
    {
        for (auto& column : columns)
        {
            const bool booked = std::find (booking.devices.begin(), booking.devices.end(), column.equip)
                                != booking.devices.end();

            if (! booked || column.overlaps (booking.start, booking.end))
                continue;

            ScheduleBlock block;
            block.scheduleId = column.equip->scheduleId;
            block.start = booking.start;
            block.end = booking.end;
            const int top = juce::jmin (startSlot.y, endSlot.y);
            block.bounds = { column.x, top, column.width, endSlot.y - top };
            block.state = ScheduleBlock::reserving;
            column.blocks.push_back (block);
        }

        session.sendCalendarInfo (session.getSettings().getValue ("email"), clock.shortZoneName (booking.start),
                                  booking.costs);

        juce::Timer::callAfterDelay (2000, [safeThis = juce::Component::SafePointer<ScheduleComp> (this)]
        {
            if (safeThis != nullptr)
                safeThis->refresh();
        });
    }

    clearSelection();
}
