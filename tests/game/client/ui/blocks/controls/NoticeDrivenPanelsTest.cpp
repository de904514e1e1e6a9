/*
 * Exercises three UI elements that change when the game raises notices: a panel of mode buttons, a
 * list with a child shown while it is empty, and a text bound to one entity and kind. Fixtures on
 * a common entity and UI world define the properties, build the element from a small hand-made
 * layout and, where needed, let a player enter. The tests then send notices or call the handlers
 * directly, and read back disabled flags, visibility, text or recorded script calls. The moment
 * the player enters matters, because a list built without a player does not hear the replace-all
 * notice until one arrives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/controls/notices/EntityKindText.h"
#include "game/client/ui/blocks/controls/notices/ModeButtonsPanel.h"
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/script/ScriptStubProbe.h"

namespace notice_driven_panels_test {

using namespace entityuitest;
using M = ModeButtonsPanel;

// The order here is the order of the flags that Disabled returns. Kind 4 drives the first button
// and kind 5 the second, while the list {7, 9} enables the third.
constexpr UIElementID kButtons[] = {0x10000195, 0x10000196, 0x10000197};

class ModeButtons : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // The disabled property has to be defined before a panel is built, so this belongs in the
        // set-up and not in a test body.
        DefineProperty(buttonprop::kDisabled, PropertyType::Bool);
    }
    // Leaving out the record view gives the layout in which the panel does not take charge of its
    // buttons. Callers assert that the result is not null before they use it.
    M* Make(bool withRecordView = true)
    {
        ElementDesc desc = Desc(0xF01, M::kClassId, 200, 40);
        for (UIElementID button : kButtons)
            desc.AddChild(Desc(button, 9, 40, 20));
        if (withRecordView) desc.AddChild(Desc(M::kRecordView, RecordViewElement::kClassId, 60, 20));
        return Build<M>(desc, ui->World().Root());
    }
    // Reads the flags in the order of kButtons, so {false, true, true} means that the first button
    // alone is enabled.
    static std::vector<bool> Disabled(M* panel)
    {
        std::vector<bool> out;
        for (UIElementID button : kButtons)
            out.push_back(IsChildElementDisabled(panel, button));
        return out;
    }
};

TEST_F(ModeButtons, theButtonsStartDisabledAndFollowTheirKindsOnly)
{
    M* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{true, true, true}));
    // The game's kind notices: available (entity, kind, entity, text) and unavailable.
    ECM_Game74::SendNotice_10000078(0, 6, 0, nullptr);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{true, true, true})) << "kind 6 has no button";
    // Sent twice on purpose: a repeated notice must leave the button enabled and not toggle it
    // back.
    ECM_Game74::SendNotice_10000078(0, 4, 0, nullptr);
    ECM_Game74::SendNotice_10000078(0, 4, 0, nullptr);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{false, true, true}));
    // The call adds to the kinds already available: the first button, enabled by kind 4 above,
    // stays enabled although 4 is not in this list.
    panel->OnKindsAvailable({7, 9});
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{false, true, false}));
    ECM_Game74::SendNotice_1000018C(0, 4);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{true, true, false}));
    // The kinds-available notice: the scripts' map of kinds (kind -> id) and their texts.
    WordKeyIdMap kinds(7);
    // Both values are 0 and the buttons still come on, so the keys alone decide which kinds are
    // available.
    kinds.Insert(4, 0);
    kinds.Insert(5, 0);
    // The parameter is a NoticeRecord pointer, so the map goes in by cast and the receiver has to
    // read it back as the same map type. The third button stays enabled with neither 7 nor 9 in
    // the map, so this notice adds kinds as well.
    ECM_Game74::SendNotice_1000018D(0, reinterpret_cast<NoticeRecord*>(&kinds), nullptr);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{false, false, false}));
}

// The player's going ends everything the panel heard from the player; the global kind notices stay.
TEST_F(ModeButtons, thePlayersGoingEndsEverySubscriptionOnThePlayer)
{
    // The player enters before the panel is built, so the first count already includes the
    // subscription on the player.
    WorldEntity* player = PlayerEnters(0x0200000000000F11ull);
    M* panel = Make();
    ASSERT_NE(panel, nullptr);
    const gameuitest::GameUISubscriptions before = gameuitest::SubscriptionsOf(panel);
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    const gameuitest::GameUISubscriptions after = gameuitest::SubscriptionsOf(panel);
    // Exactly one source is dropped, for example from 1 to 0. Comparing with the earlier count
    // keeps the test independent of how many sources the panel listens to.
    EXPECT_EQ(after.sources + 1, before.sources);
    EXPECT_EQ(after.global.count(ECM_Game74::kId_1000018D), 1u);
}

TEST_F(ModeButtons, withoutItsRecordViewTheButtonsStayAsTheLayoutMadeThem)
{
    // The same three buttons start disabled when the record view is present, so the missing child
    // is the one difference that this test measures.
    M* panel = Make(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Disabled(panel), (std::vector<bool>{false, false, false}));
}

TEST_F(ModeButtons, activatingAButtonStartsItsKindsMode)
{
    M* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Created after the panel, so that script calls made while building it cannot enter the count.
    ScriptCallRecorder scripts;
    UIMessage message;
    message.type = M::kActivateMessage;
    // The message goes to the panel but names the second button as its target; the panel picks the
    // mode from the target.
    message.target = panel->FindDescendant(kButtons[1]);
    panel->HandleMessage(message);
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0119_0001);
    ASSERT_FALSE(scripts.pushed.empty());
    message.target = panel;
    panel->HandleMessage(message);
    EXPECT_EQ(scripts.calls, 1u) << "the panel itself starts nothing";
}

// Lives outside the fixture because the sink lambda that fills it captures nothing. TearDown
// empties it so that no value reaches the next test.
std::vector<bool> g_visibility;

class EntryList : public EntityUIWorld {
protected:
    void TearDown() override
    {
        // The sink is removed before the base class takes the world down, so a list that is hidden
        // or destroyed there reports to nobody.
        SetNoticeEntryListVisibilitySink(nullptr);
        g_visibility.clear();
        EntityUIWorld::TearDown();
    }
    // The parent is a parameter because on-screen visibility depends on it: one test puts the list
    // under an element that it can hide.
    NoticeEntryList* Make(UIElement* parent)
    {
        ElementDesc desc = Desc(0xF11, NoticeEntryList::kClassId, 200, 80);
        desc.AddChild(Desc(NoticeEntryList::kList, UIElement_ListBox::kClassNumber, 200, 60));
        desc.AddChild(Desc(NoticeEntryList::kEmptyChild, 16, 200, 20));
        return Build<NoticeEntryList>(desc, parent);
    }
};

TEST_F(EntryList, anEmptyReplaceAllClearsTheListAndShowsTheEmptyChild)
{
    NoticeEntryList* list = Make(ui->World().Root());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    UIElement* empty = list->FindDescendant(NoticeEntryList::kEmptyChild);
    // Adding hides the empty child even though the list itself still holds no item, so the child
    // follows the notices and not the item count.
    list->OnAddOne(0x70000001);
    EXPECT_FALSE(empty->IsVisible());
    // Without the entry layout mapped no entry is made, and nothing else changes.
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    list->OnReplaceAll({});
    EXPECT_TRUE(empty->IsVisible());
    list->OnReplaceAll({0x70000001, 0x70000002});
    EXPECT_FALSE(empty->IsVisible());
}

// With a player, the game's replace-all notice (a word array of record ids) reaches the list.
TEST_F(EntryList, thePlayersReplaceAllNoticeReachesTheList)
{
    NoticeEntryList* list = Make(ui->World().Root());
    ASSERT_NE(list, nullptr);
    UIElement* empty = list->FindDescendant(NoticeEntryList::kEmptyChild);
    Buffer<std::uint32_t> none, some;
    ASSERT_TRUE(some.Add(0x70000001));
    // Hides the empty child first. If the list heard the next notice, which carries no ids, the
    // child would come back, so its staying hidden shows that nothing was heard.
    list->OnAddOne(0x70000001);
    ECM_Game50::SendNotice_10000290(reinterpret_cast<NoticeObjectList*>(&none));
    EXPECT_FALSE(empty->IsVisible()) << "heard before a player exists";
    // The list already exists here, so it has to start listening when the player arrives and not
    // just when it is built.
    PlayerEnters(0x0200000000000F12ull);
    ECM_Game50::SendNotice_10000290(reinterpret_cast<NoticeObjectList*>(&none));
    EXPECT_TRUE(empty->IsVisible());
    ECM_Game50::SendNotice_10000290(reinterpret_cast<NoticeObjectList*>(&some));
    EXPECT_FALSE(empty->IsVisible());
    // Brings the empty child back, so that its hiding afterwards can come from the add-one notice
    // alone.
    ECM_Game50::SendNotice_10000290(reinterpret_cast<NoticeObjectList*>(&none));
    ECM_Game50::SendNotice_1000028E(0x70000003);
    EXPECT_FALSE(empty->IsVisible()) << "the add-one notice reaches the list";
}

// What hears the game's shown switch (the entity watch list does).
class ShownSwitchListener final : public ECM_Game03 {
public:
    // Subscribes on construction, so the listener must exist before the visibility changes it is
    // meant to record.
    ShownSwitchListener() { ECM_Game03::Subscribe(ECM_Game03::kId_100002FC, this); }
    void RecvNotice_100002FC(bool shown) override { heard.push_back(shown); }
    std::vector<bool> heard;
};

// The sink the program installs raises the shown switch with the list's new visibility.
TEST_F(EntryList, theProgramsVisibilitySinkRaisesTheShownSwitch)
{
    ShownSwitchListener listener;
    SetNoticeEntryListVisibilitySink(&RaiseNoticeEntryListShown);
    NoticeEntryList* list = Make(ui->World().Root());
    ASSERT_NE(list, nullptr);
    // Starts from a known hidden state and forgets what was heard on the way, so the two calls
    // that follow are both real changes and give {true, false}.
    list->SetVisible(false);
    listener.heard.clear();
    list->SetVisible(true);
    list->SetVisible(false);
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
}

TEST_F(EntryList, itTellsItsVisibilityOnlyWhenItsOnScreenVisibilityChanges)
{
    SetNoticeEntryListVisibilitySink([](bool visible) { g_visibility.push_back(visible); });
    UIElement* parent = ui->World().Build(Desc(0xF10, 14, 300, 100));
    ASSERT_NE(parent, nullptr);
    NoticeEntryList* list = Make(parent);
    ASSERT_NE(list, nullptr);
    // Parent and list are both hidden before the record is cleared, so the next call changes the
    // list's own flag but not what is on screen.
    parent->SetVisible(false);
    list->SetVisible(false);
    g_visibility.clear();
    list->SetVisible(true);
    EXPECT_TRUE(g_visibility.empty()) << "made visible under a hidden parent it is not on screen";
    g_visibility.clear();
    // These two calls together must give a single true; the test does not depend on which of them
    // reports it.
    parent->SetVisible(true);
    list->SetVisible(true);
    EXPECT_EQ(g_visibility, std::vector<bool>{true});
    list->SetVisible(true);
    EXPECT_EQ(g_visibility.size(), 1u);
}

class KindText : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // The first property carries the kind in the layout and the second holds the player's
        // text, so both need definitions before Make or SetEntityText uses them.
        DefineProperty(EntityKindText::kKind, PropertyType::Enum);
        DefineProperty(EntityKindText::kWatchedPlayerProperty, PropertyType::StringInfo);
    }
    EntityKindText* Make(std::uint32_t kind)
    {
        ElementDesc desc = Desc(0xF21, EntityKindText::kClassId, 200, 20);
        desc.AddChild(Desc(EntityKindText::kTextChild, 16, 200, 20));
        DescEnum(desc, EntityKindText::kKind, kind);
        return Build<EntityKindText>(desc, ui->World().Root());
    }
};

constexpr InstanceID kKindPlayer = 0x0200000000000F21ull, kStranger = 0x0300000000000F22ull;

TEST_F(KindText, itFollowsTheNoticesForItsEntityAndKindOnly)
{
    // The player has to be there before the text is built, since the text is expected to be bound
    // to the player's id right away.
    PlayerEnters(kKindPlayer);
    EntityKindText* text = Make(3);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetText(), nullptr);
    EXPECT_EQ(text->GetBoundId(), kKindPlayer);
    // The game's kind notices: available (entity, kind, entity, the text object), unavailable.
    StringInfo stranger = EntityText(u"stranger"), otherKind = EntityText(u"other kind"), mine = EntityText(u"mine");
    // Each of these two notices is wrong in one field: the first has the right kind but another
    // entity, the second the right entity but another kind. The texts differ so that a failure
    // shows which one got through.
    ECM_Game74::SendNotice_10000078(kStranger, 3, 0, &stranger);
    ECM_Game74::SendNotice_10000078(kKindPlayer, 4, 0, &otherKind);
    EXPECT_EQ(Shown(text->GetText()), u"");
    ECM_Game74::SendNotice_10000078(kKindPlayer, 3, 0, &mine);
    EXPECT_EQ(Shown(text->GetText()), u"mine");
    ECM_Game74::SendNotice_1000018C(kKindPlayer, 4);
    EXPECT_EQ(Shown(text->GetText()), u"mine");
    ECM_Game74::SendNotice_1000018C(kKindPlayer, 3);
    EXPECT_EQ(Shown(text->GetText()), u"");
    // The list holds pairs of kind and text; with kind 3 the element must pass over "two" and take
    // "three".
    text->OnKindsAvailable(kKindPlayer, {{2, EntityText(u"two")}, {3, EntityText(u"three")}});
    EXPECT_EQ(Shown(text->GetText()), u"three");
    // The kinds-available notice carries the texts by kind; another entity's is not this one's.
    HashTable<HashMapNode<std::uint32_t, StringInfo>> texts(7);
    texts.Insert(3, EntityText(u"noticed"));
    // The same table is sent first for the stranger and then for the player, so the entity id is
    // all that decides whether "noticed" appears.
    ECM_Game74::SendNotice_1000018D(kStranger, nullptr, reinterpret_cast<NoticeRecord*>(&texts));
    EXPECT_EQ(Shown(text->GetText()), u"three");
    ECM_Game74::SendNotice_1000018D(kKindPlayer, nullptr, reinterpret_cast<NoticeRecord*>(&texts));
    EXPECT_EQ(Shown(text->GetText()), u"noticed");
}

TEST_F(KindText, kindEightShowsThePlayersNameWheneverItChanges)
{
    WorldEntity* player = PlayerEnters(kKindPlayer);
    EntityKindText* text = Make(EntityKindText::kNameKind);
    ASSERT_NE(text, nullptr);
    // No notice is sent here: writing the player's property is enough to change the text. The
    // second write shows that the watch lasts beyond the first change.
    ASSERT_TRUE(SetEntityText(player, EntityKindText::kWatchedPlayerProperty, EntityText(u"Ayla")));
    EXPECT_EQ(Shown(text->GetText()), u"Ayla");
    ASSERT_TRUE(SetEntityText(player, EntityKindText::kWatchedPlayerProperty, EntityText(u"Bren")));
    EXPECT_EQ(Shown(text->GetText()), u"Bren");
}

} // namespace notice_driven_panels_test
