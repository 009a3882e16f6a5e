/*
 * Decides from one reading and Wind's state alone; nothing is kept between calls, so equal input
 * gives equal actions.
 */
#include "panels/special/TeleM15Rules.h"

namespace telem15
{
juce::String formatCounter (int seconds)
{
    return juce::String::formatted ("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

Actions evaluate (const Reading& reading, const TransportState& state)
{
    Actions actions;
    const auto inStopZone = reading.p <= windStopSeconds;

    auto windOn = state.windOn;

    if (windOn && inStopZone)
    {
        actions.pressStop = true;
        // The countdown rule below must already see the wind as stopped, or it would clear a text
        // that is due.
        windOn = false;
    }

    if (state.windEnabled && inStopZone)
        actions.enableWind = false;
    else if (! state.windEnabled && ! inStopZone)
        actions.enableWind = true;

    // Widened to 64 bits first, as q - p can overflow an int. With p = 3000 and q = 3600, 600
    // seconds remain and the text says 480.
    const auto remaining = static_cast<juce::int64> (reading.q) - reading.p;

    if (windOn || ! reading.bothReported || remaining >= countdownSeconds)
        actions.countdown = juce::String();
    else if (remaining >= rewindSeconds)
        actions.countdown = "Auto-rewind will occur in " + juce::String (remaining - rewindSeconds) + " seconds";
    else if (inStopZone)
        actions.countdown = juce::String();
    else
        actions.pressWind = true;   // the countdown keeps its last text

    return actions;
}
} // namespace telem15
