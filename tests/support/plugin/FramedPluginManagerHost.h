// A plug-in manager host for runs that drive frames but need no world: no local player, the
// character "Hero", a clock the caller sets, and the manager's update requests delivered on
// each Frame().
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/manager/PluginManager.h"

namespace plugintest {

class FramedPluginManagerHost final : public PluginManagerHost {
public:
    WorldEntity* LocalPlayer() override { return nullptr; }
    RefWString LocalCharacterName(WorldEntity*) override { return RefWString(u"Hero"); }
    void WatchAutoLoadProperty(WorldEntity*, PropertyObserver*, bool) override {}
    void WatchPlayerGone(WorldEntity*, ECM_Physics*, bool) override {}
    void WatchDestinyPoints(ECM_Game01*, bool) override {}
    void SetUpdateRequest(UIElementObserver* observer, bool on) override
    {
        if (on)
            observers.push_back(observer);
        else
            std::erase(observers, observer);
    }
    void ReportLoadedState(WorldEntity*, bool) override {}
    void SendLoadNotice(WorldEntity*, const RefWString&, const RefWString&) override {}
    std::uint32_t Now() override { return now; }
    RefWString ManagerCommandNames() override { return RefWString(); }
    void AddShellCommand(const RefWString&, chat::ChatCommand*) override {}
    // An update request may end another: each observer asked at the frame's start is told.
    void Frame()
    {
        const std::vector<UIElementObserver*> asked = observers;
        for (UIElementObserver* observer : asked) observer->OnUpdateRequest(kManagerUpdateKind, 0);
    }

    std::uint32_t now = 100000;
    std::vector<UIElementObserver*> observers;
};

} // namespace plugintest
