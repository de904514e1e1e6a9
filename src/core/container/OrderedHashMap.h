// OrderedHashMap: a map keyed by 64-bit ids that can also be walked in a defined order.
//
// One set of nodes is linked both into a HashMap (for lookup) and into an IntrusiveList
// (for order). Each node owns its payload record. Insertions of a key that is already
// present change nothing and report false, except Set, which moves the existing node to
// the back. InsertSorted keeps ascending key order (high half first, then low half, both
// unsigned: the order of the 64-bit value).
//
// A payload handed to Set or AddSorted for a key that is already present is not stored;
// it is destroyed when the call returns.
//
// Serialize forwards to SerializeOrderedHashMap(archive, map) of the serialization
// library: a 32-bit count, then each payload in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "core/container/HashMap.h"
#include "core/container/IntrusiveList.h"

template <class Payload> class OrderedHashMap {
public:
    struct Node {
        std::uint64_t key = 0; // low half, high half
        Node* next = nullptr;
        IntrusiveListLink<Node> listLink;
        std::unique_ptr<Payload> payload;

        Node() = default;
        Node(std::uint64_t k, std::unique_ptr<Payload> p) : key(k), payload(std::move(p)) {}
    };

    using Map = HashMap<Node>;
    using Order = IntrusiveList<Node>;

    explicit OrderedHashMap(std::uint32_t requestedSize = 23) : m_map(requestedSize) {}
    OrderedHashMap(const OrderedHashMap& other) : m_map(other.m_map.BucketCount()) { *this = other; }
    OrderedHashMap& operator=(const OrderedHashMap& other)
    {
        if (this != &other) {
            Clear();
            for (const Node& node : other.m_order) {
                if (node.payload != nullptr) {
                    Set(node.key, *node.payload);
                }
            }
        }
        return *this;
    }
    ~OrderedHashMap() { Clear(); }

    std::uint32_t Count() const noexcept { return m_map.Count(); }
    bool IsEmpty() const noexcept { return m_map.IsEmpty(); }
    Node* Head() const noexcept { return m_order.Head(); }
    Node* Tail() const noexcept { return m_order.Tail(); }
    static Node* NextInOrder(const Node* node) noexcept { return Order::Next(node); }
    const Map& GetMap() const noexcept { return m_map; }

    Node* FindNode(std::uint64_t key) const noexcept { return m_map.FindNode(key); }
    Payload* Find(std::uint64_t key) const noexcept
    {
        Node* node = m_map.FindNode(key);
        return node != nullptr ? node->payload.get() : nullptr;
    }
    bool Contains(std::uint64_t key) const noexcept { return m_map.Contains(key); }

    // --- Prepared nodes (allocated with new; the map deletes them) ---------------------

    bool InsertBack(Node* node) { return InsertAfter(m_order.Tail(), node); }
    bool InsertFront(Node* node) { return InsertAfter(nullptr, node); }

    // After position, or at the front without one.
    bool InsertAfter(Node* position, Node* node)
    {
        if (m_map.Contains(node->key)) {
            return false;
        }
        m_map.InsertNode(node);
        m_order.InsertAfter(node, position);
        return true;
    }

    // After the last node whose key is smaller.
    bool InsertSorted(Node* node)
    {
        if (m_map.Contains(node->key)) {
            return false;
        }
        Node* position = m_order.Tail();
        while (position != nullptr && !(position->key < node->key)) {
            position = Order::Previous(position);
        }
        m_map.InsertNode(node);
        m_order.InsertAfter(node, position);
        return true;
    }

    // Takes node out of its list position (or adds it to the hash when it is not in the
    // map) and appends it at the tail.
    bool MoveToBack(Node* node)
    {
        if (m_map.FindNode(node->key) == node) {
            m_order.Remove(node);
        } else {
            m_map.InsertNode(node);
        }
        m_order.InsertAfter(node, m_order.Tail());
        return true;
    }

    // --- Payload operations ------------------------------------------------------------

    // Present key: its node moves to the back and keeps its payload. Absent: a new node
    // holding the payload is appended. False only when the node cannot be allocated.
    bool Set(std::uint64_t key, Payload payload)
    {
        if (Node* node = m_map.FindNode(key)) {
            return MoveToBack(node);
        }
        Node* node = NewNode(key, std::move(payload));
        return node != nullptr && InsertBack(node);
    }

    // Absent key: a new node holding the payload, inserted in key order. Whether stored.
    bool AddSorted(std::uint64_t key, Payload payload)
    {
        if (m_map.Contains(key)) {
            return false;
        }
        Node* node = NewNode(key, std::move(payload));
        return node != nullptr && InsertSorted(node);
    }

    // Unlinks the key's node from list and hash and destroys node and payload.
    bool Remove(std::uint64_t key)
    {
        Node* node = m_map.Remove(key);
        if (node == nullptr) {
            return false;
        }
        m_order.Remove(node);
        delete node;
        return true;
    }

    // Removes and destroys every node, taking the list head each time.
    void Clear()
    {
        while (Node* node = m_order.Head()) {
            m_order.Remove(node);
            m_map.Remove(node->key);
            delete node;
        }
    }

    class Iterator {
    public:
        explicit Iterator(Node* node) noexcept : m_node(node) {}
        Node& operator*() const noexcept { return *m_node; }
        Node* operator->() const noexcept { return m_node; }
        Iterator& operator++() noexcept
        {
            m_node = Order::Next(m_node);
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return m_node == other.m_node; }

    private:
        Node* m_node;
    };
    Iterator begin() const noexcept { return Iterator(m_order.Head()); }
    Iterator end() const noexcept { return Iterator(nullptr); }

    template <class ArchiveT> void Serialize(ArchiveT& archive) { SerializeOrderedHashMap(archive, *this); }

private:
    static Node* NewNode(std::uint64_t key, Payload&& payload)
    {
        std::unique_ptr<Payload> record(new (std::nothrow) Payload(std::move(payload)));
        if (record == nullptr) {
            return nullptr;
        }
        return new (std::nothrow) Node(key, std::move(record));
    }

    Map m_map;
    Order m_order;
};
