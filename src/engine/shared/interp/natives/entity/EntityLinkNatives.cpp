/*
 * Script natives for entity links and game-time work. Each native resolves the entity in slot 1,
 * fails with an error when there is none, and otherwise forwards to one shared operations pointer.
 * While that pointer is null the natives still return normally, so a script cannot tell that
 * nothing was done. The implementation at the end turns those calls into projectile launches, ends
 * and timed-record changes, and has to be installed before they take effect.
 */
#include "engine/shared/interp/natives/entity/EntityLinkNatives.h"

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"

namespace interp_natives {

namespace entity_link_natives {

inline constexpr std::uint32_t kGameTimeStart = 20;
inline constexpr std::uint32_t kGameTimeStop = 21;

EntityComponentOperations* g_operations = nullptr;

WorldEntity* LinkEntity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

NativeStatus SetLink(InterpCallContext* c)
{
    WorldEntity* entity = LinkEntity(c);
    const ScriptHandle record = InterpArgHandle(c, 2);
    // The handle is checked even with no operations installed, but the record's contents are not:
    // a record that is too short is dropped later in SetLink of the operations, and the script
    // still sees a normal return.
    if (entity == nullptr || ReferenceTable::Instance().Lookup(record) == nullptr) return NativeStatus::Error;
    if (g_operations != nullptr) g_operations->SetLink(entity, record);
    return ReturnFromNative(c);
}

NativeStatus ReevaluateLink(InterpCallContext* c)
{
    WorldEntity* entity = LinkEntity(c);
    if (entity == nullptr) return NativeStatus::Error;
    if (g_operations != nullptr) g_operations->ReevaluateLink(entity);
    return ReturnFromNative(c);
}

NativeStatus EndLink(InterpCallContext* c)
{
    WorldEntity* entity = LinkEntity(c);
    if (entity == nullptr) return NativeStatus::Error;
    if (g_operations != nullptr) g_operations->EndLink(entity, InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

// Only entities that run scripts keep game-time work for them.
template <std::uint32_t Operation> NativeStatus GameTimeCall(InterpCallContext* c)
{
    WorldEntity* entity = LinkEntity(c);
    if (entity == nullptr) return NativeStatus::Error;
    // An entity without a script component is skipped, not reported as an error. Slot 2 is passed
    // on unchecked; ComObjectOf turns an unusable handle into null.
    if (g_operations != nullptr && entity->components[kComponentScript] != nullptr) {
        const GameTime* clock = GameTime::Get();
        g_operations->GameTimeOperation(entity, Operation, InterpArgHandle(c, 2), clock != nullptr ? clock->GetGameSeconds() : 0.0);
    }
    return ReturnFromNative(c);
}

// The upper 16 bits of an id are the class and the lower 16 the function: 0x00C60002 is class 198,
// function 2. The number given to Checked equals the highest slot its native reads, so keep the
// two in step.
constexpr NativeRow kEntityLinkRows[] = {
    {0x007B0001, Checked<2, SetLink>},
    {0x007B0002, Checked<1, ReevaluateLink>},
    {0x007B0003, Checked<2, EndLink>},
    {0x00C60001, Checked<2, GameTimeCall<kGameTimeStart>>},
    {0x00C60002, Checked<2, GameTimeCall<kGameTimeStop>>},
};

} // namespace entity_link_natives

void SetEntityComponentOperations(EntityComponentOperations* operations) noexcept { entity_link_natives::g_operations = operations; }

EntityComponentOperations* GetEntityComponentOperations() noexcept
{
    return entity_link_natives::g_operations;
}

bool ReadScriptLinkRecord(ScriptHandle record, InstanceID& other, bool& withFrame)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(record);
    // On false, neither output has been written.
    if (object == nullptr || object->slots == nullptr || object->slotCount < 2) return false;
    other = ReadTwoSlotBits(object->slots);
    withFrame = false;
    // The tag is tested before the slot is read as a handle. A missing third slot, a dead handle
    // or another type leaves withFrame false, yet the record still counts as valid.
    if (object->slotCount >= 3 && object->slots[2].tag == static_cast<std::uint32_t>(InterpTag::Handle)) {
        const ScriptObject* frame = ReferenceTable::Instance().Lookup(object->slots[2].AsInt());
        withFrame = frame != nullptr && frame->typeId == kFrameType && frame->payload != nullptr;
    }
    return true;
}

namespace entity_link_natives {

// The timed-record component takes the script's object as a COM-like one.
IUnknown* ComObjectOf(ScriptHandle handle)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    const ValueTypeDescriptor* type = object != nullptr ? TypeRegistry::Get(object->typeId) : nullptr;
    // A null type also covers a handle that did not resolve, so object is non-null at the cast
    // below. The pointer is returned without adding a reference.
    if (type == nullptr || type->boxed == 0 || type->createOnLoad == 0) return nullptr;
    return static_cast<IUnknown*>(object->payload);
}

class ProjectileLinkOperations final : public EntityComponentOperations {
public:
    void SetLink(WorldEntity* entity, ScriptHandle linkRecord) override
    {
        ProjectileParams params;
        bool withFrame = false;
        if (!ReadScriptLinkRecord(linkRecord, params.source, withFrame)) return;
        params.attachToSource = withFrame;
        LaunchProjectile(entity, params);
    }
    void ReevaluateLink(WorldEntity* entity) override
    {
        if (ProjectileComponent* link = GetProjectileComponent(entity)) link->Launch(0);
    }
    void EndLink(WorldEntity* entity, float seconds) override
    {
        if (ProjectileComponent* link = GetProjectileComponent(entity)) link->End(seconds);
    }
    void GameTimeOperation(WorldEntity* entity, std::uint32_t operation, ScriptHandle object, double gameTime) override
    {
        IUnknown* value = ComObjectOf(object);
        // Every operation other than 20 takes the second branch, so a third operation would need
        // its own case. A null value is passed on in both.
        if (operation == kGameTimeStart)
            SetEntityComponent23Value(entity, value, gameTime);
        else
            SetEntityComponent23Alt(entity, value, gameTime);
    }
};

// Static storage keeps the installed pointer valid without an owner.
ProjectileLinkOperations g_projectileLinks;

} // namespace entity_link_natives

void InstallProjectileLinkOperations() noexcept
{
    // An implementation installed earlier stays in place, and repeated calls change nothing.
    if (entity_link_natives::g_operations == nullptr) SetEntityComponentOperations(&entity_link_natives::g_projectileLinks);
}

std::span<const NativeRow> EntityLinkNativeRows() { return entity_link_natives::kEntityLinkRows; }

} // namespace interp_natives
