// The program's collision holder of a fully loaded landblock: one PhysicsWorld per block.
//
// PhysicsBlockCollisionFactory is what start-up installs as the block collision factory. A
// full load asks it for a holder, which creates the block's PhysicsWorld (registering it with
// the PhysicsSystem under the block's location, so placement and monitors find it); the
// block's surfaces become landscape bodies over the block's own height grids (the secondary
// surface as the ceiling), and its environment cells become cell bodies over their
// structures' triangles. Releasing the holder at unload takes every body out and deletes the
// world. A light load never asks for a holder, so it never gets a world.
//
// Main thread only; the physics kit must be running while holders live.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/region/EnvCell.h"

class PhysicsWorld;
class CellStructureShapes;
namespace platform::physkit {
class KitRigidBody;
}

class LandBlockPhysicsHolder final : public BlockCollisionHolder, public CellCollisionHost {
public:
    explicit LandBlockPhysicsHolder(const CellLocation& location);
    ~LandBlockPhysicsHolder() override;
    LandBlockPhysicsHolder(const LandBlockPhysicsHolder&) = delete;
    LandBlockPhysicsHolder& operator=(const LandBlockPhysicsHolder&) = delete;

    std::uintptr_t CreateSurfaceCollision(LandBlockData& data, const SurfaceMesh& mesh, std::uint32_t surface) override;
    void DestroySurfaceCollision(std::uintptr_t object) override;
    void Add(std::uintptr_t object) override;
    void Remove(std::uintptr_t object) override;
    void NoteChanged() override {}
    void PublishNewObjects() override {}
    // The block's entities re-normalise their positions against the new cells.
    void CellsBuilt() override;
    // Bodies go into the world as they are made; nothing waits.
    std::uint32_t GetPendingWorkCount() const override { return 0; }
    CellCollisionHost& GetCellHost() override { return *this; }

    std::uint16_t GetInstance() const override { return m_instance; }
    void AddCellStructure(CellStructure* structure, const Position& position, EnvCell& cell) override;

    PhysicsWorld& GetWorld() const noexcept { return *m_world; }

private:
    std::unique_ptr<PhysicsWorld> m_world;
    std::uint16_t m_instance;
    std::vector<platform::physkit::KitRigidBody*> m_inWorld;
};

class PhysicsBlockCollisionFactory final : public BlockCollisionFactory {
public:
    BlockCollisionHolder* CreateHolder(const CellLocation& location) override;
    void ReleaseHolder(BlockCollisionHolder* holder) override;
};

// Start-up installs the program's factory (unless one is installed); shutdown removes it.
void InstallBlockPhysics();
// How many cell structures got their collision bodies in a landblock's physics world.
std::uint32_t GetCellStructureBodyCount();
// How many times a landblock's built cells had its entities re-normalise their positions, and how
// many entity positions those passes re-normalised.
struct CellEntityRefreshCounts {
    std::uint32_t passes = 0;
    std::uint32_t entities = 0;
};
CellEntityRefreshCounts GetCellEntityRefreshCounts();
void RemoveBlockPhysics();

class BlockEndpointSink;
// The residency sink that gives every resident landblock its message address (unless a sink is
// installed already); shutdown removes it. The sink itself, for tests.
void InstallLandblockEndpoints();
void RemoveLandblockEndpoints();
BlockEndpointSink& GetLandblockEndpoints();
