/*
 * Maintains a square window of pointers to the held blocks around a centre and a list of blocks
 * touched by terrain edits. SetCentre refills the window from the store, and it never loads a
 * block itself. EditTerrainVertex collects the affected blocks, and NotifyChangedBlocks later
 * passes a code to each one still held.
 */
#include "engine/client/ccell/LandscapeBlockGrid.h"

#include <algorithm>

namespace {

// Coordinates must have passed InRegion first: the narrowing casts would turn -1 into 255, a
// different block.
CellLocation BlockAt(const CellLocation& base, std::int64_t x, std::int64_t y)
{
    CellLocation l;
    l.region = base.region;
    l.instance = base.instance;
    l.blockX = static_cast<std::uint8_t>(x);
    l.blockY = static_cast<std::uint8_t>(y);
    l.cell = CellOutside;
    return l;
}

bool InRegion(std::int32_t region, std::int64_t x, std::int64_t y)
{
    std::int32_t w = 0, h = 0;
    return RegionSize(region, w, h) && x >= 0 && y >= 0 && x < w && y < h;
}

} // namespace

LandBlockStore* LandscapeBlockGrid::Store() const
{
    return m_store != nullptr ? m_store : GetClientLandBlockManager();
}

bool LandscapeBlockGrid::Init()
{
    // Refuses once a grid has been built; Clear makes it possible again. The size 3 is one block
    // on each side of the centre.
    if (!m_grid.empty()) return false;
    m_nearRadius = 1;
    m_gridSize = 3;
    m_farRadius = 0;
    m_distantRadius = 1;
    return true;
}

void LandscapeBlockGrid::SetFarRadius(std::uint32_t r)
{
    m_farRadius = r;
    // Integer division: r = 7 gives 7 / 3 + 1 = 3, and r = 0 gives 1, the value Init sets.
    m_distantRadius = static_cast<std::int32_t>(r / 3 + 1);
}

void LandscapeBlockGrid::SetCentre(const CellLocation& centre)
{
    BuildGrid(centre);
    OnCentreChanged(centre);
    m_centre = CellLocation();
    m_centre.CopyLocation(centre);
}

void LandscapeBlockGrid::Clear()
{
    m_grid.clear();
    m_centre = CellLocation();
}

void LandscapeBlockGrid::BuildGrid(const CellLocation& centre)
{
    // An invalid centre leaves the previous grid untouched.
    if (!centre.IsLocationValid()) return;
    // Signed 64-bit arithmetic lets a centre at 0 give -1, which InRegion then rejects.
    const std::int64_t x0 = static_cast<std::int64_t>(centre.blockX) - m_nearRadius;
    const std::int64_t y0 = static_cast<std::int64_t>(centre.blockY) - m_nearRadius;
    const std::size_t size = static_cast<std::size_t>(std::max(m_gridSize, 0));
    m_grid.assign(size * size, nullptr);
    LandBlockStore* store = Store();
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j) {
            const std::int64_t x = x0 + static_cast<std::int64_t>(i), y = y0 + static_cast<std::int64_t>(j);
            // Index is x offset times size plus y offset, so in a 3 by 3 grid offsets (2, 1) land
            // in slot 7. Slots outside the region or without a held block stay null.
            if (store != nullptr && InRegion(centre.region, x, y))
                m_grid[i * size + j] = store->FindLandBlock(BlockAt(centre, x, y));
        }
}

bool LandscapeBlockGrid::UpdateBlocks()
{
    for (ClientLandBlock* block : m_grid)
        if (block != nullptr) block->RequestRebuild();
    return true;
}

void LandscapeBlockGrid::AddChangedBlock(const CellLocation& block)
{
    // A block is listed once however many of its vertices are edited, so each notification
    // refreshes it once.
    for (const CellLocation& l : m_changed)
        if (l.SameFields(block)) return;
    CellLocation copy;
    copy.CopyLocation(block);
    m_changed.push_back(copy);
}

bool LandscapeBlockGrid::NotifyChangedBlocks(int code)
{
    if (LandBlockStore* store = Store())
        for (const CellLocation& l : m_changed)
            if (ClientLandBlock* block = store->FindLandBlock(l))
                block->RefreshTerrainPhysics(static_cast<std::uint32_t>(code));
    // Only code 1 ends the batch; other codes can be sent first for the same blocks.
    if (code == 1) m_changed.clear();
    return true;
}

bool LandscapeBlockGrid::EditTerrainVertex(const CellLocation& block, std::int32_t row, std::int32_t column, float,
                                           std::uint32_t kind, std::uint32_t)
{
    // The last vertex index on a side: 32 for kinds 1, 11 and 12, otherwise 16. It decides when a
    // vertex lies on the far edge.
    const std::int32_t n = (kind == 1 || kind == 11 || kind == 12) ? 32 : 16;
    if (!block.IsLocationValid()) return false;
    LandBlockStore* store = Store();
    const std::int64_t x = block.blockX, y = block.blockY;
    auto touch = [&](std::int64_t bx, std::int64_t by) {
        if (store == nullptr || !InRegion(block.region, bx, by)) return;
        const CellLocation where = BlockAt(block, bx, by);
        if (store->FindLandBlock(where) != nullptr) AddChangedBlock(where);
    };
    // Edge vertices are shared with neighbours. With kind 1, row 32 and column 0 touch (x, y), (x,
    // y-1), (x+1, y) and the diagonal (x+1, y-1); an inner vertex touches just its own block.
    touch(x, y);
    if (row == 0) touch(x - 1, y);
    if (column == 0) touch(x, y - 1);
    if (row == n) touch(x + 1, y);
    if (column == n) touch(x, y + 1);
    if (row == n && column == n) touch(x + 1, y + 1);
    if (row == n && column == 0) touch(x + 1, y - 1);
    if (row == 0 && column == 0) touch(x - 1, y - 1);
    if (row == 0 && column == n) touch(x - 1, y + 1);
    return true;
}
