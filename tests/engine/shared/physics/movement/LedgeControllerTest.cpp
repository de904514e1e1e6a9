// The ledge controller hanging a mobile entity in a Bullet landblock world.
#include "engine/shared/physics/movement/LedgeController.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementTestSupport.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

// The direction code of grid column and row (each 0..14, 7 the middle).
std::uint32_t Direction(std::uint32_t column, std::uint32_t row)
{
    // The 1 added keeps code 0 free for "no direction"; column 7, row 0 gives 8.
    return row * 15 + column + 1;
}

// Hangs one mobile entity from a ledge controller that sits on a real component's stack. The tests
// mostly drive the controller directly through Update and then read the entity's position, its
// hanging property and the controller's own state.
class Ledge : public testing::Test {
protected:
    Ledge()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(LedgeController::kHangingProperty, PropertyType::Bool));
        worlds.push_back(MakeGroundedLandblock(10, 10, &groundTag));
        entity = world.Make(0x701, kPhysicsKindMobile);
        physics = PhysicsTestWorld::Physics(entity);
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 20, 20, 1.01f)), 0));
        MovementControllerComponent::CreateMovementControllerComponent(&component);
        // The entity is set before the controller is added, because a controller attaches to
        // whatever entity the component has at that moment.
        component->SetEntity(entity);
        ledge = new LedgeController();
        // AddController returns the new controller's id, and 0 would mean it was not added.
        EXPECT_NE(0u, component->AddController(ledge, nullptr, 0, 0.0));
        world.properties.SetBool(entity, LedgeController::kHangingProperty, true);
    }
    ~Ledge() override
    {
        while (component->GetControllerCount() > 0) component->RemoveController(component->GetController(0)->GetId());
        // The stack has its own reference, so the controller outlives its removal above and this
        // gives up the fixture's one.
        ledge->Release();
        component->Release();
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }
    // Bypasses the component, so a controller that finishes here stays on the stack and can still
    // be inspected. The state is new on each call, and nothing but the controller carries over
    // between calls.
    HRESULT Update(double time, const Vec3& input, std::uint32_t direction, std::uint32_t flags = 0)
    {
        MovementUpdateState state;
        state.direction = direction;
        state.flags = flags;
        return ledge->Update(0.1f, MovementUpdateInput{0, input, 0}, 0, time, true, state);
    }

    int groundTag = 0;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    WorldEntity* entity = nullptr;
    PhysicsComponent* physics = nullptr;
    MovementControllerComponent* component = nullptr;
    LedgeController* ledge = nullptr;
};

TEST_F(Ledge, theInputMovesTheEntityAlongTheLedgeIntoTheStackResult)
{
    // The input is a distance for the step and is not scaled by the 0.1 seconds: x goes from 20 to
    // 20.5, not to 20.05. The first update's time becomes the start time.
    EXPECT_EQ(S_OK, Update(1.0, Vec3(0.5f, 0, 0), 0));
    EXPECT_NEAR(20.5f, physics->currentPosition.frame.origin.x, 1e-3f);
    EXPECT_EQ(1.0, ledge->GetStartTime());
    EXPECT_EQ(0u, component->GetStepResult().flags);
    EXPECT_FALSE(ledge->IsFinished());
}

TEST_F(Ledge, inputIsIgnoredUntilTheEntityHasSettled)
{
    Update(1.0, Vec3(), Direction(7, 0));
    // Just 0.1 seconds after the start the pull is still ignored; the tests below act at 0.25 and
    // 0.3 seconds and are obeyed.
    Update(1.1, Vec3(), Direction(7, 0));
    EXPECT_FALSE(ledge->IsExiting());
    EXPECT_TRUE(world.properties.GetBool(entity, LedgeController::kHangingProperty));
}

