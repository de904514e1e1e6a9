// The alert trays' cue and the records' rewards, played as a person plays them: a new alert's
// button asks the game UI's element effects for the alert flash as it shows, and the count button
// asks again when an alert starts waiting in the social windows' tray; the trial's reward list
// shows its standing gain and loss; the pinned frames come back from the player's saved pins and
// the entity panel's pin button toggles them; the developer window's world event list sorts its
// rows by their text and its web request panel sends its token request; the located entry list
// counts its entries and shows a pressed one. Each case checks the client's log and the pixels by
// structure. Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/FontWriter.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldDrawn.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldVitals.h"
#include "integration/support/items/TestWorldTally.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldDeveloperPanel.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/records/TestWorldCollection.h"
#include "integration/support/records/TestWorldNoticeLists.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/world/TestWorldLocatedEntries.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldTheaterStage.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRecordsStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kRecordsReturnKey = 0xFF0D, kRecordsPrintKey = 0xFF61;
constexpr unsigned long kRecordsMountKey = 0x0072; // R

int RecordsNearWhite(const testsupport::Picture& shot, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < shot.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x) {
            const std::uint8_t* pixel = shot.At(x, y);
            count += std::min({pixel[0], pixel[1], pixel[2]}) > 190 ? 1 : 0;
        }
    return count;
}

} // namespace

// What a case plays on: the display, the home with the client's data set, the world's and the
// chat's servers and the client. A case has its own, or shares the suite's (TestWorldRecordsShared).
struct RecordsWorldExtras {
    // What a scenario hears of the client's messages to the world server, besides the fixture.
    testsupport::TestWorldServer::ClientMessageHandler clientMessages;
    testsupport::TestWorldServer chat;
};
using RecordsScenarioClient = testsupport::ClientWorld<RecordsWorldExtras>;

// A case on a client of its own, each saying what state it changes or what only a fresh client
// shows; TestWorldRecordsShared's cases share one.
class TestWorldRecordsScenario : public testsupport::ClientWorldCase<RecordsScenarioClient> {
protected:
    TestWorldRecordsScenario() : TestWorldRecordsScenario(nullptr) {}
    // On the suite's shared client when `shared` is given, else on a client of the case's own.
    explicit TestWorldRecordsScenario(RecordsScenarioClient* shared)
        : ClientWorldCase(shared), m_clientMessages(m_c.clientMessages), m_chat(m_c.chat)
    {
    }

    void SetUp() override
    {
        const std::string skip = PrepareDisplay();
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome());
    }
    // The display, or why the case skips ("" when it runs).
    std::string PrepareDisplay()
    {
        return testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1280, 1024, kRecordsStepLimit);
    }
    void PrepareHome()
    {
        // What the game asked the test world's server to keep lasts for one scenario's sessions.
        testworld::ForgetKeptPlayerProperties();
        testsupport::PrepareClientHome(m_home, m_server);
    }

    // How a suite's shared client enters the world (TestWorldRecordsShared).
    void EnterSharedWorld() { EnterWorld(); }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kRecordsStepLimit); }
    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    // Waits until the test world's property store has heard more than the count of requests.
    static bool WaitForStoreChanges(std::size_t before)
    {
        for (const auto end = testsupport::Deadline(kRecordsStepLimit);
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
            if (testworld::KeptPlayerPropertyChanges() > before) return true;
        return false;
    }
    bool WaitForAnother(const std::string& text, std::size_t before)
    {
        return testsupport::WaitForAnotherText(LogPath(), text, before, m_client, kRecordsStepLimit);
    }

    void EnterWorld() { EnterWorld(m_server, m_chat); }
    // A session on the servers given: a restart's next session takes servers of its own.
    void EnterWorld(testsupport::TestWorldServer& server, testsupport::TestWorldServer& chat)
    {
        ASSERT_TRUE(server.IsOpen());
        testworld::QueueTestWorldSession(server);
        // The game's requests to reset a property the server keeps for the player, and what the
        // scenario listens for besides.
        // (The client's, which a shared client's cases outlive.)
        server.SetClientMessageHandler([c = &m_c](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
            testworld::ForgetsPlayerProperty(typeId, packed);
            if (c->clientMessages) c->clientMessages(typeId, packed);
        });
        server.Start();
        ASSERT_TRUE(chat.IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(Work(), chat.GetPort()));
        testworld::QueueTestWorldChat(chat, LogPath());
        chat.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(server.GetPort())};
        testworld::AddChatServerOptions(arguments, chat.GetPort());
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kRecordsStepLimit, m_window))
            << Everything();
        ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = Occurrences(focused);
        Press(kRecordsReturnKey);
        ASSERT_TRUE(WaitForAnother(focused, before)) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kRecordsReturnKey);
    }

    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    template <class Shows>
    testsupport::Picture ShotUntil(const std::string& label, Shows shows, std::chrono::milliseconds limit = 10s)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, what.c_str(), limit);
    }
    // The client's one picture, taken once the window shows what `shows` looks for: a picture in
    // which something must not show yet is read from a drawn frame, and each picture the client
    // takes leaves a line in the chat pane.
    template <class Shows> testsupport::Picture ShotOnceShown(const std::string& label, Shows shows)
    {
        const std::string what = "the window to show what " + label + " is checked for";
        testsupport::WindowPictureUntil(m_display, m_window, shows, what.c_str());
        return Shot(label);
    }

    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kRecordsPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kRecordsPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-records-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kRecordsStepLimit), 0) << Everything();
    }

    testsupport::TestWorldServer::ClientMessageHandler& m_clientMessages;
    testsupport::TestWorldServer& m_chat;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// "/alert" raises an alert: its button shows in the gameplay tray and asks for the alert flash as
// it comes; "/queue" has an alert wait in the social windows' tray, and the gameplay tray's count
// button asks for the flash again as its count changes.
// Own client: it raises the first alert and queues one in the social windows' tray.
TEST_F(TestWorldRecordsScenario, aNewAlertsButtonAndTheCountButtonShouldFlashAsTheyShow)
{
    using A = testworld::AlertTrayPlace;
    const std::string flash = "ElementEffectManager: effect 6 started on element";
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: created; list found")) << Everything();
    const std::size_t atStart = Occurrences(flash);
    ASSERT_NO_FATAL_FAILURE(Say("/alert"));
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: alert 1 raised; 1 shown")) << Everything();
    ASSERT_TRUE(WaitForAnother(flash, atStart)) << "the new alert's button asked for no flash\n" << Everything();
    const int iconArea = A::kIconSize * A::kIconSize;
    int shown = 0;
    ShotUntil(
        "alert-flashed",
        [&](const testsupport::Picture& shot) {
            shown = testsupport::PixelsNear(shot, A::kX, A::kY, A::kWidth, A::kHeight, A::kColour);
            return shown >= iconArea / 2;
        },
        15s);
    std::printf("Alert tray: %d icon pixels of the flashed button\n", shown);
    EXPECT_GE(shown, iconArea / 2) << "the flashed alert's button does not show";
    const std::size_t afterAlert = Occurrences(flash);
    ASSERT_NO_FATAL_FAILURE(Say("/queue"));
    EXPECT_TRUE(WaitForAnother(flash, afterAlert)) << "the count button asked for no flash\n" << Everything();
    EndCleanly();
}

// The trial's reward list, the located entry list and the player's effect icons over one client
// the suite shares (the test world with its chat server): each case reads what the world's entry
// put on its own element and changes nothing another reads (the located list's pressed entry
// only its own caption). The client ends with code 0 after the last case.
class TestWorldRecordsShared : public testsupport::SharedWorldCases<TestWorldRecordsScenario> {};

namespace {
[[maybe_unused]] const bool kRecordsSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldRecordsShared");
} // namespace

// The panel's record rewards list shows the trial's standing rewards as the world is entered: the
// reward list's two choice sections are reputation labels, the gain's (its state's pale pink)
// above the loss's (grey teal), each naming the faction in light text.
TEST_F(TestWorldRecordsShared, theTrialsRewardListShouldShowItsStandingGainAboveItsLossNamingTheFaction)
{
    using R = testworld::RecordRewardsPlace;
    char shown[80];
    std::snprintf(shown, sizeof shown, "RecordDetailsList: record 0x%08X shown in 1 sections", testworld::RecordDetailsPlace::kRecord);
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    const int line = R::kWidth * R::kEntryHeight;
    const int gainTop = R::kY, lossTop = R::kY + R::kEntryHeight;
    int gain = 0, loss = 0, swapped = 0;
    testsupport::Picture shot;
    for (const auto until = testsupport::Deadline(15s);;) {
        std::this_thread::sleep_for(500ms);
        shot = Shot("record-rewards");
        gain = testsupport::PixelsNear(shot, R::kX, gainTop, R::kWidth, R::kEntryHeight, R::kGainColour);
        loss = testsupport::PixelsNear(shot, R::kX, lossTop, R::kWidth, R::kEntryHeight, R::kLossColour);
        if ((gain >= line / 2 && loss >= line / 2) || std::chrono::steady_clock::now() > until) break;
    }
    swapped = testsupport::PixelsNear(shot, R::kX, gainTop, R::kWidth, R::kEntryHeight, R::kLossColour);
    const int gainText = RecordsNearWhite(shot, R::kX, gainTop, R::kWidth, R::kEntryHeight);
    const int lossText = RecordsNearWhite(shot, R::kX, lossTop, R::kWidth, R::kEntryHeight);
    std::printf("Record rewards: gain label %d pixels (%d light), loss label %d (%d light)\n", gain, gainText, loss,
                lossText);
    EXPECT_GE(gain, line / 2) << "the gain's label is not drawn in its state";
    EXPECT_GE(loss, line / 2) << "the loss's label is not drawn below the gain's";
    EXPECT_LT(swapped, line / 10) << "the loss came first";
    EXPECT_GE(gainText, 20) << "the gain's label names no faction";
    EXPECT_GE(lossText, 20) << "the loss's label names no faction";
    EndCleanly();
}

