// The SDL back end needs a display (for example Xvfb); without DISPLAY the tests are skipped.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/window/WindowSystem.h"

using namespace platform;

namespace {

class SdlWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
        m_windows = CreateSdlWindowSystem();
        if (!m_windows) GTEST_SKIP() << "SDL video could not start";
    }
    std::unique_ptr<WindowSystem> m_windows;
};

TEST_F(SdlWindowSystemTest, shouldCreateAWindowAndDeliverTheFrameMessage)
{
    WindowCreateParams params;
    params.width = 320;
    params.height = 240;
    params.visible = false;
    const WindowId id = m_windows->CreateWindow(params);
    ASSERT_NE(id, 0u);
    m_windows->PostAppMessage(WM_APP_FRAME, 0, 0);
    WindowMessage m;
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i)
        while (m_windows->PollMessage(m))
            seen = seen || m.message == WM_APP_FRAME;
    EXPECT_TRUE(seen);
    EXPECT_GE(m_windows->GetDisplayCount(), 1);
    m_windows->DestroyWindow(id);
}

TEST_F(SdlWindowSystemTest, clipboardShouldRoundTripNonAsciiText)
{
    const WindowId id = m_windows->CreateWindow(WindowCreateParams{});
    ASSERT_TRUE(m_windows->SetClipboardText(u"Gr\u00FC\u00DFe \U0001F600"));
    std::u16string text;
    ASSERT_TRUE(m_windows->GetClipboardText(text));
    EXPECT_EQ(text, u"Gr\u00FC\u00DFe \U0001F600");
    m_windows->DestroyWindow(id);
}

} // namespace

// A display that is named but has no server behind it gives no back end (and says why),
// not an invisible window drawn by the processor.
TEST(SdlWindowSystemStart, aDisplayWithoutAServerShouldGiveNoBackEndAndAReason)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') GTEST_SKIP() << "SDL_VIDEODRIVER chooses the driver";
    // Other tests of this program may have started SDL's video on a real display already, and a
    // second start only counts up: the start is judged in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("DISPLAY", ":4093", 1);
            std::string error;
            std::unique_ptr<WindowSystem> windows = CreateSdlWindowSystem(&error);
            std::fprintf(stderr, "back end %s, reason \"%s\"\n", windows ? "made" : "none", error.c_str());
            std::_Exit(windows == nullptr && !error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "back end none");
}
