/*
 * Fills two lists with rows built from script data, tracks one chosen value per list and sends the
 * pair when a submit button is clicked. The opening notice stores the items, watches them and runs
 * Fill, which rebuilds the value vectors, row map and header map that later steps read. List
 * clicks reach Choose through HandleMessage, while the preselected option and refreshes use
 * Reselect; both record a choice and call UpdateButtons, which picks the button to show. Submit
 * reads the items and choices before Close clears them.
 */
#include "game/client/ui/dialogs/script/gmItemPairPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/entities/tasks/TaskRow.h"

namespace {

UIElement* MakePairRow(std::uint32_t layoutKey, UIElementID row)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, row);
}

// One maker serves all panels. Fill copes with a maker that returns null, and SetRowMaker(nullptr)
// brings back the layout-based one.
gmItemPairPanel::RowMaker g_pairRowMaker = &MakePairRow;

// A row's value: the element's own word, or its key member.
std::uint32_t PairWord(const PropertyValue& element, PropertyID key)
{
    // The element's own number comes first, and its member under the key is tried only when it has
    // none. If neither gives a number the result is 0, which equals kNone and can't be selected by
    // Reselect.
    std::uint32_t word = 0;
    if (element.GetUInt(word) || element.GetEnum(word)) return word;
    PropertyValue member;
    if (const PropertyPayload* bag = element.GetPayload(); bag != nullptr && bag->GetMember(key, member))
        if (!member.GetUInt(word)) member.GetEnum(word);
    return word;
}

} // namespace

void gmItemPairPanel::SetRowMaker(RowMaker maker)
{
    g_pairRowMaker = maker != nullptr ? maker : &MakePairRow;
}

gmItemPairPanel::gmItemPairPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kPanel, kCloseButton)
{
    // A missing element or one of another class leaves a null here, so each use of m_lists tests
    // for it.
    m_lists[0] = dynamic_cast<UIElement_ListBox*>(Find(kFirstList));
    m_lists[1] = dynamic_cast<UIElement_ListBox*>(Find(kSecondList));
    ECM_Game52::Subscribe(ECM_Game52::kId_100004EA, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100004E7, this);
}

gmItemPairPanel::~gmItemPairPanel()
{
    DetachAll();
}

UIElement* gmItemPairPanel::Find(UIElementID id) const
{
    return GetElement() != nullptr ? GetElement()->FindDescendant(id) : nullptr;
}

void gmItemPairPanel::Watch(InstanceID item, bool on)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    // An invalid id or an item that is no longer live is skipped, which lets callers pass
    // m_secondItem without checking that there is one.
    if (entity == nullptr) return;
    if (on)
        ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    else
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void gmItemPairPanel::RecvNotice_100004EA(std::uint64_t first, std::int32_t preselect, std::uint64_t second)
{
    m_firstItem = first;
    m_secondItem = second;
    Watch(first, true);
    Watch(second, true);
    if (auto* slot = dynamic_cast<ItemSlotElement*>(Find(kFirstSlot))) slot->SetItemId(first);
    if (auto* slot = dynamic_cast<ItemSlotElement*>(Find(kSecondSlot))) {
        if (second != kInvalidEntityInstanceID) slot->SetItemId(second);
        else slot->ClearSlot();
        slot->SetVisible(second != kInvalidEntityInstanceID);
    }
    SetChildElementVisible(GetElement(), kNoSecondMark, second == kInvalidEntityInstanceID);
    // Reselect leaves the buttons alone when the preselected value is not in the list, so the
    // choices and buttons are reset first; otherwise those of an earlier item would remain.
    m_firstChoice = m_secondChoice = kNone;
    UpdateButtons();
    if (!Fill()) {
        Close();
        return;
    }
    // A preselect of 0 equals kNone and selects nothing. The row is chosen before the panel is
    // shown.
    Reselect(true, static_cast<std::uint32_t>(preselect));
    SetState(true);
}

