/*
 * Checks how distant sprites are batched, laid out and drawn, from the painter alone up to the
 * landscape grid. FakeResources stands in for the graphics device and records draws and live
 * materials. Init has to succeed before sprites are given; SetSprites or SetSingleSet then builds
 * batches, and DrawAt draws them relative to an origin. Later tests go a level up: placements and
 * a texture table become a sprite set, SpriteBuilder feeds placements to WorldLandscape for its
 * distant sectors, and the grid adds culling by the frustum.
 */
#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"

#include <cstring>

#include <gtest/gtest.h>

#include "CountingLandscapeBuilder.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/reziruza/worldrender/DistantSpriteSets.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

namespace {

class FakeResources final : public DistantSpriteResources {
public:
    std::uint32_t GetHardwareClass() override { return hardwareClass; }
    bool SupportsPointSprites() override { return pointSprites; }
    // Materials are heap integers holding their key, and live counts loads and instances less
    // releases. A test that finds live at 0 has shown that no material stayed allocated.
    void* LoadBaseMaterial(std::uint32_t key) override
    {
        if (key == missing) return nullptr;
        ++live;
        return new int(static_cast<int>(key));
    }
    void ReleaseMaterial(void* material) override
    {
        --live;
        delete static_cast<int*>(material);
    }
    void* CreateMaterialInstance(void* base, const DistantSpriteTexture*, const DistantSpriteTexture*) override
    {
        ++instances;
        ++live;
        return new int(*static_cast<int*>(base));
    }
    bool IsMaterialReady(void*) override { return true; }
    float GetScreenHeight() override { return 600.0f; }
    float GetVerticalFieldOfView() override { return 1.0f; }
    void SetWorldOffset(const Vec3& offset) override { lastOffset = offset; }
    void SetSpriteConstants(float scale, float, float, float) override { lastScale = scale; }
    void SetVerticalFieldOfView(float radians) override { fieldOfView = radians; }
    // Point draws are recorded as negative counts and quad draws as positive, so one list keeps
    // both the order and the kind: 1500 means one quad draw of 1,500 sprites.
    void DrawPoints(VertexBuffer&, std::uint32_t count, void*) override { draws.push_back(-static_cast<int>(count)); }
    void DrawQuads(VertexBuffer&, IndexBuffer&, std::uint32_t count, void*) override
    {
        draws.push_back(static_cast<int>(count));
    }

    std::uint32_t hardwareClass = 3;
    bool pointSprites = true;
    std::uint32_t missing = 0;
    int instances = 0, live = 0;
    Vec3 lastOffset;
    float lastScale = 0.0f;
    float fieldOfView = 0.0f;
    std::vector<int> draws;
};

DistantSprite Sprite(float x, float z, float size = 2.0f)
{
    DistantSprite s{};
    s.position[0] = x;
    s.position[2] = z;
    s.size = size;
    s.baseHeight = 0.5f;
    s.colour = 0xFF102030u;
    s.column = 2;
    s.row = 1;
    return s;
}

// Sets built by Set point at these globals, so they share one texture pair by address, and the
// pair outlives the painters in the tests.
DistantSpriteTexture g_atlas{7, false}, g_second{9, false};

DistantSpriteSet Set(std::size_t n, float x0 = 0.0f)
{
    DistantSpriteSet set;
    // Sprites fill a grid 100 wide in x that grows in z, starting at x0: 2,000 of them make 20
    // rows. Raising x0 moves the whole set away from the origin.
    for (std::size_t i = 0; i < n; ++i)
        set.sprites.push_back(Sprite(x0 + static_cast<float>(i % 100), static_cast<float>(i / 100)));
    set.first = &g_atlas;
    set.second = &g_second;
    set.cellWidth = 0.25f;
    set.cellHeight = 0.5f;
    set.gapX = 0.01f;
    set.allowPointSprites = true;
    return set;
}

CellLocation Origin()
{
    CellLocation c;
    c.region = 1;
    c.blockX = 10;
    c.blockY = 10;
    c.cell = CellOutside;
    return c;
}

TEST(DistantSpritePainter, initRefusesOldHardwareAndAMissingMaterial)
{
    FakeResources resources;
    resources.hardwareClass = 2;
    DistantSpritePainter painter(resources);
    EXPECT_FALSE(painter.Init(true));
    resources.hardwareClass = 3;
    resources.missing = DistantSpriteResources::kSingleMaterial;
    EXPECT_FALSE(painter.Init(true));
    resources.missing = 0;
    EXPECT_TRUE(painter.Init(true));
    EXPECT_TRUE(painter.ArePointSpritesPossible());
    ASSERT_NE(painter.GetIndexBuffer(), nullptr);
    // A quad is two triangles and so six indices, and with the limit passed to Init a buffer for
    // 1,500 quads is enough.
    EXPECT_EQ(painter.GetIndexBuffer()->GetCapacity(), 1500u * 6);
    painter.Release();
    EXPECT_EQ(resources.live, 0);
    // Class 2 is refused and class 3 accepted; class 4 is accepted too but without point sprites,
    // although the fake still says that it supports them.
    resources.hardwareClass = 4;
    EXPECT_TRUE(painter.Init(true));
    EXPECT_FALSE(painter.ArePointSpritesPossible());
}

TEST(DistantSpritePainter, underTheLimitTheNearest1500Of2000SpritesAreDrawn)
{
    FakeResources resources;
    DistantSpritePainter painter(resources);
    ASSERT_TRUE(painter.Init(true));
    std::vector<DistantSpriteSet> sets{Set(2000)};
    painter.SetSprites(Origin(), sets);
    ASSERT_EQ(painter.Batches().size(), 1u);
    EXPECT_EQ(painter.Batches()[0]->count, 1500u);
    // Sorted by key, largest first: the 1,500 kept all have keys at least those dropped.
    const std::vector<DistantSprite>& sorted = sets[0].sprites;
    // SetSprites sorts the caller's vector in place, which is why the order can be read from
    // sets[0].
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i - 1].sortKey, sorted[i].sortKey);
    painter.DrawAt(Origin(), nullptr);
    EXPECT_EQ(resources.draws, std::vector<int>{1500});
    // 600 / 1.0: the screen height over the vertical field of view, both from the fake.
    EXPECT_FLOAT_EQ(resources.lastScale, 600.0f);
}

