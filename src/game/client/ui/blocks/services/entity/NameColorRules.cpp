/*
 * Picks a name colour code by sorting an entity into object, player or other through its type
 * flags, then running the checks of that kind until one settles the code. The same type-flag and
 * alignment tests decide friendship, which in turn steers what a targeting command does. Entities
 * are looked up afresh on each call and nothing is cached here.
 */
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace {

constexpr PropertyID kRank = 0x100002A7;
constexpr std::uint32_t kPropertyCollectionType = 50;

// Every bit of kind must be present, not just one: flags 0x2004F against kind 0x1004F leave 0x4F,
// so the test fails.
bool HasKind(std::uint32_t flags, std::uint32_t kind)
{
    return (flags & kind) == kind;
}


// The first matching check wins: the marking bool, then the colour of a linked data object, then
// the state enum, then the scripts. A linked data object therefore settles the code even when its
// own rank is missing and it yields kOther.
std::uint32_t ObjectCode(WorldEntity* e)
{
    if (ReadEntityBool(e, 0x100014EA, false)) return namecolor::kMarked;
    if (const std::uint32_t did = ReadEntityDataId(e, 0x10005F3B); did != InvalidDID) return GetDataObjectColorCode(did);
    if (ReadEntityEnum(e, 0x100005D6, 4) != 4) return namecolor::kStateObject;
    if (InvokeEntityScript_0124_0003(e) ||
        (InvokeEntityScript_0124_0002(e) && !InvokeEntityScript_0124_0009(e) && !InvokeEntityScript_0124_0001(e)))
        return namecolor::kScriptedObject;
    // The script writes a signed number, so the code travels through an int32 and is cast back. A
    // run that does not finish gives the default, whatever it may have written.
    std::int32_t code = static_cast<std::int32_t>(namecolor::kDefault);
    if (InvokeEntityScript_0104_0001(e, code) != RunStatus::Finished) return namecolor::kDefault;
    return static_cast<std::uint32_t>(code);
}

// A relation state between the local player and e overrides everything else. After it come the
// scripted colours, then the grouped colour, then the flagged one, so a flagged player who is also
// grouped shows as grouped. Without a local player the plain player code is returned.
std::uint32_t PlayerCode(WorldEntity* e)
{
    std::uint32_t code = namecolor::kPlayer;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return code;
    std::uint32_t relation = 0;
    if (GetEntityRelationState(player, e, relation)) return relation;
    if (ReadEntityBool(e, 0x10001298, false)) code = namecolor::kFlaggedPlayer;
    if (e->instanceID != player->instanceID && InvokeScript_019D_000B(player, e->instanceID))
        return InvokeScript_0123_0003() ? namecolor::kScriptedPlayerAlternative : namecolor::kScriptedPlayer;
    if ((code == namecolor::kPlayer || code == namecolor::kFlaggedPlayer) &&
        InvokeEntityScript_016C_0018(player, e->instanceID))
        return namecolor::kGrouped;
    return code;
}

} // namespace

std::uint32_t NameColorForRank(std::uint32_t value)
{
    // The same table that gives the stat property of a class value.
    return game_properties::StatPropertyForClass(value);
}

std::uint32_t GetDataObjectColorCode(std::uint32_t did)
{
    // The reference from GetDBObject is given back below even when the object is not a
    // DBProperties, so the release tests object and not the cast result. The code is worked out
    // before the release because properties points into that object.
    DBObject* object = GetDBObject(did, kPropertyCollectionType);
    auto* properties = dynamic_cast<DBProperties*>(object);
    std::uint32_t code = namecolor::kOther;
    if (properties != nullptr) {
        PropertyValue value;
        if (properties->Get(kRank, value) &&
            (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName))
            code = NameColorForRank(value.GetWord32());
    }
    if (object != nullptr) object->Release();
    return code;
}

// Objects are tested before players, and an entity that matches none of the three kinds takes its
// class's stat property as its code.
std::uint32_t GetEntityNameColorCode(WorldEntity* entity)
{
    if (entity == nullptr) return namecolor::kDefault;
    const std::uint32_t flags = GetEntityTypeFlags(entity);
    if (HasKind(flags, 0x1004F)) return ObjectCode(entity);
    if (HasKind(flags, 0x2004F)) return namecolor::kMarked;
    if (!HasKind(flags, 0x1F)) return game_properties::GetClassStatProperty(entity);
    return PlayerCode(entity);
}

