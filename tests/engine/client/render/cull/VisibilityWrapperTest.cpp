/*
 * Checks the wrappers around the culling library by calling them and then reading the library
 * objects underneath. Several tests overwrite the library's copy of a value between two wrapper
 * calls: if the overwritten value survives the second call, the wrapper did not pass that call on.
 * The fixture supplies a running cull system, a scene and a settable clock, and its teardown
 * expects no live library object, so each test has to release what it creates. Matrices go from
 * the engine's row form to the library's column form with Y and Z exchanged, which is why
 * translations are expected in unusual places.
 */
#include <cmath>
#include <cstring>

#include "CullTestSupport.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/VisibilityObject.h"

namespace {

using namespace platform::viskit;

// Each element holds its own index, row * 4 + column, so a value found after a conversion tells
// where it came from.
Matrix4 Numbered()
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i);
    return m;
}

TEST(CullMatrix, libraryFormIsTheTransposeWithYAndZExchanged)
{
    const Matrix4x4 lib = ToLibraryMatrix(Numbered());
    // Library element (r, c) comes from engine element (c, r) with indices 1 and 2 exchanged on
    // both axes. For example (0, 1) reads engine (2, 0), which is 8, and (1, 0) reads engine (0,
    // 2), which is 2.
    const int expected[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(lib.m[i / 4][i % 4], static_cast<float>(expected[i])) << i;

    Matrix4 move;
    // The engine keeps the translation in row 3 and the library in column 3, so (1, 2, 3) arrives
    // as 1, 3, 2 from top to bottom.
    move.SetRow(3, {1.0f, 2.0f, 3.0f}, 1.0f);
    const Matrix4x4 t = ToLibraryMatrix(move);
    EXPECT_EQ(t.m[0][3], 1.0f);
    EXPECT_EQ(t.m[1][3], 3.0f);
    EXPECT_EQ(t.m[2][3], 2.0f);
}

TEST(CullMatrix, aSingularCellMatrixGivesAnIdentityInverse)
{
    Matrix4 flat;
    // A zero on the diagonal leaves the matrix without an inverse. The result must still be
    // usable, hence identity and not infinities or NaN.
    flat.m[2][2] = 0.0f;
    const Matrix4 inverse = InvertCellMatrix(flat);
    EXPECT_TRUE(inverse == Matrix4::Identity());
}

class CullWrappers : public CullSystemFixture {};

TEST_F(CullWrappers, anUnchangedCellMatrixDoesNotReachTheLibraryButANegativeZeroDoes)
{
    VisibilityCell* cell = nullptr;
    ASSERT_EQ(VisibilityCell::Create(cell), S_OK);
    Matrix4 m = Numbered();
    // Starts as positive zero so that the later change to -0.0f alters the sign bit and nothing
    // else.
    m.m[0][1] = 0.0f;
    cell->SetCellToWorld(m);
    const Matrix4 inverse = cell->GetWorldToCell();
    // Mark the library's copy: a second identical call must leave the mark.
    Matrix4x4 marker;
    marker.m[0][0] = 42.0f;
    cell->GetLibraryCell()->setCellToWorldMatrix(marker);
    cell->SetCellToWorld(m);
    EXPECT_EQ(cell->GetLibraryCell()->getCellToWorldMatrix().m[0][0], 42.0f);
    EXPECT_TRUE(SameMatrixBytes(cell->GetWorldToCell(), inverse));

    // 0.0f == -0.0f holds as a float comparison, so only a comparison of the bytes sees this as a
    // new matrix.
    m.m[0][1] = -0.0f;
    cell->SetCellToWorld(m);
    // The marker 42 is gone: element (0, 0) of the numbered matrix is 0, so the library received
    // the matrix again.
    EXPECT_EQ(cell->GetLibraryCell()->getCellToWorldMatrix().m[0][0], 0.0f);
    cell->Release();
}

struct CoverageCase {
    std::uint32_t divisor;
    std::uint32_t maximum;
    float scale; // coverage buffer = viewport x scale
};

class CullCoverage : public CullSystemFixture, public ::testing::WithParamInterface<CoverageCase> {};

// The scale starts at 1 / divisor and halves while the buffer is too large. With divisor 2 and
// maximum 100, 1280 x 1024 starts at 640 x 512 and takes three halvings to 80 x 64, so 0.5 becomes
// 0.0625. With maximum 512 the buffer stops at 640 x 512: a width over the limit does not force
// another halving when the height is within it.
TEST_P(CullCoverage, bufferSizeFollowsDivisorAndMaximum)
{
    const CoverageCase& c = GetParam();
    // Both options have to be in place before SetView, which works out the scale.
    system->Options().coverageBufferDivisor = c.divisor;
    system->Options().maxCoverageBufferSize = c.maximum;
    CullCamera* camera = nullptr;
    ASSERT_EQ(CullCamera::Create(camera), S_OK);
    camera->SetView(1280, 1024, 2.0f, 1.6f, 1.0f, 100.0f, false, true);
    // An exact comparison works here because all the scales are powers of two.
    EXPECT_EQ(camera->LastScale(), c.scale);
    EXPECT_EQ(camera->GetLibraryCamera()->getWidth(), 1280);
    camera->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, CullCoverage,
                         ::testing::Values(CoverageCase{4, 512, 0.25f},  // 320 x 256
                                           CoverageCase{1, 512, 0.5f},   // 640 x 512: 512 is not exceeded
                                           CoverageCase{1, 0, 1.0f},     // no limit
                                           CoverageCase{2, 100, 0.0625f}, // 640 x 512 -> 80 x 64
                                           CoverageCase{0, 0, 1.0f}));   // a zero divisor counts as 1

// The clock stands at 5 for the first call, 9 for the second and 16 for the third. The refresh
// counts from the last view that reached the library: 16 is eleven seconds after the first call
// but only seven after the skipped one.
TEST_F(CullWrappers, twoEqualViewsWithinTenSecondsReachTheLibraryOnce)
{
    CullCamera* camera = nullptr;
    ASSERT_EQ(CullCamera::Create(camera), S_OK);
    Camera* library = camera->GetLibraryCamera();
    camera->SetView(800, 600, 2.0f, 1.5f, 1.0f, 100.0f, false, true);
    EXPECT_EQ(library->getParameterFlags(), Camera::ViewFrustumCulling | Camera::OcclusionCulling);
    // The view is 2.0 wide and centred, so its right edge is at 1.0.
    EXPECT_EQ(library->getFrustum().right, 1.0f);
    // Overwrite what the library holds; an unchanged second call must not restore it.
    library->setParameters(1, 1, 0, 1.0f, 1.0f);
    Frustum other;
    library->setFrustum(other);
    s_now = 9.0;
    camera->SetView(800, 600, 2.0f, 1.5f, 1.0f, 100.0f, false, true);
    EXPECT_EQ(library->getParameterFlags(), 0u);
    EXPECT_EQ(library->getFrustum().right, other.right);
    // Eleven seconds on, the periodic refresh reaches it.
    s_now = 16.0;
    camera->SetView(800, 600, 2.0f, 1.5f, 1.0f, 100.0f, false, true);
    EXPECT_EQ(library->getParameterFlags(), Camera::ViewFrustumCulling | Camera::OcclusionCulling | Camera::Periodic);
    // A NaN never equals: the frustum goes again.
    camera->SetView(800, 600, std::nanf(""), 1.5f, 1.0f, 100.0f, true, false);
    EXPECT_EQ(library->getFrustum().type, Frustum::Orthographic);
    // Periodic is absent because the clock has not moved since the refresh. This view went through
    // for its changed values alone, and its last argument, false, drops occlusion culling.
    EXPECT_EQ(library->getParameterFlags(), Camera::ViewFrustumCulling);
    camera->Release();
}

TEST_F(CullWrappers, aCameraIsCreatedWithItsUserPointerAndOneReference)
{
    CullCamera* camera = nullptr;
    ASSERT_EQ(CullCamera::Create(camera), S_OK);
    EXPECT_EQ(camera->GetLibraryCamera()->getUserPointer(), camera);
    EXPECT_EQ(camera->ReferenceCount(), 1);
    VisibilityCell* cell = nullptr;
    ASSERT_EQ(VisibilityCell::Create(cell), S_OK);
    camera->SetCell(cell);
    cell->Release(); // the camera keeps it
    EXPECT_EQ(camera->GetLibraryCamera()->getCell(), cell->GetLibraryCell());
    // Do not use cell after this call: the test has given up its own reference and the camera no
    // longer refers to it.
    camera->SetCell(nullptr);
    EXPECT_EQ(camera->GetLibraryCamera()->getCell(), nullptr);
    camera->Release();
}

// A write-model source: the same triangle at every level.
class TriangleMesh final : public CullMeshSource {
public:
    explicit TriangleMesh(std::uint32_t levels) : m_levels(levels) {}
    std::uint32_t GetWriteModelCount() const override { return m_levels; }
    // Ignores the level and hands out pointers into this object, so the mesh must outlive every
    // reader of the geometry.
    bool GetWriteModelGeometry(std::uint32_t, CullMeshGeometry& out) const override
    {
        out.vertices = reinterpret_cast<const std::uint8_t*>(m_vertices);
        out.vertexCount = 3;
        out.vertexStride = 16;
        out.indices = m_indices;
        out.indexSize = 2;
        out.indexCount = 3;
        return true;
    }

private:
    std::uint32_t m_levels;
    // Each vertex is x, y, z and a fourth float of 9 that is no part of the position. A reader
    // that stepped 12 bytes instead of the stride of 16 would take a 9 for a coordinate.
    float m_vertices[12] = {0, 0, 0, 9, 1, 0, 0, 9, 0, 1, 0, 9};
    std::uint16_t m_indices[3] = {0, 1, 2};
};

struct WriteModelCase {
    std::uint32_t writeModels;
    std::uint32_t libraryObjects;
};

class CullBoxWriteModels : public CullSystemFixture, public ::testing::WithParamInterface<WriteModelCase> {};

// A single write model sits on the main object itself. With several, the main object carries none
// and each model gets a child object: 3 models give 1 + 3 = 4 library objects.
TEST_P(CullBoxWriteModels, giveOneLibraryObjectOrOnePerModelBesideTheMain)
{
    const WriteModelCase& c = GetParam();
    TriangleMesh mesh(c.writeModels);
    Buffer<const CullMeshSource*> models;
    models.Add(&mesh);
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateOccluderBox(bounds, models, nullptr, proxy), S_OK);
    ASSERT_EQ(proxy->GetWriteModels().Count(), c.writeModels);
    VisibilityObject* object = proxy->CreateVisibilityObject();
    ASSERT_NE(object, nullptr);
    const Buffer<Object*>& objects = object->GetLibraryObjects();
    ASSERT_EQ(objects.Count(), c.libraryObjects);
    if (c.writeModels == 1) {
        EXPECT_NE(objects[0]->getWriteModel(), nullptr);
    }
    if (c.writeModels > 1) {
        EXPECT_EQ(objects[0]->getWriteModel(), nullptr);
        for (std::uint32_t i = 1; i < objects.Count(); ++i) {
            // Children take their visibility from the main object, which is the one that is
            // tested.
            EXPECT_EQ(objects[i]->getVisibilityParent(), objects[0]);
            EXPECT_NE(objects[i]->getWriteModel(), nullptr);
        }
    }
    // Holds for the children too, so whichever object the library reports leads back to the same
    // proxy.
    for (Object* o : objects) EXPECT_EQ(o->getUserPointer(), proxy);
    object->Release();
    proxy->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, CullBoxWriteModels,
                         ::testing::Values(WriteModelCase{0, 1}, WriteModelCase{1, 1}, WriteModelCase{3, 4}));

