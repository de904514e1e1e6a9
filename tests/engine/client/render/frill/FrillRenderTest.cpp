/*
 * Tests what the frill engine draws from sectors that already exist, how it thins distant ones,
 * and how the player steers it. The draw fixture puts built sectors straight into the engine's
 * map, so no walk is needed, and Render sends its fade values and batches to a recording port.
 * Order, effect, index count and alpha are then read from that record, which grows over successive
 * Render calls until a test clears it. The view tests check the blended walk centre and the
 * strength that follows the player's speed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/render/frill/FrillEngine.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

struct Drawn {
    std::int32_t x, y;
    std::uint32_t effect;
    std::uint32_t indices;
    float alpha;
};

class RecordingDraw : public FrillDrawPort {
public:
    void SetFade(float start, float length) override
    {
        fadeStart = start;
        fadeLength = length;
        ++fades;
    }
    // The default of 0 matches none of the effect ids in these tests, so every technique counts as
    // present until a test names one.
    bool HasTechnique(std::uint32_t effectId, std::int32_t) override { return effectId != missingEffect; }
    void SetRenderOrigin(const CellLocation&) override {}
    void DrawBatch(const FrillSector& sector, const FrillBatch& batch, std::uint32_t effectId, std::int32_t,
                   std::uint32_t indexCount, const float tint[4]) override
    {
        (void)batch;
        // Of the tint only alpha is kept, since that is where the fade-in shows.
        draws.push_back({sector.x, sector.y, effectId, indexCount, tint[3]});
    }
    // Negative start values cannot be mistaken for a fade that Render has set.
    float fadeStart = -1.0f, fadeLength = -1.0f;
    int fades = 0;
    std::uint32_t missingEffect = 0;
    std::vector<Drawn> draws;
};

class NoSectors : public FrillSectorPort {
public:
    bool FillSectorCell(FrillSector&, std::int32_t, std::int32_t) override { return true; }
    RebuildResult Rebuild(FrillSector&, std::int32_t, double) override { return Built; }
};

Position CameraFrill(float x, float y)
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = CellOutside;
    p.frame.origin = {x, y, 0.0f};
    return p;
}

class FrillDraw : public testing::Test {
protected:
    FrillDraw() : engine(&port)
    {
        // Sets by hand the centre that a walk would have found: block 10 at 16 sectors per block
        // gives 160, matching CameraFrill.
        engine.centre[0] = 10 * 16;
        engine.centre[1] = 10 * 16;
    }
    // A built sector dx, dy sectors from the centre with one batch of instances quads.
    FrillSector& Add(std::int32_t dx, std::int32_t dy, bool opaque = true, std::uint32_t instances = 4,
                     std::uint32_t perInstance = 6)
    {
        const std::int32_t x = engine.centre[0] + dx, y = engine.centre[1] + dy;
        auto* s = new FrillSector();
        // The key must be built as the engine builds it, x + y * 4096, because sectors are found
        // through it.
        engine.sectors[static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * 4096u].push_back(s);
        s->x = x;
        s->y = y;
        s->z = FrillEngine::kLayerZ;
        s->location.region = 1;
        s->location.blockX = 10;
        s->location.blockY = 10;
        s->location.cell = CellOutside;
        s->records.resize(instances);
        s->hasGeometry = true;
        // A box of one unit at the sector's corner, measured from the origin of block 10. With the
        // camera at 0.5, 0.5 the centre sector is at distance 0 and the one at dx 2 about 20 units
        // away.
        s->boundsMin = {static_cast<float>(dx) * 10.0f, static_cast<float>(dy) * 10.0f, 0.0f};
        s->boundsMax = {static_cast<float>(dx) * 10.0f + 1.0f, static_cast<float>(dy) * 10.0f + 1.0f, 1.0f};
        FrillBatch b;
        b.opaquePass = opaque;
        // Must be a whole multiple of the indices per instance, or the engine leaves the batch
        // unreduced.
        b.indexCount = instances * perInstance;
        b.perInstanceIndexCount = perInstance;
        s->batches.push_back(b);
        return *s;
    }
    NoSectors port;
    FrillEngine engine;
    RecordingDraw draw;
    FrustumPlanes everything; // no planes: every box is inside
};

// The effect depends on three choices: material, opaque and whether there is sway. The last two
// rows place the limit for sway between 0.0002 and 0.001, so a tiny amount counts as none.
TEST(FrillEffects, tableCoversEveryCombination)
{
    struct Case {
        bool material, opaque;
        float sway;
        std::uint32_t id;
    } cases[] = {{true, false, 0.0f, 140}, {true, false, 0.5f, 124}, {true, true, 0.0f, 69},
                 {true, true, 0.5f, 116},  {false, false, 0.0f, 115}, {false, false, 0.5f, 44},
                 {false, true, 0.0002f, 68}, {false, true, 0.001f, 26}};
    for (const Case& c : cases) EXPECT_EQ(FrillEffectId(c.material, c.opaque, c.sway), c.id) << c.id;
}

TEST(FrillReduction, instancesDropLinearlyAndNeverBelowOne)
{
    // Radius levels 12: D = 117, reduction from 40 units.
    const float start = 40.0f * 40.0f, range = 117.0f * 117.0f - start;
    EXPECT_EQ(FrillEngine::ReducedIndexCount(60, 6, 30.0f * 30.0f, start, range), 60u);
    EXPECT_EQ(FrillEngine::ReducedIndexCount(60, 6, 40.0f * 40.0f, start, range), 60u);
    // The share falls linearly with the squared distance, not with the distance. Half of the range
    // leaves 5 of 10 instances, or 30 indices.
    EXPECT_EQ(FrillEngine::ReducedIndexCount(60, 6, start + range / 2.0f, start, range), 30u);
    // At the full radius the share is zero, but one instance of 6 indices remains.
    EXPECT_EQ(FrillEngine::ReducedIndexCount(60, 6, 117.0f * 117.0f, start, range), 6u);
    // Not a whole number of instances: never reduced.
    EXPECT_EQ(FrillEngine::ReducedIndexCount(61, 6, 117.0f * 117.0f, start, range), 61u);
}

TEST_F(FrillDraw, nearFarOrderAndFadeBandFollowTheRadius)
{
    engine.radiusLevels = 4; // D = 37, fade band 30 units from 7
    Add(0, 0);
    Add(2, 0);
    Add(0, 1, false);
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    // The band is the last 30 units before the limit: 37 - 30 = 7.
    EXPECT_FLOAT_EQ(draw.fadeStart, 7.0f);
    EXPECT_FLOAT_EQ(draw.fadeLength, 30.0f);
    ASSERT_EQ(draw.draws.size(), 3u);
    // Pass 0: only the near opaque sector; pass 1 far to near: the one in the band, then blended.
    EXPECT_EQ(draw.draws[0].x - engine.centre[0], 0);
    EXPECT_EQ(draw.draws[0].y - engine.centre[1], 0);
    EXPECT_EQ(draw.draws[0].effect, 68u);
    // The sector 20 units away lies inside the band, so it waits for pass 1. There it comes before
    // the blended sector 10 units away, because blending needs the farther one drawn first.
    EXPECT_EQ(draw.draws[1].x - engine.centre[0], 2);
    EXPECT_EQ(draw.draws[2].y - engine.centre[1], 1);
    EXPECT_EQ(draw.draws[2].effect, 115u);
    // Radius 4 with ReductionDistance 4: 2 x 40 > 37, nothing reduced.
    for (const Drawn& d : draw.draws) EXPECT_EQ(d.indices, 24u);
}

TEST_F(FrillDraw, shortRangeIsAllFadeBandAndDepthTransitionsOffLiftTheLimit)
{
    engine.radiusLevels = 2; // D = 17 < 30
    Add(0, 0);
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    // 17 - 30 would be negative, so the band starts at 0 and is shortened to the whole range.
    EXPECT_FLOAT_EQ(draw.fadeStart, 0.0f);
    EXPECT_FLOAT_EQ(draw.fadeLength, 17.0f);
    ASSERT_EQ(draw.draws.size(), 1u);

    engine.useDepthTransitions = false;
    draw.draws.clear();
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    // Without depth transitions the radius no longer sets the limit. A start of 970 is what a
    // limit of 1000 leaves in front of a 30-unit band.
    EXPECT_FLOAT_EQ(draw.fadeStart, 970.0f);
    ASSERT_EQ(draw.draws.size(), 1u);
}

TEST_F(FrillDraw, farSectorsDrawFewerInstances)
{
    engine.radiusLevels = 12;
    Add(0, 0, true, 10);
    Add(10, 0, true, 10);  // about 100 units away
    Add(-10, 0, true, 10).batches[0].perInstanceIndexCount = 7; // 60 indices, not a multiple of 7
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    ASSERT_EQ(draw.draws.size(), 3u);
    for (const Drawn& d : draw.draws) {
        const std::int32_t dx = d.x - engine.centre[0];
        // At 100 units the loss is (10000 - 1600) / 12089, about 0.69. Of 10 instances 3.05
        // remain, cut to 3 whole ones of 6 indices. The sector at -10 is as far away but keeps all
        // 60, since 60 is no multiple of 7.
        const std::uint32_t expected = dx == 10 ? 18u : 60u; // (1 - 0.69) of 10 instances far away
        EXPECT_EQ(d.indices, expected) << dx;
    }
    engine.enableReduction = false;
    draw.draws.clear();
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    // A full batch of 60 passes this, while the reduced count of 18 would leave a remainder of 8.
    for (const Drawn& d : draw.draws) EXPECT_EQ(d.indices % 10, 0u);
}

TEST_F(FrillDraw, newSectorsFadeInOverOneAndAHalfSeconds)
{
    engine.radiusLevels = 4;
    FrillSector& s = Add(0, 0);
    s.fadingIn = true;
    s.fadeStart = 10.0;
    // 0.75 of 1.5 seconds have passed, so alpha is 0.5.
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 10.75, draw);
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_FLOAT_EQ(draw.draws[0].alpha, 0.5f);
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 11.6, draw);
    // Render itself ends the fade: after 1.6 seconds it clears the flag and draws at full alpha.
    EXPECT_FALSE(s.fadingIn);
    EXPECT_FLOAT_EQ(draw.draws.back().alpha, 1.0f);
}

TEST_F(FrillDraw, culledMissingAndEmptyDrawNothing)
{
    engine.radiusLevels = 4;
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    EXPECT_EQ(draw.fades, 0); // an empty list leaves the device's fade values alone
    Add(0, 0);
    Add(1, 0);
    // Both sectors hold opaque batches that use effect 68. Without its technique the batch is
    // skipped and no other effect takes its place.
    draw.missingEffect = 68;
    engine.Render(CameraFrill(0.5f, 0.5f), everything, 0, 1.0, draw);
    EXPECT_TRUE(draw.draws.empty());
    draw.missingEffect = 0;
    FrustumPlanes leftHalf; // keeps x below 5
    // The plane keeps points where 5 - x is not negative. The box at 0 to 1 passes, and the one at
    // 10 to 11 gives at best -5 and is culled.
    leftHalf.planes[0] = {-1.0f, 0.0f, 0.0f, 5.0f};
    leftHalf.count = 1;
    engine.Render(CameraFrill(0.5f, 0.5f), leftHalf, 0, 1.0, draw);
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_EQ(draw.draws[0].x, engine.centre[0]);
}

TEST(FrillView, playerBlendMovesTheWalkCentre)
{
    NoSectors port;
    FrillEngine engine(&port);
    const Position camera = CameraFrill(5.0f, 5.0f);
    const Position player = CameraFrill(45.0f, 5.0f);
    std::int32_t x = 0, y = 0, z = 0;
    FrillEngine::SectorOf(engine.ComputeViewPosition(camera, &player), x, y, z);
    // The player at x 45 is in the fifth sector of block 10: 160 + 4. The camera at x 5 is in
    // sector 160.
    EXPECT_EQ(x, 164); // default blend 1: the player's sector
    engine.playerPositionBlend = 0.0f;
    FrillEngine::SectorOf(engine.ComputeViewPosition(camera, &player), x, y, z);
    EXPECT_EQ(x, 160);
    engine.playerPositionBlend = 0.5f;
    // Without a player the blend has nothing to mix in, so the camera's position is used whatever
    // its value.
    FrillEngine::SectorOf(engine.ComputeViewPosition(camera, nullptr), x, y, z);
    EXPECT_EQ(x, 160);
}

TEST(FrillView, reactiveStrengthFollowsThePlayersSpeed)
{
    NoSectors port;
    FrillEngine engine(&port);
    engine.radiusLevels = 0;
    const Position camera = CameraFrill(5.0f, 5.0f);
    engine.Update(0.0005f, camera, 1.0, nullptr);
    EXPECT_EQ(engine.reactiveStrength, 0.0f);
    Position player = CameraFrill(10.0f, 20.0f);
    // The first sample with a player has no earlier position to compare with, and a whole second
    // has passed since the last update.
    engine.Update(0.0005f, camera, 2.0, &player);
    EXPECT_EQ(engine.reactiveStrength, 0.0f); // a long gap gives no speed sample
    EXPECT_FLOAT_EQ(engine.reactivePosition[0], 10.0f);
    // The player's y goes to index 2 of the reactive position, not to index 1.
    EXPECT_FLOAT_EQ(engine.reactivePosition[2], 20.0f);
    player.frame.origin.x += 1.0f;
    engine.Update(0.0005f, camera, 2.1, &player); // 10 units a second: the filter starts from 0
    EXPECT_EQ(engine.reactiveStrength, 0.0f);
    player.frame.origin.x += 1.0f;
    // The second sample at 10 units a second moves the filtered value off 0, but it stays below 3,
    // so the strength eases in and does not jump.
    engine.Update(0.0005f, camera, 2.2, &player);
    EXPECT_GT(engine.reactiveStrength, 0.0f);
    EXPECT_LT(engine.reactiveStrength, 3.0f);
    engine.Update(0.0005f, camera, 2.3, &player); // standing still
    EXPECT_GT(engine.reactiveStrength, 0.0f); // still settling toward 0
}

} // namespace
