/*
 * Ties a world entity to its object in the render scene and keeps the drawn position, scale,
 * colour, flags and visual parts in step with the entity. Construction hooks the component to
 * hierarchy, physics, model and properties; a root entity then gets its scene object, and attached
 * children get theirs under the parent's. Moves mark the position dirty, property changes update
 * the kept state, and UpdateRenderFrame pushes the resulting position and places the effects. The
 * scene is reached through a link that checks that its object is still alive. The scene source
 * must be set before entities finish construction.
 */
#include "engine/client/entity/component/render/RenderComponent.h"

#include "engine/client/entity/component/render/PathRenderObject.h"

#include <cmath>
#include <new>
#include <random>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/time/Clock.h"
#include "engine/client/entity/AppearanceEntryList.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderDistanceTable.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/property/PropertyType.h"

namespace {

// It has two uses: the smallest final scale per axis that is still taken as computed, and the
// tolerance within which SetVisualOffset treats two numbers as equal. Changing it moves both.
constexpr float kScaleFloor = 0.0002f;
// Besides the angle above which ground tilt starts, this is the spread that SetModifierTimeOffset
// has to exceed before it shifts the phase.
constexpr float kTiltThreshold = 0.0002f;
constexpr PropertyID kScaleProperty = 827, kSecondScaleProperty = 963, kParentScaleProperty = 1440;
constexpr PropertyID kVisibleA = 580, kVisibleB = 1679;
constexpr PropertyID kTiltPitch = 892, kTiltRoll = 1218;
constexpr PropertyID kListCount = 1958;
constexpr PropertyID kAppearanceRecordKey = 1602, kMeshCombiningAllowed = 1597;
constexpr PropertyID kAppearanceParts = 1731, kMoreAppearanceParts = 1359;
constexpr std::uint32_t kModelComponentType = 8;
constexpr std::uint32_t kEffectsComponentType = 4;

double RenderTime()
{
    return FrameTimeSeconds.load();
}
// Now() reads through this pointer, so a replaced clock drives move times, tilt and modifiers
// alike. It is never null, because SetClockForTesting turns null back into RenderTime.
double (*g_clock)() = &RenderTime;
// While this is null, or returns null, OnConstructionComplete makes no scene object and the
// component simply keeps its state without one.
Scene* (*g_scene)() = nullptr;
// Running totals shared by all components. They only go up; removing an object does not lower
// them.
RenderComponentCounts g_counts;

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool ReadFloat(WorldEntity* entity, PropertyID id, float& out)
{
    PropertyValue value;
    return EntityProperties::Inq(entity, id, value) && value.GetFloat(out);
}

bool ReadBool(WorldEntity* entity, PropertyID id, bool& out)
{
    PropertyValue value;
    return EntityProperties::Inq(entity, id, value) && value.GetBool(out);
}

// A value that yields no integer counts as 0, so a list count can be compared before and after a
// change without a separate case for a missing one.
std::int32_t IntOrZero(const PropertyValue& value)
{
    std::int32_t out = 0;
    return value.GetInt(out) ? out : 0;
}

RenderComponent* RenderComponentOf(WorldEntity* entity)
{
    return GetRenderComponent(entity);
}

// The scene object of an entity's render component.
class SceneObjectLink final : public RenderObjectLink {
public:
    // The serial number is copied now because the object cannot be asked for it once it is gone,
    // and its address alone would not tell it from a newer object at the same place.
    SceneObjectLink(Scene& scene, SceneObject& object)
        : m_scene(&scene), m_object(&object), m_serial(object.serialNumber)
    {
    }

    void MarkTransformDirty() override
    {
        if (SceneObject* object = Live()) object->MarkSubtreeDirty();
    }
    void WakeMoved() override
    {
        if (SceneObject* object = Live()) object->ListMoved();
    }
    void SetFlag(std::uint32_t bit, bool on) override
    {
        if (SceneObject* object = Live()) object->SetFlags(bit, on);
    }
    void RouteAnswersChanged() override
    {
        SceneObject* object = Live();
        if (object != nullptr && object->routeAnswersKept) object->KeepRouteAnswers();
    }
    void Rebuild() override
    {
        if (SceneObject* object = Live()) object->Initialize();
    }
    void QueueRefresh() override
    {
        if (SceneObject* object = Live()) object->QueueRefresh();
    }
    void Invalidate(std::uint32_t) override
    {
        // The argument is ignored: whatever the caller names, the bounds are marked changed and
        // the whole subtree dirty.
        if (SceneObject* object = Live()) {
            object->boundsChanged = true;
            object->MarkSubtreeDirty();
        }
    }
    void Enlist() override { ++m_enlisted; }
    void Delist() override
    {
        // Enlisting is only counted on this link. The counter is unsigned, so a surplus Delist at
        // 0 would wrap to the largest value without this test.
        if (m_enlisted > 0) --m_enlisted;
    }
    // Gives a new link that the caller has to own, or null when this object is gone or the scene
    // makes no child. AttachRenderObject ignores a null link, so a failed child just stays without
    // an object.
    RenderObjectLink* CreateChild(RenderComponent& child, std::uint32_t childFlags, bool attachFlag) override
    {
        SceneObject* parent = Live();
        if (parent == nullptr) return nullptr;
        SceneObject* object = m_scene->CreateObject(static_cast<EntityRenderComponentPort*>(&child), parent,
                                                    SceneObject::KindEntity, childFlags, 0, 0, 0, attachFlag);
        if (object == nullptr) return nullptr;
        ++g_counts.sceneObjects;
        return new SceneObjectLink(*m_scene, *object);
    }
    // Also works after the scene has gone: the object is removed only while it is live, but the
    // link frees itself either way. The caller must not touch its pointer again.
    void Remove() override
    {
        if (SceneObject* object = Live()) m_scene->RemoveObject(object);
        delete this;
    }
    std::uint32_t Flags() const override
    {
        const SceneObject* object = Live();
        return object != nullptr ? object->flags.Value() : 0;
    }
    SceneObject* SceneObjectOf() const override { return Live(); }
    bool WasDrawn() const override
    {
        const SceneObject* object = Live();
        return object != nullptr && object->NeedsDrawing();
    }

private:
    // Null once the scene went or dropped the object (its teardown removes every object).
    SceneObject* Live() const
    {
        // The scene is tested first, because asking a scene that has gone for the serial would go
        // through a dangling pointer. The serial must then still lead to the same address, so a
        // later object that shares only one of the two is not mistaken for this one.
        if (!Scene::IsLiveScene(m_scene) || m_scene->FindObject(m_serial) != m_object) return nullptr;
        return m_object;
    }
    Scene* m_scene;
    SceneObject* m_object;
    std::uint32_t m_serial;
    std::uint32_t m_enlisted = 0;
};

// Lets the property hooks reach the component's own listener. A component of another class gives
// null.
PropertyObserver* RenderHookObserver(EntityComponent* component)
{
    auto* render = dynamic_cast<RenderComponent*>(component);
    return render != nullptr ? &render->PropertyListener() : nullptr;
}

} // namespace

