/*
 * Exercises the mouse cursor and the clipboard through the static device calls, reading the
 * results back from the null window system. The cursor tests cover visibility, which depends on
 * both a console command and the wish of the UI, then the conversion of images, and clipping in
 * full screen. The clipboard tests cover the conversion between UTF-16 texts and UTF-8 clipboard
 * contents, and what happens to the target when a paste fails.
 */
#include "DeviceFixture.h"

using namespace platform;

namespace {

using Cursor = DeviceFixture;

TEST_F(Cursor, toggleCursorOffShouldKeepTheCursorHiddenWhateverTheUiAsks)
{
    ASSERT_TRUE(InitDevice());
    Console::ExecuteCommand("ToggleCursor off");
    EXPECT_FALSE(m_windows.IsCursorShown());
    Device_WIN32::SetCursorVisible(true);
    EXPECT_FALSE(m_windows.IsCursorShown());
    // The UI withdraws its wish while the command still hides the cursor. Switching the command
    // back on must therefore not show it: both have to agree.
    Device_WIN32::SetCursorVisible(false);
    Console::ExecuteCommand("ToggleCursor On");
    EXPECT_FALSE(m_windows.IsCursorShown()) << "the UI no longer wants it";
    Device_WIN32::SetCursorVisible(true);
    EXPECT_TRUE(m_windows.IsCursorShown());
    Console::ExecuteCommand("ToggleCursor");
    EXPECT_FALSE(m_windows.IsCursorShown()) << "no argument toggles";
}

TEST_F(Cursor, toggleCursorWithBadArgumentsShouldChangeNothing)
{
    ASSERT_TRUE(InitDevice());
    // Counts calls as well as the final state, since a hide followed by a show would leave the
    // cursor visible and go unnoticed.
    const int before = m_windows.ShowCursorCalls();
    Console::ExecuteCommand("ToggleCursor maybe");
    Console::ExecuteCommand("ToggleCursor on now");
    EXPECT_EQ(m_windows.ShowCursorCalls(), before);
    EXPECT_TRUE(m_windows.IsCursorShown());
}

TEST_F(Cursor, aSmallImageShouldSitTopLeftWithAlphaThresholdedAtSixtyFour)
{
    ASSERT_TRUE(InitDevice());
    FakeSurface image(16, 16);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            image.Pixel(x, y) = 0xFF123456;
    image.Pixel(1, 0) = 0x3F00FF00; // alpha 63
    image.Pixel(2, 0) = 0x4000FF00; // alpha 64
    ASSERT_TRUE(Device_WIN32::SetCursorImage(3, 4, image));
    const CursorId cursor = m_windows.CurrentCursor();
    const std::vector<std::uint32_t> pixels = m_windows.CursorPixels(cursor);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    EXPECT_EQ(pixels[0], 0xFF123456u);
    // Alpha 63 clears the whole pixel, colour included, while alpha 64 keeps the colour and
    // becomes fully opaque.
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[2], 0xFF00FF00u);
    // The cursor is 32 pixels wide, so the last image pixel is at 15 * 32 + 15 = 495. Index 16 is
    // the first to the right of the image and 16 * 32 = 512 the first below it.
    EXPECT_EQ(pixels[15 * 32 + 15], 0xFF123456u);
    EXPECT_EQ(pixels[16], 0u) << "outside the image is transparent";
    EXPECT_EQ(pixels[16 * 32], 0u);
    EXPECT_EQ(m_windows.CursorHotspot(cursor), (POINT{3, 4}));
    FakeSurface second(32, 32);
    ASSERT_TRUE(Device_WIN32::SetCursorImage(0, 0, second));
    EXPECT_EQ(m_windows.LiveCursorCount(), 1u) << "the previous cursor is destroyed";
}

