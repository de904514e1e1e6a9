#include "game/client/state/GameRulesService.h"

#include "core/object/ServiceRegistry.h"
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

class EntityRulesWorld final : public RulesWorld {
public:
    InstanceID LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return GetEntityByInstanceID(id) != nullptr ? id : kInvalidEntityInstanceID;
    }
    bool IsLive(InstanceID id) override { return GetLiveEntityByInstanceID(id) != nullptr; }
    bool ReadInstanceID(InstanceID id, std::uint32_t property, InstanceID& out) override
    {
        PropertyValue value;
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
RulesWorld* g_rulesWorld = &g_entityRulesWorld;

bool PlayerBool(std::uint32_t property)
{
    const InstanceID player = g_rulesWorld->LocalPlayer();
    bool value = false;
    return player != kInvalidEntityInstanceID && g_rulesWorld->ReadBool(player, property, value) && value;
}

} // namespace

void SetRulesWorld(RulesWorld* world)
{
    g_rulesWorld = world != nullptr ? world : &g_entityRulesWorld;
}

HRESULT GameRulesService::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t GameRulesService::Release()
{
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool GameRulesService::TargetAllowed(bool hasTarget, std::uint8_t restriction) const
{
    if (!hasTarget) return false;
    return restriction == 0 || PlayerBool(kAllowRestrictedProperty);
}

bool GameRulesService::LocalPlayerFlag() const
{
    return PlayerBool(kPlayerFlagProperty);
}

bool GameRulesService::IsAlly(InstanceID id) const
{
    const InstanceID player = g_rulesWorld->LocalPlayer();
    if (player != kInvalidEntityInstanceID && id == player) return true;
    if (!g_rulesWorld->IsLive(id)) return false;
    InstanceID linked = kInvalidEntityInstanceID;
    if (player != kInvalidEntityInstanceID && g_rulesWorld->ReadInstanceID(id, kOwnerProperty, linked) &&
        linked == player)
        return true;
    if (IsKind2InstanceID(id)) return false;
    linked = kInvalidEntityInstanceID;
    if (player != kInvalidEntityInstanceID && g_rulesWorld->ReadInstanceID(id, kLinkedPlayerProperty, linked) &&
        linked == player)
        return true;
    return SameAlignment(id);
}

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

bool GameRulesService::CanAffect(InstanceID attacker, std::uint32_t recordKind, std::uint32_t targetKind,
                                 InstanceID recordId) const
{
    if (recordKind == kRecordKindHit) return false;
    if (targetKind == kTargetKindAlways || IsAlly(attacker) || IsAlly(recordId)) return true;
    const InstanceID player = g_rulesWorld->LocalPlayer();
    std::uint32_t bits = 0;
    return player != kInvalidEntityInstanceID && g_rulesWorld->ReadWord(player, kAffectBitsProperty, bits) &&
           (bits & 0x10u) != 0;
}

std::uint32_t GameRulesService::TargetHitClass(InstanceID id) const
{
    if (id == kInvalidEntityInstanceID || !g_rulesWorld->IsLive(id)) return kNoHitClass;
    std::uint32_t hitClass = 0;
    return g_rulesWorld->ReadWord(id, kHitClassProperty, hitClass) && hitClass != 0 ? hitClass : kNoHitClass;
}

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

std::uint32_t GameRulesService::AttackStyle(InstanceID id, std::uint32_t kind) const
{
    std::uint32_t style = 0;
    if (kind == 5 && g_rulesWorld->ReadWord(id, 0x10000B3B, style)) return style;
    if (kind == 3 && g_rulesWorld->ReadWord(id, 0x10000FDB, style)) return style;
    if (g_rulesWorld->ReadWord(id, 0x100006D8, style)) return style;
    if (g_rulesWorld->ReadWord(id, 0x10000A03, style)) return style;
    return 1;
}

void RegisterGameRulesService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    if (registry->Lookup(GameRulesService::ClassId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* service = new GameRulesService();
    registry->Register(GameRulesService::ClassId, service);
    service->Release();
}

RunStatus GameRulesService::ScriptQueryA(const WorldEntity* entity, std::int32_t value) const
{
    return InvokeEntityScript_017A_0009(entity, value);
}

RunStatus GameRulesService::ScriptQueryB(const WorldEntity* entity, std::int32_t value) const
{
    return InvokeEntityScript_017A_000A(entity, value);
}

bool GameRulesService::IsFlaggedObject(std::uint32_t dataId)
{
    const DBPropertiesRef object(dataId);
    bool flag = false;
    if (object.InqBool(0x10000C66, flag)) return flag;
    if (object.InqBool(0x100007F0, flag)) return flag;
    return false;
}
