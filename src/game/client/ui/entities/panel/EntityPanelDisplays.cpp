// The entity panel's lists (entries or tasks of the entity, the player's items without one) and
// its displays (name, owner, counts, usage, slot bar, timer, the action area and act button).
#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/entities/panel/EntityPanel.h"
#include "game/client/ui/entities/panel/EntityTimer.h"
#include "game/client/ui/entities/panel/EntryRowComparison.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr PropertyID kTooltipEntity = 0x10000C2A, kFraction = 755;
constexpr UIElementID kSpecialRowText = 0x10001692, kSpecialRowSecondText = 0x10001693,
                      kSpecialRowOpen = 0x10001B64, kSpecialRowDone = 0x10001B65, kSpecialRowDetail = 0x100017E5;
constexpr std::uint32_t kVarValue = 0x08A76A74, kVarLimit = 0x00005168, kVarNumber = 0x005A6195;

// Builds a text from a string token. Callers leave the table out for the panel's own texts and
// pass it for a token from another table, as the special row does.
StringInfo Token(std::uint32_t token, std::uint32_t table = EntityPanel::kTexts)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

// Shows the text and makes the element visible again, since several callers hide the same element
// when they have nothing to show. With tooltip set, the same string also goes through SetText, the
// call that gives the act button its tooltip. A null element is ignored, so callers can pass the
// result of a lookup directly.
void ShowText(UIElement_Text* element, const StringInfo& text, bool tooltip)
{
    if (element == nullptr) return;
    element->SetTextContent(text);
    if (tooltip) element->SetText(text);
    element->SetVisible(true);
}

} // namespace

// The map holds plain pointers to rows owned by the list, so both are emptied together; a pointer
// left behind would refer to a destroyed row. The map is cleared even when the list element can't
// be found.
void EntityPanel::ClearItemRows()
{
    if (UIElement_ListBox* items = GetItemsList()) items->ClearItems();
    m_itemRows.clear();
}

void EntityPanel::SetButtonState(UIElementID id, bool on) const
{
    if (UIElement* button = FindDescendant(id)) button->SetState(on ? kButtonOn : kButtonOff);
}

// ---- Entries and tasks ------------------------------------------------------------------------------

void EntityPanel::RefreshEntries()
{
    // Without a live entity or a list the method returns before clearing, so the rows already
    // shown stay.
    WorldEntity* entity = GetLiveEntity();
    UIElement_ListBox* entries = GetEntriesList();
    if (entity == nullptr || entries == nullptr) return;
    // The mode is read again on each refresh and must be set before filling: it picks the fill
    // method below, and ShowModeElements, called from both, reads the member.
    m_taskMode = ReadEntityBool(entity, kTaskMode, false);
    entries->ClearItems();
    // ClearItems has just dropped the rows these pointers refer to, so the map has to go with
    // them, also when the entity has left task mode.
    m_taskRows.clear();
    if (m_taskMode)
        FillTasks();
    else
        FillEntries();
}

// Switches the elements that belong to one mode. The ids come from two array properties of the
// panel itself, so no ids are fixed here. An absent or non-array property, or an id without an
// element, changes nothing.
void EntityPanel::ShowModeElements()
{
    const auto show = [this](PropertyID list, bool visible) {
        PropertyValue ids;
        std::uint32_t count = 0;
        if (!GetProperty(list, ids) || !ids.GetArraySize(count)) return;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            std::uint32_t id = 0;
            if (ids.GetArrayElement(i, item) && item.GetEnum(id))
                if (UIElement* element = FindChildElement(this, id)) element->SetVisible(visible);
        }
    };
    // The task list is applied last, so an element named in both lists ends up visible in task
    // mode and hidden in entry mode.
    show(kEntryModeIds, !m_taskMode);
    show(kTaskModeIds, m_taskMode);
}

