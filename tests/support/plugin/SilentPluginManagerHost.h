// A plug-in manager host for tests that need none of the world: no local player, no notices, no
// update requests, the clock at 0 and no shell commands.
#pragma once

#include <cstdint>

#include "plugin/manager/PluginManager.h"

namespace plugintest {

class SilentPluginManagerHost final : public PluginManagerHost {
public:
    WorldEntity* LocalPlayer() override { return nullptr; }
    RefWString LocalCharacterName(WorldEntity*) override { return RefWString(); }
    void WatchAutoLoadProperty(WorldEntity*, PropertyObserver*, bool) override {}
    void WatchPlayerGone(WorldEntity*, ECM_Physics*, bool) override {}
    void WatchDestinyPoints(ECM_Game01*, bool) override {}
    void SetUpdateRequest(UIElementObserver*, bool) override {}
    void ReportLoadedState(WorldEntity*, bool) override {}
    void SendLoadNotice(WorldEntity*, const RefWString&, const RefWString&) override {}
    std::uint32_t Now() override { return 0; }
    RefWString ManagerCommandNames() override { return RefWString(); }
    void AddShellCommand(const RefWString&, chat::ChatCommand*) override {}
};

} // namespace plugintest
