/*
 * Buffers timed motion snapshots and moves an entity along them, a little behind the entity's own
 * clock. Snapshots enter through AddSnapshot, directly or by way of a position event, and an
 * accepted one registers the component with the physics clock unless it is suspended. The clock
 * then drives Update, which finds the snapshots around the render time, places the entity through
 * its physics component and publishes its motion for the animation. An attached smoother gets the
 * chance to take a frame over first. The scheduled and suspended flags keep these paths in step.
 */
#include "engine/client/movement/CInterpolationComponent.h"

#include <cmath>
#include <new>

#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/geometry/Frame.h"

namespace {

// {248608BE-...} is answered by the base; the component has no interface of its own.
constexpr IID kNoOwnInterface{};
constexpr float kBlendSeconds = 0.2f;
constexpr float kHeadingTolerance = 0.1f;
// Read when a component is constructed with an entity, so a change made later leaves existing
// smoothers as they are.
std::uint32_t g_smoothingControllerType = 0;
InterpolationCounts g_counts;

} // namespace

void SetInterpolationControllerType(std::uint32_t type) noexcept
{
    g_smoothingControllerType = type;
}

std::uint32_t GetInterpolationControllerType() noexcept
{
    return g_smoothingControllerType;
}

// Type 0 stops here and never reaches the registry. The cast relies on Create being asked for
// InterpolationSmoother::InterfaceId, so the pointer that comes back is already that interface.
InterpolationSmoother* CreateInterpolationSmoother()
{
    if (g_smoothingControllerType == 0) return nullptr;
    return static_cast<InterpolationSmoother*>(
        ControllerTypeClasses::Create(g_smoothingControllerType, InterpolationSmoother::InterfaceId));
}

const IID& CInterpolationComponent::GetOwnInterfaceId() const
{
    return kNoOwnInterface;
}

// The clock holds this pointer and the ring holds references, so both are given up here even if
// OnEntityDestruction never ran. After it did run, the first two calls find nothing left to do.
CInterpolationComponent::~CInterpolationComponent()
{
    DropSmoother();
    Unschedule();
    ClearSnapshots();
}

void CInterpolationComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                   const EntityConstructionRequest&)
{
    m_entity = entity;
    if (entity != nullptr) EntityProperties::AddListener(entity, kPropertySuspend, this, false);
    // A smoother already held is kept, so constructing twice neither loses its reference nor
    // attaches it again.
    if (m_smoother == nullptr && entity != nullptr) {
        m_smoother = CreateInterpolationSmoother();
        if (m_smoother != nullptr) m_smoother->Attach(entity);
    }
    result = S_OK;
}

// Detach comes before Release because Release may end the smoother's life. Clearing the pointer
// makes a second call a no-op, which the destructor depends on.
void CInterpolationComponent::DropSmoother()
{
    if (m_smoother == nullptr) return;
    m_smoother->Detach();
    m_smoother->Release();
    m_smoother = nullptr;
}

void CInterpolationComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    DropSmoother();
    Unschedule();
}

// Called for each accepted snapshot while not suspended, so the flag is what limits the component
// to one registration with the clock.
void CInterpolationComponent::Schedule()
{
    if (m_scheduled) return;
    m_scheduled = true;
    if (PhysicsClock* clock = GetPhysicsClockService())
        clock->RegisterClient(m_entity != nullptr ? m_entity->instanceID : kInvalidEntityInstanceID, this);
}

void CInterpolationComponent::Unschedule()
{
    if (!m_scheduled) return;
    m_scheduled = false;
    if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
}

