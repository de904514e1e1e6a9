/*
 * Copies the ids of a container's children, then takes the panel's contents listener off each
 * child that can still be looked up, and ends with the list refresh. Because the second loop works
 * from copied ids, the child map may change while it runs. The result counts the entities reached,
 * whether or not the listener was on them.
 */
#include "game/client/ui/blocks/panels/listeners/ContainerListeners.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"

#include <vector>

std::uint32_t DropContainerListeners(ContainerListenerPanel& panel, InstanceID container)
{
    std::uint32_t dropped = 0;
    if (WorldEntity* holder = GetEntityByInstanceID(container)) {
        // Taken first: dropping a listener may let an entity leave the container.
        std::vector<InstanceID> contents;
        if (const HierarchyComponent* hierarchy = GetHierarchyComponent(holder)) {
            const HierarchyComponent::ChildMap& children = hierarchy->GetChildren();
            for (auto it = children.Begin(); it != children.End(); ++it) contents.push_back(it->value.id);
        }
        PropertyObserver& listener = panel.ContentsListener();
        for (InstanceID id : contents) {
            WorldEntity* entity = GetEntityByInstanceID(id);
            // An id copied above may no longer resolve. Of three ids with one gone, the result is
            // 2.
            if (entity == nullptr) continue;
            EntityProperties::RemoveListener(entity, ContainerListeners::kSlotProperty, &listener);
            EntityProperties::RemoveListener(entity, ContainerListeners::kItemProperty, &listener);
            EntityProperties::RemoveAllListeners(entity, &listener);
            ++dropped;
        }
    }
    panel.RefreshList();
    return dropped;
}
