/*
 * Decides how the client reacts to combat records and damage reports, and carries the reaction out
 * through scripts, hit properties and notices. Damage reports are first turned into combat
 * records, so both kinds of input end in HandleCombatRecord or in the shared filling of hit
 * properties. HandleCombatRecord chooses by record kind, PlayHitScripts resolves and runs the
 * script keys, and FillHitProperties supplies their parameters. The combat rules look at entities
 * through g_rulesWorld, which SetRulesWorld can replace. RegisterGameRulesService files the
 * service in the registry and makes it the damage report handler.
 */
#include "game/client/state/GameRulesService.h"

#include "core/math/Heading.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

constexpr std::uint32_t kAllowRestrictedProperty = 0x10003037;
constexpr std::uint32_t kPlayerFlagProperty = 0x1000330F;
constexpr std::uint32_t kOwnerProperty = 0x10000C6F;
constexpr std::uint32_t kLinkedPlayerProperty = 0x10000B70;
constexpr std::uint32_t kUsesAlignmentProperty = 0x10005D81;
constexpr std::uint32_t kAlignmentProperty = 0x1000069B;
constexpr std::uint32_t kAffectBitsProperty = 0x1000087A;
constexpr std::uint32_t kHitClassProperty = 0x10000BA4;
constexpr std::uint32_t kAttackSourceProperty = 0x100009E4;
constexpr std::uint32_t kTargetKindAlways = 15;

// The built-in world, answering from the client's entities. The property reads share Read, so an
// unknown id and a property the entity lacks both come back as false; callers preset their result
// or test the return value.
class EntityRulesWorld final : public RulesWorld {
public:
    InstanceID LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        // A player id whose entity cannot be found counts as no player, so callers need only
        // compare with the invalid id.
        return GetEntityByInstanceID(id) != nullptr ? id : kInvalidEntityInstanceID;
    }
    bool IsLive(InstanceID id) override { return GetLiveEntityByInstanceID(id) != nullptr; }
    bool ReadInstanceID(InstanceID id, std::uint32_t property, InstanceID& out) override
    {
        PropertyValue value;
        // The type is tested first, so a property of another type is a failed read and not an id.
        return Read(id, property, value) && value.GetType() == PropertyType::InstanceID && value.GetInstanceID(out);
    }
    bool ReadBool(InstanceID id, std::uint32_t property, bool& out) override
    {
        PropertyValue value;
        return Read(id, property, value) && value.GetBool(out);
    }
    bool ReadInt(InstanceID id, std::uint32_t property, std::int32_t& out) override
    {
        PropertyValue value;
        return Read(id, property, value) && value.GetInt(out);
    }
    // Reads through the signed getter and keeps the bits, so a stored -1 arrives as 0xFFFFFFFF.
    // The result is written only on success.
    bool ReadWord(InstanceID id, std::uint32_t property, std::uint32_t& out) override
    {
        PropertyValue value;
        std::int32_t word = 0;
        if (!Read(id, property, value) || !value.GetInt(word)) return false;
        out = static_cast<std::uint32_t>(word);
        return true;
    }

private:
    static bool Read(InstanceID id, std::uint32_t property, PropertyValue& out)
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        return entity != nullptr && EntityProperties::Inq(entity, property, out);
    }
};

EntityRulesWorld g_entityRulesWorld;
// Never null: it starts at the built-in world, and SetRulesWorld puts that back when given null.
// The rules therefore use it without a check.
RulesWorld* g_rulesWorld = &g_entityRulesWorld;

// True only when there is a local player, the property can be read as a bool and its value is
// true; the three failing cases are not told apart.
bool PlayerBool(std::uint32_t property)
{
    const InstanceID player = g_rulesWorld->LocalPlayer();
    bool value = false;
    return player != kInvalidEntityInstanceID && g_rulesWorld->ReadBool(player, property, value) && value;
}

