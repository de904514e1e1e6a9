/*
 * Passes a property event on an entity to the components hooked to that property id. Registration
 * fills two tables: one by id, used to run hooks, and one by component type, used to list ids. A
 * run calls the observers of those hooks whose component type is in the mask and present on the
 * entity. A shared list of active runs lets a hook change the same property again: the nested run
 * takes over and the outer one stops.
 */
#include "engine/shared/entity/property/ComponentPropertyHooks.h"

#include <unordered_map>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"

namespace component_property_hooks_detail {

struct Hook {
    std::uint32_t type;
    HookObserverAccessor accessor;
};

// An entity and property pair with a run in progress. count numbers the runs started inside the
// outermost one and never goes down.
struct DepthEntry {
    WorldEntity* entity;
    PropertyID id;
    std::uint32_t count;
};

struct Tables {
    bool any = false;
    std::unordered_map<PropertyID, std::vector<Hook>> byId;
    std::unordered_map<std::uint32_t, std::vector<PropertyID>> byType;
    std::vector<DepthEntry> depth;
    Tables() { depth.reserve(4); }
};

Tables& HookTables()
{
    static Tables tables;
    return tables;
}

// Searched from the newest entry: nested runs are the likely matches.
std::int64_t FindDepth(const std::vector<DepthEntry>& depth, WorldEntity* entity, PropertyID id)
{
    for (std::size_t i = depth.size(); i-- > 0;)
        if (depth[i].entity == entity && depth[i].id == id) return static_cast<std::int64_t>(i);
    return -1;
}

} // namespace component_property_hooks_detail

using namespace component_property_hooks_detail;

void RegisterComponentPropertyHook(std::uint32_t componentType, PropertyID id, HookObserverAccessor accessor)
{
    Tables& tables = HookTables();
    tables.any = true;
    // Duplicates are not filtered: registering a type and id twice calls the observer twice per
    // event.
    tables.byId[id].push_back(Hook{componentType, accessor});
    tables.byType[componentType].push_back(id);
}

void RegisterComponentPropertyHooks(std::uint32_t componentType, const PropertyID* ids, std::uint32_t count,
                                    HookObserverAccessor accessor)
{
    for (std::uint32_t i = 0; i < count; ++i)
        RegisterComponentPropertyHook(componentType, ids[i], accessor);
}

const PropertyID* GetHookedPropertyIDs(std::uint32_t componentType, std::uint32_t& count)
{
    Tables& tables = HookTables();
    const auto found = tables.byType.find(componentType);
    count = found != tables.byType.end() ? static_cast<std::uint32_t>(found->second.size()) : 0;
    // The pointer leads into the table and holds only until the next registration for this type or
    // a reset.
    return count != 0 ? found->second.data() : nullptr;
}

bool RunComponentPropertyHooks(WorldEntity* entity, std::uint64_t mask, HookEvent event, const PropertyValue& value,
                               const PropertyValue* old)
{
    Tables& tables = HookTables();
    if (!tables.any) return true;
    const PropertyID id = value.GetPropertyID();
    const auto list = tables.byId.find(id);
    if (list == tables.byId.end()) return true;

    std::uint32_t d = 0;
    // The outermost run for the pair has d = 0; a nested one raises the shared count and takes it
    // as its own number.
    const std::int64_t at = FindDepth(tables.depth, entity, id);
    if (at >= 0) {
        d = ++tables.depth[static_cast<std::size_t>(at)].count;
    } else {
        tables.depth.push_back(DepthEntry{entity, id, 0});
    }
    // A copy: a hook may register nothing, but the vector must not move under the loop.
    const std::vector<Hook> hooks = list->second;
    bool completed = true;
    for (const Hook& hook : hooks) {
        // The range test comes first because shifting by 64 or more is undefined. Type 5, for
        // example, needs mask bit 0x20.
        if (hook.type >= 64 || (mask & (std::uint64_t{1} << hook.type)) == 0) continue;
        EntityComponent* component = entity != nullptr ? entity->GetComponent(hook.type) : nullptr;
        if (component == nullptr) continue;
        PropertyObserver* observer = hook.accessor(component);
        if (observer == nullptr) continue;
        switch (event) {
        case HookEvent::Added: observer->OnPropertyAdded(entity, value); break;
        case HookEvent::Changed: observer->OnPropertyChanged(entity, old != nullptr ? *old : value, value); break;
        case HookEvent::Removed: observer->OnPropertyRemoved(entity, value); break;
        }
        // If the hook changed this property again, the nested run has raised count to 1 while d is
        // still 0 here. Going on would deliver the older value after the newer one. The entry is
        // searched anew because runs for other pairs may have shifted it.
        const std::int64_t now = FindDepth(tables.depth, entity, id);
        if (now < 0 || tables.depth[static_cast<std::size_t>(now)].count != d) {
            completed = false;
            break;
        }
    }
    // Only the outermost run removes the entry; if a nested one did, the runs around it would lose
    // the raised count.
    if (d == 0) {
        const std::int64_t now = FindDepth(tables.depth, entity, id);
        if (now >= 0) tables.depth.erase(tables.depth.begin() + now);
    }
    return completed;
}

void ResetComponentPropertyHooksForTesting()
{
    Tables& tables = HookTables();
    tables.any = false;
    tables.byId.clear();
    tables.byType.clear();
    tables.depth.clear();
}
