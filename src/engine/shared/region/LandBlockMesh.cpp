/*
 * Turns a block's height grids and diagonal flags into indexed triangle meshes and answers
 * position queries against them. BuildSurfaceMesh fills vertices, then triangles, then takes a
 * collision tree from the block's cache or asks the registered builder for one. The queries find
 * triangles by arithmetic on the cell grid instead of searching, so they depend on the exact order
 * in which WriteCell stores them. Two array orders meet here: mesh vertices and cells are numbered
 * y * width + x, while height samples and flags in LandBlockData lie at x * width + y.
 */
#include "engine/shared/region/LandBlockMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/shared/region/Region.h"

namespace landblock_mesh_detail {

// Not owned. While it is null BuildCollisionTree returns E_FAIL, and so does BuildSurfaceMesh for
// a surface that needs a new tree.
TerrainTreeBuilder* g_treeBuilder = nullptr;
// A distance in block units, because SideOf brings its normal to unit length before comparing.
constexpr float kSideTolerance = 0.0002f;

// Vertex (2, 1) is number 1 * 33 + 2 = 35, while its height sample and flag sit at 2 * 33 + 1 =
// 67. Mixing the two orders mirrors the terrain across its x = y line.
std::uint16_t VertexNumber(std::uint32_t x, std::uint32_t y)
{
    return static_cast<std::uint16_t>(y * kHeightGridWidth + x);
}

// Projects p onto the line through a and b and measures to that point. A segment of length zero
// takes t = 0, which gives the distance to a and avoids a division by zero.
float SegmentDistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab(b.x - a.x, b.y - a.y, b.z - a.z);
    const Vec3 ap(p.x - a.x, p.y - a.y, p.z - a.z);
    const float length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    float t = length2 > 0.0f ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length2 : 0.0f;
    // Holding t in 0..1 stops at the end points; without it the result would be the distance to
    // the endless line.
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec3 d(ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// -1 behind, 0 on, 1 in front of the vertical plane through a and b.
int SideOf(const Vec3& p, const Vec3& a, const Vec3& b)
{
    // The direction from a to b turned clockwise by a quarter, so the front is the right-hand side
    // when looking from a to b. From (0, 0) to (0, 5) the normal is (5, 0), and points with
    // positive x are in front. Heights play no part.
    float nx = b.y - a.y, ny = -(b.x - a.x);
    const float length = std::sqrt(nx * nx + ny * ny);
    // When a and b share x and y the normal stays zero, the distance is 0 and the point counts as
    // on the plane.
    if (length > 0.0f) {
        nx /= length;
        ny /= length;
    }
    const float distance = nx * (p.x - a.x) + ny * (p.y - a.y);
    return distance > kSideTolerance ? 1 : (distance < -kSideTolerance ? -1 : 0);
}

} // namespace landblock_mesh_detail

using namespace landblock_mesh_detail;

// Stores the bare pointer, so the builder must outlive its registration. Passing null turns tree
// building off again.
void SetTerrainTreeBuilder(TerrainTreeBuilder* builder)
{
    g_treeBuilder = builder;
}

TerrainTreeBuilder* GetTerrainTreeBuilder()
{
    return g_treeBuilder;
}

// Both fills start from a block copy of what every block shares (the vertices' x and y, each
// cell's triangles for its default diagonal) and then write only what this block's data
// changes: the heights, and the cells whose diagonal is set. The per-block work is then one
// height per vertex and a bit test per cell, where building every field costs most of the
// time of making a block resident. The
// grids are read directly, a block at a time; a grid of another shape still goes through the
// accessors, with their clamping.
namespace landblock_mesh_detail {

// The six vertex numbers of one cell relative to its low corner: the first four in first, the
// other two in last.
struct CellPattern {
    std::uint64_t first;
    std::uint32_t last;
};

// A cell's two triangles are six vertex numbers: its low corner a plus fixed offsets (the
// corners b = a + 1, c = a + W, d = a + W + 1), one set per surface and diagonal. Packed in
// the order they lie in memory, the six numbers are one 64-bit and one 32-bit add of a to
// every 16-bit lane (no lane carries: numbers stay below 1,089), stored in two writes.
constexpr std::uint64_t PackFour(std::uint16_t n0, std::uint16_t n1, std::uint16_t n2, std::uint16_t n3)
{
    // The words are copied to memory as they are, so n0 has to occupy the bytes with the lowest
    // address: the low bits on a little-endian machine, the high bits on a big-endian one.
    if constexpr (std::endian::native == std::endian::little)
        return std::uint64_t{n0} | std::uint64_t{n1} << 16 | std::uint64_t{n2} << 32 | std::uint64_t{n3} << 48;
    else
        return std::uint64_t{n0} << 48 | std::uint64_t{n1} << 32 | std::uint64_t{n2} << 16 | std::uint64_t{n3};
}

constexpr std::uint32_t PackTwo(std::uint16_t n0, std::uint16_t n1)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t{n0} | std::uint32_t{n1} << 16;
    else
        return std::uint32_t{n0} << 16 | std::uint32_t{n1};
}

// With 33 vertices per row, cell (2, 1) has a = 35, b = 36, c = 68 and d = 69.
constexpr std::uint16_t kCornerB = 1, kCornerC = kHeightGridWidth, kCornerD = kHeightGridWidth + 1;
// [surface][diagonal]: primary c a d, d a b (diagonal) or c a b, b d c; the secondary surface
// d a c, b a d or b a c, c d b.
constexpr CellPattern kCellPatterns[2][2] = {
    {{PackFour(kCornerC, 0, kCornerB, kCornerB), PackTwo(kCornerD, kCornerC)},
     {PackFour(kCornerC, 0, kCornerD, kCornerD), PackTwo(0, kCornerB)}},
    {{PackFour(kCornerB, 0, kCornerC, kCornerC), PackTwo(kCornerD, kCornerB)},
     {PackFour(kCornerD, 0, kCornerC, kCornerB), PackTwo(0, kCornerD)}},
};

// WriteCell strides by whole cells of 12 bytes and writes 8 + 4 bytes into each; padding in
// SurfaceTriangle would shift the numbers out of place.
static_assert(sizeof(SurfaceTriangle) == 3 * sizeof(std::uint16_t), "triangles are stored back to back");

// Writes the two triangles of cell (x, y) by pattern at the cell's place in out.
inline void WriteCell(unsigned char* out, std::uint32_t x, std::uint32_t y, const CellPattern& pattern)
{
    // The multiplication copies a into each 16-bit lane, so one addition moves the whole pattern
    // to this cell. Cell (2, 1) is number 1 * 32 + 2 = 34 and starts at byte 34 * 12 = 408.
    const std::uint16_t a = VertexNumber(x, y);
    const std::uint64_t first = pattern.first + a * 0x0001000100010001ull;
    const std::uint32_t last = pattern.last + a * 0x00010001u;
    unsigned char* at = out + (y * kCellGridWidth + x) * 2 * sizeof(SurfaceTriangle);
    // Cells are 12 bytes apart, so a 64-bit write is not aligned to 8 bytes in every cell; memcpy
    // allows that where a store through a cast pointer would not.
    std::memcpy(at, &first, sizeof first);
    std::memcpy(at + sizeof first, &last, sizeof last);
}

// The vertices of a flat block at height 0.
const std::vector<Vec3>& GridVertices()
{
    // Built on the first call and only read afterwards. The initialisation of a local static is
    // thread-safe. The spacing is a fixed 5 units and does not come from the region.
    static const std::vector<Vec3> grid = [] {
        std::vector<Vec3> v(kHeightGridSize);
        for (std::uint32_t y = 0; y < kHeightGridWidth; ++y)
            for (std::uint32_t x = 0; x < kHeightGridWidth; ++x)
                v[VertexNumber(x, y)] = Vec3(static_cast<float>(x) * 5.0f, static_cast<float>(y) * 5.0f, 0.0f);
        return v;
    }();
    return grid;
}

// The triangles of a surface whose cells all keep the default diagonal.
const std::vector<SurfaceTriangle>& DefaultTriangles(bool secondary)
{
    // Both tables are made on the first call, whichever surface is asked for. The order, primary
    // then secondary, matches the first index of kCellPatterns.
    static const std::vector<SurfaceTriangle> tables[2] = {
        [] {
            std::vector<SurfaceTriangle> t(2 * kCellAttributeCount);
            for (std::uint32_t y = 0; y < kCellGridWidth; ++y)
                for (std::uint32_t x = 0; x < kCellGridWidth; ++x)
                    WriteCell(reinterpret_cast<unsigned char*>(t.data()), x, y, kCellPatterns[0][0]);
            return t;
        }(),
        [] {
            std::vector<SurfaceTriangle> t(2 * kCellAttributeCount);
            for (std::uint32_t y = 0; y < kCellGridWidth; ++y)
                for (std::uint32_t x = 0; x < kCellGridWidth; ++x)
                    WriteCell(reinterpret_cast<unsigned char*>(t.data()), x, y, kCellPatterns[1][0]);
            return t;
        }()};
    return tables[secondary ? 1 : 0];
}

// Bit y set when the flags of cell (x, y), y = 0..31, hold bit: the flags of one x lie side by
// side (the flag of (x, y) is at x * width + y).
inline std::uint32_t ColumnMask(const std::uint8_t* column, std::uint8_t bit)
{
#if defined(__SSE2__)
    // Two loads of 16 bytes cover the flags of y = 0..31. The 33rd flag of the column belongs to
    // the border vertex, where no cell of this block starts.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + 16));
    const __m128i select = _mm_set1_epi8(static_cast<char>(bit));
    const __m128i zero = _mm_setzero_si128();
    // A lane is all ones where the bit is clear; movemask then takes the inverse.
    const auto clear = [&](__m128i v) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, select), zero)));
    };
    // The second load supplies bits 16 to 31. Flags set at y = 0 and y = 17 give 0x00020001.
    return ~(clear(low) | clear(high) << 16);
