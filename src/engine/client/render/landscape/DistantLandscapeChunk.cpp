/*
 * Reads and writes distant chunk records and supplies the tables and lookups needed to draw and
 * place them. The Serialize functions handle both directions: when reading they size a container
 * first, then run the same loop that writes, so the field order lives in one place. Failure is
 * recorded in the archive, and IsInError is tested between sections. ChunkRemapTable,
 * ChunkLevelIndexList and ChunkStitch are built on first use, then shared, and agree on numbering
 * a block's vertices as x + 33z. Other functions convert between blocks, chunks and data ids or
 * flatten the blocks into one height grid.
 */
#include "engine/client/render/landscape/DistantLandscapeChunk.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/client/render/landscape/LandscapeTextureTable.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/Region.h"

namespace {

constexpr std::uint32_t kChunkStoreEdge = 33;
constexpr std::uint32_t kChunkStoreSize = kChunkStoreEdge * kChunkStoreEdge;
// Two bytes of height and three of normal; the count check in SerializeVertices depends on this
// matching the record.
constexpr std::uint32_t kVertexRecordBytes = 5;
// The smallest stored sprite and placed-object records (legacy sprite: byte value, position,
// byte, word, three bytes; placed object in the named form with an empty position and value).
constexpr std::uint32_t kMinSpriteBytes = 1 + 12 + 1 + 4 + 3;
// 33 bytes. The other form adds a 4-byte description, so this is a lower bound for both.
constexpr std::uint32_t kMinPlacedObjectBytes = 4 + 8 + 12 + 1 + 4 + 4;

bool SerializeVec3Field(Archive& archive, Vec3& v)
{
    return SerializeFloatField(archive, v.x) && SerializeFloatField(archive, v.y) && SerializeFloatField(archive, v.z);
}

bool SerializeBoolByte(Archive& archive, bool& value)
{
    return archive.SerializeBool(value) != nullptr && !archive.IsInError();
}

// Reads a 32-bit count and checks it against the bytes left for records of at least
// minBytes each (E_FAIL when they cannot be there).
bool SerializeCheckedCount(Archive& archive, std::uint32_t& count, std::uint32_t minBytes)
{
    // Has to run before a container is sized from the count, or a damaged 0xFFFFFFFF would ask for
    // billions of records. The product is taken in 64 bits so that it cannot wrap below the bytes
    // left. When writing, no check applies.
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading() && std::uint64_t{count} * minBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

} // namespace

// ---- ChunkGeometry ---------------------------------------------------------------------------

void ChunkGeometry::Clear()
{
    vertices.clear();
    indices.clear();
    blocks = {};
    boundsMin = boundsMax = Vec3();
}

// A failure midway leaves the remaining records in their initial state and the error in the
// archive, which Serialize tests before going on.
void ChunkGeometry::SerializeVertices(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(vertices.size());
    if (!SerializeCheckedCount(archive, count, kVertexRecordBytes)) return;
    if (archive.IsReading()) vertices.assign(count, ChunkVertexRecord{});
    for (ChunkVertexRecord& record : vertices) {
        if (!SerializeUInt16Field(archive, record.height) || !SerializeByteField(archive, record.normal[0]) ||
            !SerializeByteField(archive, record.normal[1]) || !SerializeByteField(archive, record.normal[2]))
            return;
    }
}

void ChunkGeometry::SerializeIndices(Archive& archive)
{
    // The index array travels only in the named form; the binary form writes an empty list
    // and skips whatever a reader finds there.
    const bool named = archive.HasFlag8000();
    std::uint32_t count = named ? static_cast<std::uint32_t>(indices.size()) : 0;
    if (!SerializeCheckedCount(archive, count, 2)) return;
    if (archive.IsReading()) {
        // The list is dropped and its bytes stepped over to reach the blocks; the count was
        // checked at two bytes each, so the skip stays inside the data. Empty indices make
        // BuildChunkIndices fall back to ChunkLevelIndexList.
        if (!named) {
            indices.clear();
            archive.GetBytes(count * 2);
            return;
        }
        indices.assign(count, 0);
    }
    for (std::uint16_t& index : indices)
        if (!SerializeUInt16Field(archive, index)) return;
}

// The number of blocks is fixed and not stored, so changing it or the order of the fields changes
// the format.
void ChunkGeometry::SerializeBlocks(Archive& archive)
{
    for (ChunkBlockRecord& block : blocks) {
        if (archive.SerializeUInt32(block.firstVertex) == nullptr || archive.SerializeUInt32(block.word) == nullptr ||
            !SerializeVec3Field(archive, block.boundsMin) || !SerializeVec3Field(archive, block.boundsMax) ||
            !SerializeBoolByte(archive, block.hasWater) || !SerializeByteField(archive, block.waterLevel))
            return;
        for (ChunkLevelRange& level : block.levels)
            if (archive.SerializeUInt32(level.firstIndex) == nullptr ||
                archive.SerializeUInt32(level.triangleCount) == nullptr)
                return;
    }
}

void ChunkGeometry::Serialize(Archive& archive)
{
    SerializeVertices(archive);
    if (archive.IsInError()) return;
    SerializeIndices(archive);
    if (archive.IsInError()) return;
    SerializeBlocks(archive);
    if (archive.IsInError()) return;
    // The && only skips the second vector once the first has failed; the outcome is read from the
    // archive's error state, not from this expression.
    SerializeVec3Field(archive, boundsMin) && SerializeVec3Field(archive, boundsMax);
}

// ---- DistantLandscapeChunk ------------------------------------------------------------------

DistantLandscapeChunk::~DistantLandscapeChunk()
{
    Unload();
}

// Picks the layout by version: 7 and up is current, 2 to 6 legacy, and below 2 nothing is read and
// the chunk stays unloaded. Writing for a version under kWriteVersion fails before any byte goes
// out. Reading empties the chunk first; a legacy read relies on that for the secondary surface and
// placed objects, which it does not touch.
void DistantLandscapeChunk::Serialize(Archive& archive)
{
    const std::uint32_t version = archive.QueryContext(kVersionTag);
    const bool named = archive.HasFlag8000();
    if (archive.IsWriting() && version < kWriteVersion) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsReading()) {
        loaded = false;
        Reset();
    }
    if (version >= 7)
        SerializeCurrent(archive, version, named);
    else if (version >= 2)
        SerializeLegacy(archive, version, named);
    if (archive.IsReading()) {
        sourceValue = archive.GetCursor();
        loaded = version >= 2 && !archive.IsInError();
        // Whatever was built from the previous content is out of date now, even after a
        // failed read (Reset emptied it).
        dirty = true;
    }
}

