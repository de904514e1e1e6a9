// The radar and the world map in the test world, played as a person plays them: the radar marks
// the objects the data puts on it (the walker, the camp fire) and no other, and the map key opens
// the map of the player's instance with the player's marker where the fog has cleared, which
// walking clears further, and the instance's notes beside it, which the legend filters. Each case checks the client's log and the pictures its screenshot key
// takes by structure. Without a display the cases skip.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/SuiteSharing.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/content/TestWorldContent.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/items/TestWorldTargetItem.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/prompts/TestWorldChoicePanel.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/prompts/TestWorldRequestPanel.h"
#include "integration/support/prompts/TestWorldTopicNotice.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/world/TestWorldEntityInfo.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kMapStepLimit = std::chrono::milliseconds(30s);
// X's key symbols of Print Screen, M (the world map) and W (run forward).
constexpr unsigned long kMapPrintKey = 0xFF61, kMapKey = 0x006D, kMapForwardKey = 0x0077, kMapReturnKey = 0xFF0D;

// The number "N" of the last "fog N of" in a text; -1 when there is none.
int LastExploredCount(const std::string& log, const std::string& prefix)
{
    const std::size_t at = log.rfind(prefix);
    if (at == std::string::npos) return -1;
    return std::atoi(log.c_str() + at + prefix.size());
}

std::string DotLine(std::uint64_t id)
{
    char text[64];
    std::snprintf(text, sizeof text, "Radar: object 0x%016llX gets a dot", static_cast<unsigned long long>(id));
    return text;
}

} // namespace

// What a case plays on: the display, the home with the client's data set, the world's and the
// chat's servers and the client. A case has its own, or shares the suite's (TestWorldMapShared).
struct MapWorldExtras {
    testsupport::TestWorldServer chat;
};
using MapScenarioClient = testsupport::ClientWorld<MapWorldExtras>;

// A case on a client of its own, each saying what state it changes or what only a fresh client
// shows; TestWorldMapShared's cases share one.
class TestWorldMapScenario : public testsupport::ClientWorldCase<MapScenarioClient> {
protected:
    TestWorldMapScenario() : TestWorldMapScenario(nullptr) {}
    // On the suite's shared client when `shared` is given, else on a client of the case's own.
    explicit TestWorldMapScenario(MapScenarioClient* shared) : ClientWorldCase(shared), m_chat(m_c.chat) {}

    void SetUp() override
    {
        const std::string skip = PrepareDisplay();
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_NO_FATAL_FAILURE(PrepareHome());
    }
    // The display, or why the case skips ("" when it runs).
    std::string PrepareDisplay()
    {
        return testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kMapStepLimit);
    }
    void PrepareHome() { testsupport::PrepareClientHome(m_home, m_server); }

    // How a suite's shared client enters the world (TestWorldMapShared).
    void EnterSharedWorld() { EnterWorld(true); }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kMapStepLimit); }

    // With the chat server beside the world, the chat line takes the test world's commands.
    void EnterWorld(bool withChat = false)
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        if (withChat) {
            ASSERT_TRUE(m_chat.IsOpen());
            ASSERT_TRUE(testworld::WriteChatSettings(Work(), m_chat.GetPort()));
            testworld::QueueTestWorldChat(m_chat, LogPath());
            m_chat.Start();
        }
        ASSERT_TRUE(m_c.StartClientInWindow(withChat ? m_chat.GetPort() : 0));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kMapStepLimit, m_window))
            << Everything();
        if (withChat) {
            ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
        }
    }

    // The items the server gives after entry, their icons with them, are in the bags: the bags show
    // once as the player enters and again once the backpack's size follows the given items.
    bool WaitForGivenItems()
    {
        return testsupport::WaitForAnotherText(LogPath(), "Inventory: 6 bags shown (9 slots)", 1, m_client,
                                               kMapStepLimit);
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    // Enter opens the chat input line, the text is typed and Enter sends it.
    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = Occurrences(focused);
        Press(kMapReturnKey);
        bool opened = false;
        for (const auto end = testsupport::Deadline(kMapStepLimit);
             !opened && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
            opened = Occurrences(focused) > before;
        ASSERT_TRUE(opened) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kMapReturnKey);
    }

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

    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kMapPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kMapPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-map-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kMapStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-map-" + name + ".log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::TestWorldServer& m_chat;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// The radar gives a dot to the objects its data marks and to no other: the walker and the camp
// fire carry the radar's property, the boxes, the tree and the house do not. The dots show in
// their own colour on the radar's face, the camp fire's near its centre (the walker's while it
// walks within ten units of the player).
// Own client: it counts every radar dot the client logged since entry.
TEST_F(TestWorldMapScenario, theRadarShouldMarkTheWalkerAndTheCampFireAndNoOtherObject)
{
    EnterWorld();
    ASSERT_TRUE(WaitForLog(DotLine(testworld::world::kWalker))) << Everything();
    ASSERT_TRUE(WaitForLog(DotLine(testworld::content::kCampfire))) << Everything();
    std::this_thread::sleep_for(2s);
    const std::string log = Log();
    std::size_t dots = 0;
    for (std::size_t at = log.find("Radar: object 0x"); at != std::string::npos; at = log.find("Radar: object 0x", at + 1))
        ++dots;
    EXPECT_EQ(dots, 2u) << "only the two marked objects get a dot\n" << log;
    EXPECT_NE(log.find(" world objects get a dot"), std::string::npos) << log;
    using R = testworld::RadarPlace;
    const testsupport::Picture shot = Shot("radar");
    ASSERT_FALSE(shot.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(shot, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour),
              R::kWidth * R::kHeight / 4)
        << "RadarElement: the radar's face is not where the layout puts it";
    // The camp fire stands a few units from the player: its dot shows near the radar's centre,
    // where the map frame that the landblock tiles calibrate places it.
    const int dot = R::kMarkerSide, around = 24;
    const int centreX = R::kX + R::kWidth / 2, centreY = R::kY + R::kHeight / 2;
    const auto yellowIn = [&](const testsupport::Picture& polled) {
        return testsupport::PixelsNear(polled, centreX - around, centreY - around, 2 * around, 2 * around,
                                       R::kMarkerColour);
    };
    const testsupport::Picture polled = ShotUntil(
        "radar-dot", [&](const testsupport::Picture& picture) { return yellowIn(picture) >= dot * dot / 3; },
        "the camp fire's dot near the radar's centre", 15s);
    ASSERT_FALSE(polled.bgr.empty());
    const int yellow = yellowIn(polled);
    EXPECT_GE(yellow, dot * dot / 3) << "RadarElement: no dot near the radar's centre for the camp fire";
    EndCleanly();
}

