#include "engine/shared/datfile/ReaderWriterLock.h"

void ReaderWriterLock::AcquireShared()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    ++m_waiting;
    m_changed.wait(guard, [&] {
        if (m_writerDepth > 0) return m_writer == self;
        return m_readersMayEnter || m_readerThreads.count(self) != 0;
    });
    --m_waiting;
    ++m_readers;
    ++m_readerThreads[self];
}

void ReaderWriterLock::WaitExclusive(std::unique_lock<std::mutex>& guard)
{
    const std::thread::id self = std::this_thread::get_id();
    ++m_waiting;
    m_changed.wait(guard, [&] {
        return (m_writerDepth > 0 && m_writer == self) || (m_writerDepth == 0 && m_readers == 0);
    });
    --m_waiting;
    ++m_writerDepth;
    m_writer = self;
}

void ReaderWriterLock::AcquireExclusive()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    ++m_writersPending;
    m_readersMayEnter = false;
    WaitExclusive(guard);
}

void ReaderWriterLock::ReleaseShared()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        --m_readers;
        auto it = m_readerThreads.find(std::this_thread::get_id());
        if (it != m_readerThreads.end() && --it->second <= 0) m_readerThreads.erase(it);
    }
    m_changed.notify_all();
}

void ReaderWriterLock::ReleaseExclusive()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        --m_writerDepth;
        --m_writersPending;
        if (m_writersPending <= 0) {
            m_writersPending = 0;
            m_readersMayEnter = true;
        }
        if (m_writerDepth == 0) m_writer = std::thread::id();
    }
    m_changed.notify_all();
}

void ReaderWriterLock::UpgradeToExclusive()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    --m_readers;
    auto it = m_readerThreads.find(std::this_thread::get_id());
    if (it != m_readerThreads.end() && --it->second <= 0) m_readerThreads.erase(it);
    // The upgrade is a writer request like any other, released by ReleaseExclusive.
    ++m_writersPending;
    m_readersMayEnter = false;
    WaitExclusive(guard);
    guard.unlock();
    m_changed.notify_all();
}

std::int32_t ReaderWriterLock::GetReaders() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_readers;
}

std::int32_t ReaderWriterLock::GetWritersPending() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_writersPending;
}

std::int32_t ReaderWriterLock::GetWaiting() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiting;
}

void LockHolder::Acquire(ReaderWriterLock* lock, Mode mode)
{
    Release();
    m_lock = lock;
    if (lock == nullptr || mode == kNoLocking || mode == kNone) {
        m_mode = mode == kNone ? kNone : kNoLocking;
        return;
    }
    if (mode == kShared)
        lock->AcquireShared();
    else
        lock->AcquireExclusive();
    m_mode = mode;
}

void LockHolder::Upgrade(ReaderWriterLock* lock)
{
    if (m_mode == kShared && m_lock != nullptr) {
        m_lock->UpgradeToExclusive();
        m_mode = kExclusive;
    } else if (m_mode == kNone) {
        Acquire(lock, kExclusive);
    }
}

void LockHolder::Release()
{
    if (m_lock != nullptr) {
        if (m_mode == kShared) m_lock->ReleaseShared();
        if (m_mode == kExclusive) m_lock->ReleaseExclusive();
    }
    m_mode = kNone;
    m_lock = nullptr;
}
