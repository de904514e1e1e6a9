/*
 * Checks how screenshots are named, where they are stored and when none is written. TakeScreenshot
 * gets its image from the world port, here a fake that returns a small surface, and the fake
 * render device writes it as a real JPEG into a temporary preferences folder.
 */
#include "DeviceFixture.h"

#include <unistd.h>

namespace {

class FakeWorld final : public WorldScreenshotPort {
public:
    std::unique_ptr<RenderSurface> RenderScreenshot(const ScreenshotRequest& request) override
    {
        // Recorded before the failure check, so refused requests are seen too.
        requests.push_back(request);
        if (fails) return nullptr;
        auto image = std::make_unique<FakeSurface>(8, 4);
        image->Pixel(0, 0) = 0xFFFF0000;
        return image;
    }
    std::vector<ScreenshotRequest> requests;
    bool fails = false;
};

class Screenshot : public DeviceFixture {
protected:
    Screenshot()
    {
        GetDeviceNeighbours().world = &m_world;
        // The trailing slash is needed because file names are appended to this string directly.
        m_folder = m_home.Path("prefs/");
        m_home.MakeDirectory("prefs");
        SetPreferencesFilePath((m_folder + "UserPreferences.ini").c_str());
    }
    bool Exists(const std::string& name) const { return access((m_folder + name).c_str(), F_OK) == 0; }

    FakeWorld m_world;
    std::string m_folder;
};

TEST_F(Screenshot, shouldBeNumberedFromZeroInThePreferencesFolder)
{
    ASSERT_TRUE(InitDevice());
    RefString name;
    ASSERT_TRUE(Device_WIN32::TakeScreenshot(name));
    EXPECT_STREQ(name.CStr(), "ScreenShot00000.jpg");
    ASSERT_TRUE(Device_WIN32::TakeScreenshot(name));
    EXPECT_STREQ(name.CStr(), "ScreenShot00001.jpg");
    EXPECT_EQ(Render().jpegPaths.back(), m_folder + "ScreenShot00001.jpg");
    // Reads the first file after the second shot. A JPEG file starts with the bytes FF D8, so this
    // shows that real image data was written.
    const auto bytes = m_home.ReadFile(m_folder + "ScreenShot00000.jpg");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xFF) << "a JPEG file";
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xD8);
    EXPECT_EQ(m_world.requests.back().scale, 1.0f);
    EXPECT_EQ(m_world.requests.back().width, 0u);
}

// The lowest free number is used, not the highest plus one. With 00001 taken, the shots become
// 00000 and 00002, and the existing file keeps its content.
TEST_F(Screenshot, gapsShouldBeFilledFirst)
{
    ASSERT_TRUE(InitDevice());
    m_home.WriteFile("prefs/ScreenShot00001.jpg", "x");
    RefString name;
    ASSERT_TRUE(Device_WIN32::TakeScreenshot(name));
    EXPECT_STREQ(name.CStr(), "ScreenShot00000.jpg");
    ASSERT_TRUE(Device_WIN32::TakeScreenshot(name));
    EXPECT_STREQ(name.CStr(), "ScreenShot00002.jpg");
    EXPECT_EQ(*m_home.ReadFile(m_folder + "ScreenShot00001.jpg"), "x");
}

// Covers two failures: no device yet, and a world that returns no image. The second must be
// noticed before a file is created.
TEST_F(Screenshot, beforeInitOrWithoutAnImageShouldWriteNothing)
{
    RefString name;
    EXPECT_FALSE(Device_WIN32::TakeScreenshot(name));
    ASSERT_TRUE(InitDevice());
    m_world.fails = true;
    EXPECT_FALSE(Device_WIN32::TakeScreenshot(name));
    EXPECT_FALSE(Exists("ScreenShot00000.jpg"));
}

} // namespace