// M opens the world map inside the screen: its frame and title, the map's green around the
// player's marker where the fog cleared, black fog at its corners; running forward with
// the map open clears more of the fog, and M closes the window again.
// Own client: it walks the player, clearing the fog a later map case would read.
TEST_F(TestWorldMapScenario, theMapKeyShouldShowTheMapAroundThePlayerAndWalkingShouldClearMoreFog)
{
    using F = testworld::WorldMapFrame;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("World map: instance 0xE1 entered")) << Everything();
    const std::string shown = "World map: map 0x1000082D shown, fog ";
    Press(kMapKey);
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    EXPECT_TRUE(WaitForLog("World map: listening to the note store")) << "the window hears no note changes";
    const int mapX = F::kX + F::kMapX, mapY = F::kY + F::kMapY, side = F::kMapSide;
    // The window draws a frame or more after it said it was shown: its frame and the map's green.
    const testsupport::Picture open = ShotUntil("open", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, 30, F::kColour) >= F::kWidth * 30 / 3 &&
               testsupport::PixelsNear(shot, mapX, mapY, side, side, F::kMapColour) > 0 &&
               testsupport::PixelsNear(shot, mapX + side / 2 - 8, mapY + side / 2 - 8, 16, 16,
                                       F::kPlayerMarkerColour) >= F::kPlayerMarkerSide * F::kPlayerMarkerSide / 2;
    });
    ASSERT_FALSE(open.bgr.empty());
    ASSERT_LE(F::kX + F::kWidth, open.width);
    ASSERT_LE(F::kY + F::kHeight, open.height);
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, 30, F::kColour), F::kWidth * 30 / 3)
        << "the frame's top is not inside the screen";
    const int green = testsupport::PixelsNear(open, mapX, mapY, side, side, F::kMapColour);
    EXPECT_GT(green, 0) << "the map shows nowhere: a black square";
    EXPECT_LT(green, side * side) << "the fog hides nothing";
    EXPECT_GE(testsupport::PixelsNear(open, mapX + side / 2 - 8, mapY + side / 2 - 8, 16, 16, F::kPlayerMarkerColour),
              F::kPlayerMarkerSide * F::kPlayerMarkerSide / 2)
        << "the player's marker is not at the map's centre";
    EXPECT_GE(testsupport::PixelsNear(open, mapX, mapY, 12, 12, 0xFF000000), 12 * 12 / 2)
        << "UIElement_MapFog: the far corner is not fogged";

    // Running forward moves the player's marker up the map and clears the fog where it goes.
    const int before = LastExploredCount(Log(), shown);
    ASSERT_TRUE(testsupport::HoldKeyInWindow(m_display, m_window.id, kMapForwardKey, 2500ms));
    std::this_thread::sleep_for(1s);
    Press(kMapKey);
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x10000041 closes window 0x10000827")) << Everything();
    Press(kMapKey);
    const testsupport::Picture walked = ShotUntil("walked", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, mapX, mapY, side, side, F::kMapColour) > green;
    });
    ASSERT_FALSE(walked.bgr.empty());
    const int after = LastExploredCount(Log(), shown);
    EXPECT_GT(after, before) << "walking cleared no more fog";
    EXPECT_GT(testsupport::PixelsNear(walked, mapX, mapY, side, side, F::kMapColour), green)
        << "the map shows no more than before the walk";
    Press(kMapKey);
    // The lit ground behind the map can come near the map's green: what is left of the map is
    // what still looks as the open map did.
    const auto left = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNearAlike(shot, walked, mapX, mapY, side, side, F::kMapColour);
    };
    const testsupport::Picture closed =
        ShotUntil("closed", [&](const testsupport::Picture& shot) { return left(shot) < green / 4; });
    EXPECT_LT(left(closed), green / 4) << "the map stayed on screen";
    EndCleanly();
}

namespace {

// The rows of a rectangle that hold text (a pixel brighter than 200 on every channel), as bands
// of rows no more than two apart (a glyph's rows may skip one): (first row, last row) each.
std::vector<std::pair<int, int>> MapTextBands(const testsupport::Picture& picture, int left, int top, int width,
                                              int height)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y) {
        bool text = false;
        for (int x = std::max(left, 0); x < left + width && x < picture.width && !text; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            text = pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        }
        if (!text) continue;
        if (!bands.empty() && bands.back().second >= y - 2)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

} // namespace

// M shows the instance's two notes as its quest points either side of the player's marker, where
// the fog cleared, and the server's banner as its one note marker north of it, each drawn once;
// the legend's head beside the map and the quest list with the tracked record below it, whose
// entry a click switches from asking for its quest's area to not. A click on the head opens its
// pop-up listing "All", "None" and the two categories by their names; choosing the shrine's
// category hides the shrine's marker and the banner (of the shrine's category) and keeps the camp's.
// Own client: it opens the world map and filters its legend's notes.
TEST_F(TestWorldMapScenario, theMapShouldShowTheNotesOfTheInstanceAndTheLegendShouldFilterThem)
{
    using F = testworld::WorldMapFrame;
    using N = testworld::MapNotePlace;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("World map: instance 0xE1 entered")) << Everything();
    Press(kMapKey);
    // The note markers are the server's (the banner); the instance's two notes are its quest points.
    ASSERT_TRUE(WaitForLog("1 of 1 note markers shown, legend of 4 entries, 2 quest points")) << Everything();
    const int centreX = F::kX + F::kMapX + F::kMapSide / 2, centreY = F::kY + F::kMapY + F::kMapSide / 2;
    const int half = N::kMarkerSide / 2, markerArea = N::kMarkerSide * N::kMarkerSide;
    const auto marker = [&](const testsupport::Picture& picture, int dx, int dy = 0) {
        return testsupport::PixelsNear(picture, centreX + dx - half, centreY + dy - half, N::kMarkerSide,
                                       N::kMarkerSide, N::kMarkerColour);
    };
    // North is up on the map.
    const auto banner = [&](const testsupport::Picture& picture) { return marker(picture, 0, -N::kOffset); };
    const int headX = F::kX + N::kLegendX, headY = F::kY + N::kLegendY;
    // The markers and the legend's head show a frame or more after the window said so.
    const testsupport::Picture open = ShotUntil("notes", [&](const testsupport::Picture& shot) {
        return marker(shot, -N::kOffset) >= markerArea / 3 && marker(shot, N::kOffset) >= markerArea / 3 &&
               banner(shot) >= markerArea / 3 &&
               testsupport::PixelsNear(shot, headX, headY, N::kLegendWidth, N::kLegendHeight, N::kLegendColour) >=
                   N::kLegendWidth * N::kLegendHeight / 3;
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(marker(open, -N::kOffset), markerArea / 3) << "the camp's marker is not west of the player";
    EXPECT_GE(marker(open, N::kOffset), markerArea / 3) << "the shrine's marker is not east of the player";
    EXPECT_GE(banner(open), markerArea / 3) << "the server's banner is not north of the player";
    EXPECT_LT(marker(open, 0, N::kOffset), markerArea / 6) << "a marker stands south of the player";
    EXPECT_GE(testsupport::PixelsNear(open, headX, headY, N::kLegendWidth, N::kLegendHeight, N::kLegendColour),
              N::kLegendWidth * N::kLegendHeight / 3)
        << "the legend's head is not beside the map";
    EXPECT_FALSE(MapTextBands(open, headX, headY, N::kLegendWidth, N::kLegendHeight).empty())
        << "the legend's head has no title";
    EXPECT_LT(testsupport::PixelsNear(open, headX, headY + N::kLegendHeight, N::kPopupWidth, N::kPopupHeight,
                                      N::kPopupColour),
              N::kPopupWidth * N::kPopupHeight / 8)
        << "the legend's pop-up shows before its head is clicked";
    // Below the legend, the quest list names the player's tracked record.
    using Q = testworld::MapQuestListPlace;
    EXPECT_TRUE(WaitForLog("World map: the quest list shows 1 of 1 tracked quests")) << Everything();
    const int questX = F::kX + Q::kX, questY = F::kY + Q::kY;
    EXPECT_GE(testsupport::PixelsNear(open, questX, questY, Q::kWidth, Q::kHeight, Q::kColour) +
                  testsupport::PixelsNear(open, questX, questY, Q::kWidth, Q::kHeight, Q::kShownColour),
              Q::kWidth * Q::kHeight / 2)
        << "the quest list is not below the legend";
    // The name is wider than the list: it takes the entry's two lines, whole.
    EXPECT_EQ(MapTextBands(open, questX, questY, Q::kWidth, Q::kHeight).size(), 2u)
        << "the quest list should hold the tracked record's name on its two lines";
    // The entry's area is asked for (gold) until a click on it takes it away (grey).
    const int entryFreeX = questX + 2 + Q::kNameWidth + 4, entryFreeWidth = Q::kWidth - Q::kNameWidth - 12;
    EXPECT_GE(testsupport::PixelsNear(open, entryFreeX, questY + 4, entryFreeWidth, Q::kHeight - 8, Q::kShownColour),
              entryFreeWidth * (Q::kHeight - 8) / 2)
        << "the tracked record's entry does not show its area as asked for";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, entryFreeX + entryFreeWidth / 2, questY + Q::kHeight / 2));
    char takenAway[64];
    std::snprintf(takenAway, sizeof takenAway, "World map: quest 0x%08X's area taken away",
                  static_cast<unsigned>(testworld::RecordTrackerPlace::kTrackedRecord));
    ASSERT_TRUE(WaitForLog(takenAway)) << Everything();
    const testsupport::Picture toggled = ShotUntil("quest-toggled", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, entryFreeX, questY + 4, entryFreeWidth, Q::kHeight - 8, Q::kPlainColour) >=
               entryFreeWidth * (Q::kHeight - 8) / 2;
    });
    ASSERT_FALSE(toggled.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(toggled, entryFreeX, questY + 4, entryFreeWidth, Q::kHeight - 8, Q::kPlainColour),
              entryFreeWidth * (Q::kHeight - 8) / 2)
        << "the entry still shows its area as asked for after the click";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, headX + N::kLegendWidth / 2,
                                           headY + N::kLegendHeight / 2));
    const int popupY = headY + N::kLegendHeight;
    // The pop-up's rows are read from this picture: it is taken once the pop-up and its four rows show.
    const testsupport::Picture legend = ShotUntil("legend", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, headX, popupY, N::kPopupWidth, N::kPopupHeight, N::kPopupColour) >=
                   N::kPopupWidth * N::kPopupHeight / 4 &&
               MapTextBands(shot, headX, popupY, N::kPopupWidth, N::kPopupHeight).size() >= 4;
    });
    ASSERT_FALSE(legend.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(legend, headX, popupY, N::kPopupWidth, N::kPopupHeight, N::kPopupColour),
              N::kPopupWidth * N::kPopupHeight / 4)
        << "the legend's pop-up is not under its head";
    const std::vector<std::pair<int, int>> rows = MapTextBands(legend, headX, popupY, N::kPopupWidth, N::kPopupHeight);
    ASSERT_EQ(rows.size(), 4u) << "the pop-up should list All, None, Camp and Shrine";

    // The last row is the shrine's (the categories follow All and None by name). The choice
    // closes the pop-up and saves the filter.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, headX + 20, (rows[3].first + rows[3].second) / 2));
    char shown[64];
    std::snprintf(shown, sizeof shown, "World map: the legend shows categories 0x%016llX",
                  static_cast<unsigned long long>(N::kCampCategory));
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    const testsupport::Picture filtered = ShotUntil("filtered", [&](const testsupport::Picture& shot) {
        return marker(shot, N::kOffset) < markerArea / 6 && banner(shot) < markerArea / 6 &&
               testsupport::PixelsNear(shot, headX, popupY, N::kPopupWidth, N::kPopupHeight, N::kPopupColour) <
                   N::kPopupWidth * N::kPopupHeight / 8;
    });
    ASSERT_FALSE(filtered.bgr.empty());
    EXPECT_GE(marker(filtered, -N::kOffset), markerArea / 3) << "the camp's marker went with the shrine's category";
    EXPECT_LT(marker(filtered, N::kOffset), markerArea / 6) << "the shrine's marker stayed after its category was hidden";
    EXPECT_LT(banner(filtered), markerArea / 6) << "the banner stayed after its category was hidden";
    EXPECT_LT(testsupport::PixelsNear(filtered, headX, popupY, N::kPopupWidth, N::kPopupHeight, N::kPopupColour),
              N::kPopupWidth * N::kPopupHeight / 8)
        << "the pop-up stayed open after the choice";
    EndCleanly();
}

