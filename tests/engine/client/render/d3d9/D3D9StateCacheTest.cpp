/*
 * Checks that the D3D9 state cache passes on real changes only and translates values where the
 * device needs it. The device's setters and the cache's own methods work on the same remembered
 * state, so the tests use both. A test sets a starting state, often clears the call log, makes the
 * change, and then reads either the logged calls or the state held by the null device.
 */
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/d3d9/D3D9StateCache.h"

using namespace rendertest;
using namespace platform::d9;

class StateCacheFixture : public RenderFixture {
protected:
    // The log is cleared last, because calls made while the engine starts would otherwise be
    // counted by the tests. Both pointers are borrowed from the running engine and are not
    // released here.
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        device = GetCurrentD3D9Device();
        ASSERT_NE(device, nullptr);
        cache = &device->StateCache();
        ClearCallLog();
    }
    RenderDeviceD3D9* device = nullptr;
    D3D9StateCache* cache = nullptr;
};

namespace d3d9statetest {

// Stands for a texture that has no device object to offer at the moment.
class NotReadyTexture final : public D3D9BindableTexture {
public:
    IDirect3DBaseTexture9* GetBindableTexture() override { return nullptr; }
};

} // namespace d3d9statetest
using namespace d3d9statetest;

TEST_F(StateCacheFixture, theSameStencilReferenceTwiceShouldSendOneCall)
{
    device->SetStencilRef(5);
    device->SetStencilRef(5);
    // The log prints the state number and then the value, so one entry means that the second,
    // equal request stopped at the cache.
    EXPECT_EQ(CallsNamed("SetRenderState"), std::vector<std::string>{"SetRenderState(57, 5)"});
}

TEST_F(StateCacheFixture, afterTheResetTheResetValuesShouldSendNothing)
{
    ASSERT_TRUE(device->ResetStateCache());
    // The reset may send calls of its own, so only what follows it is examined.
    ClearCallLog();
    device->SetStencilRef(0);
    device->SetStencilMask(255);
    device->SetFillMode(3);
    cache->SetCullMode(1);
    cache->SetSamplerAddress(3, 1, 1);
    cache->SetColorStage(2, 1, 0, 0);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty log.
    EXPECT_TRUE(GetCallLog().empty()) << FormatCall(GetCallLog().front());
}

struct BlendCase {
    std::uint32_t source, destination;
    // The value expected in render state 27 after the change.
    std::uint32_t enabled;
};

class StateCacheBlend : public StateCacheFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(StateCacheBlend, blendingShouldBeOffOnlyForOneZero)
{
    // Blending is on after this call. A case that keeps it on must therefore send nothing for
    // state 27, and a case that turns it off must send exactly one call.
    cache->SetBlend(5, 6, 1); // a known different state first
    ClearCallLog();
    cache->SetBlend(GetParam().source, GetParam().destination, 1);
    // The comma after 27 keeps longer state numbers that begin with the same digits out of the
    // match.
    const auto enable = CallsNamed("SetRenderState(27,");
    const std::string expected = "SetRenderState(27, " + std::to_string(GetParam().enabled) + ")";
    if (GetParam().enabled == 1)
        EXPECT_TRUE(enable.empty()); // already on
    else
        EXPECT_EQ(enable, std::vector<std::string>{expected});
}

// Only source 2 with destination 1 turns blending off. The swapped pair and the pair 2, 2 leave it
// on, so neither factor decides alone.
INSTANTIATE_TEST_SUITE_P(D3D9StateCache, StateCacheBlend,
                         ::testing::Values(BlendCase{2, 1, 0}, BlendCase{1, 2, 1}, BlendCase{5, 6, 1},
                                           BlendCase{2, 2, 1}));

TEST_F(StateCacheFixture, depthTestShouldFollowDepthWriteAndFunction)
{
    cache->SetDepthFunc(8);
    // With function 8 and no writes the depth test is expected to be off altogether. Function 4
    // needs it back on, even though writing stays off.
    cache->SetDepthWrite(0);
    EXPECT_EQ(device->GetDevice() != nullptr, true);
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->renderStates[D3DRS_ZENABLE], 0u);
    cache->SetDepthFunc(4);
    EXPECT_EQ(state->renderStates[D3DRS_ZENABLE], 1u);
    EXPECT_EQ(state->renderStates[D3DRS_ZWRITEENABLE], 0u);
}

