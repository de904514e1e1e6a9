/*
 * Checks CEnvCell: loading shared geometry from the object cache, overriding surfaces on a private
 * mesh copy, taking properties, testing segments and reporting to the world observer. The fixture
 * fills a cache with one small square mesh, a surface and a material, and the cells find them by
 * id. A cell starts with its mesh instance pointing to the shared mesh and gets a mesh of its own
 * only when an override needs one. The material source and the observer are process-wide, so the
 * tests take them out again.
 */
#include <gtest/gtest.h>

#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/Polygons.h"

namespace {

// kMissing is a well-formed id that is never put into the cache, for the failing lookups.
constexpr DID kGeometry = 0x0D000001, kSurface = 0x08000001, kMaterial = 0x16000001, kMissing = 0x16000099;
constexpr PropertyID kSurfaceSetStruct = 0x10009101;

// Handed to the debug mesh builder as its source of material instances; each call makes a new one,
// so no two entries share theirs.
MaterialInstance* NewMaterialInstance()
{
    return new MaterialInstance();
}

// Two triangles of the square 0..4 at height 0, facing +z, with one material entry.
RenderMesh* SquareMesh()
{
    // The triangles share the diagonal from (4,0) to (0,4). Both run counter-clockwise seen from
    // above: for the first, the edges (4,0,0) and (-4,4,0) have a cross product of +16 along z.
    std::vector<ColouredTriangle> triangles(2);
    triangles[0].triangle = testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 4, 0)});
    triangles[1].triangle = testsupport::MakePolygon({Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(0, 4, 0)});
    RenderMesh* mesh = BuildColouredTriangleMesh(triangles);
    // The debug builder leaves the buffer's bounds to its caller; a mesh from data has them.
    if (mesh != nullptr) {
        // The buffer's bounds come before ComputeStaticBounds, so that the mesh's own bounds can
        // take them in.
        mesh->VertexBufferAt(0)->boundsMin = Vec3(0, 0, 0);
        mesh->VertexBufferAt(0)->boundsMax = Vec3(4, 4, 0);
        mesh->ComputeStaticBounds();
    }
    return mesh;
}

class CEnvRecordingObserver final : public CellWorldObserver {
public:
    void OnCellObjectAdded(CEnvCell&) override { ++added; }
    void OnCellObjectRemoved(CEnvCell&) override { ++removed; }
    int added = 0, removed = 0;
};

// Provides the cache the cells load from. Tests that need no cached objects use a suite without
// this fixture.
class CEnvCellTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must precede SquareMesh, whose builder needs the source for the material entry.
        SetDebugMaterialSource(&NewMaterialInstance);
        auto* description = new MeshCarryingDescription();
        description->mesh = SquareMesh();
        ASSERT_NE(description->mesh, nullptr);
        cache.Put(kGeometry, description);
        cache.Put(kSurface, new MaterialPropertySet());
        cache.Put(kMaterial, new Material());
    }
    void TearDown() override { SetDebugMaterialSource(nullptr); }
    // Does not check the index: the mesh must have a material table with an entry i.
    MaterialInstance* Part(RenderMesh* mesh, std::size_t i) { return mesh->materials->entries[i].material; }

    rendertest::ObjectTableCache cache;
};

TEST_F(CEnvCellTest, geometryGivesTheSharedMeshAsTheInstanceAndAMissingObjectFails)
{
    CEnvCell cell;
    // A failed load leaves no mesh instance behind.
    EXPECT_FALSE(cell.LoadGeometry(0x0D0000FF));
    EXPECT_EQ(cell.meshInstance, nullptr);
    ASSERT_TRUE(cell.LoadGeometry(kGeometry));
    EXPECT_NE(cell.sharedMesh, nullptr);
    EXPECT_EQ(cell.meshInstance, cell.sharedMesh);
}

TEST_F(CEnvCellTest, theRenderDescriptionIsTheCellsStructureAndItsGeometry)
{
    CEnvCell cell;
    ASSERT_TRUE(cell.Load(kGeometry));
    // The cell refers to the cached object itself, not to a copy.
    EXPECT_EQ(cell.structure, cache.objects[kGeometry]);
    EXPECT_NE(cell.meshInstance, nullptr);
    std::vector<Vec3> triangles;
    // A structure without a collision mesh gives no triangles and is no failure.
    EXPECT_TRUE(cell.GetStructureTriangles(triangles));
    EXPECT_TRUE(triangles.empty());
}

TEST_F(CEnvCellTest, overridesGoToAPrivateCopyAndABadEntryOnlyFailsItself)
{
    CEnvCell cell;
    EXPECT_FALSE(cell.ApplySurfaceOverrides({})) << "no shared mesh";
    ASSERT_TRUE(cell.LoadGeometry(kGeometry));
    // Taken before the override, to compare the shared part with the private one afterwards.
    MaterialInstance* shared = Part(cell.sharedMesh, 0);
    // Both ids invalid: skipped; a valid but missing material: skipped; the good entry applies.
    EXPECT_TRUE(cell.ApplySurfaceOverrides(
        {{InvalidDID, InvalidDID, 0, 0}, {kSurface, kMissing, 0, 0}, {kSurface, kMaterial, 0, 0}}));
    // The good entry gave the cell its own mesh with its own material instance, so other cells
    // using this geometry do not change.
    ASSERT_NE(cell.meshInstance, cell.sharedMesh);
    MaterialInstance* own = Part(cell.meshInstance, 0);
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->material, cache.objects[kMaterial]);
    EXPECT_EQ(own->propertySets.size(), 1u) << "only the good entry added its surface";
    EXPECT_EQ(shared->material, nullptr) << "the shared mesh keeps its parts";

    // A part index from data outside the mesh fails that entry and writes nothing.
    EXPECT_FALSE(cell.ApplySurfaceOverrides({{kSurface, kMaterial, 7, 0}}));
    EXPECT_EQ(cell.meshInstance->materials->entries.size(), 1u);
    EXPECT_EQ(own->propertySets.size(), 1u);
}

