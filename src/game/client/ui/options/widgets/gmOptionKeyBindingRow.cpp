/*
 * Runs a small state machine between the widgets, the key map port and two dialogs. A click on the
 * map button opens an instruction dialog and starts a capture; each captured input then comes back
 * through OnCapturedInput, which ignores it, cancels, assigns it or parks it in m_pending behind a
 * conflict dialog whose answer arrives as a notice. The row keeps three lists: the defaults, the
 * snapshot for undo, and m_current, which mirrors the key map and feeds the display. Code that
 * edits the key map here must keep m_current in step, because the duplicate test, Revert and the
 * notice filter all read it.
 */
#include "game/client/ui/options/widgets/gmOptionKeyBindingRow.h"

#include <algorithm>

#include "core/string/NameHash.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/OptionsServices.h"

namespace {

constexpr std::uint32_t kButtonClass = 9;

// Compares the records alone, so a binding matches whatever its flag is.
bool Holds(const std::vector<OptionBinding>& list, const OptionInputRecord& input)
{
    return std::any_of(list.begin(), list.end(), [&](const OptionBinding& b) { return b.record == input; });
}

} // namespace

gmOptionKeyBindingRow::gmOptionKeyBindingRow(UIMessageHandlerBase* host) : gmOptionWidget(host)
{
    CreateRow(kRootId, 0);
    m_mapButton = FindPart(m_root, kMapButtonId, kButtonClass);
    m_clearButton = FindPart(m_root, kClearButtonId, kButtonClass);
    m_texts[0] = FindPart(m_root, kFirstTextId, kTextClass);
    m_texts[1] = FindPart(m_root, kSecondTextId, kTextClass);
    // A row that lacks one of its parts does not subscribe, so it is not told when another row
    // takes one of its inputs.
    if (m_root != nullptr && m_mapButton != nullptr && m_clearButton != nullptr && m_texts[0] != nullptr &&
        m_texts[1] != nullptr)
        ECM_Game02::Subscribe(ECM_Game02::kId_100000A3, this);
}

gmOptionKeyBindingRow::~gmOptionKeyBindingRow()
{
    // The row itself is the receiver of the capture and the owner of both dialogs, so whatever is
    // still open has to end before the object goes away.
    if (m_capturing) OptionKeyMapPort::Get().StopCapture(this, OptionKeyMapPort::kCaptureFlags);
    if (m_instructionDialog != 0) OptionsServices::Get().CloseDialog(m_instructionDialog);
    if (m_conflictDialog != 0) OptionsServices::Get().CloseDialog(m_conflictDialog);
}

void gmOptionKeyBindingRow::FireChanged() const
{
    ECM_Game15::SendNotice_10000093(m_action);
}

// The record is really the OptionInputRecord that AssignBinding sends, hence the cast. Rows that
// do not hold the input drop out here; a row that does reads its list again from the key map,
// which by then already shows the move.
void gmOptionKeyBindingRow::RecvNotice_100000A3(NoticeRecord* record)
{
    if (record == nullptr) return;
    const auto& input = *reinterpret_cast<const OptionInputRecord*>(record);
    if (input.code == 0xFFFFFFFFu || input.kind == 0 || !Holds(m_current, input)) return;
    LoadCurrentBindings();
    FireChanged();
}

void gmOptionKeyBindingRow::RecvNotice_100000B8(Entity*)
{
    LoadCurrentBindings();
}

// Replaces m_current but leaves m_atLoad alone, so a reload can make the row count as modified
// against its last snapshot.
void gmOptionKeyBindingRow::LoadCurrentBindings()
{
    m_current = OptionKeyMapPort::Get().GetActionInputs(m_action, m_set);
    UpdateDisplay();
}

void gmOptionKeyBindingRow::SetLabel(const StringInfo& label)
{
    gmOptionWidget::SetLabel(label);
    ShowText(m_mapButton, label);
}