// Rebuilds both lists and returns true only if at least one choice was recorded. A failure on the
// choices leaves the options already in place, so the caller decides whether to close.
bool gmItemPairPanel::Fill()
{
    // The maps are keyed by or point to row elements, so they are emptied together with the lists;
    // old entries would refer to rows no longer listed.
    for (UIElement_ListBox* list : m_lists)
        if (list != nullptr) list->ClearItems();
    m_rowValues.clear();
    m_headers.clear();
    m_firstValues.clear();
    m_secondValues.clear();
    if (m_firstItem == kInvalidEntityInstanceID) return false;
    ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
    PropertyValue options, choices;
    if (!scripts.PairOptions(m_firstItem, m_secondItem == kInvalidEntityInstanceID, options)) return false;
    std::uint32_t count = 0;
    if (!options.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!options.GetArrayElement(i, element)) continue;
        const std::uint32_t value = PairWord(element, kFirstKey);
        // Recorded even if no row can be made, so the vector tells which values exist, not which
        // rows are shown.
        m_firstValues.push_back(value);
        if (UIElement* row = g_pairRowMaker(kRowLayout, kFirstRow)) {
            // The row is known by its option's key.
            PropertyValue keyed(kFirstKey);
            keyed.SetUInt(value);
            row->SetProperty(keyed);
            m_rowValues[row] = value;
            if (m_lists[0] != nullptr) m_lists[0]->AppendItem(row);
        }
    }
    // The count is read again here for the choices; the number of options must not carry over into
    // the second loop.
    if (!scripts.PairChoices(m_firstItem, choices) || !choices.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!choices.GetArrayElement(i, element)) continue;
        UIElement* row = g_pairRowMaker(kRowLayout, kSecondRow);
        // The row shows its choice; the choice's record names its group.
        std::uint32_t groupId = 0;
        bool grouped = false;
        // A task row takes the group from the database record of its task. Other rows, and tasks
        // whose record has no group, use the group member of the choice itself. If that is missing
        // too, the id stays 0 and such choices share one header.
        if (auto* task = row != nullptr ? dynamic_cast<TaskRow*>(row->IsA(TaskRow::kClassId)) : nullptr) {
            task->SetTask(m_firstItem, element);
            grouped = DBPropertiesRef(task->GetTaskId()).InqEnum(kGroup, groupId);
        }
        if (!grouped)
            if (const PropertyPayload* bag = element.GetPayload()) {
                PropertyValue group;
                if (bag->GetMember(kGroup, group)) group.GetEnum(groupId);
            }
        // The reference points into the map, so storing the new header through it also registers
        // the group. A group's header is made when its first choice arrives.
        UIElement*& header = m_headers[groupId];
        if (header == nullptr) {
            header = g_pairRowMaker(kHeaderLayout, kHeaderRow);
            if (header != nullptr) {
                StringInfo name;
                if (EnumMapper::LookupStringInfo(kGroupEnumeration, groupId, name)) SetElementText(header, name);
            }
            // If the list refuses the header, neither element has a place, so both are destroyed.
            // Erasing the entry lets the next choice of this group try again, and the skipped
            // choice is not counted. The reference is dead after the erase, hence the direct jump
            // to the next choice.
            if (header != nullptr && m_lists[1] != nullptr && !m_lists[1]->AppendItem(header)) {
                header->DestroyLater();
                if (row != nullptr) row->DestroyLater();
                header = nullptr;
                m_headers.erase(groupId);
                continue;
            }
        }
        const std::uint32_t value = PairWord(element, kFirstKey);
        m_secondValues.push_back(value);
        if (row == nullptr) continue;
        m_rowValues[row] = value;
        if (m_lists[1] != nullptr) {
            // Rows of a group go after its header and the group's earlier rows.
            std::int32_t at = header != nullptr ? m_lists[1]->IndexOfItem(header) + 1 : m_lists[1]->GetItemCount();
            // Walks on to the next header or the end. With H1, a, b, H2, c and a new row for H1,
            // the search starts at 1, passes a and b, stops at 3 where H2 stands, and inserts
            // there. Without a header it starts at the end and does not loop.
            while (at < m_lists[1]->GetItemCount()) {
                UIElement* next = m_lists[1]->GetItem(at);
                bool isHeader = false;
                for (const auto& [key, known] : m_headers)
                    isHeader = isHeader || known == next;
                if (isHeader) break;
                ++at;
            }
            m_lists[1]->InsertItemAt(row, at);
        }
    }
    return !m_secondValues.empty();
}

void gmItemPairPanel::Reselect(bool firstList, std::uint32_t value)
{
    const std::vector<std::uint32_t>& values = firstList ? m_firstValues : m_secondValues;
    bool found = false;
    for (const std::uint32_t known : values)
        found = found || known == value;
    // A value that no longer exists leaves the choice as it was, so callers reset it to kNone
    // beforehand.
    if (!found || value == kNone) return;
    (firstList ? m_firstChoice : m_secondChoice) = value;
    // m_rowValues holds the rows of both lists, and the same number may occur in each. The index
    // test keeps to the rows of the wanted list.
    if (UIElement_ListBox* list = m_lists[firstList ? 0 : 1])
        for (const auto& [row, rowValue] : m_rowValues)
            if (rowValue == value && list->IndexOfItem(row) >= 0) list->SetCurrentItem(row, false);
    UpdateButtons();
}