// Told by the physics component when the entity moved; holds only the component's address,
// which the component takes off the physics component before it goes.
class RenderComponent::MovementListener final : public AttachmentListener {
public:
    explicit MovementListener(RenderComponent& owner) : m_owner(&owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == AttachmentListener::InterfaceId || iid == IID_Base) {
            *out = static_cast<AttachmentListener*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_count; }
    std::uint32_t Release() override
    {
        if (--m_count == 0) {
            delete this;
            return 0;
        }
        return m_count;
    }
    void OnMoved(std::uint32_t, const Position&) override
    {
        if (m_owner != nullptr) m_owner->OnMoved(RenderComponent::Now());
    }
    void OnLandblockChanged(std::uint32_t, const Position&) override {}
    void OnCellChanged(std::uint32_t, const Position&) override {}
    // After this a late OnMoved does nothing, so the listener may outlive the component while
    // someone else still holds a reference to it.
    void Disown() noexcept { m_owner = nullptr; }

private:
    ~MovementListener() override = default;
    RenderComponent* m_owner;
    // Starts at 1 for the component that creates the listener. That reference is given back in the
    // component's destructor or in OnEntityDestruction, and the private destructor makes Release
    // the way to end the object.
    std::uint32_t m_count = 1;
};

RenderComponent::RenderComponent()
{
    // The creation time is also the start of the modifier phase until SetModifierTimeOffset shifts
    // it.
    m_creationTime = Now();
    m_phaseTime = m_creationTime;
    ++g_counts.made;
}

// Covers a component dropped without OnEntityDestruction; after a regular destruction both
// pointers are already null. The link is removed directly, so attach listeners, effects and
// children are not told from here.
RenderComponent::~RenderComponent()
{
    if (m_movementListener != nullptr) {
        m_movementListener->Disown();
        m_movementListener->Release();
    }
    if (m_renderObject != nullptr) m_renderObject->Remove();
}

void RenderComponent::SetClockForTesting(double (*clock)())
{
    g_clock = clock != nullptr ? clock : &RenderTime;
}

double RenderComponent::Now()
{
    return g_clock();
}

HRESULT RenderComponent::QueryInterface(REFIID iid, void** out)
{
    return EntityComponentBase::QueryInterface(iid, out);
}

void RenderComponent::DeclareProperties(PropertyIDSet& set)
{
    for (PropertyID id : kRenderDeclaredPropertyIds)
        set.Add(id);
}

bool RenderComponent::CollectPropertyIDs(PropertyIDSet& set)
{
    DeclareProperties(set);
    return true;
}

// Registers the component with the services that report changes, then builds the visual parts from
// the present properties. Physics, hierarchy and model are optional, and a failure to build the
// parts is not passed on: the result is S_OK, even without an entity. Whatever is registered here
// has to be undone in OnEntityDestruction.
void RenderComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    SetEntity(entity);
    ApplyScale();
    if (entity == nullptr) {
        result = S_OK;
        return;
    }
    // A missing hierarchy component leaves the entity without attached children; nothing to do.
    if (auto* hierarchy = dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy)))
        hierarchy->AddChildListener(this);
    if (auto* physics = dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics))) {
        if (m_movementListener == nullptr) m_movementListener = new (std::nothrow) MovementListener(*this);
        if (m_movementListener != nullptr) physics->AddAttachment(m_movementListener, nullptr);
    }
    // Without a model the entity has no model listener; nothing to undo.
    if (auto* model = dynamic_cast<ModelComponent*>(entity->GetComponent(kModelComponentType)))
        model->AddVisualObserver(this);
    EntityProperties::RegisterComponent(entity, kComponentType);
    EntityProperties::AddListener(entity, kAppearanceParts, this, false);
    EntityProperties::AddListener(entity, kMoreAppearanceParts, this, false);
    RebuildVisualParts(nullptr);
    result = S_OK;
}

bool RenderComponent::OnConstructionComplete()
{
    // A root entity appears in the world scene; children appear under their parent's object.
    WorldEntity* entity = GetEntity();
    if (entity != nullptr && m_renderObject == nullptr && GetParentEntity(entity) == nullptr && g_scene != nullptr) {
        if (Scene* scene = g_scene()) CreateRenderObject(*scene);
    }
    return true;
}

// Undoes OnEntityConstruction. The render object goes first, while the entity can still be asked
// for the hierarchy, effects and model components that DetachRenderObject has to tell.
void RenderComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    DetachRenderObject();
    if (entity == nullptr) return;
    if (auto* hierarchy = dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy)))
        hierarchy->RemoveChildListener(this);
    // Physics is handed the pointer for removal while the component still holds its reference;
    // only then is the listener cut off from its owner and released. Nulling the pointer keeps the
    // destructor from releasing it a second time.
    if (m_movementListener != nullptr) {
        if (auto* physics = dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)))
            physics->RemoveAttachmentByValue(m_movementListener);
        m_movementListener->Disown();
        m_movementListener->Release();
        m_movementListener = nullptr;
    }
    if (auto* model = dynamic_cast<ModelComponent*>(entity->GetComponent(kModelComponentType)))
        model->RemoveVisualObserver(this);
    EntityProperties::UnregisterComponent(entity, kComponentType);
    EntityProperties::RemoveAllListeners(entity, this);
}

// The model can change the factor its children are scaled by, so the whole tree is rescaled, even
// when this entity has no render object. The object itself is rebuilt only when UpdateMaterials
// answers true.
void RenderComponent::OnModelChanged()
{
    ApplyScaleTree();
    if (m_renderObject == nullptr) return;
    WorldEntity* entity = GetEntity();
    auto* model =
        entity != nullptr ? dynamic_cast<CModelComponent*>(entity->GetComponent(kModelComponentType)) : nullptr;
    if (model != nullptr && model->UpdateMaterials(false)) m_renderObject->Rebuild();
}

// There is one listener per id, and a second one replaces the first. The pointer is not owned and
// is called at later attaches and detaches, so it must stay valid that long. An object that is
// already attached is not announced here.
void RenderComponent::AddAttachListener(std::uint32_t id, RenderAttachListener* listener)
{
    if (listener == nullptr) return;
    m_attachListeners[id] = listener;
}

RenderEffectsPort* RenderComponent::EffectsOf() const
{
    WorldEntity* entity = GetEntity();
    return entity != nullptr ? dynamic_cast<RenderEffectsPort*>(entity->GetComponent(kEffectsComponentType)) : nullptr;
}

// Takes a reference only when the component also offers the effects port, so the destructor
// releases exactly what was taken. The reference keeps the component alive while
// UpdateEntityEffects makes its calls on it.
EffectsComponentRef::EffectsComponentRef(const WorldEntity* entity)
{
    EntityComponent* component = entity != nullptr ? entity->GetComponent(kEffectsComponentType) : nullptr;
    auto* port = dynamic_cast<RenderEffectsPort*>(component);
    if (port == nullptr) return;
    component->AddRef();
    m_component = component;
    m_port = port;
}

EffectsComponentRef::~EffectsComponentRef()
{
    if (m_component != nullptr) m_component->Release();
}

// The transforms are updated before the submit, so the effects go out with the owner's position of
// this frame. False means that the entity has no effects component.
bool UpdateEntityEffects(const RenderComponent& owner)
{
    EffectsComponentRef effects(owner.GetEntity());
    if (!effects) return false;
    effects->UpdateTransforms(owner);
    effects->Submit(owner);
    return true;
}

