/*
 * Decides whether an entity passes a script's flag filter or list filter by running the tests in
 * turn and returning at the first one that settles it. Both overloads share the helpers that read
 * a property or search an id list, and neither changes the filter.
 */
#include "engine/shared/script/target/ScriptEntityFilters.h"

#include <algorithm>

#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

namespace {

constexpr PropertyID kFilterBitsProperty = 28;
constexpr PropertyID kFilterFlagProperty = 895;

// A zero mask returns before the property is read, so it matches nothing. Bits 0x6 against mask
// 0x4 share a bit and match; against 0x1 they do not.
bool SharesFilterBit(WorldEntity* entity, std::uint32_t mask)
{
    PropertyValue value;
    std::uint32_t bits = 0;
    return mask != 0 && EntityProperties::Inq(entity, kFilterBitsProperty, value) && value.GetBitfield32(bits) &&
           (bits & mask) != 0;
}

bool HasFilterFlag(WorldEntity* entity)
{
    PropertyValue value;
    bool flag = false;
    return EntityProperties::Inq(entity, kFilterFlagProperty, value) && value.GetBool(flag) && flag;
}

bool Listed(const Buffer<InstanceID>& list, InstanceID id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

bool MatchesEntityFilter(const ScriptEntityFlagFilter& filter, WorldEntity* entity)
{
    if (entity == nullptr) return false;
    if (filter.matchCreationClass2 && ClassifyCreationType(static_cast<std::uint32_t>(entity->creationType)) == 2)
        return true;
    if (SharesFilterBit(entity, filter.mask)) return true;
    return filter.match895 && HasFilterFlag(entity);
}

bool MatchesEntityFilter(const ScriptEntityListFilter& filter, WorldEntity* entity)
{
    if (entity == nullptr) return false;
    if (Listed(filter.excluded, entity->instanceID)) return false;
    if (SharesFilterBit(entity, filter.mask)) return true;
    // Setting skipCreationClass1 only turns off this test: a class 1 entity can still match
    // through the mask, the included list or property 895.
    if (!filter.skipCreationClass1 && ClassifyCreationType(static_cast<std::uint32_t>(entity->creationType)) == 1)
        return true;
    if (Listed(filter.included, entity->instanceID)) return true;
    return filter.match895 && HasFilterFlag(entity);
}
