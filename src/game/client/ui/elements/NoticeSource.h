// The notice system names an entity by the address of its WorldEntity.
#pragma once

class Entity;
class WorldEntity;

inline Entity* NoticeSourceOf(WorldEntity* entity)
{
    return reinterpret_cast<Entity*>(entity);
}
