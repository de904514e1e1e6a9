#include "engine/shared/region/terrain/DatabaseTerrainTables.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

namespace {

DatabaseTerrainTables g_databaseTables;

} // namespace

CellAttributeRow DatabaseTerrainTables::MakeRow(const LandscapeTerrainTypeDesc& record)
{
    // The terrain type record is the cell attribute row: whether procedural content (the
    // encounters placed through the area test) may go on the cell, the diffuse texture every
    // renderer needs, the normal texture only the high-detail renderer asks for, and the
    // physics material, which is what surface lookups of a cell want to know.
    CellAttributeRow row;
    row.permit = record.m_allowProceduralContent;
    row.firstDID = record.m_diffuseTexture;
    row.secondDID = record.m_normalTexture;
    row.cellDID = record.m_physicsMaterial;
    return row;
}

bool DatabaseTerrainTables::FindCellAttributeRow(DID table, std::uint32_t key, bool& found, CellAttributeRow& row)
{
    found = false;
    TerrainTypeTable* object = GetDBObjectAs<TerrainTypeTable>(table);
    if (object == nullptr) return false;
    if (const LandscapeTerrainTypeDesc* record = object->Find(key)) {
        row = MakeRow(*record);
        found = true;
    }
    object->Release();
    return true;
}

bool DatabaseTerrainTables::GetEncounterAttributeIndex(DID table, std::uint32_t& out)
{
    DIDSelectionTable* object = GetDBObjectAs<DIDSelectionTable>(table);
    if (object == nullptr) return false;
    // The first of the table's two words names the block attribute that holds a block's key.
    out = object->wordA;
    object->Release();
    return true;
}

bool DatabaseTerrainTables::PickEncounter(DID table, std::uint32_t key, std::uint32_t encounterIndex,
                                          std::uint32_t terrainType, bool underWater, std::uint32_t waterArg, DID& out)
{
    DIDSelectionTable* object = GetDBObjectAs<DIDSelectionTable>(table);
    if (object == nullptr) return false;
    // Entries by block key, choices by encounter index; the terrain type picks an override,
    // and under water the water type's override comes first.
    bool flag = false;
    float weight = 0.0f;
    const bool picked = object->Select(key, encounterIndex, terrainType, underWater, waterArg, out, flag, weight);
    object->Release();
    return picked;
}

void InstallDatabaseTerrainTables()
{
    SetTerrainTableSource(&g_databaseTables);
}

void UninstallDatabaseTerrainTables()
{
    if (GetTerrainTableSource() == &g_databaseTables) SetTerrainTableSource(nullptr);
}
