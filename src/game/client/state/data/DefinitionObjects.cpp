/*
 * Turns list properties of definition holders into look-up tables and reads limits, factors and
 * boxes from such holders. A builder fetches one list by its property id and passes it to a
 * converter, which fills the table. DefinitionGroups goes a level deeper: its rows lead to further
 * holders, whose own values are loaded when a search first needs them. The getters work on a
 * holder passed in and use a fixed fallback for an absent property; some also add a value read
 * from an entity.
 */
#include "game/client/state/data/DefinitionObjects.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

DefinitionForValueCall g_definitionForValue = nullptr;

constexpr PropertyID kHolderValues = 0x10003087;

bool IsEnumValue(const PropertyValue& v)
{
    return v.GetType() == PropertyType::Enum || v.GetType() == PropertyType::PropertyName;
}

// A table's list read from the holder and converted; a missing list leaves the table.
template <class Convert> void BuildFromList(const DBPropertiesRef& holder, PropertyID listId, Convert convert)
{
    PropertyValue list;
    if (holder.Inq(listId, list)) convert(list);
}

float FloatOr(const DBPropertiesRef& holder, PropertyID id, float fallback)
{
    float value = fallback;
    return holder.InqFloat(id, value) ? value : fallback;
}

} // namespace

void SetDefinitionForValueCall(DefinitionForValueCall call) noexcept
{
    g_definitionForValue = call;
}
bool HasDefinitionForValueCall() noexcept { return g_definitionForValue != nullptr; }

PlainDefinitionHolder::PlainDefinitionHolder(std::int32_t value)
{
    // The call is consulted only here: a holder built before one is installed gets the invalid id,
    // and installing one later does not change it.
    SetDataID(g_definitionForValue != nullptr ? g_definitionForValue(value) : InvalidDID);
}

// ---------------------------------------------------------------- holders and groups

void DefinitionListHolder::LoadValues()
{
    PropertyValue list;
    // The converter's answer is ignored: a list with a wrong element still loads, with 0 in that
    // slot, so HasValue(0) can match it. A property that is no list leaves the old values.
    if (Inq(kHolderValues, list)) ListToEnumBuffer(list, m_values);
}

bool DefinitionListHolder::HasValue(std::uint32_t value) const
{
    for (std::uint32_t i = 0; i < m_values.Count(); ++i)
        if (m_values.Data()[i] == value) return true;
    return false;
}

bool ListToHolders(const PropertyValue& list, std::vector<DefinitionListHolder>& out)
{
    out.clear();
    if (list.GetType() != PropertyType::Array) return false;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    // Sized before reading, so positions match the list: with a bad second element of three, out
    // has three holders, the second empty, and the answer is false. An empty list answers true.
    out.resize(count);
    bool all = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t did = InvalidDID;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::UInt32 || !element.GetUInt(did) ||
            did == InvalidDID) {
            all = false;
            continue;
        }
        out[i].SetDataID(did);
    }
    return all;
}

bool ListToGroupTable(const PropertyValue& list, PropertyID keyId, PropertyID valueId, DefinitionGroupTable& out)
{
    if (list.GetType() != PropertyType::Array) return false;
    out.Clear();
    ForEachListRow(list, [&](const PropertyCollection& members) {
        PropertyValue key, value;
        if (!members.Get(keyId, key) || !IsEnumValue(key) || !members.Get(valueId, value)) return;
        std::vector<DefinitionListHolder> holders;
        // One bad element drops the whole row, and a dropped row does not claim its key, so a
        // later good row with that key can still enter.
        if (!ListToHolders(value, holders) || out.Contains(key.GetWord32())) return;
        out.Insert(key.GetWord32(), std::move(holders));
    });
    out.Rehash(out.Count());
    return out.Count() > 0;
}

// ---------------------------------------------------------------- definition classes

void EncounterDefinitions::BuildEncounterByQuest()
{
    BuildFromList(*this, 0x1000579B, [this](const PropertyValue& list) {
        ListToTableUIntUInt(list, 0x1000579A, 0x1000579C, encounterByQuest);
    });
}

void EncounterDefinitions::BuildKindTablesA()
{
    // Both tables share the list and the key property but are filtered separately: a row with only
    // one of the two values enters only that table.
    BuildFromList(*this, 0x10005C18, [this](const PropertyValue& list) {
        ListToTableEnumInt(list, 0x10005C19, 0x10005BF4, intByKindA);
        ListToTableEnumEnum(list, 0x10005C19, 0x10005BEE, kindByKindA);
    });
}

