/*
 * Checks how a layer stage builds its sampler and holds its texture, and how texture transforms
 * change a matrix and pass through an archive. The sampler tests set fields or read an archive,
 * then call GetSamplerState, which builds the sampler, clears the change mark and keeps the object
 * until something changes. The texture tests follow ownership through reference counts and, on a
 * started device, through use counts and the keep-alive set. Tests that need the option pulse or
 * that set must start the engine before they make a stage.
 */
#include <cfloat>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "MaterialTestSupport.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialProperty.h"

using namespace materialtest;

class LayerStageFixture : public ::testing::Test {
protected:
    FakeMaterialDevice device;
};

TEST_F(LayerStageFixture, filterCodesShouldFollowTheFiltersAndTheFilteringOption)
{
    struct Case {
        std::uint32_t min, mag, mip, filtering;
        bool compare;
        std::uint32_t code;
    };
    // The codes fit 1 + 4(min-1) + 2(mag-1) + (mip-1) for filters 1 and 2: {1, 2, 2} gives 1 + 0 +
    // 2 + 1 = 4. Filtering 0 drops the mip part (8 becomes 7), filtering 4 gives 9, and comparing
    // adds 9 to either form.
    const Case cases[] = {
        {1, 1, 1, 1, false, 1}, {1, 2, 2, 1, false, 4}, {2, 1, 2, 1, false, 6},
        {2, 2, 2, 1, false, 8}, {2, 2, 2, 4, false, 9}, {2, 2, 2, 4, true, 18},
        {2, 2, 2, 0, false, 7}, {3, 2, 2, 1, false, 9}, {1, 1, 1, 1, true, 10},
    };
    for (const Case& c : cases) {
        LayerStage stage;
        stage.minFilter = c.min, stage.magFilter = c.mag, stage.mipFilter = c.mip;
        stage.compareSampling = c.compare;
        EXPECT_EQ(stage.SamplerFilterCode(c.filtering), c.code) << c.min << c.mag << c.mip << "/" << c.filtering;
    }
}

TEST_F(LayerStageFixture, aShadowStageFromTheArchiveShouldCompareWithAWhiteBorder)
{
    LayerStage written;
    // Source kind 2 is what turns comparison on: compareSampling is not set here, yet it is true
    // after the read.
    written.sourceKind = 2;
    written.addressV = 3;
    LayerStage stage;
    ASSERT_EQ(Read(stage, Write(written)), S_OK);
    EXPECT_TRUE(stage.compareSampling);
    EXPECT_TRUE(stage.samplerChanged);
    MaterialSamplerState* sampler = nullptr;
    ASSERT_EQ(stage.GetSamplerState(sampler), S_OK);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->description.border, (std::array<float, 4>{1, 1, 1, 1}));
    // All three filters are 2 by default, which gives code 8, and comparison adds 9.
    EXPECT_EQ(sampler->description.filter, 17u);
    EXPECT_EQ(sampler->description.addressV, 3u);
    EXPECT_EQ(sampler->description.maxAnisotropy, 4u);
    EXPECT_EQ(sampler->description.maxLod, FLT_MAX);
    EXPECT_FALSE(stage.samplerChanged);
    sampler->Release();

    // When the device cannot make a sampler, the caller gets the failure code and its pointer
    // stays null.
    device.failSamplers = true;
    LayerStage none;
    MaterialSamplerState* missing = nullptr;
    EXPECT_EQ(none.GetSamplerState(missing), E_FAIL);
    EXPECT_EQ(missing, nullptr);
}

// A filtering change (here the anisotropy) reaches stages whose sampler is already built only
// through the pulse, and for the one step it lasts.
class LayerStageOnADevice : public rendertest::RenderFixture {
protected:
    // This body runs before the device member is destroyed, so the engine is reset while the
    // device still exists.
    ~LayerStageOnADevice() override { ResetRenderEngineForTesting(); }
    FakeMaterialDevice device;
};