// The hit properties.
constexpr std::uint32_t kHitSourceProperty = 0x1000193F;
constexpr std::uint32_t kHitTargetKindProperty = 0x100006BD;
constexpr std::uint32_t kHitDamageTypeProperty = 0x100006BC;
constexpr std::uint32_t kHitVitalProperty = 0x1000078C;
constexpr std::uint32_t kHitBearingProperty = 0x1000078B;
constexpr std::uint32_t kHitDamageScriptProperty = 0x10000879;
constexpr std::uint32_t kHitClassOfAttackProperty = 0x10000A4C;
constexpr std::uint32_t kHitStyleProperty = 0x10000211;
// An entity that takes reported hits says so with 4 here.
constexpr std::uint32_t kHitReceiverProperty = 0x100005D6;
constexpr std::uint32_t kHitReceiverValue = 4;
constexpr std::uint32_t kRecordKindDamage = 256, kRecordKindHeal = 512, kRecordKindText = 0x8000,
                        kRecordKindVital = 0x10000;
// The record kind that names no record.
constexpr std::uint32_t kNoRecordKind = 0;

// A word as the property's definition types it (enumeration, integer or unsigned), put in only
// when the collection lacks the property.
void AddWordIfAbsent(PropertyCollection& out, std::uint32_t id, std::uint32_t word, bool enumOnly = false)
{
    if (out.Contains(id)) return;
    PropertyValue value(id);
    bool set = false;
    // The type comes from the property id given to the constructor. With enumOnly an integer
    // property is left absent, and so is one of any type not listed here.
    switch (value.GetType()) {
    case PropertyType::Enum: set = value.SetEnum(word); break;
    case PropertyType::Int: set = !enumOnly && value.SetInt(static_cast<std::int32_t>(word)); break;
    case PropertyType::UInt32: set = !enumOnly && value.SetUInt(word); break;
    default: break;
    }
    if (set) out.Set(value);
}

void AddFloatIfAbsent(PropertyCollection& out, std::uint32_t id, float number)
{
    if (out.Contains(id)) return;
    PropertyValue value(id);
    // A property that does not accept a float is left out of the collection.
    if (value.SetFloat(number)) out.Set(value);
}

} // namespace

// The first entry with key 1 names the entity hit; later ones are ignored. A record without such
// an entry gives the invalid id, which callers take as "no target".
InstanceID CombatRecord::Target() const
{
    for (const CombatRecordEntry& entry : entries)
        if (entry.key == 1) return entry.target;
    return kInvalidEntityInstanceID;
}

bool RulesWorld::HasScriptComponent(InstanceID id)
{
    WorldEntity* entity = GetEntityByInstanceID(id);
    return entity != nullptr && entity->GetComponent(kComponentScript) != nullptr;
}

// Does nothing when the entity is gone, so callers may pass an id without looking it up first.
void RulesWorld::RunScript(InstanceID id, std::uint32_t key, const ScriptRunParams& params)
{
    if (WorldEntity* entity = GetEntityByInstanceID(id)) RunEntityScript(entity, key, params);
}

bool RulesWorld::ResolveScripts(std::uint32_t kind, std::uint32_t a, std::uint32_t, MonitorRequestRecord& out)
{
    // The binding of 0x01000001 carries two words before the record.
    return InvokeScript_0100_0001(static_cast<std::int32_t>(kind), static_cast<std::int32_t>(a), out) ==
           RunStatus::Finished;
}

float RulesWorld::DamageScript(InstanceID target, const DamageReport& damage)
{
    return InvokeEntityScript_0183_0002(GetEntityByInstanceID(target), damage);
}

void RulesWorld::ReportHitScript(const CombatRecord& record)
{
    // The source goes to the script beside the entry, so the entry names the entity hit.
    DamageEntry entry;
    entry.entryWord = record.kind;
    entry.SetInstanceA(record.Target());
    entry.SetInstanceB(record.owner);
    entry.auxWord = record.targetKind;
    entry.extraWord = record.text;
    entry.SetReportA(record.damage);
    InvokeScript_0180_0001(record.id, static_cast<std::int32_t>(record.kind), entry);
}

