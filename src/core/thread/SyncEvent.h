// SyncEvent: an event a thread waits on until another signals it.
//
// An auto-reset event (the default) lets exactly one wait through per Set and clears
// itself; a manual-reset event stays signalled until Reset. Waits take milliseconds
// (kInfinite waits for ever) and report false on time-out and on a closed event, so callers
// treat false as "not signalled" and re-check their own flags.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class SyncEvent {
public:
    explicit SyncEvent(bool manualReset = false, bool initiallySignalled = false);
    ~SyncEvent();
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    // False when the event is closed.
    bool Set();
    bool Reset();
    // True when the event was signalled within the time.
    bool Wait(std::uint32_t milliseconds);
    // Closes the event: waits and sets fail from now on, and current waiters return false.
    void Close();
    bool IsOpen() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_manualReset;
    bool m_signalled;
    bool m_open = true;
};
