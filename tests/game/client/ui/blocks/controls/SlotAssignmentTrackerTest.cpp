/*
 * Tests a tracker that gives each added entity a slot below its capacity and shows its watch child
 * for the entity in the watched slot. Free slots are handed out lowest first, return on removal,
 * and slot 0 is given again once none are left. The fixture builds the tracker from layout
 * properties, and the tests drive it through its add, remove and reset calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "game/client/ui/blocks/controls/trackers/SlotAssignmentTracker.h"

namespace slot_tracker_test {

using namespace entityuitest;
using T = SlotAssignmentTracker;

constexpr UIElementID kWatch = 0xC02;
constexpr InstanceID kA = 0x0300000000000001ull, kB = 0x0300000000000002ull, kC = 0x0300000000000003ull,
                     kD = 0x0300000000000004ull;

class SlotTracker : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(T::kWatchChild, PropertyType::Enum);
        DefineProperty(T::kCapacity, PropertyType::Int);
        DefineProperty(T::kWatchedSlot, PropertyType::Int);
        DefineProperty(T::kShownEntity, PropertyType::InstanceID);
    }
    // Capacity and watched slot go in as layout properties, so they are in place when the tracker
    // is built.
    T* Make(std::int32_t capacity, std::int32_t watched)
    {
        ElementDesc desc = Desc(0xC01, T::kClassId, 100, 20);
        desc.AddChild(Desc(kWatch, 14, 20, 20));
        DescEnum(desc, T::kWatchChild, kWatch);
        DescInt(desc, T::kCapacity, capacity);
        DescInt(desc, T::kWatchedSlot, watched);
        return Build<T>(desc, ui->World().Root());
    }
    // Reads the entity id that the tracker wrote on its watch child. A missing child or property
    // gives the invalid id, the same as showing nobody.
    static InstanceID Shown(T* tracker)
    {
        std::uint64_t id = 0;
        return tracker->GetWatchChild() != nullptr &&
                       tracker->GetWatchChild()->GetInstanceIDProperty(T::kShownEntity, id)
                   ? id
                   : kInvalidEntityInstanceID;
    }
};

// With slots 0 to 2 taken, the fourth entity shares slot 0 with the first. Since 0 is the watched
// slot, it replaces the first on display.
TEST_F(SlotTracker, capacityThreeWithFourEntitiesGivesSlotsZeroOneTwoThenZero)
{
    T* tracker = Make(3, 0);
    ASSERT_NE(tracker, nullptr);
    ASSERT_NE(tracker->GetWatchChild(), nullptr);
    for (InstanceID id : {kA, kB, kC, kD})
        tracker->OnEntityAdded(id);
    EXPECT_EQ(tracker->SlotOf(kA), 0);
    EXPECT_EQ(tracker->SlotOf(kB), 1);
    EXPECT_EQ(tracker->SlotOf(kC), 2);
    EXPECT_EQ(tracker->SlotOf(kD), 0);
    EXPECT_EQ(Shown(tracker), kD) << "the last entity given the watched slot shows";
    EXPECT_TRUE(tracker->IsVisible());
    tracker->OnEntityAdded(kA);
    EXPECT_EQ(tracker->GetTrackedCount(), 4u) << "an entity already tracked is not added twice";
}

// The free list is kept in descending order and taken from the back: {3} becomes {3, 0}, then {3,
// 1, 0}, so the next entity gets 0.
TEST_F(SlotTracker, aRemovedEntitysSlotGoesBackInOrderAndIsTakenFirst)
{
    T* tracker = Make(4, 1);
    ASSERT_NE(tracker, nullptr);
    for (InstanceID id : {kA, kB, kC})
        tracker->OnEntityAdded(id);
    EXPECT_EQ(Shown(tracker), kB);
    tracker->OnEntityRemoved(kA);
    tracker->OnEntityRemoved(kB);
    EXPECT_EQ(tracker->GetFreeSlots(), (std::vector<std::int32_t>{3, 1, 0}));
    EXPECT_EQ(Shown(tracker), kInvalidEntityInstanceID);
    EXPECT_FALSE(tracker->IsVisible());
    tracker->OnEntityAdded(kD);
    EXPECT_EQ(tracker->SlotOf(kD), 0) << "the lowest free slot";
    tracker->OnEntityRemoved(kA);
    EXPECT_EQ(tracker->GetTrackedCount(), 2u) << "an untracked id is ignored";
}

// Capacity 0 is raised to 1, so both entities land in slot 0. The reset drops them and leaves that
// slot free once.
TEST_F(SlotTracker, aResetForgetsEveryEntityAndACapacityOfZeroCountsAsOne)
{
    T* tracker = Make(0, 0);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetCapacity(), 1);
    tracker->OnEntityAdded(kA);
    tracker->OnEntityAdded(kB);
    EXPECT_EQ(tracker->SlotOf(kB), 0);
    EXPECT_TRUE(tracker->IsVisible());
    tracker->OnReset();
    EXPECT_EQ(tracker->GetTrackedCount(), 0u);
    EXPECT_EQ(tracker->SlotOf(kA), -1);
    EXPECT_EQ(tracker->GetFreeSlots(), std::vector<std::int32_t>{0});
    EXPECT_FALSE(tracker->IsVisible());
}

} // namespace slot_tracker_test
