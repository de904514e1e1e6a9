#include "game/client/ui/items/vendor/gmVendorBrowsePage.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

using namespace vendorrows;

constexpr std::uint32_t kPriceToken = 0x7B1E4C4, kPriceShort = 0xE399054, kItemShort = 0x24C3E23,
                        kGroupToken = 0xF9F1B94, kGroupShort = 0x60A43B3, kChosenToken = 0x654C449,
                        kBuyConfirmToken = 0x15FC554;
constexpr std::uint32_t kCountVariable = 0x484A34, kNeedVariable = 0x5168, kNameVariable = 0x58DA2,
                        kItemNameVariable = 0x52615, kRowTextVariable = 0x8A222F5;
constexpr PropertyID kActionTextGroups = 0x10003DDE, kActionTextPlain = 0x10003DDD, kNoKeys = 284;
constexpr std::uint32_t kListAnimation = 1, kPaymentAnimation = 2, kFirstPaymentAnimation = 3;

StringInfo GroupText(std::uint32_t token, std::uint32_t count, std::uint32_t needed, std::uint32_t group)
{
    StringInfo text = Text(token);
    text.SetIntVariable(kCountVariable, count);
    text.SetIntVariable(kNeedVariable, needed);
    text.SetVariableStringInfo(kNameVariable, VendorScripts::Get().GroupName(group));
    return text;
}

UIElement_Text* TextChildOf(UIElement* row)
{
    UIElement* text = row != nullptr ? FindChildElementByIdProperty(row, gmVendorBrowsePage::kTextChild) : nullptr;
    return text != nullptr ? dynamic_cast<UIElement_Text*>(text) : nullptr;
}

std::uint32_t HeldOf(const VendorCounts& held, DID record)
{
    for (const auto& [item, count] : held)
        if (item == record) return count;
    return 0;
}

} // namespace

gmVendorBrowsePage::gmVendorBrowsePage(UIMessageHandlerBase* window, UIElement* windowElement)
    : UIMessageHandler(window)
{
    m_page = windowElement != nullptr ? windowElement->FindDescendant(kPage) : nullptr;
    if (m_page == nullptr) return;
    if (UIElement* box = Child(kSearchBox); box != nullptr && box->IsA(16) != nullptr) m_searchBox = box;
    if (UIElement* tree = Child(kTree); tree != nullptr && tree->IsA(10) != nullptr)
        m_tree = dynamic_cast<UIElement_TreeView*>(tree);
    m_costList = vendorrows::AsList(Child(kCostList));
    if (UIElement* list = Child(kPaymentList); list != nullptr && list->IsA(10) != nullptr)
        m_paymentList = vendorrows::AsList(list);
    m_modeElements = ElementsOf(kModeElements);
}

gmVendorBrowsePage::~gmVendorBrowsePage()
{
    VendorScripts::Get().CloseDialog(m_confirmDialog);
    DetachAll();
}

std::vector<UIElement*> gmVendorBrowsePage::ElementsOf(PropertyID arrayProperty) const
{
    std::vector<UIElement*> out;
    PropertyValue list;
    std::uint32_t count = 0;
    if (m_page == nullptr || !m_page->GetProperty(arrayProperty, list) || !list.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        if (list.GetArrayElement(i, entry) && entry.GetEnum(id))
            if (UIElement* element = m_page->FindDescendant(id)) out.push_back(element);
    }
    return out;
}

void gmVendorBrowsePage::ShowElements(PropertyID arrayProperty, bool visible)
{
    for (UIElement* element : ElementsOf(arrayProperty)) element->SetVisible(visible);
}

