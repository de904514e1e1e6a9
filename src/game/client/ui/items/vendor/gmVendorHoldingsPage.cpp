/*
 * Lists the player's held records of one group and lets the selected one be used. SetTarget fills
 * the group menu, a menu choice makes ShowGroup build the rows, and a list selection shows the
 * record's number and enables the use button. The map m_rowsByRecord ties each record to its list
 * element: selection reads it from element to record, notices from record to element. Unlike the
 * exchange page, notices change single rows in place and do not rebuild the list.
 */
#include "game/client/ui/items/vendor/gmVendorHoldingsPage.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"


gmVendorHoldingsPage::gmVendorHoldingsPage(UIMessageHandlerBase* window, UIElement* windowElement)
    : UIMessageHandler(window)
{
    m_page = windowElement != nullptr ? windowElement->FindDescendant(kPage) : nullptr;
    if (UIElement* menu = Child(kGroupMenu); menu != nullptr && menu->IsA(UIElement_Menu::kClassNumber) != nullptr)
        m_menu = dynamic_cast<UIElement_Menu*>(menu);
    m_list = vendorrows::AsList(Child(kList));
}

gmVendorHoldingsPage::~gmVendorHoldingsPage()
{
    DetachAll();
}

// The record notices are subscribed here and not in the constructor, so none are handled before
// the first target is set. No group is shown by this method itself; rows come from ShowGroup when
// the menu reports a choice.
void gmVendorHoldingsPage::SetTarget(InstanceID id)
{
    m_target = id;
    SubscribePageNotices();
    RefreshGroupMenu();
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F0, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F1, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002A7, this);
    Refresh();
}

void gmVendorHoldingsPage::Reset()
{
    UnsubscribePageNotices();
    DetachAll();
    m_target = kInvalidEntityInstanceID;
}

// The use button depends only on the list having a current item, so this must run after whatever
// can change that: a rebuild, a selection or a removed row.
void gmVendorHoldingsPage::Refresh()
{
    const bool selected = m_list != nullptr && m_list->GetCurrentItem() != nullptr;
    if (UIElement* button = Child(kUseButton)) button->SetState(selected ? kEnabled : kDisabled);
}

bool gmVendorHoldingsPage::IsUseEnabled() const
{
    UIElement* button = m_page != nullptr ? m_page->FindDescendant(kUseButton) : nullptr;
    return button != nullptr && button->GetState() == kEnabled;
}

// Refills the menu without losing the player's choice. The choice is remembered as a group number,
// not as an item pointer, and looked up again among the items after the refill. If no item carries
// that group any more, nothing is reselected here.
void gmVendorHoldingsPage::RefreshGroupMenu()
{
    if (!VendorScripts::Get().HasLocalPlayer() || m_menu == nullptr) return;
    std::uint32_t remembered = 0;
    if (UIElement* item = m_menu->GetSelectedItem()) item->GetEnumProperty(kGroupProperty, remembered);
    FillGroupMenu(m_menu, false, true, true, true);
    m_menu->SetVisible(m_menu->GetItemCount() > 0);
    if (remembered == 0) return;
    for (std::int32_t i = 0; i < m_menu->GetItemCount(); ++i) {
        std::uint32_t group = 0;
        UIElement* item = m_menu->GetItem(i);
        if (item != nullptr && item->GetEnumProperty(kGroupProperty, group) && group == remembered) {
            m_menu->SelectItem(item, false);
            return;
        }
    }
}

// Keeps the stored count and the shown one in step, so count changes should go through here. A
// count of 0 leaves the row in place; RecvNotice_100002A7 is what takes rows out.
void gmVendorHoldingsPage::SetRowCount(DID record, Row& row, std::uint32_t count)
{
    row.count = count;
    if (row.element != nullptr)
        vendorrows::ShowRecordIn(row.element->FindDescendant(kRowSlot), record, static_cast<std::int32_t>(count));
}

