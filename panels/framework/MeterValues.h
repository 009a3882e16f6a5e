#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The one way a number from the server becomes a frame, a bit mask, an opacity or a colour.
// Meter and indicator values arrive as doubles and may be anything: NaN, infinities, 1e300,
// negative zero. Every conversion here is defined for every input (no undefined casts): a value
// that is not finite counts as 0, levels and frames are clamped, masks are taken from a 64-bit
// magnitude, colours are built in 32 unsigned bits.
namespace meters
{
// v when finite, else 0.
inline double finiteOrZero (double v) noexcept { return std::isfinite (v) ? v : 0.0; }

// v in single precision, as some devices' readings are meant: rounded to the nearest float,
// clamped to the float range; 0 when not finite.
inline float toSingle (double v) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    v = finiteOrZero (v);
    return (float) (v > largest ? largest : (v < -largest ? -largest : v));
}

// v truncated toward zero and clamped to the 64-bit range; 0 when not finite.
inline std::int64_t toInt64 (double v) noexcept
{
    v = finiteOrZero (v);
    constexpr double limit = 9223372036854775808.0;   // 2^63

    if (v >= limit)
        return std::numeric_limits<std::int64_t>::max();

    if (v < -limit)
        return std::numeric_limits<std::int64_t>::min();

    return (std::int64_t) v;
}

// v truncated toward zero and clamped to the int range; 0 when not finite.
inline int toInt (double v) noexcept
{
    const auto wide = toInt64 (v);
    constexpr auto lo = (std::int64_t) std::numeric_limits<int>::min();
    constexpr auto hi = (std::int64_t) std::numeric_limits<int>::max();
    return (int) (wide < lo ? lo : (wide > hi ? hi : wide));
}

// A level for a meter: v clamped to 0..1; 0 when not finite.
inline float toUnit (double v) noexcept
{
    v = finiteOrZero (v);
    return (float) (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
}

// A segment mask (the server sends lit patterns as numbers): the low 32 bits of v truncated
// toward zero, in two's complement. A value that is not finite or lies beyond the 64-bit range
// is no pattern at all and lights nothing.
inline std::uint32_t toMask (double v) noexcept
{
    if (! std::isfinite (v) || std::abs (v) >= 9223372036854775808.0)
        return 0;

    return (std::uint32_t) (std::uint64_t) (std::int64_t) v;
}

// The low 32 bits of the magnitude of v truncated toward zero (the sign is ignored); nothing
// for a value that is not finite or lies beyond the 64-bit range.
inline std::uint32_t toMagnitudeMask (double v) noexcept
{
    if (! std::isfinite (v) || std::abs (v) >= 9223372036854775808.0)
        return 0;

    const auto wide = (std::int64_t) v;
    return (std::uint32_t) (wide < 0 ? (std::uint64_t) 0 - (std::uint64_t) wide : (std::uint64_t) wide);
}

// The opacity byte of a lamp driven by a level 0..1: (int) (level x 255), with a level above 1
// fully lit and one below 0 (or not finite) dark.
inline int toLevel (double level) noexcept
{
    return (int) (toUnit (level) * 255.0f);
}

// An opaque ARGB colour from a 0xRRGGBB number; opaque black when not finite or out of range.
inline std::uint32_t toColour (double v) noexcept
{
    return (toMask (v) & 0x00FFFFFFu) | 0xFF000000u;
}

// The frame of an N-frame strip for a level: round (clamp (v, 0, 1) x (N - 1)), halves away
// from zero; frame 0 for a value that is not finite or a strip without frames.
inline int toFrame (double v, int numFrames) noexcept
{
    if (numFrames <= 1)
        return 0;

    return (int) std::round ((double) toUnit (v) * (double) (numFrames - 1));
}
} // namespace meters
