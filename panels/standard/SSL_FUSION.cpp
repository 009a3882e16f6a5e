/*
 * Describes a panel with knobs, switches, two segment bars and two glowing lamps, all as constant
 * data for StandardPanel. The bars and lamps are drawn from the layouts bar and glow, not from
 * picture strips. Each lamp is made of two rows, a permanently lit dim LED and a glow above it,
 * and zOrder keeps them stacked correctly.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The two bars: 15 segments of 16 x 4 stacked downwards, green for bits 0 to 6, red above.
constexpr std::uint32_t barColours[] = {
    0xFF60A229u, 0xFF60A229u, 0xFF60A229u, 0xFF60A229u, 0xFF60A229u, 0xFF60A229u, 0xFF60A229u,
    0xFFDC2718u, 0xFFDC2718u, 0xFFDC2718u, 0xFFDC2718u, 0xFFDC2718u, 0xFFDC2718u, 0xFFDC2718u,
    0xFFDC2718u
};

// The first number is the segment count and must match the length of barColours, which gives one
// colour per segment: seven green and eight red make 15.
constexpr SegmentLayout bar { 15, false, 16, 4, 6, 1, 7.0f, false, false, 0x00000000u, barColours };

// The two level lamps, each over a dimmed green LED.
constexpr LampStyle glow { false, 13, 7, 0xFF34B95Cu };

// Insert and Pre EQ are hidden at position 0, 0 but still stand for parameters 18 and 19. Their
// rows also keep the bars at rows 20 and 21, so removing them would shift the numbers used in
// zOrder.
constexpr Item items[] = {
    sliderContinuous (0, "Input Trim", "SSL_FUSION/fusion_black_90f.png", 90, 42, 52),
    sliderDiscrete (1, "HPF", "SSL_FUSION/fusion_black_4f.png", 4, 49, 150),
    sliderContinuous (2, "Drive", "SSL_FUSION/fusion_green_90f.png", 90, 129, 82),
    switchCustom (3, "Vintage Drive", "SSL_FUSION/fusion_in.png", 160, 150),
    sliderContinuous (4, "Density", "SSL_FUSION/fusion_green_90f.png", 90, 193, 82),
    sliderContinuous (5, "Low Gain", "SSL_FUSION/fusion_purple_90f.png", 90, 263, 115),
    sliderDiscrete (6, "Low Freq", "SSL_FUSION/fusion_purple_4f.png", 4, 282, 29),
    switchCustom (7, "EQ", "SSL_FUSION/fusion_in.png", 318, 150),
    sliderDiscrete (8, "High Freq", "SSL_FUSION/fusion_pink_4f.png", 4, 352, 29),
    sliderContinuous (9, "High Gain", "SSL_FUSION/fusion_pink_90f.png", 90, 371, 115),
    sliderContinuous (10, "Threshold", "SSL_FUSION/fusion_orange_90f.png", 90, 441, 82),
    switchCustom (11, "Compressor", "SSL_FUSION/fusion_in.png", 475, 150),
    sliderContinuous (12, "X-Over", "SSL_FUSION/fusion_orange_90f.png", 90, 508, 82),
    sliderContinuous (13, "Space", "SSL_FUSION/fusion_blue_90f.png", 90, 587, 82),
    switchCustom (14, "Stereo", "SSL_FUSION/fusion_in.png", 627, 150),
    sliderContinuous (15, "Width", "SSL_FUSION/fusion_blue_90f.png", 90, 660, 82),
    switchCustom (16, "Transformer", "SSL_FUSION/fusion_transformer.png", 700, 150),
    sliderContinuous (17, "Output Trim", "SSL_FUSION/fusion_black_90f.png", 90, 733, 76),
    switchCustom (18, "Insert", "SSL_FUSION/fusion_insert.png", 0, 0).hidden (),
    switchCustom (19, "Pre EQ", "SSL_FUSION/fusion_preeq.png", 0, 0).hidden (),
    fillBitMapIndicator (0, bar, 824, 23),
    fillBitMapIndicator (1, bar, 849, 23),
    fillLEDIndicator (2, glow, 132, 35),
    fillLEDIndicator (3, glow, 443, 34),
    led ("SSL_FUSION/ssl_green_led.png", 442, 34).litAlways (0.4f),
    led ("SSL_FUSION/ssl_green_led.png", 131, 35).litAlways (0.4f)
};

// Row numbers from back to front. LED row 25 at x 131 comes before glow row 22 at x 132, and LED
// row 24 at x 442 before glow row 23 at x 443; reversed, the LED would cover its glow. The hidden
// rows 18 and 19 are left out, which gives 24 entries for 26 items.
constexpr int zOrder[] = { 0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 25, 22, 24, 23 };

constexpr Table panelTable { "SSL_FUSION", "SSL_FUSION/fusion_bg.png", items, zOrder, {}, {}, {} };
} // namespace

SSL_FUSION::SSL_FUSION (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
