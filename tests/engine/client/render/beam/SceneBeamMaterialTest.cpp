// The program's beam hooks against a held material instance: a part is drawn once per pass of
// its material, and the beam waits until the textures those passes draw from are ready.
#include <gtest/gtest.h>

#include <memory>

#include "../material/TwoPassMaterialWorld.h"
#include "engine/client/render/beam/SceneBeamServices.h"

namespace {

constexpr DID kBeamMaterial = 0x2B000021;
constexpr DID kBeamInstance = 0x31000021;
constexpr DID kBeamTexture = 0x05000021;

class SceneBeamMaterialTest : public materialtest::TwoPassMaterialWorld {
protected:
    void SetUp() override
    {
        texture = materialDevice.AddTexture(kBeamTexture);
        Build(kBeamMaterial, kBeamInstance, texture);
        InstallSceneBeamServices();
    }
    void TearDown() override
    {
        ShutdownSceneBeamServices();
        TwoPassMaterialWorld::TearDown();
    }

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