// An entry takes 5 bytes, one for the type and four for the height, which is the factor in the
// size test. Entry order matters, since blocks name their water by its index in this list.
void DistantLandscapeChunk::SerializeWaterLevels(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(waterLevels.size());
    // Works in both directions: when reading, count comes back from here for the check and the
    // assign below.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        if (std::uint64_t{count} * 5 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        waterLevels.assign(count, ChunkWaterLevel{});
    }
    for (ChunkWaterLevel& level : waterLevels)
        if (!SerializeByteField(archive, level.type) || !SerializeFloatField(archive, level.height)) return;
}

// The record depends on the version. From 6 on shortValue takes two bytes, before that one; from 8
// on two words precede the byte value, while older records hold the byte, one word and three more
// bytes. A record is thus 21 bytes at version 5, 22 at 7 and 23 at 8, so kMinSpriteBytes is a
// lower bound for all of them.
void DistantLandscapeChunk::SerializeSprites(Archive& archive, std::uint32_t version)
{
    std::uint32_t count = static_cast<std::uint32_t>(sprites.size());
    if (!SerializeCheckedCount(archive, count, kMinSpriteBytes)) return;
    if (archive.IsReading()) sprites.assign(count, ChunkSpriteRecord{});
    for (ChunkSpriteRecord& sprite : sprites) {
        bool ok = true;
        if (version >= 6) {
            ok = SerializeUInt16Field(archive, sprite.shortValue);
        } else {
            // One-byte values pass through a temporary of that width and are widened without a
            // sign when read.
            std::uint8_t small = static_cast<std::uint8_t>(sprite.shortValue);
            ok = SerializeByteField(archive, small);
            sprite.shortValue = small;
        }
        ok = ok && SerializeVec3Field(archive, sprite.position);
        if (version >= 8) {
            ok = ok && archive.SerializeUInt32(sprite.valueA) != nullptr &&
                 archive.SerializeUInt32(sprite.valueB) != nullptr && SerializeByteField(archive, sprite.byteValue);
        } else {
            // Read to keep the stream in step and then dropped; valueB keeps its initial value in
            // this layout.
            std::uint8_t legacy[3] = {0, 0, 0};
            ok = ok && SerializeByteField(archive, sprite.byteValue) &&
                 archive.SerializeUInt32(sprite.valueA) != nullptr && SerializeByteField(archive, legacy[0]) &&
                 SerializeByteField(archive, legacy[1]) && SerializeByteField(archive, legacy[2]);
        }
        if (!ok || archive.IsInError()) return;
    }
}

