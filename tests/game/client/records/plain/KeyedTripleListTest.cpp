/*
 * Covers a list of entries made of two keys and a value: adding without duplicates, resizing, and
 * the saved form of a count followed by three words per entry.
 */
#include "game/client/records/plain/KeyedTripleList.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

TEST(KeyedTripleList, AddUniqueRefusesTheSameKeysOnly)
{
    KeyedTripleList list;
    EXPECT_TRUE(list.AddUnique(1, 2, 7));
    // The value plays no part in the match, so 8 is refused and entry 0 keeps 7. Key order does
    // count: (2, 1) is new beside (1, 2).
    EXPECT_FALSE(list.AddUnique(1, 2, 8));
    EXPECT_TRUE(list.AddUnique(2, 1, 7));
    EXPECT_TRUE(list.AddUnique(1, 3, 7));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0].value, 7u);

    ASSERT_TRUE(list.Resize(1, true));
    ASSERT_TRUE(list.Resize(3, true));
    EXPECT_EQ(list[2].keyA, 0u) << "dropped entries come back as the default triple";
    EXPECT_EQ(list[2].value, 0u);
}

TEST(KeyedTripleList, SavedFormRoundTripsAndAnOversizedCountTouchesNothing)
{
    KeyedTripleList list;
    list.Append(0x11, 0x22, 0x33);
    list.Append(1, 2, 3);
    const Bytes written = WriteRecord(list);
    EXPECT_BYTES_EQ(Hex("02000000 11000000 22000000 33000000 01000000 02000000 03000000"), written);

    KeyedTripleList read;
    ASSERT_EQ(ReadRecord(written, read), S_OK);
    ASSERT_EQ(read.Count(), 2u);
    EXPECT_EQ(read[1].keyB, 2u);

    KeyedTripleList kept;
    kept.Append(9, 9, 9);
    // Four bytes cannot hold that many entries, so the read fails before the list is emptied and
    // the old entry survives.
    EXPECT_EQ(ReadRecord(Hex("FFFFFFFF 01000000"), kept), E_FAIL);
    ASSERT_EQ(kept.Count(), 1u);
    EXPECT_EQ(kept[0].value, 9u);
    // A count the bytes could hold as words but not as entries stops at the first short read.
    EXPECT_LT(ReadRecord(Hex("02000000 01000000 02000000 03000000 04000000"), kept), 0);
}

} // namespace
} // namespace records_test
