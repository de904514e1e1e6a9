/*
 * Checks the functions that create, query and dissolve links between parent and child entities,
 * including the physics side of attaching and detaching. Entities made by the test world carry a
 * hierarchy component, while a default-constructed WorldEntity has none and serves to check the
 * answers given without it. Each test starts with a new world, and children are looked up by the
 * id that was passed to Make.
 */
#include <gtest/gtest.h>

#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

class EntityHierarchyAccessTest : public testing::Test {
protected:
    PhysicsTestWorld world;
};

TEST_F(EntityHierarchyAccessTest, theRootOfATopLevelEntityIsItselfAndWithoutAComponentNull)
{
    WorldEntity* entity = world.Make(0x10);
    EXPECT_EQ(entity, GetHierarchyRoot(entity));
    EXPECT_EQ(nullptr, GetHierarchyRoot(nullptr));
    WorldEntity bare;
    WorldEntity other;
    EXPECT_EQ(nullptr, GetHierarchyRoot(&bare));
    EXPECT_TRUE(IsSameRoot(&bare, &other)); // both roots null
    EXPECT_EQ(kInvalidEntityInstanceID, GetParentEntityID(&bare));
    EXPECT_FALSE(HasStoredLinkID(&bare));
    EXPECT_FALSE(HasStoredLinkID(nullptr));
    // Having no parent already counts as detached, so this is a success.
    EXPECT_TRUE(DetachFromParent(&bare));
    EXPECT_EQ(E_INVALIDARG, DetachChildWithResult(&bare, entity));
    // The code for a missing component differs between functions: E_INVALIDARG above, E_FAIL here.
    EXPECT_EQ(E_FAIL, AddHierarchyListener(&bare, nullptr));
    EXPECT_EQ(nullptr, GetHierarchyData(&bare));
}

TEST_F(EntityHierarchyAccessTest, theOwnersDataIsKeptByTheComponentUntouched)
{
    WorldEntity* entity = world.Make(0x10);
    EXPECT_EQ(nullptr, GetHierarchyData(entity));
    int data = 0;
    // The component stores just the address and hands it back, so the data stays the caller's to
    // keep alive.
    static_cast<HierarchyComponent*>(entity->GetComponent(9))->SetOwnerData(&data);
    EXPECT_EQ(&data, GetHierarchyData(entity));
}

TEST_F(EntityHierarchyAccessTest, attachingCannotCloseACycle)
{
    WorldEntity* parent = world.Make(0x20);
    WorldEntity* child = world.Make(0x21);
    WorldEntity* grandchild = world.Make(0x22);
    EXPECT_FALSE(AttachChild(parent, parent, 0x1000, nullptr));
    ASSERT_TRUE(AttachChild(parent, child, 0x1000, nullptr));
    ASSERT_TRUE(AttachChild(child, grandchild, 0x1000, nullptr));
    EXPECT_TRUE(HasStoredLinkID(grandchild));
    EXPECT_FALSE(HasStoredLinkID(parent));
    // The chain runs from 0x20 through 0x21 to 0x22. Putting 0x20 under 0x22 would close it into a
    // ring, in which a walk up to the root would never end.
    EXPECT_FALSE(AttachChild(grandchild, parent, 0x1000, nullptr));
    EXPECT_EQ(parent, GetHierarchyRoot(grandchild));
    EXPECT_TRUE(IsSameRootByID(grandchild, 0x20));
    EXPECT_EQ(grandchild, FindInHierarchy(parent, 0x22));
    // The search only goes down from the given entity, so a child does not find its parent.
    EXPECT_EQ(nullptr, FindInHierarchy(child, 0x20));
}

TEST_F(EntityHierarchyAccessTest, modeZeroDetachesAndSwitchingLeavesFrameChildrenAlone)
{
    WorldEntity* parent = world.Make(0x30);
    WorldEntity* a = world.Make(0x31);
    WorldEntity* b = world.Make(0x32);
    ASSERT_TRUE(AttachChild(parent, a, kAttachModeAlternateA, nullptr));
    // Attaching at a frame gives the child mode 16, which both switch functions leave alone; they
    // only exchange the two alternate modes.
    ASSERT_EQ(1, AttachChildAtFrame(parent, b, 5, Frame(), false));
    SwitchChildrenTo4096(parent);
    EXPECT_EQ(kAttachModeAlternateB, GetChildMode(parent, 0x31));
    EXPECT_EQ(16, GetChildMode(parent, 0x32));
    SwitchChildrenTo256(parent);
    EXPECT_EQ(kAttachModeAlternateA, GetChildMode(parent, 0x31));
    // Mode 0 is a request to detach and reports success. The child is gone afterwards, so the next
    // change of its mode fails.
    EXPECT_TRUE(SetChildMode(parent, 0x31, 0, nullptr));
    EXPECT_FALSE(HasChild(parent, 0x31));
    EXPECT_FALSE(SetChildMode(parent, 0x31, 16, nullptr));
}

TEST_F(EntityHierarchyAccessTest, attachingTakesTheChildOutOfThePhysicsWorld)
{
    WorldEntity* parent = world.Make(0x40);
    WorldEntity* child = world.Make(0x41);
    // The child is first placed in the world, so that attaching has something to take it out of.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(child, PhysicsTestWorld::Indoor(5, 5, 0x100, 1, 1), 0));
    ASSERT_TRUE(AttachChild(parent, child, kAttachModeAlternateB, nullptr));
    EXPECT_FALSE(GetEntityPhysicsFlag(child));
}

TEST_F(EntityHierarchyAccessTest, aRefusedPlacementOfADetachedChildAttachesItAgain)
{
    WorldEntity* parent = world.Make(0x50);
    WorldEntity* child = world.Make(0x51);
    ASSERT_TRUE(SetEntityPositionIgnoringCells(parent, PhysicsTestWorld::Indoor(5, 5, 0x100, 1, 1), 0));
    ASSERT_TRUE(AttachChild(parent, child, kAttachModeAlternateB, nullptr));
    // The test world answers placement requests with this value, and anything the caller does not
    // accept as kPlaceOk is a refusal.
    world.placement.result = 3;
    // The child is detached for the attempt, so a refusal has to attach it again with the mode it
    // had before.
    EXPECT_FALSE(PlaceDetachedChild(parent, child, Frame(Vec3(1, 0, 0), Quaternion())));
    EXPECT_EQ(kAttachModeAlternateB, GetChildMode(parent, 0x51));
    world.placement.result = kPlaceOk;
    EXPECT_TRUE(PlaceDetachedChild(parent, child, Frame(Vec3(1, 0, 0), Quaternion())));
    EXPECT_FALSE(HasChild(parent, 0x51));
    // The frame is relative to the parent: the parent's x of 1 plus the offset of 1 gives 2.
    EXPECT_EQ(2.0f, GetEntityPosition(child).frame.origin.x);
}

TEST_F(EntityHierarchyAccessTest, nextFreeChildKeyIsZeroWhenAllAreTaken)
{
    WorldEntity* parent = world.Make(0x60);
    EXPECT_EQ(3u, NextFreeChildKey(parent, 3, 5));
    WorldEntity bare;
    // An entity without a hierarchy component also gets 0, so callers must read 0 as no key
    // available.
    EXPECT_EQ(0u, NextFreeChildKey(&bare, 3, 5));
    // Key 3 is still free, and a key without a child gives the handle -1.
    EXPECT_EQ(-1, GetChildByKeyScriptHandle(parent, 3));
}

} // namespace
