// The smoothed controller in the program: made through the controller type registry and the
// class factory when an entity's interpolation is constructed, hearing the snapshots the
// interpolation accepts, and leaving the placement to the interpolation while smoothing is off.
#include "game/client/state/movement/SmoothedMovementEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/Heading.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/MovementDoubles.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"

namespace {

// Every test here works on process-wide state: the service registry, the controller type registry
// and the callback registry. Clearing them both before and after a test means each one has to call
// RegisterSmoothedMovementController for itself, and none depends on what ran before it or on the
// order of the tests.
class SmoothedMovementInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        ControllerTypeClasses::ResetForTesting();
        GameCallbackRegistry::ResetForTesting();
    }
    void TearDown() override
    {
        // The interpolation's controller type and the local player's id are settings of their own
        // beside the three registries, so they are put back by hand. The callback test, for one,
        // begins by expecting that no local player is known.
        SetInterpolationControllerType(0);
        SetLocalPlayerID(kInvalidEntityInstanceID);
        ControllerTypeClasses::ResetForTesting();
        GameCallbackRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
    // Gives the caller a snapshot with one reference to release. Only the time and the x of the
    // origin are set, so a test can tell snapshots apart by x after they have passed through the
    // interpolation.
    static MotionSnapshot* Snapshot(double time, float x)
    {
        auto* s = new MotionSnapshot();
        s->time = time;
        s->position.frame.origin = Vec3{x, 0.0f, 0.0f};
        return s;
    }
};

TEST_F(SmoothedMovementInProgram, theInterpolationOfAnEntityGetsTheSmoothedControllerOfItsType)
{
    WorldEntity entity;
    EntityConstructionRequest request;
    {
        // The baseline, taken before anything is registered: construction succeeds without a
        // smoother. It has to come before the registration below, since after that the same calls
        // do yield one.
        EntityComponent* made = nullptr;
        ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
        auto* plain = static_cast<CInterpolationComponent*>(made);
        HRESULT result = E_FAIL;
        plain->OnEntityConstruction(result, &entity, request);
        EXPECT_EQ(plain->GetSmoother(), nullptr) << "the engine alone smooths nothing";
        // The component isn't attached to the entity in this test, so the test calls the
        // construction and destruction steps itself and has to pair them before it gives up its
        // reference.
        plain->OnEntityDestruction(&entity, 0);
        plain->Release();
    }

    RegisterSmoothedMovementController();
    CLSID classId{};
    ASSERT_TRUE(ControllerTypeClasses::Find(0x10000001, classId));
    EXPECT_EQ(classId, CLSID_SmoothedMovementController);
    // IID_Base serves only as a class id that differs from the filed one. The cast to
    // SmoothedMovementEntity further down also shows that the refused call replaced nothing.
    EXPECT_FALSE(ControllerTypeClasses::Register(0x10000001, IID_Base)) << "the first filing of a type stays";

    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, request);
    // The smoother comes back as a base pointer, so the dynamic cast is what proves which class
    // the factory made. A different class would give null here and end the test at the assertion.
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(smoothed->GetEntity(), &entity);

    MotionSnapshot* first = Snapshot(1.0, 1.0f);
    // Added second but stamped 0.5, before the 1.0 already accepted, so the interpolation turns it
    // down. The controller then still holds one sample whose x is 1.0; had it heard the late one,
    // the count would be 2.
    MotionSnapshot* late = Snapshot(0.5, 2.0f);
    component->AddSnapshot(first);
    component->AddSnapshot(late);
    EXPECT_EQ(smoothed->Controller().Samples().Count(), 1u) << "only what the interpolation accepts";
    EXPECT_EQ(smoothed->Controller().Samples().Newest().place.origin.x, 1.0f);
    // The return value tells the caller who places the entity: false leaves the placement to the
    // interpolation.
    EXPECT_FALSE(smoothed->UpdateFrame(0.1f)) << "smoothing off: the interpolation places the entity";

    // The destruction step drops the smoother, so the pointer in smoothed must not be used from
    // here on. The test that needs it longer takes a reference of its own first.
    component->OnEntityDestruction(&entity, 0);
    EXPECT_EQ(component->GetSmoother(), nullptr);
    component->Release();
    first->Release();
    late->Release();
}

