// Windows bound to a world object in the test world, played as a person plays them: they stay
// open while the player stands within the object's reach and close once the player walks away.
// Each case checks the client's log and the window's pixels by structure. Without a display the
// cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/social/TestWorldChatTooltips.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kReachStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kReachReturnKey = 0xFF0D, kReachPrintKey = 0xFF61, kReachBackKey = 0x0073; // S

} // namespace

// What a case plays on: the display, the home with the client's data set, the world's server
// and the client. A case has its own, or shares the suite's (TestWorldReachShared).
using ReachScenarioClient = testsupport::ClientWorld<>;

// A case on a client of its own, each saying what state it changes or what only a fresh client
// shows; TestWorldReachShared's cases share one.
class TestWorldReachScenario : public testsupport::ClientWorldCase<ReachScenarioClient> {
protected:
    TestWorldReachScenario() : TestWorldReachScenario(nullptr) {}
    // On the suite's shared client when `shared` is given, else on a client of the case's own.
    explicit TestWorldReachScenario(ReachScenarioClient* shared) : ClientWorldCase(shared) {}

    void SetUp() override
    {
        const std::string skip = PrepareDisplay();
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome());
    }
    // The display, or why the case skips ("" when it runs).
    std::string PrepareDisplay()
    {
        return testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kReachStepLimit);
    }
    void PrepareHome() { testsupport::PrepareClientHome(m_home, m_server); }

    // How a suite's shared client enters the world (TestWorldReachShared).
    void EnterSharedWorld() { EnterWorld(); }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kReachStepLimit); }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        ASSERT_TRUE(m_c.StartClientInWindow());
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kReachStepLimit, m_window))
            << Everything();
        // What every case's first step needs: the panels that take its keys, the chat's input line
        // for its commands, and the walker made (the server walks it once the client says so).
        ASSERT_TRUE(WaitForLog("Panel manager: active for the local player")) << Everything();
        ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
        const auto walking = testsupport::Deadline(kReachStepLimit);
        while (m_server.GetTimedMessagesSentTo(testworld::world::kWalker) == 0 &&
               std::chrono::steady_clock::now() < walking && m_client.IsRunning())
            std::this_thread::sleep_for(20ms);
        ASSERT_GT(m_server.GetTimedMessagesSentTo(testworld::world::kWalker), 0u)
            << "waited for the server to send the walker its first update; the log last said:\n"
            << testsupport::LastLines(Log());
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }
    // Waits until the log holds the line more often than the `seen` times it did before the step.
    bool WaitForAnother(const std::string& line, std::size_t seen)
    {
        return testsupport::WaitForAnotherText(LogPath(), line, seen, m_client, kReachStepLimit);
    }

    // How often the log holds the line.
    std::size_t Count(const std::string& line) const
    {
        const std::string log = Log();
        std::size_t seen = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++seen;
        return seen;
    }

    // Watches the walking character, the player's target, walk (its marker shows where it is),
    // then has the server stop it and waits until the marker stands still: a loaded client takes
    // a click on a walking figure late, after it walked on. The standing marker's centre and top
    // are left in x and top. False when the marker did not move, or did not come to rest, in 40
    // seconds.
    bool StopWalkerSeenWalking(int& x, int& top);
    // Rests the pointer on the standing walker's figure below its marker (centre x, top) until the
    // log holds the line more than `seen` times; false after 40 seconds. The pointer's last place
    // is left in pointerX and pointerY.
    bool RestPointerOnWalker(int x, int top, const std::string& line, std::size_t seen, int& pointerX, int& pointerY);
    // The walker's marker's centre and top in the window now; false while it does not show.
    bool WalkerMarkerNow(int& x, int& top);

    // Enter gives the chat input line the keyboard, the command is typed and Enter sends it.
    void Command(const std::string& text)
    {
        const std::size_t focusedBefore = testsupport::TextCount(LogPath(), "ChatWindow: input line has the keyboard focus").Count();
        Press(kReachReturnKey);
        ASSERT_TRUE(testsupport::WaitForAnotherText(LogPath(), "ChatWindow: input line has the keyboard focus", focusedBefore, m_client, kReachStepLimit))
            << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kReachReturnKey);
    }

    // The client's picture, taken with its screenshot key. `asked`: the caller pictures again until
    // the picture shows what it waits for, so the key goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kReachPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kReachPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-reach-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }
    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    template <class Shows> testsupport::Picture ShotUntil(const std::string& label, Shows shows)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, what.c_str());
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kReachStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-reach-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// The clicks on the ground, the walker's tooltip and the spot asked for on the ground, over one
// client the suite shares (the test world's session): each case waits only for lines written
// after its own step, the ground cases leave nothing up (the target let go, the marker hidden),
// and the tooltip case, which has the server stop the walker, comes last of those that read it.
// The client ends with code 0 after the last case.
class TestWorldReachShared : public testsupport::SharedWorldCases<TestWorldReachScenario> {};

