#include "plugin/manager/PluginPorts.h"

#include <typeinfo>

#include "core/ports/PortRegistry.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/manager/ManagerPluginHost.h"

void RegisterPluginPorts()
{
    RegisterPort("PluginHost", [] {
        PluginHost& host = GetPluginHost();
        return typeid(host) == typeid(PluginHost) ? PortState::StandIn : PortState::Real;
    });
    RegisterPort("PluginServicesPort", [] {
        return PluginServicesPort::GetInstalled() != nullptr ? PortState::Real : PortState::StandIn;
    });
    RegisterPort("GamePluginQueries", [] {
        GamePluginQueries& queries = GetGamePluginQueries();
        return typeid(queries) == typeid(GamePluginQueries) ? PortState::Partly : PortState::Real;
    });
    // Its built-in default answers twelve of its nineteen questions through the game's scripts;
    // the party, statistic, armour, resistance and member's-pet questions have no script call the
    // game names for them. Nothing installs another.
    RegisterPort("GameplayQueries", [] { return PortState::Partly; });
    // The manager's host answers all but the manager window's change, which it leaves to the
    // interface's empty body.
    RegisterPortMethods("PluginHost", [] {
        PluginHost& host = GetPluginHost();
        PortMethods methods{13, {}};
        if (typeid(host) == typeid(ManagerPluginHost)) methods.standIn = {"ManagerWindowChanged"};
        return methods;
    });
}
