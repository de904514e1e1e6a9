/*
 * Turns an entity's type flags, alignment, properties and game script answers into the state
 * number a UI element shows. RelationState sorts entities by their flags and hands those that need
 * script answers to RelationStateDetail; ApplyRelationState and ApplyEntityState look the entity
 * up by id and write the result to the element. PortraitState takes its own path, from script to
 * property to table. Script calls on both paths go through the object GetRelationScripts returns,
 * so replacing it affects them together.
 */
#include "game/client/ui/vitals/EntityRelationStates.h"

#include <array>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

using namespace relation;

// The portrait of each value of property 0x10000A44 from 1 to 40.
constexpr std::array<std::uint32_t, 40> kPortraits = {
    0x100000D7, 0x100000DC, 0x100000DD, 0x100000DA, 0x100000D8, 0x100000D9, 0x100000DB, 0x1000011E,
    0x1000011D, 0x1000011B, 0x1000011C, 0x1000011F, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8,
    0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8,
    0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8, 0x100000D8,
    0x100000D8, 0x1000024B, 0x10000248, 0x1000024D, 0x1000024E, 0x1000024C, 0x10000249, 0x1000024A,
};

// Listening, stopping and IsRelationProperty all walk this one list, so a property added here is
// covered by all three.
constexpr std::array<PropertyID, 4> kRelationProperties = {kMarkedProperty, kSecondProperty, kPeacefulProperty,
                                                           kFourthProperty};

RelationScripts g_defaultScripts;
RelationScripts* g_scripts = nullptr;

// The type masks share their low four bits, so a nonzero AND proves nothing: flags 0x1F against
// kPlayerLike (0x1004F) leave 0xF, which is not the whole mask, and the test fails.
bool AllOf(std::uint32_t flags, std::uint32_t mask)
{
    return (flags & mask) == mask;
}

// Only entities with all kType1F bits can be opposed here, and without a local player none is.
bool Opposed(WorldEntity* entity, std::uint32_t flags)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return AllOf(flags, kType1F) && player != nullptr && AreOpposed(player, entity);
}

bool BoolOf(WorldEntity* entity, PropertyID id)
{
    return ReadEntityBool(entity, id, false);
}

} // namespace

bool RelationScripts::Script0124(std::uint32_t function, WorldEntity* entity)
{
    switch (function) {
    case 1: return InvokeEntityScript_0124_0001(entity);
    case 2: return InvokeEntityScript_0124_0002(entity);
    case 3: return InvokeEntityScript_0124_0003(entity);
    case 9: return InvokeEntityScript_0124_0009(entity);
    default: return false;
    }
}

std::uint32_t RelationScripts::Script01B2(WorldEntity* player, WorldEntity* other, std::uint8_t flag)
{
    // Starts at 0 so that a run that writes no result reads as 0, which RelationStateDetail turns
    // into kMarked when the flag is 0.
    std::uint32_t result = 0;
    InvokeScript_01B2_0001(player, other, flag, 0, result);
    return result;
}

void RelationScripts::Script0126(std::int32_t value)
{
    InvokeScript_0126_0001(value);
}

std::uint32_t RelationScripts::PortraitScript(WorldEntity* entity)
{
    // The state the entity's script names for its portrait; 0 (none) when the run does not finish.
    std::uint32_t state = 0;
    return InvokeEntityScript_0183_007F(entity, state) == RunStatus::Finished ? state : 0;
}

void SetRelationScripts(RelationScripts* scripts)
{
    // Only the pointer is kept, so the caller's object must outlive its use here or be replaced
    // with null first.
    g_scripts = scripts;
}

RelationScripts& GetRelationScripts()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

bool AreOpposed(WorldEntity* player, WorldEntity* other)
{
    if (player == nullptr || other == nullptr) return false;
    // Two entities that both carry flag 3 count as opposed even when their alignment codes are
    // equal; otherwise only differing codes oppose them.
    if (InstanceIDHasFlag3(player->instanceID) && InstanceIDHasFlag3(other->instanceID)) return true;
    return GetEntityAlignmentCode(player) != GetEntityAlignmentCode(other);
}

std::uint32_t RelationState(WorldEntity* entity, std::uint32_t flags, bool& flagged)
{
    if (entity == nullptr) return kNeutral;
    // This test must precede the plain kType1F one below, or an opposed entity of that type would
    // stop at kMarked and never reach the script rules.
    if (AllOf(flags, kPlayerLike) || Opposed(entity, flags)) return RelationStateDetail(entity, flags);
    if (AllOf(flags, kType1F)) return kMarked;
    if (AllOf(flags, kType2004F)) return FlaggedRelationState(entity, flags, flagged);
    return kNeutral;
}