// Steps one callback through the three states of the local player's id: unknown, someone else's,
// and the entity's own. Only the second makes it answer false, so an unknown local player counts
// as a match.
TEST_F(SmoothedMovementInProgram, theMovementInputCallbackAnswersForTheLocalPlayerOnly)
{
    RegisterSmoothedMovementController();
    ScriptRunParams run;
    PropertyCollection parameters;
    PropertyValue output;
    WorldEntity entity;
    // The id is set by hand because the callback compares it with the local player's. The two ids
    // used here differ only in the last digit, 5 against 6.
    entity.instanceID = 0x0200000000000005ull;
    EXPECT_TRUE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output)) << "no local player known";
    SetLocalPlayerID(0x0200000000000006ull);
    EXPECT_FALSE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output));
    SetLocalPlayerID(entity.instanceID);
    EXPECT_TRUE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output));
    // Call returns false for an id with nothing filed, the same answer a filed callback gives when
    // it refuses, so the result alone doesn't tell a caller which of the two happened.
    EXPECT_FALSE(GameCallbackRegistry::Call(0x1000000B, &entity, parameters, run, output)) << "nothing filed";
    // The second callback would return false, so the true from the last call below shows that the
    // first one is still in place and not merely that Register reported a refusal.
    EXPECT_FALSE(GameCallbackRegistry::Register(0x1000000A, [](WorldEntity*, const PropertyCollection&,
                                                               ScriptRunParams&, PropertyValue&) {
        return false;
    })) << "the first registration of an id stays";
    EXPECT_TRUE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output));
}

TEST_F(SmoothedMovementInProgram, theEntitysControllerHearsTheInputManagersActionsWhileAttached)
{
    RegisterSmoothedMovementController();
    std::vector<std::uint32_t> calls;
    // The lambda captures nothing and reaches the vector through this static pointer, which needs
    // no capture. A static is initialised only once, so the address is assigned in a separate
    // statement that runs each time the test does.
    static std::vector<std::uint32_t>* s_calls = nullptr;
    s_calls = &calls;
    SetSmoothedMovementScriptCall([](WorldEntity*, std::uint32_t function) { s_calls->push_back(function); });
    WorldEntity entity;
    EntityConstructionRequest request;
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, request);
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);
    EXPECT_TRUE(smoothed->IsListening());

    ActionEvent event;
    // The listener is called directly, without going through the input manager, so what is under
    // test is its own choice of actions. Action 14 as an active action leads to one script call;
    // action 12 as a group value leads to none, which leaves exactly one entry in the vector.
    event.action = 14;
    event.active = true;
    smoothed->GetInputListener().OnAction(event);
    event.action = 12;
    smoothed->GetInputListener().OnGroupValue(event);
    EXPECT_EQ(calls, std::vector<std::uint32_t>{0x0D8E001F}) << "action 14 only, as category 3";
    // The component lets go of its smoother on destruction. This extra reference keeps the object
    // alive so that it can still be asked whether it stopped listening.
    smoothed->AddRef();
    component->OnEntityDestruction(&entity, 0);
    EXPECT_FALSE(smoothed->IsListening());
    smoothed->Release();
    component->Release();
    // Must happen before the test returns: the installed function writes through a static pointer
    // to a local vector, and a call after that vector is gone would write into dead memory.
    SetSmoothedMovementScriptCall(nullptr);
}