// The player's saved pin of an earlier session comes back when the game asks for the pins again
// ("/entity" raises the restore notice): a frame of the entity slot, in its colour, labelled with
// its slot. The entity panel's pin button then unpins it, and a second press pins it again.
// Own client: it reads no pin frame before the restore, and unpins and pins the kept pin.
TEST_F(TestWorldRecordsScenario, aSavedPinShouldComeBackAsItsFrameAndThePinButtonShouldToggleIt)
{
    using P = testworld::PinnedFramesPlace;
    using B = testworld::PinButtonPlace;
    using E = testworld::EntityPanelPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int frameArea = P::kWidth * P::kFrameHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kFrameHeight, P::kFrameColour);
    };
    const int before = frame(Shot("pins-before"));
    EXPECT_LT(before, frameArea / 10) << "a frame shows before the pins are restored";

    const std::string pinned = "PinnedFrameList: a frame of kind 2 pinned (1 pinned)";
    const std::string unpinned = "PinnedFrameList: a frame unpinned (0 pinned)";
    ASSERT_NO_FATAL_FAILURE(Say("/entity"));
    ASSERT_TRUE(WaitForLog(pinned)) << Everything();
    // The frame's entity slot binds the walking character and hears the entity package's notices.
    EXPECT_TRUE(WaitForLog("EntitySlotElement: slot 1 hears its entity's events")) << Everything();
    // The frame's strip is drawn once the frame has been laid out, and its label once the slot's
    // entity has given its name, which may be frames later on a busy machine.
    const auto labelLight = [&](const testsupport::Picture& shot) {
        return RecordsNearWhite(shot, P::kX, P::kY, P::kWidth, P::kFrameHeight);
    };
    const testsupport::Picture restoredShot = ShotUntil("pins-restored", [&](const testsupport::Picture& shot) {
        return frame(shot) >= frameArea / 2 && labelLight(shot) >= 20;
    });
    const int restored = frame(restoredShot);
    EXPECT_GE(restored, frameArea / 2) << "EntitySlotElement (0x10000157), the restored pin's frame, does not show";
    const int label = labelLight(restoredShot);
    EXPECT_GE(label, 20) << "EntitySlotElement (0x10000157) draws no slot label in the restored pin's frame";

    const int buttonX = E::kX + B::kX + B::kSize / 2, buttonY = E::kY + B::kY + B::kSize / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX, buttonY));
    ASSERT_TRUE(WaitForLog(unpinned)) << Everything();
    const int gone = frame(
        ShotUntil("pins-unpinned", [&](const testsupport::Picture& shot) { return frame(shot) < frameArea / 10; }));
    EXPECT_LT(gone, frameArea / 10) << "the unpinned frame still shows";

    const std::size_t pins = Occurrences(pinned);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX, buttonY));
    ASSERT_TRUE(WaitForAnother(pinned, pins)) << Everything();
    const int again =
        frame(ShotUntil("pins-again", [&](const testsupport::Picture& shot) { return frame(shot) >= frameArea / 2; }));
    std::printf("Pinned frames: %d frame pixels before, %d restored (%d light), %d unpinned, %d pinned again\n", before,
                restored, label, gone, again);
    EXPECT_GE(again, frameArea / 2) << "the pin button's pin shows no frame";
    EndCleanly();
}

// The restored pin's entity slot, told its slot changed while the game withholds the slot data,
// waits for the data (it listens for the readiness event); binding nothing, it sends its slot
// event, on which the pinned list lets the frame go. When the game then says the data is ready,
// the list restores the saved pin, and the slot, listening until it is destroyed, hears the
// readiness and binds its entity again.
// Own client: it counts the pins restored since entry and withholds the slot data.
TEST_F(TestWorldRecordsScenario, anEntitySlotShouldWaitForWithheldSlotDataAndBindOnceItIsReady)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/entity"));
    const std::string bound = "EntitySlotElement: slot 1 hears its entity's events";
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    const std::size_t binds = Occurrences(bound);
    ASSERT_NO_FATAL_FAILURE(Say("/slotdata"));
    EXPECT_TRUE(WaitForLog("EntitySlotElement: slot 1 waits for the slot data")) << Everything();
    EXPECT_TRUE(WaitForLog("EntitySlotElement: slot 1 hears the slot data is ready")) << Everything();
    EXPECT_TRUE(WaitForAnother(bound, binds)) << Everything();
    EXPECT_TRUE(WaitForLog("PinnedFrameList: a frame unpinned (0 pinned)")) << Everything();
    EXPECT_EQ(Occurrences("PinnedFrameList: a frame of kind 2 pinned (1 pinned)"), 2u) << Everything();
    EndCleanly();
}

// A pin changed in one session holds in the next: the entity panel's pin button unpins the
// restored pin, the game's property change request reaches the test world's property store, and
// after a restart the server gives the player the pins as they were left: "/entity" restores
// none. Pinning again then asks for the data's pins back (the store forgets its value).
// Own client: it restarts the client on the pins its first session kept.
TEST_F(TestWorldRecordsScenario, aPinUndoneInOneSessionShouldStayUndoneAfterARestart)
{
    using P = testworld::PinnedFramesPlace;
    using B = testworld::PinButtonPlace;
    using E = testworld::EntityPanelPlace;
    const int frameArea = P::kWidth * P::kFrameHeight;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kFrameHeight, P::kFrameColour);
    };
    const std::string pinned = "PinnedFrameList: a frame of kind 2 pinned";
    const std::string unpinned = "PinnedFrameList: a frame unpinned (0 pinned)";
    const int buttonX = E::kX + B::kX + B::kSize / 2, buttonY = E::kY + B::kY + B::kSize / 2;

    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/entity"));
    ASSERT_TRUE(WaitForLog(pinned)) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX, buttonY));
    ASSERT_TRUE(WaitForLog(unpinned)) << Everything();
    // Each save is one request: the restore's reset, the restored pin's save, the unpin's save.
    ASSERT_TRUE(WaitForStoreChanges(2)) << "the unpin's saved pins did not reach the server\n" << Everything();
    EndCleanly();

    // The next session: a new client on new servers of the same run, its log of its own.
    std::error_code ignored;
    std::filesystem::rename(LogPath(), LogPath() + ".first", ignored);
    testsupport::TestWorldServer server, chat;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(server, chat));
    ASSERT_NO_FATAL_FAILURE(Say("/entity"));
    // The restore asks to reset the pins before it replays them: it has run once the store hears that.
    ASSERT_TRUE(WaitForStoreChanges(3)) << "the second session's restore asked nothing\n" << Everything();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Occurrences(pinned), 0u) << "the unpinned frame came back after the restart\n" << Everything();
    const int after = frame(Shot("pins-after-restart"));
    EXPECT_LT(after, frameArea / 10) << "a frame shows after the restart";

    // The pin button pins the entity again in the new session.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, buttonX, buttonY));
    ASSERT_TRUE(WaitForLog(pinned)) << Everything();
    const int again = frame(ShotUntil("pins-pinned-after-restart",
                                      [&](const testsupport::Picture& shot) { return frame(shot) >= frameArea / 2; }));
    std::printf("Pinned frames after a restart: %d frame pixels, %d once pinned again\n", after, again);
    EXPECT_GE(again, frameArea / 2) << "the pin made after the restart shows no frame";
    EndCleanly();
}

// F12 opens the developer window with its world event panel; "/worldevents" sends the world's
// events in the order 3, 1 (also inactive), then the extra 2, and the panel lists a row for each
// sorted by its text: the inactive one first (its text, "0x45000001 (Inactive)", is in the log).
// Own client: it opens the developer window (waiting for its first opening) and fills its event list.
TEST_F(TestWorldRecordsScenario, theWorldEventPanelShouldListTheEventsSortedByTheirText)
{
    using W = testworld::WorldEventPanelPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100000F0 opens window 0x10002836")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/worldevents"));
    ASSERT_TRUE(WaitForLog("WorldEventPanel: 3 world events (2 listed, 1 inactive, 1 extra), 3 shown")) << Everything();
    const std::string log = Log();
    const std::size_t listed = log.find("WorldEventPanel: 3 world events");
    std::printf("%s\n", log.substr(listed, log.find('\n', listed) - listed).c_str());
    EXPECT_NE(log.find("3 shown, the first \"0x45000001 (Inactive)\""), std::string::npos)
        << "the inactive event is not the first row";
    // The rows draw a frame or more after the panel listed them.
    const testsupport::Picture shot = ShotUntil("world-events", [](const testsupport::Picture& seen) {
        const testworld::HudRect at =
            testworld::HudRectOnScreen({W::kX, W::kY, W::kWidth, W::kHeight}, seen.width, seen.height);
        bool drawn = true;
        for (int row = 0; row < W::kRows && drawn; ++row) {
            const int top = at.y + W::kFilterHeight + row * W::kRowHeight;
            drawn = testsupport::PixelsNear(seen, at.x, top, W::kWidth, W::kRowHeight, W::kRowColour) >=
                        W::kWidth * W::kRowHeight / 3 &&
                    RecordsNearWhite(seen, at.x, top, W::kWidth, W::kRowHeight) >= 20;
        }
        return drawn;
    });
    const testworld::HudRect panel =
        testworld::HudRectOnScreen({W::kX, W::kY, W::kWidth, W::kHeight}, shot.width, shot.height);
    int strips[W::kRows], texts[W::kRows];
    for (int row = 0; row < W::kRows; ++row) {
        const int top = panel.y + W::kFilterHeight + row * W::kRowHeight;
        strips[row] = testsupport::PixelsNear(shot, panel.x, top, W::kWidth, W::kRowHeight, W::kRowColour);
        texts[row] = RecordsNearWhite(shot, panel.x, top, W::kWidth, W::kRowHeight);
        std::printf("World event row %d: %d strip pixels, %d light\n", row, strips[row], texts[row]);
    }
    for (int row = 0; row < W::kRows; ++row) {
        EXPECT_GE(strips[row], W::kWidth * W::kRowHeight / 3) << "row " << row << " is not drawn";
        EXPECT_GE(texts[row], 20) << "row " << row << " shows no text";
    }
    EndCleanly();
}

