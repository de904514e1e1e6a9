/*
 * Builds and tears down what stands behind a UI preview scene. CreateEntity has the client's
 * factory make a WorldEntity and wraps it in a PreviewEntityPort, which lives until DestroyEntity
 * gives the entity back and deletes the port. PreviewRenderScene records the objects added to it,
 * and Gather turns its entity members into pick results. The counters are plain globals shared by
 * all instances, without locking.
 */
#include "game/client/ui/items/preview/PreviewSceneWorld.h"

#include "core/time/Clock.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/shared/entity/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/WorldEntityFactory.h"

namespace {

constexpr PropertyID kHidesNameplateProperty = 0x10000517;

std::uint32_t g_made = 0;
std::uint32_t g_live = 0;
std::uint32_t g_frames = 0;

} // namespace

bool PreviewEntityPort::SetProperty(const PropertyValue& value)
{
    return m_entity != nullptr && EntityProperties::Set(m_entity, value);
}

// Returns null, with the counters untouched, when there is no factory, the description is invalid
// or the build fails. A returned port must go back through DestroyEntity, which alone lowers the
// live count.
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
    // Drops this function's reference before the result is checked, so the failure return below
    // has nothing left to release.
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
    // The cast is unchecked: the port has to be a PreviewEntityPort, as CreateEntity makes.
    auto* port = static_cast<PreviewEntityPort*>(entity);
    if (port->GetEntity() != nullptr)
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(port->GetEntity(), 1);
    --g_live;
    delete port;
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

void PreviewSceneWorld::RenderScene(UIRenderScenePort&, UICameraPort&, const UISceneRenderParams&, UIScene& scene)
{
    ++g_frames;
    // Called although nothing is drawn, so the scene still gets its step after each frame.
    scene.AfterDrawing();
}

void PreviewRenderScene::AddObject(void* object, std::uint32_t kind, std::uint32_t flags)
{
    if (object == nullptr) return;
    // An object is listed once and its first kind and flags stand: adding it with flags 1 and then
    // 2 keeps 1. RemoveObject relies on this when it stops at the first match.
    for (const Member& member : m_members)
        if (member.object == object) return;
    m_members.push_back({object, kind, flags});
}

void PreviewRenderScene::RemoveObject(void* object)
{
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if (it->object == object) {
            m_members.erase(it);
            return;
        }
}

void PreviewRenderScene::Gather(const std::array<std::uint32_t, 4>&, std::uint8_t,
                                std::vector<std::pair<std::uint32_t, InstanceID>>& out)
{
    // Nothing is drawn yet, so nothing lies under a pick more than another: every entity.
    out.clear();
    // The query and mode play no part. The void pointer is cast back unchecked, so a member of
    // kind kRenderSceneEntity must be a UIEntityPort; PreviewEntityPort::GetRenderObject hands out
    // the port itself.
    for (const Member& member : m_members)
        if (member.kind == kRenderSceneEntity)
            out.emplace_back(member.kind, static_cast<UIEntityPort*>(member.object)->GetInstanceID());
}

void PreviewCamera::ApplyProperties(const PropertyCollection& properties)
{
    // Merges into the settings: keys missing from the collection keep what they had.
    for (auto it = properties.GetMap().Begin(); it != properties.GetMap().End(); ++it) m_settings->Set(it->key, it->value);
}

bool PreviewCamera::SetProperty(const PropertyValue& value)
{
    return m_settings->Set(value);
}

void PreviewLight::ApplyProperties(const PropertyCollection& properties)
{
    for (auto it = properties.GetMap().Begin(); it != properties.GetMap().End(); ++it) m_settings->Set(it->key, it->value);
}

bool PreviewLight::SetProperty(const PropertyValue& value)
{
    return m_settings->Set(value);
}