// Follows the state shared by the controller and the interpolation in both directions, the launch
// velocity read from it and the input velocity written to it, then turns to the switch that makes
// an interpolation frame a movement update.
TEST_F(SmoothedMovementInProgram, theLaunchAndInputVelocitiesAreTheInterpolationsMotionState)
{
    RegisterSmoothedMovementController();
    WorldEntity entity;
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    ASSERT_TRUE(entity.AttachComponent(component));
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, EntityConstructionRequest{});
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);
    SmoothedMovementController& controller = smoothed->Controller();
    // This switches the controller on directly, while the entity's own switch property is still
    // unset. The first UpdateFrame below takes the setting from the entity and turns it off again.
    controller.SetSmoothing(true);

    MovementHistoryEntry update;
    update.rate = 0.1f;
    update.time = 1.0;
    controller.ReceiveMovementUpdate(update);
    EXPECT_EQ(controller.GetBlend(), 1.0f) << "no launch velocity: nothing to hold";

    // The launch is written into the interpolation's motion state and not handed to the
    // controller, which has to fetch it through the entity. With 6.0 upward the blend falls from 1
    // to 0 on the next update.
    component->GetMotionState().launch = Vec3{0.0f, 0.0f, 6.0f};
    update.time = 2.0;
    controller.ReceiveMovementUpdate(update);
    EXPECT_EQ(controller.GetBlend(), 0.0f) << "a launch drops the blend and holds it";

    // The opposite direction: a velocity set on the smoothing shows up in the component's motion
    // state, so there is one copy that both sides see.
    smoothed->SetInputVelocity(Vec3{3.0f, 0.0f, 0.0f});
    EXPECT_EQ(component->GetMotionState().input.x, 3.0f);

    // The interpolation's frame is the controller's movement update once the entity's smoothing
    // switch is on: it joins the history.
    proptest::PropertyTestWorld properties;
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(SmoothedMovementEntity::kSmoothingSwitch, PropertyType::Bool));
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(entity.AttachComponent(source));
    source->Release();
    // The two updates fed in above may already be in the history, so the checks compare against
    // this count and not against a fixed number.
    const std::size_t before = controller.History().Count();
    EXPECT_FALSE(smoothed->UpdateFrame(0.1f)) << "smoothing is off: the interpolation places the entity";
    EXPECT_EQ(controller.History().Count(), before);
    // (The controller was switched on by hand above: that frame told the prediction it is off.)
    UnregisterIgnorePositionsVariable();
    // The console variable serves as a probe. It was unregistered just before, so finding it
    // registered after this frame would mean the prediction had been told something although the
    // switch did not change.
    EXPECT_FALSE(smoothed->UpdateFrame(0.1f));
    EXPECT_FALSE(IsIgnorePositionsVariableRegistered()) << "an unchanged switch told the prediction something";
    PropertyValue on(SmoothedMovementEntity::kSmoothingSwitch);
    ASSERT_TRUE(on.SetBool(true));
    ASSERT_TRUE(EntityProperties::Set(&entity, on));
    // With the switch now true, one frame does two things: it adds a history entry carrying the
    // frame's 0.1 as its rate, and it passes the change of the switch on to the prediction.
    smoothed->UpdateFrame(0.1f);
    EXPECT_EQ(controller.History().Count(), before + 1);
    EXPECT_EQ(controller.History().Newest().rate, 0.1f);
    // The switch's change was handed to the entity's prediction, whose first value registers
    // the console variable about position events while animating.
    EXPECT_TRUE(IsIgnorePositionsVariableRegistered()) << "the switch's change did not reach component 20";
    // The fixture's TearDown doesn't cover this variable, so the test removes what its last frame
    // registered.
    UnregisterIgnorePositionsVariable();

    // The destruction step comes while the component is still attached, then the entity lets go,
    // and the reference from creation is released last, so the pointer stays valid throughout.
    component->OnEntityDestruction(&entity, 0);
    entity.DetachAllComponents();
    component->Release();
}

// Neighbours of a movement input with no player behind it.
class NoPlayerNeighbours final : public PlayerMovementNeighbours {
public:
    // Having no player doesn't silence the movement input: it still keeps the turn direction from
    // its events. The test below sends action 17 with the value 1 and reads 1.0 back through the
    // controller's host.
    bool HasLocalPlayer() override { return false; }
    bool IsAutoMovementActive() override { return false; }
    bool IsAutoMovementInterruptible() override { return false; }
    void StopAutoMovement(std::int32_t) override {}
    void RunPlayerScript(std::uint32_t, std::uint32_t) override {}
    void StopPlayerScript(std::uint32_t) override {}
    bool SetPlayerBoolProperty(std::uint32_t, bool) override { return false; }
    float GetPlayerHeading() override { return 0.0f; }
    double GetPlayerInputTimeBase() override { return 0.0; }
    double GetInputTime() override { return 0.0; }
    bool IsSteeringMode() override { return false; }
    bool HasPlayerController() override { return false; }
    bool ControllerAllowsSteering() override { return false; }
    bool ControllerStopRequested() override { return false; }
    void StopController() override {}
    std::int32_t GetControllerCameraMode() override { return 0; }
    // Leaves both headings as the caller had them, so a caller has to give them a value before
    // asking.
    void GetControllerHeadings(float&, float&) override {}
    bool ApplyMovementRecord(const MovementRecord&, float) override { return false; }
    bool SetUiMode(std::int32_t) override { return false; }
};

// Whom the test's camera follows. It is a global because the camera's lambda captures nothing, and
// it starts as null so that the camera at first follows nobody the test asks about.
WorldEntity* g_followed = nullptr;

