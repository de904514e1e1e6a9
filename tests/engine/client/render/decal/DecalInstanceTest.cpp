/*
 * Exercises a single decal directly, on triangles small enough to check by hand. Most tests go
 * through Init, which gathers triangles from a fake scene and clips them to the decal's box, and
 * then Update, which ages the decal or does a postponed build. Others set the parameters
 * themselves and call the clipping, lighting, vertex output or landscape gathering alone, so a
 * failure points at one stage. Warnings arrive through a process-wide sink and collect in one
 * global list, which the fixture empties before each test.
 */
#include "engine/client/render/decal/DecalInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Global because the sink is a plain function with no object to carry state. The fixture clears it
// once per test, so a test that counts warnings in a loop has to clear it again itself.
std::vector<std::string> g_warnings;

void CaptureWarning(const char* text)
{
    g_warnings.emplace_back(text);
}

// A scene that hands out a fixed list of object triangles.
class TriangleScene : public DecalScenePort {
public:
    // Ignores the box it is asked about and hands out the whole list, so whatever is cut away
    // afterwards was cut by the decal itself.
    void GatherObjectTriangles(const Position&, const Vec3&, const Vec3&, const DecalParams&,
                               Buffer<DecalCandidateVertex>& out) override
    {
        for (const DecalCandidateVertex& v : records) out.Add(v);
    }
    bool WaterLevel(const Position&, float& level) override
    {
        level = water;
        return hasWater;
    }
    bool IsReady() const override { return ready; }
    // Three successive records make one triangle, so the length has to stay a multiple of three.
    std::vector<DecalCandidateVertex> records;
    bool hasWater = false;
    float water = 0.0f;
    // While false, a decal without BuildAtOnce waits in Update instead of building.
    bool ready = true;
};

// A flat quad at height z, facing up, around the origin, as two triangles.
void AddFloor(TriangleScene& scene, float half, float z = 0.0f)
{
    const Vec3 up{0, 0, 1};
    // The corners run counter-clockwise seen from above, so a, b, c and a, c, d both have a
    // geometric normal of +Z that agrees with the vertex normals.
    const Vec3 a{-half, -half, z}, b{half, -half, z}, c{half, half, z}, d{-half, half, z};
    for (const Vec3& p : {a, b, c, a, c, d}) scene.records.push_back({p, up});
}

// Projecting onto the floor: the decal's Y axis is world -Z, so its facing direction -Y is
// world +Z, along the floor's normal.
Position DownwardDecal()
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = CellOutside;
    // A quarter turn back about X also sends the decal's Z to world +Y. On the floor, size.x
    // therefore spans world X, size.z spans world Y, and size.y is the depth of the box along the
    // height.
    p.frame.rotation.SetFromAxisAngle(Vec3{1, 0, 0}, -3.14159265f / 2.0f);
    return p;
}

DecalParams FloorParams(std::uint32_t extra = 0)
{
    DecalParams params;
    // BuildAtOnce makes Init build the triangles, so a test can inspect them without calling
    // Update first.
    params.flags = OnEntities | BuildAtOnce | CullBackfaces | extra;
    params.size = {2.0f, 2.0f, 2.0f};
    params.lifetime = 2.0f;
    return params;
}

class DecalInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_warnings.clear();
        SetDecalWarningSink(CaptureWarning);
    }
    // The sink is shared by the whole process, so it is detached here to keep later tests from
    // writing into this list.
    void TearDown() override { SetDecalWarningSink(nullptr); }
};

