/*
 * Forwards calls on an entity to one of its components: find the component in its slot, call one
 * operation on it, and give a fixed answer when it is missing. The listener and model components
 * are reached by casting to their own classes through Relay and ModelOf; the link, timed-record,
 * projectile, movement and own-clock components are reached through ComponentAs, which queries a
 * small interface. The only state held here is two installable function pointers, the frame-time
 * reader and the game clock. GetEntityTime falls back on them, so its answer depends on what has
 * been installed by the time it is called.
 */
#include "engine/shared/entity/access/EntityComponentAccess.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentQuery.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace componentaccess_detail {

// Null until SetEntityFrameTimeReader installs a reader; GetEntityTime then skips this source.
EntityFrameTimeReader g_frameTime = nullptr;
// Last source of time in GetEntityTime; while it is null, that last step gives 0.0.
GlobalGameClock g_gameClock = nullptr;

// The cast is unchecked, so the listener slot must hold nothing but a ListenerComponent. An empty
// slot stays null through the cast, which is why callers test the result before using it.
ListenerComponent* Relay(WorldEntity* entity)
{
    return entity != nullptr ? static_cast<ListenerComponent*>(entity->GetComponent(kComponentListener)) : nullptr;
}

} // namespace componentaccess_detail

using namespace componentaccess_detail;

// False covers two cases the caller cannot tell apart: there is no listener component, or
// AddListener itself answered false.
bool AddEntityListener(WorldEntity* entity, EntityNoticeListener* listener)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->AddListener(listener);
}

bool RemoveEntityListener(WorldEntity* entity, EntityNoticeListener* listener)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->RemoveListener(listener);
}

// The Notify functions share this shape: && stops before the broadcast when there is no relay, and
// otherwise the broadcast's own answer is returned.
bool NotifyEntityClient(WorldEntity* entity)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastClientNotice();
}

bool NotifyEntityClientObject(WorldEntity* entity, void* object)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastClientObjectNotice(object);
}

// The word goes to the listeners' broadcast as it came; no range is checked here.
bool NotifyEntityPositionSet(WorldEntity* entity, std::uint32_t word)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastPositionSet(word);
}

bool NotifyEntityPlacement(WorldEntity* entity, std::uint32_t word)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastPlacementNotice(word);
}

bool NotifyEntityCell(WorldEntity* entity)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastCellNotice();
}

bool NotifyEntityData(WorldEntity* entity)
{
    ListenerComponent* relay = Relay(entity);
    return relay != nullptr && relay->BroadcastDataNotice();
}

bool BlendEntityFloatProperty(WorldEntity* entity, PropertyID id, float target, float t)
{
    // A null entity has nothing to blend, and it still counts as success.
    if (entity == nullptr) return true;
    if (auto* blender = static_cast<FloatPropertyBlender*>(entity->GetComponent(kComponentFloatBlender)))
        return blender->BlendTo(id, target, t);
    // Without a blender there is nothing to spread the change over time, so t is ignored. The
    // value is first set up for the property id, then given the target, then written to the
    // entity's properties in one step.
    PropertyValue value;
    value.InitForProperty(id);
    value.SetFloat(target);
    EntityProperties::SetObject(entity, value, 0);
    return true;
}

// Replaces any earlier reader; passing null removes it, after which HasEntityFrameTimeReader
// answers false.
void SetEntityFrameTimeReader(EntityFrameTimeReader reader) noexcept
{
    g_frameTime = reader;
}
bool HasEntityFrameTimeReader() noexcept { return g_frameTime != nullptr; }

void SetGlobalGameClock(GlobalGameClock clock) noexcept
{
    g_gameClock = clock;
}
bool HasGlobalGameClock() noexcept { return g_gameClock != nullptr; }

