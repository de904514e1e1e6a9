#include "engine/shared/datfile/ReaderWriterLock.h"

#include <atomic>
#include <chrono>
#include <thread>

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
