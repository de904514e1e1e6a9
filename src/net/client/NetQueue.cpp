/*
 * Keeps a linked list whose first link is the item taken last or the built-in dummy, so the list
 * has a link to append to even when empty. Push appends and wakes the consumer; Take moves the
 * head on and frees the item before it, so a returned item stays valid until a later Take finds a
 * newer one. The producer and consumer must both have stopped before Drain.
 */
#include "net/client/NetQueue.h"

#include "net/message/WireMessage.h"

NetMessageItem::NetMessageItem(WireMessage* message) : m_message(message)
{
    if (m_message != nullptr) m_message->AddRef();
}

NetMessageItem::~NetMessageItem()
{
    if (m_message != nullptr) m_message->Release();
}

NetQueue::NetQueue() : m_head(&m_dummy), m_tail(&m_dummy) {}

NetQueue::~NetQueue()
{
    Drain();
}

void NetQueue::ReleaseItem(NetQueueItem* item)
{
    if (item != &m_dummy) delete item;
}

void NetQueue::Push(NetQueueItem* item)
{
    if (item == nullptr) return;
    item->link.store(nullptr, std::memory_order_relaxed);
    NetQueueItem* tail = m_tail.load(std::memory_order_relaxed);
    // The link is stored before the tail because Take follows it as soon as it sees the new tail;
    // in the other order it could read null.
    tail->link.store(item, std::memory_order_release);
    m_tail.store(item, std::memory_order_release);
    if (platform::SocketWaker* waker = m_waker.load(std::memory_order_acquire)) waker->Wake();
}

NetQueueItem* NetQueue::Take()
{
    if (m_head == m_tail.load(std::memory_order_acquire)) return nullptr;
    NetQueueItem* old = m_head;
    m_head = old->link.load(std::memory_order_acquire);
    if (old == m_cursor) {
        ReleaseItem(old);
        m_cursor = nullptr;
    }
    // The caller processes m_head; it stays the first link until a newer item exists.
    m_cursor = m_head;
    return m_head;
}

bool NetQueue::IsEmpty() const
{
    return m_head == m_tail.load(std::memory_order_acquire);
}

void NetQueue::Drain()
{
    NetQueueItem* item = m_head;
    while (item != nullptr) {
        NetQueueItem* next = item->link.load(std::memory_order_acquire);
        ReleaseItem(item);
        item = next;
    }
    m_dummy.link.store(nullptr, std::memory_order_relaxed);
    m_head = &m_dummy;
    m_cursor = nullptr;
    m_tail.store(&m_dummy, std::memory_order_release);
}