namespace {
[[maybe_unused]] const bool kReachSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldReachShared");
} // namespace

// "/offer": the walking character offers a record while the player stands within its reach (20
// metres, its own property). The window's reach watch checks every two seconds: the window stays
// through several checks while the player stays near, and once the player runs away it closes
// (once, no object could be measured, so every such window closed at its first check).
// Own client: it walks the player away from the walker.
TEST_F(TestWorldReachScenario, theOfferWindowShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway)
{
    using O = testworld::OfferWindowFrame;
    // A held stack item whose quantity the server changes while the panels are open.
    testworld::QueueHeldStackItem(m_server, testworld::kGivenItemIcon);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog(testworld::StackItemFiledLine())) << Everything();
    ASSERT_NO_FATAL_FAILURE(Command("/offer"));
    // The scripts describe the record: its cost reaches the window with its texts.
    ASSERT_TRUE(WaitForLog("Offer window: open for record 0x78000001 from 0x5000000000000040, cost " +
                           std::to_string(testworld::scripts::kOfferRecordCost)))
        << Everything();
    // The item view watches the offered record: the scripts hear of it and tell its count, which
    // the view shows (the player's record list does not hold it).
    EXPECT_TRUE(WaitForLog("RecordCountText 0x10001115: watches record 0x78000001, the scripts took it (0x0786000F)"))
        << Everything();
    EXPECT_TRUE(WaitForLog("RecordCountText 0x10001115: record 0x78000001 shows count " +
                           std::to_string(testworld::kOfferRecordHeld)))
        << Everything();
    // The player's record list comes holding the record: the view finds it there and says so.
    {
        MasterProperty* types = new MasterProperty(InvalidDID);
        types->AddDefinition(proptest::MakeDefinition(O::kPlayerRecordEntry, PropertyType::UInt32));
        MasterProperty::Install(types);
        PropertyValue entry(O::kPlayerRecordEntry);
        EXPECT_TRUE(entry.SetUInt(testworld::scripts::kOfferedRecord));
        testworld::SendPlayerProperty(m_server, O::kPlayerRecords, PropertyType::Array,
                                      [&](PropertyValue& value) { EXPECT_TRUE(value.Append(entry)); });
        MasterProperty::ResetGlobal();
        types->Release();
    }
    EXPECT_TRUE(WaitForLog("RecordCountText 0x10001115: record 0x78000001 shows found")) << Everything();
    // The NPC offer panel the command opened holds a record count slot panel of its item record:
    // its layout binds it and the item package counts the record, which its number label shows
    // through the slot strings' number entry.
    const std::string itemCount = std::to_string(testworld::NpcOfferFrame::kItemCount);
    EXPECT_TRUE(WaitForLog("RecordCountSlotPanel 0x7E001FB8: record 0x79001FB7 counts " + itemCount +
                           " (bound), label token 0x0B481439 \"" + itemCount + "\""))
        << Everything();
    // A backpack item's new quantity reaches the inventory's watcher, whose item notice has the
    // panel (its record has no bag) count its record again. Filed in its backpack slot now that the
    // watcher holds it: only an item with a slot has its quantity told.
    testworld::SendItemSlotCode(m_server, testworld::kStackItem, testworld::kStackItemSlot);
    m_server.Send(testworld::PlayerPropertyMessage(InventoryItemWatcher::kQuantity, PropertyType::Int,
                                                   [](PropertyValue& value) {
                                                       value.SetInt(static_cast<std::int32_t>(
                                                                        testworld::scripts::kStackItemCount) + 1);
                                                   }),
                  testworld::kStackItem);
    EXPECT_TRUE(WaitForLog("RecordCountSlotPanel 0x7E001FB8: record 0x79001FB7 counts " + itemCount +
                           " (an item's quantity changed)"))
        << Everything();
    // Three checks of the watch while the player stands still.
    std::this_thread::sleep_for(6500ms);
    const std::string near = Log();
    EXPECT_EQ(near.find("Offer window: closed, the player left"), std::string::npos) << Everything();
    EXPECT_EQ(near.find("Reach watch: 0x5000000000000040 cannot be measured"), std::string::npos) << Everything();
    EXPECT_EQ(near.find("Reach watch: 0x5000000000000040 out of reach"), std::string::npos) << Everything();
    const testsupport::Picture open = Shot("offer-near");
    const int area = O::kWidth * O::kHeight;
    const int shown = testsupport::PixelsNear(open, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour);
    EXPECT_GE(shown, area / 2) << "the offer window's frame does not show while the player is near";
    // The record's name, description and cost are drawn on the frame: their rows hold pixels of
    // another colour than the frame's (the text's ink).
    for (const auto& [top, width, height, what] : {std::tuple{8, 240, 18, "name"}, std::tuple{30, 240, 36, "description"},
                                                   std::tuple{92, 120, 18, "cost"}}) {
        const int row = width * height;
        const int ink = row - testsupport::PixelsNear(open, O::kX + 12, O::kY + top, width, height, O::kColour);
        std::printf("Offer window: %d ink pixels in the %s row\n", ink, what);
        EXPECT_GE(ink, 40) << "the offer window's " << what << " row shows no text";
    }
    // The item view, a record count text the window has watch the offered record, shows what it
    // says of it (the player's list holds it) in its own frame, right of the cost.
    {
        const int frame = O::kItemViewWidth * O::kItemViewHeight;
        const int ink = frame - testsupport::PixelsNear(open, O::kX + O::kItemViewX, O::kY + O::kItemViewY,
                                                        O::kItemViewWidth, O::kItemViewHeight, O::kColour);
        std::printf("Offer window: %d ink pixels in the item view's frame\n", ink);
        EXPECT_GE(ink, 40) << "RecordCountText (0x100000E1), the offer window's item view, draws no text in its frame";
    }
    // Running back for six seconds takes the player out of the walker's reach. A loaded machine
    // draws few frames, and each frame's step of the game clock is bounded, so the player may need
    // to run longer in real time: run on in steps until the window closes.
    const std::string closed = "Offer window: closed, the player left 0x5000000000000040";
    for (int step = 0; step < 10 && Log().find(closed) == std::string::npos; ++step)
        ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kReachBackKey, 3s));
    ASSERT_TRUE(WaitForLog(closed)) << Everything();
    EXPECT_NE(Log().find("Reach watch: 0x5000000000000040 out of reach"), std::string::npos)
        << "the window closed for another reason than the distance" << Everything();
    // Closing lets the item view's record go.
    EXPECT_TRUE(WaitForLog("RecordCountText 0x10001115: no record, text cleared")) << Everything();
    // The NPC offer panel the same command opened watches the walker on its own and closes too.
    EXPECT_EQ(near.find("NPC offer panel: closed, the player left"), std::string::npos) << Everything();
    EXPECT_TRUE(WaitForLog("NPC offer panel: closed, the player left 0x5000000000000040")) << Everything();
    // Pictured until the closed window's frame is gone (or the machine's limit passed).
    const testsupport::Picture away = ShotUntil("offer-away", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour) < area / 10;
    });
    const int left = testsupport::PixelsNear(away, O::kX, O::kY, O::kWidth, O::kHeight, O::kColour);
    std::printf("Offer window: %d frame pixels near, %d after walking away, of %d\n", shown, left, area);
    EXPECT_LT(left, area / 10) << "the offer window stayed on screen";
    EndCleanly();
}