// The opacity ramps are linear but not simply proportional to the lifetime. A lifetime of 2 fades
// in over 0.2 and out over its last 0.4, so age 1.8 has 0.2 of 0.4 left and gives 0.5. A lifetime
// of 10 takes 0.25 and 1.0 instead, so age 9.5 also gives 0.5.
TEST_F(DecalInstanceTest, timedOpacityFollowsFadeInHoldAndFadeOut)
{
    struct Case {
        float lifetime;
        double age;
        float opacity;
    };
    const Case cases[] = {
        {2.0f, 0.1, 0.5f},  {2.0f, 0.2, 1.0f},   {2.0f, 1.0, 1.0f},  {2.0f, 1.8, 0.5f},
        {10.0f, 0.125, 0.5f}, {10.0f, 0.25, 1.0f}, {10.0f, 9.5, 0.5f}, {10.0f, 8.5, 1.0f},
    };
    for (const Case& c : cases) {
        TriangleScene scene;
        AddFloor(scene, 5.0f);
        DecalParams params = FloorParams();
        params.lifetime = c.lifetime;
        DecalInstance decal;
        std::uint32_t id = 0;
        // Starting the clock at 100 shows that age is counted from the time given to Init, not
        // from zero.
        ASSERT_TRUE(decal.Init(DownwardDecal(), params, &scene, 100.0, id));
        decal.Update(100.0 + c.age);
        EXPECT_TRUE(decal.alive);
        EXPECT_NEAR(decal.fadeOpacity, c.opacity, 1e-4f) << c.lifetime << " at " << c.age;
    }
    TriangleScene scene;
    AddFloor(scene, 5.0f);
    DecalInstance decal;
    std::uint32_t id = 0;
    ASSERT_TRUE(decal.Init(DownwardDecal(), FloorParams(), &scene, 0.0, id));
    // An age equal to the lifetime already ends the decal; it need not be exceeded.
    decal.Update(2.0);
    EXPECT_FALSE(decal.alive);
}

TEST_F(DecalInstanceTest, tinySizeAndLifetimeAreRaised)
{
    TriangleScene scene;
    AddFloor(scene, 5.0f);
    DecalParams params = FloorParams();
    // Only X and Z are tiny here. They rise to 1, while the depth of 2 has to come through
    // unchanged.
    params.size = {0.05f, 2.0f, 0.05f};
    params.lifetime = 0.0f;
    DecalInstance decal;
    std::uint32_t id = 0;
    decal.Init(DownwardDecal(), params, &scene, 0.0, id);
    EXPECT_EQ(decal.params.size.x, 1.0f);
    EXPECT_EQ(decal.params.size.y, 2.0f);
    EXPECT_EQ(decal.params.size.z, 1.0f);
    EXPECT_EQ(decal.params.lifetime, 0.01f);
}

// The 10 by 10 floor reaches past the box on all four sides, so both of its triangles are cut. The
// box is 2 units wide, which puts the clipped corners within 1 unit of the centre.
TEST_F(DecalInstanceTest, floorQuadIsClippedToTheBoxWithCentredTextureCoordinates)
{
    TriangleScene scene;
    AddFloor(scene, 5.0f);
    DecalInstance decal;
    std::uint32_t id = 0;
    ASSERT_TRUE(decal.Init(DownwardDecal(), FloorParams(), &scene, 0.0, id));
    ASSERT_FALSE(decal.triangles.IsEmpty());
    float area = 0.0f;
    for (const DecalTriangle& t : decal.triangles) {
        for (const DecalVertex& v : t.v) {
            EXPECT_LE(std::fabs(v.position.x), 1.0f + 1e-5f);
            EXPECT_LE(std::fabs(v.position.y), 1.0f + 1e-5f);
            EXPECT_NEAR(v.position.z, 0.008f, 1e-6f); // lifted along the normal
            // U runs linearly across the box: x = -1 gives 0, the centre gives 0.5 and x = 1 gives
            // 1.
            EXPECT_NEAR(v.u, 0.5f + v.position.x / 2.0f, 1e-5f);
            EXPECT_GE(v.v, -1e-5f);
            EXPECT_LE(v.v, 1.0f + 1e-5f);
        }
        // Half the length of the cross product of two edges is the triangle's area.
        area += 0.5f * (t.v[1].position - t.v[0].position).Cross(t.v[2].position - t.v[0].position).Length();
    }
    // The pieces together must cover the 2 by 2 face of the box; a lost or doubled piece would
    // shift the sum away from 4.
    EXPECT_NEAR(area, 4.0f, 1e-4f);
}