// Needs a position for both entities and a heading between the positions. When any of these fails,
// degrees keeps the caller's value.
bool RulesWorld::HeadingTo(InstanceID from, InstanceID to, float& degrees)
{
    Position a, b;
    Heading heading;
    if (!GetEntityPositionByInstanceID(from, a) || !GetEntityPositionByInstanceID(to, b) ||
        !GetHeadingTo(a, b, heading))
        return false;
    degrees = heading.GetDegrees();
    return true;
}

void RulesWorld::FireHitNotice(InstanceID player, const std::uint32_t (&ids)[2])
{
    if (WorldEntity* entity = GetEntityByInstanceID(player))
        ECM_Physics::SendNoticeToSource_0000000A(AsNoticeEntity(entity), ids[0], ids[1]);
}

void RulesWorld::SendRecordText(std::uint32_t text)
{
    // The text lives in this local, so the pointer handed to the notice is good only until this
    // method returns.
    StringInfo shown = InvokeScript_0103_0001(static_cast<std::int32_t>(text));
    ECM_Game02::SendNotice_10000023(&shown);
}

// The pointer is borrowed: whoever passes a world must keep it alive until another one, or null
// for the built-in one, is set.
void SetRulesWorld(RulesWorld* world)
{
    g_rulesWorld = world != nullptr ? world : &g_entityRulesWorld;
}

bool IsBuiltInRulesWorld()
{
    return g_rulesWorld == &g_entityRulesWorld;
}

