// Picking against the meshes of cells and entities, and the vertex projection decals gather
// triangles with: segments reach the meshes in their own space, and what the meshes return
// comes back relative to the asking position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "SceneObjectDoubles.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/objects/CellSceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

Matrix4 Translation(const Vec3& t)
{
    Matrix4 m;
    m.SetRow(3, t, 1.0f);
    return m;
}

// A quarter turn about the vertical axis.
constexpr Quaternion kQuarterTurn{0.70710678f, 0.0f, 0.0f, 0.70710678f};

class SceneObjectGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSceneObjectKinds();
        GetSceneCullStamps() = SceneCullStamps{};
        GetSceneCullStamps().visibility = 5;
    }
    void TearDown() override { GetSceneCullStamps() = SceneCullStamps{}; }
};

// Mesh data keep the device's axes (the height second), as the drawing matrix reaches the
// device: a ray running down in the engine's axes runs down the mesh's second axis.
TEST_F(SceneObjectGeometry, aCellPicksItsMeshWithTheRayInMeshSpaceCappedAtTenThousand)
{
    FakeEnvironmentCell cell;
    std::unique_ptr<CellSceneObject> object(CellSceneObject::Create(&cell, 0));
    ASSERT_NE(object, nullptr);
    object->drawMatrix = Translation({10.0f, 0.0f, 0.0f});

    float fraction = -1.0f;
    std::uint32_t part = 9;
    EXPECT_FALSE(object->PickMesh(Ray({10.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 10.0f), fraction, part));
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(part, 0u);
    ASSERT_EQ(cell.mesh.rays.size(), 1u);
    EXPECT_TRUE(cell.mesh.rays[0].origin.ApproxEquals({0.0f, 5.0f, 0.0f}));
    EXPECT_TRUE(cell.mesh.rays[0].direction.ApproxEquals({0.0f, -1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(cell.mesh.rays[0].length, 10.0f);

    cell.mesh.hitFraction = 0.5f;
    EXPECT_TRUE(object->PickMesh(Ray({10.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 20000.0f), fraction, part));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_FLOAT_EQ(cell.mesh.rays[1].length, 10000.0f);
}

TEST_F(SceneObjectGeometry, anEntityPicksTheNearestOfItsPartsUnlessCulledOrInvisible)
{
    FakeSceneMesh far(1), near(1), miss(1);
    far.hitFraction = 0.8f;
    near.hitFraction = 0.3f;
    FakeRenderComponent component;
    component.model.AddPart(&far);
    component.model.AddPart(&miss);
    component.model.AddPart(&near);
    std::unique_ptr<EntitySceneObject> entity(EntitySceneObject::Create(&component, 0));
    ASSERT_NE(entity, nullptr);
    const Ray ray({0.0f, -5.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 10.0f);

    float fraction = 0.0f;
    std::uint32_t part = 0;
    ASSERT_TRUE(entity->PickMesh(ray, fraction, part));
    EXPECT_FLOAT_EQ(fraction, 0.3f);
    EXPECT_EQ(part, 2u);

    entity->SetAlpha(0.0001f);
    EXPECT_FALSE(entity->PickMesh(ray, fraction, part));
    entity->SetAlpha(1.0f);
    entity->culledStamp = GetSceneCullStamps().visibility;
    EXPECT_FALSE(entity->PickMesh(ray, fraction, part));
    EXPECT_EQ(far.rays.size(), 1u) << "a culled or invisible entity asks no mesh";
}

// A standing figure's mesh is as tall along its second axis as its description's box is along
// the third: a ray at its chest, running north, reaches the mesh at that height on the second
// axis and running along the third.
TEST_F(SceneObjectGeometry, anEntityAsksItsMeshesWithTheRayInMeshSpace)
{
    FakeSceneMesh body(1);
    body.hitFraction = 0.4f;
    FakeRenderComponent component;
    component.model.AddPart(&body);
    std::unique_ptr<EntitySceneObject> entity(EntitySceneObject::Create(&component, 0));
    ASSERT_NE(entity, nullptr);
    entity->drawMatrix = Translation({100.0f, 111.0f, 10.0f});

    float fraction = 0.0f;
    std::uint32_t part = 9;
    ASSERT_TRUE(entity->PickMesh(Ray({100.0f, 100.0f, 11.5f}, {0.0f, 1.0f, 0.0f}, 20.0f), fraction, part));
    EXPECT_FLOAT_EQ(fraction, 0.4f);
    ASSERT_EQ(body.rays.size(), 1u);
    EXPECT_TRUE(body.rays[0].origin.ApproxEquals({0.0f, 1.5f, -11.0f}, 1e-4f));
    EXPECT_TRUE(body.rays[0].direction.ApproxEquals({0.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(body.rays[0].length, 20.0f);
}

TEST_F(SceneObjectGeometry, cellProjectionTurnsTheBoxIntoCellSpaceAndItsVerticesBack)
{
    FakeEnvironmentCell cell;
    cell.position.frame = Frame({5.0f, 0.0f, 0.0f}, kQuarterTurn);
    std::unique_ptr<CellSceneObject> object(CellSceneObject::Create(&cell, 0));
    ASSERT_NE(object, nullptr);
    // Asked from the block to the south: the box is given relative to that block.
    Position caller = cell.position;
    caller.blockY = static_cast<std::uint8_t>(cell.position.blockY - 1);
    const Vec3 d = caller.BlockDisplacement(cell.position);
    ASSERT_GT(d.y, 0.0f);
    const Vec3 centre = d + Vec3{5.0f, 1.0f, 0.0f};
    Buffer<float> vertices;
    vertices.Add(42.0f); // records already there stay untouched
    object->ProjectVertices(BoundingBox(centre - Vec3{1.0f, 2.0f, 3.0f}, centre + Vec3{1.0f, 2.0f, 3.0f}), caller,
                            vertices);

    ASSERT_EQ(cell.mesh.boxes.size(), 1u);
    const OrientedBox& box = cell.mesh.boxes[0];
    // One unit north of the cell's origin lies on the cell's own x axis after the quarter turn.
    EXPECT_TRUE(box.frame.origin.ApproxEquals({1.0f, 0.0f, 0.0f}, 1e-5f));
    EXPECT_TRUE(box.halfExtents.ApproxEquals({1.0f, 2.0f, 3.0f}));
    ASSERT_EQ(vertices.Count(), 7u);
    EXPECT_EQ(vertices[0], 42.0f);
    EXPECT_TRUE(Vec3(vertices[1], vertices[2], vertices[3]).ApproxEquals(centre, 1e-4f));
    EXPECT_TRUE(Vec3(vertices[4], vertices[5], vertices[6]).ApproxEquals({0.0f, 1.0f, 0.0f}, 1e-5f));
}

TEST_F(SceneObjectGeometry, entityProjectionScalesTheBoxAndSkipsHiddenOrInvisibleEntities)
{
    FakeSceneMesh mesh(1);
    FakeRenderComponent component;
    component.model.AddPart(&mesh);
    component.position.frame = Frame({20.0f, 30.0f, 0.0f}, kQuarterTurn);
    component.description.scale = {2.0f, 2.0f, 1.0f};
    std::unique_ptr<EntitySceneObject> entity(EntitySceneObject::Create(&component, 0));
    ASSERT_NE(entity, nullptr);
    const Vec3 centre{24.0f, 30.0f, 1.0f};
    const BoundingBox box(centre - Vec3{2.0f, 2.0f, 2.0f}, centre + Vec3{2.0f, 2.0f, 2.0f});

    Buffer<float> vertices;
    entity->ProjectVertices(box, component.position, vertices);
    ASSERT_EQ(mesh.boxes.size(), 1u);
    EXPECT_TRUE(mesh.boxes[0].halfExtents.ApproxEquals({1.0f, 1.0f, 2.0f}));
    ASSERT_EQ(vertices.Count(), 6u);
    // The record at the box's model-space centre lands on the box's centre again.
    EXPECT_TRUE(Vec3(vertices[0], vertices[1], vertices[2]).ApproxEquals(centre, 1e-4f));

    entity->SetHidden(true);
    entity->ProjectVertices(box, component.position, vertices);
    entity->SetHidden(false);
    entity->SetViewVisible(0, false);
    entity->ProjectVertices(box, component.position, vertices);
    entity->SetViewVisible(0, true);
    entity->SetAlpha(0.0f);
    entity->ProjectVertices(box, component.position, vertices);
    EXPECT_EQ(vertices.Count(), 6u);
    EXPECT_EQ(mesh.boxes.size(), 1u);
}

class MarkerSink : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        triangles += count;
        for (std::uint32_t i = 0; i < vertexCount; ++i) colours.insert(vertices[i].colour);
        return true;
    }
    std::uint32_t triangles = 0;
    std::set<std::uint32_t> colours;
};

class SceneObjectBlock : public LandscapeBlockPort {
public:
    const Position& GetPosition() const override { return position; }
    Matrix4 GetTransform() const override { return Matrix4::Identity(); }
    SceneMeshPort* Geometry() const override { return nullptr; }
    const BoundingBox& Bounds() const override { return box; }
    Position position;
    BoundingBox box{Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f}};
};

TEST_F(SceneObjectGeometry, originMarkersAreYellowForCellsAndEntitiesAndGreenForLandscape)
{
    MarkerSink sink;
    SetDebugDrawSink(&sink);
    FakeEnvironmentCell cell;
    std::unique_ptr<CellSceneObject> cellObject(CellSceneObject::Create(&cell, 0));
    SceneObjectBlock block;
    std::unique_ptr<LandscapeSceneObject> landscape(LandscapeSceneObject::Create(&block, 0));
    FakeRenderComponent component;
    std::unique_ptr<EntitySceneObject> entity(EntitySceneObject::Create(&component, 0));
    ASSERT_TRUE(cellObject && landscape && entity);

    cellObject->DrawDebug();
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0xFFFFFF00u}));
    const std::uint32_t sphere = sink.triangles;
    EXPECT_GT(sphere, 0u);
    sink = MarkerSink();
    landscape->DrawDebug();
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0xFF00FF00u}));
    sink = MarkerSink();
    entity->DrawDebug();
    EXPECT_EQ(sink.triangles, sphere);
    // An entity culled in the frame being drawn shows no marker.
    sink = MarkerSink();
    entity->culledStamp = GetSceneCullStamps().drawFrame;
    entity->DrawDebug();
    EXPECT_EQ(sink.triangles, 0u);
    SetDebugDrawSink(nullptr);
}

} // namespace
