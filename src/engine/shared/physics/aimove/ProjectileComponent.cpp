/*
 * Flies an entity as a projectile, from its placement in the world to its removal.
 * LaunchProjectile finds or creates the component and hands it the parameters; Land then places
 * the entity with a callback attached, and that callback's result leads through Launch and
 * StartFlight to Activate. While active, Update turns the velocity into one physics move per step,
 * and the first contact ends the flight through the contact listener. The target, the velocity and
 * the lag are carried between these stages, so Init has to come before Land and Land's lag before
 * the first step. Three installable functions, shared by all projectiles, supply delayed removal,
 * the carried position and the entity's own motion.
 */
#include "engine/shared/physics/aimove/ProjectileComponent.h"

#include <algorithm>
#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/aimove/BallisticLaunch.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace {

constexpr float kProjectilePi = 3.14159265358979f;
constexpr float kProjectileRadiansPerDegree = kProjectilePi / 180.0f;
constexpr PropertyID kProjectileTurnRateProperty = 2047;
constexpr PropertyID kProjectileFlagA = 1588;
constexpr PropertyID kProjectileFlagB = 103;
constexpr std::uint32_t kShortLingerContact = 0x10;
constexpr std::int32_t kProjectileRemovalKeepsFlight = 5;
constexpr std::uint32_t kProjectileScriptFlags = 0x10;
// Degrees to either side of the entity's own heading within which it counts as facing the target.
constexpr float kFacingTolerance = 45.0f;
// What the ground below a projectile is: landscape, ceilings, immobile, mobile and rigid-body
// entities, cell objects.
constexpr std::uint32_t kGroundObjectTypes = 0x1005B;
constexpr float kGroundProbeDepth = 1000.0f;
constexpr PropertyID kProjectileLandingMask = 1531;
// A server-side role keeps projectiles off their source.
constexpr std::uint32_t kServerRoleBit = 0x2;

// Each of these may be null: removal then falls back to a direct request, and the carried position
// and own motion are left out.
ProjectileRemovalPoster g_removalPoster = nullptr;
CarriedPositionReader g_carriedPosition = nullptr;
OwnMotionReader g_ownMotion = nullptr;

// Heading in degrees (clockwise from +y) of a horizontal vector.
float ProjectileHeadingOf(const Vec3& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= 1e-6f) return 0.0f;
    // The arguments are x then y because headings run clockwise from +y: (1, 0) gives 90 degrees,
    // where the usual order would give 0.
    return Heading::Normalize(std::atan2(v.x / len, v.y / len) / kProjectileRadiansPerDegree);
}

float SignedDegrees(float a)
{
    // Brings a difference of headings to the short way round: 350 becomes -10, so a clamp on it
    // turns left by 10 and not right by 350.
    a = Heading::Normalize(a);
    return a > 180.0f ? a - 360.0f : a;
}

// The velocity turned about the vertical to face the heading, its horizontal length kept.
Vec3 TurnedToHeading(const Vec3& v, float degrees)
{
    // Turning (3, 4, 2) to 90 degrees gives (5, 0, 2): the horizontal length 5 is kept and the
    // climb is untouched.
    const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
    const float r = degrees * kProjectileRadiansPerDegree;
    return Vec3(horizontal * std::sin(r), horizontal * std::cos(r), v.z);
}

Quaternion OrientationAlong(const Vec3& d, const Quaternion& fallback)
{
    const float length = d.Length();
    // Without a direction to point along, as on a step with no displacement, the given orientation
    // is kept.
    if (length <= 1e-6f) return fallback;
    const Vec3 forward = d * (1.0f / length);
    // Up is the world's vertical with its part along forward removed. Straight up or down nothing
    // is left of it, so a horizontal axis stands in: -y when climbing, +y when diving, as if the
    // nose had pitched from +y.
    Vec3 up = Vec3(0.0f, 0.0f, 1.0f) - forward * forward.z;
    if (up.Length() <= 1e-6f) up = Vec3(0.0f, forward.z > 0.0f ? -1.0f : 1.0f, 0.0f);
    up = up.Normalized();
    Quaternion q;
    q.SetFromAxes(forward.Cross(up), forward, up);
    return q;
}

} // namespace

