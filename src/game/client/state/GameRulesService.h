// GameRulesService: the game's answers about entities that the engine's entity script side
// asks for (who is an ally, what an attack's hit class and style are, whether a target may be
// affected). A COM-style service registered in the ServiceRegistry under its class id.
//
// Entities are read through RulesWorld (the entity system's unless a test installs another),
// so the rules are the same over the real world and a test's. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/client/entity/component/damage/DamageReportComponent.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/component/damage/DamageReport.h"
#include "engine/shared/interp/InterpCallContext.h"

class PropertyCollection;
class WorldEntity;
struct MonitorRequestRecord;
struct ScriptRunParams;
class DamageEntry;

// A combat record of the script targets as the rules read it: its kind (1, 256, 512, 0x8000
// and 0x10000 are handled), its source, the target-kind word, the owner, the damage, a text
// word, the record's own script for its target (0: none) and its entries by key.
struct CombatRecordEntry {
    std::uint32_t key = 0;
    InstanceID target = kInvalidEntityInstanceID;
};
struct CombatRecord {
    std::uint32_t kind = 0;
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t targetKind = 0;
    InstanceID owner = kInvalidEntityInstanceID;
    DamageReport damage;
    std::uint32_t text = 0;
    std::uint32_t scriptWord = 0;
    std::vector<CombatRecordEntry> entries;

    // The first entry of key 1: the record's target (the invalid id without one).
    InstanceID Target() const;
};
// The script whose record a combat record is: its InstanceID, its owner record's word and
// DataID, and the id pair it carries.
struct CombatScript {
    InstanceID id = kInvalidEntityInstanceID;
    std::uint32_t ownerWord = 0;
    DID ownerDataId = InvalidDID;
    std::uint32_t ids[2] = {};
};

class RulesWorld {
public:
    virtual ~RulesWorld() = default;
    // The invalid InstanceID without a local player.
    virtual InstanceID LocalPlayer() = 0;
    virtual bool IsLive(InstanceID id) = 0;
    // Typed property reads of a live entity; false when missing or of another type.
    virtual bool ReadInstanceID(InstanceID id, std::uint32_t property, InstanceID& out) = 0;
    virtual bool ReadBool(InstanceID id, std::uint32_t property, bool& out) = 0;
    virtual bool ReadInt(InstanceID id, std::uint32_t property, std::int32_t& out) = 0;
    // Enumerations and bitfields.
    virtual bool ReadWord(InstanceID id, std::uint32_t property, std::uint32_t& out) = 0;

    // What the combat rules do to the world; the defaults reach the entities, the game scripts
    // and the notices.
    virtual bool HasScriptComponent(InstanceID id);
    virtual void RunScript(InstanceID id, std::uint32_t key, const ScriptRunParams& params);
    // Game script 0x01000001 filling the five words; whether it ran to its end.
    virtual bool ResolveScripts(std::uint32_t kind, std::uint32_t a, std::uint32_t b, MonitorRequestRecord& out);
    // Game script 0x01830002 on the target with the damage.
    virtual float DamageScript(InstanceID target, const DamageReport& damage);
    // Game script 0x01800001 with the record's id, its kind and the record.
    virtual void ReportHitScript(const CombatRecord& record);
    // The heading from one entity toward the other (degrees); false when either is missing.
    virtual bool HeadingTo(InstanceID from, InstanceID to, float& degrees);
    // Client notice 10 on the player with the script's id pair.
    virtual void FireHitNotice(InstanceID player, const std::uint32_t (&ids)[2]);
    // The text word as a text (game script 0x01030001) in game notice 0x10000023.
    virtual void SendRecordText(std::uint32_t text);
};
void SetRulesWorld(RulesWorld* world);
// Whether the built-in one (the entity service's) is installed.
bool IsBuiltInRulesWorld();

// The service is also the damage report components' handler: the handler's operations are the
// rules' slots 1-4, 7, 9 and 10 in that order (the hit properties, the combat record, the two
// script questions, the record-kind mask, the target check and the player flag), so each hands
// its call to the slot it stands on.
class GameRulesService final : public IUnknown, public DamageReportHandler {
public:
    // {0B3BB1B8-2B71-4740-BF54-07A30EB67A13}: class id and service id.
    static constexpr CLSID ClassId = MakeGuid(0x0B3BB1B8, 0x2B71, 0x4740, 0xBF54, 0x07A30EB67A13ull);
    // {E29ECD87-FD00-4D43-94E4-8583E2A17D5E}
    static constexpr IID InterfaceId = MakeGuid(0xE29ECD87, 0xFD00, 0x4D43, 0x94E4, 0x8583E2A17D5Eull);
    // An undetermined hit class.
    static constexpr std::uint32_t kNoHitClass = 25;
    static constexpr std::uint32_t kRecordKindHit = 1;

