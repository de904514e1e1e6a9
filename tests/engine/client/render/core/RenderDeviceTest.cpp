/*
 * Checks a render device on its own, without an engine around it, by feeding it fake surfaces,
 * textures and neighbours and reading back its colours, viewport, shader constants and frame
 * state. The tests share process-wide state: the current device, the render options, the scene's
 * near and far planes and the neighbour pointer. The fixture therefore clears the render world
 * before and after each test, and tests that install local neighbours take them out again at the
 * end. Where data is read while the device is built, the neighbours go in before the device is
 * constructed.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"

using namespace rendertest;

namespace {

// A surface of a given size that counts its references.
class FakeSurface final : public SurfacePort {
public:
    FakeSurface(std::uint32_t w, std::uint32_t h) : width(w), height(h) {}
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++references); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--references); }
    std::uint32_t GetWidth() const override { return width; }
    std::uint32_t GetHeight() const override { return height; }
    std::uint32_t width, height;
    // Starts at 1 for the test that owns the surface. Release only counts down and never deletes,
    // so a surface can live on the stack.
    int references = 1;
};

class RenderDeviceBase : public ::testing::Test {
protected:
    RenderDeviceBase() { ClearRenderWorld(); }
    ~RenderDeviceBase() override { ClearRenderWorld(); }
};

TEST_F(RenderDeviceBase, theLastConstructedDeviceShouldBeCurrentAndAnyShutdownClearsIt)
{
    auto first = std::make_unique<PlainDevice>();
    auto second = std::make_unique<PlainDevice>();
    EXPECT_EQ(GetCurrentRenderDevice(), second.get());
    // The older device is no longer the current one, yet destroying it still clears the pointer
    // while the second device is alive. Code that holds two devices can't rely on the survivor
    // staying current.
    first.reset();
    EXPECT_EQ(GetCurrentRenderDevice(), nullptr);
}

TEST_F(RenderDeviceBase, packColorShouldTruncateEachChannelInEitherByteOrder)
{
    PlainDevice device;
    // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75. Truncation gives 0x7F and 0x3F, where rounding
    // would give 0x80 and 0x40. Alpha is the top byte in both orders; the reversed order swaps
    // only red and blue.
    EXPECT_EQ(device.PackColor(1.0f, 0.5f, 0.25f, 1.0f), 0xFFFF7F3Fu);
    device.Features().colorByteOrderReversed = true;
    EXPECT_EQ(device.PackColor(1.0f, 0.5f, 0.25f, 1.0f), 0xFF3F7FFFu);
}

TEST_F(RenderDeviceBase, theViewportShouldBeClampedToTheTarget)
{
    FakeSurface target(800, 600);
    PlainDevice device;
    device.BindRenderTargets(&target, nullptr, nullptr);
    // Binding takes one reference of its own, which must be given back when the target is unbound
    // below.
    EXPECT_EQ(target.references, 2);
    // 700 + 200 runs past the 800 pixel target, so x stays and the width is cut to 800 - 700 =
    // 100.
    device.SetViewport(700, 0, 200, 100, false);
    EXPECT_EQ(device.GetViewport().x, 700);
    EXPECT_EQ(device.GetViewport().width, 100u);
    // An x beyond the target moves to the last column, 799, which leaves a width of 1. The
    // viewport never becomes empty here, so the aspect is still defined: 1 / 50.
    device.SetViewport(900, 0, 50, 50, true);
    EXPECT_EQ(device.GetViewport().x, 799);
    EXPECT_EQ(device.GetViewport().width, 1u);
    EXPECT_FLOAT_EQ(device.GetViewportAspect(), 1.0f / 50.0f);
    device.BindRenderTargets(nullptr, nullptr, nullptr);
    EXPECT_EQ(target.references, 1);
    EXPECT_EQ(device.GetTargetWidth(), 0u);
    EXPECT_EQ(device.GetTargetHeight(), 0u);
}

TEST_F(RenderDeviceBase, viewportAndDepthConstantsShouldFollowTheViewportAndTheProjection)
{
    FakeSurface target(800, 600);
    PlainDevice device;
    // The two pointers are fetched once and read again after each change, so the device must
    // update these records in place and not move them.
    const float* viewport = device.GetShaderConstantSource(kConstViewportConfig);
    const float* depth = device.GetShaderConstantSource(kConstDepthConfig);
    // With no target bound yet, the viewport record already holds 800 by 600 with no offset, and
    // the depth record is all ones.
    EXPECT_EQ(std::vector<float>(viewport, viewport + 4), (std::vector<float>{800, 600, 0, 0}));
    EXPECT_EQ(std::vector<float>(depth, depth + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(device.GetShaderConstantSource(kConstDistanceFogRange)[0], 100.0f);
    device.SetHalfPixel(true);
    device.BindRenderTargets(&target, nullptr, nullptr);
    // The half-pixel offset is half a texel of the target: 0.5 / 800 = 0.000625 across and 0.5 /
    // 600 = 0.000833 down.
    EXPECT_FLOAT_EQ(viewport[2], 0.000625f);
    EXPECT_NEAR(viewport[3], 0.0008333f, 1e-7);
    RenderDevice::sceneNear = 0.1f;
    // The far plane is below the near plane here. The record then holds 1 and 0 followed by the
    // two planes, instead of a quotient.
    RenderDevice::sceneFar = 0.0001f;
    device.UpdateViewportConstants();
    EXPECT_EQ(std::vector<float>(depth, depth + 4), (std::vector<float>{1, 0, 0.1f, 0.0001f}));
    RenderDevice::sceneNear = 1.0f;
    RenderDevice::sceneFar = 101.0f;
    // The planes are plain statics, so a new value reaches the record only through an update. With
    // 1 and 101 the first entry is (101 - 1) / -101.
    device.UpdateViewportConstants();
    EXPECT_FLOAT_EQ(depth[0], 100.0f / -101.0f);
    EXPECT_FLOAT_EQ(depth[1], 1.0f);
}

TEST_F(RenderDeviceBase, unsuppliedConstantsShouldGiveNull)
{
    PlainDevice device;
    std::set<std::uint32_t> unsupplied = {6, 7, 8, 9, 10, 11, 12, 17, 18, 25, 26, 57, 59, 60, 65, 103, 110, 126};
    for (std::uint32_t id = 29; id <= 36; ++id)
        unsupplied.insert(id);
    for (std::uint32_t id : unsupplied)
        EXPECT_EQ(device.GetShaderConstantSource(id), nullptr) << id;
    // Ids far outside the table must give null as well, instead of being used as an index. The
    // last one is the largest 32-bit value, which no count can exceed.
    for (std::uint32_t id : {153u, 200u, 0xFFFFFFFFu})
        EXPECT_EQ(device.GetShaderConstantSource(id), nullptr) << id;
    // The total over the whole range catches an id that gains or loses its source without being
    // named in the list above. It must be changed together with the table.
    int supplied = 0;
    for (std::uint32_t id = 0; id < kShaderConstantCount; ++id)
        supplied += device.GetShaderConstantSource(id) != nullptr;
    EXPECT_EQ(supplied, 79);
    // The table's names map to their records; the texture matrices are consecutive.
    ASSERT_NE(device.FindShaderConstant("c_ModelToClipMatrix"), nullptr);
    EXPECT_EQ(device.FindShaderConstant("c_ModelToClipMatrix")->id, 0u);
    // This name is in the table at index 40, yet the lookup by name doesn't return it, so being
    // listed is not enough to be found.
    EXPECT_EQ(device.FindShaderConstant("c_Light3_WorldSpaceDirection"), nullptr);
    EXPECT_EQ(ShaderConstantTable()[40].name, std::string("c_Light3_WorldSpaceDirection"));
    // 16 floats is one 4x4 matrix, so a caller can read on from one texture matrix into the next.
    EXPECT_EQ(device.GetShaderConstantSource(105), device.GetShaderConstantSource(104) + 16);
    // The near view origin begins two floats after the blur kernel centre, so both must stay in
    // one buffer in this order.
    EXPECT_EQ(device.GetShaderConstantSource(kConstNearViewOrigin),
              device.GetShaderConstantSource(kConstBlurKernelCenter) + 2);
    EXPECT_EQ(device.FindConstantGroup("VSIntConstants"), 14);
    EXPECT_EQ(device.FindConstantGroup("Nothing"), -1);
}

TEST_F(RenderDeviceBase, theUpVectorShouldBeComputedOnEveryCall)
{
    PlainDevice device;
    // Casting the const away lets the test write into the device's own rotation, whose elements 4
    // to 6 supply the up vector.
    auto* rotation = const_cast<float*>(device.GetShaderConstantSource(kConstModelToWorldRotationMatrix));
    const float* up = device.GetShaderConstantSource(kConstModelSpaceUpVector);
    EXPECT_FLOAT_EQ(up[1], 1.0f);
    rotation[4] = 0.0f, rotation[5] = 0.0f, rotation[6] = 2.0f;
    // The source is asked for again after the write, because the request itself derives the
    // vector. (0, 0, 2) has length 2 and comes back normalised as (0, 0, 1).
    up = device.GetShaderConstantSource(kConstModelSpaceUpVector);
    EXPECT_FLOAT_EQ(up[2], 1.0f);
    EXPECT_FLOAT_EQ(up[1], 0.0f);
    rotation[6] = 0.0f;
    // A row of length zero gives a zero vector, not the result of a division by zero.
    up = device.GetShaderConstantSource(kConstModelSpaceUpVector);
    EXPECT_EQ(std::vector<float>(up, up + 3), (std::vector<float>{0, 0, 0}));
}

TEST_F(RenderDeviceBase, theNoiseTableShouldHold66EntriesOfOnePermutation)
{
    PlainDevice device;
    const auto& noise = device.GetNoiseTable();
    // 66 is 32 values, the same 32 again and then the first two once more, so an index that runs a
    // little past a period still reads the right value without wrapping.
    ASSERT_EQ(noise.size(), 66u);
    for (int i = 0; i < 32; ++i) {
        const float value = noise[static_cast<std::size_t>(i)][3];
        EXPECT_TRUE(value >= 0.0f && value < 32.0f && value == std::floor(value)) << i;
        EXPECT_EQ(noise[static_cast<std::size_t>(i + 32)][3], value);
    }
    EXPECT_EQ(noise[64][3], noise[0][3]);
    EXPECT_EQ(noise[65][3], noise[1][3]);
    // A second device must produce an identical table, so the noise can't depend on when or how
    // often devices are made.
    PlainDevice again;
    EXPECT_EQ(again.GetNoiseTable(), device.GetNoiseTable());
}

TEST_F(RenderDeviceBase, wireframeShouldSelectTheFillModeAndBeAConsoleVariable)
{
    PlainDevice device;
    device.BeginFrame();
    EXPECT_EQ(device.fillMode, 3u);
    EXPECT_TRUE(device.IsInFrame());
    // The option is picked up when a frame begins, so the fill mode changes only after the next
    // BeginFrame.
    SetRenderOption("RenderDevice.Wireframe", true);
    device.BeginFrame();
    EXPECT_EQ(device.fillMode, 2u);
    // Two frames were begun and one end is enough, so the in-frame state is a flag and not a
    // nesting count.
    device.EndFrame();
    EXPECT_FALSE(device.IsInFrame());
}

TEST_F(RenderDeviceBase, mipBiasAndAnisotropyShouldFollowTheOptions)
{
    PlainDevice device;
    device.Features().maxAnisotropy = 8;
    // Only settings 2 and 3 shift the mip level. The negative bias picks larger mips and so a
    // sharper image; 0 and 4 leave it alone.
    for (auto [filtering, bias] : {std::pair{2u, -0.8f}, {3u, -1.4f}, {4u, 0.0f}, {0u, 0.0f}}) {
        RenderOptions().TextureFiltering = filtering;
        EXPECT_FLOAT_EQ(device.GetMipLodBias(), bias);
    }
    RenderOptions().AnisotropicQuality = 16;
    // The option asks for 16 but the device offers 8, so the smaller wins. Below, 0 is raised to
    // 1, the lowest level.
    EXPECT_EQ(device.GetAnisotropyLevel(), 8);
    RenderOptions().AnisotropicQuality = 0;
    EXPECT_EQ(device.GetAnisotropyLevel(), 1);
}

TEST_F(RenderDeviceBase, displayAspectShouldFollowTheOptionWithoutAWindow)
{
    PlainDevice device;
    // Options 1 to 4 stand for 4:3, 5:4, 16:9 and 16:10. Option 0 has no ratio of its own and,
    // with no window to measure, gives 1.
    for (auto [option, aspect] :
         {std::pair{1u, 4.0f / 3.0f}, {2u, 1.25f}, {3u, 16.0f / 9.0f}, {4u, 1.6f}, {0u, 1.0f}}) {
        RenderOptions().AspectRatio = option;
        device.UpdateDisplayAspect();
        EXPECT_FLOAT_EQ(device.GetDisplayAspect(), aspect);
    }
}

TEST_F(RenderDeviceBase, bindingTexturesWithoutASurfaceShouldLeaveTheTargets)
{
    FakeSurface target(640, 480);
    PlainDevice device;
    device.BindRenderTargets(&target, nullptr, nullptr);
    FakeTexture* texture = static_cast<FakeTexture*>(FakeTexture::Create());
    // A texture that yields no surface makes the call fail before anything is changed, so the
    // earlier target stays bound.
    EXPECT_FALSE(device.BindRenderTargetTextures(texture, nullptr, nullptr));
    EXPECT_EQ(device.GetBoundColour0(), &target);
    texture->Release();
    device.ReleaseRenderTargets();
    EXPECT_FALSE(device.IsDeviceReady());
}

TEST_F(RenderDeviceBase, depthBiasPresetsShouldComeFromTheDataAtEveryReset)
{
    struct Presets final : RenderNeighbours {
        void ReadDepthBiasPresets(std::array<std::array<float, 3>, 16>& presets) override
        {
            presets[3] = {0.5f, 1.5f, 2.5f};
        }
    } presets;
    // This must come before the device is constructed, since the presets are already expected
    // right after construction. Entries the neighbour doesn't write stay at zero.
    SetRenderNeighbours(&presets);
    PlainDevice device;
    EXPECT_EQ(device.GetDepthBiasPresets()[3], (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(device.GetDepthBiasPresets()[2], (std::array<float, 3>{0, 0, 0}));
    // The neighbours are a local object, so the global pointer has to be cleared before it goes
    // out of scope.
    SetRenderNeighbours(nullptr);
}

// A stage's slot kind says where its texture comes from: the scene's shared off-screen set
// for kinds 1 and 8, the slot itself for kinds 0, 4 and above 12, nothing this client has for
// the others.
TEST_F(RenderDeviceBase, materialTextureSlotsShouldResolveByTheirKind)
{
    FakeTexture* own = new FakeTexture();
    FakeTexture* main = new FakeTexture();
    FakeTexture* secondary = new FakeTexture();
    struct SharedSet final : RenderNeighbours {
        // Index 0 is the main texture and any other index the secondary one, so kind 1 has to ask
        // for 0 and kind 8 for something else.
        TexturePort* GetSharedTargetTexture(std::uint32_t index) override { return index == 0 ? main : secondary; }
        TexturePort* main = nullptr;
        TexturePort* secondary = nullptr;
    } set;
    set.main = main;
    set.secondary = secondary;
    SetRenderNeighbours(&set);
    PlainDevice device;
    MaterialStage stage;
    stage.texture = own;
    const std::pair<std::uint32_t, TexturePort*> cases[] = {
        {0, own},     {1, main},      {2, nullptr}, {3, nullptr},  {4, own},      {5, nullptr}, {6, nullptr},
        {7, nullptr}, {8, secondary}, {9, nullptr}, {11, nullptr}, {12, nullptr}, {13, own}};
    for (const auto& [kind, expected] : cases) {
        stage.textureKind = kind;
        EXPECT_EQ(device.ResolveMaterialTexture(stage), expected) << "kind " << kind;
    }
    SetRenderNeighbours(nullptr);
    for (FakeTexture* texture : {own, main, secondary})
        texture->Release();
}

} // namespace