void gmVendorBrowsePage::SetTarget(InstanceID id)
{
    if (id == m_target) return;
    m_target = id;
    if (UIElementAnimator* animator = UIElementAnimator::Get())
        for (UIElement* element : m_modeElements) animator->RemoveElement(element);
    SubscribePageNotices();
    if (auto* box = dynamic_cast<UIElement_Text*>(m_searchBox)) box->SetLiteralText(RefWString());
    ApplyFilter();
    SetMode(true, false);
    Populate();
    ShowSelected();
    ShowElements(kModeElements, false);
    m_firstPayment = false;
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F0, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F1, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002A7, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

void gmVendorBrowsePage::Reset()
{
    DetachAll();
    UnsubscribePageNotices();
    if (m_costList != nullptr) m_costList->ClearItems();
    ClearPayment();
    if (UIElementAnimator* animator = UIElementAnimator::Get())
        for (UIElement* element : m_modeElements) animator->RemoveElement(element);
    m_target = kInvalidEntityInstanceID;
    VendorScripts::Get().CloseDialog(m_confirmDialog);
    m_confirmDialog = 0;
}

void gmVendorBrowsePage::Populate()
{
    if (m_tree == nullptr) return;
    m_tree->ClearItems();
    m_rows.clear();
    m_rowIndex.clear();
    m_headers.clear();
    if (auto* box = dynamic_cast<UIElement_Text*>(m_searchBox)) box->SetLiteralText(RefWString());
    ApplyFilter();
    std::uint32_t headerId = 0, rowId = 0;
    DataID headerLayout, rowLayout;
    if (!m_tree->GetEnumProperty(kHeaderId, headerId) || !m_tree->GetDataIDProperty(kHeaderLayout, headerLayout) ||
        !m_tree->GetEnumProperty(kRowId, rowId) || !m_tree->GetDataIDProperty(kRowLayout, rowLayout))
        return;
    VendorScripts& scripts = VendorScripts::Get();
    const std::vector<DID> records = scripts.BrowseRecords();
    m_rows.reserve(records.size());
    for (const DID record : records) {
        StringInfo text;
        std::uint32_t category = 0;
        if (!scripts.BrowseRecordRow(record, text, category)) continue;
        UIElement*& header = m_headers[category];
        if (header == nullptr) {
            header = vendorrows::MakeRowFromProperties(m_tree, kHeaderId, kHeaderLayout);
            if (header == nullptr) {
                m_headers.erase(category);
                continue;
            }
            SetElementText(TextChildOf(header), scripts.CategoryName(category));
            m_tree->AppendItem(header);
        }
        UIElement* row = vendorrows::MakeRowFromProperties(m_tree, kRowId, kRowLayout);
        if (row == nullptr) continue;
        SetElementText(TextChildOf(row), text);
        m_tree->InsertItemBefore(row, header);
        m_rowIndex[row] = m_rows.size();
        m_rows.push_back({row, record, category, FoldForListSearch(text.GetText(false))});
    }
    m_tree->Layout();
}

void gmVendorBrowsePage::ApplyFilter()
{
    if (auto* box = dynamic_cast<UIElement_Text*>(m_searchBox)) {
        const RefWString text = box->GetText();
        VendorScripts::Get().SetProgramFilterText(text);
        m_filter = FoldForListSearch(text);
    }
    if (m_tree == nullptr) return;
    if (m_filter.Length() == 0) {
        m_tree->SetFilter(nullptr);
    } else {
        m_tree->SetFilter([this](const UIElement* element) {
            const auto found = m_rowIndex.find(element);
            if (found == m_rowIndex.end()) return true; // headers stay
            const RefWString& folded = m_rows[found->second].folded;
            return FoldedTextMatchesFilter(m_filter, {folded.CStr(), folded.Length()});
        });
    }
    m_tree->SetCurrentItem(nullptr, false);
}

std::size_t gmVendorBrowsePage::CountShownRows() const
{
    std::size_t shown = 0;
    for (const TreeRow& row : m_rows)
        if (m_filter.Length() == 0 || FoldedTextMatchesFilter(m_filter, {row.folded.CStr(), row.folded.Length()})) ++shown;
    return shown;
}

DID gmVendorBrowsePage::CurrentRecord() const
{
    UIElement* current = m_tree != nullptr ? m_tree->GetCurrentItem() : nullptr;
    for (const TreeRow& row : m_rows)
        if (row.element == current) return row.record;
    return InvalidDID;
}

void gmVendorBrowsePage::ShowSelected()
{
    if (m_listMode) ShowDetails(CurrentRecord());
}

void gmVendorBrowsePage::SetActionButton(bool hasGroups)
{
    UIElement* button = Child(kActionButton);
    if (button == nullptr) return;
    button->SetBoolProperty(kHasGroups, hasGroups);
    StringInfo text;
    if (button->GetStringInfoProperty(hasGroups ? kActionTextGroups : kActionTextPlain, text)) SetElementText(button, text);
    SetElementDisabled(button, !m_status.empty());
    if (!m_status.empty()) SetElementTooltip(button, m_status.front());
}

void gmVendorBrowsePage::ShowDetails(DID record)
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.HasLocalPlayer() || m_page == nullptr) return;
    if (m_costList != nullptr) m_costList->ClearItems();
    m_status.clear();
    ShowElements(kDetailElements, record != InvalidDID);
    if (record == InvalidDID) {
        SetActionButton(true);
        return;
    }
    ShowReward(record);
    VendorRecordCosts costs;
    scripts.RecordCosts(record, costs);
    if (UIElement* row = m_costList != nullptr ? vendorrows::MakeRowFromProperties(m_costList, kCostRowId, kCostRowLayout) : nullptr) {
        StringInfo price = Text(kPriceToken);
        price.SetIntVariable(kCountVariable, costs.altPrice);
        SetElementText(row->FindDescendant(kCostText), price);
        m_costList->AppendItem(row);
        if (AltCurrencyBalance() < costs.altPrice) row->SetState(kDisabled);
    }
    if (AltCurrencyBalance() < costs.altPrice) m_status.push_back(Text(kPriceShort));
    const VendorCounts held = scripts.Holdings();
    for (const auto& [item, needed] : costs.items) {
        const std::uint32_t have = HeldOf(held, item);
        UIElement* row = m_costList != nullptr ? vendorrows::MakeRowFromProperties(m_costList, kItemCostId, kItemCostLayout) : nullptr;
        if (row != nullptr) {
            if (auto* slot = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kCostItemSlot))) {
                slot->SetDataId(item);
                slot->SetQuantity(static_cast<std::int32_t>(needed));
            }
            m_costList->AppendItem(row);
        }
        if (have >= needed) continue;
        if (row != nullptr) row->SetState(kDisabled);
        StringInfo line = Text(kItemShort);
        line.SetIntVariable(kCountVariable, have);
        line.SetIntVariable(kNeedVariable, needed);
        line.SetVariableStringInfo(kItemNameVariable, scripts.ItemName(item));
        m_status.push_back(line);
    }
    for (const auto& [group, needed] : costs.groups) {
        std::uint32_t have = 0;
        for (const auto& [heldRecord, count] : held)
            if (scripts.RecordGroup(heldRecord) == group) have += count;
        UIElement* row = m_costList != nullptr ? vendorrows::MakeRowFromProperties(m_costList, kGroupCostId, kGroupCostLayout) : nullptr;
        if (row != nullptr) {
            row->SetEnumProperty(kGroupProperty, group);
            SetElementText(row->FindDescendant(kGroupText), GroupText(kGroupToken, 0, needed, group));
            if (const DID image = scripts.GroupImage(group); image != InvalidDID)
                if (UIElement* picture = row->FindDescendant(kGroupImage)) picture->SetStateImage(image, 4, picture->GetState());
            m_costList->AppendItem(row);
        }
        if (have >= needed) continue;
        if (row != nullptr) row->SetState(kDisabled);
        m_status.push_back(GroupText(kGroupShort, have, needed, group));
    }
    SetActionButton(!costs.groups.empty());
}