TEST(CEnvCellProperties, flagsAreStoredFromBooleansOnly)
{
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    // The definitions are added before any value is made, because a PropertyValue is constructed
    // from its id alone.
    for (PropertyID id : {102u, 432u, 1217u})
        table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(5000, PropertyType::Float));
    CEnvCell cell;
    for (PropertyID id : {102u, 432u, 1217u}) {
        PropertyValue on(id);
        on.SetBool(true);
        EXPECT_TRUE(cell.ApplyProperty(on)) << id;
    }
    EXPECT_TRUE(cell.flag102 && cell.flag432 && cell.flag1217);
    PropertyValue other(5000);
    other.SetFloat(1.0f);
    // False here means that the property was not taken.
    EXPECT_FALSE(cell.ApplyProperty(other)) << "the engine cell knows nothing of 5000";
}

TEST(CEnvCellProperties, theSameSurfaceSetAgainGivesFalseAndAppliesNothing)
{
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    table->AddDefinition(proptest::MakeDefinition(CEnvCell::kSurfaceSetProperty, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(kSurfaceSetStruct, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(10, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(649, PropertyType::Float));
    // Makes an array with one struct element that holds the id as member 10 and the number as
    // member 649. Each write goes through MakePayloadUnique, so it works on a payload that belongs
    // to this element alone.
    auto surfaceSet = [](std::uint32_t id, float f) {
        PropertyValue key(10), number(649), element(kSurfaceSetStruct), list(CEnvCell::kSurfaceSetProperty);
        key.SetEnum(id);
        number.SetFloat(f);
        element.MakePayloadUnique()->SetMember(10, key);
        element.MakePayloadUnique()->SetMember(649, number);
        list.Append(element);
        return list;
    };
    CEnvCell cell;
    // No mesh and no surface table: the new set is stored, applying it fails.
    EXPECT_FALSE(cell.ApplyProperty(surfaceSet(0x30000005, 0.5f)));
    EXPECT_EQ(cell.surfaceSet.id, 0x30000005u);
    EXPECT_FLOAT_EQ(cell.surfaceSet.value, 0.5f);
    EXPECT_FALSE(cell.ApplyProperty(surfaceSet(0x30000005, 0.5f))) << "the same set";
    PropertyValue empty(CEnvCell::kSurfaceSetProperty);
    EXPECT_FALSE(cell.ApplyProperty(empty)) << "an empty array has no element 0";
}

TEST_F(CEnvCellTest, segmentsHitTheMeshInstanceAndMissesReportAWholeFraction)
{
    CEnvCell cell;
    float fraction = 0.25f;
    Vec3 hit(9, 9, 9);
    EXPECT_FALSE(cell.TestSegment(Vec3(1, 1, 1), Vec3(0, 0, -2), fraction, hit));
    EXPECT_FLOAT_EQ(fraction, 0.25f) << "nothing written without a mesh";
    ASSERT_TRUE(cell.LoadGeometry(kGeometry));
    // The segment starts at height 1 and goes down by 2, so it meets height 0 where 1 - 2t = 0, at
    // t = 0.5. The point (1,1) lies in the first triangle, since 1 + 1 is less than 4.
    ASSERT_TRUE(cell.TestSegment(Vec3(1, 1, 1), Vec3(0, 0, -2), fraction, hit));
    EXPECT_NEAR(fraction, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-4f);
    // The point (10,10) is outside the square. A miss against a mesh writes 1 to the fraction,
    // unlike the call without a mesh above, which leaves it alone.
    EXPECT_FALSE(cell.TestSegment(Vec3(10, 10, 1), Vec3(0, 0, -2), fraction, hit));
    EXPECT_FLOAT_EQ(fraction, 1.0f);
}

TEST_F(CEnvCellTest, theWorldMatrixIsTheFrameWithoutScale)
{
    CEnvCell cell;
    Position p;
    p.frame.origin = Vec3(10, 20, 30);
    cell.SetPosition(p);
    Matrix4 m;
    cell.GetWorldMatrix(m);
    // Exact comparison is fine, as both sides come from the same frame.
    EXPECT_EQ(m, p.frame.ToMatrix());
}

TEST_F(CEnvCellTest, theWorldRendererHearsOfACellOnceInAndOnceOut)
{
    CEnvRecordingObserver observer;
    SetCellWorldObserver(&observer);
    {
        // The block ends the cell's life while the observer is still installed, so the removal is
        // counted. The second AddToWorld succeeds without a second notice.
        CEnvCell cell;
        EXPECT_TRUE(cell.AddToWorld());
        EXPECT_TRUE(cell.AddToWorld());
        EXPECT_EQ(cell.mode, 1u);
    }
    {
        // Was never added, so its destruction must not report a removal; the count of 1 below
        // covers this.
        CEnvCell never;
    }
    SetCellWorldObserver(nullptr);
    EXPECT_EQ(observer.added, 1);
    EXPECT_EQ(observer.removed, 1);
}

TEST_F(CEnvCellTest, noShapeMeshWithoutAStructure)
{
    CEnvCell cell;
    // Without a structure there is nothing to build a shape from, and the answer is null.
    EXPECT_EQ(cell.EnsureShapeMesh(), nullptr);
}

} // namespace
