/*
 * Checks how record and landblock keys hash and compare, and how OrderedRecordMap keeps a list
 * order beside its lookup by key. The map tests make keys with KeyPhysicsKeyed and read the list
 * from head to tail with Order, so an expected vector is the whole list.
 */
#include "engine/shared/physics/world/PhysicsKeyedMaps.h"

#include <gtest/gtest.h>

namespace {

using Removals = OrderedRecordMap<int>;

// The number ends up in the key's first word, which is also its hash, so Order returns the numbers
// that went in.
RecordKey KeyPhysicsKeyed(std::uint32_t n)
{
    return RecordKey::Make(0x0200000000000000ull | n, 7);
}

std::vector<std::uint32_t> Order(const Removals& map)
{
    std::vector<std::uint32_t> out;
    for (auto* node = map.Head(); node != nullptr; node = Removals::Next(node))
        out.push_back(node->key.words[0]);
    return out;
}

} // namespace

TEST(RecordKey, HashesByItsFirstWordAndComparesAllFour)
{
    // The keys differ only in the second argument: the hash is the same, and only the full
    // comparison tells them apart.
    const RecordKey a = RecordKey::Make(0x0200000000000005ull, 1);
    const RecordKey b = RecordKey::Make(0x0200000000000005ull, 2);
    EXPECT_EQ(HashMapKeyTraits<RecordKey>::Hash(a), 5u);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.GetInstanceID(), 0x0200000000000005ull);
}

TEST(LandblockKey, HashAddsTheCellSoKeysDifferingOnlyInTheCellDiffer)
{
    CellLocation location;
    location.region = 1;
    location.blockX = 0x12;
    location.blockY = 0x34;
    location.cell = 0;
    location.instance = 3;
    const LandblockKey outside(location);
    location.cell = 0x100;
    // The first key keeps its own copy of the location and still hashes with cell 0 after this
    // change.
    const LandblockKey inside(location);
    // ((((1 * 256 + 0x12) << 8) | 0x34) * 256) + 3 + cell
    EXPECT_EQ(outside.Hash(), 0x01123400u + 3u);
    EXPECT_EQ(inside.Hash(), 0x01123400u + 3u + 0x100u);
    EXPECT_FALSE(outside == inside);
    HashTable<HashMapNode<LandblockKey, int>> map(0);
    map.Insert(outside, 1);
    EXPECT_EQ(map.FindValue(inside), nullptr);
}

TEST(OrderedRecordMap, TheFirstInsertAllocatesBucketsAndThe47thGrowsTheMap)
{
    Removals map(23);
    EXPECT_FALSE(map.HasBucketArray());
    // 46 records are two for each of the 23 buckets; the next one exceeds that and grows the map
    // to 47 buckets.
    for (std::uint32_t i = 0; i < 46; ++i)
        ASSERT_TRUE(map.AddRecord(KeyPhysicsKeyed(i), 0, true));
    EXPECT_EQ(map.BucketCount(), 23u);
    map.AddRecord(KeyPhysicsKeyed(46), 0, true);
    EXPECT_EQ(map.BucketCount(), 47u);
    EXPECT_EQ(map.Count(), 47u);
    EXPECT_EQ(Order(map).front(), 0u);
    EXPECT_EQ(Order(map).back(), 46u);
}

TEST(OrderedRecordMap, InsertsRefuseMappedKeysAndMovesKeepOneNodePerKey)
{
    Removals map;
    map.AddRecord(KeyPhysicsKeyed(1), 10, true);
    map.AddRecord(KeyPhysicsKeyed(2), 20, true);
    // False puts the record at the head, hence 3, 1, 2.
    map.AddRecord(KeyPhysicsKeyed(3), 30, false);
    EXPECT_EQ(Order(map), (std::vector<std::uint32_t>{3, 1, 2}));
    auto* duplicate = new Removals::Node(KeyPhysicsKeyed(1), 99);
    EXPECT_FALSE(map.InsertAtHead(duplicate));
    // A refused node still belongs to the caller.
    delete duplicate;
    map.AddRecord(KeyPhysicsKeyed(3), 0, true); // present: moves to the tail, keeps its payload
    EXPECT_EQ(Order(map), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(map.Find(KeyPhysicsKeyed(3))->payload, 30);
    // Key 4 is new and is created behind 1; key 3 exists and is moved behind 4; key 9 is not
    // mapped, so 5 is not added.
    EXPECT_TRUE(map.AddRecordAfter(KeyPhysicsKeyed(1), KeyPhysicsKeyed(4), 40));
    EXPECT_TRUE(map.AddRecordAfter(KeyPhysicsKeyed(4), KeyPhysicsKeyed(3), 0));
    EXPECT_FALSE(map.AddRecordAfter(KeyPhysicsKeyed(9), KeyPhysicsKeyed(5), 0));
    EXPECT_EQ(Order(map), (std::vector<std::uint32_t>{1, 4, 3, 2}));
    EXPECT_TRUE(map.RemoveAndDelete(KeyPhysicsKeyed(4)));
    EXPECT_EQ(Order(map), (std::vector<std::uint32_t>{1, 3, 2}));
    map.ClearAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.Head(), nullptr);
}
