// The keyboard LCD pages against hand-made pictures, the scrolling text on a fake clock, the
// device on the capture kit (pictures, priorities, soft buttons, lost devices) and the null kit.
#include "engine/client/cinputmap/peripherals/LcdScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lcdkit = platform::lcdkit;

namespace {

// Builds pages of text and progress bars and checks them at two ends: the pixels on the page's
// canvas, and the frames a capture kit records in place of a keyboard. The fixture installs the
// kit and a clock that returns g_lcdNow before each test, and takes both away at the end, after
// the registry. Most tests go through LcdScreen::Update, which connects, draws and sends in one
// call; the drawing tests call DrawPage on the page, and the scrolling test hands its own tick
// values to the page's Update.
std::uint32_t g_lcdNow = 1000;
std::uint32_t FakeNow()
{
    return g_lcdNow;
}

class LcdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock value is a global and outlives the fixture, so it is put back to 1000 for each
        // test.
        g_lcdNow = 1000;
        LcdScreen::SetTickSource(&FakeNow);
        lcdkit::SetLcdKit(&kit);
    }
    void TearDown() override
    {
        // The registry goes first, so that screens it still holds are destroyed while the kit and
        // the clock are in place. Screens that are locals of a test are already gone by now.
        LcdDisplayRegistry::Destroy();
        lcdkit::SetLcdKit(nullptr);
        LcdScreen::SetTickSource(nullptr);
    }
    // The picture as rows of '#' (lit) and '.'.
    static std::vector<std::string> Rows(const LcdCanvas& canvas, std::int32_t top, std::int32_t count,
                                         std::int32_t width)
    {
        std::vector<std::string> rows;
        for (std::int32_t y = top; y < top + count; ++y) {
            std::string row;
            // A byte above 128 counts as lit. Only the first width pixels of a row are read, so a
            // test of a narrow object can leave out the rest of the display.
            for (std::int32_t x = 0; x < width; ++x)
                row += canvas.Bitmap().At(x, y) > 128 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    lcdkit::CaptureLcdKit kit;
};

// The expected heights are lines times line height: 3 x 13 = 39 for medium, 2 x 20 = 40 for large
// and 1 x 12 for small.
TEST_F(LcdTest, aThreeLineMediumTextIs39PixelsHighAndWrapsAndOneLineDoesNot)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    // The cast is unchecked and rests on the kind passed in; the object type is compared further
    // down.
    auto* three = static_cast<LcdText*>(screen.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeMedium, 0, 160, 3));
    auto* one = static_cast<LcdText*>(screen.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeSmall, 0, 100, 1));
    auto* large = static_cast<LcdText*>(screen.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeLarge, 0, 100, 2));
    auto* odd = static_cast<LcdText*>(screen.AddText(LcdScreen::kKindStatic, 9, 0, 100, 3));
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(39, three->GetHeight());
    EXPECT_TRUE(three->WordWraps());
    EXPECT_EQ(12, one->GetHeight());
    EXPECT_FALSE(one->WordWraps());
    EXPECT_EQ(40, large->GetHeight());
    EXPECT_EQ(700, large->GetFont().weight);
    EXPECT_EQ(-16, large->GetFont().height);
    EXPECT_EQ(-4, large->GetLogicalOrigin().y);
    EXPECT_EQ(13, odd->GetHeight()) << "an unknown size is one medium line whatever the lines";
    EXPECT_EQ(LcdObject::kStaticText, three->GetObjectType());
    EXPECT_EQ(LcdObject::kOpaque, three->GetBackgroundMode());
    EXPECT_EQ(u" ", three->GetText());
    EXPECT_EQ(nullptr, screen.AddText(5, 1, 0, 10, 1)) << "another kind adds nothing";
}

