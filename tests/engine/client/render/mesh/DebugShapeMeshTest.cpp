/*
 * Checks the path from debug shapes to drawable meshes: shapes become polygons, polygons are
 * coloured by the steepness of their normals, and the coloured triangles are packed into vertex
 * and index buffers. The tests that build meshes first install a debug material source, which is
 * shared state, and set it back to null at the end. Where the side a face looks to matters, a test
 * turns the polygon over if needed, so it does not depend on the winding the polygon helper
 * produces.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/geometry/OrientedBox.h"
#include "support/Polygons.h"

namespace {

// Serves as the debug material source. Every call makes a new instance, so meshes built in one
// test do not share a material through it.
MaterialInstance* NewDebugShapeMaterial()
{
    return new MaterialInstance();
}

// A triangle whose normal has the given height.
Polygon TiltedTriangle(float z)
{
    // Completes a unit normal: z = -0.3 gives s = sqrt(0.91), about 0.954. The clamp keeps
    // rounding near |z| = 1 from taking the root of a negative number.
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // Normal ±(s, 0, z): the plane through the origin spanned by (0, 1, 0) and (z, 0, -s);
    // the loop is turned so that the normal's height has the sign asked for.
    Polygon p = testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(z, 0, -s), Vec3(0, 1, 0)});
    // Only the signs are compared, and a height of 0 counts as not negative. The plane is stored
    // beside the points, so it is computed again from the reversed loop.
    if ((p.plane.normal.z < 0.0f) != (z < 0.0f)) {
        p.Reverse();
        p.ComputePlane();
    }
    return p;
}

} // namespace

TEST(DebugShapeMeshTest, spheresShouldBeNothingABoxOrTheTemplateBySize)
{
    struct Case {
        float radius;
        std::size_t triangles;
    };
    // One radius from each size range. The smallest adds no polygon and still returns true, so an
    // empty result is not a failure.
    for (const Case& c : {Case{0.004f, 0}, Case{0.05f, 12}, Case{1.0f, 224}}) {
        std::vector<Polygon> polygons;
        EXPECT_TRUE(AddSphere(DebugSphere{Vec3(1, 2, 3), c.radius}, polygons));
        EXPECT_EQ(polygons.size(), c.triangles) << c.radius;
    }
    std::vector<Vec3> points;
    GenerateSphereTriangles(0, 0, points);
    // 24 points are 8 triangles of three points each, the least the generator gives even when
    // asked for zero counts.
    EXPECT_EQ(points.size(), 24u) << "counts are raised to at least 1";
}

TEST(DebugShapeMeshTest, aDomeCylinderOfHeightZeroShouldBeAFullSphere)
{
    std::vector<Polygon> flat, tall;
    AddDomeCylinder(DebugDomeCylinder{Vec3(), 0.0f, 1.0f}, flat);
    // The same count as for the sphere of radius 1 above, so the flat case has both halves and not
    // just a dome.
    EXPECT_EQ(flat.size(), 224u);
    AddDomeCylinder(DebugDomeCylinder{Vec3(0, 0, 10), 3.0f, 1.0f}, tall);
    ASSERT_FALSE(tall.empty());
    // Both start beyond any coordinate of the shape, so the first vertex replaces them.
    float top = -1e9f, bottom = 1e9f;
    for (const Polygon& p : tall)
        for (const Vec3& v : p.Points())
            top = std::max(top, v.z), bottom = std::min(bottom, v.z);
    // The origin is the centre of the base: 10 + 3 of wall + 1 of radius = 14. Nothing reaches
    // below 10, so there is no lower half sphere.
    EXPECT_NEAR(top, 14.0f, 1e-4f) << "a half sphere of radius 1 over a wall of height 3";
    EXPECT_NEAR(bottom, 10.0f, 1e-4f) << "open at the base";
}

TEST(DebugShapeMeshTest, slopeClassesShouldFollowTheNormalHeight)
{
    struct Case {
        float z;
        SlopeClass expected;
    };
    // The classes do not simply follow the height downwards. Exactly 0.5 is already steep while
    // 0.5001 is moderate, and below zero the class goes from steep at -0.0001 to overhang at -0.3
    // and back to steep at -0.6.
    const Case cases[] = {{0.95f, kSlopeFlat},       {0.8f, kSlopeGentle},  {0.5001f, kSlopeModerate},
                          {0.5f, kSlopeSteep},       {-0.0001f, kSlopeSteep}, {-0.3f, kSlopeOverhang},
                          {-0.6f, kSlopeSteep}};
    for (const Case& c : cases)
        EXPECT_EQ(ClassifySlope(c.z), c.expected) << c.z;
}

TEST(DebugShapeMeshTest, polygonsShouldBeColouredByShadeAndSplitIntoFans)
{
    // One colour per slope class. The level quad takes the first and the triangle at -0.3 the
    // last, the only one with an alpha other than 1, which tells it from the other colours with
    // full green.
    const Color colours[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 0.5f}};
    Polygon quad = testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)});
    if (quad.plane.normal.z < 0.0f) {
        quad.Reverse();
        quad.ComputePlane();
    }
    ASSERT_GT(quad.plane.normal.z, 0.99f);
    const std::vector<Vec3> p = quad.Points();
    std::vector<ColouredTriangle> out;
    ColourPolygonsBySlope({quad, TiltedTriangle(-0.3f)}, colours, false, out);
    // Two triangles from the quad and one from the tilted triangle, in the order of the input.
    ASSERT_EQ(out.size(), 3u);
    // (P0, P1, P2) and (P0, P2, P3).
    EXPECT_EQ(out[0].triangle.At(2), p[2]);
    EXPECT_EQ(out[1].triangle.At(0), p[0]);
    EXPECT_EQ(out[1].triangle.At(1), p[2]);
    EXPECT_EQ(out[1].triangle.At(2), p[3]);
    EXPECT_FLOAT_EQ(out[0].colour.r, 1.0f) << "flat faces keep the full colour";
    EXPECT_NEAR(out[2].colour.g, 0.48f, 1e-5f) << "shade 0.6 - 0.12";
    // The shade scales the colour but leaves the alpha alone: green drops from 1 to 0.48 while
    // alpha stays 0.5.
    EXPECT_EQ(out[2].colour.a, 0.5f);
}

TEST(DebugShapeMeshTest, manyTrianglesShouldSpreadOverMeshesOf21844)
{
    SetDebugMaterialSource(&NewDebugShapeMaterial);
    // One triangle more than a mesh holds. 21844 triangles use 65532 vertices, so their indices
    // still fit the 16-bit index buffer; the odd one has to open a second mesh.
    std::vector<ColouredTriangle> triangles(21845);
    for (ColouredTriangle& t : triangles)
        t.triangle = testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
    std::vector<RenderMesh*> meshes;
    ASSERT_TRUE(BuildTriangleMeshes(triangles, meshes));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->VertexBufferAt(0)->GetCount(), 3u * 21844);
    EXPECT_EQ(meshes[1]->VertexBufferAt(0)->GetCount(), 3u);
    // Indices start again at 0 in each mesh, so the last index of the lone triangle is 2 and does
    // not continue from the first mesh.
    EXPECT_EQ(meshes[1]->IndexBufferAt(0)->indices[2], 2u);
    for (RenderMesh* mesh : meshes)
        mesh->Release();
    RenderMesh* single = BuildColouredTriangleMesh(triangles);
    ASSERT_NE(single, nullptr);
    // The single-mesh form stops at one full mesh: of 21845 triangles the last is left out, and
    // the call still succeeds.
    EXPECT_EQ(single->VertexBufferAt(0)->GetCount(), 3u * 21844);
    single->Release();
    SetDebugMaterialSource([]() -> MaterialInstance* { return nullptr; });
    EXPECT_EQ(BuildColouredTriangleMesh(triangles), nullptr) << "no debug material, no mesh";
    // The source outlives the test, so it is cleared here for the tests that run after it.
    SetDebugMaterialSource(nullptr);
}

TEST(DebugShapeMeshTest, aBoxShouldGiveTwelveTriangles)
{
    OrientedBox box;
    box.halfExtents = Vec3(1, 2, 3);
    std::vector<Polygon> polygons;
    ASSERT_TRUE(AddBox(box, polygons));
    // Six faces of two triangles each.
    EXPECT_EQ(polygons.size(), 12u);
}

TEST(DebugShapeMeshTest, twoSteepFacesMeetingInAWalkableCreaseShouldBeATrap)
{
    // Cell 0 of a terrain row: two steep faces leaning towards each other (normals (-2, 0, 1)
    // and (2, 0, 1) over their lengths) meet in a valley whose floor can be walked along.
    std::vector<Polygon> valley = {testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(1, 0, 2), Vec3(1, 1, 2)}),
                                   testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(-1, 1, 2), Vec3(-1, 0, 2)})};
    // Both triangles wind the same way, so the sign of the first one's normal decides for the
    // pair.
    if (valley[0].plane.normal.z < 0.0f)
        for (Polygon& p : valley) {
            p.Reverse();
            p.ComputePlane();
        }
    // The normal's height is 1 over the square root of 5, about 0.447, just under the 0.5 where
    // steep begins.
    ASSERT_EQ(ClassifySlope(valley[0].plane.normal.z), kSlopeSteep);
    EXPECT_TRUE(IsTrapTriangle(valley, 0));
    EXPECT_TRUE(IsTrapTriangle(valley, 1));
    // Beside a flat face a steep one is no trap.
    std::vector<Polygon> step = {valley[0], testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)})};
    if (step[1].plane.normal.z < 0.0f) {
        step[1].Reverse();
        step[1].ComputePlane();
    }
    EXPECT_FALSE(IsTrapTriangle(step, 0));
    // The list has two polygons, so index 5 has to give false without reading an element.
    EXPECT_FALSE(IsTrapTriangle(valley, 5)) << "outside the list";
}

TEST(DebugShapeMeshTest, theScreenQuadsShouldCoverTheScreenWithTwoTriangles)
{
    SetDebugMaterialSource(&NewDebugShapeMaterial);
    for (const bool coloured : {false, true}) {
        RenderMesh* quad = BuildScreenQuadMesh(coloured);
        ASSERT_NE(quad, nullptr) << coloured;
        MeshVertexBuffer* vertices = quad->VertexBufferAt(0);
        ASSERT_EQ(vertices->GetCount(), 4u);
        const std::vector<std::uint16_t>& indices = quad->IndexBufferAt(0)->indices;
        // Both triangles share the diagonal from corner 0 to corner 3 and wind the same way, so
        // they face the same side.
        EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 3, 2, 0, 1, 3}));
        // Position, then (coloured) a colour word and the texture corner.
        const std::size_t stride = coloured ? 24 : 12;
        const std::uint8_t* bytes = vertices->Lock(0, 4);
        // Each row is x, y, u, v. The texture's v runs against y: the upper corners at y = 1 have
        // v = 0.
        const float corners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
        for (std::size_t i = 0; i < 4; ++i) {
            float v[3];
            std::memcpy(v, bytes + i * stride, sizeof v);
            EXPECT_EQ(v[0], corners[i][0]) << i;
            EXPECT_EQ(v[1], corners[i][1]) << i;
            EXPECT_EQ(v[2], 0.0f) << i;
            if (!coloured) continue;
            float uv[2];
            // The texture corner starts at byte 16, behind 12 bytes of position and 4 of colour,
            // and its 8 bytes fill the stride of 24.
            std::memcpy(uv, bytes + i * stride + 16, sizeof uv);
            EXPECT_EQ(uv[0], corners[i][2]) << i;
            EXPECT_EQ(uv[1], corners[i][3]) << i;
        }
        vertices->Unlock();
        quad->Release();
    }
    SetDebugMaterialSource([]() -> MaterialInstance* { return nullptr; });
    EXPECT_EQ(BuildScreenQuadMesh(false), nullptr);
    SetDebugMaterialSource(nullptr);
}
