// The group windows: a record without exactly four group ids leaves every window empty, the
// player's own group takes the first window and the others the next ones in turn, a new group's
// data changes nothing while lists are shown, a member out of sight is named and the target
// cleared, and a plug-in that suppresses the panel keeps the windows hidden.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/social/fellowship/FellowshipMemberList.h"
#include "game/client/ui/social/groups/FellowshipGroupList.h"
#include "game/client/ui/social/groups/GroupMemberList.h"
#include "game/client/ui/social/groups/GroupWindowsPorts.h"
#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"
#include "support/gameui/GameUITestKit.h"

namespace groupwindows_test {

using G = gmGroupWindowsHandler;
// Only kPlayer and kMate are made as entities by the fixture. kFar exists just as an id in
// records, which is what puts it out of sight.
constexpr InstanceID kPlayer = 0x0200000000000051ull, kMate = 0x0200000000000052ull, kFar = 0x0200000000000053ull;
constexpr InstanceID kOwnGroup = 0x0900000000000001ull, kGroupB = 0x0900000000000002ull,
                     kGroupC = 0x0900000000000003ull, kGroupD = 0x0900000000000004ull;

// Stands in for the framework that builds windows from a layout: it answers only the handler's
// layout key and gives each window the list child the handler looks for.
class WindowsHost final : public UIMainFramework {
public:
    explicit WindowsHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != G::kLayoutKey) return nullptr;
        ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 200, 200);
        window.AddChild(uitest::MakeDesc(G::kList, 7, 0, 0, 200, 180));
        return m_world.Build(window);
    }
    // Only the caller's slot is cleared. The element itself is left to the test world that built
    // it.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// A list that counts calls instead of showing rows, so a test can tell which group's list the
// handler reached and how often.
struct FakeList final : GroupMemberList {
    void SetFirstWindowShown(bool) override {}
    void SetOptionA(bool) override {}
    void SetStyle(std::uint32_t v) override { style = v; }
    void SetOptionC(bool) override {}
    void SetOptionB(bool on) override { optionB = on; }
    void SetGroupId(InstanceID g) override { group = g; }
    InstanceID GetGroupId() const override { return group; }
    // Knows kFar whatever the group. The set flag matters to the click test, which expects the
    // flagged text for this member.
    bool FindMember(InstanceID id, GroupMemberRecord& out) const override
    {
        if (id != kFar) return false;
        out.name.SetLiteral(RefWString(u"Rook"), false);
        out.flag = true;
        return true;
    }
    // True only in the list that was given kGroupB, so the answer depends on SetGroupId having
    // been called first.
    bool KnowsId(InstanceID id) const override { return id == kFar && group == kGroupB; }
    void Fill(const ScriptQueryResult&) override { ++fills; }
    void AddPoints(InstanceID, const NamedLocation&) override { ++points; }
    void Mark(InstanceID, const NamedLocation&) override { ++marks; }
    void Refresh() override {}
    InstanceID group = kInvalidEntityInstanceID;
    std::uint32_t style = 0;
    bool optionB = false;
    int fills = 0, points = 0, marks = 0;
};

// Installs itself for as long as it lives and then sets null. With nothing installed, Get hands
// out the program's own lists, on which the last test relies.
struct FakePorts final : GroupWindowsPorts {
    FakePorts() { GroupWindowsPorts::Set(this); }
    ~FakePorts() override { GroupWindowsPorts::Set(nullptr); }
    // The handler owns the list it gets, so a FakeList pointer taken from ListFor must not be used
    // after the windows are cleared or rebuilt.
    std::unique_ptr<GroupMemberList> MakeList(UIElement*, UIElement_ListBox*) override
    {
        return std::make_unique<FakeList>();
    }
};

struct FakeScripts final : GroupWindowsScripts {
    FakeScripts() { GroupWindowsScripts::Set(this); }
    ~FakeScripts() override { GroupWindowsScripts::Set(nullptr); }
    // Reports success whatever the number of ids, so it is left to the handler to refuse a count
    // other than four.
    bool GroupIds(std::vector<InstanceID>& out) override
    {
        out = groups;
        return true;
    }
    bool OptionsApply() override { return true; }
    bool MarksLocation(InstanceID) override { return true; }
    void MemberAction(WorldEntity*, InstanceID member) override { actions.push_back(member); }
    void Target(WorldEntity*, InstanceID member) override { targets.push_back(member); }
    void TellPlayer(WorldEntity*, const StringInfo& text) override { told.push_back(text.GetToken()); }
    // Four ids, as the handler demands, with the player's group second and one invalid. This order
    // makes both the move to the first window and the skipping of the invalid id visible.
    std::vector<InstanceID> groups{kGroupB, kOwnGroup, kInvalidEntityInstanceID, kGroupC};
    std::vector<InstanceID> actions, targets;
    std::vector<std::uint32_t> told;
};