TEST_F(LayerStageOnADevice, aTextureFilterChangeShouldRebuildBuiltSamplersForOneStep)
{
    ASSERT_TRUE(StartEngine());
    // Two steps before the stage is made let a change left over from the start come and go;
    // otherwise its pulse could rebuild the sampler that the test expects to be kept.
    ApplyChangedRenderOptions();
    ApplyChangedRenderOptions();
    LayerStage stage;
    MaterialSamplerState* sampler = nullptr;
    ASSERT_EQ(stage.GetSamplerState(sampler), S_OK);
    MaterialSamplerState* const built = stage.samplerState;
    ASSERT_EQ(stage.GetSamplerState(sampler), S_OK);
    EXPECT_EQ(stage.samplerState, built) << "a sampler that nothing changed is kept";

    // Nothing on the stage itself is touched, so a new sampler here can come only from the option
    // change. With the default filters, filtering 4 moves the code from 8 to 9.
    device.filtering = 4;
    SetRenderOption("Render.AnisotropicQuality", std::int32_t{8});
    ApplyChangedRenderOptions();
    ASSERT_EQ(stage.GetSamplerState(sampler), S_OK);
    EXPECT_NE(stage.samplerState, built);
    EXPECT_EQ(stage.samplerState->description.filter, stage.SamplerFilterCode(4));

    // No option changed since the last step, so this one ends the pulse.
    ApplyChangedRenderOptions();
    MaterialSamplerState* const rebuilt = stage.samplerState;
    ASSERT_EQ(stage.GetSamplerState(sampler), S_OK);
    EXPECT_EQ(stage.samplerState, rebuilt) << "the pulse lasts one step";
    sampler->Release();
}

TEST_F(LayerStageFixture, texturesShouldBeKeptReplacedOrDroppedById)
{
    RenderTexture* texture = device.AddTexture(0x05000010);
    LayerStage stage;
    ASSERT_TRUE(stage.SetTexture(0x05000010));
    EXPECT_EQ(stage.texture, texture);
    // One reference is the fake device's and one the stage's.
    EXPECT_EQ(texture->GetRefCount(), 2);
    EXPECT_TRUE(stage.SetTexture(0x05000010));
    EXPECT_EQ(texture->GetRefCount(), 2) << "the same id keeps the texture";
    // A failed load still stores the new id, so afterwards textureId and texture name different
    // things; the return value is what tells the caller.
    EXPECT_FALSE(stage.SetTexture(0x05000011));
    EXPECT_EQ(stage.textureId, 0x05000011u);
    EXPECT_EQ(stage.texture, texture) << "an id the cache cannot deliver keeps the old texture";
    EXPECT_TRUE(stage.SetTexture(InvalidDID));
    EXPECT_EQ(stage.texture, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);

    ASSERT_TRUE(stage.SetTextureObject(texture));
    EXPECT_EQ(stage.textureId, 0x05000010u);
    LayerStage target;
    target.name = "Kept";
    // With true as the first argument the target's name is left alone, while the texture is shared
    // and gains a third reference.
    ASSERT_TRUE(stage.CopyTo(true, target));
    EXPECT_STREQ(target.name.CStr(), "Kept");
    EXPECT_EQ(target.texture, texture);
    EXPECT_EQ(texture->GetRefCount(), 3);
}

TEST(TextureTransformTest, transformsShouldMultiplyTheirMatrixIn)
{
    TextureScroll scroll;
    scroll.waves[0] = Waveform::WaveformConstant(0.5f);
    scroll.waves[1] = Waveform::WaveformConstant(0.25f);
    TextureMatrix m = IdentityTextureMatrix();
    // With false the offsets land in elements 8 and 9, the third row; with true, below, in
    // elements 12 and 13, the fourth row.
    scroll.Apply(m, false, 0.0);
    EXPECT_EQ(m, (TextureMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.25f, 1, 0, 0, 0, 0, 1}));
    m = IdentityTextureMatrix();
    scroll.Apply(m, true, 0.0);
    EXPECT_EQ(m, (TextureMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1}));

    TextureRotate rotate;
    rotate.waves[0] = Waveform::WaveformConstant(90.0f);
    m = IdentityTextureMatrix();
    rotate.Apply(m, false, 0.0);
    // The row vector (1, 0, 0, 0) times m.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);

    TextureTransformChain chain;
    chain.waves[2] = Waveform::WaveformConstant(1.0f);
    chain.waves[3] = Waveform::WaveformConstant(1.0f);
    m = IdentityTextureMatrix();
    chain.Apply(m, false, 0.0);
    EXPECT_EQ(m, IdentityTextureMatrix());
}

