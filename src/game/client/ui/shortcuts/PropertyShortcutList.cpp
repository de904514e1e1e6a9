/*
 * Fills a shortcut list from an array property of the local player. UpdateChildren binds the
 * entity watcher, OnEntityAttached remembers the player's id and listens to the property named by
 * the layout, and the listener calls trigger Rebuild. GetShortcutEntries then reads the ids afresh
 * from the player, so no copy of them is kept here.
 */
#include "game/client/ui/shortcuts/PropertyShortcutList.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

PropertyShortcutList::~PropertyShortcutList()
{
    UnbindWatcher();
    // The player is looked up by id, so one that has already left the world is simply skipped.
    if (WorldEntity* player = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(player, this);
}

PropertyID PropertyShortcutList::GetWatchedProperty() const
{
    std::uint32_t id = 0;
    return GetEnumProperty(kWatchedProperty, id) ? id : 0;
}

// Once the watcher is bound or waiting, later calls only rebuild, and only while the watched
// player exists.
void PropertyShortcutList::UpdateChildren()
{
    ShortcutViewListElement::UpdateChildren();
    // The list box is known only now: binding here lets a player already in the world fill it.
    if (GetBinding().GetWatcher() == nullptr && !GetBinding().IsWaitingForPlayer()) BindWatcher();
    else if (GetEntityByInstanceID(m_watched) != nullptr) Rebuild();
}

void PropertyShortcutList::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_watched = entity->instanceID;
    const PropertyID id = GetWatchedProperty();
    if (id != 0) EntityProperties::AddListener(entity, id, this, true);
}

void PropertyShortcutList::OnEntityDetached(WorldEntity* entity)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    m_watched = kInvalidEntityInstanceID;
}

// The property's value as it stands when the listener is added arrives here: without a rebuild
// the list would stay empty until the property next changed.
void PropertyShortcutList::OnPropertyAdded(void*, const PropertyValue&)
{
    Rebuild();
}

void PropertyShortcutList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    Rebuild();
}

// Appends the array's unsigned elements and skips others: 5, a text, 9 gives 5, 9. False means
// nothing was added, be it for want of a player, a property or a usable element.
bool PropertyShortcutList::GetShortcutEntries(std::vector<std::uint32_t>& out)
{
    WorldEntity* player = GetEntityByInstanceID(m_watched);
    const PropertyID id = GetWatchedProperty();
    if (player == nullptr || id == 0) return false;
    PropertyValue value;
    if (!EntityProperties::Inq(player, id, value) || value.GetType() != PropertyType::Array) return false;
    std::uint32_t count = 0;
    value.GetArraySize(count);
    // The caller's vector may already hold entries, so success is judged by growth.
    const std::size_t before = out.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t dataId = 0;
        if (value.GetArrayElement(i, element) && element.GetType() == PropertyType::UInt32 && element.GetUInt(dataId))
            out.push_back(dataId);
    }
    return out.size() > before;
}