// The first screen's located entry list fills as the world is entered: its two entries by name,
// the count ("0 of 2 found"), the caption asking for a choice and the status; a press on the
// second entry shows its name as the caption and that it is not found yet.
TEST_F(TestWorldRecordsShared, theLocatedEntryListShouldCountItsEntriesAndShowAPressedOne)
{
    using L = testworld::LocatedEntriesPlace;
    ASSERT_TRUE(WaitForLog("LocatedEntryListPanel: 2 entries, 0 found")) << Everything();
    // The first screen's panel is made before the player logs in: it takes the player at login.
    EXPECT_TRUE(WaitForLog("LocatedEntryListPanel: the player taken at login")) << Everything();
    const auto rowText = [](const testsupport::Picture& shot, int row) {
        return RecordsNearWhite(shot, L::kX, L::kY + row * L::kRowHeight, L::kWidth, L::kRowHeight);
    };
    const testsupport::Picture listed = ShotUntil("located-entries", [&](const testsupport::Picture& shot) {
        return rowText(shot, 0) >= 20 && rowText(shot, 1) >= 20 && rowText(shot, L::kCountRow) >= 20 &&
               rowText(shot, L::kCaptionRow) >= 20 && rowText(shot, L::kStatusRow) >= 20;
    });
    for (int row = 0; row < 2; ++row) {
        const int strip = testsupport::PixelsNear(listed, L::kX, L::kY + row * L::kRowHeight, L::kWidth, L::kRowHeight,
                                                  L::kOpenColour);
        std::printf("Located entry %d: %d strip pixels, %d light\n", row, strip, rowText(listed, row));
        EXPECT_GE(strip, L::kWidth * L::kRowHeight / 3) << "entry " << row << " is not drawn as not found";
        EXPECT_GE(rowText(listed, row), 20) << "entry " << row << " shows no name";
    }
    const int count = rowText(listed, L::kCountRow), caption = rowText(listed, L::kCaptionRow),
              status = rowText(listed, L::kStatusRow);
    EXPECT_GE(count, 20) << "the count shows no text";
    EXPECT_GE(caption, 20) << "the caption shows no text";
    EXPECT_GE(status, 20) << "the status shows no text";
    // Each on its one row whole: "Choose a place" and "No place chosen" show their last words
    // right of "Choose a " (a text wider than its row once wrapped there, its rest under the row).
    const int wordsLeft = L::kX + testsupport::BitmapFontTextWidth(u"Choose a ");
    const auto lastWords = [&](int row) {
        return RecordsNearWhite(listed, wordsLeft, L::kY + row * L::kRowHeight, L::kX + L::kWidth - wordsLeft,
                                L::kRowHeight);
    };
    std::printf("Located entries: %d light right of the caption's first words, %d of the status's\n",
                lastWords(L::kCaptionRow), lastWords(L::kStatusRow));
    EXPECT_GE(lastWords(L::kCaptionRow), 20) << "the caption's last word is cut";
    EXPECT_GE(lastWords(L::kStatusRow), 20) << "the status's last word is cut";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, L::kX + L::kWidth / 2,
                                           L::kY + L::kRowHeight + L::kRowHeight / 2));
    ASSERT_TRUE(WaitForLog("LocatedEntryListPanel: entry 0x7A003E02 shown")) << Everything();
    // Taken once the caption and the status show the pressed entry (or the machine's limit passed).
    const testsupport::Picture pressed = ShotUntil("located-pressed", [&](const testsupport::Picture& shot) {
        const int shownCaption = rowText(shot, L::kCaptionRow);
        return shownCaption >= 20 && shownCaption != caption && rowText(shot, L::kStatusRow) != status;
    });
    const int pressedCaption = rowText(pressed, L::kCaptionRow), pressedStatus = rowText(pressed, L::kStatusRow);
    std::printf("Located entries: count %d light; caption %d then %d; status %d then %d\n", count, caption,
                pressedCaption, status, pressedStatus);
    EXPECT_GE(pressedCaption, 20) << "the pressed entry's caption shows no text";
    EXPECT_NE(pressedCaption, caption) << "the caption did not change to the pressed entry's name";
    EXPECT_NE(pressedStatus, status) << "the status did not change to the pressed entry's";
    EndCleanly();
}

// F12's developer window shows the web request panel above the world event list: its status line
// says the game reports no status, and a click on its token button (the game's scripts allow web
// requests) sends the token request to the server.
// Own client: it opens the developer window and reads no token request since entry.
TEST_F(TestWorldRecordsScenario, theWebRequestPanelShouldShowItsStatusAndSendTheTokenRequestOnAClick)
{
    using W = testworld::WebRequestPanelPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100000F0 opens window 0x10002836")) << Everything();
    const testsupport::Picture shot = ShotUntil("web-requests", [](const testsupport::Picture& seen) {
        const testworld::HudRect at = testworld::AnchoredRect(
            {W::kX, W::kY, W::kWidth, W::kHeight}, testworld::DeveloperPanelAnchors(), seen.width, seen.height);
        return RecordsNearWhite(seen, at.x, at.y + W::kStatusRow * W::kRowHeight, W::kWidth, W::kRowHeight) >= 20 &&
               testsupport::PixelsNear(seen, at.x, at.y + W::kButtonRow * W::kRowHeight, W::kWidth, W::kRowHeight,
                                       W::kButtonColour) >= W::kWidth * W::kRowHeight / 3;
    });
    const testworld::HudRect panel = testworld::AnchoredRect({W::kX, W::kY, W::kWidth, W::kHeight},
                                                             testworld::DeveloperPanelAnchors(), shot.width, shot.height);
    const int status = RecordsNearWhite(shot, panel.x, panel.y + W::kStatusRow * W::kRowHeight, W::kWidth, W::kRowHeight);
    const int button = testsupport::PixelsNear(shot, panel.x, panel.y + W::kButtonRow * W::kRowHeight, W::kWidth,
                                               W::kRowHeight, W::kButtonColour);
    std::printf("Web request panel: status %d light, button %d strip pixels\n", status, button);
    EXPECT_GE(status, 20) << "the status line shows no text";
    EXPECT_GE(button, W::kWidth * W::kRowHeight / 3) << "the token button is not drawn";
    const auto sentToken = [this] {
        const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
        return std::count(types.begin(), types.end(), W::kTokenRequest);
    };
    EXPECT_EQ(sentToken(), 0) << "the token request went before the click";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, panel.x + W::kWidth / 2,
                                           panel.y + W::kButtonRow * W::kRowHeight + W::kRowHeight / 2));
    bool sent = false;
    for (const auto end = testsupport::Deadline(kRecordsStepLimit); !sent && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms))
        sent = sentToken() == 1;
    EXPECT_TRUE(sent) << "the click on the token button sent no token request\n" << Everything();
    EndCleanly();
}

// F12's developer window shows the entity inspector on top; a click on its query button asks the
// game's inspection script, whose answer (the player, with one set of a bool and an enumeration
// for each of the eight property sets) fills the id line and the result list: the player's two
// account sections too, 8 sections of 5 rows.
// Own client: it opens the developer window and needs its result list empty before the query.
TEST_F(TestWorldRecordsScenario, theEntityInspectorShouldListTheAnsweredPropertySetsOnAQuery)
{
    using I = testworld::EntityInspectorPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Press(testworld::kDeveloperPanelKeySym));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x100000F0 opens window 0x10002836")) << Everything();
    const testsupport::Picture closed = ShotOnceShown("inspector-before", testsupport::InterfacePanelShows);
    const testworld::HudRect panel = testworld::AnchoredRect({I::kX, I::kY, I::kWidth, I::kHeight},
                                                             testworld::DeveloperPanelAnchors(), closed.width, closed.height);
    const auto rowsDrawn = [&](const testsupport::Picture& shot) {
        const int top = panel.y + I::kListRow * I::kRowHeight, height = I::kListRows * I::kRowHeight;
        return testsupport::PixelsNear(shot, panel.x, top, I::kWidth, height, I::kHeaderColour) +
               testsupport::PixelsNear(shot, panel.x, top, I::kWidth, height, I::kValueColour);
    };
    const int button =
        testsupport::PixelsNear(closed, panel.x + I::kWidth - I::kButtonWidth, panel.y + I::kQueryRow * I::kRowHeight,
                                I::kButtonWidth, I::kRowHeight, I::kButtonColour);
    EXPECT_GE(button, I::kButtonWidth * I::kRowHeight / 3) << "the query button is not drawn";
    EXPECT_LT(rowsDrawn(closed), I::kWidth * I::kRowHeight / 3) << "rows before a query";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, panel.x + I::kWidth - I::kButtonWidth / 2,
                                           panel.y + I::kQueryRow * I::kRowHeight + I::kRowHeight / 2));
    ASSERT_TRUE(WaitForLog("EntityInspectorPanel: 0x0200000000000001 answered, 40 rows")) << Everything();
    const testsupport::Picture shot = ShotUntil("inspector-answered", [&](const testsupport::Picture& seen) {
        return rowsDrawn(seen) >= I::kWidth * I::kRowHeight &&
               RecordsNearWhite(seen, panel.x, panel.y + I::kIdRow * I::kRowHeight, I::kWidth, I::kRowHeight) >= 20;
    });
    const int rows = rowsDrawn(shot);
    const int id = RecordsNearWhite(shot, panel.x, panel.y + I::kIdRow * I::kRowHeight, I::kWidth, I::kRowHeight);
    int texts = 0;
    for (int row = 0; row < I::kListRows; ++row)
        texts += RecordsNearWhite(shot, panel.x, panel.y + (I::kListRow + row) * I::kRowHeight, I::kWidth, I::kRowHeight) >= 20;
    std::printf("Entity inspector: button %d, id line %d light, rows %d strip pixels, %d rows with text\n", button, id, rows,
                texts);
    EXPECT_GE(id, 20) << "the id line shows no text";
    EXPECT_GE(rows, I::kWidth * I::kRowHeight) << "the result list shows no rows";
    EXPECT_GE(texts, 2) << "the rows show no texts";
    EndCleanly();
}