// Tries the sources from most to least specific: the entity's own clock, the frame-time reader,
// the global game clock, then 0.0. A kind-2 entity whose own clock reads 12.5 gets 12.5 and the
// other sources are not asked.
double GetEntityTime(WorldEntity* entity)
{
    if (entity != nullptr && IsKind2InstanceID(entity->instanceID)) {
        InterfaceHolder<EntityOwnClock> clock = ComponentAs<EntityOwnClock>(entity, 3);
        if (clock) {
            const double own = clock->GetClock();
            // Exactly -1.0 means the component keeps no time of its own, and the search goes on to
            // the frame reader. Any other value, including another negative one such as -0.5, is
            // returned as a time.
            if (own != -1.0) return own;
        }
    }
    double time = 0.0;
    // The reader's output counts only when it answers true; after a false answer, whatever it left
    // in time is dropped and the game clock decides.
    if (g_frameTime != nullptr && g_frameTime(entity, time)) return time;
    return g_gameClock != nullptr ? g_gameClock() : 0.0;
}

std::uint32_t GetEntityLinkCount(WorldEntity* entity)
{
    InterfaceHolder<EntityLinkList> links = ComponentAs<EntityLinkList>(entity, 10);
    return links ? links->GetLinkCount() : 0;
}

const void* GetEntityLink(WorldEntity* entity, std::uint32_t index)
{
    InterfaceHolder<EntityLinkList> links = ComponentAs<EntityLinkList>(entity, 10);
    // The empty holder must be tested before the count is read through it. With a count of 3,
    // indices 0 to 2 reach GetLink and 3 gives null.
    if (!links || index >= links->GetLinkCount()) return nullptr;
    return links->GetLink(index);
}

void SetEntityComponent23Value(WorldEntity* entity, IUnknown* value, double time)
{
    if (InterfaceHolder<TimedRecordComponent> records = ComponentAs<TimedRecordComponent>(entity, 23))
        records->SetTimedValue(value, time);
}

// Reaches the same slot and interface as SetEntityComponent23Value, only by way of
// AcquireEntityComponent23, so a change to that function affects this one too.
void SetEntityComponent23Alt(WorldEntity* entity, IUnknown* value, double time)
{
    if (InterfaceHolder<TimedRecordComponent> records = AcquireEntityComponent23(entity))
        records->SetTimedValue(value, time);
}

void SetEntityComponent23Now(WorldEntity* entity, IUnknown* value)
{
    InterfaceHolder<TimedRecordComponent> records = ComponentAs<TimedRecordComponent>(entity, 23);
    // A filled holder proves that entity is not null, so the test of records has to come first.
    // The script component is checked before its clock is read for the time stamp.
    if (!records || entity->GetComponent(kComponentScript) == nullptr) return;
    records->SetTimedValue(value, GetEntityScriptClock(entity));
}

// The holder may be empty, so callers must test it before use.
InterfaceHolder<TimedRecordComponent> AcquireEntityComponent23(WorldEntity* entity)
{
    return ComponentAs<TimedRecordComponent>(entity, 23);
}

// --- Model component --------------------------------------------------------------------------------

namespace entity_model_access_detail {

constexpr std::uint32_t kAlwaysPresentTransform = 6;
// The objects a description's parent chain ends at (the entity types).
constexpr std::uint32_t kEntityTypeDataType = 43;

// The cast is checked, so a component of another class in the model slot is treated like a missing
// one.
ModelComponent* ModelOf(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType))
                             : nullptr;
}

// Null means either no model or a model without a skeleton description. The pointer is borrowed,
// and callers do not release it.
const SkeletonDesc* SkeletonOf(WorldEntity* entity)
{
    const ModelComponent* model = ModelOf(entity);
    return model != nullptr ? model->GetPhysicsData() : nullptr;
}

} // namespace entity_model_access_detail

using entity_model_access_detail::kEntityTypeDataType;
using entity_model_access_detail::ModelOf;
using entity_model_access_detail::SkeletonOf;

bool GetEntitySkeletonDataID(WorldEntity* entity, DID& out)
{
    const ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    out = model->GetPhysicsDataID();
    return true;
}

const SkeletonDesc::BoneMap* GetEntitySkeletonTable(WorldEntity* entity)
{
    const SkeletonDesc* skeleton = SkeletonOf(entity);
    // This is the address of the map inside the description, not a copy, so it must not be used
    // after the description is gone.
    return skeleton != nullptr ? &skeleton->boneMap : nullptr;
}

