/*
 * Runs rain and snow fields against a fake world whose ground, wind, clock, detail and texture
 * loading are set by hand, and checks the resulting records, buffers and draws. A field is
 * initialised with a texture and parameters, then updated once per frame through the Frame helper;
 * Draw covers what the last update left active. The fixture seeds the random generator, so the
 * scattered records repeat from run to run.
 */
#include "engine/client/reziruza/worldrender/PrecipitationField.h"

#include <gtest/gtest.h>

#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/shared/random/Random.h"

namespace {

class PrecipitationFakeWorld final : public PrecipitationWorld {
public:
    // Returns true with or without ground; the hit flag alone tells them apart. The point keeps
    // the start's x and y, and a hit replaces only its height.
    bool Probe(const Position& start, const Vec3&, float, bool& hit, Position& point) override
    {
        ++probes;
        hit = hitGround;
        point = start;
        if (hitGround) point.GetOffset().z = groundHeight;
        return true;
    }
    bool FindWater(const Position&, float&) override { return false; }
    Vec3 GetWind(double) override { return wind; }
    double GetFrameTime() override { return now; }
    bool LoadTexture(std::uint32_t) override { return textureLoads; }
    // Remembers only the latest draw, so a test reads these fields before the next one; the
    // counter covers all draws.
    bool DrawTriangles(const Position& centre, std::uint32_t key, VertexBuffer&, IndexBuffer&, std::uint32_t vertices,
                       std::uint32_t triangles) override
    {
        drawnAt = centre;
        drawnKey = key;
        drawnVertices = vertices;
        drawnTriangles = triangles;
        ++draws;
        return true;
    }
    std::uint32_t GetAtmosphericsDetail() override { return detail; }
    // The fake keeps no pointer to the buffers it makes, so the caller holds the only one.
    VertexBuffer* CreateVertexBuffer() override { return new VertexBuffer(); }
    IndexBuffer* CreateIndexBuffer() override { return new IndexBuffer(); }

    bool hitGround = false;
    float groundHeight = 0.0f;
    Vec3 wind{};
    // Time stands still until a test moves it, so consecutive frames have no time between them.
    double now = 10.0;
    std::uint32_t detail = 2;
    int probes = 0;
    bool textureLoads = true;
    Position drawnAt;
    std::uint32_t drawnKey = 0, drawnVertices = 0, drawnTriangles = 0;
    int draws = 0;
};

// All cameras stand on the same block, so the difference of two offsets is the distance moved.
Position CameraPrecipitation(float x, float y, float z = 5.0f)
{
    Position p;
    p.SetOutside(1, 40, 40, 0);
    p.SetOffset({x, y, z});
    return p;
}

class PrecipitationFieldTest : public ::testing::Test {
protected:
    PrecipitationFieldTest() { SeedRandom(1234); }

    // Gives the same position for all three position arguments and drops the two flags. The fixed
    // axes {1, 0, 0} and {0, 0, 1} make quads spread along x and rise along z, which the quad test
    // counts on.
    bool Frame(PrecipitationField& field, const Position& at, float intensity)
    {
        bool open = false, secondOpen = false;
        return field.Update(at, at, at, intensity, kEnvWhite, {1, 0, 0}, {0, 0, 1}, nullptr, nullptr, nullptr, open,
                            secondOpen);
    }

