#include "engine/shared/datfile/ReaderWriterLock.h"

#include <atomic>
#include <chrono>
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