TEST_F(CullWrappers, hardwareQueriesLeaveOccludersWithoutWriteModelsAndPortalsEnabled)
{
    // Has to be set before the proxy and the portals are created, as both results below are fixed
    // at creation.
    system->hardwareQueries = true;
    TriangleMesh mesh(2);
    Buffer<const CullMeshSource*> models;
    models.Add(&mesh);
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateOccluderBox(bounds, models, nullptr, proxy), S_OK);
    EXPECT_EQ(proxy->GetWriteModels().Count(), 0u);
    proxy->Release();

    Buffer<Vec3> triangle;
    triangle.Add({0, 0, 0});
    triangle.Add({1, 0, 0});
    triangle.Add({0, 0, 1});
    VisibilityObject* pair = nullptr;
    ASSERT_EQ(VisibilityObject::CreatePortalPair(triangle, true, nullptr, pair), S_OK);
    // The same call without hardware queries leaves property 0 off, as the triangular portal test
    // expects.
    EXPECT_TRUE(pair->GetMainObject()->test(0));
    EXPECT_TRUE(pair->GetMainObject()->test(6));
    pair->Release();
}

// The edges from the first point are (2, 0, 0) and (0, 0, 2). The first point becomes the frame's
// origin, so (1, 2, 3) shows up in the library's column 3 as 1, 3, 2.
TEST_F(CullWrappers, aTriangularPortalPairHasOneTriangleAndItsFrame)
{
    Buffer<Vec3> triangle;
    triangle.Add({1, 2, 3});
    triangle.Add({3, 2, 3});
    triangle.Add({1, 2, 5});
    VisibilityObject* pair = nullptr;
    ASSERT_EQ(VisibilityObject::CreatePortalPair(triangle, true, nullptr, pair), S_OK);
    auto* first = static_cast<VirtualPortal*>(pair->GetMainObject());
    auto* model = static_cast<MeshModel*>(first->getTestModel());
    ASSERT_EQ(model->getTriangles().size(), 1u);
    EXPECT_EQ(model->getTriangles()[0].k, 2);
    EXPECT_FALSE(first->test(0)); // disabled without hardware queries
    EXPECT_TRUE(first->test(3));
    EXPECT_EQ(first->getTargetPortal(), pair->GetTargetPortal());
    EXPECT_FALSE(pair->GetTargetPortal()->test(0));
    // e = +x, f = +z, n = e x f = -y: the library form puts it at (2, 2).
    const Matrix4x4& warp = first->getWarpMatrix();
    EXPECT_EQ(warp.m[0][0], 1.0f);
    EXPECT_EQ(warp.m[2][2], -1.0f);
    EXPECT_EQ(warp.m[0][3], 1.0f);
    EXPECT_EQ(warp.m[1][3], 3.0f);
    // The target portal's normal has the opposite sign: the two portals share a place and face
    // opposite ways.
    EXPECT_EQ(static_cast<VirtualPortal*>(pair->GetTargetPortal())->getWarpMatrix().m[2][2], 1.0f);

    // SetProperty0 leaves the target portal alone; SetCell moves both.
    pair->SetProperty0(false);
    pair->SetProperty0(true);
    EXPECT_TRUE(first->test(0));
    EXPECT_FALSE(pair->GetTargetPortal()->test(0));
    VisibilityCell* cell = nullptr;
    ASSERT_EQ(VisibilityCell::Create(cell), S_OK);
    pair->SetCell(cell);
    // Unlike the property above, the cell has to reach the target portal as well.
    EXPECT_EQ(pair->GetTargetPortal()->getCell(), cell->GetLibraryCell());
    cell->Release();
    pair->Release();
}

