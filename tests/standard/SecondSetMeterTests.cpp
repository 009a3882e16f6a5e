// How the second set reads the meter values the studio reports, as tables of each model's cases:
// segment masks of 5 to 21 frames, bars of 3 and 8 frames, levels, frame numbers, three-step
// lamps, colour lamps and brightness; values that are not numbers, infinite, huge or the most
// negative int never reach an undefined conversion. Then which panels show the values at once and
// which wait for the first refresh, and what a meter beyond the device's values shows.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/framework/PanelSets.h"
#include "panels/standard/SecondSetModels.h"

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

// NaN, +inf, -inf, 1e300, -1e300, INT_MIN: what each reading shows them as.
std::vector<FrameCase> extremes (int nan_, int inf_, int minusInf, int huge, int minusHuge, int mostNegative)
{
    return { { nan, nan_ }, { inf, inf_ }, { -inf, minusInf }, { 1e300, huge }, { -1e300, minusHuge }, { intMin, mostNegative } };
}

// A mask lights nothing for any of them; a level clamps the finite ones.
const auto noMask = extremes (0, 0, 0, 0, 0, 0);
std::vector<FrameCase> levels (int last) { return extremes (0, 0, 0, last, 0, 0); }

struct MeterRule
{
    const char* model;
    std::vector<int> meters;
    std::vector<FrameCase> cases;
    std::vector<FrameCase> hostile;
};

