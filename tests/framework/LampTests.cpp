// Lamps and meters: the frames, bits, levels and colours they show for the values the server
// sends, including values no device should send (NaN, infinities, 1e300, INT_MIN).

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/framework/MeterValues.h"

#include <climits>
#include <limits>
#include <thread>

namespace tessivox::test
{
namespace
{
// Checks how numbers from the server become integers, bit masks, levels, colours and frame
// indexes, and then how the lamp components show them. The conversions are tested alone first, and
// the component tests repeat the awkward values through the FromMeter setters. Many checks look at
// both the component's own state and a pixel of its snapshot, so a right state drawn wrongly also
// fails. Values that cannot be converted must leave a lamp dark, at frame 0 or black.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Negated where minus infinity is needed; the cast to float keeps both NaN and infinity.
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST (MeterValues, EveryServerNumberHasADefinedConversion)
{
    // NaN and the infinities give 0, whereas finite numbers out of range stop at the nearest
    // limit. Fractions are cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ (meters::toInt (nan), 0);
    EXPECT_EQ (meters::toInt (inf), 0);
    EXPECT_EQ (meters::toInt (-inf), 0);
    EXPECT_EQ (meters::toInt (1e300), INT_MAX);
    EXPECT_EQ (meters::toInt (-1e300), INT_MIN);
    EXPECT_EQ (meters::toInt (-2.9), -2);
    EXPECT_EQ (meters::toInt64 (1e300), std::numeric_limits<std::int64_t>::max());

    // A mask is not clamped as toInt is: 2^32 has its low 32 bits clear and gives 0, and 1e300
    // gives 0 instead of the 31 set bits of INT_MAX. A negative number keeps its two's complement
    // bits, so -1 sets all 32.
    EXPECT_EQ (meters::toMask (5.9), 5u);
    EXPECT_EQ (meters::toMask (-1.0), 0xFFFFFFFFu);
    EXPECT_EQ (meters::toMask ((double) INT_MIN), 0x80000000u);
    EXPECT_EQ (meters::toMask (4294967296.0), 0u);
    EXPECT_EQ (meters::toMask (1e300), 0u);
    EXPECT_EQ (meters::toMask (nan), 0u);
    // Here the sign is dropped first, so -5 gives binary 101. The magnitude of INT_MIN is 2^31,
    // which does not fit an int and needs the unsigned result.
    EXPECT_EQ (meters::toMagnitudeMask (-5.0), 5u);
    EXPECT_EQ (meters::toMagnitudeMask ((double) INT_MIN), 0x80000000u);

    EXPECT_EQ (meters::toLevel (1.0), 255);
    EXPECT_EQ (meters::toLevel (1.5), 255);   // a level above 1 stays fully lit
    // 0.5 x 255 = 127.5, cut to 127.
    EXPECT_EQ (meters::toLevel (0.5), 127);
    EXPECT_EQ (meters::toLevel (-0.5), 0);
    EXPECT_EQ (meters::toLevel (nan), 0);

    EXPECT_EQ (meters::toColour (0x123456), 0xFF123456u);
    // The top byte is replaced by FF, so a colour from the server is always opaque; an infinity
    // counts as 0 and gives opaque black.
    EXPECT_EQ (meters::toColour (0x7F123456), 0xFF123456u);
    EXPECT_EQ (meters::toColour (inf), 0xFF000000u);

    EXPECT_EQ (meters::toFrame (0.5, 120), 60);
    EXPECT_EQ (meters::toFrame (1e300, 120), 119);
    EXPECT_EQ (meters::toFrame (nan, 120), 0);
    // A strip with a single frame has only index 0, whatever the value.
    EXPECT_EQ (meters::toFrame (0.7, 1), 0);
}

class LampTest : public GuiTest
{
};

TEST_F (LampTest, AnIndicatorShowsTheRoundedFrameOfItsLevel)
{
    Indicator meter (0, "TEST/meter_120f.png", 120);
    meter.setBounds (0, 0, meter.getFrameWidth(), meter.getFrameHeight());
    EXPECT_EQ (meter.getFrameHeight(), 20);

    // The frame is the value x 120 + 0.5, cut to an integer and held within 0..119. So 0.004 gives
    // 0.98 and frame 0, 0.005 gives 1.1 and frame 1, and 1.0 gives 120.5, held at 119.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 1.0f, 119 }, { 0.5f, 60 }, { -3.0f, 0 }, { 7.0f, 119 },
                                            { (float) nan, 0 }, { (float) -inf, 0 }, { 0.004f, 0 }, { 0.005f, 1 } };