void EncounterDefinitions::BuildKindTableB()
{
    BuildFromList(*this, 0x10005CB8, [this](const PropertyValue& list) {
        ListToTableEnumEnum(list, 0x10005CBA, 0x10005CBB, kindByKindB);
    });
}

void KeyedIntDefinitions::BuildIntByKind()
{
    BuildFromList(*this, 0x10004971,
                  [this](const PropertyValue& list) { ListToTableEnumInt(list, 0x100039D3, 0x10005ED3, intByKind); });
}

bool KeyedIntDefinitions::Find(std::uint32_t kind, std::int32_t& out)
{
    // While the list is missing or yields no rows the table stays empty, so each call reads the
    // list again.
    if (intByKind.IsEmpty()) BuildIntByKind();
    const auto* found = intByKind.FindValue(kind);
    if (found == nullptr) return false;
    out = *found;
    return true;
}

void DefinitionGroups::BuildGroups()
{
    BuildFromList(*this, 0x10005C3F,
                  [this](const PropertyValue& list) { ListToGroupTable(list, 0x10005C42, 0x10005C40, groups); });
}

void DefinitionGroups::BuildReverseIndex()
{
    // groupOfHolder is not cleared first, so entries from an earlier call win. Among new ones, the
    // first group in the iteration order of groups wins, which need not be the list's order.
    if (groups.IsEmpty()) BuildGroups();
    for (auto it = groups.Begin(); it != groups.End(); ++it)
        for (const DefinitionListHolder& holder : it->value)
            groupOfHolder.Insert(holder.GetDataID(), it->key); // a holder already there keeps its group
}

DID DefinitionGroups::FindHolderWithValue(std::uint32_t group, std::uint32_t value)
{
    if (groups.IsEmpty()) BuildGroups();
    auto* holders = groups.FindValue(group);
    if (holders == nullptr) return InvalidDID;
    // By reference, so values loaded here stay in the table for later searches.
    for (DefinitionListHolder& holder : *holders) {
        if (holder.Values().IsEmpty()) holder.LoadValues();
        if (holder.HasValue(value)) return holder.GetDataID();
    }
    return InvalidDID;
}

const DefinitionValueSet& DefinitionGroups::GetValueSet(std::uint32_t group)
{
    if (const auto cached = valueSetCache.find(group); cached != valueSetCache.end()) return cached->second;
    if (groups.IsEmpty()) BuildGroups();
    // Creates the cache entry before the group is looked up, so an unknown group is remembered as
    // an empty set. References to unordered_map elements survive a rehash, so the returned one
    // holds until its entry is erased.
    DefinitionValueSet& set = valueSetCache[group];
    if (auto* holders = groups.FindValue(group)) {
        for (DefinitionListHolder& holder : *holders) {
            if (holder.Values().IsEmpty()) holder.LoadValues();
            for (std::uint32_t i = 0; i < holder.Values().Count(); ++i)
                set.insert(holder.Values().Data()[i]);
        }
    }
    return set;
}

// ---------------------------------------------------------------- getters

float GetTypeFactor(const DBPropertiesRef& holder, std::uint32_t type)
{
    // The ids do not rise with the type: type 7 reads an id between those of types 4 and 5, so
    // they cannot be computed from it.
    switch (type) {
    case 4: return FloatOr(holder, 0x10004973, 1.0f);
    case 5: return FloatOr(holder, 0x10004975, 1.0f);
    case 6: return FloatOr(holder, 0x10004977, 1.0f);
    case 7: return FloatOr(holder, 0x10004974, 1.0f);
    default: return 1.0f;
    }
}

float GetTypeValueForEntity(const DBPropertiesRef& holder, WorldEntity* entity, std::uint32_t type)
{
    // Defaults for type 4 and every type without a case below; unlike GetTypeFactor, an unlisted
    // type still reads the holder.
    PropertyID baseId = 0x10004972;
    PropertyID bonusId = 0x10004DF0;
    switch (type) {
    case 5: baseId = 0x10004978, bonusId = 0x10004DF9; break;
    case 6: baseId = 0x10004976, bonusId = 0x10004DF7; break;
    case 7: baseId = 0x10004979, bonusId = 0x10004DF8; break;
    default: break;
    }
    const float base = FloatOr(holder, baseId, 1.0f);
    std::uint32_t named = 0;
    // The holder's bonus property holds the id of another property, which is then read from the
    // entity. A base of 1.5 and an entity value of 0.25 give 1.75; an id of 0 means no bonus.
    if (!holder.InqEnum(bonusId, named) || named == 0 || entity == nullptr) return base;
    PropertyValue bonus;
    float extra = 0.0f;
    if (EntityProperties::Inq(entity, named, bonus)) bonus.GetFloat(extra);
    return base + extra;
}

