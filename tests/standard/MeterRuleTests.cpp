// How the standard panels of both sets read the meter values the studio reports, as one table of
// each model's cases: segment masks of 4 to 21 frames, bars, levels, frame numbers, three-step
// lamps, bit-0 lamps and colour lamps; values that are not numbers, infinite, huge or the most
// negative int never reach an undefined conversion. Then which panels show the values at once
// and which wait for the first refresh, what a meter beyond the device's values shows, and the
// first set's bars and level lamps of their own.

#include "tests/standard/MeterFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/standard/SecondSetModels.h"

#include <cmath>
#include <vector>

namespace tessivox::test
{
namespace
{
struct MeterRule
{
    const char* model;
    std::vector<int> meters;
    std::vector<FrameCase> cases;
    std::vector<FrameCase> hostile;
    int numMeters = 8;
};

const std::vector<MeterRule> rules = {
    // Levels of the first set: round (clamp (v, 0, 1) x 119); the device has one value.
    { "NEVE_33609N", { 0 }, { { 0.5, 60 }, { 1.7, 119 }, { -0.2, 0 }, { 1.0, 119 }, { 0.004, 0 }, { 0.0043, 1 } }, levels (119), 1 },

    // Masks of the first set: 1 + the highest set bit among the strip's bits; -1 sets them all.
    { "EL_DIST", { 0 }, { { 0, 0 }, { 1, 1 }, { 255, 8 }, { 65535, 16 }, { 131071, 16 }, { 65536, 0 }, { 3.9, 2 }, { -1, 16 } }, noMask },
    { "RND_MBP", { 0, 1, 2, 3 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 32768, 16 }, { 65536, 0 }, { 65537, 1 }, { 2.9, 2 }, { -1, 16 } }, noMask },
    { "ETEC_DK", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 8, 4 }, { 16, 0 }, { 2.9, 2 }, { -1, 4 } }, noMask },

    // The bars of LTL_SB show c / 20 of their 20 frames, c = 1 + the highest of bits 0 to 19.
    { "LTL_SB", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 524288, 19 }, { 1048575, 19 }, { 1048576, 0 }, { 5.9, 3 }, { 512, 10 },
                            { 1024, 10 }, { 2048, 11 } }, noMask },

    // The bit-0 lamp of EL_DIST, on a device with two values.
    { "EL_DIST", { 1 }, { { 2, 0 }, { 3, 1 }, { 1, 1 }, { -1, 1 }, { 0.9, 0 } }, noMask, 2 },

    // The second set.
    // Masks: 1 + the highest set bit among the strip's bits, higher bits ignored, truncated first.
    { "OVER_3706", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 255, 8 }, { 256, 0 }, { 0.9, 0 }, { 5.7, 3 } }, noMask },
    { "ELY_ALPHA", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 0x8000, 16 }, { 0x10000, 0 }, { 6.9, 3 } }, noMask },
    { "RND_MBC", { 1, 3 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 128, 8 }, { 256, 0 }, { 0.9, 0 } }, noMask },
    { "RND_MBT", { 4, 5 }, { { 0, 0 }, { 1, 1 }, { 3, 2 }, { 32768, 16 }, { 65536, 0 }, { 2.9, 2 } }, noMask },
    { "TEG_MAG2", { 0 }, { { 0, 0 }, { 1, 1 }, { 6, 3 }, { 512, 10 }, { 1024, 0 }, { 7.9, 3 } }, noMask },
    { "RND_NEWT", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 128, 8 }, { 256, 0 }, { 6.7, 3 } }, noMask },
    { "AS_XL305R", { 2, 3 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 128, 8 }, { 255, 8 }, { 256, 0 }, { 6.9, 3 } }, noMask },
    { "RND_542", { 0, 1, 2, 3 }, { { 0, 0 }, { 1, 1 }, { 5, 3 }, { 128, 8 }, { 255, 8 }, { 256, 0 }, { 3.9, 2 } }, noMask },
    { "RND_OPFET", { 0, 1, 2 }, { { 6, 3 }, { 255, 8 }, { 256, 0 }, { 1.9, 1 } }, noMask },
    { "WA_T805", { 0, 1 }, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 4, 3 }, { 8, 4 }, { 12, 4 }, { 16, 0 }, { 3.9, 2 } }, noMask },
    { "BIN_603M", { 0 }, { { 524288, 20 }, { 1048576, 0 }, { 1023, 10 }, { 1, 1 } }, noMask },

    // Bars: c = 1 + the highest of the strip's bits, shown as the level c / frames.
    { "ELY_XMAX", { 0, 1, 2, 3 }, { { 0, 0 }, { 1, 1 }, { 8, 4 }, { 16, 4 }, { 128, 7 }, { 256, 0 } }, noMask },
    { "ELY_XMAX", { 4, 5 }, { { 1, 1 }, { 2, 1 }, { 4, 2 }, { 8, 0 }, { 7.5, 2 } }, noMask },

    // Levels: round (clamp (v, 0, 1) x (frames - 1)), halves away from zero.
    { "ELY_ALPHA", { 2, 3 }, { { 0.5, 1 }, { 0.49, 0 }, { 1.0, 1 }, { -1.0, 0 } }, levels (1) },
    { "GYRAF_G24", { 0 }, { { 1.0, 89 }, { 0.5, 45 }, { -0.2, 0 } }, levels (89) },
    { "TC_CV", { 0, 1 }, { { 0.5, 60 }, { 1.7, 119 } }, levels (119) },
    { "MA_VAMU_V9", { 0, 1 }, { { 0.5, 45 } }, levels (89) },
    { "AV_VT737SP", { 0 }, { { 0.5, 45 } }, levels (89) },
    { "MAS_MLA2", { 0, 1 }, { { 0.5, 45 }, { 2.0, 89 } }, levels (89) },
    { "TEG_CREME", { 0 }, { { 0.5, 45 } }, levels (89) },
    { "TEG_MAG2", { 1 }, { { 0.5, 45 } }, levels (89) },
    { "RND_5254", { 0, 2 }, { { 0.5, 45 } }, levels (89) },
    { "RND_5254", { 1, 3 }, { { 0.5, 1 }, { 0.49, 0 }, { -0.2, 0 }, { 1.7, 1 } }, levels (1) },
    { "MA_ELOPP", { 0, 1 }, { { 0.5, 45 } }, levels (89) },
    { "AS_BCOMP", { 0 }, { { 0.5, 45 } }, levels (89) },
    { "UA_2_1176", { 0, 1 }, { { 0.5, 45 }, { -1.0, 0 }, { 2.0, 89 } }, levels (89) },
    { "AS_ECOMP", { 0 }, { { 0.5, 45 } }, levels (89) },
    { "API_2500P", { 0, 1 }, { { 0.5, 45 }, { -0.2, 0 }, { 1.7, 89 } }, levels (89) },
    { "WESA_NG", { 1, 4 }, { { 0.5, 45 } }, levels (89) },

    // Frame numbers: the reading truncated is the frame, held to the strip.
    { "WESA_NG", { 0, 2, 3, 5 }, { { 3.7, 3 }, { -2.0, 0 }, { 25.0, 10 }, { 10.0, 10 } }, extremes (0, 0, 0, 10, 0, 0) },

    // Three steps, the reading taken in single precision: 0.95 lies just below 0.95 then.
    { "RND_OPFET", { 3 }, { { 0.95, 1 }, { 0.96, 2 }, { 0.48, 0 }, { 0.49, 1 }, { 3.0, 2 } }, extremes (0, 0, 0, 2, 0, 0) },
    { "LOOP_SA", { 0, 1, 2, 3 }, { { 0.48, 0 }, { 0.3, 0 }, { 0.49, 1 }, { 0.95, 1 }, { 1.0, 1 }, { 2.0, 1 } },
      extremes (0, 0, 0, 1, 0, 0) },

    // The colour lamps of RND_MBT: red from 224 (lamp A) or above 224 (lamp B), else green above 96.
    { "RND_MBT", { 0 }, { { 0xFF0000, 2 }, { 0xE00000, 2 }, { 0xDF0000, 0 }, { 0x6600, 1 }, { 0x6000, 0 }, { 0, 0 } }, noMask },
    { "RND_MBT", { 1 }, { { 0xFF0000, 2 }, { 0xE00000, 0 }, { 0xE10000, 2 }, { 0x6600, 1 }, { 0x6000, 0 } }, noMask },
};

