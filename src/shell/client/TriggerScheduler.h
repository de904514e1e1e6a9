// TriggerScheduler: the queue of timed callbacks that the frame runs when they fall due.
//
// Entries {due time, handler} sit in a TriggerHeap (a binary min-heap on the due time with
// 1-based positions). RunDue(now) fires every entry due at or before now, earliest first; a
// handler added while RunDue runs is seen by the same call when it is due. Each entry holds
// one reference of its handler, dropped after the firing; a handler whose count reaches 0 is
// destroyed. Ties keep heap order: a child moves up only when strictly earlier, and the
// right child is chosen over the left only when strictly earlier than it. Due times are on
// the clock of GetCurrentTimeSeconds (Schedule) or whatever clock the caller of Add uses;
// the frame runs the queue on FrameTimeSeconds, which counts the same seconds.
//
// The process has one scheduler (Get), created at start-up and destroyed at shutdown.
// Main thread only; handlers' counts are plain, not atomic.
#pragma once

#include <cstdint>

#include "core/container/TriggerHeap.h"

class TriggerHandler {
public:
    virtual ~TriggerHandler() = default;
    virtual void Fire(double dueTime) = 0;
    // The object on whose behalf the handler was scheduled (CancelAll matches it).
    virtual const void* GetOwner() const { return nullptr; }
    // Called when CancelAll takes the handler off the queue unfired.
    virtual void Cancel() {}

    void AddRef() { ++m_references; }
    // Destroys the handler at 0.
    void Release()
    {
        if (--m_references == 0) delete this;
    }
    std::int32_t GetReferenceCount() const { return m_references; }

private:
    std::int32_t m_references = 1;
};

class TriggerScheduler {
public:
    struct Entry {
        double dueTime = 0.0;
        TriggerHandler* handler = nullptr;
    };

    TriggerScheduler() = default;
    ~TriggerScheduler();
    TriggerScheduler(const TriggerScheduler&) = delete;
    TriggerScheduler& operator=(const TriggerScheduler&) = delete;

    // Queues handler (takes a reference of its own; null is queued and skipped when due).
    void Add(double dueTime, TriggerHandler* handler);
    // Queues handler at now + delay seconds; a null handler is ignored.
    void Schedule(TriggerHandler* handler, double delay);
    void RunDue(double now);
    // Drops every entry unfired, releasing the queue's references.
    void Clear();
    // Takes off exactly the owner's entries: each gets Cancel and loses the queue's reference;
    // the others keep their due times.
    void CancelAll(const void* owner);
    std::size_t GetCount() const { return m_heap.Count(); }
    std::size_t GetCapacity() const { return m_heap.Capacity(); }
    // The entry at heap position (1-based), for inspection.
    Entry At(std::size_t position) const;

    static TriggerScheduler* Get();
    // Start-up and shutdown: create and destroy the process's scheduler. Create answers
    // false when no scheduler could be made (Get is then null).
    static bool Create();
    static void Destroy();

private:
    TriggerHeap m_heap;
};