// The effect the game puts on the player as the chat line arrives reaches the player's effect
// icons through the player's effect notice: its entry shows at the list's place.
TEST_F(TestWorldRecordsShared, thePlayersEffectIconsShouldShowTheEffectTheGamePutsOnThePlayer)
{
    using F = testworld::EffectIconsPlace;
    using E = testworld::TestPluginEffectDisplayPlace;
    int entry = 0;
    for (const auto end = testsupport::Deadline(kRecordsStepLimit); std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture shot = Shot("effect-icons");
        const testworld::HudRect place = testworld::HudRectOnScreen({F::kX, F::kY, F::kWidth, F::kHeight}, shot.width, shot.height);
        entry = testsupport::PixelsNear(shot, place.x, place.y, F::kWidth, F::kHeight, 0xFF000000u | E::kColour);
        std::printf("Effect icons: %d pixels of the entry's picture\n", entry);
        if (entry >= E::kSize * E::kSize / 2) break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(entry, E::kSize * E::kSize / 2) << "the player's effect shows no entry\n" << Everything();
    EndCleanly();
}

// The player's effect is pinned (its data says so), so its icon (a red strip at the entry's foot)
// pulses from the time it is shown: the list starts the pulse, and the icon draws its picture.
TEST_F(TestWorldRecordsShared, thePinnedEffectsIconShouldPulse)
{
    using F = testworld::EffectIconsPlace;
    ASSERT_TRUE(WaitForLog("EffectIconList: an icon pulses, 1 pulsing")) << Everything();
    const auto reddishIn = [](const testsupport::Picture& shot) {
        const testworld::HudRect place = testworld::HudRectOnScreen({F::kX, F::kY, F::kWidth, F::kHeight}, shot.width, shot.height);
        int count = 0;
        for (int y = std::max(place.y, 0); y < place.y + F::kHeight && y < shot.height; ++y)
            for (int x = std::max(place.x, 0); x < place.x + F::kWidth && x < shot.width; ++x) {
                const std::uint8_t* pixel = shot.At(x, y);
                count += pixel[2] > pixel[1] + 40 && pixel[2] > pixel[0] + 40;
            }
        return count;
    };
    const int iconPixels = testworld::TestPluginEffectDisplayPlace::kSize * F::kIconHeight / 2;
    const testsupport::Picture shot =
        ShotUntil("effect-pulse", [&](const testsupport::Picture& p) { return reddishIn(p) >= iconPixels; });
    const int reddish = reddishIn(shot);
    std::printf("Effect pulse: %d reddish pixels of the icon\n", reddish);
    EXPECT_GE(reddish, iconPixels) << "the icon draws no picture";
    EndCleanly();
}

// With the walker the player's target (Tab), the target panel hands the walker's id to its effect
// icon list, which reads the walker's effects from the scripts (none yet). "/ward" puts an effect
// on the walker in the scripts' bookkeeping and tells the game the walker's effects changed: the
// list reads them again and shows the ward. "/theater" then plays a scene of the test world's own,
// which the theater scripts cancel once it has played: the game UI lets the theater go, and its end
// tells the list that a scene held the game view, so the list reads the walker's effects once more.
// Own client: it targets the walker, wards it and plays a scene.
TEST_F(TestWorldRecordsScenario, theTargetsEffectListShouldShowAnEffectAddedAfterItsFirstFill)
{
    constexpr unsigned long kTargetWalkerKey = 0xFF09; // XK_Tab
    char walker[24];
    std::snprintf(walker, sizeof walker, "0x%016llX", static_cast<unsigned long long>(testworld::world::kWalker));
    char holder[24];
    std::snprintf(holder, sizeof holder, "0x%08X", testworld::TargetVitalsPlace::kEffectHolder);
    const std::string unwarded = std::string("EffectIconList ") + holder + ": read 0 effects of " + walker;
    const std::string warded = std::string("EffectIconList ") + holder + ": read 1 effects of " + walker;
    char shown[64];
    std::snprintf(shown, sizeof shown, "EffectIconList: effect %d shown", static_cast<int>(testworld::kWardEffectId));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    Press(kTargetWalkerKey);
    ASSERT_TRUE(WaitForLog(std::string("WorldView: the player's target is now ") + walker)) << Everything();
    ASSERT_TRUE(WaitForLog(unwarded)) << Everything();
    EXPECT_EQ(Log().find(shown), std::string::npos) << "the ward showed before it was put on";
    ASSERT_NO_FATAL_FAILURE(Say("/ward"));
    EXPECT_TRUE(WaitForLog(warded)) << Everything();
    EXPECT_TRUE(WaitForLog(shown)) << Everything();
    char scene[80];
    std::snprintf(scene, sizeof scene, "gmGamePlayUI::RecvNotice_PlayScene: scene: 0x%08X", testworld::kTheaterScene);
    const std::string played = "gmGamePlayUI::RecvNotice_PlayScenesDone: Calling gTheaterSystem::CallIFun_HandlePlayScenesDone.";
    const std::string heard = "ProgramGamePlayServices: the theater scripts hear the scenes are done (finished)";
    const std::string cancelled = "gmGamePlayUI::RecvNotice_CancelScene: called.";
    const std::string sceneEnded =
        std::string("EffectIconList ") + holder + ": a scene that held the game view ended; reading the effects again";
    EXPECT_EQ(Log().find(sceneEnded), std::string::npos) << "a scene ended before one played";
    // While the scene plays, the theater's progress window, a load progress bar the theater
    // started over as it took it, shows its load text on its strip.
    using Stage = testworld::TheaterStagePlace;
    const auto strip = [](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Stage::kProgressX, Stage::kProgressY, Stage::kProgressWidth,
                                       Stage::kProgressHeight, Stage::kProgressColour);
    };
    const auto loadText = [](const testsupport::Picture& shot) {
        return RecordsNearWhite(shot, Stage::kProgressX, Stage::kProgressY, Stage::kProgressWidth, Stage::kProgressHeight);
    };
    constexpr int kStripArea = Stage::kProgressWidth * Stage::kProgressHeight;
    const testsupport::Picture before = Shot("theater-before");
    EXPECT_LT(strip(before), kStripArea / 10) << "the theater's progress window showed before its scene";
    const std::size_t cancelsBefore = Occurrences(cancelled), readsBefore = Occurrences(warded);
    ASSERT_NO_FATAL_FAILURE(Say("/theater"));
    ASSERT_TRUE(WaitForLog(scene)) << Everything();
    const testsupport::Picture playing = ShotUntil("theater", [&](const testsupport::Picture& shot) {
        return strip(shot) >= kStripArea / 3 && loadText(shot) >= 30;
    });
    std::printf("Theater: progress strip %d pixels, load text %d lit pixels\n", strip(playing), loadText(playing));
    EXPECT_GE(strip(playing), kStripArea / 3) << "the theater's progress window does not show while its scene plays";
    EXPECT_GE(loadText(playing), 30) << "LoadProgressBar (0x10000079): the theater's progress window shows no load text";
    ASSERT_TRUE(WaitForLog(played)) << Everything();
    ASSERT_TRUE(WaitForAnother(cancelled, cancelsBefore)) << Everything();
    EXPECT_TRUE(WaitForLog(sceneEnded)) << Everything();
    EXPECT_TRUE(WaitForAnother(warded, readsBefore)) << Everything();
    EXPECT_TRUE(WaitForLog(heard)) << Everything();
    const std::string log = Log();
    EXPECT_LT(log.find(played), log.find(sceneEnded)) << "the list heard the scene end before it played";
    EndCleanly();
}

