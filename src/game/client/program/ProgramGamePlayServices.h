// The in-game root's neighbours as the program has them: flow panel requests go to the screen
// manager, the element manager hears the root's state, and the root's update requests reach the
// element manager. What has not landed (the theater's scenes, the network's portal messages, the
// plug-in host) keeps the stand-in's answers.
#pragma once

#include <cstdint>
#include <memory>

#include "game/client/program/ProgramWorldViewServices.h"
#include "game/client/ui/plugins/PluginManagerView.h"
#include "game/client/ui/root/GamePlayUIServices.h"

class ProgramGamePlayServices final : public GamePlayUIServices {
public:
    ProgramGamePlayServices();
    ~ProgramGamePlayServices() override;
    ProgramGamePlayServices(const ProgramGamePlayServices&) = delete;
    ProgramGamePlayServices& operator=(const ProgramGamePlayServices&) = delete;

    bool HasElementManager() override;
    void TellManagerState(bool shown) override;
    void RequestFlowPanel(std::uint32_t panel) override;
    // The plug-in manager window, over the plug-in host installed (none until the runtime lands)
    // and a view without elements until its layout is in the data; every other row as the root
    // makes it.
    std::unique_ptr<UIMessageHandler> CreatePanel(const GamePlayPanelRow& row, UIMessageHandlerBase* host) override;

private:
    PluginManagerView m_pluginView;
    ProgramWorldViewServices m_worldView;
};
