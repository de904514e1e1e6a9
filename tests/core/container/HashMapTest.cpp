#include "core/container/HashMap.h"
#include "core/container/PointerHashMap.h"

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using IntNode = HashMapNode<std::uint32_t, std::uint32_t>;
using IntTable = HashTable<IntNode>;

struct RequestCase {
    std::uint32_t requested;
    std::uint32_t buckets;
};

class HashMapRequestedSize : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HashMapRequestedSize, givesTheFirstPrimeNotBelowTheRequest)
{
    IntTable map(GetParam().requested);
    EXPECT_EQ(map.BucketCount(), GetParam().buckets);
    EXPECT_FALSE(map.HasBucketArray());
}

INSTANTIATE_TEST_SUITE_P(
    Table, HashMapRequestedSize,
    ::testing::ValuesIn(std::initializer_list<RequestCase>{
        {0, 11}, {11, 11}, {12, 23}, {23, 23}, {24, 47}, {50331599, 50331599}, {100000000, 50331599}}));

TEST(HashMap, growsFrom23To47BucketsAtThe47thInsert)
{
    IntTable map(23);
    for (std::uint32_t k = 0; k < 46; ++k) {
        map.InsertNode(new IntNode(k * 7, k));
    }
    EXPECT_EQ(map.BucketCount(), 23u);
    map.InsertNode(new IntNode(1000, 0));
    EXPECT_EQ(map.BucketCount(), 47u);
    EXPECT_EQ(map.Count(), 47u);
    for (std::uint32_t k = 0; k < 46; ++k) {
        auto it = map.Find(k * 7);
        ASSERT_FALSE(it.IsEnd());
        EXPECT_EQ(it->value, k);
    }
}

TEST(HashMap, growthStopsAtTheLargestPrime)
{
    IntTable map(50331599);
    map.Grow();
    EXPECT_EQ(map.BucketCount(), 50331599u);
}

TEST(HashMap, findInAnEmptyMapReturnsTheEndWithoutABucketArray)
{
    IntTable map;
    EXPECT_TRUE(map.Find(5).IsEnd());
    EXPECT_EQ(map.Find(5), map.End());
    EXPECT_FALSE(map.HasBucketArray());
    EXPECT_EQ(map.Begin(), map.End());
}

TEST(HashMap, findOfAnAbsentKeyStillNamesItsBucket)
{
    IntTable map(11);
    map.Insert(3u, 1u);
    auto it = map.Find(14); // same bucket as 3
    EXPECT_TRUE(it.IsEnd());
    ASSERT_NE(it.Slot(), nullptr);
    EXPECT_EQ((*it.Slot())->key, 3u);
}

TEST(HashMap, clearKeepsTheBucketArrayAndDeletesTheNodes)
{
    IntTable map;
    for (std::uint32_t k = 0; k < 10; ++k) {
        map.Insert(k, k);
    }
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_TRUE(map.HasBucketArray());
    EXPECT_EQ(map.Begin(), map.End());
    map.Insert(4u, 4u);
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_EQ(map.Begin()->key, 4u);
}

// A value that counts its live copies, so a table's destruction shows every node deleted.
struct CountedHashValue {
    explicit CountedHashValue(int* counter = nullptr) : live(counter)
    {
        if (live != nullptr) ++*live;
    }
    CountedHashValue(CountedHashValue&& other) noexcept : live(other.live) { other.live = nullptr; }
    CountedHashValue& operator=(CountedHashValue&& other) noexcept
    {
        std::swap(live, other.live);
        return *this;
    }
    ~CountedHashValue()
    {
        if (live != nullptr) --*live;
    }
    int* live;
};

// Small tables walk their chains, large ones keep a lookup index too: destroying either, a
// table moved from, or a cleared one refilled, deletes each node once.
TEST(HashMap, aDestroyedTableDeletesEveryNodeOnce)
{
    using CountedTable = HashTable<HashMapNode<std::uint32_t, CountedHashValue>>;
    for (const std::uint32_t entries : {0u, 1u, 10u, 3000u}) {
        int live = 0;
        {
            CountedTable table;
            for (std::uint32_t k = 0; k < entries; ++k)
                table.Insert(k * 7919u, CountedHashValue(&live));
            EXPECT_EQ(live, static_cast<int>(entries));
            CountedTable moved(std::move(table));
            CountedTable refilled;
            refilled.Insert(1u, CountedHashValue(&live));
            refilled.Clear();
            for (std::uint32_t k = 0; k < entries; ++k)
                refilled.Insert(k, CountedHashValue(&live));
            EXPECT_EQ(live, static_cast<int>(2 * entries));
        }
        EXPECT_EQ(live, 0) << entries << " entries";
    }
}

