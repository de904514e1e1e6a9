/*
 * Takes the plug-in services from start to teardown over a temporary home holding one plug-in,
 * Alpha, and reads the port's text at each stage: empty after the start, one line once Alpha is
 * loaded, empty again after the teardown.
 */
#include "plugin/runtime/manager/PluginClientServices.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/client/app/PluginServicesPort.h"
#include "plugin/runtime/manager/PluginManager.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    // The folders come first, since an ofstream creates a missing file but not a missing folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The support ticket's plug-in list reaches the client's own plug-in manager through the port
// the plug-in services install when they start it, and nothing answers once it is torn down.
TEST(PluginClientServicesTest, theSupportTicketsPluginListIsTheManagersLoadedPlugins)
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
    // Starting the manager loads nothing by itself, although Alpha's files are already in the
    // folder.
    EXPECT_TRUE(PluginServicesPort::LoadedPluginsText().IsEmpty());
    manager->RefreshAvailablePlugins();
    ASSERT_TRUE(manager->LoadPlugin(RefWString(u"Alpha")));
    // Built from the definition above: Name, then Version 1.2 and Apartment Tools in brackets,
    // then a line end; the Author is left out.
    EXPECT_EQ(std::u16string(PluginServicesPort::LoadedPluginsText().CStr()), u"Alpha (1.2) (Tools)\n");
    services.PluginManagerTeardown();
    EXPECT_EQ(PluginManager::Get(), nullptr);
    EXPECT_TRUE(PluginServicesPort::LoadedPluginsText().IsEmpty());
}
