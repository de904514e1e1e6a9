/*
 * Runs one AI-controlled move at a time for an entity. MoveTo checks and starts a request, and
 * ComputeMovement then drives each step: it refreshes the target, checks path, range and progress,
 * and turns the outcome into a displacement and a facing. Status changes go through SetStatus,
 * which decides whether the move continues or EndMove closes it and reports to the requester.
 * Public operations open a Bracket so that callbacks wait until the component has finished its own
 * changes. The move id, raised for each new move, lets callers tell a stale request from the
 * current one.
 */
#include "engine/shared/physics/aimove/AIMovementComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

MoveDebugDrawer* g_debugDrawer = nullptr;
AIMovementTraceHook g_aimoveTrace = nullptr;

constexpr float kAimoveSlack = 0.0002f;
constexpr double kNearTargetDistance = 1.25;
constexpr std::uint32_t kMoveLeftWorldReason = 0;
constexpr std::int32_t kRemovalKeepsMove = 5;
constexpr std::uint32_t kConstructionFromArchive = 3;
constexpr PropertyID kMoveDebugTextProperty = 518;
constexpr std::uint32_t kMoveStatusEnumeration = 82;
constexpr std::uint32_t kRangeStateEnumeration = 113;
// A waypoint also counts as passed when the owner has stalled this close to it.
constexpr double kStalledWaypointDistance = 0.5;
constexpr std::uint32_t kStalledWaypointSamples = 8;
// Waypoints passed in one path check at most (a plan never loops, this only bounds the work).
constexpr int kMaxWaypointsPerCheck = 64;

bool IsMovingRangeState(std::uint32_t state)
{
    return state != AIMovementComponent::kRangeIn && state != AIMovementComponent::kRangeNoEndPoint &&
           state != AIMovementComponent::kRangeNone;
}

// The pairs use the numeric values of the range states, so renumbering that enumeration means
// changing this function and InFarPair as well.
bool InNearPair(std::uint32_t state)
{
    return state == 3 || state == 4;
}

bool InFarPair(std::uint32_t state)
{
    return state == 2 || state == 5;
}

void SetAimoveFloat(WorldEntity* entity, PropertyID id, float value)
{
    PropertyValue v;
    v.InitForProperty(id);
    v.SetFloat(value);
    EntityProperties::SetObject(entity, v, 0);
}

void SerializeAimoveGuid(Archive& archive, GUID& key)
{
    // The 16 bytes are copied as they lie in memory. When the archive cannot supply them, GetBytes
    // gives null and key keeps its old value.
    if (std::uint8_t* p = archive.GetBytes(16)) {
        if (archive.IsWriting())
            std::memcpy(p, &key, 16);
        else
            std::memcpy(&key, p, 16);
    }
}

// Vector from a to b across blocks; zero when they are in different spaces.
Vec3 AimoveVectorTo(const Position& a, const Position& b)
{
    Vec3 between;
    if (!a.BlockDisplacement(b, between)) return Vec3();
    // Origins are local to their block, so the offset between blocks is added: an offset of 192 in
    // x, with a at 190 and b at 2, gives 192 + 2 - 190 = 4.
    return between + b.frame.origin - a.frame.origin;
}

// Same region and instance, both locations valid.
bool AimoveSameSpace(const Position& a, const Position& b)
{
    return a.IsLocationValid() && b.IsLocationValid() && a.region == b.region && a.instance == b.instance;
}

// The owner's debug text of its move (string property 518).
void SetMoveDebugText(WorldEntity* entity, const RefString& text)
{
    if (entity == nullptr) return;
    PropertyValue v;
    v.InitForProperty(kMoveDebugTextProperty);
    v.SetText(RefWString::FromNarrow(text, 0));
    EntityProperties::SetObject(entity, v, 0);
}

} // namespace

RefString MoveStatusName(std::uint32_t status)
{
    return EnumMapper::NameOrNumber(kMoveStatusEnumeration, status);
}

RefString RangeStateName(std::uint32_t state)
{
    return EnumMapper::NameOrNumber(kRangeStateEnumeration, state);
}

// The pointer is not owned. Components use it again when they clear their drawings, including from
// their destructor, so reset it to null before the drawer is destroyed.
void SetMoveDebugDrawer(MoveDebugDrawer* drawer) noexcept
{
    g_debugDrawer = drawer;
}

MoveDebugDrawer* GetMoveDebugDrawer() noexcept
{
    return g_debugDrawer;
}

void SetAIMovementTraceHook(AIMovementTraceHook hook) noexcept
{
    g_aimoveTrace = hook;
}

void MoveDebugMarkers::Serialize(Archive& archive)
{
    SerializeDoubleField(archive, lastDrawTime);
    SerializeAimoveGuid(archive, first);
    SerializeAimoveGuid(archive, second);
    std::uint32_t count = static_cast<std::uint32_t>(further.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Refuses a count the remaining bytes cannot hold, before memory is allocated for it. The
        // 64-bit product matters: 268435456 entries of 16 bytes would wrap to 0 in 32 bits.
        if (std::uint64_t{count} * 16u > archive.GetBytesLeft()) {
            further.clear();
            archive.SetError(E_FAIL);
            return;
        }
        further.assign(count, GUID{});
    }
    for (GUID& g : further)
        SerializeAimoveGuid(archive, g);
    archive.SerializeUInt32(moveId);
}

// Raises the callback depth for one public operation; queued callbacks run when the
// outermost one closes.
class AIMovementComponent::Bracket {
public:
    explicit Bracket(AIMovementComponent& c) : m_bracket(c.m_callbacks) {}

private:
    MoveCallbackQueue::Bracket m_bracket;
};

// Markers belong to the debug drawer and would outlive the component if they were not removed
// here.
AIMovementComponent::~AIMovementComponent()
{
    ClearDebugDrawings();
}

