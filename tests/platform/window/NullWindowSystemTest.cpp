/*
 * Checks the window system that works without a display by keeping its state in memory. Windows,
 * messages, clipboard, cursors and message boxes go in through the ordinary calls, and extra
 * accessors let a test read back what was recorded. The last test covers the global access point,
 * which must answer even when nothing is installed.
 */
#include <gtest/gtest.h>

#include "platform/window/NullWindowSystem.h"

using namespace platform;

namespace {

TEST(NullWindowSystem, shouldWorkWithoutADisplay)
{
    NullWindowSystem windows;
    EXPECT_FALSE(windows.HasDisplay());
    WindowCreateParams params;
    params.width = 640;
    params.height = 480;
    const WindowId id = windows.CreateWindow(params);
    ASSERT_NE(id, 0u);
    int w = 0, h = 0;
    ASSERT_TRUE(windows.GetWindowClientSize(id, w, h));
    EXPECT_EQ(w, 640);
    windows.SetWindowMinimumSize(id, 800, 600);
    // Each side is held to the minimum on its own: of 100 by 700 against 800 by 600, the width
    // becomes 800 and the height stays 700.
    windows.SetWindowSize(id, 100, 700);
    windows.GetWindowClientSize(id, w, h);
    EXPECT_EQ(w, 800) << "the minimum size holds";
    EXPECT_EQ(h, 700);
    windows.DestroyWindow(id);
    EXPECT_FALSE(windows.GetWindowClientSize(id, w, h));
}

TEST(NullWindowSystem, messagesShouldComeOutInOrder)
{
    NullWindowSystem windows;
    WindowMessage injected;
    injected.message = WM_CLOSE;
    windows.InjectMessage(injected);
    // Injected and posted messages share one queue, so the earlier one comes out first.
    windows.PostAppMessage(WM_APP_FRAME, 1, 2);
    WindowMessage m;
    ASSERT_TRUE(windows.PollMessage(m));
    EXPECT_EQ(m.message, WM_CLOSE);
    ASSERT_TRUE(windows.PollMessage(m));
    EXPECT_EQ(m.message, WM_APP_FRAME);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_FALSE(windows.PollMessage(m));
}

TEST(NullWindowSystem, clipboardShouldKeepUtf8AndRefuseMalformedText)
{
    NullWindowSystem windows;
    EXPECT_FALSE(windows.HasClipboardText());
    ASSERT_TRUE(windows.SetClipboardText(u"\u00FC\U0001F600"));
    // The text is stored as UTF-8: U+00FC takes two bytes, and the surrogate pair of U+1F600
    // becomes one sequence of four bytes.
    EXPECT_EQ(*windows.ClipboardUtf8(), "\xC3\xBC\xF0\x9F\x98\x80");
    std::u16string text;
    ASSERT_TRUE(windows.GetClipboardText(text));
    EXPECT_EQ(text, u"\u00FC\U0001F600");
    // The first two bytes of a four-byte sequence. Reading them must fail and leave the caller's
    // string as it was.
    windows.SetClipboardUtf8("\xF0\x9F");
    text = u"kept";
    EXPECT_FALSE(windows.GetClipboardText(text));
    EXPECT_EQ(text, u"kept");
}

TEST(NullWindowSystem, cursorAndMessageBoxCallsShouldBeRecorded)
{
    NullWindowSystem windows;
    windows.ShowCursor(false);
    EXPECT_FALSE(windows.IsCursorShown());
    const RECT r{1, 2, 3, 4};
    windows.ClipCursor(1, &r);
    EXPECT_EQ(*windows.CursorClip(), r);
    windows.ClipCursor(1, nullptr);
    EXPECT_FALSE(windows.CursorClip().has_value());
    // The initializer sets the first pixel; the others are zero.
    std::uint32_t pixels[32 * 32] = {0xFF000000};
    const CursorId cursor = windows.CreateColorCursor(pixels, 5, 6);
    EXPECT_EQ(windows.CursorPixels(cursor)[0], 0xFF000000u);
    windows.DestroyCursor(cursor);
    EXPECT_EQ(windows.LiveCursorCount(), 0u);
    // The answer is set beforehand, since nobody is there to press a button.
    windows.SetMessageBoxAnswer(IDNO);
    EXPECT_EQ(windows.ShowMessageBox(u"c", u"t", MB_YESNO), IDNO);
    EXPECT_EQ(windows.MessageBoxes().size(), 1u);
}

TEST(NullWindowSystem, fullScreenModeShouldChangeTheCurrentDisplaySize)
{
    NullWindowSystem windows;
    const WindowId id = windows.CreateWindow(WindowCreateParams{});
    int w = 0, h = 0;
    windows.GetCurrentDisplaySize(0, w, h);
    EXPECT_EQ(w, 1920);
    ASSERT_TRUE(windows.SetWindowDisplayMode(id, DisplayModeInfo{1280, 1024, 32, 60}));
    ASSERT_TRUE(windows.SetWindowFullscreen(id, FullscreenKind::Exclusive));
    windows.GetCurrentDisplaySize(0, w, h);
    EXPECT_EQ(w, 1280);
    windows.SetWindowFullscreen(id, FullscreenKind::Off);
    windows.GetCurrentDisplaySize(0, w, h);
    EXPECT_EQ(w, 1920) << "leaving restores the desktop";
}

TEST(WindowSystem, withoutAnInstalledBackEndShouldAnswerHeadless)
{
    SetWindowSystem(nullptr);
    EXPECT_FALSE(GetWindowSystem().HasDisplay());
    NullWindowSystem mine;
    SetWindowSystem(&mine);
    EXPECT_EQ(&GetWindowSystem(), &mine);
    // The global access point holds the address of a local object, so it must be reset before that
    // object goes out of scope.
    SetWindowSystem(nullptr);
}

} // namespace
