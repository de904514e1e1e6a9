// The arithmetic of the input movement mode: target velocities, acceleration, the displacement
// bound and the surface rule, and its stored form.
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/WalkController.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "MovementDoubles.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"

namespace {

class InputMode : public ::testing::Test {
protected:
    ~InputMode() override { mode->Release(); }
    movementtest::RecordingServices services;
    CInputMovementMode* mode = new CInputMovementMode();
};

TEST_F(InputMode, directionCodesGiveTheirTargetVelocity)
{
    const Vec3 none = mode->TargetVelocity(128, 1.0f);
    EXPECT_EQ(none.Length(), 0.0f);
    const Vec3 back = mode->TargetVelocity(8, 1.0f);
    EXPECT_FLOAT_EQ(back.x, 0.0f);
    EXPECT_FLOAT_EQ(back.y, -4.5f) << "straight back at the backward speed";
    mode->Parameters().backwardSpeed = 2.0f;
    EXPECT_FLOAT_EQ(mode->TargetVelocity(8, 1.5f).y, -3.0f) << "times the speed factor";
    EXPECT_EQ(mode->TargetVelocity(0xFFFFFFFFu, 1.0f).Length(), 0.0f) << "a code past the table is no direction";
}

TEST_F(InputMode, accelerationIsBoundedAndAZeroTargetStopsInOneStep)
{
    Vec3 velocity;
    Vec3 average;
    mode->Accelerate(0.1f, Vec3{0.0f, 4.5f, 0.0f}, velocity, average, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(velocity.y, 2.5f) << "from rest by at most acceleration × dt";
    EXPECT_FLOAT_EQ(average.y, 1.25f);
    velocity = Vec3{3.0f, 4.0f, 0.0f};
    mode->Accelerate(0.01f, Vec3{}, velocity, average, 1.0f, 1.0f);
    EXPECT_EQ(velocity.x, 0.0f);
    EXPECT_EQ(velocity.y, 0.0f);
}

TEST_F(InputMode, aDisplacementLongerThanFiftyTimesTheStepIsShortened)
{
    const Vec3 d = mode->ClampDisplacement(Vec3{30.0f, 40.0f, 0.0f}, 0.1f);
    EXPECT_NEAR(d.Length(), 5.0f, 1e-4f);
    EXPECT_NEAR(d.x / d.y, 0.75f, 1e-5f);
}

TEST_F(InputMode, withoutPropertyFourSixEightTheSurfaceIsTheLowestFloat)
{
    Vec3 displacement{0.0f, 0.0f, 1.0f};
    Vec3 velocity{0.0f, 0.0f, 3.0f};
    mode->ProbeSurface(nullptr, Vec3{}, 2.0f, displacement, velocity);
    EXPECT_EQ(mode->GetSurfaceHeight(), CInputMovementMode::kLowestFloat);
    EXPECT_EQ(displacement.z, 1.0f);
    EXPECT_EQ(velocity.z, 3.0f);
}

class FlatGround final : public SurfaceProbe {
public:
    bool CastDown(WorldEntity*, const Vec3& top, float, float& hitDistance) override
    {
        hitDistance = top.z - height;
        return true;
    }
    float height = 0.5f;
};

TEST_F(InputMode, aRiseStopsOnTheProbedSurface)
{
    FlatGround ground;
    SetSurfaceProbe(&ground);
    services.bools[468] = true;
    Vec3 displacement{0.0f, 0.0f, 2.0f};
    Vec3 velocity{0.0f, 0.0f, 3.0f};
    mode->ProbeSurface(nullptr, Vec3{}, 2.0f, displacement, velocity);
    EXPECT_FLOAT_EQ(mode->GetSurfaceHeight(), 0.5f);
    EXPECT_FLOAT_EQ(displacement.z, 0.5f);
    SetSurfaceProbe(nullptr);
}

// The server put the entity elsewhere: the surface probed where it stood is not known there.
TEST_F(InputMode, theServersStateForgetsTheProbedSurface)
{
    FlatGround ground;
    SetSurfaceProbe(&ground);
    services.bools[468] = true;
    Vec3 displacement;
    Vec3 velocity;
    mode->ProbeSurface(nullptr, Vec3{}, 2.0f, displacement, velocity);
    ASSERT_FLOAT_EQ(mode->GetSurfaceHeight(), 0.5f);
    const std::uint64_t taken = GetInputMovementCounts().serverStates;
    mode->TakeServerState(MovementServerState{});
    EXPECT_EQ(mode->GetSurfaceHeight(), CInputMovementMode::kLowestFloat);
    EXPECT_EQ(GetInputMovementCounts().serverStates, taken + 1);
    SetSurfaceProbe(nullptr);
}

// The step's own displacement adds to what the input and the velocities give, within the same
// bound.
TEST_F(InputMode, theStepsOwnDisplacementAddsWithinTheBound)
{
    bool blocked = false;
    const Vec3 d = mode->Integrate(nullptr, 0.1f, 128, Quaternion::Identity(), Vec3{}, 2.0f, blocked,
                                   Vec3{0.2f, 0.0f, 0.0f});
    EXPECT_NEAR(d.x, 0.2f, 1e-6f);
    const Vec3 far = mode->Integrate(nullptr, 0.1f, 128, Quaternion::Identity(), Vec3{}, 2.0f, blocked,
                                     Vec3{100.0f, 0.0f, 0.0f});
    EXPECT_LE(far.Length(), 5.0f + 1e-4f) << "still at most 50 × dt";
}

// From rest, straight forward (code 248) for 0.1 s: y speeds up by 25 × 0.1 and moves by half
// of that; gravity pulls 40 × 0.1 down, damped to 0.4 of it.
TEST_F(InputMode, aStepFromRestMovesTowardsTheInputAndFallsUnderGravity)
{
    bool blocked = true;
    const Vec3 d = mode->Integrate(nullptr, 0.1f, 248, Quaternion::Identity(), Vec3{}, 2.0f, blocked);
    EXPECT_FALSE(blocked);
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, 0.125f, 1e-6f);
    EXPECT_NEAR(d.z, -0.16f, 1e-6f);
    EXPECT_NEAR(mode->GetMovementVelocity().y, 2.5f, 1e-6f);
    EXPECT_NEAR(mode->GetWorldVelocity().z, -1.6f, 1e-6f);

    services.bools[1674] = true;
    const Vec3 held = mode->Integrate(nullptr, 0.1f, 248, Quaternion::Identity(), Vec3{}, 2.0f, blocked);
    EXPECT_TRUE(blocked);
    EXPECT_EQ(mode->GetMovementVelocity().y, 0.0f) << "blocked input stops the movement velocity";
    EXPECT_NEAR(held.y, 0.0f, 1e-6f);
}

TEST_F(InputMode, theCompactStateCarriesTheSurfaceAndTheFallingFlag)
{
    const std::vector<std::uint8_t> falling = {0x00, 0x00, 0xC0, 0x3F, 0x04}; // 1.5, bit 2
    MemoryArchive reader(BufferSlice(falling.data(), static_cast<std::uint32_t>(falling.size())));
    mode->SerializeState(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(mode->GetSurfaceHeight(), 1.5f);
    EXPECT_TRUE(mode->IsFalling());

    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    mode->SerializeState(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    EXPECT_EQ(std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()), falling);

    // Too short: nothing changes. Bit 3 without an active target movement reads nothing more.
    const std::vector<std::uint8_t> shortState = {0x00, 0x00, 0x80};
    MemoryArchive cut(BufferSlice(shortState.data(), static_cast<std::uint32_t>(shortState.size())));
    mode->SerializeState(cut);
    EXPECT_TRUE(cut.IsInError());
    EXPECT_EQ(mode->GetSurfaceHeight(), 1.5f);
    const std::vector<std::uint8_t> target = {0x00, 0x00, 0x00, 0x40, 0x08, 0xAA};
    MemoryArchive withTarget(BufferSlice(target.data(), static_cast<std::uint32_t>(target.size())));
    mode->SerializeState(withTarget);
    EXPECT_FALSE(withTarget.IsInError());
    EXPECT_EQ(mode->GetSurfaceHeight(), 2.0f);
    EXPECT_FALSE(mode->IsFalling());
}

TEST_F(InputMode, theStoredFormRoundTripsTheSurfaceAndTheParameters)
{
    mode->Parameters().gravity = 12.5f;
    mode->Parameters().keepFalling = true;
    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    mode->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    auto* copy = new CInputMovementMode();
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_FLOAT_EQ(copy->Parameters().gravity, 12.5f);
    EXPECT_TRUE(copy->Parameters().keepFalling);
    EXPECT_EQ(copy->GetSurfaceHeight(), CInputMovementMode::kLowestFloat);
    copy->Release();
}

} // namespace

namespace {

TEST(MovementModeRegistry, kindThreeMakesTheInputModeAndAnUnknownKindIsRefused)
{
    ServiceRegistry::ResetForTesting();
    MovementModeRegistry::ResetForTesting();
    RegisterInputMovementMode();
    MovementController* mode = reinterpret_cast<MovementController*>(1);
    EXPECT_EQ(MovementModeRegistry::CreateMode(7, &mode), E_INVALIDARG);
    EXPECT_EQ(mode, nullptr);
    ASSERT_EQ(MovementModeRegistry::CreateMode(kInputMovementModeKind, &mode), S_OK);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(*mode->GetClassID(), CInputMovementMode::ClassId);
    mode->Release();
    MovementModeRegistry::Register(9, MakeGuid(0x12345678, 0, 0, 0, 1)); // no factory behind it
    EXPECT_EQ(MovementModeRegistry::CreateMode(9, &mode), E_FAIL);
    SetMovementModeCreator(nullptr);
    MovementModeRegistry::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

// The player physics script node makes its controller through the physics controller registry:
// controller type 3 is the input movement mode, which moves the player by the direction of each
// recorded move, ahead of the default walking controller; a type no mode is registered for is
// still made from the class filed for it.
TEST(MovementModeRegistry, thePhysicsControllerRegistryShouldMakeTheInputModeForTypeThree)
{
    ServiceRegistry::ResetForTesting();
    MovementModeRegistry::ResetForTesting();
    ControllerTypeClasses::ResetForTesting();
    RegisterInputMovementMode();
    RegisterWalkController();
    ControllerTypeClasses::Register(5, WalkController::ClassId);
    MovementController* made = nullptr;
    ASSERT_EQ(PhysicsControllerRegistry::Get().CreateController(kInputMovementModeKind, made), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CInputMovementMode*>(made), nullptr);
    WalkController walker;
    EXPECT_LT(made->GetPriority(), walker.GetPriority()) << "the default walking controller would run first";
    made->Release();
    ASSERT_EQ(PhysicsControllerRegistry::Get().CreateController(5, made), S_OK);
    EXPECT_NE(dynamic_cast<WalkController*>(made), nullptr);
    made->Release();
    EXPECT_EQ(PhysicsControllerRegistry::Get().CreateController(6, made), E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
    SetMovementModeCreator(nullptr);
    SetDefaultMovementController(nullptr);
    ControllerTypeClasses::ResetForTesting();
    MovementModeRegistry::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

} // namespace

namespace {

class FakeTurns final : public InputTurnSource {
public:
    bool IsMouseLookActive() override { return mouseLook; }
    bool IsKeyTurnCoupled() override { return coupled; }
    float GetTurnAxis() override { return axis; }
    float GetTurnRate() override { return 90.0f; }
    float GetCameraHeading() override { return 45.0f; }
    bool IsAvailable() override { return available; }
    bool available = true;
    bool mouseLook = false;
    bool coupled = true;
    float axis = 0.0f;
};

TEST_F(InputMode, keyTurningPublishesTheAxisOnceAndTheCameraTurnsWhileItSteers)
{
    FakeTurns turns;
    SetInputTurnSource(&turns);
    turns.axis = 1.0f;
    mode->TurnStep(0.1f);
    EXPECT_EQ(services.blends.at(435).first, 1.0f);
    EXPECT_EQ(mode->GetTurnValue(), 0.0f) << "reset after each publication";
    turns.mouseLook = true;
    mode->OnHeadingPropertyChanged(-5.0f);
    EXPECT_EQ(mode->GetTurnValue(), -1.0f);
    mode->TurnStep(0.1f);
    EXPECT_EQ(services.blends.at(435).first, -1.0f) << "the camera's turn, not the keys'";
    turns.mouseLook = false;
    mode->OnHeadingPropertyChanged(5.0f);
    EXPECT_EQ(mode->GetTurnValue(), 0.0f) << "only while the camera steers";
    services.bools[888] = true;
    turns.mouseLook = true;
    mode->OnHeadingPropertyChanged(5.0f);
    EXPECT_EQ(mode->GetTurnValue(), 0.0f) << "property 888 freezes turning";
    // Without the camera set or the movement input there is no turning and no publication.
    services.bools[888] = false;
    turns.mouseLook = false;
    turns.available = false;
    services.blends.erase(435);
    mode->TurnStep(0.1f);
    EXPECT_EQ(services.blends.count(435), 0u);
    SetInputTurnSource(nullptr);
}

} // namespace

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"

namespace {

// Joining an entity's movement takes the keep-falling flag; leaving and joining again is clean.
TEST_F(InputMode, joiningTheMovementTakesTheKeepFallingFlag)
{
    WorldEntity entity;
    entity.instanceID = 0x0300000000000007ull;
    MovementControllerComponent* controllers = nullptr;
    ASSERT_EQ(MovementControllerComponent::CreateMovementControllerComponent(&controllers), S_OK);
    entity.AttachComponent(controllers);
    mode->Parameters().keepFalling = true;
    const std::uint32_t id = controllers->AddController(mode, nullptr, 0, 0.0);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(mode->IsFalling());
    EXPECT_TRUE(controllers->RemoveController(id));
    mode->Parameters().keepFalling = false;
    const std::uint32_t again = controllers->AddController(mode, nullptr, 0, 0.0);
    ASSERT_NE(again, 0u);
    EXPECT_FALSE(mode->IsFalling());
    EXPECT_TRUE(controllers->RemoveController(again));
    entity.DetachAllComponents();
    controllers->Release();
}

} // namespace

#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

namespace {

using namespace physicstest;

// Stands in for the render component: only its type matters to the step.
class DrawnPart final : public EntityComponentBase {
public:
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return 7; }
};

int g_offsetResets = 0;

// The input mode as the active controller of a mobile entity standing in a Bullet world, without
// gravity, so a step shows only where the input moved it.
class InputModeStep : public ::testing::Test {
protected:
    InputModeStep()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        worlds.push_back(MakeGroundedLandblock(10, 10, &groundTag));
        entity = world.Make(0x702, kPhysicsKindMobile);
        physics = PhysicsTestWorld::Physics(entity);
        EXPECT_EQ(kPlaceOk,
                  physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f)), 0));
        MovementControllerComponent::CreateMovementControllerComponent(&controllers);
        controllers->SetEntity(entity);
        mode->Parameters().gravity = 0.0f;
        EXPECT_NE(controllers->AddController(mode, nullptr, 0, 0.0), 0u);
        g_offsetResets = 0;
        SetVisualOffsetReset([](WorldEntity*) { ++g_offsetResets; });
    }
    ~InputModeStep() override
    {
        SetVisualOffsetReset(nullptr);
        controllers->OnEntityDestruction(entity, 0);
        controllers->Release();
        mode->Release();
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }

