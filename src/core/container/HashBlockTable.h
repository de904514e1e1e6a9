// HashBlockTable: the owning HashMap whose nodes live in blocks the table allocates, many
// nodes to one allocation, instead of one allocation per node.
//
// A map read from a stored form knows its entry count before the first entry: ReserveNodes
// takes one block for all of them, so filling and emptying a table of thousands of entries
// costs a few allocations rather than thousands of news and deletes. Lookup, iteration, the
// bucket order and the stored forms are those of HashMap (the chains and the lookup index are
// the same code); only where a node's memory comes from differs.
//
// Guarantees:
// - every node is constructed in place in a block and destroyed by the table (Clear, removal,
//   destruction); the table never hands a node out for a caller to free, so it offers no
//   Remove or Erase returning nodes, only the forms that delete;
// - a removed node's storage goes onto a free list that the next new node takes first;
// - Clear destroys every node and keeps only the largest block (emptied) for the next fill;
// - NewNode and the inserting calls fail (null, false) only when a block cannot be allocated,
//   leaving the table as it was;
// - copies keep bucket count and chain order, as HashTable's do; a moved-from table is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/container/HashMap.h"

template <class Node, class Traits = HashMapKeyTraits<std::remove_cvref_t<decltype(std::declval<Node&>().key)>>>
class HashBlockTable : private HashMap<Node, Traits> {
    using Base = HashMap<Node, Traits>;

public:
    using typename Base::ConstIterator;
    using typename Base::Iterator;
    using typename Base::Key;
    using typename Base::KeyTraits;
    using typename Base::NodeType;

    using Base::Begin;
    using Base::begin;
    using Base::BucketCount;
    using Base::BucketOf;
    using Base::BucketOfKey;
    using Base::Contains;
    using Base::Count;
    using Base::End;
    using Base::end;
    using Base::Find;
    using Base::FindNode;
    using Base::FindValue;
    using Base::Get;
    using Base::Grow;
    using Base::HasBucketArray;
    using Base::IsEmpty;
    using Base::Rehash;
    using Base::ReserveIndex;

    // Nodes the first block holds when the table grows one node at a time.
    static constexpr std::uint32_t kFirstBlockNodes = 16;
    // The most nodes a block takes when the table grows one node at a time.
    static constexpr std::uint32_t kLargestGrowthBlock = 4096;

    explicit HashBlockTable(std::uint32_t requestedSize = 23) noexcept : Base(requestedSize) {}
    HashBlockTable(const HashBlockTable& other) : Base(23) { Assign(other); }
    HashBlockTable& operator=(const HashBlockTable& other)
    {
        Assign(other);
        return *this;
    }
    HashBlockTable(HashBlockTable&& other) noexcept : Base(std::move(static_cast<Base&>(other))) { StealBlocks(other); }
    HashBlockTable& operator=(HashBlockTable&& other) noexcept
    {
        if (this != &other) {
            DestroyNodes();
            FreeBlocks(nullptr);
            Base::operator=(std::move(static_cast<Base&>(other)));
            StealBlocks(other);
        }
        return *this;
    }
    ~HashBlockTable()
    {
        DestroyNodes();
        FreeBlocks(nullptr);
    }

    // --- Node storage -------------------------------------------------------------------

    // Makes room for count more nodes in one block (none when they fit already). False when
    // the block cannot be had; the table stays usable and grows node by node.
    bool ReserveNodes(std::uint32_t count) noexcept
    {
        if (count == 0 || (m_blocks != nullptr && m_blocks->capacity - m_blocks->used >= count)) {
            return true;
        }
        return AddBlock(count);
    }

    // A default-constructed node from the table's storage, not yet linked; null when no block
    // can be had. Link it with InsertNode or give it back with DeleteNode.
    template <class... Args> Node* NewNode(Args&&... args) noexcept
    {
        void* storage = TakeStorage();
        if (storage == nullptr) {
            return nullptr;
        }
        return ::new (storage) Node(std::forward<Args>(args)...);
    }

    // Destroys a node of this table that is not linked and keeps its storage for the next one.
    void DeleteNode(Node* node) noexcept
    {
        if (node == nullptr) {
            return;
        }
        node->~Node();
        std::memcpy(static_cast<void*>(node), &m_free, sizeof m_free);
        m_free = node;
    }

    // Links a node of this table after hint when hint lies in its bucket, else at the head.
    void InsertNode(Node* node, Node* hint) { Base::InsertNode(node, hint); }

    // The number of nodes the blocks can hold (for tests).
    std::uint32_t NodeCapacity() const noexcept
    {
        std::uint32_t total = 0;
        for (const Block* block = m_blocks; block != nullptr; block = block->next) {
            total += block->capacity;
        }
        return total;
    }
    std::uint32_t BlockCount() const noexcept
    {
        std::uint32_t blocks = 0;
        for (const Block* block = m_blocks; block != nullptr; block = block->next) {
            ++blocks;
        }
        return blocks;
    }

    // --- Owning operations ---------------------------------------------------------------

    // Destroys every node; the bucket array and the largest block stay.
    void Clear() noexcept
    {
        DestroyNodes();
        Base::UnlinkAll();
        Block* largest = m_blocks;
        for (Block* block = m_blocks; block != nullptr; block = block->next) {
            if (block->capacity > largest->capacity) {
                largest = block;
            }
        }
        FreeBlocks(largest);
    }

