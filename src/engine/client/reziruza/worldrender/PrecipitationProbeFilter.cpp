#include "engine/client/reziruza/worldrender/PrecipitationProbeFilter.h"

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

HRESULT PrecipitationProbeFilter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != SerializableObject::InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<PrecipitationProbeFilter*>(this);
    return S_OK;
}

std::uint32_t PrecipitationProbeFilter::Test(const WorldObjectRef& object)
{
    if (!object.IsEntityType()) return 0;
    const WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 0;
    return IgnoresOwned(EntityCreationClass(entity), entity->stateFlags) ? 1 : 0;
}

std::uint32_t PrecipitationProbeFilter::Release()
{
    const std::uint32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

void RegisterPrecipitationProbeFilter()
{
    RegisterClassFactoryOnce<PrecipitationProbeFilter>(CLSID_PrecipitationProbeFilter);
}
