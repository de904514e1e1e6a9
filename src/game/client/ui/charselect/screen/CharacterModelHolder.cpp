/*
 * Creates a character entity through the entity factory, dresses it in a stored visual and hands
 * it to the owner. Request marks the holder active and passes itself as the callback;
 * OnEntityCreated merges the visual, and Deliver passes the entity on while the holder is still
 * active, so an entity arriving after Cancel is dropped. Factory and model access go through one
 * service object that SetCharacterModelService can replace.
 */
#include "game/client/ui/charselect/screen/CharacterModelHolder.h"

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/WorldEntityFactory.h"
#include "engine/shared/entity/component/model/ModelComponent.h"

namespace {

CharacterModelService* g_modelService = nullptr;

InterfaceHolder<WorldEntityFactory> ModelEntityService()
{
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    return factory;
}

} // namespace

std::uint32_t CharacterModelService::Request(EntityCreationInfo* info, EntityCreationCallback* callback)
{
    InterfaceHolder<WorldEntityFactory> factory = ModelEntityService();
    // Handle 0 stands for no request, which is why CharacterModelHolder::Cancel skips it.
    return factory ? factory->CreateFromCreationInfoAsync(info, callback, 1) : 0;
}

void CharacterModelService::Cancel(std::uint32_t handle)
{
    InterfaceHolder<WorldEntityFactory> factory = ModelEntityService();
    if (factory) factory->CancelCreationRequest(handle);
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

// Leaves out untouched when it returns false, so OnEntityCreated then merges the stored visual
// into an empty description.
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
    // The count is copied to a local because no member may be read after delete this.
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

void CharacterModelHolder::SetVisual(const VisualDesc& visual)
{
    // Emptied first so that nothing of an earlier visual remains. The separate flag lets even an
    // empty description count as set.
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
    // Set before the call, since the service may deliver during it and Deliver would drop the
    // entity while the flag is off.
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
    // The request is over, so a later Cancel must not pass on its spent handle.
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
    // The entity's own visual is the base and the stored one is merged onto it, so ApplyVisual
    // receives one whole description.
    VisualDesc merged;
    GetCharacterModelService().GetVisual(*entity, merged);
    merged.Merge(m_visual);
    GetCharacterModelService().ApplyVisual(*entity, merged);
    Deliver(entity);
}

void CharacterModelHolder::Deliver(WorldEntity* entity)
{
    if (!m_active) return;
    // Cleared before the owner is called; clearing it afterwards would wipe the flag of a request
    // the owner starts from inside OnModelCreated.
    m_active = false;
    m_owner.OnModelCreated(entity);
}
