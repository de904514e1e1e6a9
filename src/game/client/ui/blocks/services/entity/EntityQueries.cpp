/*
 * Answers UI questions about entities by reading one property, checking its stored type and
 * falling back to a default when the entity, the property or the type does not fit. The anonymous
 * helpers ReadEnum, EnumOrZero and BoolWithClass carry most of the enum and flag queries, and
 * IsWorldFlagSet adds switches that apply to the whole world. Further down, some answers come from
 * game scripts instead, FlagEntityAndNotify writes a property, and the distance query builds
 * placements from root entities. Nothing is cached, so each call reads the current values.
 */
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

constexpr PropertyID kTypeFlags = 294;
constexpr PropertyID kAlignment = 0x1000069B;
constexpr PropertyID kTarget = 847;
constexpr PropertyID kWorldTabooFilter = 563;
constexpr PropertyID kTabooFilter = 0x10000DDF;
constexpr PropertyID kRelation = 0x10004A0F;

// The filtered channels, one bit each.
constexpr std::uint64_t kFilteredChannels = [] {
    // Bits 0 to 31 are matched by the low word of a channel and the rest by the high word: bit 37
    // is high 0x20 with low 0.
    std::uint64_t mask = 0;
    for (int bit : {4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 17, 18, 22, 26, 27, 28, 29, 30, 31, 37, 38, 39, 40, 41})
        mask |= std::uint64_t{1} << bit;
    return mask;
}();

// Accepts an Enum or a PropertyName, both read as a 32-bit word. out is written only on success,
// so a caller's preset value survives a failed read.
bool ReadEnum(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value)) return false;
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return false;
    out = value.GetWord32();
    return true;
}

// A missing value and a stored 0 look the same here. Callers that compare with a nonzero code are
// not affected; one that must tell them apart needs ReadEnum.
std::uint32_t EnumOrZero(WorldEntity* entity, PropertyID id)
{
    std::uint32_t value = 0;
    return ReadEnum(entity, id, value) ? value : 0;
}

// The entity's own or class value; fallback when neither exists.
bool BoolWithClass(WorldEntity* entity, PropertyID id, bool fallback)
{
    bool value = fallback;
    if (entity == nullptr || !EntityProperties::InqBoolWithClassFallback(entity, id, value)) return fallback;
    return value;
}

} // namespace

std::uint32_t GetEntityTypeFlags(WorldEntity* entity) { return EnumOrZero(entity, kTypeFlags); }
std::uint32_t GetEntityAlignmentCode(WorldEntity* entity) { return EnumOrZero(entity, kAlignment); }
bool IsAlignmentCode1(WorldEntity* entity) { return GetEntityAlignmentCode(entity) == 1; }
bool IsAlignmentCode2(WorldEntity* entity) { return GetEntityAlignmentCode(entity) == 2; }
bool IsAlignmentCode3(WorldEntity* entity) { return GetEntityAlignmentCode(entity) == 3; }
bool EntityEnumIs_100005D6_4(WorldEntity* entity) { return EnumOrZero(entity, 0x100005D6) == 4; }

bool EntityEnumIs_10001053_279(WorldEntity* entity)
{
    std::uint32_t value = 0;
    return ReadEnum(entity, 0x10001053, value) && value == 279;
}

bool EntityEnumIs_10002A3A_5(WorldEntity* entity) { return EnumOrZero(entity, 0x10002A3A) == 5; }

bool EntityBitsAny_10002A90_38(WorldEntity* entity)
{
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, 0x10002A90, value)) return false;
    std::uint32_t bits = 0;
    // 0x38 covers bits 3, 4 and 5, and one of them is enough: 0x08 gives true, 0x07 gives false.
    return value.GetType() == PropertyType::Bitfield32 && value.GetBitfield32(bits) && (bits & 0x38) != 0;
}

InstanceID& GetEntityTargetId(InstanceID& out, WorldEntity* entity)
{
    // Reset first, so an id left in the caller's variable cannot pass for a target when the read
    // fails.
    out = kInvalidEntityInstanceID;
    PropertyValue value;
    std::uint64_t id = 0;
    if (entity != nullptr && EntityProperties::Inq(entity, kTarget, value) &&
        value.GetType() == PropertyType::InstanceID && value.GetInstanceID(id))
        out = id;
    return out;
}

InstanceID& GetLocalPlayerTargetId(InstanceID& out)
{
    return GetEntityTargetId(out, GetLocalPlayerEntity());
}

