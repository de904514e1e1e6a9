/*
 * Collects the entity descriptions linked to an entity's template when that entity is constructed,
 * using a process-wide finder function. The finder has to be installed before then, because
 * entities constructed earlier are not revisited. Without a finder or a template id the list stays
 * empty and construction still succeeds.
 */
#include "engine/shared/entity/component/endpoint/LinkedDescComponent.h"

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"

namespace {

LinkedDescFinder g_finder = nullptr;

} // namespace

void SetLinkedDescFinder(LinkedDescFinder finder) noexcept
{
    g_finder = finder;
}
bool HasLinkedDescFinder() noexcept { return g_finder != nullptr; }

void LinkedDescComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    if (entity == nullptr || entity != GetEntity() || entity->GetCreationInfo() == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    const InstanceID templateId = entity->GetTemplateInstanceID();
    if (templateId != kInvalidEntityInstanceID && g_finder != nullptr) {
        std::vector<EntityDesc*> found;
        g_finder(templateId, found);
        for (EntityDesc* desc : found) {
            InterfaceHolder<EntityDesc> holder;
            // Attach takes over the reference that the finder added, so none is added here.
            holder.Attach(desc);
            m_linkedDescs.push_back(std::move(holder));
        }
    }
    result = S_OK;
}

void RegisterLinkedDescComponentClass()
{
    RegisterClassFactoryOnce<LinkedDescComponent>(CLSID_LinkedDescComponent);
}
