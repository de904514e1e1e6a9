/*
 * Reads and changes an entity's physics state by looking up its PhysicsComponent on each call and
 * forwarding to that component, or giving the caller a neutral answer when the lookup finds
 * nothing. Readers that return references or pointers expose storage inside the component or
 * shared constants, while the others copy into the caller's variables. Filter changes run through
 * a shared pair of helpers that edit a list filter and then refresh the component. Size queries
 * combine the component's scale with an installed model measure, the one piece of changeable state
 * held here.
 */
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

#include "core/math/Heading.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace entityphysicsaccess_detail {

// Borrowed pointer: nothing here deletes it, and the interface's protected destructor forbids that
// from outside. The installed object must outlive its use or be replaced by null first.
EntityModelMetrics* g_modelMetrics = nullptr;
// Needs static storage because GetEntityScale and GetEntityPhysicsVector return references to it.
const Vec3 kZeroVector;

PhysicsComponent* Physics(WorldEntity* entity)
{
    return GetPhysicsComponent(entity);
}

// The list-filter control of the held filter, or of a new ListFilter bound to the property.
InterfaceHolder<ListFilterControl> ListControlOf(ObjectFilter* held, PropertyID propertyID,
                                                 InterfaceHolder<ObjectFilter>& filter)
{
    InterfaceHolder<ListFilterControl> control;
    // A held filter that offers the list control is edited in place, so the entries it already has
    // survive. Otherwise the code goes on to create a new list.
    if (held != nullptr && SUCCEEDED(control.QueryFromPointer(held))) {
        filter = held;
        return control;
    }
    InterfaceHolder<ObjectFilter> created;
    ServiceRegistry* registry = ServiceRegistry::Get();
    // The three steps run in order and stop at the first failure, so created is queried only after
    // a successful creation.
    if (registry == nullptr ||
        FAILED(
            registry->CreateInstance(ListFilter::ClassId, ObjectFilter::InterfaceId, nullptr, created.ReceiveVoid())) ||
        FAILED(control.QueryFromPointer(created.Get()))) {
        // An empty control is the failure signal AddToFilter tests for; filter stays unassigned on
        // this path.
        control.Reset();
        return control;
    }
    // The property is bound only on a new list; a held one keeps the binding it has.
    control->SetPropertyID(propertyID);
    filter = std::move(created);
    return control;
}

// Chooses which of the two filters of the component's collision rules an edit goes to.
enum class FilterSlot { Overlap, Ignore };

// Gets or creates the slot's list, enters the id, installs the filter and refreshes the component.
// Without a component or a usable list it returns false and leaves the rules as they were.
bool AddToFilter(WorldEntity* entity, InstanceID id, FilterSlot slot, bool never)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    CollisionIgnoreFilter& rules = physics->GetCollisionFilter();
    InterfaceHolder<ObjectFilter> filter;
    // The control and the filter are two interfaces of the same object: entries go in through the
    // first, and the second is what the rules store. The slot also picks the property a new list
    // is bound to, 748 for overlap and 105 for ignore.
    InterfaceHolder<ListFilterControl> control = slot == FilterSlot::Overlap
                                                     ? ListControlOf(rules.GetOverlapFilter(), 748, filter)
                                                     : ListControlOf(rules.GetIgnoreFilter(), 105, filter);
    if (!control) return false;
    if (never)
        control->AddNeverIgnored(id);
    else
        control->AddIgnored(id);
    // Installing comes after the entry is added, so a new list is never put in place empty, and
    // Refresh comes last so that it runs with the changed filter in place. For a list that was
    // already held, this hands the same object back.
    if (slot == FilterSlot::Overlap) {
        rules.SetOverlapFilter(filter.Get());
        physics->Refresh();
    } else {
        rules.SetFilter(filter.Get());
        physics->Refresh();
    }
    return true;
}