void gmVendorBrowsePage::ShowReward(DID record)
{
    const VendorReward reward = VendorScripts::Get().BrowseReward(record);
    m_rewardKind = reward.kind;
    UIElement* custom = Child(kCustomReward);
    if (reward.kind == 3 && custom != nullptr) {
        if (UIElement* image = custom->FindDescendant(kCustomImage)) image->SetStateImage(reward.image, 4, image->GetState());
        UIElement* text = custom->FindDescendant(kCustomText);
        SetElementText(text, reward.name);
        SetElementTooltipText(text, reward.description);
    }
    UIElement* item = Child(kRewardSlot);
    UIElement* recordSlot = Child(kRewardRecord);
    if (reward.kind == 1) vendorrows::ShowRecordIn(item, reward.reward, 1);
    else if (reward.kind == 2) vendorrows::ShowRecordIn(recordSlot, reward.reward, 1);
    // Exactly the part of the reward's kind shows.
    SetElementVisible(item, reward.kind == 1);
    SetElementVisible(recordSlot, reward.kind == 2);
    SetElementVisible(custom, reward.kind == 3);
}

void gmVendorBrowsePage::Action()
{
    UIElement* button = Child(kActionButton);
    bool hasGroups = false;
    if (button == nullptr || !button->GetBoolProperty(kHasGroups, hasGroups) || !hasGroups) {
        Confirm();
        return;
    }
    const DID record = CurrentRecord();
    SetMode(false, true);
    ShowPayment(record);
}

void gmVendorBrowsePage::Confirm()
{
    UIElement* current = m_tree != nullptr ? m_tree->GetCurrentItem() : nullptr;
    UIElement_Text* text = TextChildOf(current);
    if (m_confirmDialog != 0 || text == nullptr) return;
    PropertyCollection description;
    StringInfo question = Text(kBuyConfirmToken);
    StringInfo name;
    name.SetLiteral(text->GetText(), false);
    question.SetVariableStringInfo(kRowTextVariable, name);
    description.SetEnum(dialogprop::kKind, kQuestionDialog);
    description.SetStringInfo(dialogprop::kQuestionText, question);
    description.SetBool(kNoKeys, true);
    m_confirmDialog = VendorScripts::Get().ShowDialog(description);
}

