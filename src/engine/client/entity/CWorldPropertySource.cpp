#include "engine/client/entity/CWorldPropertySource.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/property/PropertyValue.h"

HRESULT CWorldPropertySource::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == WorldPropertySource::InterfaceId || iid == IID_Base) {
        *out = static_cast<WorldPropertySource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t CWorldPropertySource::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool CWorldPropertySource::SetFromClient(const Position&, const PropertyValue& value)
{
    return value.IsTrait3SevenOrEight() && value.IsTrait3SixOrEight() && Set(value);
}

bool CWorldPropertySource::RemoveFromClient(const Position&, PropertyID id)
{
    PropertyValue bound;
    bound.InitForProperty(id);
    return bound.IsTrait3SevenOrEight() && bound.IsTrait3SixOrEight() && Remove(id);
}

bool RegisterClientWorldPropertySource()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    IUnknown* existing = nullptr;
    if (registry->Lookup(WorldPropertySource::ServiceId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return true;
    }
    auto* source = new CWorldPropertySource();
    const HRESULT result = registry->Register(WorldPropertySource::ServiceId, source);
    if (result >= 0) source->RegisterForBlockChanges();
    source->Release();
    return result >= 0;
}
