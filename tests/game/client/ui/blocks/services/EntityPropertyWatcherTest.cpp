// The watched-entity hub, its property watcher and the tracking watcher over real entities.
#include "game/client/ui/blocks/services/entity/TrackedEntityPropertyWatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "support/gameui/GameUITestKit.h"

namespace entity_property_watcher_test {

using gameuitest::GameUIEntityWorld;

// Turns each notice into one text line made of the client's name, the notice and the low byte of
// the entity's id. Logs may share one vector, which then shows the order across clients; the
// vector has to outlive them.
class WatchLog final : public WatchedEntityClient {
public:
    explicit WatchLog(std::vector<std::string>& lines, const char* name = "c") : m_lines(lines), m_name(name) {}
    void PlayerReady(WorldEntity* e) override { Note("ready", e); }
    void PlayerLeft(WorldEntity* e) override { Note("player-left", e); }
    void EntityArrived(WorldEntity* e) override { Note("arrived", e); }
    void EntityLeft(WorldEntity* e) override { Note("left", e); }
    // An update can carry an id without an entity, so the two are logged separately and a null
    // entity is not dereferenced.
    void EntityUpdate(InstanceID id, WorldEntity* e) override
    {
        m_lines.push_back(m_name + " update " + std::to_string(id & 0xFF) + (e != nullptr ? " entity" : " null"));
        // The hook runs after the line is stored, so a size read inside it already includes this
        // update.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    void Note(const char* what, WorldEntity* e)
    {
        m_lines.push_back(m_name + " " + what + " " + std::to_string(e != nullptr ? (e->instanceID & 0xFF) : 0));
    }
    std::vector<std::string>& m_lines;
    std::string m_name;
};

// The three entities have 1, 2 and 3 in their low bytes, which are the numbers seen in the logged
// lines. The notice sources are declared first and so are destroyed last.
class Watchers : public ::testing::Test {
protected:
    Watchers()
    {
        player = world.Make(0x0300000000000001ull);
        a = world.Make(0x0300000000000002ull);
        b = world.Make(0x0300000000000003ull);
        world.SetLocalPlayer(player);
    }
    NoticeTestSources sources;
    GameUIEntityWorld world;
    WorldEntity* player = nullptr;
    WorldEntity* a = nullptr;
    WorldEntity* b = nullptr;
    std::vector<std::string> lines;
};

// Both add calls ignore a repeat. For clients the result tells whether the list changed, so a
// second add or a second removal gives false.
TEST_F(Watchers, clientsAndPropertiesAreHeldOnce)
{
    EntityPropertyWatcher watcher;
    WatchLog log(lines);
    EXPECT_TRUE(watcher.AddClient(&log));
    EXPECT_FALSE(watcher.AddClient(&log));
    watcher.AddProperty(0x1000069B);
    watcher.AddProperty(0x1000069B);
    EXPECT_EQ(watcher.GetProperties().size(), 1u);
    EXPECT_TRUE(watcher.RemoveClient(&log));
    EXPECT_FALSE(watcher.RemoveClient(&log));
}

TEST_F(Watchers, aWatchedPropertyChangeRefreshesAndOthersDoNot)
{
    EntityPropertyWatcher watcher;
    WatchLog log(lines);
    watcher.AddClient(&log);
    watcher.AddProperty(0x1000069B);
    // Setting the id refreshes the clients at once, without waiting for a property change; the
    // lines are cleared so that the next check sees the change alone.
    watcher.SetWatchedId(a->instanceID);
    EXPECT_FALSE(lines.empty()) << "the move refreshed the clients";
    lines.clear();
    GameUIEntityWorld::SetEnum(a, 0x1000069B, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"c update 2 entity"}));
    lines.clear();
    // Each of these changes meets one condition and misses the other: the right entity with
    // another property, then the right property on another entity.
    GameUIEntityWorld::SetEnum(a, 294, 5); // not watched
    GameUIEntityWorld::SetEnum(b, 0x1000069B, 2); // not the watched entity
    EXPECT_TRUE(lines.empty());
}

