/*
 * Keeps one window's visibility in step with its handler's shown flag. Notices and the close
 * button lead to SetState, which stores the flag in the base class and then shows or hides the
 * window by IsActive, so a suspended handler's window stays hidden even while the flag is set.
 */
#include "game/client/ui/roots/pvp/screen/ToggleWindowHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

constexpr std::uint32_t kClickMessage = 53;

} // namespace

ToggleWindowHandler::ToggleWindowHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(IsActive());
}

ToggleWindowHandler::~ToggleWindowHandler()
{
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
}

void ToggleWindowHandler::SetState(bool shown)
{
    const bool was = IsActive();
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    m_window->SetVisible(IsActive());
    // The active state is compared, not the argument: SetState(true) on a suspended handler leaves
    // it inactive and logs nothing.
    if (IsActive() != was)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Toggled window: %s\n", IsActive() ? "opened" : "closed");
}

int ToggleWindowHandler::HandleMessage(UIMessage& message)
{
    // The click borrows the close notice's handler with the window's own id, so both ways of
    // closing share one path. The message still goes on to the base handler.
    if (message.type == kClickMessage && message.targetId == kClose && m_window != nullptr)
        RecvNotice_1000004D(static_cast<std::int32_t>(m_window->GetElementID()), 0);
    return UIMessageHandler::HandleMessage(message);
}

void ToggleWindowHandler::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_window == nullptr) return;
    if (value != 0 && static_cast<UIElementID>(value) != m_window->GetElementID()) return;
    if (IsActive()) SetState(false);
}

void ToggleWindowHandler::RecvNotice_10000065(std::int32_t value, std::int32_t)
{
    if (m_window == nullptr || static_cast<UIElementID>(value) != m_window->GetElementID()) return;
    if (!IsActive()) SetState(true);
}

void ToggleWindowHandler::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    UIElement* found = FindDescendantOfClass(m_window, kStatPanelClass);
    // The class id finds the element and the cast checks its C++ type; if either fails, nothing is
    // refreshed.
    if (auto* stats = found != nullptr ? dynamic_cast<StatTreePanel*>(found) : nullptr) stats->InitializePanel();
}

void ToggleWindowHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source != nullptr) ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}
