// The name list tab: the list read whole from its query, entries added, changed and removed by
// notice, the shared sort by name or note (a first click on the current column keeps the order,
// a second reverses it; entries without a note sort last), and its dialogs one at a time.
#include "game/client/ui/social/lists/NameListPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace name_list_test {

constexpr InstanceID kPlayerId = 0x0200000000000001ull;

// Without a note the property is left off the entry altogether, which is not the same as an empty
// text. The sort test depends on that to get an entry that goes last.
PlayerPropertyRecord NameEntry(InstanceID id, const char16_t* name, const char16_t* note = nullptr)
{
    PlayerPropertyRecord entry;
    entry.SetId(id);
    StringInfo text;
    text.SetLiteral(RefWString(name), false);
    entry.SetName(text);
    if (note != nullptr) {
        StringInfo noteText;
        noteText.SetLiteral(RefWString(note), false);
        entry.SetStringInfo(NameListPanel::kEntryNote, noteText);
    }
    return entry;
}

// Holds the list that the panel's query returns and records each text call. Like its counterpart
// for the group tab, it is the current script set only while it lives.
struct NameScripts final : SocialListScripts {
    NameScripts() { SocialListScripts::Set(this); }
    ~NameScripts() override { SocialListScripts::Set(nullptr); }
    bool QueryList(std::uint32_t script, const WorldEntity*, std::vector<PlayerPropertyRecord>& out) override
    {
        // For another script the answer is false and `out` is left untouched, so a panel that
        // queried the wrong list would show no names.
        if (script != social_scripts::kNameList) return false;
        out = list;
        return true;
    }
    bool CallWithText(std::uint32_t script, const WorldEntity*, const RefWString& text) override
    {
        // The text is copied into a string of its own, so the record stays valid after the
        // caller's text is gone.
        calls.push_back({script, std::u16string(text.GetView())});
        return true;
    }
    std::vector<PlayerPropertyRecord> list;
    std::vector<std::pair<std::uint32_t, std::u16string>> calls;
};

// The row maker is passed as a plain function pointer and can't carry the fixture with it, so it
// reaches the element world through this pointer. It is null outside a fixture's lifetime.
gameuitest::GameUIElementWorld* g_elements = nullptr;

UIElement* MakeNameRow(std::uint32_t layoutKey, UIElementID id)
{
    // Refuses a layout key that is not the name list's, so a row asked for with the wrong key
    // shows up as a missing row.
    if (layoutKey != NameListPanel::kRowLayoutKey || g_elements == nullptr) return nullptr;
    UIElement* row = g_elements->Plain(id, 0, 0, 200, 10);
    g_elements->Text(NameListPanel::kRowName, u"", row);
    g_elements->Text(NameListPanel::kRowNote, u"", row);
    return row;
}

