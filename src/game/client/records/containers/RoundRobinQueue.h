// RoundRobinQueue: a queue that serves several keys in turn, each as often per cycle of its
// ring as its weight says (script value type 3903).
//
// Items (8-byte values) are queued per key, oldest first. The ring lists every key once per
// unit of weight, in the order the keys were added; each take visits the next ring slot and
// hands out the oldest item of that slot's key, passing over slots whose key has nothing
// queued (they still advance the rotation counter). A key is present in the queue map only
// while it has items.
//
// Guarantees beyond the plain rotation:
//   - Take fails at once on an empty ring, and after one full cycle of the ring without
//     finding a queued item (items of keys without ring slots, weight 0, are never served);
//   - AddKey refuses a weight that would grow the ring past kMaxRingSlots, so a script
//     cannot make the slot table unbounded;
//   - RotationStep answers 0 for an empty ring instead of dividing by it.
//
// Saved form: counter, ring (32-bit count, keys), queue map, weight map, first-slot map (each
// in the prime-indexed map form; a queue is a 32-bit count and the 8-byte items), total.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"

class Archive;

class RoundRobinQueue {
public:
    using Item = std::uint64_t;
    using ItemList = List<Item>;
    using WordTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
    using QueueTable = HashTable<HashMapNode<std::uint32_t, ItemList>>;

    static constexpr std::uint32_t kMaxRingSlots = 65536;

    // Records the key's first slot (the current ring count) and weight, and appends the key
    // weight times to the ring. False, nothing changed, when the ring would pass kMaxRingSlots.
    bool AddKey(std::uint32_t key, std::uint32_t weight);
    // False when the key was never added.
    bool Enqueue(Item item, std::uint32_t key);
    bool Take(Item& out);
    bool RemoveItemOfKey(Item item, std::uint32_t key);
    // Removes the first equal item of the first list, in map order, that holds one.
    bool RemoveItem(Item item);
    // The key's list, created as a copy of the template when absent; null when it cannot be made.
    ItemList* GetOrCreateList(std::uint32_t key, const ItemList& templateList);
    // Every queue dropped (the total with them); keys, weights and the ring stay.
    void ClearQueues();
    bool Contains(Item item) const;

    std::uint32_t GetCounter() const noexcept { return m_counter; }
    std::uint32_t GetRingCount() const noexcept { return m_ring.Count(); }
    std::uint32_t GetTotal() const noexcept { return m_total; }
    const Buffer<std::uint32_t>& GetRing() const noexcept { return m_ring; }
    const WordTable& GetWeights() const noexcept { return m_weights; }
    const WordTable& GetFirstSlots() const noexcept { return m_firstSlots; }
    const QueueTable& GetQueues() const noexcept { return m_queues; }
    // Tests and saved images.
    void SetCounter(std::uint32_t counter) noexcept { m_counter = counter; }

    void Serialize(Archive& archive);

private:
    void DropItemNode(std::uint32_t key, ItemList& list, ItemList::Node* node);

    std::uint32_t m_counter = 0;
    Buffer<std::uint32_t> m_ring;
    WordTable m_weights;
    WordTable m_firstSlots;
    QueueTable m_queues;
    std::uint32_t m_total = 0;
};

// The rotation-counter value at which an item enqueued now for the key would be taken, from
// counter f, ring size c, weight b, first slot d and queued count e. 0 when the key has no
// weight or first slot, its weight is 0, or the ring is empty.
std::uint32_t RotationStep(std::uint32_t f, std::uint32_t c, std::uint32_t b, std::uint32_t d, std::uint32_t e) noexcept;
std::uint32_t RotationStep(const RoundRobinQueue& queue, std::uint32_t key) noexcept;