void gmVendorBrowsePage::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    if (request == 0 || request != m_confirmDialog) return;
    m_confirmDialog = 0;
    if (confirmed != 0) Submit();
}

void gmVendorBrowsePage::ClearPayment()
{
    if (m_paymentList != nullptr) m_paymentList->ClearItems();
    m_blocks.clear();
}

void gmVendorBrowsePage::ShowPayment(DID record)
{
    VendorScripts& scripts = VendorScripts::Get();
    VendorRecordCosts costs;
    scripts.RecordCosts(record, costs);
    ClearPayment();
    const VendorCounts held = scripts.Holdings();
    for (const auto& [group, needed] : costs.groups) {
        PayBlock block;
        block.group = group;
        block.needed = needed;
        if (m_paymentList != nullptr) {
            if (UIElement* title = vendorrows::MakeRowFromProperties(m_paymentList, kTitleId, kTitleLayout)) {
                SetElementText(title->FindDescendant(kGroupText), GroupText(kGroupToken, 0, needed, group));
                m_paymentList->AppendItem(title);
            }
        }
        std::vector<DID> records;
        CollectGroupRecords(group, records);
        for (const DID paid : records) {
            PayRow row;
            row.record = paid;
            row.held = HeldOf(held, paid);
            row.element = m_paymentList != nullptr ? vendorrows::MakeRowFromProperties(m_paymentList, kPayRowId, kPayRowLayout) : nullptr;
            if (row.element != nullptr) {
                m_paymentList->AppendItem(row.element);
                vendorrows::ShowRecordIn(row.element->FindDescendant(kRowSlot), paid, static_cast<std::int32_t>(row.held));
                row.element->SetVisible(row.held != 0);
            }
            block.rows.push_back(row);
        }
        m_blocks.push_back(std::move(block));
    }
    for (const PayBlock& block : m_blocks) {
        ShowChosen(block);
        for (const PayRow& row : block.rows) UpdatePayRow(block, row);
    }
    UpdateSubmit();
}

void gmVendorBrowsePage::ShowChosen(const PayBlock& block)
{
    // The cost list's row of the group shows how many are chosen of the need.
    if (m_costList == nullptr) return;
    for (std::int32_t i = 0; i < m_costList->GetItemCount(); ++i) {
        UIElement* row = m_costList->GetItem(i);
        std::uint32_t group = 0;
        if (row != nullptr && row->GetEnumProperty(kGroupProperty, group) && group == block.group)
            SetElementText(row->FindDescendant(kGroupText), GroupText(kChosenToken, block.chosen, block.needed, block.group));
    }
}

void gmVendorBrowsePage::UpdatePayRow(const PayBlock& block, const PayRow& row)
{
    if (row.element == nullptr) return;
    if (UIElement* plus = row.element->FindDescendant(kPlus))
        plus->SetState(row.count >= row.held || block.chosen >= block.needed ? kDisabled : kEnabled);
    if (UIElement* minus = row.element->FindDescendant(kMinus)) minus->SetState(row.count > 0 ? kEnabled : kDisabled);
    if (UIElement* mark = row.element->FindDescendant(kRowMark)) mark->SetState(row.count > 0 ? kOn : kEnabled);
    SetElementNumberText(row.element->FindDescendant(kCountText), row.count);
    SetElementNumberText(row.element->FindDescendant(kStockText), row.held);
}

bool gmVendorBrowsePage::Plus(std::size_t blockIndex, std::size_t rowIndex)
{
    if (blockIndex >= m_blocks.size() || rowIndex >= m_blocks[blockIndex].rows.size()) return false;
    PayBlock& block = m_blocks[blockIndex];
    PayRow& row = block.rows[rowIndex];
    // A row gives no more than the player holds of it, a group no more than it needs.
    if (row.count >= row.held || block.chosen >= block.needed) return false;
    ++row.count;
    ++block.chosen;
    ShowChosen(block);
    for (const PayRow& each : block.rows) UpdatePayRow(block, each);
    UpdateSubmit();
    return true;
}

bool gmVendorBrowsePage::Minus(std::size_t blockIndex, std::size_t rowIndex)
{
    if (blockIndex >= m_blocks.size() || rowIndex >= m_blocks[blockIndex].rows.size()) return false;
    PayBlock& block = m_blocks[blockIndex];
    PayRow& row = block.rows[rowIndex];
    if (row.count == 0) return false;
    --row.count;
    if (block.chosen > 0) --block.chosen;
    ShowChosen(block);
    for (const PayRow& each : block.rows) UpdatePayRow(block, each);
    UpdateSubmit();
    return true;
}

