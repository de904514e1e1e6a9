// LandBlockData (data type 17): the static terrain of one 160-unit landblock: height samples
// of one or two surfaces (33 by 33, x-major), per-vertex diagonal flags, the 17 by 17 terrain
// words (terrain type, scene index, encounter index), a render layer per surface, cached
// collision trees and an optional box list.
//
// Everything a consumer asks of a block is derived on demand and cached behind ready flags
// (heights across block borders, vertex normals, scenes, water, encounters, passability); an
// edit clears the flags and the next request recomputes.
//
// Reading follows the archive's "LBDA" version; a newer feature cannot be written into an
// older version (E_FAIL). Every grid must hold exactly its size (1,089 heights and flags, 289
// terrain words, 0 or 1,024 cell attributes), so the fixed-position queries never read outside
// their buffers; any other count records E_FAIL before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"

class DataIDSet;

inline constexpr std::uint32_t kHeightGridWidth = 33;
inline constexpr std::uint32_t kHeightGridSize = kHeightGridWidth * kHeightGridWidth; // 1,089
inline constexpr std::uint32_t kTerrainGridWidth = 17;
inline constexpr std::uint32_t kTerrainGridSize = kTerrainGridWidth * kTerrainGridWidth; // 289
inline constexpr std::uint32_t kCellGridWidth = 32;
inline constexpr std::uint32_t kCellAttributeCount = kCellGridWidth * kCellGridWidth; // 1,024

// Height in units of a raw sample (0 to 2000).
float HeightOfSample(std::uint16_t sample);
// The heights of all 65,536 samples, for loops over a whole grid.
const float* HeightSampleTable();

struct HeightGrid {
    std::vector<std::uint16_t> samples;
    std::uint32_t width = kHeightGridWidth;

    bool SetSample(std::uint32_t x, std::uint32_t y, std::uint16_t value)
    {
        if (x * width + y < samples.size()) samples[x * width + y] = value;
        return true;
    }
};

struct LayerBatch {
    std::uint32_t attributeID = 0xFFFFFFFF;
    DID dataID = InvalidDID;
    bool keepWhenEmpty = false;
    std::uint16_t firstIndex = 0;
    std::uint16_t triangleCount = 0;
    std::uint16_t minVertex = 0;
    std::uint16_t vertexCount = 0;

    bool IsUsed() const { return keepWhenEmpty || triangleCount != 0; }
};

struct CellAttributeLayer {
    std::vector<LayerBatch> batches;
    std::vector<std::uint16_t> indices;
    // Empty, or 1,024 entries indexed (cell y) * 32 + (cell x).
    std::vector<std::uint16_t> cellAttributes;

    bool IsEmpty() const { return batches.empty() && indices.empty() && cellAttributes.empty(); }
    void Serialize(Archive& archive);
};

// A reference to a bounding-volume tree of the collision kit, kept in our own stored form:
// a 32-bit byte count, then the kit's bytes. Copies share the tree. The physics layer turns
// the bytes into its tree; this unit only keeps, copies and stores them.
class CollisionTreeHolder {
public:
    CollisionTreeHolder() = default;
    explicit CollisionTreeHolder(std::shared_ptr<const std::vector<std::uint8_t>> tree) : m_tree(std::move(tree)) {}
    const std::shared_ptr<const std::vector<std::uint8_t>>& GetTree() const { return m_tree; }
    void Serialize(Archive& archive);

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_tree;
};

struct TerrainBox {
    Vec3 low;
    Vec3 high;
};

// Database-layer tables the terrain queries read that live outside this unit: the region's
// cell attribute table (data type 53) and the encounter table (data type 19). Installed at
// start-up by their owner; without one the queries take the "table missing" paths.
struct CellAttributeRow {
    bool permit = true;
    DID firstDID = InvalidDID;
    DID secondDID = InvalidDID;
    DID cellDID = InvalidDID;
};
class TerrainTableSource {
public:
    virtual ~TerrainTableSource() = default;
    // False when the table cannot be loaded; found tells whether it has a row for key.
    virtual bool FindCellAttributeRow(DID table, std::uint32_t key, bool& found, CellAttributeRow& row) = 0;
    // The block attribute index that selects an encounter table key; false when the table is
    // missing.
    virtual bool GetEncounterAttributeIndex(DID table, std::uint32_t& out) = 0;
    virtual bool PickEncounter(DID table, std::uint32_t key, std::uint32_t encounterIndex, std::uint32_t terrainType,
                               bool underWater, std::uint32_t waterArg, DID& out) = 0;
};
void SetTerrainTableSource(TerrainTableSource* source);
TerrainTableSource* GetTerrainTableSource();

