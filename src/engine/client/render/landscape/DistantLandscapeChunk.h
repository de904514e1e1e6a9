// DistantLandscapeChunk (data type 65): a compact copy of the terrain of 3 × 3 landblocks
// (480 × 480 units) for drawing beyond the ring of fully built blocks — height and normal
// samples, per-block triangle ranges for four levels of detail, bounds, water levels, distant
// sprite and placed-object records and the ids of the chunk's textures.
//
// Also here: the chunk coordinate operations (85 chunks per axis), the process-wide level
// tables (remap tables, level index lists and edge stitch tables per winding), built on
// first use and kept.
//
// The archive form follows the "DLSV" version: versions 7 and above use the current layout,
// 2 to 6 the legacy one (read only); writing below version 10 records E_FAIL. Every count is
// checked against the bytes left before anything is allocated. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class LandscapeTextureTable;

struct ChunkVertexRecord {
    std::uint16_t height = 0;
    std::uint8_t normal[3] = {0, 0, 0};
};

struct ChunkLevelRange {
    std::uint32_t firstIndex = 0;
    std::uint32_t triangleCount = 0;
};

struct ChunkBlockRecord {
    std::uint32_t firstVertex = 0;
    std::uint32_t word = 0;
    Vec3 boundsMin;
    Vec3 boundsMax;
    bool hasWater = false;
    std::uint8_t waterLevel = 0;
    std::array<ChunkLevelRange, 4> levels{};
};

class ChunkGeometry {
public:
    static constexpr std::uint32_t kBlocks = 9;
    // Bytes of one stored block record.
    static constexpr std::uint32_t kBlockRecordBytes = 8 + 24 + 2 + 32;

    virtual ~ChunkGeometry() = default;
    virtual void Clear();
    virtual void Serialize(Archive& archive);

    std::vector<ChunkVertexRecord> vertices;
    std::vector<std::uint16_t> indices;
    std::array<ChunkBlockRecord, kBlocks> blocks{};
    Vec3 boundsMin;
    Vec3 boundsMax;

private:
    void SerializeVertices(Archive& archive);
    void SerializeIndices(Archive& archive);
    void SerializeBlocks(Archive& archive);
};

struct ChunkWaterLevel {
    std::uint8_t type = 0;
    float height = 0.0f;
};

struct ChunkSpriteRecord {
    Vec3 position;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint8_t byteValue = 0;
    std::uint16_t shortValue = 0;
};

struct ChunkPlacedObject {
    std::uint32_t kind = 0;
    DID description = InvalidDID;
    std::uint64_t instanceId = 0;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Position location;
    PropertyValue condition;
    float rangeSquared = 0.0f;
};

class DistantLandscapeChunk : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 65;
    static constexpr std::uint32_t kVersionTag = 0x444C5356; // "DLSV"
    static constexpr std::uint32_t kWriteVersion = 10;
    static constexpr std::uint32_t kAllSecondary = 511;

    DistantLandscapeChunk() = default;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override { return Resolve(); }
    bool Deactivate() override { return Unload(); }
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DistantLandscapeChunk(); }
    static DBObject* Create() { return new DistantLandscapeChunk(); }

    bool Resolve();
    bool Unload();
    LandscapeTextureTable* GetTextureTable();
    bool HasSecondaryBlock(std::uint32_t column, std::uint32_t row) const
    {
        return column < 3 && row < 3 && (secondaryMask & (1u << (column + 3 * row))) != 0;
    }
    // The texture-set id n (1 to 5).
    DID TextureSetId(std::uint32_t n) const { return n >= 1 && n <= 5 ? textureSet[n - 1] : InvalidDID; }

    bool loaded = false;
    ChunkGeometry primary;
    ChunkGeometry secondary;
    std::uint32_t secondaryMask = 0;
    float blockSize = 160.0f;
    std::array<DID, 5> textureSet{};
    DID textureTableId = InvalidDID;
    LandscapeTextureTable* textureTable = nullptr;
    std::vector<ChunkWaterLevel> waterLevels;
    std::vector<ChunkSpriteRecord> sprites;
    std::vector<ChunkPlacedObject> placedObjects;
    std::uint32_t sourceValue = 0;
    // Set by every read; whoever builds from the chunk clears it, so a chunk read again in
    // place asks for a rebuild at the next refresh.
    bool dirty = false;

