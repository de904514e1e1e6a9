/*
 * Runs panels by command id and by panel key over two lists: controllers that the registry owns
 * and elements that the host destroys for it. The key map holds positions in the controller list,
 * so records are only appended and leave all at once in CloseAllPanels. A toggle searches the
 * controllers first and falls back to the elements, with IsControllerShown deciding what counts as
 * open. The root's visibility reaches only the elements, through FollowRootState.
 */
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelRegistry.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

GamePlayPanelRegistry::GamePlayPanelRegistry(UIMessageHandlerBase* host, BagWindow* bags)
    : m_host(host), m_bags(bags)
{
}

GamePlayPanelRegistry::~GamePlayPanelRegistry()
{
    // Elements are destroyed through m_host, so a non-null host must outlive the registry.
    CloseAllPanels();
}

std::size_t GamePlayPanelRegistry::AddPanel(std::unique_ptr<UIMessageHandlerBase> controller, std::uint32_t command,
                                            bool closable, bool openableByKey, std::uint32_t key)
{
    const std::size_t index = m_panels.size();
    m_panels.push_back({std::move(controller), command, closable, openableByKey, key});
    // A repeated key points at the newest record; the older one keeps its index and command.
    if (key != 0) m_keys[key] = index;
    return index;
}

void GamePlayPanelRegistry::AddElement(UIElement* element, bool keepA, bool keepB)
{
    if (element == nullptr) return;
    // The current visibility is also the first saved one, so a keep-flagged element that starts
    // visible is shown by a root show even with no hide before it.
    m_elements.push_back({element, 0, keepA, keepB, element->IsVisible()});
}

bool GamePlayPanelRegistry::IsControllerShown(const UIMessageHandlerBase& controller)
{
    return controller.GetShownByte() && !controller.IsSuspended();
}

bool GamePlayPanelRegistry::IsSuppressed(const PanelRecord& record)
{
    return record.key != 0 && PluginServicesPort::ElementSuppressed(record.key);
}

bool GamePlayPanelRegistry::SetElementEnabled(std::uint32_t key, bool enabled)
{
    const auto found = m_keys.find(key);
    if (found == m_keys.end()) return false;
    UIMessageHandlerBase* controller = m_panels[found->second].controller.get();
    // The key is known, so the answer is true even with no window to switch.
    if (controller == nullptr) return true;
    // The panel stays open or closed as it was: switching it on again shows an open one.
    const bool visible = enabled && IsControllerShown(*controller);
    if (auto* switchable = dynamic_cast<SwitchablePanel*>(controller))
        switchable->SetWindowVisible(visible);
    else if (auto* panel = dynamic_cast<GameUIPanel*>(controller); panel != nullptr && panel->GetElement() != nullptr)
        panel->GetElement()->SetVisible(visible);
    return true;
}

bool GamePlayPanelRegistry::TogglePanel(std::uint32_t commandId)
{
    std::uint32_t bag = 0;
    // For example, 0x10000025 belongs to the third bag row, so bag becomes 2, and the toggle is
    // refused while the bags are locked or bag 2 is not usable.
    if (IsBagWindowCommand(commandId, bag) && m_bags != nullptr && (m_bags->IsLocked() || !m_bags->IsBagUsable(bag)))
        return false;
    for (PanelRecord& record : m_panels) {
        // A skipped record does not end the search: a later record or an element with the same
        // command may still take it.
        if (record.controller == nullptr || IsSuppressed(record)) continue;
        if (record.command != commandId) continue;
        // A suspended controller counts as hidden, so toggling it asks for shown even if its shown
        // byte is set.
        record.controller->SetState(!IsControllerShown(*record.controller));
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kCloseNotice), 0);
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kCloseNoticeSecond), 0);
        return true;
    }
    bool flipped = false;
    for (ElementRecord& record : m_elements)
        if (record.element != nullptr && record.command == commandId) {
            record.element->SetVisible(!record.element->IsVisible());
            flipped = true;
        }
    return flipped;
}

int GamePlayPanelRegistry::ShowPanelByKey(std::uint32_t key, bool show)
{
    const auto found = m_keys.find(key);
    if (found == m_keys.end()) return kNoSuchKey;
    PanelRecord& record = m_panels[found->second];
    // Only showing is gated; a hide request passes both tests for a known key.
    if (show && !record.openableByKey) return kNotOpenableByKey;
    if (show && IsSuppressed(record)) return static_cast<int>(found->second);
    if (record.controller != nullptr) record.controller->SetState(show);
    return static_cast<int>(found->second);
}

bool GamePlayPanelRegistry::AnyPanelOpen() const
{
    for (const PanelRecord& record : m_panels)
        if (record.closable && record.controller != nullptr && IsControllerShown(*record.controller)) return true;
    for (const ElementRecord& record : m_elements)
        if (record.keepA && record.element != nullptr && record.element->IsVisible()) return true;
    return false;
}

void GamePlayPanelRegistry::CloseOpenPanels()
{
    for (const PanelRecord& record : m_panels)
        if (record.closable && record.controller != nullptr && IsControllerShown(*record.controller))
            record.controller->SetState(false);
}

void GamePlayPanelRegistry::CloseAllPanels()
{
    // Controllers give their trees back to the host as they go, so delete them in place first.
    for (PanelRecord& record : m_panels)
        record.controller.reset();
    m_panels.clear();
    m_keys.clear();
    for (ElementRecord& record : m_elements)
        if (record.element != nullptr && m_host != nullptr) m_host->DestroyElement(record.element);
    m_elements.clear();
    m_escapeProbe.reset();
}

void GamePlayPanelRegistry::FollowRootState(bool rootShown)
{
    for (ElementRecord& record : m_elements) {
        if (record.element == nullptr) continue;
        if (!record.keepA && !record.keepB) {
            record.element->SetVisible(rootShown);
        } else if (!rootShown) {
            // An element already hidden at this point saves false and so stays hidden when the
            // root returns.
            record.savedVisibility = record.element->IsVisible();
            record.element->SetVisible(false);
        } else if (record.savedVisibility) {
            record.element->SetVisible(true);
            // Cleared so that a repeated show does not reopen an element that was closed in
            // between.
            record.savedVisibility = false;
        }
    }
}

void GamePlayPanelRegistry::ToggleBagWindows()
{
    if (m_bags != nullptr && m_bags->IsLocked()) return;
    // Candidates are collected before any state changes because one decision covers them all: with
    // three usable bags and two shown, allShown is false and all three get SetState(true).
    std::vector<UIMessageHandlerBase*> usable;
    std::uint32_t bag = 0;
    for (PanelRecord& record : m_panels) {
        if (!IsBagWindowCommand(record.command, bag)) continue;
        if (record.controller == nullptr || IsSuppressed(record)) continue;
        if (m_bags != nullptr && !m_bags->IsBagUsable(bag)) continue;
        usable.push_back(record.controller.get());
    }
    bool allShown = true;
    for (UIMessageHandlerBase* panel : usable)
        allShown = allShown && IsControllerShown(*panel);
    for (UIMessageHandlerBase* panel : usable)
        panel->SetState(!allShown);
}
