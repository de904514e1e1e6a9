// The in-game root's windows in the test world, played as a person plays them: the plug-in
// window's options tab shows the panel a loaded plug-in offers, and the item slots' commands the
// root hands to the slot under the pointer raise a slot's question. Each case checks the client's
// log and its screenshots by structure. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldQuickSlots.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerText.h"
#include "integration/support/character/TestWorldRenameWindow.h"
#include "integration/support/frontend/TestWorldSupportPanel.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/panels/TestWorldAlternatePanels.h"
#include "integration/support/panels/TestWorldCategoryTabs.h"
#include "integration/support/panels/TestWorldCommandMenu.h"
#include "integration/support/panels/TestWorldTabbedWindow.h"
#include "integration/support/plugins/TestWorldPluginWindow.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldNoticeMessage.h"
#include "integration/support/prompts/TestWorldNpcEntries.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/world/TestWorldTrackedEntity.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRootsStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kRootsPrintKey = 0xFF61, kRootsPluginKey = 0x0070; // P
constexpr unsigned long kRootsMapKey = 0x006D; // M
// The plug-in's options panel: a control of this colour and size.
constexpr std::uint32_t kRootsOptionsColour = 0xE633E6;
constexpr int kRootsOptionsWidth = 200, kRootsOptionsHeight = 80;
// The plug-in's picture (its description's Image): one colour.
constexpr std::uint32_t kRootsLogoColour = 0x20C0C0;

} // namespace

// What the in-game root's scenarios play on: one client in the test world, on a display of its
// own. A case of its own client owns one (TestWorldRootsScenario); the cases that leave the client
// as they found it share one (TestWorldRootsShared).
class TestWorldRootsPlay : public ::testing::Test {
protected:
    // What the server heard, which outlives the server.
    struct WorldExtras {
        std::mutex heardLock;
        std::vector<std::pair<std::uint32_t, std::u16string>> heard;
    };
    using World = testsupport::ClientWorld<WorldExtras>;
    virtual World& TheWorld() = 0;
    virtual const World& TheWorld() const = 0;

    // Why the world cannot be played here ("" when it can): no X libraries, no display.
    static std::string PrepareDisplay(World& world)
    {
        return testsupport::PrepareClientDisplay(world.ownDisplay, world.display, 1024, 768, kRootsStepLimit);
    }
    static void PrepareHome(World& world) { testsupport::PrepareClientHome(world.home, world.server); }
    static std::string LogPathOf(const World& world) { return world.home.StateHome() + "/Qorin/qorin.log"; }
    static std::string EverythingOf(const World& world)
    {
        return testsupport::ReadWholeFile(world.home.Path("output.txt")) + testsupport::ReadWholeFile(LogPathOf(world));
    }
    static void EnterWorldOf(World& world, std::uint16_t chatPort)
    {
        ASSERT_TRUE(world.server.IsOpen());
        testworld::QueueTestWorldSession(world.server);
        world.server.Start();
        ASSERT_TRUE(world.StartClientInWindow(chatPort));
        ASSERT_TRUE(testsupport::WaitForText(LogPathOf(world), "StartupCharacterEntry: the first frame of the world was drawn",
                                             world.client, kRootsStepLimit))
            << EverythingOf(world);
        // No settle here: each case waits for the line of what its first step needs.
        ASSERT_TRUE(testsupport::FindProcessWindow(world.display, world.client.GetPid(), kRootsStepLimit, world.window))
            << EverythingOf(world);
    }

    // The text messages (client message 0x30000038) the game scripts send the server, with their
    // word, from now on.
    void HearScriptMessages()
    {
        World& world = TheWorld();
        world.server.SetClientMessageHandler([&world](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
            if (typeId != Msg_30000038::kTypeId) return;
            auto* message = new Msg_30000038();
            const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
            HRESULT status = E_FAIL;
            message->SetPackedData(&status, slice, true, true);
            if (SUCCEEDED(status)) {
                const std::lock_guard<std::mutex> lock(world.heardLock);
                world.heard.emplace_back(message->word, std::u16string(message->text.CStr()));
            }
            message->Release();
        });
    }
    long Heard(std::uint32_t word, const std::u16string& text)
    {
        const std::lock_guard<std::mutex> lock(TheWorld().heardLock);
        return static_cast<long>(std::count(TheWorld().heard.begin(), TheWorld().heard.end(), std::make_pair(word, text)));
    }
    // What the server heard, for a failure's message.
    std::string HeardList()
    {
        const std::lock_guard<std::mutex> lock(TheWorld().heardLock);
        std::string out;
        for (const auto& [word, text] : TheWorld().heard) {
            out += (out.empty() ? "" : ", ") + std::to_string(word) + " \"";
            for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
            out += "\"";
        }
        return out.empty() ? "nothing" : out;
    }
    // Waits until the server heard the message once.
    bool WaitForHeard(std::uint32_t word, const std::u16string& text)
    {
        for (const auto end = testsupport::Deadline(10s);
             Heard(word, text) == 0 && std::chrono::steady_clock::now() < end && TheWorld().client.IsRunning();)
            std::this_thread::sleep_for(50ms);
        return Heard(word, text) != 0;
    }

