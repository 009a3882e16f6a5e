#pragma once

#include <cmath>
#include <cstddef>

// Sizes of the audio rings. The fixed figures hold a little over twice the longest delay the user
// can choose (2500 ms) at 96 kHz; at higher host rates a ring is sized from that delay instead, so
// it never runs short at any rate a host can ask for (up to 384 kHz).
namespace AudioRings
{
constexpr double longestDelayMs = 2500.0;
constexpr std::size_t sendMinimum = 480000;      // samples per send channel
constexpr std::size_t receiveMinimum = 500000;   // entries per receive channel (samples and markers)

// Twice the longest delay at the host rate, never below `minimum`.
inline std::size_t capacityFor (double hostRate, std::size_t minimum) noexcept
{
    const double fromDelay = hostRate > 0.0 ? std::ceil (2.0 * longestDelayMs * hostRate / 1000.0) : 0.0;
    return fromDelay > (double) minimum ? (std::size_t) fromDelay : minimum;
}
} // namespace AudioRings
