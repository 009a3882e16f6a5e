/*
 * Checks the two MIDI blocks that hold the device's state, byte by byte and without a panel.
 * Setters write a value into the system or the program block and mark that block; takeBlockToSend
 * hands out one marked block per call, the system block first, and null when nothing is marked.
 * The checksum is renewed when a block is taken, not when a value is set. The factory dumps serve
 * as the reference for the program block.
 */
#include "panels/special/BricBlocks.h"
#include "panels/special/tables/BricPrograms.h"
#include "panels/special/tables/BricValueNames.h"

#include <gtest/gtest.h>

namespace
{
// Takes the bytes from "from" up to but not including "to"; both must lie within the block.
BricByteBlock slice (const BricByteBlock& block, std::size_t from, std::size_t to)
{
    return BricByteBlock (block.begin() + (long) from, block.begin() + (long) to);
}

// The program values of a factory dump, written back as the panel writes its parameters.
void writeValuesOf (BricBlocks& blocks, int program)
{
    // A second object decodes the dump, so the values reach the tested blocks through the same
    // setter a knob uses. A failed load leaves this helper early but does not stop the test.
    BricBlocks source;
    ASSERT_TRUE (source.loadFactoryDump (program));

    for (auto control : bric::programControls)
        blocks.setProgramValue (control, source.getProgramValue (control));
}
} // namespace

TEST (BricBlocks, LevelCodesAtTheExamples)
{
    struct Case { int value; int code; };

    // The cases follow two runs: from 1 to 55 the code is 2 * value - 1, so 55 gives 109; from 56
    // on it is value + 54, so 67 gives 121.
    for (auto [value, code] : { Case { 0, 0 }, Case { 1, 1 }, Case { 2, 3 }, Case { 55, 109 }, Case { 56, 110 },
                                Case { 66, 120 }, Case { 67, 121 } })
        EXPECT_EQ (bric::levelCode (value, bricMixLevels), code) << value;

    // Without pairs, or past their end, the value is its own code.
    EXPECT_EQ (bric::levelCode (68, bricMixLevels), 68);
    EXPECT_EQ (bric::levelCode (12, {}), 12);

    BricBlocks blocks;
    blocks.setDryLevelCode (bric::levelCode (55, bricMixLevels));
    blocks.setWetLevelCode (bric::levelCode (1, bricMixLevels));
    // A level takes two bytes, high nibble first. The wet code 1 is 00 01 at bytes 8 and 9; the
    // dry code 109 is 0x6D, so 06 0D at 10 and 11.
    EXPECT_EQ (slice (blocks.getSystemBlock(), 8, 12), (BricByteBlock { 0x00, 0x01, 0x06, 0x0D }));
}

TEST (BricBlocks, DefaultSystemBlockGoesFirstWithItsChecksum)
{
    BricBlocks blocks;
    // New blocks are unmarked: nothing goes out before a value is set.
    EXPECT_EQ (blocks.takeBlockToSend(), nullptr);

    // The panel's defaults: Wet Mix 67, Dry Mix 0, Audio Format 0.
    blocks.setWetLevelCode (bric::levelCode (67, bricMixLevels));
    blocks.setDryLevelCode (bric::levelCode (0, bricMixLevels));
    blocks.setAudioFormat (0);
    writeValuesOf (blocks, 0);

    const auto* first = blocks.takeBlockToSend();
    ASSERT_NE (first, nullptr);
    ASSERT_EQ (first->size(), bricSystemBlockSize);
    // Wet Mix 67 has the code 121, which is 0x79 and so 07 09. Dry Mix and Audio Format follow as
    // zeros.
    EXPECT_EQ (slice (*first, 8, 14), (BricByteBlock { 0x07, 0x09, 0x00, 0x00, 0x00, 0x00 }));
    // Four nibbles of checksum, then F7, the byte that ends a MIDI SysEx message.
    EXPECT_EQ (slice (*first, 72, 77), (BricByteBlock { 0x07, 0x07, 0x02, 0x0E, 0xF7 }));

    // The program block on the next tick: factory program 0 with the defaults written in.
    const auto* second = blocks.takeBlockToSend();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (*second, bricFactoryPrograms[0].second);
    EXPECT_EQ (slice (*second, 152, 156), (BricByteBlock { 0x00, 0x08, 0x01, 0x06 }));

    // Taking a block clears its mark, so each change goes out once.
    EXPECT_EQ (blocks.takeBlockToSend(), nullptr);
}