// B opens the collection window: its grid lists the data's two command entries, each a row with its
// command text, the one the player has not acquired with its not-owned mark, and the count and
// header under the grid; a click on a row shows that entry's title and command text below.
// Own client: it opens the collection window and presses an entry.
TEST_F(TestWorldRecordsScenario, theCollectionWindowShouldListItsEntriesAndShowAPressedOnesDetails)
{
    using F = testworld::CollectionWindowFrame;
    using E = testworld::CollectionEntries;
    constexpr unsigned long kCollectionKey = 0x0062; // XK_b
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    Press(kCollectionKey);
    ASSERT_TRUE(WaitForLog("Collection panel 0x10000F94: 2 entries listed, 1 owned")) << Everything();
    const int gridX = F::kX + F::kGridX, gridY = F::kY + F::kGridY;
    const testsupport::Picture listed = ShotUntil("collection", [&](const testsupport::Picture& shot) {
        for (int row = 0; row < 2; ++row)
            if (testsupport::PixelsNear(shot, gridX, gridY + row * F::kRowHeight, F::kRowWidth, F::kRowHeight,
                                        F::kRowColour) < F::kRowWidth * F::kRowHeight / 3)
                return false;
        return true;
    });
    const auto line = [](const testsupport::Picture& shot, int x, int row) {
        return RecordsNearWhite(shot, F::kX + x, F::kY + F::kLinesY + row * F::kLineHeight, F::kLineWidth, F::kLineHeight);
    };
    int marks = 0, markedRow = -1;
    for (int row = 0; row < 2; ++row) {
        const int top = gridY + row * F::kRowHeight;
        const int strip = testsupport::PixelsNear(listed, gridX, top, F::kRowWidth, F::kRowHeight, F::kRowColour);
        const int text = RecordsNearWhite(listed, gridX, top, F::kRowWidth, F::kRowHeight);
        const int mark = testsupport::PixelsNear(listed, gridX, top, F::kRowWidth, F::kRowHeight, F::kNotOwnedColour);
        std::printf("Collection row %d: %d row pixels, %d light, %d mark pixels\n", row, strip, text, mark);
        EXPECT_GE(strip, F::kRowWidth * F::kRowHeight / 3) << "row " << row << " is not drawn";
        EXPECT_GE(text, 15) << "row " << row << " shows no command text";
        if (mark >= 40) {
            ++marks;
            markedRow = row;
        }
    }
    EXPECT_EQ(marks, 1) << "exactly the entry not acquired carries the not-owned mark";
    const int count = line(listed, F::kLeftX, 0), header = line(listed, F::kRightX, 0), detail = line(listed, F::kRightX, 1);
    std::printf("Collection lines: count %d, header %d, detail %d light\n", count, header, detail);
    EXPECT_GE(count, 20) << "the count shows no text";
    EXPECT_GE(header, 20) << "the header shows no text";
    EXPECT_LT(detail, 10) << "the details show a command before a row was pressed";

    // The owned row: rows are ordered by their command texts, the entry to acquire is "bow".
    const int ownedRow = markedRow == 0 ? 1 : 0;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, gridX + F::kRowWidth / 2,
                                           gridY + ownedRow * F::kRowHeight + F::kRowHeight / 2));
    char shown[80];
    std::snprintf(shown, sizeof shown, "Collection panel 0x10000F94: entry 0x%08X shown", E::kEntries[0]);
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    const auto tunicIn = [](const testsupport::Picture& shot) {
        int count = 0;
        for (int y = F::kY + F::kViewY; y < F::kY + F::kViewY + F::kViewHeight && y < shot.height; ++y)
            for (int x = F::kX + F::kViewX; x < F::kX + F::kViewX + F::kViewWidth && x < shot.width; ++x) {
                const std::uint8_t* pixel = shot.At(x, y);
                count += pixel[2] > 110 && pixel[0] > 110 && pixel[1] + 60 < pixel[2] && pixel[1] + 60 < pixel[0];
            }
        return count;
    };
    const testsupport::Picture pressed = ShotUntil("collection-pressed", [&](const testsupport::Picture& shot) {
        return line(shot, F::kRightX, 1) >= 15 && tunicIn(shot) >= 200;
    });
    const int pressedHeader = line(pressed, F::kRightX, 0), pressedDetail = line(pressed, F::kRightX, 1);
    std::printf("Collection pressed: header %d then %d, detail %d light\n", header, pressedHeader, pressedDetail);
    EXPECT_NE(pressedHeader, header) << "the header did not change to the entry's title";
    EXPECT_GE(pressedDetail, 15) << "the pressed entry's command text does not show";
    // The normal view previews the entry in the role its data names: the player's figure, its
    // purple tunic, stays in the view.
    const int tunic = tunicIn(pressed);
    std::printf("Collection pressed: %d tunic pixels in the normal view\n", tunic);
    EXPECT_GE(tunic, 200) << "the pressed entry's preview does not show the figure";
    EndCleanly();
}

// Beside the collection, the entry preview shows nothing of its entry until its button is pressed;
// then it names the entry, describes it and previews the entry's model (the red boxes' figure) in
// its model view.
// Own client: the preview must show nothing before its button is pressed.
TEST_F(TestWorldRecordsScenario, theEntryPreviewShouldShowAPressedEntrysNameDescriptionAndModel)
{
    using F = testworld::CollectionWindowFrame;
    using P = testworld::EntryPreviewPlace;
    constexpr unsigned long kCollectionKey = 0x0062; // XK_b
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    Press(kCollectionKey);
    ASSERT_TRUE(WaitForLog("Collection panel 0x10000F94: 2 entries listed, 1 owned")) << Everything();
    const int left = F::kX + P::kX, top = F::kY + P::kY;
    const auto row = [&](const testsupport::Picture& shot, int at) {
        return RecordsNearWhite(shot, left, top + at * P::kRowHeight, P::kWidth, P::kRowHeight);
    };
    const auto red = [&](const testsupport::Picture& shot) {
        int count = 0;
        for (int y = top + P::kViewY; y < top + P::kViewY + P::kViewHeight && y < shot.height; ++y)
            for (int x = left; x < left + P::kWidth && x < shot.width; ++x) {
                const std::uint8_t* pixel = shot.At(x, y);
                count += pixel[2] > 120 && pixel[1] + 60 < pixel[2] && pixel[0] + 60 < pixel[2];
            }
        return count;
    };
    // The details' absence is read from a frame that shows the entry's button and its name.
    const testsupport::Picture before = ShotOnceShown("entry-preview-before", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, left, top, P::kWidth, P::kRowHeight, P::kButtonColour) >=
                   P::kWidth * P::kRowHeight / 3 &&
               row(shot, 0) >= 15;
    });
    const int button = testsupport::PixelsNear(before, left, top, P::kWidth, P::kRowHeight, P::kButtonColour);
    std::printf("Entry preview before: %d button pixels, %d light, name %d, description %d, %d red in the view\n",
                button, row(before, 0), row(before, P::kNameRow), row(before, P::kDescriptionRow), red(before));
    EXPECT_GE(button, P::kWidth * P::kRowHeight / 3) << "the entry's button is not drawn";
    EXPECT_GE(row(before, 0), 15) << "the entry's button shows no name";
    EXPECT_LT(row(before, P::kNameRow) + row(before, P::kDescriptionRow), 10) << "details before a press";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, left + P::kWidth / 2, top + P::kRowHeight / 2));
    char previewed[96];
    std::snprintf(previewed, sizeof previewed, "EntryPreviewListPanel: entry 0x%08X previews model 0x%08X", P::kEntry,
                  testworld::world::kDescription);
    ASSERT_TRUE(WaitForLog(previewed)) << Everything();
    const testsupport::Picture pressed = ShotUntil("entry-preview", [&](const testsupport::Picture& shot) {
        return row(shot, P::kNameRow) >= 15 && row(shot, P::kDescriptionRow) >= 15 && red(shot) >= 100;
    });
    const int name = row(pressed, P::kNameRow), description = row(pressed, P::kDescriptionRow), model = red(pressed);
    std::printf("Entry preview pressed: name %d, description %d light, %d red in the view\n", name, description, model);
    EXPECT_GE(name, 15) << "the pressed entry's name does not show";
    EXPECT_GE(description, 15) << "the pressed entry's description does not show";
    EXPECT_GE(model, 100) << "the entry's model does not show in the view";
    // The collection's own view keeps the player's figure: the entry's model stands in its own scene.
    int collectionRed = 0;
    for (int y = F::kY + F::kViewY; y < F::kY + F::kViewY + F::kViewHeight && y < pressed.height; ++y)
        for (int x = F::kX + F::kViewX; x < F::kX + F::kViewX + F::kViewWidth && x < pressed.width; ++x) {
            const std::uint8_t* pixel = pressed.At(x, y);
            collectionRed += pixel[2] > 120 && pixel[1] + 60 < pixel[2] && pixel[0] + 60 < pixel[2];
        }
    EXPECT_LT(collectionRed, 100) << "the entry's model shows in the collection's view too";
    EndCleanly();
}

