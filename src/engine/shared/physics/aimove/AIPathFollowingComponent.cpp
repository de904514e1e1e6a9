/*
 * Drives an entity along a path by turning the state of its AIMovementComponent into timed
 * snapshots and feeding those to a follower, whose output goes to an installed sink on each fixed
 * update. StartScriptedMove wraps the requester's callback in a relay, hands the move to the AI
 * component and switches the follower on. Being active also means being registered with the
 * physics clock. The end of the move comes back through the relay, which switches the path off
 * before the requester hears of it. Serialize stores an active path so that it can resume after
 * loading.
 */
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"

#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

// Held as a plain pointer and not owned here. While it is null, FixedUpdate still advances the
// follower but its result goes nowhere.
PathFollowingStateSink* g_pathStateSink = nullptr;
constexpr std::int32_t kPathRemovalKeepsMove = 5;
constexpr std::uint32_t kPathNoOwnerStatus = 10;
// Largest offset per axis at which the owner still counts as standing on its target.
constexpr float kPathSlack = 0.0002f;

PathFollowingParams SteeringOf(const AIMoveRequestEx& r)
{
    PathFollowingParams p;
    p.reachDistance = r.reachDistance;
    p.slowDownDistance = r.slowDownDistance;
    p.speedSmoothingTime = r.speedSmoothingTime;
    p.turnSmoothingTime = r.turnSmoothingTime;
    p.turnRate = r.turnRate;
    p.largeTurnLimit = r.largeTurnLimit;
    p.turnThreshold = r.turnThreshold;
    p.move = r.Has(move_flags::kMove);
    return p;
}

float EntityHeadingRadians(WorldEntity* entity)
{
    Heading h;
    GetEntityHeading(entity, h);
    return h.ToRadians();
}

} // namespace

void SetPathFollowingStateSink(PathFollowingStateSink* sink) noexcept
{
    g_pathStateSink = sink;
}

PathFollowingStateSink* GetPathFollowingStateSink() noexcept
{
    return g_pathStateSink;
}

// --- Relay callback ----------------------------------------------------------------------------

HRESULT PathRelayCallback::QueryInterface(REFIID iid, void** out)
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

std::uint32_t PathRelayCallback::Release()
{
    // The count is kept in a local because the member is gone once the object deletes itself.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void PathRelayCallback::Serialize(Archive& archive)
{
    archive.SerializeUInt32(flags);
    SerializeInterface(archive, inner);
}

// Switches the path off only when the reported move is the one the path is running, so a late
// report about an earlier move leaves a newer one alone. This happens before the inner callback
// runs, since StartScriptedMove refuses while the path is active and the requester may want to
// start its next move from the callback. The inner callback hears each status, including those
// that leave the path on; without one the answer is false.
bool PathRelayCallback::OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status)
{
    if (IsMoveStatusForScript(status.status)) {
        AIPathFollowingComponent* path = GetPathFollowingComponent(entity);
        if (path != nullptr && path->IsActive() && path->GetPathId() == status.moveId) path->SetActive(false);
    }
    return inner && inner->OnMoveFinished(entity, status);
}

// --- Component ---------------------------------------------------------------------------------

AIPathFollowingComponent::~AIPathFollowingComponent()
{
    // The clock was given a raw pointer to this object, so the registration must not outlive it.
    Unschedule();
}

HRESULT AIPathFollowingComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == PathFollowingControl::InterfaceId) {
        *out = static_cast<PathFollowingControl*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

AIMovementComponent* AIPathFollowingComponent::AI() const
{
    return GetAIMovementComponent(GetEntity());
}

// The flag is set only once a clock took the registration, so a call made without a clock or an
// entity can simply be repeated later. Calling it twice registers once.
void AIPathFollowingComponent::Schedule()
{
    if (m_scheduled || GetEntity() == nullptr) return;
    if (PhysicsClock* clock = GetPhysicsClockService()) {
        clock->RegisterClient(GetEntity()->instanceID, this);
        m_scheduled = true;
    }
}

void AIPathFollowingComponent::Unschedule()
{
    if (!m_scheduled) return;
    if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
    m_scheduled = false;
}

void AIPathFollowingComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                    const EntityConstructionRequest&)
{
    AddEntityListener(entity, this);
    result = S_OK;
}

void AIPathFollowingComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    RemoveEntityListener(entity, this);
    if (m_active == 0) return;
    // For this reason only the following ends and the AI component's move is left running; any
    // other reason stops both.
    if (reason == kPathRemovalKeepsMove) {
        SetActive(false);
        return;
    }
    StopScriptedMove(move_status::kStopped);
}

// Paths with different modes never match, and the mode bits then choose what else is compared.
// With neither bit set, equal modes are enough.
bool PathMatches(const MovementPath& path, const MovementPath& other)
{
    if (path.mode != other.mode) return false;
    if ((path.mode & MovementPath::kCompareHeading) != 0 &&
        std::fabs(path.heading.ToRadians() - other.heading.ToRadians()) > 0.0002f)
        return false;
    if ((path.mode & MovementPath::kComparePoints) != 0) {
        if (path.points.size() != other.points.size()) return false;
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            const Vec3 a = path.points[i].frame.origin;
            const Vec3 b = other.points[i].frame.origin;
            const float dx = a.x - b.x;
            const float dy = a.y - b.y;
            // The limit is a squared distance, so points may lie about 0.1 apart, and height is
            // ignored. Offsets of 0.06 and 0.06 give 0.0072 and match; 0.08 and 0.08 give 0.0128
            // and do not.
            if (dx * dx + dy * dy > 0.010000001f) return false;
        }
    }
    return true;
}

const MovementPath* AIPathFollowingComponent::FindPath(std::uint32_t id) const
{
    const auto found = m_paths.find(id);
    return found != m_paths.end() ? &found->second : nullptr;
}

void AIPathFollowingComponent::SelectPath(const MovementPath* path)
{
    if (path == nullptr) {
        m_currentPath = 0;
        return;
    }
    // Selecting the current path again keeps the progress along it; a different id starts from the
    // first point.
    if (path->id != m_currentPath) m_pathPoint = 0;
    m_currentPath = path->id;
}

void AIPathFollowingComponent::SetPathMarkers(std::unique_ptr<MoveDebugMarkers> markers)
{
    m_markers = std::move(markers);
}

void AIPathFollowingComponent::ClearPathMarkers()
{
    if (m_markers == nullptr) return;
    MoveDebugDrawer* drawer = GetMoveDebugDrawer();
    // Handles are reset even without a drawer, so a stale one is not passed to a drawer installed
    // later.
    for (GUID* handle : {&m_markers->second, &m_markers->first}) {
        if (handle->IsNull()) continue;
        if (drawer != nullptr) drawer->Remove(*handle);
        *handle = GUID{};
    }
    m_markers->lastDrawTime = -1.0;
}

bool AIPathFollowingComponent::OnDetachNotice(bool kept)
{
    if (!kept && GetEntity() != nullptr && m_active != 0) StopScriptedMove(move_status::kStopped);
    return true;
}

void AIPathFollowingComponent::SetRequest(const AIMoveRequestEx& request, bool usesAI)
{
    m_request = request;
    m_usesAI = usesAI ? 1 : 0;
    m_follow.SetRequest(SteeringOf(request));
}

// Returns true only when the AI component is really moving afterwards; moveId is written in that
// case alone. An active path refuses a second move rather than replacing the first.
bool AIPathFollowingComponent::StartScriptedMove(const AIMoveRequestEx& request, std::uint32_t& moveId)
{
    if (m_active != 0) return false;
    if (request.checkBlocked != 0 && request.skipCheck == 0) {
        bool blocked = false;
        PropertyValue v;
        // An entity without the property counts as not blocked.
        if (EntityProperties::InqObject(GetEntity(), kBlockedProperty, v) && v.GetBool(blocked) &&
            blocked)
            return false;
    }
    AIMovementComponent* ai = AI();
    if (ai == nullptr) return false;
    SetRequest(request, true);
    // A copy, so that its callback can be replaced by the relay while the request keeps the
    // requester's own.
    AIMoveRequest move(request);
    std::uint32_t relayFlags = request.Has(move_flags::kPersistent) ? 0 : PathRelayCallback::kNotPersistent;
    if (request.relayFlag1 != 0) relayFlags |= 0x1;
    if (request.relayFlag2 != 0) relayFlags |= 0x2;
    move.callback.Attach(new PathRelayCallback(request.callback, relayFlags));
    ai->MoveTo(move, move.callback);
    // A refused move, or one that already ended inside MoveTo, has had its callback. Activating
    // the path now would leave it on with no report to come that switches it off.
    if (!ai->IsMoving()) return false;
    m_aiMoveId = ai->GetMoveId();
    moveId = m_aiMoveId;
    SetActive(true);
    return true;
}