void SetProjectileRemovalPoster(ProjectileRemovalPoster poster) noexcept
{
    g_removalPoster = poster;
}
bool HasProjectileRemovalPoster() noexcept { return g_removalPoster != nullptr; }

void SetProjectileCarriedPositionReader(CarriedPositionReader reader) noexcept
{
    g_carriedPosition = reader;
}
bool HasProjectileCarriedPositionReader() noexcept { return g_carriedPosition != nullptr; }

void SetProjectileOwnMotionReader(OwnMotionReader reader) noexcept
{
    g_ownMotion = reader;
}
bool HasProjectileOwnMotionReader() noexcept { return g_ownMotion != nullptr; }

ProjectileTarget ProjectileTarget::FromEntity(WorldEntity* entity)
{
    ProjectileTarget t;
    // A null entity gives a default target rather than an error; Launch passes one on when the
    // projectile has no target to be found.
    if (entity == nullptr) return t;
    t.position = GetEntityPosition(entity);
    float box[6] = {};
    if (GetEntityPhysicsBox(entity, box)) {
        t.boxMin = Vec3(box[0], box[1], box[2]);
        t.boxMax = Vec3(box[3], box[4], box[5]);
    }
    t.aim = t.position;
    // The box is in the entity's own frame, so its centre is rotated before it is added to the
    // origin. AimPosition later replaces this aim with one set by the height parameter.
    t.aim.frame.origin += t.position.frame.rotation.Rotate((t.boxMin + t.boxMax) * 0.5f);
    t.id = entity->instanceID;
    t.velocity = GetEntityPhysicsVector(entity);
    return t;
}

// --- Component ---------------------------------------------------------------------------------

ProjectileComponent::~ProjectileComponent()
{
    // The clock was given a bare pointer to this component, so it has to be taken back before the
    // memory goes.
    if (m_scheduled)
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
}