HRESULT GameRulesService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The caller receives its own reference and has to release it; a refused interface id leaves
    // null in out and the count untouched.
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t GameRulesService::Release()
{
    // fetch_sub returns the count before the subtraction, so a count of 2 gives left = 1 and a
    // count of 1 gives 0 and deletes. The acquire-release order makes writes from other threads'
    // earlier releases visible before the delete.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// A restriction of 0 passes without looking at the player. Any other value needs the allowing
// property on the local player, so it fails when there is no player.
bool GameRulesService::TargetAllowed(bool hasTarget, std::uint8_t restriction) const
{
    if (!hasTarget) return false;
    return restriction == 0 || PlayerBool(kAllowRestrictedProperty);
}

bool GameRulesService::LocalPlayerFlag() const
{
    return PlayerBool(kPlayerFlagProperty);
}

// The tests run from the closest tie to the loosest: the player itself, something the player owns,
// something linked to the player, and last a matching alignment.
bool GameRulesService::IsAlly(InstanceID id) const
{
    const InstanceID player = g_rulesWorld->LocalPlayer();
    // The player is matched before the liveness test, so it is its own ally even when not live.
    // The check for the invalid id stops an invalid argument from matching an absent player.
    if (player != kInvalidEntityInstanceID && id == player) return true;
    if (!g_rulesWorld->IsLive(id)) return false;
    InstanceID linked = kInvalidEntityInstanceID;
    if (player != kInvalidEntityInstanceID && g_rulesWorld->ReadInstanceID(id, kOwnerProperty, linked) &&
        linked == player)
        return true;
    // Ids of this kind count as allies through ownership alone; the linked player and the
    // alignment are not considered for them.
    if (IsKind2InstanceID(id)) return false;
    linked = kInvalidEntityInstanceID;
    if (player != kInvalidEntityInstanceID && g_rulesWorld->ReadInstanceID(id, kLinkedPlayerProperty, linked) &&
        linked == player)
        return true;
    return SameAlignment(id);
}

// The entity must state that it uses alignment. If it does and neither side has a code, both stay
// 0 and match; a player code of 2 against a missing one gives 2 and 0, which do not.
bool GameRulesService::SameAlignment(InstanceID id) const
{
    bool uses = false;
    if (!g_rulesWorld->ReadBool(id, kUsesAlignmentProperty, uses) || !uses) return false;
    const InstanceID player = g_rulesWorld->LocalPlayer();
    if (player == kInvalidEntityInstanceID) return false;
    std::int32_t mine = 0;
    std::int32_t theirs = 0;
    // A missing code reads as 0 on either side.
    g_rulesWorld->ReadInt(player, kAlignmentProperty, mine);
    g_rulesWorld->ReadInt(id, kAlignmentProperty, theirs);
    return mine == theirs;
}

// Decides whether ReportHit passes a record on. Hit records are refused outright; then target kind
// 15, or an ally as either the attacker or the record's own id, is enough. Otherwise the local
// player's bits decide.
bool GameRulesService::CanAffect(InstanceID attacker, std::uint32_t recordKind, std::uint32_t targetKind,
                                 InstanceID recordId) const
{
    if (recordKind == kRecordKindHit) return false;
    if (targetKind == kTargetKindAlways || IsAlly(attacker) || IsAlly(recordId)) return true;
    const InstanceID player = g_rulesWorld->LocalPlayer();
    std::uint32_t bits = 0;
    // Only the 0x10 bit counts: 0x30 passes, 0x0F does not. Without a player or the property the
    // answer is false.
    return player != kInvalidEntityInstanceID && g_rulesWorld->ReadWord(player, kAffectBitsProperty, bits) &&
           (bits & 0x10u) != 0;
}

// A stored class of 0 means the same as a missing property, a dead entity or an invalid id: all
// give kNoHitClass.
std::uint32_t GameRulesService::TargetHitClass(InstanceID id) const
{
    if (id == kInvalidEntityInstanceID || !g_rulesWorld->IsLive(id)) return kNoHitClass;
    std::uint32_t hitClass = 0;
    return g_rulesWorld->ReadWord(id, kHitClassProperty, hitClass) && hitClass != 0 ? hitClass : kNoHitClass;
}

// A record owner settles the matter: its class is returned even when that is kNoHitClass, with no
// fallback to the attacker. Without an owner, the attacker's source word chooses which of its
// properties holds the class.
std::uint32_t GameRulesService::AttackHitClass(InstanceID attacker, InstanceID recordOwner) const
{
    if (recordOwner != kInvalidEntityInstanceID) return TargetHitClass(recordOwner);
    std::uint32_t source = 0;
    if (!g_rulesWorld->ReadWord(attacker, kAttackSourceProperty, source)) return kNoHitClass;
    std::uint32_t property = 0;
    switch (source) {
    case 1: property = 0x1000072B; break;
    case 2: property = 0x10000D63; break;
    case 3: property = 0x1000054E; break;
    default: return kNoHitClass;
    }
    std::uint32_t hitClass = 0;
    return g_rulesWorld->ReadWord(attacker, property, hitClass) && hitClass != 0 ? hitClass : kNoHitClass;
}

// Tries the property specific to the kind, then two general ones, and ends at 1. For kind 5 with
// no 0x10000B3B but 0x100006D8 set to 7, the result is 7. A property that can be read wins even
// when it holds 0.
std::uint32_t GameRulesService::AttackStyle(InstanceID id, std::uint32_t kind) const
{
    std::uint32_t style = 0;
    if (kind == 5 && g_rulesWorld->ReadWord(id, 0x10000B3B, style)) return style;
    if (kind == 3 && g_rulesWorld->ReadWord(id, 0x10000FDB, style)) return style;
    if (g_rulesWorld->ReadWord(id, 0x100006D8, style)) return style;
    if (g_rulesWorld->ReadWord(id, 0x10000A03, style)) return style;
    return 1;
}

// May be called again: a service already filed is reused and set as the handler, and no second one
// is made. Without a registry nothing is created and no handler is set. An object of another type
// under the class id leaves the handler as it was.
void RegisterGameRulesService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(GameRulesService::ClassId, &existing) >= 0 && existing != nullptr) {
        // The registry's reference keeps the filed service alive for the handler.
        if (auto* filed = dynamic_cast<GameRulesService*>(existing)) SetDamageReportHandler(filed);
        // Lookup handed out a reference of its own, which is given back here.
        existing->Release();
        return;
    }
    auto* service = new GameRulesService();
    registry->Register(GameRulesService::ClassId, service);
    SetDamageReportHandler(service);
    service->Release();
}

