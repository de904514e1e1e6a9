// The options window of the test world, opened as a player opens it: by its key, then page by
// page through its tabs. Each case checks the client's log and the window's pixels by structure
// (its rows' labels in its list). Without a display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldOptions.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kOptionsRunStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kOptionsRunPrintKey = 0xFF61;
constexpr unsigned long kOptionsRunKey = 0x006F; // O

} // namespace

class TestWorldOptionsScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0')
            GTEST_SKIP() << "QORIN_NO_XVFB is set";
        if (!testsupport::HaveXKeyPress()) GTEST_SKIP() << "built without the X libraries";
        if (m_ownDisplay.Start(1024, 768, kOptionsRunStepLimit)) {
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
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kOptionsRunStepLimit); }

    void EnterWorld()
    {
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
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kOptionsRunStepLimit, m_window))
            << Everything();
        std::this_thread::sleep_for(1s);
    }

    // The client's screenshot key: the picture it saves, kept in the current (build) folder as
    // "test-world-options-run-<label>.jpg".
    testsupport::Picture Shot(const std::string& label)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        EXPECT_FALSE(path.empty()) << "no " << name << " below " << m_home.Root();
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-options-run-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kOptionsRunStepLimit), 0) << Everything();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        std::filesystem::copy_file(LogPath(), "test-world-options-run-" + name + ".log",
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

namespace {

// Near-white pixels of a rectangle of the picture: text, and the options rows' boxes.
int OptionsPageLitPixels(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (std::min({pixel[0], pixel[1], pixel[2]}) > 200) ++count;
        }
    return count;
}

// A page whose rows show their labels: at least this many near-white pixels in its list
// (a page's check boxes alone give 144 a box; a label of ten letters about 250).
struct OptionsLabelledPage {
    int tab; // the place of its tab, in the order of kOptionsTabLabels
    int litPixels;
};
constexpr OptionsLabelledPage kOptionsLabelledPages[] = {
    {0, 2500}, // graphics: ten rows and their headers
    {1, 1500}, // display
    {2, 400},  // sound: its volume header and the master volume
    {3, 1200}, // mouse and camera
    {5, 900},  // chat: its check boxes, the colours' header and a row for each chat type the player hears
    {7, 800},  // troubleshooting
};

} // namespace

// The options window (O) opens on its graphics page; a click on another tab shows that page.
// Each page's rows carry their labels (the settings' names from the string tables, the
// sections' headers), so the list is full of text, not only the check boxes' boxes.
TEST_F(TestWorldOptionsScenario, theOptionsWindowShouldLabelTheRowsOfEachPage)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunKey));
    ASSERT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    std::this_thread::sleep_for(700ms);
    using F = testworld::OptionsFrame;
    const std::size_t opened = Log().size();
    int lastLit = -1;
    for (const OptionsLabelledPage& page : kOptionsLabelledPages) {
        const int x = F::kX + F::kTabsX + (page.tab % F::kTabsPerLine) * F::kTabWidth + F::kTabWidth / 2;
        const int y = F::kY + F::kTabsY + (page.tab / F::kTabsPerLine) * F::kTabHeight + F::kTabHeight / 2;
        if (page.tab != 0) {
            EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
        }
        std::this_thread::sleep_for(700ms);
        const testsupport::Picture shown = Shot("options-page-" + std::to_string(page.tab));
        const int lit = OptionsPageLitPixels(shown, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, F::kListHeight);
        std::printf("Options page %d: %d near-white pixels in its list\n", page.tab, lit);
        EXPECT_GE(lit, page.litPixels) << "the rows of options page " << page.tab << " show no labels";
        EXPECT_NE(lit, lastLit) << "the click on tab " << page.tab << " showed the same page";
        lastLit = lit;
    }
    // The labels came from the data's string tables: none was missing.
    const std::string log = Log();
    const std::size_t failed = log.find("String table: ", opened);
    EXPECT_EQ(failed, std::string::npos) << log.substr(failed == std::string::npos ? 0 : failed, 200);
    EndCleanly();
}
