/*
 * Checks which vertices, primitive counts and materials the debug drawing functions hand on,
 * without a device. Two recorders replace the outputs: the material port receives the draw state,
 * and the sink receives the finished primitives. The fixture installs both through global pointers
 * and resets the shared transform state around each test, because many drawing calls change the
 * world or view matrix and must put it back. The unit sphere and cylinder are checked directly as
 * triangle lists. Screen quads are tested first as computed corners and then as a draw, and the
 * queued geometry through its flush.
 */
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

struct DrawCall {
    DebugMaterialKind material;
    std::uint32_t type;
    std::uint32_t count;
    std::vector<DebugVertex> vertices;
};

class DebugRecordingSink : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind material, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        // Copies the vertices, since the caller's array need not outlive the call.
        calls.push_back({material, type, count, std::vector<DebugVertex>(vertices, vertices + vertexCount)});
        return true;
    }
    std::vector<DrawCall> calls;
};

class RecordingMaterials : public DebugMaterialPort {
public:
    void Configure(DebugMaterialKind kind, const DebugDrawState& state) override { configured.push_back({kind, state}); }
    // Accepts each kind, so no draw in these tests is turned away because of its material.
    bool BeginPass(DebugMaterialKind) override { return true; }
    void ResetTexture(DebugMaterialKind kind) override { resets.push_back(kind); }
    // Keeps the cull mode alone; the order of the entries shows the order of the passes.
    void SetPassOverrides(DebugMaterialKind, std::uint32_t cullMode, std::uint32_t) override
    {
        cullModes.push_back(cullMode);
    }
    std::vector<std::uint32_t> cullModes;
    std::vector<std::pair<DebugMaterialKind, DebugDrawState>> configured;
    std::vector<DebugMaterialKind> resets;
};

class DebugDrawTest : public ::testing::Test {
protected:
    DebugDrawTest()
    {
        // The matrices are process-wide, so values left by an earlier test would otherwise count
        // as the ones found.
        ResetSceneTransformState();
        SetDebugDrawSink(&sink);
        SetDebugMaterialPort(&materials);
    }
    ~DebugDrawTest() override
    {
        // Both pointers refer to members of this fixture and must be cleared before those members
        // are destroyed.
        SetDebugDrawSink(nullptr);
        SetDebugMaterialPort(nullptr);
        // One test switches tiling on; left active, it could change the texture range of later
        // quads.
        GetTiledScreenshotState() = TiledScreenshotState{};
        ResetSceneTransformState();
    }
    DebugRecordingSink sink;
    RecordingMaterials materials;
    const DebugColour yellow{1, 1, 0, 1};
};

TEST_F(DebugDrawTest, aLineIsOneLineListPrimitiveBlendedBySourceAlpha)
{
    DebugDraw::Line(Vec3{0, 0, 0}, Vec3{1, 2, 3}, yellow, true, false);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].type, 2u);
    EXPECT_EQ(sink.calls[0].count, 1u);
    EXPECT_EQ(sink.calls[0].vertices[1].z, 3.0f);
    // Channels are packed alpha, red, green, blue from the high byte down: yellow (1, 1, 0, 1)
    // gives FF FF FF 00.
    EXPECT_EQ(sink.calls[0].vertices[0].colour, 0xFFFFFF00u);
    ASSERT_EQ(materials.configured.size(), 1u);
    EXPECT_EQ(materials.configured[0].first, DebugMaterialKind::Untextured);
    EXPECT_EQ(materials.configured[0].second.sourceBlend, 5u);
    EXPECT_EQ(materials.configured[0].second.destinationBlend, 6u);
}

