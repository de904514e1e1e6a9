// What the program's object maintenance does with an object that leaves through a teleport and
// with the local player the server places directly: a body at rest where it stands, and the
// world manager's record of where the player is.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "game/client/program/world/ObjectMaintServices.h"
#include "game/client/program/world/WorldManagerServices.h"

namespace {

constexpr InstanceID kPlayer = 0x5000000000000011ull, kOther = 0x5000000000000012ull;

} // namespace

class ProgramDeparture : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.Make(kPlayer);
        other = world.Make(kOther);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(other, nullptr);
        SetLocalPlayerID(kPlayer);
        ASSERT_TRUE(RezirUza::Create());
        RezirUza::Get()->SetServices(worldServices.get());
        maint.Start();
        ASSERT_NE(EntityPositionEvents::Get(), nullptr);
    }
    void TearDown() override
    {
        maint.Stop();
        for (auto& [entity, physics] : bodies) {
            entity->DetachAllComponents();
            physics->Release();
        }
        RezirUza::Destroy();
        SetLocalPlayerID(kInvalidEntityInstanceID);
    }

    // A body placed at `where` that is in the middle of a move.
    CPhysicsComponent* MovingBody(WorldEntity* entity, const Position& where)
    {
        auto* physics = new CPhysicsComponent(3);
        EXPECT_TRUE(entity->AttachComponent(physics));
        bodies.emplace_back(entity, physics);
        EXPECT_EQ(physics->SetCurrentPosition(where, 0), 0u);
        physics->SetFlags(PhysicsComponent::kFlagMoving, true);
        return physics;
    }
    void ApplyPosition(WorldEntity* entity, const Position& where, std::uint32_t worldWord, std::uint8_t stamp = 0)
    {
        auto* event = new EntityPositionEvent();
        event->position = where;
        event->worldWord = worldWord;
        event->stamp = stamp;
        EntityPositionEvents::Get()->Apply(entity, event);
        event->Release();
    }

    entitytest::ContainerWorld world;
    WorldEntity* player = nullptr;
    WorldEntity* other = nullptr;
    std::unique_ptr<WorldManagerServices> worldServices = MakeProgramWorldManagerServices();
    ObjectMaintServices maint;
    std::vector<std::pair<WorldEntity*, CPhysicsComponent*>> bodies;
};

// A teleport is a departure: the body stops its move and stays where it stood; a body whose
// moves are locked keeps its state, and the reset says so.
TEST_F(ProgramDeparture, aTeleportedBodyComesToRestWhereItStandsUnlessItsMovesAreLocked)
{
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 10, 30, 40, 5);
    CPhysicsComponent* physics = MovingBody(other, at);
    ASSERT_TRUE(GetEntityPhysicsFlag(other));

    EntityPositionEvents::Get()->OnTeleportStamp(other, 4);
    EXPECT_EQ(physics->GetFlags() & PhysicsComponent::kFlagMoving, 0u) << "the departing body kept moving";
    EXPECT_TRUE(physics->IsPlaced());
    EXPECT_EQ(physics->currentPosition.frame.origin, at.frame.origin) << "the reset moved the body";

    physics->SetFlags(PhysicsComponent::kFlagMoving | PhysicsComponent::kFlagMoveLock, true);
    EXPECT_FALSE(ResetEntityPhysics(other, 0));
    EXPECT_NE(physics->GetFlags() & PhysicsComponent::kFlagMoving, 0u);
    // Nothing placed has nothing to reset.
    EXPECT_TRUE(ResetEntityPhysics(player, 0));
}

// The local player placed directly tells the world manager its cell and the event's world word;
// another entity's event, or the player's while its body places it, does not.
TEST_F(ProgramDeparture, theDirectlyPlacedPlayerTellsTheWorldManagerWhereItIs)
{
    CellTracker& tracker = RezirUza::Get()->GetCellTracker();
    CellLocation seen;
    ASSERT_FALSE(tracker.GetPlayerLocation(seen));

    ApplyPosition(other, physicstest::PhysicsTestWorld::Outdoor(3, 4, 1, 1), 9);
    EXPECT_FALSE(tracker.GetPlayerLocation(seen)) << "another entity's event moved the player's record";

    const Position at = physicstest::PhysicsTestWorld::Indoor(12, 13, 0x105, 2, 2);
    ApplyPosition(player, at, 7);
    ASSERT_TRUE(tracker.GetPlayerLocation(seen)) << "the player's direct placement did not reach the world manager";
    EXPECT_TRUE(seen.SameFields(at));
    EXPECT_EQ(tracker.GetWorldState(), 7u);

    MovingBody(player, at);
    ApplyPosition(player, physicstest::PhysicsTestWorld::Outdoor(20, 21, 1, 1), 8);
    EXPECT_TRUE(tracker.GetPlayerLocation(seen) && seen.SameFields(at)) << "a player with a body was tracked";

    // A new session starts without a player's place.
    RezirUza::Get()->Reset(1);
    EXPECT_FALSE(tracker.GetPlayerLocation(seen));
}

// A departing object that is not placed but whose physics still holds a body in a world takes
// the body's pose, unless its moves are locked.
class ProgramDepartureBody : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RezirUza::Create());
        RezirUza::Get()->SetServices(worldServices.get());
        maint.Start();
        ASSERT_NE(EntityPositionEvents::Get(), nullptr);
    }
    void TearDown() override
    {
        maint.Stop();
        RezirUza::Destroy();
    }

    physicstest::PhysicsTestWorld physics;
    std::unique_ptr<WorldManagerServices> worldServices = MakeProgramWorldManagerServices();
    ObjectMaintServices maint;
};

TEST_F(ProgramDepartureBody, anUnplacedObjectTakesItsBodysPoseWhenItLeavesUnlessItsMovesAreLocked)
{
    WorldEntity* entity = physics.Make(0x5000000000000021ull, kPhysicsKindRigidBody);
    ASSERT_NE(entity, nullptr);
    PhysicsComponent* component = physicstest::PhysicsTestWorld::Physics(entity);
    const Position at = physicstest::PhysicsTestWorld::Outdoor(10, 10, 30, 40, 5);
    ASSERT_EQ(component->SetEntityPosition(ResolvedPosition(at), 0), 0u);
    ASSERT_EQ(component->GetWorldBodies().size(), 1u);
    auto* body = static_cast<physicstest::FakeBody*>(component->GetWorldBodies()[0].get());

    // The body has been carried on by the physics; the object's record has not followed it.
    body->transform.origin = Vec3(33, 44, 6);
    component->SetFlags(PhysicsComponent::kFlagPlaced, false);
    ASSERT_FALSE(GetEntityPhysicsFlag(entity));

    component->SetFlags(PhysicsComponent::kFlagMoveLock, true);
    EntityPositionEvents::Get()->OnTeleportStamp(entity, 4);
    EXPECT_EQ(component->currentPosition.frame.origin, at.frame.origin) << "a locked object took its body's pose";

    component->SetFlags(PhysicsComponent::kFlagMoveLock, false);
    EntityPositionEvents::Get()->OnTeleportStamp(entity, 9);
    EXPECT_EQ(component->currentPosition.frame.origin, Vec3(33, 44, 6))
        << "the departing object was not brought up to date with its body";

    component->SetFlags(PhysicsComponent::kFlagPlaced, true);
}