    // One 0.1 s step straight forward (code 248) in the update mode, with the move's heading.
    Vec3 StepForward(std::uint32_t updateMode, float moveHeading)
    {
        const Vec3 before = physics->currentPosition.frame.origin;
        MovementUpdateInput input;
        input.inputWord = 248;
        input.hasMoveHeading = true;
        input.moveHeading = moveHeading;
        MovementUpdateState state;
        state.direction = 248;
        HRESULT result = E_FAIL;
        controllers->Update(result, 0.1f, input, updateMode, 1.0, true, state);
        EXPECT_EQ(result, S_OK);
        return physics->currentPosition.frame.origin - before;
    }

    movementtest::RecordingServices services;
    int groundTag = 0;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    WorldEntity* entity = nullptr;
    PhysicsComponent* physics = nullptr;
    MovementControllerComponent* controllers = nullptr;
    CInputMovementMode* mode = new CInputMovementMode();
};

// A live step goes where the entity faces; a recorded or replayed move (modes 1 and 2) goes along
// the heading it was recorded with, here east.
TEST_F(InputModeStep, recordedMovesKeepTheirHeadingAndLiveStepsFollowTheEntity)
{
    ASSERT_NEAR(physics->currentPosition.frame.GetHeading().GetDegrees(), 0.0f, 1e-3f);
    const Vec3 live = StepForward(0, 90.0f);
    EXPECT_GT(live.y, 0.05f) << "north, the entity's own heading";
    EXPECT_NEAR(live.x, 0.0f, 1e-3f);
    for (std::uint32_t recorded : {1u, 2u}) {
        const Vec3 moved = StepForward(recorded, 90.0f);
        EXPECT_GT(moved.x, 0.05f) << "mode " << recorded << " moves east";
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << "mode " << recorded;
    }
}