TEST_F(DebugDrawTest, coloursOutsideTheUnitRangeOrNaNPackToDefinedChannels)
{
    // Colours arrive in messages too: each channel clamps to [0, 1], and NaN is 0.
    const float nan = std::nanf("");
    // Red NaN becomes 00, green 7 becomes FF, blue minus infinity becomes 00, and alpha 0.5 is
    // 127.5, rounded up to 80 hex: 0x8000FF00. In the second line -0.001 gives 00 and infinity FF,
    // hence 0xFF00FFFF.
    DebugDraw::Line(Vec3{0, 0, 0}, Vec3{1, 0, 0}, DebugColour{nan, 7.0f, -INFINITY, 0.5f}, true, false);
    DebugDraw::Line(Vec3{0, 0, 0}, Vec3{1, 0, 0}, DebugColour{-0.001f, INFINITY, 1.0f, 1.0f}, true, false);
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0].vertices[0].colour, 0x8000FF00u);
    EXPECT_EQ(sink.calls[1].vertices[0].colour, 0xFF00FFFFu);
}

TEST_F(DebugDrawTest, anArrowIsAShaftAndFourHeadLinesAndATinyOneDrawsNothing)
{
    // A length of 0.0001 is too short to give a usable direction for the head, and the shaft is
    // dropped with it.
    DebugDraw::Arrow(Vec3{0, 0, 0}, Vec3{0.0001f, 0, 0}, yellow, true, false);
    EXPECT_TRUE(sink.calls.empty());
    DebugDraw::Arrow(Vec3{0, 0, 0}, Vec3{0, 0, 1}, yellow, true, false);
    ASSERT_EQ(sink.calls.size(), 5u);
    EXPECT_FLOAT_EQ(sink.calls[0].vertices[1].z, 1.0f);
    // Call 0 is the shaft. Each head line ends 0.15 behind the tip and 0.15 away from the axis, so
    // for a tip at z = 1 the end lies at z = 0.85.
    for (std::size_t i = 1; i < 5; ++i) {
        const DebugVertex& head = sink.calls[i].vertices[1];
        EXPECT_NEAR(head.z, 0.85f, 1e-6f);
        EXPECT_NEAR(std::sqrt(head.x * head.x + head.y * head.y), 0.15f, 1e-4f);
    }
}

