/*
 * Creates the kinds of kit bodies a landblock holds and moves them in and out of a PhysicsWorld.
 * Each factory turns a shape and pose or owner into kit settings, builds the body and writes owner
 * info whose type later steers the operations. Those operations set the pose, note the world in a
 * property of the body and call the matching PhysicsWorld method; removal clears the property
 * again. Cell entity bodies also keep a process-wide table through which a cell's shape source can
 * be found while such a body lives.
 */
#include "engine/shared/physics/world/RigidBodyKinds.h"

#include <unordered_map>

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

using platform::physkit::KitMassProperties;
using platform::physkit::KitMotionType;
using platform::physkit::KitPhantom;
using platform::physkit::KitQuaternion;
using platform::physkit::KitRigidBody;
using platform::physkit::KitRigidBodySettings;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;

// --- KitPose ------------------------------------------------------------------------------------

KitQuaternion KitPose::ToKit(const Quaternion& q)
{
    // The kit's quaternion takes w last; passing the components by name keeps this independent of
    // the member order in Quaternion.
    return KitQuaternion{q.x, q.y, q.z, q.w};
}

Quaternion KitPose::FromKit(const KitQuaternion& q)
{
    Quaternion out;
    out.w = q.w;
    out.x = q.x;
    out.y = q.y;
    out.z = q.z;
    return out;
}

KitVector KitPose::ToKit(const Vec3& v)
{
    return KitVector{v.x, v.y, v.z};
}

Vec3 KitPose::FromKit(const KitVector& v)
{
    return Vec3(v.x, v.y, v.z);
}

KitTransform KitPose::ToKit(const BodyPose& pose)
{
    return KitTransform{ToKit(pose.position), ToKit(pose.rotation)};
}

// --- Classes ------------------------------------------------------------------------------------

namespace {

// The cells of the live cell entity bodies: a cell has one body in each world that holds it.
struct CellShapeEntry {
    // Holds no reference of its own: the bodies counted below keep the source alive. One pointer
    // serves the whole cell, so the bodies of a cell are expected to share a source.
    CellShapeSource* source = nullptr;
    std::uint32_t bodies = 0;
};
// Never destroyed: a body released while the program's statics go still finds it.
std::unordered_map<const void*, CellShapeEntry>& CellShapeEntries()
{
    static auto* entries = new std::unordered_map<const void*, CellShapeEntry>();
    return *entries;
}

} // namespace

CellEntityBody::CellEntityBody(const KitRigidBodySettings& settings, CellShapeSource& source, std::uint16_t cellId,
                               const void* owner)
    : KitRigidBody(settings), m_source(source), m_cellId(cellId), m_owner(owner)
{
    m_source.AddReference();
    // A body without an owner gets no table entry. A cell held by two worlds counts 2 here, and
    // its entry stays until the second body goes.
    if (m_owner != nullptr) {
        CellShapeEntry& entry = CellShapeEntries()[m_owner];
        entry.source = &m_source;
        ++entry.bodies;
    }
}

CellEntityBody::~CellEntityBody()
{
    if (m_owner != nullptr) {
        auto found = CellShapeEntries().find(m_owner);
        if (found != CellShapeEntries().end() && --found->second.bodies == 0) CellShapeEntries().erase(found);
    }
    // Released after the table entry has been dealt with, so when the last body goes, no lookup
    // can return the source once this reference is gone.
    m_source.RemoveReference();
}

// Adds no reference, so the result holds only while a cell entity body of the cell lives. Cell
// phantom bodies are not entered in the table: a cell with nothing else gives null.
CellShapeSource* FindCellShapeSource(const void* cell)
{
    const auto found = CellShapeEntries().find(cell);
    return found != CellShapeEntries().end() ? found->second.source : nullptr;
}

CellPhantomBody::CellPhantomBody(const KitRigidBodySettings& settings, CellShapeSource& source,
                                 const CellLocation& location)
    : KitRigidBody(settings), m_source(source)
{
    m_location.CopyLocation(location);
    m_source.AddReference();
}

CellPhantomBody::~CellPhantomBody()
{
    m_source.RemoveReference();
}

// --- Factories ------------------------------------------------------------------------------------

