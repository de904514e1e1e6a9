// The movement controller component: its priority stack, the clock, suspension and archive.
#include "engine/shared/physics/movement/MovementControllerComponent.h"

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/movement/LedgeController.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/movement/MovementTestSupport.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace movementtest;

namespace {

// Counts removals. One object can serve several controllers, so the count adds up over all of
// them.
class RecordingCallback final : public StackListener<MovementControllerCallback> {
public:
    void OnControllerRemoved(WorldEntity*) override { ++calls; }
    int calls = 0;
};

// Gives each test a component with an empty stack and no entity. Tests that run controllers set
// the entity first and clear it at the end, while the world that made it still exists. The classes
// are registered after the registry is reset, so that reading an archive can create controllers
// from their class ids.
class ControllerStack : public testing::Test {
protected:
    ControllerStack()
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        RegisterMovementControllerClasses();
        MovementControllerComponent::CreateMovementControllerComponent(&component);
    }
    ~ControllerStack() override
    {
        // Runs before the members are destroyed, so the component goes while the world and its
        // entity still exist.
        component->Release();
        SerializableClassRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
    // Controllers attach to the component's entity.
    std::uint32_t Add(MovementController* controller, MovementControllerCallback* onRemoved = nullptr)
    {
        return component->AddController(controller, onRemoved, 0, 0.0);
    }
    void Tick(double time)
    {
        // Starting from a failure code makes the S_OK below prove that Update wrote its result.
        HRESULT out = E_FAIL;
        MovementUpdateState state;
        component->Update(out, 0.1f, MovementUpdateInput{}, 0, time, true, state);
        EXPECT_EQ(S_OK, out);
    }

    physicstest::PhysicsTestWorld world;
    // Made by the world, which must therefore stay declared above it: members are initialised in
    // order of declaration.
    WorldEntity* entity = world.Make(0x701, kPhysicsKindMobile);
    MovementControllerComponent* component = nullptr;
};

TEST_F(ControllerStack, motionAddsUpByKindAndAnUpdateOrAResetForgetsIt)
{
    EXPECT_EQ(S_OK, component->AddMotion(2, Vec3(1, 0, 0)));
    EXPECT_EQ(S_OK, component->AddMotion(2, Vec3(0, 2, 0)));
    EXPECT_EQ(S_OK, component->AddMotion(1, Vec3(0, 0, 3)));
    // A kind with no vector of its own is accepted with S_OK and leaves the other sums alone.
    EXPECT_EQ(S_OK, component->AddMotion(7, Vec3(9, 9, 9)));
    EXPECT_EQ(Vec3(1, 2, 0), component->MovementVector(2));
    // The kind is not the index to read it by in every case: kind 1 is read at 3, kind 2 at 2.
    EXPECT_EQ(Vec3(0, 0, 3), component->MovementVector(3));
    EXPECT_EQ(Vec3(), component->MovementVector(0));
    component->ResetMotion();
    EXPECT_EQ(Vec3(), component->MovementVector(2));
    EXPECT_EQ(Vec3(), component->MovementVector(3));
}

TEST_F(ControllerStack, controllersRunByPriorityAndEqualPrioritiesKeepInsertionOrder)
{
    component->SetEntity(entity);
    std::vector<int> log;
    // Added first but with priority 5, so it ends up last: a lower number comes earlier. Ids
    // follow the order of adding (1, 2, 3), while the positions become 2, 0 and 1.
    auto* late = new RecordingController(5, &log, 1);
    auto* first = new RecordingController(0, &log, 2);
    auto* second = new RecordingController(0, &log, 3);
    EXPECT_EQ(1u, Add(late));
    EXPECT_EQ(2u, Add(first));
    EXPECT_EQ(3u, Add(second));
    ASSERT_EQ(3u, component->GetControllerCount());
    EXPECT_EQ(first, component->GetController(0));
    EXPECT_EQ(second, component->GetController(1));
    EXPECT_EQ(late, component->GetController(2));
    EXPECT_EQ(first, component->GetActiveController());

    // The argument is an id, not a position: 2 is the controller at the front. Asking again finds
    // nothing and detaches nothing, so detaches stays 1.
    EXPECT_TRUE(component->RemoveController(2));
    EXPECT_FALSE(component->RemoveController(2));
    EXPECT_EQ(1, first->detaches);
    EXPECT_EQ(second, component->GetActiveController());
    // Gives up the test's references; the two controllers still on the stack live on through the
    // stack's own.
    for (auto* c : {late, first, second}) c->Release();
    component->SetEntity(nullptr);
}

// The per-frame update service's tick hands the frame's seconds to the active controller's
// value setter and steps nothing: the entity's owner (the local player's move prediction)
// steps its movement once a move, and a frame that stepped it again moved it twice as far.
TEST_F(ControllerStack, aFrameTickSetsTheActiveControllersValueAndStepsNoController)
{
    component->SetEntity(entity);
    auto* controller = new RecordingController(0);
    Add(controller);
    Tick(2.0);
    ASSERT_EQ(1, controller->updates);
    // Through the base reference the call picks the one-argument frame Update and not the movement
    // step that Tick uses.
    EntityComponent& asComponent = *component;
    asComponent.Update(0.25f);
    asComponent.Update(0.5f);
    EXPECT_EQ(1, controller->updates);
    // The later frame replaces the value; the two are not added up to 0.75.
    EXPECT_EQ(0.5f, controller->value);
    EXPECT_EQ(2.0, component->GetClock()) << "the clock is the time of the last movement step";
    controller->Release();
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, whileSuspendedNoControllerRunsButTheClockAdvances)
{
    component->SetEntity(entity);
    auto* controller = new RecordingController(0);
    Add(controller);
    // Before the first movement step the clock reads -1.0, which no real step time here can be
    // mistaken for.
    EXPECT_EQ(-1.0, component->GetClock());
    component->SetSuspended(true);
    MovementUpdateState state;
    // Set to non-zero so that the checks below show the suspended update clearing both values
    // itself.
    state.values[0] = 3.0f;
    state.values[1] = 4.0f;
    HRESULT out = E_FAIL;
    component->Update(out, 0.1f, MovementUpdateInput{7, Vec3(), 0}, 0, 12.5, true, state);
    EXPECT_EQ(0, controller->updates);
    EXPECT_EQ(12.5, component->GetClock());
    EXPECT_EQ(0.0f, state.values[0]);
    EXPECT_EQ(0.0f, state.values[1]);
    // The input word is stored even though no controller saw it.
    EXPECT_EQ(7u, component->GetInputWord());

    component->SetSuspended(false);
    Tick(13.0);
    // One step after resuming means one update; the step missed while suspended is not made up
    // for.
    EXPECT_EQ(1, controller->updates);
    EXPECT_EQ(13.0, component->GetClock());
    controller->Release();
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, aFinishedControllerLeavesOnlyWhenStillFirstAfterItsUpdate)
{
    component->SetEntity(entity);
    RecordingCallback callback;
    auto* done = new RecordingController(0);
    done->finished = true;
    Add(done, &callback);
    // The controller runs, reports that it has finished and is still first, so the stack drops it
    // and tells the callback once.
    Tick(1.0);
    EXPECT_EQ(0u, component->GetControllerCount());
    EXPECT_EQ(1, callback.calls);

    // A controller that, while running, gets a higher-priority one put before it stays.
    static MovementControllerComponent* s_component = nullptr;
    // The lambda below captures nothing, so it reaches the component and the new controller
    // through statics.
    static RecordingController* s_pusher = nullptr;
    s_component = component;
    auto* runner = new RecordingController(0);
    runner->finished = true;
    s_pusher = new RecordingController(-5);
    // Priority -5 goes in front of 0, so when the runner's update returns it is second. Although
    // finished it is kept, and the callback count stays at the 1 from the first half.
    runner->onUpdate = [] { s_component->AddController(s_pusher, nullptr, 0, 0.0); };
    Add(runner, &callback);
    Tick(2.0);
    ASSERT_EQ(2u, component->GetControllerCount());
    EXPECT_EQ(s_pusher, component->GetActiveController());
    EXPECT_EQ(1, callback.calls);
    done->Release();
    runner->Release();
    s_pusher->Release();
    // No controller has this id, so the call changes nothing. The loop after it must empty the
    // stack before the function ends, because the runner was added with a pointer to the local
    // callback.
    component->RemoveController(1000);
    while (component->GetControllerCount() > 0) component->RemoveController(component->GetController(0)->GetId());
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, theArchiveKeepsControllersByClassIdAndTheClock)
{
    component->SetEntity(entity);
    auto* ledge = new LedgeController();
    Add(ledge);
    // Moves the clock off its starting value, so that the copy's 4.25 can only have come from the
    // archive.
    Tick(4.25);
    const auto bytes = ArchiveBytes([&](Archive& a) { component->Serialize(a); });
    ASSERT_FALSE(bytes.empty());

    MovementControllerComponent* copy = nullptr;
    MovementControllerComponent::CreateMovementControllerComponent(&copy);
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // Serialize works in both directions, and the archive decides which. The copy has no entity,
    // yet it can create its controller from the class id.
    copy->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    ASSERT_EQ(1u, copy->GetControllerCount());
    EXPECT_EQ(LedgeController::ClassId, *copy->GetController(0)->GetClassID());
    // The id is restored from the archive, not handed out again.
    EXPECT_EQ(1u, copy->GetController(0)->GetId());
    EXPECT_EQ(4.25, copy->GetClock());
    copy->Release();
    ledge->Release();
    while (component->GetControllerCount() > 0) component->RemoveController(component->GetController(0)->GetId());
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, aControllerCountBeyondTheBytesLeftFailsAndLeavesTheStackEmpty)
{
    // Input word, next id, then a count of 1000 with nothing behind it.
    const std::uint8_t bytes[] = {0, 0, 0, 0, 1, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 2, 3};
    // The count is little-endian, 0x03E8 = 1000, with three bytes left after it. It must be
    // refused against what remains instead of being used to read or reserve 1000 entries.
    MemoryArchive in(BufferSlice(bytes, sizeof bytes));
    component->Serialize(in);
    EXPECT_TRUE(in.IsInError());
    EXPECT_EQ(E_FAIL, in.GetError());
    EXPECT_EQ(0u, component->GetControllerCount());
}

TEST_F(ControllerStack, aControllerOfAClassNotOnTheAllowListIsRefused)
{
    component->SetEntity(entity);
    auto* ledge = new LedgeController();
    Add(ledge);
    auto bytes = ArchiveBytes([&](Archive& a) { component->Serialize(a); });
    // Guards the index used below: 4 + 4 + 4 + 4 + 1 bytes come first, so the class id starts at
    // 17. An XOR with a non-zero value changes the byte whatever it was, so the id can no longer
    // match.
    ASSERT_GT(bytes.size(), 30u);
    // Input word, next id, count, id, present byte: then the class id, whose first byte we spoil.
    bytes[17] ^= 0x55;
    MovementControllerComponent* copy = nullptr;
    MovementControllerComponent::CreateMovementControllerComponent(&copy);
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(in);
    // An unknown class puts the whole archive in error; the entry is not skipped with reading
    // going on behind it.
    EXPECT_TRUE(in.IsInError());
    EXPECT_EQ(0u, copy->GetControllerCount());
    copy->Release();
    ledge->Release();
    while (component->GetControllerCount() > 0) component->RemoveController(component->GetController(0)->GetId());
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, aMovementRecordSetsTheVectorsAndFeedsAControllerOfItsType)
{
    component->SetEntity(entity);
    auto* controller = new RecordingController(0);
    Add(controller);
    MovementStateRecord record;
    // The floats become 1 to 6. The first three go to vector 1 and the last three to vector 0, the
    // reverse of what their order suggests.
    for (int i = 0; i < 6; ++i) record.floats[i] = static_cast<float>(i + 1);
    record.extraWords = {0xABCD};
    component->ApplyMovementRecord(record);
    EXPECT_EQ(Vec3(4, 5, 6), component->MovementVector(0));
    EXPECT_EQ(Vec3(1, 2, 3), component->MovementVector(1));
    // The record's default controllerType matches this controller, so it receives the extra word.
    EXPECT_EQ(0xABCDu, controller->stored);

    // Type 40 does not match the active controller, so the new word 0x1 is not passed on and the
    // old one stays.
    record.controllerType = 40;
    record.extraWords = {0x1};
    component->ApplyMovementRecord(record);
    EXPECT_EQ(0xABCDu, controller->stored);
    controller->Release();
    while (component->GetControllerCount() > 0) component->RemoveController(component->GetController(0)->GetId());
    component->SetEntity(nullptr);
}

TEST_F(ControllerStack, keepsCopiesOfTheWatchedBoolAndMovementStateWord)
{
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(MovementControllerComponent::kWatchedState, PropertyType::Enum));
    PropertyValue standing(MovementControllerComponent::kWatchedBool);
    standing.SetBool(true);
    PropertyValue state(MovementControllerComponent::kWatchedState);
    state.SetEnum(5);
    // The notifications are called by hand and no entity was set on the component, so the copies
    // must come from the values passed in. A change brings the old and the new value and the new
    // one counts; an addition brings just one. Both routes must update the copies.
    component->OnPropertyChanged(entity, PropertyValue(), standing);
    component->OnPropertyAdded(entity, state);
    EXPECT_TRUE(component->GetWatchedBool());
    EXPECT_EQ(5u, component->GetWatchedState());
}

} // namespace