struct SuppressingPlugins final : PluginServicesPort {
    RefWString GetLoadedPluginsText() override { return RefWString(); }
    bool IsElementSuppressed(std::uint32_t element) override { return element == G::kPanelKey; }
};

class GroupWindows : public ::testing::Test {
protected:
    GroupWindows()
    {
        // A definition is added only where none is found, so one that already exists is left as it
        // is.
        for (PropertyID id : {G::kShowA, G::kShowB, G::kShowC})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(kPlayer));
        entities.Make(kMate);
        // The handler is built in the constructor's body, when the member ports, scripts and host
        // are already in place for it to use.
        handler = std::make_unique<G>(&host);
        NamedLocation own;
        own.id1 = kOwnGroup;
        // The key is the member and id1 its group. The player's entry is what tells the handler
        // which of the four groups is the player's own.
        record.AddEntry(kPlayer, own);
        NamedLocation far;
        far.id1 = kGroupB;
        record.AddEntry(kFar, far);
    }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakePorts ports;
    FakeScripts scripts;
    WindowsHost host{ui.World()};
    // Declared after the ports, the scripts and the host, so it is destroyed before them and can
    // still reach them while it goes.
    std::unique_ptr<G> handler;
    ScriptQueryResult record;
};

TEST_F(GroupWindows, thePlayersGroupTakesTheFirstWindowAndTheOthersTheNextInTurn)
{
    ASSERT_EQ(handler->WindowCount(), 4u);
    // The ids come as B, own, invalid, C. The own group takes window 0, B and C follow in windows
    // 1 and 2, and window 3 gets no list.
    handler->Rebuild(record);
    EXPECT_EQ(handler->ListCount(), 3u) << "the invalid id takes no window";
    EXPECT_EQ(handler->WindowOf(kOwnGroup), handler->GetWindow(0));
    EXPECT_EQ(handler->WindowOf(kGroupB), handler->GetWindow(1));
    EXPECT_EQ(handler->WindowOf(kGroupC), handler->GetWindow(2));
    // kFar's location carries kGroupB in id1, so B's list receives exactly one call for it.
    EXPECT_EQ(static_cast<FakeList*>(handler->ListFor(kGroupB))->points, 1) << "the record's locations go to their lists";
    EXPECT_TRUE(handler->GetWindow(3)->IsVisible() || !handler->IsShown());
}

TEST_F(GroupWindows, theHandlerHearsTheCommandUpdatesWhileItLives)
{
    UIElementManager& manager = ui.World().Manager();
    EXPECT_EQ(manager.GetUpdateRequestCount(handler.get(), G::kCommandUpdates), 1u);
    // After the reset this pointer serves only as the key for the manager's count; the object
    // behind it is gone and must not be touched.
    const UIElementObserver* gone = handler.get();
    handler.reset();
    EXPECT_EQ(manager.GetUpdateRequestCount(gone, G::kCommandUpdates), 0u);
}

TEST_F(GroupWindows, aRecordWithoutExactlyFourGroupIdsLeavesEveryWindowEmpty)
{
    // Three ids, five and none all fail alike. The five include a repeated kGroupD, which is not
    // dropped to reach four.
    for (const std::vector<InstanceID>& ids : {std::vector<InstanceID>{kOwnGroup, kGroupB, kGroupC},
                                               std::vector<InstanceID>{kOwnGroup, kGroupB, kGroupC, kGroupD, kGroupD},
                                               std::vector<InstanceID>{}}) {
        scripts.groups = ids;
        handler->Rebuild(record);
        EXPECT_EQ(handler->ListCount(), 0u) << ids.size();
    }
    ScriptQueryResult noOwnGroup;
    // The ids are now four valid ones, so the count can't be the reason for the refusal: the empty
    // record has no entry for kPlayer and its group can't be found.
    scripts.groups = {kOwnGroup, kGroupB, kGroupC, kGroupD};
    handler->Rebuild(noOwnGroup);
    EXPECT_EQ(handler->ListCount(), 0u) << "a record without the player's own entry";
}

