/*
 * Maps positions on the x-z plane to cells that hold one point each, and scatters random points
 * that keep a minimum distance by testing against such a grid. CellOf alone turns a position into
 * a cell, so storing and searching agree about the edges; without cells both return false.
 * ScatterPoints builds a grid for one call, and Serialize reads into a temporary grid through
 * Reset, so saved sizes pass the same checks as script ones.
 */
#include "game/client/records/map/PlacementGrid.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/random/Random.h"

namespace {

bool IsPositiveSize(float v) noexcept
{
    return std::isfinite(v) && v > 0.0f;
}

// All three coordinates must match the marker. A point placed by Store has x of at least 0, so it
// cannot be mistaken for an empty cell.
bool IsEmptyCell(const Vec3& p) noexcept
{
    constexpr float kTolerance = 0.0002f;
    return std::fabs(p.x - PlacementGrid::kEmpty) <= kTolerance &&
           std::fabs(p.y - PlacementGrid::kEmpty) <= kTolerance && std::fabs(p.z - PlacementGrid::kEmpty) <= kTolerance;
}

} // namespace

void PointGrid::Init(std::uint32_t columnCount, std::uint32_t rowCount, const Vec3& fill)
{
    columns = columnCount;
    rows = rowCount;
    emptyPoint = fill;
    points.assign(static_cast<std::size_t>(columns) * rows, fill);
}

bool PlacementGrid::Reset(float width, float depth, float cellSize)
{
    m_width = width;
    m_depth = depth;
    m_cellSize = cellSize;
    // The old cells go before the checks, so a refused size leaves no cells while the size fields
    // already hold the new values.
    m_grid = PointGrid();
    if (!IsPositiveSize(width) || !IsPositiveSize(depth) || !IsPositiveSize(cellSize) || cellSize <= kMinCellSize)
        return false;
    const double columns = std::ceil(static_cast<double>(width) / cellSize);
    const double rows = std::ceil(static_cast<double>(depth) / cellSize);
    // The product is tested in double before the casts, so huge sizes cannot wrap. Width 10, depth
    // 5 and cell size 3 give 4 columns by 2 rows, 8 cells.
    if (columns * rows > kMaxCells) return false;
    m_grid.Init(std::max(1u, static_cast<std::uint32_t>(columns)), std::max(1u, static_cast<std::uint32_t>(rows)),
                EmptyMarker());
    return true;
}