TEST_F(Watchers, retargetingMovesTheListenersBeforeClientsHear)
{
    TrackedEntityPropertyWatcher watcher;
    WatchLog log(lines);
    watcher.AddClient(&log);
    watcher.AddProperty(0x1000069B);
    // When a client first hears about B, A's listeners are gone and B's are there: a change on
    // A inside the update is not heard, one on B is.
    bool probing = false, probed = false;
    std::size_t heardOnA = 0, heardOnB = 0;
    log.onUpdate = [&] {
        // Changing B inside the update causes another update, which comes back into this hook.
        // probing stops that recursion, probed keeps the experiment to one run, and the id check
        // passes over updates sent while A is still watched.
        if (probing || probed || watcher.GetWatchedId() != b->instanceID) return;
        probing = true;
        const std::size_t before = lines.size();
        GameUIEntityWorld::SetEnum(a, 0x1000069B, 9);
        // The lines added by each change are counted apart: first those since before, then the
        // rest less A's share.
        heardOnA = lines.size() - before;
        GameUIEntityWorld::SetEnum(b, 0x1000069B, 9);
        heardOnB = lines.size() - before - heardOnA;
        probing = false;
        probed = true;
    };
    GameUIEntityWorld::SetInstance(player, 847, a->instanceID);
    // Choosing the property reads the player's current value, so A is watched straight away.
    watcher.SetTrackingProperty(847);
    EXPECT_EQ(watcher.GetWatchedId(), a->instanceID);
    lines.clear();
    // From here the watch follows the player's property by itself; the test does not call
    // SetWatchedId.
    GameUIEntityWorld::SetInstance(player, 847, b->instanceID);
    EXPECT_EQ(watcher.GetWatchedId(), b->instanceID);
    ASSERT_TRUE(probed);
    EXPECT_EQ(heardOnA, 0u);
    EXPECT_EQ(heardOnB, 1u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "c update 3 entity");
    lines.clear();
    GameUIEntityWorld::SetEnum(a, 0x1000069B, 7);
    EXPECT_TRUE(lines.empty()) << "A no longer watched";
    GameUIEntityWorld::SetEnum(b, 0x1000069B, 7);
    EXPECT_EQ(lines, (std::vector<std::string>{"c update 3 entity"}));
}

TEST_F(Watchers, trackingAPropertyWithoutAnInstanceIdWatchesTheInvalidId)
{
    TrackedEntityPropertyWatcher watcher;
    WatchLog log(lines);
    watcher.AddClient(&log);
    GameUIEntityWorld::SetInstance(player, 847, a->instanceID);
    watcher.SetTrackingProperty(847);
    lines.clear();
    // Tracking replaces the old target even when the new property yields no id. The clients are
    // told with the invalid id, whose low byte is 0, and a null entity, so they can clear what
    // they show.
    watcher.SetTrackingProperty(294); // an enumeration: no id
    EXPECT_EQ(watcher.GetWatchedId(), kInvalidEntityInstanceID);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "c update 0 null");
}

TEST_F(Watchers, arrivalAndDepartureOfTheWatchedEntityReachEveryClient)
{
    WatchedEntityHub hub;
    std::vector<std::string> second;
    WatchLog one(lines, "1"), two(lines, "2"), three(lines, "3");
    hub.AddClient(&one);
    hub.AddClient(&two);
    // The clients are heard in the order they were added, so the first one's removal happens while
    // two others still wait for the same update.
    hub.AddClient(&three);
    // The first client removes itself and the second adds nobody twice: nobody else is skipped.
    one.onUpdate = [&] { hub.RemoveClient(&one); };
    hub.SetWatchedId(a->instanceID);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 update 2 entity", "2 update 2 entity", "3 update 2 entity"}));
    lines.clear();
    // A departure reaches each remaining client as two lines, left and update, so 2 × 2 = 4.
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(a), 0);
    EXPECT_EQ(lines.size(), 4u) << "left and update for the two clients left";
    lines.clear();
    // This notice carries the id as two 32-bit halves, low half first. The watched id has not
    // changed, so the arrival is matched against it again.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(a->instanceID),
                                     static_cast<std::uint32_t>(a->instanceID >> 32));
    EXPECT_EQ(lines.size(), 4u) << "arrived and update";
    lines.clear();
    ECM_Physics::SendNotice_0000001C(0x9999, 0x03000000); // no such entity
    // B exists in the world, so existence alone is not enough; the id must also be the watched
    // one.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(b->instanceID), 0x03000000); // not watched
    EXPECT_TRUE(lines.empty());
}

TEST_F(Watchers, thePlayersCreationAndDepartureReachTheClients)
{
    WatchedEntityHub hub;
    WatchLog log(lines);
    hub.AddClient(&log);
    // No id is watched in this test: the player's notices come independently of the watched entity
    // and bring one line each, with no update.
    ECM_Session::SendNotice_LoginFinished();
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(player), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "c ready 1");
    EXPECT_EQ(lines[1], "c player-left 1");
}

} // namespace entity_property_watcher_test