TEST(DistantSpritePainter, setsWithOneTexturePairShareAMaterialAndNearSetsAreQuads)
{
    FakeResources resources;
    DistantSpritePainter painter(resources);
    ASSERT_TRUE(painter.Init(true));
    // The sets start at x 0, 20 and 1000. The near two become quads and share one material
    // instance; the far one is drawn as points and needs its own, hence two instances for three
    // batches.
    std::vector<DistantSpriteSet> sets{Set(10), Set(10, 20.0f), Set(10, 1000.0f)};
    painter.SetSprites(Origin(), sets);
    ASSERT_EQ(painter.Batches().size(), 3u);
    EXPECT_EQ(resources.instances, 2); // one quad and one point-sprite instance
    int points = 0;
    for (const auto& batch : painter.Batches())
        points += batch->pointSprites ? 1 : 0;
    EXPECT_EQ(points, 1);
    // Far to near.
    EXPECT_GE(painter.Batches()[0]->distanceKey, painter.Batches()[1]->distanceKey);
    EXPECT_TRUE(painter.Batches()[0]->pointSprites);
    painter.Clear();
    EXPECT_EQ(painter.GetMaterialCount(), 0u);
}

TEST(DistantSpritePainter, anInvalidOriginDrawsNothing)
{
    FakeResources resources;
    DistantSpritePainter painter(resources);
    ASSERT_TRUE(painter.Init(true));
    DistantSpriteSet set = Set(5);
    // SetSingleSet takes no origin, unlike SetSprites, so the painter has a batch but no place to
    // draw it from, and DrawAt draws nothing.
    ASSERT_TRUE(painter.SetSingleSet(set));
    painter.DrawAt(Origin(), nullptr);
    EXPECT_TRUE(resources.draws.empty());
}

