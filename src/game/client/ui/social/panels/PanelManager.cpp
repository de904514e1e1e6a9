#include "game/client/ui/social/panels/PanelManager.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/frontend/ExternalLinkWindowController.h"
#include "game/client/ui/social/panels/GameWindowController.h"
#include "game/client/ui/social/panels/OnDemandWindowController.h"

namespace {

PanelManager* g_instance = nullptr;
ExternalLinkPorts* g_linkPorts = nullptr;

} // namespace

PanelManager::PanelManager(UIMessageHandlerBase* host, InstanceID pendingWorldInstance) : UIMessageHandler(host)
{
    RegisterPanels(pendingWorldInstance);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateCommand);
        m_updateRequested = true;
    }
    UIMessageHandler::SetState(false);
    g_instance = this;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: %u rows, %u on stand-ins\n",
                     static_cast<unsigned>(m_panels.size()), GetStandInCount());
}

PanelManager::~PanelManager()
{
    // The controllers go first: each hands its window back through this manager to the root.
    for (PanelEntry& entry : m_panels)
        entry.controller.reset();
    m_panels.clear();
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateCommand);
    if (g_instance == this) g_instance = nullptr;
}

PanelManager* PanelManager::Get()
{
    return g_instance;
}

void PanelManager::SetExternalLinkPorts(ExternalLinkPorts* ports)
{
    g_linkPorts = ports;
}

bool PanelManager::IsRowRegistered(const PanelManagerRow& row, InstanceID pendingWorldInstance)
{
    switch (row.condition) {
    case PanelRowCondition::Flag0: return InstanceIDHasFlag0(pendingWorldInstance);
    case PanelRowCondition::NoFlags: return !InstanceIDHasAnyFlag(pendingWorldInstance);
    default: return true;
    }
}

void PanelManager::RegisterPanels(InstanceID pendingWorldInstance)
{
    for (const PanelManagerRow& row : kPanelManagerRows) {
        if (!IsRowRegistered(row, pendingWorldInstance)) continue;
        PanelEntry entry;
        entry.window = row.window;
        entry.command = row.command;
        entry.countsOpen = row.countsOpen;
        if (row.maker == PanelRowMaker::GameWindow) {
            entry.controller = std::make_unique<GameWindowController>(this, row.window, row.layoutKey);
        } else if (row.maker == PanelRowMaker::OnDemand) {
            entry.controller = std::make_unique<OnDemandWindowController>(this);
        } else if (row.maker == PanelRowMaker::ExternalLink && g_linkPorts != nullptr) {
            entry.controller = std::make_unique<ExternalLinkWindowController>(this, *g_linkPorts);
        } else {
            // Hidden and without elements until the row's owner lands.
            entry.controller = std::make_unique<UIMessageHandler>(this);
            entry.controller->SetState(false);
            entry.standIn = true;
        }
        for (std::uint8_t i = 0; i < row.tabCount; ++i)
            entry.tabs.emplace(row.tabs[i].command, row.tabs[i].tab);
        m_panels.push_back(std::move(entry));
    }
}

std::uint32_t PanelManager::GetStandInCount() const
{
    std::uint32_t count = 0;
    for (const PanelEntry& entry : m_panels)
        count += entry.standIn ? 1 : 0;
    return count;
}

bool PanelManager::IsControllerShown(const UIMessageHandlerBase& controller)
{
    return controller.GetShownByte() && !controller.IsSuspended();
}

void PanelManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != kUpdateCommand) return;
    DispatchCommand(static_cast<std::uint32_t>(argument));
}

bool PanelManager::DispatchCommand(std::uint32_t command)
{
    if (!IsShown()) return false;
    if (command == kOpenWindowsCommand) {
        ToggleByCommand(command);
        return true;
    }
    for (const PanelEntry& entry : m_panels) {
        if (entry.command != command && entry.tabs.count(command) == 0) continue;
        ToggleByCommand(command);
        return true;
    }
    return false;
}

bool PanelManager::FindPanelForCommand(std::uint32_t command, std::uint32_t& window, std::uint32_t& tab, bool& shown)
{
    for (PanelEntry& entry : m_panels) {
        if (entry.command != command) {
            auto found = entry.tabs.find(command);
            if (found == entry.tabs.end()) continue;
            tab = found->second;
        }
        if (entry.controller == nullptr) continue;
        window = entry.window;
        const bool on = IsControllerShown(*entry.controller);
        bool visible = true;
        if (tab != 0)
            if (GetUIElementManager() != nullptr)
                if (const UIElement* element = FindElementById(tab)) visible = element->IsVisibleOnScreen();
        shown = on && visible;
        if (entry.window == 0) entry.controller->SetState(!on);
        return true;
    }
    return false;
}

void PanelManager::ToggleByCommand(std::uint32_t command)
{
    if (command != kListCommand) ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kListWindow), 0);
    if (command != kSecondListCommand) ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
    std::uint32_t window = 0, tab = 0;
    bool shown = false;
    FindPanelForCommand(command, window, tab, shown);
    if (shown && window != 0)
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(window), static_cast<std::int32_t>(tab));
    else
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(window), static_cast<std::int32_t>(tab));
}

bool PanelManager::IsAnyPanelOpen() const
{
    for (const PanelEntry& entry : m_panels)
        if (entry.controller != nullptr && entry.countsOpen && IsControllerShown(*entry.controller)) return true;
    return false;
}