    GameRulesService() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // 256 for records of kind 1, else every bit.
    static std::uint32_t RecordKindMask(std::uint32_t kind) { return kind == kRecordKindHit ? 256u : 0xFFFFFFFFu; }
    // A target without restriction is allowed; a restricted one only when the local player's
    // 0x10003037 is set.
    bool TargetAllowed(bool hasTarget, std::uint8_t restriction) const;
    // The local player's 0x1000330F (false without one).
    bool LocalPlayerFlag() const;

    bool IsAlly(InstanceID id) const;
    bool SameAlignment(InstanceID id) const;
    // A record of kind 1 affects nobody; target kind 15 or an ally on either side always
    // affects; else bit 4 of the local player's 0x1000087A.
    bool CanAffect(InstanceID attacker, std::uint32_t recordKind, std::uint32_t targetKind, InstanceID recordId) const;
    // Never 0: 25 when undetermined.
    std::uint32_t TargetHitClass(InstanceID id) const;
    std::uint32_t AttackHitClass(InstanceID attacker, InstanceID recordOwner) const;
    std::uint32_t AttackStyle(InstanceID id, std::uint32_t kind) const;
    // The game scripts' two questions about an entity (0x017A0009 and 0x017A000A); the status
    // of the call.
    // The object's 0x10000C66, else its 0x100007F0, else false.
    static bool IsFlaggedObject(std::uint32_t dataId);
    RunStatus ScriptQueryA(const WorldEntity* entity, std::int32_t value) const;
    RunStatus ScriptQueryB(const WorldEntity* entity, std::int32_t value) const;

    // Operation 1: the hit properties of the record's target (its first entry of key 1) when
    // that target is live; always true.
    bool FillHitPropertiesForRecord(InstanceID attacker, const CombatRecord& record, PropertyCollection& out) const;
    // Operation 2: false without the entity's script component; kind 1 plays the hit scripts,
    // 256, 512 and 0x10000 play them and report the hit on an entity whose 0x100005D6 is 4 (and
    // tell the local player, when it is the target, of a hit by a flagged script), 0x8000 on
    // the local player shows the record's text.
    bool HandleCombatRecord(InstanceID entity, const CombatScript& script, const CombatRecord& record) const;
    // Operation 5: false for the kind that names no record; else game script 0x01000001 fills
    // the five words and its answer is returned.
    bool ResolveRecordScripts(std::uint32_t kind, std::uint32_t a, std::uint32_t b, MonitorRequestRecord& out) const;
    // Operation 8: game script 0x01800001 for a record that can affect its target.
    void ReportHit(InstanceID entity, const CombatRecord& record) const;

    // The properties a hit script hears, each put in only when absent: 0x1000193F the source,
    // 0x100006BD the target kind (when an enumeration), 0x100006BC the dominant damage type,
    // 0x1000078C the most affected vital (1 for kind 0x10000), 0x1000078B the bearing from the
    // target to the source, 0x10000879 game script 0x01830002, 0x10000A4C the attack's hit
    // class and 0x10000211 the target's attack style.
    bool FillHitProperties(InstanceID attacker, InstanceID target, InstanceID source, const CombatRecord& record,
                           PropertyCollection& out) const;
    // The resolved words' scripts: w0 on the attacker, w4 and w2 on the source, the record's own
    // script (else w1 and w3) on the target, each with the hit properties.
    void PlayHitScripts(InstanceID attacker, const CombatScript& script, const CombatRecord& record) const;
    // 0 without the entity or when the target is not live.
    float BearingTo(InstanceID entity, InstanceID target) const;

    // DamageReportHandler.
    void AddScriptProperties(WorldEntity* entity, const DamageReportData& report, PropertyCollection& out) override;
    void ShowDamageEntry(WorldEntity* entity, std::uint32_t reportNumber, const DamageReportEntry& entry) override;
    void OnLocalReportStart(WorldEntity* entity, std::uint32_t value) override;
    void OnLocalReportEnd(WorldEntity* entity, std::uint32_t value) override;
    std::uint32_t GetVitalDamageMask(std::uint32_t vital) override { return RecordKindMask(vital); }
    bool WantsReactionScript(const DamageReportData& report) override;
    bool KeepsEarlierReactions() override { return LocalPlayerFlag(); }

private:
    // A service the registry lets go of stops handling reports.
    ~GameRulesService()
    {
        if (GetDamageReportHandler() == this) SetDamageReportHandler(nullptr);
    }

    std::atomic<std::uint32_t> m_references{1};
};

// Files a GameRulesService under its id unless one is filed, and installs the filed one as the
// damage report handler.
void RegisterGameRulesService();

// What the handler was asked, for the session's closing lines.
struct DamageHandlerCounts {
    std::uint32_t localStarts = 0;
    std::uint32_t localEnds = 0;
    std::uint32_t entriesShown = 0;
};
DamageHandlerCounts GetDamageHandlerCounts() noexcept;
