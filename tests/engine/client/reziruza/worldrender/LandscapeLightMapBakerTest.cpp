/*
 * Bakes a light map from two flat landscape blocks on a real render device and checks when a bake
 * runs, what it counts and what it leaves bound. The baker starts out due, stays due while it gets
 * no blocks, and after a successful bake waits for a request. The fixture owns the meshes and
 * hands them over as plain pointers, and one baker is carried through the whole sequence, so each
 * count builds on the calls before it.
 */
#include "engine/client/reziruza/worldrender/LandscapeLightMapBaker.h"

#include <gtest/gtest.h>

#include "../../render/RenderTestSupport.h"
#include "../../render/landscape/LandscapeTestSupport.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/LandscapeMesh.h"

using namespace rendertest;

namespace {

CellLocation BlockAt(std::uint8_t x)
{
    CellLocation c;
    c.region = 1;
    c.blockX = x;
    c.blockY = 10;
    c.cell = CellOutside;
    return c;
}

} // namespace

class LandscapeLightMapBakerTest : public RenderFixture {
protected:
    void SetUp() override
    {
        // Real device textures: the bake draws into one.
        GetRenderResourceFactories().createTexture = nullptr;
        ASSERT_TRUE(StartEngine());
        device = GetCurrentRenderDevice();
        ASSERT_NE(device, nullptr);
        landscapetest::MakeFlatBlock(*services.block, 100);
        services.AddTerrain(7, 0);
        // Static object shadows give the blocks the coordinate set the bake writes.
        services.options.staticObjectShadows = 1;
        services.caps.pixelShaderLevel = 3;
        services.caps.shadowFormat = true;
        for (std::uint8_t x : {10, 11}) {
            meshes.push_back(std::make_unique<LandscapeMesh>(false));
            ASSERT_TRUE(meshes.back()->Build(BlockAt(x), 0.0f, 0.0f, 1, true, false, false, nullptr));
        }
    }
    std::vector<LandscapeMesh*> Meshes() const
    {
        std::vector<LandscapeMesh*> out;
        for (const auto& mesh : meshes)
            out.push_back(mesh.get());
        return out;
    }
    // The two places go with the two meshes of SetUp, the second 160 along x. They are passed even
    // when the list is empty, so the mesh list is what decides whether there is anything to bake.
    bool Bake(LandscapeLightMapBaker& baker, const std::vector<LandscapeMesh*>& list, std::uint32_t size = 128)
    {
        return baker.BakeIfDue(*device, Vec3(0.3f, 0.2f, -1.0f), Vec3(80.0f, 80.0f, 20.0f), list,
                               {Vec3(), Vec3(160.0f, 0.0f, 0.0f)}, size, 0.0);
    }
    RenderDevice* device = nullptr;
    // Declared before the meshes and so destroyed after them, which keeps the services in place
    // while the meshes go.
    landscapetest::FakeLandscapeServices services;
    std::vector<std::unique_ptr<LandscapeMesh>> meshes;
};

TEST_F(LandscapeLightMapBakerTest, aBakeShouldWaitForBlocksRunOnceAndAgainOnlyWhenAskedOrResized)
{
    LandscapeLightMapBaker baker;
    EXPECT_TRUE(baker.IsDue()) << "the first chance bakes";
    EXPECT_FALSE(Bake(baker, {}));
    EXPECT_TRUE(baker.IsDue()) << "without blocks the bake waits";
    // Noted before the frame begins, to be compared after the bake has drawn into a target of its
    // own.
    SurfacePort* before = device->GetBoundTarget(0);
    device->BeginFrame();
    ASSERT_TRUE(Bake(baker, Meshes())) << baker.CountFailures() << " failed";
    EXPECT_EQ(device->GetBoundTarget(0), before) << "the frame's targets are bound again";
    EXPECT_FALSE(baker.IsDue());
    EXPECT_EQ(baker.CountBakes(), 1u);
    // One patch for each of the two block meshes.
    EXPECT_EQ(baker.CountLastPatches(), 2u);
    ASSERT_NE(baker.GetTarget(), nullptr);
    EXPECT_EQ(baker.GetSize(), 128u);
    EXPECT_FALSE(Bake(baker, Meshes())) << "not due";
    EXPECT_EQ(baker.CountBakes(), 1u);
    baker.Request();
    // The request and the new size meet in one call, and the count rises from 1 to 2: a single
    // bake serves both.
    ASSERT_TRUE(Bake(baker, Meshes(), 64));
    EXPECT_EQ(baker.GetSize(), 64u) << "a new size makes a new target";
    EXPECT_EQ(baker.CountBakes(), 2u);
    EXPECT_EQ(baker.CountFailures(), 0u);
    device->EndFrame();
    baker.Release();
    EXPECT_EQ(baker.GetTarget(), nullptr);
}
