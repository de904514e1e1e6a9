// The keyed maps of the physics worlds: the three keyings they use over the program's chained
// hash map, and an ordered variant that keeps a list order beside the hash.
//
//   - RecordKey (16 bytes, four 32-bit words: an entity's InstanceID and a second 64-bit
//     word): bucket = first word modulo the bucket count; equal when all four words are.
//   - Landblock keys (CellLocation): bucket = ((((region * 256 + x) << 8) | y) * 256 +
//     instance + cell) modulo the bucket count, in 32-bit unsigned arithmetic, so two keys
//     that differ only in the cell are different keys in different buckets.
//   - Pointer keys: HashTable of pointers (HashMap.h), 23 buckets.
// Maps created empty allocate their bucket array on the first insert and grow to the next
// prime once twice the bucket count is below the count plus one (HashMap's rule).
//
// OrderedRecordMap keeps a caller-chosen list order (the removal list keeps time order); its
// inserts refuse a key that is mapped, its moves map a node that is not. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/container/IntrusiveList.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

struct RecordKey {
    std::uint32_t words[4] = {0, 0, 0, 0};

    static RecordKey Make(InstanceID instance, std::uint64_t second) noexcept
    {
        RecordKey key;
        key.words[0] = static_cast<std::uint32_t>(instance);
        key.words[1] = static_cast<std::uint32_t>(instance >> 32);
        key.words[2] = static_cast<std::uint32_t>(second);
        key.words[3] = static_cast<std::uint32_t>(second >> 32);
        return key;
    }
    InstanceID GetInstanceID() const noexcept { return (InstanceID{words[1]} << 32) | words[0]; }
    bool operator==(const RecordKey& o) const noexcept
    {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] && words[3] == o.words[3];
    }
};

template <> struct HashMapKeyTraits<RecordKey> {
    static std::uint32_t Hash(const RecordKey& key) noexcept { return key.words[0]; }
    static bool Equal(const RecordKey& a, const RecordKey& b) noexcept { return a == b; }
};

// A landblock key: the fields of a CellLocation that name a landblock world.
struct LandblockKey {
    std::int32_t region = 0;
    std::uint8_t blockX = kNoBlock;
    std::uint8_t blockY = kNoBlock;
    std::uint16_t cell = CellInvalid;
    std::uint16_t instance = 0;

    LandblockKey() = default;
    explicit LandblockKey(const CellLocation& location) noexcept
        : region(location.region), blockX(location.blockX), blockY(location.blockY), cell(location.cell),
          instance(location.instance)
    {
    }
    CellLocation ToCellLocation() const
    {
        CellLocation location;
        location.region = region;
        location.blockX = blockX;
        location.blockY = blockY;
        location.cell = cell;
        location.instance = instance;
        return location;
    }
    bool operator==(const LandblockKey& o) const noexcept
    {
        return region == o.region && blockX == o.blockX && blockY == o.blockY && cell == o.cell &&
               instance == o.instance;
    }
    std::uint32_t Hash() const noexcept
    {
        const std::uint32_t r = static_cast<std::uint32_t>(region);
        return ((((r * 256u + blockX) << 8) | blockY) * 256u) + instance + cell;
    }
};

template <> struct HashMapKeyTraits<LandblockKey> {
    static std::uint32_t Hash(const LandblockKey& key) noexcept { return key.Hash(); }
    static bool Equal(const LandblockKey& a, const LandblockKey& b) noexcept { return a == b; }
};