#else
    std::uint32_t mask = 0;
    for (std::uint32_t y = 0; y < kCellGridWidth; ++y)
        mask |= static_cast<std::uint32_t>((column[y] & bit) != 0) << y;
    return mask;
#endif
}

} // namespace landblock_mesh_detail

// Any surface number other than kSecondary reads the primary heights. Existing contents of the
// mesh's vertices are overwritten, so the call can be repeated on the same mesh.
void FillSurfaceVertices(std::uint32_t surface, const LandBlockData& data, SurfaceMesh& mesh)
{
    // A resize and a block copy: assign would copy element by element (Vec3 is not trivial).
    mesh.vertices.resize(kHeightGridSize);
    Vec3* const out = mesh.vertices.data();
    std::memcpy(static_cast<void*>(out), GridVertices().data(), kHeightGridSize * sizeof(Vec3));
    const HeightGrid& heightGrid = surface == LandBlockData::kSecondary ? data.secondaryHeights : data.primaryHeights;
    // The direct path needs the full 33 by 33 grid, since it indexes samples without a bounds
    // check. Other shapes take the loop below, where GetHeight clamps the indices and gives 0 for
    // a sample that is absent.
    if (heightGrid.width == kHeightGridWidth && heightGrid.samples.size() >= kHeightGridSize) {
        const float* const heights = HeightSampleTable();
        const std::uint16_t* const samples = heightGrid.samples.data();
        // Samples run by x first: the sample of (x, y) is at x * width + y.
        for (std::uint32_t y = 0; y < kHeightGridWidth; ++y)
            for (std::uint32_t x = 0; x < kHeightGridWidth; ++x)
                out[VertexNumber(x, y)].z = heights[samples[x * kHeightGridWidth + y]];
        return;
    }
    for (std::uint32_t y = 0; y < kHeightGridWidth; ++y)
        for (std::uint32_t x = 0; x < kHeightGridWidth; ++x)
            out[VertexNumber(x, y)].z =
                data.GetHeight(surface, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// Starts again from the default table each time, so a cell whose flag was cleared since the last
// call gets its default diagonal back without extra work.
void FillSurfaceTriangles(std::uint32_t surface, const LandBlockData& data, SurfaceMesh& mesh)
{
    const bool secondary = surface == LandBlockData::kSecondary;
    mesh.triangles.resize(2 * kCellAttributeCount);
    auto* out = reinterpret_cast<unsigned char*>(mesh.triangles.data());
    std::memcpy(out, DefaultTriangles(secondary).data(), 2 * kCellAttributeCount * sizeof(SurfaceTriangle));
    const CellPattern& diagonalPattern = kCellPatterns[secondary ? 1 : 0][1];
    // One flag byte carries both surfaces' diagonals in separate bits. GetCellDiagonal tests the
    // same two bits, and the triangle queries rely on both places agreeing.
    const std::uint8_t diagonalBit = secondary ? 0x01 : 0x80;
    if (data.vertexFlags.size() >= kHeightGridSize) {
        const std::uint8_t* const flags = data.vertexFlags.data();
        for (std::uint32_t x = 0; x < kCellGridWidth; ++x) {
            // Each round handles the lowest set bit and then clears it, so only cells with a set
            // diagonal cost anything. A mask of binary 10100 writes the cells y = 2 and y = 4 of
            // this column.
            for (std::uint32_t mask = ColumnMask(flags + x * kHeightGridWidth, diagonalBit); mask != 0;
                 mask &= mask - 1)
                WriteCell(out, x, static_cast<std::uint32_t>(std::countr_zero(mask)), diagonalPattern);
        }
        return;
    }
    for (std::uint32_t y = 0; y < kCellGridWidth; ++y)
        for (std::uint32_t x = 0; x < kCellGridWidth; ++x)
            if (data.GetCellDiagonal(x, y, secondary)) WriteCell(out, x, y, diagonalPattern);
}

// Fails on an empty mesh, without a registered builder, for a region without a cell size, or when
// the builder returns null; out is then left as it was.
HRESULT BuildCollisionTree(const LandBlockData& data, const SurfaceMesh& mesh,
                           std::unique_ptr<CollisionTreeHolder>& out)
{
    if (!mesh.HasGeometry() || g_treeBuilder == nullptr) return E_FAIL;
    float c = 0.0f;
    if (!Region::GetCellSize(static_cast<std::uint32_t>(data.location.region), c)) return E_FAIL;
    // The tolerances scale with the cell: a size of 5 gives 0.1 per axis here and 0.5 for the
    // scalar below.
    const float axis[4] = {0.02f * c, 0.02f * c, 0.02f * c, 0.0f};
    auto tree = g_treeBuilder->Build(mesh, 0.1f * c, axis);
    if (tree == nullptr) return E_FAIL;
    out = std::make_unique<CollisionTreeHolder>(std::move(tree));
    return S_OK;
}

// S_OK does not promise a tree: it is also the result when building is not allowed or when the
// diagonals are uniform. A failed tree build returns E_FAIL but leaves the finished vertices and
// triangles in out.
HRESULT BuildSurfaceMesh(LandBlockData& data, std::uint32_t surface, bool allowTreeBuild, bool cacheTree,
                         std::unique_ptr<SurfaceMesh>& out)
{
    out.reset(new (std::nothrow) SurfaceMesh());
    if (out == nullptr) return E_OUTOFMEMORY;
    // The result is not checked, because the two fills read only heights and flags. A block whose
    // water description cannot be found still gets its mesh.
    data.PrepareDerivedData();
    FillSurfaceVertices(surface, data, *out);
    FillSurfaceTriangles(surface, data, *out);
    const auto& cached = surface == LandBlockData::kSecondary ? data.secondaryCollisionTree : data.primaryCollisionTree;
    if (cached != nullptr) {
        // The mesh gets its own holder, copied from the cached one, so the block keeps its entry
        // for the next mesh.
        out->tree = std::make_unique<CollisionTreeHolder>(*cached);
        return S_OK;
    }
    if (!allowTreeBuild || data.HasUniformDiagonals(surface)) return S_OK;
    std::unique_ptr<CollisionTreeHolder> holder;
    if (BuildCollisionTree(data, *out, holder) != S_OK) return E_FAIL;
    // The copy for the block must be made before the next line moves the holder into the mesh.
    if (cacheTree) data.SetCollisionTree(surface, std::make_unique<CollisionTreeHolder>(*holder));
    out->tree = std::move(holder);
    return S_OK;
}

LandBlockMesh::LandBlockMesh(LandBlockData* blockData) : data(blockData)
{
    // Paired with the Release in the destructor. Copying is deleted in the class, so one object
    // never releases twice.
    if (data != nullptr) data->AddRef();
}

LandBlockMesh::~LandBlockMesh()
{
    if (data != nullptr) data->Release();
}

HRESULT LandBlockMesh::LoadMesh(bool allowTreeBuild, bool cacheTree)
{
    if (data == nullptr) return E_FAIL;
    // The secondary surface is built even when the primary failed, and the first failure is what
    // the caller sees.
    HRESULT result = BuildSurfaceMesh(*data, LandBlockData::kPrimary, allowTreeBuild, cacheTree, primary);
    if (data->HasSecondarySurface()) {
        const HRESULT second = BuildSurfaceMesh(*data, LandBlockData::kSecondary, allowTreeBuild, cacheTree, secondary);
        if (result == S_OK) result = second;
    }
    return result;
}

float LandBlockMesh::CellSize() const
{
    // Starts from 5 units, the spacing used by GridVertices. The lookup result is not checked, and
    // without a block region 0 is asked for.
    float c = 5.0f;
    Region::GetCellSize(data != nullptr ? static_cast<std::uint32_t>(data->location.region) : 0, c);
    return c;
}

bool LandBlockMesh::GetPrimaryTriangles(std::vector<SurfaceTriangle>& out) const
{
    // Cleared before the test, so a false return leaves the caller with an empty list and not with
    // older triangles.
    out.clear();
    if (primary == nullptr) return false;
    out = primary->triangles;
    return true;
}

bool LandBlockMesh::GetSecondaryTriangles(std::vector<SurfaceTriangle>& out) const
{
    out.clear();
    if (secondary == nullptr) return false;
    out = secondary->triangles;
    return true;
}

// Finds the cell below p and which of its two triangles covers p, from x and y alone. The results
// in cx, cy and half count only when it returns true.
bool LandBlockMesh::LocateTriangle(const Vec3& p, std::uint32_t& cx, std::uint32_t& cy, std::uint32_t& half,
                                   bool secondarySurface) const
{
    if (data == nullptr) return false;
    const float c = CellSize();
    const float fx = std::floor(p.x / c), fy = std::floor(p.y / c);
    // Written as a negated range test so that NaN, which fails each comparison, is refused before
    // the conversion to integers. The value 32 is let through and folded into cell 31 below, so a
    // point exactly on the far edge still finds a cell.
    if (!(fx >= 0.0f && fx <= 32.0f && fy >= 0.0f && fy <= 32.0f)) return false;
    cx = std::min(static_cast<std::uint32_t>(fx), 31u);
    cy = std::min(static_cast<std::uint32_t>(fy), 31u);
    half = 0;
    // Offsets from the cell's low corner decide the half. With a cell size of 5, point (13, 6)
    // lies in cell (2, 1) at ox = 3, oy = 1. A set diagonal runs from a to d and 3 > 1 gives half
    // 1, triangle d a b; the default diagonal runs from b to c and 1 > 5 - 3 is false, giving half
    // 0, triangle c a b. Points on the diagonal take half 0.
    const float ox = p.x - static_cast<float>(cx) * c, oy = p.y - static_cast<float>(cy) * c;
    if (data->GetCellDiagonal(cx, cy, secondarySurface))
        half = ox > oy ? 1 : 0;
    else
        half = oy > c - ox ? 1 : 0;
    return true;
}

bool LandBlockMesh::GetTriangleAt(const Vec3& point, SurfaceTriangle& out) const
{
    std::uint32_t cx = 0, cy = 0, half = 0;
    if (primary == nullptr || !LocateTriangle(point, cx, cy, half, false)) return false;
    // Two triangles per cell and 32 cells per row, matching WriteCell: cell (2, 1) with half 1 is
    // triangle 1 + 64 + 4 = 69.
    const std::uint32_t index = half + cy * 64 + cx * 2;
    if (index >= primary->triangles.size()) return false;
    out = primary->triangles[index];
    return true;
}

// Appends the primary triangles whose ground area comes within r of q, measured in x and y only.
// The caller's list is not cleared, so results of several calls can be gathered.
bool LandBlockMesh::GetTrianglesNear(const Vec3& q, float r, std::vector<SurfaceTriangle>& out) const
{
    if (primary == nullptr || primary->triangles.size() < 2 * kCellAttributeCount) return false;
    const float c = CellSize();
    const float i = 1.0f / c;
    if (q.x - r >= 160.0f || q.y - r >= 160.0f || q.x + r < 0.0f || q.y + r < 0.0f) return false;
    // Has to come before the lambdas below, since converting NaN or infinity to an integer is
    // undefined.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(r)) return false;
    // Both lambdas keep the range inside 0..31. With a cell size of 5, q.x = 12 and r = 4, the
    // edges 8 and 16 give columns 1 to 3.
    auto low = [i](float v) { return v > 0.0f ? std::min(31, static_cast<std::int32_t>(std::floor(v * i))) : 0; };
    auto high = [i](float v) { return v < 159.9998f ? std::max(0, static_cast<std::int32_t>(std::floor(v * i))) : 31; };
    const std::int32_t x0 = low(q.x - r), x1 = high(q.x + r), y0 = low(q.y - r), y1 = high(q.y + r);
    bool ok = true;
    const float r2 = r * r;
    for (std::int32_t cx = x0; cx <= x1; ++cx) {
        for (std::int32_t cy = y0; cy <= y1; ++cy) {
            const float left = static_cast<float>(cx) * c, bottom = static_cast<float>(cy) * c;
            // The vector from q to the nearest point of the cell's square, zero when q is inside.
            // It drops the corner cells of the range that the circle does not reach.
            const float nx = std::clamp(q.x, left, left + c) - q.x, ny = std::clamp(q.y, bottom, bottom + c) - q.y;
            if (nx * nx + ny * ny > r2) continue;
            const std::uint32_t k = static_cast<std::uint32_t>(cy) * kCellGridWidth + static_cast<std::uint32_t>(cx);
            const bool d = data->GetCellDiagonal(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy), false);
            // The corners take q's own height, which removes z from the distances that follow.
            const Vec3 a(left, bottom, q.z), b(left + c, bottom, q.z), cc(left, bottom + c, q.z),
                dd(left + c, bottom + c, q.z);
            const Vec3& s0 = d ? a : b;
            const Vec3& s1 = d ? dd : cc;
            bool take0 = false, take1 = false;
            // The diagonal borders both halves, so a circle that reaches it touches both
            // triangles.
            if (SegmentDistanceSquared(q, s0, s1) <= r2) {
                take0 = take1 = true;
            } else {
                // The circle stays clear of the diagonal and can only touch the half on q's side.
                // With a set diagonal b belongs to the second triangle; with the default one a
                // belongs to the first.
                const int side = SideOf(q, s0, s1);
                if (d)
                    (side == SideOf(b, s0, s1) ? take1 : take0) = true;
                else
                    (side == SideOf(a, s0, s1) ? take0 : take1) = true;
            }
            try {
                if (take0) out.push_back(primary->triangles[2 * k]);
                if (take1) out.push_back(primary->triangles[2 * k + 1]);
            } catch (const std::bad_alloc&) {
                // Running out of memory does not end the search. The result turns false, and out
                // keeps the triangles already added.
                ok = false;
            }
        }
    }
    return ok;
}

// Each list holds 33 + 31 + 32 + 32 = 128 points, one for each border vertex, clockwise seen from
// above and starting at (0, 32). The first point is not repeated at the end.
bool LandBlockMesh::GetPerimeter(std::vector<Vec3>& primaryPoints, std::vector<Vec3>& secondaryPoints) const
{
    if (primary == nullptr || primary->vertices.size() < kHeightGridSize) return false;
    auto walk = [](const SurfaceMesh& mesh, std::vector<Vec3>& out) {
        out.clear();
        for (std::uint32_t x = 0; x <= 32; ++x)
            out.push_back(mesh.vertices[VertexNumber(x, 32)]);
        // Stopping at 1 leaves the corner to the next side and keeps the unsigned counter from
        // wrapping below zero.
        for (std::uint32_t y = 31; y >= 1; --y)
            out.push_back(mesh.vertices[VertexNumber(32, y)]);
        for (std::uint32_t x = 32; x >= 1; --x)
            out.push_back(mesh.vertices[VertexNumber(x, 0)]);
        for (std::uint32_t y = 0; y <= 31; ++y)
            out.push_back(mesh.vertices[VertexNumber(0, y)]);
    };
    walk(*primary, primaryPoints);
    // Without a usable secondary mesh secondaryPoints stays as the caller passed it, and the call
    // still succeeds.
    if (data->HasSecondarySurface() && secondary != nullptr && secondary->vertices.size() >= kHeightGridSize)
        walk(*secondary, secondaryPoints);
    return true;
}

bool LandBlockMesh::OnDataEdited(std::uint32_t kind)
{
    if (data == nullptr) return true;
    // Kind 12 is the height edit that leaves the derived data alone here; kind 1 brings it up to
    // date at once.
    if (kind != 12) data->PrepareDerivedData();
    if (kind == 1 || kind == 11) {
        if (primary != nullptr) FillSurfaceTriangles(LandBlockData::kPrimary, *data, *primary);
        if (secondary != nullptr) FillSurfaceTriangles(LandBlockData::kSecondary, *data, *secondary);
    }
    if (kind == 6 || kind == 7) {
        // PrepareDerivedData returns early while its results are marked ready, so they must be
        // invalidated first to be worked out again.
        data->InvalidateDerived();
        data->PrepareDerivedData();
    }
    return true;
}

bool LandBlockMesh::ApplyEdit(std::uint32_t kind, std::uint32_t x, std::uint32_t y, std::uint32_t value,
                              bool secondarySurface)
{
    if (data == nullptr) return false;
    switch (kind) {
    case 1:
    case 12: {
        if (primary == nullptr || x >= kHeightGridWidth || y >= kHeightGridWidth) return false;
        if (secondarySurface && data->HasSecondarySurface()) {
            data->secondaryHeights.SetSample(x, y, static_cast<std::uint16_t>(value));
            // The vertex is changed in place, which keeps mesh and grid in step without filling
            // all 1,089 vertices again.
            if (secondary != nullptr && secondary->vertices.size() == kHeightGridSize)
                secondary->vertices[VertexNumber(x, y)].z = HeightOfSample(static_cast<std::uint16_t>(value));
        } else if (!secondarySurface) {
            data->primaryHeights.SetSample(x, y, static_cast<std::uint16_t>(value));
            if (primary->vertices.size() == kHeightGridSize)
                primary->vertices[VertexNumber(x, y)].z = HeightOfSample(static_cast<std::uint16_t>(value));
        }
        break;
    }
    case 11:
        if (primary == nullptr || x >= kHeightGridWidth || y >= kHeightGridWidth) return false;
        // Replaces the whole byte, both diagonal bits included, so value must carry the bits that
        // are meant to stay. The triangles change only when OnDataEdited(11) fills them again.
        data->vertexFlags[x * kHeightGridWidth + y] = static_cast<std::uint8_t>(value);
        break;
    case 3:
    case 4:
    case 5:
        // These kinds address the terrain grid and not the height grid, and unlike the height and
        // flag edits they need no mesh.
        if (x >= kTerrainGridWidth || y >= kTerrainGridWidth) return false;
        if (kind == 3) data->SetTerrainType(x, y, value);
        if (kind == 4) data->SetSceneIndex(x, y, value);
        if (kind == 5) data->SetEncounterIndex(x, y, value);
        break;
    default: return false;
    }
    // The height limits and the water test were worked out from the data before the edit, so an
    // accepted edit drops them.
    data->InvalidateDerived();
    return true;
}