TEST_F(Cursor, imagesLargerThanThirtyTwoPixelsShouldBeRefused)
{
    ASSERT_TRUE(InitDevice());
    // Each image is one pixel too large in a single direction, so width and height are both
    // tested.
    FakeSurface wide(33, 8), tall(8, 33);
    EXPECT_FALSE(Device_WIN32::SetCursorImage(0, 0, wide));
    EXPECT_FALSE(Device_WIN32::SetCursorImage(0, 0, tall));
    // An 8 by 8 image fits, so this refusal can come only from the failing surface.
    Render().cursorSurfaceFails = true;
    FakeSurface small(8, 8);
    EXPECT_FALSE(Device_WIN32::SetCursorImage(0, 0, small));
}

TEST_F(Cursor, clipShouldFollowFullScreenAndActivityAndSkipUnchangedFrames)
{
    // The mode must be set before Init. InitDevice with its default argument would set it to
    // Windowed instead.
    Console::ApplyPreference("Display.ScreenMode", "FullScreen");
    ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false));
    Device_WIN32::PumpMessages();
    ASSERT_TRUE(m_windows.CursorClip().has_value());
    EXPECT_EQ(m_windows.CursorClip()->Width(), static_cast<LONG>(Render().current.width));
    // Taken after the first pump has set the clip, so any further call counts as a needless one.
    const int calls = m_windows.ClipCursorCalls();
    for (int i = 0; i < 5; ++i)
        Device_WIN32::PumpMessages();
    EXPECT_EQ(m_windows.ClipCursorCalls(), calls) << "no call while nothing changes";
    // The mode is still full screen; losing the focus is enough to free the cursor.
    Post(WM_ACTIVATE, WA_INACTIVE);
    Device_WIN32::PumpMessages();
    EXPECT_FALSE(m_windows.CursorClip().has_value());
}

TEST_F(Cursor, windowedModeShouldNeverClip)
{
    ASSERT_TRUE(InitDevice());
    Device_WIN32::PumpMessages();
    EXPECT_FALSE(m_windows.CursorClip().has_value());
}

using Clipboard = DeviceFixture;

TEST_F(Clipboard, nonAsciiTextShouldSurviveARoundTrip)
{
    // The text needs two, three and four bytes per character in UTF-8, and the last character is a
    // surrogate pair in UTF-16.
    const RefWString text(u"Grüße, 世界 \U0001F600");
    Device_WIN32::CopyTextToClipboard(text);
    // The literal is split before "e" because that letter is a hex digit and would otherwise be
    // read as part of the escape \x9F.
    EXPECT_EQ(*m_windows.ClipboardUtf8(), "Gr\xC3\xBC\xC3\x9F"
                                          "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
    RefWString pasted;
    ASSERT_TRUE(Device_WIN32::PasteTextFromClipboard(pasted));
    EXPECT_EQ(std::u16string(pasted.GetView()), std::u16string(text.GetView()));
}

TEST_F(Clipboard, pastingWithoutUsableTextShouldFailAndKeepTheText)
{
    RefWString text(u"kept");
    m_windows.ClearClipboard();
    EXPECT_FALSE(Device_WIN32::PasteTextFromClipboard(text));
    // An empty clipboard text counts as no text, just as an empty clipboard does.
    m_windows.SetClipboardUtf8("");
    EXPECT_FALSE(Device_WIN32::PasteTextFromClipboard(text));
    m_windows.SetClipboardUtf8("bad \xC3\x28 bytes");
    EXPECT_FALSE(Device_WIN32::PasteTextFromClipboard(text));
    EXPECT_TRUE(m_sink->Contains("not valid UTF-8"));
    EXPECT_EQ(std::u16string(text.GetView()), u"kept");
}

TEST_F(Clipboard, pastedTextShouldEndAtAnEmbeddedTerminator)
{
    // The length is given because a string built from the literal alone would already stop at the
    // zero byte.
    m_windows.SetClipboardUtf8(std::string("abc\0def", 7));
    RefWString text;
    ASSERT_TRUE(Device_WIN32::PasteTextFromClipboard(text));
    EXPECT_EQ(std::u16string(text.GetView()), u"abc");
}

} // namespace