std::uint32_t GetEntityNameColorCodeById(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return namecolor::kDefault;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    return entity != nullptr ? GetEntityNameColorCode(entity) : namecolor::kDefault;
}

// Only b is tested for being a player; a is compared by alignment and state alone. Equal alignment
// is required, and the exception needs both sides: if a names b but b names someone else, they are
// still friendly.
bool AreFriendlyPlayers(WorldEntity* a, WorldEntity* b)
{
    if (a == nullptr || b == nullptr || !HasKind(GetEntityTypeFlags(b), 0x1F)) return false;
    if (GetEntityAlignmentCode(a) != GetEntityAlignmentCode(b)) return false;
    const bool bothInState5 = ReadEntityEnum(a, 0x10000F89, 0) == 5 && ReadEntityEnum(b, 0x10000F89, 0) == 5;
    if (bothInState5 && ReadEntityInstance(a, 0x10000749) == b->instanceID &&
        ReadEntityInstance(b, 0x10000749) == a->instanceID)
        return false;
    return true;
}

bool IsEntityAlignment3(InstanceID id)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    return entity != nullptr && GetEntityAlignmentCode(entity) == 3;
}

bool IsNonPlayerOrFlagged(WorldEntity* entity)
{
    if (!HasKind(GetEntityTypeFlags(entity), 0xF)) return true;
    return ReadEntityBool(entity, 0x10000F53, false);
}

namespace {

constexpr std::uint32_t kCommandUse = 76;
constexpr std::uint32_t kCommandForcedUse = 0x100000BD;
constexpr std::uint32_t kCommandSelectAndUse = 51;
// The InstanceID of the entity an entity stands for.
constexpr std::uint32_t kStandsForProperty = 2806;

void UseEntity(WorldEntity* player, WorldEntity* entity, bool forced)
{
    FlagEntityAndNotify(player, entity, forced);
}

} // namespace

// Resolves the id to a live entity, lets scripts veto or take over, sets the target, then uses the
// entity or treats it as a friend. A return of 0 means no command is left over, which covers
// refusals as well as success.
std::uint32_t TargetEntityForCommand(InstanceID id, std::uint32_t command)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    const bool acting = command == kCommandUse || command == kCommandForcedUse || command == kCommandSelectAndUse;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) {
        if (WorldEntity* known = GetEntityByInstanceID(id)) {
            const InstanceID standIn = ReadEntityInstance(known, kStandsForProperty);
            if ((entity = GetLiveEntityByInstanceID(standIn)) != nullptr) id = standIn;
        }
    }
    if (entity == nullptr && acting) return command;
    InstanceID current = kInvalidEntityInstanceID;
    GetEntityTargetId(current, player);
    // The script gets the first say only for a use command on an id that is not yet the target. A
    // finished run with a non-zero answer ends the call before the target changes.
    if (IsKind2InstanceID(id) && id != current && (command == kCommandUse || command == kCommandForcedUse)) {
        std::uint32_t handed = 0;
        if (InvokeScript_01B2_0001(entity, player, 1, 0, handed) == RunStatus::Finished && handed != 0) return 0;
    }
    if (entity != nullptr) {
        if (!InvokeEntityScript_0115_0004(entity)) return 0;
        // An entity that stands for another (its selection proxy) selects and is used as that one.
        const InstanceID proxyId = ReadEntityInstance(entity, kStandsForProperty);
        if (WorldEntity* proxy = GetLiveEntityByInstanceID(proxyId)) {
            entity = proxy;
            id = proxyId;
        }
    } else {
        id = kInvalidEntityInstanceID;
    }
    InvokeEntityScript_01D6_0001(player, id);
    if (const DID sound = LookupKeyedDataId(11, 0); sound != InvalidDID) PlayUISoundAtVolume(sound, 1.0f);
    // This command uses the entity without the friendly-player check below. The entity cannot be
    // null here, since an acting command without one has already returned.
    if (command == kCommandSelectAndUse) {
        UseEntity(player, entity, false);
        return 0;
    }
    if ((command != kCommandUse && command != kCommandForcedUse) || id == kInvalidEntityInstanceID) return 0;
    if (AreFriendlyPlayers(player, entity)) {
        PropertyValue name;
        StringInfo text;
        if (EntityProperties::Inq(entity, 852, name) && name.GetType() == PropertyType::StringInfo) name.GetStringInfo(text);
        InvokeScript_0004_0001(id, text);
        return 0;
    }
    UseEntity(player, entity, command == kCommandForcedUse);
    return 0;
}