// After "/outside" the player is in no instance: M shows the map of the player's area (the
// catalogue's map that covers the area the scripts name) with the tracked record's area drawn on
// it as a magenta landblock tile, and a click on the record's quest list entry takes it away.
// Own client: "/outside" takes the player out of its instance.
TEST_F(TestWorldMapScenario, outsideAnyInstanceTheMapShouldShowThePlayersAreaWithTheTrackedRecordsArea)
{
    using F = testworld::WorldMapFrame;
    using O = testworld::OutdoorMapPlace;
    using Q = testworld::MapQuestListPlace;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("World map: instance 0xE1 entered")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/outside"));
    ASSERT_TRUE(WaitForLog("World map: outside any instance")) << Everything();
    Press(kMapKey);
    char drawn[80];
    std::snprintf(drawn, sizeof drawn, "World map: quest 0x%08X's area drawn on 1 of 1 landblocks",
                  static_cast<unsigned>(testworld::RecordTrackerPlace::kTrackedRecord));
    ASSERT_TRUE(WaitForLog(drawn)) << Everything();
    char shown[48];
    std::snprintf(shown, sizeof shown, "World map: map 0x%08X shown", static_cast<unsigned>(O::kMap));
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    ASSERT_TRUE(WaitForLog("World map: the quest list shows 1 of 1 tracked quests")) << Everything();
    const int mapX = F::kX + F::kMapX, mapY = F::kY + F::kMapY;
    const int areaX = mapX + O::kAreaX, areaY = mapY + O::kAreaY, side = O::kAreaSide;
    const testsupport::Picture open = ShotUntil("outdoor", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, mapX, mapY, 20, 20, O::kColour) >= 20 * 20 / 2 &&
               testsupport::PixelsNear(shot, areaX + 4, areaY + 4, side - 8, side - 8, O::kAreaColour) >=
                   (side - 8) * (side - 8) / 2;
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(open, mapX, mapY, 20, 20, O::kColour), 20 * 20 / 2)
        << "the area's map is not shown";
    EXPECT_GE(testsupport::PixelsNear(open, areaX + 4, areaY + 4, side - 8, side - 8, O::kAreaColour),
              (side - 8) * (side - 8) / 2)
        << "the tracked record's landblock is not drawn on the map";
    EXPECT_LT(testsupport::PixelsNear(open, mapX, mapY, F::kMapSide, O::kAreaY - 4, O::kAreaColour), side)
        << "the area is drawn north of its landblock";

    const int questX = F::kX + Q::kX, questY = F::kY + Q::kY;
    const int entryFreeX = questX + 2 + Q::kNameWidth + 4, entryFreeWidth = Q::kWidth - Q::kNameWidth - 12;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, entryFreeX + entryFreeWidth / 2, questY + Q::kHeight / 2));
    char takenAway[64];
    std::snprintf(takenAway, sizeof takenAway, "World map: quest 0x%08X's area taken away",
                  static_cast<unsigned>(testworld::RecordTrackerPlace::kTrackedRecord));
    ASSERT_TRUE(WaitForLog(takenAway)) << Everything();
    const testsupport::Picture without = ShotUntil("outdoor-without-area", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, areaX, areaY, side, side, O::kAreaColour) < side * side / 8;
    });
    ASSERT_FALSE(without.bgr.empty());
    EXPECT_LT(testsupport::PixelsNear(without, areaX, areaY, side, side, O::kAreaColour), side * side / 8)
        << "the area stayed after its entry took it away";
    EXPECT_GE(testsupport::PixelsNear(without, areaX + 4, areaY + 4, side - 8, side - 8, O::kColour),
              (side - 8) * (side - 8) / 2)
        << "the map under the area does not show";
    EndCleanly();
}

// The notes' index, the toggle indicator, the radar's area and the item search panel over one
// client the suite shares (the test world with its chat server): each case reads and changes only
// its own element (the indicator and the panel it also hides again), and each chat command's
// input line waits for its own focus line. The client ends with code 0 after the last case.
class TestWorldMapShared : public testsupport::SharedWorldCases<TestWorldMapScenario> {};

namespace {
[[maybe_unused]] const bool kMapSharedKept = testsupport::KeepSuiteInOneProcess("TestWorldMapShared");
} // namespace