TEST(HashMap, iterationRunsInBucketOrderWithNewestFirstInAChain)
{
    IntTable map(11);
    for (std::uint32_t k : {2u, 13u, 5u, 24u, 0u}) {
        map.Insert(k, 0u);
    }
    std::vector<std::uint32_t> seen;
    for (auto& node : map) {
        seen.push_back(node.key);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 24, 13, 2, 5}));
}

TEST(HashMap, eraseDuringIterationUnlinksAndAdvances)
{
    IntTable map(11);
    for (std::uint32_t k = 0; k < 40; ++k) {
        map.Insert(k, k);
    }
    for (auto it = map.Begin(); it != map.End();) {
        if (it->key % 2 == 0) {
            delete map.Erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(map.Count(), 20u);
    std::set<std::uint32_t> left;
    for (auto& node : map) {
        left.insert(node.key);
    }
    EXPECT_EQ(left.size(), 20u);
    for (std::uint32_t k = 0; k < 40; ++k) {
        EXPECT_EQ(map.Contains(k), k % 2 == 1) << k;
    }
}

TEST(HashMap, insertKeepsTheFirstValueAndSetOverwrites)
{
    IntTable map;
    EXPECT_TRUE(map.Insert(1u, 10u));
    EXPECT_FALSE(map.Insert(1u, 20u));
    std::uint32_t out = 0;
    EXPECT_TRUE(map.Get(1u, out));
    EXPECT_EQ(out, 10u);
    EXPECT_TRUE(map.Set(1u, 30u));
    EXPECT_TRUE(map.Set(2u, 40u));
    EXPECT_EQ(*map.FindValue(1u), 30u);
    EXPECT_EQ(*map.FindValue(2u), 40u);
    EXPECT_EQ(map.FindValue(3u), nullptr);
    *map.FindOrInsert(3u) += 5;
    EXPECT_EQ(*map.FindValue(3u), 5u);
    EXPECT_EQ(map.Count(), 3u);
}

TEST(HashMap, getOnAnEmptyMapLeavesTheOutValue)
{
    IntTable map;
    std::uint32_t out = 77;
    EXPECT_FALSE(map.Get(1u, out));
    EXPECT_EQ(out, 77u);
}

TEST(HashMap, removeHandsTheNodeBack)
{
    IntTable map;
    map.Insert(5u, 50u);
    map.Insert(16u, 160u);
    IntNode* node = map.Remove(5u);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 50u);
    EXPECT_EQ(map.Remove(5u), nullptr);
    EXPECT_EQ(map.Count(), 1u);
    delete node;
}

TEST(HashMap, rehashKeepsEveryNodeAndTheOrderWithinABucket)
{
    IntTable map(11);
    for (std::uint32_t k = 0; k < 100; ++k) {
        map.Insert(k * 3, k);
    }
    EXPECT_TRUE(map.Rehash(5000));
    EXPECT_EQ(map.BucketCount(), 6143u);
    EXPECT_EQ(map.Count(), 100u);
    for (std::uint32_t k = 0; k < 100; ++k) {
        EXPECT_EQ(*map.FindValue(k * 3), k);
    }
    // 0, 253 and 506 share bucket 0 of both 11 and 23: inserted in that order, listed
    // newest first, and still so after the rehash.
    IntTable small(11);
    for (std::uint32_t k : {0u, 253u, 506u}) {
        small.Insert(k, 0u);
    }
    small.Rehash(23);
    std::vector<std::uint32_t> seen;
    for (auto& node : small) {
        seen.push_back(node.key);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{506, 253, 0}));
}

TEST(HashMap, aCopyHasTheSameBucketCountAndChainOrder)
{
    IntTable map(11);
    for (std::uint32_t k : {1u, 12u, 23u, 4u, 15u}) {
        map.Insert(k, k + 100);
    }
    map.Rehash(11);
    IntTable copy(map);
    EXPECT_EQ(copy.BucketCount(), map.BucketCount());
    std::vector<std::uint32_t> a, b;
    for (auto& n : map) {
        a.push_back(n.key);
    }
    for (auto& n : copy) {
        b.push_back(n.key);
        EXPECT_EQ(n.value, n.key + 100);
    }
    EXPECT_EQ(a, b);
}