    template <class V> bool Insert(const Key& key, V&& value)
    {
        if (Base::Contains(key)) {
            return false;
        }
        Node* node = NewNode(key, std::forward<V>(value));
        if (node == nullptr) {
            return false;
        }
        Base::InsertNode(node);
        return true;
    }

    // Overwrites the value of key or inserts a new node; false only when no storage is had.
    template <class V> bool Set(const Key& key, V&& value)
    {
        if (Node* node = Base::FindNode(key)) {
            node->value = std::forward<V>(value);
            return true;
        }
        Node* node = NewNode(key, std::forward<V>(value));
        if (node == nullptr) {
            return false;
        }
        Base::InsertNode(node);
        return true;
    }

    // The value of key, inserting a default one when absent; null when no storage is had.
    auto* FindOrInsert(const Key& key)
    {
        if (Node* node = Base::FindNode(key)) {
            return &node->value;
        }
        Node* node = NewNode();
        if (node == nullptr) {
            return static_cast<decltype(&node->value)>(nullptr);
        }
        node->key = key;
        Base::InsertNode(node);
        return &node->value;
    }

    // Removes key and destroys its node; whether it was present.
    bool RemoveAndDelete(const Key& key) noexcept
    {
        Node* node = Base::Remove(key);
        DeleteNode(node);
        return node != nullptr;
    }

    // Removes the iterator's node, destroys it and advances the iterator.
    void EraseAndDelete(Iterator& it) noexcept { DeleteNode(Base::Erase(it)); }

    // Makes this table a copy of other (bucket count and chain order kept); false when
    // storage ran out part way, leaving the nodes copied so far.
    bool Assign(const HashBlockTable& other)
    {
        if (this == &other) {
            return true;
        }
        Clear();
        Base::Rehash(other.BucketCount());
        ReserveNodes(other.Count());
        Node* previous = nullptr;
        for (auto it = other.Begin(); it != other.End(); ++it) {
            Node* copy = NewNode(*it.GetNode());
            if (copy == nullptr) {
                return false;
            }
            copy->next = nullptr;
            Base::InsertNode(copy, previous);
            previous = copy;
        }
        return true;
    }

private:
    static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");
    static_assert(sizeof(Node) >= sizeof(void*), "a free node holds the free list's link");

    struct Block {
        Block* next;
        std::uint32_t capacity;
        std::uint32_t used;
    };
    // The nodes start after the header, at the alignment operator new gives.
    static constexpr std::size_t kHeaderBytes =
        (sizeof(Block) + __STDCPP_DEFAULT_NEW_ALIGNMENT__ - 1) / __STDCPP_DEFAULT_NEW_ALIGNMENT__ *
        __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static unsigned char* NodesOf(Block* block) noexcept { return reinterpret_cast<unsigned char*>(block) + kHeaderBytes; }

    void* TakeStorage() noexcept
    {
        if (m_free != nullptr) {
            void* storage = m_free;
            std::memcpy(&m_free, storage, sizeof m_free);
            return storage;
        }
        if (m_blocks == nullptr || m_blocks->used == m_blocks->capacity) {
            const std::uint32_t held = NodeCapacity();
            std::uint32_t size = held < kFirstBlockNodes ? kFirstBlockNodes : held;
            if (size > kLargestGrowthBlock) {
                size = kLargestGrowthBlock;
            }
            if (!AddBlock(size)) {
                return nullptr;
            }
        }
        return NodesOf(m_blocks) + std::size_t{m_blocks->used++} * sizeof(Node);
    }

    // Puts a fresh block of count nodes in front; the block it replaces keeps its unused rest
    // (only the front block hands out new storage).
    bool AddBlock(std::uint32_t count) noexcept
    {
        void* memory = ::operator new(kHeaderBytes + std::size_t{count} * sizeof(Node), std::nothrow);
        if (memory == nullptr) {
            return false;
        }
        Block* block = ::new (memory) Block{m_blocks, count, 0};
        m_blocks = block;
        return true;
    }

    void DestroyNodes() noexcept
    {
        if constexpr (!std::is_trivially_destructible_v<Node>) {
            for (auto it = Base::Begin(); it != Base::End();) {
                Node* node = it.GetNode();
                ++it;
                node->~Node();
            }
        }
    }

    // Frees every block but keep (emptied, when given); the free list goes with them.
    void FreeBlocks(Block* keep) noexcept
    {
        for (Block* block = m_blocks; block != nullptr;) {
            Block* next = block->next;
            if (block != keep) {
                ::operator delete(static_cast<void*>(block));
            }
            block = next;
        }
        m_blocks = keep;
        if (keep != nullptr) {
            keep->next = nullptr;
            keep->used = 0;
        }
        m_free = nullptr;
    }

    void StealBlocks(HashBlockTable& other) noexcept
    {
        m_blocks = other.m_blocks;
        m_free = other.m_free;
        other.m_blocks = nullptr;
        other.m_free = nullptr;
    }

    Block* m_blocks = nullptr;
    void* m_free = nullptr;
};
