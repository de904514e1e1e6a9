#include "engine/shared/datfile/ReaderWriterLock.h"

#include <vector>

namespace {

// The calling thread's shared holds: {lock, depth} for each lock it holds shared. A thread
// rarely holds more than one or two locks at a time.
struct SharedHold {
    const ReaderWriterLock* lock;
    std::int32_t depth;
};
thread_local std::vector<SharedHold> t_sharedHolds;

std::int32_t* FindHold(const ReaderWriterLock* lock)
{
    for (SharedHold& hold : t_sharedHolds)
        if (hold.lock == lock) return &hold.depth;
    return nullptr;
}

void AddHold(const ReaderWriterLock* lock)
{
    if (std::int32_t* depth = FindHold(lock)) {
        ++*depth;
        return;
    }
    t_sharedHolds.push_back({lock, 1});
}

void DropHold(const ReaderWriterLock* lock)
{
    for (std::size_t i = 0; i < t_sharedHolds.size(); ++i) {
        if (t_sharedHolds[i].lock != lock) continue;
        if (--t_sharedHolds[i].depth <= 0) {
            t_sharedHolds[i] = t_sharedHolds.back();
            t_sharedHolds.pop_back();
        }
        return;
    }
}

} // namespace

void ReaderWriterLock::AcquireShared()
{
    const bool nested = FindHold(this) != nullptr;
    AddHold(this); // before waiting: a throw from the table leaves the lock untouched
    std::uint32_t state = m_state.load(std::memory_order_relaxed);
    while ((state & kClosed) == 0)
        if (m_state.compare_exchange_weak(state, state + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_writerDepth == 0 && m_readersMayEnter) {
        m_state.fetch_add(1, std::memory_order_acquire);
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    ++m_waiting;
    m_changed.wait(guard, [&] {
        if (m_writerDepth > 0) return m_writer == self;
        return m_readersMayEnter || nested;
    });
    --m_waiting;
    m_state.fetch_add(1, std::memory_order_acquire);
}

void ReaderWriterLock::WaitExclusive(std::unique_lock<std::mutex>& guard)
{
    const std::thread::id self = std::this_thread::get_id();
    ++m_waiting;
    m_changed.wait(guard, [&] {
        return (m_writerDepth > 0 && m_writer == self) || (m_writerDepth == 0 && Readers() == 0);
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
    m_state.fetch_or(kClosed);
    WaitExclusive(guard);
}

void ReaderWriterLock::ReleaseShared()
{
    DropHold(this);
    const std::uint32_t before = m_state.fetch_sub(1, std::memory_order_release);
    if ((before & kClosed) == 0) return; // nobody waits while the lock is open to readers
    // A writer may be waiting for the readers to leave: it checks the count under the mutex,
    // so taking the mutex before the wake-up cannot slip between its check and its wait.
    bool waiters = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        waiters = m_waiting > 0;
    }
    if (waiters) m_changed.notify_all();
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
            m_state.fetch_and(~kClosed);
        }
        if (m_writerDepth == 0) m_writer = std::thread::id();
    }
    m_changed.notify_all();
}

void ReaderWriterLock::UpgradeToExclusive()
{
    DropHold(this);
    std::unique_lock<std::mutex> guard(m_mutex);
    // The upgrade is a writer request like any other, released by ReleaseExclusive.
    ++m_writersPending;
    m_readersMayEnter = false;
    m_state.fetch_or(kClosed);
    m_state.fetch_sub(1, std::memory_order_release);
    WaitExclusive(guard);
    guard.unlock();
    m_changed.notify_all();
}

std::int32_t ReaderWriterLock::GetReaders() const
{
    return static_cast<std::int32_t>(Readers());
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