// Unlike AddToFilter, this never creates a list. The held filter is edited in place and so needs
// no reinstalling. True means a list was there to edit, not that the id was on it.
bool RemoveFromFilter(WorldEntity* entity, InstanceID id, FilterSlot slot)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    CollisionIgnoreFilter& rules = physics->GetCollisionFilter();
    ObjectFilter* held = slot == FilterSlot::Overlap ? rules.GetOverlapFilter() : rules.GetIgnoreFilter();
    InterfaceHolder<ListFilterControl> control;
    if (held == nullptr || FAILED(control.QueryFromPointer(held))) return false;
    control->RemoveIgnored(id);
    physics->Refresh();
    return true;
}

} // namespace entityphysicsaccess_detail

using namespace entityphysicsaccess_detail;

void SetEntityModelMetrics(EntityModelMetrics* metrics) noexcept
{
    g_modelMetrics = metrics;
}

EntityModelMetrics* GetEntityModelMetrics() noexcept
{
    return g_modelMetrics;
}

// The reference points at the component's live field, so it shows later moves and lasts no longer
// than the component. Copy it before any call that may move or destroy the entity.
const Position& GetEntityPosition(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->currentPosition : InvalidPosition;
}

bool GetEntityPositionByInstanceID(InstanceID id, Position& out)
{
    PhysicsComponent* physics = Physics(GetEntityByInstanceID(id));
    if (physics == nullptr) return false;
    // Location and frame are copied separately; both are needed for a full position. When the id
    // yields no component, out is left untouched.
    out.CopyLocation(physics->currentPosition);
    out.frame = physics->currentPosition.frame;
    return true;
}

const Position& GetEntityArchivedPosition(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->archivedPosition : InvalidPosition;
}

const Position& GetEntityLastPlacedPosition(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->lastPlacedPosition : InvalidPosition;
}

// Null has two meanings here: no physics component, or a component with nothing pending.
const ResolvedPosition* GetEntityPendingPlacement(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->GetPendingPlacement() : nullptr;
}

bool GetEntityPositionAtTime(WorldEntity* entity, double time, Position& out)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    out = physics->ArchivedPositionAt(time);
    return true;
}

bool GetEntityHeading(WorldEntity* entity, Heading& out)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    out = physics->currentPosition.frame.GetHeading();
    return true;
}

// Turns a vector from the entity's local axes to global ones in place. Without a component the
// vector keeps its value, so callers cannot tell that case from an unrotated entity.
void RotateByEntityOrientation(Vec3& vector, WorldEntity* entity)
{
    if (PhysicsComponent* physics = Physics(entity))
        vector = physics->currentPosition.frame.LocalToGlobalVector(vector);
}

bool GetEntityFrameAt(WorldEntity* entity, const Frame& local, Position& out)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    const Frame& current = physics->currentPosition.frame;
    // Copying the whole position first gives out the entity's own cell, which is kept even when
    // the offset is large. Only the frame is then replaced.
    out = physics->currentPosition;
    // The local offset is turned by the entity's rotation before it is added. An unrotated entity
    // at (10, 0, 0) with a local origin of (1, 0, 0) gives (11, 0, 0).
    out.frame.origin = current.origin + current.LocalToGlobalVector(local.origin);
    out.frame.rotation = current.rotation * local.rotation;
    // Multiplying quaternions in floating point lets the length drift from one, and a rotation
    // needs unit length.
    out.frame.rotation.Normalize();
    return true;
}

const Vec3& GetEntityScale(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->GetScale() : kZeroVector;
}

const Vec3& GetEntityPhysicsVector(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->physicsVector : kZeroVector;
}

void GetEntityPhysicsVectorLocal(Vec3& out, WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    out = physics != nullptr ? physics->currentPosition.frame.GlobalToLocalVector(physics->physicsVector) : Vec3();
}

bool GetEntityWorldObjectRef(WorldEntity* entity, WorldObjectRef& out)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    out = physics->GetSelfReference();
    return true;
}

