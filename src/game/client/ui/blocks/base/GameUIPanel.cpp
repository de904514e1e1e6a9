/*
 * Ties a panel's element to the handler state underneath it. The constructor gets the element from
 * the host, subscribes to both notices and sets the hidden state; later the click and the notices
 * end, by default, in SetState, which updates the base first and then brings the element in line.
 * Work outside the panel passes through one replaceable services object that all panels share.
 */
#include "game/client/ui/blocks/base/GameUIPanel.h"

namespace {

GameUIPanelServices g_defaultServices;
GameUIPanelServices* g_services = &g_defaultServices;

} // namespace

void GameUIPanelServices::RunElementOpenedScript(UIElement*) {}

UIElement* GameUIPanelServices::FindChildElement(UIElement* root, UIElementID id)
{
    return root != nullptr ? root->FindChild(id) : nullptr;
}

void GameUIPanelServices::ActivateTopLevel(UIElement*) {}

void GameUIPanelServices::SelectElementPath(UIElementID) {}

GameUIPanelServices& GameUIPanelServices::Get()
{
    return *g_services;
}

void GameUIPanelServices::Set(GameUIPanelServices* services)
{
    // The object is kept by address and not owned, so it must outlive its use here; g_services
    // itself is never null.
    g_services = services != nullptr ? services : &g_defaultServices;
}

GameUIPanel::GameUIPanel(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID elementId,
                         UIElementID closeElementId)
    : UIMessageHandler(host), m_closeElementId(closeElementId)
{
    m_element = QueryHost(layoutKey, elementId);
    ECM_Game06::Subscribe(kId_10000065, this);
    ECM_Game06::Subscribe(kId_1000004D, this);
    // Panels start hidden; the base's state only, so no opening script runs for it.
    UIMessageHandler::SetState(false);
    if (m_element != nullptr) {
        const bool active = IsShown();
        m_element->SetVisible(active);
        if (active) GameUIPanelServices::Get().RunElementOpenedScript(m_element);
    }
}

GameUIPanel::~GameUIPanel()
{
    if (m_element != nullptr) NotifyHost(m_element);
}

void GameUIPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_element == nullptr) return;
    // Read back after the base took the request, so the element follows the resulting state and
    // not the argument.
    const bool active = IsShown();
    m_element->SetVisible(active);
    if (!active) return;
    GameUIPanelServices::Get().RunElementOpenedScript(m_element);
    if (shown) m_element->ResortInParent();
}

int GameUIPanel::HandleMessage(UIMessage& message)
{
    // The click is still passed on to the base after the panel has closed.
    if (message.type == kClickMessage && message.targetId == m_closeElementId) Hide();
    return UIMessageHandler::HandleMessage(message);
}

void GameUIPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_element == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // Id 0 addresses all panels and passes this test; only that case looks at the stay flag.
    if (id != 0 && id != m_element->GetElementID()) return;
    if (id == 0 && m_staysThroughCloseAll) return;
    if (!BaseIsShown()) return;
    Hide();
}

void GameUIPanel::RecvNotice_10000065(std::int32_t elementId, std::int32_t childId)
{
    if (m_element == nullptr || static_cast<UIElementID>(elementId) != m_element->GetElementID()) return;
    if (childId != 0) {
        GameUIPanelServices& services = GameUIPanelServices::Get();
        if (UIElement* child = services.FindChildElement(m_element, static_cast<UIElementID>(childId))) {
            child->SetVisible(true);
            services.ActivateTopLevel(child);
        }
        // Runs even when no child was found above, and before the panel itself is shown.
        services.SelectElementPath(static_cast<UIElementID>(childId));
    }
    // A panel already open is not set again, so its opening script does not run twice.
    if (!BaseIsShown()) SetState(true);
}
