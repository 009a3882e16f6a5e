/*
 * Fixes the byte rules that the dumps depend on: the checksum, the nibble fields, the system block
 * template and the program builder. Changing a field leaves the stored checksum as it was, so
 * writeBricChecksum has to run after the last change before a block matches again. Blocks too
 * short for an access are left untouched.
 */
#include "panels/special/tables/BricSysEx.h"
#include "panels/special/tables/BricTimeRanges.h"
#include "panels/special/tables/BricPrograms.h"

#include <gtest/gtest.h>

#include <cstring>

// 0xBB3D is the published check value of CRC-16/ARC for these nine digits. The CRC starts from 0,
// so empty input gives 0, and a null pointer gives the same even with a length of 9.
TEST (BricSysEx, Crc16ArcCheckValueAndEmptyInput)
{
    const char* digits = "123456789";
    EXPECT_EQ (crc16Arc (reinterpret_cast<const std::uint8_t*> (digits), std::strlen (digits)), 0xBB3D);
    EXPECT_EQ (crc16Arc (nullptr, 9), 0);
    EXPECT_EQ (crc16Arc (reinterpret_cast<const std::uint8_t*> (digits), 0), 0);
}

TEST (BricSysEx, SystemBlockTemplateAndItsChecksum)
{
    const BricByteBlock head { 0xF0, 0x00, 0x62, 0x63, 0x70, 0x08, 0x02, 0x00, 0x07, 0x09, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x01, 0x00, 0x00, 0x0C };

    ASSERT_EQ (bricSystemBlockTemplate.size(), bricSystemBlockSize);
    EXPECT_TRUE (std::equal (head.begin(), head.end(), bricSystemBlockTemplate.begin()));
    // The zeros include the checksum bytes 72 to 75, so a plain copy of the template does not
    // match until its checksum has been written.
    EXPECT_TRUE (std::all_of (bricSystemBlockTemplate.begin() + 26, bricSystemBlockTemplate.begin() + 76,
                              [] (auto b) { return b == 0; }));
    EXPECT_EQ (bricSystemBlockTemplate.back(), 0xF7);

    auto block = bricSystemBlockTemplate;
    EXPECT_FALSE (bricChecksumMatches (block));
    ASSERT_TRUE (writeBricChecksum (block));
    EXPECT_EQ (BricByteBlock (block.begin() + 72, block.begin() + 76), (BricByteBlock { 0x07, 0x07, 0x02, 0x0E }));
    EXPECT_TRUE (bricChecksumMatches (block));

    // Everything but the checksum stays as it was.
    EXPECT_TRUE (std::equal (block.begin(), block.begin() + 72, bricSystemBlockTemplate.begin()));
    EXPECT_EQ (block.back(), 0xF7);
}

TEST (BricSysEx, ChecksumFollowsEveryChange)
{
    auto block = bricFactoryPrograms[5].second;
    ASSERT_TRUE (bricChecksumMatches (block));

    // The size written must differ from the one program 5 stores; otherwise the block would not
    // change and the old checksum would still match.
    writeBricProgramField (block, BricProgramField::size, 29);
    EXPECT_FALSE (bricChecksumMatches (block));
    ASSERT_TRUE (writeBricChecksum (block));
    EXPECT_TRUE (bricChecksumMatches (block));

    // Nibble bytes with stray high bits are never taken for a checksum.
    block[152] |= 0x10;
    // The low nibble of byte 152 is still right, so a reader that masked the high bits away would
    // wrongly accept it.
    EXPECT_FALSE (bricChecksumMatches (block));

    BricByteBlock tooShort (12, 0);
    EXPECT_FALSE (writeBricChecksum (tooShort));
    EXPECT_EQ (tooShort, BricByteBlock (12, 0));
    EXPECT_FALSE (bricChecksumMatches (tooShort));
}

TEST (BricSysEx, ProgramFieldsWriteNibblesAtTheirPositions)
{
    auto block = bricFactoryPrograms[0].second;

    writeBricProgramField (block, BricProgramField::modulation, 11);
    EXPECT_EQ (block[111], 0x0B);
    EXPECT_EQ (block[110], 0x00);

    // 136 is 0x88, which puts 8 into both bytes of the pair.
    writeBricProgramField (block, BricProgramField::reverbTime, 136);
    EXPECT_EQ (block[100], 0x08);
    EXPECT_EQ (block[101], 0x08);

    // A low-nibble field keeps the byte before it as the block holds it.
    block[132] = 0x05;
    // Only the low nibble of 0x1F is stored; the 1 is dropped and does not spill into byte 132.
    writeBricProgramField (block, BricProgramField::delayLevel, 0x1F);
    EXPECT_EQ (block[133], 0x0F);
    EXPECT_EQ (block[132], 0x05);

    for (int f = 0; f < bricProgramFieldCount; ++f)
    {
        const auto field = static_cast<BricProgramField> (f);
        const auto wide = bricProgramFieldSlots[static_cast<std::size_t> (f)].isPair;
        // 0xA7 has two different nibbles, so swapped halves would show. It is 167, above every
        // stored bound of the factory programs, and still reads back whole: writing does not limit
        // a value to its menu.
        writeBricProgramField (block, field, wide ? 0xA7 : 0x07);
        EXPECT_EQ (readBricProgramField (block, field), wide ? 0xA7 : 0x07) << "field " << f;
    }

    // With 100 bytes the block ends just before the reverb time at 100 and 101. The write does
    // nothing and the read gives 0.
    BricByteBlock shortBlock (100, 0);
    writeBricProgramField (shortBlock, BricProgramField::reverbTime, 5);
    EXPECT_EQ (shortBlock, BricByteBlock (100, 0));
    EXPECT_EQ (readBricProgramField (shortBlock, BricProgramField::reverbTime), 0);
}

TEST (BricSysEx, BuilderPadsAndCutsTheName)
{
    const BricProgramValues values {};
    // The second argument lands in the group byte 130 and the third in the code byte 137. The dump
    // comes back with its checksum already written.
    const auto dump = makeBricProgramDump ("Ab", 1, 7, values);
    ASSERT_EQ (dump.size(), bricProgramBlockSize);
    EXPECT_EQ (std::string (dump.begin() + 8, dump.begin() + 88), "Ab" + std::string (78, ' '));
    EXPECT_EQ (dump[130], 1);
    EXPECT_EQ (dump[137], 7);
    EXPECT_TRUE (bricChecksumMatches (dump));

    const std::string longName (100, 'x');
    const auto cut = makeBricProgramDump (longName.c_str(), 0, 0, values);
    ASSERT_EQ (cut.size(), bricProgramBlockSize);
    EXPECT_EQ (std::string (cut.begin() + 8, cut.begin() + 88), std::string (80, 'x'));
    // The fixed bytes right after the name show that the 20 surplus characters did not run into
    // the parameter area.
    EXPECT_EQ (cut[88], 0x00);
    EXPECT_EQ (cut[89], 0x0B);
}
