/*
 * Feeds hand-written collision triangles through a registered fake source to a
 * LandscapeBlockObject and checks the gathered polygons and the mesh made from them. The collision
 * source, debug material source and trace sink are global, so each test puts back null in those it
 * sets.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeTrace.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"

using namespace landscapetest;

namespace {

class FakeCollisionSource : public LandscapeCollisionSource {
public:
    FakeCollisionSource() { SetLandscapeCollisionSource(this); }
    ~FakeCollisionSource() override
    {
        SetLandscapeCollisionSource(nullptr);
        data.Release();
    }
    const LandBlockData* FindLoadedBlockData(const Position&) override { return loaded ? &data : nullptr; }
    bool GetCollisionShapes(const LandBlockData&, bool secondary, std::vector<LandscapeCollisionShape>& out) override
    {
        // Records which list was requested, even when the call then reports that there is none.
        asked.push_back(secondary);
        if (!hasList) return false;
        out = shapes;
        return true;
    }
    // Reference counted, so it is created on the heap and given up with Release in the destructor.
    LandBlockData& data = *new LandBlockData();
    bool loaded = true;
    bool hasList = true;
    std::vector<LandscapeCollisionShape> shapes;
    std::vector<bool> asked;
};

// The trace sink is a lambda without captures, so the count lives in a static it can reach. It
// outlasts a test and must be reset before use.
int& TraceCount()
{
    static int count = 0;
    return count;
}

MaterialInstance* NewDebugMaterial()
{
    return new MaterialInstance();
}

} // namespace

TEST(LandscapePhysicsMeshTest, theBlocksCollisionTrianglesShouldBecomeACachedSlopeMesh)
{
    FakeCollisionSource source;
    source.shapes = {{{0, 0, 0, 5, 0, 0, 5, 5, 0}}, {{0, 0, 0, 0, 5, 5, 0, 0, 5}}};
    SetDebugMaterialSource(&NewDebugMaterial);
    LandscapeBlockObject object(true);
    std::vector<Polygon> gathered;
    ASSERT_TRUE(GatherCollisionTriangles(object, gathered));
    ASSERT_EQ(gathered.size(), 2u);
    // The first triangle lies flat in z = 0. Its normal may point either way, so only the size is
    // checked.
    EXPECT_EQ(std::fabs(gathered[0].plane.normal.z), 1.0f);
    EXPECT_EQ(source.asked, std::vector<bool>{true}) << "the secondary kind asks for the secondary list";
    RenderMesh* mesh = object.GetPhysicsVisualMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(object.GetPhysicsVisualMesh(), mesh);
    // Two triangles of three vertices each, with none shared.
    EXPECT_EQ(mesh->VertexBufferAt(0)->GetCount(), 6u);
    SetDebugMaterialSource(nullptr);
}

TEST(LandscapePhysicsMeshTest, aFailedBuildShouldBeTracedAndTriedAgain)
{
    FakeCollisionSource source;
    source.loaded = false;
    SetDebugMaterialSource(&NewDebugMaterial);
    SetLandscapeTraceSink([](const char*) { ++TraceCount(); });
    TraceCount() = 0;
    LandscapeBlockObject object(false);
    std::vector<Polygon> gathered;
    EXPECT_TRUE(GatherCollisionTriangles(object, gathered)) << "a block not loaded gives an empty list";
    EXPECT_TRUE(gathered.empty());
    EXPECT_EQ(object.GetPhysicsVisualMesh(), nullptr) << "an empty list makes no mesh";
    EXPECT_EQ(object.GetPhysicsVisualMesh(), nullptr);
    // One trace for each call: a failure is not cached, so the second call tries again.
    EXPECT_EQ(TraceCount(), 2);
    SetLandscapeTraceSink(nullptr);
    SetDebugMaterialSource(nullptr);
}