TEST(DistantSpritePainter, quadVerticesAndIndicesAreWrittenAsTheLayoutSays)
{
    FakeResources resources;
    resources.pointSprites = false;
    DistantSpritePainter painter(resources);
    ASSERT_TRUE(painter.Init(true));
    DistantSpriteSet set = Set(1);
    set.sprites[0].position[1] = 3.0f;
    set.sprites[0].offset[0] = 1.0f;
    ASSERT_TRUE(painter.SetSingleSet(set));
    const auto* v = reinterpret_cast<const float*>(painter.Batches()[0]->vertices->Data());
    const float ua = (0.25f + 0.01f) * 2, va = 0.5f * 1;
    // A vertex is eight floats: position, texture coordinates, corner offset and colour. The x of
    // 1 is 0 plus the sprite's offset, and ua = (0.25 + 0.01) x 2 = 0.52. Corners reach half the
    // size, 1, to either side and from baseHeight 0.5 up to 0.5 + 2 = 2.5, with v growing
    // downwards.
    const float expected[4][7] = {{1, 3, 0, ua, va, -1.0f, 2.5f},
                                  {1, 3, 0, ua, va + 0.5f, -1.0f, 0.5f},
                                  {1, 3, 0, ua + 0.25f, va, 1.0f, 2.5f},
                                  {1, 3, 0, ua + 0.25f, va + 0.5f, 1.0f, 0.5f}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int f = 0; f < 7; ++f)
            EXPECT_FLOAT_EQ(v[corner * 8 + f], expected[corner][f]) << corner << " " << f;
        std::uint32_t colour = 0;
        // The eighth slot holds the colour's raw bits, so they are copied out rather than read as
        // a float.
        std::memcpy(&colour, &v[corner * 8 + 7], 4);
        EXPECT_EQ(colour, 0xFF102030u);
    }
    void* data = nullptr;
    // 24 bytes are 12 indices of 16 bits, enough for two quads. The second repeats the first with
    // 4 added, and a quad's triangles share the edge from corner 1 to corner 2.
    ASSERT_EQ(painter.GetIndexBuffer()->Lock(0, 24, kLockReadOnly, data), 0);
    const auto* index = static_cast<const std::uint16_t*>(data);
    const std::uint16_t quad[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(index[i], quad[i]) << i;
    painter.GetIndexBuffer()->Unlock();
}

TEST(DistantSpritePainter, withoutTheLimitALargeSetIsSplitSoIndicesNeverWrap)
{
    FakeResources resources;
    resources.pointSprites = false;
    DistantSpritePainter painter(resources);
    ASSERT_TRUE(painter.Init(false));
    // 20,000 quads need 80,000 vertices, but a 16-bit index reaches 65,536, which is 16,384 quads
    // of four. The set is therefore cut into two batches, which share one material instance and
    // one index buffer.
    DistantSpriteSet set = Set(20000);
    ASSERT_TRUE(painter.SetSingleSet(set));
    ASSERT_EQ(painter.Batches().size(), 2u);
    std::uint32_t total = 0;
    for (const auto& batch : painter.Batches()) {
        EXPECT_LE(batch->count, DistantSpritePainter::kMaxQuadSprites);
        EXPECT_EQ(batch->material, painter.Batches()[0]->material);
        total += batch->count;
    }
    EXPECT_EQ(total, 20000u);
    EXPECT_EQ(resources.instances, 1);
    EXPECT_TRUE(painter.IsReady());
    EXPECT_EQ(painter.GetIndexBuffer()->GetCapacity(), 16384u * 6);
}

ChunkSpriteRecord Placement(Vec3 offset, float scale, std::uint32_t value, std::uint8_t heading, std::uint16_t type)
{
    ChunkSpriteRecord r;
    r.position = offset;
    // valueA is an integer field that carries the scale as float bits, so the bytes are copied
    // instead of converted.
    std::memcpy(&r.valueA, &scale, sizeof scale);
    r.valueB = value;
    r.byteValue = heading;
    r.shortValue = type;
    return r;
}

// A sector's placements become one set: unknown types are skipped, near sprites keep the
// placement's value, far ones carry their screen size, and the heading decides the mirror.
TEST(DistantSpriteSets, aSectorsPlacementsBecomeOneSpriteSet)
{
    SectorSpriteData data;
    data.first.id = 0x05000010;
    data.cellWidth = 0.25f;
    data.cellHeight = 0.5f;
    data.types[7] = DistantSpriteType{2, 1, 4.0f, 6.0f};
    const std::vector<ChunkSpriteRecord> placements = {
        Placement(Vec3(10.0f, 5.0f, 20.0f), 2.0f, 0xAABBCCDDu, 0, 7),
        Placement(Vec3(0.0f, 0.0f, 0.0f), 1.0f, 1u, 0, 9),
        Placement(Vec3(400.0f, 0.0f, 20.0f), 0.5f, 2u, 64, 7),
    };
    DistantSpriteView view;
    view.screenHeight = 744.0f;
    view.fieldOfView = 1.5f; // a pixel scale of 2
    view.drawDistanceScale = 0.5f;
    const DistantSpriteSet set = BuildSectorSpriteSet(Vec3(0.0f, 0.0f, 0.0f), placements, data, view);
    // The set points into data and does not copy the texture, so data has to outlive it.
    EXPECT_EQ(set.first, &data.first);
    EXPECT_EQ(set.second, nullptr);
    EXPECT_FLOAT_EQ(set.gapX, 0.25f / 31.0f);
    EXPECT_FLOAT_EQ(set.gapY, 0.5f / 31.0f);
    EXPECT_TRUE(set.allowPointSprites);
    ASSERT_EQ(set.sprites.size(), 2u);
    const DistantSprite& near = set.sprites[0];
    EXPECT_FLOAT_EQ(near.position[0], 10.0f);
    EXPECT_EQ(near.column, 2);
    EXPECT_EQ(near.row, 1);
    // Width and height come from the type times the placement's scale: 4 x 2 = 8 and 6 x 2 = 12.
    // The far sprite's width is 4 x 0.5 = 2.
    EXPECT_FLOAT_EQ(near.size, 8.0f);
    EXPECT_FLOAT_EQ(near.baseHeight, 12.0f);
    EXPECT_EQ(near.colour, 0xAABBCCDDu);
    EXPECT_EQ(near.mirror, 0);
    const DistantSprite& far = set.sprites[1];
    EXPECT_FLOAT_EQ(far.size, 2.0f);
    float screenSize = 0.0f;
    // For a far sprite the colour field holds the bits of a float screen size in place of the
    // placement's value, 2.
    std::memcpy(&screenSize, &far.colour, sizeof screenSize);
    EXPECT_FLOAT_EQ(screenSize, 8.0f);
    EXPECT_EQ(far.mirror, 1);
}

