/*
 * Moves an entity by player input, one Update per step. A step lets an active target movement
 * steer first, takes the pending push, integrates velocities into a displacement, moves the body,
 * and on live steps turns the entity and publishes its motion. Input velocity is kept in the
 * entity's axes and gravity and pushes in world axes, so Integrate rotates between the two. The
 * surface probe, the turn source and the visual offset reset are process-wide pointers that other
 * code installs, and a step copes with their absence. A registry at the end maps mode kinds to
 * class ids, so that modes can be created by number.
 */
#include "engine/client/movement/CInputMovementMode.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace {

constexpr float kTolerance = 0.0002f;
// The mode of a step the move prediction replays on top of a server state.
constexpr std::uint32_t kReplayedStep = 1;
constexpr std::uint32_t kPropertySpeedFactor = 577;
constexpr std::uint32_t kPropertyAccelerationFactor = 360;
constexpr std::uint32_t kPropertyOnSurface = 468;
constexpr std::uint32_t kPropertyKeepRise = 1854;

SurfaceProbe* g_probe = nullptr;
InputTurnSource* g_turns = nullptr;
VisualOffsetReset g_visualOffsetReset = nullptr;
InputMovementCounts g_inputMovementCounts;
// The render component, whose visual offset a step resets.
constexpr std::uint32_t kComponentRender = 7;
constexpr std::uint32_t kPropertyTurnFrozen = 888;
constexpr PropertyID kPropertyHeading = 1381;

// The fallback also wins when the lookup fails after writing to value, because the result of
// GetFloat decides and not the variable.
float PropertyOr(WorldEntity* entity, std::uint32_t id, float fallback)
{
    float value = fallback;
    return GetMovementEntityServices().GetFloat(entity, id, value) ? value : fallback;
}

bool BoolProperty(WorldEntity* entity, std::uint32_t id)
{
    bool value = false;
    return GetMovementEntityServices().GetBool(entity, id, value) && value;
}

// A sign of exactly zero gives 0, so an axis that is already at its target gets no change in
// Accelerate.
float Signed(float magnitude, float sign)
{
    return sign > 0.0f ? magnitude : (sign < 0.0f ? -magnitude : 0.0f);
}

} // namespace

void SetSurfaceProbe(SurfaceProbe* probe) noexcept
{
    // The pointer is stored without ownership, so the probe has to outlive its installation; null
    // removes it, and ProbeSurface then reports no hit.
    g_probe = probe;
}

SurfaceProbe* GetSurfaceProbe() noexcept
{
    return g_probe;
}

namespace {

class QueryServiceSurfaceProbe final : public SurfaceProbe {
public:
    bool CastDown(WorldEntity* entity, const Vec3& top, float length, float& hitDistance) override
    {
        auto* physics =
            entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
        PhysicsQueryService* service = GetPhysicsQueryService();
        // The comparison is written in the negative so that a NaN length is refused along with
        // zero and negative ones.
        if (physics == nullptr || service == nullptr || !(length > 0.0f)) return false;
        PhysicsQuery query;
        if (!query.Set(Ray(top, Vec3(0.0f, 0.0f, -1.0f), length), physics->currentPosition)) return false;
        // Everything but the entity itself, whose body the ray starts inside.
        auto* filter = new EntityFilter();
        filter->neverList.Add(entity->instanceID);
        query.SetFilter(filter);
        filter->Release();
        auto* result = new PhysicsQueryResult();
        const bool hit = service->Raycast(query, result) == kRaycastDone && result->hasHit != 0;
        // The distance is copied out before the result is released, since the hit lives inside it.
        // On a miss hitDistance keeps the caller's value.
        if (hit) hitDistance = result->hit.distance;
        result->Release();
        return hit;
    }
};

// A static object, so the pointer installed below stays valid for as long as steps run.
QueryServiceSurfaceProbe g_queryServiceProbe;

} // namespace

void InstallQueryServiceSurfaceProbe() noexcept
{
    g_probe = &g_queryServiceProbe;
}

