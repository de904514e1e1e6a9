// SpscRing: a single-producer single-consumer queue of fixed-size entries with no lock: a
// ring of N entries (one slot stays free to tell full from empty) and, behind it, an
// unbounded linked list of overflow nodes with a sentinel. The producer writes into the ring
// unless it is full or overflow nodes are still queued, so entries stay in order; only an
// overflow allocates. An entry is written before the index (or link) that publishes it
// (release), and read after the index that published it (acquire).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

template <class T, std::size_t N> class SpscRing {
    static_assert(N >= 2);

public:
    SpscRing()
    {
        Node* sentinel = new Node();
        m_head = sentinel;
        m_tail = sentinel;
    }
    ~SpscRing()
    {
        Node* node = m_head;
        while (node != nullptr) {
            Node* next = node->next.load(std::memory_order_relaxed);
            delete node;
            node = next;
        }
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer side.
    void Push(const T& entry)
    {
        const std::size_t write = m_write.load(std::memory_order_relaxed);
        const std::size_t next = (write + 1) % N;
        const bool overflowQueued =
            m_overflowPushed.load(std::memory_order_relaxed) != m_overflowPopped.load(std::memory_order_acquire);
        if (!overflowQueued && next != m_read.load(std::memory_order_acquire)) {
            m_ring[write] = entry;
            m_write.store(next, std::memory_order_release);
            return;
        }
        Node* node = new Node();
        node->entry = entry;
        m_tail->next.store(node, std::memory_order_release);
        m_tail = node;
        m_overflowPushed.store(m_overflowPushed.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Consumer side: ring entries first, then overflow nodes.
    bool Pop(T& out)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (read != m_write.load(std::memory_order_acquire)) {
            out = m_ring[read];
            m_read.store((read + 1) % N, std::memory_order_release);
            return true;
        }
        Node* next = m_head->next.load(std::memory_order_acquire);
        if (next == nullptr) return false;
        // The ring may have filled between the look at it and the overflow node: those
        // entries are older than the node, and seeing the node makes them visible.
        if (read != m_write.load(std::memory_order_acquire)) {
            out = m_ring[read];
            m_read.store((read + 1) % N, std::memory_order_release);
            return true;
        }
        out = next->entry;
        delete m_head;
        m_head = next;
        m_overflowPopped.store(m_overflowPopped.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        return true;
    }

    static constexpr std::size_t Capacity() { return N - 1; }

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        T entry{};
    };

    T m_ring[N]{};
    alignas(64) std::atomic<std::size_t> m_write{0};
    alignas(64) std::atomic<std::size_t> m_read{0};
    // Overflow list: the consumer owns the head (the sentinel), the producer the tail.
    Node* m_head;
    alignas(64) Node* m_tail;
    std::atomic<std::uint64_t> m_overflowPushed{0};
    std::atomic<std::uint64_t> m_overflowPopped{0};
};