    std::string Work() const { return TheWorld().home.Path("work"); }
    std::string OutputPath() const { return TheWorld().home.Path("output.txt"); }
    std::string LogPath() const { return TheWorld().home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, TheWorld().client, kRootsStepLimit); }
    // What plug-ins write.
    std::string ScriptLogPath() const { return TheWorld().home.DataHome() + "/Qorin/Script.log"; }
    bool WaitForScriptLog(const std::string& text)
    {
        return testsupport::WaitForText(ScriptLogPath(), text, TheWorld().client, kRootsStepLimit);
    }

    // With a chat port, the client's chat logon goes to the chat server there.
    void EnterWorld(std::uint16_t chatPort = 0) { EnterWorldOf(TheWorld(), chatPort); }

    // The world entered in the alternate play mode: the character screen's request for it, which
    // the server grants with the test world's character.
    void EnterAlternateWorld()
    {
        testsupport::TestWorldServer& server = TheWorld().server;
        ASSERT_TRUE(server.IsOpen());
        testworld::QueueTestWorldSession(server);
        server.SetClientMessageHandler([&server](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
            if (typeId != 0xDC) return;
            auto* granted = new Evt_CharGenSuccess();
            granted->character.id = testworld::kFirstCharacter;
            granted->character.name = RefWString(testworld::kPlayerName);
            server.Send(granted);
        });
        TheWorld().server.Start();
        ASSERT_TRUE(TheWorld().StartClientInWindow(0, {{"QORIN_CHARACTER_REQUEST", "alternate"}}));
        ASSERT_TRUE(WaitForLog("gmPVPGameplayUI::ExitPortalSpace_Done: called.")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(TheWorld().display, TheWorld().client.GetPid(), kRootsStepLimit,
                                                   TheWorld().window))
            << Everything();
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, key)); }
    void Click(int x, int y) { ASSERT_TRUE(testsupport::ClickInWindow(TheWorld().display, TheWorld().window.id, 1, x, y)); }

    // Pictures until one shows what `shows` looks for (`what`, for the message of a wait that gives
    // up), or the machine's stretch of `limit` passed: the last one.
    template <class Shows>
    testsupport::Picture ShotUntil(const std::string& label, Shows shows, const std::string& what = "",
                                   std::chrono::milliseconds limit = 10s)
    {
        const std::string waited =
            "the client's picture " + label + " to show " + (what.empty() ? "what it is checked for" : what);
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, waited.c_str(), limit);
    }

    // The client's picture, taken with its screenshot key.
    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", TheWorld().shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(TheWorld().display, TheWorld().window.id, kRootsPrintKey)
                          : testsupport::PressKeyInWindow(TheWorld().display, TheWorld().window.id, kRootsPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(TheWorld().home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-roots-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// A case of its own client: it changes what a later case would find (the player's script
// answered, an item used, a plug-in loaded, the alternate play mode, chat lines) or reads what
// only a fresh client shows.
class TestWorldRootsScenario : public TestWorldRootsPlay {
protected:
    World& TheWorld() override { return m_world; }
    const World& TheWorld() const override { return m_world; }

    void SetUp() override
    {
        const std::string skip = PrepareDisplay(m_world);
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome(m_world));
    }

    void EndCleanly()
    {
        m_world.client.Terminate();
        EXPECT_EQ(m_world.client.Wait(kRootsStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-roots-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

private:
    World m_world;
};

// The windows a key or the game opens and a click on their close control closes, over one client
// the suite shares (the test world, no chat server): each case closes what it opened and waits
// until the picture shows it gone, so the next finds the client as it entered the world. The
// client ends with code 0 after the last case.
class TestWorldRootsShared : public TestWorldRootsPlay {
protected:
    static void SetUpTestSuite()
    {
        s_shared.Open();
        s_shared.StartOnce(PrepareDisplay, PrepareHome, [](World& world) { EnterWorldOf(world, 0); });
    }
    static void TearDownTestSuite() { s_shared.Close(); }

    World& TheWorld() override { return *s_shared; }
    const World& TheWorld() const override { return *s_shared; }

    void SetUp() override { s_shared.Join(); }
    void EndCleanly() { s_shared.EndCase(); }

private:
    static inline testsupport::SharedClientSuite<World> s_shared;
};

namespace {
[[maybe_unused]] const bool kRootsSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldRootsShared");
} // namespace

// P, the plug-in's row, then the Options tab: the Info page shows the picture the plug-in's
// description names, and the Options page the control the plug-in's GetOptionsPanel returns,
// which the Info page does not.
TEST_F(TestWorldRootsScenario, thePluginWindowsOptionsTabShouldShowThePanelThePluginOffers)
{
    using F = testworld::PluginWindowFrame;
    testworld::TestWorldPlugin plugin;
    plugin.loadLines.clear();
    plugin.image = "Tester/Hello/Logo.tga";
    plugin.files.emplace_back("Logo.tga", testworld::TestWorldSolidPicture(F::kPictureSize, F::kPictureSize, kRootsLogoColour));
    char colour[64];
    std::snprintf(colour, sizeof colour, "Morvane.UI.Color(%.3f, %.3f, %.3f)", ((kRootsOptionsColour >> 16) & 0xFF) / 255.0,
                  ((kRootsOptionsColour >> 8) & 0xFF) / 255.0, (kRootsOptionsColour & 0xFF) / 255.0);
    plugin.mainLines = {
        "import 'Morvane.UI'",
        "HelloOptions = Morvane.UI.Control()",
        "HelloOptions:SetSize(" + std::to_string(kRootsOptionsWidth) + ", " + std::to_string(kRootsOptionsHeight) + ")",
        std::string("HelloOptions:SetBackColor(") + colour + ")",
        "plugin.GetOptionsPanel = function(self) Morvane.Shell.WriteLine('options panel asked') return HelloOptions end",
    };
    ASSERT_TRUE(
        testworld::WriteTestWorldPlugins(TheWorld().server, TheWorld().home.DataHome() + "/Qorin", "tester", plugin));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Plug-ins: auto-load ran (1 plug-ins)")) << Everything();
    std::this_thread::sleep_for(2s);
    Press(kRootsPluginKey);
    std::this_thread::sleep_for(700ms);
    Click(F::kX + F::kListX + 40, F::kY + F::kListY + F::kRowHeight / 2);
    ASSERT_TRUE(WaitForScriptLog("options panel asked")) << "selecting the loaded plug-in did not ask for its panel"
                                                         << Everything() << testsupport::ReadWholeFile(ScriptLogPath());
    const int pageX = F::kX + F::kPageX, pageY = F::kY + F::kPageY;
    const testsupport::Picture info = ShotUntil("plugin-info", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, pageX + F::kPictureX, pageY + F::kPictureY, F::kPictureSize,
                                       F::kPictureSize, kRootsLogoColour) >= F::kPictureSize * F::kPictureSize / 2;
    });
    const int onInfo = testsupport::PixelsNear(info, pageX, pageY, F::kPageWidth, F::kPageHeight, kRootsOptionsColour);
    const int onPicture = testsupport::PixelsNear(info, pageX + F::kPictureX, pageY + F::kPictureY, F::kPictureSize,
                                                  F::kPictureSize, kRootsLogoColour);
    std::printf("Plug-in picture: %d of %d pixels in its colour\n", onPicture, F::kPictureSize * F::kPictureSize);
    EXPECT_GE(onPicture, F::kPictureSize * F::kPictureSize / 2) << "the Info page does not show the plug-in's picture";
    Click(F::kX + F::kPageX + 70 + 45, F::kY + 20);
    const int area = kRootsOptionsWidth * kRootsOptionsHeight;
    const testsupport::Picture options = ShotUntil("plugin-options", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, pageX, pageY, F::kPageWidth, F::kPageHeight, kRootsOptionsColour) >=
               area / 2;
    });
    const int onOptions =
        testsupport::PixelsNear(options, pageX, pageY, F::kPageWidth, F::kPageHeight, kRootsOptionsColour);
    std::printf("Plug-in options panel: %d pixels on the Info page, %d on the Options page, of %d\n", onInfo,
                onOptions, area);
    EXPECT_LT(onInfo, area / 10) << "the options panel shows on the Info page";
    EXPECT_GE(onOptions, area / 2) << "the Options tab does not show the plug-in's panel";
    EndCleanly();
}

