/*
 * Checks how rays and boxes find mesh triangles, from a bare triangle list up to whole mesh
 * levels. A level can answer a ray in two ways: through a collision shape built from its batches,
 * or straight from its vertex and index buffers when it has no shape. Mesh tests add batches
 * first, then call OnLoad, then build or query. Whether collision code may be computed is a global
 * switch, which the tests turn on for a scope to choose between computing code, using loaded code
 * and having no shape at all.
 */
#include <cmath>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

using PickTriangles = std::vector<std::array<float, 6>>;

// The triangle (0,0,0) (1,0,0) (0,1,0) at height z, facing +z.
PickTriangles PickTriangleAt(float z)
{
    // Each entry is one vertex, position then normal, and three entries make a triangle. The legs
    // are 4 long, so a ray through (0.5, 0.5) crosses well inside the edges (0.5 + 0.5 < 4).
    return {{0, 0, z, 0, 0, 1}, {4, 0, z, 0, 0, 1}, {0, 4, z, 0, 0, 1}};
}

// One starting height of the ray against the triangle at z = 0, with the answer expected of a
// one-sided or two-sided test.
struct PlaneCase {
    const char* name;
    float startZ; // the ray runs downwards (-z) over 1 unit, through (0.5, 0.5)
    bool twoSided;
    bool hits;
};

