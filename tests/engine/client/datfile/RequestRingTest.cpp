/*
 * Exercises the request queue with numbered tags, so that a lost, repeated or reordered request
 * shows up as a wrong number. One thread first pushes past the ring into its overflow list and
 * drains both, then a producer and a consumer thread share the queue. Pop reports an empty queue
 * by returning false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>

#include "engine/client/datfile/RequestRing.h"

namespace {

using Ring = RequestRing<void>;

// The number itself becomes the pointer and is never dereferenced. Counting starts at 1, so no tag
// is null.
void* TagRequest(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

TEST(RequestRing, beyondTheRingRequestsOverflowAndComeOutInOrder)
{
    auto ring = std::make_unique<Ring>();
    const std::uintptr_t total = Ring::kSlots - 1 + 100;
    for (std::uintptr_t i = 1; i <= total; ++i) ring->Push(TagRequest(i));
    // Half of the ring drains; new pushes still go behind the overflow list.
    void* out = nullptr;
    std::uintptr_t expected = 1;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(ring->Pop(out));
        ASSERT_EQ(out, TagRequest(expected++));
    }
    // The numbering goes on from total, so one counter checks the order across ring, overflow list
    // and late pushes.
    for (std::uintptr_t i = total + 1; i <= total + 10; ++i) ring->Push(TagRequest(i));
    while (ring->Pop(out)) ASSERT_EQ(out, TagRequest(expected++));
    // The counter ends one past the last tag, total + 10.
    EXPECT_EQ(expected, total + 11);
    EXPECT_TRUE(ring->IsEmpty());
    // Once the list has drained the ring is used again.
    ring->Push(TagRequest(7));
    ASSERT_TRUE(ring->Pop(out));
    EXPECT_EQ(out, TagRequest(7));
    EXPECT_FALSE(ring->Pop(out));
}

TEST(RequestRing, anEmptyRingPopsNothing)
{
    auto ring = std::make_unique<Ring>();
    void* out = TagRequest(3);
    EXPECT_FALSE(ring->Pop(out));
    EXPECT_EQ(out, TagRequest(3));
}

TEST(RequestRing, oneProducerAndOneConsumerKeepTheOrder)
{
    auto ring = std::make_unique<Ring>();
    constexpr std::uintptr_t kCount = 200000;
    std::thread producer([&] {
        for (std::uintptr_t i = 1; i <= kCount; ++i) ring->Push(TagRequest(i));
    });
    std::uintptr_t expected = 1;
    void* out = nullptr;
    while (expected <= kCount) {
        if (ring->Pop(out)) {
            ASSERT_EQ(out, TagRequest(expected));
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // After the join no push can follow, so a failing Pop now means that nothing was left over.
    producer.join();
    EXPECT_FALSE(ring->Pop(out));
}

} // namespace
