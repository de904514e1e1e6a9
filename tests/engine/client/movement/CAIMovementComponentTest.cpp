/*
 * Checks how a client AI mover accepts steps, starts moves and follows a target's position and
 * speed factor. Two plain tests call the step and the speed rule directly; the others build
 * entities in a physics test world whose component factory is extended to supply the mover. A
 * request goes in through MoveTo, and the outcome is read back from the mover's status, target
 * position and follow factor. The parameterized test reuses the same fixture, moves the target
 * after MoveTo and then calls RefreshTarget, so stale values would show.
 */
#include "engine/client/movement/CAIMovementComponent.h"

#include <gtest/gtest.h>

#include "MovementDoubles.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/support/RecordingMoveCallback.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

TEST(ClientAIMovement, aKindTwoEntityNeverStepsButTheOthersDo)
{
    movementtest::RecordingServices services;
    WorldEntity serverDriven;
    // The two ids differ only in their top byte, 0x02 here and 0x03 below, so that byte alone
    // decides whether the step is refused. A refused step must also leave the step count at 0.
    serverDriven.instanceID = 0x0200000000000005ull;
    auto* component = new CAIMovementComponent(&serverDriven);
    EXPECT_FALSE(component->StepMovement(0.1f));
    EXPECT_EQ(component->GetStepCount(), 0u);
    component->Release();

    WorldEntity local;
    local.instanceID = 0x0300000000000005ull;
    component = new CAIMovementComponent(&local);
    EXPECT_TRUE(component->StepMovement(0.1f));
    EXPECT_EQ(component->GetStepCount(), 1u);
    component->Release();
}

TEST(ClientAIMovement, onlyARequestSpeedOfOneTakesTheTargetsSpeedFactor)
{
    const float property1751 = 1.75f;
    float factor = 0.0f;
    // The comparison with one has a tolerance: 1.0001 is off by 0.0001 and passes, while 1.001 is
    // off by 0.001 and fails.
    EXPECT_TRUE(FollowSpeedFactor(1.0001f, &property1751, factor));
    EXPECT_FLOAT_EQ(factor, 1.75f);
    EXPECT_FALSE(FollowSpeedFactor(1.001f, &property1751, factor));
    // The output still held 1.75 from the call before, so this shows that a refusal writes the
    // neutral 1.0 instead of leaving the old value.
    EXPECT_FLOAT_EQ(factor, 1.0f);
    EXPECT_FALSE(FollowSpeedFactor(1.0f, nullptr, factor)) << "the target lacks the property";
    EXPECT_FLOAT_EQ(factor, 1.0f);
}

} // namespace

// Client movers of the physics test world at (10, 10) of block (5, 5), and a target entity at
// (20, 10) whose speed factor (1751) is 1.75.
class ClientMoves : public ::testing::Test {
protected:
    ClientMoves()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(aimove_properties::kActive, PropertyType::Bool));
            table->AddDefinition(proptest::MakeDefinition(aimove_properties::kSpeedFactor, PropertyType::Float));
            table->AddDefinition(proptest::MakeDefinition(aimove_properties::kMoveSpeed, PropertyType::Float));
        }
        world.container.factory->types = {17, 9, 11, 1, kComponentAIMovement};
        // Taken by value before the member is replaced: the new function hands every other type to
        // this copy, whereas calling the member from inside it would recurse without end.
        auto physics = world.container.factory->makeComponent;
        world.container.factory->makeComponent = [physics](std::uint32_t type, EntityConstructionRequest& request) {
            if (type == kComponentAIMovement)
                return static_cast<EntityComponent*>(new CAIMovementComponent(request.entity));
            return physics(type, request);
        };
        RegisterAIMovementComponentClass();
        // Made only after the factory's types and maker are set, because entities get their
        // components from that setup.
        target = world.Make(0x0300000000000090ull);
        EXPECT_TRUE(SetEntityPositionIgnoringCells(target, physicstest::PhysicsTestWorld::Outdoor(5, 5, 20, 10), 0));
        PropertyValue factor;
        factor.InitForProperty(aimove_properties::kSpeedFactor);
        factor.SetFloat(1.75f);
        world.properties.values[{target, aimove_properties::kSpeedFactor}] = factor;
    }

    // Yields null if the entity has no mover of this class, so callers should assert before using
    // it. The entity starts at x = 10, ten units short of the target.
    CAIMovementComponent* MakeMover(InstanceID id)
    {
        WorldEntity* entity = world.Make(id, kPhysicsKindMobile);
        EXPECT_TRUE(SetEntityPositionIgnoringCells(entity, physicstest::PhysicsTestWorld::Outdoor(5, 5, 10, 10), 0));
        return dynamic_cast<CAIMovementComponent*>(GetAIMovementComponent(entity));
    }

    static AIMoveRequest Follow(InstanceID id, float speed, std::uint32_t flags = move_flags::kDefault)
    {
        AIMoveRequest r;
        r.targetKind = kMoveTargetObject;
        r.targetId = id;
        r.speedFactor = speed;
        r.flags = flags;
        r.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
        return r;
    }

    physicstest::PhysicsTestWorld world;
    WorldEntity* target = nullptr;
    RecordingMoveCallback* callback = nullptr;
    // Must stay declared after callback: members initialize in declaration order, and Make writes
    // through &callback. The other way round, the nullptr initializer would wipe out the pointer
    // it stored.
    InterfaceHolder<MoveCallback> callbackHolder = RecordingMoveCallback::Make(&callback);
};

