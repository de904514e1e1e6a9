// Natives of an entity's physics state and model measures (classes 153 and 124): its position
// by instance id and at a local frame, whether it is placed, its rotation, and its model's
// radius and height scaled by the physics component (its own or its root's). An entity
// without a physics component gives false or 0 or changes nothing.
#include "core/math/Quaternion.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/position/Position.h"

namespace interp_natives {

namespace entity_physics_natives {

WorldEntity* Entity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

// 153.7: slots 1-2 an instance id, slot 3 the position that receives the entity's.
NativeStatus PositionById(InterpCallContext* c)
{
    auto* target = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (target == nullptr) return NativeStatus::Error;
    Position read;
    const bool ok = GetEntityPositionByInstanceID(InterpArgBits64(c, 1), read);
    if (ok) *target = read;
    return ReturnBool(c, ok);
}

// 153.11: the entity's position with slot 2's frame combined into it, written into slot 3.
NativeStatus PositionAtFrame(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const auto* local = ResolveArgumentHandleAs<Frame>(c, 2, kFrameType);
    auto* target = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (e == nullptr || local == nullptr || target == nullptr) return NativeStatus::Error;
    Position read;
    if (GetEntityFrameAt(e, *local, read)) *target = read;
    return ReturnFromNative(c);
}

NativeStatus IsPlaced(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, GetEntityPhysicsFlag(e));
}

// 153.28: slot 2 the rotation, slot 3 set: the current position only.
NativeStatus SetRotation(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const auto* rotation = ResolveArgumentHandleAs<Quaternion>(c, 2, kQuaternionType);
    if (e == nullptr || rotation == nullptr) return NativeStatus::Error;
    SetEntityOrientation(e, *rotation, InterpArgBool(c, 3));
    return ReturnFromNative(c);
}

template <float (*Measure)(WorldEntity*)> NativeStatus ModelMeasure(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, Measure(e));
}

constexpr NativeRow kEntityPhysicsRows[] = {
    {0x00990007, Checked<3, PositionById>},
    {0x0099000B, Checked<3, PositionAtFrame>},
    {0x0099000E, Checked<1, IsPlaced>},
    {0x0099001C, Checked<3, SetRotation>},
    {0x007C0001, Checked<1, ModelMeasure<GetEntityRadius>>},
    {0x007C0002, Checked<1, ModelMeasure<GetEntityHeight>>},
    {0x007C0003, Checked<1, ModelMeasure<GetRootEntityRadius>>},
    {0x007C0004, Checked<1, ModelMeasure<GetRootEntityHeight>>},
};

} // namespace entity_physics_natives

std::span<const NativeRow> EntityPhysicsNativeRows() { return entity_physics_natives::kEntityPhysicsRows; }

} // namespace interp_natives