TEST(DistantSpriteSets, theTextureTableGivesTheAtlasesTheCellSizeAndTheSpriteTypes)
{
    auto* table = new LandscapeTextureTable();
    table->textureId1 = 0x05000010;
    table->valueE = 0.25f;
    table->valueF = 0.5f;
    float height = 6.0f;
    std::uint32_t heightBits = 0;
    std::memcpy(&heightBits, &height, sizeof heightBits);
    ASSERT_TRUE(table->entries.Insert(7u, LandscapeTextureEntry{2, 1, 4.0f, heightBits}));
    // The low 16 bits of this key are also 7. Cutting the key short would confuse this entry with
    // the real type 7, whose column, row and size are checked below.
    ASSERT_TRUE(table->entries.Insert(0x10007u, LandscapeTextureEntry{3, 3, 1.0f, 0}));
    SectorSpriteData data;
    ReadSectorSpriteData(*table, data);
    EXPECT_EQ(data.first.id, 0x05000010u);
    EXPECT_FALSE(data.first.upsideDown) << "not loaded: no flags to read";
    EXPECT_FALSE(data.hasSecond);
    EXPECT_FLOAT_EQ(data.cellWidth, 0.25f);
    EXPECT_FLOAT_EQ(data.cellHeight, 0.5f);
    ASSERT_EQ(data.types.size(), 1u) << "a key beyond 16 bits names no sprite type";
    const DistantSpriteType& type = data.types.at(7);
    EXPECT_EQ(type.column, 2);
    EXPECT_EQ(type.row, 1);
    EXPECT_FLOAT_EQ(type.width, 4.0f);
    EXPECT_FLOAT_EQ(type.height, 6.0f);
    table->Release();
}

// A landscape builder whose distant sectors all carry the same two placements, one of a known
// sprite type, over the fake device side.
class SpriteBuilder final : public worldrendertest::CountingBuilder {
public:
    SpriteBuilder()
    {
        data.first.id = 0x05000010;
        data.cellWidth = 0.25f;
        data.cellHeight = 0.5f;
        data.types[7] = DistantSpriteType{2, 1, 4.0f, 6.0f};
        placements = {Placement(Vec3(10.0f, 5.0f, 20.0f), 2.0f, 1u, 0, 7),
                      Placement(Vec3(1.0f, 1.0f, 1.0f), 1.0f, 1u, 0, 9)};
    }
    DistantSpriteResources* GetSpriteResources() override { return withDevice ? &resources : nullptr; }
    bool GetSectorSprites(std::uint16_t key, const std::vector<ChunkSpriteRecord>*& p,
                          const SectorSpriteData*& d) override
    {
        asked.push_back(key);
        // The pointers handed out lead to the builder's own members, so they are good for as long
        // as the builder lives.
        p = &placements;
        d = &data;
        return true;
    }
    DistantSpriteView GetSpriteView() override { return {600.0f, 1.0f, 1.0f}; }
    bool DistantSpritesEnabled() override { return enabled; }

    FakeResources resources;
    bool withDevice = true, enabled = true;
    SectorSpriteData data;
    std::vector<ChunkSpriteRecord> placements;
    std::vector<std::uint16_t> asked;
};