// "/buy": the game asks for a purchase at the walking character. The currency confirmation opens
// and watches the walker's reach: it stays through several checks while the player stands near
// and closes by itself once the player runs away.
// Own client: it walks the player away from the walker.
TEST_F(TestWorldReachScenario, theCurrencyConfirmationShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Command("/buy"));
    ASSERT_TRUE(WaitForLog("Currency confirmation: open for type " + std::to_string(testworld::scripts::kBuyCurrencyType)))
        << Everything();
    // Three checks of the watch while the player stands still.
    std::this_thread::sleep_for(6500ms);
    const std::string closed = "Currency confirmation: closed, the player left 0x5000000000000040";
    EXPECT_EQ(Log().find(closed), std::string::npos) << Everything();
    for (int step = 0; step < 10 && Log().find(closed) == std::string::npos; ++step)
        ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kReachBackKey, 3s));
    ASSERT_TRUE(WaitForLog(closed)) << Everything();
    EXPECT_NE(Log().find("Reach watch: 0x5000000000000040 out of reach"), std::string::npos)
        << "the confirmation closed for another reason than the distance" << Everything();
    EndCleanly();
}

// "/vault": the walking character opens its storage for the player. The target window shows it
// (the storage window, with a row for each of the two stored items) and watches the walker's
// reach: it stays while the player stands near and closes by itself once the player runs away
// (the window once opened for a world object never closed by distance: nothing watched it).
// Own client: it walks the player away from the walker.
TEST_F(TestWorldReachScenario, theVaultsWindowShouldStayWhileThePlayerIsNearAndCloseOnceThePlayerWalksAway)
{
    using B = testworld::BankFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Command("/vault"));
    ASSERT_TRUE(WaitForLog("Target window: opened for 0x5000000000000040, window shown")) << Everything();
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items")) << Everything();
    // Three checks of the watch while the player stands still.
    std::this_thread::sleep_for(6500ms);
    const std::string near = Log();
    EXPECT_EQ(near.find("Target window: closed"), std::string::npos) << Everything();
    EXPECT_EQ(near.find("Reach watch: 0x5000000000000040 out of reach"), std::string::npos) << Everything();
    const testsupport::Picture open = Shot("vault-near");
    const int area = B::kWidth * B::kHeight;
    const int shown = testsupport::PixelsNear(open, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
    EXPECT_GE(shown, area / 3) << "the storage window's frame does not show while the player is near";
    // The stored items' rows: orange bars down the list. The restored chat window (its place is
    // the player's saved layout's) stands over the list's lower half here, so only the first row
    // is sure to show; the log above counted both items.
    int bars = 0;
    bool inBar = false;
    for (int y = B::kY + B::kListY; y < B::kY + B::kListY + B::kListHeight; ++y) {
        const bool orange =
            testsupport::PixelsNear(open, B::kX + B::kListX, y, B::kListWidth, 1, B::kRowColour) >= B::kListWidth / 3;
        if (orange && !inBar) ++bars;
        inBar = orange;
    }
    EXPECT_GE(bars, 1) << "the storage window shows no row of its stored items";
    // Running back takes the player out of the walker's reach; a loaded machine may need longer.
    const std::string closed = "Target window: closed";
    for (int step = 0; step < 10 && Log().find(closed) == std::string::npos; ++step)
        ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kReachBackKey, 3s));
    ASSERT_TRUE(WaitForLog(closed)) << Everything();
    EXPECT_NE(Log().find("Reach watch: 0x5000000000000040 out of reach"), std::string::npos)
        << "the window closed for another reason than the distance" << Everything();
    // Pictured until the closed window's frame is gone (or the machine's limit passed).
    const testsupport::Picture away = ShotUntil("vault-away", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour) < area / 10;
    });
    const int left = testsupport::PixelsNear(away, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour);
    std::printf("Storage window: %d frame pixels near, %d after walking away, of %d\n", shown, left, area);
    EXPECT_LT(left, area / 10) << "the storage window stayed on screen";
    EndCleanly();
}

