/*
 * Turns an interaction notice into an open panel: target and record are stored, the range watch
 * starts, and the contents are read from the scripts through the installed services. A click on
 * the action button opens a confirmation, and its number in m_dialog must match the answer before
 * the script acts on the stored record. The close button, the close notice and a range report for
 * the target all end in Close. Player-related notices are subscribed only once a local player
 * exists, at construction or after login.
 */
#include "game/client/ui/targeting/menu/TargetRecordPanelHandler.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/targeting/menu/TargetPanelServices.h"

namespace {

using Panel = TargetPanelServices::Panel;

constexpr std::uint32_t kRecordTexts = 0x1000006E;
constexpr std::uint32_t kNameVariable = 0x4624A34;
// The kind of interaction record this panel shows.
constexpr std::uint32_t kShownRecordKind = 1;

// Looked up on each call instead of cached, so services installed later are used from the next
// call on.
TargetPanelServices& RecordServices()
{
    return GetTargetPanelServices();
}

} // namespace

TargetRecordPanelHandler::TargetRecordPanelHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Read once: with false here, Refresh and AskConfirmation do nothing for the handler's whole
    // life, even if a panel appears later.
    m_hasPanel = RecordServices().HasPanel(Panel::Record);
    RecordServices().HandStoragePanelTo(this);
    UIMessageHandler::SetState(false);
    RecordServices().ShowPanel(Panel::Record, false);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    // Does nothing yet when there is no local player; the login notice subscribed above then tries
    // again.
    SubscribeToPlayer();
}

TargetRecordPanelHandler::~TargetRecordPanelHandler()
{
    // The services were handed this object for the range watch, the storage panel and the dialog,
    // so all three are withdrawn before it goes.
    RecordServices().CancelRangeWatch(*this);
    RecordServices().HandStoragePanelTo(nullptr);
    if (m_dialog != 0)
        RecordServices().CloseDialog(m_dialog);
    DetachAll();
}

void TargetRecordPanelHandler::SubscribeToPlayer()
{
    // Runs from the constructor and on each login notice. The flag prevents a second subscription,
    // and it stays false without a player so that a later login can still succeed.
    if (m_subscribedToPlayer || RecordServices().LocalPlayer() == kInvalidEntityInstanceID)
        return;
    m_subscribedToPlayer = true;
    ECM_Game25::Subscribe(ECM_Game25::kId_100003C5, this);
    ECM_Game25::Subscribe(ECM_Game25::kId_100003B9, this);
    RecordServices().SubscribePlayerChange(*this);
}

void TargetRecordPanelHandler::RecvNotice_LoginFinished()
{
    SubscribeToPlayer();
}

void TargetRecordPanelHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Passes the state the base class ended up with, not the requested one, so element and handler
    // agree.
    RecordServices().ShowPanel(Panel::Record, IsShown());
    if (shown)
        Refresh();
}

void TargetRecordPanelHandler::Close()
{
    // Whatever closes the panel ends what it started: an answer to its dialog or a range report
    // that comes later concerns a panel that is gone.
    RecordServices().CancelRangeWatch(*this);
    if (m_dialog != 0) {
        RecordServices().CloseDialog(m_dialog);
        m_dialog = 0;
    }
    // m_target and m_record keep their values after closing, so OnRecordChanged still refreshes
    // the hidden panel for that record.
    SetState(false);
}

void TargetRecordPanelHandler::OnInteraction(InstanceID target, const EntityTarget& record, bool confirm)
{
    // A record of another kind leaves everything as it is: with the panel open for a record of
    // kind 1, a notice with kind 2 changes neither the target nor the range watch.
    if (!confirm)
        return;
    m_target = target;
    m_record = record;
    RecordServices().WatchRange(*this, target);
    Refresh();
    SetState(true);
}

void TargetRecordPanelHandler::RecvNotice_100003C5(std::uint64_t target, NoticeObject* record)
{
    // The cast is not checked at run time, so the notice must carry an EntityTarget or null; null
    // is ignored.
    const auto* given = static_cast<const EntityTarget*>(record);
    if (given != nullptr)
        OnInteraction(target, *given, given->GetKind() == kShownRecordKind);
}

