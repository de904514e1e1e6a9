// DatabaseTerrainTables: the terrain queries' table source over the database cache. The
// region's cell attribute table is a TerrainTypeTable (data type 53) keyed by attribute id,
// and the encounter table a DIDSelectionTable (data type 19). Each call fetches the table
// from the cache and releases it before returning, so the cache keeps its usual ownership.
#pragma once

#include "engine/shared/region/LandBlockData.h"

class LandscapeTerrainTypeDesc;

class DatabaseTerrainTables : public TerrainTableSource {
public:
    bool FindCellAttributeRow(DID table, std::uint32_t key, bool& found, CellAttributeRow& row) override;
    bool GetEncounterAttributeIndex(DID table, std::uint32_t& out) override;
    bool PickEncounter(DID table, std::uint32_t key, std::uint32_t encounterIndex, std::uint32_t terrainType,
                       bool underWater, std::uint32_t waterArg, DID& out) override;

    // The row a terrain type record gives the terrain queries.
    static CellAttributeRow MakeRow(const LandscapeTerrainTypeDesc& record);
};

// Installs the process-wide source the landblock terrain queries read (idempotent), and takes
// it away again; the running client does both around its session.
void InstallDatabaseTerrainTables();
void UninstallDatabaseTerrainTables();