// The rider's controller on his movement stack reads its turning from the movement input, the
// input manager's mouse-look and the installed camera.
TEST_F(SmoothedMovementInProgram, theRidersStackControllerTurnsByTheMovementInputAndTheCamera)
{
    RegisterSmoothedMovementController();
    WorldEntity rider;
    MovementControllerComponent* stack = nullptr;
    MovementControllerComponent::CreateMovementControllerComponent(&stack);
    ASSERT_TRUE(rider.AttachComponent(stack));
    stack->Release();

    // The first test gets its object through an interpolation. Here the same registry is asked for
    // the MovementController interface, and what comes back is the form that sits on a movement
    // stack and holds its smoothing inside.
    auto* made = static_cast<MovementController*>(
        ControllerTypeClasses::Create(kSmoothedMovementControllerType, MovementController::InterfaceId));
    ASSERT_NE(made, nullptr) << "the class makes a stack controller when asked for one";
    auto* controller = dynamic_cast<SmoothedMovementStackController*>(made);
    ASSERT_NE(controller, nullptr);
    MovementUpdateState state;
    EXPECT_EQ(controller->Update(0.1f, MovementUpdateInput{}, 0, 0.0, false, state), E_UNEXPECTED) << "unattached";
    // A nonzero id means the stack took the controller. It is also the handle that
    // RemoveController needs at the end, so it has to be kept.
    const std::uint32_t id = stack->AddController(made, nullptr, 0, 0.0);
    made->Release(); // the stack holds it
    ASSERT_NE(id, 0u);
    SmoothedMovementEntity* host = controller->GetSmoothing();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsListening()) << "its input listener is registered with the input manager";

    // Turning needs both the movement input and a camera. The checks add them one at a time:
    // neither, then the input alone, then both, and only the last is enough.
    EXPECT_FALSE(host->HasTurnInputs()) << "no movement input, no camera";
    NoPlayerNeighbours neighbours;
    ASSERT_TRUE(PlayerMovementInput::Create(neighbours));
    MovementInputEvent turnRight;
    turnRight.actionId = 17;
    turnRight.value = 1.0f;
    PlayerMovementInput::Get()->OnInputEvent(turnRight);
    EXPECT_FALSE(host->HasTurnInputs()) << "no camera yet";
    SmoothedMovementCamera camera;
    camera.follows = [](WorldEntity* entity) { return entity == g_followed; };
    camera.heading = []() { return 90.0f; };
    SetSmoothedMovementCamera(camera);
    EXPECT_TRUE(host->HasTurnInputs());
    EXPECT_EQ(host->MovementInputTurnDirection(), 1.0f);
    EXPECT_EQ(host->TurnRate(), 150.0f) << "the default turn speed";
    EXPECT_EQ(host->CameraHeading(), 90.0f);

    // Mouse-look counts only while the mode is on and the camera follows this very entity. The
    // steps change one condition at a time: mode on with nobody followed, mode on with the rider
    // followed, mode off with the rider still followed.
    CInputManager::Get().SetMouseLookMode(true);
    EXPECT_FALSE(host->MouseLookWithFollowingCamera()) << "the camera follows someone else";
    g_followed = &rider;
    EXPECT_TRUE(host->MouseLookWithFollowingCamera());
    CInputManager::Get().SetMouseLookMode(false);
    EXPECT_FALSE(host->MouseLookWithFollowingCamera());

    // The same call that failed with E_UNEXPECTED before the controller was on a stack. Now it
    // succeeds, and the 0.1 passed as the time step arrives as the turn input.
    EXPECT_EQ(controller->Update(0.1f, MovementUpdateInput{}, 0, 0.0, false, state), S_OK);
    EXPECT_EQ(host->Controller().GetTurnInput(), 0.1f) << "the frame's time step is the turn input";

    // The type match is set and cleared through the entity's movement stack.
    WorldEntity walker;
    // The result says whether there was a stack to work on, not what the match now is: clearing it
    // on the rider below returns true as well.
    EXPECT_FALSE(SetSmoothedMovementTypeMatch(&walker, true)) << "no movement stack";
    EXPECT_TRUE(SetSmoothedMovementTypeMatch(&rider, true));
    EXPECT_TRUE(host->Controller().IsTypeMatched());
    EXPECT_TRUE(SetSmoothedMovementTypeMatch(&rider, false));
    EXPECT_FALSE(host->Controller().IsTypeMatched());

    // Removing the controller ends its hold on the host. The extra reference lets the test look at
    // the detached host, which no longer listens and has no entity.
    host->AddRef(); // past the controller's end
    stack->RemoveController(id);
    EXPECT_FALSE(host->IsListening()) << "detached with the controller";
    EXPECT_EQ(host->GetEntity(), nullptr);
    host->Release();
    // The camera, g_followed and the movement input all outlive this function, while the rider and
    // the neighbours are locals. They are cleared before the locals go out of scope, or a later
    // test would meet pointers to dead objects.
    SetSmoothedMovementCamera(SmoothedMovementCamera{});
    g_followed = nullptr;
    PlayerMovementInput::Destroy();
    rider.DetachAllComponents();
}

