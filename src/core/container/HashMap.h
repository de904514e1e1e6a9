// HashMap: the program's one chained hash map, intrusive over caller-allocated nodes.
//
// A node starts with its key and the chain link (`key`, `next`), followed by whatever
// payload the instance needs. The map only links nodes into bucket chains; bucket counts
// are always primes of PrimeTable, and the map grows to the next prime when it would hold
// more than two nodes per bucket. An empty map owns no bucket array, and a lookup in it
// returns at once.
//
// Ownership: HashMap (the core) frees only its bucket array when destroyed; Clear deletes
// the nodes. HashTable is the owning form: its destructor deletes every node, and it can be
// copied (same bucket count, same chain order). Iteration runs in bucket order from the
// first used bucket; Erase(iterator) unlinks the current node and advances, so nodes may
// be removed while walking.
//
// Keys hash through HashMapKeyTraits<Key> (32-bit ids by themselves, 64-bit ids by the sum
// of their halves, pointers by Robert Jenkins' integer hash). The bucket of a key is its
// hash modulo the bucket count, exactly: stored maps list their entries in this order. A
// traits class may instead give `Bucket(key, bucketCount)` when a key's bucket cannot be
// derived from one 32-bit hash (a 64-bit key taken modulo the count, a key whose bucket is
// cached in the key itself); every placement and lookup then goes through it.
//
// Lookups in a map of more than a few nodes go through a lookup index beside the chains: an
// open-addressed array (power-of-two size, linear probing, at most three quarters full, half
// while it fits a core's L2 cache, a quarter while small) of one slot per distinct key, holding
// the first node of that key in chain order together with a copy of the key when the key is small
// and trivially copyable (else its 32-bit hash): 12 bytes a slot for keys of up to four bytes, 16
// for wider. A hit then costs one cache line of the index and never touches the node for small
// keys, and a miss ends at the first empty slot, usually in the same line; walking the chains
// instead costs two dependent loads before the first key compare. The chains stay the single
// record of order (iteration, stored forms), so the index changes no order anywhere: it is kept
// in step on every link and unlink, and a map that cannot allocate it just walks its chains. Keys
// must not change while their node is linked (as the chains already require). Maps whose traits
// give their own Bucket rule have no index.
//
// The stored forms (the prime-index byte, the entry count, the entries) belong to the
// serialization library; HashMapBucketCountIsPlausible is the shared check its reader uses
// before it allocates a bucket array for a count read from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The sorted bucket counts, roughly doubling.
inline constexpr std::uint32_t kPrimeTableSize = 23;
inline constexpr std::uint32_t PrimeTable[kPrimeTableSize] = {
    11,    23,    47,     89,     191,    383,     761,     1531,    3067,     6143,     12281,   24571,
    49139, 98299, 196597, 393209, 786431, 1572853, 3145721, 6291449, 12582893, 25165813, 50331599};

