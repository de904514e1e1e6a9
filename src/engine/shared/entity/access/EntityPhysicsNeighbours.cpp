#include "engine/shared/entity/access/EntityPhysicsNeighbours.h"

#include "core/container/Buffer.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

namespace {

void AppendPhysicsOwners(const Buffer<WorldEntity*>& entities, std::vector<PhysicsBodyOwner*>& out)
{
    for (WorldEntity* entity : entities)
        if (PhysicsComponent* physics = GetPhysicsComponent(entity)) out.push_back(physics);
}

} // namespace

void EntityPhysicsNeighbours::CollectPhysicsEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out)
{
    BlockStateService* service = GetBlockStateService();
    if (service == nullptr) return;
    Buffer<WorldEntity*> entities;
    service->GetEntitiesShadowingBlock(landblock, entities);
    AppendPhysicsOwners(entities, out);
}

void EntityPhysicsNeighbours::AddToPhysicsWorld(PhysicsBodyOwner& owner, PhysicsWorld&)
{
    // The component finds the new world through the world manager like any other loaded one.
    auto* physics = dynamic_cast<PhysicsComponent*>(&owner);
    if (physics != nullptr && physics->IsPlaced()) physics->RefreshBodies();
}

void EntityPhysicsNeighbours::CollectLandblockEntities(const CellLocation& landblock,
                                                       std::vector<PhysicsBodyOwner*>& out)
{
    BlockStateService* service = GetBlockStateService();
    if (service == nullptr) return;
    Buffer<WorldEntity*> entities;
    service->GetEntitiesInBlock(landblock, entities);
    AppendPhysicsOwners(entities, out);
}

void InstallEntityPhysicsNeighbours()
{
    static EntityPhysicsNeighbours neighbours;
    SetPhysicsWorldNeighbours(&neighbours);
}