// The first two points coincide, so the first edge has length zero and so does any cross product
// with it. Dividing by those lengths would spread NaN through the frame.
TEST(CullPortalFrame, aZeroLengthFirstEdgeGivesAZeroFirstRow)
{
    const Matrix4 frame = PortalFrame({1, 1, 1}, {1, 1, 1}, {1, 2, 1});
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frame.m[0][c], 0.0f);
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(std::isnan(frame.m[1][c]) || std::isnan(frame.m[2][c]));
}

TEST_F(CullWrappers, badPolygonsAndShapesFailWithANullWrapper)
{
    Buffer<Vec3> two;
    two.Add({0, 0, 0});
    two.Add({1, 0, 0});
    // Starts as a non-null value that is never dereferenced, so the null check shows that the
    // failing call cleared it.
    VisibilityObject* object = reinterpret_cast<VisibilityObject*>(1);
    EXPECT_EQ(VisibilityObject::CreatePortalPair(two, true, nullptr, object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(VisibilityObject::CreateSphere({0, 0, 0}, -2.0f, nullptr, object), E_FAIL);
    const float nanBox[6] = {0, 0, std::nanf(""), 1, 1, 1};
    EXPECT_EQ(VisibilityObject::CreateBox(nanBox, Buffer<CullWriteModel*>(), nullptr, object), E_FAIL);
    EXPECT_EQ(VisibilityObject::CreateRegionOfInfluence(nanBox, nullptr, object), E_FAIL);
    VisibilityCell* cell = nullptr;
    ASSERT_EQ(VisibilityCell::Create(cell), S_OK);
    VisibilityPortal* portal = reinterpret_cast<VisibilityPortal*>(1);
    EXPECT_EQ(VisibilityPortal::Create(two, true, cell, portal), E_FAIL);
    EXPECT_EQ(portal, nullptr);
    // A failed create must not keep a reference to the cell it was given.
    EXPECT_EQ(cell->ReferenceCount(), 1);
    cell->Release();
}

TEST_F(CullWrappers, proxyPropertiesStopAtCachedValues)
{
    VisibilityCell* cell = nullptr;
    const float bounds[6] = {-1, -1, -1, 1, 1, 1};
    CullProxy* proxy = nullptr;
    ASSERT_EQ(CullProxy::CreateBox(bounds, nullptr, proxy), S_OK);
    VisibilityCellPort* port = nullptr;
    ASSERT_TRUE(scene->AddCell(7, Buffer<std::uint64_t>(), port));
    // Borrowed from the scene, so there is no matching Release for it here.
    cell = port->GetVisibilityCell();
    ASSERT_NE(cell, nullptr);
    const std::uint64_t key = 7;
    // Puts the proxy into the cell with key 7; the visibility object read next exists because of
    // this call.
    ASSERT_TRUE(proxy->SetCells(*scene, &key, 1));
    Object* library = proxy->GetVisibilityObjects()[0]->GetMainObject();
    EXPECT_EQ(library->getCell(), cell->GetLibraryCell());
    proxy->SetProperty(0, 0);
    EXPECT_FALSE(library->test(0));
    // Changes the library's flag behind the proxy, so a repeated SetProperty that got through
    // would turn it off again.
    library->set(0, true);
    proxy->SetProperty(0, 0); // cached: no library call
    EXPECT_TRUE(library->test(0));
    proxy->SetProperty(8, 0);
    EXPECT_FALSE(library->test(8));

    Matrix4 world;
    world.SetRow(3, {4, 5, 6}, 1.0f);
    proxy->SetTransform(world);
    // The translation's Z of 6 lands in library row 1 because Y and Z are exchanged.
    EXPECT_EQ(library->getObjectToCellMatrix().m[1][3], 6.0f);
    proxy->Release();
}

} // namespace