void gmItemPairPanel::RecvNotice_100004E7(std::uint64_t item, NoticeObject*)
{
    if (item != m_firstItem || m_firstItem == kInvalidEntityInstanceID) return;
    // Copied because the members are reset below. Each choice comes back only if its value is
    // among the newly filled ones.
    const std::uint32_t first = m_firstChoice, second = m_secondChoice;
    Fill();
    m_firstChoice = m_secondChoice = kNone;
    Reselect(true, first);
    Reselect(false, second);
    // Needed when neither value was found again, since Reselect then returns before it updates the
    // buttons.
    UpdateButtons();
}

void gmItemPairPanel::Choose(bool firstList, std::uint32_t value)
{
    (firstList ? m_firstChoice : m_secondChoice) = value;
    UpdateButtons();
}

void gmItemPairPanel::UpdateButtons()
{
    UIElement* submitA = Find(kSubmitA);
    UIElement* submitB = Find(kSubmitB);
    UIElement* text = Find(kValueText);
    m_usesA = false;
    // Button A needs three things: no second item, a chosen option, and a non-zero value from the
    // scripts. The second choice may still be kNone: with first 5, second 0 and a script value of
    // 120, A and the text 120 appear, but A stays disabled until a choice is made.
    if (m_secondItem == kInvalidEntityInstanceID && m_firstChoice != kNone) {
        PropertyCollection choice;
        choice.SetUInt(kChoiceFirst, m_firstChoice);
        choice.SetUInt(kChoiceSecond, m_secondChoice);
        choice.SetInstanceID(kChoiceItem, m_firstItem);
        std::int32_t value = 0;
        if (ScriptPanelScripts::Get().PairValue(choice, value) && value != 0) {
            m_usesA = true;
            SetElementNumberText(text, static_cast<std::uint32_t>(value));
        }
    }
    m_submitDisabled = m_firstChoice == kNone || m_secondChoice == kNone;
    if (submitA != nullptr) submitA->SetVisible(m_usesA);
    if (text != nullptr) text->SetVisible(m_usesA);
    if (submitB != nullptr) submitB->SetVisible(!m_usesA);
    // Only the visible button is set. The other one gets its state in the same call that makes it
    // visible.
    SetElementDisabled(m_usesA ? submitA : submitB, m_submitDisabled);
}

void gmItemPairPanel::Submit()
{
    // Checked again here, so a click that arrives while a choice is missing sends nothing and
    // keeps the panel open.
    if (m_firstChoice == kNone || m_secondChoice == kNone) return;
    if (m_secondItem == kInvalidEntityInstanceID) {
        PropertyCollection choice;
        choice.SetUInt(kChoiceFirst, m_firstChoice);
        choice.SetUInt(kChoiceSecond, m_secondChoice);
        choice.SetInstanceID(kChoiceItem, m_firstItem);
        std::int32_t value = 0;
        // The value is asked for anew rather than taken from the display. Non-zero sends the
        // notice with kind 25, zero submits straight to the scripts, and a failed call sends
        // nothing; the panel closes in each case.
        if (ScriptPanelScripts::Get().PairValue(choice, value)) {
            if (value != 0) ECM_Game62::SendNotice_100004D4(static_cast<std::int32_t>(kNoticeKind), &choice);
            else ScriptPanelScripts::Get().PairSubmit(choice);
        }
    } else {
        PropertyCollection pair;
        pair.SetUInt(kPairFirst, m_firstChoice);
        pair.SetUInt(kPairSecond, m_secondChoice);
        ECM_Game52::SendNotice_100004EB(m_firstItem, &pair);
    }
    // Must come last, because it resets the item ids and choices that the calls above use.
    Close();
}

void gmItemPairPanel::Close()
{
    SetState(false);
    // Both watches end before the ids are cleared, as Watch finds the entities by id.
    Watch(m_firstItem, false);
    Watch(m_secondItem, false);
    m_firstItem = m_secondItem = kInvalidEntityInstanceID;
    m_firstChoice = m_secondChoice = kNone;
}

void gmItemPairPanel::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    // The source needs no check: this panel subscribes to this notice for its two items, and
    // either one leaving ends the pair.
    Close();
}

int gmItemPairPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionChanged && (message.targetId == kFirstList || message.targetId == kSecondList)) {
        UIElement_ListBox* list = m_lists[message.targetId == kFirstList ? 0 : 1];
        // No list, no current row or an unknown row, such as a group header, all end up as kNone,
        // which clears that choice and disables the submit button.
        const auto found = list != nullptr ? m_rowValues.find(list->GetCurrentItem()) : m_rowValues.end();
        Choose(message.targetId == kFirstList, found != m_rowValues.end() ? found->second : kNone);
    } else if (message.type == kClickMessage && message.targetId == kCloseButton) {
        Close();
    } else if (message.type == kClickMessage && (message.targetId == kSubmitA || message.targetId == kSubmitB)) {
        Submit();
    }
    // Unlike a handler that stops at its own buttons, this passes each message on to the base,
    // handled or not.
    return GameUIPanel::HandleMessage(message);
}