// The filled bar takes rows 0 to 4 over the full 160 pixels, and row 5 is read as well to show
// that it ends there.
TEST_F(LcdTest, progressBarsDrawFullPastTheirRangeAndTheCursorAtItsPosition)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    LcdObject* filled = screen.AddProgressBar(1);
    LcdObject* cursor = screen.AddProgressBar(LcdScreen::kProgressCursor);
    // Moved down to row 10 so that the two bars do not overlap and can be read separately from one
    // picture.
    ASSERT_EQ(S_OK, screen.SetOrigin(cursor, 0, 10));
    ASSERT_EQ(S_OK, screen.SetProgressPosition(filled, 150.0f));
    EXPECT_EQ(100.0f, static_cast<LcdProgressBar*>(filled)->GetPosition()) << "clamped into the range";
    ASSERT_EQ(S_OK, screen.SetProgressPosition(cursor, 50.0f));
    // DrawPage fills the canvas without an Update of the screen, so no device is involved in this
    // test.
    LcdPage& page = *screen.CurrentPage();
    page.DrawPage();
    const std::string full(160, '#');
    EXPECT_EQ((std::vector<std::string>{full, full, full, full, full}), Rows(page.Canvas(), 0, 5, 160));
    EXPECT_EQ(std::string(160, '.'), Rows(page.Canvas(), 5, 1, 160)[0]);
    // Framed, with a block of five from pixel 77: 0.5 x (160 - 5 - 2) + 1.
    const std::string edge(160, '#');
    // One lit pixel at each end and 158 dark ones between them make 160. The sum for the block
    // gives 77.5 and the half is dropped, so the block covers pixels 77 to 81.
    std::string middle = "#" + std::string(158, '.') + "#";
    middle.replace(77, 5, "#####");
    EXPECT_EQ((std::vector<std::string>{edge, middle, middle, middle, edge}), Rows(page.Canvas(), 10, 5, 160));
}

TEST_F(LcdTest, aDottedCursorDrawsEveryOtherPixelUpToTheBlock)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    LcdObject* bar = screen.AddProgressBar(LcdScreen::kProgressDotted);
    // Twenty pixels keep the row short enough to spell out: dots over 0 to 6, the block over 7 to
    // 11, dark from 12 to 18 and the frame at 19. With a height of 5, row 2 is the middle one.
    ASSERT_EQ(S_OK, screen.SetProgressSize(bar, 20, 5));
    ASSERT_EQ(S_OK, screen.SetProgressPosition(bar, 50.0f));
    screen.CurrentPage()->DrawPage();
    // Block at 0.5 x 13 + 1 = 7; the dotted line from the frame at x 0 to x 7 on row 2.
    EXPECT_EQ("#.#.#.#"
              "#####"
              "......."
              "#",
              Rows(screen.CurrentPage()->Canvas(), 2, 1, 20)[0]);
}

// Each segment is a piece of text with its x position. The test follows the same row through
// waiting, stepping and wrapping, so the tick values below depend on each other and must keep
// rising.
TEST_F(LcdTest, scrollingTextThatFitsStaysAndLongerTextMovesAfterTwoSecondsAndWraps)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    auto* shortText = static_cast<LcdScrollingText*>(screen.AddText(LcdScreen::kKindScrolling, 1, 0, 160, 1));
    auto* longText = static_cast<LcdScrollingText*>(screen.AddText(LcdScreen::kKindScrolling, 1, 0, 60, 1));
    ASSERT_EQ(S_OK, screen.SetText(shortText, u"Short"));
    const std::u16string title = u"A title wider than sixty pixels";
    ASSERT_EQ(S_OK, screen.SetText(longText, title));
    ASSERT_EQ(13, longText->GetHeight());
    const auto before = longText->Segments();
    ASSERT_EQ(3u, before.size());
    EXPECT_EQ(u"       ", before[0].first) << "seven blanks between repetitions";
    EXPECT_EQ(title, before[1].first);
    LcdPage& page = *screen.CurrentPage();
    // Five updates at ticks 1000 to 3000. The last is exactly 2000 after the first, which still
    // counts as waiting, so the limit itself is not enough to start the movement.
    for (std::uint32_t t = 0; t <= 2000; t += 500) {
        page.Update(1000 + t);
    }
    EXPECT_EQ(LcdScrollingText::kWaiting, longText->State()) << "2 s are not yet past";
    EXPECT_EQ(before, longText->Segments());
    // This update only changes the state. The distance is counted from here, at 7 pixels a second.
    page.Update(3100);
    EXPECT_EQ(LcdScrollingText::kScrolling, longText->State());
    page.Update(3600); // 3.5 pixels: below the step of 7
    EXPECT_EQ(before, longText->Segments());
    // 1000 ms after the start at 3100. The 3.5 pixels of the update before were not lost: distance
    // adds up until a whole step of 7 is reached.
    page.Update(4100); // 7 pixels
    const auto moved = longText->Segments();
    EXPECT_EQ(before[0].second - 7, moved[0].second);
    EXPECT_EQ(before[1].second - 7, moved[1].second);
    // Far enough for the leading gap to leave: it goes to the end of the row.
    const std::int32_t gapWidth = before[1].second;
    std::uint32_t tick = 4100;
    // The tick limit ends the loop after 96 rounds if the title never comes to the front; the
    // comparison below then fails instead of the test hanging.
    while (longText->Segments()[0].first != title && tick < 100000) {
        tick += 1000;
        page.Update(tick);
    }
    const auto wrapped = longText->Segments();
    EXPECT_EQ(title, wrapped[0].first);
    EXPECT_EQ(u"       ", wrapped[2].first);
    // The gap that left on the left now stands one gap width to the right of the segment before
    // it.
    EXPECT_EQ(wrapped[1].second + gapWidth, wrapped[2].second);
    EXPECT_EQ(1u, shortText->Segments().size());
    EXPECT_EQ(LcdScrollingText::kWaiting, shortText->State()) << "text that fits never scrolls";
    // The text is replaced while the row is scrolling, so the return to the waiting state comes
    // from SetText alone.
    ASSERT_EQ(S_OK, screen.SetText(longText, u"Another long title past sixty"));
    EXPECT_EQ(LcdScrollingText::kWaiting, longText->State()) << "new text starts again";
}

