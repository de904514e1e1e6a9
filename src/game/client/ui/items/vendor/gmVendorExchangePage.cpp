/*
 * Turns one vendor offer into rows and keeps the two buttons in line with them. SetTarget picks a
 * group and LoadGroup reads the offer, replaces the rows and sets the choice back to nothing.
 * Clicks reach Plus and Minus through HandleMessage, and both redraw the rows and then the status,
 * which decides whether the exchange button is enabled. Throughout, m_selected is the sum of the
 * rows' counts, and the limits and the automatic fill rely on that. Notices about a record of the
 * current group run LoadGroup again, which drops the player's picks.
 */
#include "game/client/ui/items/vendor/gmVendorExchangePage.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

using namespace vendorrows;

constexpr std::uint32_t kShortToken = 0x5EBD554, kNeedToken = 0xDF6CA43, kSelectionToken = 0xBFFEA14,
                        kFillShortToken = 0x1D38734, kFillToken = 0x618F5D4, kFillQuestionToken = 0xF39B07E;

} // namespace

gmVendorExchangePage::gmVendorExchangePage(UIMessageHandlerBase* window, UIElement* windowElement)
    : UIMessageHandler(window)
{
    m_page = windowElement != nullptr ? windowElement->FindDescendant(kPage) : nullptr;
    if (UIElement* menu = Child(kGroupMenu); menu != nullptr && menu->IsA(UIElement_Menu::kClassNumber) != nullptr)
        m_groupMenu = dynamic_cast<UIElement_Menu*>(menu);
    UIMessageHandler::SetState(false);
    // These three subscriptions are made once here, not in SetTarget, so record notices can arrive
    // while the page has no target. RecordInGroup and the target check in RecvNotice_100002F0 turn
    // those away.
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F0, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F1, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002A7, this);
}

gmVendorExchangePage::~gmVendorExchangePage()
{
    VendorScripts::Get().CloseDialog(m_autoFillDialog);
    m_rows.clear();
    m_target = kInvalidEntityInstanceID;
    DetachAll();
}

// The id is stored before the checks, so a target that is not live, or a page without its menu,
// still becomes m_target but loads nothing and subscribes to nothing further.
void gmVendorExchangePage::SetTarget(InstanceID id)
{
    m_target = id;
    if (!VendorScripts::Get().IsLive(id) || m_groupMenu == nullptr) return;
    FillGroupMenu(m_groupMenu, true, false, false, false);
    // Only the first opening takes the group from the menu's selected item. Reset leaves
    // m_currentGroup alone, so a later target starts with the group that was last loaded.
    if (m_currentGroup == 0)
        if (UIElement* first = m_groupMenu->GetSelectedItem()) first->GetEnumProperty(kGroupProperty, m_currentGroup);
    LoadGroup(m_currentGroup);
    SubscribePageNotices();
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    UpdateCurrencyDisplay();
}

void gmVendorExchangePage::Reset()
{
    VendorScripts::Get().CloseDialog(m_autoFillDialog);
    // With the id at 0, an answer that still arrives for the closed dialog is ignored by
    // RecvNotice_00000015.
    m_autoFillDialog = 0;
    UIMessageHandler::SetState(false);
    m_target = kInvalidEntityInstanceID;
    UnsubscribePageNotices();
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
}

// Recomputes only what depends on balance, price and totals; the rows and the player's picks stay
// as they are.
void gmVendorExchangePage::Refresh()
{
    UpdateStatus();
    UpdateAutoFillButton();
}