// F2 opens bag 2 with its Red Apple; Control and a click on the apple's slot is the slot's question
// command, which the in-game root sends to the slot under the pointer: the slot asks "Use this
// item?" in the question box, and No closes it; the slot hears that answer to its own question.
TEST_F(TestWorldRootsScenario, aControlClickOnABagItemShouldAskItsQuestionBeforeTheItemIsUsed)
{
    using B = testworld::BagWindowFrame;
    using Q = testworld::QuestionBoxFrame;
    constexpr unsigned long kBag2Key = 0xFFBF; // F2
    const testworld::BagItem& apple = testworld::kOtherBagItems[0];
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The bags show again once the items given at entry reached them: the apple is in its slot.
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "Inventory: 6 bags shown (9 slots)", 1, TheWorld().client,
                                                kRootsStepLimit))
        << Everything();
    const testsupport::Picture before = Shot("question-before");
    Press(kBag2Key);
    char shown[96];
    std::snprintf(shown, sizeof shown, "Bag panel: window 0x%08X shown (1 slots)",
                  static_cast<unsigned>(B::kOtherWindows[0]));
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    const int slotX = B::kX + B::kGridX + B::kSlotSize / 2;
    const int slotY = B::kY + B::kHeight + 4 + B::kOtherGridY + B::kSlotSize / 2;
    char asked[96];
    std::snprintf(asked, sizeof asked, "asks about item 0x%016llX", static_cast<unsigned long long>(apple.id));
    // The item may reach its slot a moment after the bag shows: click again until it asks.
    bool question = false;
    for (const auto end = testsupport::Deadline(20s); !question && std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(testsupport::ControlClickInWindow(TheWorld().display, TheWorld().window.id, 1, slotX, slotY));
        question = testsupport::WaitForText(LogPath(), asked, TheWorld().client, 3s);
    }
    ASSERT_TRUE(question) << "the slot under the pointer never asked\n" << Everything();
    // The box and its text: the letters are the pixels of the text's line that are not the box's teal.
    const int area = Q::kWidth * Q::kHeight, textArea = Q::kTextWidth * Q::kTextHeight;
    const auto box = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    };
    const auto letters = [&](const testsupport::Picture& shot) {
        return textArea - testsupport::PixelsNear(shot, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth,
                                                  Q::kTextHeight, Q::kColour);
    };
    const testsupport::Picture open = ShotUntil(
        "question", [&](const testsupport::Picture& shot) { return box(shot) >= area / 3 && letters(shot) > 20; },
        "the question box with its text", 15s);
    std::printf("Item question: %d box pixels before, %d asked, %d letter pixels\n", box(before), box(open),
                letters(open));
    EXPECT_LT(box(before), area / 10) << "the question box showed before the click";
    EXPECT_GE(box(open), area / 3) << "the slot's question box does not show" << Everything();
    EXPECT_GT(letters(open), 20) << "the question box shows no text";
    Click(Q::kX + Q::kNoX + Q::kButtonWidth / 2, Q::kY + Q::kButtonY + Q::kButtonHeight / 2);
    const int left = box(ShotUntil(
        "question-answered", [&](const testsupport::Picture& shot) { return box(shot) < area / 10; },
        "the question box gone after No", 15s));
    EXPECT_LT(left, area / 10) << "No left the question box up";
    // The slot that asked hears the answer, No, and hands it to the item's use.
    char answered[128];
    std::snprintf(answered, sizeof answered, "hears the answer 0 to its question about item 0x%016llX",
                  static_cast<unsigned long long>(apple.id));
    EXPECT_TRUE(WaitForLog(answered)) << "the slot did not hear its question's answer\n" << Everything();
    const std::string log = Log();
    if (const std::size_t at = log.find(answered); at != std::string::npos) {
        const std::size_t begin = log.rfind('\n', at) + 1;
        std::printf("Item question: %s\n", log.substr(begin, log.find('\n', at) - begin).c_str());
    }
    EndCleanly();
}

// Key 1 is the quick-slot table's command of slot 0: the root's quick-slot key map reads the table
// from the game data, and the key runs the scripts' quick-slot use with that slot, which tells the
// server the slot it was given.
TEST_F(TestWorldRootsScenario, keyOneShouldUseTheQuickSlotTheGameDataGivesIt)
{
    constexpr unsigned long kQuickSlotKey = 0x0031; // 1
    HearScriptMessages();
    const auto used = [&] {
        return Heard(static_cast<std::uint32_t>(testworld::kQuickSlot), std::u16string(testworld::kQuickSlotUsedText));
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("gmShortcutKeyMap: 1 quick-slot commands of 1 table entries")) << Everything();
    EXPECT_EQ(used(), 0) << "the quick slot was used before its key";
    Press(kQuickSlotKey);
    ASSERT_TRUE(WaitForLog("GamePlayUI: shortcut slot " + std::to_string(testworld::kQuickSlot) +
                           " used (script 0x01790006, finished)"))
        << "key 1 did not use its quick slot\n" << Everything();
    WaitForHeard(static_cast<std::uint32_t>(testworld::kQuickSlot), std::u16string(testworld::kQuickSlotUsedText));
    EXPECT_EQ(used(), 1) << "the scripts' quick-slot use did not tell the server its slot\n" << Everything();
    EndCleanly();
}

// /confirm has the game ask the player a question: the in-game root opens it as its confirm
// dialog in the question box, with the question's text, and the player's Yes reaches the player's
// answer script, which tells the server the answer.
TEST_F(TestWorldRootsScenario, aQuestionTheGameAsksShouldShowAndItsAnswerReachThePlayersScript)
{
    using Q = testworld::QuestionBoxFrame;
    constexpr unsigned long kReturnKey = 0xFF0D;
    const std::u16string answered(testworld::scripts::kConfirmAnsweredText);
    HearScriptMessages();
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const int area = Q::kWidth * Q::kHeight, textArea = Q::kTextWidth * Q::kTextHeight;
    const auto box = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    };
    const auto letters = [&](const testsupport::Picture& shot) {
        return textArea - testsupport::PixelsNear(shot, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth,
                                                  Q::kTextHeight, Q::kColour);
    };
    const testsupport::Picture before = Shot("confirm-before");
    const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
    Press(kReturnKey);
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, TheWorld().client, kRootsStepLimit))
        << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "/confirm"));
    Press(kReturnKey);
    ASSERT_TRUE(WaitForLog("Game play dialogs: a question dialog is request")) << Everything();
    const testsupport::Picture open = ShotUntil(
        "confirm", [&](const testsupport::Picture& shot) { return box(shot) >= area / 3 && letters(shot) > 20; },
        "the question box with its text", 15s);
    std::printf("Confirm question: %d box pixels before, %d asked, %d letter pixels\n", box(before), box(open),
                letters(open));
    EXPECT_LT(box(before), area / 10) << "the question box showed before the command";
    EXPECT_GE(box(open), area / 3) << "the question box does not show" << Everything();
    EXPECT_GT(letters(open), 20) << "the question box shows no text";
    EXPECT_EQ(Heard(1, answered), 0) << "the answer went before the player gave it";
    Click(Q::kX + Q::kYesX + Q::kButtonWidth / 2, Q::kY + Q::kButtonY + Q::kButtonHeight / 2);
    EXPECT_TRUE(WaitForHeard(1, answered)) << "the player's yes did not reach the answer script (" << HeardList()
                                           << ")\n"
                                           << Everything();
    EXPECT_EQ(Heard(0, answered), 0) << "the answer reached the script as a no";
    EndCleanly();
}

