// GameRulesService: the game's answers about entities that the engine's entity script side
// asks for (who is an ally, what an attack's hit class and style are, whether a target may be
// affected). A COM-style service registered in the ServiceRegistry under its class id.
//
// Entities are read through RulesWorld (the entity system's unless a test installs another),
// so the rules are the same over the real world and a test's. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/InterpCallContext.h"

class WorldEntity;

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
};
void SetRulesWorld(RulesWorld* world);

class GameRulesService final : public IUnknown {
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

private:
    ~GameRulesService() = default;

    std::atomic<std::uint32_t> m_references{1};
};

// Files a GameRulesService under its id unless one is filed.
void RegisterGameRulesService();
