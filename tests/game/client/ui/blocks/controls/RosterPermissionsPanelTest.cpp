// The roster permissions panel: the boxes follow the selected entry's flags and lock mask, edits
// go into the change set, the two dialogs open once at a time, and roster notices count only for
// the open roster while the panel is open.
#include <gtest/gtest.h>

#include <memory>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace roster_panel_test {

using R = RosterPermissionsPanel;
// The panel matches a roster by this pair. The notice test raises one of the two by 1 at a time to
// show that neither match is enough alone.
constexpr std::uint32_t kRosterId = 0x21, kRosterOwner = 0x31;
// Ann is in the roster from the start, while Bob is not and serves as the newly added member.
constexpr InstanceID kAnn = 0x0200000000000091ull, kBob = 0x0200000000000092ull;

class RosterGlobalSource final : public GlobalNoticeSource {};

// Entries built in the test world, as the mapped layout would give them.
class TestRosterPanel final : public RosterPermissionsPanel {
public:
    // The world is held by reference, so it has to outlive the panel, which builds list entries
    // through it.
    TestRosterPanel(LayoutDesc* layout, const ElementDesc& desc, uitest::UIWorld& world)
        : RosterPermissionsPanel(layout, desc), m_world(world)
    {
    }

protected:
    // Returns a newly built entry on each call, with its parts under the ids the panel's constants
    // name: the name, the icons and the three marks. An id left out here would be a part the panel
    // cannot find in its entries.
    UIElement* MakeEntryElement() override
    {
        ElementDesc entry = uitest::MakeDesc(R::kEntryLayoutId, UIElement_Type14::kClassNumber, 0, 0, 100, 10);
        entry.AddChild(uitest::MakeDesc(R::kEntryName, 16, 0, 0, 60, 10));
        for (UIElementID icon : R::kEntryIcons) entry.AddChild(uitest::MakeDesc(icon, 14, 0, 0, 4, 4));
        for (UIElementID mark : {R::kLeaderMark, R::kGroupMark, R::kMemberMark})
            entry.AddChild(uitest::MakeDesc(mark, 14, 0, 0, 4, 4));
        return m_world.Build(entry);
    }

private:
    uitest::UIWorld& m_world;
};

// Builds a fresh roster on each call, so edits made in one panel never leak into another test.
// Group 2 holds 0x3F, group 3 holds 0x01 and Ann holds 0x05, which is bits 1 and 4 with bit 2
// clear.
HousePermissions Roster()
{
    HousePermissions roster;
    roster.groupPermissions.InsertNode(new HashMapNode<std::uint32_t, std::uint32_t>(2, 0x3F));
    roster.groupPermissions.InsertNode(new HashMapNode<std::uint32_t, std::uint32_t>(3, 0x01));
    roster.userPermissions.InsertNode(new HashMapNode<std::uint64_t, std::uint32_t>(kAnn, 0x05));
    StringInfo ann;
    ann.SetLiteral(RefWString(u"Ann"), false);
    // Names live in their own map under the same member id as the flags, so a member needs a node
    // in both to have flags and a name.
    roster.userNames.InsertNode(new HashMapNode<std::uint64_t, StringInfo>(kAnn, ann));
    return roster;
}

struct RosterFixture : ::testing::Test {
    // The order matters: the factories and property definitions come first, then the panel, then
    // its children, and UpdateChildren once they all exist.
    RosterFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {
            {R::kEntryFlags, PropertyType::Bitfield32}, {R::kEntryLocks, PropertyType::Bitfield32},
            {R::kEntryMember, PropertyType::InstanceID}, {R::kEntryGroup, PropertyType::Enum},
            {R::kEntryNameText, PropertyType::StringInfo}};
        // MasterProperty is shared by the whole process, so a definition that is already there is
        // left alone and not added again.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        ElementDesc desc = uitest::MakeDesc(0x7600, UIElement_Type14::kClassNumber, 0, 0, 300, 300);
        // Created directly and not through the UI world, so that it is the subclass whose
        // MakeEntryElement supplies the list entries.
        panel = new TestRosterPanel(ui.World().Layout(), desc, ui.World());
        panel->SetParent(ui.World().Root());
        m_owned.reset(panel);
        ui.World().Build(uitest::MakeDesc(R::kList, 7, 0, 0, 200, 200), panel);
        for (UIElementID id : {R::kAddButton, R::kRemoveButton, R::kApplyButton}) {
            ElementDesc button = uitest::MakeDesc(id, 9, 0, 0, 20, 10);
            // Both states have to be in the description, because the tests read a button's
            // usability from GetState.
            uitest::AddStates(button, {R::kUsable, R::kUnusable});
            ui.World().Build(button, panel);
        }
        for (UIElementID id : R::kBoxes) {
            ElementDesc box = uitest::MakeDesc(id, 9, 0, 0, 10, 10);
            uitest::AddStates(box, {R::kTicked, R::kUnticked});
            ui.World().Build(box, panel);
        }
        panel->UpdateChildren();
    }
    // Opened and filled with the roster: groups 2 (leaders, first) and 3, then Ann.
    void OpenWithRoster()
    {
        // Open has to come before the roster: a roster that arrives while the panel is closed is
        // ignored, and the list would stay empty.
        panel->Open(0x0500000000000001ull, kRosterId, kRosterOwner);
        panel->OnRosterReceived(kRosterId, kRosterOwner, Roster());
    }
    // Rows are counted from 0: group 2 is row 0, group 3 is row 1 and Ann is row 2. Tests that
    // read the boxes or buttons call the matching refresh afterwards.
    void Select(int index) { panel->GetList()->SelectIndex(index, false); }
    bool BoxDisabled(int i)
    {
        // A box on which the property cannot be read counts as enabled.
        bool disabled = false;
        return panel->GetBox(i)->GetBoolProperty(R::kDisabled, disabled) && disabled;
    }

    RosterGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    TestRosterPanel* panel = nullptr;