// Index of the first element not less than key in a sorted array; count when none is.
inline std::uint32_t LowerBoundUInt32(const std::uint32_t* values, std::uint32_t count, std::uint32_t key) noexcept
{
    std::uint32_t first = 0;
    while (count > 0) {
        const std::uint32_t half = count / 2;
        if (values[first + half] < key) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// The PrimeTable index of the first prime not below request (the last index when none is).
inline std::uint32_t PrimeTableIndexFor(std::uint32_t request) noexcept
{
    const std::uint32_t index = LowerBoundUInt32(PrimeTable, kPrimeTableSize, request);
    return index < kPrimeTableSize ? index : kPrimeTableSize - 1;
}

inline std::uint32_t PrimeBucketCountFor(std::uint32_t request) noexcept
{
    return PrimeTable[PrimeTableIndexFor(request)];
}

// Whether a bucket count read from outside data is one a writer could have produced for
// entryCount entries without asking for a table far beyond them: any count up to 49139
// (the tables every map starts with or reaches by ordinary growth below 100,000 entries),
// and above that no more than the prime two growth steps past the entry count. A damaged
// prime-index byte can otherwise ask for tens of millions of buckets.
inline bool HashMapBucketCountIsPlausible(std::uint32_t bucketCount, std::uint32_t entryCount) noexcept
{
    constexpr std::uint32_t kAlwaysAcceptable = 49139;
    if (bucketCount <= kAlwaysAcceptable) {
        return true;
    }
    const std::uint32_t index = PrimeTableIndexFor(entryCount);
    const std::uint32_t limit = PrimeTable[index + 2 < kPrimeTableSize ? index + 2 : kPrimeTableSize - 1];
    return bucketCount <= limit;
}

// The bucket count a reader builds for a stored table: the stored count when plausible, else
// the largest table a writer could have chosen for entryCount. Maps never shrink, so a map
// that once held a hundred thousand entries and was then emptied saves a large table over
// few entries; reading it into a smaller table keeps every entry, where refusing it would
// lose the whole saved image, and a damaged index byte still cannot ask for a huge array.
inline std::uint32_t HashMapReadableBucketCount(std::uint32_t bucketCount, std::uint32_t entryCount) noexcept
{
    if (HashMapBucketCountIsPlausible(bucketCount, entryCount)) {
        return bucketCount;
    }
    const std::uint32_t index = PrimeTableIndexFor(entryCount);
    const std::uint32_t limit = PrimeTable[index + 2 < kPrimeTableSize ? index + 2 : kPrimeTableSize - 1];
    return limit > 49139 ? limit : 49139;
}

// Robert Jenkins' 32-bit integer hash.
inline std::uint32_t JenkinsHash32(std::uint32_t a) noexcept
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// Hash and equality of a key kind. Specialise for further key types (StringKeys.h does
// so for the strings, an id type for its own layout).
template <class Key, class Enable = void> struct HashMapKeyTraits;

template <class Key> struct HashMapKeyTraits<Key, std::enable_if_t<std::is_integral_v<Key> && (sizeof(Key) <= 4)>> {
    static std::uint32_t Hash(Key key) noexcept { return static_cast<std::uint32_t>(key); }
    static bool Equal(Key a, Key b) noexcept { return a == b; }
};

// 64-bit ids: low half + high half.
template <class Key> struct HashMapKeyTraits<Key, std::enable_if_t<std::is_integral_v<Key> && sizeof(Key) == 8>> {
    static std::uint32_t Hash(Key key) noexcept
    {
        const auto v = static_cast<std::uint64_t>(key);
        return static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(v >> 32);
    }
    static bool Equal(Key a, Key b) noexcept { return a == b; }
};

template <class Key> struct HashMapKeyTraits<Key, std::enable_if_t<std::is_enum_v<Key>>> {
    static std::uint32_t Hash(Key key) noexcept { return static_cast<std::uint32_t>(key); }
    static bool Equal(Key a, Key b) noexcept { return a == b; }
};

// Pointers: the Jenkins hash of the address divided by 4 (folded to 32 bits).
template <class Key> struct HashMapKeyTraits<Key, std::enable_if_t<std::is_pointer_v<Key>>> {
    static std::uint32_t Hash(Key key) noexcept
    {
        const auto v = reinterpret_cast<std::uintptr_t>(key) >> 2;
        return JenkinsHash32(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(std::uint64_t{v} >> 32));
    }
    static bool Equal(Key a, Key b) noexcept { return a == b; }
};

// Node of a map from Key to Value.
template <class Key, class Value> struct HashMapNode {
    using KeyType = Key;
    using ValueType = Value;
    HashMapNode() = default;
    HashMapNode(const Key& k, const Value& v) : key(k), value(v) {}
    HashMapNode(const Key& k, Value&& v) : key(k), value(std::move(v)) {}
    HashMapNode(const HashMapNode& other) : key(other.key), value(other.value) {}
    HashMapNode& operator=(const HashMapNode&) = delete;

    Key key{};
    HashMapNode* next = nullptr;
    Value value{};
};

// Node of a key-only set.
template <class Key> struct HashSetNode {
    using KeyType = Key;
    HashSetNode() = default;
    explicit HashSetNode(const Key& k) : key(k) {}
    HashSetNode(const HashSetNode& other) : key(other.key) {}
    HashSetNode& operator=(const HashSetNode&) = delete;

    Key key{};
    HashSetNode* next = nullptr;
};

template <class Map, bool Const> class HashMapIterator;

template <class Node, class Traits = HashMapKeyTraits<std::remove_cvref_t<decltype(std::declval<Node&>().key)>>>
class HashMap {
public:
    using NodeType = Node;
    using Key = std::remove_cvref_t<decltype(std::declval<Node&>().key)>;
    using KeyTraits = Traits;
    using Iterator = HashMapIterator<HashMap, false>;
    using ConstIterator = HashMapIterator<HashMap, true>;
    friend Iterator;
    friend ConstIterator;

    // An empty map whose bucket count is the first prime not below the request.
    explicit HashMap(std::uint32_t requestedSize = 23) noexcept { SetBucketCount(PrimeBucketCountFor(requestedSize)); }

    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    HashMap(HashMap&& other) noexcept { StealFrom(other); }
    HashMap& operator=(HashMap&& other) noexcept
    {
        if (this != &other) {
            FreeBuckets();
            StealFrom(other);
        }
        return *this;
    }

    // Frees the bucket array only; the nodes belong to the owner of the map.
    ~HashMap() { FreeBuckets(); }

    std::uint32_t Count() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    std::uint32_t BucketCount() const noexcept { return m_bucketCount; }
    bool HasBucketArray() const noexcept { return m_buckets != nullptr; }

    // --- Lookup ----------------------------------------------------------------------

    Iterator Find(const Key& key) noexcept
    {
        if (m_count == 0) {
            return End();
        }
        Node** slot = m_buckets + BucketOfKey(key);
        if (m_index != nullptr) {
            return Iterator(this, slot, IndexFind(key));
        }
        Node* node = *slot;
        while (node != nullptr && !Traits::Equal(node->key, key)) {
            node = node->next;
        }
        return Iterator(this, slot, node);
    }

    ConstIterator Find(const Key& key) const noexcept
    {
        auto it = const_cast<HashMap*>(this)->Find(key);
        return ConstIterator(this, it.m_slot, it.m_node);
    }

    // The node of key, or null.
    Node* FindNode(const Key& key) const noexcept
    {
        // An emptied map keeps its index, all slots empty: it answers misses by itself.
        if (m_index != nullptr) {
            return IndexFind(key);
        }
        if (m_count == 0) {
            return nullptr;
        }
        Node* node = m_buckets[BucketOfKey(key)];
        while (node != nullptr && !Traits::Equal(node->key, key)) {
            node = node->next;
        }
        return node;
    }

    // Lookup by a precomputed hash and a predicate on nodes (keys of another type).
    template <class Predicate> Node* FindNodeHashed(std::uint32_t hash, Predicate&& matches) const
    {
        if (m_count == 0) {
            return nullptr;
        }
        for (Node* node = m_buckets[BucketOf(hash)]; node != nullptr; node = node->next) {
            if (matches(*node)) {
                return node;
            }
        }
        return nullptr;
    }

    bool Contains(const Key& key) const noexcept { return FindNode(key) != nullptr; }

    // --- Linking prepared nodes ------------------------------------------------------

    // Links a node at the head of its bucket, growing first when the map would hold more
    // than two nodes per bucket. Keys are not tested for duplicates.
    void InsertNode(Node* node)
    {
        EnsureBuckets();
        if (2 * std::uint64_t{m_bucketCount} < std::uint64_t{m_count} + 1) {
            Grow();
        }
        LinkAtHead(node);
        IndexLinked(node);
    }

    // As InsertNode unless a node of an equal key is linked already: then false and nothing
    // is linked. One hash serves the test and the link.
    bool InsertNodeUnique(Node* node) { return InsertNodeUniqueHashed(node, Traits::Hash(node->key)); }
    // InsertNodeUnique with the node's hash (Traits::Hash of its key) already at hand.
    bool InsertNodeUniqueHashed(Node* node, std::uint32_t hash)
    {
        EnsureBuckets();
        if (2 * std::uint64_t{m_bucketCount} < std::uint64_t{m_count} + 1) {
            Grow();
        }
        Node** slot = m_buckets + BucketOf(hash);
        if (m_index != nullptr) {
            if (IndexFind(node->key) != nullptr) {
                return false;
            }
        } else {
            for (const Node* at = *slot; at != nullptr; at = at->next) {
                if (Traits::Equal(at->key, node->key)) {
                    return false;
                }
            }
        }
        node->next = *slot;
        *slot = node;
        ++m_count;
        LowerFirstUsed(slot);
        IndexLinked(node);
        return true;
    }

    // Links after hint when hint lies in the node's bucket, else at the head; no growth.
    void InsertNode(Node* node, Node* hint)
    {
        EnsureBuckets();
        const std::uint32_t bucket = BucketOfKey(node->key);
        if (hint != nullptr && BucketOfKey(hint->key) == bucket) {
            node->next = hint->next;
            hint->next = node;
            ++m_count;
            LowerFirstUsed(m_buckets + bucket);
            IndexLinked(node);
            return;
        }
        LinkAtHead(node);
        IndexLinked(node);
    }

    // Links a node just before the first node of its chain whose key is equal, or at the end
    // of the chain when none is, so equal keys stay adjacent, newest first. Grows first like
    // InsertNode.
    void InsertNodeMulti(Node* node)
    {
        EnsureBuckets();
        if (2 * std::uint64_t{m_bucketCount} < std::uint64_t{m_count} + 1) {
            Grow();
        }
        Node** slot = m_buckets + BucketOfKey(node->key);
        Node** link = slot;
        while (*link != nullptr && !Traits::Equal((*link)->key, node->key)) {
            link = &(*link)->next;
        }
        node->next = *link;
        *link = node;
        ++m_count;
        LowerFirstUsed(slot);
        IndexLinked(node);
    }

    // Links at the head of the node's bucket; the bucket count never changes.
    void InsertNodeFixed(Node* node)
    {
        EnsureBuckets();
        LinkAtHead(node);
        IndexLinked(node);
    }

    // Unlinks the iterator's node, advances the iterator and hands the node back.
    Node* Erase(Iterator& it) noexcept
    {
        Node* node = it.m_node;
        if (node == nullptr) {
            return nullptr;
        }
        Node** slot = it.m_slot;
        it.Next();
        Unlink(slot, node);
        return node;
    }

    // Unlinks the node of key and hands it back (null when absent); the caller frees it.
    Node* Remove(const Key& key) noexcept
    {
        if (m_count == 0) {
            return nullptr;
        }
        Node** link = m_buckets + BucketOfKey(key);
        while (*link != nullptr) {
            Node* node = *link;
            if (Traits::Equal(node->key, key)) {
                Node* const rest = node->next;
                *link = rest;
                node->next = nullptr;
                --m_count;
                IndexUnlinked(node, rest);
                return node;
            }
            link = &node->next;
        }
        return nullptr;
    }

    // Unlinks this very node (not merely one with its key); false when it is not linked
    // here. One bucket walk: for callers that keep their nodes inside other objects.
    bool UnlinkNode(Node* node) noexcept
    {
        if (m_count == 0 || node == nullptr) {
            return false;
        }
        const std::uint32_t before = m_count;
        Unlink(nullptr, node);
        return m_count != before;
    }

    // UnlinkNode with the node's hash (Traits::Hash of its key) kept from its insertion.
    bool UnlinkNodeHashed(Node* node, std::uint32_t hash) noexcept
    {
        if (m_count == 0 || node == nullptr) {
            return false;
        }
        const std::uint32_t before = m_count;
        Unlink(m_buckets + BucketOf(hash), node);
        return m_count != before;
    }

    // --- Owning operations on nodes allocated with new -------------------------------

    // Deletes every node; the bucket array stays allocated.
    void Clear() noexcept
    {
        if (m_buckets == nullptr) {
            m_count = 0;
            return;
        }
        for (Node** slot = m_firstUsed; slot != BucketsEnd(); ++slot) {
            Node* node = *slot;
            *slot = nullptr;
            while (node != nullptr) {
                Node* next = node->next;
                delete node;
                node = next;
            }
        }
        m_count = 0;
        m_firstUsed = BucketsEnd();
        IndexReset();
    }

    // Deletes every node and frees the bucket array and the index, leaving the map as a
    // moved-from one: an owner's last act, which need not empty the arrays it frees (clearing
    // a large table's index cost a fifth of its destruction).
    void DeleteAllAndFree() noexcept
    {
        if (m_buckets != nullptr) {
            for (Node** slot = m_firstUsed; slot != BucketsEnd(); ++slot) {
                for (Node* node = *slot; node != nullptr;) {
                    Node* next = node->next;
                    delete node;
                    node = next;
                }
            }
        }
        FreeBuckets();
    }

    // Unlinks every node without freeing it.
    void UnlinkAll() noexcept
    {
        if (m_buckets != nullptr) {
            std::memset(static_cast<void*>(m_buckets), 0, sizeof(Node*) * m_bucketCount);
            m_firstUsed = BucketsEnd();
        }
        m_count = 0;
        IndexReset();
    }

    // Inserts a new node when the key is absent; false (nothing changed) when present or
    // when the node cannot be allocated.
    template <class V> bool Insert(const Key& key, V&& value)
    {
        if (Contains(key)) {
            return false;
        }
        Node* node = new (std::nothrow) Node(key, std::forward<V>(value));
        if (node == nullptr) {
            return false;
        }
        InsertAbsentNode(node);
        return true;
    }

    // Key-only sets: true when inserted, false when present.
    bool InsertKey(const Key& key)
    {
        if (Contains(key)) {
            return false;
        }
        Node* node = new (std::nothrow) Node(key);
        if (node == nullptr) {
            return false;
        }
        InsertAbsentNode(node);
        return true;
    }

    // Overwrites the value of key or inserts a new node; false only when allocation fails.
    template <class V> bool Set(const Key& key, V&& value)
    {
        if (Node* node = FindNode(key)) {
            node->value = std::forward<V>(value);
            return true;
        }
        Node* node = new (std::nothrow) Node(key, std::forward<V>(value));
        if (node == nullptr) {
            return false;
        }
        InsertAbsentNode(node);
        return true;
    }

    // Copies the value of key out; false (out untouched) when absent.
    template <class V> bool Get(const Key& key, V& out) const
    {
        if (const Node* node = FindNode(key)) {
            out = node->value;
            return true;
        }
        return false;
    }

    // Address of the value stored under key, or null.
    auto* FindValue(const Key& key) const noexcept
    {
        Node* node = FindNode(key);
        return node != nullptr ? &node->value : static_cast<decltype(&node->value)>(nullptr);
    }

    // The value of key, inserting a default one when absent; null when allocation fails.
    auto* FindOrInsert(const Key& key)
    {
        if (Node* node = FindNode(key)) {
            return &node->value;
        }
        Node* node = new (std::nothrow) Node();
        if (node == nullptr) {
            return static_cast<decltype(&node->value)>(nullptr);
        }
        node->key = key;
        InsertAbsentNode(node);
        return &node->value;
    }

    // Removes key and deletes its node; whether it was present.
    bool RemoveAndDelete(const Key& key) noexcept
    {
        Node* node = Remove(key);
        delete node;
        return node != nullptr;
    }

    // Makes this map a copy of other: cleared, rehashed to other's bucket count, then one
    // copied node per source node in iteration order, each linked after the previous one,
    // so bucket count and chain order match.
    bool Assign(const HashMap& other)
    {
        if (this == &other) {
            return true;
        }
        Clear();
        Rehash(other.m_bucketCount);
        Node* previous = nullptr;
        for (auto it = other.Begin(); it != other.End(); ++it) {
            Node* copy = new (std::nothrow) Node(*it.m_node);
            if (copy == nullptr) {
                return false;
            }
            copy->next = nullptr;
            InsertNode(copy, previous);
            previous = copy;
        }
        return true;
    }

    // --- Bucket count ----------------------------------------------------------------

    // Relinks every node into a bucket array of the first prime not below newCount.
    bool Rehash(std::uint32_t newCount)
    {
        newCount = PrimeBucketCountFor(newCount);
        if (newCount == m_bucketCount) {
            return true;
        }
        // Every node is relinked at the head of its new bucket in reverse iteration order
        // (old buckets from the last, each chain reversed first while its nodes are in
        // cache), so nodes that share a bucket afterwards keep their iteration order. An
        // empty map is left without a bucket array.
        Node** const oldBuckets = m_buckets;
        Node** const oldFirstUsed = m_firstUsed;
        Node** const oldEnd = oldBuckets != nullptr ? BucketsEnd() : nullptr;
        const std::uint32_t oldCount = m_count;
        m_buckets = nullptr;
        m_firstUsed = nullptr;
        m_count = 0;
        SetBucketCount(newCount);
        if (oldCount != 0) {
            EnsureBuckets();
            for (Node** slot = oldEnd; slot-- > oldFirstUsed;) {
                Node* reversed = nullptr;
                for (Node* node = *slot; node != nullptr;) {
                    Node* next = node->next;
                    node->next = reversed;
                    reversed = node;
                    node = next;
                }
                while (reversed != nullptr) {
                    Node* next = reversed->next;
                    LinkAtHead(reversed);
                    reversed = next;
                }
            }
        }
        delete[] oldBuckets;
        return true;
    }

    // Before filling an empty map with a known number of nodes: sizes the lookup index for
    // all of them at once, so the fill never doubles it on the way. Changes nothing a lookup
    // sees; a map with nodes, an unindexed map or one too small to be indexed is left as is,
    // and an index that cannot be had is left to be built as the nodes come.
    void ReserveIndex(std::uint32_t entries) noexcept
    {
        if constexpr (kIndexed) {
            if (m_count != 0 || entries <= kIndexFrom || m_indexState == kIndexUnavailable) {
                return;
            }
            const std::uint32_t size = IndexSizeFor(entries);
            if (m_index != nullptr && m_indexMask + 1 >= size) {
                return;
            }
            IndexSlot* const old = m_index;
            m_index = nullptr;
            if (!IndexAllocate(size)) {
                m_index = old;
                return;
            }
            std::free(old);
            m_indexState = kIndexClean;
        }
    }

    // Moves to the next prime (the largest prime stays).
    void Grow()
    {
        const std::uint32_t index = LowerBoundUInt32(PrimeTable, kPrimeTableSize, m_bucketCount);
        if (index + 1 < kPrimeTableSize) {
            Rehash(PrimeTable[index + 1]);
        }
    }

    // --- Iteration -------------------------------------------------------------------

    Iterator Begin() noexcept
    {
        Node** slot = FirstNonEmpty();
        return slot == nullptr ? End() : Iterator(this, slot, *slot);
    }
    Iterator End() noexcept { return Iterator(this, nullptr, nullptr); }
    ConstIterator Begin() const noexcept
    {
        Node** slot = const_cast<HashMap*>(this)->FirstNonEmpty();
        return slot == nullptr ? End() : ConstIterator(this, slot, *slot);
    }
    ConstIterator End() const noexcept { return ConstIterator(this, nullptr, nullptr); }
    Iterator begin() noexcept { return Begin(); }
    Iterator end() noexcept { return End(); }
    ConstIterator begin() const noexcept { return Begin(); }
    ConstIterator end() const noexcept { return End(); }

    // The bucket index of a hash (for tests and stored forms that list bucket order).
    std::uint32_t BucketOf(std::uint32_t hash) const noexcept
    {
        // Exact hash % bucketCount by a precomputed reciprocal (Lemire's fastmod): lookups
        // are the hot path and a 32-bit division costs several times more.
        const std::uint64_t low = m_modMultiplier * hash;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(low) * m_bucketCount) >> 64);
    }

    // The bucket index of a key under the current bucket count.
    std::uint32_t BucketOfKey(const Key& key) const noexcept
    {
        if constexpr (requires { Traits::Bucket(key, std::uint32_t{1}); }) {
            return Traits::Bucket(key, m_bucketCount);
        } else {
            return BucketOf(Traits::Hash(key));
        }
    }

private:
    Node** BucketsEnd() const noexcept { return m_buckets + m_bucketCount; }

    void SetBucketCount(std::uint32_t count) noexcept
    {
        m_bucketCount = count;
        m_modMultiplier = ~std::uint64_t{0} / count + 1;
    }

    void EnsureBuckets()
    {
        if (m_buckets == nullptr) {
            m_buckets = new Node*[m_bucketCount]();
            m_firstUsed = BucketsEnd();
        }
    }

    void FreeBuckets() noexcept
    {
        delete[] m_buckets;
        m_buckets = nullptr;
        m_firstUsed = nullptr;
        m_count = 0;
        IndexFree();
    }

    void LinkAtHead(Node* node) noexcept
    {
        Node** slot = m_buckets + BucketOfKey(node->key);
        node->next = *slot;
        *slot = node;
        ++m_count;
        LowerFirstUsed(slot);
    }

    void LowerFirstUsed(Node** slot) noexcept
    {
        if (slot < m_firstUsed) {
            m_firstUsed = slot;
        }
    }

    Node** SlotOf(Node* node) const noexcept { return m_buckets + BucketOfKey(node->key); }

    void Unlink(Node** slot, Node* node) noexcept
    {
        if (slot == nullptr) {
            slot = SlotOf(node);
        }
        for (Node** link = slot; *link != nullptr; link = &(*link)->next) {
            if (*link == node) {
                Node* const rest = node->next;
                *link = rest;
                node->next = nullptr;
                --m_count;
                IndexUnlinked(node, rest);
                return;
            }
        }
    }

    // Scans from the first-used hint and advances it past empty buckets.
    Node** FirstNonEmpty() noexcept
    {
        if (m_count == 0 || m_buckets == nullptr) {
            return nullptr;
        }
        Node** slot = m_firstUsed;
        while (slot != BucketsEnd() && *slot == nullptr) {
            ++slot;
        }
        m_firstUsed = slot;
        return slot == BucketsEnd() ? nullptr : slot;
    }

    void StealFrom(HashMap& other) noexcept
    {
        m_buckets = other.m_buckets;
        m_firstUsed = other.m_firstUsed;
        m_bucketCount = other.m_bucketCount;
        m_modMultiplier = other.m_modMultiplier;
        m_count = other.m_count;
        m_index = other.m_index;
        m_indexMask = other.m_indexMask;
        m_indexShift = other.m_indexShift;
        m_indexUsed = other.m_indexUsed;
        m_indexState = other.m_indexState;
        other.m_buckets = nullptr;
        other.m_firstUsed = nullptr;
        other.m_count = 0;
        other.m_index = nullptr;
        other.m_indexUsed = 0;
        other.m_indexState = kIndexClean;
    }

    // InsertNode for a node whose key a lookup just found absent: the index takes it
    // without probing for the key again.
    void InsertAbsentNode(Node* node)
    {
        EnsureBuckets();
        if (2 * std::uint64_t{m_bucketCount} < std::uint64_t{m_count} + 1) {
            Grow();
        }
        LinkAtHead(node);
        if (m_index != nullptr) {
            IndexAdd(node);
        } else {
            IndexLinked(node);
        }
    }

    // --- Lookup index -----------------------------------------------------------------

    // Maps of at most this many nodes walk their chains: the index would not pay for itself.
    static constexpr std::uint32_t kIndexFrom = 8;
    static constexpr std::uint32_t kIndexMinSize = 32;
    // The index is kept at most kIndexLoadNum / kIndexLoadDen full once it is large: a map of a
    // million keys then keeps a 24 MiB index inside the L3 cache, where the lines a lookup
    // misses cost more than the runs of the higher load.
    static constexpr std::uint64_t kIndexLoadNum = 3, kIndexLoadDen = 4;
    // An index of up to kIndexSparseSlots slots (16 KiB) fits the L1 cache at any load, so there
    // the load is kept at a quarter: nearly every key then sits in its home slot, and a lookup's
    // walk ends at its first slot, which the branch predictor gets right, where at three quarters
    // one lookup in five walks on and pays a mispredicted branch for it.
    static constexpr std::uint32_t kIndexSparseSlots = 1024;
    static constexpr std::uint64_t kIndexSparseLoadNum = 1, kIndexSparseLoadDen = 4;
    // Below kIndexHalfLoadSlots slots (384 KiB of 12-byte slots, inside a core's 1 MiB L2) a
    // lookup's cost is the mispredicted branch of a key that is not in its home slot, not the
    // line it reads: at half load 85 % of ten thousand keys sit at home, at three quarters 70 %,
    // and a hit costs a fifth less, a miss half. A map of ten thousand ids keeps a 384 KiB index.
    static constexpr std::uint32_t kIndexHalfLoadSlots = 32768;

    // Whether an index of size slots may hold entries.
    static bool IndexHolds(std::uint64_t size, std::uint64_t entries) noexcept
    {
        if (size <= kIndexSparseSlots) {
            return entries * kIndexSparseLoadDen <= size * kIndexSparseLoadNum;
        }
        if (size <= kIndexHalfLoadSlots) {
            return entries * 2 <= size;
        }
        return entries * kIndexLoadDen <= size * kIndexLoadNum;
    }
    // A traits Bucket function places keys by a rule of its own, and such a key's Hash need
    // not agree with its Equal (handles of equal script values hash apart): those maps keep
    // walking their chains.
    static constexpr bool kIndexed = !requires(const Key& key) { Traits::Bucket(key, std::uint32_t{1}); };
    static constexpr bool kIndexKeepsKey =
        std::is_trivially_copyable_v<Key> && std::is_trivially_destructible_v<Key> && sizeof(Key) <= 8;
    // Default traits of plain integers, enums and pointers compare with ==, so the index can
    // spread the whole key rather than the (for 64-bit ids, folded) 32-bit hash.
    static constexpr bool kIndexHashesWholeKey =
        std::is_same_v<Traits, HashMapKeyTraits<Key>> &&
        (std::is_integral_v<Key> || std::is_enum_v<Key> || std::is_pointer_v<Key>);

    using IndexProbe = std::conditional_t<kIndexKeepsKey, Key, std::uint32_t>; // the key, or its hash

    struct WideIndexSlot {
        Node* node; // null: empty
        IndexProbe probe;
    };
    // A probe of four bytes or less beside an 8-byte pointer would leave a quarter of a 16-byte
    // slot as padding: those slots are packed to 12 bytes, so a map of ten thousand ids keeps
    // its index well inside the L2 cache and a million-entry index fits the L3. The pointer
    // then lies on a 4-byte boundary (x86-64 loads it as any other); one slot in eight
    // straddles two cache lines, which costs less than the lines a third more slots fill.
#pragma pack(push, 4)
    struct NarrowIndexSlot {
        Node* node; // null: empty
        IndexProbe probe;
    };
#pragma pack(pop)
    using IndexSlot = std::conditional_t<(sizeof(IndexProbe) <= 4), NarrowIndexSlot, WideIndexSlot>;
    static_assert(sizeof(IndexSlot) <= sizeof(WideIndexSlot));
    static_assert(sizeof(IndexProbe) > 4 || sizeof(Node*) != 8 || sizeof(IndexSlot) == 12);

    // States of m_indexState: no duplicate key linked since the last reset; a duplicate was
    // linked (an unlink then looks for the next node of its key); the index could not be
    // allocated (the chains serve every lookup until the map is cleared).
    static constexpr std::uint8_t kIndexClean = 0, kIndexDuplicates = 1, kIndexUnavailable = 2;

    static std::uint64_t IndexSpread(std::uint64_t x) noexcept { return x * 0x9E3779B97F4A7C15ull; }

    static std::uint64_t IndexHashOfKey(const Key& key) noexcept
    {
        if constexpr (kIndexHashesWholeKey) {
            if constexpr (std::is_pointer_v<Key>) {
                return IndexSpread(reinterpret_cast<std::uintptr_t>(key));
            } else {
                return IndexSpread(static_cast<std::uint64_t>(key));
            }
        } else {
            return IndexSpread(Traits::Hash(key));
        }
    }

    static auto IndexProbeOf(const Key& key) noexcept
    {
        if constexpr (kIndexKeepsKey) {
            return key;
        } else {
            return static_cast<std::uint32_t>(Traits::Hash(key));
        }
    }

    std::uint64_t IndexHashOfSlot(const IndexSlot& slot) const noexcept
    {
        if constexpr (kIndexKeepsKey) {
            return IndexHashOfKey(slot.probe);
        } else {
            return IndexSpread(slot.probe);
        }
    }

    std::uint32_t IndexHome(std::uint64_t hash) const noexcept
    {
        return static_cast<std::uint32_t>(hash >> m_indexShift);
    }

    bool IndexSlotMatches(const IndexSlot& slot, const Key& key, const IndexProbe& probe) const noexcept
    {
        if constexpr (kIndexKeepsKey) {
            (void)probe;
            return Traits::Equal(slot.probe, key);
        } else {
            return slot.probe == probe && Traits::Equal(slot.node->key, key);
        }
    }

    IndexSlot* IndexFindSlot(const Key& key) const noexcept
    {
        const auto probe = IndexProbeOf(key);
        for (std::uint32_t i = IndexHome(IndexHashOfKey(key));; i = (i + 1) & m_indexMask) {
            IndexSlot& slot = m_index[i];
            if (slot.node == nullptr) {
                return nullptr;
            }
            if (IndexSlotMatches(slot, key, probe)) {
                return &slot;
            }
        }
    }

    Node* IndexFind(const Key& key) const noexcept
    {
        if constexpr (kIndexHashesWholeKey) {
            // One test a slot ends the walk, with one branch: the slot holds the key (a hit)
            // or is empty (a miss, whose answer is the empty slot's null node). An empty slot
            // still holding a stale copy of the key answers null too, rightly: a key's run
            // ends at the first empty slot. Only keys compared with == are compared before
            // the slot is known to be used: other traits may read through what they compare.
            for (std::uint32_t i = IndexHome(IndexHashOfKey(key));; i = (i + 1) & m_indexMask) {
                const IndexSlot& slot = m_index[i];
                if (Traits::Equal(slot.probe, key) | (slot.node == nullptr)) {
                    return slot.node;
                }
            }
        }
        const IndexSlot* slot = IndexFindSlot(key);
        return slot != nullptr ? slot->node : nullptr;
    }

    // A fresh zeroed index of size slots (a power of two); false when it cannot be had.
    bool IndexAllocate(std::uint32_t size) noexcept
    {
        auto* slots = static_cast<IndexSlot*>(std::calloc(size, sizeof(IndexSlot)));
        if (slots == nullptr) {
            return false;
        }
        m_index = slots;
        m_indexMask = size - 1;
        std::uint8_t shift = 64;
        for (std::uint32_t s = size; s > 1; s >>= 1) {
            --shift;
        }
        m_indexShift = shift;
        m_indexUsed = 0;
        return true;
    }

    // The smallest index size that holds entries within its load limit.
    static std::uint32_t IndexSizeFor(std::uint32_t entries) noexcept
    {
        std::uint32_t size = kIndexMinSize;
        while (!IndexHolds(size, entries) && size < (1u << 31)) {
            size <<= 1;
        }
        return size;
    }

    void IndexPlace(const IndexSlot& entry) noexcept
    {
        std::uint32_t i = IndexHome(IndexHashOfSlot(entry));
        while (m_index[i].node != nullptr) {
            i = (i + 1) & m_indexMask;
        }
        m_index[i] = entry;
        ++m_indexUsed;
    }

    void IndexGiveUp() noexcept
    {
        IndexFree();
        m_indexState = kIndexUnavailable;
    }

    // Doubles the index when one more entry would pass the load limit; false when the index is
    // gone (it could not be allocated: the chains serve every lookup).
    bool IndexMakeRoom() noexcept
    {
        if (IndexHolds(std::uint64_t{m_indexMask} + 1, std::uint64_t{m_indexUsed} + 1)) {
            return true;
        }
        IndexSlot* const old = m_index;
        const std::uint32_t oldSize = m_indexMask + 1;
        if (!IndexAllocate(oldSize * 2)) {
            m_index = old;
            IndexGiveUp();
            return false;
        }
        for (std::uint32_t i = 0; i < oldSize; ++i) {
            if (old[i].node != nullptr) {
                IndexPlace(old[i]);
            }
        }
        std::free(old);
        return true;
    }

    // Adds a key known to be absent from the index.
    void IndexAdd(Node* node) noexcept
    {
        if (IndexMakeRoom()) {
            IndexPlace(IndexSlot{node, IndexProbeOf(node->key)});
        }
    }

    // Builds the index over every linked node once the map passes kIndexFrom nodes: chains
    // are walked in order, so the first node of each key is the one kept.
    void IndexBuild() noexcept
    {
        if (!IndexAllocate(IndexSizeFor(m_count))) {
            IndexGiveUp();
            return;
        }
        for (Node** slot = m_firstUsed; slot != BucketsEnd(); ++slot) {
            for (Node* node = *slot; node != nullptr; node = node->next) {
                if (IndexFindSlot(node->key) == nullptr) {
                    IndexAdd(node);
                    if (m_index == nullptr) {
                        return;
                    }
                } else {
                    m_indexState = kIndexDuplicates;
                }
            }
        }
    }

    // After node was linked into its chain.
    void IndexLinked(Node* node) noexcept
    {
        if constexpr (!kIndexed) {
            return;
        }
        if (m_index == nullptr) {
            if (m_count > kIndexFrom && m_indexState != kIndexUnavailable) {
                IndexBuild();
            }
            return;
        }
        if (!IndexMakeRoom()) {
            return;
        }
        // One probe finds the key's entry or the empty slot that ends its run.
        const Key& key = node->key;
        const auto probe = IndexProbeOf(key);
        IndexSlot* slot = m_index + IndexHome(IndexHashOfKey(key));
        while (slot->node != nullptr && !IndexSlotMatches(*slot, key, probe)) {
            slot = m_index + ((static_cast<std::uint32_t>(slot - m_index) + 1) & m_indexMask);
        }
        if (slot->node == nullptr) {
            *slot = IndexSlot{node, probe};
            ++m_indexUsed;
            return;
        }
        // A further node of a linked key: it becomes the key's entry when it now comes
        // before the one held.
        m_indexState = kIndexDuplicates;
        for (const Node* at = node->next; at != nullptr; at = at->next) {
            if (at == slot->node) {
                slot->node = node;
                return;
            }
        }
    }

    // After node was unlinked from its chain; rest is what followed it there.
    void IndexUnlinked(Node* node, Node* rest) noexcept
    {
        if (m_index == nullptr) {
            return;
        }
        IndexSlot* slot = IndexFindSlot(node->key);
        if (slot == nullptr || slot->node != node) {
            return;
        }
        if (m_indexState == kIndexDuplicates) {
            for (Node* at = rest; at != nullptr; at = at->next) {
                if (Traits::Equal(at->key, node->key)) {
                    slot->node = at;
                    return;
                }
            }
        }
        IndexErase(static_cast<std::uint32_t>(slot - m_index));
    }

    // Empties slot hole and shifts later entries of its probe run back over it, so no
    // lookup ever has to step over a removed entry.
    void IndexErase(std::uint32_t hole) noexcept
    {
        for (std::uint32_t i = (hole + 1) & m_indexMask; m_index[i].node != nullptr; i = (i + 1) & m_indexMask) {
            const std::uint32_t home = IndexHome(IndexHashOfSlot(m_index[i]));
            // Entry i may move to the hole when its home does not lie in (hole, i].
            if (((i - home) & m_indexMask) >= ((i - hole) & m_indexMask)) {
                m_index[hole] = m_index[i];
                hole = i;
            }
        }
        m_index[hole].node = nullptr;
        --m_indexUsed;
    }

    void IndexReset() noexcept
    {
        if (m_index != nullptr) {
            std::memset(static_cast<void*>(m_index), 0, sizeof(IndexSlot) * (std::size_t{m_indexMask} + 1));
            m_indexUsed = 0;
        }
        m_indexState = kIndexClean;
    }

    void IndexFree() noexcept
    {
        std::free(m_index);
        m_index = nullptr;
        m_indexUsed = 0;
        m_indexState = kIndexClean;
    }

    Node** m_buckets = nullptr;
    Node** m_firstUsed = nullptr;
    std::uint32_t m_bucketCount = 0;
    std::uint32_t m_count = 0;
    std::uint64_t m_modMultiplier = 0;
    IndexSlot* m_index = nullptr;
    std::uint32_t m_indexMask = 0;
    std::uint32_t m_indexUsed = 0;
    std::uint8_t m_indexShift = 64;
    std::uint8_t m_indexState = kIndexClean;
};

