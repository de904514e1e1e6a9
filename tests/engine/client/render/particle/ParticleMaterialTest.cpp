// The default particle draw target draws a batch once per pass of its description's material
// instance, with the pass's device state; without an instance it draws once as it stands.
#include <gtest/gtest.h>

#include <memory>

#include "../material/TwoPassMaterialWorld.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"

namespace {

constexpr DID kParticleMaterial = 0x2B000011;
constexpr DID kInstance = 0x31000011;

class ParticleMaterialTest : public materialtest::TwoPassMaterialWorld {
protected:
    void SetUp() override
    {
        // The batches below name the instance, not the material it is built with.
        Build(kParticleMaterial, kInstance);
        batch.vertices = &vertices;
        batch.indices = &indices;
        batch.primitiveCount = 2;
        batch.vertexCount = 4;
        // An alpha other than 1 lets the test see that the batch's tint reaches the device.
        batch.tint = {1.0f, 1.0f, 1.0f, 0.25f};
    }
    bool Draw() { return ParticleRenderBuffers::GetDrawTarget().DrawBatch(batch); }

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
    // The device still counts both attempts to set a pass, but a refused pass must not draw with
    // whatever state was left behind, and the batch reports failure when nothing was drawn.
    device.acceptPasses = false;
    EXPECT_FALSE(Draw());
    EXPECT_EQ(device.passes, 2);
    EXPECT_EQ(device.draws, 0);
}

TEST_F(ParticleMaterialTest, withoutAMaterialInstanceTheBatchDrawsOnceAsItStands)
{
    // No id and an id without an instance behave alike: one draw, no pass set, and success.
    for (DID material : {DID{0}, DID{0x31000099}}) {
        // Draws add up across the loop, so each round starts from zero.
        device.draws = 0;
        batch.material = material;
        EXPECT_TRUE(Draw()) << material;
        EXPECT_EQ(device.draws, 1) << material;
    }
    EXPECT_EQ(device.passes, 0);
}

} // namespace