private:
    // Takes the panel off its parent before deleting it, so the world's root is not left with a
    // child that no longer exists.
    struct Detach {
        void operator()(UIElement* element) const
        {
            element->SetParent(nullptr);
            delete element;
        }
    };
    // Declared after the worlds, so it is destroyed before them: the panel is detached and deleted
    // while its root and entry builder still exist.
    std::unique_ptr<UIElement, Detach> m_owned;
};

} // namespace roster_panel_test

using namespace roster_panel_test;

TEST_F(RosterFixture, theListShowsTheGroupsThenTheMembersAndTheBoxesFollowFlagsAndLocks)
{
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeInt(0x2)}; // every group's lock mask: bit 2
    OpenWithRoster();
    // Three rows but one entry: the entry count covers members and leaves out the two groups.
    ASSERT_EQ(panel->GetList()->GetItemCount(), 3);
    EXPECT_EQ(panel->GetEntryCount(), 1u);
    Select(0);
    panel->RefreshCheckBoxes();
    for (int i = 0; i < R::kBitCount; ++i) {
        EXPECT_EQ(panel->GetBox(i)->GetState(), R::kTicked) << "group 2 has every bit";
        // A locked bit stays ticked while its box is disabled, so the lock mask affects editing
        // and not the shown flag.
        EXPECT_EQ(BoxDisabled(i), R::kBits[i] == 2) << "a locked bit's box is disabled";
    }
    Select(2);
    panel->RefreshCheckBoxes();
    for (int i = 0; i < R::kBitCount; ++i) {
        // With 0x05, bit 1 gives 1 and bit 4 gives 4, so both are ticked, while bit 2 gives 0 and
        // is unticked.
        EXPECT_EQ(panel->GetBox(i)->GetState(), (0x05u & R::kBits[i]) != 0 ? R::kTicked : R::kUnticked);
        // Bit 2 was disabled for group 2 a moment ago, so this also shows that a group's lock does
        // not linger when a member is selected.
        EXPECT_FALSE(BoxDisabled(i)) << "a member has no lock mask";
    }
}

TEST_F(RosterFixture, editsGoToTheChangeSetAndRemovingAGroupDoesNothing)
{
    ScriptCallRecorder scripts;
    OpenWithRoster();
    Select(2);
    // Going from 0x05 to 0x07 adds bit 2. The shown roster and the change set both receive the
    // whole new mask, not just the added bit.
    panel->SetSelectedFlags(0x07);
    EXPECT_EQ(panel->GetRoster().GetUserPermissions(kAnn), 0x07u);
    EXPECT_EQ(panel->GetEdits().permissions.GetUserPermissions(kAnn), 0x07u);
    Select(1);
    panel->RemoveSelected();
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3) << "a group entry is not removed";
    Select(2);
    panel->RemoveSelected();
    // Removing a member takes effect in the list at once: the rows go from 3 to 2 and the entry
    // count from 1 to 0, leaving the groups.
    EXPECT_EQ(panel->GetList()->GetItemCount(), 2);
    EXPECT_EQ(panel->GetEntryCount(), 0u);
    EXPECT_TRUE(panel->GetEdits().HasEntries());
}

TEST_F(RosterFixture, rosterNoticesCountOnlyForTheOpenRosterWhileOpen)
{
    ScriptCallRecorder scripts;
    panel->Open(0x0500000000000001ull, kRosterId, kRosterOwner);
    panel->OnRosterReceived(kRosterId + 1, kRosterOwner, Roster());
    panel->OnRosterReceived(kRosterId, kRosterOwner + 1, Roster());
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0);
    // There are no edits here, so the panel closes at once. With edits pending, the same call
    // leads to the confirm dialog.
    panel->RequestClose();
    panel->OnRosterReceived(kRosterId, kRosterOwner, Roster());
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0) << "closed: ignored";
    // Opening again for the same roster keeps the change set; another one resets.
    OpenWithRoster();
    Select(2);
    panel->SetSelectedFlags(0x01);
    // No new roster is delivered after this call, so the three rows checked below are the ones
    // kept from before.
    panel->Open(0x0500000000000001ull, kRosterId, kRosterOwner);
    EXPECT_TRUE(panel->GetEdits().HasEntries());
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3);
    // The owner is unchanged; a different roster id is enough to drop the pending edits.
    panel->Open(0x0500000000000001ull, kRosterId + 1, kRosterOwner);
    EXPECT_FALSE(panel->GetEdits().HasEntries());
}