TEST(HashMap, insertNodeFixedNeverChangesTheBucketCount)
{
    IntTable map(11);
    for (std::uint32_t k = 0; k < 100; ++k) {
        map.InsertNodeFixed(new IntNode(k, k));
    }
    EXPECT_EQ(map.BucketCount(), 11u);
    EXPECT_EQ(map.Count(), 100u);
}

TEST(HashMap, theBucketOfAHashIsExactlyTheHashModuloThePrime)
{
    std::mt19937 random(12345);
    for (std::uint32_t prime : PrimeTable) {
        IntTable map(prime);
        for (std::uint32_t hash :
             {0u, 1u, prime - 1, prime, prime + 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
            ASSERT_EQ(map.BucketOf(hash), hash % prime) << hash << " mod " << prime;
        }
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t hash = random();
            ASSERT_EQ(map.BucketOf(hash), hash % prime) << hash << " mod " << prime;
        }
    }
}

TEST(HashMap, sixtyFourBitKeysHashByTheSumOfTheirHalves)
{
    EXPECT_EQ(HashMapKeyTraits<std::uint64_t>::Hash(0x0000000500000007ull), 12u);
    EXPECT_EQ(HashMapKeyTraits<std::uint64_t>::Hash(0xFFFFFFFF00000002ull), 1u);
    HashTable<HashMapNode<std::uint64_t, int>> map;
    map.Insert(0x0000000100000002ull, 1);
    map.Insert(0x0000000200000001ull, 2); // same hash, different key
    EXPECT_EQ(*map.FindValue(0x0000000100000002ull), 1);
    EXPECT_EQ(*map.FindValue(0x0000000200000001ull), 2);
}

// Keys placed by the traits' own bucket function: the key modulo 10 of the bucket count.
struct TensBucketTraits {
    static std::uint32_t Hash(std::uint32_t key) noexcept { return key; }
    static std::uint32_t Bucket(std::uint32_t key, std::uint32_t buckets) noexcept { return (key / 10) % buckets; }
    static bool Equal(std::uint32_t a, std::uint32_t b) noexcept { return a == b; }
};

TEST(HashMap, aTraitsBucketFunctionPlacesAndFindsEveryKey)
{
    HashTable<IntNode, TensBucketTraits> map(11);
    for (std::uint32_t k : {15u, 12u, 31u})
        map.Insert(k, k);
    // 12 and 15 share bucket 1 (newest first), 31 is in bucket 3.
    std::vector<std::uint32_t> order;
    for (auto it = map.Begin(); it != map.End(); ++it)
        order.push_back(it->key);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{12, 15, 31}));
    EXPECT_EQ(*map.FindValue(15), 15u);
    EXPECT_EQ(map.FindValue(5), nullptr);
    map.Rehash(23);
    EXPECT_EQ(*map.FindValue(31), 31u);
    delete map.Remove(12);
    EXPECT_EQ(map.Count(), 2u);
}

TEST(HashMap, insertNodeMultiKeepsEqualKeysAdjacentNewestFirst)
{
    IntTable map(11);
    const auto add = [&](std::uint32_t key, std::uint32_t value) { map.InsertNodeMulti(new IntNode(key, value)); };
    add(1, 10);
    add(12, 20); // bucket 1, no equal key: the end of the chain
    add(1, 11);  // before the first 1
    std::vector<std::uint32_t> values;
    for (auto it = map.Begin(); it != map.End(); ++it)
        values.push_back(it->value);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{11, 10, 20}));
    EXPECT_EQ(map.Count(), 3u);
}

TEST(HashMap, pointerKeysAndKeyOnlySetsWork)
{
    int objects[3];
    HashTable<HashSetNode<int*>> set;
    EXPECT_TRUE(set.InsertKey(&objects[0]));
    EXPECT_TRUE(set.InsertKey(&objects[1]));
    EXPECT_FALSE(set.InsertKey(&objects[0]));
    EXPECT_TRUE(set.Contains(&objects[1]));
    EXPECT_FALSE(set.Contains(&objects[2]));
    EXPECT_TRUE(set.RemoveAndDelete(&objects[1]));
    EXPECT_EQ(set.Count(), 1u);
}