// F11 opens the command menu: its entries from the game data (the game window's entry and the
// "Windows" group entry) in its frame, each a bar with its caption; resting the pointer on the group
// entry opens the group's submenu beside the menu with its two entries, a click on an entry runs
// its command, and Escape closes the menus.
TEST_F(TestWorldRootsScenario, theCommandMenuKeyShouldShowItsEntriesAndAGroupEntryItsSubmenu)
{
    using M = testworld::CommandMenuFrame;
    using S = testworld::CommandSubmenuFrame;
    // The game UI hears that the player is ready (its notice builds the entries) once the chat
    // server's first line arrives.
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(testworld::WriteChatSettings(Work(), chat.GetPort()));
    testworld::QueueTestWorldChat(chat, LogPath());
    chat.Start();
    ASSERT_NO_FATAL_FAILURE(EnterWorld(chat.GetPort()));
    ASSERT_TRUE(WaitForLog("Command menu: 2 entries, 1 groups, 0 waiting")) << Everything();
    const testsupport::Picture before = Shot("command-menu-before");
    const int area = M::kWidth * M::kHeight;
    EXPECT_LT(testsupport::PixelsNear(before, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour), area / 10)
        << "the command menu showed before its key";
    Press(testworld::kCommandMenuKeySym);
    ASSERT_TRUE(WaitForLog("Command menu: opened with 2 entries")) << Everything();
    const testsupport::Picture open = ShotUntil("command-menu", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour) >= area / 5;
    });
    const int frame = testsupport::PixelsNear(open, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
    std::printf("Command menu: %d frame pixels of %d\n", frame, area);
    EXPECT_GE(frame, area / 5) << "the command menu's frame does not show";
    // Each entry's bar with its caption's ink over it.
    const int barWidth = M::kWidth - 16;
    for (int row = 0; row < 2; ++row) {
        const int top = M::kY + 6 + row * M::kEntryHeight + 2;
        const int bar = testsupport::PixelsNear(open, M::kX + 8, top, barWidth, M::kEntryHeight - 4, 0xFF60C080);
        std::printf("Command menu entry %d: %d bar pixels\n", row, bar);
        EXPECT_GE(bar, barWidth * (M::kEntryHeight - 4) / 3) << "entry " << row << " is not drawn";
        // The caption's ink stands on the bar.
        EXPECT_LE(bar, barWidth * (M::kEntryHeight - 4) - 60) << "entry " << row << " shows no caption";
    }
    EXPECT_LT(testsupport::PixelsNear(open, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour),
              S::kWidth * S::kHeight / 10)
        << "the submenu showed before its group entry was rested on";
    // The pointer rests on the group entry (the second row) past the menu's delay.
    ASSERT_TRUE(testsupport::MovePointerInWindow(TheWorld().display, TheWorld().window.id, M::kX + 40, M::kY + 6 + M::kEntryHeight + 10));
    ASSERT_TRUE(WaitForLog("Command menu: the submenu of group 0x10000A41 shows 2 entries")) << Everything();
    // The entry's cursor picture became the system cursor (it is not drawn into the frame).
    EXPECT_TRUE(WaitForLog("UI cursor: the system cursor shows the UI's picture 0x41000C63 (16 x 16, hot spot 1, 2)"))
        << Everything();
    const testsupport::Picture submenu = ShotUntil("command-submenu", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour) >=
               S::kWidth * S::kHeight / 5;
    });
    const int submenuFrame = testsupport::PixelsNear(submenu, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour);
    std::printf("Command submenu: %d frame pixels of %d\n", submenuFrame, S::kWidth * S::kHeight);
    EXPECT_GE(submenuFrame, S::kWidth * S::kHeight / 5) << "the group's submenu does not show";
    for (int row = 0; row < 2; ++row) {
        const int top = S::kY + 6 + row * M::kEntryHeight + 2;
        const int bar = testsupport::PixelsNear(submenu, S::kX + 8, top, barWidth, M::kEntryHeight - 4, 0xFF60C080);
        EXPECT_GE(bar, barWidth * (M::kEntryHeight - 4) / 3) << "submenu entry " << row << " is not drawn";
        EXPECT_LE(bar, barWidth * (M::kEntryHeight - 4) - 60) << "submenu entry " << row << " shows no caption";
    }
    // A click on the first entry runs its command: the game window of J opens.
    Click(M::kX + 40, M::kY + 6 + 10);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x10000048 opens window 0x1000280E"))
        << "the entry's click did not run its command\n" << Everything();
    Press(0xFF1B); // Escape
    const testsupport::Picture closed = ShotUntil("command-menu-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour) < area / 10 &&
               testsupport::PixelsNear(shot, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour) <
                   S::kWidth * S::kHeight / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour), area / 10)
        << "Escape left the command menu open";
    EXPECT_LT(testsupport::PixelsNear(closed, S::kX, S::kY, S::kWidth, S::kHeight, S::kColour),
              S::kWidth * S::kHeight / 10)
        << "Escape left the submenu open";
    EndCleanly();
}