TEST_F(TestWorldMapShared, theMapNotesOfTheDataShouldBeIndexedOnceThePlayerIsIn)
{
    ASSERT_TRUE(WaitForLog("MapNoteManager: " + std::to_string(testworld::kMapNoteRowCount) + " notes indexed"))
        << Everything();
    EndCleanly();
}

// H shows the toggle indicator, hidden at first, and hides it again: the indicator follows its
// key through the element manager's key requests. Its square stands whole at the screen's right
// edge, below the radar, where the test world's key table tells a player to look.
TEST_F(TestWorldMapShared, theToggleIndicatorShouldFollowItsKey)
{
    using T = testworld::ToggleIndicatorPlace;
    const int inner = T::kSide - 2 * T::kIndicatorInset;
    const auto lamp = [&](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, T::kX + T::kIndicatorInset, T::kY + T::kIndicatorInset, inner, inner,
                                       T::kIndicatorColour);
    };
    const auto panel = [&](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, T::kX, T::kY, T::kSide, T::kSide, T::kColour);
    };
    // Taken once the panel shows: its indicator must be dark then.
    const testsupport::Picture before = ShotUntil(
        "toggle-before", [&](const testsupport::Picture& shot) { return panel(shot) >= T::kSide * T::kSide / 2; });
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(lamp(before), inner * inner / 4) << "the indicator shows before its key";
    EXPECT_GE(panel(before), T::kSide * T::kSide / 2) << "the toggle panel is not where its layout puts it";
    EXPECT_TRUE(T::kX >= 0 && T::kY >= 0 && T::kX + T::kSide <= before.width && T::kY + T::kSide <= before.height)
        << "the toggle panel stands past the screen";
    EXPECT_GE(T::kX + T::kSide, before.width - T::kSide) << "the toggle panel is not at the screen's right edge";
    using R = testworld::RadarPlace;
    EXPECT_GE(T::kY, R::kY + R::kHeight) << "the toggle panel is not below the radar";
    Press(T::kKeySym);
    const testsupport::Picture on =
        ShotUntil("toggle-on", [&](const testsupport::Picture& shot) { return lamp(shot) >= inner * inner / 2; });
    EXPECT_GE(lamp(on), inner * inner / 2) << "the key did not show the indicator";
    Press(T::kKeySym);
    const testsupport::Picture off =
        ShotUntil("toggle-off", [&](const testsupport::Picture& shot) { return lamp(shot) < inner * inner / 4; });
    EXPECT_LT(lamp(off), inner * inner / 4) << "the second press did not hide it";
    EndCleanly();
}

// "/area" has the player's area notice name the test world's area: the radar hears it from the
// player and takes it as the current area.
TEST_F(TestWorldMapShared, theAreaCommandShouldGiveTheRadarThePlayersArea)
{
    ASSERT_TRUE(WaitForLog("Radar: listening to the player's area")) << Everything();
    EXPECT_EQ(Log().find("Radar: the player entered area"), std::string::npos) << "an area before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/area"));
    char entered[64];
    std::snprintf(entered, sizeof entered, "Radar: the player entered area 0x%08X",
                  static_cast<unsigned>(testworld::scripts::kTestWorldArea));
    EXPECT_TRUE(WaitForLog(entered)) << Everything();
    EndCleanly();
}

// The radar points the player at the tracked record: its one point is the camp fire's place with
// a negative radius, so the destination marker shows in the radar's corner while the player
// stands within 80 units of the fire, although the radar's layout gives it no range at all.
// Own client: it reads the radar with the player where it entered the world.
TEST_F(TestWorldMapScenario, theRadarShouldShowTheTrackedRecordsDestinationMarkerNearTheCampFire)
{
    using R = testworld::RadarPlace;
    EnterWorld();
    char nearest[64];
    std::snprintf(nearest, sizeof nearest, "Radar: nearest destinations: 0x%08X",
                  static_cast<unsigned>(testworld::RecordTrackerPlace::kTrackedRecord));
    ASSERT_TRUE(WaitForLog(nearest)) << Everything();
    const int side = R::kDestinationSide, area = side * side;
    const int x = R::kX + R::kWidth - side - R::kDestinationInset, y = R::kY + R::kDestinationInset;
    // A slow machine may draw the marker a few frames after the radar found the destination.
    const testsupport::Picture shot = ShotUntil(
        "destination",
        [&](const testsupport::Picture& picture) {
            return testsupport::PixelsNear(picture, x, y, side, side, R::kDestinationColour) >= area / 2;
        },
        "the destination marker in the radar's corner", 15s);
    ASSERT_FALSE(shot.bgr.empty());
    const int shown = testsupport::PixelsNear(shot, x, y, side, side, R::kDestinationColour);
    EXPECT_GE(shown, area / 2) << "the destination marker is not in the radar's corner";
    EndCleanly();
}

// "/handover" opens the target item panel on the player's own character: its slot shows the
// first candidate's icon and the step buttons go round both candidates; "Give" hands the shown
// one over.
// Own client: it hands an item over to the scripts and the server.
TEST_F(TestWorldMapScenario, theHandOverCommandShouldShowTheTargetItemPanelsCandidatesAndTakeTheShownOne)
{
    using F = testworld::TargetItemFrame;
    using B = testworld::BagWindowFrame;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("gmTargetItemPanel::gmTargetItemPanel: window found")) << Everything();
    ASSERT_TRUE(WaitForGivenItems()) << Everything();
    const auto shown = [](std::size_t index) {
        char line[96];
        std::snprintf(line, sizeof line, "gmTargetItemPanel: candidate %zu of %zu shown (0x%016llX)", index + 1,
                      testworld::kTargetItemCandidateCount,
                      static_cast<unsigned long long>(testworld::kTargetItemCandidates[index]->id));
        return std::string(line);
    };
    ASSERT_NO_FATAL_FAILURE(Say("/handover"));
    ASSERT_TRUE(WaitForLog(shown(0))) << Everything();
    // The icon's inner part (its edges blur in the screenshot's compression).
    const int iconX = F::kX + F::kSlotX + B::kIconInset + 2, iconY = F::kY + F::kSlotY + B::kIconInset + 2;
    const int iconSide = B::kIconSize - 4, iconArea = iconSide * iconSide;
    const auto icon = [&](const std::string& label, std::size_t index) {
        const auto pixelsIn = [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, iconX, iconY, iconSide, iconSide,
                                           testworld::kTargetItemCandidates[index]->colour);
        };
        // The slot draws the item's icon a frame or two after it took the item.
        const testsupport::Picture shot = ShotUntil(
            label, [&](const testsupport::Picture& picture) { return pixelsIn(picture) >= iconArea * 3 / 4; },
            "candidate " + std::to_string(index + 1) + "'s icon in the slot");
        EXPECT_FALSE(shot.bgr.empty());
        return shot.bgr.empty() ? 0 : pixelsIn(shot);
    };
    EXPECT_GE(icon("target-item", 0), iconArea * 3 / 4) << "the slot does not show the first candidate's icon";
    const testsupport::Picture open = Shot("target-item-panel");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour),
              F::kWidth * F::kHeight / 3)
        << "the panel's frame does not show";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty())
        << "the panel has no title";

    const int buttonY = F::kY + F::kButtonY + F::kButtonHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kNextX + F::kStepWidth / 2, buttonY));
    ASSERT_TRUE(WaitForLog(shown(1))) << Everything();
    EXPECT_GE(icon("target-item-next", 1), iconArea * 3 / 4) << "the slot does not show the second candidate's icon";
    const std::size_t firstShown = Occurrences(shown(0));
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kPrevX + F::kStepWidth / 2, buttonY));
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         Occurrences(shown(0)) == firstShown && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(Occurrences(shown(0)), firstShown) << "the back button did not go round to the first candidate";

    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kActionX + F::kActionWidth / 2, buttonY));
    char handed[96];
    std::snprintf(handed, sizeof handed, "gmTargetItemPanel: 0x%016llX handed over to 0x%016llX",
                  static_cast<unsigned long long>(testworld::kTargetItemCandidates[0]->id),
                  static_cast<unsigned long long>(testworld::kFirstCharacter));
    EXPECT_TRUE(WaitForLog(handed)) << Everything();
    EndCleanly();
}

