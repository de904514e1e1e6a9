/*
 * Waits for a local player, then for a target record, and keeps one window open about the object
 * it names. The constructor builds the window hidden; ListenForTargets starts the target notice
 * and the player's property listeners, either at once or from the login notice. An accepted record
 * is stored, the proximity watch armed and the window shown, and Close drops that watch again. The
 * flags m_listening and m_watching and the pointer m_watchedPlayer keep repeated calls from
 * registering twice.
 */
#include "game/client/ui/roots/pvp/TargetWindow.h"

#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

namespace {

TargetWindowScripts g_defaultTargetWindowScripts;
TargetWindowScripts* g_targetWindowScripts = nullptr;

constexpr std::uint32_t kClickMessage = 53;

// The storage panels inside the window ask their confirmations under the window's handler; a
// window that goes takes its handler back from them.
void HandStoragePanelsTo(UIElement& element, UIMessageHandlerBase* host)
{
    // The element itself is tested before its children, so a panel is found at any depth, the root
    // included. A null host takes the handler back.
    if (auto* panel = dynamic_cast<BankRepositoryPanel*>(&element)) panel->SetDialogHost(host);
    for (UIElement* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        HandStoragePanelsTo(*child, host);
}

} // namespace

bool TargetWindowScripts::ShowsOptional(const EntityTarget& target)
{
    return InvokeScript_0A02_0013(target);
}

void TargetWindowScripts::FirstAction(InstanceID object)
{
    InvokeScript_0A43_0018(object);
}

EntityTarget TargetWindowScripts::MakeTarget(std::int32_t value)
{
    return InvokeScript_0A02_0023(value);
}

TargetWindowScripts& TargetWindowScripts::Get()
{
    return g_targetWindowScripts != nullptr ? *g_targetWindowScripts : g_defaultTargetWindowScripts;
}

void TargetWindowScripts::Set(TargetWindowScripts* scripts)
{
    // Only the pointer is kept, so the installed object must outlive its use here or be replaced
    // first.
    g_targetWindowScripts = scripts;
}

TargetWindow::TargetWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Read once, so that the login subscription and the direct start below cannot both be chosen
    // or both be skipped.
    const bool playerThere = GetLocalPlayerEntity() != nullptr;
    if (!playerThere) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        UIElement* optional = m_window->FindDescendant(kOptional);
        // An element that is not of the button class leaves m_optional null, and RefreshOptional
        // then does nothing.
        m_optional = optional != nullptr ? optional->IsA(kButtonClass) : nullptr;
        if (m_optional != nullptr) m_optional->SetVisible(false);
        HandStoragePanelsTo(*m_window, this);
    }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    // A player already there is a login no notice will announce again.
    if (playerThere) ListenForTargets();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Target window: built, %s, %s\n",
                     m_window != nullptr ? "window found" : "no window",
                     m_listening ? "listening for targets" : "waiting for the player");
}

TargetWindow::~TargetWindow()
{
    // Every player the window watched, not only the one still local: an earlier player that
    // stays in the world would call a window that is gone.
    if (m_watchedPlayer != nullptr) StopListeningToAllEntities(this);
    // The panels must let go of this handler before the window goes back to the host; otherwise
    // they would keep a pointer to a destroyed object.
    if (m_window != nullptr) HandStoragePanelsTo(*m_window, nullptr);
    if (m_window != nullptr) NotifyHost(m_window);
}

// May be called repeatedly: the notice is subscribed once, and a player gets listeners only if it
// differs from the last one watched. Listeners on an earlier player stay until the destructor
// removes them.
void TargetWindow::ListenForTargets()
{
    if (!m_listening) ECM_Game25::Subscribe(ECM_Game25::kId_100003C5, this);
    m_listening = true;
    // The two properties are the player's: their changes re-ask whether the optional element shows.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player != m_watchedPlayer) {
        EntityProperties::AddListener(player, kWatchedA, this, false);
        EntityProperties::AddListener(player, kWatchedB, this, false);
        m_watchedPlayer = player;
    }
}

void TargetWindow::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() != nullptr) ListenForTargets();
}

void TargetWindow::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Visibility is read back from the handler after the base call, so the window follows the
    // state the base holds rather than the argument.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void TargetWindow::RefreshOptional()
{
    // A hidden window does not ask the scripts; opening it asks them afresh.
    if (m_optional == nullptr || !IsShown()) return;
    m_optional->SetVisible(TargetWindowScripts::Get().ShowsOptional(m_target));
}

void TargetWindow::RecvNotice_100003C5(std::uint64_t object, NoticeObject* record)
{
    const auto* given = static_cast<const EntityTarget*>(record);
    // A missing record or one of another kind changes nothing, so a window already open keeps its
    // target.
    if (given == nullptr || given->GetKind() != kOpenKind) return;
    m_target = *given;
    m_targetId = object;
    // Moving away from the object ends the window: its proximity report (0x100001A0) is heard
    // while the window is about it.
    if (!m_watching) ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    m_watching = true;
    ScheduleUseRangeCheck(&m_rangeWatch, this, object);
    SetState(true);
    // Has to follow SetState(true), because RefreshOptional returns early while the window is
    // hidden.
    RefreshOptional();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Target window: opened for 0x%llx, %s\n",
                     static_cast<unsigned long long>(object), m_window != nullptr ? "window shown" : "no window");
}

void TargetWindow::Close()
{
    // The watch is dropped before the shown test, since SetState(false) hides the window without
    // ending the watch. The target and its id are kept.
    if (m_watching) ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_watching = false;
    CancelTriggersFor(&m_rangeWatch);
    if (!IsShown()) return;
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Target window: closed\n");
}

void TargetWindow::RecvNotice_100001A0(std::uint64_t object)
{
    // A report about an object the window has since left for another one does not close it.
    if (object == m_targetId) Close();
}

void TargetWindow::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_window == nullptr) return;
    // Value 0 closes the window whatever its id; any other value must equal the window element's
    // id.
    if (value != 0 && static_cast<UIElementID>(value) != m_window->GetElementID()) return;
    Close();
}

int TargetWindow::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        if (message.targetId == kClose) {
            Close();
        } else if (message.targetId == kFirstAction) {
            TargetWindowScripts::Get().FirstAction(m_targetId);
        } else if (message.targetId == kSecondAction) {
            // The record is a local, so a receiver must copy what it wants to keep, as
            // RecvNotice_100003C5 does.
            EntityTarget record = TargetWindowScripts::Get().MakeTarget(1);
            ECM_Game25::SendNotice_100003C5(m_targetId, &record);
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
