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
#include <utility>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/prompts/TestWorldDialogs.h"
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
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1024, 768, kOptionsRunStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
        // A player who has run the client before: the pages show the option defaults, not the
        // quality level a first start chooses for the machine.
        ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/UserPreferences.ini", "[Render]\r\nGamma=1.000000\r\n"));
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
        // No settle here: each case waits for the line of what its first step needs.
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kOptionsRunStepLimit, m_window))
            << Everything();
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

    // The client's screenshot key: the picture it saves, kept in the current (build) folder as
    // "test-world-options-run-<label>.jpg".
    // `asked`: a picture of ShotUntil's, taken again until it shows what is waited for, so its key
    // goes without the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kOptionsRunPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunPrintKey));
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
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

namespace {

// Whether the picture shows the options window drawn: its frame's colour over a third of it, as
// the first picture of a session checks.
bool OptionsWindowShows(const testsupport::Picture& shot)
{
    using F = testworld::OptionsFrame;
    return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >= F::kWidth * F::kHeight / 3;
}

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
// Own client: it leaves the options window open on its last page.
TEST_F(TestWorldOptionsScenario, theOptionsWindowShouldLabelTheRowsOfEachPage)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunKey));
    ASSERT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    using F = testworld::OptionsFrame;
    // The tabs take clicks once the window is drawn.
    ShotUntil("opened", OptionsWindowShows);
    const std::size_t opened = Log().size();
    int lastLit = -1;
    for (const OptionsLabelledPage& page : kOptionsLabelledPages) {
        const int x = F::kX + F::kTabsX + (page.tab % F::kTabsPerLine) * F::kTabWidth + F::kTabWidth / 2;
        const int y = F::kY + F::kTabsY + (page.tab / F::kTabsPerLine) * F::kTabHeight + F::kTabHeight / 2;
        if (page.tab != 0) {
            EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
        }
        // Taken once the page's labels show and the page is another than the last.
        const testsupport::Picture shown =
            ShotUntil("options-page-" + std::to_string(page.tab), [&](const testsupport::Picture& shot) {
                const int seen =
                    OptionsPageLitPixels(shot, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, F::kListHeight);
                return seen >= page.litPixels && seen != lastLit;
            });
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

namespace {

// The bands of lines (first, one past the last) of a rectangle where at least `least` pixels
// pass the test: the drop-downs' boxes, a list's lines of text.
template <class Passes>
std::vector<std::pair<int, int>> OptionsBands(int left, int top, int width, int height, int least, Passes passes)
{
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = top; y < top + height; ++y) {
        int count = 0;
        for (int x = left; x < left + width; ++x) count += passes(x, y) ? 1 : 0;
        if (count >= least && !inside) bands.emplace_back(y, y + 1);
        if (count >= least) bands.back().second = y + 1;
        inside = count >= least;
    }
    return bands;
}

bool OptionsLit(const testsupport::Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    const std::uint8_t* pixel = picture.At(x, y);
    return std::min({pixel[0], pixel[1], pixel[2]}) > 200;
}

// The near-white pixels of each column of a rectangle: a text's outline, which another text
// does not share.
std::vector<int> OptionsLitColumns(const testsupport::Picture& picture, int left, int top, int width, int height)
{
    std::vector<int> columns(static_cast<std::size_t>(width), 0);
    for (int x = 0; x < width; ++x)
        for (int y = top; y < top + height; ++y) columns[static_cast<std::size_t>(x)] += OptionsLit(picture, left + x, y) ? 1 : 0;
    return columns;
}

} // namespace

