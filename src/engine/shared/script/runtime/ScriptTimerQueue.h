// The script system's timer queue: a slot table with a free list and a binary min-heap of
// entries ordered by due time, then by the sequence number of their latest (re)scheduling.
// A caller keeps a slot index and finds, moves or cancels its timer through it; the slot
// stays taken from TakeSlot/AddTimer until FreeSlot, whether or not its timer is queued.
//
// Slot states: a slot is in use when its link is -1 and it is not the free list's last slot
// (that slot also links -1); it is queued when its heap position is not -1.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

// No timer held. -1 is never a valid slot either.
inline constexpr std::uint32_t kInvalidScriptTimerSlot = 0xFFFFFFFEu;
inline constexpr std::uint32_t kNoScriptTimerIndex = 0xFFFFFFFFu;

class ScriptTimerOwner;

struct ScriptTimerInfo {
    std::uint32_t slot = kInvalidScriptTimerSlot;
    ScriptTimerOwner* owner = nullptr;
    double dueTime = 0.0;
    double currentTime = 0.0;
    std::uint32_t ownerWord = 0;
};

// Receives the timers it scheduled. The callback may schedule, reschedule or free timers of
// the same queue.
class ScriptTimerOwner {
public:
    virtual void OnScriptTimer(const ScriptTimerInfo& info) = 0;

protected:
    ~ScriptTimerOwner() = default;
};

class ScriptTimerQueue {
public:
    struct Slot {
        std::uint32_t link = kNoScriptTimerIndex;
        std::uint32_t heapPosition = kNoScriptTimerIndex;
        ScriptTimerOwner* owner = nullptr;
        std::uint32_t ownerWord = 0;
    };
    struct Entry {
        std::uint32_t slot = 0;
        std::uint32_t wordA = 0;
        double dueTime = 0.0;
        std::uint32_t sequence = 0;
        std::uint32_t wordB = 0;
    };

    ScriptTimerQueue() = default;
    ScriptTimerQueue(const ScriptTimerQueue&) = delete;
    ScriptTimerQueue& operator=(const ScriptTimerQueue&) = delete;
    ~ScriptTimerQueue() { Shutdown(); }

    // Heap repair around one position.
    void SiftUp(std::uint32_t position);
    void SiftDown(std::uint32_t position);
    void Repair(std::uint32_t position);
    void RemoveAt(std::uint32_t position);

    bool GetTimerInfo(std::uint32_t slot, ScriptTimerInfo& out) const;

    // Slot table.
    bool EnsureFreeSlot();
    std::uint32_t TakeSlot(std::uint32_t& out);
    // A queued slot loses its heap entry first, so nothing fires through a freed slot.
    void FreeSlot(std::uint32_t slot);
    std::uint32_t NextUsedSlot(std::uint32_t slot) const;

    void Schedule(std::uint32_t slot, ScriptTimerOwner* owner, double dueTime, std::uint32_t ownerWord);
    void SetDueTime(std::uint32_t slot, double dueTime);
    bool Unqueue(std::uint32_t slot);
    // Fires every timer due at or before time, in order; never goes back in time.
    void Advance(double time);

    std::uint32_t AddTimer(std::uint32_t& out, ScriptTimerOwner* owner, double dueTime, std::uint32_t ownerWord);
    // True when the slot was queued before.
    bool Reschedule(std::uint32_t slot, ScriptTimerOwner* owner, double dueTime, std::uint32_t ownerWord);
    // A holder's cancel: unqueue and free (nothing for the invalid slot).
    void Release(std::uint32_t slot);
    // Cancels and frees every timer, then frees the storage; the queue stays usable.
    void Shutdown();

    bool IsValid(std::uint32_t slot) const { return slot != kNoScriptTimerIndex && slot < m_slots.Count(); }
    bool IsInUse(std::uint32_t slot) const
    {
        return IsValid(slot) && m_slots[slot].link == kNoScriptTimerIndex && slot != m_freeTail;
    }
    bool IsQueued(std::uint32_t slot) const
    {
        return IsInUse(slot) && m_slots[slot].heapPosition != kNoScriptTimerIndex;
    }

    std::uint32_t SlotCount() const { return m_slots.Count(); }
    std::uint32_t SlotsInUse() const { return m_inUse; }
    std::uint32_t QueuedCount() const { return m_heap.Count(); }
    const Slot& SlotAt(std::uint32_t slot) const { return m_slots[slot]; }
    const Entry& EntryAt(std::uint32_t position) const { return m_heap[position]; }
    std::uint32_t FreeHead() const { return m_freeHead; }
    std::uint32_t FreeTail() const { return m_freeTail; }
    double CurrentTime() const { return m_currentTime; }
    double LastFiredTime() const { return m_lastFiredTime; }
    std::uint64_t FiredCount() const { return m_fired; }
    std::uint64_t AdvanceCount() const { return m_advances; }

private:
    static bool Before(const Entry& a, const Entry& b)
    {
        return a.dueTime < b.dueTime || (a.dueTime == b.dueTime && a.sequence < b.sequence);
    }
    void Place(std::uint32_t position, const Entry& entry);
    void InitFreeList(std::uint32_t first);

    Buffer<Slot> m_slots;
    Buffer<Entry> m_heap;
    std::uint32_t m_freeHead = kNoScriptTimerIndex;
    std::uint32_t m_freeTail = kNoScriptTimerIndex;
    std::uint32_t m_inUse = 0;
    std::uint32_t m_sequence = 0;
    double m_lastFiredTime = 0.0;
    double m_currentTime = 0.0;
    std::uint64_t m_fired = 0;
    std::uint64_t m_advances = 0;
};

// The one process-wide queue of node instances and script hosts: made in the start-up list,
// shut down at exit; null outside that span.
ScriptTimerQueue* GetScriptTimerQueue();
void CreateScriptTimerQueue();
void DestroyScriptTimerQueue();