class LandBlockData : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 17;
    static constexpr std::uint32_t kVersionTag = 0x4C424441; // "LBDA"
    enum Surface : std::uint32_t { kPrimary = 0, kSecondary = 1 };

    LandBlockData();

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void SetDID(DID did) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new LandBlockData(); }
    static DBObject* Create() { return new LandBlockData(); }

    // --- Editing ---------------------------------------------------------------------------
    bool SetTerrainType(std::uint32_t x, std::uint32_t y, std::uint32_t value);
    bool SetSceneIndex(std::uint32_t x, std::uint32_t y, std::uint32_t value);
    bool SetEncounterIndex(std::uint32_t x, std::uint32_t y, std::uint32_t value);
    void InvalidateDerived();
    void SetCollisionTree(std::uint32_t surface, std::unique_ptr<CollisionTreeHolder> holder);

    // --- Terrain queries --------------------------------------------------------------------
    float GetHeight(std::uint32_t surface, std::int32_t x, std::int32_t y) const;
    bool GetVertexHeight(std::int32_t x, std::int32_t y, bool secondary, float& out) const;
    bool GetCellDiagonal(std::uint32_t x, std::uint32_t y, bool secondary) const;
    bool GetCellDiagonalAcross(std::int32_t x, std::int32_t y, bool secondary) const;
    bool GetTriangleNormal(float cellSize, const std::int32_t (&p)[2], const std::int32_t (&q)[2],
                           const std::int32_t (&r)[2], bool secondary, Vec3& out) const;
    bool ComputeNormals(bool secondary);
    std::uint32_t GetVertexNormal(std::int32_t x, std::int32_t y, float cellSize, bool secondary, Vec3& out) const;
    void ComputeScenes();
    bool ComputeWater();
    bool GetWaterPlane(float (&plane)[4]) const;
    bool PrepareDerivedData();
    DID GetEncounterDataID(std::uint32_t x, std::uint32_t y, const Vec3& point) const;
    bool GetCellAttributeDataID(const Vec3& point, DID& out) const;
    bool IsAreaClear(const Vec3& point, float radius) const;
    void CollectSceneDependencies(bool withSecondDID, DataIDSet& set);
    bool HasSecondarySurface() const { return hasSecondarySurface; }
    bool HasUniformDiagonals(std::uint32_t surface) const;

    CellLocation location;
    HeightGrid primaryHeights;
    HeightGrid secondaryHeights;
    std::vector<std::uint8_t> vertexFlags;
    std::vector<std::uint32_t> terrainWords;
    DID lbiDataID = InvalidDID;
    DID auxDataID = InvalidDID;
    DID spareDataID = InvalidDID;
    CellAttributeLayer primaryLayer;
    CellAttributeLayer secondaryLayer;
    bool derivedReady = false;
    bool waterReady = false;
    bool primaryNormalsReady = false;
    bool secondaryNormalsReady = false;
    bool scenesReady = false;
    bool hasWater = false;
    std::uint32_t waterType = 0;
    DID waterDataIDs[6] = {};
    float waterParameter = 0.0f;
    float waterPlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    std::int32_t encounterCount = 0;
    std::uint32_t encounterTableKey = 0;
    float primaryMaxHeight = 0.0f;
    float primaryMinHeight = 0.0f;
    float secondaryMaxHeight = 0.0f;
    float secondaryMinHeight = 0.0f;
    std::vector<Vec3> primaryNormals;
    std::vector<Vec3> secondaryNormals;
    bool passable = true;
    bool secondaryRises = true;
    bool hasSecondarySurface = false;
    std::vector<DID> scenes;
    std::unique_ptr<CollisionTreeHolder> primaryCollisionTree;
    std::unique_ptr<CollisionTreeHolder> secondaryCollisionTree;
    std::unique_ptr<std::vector<TerrainBox>> boxList;

protected:
    ~LandBlockData() override = default;

private:
    // The neighbouring block moved by (dx, dy) (a new reference), or null.
    LandBlockData* GetNeighbour(std::int32_t dx, std::int32_t dy) const;
    const HeightGrid& Grid(bool secondary) const { return secondary ? secondaryHeights : primaryHeights; }
};

// The scene hash of a global terrain vertex: a value in [0, 1), the same on every client.
float TerrainSceneFraction(std::uint32_t gx, std::uint32_t gy);
