#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The wall clock and the local time zone as the schedule page sees them. The system's are the
// default; a test gives its own, so the calendar can be shown at a fixed time in any zone
// (a fixed offset, UTC, or one that changes its offset on a daylight-saving day).
//
// Every instant is in milliseconds since 1970-01-01 UTC. [message thread]
struct ScheduleClock
{
    std::function<juce::int64()> now;
    std::function<int (juce::int64 instant)> utcOffsetSeconds;     // local time minus UTC
    std::function<juce::String (juce::int64 instant)> zoneName;   // the zone's name in force then

    // The machine's clock and zone.
    static ScheduleClock system();

    // A clock that stands still at `instant` in a zone of one fixed offset and name.
    static ScheduleClock fixed (juce::int64 instant, int offsetSeconds, const juce::String& zoneName);

    //==============================================================================
    // Local time at an instant.

    juce::int64 toLocal (juce::int64 instant) const { return instant + (juce::int64) utcOffsetSeconds (instant) * 1000; }
    int localMinute (juce::int64 instant) const;
    int localSecond (juce::int64 instant) const;

    // The instant at which the local hour that holds `instant` began.
    juce::int64 startOfLocalHour (juce::int64 instant) const;

    // The time of day on a 12-hour clock: "3:00pm", "12:15am".
    juce::String timeOfDay (juce::int64 instant) const;

    // The zone's three-letter name at an instant (see zoneLabelName).
    juce::String shortZoneName (juce::int64 instant) const { return zoneLabelName (zoneName (instant)); }

    //==============================================================================
    // A zone name as the schedule shows it: a long daylight name of the British zone ("GMT
    // Daylight Time") becomes "BST"; any name is cut to its first three characters.
    static juce::String zoneLabelName (const juce::String& name);

    // An offset from UTC as "+05:30", "-08:00", or "Z" for none.
    static juce::String offsetText (int offsetSeconds);
};
