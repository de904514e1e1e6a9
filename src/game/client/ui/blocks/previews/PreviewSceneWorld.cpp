#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneFrame.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace {

constexpr PropertyID kHidesNameplateProperty = 0x10000517;

std::uint32_t g_made = 0;
std::uint32_t g_live = 0;
std::uint32_t g_frames = 0;
std::uint32_t g_drawn = 0;
std::uint32_t g_sceneRenders = 0;
std::uint32_t g_backdrops = 0;
// The scene renderer's view slot the previews draw through (the world's are 0, 1 and 3).
constexpr std::uint32_t kPreviewView = 2;

RenderComponent* RenderOf(void* member)
{
    auto* port = dynamic_cast<PreviewEntityPort*>(static_cast<UIEntityPort*>(member));
    WorldEntity* entity = port != nullptr ? port->GetEntity() : nullptr;
    return entity != nullptr ? dynamic_cast<RenderComponent*>(entity->GetComponent(RenderComponent::kComponentType))
                             : nullptr;
}

// Takes a light's object out of the scene it stands in (nothing for one that stands nowhere).
void TakeLightOutOfItsScene(LightSource& source)
{
    SceneObject* object = source.sceneEntry;
    if (object == nullptr) return;
    source.sceneEntry = nullptr;
    if (object->scene != nullptr && Scene::IsLiveScene(object->scene)) object->scene->RemoveObject(object);
}

void TakeLightOut(void* member)
{
    if (auto* light = dynamic_cast<PreviewLight*>(static_cast<UILightPort*>(member)))
        TakeLightOutOfItsScene(light->GetSource());
}

} // namespace

WorldEntity* PreviewEntityPort::GetEntity() const
{
    return m_entity != nullptr && GetEntityByInstanceID(m_id) == m_entity ? m_entity : nullptr;
}

void PreviewEntityPort::PlaceAt(const Frame& frame)
{
    m_frame = frame;
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    // A preview stands in no cell: a placement that needs one would leave the entity where it
    // was, so the new frame is only recorded (its model hears of the move and turns with it).
    ResolvedPosition place;
    place.position.frame = frame;
    place.flags = (place.flags | kPlaceRecordOnly | kPlaceSkipCheck) & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot);
    SetEntityPosition(entity, place, 0);
}

bool PreviewEntityPort::SetProperty(const PropertyValue& value)
{
    WorldEntity* entity = GetEntity();
    return entity != nullptr && EntityProperties::Set(entity, value);
}

UIEntityPort* PreviewSceneWorld::CreateEntity(DID description, const PropertyCollection& properties, InstanceID id)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || description == InvalidDID) return nullptr;
    EntityCreationInfo* info = new EntityCreationInfo();
    info->dataID = description;
    info->instanceID = id;
    info->initialProperties = properties;
    // A preview is the client's own entity: the server and the world never hear of it.
    info->MarkKind81();
    WorldEntity* entity = nullptr;
    const HRESULT result = factory->CreateFromCreationInfo(info, &entity, 0);
    info->Release();
    if (FAILED(result) || entity == nullptr) return nullptr;
    // It stands in a UI scene, not in the world: no nameplate over it.
    PropertyValue hidden(kHidesNameplateProperty);
    hidden.SetBool(true);
    EntityProperties::Set(entity, hidden);
    ++g_made;
    ++g_live;
    return new PreviewEntityPort(entity, entity->instanceID);
}

void PreviewSceneWorld::DestroyEntity(UIEntityPort* entity)
{
    if (entity == nullptr) return;
    auto* port = static_cast<PreviewEntityPort*>(entity);
    if (port->GetEntity() != nullptr)
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(port->GetEntity(), 1);
    --g_live;
    delete port;
}

void PreviewSceneWorld::ForgetEntity(UIEntityPort* entity)
{
    if (entity == nullptr) return;
    --g_live;
    delete static_cast<PreviewEntityPort*>(entity);
}

double PreviewSceneWorld::Now()
{
    return Clock::IsReady() ? Clock::Get()->GetFrameTimerValue() : 0.0;
}

std::uint32_t PreviewSceneWorld::GetMadeCount()
{
    return g_made;
}

std::uint32_t PreviewSceneWorld::GetLiveCount()
{
    return g_live;
}

std::uint32_t PreviewSceneWorld::GetFrameCount()
{
    return g_frames;
}

UIRenderScenePort* PreviewSceneWorld::CreateRenderScene()
{
    return new PreviewRenderScene();
}

UICameraPort* PreviewSceneWorld::CreateCamera()
{
    return new PreviewCamera();
}

UILightPort* PreviewSceneWorld::CreateLight()
{
    return new PreviewLight();
}

