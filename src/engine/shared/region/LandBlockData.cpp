/*
 * Reads and writes the stored form of one landblock's terrain, edits its packed terrain words and
 * turns raw height samples into heights. Serialize walks the sections in a fixed order through the
 * helpers of landblock_detail, and the same code serves reading and writing, so moving a line
 * changes the stored form. The archive's version decides which sections exist, and the second
 * surface's presence byte decides whether its heights, tree and layer follow. An error ends the
 * walk, which leaves a partly read object. The three word setters do not touch the ready flags;
 * InvalidateDerived is the separate call that clears them.
 */
#include "engine/shared/region/LandBlockData.h"

#include <new>

#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace landblock_detail {

// A 32-bit count that must be exactly `required` (or, with allowEmpty, 0), then the elements.
template <class T, class Fn>
void SerializeFixedList(Archive& archive, std::vector<T>& list, std::uint32_t required, bool allowEmpty,
                        std::uint32_t elementBytes, Fn&& element)
{
    // When writing, this is the size to store; when reading, the next call replaces it with the
    // stored count.
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // The queries index these grids at fixed positions: any other size is damage.
        if ((count != required && !(allowEmpty && count == 0)) || !CountFits(archive, count, elementBytes)) {
            archive.SetError(E_FAIL);
            return;
        }
        list.assign(count, T());
    }
    for (T& value : list)
        if (!element(value)) return;
}

// A variable-length count, then 16-bit entries; a failed read leaves the array empty.
void SerializeVarWordArray(Archive& archive, std::vector<std::uint16_t>& array, bool cellGrid)
{
    // WriteVarUInt works in both directions: with a reading archive it replaces count by the
    // stored value, which the checks below then judge.
    std::uint32_t count = static_cast<std::uint32_t>(array.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        if ((cellGrid && count != 0 && count != kCellAttributeCount) || !CountFits(archive, count, 2)) {
            archive.SetError(E_FAIL);
            array.clear();
            return;
        }
        array.assign(count, 0);
    }
    for (std::uint16_t& value : array) {
        if (!SerializeUInt16Field(archive, value)) {
            if (archive.IsReading()) array.clear();
            return;
        }
    }
}

// The stored widths are 4 + 4 + 1 + 2 + 2 + 2 + 2 = 17 bytes, the number
// CellAttributeLayer::Serialize hands to CountFits. A field added here must change that number
// too.
void SerializeBatch(Archive& archive, LayerBatch& batch)
{
    archive.SerializeUInt32(batch.attributeID);
    archive.SerializeUInt32(batch.dataID);
    archive.SerializeBool(batch.keepWhenEmpty);
    SerializeUInt16Field(archive, batch.firstIndex);
    SerializeUInt16Field(archive, batch.triangleCount);
    SerializeUInt16Field(archive, batch.minVertex);
    SerializeUInt16Field(archive, batch.vertexCount);
}

// A presence byte, then the holder (reading makes a new one).
void SerializeTree(Archive& archive, std::unique_ptr<CollisionTreeHolder>& holder)
{
    bool present = holder != nullptr;
    if (!SerializePresence(archive, present)) return;
    if (archive.IsReading()) {
        // The old holder goes even when the presence byte is 0, so a reread object cannot keep a
        // tree from its earlier contents.
        holder.reset();
        if (present) holder = std::make_unique<CollisionTreeHolder>();
    }
    if (holder != nullptr) holder->Serialize(archive);
}

} // namespace landblock_detail

using namespace landblock_detail;

// The static inside is built by the first call, which the language makes thread-safe. Later calls
// return the same pointer, valid until the program ends.
const float* HeightSampleTable()
{
    // The product is formed in extended precision; a table made once keeps exactly those
    // values without the slow arithmetic on every query.
    static const std::vector<float> table = [] {
        // One entry for each 16-bit value, so a sample indexes the table without a range check: 0
        // gives 0, 32,768 about 1,000.015 and 65,535 gives 2,000.
        std::vector<float> heights(65536);
        for (std::uint32_t s = 0; s < heights.size(); ++s)
            heights[s] = static_cast<float>(static_cast<long double>(s) * 2000.0L * (1.0L / 65535.0L));
        return heights;
    }();
    return table.data();
}

float HeightOfSample(std::uint16_t sample)
{
    return HeightSampleTable()[sample];
}

