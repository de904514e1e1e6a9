#include <gtest/gtest.h>

#include "../../../engine/client/movement/MovementDoubles.h"
#include "core/util/ProcessMode.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "game/client/program/world/ObjectMaintServices.h"

namespace {

constexpr InstanceID kHolder = 0x0300000000000001ull, kHeld = 0x0300000000000002ull;

// The server's position event for `entity`, relative to `parent` (the invalid id: absolute).
void ApplyPosition(WorldEntity* entity, InstanceID parent, std::uint32_t relativeWord = 0)
{
    auto* event = new EntityPositionEvent();
    event->relativeTo = parent;
    event->relativeWord = relativeWord;
    EntityPositionEvents::Get()->Apply(entity, event);
    event->Release();
}

} // namespace

// While the program's object maintenance runs, a position the server gives relative to another
// object puts the entity into that object: an item filed in the player's inventory becomes the
// player's child, which the inventory's views and watchers hear. The holder cannot then be put
// into what it holds.
// A holder and an item while the program's object maintenance runs.
class ObjectMaintServicesPositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.Make(kHolder);
        held = world.Make(kHeld);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(held, nullptr);
        services.Start();
        ASSERT_NE(EntityPositionEvents::Get(), nullptr);
    }
    void TearDown() override { services.Stop(); }

    entitytest::ContainerWorld world;
    WorldEntity* holder = nullptr;
    WorldEntity* held = nullptr;
    ObjectMaintServices services;
};

TEST_F(ObjectMaintServicesPositions, aPositionRelativeToAnotherObjectPutsTheEntityIntoThatObject)
{
    ApplyPosition(held, kHolder);
    ASSERT_NE(GetHierarchyComponent(holder), nullptr);
    EXPECT_TRUE(GetHierarchyComponent(holder)->HasChild(kHeld)) << "the item is not in its holder";
    EXPECT_EQ(GetHierarchyComponent(held)->GetParentInstanceID(), kHolder);
    // A second event changes nothing; the holder relative to what it holds is refused.
    ApplyPosition(held, kHolder);
    ApplyPosition(holder, kHeld);
    EXPECT_TRUE(GetHierarchyComponent(holder)->HasChild(kHeld));
    EXPECT_FALSE(GetHierarchyComponent(held)->HasChild(kHolder)) << "a parent cycle formed";
}

// The event's relative word is the kind of attachment; without one the item is held.
TEST_F(ObjectMaintServicesPositions, theRelativeWordIsTheKindOfAttachment)
{
    ApplyPosition(held, kHolder);
    EXPECT_EQ(GetChildMode(holder, kHeld), kAttachModeAlternateB);
    ApplyPosition(held, kHolder, static_cast<std::uint32_t>(kAttachModeAlternateA));
    EXPECT_EQ(GetChildMode(holder, kHeld), kAttachModeAlternateA) << "the relative word was not the kind";
}

// An entity whose moves are predicted here drops the moves it predicted once the server gives
// it a position outright.
TEST_F(ObjectMaintServicesPositions, aPositionEventDropsTheMovesPredictedFromTheOldPosition)
{
    movementtest::RecordingServices movementServices;
    const std::uint32_t savedMode = GetProcessModeWord();
    SetProcessModeWord(kClientProcessMode);
    auto* physics = new CPhysicsComponent(3);
    physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
    ASSERT_TRUE(held->AttachComponent(physics));
    auto* prediction = new CMovePredictionComponent();
    prediction->BindEntity(held);
    ASSERT_TRUE(held->AttachComponent(prediction));
    MoveInput input;
    input.directionCode = 128;
    ASSERT_TRUE(prediction->RecordMove(0.1f, input));
    ASSERT_NE(prediction->GetPendingCount(), 0u);
    ApplyPosition(held, kInvalidEntityInstanceID);
    EXPECT_EQ(prediction->GetPendingCount(), 0u) << "the position event did not reach the prediction";
    held->DetachComponent(CMovePredictionComponent::kComponentType);
    held->DetachComponent(physics->GetComponentType());
    prediction->Release();
    physics->Release();
    SetProcessModeWord(savedMode);
}

// A holder made here that leaves the area keeps the position of what it holds, so the item is
// put back into it when the holder returns.
TEST_F(ObjectMaintServicesPositions, aDepartingHoldersItemsWaitToBeAttachedAgain)
{
    ApplyPosition(held, kHolder);
    ASSERT_TRUE(GetHierarchyComponent(holder)->HasChild(kHeld));
    held->stateFlags |= CObjectMaint::kFlagCreatedHere;
    CObjectMaint& maint = *services.GetObjectMaint();
    auto leave = MsgRef<NetMessage>::Adopt(new NetMessage(kMsgLeaveAOI));
    MessageSendOptions options;
    options.destination = MessageAddress::Single(kHolder);
    maint.Dispatch(leave.Get(), options);
    EXPECT_TRUE(maint.IsPendingRemoval(kHolder));
    EXPECT_TRUE(maint.IsTracked(kHeld)) << "the held item's position was not kept";
}

// The entity factory tells object maintenance when a tracked entity goes: one the server made
// (not only for the client's area) is told to have left, and nothing of it stays tracked.
TEST_F(ObjectMaintServicesPositions, aDestroyedTrackedEntityIsForgottenAndNoLongerCountsAsEntered)
{
    CObjectMaint& maint = *services.GetObjectMaint();
    held->stateFlags |= CObjectMaint::kFlagEntered;
    maint.AddUnplacedEntity(kHeld);
    ASSERT_TRUE(maint.IsTracked(kHeld));
    ASSERT_NE(GetClientWorldObjectRecords(), nullptr);
    GetClientWorldObjectRecords()->ForgetEntity(kHeld);
    EXPECT_FALSE(maint.IsTracked(kHeld));
    EXPECT_EQ(held->stateFlags & CObjectMaint::kFlagEntered, 0u) << "the entity's departure was not told";
}

// Once the server names an alias, what the client sends to the alias-service id goes to the
// alias; the other recipients keep their ids.
TEST(ObjectMaintServicesRouting, theServersAliasTakesThePlaceOfTheAliasServiceId)
{
    entitytest::ContainerWorld world;
    ObjectMaintServices services;
    services.Start();
    EXPECT_EQ(ServerAddressFor(kAliasServiceID), kAliasServiceID);
    auto alias = MsgRef<SetAliasIDMessage>::Adopt(new SetAliasIDMessage());
    alias->alias = 0x0600000000000777ull;
    MessageSendOptions options;
    options.destination = MessageAddress::Single(kServerServiceID);
    services.GetObjectMaint()->Dispatch(alias.Get(), options);
    EXPECT_EQ(ServerAddressFor(kAliasServiceID), 0x0600000000000777ull);
    EXPECT_EQ(ServerAddressFor(0x0600000000000414ull), 0x0600000000000414ull);
    services.Stop();
}