bool AIPathFollowingComponent::StartPath(const AIMoveRequestEx& request, std::uint32_t)
{
    std::uint32_t id = 0;
    return StartScriptedMove(request, id);
}

void AIPathFollowingComponent::StopScriptedMove(std::uint32_t)
{
    if (m_active == 0) return;
    // Deactivating comes first, so the callback that stopping the AI move sets off finds the path
    // already inactive and a nested call returns at once.
    SetActive(false);
    AIMovementComponent* ai = m_usesAI != 0 ? AI() : nullptr;
    if (ai != nullptr && ai->IsMoving()) ai->StopMoveById(m_aiMoveId);
}

void AIPathFollowingComponent::SetActive(bool on)
{
    m_active = on ? 1 : 0;
    m_follow.SetActive(on);
    if (on)
        Schedule();
    else
        Unschedule();
}

void AIPathFollowingComponent::AddSnapshot(const PathMovementSnapshot& snapshot)
{
    m_follow.AddSnapshot(snapshot);
}

// Takes at most one sample per time value. ComputeMovement yields nothing for a time it has
// already seen, so the last update time is checked first and no snapshot is built from an unfilled
// output.
void AIPathFollowingComponent::SampleAIMovement(float dt, std::uint32_t mode, double time)
{
    if (m_active == 0 || m_usesAI == 0 || mode == 1) return;
    AIMovementComponent* ai = AI();
    if (ai == nullptr || ai->GetLastUpdateTime() >= time) return;
    AIMovementOutput out;
    ai->ComputeMovement(dt, time, out);
    const Position target = ai->GetTargetPosition();
    const Vec3 v = GetEntityPosition(GetEntity()).VectorTo(target);
    const bool moving = std::fabs(v.x) > kPathSlack || std::fabs(v.y) > kPathSlack || std::fabs(v.z) > kPathSlack;
    const float heading = EntityHeadingRadians(GetEntity());
    const bool turning =
        std::fabs(HeadingDifference(out.facing.ToRadians(), heading)) > m_request.turnThreshold;
    PathMovementSnapshot snapshot;
    snapshot.time = time;
    if (moving) {
        snapshot.flags |= PathMovementSnapshot::kHasWaypoints;
        snapshot.waypoints.push_back(target);
        std::vector<Position> upcoming;
        ai->GetUpcomingWaypoints(m_request.waypointCount, upcoming);
        // The target already fills one place, so the list holds at most waypointCount + 1 entries.
        // With a count of 3, sizes 1, 2 and 3 still accept a point and size 4 does not.
        for (const Position& p : upcoming)
            if (snapshot.waypoints.size() <= m_request.waypointCount) snapshot.waypoints.push_back(p);
    }
    if (turning) {
        snapshot.flags |= PathMovementSnapshot::kHasHeading;
        snapshot.heading = out.facing.ToRadians();
    }
    // An owner that is neither moving nor turning still adds a snapshot, with no flags and only
    // its time.
    AddSnapshot(snapshot);
}

