#include "engine/shared/physics/aimove/ScriptMoveRequests.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentQuery.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/PathPlan.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

constexpr std::uint32_t kNoGameComponent = 3;
constexpr std::int32_t kMaxNestedRefusals = 6;
constexpr float kMaxTowardSpeed = 50.0f;

// Counts refusal reports now on the call stack, across all entities rather than per entity.
std::int32_t g_refusalDepth = 0;

std::uint32_t NoEntityFunction(WorldEntity*, std::uint32_t, const MoveStatusReport&)
{
    return kNoGameComponent;
}

bool NoWake(const ScriptWaitRecord&, std::uint32_t, const MoveStatusReport&)
{
    return false;
}

void NoMoveTrace(const char*) {}

// Each slot starts with a real function, so the calls below need no null check; whoever replaces
// one has to keep it non-null.
MoveScriptHooks g_moveHooks{&NoEntityFunction, &NoWake, &NoMoveTrace};

MoveStatusReport StatusOnly(std::uint32_t code)
{
    MoveStatusReport r;
    r.status = code;
    return r;
}

} // namespace

MoveScriptHooks& MoveScriptHooks::Get() noexcept
{
    return g_moveHooks;
}

void MoveScriptHooks::Reset() noexcept
{
    g_moveHooks = MoveScriptHooks{&NoEntityFunction, &NoWake, &NoMoveTrace};
}

HRESULT ScriptMoveCallback::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == MoveCallback::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<MoveCallback*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ScriptMoveCallback::Release()
{
    // The count is kept in a local because the member is gone after delete this. It starts at 1,
    // the creator's own reference.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void MoveToCallback::Serialize(Archive& archive)
{
    // The order is the archive layout: record, then the code 18 flag, then the code 15 flag.
    waitRecord.Serialize(archive);
    archive.SerializeBool(wakeOnCode18);
    archive.SerializeBool(wakeOnCode15);
}

// Arrival and still-moving reports wake the script only if their flag is set; any other status
// wakes it whenever a record is held. The entity's function hears every report, before any wake.
bool MoveToCallback::OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status)
{
    bool wake = IsWaiting();
    if (status.status == move_status::kArrived)
        wake = wakeOnCode15;
    else if (status.status == move_status::kMoving)
        wake = wakeOnCode18;
    const std::uint32_t told = g_moveHooks.callEntityFunction(entity, move_natives::kEntityMoveFinished, status);
    // Tests the record again because a flag can be set without one, and because the entity
    // function just called may have led to a change in it.
    if (!wake || !IsWaiting()) return told != 0;
    // The wake happens once. The flags drop before the script runs, so an arrival or still-moving
    // report raised during the wake cannot wake it again; the record is passed by reference, so it
    // is emptied only afterwards.
    wakeOnCode18 = false;
    wakeOnCode15 = false;
    const bool woken = g_moveHooks.wakeScript(waitRecord, move_natives::kWaitForMove, status);
    waitRecord = ScriptWaitRecord();
    return woken;
}

bool PathCallback::OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status)
{
    // Here the script and the entity function are alternatives. A status scripts don't hear goes
    // to the entity function and leaves the record in place for a later one.
    if (IsWaiting() && IsMoveStatusForScript(status.status)) {
        const bool woken = g_moveHooks.wakeScript(waitRecord, move_natives::kWaitForPath, status);
        waitRecord = ScriptWaitRecord();
        return woken;
    }
    return g_moveHooks.callEntityFunction(entity, move_natives::kEntityPathFinished, status) != 0;
}

bool MoveWaitCallback::OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status)
{
    if (!IsWaiting() || status.status == move_status::kMoving) return false;
    // A move ended with kStopped leaves the waiting property as it was, though the script is still
    // woken.
    if (status.status != move_status::kStopped) SetBoolProperty(entity, kMoveWaitingProperty, false, 0);
    return g_moveHooks.wakeScript(waitRecord, move_natives::kWaitForMoveOnly, status);
}

bool IsMoveStatusForScript(std::uint32_t status)
{
    return IsTerminalMoveStatus(status) || status == move_status::kArrived;
}

std::uint32_t MoveTo(WorldEntity* entity, const AIMoveRequest& request)
{
    if (AIMovementComponent* ai = GetAIMovementComponent(entity)) return ai->MoveTo(request, request.callback);
    const InstanceID id = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
    const RefString text = RefString::FromFormat("Non-NPC entity attempting to execute a MoveTo. Entity: 0x%016llX\n",
                                                 static_cast<unsigned long long>(id));
    g_moveHooks.trace(text.CStr());
    // If a callback answers each refusal with another refused MoveTo, six reports run at depths 0
    // to 5; the seventh call still traces and returns 1 but reports nothing, which ends the
    // recursion.
    if (request.callback && g_refusalDepth < kMaxNestedRefusals) {
        ++g_refusalDepth;
        request.callback->OnMoveFinished(entity, StatusOnly(move_status::kRefused));
        --g_refusalDepth;
    }
    return 1;
}

void MoveToFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, const AIMoveRequest& request)
{
    AIMoveRequest copy(request);
    // A persistent move goes on after arriving, so arrival wakes the script only when kScriptRead
    // is set too; without kPersistent, arrival always does.
    const bool onCode15 = !copy.Has(move_flags::kPersistent) || copy.Has(move_flags::kScriptRead);
    const bool onCode18 = copy.Has(move_flags::kEndOnApproach);
    copy.callback.Attach(new MoveToCallback(caller, onCode18, onCode15));
    MoveTo(entity, copy);
}

bool MoveToNoWait(WorldEntity* entity, const AIMoveRequest& request)
{
    AIMoveRequest copy(request);
    copy.callback.Attach(new MoveToCallback());
    // Read as signed, a refusal of 1 is still true, while a code with the top bit set, such as
    // 0x80004005, is negative and gives false.
    return static_cast<std::int32_t>(MoveTo(entity, copy)) >= 0;
}

AIMoveRequest TowardPositionRequest(const Position& target, float speed, bool persist)
{
    AIMoveRequest request;
    request.targetKind = kMoveTargetPosition;
    request.targetPosition = target;
    // NaN fails both comparisons and would pass a plain clamp unchanged; it moves at 0.
    request.speedFactor = speed > 0.0f ? (speed < kMaxTowardSpeed ? speed : kMaxTowardSpeed) : 0.0f;
    // Without persist the bit is cleared explicitly, so the result doesn't depend on the flags a
    // new request starts with.
    const std::uint32_t flags = persist ? (request.flags | move_flags::kPersistent) : (request.flags & ~move_flags::kPersistent);
    request.SetFlags(flags);
    return request;
}

bool MoveTowardPosition(WorldEntity* entity, const Position& target, float speed, bool persist)
{
    // Checked before MoveTo, which would otherwise trace the refusal and report it to the
    // callback.
    if (GetAIMovementComponent(entity) == nullptr) return false;
    AIMoveRequest request = TowardPositionRequest(target, speed, persist);
    request.callback.Attach(new MoveToCallback());
    return MoveTo(entity, request) == 0;
}

// out is written only on success; on false it keeps the caller's value.
bool PlanPathToTarget(WorldEntity* entity, const AIMoveRequest& request, Position& out)
{
    if (entity == nullptr) return false;
    const Position& from = GetEntityPosition(entity);
    if (!from.IsLocationValid()) return false;
    Position goal;
    switch (request.targetKind) {
    case kMoveTargetObject:
        if (!GetEntityPositionByInstanceID(request.targetId, goal)) return false;
        break;
    case kMoveTargetPosition:
        goal = request.targetPosition;
        break;
    case kMoveTargetSegments: {
        PathPlan plan;
        plan.Set(request, from);
        if (plan.GetSegments().empty() || plan.IsFollowerIdle()) return false;
        goal = plan.GetWaypoint();
        break;
    }
    default:
        return false;
    }
    if (!goal.IsLocationValid() || !from.Equals(goal)) return false;
    out = goal;
    return true;
}

bool StartPath(WorldEntity* entity, const AIMoveRequestEx& request, std::uint32_t extra)
{
    InterfaceHolder<PathFollowingControl> path = ComponentAs<PathFollowingControl>(entity, kComponentPathFollowing);
    if (!path) return false;
    // The running path is told to stop before the new request goes in, so the stop cannot hit the
    // new path.
    if (path->IsPathActive()) path->StopPath(move_status::kStopped);
    return path->StartPath(request, extra);
}

void FollowPathFromScript(const ScriptWaitRecord& caller, WorldEntity* entity, const AIMoveRequestEx& request)
{
    AIMoveRequestEx copy(request);
    copy.callback.Attach(new PathCallback(caller));
    StartPath(entity, copy, 0);
}

bool FollowPathNoWait(WorldEntity* entity, const AIMoveRequestEx& request, std::uint32_t extra)
{
    AIMoveRequestEx copy(request);
    copy.callback.Attach(new PathCallback());
    StartPath(entity, copy, extra);
    return true;
}

bool StopPathIf(WorldEntity* entity, std::uint32_t pathId)
{
    InterfaceHolder<PathFollowingControl> path = ComponentAs<PathFollowingControl>(entity, kComponentPathFollowing);
    // Comparing the id keeps a caller with an old path id from stopping a path begun since.
    if (!path || !path->IsPathActive() || path->GetPathId() != pathId) return false;
    path->StopPath(move_status::kStopped);
    return true;
}

void StopPath(WorldEntity* entity)
{
    InterfaceHolder<PathFollowingControl> path = ComponentAs<PathFollowingControl>(entity, kComponentPathFollowing);
    if (path && path->IsPathActive()) path->StopPath(move_status::kStopped);
}

void RegisterMoveCallbackClasses()
{
    RegisterClassFactoryOnce<MoveToCallback>(MoveToCallback::ClassId);
    RegisterClassFactoryOnce<PathCallback>(PathCallback::ClassId);
    RegisterClassFactoryOnce<MoveWaitCallback>(MoveWaitCallback::ClassId);
    // A new callback class has to be added both here and to the factories above: one creates it by
    // class id, the other admits it as a move callback.
    for (const CLSID& id : {MoveToCallback::ClassId, PathCallback::ClassId, MoveWaitCallback::ClassId})
        SerializableClassRegistry::RegisterFor(MoveCallback::InterfaceId, id);
}
