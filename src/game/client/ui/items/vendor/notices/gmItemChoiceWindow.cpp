/*
 * Turns a selection into a confirmed request in steps: the notice fills the list, Confirm opens a
 * question dialog and hides the window, and the dialog's answer sends the chosen value. m_dialog
 * links these steps; it holds the pending dialog's request number, or 0 when none is pending. The
 * answer is read from the hidden window's list and item, so these must stay unchanged while the
 * dialog is open.
 */
#include "game/client/ui/items/vendor/notices/gmItemChoiceWindow.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"

namespace {
constexpr std::uint32_t kCurrentVariable = 0x530BD34, kNewVariable = 0x909E189;
constexpr PropertyID kChoiceNoKeys = 284;
} // namespace

gmItemChoiceWindow::gmItemChoiceWindow(UIMessageHandlerBase* host)
    : ItemNoticeWindowBase(host, kWindow, {kCloseButton})
{
    if (GetWindow() == nullptr) return;
    ECM_Game52::Subscribe(ECM_Game52::kId_10000397, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

void gmItemChoiceWindow::RecvNotice_10000397(std::uint64_t item, std::int32_t entry, std::int32_t value)
{
    SetState(true);
    ShowItem(kItemSlot, item);
    VendorScripts& scripts = VendorScripts::Get();
    // Closed before the list is refilled; otherwise an answer to the old question would be applied
    // to the new item and its rows.
    scripts.CloseDialog(m_dialog);
    m_dialog = 0;
    std::vector<IdWordsRecord> options;
    scripts.ChoiceOptions(item, entry, value, options);
    FillOptions(GetList(), item, options, true);
    IdWordsRecord current;
    if (scripts.ChoiceCurrent(entry, current))
        if (auto* row = dynamic_cast<EntityEntryRow*>(Child(kChosenRow))) row->SetEntry(item, current);
}

void gmItemChoiceWindow::Confirm()
{
    const DID chosen = SelectedValue(GetList());
    if (chosen == InvalidDID) return;
    if (m_dialog != 0) {
        SetState(false);
        return;
    }
    VendorScripts& scripts = VendorScripts::Get();
    StringInfo question = vendorrows::Text(kConfirmToken);
    question.SetVariableStringInfo(kCurrentVariable, scripts.OptionText(RowValue(Child(kChosenRow))));
    question.SetVariableStringInfo(kNewVariable, scripts.OptionText(chosen));
    PropertyCollection description;
    description.SetEnum(dialogprop::kKind, vendorrows::kQuestionDialog);
    description.SetStringInfo(dialogprop::kQuestionText, question);
    description.SetBool(kChoiceNoKeys, true);
    m_dialog = scripts.ShowDialog(description);
    SetState(false);
}

void gmItemChoiceWindow::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // m_dialog is 0 when nothing is pending, so a request of 0 would otherwise match an idle
    // window. With 7 pending, an answer for 6 is ignored.
    if (request == 0 || request != m_dialog) return;
    m_dialog = 0;
    const DID chosen = SelectedValue(GetList());
    if (confirmed == 0 || chosen == InvalidDID) return;
    PropertyCollection values;
    values.SetUInt(kChosenValue, chosen);
    ECM_Game52::SendNotice_100004EB(GetItem(), &values);
}

void gmItemChoiceWindow::OnCloseNotice()
{
    // Confirm hides the window while the question is open, so the pending dialog has to be closed
    // here whatever the window's own state.
    VendorScripts::Get().CloseDialog(m_dialog);
    m_dialog = 0;
}

int gmItemChoiceWindow::HandleMessage(UIMessage& message)
{
    if (message.type == vendorrows::kClickMessage && message.targetId == kConfirmButton) Confirm();
    return ItemNoticeWindowBase::HandleMessage(message);
}
