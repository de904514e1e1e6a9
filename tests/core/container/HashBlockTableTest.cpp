/*
 * Checks a hash table that draws its nodes from blocks, both for what it holds and for how it uses
 * storage. One test drives it, a HashTable and a std::map with the same random operations and
 * compares results step by step and walk order at the end. The others use small fills whose block
 * counts, node capacities and live value counts can be worked out by hand. Each test builds its
 * own tables; the one shared state is the static live counter, which its test resets first.
 */
#include "core/container/HashBlockTable.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using IntNode = HashMapNode<std::uint32_t, std::uint32_t>;
using BlockTable = HashBlockTable<IntNode>;
using NodeTable = HashTable<IntNode>;

// A template so that both table types go through the same walk; the pairs come out in walk order,
// unsorted, so comparing two results compares order as well as content.
template <class Map> std::vector<std::pair<std::uint32_t, std::uint32_t>> InOrder(const Map& map)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (auto it = map.Begin(); it != map.End(); ++it)
        out.emplace_back(it->key, it->value);
    return out;
}

// Random operations on the block table, on the node-per-allocation table and on std::map: the
// block table must hold what the model holds and list it in the same order as HashTable,
// through growth, removal, storage reuse and clearing.
TEST(HashBlockTable, followsTheModelAndHashTableOrderThroughRandomOperations)
{
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(156);
    BlockTable blocks;
    NodeTable nodes;
    std::map<std::uint32_t, std::uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        // Only 3000 keys over 20000 steps, so removals, overwrites and refused inserts often meet
        // a key that is present.
        const std::uint32_t key = random() % 3000;
        const std::uint32_t value = random();
        switch (random() % 16) {
        case 0:
        case 1:
        case 2: {
            const bool removed = blocks.RemoveAndDelete(key);
            ASSERT_EQ(removed, nodes.RemoveAndDelete(key));
            ASSERT_EQ(removed, model.erase(key) == 1);
            break;
        }
        case 3: {
            const bool inserted = blocks.Insert(key, value);
            ASSERT_EQ(inserted, nodes.Insert(key, value));
            // An existing key keeps its old value here, as with emplace; the default case
            // overwrites instead.
            ASSERT_EQ(inserted, model.emplace(key, value).second);
            break;
        }
        case 4:
            *blocks.FindOrInsert(key) += 1;
            *nodes.FindOrInsert(key) += 1;
            // An absent key must start from zero in both tables, as operator[] does in the model.
            model[key] += 1;
            break;
        case 5:
            // Reached in about 1 of 16 * 200 = 3200 steps, so a run expects about six clears with
            // long fills between them.
            if (random() % 200 == 0) {
                blocks.Clear();
                nodes.Clear();
                model.clear();
                // Zero blocks is allowed too: the clear may come before anything was stored.
                ASSERT_LE(blocks.BlockCount(), 1u);
            }
            break;
        default:
            ASSERT_TRUE(blocks.Set(key, value));
            ASSERT_TRUE(nodes.Set(key, value));
            model[key] = value;
            break;
        }
        // The probe is drawn apart from the changed key, so damage to an unrelated chain shows up
        // within a few steps.
        const std::uint32_t probe = random() % 3000;
        const auto found = model.find(probe);
        const IntNode* node = blocks.FindNode(probe);
        ASSERT_EQ(node != nullptr, found != model.end());
        if (node != nullptr) {
            ASSERT_EQ(node->value, found->second);
        }
    }
    ASSERT_EQ(blocks.Count(), model.size());
    // Walk order depends on the bucket count, so the order comparison below needs both tables to
    // have grown alike.
    EXPECT_EQ(blocks.BucketCount(), nodes.BucketCount());
    EXPECT_EQ(InOrder(blocks), InOrder(nodes));
}

TEST(HashBlockTable, aReservedFillTakesOneBlockAndAClearKeepsOnlyTheLargest)
{
    BlockTable table;
    for (std::uint32_t k = 0; k < 100; ++k) // grows block by block: 16, 16, 32, 64
        ASSERT_TRUE(table.Set(k, k));
    // Inserts 1, 17, 33 and 65 each find the earlier blocks full: 16 + 16 + 32 + 64 = 128 nodes.
    EXPECT_EQ(table.BlockCount(), 4u);
    EXPECT_EQ(table.NodeCapacity(), 128u);

    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.BlockCount(), 1u);
    EXPECT_EQ(table.NodeCapacity(), 64u);

    // A fill that fits the kept block needs no other; a larger one gets one block of its size.
    ASSERT_TRUE(table.ReserveNodes(50));
    EXPECT_EQ(table.BlockCount(), 1u);
    ASSERT_TRUE(table.ReserveNodes(64));
    EXPECT_EQ(table.BlockCount(), 1u);
    ASSERT_TRUE(table.ReserveNodes(65));
    EXPECT_EQ(table.BlockCount(), 2u);
    for (std::uint32_t k = 0; k < 65; ++k)
        ASSERT_TRUE(table.Set(k, k + 1));
    EXPECT_EQ(table.BlockCount(), 2u);
    EXPECT_EQ(table.FindNode(64)->value, 65u);
    EXPECT_TRUE(table.ReserveNodes(0));
}

