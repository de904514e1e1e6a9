// ReaderWriterLock: the lock every disk controller serialises its work through. Loads may
// run together; saves, removals and the archive's own records run alone. The members of
// one compound archive share the compound's lock.
//
// Guarantees: the writing thread may take the lock again, exclusively or shared
// (recursive); while an exclusive request is pending, new shared requests from other
// threads wait, so a stream of readers cannot starve a writer (a thread that already holds
// the lock shared may take it again, so nested reads never deadlock against a waiting
// writer); a reader may upgrade to
// exclusive, and the upgrade counts as a pending writer until it is released. Every
// release wakes all waiters, which re-check their condition.
//
// Each thread counts its own shared holds of each lock in a small thread-local table, so a
// load neither looks up nor updates a shared map of reader threads. The count of readers
// is one atomic word with a "closed" bit that is set while any exclusive request is pending
// or held: while it is clear, a reader enters and leaves with one atomic operation each and
// no mutex; while it is set, readers take the mutex, and the last reader out wakes the
// waiting writer.
//
// Callers take the lock through a LockHolder, which releases it when it is destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class ReaderWriterLock {
public:
    void AcquireShared();
    void AcquireExclusive();
    void ReleaseShared();
    void ReleaseExclusive();
    // From a shared hold of the calling thread to an exclusive one.
    void UpgradeToExclusive();

    // Observers for tests.
    std::int32_t GetReaders() const;
    std::int32_t GetWritersPending() const;
    std::int32_t GetWaiting() const;

private:
    static constexpr std::uint32_t kClosed = 0x80000000u;

    void WaitExclusive(std::unique_lock<std::mutex>& guard);
    std::uint32_t Readers() const { return m_state.load(std::memory_order_acquire) & ~kClosed; }

    // Readers holding the lock, and kClosed while m_writersPending is above 0 (changed only
    // under the mutex, together with m_readersMayEnter).
    std::atomic<std::uint32_t> m_state{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int32_t m_writerDepth = 0;
    std::int32_t m_waiting = 0;
    std::int32_t m_writersPending = 0;
    bool m_readersMayEnter = true;
    std::thread::id m_writer;
};

class LockHolder {
public:
    enum Mode : std::uint32_t { kNone = 0, kShared = 1, kExclusive = 2, kNoLocking = 3 };

    LockHolder() = default;
    LockHolder(ReaderWriterLock* lock, Mode mode) { Acquire(lock, mode); }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void Acquire(ReaderWriterLock* lock, Mode mode);
    // Shared -> exclusive; a holder that holds nothing acquires exclusively.
    void Upgrade(ReaderWriterLock* lock);
    void Release();
    Mode GetMode() const { return m_mode; }

private:
    ReaderWriterLock* m_lock = nullptr;
    Mode m_mode = kNone;
};