// An existing object answers true at once, and the given mode and sort key are not applied to it.
// A sort key of 0 keeps the one the scene chose. For link type 256 the scene link is wrapped in a
// path object, which owns it from then on.
bool RenderComponent::CreateRenderObject(Scene& scene, std::uint32_t mode, std::uint32_t sortKey)
{
    if (m_renderObject != nullptr) return true;
    SceneObject* object =
        scene.CreateObject(static_cast<EntityRenderComponentPort*>(this), SceneObject::KindEntity, mode, 0, 0, 0, true);
    if (object == nullptr) return false;
    if (sortKey != 0) object->sortKey = sortKey;
    ++g_counts.sceneObjects;
    RenderObjectLink* link = new SceneObjectLink(scene, *object);
    if (m_linkType == kPathRenderLinkType) {
        link = new PathRenderObject(std::unique_ptr<RenderObjectLink>(link));
        ++g_counts.pathObjects;
    }
    AttachRenderObject(link, true);
    return true;
}

// Makes the link current and brings it up to date: position, effects, children, list membership,
// mesh combining, then the attach listeners. Attached children are handled by recursion, as each
// child's attach does the same for its own. A second link is refused without being released, so
// callers check for an existing object before they make one.
void RenderComponent::AttachRenderObject(RenderObjectLink* link, bool attachFlag)
{
    if (m_renderObject != nullptr || link == nullptr) return;
    m_renderObject = link;
    WorldEntity* entity = GetEntity();
    // A child starts at its parent's drawn position; the physics position serves only when there
    // is no parent with a render component. A frozen entity keeps the position it already has.
    if (!TestRenderFlag(kFlagFrozen)) {
        WorldEntity* parent = GetParentEntity(entity);
        if (RenderComponent* parentRender = RenderComponentOf(parent))
            PushRenderPosition(parentRender->GetPosition());
        else if (auto* physics = entity != nullptr
                                     ? dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics))
                                     : nullptr)
            PushRenderPosition(physics->currentPosition);
    }
    // The effects are handed the position and final scale by value of the moment, so this has to
    // follow the push above.
    if (RenderEffectsPort* effects = EffectsOf())
        effects->OnRenderObjectAttached(*m_renderObject, attachFlag, m_renderPosition, m_finalScale);
    if (entity != nullptr) {
        if (auto* hierarchy = dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy))) {
            // The test comes before the decrement: with three children i takes 2, 1 and 0, and a
            // count of 0 never enters the loop although i is unsigned.
            for (std::uint32_t i = hierarchy->GetAttachedCount(); i-- > 0;) {
                WorldEntity* child = hierarchy->GetAttached(i);
                RenderComponent* childRender = RenderComponentOf(child);
                if (childRender == nullptr || childRender->m_renderObject != nullptr) continue;
                childRender->ApplyScale();
                // The child takes over bits 0x04 and 0x10 from its parent's object and always gets
                // bit 0x01. A parent with 0x36 gives 0x14 | 0x01 = 0x15. OnChildAttached builds
                // the same value, so the two must change together.
                const std::uint32_t flags = (m_renderObject->Flags() & 0x14u) | 1u;
                childRender->AttachRenderObject(m_renderObject->CreateChild(*childRender, flags, attachFlag),
                                                attachFlag);
            }
        }
        PropertyValue count;
        // The count may have risen above 0 before there was an object, and OnPropertyChanged
        // enlists only when one exists. This catches up on it.
        if (EntityProperties::Inq(entity, kListCount, count) && IntOrZero(count) > 0) m_renderObject->Enlist();
    }
    TellModelCombining();
    for (auto& [id, listener] : m_attachListeners)
        listener->OnRenderObjectAttached(*m_renderObject);
}

// Listeners and effects are told while the object still exists. The children are detached before
// the pointer is cleared, because OnChildDetached does nothing once this component has no object.
void RenderComponent::DetachRenderObject()
{
    if (m_renderObject == nullptr) return;
    for (auto& [id, listener] : m_attachListeners)
        listener->OnRenderObjectDetached();
    if (RenderEffectsPort* effects = EffectsOf()) effects->OnRenderObjectDetached();
    ForEachChild(&RenderComponent::OnChildDetached);
    RenderObjectLink* link = m_renderObject;
    // Cleared before Remove, so nothing called during the removal can find a link that is deleting
    // itself. It also makes the TellModelCombining below withdraw the permission.
    m_renderObject = nullptr;
    link->Remove();
    TellModelCombining();
    if (!TestRenderFlag(kFlagFrozen)) {
        // The drawn position goes back to the default. Clearing m_positionPushed afterwards makes
        // the next push count even if it equals that default.
        PushRenderPosition(Position());
        m_positionPushed = false;
    }
}

void RenderComponent::ForEachChild(void (RenderComponent::*step)(WorldEntity*))
{
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    auto* hierarchy = dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy));
    if (hierarchy == nullptr) return;
    // Walks from the last child to the first, so a step that shortened the list at the current
    // child would not shift the ones still to come.
    for (std::uint32_t i = hierarchy->GetAttachedCount(); i-- > 0;)
        (this->*step)(hierarchy->GetAttached(i));
}

void RenderComponent::OnChildAttached(WorldEntity* child)
{
    if (m_renderObject == nullptr) return;
    RenderComponent* childRender = RenderComponentOf(child);
    if (childRender == nullptr || childRender->m_renderObject != nullptr) return;
    // Brings the child's scale up to date before the attach, which passes the final scale on to
    // the child's effects.
    childRender->ApplyScale();
    const std::uint32_t flags = (m_renderObject->Flags() & 0x14u) | 1u;
    childRender->AttachRenderObject(m_renderObject->CreateChild(*childRender, flags, true), true);
}

void RenderComponent::OnChildDetached(WorldEntity* child)
{
    if (m_renderObject == nullptr) return;
    RenderComponent* childRender = RenderComponentOf(child);
    if (childRender == nullptr || childRender->m_renderObject == nullptr) return;
    childRender->DetachRenderObject();
    // With the child's object already gone this only stores the new scale; there is nothing left
    // to mark dirty.
    childRender->ApplyScale();
}

// Has to be called after either input changes, that is, when the object comes or goes and when
// property 1597 changes. Both must hold for the model to be combined.
void RenderComponent::TellModelCombining()
{
    // A model may be combined into one mesh only while it is drawn.
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    if (auto* model = dynamic_cast<CModelComponent*>(entity->GetComponent(kModelComponentType)))
        model->AllowMeshCombining(m_renderObject != nullptr && m_combiningAllowed);
}

// Gives false without an object. The flag starts as false because RebuildVisualParts only ever
// sets it to true. Parts that were neither taken off nor put on cause no rebuild, while the decals
// are refreshed in any case.
bool RenderComponent::RefreshRenderObject()
{
    if (m_renderObject == nullptr) return false;
    ++g_counts.renderObjectRefreshes;
    TellModelCombining();
    bool changed = false;
    if (SUCCEEDED(RebuildVisualParts(&changed)) && changed) m_renderObject->Rebuild();
    if (RenderEffectsPort* effects = EffectsOf()) effects->RefreshDecalRenderObjects();
    return true;
}

