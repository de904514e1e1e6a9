/*
 * Keeps a row for each priced item in m_rows, alongside the list element, and turns the current
 * row into a sale. SetTarget subscribes to the notices and builds the rows; later notices add,
 * remove or update single rows or rebuild them all. Sell either asks for a quantity by notice or
 * goes straight to ShowSellConfirm, and the sale itself happens only in RecvNotice_00000015, once
 * the dialog is accepted. Between those steps m_sellDialog, m_pendingItem and m_pendingCount carry
 * the state. Reset closes the dialog and detaches the notices, so SetTarget must run before the
 * page is used again.
 */
#include "game/client/ui/items/vendor/gmVendorSellPage.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

using namespace vendorrows;

constexpr std::uintptr_t kSlotUse = 51, kSlotUseOther = 76;
constexpr std::uint32_t kDeferredUpdate = 7;
constexpr std::uint32_t kWarningTable = 0x10000005;
constexpr std::uint32_t kNothingSelected = 0xC0BF25E, kWornToken = 0xB74E554, kCannotAfford = 0x2ABE704;
constexpr std::uint32_t kSellWarnToken = 0x44A0A54, kSellConfirmToken = 0x35A06E4;
constexpr PropertyID kDialogItem = 0x10003CBF, kDialogCount = 0x100026C6;

} // namespace

gmVendorSellPage::gmVendorSellPage(UIMessageHandlerBase* window, UIElement* windowElement) : UIMessageHandler(window)
{
    m_page = windowElement != nullptr ? windowElement->FindDescendant(kPage) : nullptr;
    // Without its element the page keeps m_list and m_toggle null, which is why later code tests
    // them before use.
    if (m_page == nullptr) return;
    UIElement* container = m_page->FindDescendant(kContainer);
    UIElement* list = container != nullptr ? container->FindDescendant(kList) : nullptr;
    if (list != nullptr && list->IsA(10) != nullptr) m_list = vendorrows::AsList(list);
    if (UIElement* toggle = Child(kWornToggle); toggle != nullptr && toggle->IsA(9) != nullptr) m_toggle = toggle;
    UpdateSelection();
    UpdateCurrencyDisplay();
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

gmVendorSellPage::~gmVendorSellPage()
{
    VendorScripts::Get().CloseDialog(m_sellDialog);
    DetachAll();
    // A request still queued with the manager refers to this page, so it has to be withdrawn
    // before the page is gone.
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kDeferredUpdate);
    UnsubscribePageNotices();
    }

bool gmVendorSellPage::ShowsWorn() const
{
    // kEnabled is the toggle state that hides worn items and kOn the one that shows them. A page
    // without a toggle shows them.
    return m_toggle == nullptr || m_toggle->GetState() != kEnabled;
}

void gmVendorSellPage::ReadToggle()
{
    const bool show = VendorScripts::Get().PlayerBool(kShowWorn, true);
    if (m_toggle != nullptr) m_toggle->SetState(show ? kOn : kEnabled);
}

void gmVendorSellPage::SetTarget(InstanceID id)
{
    m_target = id;
    // Must come before Rebuild, because the row filter there takes its choice from the toggle's
    // state.
    ReadToggle();
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002EE, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002C8, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100003DE, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000003, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001FC, this);
    // Closing the window detached every notice, the dialog answers with them; a sale after the
    // first close would never be confirmed otherwise.
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    SubscribePageNotices();
    Rebuild();
    UpdateCurrencyDisplay();
    if (m_list != nullptr) m_list->ScrollToRow(0);
    ApplyCurrencyToRows(m_list);
}

void gmVendorSellPage::Reset()
{
    VendorScripts::Get().CloseDialog(m_sellDialog);
    // With the id back at 0, a late answer to the closed dialog matches nothing and
    // ShowSellConfirm may open a new one.
    m_sellDialog = 0;
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.clear();
    DetachAll();
    UnsubscribePageNotices();
    m_target = kInvalidEntityInstanceID;
    UpdateSelection();
}

gmVendorSellPage::Row* gmVendorSellPage::MakeRow(InstanceID item, const VendorPrice& price)
{
    Row row;
    row.item = item;
    row.price = price;
    row.element = vendorrows::MakeRowFromMappedLayout(kRowLayoutKey, kRowId);
    if (auto* slot = row.element != nullptr ? dynamic_cast<ItemSlotElement*>(row.element->FindDescendant(kRowSlot)) : nullptr) {
        slot->SetItemId(item);
        slot->SetOverlaySuppressFlag(true);
        slot->Refresh();
    }
    if (m_list != nullptr && row.element != nullptr) m_list->AppendItem(row.element);
    m_rows.push_back(row);
    // The pointer goes into m_rows, so it is good only until the vector is next changed.
    return &m_rows.back();
}

void gmVendorSellPage::Rebuild()
{
    VendorScripts& scripts = VendorScripts::Get();
    // Without a local player the rows are left as they are, not emptied.
    if (!scripts.HasLocalPlayer()) return;
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.clear();
    std::vector<InstanceID> items;
    scripts.SellableItems(items);
    m_rows.reserve(items.size());
    for (const InstanceID item : items) {
        VendorPrice price;
        if (scripts.SellPrice(item, price)) MakeRow(item, price);
    }
    ApplyRowFilter();
    RequestDeferredUpdate();
}

