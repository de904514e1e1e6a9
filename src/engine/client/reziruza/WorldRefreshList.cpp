/*
 * Collects scene objects in m_objects and re-initialises them in batches held in m_taken. Removal
 * touches both vectors, so an object can go away while a batch is running.
 */
#include "engine/client/reziruza/WorldRefreshList.h"

#include <algorithm>

void WorldRefreshList::AddToRefreshList(SceneObject& object)
{
    m_objects.push_back(&object);
}

void WorldRefreshList::RemoveFromUpdateList(SceneObject& object)
{
    // A requeued object can stand on the list twice.
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), &object), m_objects.end());
    // An object destroyed by another's refresh must not be refreshed after it.
    std::replace(m_taken.begin(), m_taken.end(), &object, static_cast<SceneObject*>(nullptr));
}

std::uint32_t WorldRefreshList::RefreshQueued()
{
    // After the swap, an object queued from inside Initialize waits for the next call instead of
    // extending this batch.
    m_taken.swap(m_objects);
    m_objects.clear();
    std::uint32_t refreshed = 0;
    // Removal nulls entries without resizing, so the index stays valid; three taken with one
    // nulled before its turn returns 2.
    for (std::size_t i = 0; i < m_taken.size(); ++i) {
        SceneObject* object = m_taken[i];
        if (object == nullptr) continue;
        // Marks are cleared before Initialize so that one set during it survives.
        object->ClearFlags(SceneObject::FlagDeferredQueued);
        object->deferredQueued = false;
        object->Initialize();
        ++refreshed;
    }
    m_taken.clear();
    m_refreshed += refreshed;
    return refreshed;
}

void WorldRefreshList::Clear()
{
    for (SceneObject* object : m_objects) {
        object->ClearFlags(SceneObject::FlagDeferredQueued);
        object->deferredQueued = false;
    }
    m_objects.clear();
}
