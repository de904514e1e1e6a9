/*
 * Lists what the scripts return for an item in one of two forms: task rows made here, or the
 * base's sorted option rows. The opening notice stores m_value and fills the list; the later
 * notice is only a signal to query the scripts again, and its payload is ignored.
 */
#include "game/client/ui/items/vendor/notices/gmItemDetailsWindow.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

gmItemDetailsWindow::gmItemDetailsWindow(UIMessageHandlerBase* host) : ItemNoticeWindowBase(host, kWindow, {})
{
    if (GetWindow() == nullptr) return;
    ECM_Game52::Subscribe(ECM_Game52::kId_100003A1, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100003A3, this);
}

void gmItemDetailsWindow::RecvNotice_100003A1(std::uint64_t item, std::int32_t value)
{
    SetState(true);
    m_value = value;
    ShowItem(kItemSlot, item);
    Fill(item);
}

void gmItemDetailsWindow::RecvNotice_100003A3(std::uint64_t item, NoticeObject*)
{
    // GetItem() keeps its item after hiding, so the shown test is needed to ignore updates for a
    // closed window.
    if (!IsSuspended() && GetShownByte() && item != kInvalidEntityInstanceID && item == GetItem()) Fill(item);
}

bool gmItemDetailsWindow::IsEmptyNoteShown() const
{
    UIElement* note = Child(kEmptyNote);
    return note != nullptr && note->IsVisible();
}

void gmItemDetailsWindow::Fill(InstanceID item)
{
    // Hidden first, so that a refill clears the note left by an earlier empty answer.
    SetElementVisible(Child(kEmptyNote), false);
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.IsLive(item)) return;
    UIElement_ListBox* list = GetList();
    bool empty = true;
    if (scripts.DetailsUseTasks(item)) {
        std::vector<PropertyValue> tasks;
        scripts.DetailTasks(item, tasks);
        if (list != nullptr) list->ClearItems();
        for (const PropertyValue& task : tasks) {
            UIElement* row = vendorrows::MakeRowFromMappedLayout(kTaskLayoutKey, kTaskRowId);
            if (row == nullptr || list == nullptr) continue;
            TaskRow* taskRow = dynamic_cast<TaskRow*>(row);
            // The row itself was tried first; its direct children follow, stopping at the first
            // TaskRow.
            for (UIElement* child = row->GetFirstChild(); taskRow == nullptr && child != nullptr; child = child->GetNextSibling())
                taskRow = dynamic_cast<TaskRow*>(child);
            if (taskRow != nullptr) taskRow->SetTask(item, task);
            list->AppendItem(row);
        }
        // Judged by the answer, not by the rows made: two tasks whose rows cannot be built still
        // leave the note hidden.
        empty = tasks.empty();
    } else {
        std::vector<IdWordsRecord> options;
        scripts.DetailOptions(item, m_value, options);
        FillOptions(list, item, options, true);
        empty = options.empty();
    }
    if (empty) SetElementVisible(Child(kEmptyNote), true);
}