TEST(HashMap, theCoreLeavesItsNodesToTheOwner)
{
    IntNode a(1, 1), b(2, 2);
    {
        HashMap<IntNode> core;
        core.InsertNode(&a);
        core.InsertNode(&b);
        EXPECT_EQ(core.Count(), 2u);
        core.UnlinkAll();
        EXPECT_EQ(core.Count(), 0u);
        core.InsertNode(&a);
    } // only the bucket array is freed; a is on the stack
    EXPECT_EQ(a.key, 1u);
}

// Two nodes with one key (InsertNodeMulti): unlinking by node takes that node, not the first
// with its key, and a node that is not linked leaves the map alone.
TEST(HashMap, unlinkNodeTakesThatVeryNode)
{
    IntNode older(5, 1), newer(5, 2), absent(16, 3);
    HashMap<IntNode> core(11);
    core.InsertNodeMulti(&older);
    core.InsertNodeMulti(&newer);
    EXPECT_FALSE(core.UnlinkNode(&absent));
    EXPECT_TRUE(core.UnlinkNode(&older));
    EXPECT_FALSE(core.UnlinkNode(&older));
    EXPECT_EQ(core.Count(), 1u);
    ASSERT_NE(core.FindNode(5u), nullptr);
    EXPECT_EQ(core.FindNode(5u)->value, 2u);
    EXPECT_TRUE(core.UnlinkNode(&newer));
    EXPECT_TRUE(core.IsEmpty());
    EXPECT_FALSE(core.UnlinkNode(&newer));
}

// A key already linked (here in the same bucket as another) refuses the second node and
// leaves the map as it was; growth still happens at the usual count.
TEST(HashMap, insertNodeUniqueRefusesAKeyAlreadyLinked)
{
    IntNode first(5, 1), sameBucket(16, 2), duplicate(5, 3);
    HashMap<IntNode> core(11);
    EXPECT_TRUE(core.InsertNodeUnique(&first));
    EXPECT_TRUE(core.InsertNodeUnique(&sameBucket));
    EXPECT_FALSE(core.InsertNodeUnique(&duplicate));
    EXPECT_EQ(core.Count(), 2u);
    ASSERT_NE(core.FindNode(5u), nullptr);
    EXPECT_EQ(core.FindNode(5u)->value, 1u);
    core.UnlinkAll();

    IntTable grown(23);
    for (std::uint32_t k = 0; k < 47; ++k) {
        EXPECT_TRUE(grown.InsertNodeUnique(new IntNode(k * 7, k)));
    }
    EXPECT_EQ(grown.BucketCount(), 47u);
    IntNode again(3 * 7, 0);
    EXPECT_FALSE(grown.InsertNodeUnique(&again));
    EXPECT_EQ(grown.Count(), 47u);
}

// The hashed forms find the node's bucket from the hash kept since its insertion, also after
// the map grew in between.
TEST(HashMap, unlinkNodeHashedTakesTheNodeAfterGrowth)
{
    using Traits = HashMapKeyTraits<std::uint32_t>;
    HashMap<IntNode> core(11);
    std::vector<IntNode> nodes;
    nodes.reserve(40);
    for (std::uint32_t k = 0; k < 40; ++k) {
        nodes.emplace_back(k * 5, k);
        ASSERT_TRUE(core.InsertNodeUniqueHashed(&nodes.back(), Traits::Hash(k * 5)));
    }
    EXPECT_GT(core.BucketCount(), 11u);
    IntNode stranger(1000, 0);
    EXPECT_FALSE(core.UnlinkNodeHashed(&stranger, Traits::Hash(1000)));
    for (std::uint32_t k = 0; k < 40; k += 2) {
        EXPECT_TRUE(core.UnlinkNodeHashed(&nodes[k], Traits::Hash(k * 5)));
    }
    EXPECT_EQ(core.Count(), 20u);
    EXPECT_EQ(core.FindNode(10u), nullptr);
    ASSERT_NE(core.FindNode(15u), nullptr);
    core.UnlinkAll();
}