void CellAttributeLayer::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(batches.size());
    archive.SerializeUInt32(count);
    if (!CountFits(archive, count, 17)) return; // a batch is 17 bytes
    if (archive.IsReading()) batches.assign(count, LayerBatch());
    for (LayerBatch& batch : batches) {
        SerializeBatch(archive, batch);
        if (archive.IsInError()) return;
    }
    // Triangle indices may have any length that fits the archive; the cell attributes after them
    // pass true and must number 0 or 1,024.
    SerializeVarWordArray(archive, indices, false);
    if (archive.IsInError()) return;
    SerializeVarWordArray(archive, cellAttributes, true);
}

void CollisionTreeHolder::Serialize(Archive& archive)
{
    // No tree and a tree of zero bytes are both stored as size 0, so an empty tree reads back as
    // null.
    std::uint32_t size = m_tree != nullptr ? static_cast<std::uint32_t>(m_tree->size()) : 0;
    archive.SerializeUInt32(size);
    if (!CountFits(archive, size, 1)) return;
    if (size == 0) {
        if (archive.IsReading()) m_tree.reset();
        return;
    }
    std::uint8_t* p = archive.GetBytes(size);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        std::copy(m_tree->begin(), m_tree->end(), p);
    } else {
        // Reading makes a new vector instead of filling the old one, because copies of this holder
        // share the old tree and must keep its bytes.
        m_tree = std::make_shared<const std::vector<std::uint8_t>>(p, p + size);
    }
}

// The grids that every version stores start at full size and zeroed, since a read accepts no other
// size. The secondary grid starts empty, to match hasSecondarySurface.
LandBlockData::LandBlockData() : DBObject(InvalidDID)
{
    primaryHeights.samples.assign(kHeightGridSize, 0);
    vertexFlags.assign(kHeightGridSize, 0);
    terrainWords.assign(kTerrainGridSize, 0);
}

void LandBlockData::Serialize(Archive& archive)
{
    const std::uint32_t v = archive.QueryContext(kVersionTag);
    derivedReady = waterReady = primaryNormalsReady = false;
    SerializeHeader(archive);
    archive.SerializeUInt32(lbiDataID);
    archive.SerializeUInt32(auxDataID);
    auto sample = [&archive](std::uint16_t& s) { return SerializeUInt16Field(archive, s); };
    SerializeFixedList(archive, primaryHeights.samples, kHeightGridSize, false, 2, sample);
    if (archive.IsInError()) return;
    // Reading starts from false, so a version below 5, which has no presence byte, yields a block
    // with one surface.
    bool secondary = archive.IsWriting() ? hasSecondarySurface : false;
    if (v >= 5) {
        if (!SerializePresence(archive, secondary)) return;
        // The secondary surface's heights and then the byte that says whether its tree
        // follows both belong to the surface: a block without a secondary surface stores
        // neither, and a tree cached for a surface the block no longer has is not kept.
        if (secondary) {
            SerializeFixedList(archive, secondaryHeights.samples, kHeightGridSize, false, 2, sample);
            if (archive.IsInError()) return;
            SerializeTree(archive, secondaryCollisionTree);
        } else if (archive.IsReading()) {
            secondaryCollisionTree.reset();
        }
    } else if (archive.IsWriting() && secondary) {
        // Refusing is deliberate: version 4 or older has no place for the second surface, and
        // going on would lose it silently.
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsInError()) return;
    hasSecondarySurface = secondary;
    if (archive.IsReading() && !secondary) secondaryHeights.samples.clear();
    SerializeFixedList(archive, vertexFlags, kHeightGridSize, false, 1,
                       [&archive](std::uint8_t& b) { return SerializeByteField(archive, b); });
    SerializeFixedList(archive, terrainWords, kTerrainGridSize, false, 4,
                       [&archive](std::uint32_t& w) { return archive.SerializeUInt32(w) != nullptr; });
    if (archive.IsInError()) return;
    // Versions 5 and up store both layers, 3 and 4 only the primary one, older ones none. The
    // second layer has no presence byte of its own; it relies on the one read before the secondary
    // heights.
    if (v >= 5) {
        primaryLayer.Serialize(archive);
        if (secondary && !archive.IsInError()) secondaryLayer.Serialize(archive);
    } else if (v >= 3) {
        if (archive.IsWriting() && secondary) {
            archive.SetError(E_FAIL);
            return;
        }
        primaryLayer.Serialize(archive);
    } else if (archive.IsWriting() && (secondary || !primaryLayer.IsEmpty())) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsInError()) return;
    if (v >= 4) {
        SerializeTree(archive, primaryCollisionTree);
    } else if (archive.IsWriting() && primaryCollisionTree != nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsInError()) return;
    if (v >= 6) {
        // Null and empty differ here: a list with no boxes is stored as present with count 0 and
        // reads back as a non-null, empty list.
        bool present = boxList != nullptr;
        if (!SerializePresence(archive, present)) return;
        if (archive.IsReading()) {
            boxList.reset();
            if (present) boxList = std::make_unique<std::vector<TerrainBox>>();
        }
        if (present) {
            std::uint32_t count = static_cast<std::uint32_t>(boxList->size());
            archive.SerializeUInt32(count);
            // A box is six 4-byte floats, 24 bytes; the check comes before the list is sized from
            // the stored count.
            if (!CountFits(archive, count, 24)) return;
            if (archive.IsReading()) boxList->assign(count, TerrainBox());
            for (TerrainBox& box : *boxList) {
                for (float* f : {&box.low.x, &box.low.y, &box.low.z, &box.high.x, &box.high.y, &box.high.z})
                    SerializeFloatField(archive, *f);
                if (archive.IsInError()) return;
            }
        }
    } else if (archive.IsWriting() && boxList != nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    // The location is not stored but worked out from the DID, and only after a read without
    // errors. SetDID does the same, to keep the two in step.
    if (archive.IsReading() && !archive.IsInError()) CellLocationFromCellDataID(kDataType, GetDID(), location);
}