// Putting a smoothed place on the ground: nothing to place without a physics component or with
// an invalid place; a ground query that cannot be asked leaves the place as it is.
// The rates come from the entity's own properties: its movement parameters give the speeds, a
// forward speed it carries is scaled by its speed factor, and a negative turn speed turns nothing rather than the wrong way.
TEST_F(SmoothedMovementInProgram, theRatesAndTheTurnRateFollowTheEntitysRateProperties)
{
    RegisterSmoothedMovementController();
    WorldEntity entity;
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    ASSERT_TRUE(entity.AttachComponent(component));
    // After this the component lives only through the entity, so the raw pointer is good just
    // until DetachAllComponents at the end.
    component->Release(); // the entity holds it now
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, EntityConstructionRequest{});
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);
    proptest::PropertyTestWorld properties;
    for (PropertyID id : {0x1000496Bu, 577u, 0x1000496Cu})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(entity.AttachComponent(source));
    source->Release();
    EXPECT_EQ(smoothed->TurnRate(), 150.0f) << "the default turn speed";
    // The controller's own speeds and accelerations are the movement parameter record's, its
    // defaults until the entity carries the properties; the first sideways speed is the right one.
    EXPECT_EQ(smoothed->Rates().forwardSpeed, 4.5f);
    EXPECT_EQ(smoothed->Rates().sideAcceleration, 35.0f);
    EXPECT_EQ(smoothed->Rates().forwardAcceleration, 25.0f);
    EXPECT_EQ(smoothed->Rates().thirdRate, 0.0f);
    // A failed ASSERT inside this lambda leaves the lambda and not the test, so the checks after a
    // failed set still run. The lambda also has to return void for ASSERT to compile in it.
    const auto set = [&entity](PropertyID id, float number) {
        PropertyValue value(id);
        ASSERT_TRUE(value.SetFloat(number));
        ASSERT_TRUE(EntityProperties::Set(&entity, value));
    };
    for (PropertyID id : {574u, 739u, 359u})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    set(574, 6.0f);
    set(739, 3.0f);
    set(359, 2.0f);
    // Rates is asked again after each change and shows the new values without the component being
    // constructed anew. Whoever keeps an earlier result therefore holds the speeds from before the
    // change.
    EXPECT_EQ(smoothed->Rates().rightSpeed, 6.0f);
    EXPECT_EQ(smoothed->Rates().leftSpeed, 3.0f);
    EXPECT_EQ(smoothed->Rates().backwardSpeed, 2.0f);
    set(0x1000496B, 4.0f);
    set(577, 2.5f);
    // The forward speed 4.0 times the factor 2.5 gives 10.0. Before either property was set, the
    // same field read 4.5.
    EXPECT_EQ(smoothed->Rates().forwardSpeed, 10.0f);
    set(0x1000496C, 90.0f);
    EXPECT_EQ(smoothed->TurnRate(), 90.0f);
    set(0x1000496C, -30.0f);
    EXPECT_EQ(smoothed->TurnRate(), 0.0f);
    // Without game data the multiplier is 1 and no setting caps the forward speed; a limit type
    // on the entity lifts the forward limit off the setting.
    EXPECT_EQ(smoothed->Rates().forwardTypeFactor, 1.0f);
    EXPECT_EQ(smoothed->Rates().maxForwardSetting, 0.0f);
    EXPECT_FALSE(smoothed->Rates().overrideTypeFactor.has_value());
    // The limit type is defined and set only now, so that the check just above can show the
    // override empty without it. Afterwards ForwardLimit gives 10.0, the same as the forward speed
    // worked out above, although the setting itself is 0.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10004F94, PropertyType::Enum));
    PropertyValue limitType(0x10004F94);
    ASSERT_TRUE(limitType.SetEnum(7));
    ASSERT_TRUE(EntityProperties::Set(&entity, limitType));
    ASSERT_TRUE(smoothed->Rates().overrideTypeFactor.has_value());
    EXPECT_EQ(smoothed->Rates().ForwardLimit(), 10.0f);

    component->OnEntityDestruction(&entity, 0);
    entity.DetachAllComponents();
}

