#pragma once

#include <cmath>
#include <cstddef>

// Sizes of the audio rings. A ring is built for the delay and the host rate it serves (every
// change of either rebuilds the channels): twice the delay, so that a server that hands back its
// whole queue at once still finds room, and one second more for blocks, markers and the
// rebalance's silence.
namespace AudioRings
{
constexpr double longestDelayMs = 2500.0;
constexpr double slackMs = 1000.0;

// Entries for a delay at the host rate; a delay of 0 or less (not chosen yet) is taken as the
// longest one.
inline std::size_t capacityFor (double hostRate, double delayMs) noexcept
{
    const double delay = delayMs > 0.0 ? delayMs : longestDelayMs;
    const double entries = std::ceil ((2.0 * delay + slackMs) * (hostRate > 0.0 ? hostRate : 0.0) / 1000.0);
    return entries > 1.0 ? (std::size_t) entries : 1;
}
} // namespace AudioRings