void gmOptionKeyBindingRow::UpdateDisplay()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    if (!port.IsAvailable()) return;
    // Both texts are emptied first, since the loop below may fill fewer than two of them.
    for (std::size_t i = 0; i < 2; ++i) {
        m_shown[i] = StringInfo();
        ClearShownText(m_texts[i]);
    }
    std::size_t slot = 0;
    // Looks at the first two bindings and no further. One without a text uses up no slot: if the
    // first has none and the second reads "F", then "F" appears in the first text and the second
    // stays blank.
    for (std::size_t i = 0; i < m_current.size() && i < 2; ++i) {
        const RefWString text = port.GetInputText(m_current[i].record);
        if (text.IsEmpty()) continue;
        StringInfo label;
        label.SetTokenAndTable(optiontext::kKeyMapButtonLabel, kOptionsTable);
        label.SetStringVariable(optiontext::kLabelVariable, text);
        m_shown[slot] = label;
        ShowText(m_texts[slot], label);
        ++slot;
    }
    if (m_clearButton != nullptr) m_clearButton->SetBoolProperty(kClearDisabled, m_current.empty());
    TellPage();
}

bool gmOptionKeyBindingRow::Revert()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    // The first pass moves the inputs that both the key map and m_current give to this action over
    // to kNoAction; the second gives the snapshot's inputs back with their saved flags. With W in
    // the snapshot and W and Up held now, both are switched off, then W returns and Up stays on
    // kNoAction.
    for (const OptionBinding& held : port.GetActionInputs(m_action, m_set))
        if (Holds(m_current, held.record)) {
            port.UnassignInput(held.record, m_set);
            port.AssignInput(held.record, kNoAction, m_set, 1);
        }
    for (const OptionBinding& loaded : m_atLoad) {
        port.UnassignInput(loaded.record, m_set);
        port.AssignInput(loaded.record, m_action, m_set, loaded.flag);
    }
    FireChanged();
    m_current = m_atLoad;
    UpdateDisplay();
    return true;
}

bool gmOptionKeyBindingRow::ResetToDefault()
{
    m_current = m_defaults;
    UpdateDisplay();
    FireChanged();
    return true;
}

bool gmOptionKeyBindingRow::LoadFromOption()
{
    // The snapshot is taken from m_current without asking the key map, so LoadCurrentBindings has
    // to run first for undo to return to the real state.
    m_atLoad = m_current;
    return true;
}

int gmOptionKeyBindingRow::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.target != nullptr) {
        if (message.target == m_mapButton) StartMapping();
        else if (message.target == m_clearButton) ClearBindings();
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionKeyBindingRow::StartMapping()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    if (!port.IsAvailable()) return;
    StringInfo instruction;
    instruction.SetTokenAndTable(NameHash("ID_ActionKeyMap_MapInstructions"), kOptionsTable);
    instruction.SetVariableStringInfo(NameHash("ACTION"), m_label);
    // A dialog that is already open is kept, and a text that does not resolve means no dialog; the
    // capture below starts in either case.
    if (m_instructionDialog == 0 && instruction.Resolve(false, false)) {
        OptionDialog dialog;
        dialog.kind = 1;
        dialog.text = instruction;
        m_instructionDialog = OptionsServices::Get().ShowDialog(this, dialog);
    }
    // StartCapture stands first so that it is called every time; a refused second start does not
    // clear the flag of a capture that is still running.
    m_capturing = port.StartCapture(this, OptionKeyMapPort::kCaptureFlags) || m_capturing;
}