bool HasEntityBone(WorldEntity* entity, std::uint32_t boneKey)
{
    const SkeletonDesc* skeleton = SkeletonOf(entity);
    // FindBoneIndex needs somewhere to write the index; only its yes or no answer is used.
    std::uint32_t index = 0;
    return skeleton != nullptr && skeleton->FindBoneIndex(boneKey, index);
}

bool HasEntitySkeletonTransform(WorldEntity* entity, std::uint32_t key)
{
    if (ModelOf(entity) == nullptr) return false;
    // Tested after the model but before the skeleton, so key 6 is true for a model with no
    // skeleton description and false for an entity with no model.
    if (key == entity_model_access_detail::kAlwaysPresentTransform) return true;
    const SkeletonDesc* skeleton = SkeletonOf(entity);
    return skeleton != nullptr && skeleton->FindTransformA(key) != nullptr;
}

bool HasEntitySkeletonTransformB(WorldEntity* entity, std::uint32_t key)
{
    const SkeletonDesc* skeleton = SkeletonOf(entity);
    return skeleton != nullptr && skeleton->FindTransformB(key) != nullptr;
}

Frame GetEntitySkeletonTransformB(WorldEntity* entity, std::uint32_t key)
{
    Frame frame;
    SkeletonTransform transform;
    const SkeletonDesc* skeleton = SkeletonOf(entity);
    // frame keeps its default value unless GetTransformB succeeds, so a missing key cannot be told
    // from a stored identity transform. Ask HasEntitySkeletonTransformB first where that matters.
    if (skeleton != nullptr && skeleton->GetTransformB(key, transform))
        frame = Frame(transform.translation, transform.rotation);
    return frame;
}

void SetEntityVisualDesc(HRESULT& result, WorldEntity* entity, const VisualDesc& desc, ModelPartItem* item)
{
    // Set before the lookup so that a missing model leaves a failure code behind; with a model,
    // the call receives result and reports its own outcome there.
    result = E_FAIL;
    if (ModelComponent* model = ModelOf(entity)) model->SetVisualDesc(result, desc, item);
}

void SetEntityVisualDescOverBase(HRESULT& result, WorldEntity* entity, const VisualDesc& desc, ModelPartItem* item)
{
    result = E_FAIL;
    if (ModelComponent* model = ModelOf(entity)) model->SetVisualDescOverBase(result, desc, item);
}

const VisualDesc* GetEntityVisualDesc(WorldEntity* entity)
{
    const ModelComponent* model = ModelOf(entity);
    // The caller gets the model's own object rather than a copy, so later changes to the model's
    // description can show through the pointer.
    return model != nullptr ? &model->GetPrivateVisualDesc() : nullptr;
}

void GetEntityResolvedVisualDesc(HRESULT& result, WorldEntity* entity, VisualDesc& out)
{
    result = E_FAIL;
    if (const ModelComponent* model = ModelOf(entity)) model->GetFlattenedVisualDesc(result, out);
}

void AddEntityModelListener(HRESULT& result, WorldEntity* entity, VisualDescObserver* listener)
{
    ModelComponent* model = ModelOf(entity);
    result = model != nullptr ? model->AddVisualObserver(listener) : E_FAIL;
}

void RemoveEntityModelListener(HRESULT& result, WorldEntity* entity, VisualDescObserver* listener)
{
    ModelComponent* model = ModelOf(entity);
    result = model != nullptr ? model->RemoveVisualObserver(listener) : E_FAIL;
}

bool GetEntityModelFactor(WorldEntity* entity, float& out)
{
    const ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    out = model->GetScaleFactor1();
    return true;
}

