/*
 * Creates the two panel classes by number through the registered factories, before and after
 * login, and compares their global subscriptions and their answers to IsA.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/panels/GamePanel_16C.h"
#include "game/client/ui/blocks/panels/GamePanel_1A2.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace game_panel_16c_test {

class PanelGlobalSource final : public GlobalNoticeSource {};

struct GamePanel16CFixture : ::testing::Test {
    // Runs once the members exist. The factories must be in the manager before a test builds
    // either class by its number.
    GamePanel16CFixture() { RegisterGameUIFactories(&ui.World().Manager()); }
    PanelGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
};

} // namespace game_panel_16c_test

using namespace game_panel_16c_test;

TEST_F(GamePanel16CFixture, bothPanelsWaitForTheLoginAndTheDerivedOneAnswersOnlyItsOwnId)
{
    WorldEntity* player = entities.Make(0x0200000000000007ull);
    for (std::uint32_t id : {GamePanel_16C::kClassId, GamePanel_1A2::kClassId}) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, id);
        ASSERT_TRUE(report.beforeLogin.built) << std::hex << id;
        // The set is the same before login and in the world, so logging in must neither add a
        // global subscription nor drop this one.
        EXPECT_EQ(report.beforeLogin.global, (std::set<std::uint32_t>{0xF})) << std::hex << id;
        EXPECT_EQ(report.inWorld.global, (std::set<std::uint32_t>{0xF})) << std::hex << id;
    }
    UIElement* base = ui.World().Build(uitest::MakeDesc(0x6600, GamePanel_16C::kClassId, 0, 0, 8, 8));
    UIElement* derived = ui.World().Build(uitest::MakeDesc(0x6601, GamePanel_1A2::kClassId, 0, 0, 8, 8));
    auto* panel = dynamic_cast<GamePanel_16C*>(base);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetFlag()) << "its one flag starts set";
    EXPECT_EQ(panel->GetFirstTable().Count(), 0u);
    ASSERT_NE(dynamic_cast<GamePanel_1A2*>(derived), nullptr);
    EXPECT_EQ(derived->IsA(GamePanel_1A2::kClassId), derived);
    // IsA goes from the panel's own number straight to the type 14 element class. A search for
    // GamePanel_16C by class number therefore never finds a GamePanel_1A2.
    EXPECT_EQ(derived->IsA(GamePanel_16C::kClassId), nullptr);
    EXPECT_EQ(derived->IsA(UIElement_Type14::kClassNumber), derived);
}
