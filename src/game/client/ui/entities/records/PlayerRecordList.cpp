/*
 * Fills a list box with one row per record the scripts count for the local player and keeps it
 * current while on screen. Being shown leads to Activate, which populates the list and subscribes
 * to four notices; being hidden leads to Deactivate, which undoes both. Two of the notices change
 * single rows through AddOrUpdate, one removes a row and one refills the list. m_selected holds a
 * record id rather than a row, and Populate makes the row with that id current.
 */
#include "game/client/ui/entities/records/PlayerRecordList.h"

#include <algorithm>

#include "core/log/LogSystem.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"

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

// The search starts at the parent and ends at the first ancestor of kPanelClass: if that one is no
// PlayerRecordContextSource the result is null, and ancestors further up are not tried.
PlayerRecordContextSource* FindPlayerRecordPanel(const UIElement* element)
{
    for (UIElement* at = element != nullptr ? element->GetParent() : nullptr; at != nullptr; at = at->GetParent())
        if (at->IsA(PlayerRecordList::kPanelClass) != nullptr) return dynamic_cast<PlayerRecordContextSource*>(at);
    return nullptr;
}

PlayerRecordList::PlayerRecordList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // The subscription is made even when the player already exists; a later notice then only sets
    // m_ready again, as Activate returns at once on an active list.
    ECM_Session::Subscribe(kId_LoginFinished, this);
    // A list built after the player exists is ready at once.
    m_ready = GetLocalPlayerEntity() != nullptr;
}

UIElement_ListBox* PlayerRecordList::GetListBox() const
{
    // Looked up each time: the layout may replace or destroy the child while the list lives.
    return AsListBox(FindDescendant(kListId));
}

PlayerRecordList::~PlayerRecordList()
{
    DetachAll();
}

void PlayerRecordList::RecvNotice_LoginFinished()
{
    m_ready = true;
    // OnShownOnScreenChanged ignores a list shown before it is ready, so the missed activation is
    // made up here.
    if (IsVisibleOnScreen()) Activate();
}

void PlayerRecordList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    if (UIElement_ListBox* list = GetListBox()) list->SetBoolProperty(kListFlag, true);
}

void PlayerRecordList::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    // A new filter does not touch rows already listed; it counts from the next PassesFilter call.
    // Until one is set, m_filter is 0 and no record passes.
    if (value.GetPropertyID() == kFilterMask) value.GetBitfield32(m_filter);
    if (value.GetPropertyID() == kContextNumber) value.GetInt(m_context);
}

int PlayerRecordList::HandleMessage(UIMessage& message)
{
    UIElement_ListBox* list = GetListBox();
    if (message.type == kCurrentChanged && list != nullptr && message.target == list) {
        m_selected = InvalidDID;
        if (UIElement* current = list->GetCurrentItem()) m_selected = RecordOf(current);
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
    if (m_active) return;
    // Runs before the subscriptions, so that the additive counts of 100002F0 land on rows already
    // filled from the full counts.
    Populate();
    for (const std::uint32_t id : {kId_100002F0, kId_100002F1, kId_100002A7, kId_100002C7})
        ECM_Game52::Subscribe(id, this);
    m_active = true;
}

void PlayerRecordList::Deactivate()
{
    if (!m_active) return;
    UIElement_ListBox* list = GetListBox();
    for (const std::uint32_t id : {kId_100002F0, kId_100002F1, kId_100002A7, kId_100002C7})
        ECM_Game52::Unsubscribe(id, this);
    if (list != nullptr) list->ClearItems();
    // Without this the next Activate would find m_populated set, and Populate would return with
    // the list still empty.
    m_populated = false;
    m_active = false;
}

void PlayerRecordList::Populate()
{
    UIElement_ListBox* list = GetListBox();
    WorldEntity* player = GetLocalPlayerEntity();
    // m_populated stays false when the player or the list box is missing, so a later call can
    // still fill the list.
    if (m_populated || player == nullptr || list == nullptr) return;
    list->ClearItems();
    RecordCounts counts;
    GetEntityWindowScripts().PlayerRecordCounts(player, counts);
    const std::uint32_t mask = GetPlayerMask();
    for (const auto& [record, count] : counts) {
        if (!PassesFilter(record, mask)) continue;
        UIElement* row = CreateRow(record, static_cast<std::int32_t>(count));
        if (row == nullptr) continue;
        if (!list->AppendItem(row)) {
            row->DestroyLater();
            continue;
        }
        if (record == m_selected) list->SetCurrentItem(row, false);
    }
    list->SortItems(&ComparePlayerRecordRows);
    list->MarkLayoutNeeded();
    list->Invalidate();
    if (list->GetCurrentItem() == nullptr && list->GetItemCount() > 0) list->SelectIndex(0, false);
    m_populated = true;
}

bool PlayerRecordList::PassesFilter(DID record, std::uint32_t playerMask) const
{
    PlayerRecordData& data = GetPlayerRecordData();
    // The record needs a bit in common with both masks: category mask 0x6 passes filter 0x2 (0x6 &
    // 0x2 = 0x2) but not filter 0x1. A mask of 0 on either side keeps it out.
    if ((data.Mask(record, kRecordCategoryMask) & m_filter) == 0) return false;
    return (data.Mask(record, kRecordPlayerMask) & playerMask) != 0;
}

std::uint32_t PlayerRecordList::GetPlayerMask() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PlayerRecordContextSource* panel = FindPlayerRecordPanel(this);
    // A mask of 0 fails PassesFilter for every record, so without a player, a panel or a live
    // entity of the panel's kind the list stays empty.
    if (player == nullptr || panel == nullptr) return 0;
    const InstanceID id =
        GetEntityWindowScripts().EntityOfKind(player, static_cast<std::int32_t>(panel->GetContextValue()));
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    std::uint32_t mask = 0;
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, kEntityMask, value) || !value.GetBitfield32(mask)) return 0;
    // Drops the top four bits, so 0xF0000003 gives 0x00000003 and records sharing only those bits
    // do not pass.
    return mask & 0x0FFFFFFF;
}