TEST_F(DebugDrawTest, aPlaneIsASquareAroundItsCentreWithItsNormalArrow)
{
    // The four numbers are a normal and a distance with normal · point = distance, so (0, 0, 1, 2)
    // is the plane z = 2. The centre (1, 1, 0) is first moved onto it, to (1, 1, 2), and the
    // corners lie at 0 or 2 in x and y. Four edges and the five lines of an arrow make nine calls.
    DebugDraw::Plane({0, 0, 1, 2}, Vec3{1, 1, 0}, yellow, true, false);
    ASSERT_EQ(sink.calls.size(), 9u);
    for (std::size_t i = 0; i < 4; ++i) {
        const DebugVertex& corner = sink.calls[i].vertices[0];
        EXPECT_NEAR(std::fabs(corner.x - 1.0f), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(corner.y - 1.0f), 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(corner.z, 2.0f);
    }
    // The arrow's shaft follows the four edges and is one unit long, from z = 2 to z = 3.
    EXPECT_NEAR(sink.calls[4].vertices[1].z, 3.0f, 1e-4f);
}

TEST_F(DebugDrawTest, aFanBelowThreePointsDrawsNothingAndThreeDrawOneTriangle)
{
    const Vec3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_FALSE(DebugDraw::TriangleFan(points, 2, yellow, true, false, false, 5, 6));
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(DebugDraw::TriangleFan(points, 3, yellow, true, false, false, 5, 6));
    EXPECT_EQ(sink.calls.size(), 1u);
    EXPECT_TRUE(DebugDraw::TriangleFan(points, 4, yellow, true, false, false, 5, 6));
    // The recorder is not cleared between the fans: n points give n - 2 triangles, each its own
    // call, so one from the first fan and two from the second make three.
    EXPECT_EQ(sink.calls.size(), 3u);
}

TEST_F(DebugDrawTest, aTexturedTriangleSelectsByTheAlphaSwitchAndResetsTheBindingAfterwards)
{
    // A made-up address that serves purely as a non-null value; the recorders never look behind
    // it.
    auto* texture = reinterpret_cast<TexturePort*>(0x10);
    const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    DebugDraw::Triangle(Vec3{}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, uv[0], uv[1], uv[2], texture, yellow, true, false,
                        false, 5, 6, true);
    EXPECT_EQ(sink.calls[0].material, DebugMaterialKind::AlphaTextured);
    EXPECT_EQ(sink.calls[0].vertices[1].u, 1.0f);
    // The texture is unbound once the triangle is drawn, so the shared material does not keep hold
    // of it.
    EXPECT_EQ(materials.resets, (std::vector<DebugMaterialKind>{DebugMaterialKind::AlphaTextured}));
    DebugDraw::Triangle(Vec3{}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, uv[0], uv[1], uv[2], nullptr, yellow, true, false,
                        false, 5, 6, false);
    EXPECT_EQ(sink.calls[1].material, DebugMaterialKind::Untextured);
    EXPECT_EQ(sink.calls[1].vertices[1].u, 0.0f); // UVs only with a texture
}

TEST_F(DebugDrawTest, boxCornersAtHalfDrawTwentyFourSegmentsMeetingAtEachEdgesMidpoint)
{
    DebugDraw::BoxCorners(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f, yellow, true, false);
    ASSERT_EQ(sink.calls.size(), 1u);
    const std::vector<DebugVertex>& v = sink.calls[0].vertices;
    ASSERT_EQ(sink.calls[0].count, 24u);
    // A box has 12 edges with two segments each, which makes 24 segments and 48 vertices. Four
    // vertices in a row belong to one edge: corner, inner end, corner, inner end. With the
    // fraction 0.5 an edge from x = 0 to x = 2 has both inner ends at x = 1.
    for (std::size_t i = 0; i < v.size(); i += 4) {
        // The two inward segments of one edge end at the same point.
        EXPECT_FLOAT_EQ(v[i + 1].x, v[i + 3].x);
        EXPECT_FLOAT_EQ(v[i + 1].y, v[i + 3].y);
        EXPECT_FLOAT_EQ(v[i + 1].z, v[i + 3].z);
    }
}

TEST_F(DebugDrawTest, aSolidBoxIsTwelveTriangles)
{
    DebugDraw::SolidBox(Vec3{0, 0, 0}, Vec3{1, 1, 1}, yellow, true, false, true);
    // Six faces of two triangles, each triangle sent as its own call.
    EXPECT_EQ(sink.calls.size(), 12u);
}

TEST_F(DebugDrawTest, aSphereOfRadiusTwoTenThousandthsIsNotDrawnAndSlightlyLargerIs)
{
    // The limit itself counts as too small: 0.0002 is dropped and 0.00021 is drawn.
    DebugDraw::Sphere(Vec3{}, 0.0002f, yellow, false, false, true, false);
    EXPECT_TRUE(sink.calls.empty());
    DebugDraw::Sphere(Vec3{}, 0.00021f, yellow, false, false, true, false);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].count, 128u);
    // The cylinder applies the same limit to its radius and its height separately, so one of them
    // being too small is enough; the call count stays at the sphere's 1.
    DebugDraw::Cylinder(Vec3{}, 0.0002f, 1.0f, yellow, false, false, true);
    DebugDraw::Cylinder(Vec3{}, 1.0f, 0.0002f, yellow, false, false, true);
    EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(DebugDrawTest, cylindersAndSpheresGiveBackTheTransformsTheyFound)
{
    // World and view get different offsets from the identity, so a drawing call that simply reset
    // the matrices, or mixed the two up, would fail below.
    RenderMatrix world = IdentityRenderMatrix();
    world[12] = 7.0f;
    SetDeviceWorldMatrix(world);
    RenderMatrix view = IdentityRenderMatrix();
    view[13] = 3.0f;
    SetDeviceViewMatrix(view);
    DebugDraw::Sphere(Vec3{1, 1, 1}, 2.0f, yellow, true, true, false, true);
    DebugDraw::Cylinder(Vec3{1, 1, 1}, 2.0f, 3.0f, yellow, true, true, false);
    EXPECT_EQ(GetSceneTransformState().currentWorld, world);
    EXPECT_EQ(GetSceneTransformState().currentView, view);
}