bool IsTabooFilterEnabled(WorldEntity* entity)
{
    // The world flag is tested before the entity, so it overrides an entity whose own value is
    // false.
    if (entity == nullptr || IsWorldFlagSet(kWorldTabooFilter)) return true;
    return BoolWithClass(entity, kTabooFilter, true);
}

bool IsFilteredChannel(std::uint32_t low, std::uint32_t high)
{
    // value & (value - 1) clears the lowest set bit, so a nonzero result means several bits. 0x30
    // & 0x2F leaves 0x20 and is refused; 0x10 & 0x0F leaves 0, and bit 4 is in the mask, so it is
    // accepted.
    const std::uint64_t value = (std::uint64_t{high} << 32) | low;
    // Exactly one bit, and that bit in the set.
    return value != 0 && (value & (value - 1)) == 0 && (value & kFilteredChannels) != 0;
}

bool ShouldFilterChannel(std::uint32_t low, std::uint32_t high)
{
    // A channel outside the set is never filtered, whatever the world flag or the player's setting
    // says. For one inside it, each missing piece of information below leads to filtering.
    if (!IsFilteredChannel(low, high)) return false;
    if (IsWorldFlagSet(kWorldTabooFilter)) return true;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return true;
    return BoolWithClass(player, kTabooFilter, true);
}

bool IsWorldFlagSet(PropertyID id, std::uint32_t)
{
    PropertyValue value;
    bool flag = false;
    return WorldProperties::Inq(id, value) && value.GetType() == PropertyType::Bool && value.GetBool(flag) && flag;
}

bool IsPlayerFlag2A3BActive()
{
    // This world flag wins over the player's own value, and through this function it turns off
    // flags A and B as well.
    if (IsWorldFlagSet(0x10002C0D)) return false;
    return BoolWithClass(GetLocalPlayerEntity(), 0x10002A3B, false);
}

bool IsLocalPlayerFlagA()
{
    return IsPlayerFlag2A3BActive() && BoolWithClass(GetLocalPlayerEntity(), 0x10002B8F, false);
}

bool IsLocalPlayerFlagB()
{
    return IsPlayerFlag2A3BActive() && BoolWithClass(GetLocalPlayerEntity(), 0x10002B8E, false);
}

bool HasPlayerLinkedInstance()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A missing 0x100061ED counts as true here, so only a stored false stops the query before the
    // linked id is read.
    if (player == nullptr || !BoolWithClass(player, 0x100061ED, true)) return false;
    PropertyValue value;
    std::uint64_t id = 0;
    return EntityProperties::Inq(player, 0x10005F25, value) && value.GetType() == PropertyType::InstanceID &&
           value.GetInstanceID(id) && id != kInvalidEntityInstanceID;
}

bool IsEntityUnusable(WorldEntity* entity)
{
    if (entity == nullptr) return true;
    if (IsLocalPlayer(entity)) return false;
    // Example: flags 0x40 give true, 0x48 give false because 0x08 cancels 0x40, and 0 gives false.
    return (entity->stateFlags & 0x40) != 0 && (entity->stateFlags & 0x08) == 0;
}

bool GetEntityRelationState(WorldEntity* first, WorldEntity* second, std::uint32_t& out)
{
    if (first == nullptr || second == nullptr || first->instanceID == second->instanceID) return false;
    if (!InstanceIDHasFlag3(first->instanceID) || !InstanceIDHasFlag3(second->instanceID)) return false;
    const std::uint32_t a = EnumOrZero(first, kRelation);
    const std::uint32_t b = EnumOrZero(second, kRelation);
    // The order of the arguments matters, and a zero in second is tested before equality. With
    // values 7 and 0 the result is 0x1000032D, with 0 and 7 it is 0x1000032B, with 7 and 7 it is
    // 0x1000032C, and with 0 and 0 it is 0x1000032D again.
    out = b == 0 ? 0x1000032D : (a == b ? 0x1000032C : 0x1000032B);
    return true;
}

// Reads through Inq, without the class fallback that BoolWithClass uses, so a value held only by
// the class may give a different answer there.
bool ReadEntityBool(WorldEntity* entity, PropertyID id, bool fallback)
{
    PropertyValue value;
    bool flag = fallback;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::Bool)
        return fallback;
    return value.GetBool(flag) ? flag : fallback;
}