// F7 opens the support panel: its window with its title, its close control and its web view, an
// empty page (the test world names no support address, so no page is asked for); its X closes it.
TEST_F(TestWorldRootsShared, theSupportKeyShouldOpenTheSupportPanelAndItsCloseControlCloseIt)
{
    using F = testworld::SupportPanelFrame;
    const testsupport::Picture before = Shot("support-before");
    const int area = F::kWidth * F::kHeight;
    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the support panel showed before its key";
    Press(testworld::kSupportPanelKeySym);
    ASSERT_TRUE(WaitForLog("SupportWebPanel: opened, web view found, no support address to request")) << Everything();
    const testsupport::Picture open = ShotUntil("support", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Support panel: %d frame pixels of %d\n", frame, area);
    EXPECT_GE(frame, area / 4) << "the support panel's frame does not show";
    // The web view stands inside the frame as an empty page.
    const int viewArea = (F::kWidth - 24) * (F::kHeight - 48);
    EXPECT_GE(testsupport::PixelsNear(open, F::kX + 12, F::kY + 36, F::kWidth - 24, F::kHeight - 48, 0xFFFFFFFF),
              viewArea / 2)
        << "the support panel's web view does not show";
    const int titleArea = F::kTitleWidth * F::kTitleHeight;
    const int titleInk = titleArea - testsupport::PixelsNear(open, F::kX + F::kTitleX, F::kY + F::kTitleY,
                                                             F::kTitleWidth, F::kTitleHeight, F::kColour);
    EXPECT_GE(titleInk, 40) << "the support panel's title shows no text";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    ASSERT_TRUE(WaitForLog("SupportWebPanel: closed")) << Everything();
    const testsupport::Picture closed = ShotUntil("support-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the support panel stayed after its close control";
    EndCleanly();
}

// The game's rename request (server message 0x30000026) opens the rename window in the world for
// the player: its frame and title, a row for each of the account's characters and its name box;
// its Cancel closes it.
TEST_F(TestWorldRootsShared, theGamesRenameRequestShouldOpenTheRenameWindowWithTheAccountsCharacters)
{
    using F = testworld::RenameWindowFrame;
    const testsupport::Picture before = Shot("rename-before");
    const int area = F::kWidth * F::kHeight;
    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the rename window showed before the request";
    TheWorld().server.Send(new Msg_30000026());
    ASSERT_TRUE(WaitForLog("Rename window: opened for 0x0200000000000001, window shown")) << Everything();
    const testsupport::Picture open = ShotUntil("rename", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Rename window: %d frame pixels of %d\n", frame, area);
    EXPECT_GE(frame, area / 4) << "the rename window's frame does not show";
    int rows = 0;
    bool inRow = false;
    for (int y = F::kY + F::kListY; y < F::kY + F::kListY + F::kListHeight; ++y) {
        const bool bar =
            testsupport::PixelsNear(open, F::kX + F::kListX, y, F::kListWidth, 1, F::kRowColour) >= F::kListWidth / 3;
        if (bar && !inRow) ++rows;
        inRow = bar;
    }
    std::printf("Rename window: %d character rows\n", rows);
    EXPECT_GE(rows, 1) << "the rename window lists no character";
    Click(F::kX + F::kCancelX + F::kButtonWidth / 2, F::kY + F::kButtonsY + F::kButtonHeight / 2);
    ASSERT_TRUE(WaitForLog("Rename window: cancelled")) << Everything();
    const testsupport::Picture closed = ShotUntil("rename-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the rename window stayed after Cancel";
    EndCleanly();
}

// F8 opens the social tab window on its first tab ("Friends", though the layout starts on
// "Others"): its frame, its title and the first tab's page; a click on "Others" shows the other
// page; its X closes the window.
TEST_F(TestWorldRootsShared, theSocialTabKeyShouldOpenTheTabWindowOnItsFirstTab)
{
    using F = testworld::SocialTabsFrame;
    const testsupport::Picture before = Shot("social-tabs-before");
    const int area = F::kWidth * F::kHeight, pageArea = F::kPageWidth * F::kPageHeight;
    EXPECT_LT(testsupport::PixelsNear(before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the social tab window showed before its key";
    Press(testworld::kSocialTabsKeySym);
    ASSERT_TRUE(WaitForLog("Social tab window: opened, on its first tab")) << Everything();
    const testsupport::Picture open = ShotUntil("social-tabs", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4 &&
               testsupport::PixelsNear(shot, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                       F::kFirstPageColour) >= pageArea / 2;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    const int first = testsupport::PixelsNear(open, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                              F::kFirstPageColour);
    const int second = testsupport::PixelsNear(open, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth,
                                               F::kPageHeight, F::kSecondPageColour);
    std::printf("Social tab window: %d frame pixels of %d; first page %d, second %d of %d\n", frame, area, first,
                second, pageArea);
    EXPECT_GE(frame, area / 4) << "the social tab window's frame does not show";
    EXPECT_GE(first, pageArea / 2) << "the window did not open on its first tab";
    EXPECT_LT(second, pageArea / 10) << "the second tab's page shows too";
    Click(F::kX + 100 + 42, F::kY + 32 + 11);
    const testsupport::Picture other = ShotUntil("social-tabs-other", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                       F::kSecondPageColour) >= pageArea / 2;
    });
    EXPECT_GE(testsupport::PixelsNear(other, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                      F::kSecondPageColour),
              pageArea / 2)
        << "a click on the second tab did not show its page";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    const testsupport::Picture closed = ShotUntil("social-tabs-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the social tab window stayed after its close button";
    EndCleanly();
}

// F9 opens the tracked entity panel: its frame with the feature's available look (no gate in the
// test world's data); a click on Rename shows the rename editor; X closes the panel and the
// editor with it.
TEST_F(TestWorldRootsShared, theTrackedEntityKeyShouldOpenItsPanelAndRenameShowItsEditor)
{
    using F = testworld::TrackedEntityFrame;
    const int area = F::kWidth * F::kHeight;
    const int availableArea = F::kAvailableWidth * F::kAvailableHeight, editArea = F::kEditWidth * F::kEditHeight;
    Press(testworld::kTrackedEntityKeySym);
    ASSERT_TRUE(WaitForLog("Tracked entity panel: opened, the feature available")) << Everything();
    const testsupport::Picture open = ShotUntil("tracked-entity", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 3;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Tracked entity panel: %d frame pixels of %d\n", frame, area);
    EXPECT_GE(frame, area / 3) << "the tracked entity panel's frame does not show";
    EXPECT_GE(testsupport::PixelsNear(open, F::kX + F::kAvailableX, F::kY + F::kAvailableY, F::kAvailableWidth,
                                      F::kAvailableHeight, F::kAvailableColour),
              availableArea / 2)
        << "the panel does not show the feature's available look";
    EXPECT_LT(testsupport::PixelsNear(open, F::kX + F::kEditX, F::kY + F::kEditY, F::kEditWidth, F::kEditHeight,
                                      F::kEditColour),
              editArea / 10)
        << "the rename editor shows before Rename";
    Click(F::kX + F::kRenameX + F::kRenameWidth / 2, F::kY + F::kRenameY + F::kRenameHeight / 2);
    ASSERT_TRUE(WaitForLog("Tracked entity panel: the rename editor shows")) << Everything();
    const testsupport::Picture editing = ShotUntil("tracked-entity-rename", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kEditX, F::kY + F::kEditY, F::kEditWidth, F::kEditHeight,
                                       F::kEditColour) >= editArea / 3;
    });
    EXPECT_GE(testsupport::PixelsNear(editing, F::kX + F::kEditX, F::kY + F::kEditY, F::kEditWidth, F::kEditHeight,
                                      F::kEditColour),
              editArea / 3)
        << "Rename did not show the rename editor";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    const testsupport::Picture closed = ShotUntil("tracked-entity-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the tracked entity panel stayed after X";
    EndCleanly();
}

// F10 opens the player text panel through the panel manager: its frame and title; Edit shows the
// editor popup and its Cancel hides it; the panel's X closes the panel.
TEST_F(TestWorldRootsShared, thePlayerTextKeyShouldOpenThePanelAndEditShowItsEditor)
{
    using F = testworld::PlayerTextFrame;
    using E = testworld::PlayerTextEditorFrame;
    const int area = F::kWidth * F::kHeight, editorArea = E::kWidth * E::kHeight;
    Press(testworld::kPlayerTextKeySym);
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100001D0 opens window 0x1000284D")) << Everything();
    const testsupport::Picture open = ShotUntil("player-text", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 3;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Player text panel: %d frame pixels of %d\n", frame, area);
    EXPECT_GE(frame, area / 3) << "the player text panel's frame does not show";
    const int titleArea = F::kTitleWidth * F::kTitleHeight;
    EXPECT_GE(titleArea - testsupport::PixelsNear(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth,
                                                  F::kTitleHeight, F::kColour),
              40)
        << "the player text panel's title shows no text";
    EXPECT_LT(testsupport::PixelsNear(open, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour), editorArea / 10)
        << "the editor shows before Edit";
    Click(F::kX + F::kEditX + F::kEditWidth / 2, F::kY + F::kEditY + F::kEditHeight / 2);
    const testsupport::Picture editing = ShotUntil("player-text-editor", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour) >= editorArea / 3;
    });
    EXPECT_GE(testsupport::PixelsNear(editing, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour), editorArea / 3)
        << "Edit did not show the editor";
    Click(E::kX + E::kCancelX + E::kButtonWidth / 2, E::kY + E::kButtonY + E::kButtonHeight / 2);
    const testsupport::Picture cancelled = ShotUntil("player-text-cancelled", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour) < editorArea / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(cancelled, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour), editorArea / 10)
        << "Cancel left the editor open";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    ASSERT_TRUE(WaitForLog("Panel manager: command")) << Everything();
    const testsupport::Picture closed = ShotUntil("player-text-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the player text panel stayed after X";
    EndCleanly();
}

// Key 2 opens the category tabs window through the panel manager: its frame and title, on the
// page of the tab its layout selects ("Deeds"); the session removed the tab "Own" of a character
// with the kind flags, which the test world's is not, so its page never shows; a click on "Lore"
// shows that page; X closes the window.
TEST_F(TestWorldRootsShared, theCategoryTabsKeyShouldOpenTheWindowWithoutTheTabThePlayerLacks)
{
    using F = testworld::CategoryTabsFrame;
    ASSERT_TRUE(WaitForLog("Category tabs window: the tabs set up for a plain character, 2 elements removed"))
        << Everything();
    const int area = F::kWidth * F::kHeight, pageArea = F::kPageWidth * F::kPageHeight;
    const auto page = [&](const testsupport::Picture& picture, std::uint32_t colour) {
        return testsupport::PixelsNear(picture, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                       colour);
    };
    Press(testworld::kCategoryTabsKeySym);
    ASSERT_TRUE(WaitForLog("Category tabs window: opened on page 0x10001062")) << Everything();
    const testsupport::Picture open = ShotUntil("category-tabs", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4 &&
               page(shot, F::kDeedsPageColour) >= pageArea / 2;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Category tabs window: %d frame pixels of %d; Deeds %d, Own %d, Lore %d of %d\n", frame, area,
                page(open, F::kDeedsPageColour), page(open, F::kOwnPageColour), page(open, F::kLorePageColour), pageArea);
    EXPECT_GE(frame, area / 4) << "the category tabs window's frame does not show";
    const int titleArea = 120 * 18;
    EXPECT_GE(titleArea - testsupport::PixelsNear(open, F::kX + 10, F::kY + 8, 120, 18, F::kColour), 40)
        << "the window's title shows no text";
    EXPECT_GE(page(open, F::kDeedsPageColour), pageArea / 2) << "the window does not show the Deeds page";
    EXPECT_LT(page(open, F::kOwnPageColour), pageArea / 10) << "the removed tab's page shows";
    EXPECT_LT(page(open, F::kLorePageColour), pageArea / 10) << "a second page shows";
    Click(F::kX + F::kLoreTabX + F::kTabWidth / 2, F::kY + F::kTabsY + F::kTabY + F::kTabHeight / 2);
    const testsupport::Picture lore = ShotUntil("category-tabs-lore", [&](const testsupport::Picture& shot) {
        return page(shot, F::kLorePageColour) >= pageArea / 2 && page(shot, F::kDeedsPageColour) < pageArea / 10;
    });
    EXPECT_GE(page(lore, F::kLorePageColour), pageArea / 2) << "a click on Lore did not show its page";
    EXPECT_LT(page(lore, F::kDeedsPageColour), pageArea / 10) << "the Deeds page stayed";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    const testsupport::Picture closed = ShotUntil("category-tabs-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the category tabs window stayed after X";
    EndCleanly();
}

// Key 3 opens the ledger book, a tabbed window of the panel manager, on its default page
// ("Ledger", though its layout starts on "Notes"): its frame, its title and that page; a click
// on "Notes" shows the other page; X closes the window.
TEST_F(TestWorldRootsShared, theLedgerKeyShouldOpenTheTabbedWindowOnItsDefaultPage)
{
    using F = testworld::TabbedWindowFrame;
    const int area = F::kWidth * F::kHeight, pageArea = F::kPageWidth * F::kPageHeight;
    const auto page = [&](const testsupport::Picture& picture, std::uint32_t colour) {
        return testsupport::PixelsNear(picture, F::kX + F::kPageX, F::kY + F::kPageY, F::kPageWidth, F::kPageHeight,
                                       colour);
    };
    Press(testworld::kTabbedWindowKeySym);
    ASSERT_TRUE(WaitForLog("Tabbed window 0x10004098: opened on page 0x1000409D")) << Everything();
    const testsupport::Picture open = ShotUntil("ledger", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= area / 4 &&
               page(shot, F::kLedgerPageColour) >= pageArea / 2;
    });
    const int frame = testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    std::printf("Ledger book: %d frame pixels of %d; Ledger %d, Notes %d of %d\n", frame, area,
                page(open, F::kLedgerPageColour), page(open, F::kNotesPageColour), pageArea);
    EXPECT_GE(frame, area / 4) << "the ledger book's frame does not show";
    const int titleArea = F::kTitleWidth * F::kTitleHeight;
    EXPECT_GE(titleArea - testsupport::PixelsNear(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth,
                                                  F::kTitleHeight, F::kColour),
              40)
        << "the ledger book's title shows no text";
    EXPECT_GE(page(open, F::kLedgerPageColour), pageArea / 2) << "the window did not open on its default page";
    EXPECT_LT(page(open, F::kNotesPageColour), pageArea / 10) << "the layout's first page shows too";
    Click(F::kX + F::kNotesTabX + F::kTabWidth / 2, F::kY + F::kTabY + F::kTabHeight / 2);
    const testsupport::Picture notes = ShotUntil("ledger-notes", [&](const testsupport::Picture& shot) {
        return page(shot, F::kNotesPageColour) >= pageArea / 2;
    });
    EXPECT_GE(page(notes, F::kNotesPageColour), pageArea / 2) << "a click on Notes did not show its page";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    const testsupport::Picture closed = ShotUntil("ledger-closed", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) < area / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(closed, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), area / 10)
        << "the ledger book stayed after X";
    EndCleanly();
}

// In the alternate play mode F8 and M give the root's own two panels their commands: F8 opens the
// toggled window (its frame and title), whose X closes it; M opens the entity list window (its
// frame, title and state strip), whose X closes it as well. (The ordinary interface's game
// windows once stood beside the root's panels there, so F8 opened the social tab window over the
// toggled window.)
TEST_F(TestWorldRootsScenario, theAlternatePlayModesOwnPanelsShouldOpenByTheirKeysAndCloseByTheirButtons)
{
    using T = testworld::ToggledWindowFrame;
    using E = testworld::EntityListFrame;
    ASSERT_NO_FATAL_FAILURE(EnterAlternateWorld());
    const int toggledArea = T::kWidth * T::kHeight, listArea = E::kWidth * E::kHeight;
    const testsupport::Picture before = Shot("alternate-before");
    EXPECT_LT(testsupport::PixelsNear(before, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour), toggledArea / 10)
        << "the toggled window showed before its key";
    EXPECT_LT(testsupport::PixelsNear(before, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour), listArea / 10)
        << "the entity list window showed before its key";
    Press(testworld::kSocialTabsKeySym);
    ASSERT_TRUE(WaitForLog("Toggled window: opened")) << Everything();
    const testsupport::Picture toggled = ShotUntil("alternate-toggled", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour) >= toggledArea / 3;
    });
    const int frame = testsupport::PixelsNear(toggled, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour);
    std::printf("Toggled window: %d frame pixels of %d\n", frame, toggledArea);
    EXPECT_GE(frame, toggledArea / 3) << "the toggled window's frame does not show";
    EXPECT_GE(T::kTitleWidth * T::kTitleHeight - testsupport::PixelsNear(toggled, T::kX + T::kTitleX,
                                                                         T::kY + T::kTitleY, T::kTitleWidth,
                                                                         T::kTitleHeight, T::kColour),
              40)
        << "the toggled window's title shows no text";
    Click(T::kX + T::kWidth - 18, T::kY + 18);
    ASSERT_TRUE(WaitForLog("Toggled window: closed")) << Everything();
    Press(kRootsMapKey);
    const testsupport::Picture list = ShotUntil("alternate-entity-list", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour) >= listArea / 4 &&
               testsupport::PixelsNear(shot, E::kX + E::kStateX, E::kY + E::kStateY, E::kStateWidth, E::kStateHeight,
                                       E::kStateColour) >= E::kStateWidth * E::kStateHeight / 2 &&
               testsupport::PixelsNear(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour) < toggledArea / 10;
    });
    const int listFrame = testsupport::PixelsNear(list, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour);
    const int state = testsupport::PixelsNear(list, E::kX + E::kStateX, E::kY + E::kStateY, E::kStateWidth,
                                              E::kStateHeight, E::kStateColour);
    std::printf("Entity list window: %d frame pixels of %d, %d state pixels\n", listFrame, listArea, state);
    EXPECT_LT(testsupport::PixelsNear(list, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour), toggledArea / 10)
        << "the toggled window stayed after its X";
    EXPECT_GE(listFrame, listArea / 4) << "the entity list window's frame does not show";
    EXPECT_GE(state, E::kStateWidth * E::kStateHeight / 2) << "the entity list window's state strip does not show";
    // The commands reached the root's panels alone: no game window of the ordinary interface
    // opened for them. The root's social row holds the chat windows, restored for the player.
    EXPECT_EQ(Log().find("Panel manager: command"), std::string::npos) << Everything();
    EXPECT_NE(Log().find("Chat windows: 2 restored"), std::string::npos) << Everything();
    Click(E::kX + E::kWidth - 18, E::kY + 18);
    const testsupport::Picture closed =
        ShotUntil("alternate-entity-list-closed", [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour) < listArea / 10;
        });
    EXPECT_LT(testsupport::PixelsNear(closed, E::kX, E::kY, E::kWidth, E::kHeight, E::kColour), listArea / 10)
        << "the entity list window stayed after its X";
    EndCleanly();
}

