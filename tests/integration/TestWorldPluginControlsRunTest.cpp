// The test plug-in's form window in the test world, as a person uses it: a text box and a check
// box in a window of their own (TestPluginFormPlace). A click on the check box checks it and the
// plug-in hears "CheckedChanged"; a click on the text box and typing puts the text in it and the
// plug-in hears "TextChanged"; the plug-in reads the display's size from the display settings.
// The cases check Script.log and the window's pixels by structure; without a display they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/plugins/TestWorldPluginItems.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPluginControlsStepLimit = std::chrono::milliseconds(30s);
constexpr auto kPluginControlsShotLimit = std::chrono::milliseconds(15s);
constexpr unsigned long kPluginControlsPrintKey = 0xFF61;
constexpr unsigned long kPluginControlsReturnKey = 0xFF0D;

} // namespace

class TestWorldPluginControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kPluginControlsStepLimit);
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
    std::string ScriptLog() const { return testsupport::ReadWholeFile(ScriptLogPath()); }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath()) + "\nScript.log:\n" +
               ScriptLog();
    }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kPluginControlsStepLimit);
    }
    bool WaitForScript(const std::string& text)
    {
        return testsupport::WaitForText(ScriptLogPath(), text, m_client, kPluginControlsStepLimit);
    }

    void EnterWorld(const testworld::TestWorldPlugin& plugin = testworld::TestWorldPlugin())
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
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kPluginControlsStepLimit, m_window))
            << Everything();
        ASSERT_TRUE(WaitForScript(testworld::kTestPluginFormLine)) << Everything();
    }

    void Click(int x, int y) { ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y)); }

    // Types a line into the chat window's input line, which Return gives the keyboard focus.
    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const auto count = [&] {
            const std::string log = testsupport::ReadWholeFile(LogPath());
            std::size_t n = 0;
            for (std::size_t at = log.find(focused); at != std::string::npos; at = log.find(focused, at + 1)) ++n;
            return n;
        };
        const std::size_t before = count();
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
        const auto deadline = testsupport::Deadline(kPluginControlsStepLimit);
        while (count() == before && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(50ms);
        ASSERT_GT(count(), before) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    }

    // The client's picture, taken with its screenshot key.
    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-plugin-controls-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // Screenshots until the form window's frame shows (a slow frame may not have drawn it yet).
    testsupport::Picture ShotShowingTheForm(const std::string& label)
    {
        using F = testworld::TestPluginFormPlace;
        const int area = F::kWidth * F::kHeight;
        const auto deadline = testsupport::Deadline(kPluginControlsShotLimit);
        testsupport::Picture picture = Shot(label);
        while (testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kWindowColour) < area / 10 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(300ms);
            picture = Shot(label);
        }
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kPluginControlsStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-plugin-controls-" + name + ".log",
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

// The form window shows inside the screen with its text box and check box in their back colours;
// the plug-in has read the display's size (the windowed resolution, the size of the client's window).
TEST_F(TestWorldPluginControls, theFormWindowShouldShowItsTextBoxAndCheckBox)
{
    using F = testworld::TestPluginFormPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture form = ShotShowingTheForm("form");
    ASSERT_GE(form.width, F::kX + F::kWidth);
    ASSERT_GE(form.height, F::kY + F::kHeight);
    // The client's window is as large as its windowed resolution, which the plug-in read.
    const std::string display = std::string(testworld::kTestPluginDisplayPrefix) + std::to_string(form.width) + "x" +
                                std::to_string(form.height);
    EXPECT_NE(ScriptLog().find(display), std::string::npos) << display << "\n" << ScriptLog();
    const int window = testsupport::PixelsNear(form, F::kX, F::kY, F::kWidth, F::kHeight, F::kWindowColour);
    const int entry = testsupport::PixelsNear(form, F::kX + F::kEntryX, F::kY + F::kEntryY, F::kControlWidth,
                                              F::kControlHeight, F::kEntryColour);
    const int check = testsupport::PixelsNear(form, F::kX + F::kCheckX, F::kY + F::kCheckY, F::kControlWidth,
                                              F::kControlHeight, F::kCheckColour);
    const int controlArea = F::kControlWidth * F::kControlHeight;
    std::printf("Plug-in form: window %d, text box %d, check box %d pixels (of %d per control)\n", window, entry,
                check, controlArea);
    EXPECT_GE(window, F::kWidth * F::kHeight / 10) << "the form window is not drawn";
    EXPECT_GE(entry, controlArea / 2) << "the text box is not drawn in its back colour";
    EXPECT_GE(check, controlArea / 3) << "the check box is not drawn in its back colour";
    EndCleanly();
}

