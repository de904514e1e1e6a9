/*
 * Connects the physics worlds to the entity side through one installed object. Notices about
 * landblocks and new worlds go out to the landblock manager and the monitor system, and queries
 * come back as the physics owners of the entities the block state service lists. Services are
 * looked up anew on each call, and a missing one makes the call do nothing.
 */
#include "engine/shared/entity/access/EntityPhysicsNeighbours.h"

#include "core/container/Buffer.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"

namespace {

// Appends without clearing out, and skips entities that have no physics component.
void AppendPhysicsOwners(const Buffer<WorldEntity*>& entities, std::vector<PhysicsBodyOwner*>& out)
{
    for (WorldEntity* entity : entities)
        if (PhysicsComponent* physics = GetPhysicsComponent(entity)) out.push_back(physics);
}

} // namespace

namespace {

// The landblock manager service's occupancy interface, with a reference of its own (null while
// no manager is registered).
InterfaceHolder<LandBlockOccupancy> LandBlockManagerService()
{
    InterfaceHolder<LandBlockOccupancy> occupancy;
    if (ServiceRegistry* registry = ServiceRegistry::Get()) {
        void* found = nullptr;
        // The lookup yields an untyped pointer, so the cast relies on this interface id giving a
        // LandBlockOccupancy. Attach adopts the reference received.
        if (SUCCEEDED(registry->LookupInterface(CLSID_ClientLandBlockManager, IID_LandBlockManager, &found)))
            occupancy.Attach(static_cast<LandBlockOccupancy*>(found));
    }
    return occupancy;
}

} // namespace

void EntityPhysicsNeighbours::NotifyWorldOccupied(const CellLocation& landblock)
{
    // The holder lives for the whole statement, so the manager stays referenced during the call.
    if (InterfaceHolder<LandBlockOccupancy> manager = LandBlockManagerService()) manager->NotifyWorldOccupied(landblock);
}

void EntityPhysicsNeighbours::NotifyWorldVacated(const CellLocation& landblock)
{
    if (InterfaceHolder<LandBlockOccupancy> manager = LandBlockManagerService()) manager->NotifyWorldVacated(landblock);
}

void EntityPhysicsNeighbours::NotifyPhysicsWorldCreated(const CellLocation& landblock)
{
    if (MonitorSystem* monitors = MonitorSystem::GetService()) monitors->NotifyPhysicsWorldCreated(landblock);
}

void EntityPhysicsNeighbours::CollectPhysicsEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out)
{
    BlockStateService* service = GetBlockStateService();
    if (service == nullptr) return;
    Buffer<WorldEntity*> entities;
    // Asks for entities shadowing the block, where CollectLandblockEntities asks for those in it.
    service->GetEntitiesShadowingBlock(landblock, entities);
    AppendPhysicsOwners(entities, out);
}

void EntityPhysicsNeighbours::AddToPhysicsWorld(PhysicsBodyOwner& owner, PhysicsWorld&)
{
    // The component finds the new world through the world manager like any other loaded one.
    auto* physics = dynamic_cast<PhysicsComponent*>(&owner);
    // Owners that are not a PhysicsComponent, and unplaced ones, are skipped.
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
    // Static because its address is registered and must stay valid after this function returns;
    // repeated calls register the same object.
    static EntityPhysicsNeighbours neighbours;
    SetPhysicsWorldNeighbours(&neighbours);
}