void gmVendorHoldingsPage::ShowGroup(std::uint32_t group)
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.HasLocalPlayer() || m_list == nullptr) return;
    m_list->ClearItems();
    // Cleared together with the list because the rows hold plain pointers to its elements; an
    // entry left over would point at an element the list has let go.
    m_rowsByRecord.clear();
    SetElementText(Child(kNumberText), StringInfo());
    const VendorCounts held = scripts.Holdings();
    std::vector<DID> records;
    CollectGroupRecords(group, records);
    for (const DID record : records) {
        std::uint32_t count = 0;
        for (const auto& [heldRecord, heldCount] : held)
            if (heldRecord == record) count = heldCount;
        // Records the player does not hold get no row, unlike on the exchange page, where they
        // appear disabled.
        if (count == 0) continue;
        Row row;
        row.element = vendorrows::MakeRowFromMappedLayout(kRowLayoutKey, kRowId);
        // Without an element the record is left out of the map too, so each mapped row has an
        // element that SelectedRecord can match.
        if (row.element == nullptr) continue;
        m_list->AppendItem(row.element);
        SetRowCount(record, row, count);
        m_rowsByRecord[record] = row;
    }
    Refresh();
}

// The list knows only elements, so the record is found by searching the map for the row that owns
// the current one. InvalidDID means that nothing is selected or the element has no row, and Select
// and Use then skip the record.
DID gmVendorHoldingsPage::SelectedRecord() const
{
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    for (const auto& [record, row] : m_rowsByRecord)
        if (current != nullptr && row.element == current) return record;
    return InvalidDID;
}

void gmVendorHoldingsPage::Select()
{
    const DID record = SelectedRecord();
    if (record != InvalidDID) SetElementNumberText(Child(kNumberText), VendorScripts::Get().RecordNumber(record));
    Refresh();
}

// Changes no count itself; the rows follow when a notice arrives or the group is shown again.
void gmVendorHoldingsPage::Use()
{
    const DID record = SelectedRecord();
    if (record != InvalidDID) VendorScripts::Get().UseRecord(record);
}

void gmVendorHoldingsPage::RecvNotice_100002F0(NoticeRecord* changes, std::uint32_t)
{
    const auto* map = reinterpret_cast<const WordMap*>(changes);
    if (map != nullptr)
        for (auto it = map->Begin(); it != map->End(); ++it)
            if (auto found = m_rowsByRecord.find(it->key); found != m_rowsByRecord.end())
                SetRowCount(it->key, found->second, found->second.count + it->value);
    RefreshGroupMenu();
}

// Here the count is the new total and replaces the old one. A negative value becomes 0, since the
// cast to unsigned would turn -1 into 4294967295.
void gmVendorHoldingsPage::RecvNotice_100002F1(std::int32_t record, std::int32_t count)
{
    if (auto found = m_rowsByRecord.find(static_cast<DID>(record)); found != m_rowsByRecord.end())
        SetRowCount(found->first, found->second, count > 0 ? static_cast<std::uint32_t>(count) : 0);
    RefreshGroupMenu();
}

void gmVendorHoldingsPage::RecvNotice_100002A7(std::int32_t record)
{
    if (auto found = m_rowsByRecord.find(static_cast<DID>(record)); found != m_rowsByRecord.end()) {
        // Copied out first because the erase makes the iterator invalid. Erasing before the list
        // removal also means SelectedRecord can no longer return a record whose element is going
        // away.
        UIElement* element = found->second.element;
        m_rowsByRecord.erase(found);
        if (m_list != nullptr && element != nullptr) m_list->RemoveItem(element);
        if (element != nullptr) element->DestroyLater();
    }
    RefreshGroupMenu();
    // The removed row may have been the selected one, so the use button is worked out again last.
    Refresh();
}

int gmVendorHoldingsPage::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (below && message.type == vendorrows::kMenuMessage && message.targetId == kGroupMenu && m_menu != nullptr) {
        std::uint32_t group = 0;
        // Group 0 is passed on to ShowGroup here, whereas the exchange page ignores it.
        if (UIElement* item = m_menu->GetSelectedItem(); item != nullptr && item->GetEnumProperty(kGroupProperty, group))
            ShowGroup(group);
    } else if (below && message.type == vendorrows::kSelectionMessage && message.targetId == kList) {
        Select();
    } else if (below && message.type == vendorrows::kClickMessage && message.targetId == kUseButton) {
        Use();
    }
    return UIMessageHandler::HandleMessage(message);
}
