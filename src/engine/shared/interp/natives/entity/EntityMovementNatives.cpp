// Natives of an entity's AI movement component (class 22) and of its path-following activity
// (153.24 to 153.27). Moves take a copy of a movement parameters value (type 21); their status
// reports are movement report values (type 129). A waiting move ends through the move
// callbacks, which wake the call with the report of the status that ends its wait; a move that
// cannot start is reported as refused (17) at once, so the call never waits for nothing.
// An entity without the component gives false or 0, leaves the report value as it was, or does
// nothing; slot 1 is the entity's handle (status 3 when it does not resolve).
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentQuery.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"

namespace interp_natives {

namespace entity_movement_natives {

void CopyMoveParameters(const EntityParamBlock& params, AIMoveRequest& request)
{
    request.speedFactor = params.leading[0];
    request.reachDistance = params.leading[1];
    request.word2 = params.leading[2];
    request.word3 = params.leading[3];
    request.word4 = params.leading[4];
    request.timeLimit = params.leading[5];
    request.targetId = params.targetId;
    request.targetPosition = params.targetPosition;
    request.eyeHeight = params.numeric[0];
    request.targetHeight = params.numeric[1];
    request.float1 = params.numeric[2];
    request.float2 = params.numeric[3];
    request.arc = params.angle;
    request.targetKind = params.targetMode;
    request.flags = params.flags;
}

constexpr std::uint32_t kMoveParamsType = 21;

WorldEntity* Entity(InterpCallContext* c) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, 1)); }

const EntityParamBlock* Params(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<EntityParamBlock>(c, slot, kMoveParamsType);
}

MoveStatusReport* ReportArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<MoveStatusReport>(c, slot, kMoveStatusReportType);
}

ScriptWaitRecord CallerOf(InterpCallContext* c)
{
    ScriptWaitRecord caller;
    caller.bytes = c->base->callId.bytes;
    return caller;
}

// 22.1: start the move and wait for the status that ends the wait; the report goes into the
// variable the reference in slots 3-4 names.
NativeStatus MoveAndWait(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const EntityParamBlock* params = Params(c, 2);
    if (e == nullptr || params == nullptr || ResolveArgumentReference(c, 3) == nullptr) return NativeStatus::Error;
    AIMoveRequest request;
    CopyMoveParameters(*params, request);
    return RunWaitingNative(c, move_natives::kWaitForMove,
                            [&](InterpCallContext* call) { MoveToFromScript(CallerOf(call), e, request); });
}

// 22.2: start the move without waiting; the report of the start goes into slot 3's value.
NativeStatus MoveNoWait(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const EntityParamBlock* params = Params(c, 2);
    MoveStatusReport* report = ReportArg(c, 3);
    if (e == nullptr || params == nullptr || report == nullptr) return NativeStatus::Error;
    AIMoveRequest request;
    CopyMoveParameters(*params, request);
    request.callback.Attach(new MoveToCallback());
    const std::uint32_t refused = MoveTo(e, request);
    if (AIMovementComponent* movement = GetAIMovementComponent(e))
        *report = movement->FillCallbackRecord(refused == 0 ? move_status::kBegun : move_status::kRefused);
    return ReturnBool(c, true);
}

// Cancels the active move; its status-3 report goes into the value when one is given.
void CancelMove(AIMovementComponent* movement, MoveStatusReport* report)
{
    if (!movement->IsMoving() || !movement->StopMove()) return;
    if (report != nullptr) *report = movement->FillCallbackRecord(move_status::kStopped);
}

// 22.3: slot 2 the move id, slot 3 the report value.
NativeStatus CancelMoveById(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    MoveStatusReport* report = ReportArg(c, 3);
    if (e == nullptr || report == nullptr) return NativeStatus::Error;
    AIMovementComponent* movement = GetAIMovementComponent(e);
    if (movement != nullptr && movement->GetMoveId() == InterpArgWord(c, 2)) CancelMove(movement, report);
    return ReturnBool(c, movement != nullptr);
}

// 22.4: slot 2 the report value.
NativeStatus CancelCurrentMove(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    MoveStatusReport* report = ReportArg(c, 2);
    if (e == nullptr || report == nullptr) return NativeStatus::Error;
    AIMovementComponent* movement = GetAIMovementComponent(e);
    if (movement != nullptr) CancelMove(movement, report);
    return ReturnBool(c, movement != nullptr);
}

NativeStatus CurrentReport(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    MoveStatusReport* report = ReportArg(c, 2);
    if (e == nullptr || report == nullptr) return NativeStatus::Error;
    if (AIMovementComponent* movement = GetAIMovementComponent(e))
        *report = movement->FillCallbackRecord(movement->GetStatus());
    return ReturnFromNative(c);
}

NativeStatus IsMoving(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, IsEntityMoving(e));
}

// 22.7: the distance between the two entities' volumes; 0 when they lie in different spaces.
NativeStatus VolumeDistance(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    auto* other = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    if (e == nullptr || other == nullptr) return NativeStatus::Error;
    float distance = 0.0f;
    if (!ComputeObjectDistance(PlacedObject::FromEntity(e, false, -1.0), PlacedObject::FromEntity(other, false, -1.0),
                               true, distance))
        distance = 0.0f;
    return ReturnFloat(c, distance);
}