void gmOptionKeyBindingRow::OnCapturedInput(const OptionInputRecord& input)
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    if ((input.kind & 1u) != 0) return; // a release: the capture goes on
    // Inputs rejected by the next two tests leave both the capture and the dialog open, so the
    // user can simply try again. The upper 16 bits of the code decide: a type 2 code of 0x00040012
    // has 4 there and is ignored, while 12 or 13 is ignored just for device 0.
    const std::uint32_t type = port.ClassifyInput(input.code, input.modifier);
    const std::uint32_t high = input.code >> 16;
    if (type == 2 && (high == 0 || high == 4 || high == 8)) return;
    if (type == 2 && (high == 12 || high == 13) && input.device == 0) return;
    // The capture ends before the cancel test, so cancelling also closes the instruction dialog
    // and leaves the bindings untouched.
    port.StopCapture(this, OptionKeyMapPort::kCaptureFlags);
    m_capturing = false;
    if (m_instructionDialog != 0) {
        OptionsServices::Get().CloseDialog(m_instructionDialog);
        m_instructionDialog = 0;
    }
    if (type == 1 && high == 1) return; // the cancel input
    // The captured kind is not kept: the stored record gets kKeyKind, or kUIActionKind when the
    // port reports a type 2 UI action.
    OptionInputRecord binding{input.code, input.modifier, input.device, kKeyKind};
    if (port.IsUIActionOfType2(m_action)) binding.kind = kUIActionKind;
    if (Holds(m_current, binding)) return;
    const std::vector<OptionAssignment> claims = port.FindInputAssignments(binding, m_set);
    // An input on kNoAction counts as free, which lets inputs that were cleared or pushed out be
    // mapped again without a question.
    const bool taken = std::any_of(claims.begin(), claims.end(), [&](const OptionAssignment& claim) {
        return claim.action != kNoAction && claim.action != m_action;
    });
    if (!taken) {
        AssignBinding(binding);
        return;
    }
    RefWString text;
    for (const OptionAssignment& claim : claims) {
        const RefWString claimText = port.GetInputText(claim.record);
        if (!claimText.IsEmpty()) text = claimText;
    }
    // The input waits here until the dialog is answered; nothing in the key map has changed yet.
    m_pending = binding;
    OptionDialog dialog;
    dialog.kind = 2;
    dialog.text.SetTokenAndTable(kConflictToken, kOptionsTable);
    dialog.text.SetStringVariable(NameHash("KEY"), text);
    dialog.modal = true;
    m_conflictDialog = OptionsServices::Get().ShowDialog(this, dialog);
}

void gmOptionKeyBindingRow::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Answers to other dialogs, the instruction dialog among them, do not match the stored id and
    // are ignored.
    if (m_conflictDialog == 0 || request != m_conflictDialog) return;
    m_conflictDialog = 0;
    if (confirmed != 0) AssignBinding(m_pending);
    m_pending = OptionInputRecord{};
}

// Expects an input that the row does not hold yet, as OnCapturedInput has checked. With A and B
// held, assigning C puts A on kNoAction and leaves B, C in that order, so the oldest input is the
// one to go.
void gmOptionKeyBindingRow::AssignBinding(const OptionInputRecord& input)
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    port.UnassignInput(input, m_set);
    if (m_current.size() > 1) {
        // A third input switches the first one off.
        const OptionInputRecord first = m_current.front().record;
        port.UnassignInput(first, m_set);
        port.AssignInput(first, kNoAction, m_set, 1);
        m_current.erase(m_current.begin());
    }
    port.AssignInput(input, m_action, m_set, 1);
    // The list must hold the input before the notice goes out: this row receives the notice too if
    // it is subscribed, and its filter looks in m_current.
    m_current.push_back({input, 1});
    FireChanged();
    // The notice takes a non-const pointer, so it gets a local copy. That copy ends with this
    // call, and a receiver must not keep the pointer.
    OptionInputRecord moved = input;
    ECM_Game02::SendNotice_100000A3(reinterpret_cast<NoticeRecord*>(&moved));
    UpdateDisplay();
}

void gmOptionKeyBindingRow::ClearBindings()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    if (m_current.empty() || !port.CanClearActionInputs(m_action, m_set)) return;
    // The inputs are handed to kNoAction, the same parking place that AssignBinding and Revert
    // use, and not just unassigned.
    for (const OptionBinding& binding : m_current)
        port.AssignInput(binding.record, kNoAction, m_set, 1);
    m_current.clear();
    UpdateDisplay();
    FireChanged();
}
