// Plug-in files are regular files inside the plug-ins folder: a link that leads out of it, to a
// device or to a FIFO describes no plug-in and is no package, and nothing waits on such a file.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "plugin/bindings/host/HostTestKit.h"

namespace {

using hosttest::HostTest;

// A package of the plug-in that is a link to an endless device, imported by its main package.
constexpr const char* kZeroInput = R"(
Morvane.Shell.WriteLine('SEC importing Zero')
local ok, e = pcall(import, 'Tester.Hello.Zero')
Morvane.Shell.WriteLine('SEC import Zero => ' .. tostring(ok) .. ' ' .. tostring(e))
)";

class PluginFiles : public HostTest {
protected:
    bool Shown(const std::string& part)
    {
        ShowWaitingTexts();
        for (const std::string& line : m_world.shown)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    bool Available(const char16_t* name) const { return m_manager->FindAvailablePlugin(RefWString(name)) != nullptr; }
};

TEST_F(PluginFiles, aPackageThatLinksToADeviceIsRefusedAndThePluginGoesOn)
{
    m_world.player = hosttest::FakePlayer();
    WritePlugin("Tester", "Hello", kZeroInput);
    std::filesystem::create_symlink("/dev/zero", Plugins() + "/Tester/Hello/Zero.lua");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(m_manager->LoadPlugin(RefWString(u"Hello"))) << m_errors.All();
    EXPECT_TRUE(Shown("SEC import Zero => false")) << m_errors.All();
}

TEST_F(PluginFiles, descriptionsThatAreNoRegularFilesInsideTheFolderAreNotListed)
{
    WritePlugin("Good", "Good", "");
    // A description that is a FIFO, one that links to a FIFO, one to a device.
    std::filesystem::create_directories(Plugins() + "/Odd");
    ASSERT_EQ(::mkfifo((Plugins() + "/Odd/Fifo.plugin").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(m_home.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(m_home.Path("fifo"), Plugins() + "/Odd/ToFifo.plugin");
    std::filesystem::create_symlink("/dev/tty", Plugins() + "/Odd/Tty.plugin");
    // A folder of the plug-ins folder that links to a folder elsewhere.
    ASSERT_TRUE(m_home.WriteFile("outside/Far.plugin",
                                 "<Plugin><Information><Name>Far</Name></Information><Package>Linked.Far.Main</Package></Plugin>"));
    ASSERT_TRUE(m_home.WriteFile("outside/Far/Main.lua", "reached = true"));
    std::filesystem::create_directory_symlink(m_home.Path("outside"), Plugins() + "/Linked");
    m_manager->RefreshAvailablePlugins();
    EXPECT_TRUE(Available(u"Good"));
    EXPECT_EQ(m_manager->GetAvailablePlugins().size(), 1u);
    EXPECT_FALSE(Available(u"Far"));
}

TEST_F(PluginFiles, aPackageLinkedFromOutsideTheFolderIsNoPackage)
{
    WritePlugin("A", "Out", "import 'A.Out.Secret'");
    ASSERT_TRUE(m_home.WriteFile("outside/Secret.lua", "reached = true"));
    std::filesystem::create_symlink(m_home.Path("outside/Secret.lua"), Plugins() + "/A/Out/Secret.lua");
    m_manager->RefreshAvailablePlugins();
    EXPECT_FALSE(m_manager->LoadPlugin(RefWString(u"Out")));
    EXPECT_NE(m_errors.All().find("A.Out.Secret"), std::string::npos) << m_errors.All();
}

TEST_F(PluginFiles, aPackageFileLargerThanTheCapIsRefused)
{
    WritePlugin("A", "Big", "");
    Write("A/Big/Main.lua", "-- " + std::string(kMaxScriptFileBytes, 'x') + "\n");
    m_manager->RefreshAvailablePlugins();
    EXPECT_FALSE(m_manager->LoadPlugin(RefWString(u"Big")));
    EXPECT_NE(m_errors.All().find("larger than"), std::string::npos) << m_errors.All();
}

} // namespace