// A frame is 4 bytes of format word and one byte per pixel: 4 + 160 x 43 = 6884. The word holds 1
// with its low byte first.
TEST_F(LcdTest, theDeviceGetsEachPictureWithItsPriorityBehindTheFormatWord)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    LcdObject* bar = screen.AddProgressBar(1);
    ASSERT_EQ(S_OK, screen.SetProgressPosition(bar, 100.0f));
    // One call is enough to connect, draw the page and send it; the checks that follow need no
    // second update.
    screen.Update();
    ASSERT_TRUE(screen.IsConnected());
    EXPECT_EQ(u"Game", kit.lastSettings.appName);
    EXPECT_FALSE(kit.lastSettings.persistent);
    ASSERT_EQ(1u, kit.frames.size());
    const auto& frame = kit.frames[0];
    EXPECT_EQ(LcdOutput::kPagePriority, frame.priority);
    ASSERT_EQ(6884u, frame.bytes.size());
    EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 0, 0}),
              std::vector<std::uint8_t>(frame.bytes.begin(), frame.bytes.begin() + 4));
    EXPECT_GT(frame.bytes[4], 128) << "the bar's first pixel is lit";
    // Offset 4 + 160 x 5 is the first pixel of row 5, the row just under the five-row bar.
    EXPECT_LE(frame.bytes[4 + 160 * 5], 128) << "below the bar is dark";
    // A screen that is already initialised refuses a second call.
    EXPECT_EQ(E_FAIL, screen.Initialize(u"Again"));
}

// IsButtonDown gives the state at the latest update and WasButtonDown the one at the update
// before. Down without was marks a new press, both together a held button, and was without down a
// release.
TEST_F(LcdTest, softButtonsReportAPressAndAReleaseOnlyAcrossPolls)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    screen.Update();
    // Pressed and released between two polls: nothing.
    kit.buttons = lcdkit::kButton3;
    kit.buttons = 0;
    screen.Update();
    // Buttons are asked for by an index from 0, so kButton3 is index 2.
    EXPECT_FALSE(screen.IsButtonDown(2));
    kit.buttons = lcdkit::kButton3;
    screen.Update();
    EXPECT_TRUE(screen.IsButtonDown(2));
    EXPECT_FALSE(screen.WasButtonDown(2));
    screen.Update();
    EXPECT_TRUE(screen.IsButtonDown(2));
    EXPECT_TRUE(screen.WasButtonDown(2)) << "held: still the one press";
    kit.buttons = 0;
    screen.Update();
    EXPECT_FALSE(screen.IsButtonDown(2));
    EXPECT_TRUE(screen.WasButtonDown(2));
}

// Two kinds of failed send are told apart. When the device has gone, only the device is dropped
// and the connection stays for the next search; with another error the connection is closed too,
// which the kit counts as a disconnect.
TEST_F(LcdTest, aLostDeviceIsClosedAndFoundAgainAndAFailedSendAlsoDisconnects)
{
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    screen.Update();
    ASSERT_TRUE(screen.IsConnected());
    kit.updateResult = lcdkit::kDeviceNotConnected;
    screen.Update();
    EXPECT_FALSE(screen.IsConnected());
    EXPECT_EQ(0u, kit.disconnects) << "a device that went keeps the connection";
    // The kit works again from here, so the next update can reopen the device without a new
    // Initialize.
    kit.updateResult = ERROR_SUCCESS;
    screen.Update();
    EXPECT_TRUE(screen.IsConnected()) << "found again on the next update";
    kit.updateResult = ERROR_INVALID_PARAMETER;
    screen.Update();
    EXPECT_FALSE(screen.IsConnected());
    EXPECT_EQ(1u, kit.disconnects);
}

