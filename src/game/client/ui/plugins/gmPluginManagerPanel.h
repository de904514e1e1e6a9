// The in-game window that lists the UI plug-ins, loads them (only in the game's own flow
// panel), unloads them all, shows a loaded plug-in's options panel and edits for which
// characters each one loads. The plug-in manager owns the plug-ins (PluginHost); the window
// only calls it. Plug-in descriptions are third-party text and are shown literally; their
// picture is opened only inside the plug-in folder. One instance at a time (GetInstance).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/plugins/PluginManagerView.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

class gmPluginManagerPanel final : public UIMessageHandler,
                                   public ECM_Game06,
                                   public ECM_Session,
                                   public ECM_Plugin,
                                   public ECM_Game78,
                                   public SwitchablePanel {
public:
    static constexpr std::uint32_t kLayout = 0x100000DA, kPanelKey = 0x10000001, kGamePanel = 0x1000000D;
    static constexpr UIElementID kWindow = 0x10002D6A, kCloseButton = 0x10002D6E, kLoadButton = 0x10002D9B,
                                 kUnloadAllButton = 0x10002D9C, kRescanButton = 0x10002D9E, kList = 0x10002D85,
                                 kRow = 0x10002D72, kInfoTab = 0x10002D7F, kOptionsTab = 0x10002D7E,
                                 kCharacterList = 0x10002DA8, kOptionsView = 0x10002DB3;
    static constexpr std::uint32_t kEscape = 145, kToggleCommand = 0x100001D7, kCommandKind = 6;
    static constexpr std::uint32_t kStateNoPlugin = 18, kStateForPlugin = 11;
    static constexpr std::uint32_t kStatusTable = 0x10000094, kAllToken = 0x03431F5C, kSeparatorToken = 0x0CF9A8D2,
                                   kNoneToken = 0x0B4803F5;

    using FlowPanelSource = std::function<std::uint32_t()>;
    // Without a flow source the screen manager's current screen is asked.
    gmPluginManagerPanel(UIMessageHandlerBase* host, PluginManagerView& view, PluginHost& plugins,
                         FlowPanelSource flowPanel = {});
    // The window's own elements, built through the host from its layout and kept with the panel.
    gmPluginManagerPanel(UIMessageHandlerBase* host, PluginHost& plugins, FlowPanelSource flowPanel = {});
    ~gmPluginManagerPanel() override;
    gmPluginManagerPanel(const gmPluginManagerPanel&) = delete;
    gmPluginManagerPanel& operator=(const gmPluginManagerPanel&) = delete;

    static gmPluginManagerPanel* GetInstance();

    void SetState(bool shown) override;
    void SetWindowVisible(bool visible) override { m_view.SetWindowShown(visible); }
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // A host that closes its open windows on Escape itself (the in-game root) must see this one
    // open when it asks; the window then leaves Escape to it instead of closing first.
    void LeaveEscapeToHost(bool leave) { m_escapeByHost = leave; }

    void FillPluginList();
    void RefreshInfo();
    void RefreshButtons();
    void RefreshCharacterList();
    void UpdateStatusText();
    void ShowOptionsOf(std::shared_ptr<PluginOptionsPanel> panel);
    std::shared_ptr<PluginOptionsPanel> GetSelectedPluginOptions();
    virtual bool SelectPluginByName(const std::u16string& name);
    // Selects the plug-in, turns both tab pairs to the options page and shows the window; false
    // (nothing changes) for a plug-in the list does not hold.
    bool ShowOptionsPage(const std::u16string& name);
    void ClickCharacterRow(std::int32_t row);
    void SelectRow(std::int32_t row);

    const std::vector<PluginListRow>& GetRows() const { return m_rows; }
    std::int32_t GetSelected() const { return m_selected; }
    bool HoldsOptions() const { return m_shownOptions != nullptr; }

    void RecvNotice_1000004D(std::int32_t element, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t element, std::int32_t) override;
    void RecvNotice_00000022(const NoticeStoreTable*) override { RefreshCharacterList(); }
    void RecvNotice_000000BE() override { FillPluginList(); }
    void RecvNotice_000000BC(RefString) override;
    void RecvNotice_000000BD(RefString) override { RefreshMarkers(); }
    void RecvNotice_000000BF() override;
    void RecvNotice_10000410() override { SetState(true); }

private:
    gmPluginManagerPanel(UIMessageHandlerBase* host, std::unique_ptr<PluginManagerView>&& own, PluginHost& plugins,
                         FlowPanelSource flowPanel);
    gmPluginManagerPanel(UIMessageHandlerBase* host, PluginManagerView& view, PluginHost& plugins,
                         FlowPanelSource flowPanel, std::unique_ptr<PluginManagerView>&& own);
    bool InGamePanel() const;
    const std::u16string* SelectedName() const;
    void RefreshMarkers();
    void LoadRow(std::int32_t row);

    std::unique_ptr<PluginManagerView> m_ownView;
    PluginManagerView& m_view;
    PluginHost& m_plugins;
    FlowPanelSource m_flowPanel;
    bool m_escapeByHost = false;
    std::vector<PluginListRow> m_rows;
    std::int32_t m_selected = -1;
    std::shared_ptr<PluginOptionsPanel> m_shownOptions;
};