// The pointer over the world: while it stands on the world view, the world renderer picks the
// objects under it every frame and the world view hears each pick (its hover and its clicks on
// objects start there); a client that never handed the pick on hears none.
// Own client: it reads the pick count the client logs as it ends.
TEST_F(TestWorldReachScenario, thePointerOverTheWorldShouldBePickedUnderEveryFrame)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // A click on the ground ahead of the player puts the pointer on the world view.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, m_window.width / 2 - m_window.width / 8,
                                           m_window.height * 5 / 8));
    ASSERT_TRUE(WaitForLog("WorldView: action 86 on the ground at (")) << Everything();
    std::this_thread::sleep_for(2s);
    EndCleanly();
    const std::string log = Log();
    const std::string heard = "WorldView: the world view heard ";
    const auto at = log.find(heard);
    ASSERT_NE(at, std::string::npos) << log;
    const unsigned long picks = std::stoul(log.substr(at + heard.size()));
    std::printf("The world view heard %lu picks under the pointer\n", picks);
    // Two seconds of frames: many picks, not one for the click alone.
    EXPECT_GT(picks, 5u) << log.substr(at, 80);
}

// A click on the ground picks the point under the pointer and selects nothing: the walker the
// Tab key made the player's target is let go.
TEST_F(TestWorldReachShared, aClickOnTheGroundShouldPickThePointUnderThePointerAndLetTheTargetGo)
{
    const std::string targeted = "WorldView: the player's target is now 0x5000000000000040";
    const std::string ground = "WorldView: action 86 on the ground at (";
    const std::string letGo = "WorldView: the player's target is now 0x0000000000000000";
    const std::size_t targetedBefore = Count(targeted);
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, 0xFF09)); // Tab
    ASSERT_TRUE(WaitForAnother(targeted, targetedBefore)) << Everything();
    const std::size_t groundBefore = Count(ground), letGoBefore = Count(letGo);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, m_window.width / 2 - m_window.width / 8,
                                           m_window.height * 5 / 8));
    ASSERT_TRUE(WaitForAnother(ground, groundBefore)) << Everything();
    EXPECT_TRUE(WaitForAnother(letGo, letGoBefore)) << Everything();
    EndCleanly();
}

