/*
 * Implements the entity code's shape, body and world interfaces on top of kit objects. Shapes made
 * by PhysicsSystem are wrapped on creation, and a body is built from the kit shape inside such a
 * wrapper. Body operations first ask LiveWorldOf whether the body is still in a world, then either
 * go through that world or touch the body alone. AddBody is the way in from PhysicsWorld, and
 * destroying the wrapper takes the body out again.
 */
#include "engine/shared/physics/kit/KitWorldServices.h"

#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitAabb;
using platform::physkit::KitRigidBody;
using platform::physkit::KitTransform;
using platform::physkit::KitWorldObject;

namespace kitworldservices_detail {

BodyPose PoseOf(const Frame& transform)
{
    return BodyPose{transform.origin, transform.rotation};
}

// The live PhysicsWorld of a body: none once its kit world has let it go, whatever the
// world property still says.
PhysicsWorld* LiveWorldOf(const KitRigidBody& body)
{
    return body.GetWorld() != nullptr ? GetBodyWorld(body) : nullptr;
}

} // namespace kitworldservices_detail

using kitworldservices_detail::LiveWorldOf;
using kitworldservices_detail::PoseOf;

// --- Shapes -------------------------------------------------------------------------------------------

KitBackedShape* KitBackedShape::Adopt(platform::physkit::KitShape* shape)
{
    // The wrapper starts with a count of 1 for the caller and takes over the kit reference without
    // adding one, so the caller must not release the kit shape itself.
    return shape != nullptr ? new KitBackedShape(shape) : nullptr;
}

KitBackedShape::~KitBackedShape()
{
    m_shape->RemoveReference();
}

void KitBackedShape::Release()
{
    // The destructor is private, so the last Release is what ends the wrapper and, with it, its
    // hold on the kit shape.
    if (--m_references == 0) delete this;
}

void KitBackedShape::GetLocalBounds(Vec3& minimum, Vec3& maximum) const
{
    const KitAabb box = m_shape->GetAabb(KitTransform{});
    minimum = KitPose::FromKit(box.min);
    maximum = KitPose::FromKit(box.max);
}

// --- Bodies -------------------------------------------------------------------------------------------

KitWorldBody* KitWorldBody::Create(const WorldObjectRef& object, KitShape* shape)
{
    PhysicsComponent* component = object.GetComponent();
    auto* backed = dynamic_cast<KitBackedShape*>(shape);
    // Both casts and lookups are settled before anything is created, so a refusal leaves nothing
    // to undo.
    if (component == nullptr || backed == nullptr) return nullptr;
    const PhysicsOwnerInfo owner{static_cast<PhysicsBodyOwner*>(component), static_cast<WorldObjectType>(object.type),
                                 object.instanceID};
    EntityBody* body = CreateEntityBody(owner, nullptr, backed->GetKitShape());
    return body != nullptr ? new KitWorldBody(body) : nullptr;
}

KitWorldBody::~KitWorldBody()
{
    // Leaving the world comes first, while this wrapper's reference still guarantees that the body
    // exists.
    RemoveFromWorld();
    m_body->RemoveReference();
}

bool KitWorldBody::IsInWorld() const
{
    return LiveWorldOf(*m_body) != nullptr;
}

CellWorld* KitWorldBody::GetWorld() const
{
    return LiveWorldOf(*m_body);
}

bool KitWorldBody::AddTo(PhysicsWorld& world, const CellLocation& cell, const Frame& transform)
{
    // A body is in one world at a time, so it leaves the old one even when it is added again to
    // the same world. The cell is kept after a later removal: GetCell then still names the last
    // cell given here.
    RemoveFromWorld();
    m_cell.CopyLocation(cell);
    return AddBodyToWorld(*m_body, world, PoseOf(transform));
}

void KitWorldBody::MoveTo(const Frame& transform)
{
    // Outside a world only the stored pose changes, so GetTransform gives the new placement in
    // either case.
    if (LiveWorldOf(*m_body) != nullptr)
        MoveBodyInWorld(*m_body, PoseOf(transform));
    else
        SetBodyPose(*m_body, PoseOf(transform));
}

Frame KitWorldBody::GetTransform() const
{
    const KitTransform pose = m_body->GetTransform();
    return Frame(KitPose::FromKit(pose.position), KitPose::FromKit(pose.rotation));
}

void KitWorldBody::RemoveFromWorld()
{
    if (LiveWorldOf(*m_body) != nullptr)
        RemoveBodyFromWorld(*m_body);
    else
        m_body->RemoveProperty(kKitPropertyWorld);
}

void KitWorldBody::SetMotionMode(bool kinematic)
{
    SetEntityBodyKeyframed(*m_body, kinematic);
}

void KitWorldBody::GetOverlapping(ObjectFilter* filter, Buffer<WorldObjectRef>& out)
{
    // Cleared before the early return, so a body outside a world gives an empty list and not the
    // caller's old entries.
    out.SetCount(0);
    platform::physkit::KitWorld* world = m_body->GetWorld();
    WorldObjectRef self;
    if (world == nullptr || !WorldObjectRef::FromKitObject(*m_body, self)) return;
    // The query compares bounding boxes, so a result may be near the body without its shape
    // touching it.
    for (KitWorldObject* object : world->QueryAabb(m_body->GetAabb())) {
        WorldObjectRef other;
        if (object == m_body || !WorldObjectRef::FromKitObject(*object, other)) continue;
        // The owner's other bodies (its cell bodies) are not neighbours.
        if (other.object == self.object) continue;
        // A filter result of 0 means keep; without a filter each remaining neighbour is added.
        if (filter == nullptr || filter->Test(other) == 0) out.Add(other);
    }
}

// --- The PhysicsSystem and PhysicsWorld as the entity code sees them ------------------------------------

WorldBody* PhysicsSystem::CreateBody(const WorldObjectRef& object, KitShape* shape)
{
    return KitWorldBody::Create(object, shape);
}

KitShape* PhysicsSystem::MakeSphere(float radius)
{
    return KitBackedShape::Adopt(platform::physkit::KitShape::CreateSphere(radius));
}

bool PhysicsSystem::IsPositionInWorld(const Position& position)
{
    // A valid location is not enough: its cell must also have a physics world at this moment.
    return position.IsLocationValid() && GetCellWorld(position) != nullptr;
}

void PhysicsWorld::AddBody(WorldBody* body, const CellLocation& cell, const Frame& transform)
{
    // A body of another WorldBody class is ignored, and the result of AddTo is not passed on;
    // IsInWorld tells whether the body went in.
    if (auto* kitBody = dynamic_cast<KitWorldBody*>(body)) kitBody->AddTo(*this, cell, transform);
}
