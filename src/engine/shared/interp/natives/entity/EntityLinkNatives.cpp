#include "engine/shared/interp/natives/entity/EntityLinkNatives.h"

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"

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
    if (g_operations != nullptr && entity->components[kComponentScript] != nullptr) {
        const GameTime* clock = GameTime::Get();
        g_operations->GameTimeOperation(entity, Operation, InterpArgHandle(c, 2), clock != nullptr ? clock->GetGameSeconds() : 0.0);
    }
    return ReturnFromNative(c);
}

constexpr NativeRow kEntityLinkRows[] = {
    {0x007B0001, Checked<2, SetLink>},
    {0x007B0002, Checked<1, ReevaluateLink>},
    {0x007B0003, Checked<2, EndLink>},
    {0x00C60001, Checked<2, GameTimeCall<kGameTimeStart>>},
    {0x00C60002, Checked<2, GameTimeCall<kGameTimeStop>>},
};

} // namespace entity_link_natives

void SetEntityComponentOperations(EntityComponentOperations* operations) noexcept { entity_link_natives::g_operations = operations; }

std::span<const NativeRow> EntityLinkNativeRows() { return entity_link_natives::kEntityLinkRows; }

} // namespace interp_natives
