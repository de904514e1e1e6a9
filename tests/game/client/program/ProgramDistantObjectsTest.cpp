// The distant landscape's placed objects reach the program's static object streamer while their
// sector is held, and a sector whose distant data is read again is rebuilt from it at the next
// refresh, with the objects it names now.
#include <gtest/gtest.h>

#include "../../../engine/client/render/landscape/LandscapeTestSupport.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"
#include "game/client/program/world/ObjectStreamingServices.h"

namespace {

constexpr InstanceID kTower = 0x7100000000000001ull;
constexpr InstanceID kWell = 0x7100000000000002ull;
constexpr InstanceID kGate = 0x7100000000000003ull;

DistantLandscapeChunk*& HeldChunk()
{
    static DistantLandscapeChunk* chunk = nullptr;
    return chunk;
}

DistantLandscapeChunk* ChunkSource(std::int32_t, std::uint32_t, std::uint32_t)
{
    if (HeldChunk() != nullptr) HeldChunk()->AddRef();
    return HeldChunk();
}

double DistantClock()
{
    return 1.0;
}

ChunkPlacedObject Placed(InstanceID id, std::uint32_t kind, float rangeSquared)
{
    ChunkPlacedObject record;
    record.kind = kind;
    record.description = 0x70000010;
    record.instanceId = id;
    record.location.SetOutside(1, 10, 10, 0);
    record.rangeSquared = rangeSquared;
    return record;
}

// The chunk's content written out and read back into the same object, as the data cache does
// when the data is read again.
void ReadAgain(DistantLandscapeChunk& chunk, const DistantLandscapeChunk& content)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.DeclareVersion(DistantLandscapeChunk::kVersionTag, 10);
    const_cast<DistantLandscapeChunk&>(content).Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    MemoryArchive reader(writer.GetWrittenSlice());
    reader.DeclareVersion(DistantLandscapeChunk::kVersionTag, 10);
    chunk.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
}

CellLocation Centre()
{
    CellLocation c;
    c.region = 1;
    c.blockX = 10;
    c.blockY = 10;
    c.cell = CellOutside;
    return c;
}

class ProgramDistantObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        streaming.Start();
        HeldChunk() = landscapetest::MakeFlatChunk();
        HeldChunk()->placedObjects = {Placed(kTower, 7, 250000.0f), Placed(kWell, 7, 40000.0f)};
    }
    void TearDown() override
    {
        HeldChunk()->Release();
        HeldChunk() = nullptr;
        streaming.Stop();
        ServiceRegistry::ResetForTesting();
    }
    landscapetest::FakeLandscapeServices services;
    ObjectStreamingServices streaming;
};

TEST_F(ProgramDistantObjectsTest, aHeldSectorsObjectsAreWatchedFarWithTheirRangeAndLeaveWithTheSector)
{
    StaticObjectStreamer& streamer = streaming.GetStreamer();
    SceneLandscapeBuilder builder(nullptr, &DistantClock, &ChunkSource);
    {
        WorldLandscape landscape(builder);
        // Distant radius 0: the one sector (3, 3) of the centre.
        landscape.SetCentre(Centre(), 0, 0);
        ASSERT_EQ(builder.DistantSectorCount(), 1u);
        EXPECT_EQ(streamer.GetWatchedCount(), 2u);
        EXPECT_TRUE(streamer.IsWatched(kTower));
        EXPECT_TRUE(streamer.IsWatched(kWell));
    }
    // The landscape released the sector, and with it its objects.
    EXPECT_EQ(builder.DistantSectorCount(), 0u);
    EXPECT_EQ(streamer.GetWatchedCount(), 0u);
}

TEST_F(ProgramDistantObjectsTest, aChunkReadAgainRebuildsItsSectorAndAnnouncesItsNewObjects)
{
    StaticObjectStreamer& streamer = streaming.GetStreamer();
    SceneLandscapeBuilder builder(nullptr, &DistantClock, &ChunkSource);
    WorldLandscape landscape(builder);
    landscape.SetCentre(Centre(), 0, 0);
    ASSERT_EQ(landscape.DistantSectors().size(), 1u);
    const std::uint32_t rebuildsBefore = landscape.DistantSectors().begin()->second.indexRebuilds;

    // Nothing was read again: the refresh leaves the sector alone.
    landscape.RefreshDirtySectors();
    EXPECT_EQ(landscape.DistantSectors().begin()->second.indexRebuilds, rebuildsBefore);

    DistantLandscapeChunk* content = landscapetest::MakeFlatChunk();
    content->placedObjects = {Placed(kWell, 7, 40000.0f), Placed(kGate, 9, 90000.0f)};
    content->primary.blocks[4].boundsMin.z = 3.0f;
    ReadAgain(*HeldChunk(), *content);
    content->Release();
    EXPECT_TRUE(HeldChunk()->dirty);

    landscape.RefreshDirtySectors();
    EXPECT_FALSE(HeldChunk()->dirty);
    // The new meshes took new index data, and the edge heights come from the new content.
    const WorldLandscape::DistantSector& sector = landscape.DistantSectors().begin()->second;
    EXPECT_EQ(sector.indexRebuilds, rebuildsBefore + 1);
    EXPECT_FLOAT_EQ(sector.edgeHeights[4], 3.0f);
    EXPECT_EQ(streamer.GetWatchedCount(), 2u);
    EXPECT_FALSE(streamer.IsWatched(kTower));
    EXPECT_TRUE(streamer.IsWatched(kWell));
    EXPECT_TRUE(streamer.IsWatched(kGate));

    // Data read again without terrain takes the sector away.
    DistantLandscapeChunk* empty = landscapetest::MakeFlatChunk();
    empty->primary.vertices.clear();
    for (ChunkBlockRecord& block : empty->primary.blocks)
        block.firstVertex = 0;
    ReadAgain(*HeldChunk(), *empty);
    empty->Release();
    landscape.RefreshDirtySectors();
    EXPECT_EQ(builder.DistantSectorCount(), 0u);
    EXPECT_EQ(streamer.GetWatchedCount(), 0u);
}

TEST(ProgramDistantObjectEntry, theEntryCopiesTheRecordFarAndNotNearWithTheIdAsLinkedId)
{
    ChunkPlacedObject record = Placed(kGate, 9, 900.0f);
    record.scale = Vec3(2.0f, 2.0f, 2.0f);
    const PlacedObjectRef entry = MakePlacedObjectEntry(record);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, 9);
    EXPECT_EQ(entry->description, 0x70000010u);
    EXPECT_EQ(entry->id, kGate);
    EXPECT_EQ(entry->linkedId, kGate);
    EXPECT_EQ(entry->scale.x, 2.0f);
    EXPECT_EQ(entry->position.blockX, 10);
    EXPECT_FLOAT_EQ(entry->rangeSquared, 900.0f);
    EXPECT_TRUE(entry->far);
    EXPECT_FALSE(entry->near);
}

} // namespace