// Only notes the move; the position itself is worked out by the next UpdateRenderPosition, which
// measures its smoothing window from this time.
void RenderComponent::OnMoved(double now)
{
    m_positionDirty = true;
    m_lastMoveTime = now;
    if (m_renderObject != nullptr) m_renderObject->WakeMoved();
}

// Names the reasons for which UpdateRenderFrame still has work to do. An entity with an effects
// component never settles, since its effects have to be placed in each frame. A new reason for
// per-frame work must be added here too.
bool RenderComponent::RenderFrameSettled() const
{
    return !m_positionDirty && !m_interpolating && m_modifiers.Count() == 0 && m_groundTilt == nullptr &&
           EffectsOf() == nullptr;
}

namespace {

// The defaults stand for no smoothing: a window of 0 is not larger than the time since the last
// move, so the current position is used as it is.
struct MotionSmoothing {
    float window = 0.0f;
    float fraction = 1.0f;
};

// Rigid bodies move in the physics system's steps, so they are drawn between its last two;
// every other entity between the steps of its own physics clock channel.
MotionSmoothing SmoothingFor(const PhysicsComponent& physics, InstanceID entity)
{
    if (physics.GetMobilityClass() == static_cast<std::uint32_t>(kPhysicsKindRigidBody)) {
        if (const PhysicsSystem* system = PhysicsSystem::GetService())
            return {system->GetStep(), system->GetInterpolation()};
        return {};
    }
    if (const PhysicsClock* clock = GetPhysicsClockServiceForFrame())
        return {clock->GetStepLength(entity), clock->GetFraction(entity)};
    return {};
}

} // namespace

void RenderComponent::UpdateRenderFrame()
{
    UpdateRenderPosition();
    // Every frame, not only when the entity moved: a particle system draws only in the frames
    // its owner placed it in.
    UpdateEntityEffects(*this);
}

// Works out the drawn colours first and the position second, so a frozen component still follows
// its colour modifiers while its position stays put. An entity at rest leaves at the second test
// without touching physics.
void RenderComponent::UpdateRenderPosition()
{
    if (m_modifiers.Count() != 0) {
        // The drawn colour: the tint and opacity as the modifiers leave them this frame.
        float colour[4] = {m_tint[0], m_tint[1], m_tint[2], m_opacity * m_cameraFade};
        // Starts again from 0, 0, 0, 1 in each frame because the modifiers are given this array to
        // change; otherwise one frame's additions would carry over into the next.
        for (int i = 0; i < 4; ++i)
            m_litAdded[i] = i == 3 ? 1.0f : 0.0f;
        ApplyVisualModifiers(colour, m_litAdded);
        for (int i = 0; i < 3; ++i)
            m_description.colour[i] = colour[i];
        m_description.opacity = colour[3];
    }
    if (TestRenderFlag(kFlagFrozen)) return;
    // Any one of these keeps the pass going. When TakeRotationChanged answers true the pass runs
    // although no rotation modifier is left, so the drawn rotation returns to the unmodified one.
    if (!m_positionDirty && !m_interpolating && m_modifiers.RotationCount() == 0 &&
        !m_modifiers.TakeRotationChanged() && m_groundTilt == nullptr)
        return;
    WorldEntity* entity = GetEntity();
    auto* physics =
        entity != nullptr ? dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
    if (physics == nullptr) return;
    ++g_counts.framesUpdated;
    // One buffer serves all components. Both branches below assign it whole before it is read, so
    // nothing carries over from another entity, but the method must stay on one thread and must
    // not be entered again from its own calls.
    static Position frame;
    const MotionSmoothing smoothing = SmoothingFor(*physics, entity->instanceID);
    // Smoothing lasts for two steps after a move. With a step of 0.05 seconds, an entity that
    // moved 0.08 seconds ago is still interpolated, and one that moved 0.12 seconds ago is not.
    const bool interpolate = 2.0 * smoothing.window > Now() - m_lastMoveTime;
    if (interpolate && physics->lastPlacedPosition.IsValid() && physics->currentPosition.IsValid()) {
        // The same fraction serves position and rotation, so they stay in step. At 0.25 the
        // rotation stands a quarter of the way from the last placed one to the current one.
        const float t = smoothing.fraction;
        frame = physics->currentPosition;
        frame.Interpolate(physics->lastPlacedPosition, physics->currentPosition, t);
        frame.frame.rotation =
            Quaternion::Slerp(physics->lastPlacedPosition.frame.rotation, physics->currentPosition.frame.rotation, t);
    } else {
        frame = physics->currentPosition;
    }
    // Stored only now, after the test at the top used the old value. In the first frame past the
    // window the old true still lets the pass run, so the exact current position is pushed once
    // before the entity comes to rest.
    m_interpolating = interpolate;
    // The offset is added as it stands and is not turned by the entity's rotation. The offset
    // rotation is multiplied on the right; swapping the factors would turn the entity about
    // different axes.
    if (m_hasOffset) {
        frame.frame.origin = frame.frame.origin + m_offset;
        frame.frame.rotation = frame.frame.rotation * m_offsetRotation;
    }
    // Rotation modifiers work on the smoothed and offset rotation. The stamp rises by one for each
    // such pass, so it differs from one pass of this component to the next.
    if (m_modifiers.RotationCount() != 0)
        frame.frame.rotation = m_modifiers.Rotate(frame.frame.rotation, Now(), GetModifierTime(), ++m_frameStamp);
    float pitch = 0.0f, roll = 0.0f;
    // The angles are read again in each pass. OnTiltPropertiesChanged therefore only has to make
    // or drop the tilt object and need not store them.
    if (m_groundTilt != nullptr) {
        ReadFloat(entity, kTiltPitch, pitch);
        ReadFloat(entity, kTiltRoll, roll);
    }
    ApplyGroundTilt(entity, m_groundTilt.get(), frame, Now(), SceneGlobalFrameId(), pitch, roll,
                    physics->GetMobilityClass());
    PushRenderPosition(frame);
    m_positionDirty = false;
}

// Tells whether the position was taken. An equal position is dropped only if one was pushed before
// and the scale has not changed since, because a new scale has to reach the scene even while the
// entity stands still.
bool RenderComponent::PushRenderPosition(const Position& position)
{
    if (m_positionPushed && !m_scaleChanged && position == m_renderPosition) return false;
    m_renderPosition = position;
    if (m_renderObject != nullptr) m_renderObject->MarkTransformDirty();
    m_positionPushed = true;
    m_scaleChanged = false;
    ++g_counts.positionsPushed;
    return true;
}

// Returns the given bits when switching on and 0 when switching off, not the earlier state. With
// flags 0x5, switching 0x3 on gives 0x7, and switching 0x1 off gives 0x4. The scene object is told
// only when the value really changed.
std::uint32_t RenderComponent::SetRenderFlag(std::uint32_t bits, bool on)
{
    const std::uint32_t before = m_renderFlags;
    m_renderFlags = on ? (m_renderFlags | bits) : (m_renderFlags & ~bits);
    m_description.flags = m_renderFlags;
    if (m_renderFlags != before && m_renderObject != nullptr) {
        m_renderObject->RouteAnswersChanged();
        // What the object derives from the render flags (shadow casting, occluders) follows
        // at the next world update.
        m_renderObject->QueueRefresh();
    }
    return on ? bits : 0;
}