TEST_F(DebugDrawTest, aMeshBatchDrawsItsOwnTrianglesAddedInItsColourAndRefusesRangesOutsideTheLists)
{
    // Two batches share the lists; the second is a quad of vertices 3 to 6.
    const std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 0, 6, 5, 0, 6, 6, 0, 5, 6, 0};
    // Nine indices over seven vertices. Indices count from the batch's own first vertex: the quad
    // starts at index 3, and its last index 3 means vertex 3 + 3 = 6, which is (5, 6, 0).
    const std::vector<std::uint16_t> indices{0, 1, 2, 0, 1, 2, 0, 2, 3};
    RenderMatrix world = IdentityRenderMatrix();
    world[12] = 2.0f;
    DebugMeshBatch quad;
    quad.world = world;
    quad.firstIndex = 3;
    quad.firstVertex = 3;
    quad.vertexCount = 4;
    quad.indexCount = 6;
    quad.colour = {1.0f, 0.0f, 0.0f, 0.5f};
    const RenderMatrix before = GetSceneTransformState().currentWorld;
    ASSERT_TRUE(DebugDraw::Mesh(quad, indices, positions));
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].type, 4u);
    EXPECT_EQ(sink.calls[0].count, 2u);
    ASSERT_EQ(sink.calls[0].vertices.size(), 6u);
    // The x stays 5 and not 7: the offset of 2 goes into the world matrix, and the vertices are
    // passed on untransformed.
    EXPECT_EQ(sink.calls[0].vertices[5].x, 5.0f);
    EXPECT_EQ(sink.calls[0].vertices[5].y, 6.0f);
    EXPECT_EQ(sink.calls[0].vertices[0].colour, 0x80FF0000u);
    ASSERT_EQ(materials.configured.size(), 1u);
    // Tested but not written: nearer things hide the batch, and the batch leaves the depth
    // unchanged for later draws.
    EXPECT_TRUE(materials.configured[0].second.depthTest);
    EXPECT_FALSE(materials.configured[0].second.depthWrite);
    EXPECT_FALSE(materials.configured[0].second.twoSided);
    EXPECT_EQ(materials.configured[0].second.sourceBlend, 5u);
    EXPECT_EQ(materials.configured[0].second.destinationBlend, 2u);
    EXPECT_EQ(GetSceneTransformState().currentWorld, before) << "the world it found is given back";

    struct Case {
        std::uint32_t firstIndex, indexCount, firstVertex, vertexCount;
        const char* why;
    };
    // Each case breaks one rule: 6 + 6 = 12 exceeds the 9 indices, 5 + 4 = 9 exceeds the 7
    // vertices, index 3 needs a fourth vertex where the batch has three, and 2 indices are fewer
    // than the 3 of a triangle.
    for (const Case& c : {Case{6, 6, 3, 4, "indices past the list"}, Case{3, 6, 5, 4, "vertices past the list"},
                          Case{3, 6, 3, 3, "an index past the batch's own vertices"},
                          Case{0, 2, 0, 3, "less than a triangle"}}) {
        DebugMeshBatch bad = quad;
        bad.firstIndex = c.firstIndex, bad.indexCount = c.indexCount;
        bad.firstVertex = c.firstVertex, bad.vertexCount = c.vertexCount;
        // Cleared for each case, so an empty recorder proves that a refused batch is not drawn in
        // part either.
        sink.calls.clear();
        EXPECT_FALSE(DebugDraw::Mesh(bad, indices, positions)) << c.why;
        EXPECT_TRUE(sink.calls.empty()) << c.why;
    }
}

