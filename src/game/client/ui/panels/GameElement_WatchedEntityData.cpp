/*
 * Records the id of the entity the watcher hands over and resets it on detach.
 */
#include "game/client/ui/panels/GameElement_WatchedEntityData.h"

#include "engine/shared/entity/WorldEntity.h"

GameElement_WatchedEntityData::GameElement_WatchedEntityData(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    // Called in the constructor body, after the members are initialised, so an entity attached at
    // once is not overwritten.
    BindWatcher();
}

void GameElement_WatchedEntityData::OnEntityAttached(WorldEntity* entity)
{
    m_watched = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

void GameElement_WatchedEntityData::OnEntityDetached(WorldEntity*)
{
    m_watched = kInvalidEntityInstanceID;
}
