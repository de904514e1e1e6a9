// The terrain queries' table source over the database: cell attribute rows from a terrain type
// table, encounter picks from a selection table, and the failure paths of tables that are
// missing or not stored whole.
#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/region/terrain/DatabaseTerrainTables.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

using regiontest::RegionWorld;

namespace {

// kAbsentCellTable is never put in the store, and kTruncated gets only the opening bytes of the
// encounter table.
constexpr DID kCells = 0x35000001, kEncounters = 0x14000001, kAbsentCellTable = 0x35000009, kTruncated = 0x14000002;

// Fixture that builds one table of each kind, writes it into the memory store and releases the
// object, so the queries have to load it from its stored bytes.
class DatabaseTerrainTablesTest : public RegionWorld {
protected:
    void SetUp() override
    {
        SetUpRegions({});
        // Both type caches are registered in the set-up so that the tables can be loaded by the
        // time a test queries them.
        RegisterTypeCache(
            new DBTypeCache([]() -> DBObject* { return TerrainTypeTable::Create(); }, TerrainTypeTable::kDataType));
        RegisterTypeCache(new DBTypeCache(&DIDSelectionTable::Create, DIDSelectionTable::kDataType));
        auto* cells = TerrainTypeTable::Create();
        cells->SetDID(kCells);
        auto* grass = new LandscapeTerrainTypeDesc();
        grass->m_diffuseTexture = 0x05000010;
        grass->m_normalTexture = 0x05000011;
        grass->m_physicsMaterial = 0x0D000012;
        cells->Insert(7, grass);
        auto* cliff = new LandscapeTerrainTypeDesc();
        // Only the permission is changed, which is what the test for key 8 looks at.
        cliff->m_allowProceduralContent = false;
        cells->Insert(8, cliff);
        store.Put(kCells, dbtest::WriteObject(*cells));
        cells->Release();

        auto* encounters = new DIDSelectionTable();
        encounters->SetDID(kEncounters);
        // This word is what GetEncounterAttributeIndex hands back, 13 in the test below.
        encounters->wordA = 13;
        DIDSelectionEntry entry;
        // A pick goes through two keys: the entry key, 4, and then the choice key inside that
        // entry, 2.
        entry.key = 4;
        DIDChoice choice;
        choice.key = 2;
        choice.defaultDID = 0x4E000001;
        // overridesA is matched against the terrain and overridesB against the water type;
        // defaultDID is the answer when neither applies.
        choice.overridesA = {{9, 0x4E000002}};
        choice.overridesB = {{3, 0x4E000003}};
        entry.choices.push_back(choice);
        encounters->entries.push_back(entry);
        const testsupport::Bytes whole = dbtest::WriteObject(*encounters);
        store.Put(kEncounters, whole);
        encounters->Release();
        // Keeping just the first 14 bytes gives a record that exists but ends too early, a
        // different failure from an id with no record at all.
        store.Put(kTruncated, testsupport::Bytes(whole.begin(), whole.begin() + 14));
    }
    DatabaseTerrainTables tables;
};

TEST_F(DatabaseTerrainTablesTest, cellRowsComeFromTheTerrainTypeRecords)
{
    bool found = false;
    // The same row is used for several lookups, so the cliff's permit = false also shows that the
    // earlier true is overwritten.
    CellAttributeRow row;
    ASSERT_TRUE(tables.FindCellAttributeRow(kCells, 7, found, row));
    ASSERT_TRUE(found);
    EXPECT_TRUE(row.permit);
    EXPECT_EQ(row.firstDID, 0x05000010u);
    EXPECT_EQ(row.secondDID, 0x05000011u);
    EXPECT_EQ(row.cellDID, 0x0D000012u);
    ASSERT_TRUE(tables.FindCellAttributeRow(kCells, 8, found, row));
    EXPECT_TRUE(found);
    EXPECT_FALSE(row.permit);
    // A key without a record: the table answers, no row.
    ASSERT_TRUE(tables.FindCellAttributeRow(kCells, 99, found, row));
    EXPECT_FALSE(found);
    // A table that cannot be loaded is told apart from a missing row.
    EXPECT_FALSE(tables.FindCellAttributeRow(kAbsentCellTable, 7, found, row));
    // found was already false from the lookup before, so it is the return value that separates a
    // missing table from a missing key.
    EXPECT_FALSE(found);
}

TEST_F(DatabaseTerrainTablesTest, encountersArePickedByKeyIndexTerrainAndWater)
{
    std::uint32_t attribute = 0;
    ASSERT_TRUE(tables.GetEncounterAttributeIndex(kEncounters, attribute));
    EXPECT_EQ(attribute, 13u);
    // Terrain 9 under water type 3 gives 0x4E000003, so the water override beats the terrain
    // override. Water type 5 has no override and falls back to the terrain's 0x4E000002. Water
    // type 3 counts for nothing when underWater is false. The last two cases miss on the entry key
    // and on the choice key.
    const struct {
        std::uint32_t key, index, terrain;
        bool underWater;
        std::uint32_t water;
        bool picked;
        DID did;
    } cases[] = {
        {4, 2, 1, false, 0, true, 0x4E000001},  {4, 2, 9, false, 0, true, 0x4E000002},
        {4, 2, 9, true, 3, true, 0x4E000003},   {4, 2, 9, true, 5, true, 0x4E000002},
        {4, 2, 1, false, 3, true, 0x4E000001},  {5, 2, 1, false, 0, false, InvalidDID},
        {4, 3, 1, false, 0, false, InvalidDID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.index << " " << c.terrain << " " << c.water);
        // Reset for each case, so a DID left by an earlier pick cannot pass for the result of this
        // one.
        DID out = InvalidDID;
        EXPECT_EQ(tables.PickEncounter(kEncounters, c.key, c.index, c.terrain, c.underWater, c.water, out), c.picked);
        EXPECT_EQ(out, c.did);
    }
}

TEST_F(DatabaseTerrainTablesTest, missingOrTruncatedEncounterTablesAnswerNothing)
{
    for (DID table : {kTruncated, DID{0x14000009}}) {
        // 77 is a marker: on failure the caller's variable must keep its old value, not be
        // cleared.
        std::uint32_t attribute = 77;
        EXPECT_FALSE(tables.GetEncounterAttributeIndex(table, attribute));
        EXPECT_EQ(attribute, 77u);
        DID out = InvalidDID;
        EXPECT_FALSE(tables.PickEncounter(table, 4, 2, 1, false, 0, out));
        EXPECT_EQ(out, InvalidDID);
    }
    // The whole table is still there after the bad one was refused.
    DID out = InvalidDID;
    EXPECT_TRUE(tables.PickEncounter(kEncounters, 4, 2, 1, false, 0, out));
}

TEST_F(DatabaseTerrainTablesTest, installingSetsTheQueriesSourceAndUninstallingClearsIt)
{
    InstallDatabaseTerrainTables();
    EXPECT_NE(GetTerrainTableSource(), nullptr);
    // The source is a process-wide setting, so it is taken out again before other tests run.
    UninstallDatabaseTerrainTables();
    EXPECT_EQ(GetTerrainTableSource(), nullptr);
}

} // namespace