class MeterRuleTest : public MeterTest
{
protected:
    // Bits of a FillBitMapIndicator that are drawn lit, segment by segment from the top.
    static juce::String litSegments (const FillBitMapIndicator& bar, std::uint32_t unlit)
    {
        juce::String lit;

        for (int i = 0; i < (int) bar.getSegments().size(); ++i)
            lit << (bar.getSegmentColour (i) == unlit ? "." : "#");

        return lit;
    }
};

TEST_F (MeterRuleTest, EachModelsMetersShowItsCases)
{
    for (const auto& rule : rules)
    {
        auto panel = build (rule.model, nullptr, rule.numMeters);
        ASSERT_NE (panel, nullptr) << rule.model;

        for (auto meter : rule.meters)
        {
            auto& indicator = indicatorOf (*panel, meter);

            const auto check = [&] (const FrameCase& c, double before)
            {
                showMeter (*panel, meter, before);
                showMeter (*panel, meter, c.value);
                EXPECT_EQ (indicator.getFrame(), c.frame) << rule.model << " meter " << meter << " value " << c.value;
            };

            for (const auto& c : rule.cases)
                check (c, 0.0);

            for (const auto& c : rule.hostile)
                check (c, 3.0);
        }
    }
}

TEST_F (MeterRuleTest, MetersShownAtOnceOrOnlyAfterTheFirstRefresh)
{
    // Each panel is built while its device already reports `value` at meter index `meter`.
    const struct { const char* model; int meter; double value; int atOnce, afterRefresh; } cases[] = {
        // The first set, at full scale.
        { "SSL_GCOMP", 0, 1, 89, 89 },      { "SM_C2", 0, 1, 89, 89 },          { "DBX_165A", 0, 1, 0, 89 },
        { "ALT_RS124", 0, 1, 0, 89 },       { "LG_AR1", 0, 1, 0, 89 },          { "GT_GLORY", 0, 1, 89, 89 },
        // The second set.
        { "OVER_3706", 0, 255, 8, 8 },      { "ELY_ALPHA", 0, 0x8000, 0, 16 },  { "ELY_ALPHA", 2, 1, 0, 1 },
        { "RND_MBC", 1, 128, 0, 8 },        { "GYRAF_G24", 0, 1, 0, 89 },       { "TC_CV", 0, 1, 119, 119 },
        { "MA_VAMU_V9", 1, 1, 89, 89 },     { "AV_VT737SP", 0, 1, 0, 89 },      { "MAS_MLA2", 0, 1, 89, 89 },
        { "TEG_CREME", 0, 1, 0, 89 },       { "TEG_MAG2", 0, 512, 10, 10 },     { "TEG_MAG2", 1, 1, 89, 89 },
        { "RND_NEWT", 0, 128, 0, 8 },       { "RND_5254", 0, 1, 0, 89 },        { "MA_ELOPP", 1, 1, 89, 89 },
        { "AS_BCOMP", 0, 1, 89, 89 },       { "AS_XL305R", 2, 128, 8, 8 },      { "RND_542", 0, 128, 0, 8 },
        { "ELY_XMAX", 0, 128, 0, 7 },       { "WESA_NG", 0, 7, 0, 7 },          { "UA_2_1176", 1, 1, 89, 89 },
        { "AS_ECOMP", 0, 1, 89, 89 },       { "RND_OPFET", 3, 1, 0, 2 },        { "LOOP_SA", 0, 1, 0, 1 },
        { "API_2500P", 0, 1, 0, 89 },       { "WA_T805", 0, 8, 0, 4 },          { "BIN_603M", 0, 1023, 0, 10 },
        // The ladders of RND_MBT first show the raw reading as a level, then their step.
        { "RND_MBT", 4, 0.5, 8, 0 },        { "RND_MBT", 5, 1, 16, 1 },
    };

    for (const auto& c : cases)
    {
        auto equip = record (c.model, instanceOf (c.model));
        equip->setMeter (c.meter, c.value);
        auto panel = build (c.model, equip);
        auto& indicator = indicatorOf (*panel, c.meter);
        EXPECT_EQ (indicator.getFrame(), c.atOnce) << c.model << " meter " << c.meter;

        panel->refreshMeters();
        EXPECT_EQ (indicator.getFrame(), c.afterRefresh) << c.model << " meter " << c.meter;
    }
}

TEST_F (MeterRuleTest, MetersBeyondTheDevicesValuesStayDark)
{
    // Meter 1 of NEVE_33609N lies beyond the device's one value: 0 after building and every refresh.
    auto n33609 = make<NEVE_33609N> ("NEVE_33609N", {}, 1);
    auto& beyond33609 = meterWidget<Indicator> (*n33609, 1);
    EXPECT_EQ (beyond33609.getFrame(), 0);
    showMeter (*n33609, 1, 0.9);
    EXPECT_EQ (beyond33609.getFrame(), 0);

    // Meter 2 of EL_DIST lies beyond the device's two values: dark, whatever is reported.
    auto dist = make<EL_DIST> ("EL_DIST", {}, 2);
    auto& beyondDist = meterWidget<Indicator> (*dist, 2);
    showMeter (*dist, 2, 1.0);
    EXPECT_EQ (beyondDist.getFrame(), 0);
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

        for (const auto& c : noMask)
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

    for (const auto& c : noMask)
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