namespace {

// The target marker's deep blue under the player's target.
bool IsReachMarkerBlue(const std::uint8_t* bgr)
{
    return bgr[0] > 180 && bgr[1] < 80 && bgr[2] < 80;
}

struct MarkerSpot {
    int count = 0;
    long sumX = 0, top = 1 << 20;
};

MarkerSpot FindMarker(const testsupport::Picture& picture)
{
    MarkerSpot spot;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (IsReachMarkerBlue(picture.At(x, y))) {
                ++spot.count;
                spot.sumX += x;
                spot.top = std::min<long>(spot.top, y);
            }
    return spot;
}

} // namespace

bool TestWorldReachScenario::WalkerMarkerNow(int& x, int& top)
{
    testsupport::Picture now;
    now.width = m_window.width;
    now.height = m_window.height;
    if (!testsupport::ReadWindowPixels(m_display, m_window, now.bgr) ||
        now.bgr.size() < static_cast<std::size_t>(now.width) * now.height * 3)
        return false;
    const MarkerSpot marker = FindMarker(now);
    if (marker.count < 20) return false;
    x = static_cast<int>(marker.sumX / marker.count);
    top = static_cast<int>(marker.top);
    return true;
}

bool TestWorldReachScenario::StopWalkerSeenWalking(int& x, int& top)
{
    const auto end = testsupport::Deadline(40s);
    bool walked = false;
    for (int x0 = 0, top0 = 0; !walked && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(300ms);
        if (!WalkerMarkerNow(x0, top0)) continue;
        std::this_thread::sleep_for(300ms);
        walked = WalkerMarkerNow(x, top) && std::abs(x - x0) > 2;
    }
    if (!walked) return false;
    testworld::StopWalkingCharacter(m_server);
    // Updates already sent still reach the client: the marker stands once three looks agree.
    int still = 0;
    for (int lastX = x, lastTop = top; still < 2 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(500ms);
        if (!WalkerMarkerNow(x, top)) continue;
        still = std::abs(x - lastX) <= 2 && std::abs(top - lastTop) <= 2 ? still + 1 : 0;
        lastX = x;
        lastTop = top;
    }
    return still >= 2;
}