TEST_F(RosterFixture, aKnownMemberAddedAgainChangesNothingButIsReported)
{
    ScriptCallRecorder scripts;
    OpenWithRoster();
    StringInfo name;
    name.SetLiteral(RefWString(u"Ann"), false);
    panel->OnMemberAdded(kAnn, name);
    // The repeat is reported through a script call, while the list and the change set stay as they
    // were.
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_010C_0001);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3);
    EXPECT_FALSE(panel->GetEdits().HasEntries());
    // A new member takes group 3's flags.
    name.SetLiteral(RefWString(u"Bob"), false);
    panel->OnMemberAdded(kBob, name);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 4);
    // Bob gets 0x01 from group 3 and not 0x3F from group 2. The same value goes into the change
    // set, so the addition counts as an edit.
    EXPECT_EQ(panel->GetRoster().GetUserPermissions(kBob), 0x01u);
    EXPECT_EQ(panel->GetEdits().permissions.GetUserPermissions(kBob), 0x01u);
}

TEST_F(RosterFixture, eachDialogOpensOnceAtATimeAndAddIsUnusableAtTheMaximum)
{
    ScriptCallRecorder scripts;
    OpenWithRoster();
    panel->OpenAddDialog();
    // The panel keeps the request number of its open dialog, with 0 meaning none. An unchanged
    // number after the second call shows that no second dialog replaced the first.
    const std::uint32_t add = panel->GetTextDialog();
    ASSERT_NE(add, 0u);
    panel->OpenAddDialog();
    EXPECT_EQ(panel->GetTextDialog(), add);
    Select(2);
    // The edit makes the close request ask for confirmation, so RequestClose itself opens the
    // dialog and the OpenConfirmDialog call below finds it open.
    panel->SetSelectedFlags(0x03);
    panel->RequestClose();
    const std::uint32_t confirm = panel->GetConfirmDialog();
    panel->OpenConfirmDialog();
    EXPECT_EQ(panel->GetConfirmDialog(), confirm);
    // A result with no properties carries no yes, so it is taken as a refusal: the request number
    // returns to 0 and the change set is emptied.
    panel->OnDialogResult(confirm, PropertyCollection());
    EXPECT_EQ(panel->GetConfirmDialog(), 0u);
    EXPECT_FALSE(panel->GetEdits().HasEntries()) << "a no discards the edits";
    // Without a local player the maximum is 0: adding is unusable.
    EXPECT_EQ(panel->GetMaxEntries(), 0u);
    Select(0);
    panel->RefreshButtons();
    EXPECT_EQ(panel->FindDescendant(R::kAddButton)->GetState(), R::kUnusable);
}

TEST_F(RosterFixture, theMemberNameTypedIntoTheClosedAddDialogGoesToTheRosterScript)
{
    const std::pair<PropertyID, PropertyType> defs[] = {
        {0x517, PropertyType::Enum}, {0x3C7, PropertyType::StringInfo}, {0x3C6, PropertyType::Bool},
        {0x1D, PropertyType::Int}, {0xBA, PropertyType::StringInfo}};
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    // Open dialogs are kept outside the fixture, so they are cleared before and after the test to
    // keep it independent of its neighbours.
    ResetUIDialogs();
    entities.SetLocalPlayer(entities.Make(0x0200000000000071ull));
    OpenWithRoster();
    ScriptCallRecorder scripts;
    UIMessageHandler window(nullptr);
    // The owner has to be set before the dialog opens, since the dialog becomes a child of this
    // window.
    panel->SetDialogOwner(&window);
    {
        panel->OpenAddDialog();
        UIDialog* dialog = GetOpenUIDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_GE(window.IndexOfChild(dialog), 0) << "the dialog is not the owning window's";
        const std::uint32_t request = dialog->GetRequest();
        ASSERT_EQ(request, panel->GetTextDialog());
        StringInfo name;
        name.SetLiteral(RefWString(u"Cara"), false);
        // Stands in for typing: the name is stored in the dialog's own properties, where the panel
        // finds it when the dialog closes.
        dialog->Properties().SetStringInfo(0xBA, name);
        // Zeroed here so that the count of 1 below covers the closing alone and not the calls made
        // while opening.
        scripts.calls = 0;
        CloseUIDialog(request);
        // Sent after the dialog is closed and with the same request number, which ties the result
        // to the dialog the panel opened.
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(1).Properties());
        EXPECT_EQ(panel->GetTextDialog(), 0u);
        EXPECT_EQ(scripts.calls, 1u) << "the typed name goes to the roster's script as a text";
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_07A6_006A);
        EXPECT_LT(window.IndexOfChild(dialog), 0) << "the closed dialog stays with its window";
    }
    ResetUIDialogs();
    // The window is local to this test while the panel lives until the fixture ends, so the panel
    // must let go of it first.
    panel->SetDialogOwner(nullptr);
}