protected:
    ~DistantLandscapeChunk() override;

private:
    void SerializeCurrent(Archive& archive, std::uint32_t version, bool named);
    void SerializeLegacy(Archive& archive, std::uint32_t version, bool named);
    void SerializeWaterLevels(Archive& archive);
    void SerializeSprites(Archive& archive, std::uint32_t version);
    void SerializePlacedObjects(Archive& archive, bool named);
};

bool RegisterDistantLandscapeChunk();

// ---- height grid ----------------------------------------------------------------------------

// The 97 x 97 heights of the chunk's 3 x 3 blocks, row by row: each block gives its first
// 32 x 32 height samples (33 in the last column and row) from its rows of 33. False, with the
// grid left empty, for a chunk without samples or one whose blocks reach past them.
inline constexpr std::uint32_t kHeightGridSide = 97;
bool BuildHeightGrid(const DistantLandscapeChunk& chunk, std::vector<std::uint16_t>& grid);
// The data id of a super-block's terrain record: the cell data id of its first landblock.
bool SuperBlockDataID(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY, DID& out);
// The height grid of a super-block from its stored terrain record; false (grid empty) when the
// record is missing or has no samples.
bool LoadSuperBlockHeightGrid(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY,
                              std::vector<std::uint16_t>& grid);

// ---- chunk coordinates ----------------------------------------------------------------------

inline constexpr std::uint32_t kChunksPerAxis = 85;

bool ChunkOfBlock(const CellLocation& location, std::uint32_t& chunkX, std::uint32_t& chunkY, Position& origin);
bool ChunkOriginOfIndex(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY, std::uint32_t& blockX,
                        std::uint32_t& blockY);
bool IsValidChunk(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY);

// ---- level tables -----------------------------------------------------------------------------

inline constexpr std::uint32_t kChunkLevels = 4;
inline constexpr std::uint16_t kNoRemap = 0xFFFF;

// Points per block edge at a level (33, 17, 9, 5).
constexpr std::uint32_t ChunkLevelEdge(std::uint32_t level)
{
    return (32u >> level) + 1u;
}

// Remap of full-resolution grid index x + 33·z to the level's grid, kNoRemap where the
// level has no sample.
const std::vector<std::uint16_t>& ChunkRemapTable(std::uint32_t level);
// The nine blocks' triangle lists of every level in full-resolution numbering (block k at
// vertex base 1089·k), block by block and level by level.
const std::vector<std::uint16_t>& ChunkLevelIndexList(bool winding);
// Where block k's list of a level starts in ChunkLevelIndexList, and its index count.
std::uint32_t ChunkLevelListOffset(std::uint32_t block, std::uint32_t level);
constexpr std::uint32_t ChunkLevelIndexCount(std::uint32_t level)
{
    return (32u >> level) * (32u >> level) * 6u;
}
// The grid index of point p of an edge sampled with n points and step s.
std::uint32_t ChunkEdgeVertex(std::uint32_t edge, std::uint32_t p, std::uint32_t n, std::uint32_t step);
// The stitch between own level and neighbour level along an edge (empty for equal levels).
const std::vector<std::uint16_t>& ChunkStitch(bool winding, std::uint32_t ownLevel, std::uint32_t neighbourLevel,
                                              std::uint32_t edge);

// ---- world manager's chunk list -----------------------------------------------------------------

// An entry of the world manager's chunk list: its data object's dirty byte and its two
// refresh operations.
class DistantChunkListEntry {
public:
    virtual ~DistantChunkListEntry() = default;
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void RefreshFirst() = 0;
    virtual void RefreshSecond() = 0;
};
// For every dirty entry: clears the byte and runs the later refresh operation, then the
// earlier one.
void RefreshDirtyChunks(const std::vector<DistantChunkListEntry*>& list);