// "/roll" has the server's game roll spin in the game-roll window; once the strip stopped, the
// take button hands its choice to the roll choice script, which tells the server.
// Own client: it hands the roll's choice to the scripts and the server.
TEST_F(TestWorldMapScenario, theRollWindowsTakeButtonShouldHandItsChoiceToTheScriptsOnceTheStripStopped)
{
    using R = testworld::RollWindowFrame;
    std::atomic<int> chosen{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (testworld::IsTestWorldRollRequest(typeId, packed)) m_server.Send(testworld::TestWorldRollNotice());
        else if (testworld::IsTestWorldRollChoice(typeId, packed)) ++chosen;
    });
    EnterWorld();
    ASSERT_TRUE(WaitForLog("Trade role ids: 6 of 11 roles named")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/roll"));
    ASSERT_TRUE(WaitForLog("Item roll: the strip stopped on 0x70000012 x5 in row 2")) << Everything();
    const testsupport::Picture stopped = ShotUntil("roll-stopped", [&](const testsupport::Picture& shot) {
        return !MapTextBands(shot, R::kX + R::kTakeX, R::kY + R::kTakeY, R::kTakeWidth, R::kTakeHeight).empty();
    });
    ASSERT_FALSE(stopped.bgr.empty());
    EXPECT_FALSE(MapTextBands(stopped, R::kX + R::kTakeX, R::kY + R::kTakeY, R::kTakeWidth, R::kTakeHeight).empty())
        << "the take button shows no text";
    EXPECT_EQ(chosen.load(), 0) << "a choice reached the server before the button was pressed";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, R::kX + R::kTakeX + R::kTakeWidth / 2,
                                           R::kY + R::kTakeY + R::kTakeHeight / 2));
    char went[64];
    std::snprintf(went, sizeof went, "Item roll: choice 0x%08X went to the scripts",
                  static_cast<unsigned>(testworld::TradeRoleList::kRollChoice));
    ASSERT_TRUE(WaitForLog(went)) << Everything();
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         chosen.load() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(chosen.load(), 1) << "the server did not hear the choice once";
    EndCleanly();
}

// "/info" has the server open the entity info panel on the player's own character: its frame
// shows with its title and the alignment line's text; its close button hides it.
// Own client: its server answers the rolls, set before entry.
TEST_F(TestWorldMapScenario, theInfoCommandShouldOpenTheEntityInfoPanelWithItsAlignmentLineAndItsCloseButtonHideIt)
{
    using F = testworld::EntityInfoFrame;
    testworld::AnswerTestWorldRolls(m_server);
    EnterWorld();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const testsupport::Picture before = Shot("info-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), F::kWidth * F::kHeight / 10) << "the panel shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/info"));
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmEntityInfoPanel::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::kFirstCharacter));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const testsupport::Picture open = ShotUntil("info", [&](const testsupport::Picture& shot) {
        return frame(shot) >= F::kWidth * F::kHeight / 3 &&
               !MapTextBands(shot, F::kX + F::kLineX, F::kY + F::kLineY, F::kLineWidth, F::kLineHeight).empty();
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the panel's frame does not show";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty())
        << "the panel has no title";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kLineX, F::kY + F::kLineY, F::kLineWidth, F::kLineHeight).empty())
        << "the alignment line shows no text";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kWidth - 18, F::kY + 18));
    const testsupport::Picture closed = ShotUntil(
        "info-closed", [&](const testsupport::Picture& shot) { return frame(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), F::kWidth * F::kHeight / 10) << "the close button left the panel shown";
    EndCleanly();
}

// "/pick" has the server ask for one of the player's items for the walking character: the item
// picker shows its frame, its title and a slot with each candidate's icon. A press on the second
// slot chooses it; "Give" asks in the question box, and yes hands that item over to the scripts,
// which tell the server, and hides the picker.
// Own client: it hands one of the player's items over to the scripts and the server.
TEST_F(TestWorldMapScenario, thePickCommandShouldListThePlayersCandidatesAndHandTheChosenOneOverAfterTheQuestion)
{
    using F = testworld::ItemPickerFrame;
    using Q = testworld::QuestionBoxFrame;
    using B = testworld::BagWindowFrame;
    std::atomic<int> handed{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (testworld::IsTestWorldPickRequest(typeId, packed)) m_server.Send(testworld::TestWorldPickerRequestNotice());
        else if (testworld::IsTestWorldPickHandOver(typeId, packed)) ++handed;
    });
    EnterWorld();
    ASSERT_TRUE(WaitForLog("gmEntityItemPicker::gmEntityItemPicker: window found")) << Everything();
    ASSERT_TRUE(WaitForGivenItems()) << Everything();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const testsupport::Picture before = Shot("picker-before");
    ASSERT_FALSE(before.bgr.empty());
    // The HUD's second column (the walker's info, the stat lines) stands behind part of the
    // picker's place in colours near its frame's: what stands there before is the baseline.
    const int standing = frame(before);
    EXPECT_LT(standing, F::kWidth * F::kHeight / 5) << "the picker shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/pick"));
    char listed[128];
    std::snprintf(listed, sizeof listed, "gmEntityItemPicker: %zu of %zu candidates listed for 0x%016llX",
                  testworld::kPickerCandidateCount, testworld::kPickerCandidateCount,
                  static_cast<unsigned long long>(testworld::world::kWalker));
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    // Each slot draws its item's icon a frame or two after it took the item: the icon's inner
    // part (its edges blur in the screenshot's compression) shows inside the grid.
    const int gridX = F::kX + F::kGridX, gridY = F::kY + F::kGridY;
    const int iconSide = B::kIconSize - 4, iconArea = iconSide * iconSide;
    const testsupport::Picture open = ShotUntil(
        "picker",
        [&](const testsupport::Picture& shot) {
            bool all = true;
            for (const testworld::BagItem* item : testworld::kPickerCandidates)
                all = all && testsupport::PixelsNear(shot, gridX, gridY, F::kGridWidth, F::kGridHeight, item->colour) >=
                                 iconArea * 3 / 4;
            return all;
        },
        "every candidate's icon in the picker's grid");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the picker's frame does not show";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty())
        << "the picker has no title";
    // The middle of each candidate's icon, found by its colour in the grid.
    std::vector<std::pair<int, int>> centres;
    for (const testworld::BagItem* item : testworld::kPickerCandidates) {
        const int red = (item->colour >> 16) & 0xFF, green = (item->colour >> 8) & 0xFF, blue = item->colour & 0xFF;
        long sumX = 0, sumY = 0, count = 0;
        for (int y = gridY; y < gridY + F::kGridHeight && y < open.height; ++y)
            for (int x = gridX; x < gridX + F::kGridWidth && x < open.width; ++x) {
                const std::uint8_t* pixel = open.At(x, y);
                if (std::abs(pixel[0] - blue) < 40 && std::abs(pixel[1] - green) < 40 && std::abs(pixel[2] - red) < 40) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        EXPECT_GE(count, iconArea * 3 / 4) << "no slot shows the icon of 0x" << std::hex << item->id;
        centres.emplace_back(count > 0 ? static_cast<int>(sumX / count) : 0, count > 0 ? static_cast<int>(sumY / count) : 0);
    }
    ASSERT_EQ(centres.size(), testworld::kPickerCandidateCount);
    for (std::size_t i = 1; i < centres.size(); ++i)
        EXPECT_GT(centres[i].first, centres[i - 1].first) << "the slots are not in the candidates' order";

    const testworld::BagItem& chosen = *testworld::kPickerCandidates[1];
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, centres[1].first, centres[1].second));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kAcceptX + F::kAcceptWidth / 2,
                                           F::kY + F::kButtonY + F::kButtonHeight / 2));
    char asked[96];
    std::snprintf(asked, sizeof asked, "gmEntityItemPicker: asks before handing over 0x%016llX",
                  static_cast<unsigned long long>(chosen.id));
    ASSERT_TRUE(WaitForLog(asked)) << Everything();
    const testsupport::Picture question = ShotUntil("picker-question", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) >=
                   Q::kWidth * Q::kHeight / 3 &&
               !MapTextBands(shot, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth, Q::kTextHeight).empty();
    });
    ASSERT_FALSE(question.bgr.empty());
    EXPECT_GE(testsupport::PixelsNear(question, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour),
              Q::kWidth * Q::kHeight / 3)
        << "the question box does not show";
    EXPECT_FALSE(MapTextBands(question, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth, Q::kTextHeight).empty())
        << "the question box asks nothing";
    EXPECT_EQ(handed.load(), 0) << "the item went before the question was answered";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, Q::kX + Q::kYesX + Q::kButtonWidth / 2,
                                           Q::kY + Q::kButtonY + Q::kButtonHeight / 2));
    char went[96];
    std::snprintf(went, sizeof went, "gmEntityItemPicker: 0x%016llX handed over to 0x%016llX",
                  static_cast<unsigned long long>(chosen.id), static_cast<unsigned long long>(testworld::world::kWalker));
    ASSERT_TRUE(WaitForLog(went)) << Everything();
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         handed.load() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handed.load(), 1) << "the server did not hear the hand-over once";
    const testsupport::Picture closed = ShotUntil(
        "picker-closed", [&](const testsupport::Picture& shot) { return frame(shot) < standing + F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), standing + F::kWidth * F::kHeight / 10) << "the picker stayed after the hand-over";
    EndCleanly();
}

