/*
 * Saves two script records and compares the bytes, then reads them back. The first record has a
 * fixed layout, while the second starts with a mask that says which optional parts follow. For
 * that one the tests cover no parts, all parts and a secondary id that is left out because it
 * repeats the primary.
 */
#include "game/client/records/ScriptDataRecords.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"

namespace records_test {
namespace {

// Gives a position that differs from a default one, so that a record holding it marks its position
// as present.
Position OutsidePosition()
{
    Position p;
    p.region = 1;
    p.blockX = 3;
    p.blockY = 4;
    p.cell = CellOutside;
    return p;
}

TEST(ScriptRecord455, writesEveryFieldInOrderAndReadsItBack)
{
    ScriptRecord455 record;
    EXPECT_FALSE(record.flag1 || record.flag2 || record.flag3);
    record.dataId1 = 0x11;
    record.dataId4 = 0x44;
    record.word = 5;
    record.flag2 = true;
    record.object = 0x0200000000000001ull;
    record.words[3] = 9;
    // After dataId1 and two empty texts come two zero words, dataId4 and word. Then follow the
    // three flags at one byte each, the object with its low half first, and the four words.
    const Bytes expected = Join({"11000000", kEmptyText, kEmptyText, "00000000 00000000 44000000 05000000", "00 01 00",
                                 "01000000 00000002", "00000000 00000000 00000000 09000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    ScriptRecord455 back;
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(expected, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(back.flag2);
    EXPECT_EQ(9u, back.words[3]);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    // 4 for dataId1, 15 for each empty text and 16 for four words lead to byte 50, the first flag.
    // A flag byte of 2 is refused.
    badFlag[4 + 15 + 15 + 16] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
}

TEST(ScriptRecord3461, aDefaultRecordSavesOnlyItsMaskPrimaryAndWord)
{
    ScriptRecord3461 record;
    // -1 stands for no number, which leaves 0 free as a real value that is saved.
    EXPECT_EQ(-1, record.number);
    EXPECT_EQ(0, record.PresenceMask());
    EXPECT_BYTES_EQ(Hex("00000000 00000000 00000000"), WriteRecord(record));
}

TEST(ScriptRecord3461, presentPartsFollowTheMaskAndReadBackIntoAResetRecord)
{
    ScriptRecord3461 record;
    record.primary = 0x21;
    record.secondary = 0x22;
    record.word = 3;
    record.number = 0;
    record.flag = true;
    record.object = 0x0200000000000001ull;
    record.position = OutsidePosition();
    // Secondary, number, flag, object and position are all present, which gives five set bits:
    // 0x1F. The number counts although it is 0. Primary and word are saved in any case, even with
    // an empty mask.
    EXPECT_EQ(0x1F, record.PresenceMask());
    const Bytes written = WriteRecord(record);
    // The order is mask, primary, word, secondary, number and object. The position follows these
    // 28 bytes.
    const Bytes head = Hex("1F000000 21000000 03000000 22000000 00000000 01000000 00000002");
    ASSERT_GT(written.size(), head.size());
    EXPECT_BYTES_EQ(head, Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size())));

    ScriptRecord3461 back;
    // Starts out false, so the true below can come only from the mask bit.
    back.flag = false;
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(written, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(back.flag) << "the flag takes no bytes";
    EXPECT_EQ(0, back.number);
    EXPECT_TRUE(back.position == record.position);
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    // Dropping the last byte cuts into the position, and the read has to report it.
    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(ScriptRecord3461, aSecondaryIdEqualToThePrimaryIsNotSavedAndReadsBackInvalid)
{
    ScriptRecord3461 record;
    record.primary = 0x21;
    record.secondary = 0x21;
    const Bytes written = WriteRecord(record);
    EXPECT_BYTES_EQ(Hex("00000000 21000000 00000000"), written);
    ScriptRecord3461 back;
    // The 7 must not survive. As the mask is 0, the read sets secondary to 0; it does not restore
    // the 0x21 that the source held.
    back.secondary = 7;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0u, back.secondary);
    EXPECT_EQ(-1, back.number);
}

} // namespace
} // namespace records_test
