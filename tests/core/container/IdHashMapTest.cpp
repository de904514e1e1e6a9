// The 64-bit-key map: its bucket rule, lookups in empty maps, multimap insertion and the
// growing form used by registries.
#include "core/container/IdHashMap.h"

#include <gtest/gtest.h>

namespace {

TEST(IdHashMap, aMapWithoutNodesAnswersTheEndWithoutABucketArray)
{
    // A default-constructed map has no bucket array, so the first lookup must answer the end
    // before any bucket exists. After the insert and removal the map is empty again but keeps its
    // array, and the same lookup then goes through a bucket.
    IdHashMap<int> map;
    EXPECT_FALSE(map.HasBucketArray());
    EXPECT_TRUE(map.Find(42).IsEnd());
    ASSERT_TRUE(map.Insert(42, 1));
    // Remove unlinks the node and hands it to the caller, who has to delete it.
    delete map.Remove(42);
    EXPECT_TRUE(map.HasBucketArray());
    EXPECT_TRUE(map.Find(42).IsEnd());
}

// The hash adds the two 32-bit halves modulo 2^32: 2 + 1 and 1 + 2 both give 3, while 0xFFFFFFFF +
// 2 wraps to 1. Equal hashes land in one bucket, so the full key has to tell entries apart.
TEST(IdHashMap, keysWithTheSameSumShareABucketAndStayApart)
{
    IdHashMap<int> map(11);
    const std::uint64_t a = (std::uint64_t{2} << 32) | 1;
    const std::uint64_t b = (std::uint64_t{1} << 32) | 2;
    EXPECT_EQ(IdHashMap<int>::HashOf(a), 3u);
    EXPECT_EQ(map.BucketOf(IdHashMap<int>::HashOf(a)), map.BucketOf(IdHashMap<int>::HashOf(b)));
    ASSERT_TRUE(map.Insert(a, 10));
    ASSERT_TRUE(map.Insert(b, 20));
    EXPECT_FALSE(map.Insert(a, 30));
    EXPECT_EQ(*map.FindValue(a), 10);
    EXPECT_EQ(*map.FindValue(b), 20);
    // The halves add with wrap-around.
    EXPECT_EQ(IdHashMap<int>::HashOf(0xFFFFFFFF00000002ull), 1u);
}

TEST(IdHashMap, theFixedFormNeverGrowsAndTheGrowingOneDoes)
{
    IdHashMap<int> fixed(11);
    IdHashMap<int> growing(11, IdHashMap<int>::Growth::Grows);
    // With 100 keys in 11 buckets the fixed map just gets longer chains, about nine nodes each.
    for (std::uint64_t key = 1; key <= 100; ++key) {
        fixed.Insert(key, 0);
        growing.Insert(key, 0);
    }
    EXPECT_EQ(fixed.BucketCount(), 11u);
    EXPECT_GT(growing.BucketCount(), 23u);
    EXPECT_EQ(fixed.Count(), 100u);
    EXPECT_TRUE(fixed.Contains(77));
    EXPECT_TRUE(growing.Contains(77));
}

TEST(IdHashMap, multimapEntriesAndSet)
{
    IdHashMap<int> map;
    // Unlike Insert, InsertMulti accepts a key that is already present, so both nodes count.
    map.InsertMulti(5, 1);
    map.InsertMulti(5, 2);
    EXPECT_EQ(map.Count(), 2u);
    map.Set(6, 3);
    map.Set(6, 4);
    EXPECT_EQ(*map.FindValue(6), 4);
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
}

} // namespace