// Long chains: keys k * 11 all share one bucket of an 11-bucket map that never grows. Every
// way of linking and unlinking is mixed at random and checked against a plain multiset.
TEST(HashMap, lookupsStayExactInChainsLongerThanTheTagsReach)
{
    std::mt19937 random(5);
    IntTable map(11);
    std::multiset<std::uint32_t> model;
    std::vector<IntNode*> hints;
    for (int step = 0; step < 4000; ++step) {
        const std::uint32_t key = 11u * (random() % 24);
        switch (random() % 5) {
        case 0:
            map.InsertNodeFixed(new IntNode(key, 0));
            model.insert(key);
            break;
        case 1:
            // InsertNodeMulti grows past two nodes a bucket: only below that, so the chain stays one.
            if (map.Count() + 1 <= 2 * map.BucketCount()) {
                map.InsertNodeMulti(new IntNode(key, 0));
                model.insert(key);
            }
            break;
        case 2: {
            IntNode* hint = map.FindNode(11u * (random() % 24));
            map.InsertNode(new IntNode(key, 0), hint);
            model.insert(key);
            break;
        }
        case 3:
            if (map.RemoveAndDelete(key)) model.erase(model.find(key));
            break;
        default: {
            auto it = map.Find(key);
            if (!it.IsEnd()) {
                delete map.Erase(it);
                model.erase(model.find(key));
            }
            break;
        }
        }
        ASSERT_EQ(map.BucketCount(), 11u);
        ASSERT_EQ(map.Count(), model.size());
        for (std::uint32_t k = 0; k < 24 * 11; k += 11) {
            const IntNode* node = map.FindNode(k);
            ASSERT_EQ(node != nullptr, model.count(k) != 0) << "key " << k << " at step " << step;
            if (node != nullptr) {
                ASSERT_EQ(node->key, k);
            }
        }
    }
}

TEST(HashMap, aMissBesideKeysOfTheSameBucketIsAMiss)
{
    IntTable map(11);
    for (std::uint32_t i = 0; i < 20; ++i)
        map.InsertNodeFixed(new IntNode(11 * i, i));
    for (std::uint32_t i = 20; i < 2000; ++i)
        EXPECT_EQ(map.FindNode(11 * i), nullptr) << 11 * i;
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(map.FindNode(11 * i)->value, i);
}

// Every way of linking, unlinking and relinking mixed at random on growing maps, for each
// kind of plain key, against a plain multiset (16- and 32-bit keys sit in the index's packed
// slots, 64-bit keys and pointers in its wide ones). The 64-bit keys are drawn so that many pairs
// share a hash (their halves sum to the same value) and a bucket; the pointer keys are
// addresses in one array.
template <class Key> struct KeyKind;
template <> struct KeyKind<std::uint32_t> {
    static std::uint32_t Make(std::uint32_t i) { return i * 47u; }
};
template <> struct KeyKind<std::uint16_t> {
    static std::uint16_t Make(std::uint32_t i) { return static_cast<std::uint16_t>(i * 47u); }
};
template <> struct KeyKind<std::uint64_t> {
    static std::uint64_t Make(std::uint32_t i)
    {
        const std::uint64_t high = i % 7;
        return (high << 32) | (1000u - high + i / 7);
    }
};
template <> struct KeyKind<const char*> {
    static const char* Make(std::uint32_t i)
    {
        static const char bytes[4096] = {};
        return bytes + 4 * i;
    }
};

template <class Key> class HashMapKeyKinds : public ::testing::Test {
};
using PlainKeys = ::testing::Types<std::uint16_t, std::uint32_t, std::uint64_t, const char*>;
TYPED_TEST_SUITE(HashMapKeyKinds, PlainKeys);