// "/topic" has the server raise the mount windows' panel's own topic notice: the panel opens on
// its summary topic (the summary's colour in the display's place, inside the window's frame).
// Own client: it leaves the mount window open on its summary topic.
TEST_F(TestWorldMapScenario, theTopicCommandShouldOpenTheMountWindowsPanelOnItsSummaryTopic)
{
    using M = testworld::MountWindowFrame;
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (testworld::IsTestWorldTopicRequest(typeId, packed)) m_server.Send(testworld::TestWorldTopicNotice());
    });
    EnterWorld();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, M::kX, M::kY, M::kWidth, M::kHeight, M::kColour);
    };
    const auto summary = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, M::kX + M::kDisplayX, M::kY + M::kDisplayY, M::kDisplayWidth,
                                       M::kDisplayHeight, M::kSummaryColour);
    };
    const int frameArea = M::kWidth * M::kHeight - M::kDisplayWidth * M::kDisplayHeight -
                          M::kAppearanceWidth * M::kAppearancePanelHeight;
    const testsupport::Picture before = Shot("topic-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), frameArea / 10) << "the mount window shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/topic"));
    ASSERT_TRUE(WaitForLog("gmTopicPanel: topic notice, panel shown")) << Everything();
    const testsupport::Picture open = ShotUntil("topic", [&](const testsupport::Picture& shot) {
        return frame(shot) >= frameArea / 2 && summary(shot) >= M::kDisplayWidth * M::kDisplayHeight / 10;
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), frameArea / 2) << "the mount window's frame does not show";
    EXPECT_GE(summary(open), M::kDisplayWidth * M::kDisplayHeight / 10) << "the summary topic is not the shown one";
    EXPECT_FALSE(MapTextBands(open, M::kX + M::kTitleX, M::kY + M::kTitleY, M::kTitleWidth, M::kTitleHeight).empty())
        << "the window has no title";
    EndCleanly();
}

// A right press on the record tracker's row opens the row's menu at the pointer: the focused
// row's one entry, its label from the string table (no text of the menu's table is missing).
// Own client: it reads every missing text of the menu's table since the start.
TEST_F(TestWorldMapScenario, aRightPressOnTheTrackersRowShouldOpenItsMenuWithItsLabel)
{
    using T = testworld::RecordTrackerPlace;
    using M = testworld::ChatWindowPlace;
    // A line heard on the chat channel says the player's data is ready, which the tracker follows.
    EnterWorld(true);
    char focused[96];
    std::snprintf(focused, sizeof focused, "RecordTrackerList: focused record 0x%08X has its row", T::kTrackedRecord);
    ASSERT_TRUE(WaitForLog(focused)) << Everything();
    std::this_thread::sleep_for(1s);
    const int rowX = T::kX + T::kWidth / 2, rowY = T::kY + T::kHeight / 2;
    // The menu opens right of and below the press; keep it on the screen.
    constexpr int kMenuWidth = 120;
    const int menuX = std::min(rowX, 1024 - kMenuWidth);
    const int menuHeight = M::kMenuTitleHeight + M::kMenuRowHeight + 2 * M::kMenuListY;
    const testsupport::Picture before = Shot("tracker-menu-before");
    ASSERT_FALSE(before.bgr.empty());
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, rowX, rowY));
    ASSERT_TRUE(WaitForLog("Record tracker: row menu of 1 entries shown")) << Everything();
    const int shownBefore =
        testsupport::PixelsNear(before, menuX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour);
    const testsupport::Picture menu = ShotUntil("tracker-menu", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, menuX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour) >
               shownBefore + kMenuWidth * menuHeight / 6;
    });
    ASSERT_FALSE(menu.bgr.empty());
    const int shown =
        testsupport::PixelsNear(menu, menuX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour);
    EXPECT_GT(shown, shownBefore + kMenuWidth * menuHeight / 6) << "the row's menu does not show";
    EXPECT_FALSE(MapTextBands(menu, menuX, rowY, kMenuWidth, menuHeight).empty()) << "the menu shows no label";
    EXPECT_EQ(Log().find("of table 0x10000001"), std::string::npos) << "a text of the menu's table is missing";
    EndCleanly();
}

// A right press on the radar opens the radar's menu at the pointer; a choice of it comes back to
// the radar: its map entry, the second from the end, closes the menu and runs the map command.
// Own client: it reads what the radar logged since entry and changes the radar through its menu.
TEST_F(TestWorldMapScenario, theRadarsMenuShouldOpenOnARightPressAndItsMapEntryReachTheRadar)
{
    using R = testworld::RadarPlace;
    using M = testworld::ChatWindowPlace;
    EnterWorld();
    ASSERT_TRUE(WaitForLog("World map: instance 0xE1 entered")) << Everything();
    // The press lands on the radar once its face is drawn.
    ShotUntil(
        "radar-menu-face",
        [](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, R::kX, R::kY, R::kWidth, R::kHeight, R::kColour) >=
                   R::kWidth * R::kHeight / 4;
        },
        "the radar's face");
    const int x = R::kX + R::kWidth / 4, y = R::kY + R::kHeight / 4;
    const std::string shown = "Radar: context menu of ";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, x, y));
    ASSERT_TRUE(WaitForLog(shown)) << Everything();
    const std::string log = Log();
    const int entries = std::atoi(log.c_str() + log.rfind(shown) + shown.size());
    ASSERT_GE(entries, 2) << Everything();
    std::this_thread::sleep_for(500ms);
    // The menu has no title: its rows start at the list's place below the pointer.
    const int row = entries - 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x + M::kMenuListX + 30,
                                           y + M::kMenuListY + row * M::kMenuRowHeight + M::kMenuRowHeight / 2));
    EXPECT_TRUE(WaitForLog("Radar: menu command 0x1000003B")) << Everything();
    EndCleanly();
}

