/*
 * Places an entity through the base component, then brings the client's world object records in
 * line with the outcome. The records are reached through one process-wide pointer; while it is
 * null, placement still works and only the bookkeeping is skipped. The component also owns a
 * counted reference to one held object, kept until it is replaced or the component is destroyed.
 */
#include "engine/client/movement/CPhysicsComponent.h"

#include <new>

#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/WorldEntity.h"

namespace client_physics_detail {
ClientWorldObjectRecords* g_records = nullptr;
}

void SetClientWorldObjectRecords(ClientWorldObjectRecords* records) noexcept
{
    client_physics_detail::g_records = records;
}

ClientWorldObjectRecords* GetClientWorldObjectRecords() noexcept
{
    return client_physics_detail::g_records;
}

HRESULT CPhysicsComponent::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == EntityComponent::InterfaceId || iid == SerializableObject::InterfaceId ||
        iid == IID_Base) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t CPhysicsComponent::Release()
{
    // fetch_sub returns the count before the decrement, so a count of 1 gives 0 here and deletes
    // the component; afterwards only the local may be read.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

CPhysicsComponent::~CPhysicsComponent()
{
    if (m_held != nullptr) m_held->Release();
}

std::uint32_t CPhysicsComponent::SetEntityPosition(const ResolvedPosition& position, std::uint32_t mode)
{
    // Read before the base call, which can change the flag: an entity already placed and moved
    // again gives true, so ForgetShapeless runs only when the flag is newly gained.
    const bool hadShape = (GetFlags() & kFlagPlaced) != 0;
    // The engine entry keeps its deferral rules and tells the completion object.
    const std::uint32_t result = PhysicsComponent::SetEntityPosition(position, mode);
    WorldEntity* entity = GetEntity();
    ClientWorldObjectRecords* records = client_physics_detail::g_records;
    if (records != nullptr && entity != nullptr) {
        if (result == kPlacePending)
            records->RecordPendingPlacement(entity->instanceID);
        else if (!hadShape && (GetFlags() & kFlagPlaced) != 0)
            records->ForgetShapeless(entity->instanceID);
    }
    return result;
}

void CPhysicsComponent::SetPreviousPosition(const Position& position)
{
    lastPlacedPosition.CopyLocation(position);
    lastPlacedPosition.frame = position.frame;
}

IUnknown* CPhysicsComponent::GetHeldObject() const
{
    // The caller receives its own reference and must release it; null when nothing is held.
    if (m_held != nullptr) m_held->AddRef();
    return m_held;
}

void CPhysicsComponent::SetHeldObject(IUnknown* object)
{
    if (object == m_held) return;
    // Taken before the old object is released, since that release could otherwise destroy the new
    // one if the old object held its last reference.
    if (object != nullptr) object->AddRef();
    if (m_held != nullptr) m_held->Release();
    m_held = object;
}

HRESULT CreateClientPhysicsComponent(std::uint32_t creationType, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component =
        new (std::nothrow) CPhysicsComponent(static_cast<std::int32_t>(GetCreationTypeGroup(creationType)));
    *out = component;
    // A failed allocation leaves null in the out parameter as well.
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
