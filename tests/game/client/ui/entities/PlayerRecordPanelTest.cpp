/*
 * Checks the ask, confirm and act sequence of a PlayerRecordPanel. ActOnSelected first asks the
 * scripts whether the action is allowed, then opens a dialog and remembers its id;
 * RecvNotice_00000015 later brings the answer, which runs the action or drops it. SetUp builds a
 * panel with one page holding two rows and selects the second, so each test starts from the same
 * selection. The script double records what was asked, refused and run.
 */
#include "EntityWindowFixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/records/PlayerRecordPanel.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace entity_window_test {

// Allows every action, answers dialog 7 and counts the actions run.
class ActionScripts final : public EntityWindowScripts {
public:
    // Returns 0 to allow the action; any other value is a refusal, which the panel passes to
    // ReportReason without opening a dialog.
    std::uint32_t CheckRecordAction(std::uint32_t, std::uint32_t, std::int32_t) override { return reason; }
    void ReportReason(std::int32_t) override { ++reports; }
    // The fixed id lets a test send an answer that matches the pending dialog, 7, or one that does
    // not, such as 8.
    std::uint32_t ShowConfirmDialog(const StringInfo&) override { return 7; }
    bool ApplyRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t) override
    {
        // Keeps the pair and not just a count, so a test can tell which record was acted on.
        applied.push_back({context, record});
        return true;
    }
    bool PlayerRecordCounts(const WorldEntity*, RecordCounts&) override { return false; }
    InstanceID EntityOfKind(const WorldEntity*, std::int32_t) override { return kInvalidEntityInstanceID; }
    std::uint32_t reason = 0;
    int reports = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> applied;
};

class PlayerRecordPanelTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{PlayerRecordRow::kRecordProperty, PropertyType::UInt32},
                {PlayerRecordRow::kTooltipData, PropertyType::UInt32},
                {PlayerRecordRow::kShownFlag, PropertyType::Bool},
                {PlayerRecordRow::kSelectedFlag, PropertyType::Bool}});
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
        ElementDesc desc = MakeDesc(0x7F60, PlayerRecordPanel::kClassId, 0, 0, 200, 200);
        ElementDesc pages = MakeDesc(PlayerRecordPanel::kPageSetId, UIElement_TabControl::kClassNumber, 0, 0, 200, 180);
        ElementDesc list = MakeDesc(0x7F61, PlayerRecordList::kClassId, 0, 0, 200, 180);
        list.AddChild(MakeDesc(PlayerRecordList::kListId, UIElement_ListBox::kClassNumber, 0, 0, 200, 180));
        pages.AddChild(list);
        desc.AddChild(pages);
        ElementDesc button = MakeDesc(PlayerRecordPanel::kActionButtonId, 9, 0, 180, 40, 20);
        AddStates(button, {11, 18});
        desc.AddChild(button);
        panel = dynamic_cast<PlayerRecordPanel*>(world.Build(desc));
        ASSERT_NE(panel, nullptr);
        // This value comes back as the first half of the pair in applied, so a 3 there shows that
        // the panel passed its own context on.
        panel->SetContextValue(3);
        auto* tabs = dynamic_cast<UIElement_TabControl*>(panel->FindDescendant(PlayerRecordPanel::kPageSetId));
        ASSERT_NE(tabs, nullptr);
        // The page must be selected before GetCurrentList is read, as the rows below are added to
        // the list of the current page.
        tabs->SelectTab(0x7F61, 0x7F62);
        ASSERT_NE(panel->GetCurrentList(), nullptr);
        box = panel->GetCurrentList()->GetListBox();
        ASSERT_NE(box, nullptr);
        // The rows are made by hand in place of the list's own filling, so index 0 holds record
        // 0x31 and index 1 holds 0x32.
        for (DID record : {0x31u, 0x32u}) {
            auto* row = dynamic_cast<PlayerRecordRow*>(
                world.Build(MakeDesc(PlayerRecordList::kRowId, PlayerRecordRow::kClassId, 0, 0, 80, 20)));
            ASSERT_NE(row, nullptr);
            row->SetRecord(record, 1, false);
            box->AppendItem(row);
        }
        box->SetCurrentItem(box->GetItem(1), false);
    }
    // Cleared before the double dies with this fixture, while the panel in the base's UI world
    // still exists.
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    ActionScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    PlayerRecordPanel* panel = nullptr;
    UIElement_ListBox* box = nullptr;
};

TEST_F(PlayerRecordPanelTest, aConfirmedAnswerActsOnTheRecordAsked)
{
    panel->ActOnSelected();
    EXPECT_EQ(panel->GetPendingDialog(), 7u);
    // Carries the same accepting value as the later call, so the dialog id alone decides that it
    // is ignored.
    panel->RecvNotice_00000015(8, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(panel->GetPendingDialog(), 7u) << "another dialog's answer is ignored";
    EXPECT_TRUE(scripts.applied.empty());
    panel->RecvNotice_00000015(7, uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(scripts.applied.size(), 1u);
    EXPECT_EQ(scripts.applied[0], (std::pair<std::uint32_t, std::uint32_t>{3, 0x32}));
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(PlayerRecordPanelTest, anAnswerAfterTheAskedRowWentIsDropped)
{
    panel->ActOnSelected();
    // Destroys the row of record 0x32 while its dialog is open. Acting on whatever is selected
    // when the answer comes would run the action on 0x31, so an empty applied list shows that the
    // panel checks for the record it asked about. The pending id is cleared all the same, leaving
    // the panel free to ask again.
    box->RemoveAndDestroyItem(box->GetItem(1));
    box->SetCurrentItem(box->GetItem(0), false); // another record is selected now
    panel->RecvNotice_00000015(7, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.applied.empty()) << "no action for a record the player was not asked about";
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(PlayerRecordPanelTest, aDeclineOrARefusalRunsNothing)
{
    panel->ActOnSelected();
    // The properties of ClosedDialog(0) are a decline, those of ClosedDialog(1) a confirmation;
    // either one ends the wait.
    panel->RecvNotice_00000015(7, uitest::ClosedDialog(0).Properties());
    EXPECT_TRUE(scripts.applied.empty());
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
    // Set after the decline so that the second ActOnSelected starts with no dialog pending and a 0
    // afterwards means none was opened.
    scripts.reason = 12;
    panel->ActOnSelected();
    EXPECT_EQ(scripts.reports, 1);
    EXPECT_EQ(panel->GetPendingDialog(), 0u) << "a refusal opens no dialog";
}

} // namespace entity_window_test
