// List: the doubly linked list of values, with iterator objects.
//
// {head, tail, count}; each node holds one value (for RefString values one reference to
// the string's block, so clearing a list releases exactly one reference per node and
// never touches other holders' texts). Appends report false, with the list unchanged,
// when a node cannot be allocated. Splitting a text at separators produces a List of
// RefString.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

template <class T> class List {
public:
    struct Node {
        T value;
        Node* next = nullptr;
        Node* previous = nullptr;
    };

    // {list, current node}; the end iterator has no node.
    class ListIterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        ListIterator() = default;
        ListIterator(const List* list, Node* node) noexcept : m_list(list), m_node(node) {}
        T& operator*() const noexcept { return m_node->value; }
        T* operator->() const noexcept { return &m_node->value; }
        ListIterator& operator++() noexcept
        {
            m_node = m_node->next;
            return *this;
        }
        ListIterator operator++(int) noexcept
        {
            ListIterator old = *this;
            m_node = m_node->next;
            return old;
        }
        ListIterator& operator--() noexcept
        {
            m_node = m_node == nullptr ? m_list->m_tail : m_node->previous;
            return *this;
        }
        bool operator==(const ListIterator& other) const noexcept { return m_node == other.m_node; }
        Node* GetNode() const noexcept { return m_node; }

    private:
        const List* m_list = nullptr;
        Node* m_node = nullptr;
    };

    List() noexcept = default;
    List(const List& other) : List() { *this = other; }
    List(List&& other) noexcept
        : m_head(std::exchange(other.m_head, nullptr)), m_tail(std::exchange(other.m_tail, nullptr)),
          m_count(std::exchange(other.m_count, 0))
    {
    }
    List& operator=(const List& other)
    {
        if (this != &other) {
            Clear();
            for (Node* n = other.m_head; n != nullptr; n = n->next) {
                if (!PushBack(n->value)) {
                    break;
                }
            }
        }
        return *this;
    }
    List& operator=(List&& other) noexcept
    {
        if (this != &other) {
            Clear();
            m_head = std::exchange(other.m_head, nullptr);
            m_tail = std::exchange(other.m_tail, nullptr);
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }
    ~List() { Clear(); }

    std::uint32_t Count() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    Node* Head() const noexcept { return m_head; }
    Node* Tail() const noexcept { return m_tail; }

    ListIterator Begin() const noexcept { return ListIterator(this, m_head); }
    ListIterator End() const noexcept { return ListIterator(this, nullptr); }
    ListIterator begin() const noexcept { return Begin(); }
    ListIterator end() const noexcept { return End(); }

    bool PushBack(const T& value) { return InsertAfter(m_tail, value) != nullptr; }
    bool PushFront(const T& value) { return InsertBefore(m_head, value) != nullptr; }

    // Links a new node after position (at the front without one); null when the node
    // cannot be allocated.
    Node* InsertAfter(Node* position, const T& value)
    {
        Node* node = new (std::nothrow) Node{value};
        if (node == nullptr) {
            return nullptr;
        }
        node->previous = position;
        if (position != nullptr) {
            node->next = position->next;
            position->next = node;
        } else {
            node->next = m_head;
            m_head = node;
        }
        if (node->next != nullptr) {
            node->next->previous = node;
        } else {
            m_tail = node;
        }
        ++m_count;
        return node;
    }

    // Links a new node before position (at the back without one).
    Node* InsertBefore(Node* position, const T& value)
    {
        return InsertAfter(position != nullptr ? position->previous : m_tail, value);
    }

    // Unlinks and frees node; false for a null node or an empty list.
    bool EraseNode(Node* node) noexcept
    {
        if (node == nullptr || m_head == nullptr) {
            return false;
        }
        if (node->previous != nullptr) {
            node->previous->next = node->next;
        } else {
            m_head = node->next;
        }
        if (node->next != nullptr) {
            node->next->previous = node->previous;
        } else {
            m_tail = node->previous;
        }
        --m_count;
        delete node;
        return true;
    }

    // Moves every node of other to the back of this list, in order, without allocating;
    // other is left empty. Nothing happens for an empty other or for this list itself.
    void SpliceBack(List& other) noexcept
    {
        if (&other == this || other.m_head == nullptr) {
            return;
        }
        other.m_head->previous = m_tail;
        if (m_tail != nullptr) {
            m_tail->next = other.m_head;
        } else {
            m_head = other.m_head;
        }
        m_tail = other.m_tail;
        m_count += other.m_count;
        other.m_head = other.m_tail = nullptr;
        other.m_count = 0;
    }

    // Moves the first value out into out; false on an empty list.
    bool PopFront(T& out)
    {
        if (m_head == nullptr) {
            return false;
        }
        out = std::move(m_head->value);
        EraseNode(m_head);
        return true;
    }

    // Index of the first equal value, -1 when absent.
    std::int32_t IndexOf(const T& value) const
    {
        std::int32_t index = 0;
        for (Node* n = m_head; n != nullptr; n = n->next, ++index) {
            if (n->value == value) {
                return index;
            }
        }
        return -1;
    }

    // Removes the first equal value; whether one was found.
    bool RemoveValue(const T& value)
    {
        for (Node* n = m_head; n != nullptr; n = n->next) {
            if (n->value == value) {
                EraseNode(n);
                return true;
            }
        }
        return false;
    }

    // Erases the last node from the head that holds an equal value, and copies its value out.
    bool RemoveLastValue(T& value)
    {
        Node* last = nullptr;
        for (Node* n = m_head; n != nullptr; n = n->next) {
            if (n->value == value) {
                last = n;
            }
        }
        if (last == nullptr) {
            return false;
        }
        value = last->value;
        return EraseNode(last);
    }

    // The node at index, or null.
    Node* NodeAt(std::uint32_t index) const noexcept
    {
        Node* n = m_head;
        while (n != nullptr && index-- > 0) {
            n = n->next;
        }
        return n;
    }

    // Unlinks the head repeatedly, releasing each node's value.
    void Clear() noexcept
    {
        while (m_head != nullptr) {
            Node* node = m_head;
            m_head = node->next;
            if (m_head != nullptr) {
                m_head->previous = nullptr;
            } else {
                m_tail = nullptr;
            }
            --m_count;
            delete node;
        }
    }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::uint32_t m_count = 0;
};