void SetInputTurnSource(InputTurnSource* source) noexcept
{
    g_turns = source;
}

InputTurnSource* GetInputTurnSource() noexcept
{
    return g_turns;
}

bool CInputMovementMode::TargetMovementActive() const
{
    WorldEntity* entity = GetEntity();
    // Component 33 may be of another class; the dynamic cast then gives null, which counts as not
    // active.
    auto* target = entity != nullptr ? dynamic_cast<AIPathFollowingComponent*>(entity->GetComponent(33)) : nullptr;
    return target != nullptr && target->IsActive();
}

bool CInputMovementMode::CameraSteers() const
{
    // The null test has to come first. Callers rely on it too: once this answers true,
    // FollowCamera uses g_turns without checking it again.
    return g_turns != nullptr && g_turns->IsAvailable() && g_turns->IsMouseLookActive() && g_turns->IsKeyTurnCoupled();
}

void CInputMovementMode::TurnStep(float dt)
{
    WorldEntity* entity = GetEntity();
    // A frozen turn or an active target movement skips the key turn but still reaches the blend
    // below. A missing turn source leaves the method at once, keeping the pending value and
    // blending nothing.
    if (!BoolProperty(entity, kPropertyTurnFrozen) && !TargetMovementActive()) {
        if (g_turns == nullptr || !g_turns->IsAvailable()) return;
        if (!CameraSteers()) {
            const float axis = g_turns->GetTurnAxis();
            if (axis != 0.0f) {
                m_turnValue = axis;
                // The rate is scaled to this step before the axis gives it direction: 180 degrees
                // per second over 0.05 s is 9 degrees, and an axis of -0.5 makes that -4.5.
                const float signedStep = Heading(g_turns->GetTurnRate() * dt).GetSigned();
                const Heading turn(signedStep * axis);
                if (auto* physics = entity != nullptr
                                        ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics))
                                        : nullptr) {
                    Heading current = physics->currentPosition.frame.GetHeading();
                    physics->SetHeading(Heading(current.GetDegrees() + turn.GetDegrees()));
                    // The reference position turns by the same amount as the current one, so a key
                    // turn does not change the angle between the two.
                    Heading target = physics->referencePosition.frame.GetHeading();
                    physics->referencePosition.frame.SetHeading(Heading(target.GetDegrees() + turn.GetDegrees()));
                }
            }
        }
    }
    // The pending value comes from the axis above or from OnHeadingPropertyChanged. It is used up
    // here, so without a new turn the next step blends property 435 back towards 0.
    GetMovementEntityServices().Blend(entity, 435, m_turnValue, m_parameters.turnBlendTime);
    m_turnValue = 0.0f;
}

void CInputMovementMode::FollowCamera()
{
    WorldEntity* entity = GetEntity();
    if (BoolProperty(entity, kPropertyTurnFrozen) || !CameraSteers()) return;
    if (auto* physics =
            entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr)
        physics->SetHeading(Heading(g_turns->GetCameraHeading()));
}

HRESULT CInputMovementMode::AttachTo(WorldEntity* owner, MovementControllerHost* component, std::uint32_t mode,
                                     double time)
{
    // The base joins first; if it fails, neither the falling flag nor the listener has been
    // touched.
    const HRESULT result = MovementController::AttachTo(owner, component, mode, time);
    if (FAILED(result)) return result;
    m_falling = m_parameters.keepFalling;
    // Attaching again to the same entity must not add a second listener, and moving to another
    // entity first drops the listener on the old one.
    if (owner != nullptr && m_watched != owner) {
        if (m_watched != nullptr) EntityProperties::RemoveAllListeners(m_watched, this);
        EntityProperties::AddListener(owner, kPropertyHeading, this, false);
        m_watched = owner;
    }
    return result;
}