// A recorded move of the mounted player, as the move prediction hands it to his movement stack:
// the mounted shape the program's shape host installs works out the move's desired velocity,
// reaches it within the accelerations over the move's time and applies it, taking its speeds
// from the shape's properties. A frame of the interpolation carries no move and changes nothing.
TEST_F(SmoothedMovementInProgram, aRecordedMoveOfTheRiderSetsHisVelocityByTheShapesRates)
{
    // Records what the code under test sets on the entity, by property id. In an entry of blends,
    // first is the value and second the time it blends over. Declared first, it is destroyed last
    // and so outlasts the entity that reports to it.
    movementtest::RecordingServices services;
    RegisterSmoothedMovementController();
    WorldEntity entity;
    WorldEntity* rider = &entity;
    auto* physics = new PhysicsComponent(kPhysicsKindMobile);
    ASSERT_TRUE(rider->AttachComponent(physics));
    physics->Release();
    MovementControllerComponent* stack = nullptr;
    MovementControllerComponent::CreateMovementControllerComponent(&stack);
    ASSERT_TRUE(rider->AttachComponent(stack));
    stack->Release();
    proptest::PropertyTestWorld properties;
    for (PropertyID id : {574u, 359u})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(1825, PropertyType::Bool));
    auto* source = new EntityPropertySource();
    ASSERT_TRUE(rider->AttachComponent(source));
    source->Release();

    MovementControllerShapes shapes;
    PropertyCollection shape;
    shape.SetFloat(574, 6.0f); // the right speed
    shape.SetFloat(359, 2.0f); // the backward speed
    // The speeds travel in the shape's own collection and are not set on the rider. A nonzero
    // handle means the shape was installed, and the same handle takes it off again at the end.
    const std::uint32_t handle = shapes.InstallShape(rider, kPlayerShapeKindMounted, shape, 0.0);
    ASSERT_NE(handle, 0u);
    auto* riding = dynamic_cast<SmoothedMovementStackController*>(stack->GetActiveController());
    ASSERT_NE(riding, nullptr);
    SmoothedMovementEntity* smoothing = riding->GetSmoothing();
    ASSERT_NE(smoothing, nullptr);
    EXPECT_EQ(smoothing->Rates().rightSpeed, 6.0f) << "the shape's speeds over the rider's";
    EXPECT_EQ(smoothing->Rates().backwardSpeed, 2.0f);
    // Read from the rates and not written as a number, so the expected values follow a change of
    // the default. It must be above zero, or the side speed would stay at 0 and the later checks
    // could not hold.
    const float sideAcceleration = smoothing->Rates().sideAcceleration;
    ASSERT_GT(sideAcceleration, 0.0f);

    // One move of 0.1 seconds. The direction goes into both the stack's own state and the input
    // word, so the two agree when the controller reads them.
    const auto move = [&](std::uint32_t direction) {
        MovementUpdateState& state = stack->GetState();
        state.direction = direction;
        MovementUpdateInput input;
        input.inputWord = direction;
        HRESULT result = E_FAIL;
        stack->Update(result, 0.1f, input, 0, 0.0, false, state);
        EXPECT_EQ(result, S_OK);
    };
    // Direction 15 is right and backward: the side part is reached only within the side
    // acceleration over the move, the backward part at once.
    move(15);
    // With a side acceleration of 35, one move allows 35 * 0.1 = 3.5, which is below the wanted
    // 6.0, so the side speed is 3.5. Its share of the right speed is then 3.5 / 6.0, about 0.58,
    // while the backward share is already -2.0 / 2.0 = -1.
    const float side = std::min(6.0f, sideAcceleration * 0.1f);
    EXPECT_NEAR(services.blends[1054].first, side, 1e-5f);
    EXPECT_EQ(services.blends[1372].first, -2.0f);
    EXPECT_EQ(services.blends[581].first, 0.0f);
    EXPECT_NEAR(services.blends[1136].first, side / 6.0f, 1e-5f) << "the share of the right speed";
    EXPECT_EQ(services.blends[669].first, -1.0f) << "the whole backward speed";
    EXPECT_EQ(services.blends[512].first, 0.0f);
    EXPECT_EQ(services.blends[1136].second, 0.2f) << "over the base's blend time";
    EXPECT_NEAR(physics->physicsVector.x, side, 1e-4f) << "his velocity, in the world's axes";
    EXPECT_NEAR(physics->physicsVector.y, -2.0f, 1e-4f);
    // Twenty further moves make two seconds, far more than the side speed needs to climb to 6.0.
    // The exact comparison afterwards shows that it stops at the limit and doesn't swing around
    // it.
    for (int i = 0; i < 20; ++i)
        move(15);
    EXPECT_EQ(services.blends[1054].first, 6.0f) << "never past the right speed";
    EXPECT_EQ(services.blends[1136].first, 1.0f);

    // Stopped, a move without a direction slows him within the accelerations and shows no
    // locomotion.
    PropertyValue stopped(1825);
    ASSERT_TRUE(stopped.SetBool(true));
    ASSERT_TRUE(EntityProperties::Set(rider, stopped));
    move(0);
    // From 6.0 the speed drops by the same step as it rose, to 2.5 with an acceleration of 35. The
    // rider is still sliding then, yet the shares in 1136 and 669 are already 0: stopping ends the
    // animation at once and the velocity gradually.
    EXPECT_NEAR(services.blends[1054].first, std::max(0.0f, 6.0f - sideAcceleration * 0.1f), 1e-5f);
    EXPECT_EQ(services.blends[1372].first, 0.0f);
    EXPECT_EQ(services.blends[1136].first, 0.0f);
    EXPECT_EQ(services.blends[669].first, 0.0f);

    // Cleared so that an empty map after the call proves nothing was written; the entries of the
    // earlier moves would hide that.
    services.blends.clear();
    const Vec3 before = physics->physicsVector;
    smoothing->BaseReceiveMovementUpdate(MovementHistoryEntry{}, 1, 0);
    EXPECT_TRUE(services.blends.empty()) << "no move, no velocity to work out";
    EXPECT_EQ(physics->physicsVector.x, before.x);
    // Taken off while the rider still has his components, since the shape sits as a controller on
    // his movement stack.
    shapes.RemoveShape(rider, handle);
    entity.DetachAllComponents();
}

