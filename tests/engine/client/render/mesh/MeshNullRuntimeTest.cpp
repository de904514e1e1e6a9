/*
 * Draws a small indexed square through a Direct3D 9 runtime that logs its calls, and judges the
 * mesh and material code by that log instead of by pixels. The fixture starts the engine, builds
 * the mesh and then empties the log, so a test sees just the calls made by its own draw. The tests
 * go from a draw without materials, through a one-pass fixed-function material, to the choice of
 * the default material layer, which is shared state outside the mesh.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "../material/MaterialTestSupport.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"

using namespace rendertest;

namespace meshnullruntime {

// A square of two triangles in level 0.
void BuildSquare(RenderMesh& mesh)
{
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    ASSERT_TRUE(
        mesh.AddIndexedBatch(0, nullptr, 4, -1, 4, vertexflags::kPosition, 0, 0, 0, -1, 6, 0, 0, &vertices, &indices));
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::memcpy(vertices->Lock(0, 4), positions, sizeof positions);
    vertices->Unlock();
    const std::uint16_t square[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices->Lock(), square, sizeof square);
    indices->Unlock();
    // The positions were copied in as raw bytes, so the upper bound is set by hand to the far
    // corner of the square.
    vertices->boundsMax = Vec3(1, 1, 0);
}

} // namespace meshnullruntime

class MeshNullRuntimeFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        mesh = new RenderMesh();
        meshnullruntime::BuildSquare(*mesh);
        // This has to come last: device calls made while starting or building would otherwise be
        // counted by the tests.
        platform::d9::ClearCallLog();
    }
    void TearDown() override { mesh->Release(); }
    RenderMesh* mesh = nullptr;
};

TEST_F(MeshNullRuntimeFixture, aLevelShouldDrawOneIndexedCallPerBatch)
{
    ASSERT_TRUE(mesh->DrawLevel(0, nullptr, 0));
    // The arguments read as triangle list (4), base vertex 0, lowest index 0, 4 vertices, start
    // index 0 and 2 primitives, from 6 indices / 3. Comparing whole vectors also fails on a second
    // call.
    EXPECT_EQ(CallsNamed("DrawIndexedPrimitive"), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"});
}

TEST_F(MeshNullRuntimeFixture, aFixedFunctionMaterialShouldSetItsStatesAndDrawOncePerPass)
{
    materialtest::FakeMaterialDevice materials;
    auto* material = new Material();
    auto pass = std::make_unique<MaterialPass>();
    pass->sourceBlend = 5;
    pass->destBlend = 6;
    pass->cullMode = 1;
    material->passes.push_back(std::move(pass));
    material->UpdateAnalysis();
    auto* runtime = new Material();
    runtime->isRuntimeCopy = true;
    ASSERT_TRUE(material->CopyTo(*runtime));
    // The pass kind is shared state that outlives a draw, so it is set before drawing.
    MeshDrawPassKind() = 0;
    ASSERT_TRUE(
        mesh->DrawLevelWithMaterials(0, nullptr, nullptr, 0, 0.0, nullptr, material, runtime, false, nullptr, 0));
    EXPECT_EQ(CallsNamed("DrawIndexedPrimitive").size(), 1u);
    EXPECT_FALSE(CallsNamed("SetRenderState").empty());
    material->Release();
    runtime->Release();
}

TEST_F(MeshNullRuntimeFixture, theDefaultLayerShouldBeTheOneTheDefaultInstanceNames)
{
    materialtest::FakeMaterialDevice materials;
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    SelectDefaultMaterialLayer(*device, false, 0, 0.0);
    EXPECT_EQ(CurrentDefaultLayer(false), 0xFF) << "no default instance";

    auto* material = new Material();
    material->passes.push_back(std::make_unique<MaterialPass>());
    material->passes.push_back(std::make_unique<MaterialPass>());
    material->passes[1]->flagsC = 0x8000; // never in the secondary key's mask
    material->UpdateAnalysis();
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    SetDefaultMaterialInstance(instance);
    SelectDefaultMaterialLayer(*device, false, 0, 0.0);
    EXPECT_EQ(CurrentDefaultLayer(false), 0);
    EXPECT_FALSE(CallsNamed("SetRenderState").empty());
    EXPECT_FALSE(SetDefaultMaterialVariant(*device, 1, 0.0)) << "Direct3D 9 devices keep their layer";
    // Forgetting brings back 0xFF even though the default instance is still set; a layer counts as
    // current again only after another selection.
    ForgetDefaultMaterialLayers();
    EXPECT_EQ(CurrentDefaultLayer(false), 0xFF);
    SetDefaultMaterialInstance(nullptr);
    instance->Release();
    material->Release();
}