void DistantLandscapeChunk::SerializePlacedObjects(Archive& archive, bool named)
{
    std::uint32_t count = static_cast<std::uint32_t>(placedObjects.size());
    if (!SerializeCheckedCount(archive, count, kMinPlacedObjectBytes)) return;
    if (archive.IsReading()) {
        // Clearing first makes every record start in its default state; resize alone would keep
        // earlier ones.
        placedObjects.clear();
        placedObjects.resize(count);
    }
    for (ChunkPlacedObject& object : placedObjects) {
        if (archive.SerializeUInt32(object.kind) == nullptr) return;
        if (!named && archive.SerializeUInt32(object.description) == nullptr) return;
        if (!SerializeUInt64Field(archive, object.instanceId) || !SerializeVec3Field(archive, object.scale)) return;
        object.location.SerializeCompact(archive);
        if (archive.IsInError()) return;
        // A condition can report failure without marking the archive. Setting the error here makes
        // the callers stop, since they look only at IsInError.
        if (!object.condition.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
        if (archive.IsInError() || !SerializeFloatField(archive, object.rangeSquared)) return;
    }
}

// Sections follow each other without tags or lengths, so a change of order or of a version test
// shifts everything after it. The named form has neither the header nor the texture ids and ends
// after the placed objects.
void DistantLandscapeChunk::SerializeCurrent(Archive& archive, std::uint32_t version, bool named)
{
    if (!named) SerializeHeader(archive);
    if (archive.IsInError()) return;
    primary.Serialize(archive);
    if (archive.IsInError()) return;
    // The mask is packed into a code: 0 for no block, 1 for all, 2 when an explicit 32-bit mask
    // follows. Secondary geometry is present for 1 and 2.
    std::uint8_t code = secondaryMask == 0 ? 0 : secondaryMask == kAllSecondary ? 1 : 2;
    if (!SerializeByteField(archive, code)) return;
    if (archive.IsReading()) {
        if (code > 2) {
            archive.SetError(E_FAIL);
            return;
        }
        // For code 2 the zero lasts only until the explicit mask is read below.
        secondaryMask = code == 1 ? kAllSecondary : 0;
    }
    if (code == 2 && archive.SerializeUInt32(secondaryMask) == nullptr) return;
    if (code != 0) secondary.Serialize(archive);
    if (archive.IsInError() || !SerializeFloatField(archive, blockSize)) return;
    SerializeWaterLevels(archive);
    if (archive.IsInError()) return;
    SerializeSprites(archive, version);
    if (archive.IsInError()) return;
    if (version >= 10) SerializePlacedObjects(archive, named);
    if (archive.IsInError() || named) return;
    // Here n counts from 1, so the stored order is entries 0, 1, 3 and 4 of textureSet. Entry 2 is
    // stored from version 9 on and comes after them; putting it in sequence would misread existing
    // data.
    for (std::uint32_t n : {1u, 2u, 4u, 5u})
        if (archive.SerializeUInt32(textureSet[n - 1]) == nullptr) return;
    if (version >= 9 && archive.SerializeUInt32(textureSet[2]) == nullptr) return;
    if (version >= 8) archive.SerializeUInt32(textureTableId);
}

// Covers versions 2 to 6, which have no secondary surface and no placed objects. Sprites appear
// from version 3, and of the texture set only entry 0 and, from version 5, entry 3 are stored.
void DistantLandscapeChunk::SerializeLegacy(Archive& archive, std::uint32_t version, bool named)
{
    if (!named) SerializeHeader(archive);
    if (archive.IsInError()) return;
    primary.Serialize(archive);
    if (archive.IsInError() || !SerializeFloatField(archive, blockSize)) return;
    SerializeWaterLevels(archive);
    if (archive.IsInError()) return;
    if (version >= 3) SerializeSprites(archive, version);
    if (archive.IsInError() || named) return;
    if (archive.SerializeUInt32(textureSet[0]) == nullptr) return;
    if (version >= 5) archive.SerializeUInt32(textureSet[3]);
}

void DistantLandscapeChunk::CollectDependencies(DataIDSet& set)
{
    for (DID id : textureSet)
        if (id != InvalidDID) set.Add(DataID(id, 10), 16);
    if (textureTableId != InvalidDID) set.Add(DataID(textureTableId, LandscapeTextureTable::kDataType), 16);
}

// Fetches the texture table ahead of use. A table that cannot be loaded is no failure here: the
// result is true either way.
bool DistantLandscapeChunk::Resolve()
{
    GetTextureTable();
    return true;
}

// Can be called repeatedly, because the pointer is nulled after its Release. The destructor, Reset
// and GetTextureTable share it.
bool DistantLandscapeChunk::Unload()
{
    if (textureTable != nullptr) textureTable->Release();
    textureTable = nullptr;
    return true;
}

// The result is borrowed: the chunk holds the reference, and callers must not release it. A cached
// table counts only while its id equals textureTableId, so changing the id replaces the table on
// the next call. A failed load is not remembered and is tried again.
LandscapeTextureTable* DistantLandscapeChunk::GetTextureTable()
{
    if (textureTable != nullptr && textureTable->GetDID() == textureTableId) return textureTable;
    Unload();
    if (textureTableId != InvalidDID) textureTable = GetDBObjectAs<LandscapeTextureTable>(textureTableId);
    return textureTable;
}

void DistantLandscapeChunk::Reset()
{
    primary.Clear();
    secondary.Clear();
    secondaryMask = 0;
    waterLevels.clear();
    sprites.clear();
    placedObjects.clear();
    Unload();
}

bool RegisterDistantLandscapeChunk()
{
    return RegisterDefaultTypeCache<DistantLandscapeChunk>();
}

// ---- chunk coordinates ----------------------------------------------------------------------

bool ChunkOfBlock(const CellLocation& location, std::uint32_t& chunkX, std::uint32_t& chunkY, Position& origin)
{
    if (!IsUsableRegion(location.region)) return false;
    // Integer division groups blocks by three: block 100 is in chunk 33, whose origin is block 99.
    // An early false leaves the outputs untouched, but chunkX and chunkY are already set if
    // SetOutside then fails.
    const std::uint32_t x = location.blockX / 3u;
    const std::uint32_t y = location.blockY / 3u;
    if (x >= kChunksPerAxis || y >= kChunksPerAxis) return false;
    chunkX = x;
    chunkY = y;
    return origin.SetOutside(location.region, static_cast<std::int32_t>(3 * x), static_cast<std::int32_t>(3 * y),
                             location.instance);
}

// The way back from chunk to block: chunk 33 starts at block 99. On false the outputs are
// untouched.
bool ChunkOriginOfIndex(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY, std::uint32_t& blockX,
                        std::uint32_t& blockY)
{
    if (!IsUsableRegion(region) || chunkX >= kChunksPerAxis || chunkY >= kChunksPerAxis) return false;
    blockX = 3 * chunkX;
    blockY = 3 * chunkY;
    return true;
}

// A chunk is stored under the id of its first block, with the cell set to CellOutside and the
// chunk's own data type. The range test in ChunkOriginOfIndex comes before the narrowing to 8
// bits.
bool SuperBlockDataID(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY, DID& out)
{
    std::uint32_t blockX = 0;
    std::uint32_t blockY = 0;
    if (!ChunkOriginOfIndex(region, chunkX, chunkY, blockX, blockY)) return false;
    CellLocation first;
    first.region = region;
    first.blockX = static_cast<std::uint8_t>(blockX);
    first.blockY = static_cast<std::uint8_t>(blockY);
    first.cell = CellOutside;
    return WorldCell::MakeCellDataID(DistantLandscapeChunk::kDataType, first, out);
}

bool LoadSuperBlockHeightGrid(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY,
                              std::vector<std::uint16_t>& grid)
{
    // Emptied first so that every failure returns an empty grid. The heights are copied out of the
    // chunk, which is why it can be released straight after the build, successful or not.
    grid.clear();
    DID did = InvalidDID;
    if (!SuperBlockDataID(region, chunkX, chunkY, did)) return false;
    DistantLandscapeChunk* chunk = GetDBObjectAs<DistantLandscapeChunk>(did);
    if (chunk == nullptr) return false;
    const bool built = BuildHeightGrid(*chunk, grid);
    chunk->Release();
    return built;
}

bool IsValidChunk(std::int32_t region, std::uint32_t chunkX, std::uint32_t chunkY)
{
    return IsUsableRegion(region) && chunkX < kChunksPerAxis && chunkY < kChunksPerAxis;
}

// ---- level tables -----------------------------------------------------------------------------

const std::vector<std::uint16_t>& ChunkRemapTable(std::uint32_t level)
{
    // Maps a position in the 33 by 33 store to one in the smaller grid of a level. Level 1 keeps
    // even x and z: x = 6, z = 4 sits at 138 and maps to 3 + 17 * 2 = 37, while x = 5 stays
    // kNoRemap. A level out of range gets the last table.
    static const std::array<std::vector<std::uint16_t>, kChunkLevels> tables = [] {
        std::array<std::vector<std::uint16_t>, kChunkLevels> built;
        for (std::uint32_t n = 0; n < kChunkLevels; ++n) {
            const std::uint32_t step = 1u << n;
            built[n].assign(kChunkStoreSize, kNoRemap);
            for (std::uint32_t z = 0; z < kChunkStoreEdge; z += step)
                for (std::uint32_t x = 0; x < kChunkStoreEdge; x += step)
                    built[n][x + kChunkStoreEdge * z] = static_cast<std::uint16_t>(x / step + ChunkLevelEdge(n) * (z / step));
        }
        return built;
    }();
    return tables[std::min(level, kChunkLevels - 1)];
}

// Start of one block and level in the generated list, which holds all levels of a block together.
// Level 2 of block 0 follows 32 * 32 * 6 = 6144 and 16 * 16 * 6 = 1536 indices and starts at 7680.
// The order must match BuildLevelIndexList.
std::uint32_t ChunkLevelListOffset(std::uint32_t block, std::uint32_t level)
{
    std::uint32_t perBlock = 0;
    for (std::uint32_t n = 0; n < kChunkLevels; ++n)
        perBlock += ChunkLevelIndexCount(n);
    std::uint32_t offset = block * perBlock;
    for (std::uint32_t n = 0; n < level && n < kChunkLevels; ++n)
        offset += ChunkLevelIndexCount(n);
    return offset;
}

namespace {

// Lists two triangles per cell, by block, then level, then row. Coarser levels keep the 33-wide
// numbering and take larger steps, so their indices still address full records until
// BuildChunkIndices remaps them. Nine blocks reach at most 9 * 1089 - 1 = 9800, which fits 16
// bits.
std::vector<std::uint16_t> BuildLevelIndexList(bool winding)
{
    std::vector<std::uint16_t> list;
    list.reserve(ChunkLevelListOffset(ChunkGeometry::kBlocks, 0));
    for (std::uint32_t k = 0; k < ChunkGeometry::kBlocks; ++k) {
        const std::uint32_t base = kChunkStoreSize * k;
        for (std::uint32_t n = 0; n < kChunkLevels; ++n) {
            const std::uint32_t s = 1u << n;
            for (std::uint32_t z = 0; z < 32; z += s)
                for (std::uint32_t x = 0; x < 32; x += s) {
                    const auto at = [&](std::uint32_t gx, std::uint32_t gz) {
                        return static_cast<std::uint16_t>(base + gx + kChunkStoreEdge * gz);
                    };
                    // Both triangles share the diagonal a to c. The first cell has a = 0, b = 33,
                    // c = 34, d = 1 and gives 33, 0, 34 and 34, 0, 1; with winding set it gives
                    // 34, 0, 33 and 1, 0, 34, the same triangles turned the other way.
                    const std::uint16_t a = at(x, z), b = at(x, z + s), c = at(x + s, z + s), d = at(x + s, z);
                    const std::uint16_t cell[6] = {winding ? c : b, a, winding ? b : c, winding ? d : c, a,
                                                   winding ? c : d};
                    list.insert(list.end(), cell, cell + 6);
                }
        }
    }
    return list;
}

} // namespace

// Both lists are made on the first call, whichever is asked for, and are not changed afterwards,
// so callers can hold the reference.
const std::vector<std::uint16_t>& ChunkLevelIndexList(bool winding)
{
    static const std::vector<std::uint16_t> lists[2] = {BuildLevelIndexList(false), BuildLevelIndexList(true)};
    return lists[winding ? 1 : 0];
}

// Gives vertex p of the n along one side. Edge 0 is x = 0, edge 1 is z = 0, edge 2 the far x and
// the default the far z. Their directions form one loop around the block, so ChunkStitch can use
// one winding rule for all four. With n = 5, step = 8 and p = 1, edge 2 gives (136 - 33) * 8 =
// 824, which is x = 32, z = 24.
std::uint32_t ChunkEdgeVertex(std::uint32_t edge, std::uint32_t p, std::uint32_t n, std::uint32_t step)
{
    switch (edge) {
    case 0:
        return kChunkStoreEdge * (p * step);
    case 1:
        return (n - 1 - p) * step;
    case 2:
        return (34 * (n - 1) - kChunkStoreEdge * p) * step;
    default:
        return (p + kChunkStoreEdge * (n - 1)) * step;
    }
}

// Builds the triangles along a border between different levels: for each coarse segment, one from
// its two ends to the fine vertex halfway. All three points lie on the edge line, so only their
// heights give the triangle any area. Equal or out-of-range levels give an empty list. Lists are
// made on demand without a lock, so calls belong on one thread; a finished list does not change.
const std::vector<std::uint16_t>& ChunkStitch(bool winding, std::uint32_t ownLevel, std::uint32_t neighbourLevel,
                                              std::uint32_t edge)
{
    static std::array<std::vector<std::uint16_t>, 64> tables[2];
    static std::array<bool, 64> built[2] = {};
    static const std::vector<std::uint16_t> empty;
    const std::uint32_t i = ownLevel, j = neighbourLevel, k = edge;
    if (i >= kChunkLevels || j >= kChunkLevels || k >= 4 || i == j) return empty;
    // Own level 1, neighbour 2 and edge 3 give (2 + 4) * 4 + 3 = 27. The factors and the 64 slots
    // allow for no more than four levels.
    const std::uint32_t slot = (j + 4 * i) * 4 + k;
    const std::uint32_t w = winding ? 1 : 0;
    if (!built[w][slot]) {
        const std::uint32_t fine = std::min(i, j), coarse = std::max(i, j);
        // Cells along the edge at the fine and the coarse level, and their ratio. Own level 0
        // beside level 1 has c = 32, e = 16, g = 2, so 16 triangles; on edge 0 the first joins 0
        // and 66 to the middle 33.
        const std::uint32_t c = 32u >> fine, e = 32u >> coarse, g = c / e;
        std::vector<std::uint16_t>& list = tables[w][slot];
        list.reserve(3 * e);
        // The turning direction flips with the requested winding, and again when the own block is
        // the coarser one.
        const bool forward = (i < j) == winding;
        for (std::uint32_t l = 0; l < e; ++l) {
            const auto first = static_cast<std::uint16_t>(ChunkEdgeVertex(k, l, e + 1, 1u << coarse));
            const auto second = static_cast<std::uint16_t>(ChunkEdgeVertex(k, l + 1, e + 1, 1u << coarse));
            const auto middle = static_cast<std::uint16_t>(ChunkEdgeVertex(k, g / 2 + l * g, c + 1, 1u << fine));
            list.push_back(forward ? first : second);
            list.push_back(forward ? second : first);
            list.push_back(middle);
        }
        built[w][slot] = true;
    }
    return tables[w][slot];
}

void RefreshDirtyChunks(const std::vector<DistantChunkListEntry*>& list)
{
    for (DistantChunkListEntry* entry : list) {
        if (entry == nullptr || !entry->IsDirty()) continue;
        // Cleared before the refreshes, so a mark set while they run is kept for the next pass.
        entry->ClearDirty();
        entry->RefreshSecond();
        entry->RefreshFirst();
    }
}

// Joins the primary samples into one grid of raw 16-bit heights. Neighbouring blocks share a
// border line, so each gives 32 rows and columns and only the last in a direction adds its 33rd:
// 32 + 32 + 33 = 97. With i = 1, j = 2, the sample at column 5, row 32 lands in column 37, row 96.
bool BuildHeightGrid(const DistantLandscapeChunk& chunk, std::vector<std::uint16_t>& grid)
{
    grid.clear();
    const std::vector<ChunkVertexRecord>& samples = chunk.primary.vertices;
    if (samples.empty()) return false;
    constexpr std::uint32_t kRow = 33;
    // Filled aside and moved out at the end, so a damaged block leaves the caller's grid empty and
    // not half filled.
    std::vector<std::uint16_t> heights(std::size_t{kHeightGridSide} * kHeightGridSide, 0);
    for (std::uint32_t j = 0; j < 3; ++j) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::size_t first = chunk.primary.blocks[i + 3 * j].firstVertex;
            const std::uint32_t columns = i == 2 ? 33 : 32;
            const std::uint32_t rows = j == 2 ? 33 : 32;
            // A block whose rows run past the samples comes from a damaged chunk.
            if (first + std::size_t{rows - 1} * kRow + columns > samples.size()) return false;
            for (std::uint32_t l = 0; l < rows; ++l)
                for (std::uint32_t m = 0; m < columns; ++m)
                    heights[std::size_t{j * 32 + l} * kHeightGridSide + i * 32 + m] =
                        samples[first + std::size_t{l} * kRow + m].height;
        }
    }
    grid = std::move(heights);
    return true;
}