std::uint32_t ReadEntityEnum(WorldEntity* entity, PropertyID id, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    return ReadEnum(entity, id, value) ? value : fallback;
}

std::int32_t ReadEntityInt(WorldEntity* entity, PropertyID id, std::int32_t fallback)
{
    PropertyValue value;
    std::int32_t number = fallback;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::Int)
        return fallback;
    return value.GetInt(number) ? number : fallback;
}

std::uint32_t ReadEntityDataId(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    std::uint32_t did = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::UInt32)
        return 0;
    return value.GetUInt(did) ? did : 0;
}

InstanceID ReadEntityInstance(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    std::uint64_t instance = kInvalidEntityInstanceID;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::InstanceID)
        return kInvalidEntityInstanceID;
    return value.GetInstanceID(instance) ? instance : kInvalidEntityInstanceID;
}

bool IsLocalPlayerGateOpen()
{
    if (!InvokeScript_09E7_000C()) return false;
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    if (id == kInvalidEntityInstanceID) return true;
    // Flag 0 is tested first, so an id that has it is decided by the script even if flag 2 or 3 is
    // also set. An id with none of the three flags leaves the gate open.
    if (InstanceIDHasFlag0(id)) return InvokeScript_0BD6_0006(49);
    return !InstanceIDHasFlag2(id) && !InstanceIDHasFlag3(id);
}

bool StoreAvailable()
{
    return InvokeScript_09E7_000C();
}

bool IsFeatureIdAllowed(std::uint32_t id)
{
    return id != 0x100001B1 || InvokeScript_09E7_000C();
}

bool MapFeatureId(std::uint32_t& id)
{
    // A false result means that id is unchanged, either because it is another id or because the
    // script allows this one.
    if (id != 0x100001B1 || InvokeScript_09E7_000C()) return false;
    id = 0x100001B0;
    return true;
}

std::uint32_t FlagEntityAndNotify(WorldEntity* entity, WorldEntity* other, bool flag)
{
    if (entity == nullptr) return 0;
    if (flag) {
        // The write comes before the parent test below, so the property is set even when the
        // function then returns 0 without running the script.
        PropertyValue value(0x1000090A);
        if (value.SetBool(true)) EntityProperties::Set(entity, value);
    }
    if (other != nullptr) {
        WorldEntity* parent = GetParentEntity(other);
        // Parent and entity are matched by instance id, not by pointer. An other without a parent
        // does not stop the script.
        if (parent != nullptr && parent->instanceID == entity->instanceID) return 0;
    }
    return static_cast<std::uint32_t>(InvokeEntityScript_01D6_0005(entity));
}

namespace {

// The root entity's placement, its radius from float 1682 times the x scale (827) when positive.
PlacedObject PlaceForDistance(WorldEntity* entity)
{
    WorldEntity* root = GetRootEntity(entity);
    // Falls back to the entity itself when no root is found; the radius and scale below are read
    // from that same choice.
    PlacedObject placed = PlacedObject::FromEntity(root != nullptr ? root : entity, false, -1.0);
    PropertyValue radius, scale;
    float r = 0.0f;
    Vec3 s;
    WorldEntity* source = root != nullptr ? root : entity;
    // Both properties must exist with the right type and give a positive product, otherwise the
    // radius set by FromEntity stays. A radius of 0.5 with an x scale of 2 gives 1.0; the y and z
    // scales are not used.
    if (EntityProperties::Inq(source, 1682, radius) && radius.GetType() == PropertyType::Float && radius.GetFloat(r) &&
        EntityProperties::Inq(source, 827, scale) && scale.GetType() == PropertyType::Vector3 && scale.GetVector3(s) &&
        r * s.x > 0.0f)
        placed.radius = r * s.x;
    return placed;
}

} // namespace

float GetDistanceToLocalPlayer(InstanceID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return -1.0f;
    // The player's own id returns before any lookup or placement work, so 0.0 does not depend on a
    // valid position.
    if (id == player->instanceID) return 0.0f;
    if (id == kInvalidEntityInstanceID) return -1.0f;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return -1.0f;
    const PlacedObject a = PlaceForDistance(player);
    const PlacedObject b = PlaceForDistance(entity);
    float distance = -1.0f;
    // A negative result means the distance is unknown, so callers must test for it before
    // comparing with a range: -1.0 would pass as near.
    if (!a.position.IsValid() || !b.position.IsValid() || !ComputeObjectDistance(a, b, true, distance)) return -1.0f;
    return distance;
}
