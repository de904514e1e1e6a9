/*
 * Tests a record that saves a mask first and then only the parts that differ from their defaults.
 * The mask, the first id and one word are always written; the tests compare the bytes for no
 * parts, for all parts and for a second id equal to the first. Reading must restore the default of
 * each part the mask leaves out.
 */
#include "game/client/records/plain/ScriptRecord3461.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

Position LocatedOutsidePosition()
{
    Position p;
    p.region = 1;
    p.blockX = 3;
    p.blockY = 4;
    p.cell = CellOutside;
    return p;
}

TEST(ScriptRecord3461, aDefaultRecordSavesOnlyItsMaskFirstIdAndWord)
{
    ScriptRecord3461 record;
    // -1 stands for an absent word4, so 0 is a real value that has to be saved.
    EXPECT_EQ(-1, record.word4);
    EXPECT_EQ(0, record.PresenceMask());
    EXPECT_BYTES_EQ(Hex("00000000 00000000 00000000"), WriteRecord(record));
}

TEST(ScriptRecord3461, presentPartsFollowTheMaskAndReadBackIntoAResetRecord)
{
    ScriptRecord3461 record;
    record.firstId = 0x21;
    record.secondId = 0x22;
    record.word3 = 3;
    record.word4 = 0;
    record.flag = true;
    record.objectId = 0x0200000000000001ull;
    record.position = LocatedOutsidePosition();
    // Five bits for five optional parts: second id, word4, flag, object id and position. The flag
    // is carried by its bit alone.
    EXPECT_EQ(0x1F, record.PresenceMask());
    const Bytes written = WriteRecord(record);
    // After the mask come firstId, word3, secondId, word4 and the object id, 28 bytes together;
    // the position fills the rest.
    const Bytes head = Hex("1F000000 21000000 03000000 22000000 00000000 01000000 00000002");
    ASSERT_GT(written.size(), head.size());
    EXPECT_BYTES_EQ(head, Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size())));

    ScriptRecord3461 back;
    back.flag = false;
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(written, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(back.flag) << "the flag takes no bytes";
    EXPECT_EQ(0, back.word4);
    EXPECT_TRUE(back.position == record.position);
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(ScriptRecord3461, aSecondIdEqualToTheFirstIsNotSavedAndReadsBackAsTheFirst)
{
    ScriptRecord3461 record;
    record.firstId = 0x21;
    record.secondId = 0x21;
    const Bytes written = WriteRecord(record);
    EXPECT_BYTES_EQ(Hex("00000000 21000000 00000000"), written);
    ScriptRecord3461 back;
    // The old 7 must not survive: with no second id in the data, the first id, 0x21, takes its
    // place.
    back.secondId = 7;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0x21u, back.GetSecondId());
    EXPECT_EQ(-1, back.word4);
}

} // namespace
} // namespace records_test