// Keeps the ring in strictly rising time order from m_head, with m_tail the next slot to write.
// Interpolate needs that order both for its search and for a time span that is never zero. A
// rejected snapshot gains no reference.
void CInterpolationComponent::AddSnapshot(MotionSnapshot* snapshot)
{
    if (snapshot == nullptr) return;
    if (m_count != 0) {
        const double newest = Newest()->time;
        if (newest > snapshot->time) return; // late: the ring has moved past it
        if (newest == snapshot->time) {
            // Steps the tail back onto the newest entry. Adding kRingSize first keeps the unsigned
            // value from wrapping: tail 0 gives (0 + 20 - 1) % 20 = 19, while 0 - 1 would wrap and
            // land on slot 15.
            m_tail = (m_tail + kRingSize - 1) % kRingSize;
            m_ring[m_tail]->Release();
            m_ring[m_tail] = nullptr;
            --m_count;
        }
    }
    // A full ring gives up its oldest entry. With 20 held, head and tail are equal, say 3: slot 3
    // is released, the head moves to 4 and the new snapshot goes into slot 3.
    if (m_count == kRingSize) {
        m_ring[m_head]->Release();
        m_ring[m_head] = nullptr;
        m_head = (m_head + 1) % kRingSize;
        --m_count;
    }
    // The ring takes a reference of its own; the caller still owns and must release the one it
    // came with.
    snapshot->AddRef();
    m_ring[m_tail] = snapshot;
    m_tail = (m_tail + 1) % kRingSize;
    ++m_count;
    if (m_smoother != nullptr) m_smoother->OnSnapshot(*snapshot);
    // While suspended the snapshot is stored all the same, so the ring is up to date when the
    // suspension ends.
    if (!m_suspended) Schedule();
}

void CInterpolationComponent::OnPositionEvent(const Position& position)
{
    auto* snapshot = new (std::nothrow) MotionSnapshot();
    if (snapshot == nullptr) return;
    MovementEntityServices& services = GetMovementEntityServices();
    snapshot->time = services.GetEntityTime(m_entity);
    snapshot->position = position;
    // The event says where, not how fast: the pace is the last step's.
    if (const MotionSnapshot* newest = Newest();
        newest != nullptr && snapshot->time > newest->time && newest->position.IsValid() && position.IsValid())
        snapshot->velocity =
            newest->position.VectorTo(position) * static_cast<float>(1.0 / (snapshot->time - newest->time));
    // Mode and style are read from the entity because the event carries neither;
    // ApplySnapshotProperties writes them back later, so without this step the placement would
    // reset both to 0.
    services.GetEnum(m_entity, 513, snapshot->motionMode);
    services.GetEnum(m_entity, 1671, snapshot->motionStyle);
    ++g_counts.positionEvents;
    AddSnapshot(snapshot);
    // Drops the creator's reference. If AddSnapshot turned the snapshot down, this was the last
    // one and deletes it.
    snapshot->Release();
}

const InterpolationCounts& GetInterpolationCounts() noexcept
{
    return g_counts;
}

bool CInterpolationComponent::Reset(bool keep)
{
    if (!keep) ClearSnapshots();
    return true;
}

// Releases from the newest back to the oldest and leaves each slot null. The orientation override
// is not touched, and the clock registration ends only at the next Update, which finds the ring
// empty.
void CInterpolationComponent::ClearSnapshots()
{
    while (m_count != 0) {
        m_tail = (m_tail + kRingSize - 1) % kRingSize;
        m_ring[m_tail]->Release();
        m_ring[m_tail] = nullptr;
        --m_count;
    }
    m_tail = m_head;
}

void CInterpolationComponent::SetOrientationOverride(const Quaternion& rotation, double time)
{
    m_overrideRotation = rotation;
    m_overrideTime = time;
    // An override older than the newest snapshot is stored but wakes nothing.
    if (!m_suspended && m_count != 0 && time >= Newest()->time) Schedule();
}

void CInterpolationComponent::SetOrientationOverrideAtNewest(const Quaternion& rotation)
{
    if (m_count != 0) SetOrientationOverride(rotation, Newest()->time);
}

// Treats the override as one more timed rotation among the snapshots. At or before renderTime it
// can replace the start of the blend, after it the end, and only if it lies nearer to renderTime
// than the snapshot on that side. With snapshots at 10.0 and 10.4, an override at 10.1 and
// renderTime 10.25, the blend runs from the override to the 10.4 rotation with weight 0.5.
Quaternion CInterpolationComponent::InterpolateOrientation(const MotionSnapshot* previous, const MotionSnapshot* next,
                                                           double renderTime) const
{
    if (previous == nullptr && next == nullptr) return Quaternion::Identity();
    bool haveFrom = false;
    bool haveTo = false;
    Quaternion from;
    Quaternion to;
    double fromTime = 0.0;
    double toTime = 0.0;
    // -1.0 is the initial value and stands for no override.
    if (m_overrideTime != -1.0) {
        if (m_overrideTime <= renderTime) {
            if (previous == nullptr || m_overrideTime >= previous->time) {
                haveFrom = true;
                from = m_overrideRotation;
                fromTime = m_overrideTime;
            }
        } else if (next == nullptr || m_overrideTime <= next->time) {
            haveTo = true;
            to = m_overrideRotation;
            toTime = m_overrideTime;
        }
    }
    if (!haveFrom && previous != nullptr) {
        haveFrom = true;
        from = previous->position.frame.rotation;
        fromTime = previous->time;
    }
    if (!haveTo && next != nullptr) {
        haveTo = true;
        to = next->position.frame.rotation;
        toTime = next->time;
    }
    if (!haveTo) return from;
    if (!haveFrom) return to;
    // Snapshot times differ, so equal times arise only when the override, the next snapshot and
    // renderTime coincide. The override wins, and the division below never sees a zero span.
    if (fromTime == toTime) return m_overrideRotation;
    return Quaternion::Slerp(from, to, static_cast<float>((renderTime - fromTime) / (toTime - fromTime)));
}

