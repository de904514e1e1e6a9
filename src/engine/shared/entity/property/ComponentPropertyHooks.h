// ComponentPropertyHooks: the process-wide table of which component types react to which
// instance properties of their own entity, and the run of those hooks for one change.
//
// Components declare their ids at start-up; the entity property source runs the hooks before
// it tells ordinary observers. A hook that changes the same property of the same entity again
// while it runs makes the outer run answer false (the outer change is then not told to
// observers); the depth table that detects this is process-wide. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyObserver;
class PropertyValue;
class WorldEntity;
class EntityComponent;

// Finds the hook observer inside a component of the registered type.
using HookObserverAccessor = PropertyObserver* (*)(EntityComponent* component);

void RegisterComponentPropertyHook(std::uint32_t componentType, PropertyID id, HookObserverAccessor accessor);
void RegisterComponentPropertyHooks(std::uint32_t componentType, const PropertyID* ids, std::uint32_t count,
                                    HookObserverAccessor accessor);
// The ids registered for a component type (empty when none).
const PropertyID* GetHookedPropertyIDs(std::uint32_t componentType, std::uint32_t& count);

enum class HookEvent { Added, Changed, Removed };
// True when the observers may be told. For Changed, value is the new value and old the old.
bool RunComponentPropertyHooks(WorldEntity* entity, std::uint64_t mask, HookEvent event, const PropertyValue& value,
                               const PropertyValue* old = nullptr);

void ResetComponentPropertyHooksForTesting();