bool TestWorldReachScenario::RestPointerOnWalker(int x, int top, const std::string& line, std::size_t seen,
                                                 int& pointerX, int& pointerY)
{
    // The figure's body stands below its marker; its height on the screen depends on its distance,
    // so the pointer tries a few heights down the marker's column.
    pointerX = x;
    const auto end = testsupport::Deadline(40s);
    while (Count(line) <= seen && std::chrono::steady_clock::now() < end)
        for (const int below : {60, 45, 80, 30, 100}) {
            pointerY = top + below;
            if (!testsupport::MovePointerInWindow(m_display, m_window.id, pointerX, pointerY)) return false;
            for (const auto passed = testsupport::Deadline(4s);
                 Count(line) <= seen && std::chrono::steady_clock::now() < passed;)
                std::this_thread::sleep_for(100ms);
            if (Count(line) > seen) return true;
        }
    return Count(line) > seen;
}

namespace {

// The ground marker's bright orange (the aim marker's pin, lit as the ground is) in a box of the
// picture centred on a point.
int GroundMarkerPixelsAround(const testsupport::Picture& picture, int x, int y, int half)
{
    int count = 0;
    for (int row = std::max(y - half, 0); row < y + half && row < picture.height; ++row)
        for (int column = std::max(x - half, 0); column < x + half && column < picture.width; ++column) {
            const std::uint8_t* bgr = picture.At(column, row);
            if (bgr[2] > 200 && bgr[1] > 90 && bgr[1] < 200 && bgr[0] < 70) ++count;
        }
    return count;
}

} // namespace

// Ground targeting: "/ground" has the scripts ask for a spot on the ground, so the world view
// makes the ground marker (the launcher's aim marker, which the data map names) and, with the
// pointer over the ground ahead of the player, places it under the pointer, where its orange pin
// shows; the left button confirms the spot (in reach and in sight: range state 0), which answers
// the script's prompt, and the marker goes. A second click is a click on the ground again, as before the ask.
TEST_F(TestWorldReachShared, aSpotAskedForOnTheGroundShouldFollowThePointerUntilAClickConfirmsIt)
{
    const std::string made = "EntityMarkerWorld::CreateMarker: 0x70000441 as ";
    const std::string placed = "WorldView: the ground marker 0x";
    const std::string confirmed = "is confirmed with range state 0x00000000";
    const std::string answered = "Prompt: word 1 is answered with the player's spot";
    const std::string hidden = " is hidden";
    const std::string ground = "WorldView: action 86 on the ground at (";
    const std::size_t madeBefore = Count(made), placedBefore = Count(placed);
    ASSERT_NO_FATAL_FAILURE(Command("/ground"));
    ASSERT_TRUE(WaitForAnother(made, madeBefore)) << Everything();
    const int x = m_window.width / 2 - m_window.width / 8, y = m_window.height * 5 / 8;
    ASSERT_TRUE(testsupport::MovePointerInWindow(m_display, m_window.id, x, y));
    ASSERT_TRUE(WaitForAnother(placed, placedBefore)) << Everything();
    // The marker follows within a frame or two (it is made at the player's feet, where it fills
    // the view for a frame); a slow machine's frames come late. Far to the right of the pointer
    // the world shows.
    int shown = 0, far = 0;
    for (const auto end = testsupport::Deadline(15s); std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture picture = Shot("ground-marker");
        shown = GroundMarkerPixelsAround(picture, x, y, 100);
        far = GroundMarkerPixelsAround(picture, x + 420, y, 100);
        if (shown >= 2000 && far < 200) break;
    }
    std::printf("The ground marker: %d orange pixels around the pointer at %d,%d, %d far to its right\n", shown, x, y,
                far);
    EXPECT_GE(shown, 2000) << "the marker does not stand under the pointer";
    EXPECT_LT(far, 200) << "the marker's orange fills the view";
    const std::size_t confirmedBefore = Count(confirmed), answeredBefore = Count(answered),
                      hiddenBefore = Count(hidden), groundBefore = Count(ground);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
    ASSERT_TRUE(WaitForAnother(confirmed, confirmedBefore)) << Everything();
    // The confirm answers the prompt the script made: its word (the asker's number, 1) goes to
    // the player's script with the spot.
    EXPECT_TRUE(WaitForAnother(answered, answeredBefore)) << Everything();
    ASSERT_TRUE(WaitForAnother(hidden, hiddenBefore)) << Everything();
    EXPECT_EQ(Count(ground), groundBefore) << "the confirming click was taken as a click on the ground";
    int left = 0;
    for (const auto end = testsupport::Deadline(15s); std::chrono::steady_clock::now() < end;) {
        left = GroundMarkerPixelsAround(Shot("ground-confirmed"), x, y, 100);
        if (left < 200) break;
    }
    EXPECT_LT(left, 200) << "the marker still shows after the confirmation";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
    EXPECT_TRUE(WaitForAnother(ground, groundBefore)) << Everything();
    EndCleanly();
}

