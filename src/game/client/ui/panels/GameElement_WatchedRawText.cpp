/*
 * Stores the attached entity's id, not its pointer, and returns to the invalid id on a null attach
 * or a detach.
 */
#include "game/client/ui/panels/GameElement_WatchedRawText.h"

#include "engine/shared/entity/WorldEntity.h"

void GameElement_WatchedRawText::OnEntityAttached(WorldEntity* entity)
{
    m_watched = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

void GameElement_WatchedRawText::OnEntityDetached(WorldEntity*)
{
    m_watched = kInvalidEntityInstanceID;
}
