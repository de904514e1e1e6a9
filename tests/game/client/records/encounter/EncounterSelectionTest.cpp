/*
 * Checks a record that describes a chosen encounter: its option, nested attribute values, numbers,
 * a ready flag and a set of players. One filled record and its exact bytes serve the write, read
 * and damage tests, so the helper and the byte string must change together. The last test works on
 * the key set form alone, where the order of keys inside a bucket has to survive a round trip.
 */
#include "game/client/records/encounter/EncounterSelection.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

EncounterSelection FilledSelection()
{
    EncounterSelection selection;
    selection.encounter = 0x70000001;
    selection.option = 2;
    WordKeyHashSet values;
    values.InsertKey(5);
    selection.attributeValues.Set(3, values);
    selection.numbers.Set(4, 9);
    selection.count = 6;
    selection.SetReady();
    selection.AddPlayer(0x0200000000000001ull);
    return selection;
}

// encounter, option, attribute values {3: {5}}, numbers {4: 9}, count, ready, players {id}.
const Bytes kSelectionBytes = Join({"01000070", "02000000", "01 01 03000000 01000001 05000000", "01 01 04000000 09000000",
                            "06000000", "01", "01000001 01000000 00000002"});

TEST(EncounterSelection, writesItsFieldsWithNestedKeySetsAndEightBytePlayerIds)
{
    EncounterSelection selection = FilledSelection();
    EXPECT_BYTES_EQ(kSelectionBytes, WriteRecord(selection));
}

TEST(EncounterSelection, readsBackIntoEmptiedTables)
{
    EncounterSelection back;
    // This number and the player below are absent from the saved bytes and must disappear during
    // the read.
    back.numbers.Set(1, 1);
    back.AddPlayer(7);
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(kSelectionBytes, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(0x70000001u, back.encounter);
    EXPECT_FALSE(back.HasNoOption());
    EXPECT_TRUE(back.ready);
    EXPECT_EQ(6u, back.count);
    EXPECT_FALSE(back.numbers.Contains(1));
    EXPECT_FALSE(back.players.Contains(7));
    EXPECT_TRUE(back.players.Contains(0x0200000000000001ull));
    const WordKeyHashSet* values = back.attributeValues.FindValue(3);
    ASSERT_NE(nullptr, values);
    EXPECT_TRUE(values->Contains(5));
    EXPECT_BYTES_EQ(kSelectionBytes, WriteRecord(back));
}

TEST(EncounterSelection, damagedFormsAreRefused)
{
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {"attribute map index past the prime table", 8, 0x17},
        {"nested set count beyond the bytes left", 14, 0xFF},
        {"ready flag neither 0 nor 1", 36, 2},
        {"player count beyond the bytes left", 37, 0x09},
    };
    for (const Case& c : cases) {
        Bytes bad = kSelectionBytes;
        ASSERT_LT(c.at, bad.size());
        bad[c.at] = c.byte;
        EncounterSelection back;
        EXPECT_EQ(E_FAIL, ReadRecord(bad, back)) << c.name;
    }
    const Bytes cut(kSelectionBytes.begin(), kSelectionBytes.end() - 1);
    EncounterSelection back;
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(EncounterSelection, addPlayerAnswersFalseForAPlayerAlreadyListed)
{
    EncounterSelection selection;
    // A new selection has no option, whereas the filled one with option 2 reports that it has one.
    EXPECT_TRUE(selection.HasNoOption());
    EXPECT_TRUE(selection.AddPlayer(0x0200000000000001ull));
    EXPECT_FALSE(selection.AddPlayer(0x0200000000000001ull));
}

TEST(EncounterSelection, aCopyHasIndependentNestedSets)
{
    EncounterSelection source = FilledSelection();
    EncounterSelection copy = source;
    // The set is changed in the source after copying, so a shared nested set would show 6 in the
    // copy as well.
    source.attributeValues.FindValue(3)->InsertKey(6);
    EXPECT_FALSE(copy.attributeValues.FindValue(3)->Contains(6));
    const EncounterSelection& same = copy;
    copy = same; // assigning a record to itself keeps it
    EXPECT_TRUE(copy.attributeValues.FindValue(3)->Contains(5));
}

TEST(KeySetForm, keepsTheOrderOfKeysThatShareABucket)
{
    IdKeyHashSet set;
    // 23 buckets: both ids fall in bucket 1.
    set.InsertKey(24);
    set.InsertKey(1);
    MemoryArchive archive;
    archive.InitForWrite();
    SerializeKeySet(archive, set);
    const BufferSlice slice = archive.GetWrittenSlice();
    const Bytes written(slice.GetData(), slice.GetData() + slice.GetLength());
    IdKeyHashSet back;
    MemoryArchive reader(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())).Clone());
    // The same function reads or writes depending on how the archive was set up.
    SerializeKeySet(reader, back);
    ASSERT_FALSE(reader.IsInError());
    MemoryArchive again;
    again.InitForWrite();
    SerializeKeySet(again, back);
    const BufferSlice rewritten = again.GetWrittenSlice();
    // Comparing with the first bytes catches a reader that rebuilds the chain backwards: the set
    // would hold the same keys but save them in another order.
    EXPECT_BYTES_EQ(written, Bytes(rewritten.GetData(), rewritten.GetData() + rewritten.GetLength()));
}

} // namespace
} // namespace records_test
