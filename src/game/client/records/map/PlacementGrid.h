// PlacementGrid (script value type 4078): a grid over a width × depth area of the x-z plane
// whose cells each remember one point, so a minimum spacing between points can be tested
// against the few cells around a point instead of every point; and ScatterPoints, Bridson's
// Poisson-disc sampling over such a grid.
//
// The sizes come from scripts, so the grid is built only for finite, positive sizes and at most
// kMaxCells cells; otherwise it stays empty and every point has no cell. ScatterPoints adds no
// point when its grid cannot be built, which bounds its output by the grid: with cells of
// d / √2 no two accepted points share a cell.
//
// A point with x in [0, width] and z in [0, depth] lies in cell (floor(x / cell size),
// floor(z / cell size)); a point on the far edge belongs to the last column or row.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

class Archive;
class RandomGenerator;

// The cells of a placement grid: columns × rows points, row-major, each the empty point until
// one is stored.
struct PointGrid {
    // Exactly columns × rows cells, every one holding fill.
    void Init(std::uint32_t columnCount, std::uint32_t rowCount, const Vec3& fill);

    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    Vec3 emptyPoint{};
    std::vector<Vec3> points;
};

class PlacementGrid {
public:
    static constexpr float kMinCellSize = 0.0002f;
    static constexpr std::uint32_t kMaxCells = 1u << 20;
    static constexpr float kEmpty = -1.0f;

    PlacementGrid() = default;
    PlacementGrid(const PlacementGrid&) = default;
    PlacementGrid& operator=(const PlacementGrid&) = default;
    virtual ~PlacementGrid() = default;

    // Stores the sizes and rebuilds the cells, every one empty. False (and no cells) for a
    // size that is not finite and positive, or a grid of more than kMaxCells cells.
    bool Reset(float width, float depth, float cellSize);
    // The point overwrites its cell; false when it has no cell.
    bool Store(const Vec3& point);
    // Store, but false (nothing changed) when the cell already holds a point.
    bool StoreInEmptyCell(const Vec3& point);
    // True when a stored point lies closer than radius (three-dimensional distance); false for a
    // radius that is not positive or a point without cell.
    bool HasNeighbour(const Vec3& point, float radius) const;
    // The point in the cell, or the empty-cell marker when the cell is outside the grid.
    Vec3 CellPoint(std::int32_t column, std::int32_t row) const;
    // The cell index of the point; false when it has none.
    bool CellIndexOf(const Vec3& point, std::uint32_t& index) const;

    // Saved form: the extents as a vector (width, 0, depth), the cell size, the column and row
    // counts (two words), the empty-cell point (read and ignored: empty cells always hold
    // EmptyMarker), then the cells (a 32-bit count and three floats each). Reading builds
    // the grid from the sizes and refuses (E_FAIL, grid unchanged) counts that do not match
    // the grid those sizes give, or cells cut short.
    void Serialize(Archive& archive);

    std::uint32_t Columns() const noexcept { return m_grid.columns; }
    std::uint32_t Rows() const noexcept { return m_grid.rows; }
    float Width() const noexcept { return m_width; }
    float Depth() const noexcept { return m_depth; }
    float CellSize() const noexcept { return m_cellSize; }
    static Vec3 EmptyMarker() noexcept { return Vec3{kEmpty, kEmpty, kEmpty}; }

private:
    bool CellOf(float x, float z, std::uint32_t& column, std::uint32_t& row) const;

    float m_width = 0.0f;
    float m_depth = 0.0f;
    float m_cellSize = 0.0f;
    PointGrid m_grid;
};

struct ScatterSettings {
    std::int32_t count = 0;     // points kept, those with the smallest z
    float width = 0.0f;
    float depth = 0.0f;
    float minDistance = 0.0f;   // d: no two new points closer than this
    float maxDistance = 0.0f;   // e: candidates lie between d and e from their active point
    std::int32_t attempts = 0;  // k: candidates tried per active point before it retires
};

// Appends Poisson-disc points (y = 0 for the first, then copied) to `points`, whose existing
// entries stay at the front and are not spaced against. When the result holds at least
// `count` points it is sorted by z and cut to `count` (a negative count counts as 0). Returns
// false, adding nothing, for settings that are not finite and positive, a maximum distance
// below the minimum, or a grid that cannot be built.
bool ScatterPoints(const ScatterSettings& settings, RandomGenerator& random, std::vector<Vec3>& points);
