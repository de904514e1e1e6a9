// CellNeighbourhood: the cell locations relevant around a position — for an interior position
// its cell and the cells it sees (or, in portal mode, those reached through portals among
// them), for an outside position the landblock's interior cells — and whether the outside is
// visible. A position in cell 1 stands for the whole landblock. The set is rebuilt only when
// the position moves to another cell, landblock or instance. Landblock cell data comes from
// the landblock's LBI (data type 46); a block without one gives an empty set. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/position/Position.h"

class LBI;

class CellNeighbourhood {
public:
    // The cell value that stands for the landblock's whole interior.
    static constexpr std::uint16_t kBlockCell = 1;

    explicit CellNeighbourhood(bool portalMode = false, bool includeBlockCell = false);

    void SetPosition(const Position& position);
    void SetPortalMode(bool portalMode);
    bool Contains(const CellLocation& location) const;
    void Rebuild(const Position& position);

    const Position& GetPosition() const noexcept { return m_position; }
    bool IsOutsideVisible() const noexcept { return m_outsideVisible; }
    std::size_t GetCellCount() const noexcept { return m_cells.size(); }

private:
    bool Holds(const CellLocation& location) const;
    void Add(const CellLocation& location);

    Position m_position;
    std::vector<CellLocation> m_cells;
    bool m_outsideVisible = false;
    bool m_portalMode;
    bool m_includeBlockCell;
};

// Finds the LBI of the location's landblock with a reference for the caller (null for none);
// the default reads it from the database. Tests install their own.
using LandblockCellDataLoader = LBI* (*)(const CellLocation& block);
void SetLandblockCellDataLoader(LandblockCellDataLoader loader) noexcept;
