/*
 * Starts the watcher during construction and keeps only the id of the entity it attaches.
 */
#include "game/client/ui/panels/GameElement_WatchedSmall.h"

#include "engine/shared/entity/WorldEntity.h"

GameElement_WatchedSmall::GameElement_WatchedSmall(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    BindWatcher();
}

void GameElement_WatchedSmall::OnEntityAttached(WorldEntity* entity)
{
    m_watched = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

// The entity that leaves is not compared with m_watched; each detach resets the id.
void GameElement_WatchedSmall::OnEntityDetached(WorldEntity*)
{
    m_watched = kInvalidEntityInstanceID;
}
