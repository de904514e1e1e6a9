// The group arrangement tab over its lists: the rebuild from a group result (sub-groups by
// script, one list each, the local player's list ticked without check boxes, a count that does
// not match leaving every list empty), members placed and removed by notice, ticking and the
// all check box, drops that move or swap members, and the ready button's state.
#include "game/client/ui/social/lists/GroupArrangementPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/VoiceNotices.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace group_arrangement_test {

using L = GroupArrangementList;
using P = GroupArrangementPanel;

// Member ids and sub-group ids differ in their high digits, so one kind can never equal the other.
// An expectation on kFirst or kBram therefore can't pass because the panel took a member for a
// sub-group.
constexpr InstanceID kPlayerId = 0x0200000000000001ull, kAnna = 0x0200000000000002ull, kBram = 0x0200000000000003ull,
                     kDara = 0x0200000000000004ull, kEli = 0x0200000000000005ull;
constexpr InstanceID kFirst = 0x0900000000000001ull, kSecond = 0x0900000000000002ull, kThird = 0x0900000000000003ull;
// The fixture files the row template under this key and the template entry of each list names the
// same key. The two uses must stay equal, or the lists can't find the template they make rows
// from.
constexpr DID kRowLayout = 0x21000B01;
constexpr PropertyID kTemplateEntry = 0x0E0000C1;

// Stands in for the group scripts. It makes itself the current script set while it lives, so only
// one may exist at a time. Answers come from the public fields, which a test changes between
// notices, and the calls that matter are counted or recorded for the test to read.
struct ArrangementScripts final : SocialListScripts {
    ArrangementScripts() { SocialListScripts::Set(this); }
    // Unregisters before the object goes, so the static pointer does not outlive the fixture and
    // reach the next test.
    ~ArrangementScripts() override { SocialListScripts::Set(nullptr); }
    // Replaces whatever `out` held and reports success even when the list is empty. The order
    // counts: the first id goes to the first list area, the second to the second.
    bool SubGroups(std::vector<InstanceID>& out) override
    {
        out = subGroups;
        return true;
    }
    // Answers true for kInGroup alone, and only while `inGroup` is set. Each other script asked
    // this way gets false, whatever entity is passed.
    bool Call(std::uint32_t script, const WorldEntity*) override { return script == social_scripts::kInGroup && inGroup; }
    // The member id is ignored, so `leads` speaks for whoever is asked about.
    bool CallWithMember(std::uint32_t script, const WorldEntity*, InstanceID) override
    {
        return script == social_scripts::kLeadsGroup && leads;
    }
    // Bram is the one name that resolves. Another name, or another script, gives the invalid id,
    // which is how the voice test gets a speaker from outside the group.
    InstanceID MemberNamed(std::uint32_t script, const RefWString& name) override
    {
        if (script != social_scripts::kMemberByName) return kInvalidEntityInstanceID;
        return name == RefWString(u"Bram") ? kBram : kInvalidEntityInstanceID;
    }
    // The two counted scripts fall through to the last line and so answer false; they are counted
    // for the call itself, not for a result. Split and locked answer from their fields.
    bool Ask(std::uint32_t script) override
    {
        if (script == social_scripts::kArrangeReady) ++readyAsked;
        if (script == social_scripts::kArrangeNotify) ++notified;
        if (script == social_scripts::kGroupSplit) return split;
        return script == social_scripts::kGroupLocked && locked;
    }
    bool AskAbout(std::uint32_t, InstanceID) override { return false; }
    // Keeps the pairs in call order, so a test can check both which script ran and in what
    // sequence. It returns true, as if each move or swap had been accepted.
    bool AskAboutPair(std::uint32_t script, InstanceID member, InstanceID other) override
    {
        pairs.push_back({script, member, other});
        return true;
    }
    struct Pair {
        std::uint32_t script;
        InstanceID member, other;
    };
    // The defaults describe a group of two sub-groups led by the player, neither split nor locked.
    // A test sets only what it wants to differ, and the fixture is built anew for each test.
    std::vector<InstanceID> subGroups{kFirst, kSecond};
    std::vector<Pair> pairs;
    bool inGroup = true, leads = true, split = false, locked = false;
    int readyAsked = 0, notified = 0;
};

// The parameters come member first, but the record holds the sub-group in id1 and the member in
// id2. Exchanging them would file each member under a sub-group no list has.
NamedLocation Entry(InstanceID member, InstanceID subGroup, const char16_t* name)
{
    NamedLocation entry;
    entry.id1 = subGroup;
    entry.id2 = member;
    entry.name.SetLiteral(RefWString(name), false);
    return entry;
}