// /notice has the game raise its notice message: the notice message panel opens with the
// notice's text on its line; OK closes it, and after a second /notice so does Close.
TEST_F(TestWorldRootsScenario, theGamesNoticeMessageShouldShowItsTextUntilEitherButtonClosesIt)
{
    using N = testworld::NoticeMessageFrame;
    constexpr unsigned long kReturnKey = 0xFF0D;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const int area = N::kWidth * N::kHeight, textArea = N::kTextWidth * N::kTextHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, N::kX, N::kY, N::kWidth, N::kHeight, N::kColour);
    };
    const testsupport::Picture quiet = Shot("notice-before");
    EXPECT_LT(frame(quiet), area / 10) << "the notice message panel showed before the notice";
    const std::string shows = "Notice message panel: shows the notice's text";
    const auto times = [&] {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(shows); at != std::string::npos; at = log.find(shows, at + 1)) ++count;
        return count;
    };
    for (const int button : {N::kOkX, N::kCloseX}) {
        const int before = times();
        const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
        Press(kReturnKey);
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, TheWorld().client, kRootsStepLimit))
            << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "/notice"));
        Press(kReturnKey);
        for (const auto end = testsupport::Deadline(kRootsStepLimit);
             times() == before && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100ms);
        ASSERT_GT(times(), before) << "the notice message did not reach the panel\n" << Everything();
        const testsupport::Picture open =
            ShotUntil(button == N::kOkX ? "notice" : "notice-again",
                      [&](const testsupport::Picture& shot) { return frame(shot) >= area / 3; });
        const int letters = textArea - testsupport::PixelsNear(open, N::kX + N::kTextX, N::kY + N::kTextY,
                                                               N::kTextWidth, N::kTextHeight, N::kColour);
        std::printf("Notice message panel: %d frame pixels of %d, %d letter pixels\n", frame(open), area, letters);
        EXPECT_GE(frame(open), area / 3) << "the notice message panel does not show";
        EXPECT_GT(letters, 40) << "the notice message panel shows no text";
        Click(N::kX + button + N::kButtonWidth / 2, N::kY + N::kButtonY + N::kButtonHeight / 2);
        EXPECT_LT(frame(ShotUntil(button == N::kOkX ? "notice-ok" : "notice-closed",
                                  [&](const testsupport::Picture& shot) { return frame(shot) < area / 10; })),
                  area / 10)
            << "a button of the notice message panel left it open";
    }
    EndCleanly();
}

