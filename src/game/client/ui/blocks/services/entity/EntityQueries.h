// Small queries of the game UI over entity and world properties: each returns a plain value,
// changes nothing, gives the stated default for a missing property (or one of another type)
// and the stated result for a null entity. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"

class WorldEntity;

std::uint32_t GetEntityTypeFlags(WorldEntity* entity);
std::uint32_t GetEntityAlignmentCode(WorldEntity* entity);
bool IsAlignmentCode1(WorldEntity* entity);
bool IsAlignmentCode2(WorldEntity* entity);
bool IsAlignmentCode3(WorldEntity* entity);
bool EntityEnumIs_100005D6_4(WorldEntity* entity);
bool EntityEnumIs_10001053_279(WorldEntity* entity);
bool EntityEnumIs_10002A3A_5(WorldEntity* entity);
bool EntityBitsAny_10002A90_38(WorldEntity* entity);
InstanceID& GetEntityTargetId(InstanceID& out, WorldEntity* entity);
InstanceID& GetLocalPlayerTargetId(InstanceID& out);

// The entity's own values by type; the fallback when missing, of another type or for null.
bool ReadEntityBool(WorldEntity* entity, PropertyID id, bool fallback);
std::uint32_t ReadEntityEnum(WorldEntity* entity, PropertyID id, std::uint32_t fallback);
std::int32_t ReadEntityInt(WorldEntity* entity, PropertyID id, std::int32_t fallback);
std::uint32_t ReadEntityDataId(WorldEntity* entity, PropertyID id);
InstanceID ReadEntityInstance(WorldEntity* entity, PropertyID id);

// The game-script gate of the local player: script 0x09E7000C first; then open for the invalid
// id, script 0x0BD60006 (49) for an id with flag 0, else closed for flags 2 and 3.
bool IsLocalPlayerGateOpen();
// The in-game store may be shown to the local player (script 0x09E7000C).
bool StoreAvailable();
// 0x100001B1 is allowed while script 0x09E7000C says so; every other id is.
bool IsFeatureIdAllowed(std::uint32_t id);
// 0x100001B1 becomes 0x100001B0 (true) while script 0x09E7000C refuses it.
bool MapFeatureId(std::uint32_t& id);

// True for a null entity, when the world switches the filter on (bool 563), or when the
// entity's own or class value of 0x10000DDF is true or missing.
bool IsTabooFilterEnabled(WorldEntity* entity);
// Membership of the 64-bit value in the filtered-channel set: exactly one of its bits.
bool IsFilteredChannel(std::uint32_t low, std::uint32_t high);
bool ShouldFilterChannel(std::uint32_t low, std::uint32_t high);

// The world property's bool value; false when absent or of another type.
bool IsWorldFlagSet(PropertyID id, std::uint32_t ignored = 0);
bool IsPlayerFlag2A3BActive();
// While IsPlayerFlag2A3BActive: the local player's own or class bool 0x10002B8F (A) or
// 0x10002B8E (B), false when missing; otherwise false.
bool IsLocalPlayerFlagA();
bool IsLocalPlayerFlagB();
bool HasPlayerLinkedInstance();
// True for a null entity; false for the local player; else state flag 0x40 without 0x08.
bool IsEntityUnusable(WorldEntity* entity);

// The one writer here: with flag, the entity's bool 0x1000090A becomes true; then, unless other's
// parent is the entity itself, the entity's script 0x01D60005 runs (its status, 0 when stopped).
std::uint32_t FlagEntityAndNotify(WorldEntity* entity, WorldEntity* other, bool flag);

// -1.0 without a local player, for the invalid id or an id without a live entity; 0.0 for the
// player's own id; else the volume distance between the two root entities' placements.
float GetDistanceToLocalPlayer(InstanceID id);

// A layout state id for two player entities of the same kind-2 flag 3, from their 0x10004A0F
// values; false (out untouched) otherwise.
bool GetEntityRelationState(WorldEntity* first, WorldEntity* second, std::uint32_t& out);
