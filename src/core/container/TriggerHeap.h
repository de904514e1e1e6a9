// TriggerHeap: a binary min-heap of {time, pointer} pairs with 1-based positions (the
// children of i are 2i and 2i + 1). It neither owns nor reads the pointers.
//
// Equal keys are never swapped, so among equal times the earlier push stays nearer the top.
// Storage doubles when full; users pop by hand (TakeTop does the usual step).
#pragma once

#include <cstdint>
#include <memory>

class TriggerHeap {
public:
    struct Entry {
        double key = 0.0;
        void* value = nullptr;
    };

    explicit TriggerHeap(std::uint32_t capacity = 64)
        : m_entries(std::make_unique<Entry[]>(capacity == 0 ? 1 : capacity)), m_capacity(capacity == 0 ? 1 : capacity)
    {
    }

    void Push(double key, void* value)
    {
        if (m_count == m_capacity) {
            auto grown = std::make_unique<Entry[]>(std::size_t{m_capacity} * 2);
            for (std::uint32_t i = 0; i < m_count; ++i) grown[i] = m_entries[i];
            m_entries = std::move(grown);
            m_capacity *= 2;
        }
        std::uint32_t position = ++m_count;
        while (position > 1 && key < At(position / 2).key) {
            At(position) = At(position / 2);
            position /= 2;
        }
        At(position) = Entry{key, value};
    }

    void SiftDown(std::uint32_t position)
    {
        for (;;) {
            std::uint32_t smallest = position;
            const std::uint32_t left = 2 * position;
            const std::uint32_t right = left + 1;
            if (left <= m_count && At(position).key > At(left).key) smallest = left;
            if (right <= m_count && At(smallest).key > At(right).key) smallest = right;
            if (smallest == position) return;
            std::swap(At(position), At(smallest));
            position = smallest;
        }
    }

    // The entry at position 1 taken off; the heap must not be empty.
    Entry TakeTop()
    {
        const Entry top = At(1);
        if (m_count > 1) {
            At(1) = At(m_count);
            --m_count;
        } else {
            m_count = 0;
        }
        SiftDown(1);
        return top;
    }

    std::uint32_t Count() const { return m_count; }
    std::uint32_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_count == 0; }
    // 1-based.
    const Entry& Top() const { return m_entries[0]; }
    const Entry& EntryAt(std::uint32_t position) const { return m_entries[position - 1]; }

private:
    Entry& At(std::uint32_t position) { return m_entries[position - 1]; }

    std::unique_ptr<Entry[]> m_entries;
    std::uint32_t m_capacity;
    std::uint32_t m_count = 0;
};
