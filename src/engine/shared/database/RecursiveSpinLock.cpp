/*
 * A spin lock its owner may take repeatedly; each Lock needs its own Unlock.
 */
#include "engine/shared/database/RecursiveSpinLock.h"

#include <sched.h>

void RecursiveSpinLock::Lock() noexcept
{
    const std::thread::id self = std::this_thread::get_id();
    // Relaxed order suffices: only this thread ever stores its own id.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    std::uint32_t spins = 0;
    while (m_word.exchange(1, std::memory_order_acquire) != 0) {
        if (++spins % 1024 == 0) sched_yield();
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
}

void RecursiveSpinLock::Unlock() noexcept
{
    if (--m_depth != 0) return;
    // Cleared before the word is released; afterwards it could erase the next owner's id.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_word.store(0, std::memory_order_release);
}

bool RecursiveSpinLock::IsHeldByCurrentThread() const noexcept
{
    return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