// "/countdowns" hands the player its countdown entries; Insert then opens the countdown item list
// window: its frame with the title "Countdowns", a row an entry (the item's slot beside its name
// and its countdown), the count against the scripts' maximum, and Refresh. X closes it.
TEST_F(TestWorldRootsScenario, theCountdownKeyShouldOpenTheCountdownListWithThePlayersEntries)
{
    using F = testworld::CountdownListFrame;
    constexpr unsigned long kReturnKey = 0xFF0D;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const int area = F::kWidth * F::kHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    // The pixels of a part of the window that are not its frame: its letters, its slots.
    const auto drawn = [&](const testsupport::Picture& shot, int x, int y, int width, int height) {
        return width * height - testsupport::PixelsNear(shot, F::kX + x, F::kY + y, width, height, F::kColour);
    };
    // The HUD's second column (the flag, the player value group) stands behind part of the list's
    // place in colours near its frame's: what stands there before is the baseline.
    const int standing = frame(Shot("countdowns-before"));
    EXPECT_LT(standing, area / 5) << "the countdown list showed before its key";
    const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
    Press(kReturnKey);
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, TheWorld().client, kRootsStepLimit))
        << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "/countdowns"));
    Press(kReturnKey);
    ASSERT_TRUE(WaitForLog("Countdown item list: 2 of 2 entries listed")) << Everything();
    // The window stays shut until its key.
    EXPECT_LT(frame(Shot("countdowns-given")), standing + area / 10)
        << "the entries opened the countdown list by themselves";
    Press(testworld::kCountdownListKeySym);
    ASSERT_TRUE(WaitForLog("Countdown item list: opened with 2 entries")) << Everything();
    const testsupport::Picture listed =
        ShotUntil("countdowns", [&](const testsupport::Picture& shot) { return frame(shot) >= area / 3; });
    std::printf("Countdown item list: %d frame pixels of %d\n", frame(listed), area);
    EXPECT_GE(frame(listed), area / 3) << "the countdown list's frame does not show";
    EXPECT_GT(drawn(listed, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight), 40) << "the title shows no text";
    EXPECT_GT(drawn(listed, F::kRefreshX, F::kButtonY, F::kRefreshWidth, F::kButtonHeight), 40) << "no Refresh button";
    for (int row = 0; row < static_cast<int>(testworld::kCountdownListEntryCount); ++row) {
        const int top = F::kListY + row * F::kRowHeight;
        const int slot = testsupport::PixelsNear(listed, F::kX + F::kListX + 4, F::kY + top + 4, F::kSlotSize - 8,
                                                 F::kSlotSize - 8, testworld::BagWindowFrame::kSlotColour);
        const int name = drawn(listed, F::kListX + F::kNameX, top + 8, F::kNameWidth, F::kTextHeight);
        const int countdown = drawn(listed, F::kListX + F::kCountdownX, top + 8, F::kCountdownWidth, F::kTextHeight);
        std::printf("Countdown item list row %d: %d slot pixels, %d name pixels, %d countdown pixels\n", row, slot,
                    name, countdown);
        EXPECT_GE(slot, 40) << "row " << row << " shows no item slot";
        EXPECT_GT(name, 30) << "row " << row << " names no item";
        EXPECT_GT(countdown, 20) << "row " << row << " shows no countdown";
    }
    EXPECT_GT(drawn(listed, F::kCountX, F::kCountY, F::kCountWidth, F::kCountHeight), 30) << "the count shows no text";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    ASSERT_TRUE(WaitForLog("Countdown item list: closed")) << Everything();
    EXPECT_LT(frame(ShotUntil("countdowns-closed",
                              [&](const testsupport::Picture& shot) { return frame(shot) < standing + area / 10; })),
              standing + area / 10)
        << "the countdown list stayed after its X";
    EndCleanly();
}

