// The placement check's world in the program: the resident landblocks of the block manager
// with the PhysicsSystem's landblock worlds. Installed and removed with the block manager.
//
// Indoor cells have no placement geometry here yet: an indoor position is answered as "world
// data not available" (2), never as an invalid position.
#pragma once

#include "engine/shared/physics/placement/LandblockPlacementWorld.h"

class ResidentBlockPlacementSource final : public PlacementBlockSource {
public:
    bool HasBlockManager() override;
    bool IsLandblockResident(const CellLocation& landblock) override;
    PlacementCell* GetCell(const CellLocation&) override { return nullptr; }
};

// The program's placement world over the resident blocks (indoor positions give no physics).
class BlockPlacementWorld final : public PlacementWorld {
public:
    bool HasBlockManager() override { return m_world.HasBlockManager(); }
    bool GetLandblock(const Position& at, PlacementPhysics*& physics) override;
    PlacementCell* GetCell(const CellLocation& cell) override { return m_world.GetCell(cell); }
    PlacementPhysics* GetPhysicsWorld(const CellLocation& landblock) override
    {
        return m_world.GetPhysicsWorld(landblock);
    }

private:
    ResidentBlockPlacementSource m_source;
    LandblockPlacementWorld m_world{m_source};
};

void InstallBlockPlacementWorld();
void RemoveBlockPlacementWorld();
