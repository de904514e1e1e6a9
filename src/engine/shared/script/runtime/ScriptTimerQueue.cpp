/*
 * Fires timers in due order as time is advanced. Each timer has a slot, whose index is the
 * caller's handle, and while queued also an entry in a binary heap with the next due timer at its
 * root. The slot records the entry's position, so a timer is moved or removed without a search.
 * Free slots form a linked list through the slot table. A slot stays taken after its timer fires,
 * until it is freed, so its owner can schedule it again.
 */
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

#include <memory>

// Writes the entry and its slot's back-pointer together. Code that writes the heap directly must
// finish with a sift, which ends in Place and so brings the slot up to date.
void ScriptTimerQueue::Place(std::uint32_t position, const Entry& entry)
{
    m_heap[position] = entry;
    m_slots[entry.slot].heapPosition = position;
}

void ScriptTimerQueue::SiftUp(std::uint32_t position)
{
    if (position >= m_heap.Count()) return;
    // The moving entry is held aside while parents shift down, then placed once. From position 5
    // the path upwards is 2, then 0.
    const Entry taken = m_heap[position];
    while (position > 0) {
        const std::uint32_t parent = (position - 1) / 2;
        if (!Before(taken, m_heap[parent])) break;
        Place(position, m_heap[parent]);
        position = parent;
    }
    Place(position, taken);
}

void ScriptTimerQueue::SiftDown(std::uint32_t position)
{
    const std::uint32_t count = m_heap.Count();
    if (position >= count) return;
    const Entry taken = m_heap[position];
    for (;;) {
        const std::uint64_t left = 2ull * position + 1;
        if (left >= count) break;
        std::uint32_t child = static_cast<std::uint32_t>(left);
        if (left + 1 < count && Before(m_heap[child + 1], m_heap[child])) ++child;
        if (!Before(m_heap[child], taken)) break;
        Place(position, m_heap[child]);
        position = child;
    }
    Place(position, taken);
}

void ScriptTimerQueue::Repair(std::uint32_t position)
{
    if (position >= m_heap.Count()) return;
    if (position > 0 && Before(m_heap[position], m_heap[(position - 1) / 2]))
        SiftUp(position);
    else
        SiftDown(position);
}

void ScriptTimerQueue::RemoveAt(std::uint32_t position)
{
    if (position >= m_heap.Count()) return;
    const std::uint32_t last = m_heap.Count() - 1;
    // The last entry fills the gap, and Repair must follow: the entry may belong above or below
    // this position, and its slot still names the old one. The removed entry's slot keeps a stale
    // position, which the caller must clear.
    if (position != last) m_heap[position] = m_heap[last];
    m_heap.Resize(last);
    if (position < m_heap.Count()) Repair(position);
}

bool ScriptTimerQueue::GetTimerInfo(std::uint32_t slot, ScriptTimerInfo& out) const
{
    if (slot == kInvalidScriptTimerSlot || !IsQueued(slot)) return false;
    const Slot& s = m_slots[slot];
    out.slot = slot;
    out.owner = s.owner;
    out.dueTime = m_heap[s.heapPosition].dueTime;
    out.ownerWord = s.ownerWord;
    out.currentTime = m_currentTime;
    return true;
}

// The free list must be empty on entry, because head and tail are overwritten. Growing from 8 to
// 16 slots links 8 to 9 and so on up to 15, the new tail.
void ScriptTimerQueue::InitFreeList(std::uint32_t first)
{
    const std::uint32_t count = m_slots.Count();
    if (first >= count) return;
    m_freeHead = first;
    for (std::uint32_t i = first; i + 1 < count; ++i)
        m_slots[i] = Slot{i + 1, kNoScriptTimerIndex, nullptr, 0};
    m_slots[count - 1] = Slot{};
    m_freeTail = count - 1;
}

bool ScriptTimerQueue::EnsureFreeSlot()
{
    if (m_freeTail != kNoScriptTimerIndex) return true;
    const std::uint32_t n = m_slots.Count();
    if (n == 0xFFFFFFFFu) return false;
    // An empty table gets 8 slots, 8 become 16, and from 16384 on each step adds 16384, so 32768
    // grows to 49152.
    std::uint64_t grown = n == 0 ? 8u : (n < 0x4000u ? 2ull * n : std::uint64_t{n} + 0x4000u);
    if (grown > 0xFFFFFFFFull) grown = 0xFFFFFFFFull;
    if (!m_slots.Resize(static_cast<std::uint32_t>(grown), true)) return false;
    InitFreeList(n);
    return true;
}

std::uint32_t ScriptTimerQueue::TakeSlot(std::uint32_t& out)
{
    if (!EnsureFreeSlot()) {
        out = kNoScriptTimerIndex;
        return out;
    }
    const std::uint32_t taken = m_freeHead;
    m_freeHead = m_slots[taken].link;
    // EnsureFreeSlot looks only at the tail, so the tail must be cleared when the last free slot
    // is taken.
    if (m_freeHead == kNoScriptTimerIndex) m_freeTail = kNoScriptTimerIndex;
    m_slots[taken] = Slot{};
    ++m_inUse;
    out = taken;
    return out;
}

