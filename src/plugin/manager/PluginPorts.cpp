#include "plugin/manager/PluginPorts.h"

#include <typeinfo>

#include "core/ports/PortOverrides.h"
#include "core/ports/PortRegistry.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/manager/ManagerPluginHost.h"
#include "plugin/bindings/ui/ControlInput.h"
#include "plugin/bindings/host/PluginHostContext.h"
#include "plugin/manager/PluginClientServices.h"
#include "plugin/runtime/PluginClasses.h"
#include "game/client/program/ProgramPorts.h"
#include "shell/client/ClientServicesMethods.h"

void RegisterPluginPorts()
{
    // The client services with the plug-in runtime: the methods they leave to the shell's stand-in
    // bodies, read from what the class overrides; any other services as the program's row reads them.
    RegisterPortMethods("ClientServices", [] {
        ClientServices& installed = GetDefaultClientServices();
        if (typeid(installed) == typeid(PluginClientServices))
            return ClientServicesMethodsAtStandIn(ClientServicesMethodsLeftBy<PluginClientServices>());
        return ProgramClientServicesMethods(installed);
    });
    RegisterPort("PluginHost", [] {
        PluginHost& host = GetPluginHost();
        return typeid(host) == typeid(PluginHost) ? PortState::StandIn : PortState::Real;
    });
    // The plug-in manager installs itself as the bindings' context (folder, data names, clock).
    RegisterPort("PluginHostContext", [] {
        return PluginHostContext::Get() != nullptr ? PortState::Real : PortState::StandIn;
    });
    RegisterPort("PluginServicesPort", [] {
        return PluginServicesPort::GetInstalled() != nullptr ? PortState::Real : PortState::StandIn;
    });
    RegisterPort("GamePluginQueries", [] {
        GamePluginQueries& queries = GetGamePluginQueries();
        return typeid(queries) == typeid(GamePluginQueries) ? PortState::Partly : PortState::Real;
    });
    // Its built-in default answers sixteen of its nineteen questions through the game's scripts
    // and the member's pet from the game state's table of owned objects (while the program keeps
    // one); the armour and resistance questions have no script call the game names for them.
    // Nothing installs another.
    RegisterPort("GameplayQueries", [] {
        GameplayQueries& queries = GetGameplayQueries();
        return typeid(queries) == typeid(GameplayQueries) ? PortState::StandIn : PortState::Partly;
    });
    RegisterPortMethods("GameplayQueries", [] { return GameplayQueriesMethods(); });
    // The plug-in classes' restriction masks are read through the hook the plug-in runtime installs.
    RegisterPort("PluginClassHooks", [] { return HasPluginRestrictionMaskReader() ? PortState::Real : PortState::StandIn; });
    RegisterPortMethods("PluginClassHooks", [] {
        PortMethods methods{1, {}};
        if (!HasPluginRestrictionMaskReader()) methods.standIn = {"PluginRestrictionMaskReader"};
        return methods;
    });
    // The plug-ins' control input reads the process's input manager unless another is installed.
    RegisterPort("ControlInputState", [] {
        return IsBuiltInControlInputState() ? PortState::Real : PortState::StandIn;
    });
    RegisterPortMethods("ControlInputState", [] {
        PortMethods methods{6, {}};
        if (!IsBuiltInControlInputState())
            methods.standIn = {"Exists", "IsAltDown", "IsControlDown", "IsShiftDown", "GetMouseX", "GetMouseY"};
        return methods;
    });
    RegisterPortMethods("GamePluginQueries", [] {
        GamePluginQueries& queries = GetGamePluginQueries();
        PortMethods methods{30, {}};
        if (typeid(queries) == typeid(GamePluginQueries)) methods.standIn = {"QueryStorageContainer", "QueryStorageItems"};
        return methods;
    });
    // Nothing answers the loaded plug-ins' text or the element suppression while no port is installed.
    RegisterPortMethods("PluginServicesPort", [] {
        PortMethods methods{2, {}};
        if (PluginServicesPort::GetInstalled() == nullptr) methods.standIn = {"GetLoadedPluginsText", "IsElementSuppressed"};
        return methods;
    });
    RegisterPortMethods("PluginHostContext", [] {
        PortMethods methods{7, {}};
        if (PluginHostContext::Get() == nullptr)
            methods.standIn = {"GetPluginsFolder", "GetDataAccountName", "GetDataServerName", "GetDataCharacterName",
                               "GetCalendarTime", "SetPeriodicUpdate", "WriteMessage"};
        return methods;
    });
    // The manager's host answers what it declares again, the manager window's registration
    // included; the base host is "no plug-in manager" for every method.
    RegisterPortMethods("PluginHost", [] {
        using Owner = ManagerPluginHost;
        using Port = PluginHost;
        return MethodsByInstalled(WhichIsInstalled<Owner>(GetPluginHost()),
                                  {
                                      QORIN_PORT_METHOD(Owner, Port, Exists),
                                      QORIN_PORT_METHOD(Owner, Port, IsDefaultElementSuppressed),
                                      QORIN_PORT_METHOD(Owner, Port, UnloadAllPlugins),
                                      QORIN_PORT_METHOD(Owner, Port, KnownPlugins),
                                      QORIN_PORT_METHOD(Owner, Port, FindDescription),
                                      QORIN_PORT_METHOD(Owner, Port, IsLoaded),
                                      QORIN_PORT_METHOD(Owner, Port, Load),
                                      QORIN_PORT_METHOD(Owner, Port, Rescan),
                                      QORIN_PORT_METHOD(Owner, Port, FolderPath),
                                      QORIN_PORT_METHOD(Owner, Port, ManagerWindowChanged),
                                      QORIN_PORT_METHOD(Owner, Port, GetCharacters),
                                      QORIN_PORT_METHOD(Owner, Port, SetCharacters),
                                      QORIN_PORT_METHOD(Owner, Port, GetOptionsPanel),
                                  });
    });
}
