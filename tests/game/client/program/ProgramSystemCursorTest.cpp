/*
 * Gives pictures to the program's cursor and reads back what reached a null window system. The
 * fixture installs that window system for the length of each test, so SetImage and the checks look
 * at the same one. One picture fits the 32 by 32 cursor, the other is a single column too wide.
 */
#include <gtest/gtest.h>

#include "engine/client/render/core/texture/Surface.h"
#include "game/client/program/devices/ProgramSystemCursor.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"

namespace {

class SystemCursorTest : public ::testing::Test {
protected:
    // Members are built before this body and destroyed after the destructor's, so m_cursor is
    // created before m_windows is installed and goes after it is cleared.
    SystemCursorTest() { platform::SetWindowSystem(&m_windows); }
    ~SystemCursorTest() override { platform::SetWindowSystem(nullptr); }

    platform::NullWindowSystem m_windows;
    ProgramSystemCursor m_cursor;
};

// A picture smaller than the cursor sits in its top-left corner with the rest transparent, and
// its hot spot is the cursor's; the colours come over whatever the picture's format.
TEST_F(SystemCursorTest, aSmallPictureShouldBecomeTheCursorInItsTopLeftCorner)
{
    auto* picture = new Surface();
    ASSERT_TRUE(picture->Init(8, 4, 21, 0));
    picture->GetWholeRegion().FillRect(FloatColour{1, 0, 0, 1});
    ASSERT_TRUE(m_cursor.SetImage(*picture, 2, 3));
    const platform::CursorId cursor = m_windows.CurrentCursor();
    const std::vector<std::uint32_t> pixels = m_windows.CursorPixels(cursor);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Row 3, column 7 is the picture's last pixel, at index 103.
    EXPECT_EQ(pixels[3 * 32 + 7], 0xFFFF0000u);
    EXPECT_EQ(pixels[8], 0u) << "right of the picture";
    EXPECT_EQ(pixels[4 * 32], 0u) << "below the picture";
    EXPECT_EQ(m_windows.CursorHotspot(cursor), (POINT{2, 3}));
    EXPECT_EQ(m_cursor.GetShownCount(), 1u);
    picture->Release();
}

TEST_F(SystemCursorTest, aPictureLargerThanTheCursorShouldBeRefused)
{
    auto* picture = new Surface();
    // Only the width exceeds 32; the height would fit.
    ASSERT_TRUE(picture->Init(33, 8, 21, 0));
    const platform::CursorId before = m_windows.CurrentCursor();
    EXPECT_FALSE(m_cursor.SetImage(*picture, 0, 0));
    EXPECT_EQ(m_windows.CurrentCursor(), before);
    EXPECT_EQ(m_cursor.GetShownCount(), 0u);
    picture->Release();
}

} // namespace
