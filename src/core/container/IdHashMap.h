// IdHashMap: the HashMap keyed by 64-bit ids (InstanceIDs) that entity tables, listener
// counts and per-object state use.
//
// Bucket rule: (low word + high word, added as unsigned 32-bit numbers with wrap-around)
// modulo the bucket count; keys compare on both words, so keys with the same sum share a
// bucket and are told apart by the full comparison. A lookup in a map without nodes returns
// the end iterator at once, whether or not a bucket array exists.
//
// By default the bucket count never changes: tables that will hold many entries are created
// with a larger prime. A table created with `Growth::Grows` follows the general HashMap
// rule instead (next prime once it would hold more than two nodes per bucket), for
// registries that start small and may hold every entity of the world.
//
// Nodes are allocated with new by the owning operations (Insert, Set) and deleted by Clear,
// RemoveAndDelete and the destructor; Erase and Remove hand the unlinked node to the caller.
#pragma once

#include <cstdint>
#include <utility>

#include "core/container/HashMap.h"

template <class Value> class IdHashMap : public HashTable<HashMapNode<std::uint64_t, Value>> {
    using Base = HashTable<HashMapNode<std::uint64_t, Value>>;

public:
    using Node = HashMapNode<std::uint64_t, Value>;
    enum class Growth { Fixed, Grows };

    explicit IdHashMap(std::uint32_t requestedSize = 23, Growth growth = Growth::Fixed) noexcept
        : Base(requestedSize), m_grows(growth == Growth::Grows)
    {
    }

    static std::uint32_t HashOf(std::uint64_t key) noexcept
    {
        return static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(key >> 32);
    }

    // Links a node at the head of its key's bucket (no duplicate test).
    void InsertNode(Node* node)
    {
        if (m_grows) {
            Base::InsertNode(node);
        } else {
            Base::InsertNodeFixed(node);
        }
    }

    // Links after hint when hint lies in the node's bucket, else at the head; no growth (the
    // archive readers size the table first).
    void InsertNode(Node* node, Node* hint) { Base::InsertNode(node, hint); }

    // A new node for key; false (nothing changed) when the key is present or allocation fails.
    template <class V> bool Insert(std::uint64_t key, V&& value)
    {
        return !Base::Contains(key) && InsertMulti(key, std::forward<V>(value));
    }

    // A further node for key even when the key is present (multimaps); false only when the
    // node cannot be allocated.
    template <class V> bool InsertMulti(std::uint64_t key, V&& value)
    {
        Node* node = new (std::nothrow) Node(key, std::forward<V>(value));
        if (node == nullptr) {
            return false;
        }
        InsertNode(node);
        return true;
    }

    // Overwrites the value of key or inserts a new node; false only when allocation fails.
    template <class V> bool Set(std::uint64_t key, V&& value)
    {
        if (Node* node = Base::FindNode(key)) {
            node->value = std::forward<V>(value);
            return true;
        }
        return InsertMulti(key, std::forward<V>(value));
    }

    bool Grows() const noexcept { return m_grows; }

private:
    bool m_grows;
};