// The graphics page's drop-downs (O) show their chosen values in their dark blue boxes; a click on
// the first opens its list of values below it in a purple pop-up, a click on another value closes
// the list and the box shows that value. The list took the keyboard only while it was open:
// closed, the options window closed, Enter gives the chat input line the keyboard.
// Own client: its first picture must be the session's first screenshot, and it changes a graphics value.
TEST_F(TestWorldOptionsScenario, aDropDownShouldShowItsValueOpenItsListAndTakeTheChosenOne)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The in-game window (eleven pages) shows its settings whether the login finished before
    // it was made or after.
    ASSERT_TRUE(WaitForLog("OptionsWindow: 11 pages show their settings")) << Everything();
    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunKey));
    ASSERT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    std::this_thread::sleep_for(700ms);
    using F = testworld::OptionsFrame;
    const int menuX = F::kX + F::kListX + F::kMenuX, listY = F::kY + F::kListY;
    // The session's first screenshot: its colours in their own order, the window's red-brown and
    // the boxes' dark blue, not the same bytes read as red, green, blue (a blue-brown window and
    // red-brown boxes).
    const testsupport::Picture first = Shot("dropdown-first");
    const auto swapped = [](std::uint32_t colour) {
        return (colour & 0xFF00FF00u) | ((colour >> 16) & 0xFFu) | ((colour & 0xFFu) << 16);
    };
    const int frameArea = F::kWidth * F::kHeight;
    const int frameRight = testsupport::PixelsNear(first, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour);
    const int frameSwapped = testsupport::PixelsNear(first, F::kX, F::kY, F::kWidth, F::kHeight, swapped(F::kColour));
    const int boxesSwapped =
        testsupport::PixelsNear(first, menuX, listY, F::kMenuWidth, F::kListHeight, swapped(F::kDropDownColour));
    std::printf("Options first shot: %d frame pixels in order, %d swapped; %d swapped box pixels\n", frameRight,
                frameSwapped, boxesSwapped);
    EXPECT_GE(frameRight, frameArea / 3) << "the first screenshot does not show the window's own colour";
    EXPECT_LT(frameSwapped, frameArea / 20) << "the first screenshot's colour channels come out swapped";
    EXPECT_LT(boxesSwapped, F::kMenuWidth * F::kListHeight / 20) << "the first screenshot's boxes come out swapped";
    // The values were shown when the pages were refreshed from their settings, before the
    // window opened: the first shot has them.
    const testsupport::Picture& closed = first;
    using Q = testworld::QuestionBoxFrame;
    EXPECT_LT(testsupport::PixelsNear(closed, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour),
              Q::kWidth * Q::kHeight / 10)
        << "showing the options' values asked the player a question";
    const auto boxes = OptionsBands(menuX, listY, F::kMenuWidth, F::kListHeight, F::kMenuWidth / 3, [&](int x, int y) {
        return testsupport::PixelsNear(closed, x, y, 1, 1, F::kDropDownColour) == 1 || OptionsLit(closed, x, y);
    });
    std::printf("Options drop-downs: %zu boxes on the graphics page\n", boxes.size());
    ASSERT_FALSE(boxes.empty()) << "the graphics page shows no drop-down boxes" << Everything();
    // The rows lie one under the other: the first box is the first row of the first band.
    const int boxTop = boxes.front().first;
    const int boxHeight = std::min(boxes.front().second - boxes.front().first, F::kRowHeight);
    const std::vector<int> before = OptionsLitColumns(closed, menuX, boxTop, F::kMenuWidth, boxHeight);
    int valueLit = 0;
    for (int column : before) valueLit += column;
    std::printf("Options drop-down: box at %d, %d high, %d value pixels\n", boxTop, boxHeight, valueLit);
    EXPECT_GE(valueLit, 20) << "the drop-down's box shows no value";

    const std::size_t beforeClick = Log().size();
    EXPECT_TRUE(
        testsupport::ClickInWindow(m_display, m_window.id, 1, menuX + F::kMenuWidth / 2, boxTop + boxHeight / 2));
    const int popupTop = boxTop + boxHeight;
    const int popupArea = F::kPopupWidth * F::kPopupHeight;
    const testsupport::Picture open = ShotUntil("dropdown-open", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, menuX, popupTop, F::kPopupWidth, F::kPopupHeight, F::kPopupColour) >=
                   popupArea / 3 &&
               OptionsBands(menuX + 2, popupTop + 2, F::kPopupWidth - 4, F::kPopupHeight - 4, 2, [&](int x, int y) {
                   return OptionsLit(shot, x, y);
               }).size() >= 2;
    });
    const int popupClosed =
        testsupport::PixelsNear(closed, menuX, popupTop, F::kPopupWidth, F::kPopupHeight, F::kPopupColour);
    const int popupOpen =
        testsupport::PixelsNear(open, menuX, popupTop, F::kPopupWidth, F::kPopupHeight, F::kPopupColour);
    const auto values = OptionsBands(menuX + 2, popupTop + 2, F::kPopupWidth - 4, F::kPopupHeight - 4, 2,
                                     [&](int x, int y) { return OptionsLit(open, x, y); });
    std::printf("Options drop-down list: %d purple pixels closed, %d open, %zu lines of values\n", popupClosed,
                popupOpen, values.size());
    EXPECT_LT(popupClosed, popupArea / 10) << "the list showed before the click";
    EXPECT_GE(popupOpen, popupArea / 3) << "the click opened no list" << Everything();
    ASSERT_GE(values.size(), 2u) << "the list shows fewer than two values";

    // The second value: the box shows it in place of the first.
    const int valueY = (values[1].first + values[1].second) / 2;
    EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, menuX + 20, valueY));
    const testsupport::Picture chosen = ShotUntil("dropdown-chosen", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, menuX, popupTop, F::kPopupWidth, F::kPopupHeight, F::kPopupColour) <
               popupArea / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(chosen, menuX, popupTop, F::kPopupWidth, F::kPopupHeight, F::kPopupColour),
              popupArea / 10)
        << "the choice did not close the list";
    EXPECT_NE(OptionsLitColumns(chosen, menuX, boxTop, F::kMenuWidth, boxHeight), before)
        << "the box shows the same value after the choice";
    EXPECT_EQ(Log().find("String table: ", beforeClick), std::string::npos);

    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunKey));
    // Enter is the chat line's once the window has closed.
    EXPECT_TRUE(WaitForLog("OptionsWindow: closed, key map ")) << Everything();
    const std::size_t beforeEnter = Log().size();
    constexpr unsigned long kOptionsRunReturnKey = 0xFF0D;
    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunReturnKey));
    EXPECT_TRUE(WaitForLog("ChatWindow: input line has the keyboard focus")) << Everything();
    EXPECT_NE(Log().find("ChatWindow: input line has the keyboard focus", beforeEnter), std::string::npos)
        << "Enter after the drop-down gave the chat input line no keyboard";
    EndCleanly();
}