TEST_F(DecalInstanceTest, textureCoordinatesAtCentreAndEdges)
{
    DecalInstance decal;
    decal.params.size = {4.0f, 2.0f, 6.0f};
    decal.params.flags = 0;
    const Vec3 c{1, 2, 3}, x{1, 0, 0}, f{0, 1, 0};
    // With these axes n is (0, 0, -1). The box measures 4 along x and 6 along n, so its edges lie
    // 2 and 3 units from the centre.
    const Vec3 n = f.Cross(x);
    // A small triangle fan around three probe points, facing F.
    Buffer<DecalCandidateVertex> candidates;
    // The probes are the centre, the +x edge and the +n edge. They should map to (0.5, 0.5), u = 1
    // and v = 0, so V falls as a point moves along n.
    const Vec3 probes[] = {c, c + x * 2.0f, c + n * 3.0f};
    for (const Vec3& p : probes) {
        candidates.Add({p, -f});
        // The other two corners step 0.01 inwards. That keeps each triangle inside the box, so
        // nothing is clipped and v[0] is still the probe point.
        candidates.Add({p + x * -0.01f, -f});
        candidates.Add({p + n * -0.01f, -f});
    }
    decal.ClipTriangles(c, f, x, candidates.Count(), candidates);
    ASSERT_EQ(decal.triangles.Count(), 3u);
    EXPECT_NEAR(decal.triangles[0].v[0].u, 0.5f, 1e-6f);
    EXPECT_NEAR(decal.triangles[0].v[0].v, 0.5f, 1e-6f);
    EXPECT_NEAR(decal.triangles[1].v[0].u, 1.0f, 1e-6f);
    EXPECT_NEAR(decal.triangles[2].v[0].v, 0.0f, 1e-6f);
}

// Each normal has a dot product with F equal to the cosine of its angle: 0.0523 at 87 degrees and
// 0.0349 at 88. The limit the parameters start with must fall between the two, so the first
// triangle stays and the second goes.
TEST_F(DecalInstanceTest, backfaceLimitLiesBetween87And88Degrees)
{
    const Vec3 c{0, 0, 0}, x{1, 0, 0}, f{0, 0, -1};
    for (float degrees : {87.0f, 88.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        // Normal at `degrees` from F, tilted towards X.
        const Vec3 normal{std::sin(a), 0.0f, -std::cos(a)};
        DecalInstance decal;
        decal.params.size = {2, 2, 2};
        decal.params.flags = CullBackfaces;
        Buffer<DecalCandidateVertex> candidates;
        for (const Vec3& p : {Vec3{-0.5f, -0.5f, 0}, Vec3{0.5f, -0.5f, 0}, Vec3{0, 0.5f, 0}})
            candidates.Add({p, normal});
        decal.ClipTriangles(c, f, x, 3, candidates);
        EXPECT_EQ(decal.triangles.Count(), degrees < 87.5f ? 1u : 0u) << degrees;
    }
}

// The fourth argument of ClipTriangles counts the leading candidate vertices that came from
// objects; the rest are landscape. With 3 of 6, one triangle is of each kind. Both face the wrong
// way, so CullBackfaces alone drops the object's and keeps one, adding CullLandscape drops both,
// and no flags keep both.
TEST_F(DecalInstanceTest, landscapeTrianglesNeedCullLandscapeToBeDropped)
{
    const Vec3 c{0, 0, 0}, x{1, 0, 0}, f{0, 0, -1};
    Buffer<DecalCandidateVertex> candidates;
    for (int twice = 0; twice < 2; ++twice)
        for (const Vec3& p : {Vec3{-0.5f, -0.5f, 0}, Vec3{0.5f, -0.5f, 0}, Vec3{0, 0.5f, 0}})
            candidates.Add({p, Vec3{0, 0, 1}}); // against F
    struct Case {
        std::uint32_t flags;
        std::uint32_t kept;
    };
    for (const Case& k : {Case{CullBackfaces, 1u}, Case{CullBackfaces | CullLandscape, 0u}, Case{0u, 2u}}) {
        DecalInstance decal;
        decal.params.size = {2, 2, 2};
        decal.params.flags = k.flags;
        decal.ClipTriangles(c, f, x, 3, candidates); // first triangle is an object's
        EXPECT_EQ(decal.triangles.Count(), k.kept) << k.flags;
    }
}

TEST_F(DecalInstanceTest, degenerateTriangleWithFaceNormalsIsDropped)
{
    DecalInstance decal;
    decal.params.size = {2, 2, 2};
    decal.params.flags = CullBackfaces | FaceNormals;
    Buffer<DecalCandidateVertex> candidates;
    // All three corners coincide, so the edges have a zero cross product and there is no face
    // normal to normalise. The triangle has to vanish rather than carry an undefined normal
    // onwards.
    for (int i = 0; i < 3; ++i) candidates.Add({Vec3{0.1f, 0.1f, 0}, Vec3{0, 0, 1}});
    decal.ClipTriangles(Vec3{}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, 3, candidates);
    EXPECT_TRUE(decal.triangles.IsEmpty());
}

TEST_F(DecalInstanceTest, clipPolygonKeepsPointsOnThePlaneAndSplitsEdges)
{
    // This plane keeps the side where x is zero or more.
    const DecalPlane plane{Vec3{1, 0, 0}, 0.0f};
    const Vec3 onPlane[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Cutting a convex polygon with a plane adds at most one corner, so nine slots hold a triangle
    // cut by six planes. One cut here needs four at most.
    Vec3 out[9], outN[9];
    EXPECT_EQ(ClipPolygon(plane, 3, onPlane, normals, out, outN), 3u);

    // Two edges cross the plane, at (0, 0, 0) and (0, 1, 0). These replace the one outside corner,
    // and the triangle becomes a quad.
    const Vec3 straddle[3] = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    // Chosen so that the second attribute equals x + 1 at each corner. The relation survives
    // clipping only if positions and normals are interpolated by the same fraction.
    const Vec3 second[3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}};
    const std::uint32_t n = ClipPolygon(plane, 3, straddle, second, out, outN);
    ASSERT_EQ(n, 4u);
    for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_GE(out[i].x, 0.0f);
        EXPECT_NEAR(outN[i].x, out[i].x + 1.0f, 1e-6f); // interpolated with the same s
    }
    const Vec3 outside[3] = {{-1, 0, 0}, {-1, 1, 0}, {-2, 0, 0}};
    EXPECT_EQ(ClipPolygon(plane, 3, outside, normals, out, outN), 0u);
}