HRESULT AIMovementComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == AIMovementControl::InterfaceId) {
        *out = static_cast<AIMovementControl*>(this);
        // The caller receives its own reference and must release it.
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

bool AIMovementComponent::ShouldSerialize(Archive&)
{
    return true;
}

void AIMovementComponent::Trace(const char* format, ...) const
{
    // Tracing needs both debug drawing on this component and an installed hook. Arguments are
    // evaluated by the caller even when nothing is printed, so keep them cheap and free of side
    // effects.
    if (m_debug == nullptr || g_aimoveTrace == nullptr) return;
    RefString message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    const InstanceID id = GetEntity() != nullptr ? GetEntity()->instanceID : kInvalidEntityInstanceID;
    const RefString line =
        RefString::FromFormat("AI Movement 0x%016llX: %s", static_cast<unsigned long long>(id), message.CStr());
    g_aimoveTrace(line.CStr());
}

void AIMovementComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                               const EntityConstructionRequest& request)
{
    AddEntityListener(entity, this);
    RefreshOwnerSnapshot();
    // An entity built from an archive gets its freeze flags and debug interval from Serialize, so
    // the listeners are added without an immediate notification. A request without creation info
    // does notify.
    const bool notifyNow = !(request.creationInfo && request.creationInfo->kind == kConstructionFromArchive);
    for (PropertyID id : {aimove_properties::kFreezeTurning, aimove_properties::kDebugInterval,
                          aimove_properties::kFreezeMoving})
        EntityProperties::AddListener(entity, id, this, notifyNow);
    result = S_OK;
}

void AIMovementComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    // Keeps the stop callback queued until the listeners below have been removed, if no outer
    // bracket is open.
    Bracket bracket(*this);
    RemoveEntityListener(entity, this);
    // Removal for kRemovalKeepsMove leaves the move active; for other reasons the requester is
    // told that it stopped.
    if (reason != kRemovalKeepsMove && m_active != 0) SetStatus(move_status::kStopped);
    EntityProperties::RemoveAllListeners(entity, this);
}

// A listener that joins during a move is told of the activation at once, so it need not ask for
// the current state. The pointer is not owned, and adding it twice makes it be called twice.
void AIMovementComponent::AddMovementListener(AIMovementListener* listener)
{
    if (listener == nullptr) return;
    m_listeners.push_back(listener);
    if (m_active != 0) listener->OnMovementActivated(this);
}

