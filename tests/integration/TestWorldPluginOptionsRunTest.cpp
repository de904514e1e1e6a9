// A plug-in's options and commands in the test world, as a person uses them: P opens the plug-in
// window, a click on the test plug-in's row selects it and a click on the Options tab shows the
// panel the plug-in's "GetOptionsPanel" function answers (a magenta control) inside the window's
// options view; a command the plug-in adds runs when it is typed on the chat input line. The
// cases check Script.log and the window's pixels by structure; without a display they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPluginOptionsStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kPluginOptionsPrintKey = 0xFF61;
constexpr unsigned long kPluginOptionsWindowKey = 0x0070; // P
constexpr std::uint32_t kPluginOptionsColour = 0xFF00FF; // Morvane.UI.Color.Magenta
constexpr int kPluginOptionsWidth = 200, kPluginOptionsHeight = 100;
constexpr char kPluginOptionsAskedLine[] = "options panel for Hello";
constexpr unsigned long kPluginOptionsReturnKey = 0xFF0D; // opens and sends the chat input line

} // namespace

class TestWorldPluginOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kPluginOptionsStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string ScriptLogPath() const { return m_home.DataHome() + "/Qorin/Script.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath()) + "\nScript.log:\n" +
               testsupport::ReadWholeFile(ScriptLogPath());
    }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kPluginOptionsStepLimit);
    }
    bool WaitForScript(const std::string& text)
    {
        return testsupport::WaitForText(ScriptLogPath(), text, m_client, kPluginOptionsStepLimit);
    }

    void EnterWorld(const testworld::TestWorldPlugin& plugin)
    {
        ASSERT_TRUE(testworld::WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester", plugin));
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kPluginOptionsStepLimit, m_window))
            << Everything();
        ASSERT_TRUE(WaitForLog("Plug-ins: auto-load ran (1 plug-ins)")) << Everything();
        std::this_thread::sleep_for(1s);
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }
    void Click(int x, int y) { ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y)); }

    // The client's picture, taken with its screenshot key.
    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginOptionsPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-plugin-options-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kPluginOptionsStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-plugin-options-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// The test plug-in offers a magenta control of 200 x 100 as its options (made when the window
// first asks); selecting its row and the Options tab shows it at the top left of the options view;
// Unload all takes it away.
// Own client: its plug-in's own options panel, and Unload all leaves no plug-in loaded.
TEST_F(TestWorldPluginOptions, theOptionsTabShouldShowThePanelThePluginOffers)
{
    using F = testworld::PluginWindowFrame;
    testworld::TestWorldPlugin plugin;
    plugin.mainLines = {
        "import 'Morvane'",
        "import 'Morvane.UI'",
        "plugin.GetOptionsPanel = function(self)",
        "    if HelloOptions == nil then",
        "        HelloOptions = Morvane.UI.Control()",
        "        HelloOptions:SetSize(" + std::to_string(kPluginOptionsWidth) + ", " +
            std::to_string(kPluginOptionsHeight) + ")",
        "        HelloOptions:SetBackColor(Morvane.UI.Color.Magenta)",
        "    end",
        "    Morvane.Shell.WriteLine('options panel for ' .. self:GetName())",
        "    return HelloOptions",
        "end",
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld(plugin));
    const int viewX = F::kX + F::kPageX, viewY = F::kY + F::kPageY;
    Press(kPluginOptionsWindowKey);
    std::this_thread::sleep_for(700ms);
    Click(F::kX + F::kListX + 40, F::kY + F::kListY + F::kRowHeight / 2);
    ASSERT_TRUE(WaitForScript(kPluginOptionsAskedLine)) << Everything();
    std::this_thread::sleep_for(500ms);
    const testsupport::Picture info = Shot("info");
    Click(F::kX + F::kPageX + 70 + 45, F::kY + 20);
    const int area = kPluginOptionsWidth * kPluginOptionsHeight;
    const auto panelPixels = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, viewX, viewY, kPluginOptionsWidth, kPluginOptionsHeight,
                                       kPluginOptionsColour);
    };
    // Taken once the tab shows the panel (or the machine's limit passed).
    const testsupport::Picture options =
        testsupport::PictureUntil([&] { return Shot("options"); },
                                  [&](const testsupport::Picture& shot) { return panelPixels(shot) >= area / 2; },
                                  "the plug-in's panel on the options tab");
    const int before =
        testsupport::PixelsNear(info, viewX, viewY, kPluginOptionsWidth, kPluginOptionsHeight, kPluginOptionsColour);
    const int shown =
        testsupport::PixelsNear(options, viewX, viewY, kPluginOptionsWidth, kPluginOptionsHeight, kPluginOptionsColour);
    const int outside = testsupport::PixelsNear(options, 0, 0, F::kX, F::kY, kPluginOptionsColour);
    std::printf("Plug-in options panel: %d pixels on the info tab, %d on the options tab, %d outside, of %d\n",
                before, shown, outside, area);
    EXPECT_LT(before, area / 10) << "the options panel shows on the info tab";
    EXPECT_GE(shown, area / 2) << "the options tab does not show the plug-in's panel";
    EXPECT_LT(outside, 50) << "the panel is drawn outside the window";
    // Unload all takes the plug-in's state down under the shown panel: the panel goes with it and
    // the client still ends cleanly.
    Click(F::kX + 160, F::kY + F::kHeight - 42);
    ASSERT_TRUE(WaitForLog("Plug-in Hello unloaded")) << Everything();
    const testsupport::Picture unloaded =
        testsupport::PictureUntil([&] { return Shot("unloaded"); },
                                  [&](const testsupport::Picture& shot) { return panelPixels(shot) < area / 10; },
                                  "the unloaded plug-in's panel gone");
    EXPECT_LT(panelPixels(unloaded), area / 10) << "the unloaded plug-in's panel stays";
    EndCleanly();
}

// A command the plug-in adds under two names runs its Execute when either is typed on the chat
// input line: with the name as typed and the rest of the line.
// Own client: its plug-in's Load adds the commands, which only a client entered with it has.
TEST_F(TestWorldPluginOptions, aCommandThePluginAddsShouldRunWhenTypedOnTheChatLine)
{
    testworld::TestWorldPlugin plugin;
    plugin.loadLines = {
        "import 'Morvane'",
        "HelloCommand = Morvane.ShellCommand()",
        "HelloCommand.Execute = function(self, name, text) Morvane.Shell.WriteLine('command ' .. name .. ': ' .. text) end",
        "HelloCommand.GetShortHelp = function(self) return 'greets the world' end",
        "Morvane.Shell.WriteLine('commands added: ' .. Morvane.Shell.AddCommand('greet;gr', HelloCommand))",
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld(plugin));
    ASSERT_TRUE(WaitForScript("commands added: 2")) << Everything();
    for (const char* line : {"/greet the gates", "/GR again"}) {
        Press(kPluginOptionsReturnKey);
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, line));
        Press(kPluginOptionsReturnKey);
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(WaitForScript("command greet: the gates")) << Everything();
    EXPECT_TRUE(WaitForScript("command GR: again")) << Everything();
    EndCleanly();
}
