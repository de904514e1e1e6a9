// The world manager's teleport wait as the program starts it: the gameplay roots' portal-space
// notice and the position events object maintenance applies to the local player.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/program/world/ObjectMaintServices.h"
#include "game/client/program/world/PlayerMovementServices.h"
#include "game/client/program/world/WorldManagerServices.h"

namespace {

constexpr InstanceID kTeleportingPlayer = 0x5000000000000007ull;

} // namespace

class ProgramTeleportWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.Make(kTeleportingPlayer);
        ASSERT_NE(player, nullptr);
        SetLocalPlayerID(kTeleportingPlayer);
        ASSERT_TRUE(RezirUza::Create());
        RezirUza::Get()->SetServices(worldServices.get());
        maint.Start();
        ASSERT_NE(EntityPositionEvents::Get(), nullptr);
    }
    void TearDown() override
    {
        maint.Stop();
        RezirUza::Destroy();
        SetLocalPlayerID(kInvalidEntityInstanceID);
    }

    entitytest::ContainerWorld world;
    WorldEntity* player = nullptr;
    std::unique_ptr<WorldManagerServices> worldServices = MakeProgramWorldManagerServices();
    ObjectMaintServices maint;
};

// The roots' portal-space notice starts the wait for the portal's stamp; the player's position
// event with that stamp ends it and holds the player out of the world until its new
// surroundings load.
TEST_F(ProgramTeleportWait, thePortalNoticeStartsTheStampWaitAndThePlayersPositionEventEndsIt)
{
    RezirUza& manager = *RezirUza::Get();
    ProgramGamePlayServices gameplay;
    gameplay.PortalSpaceEntered(5, 0);
    EXPECT_TRUE(manager.IsWaitingForTeleport()) << "the world manager did not hear the portal";
    EXPECT_TRUE(manager.IsLoadingWaitActive());

    EntityPositionEvents::Get()->OnTeleportStamp(player, 5);
    EXPECT_FALSE(manager.IsWaitingForTeleport()) << "the position event did not reach the world manager";
    EXPECT_FALSE(manager.HasEnteredWorld());
    EXPECT_TRUE(manager.IsLoadingWaitActive());
}

// Another entity's teleport is not the player's: the wait goes on.
TEST_F(ProgramTeleportWait, anotherEntitysTeleportLeavesTheWaitRunning)
{
    WorldEntity* other = world.Make(kTeleportingPlayer + 1);
    ASSERT_NE(other, nullptr);
    ProgramGamePlayServices gameplay;
    gameplay.PortalSpaceEntered(9, 0);
    EntityPositionEvents::Get()->OnTeleportStamp(other, 9);
    EXPECT_TRUE(RezirUza::Get()->IsWaitingForTeleport());
}

// Entering portal space stops what the keys started: the program's movement input forgets its
// run toggle and the player's own follow movement stops.
TEST_F(ProgramTeleportWait, thePortalNoticeDropsTheRunToggleAndStopsThePlayersFollow)
{
    std::unique_ptr<PlayerMovementServices> movement = StartProgramPlayerMovement();
    PlayerMovementInput* input = PlayerMovementInput::Get();
    ASSERT_NE(input, nullptr);
    MovementInputEvent toggle;
    toggle.kind = 3;
    toggle.actionId = 12;
    toggle.value = 1.0f;
    toggle.pressed = true;
    input->OnInputEvent(toggle);
    ASSERT_TRUE(input->GetToggle());

    auto* follow = new CTargetMovementComponent();
    ASSERT_TRUE(player->AttachComponent(follow));
    follow->SetStartedForTesting(true);

    ProgramGamePlayServices gameplay;
    gameplay.PortalSpaceEntered(3, 0);
    EXPECT_FALSE(input->GetToggle()) << "the movement input kept its run toggle through the portal";
    EXPECT_FALSE(follow->IsActive()) << "the player's follow movement went on into portal space";
    follow->Release();
}

// A teleported entity's move towards a target stops: its path starts where the entity no longer is.
TEST_F(ProgramTeleportWait, aTeleportStopsTheEntitysRunningTargetMove)
{
    WorldEntity* other = world.Make(kTeleportingPlayer + 2);
    ASSERT_NE(other, nullptr);
    auto* follow = new CTargetMovementComponent();
    ASSERT_TRUE(other->AttachComponent(follow));
    follow->SetStartedForTesting(true);
    EntityPositionEvents::Get()->OnTeleportStamp(other, 4);
    EXPECT_FALSE(follow->IsActive()) << "the target move went on after the teleport";
    follow->Release();
}
