#include "plugin/bindings/gameplay/GameplayServices.h"

#include <utility>

#include "core/ports/PortOverrides.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/entities/EntityObjectTable.h"
#include "game/client/ui/social/groups/GroupWindowsPorts.h"

namespace {

class ProgramGameplayQueries final : public GameplayQueries {
public:
    // The first object the game state keeps for the member with the pet flag; none before the
    // program made its table.
    InstanceID FindMemberPet(InstanceID member) override
    {
        const EntityObjectTable* table = FindEntityObjectTable();
        return table != nullptr ? table->FirstWithFlags(member, EntityObjectTable::kPetFlag) : kInvalidEntityInstanceID;
    }
    // A statistic's (base, current) pair is the game scripts' answer for its number (0x01C80009,
    // the one call of that form the plug-in layer makes). The call takes no entity, so the pair is
    // the game's for the statistic alone; a run that does not finish gives no pair.
    bool QueryStatistic(WorldEntity*, std::int32_t type, IntPair& out) override
    {
        std::int32_t base = 0, current = 0;
        if (InvokeScript_01C8_0009(type, base, current) != RunStatus::Finished) return false;
        out = IntPair{base, current};
        return true;
    }
    bool QueryClassResource(std::int32_t kind, PropertyID& id, StringInfo& name) override
    {
        std::int32_t property = 0;
        if (!InvokeScript_011B_0001(kind, property, name)) return false;
        id = static_cast<PropertyID>(property);
        return true;
    }
    // The purse the game's scripts keep for the entity (0x01940004); a call that gives no
    // answer reads 0, as the game's other purse readers take it.
    bool QueryMoney(WorldEntity* entity, std::int32_t& out) override
    {
        if (entity == nullptr) return false;
        out = static_cast<std::int32_t>(InvokeScript_0194_0004(entity));
        return true;
    }
    // The effects the game's scripts list for the entity (0x010B0020); false when the call does
    // not complete.
    bool QueryEffects(WorldEntity* entity, std::vector<GameplayEffectRecord>& out) override
    {
        if (entity == nullptr) return false;
        Buffer<ScriptEffectRecord> records;
        if (!InvokeEntityScript_010B_0020(entity, records)) return false;
        for (std::uint32_t i = 0; i < records.Count(); ++i) out.push_back(records[i]);
        return true;
    }
    // The warden's gambit limit is the game scripts' answer (0x08E00001), asked without
    // arguments, so also without the entity; a call that gives no answer is no limit to report.
    bool QueryMaxGambitCount(WorldEntity*, std::uint32_t& out) override
    {
        std::uint32_t count = 0;
        if (InvokeScript_08E0_0001(count) != RunStatus::Finished) return false;
        out = count;
        return true;
    }
    // The party is the entity's group: none unless the group test says it has one and the
    // group query answers a group with an id.
    bool QueryPartyId(WorldEntity* entity, InstanceID& out) override
    {
        ScriptQueryResult group;
        if (!QueryEntityGroup(entity, group)) return false;
        out = group.owner;
        return true;
    }
    // The members in the query's order; the leader is the member the local player's leader
    // test names.
    bool QueryParty(WorldEntity* entity, GameplayPartyRecord& out) override
    {
        ScriptQueryResult group;
        if (!QueryEntityGroup(entity, group)) return false;
        out.party = group.owner;
        out.leader = kInvalidEntityInstanceID;
        out.members.clear();
        WorldEntity* player = GetLocalPlayerEntity();
        for (auto it = group.Begin(); it != group.End(); ++it) {
            GameplayPartyMemberRecord member = PartyMemberOf(it->value);
            member.id = it->key;
            if (out.leader == kInvalidEntityInstanceID && player != nullptr && InvokeScript_019D_000D(player, member.id))
                out.leader = member.id;
            out.members.push_back(std::move(member));
        }
        return true;
    }
    bool IsAssistTarget(InstanceID member) override { return InvokeScript_0123_0005(member); }
    InstanceID QueryScriptInstanceID(WorldEntity* entity) override
    {
        return entity != nullptr ? InvokeScript_0187_0002(entity) : kInvalidEntityInstanceID;
    }
    // The local player's entity script takes the target (0x01D60001); a run that does not
    // finish took nothing.
    bool SelectEntity(WorldEntity* localPlayer, InstanceID target) override
    {
        if (localPlayer == nullptr) return false;
        return InvokeEntityScript_01D6_0001(localPlayer, target) == RunStatus::Finished;
    }
    // The game's context-menu entry for an entity takes its name and its id (0x00040001); what
    // it answers is not used.
    void ShowEntityContextMenu(InstanceID id, const StringInfo& name) override
    {
        InvokeScript_0004_0001(id, name);
    }
    // A skill's type: a mount skill when the local player's script says so for it (0x017A0140),
    // a gambit when the game's scripts say so (0x017A013F); the answer is the flag the call
    // writes, which stays false when the run does not complete.
    bool IsMountSkill(WorldEntity* localPlayer, std::uint32_t skill, bool& out) override
    {
        if (localPlayer == nullptr) return false;
        bool mount = false;
        InvokeEntityScript_017A_0140(localPlayer, static_cast<std::int32_t>(skill), mount);
        out = mount;
        return true;
    }
    bool IsGambitSkill(std::uint32_t skill, bool& out) override
    {
        bool gambit = false;
        InvokeScript_017A_013F(static_cast<std::int32_t>(skill), gambit);
        out = gambit;
        return true;
    }
    // The skill questions are the game scripts' (usable 0x017A0152, cooldown 0x017A0130, reset
    // time 0x017A00E9), asked with the skill's DataID. A usable test that does not complete is
    // the answer false; a cooldown or reset time that is not written stays -1.
    bool IsSkillUsable(std::uint32_t skill, bool& out) override
    {
        std::int32_t value = 0;
        out = InvokeScript_017A_0152(static_cast<std::int32_t>(skill), value);
        return true;
    }
    bool QuerySkillCooldown(std::uint32_t skill, float& out) override
    {
        float cooldown = -1.0f;
        InvokeScript_017A_0130(static_cast<std::int32_t>(skill), cooldown);
        out = cooldown;
        return true;
    }
    bool QuerySkillResetTime(std::uint32_t skill, double& out) override
    {
        double reset = -1.0;
        float cooldown = -1.0f;
        if (InvokeScript_017A_00E9(static_cast<std::int32_t>(skill), reset, cooldown) != RunStatus::Finished)
            return false;
        out = reset;
        return true;
    }
};

ProgramGameplayQueries g_programQueries;
GameplayQueries* g_queries = nullptr;

} // namespace