UIElement* PlayerRecordList::CreateRow(DID record, std::int32_t count)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* made =
        manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowId) : nullptr;
    auto* row = AsClass<PlayerRecordRow>(made, PlayerRecordRow::kClassId);
    // An element of another class is destroyed here; a row that is returned belongs to the caller,
    // which must list it or destroy it.
    if (row == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    row->SetBoolProperty(kRowShown, true);
    // RecordOf and the panel's GetSelectedRecord read the record back from this property.
    row->SetDataIDProperty(PlayerRecordRow::kRecordProperty, DataID(record));
    row->SetRecord(record, count, true);
    return row;
}

PlayerRecordRow* PlayerRecordList::FindRow(DID record) const
{
    UIElement_ListBox* list = GetListBox();
    if (list == nullptr) return nullptr;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        if (auto* row = AsClass<PlayerRecordRow>(list->GetItem(i), PlayerRecordRow::kClassId);
            row != nullptr && row->GetRecordId() == record)
            return row;
    return nullptr;
}

void PlayerRecordList::AddOrUpdate(DID record, std::int32_t count, bool additive)
{
    UIElement_ListBox* list = GetListBox();
    if (!m_active || list == nullptr || !PassesFilter(record, GetPlayerMask())) return;
    if (PlayerRecordRow* row = FindRow(record)) {
        // For a row counting 3, a count of 2 gives 5 when additive and 2 otherwise.
        row->SetRecord(record, additive ? row->GetCount() + count : count, true);
        return;
    }
    UIElement* row = CreateRow(record, count);
    if (row == nullptr) return;
    // The lower bound: the first item the new row does not sort after.
    std::int32_t low = 0, high = list->GetItemCount();
    // Needs the items to be in sorted order. With four items, of which the first three sort before
    // the row, middle 2 sets low to 3, then middle 3 sets high to 3, and the row goes in at 3.
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (ComparePlayerRecordRows(list->GetItem(middle), row))
            low = middle + 1;
        else
            high = middle;
    }
    if (!list->InsertItemAt(row, low)) {
        row->DestroyLater();
        return;
    }
    if (list->GetCurrentItem() == nullptr) list->SelectIndex(0, false);
}

void PlayerRecordList::RemoveRecord(DID record)
{
    UIElement_ListBox* list = GetListBox();
    if (!m_active || list == nullptr || !PassesFilter(record, GetPlayerMask())) return;
    PlayerRecordRow* row = FindRow(record);
    if (row == nullptr) return;
    std::int32_t index = -1;
    // Worked out before the removal, as the row is gone afterwards. Removing current item 3 gives
    // 2, and removing current item 0 gives 0, the row that moves up; -1 means another row was
    // current and the selection is left alone.
    if (list->GetCurrentItem() == row) index = std::max(list->GetCurrentIndex() - 1, 0);
    list->RemoveAndDestroyItem(row);
    if (list->GetItemCount() > 0 && index >= 0) {
        list->SelectIndex(std::min(index, list->GetItemCount() - 1), false);
        RememberSelection();
    }
}

void PlayerRecordList::RememberSelection()
{
    UIElement_ListBox* list = GetListBox();
    m_selected = list != nullptr ? RecordOf(list->GetCurrentItem()) : InvalidDID;
}

void PlayerRecordList::RecvNotice_100002F0(NoticeRecord* counts, std::uint32_t)
{
    // The raiser hands the record-count map over as the notice's record.
    const auto* map = reinterpret_cast<const WordMap*>(counts);
    if (map == nullptr) return;
    for (auto it = map->Begin(); it != map->End(); ++it)
        AddOrUpdate(it->key, static_cast<std::int32_t>(it->value), true);
}

void PlayerRecordList::RecvNotice_100002F1(std::int32_t record, std::int32_t count)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlayerRecordList 0x%08X: record 0x%08X now counts %d, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record), static_cast<int>(count),
                     GetListBox() != nullptr ? "listed" : "no list to show it");
    AddOrUpdate(static_cast<DID>(record), count, false);
}

void PlayerRecordList::RecvNotice_100002A7(std::int32_t record)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PlayerRecordList 0x%08X: record 0x%08X goes, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record),
                     GetListBox() != nullptr ? "taken from the list" : "no list to show it");
    RemoveRecord(static_cast<DID>(record));
}

void PlayerRecordList::RecvNotice_100002C7(std::int32_t, std::uint64_t)
{
    LogNoticeHeard("PlayerRecordList", *this, "an entity slot changed, its records read again");
    UIElement_ListBox* list = GetListBox();
    if (list != nullptr) list->ClearItems();
    // Populate returns at once while m_populated is set. The whole list is rebuilt because
    // GetPlayerMask may now read another entity, which changes the records that pass.
    m_populated = false;
    Populate();
}
