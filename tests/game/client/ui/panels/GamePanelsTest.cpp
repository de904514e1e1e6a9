// The plain-element game panels: what each construction subscribes before the login and in the
// world, where each starts hidden, and the members' defaults the game windows rely on.
#include <gtest/gtest.h>

#include <set>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/panels/GameElement_TargetStatus.h"
#include "game/client/ui/panels/GamePanel_052.h"
#include "game/client/ui/panels/GamePanel_0ED.h"
#include "game/client/ui/panels/GamePanel_0F3.h"
#include "game/client/ui/panels/GamePanel_0F6.h"
#include "game/client/ui/panels/GamePanel_0FB.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace game_panels_test {

// An empty concrete source; the fixture declares it first, so it is there before the entity and
// element worlds.
class PanelsGlobalSource final : public GlobalNoticeSource {};

struct GamePanelsFixture : ::testing::Test {
    // The constructor body runs after all members are built, so the element manager already exists
    // when the factories are registered.
    GamePanelsFixture() { RegisterGameUIFactories(&ui.World().Manager()); }
    PanelsGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
};

// One row per class, with two id sets because the class is created once before the login and once
// in the world. The sets are compared whole, so an additional subscription fails as surely as a
// lost one.
struct PanelCase {
    std::uint32_t classId;
    std::set<std::uint32_t> beforeLogin; // global notice ids
    std::set<std::uint32_t> inWorld;
    bool hidden;
};

} // namespace game_panels_test

using namespace game_panels_test;

TEST_F(GamePanelsFixture, eachPanelWaitsForTheLoginOrBindsThePlayerAsItsConstructionSays)
{
    // Handed to the creation helper, which needs an entity for the in-world half of each case.
    WorldEntity* player = entities.Make(0x0200000000000009ull);
    const PanelCase cases[] = {
        {GamePanel_0FB::kClassId, {0xF}, {0xF}, false},
        {GamePanel_0F6::kClassId, {0xF}, {0xF}, false},
        {GamePanel_0F3::kClassId, {0xF}, {0xF}, false},
        {GamePanel_0ED::kClassId, {0xF, 0x15}, {0xF, 0x15}, false},
        // Waiting for the login only while no player exists; in the world it binds the player.
        {GamePanel_052::kClassId, {0xF, 0x15}, {0x15}, true},
        {GameElement_TargetStatus::kClassId, {0xF}, {}, true},
    };
    // Counts up so that each element built in the loop has its own id.
    UIElementID next = 0x6B00;
    // For GamePanel_052 the sets go from {0xF, 0x15} to {0x15}: the login notice is dropped once a
    // player exists. GameElement_TargetStatus goes from {0xF} to none, while the first four
    // classes subscribe alike in both situations.
    for (const PanelCase& c : cases) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, c.classId);
        ASSERT_TRUE(report.beforeLogin.built) << std::hex << c.classId;
        EXPECT_EQ(report.beforeLogin.global, c.beforeLogin) << std::hex << c.classId;
        EXPECT_EQ(report.inWorld.global, c.inWorld) << std::hex << c.classId;
        // A further element, apart from those in the helper's report, built to look at visibility
        // and class. The id printed on failure is in hexadecimal, to match the class names.
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, c.classId, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr) << std::hex << c.classId;
        EXPECT_EQ(element->IsVisible(), !c.hidden) << std::hex << c.classId;
        EXPECT_EQ(element->IsA(c.classId), element);
        // The same object must answer to its own class number and to the plain element's, which is
        // what lets code treat these panels as ordinary elements.
        EXPECT_EQ(element->IsA(UIElement_Type14::kClassNumber), element);
    }
}

TEST_F(GamePanelsFixture, theMembersStartEmptyAndThePlayerPanelLetsNoSecondBindingIn)
{
    WorldEntity* player = entities.Make(0x020000000000000Aull);
    // The cast gives null when the factory built another class, so the check that follows covers
    // both a failed build and a wrong registration.
    auto* wide =
        dynamic_cast<GamePanel_0ED*>(ui.World().Build(uitest::MakeDesc(0x6C00, GamePanel_0ED::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(wide, nullptr);
    // The bounds 19 and 20 are the lengths these loops read through the getters, so they have to
    // change together with the panel's arrays.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(wide->GetWords()[i], 0u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(wide->GetDataIds()[i], InvalidDID);
    EXPECT_EQ(wide->GetShownId(), kInvalidEntityInstanceID);
    EXPECT_EQ(wide->GetTables().third.Count(), 0u);
    EXPECT_TRUE(wide->GetTablesWithList().list.empty());
    EXPECT_EQ(wide->GetLastTable().Count(), 0u);
    auto* ids =
        dynamic_cast<GamePanel_0F6*>(ui.World().Build(uitest::MakeDesc(0x6C01, GamePanel_0F6::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->GetFirstDataId(), InvalidDID);
    EXPECT_EQ(ids->GetSecondDataId(), InvalidDID);
    EXPECT_FALSE(ids->GetFlag());

    auto* follower =
        dynamic_cast<GamePanel_052*>(ui.World().Build(uitest::MakeDesc(0x6C02, GamePanel_052::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->GetBoundPlayer(), kInvalidEntityInstanceID);
    // The handler is called directly, without a notice. No local player is set yet, so the bound
    // id must stay invalid.
    follower->RecvNotice_LoginFinished();
    EXPECT_EQ(follower->GetBoundPlayer(), kInvalidEntityInstanceID) << "a login without a player binds nothing";
    entities.SetLocalPlayer(player);
    // Called twice on purpose: a repeated login must leave the panel bound to the same player.
    follower->RecvNotice_LoginFinished();
    follower->RecvNotice_LoginFinished();
    EXPECT_EQ(follower->GetBoundPlayer(), player->instanceID);
    // Built after the local player was set, so the binding has to come from construction; no login
    // handler is called on this one.
    auto* early =
        dynamic_cast<GamePanel_052*>(ui.World().Build(uitest::MakeDesc(0x6C03, GamePanel_052::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetBoundPlayer(), player->instanceID) << "made in the world, it binds at once";
    auto* target = dynamic_cast<GameElement_TargetStatus*>(
        ui.World().Build(uitest::MakeDesc(0x6C04, GameElement_TargetStatus::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(target, nullptr);
    // Binding and showing are separate: with a player bound at construction, the element still
    // starts hidden.
    EXPECT_EQ(target->GetBoundPlayer(), player->instanceID);
    EXPECT_FALSE(target->IsVisible());
}