TYPED_TEST(HashMapKeyKinds, lookupsAgreeWithAModelThroughEveryChange)
{
    using Key = TypeParam;
    using Node = HashMapNode<Key, std::uint32_t>;
    constexpr std::uint32_t kKeys = 300;
    std::mt19937 random(11);
    HashTable<Node> map(11);
    std::multiset<Key> model;
    for (int step = 0; step < 6000; ++step) {
        const Key key = KeyKind<Key>::Make(random() % kKeys);
        switch (random() % 10) {
        case 0:
            map.InsertNode(new Node(key, 0));
            model.insert(key);
            break;
        case 1:
            map.InsertNodeFixed(new Node(key, 0));
            model.insert(key);
            break;
        case 2:
            map.InsertNodeMulti(new Node(key, 0));
            model.insert(key);
            break;
        case 3:
            map.InsertNode(new Node(key, 0), map.FindNode(KeyKind<Key>::Make(random() % kKeys)));
            model.insert(key);
            break;
        case 4:
            if (map.RemoveAndDelete(key)) model.erase(model.find(key));
            break;
        case 5: {
            auto it = map.Find(key);
            if (!it.IsEnd()) {
                delete map.Erase(it);
                model.erase(model.find(key));
            }
            break;
        }
        case 6:
            if (Node* node = map.FindNode(key)) {
                ASSERT_TRUE(map.UnlinkNode(node));
                delete node;
                model.erase(model.find(key));
            }
            break;
        case 7: map.Rehash(PrimeTable[random() % 6]); break;
        case 8: {
            HashTable<Node> copy(map);
            map = std::move(copy);
            break;
        }
        default:
            if (random() % 40 == 0) {
                map.Clear();
                model.clear();
            }
            break;
        }
        ASSERT_EQ(map.Count(), model.size());
        for (std::uint32_t i = 0; i < kKeys; ++i) {
            const Key k = KeyKind<Key>::Make(i);
            const Node* node = map.FindNode(k);
            ASSERT_EQ(node != nullptr, model.count(k) != 0) << "key " << i << " at step " << step;
            ASSERT_EQ(map.Find(k).GetNode(), node);
            if (node != nullptr) {
                ASSERT_EQ(node->key, k);
            }
        }
    }
    // UnlinkAll leaves the nodes to their owner and no lookup may still reach them.
    std::vector<Node*> nodes;
    for (auto it = map.Begin(); it != map.End(); ++it)
        nodes.push_back(it.GetNode());
    map.UnlinkAll();
    for (std::uint32_t i = 0; i < kKeys; ++i)
        EXPECT_EQ(map.FindNode(KeyKind<Key>::Make(i)), nullptr);
    for (Node* node : nodes) {
        node->next = nullptr;
        map.InsertNode(node);
    }
    EXPECT_EQ(map.Count(), nodes.size());
    for (Node* node : nodes)
        EXPECT_NE(map.FindNode(node->key), nullptr);
}

// Multimaps: a lookup must give the first node of its key in chain order (the order the
// stored forms and every walk see), through every way of linking and unlinking, for a key
// the lookup index copies and for one it only knows by hash. The wide key's hash is
// deliberately poor (thirteen values) so that index slots and chains hold many unequal keys
// of one hash.
struct WideKey {
    std::uint32_t id = 0;
    std::uint32_t pad[3] = {};
    bool operator==(const WideKey& other) const { return id == other.id; }
};
struct WideKeyTraits {
    static std::uint32_t Hash(const WideKey& key) noexcept { return key.id % 13; }
    static bool Equal(const WideKey& a, const WideKey& b) noexcept { return a == b; }
};
template <class Key> struct FirstOfKeyKind;
template <> struct FirstOfKeyKind<std::uint32_t> {
    using Traits = HashMapKeyTraits<std::uint32_t>;
    static std::uint32_t Make(std::uint32_t i) { return i * 31u; }
};
template <> struct FirstOfKeyKind<WideKey> {
    using Traits = WideKeyTraits;
    static WideKey Make(std::uint32_t i)
    {
        WideKey key;
        key.id = i;
        return key;
    }
};

template <class Key> class HashMapFirstOfKey : public ::testing::Test {
};
using FirstOfKeyKinds = ::testing::Types<std::uint32_t, WideKey>;
TYPED_TEST_SUITE(HashMapFirstOfKey, FirstOfKeyKinds);

