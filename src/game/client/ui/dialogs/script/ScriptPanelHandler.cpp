/*
 * Ties a window's element tree to its shown state and gives it one way to close. ShowFor makes the
 * window visible, while the close button, the close notice and the range notice end in Close,
 * which lets the derived class clean up before the tree is hidden. WatchRange sets the watched
 * object and its triggers, and Close drops both. A nested observer follows the local player and
 * registers its property listeners again when a login finishes.
 */
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

ScriptPanelHandler::ScriptPanelHandler(UIMessageHandlerBase* host, const char* className, std::uint32_t layoutKey,
                                       UIElementID rootId, UIElementID closeButton)
    : UIMessageHandler(host), m_className(className), m_closeButton(closeButton)
{
    m_root = QueryHost(layoutKey, rootId);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    // The base version is named outright because a virtual call made here could not reach a
    // derived class yet. The root may be null, so later uses test for it.
    UIMessageHandler::SetState(false);
    if (m_root != nullptr) m_root->SetVisible(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s::%s: %s\n", className, className,
                     m_root != nullptr ? "window found" : "no window");
}

ScriptPanelHandler::~ScriptPanelHandler()
{
    ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    // Pending triggers refer to m_triggers, so they are cancelled before that member is destroyed.
    CancelTriggersFor(&m_triggers);
    if (m_root != nullptr) NotifyHost(m_root);
}

UIElement* ScriptPanelHandler::Child(UIElementID id, std::uint32_t classNumber) const
{
    UIElement* found = m_root != nullptr ? m_root->FindDescendant(id) : nullptr;
    return found != nullptr && classNumber != 0 ? found->IsA(classNumber) : found;
}

void ScriptPanelHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The tree follows the state the base class now reports, not the argument.
    if (m_root != nullptr) m_root->SetVisible(IsShown());
}

void ScriptPanelHandler::WatchRange(InstanceID object)
{
    // The old check is cancelled first, so only the new object's check remains on m_triggers.
    CancelTriggersFor(&m_triggers);
    m_watched = object;
    ScheduleUseRangeCheck(&m_triggers, this, object);
}

void ScriptPanelHandler::ShowFor(InstanceID object)
{
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s::Open: opened for 0x%016llX, window %s\n", m_className,
                     static_cast<unsigned long long>(object), m_root != nullptr && m_root->IsVisible() ? "shown" : "missing");
}

void ScriptPanelHandler::Close(const char* why)
{
    // Read before SetState(false) changes it; closing a hidden window still cleans up but logs
    // nothing.
    const bool wasShown = GetShownByte();
    CancelTriggersFor(&m_triggers);
    m_watched = kInvalidEntityInstanceID;
    OnClose();
    SetState(false);
    if (wasShown)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s::Close: closed (%s)\n", m_className, why);
}

int ScriptPanelHandler::HandleMessage(UIMessage& message)
{
    // An id of 0 means the base handles no close button.
    if (message.type == kClick && m_closeButton != 0 && message.targetId == m_closeButton) {
        Close("close button");
        return 2;
    }
    return UIMessageHandler::HandleMessage(message);
}

void ScriptPanelHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_root == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    if (id != 0 && id != m_root->GetElementID()) return;
    if (!IsShown()) return;
    Close("close notice");
}

void ScriptPanelHandler::RecvNotice_100001A0(std::uint64_t id)
{
    // Close resets m_watched, so a late notice for the former object is ignored.
    if (id == kInvalidEntityInstanceID || id != m_watched) return;
    Close("out of range");
}

void ScriptPanelHandler::WatchPlayerProperty(PropertyID id)
{
    m_playerWatch.ids.push_back(id);
    // Only the first id subscribes: five watched ids give one login subscription but five calls to
    // Listen.
    if (m_playerWatch.ids.size() == 1) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &m_playerWatch);
    m_playerWatch.Listen();
}

ScriptPanelHandler::PlayerWatch::~PlayerWatch()
{
    if (player != nullptr && GetLocalPlayerEntity() == player) EntityProperties::RemoveAllListeners(player, this);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void ScriptPanelHandler::PlayerWatch::Listen()
{
    WorldEntity* now = GetLocalPlayerEntity();
    if (now == nullptr) return;
    if (player != nullptr && player != now) EntityProperties::RemoveAllListeners(player, this);
    player = now;
    for (const PropertyID id : ids)
        if (!EntityProperties::IsListening(player, this, id)) EntityProperties::AddListener(player, id, this, false);
}
