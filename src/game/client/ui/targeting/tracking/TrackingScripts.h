// What the tracked-id indicators, the entity watch list and the targeted action elements ask of
// the game scripts, in one narrow seam: the defaults call the generated script stubs, tests
// install doubles. A failed call answers the stated default. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class PropertyValue;
class WorldEntity;

// A kind's cooldown window and its four flags (0x00FE0013); times -1 when the call fails.
struct TrackedCooldown {
    double start = -1.0, end = -1.0;
    bool flags[4] = {false, false, false, false};
};

class TrackingScripts {
public:
    virtual ~TrackingScripts() = default;
    // The entity's tracked id (0x01870002; invalid on failure) and its tracking flag (0x01870003).
    virtual InstanceID TrackedId(WorldEntity* entity);
    virtual bool TrackingFlag(WorldEntity* entity);
    // The icon (0x00FE0010) and second icon (0x00FE0011) of a kind; the DataID stays as seeded.
    virtual bool KindIcon(std::uint32_t kind, std::uint32_t& dataId);
    virtual bool KindSecondIcon(std::uint32_t kind, std::uint32_t& dataId);
    virtual TrackedCooldown Cooldown(std::uint32_t kind);
    // The object behind a tracked id and its flag (0x00FE000F); 0 and false on failure.
    virtual bool TrackedObject(InstanceID id, std::uint32_t& object, bool& flag);
    // An object's identity word (0x01870004).
    virtual std::uint32_t ObjectIdentity(std::uint32_t value);
    // The watch list's capacity (0x019D0069; 0 on failure) and its keep check (0x01230003).
    virtual std::uint32_t WatchCapacity();
    virtual bool KeepWatchList();
    // Stores a property of the player (0x0176000C).
    virtual bool StorePlayerProperty(WorldEntity* player, const PropertyValue& value);
    // Selects an entity as the player's target (0x01D60001).
    virtual void SelectEntity(WorldEntity* player, InstanceID id);
    // The action scripts: the two readiness answers (0x017A0101, 0x017A0102), the action's value
    // (0x017A00EA) and whether it is usable with it (0x017A0152), using it (0x017A0016) and the
    // operation on the shown entity (0x01000002).
    virtual bool ActionCheckA(std::uint32_t action);
    virtual bool ActionCheckB(std::uint32_t action);
    virtual bool ActionValue(std::uint32_t action, std::int32_t& value);
    virtual bool ActionUsableWith(std::uint32_t action, std::int32_t value);
    virtual void UseAction(WorldEntity* player, std::uint32_t action);
    virtual void ActOnEntity(WorldEntity* player, InstanceID id);
};

// Null puts the default back.
void SetTrackingScripts(TrackingScripts* scripts);
TrackingScripts& GetTrackingScripts();