void RenderComponent::ChangeFlagAndTell(std::uint32_t bit, bool on, std::uint32_t objectFlag, bool invalidate,
                                        bool rebuild)
{
    // Read before SetRenderFlag overwrites it. The steps below are for a real change only, so
    // setting a flag to the value it already has never causes a rebuild. An object flag of 0 means
    // that no flag of the scene object follows this one.
    const bool was = TestRenderFlag(bit);
    SetRenderFlag(bit, on);
    if (was == on || m_renderObject == nullptr) return;
    if (rebuild) m_renderObject->Rebuild();
    if (objectFlag != 0) m_renderObject->SetFlag(objectFlag, on);
    if (invalidate) m_renderObject->Invalidate(1);
}

// Gathers the factors and leaves the product to ComputeScale. Both scales start at 1, so a
// component without an entity has the plain size. Children are not touched, although they inherit
// the final scale; a change that concerns them has to go through ApplyScaleTree.
void RenderComponent::ApplyScale()
{
    m_ownScale = Vec3{1.0f, 1.0f, 1.0f};
    m_finalScale = m_ownScale;
    WorldEntity* entity = GetEntity();
    if (entity != nullptr) {
        float a[3] = {1.0f, 1.0f, 1.0f}, b[3] = {1.0f, 1.0f, 1.0f};
        EntityProperties::InqVector(entity, kScaleProperty, a);
        EntityProperties::InqVector(entity, kSecondScaleProperty, b);
        // A carried child starts from the factor its parent's model gives all its children.
        float s = GetEntityParentModelFactor(entity);
        WorldEntity* parent = GetParentEntity(entity);
        if (parent != nullptr) {
            // With both flags set the parent's property wins, as it is read last. Either flag
            // replaces only the factor s; the parent's final scale is still multiplied in below.
            if (TestRenderFlag(kFlagIgnoreParentScale)) s = 1.0f;
            if (TestRenderFlag(kFlagParentScaleProperty)) s = GetProperty1440(parent);
        }
        Vec3 inherited{1.0f, 1.0f, 1.0f};
        if (RenderComponent* parentRender = RenderComponentOf(parent)) inherited = parentRender->m_finalScale;
        const Vec3 c = m_appearanceRecord != nullptr ? m_appearanceRecord->scale : Vec3{1.0f, 1.0f, 1.0f};
        ComputeScale(Vec3{a[0], a[1], a[2]}, Vec3{b[0], b[1], b[2]}, c, s, inherited, m_ownScale, m_finalScale);
    }
    m_description.scale = m_finalScale;
    if (m_renderObject != nullptr) {
        // Without this the next PushRenderPosition would drop an unchanged position, and the new
        // scale would not go out with it.
        m_scaleChanged = true;
        m_renderObject->MarkTransformDirty();
    }
}

RenderComponent* GetRenderComponent(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<RenderComponent*>(entity->GetComponent(RenderComponent::kComponentType))
                             : nullptr;
}

const Position& GetEntityRenderPosition(WorldEntity* entity)
{
    // The result is a reference, so an entity without a render component needs a default that
    // outlives the call.
    static const Position nowhere;
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr ? render->GetPosition() : nowhere;
}

Vec3 GetEntityFinalScale(WorldEntity* entity)
{
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr ? render->GetFinalScale() : Vec3{1.0f, 1.0f, 1.0f};
}

Vec3 GetEntityScaleProperty(WorldEntity* entity)
{
    float scale[3] = {1.0f, 1.0f, 1.0f};
    if (entity != nullptr) EntityProperties::InqVector(entity, kScaleProperty, scale);
    return Vec3{scale[0], scale[1], scale[2]};
}

bool PushEntityRenderPosition(WorldEntity* entity, const Position& position)
{
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr && render->PushRenderPosition(position);
}

std::uint32_t SetEntityRenderFlag(WorldEntity* entity, std::uint32_t bits, bool on)
{
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr ? render->SetRenderFlag(bits, on) : 0;
}

bool WasEntityDrawnLastFrame(WorldEntity* entity)
{
    RenderComponent* render = GetRenderComponent(entity);
    // An entity without a render component, or whose component has no object, counts as not drawn.
    return render != nullptr && render->GetRenderObject() != nullptr && render->GetRenderObject()->WasDrawn();
}

bool TestEntityRenderFlag(WorldEntity* entity, std::uint32_t bits)
{
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr && render->TestRenderFlag(bits);
}

bool RefreshEntityRenderObject(WorldEntity* entity)
{
    RenderComponent* render = GetRenderComponent(entity);
    return render != nullptr && render->RefreshRenderObject();
}

// The old record goes first, so a key that the skeleton does not know leaves no record, and
// ApplyScale then uses a factor of 1. The tree is rescaled in both cases, since losing a record
// changes the scale as well.
void RenderComponent::LoadAppearanceRecord(std::uint32_t key)
{
    m_appearanceRecord.reset();
    ModelComponentRef model(GetEntity());
    const SkeletonDesc* setup = model ? model->GetPhysicsData() : nullptr;
    SkeletonTransform entry;
    if (setup != nullptr && setup->GetTransformB(key, entry))
        m_appearanceRecord = std::make_unique<SkeletonTransform>(entry);
    ApplyScaleTree();
}

// Multiplies per axis. With a.x = 2, s = 0.5, b.x = 1 and c.x = 3, own.x is 3; under a parent
// whose final x is 2, final.x becomes 6.
void RenderComponent::ComputeScale(const Vec3& a, const Vec3& b, const Vec3& c, float s, const Vec3& parentFinal,
                                   Vec3& own, Vec3& final)
{
    own = Vec3{a.x * s * b.x * c.x, a.y * s * b.y * c.y, a.z * s * b.z * c.z};
    final = Vec3{own.x * parentFinal.x, own.y * parentFinal.y, own.z * parentFinal.z};
    // One bad axis resets all three: a final scale of 2, 2, 0 becomes 1, 1, 1 and not 2, 2, 1.
    // Children then inherit the replaced value, while own keeps the product as it was computed.
    if (!Finite(final)) final = Vec3{1.0f, 1.0f, 1.0f};
    // Zero and negative parts too: a flat or mirrored entity is drawn at its plain size.
    if (!(final.x >= kScaleFloor && final.y >= kScaleFloor && final.z >= kScaleFloor)) final = Vec3{1.0f, 1.0f, 1.0f};
}

// The parent has to come before its children, because each child multiplies in the final scale its
// parent has just been given. An attached entity without a render component is passed over,
// together with what hangs below it.
void RenderComponent::ApplyScaleTree()
{
    ApplyScale();
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    auto* hierarchy = dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy));
    if (hierarchy == nullptr) return;
    for (std::uint32_t i = hierarchy->GetAttachedCount(); i-- > 0;) {
        if (RenderComponent* child = RenderComponentOf(hierarchy->GetAttached(i))) child->ApplyScaleTree();
    }
}

