/*
 * Checks the way of a screenshot from the engine's back buffer to a JPEG file. WorldScreenshot
 * hands out the back buffer as a RenderSurface, and RenderEngineDevice writes such a surface to a
 * path in a temporary folder made for the running test. The size is read back by a small scan of
 * the file's header, apart from the engine's own decoder, which one test uses to compare colours.
 * The tests start the render engine themselves, so that one of them can ask for a picture before a
 * device exists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/reziruza/RezirUza.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/client/WorldScreenshot.h"

using namespace rendertest;

namespace worldscreenshottest {

// The width and height of a baseline JPEG's frame header, or zeros.
std::pair<int, int> JpegSize(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A JPEG file opens with the bytes FF D8; anything else, or a file that could not be opened,
    // gives zeros.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {0, 0};
    // Looks for FF C0, the baseline frame header. Two length bytes and one precision byte follow
    // it, then height and width, high byte first: a width of 800 is stored as 03 20, and 3 << 8 |
    // 0x20 gives 800 again. The loop bound keeps i + 8 inside the file.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
            return {bytes[i + 7] << 8 | bytes[i + 8], bytes[i + 5] << 8 | bytes[i + 6]};
    return {0, 0};
}

} // namespace worldscreenshottest
using namespace worldscreenshottest;

// The world manager and the engine on the null runtime's 800 × 600 window.
class WorldScreenshotFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        GetRenderResourceFactories().createTexture = nullptr;
        SetSurfaceDevice(&services);
        ASSERT_TRUE(RezirUza::Create());
        // The test's name is part of the folder's, so different tests don't share files and
        // TearDown can delete the whole folder.
        folder = std::filesystem::temp_directory_path() /
                 ("qorin_shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        RezirUza::Destroy();
        SetSurfaceDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    RenderDeviceSurfaceServices services;
    std::filesystem::path folder;
};

TEST_F(WorldScreenshotFixture, aScreenshotShouldBeTheBackBufferWrittenAsAJpegOfItsSize)
{
    ASSERT_TRUE(StartEngine(Windowed(800, 600)));
    // A known colour in the back buffer: the capture must carry it through unchanged.
    GetCurrentRenderDevice()->Clear(1, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, false, false);
    WorldScreenshot port;
    std::unique_ptr<RenderSurface> image = port.RenderScreenshot(ScreenshotRequest{});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 800u);
    EXPECT_EQ(image->Height(), 600u);
    LockedSurface locked;
    ASSERT_TRUE(image->Lock(800, 600, locked));
    // Row 300, column 400. Rows are stepped by the pitch because they may be padded; format 20
    // takes three bytes a pixel, so the column offset is 1200, otherwise 1600.
    const std::uint8_t* middle = locked.bits + 300 * locked.pitch + 400 * (image->Format() == 20 ? 3 : 4);
    EXPECT_EQ(middle[0], 0);   // blue
    EXPECT_EQ(middle[1], 0);   // green
    EXPECT_EQ(middle[2], 255); // red
    image->Unlock();

    RenderEngineDevice device;
    const std::filesystem::path file = folder / "ScreenShot00000.jpg";
    ASSERT_TRUE(device.WriteJpeg(*image, RefString::FromCString(file.string().c_str())));
    EXPECT_EQ(JpegSize(file), std::make_pair(800, 600));
}

TEST_F(WorldScreenshotFixture, anA8R8G8B8ImageShouldBeConvertedForTheEncoder)
{
    auto* surface = new Surface();
    // Sixteen wide and eight high, so swapped sides would show in the size check. Format 21 has
    // four bytes a pixel.
    ASSERT_TRUE(surface->Init(16, 8, 21, 0));
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(surface->Lock(nullptr, 0, &pitch, &bits));
    // Writes the pixels as one run, which relies on packed rows with a pitch of 16 * 4 = 64 bytes.
    for (std::uint32_t i = 0; i < 16 * 8; ++i) {
        bits[i * 4] = 200;      // blue
        bits[i * 4 + 1] = 100;  // green
        bits[i * 4 + 2] = 0;    // red
        bits[i * 4 + 3] = 0x80; // alpha, dropped
    }
    surface->Unlock();
    EngineRenderSurface image(surface);
    RenderEngineDevice device;
    const std::filesystem::path file = folder / "wide.jpg";
    ASSERT_TRUE(device.WriteJpeg(image, RefString::FromCString(file.string().c_str())));
    EXPECT_EQ(JpegSize(file), std::make_pair(16, 8));
    // Read back, the picture keeps its colour (within the encoder's loss).
    auto* decoded = new Surface();
    ASSERT_TRUE(decoded->LoadFromFile(file.string().c_str()));
    ASSERT_TRUE(decoded->FinishLoad());
    ASSERT_TRUE(decoded->Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits));
    // The decoder may give either pixel size, so the step is taken from the format and not
    // assumed.
    const std::size_t step = decoded->GetFormat() == 20 ? 3 : 4;
    // Samples the middle, row 4 and column 8, where each channel may be off by 8.
    EXPECT_NEAR(bits[4 * pitch + 8 * step], 200, 8);
    EXPECT_NEAR(bits[4 * pitch + 8 * step + 1], 100, 8);
    EXPECT_NEAR(bits[4 * pitch + 8 * step + 2], 0, 8);
    decoded->Unlock();
    decoded->Release();
}

TEST_F(WorldScreenshotFixture, failuresShouldBeReportedAsFailures)
{
    // Asked on purpose before StartEngine; the same port must then work once the engine runs.
    WorldScreenshot port;
    // No render device: no back buffer to read, so no image rather than a black one.
    EXPECT_EQ(port.RenderScreenshot(ScreenshotRequest{}), nullptr);

    ASSERT_TRUE(StartEngine(Windowed(64, 32)));
    std::unique_ptr<RenderSurface> image = port.RenderScreenshot(ScreenshotRequest{});
    ASSERT_NE(image, nullptr);
    RenderEngineDevice device;
    // The folder in between doesn't exist. The writer must return false and leave no file, not
    // create the folder.
    const std::filesystem::path missing = folder / "no such folder" / "ScreenShot00000.jpg";
    EXPECT_FALSE(device.WriteJpeg(*image, RefString::FromCString(missing.string().c_str())));
    EXPECT_FALSE(std::filesystem::exists(missing));
}