// The rules run in order of precedence and the first that matches wins. The opening guard repeats
// RelationState's test because this function can also be called directly.
std::uint32_t RelationStateDetail(WorldEntity* entity, std::uint32_t flags)
{
    if (!AllOf(flags, kPlayerLike) && !Opposed(entity, flags)) return kNeutral;
    if (BoolOf(entity, kMarkedProperty)) return kMarked;
    RelationScripts& scripts = GetRelationScripts();
    if (scripts.Script0124(3, entity)) return kFriendly;
    const bool a = scripts.Script0124(2, entity);
    const bool b = scripts.Script0124(9, entity);
    if (a && !b && !scripts.Script0124(1, entity)) {
        // This script call is a side effect of working out the state, so it runs again each time
        // an entity is evaluated and reaches this branch.
        scripts.Script0126(0x22);
        return kFriendly;
    }
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || entity == nullptr) return kNeutral;
    // A zero answer with flag 0 gives kMarked before kPeacefulProperty is read, so that property
    // cannot override it.
    if (scripts.Script01B2(player, entity, 0) == 0) return kMarked;
    if (BoolOf(entity, kPeacefulProperty)) return kNeutral;
    const std::uint32_t r = scripts.Script01B2(player, entity, 1);
    // By now function 2 being true rules out kHostile whatever the second 0x01B20001 call
    // returned; with it false, a nonzero answer means kHostile.
    if (a) return kNeutral;
    return r != 0 ? kHostile : kNeutral;
}

std::uint32_t FlaggedRelationState(WorldEntity*, std::uint32_t flags, bool& flagged)
{
    if (!AllOf(flags, kType2004F)) return kNeutral;
    flagged = true;
    return kMarked;
}

void ApplyRelationState(InstanceID id, UIElement* element)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    std::uint32_t state = 0;
    if (entity != nullptr) {
        const std::uint32_t flags = GetEntityTypeFlags(entity);
        // Leaving here keeps the element's present state, unlike a missing entity, which resets it
        // to 0.
        if (!AllOf(flags, kFull)) return;
        bool flagged = false;
        state = RelationState(entity, flags, flagged);
    }
    if (element != nullptr && element->GetState() != state) element->SetState(state);
}

void ApplyEntityState(InstanceID id, UIElement* element, EntityStateFunction stateOf)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    std::uint32_t state = 0;
    if (entity != nullptr) {
        const std::uint32_t flags = GetEntityTypeFlags(entity);
        if (!AllOf(flags, kFull)) return;
        // A null function gives state 0 rather than leaving the element alone.
        state = stateOf != nullptr ? stateOf(entity, flags) : 0;
    }
    if (element != nullptr) element->SetState(state);
}

void ListenToRelationProperties(InstanceID id, PropertyObserver* listener)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) return;
    for (PropertyID property : kRelationProperties) EntityProperties::AddListener(entity, property, listener, false);
}

void StopListeningToRelationProperties(InstanceID id, PropertyObserver* listener)
{
    // The entity must still be found live for its listeners to be removed; otherwise this call
    // does nothing.
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) return;
    for (PropertyID property : kRelationProperties) EntityProperties::RemoveListener(entity, property, listener);
}

bool IsRelationProperty(PropertyID id)
{
    for (PropertyID property : kRelationProperties)
        if (property == id) return true;
    return false;
}

std::uint32_t PortraitStateOfValue(std::uint32_t value)
{
    // The lower bound is checked first because 0 - 1 would wrap. Value 1 reads index 0
    // (0x100000D7), 34 reads index 33 (0x1000024B), and 0 or 41 gives kDefaultPortrait.
    return value >= 1 && value <= kPortraits.size() ? kPortraits[value - 1] : kDefaultPortrait;
}

std::uint32_t PortraitState(WorldEntity* entity, std::uint32_t flags)
{
    if (entity == nullptr) return 0;
    std::uint32_t fallback = kDefaultPortrait;
    if (AllOf(flags, kType1F)) {
        // A nonzero script answer wins outright, and the portrait property is then not read.
        if (const std::uint32_t scripted = GetRelationScripts().PortraitScript(entity); scripted != 0) return scripted;
        fallback = kCreaturePortrait;
    }
    PropertyValue value;
    std::uint32_t code = 0;
    // The fallback covers a missing, non-enum or zero value only. A code outside the table, such
    // as 41, gives kDefaultPortrait even where the fallback is kCreaturePortrait.
    if (!EntityProperties::Inq(entity, kPortraitProperty, value) || !value.GetEnum(code) || code == 0) return fallback;
    return PortraitStateOfValue(code);
}
