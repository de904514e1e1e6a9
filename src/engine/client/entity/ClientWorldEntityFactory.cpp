#include "engine/client/entity/ClientWorldEntityFactory.h"

#include "core/object/ServiceRegistry.h"

namespace client_entity_factory_detail {
EntityComponentCreator g_creator = nullptr;
}

void SetEntityComponentCreator(EntityComponentCreator creator)
{
    client_entity_factory_detail::g_creator = creator;
}

HRESULT ClientWorldEntityFactory::CreateComponents(EntityConstructionRequest& request, std::int32_t constructionMode)
{
    if (client_entity_factory_detail::g_creator == nullptr) return E_NOTIMPL;
    return client_entity_factory_detail::g_creator(request, constructionMode);
}

bool RegisterClientEntityFactory()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    if (registry->Lookup(WorldEntityFactory::ClassId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return true;
    }
    auto* factory = new ClientWorldEntityFactory();
    const HRESULT result = registry->Register(WorldEntityFactory::ClassId, factory);
    factory->Release();
    return result >= 0;
}

void DestroyAllClientEntities()
{
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    if (factory) factory->DestroyAll(0);
}