// A grid of tiny triangles at the box centre, facing F, all kept.
void ClipGrid(DecalInstance& decal, std::uint32_t count)
{
    Buffer<DecalCandidateVertex> candidates;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Triangles stand 0.0005 apart with legs of 0.0004, a thousand to a row, starting at -0.9.
        // The first row ends near x = -0.4, well inside the box edge at 1, so none is cut and the
        // output count equals the input count.
        const float x = -0.9f + 0.0005f * static_cast<float>(i % 1000);
        const float y = -0.9f + 0.5f * static_cast<float>(i / 1000);
        for (const Vec3& p : {Vec3{x, y, 0}, Vec3{x + 0.0004f, y, 0}, Vec3{x, y + 0.0004f, 0}})
            candidates.Add({p, Vec3{0, 0, 1}});
    }
    decal.params.size = {2, 2, 2};
    decal.params.flags = 0;
    decal.ClipTriangles(Vec3{}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, candidates.Count(), candidates);
}

TEST_F(DecalInstanceTest, outputWarningStartsAbove800Triangles)
{
    DecalInstance decal;
    ClipGrid(decal, 800);
    EXPECT_EQ(decal.triangles.Count(), 800u);
    EXPECT_TRUE(g_warnings.empty());
    // Clipping again with the same decal gives 801 rather than 1601, so ClipTriangles replaces the
    // earlier triangles instead of adding to them.
    ClipGrid(decal, 801);
    EXPECT_EQ(decal.triangles.Count(), 801u); // the build is not limited
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("Too many triangles [801]"), std::string::npos);
}

