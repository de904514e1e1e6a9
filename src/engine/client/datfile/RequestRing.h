// RequestRing: the single-producer single-consumer queue that carries requests between the
// main thread and the data-file worker.
//
// A ring of 16,384 pointer slots (at most 16,383 in use) takes requests without allocating;
// beyond that they go to an overflow list, and once anything waits there every push goes to
// the list, so requests come out in the order they were pushed. Exactly one thread pushes and
// exactly one pops; neither takes a lock. The producer alone writes the write index and the
// list tail, the consumer alone the read index and the list head; a slot or node link is
// written before the index or link that publishes it (release), and read after the index or
// link that announced it (acquire).
#pragma once

#include <atomic>
#include <cstdint>

template <class T> class RequestRing {
public:
    static constexpr std::uint32_t kSlots = 0x4000;

    RequestRing() noexcept : m_head(&m_sentinel), m_tail(&m_sentinel) {}
    RequestRing(const RequestRing&) = delete;
    RequestRing& operator=(const RequestRing&) = delete;
    ~RequestRing()
    {
        // Whatever is still listed is dropped with its nodes; the pointers are not owned.
        Node* node = m_head.load(std::memory_order_relaxed);
        while (node != nullptr) {
            Node* next = node->next.load(std::memory_order_relaxed);
            if (node != &m_sentinel) delete node;
            node = next;
        }
    }

    // Producer side.
    void Push(T* value)
    {
        const std::uint32_t write = m_write.load(std::memory_order_relaxed);
        const std::uint32_t next = (write + 1) % kSlots;
        Node* tail = m_tail.load(std::memory_order_relaxed);
        const bool listEmpty = m_head.load(std::memory_order_acquire) == tail;
        if (listEmpty && next != m_read.load(std::memory_order_acquire)) {
            m_slots[write] = value;
            m_write.store(next, std::memory_order_release);
            return;
        }
        // Allocation failure is fatal (operator new does not return null).
        Node* node = new Node;
        node->value = value;
        tail->next.store(node, std::memory_order_release);
        m_tail.store(node, std::memory_order_relaxed);
    }

    // Consumer side; false when nothing waits.
    bool Pop(T*& out)
    {
        const std::uint32_t read = m_read.load(std::memory_order_relaxed);
        if (read != m_write.load(std::memory_order_acquire)) {
            out = m_slots[read];
            m_read.store((read + 1) % kSlots, std::memory_order_release);
            return true;
        }
        Node* head = m_head.load(std::memory_order_relaxed);
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr) return false;
        out = next->value;
        next->value = nullptr;
        // The taken node becomes the sentinel; the old one is freed unless it is the
        // embedded one.
        m_head.store(next, std::memory_order_release);
        if (head != &m_sentinel) delete head;
        else m_sentinel.next.store(nullptr, std::memory_order_relaxed);
        return true;
    }

    // Consumer side (the producer may change the answer at any moment).
    bool IsEmpty() const noexcept
    {
        return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire) &&
               m_head.load(std::memory_order_acquire)->next.load(std::memory_order_acquire) == nullptr;
    }

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        T* value = nullptr;
    };

    T* m_slots[kSlots] = {};
    alignas(64) std::atomic<std::uint32_t> m_write{0};
    alignas(64) std::atomic<std::uint32_t> m_read{0};
    alignas(64) std::atomic<Node*> m_head;
    alignas(64) std::atomic<Node*> m_tail;
    Node m_sentinel;
};