// "," opens the entry list window on the player's own entries: its frame with the title, a row an
// entry the game scripts offer (the record's gold icon, its name and its cost) and the acquire
// button. X closes it.
TEST_F(TestWorldRootsScenario, theEntryListKeyShouldOpenTheEntriesTheScriptsOfferWithTheirIconsNamesAndCosts)
{
    using F = testworld::NpcEntriesFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const int area = F::kWidth * F::kHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const auto drawn = [&](const testsupport::Picture& shot, int x, int y, int width, int height) {
        return width * height - testsupport::PixelsNear(shot, F::kX + x, F::kY + y, width, height, F::kColour);
    };
    EXPECT_LT(frame(Shot("entries-before")), area / 10) << "the entry list showed before its key";
    Press(testworld::kNpcEntriesKeySym);
    ASSERT_TRUE(WaitForLog("Entry list window: opened with 2 entries")) << Everything();
    const testsupport::Picture open =
        ShotUntil("entries", [&](const testsupport::Picture& shot) { return frame(shot) >= area / 3; });
    std::printf("Entry list window: %d frame pixels of %d\n", frame(open), area);
    EXPECT_GE(frame(open), area / 3) << "the entry list's frame does not show";
    EXPECT_GT(drawn(open, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight), 40) << "the title shows no text";
    for (int row = 0; row < static_cast<int>(testworld::kNpcEntryCount); ++row) {
        const int top = F::kListY + row * F::kRowHeight;
        const int icon = testsupport::PixelsNear(open, F::kX + F::kListX + 4, F::kY + top + 5, F::kIconSize - 4,
                                                 F::kIconSize - 4, F::kIconColour);
        const int name = drawn(open, F::kListX + F::kNameX, top + F::kTextY, F::kNameWidth, F::kTextHeight);
        const int cost = drawn(open, F::kListX + F::kCostX, top + F::kTextY, F::kCostWidth, F::kTextHeight);
        std::printf("Entry list row %d: %d icon pixels, %d name pixels, %d cost pixels\n", row, icon, name, cost);
        EXPECT_GE(icon, 100) << "row " << row << " shows no icon";
        EXPECT_GT(name, 30) << "row " << row << " names no entry";
        EXPECT_GT(cost, 20) << "row " << row << " shows no cost";
    }
    EXPECT_GT(drawn(open, F::kAcquireX, F::kAcquireY, F::kAcquireWidth, F::kAcquireHeight), 40)
        << "no acquire button";
    Click(F::kX + F::kWidth - 18, F::kY + 18);
    ASSERT_TRUE(WaitForLog("Entry list window: closed")) << Everything();
    EXPECT_LT(
        frame(ShotUntil("entries-closed", [&](const testsupport::Picture& shot) { return frame(shot) < area / 10; })),
        area / 10)
        << "the entry list stayed after its X";
    EndCleanly();
}

// "/block" has the game block the player and release it: the root suspends its windows, so the
// item confirmation prompt (the one window made suspendable) is held hidden, and the release
// brings it back.
TEST_F(TestWorldRootsScenario, thePlayersBlockShouldHideTheSuspendableWindowsUntilItIsReleased)
{
    constexpr unsigned long kReturnKey = 0xFF0D;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
    Press(kReturnKey);
    ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, TheWorld().client, kRootsStepLimit))
        << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(TheWorld().display, TheWorld().window.id, "/block"));
    Press(kReturnKey);
    EXPECT_TRUE(WaitForLog("gmGamePlayUI: the player is blocked (kind 3): 1 suspendable windows hidden"))
        << Everything();
    EXPECT_TRUE(WaitForLog("gmGamePlayUI: the player's block is released")) << Everything();
    EndCleanly();
}
