/*
 * Checks the two-way link between an array and the registrations in it: adding stores the
 * registration's address and sets its owner, removing clears the owner again. A registration has
 * at most one owner at a time and leaves it when destroyed. Registrations are declared after their
 * array or taken out by hand, so none is still linked when the array goes.
 */
#include "shell/client/CacheListener.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps the notices it gets in order, so a test can count them.
class CountingRegistration final : public CacheListenerRegistration {
public:
    void Notify(std::uint32_t code, std::uint32_t argument) override { notices.push_back({code, argument}); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> notices;
};

} // namespace

TEST(CacheListener, addShouldAppendAndMakeTheArrayTheOwner)
{
    CacheListenerArray array;
    CountingRegistration a;
    CountingRegistration b;
    ASSERT_TRUE(AddCacheListenerTo(array, a));
    ASSERT_TRUE(AddCacheListenerTo(array, b));
    ASSERT_EQ(array.Count(), 2u);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[1], &b);
    EXPECT_EQ(a.GetOwner(), &array);
    RemoveCacheListenerFrom(array, a);
    RemoveCacheListenerFrom(array, b);
}

TEST(CacheListener, aRegistrationWithAnOwnerShouldNotBeAddedAgainAnywhere)
{
    CacheListenerArray first;
    CacheListenerArray second;
    CountingRegistration registration;
    ASSERT_TRUE(AddCacheListenerTo(first, registration));
    EXPECT_FALSE(AddCacheListenerTo(first, registration));
    EXPECT_FALSE(AddCacheListenerTo(second, registration));
    // The refused adds change nothing: both counts and the owner stay as the first add left them.
    EXPECT_EQ(first.Count(), 1u);
    EXPECT_EQ(second.Count(), 0u);
    EXPECT_EQ(registration.GetOwner(), &first);
    RemoveCacheListenerFrom(first, registration);
}

TEST(CacheListener, removeShouldMoveTheLastRegistrationIntoTheFreedSlot)
{
    CacheListenerArray array;
    CountingRegistration registrations[4];
    for (CountingRegistration& r : registrations)
        ASSERT_TRUE(AddCacheListenerTo(array, r));

    // From 0, 1, 2, 3, taking out 1 moves 3 into its slot and leaves 0, 3, 2, so the order of
    // adding is not kept.
    ASSERT_TRUE(RemoveCacheListenerFrom(array, registrations[1]));
    ASSERT_EQ(array.Count(), 3u);
    EXPECT_EQ(array[0], &registrations[0]);
    EXPECT_EQ(array[1], &registrations[3]);
    EXPECT_EQ(array[2], &registrations[2]);
    EXPECT_EQ(registrations[1].GetOwner(), nullptr);

    // Once out, it may join again; a second removal finds nothing.
    EXPECT_FALSE(RemoveCacheListenerFrom(array, registrations[1]));
    EXPECT_TRUE(AddCacheListenerTo(array, registrations[1]));
    for (CountingRegistration& r : registrations)
        RemoveCacheListenerFrom(array, r);
    EXPECT_EQ(array.Count(), 0u);
}

TEST(CacheListener, theArrayShouldGrowPastItsFirstCapacity)
{
    CacheListenerArray array;
    // Held by pointer because the array keeps addresses: a vector of the objects themselves would
    // move them as it grows.
    std::vector<std::unique_ptr<CountingRegistration>> registrations;
    for (int i = 0; i < 9; ++i) {
        registrations.push_back(std::make_unique<CountingRegistration>());
        ASSERT_TRUE(AddCacheListenerTo(array, *registrations.back()));
    }
    EXPECT_EQ(array.Count(), 9u);
    // The expected value comes from GrowCapacity, so the test does not fix the growth step itself.
    EXPECT_EQ(array.Capacity(), CacheListenerArray::GrowCapacity(9));
    for (std::uint32_t i = 0; i < array.Count(); ++i)
        array[i]->Notify(5, i);
    // Index 8 is the ninth and last one added, so the entries added after growth are reached too.
    EXPECT_EQ(registrations[8]->notices.size(), 1u);
}

TEST(CacheListener, aDestroyedRegistrationShouldLeaveItsOwner)
{
    CacheListenerArray array;
    // Declared outside the block so that it outlives the other one, whose end frees slot 0 and
    // brings this one down from slot 1.
    CountingRegistration staying;
    {
        CountingRegistration leaving;
        ASSERT_TRUE(AddCacheListenerTo(array, leaving));
        ASSERT_TRUE(AddCacheListenerTo(array, staying));
    }
    ASSERT_EQ(array.Count(), 1u);
    EXPECT_EQ(array[0], &staying);
    RemoveCacheListenerFrom(array, staying);
}