class GroupArrangement : public ::testing::Test {
protected:
    // Prepares everything a panel needs before one is made: property definitions first, then the
    // row layout that uses them, then the local player. The panel itself is left to the tests,
    // since they differ in the number of lists.
    GroupArrangement()
    {
        gameuitest::AddGameUIProperties();
        const std::pair<PropertyID, PropertyType> defs[] = {
            {listprop::kTemplates, PropertyType::Array}, {listprop::kTemplateLayout, PropertyType::UInt32},
            {listprop::kTemplateId, PropertyType::Enum}, {kTemplateEntry, PropertyType::Struct},
            {L::kMemberProperty, PropertyType::InstanceID}, {L::kNameProperty, PropertyType::StringInfo},
            {L::kSubGroupProperty, PropertyType::InstanceID}, {L::kMarkedIsPlayer, PropertyType::Bool},
            {L::kChecked, PropertyType::Bool}, {P::kDisabledProperty, PropertyType::Bool},
            {P::kShareProperty, PropertyType::Bool}, {L::kPlayerStateProperty, PropertyType::Bool}};
        // The property table is reached through a global accessor, so a definition may already be
        // there from AddGameUIProperties or an earlier test. Only missing ones are added.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The row template: a frame holding the handle, the name, the icons and the check box.
        ElementDesc row = uitest::MakeDesc(L::kRowFrame, 14, 0, 0, 100, 10);
        for (UIElementID child : {L::kRowHandle, L::kRowBack, L::kRowClassIcon, L::kRowCheckBox, L::kRowExtra})
            row.AddChild(uitest::MakeDesc(child, 14, 0, 0, 10, 10));
        row.AddChild(uitest::MakeDesc(L::kRowName, 16, 0, 0, 40, 10));
        ElementDesc mark = uitest::MakeDesc(L::kRowMarkIcon, 14, 0, 0, 8, 8);
        // The tests read the icon's state back, so the template has to offer each state they
        // expect to see.
        uitest::AddStates(mark, {L::kPlainState, L::kMarkedState, L::kAssistantState});
        row.AddChild(mark);
        ElementDesc state = uitest::MakeDesc(L::kRowStateIcon, 14, 0, 0, 8, 8);
        uitest::AddStates(state, {L::kStateOn, L::kStateOff, L::kStateTold});
        row.AddChild(state);
        layouts.Add(kRowLayout)->AddElement(row);
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
    }
    // A host with the group area and `lists` list areas, each with its list box and check boxes.
    UIElement* Host(std::size_t lists)
    {
        UIElement* host = elements.Plain(0x7B00, 0, 0, 400, 300);
        // The ready button and share box hang on the host itself, outside the group area, so they
        // exist even in tests that ask for a single list.
        for (UIElementID button : {P::kReadyButton, P::kShareBox}) elements.Plain(button, 0, 0, 10, 10, host);
        UIElement* area = elements.Plain(P::kGroupArea, 0, 0, 400, 300, host);
        // Builds the first `lists` areas and no more, so `lists` must not exceed the number of
        // entries in kListAreas. The panel stops at the first area it doesn't find: Host(2) gives
        // a panel with two lists.
        for (std::size_t i = 0; i < lists; ++i) {
            UIElement* listArea = elements.Plain(P::kListAreas[i], 0, 0, 100, 300, area);
            for (UIElementID box : {L::kAllCheckBox, L::kCheckBoxHeader}) elements.Plain(box, 0, 0, 10, 10, listArea);
            ElementDesc list = uitest::MakeDesc(L::kListBox, UIElement_ListBox::kClassNumber, 0, 0, 100, 200);
            // The template property is nested: an array with one struct entry, whose two members
            // give the layout key and the element id within that layout. Here they lead to
            // kRowLayout and kRowFrame, the frame described in the constructor.
            PropertyValue templates(listprop::kTemplates);
            PropertyValue entry(kTemplateEntry);
            PropertyValue layout(listprop::kTemplateLayout);
            layout.SetUInt(kRowLayout);
            PropertyValue id(listprop::kTemplateId);
            id.SetEnum(L::kRowFrame);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateLayout, layout);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateId, id);
            templates.Append(entry);
            // The property goes into the description before Build turns it into an element,
            // because the description is a local that is gone after this pass of the loop.
            list.properties.Insert(listprop::kTemplates, templates);
            elements.World().Build(list, listArea);
        }
        return host;
    }
    std::unique_ptr<P> MakePanel(std::size_t lists)
    {
        // The host must be complete before the panel is constructed over it. The login notice
        // follows because it is what makes the panel listen to the local player; the departure
        // test below relies on calling it again for that.
        auto panel = std::make_unique<P>(&root, Host(lists));
        panel->RecvNotice_LoginFinished();
        return panel;
    }
    // The player, Anna and Eli in the first sub-group, Bram and Dara in the second, one member in
    // a sub-group no list shows; Anna is the marked member.
    static ScriptQueryResult Group()
    {
        // Five entries in three sub-groups, each keyed by its member id. With lists for kFirst and
        // kSecond only, Eli's entry finds no list and four rows result. `owner` is what the panel
        // takes as the marked member.
        ScriptQueryResult result;
        result.owner = kAnna;
        result.AddEntry(kPlayerId, Entry(kPlayerId, kFirst, u"Tester"));
        result.AddEntry(kAnna, Entry(kAnna, kFirst, u"Anna"));
        result.AddEntry(kBram, Entry(kBram, kSecond, u"Bram"));
        result.AddEntry(kDara, Entry(kDara, kSecond, u"Dara"));
        result.AddEntry(kEli, Entry(kEli, kThird, u"Eli"));
        return result;
    }
    // False covers three cases: no element, no such property on it, or the property set to false.
    // An expectation of "not ticked" therefore also holds for a row that is missing.
    static bool Ticked(UIElement* element)
    {
        bool ticked = false;
        return element != nullptr && element->GetBoolProperty(L::kChecked, ticked) && ticked;
    }
    // Passes a null row through as null, so RowOf can be nested here directly. Callers that go on
    // to use the result with an arrow still need the row to exist.
    static UIElement* Child(UIElement* row, UIElementID id) { return row != nullptr ? row->FindDescendant(id) : nullptr; }
    UIElement* AllBox(P& panel, std::size_t list)
    {
        // Each list area holds a box with the same id, so the search first narrows to one area.
        // Searching from the host could not tell the lists apart.
        return panel.GetHostElement()->FindDescendant(P::kListAreas[list])->FindDescendant(L::kAllCheckBox);
    }
    // Hands the message straight to the list without the input router. A pointer passed in `p1`
    // only has to stay valid until this call returns.
    static void Send(L& list, std::uint32_t type, UIElementID id, UIElement* target, std::uintptr_t p1 = 0,
                     std::uintptr_t p2 = 0)
    {
        UIMessage message;
        message.type = type;
        message.targetId = id;
        message.target = target;
        message.param1 = p1;
        message.param2 = p2;
        list.HandleMessage(message);
    }

    // These are built in this order before the constructor body runs and destroyed in reverse.
    // Panels are locals of the tests, so a panel is gone before the elements, entities and scripts
    // it refers to.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
    UIMainFramework root;
    ArrangementScripts scripts;
    WorldEntity* player = nullptr;
};

