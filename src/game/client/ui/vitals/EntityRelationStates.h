// The visual state that colours an entity by its relation to the local player (nameplates,
// portraits, target frames), the portrait state of an entity, and the watching of the four
// entity properties the relation depends on. The game scripts the rules ask are reached
// through RelationScripts, which tests replace. UI thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"

class PropertyObserver;
class UIElement;
class WorldEntity;

namespace relation {
inline constexpr std::uint32_t kFriendly = 0x10000089, kNeutral = 0x1000008A, kMarked = 0x1000008B,
                               kHostile = 0x1000008C;
inline constexpr std::uint32_t kPlayerLike = 0x1004F, kType1F = 0x1F, kType2004F = 0x2004F, kFull = 0xF;
inline constexpr PropertyID kMarkedProperty = 0x100014EA, kSecondProperty = 0x10000BC4,
                            kPeacefulProperty = 0x10000C6E, kFourthProperty = 0x10000EA5;
inline constexpr PropertyID kPortraitProperty = 0x10000A44;
inline constexpr std::uint32_t kDefaultPortrait = 0x100000D8, kCreaturePortrait = 0xB;
} // namespace relation

// The game scripts of the relation rules; the default form calls them.
class RelationScripts {
public:
    virtual ~RelationScripts() = default;
    // 0x01240001, 0x01240002, 0x01240003, 0x01240009.
    virtual bool Script0124(std::uint32_t function, WorldEntity* entity);
    // 0x01B20001 on the player with the other entity and the flag; its int result.
    virtual std::uint32_t Script01B2(WorldEntity* player, WorldEntity* other, std::uint8_t flag);
    // 0x01260001 with one int.
    virtual void Script0126(std::int32_t value);
    // 0x0183007F: the entity's portrait state, 0 for none.
    virtual std::uint32_t PortraitScript(WorldEntity* entity);
};
// Null puts the default back.
void SetRelationScripts(RelationScripts* scripts);
RelationScripts& GetRelationScripts();

bool AreOpposed(WorldEntity* player, WorldEntity* other);
std::uint32_t RelationState(WorldEntity* entity, std::uint32_t typeFlags, bool& flagged);
std::uint32_t RelationStateDetail(WorldEntity* entity, std::uint32_t typeFlags);
std::uint32_t FlaggedRelationState(WorldEntity* entity, std::uint32_t typeFlags, bool& flagged);
// The element takes the entity's relation state when it differs from its own; state 0 for the
// invalid id or a missing entity; nothing for an entity that is not full.
void ApplyRelationState(InstanceID id, UIElement* element);
// The same with the caller's entity state function, applied whatever the element shows.
using EntityStateFunction = std::uint32_t (*)(WorldEntity* entity, std::uint32_t typeFlags);
void ApplyEntityState(InstanceID id, UIElement* element, EntityStateFunction state);
void ListenToRelationProperties(InstanceID id, PropertyObserver* listener);
void StopListeningToRelationProperties(InstanceID id, PropertyObserver* listener);
bool IsRelationProperty(PropertyID id);
// The portrait of a value of property 0x10000A44 (1 to 40; the default outside).
std::uint32_t PortraitStateOfValue(std::uint32_t value);
std::uint32_t PortraitState(WorldEntity* entity, std::uint32_t typeFlags);
