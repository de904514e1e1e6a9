// PluginClientServices: the program's client services with the plug-in runtime in them. The
// client's start makes the plug-in manager for the plug-in folder and installs it with the
// game's port to the runtime and the web pages' account text; the logon gives it the account and world its options file lives
// under; the shutdown closes every plug-in state and destroys the manager.
#pragma once

#include <memory>

#include "game/client/program/ProgramClientServices.h"

class ManagerPluginHost;
class PluginManager;

class PluginClientServices : public ProgramClientServices {
public:
    PluginClientServices();
    ~PluginClientServices() override;

    void StartPluginManager(const RefString& folder) override;
    void PluginManagerTeardown() override;
    void PrepareGameLogon(const RefWString& account, const RefString& ticket) override;

private:
    class Port;
    class AccountText;
    std::unique_ptr<Port> m_port;
    std::unique_ptr<AccountText> m_accountText;
    std::unique_ptr<ManagerPluginHost> m_host;
};