TEST(UnitSphere, hasOneHundredTwentyEightTrianglesOnTheUnitSphereWindingOutward)
{
    std::vector<Vec3> t;
    ASSERT_TRUE(BuildUnitSphere(t));
    // 128 triangles of three points each, without sharing.
    ASSERT_EQ(t.size(), 384u);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        EXPECT_NEAR(t[i].Length(), 1.0f, 1e-5f);
        // The origin lies inside the sphere, so the sum of the three corners points outward. A
        // positive dot product with the edges' cross product means that the triangle is wound to
        // face that way.
        const Vec3 normal = (t[i + 1] - t[i]).Cross(t[i + 2] - t[i]);
        EXPECT_GT(normal.Dot(t[i] + t[i + 1] + t[i + 2]), 0.0f) << i;
    }
}

TEST(UnitCylinder, isATenSidedPrismOfThirtySixTrianglesWindingOutward)
{
    const std::vector<Vec3>& t = UnitCylinderTriangles();
    // Ten sides of two triangles make 20, and a ten-cornered cap splits into 8 triangles, twice:
    // 36 triangles, 108 points.
    ASSERT_EQ(t.size(), 108u);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // Each point lies on the rim at radius 1 and at one of the two ends, so the caps have no
        // centre point.
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(t[i + k].x * t[i + k].x + t[i + k].y * t[i + k].y, 1.0f, 1e-5f) << i + k;
            EXPECT_EQ(std::fabs(t[i + k].z), 0.5f) << i + k;
        }
        const Vec3 normal = (t[i + 1] - t[i]).Cross(t[i + 2] - t[i]);
        EXPECT_GT(normal.Dot(t[i] + t[i + 1] + t[i + 2]), 0.0f) << i;
    }
}

// ---- screen quads ----

TEST_F(DebugDrawTest, aQuadWithNegativeDepthIsDrawnAtDepthZeroOverTheFullTexture)
{
    ScreenQuad quad;
    std::array<ScreenQuadVertex, 4> v;
    // The quad is used with its default depth, which is negative. Corner 0 is at the left with v =
    // 1 and corner 3 has u = 1 and v = 0, so v grows downwards on the screen.
    ComputeScreenQuadVertices(quad, false, false, v);
    for (const ScreenQuadVertex& corner : v) EXPECT_EQ(corner.z, 0.0f);
    EXPECT_EQ(v[0].x, -1.0f);
    EXPECT_EQ(v[0].v0, 1.0f);
    EXPECT_EQ(v[3].u0, 1.0f);
    EXPECT_EQ(v[3].v0, 0.0f);
    quad.depth = 0.5f;
    ComputeScreenQuadVertices(quad, false, false, v);
    EXPECT_EQ(v[1].z, 0.5f);
}

