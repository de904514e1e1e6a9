// TimedIdQueue: due times keyed by 64-bit ids, earliest first.
//
// Every id has one node, found through an IdHashMap and placed in a binary min-heap of node
// pointers ordered by due time; each node knows its heap index, so rescheduling or removing
// an id repairs the heap in O(log n) without a search. Ties never swap: a node moves up only
// past a strictly later parent and down only below a strictly earlier child, and of two
// children the right one is chosen only when strictly earlier than the left.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "core/container/IdHashMap.h"

class TimedIdQueue {
public:
    struct Node {
        std::uint64_t id = 0;
        double dueTime = 0.0;
        std::uint32_t heapIndex = 0;
    };

    TimedIdQueue() : m_nodes(11, IdHashMap<Node*>::Growth::Grows) {}
    ~TimedIdQueue() { Clear(); }
    TimedIdQueue(const TimedIdQueue&) = delete;
    TimedIdQueue& operator=(const TimedIdQueue&) = delete;

    // Inserts id or moves its due time; false only when no node could be allocated.
    bool Schedule(std::uint64_t id, double dueTime)
    {
        if (Node** found = m_nodes.FindValue(id)) {
            Node* node = *found;
            node->dueTime = dueTime;
            Repair(node->heapIndex);
            return true;
        }
        Node* node = new (std::nothrow) Node{id, dueTime, 0};
        if (node == nullptr || !m_nodes.Insert(id, node)) {
            delete node;
            return false;
        }
        node->heapIndex = static_cast<std::uint32_t>(m_heap.size());
        m_heap.push_back(node);
        MoveUp(node->heapIndex);
        return true;
    }

    // False when id is not scheduled.
    bool Remove(std::uint64_t id)
    {
        Node* node = nullptr;
        if (!m_nodes.Get(id, node)) return false;
        m_nodes.RemoveAndDelete(id);
        const std::uint32_t index = node->heapIndex;
        Node* last = m_heap.back();
        m_heap.pop_back();
        if (last != node) {
            m_heap[index] = last;
            last->heapIndex = index;
            Repair(index);
        }
        delete node;
        return true;
    }

    const Node* Earliest() const { return m_heap.empty() ? nullptr : m_heap.front(); }

    void PopEarliest()
    {
        if (!m_heap.empty()) Remove(m_heap.front()->id);
    }

    bool Contains(std::uint64_t id) const { return m_nodes.Contains(id); }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_heap.size()); }
    bool Empty() const { return m_heap.empty(); }
    // The node at a heap position (tests and diagnostics).
    const Node* At(std::uint32_t index) const { return m_heap[index]; }

    void Clear()
    {
        for (Node* node : m_heap) delete node;
        m_heap.clear();
        m_heap.shrink_to_fit();
        m_nodes.Clear();
    }

private:
    void Repair(std::uint32_t index)
    {
        if (index != 0 && m_heap[(index - 1) / 2]->dueTime > m_heap[index]->dueTime) {
            MoveUp(index);
        } else {
            MoveDown(index);
        }
    }

    void MoveUp(std::uint32_t index)
    {
        Node* node = m_heap[index];
        while (index != 0) {
            const std::uint32_t parent = (index - 1) / 2;
            if (!(m_heap[parent]->dueTime > node->dueTime)) break;
            Place(index, m_heap[parent]);
            index = parent;
        }
        Place(index, node);
    }

    void MoveDown(std::uint32_t index)
    {
        Node* node = m_heap[index];
        const auto count = static_cast<std::uint32_t>(m_heap.size());
        for (;;) {
            const std::uint32_t left = 2 * index + 1;
            if (left >= count) break;
            const std::uint32_t right = left + 1;
            std::uint32_t candidate = left;
            if (right < count && m_heap[left]->dueTime > m_heap[right]->dueTime) candidate = right;
            if (!(node->dueTime > m_heap[candidate]->dueTime)) break;
            Place(index, m_heap[candidate]);
            index = candidate;
        }
        Place(index, node);
    }

    void Place(std::uint32_t index, Node* node)
    {
        m_heap[index] = node;
        node->heapIndex = index;
    }

    IdHashMap<Node*> m_nodes;
    std::vector<Node*> m_heap;
};
