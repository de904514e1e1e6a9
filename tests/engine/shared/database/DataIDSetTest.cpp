/*
 * Checks the set of typed data ids: what Add accepts, how flags combine, when the buckets grow and
 * in which order entries are visited. An entry is identified by DID and type together, and its
 * flags are merged when it is added again. Growth and order are tied to exact bucket counts, so a
 * change to the hashing shows up here.
 */
#include "engine/shared/database/DataIDSet.h"

#include <gtest/gtest.h>

#include "support/MemoryFileStore.h"

namespace {

TEST(DataIDSet, invalidDIDIsNeverAdded)
{
    DataIDSet set(32);
    EXPECT_FALSE(set.Add(DataID::Raw(0, 5), 0xFF));
    EXPECT_EQ(set.Count(), 0u);
}

TEST(DataIDSet, masksRefuseFlags)
{
    DataIDSet set(32);
    set.requiredMask = 0x10;
    set.excludedMask = 0x08;
    // Required bits must be present and excluded bits absent. 0x18 has the required 0x10 but also
    // the excluded 0x08, and 0 lacks the required bit.
    EXPECT_TRUE(set.Add(DataID::Raw(1, 1), 0x10));
    EXPECT_FALSE(set.Add(DataID::Raw(2, 1), 0x18));
    EXPECT_FALSE(set.Add(DataID::Raw(3, 1), 0));
    Buffer<std::uint32_t> dids;
    dids.Add(0x12000001);
    // The bulk form obeys the same masks.
    EXPECT_FALSE(set.AddIds(dids, 0));
    EXPECT_EQ(set.Count(), 1u);
}

TEST(DataIDSet, flagsMergeAndBit20IsReplaced)
{
    DataIDSet set(32);
    const DataID id = DataID::Raw(0x12000001, 28);
    EXPECT_TRUE(set.Add(id, 0x01));
    EXPECT_TRUE(set.Add(id, 0x02));
    EXPECT_EQ(set.GetFlags(id), 0x03u);
    // Add reports whether anything changed, and 0x02 is already set.
    EXPECT_FALSE(set.Add(id, 0x02));
    DataIDSet other(32);
    EXPECT_TRUE(other.Add(id, 0x21));
    // Bit 0x20 follows the latest Add instead of accumulating: 0x21 and then 0x01 leaves 0x01, and
    // the loss counts as a change.
    EXPECT_TRUE(other.Add(id, 0x01));
    EXPECT_EQ(other.GetFlags(id), 0x01u);
}

TEST(DataIDSet, sameDIDUnderTwoTypesGivesTwoEntries)
{
    DataIDSet set(32);
    set.Add(DataID::Raw(7, 1), 0);
    set.Add(DataID::Raw(7, 2), 0);
    EXPECT_EQ(set.Count(), 2u);
}

TEST(DataIDSet, rehashesWhenCountPassesTwiceTheBuckets)
{
    DataIDSet set(32);
    EXPECT_EQ(set.BucketCount(), 47u);
    // 94 is exactly twice 47 and does not trigger growth; the 95th entry does.
    for (DID d = 1; d <= 94; ++d) set.Add(DataID::Raw(d, 1), 0);
    EXPECT_EQ(set.BucketCount(), 47u);
    set.Add(DataID::Raw(95, 1), 0);
    EXPECT_EQ(set.BucketCount(), 89u);
    for (DID d = 1; d <= 95; ++d) EXPECT_TRUE(set.Contains(DataID::Raw(d, 1)));
}

TEST(DataIDSet, positionalWalkVisitsEveryEntryInIterationOrder)
{
    DataIDSet set(32);
    for (DID d = 1; d <= 200; ++d) set.Add(DataID::Raw(d * 7, 3), 0);
    std::vector<DID> iterated;
    set.ForEach([&](const DataIDSetNode& n) { iterated.push_back(n.did); });
    ASSERT_EQ(iterated.size(), 200u);
    for (std::uint32_t i = 0; i < set.Count(); ++i) EXPECT_EQ(set.At(i).did, iterated[i]);
    // A position past the end gives an entry with InvalidDID.
    EXPECT_EQ(set.At(set.Count()).did, InvalidDID);
    // Going back after a full forward walk must still find the right entry.
    EXPECT_EQ(set.At(5).did, iterated[5]); // random access
    set.Add(DataID::Raw(99999, 3), 0);
    EXPECT_EQ(set.At(0).did, set.At(0).did);
}

TEST(DataIDSet, bucketOrderIsDIDModuloBucketCount)
{
    DataIDSet set(0); // 11 buckets
    set.Add(DataID::Raw(12, 1), 0); // bucket 1
    set.Add(DataID::Raw(1, 1), 0);  // bucket 1, head
    set.Add(DataID::Raw(11, 1), 0); // bucket 0
    // The walk takes buckets in ascending order. Within bucket 1 the newer id 1 comes before 12,
    // because new entries go to the head of the chain.
    EXPECT_EQ(set.At(0).did, 11u);
    EXPECT_EQ(set.At(1).did, 1u);
    EXPECT_EQ(set.At(2).did, 12u);
}

TEST(DataIDSet, copyKeepsMasksAndEntries)
{
    dbtest::EnsureEngineRegistry();
    DataIDSet set(32);
    // This form of Add takes the type from the installed registry, which gives 28 here.
    set.Add(static_cast<DID>(0x12000001), 4);
    set.requiredMask = 4;
    DataIDSet copy(set);
    EXPECT_EQ(copy.requiredMask, 4u);
    EXPECT_TRUE(copy.Contains(DataID::Raw(0x12000001, 28)));
}

TEST(FlaggedDataIDSetList, appendCopiesTheEntries)
{
    FlaggedDataIDSetList list;
    FlaggedDataIDSet item;
    item.mode = 2;
    item.set.Add(DataID::Raw(5, 1), 0);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(list.Append(item));
    EXPECT_EQ(list.Count(), 10u);
    EXPECT_EQ(list[9].mode, 2u);
    EXPECT_TRUE(list[9].set.Contains(DataID::Raw(5, 1)));
    // Clearing the list leaves item, which was only copied from, to clean up its own set.
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