// A recorded move's root motion carries the entity along its own axes on top of the input and
// turns it by the motion's rotation; a step without root motion neither moves nor turns.
TEST_F(InputModeStep, aMovesRootMotionCarriesAndTurnsTheEntity)
{
    const auto step = [&](bool withMotion) {
        MovementUpdateInput input;
        input.inputWord = 128;
        input.hasMoveHeading = true;
        input.moveHeading = 0.0f;
        input.hasRootMotion = withMotion;
        input.rootMotion.origin = Vec3(0.0f, 0.3f, 0.0f);
        Frame turned;
        turned.SetHeading(Heading(30.0f));
        input.rootMotion.rotation = turned.rotation;
        MovementUpdateState state;
        state.direction = 128;
        const Vec3 before = physics->currentPosition.frame.origin;
        HRESULT result = E_FAIL;
        controllers->Update(result, 0.1f, input, 1, 1.0, true, state);
        EXPECT_EQ(result, S_OK);
        return physics->currentPosition.frame.origin - before;
    };
    const InputMovementCounts counted = GetInputMovementCounts();
    const Vec3 still = step(false);
    EXPECT_NEAR(still.Length(), 0.0f, 1e-3f);
    EXPECT_NEAR(physics->currentPosition.frame.GetHeading().GetDegrees(), 0.0f, 1e-3f);
    const Vec3 carried = step(true);
    EXPECT_NEAR(carried.y, 0.3f, 0.01f) << "forward along the move's heading, north";
    EXPECT_NEAR(carried.x, 0.0f, 1e-3f);
    EXPECT_NEAR(physics->currentPosition.frame.GetHeading().GetDegrees(), 30.0f, 0.01f);
    EXPECT_EQ(GetInputMovementCounts().steps, counted.steps + 2);
    EXPECT_EQ(GetInputMovementCounts().stepsWithRootMotion, counted.stepsWithRootMotion + 1);
}

