// Forwarders from an entity to single operations of its other components: the listener
// component (11), the float-property blender (5), the entity's links (10), the client's
// timed-record component (23), the projectile component (27) and the AI movement component
// (31); and the entity's clock.
//
// Each takes a possibly null entity and answers the fixed value of its row when the entity
// or the component is missing (false, null, E_FAIL or nothing). Components owned by other
// units are reached through the small interfaces below, which those components answer by
// QueryInterface. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyType.h"

class EntityComponent;
struct MoveStatusReport;
class VisualDescObserver;
class EntityNoticeListener;
class ModelPartItem;
class VisualDesc;
class WorldEntity;

// --- Listener component (11) ------------------------------------------------------------------
bool AddEntityListener(WorldEntity* entity, EntityNoticeListener* listener);
bool RemoveEntityListener(WorldEntity* entity, EntityNoticeListener* listener);
bool NotifyEntityClient(WorldEntity* entity);
bool NotifyEntityClientObject(WorldEntity* entity, void* object);
bool NotifyEntityPositionSet(WorldEntity* entity, std::uint32_t word);
bool NotifyEntityPlacement(WorldEntity* entity, std::uint32_t word);
bool NotifyEntityCell(WorldEntity* entity);
bool NotifyEntityData(WorldEntity* entity);

// --- Float-property blending (5) and the entity's clock ----------------------------------------
// Moves the float property toward the target over t seconds (see FloatPropertyBlender);
// without a blender the property is set at once. Always true.
bool BlendEntityFloatProperty(WorldEntity* entity, PropertyID id, float target, float t);

// The clock of component type 3 (the one of Part-named movement controllers), which may keep
// its own time for kind-2 entities.
class EntityOwnClock : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0010}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0010ull);
    virtual double GetClock() = 0;

protected:
    ~EntityOwnClock() override = default;
};
// The time the per-frame update service gives an entity (installed with that service).
using EntityFrameTimeReader = bool (*)(WorldEntity* entity, double& out);
void SetEntityFrameTimeReader(EntityFrameTimeReader reader) noexcept;
bool HasEntityFrameTimeReader() noexcept;
// The global game clock (seconds).
using GlobalGameClock = double (*)();
void SetGlobalGameClock(GlobalGameClock clock) noexcept;
bool HasGlobalGameClock() noexcept;
double GetEntityTime(WorldEntity* entity);

// --- Entity links (10) --------------------------------------------------------------------------
class EntityLinkList : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0011}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0011ull);
    virtual std::uint32_t GetLinkCount() = 0;
    virtual const void* GetLink(std::uint32_t index) = 0;

protected:
    ~EntityLinkList() override = default;
};
std::uint32_t GetEntityLinkCount(WorldEntity* entity);
// Null for a missing entity or component or an index at or past the count.
const void* GetEntityLink(WorldEntity* entity, std::uint32_t index);

// --- Timed records (23) -------------------------------------------------------------------------
class TimedRecordComponent : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0012}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0012ull);
    virtual void SetTimedValue(IUnknown* value, double time) = 0;

protected:
    ~TimedRecordComponent() override = default;
};
void SetEntityComponent23Value(WorldEntity* entity, IUnknown* value, double time);
void SetEntityComponent23Alt(WorldEntity* entity, IUnknown* value, double time);
// The timed operation at the entity script scheduler's time; only for an entity that has a
// script component.
void SetEntityComponent23Now(WorldEntity* entity, IUnknown* value);
InterfaceHolder<TimedRecordComponent> AcquireEntityComponent23(WorldEntity* entity);

// --- Model component (8): its skeleton description ----------------------------------------------
// Each needs the entity and its model component (false, or the identity frame, without).
// The data id of the skeleton description, InvalidDID when the model has none.
bool GetEntitySkeletonDataID(WorldEntity* entity, DID& out);
bool HasEntityBone(WorldEntity* entity, std::uint32_t boneKey);
// Key 6 always names a transform; other keys those of the skeleton's first transform map.
bool HasEntitySkeletonTransform(WorldEntity* entity, std::uint32_t key);
// The skeleton description's bone map (bone key -> bone index), null without the model or its
// skeleton description.
const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>* GetEntitySkeletonTable(WorldEntity* entity);
bool HasEntitySkeletonTransformB(WorldEntity* entity, std::uint32_t key);
// The translation and rotation of the key's entry in the second transform map; identity
// when the model, its skeleton or the key is missing.
Frame GetEntitySkeletonTransformB(WorldEntity* entity, std::uint32_t key);

