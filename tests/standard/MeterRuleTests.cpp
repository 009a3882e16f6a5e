// How the panels read the meter values the studio reports, as tables of cases: segment masks,
// bit-0 lamps, segment bars, coloured bars and level lamps. Values that are not numbers, infinite,
// huge or the most negative int never reach an undefined conversion and show nothing.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/framework/PanelSets.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tessivox::test
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double intMin = (double) std::numeric_limits<int>::min();

struct FrameCase
{
    double value;
    int frame;
};

// What no mask may light anything for.
const std::vector<FrameCase> hostile = { { nan, 0 }, { inf, 0 }, { -inf, 0 }, { 1e300, 0 }, { -1e300, 0 }, { intMin, 0 } };

// A level meter clamps finite values and shows nothing for the others.
const std::vector<FrameCase> extremeLevels = { { nan, 0 }, { inf, 0 }, { -inf, 0 }, { 1e300, 119 }, { -1e300, 0 }, { intMin, 0 } };

class MeterRuleTest : public PanelTest
{
protected:
    // Each case on meter `index` of the panel, read back as the indicator's frame.
    void expectFrames (StandardPanel& panel, int index, std::initializer_list<FrameCase> cases,
                       const std::vector<FrameCase>& extremes = hostile)
    {
        auto& meter = meterWidget<Indicator> (panel, index);

        for (const auto& c : cases)
        {
            showMeter (panel, index, 0.0);
            showMeter (panel, index, c.value);
            EXPECT_EQ (meter.getFrame(), c.frame) << panel.getTable().model << " meter " << index << " value " << c.value;
        }

        for (const auto& c : extremes)
        {
            showMeter (panel, index, 3.0);
            showMeter (panel, index, c.value);
            EXPECT_EQ (meter.getFrame(), c.frame) << panel.getTable().model << " meter " << index << " value " << c.value;
        }
    }

    // Bits of a FillBitMapIndicator that are drawn lit, segment by segment from the top.
    static juce::String litSegments (const FillBitMapIndicator& bar, std::uint32_t unlit)
    {
        juce::String lit;

        for (int i = 0; i < (int) bar.getSegments().size(); ++i)
            lit << (bar.getSegmentColour (i) == unlit ? "." : "#");

        return lit;
    }
};

TEST_F (MeterRuleTest, NeveLevelsAreClampedAndRounded)
{
    auto panel = make<NEVE_33609N> ("NEVE_33609N", {}, 1);
    expectFrames (*panel, 0, { { 0.5, 60 }, { 1.7, 119 }, { -0.2, 0 }, { 1.0, 119 }, { 0.004, 0 }, { 0.0043, 1 } },
                  extremeLevels);

    // Meter 1 lies beyond the device's one value: it shows 0 after building and every refresh.
    auto& beyond = meterWidget<Indicator> (*panel, 1);
    EXPECT_EQ (beyond.getFrame(), 0);
    showMeter (*panel, 1, 0.9);
    EXPECT_EQ (beyond.getFrame(), 0);
}

TEST_F (MeterRuleTest, SegmentMasksShowTheirHighestLitSegment)
{
    auto dist = make<EL_DIST> ("EL_DIST");
    expectFrames (*dist, 0, { { 0, 0 }, { 1, 1 }, { 255, 8 }, { 65535, 16 }, { 131071, 16 }, { 65536, 0 }, { 3.9, 2 }, { -1, 16 } });

    auto mbp = make<RND_MBP> ("RND_MBP");

    for (int index = 0; index < 4; ++index)
        expectFrames (*mbp, index, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 32768, 16 }, { 65536, 0 }, { 65537, 1 }, { 2.9, 2 }, { -1, 16 } });

    auto etec = make<ETEC_DK> ("ETEC_DK");

    for (int index = 0; index < 2; ++index)
        expectFrames (*etec, index, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 8, 4 }, { 16, 0 }, { 2.9, 2 }, { -1, 4 } });
}

TEST_F (MeterRuleTest, SegmentBarsCountTwentySegments)
{
    // The bar shows c / 20 of its 20 frames, c = 1 + the highest of bits 0 to 19.
    auto panel = make<LTL_SB> ("LTL_SB");

    for (int index = 0; index < 2; ++index)
        expectFrames (*panel, index, { { 0, 0 }, { 1, 1 }, { 524288, 19 }, { 1048575, 19 }, { 1048576, 0 },
                                       { 5.9, 3 }, { 512, 10 }, { 1024, 10 }, { 2048, 11 } });
}

TEST_F (MeterRuleTest, BitZeroLampsAndMetersOutsideTheDevicesValues)
{
    auto panel = make<EL_DIST> ("EL_DIST", {}, 2);

    expectFrames (*panel, 1, { { 2, 0 }, { 3, 1 }, { 1, 1 }, { -1, 1 }, { 0.9, 0 } });

    // Meter 2 lies beyond the device's two values: dark, whatever is reported.
    auto& beyond = meterWidget<Indicator> (*panel, 2);
    showMeter (*panel, 2, 1.0);
    EXPECT_EQ (beyond.getFrame(), 0);
}

