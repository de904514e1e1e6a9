/*
 * Fills a caller's table of depth-bias triples from property data. ReadDepthBiasPresetObjects
 * fetches two database objects in turn and hands the properties of each to
 * ReadDepthBiasPresetList. Nothing is cleared first, so values the data does not give keep what
 * the caller put there, and the second object wins where both set one.
 */
#include "shell/client/DepthBiasPresets.h"

#include <cstdint>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr std::uint32_t kPresetKeys[] = {355, 356};
constexpr std::uint32_t kMaterialMap = 15;
constexpr std::uint32_t kPresetList = 0x7F0;
constexpr std::uint32_t kPresetIndex = 0x7F2;
// In the order the device keeps them: constant bias, slope-scaled bias, the third value.
constexpr std::uint32_t kPresetValues[] = {0x7F3, 0x7F5, 0x7F4};

// Accepts an index stored as an enum or as a property name; with another type the caller skips the
// entry.
bool ReadIndex(const PropertyCollection& entry, std::uint32_t& index)
{
    PropertyValue value;
    if (!entry.Get(kPresetIndex, value)) return false;
    if (value.GetType() == PropertyType::Enum) return value.GetEnum(index);
    if (value.GetType() == PropertyType::PropertyName) return value.GetNameWord(index);
    return false;
}

} // namespace

void ReadDepthBiasPresetList(const PropertyCollection& collection, DepthBiasPresetTable& presets)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!collection.Get(kPresetList, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* entry = element.GetSubCollection();
        std::uint32_t index = 0;
        // The index comes from data, so this bound keeps the write below inside the table.
        if (entry == nullptr || !ReadIndex(*entry, index) || index >= presets.size()) continue;
        // The keys are not in numeric order: v = 1 reads 0x7F5, v = 2 reads 0x7F4.
        for (std::size_t v = 0; v < 3; ++v) {
            PropertyValue value;
            float number = 0.0f;
            // A missing or non-float value leaves just its own slot unchanged.
            if (entry->Get(kPresetValues[v], value) && value.GetType() == PropertyType::Float && value.GetFloat(number))
                presets[index][v] = number;
        }
    }
}

void ReadDepthBiasPresetObjects(DepthBiasPresetTable& presets)
{
    for (const std::uint32_t key : kPresetKeys) {
        DBObject* object = GetMappedDBObject(key, kMaterialMap, DBProperties::kDataType);
        if (object == nullptr) continue;
        // The type check guards the static_cast.
        if (object->GetDataType() == DBProperties::kDataType)
            ReadDepthBiasPresetList(*static_cast<DBProperties*>(object), presets);
        // Runs on a type mismatch too; the table holds copied floats, not references into the
        // object.
        object->Release();
    }
}