CellLocation Centre(int x, int y)
{
    CellLocation c;
    c.region = 1;
    c.blockX = static_cast<std::uint8_t>(x);
    c.blockY = static_cast<std::uint8_t>(y);
    c.cell = CellOutside;
    return c;
}

TEST(WorldLandscapeSprites, theDistantSectorsInUseFeedThePainterWhichDrawsFromTheCamerasBlock)
{
    SpriteBuilder builder;
    WorldLandscape landscape(builder);
    ASSERT_NE(landscape.GetSpritePainter(), nullptr);
    landscape.SetCentre(Centre(100, 100), 1, 1); // sectors 32..34 on both axes
    EXPECT_EQ(builder.asked.size(), 9u);
    EXPECT_EQ(landscape.GetSpriteCount(), 9u) << "one sprite of a known type per sector";
    ASSERT_FALSE(landscape.GetSpritePainter()->Batches().empty());
    // A block is 160 wide, and the camera's block lies one further along x than the centre, so
    // sprites laid out from the centre shift by -160.
    landscape.DrawDistantSprites(Centre(101, 100), nullptr);
    EXPECT_FALSE(builder.resources.draws.empty());
    EXPECT_FLOAT_EQ(builder.resources.lastOffset.x, -160.0f) << "from the camera's block to the centre";
    // Sprites switched off: the painter is cleared at the next rebuild and draws nothing.
    builder.enabled = false;
    builder.resources.draws.clear();
    // Sectors are three blocks wide, so moving from block 100 to 103 takes the centre sector from
    // 33 to 34, which brings about the rebuild that reads the flag.
    landscape.SetCentre(Centre(103, 100), 1, 1);
    EXPECT_EQ(landscape.GetSpriteCount(), 0u);
    EXPECT_TRUE(landscape.GetSpritePainter()->Batches().empty());
    landscape.DrawDistantSprites(Centre(103, 100), nullptr);
    EXPECT_TRUE(builder.resources.draws.empty());
}

TEST(WorldLandscapeSprites, theSceneRendererReachesThemThroughTheLandscapeGridCulledByTheFrustum)
{
    SpriteBuilder builder;
    WorldLandscapeGrid grid(&builder, nullptr);
    EXPECT_FLOAT_EQ(grid.GetVisibleDistance(), 0.0f) << "no landscape yet";
    grid.SetNearRadius(1);
    grid.SetFarRadius(0); // a distant radius of 1
    grid.SetCentre(Centre(100, 100));
    ASSERT_NE(grid.GetWorldLandscape(), nullptr);
    // 1.25 x (1 x 3 x 160 + 1 x 160)
    EXPECT_FLOAT_EQ(grid.GetVisibleDistance(), 800.0f);
    SceneCamera camera;
    camera.cellLocation = Centre(100, 100);
    camera.fieldOfView = 90.0f;
    FrustumPlanes everything;
    grid.DrawDistantSprites(camera, everything);
    EXPECT_NEAR(builder.resources.fieldOfView, 1.5707963f, 1e-5f) << "the view's, in radians";
    const std::size_t drawn = builder.resources.draws.size();
    EXPECT_GT(drawn, 0u);
    FrustumPlanes sky; // only what lies above 1,000
    // The plane keeps points where z - 1000 is at least 0. The placements stand at z 20 at most,
    // so the sectors are culled and the draw count stays as it was.
    sky.planes[0] = {0.0f, 0.0f, 1.0f, -1000.0f};
    sky.count = 1;
    grid.DrawDistantSprites(camera, sky);
    EXPECT_EQ(builder.resources.draws.size(), drawn);
}

TEST(WorldLandscapeSprites, withoutADeviceThatDrawsThemThereIsNoPainter)
{
    SpriteBuilder none;
    none.withDevice = false;
    EXPECT_EQ(WorldLandscape(none).GetSpritePainter(), nullptr);
    SpriteBuilder low;
    low.resources.hardwareClass = 2;
    EXPECT_EQ(WorldLandscape(low).GetSpritePainter(), nullptr);
    SpriteBuilder noMaterial;
    noMaterial.resources.missing = DistantSpriteResources::kQuadMaterial;
    // The landscape is a temporary destroyed at the end of this statement, so live is read after
    // its lifetime.
    EXPECT_EQ(WorldLandscape(noMaterial).GetSpritePainter(), nullptr);
    EXPECT_EQ(noMaterial.resources.live, 0) << "what Init loaded was released";
}

} // namespace
