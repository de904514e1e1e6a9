// The default particle draw target draws a batch once per pass of its description's material
// instance, with the pass's device state; without an instance it draws once as it stands.
#include <gtest/gtest.h>

#include <memory>

#include "../RenderTestSupport.h"
#include "../material/MaterialTestSupport.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace {

constexpr DID kParticleMaterial = 0x2B000011;
constexpr DID kInstance = 0x31000011;

class PassCountingDevice final : public rendertest::PlainDevice {
public:
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer&, const std::array<float, 4>& tint,
                           const std::array<float, 3>&, bool, double) override
    {
        ++passes;
        lastAlpha = tint[3];
        return acceptPasses;
    }
    bool DrawIndexedPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t, IndexBuffer&, std::uint32_t,
                              std::uint32_t) override
    {
        ++draws;
        return true;
    }
    int passes = 0;
    int draws = 0;
    float lastAlpha = 0.0f;
    bool acceptPasses = true;
};

class ParticleMaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The material keeps its passes as stored: no device analysis drops any.
        materialDevice.renderData = false;
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterMaterialTypes());
        auto* material = new Material();
        material->SetDID(kParticleMaterial);
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<MaterialPass>();
            pass->stages.push_back(std::make_unique<LayerStage>());
            material->passes.push_back(std::move(pass));
        }
        ASSERT_TRUE(GetTypeCacheOf(Material::kDataType)->Adopt(material));
        material->Release();
        auto* instance = new MaterialInstance();
        instance->SetDID(kInstance);
        instance->materialId = kParticleMaterial;
        ASSERT_TRUE(instance->Resolve());
        ASSERT_TRUE(GetTypeCacheOf(MaterialInstance::kDataType)->Adopt(instance));
        instance->Release();
        batch.vertices = &vertices;
        batch.indices = &indices;
        batch.primitiveCount = 2;
        batch.vertexCount = 4;
        batch.tint = {1.0f, 1.0f, 1.0f, 0.25f};
    }
    void TearDown() override
    {
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    bool Draw() { return ParticleRenderBuffers::GetDrawTarget().DrawBatch(batch); }

    PassCountingDevice device;
    materialtest::FakeMaterialDevice materialDevice;
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    VertexBuffer vertices;
    IndexBuffer indices;
    ParticleBatch batch;
};

TEST_F(ParticleMaterialTest, aBatchIsDrawnOncePerPassOfItsMaterialWithItsTint)
{
    batch.material = kInstance;
    EXPECT_TRUE(Draw());
    EXPECT_EQ(device.passes, 2);
    EXPECT_EQ(device.draws, 2);
    EXPECT_EQ(device.lastAlpha, 0.25f);
}

TEST_F(ParticleMaterialTest, passesWhoseStateCannotBeSetAreLeftOut)
{
    batch.material = kInstance;
    device.acceptPasses = false;
    EXPECT_FALSE(Draw());
    EXPECT_EQ(device.passes, 2);
    EXPECT_EQ(device.draws, 0);
}

TEST_F(ParticleMaterialTest, withoutAMaterialInstanceTheBatchDrawsOnceAsItStands)
{
    for (DID material : {DID{0}, DID{0x31000099}}) {
        device.draws = 0;
        batch.material = material;
        EXPECT_TRUE(Draw()) << material;
        EXPECT_EQ(device.draws, 1) << material;
    }
    EXPECT_EQ(device.passes, 0);
}

} // namespace
