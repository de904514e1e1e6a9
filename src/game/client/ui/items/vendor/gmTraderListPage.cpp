/*
 * Keeps a list of the items that the trader takes and lets the player hand one over. SetTarget
 * builds the rows from VendorScripts and subscribes to notices, which then add and remove single
 * rows until Reset undoes both. Each row pairs a list element with its item and price, and the
 * list's current element is matched back to its row to find the selection. The selected price is
 * cached and drives the price display and the action button. Clicks and slot actions end in Act,
 * which passes the item and target to the scripts.
 */
#include "game/client/ui/items/vendor/gmTraderListPage.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {
// The same kind is used to add, remove and recognise the update request, so the three places must
// agree.
constexpr std::uint32_t kTraderListUpdate = 7;
// Two slot actions that HandleMessage treats alike: each selects the row and acts on it at once.
constexpr std::uintptr_t kTraderSlotUse = 51, kTraderSlotUseOther = 76;
} // namespace

gmTraderListPage::gmTraderListPage(UIMessageHandlerBase* window, UIElement* panel) : UIMessageHandler(window)
{
    m_page = panel != nullptr ? panel->FindDescendant(kPage) : nullptr;
    UIElement* container = Child(kContainer);
    UIElement* list = container != nullptr ? container->FindDescendant(kList) : nullptr;
    // m_list stays null unless the element was found and answers to type 10. The row code tests
    // it, so the page can still keep rows without a visible list.
    if (list != nullptr && list->IsA(10) != nullptr) m_list = vendorrows::AsList(list);
}

gmTraderListPage::~gmTraderListPage()
{
    DetachAll();
    // A request still pending would call back into a destroyed page, so it is withdrawn here. The
    // flag is cleared once the request has been delivered.
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kTraderListUpdate);
}

void gmTraderListPage::SetTarget(InstanceID id)
{
    m_target = id;
    Rebuild();
    // The first notice rechecks an item and may drop it, the second offers an item to AddItem, and
    // the third removes one.
    ECM_Game52::Subscribe(ECM_Game52::kId_100002C8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    SubscribePageNotices();
    Refresh();
    UpdateCurrencyDisplay();
    if (m_list != nullptr) m_list->ScrollToRow(0);
    ApplyCurrencyToRows(m_list);
}

void gmTraderListPage::Reset()
{
    // The list and rows are emptied before UpdateAction, which then finds no current row and
    // disables the button.
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.clear();
    UpdateAction();
    DetachAll();
    UnsubscribePageNotices();
    m_target = kInvalidEntityInstanceID;
}

// The row is stored even when no element could be made. Such a row is not shown and cannot become
// current, but it still stops AddItem from adding the item again.
void gmTraderListPage::MakeRow(InstanceID item, const VendorPrice& price)
{
    Row row;
    row.item = item;
    row.price = price;
    row.element = vendorrows::MakeRowFromMappedLayout(kRowLayoutKey, kRowId);
    if (row.element != nullptr) {
        if (auto* slot = dynamic_cast<ItemSlotElement*>(row.element->FindDescendant(kRowSlot))) {
            slot->SetItemId(item);
            slot->SetOverlaySuppressFlag(true);
        }
        const bool alt = IsAltCurrency();
        // One of the two price fields is visible at a time, chosen by the currency in force now; a
        // later switch goes through ApplyCurrencyToRows.
        SetChildElementVisible(row.element, kPrimaryPrice, !alt);
        SetChildElementVisible(row.element, kAltPrice, alt);
        if (m_list != nullptr) m_list->AppendItem(row.element);
    }
    m_rows.push_back(row);
}

void gmTraderListPage::Rebuild()
{
    VendorScripts& scripts = VendorScripts::Get();
    // Returns before clearing, so without a local player the old rows stay.
    if (!scripts.HasLocalPlayer()) return;
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.clear();
    std::vector<InstanceID> items;
    scripts.TraderItems(items);
    for (const InstanceID item : items) {
        VendorPrice price;
        // An item without a price gets no row, so the log line can read "3 rows of 5 items".
        if (scripts.TraderPrice(item, price)) MakeRow(item, price);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trader list: %zu rows of %zu items\n", m_rows.size(),
                     items.size());
}

void gmTraderListPage::AddItem(InstanceID item)
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.TraderAccepts(item)) return;
    // The same item can be announced more than once; a second row for it is refused.
    for (const Row& row : m_rows)
        if (row.item == item) return;
    VendorPrice price;
    if (scripts.TraderPrice(item, price)) MakeRow(item, price);
}

