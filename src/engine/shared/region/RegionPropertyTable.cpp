/*
 * Works out the value a region property has at a position, either picked per block or blended
 * between blocks. GetRegionPropertyAt finds the region's table, the table finds the entry for the
 * property, and the entry's Evaluate does the work. Evaluate reads a small index from the block
 * attributes and uses it to choose one of the entry's values. For blending, ReadComponents spreads
 * a value into floats, the four corners are mixed, and WriteComponents puts the result back in the
 * property's own type.
 */
#include "engine/shared/region/RegionPropertyTable.h"

#include <cmath>
#include <new>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace region_property_detail {

// Up to four components of an element of the given type; false for another type.
bool ReadComponents(const PropertyValue& value, PropertyType type, float (&out)[4])
{
    // The stored value must have exactly the expected type; an Int is not accepted where a Float
    // is blended. Components the type lacks are left untouched, so the caller zeroes the array
    // beforehand.
    if (value.GetType() != type) return false;
    switch (type) {
    case PropertyType::Float: return value.GetFloat(out[0]);
    case PropertyType::Int: {
        std::int32_t i = 0;
        if (!value.GetInt(i)) return false;
        out[0] = static_cast<float>(i);
        return true;
    }
    case PropertyType::Vector3: {
        Vec3 v;
        if (value.GetPayload() == nullptr || !value.GetPayload()->GetVector3(v)) return false;
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        return true;
    }
    case PropertyType::Color: {
        Color c;
        if (value.GetPayload() == nullptr || !value.GetPayload()->GetColor(c)) return false;
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        return true;
    }
    default: return false;
    }
}

bool WriteComponents(PropertyValue& value, PropertyType type, const float (&in)[4])
{
    switch (type) {
    case PropertyType::Float: return value.SetFloat(in[0]);
    // Rounds down, not towards zero: 2.9 becomes 2 and -0.5 becomes -1.
    case PropertyType::Int: return value.SetInt(static_cast<std::int32_t>(std::floor(in[0])));
    case PropertyType::Vector3: {
        PropertyPayload* payload = value.MakePayloadUnique();
        return payload != nullptr && payload->SetVector3(Vec3(in[0], in[1], in[2]));
    }
    case PropertyType::Color: {
        PropertyPayload* payload = value.MakePayloadUnique();
        return payload != nullptr && payload->SetColor(Color(in[0], in[1], in[2], in[3]));
    }
    default: return false;
    }
}

// Keep this list in step with the switches in ReadComponents and WriteComponents. A type added
// only here would make Evaluate fail at the first corner.
bool IsBlendable(PropertyType type)
{
    return type == PropertyType::Float || type == PropertyType::Int || type == PropertyType::Vector3 ||
           type == PropertyType::Color;
}

float ClampFraction(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

} // namespace region_property_detail

using namespace region_property_detail;

bool RegionPropertyEntry::Evaluate(const Position& position, PropertyValue& out) const
{
    if (!position.IsLocationValid()) return false;
    if (unblended) {
        // Cell and instance are set to fixed values, so the lookup depends only on the block and
        // not on where in it the position lies.
        CellLocation block;
        block.CopyLocation(position);
        block.cell = CellOutside;
        block.instance = 0;
        std::uint8_t index = 0;
        // The index comes from separate attribute data, so it is checked against this entry's own
        // list before use.
        if (!ReadBlockAttribute(block, attributeIndex, index) || index >= values.size()) return false;
        out.Assign(values[index]);
        return true;
    }
    // Gives the output its type, which the corners must match. From here on a failure leaves the
    // output initialised, not as the caller passed it.
    out.InitForProperty(propertyId);
    const PropertyType type = out.GetType();
    // A type that cannot be mixed succeeds with the freshly initialised value; the entry's own
    // values are not consulted.
    if (!IsBlendable(type)) return true;
    float corners[4][4] = {};
    // Corner order matters to the formula below: 0 is this block, 1 the next in x, 2 the next in
    // y, 3 the next in both.
    const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        Position corner;
        // One corner that cannot be placed or read fails the whole evaluation; there is no blend
        // from fewer than four.
        if (!corner.SetOutside(position.region, position.blockX + offsets[i][0], position.blockY + offsets[i][1], 0))
            return false;
        std::uint8_t index = 0;
        if (!ReadBlockAttribute(corner, attributeIndex, index)) return false;
        if (index >= values.size() || !ReadComponents(values[index], type, corners[i])) return false;
    }
    // Clamped so that an origin outside the block takes the value at its edge and is not
    // extrapolated.
    const float fx = ClampFraction(position.frame.origin.x / kBlockSize);
    const float fy = ClampFraction(position.frame.origin.y / kBlockSize);
    float blended[4] = {};
    // Mixes along y first, then along x. Corners 10, 20, 30 and 40 with fx 0.5 and fy 0.25 give 15
    // on the left and 25 on the right, so 20.
    for (int c = 0; c < 4; ++c)
        blended[c] = (1.0f - fx) * ((1.0f - fy) * corners[0][c] + fy * corners[2][c]) +
                     fx * ((1.0f - fy) * corners[1][c] + fy * corners[3][c]);
    return WriteComponents(out, type, blended);
}

void RegionPropertyEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(propertyId);
    archive.SerializeUInt32(attributeIndex);
    archive.SerializeBool(unblended);
    std::uint32_t count = static_cast<std::uint32_t>(values.size());
    archive.SerializeUInt32(count);
    // Checked before anything is reserved.
    if (!CountFits(archive, count, 1)) {
        // A refused count leaves an entry being read with no values, not with its earlier ones.
        if (archive.IsReading()) values.clear();
        return;
    }
    if (archive.IsReading()) {
        // Clearing before resizing makes every element a new default value, so nothing from an
        // earlier read survives.
        values.clear();
        values.resize(count);
    }
    for (PropertyValue& value : values) {
        value.Serialize(archive);
        if (archive.IsInError()) return;
    }
}

void RegionPropertyTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(word0);
    if (archive.IsReading()) entries.Clear();
    auto& map = entries;
    SerializeHashMapPrimeIndexed(
        archive, entries,
        [&map](Archive& a, Map::NodeType& node) {
            if (a.IsReading()) {
                // A key that is already in the table is refused, so a repeated entry cannot
                // replace the first.
                if (map.Contains(node.key)) return false;
                node.value.reset(new (std::nothrow) RegionPropertyEntry());
            }
            // Covers a failed allocation while reading and an empty entry while writing.
            if (node.value == nullptr) return false;
            node.value->Serialize(a);
            return !a.IsInError();
        },
        13);
}

void RegionPropertyTable::CollectDependencies(DataIDSet& set)
{
    for (auto it = entries.Begin(); it != entries.End(); ++it)
        if (it.GetNode()->value != nullptr)
            for (const PropertyValue& value : it.GetNode()->value->values)
                value.CollectDependencies(set);
}

void RegionPropertyTable::Reset()
{
    word0 = 0;
    entries.Clear();
}

bool RegionPropertyTable::GetValueAt(std::uint32_t propertyId, const Position& position, PropertyValue& out) const
{
    const auto* entry = entries.FindValue(propertyId);
    // The first test is for a missing key, the second for a key whose entry is empty.
    return entry != nullptr && *entry != nullptr && (*entry)->Evaluate(position, out);
}

bool RegionPropertyTable::GetAllValuesAt(const Position& position, PropertyCollection& out) const
{
    for (auto it = entries.Begin(); it != entries.End(); ++it) {
        const RegionPropertyEntry* entry = it.GetNode()->value.get();
        if (entry == nullptr) continue;
        PropertyValue value;
        // Entries that give no value here are passed over, and the collection is not cleared
        // first. The key is the property id carried by the value itself, not the table's key.
        if (entry->Evaluate(position, value)) out.Set(value.GetPropertyID(), value);
    }
    return true;
}

bool GetRegionPropertyAt(std::uint32_t propertyId, const Position& position, PropertyValue& out)
{
    DID did = InvalidDID;
    // Region 0 and negative numbers are turned away before the cast to unsigned.
    if (position.region <= 0 || !GetRegionPropertyTableID(static_cast<std::uint32_t>(position.region), did))
        return false;
    RegionPropertyTable* table = GetDBObjectAs<RegionPropertyTable>(did);
    if (table == nullptr) return false;
    // The result is kept in a local because the table must stay referenced until the evaluation is
    // done. Unlike a pointer from GetRegion, this reference is released by its user.
    const bool found = table->GetValueAt(propertyId, position, out);
    table->Release();
    return found;
}
