// EntityPhysicsNeighbours: what a landblock physics world asks of the entity code in the
// program. Entities are often placed before their landblock's physics world exists (the world
// comes with the landblock's physics data, later than the objects the server creates in it);
// such an entity stands at its place with no body. When the world is created it lists the
// entities whose shapes reach into the landblock (the block state service's shadow lists) and
// has each build its bodies, so they collide and overlap monitors from then on.
//
// Guarantees: only entities with a physics component are listed; an entity that is not placed
// builds nothing. The occupancy notices go to the process's landblock manager and the new
// world's notice to the monitor system service (nothing while either is missing). Main thread
// only.
#pragma once

#include <vector>

#include "engine/shared/physics/world/PhysicsNeighbours.h"

class EntityPhysicsNeighbours final : public PhysicsWorldNeighbours {
public:
    void NotifyWorldOccupied(const CellLocation& landblock) override;
    void NotifyWorldVacated(const CellLocation& landblock) override;
    void NotifyPhysicsWorldCreated(const CellLocation& landblock) override;
    void CollectPhysicsEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out) override;
    void AddToPhysicsWorld(PhysicsBodyOwner& owner, PhysicsWorld& world) override;
    void CollectLandblockEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out) override;
};

// Installs the program's instance as the physics worlds' neighbours; the client's start-up
// calls it beside the block state service.
void InstallEntityPhysicsNeighbours();