// Appends a row per entry record, sorts them, puts the special entry on top and then restores the
// selection. It does not clear the list; RefreshEntries does that first.
void EntityPanel::FillEntries()
{
    UIElement_ListBox* entries = GetEntriesList();
    WorldEntity* entity = GetLiveEntity();
    if (GetLocalPlayerEntity() == nullptr || entity == nullptr || entries == nullptr) return;
    ShowModeElements();
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    std::vector<IdWordsRecord> records;
    scripts.EntityEntries(m_entity, records);
    // A row is created without a parent, so until the list accepts it this code has to dispose of
    // it. The same pattern is used wherever a row is added.
    for (const IdWordsRecord& record : records)
        if (UIElement* row = CreateEntryRow(record); row != nullptr && !entries->AppendItem(row)) row->DestroyLater();
    // Sorting has to come before the special row is inserted; done afterwards, it could move that
    // row away from the top.
    SortEntryRowsByKind(*entries);
    const std::uint32_t kind = ReadEntityEnum(entity, kSpecialEntryKind, 0);
    IdWordsRecord special;
    if (scripts.SpecialEntry(m_entity, special)) {
        UIElement* row = nullptr;
        // A nonzero kind shows the special entry as an ordinary entry row marked with kRowSpecial,
        // the flag that tells it from a normal row with the same entry id. Kind 0, also used when
        // the entity lacks the property, takes the separate layout with its own texts.
        if (kind != 0) {
            row = CreateEntryRow(special);
            if (row != nullptr) row->SetBoolProperty(kRowSpecial, true);
        } else {
            row = CreateSpecialEntryRow(special);
        }
        if (row != nullptr && !entries->InsertItemAt(row, 0)) row->DestroyLater();
    }
    // No remembered entry means the top row is selected, which is the special row if one was
    // inserted. Otherwise the first row with the remembered entry id is taken, whatever its
    // special flags; if none matches, this code selects nothing.
    if (m_selectedEntry == InvalidDID) {
        if (entries->GetItemCount() > 0) entries->SelectIndex(0, false);
    } else {
        for (std::int32_t i = 0; i < entries->GetItemCount(); ++i)
            if (KeyOf(entries->GetItem(i)).entry == m_selectedEntry) {
                entries->SetCurrentItem(entries->GetItem(i), false);
                break;
            }
    }
    // Comes last because the button's state depends on the current row, which the steps above may
    // have changed.
    UpdateActButton();
}

UIElement* EntityPanel::CreateEntryRow(const IdWordsRecord& record)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* made = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kEntryRowId)
                                         : nullptr;
    // The layout may yield an element of another class. The cast then gives null while the element
    // exists, so it is destroyed through the uncast pointer instead of being leaked.
    auto* row = AsClass<EntityEntryRow>(made, EntityEntryRow::kClassId);
    if (row == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    row->SetEntry(m_entity, record);
    return row;
}

// Fills the plain layout row used when the special entry has no kind. The record's flag picks
// between two looks: set, the open part is hidden and the done part shown; clear, the second text
// shows the number from word2.
UIElement* EntityPanel::CreateSpecialEntryRow(const IdWordsRecord& record)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager != nullptr
                         ? manager->CreateElementFromMappedLayout(nullptr, kSpecialRowLayoutKey, kSpecialRowId)
                         : nullptr;
    if (row == nullptr) return nullptr;
    // Record words are unsigned while text variables and row properties take signed numbers, so
    // 0xFFFFFFFF is shown and stored as -1.
    const auto number = [](std::uint32_t word) { return static_cast<std::int32_t>(word); };
    StringInfo text = Token(0x0C1CDFF3, 0x10000053);
    text.SetIntVariable(kVarNumber, number(record.word1));
    ShowText(AsText(row->FindDescendant(kSpecialRowText)), text, false);
    if (record.flag) {
        if (UIElement* open = row->FindDescendant(kSpecialRowOpen)) open->SetVisible(false);
        if (UIElement* done = row->FindDescendant(kSpecialRowDone)) done->SetVisible(true);
    } else {
        StringInfo cost = Token(0x0F4AD1F4);
        cost.SetIntVariable(0x00048484, number(record.word2));
        ShowText(AsText(row->FindDescendant(kSpecialRowSecondText)), cost, false);
    }
    if (UIElement* detail = row->FindDescendant(kSpecialRowDetail)) detail->SetInstanceIDProperty(kTooltipEntity, m_entity);
    // The row also carries its state as properties, so code that gets just the row element can
    // read its cost and blocked state without the record. The flag that selects the done look also
    // blocks the row.
    row->SetBoolProperty(kRowOther, true);
    row->SetIntProperty(kRowCost, number(record.word2));
    row->SetBoolProperty(kRowBlocked, record.flag);
    row->SetInstanceIDProperty(kTooltipEntity, m_entity);
    row->SetFlags2(kF2Tooltip, true);
    row->SetMouseEnabled(true);
    return row;
}