std::uint32_t GetKindValue(const DBPropertiesRef& holder)
{
    return holder.InqEnumOr(0x10004B9F, 0);
}

std::uint32_t GetBonusPropertyId(const DBPropertiesRef& holder)
{
    return holder.InqEnumOr(0x10004B9B, 0);
}

std::int32_t GetBaseLimit(const DBPropertiesRef& holder)
{
    return holder.InqIntOr(0x100005C8, -1);
}

// With base 10 and floor 2, a bonus of -4 gives 6, +5 gives 10 and -20 gives 2. The floor is
// applied last, so it wins over a lower base; without a bonus id it is not applied at all.
std::int32_t ComputeEffectiveLimit(std::int32_t base, bool hasBonusId, std::int32_t bonus, std::int32_t floor)
{
    if (!hasBonusId) return base;
    // In 64 bits: a bonus near the int range must not wrap past the base.
    std::int64_t result = std::int64_t{base} + bonus;
    if (result > base) result = base;
    if (result < floor) result = floor;
    // Fits: after both steps the result lies between the floor and the larger of base and floor.
    return static_cast<std::int32_t>(result);
}

std::int32_t GetEffectiveLimit(const DBPropertiesRef& holder, WorldEntity* entity)
{
    const std::int32_t base = GetBaseLimit(holder);
    const std::uint32_t bonusId = GetBonusPropertyId(holder);
    std::int32_t bonus = 0;
    PropertyValue value;
    // With a bonus id but no entity, or no such property on it, the bonus stays 0 and the floor
    // still applies: base 1 and floor 3 give 3.
    if (bonusId != 0 && entity != nullptr && EntityProperties::Inq(entity, bonusId, value)) value.GetInt(bonus);
    return ComputeEffectiveLimit(base, bonusId != 0, bonus, holder.InqIntOr(0x10000DE3, -1));
}

float GetSpan(const DBPropertiesRef& holder)
{
    // The vector is not a point: x and y are the two ends of the span, and z is what GetHeight
    // returns. (-2, 3, 4) gives span 5 and height 4.
    Vec3 v;
    return holder.InqVector(0x10005CB2, v) ? v.y - v.x : 0.0f;
}

float GetHeight(const DBPropertiesRef& holder)
{
    Vec3 v;
    return holder.InqVector(0x10005CB2, v) ? v.z : 0.0f;
}

std::int32_t GetIntC(const DBPropertiesRef& holder)
{
    return holder.InqIntOr(0x10005C3A, 0);
}

DID EntryForLevel(const PropertyValue& list, std::int32_t level)
{
    std::uint32_t count = 0;
    // Levels count from 1: in a list of three, level 3 reads index 2 and level 4 is refused.
    // Refusing 0 and below first keeps level - 1 from going negative.
    if (level <= 0 || !list.GetArraySize(count) || static_cast<std::uint32_t>(level) > count) return InvalidDID;
    PropertyValue element;
    std::uint32_t did = InvalidDID;
    if (!list.GetArrayElement(static_cast<std::uint32_t>(level - 1), element) ||
        element.GetType() != PropertyType::UInt32 || !element.GetUInt(did))
        return InvalidDID;
    return did;
}

DID GetEntryForWorldLevel(const DBPropertiesRef& holder)
{
    PropertyValue list;
    PropertyValue level;
    std::int32_t number = 0;
    if (!holder.Inq(0x100063B9, list) || !WorldProperties::Inq(0x100063B7, level) ||
        level.GetType() != PropertyType::Int || !level.GetInt(number))
        return InvalidDID;
    return EntryForLevel(list, number);
}

bool GetFootprint(const DBPropertiesRef& holder, const Vec3* position, Vec3& minimum, Vec3& maximum)
{
    if (position == nullptr) return false;
    // Only the width is used, centred on x, not the two ends themselves. Span 5 and height 4 at
    // (10, 20, 0) give (7.5, 20, 0) to (12.5, 24, 1).
    const float half = GetSpan(holder) / 2.0f;
    minimum = Vec3{position->x - half, position->y, position->z};
    maximum = Vec3{position->x + half, position->y + GetHeight(holder), position->z + 1.0f};
    return true;
}

bool GetEntityFootprint(WorldEntity* entity, const Vec3& at, Vec3& minimum, Vec3& maximum)
{
    if (entity == nullptr) return false;
    const DBPropertiesRef holder(entity->GetDataID());
    // A loaded definition without the span vector still answers true, with a box of no width or
    // height.
    return holder && GetFootprint(holder, &at, minimum, maximum);
}