TEST(TextureTransformTest, everyKindShouldSurviveTheArchiveAndClone)
{
    for (std::uint32_t kind = 1; kind <= 5; ++kind) {
        std::unique_ptr<TextureTransform> transform(CreateTextureTransform(kind));
        ASSERT_NE(transform, nullptr);
        transform->stageIndex = 7;
        // Some kinds may have no second waveform, so a null answer is skipped. Where there is one,
        // its value of 3 differs from a fresh transform's and shows whether reading and cloning
        // carry it.
        if (Waveform* wave = transform->GetWaveform(1)) *wave = Waveform::WaveformConstant(3.0f);
        const std::vector<std::uint8_t> bytes = Write(*transform);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], kind);
        std::unique_ptr<TextureTransform> read(CreateTextureTransform(kind));
        ASSERT_EQ(Read(*read, bytes), S_OK);
        EXPECT_EQ(read->GetStageIndex(), 7u);
        std::unique_ptr<TextureTransform> copy(read->Clone());
        // Comparing archives covers the written fields of every kind without a cast to each type.
        EXPECT_EQ(Write(*copy), bytes);
    }
    EXPECT_EQ(CreateTextureTransform(0), nullptr);
    EXPECT_EQ(CreateTextureTransform(6), nullptr);
}

// A started device's stages and properties use the keep-alive set: each one that takes an
// archive texture is a use, and letting go leaves the texture in the set, idle, for the purge.
class KeptTextureDevice final : public StartedMaterialDevice {
public:
    // The texture member is initialised before this body runs, so the device is never registered
    // without its texture. The destructor goes the other way: it unregisters first, then gives up
    // the device's reference.
    KeptTextureDevice() { SetMaterialDevice(this); }
    ~KeptTextureDevice() override
    {
        SetMaterialDevice(nullptr);
        texture->Release();
    }
    bool RenderDataLoaded() override { return true; }
    RenderTexture* LoadTexture(std::uint32_t id) override
    {
        if (id != texture->GetDID()) return nullptr;
        // The caller receives a reference of its own with each successful load.
        texture->AddRef();
        return texture;
    }
    RenderTexture* texture = [] {
        auto* made = new RenderTexture();
        made->SetDID(0x05000020);
        return made;
    }();
};

TEST_F(LayerStageOnADevice, aStartedDevicesTexturesShouldStayInTheKeepAliveSetAfterTheirLastUse)
{
    ASSERT_TRUE(StartEngine());
    const bool savedClient = TextureKeepAlive::clientFlag;
    // The flag is shared by the whole process, so it is saved and put back. The inner block
    // destroys the device before that happens.
    TextureKeepAlive::clientFlag = true;
    {
        KeptTextureDevice kept;
        TextureKeepAlive* set = GetTextureKeepAlive();
        ASSERT_NE(set, nullptr);
        RenderTexture* texture = kept.texture;
        {
            // Leaving this block destroys the stage and ends the last use, but not the set's
            // reference.
            LayerStage stage;
            ASSERT_TRUE(stage.SetTexture(0x05000020));
            LayerStage* copy = stage.Clone(false);
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(set->Contains(texture));
            EXPECT_EQ(texture->useCount, 2) << "the stage and its copy";
            delete copy;
            EXPECT_EQ(texture->useCount, 1);
        }
        EXPECT_EQ(texture->useCount, 0);
        EXPECT_TRUE(set->Contains(texture)) << "kept until the purge finds it idle";
        EXPECT_EQ(texture->GetRefCount(), 2) << "the device's and the set's";

        MaterialProperty property;
        property.SetTexture(texture);
        MaterialProperty copied;
        ASSERT_TRUE(property.CopyTo(copied));
        EXPECT_EQ(texture->useCount, 2);
        copied.SetTexture(nullptr);
        property.SetTexture(nullptr);
        EXPECT_EQ(texture->useCount, 0) << "every property's let-go is a release of its use";
        // The purge takes out the idle texture together with the set's reference, which leaves the
        // device's alone.
        TextureKeepAlive::PurgeIdle(-1.0f, 1u << 20);
        EXPECT_FALSE(set->Contains(texture));
        EXPECT_EQ(texture->GetRefCount(), 1);
    }
    TextureKeepAlive::clientFlag = savedClient;
}
