/*
 * Runs the shared life of a notice-driven window: derived classes show it and fill its slot and
 * option list, and the closing paths here end in SetState(false). SetState first gives derived
 * code its OnHidden call, then updates the handler, releases the target with its range triggers
 * and finally sets the element's visibility. The item and the list rows are not cleared on hiding,
 * so derived windows can still read them afterwards.
 */
#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

#include <algorithm>

#include "core/container/Buffer.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

ItemNoticeWindowBase::ItemNoticeWindowBase(UIMessageHandlerBase* host, UIElementID window,
                                           std::vector<UIElementID> closeButtons)
    : UIMessageHandler(host), m_closeButtons(std::move(closeButtons))
{
    m_window = QueryHost(kWindowClass, window);
    if (m_window == nullptr) {
        // A data set without this window never opens it; left in the base's shown state, it
        // would count as an open window to Escape, which would then close nothing the player
        // sees instead of opening the game menu, and only once.
        UIMessageHandler::SetState(false);
        return;
    }
    SetState(false);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
}

ItemNoticeWindowBase::~ItemNoticeWindowBase()
{
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
    CancelTriggersFor(&m_triggers);
}

UIElement* ItemNoticeWindowBase::Child(UIElementID id) const
{
    return m_window != nullptr ? m_window->FindDescendant(id) : nullptr;
}

UIElement_ListBox* ItemNoticeWindowBase::ListChild(UIElementID id) const
{
    return vendorrows::AsList(Child(id));
}

void ItemNoticeWindowBase::SetState(bool shown)
{
    // Read before the base call changes it: only a window that was already on is moved within its
    // parent by another show.
    const bool wasOn = IsOn();
    if (!shown) OnHidden();
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    if (wasOn && shown) m_window->ResortInParent();
    // With the target cleared, a late out-of-range notice no longer matches this window.
    if (!shown && m_target != kInvalidEntityInstanceID) {
        m_target = kInvalidEntityInstanceID;
        CancelTriggersFor(&m_triggers);
    }
    m_window->SetVisible(IsShown());
}

// Replaces any earlier watch: the old triggers are cancelled before the new check is scheduled, so
// the latest target alone counts. An invalid target leaves the window open with no range limit.
// The hold lasts until SetState(false).
void ItemNoticeWindowBase::HoldTarget(InstanceID target)
{
    m_target = target;
    CancelTriggersFor(&m_triggers);
    if (target != kInvalidEntityInstanceID) {
        ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
        ScheduleUseRangeCheck(&m_triggers, this, target);
    }
}

void ItemNoticeWindowBase::RecvNotice_100001A0(std::uint64_t id)
{
    // An unset m_target equals the invalid id, so without the first test such a notice would hide
    // a window that holds no target.
    if (id != kInvalidEntityInstanceID && id == m_target) SetState(false);
}

void ItemNoticeWindowBase::RecvNotice_1000004D(std::int32_t windowId, std::int32_t)
{
    const auto id = static_cast<UIElementID>(windowId);
    if (m_window == nullptr || (id != 0 && id != m_window->GetElementID())) return;
    // Runs even when the window is hidden or suspended, because a derived window may still have
    // something open then, as the choice window has its dialog.
    OnCloseNotice();
    if (!IsSuspended() && GetShownByte()) SetState(false);
}

int ItemNoticeWindowBase::HandleMessage(UIMessage& message)
{
    if (message.type == vendorrows::kClickMessage &&
        std::find(m_closeButtons.begin(), m_closeButtons.end(), message.targetId) != m_closeButtons.end())
        SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void ItemNoticeWindowBase::ShowItem(UIElementID slotId, InstanceID item)
{
    // Stored before the slot is looked up, so later notices can be matched to the item even when
    // the layout has no such slot.
    m_item = item;
    UIElement* slot = Child(slotId);
    if (slot == nullptr || slot->IsA(ItemSlotElement::kClassId) == nullptr) return;
    if (auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot)) itemSlot->SetItemId(item);
}

namespace {

// The option row element of a row: the row itself or one of its children.
EntityEntryRow* OptionOf(const UIElement* row)
{
    if (row == nullptr) return nullptr;
    if (auto* option = dynamic_cast<EntityEntryRow*>(const_cast<UIElement*>(row))) return option;
    // Direct children only; a row whose option is nested deeper counts as having the invalid
    // value.
    for (UIElement* child = row->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (auto* option = dynamic_cast<EntityEntryRow*>(child)) return option;
    return nullptr;
}

} // namespace

DID ItemNoticeWindowBase::RowValue(const UIElement* row)
{
    const EntityEntryRow* option = OptionOf(row);
    return option != nullptr ? option->GetEntryId() : InvalidDID;
}

DID ItemNoticeWindowBase::SelectedValue(UIElement_ListBox* list)
{
    return list != nullptr ? RowValue(list->GetCurrentItem()) : InvalidDID;
}

void ItemNoticeWindowBase::FillOptions(UIElement_ListBox* list, InstanceID item, const std::vector<IdWordsRecord>& entries,
                                       bool sort)
{
    if (list == nullptr) return;
    list->ClearItems();
    for (const IdWordsRecord& entry : entries) {
        UIElement* row = vendorrows::MakeRowFromMappedLayout(kOptionLayoutKey, kOptionRowId);
        if (row == nullptr) continue;
        if (EntityEntryRow* option = OptionOf(row)) option->SetEntry(item, entry);
        list->AppendItem(row);
    }
    // Ascending by value: options 7, 3, 5 end as 3, 5, 7. Unsorted, they keep the order of the
    // entries.
    if (sort)
        list->SortItems([](const UIElement* a, const UIElement* b) { return RowValue(a) < RowValue(b); });
}

std::vector<IdWordsRecord> OptionEntries(const void* buffer)
{
    std::vector<IdWordsRecord> out;
    // No type check happens here: the pointer must be null, which gives an empty list, or point to
    // a Buffer of IdWordsRecord.
    if (const auto* entries = static_cast<const Buffer<IdWordsRecord>*>(buffer))
        for (std::uint32_t i = 0; i < entries->Count(); ++i) out.push_back((*entries)[i]);
    return out;
}
