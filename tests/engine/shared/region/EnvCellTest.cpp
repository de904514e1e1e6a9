/*
 * Drives EnvCell through its two ways of getting a structure: attaching a cell record through a
 * host, and loading a structure directly by its id. A fake structure is stored in a memory
 * database and loaded back through a type cache, while a fake registry and host count the calls
 * the cell makes. Both ways depend on the structure's opening count, which a record's links have
 * to match.
 */
#include "engine/shared/region/EnvCell.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

// A stand-in for the cell structure object: its stored form is the header and the opening count.
class FakeStructure : public CellStructure {
public:
    // One function serves both directions, so the bytes stored in SetUp and the object loaded from
    // them agree on the opening count.
    void Serialize(Archive& archive) override
    {
        SerializeHeader(archive);
        archive.SerializeUInt32(openings);
    }
    DBObject* CreateNew() const override { return new FakeStructure(); }
    std::uint32_t GetOpeningCount() const override { return openings; }
    const PropertyCollection& GetDefaultProperties() const override { return defaults; }
    bool CopyTriangles(std::vector<Vec3>& out) const override
    {
        out = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
        return true;
    }
    std::uint32_t openings = 0;
    PropertyCollection defaults;
};

// Counts calls only. FindCell returns null, so a cell under test gets no other cell from it.
class RecordingRegistry : public CellRegistry {
public:
    void RegisterCell(const Position&, EnvCell*) override { ++registered; }
    void UnregisterCell(const Position&, EnvCell*) override { ++unregistered; }
    EnvCell* FindCell(const CellLocation&) const override { return nullptr; }
    int registered = 0, unregistered = 0;
};

class EnvFakeHost : public CellCollisionHost {
public:
    // The record's position does not supply this 6, so finding it in the cell shows that Attach
    // took the instance from the host.
    std::uint16_t GetInstance() const override { return 6; }
    void AddCellStructure(CellStructure*, const Position&, EnvCell& cell) override
    {
        ++added;
        lastCell = &cell;
    }
    EnvCell* lastCell = nullptr;
    int added = 0;
};

class EnvCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache([]() -> DBObject* { return new FakeStructure(); }, CellStructure::kDataType));
        auto* structure = new FakeStructure();
        structure->SetDID(0x01000007);
        // Four openings decide both tests: a record needs four links to attach, and a direct load
        // makes four.
        structure->openings = 4;
        store.Put(0x01000007, dbtest::WriteObject(*structure));
        structure->Release();
        SetCellRegistry(&registry);
    }
    void TearDown() override
    {
        // The registry is a member of this fixture, so the global pointer to it is cleared before
        // the fixture is destroyed.
        SetCellRegistry(nullptr);
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    RecordingRegistry registry;
};

TEST_F(EnvCellTest, aRecordAttachesOnlyToAStructureWithAsManyOpenings)
{
    EnvFakeHost host;
    // Four links match the stored structure and three do not, so only the first round attaches.
    for (const std::uint32_t links : {4u, 3u}) {
        auto record = std::make_shared<LBICellRecord>();
        record->structureDataID = 0x01000007;
        record->links.resize(links);
        record->linkFlag = true;
        record->position.SetOutside(1, 2, 3, 0);
        record->position.cell = 0x105;
        {
            // The cell lives in its own block so that it is destroyed within each round, before
            // the registry's counters are checked after the loop.
            EnvCell cell;
            EXPECT_EQ(cell.Attach(record, host), links == 4);
            // Mode and record flag are the same in both rounds: a refused attach still leaves the
            // cell in mode 1 with its record.
            EXPECT_EQ(cell.mode, 1u);
            EXPECT_TRUE(cell.HasRecordFlag());
            if (links == 4) {
                EXPECT_EQ(host.lastCell, &cell) << "the cell's bodies name the cell itself";
                EXPECT_EQ(cell.position.instance, 6);
                EXPECT_EQ(cell.position.cell, 0x105);
                std::vector<Vec3> triangles;
                EXPECT_TRUE(cell.GetStructureTriangles(triangles));
                EXPECT_EQ(triangles.size(), 3u);
            }
        }
    }
    // The cell with three links was neither registered nor given to the host, yet it does
    // unregister, so the two counters differ.
    EXPECT_EQ(registry.registered, 1);
    EXPECT_EQ(registry.unregistered, 2); // a cell in mode 1 unregisters when it goes
    EXPECT_EQ(host.added, 1);
}

TEST_F(EnvCellTest, loadingAStructureMakesOneLinkPerOpening)
{
    EnvCell cell;
    ASSERT_TRUE(cell.Load(0x01000007));
    EXPECT_EQ(cell.mode, 2u);
    ASSERT_EQ(cell.record->links.size(), 4u);
    // Links are numbered from 0, so the last of four has index 3.
    EXPECT_EQ(cell.record->links[3].index, 3);
    EXPECT_EQ(cell.record->links[3].cellID, 0xFFFF);
    EnvCell missing;
    // Nothing is stored under this id, so the load fails, and the triangle query on the cell must
    // then return false.
    EXPECT_FALSE(missing.Load(0x01000008));
    std::vector<Vec3> triangles;
    EXPECT_FALSE(missing.GetStructureTriangles(triangles));
}

} // namespace