// Both early returns come before anything is changed, so without a player or an offer the page
// keeps the previous group, its rows and its picks. Past them the choice starts again from 0, even
// when the same group is reloaded.
void gmVendorExchangePage::LoadGroup(std::uint32_t group)
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.HasLocalPlayer()) return;
    VendorExchangeOffer offer;
    if (!scripts.ExchangeOffer(m_target, group, offer)) return;
    m_currentGroup = group;
    m_required = offer.required;
    m_selected = 0;
    m_record = offer.record;
    m_primaryPrice = offer.record;
    m_altPrice = offer.altPrice;
    UpdateSelectionText();
    if (auto* view = dynamic_cast<RecordViewElement*>(Child(kRecordView))) view->SetRecordId(offer.record);
    SetElementNumberText(Child(kAltPriceText), m_altPrice);
    std::vector<DID> records;
    CollectGroupRecords(group, records);
    m_rows.clear();
    UIElement_ListBox* list = vendorrows::AsList(Child(kRowList));
    if (list != nullptr) list->ClearItems();
    for (const DID record : records) {
        Row row;
        row.item = record;
        // A record the offer does not list keeps stock 0; it still gets a row, which UpdateRows
        // shows disabled.
        for (const auto& [item, count] : offer.available)
            if (item == record) row.stock = count;
        row.element = list != nullptr ? vendorrows::MakeRowFromProperties(m_page, kRowLayoutKey, kRowLayoutId) : nullptr;
        if (row.element != nullptr) {
            list->AppendItem(row.element);
            vendorrows::ShowRecordIn(row.element->FindDescendant(kRowSlot), record, static_cast<std::int32_t>(row.stock));
        }
        // The row is kept even when its element could not be made. Its stock still counts in
        // TotalStock and AutoFill can draw on it, while UpdateRows passes over it.
        m_rows.push_back(row);
    }
    // Has to follow the loop, because the button compares the sum of the new rows' stock with
    // m_required.
    UpdateAutoFillButton();
    UpdateRows();
    std::size_t shown = 0;
    for (const Row& row : m_rows) shown += row.element != nullptr ? 1 : 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Vendor exchange page: group %u offers record 0x%08X for %u, %zu rows of %zu records\n", group,
                     static_cast<unsigned>(m_record), m_required, shown, m_rows.size());
}

// Raises the row's count and the shared total together, or changes nothing and returns false. With
// 5 required, 4 selected and a row at 2 of 3, one call gives 3 and 5; the next is refused by both
// limits.
bool gmVendorExchangePage::Plus(std::size_t index)
{
    if (index >= m_rows.size()) return false;
    Row& row = m_rows[index];
    if (row.count >= row.stock || m_selected >= m_required) return false;
    ++row.count;
    ++m_selected;
    UpdateRows();
    UpdateSelectionText();
    return true;
}

bool gmVendorExchangePage::Minus(std::size_t index)
{
    if (index >= m_rows.size()) return false;
    Row& row = m_rows[index];
    // Both values are unsigned, so stepping below 0 would wrap to a huge count. While the total is
    // the sum of the counts, the first test already covers the second.
    if (row.count == 0 || m_selected == 0) return false;
    --row.count;
    --m_selected;
    UpdateRows();
    UpdateSelectionText();
    return true;
}

// Redraws all rows after a single change because the plus buttons share one limit: the pick that
// brings m_selected to m_required disables plus on each row, and taking one back enables it again
// wherever stock is left.
void gmVendorExchangePage::UpdateRows()
{
    for (const Row& row : m_rows) {
        if (row.element == nullptr) continue;
        row.element->SetVisible(row.item != InvalidDID);
        UIElement* plus = row.element->FindDescendant(kPlus);
        UIElement* minus = row.element->FindDescendant(kMinus);
        UIElement* mark = row.element->FindDescendant(kRowMark);
        UIElement* slot = row.element->FindDescendant(kRowSlot);
        if (row.stock > 0) {
            row.element->SetState(kEnabled);
            if (slot != nullptr) slot->SetState(kEnabled);
            if (mark != nullptr) mark->SetState(row.count > 0 ? kOn : kEnabled);
            if (minus != nullptr) minus->SetState(row.count > 0 ? kEnabled : kDisabled);
            if (plus != nullptr) plus->SetState(m_selected < m_required && row.count < row.stock ? kEnabled : kDisabled);
        } else {
            row.element->SetState(kDisabled);
            if (slot != nullptr) slot->SetState(kDisabled);
            if (mark != nullptr) mark->SetState(kEnabled);
            if (minus != nullptr) minus->SetState(kDisabled);
            if (plus != nullptr) plus->SetState(kDisabled);
        }
        SetElementNumberText(row.element->FindDescendant(kCountText), row.count);
        StringInfo stock = Text(kStockToken);
        stock.SetIntVariable(kStockVariable, static_cast<std::int32_t>(row.stock));
        SetElementText(row.element->FindDescendant(kStockText), stock);
    }
}