TEST_F(GroupWindows, aNewGroupsDataChangesNothingWhileListsOrTheExtraWindowsAreShown)
{
    ScriptQueryResult data;
    // For a group's data the owner field holds the group id, and it decides which window's list is
    // filled.
    data.owner = kGroupD;
    handler->UpdateGroup(data);
    ASSERT_EQ(handler->ListCount(), 1u) << "nothing shown: the first window takes it";
    EXPECT_EQ(handler->WindowOf(kGroupD), handler->GetWindow(0));
    EXPECT_EQ(static_cast<FakeList*>(handler->ListFor(kGroupD))->fills, 1);
    data.owner = kGroupC;
    // kGroupD's list is already shown, so data for kGroupC gets no list, although three windows
    // are still free.
    handler->UpdateGroup(data);
    EXPECT_EQ(handler->ListFor(kGroupC), nullptr);
    data.owner = kGroupD;
    handler->UpdateGroup(data);
    EXPECT_EQ(handler->ListCount(), 1u) << "a shown group's data replaces its list in its window";
    // The notice drops every list. Without it the refusal further down could come from kGroupD's
    // list instead of from the extra windows.
    handler->RecvNotice_100000E0(nullptr);
    EXPECT_EQ(handler->ListCount(), 0u);
    // With the extra windows shown even an empty set of windows takes no new group, so the list
    // count stays at 0.
    handler->ShowExtraWindows(true);
    data.owner = kGroupC;
    handler->UpdateGroup(data);
    EXPECT_EQ(handler->ListCount(), 0u);
}

TEST_F(GroupWindows, clickingAMemberOutOfSightNamesItAndClearsTheTarget)
{
    handler->Rebuild(record);
    // kFar has no entity, so the handler asks its lists for the record. Its flag is set, which
    // selects kFlaggedToken, and the invalid id is sent as the target to clear it.
    handler->TargetMember(kFar);
    EXPECT_EQ(scripts.told, (std::vector<std::uint32_t>{G::kFlaggedToken}));
    EXPECT_EQ(scripts.targets, (std::vector<InstanceID>{kInvalidEntityInstanceID}));
    // kMate has an entity, so it is targeted directly and no second text is sent.
    handler->TargetMember(kMate);
    EXPECT_EQ(scripts.targets.back(), kMate) << "a live member is targeted";
    EXPECT_EQ(scripts.told.size(), 1u);
}

TEST_F(GroupWindows, withThePanelSuppressedByAPlugInTheWindowsNeverShow)
{
    SuppressingPlugins plugins;
    // The port keeps a pointer to a local object, so it has to be uninstalled before the test
    // ends.
    PluginServicesPort::Install(&plugins);
    handler->RecvNotice_100001DE(nullptr);
    EXPECT_FALSE(handler->IsShown());
    EXPECT_FALSE(handler->GetWindow(0)->IsVisible());
    PluginServicesPort::Install(nullptr);
    // The same notice now shows the window, so suppression is asked for at each notice and not
    // remembered from the first.
    handler->RecvNotice_100001DE(nullptr);
    EXPECT_TRUE(handler->GetWindow(0)->IsVisible());
}

TEST_F(GroupWindows, theOptionsReachEveryList)
{
    // The lists have to exist before the option changes, since the test reads the value from a
    // list made here.
    handler->Rebuild(record);
    PropertyValue optionB(G::kShowB);
    optionB.SetBool(true);
    // The id in the property picks the option: kShowB arrives at the list as SetOptionB.
    handler->OnPropertyChanged(nullptr, optionB, optionB);
    EXPECT_TRUE(static_cast<FakeList*>(handler->ListFor(kOwnGroup))->optionB);
}

} // namespace groupwindows_test