class PickTolerance : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PickTolerance, followsThePlaneTolerance)
{
    // A ray from below the one-sided triangle, running up through it: it starts behind.
    const PlaneCase& c = GetParam();
    // The ray starts on the back side and is 1 long, so it crosses the plane in each case; only
    // the start distance and the sidedness decide. A start 0.0001 behind is still taken as on the
    // plane, while 0.001 behind is not, so the one-sided tolerance lies between the two.
    const Ray ray({0.5f, 0.5f, c.startZ}, {0, 0, 1}, 1.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_EQ(c.hits, RenderMesh::RayTriangles(ray, c.twoSided, PickTriangleAt(0), point, normal, fraction));
}

INSTANTIATE_TEST_SUITE_P(Cases, PickTolerance,
                         ::testing::Values(PlaneCase{"slightlyBehindCountsAsOnThePlane", -0.0001f, false, true},
                                           PlaneCase{"behindCannotHitOneSided", -0.001f, false, false},
                                           PlaneCase{"behindHitsTwoSided", -0.5f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickTriangles, theNearerOfTwoWinsWhateverTheirOrder)
{
    // The farther triangle goes first in the list, so stopping at the first hit would report 3 /
    // 10 = 0.3 instead of the nearer 1 / 10 = 0.1.
    PickTriangles both = PickTriangleAt(-3);
    const PickTriangles nearer = PickTriangleAt(-1);
    both.insert(both.end(), nearer.begin(), nearer.end());
    const Ray ray({0.5f, 0.5f, 0}, {0, 0, -1}, 10.0f);
    Vec3 point, normal;
    float fraction = 0;
    ASSERT_TRUE(RenderMesh::RayTriangles(ray, true, both, point, normal, fraction));
    EXPECT_FLOAT_EQ(0.1f, fraction);
    EXPECT_FLOAT_EQ(-1.0f, point.z);
}

TEST(PickTriangles, parallelRaysMissAndMissesReportMinusOneOverLength)
{
    // The ray lies in the triangle's own plane and passes over its area, yet a parallel ray counts
    // as a miss. The fraction is written on a miss too: -1 / 4 = -0.25, so a caller can tell it
    // from a hit by its sign.
    const Ray ray({-1, 0.5f, 0}, {1, 0, 0}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_FALSE(RenderMesh::RayTriangles(ray, true, PickTriangleAt(0), point, normal, fraction));
    EXPECT_FLOAT_EQ(-0.25f, fraction);
}

// Holds the mesh's creation reference and gives it up at the end of the scope, which also covers
// the early return of a failed ASSERT.
struct PickMeshRef {
    RenderMesh* mesh = new RenderMesh();
    ~PickMeshRef() { mesh->Release(); }
};

void AddPickBatch(RenderMesh& mesh, const std::vector<Vec3>& positions)
{
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    const auto n = static_cast<std::uint32_t>(positions.size());
    ASSERT_TRUE(mesh.AddIndexedBatch(0, nullptr, 4, -1, n, vertexflags::kPosition, 0, 0, 0, -1, 3, 0, 0, &vb, &ib));
    // The batch has positions only, so the vectors can be copied in one block of 12 bytes (three
    // floats) per vertex.
    std::memcpy(vb->data.data(), positions.data(), positions.size() * 12);
    // The batch has a single triangle of the first three vertices, whatever the number of
    // positions passed in.
    ib->indices = {0, 1, 2};
    ib->Unlock();
}

TEST(PickMesh, theBufferPathNeedsMoreThanThreeVertices)
{
    const Ray ray({0.5f, 0.5f, 1}, {0, 0, -1}, 2.0f);
    Vec3 point, normal;
    float fraction = 0;
    PickMeshRef three;
    AddPickBatch(*three.mesh, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    three.mesh->OnLoad();
    EXPECT_FALSE(three.mesh->RayCastLevel(ray, false, 0, point, normal, fraction));

    PickMeshRef four;
    // The fourth vertex is used by no index. The triangle is the same as before, so the vertex
    // count alone turns the miss into a hit, at (1 - 0) / 2 = 0.5 of the ray.
    AddPickBatch(*four.mesh, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {9, 9, 9}});
    four.mesh->OnLoad();
    ASSERT_TRUE(four.mesh->RayCastLevel(ray, false, 0, point, normal, fraction));
    EXPECT_FLOAT_EQ(0.5f, fraction);
    EXPECT_FLOAT_EQ(1.0f, normal.z);
    EXPECT_FALSE(four.mesh->RayCastLevel(ray, false, 3, point, normal, fraction)) << "no such level";
}

TEST(MeshCollisionData, flagByteAndRefusedValues)
{
    // The archive holds nothing but the flag byte. Zero reads as a valid record without code,
    // while 2 puts the archive in error; neither may leave code behind in the record.
    for (const auto& [byte, fails] : {std::pair{std::uint8_t{0}, false}, std::pair{std::uint8_t{2}, true}}) {
        const std::vector<std::uint8_t> bytes = {byte};
        auto* record = new MeshCollisionData();
        MemoryArchive in(BufferSlice(bytes.data(), 1));
        record->Serialize(in);
        EXPECT_EQ(fails, in.IsInError()) << int(byte);
        EXPECT_FALSE(record->HasCode());
        record->Release();
    }
}


// Lets the test compute collision code at run time, as a data cache that permits it would.
struct CollisionCodeAllowed {
    // The switch is global and the destructor sets it to false rather than to its former value, so
    // an inner instance would also end the permission of an outer one.
    explicit CollisionCodeAllowed(bool allowed) { SetCanComputeCollisionCode(allowed); }
    ~CollisionCodeAllowed() { SetCanComputeCollisionCode(false); }
};

// A batch of position-and-normal vertices (normal +z unless given) with its own material.
void AddShapeBatch(RenderMesh& mesh, MaterialInstance* material, const std::vector<Vec3>& positions,
                   const std::vector<std::uint16_t>& indices, Vec3 normal = {0, 0, 1})
{
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    const auto n = static_cast<std::uint32_t>(positions.size());
    ASSERT_TRUE(mesh.AddIndexedBatch(0, material, 4, -1, n, vertexflags::kPosition | vertexflags::kNormal, 0, 0, 0,
                                     -1, static_cast<std::uint32_t>(indices.size()), 0, 0, &vb, &ib));
    // Position and normal share each vertex, so both are written through the buffer's own stride
    // and offsets instead of as one block. All vertices of the batch get the same normal, which
    // lets a test recognise the batch by it.
    const VertexFormat& f = vb->format;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::memcpy(vb->data.data() + i * f.stride + f.positionOffset, &positions[i], 12);
        std::memcpy(vb->data.data() + i * f.stride + f.normalOffset, &normal, 12);
    }
    ib->indices = indices;
    ib->Unlock();
}

// An uneven side x side grid of quads over [0, side]^2 starting at x0, two triangles each,
// wound alternately so both sides of the surface face up somewhere.
void AddGridBatch(RenderMesh& mesh, int side, float x0, MaterialInstance* material = nullptr)
{
    std::vector<Vec3> positions;
    // Neighbouring quads share vertices, so a side of 6 takes 7 x 7 = 49 of them. The height uses
    // x before x0 is added, which gives grids at different offsets the same relief, and it stays
    // within 0.3 of zero.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            positions.push_back({x0 + static_cast<float>(x), static_cast<float>(y),
                                 0.3f * std::sin(0.7f * static_cast<float>(x)) * std::cos(0.5f * static_cast<float>(y))});
    std::vector<std::uint16_t> indices;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // A row holds side + 1 vertices. With side 6, the quad at x = 1, y = 2 has a = 2 * 7 +
            // 1 = 15, b = 16, c = 22 and d = 23.
            const auto a = static_cast<std::uint16_t>(y * (side + 1) + x);
            const auto b = static_cast<std::uint16_t>(a + 1), c = static_cast<std::uint16_t>(a + side + 1),
                       d = static_cast<std::uint16_t>(c + 1);
            // Seen from +z, even quads run counter-clockwise (a, b, d) and odd ones clockwise (a,
            // d, b), so a one-sided ray from above meets front and back faces alike.
            if ((x + y) % 2 == 0)
                indices.insert(indices.end(), {a, b, d, a, d, c});
            else
                indices.insert(indices.end(), {a, d, b, a, c, d});
        }
    AddShapeBatch(mesh, material, positions, indices);
}