// --- Damage reports ---------------------------------------------------------------------------

namespace {

DamageHandlerCounts g_damageHandlerCounts;

// A report's damage as a combat record of kind 256 aimed at the reporting entity, so that its
// reaction script and its entries hear the same hit properties as any other damage record.
CombatRecord DamageRecordOf(WorldEntity* entity, std::uint32_t kind)
{
    CombatRecord record;
    record.kind = kind;
    // Key 1 is what CombatRecord::Target looks for. With no entity the record has no target, and
    // FillHitPropertiesForRecord then adds nothing.
    if (entity != nullptr) record.entries.push_back({1u, entity->instanceID});
    return record;
}

// The vital a damage type falls on: the mask of vital 1 is type 256 alone, and every other vital
// takes every type, so the rest go to vital 2 (the vital a report shows first).
std::uint32_t VitalOfType(std::uint32_t type)
{
    return type == 256u ? 1u : 2u;
}

InstanceID IdOf(WorldEntity* entity)
{
    return entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

} // namespace

// Gathers all entries of the report into one record, so the dominant type and the most affected
// vital are worked out over the whole report. ShowDamageEntry, in contrast, makes a record for
// each entry.
void GameRulesService::AddScriptProperties(WorldEntity* entity, const DamageReportData& report, PropertyCollection& out)
{
    CombatRecord record = DamageRecordOf(entity, kRecordKindDamage);
    for (const DamageReportEntry& entry : report.entries)
        record.damage.AddDamage(VitalOfType(entry.damageType), entry.damageType, entry.amount);
    FillHitPropertiesForRecord(IdOf(entity), record, out);
}

// The damage type doubles as the record kind: an entry of type 256 is handled as
// kRecordKindDamage, while a type that matches no case in HandleCombatRecord plays nothing. The
// report number travels as the script's owner word, which PlayHitScripts passes on when resolving
// the keys.
void GameRulesService::ShowDamageEntry(WorldEntity* entity, std::uint32_t reportNumber, const DamageReportEntry& entry)
{
    // Counts entries received, whether or not the entity has a script component to react with.
    ++g_damageHandlerCounts.entriesShown;
    // The entry's damage type is one bit, and the record kinds the rules show are those bits.
    CombatRecord record = DamageRecordOf(entity, entry.damageType);
    record.damage.AddDamage(VitalOfType(entry.damageType), entry.damageType, entry.amount);
    CombatScript script;
    script.ownerWord = reportNumber;
    HandleCombatRecord(IdOf(entity), script, record);
}

void GameRulesService::OnLocalReportStart(WorldEntity* entity, std::uint32_t value)
{
    ++g_damageHandlerCounts.localStarts;
    // The script's status is dropped, so the counter above records calls and not successful runs.
    ScriptQueryA(entity, static_cast<std::int32_t>(value));
}

void GameRulesService::OnLocalReportEnd(WorldEntity* entity, std::uint32_t value)
{
    ++g_damageHandlerCounts.localEnds;
    ScriptQueryB(entity, static_cast<std::int32_t>(value));
}

bool GameRulesService::WantsReactionScript(const DamageReportData&)
{
    // A report always names its entity, and the client's report records carry no restriction
    // byte, so a report's reaction is unrestricted.
    return TargetAllowed(true, 0);
}

DamageHandlerCounts GetDamageHandlerCounts() noexcept
{
    // Returned by value: the caller holds a snapshot that later reports do not change.
    return g_damageHandlerCounts;
}

RunStatus GameRulesService::ScriptQueryA(const WorldEntity* entity, std::int32_t value) const
{
    return InvokeEntityScript_017A_0009(entity, value);
}

RunStatus GameRulesService::ScriptQueryB(const WorldEntity* entity, std::int32_t value) const
{
    return InvokeEntityScript_017A_000A(entity, value);
}

// The first property that is present decides, even when it is false; the second is read only when
// the first is missing.
bool GameRulesService::IsFlaggedObject(std::uint32_t dataId)
{
    const DBPropertiesRef object(dataId);
    bool flag = false;
    if (object.InqBool(0x10000C66, flag)) return flag;
    if (object.InqBool(0x100007F0, flag)) return flag;
    return false;
}

// --- Combat records ---------------------------------------------------------------------------

float GameRulesService::BearingTo(InstanceID entity, InstanceID target) const
{
    float degrees = 0.0f;
    // A result of 0 stands both for a real heading of 0 degrees and for an unknown one, so a
    // caller cannot tell them apart.
    if (entity == kInvalidEntityInstanceID || !g_rulesWorld->IsLive(target) ||
        !g_rulesWorld->HeadingTo(entity, target, degrees))
        return 0.0f;
    return degrees;
}

// Adds only what out lacks, so values the caller put in beforehand win over those worked out here.
// It returns true even if some property could not be set.
bool GameRulesService::FillHitProperties(InstanceID attacker, InstanceID target, InstanceID source,
                                         const CombatRecord& record, PropertyCollection& out) const
{
    if (!out.Contains(kHitSourceProperty)) {
        PropertyValue value(kHitSourceProperty);
        if (value.SetInstanceID(source)) out.Set(value);
    }
    AddWordIfAbsent(out, kHitTargetKindProperty, record.targetKind, true);
    AddWordIfAbsent(out, kHitDamageTypeProperty, record.damage.GetDominantType());
    // A vital record names vital 1 outright; the other kinds take the vital from the damage
    // itself.
    AddWordIfAbsent(out, kHitVitalProperty, record.kind == kRecordKindVital ? 1u : record.damage.GetMostAffectedVital());
    // The bearing runs from the entity hit towards the source, not the other way round.
    AddFloatIfAbsent(out, kHitBearingProperty, BearingTo(target, source));
    // Tested here as well as inside the helper because the argument is evaluated first: without
    // this test the damage script would run even when its result is not needed.
    if (!out.Contains(kHitDamageScriptProperty))
        AddFloatIfAbsent(out, kHitDamageScriptProperty, g_rulesWorld->DamageScript(target, record.damage));
    AddWordIfAbsent(out, kHitClassOfAttackProperty, AttackHitClass(attacker, record.owner));
    AddWordIfAbsent(out, kHitStyleProperty, AttackStyle(target, record.targetKind));
    return true;
}

// A record with no target, or one whose target is not live, leaves out unchanged and still counts
// as success.
bool GameRulesService::FillHitPropertiesForRecord(InstanceID attacker, const CombatRecord& record,
                                                  PropertyCollection& out) const
{
    const InstanceID target = record.Target();
    if (target == kInvalidEntityInstanceID) return true;
    if (g_rulesWorld->IsLive(target)) FillHitProperties(attacker, target, record.id, record, out);
    return true;
}

bool GameRulesService::ResolveRecordScripts(std::uint32_t kind, std::uint32_t a, std::uint32_t b,
                                            MonitorRequestRecord& out) const
{
    // Kind 0 is turned away before any script is called. The contents of out are meaningful only
    // when the result is true.
    if (kind == kNoRecordKind) return false;
    return g_rulesWorld->ResolveScripts(kind, a, b, out);
}

// Resolves up to five script keys for the record and runs them on the attacker, on the entity
// named by the record's id and on the target. If the keys cannot be resolved, nothing runs.
void GameRulesService::PlayHitScripts(InstanceID attacker, const CombatScript& script,
                                      const CombatRecord& record) const
{
    MonitorRequestRecord words;
    if (!ResolveRecordScripts(record.kind, script.ownerWord, record.targetKind, words)) return;
    // The two words come first and the three settings after them, so w[2] to w[4] below are
    // settings[0] to settings[2]. Changing this order sends scripts to the wrong entity.
    const std::uint32_t w[5] = {words.words[0], words.words[1], words.settings[0], words.settings[1],
                                words.settings[2]};
    const InstanceID target = record.Target();
    // One set of parameters serves every run. With no target its properties stay empty, but the
    // attacker's script and those of the record's entity can still run.
    ScriptRunParams params;
    if (target != kInvalidEntityInstanceID) FillHitProperties(attacker, target, script.id, record, params.properties);
    const auto run = [&](InstanceID on, std::uint32_t key) {
        // A key of 0 means there is no script for that role.
        if (key != 0) g_rulesWorld->RunScript(on, key, params);
    };
    run(attacker, w[0]);
    // Liveness is asked after the attacker's script has run, so an entity which that script
    // removed is skipped. Here w[4] runs before w[2].
    if (g_rulesWorld->IsLive(record.id)) {
        run(record.id, w[4]);
        run(record.id, w[2]);
    }
    if (target != kInvalidEntityInstanceID && g_rulesWorld->IsLive(target)) {
        // A script word in the record replaces both of the target's resolved scripts and is not
        // played in addition to them.
        if (record.scriptWord != 0) {
            run(target, record.scriptWord);
        } else {
            run(target, w[1]);
            run(target, w[3]);
        }
    }
}

void GameRulesService::ReportHit(InstanceID entity, const CombatRecord& record) const
{
    if (CanAffect(entity, record.kind, record.targetKind, record.id)) g_rulesWorld->ReportHitScript(record);
}

// The result says whether the entity has a script component, not whether anything was played: an
// unknown kind, or an entity that takes no reported hits, still returns true.
bool GameRulesService::HandleCombatRecord(InstanceID entity, const CombatScript& script,
                                          const CombatRecord& record) const
{
    if (!g_rulesWorld->HasScriptComponent(entity)) return false;
    switch (record.kind) {
    // Hit records play without the receiver test below and are not reported, since CanAffect
    // refuses that kind.
    case kRecordKindHit: PlayHitScripts(entity, script, record); break;
    case kRecordKindDamage:
    case kRecordKindHeal:
    case kRecordKindVital: {
        std::uint32_t receiver = 0;
        // A missing property fails the test just as another value does; only an entity holding
        // exactly 4 plays the scripts and reports the hit.
        if (g_rulesWorld->ReadWord(entity, kHitReceiverProperty, receiver) && receiver == kHitReceiverValue) {
            PlayHitScripts(entity, script, record);
            ReportHit(entity, record);
        }
        // The notice does not depend on the receiver test above. It needs the local player as the
        // target, a valid owner data id and a flag on that object.
        const InstanceID player = g_rulesWorld->LocalPlayer();
        if (player != kInvalidEntityInstanceID && record.Target() == player && script.ownerDataId != InvalidDID &&
            IsFlaggedObject(script.ownerDataId))
            g_rulesWorld->FireHitNotice(player, script.ids);
        break;
    }
    case kRecordKindText:
        // With no local player LocalPlayer returns the invalid id, so the first test keeps an
        // invalid entity from passing as the player. For other entities the text is not shown.
        if (entity != kInvalidEntityInstanceID && entity == g_rulesWorld->LocalPlayer())
            g_rulesWorld->SendRecordText(record.text);
        break;
    default: break;
    }
    return true;
}