void CInputMovementMode::Detach(WorldEntity* owner, bool removing)
{
    // Listeners come off the entity that was actually watched, whatever owner is passed in.
    // Clearing m_watched lets a later attach to the same entity register again.
    if (m_watched != nullptr) EntityProperties::RemoveAllListeners(m_watched, this);
    m_watched = nullptr;
    MovementController::Detach(owner, removing);
}

void CInputMovementMode::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != kPropertyHeading) return;
    float before = 0.0f;
    float after = 0.0f;
    // Both values have to read as floats; otherwise there is no difference to judge and the
    // pending turn stays as it was.
    if (oldValue.GetFloat(before) && newValue.GetFloat(after)) OnHeadingPropertyChanged(after - before);
}

void CInputMovementMode::OnHeadingPropertyChanged(float delta)
{
    if (BoolProperty(GetEntity(), kPropertyTurnFrozen) || !CameraSteers()) return;
    // Just the direction counts, so a change of 0.5 and one of 20 both give 1. A change within the
    // tolerance leaves an earlier pending turn in place.
    if (delta < -kTolerance) m_turnValue = -1.0f;
    else if (delta > kTolerance) m_turnValue = 1.0f;
}

void InputMotionParameters::Serialize(Archive& archive)
{
    // One routine serves reading and writing, so the order of this list and of the blocks below is
    // the stored layout. The first field that fails ends the routine, and fields read before it
    // keep their new values.
    for (float* field : {&accelerationX, &accelerationY, &accelerationZ, &rate, &damping[0], &damping[1], &damping[2],
                         &verticalSpeedLimit, &forwardSpeed, &backwardSpeed, &sidewaysSpeedA, &sidewaysSpeedB})
        if (!SerializeFloatField(archive, *field)) return;
    for (std::uint32_t& word : reserved)
        if (archive.SerializeUInt32(word) == nullptr) return;
    for (float* field : {&gravity, &stepValue, &turnBlendTime, &bodyHeightOffset})
        if (!SerializeFloatField(archive, *field)) return;
    // The two flags travel as bytes, and the members are assigned after both succeeded, so a
    // failed read changes neither. Any nonzero byte reads as true.
    std::uint8_t flags[2] = {static_cast<std::uint8_t>(flag ? 1 : 0), static_cast<std::uint8_t>(keepFalling ? 1 : 0)};
    if (!SerializeByteField(archive, flags[0]) || !SerializeByteField(archive, flags[1])) return;
    flag = flags[0] != 0;
    keepFalling = flags[1] != 0;
}

void CInputMovementMode::Serialize(Archive& archive)
{
    MovementController::Serialize(archive);
    if (!SerializeFloatField(archive, m_surfaceHeight)) return;
    m_parameters.Serialize(archive);
}

void CInputMovementMode::SerializeState(Archive& archive)
{
    constexpr std::uint8_t kStateFalling = 0x4;
    constexpr std::uint8_t kStateTargetMovement = 0x8;
    // Height and flags pass through locals, so a read that fails midway leaves the mode's state
    // untouched. A flag byte of 0xC, for instance, means falling with a target movement state
    // following.
    float surface = m_surfaceHeight;
    std::uint8_t flags = m_falling ? kStateFalling : 0;
    if (!SerializeFloatField(archive, surface) || !SerializeByteField(archive, flags)) return;
    if (!archive.IsReading()) return;
    m_surfaceHeight = surface;
    m_falling = (flags & kStateFalling) != 0;
    if ((flags & kStateTargetMovement) == 0 || !TargetMovementActive()) return;
    // TargetMovementActive has just answered true, which implies an entity, so GetEntity is not
    // checked again.
    if (auto* target = dynamic_cast<CTargetMovementComponent*>(GetEntity()->GetComponent(33)))
        target->ReadState(archive);
}