TEST_F (MeterRuleTest, BlueBarsOfBB_HG2)
{
    auto panel = make<BB_HG2> ("BB_HG2");
    constexpr std::uint32_t unlit = 0xC0555555u;

    for (int index = 0; index < 2; ++index)
    {
        auto& bar = meterWidget<FillBitMapIndicator> (*panel, index);
        EXPECT_EQ (bar.getBounds().getWidth(), 13);
        EXPECT_EQ (bar.getBounds().getHeight(), 120);

        const std::pair<double, juce::String> cases[] = {
            { 0, juce::String::repeatedString (".", 30) },
            { 7, juce::String::repeatedString (".", 27) + "###" },
            { 2, juce::String::repeatedString (".", 28) + "#." },
            { 3.9, juce::String::repeatedString (".", 28) + "##" },
            { (double) 0x3FFFFFFF, juce::String::repeatedString ("#", 30) },
        };

        for (const auto& [value, lit] : cases)
        {
            showMeter (*panel, index, value);
            EXPECT_EQ (litSegments (bar, unlit), lit) << value;
        }

        for (const auto& c : hostile)
        {
            showMeter (*panel, index, 7);
            showMeter (*panel, index, c.value);
            EXPECT_EQ (litSegments (bar, unlit), juce::String::repeatedString (".", 30)) << c.value;
        }
    }
}

TEST_F (MeterRuleTest, ColouredBarsAndLevelLampsOfSSL_FUSION)
{
    auto panel = make<SSL_FUSION> ("SSL_FUSION", {}, 4);
    constexpr std::uint32_t green = 0xFF60A229u, red = 0xFFDC2718u;

    auto& bar = meterWidget<FillBitMapIndicator> (*panel, 0);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (824, 23, 16, 105));

    showMeter (*panel, 0, 0);
    EXPECT_EQ (litSegments (bar, 0), "...............");

    showMeter (*panel, 0, 1);
    EXPECT_EQ (litSegments (bar, 0), "..............#");
    EXPECT_EQ (bar.getSegmentColour (14), green);

    showMeter (*panel, 0, 16384);
    EXPECT_EQ (litSegments (bar, 0), "#..............");
    EXPECT_EQ (bar.getSegmentColour (0), red);

    showMeter (*panel, 0, 32767);
    EXPECT_EQ (litSegments (bar, 0), "###############");
    EXPECT_EQ (bar.getSegmentColour (7), red);
    EXPECT_EQ (bar.getSegmentColour (8), green);

    showMeter (*panel, 0, 2.9);
    EXPECT_EQ (litSegments (bar, 0), ".............#.");

    for (const auto& c : hostile)
    {
        showMeter (*panel, 0, 3);
        showMeter (*panel, 0, c.value);
        EXPECT_EQ (litSegments (bar, 0), "...............") << c.value;
    }

    // The level lamps: v x 255 as opacity; above 1 stays lit, nothing finite below 0 shows.
    auto& lamp = meterWidget<FillLEDIndicator> (*panel, 2);
    const std::pair<double, int> levels[] = { { 0, 0 }, { 1, 255 }, { 0.5, 127 }, { 2, 255 }, { 1e300, 255 },
                                              { -1, 0 }, { nan, 0 }, { inf, 0 }, { -inf, 0 }, { intMin, 0 } };

    for (const auto& [value, level] : levels)
    {
        showMeter (*panel, 2, value);
        EXPECT_EQ (lamp.getLevel(), level) << value;
    }

    showMeter (*panel, 2, 1);
    EXPECT_EQ (lamp.getDrawnColour(), 0xFF34B95Cu);
}

TEST_F (MeterRuleTest, MetersShownAtOnceOrOnlyAfterTheFirstRefresh)
{
    // Panels built while their device already reports a full-scale meter 0. LG_AR1 has no
    // parameters of its own and borrows a list long enough for its five controls.
    const std::pair<const char*, int> models[] = { { "SSL_GCOMP", 89 }, { "SM_C2", 89 }, { "DBX_165A", 0 },
                                                   { "ALT_RS124", 0 }, { "LG_AR1", 0 }, { "GT_GLORY", 89 } };

    for (const auto& [model, atOnce] : models)
    {
        const auto& own = session().getDeviceParams (juce::String (model) + "_1");
        const auto& list = own.empty() ? session().getDeviceParams ("RND_MBP_1") : own;
        auto equip = record (model, juce::String (model) + "_1");
        equip->setMeter (0, 1.0);

        auto panel = createFirstSetPanel (model, session(), equip, &list, {});
        auto& meter = meterWidget<Indicator> (dynamic_cast<StandardPanel&> (*panel), 0);
        EXPECT_EQ (meter.getFrame(), atOnce) << model;

        panel->refreshMeters();
        EXPECT_EQ (meter.getFrame(), 89) << model;
    }
}

TEST_F (MeterRuleTest, MaagDotsShowFullColourUntilTheFirstRefresh)
{
    auto panel = make<MAAG_K> ("MAAG_K", {}, 4);

    for (int index = 0; index < 5; ++index)
        EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, index).getLevel(), 255) << index;

    panel->getEquip()->setMeter (0, 0.5);
    panel->getEquip()->setMeter (1, nan);
    panel->getEquip()->setMeter (2, 7.0);
    panel->getEquip()->setMeter (3, -0.5);
    panel->refreshMeters();

    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 0).getLevel(), 127);
    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 1).getLevel(), 0);
    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 2).getLevel(), 255);
    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 3).getLevel(), 0);
    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 4).getLevel(), 0);   // beyond the four values
    EXPECT_EQ (meterWidget<FillLEDIndicator> (*panel, 2).getDrawnColour(), 0xFF9FEEFAu);
}
} // namespace
} // namespace tessivox::test