bool GetEntityPhysicsBox(WorldEntity* entity, float out[6])
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    Vec3 lo;
    Vec3 hi;
    physics->GetLocalBounds(lo, hi);
    // Layout is the low corner in 0 to 2 and the high corner in 3 to 5, each as x, y, z, in the
    // component's local space.
    out[0] = lo.x, out[1] = lo.y, out[2] = lo.z, out[3] = hi.x, out[4] = hi.y, out[5] = hi.z;
    return true;
}

ObjectFilter* GetEntityIgnoreFilter(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->GetCollisionFilter().GetIgnoreFilter() : nullptr;
}

// Always writes out, with 0 when there is no component; the result tells that 0 from a stored one.
bool GetEntityTeleportStamp(std::uint8_t& out, WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    out = physics != nullptr ? physics->teleportPending : 0;
    return physics != nullptr;
}

std::uint8_t NextEntityTeleportStamp(WorldEntity* entity)
{
    std::uint8_t stamp = 0;
    GetEntityTeleportStamp(stamp, entity);
    // The stamp runs from 1 to 255 and wraps past 0: 254 gives 255, and 255 gives 1. An entity
    // without a component reads as 0 and so gets 1. Nothing is stored; SetEntityTeleportStamp does
    // that.
    return stamp == 255 ? 1 : static_cast<std::uint8_t>(stamp + 1);
}

namespace entityphysicsaccess_detail {
// The model's radius and height times the physics scale's z; zeros without either.
bool ScaledMetrics(WorldEntity* entity, float& radius, float& height)
{
    radius = 0.0f;
    height = 0.0f;
    if (g_modelMetrics == nullptr || Physics(entity) == nullptr ||
        !g_modelMetrics->GetRadiusAndHeight(entity, radius, height)) {
        // Cleared again because the measure receives the caller's variables directly and may have
        // written to them before it reported failure.
        radius = height = 0.0f;
        return false;
    }
    // Both values use the z scale, radius included: a radius of 0.5 and a height of 2 at a z scale
    // of 1.5 become 0.75 and 3.
    radius *= GetEntityScale(entity).z;
    height *= GetEntityScale(entity).z;
    return true;
}
} // namespace entityphysicsaccess_detail

bool GetEntityScaledMetrics(WorldEntity* entity, float& radius, float& height)
{
    return ScaledMetrics(entity, radius, height);
}

// The local is left uninitialised because ScaledMetrics writes both outputs on every path, so an
// entity that cannot be measured has radius 0.
float GetEntityRadius(WorldEntity* entity)
{
    float radius;
    float height;
    ScaledMetrics(entity, radius, height);
    return radius;
}

float GetEntityHeight(WorldEntity* entity)
{
    float radius;
    float height;
    ScaledMetrics(entity, radius, height);
    return height;
}

float GetEntityHeightOffset(WorldEntity* entity)
{
    constexpr float kEngineUnit = 1.0f / 9.0f;
    constexpr PropertyID kPlayerHeightOffset = 896;
    // 2.5 / 9 is about 0.278. It is the answer for a null entity, for one that is not kind 2, and
    // when the property read fails.
    float offset = 2.5f * kEngineUnit;
    if (entity == nullptr || !IsKind2Entity(entity)) return offset;
    WorldEntity* player = GetLocalPlayerEntity();
    float value = 0.0f;
    // With a local player present, its property is read even when another entity was passed, so
    // all kind 2 entities then share one offset.
    if (GetFloatProperty(player != nullptr ? player : entity, kPlayerHeightOffset, value)) offset = value;
    return offset;
}

float GetRootEntityRadius(WorldEntity* entity)
{
    WorldEntity* root = GetHierarchyRoot(entity);
    // GetHierarchyRoot gives null for an entity without a hierarchy component, and the entity then
    // stands in for its own root. A null entity ends up with radius 0.
    return GetEntityRadius(root != nullptr ? root : entity);
}