TEST_F(GroupArrangement, aGroupResultFillsOneListASubGroupAndTheLocalListIsTickedWithoutCheckBoxes)
{
    auto panel = MakePanel(2);
    ASSERT_EQ(panel->ListCount(), 2u) << "the lists end at the first missing area";
    const ScriptQueryResult group = Group();
    // The sender takes a non-const pointer, hence the cast. The result is declared const and is
    // sent again later, so the handlers must only read it.
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), const_cast<ScriptQueryResult*>(&group));
    EXPECT_EQ(panel->Describe(), "Group arrangement panel: 2 lists, 4 rows") << "the third sub-group has no list";
    L& mine = panel->List(0);
    L& other = panel->List(1);
    EXPECT_EQ(mine.GetSubGroup(), kFirst);
    EXPECT_EQ(panel->ListOf(kSecond), &other);
    EXPECT_TRUE(mine.IsLocalList());
    EXPECT_FALSE(other.IsLocalList());
    // The local list's box is ticked although it is hidden, so its value and its visibility are
    // separate checks.
    EXPECT_TRUE(Ticked(AllBox(*panel, 0)));
    EXPECT_FALSE(AllBox(*panel, 0)->IsVisible()) << "the local list shows no check boxes";
    EXPECT_FALSE(Child(mine.RowOf(kAnna), L::kRowCheckBox)->IsVisible());
    EXPECT_TRUE(Child(other.RowOf(kBram), L::kRowCheckBox)->IsVisible());
    EXPECT_TRUE(Ticked(AllBox(*panel, 1))) << "nobody is unticked yet";
    // The rows made after the marking show the scripts' mark state (neither leader nor assistant).
    EXPECT_EQ(mine.GetMarked(), kAnna);
    EXPECT_EQ(Child(mine.RowOf(kAnna), L::kRowMarkIcon)->GetState(), L::kPlainState);
    std::uint64_t subGroup = 0;
    EXPECT_TRUE(Child(other.RowOf(kDara), L::kRowHandle)->GetInstanceIDProperty(L::kSubGroupProperty, subGroup));
    EXPECT_EQ(subGroup, kSecond);

    // With another count of sub-groups than lists, nothing is assigned and no row is made.
    scripts.subGroups = {kFirst};
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), const_cast<ScriptQueryResult*>(&group));
    EXPECT_EQ(panel->Describe(), "Group arrangement panel: 2 lists, 0 rows");
    // kFirst is still among the scripts' sub-groups, yet one id against two lists is a mismatch,
    // and the assignment made by the first result is dropped too.
    EXPECT_EQ(panel->List(0).GetSubGroup(), kInvalidEntityInstanceID);
    EXPECT_EQ(panel->ListOf(kFirst), nullptr);
}