void AIMovementComponent::RemoveMovementListener(AIMovementListener* listener)
{
    // Removes every entry of this listener, so one call undoes repeated additions.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool AIMovementComponent::IsFrozen() const
{
    return (m_freezeMoving != 0 && m_request.Has(move_flags::kMove)) ||
           (m_freezeTurning != 0 && m_request.Has(move_flags::kTurn));
}

// Returns 0 when the move was started and 1 when it was refused. A refusal leaves a running move
// alone and reports kRefused to the new callback, not to the callback of the running move.
std::uint32_t AIMovementComponent::MoveTo(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback)
{
    Bracket bracket(*this);
    // A freeze blocks the request only if the request obeys freezes and wants the frozen action:
    // with turning frozen, a request that has kMove but not kTurn still starts.
    const bool frozen = request.Has(move_flags::kObeyFreezes) &&
                        ((m_freezeMoving != 0 && request.Has(move_flags::kMove)) ||
                         (m_freezeTurning != 0 && request.Has(move_flags::kTurn)));
    bool refused = false;
    if (m_inWorld == 0 || frozen) {
        Trace("not in world or active movement is frozen, failing");
        refused = true;
    } else if (PhysicsComponent* physics = GetPhysicsComponent(GetEntity());
               physics == nullptr || physics->GetPhysicsKind() != kPhysicsKindMobile) {
        Trace("immobile or non-existant physics component, failing");
        refused = true;
    }
    if (refused) {
        m_callbacks.NotifyCallback(callback, GetEntity(), FillCallbackRecord(move_status::kRefused));
        return 1;
    }
    if (m_active != 0) {
        Trace("interrupting old move");
        // The old move ends before the new request is stored, so its final report still carries
        // its own move id and target.
        SetStatus(move_status::kStopped);
    }
    StartMove(request, std::move(callback));
    return 0;
}

bool AIMovementComponent::StopMove()
{
    if (m_active == 0) return false;
    Bracket bracket(*this);
    SetStatus(move_status::kStopped);
    return true;
}

// The id check protects a newer move from a caller that still holds the id of an earlier one.
bool AIMovementComponent::StopMoveById(std::uint32_t moveId)
{
    return moveId == m_moveId && StopMove();
}

// Passes a status to the requester without changing m_status, so the move goes on as before.
// Returns false for an outdated move id.
bool AIMovementComponent::ForwardIfCurrent(std::uint32_t moveId, std::uint32_t status)
{
    if (moveId != m_moveId) return false;
    Notify(status);
    return true;
}

void AIMovementComponent::ReportIfFinished(std::uint32_t flag)
{
    // Sends a default-constructed report, not one filled in from the current move.
    if (flag == 1) m_callbacks.NotifyCallback(m_request.callback, GetEntity(), MoveStatusReport());
}

void AIMovementComponent::StopIfAsked(std::uint32_t always)
{
    if (always == 1) StopMove();
}

void AIMovementComponent::BeginMove(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback)
{
    // Must come first: it resets the callback along with the rest of the request, so the caller's
    // callback is stored only at the end.
    SetUpMove(request);
    if (m_debug != nullptr) {
        RefString where;
        m_request.targetPosition.ToString(where);
        const MoveToParams& params = m_request.PositionParams();
        Trace("Beginning move with params: target pos=[%s], r_min=[%.3f], r_max=[%.3f], arc=[%.3f]", where.CStr(),
              params.minRange, params.maxRange, m_request.arc);
    }
    SetActive(true);
    m_request.callback = std::move(callback);
}

void AIMovementComponent::SetUpMove(const AIMoveRequest& request)
{
    // Raised before anything else is set up, so that ids held for the previous move no longer
    // match.
    ++m_moveId;
    m_request = request;
    // The copied request may carry a callback of its own; the one passed to BeginMove takes its
    // place.
    m_request.callback.Reset();
    m_lineOfSight.reset();
    if (m_request.Has(move_flags::kLineOfSight))
        m_lineOfSight = std::make_unique<LineOfSight>(m_request.filter, m_request.eyeHeight, m_request.targetHeight);
    m_pathPlan.reset();
    // Given segments become a plan at once. With kPathPlanning set no plan is built here, and
    // RefreshTarget aims at the end of the last segment while there is none.
    if (!m_request.segments.empty() && !m_request.Has(move_flags::kPathPlanning)) {
        m_pathPlan = std::make_unique<PathPlan>();
        m_pathPlan->Set(m_request, GetEntityPosition(GetEntity()));
    }
    m_progress.Reset();
    m_target = TargetDescriptor(Position());
    m_status = move_status::kBegun;
    // CheckRange ends a move only on a change into this state, so a first check that also yields
    // it does not end the move.
    m_rangeState = kRangeNoEndPoint;
    // Remembers the region value at the start; ComputeRangeState compares the owner's current
    // value with it to see whether the owner has left the area.
    m_areaValue = m_request.Has(move_flags::kKeepToArea) ? MoveRegionValueAt(GetEntityPosition(GetEntity())) : 0;
    // A negative time means no update yet, so the first ComputeMovement of this move runs even if
    // the previous move was updated at the same time.
    m_lastUpdateTime = -1.0;
}

// Calling it with the state already in force skips the listeners and the script and only writes
// the active property again.
void AIMovementComponent::SetActive(bool on)
{
    WorldEntity* owner = GetEntity();
    if (on && m_active == 0) {
        Trace("AI Movement Component activated");
        m_active = 1;
        // Loops over a copy because a listener may add or remove listeners during the call, which
        // would invalidate iterators into m_listeners.
        for (AIMovementListener* l : std::vector<AIMovementListener*>(m_listeners))
            l->OnMovementActivated(this);
        // The property is written only when the factor differs from 1, so a default request leaves
        // it alone. Deactivation removes it, whichever code set it last.
        if (std::fabs(m_request.speedFactor - 1.0f) > kAimoveSlack)
            SetAimoveFloat(owner, aimove_properties::kSpeedFactor, m_request.speedFactor);
        RunEntityScript(owner, kEntityScript, ScriptRunParams{});
    } else if (!on && m_active != 0) {
        Trace("AI Movement Component deactivated");
        m_active = 0;
        for (AIMovementListener* l : std::vector<AIMovementListener*>(m_listeners))
            l->OnMovementDeactivated(this);
        if (owner != nullptr) EntityProperties::Remove(owner, aimove_properties::kSpeedFactor);
        StopEntityScript(owner, kEntityScript, -1, 0.0f);
        ClearDebugDrawings();
    }
    m_active = on ? 1 : 0;
    SetBoolProperty(owner, aimove_properties::kActive, on, 0);
}

// Builds the report from the current request, target and plan, so it has to be called before these
// are replaced by another move.
MoveStatusReport AIMovementComponent::FillCallbackRecord(std::uint32_t status) const
{
    MoveStatusReport r;
    r.status = ReportedMoveStatus(status);
    Position from = GetEntityPosition(GetEntity());
    auto* self = const_cast<AIMovementComponent*>(this);
    // Without this flag the vector starts at the owner. With it, it starts at the external target,
    // else the current waypoint, else the target position itself, in which case the vector is
    // zero.
    if (m_request.Has(move_flags::kEndOnApproach))
        from = self->HasExternalTarget() ? self->GetExternalTargetPosition()
               : m_pathPlan != nullptr   ? m_pathPlan->GetWaypoint()
                                         : TargetPosition();
    r.vector = AimoveVectorTo(from, TargetPosition());
    r.moveId = m_moveId;
    r.target = kInvalidEntityInstanceID;
    if (m_request.targetKind == kMoveTargetObject)
        r.target = m_request.targetId;
    else if (m_request.targetKind == kMoveTargetSegments && m_pathPlan != nullptr && !m_pathPlan->IsFinished())
        r.target = static_cast<InstanceID>(m_pathPlan->GetCurrentSegment());
    return r;
}

void AIMovementComponent::Notify(std::uint32_t status)
{
    m_callbacks.NotifyCallback(m_request.callback, GetEntity(), FillCallbackRecord(status));
}

// The gate for status changes of an active move. A repeated status does nothing, so requesters are
// not notified twice for the same state. A status that ends the move goes to EndMove, which stores
// m_status itself; that is why those branches return early.
void AIMovementComponent::SetStatus(std::uint32_t status)
{
    if (m_active == 0 || status == m_status) return;
    Trace("status [%s]", MoveStatusName(m_status).CStr());
    if (IsTerminalMoveStatus(status)) {
        EndMove(status);
        return;
    }
    if (IsMoveStatusGroupC(status)) {
        // A persistent move can start moving again after it has arrived, for example when its
        // target walks away; the requester hears of that change here.
        if (m_status == move_status::kArrived) Notify(status);
        if (m_request.Has(move_flags::kEndOnApproach)) {
            // The requester only wanted to know that the approach has begun, so the move ends with
            // kMoving as its final status.
            EndMove(move_status::kMoving);
            return;
        }
    } else if (status == move_status::kArrived) {
        // Arrival finishes an ordinary move. A persistent one stays active, and notifies only when
        // it arrives from a moving status.
        if (!m_request.Has(move_flags::kPersistent)) {
            EndMove(status);
            return;
        }
        if (IsMoveStatusGroupC(m_status)) Notify(status);
    } else if (status == move_status::kWaitingForPath) {
        OnWaitingForPath();
    }
    m_status = status;
}

// Closes the move in a fixed order: deactivate, store the final status, drop the attachment, then
// notify. Requesters therefore find the component inactive when they are called. A second call
// does nothing, because m_active is already 0.
void AIMovementComponent::EndMove(std::uint32_t status)
{
    if (m_active == 0) return;
    Trace("ending move");
    if (m_debug != nullptr)
        SetMoveDebugText(GetEntity(), RefString::FromFormat("move-to [%s]", MoveStatusName(status).CStr()));
    if (status == move_status::kExternal) HasExternalTarget();
    SetActive(false);
    m_status = status;
    if (!m_attachmentKey.IsNull()) {
        RemoveEntityAttachmentLater(m_request.targetId, m_attachmentKey);
        // Cleared so that a later move does not ask for the removal of the same attachment again.
        m_attachmentKey = GUID{};
    }
    if (m_request.callback) {
        const MoveStatusReport report = FillCallbackRecord(status);
        // Moved out of the request so that it gets the final report once and the finished request
        // no longer holds the requester.
        InterfaceHolder<MoveCallback> callback = std::move(m_request.callback);
        m_callbacks.NotifyCallback(callback, GetEntity(), report);
    }
}

void AIMovementComponent::HandleTargetAcquired(InstanceID id, const TargetDescriptor& descriptor)
{
    Bracket bracket(*this);
    Trace("HandleTargetAcquired\n");
    // Ignores answers that arrive late or belong to another target; only a move still waiting for
    // this id may proceed.
    if (m_status != move_status::kWaitingForTarget || id != m_request.targetId) return;
    TargetDescriptor target = descriptor;
    if (id == kInvalidEntityInstanceID) {
        const float r = m_ownerSnapshot.radius + 0.05f;
        // Without a target entity the height is derived from the owner's size: a radius of 0.45
        // gives r = 0.5, and 2.747 * 0.5 - 0.5 is about 0.87.
        const float d = std::tan(70.0f * 3.14159265f / 180.0f) * r - r;
        if (d > kAimoveSlack) target.height = d;
    }
    m_target = target;
    SetStatus(m_request.Has(move_flags::kPathPlanning) ? move_status::kWaitingForPath : move_status::kMoving);
}

// The hint has an effect only for requests with kScaleSpeed: a non-zero vector switches on the
// distance-based speed factor in ComputeMovement, which multiplies baseSpeed.
void AIMovementComponent::SetSpeedHint(const Vec3& hint, float baseSpeed)
{
    m_speedHint = hint;
    m_baseSpeed = baseSpeed;
}

// Measures the owner afresh, since it may have moved, grown or changed its box since the last
// check. With no owner the snapshot holds just a position, and the size fields keep their
// defaults.
void AIMovementComponent::RefreshOwnerSnapshot()
{
    WorldEntity* owner = GetEntity();
    m_ownerSnapshot = TargetDescriptor(GetEntityPosition(owner));
    if (owner == nullptr) return;
    float radiusOverride = 0.0f;
    // An override is scaled with the entity and gets no margin: 0.4 at scale 2 gives 0.8. Without
    // one, the entity's radius is enlarged by 0.05.
    if (GetFloatProperty(owner, aimove_properties::kRadiusOverride, radiusOverride) && radiusOverride > kAimoveSlack)
        m_ownerSnapshot.radius = GetEntityScale(owner).y * radiusOverride;
    else
        m_ownerSnapshot.radius = GetEntityRadius(owner) + 0.05f;
    m_ownerSnapshot.height = GetEntityHeight(owner) + 0.1f;
    float box[6] = {};
    if (GetEntityPhysicsBox(owner, box))
        m_ownerSnapshot.centre = Vec3((box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f);
    m_ownerSnapshot.id = owner->instanceID;
}

void AIMovementComponent::RefreshTarget()
{
    // The target is not known yet; HandleTargetAcquired fills it in and moves the status on.
    if (m_status == move_status::kWaitingForTarget) return;
    switch (m_request.targetKind) {
    case kMoveTargetObject: {
        Position at;
        // When the entity cannot be found, the last known position stays in place and the move
        // keeps heading there.
        if (GetEntityPositionByInstanceID(m_request.targetId, at)) {
            m_target.position = at;
            m_target.id = m_request.targetId;
        }
        break;
    }
    case kMoveTargetPosition:
        m_target.position = m_request.targetPosition;
        break;
    case kMoveTargetSegments:
        // The plan's waypoint is the target; a move that plans its own path heads for the
        // end of the last segment.
        if (m_pathPlan != nullptr) {
            m_target.position = m_pathPlan->GetWaypoint();
        } else if (!m_request.segments.empty()) {
            Position end;
            if (SegmentEndPoint(m_request.segments.back(), end)) m_target.position = end;
        }
        break;
    default:
        break;
    }
    // Done after the switch so that the sight test uses the position found in this refresh.
    if (m_lineOfSight != nullptr) m_lineOfSight->SetTarget(m_request.targetId, m_target);
    OnTargetRefreshed();
}

// The point to walk to, which the position parameters derive from the target; m_target.position is
// the target itself. Range and facing code uses both, so do not swap them.
Position AIMovementComponent::TargetPosition() const
{
    Position centre;
    m_request.PositionParams().GetCentre(centre, m_target.position);
    return centre;
}

Position AIMovementComponent::TargetFacingPosition() const
{
    if (const_cast<AIMovementComponent*>(this)->HasExternalTarget())
        return const_cast<AIMovementComponent*>(this)->GetExternalTargetPosition();
    return m_target.position;
}

// Tests the range parameters when which is 1 and the position parameters plus the arc when it is
// 0. The return value says whether the check passed, and code tells why. Missing range parameters
// count as in range.
bool AIMovementComponent::CheckArrival(std::uint32_t which, std::uint32_t& code)
{
    if (which == 1) {
        if (m_request.rangeParams == nullptr) {
            code = MoveToParams::kInRange;
            return true;
        }
        return m_request.rangeParams->CheckRange(m_ownerSnapshot, m_target, code);
    }
    if (which != 0) {
        code = MoveToParams::kTooFar;
        return false;
    }
    const MoveToParams& params = m_request.PositionParams();
    if (!params.CheckRange(m_ownerSnapshot, m_target, code)) return false;
    const float arc = m_request.arc;
    // The arc matters only for an owner already in range, with a minimum range above 1 and an arc
    // that is neither empty nor a full circle.
    if (code != MoveToParams::kInRange || params.minRange <= 1.0f || !(arc > 0.0f && arc < 6.283185f)) return true;
    // Fifteen degrees of slack, so an owner on the arc's edge does not flicker in and out.
    const float limit = std::cos(arc * 0.5f + 0.261799f);
    Vec3 away = AimoveVectorTo(m_target.position, m_ownerSnapshot.position);
    away.z = 0.0f;
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    if (length > 1e-6f) away = away * (1.0f / length);
    const float facing = m_target.position.frame.GetHeading().ToRadians();
    // Heading 0 points along +y and a quarter turn along +x, so (sin, cos) is the target's facing.
    // The dot product is the cosine of the angle between that facing and the direction to the
    // owner.
    if (away.x * std::sin(facing) + away.y * std::cos(facing) < limit) {
        // The distance was fine but the side was wrong; the code tells the caller that this is not
        // a valid end point.
        code = MoveToParams::kTooNear;
        return false;
    }
    return true;
}

namespace {

// The heading along the horizontal part of v (0 when v is vertical).
Heading HeadingAlong(const Vec3& v)
{
    Heading heading;
    const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
    // Same convention as the arc test: (0, 1) gives 0 and (1, 0) gives a quarter turn. The length
    // check avoids dividing by zero for a vertical vector.
    if (horizontal > 1e-6f) heading.SetRadians(-std::atan2(-v.x / horizontal, v.y / horizontal));
    return heading;
}

} // namespace

// Chooses between two ways of facing. A moving owner whose target is not an object looks along its
// way; otherwise the facing flags of the request decide. The current heading is returned when
// turning is frozen, not requested, or would be too small to matter.
Heading AIMovementComponent::DesiredHeading()
{
    WorldEntity* owner = GetEntity();
    Heading current;
    GetEntityHeading(owner, current);
    if (IsFrozen() || !m_request.Has(move_flags::kTurn)) return current;
    const Position& at = GetEntityPosition(owner);
    if (m_request.targetKind != kMoveTargetObject && m_request.Has(move_flags::kMove)) {
        RefreshOwnerSnapshot();
        constexpr float kFaceWithin = 2.5f;
        Position aim = TargetPosition();
        const Position facing = TargetFacingPosition();
        // Far from the facing position the owner looks at the point it walks to. Within 2.5 it
        // turns to the facing position, or to the target itself if that is also close and
        // kFaceTargetPosition is set.
        if (SnapshotCentreDistance(m_ownerSnapshot, TargetDescriptor(facing)) < kFaceWithin) {
            aim = facing;
            if (m_request.Has(move_flags::kFaceTargetPosition) &&
                SnapshotCentreDistance(m_ownerSnapshot, m_target) < kFaceWithin)
                aim = m_target.position;
        }
        const Vec3 v = AimoveVectorTo(at, aim);
        // A vector of almost no length has no usable direction, so the owner keeps its heading
        // instead of snapping to 0.
        if (!aim.IsLocationValid() || v.Length() <= kAimoveSlack) return current;
        return HeadingAlong(v);
    }
    Heading wanted = current;
    // The target's own heading wins when both facing flags are set.
    if (m_request.Has(move_flags::kFaceTargetHeading)) {
        wanted = m_target.position.frame.GetHeading();
    } else if (m_request.Has(move_flags::kFaceTargetPosition)) {
        const Vec3 v = AimoveVectorTo(at, m_target.position);
        // Within reach distance the direction to the target swings wildly with small movements, so
        // the current heading is used as the base.
        if (v.Length() > m_request.reachDistance) wanted = HeadingAlong(v);
    }
    wanted += Heading(m_request.word3, Heading::Radians);
    // word3 is an offset in radians and word2 a tolerance in radians, converted here to degrees:
    // 0.1 allows about 5.7 degrees of error before the owner turns.
    if (wanted.ApproxEquals(current, m_request.word2 * mathconst::kDegreesPerRadian)) return current;
    return wanted;
}

Position AIMovementComponent::GetExternalTargetPosition()
{
    return GetEntityPosition(GetEntity());
}

// An external target decides alone when there is one. Otherwise the answer is true when there is
// no plan, or when the plan has no segments left and its follower is idle.
bool AIMovementComponent::IsAtTarget()
{
    if (HasExternalTarget()) {
        TargetDescriptor external(GetExternalTargetPosition());
        return SnapshotCentreDistance(m_ownerSnapshot, external) <= 0.1f;
    }
    return m_pathPlan == nullptr || (!m_pathPlan->HasSegmentsLeft() && m_pathPlan->IsFollowerIdle());
}

bool AIMovementComponent::WaypointPassed(double distance)
{
    if (distance <= m_request.reachDistance) return true;
    const ProgressEstimator& tracker = m_progress.Tracker();
    if (distance > kStalledWaypointDistance || tracker.Count() < kStalledWaypointSamples) return false;
    double slope = 0.0;
    double intercept = 0.0;
    // Tracks distance over time, so an approaching owner has a negative slope and -slope is its
    // approach rate. A failed fit does not count as a stall.
    return tracker.Fit(slope, intercept) && -slope < MoveProgressCheck::kMinApproachRate;
}

// Moves the plan past the waypoints the owner has reached. False means the path is broken because
// the owner and the waypoint are in different regions or instances; stopping at an unreached
// waypoint is still true.
bool AIMovementComponent::CheckPath()
{
    if (IsAtTarget()) return true;
    if (m_rangeState == kRangeIn) m_progress.Tracker().Clear();
    const Position& at = GetEntityPosition(GetEntity());
    for (int passed = 0; m_pathPlan != nullptr && !m_pathPlan->IsFinished() && passed < kMaxWaypointsPerCheck;
         ++passed) {
        // Waypoints of other blocks and cells are normal outdoors: leaving the waypoint's
        // region or instance is what breaks the path.
        if (!AimoveSameSpace(at, m_pathPlan->GetWaypoint())) return false;
        // Waypoints are passed strictly in order, so the first one not reached ends the loop.
        if (!WaypointPassed(at.DistanceTo(m_pathPlan->GetWaypoint()))) break;
        m_pathPlan->Advance();
        // The tracker measures the distance to the current waypoint, which jumps when the plan
        // advances. Without the shift that jump would look like the owner moving away.
        m_progress.Tracker().Shift(at.DistanceTo(m_pathPlan->GetWaypoint()));
        // The plan has already advanced, so the report describes the next waypoint, not the one
        // just passed.
        Notify(move_status::kWaypointReached);
        if (m_pathPlan->IsFinished()) Notify(move_status::kPathFinished);
    }
    return true;
}

// Classifies where the owner stands relative to its goal. The tests run from the most decisive to
// the least, and the first match wins, so their order is part of the result.
std::uint32_t AIMovementComponent::ComputeRangeState()
{
    if (m_active == 0 || !m_request.Has(move_flags::kMove)) return kRangeIn;
    if (m_pathPlan != nullptr && m_pathPlan->IsFinished()) return kRangeIn;
    RefreshOwnerSnapshot();
    std::uint32_t value = kRangeIn;
    bool found = true;
    // Only the code is used, not the return value. It is compared with the range states below, so
    // the two sets of values must stay in step.
    CheckArrival(1, value);
    if (m_request.Has(move_flags::kKeepToArea) && MoveRegionValueAt(m_ownerSnapshot.position) != m_areaValue)
        found = false;
    const Position target = TargetPosition();
    // Only a moving owner is blocked by a target in another region or instance; in other statuses
    // the check goes on.
    if (IsMoveStatusGroupC(m_status) && !AimoveSameSpace(m_ownerSnapshot.position, target)) return kRangeBlocked;
    if (!found) return kRangeNoEndPoint;
    if (value == kRangeBlocked || value == kRangeTooNear) return value;
    if (m_lineOfSight != nullptr) {
        m_lineOfSight->SetOwner(m_ownerSnapshot);
        // The sight test needs the fresh owner snapshot, and takes the time of the current update,
        // which ComputeMovement stores before it gets here.
        if (!m_lineOfSight->IsClear(m_lastUpdateTime)) return kRangeBlocked;
    }
    if (m_request.Has(move_flags::kScaleSpeed) && m_speedHint != Vec3()) return kRangeApproaching;
    const TargetDescriptor at(target);
    // a is how far the owner is from the point to walk to, and b how far that point is from the
    // target itself.
    const double a = SnapshotCentreDistance(m_ownerSnapshot, at);
    const double b = SnapshotCentreDistance(at, m_target);
    if (IsMoveStatusGroupB(m_status) && m_request.PositionParams().isRandom != 0) return kRangeNear;
    // Near an intermediate waypoint is not near the end of the path.
    const bool nearEnd = m_pathPlan == nullptr || m_pathPlan->IsFinished();
    if ((nearEnd && a <= kNearTargetDistance && a > b) || IsAtTarget()) return kRangeIn;
    return b <= a ? kRangeApproaching : kRangeNear;
}

// Turns a broken path or a lost area into a status change and otherwise stores the new range
// state. The path is checked first because it may advance the waypoint that the range is measured
// against.
void AIMovementComponent::CheckRange()
{
    if (!CheckPath()) SetStatus(move_status::kPathCheckFailed);
    const std::uint32_t old = m_rangeState;
    const std::uint32_t now = ComputeRangeState();
    // Only the change into this state ends the move, and the old range state is kept in that case.
    if (now == kRangeNoEndPoint && now != old) {
        SetStatus(move_status::kLeftArea);
        return;
    }
    // Samples gathered in one pair of states say nothing about progress in the other, so crossing
    // over starts the tracker afresh.
    if (IsAtTarget() && ((InNearPair(old) && InFarPair(now)) || (InFarPair(old) && InNearPair(now))))
        m_progress.Tracker().Clear();
    m_rangeState = now;
    if (now != old) Trace("range [%s]", RangeStateName(now).CStr());
}

// Collects the state of the move for m_progress, which decides without access to this component.
// Statuses in group B are skipped, as is a move that CheckRange has just ended.
void AIMovementComponent::CheckProgress(double now)
{
    if (m_active == 0 || IsMoveStatusGroupB(m_status)) return;
    MoveProgressInput in;
    in.flags = m_request.flags;
    in.rangeState = m_rangeState;
    in.status = m_status;
    in.freezeMoving = m_freezeMoving != 0;
    in.freezeTurning = m_freezeTurning != 0;
    in.atTarget = IsAtTarget();
    in.timeLimit = m_request.timeLimit;
    in.now = now;
    in.distance = GetEntityPosition(GetEntity()).DistanceTo(TargetPosition());
    // Set only when a plan exists, so the progress check can verify the path itself when it needs
    // to.
    if (m_pathPlan != nullptr) in.pathCheck = [this] { return CheckPath(); };
    in.trace = [this](const char* text) { Trace("%s", text); };
    const MoveProgressVerdict verdict = m_progress.Check(in);
    // The moving verdict is applied first. If it ends the move, as it does with kEndOnApproach,
    // the second SetStatus finds the component inactive and does nothing.
    if (verdict.moving) SetStatus(move_status::kMoving);
    if (verdict.status != MoveProgressVerdict::kNoStatus) SetStatus(verdict.status);
}

// The order matters: CheckProgress reads the range state that CheckRange stores. Each of these
// steps may end the move, so the later ones look at m_active themselves.
void AIMovementComponent::UpdateMove(double now)
{
    if (m_active == 0 || m_status == move_status::kWaitingForTarget) return;
    BeforeRangeCheck();
    CheckRange();
    CheckProgress(now);
    if (m_debug != nullptr && m_active != 0) SetMoveDebugText(GetEntity(), Describe());
    DrawDebug(now);
}

// Returns false, leaving out untouched, when no move is active or the time has not advanced. True
// means out is filled in, even if the move ended during this very update; it then holds no
// displacement and the current heading.
bool AIMovementComponent::ComputeMovement(float dt, double time, AIMovementOutput& out)
{
    if (m_active == 0 || (m_lastUpdateTime >= 0.0 && time <= m_lastUpdateTime)) return false;
    // The checks below can notify several times. The bracket holds those callbacks back, so a
    // requester cannot start another move in the middle of the update.
    Bracket bracket(*this);
    m_lastUpdateTime = time;
    WorldEntity* owner = GetEntity();
    RefreshTarget();
    UpdateMove(time);
    Heading facing;
    GetEntityHeading(owner, facing);
    // Set before the early returns, so an ended or waiting move stops the owner and GetMotion does
    // not repeat an old step.
    out.velocity = Vec3();
    out.facing = facing;
    m_lastVelocity = Vec3();
    if (m_active == 0 || IsMoveStatusGroupB(m_status)) return true;

    const Position& at = GetEntityPosition(owner);
    Vec3 v = AimoveVectorTo(at, TargetPosition());
    if (HasExternalTarget()) {
        // When the steering code accepts the step, out is entirely its work; when it declines, the
        // normal computation continues.
        if (SteerExternally(dt, time, out)) return true;
    }
    if (IsMovingRangeState(m_rangeState) && m_request.Has(move_flags::kMove) &&
        !(m_freezeMoving != 0 && m_request.Has(move_flags::kObeyFreezes))) {
        float speed = 0.0f;
        GetFloatProperty(owner, aimove_properties::kMoveSpeed, speed);
        const float length = v.Length();
        // The result is the displacement for this step, not a speed: with speed 3, dt 0.1 and a
        // distance of 6 the factor is 0.05 and the step is 0.3 long.
        Vec3 step = length > 1e-6f ? v * (speed * dt / length) : Vec3();
        // An owner that is too near backs away along the same line. ClipStep is told about it,
        // since the limits differ for the two directions.
        if (m_rangeState == kRangeTooNear) step = step * -1.0f;
        if (m_request.overrideParams != nullptr)
            m_request.overrideParams->ClipStep(m_ownerSnapshot, m_target, m_rangeState == kRangeTooNear, step);
        // Runs on the already clipped step, so both parameter sets restrict it.
        if (m_request.rangeParams != nullptr)
            m_request.rangeParams->ClipStep(m_ownerSnapshot, m_target, m_rangeState == kRangeTooNear, step);
        out.velocity = step;
    }
    m_lastVelocity = out.velocity;
    m_lastStep = dt;
    if (m_request.Has(move_flags::kScaleSpeed) && m_speedHint != Vec3()) {
        const float d = v.Length() - m_request.PositionParams().maxRange;
        // The factor falls as the distance beyond the maximum range shrinks: 12 gives 4, 5 gives
        // 1, 0.3 gives 0.8 and 0.05 gives 0.2.
        const float factor = d > 10.0f ? 4.0f : d > 0.5f ? 1.0f : d > 0.1f ? 0.8f : 0.2f;
        const float wanted = m_baseSpeed * factor;
        float current = 1.0f;
        GetFloatProperty(owner, aimove_properties::kSpeedFactor, current);
        // Writes the property only on a real change, which spares its listeners a notification on
        // every update.
        if (std::fabs(wanted - current) > kAimoveSlack)
            SetAimoveFloat(owner, aimove_properties::kSpeedFactor, wanted);
    }
    out.facing = DesiredHeading();
    return true;
}

// Adds nothing when there is no plan or when an external target steers the move, since the plan's
// waypoints are then not what the owner heads for.
void AIMovementComponent::GetUpcomingWaypoints(std::uint32_t count, std::vector<Position>& out)
{
    if (m_pathPlan == nullptr || HasExternalTarget()) return;
    m_pathPlan->CollectWaypoints(count, out);
}

bool AIMovementComponent::GetMotion(float dt, Vec3& displacement) const
{
    if (m_active == 0) return false;
    // The last displacement is scaled to the requested time: 0.3 over a step of 0.1 gives 0.15 for
    // a dt of 0.05. Before the first step m_lastStep cannot be divided by, so the result is zero.
    displacement = m_lastStep > 0.0f ? m_lastVelocity * (dt / m_lastStep) : Vec3();
    return true;
}

RefString AIMovementComponent::Describe() const
{
    return RefString::FromFormat("move-to [%s] (%s)", MoveStatusName(m_status).CStr(),
                                 RangeStateName(m_rangeState).CStr());
}

void AIMovementComponent::SetDebugDrawing(bool on)
{
    if (on) {
        // Existing markers are kept when drawing is switched on twice, because replacing them
        // would lose the ids needed to remove the drawings.
        if (m_debug == nullptr) m_debug = std::make_unique<MoveDebugMarkers>();
        return;
    }
    // Has to run before the reset, which discards those ids.
    ClearDebugDrawings();
    m_debug.reset();
}

void AIMovementComponent::ClearDebugDrawings()
{
    if (m_debug == nullptr) return;
    if (g_debugDrawer != nullptr) {
        for (const GUID& g : {m_debug->first, m_debug->second})
            if (!g.IsNull()) g_debugDrawer->Remove(g);
        for (const GUID& g : m_debug->further)
            if (!g.IsNull()) g_debugDrawer->Remove(g);
    }
    m_debug->first = GUID{};
    m_debug->second = GUID{};
    m_debug->further.clear();
    // A negative time makes the next DrawDebug draw without waiting for the interval.
    m_debug->lastDrawTime = -1.0;
}

// Redraws at most once per debug interval, replacing the previous drawings. An inactive move only
// has its drawings removed.
void AIMovementComponent::DrawDebug(double now)
{
    if (m_debug == nullptr) return;
    if (m_active == 0) {
        ClearDebugDrawings();
        return;
    }
    if (m_debug->lastDrawTime >= 0.0 && now < m_debug->lastDrawTime + m_debugInterval) return;
    ClearDebugDrawings();
    if (g_debugDrawer != nullptr) {
        const float same[4] = {0.0f, 1.0f, 0.0f, 0.5f};
        const float changed[4] = {1.0f, 0.0f, 0.0f, 0.5f};
        // The first drawing of a new move uses the second colour and later ones the first, so a
        // change of move shows up on screen.
        const float* colour = m_debug->moveId == m_moveId ? same : changed;
        m_debug->first =
            g_debugDrawer->DrawLine(m_ownerSnapshot.position, TargetPosition(), colour, 3.0f * m_debugInterval);
        const MoveToParams& params = m_request.PositionParams();
        Position centre = m_target.position;
        params.ApplyOffset(centre);
        const float black[4] = {0.0f, 0.0f, 0.0f, colour[3]};
        const float radii[3] = {params.minRange + m_target.radius, params.maxRange + m_target.radius, m_target.radius};
        for (int i = 0; i < 3; ++i) {
            if (i == 2 && m_target.radius <= 0.0f) break;
            // Spheres too small to see or too large to help are left out; the others are still
            // drawn.
            if (radii[i] < 0.1f || radii[i] > 100.0f) continue;
            m_debug->further.push_back(g_debugDrawer->DrawSphere(centre, radii[i], i < 2 ? colour : black, 1.0e6f));
        }
        m_debug->further.push_back(
            g_debugDrawer->DrawSphere(m_ownerSnapshot.position, m_ownerSnapshot.radius, colour, m_debugInterval));
    }
    m_debug->lastDrawTime = now;
    m_debug->moveId = m_moveId;
}

bool AIMovementComponent::OnPlacementNotice(std::uint32_t)
{
    m_inWorld = 1;
    return true;
}

bool AIMovementComponent::OnPositionSet(std::uint32_t reason)
{
    // Whatever the reason, MoveTo refuses requests from here until the next placement notice. A
    // move already running is stopped only when the reason is kMoveLeftWorldReason.
    m_inWorld = 0;
    Bracket bracket(*this);
    if (reason == kMoveLeftWorldReason && m_active != 0) SetStatus(move_status::kStopped);
    return true;
}

void AIMovementComponent::ApplyProperty(const PropertyValue& value)
{
    bool b = false;
    switch (value.GetPropertyID()) {
    case aimove_properties::kFreezeMoving:
        // A value that cannot be read as a bool counts as not frozen, whereas an unreadable debug
        // interval below keeps its previous value.
        m_freezeMoving = value.GetBool(b) && b ? 1 : 0;
        break;
    case aimove_properties::kFreezeTurning:
        m_freezeTurning = value.GetBool(b) && b ? 1 : 0;
        break;
    case aimove_properties::kDebugInterval: {
        float f = 1.0f;
        if (value.GetFloat(f)) m_debugInterval = f;
        break;
    }
    default:
        break;
    }
}

void AIMovementComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    ApplyProperty(value);
}

void AIMovementComponent::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    ApplyProperty(newValue);
}