TYPED_TEST(HashMapFirstOfKey, lookupsGiveTheFirstNodeOfTheKeyInChainOrder)
{
    using Kind = FirstOfKeyKind<TypeParam>;
    using Node = HashMapNode<TypeParam, std::uint32_t>;
    using Table = HashTable<Node, typename Kind::Traits>;
    constexpr std::uint32_t kKeys = 90;
    std::mt19937 random(23);
    Table map(11);
    std::uint32_t serial = 0;
    for (int step = 0; step < 5000; ++step) {
        const TypeParam key = Kind::Make(random() % kKeys);
        switch (random() % 9) {
        case 0: map.InsertNode(new Node(key, ++serial)); break;
        case 1: map.InsertNodeMulti(new Node(key, ++serial)); break;
        case 2: map.InsertNodeFixed(new Node(key, ++serial)); break;
        case 3: {
            // After a node of the same key or of another: the new node may or may not come first.
            Node* hint = map.FindNode(random() % 2 == 0 ? key : Kind::Make(random() % kKeys));
            map.InsertNode(new Node(key, ++serial), hint);
            break;
        }
        case 4: map.RemoveAndDelete(key); break;
        case 5: {
            // Unlink a later node of the key, not the first.
            Node* first = map.FindNode(key);
            for (Node* at = first != nullptr ? first->next : nullptr; at != nullptr; at = at->next) {
                if (Kind::Traits::Equal(at->key, key)) {
                    ASSERT_TRUE(map.UnlinkNode(at));
                    delete at;
                    break;
                }
            }
            break;
        }
        case 6: {
            // Erase every node of a few keys while walking.
            for (auto it = map.Begin(); !it.IsEnd();) {
                if (Kind::Traits::Hash(it->key) % 7 == static_cast<std::uint32_t>(step % 7)) {
                    delete map.Erase(it);
                } else {
                    it.Next();
                }
            }
            break;
        }
        case 7: map.Rehash(PrimeTable[random() % 5]); break;
        default:
            if (random() % 30 == 0) {
                Table copy(map);
                map.Clear();
                map = std::move(copy);
            }
            break;
        }
        std::vector<const Node*> first(kKeys, nullptr);
        std::uint32_t walked = 0;
        for (auto it = map.Begin(); !it.IsEnd(); it.Next(), ++walked) {
            for (std::uint32_t i = 0; i < kKeys; ++i) {
                if (first[i] == nullptr && Kind::Traits::Equal(it->key, Kind::Make(i))) {
                    first[i] = it.GetNode();
                }
            }
        }
        ASSERT_EQ(walked, map.Count());
        for (std::uint32_t i = 0; i < kKeys; ++i) {
            const Node* found = map.FindNode(Kind::Make(i));
            ASSERT_EQ(found, first[i]) << "key " << i << " at step " << step;
            ASSERT_EQ(map.Find(Kind::Make(i)).GetNode(), found);
            ASSERT_EQ(map.Contains(Kind::Make(i)), found != nullptr);
        }
    }
}

// Large maps: every present key is found and a miss stays a miss across growth of both the
// chains and the lookup index, and after removing most keys again.
TEST(HashMap, largeMapsFindEveryKeyAndMissEveryOtherThroughGrowthAndRemoval)
{
    IntTable map;
    std::mt19937 random(3);
    std::vector<std::uint32_t> keys;
    std::set<std::uint32_t> present;
    while (keys.size() < 50000) {
        const std::uint32_t k = random();
        if (present.insert(k).second) {
            keys.push_back(k);
            ASSERT_TRUE(map.Insert(k, k ^ 0x5a5a5a5au));
        }
    }
    for (std::uint32_t k : keys) {
        const IntNode* node = map.FindNode(k);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->value, k ^ 0x5a5a5a5au);
    }
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t k = random();
        ASSERT_EQ(map.Contains(k), present.count(k) != 0);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 8 != 0) {
            ASSERT_TRUE(map.RemoveAndDelete(keys[i]));
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(map.Contains(keys[i]), i % 8 == 0) << i;
    }
    EXPECT_EQ(map.Count(), keys.size() / 8);
}

// A map whose index was sized before its fill (as the stored-map reader does) answers exactly
// as one that grew: from its first node on, through a duplicate key, removals and a refill.
TEST(HashMap, anIndexReservedBeforeTheFillFindsWhatTheFillInserted)
{
    for (const std::uint32_t reserved : {0u, 3u, 2000u, 100000u}) {
        IntTable map;
        map.ReserveIndex(reserved);
        for (std::uint32_t k = 0; k < 2000; ++k) {
            ASSERT_TRUE(map.Insert(k * 7919u, k));
            ASSERT_NE(map.FindNode(k * 7919u), nullptr) << reserved << " " << k;
            ASSERT_EQ(map.FindNode(k * 7919u + 1), nullptr) << reserved << " " << k;
        }
        map.InsertNodeMulti(new IntNode(7919u, 99));
        ASSERT_EQ(map.FindNode(7919u)->value, 99u) << reserved;
        ASSERT_TRUE(map.RemoveAndDelete(7919u));
        ASSERT_EQ(map.FindNode(7919u)->value, 1u) << reserved;
        for (std::uint32_t k = 0; k < 2000; k += 2) ASSERT_TRUE(map.RemoveAndDelete(k * 7919u));
        for (std::uint32_t k = 0; k < 2000; ++k) ASSERT_EQ(map.Contains(k * 7919u), k % 2 == 1) << reserved << " " << k;
        map.ReserveIndex(50000); // not empty: nothing changes
        ASSERT_TRUE(map.Contains(3 * 7919u));
        map.Clear();
        map.ReserveIndex(64);
        ASSERT_TRUE(map.Insert(5u, 5u));
        ASSERT_TRUE(map.Contains(5u));
        ASSERT_FALSE(map.Contains(3 * 7919u));
    }
}