Vec3 CInputMovementMode::TargetVelocity(std::uint32_t directionCode, float speedFactor) const
{
    const MoveDirection direction = LookupMoveDirection(directionCode);
    const float sideways = speedFactor * (direction.x > 0.0f ? m_parameters.sidewaysSpeedA : m_parameters.sidewaysSpeedB);
    const float lengthwise = speedFactor * (direction.y > 0.0f ? m_parameters.forwardSpeed : m_parameters.backwardSpeed);
    const float ax = std::fabs(direction.x);
    const float ay = std::fabs(direction.y);
    const float m = std::max(ax, ay);
    // Leaves before the divisions below, where both the weight sum and the length would be zero
    // for a code without direction.
    if (m <= kTolerance) return Vec3{};
    // When both parts are at most 0.5, the lengthwise speed gets double weight. With speeds of 4.5
    // lengthwise and 3 sideways, (0.5, 0.5) blends to (1 * 4.5 + 0.5 * 3) / 1.5 = 4, while (1, 1)
    // blends to 3.75.
    const float wy = (ax <= 0.5f && ay <= 0.5f) ? 2.0f * ay : ay;
    const float blended = (wy * lengthwise + ax * sideways) / (wy + ax);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The direction is made unit length and then scaled by the blend and the larger part m. The
    // (0.5, 0.5) case above thus moves at 4 * 0.5 = 2, and a diagonal is no faster than its blend.
    return Vec3{direction.x / length, direction.y / length, 0.0f} * (blended * m);
}

void CInputMovementMode::Accelerate(float dt, const Vec3& target, Vec3& velocity, Vec3& average,
                                    float accelerationFactor, float speedFactor) const
{
    const float limits[2] = {m_parameters.accelerationX, m_parameters.accelerationY};
    float* axes[2] = {&velocity.x, &velocity.y};
    float* means[2] = {&average.x, &average.y};
    const float targets[2] = {target.x, target.y};
    for (int i = 0; i < 2; ++i) {
        const float old = *axes[i];
        const float d = targets[i] - old;
        // From rest towards 4.5 with a limit of 25 and a dt of 0.1, the change is 2.5, the mean
        // 1.25 and the new speed 2.5. The next step needs only 2, so the cap below cuts the change
        // to 2 and the speed lands on 4.5 without overshooting.
        float change = Signed(limits[i] * accelerationFactor * dt, d);
        if (std::fabs(change) > std::fabs(d)) change = d;
        *means[i] = old + change / 2.0f;
        float next = old + change;
        // A speed still larger than the target's drops to it at once: going from 4.5 towards 0
        // with a change of -2.5 stores 0, while the mean for this step is 3.25.
        if (std::fabs(next) > std::fabs(targets[i])) next = targets[i];
        *axes[i] = next;
    }
    average.x = std::clamp(average.x, -(m_parameters.sidewaysSpeedA * speedFactor), m_parameters.sidewaysSpeedB * speedFactor);
    average.y = std::clamp(average.y, -(m_parameters.backwardSpeed * speedFactor), m_parameters.forwardSpeed * speedFactor);
    // The input drives x and y alone; vertical motion belongs to the world velocity, so z is held
    // at zero in both results.
    velocity.z = 0.0f;
    average.z = 0.0f;
}

Vec3 CInputMovementMode::ClampDisplacement(const Vec3& displacement, float dt) const
{
    Vec3 out = displacement;
    const float limit = kMaxSpeed * dt;
    const float length = out.Length();
    // Scaling the whole vector keeps its direction: with a dt of 0.1 the limit is 5, and a
    // displacement of length 10 is halved.
    if (length > limit && length > 0.0f) out = out * (limit / length);
    const float vertical = m_parameters.verticalSpeedLimit * dt;
    // Only motion along the pull of gravity is bounded, downwards for positive and upwards for
    // negative gravity. Zero gravity leaves z to the length limit alone.
    if (m_parameters.gravity > 0.0f) out.z = std::max(out.z, -vertical);
    else if (m_parameters.gravity < 0.0f) out.z = std::min(out.z, vertical);
    return out;
}