float GetRootEntityHeight(WorldEntity* entity)
{
    WorldEntity* root = GetHierarchyRoot(entity);
    return GetEntityHeight(root != nullptr ? root : entity);
}

bool IsEntityMobile(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->GetPhysicsKind() == kPhysicsKindMobile;
}

bool IsEntityImmobile(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->GetPhysicsKind() == kPhysicsKindImmobile;
}

bool IsEntityRigidBody(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->GetPhysicsKind() == kPhysicsKindRigidBody;
}

// The flag is whether the component is currently placed.
bool GetEntityPhysicsFlag(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->IsPlaced();
}

bool AddEntityImpulse(WorldEntity* entity, std::uint32_t type, const Vec3& impulse)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->AddImpulse(type, impulse);
    return true;
}

// True needs a component that reports having no shape. An entity with no physics component at all
// answers false.
bool IsEntityWithoutPhysics(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->HasNoShape();
}

bool IsEntityInLoadedCell(WorldEntity* entity)
{
    PhysicsComponent* physics = Physics(entity);
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    // Placement is tested before the position is used, and a missing world manager counts as not
    // loaded.
    return physics != nullptr && physics->IsPlaced() && manager != nullptr &&
           manager->IsPositionInWorld(physics->currentPosition);
}

// Not the plain opposite of IsEntityIndoors: with an invalid location, which includes an entity
// without physics, both answer false.
bool IsEntityOutdoors(WorldEntity* entity)
{
    const Position& p = GetEntityPosition(entity);
    return p.IsLocationValid() && p.cell == CellOutside;
}

bool IsEntityIndoors(WorldEntity* entity)
{
    const Position& p = GetEntityPosition(entity);
    return p.IsLocationValid() && p.cell != CellOutside;
}

bool EntityShouldIgnore(WorldEntity* entity, const WorldObjectRef& other)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->GetCollisionFilter().ShouldIgnore(other);
}

std::uint32_t SetEntityPosition(WorldEntity* entity, const ResolvedPosition& position, std::uint32_t mode)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->SetEntityPosition(position, mode) : kPlaceRefused;
}

bool SetEntityPositionIgnoringCells(WorldEntity* entity, const Position& position, std::uint32_t mode)
{
    ResolvedPosition rp;
    rp.position.CopyLocation(position);
    rp.position.frame = position.frame;
    // Turns the placement check off together with the two options that could shift the target, so
    // the given position is requested exactly. Other default flags stay as ResolvedPosition sets
    // them.
    rp.flags = (rp.flags | kPlaceSkipCheck) & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot);
    return SetEntityPosition(entity, rp, mode) == kPlaceOk;
}

bool UnplaceEntity(WorldEntity* entity, std::uint32_t mode)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->Unplace(mode);
}

bool RetryEntityPendingPlacement(WorldEntity* entity, std::uint32_t mode)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr || physics->GetPendingPlacement() == nullptr) return false;
    // Copied by value so that the argument does not refer to the component's own pending record
    // while the component is carrying out the placement.
    const ResolvedPosition pending = *physics->GetPendingPlacement();
    return physics->SetEntityPosition(pending, mode) == kPlaceOk;
}

bool ResetEntityPhysics(WorldEntity* entity, std::uint32_t mode)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr || !physics->IsPlaced()) return true;
    // The lock is tested before CancelMove, so a refused reset leaves the move in progress alone.
    if ((physics->GetFlags() & PhysicsComponent::kFlagMoveLock) != 0) return false;
    physics->CancelMove();
    // Taken after the move is cancelled, and as a copy, since the call below writes the very field
    // it comes from.
    const Position here = physics->currentPosition;
    // The bodies are updated by a separate call only when SetCurrentPosition returns 0. Neither
    // outcome changes the function's result.
    if (physics->SetCurrentPosition(here, mode) == 0) physics->UpdateWorldBodies(mode);
    return true;
}

