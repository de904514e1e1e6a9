/*
 * Records the registrations made for one observer so they can be undone singly, per entity or all
 * together. Add stores only what EntityProperties accepted, and the removals go through Drop,
 * which holds no entity pointer between calls. The observer must outlive this holder, because the
 * destructor still passes it to RemoveListener.
 */
#include "game/client/ui/blocks/services/PropertyListenerRegistrations.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

bool PropertyListenerRegistrations::Add(WorldEntity* entity, PropertyID id)
{
    if (!EntityProperties::AddListener(entity, id, m_observer, false)) return false;
    m_entries.push_back({entity == nullptr, entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID, id});
    return true;
}

void PropertyListenerRegistrations::Drop(const Entry& entry)
{
    // The account has no entity to look up, so its flag is tested before the id is used.
    if (entry.account) {
        EntityProperties::RemoveListener(nullptr, entry.id, m_observer);
    } else if (WorldEntity* entity = GetEntityByInstanceID(entry.entity)) {
        EntityProperties::RemoveListener(entity, entry.id, m_observer);
    }
}

void PropertyListenerRegistrations::Remove(WorldEntity* entity, PropertyID id)
{
    const bool account = entity == nullptr;
    const InstanceID target = account ? kInvalidEntityInstanceID : entity->instanceID;
    // Takes out the first match only: a pair recorded twice needs two calls.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.account == account && e.entity == target && e.id == id;
    });
    if (it == m_entries.end()) return;
    Drop(*it);
    m_entries.erase(it);
}

void PropertyListenerRegistrations::RemoveEntity(InstanceID entity)
{
    // The survivors are gathered in their old order and swapped in at the end, so the loop never
    // erases from the list it walks.
    std::vector<Entry> kept;
    for (const Entry& e : m_entries) {
        if (!e.account && e.entity == entity) Drop(e);
        else kept.push_back(e);
    }
    m_entries.swap(kept);
}

void PropertyListenerRegistrations::RemoveAll()
{
    for (const Entry& e : m_entries) Drop(e);
    m_entries.clear();
}