TEST(HashBlockTable, aRemovedNodesStorageIsTheNextNodes)
{
    BlockTable table;
    for (std::uint32_t k = 0; k < 16; ++k)
        table.Set(k, k);
    // Kept only to compare addresses: once key 5 is removed, this pointer must not be read
    // through.
    IntNode* removed = table.FindNode(5);
    ASSERT_TRUE(table.RemoveAndDelete(5));
    EXPECT_FALSE(table.RemoveAndDelete(5));
    // Sixteen keys filled the only block, so without the freed slot this insert would need a
    // second one.
    ASSERT_TRUE(table.Set(100, 7));
    EXPECT_EQ(table.FindNode(100), removed);
    EXPECT_EQ(table.NodeCapacity(), 16u);

    // Erasing while walking gives storage back too and leaves the rest walkable.
    for (auto it = table.Begin(); it != table.End();) {
        // Erasing already moves the iterator to the next node; stepping again would skip one.
        if (it->key % 2 == 0)
            table.EraseAndDelete(it);
        else
            ++it;
    }
    for (const auto& [key, value] : InOrder(table))
        EXPECT_EQ(key % 2, 1u) << value;
    EXPECT_EQ(table.Count(), 7u); // 1, 3, 7, 9, 11, 13, 15
    EXPECT_EQ(table.NodeCapacity(), 16u);
}

// Values that own memory are destroyed exactly once, whether removed, cleared, overwritten or
// left to the table's destruction.
struct LiveCountedValue {
    static int live;
    LiveCountedValue() { ++live; }
    // Declaring this copy constructor also suppresses the implicit move constructor, so moving a
    // value is counted as a copy and live stays exact.
    LiveCountedValue(const LiveCountedValue& other) : text(other.text) { ++live; }
    // Assignment replaces the text of an object that already exists, so the count must not change.
    LiveCountedValue& operator=(const LiveCountedValue& other) = default;
    ~LiveCountedValue() { --live; }
    std::string text = std::string(40, 'x'); // past the short-string buffer
};
int LiveCountedValue::live = 0;

TEST(HashBlockTable, nodesThatOwnMemoryAreDestroyedOnce)
{
    using CountedNode = HashMapNode<std::uint32_t, LiveCountedValue>;
    LiveCountedValue::live = 0;
    {
        HashBlockTable<CountedNode> table;
        for (std::uint32_t k = 0; k < 40; ++k)
            table.Set(k, LiveCountedValue());
        // The temporaries passed to Set are gone by now, so the 40 are the values inside the
        // nodes.
        EXPECT_EQ(LiveCountedValue::live, 40);
        table.RemoveAndDelete(3);
        EXPECT_EQ(LiveCountedValue::live, 39);
        HashBlockTable<CountedNode> copy(table);
        EXPECT_EQ(LiveCountedValue::live, 78);
        copy.Clear();
        EXPECT_EQ(LiveCountedValue::live, 39);
        HashBlockTable<CountedNode> moved(std::move(table));
        // Moving the table hands its nodes over; a duplicated value would raise the count above
        // 39.
        EXPECT_EQ(LiveCountedValue::live, 39);
        EXPECT_TRUE(table.IsEmpty());
        copy = std::move(moved);
        EXPECT_EQ(LiveCountedValue::live, 39);
        EXPECT_EQ(copy.Count(), 39u);
    }
    EXPECT_EQ(LiveCountedValue::live, 0);
}

TEST(HashBlockTable, aCopyKeepsBucketCountAndChainOrderAndAMoveLeavesAnEmptyTable)
{
    BlockTable table(11);
    for (std::uint32_t k = 0; k < 200; ++k)
        table.Set(k * 11, k); // many keys share a bucket
    BlockTable copy;
    // Gives the target a node and a 16-node block of its own, so the assignment has to drop old
    // content first.
    copy.Set(1, 1);
    copy = table;
    EXPECT_EQ(copy.BucketCount(), table.BucketCount());
    EXPECT_EQ(InOrder(copy), InOrder(table));
    EXPECT_EQ(copy.NodeCapacity(), 16u + 200u); // the block its one node had, then one for all it copied

    // Taken before the move, since the source has nothing left to list afterwards.
    const auto order = InOrder(table);
    BlockTable moved(std::move(table));
    EXPECT_EQ(InOrder(moved), order);
    EXPECT_TRUE(table.IsEmpty());
    // Unlike Clear, which keeps one block, a move takes them all, so the next Set has to allocate
    // again.
    EXPECT_EQ(table.BlockCount(), 0u);
    ASSERT_TRUE(table.Set(5, 6)); // a moved-from table is usable again
    EXPECT_EQ(table.FindNode(5)->value, 6u);
}

} // namespace