void RenderComponent::SetVisualOffset(const Vec3& offset, const Quaternion& rotation)
{
    const auto near = [](float a, float b) { return std::fabs(a - b) <= kScaleFloor; };
    // Differences of up to 0.0002 in each number are ignored, so an x going from 1.0 to 1.0001
    // changes nothing. The comparison is with the stored offset, not the last one asked for, so
    // small steps in one direction take effect once they add up.
    if (near(offset.x, m_offset.x) && near(offset.y, m_offset.y) && near(offset.z, m_offset.z) &&
        near(rotation.w, m_offsetRotation.w) && near(rotation.x, m_offsetRotation.x) &&
        near(rotation.y, m_offsetRotation.y) && near(rotation.z, m_offsetRotation.z))
        return;
    m_offset = offset;
    m_offsetRotation = rotation;
    // Lets UpdateRenderPosition skip the offset step altogether when the stored offset would leave
    // the frame as it is.
    m_hasOffset = !(offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f && Quaternion::IsIdentity(rotation));
    MarkTransformChanged();
}

void RenderComponent::MarkTransformChanged()
{
    m_offsetChangeTime = Now();
    // An offset change is no move, so m_lastMoveTime stays as it was and no new smoothing window
    // opens. The dirty flag alone brings the next pass to pick the offset up.
    m_positionDirty = true;
    if (m_renderObject != nullptr) m_renderObject->WakeMoved();
}

void RenderComponent::SetCameraFade(float fade)
{
    const float previous = m_cameraFade;
    m_cameraFade = ClampToUnit(fade);
    // The fade is multiplied in and never written to m_opacity. An opacity of 0.8 with a fade of
    // 0.5 gives 0.4, and the 0.8 comes back when the fade returns to 1.
    m_description.opacity = m_opacity * m_cameraFade;
    // The camera sets this every frame; only the turns between whole and faded are worth a line.
    if ((previous >= 1.0f) != (m_cameraFade >= 1.0f))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         m_cameraFade < 1.0f ? "Render component: the camera fades the model (opacity %.2f)\n"
                                             : "Render component: the camera shows the model whole (opacity %.2f)\n",
                         static_cast<double>(m_cameraFade));
}

// Works on a copy, so the kept distances stay as the table gave them. For an entity whose root is
// the local player the first six are tripled and the last two are left alone; a kept 20 in one of
// the first six reads as 60.
std::array<float, 8> RenderComponent::GetRenderDistances() const
{
    std::array<float, 8> used = m_keptDistances;
    WorldEntity* entity = GetEntity();
    if (entity != nullptr && IsLocalPlayer(GetRootEntity(entity))) {
        for (int i = 0; i < 6; ++i)
            used[static_cast<std::size_t>(i)] *= 3.0f;
    }
    return used;
}

// The same key again does nothing unless force is set. A key without a record leaves the distances
// of the previous one in place.
void RenderComponent::SetDistanceKey(std::uint32_t key, bool force)
{
    if (!force && key == m_distanceKey) return;
    m_distanceKey = key;
    RenderDistanceTable* table = AcquireRenderDistanceTable();
    if (table == nullptr) return;
    // The tripling of the local player's tree is applied on reading, so it never compounds.
    if (const RenderDistances* record = table->Find(key)) m_keptDistances = record->d;
    // Gives back the reference from the acquire above. The distances were copied before this, so
    // nothing refers to the table afterwards.
    table->Release();
}

// Ownership of the modifier passes to the list. The object is woken because an entity at rest
// would otherwise have no reason to have its frame updated.
HRESULT RenderComponent::AddVisualModifier(std::unique_ptr<VisualModifier> modifier, std::uint32_t* idOut)
{
    const HRESULT result = m_modifiers.Add(std::move(modifier), idOut);
    if (m_renderObject != nullptr) m_renderObject->WakeMoved();
    return result;
}

HRESULT RenderComponent::AddRotationModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    return AddVisualModifier(
        std::make_unique<RotationModifier>(node.common, node.axisMode, node.axis, node.angle, node.spinRate, Now()),
        idOut);
}

HRESULT RenderComponent::AddHeldModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    // The 2 is this node's own kind, as ordered in AddModifierForNode. Kind 4 uses the same class,
    // and only this number tells the two apart.
    return AddVisualModifier(std::make_unique<HeldModifier>(node.common, 2), idOut);
}

HRESULT RenderComponent::AddOpacityModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    return AddVisualModifier(std::make_unique<OpacityModifier>(node.common, node.operation, node.value), idOut);
}

HRESULT RenderComponent::AddKind4Modifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    return AddVisualModifier(std::make_unique<HeldModifier>(node.common, kModifierKind4), idOut);
}

HRESULT RenderComponent::AddTintModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    return AddVisualModifier(
        std::make_unique<TintModifier>(node.common, node.operation, node.channelScale, node.channel), idOut);
}

HRESULT RenderComponent::AddColourOffsetModifier(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    return AddVisualModifier(std::make_unique<ColourOffsetModifier>(node.common, node.offset), idOut);
}

HRESULT RenderComponent::AddModifierForNode(const VisualModifierNodeDescription& node, std::uint32_t* idOut)
{
    using Creator = HRESULT (RenderComponent::*)(const VisualModifierNodeDescription&, std::uint32_t*);
    // Indexed by the kind minus 1, so the entries must stay in the order of the kinds: 1 is the
    // rotation, 3 the opacity and 6 the colour offset. A kind of 0 or above 6 gets E_FAIL before
    // the table is read, and idOut is not written.
    static constexpr Creator kCreators[6] = {
        &RenderComponent::AddRotationModifier, &RenderComponent::AddHeldModifier,
        &RenderComponent::AddOpacityModifier,  &RenderComponent::AddKind4Modifier,
        &RenderComponent::AddTintModifier,     &RenderComponent::AddColourOffsetModifier};
    if (node.kind < 1 || node.kind > 6) return E_FAIL;
    return (this->*kCreators[node.kind - 1])(node, idOut);
}

// Begins again from the creation time, so repeated calls do not add up. With a spread of 2 and a
// random 0.25 the phase starts 0.5 seconds after creation; 3 seconds after creation
// GetModifierTime then gives 2.5. That holds only while kFlagPhaseTime is set, as the plain time
// is used otherwise.
void RenderComponent::SetModifierTimeOffset(float spread)
{
    m_phaseTime = m_creationTime;
    if (std::fabs(spread) > kTiltThreshold) {
        // One generator serves all components, so entities given the same spread still draw
        // different offsets. The fixed seed makes the sequence the same in each run.
        static std::minstd_rand random(12345u);
        m_phaseTime += std::uniform_real_distribution<double>(0.0, 1.0)(random) * spread;
    }
}

void RenderComponent::ApplyVisualModifiers(float (&colour)[4], float (&second)[4])
{
    m_modifiers.Apply(Now(), GetModifierTime(), colour, second);
}

void RenderComponent::SetSilhouetteOutline(const float (&colour)[4], float width)
{
    SilhouetteOutline outline{};
    for (int i = 0; i < 4; ++i)
        outline.colour[i] = colour[i];
    outline.width = width;
    // Only the step from no outline to an outline is announced to the scene object. A later change
    // of colour or width is just stored, for GetSilhouetteOutline to hand out.
    const bool had = m_outline.has_value();
    m_outline = outline;
    if (!had && m_renderObject != nullptr) m_renderObject->RouteAnswersChanged();
}

