/*
 * Lets the player act on the record selected in the current page of a page set, after a
 * confirmation. Key and click messages lead to ActOnSelected, which has the scripts check the
 * action and asks the player unless it is refused. The answer arrives as notice 00000015 and goes
 * to ConfirmSelected, which applies the action. m_pendingDialog and m_askedRecord tie the answer
 * to its question and are cleared together. Messages from the page set keep the button's state in
 * line with the selection.
 */
#include "game/client/ui/entities/records/PlayerRecordPanel.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"

namespace {

constexpr std::uint32_t kMsgItemRemoved = 22, kMsgCurrentChanged = 60, kMsgKey = 50, kMsgClick = 53,
                        kMsgTabChanged = 55;
constexpr std::uintptr_t kKeyUse = 51, kKeySelectAndUse = 76;

} // namespace

PlayerRecordPanel::PlayerRecordPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

PlayerRecordPanel::~PlayerRecordPanel()
{
    DetachAll();
}

void PlayerRecordPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    ECM_Client::Subscribe(kId_00000015, this);
}

// The page set and the button are looked up each time: the layout may replace them.
UIElement_TabControl* PlayerRecordPanel::GetPageSet() const
{
    return AsClass<UIElement_TabControl>(FindDescendant(kPageSetId), UIElement_TabControl::kClassNumber);
}

UIElement* PlayerRecordPanel::GetActionButton() const
{
    return AsClass<UIElement>(FindDescendant(kActionButtonId), UIElement_Button::kClassNumber);
}

PlayerRecordList* PlayerRecordPanel::GetCurrentList() const
{
    UIElement_TabControl* pages = GetPageSet();
    // Page 0 means no page is current. The page element itself must be a PlayerRecordList,
    // otherwise the result is null.
    if (pages == nullptr || pages->GetCurrentPage() == 0) return nullptr;
    return AsClass<PlayerRecordList>(pages->FindDescendant(pages->GetCurrentPage()), PlayerRecordList::kClassId);
}

DID PlayerRecordPanel::GetSelectedRecord() const
{
    PlayerRecordList* list = GetCurrentList();
    UIElement* current =
        list != nullptr && list->GetListBox() != nullptr ? list->GetListBox()->GetCurrentItem() : nullptr;
    DataID record;
    if (current == nullptr || !current->GetDataIDProperty(PlayerRecordRow::kRecordProperty, record)) return InvalidDID;
    return record.did;
}

int PlayerRecordPanel::HandleMessage(UIMessage& message)
{
    UIElement* from = message.target;
    const auto withinPageSet = [from] {
        return from != nullptr && (from->GetElementID() == kPageSetId || from->FindAncestorByID(kPageSetId) != nullptr);
    };
    switch (message.type) {
    case kMsgItemRemoved:
    case kMsgCurrentChanged:
        // A removal can leave nothing selected, so it is handled like a change of selection.
        if (withinPageSet()) UpdateButtonState();
        break;
    case kMsgKey:
        if ((message.param1 == kKeyUse || message.param1 == kKeySelectAndUse) && from != nullptr &&
            from->GetElementID() == PlayerRecordList::kRowId && from->IsDescendantOf(this)) {
            // Key 76 makes the row current before acting. Key 51 acts on whatever is current,
            // which need not be the row that sent the key.
            if (message.param1 == kKeySelectAndUse) SelectRow(from);
            ActOnSelected();
        }
        break;
    case kMsgClick:
        if (from != nullptr && from->GetElementID() == kActionButtonId) ActOnSelected();
        break;
    case kMsgTabChanged:
        if (from != nullptr && from->GetElementID() == kPageSetId) UpdateButtonState();
        break;
    default: break;
    }
    return UIElement_Type14::HandleMessage(message);
}

void PlayerRecordPanel::OnShownOnScreenChanged(bool shown)
{
    // Unlike its lists, the panel leaves the base handling out.
    if (shown) UpdateButtonState();
}

void PlayerRecordPanel::UpdateButtonState()
{
    UIElement* button = GetActionButton();
    // With no current list the button keeps its last state.
    if (GetCurrentList() == nullptr || button == nullptr) return;
    button->SetState(GetSelectedRecord() != InvalidDID ? UIElement_Button::kNormal : UIElement_Button::kDisabled);
}

void PlayerRecordPanel::SelectRow(UIElement* row)
{
    PlayerRecordList* list = GetCurrentList();
    if (list != nullptr && list->GetListBox() != nullptr && row != nullptr)
        list->GetListBox()->SetCurrentItem(row, true);
}

void PlayerRecordPanel::ActOnSelected()
{
    PlayerRecordList* list = GetCurrentList();
    if (list == nullptr) return;
    const DID record = GetSelectedRecord();
    const std::uint32_t reason =
        GetEntityWindowScripts().CheckRecordAction(m_context, record, list->GetContextNumber());
    // The record is remembered only when the call returns true; ConfirmSelected compares it with
    // the selection at the time of the answer.
    if (ConfirmUnlessRefused(reason, kConfirmToken, kTexts, m_pendingDialog)) m_askedRecord = record;
}

void PlayerRecordPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // m_pendingDialog is 0 while no answer is awaited, so a request of 0 would match it and has to
    // be turned away first.
    if (GetLocalPlayerEntity() == nullptr || request == 0 || request != m_pendingDialog) return;
    ConfirmSelected(confirmed != 0);
}

void PlayerRecordPanel::ConfirmSelected(bool confirmed)
{
    PlayerRecordList* list = GetCurrentList();
    if (confirmed && list == nullptr) return; // kept until a page is current
    // A confirmed answer has a list from here on; a declined one may have none, and
    // GetSelectedRecord then gives InvalidDID.
    const DID record = GetSelectedRecord();
    // Only for the record the player was asked about, still selected.
    if (confirmed && record != InvalidDID && record == m_askedRecord)
        GetEntityWindowScripts().ApplyRecordAction(m_context, record, list->GetContextNumber());
    // Cleared for a declined answer too. If the player was asked about one record and confirms
    // with another selected, nothing is applied and the question is still closed.
    m_pendingDialog = 0;
    m_askedRecord = InvalidDID;
}
