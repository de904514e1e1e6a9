// WorldFrillServices: the frill engine's ports over what the client has. Frill records come
// from the ground cover that a landblock's scenery places on single terrain vertices
// (BlockEntities::PlaceVertexScene), one block loaded per landblock the walk reaches and kept
// while it is near; frill sources are shared entities made through the entity factory
// service, with their flags read from the entity's properties; the ground cover is drawn in
// the scene's translucent stage through FrillRenderDevice. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/render/frill/FrillRenderDevice.h"
#include "engine/client/render/frill/FrillSector.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"

class BlockEntities;
class FrillEngine;
class WorldEntity;

// Frill records of a landblock's 17 x 17 vertex grid.
class WorldFrillPlacement final : public FrillPlacementPort {
public:
    // Places a landblock's scenery; null when the data has no such block. The default loads
    // the block's data from the database.
    using BlockLoader = std::unique_ptr<BlockEntities> (*)(const CellLocation& block);
    explicit WorldFrillPlacement(BlockLoader loader = nullptr, std::size_t keep = 16);
    ~WorldFrillPlacement() override;

    bool CellRecords(const CellLocation& block, std::int32_t cellX, std::int32_t cellY,
                     std::vector<FrillRecord>& out) override;
    std::size_t CachedBlocks() const { return m_blocks.size(); }
    std::uint32_t loads = 0;

private:
    struct Block;
    BlockEntities* Find(const CellLocation& block);
    BlockLoader m_loader;
    std::size_t m_keep;
    // Most recently used first.
    std::list<Block> m_blocks;
};

// The mesh a frill source entity shows: its render component's first appearance part.
using FrillEntityMeshSource = std::shared_ptr<const FrillMesh> (*)(WorldEntity* entity);

// Frill source entities through the entity factory service.
class WorldFrillEntities final : public FrillEntityPort {
public:
    explicit WorldFrillEntities(FrillEntityMeshSource meshes = nullptr) : m_meshes(meshes) {}
    ~WorldFrillEntities() override;
    WorldFrillEntities(const WorldFrillEntities&) = delete;
    WorldFrillEntities& operator=(const WorldFrillEntities&) = delete;

    std::uint32_t CreateEntity(std::uint32_t dataId, FrillSource* listener) override;
    void CancelCreation(std::uint32_t handle) override;
    void ReturnEntity(const FrillSourceEntity* entity) override;

    // Called by the creation callback.
    void Complete(class WorldFrillCreation& creation, WorldEntity* entity, std::int32_t status);
    std::size_t HeldEntities() const { return m_held.size(); }
    bool HasMeshSource() const { return m_meshes != nullptr; }

private:
    FrillEntityMeshSource m_meshes;
    std::unordered_map<std::uint32_t, class WorldFrillCreation*> m_pending;
    // An entity a source holds and what the source reads of it.
    struct Held {
        FrillSourceEntity record;
        WorldEntity* entity = nullptr;
    };
    std::vector<std::unique_ptr<Held>> m_held;
};

// The ground cover of the world view: the frill engine drawn through the render device.
class WorldGroundCover final : public SceneGroundCoverPort {
public:
    WorldGroundCover(FrillEngine& engine, FrillRenderDevice::EffectLoader effects = nullptr)
        : m_engine(engine), device(effects)
    {
    }
    void DrawGroundCover(const SceneCamera& camera, const FrustumPlanes& frustum, std::uint32_t queue) override;

private:
    FrillEngine& m_engine;

public:
    FrillRenderDevice device;
};
