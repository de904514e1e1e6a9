/*
 * Stores a block's layer set as one or two surfaces, each made of terrain words, tagged byte
 * records and a CellAttributeLayer. From version 2 a presence byte tells whether the second
 * surface follows; older versions hold only the first. What gets written also depends on a block
 * attribute looked up through the object's DID, not on the contents alone.
 */
#include "engine/shared/region/LandBlockLayerSet.h"

#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

void LayerSetSurface::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(terrainWords.size());
    archive.SerializeUInt32(count);
    if (!CountFits(archive, count, 4)) return;
    if (archive.IsReading()) terrainWords.assign(count, 0);
    for (std::uint32_t& word : terrainWords)
        if (archive.SerializeUInt32(word) == nullptr) return;
    count = static_cast<std::uint32_t>(records.size());
    archive.SerializeUInt32(count);
    // The smallest record takes 9 bytes: two 4-byte tags and at least one byte for the
    // variable-length size.
    if (!CountFits(archive, count, 9)) return;
    if (archive.IsReading()) records.assign(count, TaggedByteRecord());
    for (TaggedByteRecord& record : records) {
        archive.SerializeUInt32(record.firstTag);
        archive.SerializeUInt32(record.secondTag);
        std::uint32_t size = static_cast<std::uint32_t>(record.bytes.size());
        WriteVarUInt(size, archive);
        if (!CountFits(archive, size, 1)) return;
        if (archive.IsReading()) record.bytes.assign(size, 0);
        // Empty records skip GetBytes, so a null pointer below can only mean failure.
        if (size != 0) {
            std::uint8_t* p = archive.GetBytes(size);
            if (p == nullptr) {
                if (archive.IsReading()) record.bytes.clear();
                return;
            }
            if (archive.IsWriting())
                std::copy(record.bytes.begin(), record.bytes.end(), p);
            else
                std::copy(p, p + size, record.bytes.begin());
        }
    }
    if (!archive.IsInError()) layer.Serialize(archive);
}

void LandBlockLayerSet::Serialize(Archive& archive)
{
    if (!archive.IsInError()) SerializeHeader(archive);
    const std::uint32_t v = archive.QueryContext(kVersionTag);
    bool two = !second.terrainWords.empty();
    // A filled second surface is left out, without an error, when the block's attribute does not
    // call for it. Such a set can thus still be written below version 2.
    if (archive.IsWriting() && !archive.IsInError()) two = two && UsesSecondSurface();
    if (v >= 2) {
        first.Serialize(archive);
        if (!SerializePresence(archive, two)) return;
        if (two) second.Serialize(archive);
        return;
    }
    if (archive.IsWriting() && two) {
        archive.SetError(E_FAIL);
        return;
    }
    first.Serialize(archive);
}

bool LandBlockLayerSet::CopyTo(DBObject& target) const
{
    // The type check is what makes the cast below valid. The target keeps its own DID, which
    // UsesSecondSurface goes by.
    if (target.GetDataType() != kDataType) return false;
    auto& other = static_cast<LandBlockLayerSet&>(target);
    other.first = first;
    other.second = second;
    return true;
}

// A DID without a location, an unreadable attribute and a value of 0 all count as no second
// surface.
bool LandBlockLayerSet::UsesSecondSurface() const
{
    CellLocation block;
    if (!CellLocationFromCellDataID(kDataType, GetDID(), block)) return false;
    std::uint8_t value = 0;
    return ReadBlockAttribute(block, kSecondSurfaceAttribute, value) && value != 0;
}
