/*
 * Cross-casts an entity's component to the host interface; dynamic_cast turns null into null, so a
 * missing component and one that hosts no scripts both yield no host.
 */
#include "engine/shared/interp/stubs/ScriptCallHost.h"

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/WorldEntity.h"

ScriptCallHost* FindScriptCallHost(const WorldEntity* entity) noexcept
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<ScriptCallHost*>(entity->GetComponent(kGameComponentType));
}

ScriptHandle EntityScriptHandle(const WorldEntity* entity) noexcept
{
    ScriptCallHost* host = FindScriptCallHost(entity);
    return host != nullptr ? host->GetScriptHandle() : kNullScriptHandle;
}