// "/favour" has the server ask the player a favour on the player's own character: the entity
// request panel shows its frame, the request package's three texts and its accept button's
// label; accepting tells the scripts, which tell the server, and hides the panel.
// Own client: it reads that the panel never opened before its command, and accepts the request.
TEST_F(TestWorldMapScenario, theRequestCommandShouldShowTheRequestsTextsAndItsAcceptShouldReachTheScripts)
{
    using F = testworld::RequestPanelFrame;
    std::atomic<int> accepted{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (testworld::IsTestWorldRequestRequest(typeId, packed)) m_server.Send(testworld::TestWorldRequestNotice());
        else if (testworld::IsTestWorldRequestAccepted(typeId, packed)) ++accepted;
    });
    EnterWorld();
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmEntityRequestPanel::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::kFirstCharacter));
    // What stands behind the panel may share its colour: the panel is what differs from the view
    // before the command.
    const testsupport::Picture before = Shot("request-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_EQ(Log().find(opened), std::string::npos) << "the panel shows before the command";
    const auto frame = [&](const testsupport::Picture& picture) {
        return testsupport::PixelsNearUnlike(picture, before, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    ASSERT_NO_FATAL_FAILURE(Say("/favour"));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const testsupport::Picture open = ShotUntil("request", [&](const testsupport::Picture& shot) {
        return frame(shot) >= F::kWidth * F::kHeight / 3 &&
               !MapTextBands(shot, F::kX + F::kAcceptX, F::kY + F::kButtonY, F::kButtonWidth, F::kButtonHeight).empty();
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the panel's frame does not show";
    for (const int y : {F::kTitleY, F::kBodyY, F::kNoteY})
        EXPECT_FALSE(MapTextBands(open, F::kX + F::kTextX, F::kY + y, F::kTextWidth, F::kTextHeight).empty())
            << "the text at " << y << " is empty";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kAcceptX, F::kY + F::kButtonY, F::kButtonWidth, F::kButtonHeight).empty())
        << "the accept button has no label";
    EXPECT_EQ(accepted.load(), 0);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kAcceptX + F::kButtonWidth / 2,
                                           F::kY + F::kButtonY + F::kButtonHeight / 2));
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         accepted.load() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(accepted.load(), 1) << "the server did not hear the acceptance once";
    const testsupport::Picture closed = ShotUntil(
        "request-closed", [&](const testsupport::Picture& shot) { return frame(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), F::kWidth * F::kHeight / 10) << "the panel stayed after the acceptance";
    EndCleanly();
}

// F opens the root's item search panel: its jade bar shows with its field and its close button,
// which hides it again.
TEST_F(TestWorldMapShared, theSearchKeyShouldOpenTheItemSearchPanelAndItsCloseButtonHideIt)
{
    using F = testworld::ItemSearchFrame;
    ASSERT_TRUE(WaitForLog("Item search panel: built; the item slots read its search text")) << Everything();
    std::this_thread::sleep_for(1s);
    const auto bar = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const testsupport::Picture before = Shot("search-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(bar(before), F::kWidth * F::kHeight / 10) << "the search panel shows before its key";
    Press(F::kKeySym);
    const testsupport::Picture open =
        ShotUntil("search", [&](const testsupport::Picture& shot) { return bar(shot) >= F::kWidth * F::kHeight / 4; });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(bar(open), F::kWidth * F::kHeight / 4) << "the key did not open the search panel";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kWidth - 24, F::kY + 2, 20, 20).empty()) << "the close button has no label";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kWidth - 14, F::kY + 12));
    const testsupport::Picture closed = ShotUntil(
        "search-closed", [&](const testsupport::Picture& shot) { return bar(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(bar(closed), F::kWidth * F::kHeight / 10) << "the close button did not hide the search panel";
    EndCleanly();
}

// "/options" opens the entity option panel for the walking character: a slot for each option the
// scripts give (two of the player's items, each showing its icon); a press on one chooses it and
// "Take" hands the choice to the scripts, which tell the server; its X closes it.
// Own client: it hands the chosen option to the scripts and the server.
TEST_F(TestWorldMapScenario, theOptionsCommandShouldListTheScriptsOptionsAndHandTheChosenOneToTheScripts)
{
    using F = testworld::OptionPanelFrame;
    using B = testworld::BagWindowFrame;
    std::atomic<int> chosen{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::scripts::kOptionChosenWord)
            ++chosen;
    });
    EnterWorld();
    ASSERT_TRUE(WaitForLog("gmEntityOptionPanel::gmEntityOptionPanel: window found")) << Everything();
    ASSERT_TRUE(WaitForGivenItems()) << Everything();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const testsupport::Picture before = Shot("options-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), F::kWidth * F::kHeight / 10) << "the panel shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/options"));
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmEntityOptionPanel::Open: %zu options for 0x%016llX",
                  testworld::kOptionPanelItemCount, static_cast<unsigned long long>(testworld::world::kWalker));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    // Each slot's icon, its inner part (the edges blur in the screenshot's compression); the slots
    // draw their items' icons a frame or two after they took them.
    const int iconSide = B::kIconSize - 4, iconArea = iconSide * iconSide;
    const auto icons = [&](const testsupport::Picture& picture) {
        int shown = 0;
        for (std::size_t i = 0; i < testworld::kOptionPanelItemCount; ++i) {
            const int x = F::kX + F::kListX + static_cast<int>(i) * F::kSlotSize + B::kIconInset + 2;
            const int y = F::kY + F::kListY + B::kIconInset + 2;
            if (testsupport::PixelsNear(picture, x, y, iconSide, iconSide, testworld::kOptionPanelItems[i]->colour) >=
                iconArea * 3 / 4)
                ++shown;
        }
        return shown;
    };
    const testsupport::Picture open = ShotUntil(
        "options",
        [&](const testsupport::Picture& shot) {
            return icons(shot) == static_cast<int>(testworld::kOptionPanelItemCount);
        },
        "every option's item in its slot");
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the panel's frame does not show";
    EXPECT_EQ(icons(open), static_cast<int>(testworld::kOptionPanelItemCount)) << "not every option's slot shows its item";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTextX, F::kY + F::kTextY, F::kTextWidth, F::kTextHeight).empty())
        << "the panel has no text";
    // Take with nothing chosen does nothing.
    const int buttonY = F::kY + F::kButtonY + F::kButtonHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kConfirmX + F::kConfirmWidth / 2, buttonY));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(chosen.load(), 0) << "a choice reached the server before one was chosen";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kListX + F::kSlotSize / 2,
                                           F::kY + F::kListY + F::kSlotSize / 2));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kConfirmX + F::kConfirmWidth / 2, buttonY));
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         chosen.load() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(chosen.load(), 1) << "the server did not hear the choice once";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kWidth - 18, F::kY + 18));
    const testsupport::Picture closed = ShotUntil(
        "options-closed", [&](const testsupport::Picture& shot) { return frame(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), F::kWidth * F::kHeight / 10) << "the close button did not hide the panel";
    EndCleanly();
}

