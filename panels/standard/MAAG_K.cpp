/*
 * Builds a channel panel from a constant table and lights its five meter dots at full level from
 * the start. Lamps that follow a switch are tied to it in their rows, while the other five lamp
 * images are backgrounds for the dots. The constructor finds the dots by kind, so it needs no row
 * numbers.
 */
#include "panels/standard/FirstSetModels.h"
#include "panels/framework/Lamps.h"

namespace
{
using namespace panels;

// The five meter dots: circles of 6 pixels.
constexpr LampStyle red { true, 6, 6, 0xFFFF0015u };
// The colours are written as alpha, red, green, blue; the leading FF makes them opaque.
constexpr LampStyle green { true, 6, 6, 0xFF0FFA4Eu };
constexpr LampStyle lightBlue { true, 6, 6, 0xFF9FEEFAu };

// Rows 0 to 20 are controls, 21 to 34 lamp images and 35 to 39 dots. Each dot lies 3 or 4 pixels
// right of its lamp image's corner and 2 or 3 below it: dot 0 at (50, 105) is on the lamp at (47,
// 103). Move the two together. Switches 8 and 14 have two lamps each, one for either position.
constexpr Item items[] = {
    sliderContinuous (0, "Input Atten", "MAAG_K/maag_k_knob_black_90f.png", 90, 7, 70),
    sliderContinuous (1, "Input Gain", "MAAG_K/maag_k_knob_white_90f.png", 90, 59, 70),
    sliderDiscrete (2, "Comp Range", "MAAG_K/maag_k_knob_black_4f.png", 4, 115, 64),
    sliderContinuous (3, "Ratio", "MAAG_K/maag_k_knob_green_90f.png", 90, 159, 72),
    sliderContinuous (4, "Threshold", "MAAG_K/maag_k_knob_orange_90f.png", 90, 207, 72),
    sliderDiscrete (5, "Side Chain", "MAAG_K/maag_k_knob_red_6f.png", 6, 255, 64),
    sliderContinuous (6, "Attack", "MAAG_K/maag_k_knob_green_90f.png", 90, 306, 72),
    sliderContinuous (7, "Release", "MAAG_K/maag_k_knob_green_90f.png", 90, 350, 72),
    switchCustom (8, "FB FF", "MAAG_K/maag_k_button_2f.png", 393, 87),
    switchCustom (9, "K Comp In", "MAAG_K/maag_k_button_2f.png", 430, 103),
    sliderContinuous (10, "K Comp Thresh", "MAAG_K/maag_k_knob_orange_90f.png", 90, 436, 34),
    sliderContinuous (11, "Gain Left", "MAAG_K/maag_k_knob_yellow_90f.png", 90, 495, 71),
    switchCustom (12, "LMF In", "MAAG_K/maag_k_button_2f.png", 541, 87),
    sliderDiscrete (13, "LMF Freq", "MAAG_K/maag_k_knob_red_6f.png", 6, 580, 64),
    switchCustom (14, "LMF Q", "MAAG_K/maag_k_button_2f.png", 638, 87),
    sliderContinuous (15, "Gain Right", "MAAG_K/maag_k_knob_yellow_90f.png", 90, 670, 71),
    switchCustom (16, "Air In", "MAAG_K/maag_k_button_2f.png", 718, 87),
    sliderDiscrete (17, "Air Freq", "MAAG_K/maag_k_knob_blue_6f.png", 6, 751, 65),
    sliderContinuous (18, "Makeup Gain", "MAAG_K/maag_k_knob_white_90f.png", 90, 813, 71),
    switchCustom (19, "Soft Limit", "MAAG_K/maag_k_button_2f.png", 864, 48),
    switchCustom (20, "Engage", "MAAG_K/maag_k_button_2f.png", 864, 99),
    led ("MAAG_K/maag_k_red_led.png", 47, 68),
    led ("MAAG_K/maag_k_green_led.png", 47, 103),
    led ("MAAG_K/maag_k_blue_led.png", 196, 67),
    led ("MAAG_K/maag_k_orange_led.png", 392, 118).lampOfSwitch (8, false),
    led ("MAAG_K/maag_k_orange_led.png", 410, 118).lampOfSwitch (8, true),
    led ("MAAG_K/maag_k_green_led.png", 436, 125).lampOfSwitch (9, true),
    led ("MAAG_K/maag_k_blue_led.png", 464, 88),
    led ("MAAG_K/maag_k_green_led.png", 548, 111).lampOfSwitch (12, true),
    led ("MAAG_K/maag_k_orange_led.png", 635, 118).lampOfSwitch (14, false),
    led ("MAAG_K/maag_k_orange_led.png", 653, 118).lampOfSwitch (14, true),
    led ("MAAG_K/maag_k_green_led.png", 725, 111).lampOfSwitch (16, true),
    led ("MAAG_K/maag_k_red_led.png", 826, 44),
    led ("MAAG_K/maag_k_green_led.png", 871, 70).lampOfSwitch (19, true),
    led ("MAAG_K/maag_k_green_led.png", 871, 121).lampOfSwitch (20, true),
    fillLEDIndicator (0, green, 50, 105),
    fillLEDIndicator (1, red, 50, 70),
    fillLEDIndicator (2, lightBlue, 468, 91),
    fillLEDIndicator (3, red, 829, 46),
    fillLEDIndicator (4, lightBlue, 200, 70)
};

// Holds each of the 40 rows once. Only the dots leave their table order: row 39, dot 4, comes
// before rows 37 and 38.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39, 37, 38 };

// The two dual lists name every control from 0 to 20 once, 14 knobs here and 7 switches below. A
// control that changes its widget type must change lists.
constexpr int dualSliders[] = { 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13, 15, 17, 18 };

constexpr int dualButtons[] = { 8, 9, 12, 14, 16, 19, 20 };

constexpr Table panelTable { "MAAG_K", "MAAG_K/maag_k_bg.jpg", items, zOrder, {}, dualSliders, dualButtons };
} // namespace

MAAG_K::MAAG_K (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // The dots show their full colours until the first refresh reads the Equip.
    for (int row = 0; row < (int) getTable().items.size; ++row)
    {
        // The kind has to be tested first, because rowAs is told the widget type and only these
        // rows hold a FillLEDIndicator. An index into the table's items is also the row number.
        if (getTable().items[(size_t) row].kind == panels::Kind::FillLEDIndicator)
        {
            rowAs<FillLEDIndicator> (row).setLevel (255);
            rowAs<FillLEDIndicator> (row).repaint();
        }
    }
}
