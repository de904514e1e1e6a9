// The client's walk controller driven by a movement controller component in a Bullet world.
#include "engine/client/movement/WalkController.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

using namespace physicstest;

namespace {

// Puts a mobile entity on a grounded block and gives it a movement controller component. Nothing
// is constructed yet: each test registers the walk controller and calls OnEntityConstruction
// itself, since that call is where the component picks up its default controller.
class Walking : public testing::Test {
protected:
    Walking()
    {
        // The registry is emptied before the physics system goes into it, so nothing from an
        // earlier test is found.
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        worlds.push_back(MakeGroundedLandblock(10, 10, &groundTag));
        entity = world.Make(0x701, kPhysicsKindMobile);
        physics = PhysicsTestWorld::Physics(entity);
        // Block 10, 10 is the one just given ground. The y of 20 is the start the walking test
        // measures from.
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f)), 0));
        MovementControllerComponent::CreateMovementControllerComponent(&component);
        component->SetEntity(entity);
    }
    ~Walking() override
    {
        // The component is told of the destruction and released while the entity still exists. The
        // default controller, the physics worlds and the services follow, so the next test starts
        // with none of them.
        component->OnEntityDestruction(entity, 0);
        component->Release();
        SetDefaultMovementController(nullptr);
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }

    int groundTag = 0;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    WorldEntity* entity = nullptr;
    PhysicsComponent* physics = nullptr;
    MovementControllerComponent* component = nullptr;
};

TEST_F(Walking, aNewComponentStartsWithTheWalkControllerWhichMovesTheEntityByItsInput)
{
    RegisterWalkController();
    HRESULT result = E_FAIL;
    EntityConstructionRequest request;
    component->OnEntityConstruction(result, entity, request);
    ASSERT_EQ(S_OK, result);
    ASSERT_EQ(1u, component->GetControllerCount());
    EXPECT_EQ(WalkController::ClassId, *component->GetActiveController()->GetClassID());

    MovementUpdateState state;
    // Half a second of full forward input moves the entity from y 20 to 21, that is, at a speed of
    // 2, which the state reports as its first value. The component also takes over the time passed
    // in, 3.0.
    component->Update(result, 0.5f, MovementUpdateInput{0, Vec3(0, 1.0f, 0), 0}, 0, 3.0, true, state);
    EXPECT_NEAR(21.0f, physics->currentPosition.frame.origin.y, 1e-2f);
    EXPECT_NEAR(2.0f, state.values[0], 1e-4f);
    EXPECT_EQ(3.0, component->GetClock());
}

TEST_F(Walking, aComponentRestoredFromAnArchiveGetsNoDefaultController)
{
    RegisterWalkController();
    HRESULT result = E_FAIL;
    EntityConstructionRequest request;
    // The walk controller is registered here as well, so the mode is the only difference from the
    // test above and the reason no controller is added.
    request.constructionMode = kRestoredArchive;
    component->OnEntityConstruction(result, entity, request);
    EXPECT_EQ(0u, component->GetControllerCount());
}

} // namespace