void CInputMovementMode::ProbeSurface(WorldEntity* entity, const Vec3& origin, float boxHeight, Vec3& displacement,
                                      Vec3& velocity)
{
    if (!BoolProperty(entity, kPropertyOnSurface)) {
        m_surfaceHeight = kLowestFloat;
        return;
    }
    const Vec3 candidate = origin + displacement;
    float hit = 0.0f;
    // The ray starts one box height above the candidate place and runs two, so it finds surfaces
    // up to one box height above or below it. A miss keeps the previous surface height.
    if (g_probe == nullptr || !g_probe->CastDown(entity, candidate + Vec3{0.0f, 0.0f, boxHeight}, 2.0f * boxHeight, hit))
        return;
    // With the candidate at z 10, a box of 2 and a hit after 1.5, the surface lies at 10.5.
    m_surfaceHeight = candidate.z + boxHeight - hit;
    if (!BoolProperty(entity, kPropertyKeepRise) && displacement.z > 0.0f) {
        const float rise = m_surfaceHeight - m_parameters.bodyHeightOffset - origin.z;
        if (rise > -kTolerance) {
            // An upward step ends on the surface instead of at its own height: from z 10 with a
            // surface at 10.1 and no offset, a rise of 0.3 becomes 0.1. When the rise is
            // practically zero, the vertical velocity is dropped as well. A surface clearly below
            // the origin leaves the step alone.
            displacement.z = rise;
            if (rise < kTolerance) velocity.z = 0.0f;
        }
    }
}

Vec3 CInputMovementMode::Integrate(WorldEntity* entity, float timeStep, std::uint32_t directionCode,
                                   const Quaternion& rotation, const Vec3& origin, float boxHeight, bool& blocked,
                                   const Vec3& stepDisplacement)
{
    blocked = BoolProperty(entity, 1674) || BoolProperty(entity, 176);
    const float speedFactor = PropertyOr(entity, kPropertySpeedFactor, 1.0f);
    Vec3 movement = m_movementVelocity;
    Vec3 average;
    if (blocked) {
        // Held input loses its stored speed, so the entity accelerates from rest once it is
        // released. Gravity, pushes and root motion still act below.
        movement = Vec3{};
    } else {
        const Vec3 target = TargetVelocity(directionCode, speedFactor);
        Accelerate(timeStep, target, movement, average, PropertyOr(entity, kPropertyAccelerationFactor, 1.0f),
                   speedFactor);
    }
    // The world velocity: gravity, damping and the accumulated push, bounded.
    Vec3 world = m_worldVelocity;
    // Gravity is scaled by time, but damping is applied once per step. With gravity 40, dt 0.1 and
    // damping 0.4, a body at rest gets -4 * 0.4 = -1.6, then (-1.6 - 4) * 0.4 = -2.24.
    world.z -= m_parameters.gravity * timeStep;
    world.x *= m_parameters.damping[0];
    world.y *= m_parameters.damping[1];
    world.z *= m_parameters.damping[2];
    // The push is in the entity's axes and counts as a velocity change, so it is rotated but not
    // multiplied by the time step. Adding it after the damping lets it act at full strength in its
    // first step.
    world += rotation.Rotate(m_acceleration);
    if (world.Length() > kMaxSpeed) world = world * (kMaxSpeed / world.Length());
    if (m_parameters.gravity > 0.0f) world.z = std::max(world.z, -m_parameters.verticalSpeedLimit);
    else if (m_parameters.gravity < 0.0f) world.z = std::min(world.z, m_parameters.verticalSpeedLimit);
    // The world velocity is rotated back into the entity's axes to be summed with the mean input
    // velocity. Root motion is already a distance, so it joins after the multiplication by time
    // and falls under the same bound.
    const Vec3 local =
        ClampDisplacement((average + rotation.Conjugate().Rotate(world)) * timeStep + stepDisplacement, timeStep);
    Vec3 displacement = rotation.Rotate(local);
    ProbeSurface(entity, origin, boxHeight, displacement, world);
    // Stored after the probe, which may have cleared the vertical part of world.
    m_worldVelocity = world;
    m_movementVelocity = movement;
    return displacement;
}