// A batch adds its dataID only if it has triangles or is marked keepWhenEmpty, and only if the ID
// is valid.
void LandBlockData::CollectDependencies(DataIDSet& set)
{
    set.Add(DataID::Raw(lbiDataID, LBI::kDataType), 16);
    for (const CellAttributeLayer* layer : {&primaryLayer, &secondaryLayer})
        for (const LayerBatch& batch : layer->batches)
            if (batch.IsUsed() && batch.dataID != InvalidDID) set.Add(DataID(batch.dataID, 0), 16);
}

void LandBlockData::SetDID(DID did)
{
    DBObject::SetDID(did);
    CellLocationFromCellDataID(kDataType, did, location);
}

namespace landblock_detail {
// Replaces one bit field of a terrain word and keeps the others. The limit must be a power of two,
// because limit - 1 serves as the mask. Setting scene index 5 (limit 128, shift 8) clears 0x7F00,
// so 0x18203 becomes 0x18503. The grid is x-major: (2, 3) is word 2 * 17 + 3 = 37. A value or
// coordinate out of range returns false and changes nothing.
bool SetWordBits(std::vector<std::uint32_t>& words, std::uint32_t x, std::uint32_t y, std::uint32_t value,
                 std::uint32_t limit, std::uint32_t shift)
{
    if (value >= limit || x >= kTerrainGridWidth || y >= kTerrainGridWidth) return false;
    std::uint32_t& word = words[x * kTerrainGridWidth + y];
    word = (word & ~((limit - 1) << shift)) | (value << shift);
    return true;
}
} // namespace landblock_detail

bool LandBlockData::SetTerrainType(std::uint32_t x, std::uint32_t y, std::uint32_t value)
{
    return SetWordBits(terrainWords, x, y, value, 256, 0);
}

bool LandBlockData::SetSceneIndex(std::uint32_t x, std::uint32_t y, std::uint32_t value)
{
    return SetWordBits(terrainWords, x, y, value, 128, 8);
}

// Bits 15 to 19, above the terrain type (0 to 7) and scene index (8 to 14); the setters leave bits
// 20 and up alone.
bool LandBlockData::SetEncounterIndex(std::uint32_t x, std::uint32_t y, std::uint32_t value)
{
    return SetWordBits(terrainWords, x, y, value, 32, 15);
}

void LandBlockData::InvalidateDerived()
{
    derivedReady = waterReady = primaryNormalsReady = secondaryNormalsReady = scenesReady = false;
}

// Takes ownership and destroys the holder it replaces; null removes the tree. A surface value
// other than kSecondary means the primary one.
void LandBlockData::SetCollisionTree(std::uint32_t surface, std::unique_ptr<CollisionTreeHolder> holder)
{
    (surface == kSecondary ? secondaryCollisionTree : primaryCollisionTree) = std::move(holder);
}

// Stops at the first cell whose diagonal answer is false. A block where all 1,024 cells answer
// false therefore also gives false, just like a mixed one.
bool LandBlockData::HasUniformDiagonals(std::uint32_t surface) const
{
    for (std::uint32_t x = 0; x < kCellGridWidth; ++x)
        for (std::uint32_t y = 0; y < kCellGridWidth; ++y)
            if (!GetCellDiagonal(x, y, surface == kSecondary)) return false;
    return true;
}