void ScriptTimerQueue::FreeSlot(std::uint32_t slot)
{
    if (!IsInUse(slot)) return;
    if (m_slots[slot].heapPosition != kNoScriptTimerIndex) RemoveAt(m_slots[slot].heapPosition);
    Slot& s = m_slots[slot];
    s.heapPosition = kNoScriptTimerIndex;
    s.owner = nullptr;
    s.ownerWord = 0;
    if (m_freeTail == kNoScriptTimerIndex) {
        s.link = kNoScriptTimerIndex;
        m_freeHead = m_freeTail = slot;
    } else if (std::uint64_t{slot} < 2ull * m_inUse) {
        // Low indices go to the front, so a busy table keeps its live slots packed low.
        s.link = m_freeHead;
        m_freeHead = slot;
    } else {
        s.link = kNoScriptTimerIndex;
        m_slots[m_freeTail].link = slot;
        m_freeTail = slot;
    }
    // Decreased last, so the comparison above still counts this slot: with 10 in use, slot 12 goes
    // to the front and slot 30 to the back.
    --m_inUse;
}

std::uint32_t ScriptTimerQueue::NextUsedSlot(std::uint32_t slot) const
{
    for (std::uint32_t i = slot + 1; i < m_slots.Count(); ++i)
        if (IsInUse(i)) return i;
    return kNoScriptTimerIndex;
}

void ScriptTimerQueue::Schedule(std::uint32_t slot, ScriptTimerOwner* owner, double dueTime, std::uint32_t ownerWord)
{
    if (!IsInUse(slot)) return;
    m_slots[slot].owner = owner;
    m_slots[slot].ownerWord = ownerWord;
    if (m_slots[slot].heapPosition != kNoScriptTimerIndex) {
        SetDueTime(slot, dueTime);
        return;
    }
    if (!m_heap.Add(Entry{slot, 0, dueTime, ++m_sequence, 0})) return;
    SiftUp(m_heap.Count() - 1);
}

void ScriptTimerQueue::SetDueTime(std::uint32_t slot, double dueTime)
{
    if (!IsQueued(slot)) return;
    const std::uint32_t position = m_slots[slot].heapPosition;
    m_heap[position].dueTime = dueTime;
    // The entry gets a fresh sequence number, as a newly queued one does. The due time may have
    // moved either way, hence Repair rather than a single sift.
    m_heap[position].sequence = ++m_sequence;
    Repair(position);
}

bool ScriptTimerQueue::Unqueue(std::uint32_t slot)
{
    if (!IsQueued(slot)) return false;
    RemoveAt(m_slots[slot].heapPosition);
    m_slots[slot].heapPosition = kNoScriptTimerIndex;
    return true;
}

void ScriptTimerQueue::Advance(double time)
{
    // After Advance(10), Advance(9) does nothing, while a second Advance(10) still fires timers
    // queued since then that are due by 10.
    if (m_lastFiredTime > time) return;
    m_currentTime = time;
    ++m_advances;
    while (!m_heap.IsEmpty() && m_heap[0].dueTime <= time) {
        ScriptTimerInfo info;
        info.slot = m_heap[0].slot;
        info.dueTime = m_heap[0].dueTime;
        info.currentTime = time;
        info.owner = m_slots[info.slot].owner;
        info.ownerWord = m_slots[info.slot].ownerWord;
        // Taken off the heap before the callback, so the owner may reschedule or release this slot
        // inside it. A timer it queues at or before time fires in this same call.
        RemoveAt(0);
        m_slots[info.slot].heapPosition = kNoScriptTimerIndex;
        if (info.dueTime > m_lastFiredTime) m_lastFiredTime = info.dueTime;
        ++m_fired;
        // The callback may grow the slot table: no reference into it is held across the call.
        if (info.owner != nullptr) info.owner->OnScriptTimer(info);
    }
    m_lastFiredTime = time;
}

std::uint32_t ScriptTimerQueue::AddTimer(std::uint32_t& out, ScriptTimerOwner* owner, double dueTime,
                                         std::uint32_t ownerWord)
{
    TakeSlot(out);
    Schedule(out, owner, dueTime, ownerWord);
    return out;
}

bool ScriptTimerQueue::Reschedule(std::uint32_t slot, ScriptTimerOwner* owner, double dueTime, std::uint32_t ownerWord)
{
    const bool wasQueued = IsQueued(slot);
    Schedule(slot, owner, dueTime, ownerWord);
    return wasQueued;
}

void ScriptTimerQueue::Release(std::uint32_t slot)
{
    if (slot == kInvalidScriptTimerSlot) return;
    Unqueue(slot);
    FreeSlot(slot);
}

void ScriptTimerQueue::Shutdown()
{
    for (std::uint32_t i = 0; i < m_slots.Count(); ++i) {
        if (!IsInUse(i)) continue;
        Unqueue(i);
        FreeSlot(i);
    }
    // Fresh buffers drop the old storage, and a later AddTimer would start again at 8 slots. The
    // clock and the sequence counter are not reset, and no owner is called for the timers dropped.
    m_heap = Buffer<Entry>();
    m_slots = Buffer<Slot>();
    m_freeHead = m_freeTail = kNoScriptTimerIndex;
    m_inUse = 0;
}

namespace {
std::unique_ptr<ScriptTimerQueue>& ProcessQueue()
{
    static std::unique_ptr<ScriptTimerQueue> queue;
    return queue;
}
} // namespace

ScriptTimerQueue* GetScriptTimerQueue()
{
    // Null before CreateScriptTimerQueue and after DestroyScriptTimerQueue.
    return ProcessQueue().get();
}

void CreateScriptTimerQueue()
{
    if (!ProcessQueue()) ProcessQueue() = std::make_unique<ScriptTimerQueue>();
}

void DestroyScriptTimerQueue()
{
    if (!ProcessQueue()) return;
    ProcessQueue()->Shutdown();
    ProcessQueue().reset();
}
