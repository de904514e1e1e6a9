/*
 * Follows an entity id stored in a property of the local player. A listener on that property leads
 * to OnWatchedPropertyChanged, which rereads the id and hands it to ChangeWatchedId; other
 * property changes go on to the base class.
 */
#include "game/client/ui/blocks/services/entity/TrackedEntityPropertyWatcher.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

TrackedEntityPropertyWatcher::~TrackedEntityPropertyWatcher()
{
    // The base part still exists while this body runs, so m_propertyNotices can still be taken off
    // the player.
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_tracking != 0 && player != nullptr) EntityProperties::RemoveListener(player, m_tracking, &m_propertyNotices);
}

void TrackedEntityPropertyWatcher::ListenToTracking(WorldEntity* player)
{
    if (m_tracking == 0 || player == nullptr) return;
    // Setting the property and a later player-ready notice both come here; the check prevents a
    // second registration.
    if (!EntityProperties::IsListening(player, &m_propertyNotices, m_tracking))
        EntityProperties::AddListener(player, m_tracking, &m_propertyNotices, false);
}

void TrackedEntityPropertyWatcher::SetTrackingProperty(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The old listener must go before m_tracking is overwritten, because removal needs the old
    // property id.
    if (m_tracking != 0 && player != nullptr) EntityProperties::RemoveListener(player, m_tracking, &m_propertyNotices);
    m_tracking = id;
    ListenToTracking(player);
    RereadTrackedId();
}

InstanceID TrackedEntityPropertyWatcher::GetTrackedId() const
{
    return ReadEntityInstance(GetLocalPlayerEntity(), m_tracking);
}

void TrackedEntityPropertyWatcher::RereadTrackedId()
{
    // With no tracking property the watched id stays as it was; it is not reset to the invalid id.
    if (m_tracking != 0) ChangeWatchedId(GetTrackedId());
}

void TrackedEntityPropertyWatcher::OnLocalPlayerReady(WorldEntity* player)
{
    // A property set before the player existed gets its listener here, and the target is updated
    // before the base handles the notice.
    ListenToTracking(player);
    RereadTrackedId();
    EntityPropertyWatcher::OnLocalPlayerReady(player);
}

void TrackedEntityPropertyWatcher::OnLocalPlayerLeft(WorldEntity* player)
{
    if (m_tracking != 0) {
        if (WorldEntity* current = GetLocalPlayerEntity()) {
            EntityProperties::RemoveListener(current, m_tracking, &m_propertyNotices);
            m_tracking = 0;
        }
    }
    RereadTrackedId();
    EntityPropertyWatcher::OnLocalPlayerLeft(player);
}

void TrackedEntityPropertyWatcher::OnWatchedPropertyChanged(WorldEntity* entity, const PropertyValue& value)
{
    // The entity test matters: the same property changing on an entity other than the player is
    // ordinary news for the base.
    if (entity != nullptr && IsLocalPlayer(entity) && m_tracking != 0 && value.GetPropertyID() == m_tracking) {
        RereadTrackedId();
        return;
    }
    EntityPropertyWatcher::OnWatchedPropertyChanged(entity, value);
}