// "/goods" has the server name the player's own character for the entity item list and then give
// the character its item array: the list shows a slot for each item; a press on one chooses it and
// "Use" hands it to the scripts, which tell the server, and hides the list.
// Own client: it uses one of the entity's items.
TEST_F(TestWorldMapScenario, theGoodsCommandShouldListTheEntitysItemArrayAndUseTheChosenItem)
{
    using F = testworld::ItemListFrame;
    std::atomic<int> used{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (testworld::IsTestWorldGoodsRequest(typeId, packed)) {
            m_server.Send(testworld::TestWorldGoodsNotice(), testworld::kFirstCharacter);
            m_server.Send(testworld::TestWorldGoodsArray(), testworld::kFirstCharacter);
        } else if (testworld::IsTestWorldGoodsUsed(typeId, packed)) {
            ++used;
        }
    });
    EnterWorld();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    const testsupport::Picture before = Shot("goods-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), F::kWidth * F::kHeight / 10) << "the list shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/goods"));
    char listed[96];
    std::snprintf(listed, sizeof listed, "gmEntityItemListHandler: %zu items of 0x%016llX listed",
                  testworld::kItemListEntryCount, static_cast<unsigned long long>(testworld::kFirstCharacter));
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    // Each slot shows its face (the slot colour) where the list put it: its middle, inside the
    // face's inset (the edges blur in the screenshot's compression).
    using B = testworld::BagWindowFrame;
    const int faceSide = F::kSlotSize - 2 * B::kFaceInset - 4, faceArea = faceSide * faceSide;
    const auto lastFace = [&](const testsupport::Picture& shot) {
        const int i = static_cast<int>(testworld::kItemListEntryCount) - 1;
        return testsupport::PixelsNear(shot, F::kX + F::kListX + i * F::kSlotSize + B::kFaceInset + 2,
                                       F::kY + F::kListY + B::kFaceInset + 2, faceSide, faceSide, B::kSlotColour);
    };
    const testsupport::Picture open = ShotUntil("goods", [&](const testsupport::Picture& shot) {
        return frame(shot) >= F::kWidth * F::kHeight / 3 && lastFace(shot) >= faceArea * 3 / 4 &&
               !MapTextBands(shot, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty();
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the list's frame does not show";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty())
        << "the list has no title";
    for (std::size_t i = 0; i < testworld::kItemListEntryCount; ++i) {
        const int x = F::kX + F::kListX + static_cast<int>(i) * F::kSlotSize + B::kFaceInset + 2;
        const int y = F::kY + F::kListY + B::kFaceInset + 2;
        EXPECT_GE(testsupport::PixelsNear(open, x, y, faceSide, faceSide, B::kSlotColour), faceArea * 3 / 4)
            << "slot " << i << " does not show";
    }
    EXPECT_LT(testsupport::PixelsNear(open,
                                      F::kX + F::kListX +
                                          static_cast<int>(testworld::kItemListEntryCount) * F::kSlotSize +
                                          B::kFaceInset + 2,
                                      F::kY + F::kListY + B::kFaceInset + 2, faceSide, faceSide, B::kSlotColour),
              faceArea / 4)
        << "a slot more than the array's items shows";
    const int buttonY = F::kY + F::kButtonY + F::kButtonHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kUseX + F::kUseWidth / 2, buttonY));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(used.load(), 0) << "a use reached the server before an item was chosen";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kListX + F::kSlotSize / 2,
                                           F::kY + F::kListY + F::kSlotSize / 2));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kUseX + F::kUseWidth / 2, buttonY));
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         used.load() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(used.load(), 1) << "the server did not hear the use once";
    const testsupport::Picture closed = ShotUntil(
        "goods-closed", [&](const testsupport::Picture& shot) { return frame(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), F::kWidth * F::kHeight / 10) << "the list stayed after the use";
    EndCleanly();
}

// "/choices" gives the player two records of the kind the choice panel's list shows and opens the
// panel: the list holds both, so the scripts name their preferred one and the list selects it
// (not the first entry its rebuild picked), and the panel opens with a choice made.
// Own client: it leaves the entity choice panel open with a choice made.
TEST_F(TestWorldMapScenario, theChoicesCommandShouldOpenTheEntityChoicePanelWithTheScriptsPreferredChoiceSelected)
{
    EnterWorld();
    ASSERT_TRUE(WaitForLog("gmEntityChoiceHandler::gmEntityChoiceHandler: window found")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/choices"));
    // A header for the records' group and an entry for each.
    EXPECT_TRUE(WaitForLog("the player's records heard, " + std::to_string(std::size(testworld::kChoiceRecords)) +
                           " of them, the list rebuilt with 3 items"))
        << Everything();
    char chosen[128];
    std::snprintf(chosen, sizeof chosen,
                  "gmEntityChoiceHandler::ChooseDefault: %zu choices, the scripts prefer 0x%08X, 0x%08X is selected",
                  std::size(testworld::kChoiceRecords), testworld::kPreferredChoice,
                  testworld::kPreferredChoice);
    EXPECT_TRUE(WaitForLog(chosen)) << Everything();
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmEntityChoiceHandler::Open: opened for 0x%016llX, a choice made",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    EXPECT_TRUE(WaitForLog(opened)) << Everything();
    EndCleanly();
}

// "/select" opens the entity choice panel for the walking character: its frame, its title and
// its list's text for an empty list show; its OK is off while nothing is chosen, so a press on it
// leaves the panel open, and every close (X, then X again after a second "/select") is reported to
// the scripts, which tell the server.
// Own client: it counts the choice panel's openings and closes from entry.
TEST_F(TestWorldMapScenario, theSelectCommandShouldOpenTheEntityChoicePanelAndEveryCloseShouldReachTheScripts)
{
    using F = testworld::ChoicePanelFrame;
    std::atomic<int> closes{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::scripts::kChoiceClosedWord)
            ++closes;
    });
    EnterWorld();
    ASSERT_TRUE(WaitForLog("gmEntityChoiceHandler::gmEntityChoiceHandler: window found")) << Everything();
    // The panel's choice list hears the local player's record notice.
    EXPECT_TRUE(WaitForLog("ShortcutPickerListElement: hearing the player's records")) << Everything();
    const auto frame = [](const testsupport::Picture& picture) {
        return testsupport::PixelsNear(picture, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    };
    char opened[96];
    std::snprintf(opened, sizeof opened, "gmEntityChoiceHandler::Open: opened for 0x%016llX, nothing chosen",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    const testsupport::Picture before = Shot("select-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), F::kWidth * F::kHeight / 10) << "the panel shows before the command";
    ASSERT_NO_FATAL_FAILURE(Say("/select"));
    ASSERT_TRUE(WaitForLog(opened)) << Everything();
    const testsupport::Picture open = ShotUntil("select", [&](const testsupport::Picture& shot) {
        return frame(shot) >= F::kWidth * F::kHeight / 3 &&
               !MapTextBands(shot, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, 18).empty();
    });
    ASSERT_FALSE(open.bgr.empty());
    EXPECT_GE(frame(open), F::kWidth * F::kHeight / 3) << "the panel's frame does not show";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kTitleX, F::kY + F::kTitleY, F::kTitleWidth, F::kTitleHeight).empty())
        << "the panel has no title";
    EXPECT_FALSE(MapTextBands(open, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, 18).empty())
        << "the empty list shows no text";
    const auto waitForCloses = [&](int count) {
        for (const auto end = testsupport::Deadline(kMapStepLimit);
             closes.load() < count && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(100ms);
        return closes.load();
    };
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kOkX + F::kOkWidth / 2,
                                           F::kY + F::kButtonY + F::kButtonHeight / 2));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(closes.load(), 0) << "OK closed the panel with nothing chosen";
    EXPECT_GE(frame(Shot("select-ok-off")), F::kWidth * F::kHeight / 3) << "OK with nothing chosen hid the panel";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kWidth - 18, F::kY + 18));
    EXPECT_EQ(waitForCloses(1), 1) << "X did not close the panel through the scripts once";
    const testsupport::Picture closed = ShotUntil(
        "select-closed", [&](const testsupport::Picture& shot) { return frame(shot) < F::kWidth * F::kHeight / 10; });
    ASSERT_FALSE(closed.bgr.empty());
    EXPECT_LT(frame(closed), F::kWidth * F::kHeight / 10) << "X did not hide the panel";
    const std::size_t openings = Occurrences(opened);
    ASSERT_NO_FATAL_FAILURE(Say("/select"));
    for (const auto end = testsupport::Deadline(kMapStepLimit);
         Occurrences(opened) == openings && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(100ms);
    ASSERT_GT(Occurrences(opened), openings) << Everything();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kWidth - 18, F::kY + 18));
    EXPECT_EQ(waitForCloses(2), 2) << "X did not close the panel through the scripts";
    // The player's own records reach the choice list, which rebuilds from them.
    ASSERT_NO_FATAL_FAILURE(Say("/records"));
    EXPECT_TRUE(WaitForLog("the player's records heard, " + std::to_string(std::size(testworld::scripts::kPlayerRecords)) +
                           " of them, the list rebuilt with "))
        << Everything();
    EndCleanly();
}