// A click on the check box checks it (once: the plug-in hears one change), a second click clears
// it; a click on the text box and typing puts the typed text into it, which the plug-in hears.
// Own client: it leaves "lamp" typed into the form's text box.
TEST_F(TestWorldPluginControls, clicksAndTypingShouldReachTheFormsCheckBoxAndTextBox)
{
    using F = testworld::TestPluginFormPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ShotShowingTheForm("before");
    const int checkX = F::kX + F::kCheckX + F::kControlWidth / 2, checkY = F::kY + F::kCheckY + F::kControlHeight / 2;
    Click(checkX, checkY);
    ASSERT_TRUE(WaitForScript(std::string(testworld::kTestPluginCheckedPrefix) + "true")) << Everything();
    Click(checkX, checkY);
    ASSERT_TRUE(WaitForScript(std::string(testworld::kTestPluginCheckedPrefix) + "false")) << Everything();
    Click(F::kX + F::kEntryX + F::kControlWidth / 2, F::kY + F::kEntryY + F::kControlHeight / 2);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "lamp"));
    EXPECT_TRUE(WaitForScript(std::string(testworld::kTestPluginTextPrefix) + "lamp")) << Everything();
    EndCleanly();
}

// The plug-in's output window shows inside the screen in its Navy with the lines the plug-in
// wrote drawn in white over it: the trained skills it read, the enumerations it counted and the
// chat error it heard, which Script.log holds too; none of them reach the user's terminal.
// Own client: the chat error it has the server send stays among the output window's lines.
TEST_F(TestWorldPluginControls, thePluginsOutputWindowShouldShowItsLinesAndTheTerminalNone)
{
    using O = testworld::TestPluginOutputPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForScript(testworld::kTestPluginTrainedSkillsLine)) << Everything();
    ASSERT_TRUE(WaitForScript(testworld::kTestPluginEnumerationsPrefix)) << Everything();
    // A message the server has the client display reaches the plug-in's chat handler as a chat
    // error (type 1, no sender, no message), which it shows in the window too.
    auto* shown = new Evt_DisplayStringInfo();
    shown->param = 7;
    shown->text.SetLiteral(RefWString(u"The gates are closed."), false);
    m_server.Send(shown);
    const std::string chatError = "Chat 1 : ";
    ASSERT_TRUE(WaitForScript(chatError)) << Everything();
    const int area = O::kWidth * O::kHeight;
    const auto deadline = testsupport::Deadline(kPluginControlsShotLimit);
    testsupport::Picture shot = Shot("output");
    while (testsupport::PixelsNear(shot, O::kX, O::kY, O::kWidth, O::kHeight, O::kWindowColour) < area / 2 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(300ms);
        shot = Shot("output");
    }
    ASSERT_GE(shot.width, O::kX + O::kWidth);
    ASSERT_GE(shot.height, O::kY + O::kHeight);
    const int window = testsupport::PixelsNear(shot, O::kX, O::kY, O::kWidth, O::kHeight, O::kWindowColour);
    const int text = testsupport::PixelsNear(shot, O::kX + O::kLabelX, O::kY + O::kLabelY, O::kLabelWidth,
                                             O::kLabelHeight, O::kTextColour);
    // Below the window the world shows, not the window's colour.
    const int below = testsupport::PixelsNear(shot, O::kX, O::kY + O::kHeight + 4, O::kWidth, 12, O::kWindowColour);
    std::printf("Plug-in output: window %d, text %d, below %d pixels (of %d)\n", window, text, below, area);
    EXPECT_GE(window, area / 2) << "the output window is not drawn";
    EXPECT_GE(text, 40) << "the output window shows no text";
    EXPECT_LT(text, area / 2) << "the output window's label is not text over the window";
    EXPECT_LT(below, O::kWidth * 12 / 10) << "the window's colour shows below it";
    EndCleanly();
    const std::string terminal = testsupport::ReadWholeFile(OutputPath());
    for (const char* line : {testworld::kTestPluginLine, testworld::kTestPluginTrainedSkillsLine,
                             testworld::kTestPluginEnumerationsPrefix, "Chat 1 : "})
        EXPECT_EQ(terminal.find(line), std::string::npos) << line << "\n" << terminal;
}