class NameList : public ::testing::Test {
protected:
    NameList()
    {
        gameuitest::AddGameUIProperties();
        for (auto [id, type] : {std::pair{PlayerPropertyRecord::kId, PropertyType::InstanceID},
                                std::pair{PlayerPropertyRecord::kName, PropertyType::StringInfo},
                                std::pair{NameListPanel::kEntryNote, PropertyType::StringInfo},
                                std::pair{PropertyID{0x517}, PropertyType::Enum},
                                std::pair{PropertyID{0x3C7}, PropertyType::StringInfo},
                                std::pair{PropertyID{0xBA}, PropertyType::StringInfo}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        ResetUIDialogs();
        // The sort column and direction are shared by all name lists and outlive a panel. Without
        // this reset, a test that ends sorted by note would change the order the next one sees.
        NameListPanel::ResetSharedSort();
        g_elements = &elements;
        SetSocialListRowMaker(&MakeNameRow);
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
        UIElement* window = elements.Plain(0x7B00, 0, 0, 300, 200);
        elements.World().Build(uitest::MakeDesc(NameListPanel::kListBox, 7, 0, 0, 300, 200), window);
        panel = std::make_unique<NameListPanel>(&root, window);
        panel->RecvNotice_LoginFinished();
    }
    ~NameList() override
    {
        // The panel goes first, while the row maker, the elements and the scripts it may still use
        // are in place. Left to the member destructors, it would go only after the row maker and
        // g_elements had been cleared.
        panel.reset();
        SetSocialListRowMaker(nullptr);
        g_elements = nullptr;
        ResetUIDialogs();
    }
    // Sends the click to the panel itself, so the window needs a list box but no header or button
    // elements.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        panel->HandleMessage(message);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    UIMainFramework root;
    WorldEntity* player = nullptr;
    NameScripts scripts;
    std::unique_ptr<NameListPanel> panel;
};

TEST_F(NameList, theAnnouncedListArrivesWholeAndTheEntryNoticesKeepItCurrent)
{
    scripts.list = {NameEntry(0x11, u"Bram"), NameEntry(0x12, u"Ada", u"smith")};
    // The notice carries no entries; it makes the panel query the scripts, so `scripts.list` must
    // be filled beforehand. Bram comes first in the list and Ada first on display, as the panel
    // sorts by name.
    ECM_Game46::SendNoticeToSource_100000B7(AsNoticeEntity(player));
    EXPECT_EQ(panel->ShownNames(), u"Ada,Bram");
    PlayerPropertyRecord added = NameEntry(0x13, u"Cyr");
    ECM_Game46::SendNoticeToSource_10000155(AsNoticeEntity(player), &added);
    EXPECT_EQ(panel->ShownNames(), u"Ada,Bram,Cyr");
    // Id 0x11 is Bram's, so this changes his entry instead of adding a fourth.
    PlayerPropertyRecord renamed = NameEntry(0x11, u"Abel");
    ECM_Game46::SendNoticeToSource_10000155(AsNoticeEntity(player), &renamed);
    EXPECT_EQ(panel->ShownNames(), u"Abel,Ada,Cyr") << "a changed name re-sorts";
    // This entry lacks the note that Ada's stored one has, and the removal still finds her row.
    PlayerPropertyRecord gone = NameEntry(0x12, u"Ada");
    ECM_Game46::SendNoticeToSource_10000015(AsNoticeEntity(player), &gone);
    EXPECT_EQ(panel->ShownNames(), u"Abel,Cyr");
    EXPECT_EQ(panel->GetRowCount(), 2u);
}

TEST_F(NameList, theSharedSortKeepsOnTheFirstClickReversesOnTheSecondAndPutsMissingNotesLast)
{
    scripts.list = {NameEntry(0x11, u"Bram", u"b"), NameEntry(0x12, u"Ada"), NameEntry(0x13, u"Cyr", u"a")};
    ECM_Game46::SendNoticeToSource_100000B7(AsNoticeEntity(player));
    EXPECT_EQ(panel->ShownNames(), u"Ada,Bram,Cyr");
    Click(NameListPanel::kNameHeader);
    EXPECT_EQ(panel->ShownNames(), u"Cyr,Bram,Ada") << "name is the current column: the click reverses";
    Click(NameListPanel::kNameHeader);
    EXPECT_EQ(panel->ShownNames(), u"Ada,Bram,Cyr");
    // The notes are a for Cyr, b for Bram and none for Ada. This is the first click on a new
    // column, so it sorts forward without reversing.
    Click(NameListPanel::kNoteHeader);
    EXPECT_EQ(panel->ShownNames(), u"Cyr,Bram,Ada") << "by note, the entry without one last";
    EXPECT_EQ(NameListPanel::GetSortColumn(), NameListPanel::kNoteHeader);
    // A second tab follows the shared order at its next sort.
    UIElement* window = elements.Plain(0x7B10, 0, 0, 300, 200);
    elements.World().Build(uitest::MakeDesc(NameListPanel::kListBox, 7, 0, 0, 300, 200), window);
    NameListPanel other(&root, window);
    // By name Yan would precede Zed. Zed first shows that the new panel took over the note column
    // chosen in the other one.
    other.Update(NameEntry(0x21, u"Zed", u"z"));
    other.Update(NameEntry(0x22, u"Yan"));
    EXPECT_EQ(other.ShownNames(), u"Zed,Yan");
}

TEST_F(NameList, theAddDialogOpensOnceAndItsTextGoesToTheScriptOnce)
{
    Click(NameListPanel::kAddButton);
    const std::uint32_t request = panel->GetAddDialog();
    ASSERT_NE(request, 0u);
    Click(NameListPanel::kAddButton);
    EXPECT_EQ(panel->GetAddDialog(), request) << "a second add dialog is not opened while the first is";
    StringInfo typed;
    typed.SetLiteral(RefWString(u"Dorn"), false);
    panel->OnDialogAnswer(request, typed);
    // The first answer closes the request, so the same number no longer matches an open dialog and
    // the script is not called again.
    panel->OnDialogAnswer(request, typed);
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].first, social_scripts::kNameAdd);
    EXPECT_EQ(scripts.calls[0].second, u"Dorn");
    EXPECT_EQ(panel->GetAddDialog(), 0u);
}

TEST_F(NameList, removeAndNoteNeedASelectedRow)
{
    // Adding an entry makes a row but selects none, so the two clicks that follow have nothing to
    // act on.
    panel->Update(NameEntry(0x11, u"Bram"));
    Click(NameListPanel::kRemoveButton);
    Click(NameListPanel::kNoteButton);
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_EQ(panel->GetNoteDialog(), 0u);
    UIElement* list = panel->GetHostElement()->FindDescendant(NameListPanel::kListBox);
    panel->SelectRow(list->GetFirstChild());
    Click(NameListPanel::kRemoveButton);
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].first, social_scripts::kNameRemove);
    EXPECT_EQ(scripts.calls[0].second, u"Bram");
    // Removing only calls the script; the row would go with a later notice, which is not sent
    // here. Bram therefore stays selected and the note dialog can open.
    Click(NameListPanel::kNoteButton);
    EXPECT_NE(panel->GetNoteDialog(), 0u);
}

} // namespace name_list_test
