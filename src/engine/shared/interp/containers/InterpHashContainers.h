// The hash maps, multimaps and sets scripts keep as values, over 32-bit words, 64-bit words or
// interpreter handles as keys, with 4-byte, 8-byte or handle values (or none, for sets).
//
// Each container is a core HashTable (same prime bucket counts, same growth rule, same chain
// order) plus a modification counter. The counter moves whenever nodes may have been freed
// or moved (erase, clear, rehash, assignment, reading): iterator values copy it and read as
// being at the end once it differs, so a stale iterator never touches a freed node.
//
// Keys place themselves: a 32-bit key is taken modulo the bucket count, a 64-bit key as an
// unsigned 64-bit number modulo the count, and a handle key by the value of the object it
// names (the value type's Hash), cached in the key record for the bucket count it was
// computed for. Two handle keys are equal when SameValue says so.
//
// Saved forms: maps write the prime index of their bucket count, the entry count as a
// variable-length integer, then every entry in iteration order (through the shared
// prime-indexed reader); sets write one word holding the prime index (top 8 bits) and the
// count (low 24 bits), then every key. Reading keeps bucket counts and chain order and never
// rehashes after the first resize; a handle key keeps its saved bucket index, which must lie
// within the bucket count. Counts are checked against the bytes left before anything is
// allocated; a damaged image records E_FAIL and keeps the entries read before the fault.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"

// The key record of a handle key.
struct InterpHandleKey {
    ScriptHandle handle = kNullScriptHandle;
    mutable std::uint32_t bucket = 0;    // the cached bucket index
    mutable std::uint8_t cached = 0;     // whether `bucket` is set
    mutable std::uint32_t cachedFor = 0; // the bucket count `bucket` was computed for

    InterpHandleKey() = default;
    InterpHandleKey(ScriptHandle h) noexcept : handle(h) {}
};

template <class Key> struct InterpKeyTraits;

template <> struct InterpKeyTraits<std::uint32_t> : HashMapKeyTraits<std::uint32_t> {
    static constexpr std::uint32_t kSavedBytes = 4;
    static constexpr std::uint32_t kEstimateBytes = 4;
    static void SerializeKey(Archive& archive, std::uint32_t& key, std::uint32_t) { archive.SerializeUInt32(key); }
};

template <> struct InterpKeyTraits<std::uint64_t> {
    static constexpr std::uint32_t kSavedBytes = 8;
    static constexpr std::uint32_t kEstimateBytes = 8;
    static std::uint32_t Hash(std::uint64_t key) noexcept
    {
        return static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(key >> 32);
    }
    static std::uint32_t Bucket(std::uint64_t key, std::uint32_t bucketCount) noexcept
    {
        return static_cast<std::uint32_t>(key % bucketCount);
    }
    static bool Equal(std::uint64_t a, std::uint64_t b) noexcept { return a == b; }
    static void SerializeKey(Archive& archive, std::uint64_t& key, std::uint32_t)
    {
        SerializeUInt64Field(archive, key);
    }
};

template <> struct InterpKeyTraits<InterpHandleKey> {
    static constexpr std::uint32_t kSavedBytes = 9; // handle, bucket index, flag byte
    static constexpr std::uint32_t kEstimateBytes = 12;
    static std::uint32_t Hash(const InterpHandleKey& key) noexcept { return static_cast<std::uint32_t>(key.handle); }
    static std::uint32_t Bucket(const InterpHandleKey& key, std::uint32_t bucketCount)
    {
        if (key.cached == 0 || key.cachedFor != bucketCount || key.bucket >= bucketCount) {
            std::uint32_t bucket = InterpHashHandle(key.handle, bucketCount);
            if (bucket >= bucketCount) bucket %= bucketCount;
            key.bucket = bucket;
            key.cached = 1;
            key.cachedFor = bucketCount;
        }
        return key.bucket;
    }
    static bool Equal(const InterpHandleKey& a, const InterpHandleKey& b) { return SameValue(a.handle, b.handle); }
    // Reading trusts a saved bucket index only within the map's bucket count.
    static void SerializeKey(Archive& archive, InterpHandleKey& key, std::uint32_t bucketCount)
    {
        std::uint32_t handle = static_cast<std::uint32_t>(key.handle);
        std::uint32_t bucket = key.bucket;
        std::uint8_t flag = key.cached;
        if (archive.SerializeUInt32(handle) == nullptr || archive.SerializeUInt32(bucket) == nullptr ||
            !SerializeByteField(archive, flag) || archive.IsWriting())
            return;
        if (flag > 1 || bucket >= bucketCount) {
            archive.SetError(E_FAIL);
            return;
        }
        key.handle = static_cast<ScriptHandle>(handle);
        key.bucket = bucket;
        key.cached = 1;
        key.cachedFor = bucketCount;
    }
};