bool RenderComponent::GetSilhouetteOutline(float (&colour)[4], float& width) const
{
    if (!m_outline) return false;
    for (int i = 0; i < 4; ++i)
        colour[i] = m_outline->colour[i];
    width = m_outline->width;
    return true;
}

double RenderComponent::GetModifierTime() const
{
    const double now = Now();
    return TestRenderFlag(kFlagPhaseTime) ? now - m_phaseTime : now;
}

// Returns the component's own description, so the pointer is good only while the component lives,
// and later changes show through it.
EntityRenderDescription* RenderComponent::QueryDescription()
{
    // Colour and opacity are kept as they change (properties, camera fade, modifiers).
    m_description.flags = m_renderFlags;
    m_description.scale = m_finalScale;
    if (auto* model = dynamic_cast<CModelComponent*>(
            GetEntity() != nullptr ? GetEntity()->GetComponent(kModelComponentType) : nullptr)) {
        // The model's box is of its meshes, in the device's axes; the scene places the box in
        // the entity's own (engine) axes, so a mesh's height must not become its north-south
        // extent (a wide flat mesh away from its origin then stood in no visible cell).
        const BoundingBox& bounds = model->GetVisibleBounds();
        // An empty box has its minimum above its maximum. Such a box is passed over, and the
        // bounds from the last usable one stay.
        if (bounds.min.x <= bounds.max.x) m_description.bounds = DeviceBoxToEngineAxes(bounds);
    }
    return &m_description;
}

EntityModelPort* RenderComponent::QueryModel()
{
    WorldEntity* entity = GetEntity();
    return entity != nullptr ? dynamic_cast<EntityModelPort*>(entity->GetComponent(kModelComponentType)) : nullptr;
}

std::uint64_t RenderComponent::OwnerInstanceID() const
{
    return GetEntity() != nullptr ? GetEntity()->instanceID : 0;
}

// Asking twice to watch the same property succeeds without a second registration, because an
// observer that is already listening counts as success. Without an entity or an observer the
// answer is false.
bool RenderComponent::WatchOwnerProperty(std::uint32_t id, PropertyObserver* observer, bool watch)
{
    WorldEntity* entity = GetEntity();
    if (entity == nullptr || observer == nullptr) return false;
    if (!watch) return EntityProperties::RemoveListener(entity, id, observer);
    return EntityProperties::IsListening(entity, observer, id) ||
           EntityProperties::AddListener(entity, id, observer, false);
}

std::uint32_t RenderComponent::CreationClass() const
{
    return GetEntity() != nullptr ? ClassifyCreationType(static_cast<std::uint32_t>(GetEntity()->creationType)) : 0;
}

// Both visibility properties lead here. The changed value is not used by itself; IsEntityShown is
// asked about the entity, and its answer is inverted because the flag means hidden.
void RenderComponent::OnVisibilityPropertiesChanged()
{
    ChangeFlagAndTell(kFlagHidden, !IsEntityShown(GetEntity()), 0x1000u, false, false);
}

// One angle above the threshold is enough to make the tilt object, and it is dropped when neither
// is. While it exists, further changes of the angles leave it alone, so its start time is kept.
void RenderComponent::OnTiltPropertiesChanged()
{
    float pitch = 0.0f, roll = 0.0f;
    ReadFloat(GetEntity(), kTiltPitch, pitch);
    ReadFloat(GetEntity(), kTiltRoll, roll);
    if (pitch > kTiltThreshold || roll > kTiltThreshold) {
        if (m_groundTilt == nullptr) {
            m_groundTilt = std::make_unique<GroundTilt>(Now());
            m_groundTilt->Bind(GetEntity());
            if (m_renderObject != nullptr) m_renderObject->WakeMoved();
        }
    } else {
        m_groundTilt.reset();
    }
}

void RenderComponent::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    // A removed property arrives with an unbound new value, so its id has to come from the old
    // one.
    const PropertyID id = newValue.IsBound() ? newValue.GetPropertyID() : oldValue.GetPropertyID();
    // The boolean flags are handled by the table, and a match ends the method. An inverted row
    // sets its bit when the property is false. A value that is no boolean leaves the flag as it
    // was. Three ids need more than the plain flag and tell the scene object as well.
    for (const RenderFlagRow& row : kRenderFlagRows) {
        if (row.id != id) continue;
        bool on = false;
        if (!newValue.GetBool(on)) return;
        if (row.inverted) on = !on;
        switch (id) {
        case 1051: ChangeFlagAndTell(row.bit, on, 0x800u, false, false); break;
        case 1370: ChangeFlagAndTell(row.bit, on, 0, true, true); break;
        case 2118: ChangeFlagAndTell(row.bit, on, 0x20000u, true, false); break;
        default: SetRenderFlag(row.bit, on); break;
        }
        return;
    }
    switch (id) {
    case 362: {
        std::uint32_t key = 0;
        if (newValue.GetEnum(key)) SetDistanceKey(key, false);
        break;
    }
    case 433:
        // Once true it stays true as far as this method goes: neither a return to the default nor
        // the removal of the property clears it.
        if (newValue.IsBound() && !newValue.IsDefault()) m_nonDefaultLatch = true;
        break;
    case 579: {
        Vec3 colour;
        if (!newValue.GetVector3(colour)) break;
        m_tint[0] = ClampToUnit(colour.x);
        m_tint[1] = ClampToUnit(colour.y);
        m_tint[2] = ClampToUnit(colour.z);
        // The tint carries no opacity of its own; that comes from property 1599 and the camera
        // fade.
        m_tint[3] = 1.0f;
        for (int i = 0; i < 4; ++i)
            m_description.colour[i] = m_tint[i];
        break;
    }
    case kVisibleA:
    case kVisibleB: OnVisibilityPropertiesChanged(); break;
    case kScaleProperty: ApplyScaleTree(); break;
    case kTiltPitch:
    case kTiltRoll: OnTiltPropertiesChanged(); break;
    case 1050: {
        float range = 0.0f;
        if (newValue.GetFloat(range)) SetModifierTimeOffset(range);
        break;
    }
    case 1598: {
        float value = 1.0f;
        // A value that is no float puts this one back to 1, whereas property 1599 below keeps its
        // last opacity in that case.
        m_property1598 = newValue.GetFloat(value) ? value : 1.0f;
        break;
    }
    case 1599: {
        float value = 1.0f;
        if (newValue.GetFloat(value)) m_opacity = ClampToUnit(value);
        m_description.opacity = m_opacity * m_cameraFade;
        break;
    }
    case 1678: newValue.GetEnum(m_property1678); break;
    case 2034: newValue.GetEnum(m_property2034); break;
    case 2691: newValue.GetEnum(m_property2691); break;
    case 2758: newValue.GetBool(m_property2758); break;
    case kAppearanceRecordKey: {
        std::uint32_t key = 0;
        if (newValue.GetEnum(key)) LoadAppearanceRecord(key);
        break;
    }
    case kMeshCombiningAllowed: {
        bool on = false;
        if (!newValue.GetBool(on)) break;
        m_combiningAllowed = on;
        TellModelCombining();
        break;
    }
    // Only crossing the line between empty and filled matters: 0 to 3 enlists, 3 to 5 does nothing
    // and 5 to 0 delists. Without an object nothing is done, since AttachRenderObject reads the
    // count itself.
    case kListCount: {
        const std::int32_t before = IntOrZero(oldValue), after = IntOrZero(newValue);
        if (m_renderObject == nullptr) break;
        if (before <= 0 && after > 0)
            m_renderObject->Enlist();
        else if (before > 0 && after <= 0)
            m_renderObject->Delist();
        break;
    }
    case kAppearanceParts:
    case kMoreAppearanceParts: RebuildVisualParts(nullptr); break;
    default:
        // These are the condition properties noted by the last rebuild. A change of one can swap a
        // part for its alternative, so the parts are built again.
        if (m_visualPartProperties.count(id) != 0) RebuildVisualParts(nullptr);
        break;
    }
}

