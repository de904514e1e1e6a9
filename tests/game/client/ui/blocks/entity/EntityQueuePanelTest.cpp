/*
 * Tests a panel that keeps a queue of entities, shows a title for the one at the head and hands
 * the head on when its button is clicked. HandedOn takes the place of the game: it supplies the
 * title and records which entities were described and handed on. The tests drive the queue by
 * direct calls, by the player's notice, by a button message and by a property of the player, then
 * compare its contents and order.
 */
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "EntityUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/entity/bound/EntityQueuePanel.h"

namespace entity_queue_panel_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x0200000000000111ull;
constexpr InstanceID kA = 0x0200000000000112ull, kB = 0x0200000000000113ull, kC = 0x0200000000000114ull;

// Registers itself on construction. As a plain member of the fixture it is in place before SetUp
// and is removed only after TearDown, so the services are there for a panel throughout the test.
class HandedOn final : public EntityQueueServices {
public:
    HandedOn() { SetEntityQueueServices(this); }
    ~HandedOn() override { SetEntityQueueServices(nullptr); }
    // Gives every head the same title, so the text in the panel shows that a head was described,
    // not which one.
    bool DescribeHead(WorldEntity& head, PropertyValue&, StringInfo& title) override
    {
        described.push_back(head.instanceID);
        title = EntityText(u"head");
        return true;
    }
    void HandOn(WorldEntity& head, bool second) override { handed.push_back({head.instanceID, second}); }
    std::vector<InstanceID> described;
    std::vector<std::pair<InstanceID, bool>> handed;
};

class EntityQueue : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(EntityQueuePanel::kAccepting, PropertyType::Bool);
    }
    EntityQueuePanel* Make()
    {
        ElementDesc desc = Desc(0x100, EntityQueuePanel::kClassId, 200, 100);
        desc.AddChild(Desc(EntityQueuePanel::kTextChild, 16, 100, 20));
        ElementDesc list = Desc(EntityQueuePanel::kListChild, 7, 100, 60);
        uitest_AddStates(list);
        desc.AddChild(list);
        desc.AddChild(Desc(EntityQueuePanel::kNextButton, 14, 20, 20));
        return Build<EntityQueuePanel>(desc);
    }
    // Describes the extra state on the list child, so that the click test can put the list into
    // it.
    static void uitest_AddStates(ElementDesc& desc)
    {
        StateDesc state;
        state.stateId = EntityQueuePanel::kSecondHandState;
        desc.AddState(state);
    }
    static std::vector<InstanceID> Queue(EntityQueuePanel* panel)
    {
        return {panel->GetQueue().begin(), panel->GetQueue().end()};
    }
    HandedOn services;
};

// A new entity goes directly behind the head, not to the end: A, then A B, then A C B. Naming B
// again takes it out and puts it behind the head, which gives A B C, and the invalid id then
// removes A.
TEST_F(EntityQueue, aNamedEntityJoinsBehindTheHeadAndANoticeWithoutOneDropsTheHead)
{
    PlayerEnters(kPlayer);
    for (InstanceID id : {kA, kB, kC}) entities->Make(id);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    panel->OnQueueNotice(kA);
    panel->OnQueueNotice(kB);
    panel->OnQueueNotice(kC);
    EXPECT_EQ(Queue(panel), (std::vector<InstanceID>{kA, kC, kB}));
    panel->OnQueueNotice(kB);
    EXPECT_EQ(Queue(panel), (std::vector<InstanceID>{kA, kB, kC})) << "a queued entity moves, not twice";
    EXPECT_EQ(Shown(panel->GetText()), u"head");
    panel->OnQueueNotice(kInvalidEntityInstanceID);
    EXPECT_EQ(Queue(panel), (std::vector<InstanceID>{kB, kC}));
    delete panel;
}

// The game's queue notice without an entity comes from the player: it drops the head, whether the
// panel was made with the player there or heard the player log in; another entity's changes nothing.
TEST_F(EntityQueue, thePlayersQueueNoticeDropsTheHead)
{
    auto* early = Make();
    ASSERT_NE(early, nullptr);
    WorldEntity* player = PlayerEnters(kPlayer);
    WorldEntity* other = entities->Make(kC);
    for (InstanceID id : {kA, kB}) entities->Make(id);
    auto* late = Make();
    ASSERT_NE(late, nullptr);
    // Both panels get the same queue, so a single notice from the player must shorten both alike.
    for (EntityQueuePanel* panel : {early, late}) {
        panel->OnQueueNotice(kA);
        panel->OnQueueNotice(kB);
    }
    ECM_Game02::SendNoticeToSource_100000B8(AsNoticeEntity(other));
    EXPECT_EQ(Queue(early), (std::vector<InstanceID>{kA, kB})) << "another entity's notice";
    ECM_Game02::SendNoticeToSource_100000B8(AsNoticeEntity(player));
    EXPECT_EQ(Queue(early), (std::vector<InstanceID>{kB})) << "heard from the login on";
    EXPECT_EQ(Queue(late), (std::vector<InstanceID>{kB})) << "heard from the start";
    delete early;
    delete late;
}

// The click hands A on twice, first with second false and then true, but removes it from the queue
// once. A then joins again behind B. After A's entity is destroyed, PopFront hands on B alone,
// once because the list is back in state 0, and Refresh drops A.
TEST_F(EntityQueue, aClickHandsTheHeadOnTwiceWhenTheListIsInItsSecondStateAndGoneEntitiesAreSkipped)
{
    PlayerEnters(kPlayer);
    WorldEntity* a = entities->Make(kA);
    entities->Make(kB);
    auto* panel = Make();
    ASSERT_NE(panel, nullptr);
    panel->OnQueueNotice(kA);
    panel->OnQueueNotice(kB);
    UIMessage click;
    click.type = EntityQueuePanel::kActivate;
    click.target = panel->FindDescendant(EntityQueuePanel::kNextButton);
    panel->GetList()->SetState(EntityQueuePanel::kSecondHandState);
    panel->HandleMessage(click);
    EXPECT_EQ(services.handed, (std::vector<std::pair<InstanceID, bool>>{{kA, false}, {kA, true}}));
    EXPECT_EQ(Queue(panel), (std::vector<InstanceID>{kB}));
    panel->OnQueueNotice(kA);
    entities->Destroy(a); // the head leaves the world while queued
    services.handed.clear();
    panel->GetList()->SetState(0);
    panel->PopFront();
    EXPECT_EQ(services.handed, (std::vector<std::pair<InstanceID, bool>>{{kB, false}}));
    panel->Refresh();
    EXPECT_TRUE(Queue(panel).empty()) << "the gone entity was dropped, never handed on";
    delete panel;
}

// Setting the property to true leaves the queue as it is; the change to false empties it and
// clears the title.
TEST_F(EntityQueue, thePlayerNoLongerAcceptingEmptiesTheQueue)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    entities->Make(kA);
    auto* panel = Make();
    panel->OnQueueNotice(kA);
    gameuitest::GameUIEntityWorld::SetBool(player, EntityQueuePanel::kAccepting, true);
    EXPECT_EQ(Queue(panel).size(), 1u);
    gameuitest::GameUIEntityWorld::SetBool(player, EntityQueuePanel::kAccepting, false);
    EXPECT_TRUE(Queue(panel).empty());
    EXPECT_EQ(Shown(panel->GetText()), u"");
    delete panel;
}

} // namespace entity_queue_panel_test
