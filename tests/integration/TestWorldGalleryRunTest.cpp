// The gallery in the running client: the test world's own data set, in which each gallery page is
// a layout of its own. "/gallery" in the chat line opens the next page as a dialog window, so the
// client's factory builds that page's registered game UI classes from the layout as it opens and
// takes them down as the next page replaces it; past the last page the gallery closes, and Escape
// closes an open page. Each cell's caption must draw inside the screen, and the log must hold no
// failed text lookup and name no gallery element in a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/records/TestWorldNoticeLists.h"
#include "support/TempHome.h"

namespace gallery_run_test {

using namespace std::chrono_literals;
using testworld::GalleryPlace;

constexpr auto kGalleryStepLimit = std::chrono::milliseconds(60s);
constexpr unsigned long kGalleryPrintKey = 0xFF61;

// Pixels of the area whose colour differs from the other picture's.
int GalleryChangedPixels(const testsupport::Picture& a, const testsupport::Picture& b, int left, int top, int width,
                         int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < a.height && y < b.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < a.width && x < b.width; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90) ++count;
        }
    return count;
}

// The notice-fed classes, the chat command that has the game raise their notices and what each
// logs when it hears one: "/notices" raises the game's notices of a key held and its tiers, the
// player's queue head, a record added, the player's records, a record handed under a pending id
// that then finishes, a record of the player's added and removed; "/standing" names the player's
// record anew.
struct GalleryNotice {
    std::uint32_t classId;
    const char* command;
    const char* heard;
};
const std::vector<GalleryNotice>& GalleryNotices()
{
    static const std::string record = std::to_string(testworld::scripts::kNoticesRecord);
    static const std::string kind = std::to_string(testworld::kNoticeListKind);
    static const std::string added = "NoticeEntryList: record " + record + " added",
                             handed = "DualSlotPanelElement: record " + record + " handed",
                             listAdded = "NoticeRecordList: record " + record + " of kind " + kind + " heard added",
                             listRemoved = "NoticeRecordList: record " + record + " of kind " + kind + " heard removed",
                             keyAdded = "KeyedRecordList: key " + kind + " heard added",
                             keyRemoved = "KeyedRecordList: key " + kind + " heard removed";
    static const std::vector<GalleryNotice> notices = {
        {0x10000142, "/notices", "TierListPanel: key 7 held"},
        {0x10000142, "/notices", "TierListPanel: the tiers of key 7 change"},
        {0x10000060, "/notices", "EntityQueuePanel: the queue's head leaves"},
        {0x10000113, "/notices", added.c_str()},
        {0x10000058, "/notices", "ActivatableEntryElement: the player's records changed"},
        {0x100000D3, "/notices", handed.c_str()},
        {0x100000D3, "/notices", "DualSlotPanelElement: id 9 finished"},
        {0x10000069, "/notices", listAdded.c_str()},
        {0x10000069, "/notices", listRemoved.c_str()},
        {0x100000B4, "/notices", keyAdded.c_str()},
        {0x100000B4, "/notices", keyRemoved.c_str()},
        {0x10000051, "/standing", "PlayerRecordViewElement: the player's record is now"},
    };
    return notices;
}

class TestWorldGalleryScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0')
            GTEST_SKIP() << "QORIN_NO_XVFB is set";
        if (!testsupport::HaveXKeyPress()) GTEST_SKIP() << "built without the X libraries";
        if (m_ownDisplay.Start(GalleryPlace::kScreenWidth, GalleryPlace::kScreenHeight, kGalleryStepLimit)) {
            m_display = m_ownDisplay.Name();
        } else {
            const char* display = std::getenv("DISPLAY");
            if (display == nullptr || *display == '\0') GTEST_SKIP() << "no Xvfb and no DISPLAY";
            m_display = display;
        }
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kGalleryStepLimit);
    }

    void EnterWorld()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        // The scripts' requests, "/gallery" among them.
        testworld::AnswerTestWorldRolls(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        ASSERT_TRUE(
            m_client.Start(QORIN_CLIENT_BINARY,
                           {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                           Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kGalleryStepLimit, m_window))
            << Everything();
        std::this_thread::sleep_for(1s);
    }

    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kGalleryPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-gallery-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    int CountInLog(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    // Waits until the log holds the text at least `times` times.
    bool WaitForCount(const std::string& text, int times)
    {
        const auto end = std::chrono::steady_clock::now() + kGalleryStepLimit;
        while (CountInLog(text) < times) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    // "/gallery" typed in the chat line and sent.
    void TypeGallery() { Type("/gallery"); }

    void Type(const char* command)
    {
        constexpr unsigned long kReturnKey = 0xFF0D;
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
        if (!m_chatFocused) {
            ASSERT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
            m_chatFocused = true;
        }
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, command));
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kGalleryStepLimit), 0) << Everything();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-gallery.log",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    bool m_chatFocused = false;
};

} // namespace gallery_run_test