// Fills the list with task rows, indexes them, updates the summary and pads the list with
// placeholders. It needs a valid entity id but not a live entity.
void EntityPanel::FillTasks()
{
    UIElement_ListBox* entries = GetEntriesList();
    if (GetLocalPlayerEntity() == nullptr || m_entity == kInvalidEntityInstanceID || entries == nullptr) return;
    ShowModeElements();
    m_taskRows.clear();
    PropertyValue tasks;
    std::uint32_t count = 0;
    // An empty task list returns here, so it gets no placeholder rows; padding applies to lists
    // with at least one task.
    if (!GetEntityWindowScripts().EntityTasks(m_entity, tasks) || !tasks.GetArraySize(count) || count == 0) return;
    FillTaskList(*entries, kRowLayoutKey, kTaskRowId, kSpecialTaskRowId, m_entity, tasks);
    // Rows of ordinary tasks are kept by task id for the task notices.
    const DID special = SpecialTaskId();
    // The index is built before the placeholders are appended. They are TaskRow elements too, so a
    // later pass would pick them up as well.
    for (std::int32_t i = 0; i < entries->GetItemCount(); ++i)
        if (auto* row = AsClass<TaskRow>(entries->GetItem(i), TaskRow::kClassId);
            row != nullptr && row->GetTaskId() != special)
            m_taskRows[row->GetTaskId()] = row;
    ShowTaskSummary(tasks);
    // Pads up to kTaskRowsShown rows: 3 tasks get 5 placeholders, 8 or more get none. The count is
    // limited while still unsigned, so a huge value can't turn negative in the cast and add extra
    // rows.
    for (std::int32_t n = static_cast<std::int32_t>(std::min<std::uint32_t>(count, kTaskRowsShown)); n < kTaskRowsShown;
         ++n)
        if (UIElement* row = CreatePlaceholderRow(); row != nullptr && !entries->AppendItem(row)) row->DestroyLater();
}

UIElement* EntityPanel::CreatePlaceholderRow()
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* made =
        manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kPlaceholderRowId) : nullptr;
    auto* row = AsClass<TaskRow>(made, TaskRow::kClassId);
    if (row == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    row->SetPlaceholder(m_entity);
    return row;
}

// Updates existing rows in place, keeping the list and its selection. A task without a row is
// skipped, not added; new rows come from FillTasks. The special task is passed over because its
// row is not in m_taskRows.
void EntityPanel::UpdateTasks(const PropertyValue& tasks)
{
    if (m_entity == kInvalidEntityInstanceID) return;
    std::uint32_t count = 0;
    const DID special = SpecialTaskId();
    if (tasks.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue task;
            std::uint32_t id = InvalidDID;
            if (!tasks.GetArrayElement(i, task) || !ReadMemberUInt(task, kTaskId, id) || id == InvalidDID ||
                id == special)
                continue;
            if (TaskRow* row = GetTaskRow(id)) row->SetTask(m_entity, task);
        }
    ShowTaskSummary(tasks);
    // Must follow the summary update: in task mode RefreshActions asks the summary element whether
    // the work is finished.
    RefreshActions();
}

