/*
 * Implements the interface queries and reference counting that components share: a successful
 * query adds a reference, which the caller gives back through Release.
 */
#include "engine/shared/entity/EntityComponent.h"

namespace entity_component_detail {
constexpr GUID kNoInterface{};
}

const IID& EntityComponentBase::GetOwnInterfaceId() const
{
    return entity_component_detail::kNoInterface;
}

HRESULT EntityComponentBase::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    const IID& own = GetOwnInterfaceId();
    // The null-GUID test keeps a class without an own interface from answering a query for the
    // null id.
    if (iid == EntityComponent::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base ||
        (own != entity_component_detail::kNoInterface && iid == own)) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t EntityComponentBase::Release()
{
    const std::int32_t count = --m_refCount;
    // The count was copied to a local first, because no member may be read after the delete.
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}