HRESULT ProjectileComponent::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == ProjectileControl::InterfaceId) {
        *out = static_cast<ProjectileControl*>(this);
        // The caller gets its own reference, as COM requires, and must release it.
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

void ProjectileComponent::SetEntity(WorldEntity* entity)
{
    EntityComponentBase::SetEntity(entity);
    SetBoolProperty(entity, kProjectileFlagA, false, 0);
    SetBoolProperty(entity, kProjectileFlagB, false, 0);
    // A turn rate other than zero makes the projectile homing: Update then works out its velocity
    // anew each step.
    GetFloatProperty(entity, kProjectileTurnRateProperty, m_turnRate);
}

// Without an installed poster only a delay of zero or less has an effect, as a direct removal
// request; a positive delay is then ignored.
void ProjectileComponent::PostRemoval(float delay)
{
    WorldEntity* owner = GetEntity();
    if (owner == nullptr) return;
    if (g_removalPoster != nullptr)
        g_removalPoster(owner->instanceID, delay);
    else if (delay <= 0.0f)
        RequestEntityRemoval(owner);
}

void ProjectileComponent::Init(const ProjectileParams& params)
{
    WorldEntity* owner = GetEntity();
    // The source is ignored for collision and overlap before anything moves, since the projectile
    // may start inside it or be attached to it.
    AddEntityCollisionIgnore(owner, params.source);
    AddEntityOverlapIgnore(owner, params.source);
    m_params = params;
    m_velocity = Vec3();
    m_active = 0;
    if (params.attachToSource && (GetProcessModeWord() & kServerRoleBit) == 0)
        if (WorldEntity* source = GetEntityByInstanceID(params.source))
            AttachChildAtFrame(source, owner, params.attachmentInfo, Frame(), false);
    // The lifetime runs from here and not from the launch, so time spent attached or waiting for
    // placement counts.
    PostRemoval(params.lifetime);
}

void ProjectileComponent::Launch(std::uint32_t result)
{
    WorldEntity* owner = GetEntity();
    // A result of 0 from the placement is the only one that leads to flight. Any other, or a
    // cleared physics flag, removes the entity at once.
    if (result == 0 && GetEntityPhysicsFlag(owner)) {
        WorldEntity* target = GetEntityByInstanceID(m_params.target);
        StartFlight(ProjectileTarget::FromEntity(target), target != nullptr);
        return;
    }
    PostRemoval(0.0f);
}

Position ProjectileComponent::AimPosition(bool live)
{
    // A live aim follows the target entity; otherwise the position stored at launch is used again.
    // If the entity can no longer be found, the last aim is kept, so a homing projectile flies on
    // to where the target was.
    if (live && m_target.id != kInvalidEntityInstanceID) {
        WorldEntity* target = GetEntityByInstanceID(m_target.id);
        if (target == nullptr) return m_target.aim;
        m_target.position = GetEntityPosition(target);
        m_target.velocity = GetEntityPhysicsVector(target);
    }
    Position aim = m_target.position;
    // The height is a fraction of the box height above the target's position: a box from 0 to 2
    // with aimHeight 0.5 is aimed at 1 above it, along the target's own up axis.
    const float height = (m_target.boxMax.z - m_target.boxMin.z) * m_params.aimHeight;
    aim.frame.origin += aim.frame.rotation.Rotate(Vec3(0.0f, 0.0f, height));
    m_target.aim = aim;
    return aim;
}

void ProjectileComponent::StartFlight(const ProjectileTarget& target, bool targetKnown)
{
    // Stored first, because AimPosition and LaunchVelocity both work from m_target and not from
    // the argument.
    m_target = target;
    const Position aim = AimPosition(targetKnown);
    if (targetKnown) {
        const Position& at = GetEntityPosition(GetEntity());
        Vec3 between;
        // A known target must share region, instance and cell with the projectile and lie within
        // the launch distance; otherwise the projectile is removed without flying. An unknown
        // target skips these checks.
        const bool sameSpace = at.IsLocationValid() && aim.IsLocationValid() && at.region == aim.region &&
                               at.instance == aim.instance && at.cell == aim.cell;
        if (!sameSpace || !at.BlockDisplacement(aim, between) || at.DistanceTo(aim) > kMaxLaunchDistance) {
            PostRemoval(0.0f);
            return;
        }
    }
    // With a step of 0 the homing turn limit is 0 as well, so a homing projectile leaves along the
    // heading in its parameters.
    m_velocity = LaunchVelocity(0.0f);
    Activate();
}

Vec3 ProjectileComponent::LaunchVelocity(float dt)
{
    WorldEntity* owner = GetEntity();
    Heading own;
    GetEntityHeading(owner, own);
    const bool homing = m_turnRate != 0.0f;
    const Position aim = AimPosition(homing);
    Vec3 v;
    if (aim.IsLocationValid() && m_target.id != kInvalidEntityInstanceID) {
        const Vec3 d = GetEntityPosition(owner).VectorTo(aim);
        if (m_params.ballistic != 0) {
            v = SolveBallisticLaunch(d, m_target.velocity, m_params.speed);
        } else {
            const float length = d.Length();
            // Scales the offset to the launch speed; when the projectile already sits on the aim
            // point there is no direction, and the velocity is zero instead of a division by zero.
            v = length > 1e-6f ? d * (m_params.speed / length) : Vec3();
        }
        bool facing = std::fabs(SignedDegrees(ProjectileHeadingOf(d) - own.GetDegrees())) <= kFacingTolerance;
        // The two options override the measured angle, and the second is applied last, so it wins
        // when both are set.
        if (m_params.options[1] != 0) facing = true;
        if (m_params.options[2] != 0) facing = false;
        // A projectile not facing its target leaves along its own heading, but keeps the
        // horizontal speed and climb worked out for the target.
        if (!facing) v = TurnedToHeading(v, own.GetDegrees());
        if (homing) {
            const float wanted = SignedDegrees(ProjectileHeadingOf(d) - m_params.heading.GetDegrees());
            // The heading held in the parameters is the homing state and moves by at most turn
            // rate times step. At 90 degrees per second and a step of 1/30 the limit is 3, so a
            // target 20 degrees to the right turns it by 3 this step.
            const float limit = std::fabs(m_turnRate) * dt;
            m_params.heading.SetDegrees(m_params.heading.GetDegrees() + std::clamp(wanted, -limit, limit));
            v = TurnedToHeading(v, m_params.heading.GetDegrees());
        }
        return v;
    }
    // Without a usable target the launch follows the entity's heading and the pitch parameter.
    // Speed 10 at pitch 0 and heading 90 gives (10, 0, 0).
    const float pitch = m_params.launchPitch * kProjectileRadiansPerDegree;
    const float heading = own.GetDegrees() * kProjectileRadiansPerDegree;
    return Vec3(m_params.speed * std::cos(pitch) * std::sin(heading),
                m_params.speed * std::cos(pitch) * std::cos(heading), m_params.speed * std::sin(pitch));
}

void ProjectileComponent::Update(float dt)
{
    WorldEntity* owner = GetEntity();
    PhysicsComponent* physics = GetPhysicsComponent(owner);
    if (m_active == 0 || physics == nullptr) return;
    Vec3 ownMotion;
    const bool moved = g_ownMotion != nullptr && g_ownMotion(owner, dt, ownMotion);
    if (m_turnRate != 0.0f) m_velocity = LaunchVelocity(dt);
    Vec3 displacement;
    // The first step adds no flight displacement, only the entity's own motion if there is any;
    // flight proper starts with the next step.
    if (m_firstFrame == 0) {
        if (m_params.ballistic != 0) {
            // The displacement uses the velocity from before the step plus half the gravity term,
            // which is exact for constant acceleration. Updating the velocity first would count
            // gravity too much.
            displacement = m_velocity * dt + kProjectileGravity * (0.5f * dt * dt);
            m_velocity += kProjectileGravity * dt;
        } else {
            displacement = m_velocity * dt;
            if (m_params.followGround != 0) FollowGround(displacement);
        }
    }
    // Own motion is given in the entity's frame, so it is rotated into the world before it is
    // added.
    if (moved) displacement += GetEntityPosition(owner).frame.rotation.Rotate(ownMotion);
    MoveRequest request;
    request.duration = dt;
    request.displacement = displacement;
    request.orientation = OrientationAlong(displacement, GetEntityPosition(owner).frame.rotation);
    request.iterate = false;
    double stamp = GetEntityTime(owner);
    // The move is stamped earlier by the lag found in Land, so its time agrees with that of the
    // placement.
    if (m_lag != 0.0f) stamp -= m_lag;
    request.timeStamp = stamp;
    // These four calls form one move and depend on their order: the previous position is saved
    // before the move changes it, and FinishMove takes the result that PerformMove filled in.
    physics->SavePreviousPosition();
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(request, result);
    physics->FinishMove(result, stamp);
    m_firstFrame = 0;
}

void ProjectileComponent::FollowGround(Vec3& displacement) const
{
    const Position& at = GetEntityPosition(GetEntity());
    Position below = at;
    // The probe goes straight down from the projectile; if nothing is hit within its depth, the
    // displacement stays as it was.
    below.frame.origin.z -= kGroundProbeDepth;
    auto* ground = new EntityFilter();
    ground->typeMask = kGroundObjectTypes;
    RaycastHit hit;
    const bool found = CastNearestHit(at, below, ground, hit);
    ground->Release();
    if (!found) return;
    // The hit lies below, so its z offset is negative: 3 above the ground with a hover height of 1
    // gives -3 + 1 = -2, a wish to sink by 2.
    displacement = KeepHoverHeight(displacement, at.VectorTo(hit.hitPosition).z + m_params.hoverHeight);
}

Vec3 KeepHoverHeight(const Vec3& displacement, float change)
{
    if (std::fabs(change) <= 0.0002f) return displacement;
    // The bent step is scaled back to its old length so that speed stays constant. (3, 0, 0) with
    // a change of -4 becomes (3, 0, -4), of length 5, and is scaled by 3/5 to (1.8, 0, -2.4), so a
    // large height error is closed over several steps.
    const float length = displacement.Length();
    Vec3 bent = displacement;
    bent.z = change;
    const float bentLength = bent.Length();
    return bentLength > 1e-6f ? bent * (length / bentLength) : bent;
}

// True means that placement was requested, not that the projectile flies: the placement callback
// decides that. On false the removal has already been posted.
bool ProjectileComponent::Land()
{
    WorldEntity* owner = GetEntity();
    m_lastKnown = GetEntityPosition(owner);
    Position at = m_lastKnown;
    // On a mobile parent the entity's own position trails its carrier: it lands from where it
    // is drawn.
    if (const PhysicsComponent* parent = GetPhysicsComponent(GetParentEntity(owner));
        g_carriedPosition != nullptr && parent != nullptr && parent->GetSelfReference().type == kWotMobileEntity)
        at = g_carriedPosition(owner);
    if (!at.IsLocationValid()) {
        // When the chosen position is unusable, the last known one shifted by the landing offset
        // gets a single try.
        at = m_lastKnown;
        at.frame.origin += at.frame.rotation.Rotate(m_params.landingOffset);
        if (!at.IsLocationValid()) {
            PostRemoval(0.0f);
            return false;
        }
    }
    std::uint32_t landingMask = 0;
    if (GetBitfield32Property(owner, kProjectileLandingMask, landingMask)) {
        // Something solid between where the projectile was and where it would land.
        auto* filter = new EntityFilter();
        filter->typeMask = landingMask;
        RaycastHit hit;
        // The ray runs from the last known position to the landing spot; a hit whose object type
        // is 0 does not count as blocking.
        const bool blocked = CastNearestHit(m_lastKnown, at, filter, hit) && hit.object.type != 0;
        filter->Release();
        if (blocked) {
            PostRemoval(0.0f);
            return false;
        }
    }
    ResolvedPosition rp(at);
    if (m_params.launchTime >= 0.0) {
        const double now = GetEntityTime(owner);
        // Launched at 10.0 and landing at 10.3, the projectile gets a lag of 0.3 and is placed at
        // time 10.0, provided kMaxLag allows that much. A launch time in the future gives 0, and a
        // negative one leaves the lag alone.
        m_lag = static_cast<float>(std::clamp(now - m_params.launchTime, 0.0, static_cast<double>(kMaxLag)));
        rp.time = now - m_lag;
    }
    rp.flags = (rp.flags | 0x11) & ~kPlaceSkipCheck;
    // The callback travels with the placement and brings its result back to Launch.
    rp.attachment.Attach(new ProjectilePlacementCallback());
    SetEntityPosition(owner, rp, 0);
    return true;
}

void ProjectileComponent::End(float delay)
{
    // The entity outlives its flight by the delay; a projectile that never became active only gets
    // the removal.
    PostRemoval(delay);
    if (m_active != 0) Deactivate();
}

void ProjectileComponent::EndAfterMode(std::uint32_t contactWord, bool skip)
{
    if (skip) return;
    // The long stay of 20 needs both a contact word without the bit and a nonzero first option;
    // either one failing gives 0.1.
    End((contactWord & kShortLingerContact) != 0 || m_params.options[0] == 0 ? 0.1f : 20.0f);
}

void ProjectileComponent::Activate()
{
    WorldEntity* owner = GetEntity();
    if (PhysicsClock* clock = GetPhysicsClockService()) {
        clock->RegisterClient(owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID, this);
        m_scheduled = true;
    }
    // Both flags must be set before the Update at the end, which returns at once while m_active is
    // 0.
    m_active = 1;
    m_firstFrame = 1;
    // The listener holds the entity's id and not a pointer, so a contact reported after the
    // projectile is gone finds nothing and is ignored.
    auto* listener = new ProjectileContactListener(owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID);
    m_contactKey = AddEntityContactListener(owner, listener, nullptr);
    // Gives up the reference from new; the key is what Deactivate later uses to remove the
    // listener.
    listener->Release();
    ScriptRunParams params;
    params.flags = kProjectileScriptFlags;
    RunEntityScript(owner, kFlightScript, params);
    Update(1.0f / 30.0f);
}

void ProjectileComponent::Deactivate()
{
    WorldEntity* owner = GetEntity();
    if (m_scheduled) {
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
        m_scheduled = false;
    }
    m_active = 0;
    if (!m_contactKey.IsNull()) RemoveEntityContactListener(owner, m_contactKey);
    // Cleared so that a second call does not try to remove the same listener again.
    m_contactKey = GUID{};
    StopEntityScript(owner, kFlightScript, kAnyScriptID, 0.0f);
}

void ProjectileComponent::OnEntityDestruction(WorldEntity*, std::int32_t reason)
{
    if (m_active == 0) return;
    // For this reason only the clock registration is withdrawn; the active flag, the contact
    // listener and the flight script stay as they are.
    if (reason == kProjectileRemovalKeepsFlight) {
        if (m_scheduled)
            if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(this);
        m_scheduled = false;
        return;
    }
    Deactivate();
}

// --- Callback objects --------------------------------------------------------------------------

void ProjectileContactListener::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, owner);
}