void gmTraderListPage::RemoveItem(InstanceID item)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->item != item) continue;
        // The element leaves the list before its destruction is requested, and the row is erased
        // last because the iterator is needed for both.
        if (m_list != nullptr && it->element != nullptr) m_list->RemoveItem(it->element);
        if (it->element != nullptr) it->element->DestroyLater();
        m_rows.erase(it);
        // Needed after erase, which invalidates the iterator. One match is enough, since AddItem
        // refuses duplicates.
        break;
    }
    UpdateSelection();
}

void gmTraderListPage::RecvNotice_100002C8(std::uint64_t item, NoticeObjectList*)
{
    if (!VendorScripts::Get().TraderAccepts(item)) RemoveItem(item);
}

const gmTraderListPage::Row* gmTraderListPage::CurrentRow() const
{
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    for (const Row& row : m_rows)
        if (current != nullptr && row.element == current) return &row;
    return nullptr;
}

void gmTraderListPage::UpdateSelection()
{
    const Row* row = CurrentRow();
    // With no current row the price falls back to {0, 0}, which clears the former item's amounts
    // from the display. This must come before UpdateAction, which tests the cached price.
    m_selected = row != nullptr ? row->price : VendorPrice{};
    if (auto* view = dynamic_cast<RecordViewElement*>(Child(kPriceView))) view->SetRecordId(m_selected.primary);
    SetElementNumberText(Child(kAltPriceText), m_selected.alternate);
    UpdateAction();
}

void gmTraderListPage::UpdateAction()
{
    const bool selected = CurrentRow() != nullptr;
    // CanAfford is asked only when a row is selected, so the zero price of an empty selection
    // cannot enable the button.
    if (UIElement* button = Child(kActionButton)) button->SetState(selected && CanAfford(m_selected) ? kEnabled : kDisabled);
    SetChildElementVisible(m_page, kSelectedMark, selected);
}

bool gmTraderListPage::IsActionEnabled() const
{
    UIElement* button = Child(kActionButton);
    // The button's own state is the record of this; no separate flag is kept.
    return button != nullptr && button->GetState() == kEnabled;
}

void gmTraderListPage::Act()
{
    const Row* row = CurrentRow();
    if (m_page == nullptr || row == nullptr) return;
    VendorScripts::Get().TraderAct(row->item, m_target, IsAltCurrency());
    if (m_list != nullptr) m_list->ScrollToRow(0);
}

void gmTraderListPage::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kTraderListUpdate) return;
    // Cleared first, as the request has now been delivered and the destructor has nothing left to
    // withdraw.
    m_updateRequested = false;
    UpdateSelection();
}

int gmTraderListPage::HandleMessage(UIMessage& message)
{
    using namespace vendorrows;
    UIElement* target = message.target;
    // The page itself is tested separately from its descendants, so a message aimed straight at it
    // counts too.
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (message.type == kSlotActionMessage && message.targetId == kRowSlot &&
        (message.param1 == kTraderSlotUse || message.param1 == kTraderSlotUseOther) && target != nullptr) {
        UIElement* container = Child(kContainer);
        const std::ptrdiff_t index = FindRowIndex(m_rows, target);
        if (container != nullptr && target->IsDescendantOf(container) && index >= 0 && m_list != nullptr) {
            // The row must become current before Act, because Act takes its item from the list's
            // current element and not from the message.
            m_list->SetCurrentItem(m_rows[static_cast<std::size_t>(index)].element, false);
            Act();
        }
    } else if (below && message.type == kClickMessage && message.targetId == kActionButton) {
        Act();
    } else if (below && message.type == kClickMessage &&
               (message.targetId == kCurrencyChoiceA || message.targetId == kCurrencyChoiceB)) {
        // The chosen currency affects what is affordable, so the button, the currency display and
        // the row prices are all refreshed.
        UpdateAction();
        UpdateCurrencyDisplay();
        ApplyCurrencyToRows(m_list);
    } else if (message.type == kSelectionMessage && message.targetId == kList) {
        UpdateSelection();
    } else if (message.type == kShownMessage && message.targetId == kPage && message.param1 != 0) {
        if (UIElementManager* manager = GetUIElementManager()) {
            // The selection is refreshed from the update request and not directly while the shown
            // message is being handled.
            manager->AddUpdateRequest(this, kTraderListUpdate);
            m_updateRequested = true;
        }
    }
    // Runs for every message, including those handled above, so the base class sees them as well.
    return UIMessageHandler::HandleMessage(message);
}