// All candidates lie far outside the box, so nothing survives clipping and the warning can only
// come from the number gathered.
TEST_F(DecalInstanceTest, candidateWarningStartsAbove2500Triangles)
{
    for (std::uint32_t count : {2500u, 2501u}) {
        g_warnings.clear();
        TriangleScene scene;
        for (std::uint32_t i = 0; i < count; ++i)
            for (const Vec3& p : {Vec3{50, 50, 0}, Vec3{51, 50, 0}, Vec3{50, 51, 0}}) // outside the box
                scene.records.push_back({p, Vec3{0, 0, 1}});
        DecalParams params = FloorParams();
        // Nothing is left after clipping, and a persistent decal survives such a build where a
        // timed one would be refused.
        params.flags |= Persistent;
        DecalInstance decal;
        std::uint32_t id = 0;
        decal.Init(DownwardDecal(), params, &scene, 0.0, id);
        EXPECT_EQ(g_warnings.size(), count > 2500 ? 1u : 0u);
        if (!g_warnings.empty()) {
            // The bracketed number counts triangles: 2501, not the 7503 vertex records behind
            // them.
            EXPECT_NE(g_warnings[0].find("Too many triangle vertices [2501]"), std::string::npos);
        }
    }
}

TEST_F(DecalInstanceTest, waterLiftsVerticesBelowTheSurface)
{
    TriangleScene scene;
    AddFloor(scene, 5.0f, -0.5f);
    scene.hasWater = true;
    scene.water = 0.25f;
    DecalInstance decal;
    std::uint32_t id = 0;
    ASSERT_TRUE(decal.Init(DownwardDecal(), FloorParams(OnWater), &scene, 0.0, id));
    // The floor at -0.5 is raised to the water at 0.25, and the usual lift of 0.008 along the
    // normal comes on top, giving 0.258.
    for (const DecalTriangle& t : decal.triangles)
        for (const DecalVertex& v : t.v) EXPECT_NEAR(v.position.z, 0.258f, 1e-5f);
}

TEST_F(DecalInstanceTest, emptyBuildKillsTimedButKeepsPersistentDecals)
{
    TriangleScene empty;
    DecalInstance timed, persistent, deferred;
    std::uint32_t id = 0;
    EXPECT_FALSE(timed.Init(DownwardDecal(), FloorParams(), &empty, 0.0, id));
    EXPECT_TRUE(persistent.Init(DownwardDecal(), FloorParams(Persistent), &empty, 0.0, id));
    DecalParams later = FloorParams();
    // Without BuildAtOnce, Init succeeds with nothing built and leaves the gathering to Update.
    later.flags &= ~static_cast<std::uint32_t>(BuildAtOnce);
    empty.ready = false;
    EXPECT_TRUE(deferred.Init(DownwardDecal(), later, &empty, 0.0, id));
    deferred.Update(0.1);
    EXPECT_TRUE(deferred.alive);
    // Once the scene is ready, the postponed build runs and finds nothing. At 0.2 of a lifetime of
    // 2 the decal cannot have died of age, so the empty build is what kills it.
    empty.ready = true;
    deferred.Update(0.2);
    EXPECT_FALSE(deferred.alive);
}

