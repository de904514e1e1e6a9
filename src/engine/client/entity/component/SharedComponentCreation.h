// The creation rule the model and animation components share: an own instance for the
// creation types that get one, otherwise the instance the class shares under the request's
// key (its description), made and published on first use.
#pragma once

#include <new>

#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/UpdateClock.h"

// T has kComponentType, MakeShared(key) and the given operation that counts one more sharer.
template <class T, void (T::*AddSharer)()>
HRESULT CreateOwnOrSharedComponent(const EntityConstructionRequest& request, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsAllowedTemplateCreationType(static_cast<std::uint32_t>(request.creationType))) {
        T* component = new (std::nothrow) T();
        *out = component;
        return component != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    const SharedComponentObjects::Key key{T::kComponentType, request.dataID};
    if (T* found = dynamic_cast<T*>(SharedComponentObjects::Find(key))) {
        found->AddRef();
        (found->*AddSharer)();
        *out = found;
        return S_OK;
    }
    T* component = new (std::nothrow) T();
    if (component == nullptr) return E_OUTOFMEMORY;
    component->MakeShared(request.dataID);
    SharedComponentObjects::Register(key, static_cast<EntityComponent*>(component));
    *out = component;
    return S_OK;
}
