/*
 * Checks that listeners attached through the shared watch functions hear the local player's
 * property changes and notices, and stop hearing them once unwatched. One set of tests goes
 * through a globally installed watches object that finds the local player itself, while the record
 * list watch is handed its player directly. Recording listeners log what arrives, and the tests
 * compare those logs after changing properties, sending notices or making the player leave. The
 * player has to be in the world before a watch can take hold.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"

namespace local_player_watches_test {

using namespace entityuitest;

constexpr InstanceID kWatchingPlayer = 0x02000000000000B7ull;

// An element's listener parts as the shared watches see them: a property listener and a physics
// notice listener over one Listener.
class WatchingElement final : public PropertyObserver, public ECM_Physics {
public:
    // Additions and changes are logged alike, so a test need not know whether setting a value
    // creates the property on the player or alters an existing one.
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
    // The watches object is installed after the base world is set up and the watched properties
    // are defined, so it is in place before a test body makes its first watch call.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {gameui::kWatchA1, gameui::kWatchA2, gameui::kWatchA3, gameui::kWatchSingle})
            DefineProperty(id, PropertyType::Int);
        LocalPlayerWatches::Set(&watches);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the base world is torn down and before the fixture
        // member it refers to is destroyed, so it never outlives its target.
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
    // With no player present this call has nothing to attach to, which is why the same watch is
    // requested again after the player enters.
    gameui::WatchThreeProperties(&element);
    EXPECT_FALSE(watches.HasLocalPlayer());
    WorldEntity* player = PlayerEnters(kWatchingPlayer);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(watches.HasLocalPlayer());
    gameui::WatchThreeProperties(&element);
    EXPECT_TRUE(watches.IsListening(&element, gameui::kWatchA2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchA2, 4));
    // This property is not among the three watched, so the change must leave the log alone. It
    // also gives the property a value, which the single watch further down reports as soon as it
    // starts.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 4));
    EXPECT_EQ(element.heard, (std::vector<PropertyID>{gameui::kWatchA2})) << "only the watched properties";
    gameui::UnwatchThreeProperties(&element);
    EXPECT_FALSE(watches.IsListening(&element, gameui::kWatchA2));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchA2, 5));
    EXPECT_EQ(element.heard.size(), 1u);

    // Flag 1 tells the listener the value it finds at once.
    gameui::WatchSingle(&element);
    // The count rises from 1 to 2 without any property being set, because the single watch
    // delivers the current value 4 on registration. Setting 6 then brings it to 3, and after the
    // watch stops, setting 7 leaves it there.
    EXPECT_EQ(element.heard.size(), 2u);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 6));
    EXPECT_EQ(element.heard.size(), 3u);
    gameui::StopWatchingAll(&element);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchSingle, 7));
    EXPECT_EQ(element.heard.size(), 3u);

    Listener plain;
    gameui::WatchThreeProperties(&plain);
    EXPECT_FALSE(watches.IsListening(&plain, gameui::kWatchA1));
    // The earlier stop removed the element's watches, so it needs a fresh physics watch to hear
    // the player leave.
    gameui::WatchPhysicsOnly(&element);
    PlayerLeaves(player);
    EXPECT_EQ(element.gone, 1) << "the physics watch hears the player go";
}

// A record list's player notice watch: the further family's notice, both record notices, the
// level property (heard at once) and the player's going; nothing without the player or one of
// the listeners.
class RecordListListeners final : public ECM_Game11, public ECM_Game16, public ECM_Physics, public PropertyObserver {
public:
    void RecvNotice_10000116(Entity*, std::int32_t) override { heard.push_back(0x10000116); }
    void RecvNotice_1000019F(Entity*, std::int32_t, std::int32_t) override { heard.push_back(0x1000019F); }
    void RecvNotice_1000014A(Entity*, NoticeObjectList*, NoticeObjectList*, NoticeObjectList*) override
    {
        heard.push_back(0x1000014A);
    }
    void RecvNotice_0000001F(Entity*, std::uint32_t) override { heard.push_back(0x1F); }
    void OnPropertyAdded(void*, const PropertyValue& value) override { heard.push_back(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        heard.push_back(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    std::vector<std::uint32_t> heard;
};

TEST_F(ProgramWatches, aRecordListsPlayerNoticeWatchHearsItsNoticesAndTheLevel)
{
    DefineProperty(gameui::kWatchWideLevel, PropertyType::Int);
    RecordListListeners list;
    gameui::PlayerNoticeWatch watch;
    watch.further = &list;
    watch.furtherNotice = ECM_Game16::kId_1000014A;
    watch.records = &list;
    watch.firstRecordNotice = ECM_Game11::kId_10000116;
    watch.secondRecordNotice = ECM_Game11::kId_1000019F;
    watch.observer = &list;
    watch.physics = &list;
    // Without a player the function reports failure, even though every listener is filled in.
    EXPECT_FALSE(gameui::WatchPlayerNotices(nullptr, watch));
    WorldEntity* player = PlayerEnters(kWatchingPlayer);
    ASSERT_NE(player, nullptr);
    // The level is set before the partial attempt on purpose. A watch that registered its observer
    // before noticing the absent record listener would report the level at once and leave an entry
    // in the log.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchWideLevel, 3));
    gameui::PlayerNoticeWatch partial = watch;
    partial.records = nullptr;
    EXPECT_FALSE(gameui::WatchPlayerNotices(player, partial));
    EXPECT_TRUE(list.heard.empty());

    // The same description succeeds once it is complete, and the level of 3 set earlier arrives
    // during this call, ahead of any notice.
    ASSERT_TRUE(gameui::WatchPlayerNotices(player, watch));
    EXPECT_EQ(list.heard, (std::vector<std::uint32_t>{gameui::kWatchWideLevel})) << "the level, at once";
    Entity* source = AsNoticeEntity(player);
    // The notices are sent to the player as their source, since the watch is tied to that entity.
    // The null lists are enough here because the listener logs the ID and ignores the arguments.
    ECM_Game16::SendNoticeToSource_1000014A(source, nullptr, nullptr, nullptr);
    ECM_Game11::SendNoticeToSource_10000116(source, 1);
    ECM_Game11::SendNoticeToSource_1000019F(source, 1, 0);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, gameui::kWatchWideLevel, 4));
    PlayerLeaves(player);
    // The level appears twice, first as the value found on registration and then for the change
    // from 3 to 4. The player's departure comes last, as 0x1F.
    EXPECT_EQ(list.heard, (std::vector<std::uint32_t>{gameui::kWatchWideLevel, 0x1000014A, 0x10000116, 0x1000019F,
                                                      gameui::kWatchWideLevel, 0x1F}));
}

} // namespace local_player_watches_test