// Turns one or two property arrays into appearance changes, appended in list order. No list at all
// is a success with no parts; a list of another type fails. A failure in the second list can leave
// parts of the first in the output, so the caller has to clear it.
HRESULT RenderComponent::CollectVisualParts(const PropertyValue* first, const PropertyValue* second,
                                            const std::function<bool(PropertyID)>& conditionTrue,
                                            std::vector<AppearanceChange>& parts, std::set<PropertyID>& conditions)
{
    if (first == nullptr && second == nullptr) return S_OK;
    const bool both = first != nullptr && second != nullptr;
    if (both && (first->GetType() != PropertyType::Array || second->GetType() != PropertyType::Array)) return E_FAIL;
    // A single list always takes the first place, so the type test below covers it whichever
    // argument it came in.
    const PropertyValue* lists[2] = {first != nullptr ? first : second, both ? second : nullptr};
    if (lists[0]->GetType() != PropertyType::Array) return E_FAIL;
    for (const PropertyValue* list : lists) {
        std::uint32_t count = 0;
        if (list == nullptr) continue;
        if (!list->GetArraySize(count)) return E_FAIL;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            AppearanceElement members;
            // An unreadable or incomplete element is skipped and does not fail the list, so one
            // bad entry costs only its own part. An id or value of 0 counts as missing.
            if (!list->GetArrayElement(i, element) || !ReadAppearanceElement(element, members)) continue;
            if (!members.hasDataID || members.dataID == 0 || !members.hasValue || members.value == 0) continue;
            if (!members.hasWeight) continue;
            std::uint32_t partId = members.dataID;
            if (members.hasSecondExtra && members.secondExtra != 0 && members.hasFirstExtra &&
                members.firstExtra != 0) {
                // The condition is noted even when it is false now, because the caller has to
                // listen for it to turn true. An element with id 5, first extra 9 and second extra
                // 700 gives part 9 while property 700 is true, and part 5 otherwise.
                conditions.insert(members.secondExtra);
                if (conditionTrue && conditionTrue(members.secondExtra)) partId = members.firstExtra;
            }
            parts.push_back({partId, members.value, members.weight});
        }
    }
    return S_OK;
}

// Takes off the parts applied last time, reads both lists again and applies the result. The
// caller's flag is only ever set to true, so it has to start as false. An entity with neither list
// succeeds even without a model; with a list but no model the answer is E_FAIL.
HRESULT RenderComponent::RebuildVisualParts(bool* changed)
{
    WorldEntity* entity = GetEntity();
    auto* model =
        entity != nullptr ? dynamic_cast<CModelComponent*>(entity->GetComponent(kModelComponentType)) : nullptr;
    if (!m_visualParts.empty()) {
        if (model != nullptr) {
            // Must happen before the lists are read again, because the model is to lose exactly
            // the changes it was given, and m_visualParts is the only record of them.
            model->RemoveAppearanceChanges(m_visualParts, nullptr);
            if (changed != nullptr) *changed = true;
        }
        m_visualParts.clear();
    }
    PropertyValue first, second;
    const bool hasFirst = entity != nullptr && EntityProperties::Inq(entity, kAppearanceParts, first);
    const bool hasSecond = entity != nullptr && EntityProperties::Inq(entity, kMoreAppearanceParts, second);
    if (!hasFirst && !hasSecond) return S_OK;
    if (model == nullptr) return E_FAIL;
    std::set<PropertyID> seen;
    const HRESULT result = CollectVisualParts(
        hasFirst ? &first : nullptr, hasSecond ? &second : nullptr,
        [entity](PropertyID id) {
            bool on = false;
            return ReadBool(entity, id, on) && on;
        },
        m_visualParts, seen);
    if (FAILED(result)) {
        // Drops what was collected before the failure. These parts never reached the model, so the
        // next rebuild must not try to take them off.
        m_visualParts.clear();
        return result;
    }
    // New conditions are listened to before old ones are let go. If the last set was 700 and 701
    // and the new one is 701 and 702, then 702 is added here, 700 is removed below and 701 stays
    // untouched.
    for (PropertyID id : seen)
        if (!EntityProperties::IsListening(entity, this, id)) EntityProperties::AddListener(entity, id, this, false);
    if (!m_visualParts.empty()) {
        model->AddAppearanceChanges(m_visualParts, nullptr);
        if (changed != nullptr) *changed = true;
    }
    for (PropertyID id : m_visualPartProperties)
        if (seen.count(id) == 0) EntityProperties::RemoveListener(entity, id, this);
    m_visualPartProperties = std::move(seen);
    return S_OK;
}

RenderComponentCounts GetRenderComponentCounts() noexcept
{
    return g_counts;
}

// When memory runs out the caller gets a null component together with E_OUTOFMEMORY; a null out
// pointer is refused before anything is made.
HRESULT CreateClientRenderComponent(EntityConstructionRequest&, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) RenderComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}

Scene* GetRenderComponentScene()
{
    return g_scene != nullptr ? g_scene() : nullptr;
}

void SetRenderComponentScene(Scene* (*scene)())
{
    g_scene = scene;
}

bool HasRenderComponentScene()
{
    return g_scene != nullptr;
}

// Connects the component to the rest of the client: its creator, property hooks, scene source and
// distance lookups. It has to run before the first entity is built, as without the scene source a
// root entity gets no scene object. The offset reset reads its entity unchecked, so it must be
// called with one.
void RegisterClientRenderComponent()
{
    SetVisualOffsetReset([](WorldEntity* entity) {
        if (auto* render = dynamic_cast<RenderComponent*>(entity->GetComponent(RenderComponent::kComponentType)))
            render->SetVisualOffset(Vec3{}, Quaternion::Identity());
    });
    RegisterClassFactoryOnce<RenderComponent>(RenderComponent::ClassId);
    RegisterComponentPropertyHooks(RenderComponent::kComponentType, kRenderRoutedPropertyIds.data(),
                                   static_cast<std::uint32_t>(kRenderRoutedPropertyIds.size()), &RenderHookObserver);
    SetClientComponentCreator(RenderComponent::kComponentType, &CreateClientRenderComponent);
    SetRenderComponentScene(&GetSceneCullingScene);
    RegisterRenderDistanceTableType();
    SetLightLODDistanceSource(&LookUpLodDistance);
    GetDecalVolumeServices().lodDistance = &LookUpLodDistance;
}