// Each step brings a drawn entity's model back onto its body; an entity nobody draws is left alone.
TEST_F(InputModeStep, aStepResetsTheVisualOffsetOfADrawnEntityOnly)
{
    StepForward(0, 0.0f);
    EXPECT_EQ(g_offsetResets, 0);
    auto* drawn = new DrawnPart();
    entity->AttachComponent(drawn);
    StepForward(0, 0.0f);
    EXPECT_EQ(g_offsetResets, 1);
    entity->DetachComponent(7);
    drawn->Release();
}

// A snapshot the path following can steer by: the server's wish that the entity face east.
PathMovementSnapshot FacingEast(double time)
{
    PathMovementSnapshot snapshot;
    snapshot.time = time;
    snapshot.flags = PathMovementSnapshot::kHasHeading;
    snapshot.heading = 1.5707963f;
    return snapshot;
}

// While the entity's target movement runs and has a snapshot, it takes the step first and a
// live step then goes along the move's heading; stopped, the live step follows the entity again.
TEST_F(InputModeStep, anActiveTargetMovementSteersTheLiveStepAlongTheMovesHeading)
{
    auto* target = new CTargetMovementComponent();
    ASSERT_TRUE(entity->AttachComponent(target));
    target->SetStartedForTesting(true);
    target->AddSnapshot(FacingEast(0.5));

    const Vec3 steered = StepForward(0, 90.0f);
    EXPECT_TRUE(target->HasHeading()) << "the step succeeded";
    EXPECT_GT(steered.x, 0.05f) << "east, the move's heading";
    EXPECT_NEAR(steered.y, 0.0f, 1e-3f);

    // Stopped, a live step with a move heading of north goes where the entity now faces: east,
    // as the steered step turned it.
    target->StopIfActive(3);
    const Vec3 live = StepForward(0, 0.0f);
    EXPECT_GT(live.x, 0.05f);
    EXPECT_NEAR(live.y, 0.0f, 1e-3f);
    entity->DetachComponent(33);
    target->Release();
}

