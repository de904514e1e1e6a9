#pragma once

// One producer thread, one consumer thread, no lock. A full ring never blocks: items go to
// an overflow list until the consumer has emptied it, so order is kept. The overflow list is
// bounded; past the bound an item is dropped and counted rather than growing the heap
// without limit when the consumer stalls.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace voice {

template <typename Item> class VoicePacketQueue {
public:
    static constexpr std::uint32_t kSlots = 16384;
    static constexpr std::size_t kDefaultOverflowLimit = 65536;

    explicit VoicePacketQueue(std::size_t overflowLimit = kDefaultOverflowLimit)
        : ring_(kSlots), overflowLimit_(overflowLimit), head_(new Node), tail_(head_.load())
    {
    }

    ~VoicePacketQueue()
    {
        Node* n = head_.load();
        while (n != nullptr) {
            Node* next = n->next.load();
            delete n;
            n = next;
        }
    }

    VoicePacketQueue(const VoicePacketQueue&) = delete;
    VoicePacketQueue& operator=(const VoicePacketQueue&) = delete;

    // Producer only. False when the item was dropped at the overflow bound.
    bool Push(Item item)
    {
        const std::uint32_t w = write_.load(std::memory_order_relaxed);
        const std::uint32_t next = (w + 1) % kSlots;
        if (overflowCount_.load(std::memory_order_acquire) == 0 && next != read_.load(std::memory_order_acquire)) {
            ring_[w] = std::move(item);
            write_.store(next, std::memory_order_release);
            return true;
        }
        if (overflowCount_.load(std::memory_order_acquire) >= overflowLimit_) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        Node* node = new Node;
        node->item = std::move(item);
        overflowCount_.fetch_add(1, std::memory_order_acq_rel);
        tail_->next.store(node, std::memory_order_release);
        tail_ = node;
        return true;
    }

    // Consumer only.
    bool Pop(Item& out)
    {
        if (PopRing(out)) return true;
        Node* head = head_.load(std::memory_order_relaxed);
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr) return false;
        // A node is linked only after the ring was filled; the ring seen before reading the
        // link may be stale, so look again now that the link is seen.
        if (PopRing(out)) return true;
        out = std::move(next->item);
        head_.store(next, std::memory_order_relaxed);
        delete head;
        overflowCount_.fetch_sub(1, std::memory_order_acq_rel);
        return true;
    }

    std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    std::size_t OverflowCount() const { return overflowCount_.load(std::memory_order_relaxed); }

private:
    bool PopRing(Item& out)
    {
        const std::uint32_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        out = std::move(ring_[r]);
        read_.store((r + 1) % kSlots, std::memory_order_release);
        return true;
    }

    struct Node {
        std::atomic<Node*> next{nullptr};
        Item item{};
    };

    std::vector<Item> ring_;
    std::atomic<std::uint32_t> write_{0};
    std::atomic<std::uint32_t> read_{0};
    const std::size_t overflowLimit_;
    std::atomic<std::size_t> overflowCount_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<Node*> head_; // consumer side; the initial node is a sentinel
    Node* tail_;              // producer side
};

} // namespace voice
