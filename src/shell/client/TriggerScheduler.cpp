/*
 * Queues handler pointers in a heap keyed by due time and pairs the reference taken on entry with
 * one release on the way out, whether the entry is fired, cleared or cancelled. Handlers may call
 * back into the queue while it is being worked on, so entries are removed before their handlers
 * are called.
 */
#include "shell/client/TriggerScheduler.h"

#include <new>

#include "core/time/Clock.h"

namespace triggerscheduler_detail {

TriggerScheduler* g_scheduler = nullptr;

TriggerHandler* HandlerOf(const TriggerHeap::Entry& entry)
{
    return static_cast<TriggerHandler*>(entry.value);
}

} // namespace triggerscheduler_detail

using triggerscheduler_detail::HandlerOf;

TriggerScheduler::~TriggerScheduler()
{
    Clear();
}

void TriggerScheduler::Add(double dueTime, TriggerHandler* handler)
{
    if (handler != nullptr) handler->AddRef();
    m_heap.Push(dueTime, handler);
}

void TriggerScheduler::Schedule(TriggerHandler* handler, double delay)
{
    if (handler == nullptr) return;
    Add(GetCurrentTimeSeconds() + delay, handler);
}

TriggerScheduler::Entry TriggerScheduler::At(std::size_t position) const
{
    const TriggerHeap::Entry& entry = m_heap.EntryAt(static_cast<std::uint32_t>(position));
    return Entry{entry.key, HandlerOf(entry)};
}

void TriggerScheduler::RunDue(double now)
{
    while (!m_heap.Empty() && m_heap.Top().key <= now) {
        // Taken off before Fire, so the handler can queue itself again; the reference this entry
        // held keeps it alive until the Release below.
        const TriggerHeap::Entry entry = m_heap.TakeTop();
        if (TriggerHandler* handler = HandlerOf(entry)) {
            handler->Fire(entry.key);
            handler->Release();
        }
    }
}

void TriggerScheduler::Clear()
{
    while (!m_heap.Empty())
        if (TriggerHandler* handler = HandlerOf(m_heap.TakeTop())) handler->Release();
}

void TriggerScheduler::CancelAll(const void* owner)
{
    TriggerHeap kept(m_heap.Capacity());
    // Every entry leaves the old heap before any handler hears of it, so a Cancel that
    // schedules again lands in the queue that is kept.
    TriggerHeap old = std::move(m_heap);
    // Gives handlers a fresh, empty heap to schedule into while the old one is drained.
    m_heap = TriggerHeap(old.Capacity());
    while (!old.Empty()) {
        const TriggerHeap::Entry entry = old.TakeTop();
        TriggerHandler* handler = HandlerOf(entry);
        if (handler != nullptr && handler->GetOwner() == owner) {
            handler->Cancel();
            handler->Release();
        } else {
            // Pushed directly rather than through Add: the reference travels with the entry, and
            // another AddRef would never be matched.
            kept.Push(entry.key, entry.value);
        }
    }
    // Entries that Cancel calls queued meanwhile are merged unexamined, so one with the same owner
    // survives this call.
    while (!m_heap.Empty()) {
        const TriggerHeap::Entry entry = m_heap.TakeTop();
        kept.Push(entry.key, entry.value);
    }
    m_heap = std::move(kept);
}

TriggerScheduler* TriggerScheduler::Get()
{
    return triggerscheduler_detail::g_scheduler;
}

bool TriggerScheduler::Create()
{
    // A repeated call keeps the existing scheduler and its queue, and answers true.
    if (triggerscheduler_detail::g_scheduler == nullptr)
        triggerscheduler_detail::g_scheduler = new (std::nothrow) TriggerScheduler();
    return triggerscheduler_detail::g_scheduler != nullptr;
}

void TriggerScheduler::Destroy()
{
    delete triggerscheduler_detail::g_scheduler;
    triggerscheduler_detail::g_scheduler = nullptr;
}