bool ResolveEntityModelLink(WorldEntity* entity, DID& out)
{
    const ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    // Starts as an invalid id, so a query that fills nothing in does not leave an arbitrary number
    // to be looked up.
    std::uint32_t link[2] = {InvalidDID, 0};
    model->QueryModelLink(link);
    // The type is checked on the id alone, before anything is loaded, so a link to another kind of
    // object costs no database access.
    if (DescDataTypeOf(link[0]) != EntityDesc::kDataType) return false;
    EntityDesc* desc = GetDBObjectAs<EntityDesc>(link[0]);
    if (desc == nullptr) return false;
    // The parent id is copied out before Release, because the description may not be used after
    // its reference is given back.
    const DID type = desc->PDID;
    desc->Release();
    if (DescDataTypeOf(type) != kEntityTypeDataType) return false;
    DBObject* object = GetDBObject(type, kEntityTypeDataType);
    if (object == nullptr) return false;
    // The object was fetched only to prove that it loads. The caller receives the id, so the
    // reference is given back at once.
    object->Release();
    out = type;
    return true;
}

bool GetEntityModelVector(WorldEntity* entity, Vec3& out)
{
    const ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    out = model->GetScale();
    return true;
}

float GetEntityParentModelFactor(WorldEntity* entity)
{
    WorldEntity* parent = GetParentEntity(entity);
    // An entity that is its own parent is treated as having none, so its own child factor is not
    // applied to itself.
    if (parent == nullptr || parent == entity) return 1.0f;
    const ModelComponent* model = ModelOf(parent);
    return model != nullptr ? model->GetChildFactor() : 1.0f;
}

InterfaceHolder<EntityComponent> AcquireEntityComponent33(WorldEntity* entity)
{
    InterfaceHolder<EntityComponent> holder;
    if (entity != nullptr) holder = entity->GetComponent(33);
    return holder;
}

// False means either that there is no projectile component or that Land answered false.
bool LandEntityProjectile(WorldEntity* entity)
{
    InterfaceHolder<ProjectileControl> projectile = ComponentAs<ProjectileControl>(entity, 27);
    return projectile && projectile->Land();
}

void EndEntityProjectile(WorldEntity* entity, float delay)
{
    if (InterfaceHolder<ProjectileControl> projectile = ComponentAs<ProjectileControl>(entity, 27))
        projectile->End(delay);
}

bool IsEntityMoving(WorldEntity* entity)
{
    InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31);
    return movement && movement->IsMoving();
}

// Passes 0 as the always argument, where StopEntityMoveIfAskedAlways passes 1; that flag is the
// only difference between the two.
void StopEntityMoveIfAsked(WorldEntity* entity)
{
    if (InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31))
        movement->StopIfAsked(0);
}

void StopEntityMoveIfAskedAlways(WorldEntity* entity)
{
    if (InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31))
        movement->StopIfAsked(1);
}

HRESULT StopEntityMove(WorldEntity* entity)
{
    InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31);
    // Both 1 and 0 are success codes, so SUCCEEDED holds even when no move was stopped. Compare
    // with 1 to learn whether one was.
    return movement ? static_cast<HRESULT>(movement->StopMove() ? 1 : 0) : E_FAIL;
}

HRESULT StopEntityMoveById(WorldEntity* entity, std::uint32_t moveId)
{
    InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31);
    return movement ? static_cast<HRESULT>(movement->StopMoveById(moveId) ? 1 : 0) : E_FAIL;
}

void FillEntityMoveStatus(WorldEntity* entity, MoveStatusReport& out)
{
    if (InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31))
        movement->FillStatus(out);
}

bool QueryEntityMovement(WorldEntity* entity, std::uint32_t word, std::uint32_t& out)
{
    InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31);
    if (!movement) return false;
    // An out of 0 together with a true return is a real answer, since the interface's default
    // QueryMovement gives 0.
    out = movement->QueryMovement(word);
    return true;
}

// True says only that a movement component was there to receive the word, not that it acted on it.
bool PassEntityMovementWord(WorldEntity* entity, std::uint32_t word)
{
    InterfaceHolder<AIMovementControl> movement = ComponentAs<AIMovementControl>(entity, 31);
    if (!movement) return false;
    movement->PassMovementWord(word);
    return true;
}
