/*
 * Checks that a PlacementSpawner turns placement records into entities and can repeat this without
 * piling up copies. The spawner reads its records from one process-wide source and creates, places
 * and destroys entities through a process-wide host, so the fixture installs a fake for both. The
 * host owns the entities in a list, and the tests judge the spawner by what that list holds
 * afterwards. The last test covers the stored form of the records alone and needs no fixture.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/PlacementSpawner.h"
#include "BlockTestWorld.h"

using namespace blocktest;

namespace {

// Owns its entities and keeps their placement kind in a separate map keyed by address. The raw
// pointers it hands out are valid until DestroyEntity is called for them.
class SpawnHost final : public BlockEntityHost {
public:
    WorldEntity* CreateEntity(EntityCreationInfo* info) override
    {
        auto entity = std::make_unique<WorldEntity>();
        entity->instanceID = info->instanceID;
        entities.push_back(std::move(entity));
        return entities.back().get();
    }
    WorldEntity* FindEntity(InstanceID id) override
    {
        for (auto& e : entities)
            if (e->instanceID == id) return e.get();
        return nullptr;
    }
    void DestroyEntity(WorldEntity* entity, std::int32_t) override
    {
        // The kind goes before the entity is freed. A left-over key could otherwise match a later
        // entity that happens to get the same address.
        kinds.erase(entity);
        std::erase_if(entities, [entity](const auto& e) { return e.get() == entity; });
    }
    std::uint32_t PlaceEntity(WorldEntity* entity, const ResolvedPosition& p) override
    {
        // 0 means placed. The refused id fails, and so does a placement whose low three flag bits
        // are not 2, so a spawner passing other flags would lose its entities.
        return entity->instanceID == refusedID || (p.flags & 0x7u) != 0x2u ? 1u : 0u;
    }
    bool GetEnumProperty(WorldEntity* entity, std::uint32_t id, std::uint32_t& out) override
    {
        // An entity without a stored kind answers false and leaves out untouched, as does a
        // request for another property.
        if (id != kPlacementKindProperty || kinds.count(entity) == 0) return false;
        out = kinds[entity];
        return true;
    }
    bool SetEnumProperty(WorldEntity* entity, std::uint32_t, std::uint32_t value) override
    {
        kinds[entity] = value;
        return true;
    }
    void GetEntitiesInBlock(const CellLocation&, std::vector<WorldEntity*>& out) override
    {
        out.clear();
        for (auto& e : entities)
            out.push_back(e.get());
    }
    std::vector<std::unique_ptr<WorldEntity>> entities;
    std::map<WorldEntity*, std::uint32_t> kinds;
    InstanceID refusedID = 0;
};

class Records final : public PlacementRecordSource {
public:
    void GetPlacementRecords(const CellLocation&, LandBlockData*, std::vector<PlacementRecord>& out) override
    {
        out = records;
    }
    std::vector<PlacementRecord> records;
};

PlacementRecord RecordPlacement(std::uint32_t kind, InstanceID id)
{
    PlacementRecord r;
    r.kind = kind;
    r.instanceID = id;
    r.descriptionID = 0x47000001;
    r.location = Block(1, 2, 3);
    return r;
}

class PlacementSpawnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetBlockEntityHost(&host);
        SetPlacementRecordSource(&source);
    }
    void TearDown() override
    {
        SetBlockEntityHost(nullptr);
        SetPlacementRecordSource(nullptr);
    }
    SpawnHost host;
    Records source;
    PlacementSpawner spawner;
};

TEST_F(PlacementSpawnerTest, respawningTwiceLeavesOneEntityPerKindFourRecord)
{
    source.records = {RecordPlacement(4, 0x8100000000000001ull), RecordPlacement(3, 0x8100000000000002ull),
                      RecordPlacement(4, 0x8100000000000003ull)};
    auto other = std::make_unique<WorldEntity>();
    other->instanceID = 0x8100000000000009ull;
    // The map key stays right after the move below: moving a unique_ptr changes its owner, not the
    // entity's address.
    host.kinds[other.get()] = 2;
    host.entities.push_back(std::move(other));
    spawner.RespawnBlock(Block(1, 2, 3), nullptr);
    // Three entities are expected after either pass: the two of kind 4 and the stranger of kind 2,
    // which the respawn must leave alone. The record of kind 3 is not spawned at all.
    spawner.RespawnBlock(Block(1, 2, 3), nullptr);
    ASSERT_EQ(host.entities.size(), 3u);
    EXPECT_NE(host.FindEntity(0x8100000000000001ull), nullptr);
    EXPECT_NE(host.FindEntity(0x8100000000000003ull), nullptr);
    EXPECT_NE(host.FindEntity(0x8100000000000009ull), nullptr); // property 39 is not 4
    EXPECT_EQ(host.FindEntity(0x8100000000000002ull), nullptr);
}

TEST_F(PlacementSpawnerTest, takenIdsCreateNothingAndUnplaceableEntitiesAreRemoved)
{
    spawner.SpawnPlacement(RecordPlacement(4, 0x8100000000000001ull));
    // The same id again finds its entity in the host, so the count stays at 1.
    spawner.SpawnPlacement(RecordPlacement(4, 0x8100000000000001ull));
    EXPECT_EQ(host.entities.size(), 1u);
    host.refusedID = 0x8100000000000005ull;
    // This entity can be created but not placed, so the spawner has to take it out again instead
    // of leaving it without a position.
    spawner.SpawnPlacement(RecordPlacement(4, 0x8100000000000005ull));
    EXPECT_EQ(host.entities.size(), 1u);
}

TEST(PlacementRecords, roundTripAndRefuseCountsBeyondTheBytes)
{
    std::vector<PlacementRecord> records = {RecordPlacement(4, 0x8100000000000001ull)};
    records[0].frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializePlacementRecords(writer, records);
    const BufferSlice slice = writer.GetWrittenSlice();
    // Copied into a vector so that the count byte can be altered further down.
    std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    std::vector<PlacementRecord> back;
    {
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        SerializePlacementRecords(reader, back);
        ASSERT_FALSE(reader.IsInError());
    }
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].instanceID, 0x8100000000000001ull);
    EXPECT_TRUE(back[0].location.SameFields(Block(1, 2, 3)));
    EXPECT_EQ(back[0].frame.origin, Vec3(1.0f, 2.0f, 3.0f));
    // The first byte belongs to the record count, which now promises more than the buffer holds.
    // back still has a record from the good read, so the check for empty shows that a failed read
    // clears old contents.
    bytes[0] = 0xFF;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializePlacementRecords(reader, back);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_TRUE(back.empty());
}

} // namespace
