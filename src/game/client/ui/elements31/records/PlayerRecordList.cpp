/*
 * Keeps a sorted list of the player's records that pass two masks, filled only while it is on
 * screen. Once the player exists, coming on screen runs Activate, which fills the list and
 * subscribes to four notices; leaving the screen undoes both. In between, the notices add, update
 * or remove single rows or rebuild the whole list. m_ready holds everything back until login,
 * m_active pairs the subscriptions, m_populated prevents a second fill, and m_selected lets a
 * refill restore the selection.
 */
#include "game/client/ui/elements31/records/PlayerRecordList.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/elements31/ElementLinks.h"
#include "game/client/ui/elements31/EntityWindowScripts.h"
#include "game/client/ui/elements31/records/PlayerRecordData.h"
#include "game/client/ui/elements31/records/PlayerRecordRow.h"

namespace {

constexpr std::uint32_t kCurrentChanged = 60;
constexpr PropertyID kEntityMask = 0x10000D88;

DID RecordOf(const UIElement* row)
{
    DataID record;
    if (row == nullptr || !row->GetDataIDProperty(PlayerRecordRow::kRecordProperty, record)) return InvalidDID;
    return record.did;
}

} // namespace

// The search starts at the parent, so the element itself does not count, and the nearest ancestor
// of the panel class ends it. The result is null when there is no such ancestor.
PlayerRecordContextSource* FindPlayerRecordPanel(const UIElement* element)
{
    for (UIElement* at = element != nullptr ? element->GetParent() : nullptr; at != nullptr; at = at->GetParent())
        if (at->IsA(PlayerRecordList::kPanelClass) != nullptr) return dynamic_cast<PlayerRecordContextSource*>(at);
    return nullptr;
}

PlayerRecordList::PlayerRecordList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(kId_LoginFinished, this);
    // A list built after the player exists is ready at once.
    m_ready = GetLocalPlayerEntity() != nullptr;
}

PlayerRecordList::~PlayerRecordList()
{
    DetachAll();
}

void PlayerRecordList::RecvNotice_LoginFinished()
{
    m_ready = true;
    // OnShownOnScreenChanged ignores a list shown before login, so one that is already on screen
    // has to be activated here.
    if (IsVisibleOnScreen()) Activate();
}

void PlayerRecordList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_list = AsListBox(FindDescendant(kListId));
    if (m_list != nullptr) m_list->SetBoolProperty(kListFlag, true);
}

void PlayerRecordList::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() == kFilterMask) value.GetBitfield32(m_filter);
    if (value.GetPropertyID() == kContextNumber) value.GetInt(m_context);
}

int PlayerRecordList::HandleMessage(UIMessage& message)
{
    if (message.type == kCurrentChanged && m_list != nullptr && message.target == m_list) {
        // Remembering the record rather than the row lets Populate find it again after the rows
        // have been rebuilt.
        m_selected = InvalidDID;
        if (UIElement* current = m_list->GetCurrentItem()) m_selected = RecordOf(current);
    }
    return UIElement_Type14::HandleMessage(message);
}

void PlayerRecordList::OnShownOnScreenChanged(bool shown)
{
    UIElement_Type14::OnShownOnScreenChanged(shown);
    if (!m_ready) return;
    if (shown)
        Activate();
    else
        Deactivate();
}

void PlayerRecordList::Activate()
{
    // Both the login notice and coming on screen lead here; the guard keeps the second call from
    // subscribing again.
    if (m_active) return;
    Populate();
    for (const std::uint32_t id : {kId_100002F0, kId_100002F1, kId_100002A7, kId_100002C7})
        ECM_Game52::Subscribe(id, this);
    m_active = true;
}

void PlayerRecordList::Deactivate()
{
    if (!m_active) return;
    for (const std::uint32_t id : {kId_100002F0, kId_100002F1, kId_100002A7, kId_100002C7})
        ECM_Game52::Unsubscribe(id, this);
    if (m_list != nullptr) m_list->ClearItems();
    // Without this reset the next Activate would find the list marked as filled and leave it
    // empty.
    m_populated = false;
    m_active = false;
}

void PlayerRecordList::Populate()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Returning here leaves m_populated as it was, so a call made before the player or the list
    // exists does not block a later fill.
    if (m_populated || player == nullptr || m_list == nullptr) return;
    m_list->ClearItems();
    RecordCounts counts;
    GetEntityWindowScripts().PlayerRecordCounts(player, counts);
    // Worked out once for the whole loop, since it walks up the parents and calls a script.
    const std::uint32_t mask = GetPlayerMask();
    for (const auto& [record, count] : counts) {
        if (!PassesFilter(record, mask)) continue;
        UIElement* row = CreateRow(record, static_cast<std::int32_t>(count));
        if (row == nullptr) continue;
        // A row the list refuses still belongs to this method, which has to destroy it.
        if (!m_list->AppendItem(row)) {
            row->DestroyLater();
            continue;
        }
        if (record == m_selected) m_list->SetCurrentItem(row, false);
    }
    m_list->SortItems(&ComparePlayerRecordRows);
    m_list->MarkLayoutNeeded();
    m_list->Invalidate();
    // Runs after the sort, so index 0 is the first row in sorted order. It applies only when no
    // row is current after the fill.
    if (m_list->GetCurrentItem() == nullptr && m_list->GetItemCount() > 0) m_list->SelectIndex(0, false);
    m_populated = true;
}

