// The controller that owns the in-game UI's game windows: one controller per registration row
// (PanelManagerTable.h), chosen by the pending world instance's kind and flags, and the command
// dispatch that turns the UI's command ids (update kind 6) into the window notices: 0x10000065
// opens a window (on a tab element when a secondary command names one), 0x1000004D closes it.
// Every command but their own first closes windows 0x1000042A and 0x100020EC. Rows whose
// controller's owner has not landed get a hidden stand-in controller, so the order, the ids and
// the toggling of windows without notices hold; the external link window's row gets its
// controller once the program gave it its neighbours. One instance, reached through Get().
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/social/panels/PanelManagerTable.h"

class ExternalLinkPorts;

class PanelManager final : public UIMessageHandler {
public:
    // The gameplay UI root keeps the manager under this command.
    static constexpr std::uint32_t kRootCommand = 0x10000090;
    static constexpr std::uint32_t kUpdateCommand = 6;
    static constexpr std::uint32_t kOpenWindowsCommand = 0x10000088;
    static constexpr std::uint32_t kListWindow = 0x1000042A, kListCommand = 0x100001BC;
    static constexpr std::uint32_t kSecondListWindow = 0x100020EC, kSecondListCommand = 0x100001BB;

    struct PanelEntry {
        std::unique_ptr<UIMessageHandlerBase> controller;
        std::uint32_t window = 0;
        std::uint32_t command = 0;
        bool countsOpen = false;
        bool standIn = false;
        std::unordered_map<std::uint32_t, std::uint32_t> tabs;
    };

    PanelManager(UIMessageHandlerBase* host, InstanceID pendingWorldInstance);
    ~PanelManager() override;
    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

    static PanelManager* Get();
    // The neighbours the external link window's controller asks; without them (null) its row
    // keeps a stand-in. Managers made afterwards take them.
    static void SetExternalLinkPorts(ExternalLinkPorts* ports);
    // Whether a registration row is taken for the pending world instance.
    static bool IsRowRegistered(const PanelManagerRow& row, InstanceID pendingWorldInstance);

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // Dispatch of one command id while the manager is shown; false when no row carries it.
    bool DispatchCommand(std::uint32_t command);
    void ToggleByCommand(std::uint32_t command);
    // The first row with a controller that carries the command (as its own or a tab's): its
    // window id, the tab element, whether the window (and the tab) is shown. A row without a
    // window id has its controller toggled here.
    bool FindPanelForCommand(std::uint32_t command, std::uint32_t& window, std::uint32_t& tab, bool& shown);
    bool IsAnyPanelOpen() const;
    // A controller's own on state, off while it is suspended.
    static bool IsControllerShown(const UIMessageHandlerBase& controller);

    std::size_t GetPanelCount() const { return m_panels.size(); }
    std::uint32_t GetStandInCount() const;
    const PanelEntry& GetPanel(std::size_t index) const { return m_panels[index]; }

private:
    void RegisterPanels(InstanceID pendingWorldInstance);

    std::vector<PanelEntry> m_panels;
    bool m_updateRequested = false;
};