std::uint32_t PreviewSceneWorld::GetDrawnFrameCount()
{
    return g_drawn;
}

std::uint32_t PreviewSceneWorld::GetSceneRenderCount()
{
    return g_sceneRenders;
}

bool PreviewSceneWorld::ShadowsAvailable()
{
    const RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Capabilities().stencil;
}

bool PreviewSceneWorld::WorldShadowsAllowed()
{
    WorldRenderer* renderer = WorldRenderer::GetInstance();
    return renderer != nullptr && renderer->Options().AllowMultiPassShadows;
}

void PreviewSceneWorld::BeginSceneRender(bool full)
{
    ++g_sceneRenders;
    SceneRenderState& state = GetSceneRenderState();
    state.sceneDrawnA = state.sceneDrawnB = full;
    state.shadowMapRendered = false;
    UpdateSceneRenderFlags();
}

void PreviewSceneWorld::EndSceneRender()
{
    SceneRenderState& state = GetSceneRenderState();
    state.sceneDrawnA = state.sceneDrawnB = true;
    UpdateSceneRenderFlags();
}

std::int32_t PreviewSceneWorld::RoleOfName(const RefString& name)
{
    std::uint32_t role = 0;
    return EnumMapper::LookupValue(kRoleEnumeration, name, role) ? static_cast<std::int32_t>(role) : 0;
}

void PreviewSceneWorld::RenderScene(UIRenderScenePort& renderScene, UICameraPort& camera,
                                    const UISceneRenderParams& params, UIScene& scene)
{
    ++g_frames;
    auto* own = dynamic_cast<PreviewRenderScene*>(&renderScene);
    auto* eye = dynamic_cast<PreviewCamera*>(&camera);
    RenderDevice* device = GetCurrentRenderDevice();
    if (own != nullptr && own->GetScene() != nullptr && eye != nullptr && device != nullptr &&
        SceneRender::IsInitialised()) {
        const RenderRect& rect = device->GetViewport();
        const float width = static_cast<float>(rect.width), height = static_cast<float>(rect.height);
        Position place;
        place.frame = eye->GetFrame();
        SceneCamera view = eye->GetLens();
        view.SetTransform(place, place.frame.ToMatrix());
        view.worldPosition = place;
        ApplySceneCamera(view, height > 0.0f ? width / height : 0.0f);
        // A preview's camera stands in no cell, so today it keeps its stencil shadows.
        const UISceneRenderParams shadowed = ShadowedParams(*device, params);
        ClearTargets(*device, shadowed);
        DrawBackdrop(params.skyMaterial);
        static SceneRenderParams description;
        // A scene of a few objects in no cell: nothing to cull, no sky, land or weather.
        description.cullingEnabled = false;
        description.showSky = false;
        description.fogEnabled = params.fog;
        description.fogColour = params.fogColour;
        description.fogStart = params.fogStart;
        description.fogEnd = params.fogEnd;
        description.ambientColour = params.ambientUpper;
        description.upperAmbient = params.ambientUpper;
        description.lowerAmbient = params.ambientLower;
        description.rimLightIntensity = params.rimLight;
        description.deshadeStrength = params.deshade;
        // Models are looked at from close by, so nothing of them fades or drops detail.
        description.baseDrawDistance = description.baseShadowDistance = params.drawDistanceScale;
        description.baseDetailDistances[0] = description.baseDetailDistances[1] = params.drawDistanceScale;
        description.shadowsEnabled = params.shadowPasses;
        description.excludeFlag200FromKeyShadows = params.excludeFlag200FromKeyShadows;
        description.markedFirst = shadowed.markedFirst;
        description.stencilMarking = shadowed.shadows;
        description.stencilShadows = description.blobShadows = false;
        description.wantLightPasses = true;
        description.wantPostProcessing = description.environmentEffects = params.full;
        description.wantCoronas = description.wantGlow = params.full;
        description.fadeEnabled = params.fade;
        description.fadeValue = params.fadeValue;
        description.fadeScale = params.full ? params.fadeScale : 1.0f;
        description.postValue = params.postValue;
        description.updateImposters = description.showImposterGroups = params.full;
        description.particlesEnabled = description.showParticles = params.particles;
        description.wantLandscapeLayer = params.landscapeLayer;
        description.decalsEnabled = description.streaksEnabled = description.beamsEnabled = false;
        description.debugOverlaysAllowed = false;
        // Every object of the preview lies in the default cell.
        SceneCullSwitches& switches = GetSceneCullSwitches();
        const bool outdoorOnly = switches.outdoorOnly;
        switches.outdoorOnly = params.outdoorOnly;
        SceneRender::Render(*own->GetScene(), 0, kPreviewView, view, view, description, nullptr);
        switches.outdoorOnly = outdoorOnly;
        ++g_drawn;
    }
    scene.AfterDrawing();
}