void EntityPanel::ShowTaskSummary(const PropertyValue& tasks)
{
    if (auto* summary = AsClass<TaskSummaryElement>(FindDescendant(kTaskSummaryId), TaskSummaryElement::kClassId))
        summary->ShowSummary(ReadEntityBool(GetLiveEntity(), kRunning, true), tasks);
}

// ---- Items ----------------------------------------------------------------------------------------

void EntityPanel::RefreshItems()
{
    UIElement_ListBox* items = GetItemsList();
    if (items == nullptr) return;
    ClearItemRows();
    std::vector<InstanceID> ids;
    GetEntityWindowScripts().PlayerItems(ids);
    for (const InstanceID id : ids) AddItem(id);
    if (items->GetCurrentItem() == nullptr && items->GetItemCount() > 0) items->SelectIndex(0, false);
    // Needed for a player without matching items: AddItem, which otherwise updates the button, is
    // then not called, and the button has to be switched off here.
    SetButtonState(kChooseButtonId, items->GetCurrentItem() != nullptr);
}

void EntityPanel::AddItem(InstanceID item)
{
    UIElement_ListBox* items = GetItemsList();
    // An item already listed is ignored, so a repeated notice can't produce a second row or
    // overwrite the stored pointer.
    if (items == nullptr || m_itemRows.count(item) != 0) return;
    if (UIElement* row = CreateItemRow(item)) {
        if (items->AppendItem(row))
            m_itemRows[item] = row;
        else
            row->DestroyLater();
    }
    // Also selects the first row when nothing is current, so adding an item to an empty list makes
    // it the choice and enables the button.
    UpdateChooseButton();
}

void EntityPanel::RemoveItem(InstanceID item)
{
    UIElement_ListBox* items = GetItemsList();
    const auto found = m_itemRows.find(item);
    if (items == nullptr || found == m_itemRows.end()) return;
    // -1 means the removed row was not the current one and the selection is left alone. Otherwise
    // the row before it is chosen: removing current row 3 selects 2, removing row 0 selects the
    // new row 0. The index has to be read before the removal, while the row is still current.
    std::int32_t index = -1;
    if (items->GetCurrentItem() == found->second) index = std::max(items->GetCurrentIndex() - 1, 0);
    items->RemoveAndDestroyItem(found->second);
    m_itemRows.erase(found);
    if (items->GetItemCount() > 0 && index >= 0) items->SelectIndex(std::min(index, items->GetItemCount() - 1), false);
    UpdateChooseButton();
}

UIElement* EntityPanel::CreateItemRow(InstanceID item)
{
    UIElementManager* manager = GetUIElementManager();
    if (item == kInvalidEntityInstanceID || manager == nullptr) return nullptr;
    UIElement* row = manager->CreateElementFromMappedLayout(nullptr, kItemRowLayoutKey, kItemRowId);
    if (row == nullptr) return nullptr;
    // A row whose layout has no item slot is still returned, just without an item shown in it.
    if (auto* slot = AsClass<ItemSlotElement>(row->FindDescendant(kItemSlotId), ItemSlotElement::kClassId)) {
        slot->SetPassive(true);
        slot->SetOverlaySuppressFlag(true);
        slot->SetTargetWatch(true);
        slot->SetItemId(item);
    }
    return row;
}

// Keeps two rules after a change to the list: a non-empty list has a current row if one can be
// selected, and the choose button is on exactly when there is a current row.
void EntityPanel::UpdateChooseButton()
{
    UIElement_ListBox* items = GetItemsList();
    if (items == nullptr) return;
    if (items->GetCurrentItem() == nullptr && items->GetItemCount() > 0) items->SelectIndex(0, false);
    SetButtonState(kChooseButtonId, items->GetCurrentItem() != nullptr);
}

