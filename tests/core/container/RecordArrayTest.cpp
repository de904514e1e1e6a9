/*
 * Checks a growable array of fixed-size records that works either on storage lent by the caller or
 * on storage it allocates itself. Reset treats the two differently: lent slots are kept and
 * overwritten with default records, owned storage is freed. Several checks read slots beyond the
 * count, where old records must not linger.
 */
#include "core/container/RecordArray.h"

#include <gtest/gtest.h>

namespace {

constexpr FourWordRecord kSome{0x06000001, 1, 2, 3};

TEST(RecordArray, resetOnLentStorageKeepsItAndWritesTheDefaultRecordEverywhere)
{
    FourWordRecord slots[3] = {kSome, kSome, kSome};
    RecordArray<> array(slots, 3);
    EXPECT_TRUE(array.PushBack(kSome));
    EXPECT_TRUE(array.PushBack(kSome));
    array.Reset();
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Data(), slots);
    EXPECT_EQ(array.Capacity(), 3u);
    // Two records were pushed, yet the third slot held kSome from the start; Reset must go by the
    // capacity, not by the count.
    for (const FourWordRecord& record : slots) EXPECT_EQ(record, FourWordRecord{}) << "every record within the capacity";
}

TEST(RecordArray, reserveRefusesBelowTheCountAndGrowsOwnedStorage)
{
    RecordArray<> array;
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(array.PushBack(FourWordRecord{i, i, i, i}));
    EXPECT_EQ(array.Capacity(), 8u) << "the Buffer growth rule: 4, then 8";
    EXPECT_TRUE(array.IsOwned());
    // Five records are held, so room for four is refused; the next call gets exactly 20 instead of
    // a doubled capacity.
    EXPECT_FALSE(array.Reserve(4));
    EXPECT_TRUE(array.Reserve(20));
    EXPECT_EQ(array.Capacity(), 20u);
    EXPECT_EQ(array[4], (FourWordRecord{4, 4, 4, 4}));
    // A failed reservation must leave the array as it was, hence the count check after it.
    EXPECT_FALSE(array.Reserve(0x10000000u)) << "a size past the allocator's reach fails";
    EXPECT_EQ(array.Count(), 5u);
    array.Reset();
    EXPECT_EQ(array.Capacity(), 0u) << "owned storage is freed";
    EXPECT_EQ(array.Data(), nullptr);
}

TEST(RecordArray, assignCopiesTheRecordsAndResetsThoseBeyondTheSource)
{
    RecordArray<> source;
    source.PushBack(kSome);
    RecordArray<> target;
    for (int i = 0; i < 3; ++i) target.PushBack(FourWordRecord{9, 9, 9, 9});
    EXPECT_TRUE(target.Assign(source));
    EXPECT_EQ(target.Count(), 1u);
    EXPECT_EQ(target[0], kSome);
    // Index 1 lies past the new count of 1, so it is read through Data().
    EXPECT_EQ(target.Data()[1], FourWordRecord{}) << "the old records past the source's count";
    EXPECT_EQ(target.Data()[2], FourWordRecord{});
}

} // namespace