UISceneRenderParams PreviewSceneWorld::ShadowedParams(RenderDevice& device, const UISceneRenderParams& params)
{
    // Shadow maps take the place of the stencil shadows where the device renders them.
    UISceneRenderParams shadowed = params;
    if (device.AreShadowMapsActive()) shadowed.shadows = shadowed.markedFirst = false;
    return shadowed;
}

void PreviewSceneWorld::ClearTargets(RenderDevice& device, const UISceneRenderParams& params)
{
    // Marked objects drawn first blend onto the target, so one that keeps what was under the
    // preview starts its colour from transparent black.
    if (params.markedFirst && !params.clearColour) device.Clear(1u, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0, false, true);
    // Depth and stencil are cleared with the target (device flags 8 and 4), so a preview over
    // the world is not hidden behind what the world drew there.
    SceneClearRequest clear;
    clear.colour = params.clearColour;
    clear.depth = params.clearDepthStencil;
    clear.clearColour = params.clearColourValue;
    ClearSceneTargets(device, clear);
}

void PreviewSceneWorld::DrawBackdrop(const void* material)
{
    // The viewport hands its backdrop as the material database object it holds.
    auto* instance = dynamic_cast<MaterialInstance*>(static_cast<DBObject*>(const_cast<void*>(material)));
    if (instance != m_backdrop) {
        m_boundBackdrop.reset();
        if (m_backdrop != nullptr) m_backdrop->Release();
        m_backdrop = instance;
        if (instance != nullptr) {
            instance->AddRef(); // ours
            instance->AddRef(); // the binding's
            m_boundBackdrop = std::make_unique<BoundMaterialInstance>(instance);
        }
    }
    if (m_boundBackdrop == nullptr) return;
    // Behind everything: no depth test or write, over the whole viewport.
    ScreenQuad quad;
    quad.fullViewport = true;
    quad.mapToScreenshotTile = false;
    if (DrawMaterialQuad(*m_boundBackdrop, quad, {})) ++g_backdrops;
}

std::uint32_t PreviewSceneWorld::GetBackdropCount()
{
    return g_backdrops;
}

PreviewRenderScene::PreviewRenderScene()
{
    if (FAILED(Scene::Create(m_scene))) m_scene = nullptr;
}

PreviewRenderScene::~PreviewRenderScene()
{
    for (const Member& member : m_members) {
        if (member.kind == kRenderSceneEntity)
            if (RenderComponent* render = RenderOf(member.object)) render->DetachRenderObject();
        if (member.kind == kRenderSceneLight) TakeLightOut(member.object);
    }
    if (m_scene != nullptr) m_scene->Release();
}

void PreviewRenderScene::AddObject(void* object, std::uint32_t kind, std::uint32_t flags)
{
    if (object == nullptr) return;
    for (const Member& member : m_members)
        if (member.object == object) return;
    m_members.push_back({object, kind, flags});
    if (m_scene == nullptr) return;
    // The entity's model leaves the world's scene for this one.
    if (kind == kRenderSceneEntity)
        if (RenderComponent* render = RenderOf(object)) {
            render->DetachRenderObject();
            render->CreateRenderObject(*m_scene);
        }
    // A light stands in this scene as a light object and lights the models around it.
    if (kind == kRenderSceneLight)
        if (auto* light = dynamic_cast<PreviewLight*>(static_cast<UILightPort*>(object)))
            if (light->GetSource().sceneEntry == nullptr)
                m_scene->CreateObject(static_cast<LightSourcePort*>(&light->GetSource()), SceneObject::KindLight, flags,
                                      0, 0, 0, true);
}

void PreviewRenderScene::RemoveObject(void* object)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if (it->object == object) {
            if (it->kind == kRenderSceneEntity)
                if (RenderComponent* render = RenderOf(object)) render->DetachRenderObject();
            if (it->kind == kRenderSceneLight) TakeLightOut(object);
            m_members.erase(it);
            return;
        }
}