// Blend 3 takes the light away from the decal's colour. The light shines straight against the
// lighting normal, so its full 0.8 counts: 0.2 and 0.5 stop at 0, and 0.9 leaves 0.1. Alpha is not
// part of the subtraction.
TEST_F(DecalInstanceTest, subtractiveBlendNeverGoesNegative)
{
    DecalInstance decal;
    decal.params.lightingBlend = 3;
    decal.params.color[0] = 0.2f;
    decal.params.color[1] = 0.5f;
    decal.params.color[2] = 0.9f;
    decal.params.color[3] = 0.7f;
    decal.lightingNormal = Vec3{0, 0, 1};
    Buffer<DecalLight> lights;
    DecalLight sun;
    sun.type = 1;
    sun.direction = Vec3{0, 0, -1};
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 0.8f;
    lights.Add(sun);
    const float ambient[3] = {0.0f, 0.0f, 0.0f};
    const float tint[4] = {1, 1, 1, 1};
    decal.Light(5, ambient, tint, 1.0f, 0.0f, &lights, 0.0);
    float c[4];
    decal.BlendedColour(c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_NEAR(c[2], 0.1f, 1e-5f);
    EXPECT_NEAR(c[3], 0.7f, 1e-6f);
}

TEST_F(DecalInstanceTest, heightOpacityWithZeroRangeHalvesAlphaHalfAUnitAway)
{
    DecalInstance decal;
    // Init is not used here, so the state it would set up is filled in by hand.
    decal.alive = true;
    decal.params.flags = HeightOpacity;
    // A range of zero must not end in a division by zero; it behaves like a range of one unit. The
    // vertex at 0.5 is half a unit from the base at 1, so alpha is 255 * 0.5, rounded to 128.
    decal.params.heightRange = 0.0f;
    decal.params.heightBase = 1.0f;
    DecalTriangle t;
    for (DecalVertex& v : t.v) v.position = Vec3{0, 0, 0.5f};
    decal.triangles.Add(t);
    DecalDrawVertex out[3];
    std::uint32_t index = 0;
    Position origin;
    decal.EmitVertices(out, index, 0, origin);
    ASSERT_EQ(index, 3u);
    EXPECT_EQ(out[0].colour >> 24, 128u);
    EXPECT_EQ(out[0].y, 0.5f); // render space puts height second
}

TEST_F(DecalInstanceTest, depthOpacityScalesTheLightFactor)
{
    DecalInstance decal;
    decal.params.flags = DepthOpacity;
    decal.params.depthMin = 2.0f;
    decal.params.depthRange = 2.0f;
    const float ambient[3] = {0, 0, 0};
    const float tint[4] = {1, 1, 1, 1};
    // The depth of 1.0 halves the factor of 0.8 to 0.4. The first argument is the frame number,
    // which the decal keeps as its stamp.
    decal.Light(1, ambient, tint, 0.8f, 1.0f, nullptr, 0.0);
    EXPECT_NEAR(decal.lightFactor, 0.4f, 1e-6f);
    EXPECT_EQ(decal.stamp, 1);
}

// One landscape block whose cells all report a flat height of 0.
class FlatLandscape : public DecalScenePort {
public:
    FlatLandscape()
    {
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x) {
                // Positions are in render space with the height second. 33 points spaced 5 units
                // apart enclose 32 cells and 160 units a side.
                positions[y * 33 + x] = Vec3{x * 5.0f, 0.0f, y * 5.0f};
                normals[y * 33 + x] = Vec3{0, 1, 0};
            }
    }
    bool HasLandscape() const override { return true; }
    bool LandscapeMesh(std::int32_t bx, std::int32_t by, DecalLandscapeMesh& out) override
    {
        visited.push_back({bx, by});
        // The mesh points into this object's arrays, so the scene has to outlive the gathering.
        out.positions = positions;
        out.normals = normals;
        out.splitBits = split;
        return true;
    }
    Vec3 positions[33 * 33];
    Vec3 normals[33 * 33];
    std::uint32_t split[40] = {};
    std::vector<std::pair<int, int>> visited;
};

TEST_F(DecalInstanceTest, landscapeGatherCrossesIntoTheNeighbourBlock)
{
    FlatLandscape land;
    DecalInstance decal;
    decal.position = DownwardDecal();
    // The search reaches the box's full diagonal, sqrt(100 + 4 + 100) = 14.28, to each side of the
    // origin. From x = 158 that ends at 172.28, past the block's edge at 160, while 143.72 is
    // still inside, so exactly two blocks are visited.
    decal.position.frame.origin = Vec3{158.0f, 80.0f, 0.0f};
    decal.params.size = {10.0f, 2.0f, 10.0f};
    Buffer<DecalCandidateVertex> candidates;
    decal.GatherLandscape(land, candidates);
    ASSERT_EQ(land.visited.size(), 2u);
    EXPECT_EQ(land.visited[1], (std::pair<int, int>{11, 10}));
    float maxX = 0.0f, minY = 1e9f, maxY = 0.0f;
    for (const DecalCandidateVertex& v : candidates) {
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        // The mesh's normal (0, 1, 0) comes out as (0, 0, 1), because the gathering turns render
        // space back into world axes.
        EXPECT_EQ(v.normal.z, 1.0f);
    }
    EXPECT_GT(maxX, 160.0f);   // moved by a block's 160 units
    EXPECT_EQ(minY, 65.0f);    // 80 - 14.28, down to the cell edge
    EXPECT_EQ(maxY, 95.0f);    // 80 + 14.28 lies in the cell ending at 95
    // A cell is taken whole, as two triangles of three vertices each.
    EXPECT_EQ(candidates.Count() % 6, 0u);
}

} // namespace
