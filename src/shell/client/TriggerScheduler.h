// TriggerScheduler: the queue of timed callbacks that the frame runs when they fall due.
//
// Entries {due time on the FrameTimeSeconds scale, handler, a word carried along} sit in a
// binary min-heap on the due time with 1-based positions (the children of i are 2i and
// 2i + 1). RunDue(now) runs every entry due at or before now, earliest first; a handler
// added while RunDue runs is seen by the same call when it is due. Each entry holds one
// reference of its handler, dropped after the run; a handler whose count reaches 0 is
// destroyed. Ties keep heap order: a child moves up only when strictly earlier, and the
// right child is chosen over the left only when strictly earlier than it.
//
// The process has one scheduler (Get), created at start-up and destroyed at shutdown.
// Main thread only; handlers' counts are plain, not atomic.
#pragma once

#include <cstdint>
#include <vector>

class TriggerHandler {
public:
    virtual ~TriggerHandler() = default;
    virtual void Run(double dueTime) = 0;

    void AddRef() { ++m_references; }
    // Destroys the handler at 0.
    void Release()
    {
        if (--m_references == 0)
            delete this;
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
        std::uint32_t word = 0;
    };

    TriggerScheduler() = default;
    ~TriggerScheduler();
    TriggerScheduler(const TriggerScheduler&) = delete;
    TriggerScheduler& operator=(const TriggerScheduler&) = delete;

    // Queues handler (takes a reference of its own; null is queued and skipped when due).
    void Add(double dueTime, TriggerHandler* handler, std::uint32_t word = 0);
    void RunDue(double now);
    std::size_t GetCount() const { return m_heap.size(); }
    // The entry at heap position (1-based), for inspection.
    const Entry& At(std::size_t position) const { return m_heap[position - 1]; }

    static TriggerScheduler* Get();
    // Start-up and shutdown: create and destroy the process's scheduler.
    static void Create();
    static void Destroy();

private:
    void RemoveTop();

    std::vector<Entry> m_heap;
};