// "/recordstate" has the game tell the player's record lists about the listed record in turn: the
// notice record list lists it (an info block slot entry), the record's block notice has the entry
// read it again, the record started and ended (as a record of no list's kind, which the lists keep)
// give the entry's mark each state, and the record's removal lets the entry go. The block notice
// reaches the first screen's binding slot as well.
// Own client: it adds and removes the notices' record, which it reads from entry.
TEST_F(TestWorldRecordsScenario, aListedRecordsEntryShouldTakeTheStatesAndTheBlockTheGameGivesItsRecord)
{
    char entry[96];
    std::snprintf(entry, sizeof entry, "InfoBlockSlotElement 0x7F1004FB: record 0x%08X",
                  static_cast<unsigned>(testworld::scripts::kNoticesRecord));
    const std::string record = std::to_string(testworld::scripts::kNoticesRecord);
    const std::string kind = std::to_string(testworld::kNoticeListKind);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/recordstate"));
    EXPECT_TRUE(WaitForLog("NoticeRecordList: record " + record + " of kind " + kind + " heard added (1 listed)"))
        << Everything();
    EXPECT_TRUE(WaitForLog(std::string(entry) + " read again from its block")) << Everything();
    // The block notice is the player's entry update, which the first screen's binding slot hears
    // too: it asks for its block again and still binds the record its key is given.
    char binding[128];
    std::snprintf(binding, sizeof binding,
                  "BindingSlotElement 0x1000010E: the player's entry update heard, the slot binds record 0x%08X",
                  static_cast<unsigned>(testworld::kBindingSlotRecord));
    EXPECT_TRUE(WaitForLog(binding)) << Everything();
    // The mark holds each state after it took it.
    EXPECT_TRUE(WaitForLog(std::string(entry) + " takes state 0x10000193 on 0x7F1004FD (it holds 0x10000193)"))
        << Everything();
    EXPECT_TRUE(WaitForLog(std::string(entry) + " takes state 0x10000194 on 0x7F1004FD (it holds 0x10000194)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("NoticeRecordList: record " + record + " of kind " + kind + " heard removed (0 listed)"))
        << Everything();
    // The started and ended record was of no list's kind: the list kept its entry meanwhile.
    EXPECT_EQ(Log().find("NoticeRecordList: record " + record + " of kind 0 heard removed (0 listed)"),
              std::string::npos)
        << Everything();
    EndCleanly();
}

// "/bindingkey" has the game tell the player that the first screen's binding slot's record was
// bound under that slot's key, then that the key was cleared: the slot reads the key from each
// notice, finds it its own, commits its bound entry, then clears it.
// Own client: it commits and clears the binding slot's entry.
TEST_F(TestWorldRecordsScenario, theFirstScreensBindingSlotShouldCommitThenClearItsEntryOnTheKeyNoticesOfItsKey)
{
    char bound[128], key[160];
    std::snprintf(bound, sizeof bound, "applies record 0x%08X, shown", static_cast<unsigned>(testworld::kBindingSlotRecord));
    std::snprintf(key, sizeof key,
                  "BindingSlotElement 0x1000010E: key notice (type %u, index %d, 0) is the slot's, bound record 0x%08X "
                  "committed",
                  static_cast<unsigned>(testworld::kBindingSlotKeyType), testworld::kBindingSlotIndex - 1,
                  static_cast<unsigned>(testworld::kBindingSlotRecord));
    char cleared[160];
    std::snprintf(cleared, sizeof cleared,
                  "BindingSlotElement 0x1000010E: key clear notice (type %u, index %d, 0) is the slot's, bound entry "
                  "cleared",
                  static_cast<unsigned>(testworld::kBindingSlotKeyType), testworld::kBindingSlotIndex - 1);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/bindingkey"));
    EXPECT_TRUE(WaitForLog(key)) << Everything();
    EXPECT_TRUE(WaitForLog(cleared)) << Everything();
    EndCleanly();
}

// The first screen's bound entry has an action button: it hears the player's level and action
// state, and each change the server makes to them has it check the button again (with no record
// bound, no rank is left to take, so the button stays disabled).
// Own client: it changes the player's level and action state.
TEST_F(TestWorldRecordsScenario, aRecordSlotWithAButtonShouldCheckItAgainWhenThePlayersLevelOrActionStateChanges)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    std::this_thread::sleep_for(1s);
    for (const PropertyID property : {testworld::kPluginActorLevelProperty, testworld::kPlayerActionStateProperty}) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "InfoBlockSlotElement 0x1000010F: the player's 0x%08X changed, its button is disabled",
                      static_cast<unsigned>(property));
        const std::size_t before = Occurrences(line);
        testworld::SendPlayerProperty(m_server, property, PropertyType::Int, [](PropertyValue& value) { value.SetInt(7); });
        EXPECT_TRUE(WaitForAnother(line, before)) << Everything();
    }
    EndCleanly();
}

// The first screen's bound entry holds the record the binding slot binds: a right-click on it uses
// the record, which the game scripts hear (and tell the server once), with the use's UI sound.
// Own client: it uses the bound entry's record, the server counting the uses.
TEST_F(TestWorldRecordsScenario, aRightClickOnTheBoundEntryShouldUseItsRecordThroughTheGameScripts)
{
    using P = testworld::BoundEntryPlace;
    // The server's thread may still hear the client as the scenario ends: the count outlives it.
    const auto uses = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [uses](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kRecordUsedWord) ++*uses;
    };
    char bound[128], used[128];
    std::snprintf(bound, sizeof bound, "applies record 0x%08X, shown", static_cast<unsigned>(testworld::kBindingSlotRecord));
    std::snprintf(used, sizeof used, "InfoBlockSlotElement 0x1000010F: the player uses record 0x%08X, UI sound 118 plays",
                  static_cast<unsigned>(testworld::kBindingSlotRecord));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, P::kX + P::kSize / 2, P::kY + P::kSize / 2));
    EXPECT_TRUE(WaitForLog(used)) << Everything();
    for (auto until = testsupport::Deadline(10s); uses->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(uses->load(), 1) << "the server did not hear the record used once";
    EndCleanly();
}

// The first screen's binding slot opens links: a left click on its bound entry reaches the slot,
// which asks the scripts for its record's action target; that data object names a store id, so the
// slot has the scripts open it, and they tell the server once.
// Own client: it opens the bound record's link, the server counting the openings.
TEST_F(TestWorldRecordsScenario, aClickOnTheBoundEntryShouldOpenTheLinkOfItsRecordsDataObjectThroughTheScripts)
{
    using P = testworld::BoundEntryPlace;
    const auto opened = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [opened](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kBindingLinkObject)
            ++*opened;
    };
    char bound[128], link[160];
    std::snprintf(bound, sizeof bound, "applies record 0x%08X, shown", static_cast<unsigned>(testworld::kBindingSlotRecord));
    std::snprintf(link, sizeof link, "BindingSlotElement 0x1000010E: link click on record 0x%08X opens data object 0x%08X",
                  static_cast<unsigned>(testworld::kBindingSlotRecord), static_cast<unsigned>(testworld::kBindingLinkObject));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, P::kX + P::kSize / 2, P::kY + P::kSize / 2));
    EXPECT_TRUE(WaitForLog(link)) << Everything();
    for (auto until = testsupport::Deadline(10s); opened->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(opened->load(), 1) << "the server did not hear the link opened once";
    EndCleanly();
}

// The first screen's bound entry dragged back onto its binding slot: the slot takes the drop of an
// entry of its key type, unbinds the record it held and binds the dropped one under its key through
// the game scripts, which tell the server.
// Own client: it binds the entry under the slot's key.
TEST_F(TestWorldRecordsScenario, theBoundEntryDroppedOnItsBindingSlotShouldBeBoundUnderTheSlotsKeyThroughTheScripts)
{
    using P = testworld::BoundEntryPlace;
    const auto assigned = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [assigned](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kBindingAssignedWord)
            ++*assigned;
    };
    char bound[128], assigns[160], unassigns[128];
    std::snprintf(bound, sizeof bound, "applies record 0x%08X, shown", static_cast<unsigned>(testworld::kBindingSlotRecord));
    std::snprintf(assigns, sizeof assigns,
                  "BindingSlotElement 0x1000010E: assigns record 0x%08X under its key (type %u, index %d, 0)",
                  static_cast<unsigned>(testworld::kBindingSlotRecord),
                  static_cast<unsigned>(testworld::kBindingSlotKeyType), testworld::kBindingSlotIndex - 1);
    std::snprintf(unassigns, sizeof unassigns, "BindingSlotElement 0x1000010E: unassigns record 0x%08X of key type %u",
                  static_cast<unsigned>(testworld::kBindingSlotRecord),
                  static_cast<unsigned>(testworld::kBindingSlotKeyType));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, P::kX + 3, P::kY + 3, P::kSize - 6, P::kSize - 6));
    EXPECT_TRUE(WaitForLog(unassigns)) << Everything();
    EXPECT_TRUE(WaitForLog(assigns)) << Everything();
    EXPECT_TRUE(WaitForLog("BindingSlotElement 0x1000010E: bind sound 118 plays")) << Everything();
    for (auto until = testsupport::Deadline(10s); assigned->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(assigned->load(), 1) << "the server did not hear the record bound once";
    EndCleanly();
}

// "/bindinglock" has the game lock the binding slots as it next unbinds a record: the bound entry
// dropped back onto its slot unbinds the record it held, and the slot, locked by then, queues the
// new binding instead of sending it. "/bindingunlock" releases the slots: the slot sends the queued
// record under the key it had, and the server hears the record bound once.
// Own client: it locks the binding slot, binds an entry and unlocks it.
TEST_F(TestWorldRecordsScenario, aBindingDroppedWhileTheGameLocksTheSlotShouldBeQueuedAndSentOnceOnTheUnlock)
{
    using P = testworld::BoundEntryPlace;
    const auto assigned = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [assigned](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kBindingAssignedWord)
            ++*assigned;
    };
    const unsigned record = static_cast<unsigned>(testworld::kBindingSlotRecord);
    const unsigned keyType = static_cast<unsigned>(testworld::kBindingSlotKeyType);
    const int index = testworld::kBindingSlotIndex - 1;
    char bound[128], unassigns[128], queues[160], sends[160];
    std::snprintf(bound, sizeof bound, "applies record 0x%08X, shown", record);
    std::snprintf(unassigns, sizeof unassigns, "BindingSlotElement 0x1000010E: unassigns record 0x%08X of key type %u",
                  record, keyType);
    std::snprintf(queues, sizeof queues,
                  "BindingSlotElement 0x1000010E: locked, queues record 0x%08X under its key (type %u, index %d, 0)",
                  record, keyType, index);
    std::snprintf(sends, sizeof sends,
                  "BindingSlotElement 0x1000010E: unlocked, sends the queued record 0x%08X under key (type %u, index "
                  "%d, 0)",
                  record, keyType, index);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(bound)) << Everything();
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/bindinglock"));
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, P::kX + 3, P::kY + 3, P::kSize - 6, P::kSize - 6));
    EXPECT_TRUE(WaitForLog(unassigns)) << Everything();
    EXPECT_TRUE(WaitForLog("BindingSlotElement 0x1000010E: locked, drops refused")) << Everything();
    EXPECT_TRUE(WaitForLog(queues)) << Everything();
    // Locked, the slot neither binds the record nor plays the bind sound.
    EXPECT_EQ(Log().find("BindingSlotElement 0x1000010E: assigns record"), std::string::npos) << Everything();
    EXPECT_EQ(Log().find("BindingSlotElement 0x1000010E: bind sound"), std::string::npos) << Everything();
    EXPECT_EQ(assigned->load(), 0) << "the server heard a binding while the slot was locked";
    ASSERT_NO_FATAL_FAILURE(Say("/bindingunlock"));
    EXPECT_TRUE(WaitForLog(sends)) << Everything();
    for (auto until = testsupport::Deadline(10s); assigned->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    // A second service pass must find nothing left to send.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(assigned->load(), 1) << "the server did not hear the queued record bound once";
    EXPECT_EQ(Occurrences(sends), 1u) << Everything();
    EndCleanly();
}

