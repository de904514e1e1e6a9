/*
 * Works on tables of property values: Set merges one value under a mode, the getters read with a
 * type check, and CopySelected extracts a subset. Set looks up the stored value first and consults
 * the mode only if a bound one exists. The two keep modes rely on Order, which compares the given
 * value against the stored one.
 */
#include "game/client/records/battle/PropertyMapOps.h"

#include "engine/shared/stringtable/StringInfo.h"

namespace property_map {
namespace {

// The kinds whose payload does its own arithmetic and ordering.
constexpr std::uint32_t kPayloadKinds = 0x4B78DE;

// Bit t of the mask says whether type number t belongs. The low digit 0xE is binary 1110, so 1, 2
// and 3 are in and 0 is out. The test against 32 must come first, since shifting a 32-bit value by
// 32 or more is undefined.
bool IsPayloadKind(PropertyType type) noexcept
{
    const auto t = static_cast<std::uint32_t>(type);
    return t < 32 && ((kPayloadKinds >> t) & 1u) != 0;
}

// -1, 0 or 1 for given against stored; false when the kind has no order here.
bool Order(const PropertyValue& given, const PropertyValue& stored, int& order)
{
    const PropertyType type = stored.GetType();
    if (given.GetType() != type) return false;
    // Compared as signed words: 0xFFFFFFFF is -1 and sorts below 0.
    if (type == PropertyType::Int || type == PropertyType::Enum) {
        const auto a = static_cast<std::int32_t>(given.GetWord32());
        const auto b = static_cast<std::int32_t>(stored.GetWord32());
        order = a < b ? -1 : (b < a ? 1 : 0);
        return true;
    }
    if (type == PropertyType::Float || IsPayloadKind(type)) {
        // CompareLess answers one direction only, so both are asked; when neither holds the order
        // is 0.
        bool less = false;
        bool greater = false;
        if (!given.CompareLess(stored, less) || !stored.CompareLess(given, greater)) return false;
        order = less ? -1 : (greater ? 1 : 0);
        return true;
    }
    return false;
}

} // namespace

bool Set(StatValueTable& map, PropertyID id, std::int32_t mode, const PropertyValue& value)
{
    PropertyValue* stored = map.FindValue(id);
    // A first value is stored before the mode is looked at, so even an unknown mode succeeds here.
    if (stored == nullptr || !stored->IsBound()) return map.Set(id, value);
    switch (mode) {
    case kReplace: stored->Assign(value); return true;
    case kAdd: {
        const PropertyType type = stored->GetType();
        // The sum needs equal types and a kind that can be added. Otherwise the stored value stays
        // and the result is still true, so true does not mean that it changed.
        if (type == value.GetType() && (type == PropertyType::Int || type == PropertyType::Float || IsPayloadKind(type)))
            stored->Add(value);
        return true;
    }
    case kKeepLess:
    case kKeepGreater: {
        int order = 0;
        // Only a strict win replaces: keeping the less with 5 stored, 3 gives -1 and is assigned,
        // while another 5 gives 0 and returns false.
        if (!Order(value, *stored, order) || order != (mode == kKeepLess ? -1 : 1)) return false;
        stored->Assign(value);
        return true;
    }
    default: return false;
    }
}

bool Get(const StatValueTable& map, PropertyID id, PropertyValue& out)
{
    const PropertyValue* stored = map.FindValue(id);
    if (stored == nullptr) return false;
    out.Assign(*stored);
    return true;
}

bool GetInt(const StatValueTable& map, PropertyID id, std::int32_t& out)
{
    const PropertyValue* stored = map.FindValue(id);
    // The type is tested before reading, so a Float or Enum statistic is refused and not
    // converted.
    return stored != nullptr && stored->GetType() == PropertyType::Int && stored->GetInt(out);
}

bool GetFloat(const StatValueTable& map, PropertyID id, float& out)
{
    const PropertyValue* stored = map.FindValue(id);
    return stored != nullptr && stored->GetType() == PropertyType::Float && stored->GetFloat(out);
}

bool GetStringInfo(const StatValueTable& map, PropertyID id, StringInfo& out)
{
    const PropertyValue* stored = map.FindValue(id);
    return stored != nullptr && stored->GetType() == PropertyType::StringInfo && stored->GetStringInfo(out);
}

void CopySelected(const StatValueTable& map, std::span<const std::uint32_t> ids, StatValueTable& target)
{
    // Read everything first: the target may be this map.
    StatValueTable picked;
    for (const std::uint32_t id : ids)
        if (const PropertyValue* v = map.FindValue(id)) picked.Set(id, *v);
    target.Clear();
    // Walks the ids again, not picked, so that insertion follows the list. Ids the map lacks are
    // skipped, and a repeated id sets the same value again.
    for (const std::uint32_t id : ids)
        if (const PropertyValue* v = picked.FindValue(id)) target.Set(id, *v);
}

} // namespace property_map
