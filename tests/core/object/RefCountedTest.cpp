/*
 * Checks that both reference-counting bases start at one, return the new count from AddRef and
 * Release, and destroy the object when the count reaches zero. Each probe object writes true
 * through a pointer to a bool on the test's stack, so its end can still be observed once its
 * memory is gone. The common rules run as typed tests over both probes, while the threaded tests
 * use only Tracked.
 */
#include "core/object/RefCounted.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace refcountedtest {

class Tracked final : public RefCounted {
public:
    explicit Tracked(bool* destroyed) : m_destroyed(destroyed) {}

private:
    // Private, so a probe can only end through Release; a local instance or a plain delete in a
    // test would not compile.
    ~Tracked() override { *m_destroyed = true; }
    bool* m_destroyed;
};

class SimpleTracked final : public SimpleRefCounted {
public:
    explicit SimpleTracked(bool* destroyed) : m_destroyed(destroyed) {}

private:
    ~SimpleTracked() override { *m_destroyed = true; }
    bool* m_destroyed;
};

} // namespace refcountedtest

using refcountedtest::SimpleTracked;
using refcountedtest::Tracked;

template <typename T>
class RefCountedRules : public ::testing::Test {};

using CountedTypes = ::testing::Types<Tracked, SimpleTracked>;
TYPED_TEST_SUITE(RefCountedRules, CountedTypes);

TYPED_TEST(RefCountedRules, startsWithOneReferenceForItsCreator)
{
    bool destroyed = false;
    auto* object = new TypeParam(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_TRUE(destroyed);
}

TYPED_TEST(RefCountedRules, releaseFromTwoKeepsTheObjectAndFromOneDestroysIt)
{
    bool destroyed = false;
    auto* object = new TypeParam(&destroyed);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(RefCounted, countsStayExactWhenManyThreadsAddAndReleaseAtOnce)
{
    bool destroyed = false;
    auto* object = new Tracked(&destroyed);
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < kRounds; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(destroyed);
    // The adds and releases come in pairs, so after 8 x 20000 rounds just the creator's reference
    // may remain.
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_TRUE(destroyed);
}

TEST(RefCounted, lastReleaseOnAnotherThreadDestroysExactlyOnce)
{
    bool destroyed = false;
    auto* object = new Tracked(&destroyed);
    constexpr int kThreads = 8;
    // Starts at 1 because the creator's own reference serves one thread: 1 + 7 makes 8, one
    // release for each.
    for (int t = 1; t < kThreads; ++t)
        object->AddRef();
    std::vector<std::thread> threads;
    std::atomic<int> zeros{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([object, &zeros] {
            if (object->Release() == 0)
                zeros.fetch_add(1);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(zeros.load(), 1);
    EXPECT_TRUE(destroyed);
}