// Has to run before the list is emptied, while the current row still exists. FillEntries uses the
// stored id to select the same entry among the new rows; InvalidDID makes it take the top row.
void EntityPanel::RememberSelectedEntry()
{
    m_selectedEntry = KeyOf(GetCurrentEntry()).entry;
}

// ---- Displays ---------------------------------------------------------------------------------------

void EntityPanel::RefreshActions()
{
    UIElement_Text* label = TextChild(kActionLabelId);
    UIElement* button = FindDescendant(kActionButtonId);
    if (label == nullptr || button == nullptr || button->IsA(9) == nullptr) return;
    WorldEntity* entity = GetLiveEntity();
    bool finished = false;
    if (m_taskMode) {
        auto* summary = AsClass<TaskSummaryElement>(FindDescendant(kTaskSummaryId), TaskSummaryElement::kClassId);
        // Task mode takes the finished state from the summary's IsBusy, and a missing summary
        // counts as not finished. Entry mode compares times: with an end of 100, a current time of
        // 99 is unfinished and 100 is finished.
        finished = summary != nullptr && summary->IsBusy();
    } else {
        finished = ReadEntityTime(m_entity, kTimeNow) >= ReadEntityTime(m_entity, kTimeEnd);
    }
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    const bool ready = entity != nullptr && scripts.EntityReady(entity);
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a local player the label and button keep whatever visibility they had.
    if (player == nullptr) return;
    const bool allowed = scripts.ActionsAllowed(player);
    if (finished) {
        label->SetVisible(false);
        button->SetVisible(false);
    } else if (ReadEntityBool(entity, kNeedsReady, false)) {
        label->SetVisible(!ready);
        button->SetVisible(false);
    } else if (allowed) {
        label->SetVisible(false);
        SetElementText(button, Token(ReadEntityBool(entity, kRunning, true) ? 0x07A6E414 : 0x0A277474));
        button->SetVisible(true);
    } else {
        label->SetVisible(false);
        button->SetVisible(false);
    }
}

void EntityPanel::ShowTimer()
{
    // In task mode the timer bar and text are left untouched.
    if (m_taskMode) return;
    UIElement* bar = FindDescendant(kTimerBarId);
    UIElement_Text* text = TextChild(kTimerTextId);
    if (bar == nullptr || bar->IsA(17) == nullptr || text == nullptr) return;
    const EntityTimerView view = ComputeEntityTimer(m_entity, EntityTimerRules{});
    // The computed view can ask to keep what is shown; leaving here preserves the bar's state,
    // fraction, tooltip and text together.
    if (view.keepPrevious) return;
    bar->SetState(view.barState);
    bar->SetFloatProperty(kFraction, view.fraction);
    SetElementTooltipText(bar, view.tooltip);
    text->SetTextContent(view.text);
}

void EntityPanel::ShowUsageText()
{
    UIElement_Text* text = TextChild(kUsageTextId);
    if (text == nullptr) return;
    const std::int32_t usage = ReadEntityInt(GetLiveEntity(), kUsage, 0);
    std::int32_t used = 0;
    if (WorldEntity* player = GetLocalPlayerEntity()) GetEntityWindowScripts().PlayerUsage(player, m_entity, used);
    // A usage of 0, which is also the default for an absent property, hides the text instead of
    // showing a zero.
    if (usage == 0) {
        text->SetVisible(false);
        return;
    }
    StringInfo shown = Token(0x0E75043C);
    shown.SetUIntVariable(kVarValue, static_cast<std::uint32_t>(usage));
    shown.SetUIntVariable(kVarLimit, static_cast<std::uint32_t>(used));
    ShowText(text, shown, false);
}

