/*
 * Keeps the list of cells that matter around one position and answers whether another location
 * falls within it. SetPosition compares the new position with the stored one and hands real
 * changes to Rebuild, which asks g_loader for the landblock's LBI and refills m_cells through Add.
 * Contains then reads m_cells, m_outsideVisible and m_position together, so Rebuild updates all
 * three in one pass.
 */
#include "engine/shared/physics/query/CellNeighbourhood.h"

#include <algorithm>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace cellneighbourhood_detail {

LBI* LoadFromDatabase(const CellLocation& location)
{
    // The lookup key carries CellOutside, so every cell of a landblock leads to the same LBI.
    CellLocation block = location;
    block.cell = CellOutside;
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LBI::kDataType, block, did)) return nullptr;
    return GetDBObjectAs<LBI>(did);
}

LandblockCellDataLoader g_loader = &LoadFromDatabase;

bool SameBlock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

CellLocation CellOf(const CellLocation& block, std::uint16_t cell)
{
    CellLocation location;
    location.CopyLocation(block);
    location.cell = cell;
    return location;
}

} // namespace cellneighbourhood_detail

using namespace cellneighbourhood_detail;

void SetLandblockCellDataLoader(LandblockCellDataLoader loader) noexcept
{
    // Null puts the database loader back, so g_loader can be called without a check.
    g_loader = loader != nullptr ? loader : &LoadFromDatabase;
}

CellNeighbourhood::CellNeighbourhood(bool portalMode, bool includeBlockCell)
    : m_portalMode(portalMode), m_includeBlockCell(includeBlockCell)
{
    // A position with a nonzero region differs from region 0, so the first such SetPosition
    // rebuilds.
    m_position.region = 0;
}

bool CellNeighbourhood::Holds(const CellLocation& location) const
{
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [&](const CellLocation& c) { return SameBlock(c, location) && c.cell == location.cell; });
}

void CellNeighbourhood::Add(const CellLocation& location)
{
    if (!Holds(location)) m_cells.push_back(CellOf(location, location.cell));
}

void CellNeighbourhood::SetPosition(const Position& position)
{
    const bool sameBlock = SameBlock(position, m_position);
    // Two outside positions in one landblock count as the same cell even when their cell values
    // differ. On this early return m_position keeps the value of the last rebuild.
    const bool sameCell = (position.IsOutside() && m_position.IsOutside()) || position.cell == m_position.cell;
    if (sameBlock && sameCell) return;
    Rebuild(position);
}

void CellNeighbourhood::SetPortalMode(bool portalMode)
{
    if (portalMode == m_portalMode) return;
    m_portalMode = portalMode;
    // Goes straight to Rebuild, because SetPosition would see an unchanged position and return.
    if (m_position.IsLocationValid()) Rebuild(m_position);
}

void CellNeighbourhood::Rebuild(const Position& p)
{
    m_cells.clear();
    m_outsideVisible = p.IsLocationValid() && p.IsOutside();
    if (p.IsLocationValid()) {
        if (m_includeBlockCell) Add(CellOf(p, kBlockCell));
        if (LBI* lbi = g_loader(p)) {
            if (p.IsOutside()) {
                for (auto it = lbi->cellIds.rbegin(); it != lbi->cellIds.rend(); ++it) Add(CellOf(p, *it));
            } else if (p.cell == kBlockCell) {
                Add(p);
            } else if (const LBICellRecord* own = lbi->FindCell(p.cell)) {
                m_outsideVisible = own->linkFlag;
                if (m_portalMode) {
                    // Breadth-first walk over the portals; work grows while it is read, hence the
                    // index. A cell joins only if the starting cell sees it: with links 256 to 257
                    // to 258, cell 258 needs to be in the visible list of 256, not of 257.
                    std::vector<std::uint16_t> work{p.cell};
                    for (std::size_t i = 0; i < work.size(); ++i) {
                        Add(CellOf(p, work[i]));
                        const LBICellRecord* record = lbi->FindCell(work[i]);
                        if (record == nullptr) continue;
                        for (const CellLink& portal : record->links) {
                            const std::uint16_t next = portal.cellID;
                            if (next == CellInvalid || !own->visibleCells.Contains(next)) continue;
                            if (std::find(work.begin(), work.end(), next) == work.end()) work.push_back(next);
                        }
                    }
                } else {
                    Add(p);
                    own->visibleCells.ForEach([&](std::uint16_t cell) {
                        Add(CellOf(p, cell));
                        return true;
                    });
                }
            } else {
                Add(p);
            }
            // Gives back the loader's reference, after the last use of own and record, which point
            // into the LBI.
            lbi->Release();
        }
    }
    m_position = p;
}

bool CellNeighbourhood::Contains(const CellLocation& q) const
{
    if (!m_position.IsLocationValid() || !q.IsLocationValid()) return false;
    if (m_position.region != q.region || m_position.instance != q.instance) return false;
    // Comes before the landblock test, so outside locations of other landblocks in the same region
    // and instance match too.
    if (q.IsOutside() && m_outsideVisible) return true;
    if (!SameBlock(q, m_position)) return false;
    if (m_position.cell == kBlockCell) return true;
    return Holds(q);
}