// {map, bucket slot, node}; the end iterator has neither slot nor node.
template <class Map, bool Const> class HashMapIterator {
public:
    using Node = typename Map::NodeType;
    using NodePtr = std::conditional_t<Const, const Node*, Node*>;
    using MapPtr = std::conditional_t<Const, const Map*, Map*>;

    HashMapIterator() = default;
    HashMapIterator(MapPtr map, Node** slot, Node* node) noexcept : m_map(map), m_slot(slot), m_node(node) {}
    // A mutable iterator converts to a const one.
    template <bool C = Const, class = std::enable_if_t<C>>
    HashMapIterator(const HashMapIterator<Map, false>& other) noexcept
        : m_map(other.m_map), m_slot(other.m_slot), m_node(other.m_node)
    {
    }

    NodePtr GetNode() const noexcept { return m_node; }
    bool IsEnd() const noexcept { return m_node == nullptr; }
    // The bucket slot the iterator names (also after a failed Find); null at the end.
    Node* const* Slot() const noexcept { return m_slot; }

    NodePtr operator->() const noexcept { return m_node; }
    auto& operator*() const noexcept { return *static_cast<NodePtr>(m_node); }

    // The next node of the chain, else the first node of a later bucket, else the end.
    void Next() noexcept
    {
        if (m_node == nullptr) {
            return;
        }
        if (m_node->next != nullptr) {
            m_node = m_node->next;
            return;
        }
        Node** const end = m_map->m_buckets + m_map->m_bucketCount;
        for (Node** slot = m_slot + 1; slot < end; ++slot) {
            if (*slot != nullptr) {
                m_slot = slot;
                m_node = *slot;
                return;
            }
        }
        m_slot = nullptr;
        m_node = nullptr;
    }

    HashMapIterator& operator++() noexcept
    {
        Next();
        return *this;
    }
    HashMapIterator PostIncrement() noexcept
    {
        HashMapIterator old = *this;
        Next();
        return old;
    }

    friend bool operator==(const HashMapIterator& a, const HashMapIterator& b) noexcept { return a.m_node == b.m_node; }

private:
    friend Map;
    friend class HashMapIterator<Map, !Const>;
    MapPtr m_map = nullptr;
    Node** m_slot = nullptr;
    Node* m_node = nullptr;
};

// The owning wrapper: deletes every node when destroyed; copies keep bucket count and
// chain order.
template <class Node, class Traits = HashMapKeyTraits<std::remove_cvref_t<decltype(std::declval<Node&>().key)>>>
class HashTable : public HashMap<Node, Traits> {
    using Base = HashMap<Node, Traits>;

public:
    explicit HashTable(std::uint32_t requestedSize = 23) noexcept : Base(requestedSize) {}
    HashTable(const HashTable& other) : Base(23) { Base::Assign(other); }
    HashTable& operator=(const HashTable& other)
    {
        Base::Assign(other);
        return *this;
    }
    HashTable(HashTable&& other) noexcept = default;
    HashTable& operator=(HashTable&& other) noexcept
    {
        if (this != &other) {
            Base::Clear();
            Base::operator=(std::move(other));
        }
        return *this;
    }
    ~HashTable() { Base::DeleteAllAndFree(); }
};
