/*
 * Checks the saved form of a large block of words, texts and tables, of the entry that wraps it,
 * and of a small record ending in four raw bytes. The tests write a record, compare sizes or
 * literal bytes, and read it into an object that often holds other data, so that leftovers show.
 * The key set's header is also tested directly through an archive, with counts and bucket indices
 * that the data does not support.
 */
#include "game/client/records/plain/GameInfoBlock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

TEST(GameInfoBlock, aFreshBlockRoundTripsWithFourEmptyTables)
{
    GameInfoBlock block;
    const Bytes written = WriteRecord(block);
    // 8 words, 3 texts, data id 3, flag, 7 words, id set header, number map, word, 2 text maps,
    // flag, word, data id, 2 words.
    EXPECT_EQ(32u + 45u + 4u + 1u + 28u + 4u + 2u + 4u + 4u + 1u + 16u, written.size());
    GameInfoBlock back;
    // Entries put in before the read must be gone after it, although the saved tables are empty.
    back.idSet.InsertKey(9);
    back.textMap1.Set(1, StringInfo(2));
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0u, back.idSet.Count());
    EXPECT_EQ(0u, back.textMap1.Count());
    EXPECT_EQ(written, WriteRecord(back));
}

TEST(GameInfoBlock, theIdSetHeaderHoldsCountAndPrimeIndex)
{
    WordKeyHashSet set;
    set.InsertKey(7);
    MemoryArchive archive;
    archive.InitForWrite();
    SerializeKeySet(archive, set);
    const BufferSlice slice = archive.GetWrittenSlice();
    // The first byte holds the count of 1 and the fourth the prime index, also 1; the key 7
    // follows.
    EXPECT_BYTES_EQ(Hex("01000001 07000000"), Bytes(slice.GetData(), slice.GetData() + slice.GetLength()));

    // A count beyond the bytes left fails with an empty set; a huge bucket index is read into
    // a table sized for the keys that follow.
    WordKeyHashSet back;
    back.InsertKey(1);
    // Claims five keys with bytes for one. Hex's result lives only until the end of this
    // statement, so the archive gets a clone of the slice.
    MemoryArchive shortRead(BufferSlice(Hex("05000001 07000000").data(), 8).Clone());
    SerializeKeySet(shortRead, back);
    EXPECT_TRUE(shortRead.IsInError());
    EXPECT_EQ(0u, back.Count());
    const Bytes huge = Hex("01000016 07000000");
    MemoryArchive hugeRead(BufferSlice(huge.data(), 8).Clone());
    SerializeKeySet(hugeRead, back);
    EXPECT_FALSE(hugeRead.IsInError());
    EXPECT_TRUE(back.Contains(7));
    EXPECT_LE(back.BucketCount(), 49139u);
}

TEST(GameInfoEntry, wrapsTheBlockBetweenWordsAndFlags)
{
    GameInfoEntry entry;
    entry.words[0] = 1;
    entry.block.flag2 = true;
    entry.flag2 = true;
    const Bytes written = WriteRecord(entry);
    EXPECT_EQ(Hex("01000000 00000000 00000000"), Bytes(written.begin(), written.begin() + 12));
    // The entry's own two flags come last, flag2 as the final byte. A flag byte must be 0 or 1, so
    // the 3 put there below fails the read.
    EXPECT_EQ(Hex("00 01"), Bytes(written.end() - 2, written.end()));
    GameInfoEntry back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.block.flag2);
    Bytes bad = written;
    bad[bad.size() - 1] = 3;
    EXPECT_EQ(E_FAIL, ReadRecord(bad, back));
}

TEST(ScriptRecord3680, savesItsFourBytesWhole)
{
    ScriptRecord3680 record;
    record.words[2] = 14;
    // Values such as 0xFF and 2 would be lost or refused if these bytes were handled as flags.
    const std::uint8_t bytes[4] = {0xFF, 2, 0, 0x80};
    std::copy(std::begin(bytes), std::end(bytes), record.bytes);
    const Bytes written = WriteRecord(record);
    EXPECT_EQ(Hex("0E000000 FF020080"), Bytes(written.end() - 8, written.end()));
    ScriptRecord3680 back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), back.bytes));
    EXPECT_EQ(written, WriteRecord(back));
}

} // namespace
} // namespace records_test
