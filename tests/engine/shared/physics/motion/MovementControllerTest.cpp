// The base movement controller walking a mobile entity through Bullet landblock worlds.
#include "engine/shared/physics/motion/MovementController.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/motion/MovementProxy.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using namespace physicstest;

namespace {

// Gives each test fresh global services, one grounded landblock and a controller. The ground's top
// is at z = 0 and an entity's origin sits 1 above its feet, so a start height of 1.01 leaves a
// clearance of 0.01, and on a platform of height h the start is h + 1.01.
class ControllerMoves : public testing::Test {
protected:
    ControllerMoves()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        worlds.push_back(MakeGroundedLandblock(10, 10, &groundTag));
    }
    ~ControllerMoves() override
    {
        // The worlds go while the services are still registered; resetting the registry first
        // would leave them to be torn down without the physics system.
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }
    // A block of ground from x = 40 to 60 (y 40 to 60) whose top is at the height.
    void AddPlatform(float height)
    {
        // The box takes half extents, so half the height, centred at half the height, spans z from
        // 0 to the full height.
        auto* shape = platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{10, 10, height / 2});
        auto* body = CreateLandscapeBody(&groundTag, shape, BodyPose{Vec3(50, 50, height / 2), Quaternion()}, false);
        shape->RemoveReference();
        worlds.back()->AddBody(body);
        // The world holds the body from here on, so the creation reference is given back.
        body->RemoveReference();
    }
    // The entity is placed before the controller is attached, so that the first Move starts from a
    // valid position. Fixture members hold the entity and the controller, so a test calls this
    // once.
    PhysicsComponent* Walker(const Position& at)
    {
        entity = world.Make(0x701, kPhysicsKindMobile);
        PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(at), 0));
        EXPECT_EQ(S_OK, controller.Attach(entity));
        return physics;
    }

    int groundTag = 0;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    WorldEntity* entity = nullptr;
    MovementController controller;
};

TEST_F(ControllerMoves, aStepMovesTheEntityAndSetsItsVelocity)
{
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f));
    EXPECT_TRUE(controller.Move(0.5f, 1.0, true, Vec3(1, 0, 0), Quaternion::Identity(), 0.0f));
    EXPECT_NEAR(21.0f, physics->currentPosition.frame.origin.x, 1e-3f);
    EXPECT_NEAR(1.01f, physics->currentPosition.frame.origin.z, 0.02f);
    // The velocity is the displacement over the duration: 1 / 0.5 = 2 along x.
    EXPECT_EQ(Vec3(2, 0, 0), physics->physicsVector);
    EXPECT_EQ(0u, controller.GetStepResult().flags);

    // A step of no time keeps a finite vector.
    EXPECT_TRUE(controller.Move(0.0f, 1.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    // Plain division of 0.1 by a duration of 0 would give infinity, which would then spread into
    // later steps.
    EXPECT_NEAR(0.9f, physics->physicsVector.x, 1e-5f);
}

TEST_F(ControllerMoves, walkingOffALowStepSnapsDownOntoTheGroundBelow)
{
    AddPlatform(0.3f);
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 59.0f, 50, 1.31f));
    // Let the proxy learn what it stands on.
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    ASSERT_TRUE(physics->GetMovementProxy()->IsSupported());
    // The platform ends at x = 60. The first step reached 59.1, so 1.5 more ends at 60.6, past the
    // edge and 0.3 above the ground. The snap then lowers the origin from 1.3 to 1.0.
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(1.5f, 0, 0), Quaternion::Identity(), 0.0f));
    EXPECT_NEAR(60.6f, physics->currentPosition.frame.origin.x, 1e-2f);
    EXPECT_NEAR(1.0f, physics->currentPosition.frame.origin.z, 0.05f);
}

TEST_F(ControllerMoves, withoutSnapOrOffAHighLedgeTheEntityIsLeftInTheAir)
{
    AddPlatform(0.3f);
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 59.0f, 50, 1.31f));
    // The same walk as in the snapping test, so this switch alone accounts for the height staying
    // at 1.3.
    controller.SetNoSnap(true);
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(1.5f, 0, 0), Quaternion::Identity(), 0.0f));
    EXPECT_NEAR(1.3f, physics->currentPosition.frame.origin.z, 0.05f);
}

TEST_F(ControllerMoves, aDropDeeperThanTheSnapReachIsNotSnapped)
{
    AddPlatform(3.0f);
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 59.0f, 50, 4.01f));
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    ASSERT_TRUE(physics->GetMovementProxy()->IsSupported());
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(1.5f, 0, 0), Quaternion::Identity(), 0.0f));
    // The ground is 3 below, beyond the reach of the snap, so the origin stays at platform height
    // plus 1 and is not pulled part of the way down.
    EXPECT_NEAR(4.0f, physics->currentPosition.frame.origin.z, 0.05f);
    // Both flags belong to a move in progress and must be cleared again when Move returns, also
    // when no snap happened.
    EXPECT_EQ(0u, physics->GetFlags() & (PhysicsComponent::kFlagMoving | PhysicsComponent::kFlagMoveStartTaken));
}

