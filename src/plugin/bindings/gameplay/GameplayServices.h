// What the gameplay script objects ask of the game layer beyond the entity, property and notice
// services: the game script queries (selection, context menu, party record, statistics,
// resistances, skills, gambits), the records their notices carry, and the deferred update of
// kind 7 they ask the UI element manager for.
//
// GameplayQueries answers failure for every query (the initial values then stand); the
// program's default answers those whose game script the game names (the class resource,
// 0x011B0001, an entity's script-side InstanceID, 0x01870002, its money, 0x01940004, its
// effects, 0x010B0020, the warden's gambit limit, 0x08E00001, the selection, 0x01D60001, the
// context menu, 0x00040001, a skill's usable test, cooldown and reset time, 0x017A0152,
// 0x017A0130, 0x017A00E9, and its type, 0x017A0140, 0x017A013F), and the party through the
// group scripts the game's own group lists ask: the group test 0x019D000E, the group query
// 0x019D000F (its owner is the party's id, its entries the members), the leader test
// 0x019D000D and the assist test 0x01230005. Tests install their own.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeArguments.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/plain/ScriptEffectRecord.h"

class UIElementObserver;
class WorldEntity;

// The record an effect notice (0x10000180, 0x10000206, 0x10000097) carries as its object: the
// game's effect record, the only object those notices' script natives pass on.
using GameplayEffectRecord = ScriptEffectRecord;

// One member of the party record, as the party and its member objects keep it.
struct GameplayPartyMemberRecord {
    InstanceID id = kInvalidEntityInstanceID;
    StringInfo name;
    std::int32_t level = 0;
    std::uint32_t classValue = 0;
    bool flag = false;
    bool linkDead = false;
    bool voiceEnabled = false;
};

struct GameplayPartyRecord {
    InstanceID party = kInvalidEntityInstanceID;
    InstanceID leader = kInvalidEntityInstanceID;
    std::vector<GameplayPartyMemberRecord> members;
};

// The notice objects of those notices, as the records they are.

inline const GameplayEffectRecord* EffectRecordOf(const NoticeObject* object)
{
    return static_cast<const GameplayEffectRecord*>(object);
}
// The party's member notices (added 0x100002F6, changed 0x10000212, pet 0x100000CC and
// 0x100000FE) carry the game's group entry of the member, the record the group query lists
// (a NamedLocation: its member by GroupEntryMember, name its name, word1 its class), read as the
// fellowship list reads the same notices.
inline const NamedLocation* GroupEntryOf(const NoticeObject* object)
{
    return static_cast<const NamedLocation*>(object);
}
GameplayPartyMemberRecord PartyMemberOf(const NamedLocation& entry);

// The plug-in features the gameplay objects test besides their classes'.
inline constexpr std::uint32_t kEffectFeature = 152;
inline constexpr std::uint32_t kEffectListFeature = 153;
inline constexpr std::uint32_t kLocalPlayerFeature = 151;
inline constexpr std::uint32_t kPartyFeature = 202;
inline constexpr std::uint32_t kPartyMemberFeature = 203;
inline constexpr std::uint32_t kSkillListFeature = 217;

class GameplayQueries {
public:
    virtual ~GameplayQueries() = default;

    // Selection of the target for the local player; true when the game took it.
    virtual bool SelectEntity(WorldEntity* localPlayer, InstanceID target);
    virtual void ShowEntityContextMenu(InstanceID id, const StringInfo& name);
    // The party the entity belongs to: its id, and the whole record.
    virtual bool QueryPartyId(WorldEntity* entity, InstanceID& out);
    virtual bool QueryParty(WorldEntity* entity, GameplayPartyRecord& out);
    virtual bool IsAssistTarget(InstanceID member);
    // The first owned object of a member with flag bit 0 (its pet), or the invalid id.
    virtual InstanceID FindMemberPet(InstanceID member);
    // Statistic 1-5 (vitality, agility, fate, might, will; 6, 7 a mount's): (base, current).
    virtual bool QueryStatistic(WorldEntity* entity, std::int32_t type, IntPair& out);
    virtual bool QueryArmor(WorldEntity* entity, IntPair& out);
    virtual bool QueryResistance(WorldEntity* entity, std::uint32_t mask, float& out);
    virtual bool QueryMoney(WorldEntity* entity, std::int32_t& out);
    // The entity's active effects.
    virtual bool QueryEffects(WorldEntity* entity, std::vector<GameplayEffectRecord>& out);
    // The warden's gambit limit; the entity may be null (a bound warden whose entity is away).
    virtual bool QueryMaxGambitCount(WorldEntity* entity, std::uint32_t& out);
    // The class resource of a kind: its PropertyID and its name.
    virtual bool QueryClassResource(std::int32_t kind, PropertyID& id, StringInfo& name);
    // The InstanceID the entity's script side answers (the invalid id when it has none).
    virtual InstanceID QueryScriptInstanceID(WorldEntity* entity);
    // Skills by the handle of the game's skill object.
    virtual bool IsSkillUsable(std::uint32_t skill, bool& out);
    virtual bool QuerySkillCooldown(std::uint32_t skill, float& out);
    virtual bool QuerySkillResetTime(std::uint32_t skill, double& out);
    virtual bool IsMountSkill(WorldEntity* localPlayer, std::uint32_t skill, bool& out);
    virtual bool IsGambitSkill(std::uint32_t skill, bool& out);
};

// Which of the queries' methods answer from the port's bodies in the running client.
struct PortMethods;
PortMethods GameplayQueriesMethods();

// The installed queries (the program's default when none is); Set answers the previous one
// (null for the default).
GameplayQueries& GetGameplayQueries();
GameplayQueries* SetGameplayQueries(GameplayQueries* queries);

// The deferred update of kind 7 through the UI element manager; nothing without one.
inline constexpr std::uint32_t kGameplayUpdateKind = 7;
void RequestGameplayUpdate(UIElementObserver* observer, bool on);