TEST_F(GroupArrangement, memberNoticesPlaceRefillAndRemoveRowsAndTheClearNoticeEmptiesEveryList)
{
    auto panel = MakePanel(2);
    const ScriptQueryResult group = Group();
    Entity* source = AsNoticeEntity(player);
    ECM_Game12::SendNoticeToSource_100001B3(source, const_cast<ScriptQueryResult*>(&group));
    // Eli had no row after the group result, as kThird has no list. Naming kSecond here gives the
    // second list its third member.
    NamedLocation newcomer = Entry(kEli, kSecond, u"Eli");
    ECM_Game12::SendNoticeToSource_10000147(source, kEli, &newcomer);
    ASSERT_NE(panel->List(1).RowOf(kEli), nullptr);
    newcomer.name.SetLiteral(RefWString(u"Elias"), false);
    // The same member id with a new name must find the existing row: the count stays at 3 instead
    // of rising to 4, and the name text changes.
    ECM_Game12::SendNoticeToSource_10000147(source, kEli, &newcomer);
    EXPECT_EQ(panel->List(1).RowCount(), 3u) << "a second entry fills the row again";
    auto* name = static_cast<UIElement_Text*>(Child(panel->List(1).RowOf(kEli), L::kRowName)->IsA(UIElement_Text::kClassNumber));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->GetText().GetView()), u"Elias");

    // The split group's notices count only while the group is split.
    ECM_Game03::SendNoticeToSource_1000005A(source, kEli);
    EXPECT_NE(panel->List(1).RowOf(kEli), nullptr);
    scripts.split = true;
    ECM_Game03::SendNoticeToSource_1000005A(source, kEli);
    EXPECT_EQ(panel->List(1).RowOf(kEli), nullptr);
    ECM_Game03::SendNoticeToSource_100001F9(source, kBram);
    EXPECT_EQ(panel->List(1).GetMarked(), kBram);
    EXPECT_EQ(Child(panel->List(0).RowOf(kAnna), L::kRowMarkIcon)->GetState(), L::kPlainState);
    // The assistant mark follows from the notice alone, since AskAbout answers false for every
    // member.
    ECM_Game12::SendNoticeToSource_10000202(source, kDara);
    EXPECT_EQ(Child(panel->List(1).RowOf(kDara), L::kRowMarkIcon)->GetState(), L::kAssistantState);

    // This notice empties the rows and also undoes the assignment of sub-groups, so ListOf finds
    // nothing until another group result arrives.
    ECM_Game03::SendNoticeToSource_100000E0(source);
    EXPECT_EQ(panel->Describe(), "Group arrangement panel: 2 lists, 0 rows");
    EXPECT_EQ(panel->ListOf(kSecond), nullptr);
}

