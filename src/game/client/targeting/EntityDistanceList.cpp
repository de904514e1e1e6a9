/*
 * Collects entities in a reference-counted list, measuring each one against the local player at
 * the moment it is added; distances are not refreshed afterwards.
 */
#include "game/client/targeting/EntityDistanceList.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "game/client/targeting/ReachQueryRequest.h"

HRESULT EntityDistanceList::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != InterfaceId && iid != SerializableObject::InterfaceId && iid != IID_Base) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
}

std::uint32_t EntityDistanceList::Release()
{
    // fetch_sub returns the count before the decrement, so one is taken off again; the holder that
    // gets 0 deletes the list.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void EntityDistanceList::AddEntity(const WorldObjectRef& object)
{
    DistanceEntry entry;
    entry.id = object.instanceID;
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* entity = object.GetEntity();
    float distance = 0.0f;
    // The entry is added even when nothing could be measured, and then keeps its default distance.
    if (player != nullptr && entity != nullptr &&
        ComputeObjectDistance(ShapeFromEntity(player, false, -1.0), ShapeFromEntity(entity, false, -1.0), true,
                              distance))
        entry.distance = distance;
    m_entries.push_back(entry);
}

bool EntityDistanceList::Reserve(std::size_t n)
{
    if (n == 0) {
        // Swapping with an empty temporary also frees the storage, which clear() would keep.
        std::vector<DistanceEntry>().swap(m_entries);
        return true;
    }
    if (n < m_entries.size()) return false;
    m_entries.reserve(n);
    return true;
}