namespace interp_hash_detail {

template <class Value> struct ValueIO {
    static constexpr std::uint32_t kBytes = sizeof(Value);
    static void Serialize(Archive& archive, Value& value)
    {
        if constexpr (sizeof(Value) == 8) {
            std::uint64_t word = static_cast<std::uint64_t>(value);
            SerializeUInt64Field(archive, word);
            value = static_cast<Value>(word);
        } else {
            std::uint32_t word = static_cast<std::uint32_t>(value);
            archive.SerializeUInt32(word);
            value = static_cast<Value>(word);
        }
    }
};

template <class Key, class Value> struct NodeOf {
    using Type = HashMapNode<Key, Value>;
};
template <class Key> struct NodeOf<Key, void> {
    using Type = HashSetNode<Key>;
};

} // namespace interp_hash_detail

// A map (Value given) or set (Value void) of Key. kHandleValues: values are interpreter handles.
template <class Key, class Value, bool kHandleValues = false> class InterpHashContainer {
public:
    using KeyTraits = InterpKeyTraits<Key>;
    using Node = typename interp_hash_detail::NodeOf<Key, Value>::Type;
    using Table = HashTable<Node, KeyTraits>;
    using Iterator = typename Table::Iterator;
    static constexpr bool kIsSet = std::is_void_v<Value>;
    static constexpr bool kHandleKeys = std::is_same_v<Key, InterpHandleKey>;
    static constexpr bool kHoldsHandles = kHandleKeys || kHandleValues;
    static constexpr std::uint32_t kRequestedSize = 23;

    InterpHashContainer() noexcept : m_table(kRequestedSize) {}
    explicit InterpHashContainer(std::uint32_t requestedSize) noexcept : m_table(requestedSize) {}
    // Same bucket count and chain order as the source.
    InterpHashContainer(const InterpHashContainer& other) : m_table(other.m_table.BucketCount())
    {
        m_table.Assign(other.m_table);
    }
    InterpHashContainer& operator=(const InterpHashContainer& other)
    {
        Assign(other);
        return *this;
    }

    std::uint32_t Count() const noexcept { return m_table.Count(); }
    std::uint32_t BucketCount() const noexcept { return m_table.BucketCount(); }
    // Moves whenever nodes may have been freed or moved; iterators compare it with their copy.
    std::uint32_t Modifications() const noexcept { return m_modifications; }
    const Table& Core() const noexcept { return m_table; }

    // --- Iteration and lookup -----------------------------------------------------------

    Iterator Begin() noexcept { return m_table.Begin(); }
    Iterator End() noexcept { return m_table.End(); }
    Iterator Find(const Key& key) noexcept { return m_table.Find(key); }
    Node* FindNode(const Key& key) const { return m_table.FindNode(key); }
    bool Contains(const Key& key) const { return m_table.FindNode(key) != nullptr; }

    // The first node after the run of nodes equal to key that starts at its first match; the
    // end when the key is absent or the run reaches the end.
    Iterator After(const Key& key)
    {
        Iterator it = m_table.Find(key);
        while (!it.IsEnd() && KeyTraits::Equal(it->key, key))
            it.Next();
        return it;
    }

    // The length of the run of equal keys that starts at the key's first node (0 when absent).
    std::uint32_t CountEqual(const Key& key)
    {
        std::uint32_t count = 0;
        for (Iterator it = m_table.Find(key); !it.IsEnd() && KeyTraits::Equal(it->key, key); it.Next())
            ++count;
        return count;
    }

    // --- Insertion ----------------------------------------------------------------------

    // Inserts when the key is absent: true; false when present or out of memory.
    bool InsertUnique(const Key& key) requires kIsSet { return LinkNew(key, false); }
    template <class V = Value> bool InsertUnique(const Key& key, const V& value) requires(!kIsSet)
    {
        return LinkNew(key, false, value);
    }
    // Inserts next to the entries of an equal key (newest first); false only when out of memory.
    template <class V = Value> bool InsertMulti(const Key& key, const V& value) requires(!kIsSet)
    {
        return LinkNew(key, true, value);
    }
    // Overwrites the value of a present key, else inserts; false only when out of memory.
    template <class V = Value> bool Set(const Key& key, const V& value) requires(!kIsSet)
    {
        if (Node* node = m_table.FindNode(key)) {
            node->value = value;
            return true;
        }
        return LinkNew(key, false, value);
    }

    // --- Removal ------------------------------------------------------------------------

    // Removes and frees the first node of key; whether one was present.
    bool Remove(const Key& key)
    {
        Node* node = m_table.Remove(key);
        if (node == nullptr) return false;
        delete node;
        ++m_modifications;
        return true;
    }
    // Removes every node of key; how many.
    std::uint32_t RemoveAll(const Key& key)
    {
        std::uint32_t removed = 0;
        while (Remove(key))
            ++removed;
        return removed;
    }
    // Moves the iterator to the following node and frees the one it stood on; false at the end.
    bool EraseAt(Iterator& it)
    {
        Node* node = m_table.Erase(it);
        if (node == nullptr) return false;
        delete node;
        ++m_modifications;
        return true;
    }
    // Frees every node; the bucket array stays.
    void Clear() noexcept
    {
        m_table.Clear();
        ++m_modifications;
    }

    // --- Bucket count -------------------------------------------------------------------

    // Relinks every node into the first prime bucket count not below the request (nothing
    // moves when that is the current count); false when the new bucket array cannot be made.
    bool Rehash(std::uint32_t requested)
    {
        if (PrimeBucketCountFor(requested) == m_table.BucketCount()) return true;
        const bool done = m_table.Rehash(requested);
        ++m_modifications;
        return done;
    }
    // The next prime up (the largest stays).
    bool Grow() { return Step(+1); }
    // The previous prime down (the smallest stays).
    bool Shrink() { return Step(-1); }

    // Makes this container a copy of other (same bucket count and chain order).
    void Assign(const InterpHashContainer& other)
    {
        if (this == &other) return;
        m_table.Assign(other.m_table);
        ++m_modifications;
    }

    // --- Value-type callbacks -----------------------------------------------------------

    std::uint32_t SerializedSize() const
    {
        constexpr std::uint32_t kValueBytes = kIsSet ? 0 : interp_hash_detail::ValueIO<ValueOrWord>::kBytes;
        return Count() * (KeyTraits::kEstimateBytes + kValueBytes) + (kIsSet ? 4 : 2);
    }

    void ForEachReference(ReferenceVisitor& visitor) const requires kHoldsHandles
    {
        for (auto it = m_table.Begin(); !it.IsEnd(); ++it) {
            if constexpr (kHandleKeys) visitor.Visit(it->key.handle);
            if constexpr (kHandleValues) visitor.Visit(it->value);
        }
    }

    // Handles are rewritten in place; handle keys lose their cached bucket and are placed
    // again at their next use (nodes stay in the chains where they are).
    void RemapReferences(const ReferenceHandleMap& map) requires kHoldsHandles
    {
        for (auto it = m_table.Begin(); !it.IsEnd(); ++it) {
            if constexpr (kHandleKeys) {
                it->key.handle = map.Map(it->key.handle);
                it->key.cached = 0;
            }
            if constexpr (kHandleValues) it->value = map.Map(it->value);
        }
    }

    void Serialize(Archive& archive)
    {
        if (archive.IsReading()) {
            if (archive.IsInError()) return;
            Clear();
        }
        if constexpr (kIsSet)
            SerializePacked(archive);
        else
            SerializeCompact(archive);
    }

private:
    using ValueOrWord = std::conditional_t<kIsSet, std::uint32_t, Value>;

    template <class... V> bool LinkNew(const Key& key, bool multi, const V&... value)
    {
        if (!multi && m_table.FindNode(key) != nullptr) return false;
        Node* node;
        if constexpr (kIsSet)
            node = new (std::nothrow) Node(key);
        else
            node = new (std::nothrow) Node(key, value...);
        if (node == nullptr) return false;
        const std::uint32_t buckets = m_table.BucketCount();
        if (multi)
            m_table.InsertNodeMulti(node);
        else
            m_table.InsertNode(node);
        if (m_table.BucketCount() != buckets) ++m_modifications;
        return true;
    }

    bool Step(int direction)
    {
        const std::uint32_t index = PrimeTableIndexFor(m_table.BucketCount());
        if (direction > 0 && index + 1 < kPrimeTableSize) return Rehash(PrimeTable[index + 1]);
        if (direction < 0 && index > 0) return Rehash(PrimeTable[index - 1]);
        return true;
    }

    void SerializeCompact(Archive& archive)
    {
        using IO = interp_hash_detail::ValueIO<ValueOrWord>;
        Table& table = m_table;
        SerializePrimeIndexedMap(
            archive, table,
            [&table](Archive& a, Node& node) { KeyTraits::SerializeKey(a, node.key, table.BucketCount()); },
            [](Archive& a, Node& node) {
                IO::Serialize(a, node.value);
                return !a.IsInError();
            },
            KeyTraits::kSavedBytes + IO::kBytes);
    }

    void SerializePacked(Archive& archive)
    {
        constexpr std::uint32_t kMaxCount = 0xFFFFFF;
        std::uint32_t header = 0;
        if (archive.IsWriting()) {
            const std::uint32_t count = Count() < kMaxCount ? Count() : kMaxCount;
            header = (PrimeTableIndexFor(BucketCount()) << 24) | count;
        }
        if (archive.SerializeUInt32(header) == nullptr) return;
        if (archive.IsWriting()) {
            std::uint32_t left = header & kMaxCount;
            for (auto it = m_table.Begin(); !it.IsEnd() && left-- > 0 && !archive.IsInError(); ++it)
                KeyTraits::SerializeKey(archive, it->key, BucketCount());
            return;
        }
        std::uint32_t index = header >> 24;
        if (index > kMaxPrimeIndex) index = kMaxPrimeIndex;
        const std::uint32_t count = header & kMaxCount;
        // Nothing is allocated for a count the bytes left cannot hold; a bucket array far
        // beyond the keys that follow is read into a smaller one (an empty set keeps its table
        // only when it is plausible).
        if (std::uint64_t{count} * KeyTraits::kSavedBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        m_table.Rehash(HashMapReadableBucketCount(PrimeTable[index], count));
        Node* previous = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            Node* node = new (std::nothrow) Node();
            if (node == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            KeyTraits::SerializeKey(archive, node->key, BucketCount());
            if (archive.IsInError()) {
                delete node;
                return;
            }
            m_table.InsertNode(node, previous);
            previous = node;
        }
    }

    Table m_table;
    std::uint32_t m_modifications = 0;
};

// The twenty types, by id (pairs of one layout: a map and the multimap of its natives).
using InterpHashMap11 = InterpHashContainer<std::uint32_t, std::uint32_t>;
using InterpHashMap13 = InterpHashContainer<std::uint32_t, std::uint32_t>;
using InterpHashMap35 = InterpHashContainer<std::uint32_t, ScriptHandle, true>;
using InterpHashMap37 = InterpHashContainer<std::uint32_t, ScriptHandle, true>;
using InterpHashMap23 = InterpHashContainer<std::uint32_t, std::uint64_t>;
using InterpHashMap28 = InterpHashContainer<std::uint32_t, std::uint64_t>;
using InterpHashMap97 = InterpHashContainer<std::uint64_t, std::uint32_t>;
using InterpHashMap99 = InterpHashContainer<std::uint64_t, std::uint32_t>;
using InterpHashMap117 = InterpHashContainer<std::uint64_t, ScriptHandle, true>;
using InterpHashMap119 = InterpHashContainer<std::uint64_t, ScriptHandle, true>;
using InterpHashMap109 = InterpHashContainer<std::uint64_t, std::uint64_t>;
using InterpHashMap113 = InterpHashContainer<std::uint64_t, std::uint64_t>;
using InterpHashMap3261 = InterpHashContainer<InterpHandleKey, std::uint32_t>;
using InterpHashMap131 = InterpHashContainer<InterpHandleKey, std::uint32_t>;
using InterpHashMap138 = InterpHashContainer<InterpHandleKey, ScriptHandle, true>;
using InterpHashMap140 = InterpHashContainer<InterpHandleKey, ScriptHandle, true>;
using InterpHashMap136 = InterpHashContainer<InterpHandleKey, std::uint64_t>;
using InterpHashSet18 = InterpHashContainer<std::uint32_t, void>;
using InterpHashSet105 = InterpHashContainer<std::uint64_t, void>;
using InterpHashSet134 = InterpHashContainer<InterpHandleKey, void>;
