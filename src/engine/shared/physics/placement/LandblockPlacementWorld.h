// The placement check's view of the loaded world: landblocks from the block manager (through
// PlacementBlockSource), their physics from the PhysicsSystem's landblock worlds, terrain
// planes from the landscape bodies under a point, and the object test's queries from the
// same kit world. Installed at start-up by the block manager's owner. Main thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/shared/physics/placement/PlacementObjectTest.h"

class PhysicsWorld;

// What the placement check needs of the block manager.
class PlacementBlockSource {
public:
    virtual bool HasBlockManager() = 0;
    virtual bool IsLandblockResident(const CellLocation& landblock) = 0;
    // An indoor cell's geometry (null: the cell cannot be tested).
    virtual PlacementCell* GetCell(const CellLocation& cell) = 0;

protected:
    ~PlacementBlockSource() = default;
};

// A landblock's physics world as the placement check asks it.
class LandblockPlacementPhysics final : public PlacementPhysics {
public:
    explicit LandblockPlacementPhysics(PhysicsWorld& world);
    const CellLocation& GetLandblockLocation() const override { return m_location; }
    bool FindCellContainingPoint(const Vec3& point, std::uint16_t& cell) override;
    bool CollectCellsInBox(const Vec3& minimum, const Vec3& maximum, std::vector<std::uint16_t>& cells) override;
    // The landscape surface straight under or over the point, as a plane.
    bool GetTerrainPlane(const Position& at, float plane[4]) override;
    PlacementObjectQueries* GetObjectQueries() override { return &m_queries; }
    PhysicsWorld& GetWorld() const noexcept { return *m_world; }

private:
    PhysicsWorld* m_world;
    CellLocation m_location;
    KitPlacementQueries m_queries;
};

class LandblockPlacementWorld final : public PlacementWorld {
public:
    explicit LandblockPlacementWorld(PlacementBlockSource& blocks) : m_blocks(blocks) {}
    bool HasBlockManager() override { return m_blocks.HasBlockManager(); }
    bool GetLandblock(const Position& at, PlacementPhysics*& physics) override;
    PlacementCell* GetCell(const CellLocation& cell) override { return m_blocks.GetCell(cell); }
    PlacementPhysics* GetPhysicsWorld(const CellLocation& landblock) override;

private:
    PlacementBlockSource& m_blocks;
    // One view per world, rebuilt when a world at the same landblock was replaced.
    std::unordered_map<const PhysicsWorld*, std::unique_ptr<LandblockPlacementPhysics>> m_views;
};
