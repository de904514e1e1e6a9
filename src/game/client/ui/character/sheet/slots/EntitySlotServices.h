// What the entity slot element asks of the game beyond the element tree: the game script's slot
// queries, the game events of the slot system, and the two state views' own operations. The
// defaults call the generated script stubs and raise the slot event as the game notice that asks
// for the window of a kind (0x10000303, its collection naming the slot and kind 2). The readiness,
// slot-change and entity events are the entity package's notices, heard globally by the element
// itself: the player's entities changed (0x10000286) is the readiness event, the player's entity
// of a kind changed (0x100002C7: kind, entity; a slot is numbered by its kind) the slot change,
// an entity's details changed (0x100002E7) and an entity's task values (0x100004E7, the values as
// the notice's object) the two entity events. Tests install doubles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class EntitySlotElement;
class PropertyCollection;
class PropertyValue;
class UIElement;
class WorldEntity;

// The operations of the two state views (the empty one resets and shows a slot and an entity; the
// occupied one takes a flag with a value and its slot index).
class EntitySlotStateView {
public:
    virtual ~EntitySlotStateView() = default;
    virtual void Reset() {}
    virtual void ShowSlot(std::int32_t, InstanceID) {}
    virtual void Update(bool, const PropertyValue&) {}
    virtual void SetSlotIndex(std::int32_t) {}
};

class EntitySlotServices {
public:
    enum class Event { Readiness, EntityEvents, SlotChange };

    virtual ~EntitySlotServices() = default;
    // Whether the player's slot data is ready (0x084A0085).
    virtual bool IsSlotDataReady();
    // The entity in the player's slot (0x084A0024); invalid when none.
    virtual InstanceID EntityInSlot(const WorldEntity* player, std::int32_t slot);
    // The value the script gives for an entity (0x084A00B6).
    virtual bool EntityValue(InstanceID entity, PropertyValue& out);
    virtual void Subscribe(EntitySlotElement* element, Event event);
    virtual void Unsubscribe(EntitySlotElement* element, Event event);
    virtual void FireSlotEvent(const PropertyCollection& event);
    // The state view of a child found by class; by default the child's own.
    virtual EntitySlotStateView* ViewOf(UIElement* child);
};

void SetEntitySlotServices(EntitySlotServices* services);
EntitySlotServices& GetEntitySlotServices();
