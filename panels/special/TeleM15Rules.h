#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The TELE_M15 tape machine's automatic transport rules, driven by the two counters the
// studio reports: p, the seconds of tape before the head (meter value 0), and q, the
// seconds of the whole reel (meter value 1). Free of widgets: the panel applies what
// evaluate() decides.
namespace telem15
{
// A counter as "hh:mm:ss" (hours are not wrapped: 90000 s reads 25:00:00).
juce::String formatCounter (int seconds);

constexpr int windStopSeconds = 30;       // Wind stops at or below this much tape
constexpr int rewindSeconds = 120;        // auto-rewind once less than this is left
constexpr int countdownSeconds = 720;     // the countdown shows from here on

struct Reading
{
    int p = 0;                // lower counter
    int q = 0;                // upper counter
    bool bothReported = false; // the device reported at least two meter values
};

struct TransportState
{
    bool windOn = false;
    bool windEnabled = true;
};

struct Actions
{
    bool pressStop = false;
    bool pressWind = false;
    std::optional<bool> enableWind;            // set when Wind's enabled state must change
    std::optional<juce::String> countdown;     // set when the countdown text must change
};

// Wind stops near the start of the tape and is locked there; an auto-rewind starts near
// the end. Stopping the wind takes precedence: no rewind is started while the tape is
// within the wind-stop zone, so the two rules never drive the transport against each
// other. Without two reported values there is no reel length and no auto-rewind.
Actions evaluate (const Reading& reading, const TransportState& state);
} // namespace telem15
