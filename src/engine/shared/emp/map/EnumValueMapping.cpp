/*
 * Keeps one table of stored-to-script values per enumeration type in a process-wide map and
 * translates values through it. Installing from game data collects pairs from a DID map and hands
 * them to the same setter direct callers use, so lookups behave alike whatever the source.
 */
#include "engine/shared/emp/map/EnumValueMapping.h"

#include <unordered_map>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"

namespace {

using ValueMap = std::unordered_map<std::uint32_t, std::uint32_t>;

std::unordered_map<std::uint32_t, ValueMap>& Mappings()
{
    static std::unordered_map<std::uint32_t, ValueMap> mappings;
    return mappings;
}

} // namespace

void SetEnumValueMapping(std::uint32_t type, const EnumValuePairs& pairs)
{
    ValueMap map;
    // emplace ignores a key already present, so the pairs (7, 1) and (7, 2) leave 7 mapped to 1.
    for (const auto& [from, to] : pairs) map.emplace(from, to);
    // An empty pair list still installs a mapping, after which every lookup of the type writes 0
    // and answers false.
    Mappings()[type] = std::move(map);
}

void ClearEnumValueMapping(std::uint32_t type) { Mappings().erase(type); }

bool HasEnumValueMapping(std::uint32_t type) { return Mappings().count(type) != 0; }

bool MapEnumValue(std::uint32_t type, std::uint32_t value, std::uint32_t& out)
{
    const auto& mappings = Mappings();
    const auto mapping = mappings.find(type);
    if (mapping == mappings.end()) {
        out = value;
        return true;
    }
    const auto found = mapping->second.find(value);
    out = found != mapping->second.end() ? found->second : 0;
    return found != mapping->second.end();
}

std::uint32_t MapEnumValueOrZero(std::uint32_t type, std::uint32_t value)
{
    std::uint32_t out = 0;
    // The result can be dropped because a miss has already written 0; a type without a mapping
    // yields the value itself.
    MapEnumValue(type, value, out);
    return out;
}

bool InstallEnumValueMappingFromGameData(std::uint32_t type)
{
    DIDMap* map = LoadSelectedDIDMap(type);
    if (map == nullptr) return false;
    EnumValuePairs pairs;
    for (auto it = map->DIDs1().Begin(); it != map->DIDs1().End(); ++it) {
        std::uint32_t first = it->key;
        // The value a DataID answers is the one a lookup by DataID finds, whatever the bucket order.
        map->FindKeyOfDID(it->value, first);
        pairs.emplace_back(it->value, first);
    }
    map->Release();
    SetEnumValueMapping(type, pairs);
    return true;
}
