/*
 * Reads the selected target from an entity's property, checking the stored type before the value
 * so that every failure gives the same invalid id.
 */
#include "game/client/ui/character/sheet/PanelPropertyObserver.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

InstanceID PanelPropertyObserver::GetSelectedTargetOf(WorldEntity* entity)
{
    PropertyValue value;
    std::uint64_t target = kInvalidEntityInstanceID;
    if (entity == nullptr || !EntityProperties::Inq(entity, kSelectedTarget, value) ||
        value.GetType() != PropertyType::InstanceID || !value.GetInstanceID(target))
        return kInvalidEntityInstanceID;
    return target;
}
