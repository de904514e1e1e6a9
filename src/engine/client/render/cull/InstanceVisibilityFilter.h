// InstanceVisibilityFilter: entities drawn only while the local player is in the same kind
// of place (inside, outside, or in the very cell they stand in). The entity service reports
// the entities to track; each update adds them to or removes them from the world render when
// the player's cell location changes. The entity service and the world render are reached
// through the two narrow interfaces below (the world manager installs the real ones).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/position/Position.h"

// One tracked entity as the filter sees it.
class FilteredEntity {
public:
    virtual ~FilteredEntity() = default;
    virtual CellLocation GetLocation() const = 0;
    // Render component flag 0x10000 (false without a component).
    virtual bool HasInstanceFlag() const = 0;
    // The scene kind the render component names (1, Entity, without one).
    virtual std::uint32_t GetSceneKind() const { return 1; }
    virtual bool PassesVisibilityTest() const { return true; }
    virtual bool HasRenderObject() const { return true; }
};

// The world manager's side: the player, the world render registration and the services the
// filter registers with.
class InstanceVisibilityWorld {
public:
    virtual ~InstanceVisibilityWorld() = default;
    // The local player's location; false without a local player.
    virtual bool GetPlayerLocation(CellLocation& out) = 0;
    virtual std::uint32_t GetWorldEntityClassCode() { return 0; }
    virtual bool GetAttachSwitch() { return false; }
    virtual void AddObject(FilteredEntity& entity, std::uint32_t kind, std::uint32_t flags, bool attach) = 0;
    virtual void RemoveObject(FilteredEntity& entity) = 0;
};

class InstanceVisibilityFilter {
public:
    explicit InstanceVisibilityFilter(InstanceVisibilityWorld& world) : m_world(world) {}

    bool TrackEntity(FilteredEntity* entity);
    void UntrackEntity(FilteredEntity* entity);
    void ShowEntity(FilteredEntity* entity);
    void HideEntity(FilteredEntity* entity);
    // The two forwarding operations of the entity interface.
    void OnEntityShown(FilteredEntity* entity) { ShowEntity(entity); }
    void OnEntityHidden(FilteredEntity* entity) { HideEntity(entity); }
    void Update();

    bool IsTracked(FilteredEntity* entity) const { return m_tracked.count(entity) != 0; }
    bool IsShown(FilteredEntity* entity) const;
    const CellLocation& LastLocation() const { return m_last; }

private:
    bool ReachesWorld(const FilteredEntity& entity) const;

    InstanceVisibilityWorld& m_world;
    std::unordered_map<FilteredEntity*, bool> m_tracked;
    CellLocation m_last;
};