HRESULT CInputMovementMode::Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time,
                                   bool flag, MovementUpdateState& state)
{
    WorldEntity* entity = GetEntity();
    auto* physics =
        entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
    // Without a physics component the step ends before any state, including the pending push, has
    // changed.
    if (physics == nullptr) return E_UNEXPECTED;
    // An active target movement steers first; the input then moves along the heading it took.
    bool targetStepped = false;
    if (TargetMovementActive()) {
        if (auto* target = dynamic_cast<CTargetMovementComponent*>(entity->GetComponent(33))) {
            PathFollowingOutput steering;
            targetStepped = target->StepTowards(timeStep, mode, time, steering,
                                                input.hasMoveHeading ? Heading(input.moveHeading)
                                                                     : physics->currentPosition.frame.GetHeading());
        }
    }
    if (m_parameters.gravity < -kTolerance) m_falling = true;
    // What scripts pushed the entity by since the last step (a jump) acts on this step once.
    m_acceleration = physics->accumulatedPhysicsImpulse;
    physics->accumulatedPhysicsImpulse = Vec3{};
    // Evaluated after the target movement's step, since its result decides whether the move's own
    // heading is used.
    const Quaternion heading = StepRotation(physics->currentPosition.frame, mode, targetStepped, input);
    // The move's root motion: the animation carries the entity along its own axes and turns it
    // on top of the heading the step goes by.
    ++g_inputMovementCounts.steps;
    Vec3 stepDisplacement;
    Quaternion rotation = heading;
    if (input.hasRootMotion) {
        ++g_inputMovementCounts.stepsWithRootMotion;
        stepDisplacement = input.rootMotion.origin;
        rotation = heading * input.rootMotion.rotation;
    }
    Vec3 minimum;
    Vec3 maximum;
    physics->GetLocalBounds(minimum, maximum);
    bool blocked = false;
    // Integrate gets the heading without the root motion's turn, so that turn affects how the body
    // ends up facing but not the path of this step. The box height is the vertical extent of the
    // local bounds.
    const Vec3 displacement = Integrate(entity, timeStep, state.direction, heading,
                                        physics->currentPosition.frame.origin, maximum.z - minimum.z, blocked,
                                        stepDisplacement);
    bool moved = Move(timeStep, time, flag, displacement, rotation, m_parameters.stepValue);
    // A step that left a placeholder body inside the bounds is tried again straight up or down.
    constexpr std::uint32_t kRetryFlags = PhysicsComponent::kFlagPlaceholder | PhysicsComponent::kFlagInBounds;
    // Both flags have to be set for the retry. It reuses the vertical part of the same
    // displacement without integrating again, and its result replaces that of the first move.
    if (moved && (physics->GetFlags() & kRetryFlags) == kRetryFlags)
        moved = Move(timeStep, time, flag, Vec3{0.0f, 0.0f, displacement.z}, rotation, m_parameters.stepValue);
    m_acceleration = Vec3{};
    // A live step then turns, by the camera or the turn keys, for the next one: a step goes the
    // way the entity faced when its move was made, which is the way a replay of it goes too.
    if (mode != kReplayedStep) {
        // For a given turn source state these two do not compete: FollowCamera acts when the
        // camera steers, and the key turn in TurnStep when it does not.
        FollowCamera();
        TurnStep(timeStep);
        PublishMotion(entity, state.direction, blocked);
    }
    // The drawn model follows the body again: whatever offset smoothed the last correction ends.
    if (g_visualOffsetReset != nullptr && entity->GetComponent(kComponentRender) != nullptr)
        g_visualOffsetReset(entity);
    // Without keepFalling the flag does not outlive the step; with it, the value taken in AttachTo
    // stays.
    if (!m_parameters.keepFalling) m_falling = false;
    return moved ? S_OK : E_FAIL;
}

void CInputMovementMode::TakeServerState(const MovementServerState&)
{
    ++g_inputMovementCounts.serverStates;
    // The velocities and the pending turn carry on across a server state; just the surface height
    // is forgotten.
    m_surfaceHeight = kLowestFloat;
}