bool AIPathFollowingComponent::UpdatePathFollowing(float dt, std::uint32_t mode, double time,
                                                   PathFollowingOutput& state)
{
    WorldEntity* owner = GetEntity();
    if (owner == nullptr) {
        StopScriptedMove(kPathNoOwnerStatus);
        return false;
    }
    SampleAIMovement(dt, mode, time);
    // Sampling can end the move, and the relay callback then clears the active flag, so it has to
    // be read again here.
    if (m_active == 0) return false;
    // Decides whether the follower is told it is moving. Without the AI component it is. With it,
    // the request must have kMove, and then either carry no parameter sets at all or have override
    // parameters that find the target too far away. Default parameters alone leave it false.
    bool speedToState = m_usesAI == 0;
    if (!speedToState && m_request.Has(move_flags::kMove)) {
        if (m_request.defaultParams == nullptr && m_request.overrideParams == nullptr) {
            speedToState = true;
        } else if (m_request.overrideParams != nullptr) {
            AIMovementComponent* ai = AI();
            TargetDescriptor mover(GetEntityPosition(owner));
            std::uint32_t code = 0;
            if (ai != nullptr) m_request.overrideParams->CheckRange(mover, ai->GetTarget(), code);
            speedToState = code == MoveToParams::kTooFar;
        }
    }
    m_follow.SetMoving(speedToState);
    return m_follow.Update(dt, time, GetEntityPosition(owner), EntityHeadingRadians(owner), state);
}

void AIPathFollowingComponent::FixedUpdate(float dt)
{
    WorldEntity* owner = GetEntity();
    PathFollowingOutput state;
    // Seeded with the current heading, so an update that sets no heading does not turn the owner.
    state.heading = EntityHeadingRadians(owner);
    if (UpdatePathFollowing(dt, 0, GetEntityTime(owner), state) && g_pathStateSink != nullptr)
        g_pathStateSink->ApplyPathFollowing(owner, state);
}

// The order of the calls is the archive format and must be the same for reading and writing. An
// inactive path is stored as a single false.
void AIPathFollowingComponent::Serialize(Archive& archive)
{
    bool active = m_active != 0;
    archive.SerializeBool(active);
    if (archive.IsInError() || !active) {
        if (archive.IsReading() && !archive.IsInError()) m_active = 0;
        return;
    }
    archive.SerializeUInt32(m_aiMoveId);
    if (archive.IsReading()) m_follow.SetRequest(PathFollowingParams());
    m_follow.SerializeDamped(archive);
    bool usesAI = m_usesAI != 0;
    archive.SerializeBool(usesAI);
    if (archive.IsReading()) {
        // Read into a local first, so a failed read leaves the stored request as it was.
        AIMoveRequestEx request;
        request.Serialize(archive);
        if (archive.IsInError()) return;
        m_request = request;
        m_usesAI = usesAI ? 1 : 0;
        m_follow.SetParams(SteeringOf(m_request));
    } else {
        m_request.Serialize(archive);
    }
    m_follow.SerializeCursor(archive);
    bool debug = false; // debug drawings are not kept
    archive.SerializeBool(debug);
    // Writing stores false here, but a block found while reading must still be consumed, or the
    // queue after it would be read from the wrong place.
    if (debug && archive.IsReading()) {
        MoveDebugMarkers ignored;
        ignored.Serialize(archive);
    }
    if (archive.IsReading()) m_follow.SetActive(true);
    m_follow.MutableQueue().Serialize(archive);
    if (archive.IsReading()) {
        // The component becomes active and joins the clock only after the whole archive was read;
        // on an error the follower is switched off again.
        if (archive.IsInError()) {
            m_follow.SetActive(false);
            return;
        }
        m_active = 1;
        Schedule();
    }
}

AIPathFollowingComponent* GetPathFollowingComponent(WorldEntity* entity) noexcept
{
    if (entity == nullptr) return nullptr;
    EntityComponent* c = entity->GetComponent(kComponentPathFollowing);
    // The cast gives null when a component of another class is filed under this type.
    return c != nullptr ? dynamic_cast<AIPathFollowingComponent*>(c) : nullptr;
}

void RegisterPathFollowingComponentClass()
{
    RegisterClassFactoryOnce<AIPathFollowingComponent>(AIPathFollowingComponent::ClassId);
    EntityComponentClasses::Register(AIPathFollowingComponent::ClassId);
    // The relay needs a factory too, because it can sit in a saved move as its callback and has to
    // be created again on loading.
    RegisterClassFactoryOnce<PathRelayCallback>(PathRelayCallback::ClassId);
    SerializableClassRegistry::RegisterFor(MoveCallback::InterfaceId, PathRelayCallback::ClassId);
}
