// The one way the entity access functions reach a component owned by another unit: the
// component in the entity's slot, queried for the interface the access layer needs.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/WorldEntity.h"

// Empty when the entity is null, the slot is empty or the component does not answer T.
template <class T> InterfaceHolder<T> ComponentAs(WorldEntity* entity, std::uint32_t type)
{
    InterfaceHolder<T> holder;
    if (entity != nullptr) holder.QueryFromPointer(entity->GetComponent(type));
    return holder;
}
