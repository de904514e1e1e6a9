// The smoothed controller in the program: made through the controller type registry and the
// class factory when an entity's interpolation is constructed, hearing the snapshots the
// interpolation accepts, and leaving the placement to the interpolation while smoothing is off.
#include "game/client/state/SmoothedMovementEntity.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/script/node/GameCallbackRegistry.h"

namespace {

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
        SetInterpolationControllerType(0);
        SetLocalPlayerID(kInvalidEntityInstanceID);
        ControllerTypeClasses::ResetForTesting();
        GameCallbackRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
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
        EntityComponent* made = nullptr;
        ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
        auto* plain = static_cast<CInterpolationComponent*>(made);
        HRESULT result = E_FAIL;
        plain->OnEntityConstruction(result, &entity, request);
        EXPECT_EQ(plain->GetSmoother(), nullptr) << "the engine alone smooths nothing";
        plain->OnEntityDestruction(&entity, 0);
        plain->Release();
    }

    RegisterSmoothedMovementController();
    CLSID classId{};
    ASSERT_TRUE(ControllerTypeClasses::Find(0x10000001, classId));
    EXPECT_EQ(classId, CLSID_SmoothedMovementController);
    EXPECT_FALSE(ControllerTypeClasses::Register(0x10000001, IID_Base)) << "the first filing of a type stays";

    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateInterpolationComponent(&made), S_OK);
    auto* component = static_cast<CInterpolationComponent*>(made);
    HRESULT result = E_FAIL;
    component->OnEntityConstruction(result, &entity, request);
    auto* smoothed = dynamic_cast<SmoothedMovementEntity*>(component->GetSmoother());
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(smoothed->GetEntity(), &entity);

    MotionSnapshot* first = Snapshot(1.0, 1.0f);
    MotionSnapshot* late = Snapshot(0.5, 2.0f);
    component->AddSnapshot(first);
    component->AddSnapshot(late);
    EXPECT_EQ(smoothed->Controller().Samples().Count(), 1u) << "only what the interpolation accepts";
    EXPECT_EQ(smoothed->Controller().Samples().Newest().place.origin.x, 1.0f);
    EXPECT_FALSE(smoothed->UpdateFrame(0.1f)) << "smoothing off: the interpolation places the entity";

    component->OnEntityDestruction(&entity, 0);
    EXPECT_EQ(component->GetSmoother(), nullptr);
    component->Release();
    first->Release();
    late->Release();
}

TEST_F(SmoothedMovementInProgram, theMovementInputCallbackAnswersForTheLocalPlayerOnly)
{
    RegisterSmoothedMovementController();
    ScriptRunParams run;
    PropertyCollection parameters;
    PropertyValue output;
    WorldEntity entity;
    entity.instanceID = 0x0200000000000005ull;
    EXPECT_TRUE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output)) << "no local player known";
    SetLocalPlayerID(0x0200000000000006ull);
    EXPECT_FALSE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output));
    SetLocalPlayerID(entity.instanceID);
    EXPECT_TRUE(GameCallbackRegistry::Call(0x1000000A, &entity, parameters, run, output));
    EXPECT_FALSE(GameCallbackRegistry::Call(0x1000000B, &entity, parameters, run, output)) << "nothing filed";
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
    event.action = 14;
    event.active = true;
    smoothed->GetInputListener().OnAction(event);
    event.action = 12;
    smoothed->GetInputListener().OnGroupValue(event);
    EXPECT_EQ(calls, std::vector<std::uint32_t>{0x0D8E001F}) << "action 14 only, as category 3";
    smoothed->AddRef();
    component->OnEntityDestruction(&entity, 0);
    EXPECT_FALSE(smoothed->IsListening());
    smoothed->Release();
    component->Release();
    SetSmoothedMovementScriptCall(nullptr);
}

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
    controller.SetSmoothing(true);

    MovementHistoryEntry update;
    update.rate = 0.1f;
    update.time = 1.0;
    controller.ReceiveMovementUpdate(update);
    EXPECT_EQ(controller.GetBlend(), 1.0f) << "no launch velocity: nothing to hold";

    component->GetMotionState().launch = Vec3{0.0f, 0.0f, 6.0f};
    update.time = 2.0;
    controller.ReceiveMovementUpdate(update);
    EXPECT_EQ(controller.GetBlend(), 0.0f) << "a launch drops the blend and holds it";

    smoothed->SetInputVelocity(Vec3{3.0f, 0.0f, 0.0f});
    EXPECT_EQ(component->GetMotionState().input.x, 3.0f);

    component->OnEntityDestruction(&entity, 0);
    entity.DetachAllComponents();
    component->Release();
}

} // namespace
