#include "plugin/runtime/manager/PluginPorts.h"

#include <typeinfo>

#include "core/ports/PortRegistry.h"
#include "game/client/app/PluginServicesPort.h"
#include "game/client/ui/root/GamePlayRootPorts.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"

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
    // Its built-in default answers four of its questions from the game and the rest from a
    // stand-in; nothing installs another.
    RegisterPort("GameplayQueries", [] { return PortState::Partly; });
}