void TargetRecordPanelHandler::OnRecordChanged(const EntityTarget& record)
{
    if (record == m_record)
        Refresh();
}

void TargetRecordPanelHandler::RecvNotice_100003B9(NoticeObject* record, std::int32_t)
{
    if (const auto* given = static_cast<const EntityTarget*>(record))
        OnRecordChanged(*given);
}

void TargetRecordPanelHandler::RecvNotice_100000F7(Entity*, std::int32_t)
{
    if (IsShown())
        Refresh();
}

void TargetRecordPanelHandler::OnOutOfRange(InstanceID entity)
{
    // m_target is the invalid id until the first interaction, so without the first test a report
    // with an invalid id would match it.
    if (entity != kInvalidEntityInstanceID && entity == m_target)
        Close();
}

void TargetRecordPanelHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element 0 closes this panel too, as if its own id had been named.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kPanel)
        Close();
}

void TargetRecordPanelHandler::OnDialogAnswer(std::uint32_t request, bool yes)
{
    // Answers are matched by number: with m_dialog 5, an answer for 7 is dropped and one for 5 is
    // taken. The test for 0 keeps a request number 0 from matching when nothing is pending.
    if (m_dialog == 0 || request != m_dialog)
        return;
    // Cleared before the script runs, so a Close that follows does not try to close a dialog
    // already answered. The panel itself stays open after either answer.
    m_dialog = 0;
    if (yes)
        RecordServices().ScriptActOnRecord(m_record);
}

void TargetRecordPanelHandler::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    OnDialogAnswer(request, confirmed != 0);
}

int TargetRecordPanelHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        switch (message.targetId) {
        case kCloseButton: Close(); break;
        case kActionButton: AskConfirmation(); break;
        case kTargetActionButton: RecordServices().ScriptTargetAction(m_target); break;
        // The record comes from the script, not from m_record. The notice fired is one this
        // handler also subscribes to, so it can come back and pass the same kind check.
        case kInteractButton: RecordServices().FireInteraction(m_target, RecordServices().ScriptInteractionRecord(2)); break;
        default: break;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

void TargetRecordPanelHandler::Refresh()
{
    if (!m_hasPanel)
        return;
    TargetPanelServices& s = RecordServices();
    // Starts with record 0, which hides the button and the record view; it stays that way if the
    // script fails or reports 0.
    TargetRecordView view;
    view.infoVisible = s.ScriptRecordInfo(m_record);
    std::uint32_t record = 0;
    if (s.ScriptRecordData(m_record, record) && record != 0) {
        // Asked before ShowRecord, so it reflects the layout state from before this update. In use
        // selects token 0xB497A0 and state 18, otherwise 0xAF2C720 and 11.
        const bool inUse = s.RecordViewInUse();
        view.record = record;
        view.text.SetTokenAndTable(inUse ? 0xB497A0 : 0xAF2C720, kRecordTexts);
        StringInfo name;
        if (s.ScriptRecordName(record, name))
            view.text.SetVariableStringInfo(kNameVariable, name);
        view.actionState = inUse ? 18 : 11;
    }
    // AskConfirmation relies on this copy: 0 means no record is shown, and a click then opens no
    // dialog.
    m_shownRecord = view.record;
    s.ShowRecord(view);
}

void TargetRecordPanelHandler::AskConfirmation()
{
    if (!m_hasPanel || m_shownRecord == 0)
        return;
    TargetPanelServices& s = RecordServices();
    StringInfo text;
    text.SetTokenAndTable(0x7DE79D7, kRecordTexts);
    StringInfo name;
    if (s.ScriptRecordName(m_shownRecord, name))
        text.SetVariableStringInfo(kNameVariable, name);
    // The amount is read when the question is asked, so the dialog text does not follow later
    // changes.
    text.SetIntVariable(0x581493, s.ScriptRecordAmount(m_record));
    PropertyCollection dialog;
    dialog.SetEnum(0x517, 2);
    dialog.SetStringInfo(0x472, text);
    dialog.SetBool(0x11C, true);
    // A result of 0 means no dialog was shown, which leaves nothing pending.
    m_dialog = s.ShowDialog(*this, dialog);
}