TEST_F(GroupArrangement, untickingOneMemberUnticksTheAllBoxAndTheChoiceOutlivesARebuild)
{
    auto panel = MakePanel(2);
    const ScriptQueryResult group = Group();
    Entity* source = AsNoticeEntity(player);
    ECM_Game12::SendNoticeToSource_100001B3(source, const_cast<ScriptQueryResult*>(&group));
    L& other = panel->List(1);
    UIElement* box = Child(other.RowOf(kBram), L::kRowCheckBox);
    // The property is set by hand because no real click toggles it here. The list looks at the
    // box's value when the select message comes, so the value has to change first.
    box->SetBoolProperty(L::kChecked, false);
    Send(other, uimsg::kSelect, L::kRowCheckBox, box);
    EXPECT_TRUE(panel->IsUnticked(kBram)) << "the choice goes out by notice and the panel keeps it";
    EXPECT_FALSE(Ticked(AllBox(*panel, 1)));
    // A rebuild makes the rows again, so from here Bram's box is looked up afresh through RowOf
    // and the earlier `box` pointer is not used.
    ECM_Game12::SendNoticeToSource_100001B3(source, const_cast<ScriptQueryResult*>(&group));
    EXPECT_FALSE(Ticked(Child(panel->List(1).RowOf(kBram), L::kRowCheckBox))) << "kept across the rebuild";
    EXPECT_TRUE(Ticked(Child(panel->List(1).RowOf(kDara), L::kRowCheckBox)));

    UIElement* all = AllBox(*panel, 1);
    all->SetBoolProperty(L::kChecked, true);
    // Ticking the all box clears the panel's remembered choice and ticks the rows as well. Doing
    // only one of these would leave Bram's box and IsUnticked disagreeing.
    Send(panel->List(1), uimsg::kSelect, L::kAllCheckBox, all);
    EXPECT_FALSE(panel->IsUnticked(kBram));
    EXPECT_TRUE(Ticked(Child(panel->List(1).RowOf(kBram), L::kRowCheckBox)));
    EXPECT_TRUE(Ticked(all));
}

TEST_F(GroupArrangement, dropsMoveAMemberToAnotherSubGroupOrSwapTwoAndNothingElse)
{
    auto panel = MakePanel(2);
    const ScriptQueryResult group = Group();
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), const_cast<ScriptQueryResult*>(&group));
    L& mine = panel->List(0);
    L& other = panel->List(1);
    UIElement* bram = Child(other.RowOf(kBram), L::kRowHandle);
    UIElement* anna = Child(mine.RowOf(kAnna), L::kRowHandle);
    // As the input router delivers a drop: its record, to the target (the drag's source's copy,
    // with the target elsewhere, counts for nothing).
    const auto drop = [&](L& list, UIElementID id, UIElement* target, bool flag = true) {
        // Each drop drags Bram's handle; only the place and the record's own target vary. With
        // `flag` false the record has no target although the message does, and such a drop must be
        // ignored. The record lives on the stack, which suffices because Send returns after
        // handling it.
        UIDropRecord record{bram, nullptr, flag ? target : nullptr, false};
        Send(list, uimsg::kDrop, id, target, reinterpret_cast<std::uintptr_t>(&record));
    };
    // Bram belongs to kSecond, so a drop on the first list's box asks for a move of kBram to
    // kFirst. A drop on Anna's handle below asks for a swap of the two instead.
    drop(mine, L::kListBox, mine.GetListBox());
    drop(other, L::kListBox, other.GetListBox()); // its own sub-group
    drop(mine, L::kRowHandle, anna);
    drop(other, L::kRowHandle, bram); // itself
    drop(mine, L::kListBox, mine.GetListBox(), false); // no drag record flag
    // Five drops, two requests: the own sub-group, the own handle and the record without a target
    // add none. The check is an ASSERT because the lines below index into the vector.
    ASSERT_EQ(scripts.pairs.size(), 2u);
    EXPECT_EQ(scripts.pairs[0].script, social_scripts::kArrangeMove);
    EXPECT_EQ(scripts.pairs[0].member, kBram);
    EXPECT_EQ(scripts.pairs[0].other, kFirst);
    EXPECT_EQ(scripts.pairs[1].script, social_scripts::kArrangeSwap);
    EXPECT_EQ(scripts.pairs[1].other, kAnna);
}