TEST_F(ClientMoves, aMoveStartsOnTheTargetItNamesAndAMissingEntityEndsItWithStatusTwo)
{
    CAIMovementComponent* toEntity = MakeMover(0x0300000000000091ull);
    ASSERT_NE(nullptr, toEntity);
    ASSERT_EQ(0u, toEntity->MoveTo(Follow(target->instanceID, 1.0f), callbackHolder));
    EXPECT_TRUE(toEntity->IsMoving());
    EXPECT_EQ(move_status::kMoving, toEntity->GetStatus());
    EXPECT_EQ(target->instanceID, toEntity->GetTarget().id);
    EXPECT_NEAR(20.0f, toEntity->GetTargetPosition().frame.origin.x, 1e-4f);

    CAIMovementComponent* toPlace = MakeMover(0x0300000000000092ull);
    AIMoveRequest place;
    place.targetKind = kMoveTargetPosition;
    place.targetPosition = physicstest::PhysicsTestWorld::Outdoor(5, 5, 30, 10);
    place.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
    ASSERT_EQ(0u, toPlace->MoveTo(place, callbackHolder));
    EXPECT_EQ(move_status::kMoving, toPlace->GetStatus());
    EXPECT_NEAR(30.0f, toPlace->GetTargetPosition().frame.origin.x, 1e-4f);

    // One request names an id that no entity here was given, the other is default-built. Both
    // still return 0 from MoveTo, so a lost target shows only in the status, not in the return
    // value.
    for (const AIMoveRequest& gone : {Follow(0x03000000000000FFull, 1.0f), AIMoveRequest()}) {
        CAIMovementComponent* lost = MakeMover(0x0300000000000093ull + gone.targetKind);
        ASSERT_EQ(0u, lost->MoveTo(gone, callbackHolder));
        EXPECT_FALSE(lost->IsMoving()) << gone.targetKind;
        EXPECT_EQ(move_status::kTargetLost, lost->GetStatus()) << gone.targetKind;
    }
}

struct FollowCase {
    float requestSpeed;
    std::uint32_t flags;
    // What RefreshTarget should return: whether the target's speed factor was taken, not whether
    // its position was updated.
    bool answer;
    float factor;
};

class ClientFollow : public ClientMoves, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ClientFollow, aFollowedEntityHandsOverItsSpeedFactorOnlyForARequestSpeedOfOne)
{
    CAIMovementComponent* mover = MakeMover(0x03000000000000A0ull);
    ASSERT_NE(nullptr, mover);
    ASSERT_EQ(0u, mover->MoveTo(Follow(target->instanceID, GetParam().requestSpeed, GetParam().flags), callbackHolder));
    // Moves the target from x = 20 to 25 once the move is under way, so the position check below
    // passes only if RefreshTarget reads the place anew.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(target, physicstest::PhysicsTestWorld::Outdoor(5, 5, 25, 10), 0));
    EXPECT_EQ(GetParam().answer, mover->RefreshTarget());
    EXPECT_FLOAT_EQ(GetParam().factor, mover->GetFollowSpeedFactor());
    const bool follows = (GetParam().flags & move_flags::kFollowTarget) != 0;
    if (follows) {
        EXPECT_NEAR(25.0f, mover->GetTargetPosition().frame.origin.x, 1e-4f) << "the target's new place";
    }
    // The jump of five units was a placement, and it must not be taken for a velocity.
    EXPECT_EQ(Vec3(), mover->GetFollowVelocity()) << "the target stands still";
}

// The second case answers false yet still expects the new position, since speed and place are
// followed separately. The third has a speed of exactly one, so only the cleared follow flag can
// hold the factor at 1.0.
INSTANTIATE_TEST_SUITE_P(Cases, ClientFollow,
                         ::testing::Values(FollowCase{1.0001f, move_flags::kDefault, true, 1.75f},
                                           FollowCase{1.001f, move_flags::kDefault, false, 1.0f},
                                           FollowCase{1.0f, move_flags::kDefault & ~move_flags::kFollowTarget, false,
                                                      1.0f}));
