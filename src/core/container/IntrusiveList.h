// IntrusiveList: a doubly linked list whose links live inside the elements.
//
// The list is {head, tail}; each element embeds an IntrusiveListLink {next, previous}
// (named by the Link member pointer). The list owns nothing and allocates nothing; an
// element removed from it has both links cleared. It keeps the order of an
// OrderedHashMap and of other node families that need a defined walk order.
#pragma once

template <class T> struct IntrusiveListLink {
    T* next = nullptr;
    T* previous = nullptr;
};

template <class T, IntrusiveListLink<T> T::*Link = &T::listLink> class IntrusiveList {
public:
    IntrusiveList() noexcept = default;
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    T* Head() const noexcept { return m_head; }
    T* Tail() const noexcept { return m_tail; }
    bool IsEmpty() const noexcept { return m_head == nullptr; }

    static T* Next(const T* node) noexcept { return (node->*Link).next; }
    static T* Previous(const T* node) noexcept { return (node->*Link).previous; }

    // Links node after position; without a position node becomes the head.
    void InsertAfter(T* node, T* position) noexcept
    {
        IntrusiveListLink<T>& link = node->*Link;
        link.previous = position;
        if (position != nullptr) {
            IntrusiveListLink<T>& at = position->*Link;
            link.next = at.next;
            if (at.next != nullptr) {
                (at.next->*Link).previous = node;
            } else {
                m_tail = node;
            }
            at.next = node;
        } else {
            link.next = m_head;
            if (m_head != nullptr) {
                (m_head->*Link).previous = node;
            } else {
                m_tail = node;
            }
            m_head = node;
        }
    }

    void PushFront(T* node) noexcept { InsertAfter(node, nullptr); }
    void PushBack(T* node) noexcept { InsertAfter(node, m_tail); }

    // Links node before position (at the tail without a position).
    void InsertBefore(T* node, T* position) noexcept
    {
        InsertAfter(node, position != nullptr ? (position->*Link).previous : m_tail);
    }

    // Unlinks node; a node without a previous link is the head, one without a next link
    // the tail.
    void Remove(T* node) noexcept
    {
        IntrusiveListLink<T>& link = node->*Link;
        if (link.previous != nullptr) {
            (link.previous->*Link).next = link.next;
        } else {
            m_head = link.next;
        }
        if (link.next != nullptr) {
            (link.next->*Link).previous = link.previous;
        } else {
            m_tail = link.previous;
        }
        link.next = nullptr;
        link.previous = nullptr;
    }

    // Forgets every element without touching its links (the owner is about to free them).
    void Reset() noexcept
    {
        m_head = nullptr;
        m_tail = nullptr;
    }

    class Iterator {
    public:
        explicit Iterator(T* node) noexcept : m_node(node) {}
        T& operator*() const noexcept { return *m_node; }
        T* operator->() const noexcept { return m_node; }
        Iterator& operator++() noexcept
        {
            m_node = (m_node->*Link).next;
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return m_node == other.m_node; }

    private:
        T* m_node;
    };

    Iterator begin() const noexcept { return Iterator(m_head); }
    Iterator end() const noexcept { return Iterator(nullptr); }

private:
    T* m_head = nullptr;
    T* m_tail = nullptr;
};
