/*
 * Runs the prompt window an NPC opens with a DataID, from the opening notice to the call that
 * carries the DataID out. The opening notice stores the pair, shows the window and starts the
 * range check; a click on accept then either performs at once or first asks through a dialog whose
 * answer comes back as a notice. The pair in m_npc and m_data is valid only between Open and
 * Close, and m_dialog is nonzero only while a question is pending. Ways of closing meet in Close,
 * which undoes what opening set up.
 */
#include "game/client/ui/items/npc/NpcPromptWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kPromptClick = 53;

// The yes/no question every NPC window asks: its text, shown with its question look.
PropertyCollection QuestionDialog(const StringInfo& text)
{
    PropertyCollection description;
    description.SetEnum(1303, 2);
    description.SetBool(284, true);
    description.SetStringInfo(1138, text);
    return description;
}

} // namespace

NpcPromptWindowController::NpcPromptWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    // Without a window nothing is subscribed, so the opening notice never arrives and the null
    // element pointers stay unused.
    if (m_window != nullptr) {
        m_title = m_window->FindDescendant(kTitle);
        m_body = m_window->FindDescendant(kBody);
        SetState(false);
        ECM_Game36::Subscribe(ECM_Game36::kId_1000011A, this);
        ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC prompt: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

NpcPromptWindowController::~NpcPromptWindowController()
{
    SetState(false);
    // m_dialog may be 0 here, which CloseDialog ignores.
    NpcWindowScripts::Get().CloseDialog(m_dialog);
    CancelTriggersFor(&m_watch);
    m_npc = kInvalidEntityInstanceID;
    m_data = InvalidDID;
    if (m_window != nullptr) NotifyHost(m_window);
}

void NpcPromptWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The base class takes the new state first, so IsShown already reflects it here.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void NpcPromptWindowController::RecvNotice_1000011A(std::uint64_t npc, std::int32_t data)
{
    Open(npc, static_cast<DID>(data));
    // This subscription lasts only while the window is open; Close drops it together with the
    // range triggers on m_watch.
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    ScheduleUseRangeCheck(&m_watch, this, npc);
}

void NpcPromptWindowController::Open(InstanceID npc, DID data)
{
    m_npc = npc;
    m_data = data;
    SetState(true);
    StringInfo title;
    if (m_title == nullptr || !MakeNpcNameTitle(npc, kTitleToken, kTitleTable, kNameVariable, title)) return;
    StringInfo literal;
    // The composed title is resolved to its final text and handed over as a literal, so the
    // element no longer depends on the token or its variable.
    literal.SetLiteral(title.GetText(), false);
    SetElementText(m_title, literal);
    StringInfo body;
    const bool described = NpcWindowScripts::Get().PromptText(npc, data, body);
    if (described) SetElementText(m_body, body);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC prompt: open for 0x%016llX with 0x%08X, titled, %s\n",
                     static_cast<unsigned long long>(npc), static_cast<unsigned>(data),
                     described ? "described" : "no text from the scripts");
}

void NpcPromptWindowController::Accept()
{
    WorldEntity* player = GetLocalPlayerEntity();
    const DID own = player != nullptr ? ReadEntityDataId(player, kPlayerData) : InvalidDID;
    // With no local player, own stays InvalidDID and the DataID is performed without a question.
    if (own == InvalidDID)
        Perform();
    else
        Confirm();
}

void NpcPromptWindowController::Confirm()
{
    // One question at a time: a second dialog would overwrite the id needed to match the first
    // one's answer.
    if (m_dialog != 0) return;
    WorldEntity* player = GetLocalPlayerEntity();
    const DID own = player != nullptr ? ReadEntityDataId(player, kPlayerData) : InvalidDID;
    StringInfo text;
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    // When the scripts give no text, no dialog is shown, nothing is performed and the window stays
    // open.
    if (!scripts.ConfirmText(m_data, own, text)) return;
    m_dialog = scripts.ShowDialog(this, QuestionDialog(text));
}

void NpcPromptWindowController::Perform()
{
    if (m_npc == kInvalidEntityInstanceID || m_data == InvalidDID) return;
    NpcWindowScripts::Get().Perform(m_npc, m_data);
    // Close comes last because it invalidates the m_npc and m_data that the script call has just
    // used.
    Close();
}

void NpcPromptWindowController::Close()
{
    SetState(false);
    if (m_dialog != 0) {
        NpcWindowScripts::Get().CloseDialog(m_dialog);
        m_dialog = 0;
    }
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_npc = kInvalidEntityInstanceID;
    m_data = InvalidDID;
}

void NpcPromptWindowController::OnDialogAnswered(std::uint32_t request, bool accepted)
{
    // Zero means no pending dialog, so it is rejected by itself; otherwise request 0 would match
    // an idle m_dialog of 0. Answers to other windows' dialogs fail the second test.
    if (request == 0 || request != m_dialog) return;
    // Cleared before Perform, so that the Close inside it does not try to close a dialog that is
    // already answered. A refusal leaves the window open for another try.
    m_dialog = 0;
    if (accepted) Perform();
}

void NpcPromptWindowController::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool result = IsUIDialogAccepted(properties);
    OnDialogAnswered(request, result != 0);
}

void NpcPromptWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    // Element 0 addresses whichever window is shown, while any other id must be kWindow:
    // 0x10000BDA closes this one, 0x10000BDF does not.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kWindow) Close();
}

void NpcPromptWindowController::RecvNotice_100001A0(std::uint64_t entity)
{
    // The first test keeps a notice carrying the invalid id from matching a controller that holds
    // no NPC.
    if (m_npc != kInvalidEntityInstanceID && entity == m_npc) Close();
}

int NpcPromptWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kPromptClick && m_dialog == 0) {
        if (message.targetId == kClose || message.targetId == kDecline) Close();
        if (message.targetId == kAccept) Accept();
    }
    // The base class gets every message, including clicks handled above and those ignored while a
    // dialog is open.
    return UIMessageHandler::HandleMessage(message);
}