const std::vector<MeterRule> rules = {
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

class SecondSetMeterTest : public PanelTest
{
protected:
    juce::String instanceOf (const juce::String& model)
    {
        return model == "RND_542" ? model + "_2" : model + "_1";
    }

    std::unique_ptr<StandardPanel> build (const juce::String& model, EquipPtr equip = nullptr, int numMeters = 8)
    {
        if (equip == nullptr)
            equip = record (model, instanceOf (model), numMeters);

        auto built = createSecondSetPanel (model, session(), equip, &session().getDeviceParams (instanceOf (model)), {});
        std::unique_ptr<StandardPanel> panel (dynamic_cast<StandardPanel*> (built.release()));

        if (panel != nullptr)
            panel->setBounds (panel->getBackgroundBounds());

        return panel;
    }

    // The indicator built with meter index `meter`.
    static Indicator& indicatorOf (const StandardPanel& panel, int meter)
    {
        for (size_t row = 0; row < panel.getTable().items.size; ++row)
            if (panel.getTable().items[row].meter == meter && panel.getTable().items[row].kind == panels::Kind::Indicator)
                return *dynamic_cast<Indicator*> (panel.getRowComponent ((int) row));

        ADD_FAILURE() << "no indicator of meter index " << meter;
        throw std::logic_error ("no indicator");
    }
};

TEST_F (SecondSetMeterTest, EachModelsMetersShowItsCases)
{
    for (const auto& rule : rules)
    {
        auto panel = build (rule.model);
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

TEST_F (SecondSetMeterTest, Fr315LampsTakeTheirRedFromTheRedByte)
{
    auto panel = build ("FR_315", record ("FR_315", "FR_315_1", 1));
    auto& lamp = meterWidget<RGBIndicator> (*panel, 0);
    auto& beyond = meterWidget<RGBIndicator> (*panel, 1);

    // Transparent until the first refresh.
    EXPECT_EQ (lamp.getLampColour(), 0u);
    EXPECT_EQ (beyond.getLampColour(), 0u);

    const std::pair<double, std::uint32_t> reds[] = {
        { 0, 128 }, { 0xFF0000, 255 }, { 0x00FF00, 128 }, { 0x0000FF, 128 }, { 0x800000, 128 }, { 0x810000, 129 },
        { 0x7F0000, 128 }, { -1, 255 }, { nan, 128 }, { inf, 128 }, { -inf, 128 }, { 1e300, 128 }, { intMin, 128 }
    };

    for (const auto& [value, red] : reds)
    {
        showMeter (*panel, 0, value);
        EXPECT_EQ (lamp.getLampColour(), 0xFF000000u | (red << 16)) << value;
    }

    // Meter 1 lies beyond the device's one value: half-bright red once refreshed.
    EXPECT_EQ (beyond.getLampColour(), 0xFF800000u);
    EXPECT_EQ (beyond.getBounds(), juce::Rectangle<int> (81, 230, 12, 12));
}

TEST_F (SecondSetMeterTest, RndMbcLadderLightsOneLedPerBit)
{
    auto panel = build ("RND_MBC");

    for (auto meter : { 0, 2 })
    {
        auto& ladder = meterWidget<LEDArray> (*panel, meter);
        ASSERT_EQ (ladder.getNumLeds(), 22);
        EXPECT_EQ (ladder.getBounds().getWidth(), 277);
        EXPECT_EQ (ladder.getBounds().getHeight(), 15);

        const auto lit = [&]
        {
            juce::String s;

            for (int i = 0; i < ladder.getNumLeds(); ++i)
                s << (ladder.getLed (i).getState() ? "#" : ".");

            return s;
        };

        const std::pair<double, juce::String> cases[] = {
            { 3, "##...................." }, { 2097152, ".....................#" }, { 4194304, "......................" },
            { (double) 0x3FFFFF, "######################" }, { -3, "##...................." }, { 2.9, ".#...................." },
        };

        for (const auto& [value, pattern] : cases)
        {
            showMeter (*panel, meter, value);
            EXPECT_EQ (lit(), pattern) << value;
        }

        for (auto value : { nan, inf, -inf, 1e300, -1e300 })
        {
            showMeter (*panel, meter, 3);
            showMeter (*panel, meter, value);
            EXPECT_EQ (lit(), "......................") << value;
        }
    }
}

TEST_F (SecondSetMeterTest, RndMbtBrightnessLampsNeverFallBelowTheirFloors)
{
    auto panel = build ("RND_MBT");
    auto& green = rowWidget<LED> (*panel, 29);
    auto& red = rowWidget<LED> (*panel, 31);

    // Lit from the start, at the green floor.
    EXPECT_TRUE (green.getState());
    EXPECT_TRUE (red.getState());
    EXPECT_NEAR (green.getAlpha(), 0.4f, 0.003f);

    const struct { double value; float green, red; } cases[] = {
        { 0.0, 0.4f, 0.2f }, { 0.6, 1.0f, 0.6f }, { 1.5, 1.0f, 1.0f }, { 0.3, 0.7f, 0.3f }, { -5.0, 0.4f, 0.2f },
        { nan, 0.4f, 0.2f }, { inf, 0.4f, 0.2f }, { 1e300, 1.0f, 1.0f }, { intMin, 0.4f, 0.2f },
    };

    for (const auto& c : cases)
    {
        panel->getEquip()->setMeter (2, c.value);
        panel->getEquip()->setMeter (3, c.value);
        panel->refreshMeters();
        EXPECT_NEAR (green.getAlpha(), c.green, 0.003f) << c.value;
        EXPECT_NEAR (red.getAlpha(), c.red, 0.003f) << c.value;
    }

    // The holders of the two meter indices paint nothing.
    EXPECT_EQ (rowWidget<FillLEDIndicator> (*panel, 28).getLevel(), 0);
    EXPECT_EQ (rowWidget<FillLEDIndicator> (*panel, 30).getLevel(), 0);
}

TEST_F (SecondSetMeterTest, AsXl305rLampsGlowAtLeastAtTheirFloorOnceRefreshed)
{
    auto panel = build ("AS_XL305R", record ("AS_XL305R", "AS_XL305R_1", 1));
    auto& left = rowWidget<FillLEDIndicator> (*panel, 16);
    auto& right = rowWidget<FillLEDIndicator> (*panel, 17);
    EXPECT_EQ (left.getLevel(), 0);

    const std::pair<double, int> cases[] = { { 1.0, 255 }, { 0.5, 127 }, { 0.4, 102 }, { 0.0, 102 }, { 3.0, 255 }, { -1.0, 102 },
                                             { nan, 102 }, { inf, 102 }, { 1e300, 255 }, { intMin, 102 } };

    for (const auto& [value, level] : cases)
    {
        showMeter (*panel, 0, value);
        EXPECT_EQ (left.getLevel(), level) << value;
    }

    // Meter 1 lies beyond the device's one value.
    EXPECT_EQ (right.getLevel(), 102);
    EXPECT_EQ (right.getDrawnColour(), 0x66E0001Bu);

    showMeter (*panel, 0, 1.0);
    EXPECT_EQ (left.getDrawnColour(), 0xFFE0001Bu);
}

TEST_F (SecondSetMeterTest, MetersShownAtOnceOrOnlyAfterTheFirstRefresh)
{
    // Each panel is built while its device already reports `value` at meter index `meter`.
    const struct { const char* model; int meter; double value; int atOnce, afterRefresh; } cases[] = {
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

TEST_F (SecondSetMeterTest, ADeviceWithoutMeterValuesShowsEveryMeterAtRest)
{
    for (const auto& model : panels::getModelIds())
    {
        if (! hasSecondSetPanel (model))
            continue;

        auto panel = build (model, record (model, instanceOf (model), 0));
        panel->refreshMeters();

        for (size_t row = 0; row < panel->getTable().items.size; ++row)
        {
            const auto& item = panel->getTable().items[row];
            auto* component = panel->getRowComponent ((int) row);

            if (item.feed == panels::Feed::None || item.meter < 0)
                continue;

            if (auto* indicator = dynamic_cast<Indicator*> (component))
            {
                EXPECT_EQ (indicator->getFrame(), 0) << model << " row " << row;
            }
            else if (auto* ladder = dynamic_cast<LEDArray*> (component))
            {
                for (int i = 0; i < ladder->getNumLeds(); ++i)
                    EXPECT_FALSE (ladder->getLed (i).getState()) << model << " row " << row;
            }
            else if (auto* lamp = dynamic_cast<RGBIndicator*> (component))
            {
                EXPECT_EQ (lamp->getLampColour(), 0xFF800000u) << model;
            }
        }
    }
}

TEST_F (SecondSetMeterTest, FaTmeqLampFollowsBypassAndNeverAMeterValue)
{
    auto panel = build ("FA_TMEQ");
    auto& lamp = indicatorOf (*panel, 0);
    EXPECT_EQ (lamp.getFrame(), 1);   // Bypass off: lit from the first paint

    for (auto value : { 0.0, 1.0, 0.5, nan })
    {
        showMeter (*panel, 0, value);
        EXPECT_EQ (lamp.getFrame(), 1) << value;
    }

    setFromHost ("FA_TMEQ_1", 24, 1.0f);
    EXPECT_EQ (lamp.getFrame(), 0);
    showMeter (*panel, 0, 1.0);
    EXPECT_EQ (lamp.getFrame(), 0);
}
} // namespace
} // namespace tessivox::test
