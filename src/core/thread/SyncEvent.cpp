/*
 * Keeps a signalled flag and an open flag under one lock, with a condition variable to wake
 * waiters. Because the signal is a flag and not a count, two Set calls with no wait between them
 * let just one auto-reset wait through.
 */
#include "core/thread/SyncEvent.h"

#include <chrono>

#include "core/thread/Thread.h"

SyncEvent::SyncEvent(bool manualReset, bool initiallySignalled)
    : m_manualReset(manualReset), m_signalled(initiallySignalled)
{
}

SyncEvent::~SyncEvent()
{
    Close();
}

bool SyncEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_open)
            return false;
        m_signalled = true;
    }
    // Read outside the lock, which works because the value is not changed after construction.
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    return true;
}

bool SyncEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open)
        return false;
    m_signalled = false;
    return true;
}

bool SyncEvent::Wait(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto done = [this] { return m_signalled || !m_open; };
    if (milliseconds == kInfinite)
        m_changed.wait(lock, done);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done))
        return false;
    // Close also ends the wait, so a wake-up alone does not prove a signal.
    if (!m_open)
        return false;
    // Cleared under the same lock that saw the signal, so a second waiter finds it gone and keeps
    // waiting.
    if (!m_manualReset)
        m_signalled = false;
    return true;
}

void SyncEvent::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_open)
            return;
        m_open = false;
        m_signalled = false;
    }
    m_changed.notify_all();
}

bool SyncEvent::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}