void PreviewRenderScene::Gather(const std::array<std::uint32_t, 4>& query, std::uint8_t mode,
                                std::vector<std::pair<std::uint32_t, InstanceID>>& out)
{
    // The query is the pick's screen rectangle {left, top, right, bottom}; the cast runs through
    // this scene's own database, and the world's comes back after it.
    out.clear();
    if (m_scene == nullptr) return;
    SpatialDatabase* world = ScenePick::GetWorldDatabase();
    ScenePick::SetWorldDatabase(&m_scene->spatialDatabase);
    Buffer<SceneObject*> objects;
    const PickRectangle rectangle{static_cast<std::int32_t>(query[0]), static_cast<std::int32_t>(query[1]),
                                  static_cast<std::int32_t>(query[2]), static_cast<std::int32_t>(query[3])};
    ScenePick::Run(rectangle, mode != 0, false, 0, 0, objects);
    ScenePick::SetWorldDatabase(world);
    for (SceneObject* object : objects) {
        auto* entity = dynamic_cast<EntitySceneObject*>(object->root != nullptr ? object->root : object);
        if (entity == nullptr || entity->component == nullptr) continue;
        for (const Member& member : m_members) {
            if (member.kind != kRenderSceneEntity) continue;
            RenderComponent* render = RenderOf(member.object);
            if (render == nullptr || static_cast<EntityRenderComponentPort*>(render) != entity->component) continue;
            const InstanceID id = static_cast<UIEntityPort*>(member.object)->GetInstanceID();
            const bool listed = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.second == id; });
            if (!listed) out.emplace_back(member.kind, id);
            break;
        }
    }
}

void PreviewCamera::ApplyProperties(const PropertyCollection& properties)
{
    for (auto it = properties.GetMap().Begin(); it != properties.GetMap().End(); ++it) m_settings->Set(it->key, it->value);
    (void)ApplyCameraProperties(m_lens, properties);
}

bool PreviewCamera::SetProperty(const PropertyValue& value)
{
    if (!m_lens.SetProperty(value)) return false;
    return m_settings->Set(value);
}

PreviewLight::PreviewLight() : m_source(new LightSource()) {}

PreviewLight::~PreviewLight()
{
    // The render scene takes its lights out before they go; one still standing in a live scene
    // would be lit from a light that no longer exists.
    TakeLightOutOfItsScene(*m_source);
    m_source->Release();
}

void PreviewLight::ApplyProperties(const PropertyCollection& properties)
{
    m_source->ApplyProperties(properties);
}

void PreviewLight::SetPosition(const Vec3& origin)
{
    m_origin = origin;
    m_source->worldPosition.frame.origin = origin;
}

bool PreviewLight::SetProperty(const PropertyValue& value)
{
    return m_source->ApplyProperty(value);
}

// A UI scene's entity listener: the entity service tells it when a watched entity is being
// destroyed, and the scene lets go of its object first. The scene outlives its watches; the
// listener forgets the scene once it watches nothing.
class PreviewEntityListener final : public EntityLifecycleObserver {
public:
    PreviewEntityListener(PreviewSceneWorld& world, UIScene& scene) : m_world(world), m_scene(&scene) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != EntityLifecycleObserver::InterfaceId && iid != IID_Base) return E_NOINTERFACE;
        AddRef();
        *out = this;
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    void OnEntityConstructed(WorldEntity*, std::int32_t) override {}
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t) override
    {
        if (m_scene == nullptr || entity == nullptr) return;
        UIScene* scene = m_scene;
        const InstanceID id = entity->instanceID;
        scene->OnEntityRemoved(id);
        m_world.WatchEntity(*scene, id, false);
    }
    void Detach() { m_scene = nullptr; }

private:
    ~PreviewEntityListener() override = default;
    PreviewSceneWorld& m_world;
    UIScene* m_scene;
    std::uint32_t m_references = 1;
};

PreviewSceneWorld::PreviewSceneWorld() = default;

PreviewSceneWorld::~PreviewSceneWorld()
{
    m_boundBackdrop.reset();
    if (m_backdrop != nullptr) m_backdrop->Release();
    WorldEntityFactory* factory = GetEntityFactory();
    for (auto& [scene, watch] : m_watches) {
        if (factory != nullptr) factory->RemoveObserverEverywhere(watch.listener);
        watch.listener->Detach();
        watch.listener->Release();
    }
}

void PreviewSceneWorld::WatchEntity(UIScene& scene, InstanceID id, bool watch)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || id == kInvalidEntityInstanceID) return;
    if (watch) {
        SceneWatch& entry = m_watches[&scene];
        if (entry.listener == nullptr) entry.listener = new PreviewEntityListener(*this, scene);
        if (entry.ids.insert(id).second) factory->AddObserver(entry.listener, id);
        return;
    }
    const auto found = m_watches.find(&scene);
    if (found == m_watches.end() || found->second.ids.erase(id) == 0) return;
    PreviewEntityListener* listener = found->second.listener;
    factory->RemoveObserver(listener, id);
    if (!found->second.ids.empty()) return;
    listener->Detach();
    listener->Release();
    m_watches.erase(found);
}

std::size_t PreviewSceneWorld::WatchedCount(const UIScene& scene) const
{
    const auto found = m_watches.find(&scene);
    return found != m_watches.end() ? found->second.ids.size() : 0;
}