// R opens the mount window. The bound entry of each of its appearance panel's binding slots,
// dragged back onto its slot, is unbound and bound again through the slot's own scripts, which
// tell the server the record once: the stat-tree slot's through the mount scripts, telling the
// appearance panel (its ancestor) each time; the player-state slot's through the player-state ones.
// The player-state slot also reads its text and entry again when the server changes the player's
// tally partner, one of the player properties it follows.
// Own client: it opens the mount window and binds its slots.
TEST_F(TestWorldRecordsScenario, theMountWindowsBindingSlotsShouldBindADroppedEntryThroughTheirOwnScripts)
{
    using F = testworld::MountWindowFrame;
    const auto bound = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [bound](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) &&
            word == static_cast<std::uint32_t>(testworld::kBindingSlotRecord))
            ++*bound;
    };
    const unsigned record = static_cast<unsigned>(testworld::kBindingSlotRecord);
    struct Case {
        std::uint32_t slot;
        int x;
        std::int32_t index;
        const char* unassigns;
        const char* assigns;
    };
    const Case cases[] = {
        {F::kStatSlot, F::kStatSlotX, F::kStatSlotIndex,
         "StatTreeBindingSlotElement 0x%08X: unassigns record 0x%08X through the stat tree scripts, its panel told "
         "(filter 0)",
         "StatTreeBindingSlotElement 0x%08X: assigns record 0x%08X through the stat tree scripts, its panel told "
         "(filter 0)"},
        {F::kStateSlot, F::kStateSlotX, F::kStateSlotIndex,
         "PlayerStateBindingSlotElement 0x%08X: unassigns record 0x%08X through the player-state scripts",
         "PlayerStateBindingSlotElement 0x%08X: assigns record 0x%08X through the player-state scripts"},
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Press(kRecordsMountKey));
    ASSERT_TRUE(WaitForLog("gmTopicPanel: open on topic 0x1000306C")) << Everything();
    int heard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigns);
        char applied[160], unassigns[160], assigns[160];
        std::snprintf(applied, sizeof applied,
                      "BindingSlotElement 0x%08X: slot key (type %u, filter 0, index %d, 0) applies record 0x%08X, shown",
                      static_cast<unsigned>(c.slot), static_cast<unsigned>(testworld::kBindingSlotKeyType),
                      c.index - 1, record);
        std::snprintf(unassigns, sizeof unassigns, c.unassigns, static_cast<unsigned>(c.slot), record);
        std::snprintf(assigns, sizeof assigns, c.assigns, static_cast<unsigned>(c.slot), record);
        ASSERT_TRUE(WaitForLog(applied)) << Everything();
        std::this_thread::sleep_for(500ms);
        const int x = F::kX + F::kAppearanceX + c.x, y = F::kY + F::kAppearanceY + F::kStatSlotY;
        ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, x + 3, y + 3, F::kStatSlotSide - 6,
                                              F::kStatSlotSide - 6));
        EXPECT_TRUE(WaitForLog(unassigns)) << Everything();
        EXPECT_TRUE(WaitForLog(assigns)) << Everything();
        ++heard;
        for (auto until = testsupport::Deadline(10s); bound->load() < heard && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(bound->load(), heard) << "the server did not hear the record bound once";
    }
    constexpr PropertyID kTallyPartner = 0x10000B18;
    char reread[160];
    std::snprintf(reread, sizeof reread,
                  "PlayerStateBindingSlotElement 0x%08X: the player's 0x%08X changed, its text and bound entry read again",
                  static_cast<unsigned>(F::kStateSlot), static_cast<unsigned>(kTallyPartner));
    const std::size_t before = Occurrences(reread);
    testworld::SendPlayerProperty(m_server, kTallyPartner, PropertyType::InstanceID,
                                  [](PropertyValue& value) { value.SetInstanceID(testworld::world::kWalker); });
    EXPECT_TRUE(WaitForAnother(reread, before)) << Everything();
    // An applied trait that names the stat-tree slot's key binds its record there with the trait as
    // the slot's override; the next drop unbinds through the override, which it resets.
    char selected[160], reset[192];
    std::snprintf(selected, sizeof selected,
                  "StatTreeBindingSlotElement 0x%08X: selects record 0x%08X with override 0x%08X, ",
                  static_cast<unsigned>(F::kStatSlot), record, static_cast<unsigned>(testworld::kBindingTrait));
    std::snprintf(reset, sizeof reset,
                  "StatTreeBindingSlotElement 0x%08X: unassigning record 0x%08X resets override 0x%08X, its link "
                  "hidden, its panel reset",
                  static_cast<unsigned>(F::kStatSlot), record, static_cast<unsigned>(testworld::kBindingTrait));
    ASSERT_NO_FATAL_FAILURE(Say("/bindingtrait"));
    ASSERT_TRUE(WaitForLog(selected)) << Everything();
    EXPECT_EQ(Occurrences(reset), 0u) << Everything();
    std::this_thread::sleep_for(500ms);
    const int x = F::kX + F::kAppearanceX + F::kStatSlotX, y = F::kY + F::kAppearanceY + F::kStatSlotY;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, x + 3, y + 3, F::kStatSlotSide - 6,
                                          F::kStatSlotSide - 6));
    EXPECT_TRUE(WaitForLog(reset)) << Everything();
    EndCleanly();
}

// "/select" opens the entity choice panel: a left-click on its script slot (its button shown, the
// scripts' gate open) hands the object the scripts name to their activation script, which tells
// the server that object, once.
// Own client: it opens the entity choice panel and hands the scripts' object on.
TEST_F(TestWorldRecordsScenario, aClickOnTheChoicePanelsScriptSlotShouldHandTheScriptsObjectToTheirActivation)
{
    using F = testworld::ChoicePanelFrame;
    const auto handed = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [handed](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kScriptSlotObject)
            ++*handed;
    };
    char opened[96], activated[128];
    std::snprintf(opened, sizeof opened, "gmEntityChoiceHandler::Open: opened for 0x%016llX",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    std::snprintf(activated, sizeof activated,
                  "InfoBlockSlotScriptElement 0x%08X: hands the scripts' object 0x%08X to their activation",
                  static_cast<unsigned>(F::kScriptSlot), static_cast<unsigned>(testworld::kScriptSlotObject));
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/select"));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kScriptSlotX + F::kScriptSlotSize / 2,
                                           F::kY + F::kButtonY + F::kScriptSlotSize / 2));
    EXPECT_TRUE(WaitForLog(activated)) << Everything();
    for (auto until = testsupport::Deadline(10s); handed->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handed->load(), 1) << "the server did not hear the activation's object once";
    EndCleanly();
}

// The options' scale slider follows the player's scale property: when the game says the player's
// properties changed ("/rescale"), the slider sends that scale to its target, and the entity
// choice panel's scaled panel, which follows the target, takes it and grows by it.
// Own client: it changes the player's scale.
TEST_F(TestWorldRecordsScenario, theChoicePanelsScaledPanelShouldTakeTheScaleTheOptionsSliderSendsForItsTarget)
{
    using F = testworld::ChoicePanelFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    testworld::SendPlayerProperty(m_server, testworld::kScaleProperty, PropertyType::Float,
                                  [](PropertyValue& value) { value.SetFloat(1.5f); });
    std::this_thread::sleep_for(1s);
    ASSERT_NO_FATAL_FAILURE(Say("/rescale"));
    char line[128];
    std::snprintf(line, sizeof line, "ScaledPanel 0x%08X: takes scale 1.50 for element 0x%08X, now %dx%d",
                  static_cast<unsigned>(F::kScaledPanel), static_cast<unsigned>(testworld::kScaleTarget),
                  F::kScaledPanelSize * 3 / 2, F::kScaledPanelSize * 3 / 2);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    EndCleanly();
}

// While the server withholds its verdicts on the player's moves, the moves waiting on it fill
// up and the player stops: the entity choice panel's announcement list pulses the game scripts
// about it, once a second rather than every frame. Verdicts again let the moves flow, and the
// pulse ends.
// Own client: it reads no stall since entry and withholds the move verdicts.
TEST_F(TestWorldRecordsScenario, theAnnouncementListShouldPulseTheScriptsOnceASecondWhileThePlayersMovesWait)
{
    const std::string stalled = "ElementPhysicsObserver: the player's moves stall; pulsing the game scripts";
    const std::string pulse = "ElementPhysicsObserver: pulses the game scripts (0x010C0001 with 0x10000326)";
    const std::string flowing = "ElementPhysicsObserver: the player's moves flow again; the pulse stops";
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    EXPECT_EQ(Occurrences(stalled), 0u) << "the moves stalled while the server answered them";
    m_server.WithholdMoveVerdicts(true);
    ASSERT_TRUE(WaitForLog(stalled)) << Everything();
    ASSERT_TRUE(WaitForLog(pulse)) << Everything();
    ASSERT_TRUE(WaitForAnother(pulse, 1)) << Everything();
    // The log's frame times of the first two pulses.
    std::vector<double> times;
    const std::string log = Log();
    for (std::size_t at = log.find(pulse); at != std::string::npos && times.size() < 2; at = log.find(pulse, at + 1)) {
        const std::size_t line = log.rfind('\n', at);
        times.push_back(std::atof(log.c_str() + (line == std::string::npos ? 0 : line + 1)));
    }
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], 0.9) << "the pulses came " << times[1] - times[0] << " s apart";
    m_server.WithholdMoveVerdicts(false);
    EXPECT_TRUE(WaitForLog(flowing)) << Everything();
    EndCleanly();
}

