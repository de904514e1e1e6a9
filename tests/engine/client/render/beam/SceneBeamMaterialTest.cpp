// The program's beam hooks against a held material instance: a part is drawn once per pass of
// its material, and the beam waits until the textures those passes draw from are ready.
#include <gtest/gtest.h>

#include <memory>

#include "../RenderTestSupport.h"
#include "../material/MaterialTestSupport.h"
#include "engine/client/render/beam/SceneBeamServices.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialTypes.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace {

constexpr DID kBeamMaterial = 0x2B000021;
constexpr DID kBeamInstance = 0x31000021;
constexpr DID kBeamTexture = 0x05000021;

class BeamPassCountingDevice final : public rendertest::PlainDevice {
public:
    bool ApplyMaterialPass(const MaterialDrawState*, const MaterialLayer&, const std::array<float, 4>&,
                           const std::array<float, 3>&, bool, double) override
    {
        ++passes;
        return true;
    }
    int passes = 0;
};

class SceneBeamMaterialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        materialDevice.renderData = false;
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterMaterialTypes());
        auto* material = new Material();
        material->SetDID(kBeamMaterial);
        texture = materialDevice.AddTexture(kBeamTexture);
        for (int i = 0; i < 2; ++i) {
            auto pass = std::make_unique<MaterialPass>();
            auto stage = std::make_unique<LayerStage>();
            ASSERT_TRUE(stage->SetTextureObject(texture));
            pass->stages.push_back(std::move(stage));
            material->passes.push_back(std::move(pass));
        }
        ASSERT_TRUE(GetTypeCacheOf(Material::kDataType)->Adopt(material));
        material->Release();
        auto* instance = new MaterialInstance();
        instance->SetDID(kBeamInstance);
        instance->materialId = kBeamMaterial;
        ASSERT_TRUE(instance->Resolve());
        ASSERT_TRUE(GetTypeCacheOf(MaterialInstance::kDataType)->Adopt(instance));
        instance->Release();
        InstallSceneBeamServices();
    }
    void TearDown() override
    {
        ShutdownSceneBeamServices();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    BeamPassCountingDevice device;
    materialtest::FakeMaterialDevice materialDevice;
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    RenderTexture* texture = nullptr;
    BeamVertex vertices[6] = {};
};

TEST_F(SceneBeamMaterialTest, aPartIsDrawnWithEachPassOfItsHeldMaterial)
{
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    ASSERT_NE(hooks.drawPart, nullptr);
    // Not loaded yet: nothing is drawn for it.
    hooks.drawPart(kBeamInstance, vertices, 2);
    EXPECT_EQ(device.passes, 0);
    ASSERT_TRUE(hooks.loadMaterial(kBeamInstance));
    hooks.drawPart(kBeamInstance, vertices, 2);
    EXPECT_EQ(device.passes, 2);
}

TEST_F(SceneBeamMaterialTest, aMaterialIsReadyOnlyOnceItIsHeldAndItsTexturesAreReady)
{
    const SceneBeamHooks& hooks = GetSceneBeamHooks();
    EXPECT_FALSE(hooks.isMaterialReady(kBeamInstance));
    ASSERT_TRUE(hooks.loadMaterial(kBeamInstance));
    materialDevice.notReady[texture] = true;
    EXPECT_FALSE(hooks.isMaterialReady(kBeamInstance));
    materialDevice.notReady.clear();
    EXPECT_TRUE(hooks.isMaterialReady(kBeamInstance));
}

} // namespace