TEST_F(StateCacheFixture, missingCapabilitiesShouldRememberWithoutSending)
{
    cache->Caps().colorWriteMasks = false;
    cache->Caps().multisample = false;
    device->SetColorWriteMask(3);
    EXPECT_EQ(cache->GetColorWriteMask(), 3u);
    const bool before = device->GetMultisampleAntialias();
    // Asking for the opposite of the current value makes this a real change request. Unlike the
    // colour mask, which is remembered, the multisample setting must keep its old value.
    device->SetMultisampleAntialias(!before);
    EXPECT_EQ(device->GetMultisampleAntialias(), before);
    EXPECT_TRUE(GetCallLog().empty());
}

TEST_F(StateCacheFixture, bilinearFilteringShouldSendAPointMipFilter)
{
    cache->textureFiltering = D3D9StateCache::kFilteringBilinear;
    // All three filters are requested as 2, but bilinear mode lowers the mip filter to 1 and
    // leaves the minification filter alone.
    cache->SetSamplerFilter(0, 2, 2, 2);
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    EXPECT_EQ(state->samplerStates[0][D3DSAMP_MIPFILTER], 1u);
    EXPECT_EQ(state->samplerStates[0][D3DSAMP_MINFILTER], 2u);
}

TEST_F(StateCacheFixture, anisotropicFilteringShouldFallBackToLinearWithoutTheCapability)
{
    cache->textureFiltering = D3D9StateCache::kFilteringAnisotropic;
    // Only the minification capability is present, so that filter becomes 3 while magnification
    // falls back to 2.
    cache->Caps().textureFilterCaps = D3DPTFILTERCAPS_MINFANISOTROPIC;
    cache->SetSamplerFilter(1, 2, 2, 1);
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    EXPECT_EQ(state->samplerStates[1][D3DSAMP_MINFILTER], 3u);
    EXPECT_EQ(state->samplerStates[1][D3DSAMP_MAGFILTER], 2u);
}

TEST_F(StateCacheFixture, aTextureThatIsNotReadyShouldKeepThePreviousBinding)
{
    NotReadyTexture texture;
    EXPECT_FALSE(cache->SetTexture(0, &texture));
    EXPECT_TRUE(CallsNamed("SetTexture").empty());
    // The same texture was refused on stage 0, so the true result here comes from the stage number
    // alone.
    EXPECT_TRUE(cache->SetTexture(9, &texture)); // beyond the stages: ignored
}

TEST_F(StateCacheFixture, alphaToCoverageShouldUseTheVendorCodes)
{
    cache->Caps().alphaToCoverage = true;
    cache->Caps().atocMethod = true;
    device->SetAlphaToCoverage(true);
    // Switching the method between the calls sends the first enable through state 181 and the
    // later disable and enable through state 154.
    cache->Caps().atocMethod = false;
    device->SetAlphaToCoverage(false);
    device->SetAlphaToCoverage(true);
    EXPECT_EQ(
        CallsNamed("SetRenderState"),
        (std::vector<std::string>{"SetRenderState(181, " + std::to_string(FourLetters('A', 'T', 'O', 'C')) + ")",
                                  "SetRenderState(154, " + std::to_string(FourLetters('A', '2', 'M', '0')) + ")",
                                  "SetRenderState(154, " + std::to_string(FourLetters('A', '2', 'M', '1')) + ")"}));
}

TEST_F(StateCacheFixture, aDisabledColourStageShouldSkipItsArguments)
{
    cache->SetColorStage(0, 4, 2, 0); // modulate texture with diffuse
    ClearCallLog();
    cache->SetColorStage(0, 1, 3, 3);
    EXPECT_EQ(CallsNamed("SetTextureStageState"), std::vector<std::string>{"SetTextureStageState(0, 1, 1)"});
    cache->SetColorStage(0, 2, 3, 3);
    // The log was not cleared after the disable, so the three calls are that one plus the new
    // operation and its first argument. The second argument is not sent for operation 2.
    EXPECT_EQ(CallsNamed("SetTextureStageState").size(), 3u); // op and first argument only
}

TEST_F(StateCacheFixture, fogColourWithinTheToleranceShouldCountAsUnchanged)
{
    cache->SetFog({0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, 100.0f);
    ClearCallLog();
    // Red differs by 0.0001 and the distances are equal, which must not cause any call.
    cache->SetFog({0.5001f, 0.5f, 0.5f, 1.0f}, 1.0f, 100.0f);
    EXPECT_TRUE(GetCallLog().empty());
}
