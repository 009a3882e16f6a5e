#include "core/audio/SampleConverters.h"

#include <cmath>

namespace
{
constexpr double scale16 = 32768.0;
constexpr double scale24 = 8388608.0;
constexpr double inv16 = 1.0 / scale16;   // 3.0517578125e-05
constexpr double inv24 = 1.0 / scale24;   // 1.1920928955078125e-07

// x * scale, clipped to [-scale, scale - 1] and rounded half away from zero. Clipping before the
// rounding gives the same codes as testing the input against -1 and (2 * scale - 3) / (2 * scale):
// everything at or above that threshold rounds to the top code anyway.
template <int Bits>
inline int32_t toFixed (double x) noexcept
{
    constexpr double scale = Bits == 16 ? scale16 : scale24;
    double y = x * scale;
    y = y < -scale ? -scale : y;
    y = y > scale - 1.0 ? scale - 1.0 : y;
    y = (y == y) ? y : 0.0;   // NaN
    return (int32_t) (y < 0.0 ? y - 0.5 : y + 0.5);
}

// The same rule for float input, computed in single precision: x * 2^15 and x * 2^23 are exact for
// a float, and so is adding 0.5 to any value within the clipped range, so the codes are identical
// to the double computation. Written without branches so that the block loops vectorise.
template <int Bits>
inline int32_t toFixedFloat (float x) noexcept
{
    constexpr float scale = Bits == 16 ? 32768.0f : 8388608.0f;
    float y = x * scale;
    y = y < -scale ? -scale : y;
    y = y > scale - 1.0f ? scale - 1.0f : y;
    y = (y == y) ? y : 0.0f;   // NaN
    return (int32_t) (y + std::copysign (0.5f, y));
}

inline int32_t low16 (int32_t v) noexcept { return (int32_t) (int16_t) (uint16_t) (uint32_t) v; }
inline int32_t low24 (int32_t v) noexcept { return (int32_t) ((uint32_t) v << 8) >> 8; }

template <int Bits>
inline void blockToFixed (const double* src, int count, int32_t* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = toFixed<Bits> (src[i]);
}

template <int Bits>
inline void blockToFixed (const float* src, int count, int32_t* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = toFixedFloat<Bits> (src[i]);
}
} // namespace

void floatToFlac16 (const float* src, int count, int32_t* dst) noexcept { blockToFixed<16> (src, count, dst); }
void doubleToFlac16 (const double* src, int count, int32_t* dst) noexcept { blockToFixed<16> (src, count, dst); }
void floatToFlac24 (const float* src, int count, int32_t* dst) noexcept { blockToFixed<24> (src, count, dst); }
void doubleToFlac24 (const double* src, int count, int32_t* dst) noexcept { blockToFixed<24> (src, count, dst); }

// A 16-bit or 24-bit value is exact as a float, and so is its product with a power of two: the
// single-precision product is the double one rounded to float, at four samples per instruction.
void flac16ToFloat (const int32_t* src, int count, float* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = (float) low16 (src[i]) * (float) inv16;
}

void flac16ToDouble (const int32_t* src, int count, double* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = low16 (src[i]) * inv16;
}

void flac24ToFloat (const int32_t* src, int count, float* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = (float) low24 (src[i]) * (float) inv24;
}

void flac24ToDouble (const int32_t* src, int count, double* dst) noexcept
{
    for (int i = 0; i < count; ++i)
        dst[i] = low24 (src[i]) * inv24;
}

int16_t floatToInt16 (float x) noexcept { return (int16_t) toFixedFloat<16> (x); }
int16_t doubleToInt16 (double x) noexcept { return (int16_t) toFixed<16> (x); }

void floatToInt24 (float x, uint8_t* dst3) noexcept
{
    const auto v = (uint32_t) toFixedFloat<24> (x);
    dst3[0] = (uint8_t) (v & 0xff);
    dst3[1] = (uint8_t) ((v >> 8) & 0xff);
    dst3[2] = (uint8_t) ((v >> 16) & 0xff);
}

void doubleToInt24 (double x, uint8_t* dst3) noexcept
{
    const auto v = (uint32_t) toFixed<24> (x);
    dst3[0] = (uint8_t) (v & 0xff);
    dst3[1] = (uint8_t) ((v >> 8) & 0xff);
    dst3[2] = (uint8_t) ((v >> 16) & 0xff);
}

float int16ToFloat (int16_t v) noexcept { return (float) (v * inv16); }
double int16ToDouble (int16_t v) noexcept { return v * inv16; }

float int24ToFloat (const uint8_t* src3) noexcept { return (float) int24ToDouble (src3); }

double int24ToDouble (const uint8_t* src3) noexcept
{
    const auto raw = (int32_t) ((uint32_t) src3[0] | ((uint32_t) src3[1] << 8) | ((uint32_t) src3[2] << 16));
    return low24 (raw) * inv24;
}