namespace rigid_body_kinds_detail {

KitRigidBodySettings FixedSettings(platform::physkit::KitShape* shape, const Vec3& position, const Quaternion& rotation)
{
    KitRigidBodySettings settings;
    settings.shape = shape;
    settings.position = KitPose::ToKit(position);
    settings.rotation = KitPose::ToKit(rotation);
    settings.motion = KitMotionType::Fixed;
    return settings;
}

// A property value usable as a mass or a factor of one; logs and refuses anything else.
bool ReadMassProperty(const PhysicsBodyOwner& owner, std::uint32_t id, float& value)
{
    float read = 0.0f;
    if (!owner.GetEntityFloatProperty(id, read)) return false;
    // Zero passes; negative, infinite and NaN values are logged and refused. On refusal, or when
    // the property is missing, value keeps what the caller put in it, so a default set beforehand
    // stands.
    if (!std::isfinite(read) || read < 0.0f) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "Physics: entity 0x%016llX property %u has unusable mass value %g; the shape's mass stands\n",
                         static_cast<unsigned long long>(owner.GetOwnerInstanceID()), id, static_cast<double>(read));
        return false;
    }
    value = read;
    return true;
}

// Looser than ReadMassProperty: negative numbers pass, and a value that is not finite is dropped
// without a log line.
void ReadOptional(const PhysicsBodyOwner& owner, std::uint32_t id, float& value)
{
    float read = 0.0f;
    if (owner.GetEntityFloatProperty(id, read) && std::isfinite(read)) value = read;
}

} // namespace rigid_body_kinds_detail

using rigid_body_kinds_detail::FixedSettings;

// A cell without a collision shape gives null, which AddCellBodies skips. Otherwise the caller
// receives a reference and has to release it.
CellEntityBody* CreateCellEntityBody(void* cell, CellShapeSource& source, const Position& frame)
{
    platform::physkit::KitShape* shape = source.GetCellCollisionShape();
    if (shape == nullptr) return nullptr;
    auto* body =
        new CellEntityBody(FixedSettings(shape, frame.frame.origin, frame.frame.rotation), source, frame.cell, cell);
    WriteOwnerInfo(*body, PhysicsOwnerInfo{cell, kWotCellEntity, kInvalidEntityInstanceID});
    return body;
}

// Despite its role, the result is a rigid body and not a KitPhantom, so it enters the kit world
// through AddEntity. It keeps the location from the frame, where the cell entity body keeps just
// the cell id.
CellPhantomBody* CreateCellPhantomBody(void* cell, CellShapeSource& source, const Position& frame)
{
    platform::physkit::KitShape* shape = source.GetCellPhantomShape();
    if (shape == nullptr) return nullptr;
    auto* body = new CellPhantomBody(FixedSettings(shape, frame.frame.origin, frame.frame.rotation), source, frame);
    WriteOwnerInfo(*body, PhysicsOwnerInfo{cell, kWotCellPhantom, kInvalidEntityInstanceID});
    return body;
}

LandscapeBody* CreateLandscapeBody(void* landscape, platform::physkit::KitShape* shape, const BodyPose& pose,
                                   bool ceiling)
{
    if (shape == nullptr) return nullptr;
    auto* body = new LandscapeBody(FixedSettings(shape, pose.position, pose.rotation));
    // The flag changes nothing but the recorded type; shape, pose and motion are handled alike for
    // both.
    WriteOwnerInfo(*body, PhysicsOwnerInfo{landscape, ceiling ? kWotCeiling : kWotLandscape, kInvalidEntityInstanceID});
    return body;
}

