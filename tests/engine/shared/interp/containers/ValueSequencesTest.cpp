/*
 * Checks the array-like value types: pair queues, word, long and handle buffers, and weighted
 * bags. Each is saved with its counts in front, and a count that the remaining bytes cannot hold
 * must fail the read before its elements are taken. A weighted bag moves entries between a pool
 * and a drawn list; the pool is a binary tree laid out in an array, where each slot stores the
 * weight sum of its subtree and draws are steered by these sums. The last tests cover the
 * descriptors and write fuzz seeds.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/ContainerTestSupport.h"
#include "engine/shared/interp/containers/ValueSequences.h"

namespace {

using namespace container_test;

TEST(PairQueue, capacityShouldFollowTheCreateAndCopyRules)
{
    PairQueue1974 fresh;
    EXPECT_EQ(fresh.Count(), 0u);
    EXPECT_EQ(fresh.Capacity(), 64u);
    PairQueue1974 emptyCopy(fresh);
    // A copy takes its capacity from the count and not from the source's 64: 16 for an empty
    // queue, 32 for 17 pairs.
    EXPECT_EQ(emptyCopy.Capacity(), 16u);
    for (std::uint32_t i = 0; i < 17; ++i)
        ASSERT_TRUE(fresh.Append({i, i * 10}));
    PairQueue1974 copy(fresh);
    EXPECT_EQ(copy.Capacity(), 32u);
    ASSERT_EQ(copy.Count(), 17u);
    for (std::uint32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(copy[i].first, i);
        EXPECT_EQ(copy[i].second, i * 10);
    }
    // Passing 32 pairs makes the copy grow, so the last check also shows that appending works
    // across the growth.
    for (std::uint32_t i = 17; i < 100; ++i)
        ASSERT_TRUE(copy.Append({i, 0}));
    EXPECT_EQ(copy.Count(), 100u);
    EXPECT_EQ(copy[99].first, 99u);
}

TEST(PairQueue, savedFormShouldRunFromTheLastPairAndLoadIntoTheSameIndex)
{
    PairQueue1974 queue;
    queue.Append({1, 2});
    queue.Append({3, 4});
    const Bytes bytes = Save(queue);
    // Count, capacity, then the pairs from last to first. Loading has to undo that order so that
    // {1, 2} is back at index 0.
    EXPECT_EQ(bytes, Words({2, 64, 3, 4, 1, 2}));
    // Counts the pairs and one 4-byte word. Save writes the capacity word too, so the saved form
    // is 4 bytes longer, 24 against 20.
    EXPECT_EQ(queue.SerializedSize(), 2u * 8 + 4);

    PairQueue1974 loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.Capacity(), 64u);
    EXPECT_EQ(loaded[0].first, 1u);
    EXPECT_EQ(loaded[0].second, 2u);
    EXPECT_EQ(loaded[1].first, 3u);
    EXPECT_EQ(Save(loaded), bytes);

    // A large saved capacity is kept and written back without storage behind it.
    const Bytes roomy = Words({1, 0x08000000, 0x55667788, 0x11223344, 5, 0});
    PairQueue1972 big;
    // 0x08000000 pairs of 16 bytes would be 2 GiB. The number is only remembered, and the appends
    // below obtain real storage without changing the capacity that is reported.
    ASSERT_TRUE(Load(big, roomy));
    EXPECT_EQ(big.Capacity(), 0x08000000u);
    EXPECT_EQ(Save(big), roomy);
    for (std::uint64_t i = 0; i < 40; ++i)
        ASSERT_TRUE(big.Append({i, i}));
    EXPECT_EQ(big.Count(), 41u);
    EXPECT_EQ(big.Capacity(), 0x08000000u);
    EXPECT_EQ(big[40].first, 39u);
    EXPECT_EQ(big[0].second, 5u);
}

TEST(PairQueue, memberWidthsShouldFollowTheType)
{
    // The two halves differ, so swapped words or swapped members would show up in the bytes.
    constexpr std::uint64_t kLong = 0x1122334455667788ull;
    PairQueue1975 narrowWide;
    narrowWide.Append({7, kLong});
    EXPECT_EQ(Save(narrowWide), Words({1, 64, 7, 0x55667788, 0x11223344}));
    EXPECT_EQ(narrowWide.SerializedSize(), 16u);
    PairQueue1971 wideNarrow;
    wideNarrow.Append({kLong, 7});
    EXPECT_EQ(Save(wideNarrow), Words({1, 64, 0x55667788, 0x11223344, 7}));
    PairQueue1972 wideWide;
    wideWide.Append({kLong, 5});
    EXPECT_EQ(Save(wideWide), Words({1, 64, 0x55667788, 0x11223344, 5, 0}));
    EXPECT_EQ(wideWide.SerializedSize(), 20u);

    PairQueue1972 back;
    ASSERT_TRUE(Load(back, Save(wideWide)));
    EXPECT_EQ(back[0].first, kLong);
    EXPECT_EQ(back[0].second, 5u);
}

TEST(PairQueue, handlesShouldBeVisitedAndRemapped)
{
    PairQueue3309 queue;
    // Only the second member is a handle. The first members 1, 2 and 3 look like handles too but
    // must be neither visited nor remapped.
    queue.Append({1, -1});
    queue.Append({2, 5});
    queue.Append({3, 7});
    CollectingVisitor visitor;
    queue.ForEachReference(visitor);
    EXPECT_EQ(visitor.seen, (std::vector<ScriptHandle>{-1, 5, 7}));
    ReferenceHandleMap map;
    map.Add(5, 9);
    // 5 becomes 9, 7 has no new handle and becomes -1, and -1 stays as it is.
    queue.RemapReferences(map);
    EXPECT_EQ(queue[0].second, -1);
    EXPECT_EQ(queue[1].second, 9);
    EXPECT_EQ(queue[2].second, -1);

    // Queues without handles offer neither callback.
    const ValueTypeDescriptor plain = MakeByValueDescriptor<PairQueue1974>(1974);
    EXPECT_EQ(plain.ForEachReference, nullptr);
    EXPECT_EQ(plain.RemapReferences, nullptr);
    const ValueTypeDescriptor handles = MakeByValueDescriptor<PairQueue2238>(2238);
    EXPECT_NE(handles.ForEachReference, nullptr);
    EXPECT_NE(handles.RemapReferences, nullptr);
}

TEST(PairQueue, damagedCountsAndCapacitiesShouldFailAndLeaveTheQueueEmpty)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The pairs here take 16 bytes. A count of 0x10000000 needs exactly 2^32 bytes, which wraps to
    // 0 in 32 bits and would pass a size check done in that width. The 4 GiB case has no pairs at
    // all, so the capacity alone must be refused.
    const Case cases[] = {
        {"capacity below count", Words({2, 1, 3, 4, 1, 2})},
        {"pairs past the end", Words({3, 64, 3, 4, 1, 2})},
        {"count past the end", Words({0x10000000, 0x10000000})},
        {"storage past 4 GiB", Words({0, 0xFFFFFFFF})},
        {"header cut short", Words({1})},
    };
    for (const Case& c : cases) {
        PairQueue1972 queue;
        // Gives the failed read something to clear; otherwise a count of 0 would prove nothing.
        queue.Append({1, 1});
        EXPECT_FALSE(Load(queue, c.bytes)) << c.name;
        EXPECT_EQ(queue.Count(), 0u) << c.name;
        EXPECT_TRUE(queue.Append({2, 2})) << c.name; // still usable
    }
}

TEST(ValueBuffer, savedFormsShouldHoldTheCountAndTheWords)
{
    WordBuffer words;
    words.values.Add(5);
    words.values.Add(0xAABBCCDD);
    EXPECT_EQ(Save(words), Words({2, 5, 0xAABBCCDD}));
    EXPECT_EQ(words.SerializedSize(), 12u);

    LongWordBuffer longs;
    longs.values.Add(0x0000000100000002ull);
    EXPECT_EQ(Save(longs), Words({1, 2, 1}));
    EXPECT_EQ(longs.SerializedSize(), 12u);
    LongWordBuffer back;
    ASSERT_TRUE(Load(back, Save(longs)));
    ASSERT_EQ(back.values.Count(), 1u);
    EXPECT_EQ(back.values[0], 0x0000000100000002ull);

    HandleBuffer handles;
    handles.values.Add(-1);
    handles.values.Add(4);
    handles.values.Add(6);
    ReferenceHandleMap map;
    // Only 4 is mapped, so 6 turns into -1.
    map.Add(4, 40);
    handles.RemapReferences(map);
    EXPECT_EQ(handles.values[0], -1);
    EXPECT_EQ(handles.values[1], 40);
    EXPECT_EQ(handles.values[2], -1);
}

TEST(ValueBuffer, countPastTheBytesLeftShouldFailWithoutReadingElements)
{
    WordBuffer words;
    words.values.Add(1);
    // Three words are claimed and two are present. Neither 7 nor 8 is kept, and the old value is
    // gone as well.
    EXPECT_FALSE(Load(words, Words({3, 7, 8})));
    EXPECT_EQ(words.values.Count(), 0u);
    LongWordBuffer longs;
    EXPECT_FALSE(Load(longs, Words({2, 1, 2, 3})));
    EXPECT_EQ(longs.values.Count(), 0u);
}

TEST(WeightedBag, savedFormShouldHoldThePoolThenTheDrawnEntries)
{
    WeightedBag64 bag;
    // An entry is its value, its weight and the sum over its subtree. The root has weight 3 and
    // sum 5 because the second entry, its child, adds 2.
    bag.pool.Add({0x100000001ull, 3, 5});
    bag.pool.Add({2, 2, 2});
    bag.drawn.Add({9, 1, 1});
    const Bytes bytes = Save(bag);
    // Two 4-byte counts and three entries of 16 bytes each.
    EXPECT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, Words({2, 1, 1, 3, 5, 2, 0, 2, 2, 1, 9, 0, 1, 1}));

    WeightedBag64 back;
    // Two entries that the load must replace and not add to.
    back.drawn.Add({1, 1, 1});
    back.drawn.Add({1, 1, 1});
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.pool.Count(), 2u);
    ASSERT_EQ(back.drawn.Count(), 1u);
    EXPECT_EQ(back.pool[0].value, 0x100000001ull);
    EXPECT_EQ(back.pool[0].subtreeSum, 5);
    EXPECT_EQ(back.drawn[0].value, 9u);

    WeightedBag32 small;
    small.pool.Add({4, 6, 6});
    // The final 0 is the count of the empty drawn list, which is written even when nothing has
    // been drawn.
    EXPECT_EQ(Save(small), Words({1, 4, 6, 6, 0}));
}

// The subtree sums of a bag's pool as a list, for comparing with the weights.
std::vector<std::int32_t> Sums(const WeightedBag32& bag)
{
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < bag.pool.Count(); ++i)
        out.push_back(bag.pool[i].subtreeSum);
    return out;
}

TEST(WeightedBag, addAndRemoveShouldKeepEverySubtreeSum)
{
    WeightedBag32 bag;
    // The children of slot i are slots 2i+1 and 2i+2. Slot 1 therefore sums its own 2 with the 4
    // and 0 in slots 3 and 4, giving 6, and the root has 1 + 6 + 3 = 10.
    for (std::int32_t w : {1, 2, 3, 4, -5})
        ASSERT_TRUE(bag.Add(static_cast<std::uint32_t>(w * 10), w));
    // Pool 1,2,3,4,0 (the negative weight counts as 0): sums 10, 6, 3, 4, 0.
    EXPECT_EQ(Sums(bag), (std::vector<std::int32_t>{10, 6, 3, 4, 0}));
    ASSERT_TRUE(bag.RemoveAt(1)); // the last entry (weight 0) takes slot 1
    EXPECT_EQ(Sums(bag), (std::vector<std::int32_t>{8, 4, 3, 4}));
    EXPECT_EQ(bag.pool[1].value, static_cast<std::uint32_t>(-50));
    // This removes the last slot, so nothing moves into its place; only the sums above it drop by
    // 4, to 0 in slot 1 and 4 at the root.
    ASSERT_TRUE(bag.RemoveAt(3));
    EXPECT_EQ(Sums(bag), (std::vector<std::int32_t>{4, 0, 3}));
    // Three entries are left, so index 3 is out of range, and the refused call adds nothing to the
    // drawn list.
    EXPECT_FALSE(bag.RemoveAt(3));
    EXPECT_EQ(bag.drawn.Count(), 2u);
    bag.PutBackAll();
    EXPECT_EQ(bag.drawn.Count(), 0u);
    EXPECT_EQ(bag.pool[0].subtreeSum, 10);
    bag.Clear();
    EXPECT_EQ(bag.pool.Count(), 0u);
}

TEST(WeightedBag, drawsShouldTakeOnlyWeightedEntriesAndFailWithoutWeight)
{
    // A fixed seed makes the draws below the same on each run.
    SeedRandom(1);
    WeightedBag32 bag;
    std::uint32_t value = 0;
    EXPECT_FALSE(bag.Draw(value));
    bag.Add(1, 0);
    bag.Add(2, 0);
    EXPECT_FALSE(bag.Draw(value));
    bag.Add(3, 5);
    bag.Add(4, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(bag.Draw(value));
        EXPECT_EQ(value, 3u);
        // Needed between draws: the only weighted entry leaves the pool when drawn, and the next
        // draw would fail, as the pair of draws after this loop shows.
        bag.PutBackAll();
    }
    ASSERT_TRUE(bag.Draw(value));
    EXPECT_FALSE(bag.Draw(value));

    // Sums out of step (as a damaged image may hold them) never lead the walk off the pool.
    WeightedBag32 damaged;
    damaged.Add(1, 1);
    damaged.Add(2, 1);
    // The root claims 1000 where the weights add up to 2, so most random targets lie beyond any
    // real entry.
    damaged.pool[0].subtreeSum = 1000;
    damaged.pool[1].subtreeSum = -7;
    for (int i = 0; i < 20; ++i) {
        // Starts outside the pool, so the check below also proves that PickIndex wrote a result.
        std::uint32_t index = 99;
        ASSERT_TRUE(damaged.PickIndex(index));
        EXPECT_LT(index, 2u);
    }
    // A total below zero counts as no weight, and the draw fails.
    damaged.pool[0].subtreeSum = -3;
    EXPECT_FALSE(damaged.Draw(value));

    // Draws follow the weights: a 1:3 bag over 4,000 draws.
    WeightedBag32 odds;
    odds.Add(0, 1);
    odds.Add(1, 3);
    int ones = 0;
    for (int i = 0; i < 4000; ++i) {
        ASSERT_TRUE(odds.Draw(value));
        ones += value == 1 ? 1 : 0;
        odds.PutBackAll();
    }
    // The expected number is 4000 * 3/4 = 3000 with a standard deviation of about 27, so 150
    // leaves more than five deviations of room.
    EXPECT_NEAR(ones, 3000, 150);
}

TEST(ValueBuffer, sortShouldOrderSixtyFourBitValuesAsUnsigned)
{
    LongWordBuffer buffer;
    buffer.values.Add(0xFFFFFFFF00000000ull);
    buffer.values.Add(1);
    buffer.values.Add(0x8000000000000000ull);
    // A signed sort would put 0x8000000000000000 first and 1 last.
    SortUInt64Values(buffer.values);
    EXPECT_EQ(buffer.values[0], 1u);
    EXPECT_EQ(buffer.values[1], 0x8000000000000000ull);
    EXPECT_EQ(buffer.values[2], 0xFFFFFFFF00000000ull);
}

TEST(WeightedBag, damagedCountsShouldFailAndEndTheRead)
{
    WeightedBag32 bag;
    // The pool's single entry is complete, but the drawn count of 5 has just one word after it.
    // The pool that was already read is kept.
    EXPECT_FALSE(Load(bag, Words({1, 4, 6, 6, 5, 1})));
    EXPECT_EQ(bag.pool.Count(), 1u);
    EXPECT_EQ(bag.drawn.Count(), 0u);
    // The failing pool count still clears the entry left from the load before.
    EXPECT_FALSE(Load(bag, Words({0xFFFFFFFF})));
    EXPECT_EQ(bag.pool.Count(), 0u);
}

TEST(SequenceValueDescriptors, shouldBeContributedAndRefuseAMissingPayload)
{
    // The contributions are shared by the whole test program. Clearing them first means that the
    // rows found come from this registration, and clearing them afterwards keeps them out of other
    // tests.
    EngineValueTypeContributions().ResetForTesting();
    RegisterSequenceValueDescriptors();
    for (std::uint32_t id : {1971u, 1972u, 1974u, 1975u, 2238u, 3309u, 3891u, 17u, 104u, 176u, 175u, 2432u}) {
        const std::int32_t row = EngineValueTypeContributions().FindRow(id);
        // Has to hold before the row is cast to unsigned, where a negative number would become a
        // huge index.
        ASSERT_GE(row, 0) << id;
        EXPECT_TRUE(EngineValueTypeContributions().IsContributed(static_cast<std::uint32_t>(row))) << id;
    }
    EngineValueTypeContributions().ResetForTesting();

    const ValueTypeDescriptor d = MakeByValueDescriptor<WeightedBag32>(175);
    // Unlike the hash containers and lists, a weighted bag offers no size callback.
    EXPECT_EQ(d.SerializedSize, nullptr);
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    void* none = nullptr;
    EXPECT_FALSE(d.Serialize(&none, archive));
    EXPECT_TRUE(archive.IsInError());
}

} // namespace

// Seeds for the container fuzz target (fuzz/interpcontainers/corpus): run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them from the writers above.
namespace {

TEST(SequenceValues, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    const auto write = [&](const char* name, std::uint32_t typeId, const Bytes& body) {
        WriteFuzzSeed(folder, name, typeId, body);
    };
    PairQueue1974 narrow;
    narrow.Append({1, 2});
    narrow.Append({3, 4});
    write("queue1974", 1974, Save(narrow));
    PairQueue1972 wide;
    wide.Append({0x1122334455667788ull, 5});
    write("queue1972", 1972, Save(wide));
    PairQueue3309 handles;
    handles.Append({7, 3});
    write("queue3309", 3309, Save(handles));
    LongWordBuffer longs;
    longs.values.Add(0x0000000100000002ull);
    write("buffer104", 104, Save(longs));
    HandleBuffer handleBuffer;
    handleBuffer.values.Add(4);
    write("buffer176", 176, Save(handleBuffer));
    WeightedBag64 bag;
    bag.pool.Add({0x100000001ull, 3, 5});
    bag.drawn.Add({9, 1, 1});
    write("bag2432", 2432, Save(bag));
    // Written by hand: the bytes for two pairs are all there, but the capacity of 1 is below the
    // count of 2.
    write("queue1974_short", 1974, Words({2, 1, 3, 4, 1, 2}));
}

} // namespace
