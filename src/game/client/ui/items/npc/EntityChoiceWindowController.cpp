/*
 * Shows a choice window for one entity and closes it when that entity goes out of use range.
 * Notice 0x10000396 binds m_entity, starts the range check through m_watch and shows the window;
 * notice 0x100001A0 for the same entity, a close notice or the close button hides it. The choices
 * send m_entity along with a target from the scripts. m_watcher runs separately and refreshes the
 * optional button when the player's watched properties change.
 */
#include "game/client/ui/items/npc/EntityChoiceWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

namespace {

constexpr std::uint32_t kChoiceClick = 53;

} // namespace

EntityChoiceWindowController::EntityChoiceWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_optional = m_window->FindDescendant(kOptional);
        // If the element is not of class 9 the pointer becomes null, and the later code treats the
        // button as absent.
        if (m_optional != nullptr) m_optional = m_optional->IsA(9);
        if (m_optional != nullptr) m_optional->SetVisible(false);
        ECM_Game103::Subscribe(ECM_Game103::kId_10000396, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        SetState(false);
        m_watcher.AddClient(this);
        // The player may already exist when the window is built, so the watch is set up at once in
        // that case.
        if (WorldEntity* player = GetLocalPlayerEntity()) PlayerReady(player);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Entity choice: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

EntityChoiceWindowController::~EntityChoiceWindowController()
{
    DetachAll();
    // The range check refers to the member m_watch, so it must be cancelled before this object
    // goes.
    CancelTriggersFor(&m_watch);
    if (m_window != nullptr) NotifyHost(m_window);
    m_watcher.RemoveClient(this);
}

void EntityChoiceWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Reads the state back from the handler rather than using the argument, so the window follows
    // what the base class settled on.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void EntityChoiceWindowController::PlayerReady(WorldEntity*)
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    m_watcher.SetWatchedId(player);
    // PlayerReady can run more than once; the tests keep a property from being added twice.
    if (!m_watcher.HasProperty(kWatchedA)) m_watcher.AddProperty(kWatchedA);
    if (!m_watcher.HasProperty(kWatchedB)) m_watcher.AddProperty(kWatchedB);
}

void EntityChoiceWindowController::UpdateOptionalButton()
{
    if (m_optional == nullptr) return;
    m_optionalShown = NpcWindowScripts::Get().OptionalChoiceShown();
    m_optional->SetVisible(m_optionalShown);
}

void EntityChoiceWindowController::RecvNotice_10000396(std::uint64_t entity)
{
    // The first entity keeps the window: m_entity must not change under a choice the player is
    // about to make.
    if (IsShown()) return;
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    ScheduleUseRangeCheck(&m_watch, this, entity);
    m_entity = entity;
    SetState(true);
    UpdateOptionalButton();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Entity choice: open for 0x%016llX, the optional choice %s\n",
                     static_cast<unsigned long long>(entity), m_optionalShown ? "shown" : "hidden");
}

void EntityChoiceWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) != kWindow) return;
    SetState(true);
    UpdateOptionalButton();
}

void EntityChoiceWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // An id of 0 closes this window too, as if it had been named.
    if (elementId != 0 && static_cast<UIElementID>(elementId) != kWindow) return;
    // The reach watch ends even for a window already closed.
    CancelTriggersFor(&m_watch);
    if (!IsShown()) return;
    SetState(false);
    // Reached only when the window was open, so the scripts hear of one closing per opening by
    // this path.
    NpcWindowScripts::Get().ChoiceClosed();
}

void EntityChoiceWindowController::RecvNotice_100001A0(std::uint64_t entity)
{
    // A range notice about another entity must not close this window.
    if (entity != m_entity) return;
    CancelTriggersFor(&m_watch);
    if (!IsShown()) return;
    SetState(false);
    NpcWindowScripts::Get().ChoiceClosed();
}

int EntityChoiceWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kChoiceClick) {
        NpcWindowScripts& scripts = NpcWindowScripts::Get();
        if (message.targetId == kClose) {
            SetState(false);
            scripts.ChoiceClosed();
        } else if (message.targetId == kFirstChoice || message.targetId == kSecondChoice) {
            // The first choice asks for kind 2 and the second for kind 1. Sending the choice
            // leaves the window open; it closes by one of the other paths.
            EntityTarget target = scripts.ChoiceTarget(message.targetId == kFirstChoice ? kFirstKind : kSecondKind);
            ECM_Game25::SendNotice_100003C5(m_entity, &target);
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