GameplayPartyMemberRecord PartyMemberOf(const NamedLocation& entry)
{
    GameplayPartyMemberRecord member;
    member.id = GroupEntryMember(entry);
    member.name = entry.name;
    member.level = static_cast<std::int32_t>(GroupEntryLevel(entry));
    member.classValue = GroupEntryClass(entry);
    return member;
}

bool GameplayQueries::SelectEntity(WorldEntity*, InstanceID) { return false; }
void GameplayQueries::ShowEntityContextMenu(InstanceID, const StringInfo&) {}
bool GameplayQueries::QueryPartyId(WorldEntity*, InstanceID&) { return false; }
bool GameplayQueries::QueryParty(WorldEntity*, GameplayPartyRecord&) { return false; }
bool GameplayQueries::IsAssistTarget(InstanceID) { return false; }
InstanceID GameplayQueries::FindMemberPet(InstanceID) { return kInvalidEntityInstanceID; }
bool GameplayQueries::QueryStatistic(WorldEntity*, std::int32_t, IntPair&) { return false; }
bool GameplayQueries::QueryArmor(WorldEntity*, IntPair&) { return false; }
bool GameplayQueries::QueryResistance(WorldEntity*, std::uint32_t, float&) { return false; }
bool GameplayQueries::QueryMoney(WorldEntity*, std::int32_t&) { return false; }
bool GameplayQueries::QueryEffects(WorldEntity*, std::vector<GameplayEffectRecord>&) { return false; }
bool GameplayQueries::QueryMaxGambitCount(WorldEntity*, std::uint32_t&) { return false; }
bool GameplayQueries::QueryClassResource(std::int32_t, PropertyID&, StringInfo&) { return false; }
InstanceID GameplayQueries::QueryScriptInstanceID(WorldEntity*) { return kInvalidEntityInstanceID; }
bool GameplayQueries::IsSkillUsable(std::uint32_t, bool&) { return false; }
bool GameplayQueries::QuerySkillCooldown(std::uint32_t, float&) { return false; }
bool GameplayQueries::QuerySkillResetTime(std::uint32_t, double&) { return false; }
bool GameplayQueries::IsMountSkill(WorldEntity*, std::uint32_t, bool&) { return false; }
bool GameplayQueries::IsGambitSkill(std::uint32_t, bool&) { return false; }

// Read from the program's class: what it does not declare again answers from the port's body.
// The member's pet needs the game state's table of owned objects, so it waits for the table too.
PortMethods GameplayQueriesMethods()
{
    using Owner = ProgramGameplayQueries;
    using Port = GameplayQueries;
    PortMethods methods = MethodsByInstalled(WhichIsInstalled<Owner>(GetGameplayQueries()),
                                             {
                                                 QORIN_PORT_METHOD(Owner, Port, SelectEntity),
                                                 QORIN_PORT_METHOD(Owner, Port, ShowEntityContextMenu),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryPartyId),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryParty),
                                                 QORIN_PORT_METHOD(Owner, Port, IsAssistTarget),
                                                 QORIN_PORT_METHOD(Owner, Port, FindMemberPet),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryStatistic),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryArmor),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryResistance),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryMoney),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryEffects),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryMaxGambitCount),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryClassResource),
                                                 QORIN_PORT_METHOD(Owner, Port, QueryScriptInstanceID),
                                                 QORIN_PORT_METHOD(Owner, Port, IsSkillUsable),
                                                 QORIN_PORT_METHOD(Owner, Port, QuerySkillCooldown),
                                                 QORIN_PORT_METHOD(Owner, Port, QuerySkillResetTime),
                                                 QORIN_PORT_METHOD(Owner, Port, IsMountSkill),
                                                 QORIN_PORT_METHOD(Owner, Port, IsGambitSkill),
                                             });
    const GameplayQueries& installed = GetGameplayQueries();
    if (typeid(installed) == typeid(Owner) && FindEntityObjectTable() == nullptr)
        methods.standIn.insert(methods.standIn.begin(), "FindMemberPet");
    return methods;
}

GameplayQueries& GetGameplayQueries()
{
    return g_queries != nullptr ? *g_queries : g_programQueries;
}

GameplayQueries* SetGameplayQueries(GameplayQueries* queries)
{
    GameplayQueries* previous = g_queries;
    g_queries = queries;
    return previous;
}

void RequestGameplayUpdate(UIElementObserver* observer, bool on)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || observer == nullptr) return;
    if (on)
        manager->AddUpdateRequest(observer, kGameplayUpdateKind);
    else
        manager->RemoveUpdateRequest(observer, kGameplayUpdateKind);
}
