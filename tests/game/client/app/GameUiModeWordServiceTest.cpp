// The game UI natives' service as the program installs it: the mode word a script sets for an
// object is the game UI's own, the one its name filters read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/shared/entity/WorldEntity.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/app/GameUiModeWordService.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/GameUITestKit.h"

class GameUiModeWordServiceTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedMode = GetGameUIMode(); }
    void TearDown() override
    {
        SetGameUIMode(m_savedMode);
        SetGameUiService(nullptr);
    }

    std::int32_t m_savedMode = 0;
};

TEST_F(GameUiModeWordServiceTest, theWordAScriptSetsShouldBeTheGameUIsAndReadBackFromIt)
{
    InstallGameUiModeWordService();
    GameUiService* service = GetGameUiService();
    ASSERT_NE(service, nullptr);
    SetGameUIMode(1);
    EXPECT_EQ(service->ModeWord(), 1u);
    EXPECT_EQ(service->ReportedModeWord(), 1u) << "without a client mode the word stays as it is";
    service->SetModeWord(2);
    EXPECT_EQ(GetGameUIMode(), 2);
}

TEST_F(GameUiModeWordServiceTest, onlyAPlayerEntityWithTheAdministratorFlagShouldPassTheCheck)
{
    GameUiModeWordService service;
    const struct {
        const char* what;
        InstanceID id;
        bool passes;
    } cases[] = {
        {"a player with the flag", 0x0200020000000001ull, true},
        {"a player without it", 0x0200000000000001ull, false},
        {"another kind with the same bits", 0x0100020000000001ull, false},
    };
    for (const auto& c : cases) {
        WorldEntity entity;
        entity.instanceID = c.id;
        EXPECT_EQ(service.ObjectCheck(&entity), c.passes) << c.what;
    }
    EXPECT_FALSE(service.ObjectCheck(nullptr)) << "no entity";
}

// The status code scripts read for an object is its entity's name colour code: the sample codes
// they compare it with are that rule's.
TEST_F(GameUiModeWordServiceTest, anObjectsStatusCodeShouldBeItsEntitysNameColourCode)
{
    gameuitest::GameUIEntityWorld world;
    GameUiModeWordService service;
    WorldEntity* creature = world.Make(0x0300000000000101ull);
    gameuitest::GameUIEntityWorld::SetEnum(creature, 294, 0x4);
    gameuitest::GameUIEntityWorld::SetEnum(creature, 0x100002A7, 3);
    EXPECT_EQ(service.GetObjectStatusCode(creature), 0x100000F6u) << "a creature of rank 3";
    WorldEntity* marked = world.Make(0x0300000000000102ull);
    gameuitest::GameUIEntityWorld::SetEnum(marked, 294, 0x2004F);
    EXPECT_EQ(service.GetObjectStatusCode(marked), namecolor::kMarked);
    EXPECT_EQ(service.GetObjectStatusCode(nullptr), namecolor::kDefault) << "an object that names no entity";
}

// The local player passes the natives' check as an object does: a live local player whose id
// carries the flag.
TEST_F(GameUiModeWordServiceTest, theLocalPlayersCheckShouldBeTheObjectCheckOfTheLocalPlayer)
{
    gameuitest::GameUIEntityWorld world;
    GameUiModeWordService service;
    EXPECT_FALSE(service.LocalPlayerCheck()) << "no local player";
    world.SetLocalPlayer(world.Make(0x0200000000000001ull));
    EXPECT_FALSE(service.LocalPlayerCheck()) << "a player without the flag";
    world.SetLocalPlayer(world.Make(0x0200020000000002ull));
    EXPECT_TRUE(service.LocalPlayerCheck()) << "a player with the flag";
    world.SetLocalPlayer(nullptr);
}

// The start-up installs it with the game's other services, so the natives reach the word. The
// start-up registers for the whole process: it runs in a child.
TEST_F(GameUiModeWordServiceTest, theGamesStartUpShouldInstallIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetGameUiService(nullptr);
            RegisterGameServicesAndMessages();
            std::exit(dynamic_cast<GameUiModeWordService*>(GetGameUiService()) != nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