void AIMovementComponent::OnPropertyRemoved(void*, const PropertyValue& value)
{
    // A removed property is handled as a change to its initial value, so ApplyProperty stays the
    // only place that updates these fields.
    PropertyValue cleared;
    cleared.InitForProperty(value.GetPropertyID());
    ApplyProperty(cleared);
}

// Reads or writes the component with the same sequence of calls, so their order is the archive
// layout. The details of a move are present only when one is active. On reading, m_active and
// m_debug change only after the error check, so a damaged archive does not switch on a half-read
// move.
void AIMovementComponent::Serialize(Archive& archive)
{
    SerializeByteField(archive, m_freezeMoving);
    SerializeByteField(archive, m_freezeTurning);
    SerializeFloatField(archive, m_debugInterval);
    archive.SerializeUInt32(m_moveId);
    bool active = m_active != 0;
    archive.SerializeBool(active);
    if (archive.IsInError()) return;
    const double timeBase = GetEntityTime(GetEntity());
    if (active) {
        // Starts from a default request so that nothing of a previous move, such as its parameters
        // or callback, survives the read.
        if (archive.IsReading()) m_request = AIMoveRequest();
        m_request.Serialize(archive);
        m_target.Serialize(archive);
        archive.SerializeUInt32(m_status);
        archive.SerializeUInt32(m_rangeState);
        double deadline = m_progress.Deadline();
        // Stored relative to the entity's time, because clocks differ between saving and loading:
        // a deadline of 130 saved at 100 is written as 30 and becomes 530 when loaded at 500. A
        // value of -1 means no deadline.
        double relative = deadline >= 0.0 ? deadline - timeBase : -1.0;
        SerializeDoubleField(archive, relative);
        if (archive.IsReading()) m_progress.SetDeadline(relative >= 0.0 ? timeBase + relative : -1.0);
        m_progress.Tracker().Serialize(archive);
        archive.SerializeUInt32(m_areaValue);
        SerializeAimoveGuid(archive, m_attachmentKey);
        bool lineOfSight = m_lineOfSight != nullptr;
        archive.SerializeBool(lineOfSight);
        // The flag decides whether the object exists before its data is read; when writing, the
        // present object is used as it is.
        if (archive.IsReading()) m_lineOfSight = lineOfSight ? std::make_unique<LineOfSight>() : nullptr;
        if (m_lineOfSight != nullptr && !archive.IsInError()) m_lineOfSight->Serialize(archive);
        bool pathPlan = m_pathPlan != nullptr;
        archive.SerializeBool(pathPlan);
        if (archive.IsReading()) m_pathPlan = pathPlan ? std::make_unique<PathPlan>() : nullptr;
        if (m_pathPlan != nullptr && !archive.IsInError()) m_pathPlan->Serialize(archive);
    }
    bool debug = m_debug != nullptr;
    archive.SerializeBool(debug);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        m_active = active ? 1 : 0;
        m_debug = debug ? std::make_unique<MoveDebugMarkers>() : nullptr;
    }
    if (m_debug != nullptr) m_debug->Serialize(archive);
}

AIMovementComponent* GetAIMovementComponent(WorldEntity* entity) noexcept
{
    if (entity == nullptr) return nullptr;
    EntityComponent* c = entity->GetComponent(kComponentAIMovement);
    // The component found under this id may be of another class, in which case the cast gives
    // null. Callers must handle null in any case.
    return c != nullptr ? dynamic_cast<AIMovementComponent*>(c) : nullptr;
}

// Must run before entities with this component are created through the class factory.
void RegisterAIMovementComponentClass()
{
    RegisterClassFactoryOnce<AIMovementComponent>(AIMovementComponent::ClassId);
    EntityComponentClasses::Register(AIMovementComponent::ClassId);
}