// The record must share at least one bit with each mask. With m_filter 6, category mask 2 passes
// the first test (2 & 6 is 2) and category mask 1 fails it (1 & 6 is 0). A filter or player mask
// of 0 lets nothing through.
bool PlayerRecordList::PassesFilter(DID record, std::uint32_t playerMask) const
{
    PlayerRecordData& data = GetPlayerRecordData();
    if ((data.Mask(record, kRecordCategoryMask) & m_filter) == 0) return false;
    return (data.Mask(record, kRecordPlayerMask) & playerMask) != 0;
}

// Reads the mask from the player's entity of the kind that the enclosing panel gives as its
// context. If the player, panel, entity or property is missing the result is 0, and PassesFilter
// then rejects every record.
std::uint32_t PlayerRecordList::GetPlayerMask() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PlayerRecordContextSource* panel = FindPlayerRecordPanel(this);
    if (player == nullptr || panel == nullptr) return 0;
    const InstanceID id =
        GetEntityWindowScripts().EntityOfKind(player, static_cast<std::int32_t>(panel->GetContextValue()));
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    std::uint32_t mask = 0;
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, kEntityMask, value) || !value.GetBitfield32(mask)) return 0;
    // Drops the top four bits, so 0xF0000003 becomes 3.
    return mask & 0x0FFFFFFF;
}

UIElement* PlayerRecordList::CreateRow(DID record, std::int32_t count)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* made =
        manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowId) : nullptr;
    auto* row = AsClass<PlayerRecordRow>(made, PlayerRecordRow::kClassId);
    if (row == nullptr) {
        // The layout may yield an element of another class, which nobody else would destroy.
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    row->SetBoolProperty(kRowShown, true);
    // RecordOf reads this property while FindRow asks the row for its record id, so both have to
    // be set to the same record.
    row->SetDataIDProperty(PlayerRecordRow::kRecordProperty, DataID(record));
    row->SetRecord(record, count, true);
    return row;
}

PlayerRecordRow* PlayerRecordList::FindRow(DID record) const
{
    if (m_list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (auto* row = AsClass<PlayerRecordRow>(m_list->GetItem(i), PlayerRecordRow::kClassId);
            row != nullptr && row->GetRecordId() == record)
            return row;
    return nullptr;
}

// Changes the record's row or inserts a new one in sorted position. For a row at 3, a count of 2
// gives 5 when additive and 2 when not; a new row takes the count as it is.
void PlayerRecordList::AddOrUpdate(DID record, std::int32_t count, bool additive)
{
    if (!m_active || m_list == nullptr || !PassesFilter(record, GetPlayerMask())) return;
    if (PlayerRecordRow* row = FindRow(record)) {
        row->SetRecord(record, additive ? row->GetCount() + count : count, true);
        return;
    }
    UIElement* row = CreateRow(record, count);
    if (row == nullptr) return;
    // The lower bound: the first item the new row does not sort after.
    std::int32_t low = 0, high = m_list->GetItemCount();
    // Relies on the list already being in the order Populate sorted it into. With four items, of
    // which the first two sort before the row, middle 2 sets high to 2, middle 1 sets low to 2,
    // and the row goes in at index 2.
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (ComparePlayerRecordRows(m_list->GetItem(middle), row))
            low = middle + 1;
        else
            high = middle;
    }
    if (!m_list->InsertItemAt(row, low)) {
        row->DestroyLater();
        return;
    }
    if (m_list->GetCurrentItem() == nullptr) m_list->SelectIndex(0, false);
}

void PlayerRecordList::RemoveRecord(DID record)
{
    if (!m_active || m_list == nullptr || !PassesFilter(record, GetPlayerMask())) return;
    PlayerRecordRow* row = FindRow(record);
    if (row == nullptr) return;
    std::int32_t index = -1;
    // The index must be read before the row is destroyed. Removing current row 2 selects row 1;
    // removing current row 0 selects the row that moves up to 0. If another row is current, index
    // stays -1 and the selection is left alone.
    if (m_list->GetCurrentItem() == row) index = std::max(m_list->GetCurrentIndex() - 1, 0);
    m_list->RemoveAndDestroyItem(row);
    if (m_list->GetItemCount() > 0 && index >= 0) {
        m_list->SelectIndex(std::min(index, m_list->GetItemCount() - 1), false);
        // Otherwise m_selected could still name the removed record at the next refill.
        RememberSelection();
    }
}

void PlayerRecordList::RememberSelection()
{
    m_selected = m_list != nullptr ? RecordOf(m_list->GetCurrentItem()) : InvalidDID;
}

void PlayerRecordList::RecvNotice_100002F0(NoticeRecord* counts, std::uint32_t)
{
    // The raiser hands the record-count map over as the notice's record.
    const auto* map = reinterpret_cast<const WordMap*>(counts);
    if (map == nullptr) return;
    // The map holds increases rather than totals, so each value is added to the count already
    // shown.
    for (auto it = map->Begin(); it != map->End(); ++it)
        AddOrUpdate(it->key, static_cast<std::int32_t>(it->value), true);
}

void PlayerRecordList::RecvNotice_100002F1(std::int32_t record, std::int32_t count)
{
    // Here the count is the new total and replaces the old one.
    AddOrUpdate(static_cast<DID>(record), count, false);
}

void PlayerRecordList::RecvNotice_100002A7(std::int32_t record)
{
    RemoveRecord(static_cast<DID>(record));
}

void PlayerRecordList::RecvNotice_100002C7(std::int32_t, std::uint64_t)
{
    if (m_list != nullptr) m_list->ClearItems();
    // Populate returns at once while this is true, so it has to be cleared before the refill.
    m_populated = false;
    Populate();
}