// 22.8: slot 2 the movement parameters, slot 3 the position value that receives where the
// planned path heads.
NativeStatus PlanPath(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const EntityParamBlock* params = Params(c, 2);
    Position* out = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (e == nullptr || params == nullptr || out == nullptr) return NativeStatus::Error;
    AIMoveRequest request;
    CopyMoveParameters(*params, request);
    return ReturnBool(c, PlanPathToTarget(e, request, *out));
}

// 22.15: slot 2 the position, slot 3 the speed, slot 4 the flag.
NativeStatus MoveToward(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const Position* target = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    if (e == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, MoveTowardPosition(e, *target, InterpArgFloat(c, 3), InterpArgBool(c, 4)));
}

// 22.10: the component's cancel without its switch, which changes nothing.
NativeStatus CancelWithoutSwitch(InterpCallContext* c)
{
    if (Entity(c) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

NativeStatus CancelDiscardingReport(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    if (AIMovementComponent* movement = GetAIMovementComponent(e)) CancelMove(movement, nullptr);
    return ReturnFromNative(c);
}

// 22.18: the component answers 0 to every query.
NativeStatus QueryAnswersZero(InterpCallContext* c)
{
    InterpValue* out = ResolveArgumentReference(c, 3);
    if (Entity(c) == nullptr || out == nullptr) return NativeStatus::Error;
    *out = InterpValue::MakeInt(0);
    return ReturnBool(c, false);
}

NativeStatus HasMovement(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, GetAIMovementComponent(e) != nullptr);
}

// --- Path following (the activity component, type 33) ---------------------------------------

AIMoveRequestEx PathRequestOf(const EntityParamBlock& params)
{
    AIMoveRequestEx request;
    CopyMoveParameters(params, request);
    return request;
}

// 153.24: follow the path and wait for its end. A path that does not start (no component, a
// blocked entity, no movement component) is answered at once with a refused report; an answer
// the start already gave stays, the second one is refused by the wait token.
NativeStatus FollowPathAndWait(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const EntityParamBlock* params = Params(c, 2);
    if (e == nullptr || params == nullptr || ResolveArgumentReference(c, 3) == nullptr) return NativeStatus::Error;
    AIMoveRequestEx request = PathRequestOf(*params);
    return RunWaitingNative(c, move_natives::kWaitForPath, [&](InterpCallContext* call) {
        request.callback.Attach(new PathCallback(CallerOf(call)));
        if (StartPath(e, request, 0)) return;
        MoveStatusReport refused;
        refused.status = move_status::kRefused;
        CompleteNative_0099_0018(call->base->callId, refused);
    });
}

// 153.25: follow the path without waiting; the reference in slots 3-4 receives the id of the
// path that runs (0 when none started). Always true.
NativeStatus FollowPathNow(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    const EntityParamBlock* params = Params(c, 2);
    InterpValue* out = ResolveArgumentReference(c, 3);
    if (e == nullptr || params == nullptr || out == nullptr) return NativeStatus::Error;
    std::uint32_t pathId = 0;
    if (FollowPathNoWait(e, PathRequestOf(*params), 0)) {
        InterfaceHolder<PathFollowingControl> path = ComponentAs<PathFollowingControl>(e, kComponentPathFollowing);
        if (path && path->IsPathActive()) pathId = path->GetPathId();
    }
    *out = InterpValue::MakeInt(static_cast<std::int32_t>(pathId));
    return ReturnBool(c, true);
}

NativeStatus StopPathById(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, StopPathIf(e, InterpArgWord(c, 2)));
}

NativeStatus StopActivePath(InterpCallContext* c)
{
    WorldEntity* e = Entity(c);
    if (e == nullptr) return NativeStatus::Error;
    StopPath(e);
    return ReturnFromNative(c);
}

constexpr NativeRow kEntityMovementRows[] = {
    {0x00160001, Checked<4, MoveAndWait>},
    {0x00160002, Checked<3, MoveNoWait>},
    {0x00160003, Checked<3, CancelMoveById>},
    {0x00160004, Checked<2, CancelCurrentMove>},
    {0x00160005, Checked<2, CurrentReport>},
    {0x00160006, Checked<1, IsMoving>},
    {0x00160007, Checked<2, VolumeDistance>},
    {0x00160008, Checked<3, PlanPath>},
    {0x0016000A, Checked<1, CancelWithoutSwitch>},
    {0x0016000B, Checked<1, CancelDiscardingReport>},
    {0x0016000F, Checked<4, MoveToward>},
    {0x00160012, Checked<4, QueryAnswersZero>},
    {0x00160013, Checked<2, HasMovement>},
    {0x00990018, Checked<4, FollowPathAndWait>},
    {0x00990019, Checked<4, FollowPathNow>},
    {0x0099001A, Checked<2, StopPathById>},
    {0x0099001B, Checked<1, StopActivePath>},
};

} // namespace entity_movement_natives

std::span<const NativeRow> EntityMovementNativeRows() { return entity_movement_natives::kEntityMovementRows; }

} // namespace interp_natives
