/*
 * Translates one enumeration value into another by walking an array of pairs and returning the
 * partner of the first match. MapValue fetches the array from the loaded object and hands it to
 * the static walk.
 */
#include "game/client/state/data/EnumMappingTable.h"

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"

namespace {

constexpr PropertyID kMappedFrom = 0x10004DD1;
constexpr PropertyID kMappedTo = 0x10004DCF;

} // namespace

std::uint32_t EnumMappingTable::MapValue(PropertyID arrayId, std::uint32_t value) const
{
    PropertyValue array;
    if (!Inq(arrayId, array)) return 0;
    return MapInArray(array, value);
}

std::uint32_t EnumMappingTable::MapInArray(const PropertyValue& array, std::uint32_t value)
{
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t from = 0;
        if (!array.GetArrayElement(i, element) || !PropertyValueNested::GetObjectEnum(element, kMappedFrom, from) ||
            from != value)
            continue;
        std::uint32_t to = 0;
        // The walk ends at the first match, so later pairs with the same source value are not
        // tried.
        PropertyValueNested::GetObjectEnum(element, kMappedTo, to);
        return to;
    }
    return 0;
}