TEST_F(ControllerMoves, slidingDropsTheVerticalPartOnlyOnWalkableGroundAndNotWhileAirborne)
{
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f));
    // The normal points back along -x. Sliding (1, 0, 1) along it takes out the part that goes
    // into the wall and leaves (0, 0, 1); whether the z part survives is what the three cases
    // below differ in.
    const SlideContact wall[] = {{Vec3(-1, 0, 0), 0}};
    // Placing the entity stood its proxy on the ground; out of the world it knows of no
    // walkable ground under the entity.
    ASSERT_TRUE(physics->ControllerFlagB());
    // The flag is answered from the proxy, so taking the proxy out of the world turns it off
    // without moving the entity.
    physics->GetMovementProxy()->ClearWorldPresence();
    ASSERT_FALSE(physics->ControllerFlagB());
    Vec3 unknown(1, 0, 1);
    controller.SlideAlongContacts(wall, unknown);
    EXPECT_EQ(Vec3(0, 0, 1), unknown);

    // A short step puts the proxy back into the world, where it finds the ground again.
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    ASSERT_TRUE(physics->ControllerFlagB());
    Vec3 before(1, 0, 1);
    controller.SlideAlongContacts(wall, before);
    EXPECT_EQ(Vec3(0, 0, 0), before);

    // Airborne wins over the walkable ground still underfoot: a rising entity must keep its upward
    // part or it could not leave the ground.
    controller.SetAirborne(true);
    Vec3 airborne(1, 0, 1);
    controller.SlideAlongContacts(wall, airborne);
    EXPECT_EQ(Vec3(0, 0, 1), airborne);
}

TEST_F(ControllerMoves, aSubmittedPlacementPlacesTheEntityAtItsTimeWithItsVelocity)
{
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f));
    EXPECT_TRUE(controller.SubmitPlacement(PhysicsTestWorld::Outdoor(10, 10, 30, 20, 1.01f), Vec3(3, 0, 0), true, 7.0));
    EXPECT_NEAR(30.0f, physics->currentPosition.frame.origin.x, 1e-4f);
    EXPECT_EQ(Vec3(3, 0, 0), physics->physicsVector);
    ASSERT_NE(nullptr, physics->GetHistory());
    // The history takes the time passed to SubmitPlacement, so the placement can later be looked
    // up at 7.0.
    EXPECT_EQ(7.0, physics->GetHistory()->Newest().time);
}

TEST_F(ControllerMoves, theControllerForwardersOfThePhysicsComponent)
{
    PhysicsComponent* physics = Walker(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f));
    MovementProxy* proxy = physics->GetMovementProxy();
    ASSERT_NE(nullptr, proxy);
    ASSERT_TRUE(controller.Move(0.1f, 0.0, false, Vec3(0.1f, 0, 0), Quaternion::Identity(), 0.0f));
    EXPECT_TRUE(physics->ControllerFlagA());
    EXPECT_TRUE(physics->ControllerFlagB());

    WorldObjectRef key;
    key.object = physics;
    key.type = 16;
    physics->ControllerSetKey(key);
    EXPECT_EQ(key, proxy->GetKey());
    // A new key makes the stored surface result stale, and the proxy must test again before it is
    // relied on.
    EXPECT_FALSE(proxy->IsSurfaceValid());

    // Switching off lets go of the touched objects and makes the controller pass through.
    physics->EnsureContactSet().touched.push_back(key);
    physics->ForwardControllerSwitch(false);
    EXPECT_TRUE(physics->GetContacts()->touched.empty());
    EXPECT_TRUE(proxy->IsEthereal());
    physics->ForwardControllerSwitch(true);
    EXPECT_FALSE(proxy->IsEthereal());
}

TEST(PhysicsComponentController, withoutAControllerTheFlagsAreFalseAndTheForwardersDoNothing)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x702, kPhysicsKindImmobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ASSERT_EQ(nullptr, physics->GetMovementProxy());
    EXPECT_FALSE(physics->ControllerFlagA());
    EXPECT_FALSE(physics->ControllerFlagB());
    // With no proxy to forward to, these two calls must simply return; reaching the end of the
    // test is the check.
    physics->ControllerSetKey(WorldObjectRef());
    physics->ForwardControllerSwitch(false);
}

TEST_F(ControllerMoves, withoutAnEntityNothingMoves)
{
    MovementController loose;
    // The refused Attach leaves the controller without an entity, and the calls below must then
    // fail without touching one.
    EXPECT_EQ(E_UNEXPECTED, loose.Attach(nullptr));
    EXPECT_FALSE(loose.Move(0.1f, 0.0, false, Vec3(1, 0, 0), Quaternion::Identity(), 0.0f));
    EXPECT_FALSE(loose.SnapDown(Vec3(), Vec3(), 0.0));
}

TEST(MovementController, archivesItsFlagsAndSpeedFactorAndKeepsThemOnAShortRead)
{
    MovementController written;
    written.SetSpeedFactor(1.5f);
    written.SetNoSnap(true);
    MemoryArchive out;
    out.InitForWrite();
    written.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    // Four bytes of speed factor and two flags of one byte each. The last byte is the no-snap flag
    // set above.
    ASSERT_EQ(6u, bytes.size());
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(1, bytes[5]);

    MovementController read;
    MemoryArchive in(BufferSlice(bytes.data(), 6));
    read.Serialize(in);
    EXPECT_FLOAT_EQ(1.5f, read.GetSpeedFactor());

    MovementController shortRead;
    // Three bytes cannot hold the four of the speed factor, so the read fails part way. The
    // default of 1.0 must remain, not a half-read number.
    MemoryArchive cut(BufferSlice(bytes.data(), 3));
    shortRead.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
    EXPECT_FLOAT_EQ(1.0f, shortRead.GetSpeedFactor());
}

} // namespace