void PlacementGrid::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    Vec3 extents(m_width, 0.0f, m_depth);
    float cellSize = m_cellSize;
    std::uint32_t columns = m_grid.columns;
    std::uint32_t rows = m_grid.rows;
    Vec3 empty = EmptyMarker();
    extents.Serialize(archive);
    SerializeFloatField(archive, cellSize);
    archive.SerializeUInt32(columns);
    archive.SerializeUInt32(rows);
    empty.Serialize(archive);
    std::uint32_t count = static_cast<std::uint32_t>(m_grid.points.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (Vec3& cell : m_grid.points) {
            cell.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }

    // The cells are read into a grid of their own and only then replace this one, so a
    // refused or cut form leaves the grid as it was.
    constexpr std::uint32_t kCellBytes = 12;
    // The product needs 64 bits: a count of 0x15555556 times 12 would wrap to 8 in 32.
    if (std::uint64_t{count} * kCellBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    PlacementGrid read;
    const bool built = read.Reset(extents.x, extents.z, cellSize);
    // A grid without cells is saved with zero counts and may carry sizes that Reset refuses; that
    // form is accepted and keeps those sizes.
    const bool emptyGrid = !built && columns == 0 && rows == 0 && count == 0;
    if (!emptyGrid &&
        (!built || read.m_grid.columns != columns || read.m_grid.rows != rows || read.m_grid.points.size() != count)) {
        archive.SetError(E_FAIL);
        return;
    }
    for (Vec3& cell : read.m_grid.points) {
        cell.Serialize(archive);
        if (archive.IsInError()) return;
    }
    *this = std::move(read);
}

bool PlacementGrid::CellOf(float x, float z, std::uint32_t& column, std::uint32_t& row) const
{
    // The comparisons are negated as a whole so that a NaN coordinate, which fails each of them,
    // has no cell.
    if (m_grid.points.empty() || !(x >= 0.0f && x <= m_width && z >= 0.0f && z <= m_depth)) return false;
    // With width 9 and cell size 3 the columns are 0 to 2; x = 9 divides to 3 and is brought back
    // to 2.
    column = std::min(static_cast<std::uint32_t>(x / m_cellSize), m_grid.columns - 1);
    row = std::min(static_cast<std::uint32_t>(z / m_cellSize), m_grid.rows - 1);
    return true;
}

bool PlacementGrid::CellIndexOf(const Vec3& point, std::uint32_t& index) const
{
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    if (!CellOf(point.x, point.z, column, row)) return false;
    index = row * m_grid.columns + column;
    return true;
}

bool PlacementGrid::Store(const Vec3& point)
{
    std::uint32_t index = 0;
    if (!CellIndexOf(point, index)) return false;
    m_grid.points[index] = point;
    return true;
}

bool PlacementGrid::StoreInEmptyCell(const Vec3& point)
{
    std::uint32_t index = 0;
    if (!CellIndexOf(point, index) || !IsEmptyCell(m_grid.points[index])) return false;
    m_grid.points[index] = point;
    return true;
}

bool PlacementGrid::HasNeighbour(const Vec3& point, float radius) const
{
    std::uint32_t index = 0;
    if (!(radius > 0.0f) || !CellIndexOf(point, index)) return false;
    std::uint32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // Clamping the corners into the area makes both calls succeed. With cell size 1, radius 1.5
    // and x = 5.2 the corners lie at 3.7 and 6.7, so columns 3 to 6 are searched.
    CellOf(std::clamp(point.x - radius, 0.0f, m_width), std::clamp(point.z - radius, 0.0f, m_depth), c0, r0);
    CellOf(std::clamp(point.x + radius, 0.0f, m_width), std::clamp(point.z + radius, 0.0f, m_depth), c1, r1);
    const float limit = radius * radius;
    for (std::uint32_t row = r0; row <= r1; ++row) {
        for (std::uint32_t column = c0; column <= c1; ++column) {
            const Vec3& p = m_grid.points[static_cast<std::size_t>(row) * m_grid.columns + column];
            if (IsEmptyCell(p)) continue;
            const float dx = p.x - point.x;
            const float dy = p.y - point.y;
            const float dz = p.z - point.z;
            if (dx * dx + dy * dy + dz * dz < limit) return true;
        }
    }
    return false;
}

Vec3 PlacementGrid::CellPoint(std::int32_t column, std::int32_t row) const
{
    if (column < 0 || row < 0 || static_cast<std::uint32_t>(column) >= m_grid.columns ||
        static_cast<std::uint32_t>(row) >= m_grid.rows)
        return EmptyMarker();
    return m_grid.points[static_cast<std::size_t>(row) * m_grid.columns + static_cast<std::uint32_t>(column)];
}

bool ScatterPoints(const ScatterSettings& s, RandomGenerator& random, std::vector<Vec3>& points)
{
    if (!IsPositiveSize(s.width) || !IsPositiveSize(s.depth) || !IsPositiveSize(s.minDistance) ||
        !std::isfinite(s.maxDistance) || s.maxDistance < s.minDistance)
        return false;
    PlacementGrid grid;
    // The cell diagonal equals the minimum distance: 2 gives cells of about 1.414. A failure here
    // has drawn no random numbers yet.
    if (!grid.Reset(s.width, s.depth, s.minDistance / std::sqrt(2.0f))) return false;

    const Vec3 first{random.Uniform() * s.width, 0.0f, random.Uniform() * s.depth};
    grid.Store(first);
    points.push_back(first);
    // Indexes into points, which stay valid when push_back moves the storage.
    std::vector<std::size_t> active{points.size() - 1};
    const float spread = (s.maxDistance - s.minDistance) * (s.maxDistance - s.minDistance);
    constexpr float kTurn = 6.2831855f;
    while (!active.empty()) {
        const auto pick = std::min(static_cast<std::size_t>(random.Uniform() * static_cast<float>(active.size())),
                                   active.size() - 1);
        const Vec3 centre = points[active[pick]];
        bool placed = false;
        for (std::int32_t attempt = 0; attempt < s.attempts && !placed; ++attempt) {
            // With distances 2 to 4 spread is 4, and a draw of 0.25 gives 2 + sqrt(1) = 3.
            const float distance = s.minDistance + std::sqrt(random.Uniform() * spread);
            const float angle = random.Uniform() * kTurn;
            const Vec3 candidate{centre.x + distance * std::cos(angle), centre.y, centre.z + distance * std::sin(angle)};
            if (!(candidate.x >= 0.0f && candidate.x <= s.width && candidate.z >= 0.0f && candidate.z <= s.depth))
                continue;
            if (grid.HasNeighbour(candidate, s.minDistance)) continue;
            // Every accepted point keeps its own cell, so no later one can come closer than d.
            if (!grid.StoreInEmptyCell(candidate)) continue;
            points.push_back(candidate);
            active.push_back(points.size() - 1);
            placed = true;
        }
        if (!placed) {
            // The order of active does not matter, so the last index fills the gap. Each round
            // either fills an empty cell or retires an index, which is why the loop ends.
            active[pick] = active.back();
            active.pop_back();
        }
    }
    const auto keep = static_cast<std::size_t>(std::max(s.count, 0));
    if (points.size() >= keep) {
        // The sort covers the whole vector, the caller's earlier entries included. With count 2
        // and z values 5, 1 and 3, the points at 1 and 3 remain.
        std::stable_sort(points.begin(), points.end(), [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
        points.resize(keep);
    }
    return true;
}