    for (auto [value, frame] : cases)
    {
        meter.setValue (value);
        EXPECT_EQ (meter.getFrame(), frame) << value;
        EXPECT_EQ (frameMarkerAt (snapshot (meter), 10, 0), frame) << value;
    }
}

TEST_F (LampTest, AnIndicatorFollowsItsParameterFromAnyThread)
{
    makeOfflineProcessor();
    auto* bypass = session().getDeviceParams ("NEVE_33609N_1")[20];
    bypass->setValueNotifyingHost (1.0f);

    // The parameter is already on, so the lamp has to read its present value when built and not
    // wait for a change.
    Indicator lamp (2, "TEST/lamp_2f.png", 2, bypass);
    EXPECT_EQ (lamp.getFrame(), 1);

    std::thread host ([bypass] { bypass->setValueNotifyingHost (0.0f); });
    // After the join the frame is checked without running the message loop, so the lamp must take
    // the new value on the thread that set it.
    host.join();
    EXPECT_EQ (lamp.getFrame(), 0);

    bypass->setValueNotifyingHost (0.3f);   // 0.3 x 2 + 0.5 = 1.1
    EXPECT_EQ (lamp.getFrame(), 1);
    pump (20);
}

TEST_F (LampTest, AnLEDArrayLightsTheBitsOfTheMagnitude)
{
    juce::StringArray names;

    // More LEDs than a 32-bit mask has bits: numbers 32 to 39 must stay dark, and shifting a
    // 32-bit value that far would be undefined.
    for (int i = 0; i < 40; ++i)
        names.add ("TEST/led.png");

    LEDArray ladder (3, names);
    EXPECT_EQ (ladder.getNumLeds(), 40);

    // Returns every lit index, so a comparison also catches LEDs that should be dark.
    auto lit = [&]
    {
        std::vector<int> on;

        for (int i = 0; i < ladder.getNumLeds(); ++i)
            if (ladder.getLed (i).getState())
                on.push_back (i);

        return on;
    };

    ladder.setBits (5);
    EXPECT_EQ (lit(), (std::vector<int> { 0, 2 }));
    ladder.setBits (-5);
    EXPECT_EQ (lit(), (std::vector<int> { 0, 2 }));
    // The magnitude is 2^31, which is bit 31 alone.
    ladder.setBits (INT_MIN);
    EXPECT_EQ (lit(), (std::vector<int> { 31 }));
    ladder.setBits (0);
    EXPECT_TRUE (lit().empty());

    for (auto value : { nan, inf, -inf, 1e300 })
    {
        ladder.setBitsFromMeter (value);
        EXPECT_TRUE (lit().empty()) << value;
    }

    ladder.setBitsFromMeter (-6.0);
    EXPECT_EQ (lit(), (std::vector<int> { 1, 2 }));

    ladder.setSize (400, 4);
    // The LED keeps its natural 8 x 8 size although the array is only 4 high. Each LED takes 10
    // pixels across, so number 3 starts at 30.
    EXPECT_EQ (ladder.getLed (3).getBounds(), juce::Rectangle<int> (30, 0, 8, 8));
}

TEST_F (LampTest, ASegmentBarLightsItsBitsInItsOrder)
{
    // Two bars of one device: 30 segments downwards, bit 0 at the bottom.
    FillBitMapLayout layout { 30, false, 13, 3, 2, 1, 4.0f, false, false, 0xC0555555, std::vector<std::uint32_t> (30, 0xFF3F97F0) };
    FillBitMapIndicator bar (0, layout);
    bar.setBounds (bar.getNaturalBounds());
    EXPECT_EQ (bar.getNaturalBounds(), juce::Rectangle<int> (13, 120));
    // Segments are 4 pixels apart starting at 1: 1 + 29 x 4 = 117, and 3 pixels of height end at
    // 120, the height of the bar.
    EXPECT_EQ (bar.getSegments()[29], juce::Rectangle<int> (2, 117, 13, 3));

    auto litSegments = [&]
    {
        std::vector<int> on;

        for (int i = 0; i < 30; ++i)
            if (bar.getSegmentColour (i) == 0xFF3F97F0)
                on.push_back (i);

        return on;
    };

    bar.setBits (1);
    EXPECT_EQ (litSegments(), (std::vector<int> { 29 }));
    EXPECT_EQ (snapshot (bar).getPixelAt (5, 118), juce::Colour (0xFF3F97F0));

    // Thirty set bits, one for each segment.
    bar.setBits (0x3FFFFFFF);
    EXPECT_EQ (litSegments().size(), 30u);

    for (auto value : { nan, inf, 1e300 })
    {
        // The bar is full before the first of these values, so NaN has to clear it and not merely
        // leave it alone.
        bar.setBitsFromMeter (value);
        EXPECT_TRUE (litSegments().empty()) << value;
    }

    // The result tells whether the bits changed, not whether the picture did: bit 31 is new the
    // first time and the same the second.
    EXPECT_TRUE (bar.setBitsFromMeter ((double) INT_MIN));
    EXPECT_TRUE (litSegments().empty());   // bit 31 has no segment
    EXPECT_FALSE (bar.setBitsFromMeter ((double) INT_MIN));
}

TEST_F (LampTest, AColourLampsOpacityIsItsLevel)
{
    FillLEDStyle style { true, 10, 10, 0xFF34B95C };
    FillLEDIndicator lamp (1, style);
    lamp.setBounds (0, 0, 10, 10);

    // Only the low byte counts in setLevel, so 256 (0x100) gives 0 and not full brightness.
    const std::pair<int, int> levels[] = { { 255, 0xFF }, { 0, 0 }, { 256, 0 }, { 128, 0x80 } };

    for (auto [level, alpha] : levels)
    {
        lamp.setLevel (level);
        EXPECT_EQ (lamp.getDrawnColour(), ((std::uint32_t) alpha << 24) | 0x34B95Cu) << level;
        EXPECT_NEAR (snapshot (lamp).getPixelAt (5, 5).getAlpha(), alpha, 1) << level;
    }

    // The last level was 128, so the clear corner comes from the shape and not from an unlit lamp.
    EXPECT_EQ (snapshot (lamp).getPixelAt (0, 0).getAlpha(), 0);   // round: the corner stays clear

    // Unlike setLevel, the meter path stops at the top: 1.5 stays at 255.
    lamp.setLevelFromMeter (1.5);
    EXPECT_EQ (lamp.getLevel(), 255);
    lamp.setLevelFromMeter (nan);
    EXPECT_EQ (lamp.getLevel(), 0);
}

TEST_F (LampTest, AnRGBLampIsACircleWhenSquareAndTransparentAtFirst)
{
    RGBIndicator wide (0, 14, 7), round (1, 10, 10);
    wide.setBounds (0, 0, 14, 7);
    round.setBounds (0, 0, 10, 10);

    EXPECT_EQ (snapshot (wide).getPixelAt (7, 3).getAlpha(), 0);

    wide.setLampColourFromMeter ((double) 0x123456);
    round.setLampColourFromMeter ((double) 0xFF0000);
    EXPECT_EQ (wide.getLampColour(), 0xFF123456u);
    EXPECT_EQ (snapshot (wide).getPixelAt (0, 0), juce::Colour (0xFF123456));
    EXPECT_EQ (snapshot (round).getPixelAt (5, 5), juce::Colour (0xFFFF0000));
    EXPECT_EQ (snapshot (round).getPixelAt (0, 0).getAlpha(), 0);

    // NaN gives opaque black, which differs from the transparent state before any colour has
    // arrived.
    round.setLampColourFromMeter (nan);
    EXPECT_EQ (round.getLampColour(), 0xFF000000u);
}

TEST_F (LampTest, AnLEDRepaintsOnlyOnAChange)
{
    // Counts the component's repaint requests, and lets none go further.
    struct RepaintCounter : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++requests; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++requests; return false; }
        void releaseResources() override {}
        int requests = 0;
    };

    LED led ("TEST/led.png");
    EXPECT_EQ (led.getNaturalWidth(), 8);
    EXPECT_EQ (led.getNaturalHeight(), 8);
    led.setBounds (0, 0, 8, 8);
    // A hidden component passes no repaint requests on, and the counter would stay at 0.
    led.setVisible (true);
    EXPECT_EQ (frameMarkerAt (snapshot (led), 4, 0), 0);

    auto* counter = new RepaintCounter();   // owned by the LED until it is taken away
    led.setCachedComponentImage (counter);
    counter->requests = 0;                  // the one that installing it asked for

    // The expected numbers are running totals, so a repeated state must leave the total as it was.
    for (auto [on, requests] : { std::pair { false, 0 }, { true, 1 }, { true, 1 }, { false, 2 }, { false, 2 } })
    {
        led.setState (on);
        EXPECT_EQ (counter->requests, requests) << on;
    }

    // This deletes the counter, so the pointer must not be used afterwards.
    led.setCachedComponentImage (nullptr);
    led.setState (true);
    EXPECT_EQ (frameMarkerAt (snapshot (led), 4, 0), 1);
}
} // namespace tessivox::test
