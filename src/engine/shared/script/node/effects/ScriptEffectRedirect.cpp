/*
 * Finds which entity an effect acts on. A node type's default redirect property is read once from
 * the data set and cached, and the resolver then follows a redirect property from the run's entity
 * to the entity it names.
 */
#include "engine/shared/script/node/effects/ScriptEffectRedirect.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyAccessors.h"

PropertyID ScriptRedirectDefault::Get()
{
    if (m_looked) return m_value;
    // Set before the lookup, so a missing object or field is also remembered, as 0, and not
    // searched for again.
    m_looked = true;
    DBObject* object = GetMappedDBObject(kKey, kMap, DBProperties::kDataType);
    if (object == nullptr) return m_value;
    if (const auto* properties = dynamic_cast<const DBProperties*>(object)) {
        std::uint32_t value = 0;
        if (properties->GetEnum(m_field, value)) m_value = value;
    }
    object->Release();
    return m_value;
}

void ScriptRedirectDefault::Forget() noexcept
{
    m_value = 0;
    m_looked = false;
}

InstanceID ResolveRedirectedEntity(InstanceID runEntity, PropertyID redirect)
{
    if (redirect == 0) return runEntity;
    WorldEntity* entity = GetEntityByInstanceID(runEntity);
    PropertyValue value;
    // Any failed step, including an id that resolves to no entity, falls through to the run's
    // entity.
    std::uint64_t named = 0;
    // Through the process's property service, which routes to the entity's own sources.
    if (entity != nullptr && EntityProperties::InqObject(entity, redirect, value) && value.GetInstanceID(named) &&
        named != kInvalidEntityInstanceID && GetEntityByInstanceID(named) != nullptr)
        return named;
    return runEntity;
}
