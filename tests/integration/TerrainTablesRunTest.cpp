// The landblock terrain queries over a data set, with the table source the client installs at
// start-up: the region names a cell attribute table and an encounter table, and block (3, 4)
// paints two of its cells with a terrain type that forbids procedural content.
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/terrain/DatabaseTerrainTables.h"
#include "engine/shared/terrain/TerrainTypeTable.h"
#include "integration/support/FlatBlockSet.h"
#include "support/TempHome.h"

namespace terraintablesrun {

using integrationtest::Block;

constexpr DID kRegionMap = 0x28000017, kRegion = 0x0F000001, kCellTable = 0x19000001, kEncounters = 0x14000001;
// These are both the keys of the terrain type table and the values stored for each cell of the
// block, so the two sides must agree.
constexpr std::uint32_t kGrass = 1, kCliff = 2;
constexpr DID kGrassMaterial = 0x0D000011, kCliffMaterial = 0x0D000012, kEncounter = 0x4E000001;

// Extends the layout handed to OpenFlatBlockSet with a chain of files: the master entry names the
// region map, the map names the region, and the region names both tables. A failed ASSERT here
// leaves only this function, not the test.
void AddTerrainTables(clcachetest::ClientSetLayout& set)
{
    // The client's start-up registers the terrain type tables with the other types.
    RegisterLandscapeTerrainTypeTable();
    // Writes an object out under its own DID, which must therefore be set first. The result holds
    // bytes only, so the caller can release the object straight afterwards.
    const auto file = [](DBObject& object) {
        datfiletest::BuildFile out;
        out.id = object.GetDID();
        out.version = 38;
        out.bytes = dbtest::WriteObject(object, out.version);
        return out;
    };
    set.masterEntries.push_back({Region::kMapSelector, kRegionMap});
    set.generalFiles.push_back(clcachetest::DIDMapFile(kRegionMap, {{1, kRegion}}));
    auto* region = new Region();
    region->SetDID(kRegion);
    region->cellAttributeTable = kCellTable;
    region->descMaps[Region::kEncounterSlot].Insert(0u, kEncounters);
    set.generalFiles.push_back(file(*region));
    region->Release();

    TerrainTypeTable* table = TerrainTypeTable::Create();
    table->SetDID(kCellTable);
    auto* grass = new LandscapeTerrainTypeDesc();
    grass->m_physicsMaterial = kGrassMaterial;
    table->Insert(kGrass, grass);
    auto* cliff = new LandscapeTerrainTypeDesc();
    cliff->m_physicsMaterial = kCliffMaterial;
    cliff->m_allowProceduralContent = false;
    table->Insert(kCliff, cliff);
    set.generalFiles.push_back(file(*table));
    table->Release();

    auto* encounters = new DIDSelectionTable();
    encounters->SetDID(kEncounters);
    DIDSelectionEntry entry; // block key 0, encounter index 0
    DIDChoice choice;
    // No other candidate is added, so the default is the only DID this entry can give.
    choice.defaultDID = kEncounter;
    entry.choices.push_back(choice);
    encounters->entries.push_back(entry);
    set.generalFiles.push_back(file(*encounters));
    encounters->Release();

    // Block (3, 4): grass everywhere but cells (4, 3) and (5, 3).
    DID did = InvalidDID;
    ASSERT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, Block(3, 4), did));
    // The block's file is already in the layout; only its bytes are replaced, written in the
    // version that file carries. If no ID matched, the block would silently keep its old data.
    for (datfiletest::BuildFile& cell : set.cellFiles) {
        if (cell.id != did) continue;
        auto* data = new LandBlockData();
        data->SetDID(did);
        data->primaryHeights.samples.assign(kHeightGridSize, 328);
        data->primaryLayer.cellAttributes.assign(kCellAttributeCount, kGrass);
        // Cells are stored row by row, 32 to a row: cell (4, 3) is at 3 * 32 + 4 = 100.
        data->primaryLayer.cellAttributes[3 * 32 + 4] = kCliff;
        data->primaryLayer.cellAttributes[3 * 32 + 5] = kCliff;
        cell.bytes = dbtest::WriteObject(*data, cell.version);
        data->Release();
    }
}

class TerrainTablesRun : public testing::Test {
protected:
    void SetUp() override
    {
        cache = integrationtest::OpenFlatBlockSet(home, services, {Block(3, 4)}, &AddTerrainTables);
        ASSERT_NE(cache, nullptr);
        InstallDatabaseTerrainTables();
        DID did = InvalidDID;
        ASSERT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, Block(3, 4), did));
        block = GetDBObjectAs<LandBlockData>(did);
        ASSERT_NE(block, nullptr);
    }
    // Runs even when an ASSERT in SetUp failed, hence the null checks. The block is released
    // before the cache it was loaded through.
    void TearDown() override
    {
        if (block != nullptr) block->Release();
        // The encounter test has already removed the source by this point, so a second call must
        // be harmless.
        UninstallDatabaseTerrainTables();
        if (cache != nullptr) cache->Release();
        ServiceRegistry::ResetForTesting();
    }

    testsupport::TempHome home;
    clcachetest::RecordingServices services;
    CLCache* cache = nullptr;
    LandBlockData* block = nullptr;
};

TEST_F(TerrainTablesRun, theStoredCellAttributesAnswerDataIDsAndRefusePlacementOnForbiddenCells)
{
    DID did = InvalidDID;
    // Cells are 5 units wide: 22 / 5 and 17 / 5 round down to cell (4, 3), a cliff cell. The
    // answer is the physics material of the cell's terrain type, not the type's number.
    EXPECT_TRUE(block->GetCellAttributeDataID(Vec3(22.0f, 17.0f, 0.0f), did));
    EXPECT_EQ(did, kCliffMaterial);
    EXPECT_TRUE(block->GetCellAttributeDataID(Vec3(100.0f, 100.0f, 0.0f), did));
    EXPECT_EQ(did, kGrassMaterial);
    EXPECT_FALSE(block->IsAreaClear(Vec3(22.5f, 17.5f, 0.0f), 0.0f));
    EXPECT_FALSE(block->IsAreaClear(Vec3(32.5f, 17.5f, 0.0f), 0.0f)); // the edge neighbour (6, 3) touches (5, 3)
    // The radius spans 90 to 110 on both axes, cells 18 to 22, far from the two cliff cells even
    // with edge neighbours counted.
    EXPECT_TRUE(block->IsAreaClear(Vec3(100.0f, 100.0f, 0.0f), 10.0f));
}

TEST_F(TerrainTablesRun, theRegionsEncounterTablePicksTheBlocksEncounter)
{
    EXPECT_EQ(block->GetEncounterDataID(8, 8, Vec3(80.0f, 80.0f, 20.0f)), kEncounter);
    // Without the source, as before start-up, nothing is placed and every area reads clear.
    UninstallDatabaseTerrainTables();
    EXPECT_EQ(block->GetEncounterDataID(8, 8, Vec3(80.0f, 80.0f, 20.0f)), InvalidDID);
    // The same spot is refused while the source is installed, because it lies in cliff cell (4,
    // 3).
    EXPECT_TRUE(block->IsAreaClear(Vec3(22.5f, 17.5f, 0.0f), 0.0f));
}

} // namespace terraintablesrun
