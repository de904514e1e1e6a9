// The gallery in the running client: the test world's own data set, whose gallery pages stand
// hidden over its heads-up display, so the client's factory builds every registered game UI class from the
// layout at start-up, with the test world's data and the server's notices. The server shows the
// pages one at a time (each page's flag button follows its player flag); each cell's caption must
// draw inside the screen, and the log must hold no failed text lookup and name no gallery element
// in a warning. The client then
// ends, closing every page.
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
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/items/TestWorldRollBarter.h"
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

    void ShowPage(std::size_t page, bool on)
    {
        testworld::SendPlayerProperty(m_server, testworld::GalleryPageFlag(page), PropertyType::Bool,
                                      [&](PropertyValue& flag) { flag.SetBool(on); });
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
};

} // namespace gallery_run_test

using namespace gallery_run_test;

TEST_F(TestWorldGalleryScenario, everyGalleryPageShouldShowEachOfItsClassesCellsInsideTheScreen)
{
    const std::vector<testworld::GalleryPage> pages = testworld::GalleryPages();
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The pages stand in the test world's own data set: until a flag shows one, none covers it.
    const testsupport::Picture entry = Shot("entry");
    for (std::size_t i = 0; i < pages.size(); ++i)
        ShowPage(i, false);
    testworld::SendPlayerProperty(m_server, testworld::GalleryPlayerState, PropertyType::Enum,
                                  [](PropertyValue& state) { state.SetEnum(4); });
    std::this_thread::sleep_for(2s);
    const testsupport::Picture hidden = Shot("hidden");
    ASSERT_GT(hidden.width, 0);
    int coveredAtEntry = 0;
    for (const testworld::GalleryCell& cell : pages.front().cells)
        coveredAtEntry += GalleryChangedPixels(entry, hidden, cell.x, cell.y, GalleryPlace::kCellWidth,
                                               GalleryPlace::kCaptionHeight) > 0
                              ? 1
                              : 0;
    EXPECT_LT(coveredAtEntry, static_cast<int>(pages.front().cells.size()) / 2)
        << "the gallery's pages showed before their flags";
    std::map<std::string, std::pair<int, int>> counts;
    std::map<std::string, std::string> failed;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const testworld::GalleryPage& page = pages[i];
        ShowPage(i, true);
        // The first picture in which every cell drew, however late a loaded machine draws it; the
        // last one when the limit passes.
        const auto drawnCells = [&](const testsupport::Picture& shot) {
            int count = 0;
            for (const testworld::GalleryCell& cell : page.cells)
                count += GalleryChangedPixels(hidden, shot, cell.x, cell.y, GalleryPlace::kCellWidth,
                                              GalleryPlace::kCaptionHeight) > 0
                             ? 1
                             : 0;
            return count;
        };
        const testsupport::Picture shown = testsupport::PictureUntil(
            [&] { return Shot(page.family + "-" + std::to_string(page.part)); },
            [&](const testsupport::Picture& shot) { return drawnCells(shot) == static_cast<int>(page.cells.size()); },
            std::chrono::milliseconds(15s));
        ShowPage(i, false);
        if (!counts.count(page.family)) order.push_back(page.family);
        auto& [drawn, all] = counts[page.family];
        for (std::size_t c = 0; c < page.cells.size(); ++c) {
            const int x = page.cells[c].x, y = page.cells[c].y;
            ++all;
            if (GalleryChangedPixels(hidden, shown, x, y, GalleryPlace::kCellWidth, GalleryPlace::kCaptionHeight) > 0) {
                ++drawn;
            } else {
                char id[16];
                std::snprintf(id, sizeof id, "0x%08X", page.cells[c].classId);
                failed[page.family] += (failed[page.family].empty() ? "" : ", ") + std::string(id);
            }
        }
        std::this_thread::sleep_for(300ms);
    }
    const std::string log = Log();
    for (const std::string& family : order) {
        const auto& [drawn, all] = counts[family];
        std::printf("Gallery %s: %d of %d classes built and drawn in their cells%s%s (closed as the client ends)\n",
                    family.c_str(), drawn, all, failed[family].empty() ? "" : "; not drawn: ", failed[family].c_str());
        EXPECT_EQ(drawn, all) << family << ": " << failed[family];
    }
    // Every text the classes ask of the test world's tables is there.
    for (const char* missing : {"String table: no text for id", "String table: the text map gives no string table"})
        EXPECT_EQ(log.find(missing), std::string::npos)
            << log.substr(log.find(missing) == std::string::npos ? 0 : log.find(missing), 200);
    // A warning about a gallery element (ids 0x7E0A.... and 0x7E0B....) names a class the factory
    // left out, or what its layout gave it that the class could not take.
    for (const char* prefix : {"element 0x7E0A", "element 0x7E0B", "is left out"})
        EXPECT_EQ(log.find(prefix), std::string::npos)
            << log.substr(log.find(prefix) == std::string::npos ? 0 : log.find(prefix), 300);
    // "/gallery" in the chat line: the server shows the first page.
    constexpr unsigned long kReturnKey = 0xFF0D;
    ASSERT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
    ASSERT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/gallery"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
    const testworld::GalleryCell& first = pages.front().cells.front();
    const testsupport::Picture typed = testsupport::PictureUntil(
        [&] { return Shot("typed"); },
        [&](const testsupport::Picture& shot) {
            return GalleryChangedPixels(hidden, shot, first.x, first.y, GalleryPlace::kCellWidth,
                                        GalleryPlace::kCaptionHeight) > 0;
        },
        kGalleryStepLimit);
    EXPECT_GT(
        GalleryChangedPixels(hidden, typed, first.x, first.y, GalleryPlace::kCellWidth, GalleryPlace::kCaptionHeight),
        0)
        << "\"/gallery\" did not show the first page";
    // On to the last page as the server answers each request, then "/gallery" once more: the
    // gallery closes.
    for (std::size_t i = 1; i < pages.size(); ++i)
        testworld::StepTestWorldGallery(m_server);
    const testworld::GalleryCell& last = pages.back().cells.front();
    const auto lastShows = [&](const testsupport::Picture& shot) {
        return GalleryChangedPixels(hidden, shot, last.x, last.y, GalleryPlace::kCellWidth,
                                    GalleryPlace::kCaptionHeight) > 0;
    };
    const testsupport::Picture lastShot =
        testsupport::PictureUntil([&] { return Shot("last"); }, lastShows, kGalleryStepLimit);
    EXPECT_TRUE(lastShows(lastShot)) << "the last page did not show";
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "/gallery"));
    ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kReturnKey));
    // The caption goes: its place no longer looks as it did under the last page.
    const auto gone = [&](const testsupport::Picture& shot) {
        return GalleryChangedPixels(lastShot, shot, last.x, last.y, GalleryPlace::kCellWidth,
                                    GalleryPlace::kCaptionHeight) > 0;
    };
    const testsupport::Picture closed =
        testsupport::PictureUntil([&] { return Shot("closed"); }, gone, kGalleryStepLimit);
    std::printf(
        "Gallery closed: %d pixels of the last caption's place changed, %d differ from the picture without pages\n",
        GalleryChangedPixels(lastShot, closed, last.x, last.y, GalleryPlace::kCellWidth, GalleryPlace::kCaptionHeight),
        GalleryChangedPixels(hidden, closed, last.x, last.y, GalleryPlace::kCellWidth, GalleryPlace::kCaptionHeight));
    EXPECT_TRUE(gone(closed)) << "\"/gallery\" past the last page did not close the gallery";
    EndCleanly();
}
