/*
 * Turns instants into local clock readings by adding the zone's offset and taking remainders. The
 * offset is looked up for the very instant being converted, so times on either side of a
 * daylight-saving change each get their own. Both factories fill in all three functions, which the
 * conversions call without checking; an empty one would throw std::bad_function_call.
 */
#include "editor/ScheduleClock.h"

namespace
{
constexpr juce::int64 msPerHour = 3600000;
constexpr juce::int64 msPerDay = 24 * msPerHour;

// The remainder of a division, never negative.
juce::int64 floorMod (juce::int64 value, juce::int64 divisor)
{
    // In C++ the remainder takes the sign of the dividend: -1 % 60000 is -1, which becomes 59999
    // here. The divisor must be positive.
    const auto r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace

ScheduleClock ScheduleClock::system()
{
    ScheduleClock clock;
    clock.now = [] { return juce::Time::currentTimeMillis(); };
    clock.utcOffsetSeconds = [] (juce::int64 instant) { return juce::Time (instant).getUTCOffsetSeconds(); };
    clock.zoneName = [] (juce::int64 instant) { return juce::Time (instant).getTimeZone(); };
    return clock;
}

ScheduleClock ScheduleClock::fixed (juce::int64 instant, int offsetSeconds, const juce::String& name)
{
    ScheduleClock clock;
    clock.now = [instant] { return instant; };
    clock.utcOffsetSeconds = [offsetSeconds] (juce::int64) { return offsetSeconds; };
    clock.zoneName = [name] (juce::int64) { return name; };
    return clock;
}

int ScheduleClock::localMinute (juce::int64 instant) const
{
    return (int) (floorMod (toLocal (instant), msPerHour) / 60000);
}

int ScheduleClock::localSecond (juce::int64 instant) const
{
    return (int) (floorMod (toLocal (instant), 60000) / 1000);
}

juce::int64 ScheduleClock::startOfLocalHour (juce::int64 instant) const
{
    // Only the elapsed part of the local hour is subtracted, so the result is still a UTC instant.
    // At +05:30, 10:10 UTC is 15:40 local; taking off 40 minutes gives 09:30 UTC.
    return instant - floorMod (toLocal (instant), msPerHour);
}

juce::String ScheduleClock::timeOfDay (juce::int64 instant) const
{
    const auto ofDay = floorMod (toLocal (instant), msPerDay);
    const int hour = (int) (ofDay / msPerHour);
    const int minute = (int) ((ofDay % msPerHour) / 60000);
    // Hours 0 and 12 both read 12, and 13 reads 1.
    const int onClock = hour % 12 == 0 ? 12 : hour % 12;

    return juce::String (onClock) + ":" + juce::String (minute).paddedLeft ('0', 2) + (hour < 12 ? "am" : "pm");
}

juce::String ScheduleClock::zoneLabelName (const juce::String& name)
{
    // Tested before the cut below, which would turn "GMT Daylight Time" into "GMT".
    if (name.length() > 3 && name.containsIgnoreCase ("daylight") && name.contains ("GMT"))
        return "BST";

    return name.substring (0, 3);
}

juce::String ScheduleClock::offsetText (int offsetSeconds)
{
    if (offsetSeconds == 0)
        return "Z";

    // The sign is set aside before dividing: -12600 gives 210 minutes, shown as "-03:30".
    const int magnitude = std::abs (offsetSeconds) / 60;
    return juce::String (offsetSeconds < 0 ? "-" : "+") + juce::String (magnitude / 60).paddedLeft ('0', 2) + ":"
           + juce::String (magnitude % 60).paddedLeft ('0', 2);
}