InputMovementCounts GetInputMovementCounts() noexcept
{
    return g_inputMovementCounts;
}

Quaternion CInputMovementMode::StepRotation(const Frame& current, std::uint32_t mode, bool targetStepped,
                                            const MovementUpdateInput& input)
{
    // A replayed or recorded move (modes 1 and 2), or one the target movement steered, keeps the
    // heading it was made with; a live step goes where the entity faces now.
    if (!input.hasMoveHeading || (mode != 1 && mode != 2 && !targetStepped)) return current.rotation;
    Frame turned = current;
    turned.SetHeading(Heading(input.moveHeading));
    return turned.rotation;
}

void CInputMovementMode::PublishMotion(WorldEntity* entity, std::uint32_t directionCode, bool blocked)
{
    MovementEntityServices& services = GetMovementEntityServices();
    const MoveDirection direction = LookupMoveDirection(directionCode);
    const float blend = m_parameters.turnBlendTime;
    // The same 0.5 threshold as in TargetVelocity: a lengthwise part of 0.5 is published as 1,
    // while the sideways part goes out unchanged.
    const bool small = std::fabs(direction.x) <= 0.5f && std::fabs(direction.y) <= 0.5f;
    services.Blend(entity, 1136, blocked ? 0.0f : direction.x, blend);
    services.Blend(entity, 669, blocked ? 0.0f : (small ? 2.0f * direction.y : direction.y), blend);
    services.Blend(entity, 512, 0.0f, blend);
    const Vec3 v = m_worldVelocity + m_movementVelocity;
    services.Blend(entity, 1372, v.y, blend);
    services.Blend(entity, 1054, v.x, blend);
    services.Blend(entity, 581, v.z, blend);
    if (auto* physics = static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)))
        physics->physicsVector = v;
}

void SetVisualOffsetReset(VisualOffsetReset reset) noexcept
{
    g_visualOffsetReset = reset;
}
bool HasVisualOffsetReset() noexcept { return g_visualOffsetReset != nullptr; }

namespace {
std::map<std::uint32_t, CLSID>& ModeKinds()
{
    // A local static is built on first use, so registering works even while other static objects
    // are still being initialised.
    static std::map<std::uint32_t, CLSID> kinds;
    return kinds;
}
} // namespace

void MovementModeRegistry::Register(std::uint32_t kind, REFCLSID classId)
{
    // Registering a kind again replaces its class id.
    ModeKinds()[kind] = classId;
}

HRESULT MovementModeRegistry::CreateMode(std::uint32_t kind, MovementController** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto found = ModeKinds().find(kind);
    if (found == ModeKinds().end()) return E_INVALIDARG;
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* mode = nullptr;
    // The conditions run left to right, so the registry is not used when null, and a creation that
    // reports success but yields no object still counts as a failure.
    if (registry == nullptr || FAILED(registry->CreateInstance(found->second, MovementController::InterfaceId, nullptr,
                                                               &mode)) ||
        mode == nullptr)
        return E_FAIL;
    *out = static_cast<MovementController*>(static_cast<SerializableObject*>(mode));
    return S_OK;
}

void MovementModeRegistry::ResetForTesting()
{
    // Empties the kind map alone; class factories stay filed, and CreateMode answers E_INVALIDARG
    // until kinds are registered again.
    ModeKinds().clear();
}

void RegisterInputMovementMode()
{
    // CreateMode needs two of these entries together: the kind leads to the class id, and the
    // class factory filed under that id makes the object.
    RegisterClassFactoryOnce<CInputMovementMode>(CInputMovementMode::ClassId);
    SerializableClassRegistry::RegisterFor(MovementController::InterfaceId, CInputMovementMode::ClassId);
    MovementModeRegistry::Register(kInputMovementModeKind, CInputMovementMode::ClassId);
    // The player physics script node makes its controllers through the registry of movement modes.
    SetMovementModeCreator(&MovementModeRegistry::CreateMode);
}
