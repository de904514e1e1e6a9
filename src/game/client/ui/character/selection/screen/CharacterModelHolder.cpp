#include "game/client/ui/character/selection/screen/CharacterModelHolder.h"

#include <algorithm>
#include <vector>

#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/model/ModelComponent.h"

namespace {

CharacterModelService* g_modelService = nullptr;

// Models made and not yet in a scene; the stage takes one as it places it.
std::vector<UIEntityPort*>& UnplacedModels()
{
    static std::vector<UIEntityPort*> s_models;
    return s_models;
}

} // namespace

// The model is made at once, so the owner has it before the call returns and there is never a
// request to cancel. Only a scene can place an entity on the stage: it is made by the UI scenes'
// world, which a scene object holds from then on.
std::uint32_t CharacterModelService::Request(EntityCreationInfo* info, EntityCreationCallback* callback)
{
    if (info == nullptr || callback == nullptr) return 0;
    UISceneWorld& world = GetUISceneWorld();
    const InstanceID id = info->instanceID != kInvalidEntityInstanceID ? info->instanceID : world.NewLocalInstanceID();
    UIEntityPort* port = world.CreateEntity(info->dataID, info->initialProperties, id);
    WorldEntity* entity = port != nullptr ? GetEntityByInstanceID(port->GetInstanceID()) : nullptr;
    if (entity == nullptr) {
        if (port != nullptr) world.DestroyEntity(port);
        callback->OnEntityCreated(nullptr, 0, E_FAIL);
        return 0;
    }
    UnplacedModels().push_back(port);
    callback->OnEntityCreated(entity, 0, S_OK);
    return 0;
}

void CharacterModelService::Cancel(std::uint32_t) {}

void CharacterModelService::Settle(WorldEntity& entity)
{
    if (UIEntityPort* port = TakeUnplacedCharacterModel(entity.instanceID)) GetUISceneWorld().DestroyEntity(port);
}

UIEntityPort* TakeUnplacedCharacterModel(InstanceID id)
{
    std::vector<UIEntityPort*>& models = UnplacedModels();
    const auto found = std::find_if(models.begin(), models.end(),
                                    [id](const UIEntityPort* port) { return port->GetInstanceID() == id; });
    if (found == models.end()) return nullptr;
    UIEntityPort* port = *found;
    models.erase(found);
    return port;
}

namespace {

ModelComponent* ModelOf(WorldEntity& entity)
{
    return dynamic_cast<ModelComponent*>(entity.GetComponent(ModelComponent::kComponentType));
}

} // namespace

// The entity's model keeps the merged description and applies it; parts whose data are still
// loading come when they arrive. An entity without a model has nothing to change.
bool CharacterModelService::ApplyVisual(WorldEntity& entity, const VisualDesc& merged)
{
    ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    HRESULT applied = S_OK;
    model->SetVisualDesc(applied, merged, nullptr);
    return true;
}

bool CharacterModelService::GetVisual(WorldEntity& entity, VisualDesc& out)
{
    ModelComponent* model = ModelOf(entity);
    if (model == nullptr) return false;
    out.Assign(model->GetPrivateVisualDesc());
    return true;
}

CharacterModelService& GetCharacterModelService()
{
    static CharacterModelService s_default;
    return g_modelService != nullptr ? *g_modelService : s_default;
}

void SetCharacterModelService(CharacterModelService* service)
{
    g_modelService = service;
}

CharacterModelHolder::CharacterModelHolder(CharacterModelOwner& owner) : m_owner(owner) {}

HRESULT CharacterModelHolder::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == EntityCreationCallback::InterfaceId || iid == OtherInterfaceId) {
        *out = static_cast<EntityCreationCallback*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t CharacterModelHolder::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

void CharacterModelHolder::SetVisual(const VisualDesc& visual)
{
    m_visual.Reset();
    visual.CopyTo(m_visual);
    m_visualSet = true;
}

void CharacterModelHolder::ClearVisual()
{
    m_visual.Reset();
    m_visualSet = false;
}

void CharacterModelHolder::Request(EntityCreationInfo* info)
{
    m_active = true;
    const std::uint32_t handle = GetCharacterModelService().Request(info, this);
    // A delivery during the call leaves no request running.
    m_requestHandle = m_active ? handle : 0;
}

void CharacterModelHolder::Cancel()
{
    if (m_requestHandle != 0) {
        GetCharacterModelService().Cancel(m_requestHandle);
        m_requestHandle = 0;
    }
    m_active = false;
}

void CharacterModelHolder::OnEntityCreated(WorldEntity* entity, std::uint32_t, HRESULT result)
{
    m_requestHandle = 0;
    if (FAILED(result) || entity == nullptr) {
        m_active = false;
        m_owner.OnModelCreated(nullptr);
        return;
    }
    if (!m_visualSet) {
        Deliver(entity);
        return;
    }
    VisualDesc merged;
    GetCharacterModelService().GetVisual(*entity, merged);
    merged.Merge(m_visual);
    GetCharacterModelService().ApplyVisual(*entity, merged);
    Deliver(entity);
}

void CharacterModelHolder::Deliver(WorldEntity* entity)
{
    if (!m_active) return;
    m_active = false;
    m_owner.OnModelCreated(entity);
    if (entity != nullptr) GetCharacterModelService().Settle(*entity);
}
