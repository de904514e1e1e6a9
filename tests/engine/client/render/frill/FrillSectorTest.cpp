/*
 * Runs the sector builder, the streaming engine and single sources against in-memory ports, so a
 * test decides when a source finishes loading, what light falls and what time it is. Records pass
 * from the placement fake into a sector through FillSectorCell. Rebuild then asks the entity fake
 * for sources and reports SourcesLoading until the test completes them; a later Rebuild writes
 * vertices, indices and batches. Time and generation are plain arguments, so fades and expiry need
 * no real clock. Sectors hold counted uses of the builder's sources, so they must be cleared or
 * destroyed before the builder.
 */
#include "engine/client/render/frill/FrillSectorBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/log/CapturingLogSink.h"
#include "core/log/Diagnostic.h"

namespace {

using testsupport::CapturingLogSink;
using testsupport::SinkRef;

// Creation requests are kept until the test completes them.
class FakeFrillEntities : public FrillEntityPort {
public:
    std::uint32_t CreateEntity(std::uint32_t dataId, FrillSource* listener) override
    {
        // A refusal returns handle 0 and stores no listener, so no callback can follow; the source
        // has to settle itself from the return value.
        if (refused) return 0;
        pending[dataId] = listener;
        return ++handles;
    }
    void CancelCreation(std::uint32_t) override { ++cancels; }
    void ReturnEntity(const FrillSourceEntity*) override { ++returned; }
    // Throws through at() if the kind was never requested, so a test also proves that the request
    // was made. The entry is erased before the callback, which leaves the map consistent if the
    // listener asks for the same kind again.
    void Complete(std::uint32_t dataId, const FrillSourceEntity* entity, int status = 0)
    {
        FrillSource* source = pending.at(dataId);
        pending.erase(dataId);
        source->OnEntityCreated(entity, status);
    }
    std::map<std::uint32_t, FrillSource*> pending;
    std::uint32_t handles = 0;
    std::uint32_t cancels = 0;
    std::uint32_t returned = 0;
    bool refused = false;
};

class FakeFrillPlacement : public FrillPlacementPort {
public:
    // The landblock argument is ignored and cells are keyed by their two indices alone. Records of
    // a foreign landblock can therefore be handed out, which the builder has to filter.
    bool CellRecords(const CellLocation&, std::int32_t cellX, std::int32_t cellY, std::vector<FrillRecord>& out) override
    {
        const auto it = cells.find({cellX, cellY});
        // False means the cell has no data at all; a cell stored with an empty list would still
        // return true.
        if (it == cells.end()) return false;
        out.insert(out.end(), it->second.begin(), it->second.end());
        return true;
    }
    std::map<std::pair<int, int>, std::vector<FrillRecord>> cells;
};

// The three channels cover a value that squaring lowers, one that it leaves alone and one that
// must be clamped.
class HalfLight : public FrillLightingPort {
public:
    void LightAt(const Position&, float rgba[4]) override
    {
        rgba[0] = 0.5f;
        rgba[1] = 1.0f;
        rgba[2] = 2.0f;
        rgba[3] = 1.0f;
    }
};

// A quad of two triangles standing height units tall.
std::shared_ptr<FrillMesh> Quad(const void* texture, float height = 1.0f, std::uint32_t flags = 0)
{
    auto mesh = std::make_shared<FrillMesh>();
    // The normals all point along the first axis, so an encoded normal shows one full and two zero
    // components. The last value is 1 on the two upper vertices alone, which the sway test uses to
    // tell top from bottom.
    mesh->vertices = {{{0, 0, 0}, {1, 0, 0}, 0, 0},
                      {{1, 0, 0}, {1, 0, 0}, 1, 0},
                      {{1, 0, height}, {1, 0, 0}, 1, 1},
                      {{0, 0, height}, {1, 0, 0}, 0, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->minZ = 0.0f;
    mesh->maxZ = height;
    mesh->texture = texture;
    mesh->layerFlags = flags;
    return mesh;
}

// The region and block match the fixture's sector, so a record is collected unless a test changes
// them. The height of 2 adds to whatever the mesh contributes.
FrillRecord Record(std::uint32_t kind, float x, float y)
{
    FrillRecord r;
    r.sourceId = kind;
    r.placement.region = 1;
    r.placement.blockX = 3;
    r.placement.blockY = 4;
    r.placement.cell = CellOutside;
    r.placement.frame.origin = {x, y, 2.0f};
    return r;
}

class FrillBuild : public testing::Test {
protected:
    FrillBuild() : builder(&placement, &entities, nullptr)
    {
        // Sector coordinates count 16 to a landblock: block 3 with cell 1 gives 49, and block 4
        // with cell 2 gives 66. The location below must name the same block, or Record's
        // placements would be filtered out.
        sector.x = 3 * 16 + 1;
        sector.y = 4 * 16 + 2;
        sector.z = 10000;
        sector.location.region = 1;
        sector.location.blockX = 3;
        sector.location.blockY = 4;
    }
    void Fill(std::vector<FrillRecord> records)
    {
        // The key must be the same cell that the next line asks for. A failed ASSERT here leaves
        // only this helper, not the calling test.
        placement.cells[{1, 2}] = std::move(records);
        ASSERT_TRUE(builder.FillSectorCell(sector, 1, 2));
    }
    void Load(std::uint32_t kind, FrillSourceEntity& entity) { entities.Complete(kind, &entity); }
    // Rebuilds until built; a sector asks for one missing kind at a time.
    FrillSectorPort::RebuildResult LoadAll(const std::map<std::uint32_t, FrillSourceEntity*>& kinds,
                                           std::int32_t generation = 0, double now = 1.0)
    {
        // Each pass completes the lowest pending kind and tries again, so the loop ends once no
        // kind is missing. A kind absent from the map throws at at().
        for (;;) {
            const auto result = builder.Rebuild(sector, generation, now);
            if (result != FrillSectorPort::SourcesLoading) return result;
            // Still loading with nothing pending would otherwise loop forever; returning lets the
            // caller's assertion fail instead.
            if (entities.pending.empty()) return result;
            const std::uint32_t kind = entities.pending.begin()->first;
            Load(kind, *kinds.at(kind));
        }
    }

    // Both ports are declared before the builder because it is constructed with their addresses;
    // members are destroyed in reverse order, so the ports outlive it.
    FakeFrillPlacement placement;
    FakeFrillEntities entities;
    FrillSectorBuilder builder;
    FrillSector sector; // destroyed before the builder's sources
    // Only the addresses matter: two separate objects give two distinct texture keys.
    const int textureA = 0, textureB = 0;
};

TEST_F(FrillBuild, onlyRecordsOfTheSectorsOwnLandblockAreCollected)
{
    FrillRecord other = Record(7, 1, 1);
    // The sector lies in block 3, so this record must be skipped although it comes from the same
    // cell. Three go in and two remain.
    other.placement.blockX = 2;
    Fill({Record(7, 1, 1), other, Record(7, 2, 2)});
    EXPECT_EQ(sector.records.size(), 2u);
    EXPECT_FALSE(builder.FillSectorCell(sector, 5, 5)); // no frill data there
}

TEST_F(FrillBuild, waitsForEveryKindThenBuildsThemAll)
{
    Fill({Record(1, 1, 1), Record(2, 2, 2), Record(3, 3, 3)});
    FrillSourceEntity one{"one", {}, {}, {}, Quad(&textureA)};
    FrillSourceEntity two{"two", {}, {}, {}, Quad(&textureA)};
    FrillSourceEntity three{"three", {}, {}, {}, Quad(&textureA)};
    EXPECT_EQ(builder.Rebuild(sector, 0, 10.0), FrillSectorPort::SourcesLoading);
    // Kind 3 can be completed here only because the first Rebuild asked for it. The following
    // Rebuild calls ask for 2 and then 1, so changing this order would make the fake throw.
    Load(3, three);
    EXPECT_EQ(builder.Rebuild(sector, 0, 10.0), FrillSectorPort::SourcesLoading);
    Load(2, two);
    EXPECT_EQ(builder.Rebuild(sector, 0, 10.0), FrillSectorPort::SourcesLoading);
    EXPECT_EQ(builder.PollSources(), FrillSectorPort::Loading);
    EXPECT_FALSE(sector.hasGeometry);
    Load(1, one);
    EXPECT_EQ(builder.PollSources(), FrillSectorPort::AllLoaded);
    ASSERT_EQ(builder.Rebuild(sector, 0, 10.0), FrillSectorPort::Built);
    ASSERT_TRUE(sector.hasGeometry);
    ASSERT_EQ(sector.batches.size(), 1u);
    // Three quads share one texture and the same flags, so they merge into one batch: 3 * 4 = 12
    // vertices and 3 * 6 = 18 indices. Index 7 belongs to the second instance and must lie in 4 to
    // 7.
    EXPECT_EQ(sector.vertices.size(), 12u);
    EXPECT_EQ(sector.indices.size(), 18u);
    EXPECT_EQ(sector.batches[0].perInstanceIndexCount, 6u);
    // Each instance's indices address its own four vertices.
    for (std::size_t i = 0; i < sector.indices.size(); ++i) EXPECT_EQ(sector.indices[i] / 4, i / 6) << i;
    // Four Rebuild calls have seen these records, yet each must hold its source exactly once, or
    // the source could never fall back to zero uses.
    for (const FrillRecord& r : sector.records) EXPECT_EQ(r.source->useCount, 1);
}

TEST_F(FrillBuild, kindsSplitIntoBatchesByTextureAndFlags)
{
    // Kinds 1 and 4 share texture and flags and form one batch; kind 2 differs by being
    // non-reducible and kind 3 by its texture. That makes three batches from four records.
    Fill({Record(1, 1, 1), Record(2, 2, 2), Record(3, 3, 3), Record(4, 4, 4)});
    FrillSourceEntity plain{"plain", {}, {}, {}, Quad(&textureA)};
    FrillSourceEntity fixed{"fixed", {}, false, {}, Quad(&textureA)};
    FrillSourceEntity other{"other", {}, {}, {}, Quad(&textureB)};
    FrillSourceEntity same{"same", {}, {}, 0.5f, Quad(&textureA)};
    ASSERT_EQ(LoadAll({{1, &plain}, {2, &fixed}, {3, &other}, {4, &same}}), FrillSectorPort::Built);
    ASSERT_EQ(sector.batches.size(), 3u);
    std::uint32_t indices = 0;
    for (const FrillBatch& b : sector.batches) {
        // Batches must lie back to back in the index buffer: each starts where the previous ones
        // end, and the sum covers the buffer without gaps.
        EXPECT_EQ(b.startIndex, indices);
        indices += b.indexCount;
        if (b.texture == &textureA && b.reducible) {
            EXPECT_EQ(b.records.size(), 2u);
            EXPECT_FLOAT_EQ(b.sway, 0.5f); // the largest of its kinds
        }
    }
    EXPECT_EQ(indices, sector.indices.size());
}

TEST_F(FrillBuild, absentPropertiesGiveOpaqueReducibleAndNoSway)
{
    Fill({Record(1, 1, 1)});
    // This call is needed for its request alone; without it nothing would be pending for Load to
    // complete.
    builder.Rebuild(sector, 0, 1.0);
    FrillSourceEntity bare{"bare", {}, {}, {}, Quad(&textureA)};
    Load(1, bare);
    // The properties are read when the entity arrives, so no second Rebuild is needed before
    // checking them.
    const FrillSource* source = builder.FindSource(1);
    EXPECT_TRUE(source->opaquePass);
    EXPECT_TRUE(source->reducible);
    EXPECT_EQ(source->sway, 0.0f);
}

TEST_F(FrillBuild, swayGrowsWithHeightUnlessTheMeshIsFlat)
{
    Fill({Record(1, 1, 1), Record(2, 2, 2)});
    // The two kinds differ in the reducible flag on purpose: it puts them in separate batches and
    // lets the loop below tell the flat one from the tall one.
    FrillSourceEntity tall{"tall", {}, false, 3.0f, Quad(&textureA, 2.0f)}; // sway clamps to 1
    FrillSourceEntity flat{"flat", {}, true, 1.0f, Quad(&textureA, 0.01f)};
    ASSERT_EQ(LoadAll({{1, &tall}, {2, &flat}}), FrillSectorPort::Built);
    EXPECT_EQ(builder.FindSource(1)->sway, 1.0f);
    for (const FrillBatch& b : sector.batches) {
        const bool isFlat = b.reducible;
        for (std::uint32_t v = b.baseVertex; v < b.baseVertex + b.vertexCount; ++v) {
            // The top byte of the diffuse colour carries the sway weight. The tall quad has 0 at
            // its foot and 1.0 * 255 = 255 at its top; the flat one has 0 everywhere despite a
            // sway of 1.
            const std::uint32_t alpha = sector.vertices[v].diffuse >> 24;
            const bool top = sector.vertices[v].v == 1.0f;
            EXPECT_EQ(alpha, isFlat || !top ? 0u : 255u) << v;
        }
    }
}

TEST_F(FrillBuild, verticesAreTransformedLitAndSwapped)
{
    HalfLight light;
    // A second builder is needed because the fixture's has no lighting port. It is declared before
    // the sector, so the sector is destroyed first.
    FrillSectorBuilder lit(&placement, &entities, &light);
    FrillSector s;
    s.location = sector.location;
    FrillRecord r = Record(1, 10, 20);
    r.scale = {2.0f, 1.0f, 3.0f};
    placement.cells[{0, 0}] = {r};
    ASSERT_TRUE(lit.FillSectorCell(s, 0, 0));
    lit.Rebuild(s, 0, 1.0);
    FrillSourceEntity bare{"bare", {}, {}, {}, Quad(&textureA)};
    Load(1, bare);
    ASSERT_EQ(lit.Rebuild(s, 0, 1.0), FrillSectorPort::Built);
    const FrillVertex& top = s.vertices[2]; // (1, 0, 1) scaled to (2, 0, 3)
    // The scaled point (2, 0, 3) plus the origin (10, 20, 2) is (12, 20, 5); exchanging the last
    // two axes gives (12, 5, 20).
    EXPECT_FLOAT_EQ(top.x, 12.0f);
    EXPECT_FLOAT_EQ(top.y, 5.0f); // height goes to the second axis
    EXPECT_FLOAT_EQ(top.z, 20.0f);
    // Light squared and clamped: 0.25, 1, 1 (from 4).
    EXPECT_EQ(top.diffuse & 0x00FFFFFFu, (64u << 16) | (255u << 8) | 255u);
    // A normal component of 1 is stored as 255 and one of 0 as 127, the truncated half of 255.
    EXPECT_EQ(top.specular, 0xFF000000u | (255u << 16) | (127u << 8) | 127u);
    EXPECT_FLOAT_EQ(s.boundsMin.x, 10.0f);
    // The bounds keep the unswapped axes: the highest point, 2 + 3 = 5, is in z here but in y in
    // the vertex.
    EXPECT_FLOAT_EQ(s.boundsMax.z, 5.0f);
    s.ClearRecords();
}

TEST_F(FrillBuild, firstBuildFadesInButARelightDoesNot)
{
    Fill({Record(1, 1, 1)});
    builder.Rebuild(sector, 0, 1.0);
    FrillSourceEntity bare{"bare", {}, {}, {}, Quad(&textureA)};
    Load(1, bare);
    // The fade starts at the time of the build that succeeds, 5, not at 1 when the source was
    // requested.
    ASSERT_EQ(builder.Rebuild(sector, 0, 5.0), FrillSectorPort::Built);
    EXPECT_TRUE(sector.fadingIn);
    EXPECT_EQ(sector.fadeStart, 5.0);
    // Cleared by hand, as if the fade had ended, so that a second fade would show. The new
    // generation number then causes the rebuild.
    sector.fadingIn = false;
    ASSERT_EQ(builder.Rebuild(sector, 1, 9.0), FrillSectorPort::Built);
    EXPECT_FALSE(sector.fadingIn);
    EXPECT_EQ(sector.generation, 1);
}

TEST_F(FrillBuild, recordsBeyondTheSixteenBitLimitAreDroppedWithADataError)
{
    // The log is rebuilt with this sink alone, so Texts holds just what this test causes. Texts is
    // read before the final Destroy.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    LogAddSink(kLogChannelDefault, sink.get());

    auto big = std::make_shared<FrillMesh>(*Quad(&textureA));
    // Only the vertex count grows; the six indices still address the first four vertices. Two
    // copies make 60000 vertices and fit 16-bit indices, while a third would reach 90000.
    big->vertices.resize(30000, big->vertices[0]);
    Fill({Record(1, 1, 1), Record(1, 2, 2), Record(1, 3, 3)});
    builder.Rebuild(sector, 0, 1.0);
    FrillSourceEntity heavy{"heavy", {}, {}, {}, big};
    Load(1, heavy);
    ASSERT_EQ(builder.Rebuild(sector, 0, 1.0), FrillSectorPort::Built);
    EXPECT_EQ(sector.vertices.size(), 60000u);
    EXPECT_EQ(sector.batches[0].records.size(), 2u);
    for (std::uint16_t i : sector.indices) EXPECT_LT(i, sector.vertices.size());
    // The dropped record must not keep a use of the source, or the source would outlive the
    // records that draw it.
    EXPECT_EQ(builder.FindSource(1)->useCount, 2);
    const auto texts = sink->Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("1 frill records were dropped"), std::string::npos) << texts[0];
    LogSystem::Destroy();
}

TEST_F(FrillBuild, aFailedKindIsLeftOutInsteadOfStallingTheSector)
{
    Fill({Record(1, 1, 1), Record(2, 2, 2)});
    FrillSourceEntity good{"good", {}, {}, {}, Quad(&textureA)};
    builder.Rebuild(sector, 0, 1.0);
    entities.Complete(2, nullptr, -1);
    // The failure of kind 2 does not end the wait: this Rebuild goes on to request kind 1, which
    // Load needs to find pending.
    ASSERT_EQ(builder.Rebuild(sector, 0, 1.0), FrillSectorPort::SourcesLoading);
    Load(1, good);
    EXPECT_TRUE(builder.FindSource(2)->failed);
    // A failed source counts as finished here, since waiting for it would never end.
    EXPECT_EQ(builder.PollSources(), FrillSectorPort::AllLoaded);
    ASSERT_EQ(builder.Rebuild(sector, 0, 1.0), FrillSectorPort::Built);
    EXPECT_EQ(sector.vertices.size(), 4u);
}

TEST_F(FrillBuild, refusedCreationFailsAtOnce)
{
    entities.refused = true;
    Fill({Record(1, 1, 1)});
    ASSERT_EQ(builder.Rebuild(sector, 0, 1.0), FrillSectorPort::Built);
    const FrillSource* source = builder.FindSource(1);
    // Loaded means that the request is settled, not that there is a mesh; failed tells the two
    // apart. The sector still counts as built, with no vertices.
    EXPECT_TRUE(source->loaded);
    EXPECT_TRUE(source->failed);
    EXPECT_TRUE(sector.vertices.empty());
}

TEST_F(FrillBuild, unusedSourcesAreReleasedAfterFourMinutes)
{
    Fill({Record(1, 1, 1)});
    builder.Rebuild(sector, 0, 100.0);
    builder.CollectSources(300.0); // loading, created at 100
    EXPECT_EQ(builder.SourceCount(), 1u);
    FrillSourceEntity bare{"bare", {}, {}, {}, Quad(&textureA)};
    Load(1, bare);
    builder.Rebuild(sector, 0, 100.0);
    // Age alone does not release a source: 900 seconds have passed, but a record still uses it.
    // This call must not refresh its time either, or the checks below would fail.
    builder.CollectSources(1000.0);
    EXPECT_EQ(builder.SourceCount(), 1u); // still used by the record
    sector.ClearRecords();
    // 340 - 100 is exactly 240 seconds, which is still kept; the source goes only once the limit
    // is exceeded, as at 340.5.
    builder.CollectSources(340.0);
    EXPECT_EQ(builder.SourceCount(), 1u);
    builder.CollectSources(340.5);
    EXPECT_EQ(builder.SourceCount(), 0u);
    EXPECT_EQ(entities.returned, 1u);
}

// Every cell of every landblock holds one record of kind 5.
class EveryCell : public FrillPlacementPort {
public:
    bool CellRecords(const CellLocation& block, std::int32_t cellX, std::int32_t cellY,
                     std::vector<FrillRecord>& out) override
    {
        FrillRecord r;
        r.sourceId = 5;
        // The record takes the block that was asked for, so it passes the builder's landblock
        // filter wherever the walk goes.
        r.placement.AssignLocation(block);
        // The middle of a cell 10 units wide: cell 8 gives 85, the spot where the streaming test
        // puts its viewer.
        r.placement.frame.origin = {cellX * 10.0f + 5.0f, cellY * 10.0f + 5.0f, 0.0f};
        out.push_back(r);
        return true;
    }
};

TEST(FrillStreaming, theWalkWaitsForTheSourceThenBuildsEverySector)
{
    EveryCell placement;
    FakeFrillEntities entities;
    FrillSectorBuilder builder(&placement, &entities, nullptr);
    // Held by pointer so that the test can destroy the engine, and its sectors, while the builder
    // is still there to be inspected.
    auto engine = std::make_unique<FrillEngine>(&builder);
    engine->radiusLevels = 1;
    engine->extraPreCacheRadiusLevels = 0;
    Position view;
    view.region = 1;
    view.blockX = 10;
    view.blockY = 10;
    view.cell = CellOutside;
    view.frame.origin = {85.0f, 85.0f, 0.0f};
    // Polling for the source spends the rest of each frame's budget.
    for (int frame = 0; frame < 100 && engine->state != FrillEngine::WaitingForSources; ++frame)
        ASSERT_TRUE(engine->Update(0.0005f, view, 1.0));
    // The loop above stops after 100 frames at the latest, so an engine that never gets here fails
    // instead of hanging.
    EXPECT_EQ(engine->state, FrillEngine::WaitingForSources);
    FrillSourceEntity tuft{"tuft", {}, {}, {}, Quad(nullptr)};
    // One completion serves the whole walk, because all sectors share the builder's single source
    // of kind 5.
    entities.Complete(5, &tuft);
    for (int frame = 0; frame < 100 && engine->state != FrillEngine::Complete; ++frame)
        ASSERT_TRUE(engine->Update(0.0005f, view, 1.1));
    EXPECT_EQ(engine->state, FrillEngine::Complete);
    engine->BuildVisibleList();
    // One level around the viewer's sector gives 3 * 3 = 9 sectors, each with one record, hence
    // the nine uses below.
    EXPECT_EQ(engine->visible.size(), 9u);
    EXPECT_EQ(builder.FindSource(5)->useCount, 9);
    engine.reset(); // sectors give their sources back before the builder goes
    EXPECT_EQ(builder.FindSource(5)->useCount, 0);
}

TEST(FrillSourceLife, aSourceReleasedWhileLoadingCancelsItsCreation)
{
    FakeFrillEntities entities;
    auto* source = new FrillSource(&entities);
    source->Load(9);
    EXPECT_NE(source->creationHandle, 0u);
    // The source frees itself through Release and must not be touched afterwards. The fake still
    // lists it as pending, so kind 9 must not be completed after this.
    source->Release();
    EXPECT_EQ(entities.cancels, 1u);
}

// A service that completes the creation inside the call (the engine's own factory does).
class ImmediateFrillEntities : public FrillEntityPort {
public:
    std::uint32_t CreateEntity(std::uint32_t, FrillSource* listener) override
    {
        // The callback runs before the caller has any handle, and the handle returned next belongs
        // to a creation that is already over.
        listener->OnEntityCreated(nullptr, -1);
        return 7;
    }
    void CancelCreation(std::uint32_t) override { ++cancels; }
    std::uint32_t cancels = 0;
};

TEST(FrillSourceLife, aCreationCompletedDuringTheCallLeavesNothingToCancel)
{
    ImmediateFrillEntities entities;
    auto* source = new FrillSource(&entities);
    source->Load(9);
    EXPECT_TRUE(source->loaded);
    EXPECT_TRUE(source->failed);
    // Storing the returned 7 would make Release cancel a finished creation; the handle must stay
    // 0.
    EXPECT_EQ(source->creationHandle, 0u);
    source->Release();
    EXPECT_EQ(entities.cancels, 0u);
}

} // namespace
