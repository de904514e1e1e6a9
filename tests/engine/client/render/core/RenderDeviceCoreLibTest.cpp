/*
 * Runs the core-library render device against a recording library and checks both the device's own
 * state and the calls that reach the library. Each test gets a fresh library and device from a
 * fixture; it sets the answers the library should give, drives the device and then compares the
 * log, the kept descriptors or the release count. Some tests work on a bare device, others call
 * Init first to get a swap chain and its targets. Small surface and texture doubles with chosen
 * handles stand in for render resources. Settings that live outside the fixture, such as the
 * render options, the neighbours and the surface factory, are put back by the tests that change
 * them.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "RecordingCoreLibrary.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"

using namespace rendertest;

namespace corelibtest {

// A bound target of a given size that the device only counts references on.
class TargetSurface final : public SurfacePort {
public:
    // Release only counts down and deletes nothing, so a target can live on the stack of a test.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++references); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--references); }
    std::uint32_t GetWidth() const override { return 64; }
    std::uint32_t GetHeight() const override { return 32; }
    int references = 1;
};

} // namespace corelibtest
using namespace corelibtest;

class CoreLibFixture : public RenderFixture {
protected:
    // Must stay declared before the device, which holds a pointer to it: members are destroyed in
    // reverse order, so the library is still there for whatever the device releases on its way
    // out.
    RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device = std::make_unique<RenderDeviceCoreLib>(&library);
};

TEST_F(CoreLibFixture, stateSettersShouldRecordTheirValues)
{
    // The getter shows the value the device stores, which is one higher here than the value passed
    // in.
    device->SetFillMode(1);
    EXPECT_EQ(device->GetFillMode(), 2u);
    // Only the low four bits of the mask are kept: 0x1F becomes 0xF.
    device->SetColorWriteMask(0x1F);
    EXPECT_EQ(device->GetColourWriteMask(), 0xFu);
}

TEST_F(CoreLibFixture, theSameScissorShouldBeSentOnce)
{
    const RenderRect rect{1, 2, 30, 40};
    device->SetScissor(&rect);
    device->SetScissor(&rect);
    // A null rectangle sends nothing and does not make the device forget the last one, so the
    // fourth call is still a repeat and the log holds a single entry.
    device->SetScissor(nullptr);
    device->SetScissor(&rect);
    EXPECT_EQ(library.log, std::vector<std::string>{"SetScissorRect"});
}

TEST_F(CoreLibFixture, theStencilKeyShouldPackBothOperationGroups)
{
    device->SetStencilEnable(true);
    device->SetStencilMask(0xFF);
    device->SetStencilWriteMask(0x0F);
    device->SetStencilFail(1);
    device->SetStencilZFail(1);
    device->SetStencilPass(3);
    device->SetStencilFunc(8);
    // The setters alone are not enough; the key is read after UpdateStencilKey has gathered their
    // values.
    device->UpdateStencilKey();
    // The second word ends in the write mask 0x0F. Above it the 12 bits 0xE80 stand twice, once
    // for each operation group. In threes they are 111 010 000 000, or 7, 2, 0, 0, which matches
    // function 8, pass 3 and the two fail operations 1, each less one.
    EXPECT_EQ(device->GetStencilKey(), (std::array<std::uint32_t, 2>{0xFF800000u, 0xE80E800Fu}));
    // Switching the stencil off gives an all-zero key although the masks and operations are still
    // set, so disabled states do not differ by leftovers.
    device->SetStencilEnable(false);
    device->UpdateStencilKey();
    EXPECT_EQ(device->GetStencilKey(), (std::array<std::uint32_t, 2>{0, 0}));
}

TEST_F(CoreLibFixture, clipPlaneCountShouldResetTheUnusedPlanes)
{
    device->SetClipPlane(0, {1, 2, 3, 4});
    device->SetClipPlane(2, {5, 6, 7, 8});
    // With a count of 1 only plane 0 stays in use. Plane 2 goes back to (0, 0, 0, 1), so its old
    // values cannot go on clipping.
    device->SetClipPlaneCount(1);
    const float* p0 = device->GetShaderConstantSource(kConstWorldSpaceClippingPlane0);
    const float* p2 = device->GetShaderConstantSource(kConstWorldSpaceClippingPlane0 + 2);
    EXPECT_EQ(p0[0], 1.0f);
    EXPECT_EQ((std::vector<float>(p2, p2 + 4)), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(CoreLibFixture, gammaShouldBeClampedForTheLibraryAndRememberedAsPassed)
{
    ASSERT_TRUE(device->SetDisplayGamma(5.0f, 1.0f, 1.0f));
    // The library gets 4.4 while the device remembers the 5.0 it was given, so a caller reads back
    // its own setting.
    EXPECT_FLOAT_EQ(library.gamma, 4.4f);
    float g = 0, b = 0, c = 0;
    device->GetAppliedGamma(g, b, c);
    EXPECT_EQ(g, 5.0f);
    library.gammaAnswer = false;
    EXPECT_FALSE(device->SetDisplayGamma(2.0f, 1.0f, 1.0f));
    device->GetAppliedGamma(g, b, c);
    // A refused ramp must not be remembered: the value is still 5 from the first call and not 2.
    EXPECT_EQ(g, 5.0f);
}

TEST_F(CoreLibFixture, twoPassesWithEqualBlendSettingsShouldCreateOneBlendState)
{
    MaterialLayer layer;
    layer.sourceBlend = 5;
    layer.destinationBlend = 6;
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    // The second pass finds the state of the first, so the library is asked once and the device's
    // cache holds one entry.
    EXPECT_EQ(library.blends.size(), 1u);
    EXPECT_EQ(library.blends[0].blendEnable[0], 1);
    EXPECT_EQ(device->BlendStateCount(), 1u);
}

TEST_F(CoreLibFixture, oneZeroAddShouldTurnBlendingOffAndAlphaOnlyMasksRepeatTheFactors)
{
    // Source one, destination zero and add just write the source colour, so blending can be off
    // with the same result.
    MaterialLayer layer; // one, zero, add
    device->SetColorWriteMask(8);
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    ASSERT_EQ(library.blends.size(), 1u);
    EXPECT_EQ(library.blends[0].blendEnable[0], 0);
    EXPECT_EQ(library.blends[0].writeMask[0], 8u);
    // The mask set on the device reaches the first target only; the second one has 7.
    EXPECT_EQ(library.blends[0].writeMask[1], 7u);
    EXPECT_EQ(library.blends[0].alphaSource, library.blends[0].source);
}

TEST_F(CoreLibFixture, depthWriteOffWithAlwaysShouldTurnTheDepthTestOff)
{
    MaterialLayer layer;
    layer.depthWrite = 0;
    // With function 8, always, no pixel is rejected, and with writes off none changes the depth.
    // The test then has no effect, and the device turns it off altogether.
    layer.depthFunction = 8;
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    ASSERT_EQ(library.depths.size(), 1u);
    EXPECT_EQ(library.depths[0].depthEnable, 0);
    EXPECT_EQ(library.depths[0].depthWrite, 0);
}

TEST_F(CoreLibFixture, constantLayoutsShouldTakeThePooledBufferThatFits)
{
    ASSERT_TRUE(device->CreateConstantBufferPools());
    // The pools are the first objects this library makes, so their handles are 1 to 16. The handle
    // checked below depends on that.
    EXPECT_EQ(library.buffers.size(), 16u);
    const auto layout = [](std::uint32_t type, std::uint32_t size) {
        auto made = std::make_shared<ShaderConstantLayout>();
        made->type = type, made->size = size;
        return made;
    };
    ShaderConstantBinding binding, twin;
    // 200 bytes do not need a buffer of their own size; the request takes the 256-byte buffer, the
    // same one that an exact 256 gets.
    ASSERT_TRUE(device->GetConstantBuffer(layout(12, 200), binding));
    EXPECT_EQ(binding->Handle(), reinterpret_cast<void*>(6)); // the sixth pooled buffer: 256 bytes
    ASSERT_TRUE(device->GetConstantBuffer(layout(12, 256), twin));
    EXPECT_EQ(twin->Handle(), binding->Handle()); // bindings of one pool and size share the buffer
    // 5000 bytes fit none of the pooled buffers, and a type that has a pool gets no dedicated
    // buffer instead, so the call fails.
    EXPECT_FALSE(device->GetConstantBuffer(layout(12, 5000), binding));
    ASSERT_TRUE(device->GetConstantBuffer(layout(13, 96), binding)); // no pool: a dedicated buffer
    EXPECT_EQ(library.buffers.back().size, 96u);
    // Read only now, because binding was given a new buffer just before and the comparison should
    // cover nothing but the two resets.
    const int released = library.released;
    binding.reset();
    twin.reset();
    EXPECT_EQ(library.released, released + 1); // only the dedicated buffer goes with its binding
}

TEST(ShaderGlobals, aFloatAFloat3AndAFloat4x4ShouldPackAt0And4And16)
{
    std::vector<std::uint32_t> offsets, sizes;
    // The float takes bytes 0 to 3 and the float3 bytes 4 to 15, which fills the first 16-byte
    // register exactly. The matrix takes 64 bytes from 16 on, so the total is 80.
    EXPECT_EQ(PackShaderGlobals({{2, 1}, {4, 1}, {7, 1}}, offsets, sizes), 80u);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 4, 16}));
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{4, 12, 64}));
    // Even an empty list gives one register of 16 bytes, not 0.
    EXPECT_EQ(PackShaderGlobals({}, offsets, sizes), 16u);
    // A float4 array of three starts a register and the next value follows it.
    EXPECT_EQ(PackShaderGlobals({{2, 1}, {5, 3}, {2, 1}}, offsets, sizes), 80u);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 16, 64}));
}

TEST_F(CoreLibFixture, everyDrawShouldNeedAVertexShader)
{
    std::unique_ptr<VertexBuffer> buffer(device->CreateVertexBuffer());
    ASSERT_TRUE(buffer->Init(30, 0x2, VertexBuffer::kDynamic));
    // Without a vertex shader the draw is refused before anything reaches the library; the log
    // compared below has no trace of it.
    EXPECT_FALSE(device->DrawPrimitive(4, *buffer, 0, 10));
    CoreVertexShader shader{"POSITION", -1};
    CoreVertexShader twin{"POSITION", -1};
    device->SetCurrentVertexShader(&shader);
    std::vector<float> vertices(30 * 3, 0.0f);
    std::uint32_t start = 0;
    ASSERT_TRUE(buffer->Append(vertices.data(), 12, 12, start));
    // Ten primitives of type 5 take 10 + 2 = 12 vertices, as in a strip, while type 4 takes 10 x 3
    // = 30, as in a list. The log shows these counts.
    ASSERT_TRUE(device->DrawPrimitive(5, *buffer, start, 10));
    device->SetCurrentVertexShader(&twin);
    ASSERT_TRUE(device->DrawPrimitive(4, *buffer, 0, 10));
    EXPECT_EQ(device->InputLayoutRecordCount(), 1u); // equal signatures share their layouts
    EXPECT_EQ(library.layoutElementCounts.size(), 1u);
    EXPECT_EQ(library.log, (std::vector<std::string>{"SetVertexInput(5, 12, 0)", "Draw(12, 10)",
                                                     "SetVertexInput(4, 12, 0)", "Draw(30, 10)"}));
    // The shaders are locals and end before the fixture's device does, so the device must not keep
    // a pointer to one.
    device->SetCurrentVertexShader(nullptr);
}

TEST_F(CoreLibFixture, aClearShouldDropTheTargetsThatAreNotBound)
{
    // With no target bound no flag of 0xF survives, yet the library is still called, with 0.
    device->Clear(0xF, {0, 0, 0, 1}, 1.0f, 0, false, false);
    EXPECT_EQ(library.log, std::vector<std::string>{"Clear(0)"});
}

TEST_F(CoreLibFixture, aClearOfEverythingShouldKeepOnlyTheBoundColourAndDepth)
{
    TargetSurface colour, depth;
    // Takes the stencil out of the clear even though a depth target is bound.
    device->Capabilities().stencil = false;
    // BindRenderTargets takes these plain doubles, while SetRenderTargets refuses a surface
    // without a library object.
    device->BindRenderTargets(&colour, nullptr, &depth);
    device->SetViewport(4, 4, 10, 10, true);
    const float aspect = device->GetViewportAspect();
    library.log.clear();
    // Of the four flags in 0xF two remain, 9 = 8 + 1: the empty second target and the missing
    // stencil each cost one.
    device->Clear(0xF, {0, 0, 0, 1}, 1.0f, 0, true, false);
    // The whole target is cleared through the library's viewport, then the old one returns.
    EXPECT_EQ(library.log, (std::vector<std::string>{"SetViewports(64x32)", "Clear(9)", "SetViewports(10x10)"}));
    // The viewport change for the clear goes to the library alone. The device's own viewport and
    // aspect must come out unchanged, or later drawing would use the size of the target.
    EXPECT_EQ(device->GetViewport().x, 4);
    EXPECT_EQ(device->GetViewportAspect(), aspect);
    // The two targets are locals, so the device has to give them up before they go out of scope.
    device->ReleaseRenderTargets();
}

class CoreLibStart : public CoreLibFixture {
protected:
    // Changes nothing but the antialiasing level, so the level is the only difference between the
    // start tests that use it.
    static RenderDisplaySettings Settings(std::uint32_t antialiasing)
    {
        RenderDisplaySettings settings = Windowed(320, 240);
        settings.antialiasing = antialiasing;
        return settings;
    }
};

TEST_F(CoreLibStart, initShouldMakeTheSwapChainItsTargetsAndThePools)
{
    ASSERT_TRUE(device->Init(Settings(2), RenderCreationOptions{}, false));
    EXPECT_TRUE(device->IsDeviceReady());
    EXPECT_TRUE(device->Features().cubeTextures);
    ASSERT_EQ(library.swapChains.size(), 1u);
    const CoreSwapChainDesc& desc = library.swapChains[0];
    // The formats 2, 3 and 4 are the library's answers from ChooseFormats and must land in the
    // matching fields.
    EXPECT_EQ(desc.backBufferFormat, 2u);
    EXPECT_EQ(desc.depthFormat, 3u);
    EXPECT_EQ(desc.thirdFormat, 4u);
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.multisampleCount, 2u);
    EXPECT_EQ(device->GetMultisampleLevel(), 2u);
    EXPECT_EQ(device->GetSwapChain(), 1);
    EXPECT_EQ(device->GetScreenWidth(), 320u);
    EXPECT_EQ(library.buffers.size(), 16u); // the ShaderGlobals pool of a Direct3D 11 library
    EXPECT_EQ(library.log.back(), "SetViewports(320x240)");
    RenderRect rect;
    device->GetScreenRect(rect);
    // The screen rectangle is the library's client rectangle, at 10 with a width of 300, and not
    // the 320 of the settings.
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.width, 300u);
}

TEST_F(CoreLibStart, aMultisampleLevelTheLibraryLacksShouldBeGrantedAsZero)
{
    // Level 1 is asked for, but entry 1 of the library's table is 0. Init still succeeds, and the
    // device reports the level granted instead of the one requested.
    ASSERT_TRUE(device->Init(Settings(1), RenderCreationOptions{}, false));
    EXPECT_EQ(library.swapChains[0].multisampleCount, 0u);
    EXPECT_EQ(device->GetMultisampleLevel(), 0u);
}

TEST_F(CoreLibStart, initShouldFailForLibrariesItCannotServe)
{
    library.type = 1;
    EXPECT_FALSE(device->Init(Settings(0), RenderCreationOptions{}, false));
    // The accepted type is put back, so the second failure can come only from the refused swap
    // chain.
    library.type = 5;
    library.swapChainAnswer = -1;
    EXPECT_FALSE(device->Init(Settings(0), RenderCreationOptions{}, false));
    EXPECT_FALSE(device->IsDeviceReady());
}

TEST_F(CoreLibStart, targetsShouldBindByTheirLibraryViews)
{
    ASSERT_TRUE(device->Init(Settings(0), RenderCreationOptions{}, false));
    library.log.clear();
    ASSERT_TRUE(device->SetRenderTargets(device->GetBackBuffer(), nullptr, nullptr));
    ASSERT_EQ(library.log.size(), 1u);
    // The view's number depends on how many objects Init made, so the test asks only that it is
    // not null.
    EXPECT_NE(library.log[0], "SetRenderTargets(0, 0, 0)");
    TargetSurface foreign;
    EXPECT_FALSE(device->SetRenderTargets(&foreign, nullptr, nullptr));
    // The foreign surface is turned down before the library is called, so the log has not grown.
    EXPECT_EQ(library.log.size(), 1u);
}

// The first four members set up the library and the device; the last two are the outcome expected
// from them.
struct PresentCase {
    bool ready, present, lost, skip;
    bool presented, deviceLost;
};

class CoreLibPresent : public CoreLibStart, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(CoreLibPresent, shouldPresentWhenTheLibraryAllowsAndCountTheFrame)
{
    const PresentCase& c = GetParam();
    ASSERT_TRUE(device->Init(Settings(0), RenderCreationOptions{}, false));
    // All three answers are set for every case, because the library's defaults would allow the
    // present.
    library.presentReady = c.ready;
    library.checkPresent = c.present;
    library.checkLost = c.lost;
    device->SetSkipPresent(c.skip);
    library.log.clear();
    // The counter is not part of the device and may have moved in earlier tests, so only the
    // difference counts. It goes up by one even when nothing was presented.
    const std::uint32_t frame = DeviceFrameCounter();
    device->Present();
    // The textures are unbound after every present, shown or not.
    const std::vector<std::string> expected =
        c.presented ? std::vector<std::string>{"Present(1)", "UnbindTextures"} : std::vector<std::string>{"UnbindTextures"};
    EXPECT_EQ(library.log, expected);
    EXPECT_EQ(device->IsDeviceLost(), c.deviceLost);
    EXPECT_EQ(DeviceFrameCounter(), frame + 1);
    // The skip request holds for a single present and is cleared by it.
    EXPECT_FALSE(device->GetSkipPresent());
}

// In order: a ready library presents without a positive second check; a skip wins over readiness;
// a library that is not ready still presents if the check allows it; a loss reported by the check
// stops the present and marks the device lost.
INSTANTIATE_TEST_SUITE_P(CoreLib, CoreLibPresent,
                         ::testing::Values(PresentCase{true, false, false, false, true, false},
                                           PresentCase{true, false, false, true, false, false},
                                           PresentCase{false, true, false, false, true, false},
                                           PresentCase{false, false, true, false, false, true}));

TEST_F(CoreLibStart, resetShouldRemakeTheSwapChainAndKeepTheCaches)
{
    ASSERT_TRUE(device->Init(Settings(0), RenderCreationOptions{}, false));
    // Puts one state into the cache, so that the count after the reset shows whether the cache
    // survived.
    device->GetBlendState(0x1234);
    device->SetDeviceLost(true);
    ASSERT_TRUE(device->Reset(Windowed(640, 480), false));
    EXPECT_EQ(library.log.back(), "SetViewports(640x480)");
    // The destroy call lies somewhere among the lines of the reset, so it is searched for and not
    // expected at a fixed place.
    EXPECT_NE(std::find(library.log.begin(), library.log.end(), "DestroySwapChain(1)"), library.log.end());
    EXPECT_EQ(device->GetSwapChain(), 2);
    EXPECT_EQ(device->GetScreenWidth(), 640u);
    EXPECT_FALSE(device->IsDeviceLost());
    EXPECT_EQ(device->BlendStateCount(), 1u);
    device->Release();
    // Release leaves -1 as the swap chain number, which the library never hands out, since its
    // numbers start at 1.
    EXPECT_EQ(device->GetSwapChain(), -1);
    EXPECT_FALSE(device->IsDeviceReady());
}

namespace corelibtest {

// The library type, the quality option, the reference position the neighbours report, and whether
// shadow maps should then be active.
struct ShadowCase {
    int libraryType;
    std::uint32_t quality;
    bool hasPosition;
    std::uint32_t region;
    std::uint8_t x, y;
    std::uint16_t cell;
    bool active;
};

class ShadowNeighbours final : public RecordingNeighbours {
public:
    bool GetShadowReferencePosition(std::uint32_t& region, std::uint8_t& x, std::uint8_t& y,
                                    std::uint16_t& cell) override
    {
        // The position is filled in even when the answer is false. The case without a scene
        // position thus carries good values, and only the return value can turn the shadows off.
        region = c.region, x = c.x, y = c.y, cell = c.cell;
        return c.hasPosition;
    }
    ShadowCase c{};
};

} // namespace corelibtest

class ShadowMapsActive : public CoreLibFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowMapsActive, shouldNeedALibraryCoreShadowMapsAndAnOutdoorReference)
{
    ShadowNeighbours shadows;
    shadows.c = GetParam();
    SetRenderNeighbours(&shadows);
    library.type = GetParam().libraryType;
    // The quality lives in options shared beyond this test, so it is saved here and put back after
    // the check. The check is an EXPECT, which lets the restoring lines run even when it fails.
    const std::uint32_t saved = RenderOptions().ShadowMapQuality;
    RenderOptions().ShadowMapQuality = GetParam().quality;
    EXPECT_EQ(device->AreShadowMapsActive(), GetParam().active);
    RenderOptions().ShadowMapQuality = saved;
    // The local double is about to go out of scope, so the neighbours must stop pointing at it.
    SetRenderNeighbours(&neighbours);
}

// The first two rows are the active ones, for library types 5 and 2. Each later row changes one
// condition of the first row and must be inactive; the last one changes only the cell, from 0 to
// 0x100, which no longer counts as outdoors.
INSTANTIATE_TEST_SUITE_P(CoreLib, ShadowMapsActive,
                         ::testing::Values(ShadowCase{5, 2, true, 0x12, 3, 4, 0, true},
                                           ShadowCase{2, 1, true, 0x12, 3, 4, 0, true},
                                           ShadowCase{6, 2, true, 0x12, 3, 4, 0, false},   // OpenGL library
                                           ShadowCase{5, 0, true, 0x12, 3, 4, 0, false},   // option off
                                           ShadowCase{5, 2, false, 0x12, 3, 4, 0, false},  // no scene position
                                           ShadowCase{5, 2, true, 0, 3, 4, 0, false},      // no region
                                           ShadowCase{5, 2, true, 0x12, 255, 4, 0, false}, // no landblock
                                           ShadowCase{5, 2, true, 0x12, 3, 4, 0x100, false}));

TEST_F(CoreLibFixture, resetMaterialStateShouldRestoreFillAndWriteMask)
{
    device->SetFillMode(2);
    device->SetColorWriteMask(0xF);
    device->ResetMaterialState();
    EXPECT_EQ(device->GetFillMode(), 3u);
    // The mask falls from 0xF to 7, so the bit 8, which stands for alpha, is off again after the
    // reset.
    EXPECT_EQ(device->GetColourWriteMask(), 7u);
}

namespace corelibtest {

// A surface or texture with a library object of a fixed handle (0: none).
class HandleSurface final : public SurfacePort, public CoreObjectHandle, public CoreSurfaceAttach {
public:
    explicit HandleSurface(std::uintptr_t h = 0) : handle(h) {}
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++references); }
    // Deletes nothing at 0, so a test can read the count of a surface that the device has given
    // up.
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--references); }
    std::uint32_t GetWidth() const override { return 16; }
    std::uint32_t GetHeight() const override { return 16; }
    void* GetCoreHandle() override { return reinterpret_cast<void*>(handle); }
    std::int32_t AttachDeviceSurface(void* surface) override
    {
        // The surface is noted even when attachAnswer refuses it, so attached shows what was
        // offered and not what was accepted.
        attached = surface;
        return attachAnswer;
    }
    std::uintptr_t handle;
    int references = 1;
    void* attached = nullptr;
    std::int32_t attachAnswer = 0;
};

// Reference counts are not tracked here; the tests use this texture only for the handle it
// reports.
class HandleTexture final : public TexturePort, public CoreObjectHandle {
public:
    explicit HandleTexture(std::uintptr_t h = 0) : handle(h) {}
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    bool Init(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
    bool Upload() override { return true; }
    SurfacePort* GetSurfaceLevel(std::uint32_t) override { return nullptr; }
    std::uint32_t GetMemorySize() const override { return 0; }
    void* GetCoreHandle() override { return reinterpret_cast<void*>(handle); }
    std::uintptr_t handle;
};

// The factory is a plain function without arguments, so the surface it should return has to reach
// it through a global. The test sets it beforehand and clears it afterwards.
HandleSurface* g_madeSurface = nullptr;
SurfacePort* MakeHandleSurface()
{
    return g_madeSurface;
}

} // namespace corelibtest

TEST_F(CoreLibFixture, frameBracketsAndQueriesShouldGoToTheLibrary)
{
    device->BeginFrame();
    EXPECT_TRUE(device->IsInFrame());
    device->EndFrame();
    EXPECT_FALSE(device->IsInFrame());
    device->UnbindTextures();
    // One EndFrame on the device makes two library calls. The name FinishFrame also shows that a
    // scratch pointer was passed, since the library logs "?" without one.
    EXPECT_EQ(library.log, (std::vector<std::string>{"BeginFrame", "EndFrame", "FinishFrame", "UnbindTextures"}));
    EXPECT_EQ(device->GetAvailableTextureMemory(), 1u << 28);
    EXPECT_TRUE(device->SupportsQuery(4));
    EXPECT_FALSE(device->SupportsQuery(1));
    EXPECT_TRUE(device->IsRenderTargetVFlipped());
    EXPECT_TRUE(device->CheckDeviceLost());
    library.lostDevice = true;
    EXPECT_FALSE(device->CheckDeviceLost());
}

TEST_F(CoreLibFixture, copiesShouldNeedBothLibraryObjects)
{
    // plain has handle 0 and so reports no library object. Copies from or to such a surface fail
    // without a call, which is why they are missing from the log below.
    HandleSurface source(7), destination(9), plain;
    EXPECT_EQ(device->GetRenderTargetData(source, destination), S_OK);
    EXPECT_EQ(device->GetRenderTargetData(plain, destination), static_cast<std::int32_t>(E_FAIL));
    HandleTexture from(3), to(4), none;
    EXPECT_EQ(device->ReadBackTexture(from, to), S_OK);
    EXPECT_EQ(device->ReadBackTexture(from, none), static_cast<std::int32_t>(E_FAIL));
    library.copyAnswer = -5;
    // The library's own code -5 is not passed on: the caller sees E_FAIL for any failed copy
    // checked here. The call itself was made and is logged.
    EXPECT_EQ(device->GetRenderTargetData(source, destination), static_cast<std::int32_t>(E_FAIL));
    // The unscaled rectangle copy: (10, 20)-(110, 70) lands at (5, 5) as 100 × 50 pixels.
    device->StretchRect(source, 10, 20, 110, 70, destination, 5, 5);
    device->StretchRect(plain, 10, 20, 110, 70, destination, 5, 5);
    device->StretchTextureRegion(source, destination);
    device->StretchTextureRegion(source, plain);
    EXPECT_EQ(library.log, (std::vector<std::string>{"CopyFromTarget(9, 7)", "CopyFromTexture(4, 3)",
                                                     "CopyFromTarget(9, 7)", "CopyRect(9, 7, 10, 20, 100, 50, 5, 5)",
                                                     "CopyWhole(9, 7)"}));
}

// The shadowed ambient sample reads what was drawn into a target through the same copy.
TEST_F(CoreLibFixture, aRenderTargetShouldBeReadBackThroughTheLibrarysTargetCopy)
{
    HandleSurface target(7);
    auto* readable = new CoreLibSurface(&library);
    ASSERT_TRUE(readable->Init(16, 16, 21, 1)); // a library surface at once
    ASSERT_NE(readable->GetCoreHandle(), nullptr);
    library.log.clear();
    EXPECT_TRUE(device->CopyRenderTargetToSurface(target, *readable));
    ASSERT_EQ(library.log.size(), 1u);
    // The new surface's number is not fixed, so the line is checked in two parts: rfind with
    // position 0 tests how it starts, and the next check finds the source handle 7 at its end.
    EXPECT_EQ(library.log[0].rfind("CopyFromTarget(", 0), 0u);
    EXPECT_NE(library.log[0].find(", 7)"), std::string::npos) << "from the target";
    HandleSurface none;
    EXPECT_FALSE(device->CopyRenderTargetToSurface(none, *readable));
    readable->Release();
}

TEST_F(CoreLibFixture, aScreenshotShouldHandTheBackBufferToANewSurface)
{
    HandleSurface made;
    g_madeSurface = &made;
    // The factory table is shared by all tests, so the entry is taken out again at the end.
    GetRenderResourceFactories().createSurface = &MakeHandleSurface;
    EXPECT_EQ(device->CaptureScreen(), &made);
    EXPECT_EQ(made.attached, reinterpret_cast<void*>(std::uintptr_t{0xC0}));
    EXPECT_EQ(library.released, 1); // the local reference to the library surface
    // A surface that refuses the library surface is released.
    made.attachAnswer = -1;
    EXPECT_EQ(device->CaptureScreen(), nullptr);
    // The count started at 1, and the device gives up that one reference when the attach fails.
    EXPECT_EQ(made.references, 0);
    EXPECT_EQ(library.released, 2);
    // A failed capture releases what came back and makes no surface.
    library.captureAnswer = false;
    EXPECT_EQ(device->CaptureScreen(), nullptr);
    EXPECT_EQ(library.released, 3);
    library.captureHandsSurface = false;
    EXPECT_EQ(device->CaptureScreen(), nullptr);
    // With no surface handed back there is nothing to release, so the count stays at 3.
    EXPECT_EQ(library.released, 3);
    GetRenderResourceFactories().createSurface = nullptr;
    g_madeSurface = nullptr;
}

TEST_F(CoreLibFixture, shaderBindingsShouldPassUpToEightHandles)
{
    std::vector<void*> buffers(10);
    // Entry i holds handle i + 1, except entry 1, which is null. This makes it visible in the log
    // that a null keeps its slot and does not move the others up.
    for (std::size_t i = 0; i < buffers.size(); ++i)
        buffers[i] = i == 1 ? nullptr : reinterpret_cast<void*>(std::uintptr_t{i + 1});
    // Ten are passed, but only the first eight handles reach the library.
    device->SetShaderInputBuffers(0, 10, buffers.data());
    HandleTexture withObject(42), without;
    TexturePort* textures[2] = {&withObject, &without};
    device->SetShaderInputTextures(0, 2, textures);
    device->SetShaderOutputTextures(0, 1, textures);
    // A null texture is passed on as handle 0, which is how a slot is emptied; a texture without a
    // library object comes out the same way.
    TexturePort* cleared[1] = {nullptr};
    device->SetShaderOutputTextures(0, 1, cleared);
    // The first slot moves the target and not the source: slot 2 gets entry 0 of the list, handle
    // 1.
    device->SetShaderOutputBuffers(2, 1, buffers.data());
    EXPECT_EQ(library.log,
              (std::vector<std::string>{"SetShaderInputBuffers(0: 1 0 3 4 5 6 7 8)", "SetShaderInputTextures(0: 42 0)",
                                        "SetShaderOutputTextures(0: 42)", "SetShaderOutputTextures(0: 0)",
                                        "SetShaderOutputBuffers(2: 1)"}));
}
