/*
 * Pins down the byte layout, bucket order, growth, change counter and damage handling of the hash
 * maps and sets. A typical test fills a container, compares Save with a literal byte image and
 * then loads such an image into a second container, so writer and reader are held to a fixed
 * format and not merely to each other. Entries are saved in iteration order, which goes bucket by
 * bucket and then along each chain, so the expected bytes depend on the bucket count. Tests that
 * hash or compare handle keys need a live IntObjectTable first, because that work goes through the
 * objects behind the handles.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"

namespace {

using namespace container_test;

// Collects the nodes in iteration order, the same order in which entries are saved. The pointers
// still belong to the map and are good only until their nodes are freed.
template <class Map> std::vector<typename Map::Node*> Entries(Map& map)
{
    std::vector<typename Map::Node*> out;
    for (auto it = map.Begin(); !it.IsEnd(); it.Next())
        out.push_back(it.GetNode());
    return out;
}

TEST(InterpHashMap, compactFormShouldHoldThePrimeIndexTheCountAndTheEntries)
{
    InterpHashMap11 map;
    // Index 1 stands for 23 buckets, which a default map has even while empty; the second byte is
    // the count.
    EXPECT_EQ(Save(map), (Bytes{0x01, 0x00}));
    EXPECT_EQ(map.SerializedSize(), 2u);

    ASSERT_TRUE(map.InsertUnique(5, 7u));
    EXPECT_EQ(Save(map), (Bytes{0x01, 0x01, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
    // Two header bytes plus a 4-byte key and a 4-byte value.
    EXPECT_EQ(map.SerializedSize(), 10u);

    InterpHashMap11 back;
    ASSERT_TRUE(Load(back, Save(map)));
    EXPECT_EQ(back.Count(), 1u);
    EXPECT_EQ(back.FindNode(5)->value, 7u);
}

TEST(InterpHashMap, sixtyFourBitKeysShouldBucketByTheWholeKey)
{
    // 2^32 mod 23 = 12, so it follows key 3 (bucket 3) and precedes key 13 (bucket 13).
    InterpHashMap109 map;
    // Inserted out of bucket order, so the expected bytes can come only from the buckets. A key
    // cut to 32 bits would turn 2^32 into 0 and place it ahead of key 3.
    ASSERT_TRUE(map.InsertUnique(13, 0x0000000900000008ull));
    ASSERT_TRUE(map.InsertUnique(0x100000000ull, 1ull));
    ASSERT_TRUE(map.InsertUnique(3, 2ull));
    Bytes expected = {0x01, 0x03};
    // Each 64-bit member is written low word first, so the value 0x0000000900000008 further down
    // appears as 8, 9.
    expected = Cat(expected, Words({3, 0, 2, 0}));
    expected = Cat(expected, Words({0, 1, 1, 0}));
    expected = Cat(expected, Words({13, 0, 8, 9}));
    EXPECT_EQ(Save(map), expected);
    EXPECT_EQ(map.SerializedSize(), 3u * 16 + 2);

    InterpHashMap109 back;
    ASSERT_TRUE(Load(back, expected));
    EXPECT_EQ(Save(back), expected);
}

TEST(InterpHashSet, packedHeaderShouldHoldIndexAndCountThenTheKeysInBucketOrder)
{
    InterpHashSet18 set;
    ASSERT_TRUE(set.InsertUnique(30)); // bucket 7
    ASSERT_TRUE(set.InsertUnique(2));  // bucket 2
    EXPECT_FALSE(set.InsertUnique(2));
    // The header word has the prime index in its top byte and the count below it: 0x01000002 is
    // index 1 with two keys. Key 2 comes first although 30 was inserted first.
    const Bytes expected = Words({0x01000002, 2, 30});
    EXPECT_EQ(Save(set), expected);
    EXPECT_EQ(set.SerializedSize(), 12u);

    InterpHashSet18 back;
    ASSERT_TRUE(Load(back, expected));
    EXPECT_TRUE(back.Contains(30));
    EXPECT_EQ(Save(back), expected);

    // An index past the table is taken as the last one, without error; an empty set does not
    // get that table's 50 million buckets, only the largest a writer could have left it.
    InterpHashSet105 wide;
    // The top byte 0xC8 is index 200 and the count is 0.
    ASSERT_TRUE(Load(wide, Words({0xC8000000})));
    EXPECT_EQ(wide.Count(), 0u);
    EXPECT_EQ(wide.BucketCount(), 49139u);
}

// One unreadable map image, with the archive flags to read it under and the number of entries that
// must be left afterwards.
struct DamagedMap {
    const char* name;
    Bytes bytes;
    std::uint32_t flags;
    std::uint32_t entriesKept;
};

class InterpHashMapDamaged : public ::testing::TestWithParam<DamagedMap> {};

TEST_P(InterpHashMapDamaged, shouldFailAndKeepOnlyTheEntriesReadBefore)
{
    InterpHashMap11 map;
    // Without this entry a read that failed before clearing the map would also end with a count of
    // 0 and go unnoticed.
    map.InsertUnique(99, 1u); // emptied by the read
    EXPECT_FALSE(Load(map, GetParam().bytes, GetParam().flags));
    EXPECT_EQ(map.Count(), GetParam().entriesKept);
}

// Both count cases keep nothing, although a whole first entry is present: three entries need 24
// bytes with 8 left, and two need 16 with 12 left. The count is thus held against the remaining
// bytes before any entry is kept. The names become part of the test names, where googletest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InterpHashMapDamaged,
                         ::testing::Values(DamagedMap{"indexPastTheTable", {23, 0}, 0, 0},
                                           DamagedMap{"largeIndexInCompactMode", {13, 0}, Archive::kFlagCompact, 0},
                                           DamagedMap{"countAboveTheBytesLeft", Cat({1, 3}, Words({1, 2})), 0, 0},
                                           DamagedMap{"cutInTheSecondEntry", Cat({1, 2}, Words({1, 2, 3})), 0, 0},
                                           DamagedMap{"noCount", {1}, 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(InterpHashMap, largeBucketCountShouldLoadOutsideCompactModeWhenTheEntriesWarrantIt)
{
    // Index 13 (98299 buckets) with enough entries that such a table is plausible.
    constexpr std::uint32_t kEntries = 12282;
    // A count too big for one byte takes two, high part first, with the top bit of the first as
    // the marker: 12282 is 0x2FFA and is written as 0xAF, 0xFA.
    Bytes bytes = {13, static_cast<std::uint8_t>(0x80 | (kEntries >> 8)), static_cast<std::uint8_t>(kEntries)};
    for (std::uint32_t k = 0; k < kEntries; ++k)
        bytes = Cat(bytes, Words({k, k}));
    InterpHashMap11 map;
    ASSERT_TRUE(Load(map, bytes));
    EXPECT_EQ(map.BucketCount(), 98299u);
    EXPECT_EQ(map.Count(), kEntries);
    // The same bytes fail under the compact flag, so the limit on the index comes from the mode
    // and not from the data.
    InterpHashMap11 compact;
    EXPECT_FALSE(Load(compact, bytes, Archive::kFlagCompact));
    EXPECT_EQ(compact.Count(), 0u);
}

TEST(InterpHashMap, shouldGrowToTheNextPrimeWhenPassingTwoEntriesPerBucket)
{
    // With 11 buckets, 22 entries are exactly two per bucket and still fit; the 23rd insertion
    // passes the limit and moves the map to 23 buckets.
    InterpHashMap11 map(11);
    for (std::uint32_t k = 0; k < 22; ++k)
        map.InsertUnique(k, k);
    EXPECT_EQ(map.BucketCount(), 11u);
    const std::uint32_t before = map.Modifications();
    map.InsertUnique(22, 22u);
    EXPECT_EQ(map.BucketCount(), 23u);
    EXPECT_NE(map.Modifications(), before);
    // Shrink steps down one prime even though 23 entries in 11 buckets exceed the load that
    // triggers growth on insertion. The second call changes nothing, as 11 is the smallest size.
    map.Shrink();
    EXPECT_EQ(map.BucketCount(), 11u);
    map.Shrink();
    EXPECT_EQ(map.BucketCount(), 11u);
    map.Grow();
    EXPECT_EQ(map.BucketCount(), 23u);
    EXPECT_EQ(map.Count(), 23u);
    for (std::uint32_t k = 0; k < 23; ++k)
        EXPECT_TRUE(map.Contains(k)) << k;
}

TEST(InterpHashMap, multimapShouldKeepEqualKeysAdjacentAndCountAndRemoveTheirRun)
{
    InterpHashMap13 map;
    map.InsertMulti(5, 1u);
    map.InsertMulti(28, 2u); // same bucket as 5
    map.InsertMulti(7, 3u);
    map.InsertMulti(5, 4u);
    EXPECT_EQ(map.CountEqual(5), 2u);
    EXPECT_EQ(map.CountEqual(6), 0u);
    // The newer 5 goes before the older one, both before 28 in the chain.
    std::vector<std::uint32_t> values;
    for (auto* node : Entries(map))
        values.push_back(node->value);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{4, 1, 2, 3}));
    // After skips the whole run of equal keys and returns whatever follows in iteration order,
    // here 28 from the same chain. A key that is absent, such as 6, gives the end and not the next
    // larger key.
    EXPECT_EQ(map.After(5).GetNode()->key, 28u);
    EXPECT_TRUE(map.After(7).IsEnd());
    EXPECT_TRUE(map.After(6).IsEnd());
    EXPECT_EQ(map.RemoveAll(5), 2u);
    EXPECT_EQ(map.Count(), 2u);

    InterpHashMap97 wide;
    // Set returns true both when it adds and when it overwrites, so only the count shows that the
    // second call replaced the value.
    EXPECT_TRUE(wide.Set(1ull << 40, 1u));
    EXPECT_TRUE(wide.Set(1ull << 40, 2u));
    EXPECT_EQ(wide.Count(), 1u);
    EXPECT_EQ(wide.FindNode(1ull << 40)->value, 2u);
    EXPECT_FALSE(wide.Contains(1));
}

TEST(InterpHashMap, copiesShouldKeepBucketCountChainOrderAndHandles)
{
    // Keys 1 and 48 share bucket 1 of 47, which gives the copy a chain whose order could get
    // reversed. The byte comparison below would show that.
    InterpHashMap35 map(47);
    map.InsertUnique(1, 10);
    map.InsertUnique(48, 11);
    map.InsertUnique(2, kNullScriptHandle);
    InterpHashMap35 copy(map);
    EXPECT_EQ(copy.BucketCount(), 47u);
    EXPECT_EQ(Save(copy), Save(map));
    CollectingVisitor a;
    CollectingVisitor b;
    map.ForEachReference(a);
    copy.ForEachReference(b);
    EXPECT_EQ(a.seen, b.seen);
    // Three, because null handles are visited as well.
    EXPECT_EQ(a.seen.size(), 3u);

    ReferenceHandleMap handles;
    // Only 10 has a new handle. A handle missing from the map, like 11, becomes null, and the
    // source map keeps its own values.
    handles.Add(10, 20);
    copy.RemapReferences(handles);
    EXPECT_EQ(copy.FindNode(1)->value, 20);
    EXPECT_EQ(copy.FindNode(48)->value, kNullScriptHandle);
    EXPECT_EQ(copy.FindNode(2)->value, kNullScriptHandle);
    EXPECT_EQ(map.FindNode(1)->value, 10);
}

TEST(InterpHashMap, handleKeysShouldHashByValueAndLoadWithTheirCachedBuckets)
{
    IntObjectTable objects;
    objects.AddInt(3, 40); // bucket 40 % 23 = 17
    objects.AddInt(4, 5);  // bucket 5
    objects.AddInt(5, 40); // equal to handle 3
    InterpHashMap138 map;
    ASSERT_TRUE(map.InsertUnique(3, 30));
    ASSERT_TRUE(map.InsertUnique(4, 31));
    EXPECT_FALSE(map.InsertUnique(5, 32)); // an equal value is the same key
    EXPECT_EQ(map.FindNode(5)->value, 30);

    // Each entry is the key handle, its bucket, a flag byte telling whether that bucket is cached,
    // and the value. Handle 4 comes first because bucket 5 precedes bucket 17.
    Bytes expected = {0x01, 0x02};
    expected = Cat(expected, Words({4, 5}));
    expected.push_back(1);
    expected = Cat(expected, Words({31, 3, 17}));
    expected.push_back(1);
    expected = Cat(expected, Words({30}));
    EXPECT_EQ(Save(map), expected);
    // The size counts 16 bytes per entry while Save writes 13, so for handle keys it is larger
    // than the saved length: 34 against 28.
    EXPECT_EQ(map.SerializedSize(), 2u * 16 + 2);
    CollectingVisitor visitor;
    map.ForEachReference(visitor);
    EXPECT_EQ(visitor.seen, (std::vector<ScriptHandle>{4, 31, 3, 30}));

    InterpHashMap138 back;
    ASSERT_TRUE(Load(back, expected));
    // Held across the remap below, which rewrites keys inside their existing nodes; the later
    // checks depend on these pointers staying valid.
    const auto entries = Entries(back);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->key.cached, 1);
    EXPECT_EQ(entries[0]->key.bucket, 5u);
    EXPECT_EQ(entries[1]->key.bucket, 17u);

    // Remapped: an unknown handle becomes -1, hashes to bucket 0 and equals only -1.
    ReferenceHandleMap handles;
    handles.Add(3, 5);
    back.RemapReferences(handles);
    EXPECT_EQ(entries[0]->key.handle, kNullScriptHandle);
    EXPECT_EQ(entries[0]->key.cached, 0);
    EXPECT_EQ(entries[1]->key.handle, 5);
    EXPECT_EQ(back.FindNode(3), entries[1]); // 3 and 5 hold equal values
    EXPECT_EQ(InterpKeyTraits<InterpHandleKey>::Bucket(entries[0]->key, 23), 0u);
    EXPECT_TRUE(InterpKeyTraits<InterpHandleKey>::Equal(entries[0]->key, InterpHandleKey(kNullScriptHandle)));
    EXPECT_FALSE(InterpKeyTraits<InterpHandleKey>::Equal(entries[0]->key, InterpHandleKey(4)));
}

TEST(InterpHashMap, damagedHandleKeysShouldFail)
{
    IntObjectTable objects;
    // Builds a map image with one entry: handle 4, the given bucket and flag, and value 7.
    const auto entry = [](std::uint32_t bucket, std::uint8_t flag) {
        Bytes b = Cat({0x01, 0x01}, Words({4, bucket}));
        b.push_back(flag);
        return Cat(b, Words({7}));
    };
    InterpHashMap3261 map;
    // 22 is the last valid bucket index when there are 23 buckets.
    EXPECT_TRUE(Load(map, entry(22, 0)));
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_FALSE(Load(map, entry(5, 2))); // a flag byte other than 0 or 1
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_FALSE(Load(map, entry(23, 1))); // a bucket index outside the 23 buckets
    EXPECT_EQ(map.Count(), 0u);
    // The entry read before the damaged one stays.
    Bytes two = Cat({0x01, 0x02}, Words({4, 4}));
    // The first entry is complete as 4, 4, 1, 7. The second carries flag 3, which ends the read.
    two.push_back(1);
    two = Cat(two, Words({7, 5, 5}));
    two.push_back(3);
    two = Cat(two, Words({8}));
    EXPECT_FALSE(Load(map, two));
    EXPECT_EQ(map.Count(), 1u);

    InterpHashSet134 set;
    // One key whose stored bucket, 40, lies outside the 23 buckets of index 1.
    Bytes setBytes = Words({0x01000001, 4, 40});
    setBytes.push_back(1);
    EXPECT_FALSE(Load(set, setBytes));
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_FALSE(Load(set, Words({0x01000003, 4}))); // keys past the bytes left
}

TEST(InterpHashMap, readingShouldLoadAnImplausibleSetTableIntoASmallerOne)
{
    // Index 22 (50 million buckets) over one key: the key is kept, the table is not allocated.
    InterpHashSet18 set;
    ASSERT_TRUE(Load(set, Words({0x16000001, 5})));
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.Contains(5));
    EXPECT_EQ(set.BucketCount(), 49139u);
}

TEST(InterpHashMap, modificationCounterShouldMoveOnEveryChangeThatFreesOrMovesNodes)
{
    InterpHashMap11 map;
    std::uint32_t last = map.Modifications();
    // Reports whether the counter moved since the previous call and then takes the new value as
    // the base. Each check therefore covers all steps since the last one.
    const auto moved = [&] {
        const bool changed = map.Modifications() != last;
        last = map.Modifications();
        return changed;
    };
    map.InsertUnique(1, 1u);
    EXPECT_FALSE(moved());
    map.Remove(1);
    EXPECT_TRUE(moved());
    map.InsertUnique(2, 2u);
    auto it = map.Begin();
    map.EraseAt(it);
    EXPECT_TRUE(moved());
    // The map is already empty here, and Clear still moves the counter.
    map.Clear();
    EXPECT_TRUE(moved());
    map.Rehash(100);
    EXPECT_TRUE(moved());
    // A second request for the same size moves no nodes, so the counter stays.
    map.Rehash(100);
    EXPECT_FALSE(moved());
    Load(map, Bytes{1, 0});
    EXPECT_TRUE(moved());
}

TEST(InterpHashSet, eraseAtShouldStepToTheFollowingEntry)
{
    InterpHashSet105 set;
    set.InsertUnique(1);
    set.InsertUnique(2);
    set.InsertUnique(3);
    // EraseAt moves the iterator on by itself, so a loop that erases must not also call Next for
    // that entry. At the end there is nothing to erase and it returns false.
    auto it = set.Begin();
    ASSERT_TRUE(set.EraseAt(it));
    EXPECT_EQ(it.GetNode()->key, 2u);
    EXPECT_EQ(set.Count(), 2u);
    it = set.End();
    EXPECT_FALSE(set.EraseAt(it));
}

} // namespace