// A line the plug-in writes with Shell.WriteLine reaches the player's text callback, whose script
// shows it on the standard channel: the chat window's first tab, which shows that channel, draws
// it in its pane; an error a handler raises comes there too, on the player's notice channel. This
// session has no chat server, so nothing else can fill the pane.
// Own client: its plug-in's failing handler, which only a client entered with it loads.
TEST_F(TestWorldPluginControls, aLineThePluginWritesShouldShowInTheChatWindowsPane)
{
    using C = testworld::ChatWindowPlace;
    // A handler's error nobody catches is the player's to see as well.
    testworld::TestWorldPlugin plugin;
    for (const char* line : {"local failing = Morvane.UI.Control()",
                             "failing.Update = function(sender, args) sender:SetWantsUpdates(false) error('chat boom') end",
                             "failing:SetWantsUpdates(true)"})
        plugin.loadLines.push_back(line);
    ASSERT_NO_FATAL_FAILURE(EnterWorld(plugin));
    ASSERT_TRUE(WaitForLog(std::string("ChatWindow: pane line: ") + testworld::kTestPluginLine)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: pane line: Plug-in Hello: ")) << Everything();
    EXPECT_NE(testsupport::ReadWholeFile(LogPath()).find("chat boom"), std::string::npos) << Everything();
    const int left = C::kX + 8, top = C::kY + C::kPageY, width = C::kWidth - 16, height = C::kPaneHeight;
    const auto deadline = testsupport::Deadline(kPluginControlsShotLimit);
    testsupport::Picture shot = Shot("chat-pane");
    while (testsupport::PixelsNear(shot, left, top, width, height, 0xFFFFFF) < 60 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(300ms);
        shot = Shot("chat-pane");
    }
    const int lit = testsupport::PixelsNear(shot, left, top, width, height, 0xFFFFFF);
    std::printf("Chat pane: %d lit pixels of the plug-in's lines\n", lit);
    EXPECT_GE(lit, 60) << "the plug-in's lines do not show in the chat pane";
    // Each line once in a window's pane: its own copy does not come back to the plug-in as
    // something heard and written again.
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::string echoed = std::string("ChatWindow: pane line: Chat 4 : ") + testworld::kTestPluginLine;
    EXPECT_EQ(log.find(echoed), std::string::npos) << log;
    EndCleanly();
}

// "/bank" has the player open the account storage: the storage notices fill the plug-in's shared
// storage, whose "ItemsRefreshed" handler reads its two items of ten, open, the first a stack of
// three as the storage's record says; the line reaches Script.log and the plug-in's output window.
// Own client: /bank leaves the account storage open and the plug-in's shared storage filled.
TEST_F(TestWorldPluginControls, openingTheAccountStorageShouldFillThePluginsSharedStorage)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    ASSERT_TRUE(WaitForLog(focused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/bank"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    const std::string line = std::string(testworld::kTestPluginSharedStoragePrefix) + "2 of 10, available true, first of 3";
    EXPECT_TRUE(WaitForScript(line)) << line << "\n" << Everything();
    EndCleanly();
}

// A stored item's wear state is its storage record's: "/bank" fills the plug-in's shared storage,
// whose first item the storage scripts give a wear state, the second none.
// Own client: its plug-in's own storage handler; /bank leaves the account storage open.
TEST_F(TestWorldPluginControls, aSharedStoragesItemsShouldReadTheWearStatesOfTheirRecords)
{
    testworld::TestWorldPlugin plugin;
    const std::string prefix = "shared storage wear states ";
    plugin.loadLines.insert(plugin.loadLines.end(),
                            {"local HelloSharedRefreshed = HelloShared.ItemsRefreshed",
                             "HelloShared.ItemsRefreshed = function(sender)",
                             "    HelloSharedRefreshed(sender)",
                             "    Morvane.Shell.WriteLine('" + prefix + "' .. sender:GetItem(1):GetWearState() .. ' ' ..",
                             "        sender:GetItem(2):GetWearState())",
                             "end"});
    ASSERT_NO_FATAL_FAILURE(EnterWorld(plugin));
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    const std::string line = prefix + std::to_string(testworld::kPluginBankWearState) + " 0";
    EXPECT_TRUE(WaitForScript(line)) << line << "\n" << Everything();
    EndCleanly();
}

// "/assist" has the walking character join the player's new party and become its assist target:
// the player's party changes, the plug-in finds the party through the game's group scripts (the
// player alone, its leader), and the party's "AssistTargetAdded" handler hears the walker once
// the game's assist test calls it one, at the level and class its group entry carries. Both lines
// reach Script.log and the plug-in's output window.
// Own client: /assist puts the walker in the player's party, which names it an assist target only once.
TEST_F(TestWorldPluginControls, anAssistTargetTheGameSetsShouldReachThePluginsPartyHandler)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    ASSERT_TRUE(WaitForLog(focused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/assist"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    EXPECT_TRUE(WaitForScript(testworld::kTestPluginAssistLine)) << Everything();
    const std::string log = ScriptLog();
    const std::size_t party = log.find(testworld::kTestPluginPartyLine);
    EXPECT_NE(party, std::string::npos) << log;
    EXPECT_LT(party, log.find(testworld::kTestPluginAssistLine)) << log;
    // Once: the walker's entry names it an assist target only the first time.
    EXPECT_EQ(log.find(testworld::kTestPluginAssistLine, log.find(testworld::kTestPluginAssistLine) + 1),
              std::string::npos)
        << log;
    EndCleanly();
}

// "/partypet" has the game say the walking character owns a pet: the player's pet-added notice
// carries the walker's group entry, and the game state's table of owned objects, which the
// plug-ins' party members take their pets from, keeps it under the walker.
// Own client: /partypet gives the walker a pet the game state keeps.
TEST_F(TestWorldPluginControls, aPetTheGameGivesAPartyMemberShouldBeKeptForItsOwner)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string focused = "ChatWindow: input line has the keyboard focus";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    ASSERT_TRUE(WaitForLog(focused)) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/partypet"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kPluginControlsReturnKey));
    char line[96];
    std::snprintf(line, sizeof line, "EntityObjects: 0x%016llX owns 0x%016llX (flags 0x1)",
                  static_cast<unsigned long long>(testworld::world::kWalker),
                  static_cast<unsigned long long>(testworld::kPartyPet));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    EndCleanly();
}

// The game's notices about the player's pet and profession reach the plug-in's handlers: "/nopet"
// has the scripts report the pet gone and "/pet" report it again, and the player's "PetChanged"
// hears each; "/recraft" has the player forget the recipe, which the profession's "RecipeRemoved"
// hears while it is still listed, and then the profession change, on which the profession reads
// itself again: the new proficiency experience and the recipe the crafting scripts still list.
// Own client: its plug-in's own watch, and /recraft changes the player's profession.
TEST_F(TestWorldPluginControls, theGamesPetAndProfessionNoticesShouldReachThePluginsHandlers)
{
    testworld::TestWorldPlugin plugin;
    const std::string ready = "notice watch ready: pet true, experience " +
                              std::to_string(testworld::scripts::kCraftingMeasures[0].current);
    const std::vector<std::string> lines = {
        "HelloNoticeWatch = Morvane.UI.Control()",
        "HelloNoticeWatch.Update = function(sender)",
        "    local G, write = Morvane.Gameplay, Morvane.Shell.WriteLine",
        "    local me = G.LocalPlayer.GetInstance()",
        "    local attributes, info = me:GetAttributes(), nil",
        "    for i = 0, 16 do info = info or attributes:GetProfessionInfo(i) end",
        "    if info == nil or info:GetRecipeCount() == 0 then return end",
        "    sender:SetWantsUpdates(false)",
        "    HelloWatchedPlayer, HelloWatchedProfession = me, info",
        "    me.PetChanged = function(s) write('PetChanged to ' .. (s:GetPet() ~= nil and 'a pet' or 'none')) end",
        "    info.RecipeRemoved = function(s, a)",
        "        write('RecipeRemoved ' .. a.Index .. ' ' .. a.Recipe:GetName() .. ' of ' .. s:GetRecipeCount())",
        "    end",
        "    info.RecipeAdded = function(s, a) write('RecipeAdded ' .. a.Index .. ' ' .. a.Recipe:GetName()) end",
        "    info.ProficiencyExperienceChanged = function(s)",
        "        write('ProficiencyExperienceChanged to ' .. s:GetProficiencyExperience())",
        "    end",
        "    write('notice watch ready: pet ' .. tostring(me:GetPet() ~= nil) .. ', experience ' ..",
        "        info:GetProficiencyExperience())",
        "end",
        "HelloNoticeWatch:SetWantsUpdates(true)",
    };
    plugin.loadLines.insert(plugin.loadLines.end(), lines.begin(), lines.end());
    ASSERT_NO_FATAL_FAILURE(EnterWorld(plugin));
    ASSERT_TRUE(WaitForScript(ready)) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/nopet"));
    EXPECT_TRUE(WaitForScript("PetChanged to none")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/pet"));
    EXPECT_TRUE(WaitForScript("PetChanged to a pet")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/recraft"));
    const std::string removed = "RecipeRemoved 1 Iron Nail of 1";
    const std::string changed =
        "ProficiencyExperienceChanged to " + std::to_string(testworld::scripts::kRecraftedExperience);
    const std::string added = "RecipeAdded 1 Iron Nail";
    EXPECT_TRUE(WaitForScript(added)) << Everything();
    const std::string log = ScriptLog();
    const std::size_t at[] = {log.find(removed), log.find(changed), log.find(added)};
    EXPECT_NE(at[0], std::string::npos) << log;
    EXPECT_NE(at[1], std::string::npos) << log;
    // The removal comes first; the refresh tells the change before it lists the recipe again.
    EXPECT_LT(at[0], at[1]) << log;
    EXPECT_LT(at[1], at[2]) << log;
    EndCleanly();
}
