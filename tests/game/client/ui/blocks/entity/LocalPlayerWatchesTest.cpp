#include <gtest/gtest.h>

#include <vector>

#include "EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"

namespace local_player_watches_test {

using namespace entityuitest;

constexpr InstanceID kWatchingPlayer = 0x02000000000000B7ull;

// An element's listener parts as the shared watches see them: a property listener and a physics
// notice listener over one Listener.
class WatchingElement final : public PropertyObserver, public ECM_Physics {
public:
    void OnPropertyAdded(void*, const PropertyValue& value) override { heard.push_back(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        heard.push_back(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_0000001F(Entity*, std::uint32_t) override { ++gone; }
    std::vector<PropertyID> heard;
    int gone = 0;
};

class ProgramWatches : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {gameui::kWatchA1, gameui::kWatchA2, gameui::kWatchA3, gameui::kWatchSingle})
            DefineProperty(id, PropertyType::Int);
        LocalPlayerWatches::Set(&watches);
    }
    void TearDown() override
    {
        LocalPlayerWatches::Set(nullptr);
        EntityUIWorld::TearDown();
    }
    EntityLocalPlayerWatches watches;
};

// The program's watches reach the local player: the element hears the watched properties and
// the player's going until it is unwatched, and a listener that is no property listener watches
// nothing.
TEST_F(ProgramWatches, anElementHearsThePlayersWatchedPropertiesUntilItIsUnwatched)
{
    WatchingElement element;
    gameui::WatchThreeProperties(&element);
    EXPECT_FALSE(watches.HasLocalPlayer());
    WorldEntity* player = PlayerEnters(kWatchingPlayer);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(watches.HasLocalPlayer());
    gameui::WatchThreeProperties(&element);
    EXPECT_TRUE(watches.IsListening(&element, gameui::kWatchA2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchA2, 4));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 4));
    EXPECT_EQ(element.heard, (std::vector<PropertyID>{gameui::kWatchA2})) << "only the watched properties";
    gameui::UnwatchThreeProperties(&element);
    EXPECT_FALSE(watches.IsListening(&element, gameui::kWatchA2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchA2, 5));
    EXPECT_EQ(element.heard.size(), 1u);

    // Flag 1 tells the listener the value it finds at once.
    gameui::WatchSingle(&element);
    EXPECT_EQ(element.heard.size(), 2u);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 6));
    EXPECT_EQ(element.heard.size(), 3u);
    gameui::StopWatchingAll(&element);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 7));
    EXPECT_EQ(element.heard.size(), 3u);

    Listener plain;
    gameui::WatchThreeProperties(&plain);
    EXPECT_FALSE(watches.IsListening(&plain, gameui::kWatchA1));
    gameui::WatchPhysicsOnly(&element);
    PlayerLeaves(player);
    EXPECT_EQ(element.gone, 1) << "the physics watch hears the player go";
}

} // namespace local_player_watches_test
