#include "engine/client/entity/ClientEntityComponents.h"

#include <new>

#include "core/util/ProcessMode.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"
#include "engine/shared/entity/component/endpoint/LinkedDescComponent.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/property/EntityPropertySource.h"

namespace {

constexpr std::uint32_t kScriptDescriptionType = 69;
// The process mode in which entities run no scripts of their own.
constexpr std::uint32_t kScriptlessProcessMode = 0x80000011u;

using CreationFunction = HRESULT (*)(EntityConstructionRequest& request, EntityComponent** out);

HRESULT CreatePropertySourceComponent(EntityConstructionRequest& request, EntityComponent** out)
{
    auto* source = new (std::nothrow) EntityPropertySource();
    if (source == nullptr) return E_OUTOFMEMORY;
    if (!source->InitStores(request)) {
        source->Release();
        return E_FAIL;
    }
    *out = source;
    return S_OK;
}

HRESULT CreateLinkedDescsComponent(EntityConstructionRequest&, EntityComponent** out)
{
    auto* linked = new (std::nothrow) LinkedDescComponent();
    *out = linked;
    return linked != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateListenerHubComponent(EntityConstructionRequest&, EntityComponent** out)
{
    ListenerComponent* hub = nullptr;
    const HRESULT result = ListenerComponent::CreateInstance(&hub);
    *out = hub;
    return result;
}

HRESULT CreateEndpointComponent(EntityConstructionRequest&, EntityComponent** out)
{
    auto* endpoint = new (std::nothrow) EntityMessageEndpoint();
    *out = endpoint;
    return endpoint != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Calls one creation function and attaches what it made; the entity keeps its own reference.
HRESULT AttachNewComponent(EntityConstructionRequest& request, CreationFunction create)
{
    EntityComponent* component = nullptr;
    const HRESULT result = create(request, &component);
    if (FAILED(result)) {
        if (component != nullptr) component->Release();
        return result;
    }
    request.entity->AttachComponent(component);
    component->Release();
    return S_OK;
}

} // namespace

bool WantsGameComponent(const EntityConstructionRequest& request)
{
    DID did = request.creationInfo ? request.creationInfo->dataID : InvalidDID;
    if (did == InvalidDID) did = request.dataID;
    return did != InvalidDID && DataTypeRegistry::GetTypeOfDID(did) == kScriptDescriptionType &&
           GetProcessModeWord() != kScriptlessProcessMode;
}

HRESULT CreateClientGameComponent(EntityConstructionRequest& request, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    GameComponent* component = nullptr;
    const HRESULT result = CreateGameComponent(request, &component);
    if (FAILED(result)) return result;
    *out = component;
    return S_OK;
}

HRESULT CreateClientEntityComponents(EntityConstructionRequest& request, std::int32_t)
{
    if (request.entity == nullptr) return E_POINTER;
    struct Step {
        bool wanted;
        CreationFunction create;
    };
    const Step steps[] = {
        {true, &CreatePropertySourceComponent},
        {true, &CreateLinkedDescsComponent},
        {true, &CreateListenerHubComponent},
        {true, &CreateEndpointComponent},
        {WantsGameComponent(request), &CreateClientGameComponent},
    };
    for (const Step& step : steps) {
        if (!step.wanted) continue;
        const HRESULT result = AttachNewComponent(request, step.create);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

void RegisterClientEntityComponentCreator()
{
    SetEntityComponentCreator(&CreateClientEntityComponents);
}
