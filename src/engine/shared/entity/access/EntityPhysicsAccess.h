// Entity position and physics accessors: how game code, the UI, script natives and the
// movement code read and change an entity's PhysicsComponent without reaching into it.
//
// Every function checks its entity and component: a null entity or one without a physics
// component answers a neutral value (the address of a shared invalid Position, a zero
// vector, false, null) and writers change nothing and report failure where they have a
// result. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

class Heading;
class ObjectFilter;
class WorldEntity;

// --- Readers ---------------------------------------------------------------------------------
const Position& GetEntityPosition(WorldEntity* entity);
bool GetEntityPositionByInstanceID(InstanceID id, Position& out);
const Position& GetEntityArchivedPosition(WorldEntity* entity);
const Position& GetEntityLastPlacedPosition(WorldEntity* entity);
const ResolvedPosition* GetEntityPendingPlacement(WorldEntity* entity);
bool GetEntityPositionAtTime(WorldEntity* entity, double time, Position& out);
bool GetEntityHeading(WorldEntity* entity, Heading& out);
void RotateByEntityOrientation(Vec3& vector, WorldEntity* entity);
bool GetEntityFrameAt(WorldEntity* entity, const Frame& local, Position& out);
const Vec3& GetEntityScale(WorldEntity* entity);
const Vec3& GetEntityPhysicsVector(WorldEntity* entity);
void GetEntityPhysicsVectorLocal(Vec3& out, WorldEntity* entity);
bool GetEntityWorldObjectRef(WorldEntity* entity, WorldObjectRef& out);
bool GetEntityPhysicsBox(WorldEntity* entity, float out[6]);
ObjectFilter* GetEntityIgnoreFilter(WorldEntity* entity);
bool GetEntityTeleportStamp(std::uint8_t& out, WorldEntity* entity);
std::uint8_t NextEntityTeleportStamp(WorldEntity* entity);
float GetEntityRadius(WorldEntity* entity);
float GetEntityHeight(WorldEntity* entity);
// How far above its position the movement code measures an entity: 2.5 engine units (1/9
// each) for every entity but a player, whose height comes from the local player's real
// property 896 (the player's own without a local player), 2.5/9 while that is missing.
float GetEntityHeightOffset(WorldEntity* entity);
float GetRootEntityRadius(WorldEntity* entity);
float GetRootEntityHeight(WorldEntity* entity);
// The model's radius and height scaled by the physics scale's z; false (zeros) when the
// entity lacks a physics or a model component.
bool GetEntityScaledMetrics(WorldEntity* entity, float& radius, float& height);

// --- Tests -----------------------------------------------------------------------------------
bool IsEntityMobile(WorldEntity* entity);
bool IsEntityImmobile(WorldEntity* entity);
bool IsEntityRigidBody(WorldEntity* entity);
bool GetEntityPhysicsFlag(WorldEntity* entity);
// Adds an impulse of the type to the entity's physics (PhysicsComponent::AddImpulse); false
// when the entity has no physics component.
bool AddEntityImpulse(WorldEntity* entity, std::uint32_t type, const Vec3& impulse);
bool IsEntityWithoutPhysics(WorldEntity* entity);
bool IsEntityInLoadedCell(WorldEntity* entity);
bool IsEntityOutdoors(WorldEntity* entity);
bool IsEntityIndoors(WorldEntity* entity);
bool EntityShouldIgnore(WorldEntity* entity, const WorldObjectRef& other);

// --- Writers ---------------------------------------------------------------------------------
// The component's placement result; 1 (refused) without a component.
std::uint32_t SetEntityPosition(WorldEntity* entity, const ResolvedPosition& position, std::uint32_t mode);
bool SetEntityPositionIgnoringCells(WorldEntity* entity, const Position& position, std::uint32_t mode);
bool UnplaceEntity(WorldEntity* entity, std::uint32_t mode);
bool RetryEntityPendingPlacement(WorldEntity* entity, std::uint32_t mode);
// Brings a placed entity's physics to rest where it stands: the move in progress is dropped and
// the current position handed to the component again (with the mode). False while the
// component's moves are locked; true otherwise, also when there is nothing placed to reset.
bool ResetEntityPhysics(WorldEntity* entity, std::uint32_t mode);
bool SetEntityArchivedPosition(WorldEntity* entity, const Position& position);
bool SetEntityPhysicsVector(WorldEntity* entity, const Vec3& vector);
bool SetEntityTeleportStamp(WorldEntity* entity, std::uint8_t stamp);
bool SetEntityOrientation(WorldEntity* entity, const Quaternion& rotation, bool currentOnly);
bool SetEntityHeading(WorldEntity* entity, const Heading& heading);
// The key the listener was filed under (the null GUID when nothing was filed).
GUID AddEntityAttachment(WorldEntity* entity, AttachmentListener* listener, const GUID* key);
bool RemoveEntityAttachmentByValue(WorldEntity* entity, AttachmentListener* listener);
GUID AddEntityContactListener(WorldEntity* entity, ContactListener* listener, const GUID* key);
bool RemoveEntityContactListener(WorldEntity* entity, const GUID& key);
// The entity's contact listener filed under the key, else the fallback; false without a
// physics component or when the key is not filed.
bool GetEntityContactListener(WorldEntity* entity, const GUID& key, ContactListener* fallback,
                              InterfaceHolder<ContactListener>& out);
bool RemoveEntityContactListenerByValue(WorldEntity* entity, ContactListener* listener);
bool AddEntityOverlapIgnore(WorldEntity* entity, InstanceID id);
bool AddEntityOverlapNeverIgnore(WorldEntity* entity, InstanceID id);
bool AddEntityCollisionIgnore(WorldEntity* entity, InstanceID id);
bool AddEntityCollisionNeverIgnore(WorldEntity* entity, InstanceID id);
// Take the id off the ignore list again; false when the entity has no physics component or
// no such list.
bool RemoveEntityOverlapIgnore(WorldEntity* entity, InstanceID id);
bool RemoveEntityCollisionIgnore(WorldEntity* entity, InstanceID id);
// Applies the current position again (the last step of a placement): true at once when the
// entity is not placed; false without a physics component, while a monitor pass holds
// placements or while the component moves.
bool ReapplyEntityPlacement(WorldEntity* entity, std::uint32_t mode);

// The radius and height of an entity's model (the model component's unit installs it).
class EntityModelMetrics {
public:
    virtual bool GetRadiusAndHeight(WorldEntity* entity, float& radius, float& height) = 0;
    // The model's extent vector and its two view factors, which a preview backs off by when it
    // zooms out; false (all zero) when the entity has no model to measure.
    virtual bool GetViewExtent(WorldEntity* entity, Vec3& extent, float& firstFactor, float& secondFactor)
    {
        (void)entity;
        extent = Vec3();
        firstFactor = secondFactor = 0.0f;
        return false;
    }

protected:
    ~EntityModelMetrics() = default;
};
void SetEntityModelMetrics(EntityModelMetrics* metrics) noexcept;
// The installed measure; null while none is (then no entity can be measured).
EntityModelMetrics* GetEntityModelMetrics() noexcept;
