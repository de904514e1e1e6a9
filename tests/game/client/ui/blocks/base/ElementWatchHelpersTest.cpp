/*
 * Checks the helpers by which interface elements subscribe to the player's notices, wait for the
 * login, hand on drag data and run a record's script. A fixture sets up notice sources, elements
 * and entities but no local player; a test calls Login when it wants one, so both sides of that
 * moment can be seen. Subscriptions are observed from outside: a watcher is subscribed, a notice
 * is sent, and its counters tell whether it arrived. Notices sent to a source reach the listeners
 * of that entity, so the source chosen matters as much as the notice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/base/ElementWatchHelpers.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace element_watch_helpers_test {

constexpr InstanceID kWatchingPlayerId = 0x0200000000000001ull, kWatchedOtherId = 0x0200000000000002ull;
constexpr PropertyID kWatchNamedFlag = 0x10007201;

// Counts what reaches each of the families an element may be watching with.
class CountingWatcher final : public ECM_Physics,
                              public ECM_Session,
                              public ECM_Game02,
                              public ECM_Game04,
                              public ECM_Game07,
                              public ECM_Game08 {
public:
    void RecvNotice_0000001F(Entity*, std::uint32_t) override { ++physics; }
    void RecvNotice_LoginFinished() override { ++logins; }
    void RecvNotice_10000206(Entity*, NoticeObject*) override { ++game02; }
    void RecvNotice_100002B3(std::uint64_t) override { ++game04; }
    void RecvNotice_100000F7(Entity*, std::int32_t) override { ++game07; }
    void RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t) override { ++game08; }
    int physics = 0, logins = 0, game02 = 0, game04 = 0, game07 = 0, game08 = 0;
};

// Starts without a player, which is the state an element is in when it is created before the
// login.
class ElementWatches : public ::testing::Test {
protected:
    ElementWatches()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ElementWatchIds::kDragKind, PropertyType::Enum},
            {ElementWatchIds::kDragDataId, PropertyType::UInt32},
            {ElementWatchIds::kDraggedEntity, PropertyType::InstanceID},
            {ElementWatchIds::kPlayerNoticeFlag, PropertyType::Bool},
            {ElementWatchIds::kDraggable, PropertyType::Bool},
            {kWatchNamedFlag, PropertyType::Bool}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // Registers the game's element classes with this world's manager, so that a description
        // with the item slot's class id is built as a real item slot; the slot test casts to it.
        RegisterGameUIFactories(&ui.World().Manager());
    }
    // The entity is made and then set as the local player. Until this runs, the helpers find
    // nobody to watch and fall back to the session.
    void Login()
    {
        player = entities.Make(kWatchingPlayerId);
        entities.SetLocalPlayer(player);
    }
    // Notices are addressed to the entity in its notice form, so tests send and compare through
    // this conversion and not with the world entity's own pointer.
    Entity* Source(WorldEntity* entity) { return AsNoticeEntity(entity); }

    // Declared first, so it is constructed before the elements and entities and destroyed after
    // them.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
};

} // namespace element_watch_helpers_test

using namespace element_watch_helpers_test;

// Uses two watchers, one subscribed before the login and one after, so that the counts of the
// first phase do not mix with those of the second.
TEST_F(ElementWatches, beforeLoginAnElementWaitsForTheLoginAndItsNoticesAndAfterItWatchesThePlayer)
{
    CountingWatcher waiting;
    // Pairs each listener with the notice ids it wants while there is no player. Three ids go to
    // one family, but the test sends only the first of them.
    PlayerWaitNotices notices;
    notices.game08 = &waiting;
    notices.game08Id = ECM_Game08::kId_100003C2;
    notices.game04 = &waiting;
    notices.game04Ids[0] = ECM_Game04::kId_100002B3;
    notices.game04Ids[1] = ECM_Game04::kId_100003B5;
    notices.game04Ids[2] = ECM_Game04::kId_10000098;
    EXPECT_FALSE(WatchPlayerPhysics(&waiting)) << "nobody to watch yet";
    // False means that the player is not being watched yet, not that nothing happened: the login
    // and the listed notices are subscribed, as the three counters below show.
    EXPECT_FALSE(WatchPlayerOrSession(&waiting, &waiting, notices));
    ECM_Session::SendNotice_LoginFinished();
    ECM_Game08::SendNotice_100003C2(1, 2, 3);
    ECM_Game04::SendNotice_100002B3(7);
    EXPECT_EQ(waiting.logins, 1);
    EXPECT_EQ(waiting.game08, 1);
    EXPECT_EQ(waiting.game04, 1);

    Login();
    CountingWatcher watching;
    // With a player present the same call takes the other branch, so this watcher hears the
    // player's physics notice and not the login.
    EXPECT_TRUE(WatchPlayerOrSession(&watching, &watching, notices));
    ECM_Session::SendNotice_LoginFinished();
    ECM_Physics::SendNoticeToSource_0000001F(Source(player), 0);
    EXPECT_EQ(watching.logins, 0) << "a player present needs no login";
    EXPECT_EQ(watching.physics, 1);

    // The plain form subscribes the caller's notice in both cases.
    int further = 0;
    CountingWatcher plain;
    // The callback is where a caller subscribes its further notice. It runs once whichever branch
    // is taken; the test after this one covers the branch without a player.
    EXPECT_TRUE(WatchPlayerOrSessionThen(&plain, &plain, [&] { ++further; }));
    EXPECT_EQ(further, 1);
    EXPECT_FALSE(WatchPlayerPhysics(nullptr)) << "no listener, nothing subscribed";
}

TEST_F(ElementWatches, thePlainFormWaitsForTheLoginAndStillSubscribesItsFurtherNotice)
{
    CountingWatcher plain;
    int further = 0;
    EXPECT_FALSE(WatchPlayerOrSessionThen(&plain, &plain, [&] { ++further; }));
    EXPECT_EQ(further, 1);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(plain.logins, 1);
}

// Separates two roles that are easy to confuse: the notices come from the entity passed in, but
// the returned flag is read from the local player.
TEST_F(ElementWatches, watchingAPlayerSubscribesItsNoticesOnItAndReadsTheLocalPlayersFlag)
{
    CountingWatcher watcher;
    EXPECT_FALSE(WatchPlayerNotices(nullptr, &watcher, {}, &watcher, ECM_Game02::kId_10000206))
        << "without any player the flag is off";
    Login();
    WorldEntity* other = entities.Make(kWatchedOtherId);
    std::vector<Entity*> familySources;
    gameuitest::GameUIEntityWorld::SetBool(player, ElementWatchIds::kPlayerNoticeFlag, true);
    // The callback receives the source it should subscribe to. It must be the other entity,
    // exactly once, while the true result comes from the flag set on the player above.
    EXPECT_TRUE(WatchPlayerNotices(other, &watcher, [&](Entity* source) { familySources.push_back(source); }, &watcher,
                                   ECM_Game02::kId_10000206))
        << "the flag is the local player's, whoever is watched";
    EXPECT_EQ(familySources, (std::vector<Entity*>{Source(other)}));
    ECM_Physics::SendNoticeToSource_0000001F(Source(other), 0);
    ECM_Game02::SendNoticeToSource_10000206(Source(other), nullptr);
    // Sent on the local player, who is not being watched, so the count has to stay at 1 after the
    // notice of the other entity.
    ECM_Game02::SendNoticeToSource_10000206(Source(player), nullptr);
    EXPECT_EQ(watcher.physics, 1);
    EXPECT_EQ(watcher.game02, 1) << "only the watched entity's notice";
}

TEST_F(ElementWatches, theWatchingFlagComesAndGoesWithItsNoticeAndAStopEndsInState11)
{
    ElementDesc desc = uitest::MakeDesc(0x20, 14, 0, 0, 10, 10);
    // The element needs both states in its description: 7 as a state to leave and the idle state
    // as the one a stop puts it into.
    uitest::AddStates(desc, {7, ElementWatchIds::kIdleState});
    UIElement* element = ui.World().Build(desc);
    ASSERT_NE(element, nullptr);
    CountingWatcher watcher;
    bool watching = false;
    // The flag is the caller's variable, passed by reference and updated by the call, so the
    // caller keeps it along with the element.
    SetWatching(watching, true, element, &watcher, &watcher);
    EXPECT_TRUE(watching);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(watcher.logins, 1) << "without a player the login is awaited";

    Login();
    // The flag is already true, yet the call must still subscribe. This is how an element that
    // waited for the login moves on to the player's notices.
    SetWatching(watching, true, element, &watcher, &watcher);
    ECM_Game07::SendNoticeToSource_100000F7(Source(player), 5);
    EXPECT_EQ(watcher.game07, 1);
    // Puts the element into another state first, so that the change to the idle state on stopping
    // can be seen.
    element->SetState(7);
    ASSERT_EQ(element->GetState(), 7u);
    SetWatching(watching, false, element, &watcher, &watcher);
    EXPECT_FALSE(watching);
    ECM_Game07::SendNoticeToSource_100000F7(Source(player), 5);
    EXPECT_EQ(watcher.game07, 1) << "unsubscribed";
    EXPECT_EQ(element->GetState(), ElementWatchIds::kIdleState);
    // Stopping with no element and no listeners must be harmless, for instance when there is
    // nothing left to reset.
    SetWatching(watching, false, nullptr, nullptr, nullptr);
    EXPECT_FALSE(watching);
}

TEST_F(ElementWatches, aDragSourceHandsItsKindAndDataIdToItsDragChild)
{
    UIElement* source = ui.Plain(0x30, 0, 0, 10, 10);
    UIElement* child = ui.Plain(ElementWatchIds::kDragChild, 0, 0, 4, 4, source);
    // The child is there but the source has neither a kind nor a data id, so the copy is refused.
    EXPECT_FALSE(DragSourceCopy(source)) << "nothing to hand on yet";
    source->SetEnumProperty(ElementWatchIds::kDragKind, 6);
    source->SetDataIDProperty(ElementWatchIds::kDragDataId, DataID::Raw(0x7000001, 0x10));
    ASSERT_TRUE(DragSourceCopy(source));
    std::uint32_t kind = 0;
    DataID did;
    bool draggable = false;
    EXPECT_TRUE(child->GetEnumProperty(ElementWatchIds::kDragKind, kind));
    EXPECT_EQ(kind, 6u);
    EXPECT_TRUE(child->GetDataIDProperty(ElementWatchIds::kDragDataId, did));
    EXPECT_EQ(did.did, 0x7000001u);
    // The source was never given this property; the copy itself marks the child as draggable.
    EXPECT_TRUE(child->GetBoolProperty(ElementWatchIds::kDraggable, draggable));
    EXPECT_TRUE(draggable);
    EXPECT_FALSE(DragSourceCopy(ui.Plain(0x31, 0, 0, 4, 4))) << "an element without the child";
    EXPECT_FALSE(DragSourceCopy(nullptr));
}

TEST_F(ElementWatches, theEntityDropTestWantsKindTwoAndAnEntityId)
{
    struct Case {
        bool hasKind;
        std::uint32_t kind;
        bool hasEntity;
        bool accepted;
    } cases[] = {{true, 2, true, true}, {true, 2, false, false}, {true, 8, true, false}, {false, 0, true, false}};
    UIElementID id = 0x40;
    for (const Case& c : cases) {
        UIElement* dragged = ui.Plain(id++, 0, 0, 4, 4);
        if (c.hasKind) dragged->SetEnumProperty(ElementWatchIds::kDragKind, c.kind);
        // Stores the invalid id, and the first row is accepted all the same, so the test depends
        // on the property being present and not on its value.
        if (c.hasEntity) dragged->SetInstanceIDProperty(ElementWatchIds::kDraggedEntity, kInvalidEntityInstanceID);
        EXPECT_EQ(AcceptsEntityDrag(dragged), c.accepted) << c.kind << " " << c.hasEntity;
    }
    EXPECT_FALSE(AcceptsEntityDrag(nullptr));
}

TEST_F(ElementWatches, smallReadsAnswerTheirDefaultsWithoutAPlayerAValueOrAChild)
{
    // A default id is the invalid one. The two after it differ from it in one word or the other,
    // and 0 in the first word does not make an id invalid.
    EXPECT_FALSE(HasRecordData(DataID{}));
    EXPECT_TRUE(HasRecordData(DataID::Raw(5, 0)));
    EXPECT_TRUE(HasRecordData(DataID::Raw(0, 3))) << "any word other than the invalid id's";

    // Without a player the answer is false, while a player lacking the flag gives true. A false
    // result therefore does not prove that the flag is on.
    EXPECT_FALSE(IsPlayerFlagOff(kWatchNamedFlag)) << "no player";
    Login();
    EXPECT_TRUE(IsPlayerFlagOff(kWatchNamedFlag)) << "a missing flag counts as off";
    gameuitest::GameUIEntityWorld::SetBool(player, kWatchNamedFlag, true);
    EXPECT_FALSE(IsPlayerFlagOff(kWatchNamedFlag));
    gameuitest::GameUIEntityWorld::SetBool(player, kWatchNamedFlag, false);
    EXPECT_TRUE(IsPlayerFlagOff(kWatchNamedFlag));

    UIElement* panel = ui.Plain(0x50, 0, 0, 40, 40);
    EXPECT_EQ(GetSlotItemId(panel), kInvalidEntityInstanceID);
    EXPECT_EQ(GetSlotItemId(nullptr), kInvalidEntityInstanceID);
    // A plain child goes in before the slot, so the search must pass over children of other
    // classes and not stop at the first one.
    ui.Plain(0x51, 0, 0, 4, 4, panel);
    auto* slot = dynamic_cast<ItemSlotElement*>(
        ui.World().Build(uitest::MakeDesc(0x52, ItemSlotElement::kClassId, 0, 0, 32, 32), panel));
    ASSERT_NE(slot, nullptr);
    slot->SetItemId(kWatchedOtherId);
    EXPECT_EQ(GetSlotItemId(panel), kWatchedOtherId) << "the slot child, past a plain one";
}

namespace element_watch_helpers_test {
// Lists the records whose script ran, in order. The script hook takes a plain function, so the
// list has to be global and is cleared by the test.
std::vector<DID> g_ranRecords;
void RecordRan(DID record)
{
    g_ranRecords.push_back(record);
}
} // namespace element_watch_helpers_test

TEST_F(ElementWatches, aRecordIconRunsItsScriptOnlyWithAValidIdAndTheDraggableFlag)
{
    g_ranRecords.clear();
    const RecordIconScript before = SetRecordIconScript(&RecordRan);
    UIElement* icon = ui.Plain(0x60, 0, 0, 10, 10);
    // The record id is valid here, so the missing flag alone causes the refusal. The next call
    // reverses this, with the flag set and the id invalid.
    EXPECT_FALSE(ActivateRecordIcon(icon, DataID::Raw(0x33, 0))) << "not draggable";
    icon->SetBoolProperty(ElementWatchIds::kDraggable, true);
    EXPECT_FALSE(ActivateRecordIcon(icon, DataID{})) << "no record";
    EXPECT_TRUE(ActivateRecordIcon(icon, DataID::Raw(0x33, 0)));
    // One entry after three calls shows that the two refused ones ran nothing, and that the script
    // receives the first word of the id.
    EXPECT_EQ(g_ranRecords, (std::vector<DID>{0x33}));
    EXPECT_FALSE(ActivateRecordIcon(nullptr, DataID::Raw(0x33, 0)));
    // Setting a script returns the one it replaces, so this line both puts the earlier script back
    // and confirms that this test's own was still installed.
    EXPECT_EQ(SetRecordIconScript(before), &RecordRan);
}