void gmVendorExchangePage::UpdateSelectionText()
{
    if (UIElement* text = Child(kSelectionText)) {
        StringInfo selection = Text(kSelectionToken);
        selection.SetIntVariable(0x58AD71, static_cast<std::int32_t>(m_selected));
        selection.SetIntVariable(0x58AD72, static_cast<std::int32_t>(m_required));
        SetElementText(text, selection);
    }
    // Runs even when the text element is missing, so the exchange button follows each change of
    // the selection.
    UpdateStatus();
}

// Fills in both values for the currency in use and returns whether the balance covers the price;
// an equal balance is enough.
bool gmVendorExchangePage::Balance(std::uint32_t& balance, std::uint32_t& price)
{
    if (IsAltCurrency()) {
        balance = AltCurrencyBalance();
        price = m_altPrice;
    } else {
        balance = VendorScripts::Get().PlayerCurrency();
        price = m_primaryPrice;
    }
    return balance >= price;
}

// Picks the one reason that blocks the exchange, with 0 meaning none. Too little currency takes
// precedence over an incomplete selection, so the needed count is named only when the price can be
// paid.
void gmVendorExchangePage::UpdateStatus()
{
    std::uint32_t balance = 0, price = 0;
    const bool affordable = Balance(balance, price);
    std::uint32_t token = 0;
    if (m_selected == m_required) {
        if (!affordable) {
            token = kShortToken;
            m_readySoundPlayed = false;
        } else if (!m_readySoundPlayed) {
            // The flag makes the sound mark the moment the exchange becomes possible, not each
            // refresh. With 5 required, going from 4 to 5 plays it, a further Refresh is silent,
            // and going back to 4 clears the flag so that the next 5 plays it again.
            m_readySoundPlayed = true;
            VendorScripts::Get().PlayReadySound();
        }
    } else {
        token = affordable ? kNeedToken : kShortToken;
        m_readySoundPlayed = false;
    }
    // No reason enables the button.
    m_exchangeBlocked = token != 0;
    UIElement* button = Child(kExchangeButton);
    SetElementDisabled(button, m_exchangeBlocked);
    if (token != 0) {
        StringInfo reason = Text(token);
        if (token == kNeedToken) reason.SetIntVariable(0x484A34, static_cast<std::int32_t>(m_required));
        SetElementTooltip(button, reason);
    }
}

// Includes items already picked, since Plus raises a row's count and leaves its stock alone. The
// sum can therefore be compared directly with m_required.
std::uint32_t gmVendorExchangePage::TotalStock() const
{
    std::uint32_t total = 0;
    for (const Row& row : m_rows) total += row.stock;
    return total;
}

void gmVendorExchangePage::UpdateAutoFillButton()
{
    UIElement* button = Child(kAutoFillButton);
    std::uint32_t balance = 0, price = 0;
    if (!Balance(balance, price)) {
        SetElementDisabled(button, true);
        SetElementTooltip(button, Text(kShortToken));
        // Leaves before the label is set, so while the price is out of reach the button keeps its
        // previous text and only the tooltip gives the reason.
        return;
    }
    const bool enough = TotalStock() >= m_required;
    StringInfo text = Text(enough ? kFillToken : kFillShortToken);
    text.SetIntVariable(0x484A34, static_cast<std::int32_t>(m_required));
    if (button != nullptr) button->SetState(enough ? kEnabled : kDisabled);
    SetElementText(button, text);
}

// The count is checked here as well as by the button state, because AutoFill calls this directly
// and its loop can end early. The picks are not cleared afterwards; they last until LoadGroup runs
// again.
void gmVendorExchangePage::Exchange()
{
    if (m_selected != m_required || !VendorScripts::Get().HasLocalPlayer()) return;
    VendorCounts items;
    for (const Row& row : m_rows)
        if (row.item != InvalidDID && row.count != 0) items.emplace_back(row.item, row.count);
    VendorScripts::Get().Exchange(m_target, items, IsAltCurrency());
}

