#include "engine/shared/datfile/ReaderWriterLock.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Waits (bounded) until the condition holds.
template <class F> bool Eventually(F&& condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(ReaderWriterLock, aWriterShouldReenterExclusiveAndShared)
{
    ReaderWriterLock lock;
    lock.AcquireExclusive();
    lock.AcquireExclusive();
    lock.AcquireShared();
    lock.ReleaseShared();
    lock.ReleaseExclusive();
    std::atomic<bool> got{false};
    std::thread other([&] {
        lock.AcquireShared();
        got = true;
        lock.ReleaseShared();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got) << "one exclusive hold is still held";
    lock.ReleaseExclusive();
    other.join();
    EXPECT_TRUE(got);
}

TEST(ReaderWriterLock, aPendingWriterShouldHoldBackNewReaders)
{
    ReaderWriterLock lock;
    lock.AcquireShared();
    std::thread secondReader([&] { lock.AcquireShared(); });
    secondReader.join();
    std::atomic<bool> wrote{false};
    std::atomic<bool> thirdRead{false};
    std::thread writer([&] {
        lock.AcquireExclusive();
        wrote = true;
        EXPECT_FALSE(thirdRead);
        lock.ReleaseExclusive();
    });
    ASSERT_TRUE(Eventually([&] { return lock.GetWritersPending() == 1; }));
    std::thread third([&] {
        lock.AcquireShared();
        thirdRead = true;
        lock.ReleaseShared();
    });
    ASSERT_TRUE(Eventually([&] { return lock.GetWaiting() == 2; }));
    EXPECT_FALSE(thirdRead);
    lock.ReleaseShared();
    lock.ReleaseShared(); // the second reader's hold
    writer.join();
    third.join();
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(thirdRead);
}

TEST(ReaderWriterLock, anUpgradeShouldWaitForOtherReadersAndCountAsAWriter)
{
    ReaderWriterLock lock;
    lock.AcquireShared(); // another reader, held by this thread
    std::atomic<bool> upgraded{false};
    std::thread reader([&] {
        LockHolder holder(&lock, LockHolder::kShared);
        holder.Upgrade(&lock);
        upgraded = true;
    });
    ASSERT_TRUE(Eventually([&] { return lock.GetWritersPending() == 1; }));
    EXPECT_FALSE(upgraded);
    lock.ReleaseShared();
    reader.join();
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(lock.GetWritersPending(), 0) << "the upgrade's release balances its request";
    // Readers share the lock again afterwards.
    lock.AcquireShared();
    std::thread another([&] {
        lock.AcquireShared();
        lock.ReleaseShared();
    });
    another.join();
    lock.ReleaseShared();
}

TEST(LockHolder, noLockingModeShouldTakeNothing)
{
    ReaderWriterLock lock;
    {
        LockHolder holder(&lock, LockHolder::kNoLocking);
        EXPECT_EQ(lock.GetReaders(), 0);
    }
    {
        LockHolder holder(&lock, LockHolder::kShared);
        EXPECT_EQ(lock.GetReaders(), 1);
    }
    EXPECT_EQ(lock.GetReaders(), 0);
}

// Readers that enter without the mutex while writers come and go (some by upgrading): a
// writer must never overlap a reader or another writer, nested reads must never deadlock
// against a waiting writer, and every wait must end (a lost wake-up would hang the test).
TEST(ReaderWriterLock, readersWithoutTheMutexShouldNeverOverlapAWriter)
{
    ReaderWriterLock lock;
    std::atomic<int> readersInside{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> overlaps{0};
    constexpr int kRounds = 4000;
    auto read = [&](int seed) {
        for (int i = 0; i < kRounds; ++i) {
            lock.AcquireShared();
            if ((i + seed) % 7 == 0) lock.AcquireShared(); // nested
            readersInside.fetch_add(1);
            if (writersInside.load() != 0) overlaps.fetch_add(1);
            readersInside.fetch_sub(1);
            if ((i + seed) % 7 == 0) lock.ReleaseShared();
            lock.ReleaseShared();
        }
    };
    auto write = [&](bool upgrade) {
        for (int i = 0; i < kRounds / 8; ++i) {
            LockHolder holder;
            if (upgrade) {
                holder.Acquire(&lock, LockHolder::kShared);
                holder.Upgrade(&lock);
            } else {
                holder.Acquire(&lock, LockHolder::kExclusive);
            }
            if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) overlaps.fetch_add(1);
            std::this_thread::yield();
            if (readersInside.load() != 0) overlaps.fetch_add(1);
            writersInside.fetch_sub(1);
        }
    };
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r) threads.emplace_back(read, r);
    threads.emplace_back(write, false);
    threads.emplace_back(write, true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(lock.GetReaders(), 0);
    EXPECT_EQ(lock.GetWritersPending(), 0);
    // Open to readers again: one enters and leaves on its own.
    lock.AcquireShared();
    EXPECT_EQ(lock.GetReaders(), 1);
    lock.ReleaseShared();
}

namespace {

// A thread holding many locks shared at once: whether it still knows, lock by lock, that it
// holds one (a nested read then enters past a pending writer) or that it no longer does (a
// new read then waits behind it), as holds come and go in different orders.
struct ManyHoldsCase {
    std::size_t held;
    std::vector<std::size_t> checkedFirst; // nested reads past a pending writer, all locks held
    std::vector<std::size_t> releasedNext; // released fully, in this order
    std::vector<std::size_t> checkedLater; // nested reads again, on locks still held
};

class ManyHolds {
public:
    explicit ManyHolds(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) m_locks.push_back(std::make_unique<ReaderWriterLock>());
    }
    ~ManyHolds()
    {
        for (std::thread& t : m_threads) t.join();
    }
    ReaderWriterLock& operator[](std::size_t i) { return *m_locks[i]; }

    // On the holding thread: a writer of lock i becomes pending, then a nested read must enter
    // at once. The writer stays pending until lock i is released.
    bool NestedReadEnters(std::size_t i)
    {
        ReaderWriterLock& lock = *m_locks[i];
        m_threads.emplace_back([&lock] {
            lock.AcquireExclusive();
            lock.ReleaseExclusive();
        });
        if (!Eventually([&] { return lock.GetWritersPending() == 1; })) return false;
        std::atomic<bool> entered{false};
        bool rescued = false;
        std::thread watchdog([&] {
            // A read that wrongly waits is freed rather than left hanging: the hold released
            // here lets the writer in and, after it, the read; it is taken back below.
            if (!Eventually([&] { return entered.load(); })) {
                rescued = true;
                lock.ReleaseShared();
            }
        });
        lock.AcquireShared();
        entered = true;
        watchdog.join();
        const bool inTime = lock.GetWritersPending() == 1;
        lock.ReleaseShared();
        if (rescued) lock.AcquireShared();
        return inTime && !rescued;
    }

    // On the holding thread, for a lock it released: a new read must wait behind a writer that
    // waits for another thread's read.
    bool NewReadWaits(std::size_t i)
    {
        ReaderWriterLock& lock = *m_locks[i];
        std::atomic<bool> release{false};
        std::thread other([&] {
            lock.AcquireShared();
            while (!release) std::this_thread::yield();
            lock.ReleaseShared();
        });
        if (!Eventually([&] { return lock.GetReaders() == 1; })) return false;
        std::thread writer([&] {
            lock.AcquireExclusive();
            lock.ReleaseExclusive();
        });
        const bool pending = Eventually([&] { return lock.GetWritersPending() == 1; });
        std::atomic<bool> entered{false};
        std::thread watch([&] {
            const bool waited = Eventually([&] { return lock.GetWaiting() == 2; });
            m_waited = waited && !entered.load();
            release = true;
        });
        lock.AcquireShared();
        entered = true;
        lock.ReleaseShared();
        watch.join();
        other.join();
        writer.join();
        return pending && m_waited;
    }

private:
    std::vector<std::unique_ptr<ReaderWriterLock>> m_locks;
    std::vector<std::thread> m_threads;
    bool m_waited = false;
};

} // namespace

TEST(ReaderWriterLock, aThreadHoldingManyLocksShouldKnowEachOfItsHolds)
{
    const ManyHoldsCase cases[] = {
        {1, {0}, {0}, {}},
        {8, {0, 7}, {3}, {4, 5}},
        {9, {8}, {0, 1}, {7}},
        {20, {0, 12, 19}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 18}},
        {20, {5}, {19, 18, 17, 16, 15, 14, 13, 12, 11}, {0, 10}},
        {12, {}, {8, 0, 11, 4}, {1, 9, 10, 7}},
    };
    for (const ManyHoldsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " locks held");
        ManyHolds locks(c.held);
        std::vector<bool> held(c.held, true);
        for (std::size_t i = 0; i < c.held; ++i) locks[i].AcquireShared();
        locks[c.held - 1].AcquireShared(); // the last one nested twice
        for (std::size_t i : c.checkedFirst) EXPECT_TRUE(locks.NestedReadEnters(i)) << "lock " << i;
        for (std::size_t i : c.releasedNext) {
            if (i == c.held - 1) locks[i].ReleaseShared();
            locks[i].ReleaseShared();
            held[i] = false;
            EXPECT_EQ(locks[i].GetReaders(), 0) << "lock " << i;
        }
        for (std::size_t i : c.checkedLater) EXPECT_TRUE(locks.NestedReadEnters(i)) << "lock " << i;
        for (std::size_t i : c.releasedNext) EXPECT_TRUE(locks.NewReadWaits(i)) << "lock " << i;
        for (std::size_t i = 0; i < c.held; ++i) {
            if (!held[i]) continue;
            if (i == c.held - 1) locks[i].ReleaseShared();
            locks[i].ReleaseShared();
        }
    }
}
