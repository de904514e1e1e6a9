/*
 * Ties one window to one hosted panel: the constructor makes both and subscribes, the notice
 * handlers decide whether a notice concerns this window, and SetState carries the result to the
 * window element. The panel maker is process-wide state that has to be set before the controller
 * is constructed.
 */
#include "game/client/ui/social/panels/HostedPanelWindowController.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"

namespace {

HostedPanelWindowController* g_hostedPanelWindow = nullptr;
HostedPanelWindowController::PanelMaker g_panelMaker = nullptr;

} // namespace

void HostedPanelWindowController::SetPanelMaker(PanelMaker maker)
{
    g_panelMaker = maker;
}
bool HostedPanelWindowController::HasPanelMaker() noexcept { return g_panelMaker != nullptr; }

HostedPanelWindowController* HostedPanelWindowController::Instance()
{
    return g_hostedPanelWindow;
}

HostedPanelWindowController::HostedPanelWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    SubscribeToElement(this, kCloseButton, kClickMessage);
    // The maker is read only here, so installing one later gives an existing controller no panel.
    // A null window is passed on as it is.
    if (g_panelMaker != nullptr) m_panel = g_panelMaker(this, m_window);
    ECM_Game11::Subscribe(ECM_Game11::kId_10000058, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    SetState(false);
    g_hostedPanelWindow = this;
}

HostedPanelWindowController::~HostedPanelWindowController()
{
    UnsubscribeFromElement(this, kCloseButton, kClickMessage);
    DetachAll();
    // The panel was made with the window as its host element, so it is destroyed before the window
    // is handed back to the host.
    m_panel.reset();
    if (m_window != nullptr) NotifyHost(m_window);
    // Only the running instance empties the pointer; an older one's going leaves a newer in place.
    if (g_hostedPanelWindow == this) g_hostedPanelWindow = nullptr;
}

UIElementID HostedPanelWindowController::GetWindowId() const
{
    return m_window != nullptr ? m_window->GetElementID() : 0;
}

void HostedPanelWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

int HostedPanelWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kCloseButton) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void HostedPanelWindowController::RecvNotice_10000058(std::int32_t)
{
    // Without a panel this notice is ignored, while the open notice below needs only the window.
    if (m_panel != nullptr && !IsOn()) SetState(true);
}

void HostedPanelWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    // Opening takes the exact id; 0 stands for every window only in the close notice.
    if (m_window == nullptr || static_cast<UIElementID>(elementId) != m_window->GetElementID()) return;
    if (!IsOn()) SetState(true);
}

void HostedPanelWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    if (id != 0 && id != m_window->GetElementID()) return;
    if (IsOn()) SetState(false);
}