namespace {

// The first drop-down box of a page's list: its top line and its height (a row's at most).
struct OptionsBox {
    int top = -1, height = 0;
};
OptionsBox OptionsFirstBox(const testsupport::Picture& shot)
{
    using F = testworld::OptionsFrame;
    const int menuX = F::kX + F::kListX + F::kMenuX, listY = F::kY + F::kListY;
    const auto boxes = OptionsBands(menuX, listY, F::kMenuWidth, F::kListHeight, F::kMenuWidth / 3, [&](int x, int y) {
        return testsupport::PixelsNear(shot, x, y, 1, 1, F::kDropDownColour) == 1 || OptionsLit(shot, x, y);
    });
    if (boxes.empty()) return {};
    return {boxes.front().first, std::min(boxes.front().second - boxes.front().first, F::kRowHeight)};
}

} // namespace

// The graphics page's two buttons (O) carry the page's texts. After a value is chosen in the first
// drop-down, Undo puts the value the window opened with back; Defaults asks first (the question
// box), and its Yes puts every row of the page at its default: the first row's default is the
// second value of its list, the one chosen before.
// Own client: it puts every row of the graphics page at its default.
TEST_F(TestWorldOptionsScenario, theUndoAndDefaultsButtonsShouldPutThePagesValuesBack)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("OptionsWindow: 11 pages show their settings")) << Everything();
    EXPECT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, kOptionsRunKey));
    ASSERT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    using F = testworld::OptionsFrame;
    using Q = testworld::QuestionBoxFrame;
    const int menuX = F::kX + F::kListX + F::kMenuX;
    const int buttonsY = F::kY + F::kListY + F::kButtonsY;
    const auto click = [&](int x, int y) {
        EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y));
    };

    // Taken once the window is drawn; its buttons take clicks from then on.
    const testsupport::Picture opened = ShotUntil("buttons-opened", OptionsWindowShows);
    const int defaultsText = OptionsPageLitPixels(opened, F::kX + F::kListX + F::kDefaultsX, buttonsY, F::kButtonWidth,
                                                  F::kButtonHeight);
    const int undoText =
        OptionsPageLitPixels(opened, F::kX + F::kListX + F::kUndoX, buttonsY, F::kButtonWidth, F::kButtonHeight);
    std::printf("Options buttons: %d and %d text pixels\n", defaultsText, undoText);
    EXPECT_GE(defaultsText, 20) << "the defaults button shows no text";
    EXPECT_GE(undoText, 20) << "the undo button shows no text";
    for (std::uint32_t token : {testworld::kOptionsDefaultsToken, testworld::kOptionsUndoToken}) {
        char missing[64];
        std::snprintf(missing, sizeof missing, "no text for id 0x%08X", token);
        EXPECT_EQ(Log().find(missing), std::string::npos) << "the page's button text " << missing;
    }
    const OptionsBox box = OptionsFirstBox(opened);
    ASSERT_GE(box.top, 0) << "the graphics page shows no drop-down boxes" << Everything();
    const auto valueOf = [&](const testsupport::Picture& shot) {
        return OptionsLitColumns(shot, menuX, box.top, F::kMenuWidth, box.height);
    };
    const std::vector<int> loaded = valueOf(opened);

    // Opens the first box's list and takes its second value.
    const auto chooseSecond = [&](const std::string& label) {
        click(menuX + F::kMenuWidth / 2, box.top + box.height / 2);
        const int popupTop = box.top + box.height;
        const auto valuesIn = [&](const testsupport::Picture& shot) {
            return OptionsBands(menuX + 2, popupTop + 2, F::kPopupWidth - 4, F::kPopupHeight - 4, 2,
                                [&](int x, int y) { return OptionsLit(shot, x, y); });
        };
        const testsupport::Picture open = ShotUntil(
            label, [&](const testsupport::Picture& shot) { return valuesIn(shot).size() >= 2; },
            "two values in the opened list");
        const auto values = valuesIn(open);
        if (values.size() < 2) return false;
        // The box takes the value as the list closes: the caller's pictures wait for it.
        click(menuX + 20, (values[1].first + values[1].second) / 2);
        return true;
    };
    ASSERT_TRUE(chooseSecond("buttons-list")) << "the list shows fewer than two values";
    const std::vector<int> chosen =
        valueOf(ShotUntil("buttons-chosen", [&](const testsupport::Picture& shot) { return valueOf(shot) != loaded; }));
    ASSERT_NE(chosen, loaded) << "the box shows the same value after the choice";

    std::size_t mark = Log().size();
    click(F::kX + F::kListX + F::kUndoX + F::kButtonWidth / 2, buttonsY + F::kButtonHeight / 2);
    ASSERT_TRUE(WaitForLog("OptionsPage 0x100004D1: ")) << Everything();
    EXPECT_NE(Log().find("rows back at their loaded values", mark), std::string::npos) << Log().substr(mark);
    const testsupport::Picture undone =
        ShotUntil("buttons-undone", [&](const testsupport::Picture& shot) { return valueOf(shot) == loaded; });
    EXPECT_EQ(valueOf(undone), loaded) << "undo left the chosen value in the box";

    mark = Log().size();
    click(F::kX + F::kListX + F::kDefaultsX + F::kButtonWidth / 2, buttonsY + F::kButtonHeight / 2);
    ASSERT_TRUE(WaitForLog("asks to restore the defaults")) << Everything();
    const int questionArea = Q::kWidth * Q::kHeight;
    const testsupport::Picture asked = ShotUntil("buttons-asked", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) >= questionArea / 3;
    });
    EXPECT_GE(testsupport::PixelsNear(asked, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour), questionArea / 3)
        << "the defaults button asked no question";
    EXPECT_EQ(valueOf(asked), loaded) << "the question changed the value before its answer";
    click(Q::kX + Q::kYesX + Q::kButtonWidth / 2, Q::kY + Q::kButtonY + Q::kButtonHeight / 2);
    ASSERT_TRUE(WaitForLog("rows back at their defaults")) << Log().substr(mark);
    const testsupport::Picture reset = ShotUntil("buttons-defaults", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) < questionArea / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(reset, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour), questionArea / 10)
        << "the answer left the question on the screen";
    EXPECT_EQ(valueOf(reset), chosen) << "the first row does not show its default";
    EXPECT_EQ(Log().find("String table: ", mark), std::string::npos);
    EndCleanly();
}