namespace groupwindows_test {

// The fellowship world of the program's own group lists: the player, items made from the
// requested entry of the member layout, no scripts' marks.
class GroupFellowship final : public FellowshipServices {
public:
    explicit GroupFellowship(gameuitest::GameUIElementWorld& ui) : m_ui(ui) {}
    InstanceID LocalPlayer() override { return kPlayer; }
    InstanceID PlayerTarget() override { return kInvalidEntityInstanceID; }
    std::uint32_t PlayerAlignmentCode() override { return 0; }
    double Now() override { return 0.0; }
    UIElement* CreateItem(std::uint32_t layoutKey, UIElementID id) override
    {
        // The layout and entry asked for are logged, because the item built below looks the same
        // for any of them.
        requested.emplace_back(layoutKey, id);
        UIElement* item = m_ui.World().Manager().InstantiateElement(nullptr, nullptr, uitest::MakeDesc(id, 14, 0, 0, 100, 20));
        m_ui.Text(FellowshipMemberEntry::kNameText, u"", item);
        m_ui.Text(FellowshipMemberEntry::kLevelText, u"", item);
        return item;
    }
    void SetPlayerBool(PropertyID, bool) override {}
    bool IsMemberMarked(InstanceID) override { return false; }
    bool ShowsFellowMark(InstanceID) override { return false; }
    bool UsesLeaderVariant() override { return false; }
    bool ShowsState3b(InstanceID) override { return false; }
    void SelectMember(InstanceID) override {}
    void CycleTargetTo(InstanceID) override {}
    void SubscribeToPlayer(Listener*, const std::vector<std::pair<char, std::uint32_t>>&) override {}
    std::vector<std::pair<std::uint32_t, UIElementID>> requested;

private:
    gameuitest::GameUIElementWorld& m_ui;
};

// Leaves both ids unset; the key given to AddEntry says which member it is.
NamedLocation GroupMember(const char16_t* name, bool flag)
{
    NamedLocation member;
    member.name.SetLiteral(RefWString(name), false);
    member.flag1 = flag;
    return member;
}


// The group windows' own member lists are fellowship member lists: each member of the group's
// data is an entry made from the member layout (the entry the handler's first-window and option-A
// settings pick), named and carrying its id; the player is kept without an entry; a member notice
// removes a member; and a list that goes takes its entries' items with it.
TEST(GroupWindowLists, theProgramsMemberListsAreFellowshipListsOverTheWindowsList)
{
    gameuitest::GameUIElementWorld ui;
    if (MasterProperty::Get()->FindDefinition(FellowshipMemberEntry::kMemberId) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(FellowshipMemberEntry::kMemberId, PropertyType::InstanceID));
    RegisterGameUIFactories(&ui.World().Manager());
    GroupFellowship fellowship(ui);
    // Installed before the list is made and put back only after the inner block has destroyed it,
    // since the list draws its items from this object.
    FellowshipServices* previous = SetFellowshipServices(&fellowship);
    UIElement* window = ui.Plain(0x6E00, 0, 0, 200, 200);
    auto* box = static_cast<UIElement_ListBox*>(ui.World().Build(uitest::MakeDesc(G::kList, 7, 0, 0, 200, 180), window));
    {
        // No fake ports are alive here, so this gives the program's own list, a
        // FellowshipGroupList, over the box.
        std::unique_ptr<GroupMemberList> list = GroupWindowsPorts::Get().MakeList(window, box);
        // These settings decide which layout entry is asked for, so they come before Fill. First
        // window hidden with option A on leads to kItemFlavour.
        list->SetFirstWindowShown(false);
        list->SetOptionA(true);
        list->SetStyle(1);
        list->SetOptionC(false);
        list->SetOptionB(false);
        list->SetGroupId(kGroupB);
        ScriptQueryResult data;
        data.owner = kGroupB;
        data.AddEntry(kPlayer, GroupMember(u"Self", false));
        data.AddEntry(kMate, GroupMember(u"Rook", true));
        list->Fill(data);
        ASSERT_EQ(box->GetItemCount(), 1) << "the player has no entry of its own";
        UIElement* item = box->GetItem(0);
        InstanceID id = kInvalidEntityInstanceID;
        EXPECT_TRUE(item->GetInstanceIDProperty(FellowshipMemberEntry::kMemberId, id));
        EXPECT_EQ(id, kMate);
        // The cast gives null both for a missing child and for one of another type, so the check
        // must stop the test before the text is read.
        auto* name = dynamic_cast<UIElement_Text*>(item->FindDescendant(FellowshipMemberEntry::kNameText));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(name->GetText().GetView()), u"Rook");
        // The name and the level are the texts the entry shows, not their tooltips.
        EXPECT_TRUE(name->GetTooltipText().IsEmpty());
        UIElement* level = item->FindDescendant(FellowshipMemberEntry::kLevelText);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->GetTooltipText().IsEmpty());
        EXPECT_EQ(fellowship.requested.back(),
                  (std::pair{FellowshipMemberList::kItemLayout, FellowshipMemberList::kItemFlavour}));
        GroupMemberRecord record;
        ASSERT_TRUE(list->FindMember(kMate, record));
        // The flag comes from flag1 of the member's location, which was set for Rook.
        EXPECT_TRUE(record.flag);
        // The player is known to the list although it has no item in the box.
        EXPECT_TRUE(list->KnowsId(kPlayer));
        EXPECT_EQ(list->GetGroupId(), kGroupB);

        // A shown first window with option A clear asks for the entry without option C.
        list->SetFirstWindowShown(true);
        list->SetOptionA(false);
        ScriptQueryResult more;
        more.AddEntry(kFar, GroupMember(u"Wren", false));
        // Filling adds to what is there: this data names only kFar, yet the box goes from 1 item
        // to 2.
        list->Fill(more);
        EXPECT_EQ(fellowship.requested.back(), (std::pair{FellowshipMemberList::kItemLayout, FellowshipMemberList::kItemNoC}));
        ASSERT_EQ(box->GetItemCount(), 2);

        // The player's notice that a member left removes its entry, and the handler no longer finds it.
        static_cast<FellowshipGroupList&>(*list).Members().RecvNotice_1000005A(nullptr, kMate);
        EXPECT_EQ(box->GetItemCount(), 1);
        EXPECT_FALSE(list->FindMember(kMate, record));
    }
    // The box outlives the list. kFar's item was still in it when the block ended, so a count of 0
    // shows that the list removed it.
    EXPECT_EQ(box->GetItemCount(), 0) << "the list went with its entries";
    SetFellowshipServices(previous);
}

} // namespace groupwindows_test