TEST_F(Ledge, pullingAwayOrTheBackFlagLetsGoWithAPushBack)
{
    struct Case {
        std::uint32_t direction;
        std::uint32_t flags;
    };
    // The second case sends direction 0, so the flag alone must cause the release.
    for (const Case c : {Case{Direction(7, 0), 0}, Case{0, MovementUpdateState::kFlagBack}}) {
        SCOPED_TRACE(c.direction);
        // Letting go is final for a controller and clears the property, so each case needs a new
        // controller and the property set again. The id must be read before Release.
        component->RemoveController(ledge->GetId());
        ledge->Release();
        ledge = new LedgeController();
        ASSERT_NE(0u, component->AddController(ledge, nullptr, 0, 0.0));
        world.properties.SetBool(entity, LedgeController::kHangingProperty, true);
        // Read anew for each case, since the entity is not moved back after the previous push.
        const float y = physics->currentPosition.frame.origin.y;
        // This update starts the settling time; without it the one at 1.3 would be the first and
        // its input would be ignored.
        Update(1.0, Vec3(), 0);
        Update(1.3, Vec3(), c.direction, c.flags);
        EXPECT_TRUE(ledge->IsExiting());
        EXPECT_TRUE(ledge->IsFinished());
        EXPECT_LT(physics->currentPosition.frame.origin.y, y - 0.3f);
        EXPECT_FALSE(world.properties.GetBool(entity, LedgeController::kHangingProperty));
    }
}

TEST_F(Ledge, pushingTowardsTheLedgeClimbsAndFinishes)
{
    Update(1.0, Vec3(), 0);
    // Row 14 climbs where row 0 lets go: 14 * 15 + 7 + 1 = 218.
    Update(1.25, Vec3(), Direction(7, 14));
    EXPECT_TRUE(ledge->IsClimbing());
    EXPECT_FALSE(ledge->IsExiting());
    EXPECT_FALSE(world.properties.GetBool(entity, LedgeController::kHangingProperty));

    // The stack drops it after its update.
    HRESULT out = E_FAIL;
    MovementUpdateState state;
    // The earlier updates went straight to the controller, so the component first learns that it
    // has finished here. The fixture's reference keeps it alive for the destructor.
    component->Update(out, 0.1f, MovementUpdateInput{}, 0, 1.4, true, state);
    EXPECT_EQ(0u, component->GetControllerCount());
}

TEST_F(Ledge, theArchiveKeepsItsStateAndRefusesAMissingPropertyRecord)
{
    // Gives the start time a value that a newly made controller would not show, so the copy must
    // have read it.
    Update(2.0, Vec3(), 0);
    ledge->GetProperties()->SetEtherealTo(0x11);
    const auto bytes = movementtest::ArchiveBytes([&](Archive& a) { ledge->Serialize(a); });
    // The bytes come to 19. The one at index 5, after a 4-byte and a 1-byte field, tells whether a
    // property record follows.
    ASSERT_EQ(4u + 1 + 1 + 4 + 1 + 8, bytes.size());

    LedgeController* copy = new LedgeController();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(2.0, copy->GetStartTime());
    EXPECT_EQ(0x11u, copy->GetProperties()->GetEtherealTo());

    std::vector<std::uint8_t> absent = bytes;
    absent[5] = 0;
    MemoryArchive bad(BufferSlice(absent.data(), static_cast<std::uint32_t>(absent.size())));
    // Clearing that presence byte makes the read fail with E_FAIL; the controller does not carry
    // on without a property record.
    copy->Serialize(bad);
    EXPECT_EQ(E_FAIL, bad.GetError());
    copy->Release();

    // The exit flag travels alone only while the controller belongs to a stack.
    const auto flag = movementtest::ArchiveBytes([&](Archive& a) { ledge->SerializeExitFlag(a); });
    // A single 0 byte, because this controller is on a stack and is not exiting.
    EXPECT_EQ(std::vector<std::uint8_t>{0}, flag);
    LedgeController loose;
    EXPECT_TRUE(movementtest::ArchiveBytes([&](Archive& a) { loose.SerializeExitFlag(a); }).empty());
}

} // namespace
