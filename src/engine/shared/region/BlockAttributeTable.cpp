/*
 * Keeps one byte per attribute index for a landblock and answers lookups by index, either on a
 * loaded table or straight from a cell location. The free function turns the location into a data
 * id, fetches the table, asks it and releases it again. The table's own location is not archived
 * but worked out from its id.
 */
#include "engine/shared/region/BlockAttributeTable.h"

#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/Region.h"

void BlockAttributeTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    // A header that fails leaves the old entries uncleared.
    if (archive.IsReading() && !archive.IsInError()) attributes.Clear();
    auto& map = attributes;
    SerializeHashMapPrimeIndexed(
        archive, attributes,
        [&map](Archive& a, HashMapNode<std::uint32_t, std::uint8_t>& node) {
            // A key stored twice is damage, not a choice between two values.
            if (a.IsReading() && map.Contains(node.key)) return false;
            return SerializeByteField(a, node.value);
        },
        1);
    // Derived again from the id, as SetDID does, so the two agree after a read.
    if (archive.IsReading()) CellLocationFromCellDataID(kDataType, GetDID(), location);
}

void BlockAttributeTable::Reset()
{
    location = CellLocation();
    attributes.Clear();
}

void BlockAttributeTable::SetDID(DID did)
{
    DBObject::SetDID(did);
    CellLocationFromCellDataID(kDataType, did, location);
}

bool BlockAttributeTable::GetAttribute(std::uint32_t attributeIndex, std::uint8_t& out) const
{
    if (attributeIndex == 0) return false;
    return attributes.Get(attributeIndex, out);
}

bool ReadBlockAttribute(const CellLocation& block, std::uint32_t attributeIndex, std::uint8_t& out)
{
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(BlockAttributeTable::kDataType, block, did)) return false;
    BlockAttributeTable* table = GetDBObjectAs<BlockAttributeTable>(did);
    if (table == nullptr) return false;
    const bool found = table->GetAttribute(attributeIndex, out);
    // The byte is already copied to out, so the table can be let go before returning.
    table->Release();
    return found;
}