// Finds the first snapshot not older than renderTime and blends towards it from the one before.
// Returns null and leaves out unwritten when the ring is empty.
const MotionSnapshot* CInterpolationComponent::Interpolate(double renderTime, bool extrapolate, Position& out) const
{
    if (m_count == 0) return nullptr;
    std::uint32_t i = 0;
    while (i < m_count && GetSnapshot(i)->time < renderTime) ++i;
    // Past the newest snapshot: its pose is held, or carried on along its velocity when
    // extrapolating. At 0.1 s beyond it, a velocity of 5 moves the origin by 0.5.
    if (i == m_count) {
        const MotionSnapshot* newest = Newest();
        out = newest->position;
        if (extrapolate) {
            const float overshoot = static_cast<float>(renderTime - newest->time);
            out.frame.origin += newest->velocity * overshoot;
        }
        out.frame.rotation = InterpolateOrientation(newest, nullptr, renderTime);
        return newest;
    }
    const MotionSnapshot* next = GetSnapshot(i);
    // Before the oldest snapshot there is nothing to blend from, so its pose is shown as it
    // stands.
    if (i == 0) {
        out = next->position;
        out.frame.rotation = InterpolateOrientation(nullptr, next, renderTime);
        return next;
    }
    const MotionSnapshot* previous = GetSnapshot(i - 1);
    // Runs above 0 up to 1: times 10.0 and 10.2 with renderTime 10.05 give 0.25, and a renderTime
    // equal to the next time gives 1.
    const float t = static_cast<float>((renderTime - previous->time) / (next->time - previous->time));
    if (previous->position.IsValid() && next->position.IsValid()) {
        out = previous->position;
        out.Interpolate(previous->position, next->position, t);
    } else {
        out = next->position; // no span to blend across: jump to the later pose
    }
    // Set last, since both branches above overwrite the whole position, rotation included.
    out.frame.rotation = InterpolateOrientation(previous, next, renderTime);
    return next;
}

void CInterpolationComponent::Update(float seconds)
{
    if (m_count == 0) {
        Unschedule();
        return;
    }
    // When the smoother takes the frame, everything below is skipped, including the test that ends
    // the clock registration.
    if (m_smoother != nullptr && m_smoother->UpdateFrame(seconds)) return;
    MovementEntityServices& services = GetMovementEntityServices();
    const double renderTime = services.GetEntityTime(m_entity) - GetInterpolationDelay(m_entity);
    bool extrapolate = false;
    services.GetBool(services.GetLocalPlayer(), 749, extrapolate);
    Position output;
    const MotionSnapshot* basis = Interpolate(renderTime, extrapolate, output);
    auto* physics = m_entity != nullptr ? static_cast<PhysicsComponent*>(m_entity->GetComponent(1)) : nullptr;
    if (basis != nullptr) {
        const Position old = physics != nullptr ? physics->currentPosition : Position();
        // An override at or after the basis snapshot is shown at once instead of being blended in.
        if (m_overrideTime != -1.0 && m_overrideTime >= basis->time) output.frame.rotation = m_overrideRotation;
        if (physics != nullptr) {
            ResolvedPosition placement(output);
            placement.flags = kPlaceSkipCheck | kPlaceKeepDependents;
            // Only a successful placement counts and moves lastPlacedPosition, which receives the
            // position held before this one.
            if (physics->SetEntityPosition(placement, 1) == kPlaceOk) {
                ++g_counts.placements;
                physics->lastPlacedPosition.CopyLocation(old);
                physics->lastPlacedPosition.frame = old.frame;
            }
        }
        ApplySnapshotProperties(*basis);
        PublishMotionDirection(basis->velocity, output, old);
    }
    // Nothing is left to show once the render time has passed the newest snapshot and physics
    // rests at its reference position. The next accepted snapshot schedules the component again.
    if (m_count != 0 && renderTime > Newest()->time && physics != nullptr &&
        physics->currentPosition == physics->referencePosition)
        Unschedule(); // caught up
}