TEST (BricBlocks, ProgramValuesAtTheirPositions)
{
    BricBlocks blocks;
    blocks.setProgramValue (bric::modulation, 11);
    blocks.setProgramValue (bric::reverbTime, 136);
    blocks.setProgramValue (bric::size, 30);
    // Modulation fits one byte, while the other two values are split into nibbles: 136 is 0x88 and
    // gives 08 08, 30 is 0x1E and gives 01 0E.
    EXPECT_EQ (blocks.getProgramBlock()[111], 0x0B);
    EXPECT_EQ (slice (blocks.getProgramBlock(), 100, 102), (BricByteBlock { 0x08, 0x08 }));
    EXPECT_EQ (slice (blocks.getProgramBlock(), 102, 104), (BricByteBlock { 0x01, 0x0E }));
    EXPECT_EQ (blocks.getProgramValue (bric::reverbTime), 136);

    // Controls that live elsewhere leave the program block alone.
    const auto before = blocks.getProgramBlock();
    blocks.setProgramValue (bric::wetMix, 5);
    blocks.setProgramValue (bric::inputGain, 5);
    blocks.setProgramValue (bric::factoryPreset, 5);
    // The setter ignores controls without a field in this block, so a caller may pass any of these
    // without sorting them first.
    EXPECT_EQ (blocks.getProgramBlock(), before);
}

TEST (BricBlocks, GivenDumpsComeOutByteForByte)
{
    for (int program : { 0, 69, 97 })
    {
        BricBlocks blocks;
        ASSERT_TRUE (blocks.loadFactoryDump (program));
        writeValuesOf (blocks, program);
        const auto* sent = blocks.takeBlockToSend();
        ASSERT_NE (sent, nullptr);
        // Equality with the whole dump covers the checksum as well, and shows that decoding and
        // writing back the values loses nothing.
        EXPECT_EQ (*sent, bricFactoryPrograms[(std::size_t) program].second) << program;
    }

    BricBlocks blocks;
    // The table ends at program 235. A refused load returns false and leaves the block unmarked.
    EXPECT_FALSE (blocks.loadFactoryDump (236));
    EXPECT_FALSE (blocks.loadFactoryDump (-1));
    EXPECT_FALSE (blocks.isProgramDirty());
}

TEST (BricBlocks, StaleStoredChecksumIsReplaced)
{
    BricBlocks blocks;
    ASSERT_TRUE (blocks.loadFactoryDump (69));
    blocks.setProgramValue (bric::size, 3);    // the dump's own checksum no longer fits
    // Makes sure the checksum really is out of date here; otherwise the check after taking the
    // block would prove nothing.
    ASSERT_FALSE (bricChecksumMatches (blocks.getProgramBlock()));

    const auto* sent = blocks.takeBlockToSend();
    ASSERT_NE (sent, nullptr);
    EXPECT_TRUE (bricChecksumMatches (*sent));
}

TEST (BricBlocks, ChangesWithinOneTickGoOutOnceSystemFirst)
{
    BricBlocks blocks;
    // The program block is marked before the system block, so the order below is a fixed rule and
    // not the order of the changes.
    blocks.setProgramValue (bric::size, 3);
    blocks.setProgramValue (bric::size, 4);
    blocks.setWetLevelCode (10);
    blocks.setDryLevelCode (11);

    const auto* first = blocks.takeBlockToSend();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->size(), bricSystemBlockSize);
    const auto* second = blocks.takeBlockToSend();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->size(), bricProgramBlockSize);
    // The later of the two sizes wins; the 3 is never sent.
    EXPECT_EQ ((*second)[103], 0x04);
    EXPECT_EQ (blocks.takeBlockToSend(), nullptr);
}

TEST (BricBlocks, EveryControlHasItsDisplayName)
{
    // The blanks at the end belong to the name. The panel finds its host parameters by these
    // strings, so they must match exactly.
    EXPECT_EQ (bric::displayName (bric::wetMix), "BRIC_M7_1: Wet Mix    ");
    EXPECT_EQ (bric::displayName (bric::earlyReverbMix), "BRIC_M7_1: Erly Rvb Mix");
    EXPECT_EQ (bric::displayName (bric::factoryPreset), "BRIC_M7_1: Factory Preset");
    // numControls is one past the last control and gives an empty name.
    EXPECT_TRUE (bric::displayName (bric::numControls).isEmpty());
    EXPECT_EQ (bric::programControls.size(), (std::size_t) bricProgramFieldCount);
}