TEST_F(DebugDrawTest, onAScreenshotTileTheQuadCoversThatTilesShareOfTheTexture)
{
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.active = true;
    t.tileCount = 4;
    t.columns = t.rows = 2;
    // Column 1, row 0 of a 2 × 2 grid: u runs from 1/2 to 2/2 and v from 0/2 to 1/2. The second
    // argument of the computation turns this tiling on.
    t.tileX = 1;
    t.tileY = 0;
    ScreenQuad quad;
    std::array<ScreenQuadVertex, 4> v;
    ComputeScreenQuadVertices(quad, true, false, v);
    EXPECT_FLOAT_EQ(v[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u0, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v0, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v0, 0.5f);
}

TEST_F(DebugDrawTest, halfTexelScaleOffsetAndFlipApplyInThatOrder)
{
    ScreenQuad quad;
    quad.texture = reinterpret_cast<TexturePort*>(0x10);
    quad.textureWidth = 4;
    quad.textureHeight = 2;
    quad.uvScale[0] = 2.0f;
    quad.uvOffset[1] = 1.0f;
    quad.flip = true;
    std::array<ScreenQuadVertex, 4> v;
    ComputeScreenQuadVertices(quad, false, true, v);
    // Half a texel of a texture 4 wide is 0.5 / 4 = 0.125. It is added unscaled: 1 × 2 + 0.125 =
    // 2.125, where scaling it as well would give 2.25.
    EXPECT_FLOAT_EQ(v[3].u0, 2.0f + 0.125f);
    // vLow = 0 + 0.25 + 1, vHigh = 1 + 0.25 + 1, exchanged by the flip.
    EXPECT_FLOAT_EQ(v[0].v0, 1.25f);
    EXPECT_FLOAT_EQ(v[2].v0, 2.25f);
}

TEST_F(DebugDrawTest, drawingAScreenQuadSelectsFromItsStateAndRestoresTheTransforms)
{
    RenderMatrix world = IdentityRenderMatrix();
    // An offset that must survive the draw, since the quad is given in screen terms and not in
    // this world.
    world[12] = 5.0f;
    SetDeviceWorldMatrix(world);
    ScreenQuad quad;
    quad.texture = reinterpret_cast<TexturePort*>(0x10);
    quad.depthTest = true;
    DrawScreenQuad(quad);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].type, 5u);
    EXPECT_EQ(sink.calls[0].material, DebugMaterialKind::Textured);
    EXPECT_FALSE(materials.configured[0].second.wrap);
    EXPECT_TRUE(materials.configured[0].second.depthTest);
    EXPECT_FALSE(materials.configured[0].second.twoSided);
    EXPECT_EQ(GetSceneTransformState().currentWorld, world);
}

// ---- queued geometry ----

TEST_F(DebugDrawTest, flushingAnEmptyQueueReturnsFalseAndDrawsNothing)
{
    // The fixture does not touch the queue, which is shared by the process, so the test empties it
    // itself.
    GetDebugGeometryQueue() = DebugGeometryQueue{};
    const RenderMatrix before = GetSceneTransformState().currentWorld;
    EXPECT_FALSE(FlushDebugGeometry());
    EXPECT_TRUE(sink.calls.empty());
    // The flush leaves before it sets up a material, so an empty queue costs no state changes.
    EXPECT_TRUE(materials.configured.empty());
    EXPECT_EQ(GetSceneTransformState().currentWorld, before);
}

TEST_F(DebugDrawTest, flushingDrawsTheRecordsLastFirstWithFaintColourAndEmptiesTheQueue)
{
    DebugGeometryQueue& q = GetDebugGeometryQueue();
    q = DebugGeometryQueue{};
    q.vertices = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}};
    // The second triangle names the same vertices in reverse, so the two records face opposite
    // ways. Both read from the shared lists, and the second begins at index 3.
    q.indices = {0, 1, 2, 0, 2, 1};
    DebugGeometryRecord first;
    first.world = IdentityRenderMatrix();
    first.indexCount = 3;
    first.colour = {1, 0, 0, 1};
    DebugGeometryRecord second = first;
    second.firstIndex = 3;
    second.colour = {0, 0, 1, 1};
    q.records = {first, second};
    EXPECT_TRUE(FlushDebugGeometry());
    // Without two-sided stencilling: front faces, then back faces, each over both records.
    EXPECT_EQ(materials.cullModes, (std::vector<std::uint32_t>{3, 2}));
    // Two passes over two records make four calls, and within a pass the record added last comes
    // first.
    ASSERT_EQ(sink.calls.size(), 4u);
    EXPECT_EQ(sink.calls[0].vertices[0].colour & 0xFFu, 0xFFu); // blue first: the last record
    // The record's own alpha of 1 is not used: 0.05 × 255 = 12.75 rounds to 13.
    EXPECT_EQ(sink.calls[0].vertices[0].colour >> 24, 13u);     // alpha 0.05
    // The lists are emptied after drawing, so a second flush would not repeat the same geometry.
    EXPECT_TRUE(q.records.empty());
    EXPECT_TRUE(q.vertices.empty());
}

} // namespace
