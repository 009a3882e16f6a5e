/*
 * Checks the conversions between floating-point samples and 16- and 24-bit integer codes. Two
 * helpers run one value through several converters, require them to agree and return the code,
 * which a table of edge cases then compares with fixed numbers. The opposite direction is checked
 * against exact fractions, and a wide sweep compares the float converters with the double ones.
 */
#include "core/audio/SampleConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <limits>

namespace
{
struct ToIntCase
{
    double input;
    int32_t expect16;
    int32_t expect24;
};

int32_t flac16 (double x)
{
    int32_t fromFloat = 0, fromDouble = 0;
    const float f = (float) x;
    floatToFlac16 (&f, 1, &fromFloat);
    doubleToFlac16 (&x, 1, &fromDouble);
    EXPECT_EQ (fromDouble, (int32_t) doubleToInt16 (x));
    // Inputs that change when narrowed to float, such as 0.49 / 32768, may round to another code,
    // so the float converters are compared only for exact ones. NaN never equals itself and skips
    // this too; the sweep below covers it.
    if ((double) f == x)
    {
        EXPECT_EQ (fromFloat, fromDouble);
        EXPECT_EQ (fromFloat, (int32_t) floatToInt16 (f));
    }
    return fromDouble;
}

int32_t flac24 (double x)
{
    int32_t fromDouble = 0;
    doubleToFlac24 (&x, 1, &fromDouble);

    uint8_t bytes[3] {};
    doubleToInt24 (x, bytes);
    const auto packed = (int32_t) ((uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16));
    // The shift up and back copies bit 23 into the top byte: bytes 00 00 80 pack to 0x00800000 and
    // become -8388608.
    EXPECT_EQ ((packed << 8) >> 8, fromDouble);
    return fromDouble;
}
} // namespace

TEST (SampleConverters, FloatToIntegerClipsAndRoundsHalfAwayFromZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ties show the rounding: 65533 / 65536 scales to 32766.5 and gives 32767, while in 24 bits it
    // is exactly 65533 * 128 = 8388224.
    const ToIntCase cases[] = {
        { 1.0, 32767, 8388607 },
        { -1.0, -32768, -8388608 },
        { 1.5, 32767, 8388607 },
        { -1.5, -32768, -8388608 },
        { 0.5 / 32768.0, 1, 128 },
        { -0.5 / 32768.0, -1, -128 },
        { 0.49 / 32768.0, 0, 125 },
        { 65533.0 / 65536.0, 32767, 8388224 },
        { 16777213.0 / 16777216.0, 32767, 8388607 },
        { 0.25, 8192, 2097152 },
        { nan, 0, 0 },
        { std::numeric_limits<double>::infinity(), 32767, 8388607 },
        { -std::numeric_limits<double>::infinity(), -32768, -8388608 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        EXPECT_EQ (flac16 (c.input), c.expect16);
        EXPECT_EQ (flac24 (c.input), c.expect24);
    }
}

TEST (SampleConverters, IntegerToFloatReadsOnlyTheLowBits)
{
    const int32_t in16[] = { 32767, -32768, 0x00018000, 1 };
    float f16[4];
    double d16[4];
    flac16ToFloat (in16, 4, f16);
    flac16ToDouble (in16, 4, d16);
    EXPECT_EQ (d16[0], 0.999969482421875);
    EXPECT_EQ (d16[1], -1.0);
    EXPECT_EQ (d16[2], -1.0);   // bits above 16 are ignored
    EXPECT_EQ (d16[3], 3.0517578125e-05);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (f16[i], (float) d16[i]);

    const int32_t in24[] = { 8388607, -8388608, 0x7f800000, 1 };
    double d24[4];
    flac24ToDouble (in24, 4, d24);
    EXPECT_EQ (d24[0], 8388607.0 / 8388608.0);
    EXPECT_EQ (d24[1], -1.0);
    EXPECT_EQ (d24[2], -1.0);   // 0x800000 in the low 24 bits
    EXPECT_EQ (d24[3], 1.1920928955078125e-07);

    EXPECT_EQ (int16ToDouble (-32768), -1.0);
    EXPECT_EQ (int16ToFloat (16384), 0.5f);
    const uint8_t bytes[] = { 0x00, 0x00, 0xc0 };   // -0x400000
    EXPECT_EQ (int24ToDouble (bytes), -0.5);
    EXPECT_EQ (int24ToFloat (bytes), -0.5f);
}

// The float converters compute in single precision; they must give the same codes as the
// double rule for every float.
TEST (SampleConverters, FloatAndDoubleRulesAgree)
{
    std::vector<float> floats;
    // The bound stops one step early because bits would otherwise wrap past 32 bits and the loop
    // would not end.
    for (uint32_t bits = 0; bits < 0xffffffffu - 4099; bits += 4099)   // a sweep over every float exponent
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        floats.push_back (f);
    }
    // i / 65536 is exact in a float; odd i are the ties, and beyond 65536 either way the input
    // clips.
    for (int i = -70000; i <= 70000; ++i)   // every half step around the 16-bit codes
        floats.push_back ((float) (i * 0.5 / 32768.0));

    std::vector<int32_t> fromFloat (floats.size()), fromDouble (floats.size());
    // Widening to double is exact, so both rules see the same value.
    std::vector<double> doubles (floats.begin(), floats.end());
    for (const int bits : { 16, 24 })
    {
        (bits == 16 ? floatToFlac16 : floatToFlac24) (floats.data(), (int) floats.size(), fromFloat.data());
        (bits == 16 ? doubleToFlac16 : doubleToFlac24) (doubles.data(), (int) doubles.size(), fromDouble.data());
        // ASSERT ends the test at the first mismatch instead of reporting up to a million.
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_EQ (fromFloat[i], fromDouble[i]) << bits << " bits, input " << floats[i];
    }
}