// A traits Bucket rule may group keys its Equal calls equal although their Hash differs (as
// script values that compare by content do): lookups must still find them in large maps.
struct ByResidueTraits {
    static std::uint32_t Hash(std::uint32_t key) noexcept { return key; }
    static std::uint32_t Bucket(std::uint32_t key, std::uint32_t bucketCount) noexcept
    {
        return (key % 100) % bucketCount;
    }
    static bool Equal(std::uint32_t a, std::uint32_t b) noexcept { return a % 100 == b % 100; }
};

TEST(HashMap, aTraitsBucketRuleFindsKeysItsEqualJoinsWhateverTheirHash)
{
    HashTable<IntNode, ByResidueTraits> map;
    for (std::uint32_t k = 0; k < 60; ++k) {
        ASSERT_TRUE(map.Insert(k, k));
    }
    for (std::uint32_t k = 0; k < 60; ++k) {
        const IntNode* node = map.FindNode(k + 700);
        ASSERT_NE(node, nullptr) << k;
        EXPECT_EQ(node->value, k);
    }
    EXPECT_EQ(map.FindNode(799), nullptr);
}

TEST(LowerBoundUInt32, findsTheFirstElementNotBelowTheKey)
{
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, kPrimeTableSize, 0), 0u);
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, kPrimeTableSize, 11), 0u);
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, kPrimeTableSize, 12), 1u);
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, kPrimeTableSize, 50331599), 22u);
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, kPrimeTableSize, 50331600), 23u);
    EXPECT_EQ(LowerBoundUInt32(PrimeTable, 0, 5), 0u);
}

TEST(HashMapBucketCount, aDamagedIndexAskingForHugeTablesIsImplausible)
{
    EXPECT_TRUE(HashMapBucketCountIsPlausible(23, 0));
    EXPECT_TRUE(HashMapBucketCountIsPlausible(49139, 0));
    EXPECT_FALSE(HashMapBucketCountIsPlausible(50331599, 3));
    EXPECT_FALSE(HashMapBucketCountIsPlausible(98299, 10));
    EXPECT_TRUE(HashMapBucketCountIsPlausible(196597, 100000));
    EXPECT_TRUE(HashMapBucketCountIsPlausible(50331599, 100000000));
    // Readers build the stored table when plausible, else the largest a writer could have
    // chosen for the entries that follow.
    EXPECT_EQ(HashMapReadableBucketCount(98299, 10), 49139u);
    EXPECT_EQ(HashMapReadableBucketCount(50331599, 0), 49139u);
    EXPECT_EQ(HashMapReadableBucketCount(196597, 100000), 196597u);
    EXPECT_EQ(HashMapReadableBucketCount(50331599, 100000), PrimeTable[PrimeTableIndexFor(100000) + 2]);
}

// A pointer map asked for 20 buckets has 23; the 47th node (count over two per bucket) grows it
// to 47 and every node stays reachable. Duplicate keys are the caller's to avoid.
TEST(PointerHashMapGrowth, growsToTheNextPrimeAtTwoNodesPerBucketKeepingEveryNode)
{
    using PointerNode = HashMapNode<const void*, int>;
    static int cells[48];
    PointerHashMap<PointerNode> map(20);
    EXPECT_EQ(map.BucketCount(), 23u);
    std::vector<PointerNode> nodes(48);
    for (int i = 0; i < 48; ++i) {
        nodes[static_cast<std::size_t>(i)].key = &cells[i];
        nodes[static_cast<std::size_t>(i)].value = i;
        map.InsertNode(&nodes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(map.BucketCount(), i < 46 ? 23u : 47u) << i;
    }
    for (int i = 0; i < 48; ++i) {
        const auto found = map.Find(&cells[i]);
        ASSERT_NE(found.GetNode(), nullptr) << i;
        EXPECT_EQ(found.GetNode()->value, i);
    }
}

} // namespace