TEST_F(SmoothedMovementInProgram, theGroundPlacementNeedsAPhysicsComponentAndAnAnswer)
{
    physicstest::PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x31);
    ASSERT_NE(entity, nullptr);
    // Made directly, without the registry or an interpolation, so the test attaches, detaches and
    // releases it by itself.
    auto* host = new SmoothedMovementEntity();
    SmoothedPlace place;
    place.origin = Vec3{10.0f, 20.0f, 5.0f};
    EXPECT_FALSE(host->PlaceOnGround(place, 30.0f)) << "no entity";

    host->Attach(entity);
    world.Physics(entity)->currentPosition = physicstest::PhysicsTestWorld::Outdoor(1, 2, 10.0f, 20.0f, 5.0f);
    place.valid = false;
    EXPECT_FALSE(host->PlaceOnGround(place, 30.0f)) << "an invalid place";
    place.valid = true;
    // True means that the place can be used, not that it was moved: with nobody to ask about the
    // ground, z is still 5.0 afterwards. False is kept for the cases with nothing to place.
    EXPECT_TRUE(host->PlaceOnGround(place, 30.0f)) << "no physics world to ask";
    EXPECT_EQ(place.origin.z, 5.0f);
    host->Detach();
    host->Release();
}

// What the smoothing does to the entity when it places it: the adopted sample's motion and the
// move's animation values go through the interpolation's own steps, and a placement keeps where
// the frame started as the last placed position.
TEST_F(SmoothedMovementInProgram, thePlacementAdoptsTheSampleAndAnimatesTheMove)
{
    movementtest::RecordingServices services;
    physicstest::PhysicsTestWorld world;
    RegisterSmoothedMovementController();
    WorldEntity* entity = world.Make(0x32);
    ASSERT_NE(entity, nullptr);
    PhysicsComponent* physics = world.Physics(entity);
    physics->currentPosition = physicstest::PhysicsTestWorld::Outdoor(1, 2, 10.0f, 20.0f, 5.0f);
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    ASSERT_TRUE(entity->AttachComponent(component));
    component->Release();
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, entity, EntityConstructionRequest{});
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);

    auto* snapshot = new MotionSnapshot();
    snapshot->time = 1.0;
    snapshot->position = physicstest::PhysicsTestWorld::Outdoor(1, 2, 12.0f, 20.0f, 5.0f);
    // Three different components, so that a mix-up of axes would show below: x goes to 1054, y to
    // 1372 and z to 581, and the entity's own velocity is checked by its z.
    snapshot->velocity = Vec3{1.0f, 2.0f, 3.0f};
    snapshot->flags = 1;
    snapshot->motionMode = 3;
    snapshot->motionStyle = 4;
    component->AddSnapshot(snapshot);
    snapshot->Release();
    // The sample carries the snapshot's motion under other names: motionMode 3 becomes motionState
    // and motionStyle 4 becomes secondStateWord. Adopting it then writes the first to both 513 and
    // 1301 and the second to 1671.
    const SmoothedMovementSample& sample = smoothed->Controller().Samples().Newest();
    EXPECT_EQ(sample.flags, 1u);
    EXPECT_EQ(sample.motionState, 3u);
    EXPECT_EQ(sample.secondStateWord, 4u);

    smoothed->AdoptSample(sample);
    EXPECT_TRUE(services.bools[747]);
    EXPECT_EQ(services.enums[513], 3u);
    EXPECT_EQ(services.enums[1301], 3u);
    EXPECT_EQ(services.enums[1671], 4u);
    EXPECT_EQ(services.floats[1372], 2.0f);
    EXPECT_EQ(services.floats[1054], 1.0f);
    EXPECT_EQ(services.floats[581], 3.0f);
    EXPECT_EQ(physics->physicsVector.z, 3.0f);

    SmoothedPlace start = smoothed->GetPlace();
    SmoothedPlace goal = start;
    goal.origin.x += 1.0f;
    // The move is judged by the way from start to goal, here 1.0 along x, even though the velocity
    // passed in is zero. That gives a full sideways share and no forward share.
    smoothed->AnimationStep(Vec3{}, goal, start);
    EXPECT_TRUE(services.bools[1676]);
    EXPECT_TRUE(services.bools[175]);
    EXPECT_EQ(services.blends[1136].first, 1.0f) << "a move along the entity's own x";
    EXPECT_EQ(services.blends[669].first, 0.0f);
    EXPECT_EQ(services.blends[1136].second, 0.2f);
    services.blends.clear();
    // The reverse case: goal and start are the same place but the velocity is 0.5. The two
    // disagree, so the animation values are left as they were.
    smoothed->AnimationStep(Vec3{0.5f, 0.0f, 0.0f}, start, start);
    EXPECT_TRUE(services.blends.empty()) << "standing while the velocity says moving: nothing changes";

    // A local velocity: the animation values by the rates' speeds (no parameter record: the
    // defaults), the velocity blended and, turned to world axes, the entity's.
    physics->currentPosition.frame.SetHeading(Heading(90.0f));
    // Input and extra add up to (0, -2, 1) in the entity's axes, whose length is the square root
    // of 4 + 1 = 5. Turning by the heading of 90 keeps that length and the upward 1.0, and moves
    // the backward 2.0 from y onto x.
    smoothed->ApplyLocalVelocity(0.3f, Vec3{0.0f, -2.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}, false);
    EXPECT_EQ(services.blends[1136].first, 0.0f);
    EXPECT_LT(services.blends[669].first, 0.0f) << "moving backward, by the backward speed";
    EXPECT_EQ(services.blends[512].first, 0.0f);
    EXPECT_EQ(services.blends[1372].first, -2.0f);
    EXPECT_EQ(services.blends[581].first, 1.0f) << "input + extra";
    EXPECT_EQ(services.blends[669].second, 0.3f);
    EXPECT_NEAR(physics->physicsVector.Length(), std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(physics->physicsVector.z, 1.0f, 1e-4f);
    // Only the size along x is checked, so the test doesn't fix to which side a heading of 90
    // turns.
    EXPECT_GT(std::fabs(physics->physicsVector.x), 1.9f) << "backward turned to the world's axes";
    // The same velocity again with the last argument true: the backward share, negative a moment
    // ago, must now be written as 0.
    smoothed->ApplyLocalVelocity(0.3f, Vec3{0.0f, -2.0f, 0.0f}, Vec3{}, true);
    EXPECT_EQ(services.blends[669].first, 0.0f) << "stopped: no animation";
    physics->currentPosition.frame.SetHeading(Heading(0.0f));

    // The first place becomes the current position and the second the last placed one. Swapping
    // the two arguments would put the entity back at the start of its frame.
    smoothed->ApplyPlace(goal, start);
    EXPECT_EQ(physics->currentPosition.frame.origin.x, goal.origin.x);
    EXPECT_EQ(physics->lastPlacedPosition.frame.origin.x, start.origin.x) << "re-seated with the frame's start";

    component->OnEntityDestruction(entity, 0);
}

} // namespace