// The chat client's voice notices name the member; the scripts say which member has that name.
TEST_F(GroupArrangement, theChatClientsVoiceNoticesReachTheNamedMembersStateIcon)
{
    auto panel = MakePanel(2);
    const ScriptQueryResult group = Group();
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), const_cast<ScriptQueryResult*>(&group));
    UIElement* icon = Child(panel->List(1).RowOf(kBram), L::kRowStateIcon);
    ASSERT_NE(icon, nullptr);
    // Starts from off and hidden, so that each later change can be seen. The voice state notice is
    // then checked through visibility and the talking notice through the icon's state.
    icon->SetState(L::kStateOff);
    icon->SetVisible(false);
    FireVoiceStateNotice(RefWString(u"Stranger"), true);
    EXPECT_FALSE(icon->IsVisible()) << "a name outside the group changes no row";
    FireVoiceStateNotice(RefWString(u"Bram"), true);
    EXPECT_TRUE(icon->IsVisible());
    FireVoiceStateNotice(RefWString(u"Bram"), false);
    EXPECT_FALSE(icon->IsVisible());

    // The talking notice counts only in a split group; a lit icon keeps its state.
    FireTalkingNotice(2, RefWString(u"Bram"), true);
    EXPECT_EQ(icon->GetState(), L::kStateOff);
    EXPECT_EQ(scripts.notified, 0);
    scripts.split = true;
    // The same notice as before the split now changes the icon, which shows that the split flag is
    // asked for at each notice.
    FireTalkingNotice(2, RefWString(u"Bram"), true);
    EXPECT_EQ(icon->GetState(), L::kStateTold);
    FireTalkingNotice(0, RefWString(u"Bram"), false);
    EXPECT_EQ(icon->GetState(), L::kStateOff);
    icon->SetState(L::kStateOn);
    FireTalkingNotice(2, RefWString(u"Bram"), true);
    EXPECT_EQ(icon->GetState(), L::kStateOn);
    // Three notices came after the split, and the last counts even though the lit icon ignored it.
    // The one sent before the split is not among them.
    EXPECT_EQ(scripts.notified, 3) << "the scripts hear each one of the split group";
}

// The local player going (physics 0x1F) takes the panel's share listener off it: a later change
// of the share property leaves the box as it was.
TEST_F(GroupArrangement, thePlayersDepartureEndsThePanelsHearingOfItsShareProperty)
{
    auto panel = MakePanel(1);
    UIElement* box = panel->GetHostElement()->FindDescendant(P::kShareBox);
    // The box follows the player's property with no message to the panel, so this first change
    // proves that the listener is in place before the departure is tried.
    gameuitest::GameUIEntityWorld::SetBool(player, P::kShareProperty, true);
    EXPECT_TRUE(Ticked(box));
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    gameuitest::GameUIEntityWorld::SetBool(player, P::kShareProperty, false);
    EXPECT_TRUE(Ticked(box)) << "no longer heard";
    panel->RecvNotice_LoginFinished();
    gameuitest::GameUIEntityWorld::SetBool(player, P::kShareProperty, false);
    // The property is already false at this point. Going to true and back guarantees a real change
    // to false after the login, whether or not setting an equal value is announced.
    gameuitest::GameUIEntityWorld::SetBool(player, P::kShareProperty, true);
    gameuitest::GameUIEntityWorld::SetBool(player, P::kShareProperty, false);
    EXPECT_FALSE(Ticked(box)) << "heard again after the next login";
}

TEST_F(GroupArrangement, theReadyButtonIsForTheLeaderOfAnUnsplitUnlockedGroup)
{
    auto panel = MakePanel(1);
    struct Case {
        bool inGroup, leads, split, locked, enabled;
    };
    // The first case is the only enabled one, and each of the others differs from it in a single
    // flag. A failure thus points to one condition.
    const Case cases[] = {{true, true, false, false, true},  {false, true, false, false, false},
                          {true, false, false, false, false}, {true, true, true, false, false},
                          {true, true, false, true, false}};
    UIElement* button = panel->GetHostElement()->FindDescendant(P::kReadyButton);
    for (const Case& c : cases) {
        scripts.inGroup = c.inGroup;
        scripts.leads = c.leads;
        scripts.split = c.split;
        scripts.locked = c.locked;
        // Changing the script fields announces nothing, so the panel has to be told to ask again.
        panel->UpdateButtons();
        // Starts as false so that a button on which the property was never set reads as enabled.
        bool disabled = false;
        button->GetBoolProperty(P::kDisabledProperty, disabled);
        // The flags are printed in the order of the struct, so a failure in the split case shows
        // 1110.
        EXPECT_EQ(!disabled, c.enabled) << c.inGroup << c.leads << c.split << c.locked;
    }
    // The message goes to the panel directly, not through the button. The last case has left the
    // group locked, and the request still reaches the scripts once: the panel's handler does not
    // look at the disabled state.
    UIMessage click;
    click.type = uimsg::kSelect;
    click.targetId = P::kReadyButton;
    panel->HandleMessage(click);
    EXPECT_EQ(scripts.readyAsked, 1);
}

} // namespace group_arrangement_test