// A record alone is not enough: it can exist without a shape, after a refused build for example.
bool HasShape(const RenderMesh& mesh)
{
    const MeshLod* lod = mesh.DetailLod(0);
    return lod != nullptr && lod->collisionData != nullptr && lod->collisionData->shape != nullptr;
}

// Two meshes of equal geometry differ only in having a collision shape, so each ray can be
// answered by both paths and compared.
TEST(PickCollision, rayHitsAgreeBetweenTheCollisionPathAndTheBufferPath)
{
    PickMeshRef shaped, buffered;
    {
        const CollisionCodeAllowed allowed(true);
        AddGridBatch(*shaped.mesh, 6, 0);
        AddGridBatch(*shaped.mesh, 6, 6);
        shaped.mesh->OnLoad();
        // The shape has to be built while the permission lasts; casting rays later does not need
        // it.
        shaped.mesh->BuildCollisionShapes();
    }
    AddGridBatch(*buffered.mesh, 6, 0);
    AddGridBatch(*buffered.mesh, 6, 6);
    buffered.mesh->OnLoad();
    ASSERT_TRUE(HasShape(*shaped.mesh));
    EXPECT_EQ(2u, shaped.mesh->DetailLod(0)->collisionData->subparts.size());
    // The permission has ended by now, and this mesh has no loaded code to use instead. The
    // refused build leaves it without a shape, which keeps its rays on the buffer path.
    EXPECT_FALSE(buffered.mesh->BuildCollisionShape(*buffered.mesh->DetailLod(0), 1.0f)) << "code not computable";

    int hits = 0;
    for (int i = 0; i < 120; ++i) {
        // x runs from -1 to about 13 and y from 0 to 6.2, while the two grids together cover 12 by
        // 6, so some rays pass beside the surface.
        const float x = -1.0f + 0.117f * static_cast<float>(i % 61) * 2.0f, y = 0.05f * static_cast<float>(i % 41) * 3.1f;
        // Periods of 3 and 4 mix the direction with the sidedness, so each of the four
        // combinations occurs within any 12 rays.
        const bool fromBelow = i % 3 == 0, twoSided = i % 4 == 0;
        const Vec3 direction = Vec3{0.2f * std::sin(static_cast<float>(i)), 0.1f, fromBelow ? 1.0f : -1.0f};
        const Ray ray({x, y, fromBelow ? -2.0f : 2.0f}, direction / direction.Length(), 4.0f + 0.01f * i);
        Vec3 p1, n1, p2, n2;
        float f1 = 7, f2 = 7;
        const bool h1 = shaped.mesh->RayCastLevel(ray, twoSided, 0, p1, n1, f1);
        const bool h2 = buffered.mesh->RayCastLevel(ray, twoSided, 0, p2, n2, f2);
        ASSERT_EQ(h1, h2) << "ray " << i;
        // On a miss only the two answers are compared, not the point, normal or fraction.
        if (!h1) continue;
        ++hits;
        EXPECT_NEAR(f1, f2, 1e-5f) << "ray " << i;
        EXPECT_NEAR(0.0f, (p1 - p2).Length(), 1e-4f) << "ray " << i;
        EXPECT_NEAR(0.0f, (n1 - n2).Length(), 1e-5f) << "ray " << i;
    }
    // Without a minimum number of hits the loop could pass with both paths missing every time.
    EXPECT_GT(hits, 40);
}