// Only asks. The stored id ties the later answer to this question, and the fill itself starts in
// RecvNotice_00000015.
void gmVendorExchangePage::OpenAutoFillDialog()
{
    PropertyCollection description;
    StringInfo question = Text(kFillQuestionToken);
    question.SetIntVariable(0x484A34, static_cast<std::int32_t>(m_required));
    description.SetEnum(dialogprop::kKind, kQuestionDialog);
    description.SetStringInfo(dialogprop::kQuestionText, question);
    m_autoFillDialog = VendorScripts::Get().ShowDialog(description);
}

// Adds to the picks already made, one item at a time, each from the row with the most left, and
// then exchanges. With stocks 5, 3 and 1, 6 required and nothing picked, the rows give 4, 2 and 0,
// which leaves 1 in each.
void gmVendorExchangePage::AutoFill()
{
    if (TotalStock() < m_required) return;
    while (m_selected < m_required) {
        std::size_t best = m_rows.size();
        std::uint32_t most = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // Cannot wrap, because Plus never lets a count pass its stock.
            const std::uint32_t left = m_rows[i].stock - m_rows[i].count;
            // The strict comparison gives a tie to the earlier row and never chooses a row with
            // nothing left.
            if (left > most) {
                most = left;
                best = i;
            }
        }
        // Ends the loop when no row can give more; otherwise it would spin without m_selected
        // moving.
        if (best == m_rows.size() || !Plus(best)) break;
    }
    Exchange();
}

void gmVendorExchangePage::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Other dialogs' answers are told apart by id. The test for 0 matters because m_autoFillDialog
    // is 0 while no question is open, and a request of 0 would match it.
    if (request == 0 || request != m_autoFillDialog) return;
    // Cleared before the fill, so a repeated answer cannot start a second exchange.
    m_autoFillDialog = 0;
    if (confirmed != 0) AutoFill();
}

bool gmVendorExchangePage::RecordInGroup(DID record)
{
    return m_target != kInvalidEntityInstanceID && VendorScripts::Get().RecordGroup(record) == m_currentGroup;
}

void gmVendorExchangePage::RecvNotice_100002F0(NoticeRecord* records, std::uint32_t)
{
    const auto* map = reinterpret_cast<const WordMap*>(records);
    if (map == nullptr || m_target == kInvalidEntityInstanceID) return;
    for (auto it = map->Begin(); it != map->End(); ++it)
        if (RecordInGroup(it->key)) {
            // One reload covers all the changed records, since LoadGroup reads the whole offer
            // again; hence the return at the first match.
            LoadGroup(m_currentGroup);
            return;
        }
}

// The count in the notice is not used; LoadGroup asks the scripts for the current stock.
void gmVendorExchangePage::RecvNotice_100002F1(std::int32_t record, std::int32_t)
{
    if (RecordInGroup(static_cast<DID>(record))) LoadGroup(m_currentGroup);
}

void gmVendorExchangePage::RecvNotice_100002A7(std::int32_t record)
{
    if (!RecordInGroup(static_cast<DID>(record))) return;
    LoadGroup(m_currentGroup);
    UpdateAutoFillButton();
}

int gmVendorExchangePage::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // The browse page uses the same element ids for plus and minus, so the id alone does not show
    // that a click belongs here; the target must also lie within this page.
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (below && message.type == kMenuMessage && message.targetId == kGroupMenu && m_groupMenu != nullptr) {
        std::uint32_t group = 0;
        if (UIElement* item = m_groupMenu->GetSelectedItem(); item != nullptr && item->GetEnumProperty(kGroupProperty, group) && group != 0)
            LoadGroup(group);
    } else if (below && message.type == kClickMessage) {
        // Negative when the click was on no row, which is why plus and minus test it before the
        // cast to an unsigned index.
        const std::ptrdiff_t row = vendorrows::FindRowIndex(m_rows, target);
        if (message.targetId == kExchangeButton) Exchange();
        else if (message.targetId == kPlus && row >= 0) Plus(static_cast<std::size_t>(row));
        else if (message.targetId == kMinus && row >= 0) Minus(static_cast<std::size_t>(row));
        else if (message.targetId == kAutoFillButton) OpenAutoFillDialog();
        else if (message.targetId == kCurrencyChoiceA || message.targetId == kCurrencyChoiceB) UpdateCurrencyDisplay();
    }
    return UIMessageHandler::HandleMessage(message);
}
