#include <gtest/gtest.h>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramTargetMenuServices.h"
#include "game/client/ui/targeting/menu/TargetActionMenu.h"

namespace program_target_menu_test {

constexpr InstanceID kMenuPlayer = 0x0100000000000031ull;

// The menu hears the player's target choices from its construction, and no longer once the
// services let go of it: a menu that is closed down must not be opened by the player's notices.
TEST(ProgramTargetMenuServices, thePlayersNoticesReachTheMenuUntilTheServicesUnsubscribeIt)
{
    NoticeTestSources sources;
    physicstest::PhysicsTestWorld world;
    WorldEntity* player = world.Make(kMenuPlayer);
    ASSERT_NE(player, nullptr);
    SetLocalPlayerID(kMenuPlayer);
    {
        ProgramTargetMenuServices services;
        TargetActionMenu menu(nullptr);
        Entity* source = AsNoticeEntity(player);
        ECM_Game70::SendNoticeToSource_1000009B(source, 0x0100000000000040ull);
        EXPECT_EQ(menu.GetPendingTarget(), 0x0100000000000040ull) << "the menu hears the player";
        services.UnsubscribePlayerNotices(menu);
        ECM_Game70::SendNoticeToSource_1000009B(source, 0x0100000000000041ull);
        EXPECT_EQ(menu.GetPendingTarget(), 0x0100000000000040ull) << "the target choice no longer reaches the menu";
        EXPECT_FALSE(ECM_Game02::SendNoticeToSource_10000213(source, 3)) << "nor does the close notice";
    }
    SetLocalPlayerID(kInvalidEntityInstanceID);
}

} // namespace program_target_menu_test
