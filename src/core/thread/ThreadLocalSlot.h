// ThreadLocalSlot: one pointer-sized value per thread, with the OS slot allocated on the
// first Set.
//
// Set may be called from several threads at once: exactly one slot index survives and the
// others are given back. Get answers null on a thread that never set a value (and before
// any Set at all). The slot index lives for the rest of the process.
#pragma once

#include <atomic>
#include <cstdint>

class ThreadLocalSlot {
public:
    ThreadLocalSlot() = default;
    ThreadLocalSlot(const ThreadLocalSlot&) = delete;
    ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;

    // False only when no slot could be allocated.
    bool Set(void* value);
    void* Get() const;

private:
    std::atomic<std::int64_t> m_index{-1};
};
