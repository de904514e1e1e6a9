// Natives of an entity's physics state and model measures (classes 153 and 124): its position
// by instance id and at a local frame, whether it is placed, its kind, its rotation, its ignore
// lists, its bounds, distances and headings between objects, and its model's radius and height
// scaled by the physics component (its own or its root's). An entity without a physics
// component gives false or 0 or changes nothing.
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/EnvCell.h"

namespace interp_natives {

namespace entity_physics_natives {

constexpr std::uint32_t kBoundingBoxType = 41;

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

template <bool (*Test)(WorldEntity*)> NativeStatus EntityTest(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(e));
}

// 153.5: place again from the pending placement record, slot 2 the placement flags.
NativeStatus RetryPendingPlacement(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, RetryEntityPendingPlacement(e, InterpArgWord(c, 2)));
}

NativeStatus ReapplyPlacement(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, ReapplyEntityPlacement(e, InterpArgWord(c, 2)));
}

NativeStatus ScriptClock(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnTime(c, GetEntityScriptClock(e));
}

// 153.19: the flag of the cell record of the cell object standing where the entity is placed.
bool StandsInFlaggedCell(WorldEntity* e)
{
    const EnvCell* cell = FindRegisteredCell(GetEntityPosition(e));
    return cell != nullptr && cell->HasRecordFlag();
}

// 153.10: placed in a cell that the physics world has loaded.
bool InCurrentCell(WorldEntity* e)
{
    return IsEntityInLoadedCell(e) && GetEntityPosition(e).IsLocationValid();
}

// 153.12: slot 2 the other entity, slot 3 between volumes, the distance into slots 4-5.
NativeStatus DistanceTo(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    auto* other = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    InterpValue* out = ResolveArgumentReference(c, 4);
    if (e == nullptr || other == nullptr || out == nullptr) return NativeStatus::Error;
    float distance = 0.0f;
    const bool ok = ComputeObjectDistance(PlacedObject::FromEntity(e, false, -1.0),
                                          PlacedObject::FromEntity(other, false, -1.0), InterpArgBool(c, 3), distance);
    if (ok) *out = InterpValue::MakeFloat(distance);
    return ReturnBool(c, ok);
}

// 153.13: slot 1 and slot 2 positions; the heading from the first to the second into slot 3
// when both lie in one cell.
NativeStatus HeadingBetween(InterpCallContext* c)
{
    const auto* from = ResolveArgumentHandleAs<Position>(c, 1, kPositionType);
    const auto* to = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    auto* heading = ResolveArgumentHandleAs<Heading>(c, 3, kHeadingType);
    if (from == nullptr || to == nullptr || heading == nullptr) return NativeStatus::Error;
    Heading read;
    const bool ok = GetHeadingTo(*from, *to, read);
    if (ok) *heading = read;
    return ReturnBool(c, ok);
}

// 153.15 to 153.18: slots 2-3 an instance id entered into or taken off the overlap (15, 16)
// or the collision (17, 18) ignore list.
template <bool (*Change)(WorldEntity*, InstanceID)> NativeStatus ChangeIgnoreList(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    Change(e, InterpArgBits64(c, 2));
    return ReturnFromNative(c);
}

NativeStatus PhysicsBox(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    auto* box = ResolveArgumentHandleAs<BoundingBox>(c, 2, kBoundingBoxType);
    if (e == nullptr || box == nullptr) return NativeStatus::Error;
    float read[6] = {};
    const bool ok = GetEntityPhysicsBox(e, read);
    if (ok) *box = BoundingBox(Vec3(read[0], read[1], read[2]), Vec3(read[3], read[4], read[5]));
    return ReturnBool(c, ok);
}

// 153.21: the teleport stamp the next placement will carry (1 after 255), 1 without physics.
NativeStatus NextStamp(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnInt(c, NextEntityTeleportStamp(e));
}

template <float (*Measure)(WorldEntity*)> NativeStatus ModelMeasure(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, Measure(e));
}

constexpr NativeRow kEntityPhysicsRows[] = {
    {0x00990001, Checked<1, EntityTest<IsEntityMobile>>},
    {0x00990002, Checked<1, EntityTest<IsEntityImmobile>>},
    {0x00990003, Checked<1, EntityTest<IsEntityRigidBody>>},
    {0x00990005, Checked<2, RetryPendingPlacement>},
    {0x00990006, Checked<2, ReapplyPlacement>},
    {0x00990007, Checked<3, PositionById>},
    {0x00990008, Checked<1, ScriptClock>},
    {0x0099000A, Checked<1, EntityTest<InCurrentCell>>},
    {0x0099000B, Checked<3, PositionAtFrame>},
    {0x0099000C, Checked<5, DistanceTo>},
    {0x0099000D, Checked<3, HeadingBetween>},
    {0x0099000E, Checked<1, IsPlaced>},
    {0x0099000F, Checked<3, ChangeIgnoreList<AddEntityOverlapIgnore>>},
    {0x00990010, Checked<3, ChangeIgnoreList<RemoveEntityOverlapIgnore>>},
    {0x00990011, Checked<3, ChangeIgnoreList<AddEntityCollisionIgnore>>},
    {0x00990012, Checked<3, ChangeIgnoreList<RemoveEntityCollisionIgnore>>},
    {0x00990013, Checked<1, EntityTest<StandsInFlaggedCell>>},
    {0x00990014, Checked<2, PhysicsBox>},
    {0x00990015, Checked<1, NextStamp>},
    {0x0099001C, Checked<3, SetRotation>},
    {0x007C0001, Checked<1, ModelMeasure<GetEntityRadius>>},
    {0x007C0002, Checked<1, ModelMeasure<GetEntityHeight>>},
    {0x007C0003, Checked<1, ModelMeasure<GetRootEntityRadius>>},
    {0x007C0004, Checked<1, ModelMeasure<GetRootEntityHeight>>},
};

// The geometry natives' view of the entity a handle names: its position and physics vector.
bool ReadEntityGeometry(ScriptHandle handle, Position& position, Vec3& physicsVector)
{
    auto* entity = static_cast<WorldEntity*>(ResolveEntityHandle(handle));
    if (entity == nullptr) return false;
    position = GetEntityPosition(entity);
    physicsVector = GetEntityPhysicsVector(entity);
    return true;
}

} // namespace entity_physics_natives

std::span<const NativeRow> EntityPhysicsNativeRows() { return entity_physics_natives::kEntityPhysicsRows; }

void InstallEntityGeometryReader() { SetScriptEntityGeometryReader(&entity_physics_natives::ReadEntityGeometry); }

} // namespace interp_natives