// Hovering the walking character: Tab makes it the target, so its marker shows over its head;
// once it was seen walking the server stops it, the pointer rests on the figure below the
// marker, the world view's pick names the walker, the game scripts let it be hovered, and after
// the tooltip delay the game's tooltip manager shows the walker's own tooltip (its teal panel
// with its name) at the pointer.
TEST_F(TestWorldReachShared, restingThePointerOnTheWalkerShouldShowItsTooltip)
{
    using T = testworld::WorldObjectTooltipPlace;
    const std::string targeted = "WorldView: the player's target is now 0x5000000000000040";
    const std::size_t targetedBefore = Count(targeted);
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, 0xFF09)); // Tab
    ASSERT_TRUE(WaitForAnother(targeted, targetedBefore)) << Everything();
    int x = 0, top = 0;
    ASSERT_TRUE(StopWalkerSeenWalking(x, top)) << "the walker's marker did not walk, or did not stand once stopped"
                                               << Everything();
    const std::string shown = "WorldView: the hovered object 0x5000000000000040 shows its tooltip";
    int pointerX = -1, pointerY = -1;
    ASSERT_TRUE(RestPointerOnWalker(x, top, shown, Count(shown), pointerX, pointerY))
        << "the walker's tooltip was never shown; last pointer at " << pointerX << "," << pointerY << "\n"
        << Everything();
    // The tooltip's panel shows near the pointer; a slow frame may show it late.
    const int area = T::kWidth * T::kHeight;
    int teal = 0;
    for (const auto end = testsupport::Deadline(15s); std::chrono::steady_clock::now() < end;) {
        const testsupport::Picture picture = Shot("walker-tooltip");
        teal = testsupport::PixelsNear(picture, pointerX - 200, pointerY - 150, 400, 300, T::kColour);
        if (teal >= area / 2) break;
    }
    std::printf("The walker's tooltip: %d teal pixels near the pointer at %d,%d (its panel is %d)\n", teal, pointerX,
                pointerY, area);
    EXPECT_GE(teal, area / 2) << "the walker's tooltip does not show at the pointer";
    EndCleanly();
}

// A click on the walking character goes to the world view's click on it, which selects it: Tab
// makes it the target first, so that its marker shows where it walks; once it was seen walking
// the server stops it, the pointer rests on the figure until the world view names it hovered,
// one click there lands on it, and the player's target stays the walker (a click on the ground
// would let it go).
// Own client: it needs the walker walking, and has the server stop it.
TEST_F(TestWorldReachScenario, aClickOnTheWalkerShouldSelectIt)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const std::string clicked = "WorldView: action 86 on 0x5000000000000040";
    Press(0xFF09); // Tab
    ASSERT_TRUE(WaitForLog("WorldView: the player's target is now 0x5000000000000040")) << Everything();
    int x = 0, top = 0;
    ASSERT_TRUE(StopWalkerSeenWalking(x, top)) << "the walker's marker did not walk, or did not stand once stopped"
                                               << Everything();
    const std::string hovered = "WorldView: the pointer is over 0x5000000000000040 (hovered)";
    int pointerX = -1, pointerY = -1;
    ASSERT_TRUE(RestPointerOnWalker(x, top, hovered, Count(hovered), pointerX, pointerY))
        << "the pointer never hovered the walker; last at " << pointerX << "," << pointerY << "\n"
        << Everything();
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, pointerX, pointerY));
    ASSERT_TRUE(WaitForLog(clicked)) << "the click at " << pointerX << "," << pointerY << " missed the walker"
                                     << Everything();
    std::this_thread::sleep_for(500ms);
    const std::string log = Log();
    EXPECT_EQ(log.find("WorldView: the player's target is now 0x0000000000000000", log.rfind(clicked)), std::string::npos)
        << "the click on the walker let the target go";
    EndCleanly();
}
