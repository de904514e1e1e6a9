#include "plugin/manager/PluginClientServices.h"

#include <cstring>
#include <new>

#include "core/log/LogSystem.h"
#include "engine/shared/emp/map/EnumValueMapping.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"
#include "plugin/bindings/gameplay/items/BankStorageSource.h"
#include "plugin/bindings/gameplay/LuaChatListenerNative.h"
#include "plugin/bindings/ui/menus/LuaContextMenu.h"
#include "plugin/bindings/ui/LuaWindow.h"
#include "plugin/bindings/ui/PluginEventRows.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/ManagerPluginHost.h"
#include "plugin/manager/PluginPorts.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/PluginMethodRows.h"
#include "plugin/manager/QorinUI.h"

namespace {

std::uint32_t CountBoundMethods(std::uint32_t classKey)
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < kPluginMethodRowCount; ++i)
        if (kPluginMethodRows[i].classKey == classKey && kPluginMethodRows[i].bound) ++count;
    return count;
}

std::uint32_t CountEventsOf(const char* classIdent)
{
    std::uint32_t count = 0;
    for (const PluginEventRow& row : kPluginEventRows)
        if (std::strcmp(row.classIdent, classIdent) == 0) ++count;
    return count;
}

// The chat the windows show reaches every plug-in state's chat listener once.
void DeliverChatToPlugins(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message)
{
    static std::uint32_t s_lines = 0;
    const std::uint32_t states = DeliverChatToPluginStates(chatTypes, sender, message);
    // The first few lines only: chat goes on all session long.
    if (++s_lines <= 3)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in chat: line %u to %u states\n", s_lines, states);
}

} // namespace

class PluginClientServices::Port final : public PluginServicesPort {
public:
    RefWString GetLoadedPluginsText() override
    {
        PluginManager* manager = PluginManager::Get();
        return manager != nullptr ? manager->DescribeLoadedPlugins() : RefWString();
    }
    bool IsElementSuppressed(std::uint32_t element) override { return !qorin_ui::IsEnabled(element); }
};

// A game web page is told the account the plug-ins keep their data under, the one the logon
// gave the manager.
class PluginClientServices::AccountText final : public WebPageAccountService {
public:
    RefString GetAccountText() override
    {
        PluginManager* manager = PluginManager::Get();
        return manager != nullptr ? RefString::FromWide(manager->GetDataAccountName(), 65001) : RefString();
    }
};

PluginClientServices::PluginClientServices()
    : m_port(std::make_unique<Port>()), m_accountText(std::make_unique<AccountText>()),
      m_host(std::make_unique<ManagerPluginHost>())
{
    RegisterBankStorageSources();
    RegisterPluginPorts();
}

PluginClientServices::~PluginClientServices()
{
    chatui::SetChatScriptTap(nullptr);
    // The storage sources go before the notice system they listen to.
    UnregisterBankStorageSources();
    if (PluginServicesPort::GetInstalled() == m_port.get()) PluginServicesPort::Install(nullptr);
    if (GetWebPageAccountService() == m_accountText.get()) SetWebPageAccountService(nullptr);
    if (&GetPluginHost() == m_host.get()) SetPluginHost(nullptr);
}

void PluginClientServices::StartPluginManager(const RefString& folder)
{
    ProgramClientServices::StartPluginManager(folder);
    auto* manager = new (std::nothrow) PluginManager(folder);
    if (manager == nullptr) return;
    if (!PluginManager::Install(manager)) {
        delete manager;
        return;
    }
    PluginServicesPort::Install(m_port.get());
    SetWebPageAccountService(m_accountText.get());
    SetPluginHost(m_host.get());
    chatui::SetChatScriptTap(&DeliverChatToPlugins);
    // The account storages' sources re-read their containers at every session start.
    ListenForBankStorageSessions();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in manager: started (%s, %u packages)\n",
                     manager->GetPluginFolder().CStr(), manager->GetPackageCount());
    // The vocation and profession numbers scripts see are the game data's lists of their DataIDs.
    std::uint32_t mappings = 0;
    for (std::uint32_t type : {kVocationEnumType, kProfessionEnumType})
        if (InstallEnumValueMappingFromGameData(type)) ++mappings;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in enumeration mappings: %u of 2 from the game data\n",
                     mappings);
    // What every state the manager makes registers: the bound rows of the class table, with the
    // bound rows of the method table in their class tables.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in classes: %u bound, %u pending, %u methods bound\n",
                     kPluginClassBoundCount, kPluginClassPendingCount, kPluginMethodBoundCount);
    // Morvane.UI's controls in those states: elements of the element manager with their events.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Plug-in UI: Control with %u methods and %u events, ControlList with %u methods\n",
                     CountBoundMethods(plugin_class_keys::kControl), CountEventsOf("Control"),
                     CountBoundMethods(plugin_class_keys::kControlList));
    // The gameplay classes' share of them: the script objects of entities, actors, players,
    // the party, the local player, attributes, effects and skills.
    std::uint32_t gameplayClasses = 0;
    std::uint32_t gameplayMethods = 0;
    for (const PluginClassRow& row : kPluginClassRows) {
        if (std::strncmp(row.ns, "Morvane.Gameplay", 16) != 0) continue;
        std::uint32_t bound = 0;
        for (std::uint32_t i = 0; i < kPluginMethodRowCount; ++i)
            if (kPluginMethodRows[i].classKey == row.key && kPluginMethodRows[i].bound) ++bound;
        gameplayMethods += bound;
        if (bound > 0) ++gameplayClasses;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in gameplay objects: %u classes with %u methods bound\n",
                     gameplayClasses, gameplayMethods);
}

void PluginClientServices::PluginManagerTeardown()
{
    chatui::SetChatScriptTap(nullptr);
    if (PluginManager* manager = PluginManager::Get()) {
        // What the plug-ins left on screen, before their states close with their windows.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in windows: %u shown\n", LuaWindow::CountShownWindows());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in menus: %u open as the states close\n",
                         GetOpenContextMenuCount());
        const std::uint32_t closed = manager->GetLoader()->CloseAll();
        ShutdownPluginManager();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in manager: %u states closed\n", closed);
        // A plug-in unloaded with its context menu open took the menu with it.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in menus: %u open at teardown\n", GetOpenContextMenuCount());
    }
    if (PluginServicesPort::GetInstalled() == m_port.get()) PluginServicesPort::Install(nullptr);
    if (GetWebPageAccountService() == m_accountText.get()) SetWebPageAccountService(nullptr);
    if (&GetPluginHost() == m_host.get()) SetPluginHost(nullptr);
    ProgramClientServices::PluginManagerTeardown();
}

void PluginClientServices::PrepareGameLogon(const RefWString& account, const RefString& ticket)
{
    ProgramClientServices::PrepareGameLogon(account, ticket);
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) return;
    RefString world;
    GetCurrentWorldName(world);
    manager->SetDataScope(account, RefWString::FromFormat(u"%hs", world.CStr()));
    manager->LoadPluginOptions();
}
