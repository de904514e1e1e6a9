/*
 * Updates the owner and count only while the recursive mutex is held, so the last leave clears the
 * owner before unlocking.
 */
#include "core/thread/CriticalSection.h"

#include "core/thread/Thread.h"

void CriticalSection::Enter()
{
    m_mutex.lock();
    m_count.fetch_add(1, std::memory_order_relaxed);
    m_owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
}

void CriticalSection::Leave()
{
    if (m_count.fetch_sub(1, std::memory_order_relaxed) == 1)
        m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}