// The model's own visual description becomes a copy of desc, the item runs at the rebuild;
// result is the rebuild's (E_FAIL without the model).
void SetEntityVisualDesc(HRESULT& result, WorldEntity* entity, const VisualDesc& desc, ModelPartItem* item);
// The same over the model's base description (ModelComponent::SetVisualDescOverBase).
void SetEntityVisualDescOverBase(HRESULT& result, WorldEntity* entity, const VisualDesc& desc, ModelPartItem* item);
// The model's own visual description, null without the model.
const VisualDesc* GetEntityVisualDesc(WorldEntity* entity);
// Merges the model's description, its parents first, into out (callers pass an empty one);
// the model is not changed. E_FAIL without the model or when the merge fails.
void GetEntityResolvedVisualDesc(HRESULT& result, WorldEntity* entity, VisualDesc& out);

// Observers of the model's effective description: E_FAIL without the model, E_INVALIDARG for
// a null observer when adding, E_FAIL when removing one that was not added.
void AddEntityModelListener(HRESULT& result, WorldEntity* entity, VisualDescObserver* listener);
void RemoveEntityModelListener(HRESULT& result, WorldEntity* entity, VisualDescObserver* listener);
// The model's factor (1.0 by default) and its scale vector ((1, 1, 1) by default); false and
// the outputs untouched without the model.
bool GetEntityModelFactor(WorldEntity* entity, float& out);
bool GetEntityModelVector(WorldEntity* entity, Vec3& out);
// The model's link query names a description (data type 57) whose parent names an object of
// data type 43: when both load, out receives that id and the answer is true; false (out
// untouched) without the model or when either object is missing.
bool ResolveEntityModelLink(WorldEntity* entity, DID& out);
// The factor the parent's model gives its children; 1.0 for an entity without a parent (or
// its own parent), or whose parent has no model.
float GetEntityParentModelFactor(WorldEntity* entity);

// --- Component 33 ---------------------------------------------------------------------------------
// The component in slot 33 with a reference added, or empty.
InterfaceHolder<EntityComponent> AcquireEntityComponent33(WorldEntity* entity);

// --- Projectile (27) and AI movement (31) --------------------------------------------------------
class ProjectileControl : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0013}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0013ull);
    virtual bool Land() = 0;
    virtual void End(float delay) = 0;

protected:
    ~ProjectileControl() override = default;
};
bool LandEntityProjectile(WorldEntity* entity);
void EndEntityProjectile(WorldEntity* entity, float delay);

class AIMovementControl : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0014}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0014ull);
    virtual bool IsMoving() = 0;
    virtual void StopIfAsked(std::uint32_t always) = 0;
    // Ends the active move; false when none was active (or it is another move's id).
    virtual bool StopMove() = 0;
    virtual bool StopMoveById(std::uint32_t moveId) = 0;
    // The report the requester would get for the component's stored status.
    virtual void FillStatus(MoveStatusReport& out) = 0;
    // The engine's component answers 0 and ignores the word; subclasses may do more.
    virtual std::uint32_t QueryMovement(std::uint32_t) { return 0; }
    virtual void PassMovementWord(std::uint32_t) {}

protected:
    ~AIMovementControl() override = default;
};
bool IsEntityMoving(WorldEntity* entity);
void StopEntityMoveIfAsked(WorldEntity* entity);
void StopEntityMoveIfAskedAlways(WorldEntity* entity);
// The stop's answer (1 when a move was stopped, else 0); E_FAIL without the component.
HRESULT StopEntityMove(WorldEntity* entity);
HRESULT StopEntityMoveById(WorldEntity* entity, std::uint32_t moveId);
// Nothing is written without the component.
void FillEntityMoveStatus(WorldEntity* entity, MoveStatusReport& out);
// False (out untouched) without the component.
bool QueryEntityMovement(WorldEntity* entity, std::uint32_t word, std::uint32_t& out);
bool PassEntityMovementWord(WorldEntity* entity, std::uint32_t word);
