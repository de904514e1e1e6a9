#include "game/client/program/ProgramGamePlayServices.h"

#include <string_view>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "game/client/ui/plugins/gmPluginManagerPanel.h"
#include "game/client/ui/root/GamePlayPanelTable.h"
#include "game/client/ui/social/panels/PanelManager.h"

ProgramGamePlayServices::ProgramGamePlayServices()
{
    SetGamePlayUIServices(this);
}

ProgramGamePlayServices::~ProgramGamePlayServices()
{
    if (&GetGamePlayUIServices() == this) SetGamePlayUIServices(nullptr);
}

bool ProgramGamePlayServices::HasElementManager()
{
    return GetUIElementManager() != nullptr;
}

void ProgramGamePlayServices::TellManagerState(bool shown)
{
    SetUIVisible(shown);
}

void ProgramGamePlayServices::RequestFlowPanel(std::uint32_t panel)
{
    RequestUIScreen(panel);
}

std::unique_ptr<UIMessageHandler> ProgramGamePlayServices::CreatePanel(const GamePlayPanelRow& row,
                                                                       UIMessageHandlerBase* host)
{
    const std::string_view name = row.className != nullptr ? row.className : "";
    if (name == "gmPluginManagerPanel") return std::make_unique<gmPluginManagerPanel>(host, m_pluginView, GetPluginHost());
    // The game windows' owner; the character entering the world is not known here yet, so the
    // rows of a plain world instance are taken.
    if (row.owner == GamePlayPanelOwner::SocialWindows && row.command == PanelManager::kRootCommand)
        return std::make_unique<PanelManager>(host, kInvalidEntityInstanceID);
    return GamePlayUIServices::CreatePanel(row, host);
}
