// The name list tab of the social window: the player names the local player keeps, each with an
// optional note. The list lives in the game scripts: the tab reads it whole when the game
// announces it (notice 0x100000B7 on the player), follows the entry notices (0x10000155 added or
// changed, 0x10000015 removed) and asks for every change through the scripts. Rows sort by name
// or by note; the column and direction are shared by every name list tab. Names and notes come
// from the server: shown and sorted, never parsed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class PlayerPropertyRecord;
class UIElement_ListBox;

class NameListPanel final : public UIMessageHandler, public ECM_Session, public ECM_Client, public ECM_Game46 {
public:
    static constexpr UIElementID kButtonArea = 0x1000099C, kListBox = 0x10000AA2, kRow = 0x10000AA5,
                                 kRowName = 0x10000AA7, kRowNote = 0x10002319, kAddButton = 0x10000AA0,
                                 kRemoveButton = 0x10000AA1, kNoteButton = 0x10002318, kNameHeader = 0x10000FA3,
                                 kNoteHeader = 0x10002317;
    static constexpr std::uint32_t kRowLayoutKey = 0x1000002F, kMenuRemove = 0x1000004B, kMenuNote = 0x1000008E;
    // The entry's note: the record's text property.
    static constexpr PropertyID kEntryNote = 0x10003086;
    static constexpr StateID kEnabledLook = 11, kDisabledLook = 18;

    NameListPanel(UIMessageHandlerBase* host, UIElement* hostElement);
    ~NameListPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100000B7(Entity*) override { Reload(); }
    void RecvNotice_10000015(Entity*, NoticeObject* entry) override;
    void RecvNotice_10000155(Entity*, NoticeObject* entry) override;

    // The entry notices with their records.
    void Update(const PlayerPropertyRecord& entry);
    void Remove(const PlayerPropertyRecord& entry);
    void Reload();
    // The shared order: by name (column 0) or by note, ascending or not.
    static void ResetSharedSort();
    static UIElementID GetSortColumn();
    static bool IsSortAscending();
    void Sort();

    void OnDialogAnswer(std::uint32_t request, const StringInfo& typed);
    std::uint32_t GetAddDialog() const { return m_addDialog.GetRequest(); }
    std::uint32_t GetNoteDialog() const { return m_noteDialog.GetRequest(); }
    UIElement* GetHostElement() const { return m_host; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    // The names in the rows' order.
    std::u16string ShownNames() const;
    void SelectRow(UIElement* row);

private:
    struct Row {
        UIElement* element = nullptr;
        std::u16string name;
        std::u16string note;
    };
    void AddRow(InstanceID id, const std::u16string& name, const std::u16string& note);
    void ShowNote(Row& row, const std::u16string& note);
    void UpdateButtons();
    void OpenAddDialog();
    void OpenNoteDialog();
    void RemoveSelected();
    const Row* SelectedRow() const;
    void ClearRows();

    UIElement* m_host = nullptr;
    UIElement* m_buttons = nullptr;
    UIElement_ListBox* m_listBox = nullptr;
    Entity* m_source = nullptr;
    std::unordered_map<InstanceID, Row> m_rows;
    GameDialogSlot m_addDialog;
    GameDialogSlot m_noteDialog;
    std::u16string m_noteFor; // whose note the note dialog edits
};