void CInterpolationComponent::AdoptMotion(const Vec3& velocity, std::uint8_t flags, std::uint32_t motionMode,
                                          std::uint32_t motionStyle)
{
    MovementEntityServices& services = GetMovementEntityServices();
    services.SetBool(m_entity, 747, (flags & 1u) != 0);
    services.SetEnum(m_entity, 513, motionMode);
    services.SetEnum(m_entity, 1301, motionMode);
    services.SetEnum(m_entity, 1671, motionStyle);
    services.SetFloat(m_entity, 1372, velocity.y);
    services.SetFloat(m_entity, 1054, velocity.x);
    services.SetFloat(m_entity, 581, velocity.z);
    if (m_entity != nullptr)
        if (auto* physics = static_cast<PhysicsComponent*>(m_entity->GetComponent(1)))
            physics->physicsVector = velocity;
}

void CInterpolationComponent::PublishMotionDirection(const Vec3& velocity, const Position& now, const Position& old)
{
    float turn = 0.0f;
    // Makes a turn across north come out short: from 350 to 10 degrees the difference of -340
    // normalizes to 20, a turn of 1; from 10 to 350 it becomes 340, then -20, a turn of -1.
    const float change = Heading::Normalize(now.frame.GetHeading().GetDegrees() - old.frame.GetHeading().GetDegrees());
    const float signedChange = change > 180.0f ? change - 360.0f : change;
    if (std::fabs(signedChange) >= kHeadingTolerance) turn = signedChange > 0.0f ? 1.0f : -1.0f;
    const Vec3 d = old.VectorTo(now);
    Vec3 local = now.frame.GlobalToLocalVector(d);
    const bool moving = d.Length() > 0.02f;
    // A real move publishes a unit direction in the entity's own frame, and standing still
    // publishes zero. With a velocity but hardly any displacement and no turn, the properties keep
    // their values, so one short step does not break the animation.
    if (moving) {
        local.Normalize();
    } else if (std::fabs(velocity.x) <= 0.1f && std::fabs(velocity.y) <= 0.1f && std::fabs(velocity.z) <= 0.1f) {
        local = Vec3{};
    } else if (turn == 0.0f) {
        return;
    }
    MovementEntityServices& services = GetMovementEntityServices();
    services.SetBool(m_entity, 1676, moving);
    services.SetBool(m_entity, 175, moving);
    services.Blend(m_entity, 669, local.y, kBlendSeconds);
    services.Blend(m_entity, 1136, local.x, kBlendSeconds);
    services.Blend(m_entity, 512, local.z, kBlendSeconds);
    services.Blend(m_entity, 435, turn, kBlendSeconds);
}

// Null and false both mean not suspended. Only a change of state acts, so a repeated true does not
// restart the blends to zero. Resuming schedules even with an empty ring; the next Update then
// unregisters.
void CInterpolationComponent::OnSuspendValue(const bool* value)
{
    if (value != nullptr && *value) {
        if (m_suspended) return;
        m_suspended = true;
        Unschedule();
        MovementEntityServices& services = GetMovementEntityServices();
        for (std::uint32_t id : {669u, 1136u, 512u, 435u}) services.Blend(m_entity, id, 0.0f, kBlendSeconds);
    } else if (m_suspended) {
        m_suspended = false;
        Schedule();
    }
}

void CInterpolationComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    bool on = false;
    // A value that is not a bool counts as no value and therefore lifts the suspension.
    const bool isBool = value.GetBool(on);
    OnSuspendValue(isBool ? &on : nullptr);
}

void CInterpolationComponent::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPropertyAdded(owner, newValue);
}

void CInterpolationComponent::OnPropertyRemoved(void*, const PropertyValue&)
{
    OnSuspendValue(nullptr);
}

HRESULT CreateInterpolationComponent(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) CInterpolationComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
