// The water simulation's device on a library core with a compute stage: the splat and the
// step bind their textures, upload their constant blocks and run their data blocks.
#include "shell/client/WaterDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/client/render/core/RecordingCoreLibrary.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"

namespace {

using corelibtest::RecordingLibrary;

// A texture the compute bindings carry (it has no library object of its own).
class PlainTexture final : public TexturePort {
public:
    // The counts are fixed and Release never deletes, so the tests can keep these textures on the
    // stack.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    bool Init(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
    bool Upload() override { return true; }
    SurfacePort* GetSurfaceLevel(std::uint32_t) override { return nullptr; }
    std::uint32_t GetMemorySize() const override { return 0; }
    ~PlainTexture() override = default;
};

// The water device is given no render device, so it works on the current one, which SetUp makes
// this fixture's own. What it does can then be read from the recording library's log.
class RenderWaterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<RenderDeviceCoreLib>(&library);
        device->InitDefaults();
        ASSERT_EQ(GetCurrentRenderDevice(), device.get());
        block = device->CreateShaderDataBlock();
        ASSERT_NE(block, nullptr);
        // Fifteen characters and the terminating null fill the 16 bytes exactly.
        static const char bytes[16] = "compute program";
        block->SetData(BufferSlice(bytes, sizeof bytes).Clone());
    }
    void TearDown() override
    {
        // The block was made by the device, so it is released while the device still exists.
        block->Release();
        device.reset();
    }
    std::vector<std::string> Lines(const char* prefix)
    {
        std::vector<std::string> lines;
        for (const std::string& line : library.log)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    // Declared before the device, which keeps a pointer to it, so it is destroyed after the
    // device.
    RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device;
    ShaderDataBlock* block = nullptr;
    RenderWaterDevice water;
};

TEST_F(RenderWaterDeviceTest, reportsComputeOnlyOnTheCoreThatHasIt)
{
    EXPECT_TRUE(water.HasCompute());
    // The device stays the same and only the library's type changes, so HasCompute has to ask
    // again on each call rather than remember its first answer.
    library.type = 2; // Direct3D 10: no compute stage
    EXPECT_FALSE(water.HasCompute());
}

TEST_F(RenderWaterDeviceTest, aSplatAndAStepUploadTheirConstantsAndRunTheirBlocks)
{
    const auto shader = reinterpret_cast<WaterResource>(block);
    PlainTexture textures[3];
    // Converted to TexturePort* before it becomes a handle, so the handle holds the address of the
    // interface, which need not equal that of the concrete class.
    const auto a = reinterpret_cast<WaterResource>(static_cast<TexturePort*>(&textures[0]));
    const auto b = reinterpret_cast<WaterResource>(static_cast<TexturePort*>(&textures[1]));
    const auto normals = reinterpret_cast<WaterResource>(static_cast<TexturePort*>(&textures[2]));
    water.Splat(shader, a, WaterSplatConstants{1, 2, 3, 4, 5, 6}, 3);
    water.Step(shader, a, b, normals, WaterStepConstants{1, 2, 1.75f, 1, 0.98f, 0.02f, 5}, 16, 16);
    EXPECT_EQ(water.runs, 2u);
    ASSERT_EQ(Lines("RunDataBlock").size(), 2u);
    // The splat's single count of 3 is used for both width and height, with a depth of 1; the step
    // passes its two counts separately.
    EXPECT_NE(Lines("RunDataBlock")[0].find(", 3, 3, 1)"), std::string::npos);
    EXPECT_NE(Lines("RunDataBlock")[1].find(", 16, 16, 1)"), std::string::npos);
    EXPECT_EQ(Lines("SetComputeConstantBuffer").size(), 2u);
    // A constant buffer for each block size: 24 bytes (two registers) and 28 bytes (two).
    std::vector<std::uint32_t> sizes;
    for (const CoreBufferDesc& made : library.buffers)
        if (made.bind == 4) sizes.push_back(made.size);
    // Sizes are rounded up to whole 16-byte registers, so 24 and 28 both become 32. Two entries
    // show that the splat and the step each have their own buffer although the rounded sizes are
    // equal.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{32u, 32u}));
    // Every binding is undone after its run.
    EXPECT_EQ(Lines("SetShaderOutputTextures").size(), 4u);
    // Both runs set and clear their outputs, which makes four calls above. Only the step reads a
    // texture, so the two input calls are its bind and its unbind.
    EXPECT_EQ(Lines("SetShaderInputTextures").size(), 2u);
}

TEST_F(RenderWaterDeviceTest, withoutAShaderOrATargetNothingRuns)
{
    PlainTexture texture;
    const auto target = reinterpret_cast<WaterResource>(static_cast<TexturePort*>(&texture));
    water.Splat(0, target, WaterSplatConstants{}, 3);
    water.Splat(reinterpret_cast<WaterResource>(block), 0, WaterSplatConstants{}, 3);
    // One missing texture is enough to stop a step, even with the shader and the other two
    // present.
    water.Step(reinterpret_cast<WaterResource>(block), target, 0, target, WaterStepConstants{}, 1, 1);
    // The counter goes up only for work that was really run, so refused calls leave it at zero.
    EXPECT_EQ(water.runs, 0u);
    EXPECT_TRUE(Lines("RunDataBlock").empty());
}

} // namespace
