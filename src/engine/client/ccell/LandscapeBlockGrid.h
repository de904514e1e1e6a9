// LandscapeBlockGrid: the landscape's centre block, the square grid of held landblocks
// around it and the radii that the world manager and the block loader read. The block loader
// moves the centre when a batch completes and empties the grid on reset; the world manager
// sets the far radius.
//
// Guarantees: grid entries are never owned (the land block store holds the blocks); entries
// beyond the region's blocks are null; the distant radius is always far radius / 3 + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/shared/position/Position.h"

class LandscapeBlockGrid {
public:
    LandscapeBlockGrid() = default;
    virtual ~LandscapeBlockGrid() = default;
    LandscapeBlockGrid(const LandscapeBlockGrid&) = delete;
    LandscapeBlockGrid& operator=(const LandscapeBlockGrid&) = delete;

    // The store the grid reads held blocks from (the process's client manager when null).
    void SetStore(LandBlockStore* store) { m_store = store; }

    // False on a grid that holds entries; else radii and size of a fresh grid.
    bool Init();
    void SetFarRadius(std::uint32_t r);
    virtual void SetCentre(const CellLocation& centre);
    void Refresh() { SetCentre(CellLocation(m_centre)); }
    void Clear();
    bool UpdateBlocks();
    void AddChangedBlock(const CellLocation& block);
    bool NotifyChangedBlocks(int code);
    // Lists the block of the vertex and, on a border, its neighbours that share it.
    bool EditTerrainVertex(const CellLocation& block, std::int32_t row, std::int32_t column, float value,
                           std::uint32_t kind, std::uint32_t extra);

    void SetNearRadius(std::int32_t radius)
    {
        m_nearRadius = radius;
        m_gridSize = 2 * radius + 1;
    }
    std::int32_t GetNearRadius() const { return m_nearRadius; }
    std::int32_t GetGridSize() const { return m_gridSize; }
    std::uint32_t GetFarRadius() const { return m_farRadius; }
    std::int32_t GetDistantRadius() const { return m_distantRadius; }
    const CellLocation& GetCentre() const { return m_centre; }
    const std::vector<ClientLandBlock*>& GetGrid() const { return m_grid; }
    const std::vector<CellLocation>& GetChangedBlocks() const { return m_changed; }

protected:
    // Called with the new centre before it is stored.
    virtual void OnCentreChanged(const CellLocation&) {}

private:
    void BuildGrid(const CellLocation& centre);
    LandBlockStore* Store() const;

    LandBlockStore* m_store = nullptr;
    CellLocation m_centre;
    std::int32_t m_nearRadius = 0;
    std::int32_t m_gridSize = 0;
    std::uint32_t m_farRadius = 0;
    std::int32_t m_distantRadius = 0;
    std::vector<ClientLandBlock*> m_grid;
    std::vector<CellLocation> m_changed;
};