void gmVendorBrowsePage::UpdateSubmit()
{
    std::vector<StringInfo> status;
    for (const PayBlock& block : m_blocks)
        if (block.chosen != block.needed) status.push_back(GroupText(kGroupShort, block.chosen, block.needed, block.group));
    UIElement* submit = Child(kSubmitButton);
    SetElementDisabled(submit, !status.empty());
    if (!status.empty()) SetElementTooltip(submit, status.front());
}

bool gmVendorBrowsePage::IsSubmitEnabled() const
{
    for (const PayBlock& block : m_blocks)
        if (block.chosen != block.needed) return false;
    return true;
}

void gmVendorBrowsePage::Submit()
{
    const DID record = CurrentRecord();
    if (record == InvalidDID) return;
    std::vector<DID> payment;
    for (const PayBlock& block : m_blocks)
        for (const PayRow& row : block.rows) payment.insert(payment.end(), row.count, row.record);
    VendorScripts::Get().Purchase(record, payment);
}

void gmVendorBrowsePage::Back()
{
    if (m_listMode) return;
    SetMode(true, true);
    ShowSelected();
    ClearPayment();
}

void gmVendorBrowsePage::SetMode(bool listMode, bool animate)
{
    ShowElements(kListModeElements, listMode);
    ShowElements(kPaymentModeElements, !listMode);
    m_listMode = listMode;
    if (!animate) return;
    std::uint32_t animation = kListAnimation;
    if (!listMode) {
        ShowElements(kModeElements, true);
        animation = m_firstPayment ? kPaymentAnimation : kFirstPaymentAnimation;
        m_firstPayment = true;
    }
    if (UIElementAnimator* animator = UIElementAnimator::Get())
        for (UIElement* element : m_modeElements)
            if (ElementAnimationSet* set = animator->FindSet(element)) set->Play(animation);
}

bool gmVendorBrowsePage::UpdateHeld(DID record, std::uint32_t count)
{
    for (PayBlock& block : m_blocks)
        for (PayRow& row : block.rows) {
            if (row.record != record) continue;
            row.held = count;
            row.count = std::min(row.count, count);
            if (row.element != nullptr) row.element->SetVisible(count != 0);
            UpdatePayRow(block, row);
            return true;
        }
    return false;
}

void gmVendorBrowsePage::RecvNotice_100002F0(NoticeRecord* records, std::uint32_t)
{
    const auto* map = reinterpret_cast<const WordMap*>(records);
    if (map == nullptr) return;
    for (auto it = map->Begin(); it != map->End(); ++it) UpdateHeld(it->key, VendorScripts::Get().HeldCount(it->key));
    if (m_listMode) ShowDetails(CurrentRecord());
}

void gmVendorBrowsePage::RecvNotice_100002F1(std::int32_t record, std::int32_t count)
{
    if (UpdateHeld(static_cast<DID>(record), count > 0 ? static_cast<std::uint32_t>(count) : 0)) Back();
    ShowSelected();
}

void gmVendorBrowsePage::RecvNotice_100002A7(std::int32_t record)
{
    if (UpdateHeld(static_cast<DID>(record), 0)) Back();
    ShowSelected();
}

int gmVendorBrowsePage::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    const bool below = m_page != nullptr && target != nullptr && (target == m_page || target->IsDescendantOf(m_page));
    if (below) {
        if ((message.type == kTextChanged || message.type == kTextEntered) && message.targetId == kSearchBox) {
            ApplyFilter();
        } else if (message.type == kClickMessage && (message.targetId == kPlus || message.targetId == kMinus)) {
            for (std::size_t b = 0; b < m_blocks.size(); ++b) {
                const std::ptrdiff_t r = vendorrows::FindRowIndex(m_blocks[b].rows, target);
                if (r < 0) continue;
                if (message.targetId == kPlus) Plus(b, static_cast<std::size_t>(r));
                else Minus(b, static_cast<std::size_t>(r));
                break;
            }
        } else if (message.type == kClickMessage && message.targetId == kActionButton) {
            Action();
        } else if (message.type == kClickMessage && message.targetId == kSubmitButton) {
            Submit();
            Back();
        } else if (message.type == kClickMessage && message.targetId == kBackButton) {
            Back();
        } else if (message.type == kSelectionMessage && message.targetId == kTree) {
            ShowSelected();
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