// The type is tested as flags, and the first match wins: immobile, then mobile, then rigid body. A
// type with none of them keeps the default motion of the settings. Mass, damping and friction are
// worked out for rigid bodies alone.
EntityBody* CreateEntityBody(const PhysicsOwnerInfo& owner, const KitMassProperties* massProperties,
                             platform::physkit::KitShape* shape)
{
    if (shape == nullptr) return nullptr;
    KitRigidBodySettings settings;
    settings.shape = shape;
    float baseMass = 1.0f;
    if ((owner.type & kWotImmobileEntity) != 0) {
        settings.motion = KitMotionType::Fixed;
    } else if ((owner.type & kWotMobileEntity) != 0) {
        settings.motion = KitMotionType::Keyframed;
        // This rotation lasts, because AddBodyToWorld and MoveBodyInWorld set just the position of
        // a mobile entity.
        settings.rotation = KitQuaternion{};
    } else if ((owner.type & kWotRigidBodyEntity) != 0) {
        settings.motion = KitMotionType::BoxInertia;
        const KitMassProperties computed = shape->ComputeMassProperties(1.0f);
        // Binds a reference to one of the two without a copy, so computed has to stay a named
        // local for as long as props is used.
        const KitMassProperties& props = massProperties != nullptr ? *massProperties : computed;
        // These defaults apply when there is no body owner or when a property is missing or
        // refused.
        float scale = 1.0f;
        float linearDamping = 0.5f;
        float angularDamping = 0.5f;
        float friction = 0.5f;
        float restitution = 0.5f;
        float override = 0.0f;
        bool hasOverride = false;
        if (const PhysicsBodyOwner* bodyOwner = owner.GetBodyOwner()) {
            rigid_body_kinds_detail::ReadMassProperty(*bodyOwner, kPropertyMassScale, scale);
            hasOverride = rigid_body_kinds_detail::ReadMassProperty(*bodyOwner, kPropertyMassOverride, override);
            rigid_body_kinds_detail::ReadOptional(*bodyOwner, kPropertyLinearDamping, linearDamping);
            rigid_body_kinds_detail::ReadOptional(*bodyOwner, kPropertyAngularDamping, angularDamping);
            rigid_body_kinds_detail::ReadOptional(*bodyOwner, kPropertyFriction, friction);
            rigid_body_kinds_detail::ReadOptional(*bodyOwner, kPropertyRestitution, restitution);
        }
        // An override replaces the mass outright and ignores the scale. With a shape mass of 10
        // and a scale of 2, the body weighs 20, its base mass is 10 and the inertia doubles. With
        // an override of 5, both masses are 5 and the inertia halves. A shape mass of 0 leaves the
        // inertia unscaled, which avoids a division by zero.
        settings.mass = hasOverride ? override : props.mass * scale;
        baseMass = hasOverride ? override : props.mass;
        settings.centerOfMass = props.centerOfMass;
        // The inertia given is for the unscaled mass; the body's mass decides the scale.
        const float ratio = props.mass > 0.0f ? settings.mass / props.mass : 1.0f;
        settings.inertia = KitVector{props.inertia.x * ratio, props.inertia.y * ratio, props.inertia.z * ratio};
        settings.linearDamping = linearDamping;
        settings.angularDamping = angularDamping;
        settings.friction = friction;
        settings.restitution = restitution;
    }
    // For fixed and keyframed bodies, baseMass is still the 1.0 set at the top.
    auto* body = new EntityBody(settings, baseMass);
    WriteOwnerInfo(*body, owner);
    return body;
}

// Keyframed, and meant for AddDetectionBodyToWorld, which files the owner in the keyframed
// registry instead of one chosen by mobility class.
DetectionBody* CreateDetectionBody(PhysicsBodyOwner* owner, platform::physkit::KitShape* shape)
{
    if (shape == nullptr) return nullptr;
    KitRigidBodySettings settings;
    settings.shape = shape;
    settings.motion = KitMotionType::Keyframed;
    auto* body = new DetectionBody(settings);
    WriteOwnerInfo(*body, PhysicsOwnerInfo{owner, kWotAlternativeDetection, kInvalidEntityInstanceID});
    return body;
}

// --- Operations -------------------------------------------------------------------------------------

namespace rigid_body_kinds_detail {

WorldObjectType TypeOf(const KitRigidBody& body)
{
    return static_cast<WorldObjectType>(body.GetProperty(kKitPropertyType));
}

void SetWorldProperty(platform::physkit::KitWorldObject& object, PhysicsWorld* world)
{
    // The property stores the pointer as an integer and doesn't keep the world alive, so it has to
    // be cleared when the body leaves.
    object.SetProperty(kKitPropertyWorld, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(world)));
}

} // namespace rigid_body_kinds_detail