void gmVendorSellPage::AddItem(InstanceID item)
{
    VendorScripts& scripts = VendorScripts::Get();
    // Two different notices lead here, so an item may be announced twice; one that already has a
    // row is ignored.
    for (const Row& row : m_rows)
        if (row.item == item) return;
    VendorPrice price;
    if (!scripts.HasLocalPlayer() || !scripts.SellPrice(item, price) || price.primary < 1) return;
    MakeRow(item, price);
    ApplyRowFilter();
}

void gmVendorSellPage::RemoveItem(InstanceID item)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->item != item) continue;
        if (m_list != nullptr && it->element != nullptr) m_list->RemoveItem(it->element);
        if (it->element != nullptr) it->element->DestroyLater();
        // Erasing invalidates the iterator, so the loop has to stop right after it.
        m_rows.erase(it);
        break;
    }
    // The removed row may have been the current one, in which case the shown price and the button
    // state no longer hold.
    UpdateSelection();
}

void gmVendorSellPage::UpdateItem(InstanceID item)
{
    for (const Row& row : m_rows)
        if (row.item == item) {
            if (auto* slot = row.element != nullptr ? dynamic_cast<ItemSlotElement*>(row.element->FindDescendant(kRowSlot)) : nullptr)
                slot->SetItemId(item);
            return;
        }
}

void gmVendorSellPage::ApplyRowFilter()
{
    // Rows are hidden, not removed, so m_rows keeps the worn items and a change of the toggle or
    // of what is worn needs no rebuild. State 11 (kEnabled) hides them, state 7 (kOn) shows them.
    const bool hideWorn = m_toggle != nullptr && m_toggle->GetState() == kEnabled;
    VendorScripts& scripts = VendorScripts::Get();
    for (const Row& row : m_rows) {
        if (row.element == nullptr) continue;
        const bool filtered = row.item == kInvalidEntityInstanceID || (hideWorn && scripts.IsWorn(row.item));
        row.element->SetVisible(!filtered);
    }
}

void gmVendorSellPage::RequestDeferredUpdate()
{
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kDeferredUpdate);
        m_updateRequested = true;
    } else {
        // With no manager to call back later, the selection is brought up to date at once.
        UpdateSelection();
    }
}

void gmVendorSellPage::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kDeferredUpdate) return;
    m_updateRequested = false;
    UpdateSelection();
}

gmVendorSellPage::Row* gmVendorSellPage::CurrentRow()
{
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    if (current == nullptr) return nullptr;
    // The list knows only elements, so the row is found by comparing pointers. The result points
    // into m_rows and is lost when the vector changes.
    for (Row& row : m_rows)
        if (row.element == current) return &row;
    return nullptr;
}

bool gmVendorSellPage::RowCounts(const Row* row)
{
    // The filter changes only visibility, so a hidden row may still be the list's current item.
    // Testing visibility here makes such a row count as no selection.
    return row != nullptr && row->item != kInvalidEntityInstanceID && !VendorScripts::Get().IsWorn(row->item) &&
           (row->element == nullptr || row->element->IsVisible());
}

void gmVendorSellPage::UpdateSelection()
{
    Row* row = CurrentRow();
    const bool counts = RowCounts(row);
    // When the row does not count, the price falls back to a default one, so the price of an
    // earlier selection does not stay on display.
    m_selected = counts ? row->price : VendorPrice{};
    if (auto* view = dynamic_cast<RecordViewElement*>(Child(kPriceView))) view->SetRecordId(m_selected.primary);
    SetElementNumberText(Child(kAltPriceText), m_selected.alternate);
    SetChildElementVisible(m_page, kSelectedMark, counts);
    UpdateSellButton();
}

void gmVendorSellPage::UpdateSellButton()
{
    Row* row = CurrentRow();
    // The first match wins: a worn item gives kWornToken even if the price test would fail as
    // well. A reason of 0 leaves the button enabled.
    if (row == nullptr || row->item == kInvalidEntityInstanceID) m_sellReason = kNothingSelected;
    else if (VendorScripts::Get().IsWorn(row->item)) m_sellReason = kWornToken;
    else if (!CanAfford(row->price)) m_sellReason = kCannotAfford;
    else m_sellReason = 0;
    UIElement* button = Child(kSellButton);
    SetElementDisabled(button, m_sellReason != 0);
    if (m_sellReason != 0) SetElementTooltip(button, Text(m_sellReason));
}

void gmVendorSellPage::Sell()
{
    Row* row = CurrentRow();
    if (!RowCounts(row)) return;
    std::vector<IdWordsRecord> choices;
    // When there are counts to choose from, the sale pauses here. The answer comes to
    // RecvNotice_100003DE with the item's id in it, so it does not depend on what is selected by
    // then.
    if (VendorScripts::Get().QuantityOptions(row->item, choices)) {
        // The buffer is local, so the pointer sent with the notice is valid only until Sell
        // returns. As for the id, 0x0000000500000007 goes out as 7 and then 5.
        Buffer<IdWordsRecord> options;
        for (const IdWordsRecord& choice : choices) options.Add(choice);
        // The item's id travels as its two halves, then the vendor and the options.
        ECM_Game52::SendNotice_100003DD(static_cast<std::uint32_t>(row->item),
                                        static_cast<std::int32_t>(row->item >> 32), m_target, &options);
        return;
    }
    ShowSellConfirm(row->item, kNoCount);
}