// The item tally window's record list lists the player's records of its kind: "/tallyrecord" hands
// the player one and a gold entry shows under its group's navy header. A drag of the window's
// violet token onto the list finds no taker (the list takes info-block entries only); a drag of
// the list's entry onto the list lands there, and the list hands the entry's record to the game
// scripts, which tell the server once.
// Own client: it gives the player a tally record and drops entries on its list.
TEST_F(TestWorldRecordsScenario, anEntryDroppedOnTheTallyRecordListShouldBeHandedToTheScriptsAndAPlainDragRefused)
{
    using T = testworld::TallyFrame;
    const auto drops = std::make_shared<std::atomic<int>>(0);
    m_clientMessages = [drops](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kTallyRecordDroppedWord)
            ++*drops;
    };
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Item tally: built, window found")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/tally"));
    ASSERT_TRUE(WaitForLog("Item tally: open for 0x5000000000000040")) << Everything();
    const int recordsLeft = T::kX + T::kRecordsX, recordsTop = T::kY + T::kRecordsY;
    const auto gold = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, recordsLeft, recordsTop, T::kRecordsWidth, T::kRecordsHeight,
                                       T::kRecordRowColour);
    };
    const testsupport::Picture empty = ShotUntil("tally-records-empty", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX, T::kY, T::kWidth, T::kHeight, T::kColour) >=
               T::kWidth * T::kHeight / 4;
    });
    EXPECT_LT(gold(empty), T::kRecordsWidth * T::kRecordRowHeight / 4)
        << "the record list showed an entry before any record";

    ASSERT_NO_FATAL_FAILURE(Say("/tallyrecord"));
    char listed[128];
    std::snprintf(listed, sizeof listed, "RecordListBox 0x%08X: record 0x%08X of group 0 listed (1 entries)",
                  testworld::kTallyRecords, testworld::kTallyListRecord);
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    const int entryArea = T::kRecordsWidth * T::kRecordRowHeight;
    const testsupport::Picture filled = ShotUntil(
        "tally-records-filled", [&](const testsupport::Picture& shot) { return gold(shot) >= entryArea / 2; });
    const int headerArea = T::kRecordsWidth * T::kHeaderHeight;
    const int navy =
        testsupport::PixelsNear(filled, recordsLeft, recordsTop, T::kRecordsWidth, T::kRecordsHeight, T::kHeaderColour);
    // The entry's middle: the middle of the lines where most of the list's width is gold.
    int first = -1, last = -1;
    for (int y = recordsTop; y < recordsTop + T::kRecordsHeight; ++y)
        if (testsupport::PixelsNear(filled, recordsLeft, y, T::kRecordsWidth, 1, T::kRecordRowColour) >=
            T::kRecordsWidth / 2) {
            if (first < 0) first = y;
            last = y;
        }
    std::printf("Tally record list: %d gold pixels before the record, %d after, %d navy; the entry on lines %d to %d\n",
                gold(empty), gold(filled), navy, first, last);
    ASSERT_GE(gold(filled), entryArea / 2) << "the listed record's entry does not show";
    EXPECT_LT(gold(filled), 2 * entryArea) << "more than one entry shows";
    EXPECT_GE(navy, headerArea / 2) << "the entry's group header does not show";
    ASSERT_GE(first, 0);

    // Both drags end on the list's lowest line, below its entry.
    const int dropX = recordsLeft + T::kRecordsWidth / 3, dropY = recordsTop + T::kRecordsHeight - 3;
    ASSERT_GT(dropY, last + 3) << "no room under the entry";
    const auto dragTo = [&](int fromX, int fromY) {
        ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, dropX - fromX, dropY - fromY));
    };
    char refused[128], landed[128], handed[160];
    std::snprintf(refused, sizeof refused, "UIInputRouter: a drag of element 0x%08X dropped where nothing takes it",
                  testworld::kTallyToken);
    ASSERT_NO_FATAL_FAILURE(dragTo(T::kX + T::kTokenX + T::kTokenSize / 2, T::kY + T::kTokenY + T::kTokenSize / 2));
    EXPECT_TRUE(WaitForLog(refused)) << "the token's drag did not end where nothing takes it\n" << Everything();

    std::snprintf(landed, sizeof landed, "UIInputRouter: a drag of element 0x%08X dropped on element 0x%08X",
                  testworld::kTallyRecordEntry, testworld::kTallyRecords);
    std::snprintf(handed, sizeof handed,
                  "RecordListBox 0x%08X: record 0x%08X of entry 0x%08X dropped, handed to the scripts (they took it)",
                  testworld::kTallyRecords, testworld::kTallyListRecord, testworld::kTallyRecordEntry);
    ASSERT_NO_FATAL_FAILURE(dragTo(recordsLeft + T::kRecordsWidth * 2 / 3, (first + last) / 2));
    EXPECT_TRUE(WaitForLog(landed)) << "the entry's drag did not land on the record list\n" << Everything();
    EXPECT_TRUE(WaitForLog(handed)) << Everything();
    for (auto until = testsupport::Deadline(10s); drops->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(drops->load(), 1) << "the server did not hear the dropped record once";
    EXPECT_EQ(Log().find("dropped, handed to the scripts (they refused it)"), std::string::npos) << Everything();

    // The game takes the record back: its entry leaves the list, and the empty group goes with it.
    ASSERT_NO_FATAL_FAILURE(Say("/untally"));
    char removed[128];
    std::snprintf(removed, sizeof removed, "RecordListBox 0x%08X: record 0x%08X removed (0 entries)",
                  testworld::kTallyRecords, testworld::kTallyListRecord);
    ASSERT_TRUE(WaitForLog(removed)) << Everything();
    const testsupport::Picture emptied = ShotUntil(
        "tally-records-emptied", [&](const testsupport::Picture& shot) { return gold(shot) < entryArea / 4; });
    EXPECT_LT(gold(emptied), entryArea / 4) << "the removed record's entry still shows";
    EndCleanly();
}

// "/notices" has the game raise the notices the first screen's notice-fed elements hear: a key
// held and its tiers changed for the tier list, the player's queue head leaving for the entity
// queue, a record added for the entry list, the player's records changed for the activatable
// entry, and a record handed to the dual slot panel under a pending id that then finishes.
// Own client: it raises the first screen's notices and counts the queue's joins since entry.
TEST_F(TestWorldRecordsScenario, theNoticeFedElementsShouldHandleTheGamesNotices)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/notices"));
    EXPECT_TRUE(WaitForLog("TierListPanel: key 7 held (1 keys)")) << Everything();
    EXPECT_TRUE(WaitForLog("TierListPanel: the tiers of key 7 change (flag 1)")) << Everything();
    EXPECT_TRUE(WaitForLog("EntityQueuePanel: the queue's head leaves (0 waiting)")) << Everything();
    const std::string record = std::to_string(testworld::scripts::kNoticesRecord);
    EXPECT_TRUE(WaitForLog("NoticeEntryList: record " + record + " added")) << Everything();
    EXPECT_TRUE(WaitForLog("ActivatableEntryElement: the player's records changed")) << Everything();
    // The dual slot panel shows the record in its item slot and takes it back when its id finishes.
    EXPECT_TRUE(WaitForLog("DualSlotPanelElement: record " + record + " handed (id 9, shown)")) << Everything();
    EXPECT_TRUE(WaitForLog("DualSlotPanelElement: id 9 finished (its record taken back)")) << Everything();
    EXPECT_TRUE(WaitForLog("DualSlotPanelElement: a countdown of 600 seconds runs")) << Everything();
    // The record lists list the player's record while it is there: the notice record list by the
    // record's kind, the keyed list by its key, the key's first word in both.
    const std::string kind = std::to_string(testworld::kNoticeListKind);
    EXPECT_TRUE(WaitForLog("NoticeRecordList: record " + record + " of kind " + kind + " heard added (1 listed)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("NoticeRecordList: record " + record + " of kind " + kind + " heard removed (0 listed)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("KeyedRecordList: key " + kind + " heard added (1 listed)")) << Everything();
    EXPECT_TRUE(WaitForLog("KeyedRecordList: key " + kind + " heard removed (0 listed)")) << Everything();
    // The choice prompt hears the player's choice (its collection names no candidates) and the
    // player's record notices (an id leaving, a member's entry changed, the group changed); so does
    // the queued entry element, which asks for its slots on each and on the record state notice.
    EXPECT_TRUE(WaitForLog("EntityChoicePrompt: the player's choice lists no candidates")) << Everything();
    EXPECT_TRUE(WaitForLog("EntityChoicePrompt: 3 of the player's record notices heard")) << Everything();
    EXPECT_TRUE(WaitForLog("QueuedEntryElement: 4 of the player's record notices heard")) << Everything();
    // The queue: the walker joins with the record, the reset empties the queue, the walker joins
    // again and leaves.
    const std::string joins = "QueuedEntryElement: record " + record + " joins the queue (1 waiting)";
    EXPECT_TRUE(WaitForLog(joins)) << Everything();
    EXPECT_TRUE(WaitForLog("QueuedEntryElement: the queue is reset (0 waiting)")) << Everything();
    EXPECT_TRUE(WaitForLog("QueuedEntryElement: an entry leaves the queue (0 waiting)")) << Everything();
    EXPECT_EQ(Occurrences(joins), 2u) << Everything();
    EndCleanly();
}