    PrecipitationFakeWorld world;
};

TEST_F(PrecipitationFieldTest, theDefaultsGiveBuffersThatFitSixteenBitIndices)
{
    // The second argument is the number of quads per record: one for a raindrop, five for a snow
    // record.
    PrecipitationField rain(world, 1), snow(world, 5);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    ASSERT_TRUE(snow.Init(PrecipitationField::kSnowTexture, PrecipitationParams::Snow()));
    EXPECT_EQ(rain.GetVertexBuffer()->GetCapacity(), 12000u);
    // 3,000 records * 5 flakes * 4 vertices; with 6 indices per flake that makes the 90,000 below.
    EXPECT_EQ(snow.GetVertexBuffer()->GetCapacity(), 60000u);
    EXPECT_EQ(snow.GetIndexBuffer()->GetCapacity(), 90000u);
    PrecipitationParams tooMany = PrecipitationParams::Snow();
    // A 16-bit index reaches 65,536 vertices. At 20 vertices per record, 3,276 records (65,520)
    // still fit and 3,277 do not.
    tooMany.recordCount = 3277; // 65,540 vertices
    PrecipitationField overflow(world, 5);
    EXPECT_FALSE(overflow.Init(PrecipitationField::kSnowTexture, tooMany));
    EXPECT_EQ(overflow.GetVertexBuffer(), nullptr);
    // After a failed Init an update has no buffer to fill and reports false.
    EXPECT_FALSE(Frame(overflow, CameraPrecipitation(10, 10), 1.0f));
}

TEST_F(PrecipitationFieldTest, intensityZeroLocksNothingAndTheDetailScalesTheRecordsUsed)
{
    PrecipitationField rain(world, 1);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    // Taken after Init, so that only locks made by the update count.
    const std::uint32_t locks = rain.GetVertexBuffer()->GetLockCount();
    EXPECT_FALSE(Frame(rain, CameraPrecipitation(10, 10), 0.0f));
    EXPECT_EQ(rain.GetActiveCount(), 0u);
    EXPECT_EQ(rain.GetVertexBuffer()->GetLockCount(), locks);
    EXPECT_EQ(world.probes, 0);
    world.detail = 0;
    // An intensity above 1 is accepted, and at detail 0 gives 900 of the 3,000 records.
    EXPECT_TRUE(Frame(rain, CameraPrecipitation(10, 10), 1.5f));
    EXPECT_EQ(rain.GetActiveCount(), 900u);
    world.detail = 1;
    Frame(rain, CameraPrecipitation(10, 10), 1.0f);
    EXPECT_EQ(rain.GetActiveCount(), 1800u);
}

TEST_F(PrecipitationFieldTest, withoutWindRainFallsStraightDownAndADropWithoutGroundLandsAtTheProbeStart)
{
    PrecipitationField rain(world, 1);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    Frame(rain, CameraPrecipitation(10, 10, 5.0f), 0.001f); // 3 records at detail 2
    EXPECT_EQ(rain.GetFallDirection().x, 0.0f);
    EXPECT_EQ(rain.GetFallDirection().y, 0.0f);
    EXPECT_EQ(rain.GetFallDirection().z, -1.0f);
    ASSERT_EQ(rain.GetActiveCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const PrecipitationParticle& p = rain.Particles()[i];
        EXPECT_FALSE(p.respawn);
        EXPECT_FLOAT_EQ(p.impact.x, p.spawnX);
        EXPECT_FLOAT_EQ(p.impact.y, p.spawnY);
        // 5 - 50 = -45, as no ground stopped the drop.
        EXPECT_FLOAT_EQ(p.impact.z, 5.0f - 50.0f); // the observer's height plus half the probe down
        // Spawn places are relative to the centre and lie within a radius of 30, compared as
        // squares; the small margin absorbs float rounding.
        EXPECT_LE(p.spawnX * p.spawnX + p.spawnY * p.spawnY, 900.0f + 1e-3f);
    }
    // With wind the direction leans with it.
    world.wind = {9.8f, 0.0f, 0.0f};
    world.now += 1.0;
    Frame(rain, CameraPrecipitation(10, 10, 5.0f), 0.001f);
    // A sideways wind of 9.8 leans the fall by 45 degrees, so the normalised x is the root of 0.5,
    // about 0.707.
    EXPECT_NEAR(rain.GetFallDirection().x, std::sqrt(0.5f), 1e-6f);
}

TEST_F(PrecipitationFieldTest, theCentreMovesOnlyBeyondTheRecentreDistanceAndCarriesTheRecordsAlong)
{
    PrecipitationField rain(world, 1);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    Frame(rain, CameraPrecipitation(10, 10), 0.01f);
    const Vec3 centre = rain.GetCentre().GetOffset();
    // A copy and not a reference, because the next frames change the record in place.
    const PrecipitationParticle before = rain.Particles()[0];
    // A move of 2.5 leaves the centre alone, while the full 3.0 below shifts it.
    Frame(rain, CameraPrecipitation(12.5f, 10), 0.01f);
    EXPECT_EQ(rain.GetCentre().GetOffset().x, centre.x);
    Frame(rain, CameraPrecipitation(13.0f, 10), 0.01f);
    EXPECT_EQ(rain.GetCentre().GetOffset().x, 13.0f);
    const PrecipitationParticle& after = rain.Particles()[0];
    if (!after.respawn) {
        // Spawn places are relative to the centre: when it moves by +3, x drops by 3 and the drop
        // stays where it was in the world. A record marked for respawn is exempt.
        EXPECT_FLOAT_EQ(after.spawnX, before.spawnX - 3.0f);
    }
    // A long move respawns every record beyond the respawn distance.
    Frame(rain, CameraPrecipitation(150.0f, 10), 0.0f);
    world.now += 0.01;
    bool open = false, second = false;
    rain.Update(CameraPrecipitation(150.0f, 10), CameraPrecipitation(150, 10), CameraPrecipitation(150, 10), 0.01f, kEnvWhite, {1, 0, 0}, {0, 0, 1}, nullptr,
                nullptr, nullptr, open, second);
    // The centre jumps by 137 along x. A record merely carried along would end with an x between
    // -167 and -107 and fail the radius of 30.
    for (std::uint32_t i = 0; i < rain.GetActiveCount(); ++i)
        EXPECT_LE(rain.Particles()[i].spawnX * rain.Particles()[i].spawnX, 900.0f + 1e-3f);
}

TEST_F(PrecipitationFieldTest, aRainQuadRunsFromItsUpperToItsLowerEndInTheQuadOrder)
{
    PrecipitationField rain(world, 1);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    world.hitGround = true;
    // 3,000 * 0.0004 = 1.2, cut down to one record.
    ASSERT_TRUE(Frame(rain, CameraPrecipitation(10, 10, 5.0f), 0.0004f)); // one record
    ASSERT_EQ(rain.GetActiveCount(), 1u);
    const auto* v = reinterpret_cast<const PrecipitationVertex*>(rain.GetVertexBuffer()->Data());
    const PrecipitationParticle& p = rain.Particles()[0];
    // The phase scales a fall of 30 above the base: 0.5 puts the upper end 15 above it.
    const float height = 30.0f * (p.phase[0] + 0.0f); // the phase after the step (none on the first fill)
    EXPECT_FLOAT_EQ(v[0].x, p.base.x - 0.04f);
    EXPECT_FLOAT_EQ(v[3].x, p.base.x + 0.04f);
    EXPECT_NEAR(v[0].z, p.base.z + height, 1e-3f);
    // The streak is 1.7 long but is cut so that it never reaches below the base: at height 10 it
    // spans 1.7, at height 1 only 1.
    EXPECT_NEAR(v[1].z - v[0].z, -std::min(1.7f, height), 1e-3f);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_NE(v[0].colour, v[1].colour); // the upper end fades out
    const std::uint16_t* index = nullptr;
    (void)index;
}

TEST(PrecipitationSway, theTableKeepsItsGivenStartAndRange)
{
    const std::array<float, 128>& w = PrecipitationField::SwayTable();
    EXPECT_FLOAT_EQ(w[0], -0.085242f);
    EXPECT_FLOAT_EQ(w[7], 0.058399f);
    EXPECT_FLOAT_EQ(*std::min_element(w.begin(), w.end()), -1.4905f);
    EXPECT_FLOAT_EQ(*std::max_element(w.begin(), w.end()), 1.7391f);
    // Each entry is compared with the one before it, hence the start at 1; small steps mean a walk
    // through the table has no jumps.
    for (std::size_t i = 1; i < w.size(); ++i)
        EXPECT_LT(std::fabs(w[i] - w[i - 1]), 0.2f) << i;
}

TEST_F(PrecipitationFieldTest, snowWritesFiveFlakesPerRecordAndStartsAfreshAfterStopping)
{
    PrecipitationField snow(world, 5);
    ASSERT_TRUE(snow.Init(PrecipitationField::kSnowTexture, PrecipitationParams::Snow()));
    ASSERT_TRUE(Frame(snow, CameraPrecipitation(10, 10), 0.001f));
    EXPECT_EQ(snow.GetActiveCount(), 3u);
    EXPECT_EQ(snow.Particles()[0].expiry, 1.0); // placed
    EXPECT_FALSE(Frame(snow, CameraPrecipitation(10, 10), 0.0f));
    // Stopping marks the record, so the next start places it anew instead of resuming an old fall.
    // Records stay readable while none is active.
    EXPECT_TRUE(snow.Particles()[0].respawn);
}

TEST_F(PrecipitationFieldTest, aDrawCoversTheActiveQuadsAroundTheCentreAndNeedsTheTexture)
{
    PrecipitationField rain(world, 1), snow(world, 5);
    ASSERT_TRUE(rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    ASSERT_TRUE(snow.Init(PrecipitationField::kSnowTexture, PrecipitationParams::Snow()));
    EXPECT_FALSE(rain.Draw()) << "nothing filled yet";
    EXPECT_EQ(world.draws, 0);

    ASSERT_TRUE(Frame(rain, CameraPrecipitation(10, 10), 0.5f));
    ASSERT_TRUE(rain.Draw());
    EXPECT_EQ(world.drawnKey, PrecipitationField::kRainTexture);
    // Half of 3,000 records, each a quad of four vertices and two triangles.
    EXPECT_EQ(world.drawnVertices, 1500u * 4);
    EXPECT_EQ(world.drawnTriangles, 1500u * 2);
    // The vertices are relative to the field's centre, so the draw is placed there and not at the
    // camera.
    EXPECT_TRUE(world.drawnAt.SameFields(rain.GetCentre()));

    ASSERT_TRUE(Frame(snow, CameraPrecipitation(10, 10), 0.1f));
    ASSERT_TRUE(snow.Draw());
    EXPECT_EQ(world.drawnKey, PrecipitationField::kSnowTexture);
    // 3,000 * 0.1 = 300 records, with five flakes of two triangles each: 3,000 triangles.
    EXPECT_EQ(world.drawnTriangles, 300u * 5 * 2);

    // An intensity that gives no record draws nothing.
    EXPECT_FALSE(Frame(rain, CameraPrecipitation(10, 10), 0.0f));
    EXPECT_FALSE(rain.Draw());

    // Without its texture a field never draws.
    world.textureLoads = false;
    // A new field is needed because the texture is loaded in Init; the two above already have
    // theirs.
    PrecipitationField bare(world, 1);
    EXPECT_FALSE(bare.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain()));
    Frame(bare, CameraPrecipitation(10, 10), 1.0f);
    // The rain and snow draws are already counted, so only a change would show a draw by the bare
    // field.
    const int before = world.draws;
    EXPECT_FALSE(bare.Draw());
    EXPECT_EQ(world.draws, before);
}

} // namespace