void EntityPanel::ShowEntityName()
{
    UIElement_Text* name = TextChild(kNameTextId);
    if (name == nullptr) return;
    if (m_entity == kInvalidEntityInstanceID) {
        name->SetVisible(false);
        return;
    }
    WorldEntity* entity = GetLiveEntity();
    // A valid id whose entity is not live keeps the previous name on screen; the name is hidden
    // just for an invalid id. A live entity without a name property shows an empty text.
    if (entity == nullptr) return;
    StringInfo text;
    PropertyValue value;
    if (EntityProperties::Inq(entity, kEntityName, value)) value.GetStringInfo(text);
    ShowText(name, text, true);
    name->SetState(GetEntityWindowScripts().EntityNameState(entity));
    name->SetMouseEnabled(true);
}

// More than a display update: it also refreshes m_availablePoints from the entity.
void EntityPanel::ShowCounts()
{
    WorldEntity* entity = GetLiveEntity();
    UIElement_Text* first = TextChild(kCountAId);
    UIElement_Text* second = TextChild(kCountBId);
    if (entity == nullptr) {
        if (first != nullptr) first->SetVisible(false);
        if (second != nullptr) second->SetVisible(false);
        return;
    }
    m_availablePoints = ReadEntityInt(entity, kAvailablePoints, 0);
    StringInfo a = Token(0x0487B415), b = Token(0x0487B415);
    a.SetIntVariable(kVarNumber, m_availablePoints);
    b.SetIntVariable(kVarNumber, ReadEntityInt(entity, kSecondCount, 0));
    ShowText(first, a, true);
    ShowText(second, b, true);
}

void EntityPanel::ShowOwnerName()
{
    UIElement_Text* owner = TextChild(kOwnerTextId);
    if (owner == nullptr) return;
    // Visibility follows the entity id first, which also brings back a text hidden by an earlier
    // failed lookup. If the scripts then find no owner name, the text is emptied and hidden again.
    owner->SetVisible(m_entity != kInvalidEntityInstanceID);
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_entity == kInvalidEntityInstanceID || player == nullptr) return;
    StringInfo name;
    if (GetEntityWindowScripts().OwnerName(player, m_entity, name)) {
        owner->SetTextContent(name);
    } else {
        owner->ResetContent();
        owner->SetVisible(false);
    }
}

// Rebuilds the bar from scratch, one item per slot. If the entity or either number is missing, the
// bar stays empty.
void EntityPanel::ShowSlotBar()
{
    auto* bar = AsClass<UIElement_ListBox>(FindDescendant(kSlotBarId), 0x1000008A);
    if (bar == nullptr) return;
    bar->ClearItems();
    WorldEntity* entity = GetLiveEntity();
    PropertyValue totalValue, filledValue;
    std::int32_t total = 0, filled = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kSlotTotal, totalValue) || !totalValue.GetInt(total) ||
        !EntityProperties::Inq(entity, kSlotFilled, filledValue) || !filledValue.GetInt(filled))
        return;
    // With a total of 5 and 2 filled, items 0 and 1 get the full state and 2 to 4 the empty one. A
    // filled count above the total shows all slots full; a total of 0 or less makes none.
    for (std::int32_t i = 0; i < total; ++i)
        if (UIElement* item = bar->CreateItemFromTemplateAt(0, nullptr)) item->SetState(i < filled ? kSlotFull : kSlotEmpty);
}

void EntityPanel::UpdateActButton()
{
    SetButtonState(kActButtonId, CanAct(GetCurrentEntry()));
    UpdateActButtonTooltip();
}

void EntityPanel::UpdateActButtonTooltip()
{
    UIElement* button = FindDescendant(kActButtonId);
    if (button == nullptr) return;
    // The tooltip appears while the player is locked. Both the text and the flag are reset
    // otherwise, because the button keeps them from the previous call.
    if (IsPlayerLocked()) {
        button->SetText(Token(0x0512E414));
        button->SetFlags2(kF2Tooltip, true);
    } else {
        button->SetText(StringInfo());
        button->SetFlags2(kF2Tooltip, false);
    }
}