// Drawing does not depend on a device: the page's buffer is filled on each update, so the picture
// is there once a keyboard answers.
TEST_F(LcdTest, withoutAKeyboardUpdatesKeepDrawingAndRetryQuietly)
{
    // Replaces the capture kit the fixture has just installed, and must come before the screen is
    // initialised.
    lcdkit::SetLcdKit(nullptr); // the null kit: no device
    LcdScreen screen;
    ASSERT_EQ(S_OK, screen.Initialize(u"Game"));
    LcdObject* bar = screen.AddProgressBar(1);
    ASSERT_EQ(S_OK, screen.SetProgressPosition(bar, 100.0f));
    screen.Update();
    // Read after the first update, so the comparison covers only the three updates of the loop.
    const std::uint32_t before = screen.Output().ConnectAttempts();
    for (int i = 0; i < 3; ++i)
        screen.Update();
    EXPECT_FALSE(screen.IsConnected());
    EXPECT_EQ(before + 3, screen.Output().ConnectAttempts()) << "one quiet attempt per update";
    EXPECT_GT(screen.CurrentPage()->Canvas().DeviceBuffer()[4], 128) << "the page is still drawn";
}

TEST_F(LcdTest, setterRefuseObjectsOfOtherPagesAndTypesAndPagesBeyondTheCount)
{
    LcdScreen screen;
    // A title of 300 characters is accepted and cut to 259, not refused.
    ASSERT_EQ(S_OK, screen.Initialize(std::u16string(300, u'x')));
    EXPECT_EQ(259u, screen.Title().size());
    LcdObject* text = screen.AddText(LcdScreen::kKindStatic, 1, 0, 100, 1);
    LcdObject* bar = screen.AddProgressBar(1);
    // The setters check the object's type themselves: a bar takes no text, a text takes no
    // position, and null is refused as well.
    EXPECT_EQ(E_FAIL, screen.SetText(bar, u"x"));
    EXPECT_EQ(E_FAIL, screen.SetProgressPosition(text, 1.0f));
    EXPECT_EQ(E_FAIL, screen.SetText(nullptr, u"x"));
    screen.AddPage();
    EXPECT_EQ(2u, screen.PageCount());
    // With two pages the valid indexes are 0 and 1, so an index equal to the count is already
    // refused.
    EXPECT_FALSE(screen.SetCurrentPage(2));
    EXPECT_FALSE(screen.ShowPage(5));
    ASSERT_TRUE(screen.SetCurrentPage(1));
    EXPECT_EQ(E_FAIL, screen.SetText(text, u"x")) << "the object is not on the page being filled";
    // ShowPage also changes the page being filled. The text lives on page 0, so the setter that
    // refused it while page 1 was current accepts it again.
    ASSERT_TRUE(screen.ShowPage(0));
    EXPECT_EQ(S_OK, screen.SetText(text, u"Now"));
    EXPECT_EQ(screen.Page(0), screen.Output().ShownPage());
}

// The key alone decides which screen is returned; the second call passes another title and still
// gets the first screen.
TEST_F(LcdTest, theRegistryKeepsOneScreenPerKeyAndAKitThatFailsGivesNone)
{
    LcdDisplayRegistry& registry = LcdDisplayRegistry::Create();
    LcdScreen* first = registry.GetOrCreate(1, u"Game");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, registry.GetOrCreate(1, u"Other"));
    EXPECT_EQ(1u, kit.initCount) << "the kit is initialised once for every output";
    // Removing the only screen also ends the last use of the kit, which is what triggers its
    // shutdown.
    registry.Remove(1);
    EXPECT_EQ(1u, kit.deInitCount) << "and shut down with the last";
    // Set only after the first screen has gone, so the next request has to initialise the kit
    // afresh and meets the error.
    kit.initResult = ERROR_INVALID_PARAMETER;
    EXPECT_EQ(nullptr, registry.GetOrCreate(2, u"Game"));
    EXPECT_EQ(0u, LcdOutput::LibraryUsers()) << "a failed start leaves the count as it was";
}

} // namespace