using rigid_body_kinds_detail::SetWorldProperty;
using rigid_body_kinds_detail::TypeOf;

void SetBodyPose(KitRigidBody& body, const BodyPose& pose)
{
    body.SetPositionAndRotation(KitPose::ToKit(pose.position), KitPose::ToKit(pose.rotation));
}

void SetEntityBodyKeyframed(KitRigidBody& body, bool keyframed)
{
    // Other types keep the motion they were created with. The type is compared for equality here,
    // whereas CreateEntityBody tests it as flags. Switching back restores BoxInertia, the motion
    // that factory gives rigid bodies.
    if (TypeOf(body) != kWotRigidBodyEntity) return;
    body.SetMotionType(keyframed ? KitMotionType::Keyframed : KitMotionType::BoxInertia);
}

bool AddBodyToWorld(KitRigidBody& body, PhysicsWorld& world, const BodyPose& pose)
{
    // A mobile entity takes no rotation from the pose. The pose is set before insertion, so the
    // body enters the kit world at its new place.
    if (TypeOf(body) == kWotMobileEntity)
        body.SetPosition(KitPose::ToKit(pose.position));
    else
        SetBodyPose(body, pose);
    SetWorldProperty(body, &world);
    return world.AddOwnedBody(&body);
}

void RemoveBodyFromWorld(KitRigidBody& body)
{
    // The moving entities' phantoms that ignore the body forget it before it goes.
    if (body.GetWorld() != nullptr) ReleaseBodyFromPhantoms(body, false);
    if (PhysicsWorld* world = GetBodyWorld(body)) world->RemoveOwnedBody(&body);
    // The body is still used after the world has let it go, so the caller must hold a reference
    // across this call.
    body.RemoveProperty(kKitPropertyWorld);
}

bool AddDetectionBodyToWorld(KitRigidBody& body, PhysicsWorld& world, const BodyPose& pose)
{
    SetBodyPose(body, pose);
    SetWorldProperty(body, &world);
    return world.AddKeyframedBody(&body);
}

void RemoveDetectionBodyFromWorld(KitRigidBody& body)
{
    // Has to mirror AddDetectionBodyToWorld: RemoveOwnedBody would look in the registry for the
    // owner's mobility class and leave the keyframed one untouched.
    if (PhysicsWorld* world = GetBodyWorld(body)) world->RemoveKeyframedBody(&body);
    body.RemoveProperty(kKitPropertyWorld);
}

bool AddPhantomToWorld(KitPhantom& phantom, PhysicsWorld& world, const BodyPose& pose)
{
    SetWorldProperty(phantom, &world);
    if (!world.AddOwnedPhantom(&phantom)) return false;
    // Unlike a body, a phantom gets its pose after insertion, and only if the kit world took it.
    phantom.SetTransform(KitPose::ToKit(pose));
    return true;
}

void RemovePhantomFromWorld(KitPhantom& phantom)
{
    if (PhysicsWorld* world = GetBodyWorld(phantom)) world->RemoveOwnedPhantom(&phantom);
    phantom.RemoveProperty(kKitPropertyWorld);
}

// Mobile and rigid-body entities are moved in place, the former by position alone. Other types are
// taken out and put back when they are in a world.
void MoveBodyInWorld(KitRigidBody& body, const BodyPose& pose)
{
    const WorldObjectType type = TypeOf(body);
    if (type == kWotMobileEntity) {
        body.SetPosition(KitPose::ToKit(pose.position));
    } else if (type == kWotRigidBodyEntity) {
        SetBodyPose(body, pose);
    } else {
        // Fetched before the removal, because RemoveBodyFromWorld clears the property that names
        // the world.
        PhysicsWorld* world = GetBodyWorld(body);
        if (world == nullptr) {
            SetBodyPose(body, pose);
            return;
        }
        // A fixed body moves only by re-insertion; keep it alive while it is out.
        body.AddReference();
        // The full removal also makes phantoms forget the body and takes its owner out of its
        // registry; the add that follows files the owner again.
        RemoveBodyFromWorld(body);
        AddBodyToWorld(body, *world, pose);
        body.RemoveReference();
    }
}
