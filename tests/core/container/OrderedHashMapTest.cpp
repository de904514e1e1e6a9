/*
 * Checks a map that finds payloads by 64-bit key and also keeps its nodes in a list whose order
 * the caller controls. Entries arrive either by value, through Set and AddSorted, or as nodes
 * built by the caller and handed over. Most checks read the keys back in list order, since that
 * order is part of the contract and a plain lookup would not show it. A shared pointer used as
 * payload counts how many payloads are alive.
 */
#include "core/container/OrderedHashMap.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t Key(std::uint32_t high, std::uint32_t low)
{
    return (std::uint64_t{high} << 32) | low;
}

// Iteration follows the list and not the buckets, so the result is the order set by insertions and
// moves.
template <class Payload> std::vector<std::uint64_t> KeysInOrder(const OrderedHashMap<Payload>& map)
{
    std::vector<std::uint64_t> keys;
    for (auto& node : map) {
        keys.push_back(node.key);
    }
    return keys;
}

TEST(OrderedHashMap, insertSortedOrdersByHighHalfThenLowHalf)
{
    OrderedHashMap<int> map;
    EXPECT_TRUE(map.AddSorted(Key(1, 5), 1));
    EXPECT_TRUE(map.AddSorted(Key(0, 9), 2));
    EXPECT_TRUE(map.AddSorted(Key(1, 2), 3));
    // Read as signed, this low half would be -1 and sort before 9; it has to come after it.
    EXPECT_TRUE(map.AddSorted(Key(0, 0xFFFFFFFFu), 4)); // low halves compare unsigned
    EXPECT_FALSE(map.AddSorted(Key(1, 2), 5));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{Key(0, 9), Key(0, 0xFFFFFFFFu), Key(1, 2), Key(1, 5)}));
    EXPECT_EQ(*map.Find(Key(1, 2)), 3);
}

TEST(OrderedHashMap, setOfAPresentKeyMovesItsNodeToTheBackAndKeepsTheOldPayload)
{
    OrderedHashMap<std::string> map;
    map.Set(1, "one");
    map.Set(2, "two");
    map.Set(3, "three");
    // Set reports success although "uno" is dropped: for a present key it changes the position and
    // leaves the payload alone.
    EXPECT_TRUE(map.Set(1, "uno"));
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{2, 3, 1}));
    EXPECT_EQ(*map.Find(1), "one");
    EXPECT_EQ(map.Count(), 3u);
}

TEST(OrderedHashMap, insertionsOfAPresentKeyChangeNothing)
{
    OrderedHashMap<int> map;
    map.Set(7, 70);
    // A refused insertion leaves the node with the caller. That is why one node can be offered
    // three times and must be deleted here afterwards.
    auto* duplicate = new OrderedHashMap<int>::Node(7, std::make_unique<int>(71));
    EXPECT_FALSE(map.InsertFront(duplicate));
    EXPECT_FALSE(map.InsertBack(duplicate));
    EXPECT_FALSE(map.InsertSorted(duplicate));
    delete duplicate;
    EXPECT_EQ(*map.Find(7), 70);
    EXPECT_EQ(map.Count(), 1u);
}

TEST(OrderedHashMap, nodeInsertionsPlaceNodesWhereAsked)
{
    using Node = OrderedHashMap<int>::Node;
    OrderedHashMap<int> map;
    // The map takes over nodes it accepts, so this test deletes none of them.
    auto* a = new Node(1, std::make_unique<int>(1));
    auto* b = new Node(2, std::make_unique<int>(2));
    auto* c = new Node(3, std::make_unique<int>(3));
    map.InsertBack(a);
    map.InsertFront(b);
    // The list was 2, 1 before this call; placing node 3 after node 2 gives 2, 3, 1.
    map.InsertAfter(b, c);
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{2, 3, 1}));
    map.MoveToBack(b);
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{3, 1, 2}));
    auto* d = new Node(4, std::make_unique<int>(4));
    map.MoveToBack(d); // not in the map yet: added
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{3, 1, 2, 4}));
    EXPECT_EQ(map.Count(), 4u);
}

TEST(OrderedHashMap, removeAndClearDestroyNodesAndPayloads)
{
    auto shared = std::make_shared<int>(0);
    {
        OrderedHashMap<std::shared_ptr<int>> map;
        for (std::uint64_t k = 0; k < 5; ++k) {
            map.Set(k, shared);
        }
        // Six owners: the local pointer and one payload copy for each of the five keys.
        EXPECT_EQ(shared.use_count(), 6);
        EXPECT_TRUE(map.Remove(2));
        EXPECT_FALSE(map.Remove(2));
        EXPECT_EQ(shared.use_count(), 5);
        EXPECT_EQ(KeysInOrder(map), (std::vector<std::uint64_t>{0, 1, 3, 4}));
        map.Clear();
        EXPECT_EQ(map.Count(), 0u);
        EXPECT_EQ(map.Head(), nullptr);
        EXPECT_EQ(shared.use_count(), 1);
        // Leaves one entry behind so that the final count also proves the destructor frees
        // payloads.
        map.Set(9, shared);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(OrderedHashMap, aCopyKeepsTheListOrderAndOwnsItsPayloads)
{
    OrderedHashMap<int> map;
    map.Set(5, 50);
    map.Set(1, 10);
    map.Set(3, 30);
    OrderedHashMap<int> copy(map);
    // Key 5 comes first in both maps, so the copy must repeat the list order and not sort the
    // keys.
    EXPECT_EQ(KeysInOrder(copy), KeysInOrder(map));
    *copy.Find(5) = 99;
    EXPECT_EQ(*map.Find(5), 50);
}

} // namespace