void ProjectileContactListener::OnContactFirst(std::uint32_t word, const PhysicsContact&)
{
    if (ProjectileComponent* projectile = GetProjectileComponent(GetEntityByInstanceID(owner)))
        projectile->EndAfterMode(word, false);
}

void ProjectilePlacementCallback::OnPlacementDone(WorldEntity* entity, const ResolvedPosition&, std::uint32_t result)
{
    if (ProjectileComponent* projectile = GetProjectileComponent(entity)) projectile->Launch(result);
}

// --- Shortcuts -----------------------------------------------------------------------------------

ProjectileComponent* GetProjectileComponent(WorldEntity* entity) noexcept
{
    if (entity == nullptr) return nullptr;
    EntityComponent* c = entity->GetComponent(kComponentProjectile);
    // A component of another type in the projectile slot gives null, so callers need only one
    // check.
    return c != nullptr ? dynamic_cast<ProjectileComponent*>(c) : nullptr;
}

void LaunchProjectile(WorldEntity* entity, const ProjectileParams& params)
{
    if (entity == nullptr) return;
    if (GetProjectileComponent(entity) == nullptr) {
        ServiceRegistry* registry = ServiceRegistry::Get();
        void* raw = nullptr;
        if (registry != nullptr &&
            SUCCEEDED(registry->CreateInstance(ProjectileComponent::ClassId, ProjectileComponent::OwnInterfaceId,
                                               nullptr, &raw)) &&
            raw != nullptr) {
            // The cast from void* adjusts nothing, so the interface asked for above must be handed
            // out as an EntityComponent pointer.
            entity->AdoptComponent(static_cast<EntityComponent*>(raw));
        }
    }
    // Looked up again because creation may have failed; in that case nothing is launched and the
    // caller is not told.
    if (ProjectileComponent* projectile = GetProjectileComponent(entity)) projectile->Init(params);
}

void RegisterProjectileClasses()
{
    // LaunchProjectile creates the component by class id through the registry, so this has to have
    // run before the first launch.
    RegisterClassFactoryOnce<ProjectileComponent>(ProjectileComponent::ClassId);
    RegisterClassFactoryOnce<ProjectileContactListener>(ProjectileContactListener::ClassId);
    RegisterClassFactoryOnce<ProjectilePlacementCallback>(ProjectilePlacementCallback::ClassId);
    SerializableClassRegistry::RegisterFor(ContactListener::InterfaceId, ProjectileContactListener::ClassId);
    SerializableClassRegistry::RegisterFor(PositionAttachment::InterfaceId, ProjectilePlacementCallback::ClassId);
}