// Writes the archived field alone; the current position and the physics bodies are not touched.
bool SetEntityArchivedPosition(WorldEntity* entity, const Position& position)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->archivedPosition.CopyLocation(position);
    physics->archivedPosition.frame = position.frame;
    return true;
}

bool SetEntityPhysicsVector(WorldEntity* entity, const Vec3& vector)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->physicsVector = vector;
    return true;
}

bool SetEntityTeleportStamp(WorldEntity* entity, std::uint8_t stamp)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->teleportPending = stamp;
    return true;
}

bool SetEntityOrientation(WorldEntity* entity, const Quaternion& rotation, bool currentOnly)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->SetCurrentRotation(rotation, currentOnly);
    return true;
}

bool SetEntityHeading(WorldEntity* entity, const Heading& heading)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    physics->SetHeading(heading);
    return true;
}

GUID AddEntityAttachment(WorldEntity* entity, AttachmentListener* listener, const GUID* key)
{
    PhysicsComponent* physics = Physics(entity);
    // A null listener is refused here as well, so the null GUID stands for either missing
    // argument.
    if (physics == nullptr || listener == nullptr) return GUID();
    return physics->AddAttachment(listener, key);
}

bool RemoveEntityAttachmentByValue(WorldEntity* entity, AttachmentListener* listener)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->RemoveAttachmentByValue(listener);
}

GUID AddEntityContactListener(WorldEntity* entity, ContactListener* listener, const GUID* key)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr || listener == nullptr) return GUID();
    return physics->AddContactListener(listener, key);
}

// Fills out on the path without a component too, so the fallback reaches the caller although the
// result is false.
bool GetEntityContactListener(WorldEntity* entity, const GUID& key, ContactListener* fallback,
                              InterfaceHolder<ContactListener>& out)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) {
        out = fallback;
        return false;
    }
    return physics->GetContactInfo(out, key, fallback);
}

bool RemoveEntityContactListener(WorldEntity* entity, const GUID& key)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->RemoveContactListener(key);
}

bool RemoveEntityContactListenerByValue(WorldEntity* entity, ContactListener* listener)
{
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr && physics->RemoveContactListenerByValue(listener);
}

bool AddEntityOverlapIgnore(WorldEntity* entity, InstanceID id)
{
    return AddToFilter(entity, id, FilterSlot::Overlap, false);
}

bool AddEntityOverlapNeverIgnore(WorldEntity* entity, InstanceID id)
{
    return AddToFilter(entity, id, FilterSlot::Overlap, true);
}

bool AddEntityCollisionIgnore(WorldEntity* entity, InstanceID id)
{
    return AddToFilter(entity, id, FilterSlot::Ignore, false);
}

bool AddEntityCollisionNeverIgnore(WorldEntity* entity, InstanceID id)
{
    return AddToFilter(entity, id, FilterSlot::Ignore, true);
}

bool RemoveEntityOverlapIgnore(WorldEntity* entity, InstanceID id)
{
    return RemoveFromFilter(entity, id, FilterSlot::Overlap);
}

bool RemoveEntityCollisionIgnore(WorldEntity* entity, InstanceID id)
{
    return RemoveFromFilter(entity, id, FilterSlot::Ignore);
}

bool ReapplyEntityPlacement(WorldEntity* entity, std::uint32_t mode)
{
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) return false;
    // Tested before the monitor pass and the moving flag, so an unplaced entity succeeds even
    // while placements are held.
    if (!physics->IsPlaced()) return true;
    if (MonitorPassDepth > 0 || (physics->GetFlags() & PhysicsComponent::kFlagMoving) != 0) return false;
    // The temporary copy keeps the argument separate from the field being set. The call's result
    // is not looked at: true means the position was handed over.
    physics->SetCurrentPosition(Position(physics->currentPosition), mode);
    return true;
}
