#include "plugin/manager/PluginClientServices.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/QorinUI.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The support ticket's plug-in list and the game UI's test of a built-in element reach the
// client's own plug-in manager and QorinUI switches through the port the plug-in services
// install when they start the manager; once it is torn down the game hears of neither.
TEST(PluginClientServicesTest, theGameAsksTheManagersPluginsAndSwitchesThroughThePort)
{
    testsupport::TempHome home;
    plugintest::ScopedPluginFeatureMask features;
    const std::string folder = home.Path("Plugins");
    WriteFile(folder + "/C/Alpha.plugin",
              "<Plugin><Information><Name>Alpha</Name><Version>1.2</Version><Author>Me</Author></Information>"
              "<Package>C.Alpha.Main</Package><Configuration Apartment=\"Tools\"/></Plugin>");
    WriteFile(folder + "/C/Alpha/Main.lua", "");
    PluginClientServices services;
    services.StartPluginManager(RefString(folder.c_str()));
    PluginManager* manager = PluginManager::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(PluginServicesPort::LoadedPluginsText().IsEmpty());
    manager->RefreshAvailablePlugins();
    ASSERT_TRUE(manager->LoadPlugin(RefWString(u"Alpha")));
    EXPECT_EQ(std::u16string(PluginServicesPort::LoadedPluginsText().CStr()), u"Alpha (1.2) (Tools)\n");
    constexpr std::uint32_t kElement = 0x10000123;
    EXPECT_FALSE(PluginServicesPort::ElementSuppressed(kElement));
    qorin_ui::SetEnabled(kElement, false);
    EXPECT_TRUE(PluginServicesPort::ElementSuppressed(kElement));
    services.PluginManagerTeardown();
    EXPECT_EQ(PluginManager::Get(), nullptr);
    EXPECT_TRUE(PluginServicesPort::LoadedPluginsText().IsEmpty());
    EXPECT_FALSE(PluginServicesPort::ElementSuppressed(kElement)) << "the plug-ins went with the manager";
    EXPECT_TRUE(qorin_ui::IsEnabled(kElement));
}

// A game web page's address carries the account the logon gave the plug-in manager; the text
// comes from the service the plug-in services install with the manager and goes with it.
TEST(PluginClientServicesTest, aWebPageIsToldTheAccountTheLogonGaveTheManager)
{
    testsupport::TempHome home;
    PluginClientServices services;
    EXPECT_EQ(GetWebPageAccountService(), nullptr);
    services.StartPluginManager(RefString(home.Path("Plugins").c_str()));
    ASSERT_NE(PluginManager::Get(), nullptr);
    WebPageAccountService* service = GetWebPageAccountService();
    ASSERT_NE(service, nullptr) << "the manager's start installs the account text";
    EXPECT_TRUE(service->GetAccountText().IsEmpty()) << "no account before the logon";
    services.PrepareGameLogon(RefWString(u"Tilda\u00e9"), RefString("ticket"));
    EXPECT_STREQ(service->GetAccountText().CStr(), "Tilda\xc3\xa9");
    services.PluginManagerTeardown();
    EXPECT_EQ(GetWebPageAccountService(), nullptr);
}
