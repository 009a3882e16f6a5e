/*
 * Checks the plain functions behind the TC_M5000 panel, with no panel, session or fixture. A
 * factory preset number packs an algorithm and a program together: decodeFactoryPreset splits it,
 * describe turns the result into button text and digit frames, and the menu uses the same numbers
 * as item ids. The other tests pin the exact bytes of the outgoing messages and which controls are
 * sent again for an algorithm.
 */
#include "panels/special/M5000Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Widened to int so the bytes compare with plain literal lists and print as numbers on failure.
std::vector<int> bytesOf (const m5000::ParameterMessage& m) { return { m.begin(), m.end() }; }
} // namespace

TEST (M5000Messages, ParameterMessageInBothPackings)
{
    using namespace m5000;
    const auto number = parameterNumber (preDelay);
    EXPECT_EQ (number, 0x2009);

    // The last two bytes hold the value. In seven-bit halves 300 is 2 * 128 + 44, giving 02 2C;
    // plain it is 1 * 256 + 44, giving 01 2C.
    EXPECT_EQ (bytesOf (parameterMessage (number, packSevenBitHalves (300))),
               (std::vector<int> { 0x33, 0x01, 0x01, 0x00, 0x20, 0x09, 0x02, 0x2C }));
    EXPECT_EQ (bytesOf (parameterMessage (number, packPlain (300))),
               (std::vector<int> { 0x33, 0x01, 0x01, 0x00, 0x20, 0x09, 0x01, 0x2C }));
    // 2000 is 15 * 128 + 80, or 0F 50, against 7 * 256 + 208, or 07 D0.
    EXPECT_EQ (packSevenBitHalves (2000), 0x0F50);
    EXPECT_EQ (packPlain (2000), 0x07D0);

    // Up to 127 the upper half is 0 in both packings. They part at 128, which becomes 0x0100 in
    // halves and stays 0x0080 plain.
    for (int v : { 0, 1, 64, 127 })
        EXPECT_EQ (packSevenBitHalves (v), packPlain (v)) << v;

    EXPECT_NE (packSevenBitHalves (128), packPlain (128));
}

TEST (M5000Messages, ProgramMessageCarriesTheLowByte)
{
    const auto message = m5000::programMessage (21);
    EXPECT_EQ (std::vector<int> (message.begin(), message.end()), (std::vector<int> { 0x33, 0x01, 0x01, 0x02, 0x20, 0x15 }));
    EXPECT_EQ (m5000::programMessage (0x1FF)[5], 0xFF);
}

TEST (M5000Messages, FullResendSetPerAlgorithm)
{
    using m5000::ExtraKnobs;
    EXPECT_EQ (m5000::resendControls (0).size(), 19u);
    // Algorithm 1 has four controls more than the others tried here. An unknown algorithm such as
    // 7 gets the short set.
    EXPECT_EQ (m5000::resendControls (1).size(), 23u);
    EXPECT_EQ (m5000::resendControls (7).size(), 19u);
    EXPECT_EQ (m5000::resendControls (1).back(), m5000::iDecay);
    EXPECT_EQ (m5000::extraKnobsFor (0), ExtraKnobs::hide);
    EXPECT_EQ (m5000::extraKnobsFor (1), ExtraKnobs::show);
    EXPECT_EQ (m5000::extraKnobsFor (2), ExtraKnobs::leave);

    const auto defaults = m5000::decodeFactoryPreset (1);
    EXPECT_EQ (defaults.algorithm, 0);
    EXPECT_EQ (defaults.program, 1);
    const auto water = m5000::decodeFactoryPreset (0x105);
    EXPECT_EQ (water.algorithm, 1);
    EXPECT_EQ (water.program, 5);
}

TEST (M5000Messages, ProgramDisplayInAndOutOfTheTable)
{
    struct Case { int value; const char* text; std::array<int, 3> frames; };

    // Each frame is 16 plus a decimal digit, so 0x117 shows 039: its program 23 counted on from
    // 16. Values outside the table leave the name empty and fall back to 001. The names keep their
    // trailing blanks, which the comparison includes.
    const Case cases[]
    {
        { 1, "Alg: Reverb 1:  Prog: Church 1      ", { 16, 16, 17 } },
        { 5, "Alg: Reverb 1:  Prog: Vocal Wet      ", { 16, 16, 21 } },
        { 0x117, "Alg: Reverb 2:  Prog: Ambience       ", { 16, 19, 25 } },
        { 100, "Alg: Reverb 1:  Prog: ", { 16, 16, 17 } },          // program 36: outside the bank
        { 0x300, "Alg:  Prog: ", { 16, 16, 17 } },                   // no such bank
    };

    for (const auto& c : cases)
    {
        const auto display = m5000::describe (m5000::decodeFactoryPreset (c.value));
        EXPECT_EQ (display.buttonText(), juce::String (c.text)) << c.value;
        EXPECT_EQ (display.digitFrames(), c.frames) << c.value;
    }
}

TEST (M5000Messages, MenuOffersEveryProgramButThePlaceholder)
{
    const auto menu = m5000::programMenu();
    ASSERT_EQ (menu.size(), 2u);
    EXPECT_EQ (menu[0].name, "Reverb 1: ");
    ASSERT_EQ (menu[0].items.size(), 15u);
    EXPECT_EQ (menu[0].items.front().id, 1);
    EXPECT_EQ (menu[0].items.front().text, "Reverb 1: Church 1      ");
    ASSERT_EQ (menu[1].items.size(), 24u);
    EXPECT_EQ (menu[1].items.front().id, 0x100);
    EXPECT_EQ (menu[1].items.front().text, "Reverb 2: Wood Fir       ");
    EXPECT_EQ (menu[1].items[5].id, 0x105);
    EXPECT_EQ (menu[1].items.back().id, 0x117);

    for (int id : { 1, 15, 0x100, 0x105, 0x117 })
        EXPECT_TRUE (m5000::isMenuItem (id)) << id;

    // These ids sit just past the edges of the two banks, 1 to 15 and 0x100 to 0x117. The 0
    // matters most, since a JUCE popup menu returns it when dismissed.
    for (int id : { 0, 16, 0x118, 0x200, -1 })
        EXPECT_FALSE (m5000::isMenuItem (id)) << id;
}