TEST(PickCollision, loadedCodeBuildsTheShapeWithoutComputing)
{
    std::vector<std::uint8_t> stored;
    {
        const CollisionCodeAllowed allowed(true);
        PickMeshRef source;
        AddGridBatch(*source.mesh, 4, 0);
        source.mesh->OnLoad();
        ASSERT_TRUE(source.mesh->BuildCollisionShape(*source.mesh->DetailLod(0), 1.0f));
        MemoryArchive out;
        out.InitForWrite();
        source.mesh->DetailLod(0)->collisionData->Serialize(out);
        const BufferSlice slice = out.GetWrittenSlice();
        // The bytes are copied out because the archive they were written to ends with this scope.
        stored.assign(slice.GetData(), slice.GetData() + slice.GetLength());
    }
    // Computing must be off here, or the build below could succeed without using the loaded code.
    ASSERT_FALSE(CanComputeCollisionCode());
    PickMeshRef loaded;
    // The geometry has to equal that of the source mesh, since the stored code was made from it.
    AddGridBatch(*loaded.mesh, 4, 0);
    loaded.mesh->OnLoad();
    MeshLod& lod = *loaded.mesh->DetailLod(0);
    lod.collisionData = new MeshCollisionData();
    MemoryArchive in(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    lod.collisionData->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_TRUE(loaded.mesh->BuildCollisionShape(lod, 1.0f));

    const Ray ray({1.5f, 2.5f, 2}, {0, 0, -1}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;
    ASSERT_TRUE(loaded.mesh->RayCastLevel(ray, true, 0, point, normal, fraction));
    // The surface is uneven, so the height and the fraction are checked against each other: a hit
    // at z = 0.1 would be 1.9 along a ray of 4, a fraction of 0.475.
    EXPECT_NEAR(2.0f - point.z, fraction * 4.0f, 1e-5f);
}

TEST(PickCollision, anExcludedBatchDropsLoadedCodeAndStaysOutOfTheShape)
{
    auto* excluded = new MaterialInstance();
    excluded->collisionExcluded = true;
    const std::vector<Vec3> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const std::vector<Vec3> raised = {{10, 0, 1}, {14, 0, 1}, {14, 4, 1}, {10, 4, 1}};
    const Ray overSquare({1, 3, 2}, {0, 0, -1}, 4.0f), overRaised({11, 3, 2}, {0, 0, -1}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;

    // With code computable the shape leaves the excluded batch out.
    {
        const CollisionCodeAllowed allowed(true);
        PickMeshRef ref;
        AddShapeBatch(*ref.mesh, nullptr, square, {0, 1, 2, 0, 2, 3});
        AddShapeBatch(*ref.mesh, excluded, raised, {0, 1, 2, 0, 2, 3});
        ref.mesh->OnLoad();
        ASSERT_TRUE(ref.mesh->BuildCollisionShape(*ref.mesh->DetailLod(0), 1.0f));
        const MeshCollisionData& record = *ref.mesh->DetailLod(0)->collisionData;
        ASSERT_EQ(1u, record.subparts.size());
        // The subpart keeps the index of the batch it came from, which shows that the square was
        // kept and the excluded batch dropped.
        EXPECT_EQ(0u, record.subparts[0].batchIndex);
        EXPECT_TRUE(ref.mesh->RayCastLevel(overSquare, false, 0, point, normal, fraction));
        EXPECT_FALSE(ref.mesh->RayCastLevel(overRaised, false, 0, point, normal, fraction));
    }

    // Loaded code no longer matches once a batch is left out; without computing there is no
    // shape and rays take the buffer path.
    PickMeshRef ref;
    AddShapeBatch(*ref.mesh, nullptr, square, {0, 1, 2, 0, 2, 3});
    AddShapeBatch(*ref.mesh, excluded, raised, {0, 1, 2, 0, 2, 3});
    excluded->Release();
    ref.mesh->OnLoad();
    MeshLod& lod = *ref.mesh->DetailLod(0);
    lod.collisionData = new MeshCollisionData();
    auto* code = new platform::physkit::KitTreeCode();
    // The content of these bytes does not matter, since the build is expected to drop the code
    // because of the excluded batch.
    code->bytes = {1, 2, 3};
    lod.collisionData->code.Set(code);
    code->RemoveReference();
    EXPECT_FALSE(ref.mesh->BuildCollisionShape(lod, 1.0f));
    EXPECT_FALSE(lod.collisionData->HasCode());
    // The record stays enabled because the square still gives a subpart; only the code is gone.
    EXPECT_EQ(1, lod.collisionData->enabled);
    EXPECT_FALSE(HasShape(*ref.mesh));
    ASSERT_TRUE(ref.mesh->RayCastLevel(overSquare, false, 0, point, normal, fraction));
    // The ray starts at z = 2 and meets the square at z = 0, so 2 / 4 = 0.5. The excluded batch is
    // missed on the buffer path as well as in the shape.
    EXPECT_FLOAT_EQ(0.5f, fraction);
    EXPECT_FALSE(ref.mesh->RayCastLevel(overRaised, false, 0, point, normal, fraction));
}

TEST(PickCollision, aBatchWithStrayIndicesIsLeftOutNotTheWholeLevel)
{
    const CollisionCodeAllowed allowed(true);
    PickMeshRef ref;
    AddShapeBatch(*ref.mesh, nullptr, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {0, 1, 2, 0, 2, 3});
    // The batch has four vertices, so 0 to 3 are its valid indices and 9 points past them.
    AddShapeBatch(*ref.mesh, nullptr, {{10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}}, {0, 1, 9});
    ref.mesh->OnLoad();
    ASSERT_TRUE(ref.mesh->BuildCollisionShape(*ref.mesh->DetailLod(0), 1.0f));
    EXPECT_EQ(1u, ref.mesh->DetailLod(0)->collisionData->subparts.size());
    const Ray ray({1, 3, 2}, {0, 0, -1}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_TRUE(ref.mesh->RayCastLevel(ray, false, 0, point, normal, fraction));
}

TEST(PickCollision, aDisabledRecordNeverBuilds)
{
    const CollisionCodeAllowed allowed(true);
    auto* excluded = new MaterialInstance();
    excluded->collisionExcluded = true;
    PickMeshRef onlyExcluded;
    AddShapeBatch(*onlyExcluded.mesh, excluded, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {0, 1, 2});
    excluded->Release();
    onlyExcluded.mesh->OnLoad();
    MeshLod& lod = *onlyExcluded.mesh->DetailLod(0);
    EXPECT_FALSE(onlyExcluded.mesh->BuildCollisionShape(lod, 1.0f));
    // The build created the record itself and keeps it after failing, so that the disabled mark
    // has somewhere to stay.
    ASSERT_NE(nullptr, lod.collisionData);
    EXPECT_EQ(0, lod.collisionData->enabled) << "no subpart disables the record";

    PickMeshRef disabled;
    AddGridBatch(*disabled.mesh, 2, 0);
    disabled.mesh->OnLoad();
    MeshLod& other = *disabled.mesh->DetailLod(0);
    other.collisionData = new MeshCollisionData();
    // Computing is allowed and the grid is sound, so the mark alone makes the build fail.
    other.collisionData->enabled = 0;
    EXPECT_FALSE(disabled.mesh->BuildCollisionShape(other, 1.0f));
    EXPECT_FALSE(HasShape(*disabled.mesh));
    std::vector<std::array<float, 6>> triangles;
    // The box reaches 5 units each way from its centre and covers the whole 2 by 2 grid. Gathering
    // still finds nothing: unlike a ray, it does not turn to the buffers when there is no shape.
    disabled.mesh->CollectLevelTrianglesInBox(0, {1, 1, 0}, Quaternion::Identity(), {5, 5, 5}, triangles);
    EXPECT_TRUE(triangles.empty());
    const Ray ray({0.5f, 0.5f, 2}, {0, 0, -1}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_TRUE(disabled.mesh->RayCastLevel(ray, true, 0, point, normal, fraction)) << "the buffer path answers";
}

TEST(PickCollision, boxGatheringLeavesOutAlphaCutBatches)
{
    const CollisionCodeAllowed allowed(true);
    // The two alpha values lie on either side of the limit: a batch whose runtime material has
    // 0.0001 is left out of the gathering, one with 0.001 stays in.
    struct Case {
        const char* name;
        float minimumAlpha;
        bool kept;
    } cases[] = {{"cutByAlpha", 0.0001f, false}, {"opaque", 0.001f, true}};
    for (const Case& c : cases) {
        auto* runtime = new Material();
        runtime->minimumAlpha = c.minimumAlpha;
        auto* cut = new MaterialInstance();
        cut->runtimeMaterial = runtime;
        PickMeshRef ref;
        AddShapeBatch(*ref.mesh, nullptr, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {0, 1, 2, 0, 2, 3});
        // The second batch lies 0.5 higher and has the normal (0, 1, 0), so its vertices can be
        // told from those of the first in the result.
        AddShapeBatch(*ref.mesh, cut, {{0, 0, 0.5f}, {4, 0, 0.5f}, {4, 4, 0.5f}, {0, 4, 0.5f}}, {0, 1, 2}, {0, 1, 0});
        cut->Release();
        ref.mesh->OnLoad();

        std::vector<std::array<float, 6>> triangles{{9, 9, 9, 9, 9, 9}};
        // Below the diagonal (first triangle of each square), tall enough to reach both.
        ref.mesh->CollectLevelTrianglesInBox(0, {3, 1, 0.25f}, Quaternion::Identity(), {0.2f, 0.2f, 0.5f}, triangles);
        // One entry was there before and each triangle adds three. The box spans x 2.8 to 3.2, y
        // 0.8 to 1.2 and z -0.25 to 0.75, so it meets one triangle per batch: 1 + 3 = 4 with the
        // lower batch alone, 7 with both.
        ASSERT_EQ(c.kept ? 7u : 4u, triangles.size()) << c.name;
        EXPECT_EQ(9.0f, triangles[0][0]) << "appends";
        using Triangle = std::array<std::array<float, 6>, 3>;
        // A set makes the order in which triangles are gathered irrelevant, but the order of the
        // vertices within a triangle still counts. Reading starts at 1 to pass over the entry that
        // was there before.
        std::set<Triangle> found;
        for (std::size_t i = 1; i + 3 <= triangles.size(); i += 3)
            found.insert(Triangle{triangles[i], triangles[i + 1], triangles[i + 2]});
        std::set<Triangle> expected{{{{0, 0, 0, 0, 0, 1}, {4, 0, 0, 0, 0, 1}, {4, 4, 0, 0, 0, 1}}}};
        if (c.kept) expected.insert({{{0, 0, 0.5f, 0, 1, 0}, {4, 0, 0.5f, 0, 1, 0}, {4, 4, 0.5f, 0, 1, 0}}});
        EXPECT_EQ(expected, found) << c.name;
        // A box beside the square, beyond the tolerance, finds nothing.
        std::vector<std::array<float, 6>> none;
        // The box begins at x = 5 - 0.999 = 4.001, just 0.001 beyond the edge of the square at 4.
        ref.mesh->CollectLevelTrianglesInBox(0, {5, 1, 0}, Quaternion::Identity(), {0.999f, 0.2f, 0.2f}, none);
        EXPECT_TRUE(none.empty()) << c.name;
    }
}

} // namespace