// Active but with nothing to follow yet, the target movement's step fails and forgets its heading.
TEST_F(InputModeStep, anActiveTargetMovementWithoutASnapshotLeavesTheLiveStepAlone)
{
    auto* target = new CTargetMovementComponent();
    ASSERT_TRUE(entity->AttachComponent(target));
    target->SetStartedForTesting(true);
    const Vec3 live = StepForward(0, 90.0f);
    EXPECT_FALSE(target->HasHeading());
    EXPECT_GT(live.y, 0.05f);
    target->StopIfActive(3);
    entity->DetachComponent(33);
    target->Release();
}

// A live step moves where the entity faces and then turns it by the turn keys for the next
// step; a replayed step keeps the heading its move was made with and turns nothing.
TEST_F(InputModeStep, aLiveStepMovesWhereTheEntityFacesThenTurnsByTheTurnKeys)
{
    FakeTurns turns;
    turns.axis = 1.0f;
    SetInputTurnSource(&turns);
    const Vec3 first = StepForward(0, 0.0f);
    EXPECT_NEAR(first.x, 0.0f, 1e-3f) << "north, as the entity faced";
    EXPECT_NEAR(physics->currentPosition.frame.GetHeading().GetDegrees(), 9.0f, 0.01f) << "90 degrees/s for 0.1 s";
    const Vec3 second = StepForward(0, 0.0f);
    ASSERT_GT(second.y, 0.05f);
    EXPECT_NEAR(second.x / second.y, std::tan(9.0f * 3.14159265f / 180.0f), 0.01f) << "along the new heading";
    StepForward(1, 18.0f);
    EXPECT_NEAR(physics->currentPosition.frame.GetHeading().GetDegrees(), 18.0f, 0.01f)
        << "a replay goes along its move's heading and turns nothing";
    SetInputTurnSource(nullptr);
}

// What a script pushed the entity by (a jump) acts on the next step, once: the step rises with
// it, the push is spent, and the step after rises only by what is left of the velocity.
TEST_F(InputModeStep, aScriptsPushActsOnTheNextStepOnce)
{
    physics->AddImpulse(2, Vec3(0.0f, 0.0f, 10.0f));
    const Vec3 first = StepForward(0, 0.0f);
    EXPECT_NEAR(first.z, 1.0f, 0.02f) << "10 m/s for 0.1 s";
    EXPECT_EQ(physics->accumulatedPhysicsImpulse.z, 0.0f);
    const Vec3 second = StepForward(0, 0.0f);
    EXPECT_NEAR(second.z, 0.4f, 0.02f) << "the velocity damped, the push not given again";
}

} // namespace