using namespace gallery_run_test;

TEST_F(TestWorldGalleryScenario, everyGalleryPageShouldShowEachOfItsClassesCellsInsideTheScreen)
{
    const std::vector<testworld::GalleryPage> pages = testworld::GalleryPages();
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The player's state the state countdown's cell shows in.
    testworld::SendPlayerProperty(m_server, testworld::GalleryPlayerState, PropertyType::Enum,
                                  [](PropertyValue& state) { state.SetEnum(4); });
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    std::this_thread::sleep_for(2s);
    const testsupport::Picture hidden = Shot("hidden");
    ASSERT_GT(hidden.width, 0);
    // The first screen's notice-fed elements hear each command once before any page opens: what
    // each line counts for one command without the gallery.
    const std::vector<GalleryNotice>& notices = GalleryNotices();
    std::map<std::string, int> typed;
    for (const GalleryNotice& notice : notices)
        if (typed.emplace(notice.command, 1).second) {
            ASSERT_NO_FATAL_FAILURE(Type(notice.command));
            for (const GalleryNotice& heard : notices)
                if (heard.command == std::string(notice.command)) {
                    EXPECT_TRUE(WaitForCount(heard.heard, 1))
                        << "the first screen did not log \"" << heard.heard << "\"";
                }
            std::this_thread::sleep_for(1s);
        }
    std::map<std::string, int> alone;
    for (const GalleryNotice& notice : notices)
        alone[notice.heard] = CountInLog(notice.heard);
    // No page is made before the player opens one.
    EXPECT_NE(Log().find("the first screen's panel holds 98 registered game class elements: 98 built, 0 stand-ins"),
              std::string::npos)
        << Log();
    const auto cellDrew = [&](const testsupport::Picture& before, const testsupport::Picture& shot,
                              const testworld::GalleryCell& cell) {
        return GalleryChangedPixels(before, shot, cell.x, cell.y, GalleryPlace::kCellWidth,
                                    GalleryPlace::kCaptionHeight) > 0;
    };
    std::map<std::string, std::pair<int, int>> counts;
    std::map<std::string, std::string> failed;
    std::vector<std::string> order;
    testsupport::Picture lastShot;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const testworld::GalleryPage& page = pages[i];
        ASSERT_NO_FATAL_FAILURE(TypeGallery());
        // The first picture in which every cell drew, however late a loaded machine draws it; the
        // last one when the limit passes.
        const auto drawnCells = [&](const testsupport::Picture& shot) {
            int count = 0;
            for (const testworld::GalleryCell& cell : page.cells)
                count += cellDrew(hidden, shot, cell) ? 1 : 0;
            return count;
        };
        const testsupport::Picture shown = testsupport::PictureUntil(
            [&] { return Shot(page.family + "-" + std::to_string(page.part)); },
            [&](const testsupport::Picture& shot) { return drawnCells(shot) == static_cast<int>(page.cells.size()); },
            std::chrono::milliseconds(15s));
        if (!counts.count(page.family)) order.push_back(page.family);
        auto& [drawn, all] = counts[page.family];
        for (const testworld::GalleryCell& cell : page.cells) {
            ++all;
            if (cellDrew(hidden, shown, cell)) {
                ++drawn;
            } else {
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", cell.classId);
                failed[page.family] += (failed[page.family].empty() ? "" : ", ") + std::string(id);
            }
        }
        lastShot = shown;
        // A page with notice-fed classes hears "/notices" while it is open: each of its classes
        // logs what it heard, once more than the first screen's elements alone do.
        std::vector<std::string> commands;
        for (const GalleryNotice& notice : notices)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == notice.classId &&
                    std::find(commands.begin(), commands.end(), notice.command) == commands.end())
                    commands.push_back(notice.command);
        for (const std::string& command : commands) {
            ASSERT_NO_FATAL_FAILURE(Type(command.c_str()));
            ++typed[command];
            for (const GalleryNotice& notice : notices)
                for (const testworld::GalleryCell& cell : page.cells)
                    if (cell.classId == notice.classId && command == notice.command) {
                        EXPECT_TRUE(WaitForCount(notice.heard, alone[notice.heard] * typed[command] + 1))
                            << page.family << ": 0x" << std::hex << notice.classId << std::dec << " did not log \""
                            << notice.heard << "\" on its page";
                    }
        }
    }
    // Each family's notice-fed classes heard their notices on their page.
    for (const testworld::GalleryPage& page : pages)
        for (const GalleryNotice& notice : notices)
            for (const testworld::GalleryCell& cell : page.cells)
                if (cell.classId == notice.classId)
                    std::printf("Gallery %s notices: 0x%08X \"%s\" %d times after %d %s (%d from the first "
                                "screen's elements)\n",
                                page.family.c_str(), notice.classId, notice.heard, CountInLog(notice.heard),
                                typed[notice.command], notice.command, alone[notice.heard] * typed[notice.command]);
    for (const std::string& family : order) {
        const auto& [drawn, all] = counts[family];
        std::printf("Gallery %s: %d of %d classes built and drawn in their cells%s%s\n", family.c_str(), drawn, all,
                    failed[family].empty() ? "" : "; not drawn: ", failed[family].c_str());
        EXPECT_EQ(drawn, all) << family << ": " << failed[family];
    }
    // "/gallery" past the last page closes the gallery: the last page's first caption goes.
    const testworld::GalleryCell& last = pages.back().cells.front();
    ASSERT_NO_FATAL_FAILURE(TypeGallery());
    const testsupport::Picture closed = testsupport::PictureUntil(
        [&] { return Shot("closed"); },
        [&](const testsupport::Picture& shot) { return cellDrew(lastShot, shot, last); }, kGalleryStepLimit);
    EXPECT_TRUE(cellDrew(lastShot, closed, last)) << "\"/gallery\" past the last page did not close the gallery";
    // Once more: the first page again, which Escape closes.
    const testworld::GalleryCell& first = pages.front().cells.front();
    ASSERT_NO_FATAL_FAILURE(TypeGallery());
    const testsupport::Picture again = testsupport::PictureUntil(
        [&] { return Shot("again"); }, [&](const testsupport::Picture& shot) { return cellDrew(hidden, shot, first); },
        kGalleryStepLimit);
    ASSERT_TRUE(cellDrew(hidden, again, first)) << "\"/gallery\" after the close did not open the first page";
    constexpr unsigned long kEscapeKey = 0xFF1B;
    constexpr char kEscapeClosed[] = "gmGamePlayUI: Escape: closing the open dialogs";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKey));
    if (!testsupport::WaitForText(LogPath(), kEscapeClosed, m_client, std::chrono::milliseconds(5s))) {
        // The first press may only have left the chat line.
        ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kEscapeKey));
        ASSERT_TRUE(WaitForLog(kEscapeClosed)) << Everything();
    }
    const testsupport::Picture escaped = testsupport::PictureUntil(
        [&] { return Shot("escaped"); }, [&](const testsupport::Picture& shot) { return cellDrew(again, shot, first); },
        kGalleryStepLimit);
    EXPECT_TRUE(cellDrew(again, escaped, first)) << "Escape did not close the gallery's page";
    const std::string log = Log();
    // Each page's classes were made as it opened, each once: the client counts the registered game
    // class elements of each dialog window it opens (the first page opened twice, the second time
    // for Escape).
    {
        constexpr char kHolds[] = "'s window 0x0000000C holds ";
        std::size_t at = 0;
        for (std::size_t i = 0; i <= pages.size(); ++i) {
            const testworld::GalleryPage& page = pages[i % pages.size()];
            at = log.find(kHolds, at);
            ASSERT_NE(at, std::string::npos) << "no count for the gallery's page " << i << "\n" << log;
            at += sizeof kHolds - 1;
            unsigned game = 0, built = 0, standIns = 0;
            ASSERT_EQ(std::sscanf(log.c_str() + at, "%u registered game class elements: %u built, %u stand-ins", &game,
                                  &built, &standIns),
                      3);
            std::printf("Gallery page %s-%d: %u registered game class elements made as it opened, for %zu cells\n",
                        page.family.c_str(), page.part, game, page.cells.size());
            EXPECT_EQ(game, page.cells.size()) << page.family << " page " << page.part;
            EXPECT_EQ(standIns, 0u) << page.family << " page " << page.part;
        }
    }
    // Every text the classes ask of the test world's tables is there.
    for (const char* missing : {"String table: no text for id", "String table: the text map gives no string table"})
        EXPECT_EQ(log.find(missing), std::string::npos)
            << log.substr(log.find(missing) == std::string::npos ? 0 : log.find(missing), 200);
    // A warning about a gallery element (ids 0x7E0B....) names a class the factory left out, or
    // what its layout gave it that the class could not take.
    for (const char* prefix : {"element 0x7E0B", "is left out"})
        EXPECT_EQ(log.find(prefix), std::string::npos)
            << log.substr(log.find(prefix) == std::string::npos ? 0 : log.find(prefix), 300);
    EndCleanly();
}