void gmVendorSellPage::ShowSellConfirm(InstanceID item, std::uint32_t count)
{
    // There is room for just one pending item and count, so a request made while a dialog is open
    // is dropped.
    if (m_sellDialog != 0) return;
    VendorScripts& scripts = VendorScripts::Get();
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, kMessageDialog);
    description.SetStringInfo(dialogprop::kNoticeText,
                              Text(scripts.SellNeedsWarning(item) ? kSellWarnToken : kSellConfirmToken, kWarningTable));
    description.SetInstanceID(kDialogItem, item);
    description.SetUInt(kDialogCount, count);
    m_sellDialog = scripts.ShowDialog(description);
    // An id of 0 means that no dialog was opened; the pending values are then left alone.
    if (m_sellDialog != 0) {
        m_pendingItem = item;
        m_pendingCount = count;
    }
}

void gmVendorSellPage::RecvNotice_100003DE(std::uint64_t item, NoticeObject* count)
{
    // The notice object is read as a pointer to a 32-bit count, so the sender must pass exactly
    // that. Null stands for a sale without a quantity.
    const auto* chosen = static_cast<const std::uint32_t*>(count);
    ShowSellConfirm(item, chosen != nullptr ? *chosen : kNoCount);
}

void gmVendorSellPage::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Other dialogs may answer through the same notice, so the id must match. The test for 0 is
    // needed because m_sellDialog is itself 0 while no dialog is open.
    if (request == 0 || request != m_sellDialog) return;
    // Cleared before the answer is looked at, so that a refusal also makes room for the next
    // dialog.
    m_sellDialog = 0;
    if (confirmed == 0 || m_pendingItem == kInvalidEntityInstanceID) return;
    // Sells the item and count kept when the dialog opened, whatever row is current now.
    VendorScripts::Get().Sell(m_pendingItem, m_target, m_pendingCount, IsAltCurrency());
    m_pendingItem = kInvalidEntityInstanceID;
    if (m_list != nullptr) m_list->ScrollToRow(0);
}

void gmVendorSellPage::Toggle()
{
    // The new choice is read from the toggle's state as it stands; nothing here flips the toggle
    // itself.
    const bool show = m_toggle == nullptr || m_toggle->GetState() != kEnabled;
    VendorScripts::Get().SetPlayerBool(kShowWorn, show);
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kShowWorn), nullptr, show ? 1 : 0, show);
    ApplyRowFilter();
    RequestDeferredUpdate();
}

void gmVendorSellPage::RecvNotice_100002C8(std::uint64_t, NoticeObjectList*)
{
    ReadToggle();
    Rebuild();
    UpdateSellButton();
    if (m_list != nullptr) m_list->ScrollToRow(0);
}

void gmVendorSellPage::RecvNotice_10000003(std::uint64_t, bool)
{
    ApplyRowFilter();
    RequestDeferredUpdate();
}

void gmVendorSellPage::RecvNotice_100001FC()
{
    ReadToggle();
    ApplyRowFilter();
    RequestDeferredUpdate();
}

int gmVendorSellPage::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // The currency choice ids are declared in the base class that the pages share, so the same ids
    // can occur on another page. This test keeps those clicks out.
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (message.type == kSlotActionMessage && message.targetId == kRowSlot &&
        (message.param1 == kSlotUse || message.param1 == kSlotUseOther) && target != nullptr) {
        UIElement* container = Child(kContainer);
        const std::ptrdiff_t index = vendorrows::FindRowIndex(m_rows, target);
        if (container != nullptr && target->IsDescendantOf(container) && index >= 0 && m_list != nullptr) {
            // Sell works on the list's current item, so the row that was used has to become
            // current first.
            m_list->SetCurrentItem(m_rows[static_cast<std::size_t>(index)].element, false);
            Sell();
        }
    } else if (message.type == kClickMessage && message.targetId == kSellButton) {
        Sell();
    } else if (message.type == kClickMessage && message.targetId == kWornToggle) {
        Toggle();
    } else if (below && message.type == kClickMessage &&
               (message.targetId == kCurrencyChoiceA || message.targetId == kCurrencyChoiceB)) {
        // This runs Refresh, which checks under the new currency whether the price can be paid.
        // The price elements inside the rows are switched by the separate call after it.
        UpdateCurrencyDisplay();
        ApplyCurrencyToRows(m_list);
    } else if (message.type == kShownMessage && message.targetId == kPage && message.param1 != 0) {
        RequestDeferredUpdate();
    } else if (message.type == kSelectionMessage && message.targetId == kList) {
        UpdateSelection();
    }
    // Messages handled above are passed on to the base handler too.
    return UIMessageHandler::HandleMessage(message);
}