// A record-keyed map with a list order. Nodes are allocated with new; the map deletes them
// in ClearAll and Remove.
template <class Payload> class OrderedRecordMap {
public:
    struct Node {
        RecordKey key;
        Node* next = nullptr;
        IntrusiveListLink<Node> listLink;
        Payload payload{};

        Node() = default;
        Node(const RecordKey& k, const Payload& p) : key(k), payload(p) {}
    };
    using Order = IntrusiveList<Node>;

    explicit OrderedRecordMap(std::uint32_t requestedSize = 23) : m_map(requestedSize) {}
    OrderedRecordMap(const OrderedRecordMap&) = delete;
    OrderedRecordMap& operator=(const OrderedRecordMap&) = delete;
    ~OrderedRecordMap() { ClearAll(); }

    std::uint32_t Count() const noexcept { return m_map.Count(); }
    bool IsEmpty() const noexcept { return m_map.IsEmpty(); }
    std::uint32_t BucketCount() const noexcept { return m_map.BucketCount(); }
    bool HasBucketArray() const noexcept { return m_map.HasBucketArray(); }
    Node* Head() const noexcept { return m_order.Head(); }
    Node* Tail() const noexcept { return m_order.Tail(); }
    static Node* Next(const Node* node) noexcept { return Order::Next(node); }
    Node* Find(const RecordKey& key) const noexcept { return m_map.FindNode(key); }

    bool InsertAtHead(Node* node) { return InsertAfter(node, nullptr); }
    bool InsertAtTail(Node* node) { return InsertAfter(node, m_order.Tail()); }
    // Linked after position (at the head without one); false when the key is mapped.
    bool InsertAfter(Node* node, Node* position)
    {
        if (m_map.Contains(node->key)) return false;
        m_map.InsertNode(node);
        m_order.InsertAfter(node, position);
        return true;
    }
    // Linked before position (at the tail without one); false when the key is mapped.
    bool InsertBefore(Node* node, Node* position)
    {
        if (m_map.Contains(node->key)) return false;
        m_map.InsertNode(node);
        m_order.InsertBefore(node, position);
        return true;
    }
    void MoveToHead(Node* node) { MoveAfter(node, nullptr); }
    void MoveToTail(Node* node) { MoveAfter(node, m_order.Tail()); }
    void MoveAfter(Node* node, Node* position)
    {
        if (m_map.FindNode(node->key) == node) {
            if (node == position) return;
            m_order.Remove(node);
        } else {
            m_map.InsertNode(node);
        }
        m_order.InsertAfter(node, position);
    }
    // Mapped key: its node moves to the head or tail. Otherwise a new node holding the
    // payload is linked there. False only when the node cannot be allocated.
    bool AddRecord(const RecordKey& key, const Payload& payload, bool atTail)
    {
        if (Node* node = m_map.FindNode(key)) {
            atTail ? MoveToTail(node) : MoveToHead(node);
            return true;
        }
        Node* node = new (std::nothrow) Node(key, payload);
        if (node == nullptr) return false;
        return atTail ? InsertAtTail(node) : InsertAtHead(node);
    }
    // Nothing when existing is not mapped; a mapped new key moves after it; else a new node.
    bool AddRecordAfter(const RecordKey& existing, const RecordKey& key, const Payload& payload)
    {
        Node* position = m_map.FindNode(existing);
        if (position == nullptr) return false;
        if (Node* node = m_map.FindNode(key)) {
            MoveAfter(node, position);
            return true;
        }
        Node* node = new (std::nothrow) Node(key, payload);
        return node != nullptr && InsertAfter(node, position);
    }
    // Unlinks the key's node from hash and list and hands it back (null when absent).
    Node* Remove(const RecordKey& key)
    {
        Node* node = m_map.Remove(key);
        if (node != nullptr) m_order.Remove(node);
        return node;
    }
    bool RemoveAndDelete(const RecordKey& key)
    {
        Node* node = Remove(key);
        delete node;
        return node != nullptr;
    }
    // Empties the list from its head, then the map.
    void ClearAll()
    {
        while (Node* node = m_order.Head()) {
            m_order.Remove(node);
            m_map.Remove(node->key);
            delete node;
        }
        m_map.Clear();
    }

private:
    HashMap<Node> m_map;
    Order m_order;
};
