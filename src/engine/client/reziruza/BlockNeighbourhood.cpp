/*
 * Turns a block location and a radius into lists of neighbouring blocks or their ids, and an
 * outline into a drawable line mesh. Loading lists are walked ring by ring, squares column by
 * column, and both walks are clipped to the region's size before a location is built. Nothing is
 * kept between calls. The ring collectors append to the caller's list, while the square listers
 * clear it first. For drawing, OutlineToLines produces the point pairs that BuildLineMesh copies
 * into a vertex buffer.
 */
#include "engine/client/reziruza/BlockNeighbourhood.h"

#include <algorithm>

#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/region/Region.h"

namespace {

bool Contains(const std::vector<CellLocation>& list, const CellLocation& l)
{
    return std::any_of(list.begin(), list.end(), [&](const CellLocation& e) { return e.SameFields(l); });
}

// The casts keep the low eight bits only, so x and y must already be clipped to the region, as
// both walks do. A coordinate of -1 would otherwise turn into block 255.
CellLocation MakeBlock(const CellLocation& centre, std::int64_t x, std::int64_t y)
{
    CellLocation l;
    l.region = centre.region;
    l.instance = centre.instance;
    l.blockX = static_cast<std::uint8_t>(x);
    l.blockY = static_cast<std::uint8_t>(y);
    l.cell = CellOutside;
    return l;
}

// Appends the valid blocks of ring d around (cx, cy) in ring order; false when no valid
// block lies on this ring or any larger one.
bool AppendRing(const CellLocation& centre, std::int64_t cx, std::int64_t cy, std::int64_t w, std::int64_t h,
                std::int64_t d, std::vector<CellLocation>& out)
{
    // The maximum is the distance from the centre to the farthest border. In a region of 255 by
    // 255 with the centre at (10, 20) it is 244, so ring 245 and all larger ones are empty.
    if (d > std::max({cx, cy, w - 1 - cx, h - 1 - cy})) return false;
    // Offsets are clipped, not the ring number. With cx = 1 and d = 3, i starts at -1, so the left
    // side of the ring at i = -3 drops out of the walk.
    const std::int64_t iFirst = std::max(-d, -cx), iLast = std::min(d, w - 1 - cx);
    const std::int64_t jFirst = std::max(-d, -cy), jLast = std::min(d, h - 1 - cy);
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
        if (i == -d || i == d) {
            for (std::int64_t j = jFirst; j <= jLast; ++j)
                out.push_back(MakeBlock(centre, cx + i, cy + j));
        } else {
            // Columns between the two sides hold just the ring's lower and upper block. Each test
            // fails when clipping has cut that end off, which keeps out blocks beyond the border.
            if (-d >= jFirst) out.push_back(MakeBlock(centre, cx + i, cy - d));
            if (d > 0 && d <= jLast) out.push_back(MakeBlock(centre, cx + i, cy + d));
        }
    }
    return true;
}

void AppendRings(const CellLocation& centre, std::uint64_t first, std::uint64_t last, std::vector<CellLocation>& out)
{
    std::int32_t w = 0, h = 0;
    if (!RegionSize(centre.region, w, h)) return;
    const std::int64_t cx = centre.blockX, cy = centre.blockY;
    for (std::uint64_t d = first; d <= last; ++d) {
        if (!AppendRing(centre, cx, cy, w, h, static_cast<std::int64_t>(d), out)) break;
        if (d == last) break; // last may be the largest 64-bit value
    }
}

} // namespace

CellLocation BlockLocationOf(const CellLocation& location)
{
    CellLocation l;
    l.region = location.region;
    l.blockX = location.blockX;
    l.blockY = location.blockY;
    l.instance = location.instance;
    l.cell = CellOutside;
    return l;
}

bool IsBlockInRegion(std::int32_t region, std::int64_t x, std::int64_t y)
{
    std::int32_t w = 0, h = 0;
    return RegionSize(region, w, h) && x >= 0 && y >= 0 && x < w && y < h;
}

void CollectNearBlocks(const CellLocation& centre, std::uint64_t radius, const std::vector<CellLocation>& pinned,
                       std::vector<CellLocation>& out)
{
    if (!centre.IsLocationValid()) return;
    // Indoors the return comes before the pinned blocks are added, so pins have no effect on this
    // list.
    if (centre.IsInside()) {
        out.push_back(BlockLocationOf(centre));
        return;
    }
    AppendRings(centre, 0, radius, out);
    // The check runs against the growing list, so a location pinned twice, or already in the
    // caller's list, is not added again.
    for (const CellLocation& p : pinned)
        if (!Contains(out, p)) out.push_back(p);
}

void CollectRingBlocks(const CellLocation& centre, std::uint64_t first, std::uint64_t count,
                       const std::vector<CellLocation>& pinned, std::vector<CellLocation>& out)
{
    if (!centre.IsLocationValid() || !centre.IsOutside() || count == 0) return;
    // With first at the largest 64-bit value the sum wraps to 0, which means no ring can follow.
    const std::uint64_t from = first + 1;
    if (from == 0) return;
    // The end is capped instead of wrapping. For first = 2 and count = 3 the rings are 3 to 5.
    const std::uint64_t to = count > UINT64_MAX - first ? UINT64_MAX : first + count;
    // A separate list lets the pin filter act on the new rings alone and leaves what the caller
    // already collected untouched.
    std::vector<CellLocation> ring;
    AppendRings(centre, from, to, ring);
    for (const CellLocation& l : ring)
        if (!Contains(pinned, l)) out.push_back(l);
}

bool GetLandblockSquare(const CellLocation& position, std::uint32_t radius, std::int64_t& x0, std::int64_t& y0,
                        std::int64_t& side)
{
    if (!position.IsLocationValid()) return false;
    // The corner may lie outside the region: block 3 with radius 5 gives -2 and a side of 11.
    // Users must clip it, as ForSquare does.
    x0 = static_cast<std::int64_t>(position.blockX) - radius;
    y0 = static_cast<std::int64_t>(position.blockY) - radius;
    side = 2 * static_cast<std::int64_t>(radius) + 1;
    return true;
}

namespace {

// Calls fn(x, y) for the square's blocks inside the region, i then j.
template <class Fn> bool ForSquare(const CellLocation& position, std::uint32_t radius, Fn&& fn)
{
    std::int64_t x0 = 0, y0 = 0, side = 0;
    if (!GetLandblockSquare(position, radius, x0, y0, side)) return false;
    std::int32_t w = 0, h = 0;
    // A region without a size still counts as success with no blocks visited; false is reserved
    // for an invalid position.
    if (!RegionSize(position.region, w, h)) return true;
    // These are steps from the corner, not block numbers. With x0 = -2, side = 11 and w = 255, i
    // runs from 2 to 10, which visits blocks 0 to 8.
    const std::int64_t iFirst = std::max<std::int64_t>(0, -x0), iLast = std::min<std::int64_t>(side, w - x0) - 1;
    const std::int64_t jFirst = std::max<std::int64_t>(0, -y0), jLast = std::min<std::int64_t>(side, h - y0) - 1;
    for (std::int64_t i = iFirst; i <= iLast; ++i)
        for (std::int64_t j = jFirst; j <= jLast; ++j)
            fn(x0 + i, y0 + j);
    return true;
}

} // namespace

bool ListSquareCells(const CellLocation& position, std::uint32_t radius, std::vector<CellLocation>& out)
{
    out.clear();
    return ForSquare(position, radius,
                     [&](std::int64_t x, std::int64_t y) { out.push_back(MakeBlock(position, x, y)); });
}

bool ListSquareBlockIds(const CellLocation& position, std::uint32_t radius, std::vector<std::uint16_t>& out)
{
    out.clear();
    // Block x = 3, y = 2 becomes 2 * 256 + 3 = 515.
    return ForSquare(position, radius,
                     [&](std::int64_t x, std::int64_t y) { out.push_back(static_cast<std::uint16_t>((y << 8) | x)); });
}

bool ListSquareBlockDataIds(const CellLocation& position, std::uint32_t radius, std::uint32_t dataType,
                            std::vector<std::uint32_t>& out)
{
    out.clear();
    return ForSquare(position, radius, [&](std::int64_t x, std::int64_t y) {
        CellLocation block = MakeBlock(position, x, y);
        // The id is made with instance 0, whatever instance the position carries.
        block.instance = 0;
        DID did = InvalidDID;
        if (WorldCell::MakeCellDataID(dataType, block, did)) out.push_back(did);
    });
}

// The caller's outline is changed: it stays closed and moved, so passing it in again would move it
// twice. Three points become four after closing and give three lines, or six points.
void OutlineToLines(std::vector<Vec3>& outline, const Vec3& offset, float height, std::vector<Vec3>& lines)
{
    if (outline.empty()) return;
    outline.push_back(outline.front());
    for (Vec3& p : outline) {
        p.x += offset.x;
        p.y += offset.y;
        p.z += offset.z + height;
    }
    for (std::size_t k = 1; k < outline.size(); ++k) {
        lines.push_back(outline[k - 1]);
        lines.push_back(outline[k]);
    }
}

// The caller receives the new mesh and has to release it; the failure paths release it here.
RenderMesh* BuildLineMesh(const std::vector<Vec3>& lines)
{
    // Whole lines only: an odd last point has no partner.
    const std::uint32_t count = static_cast<std::uint32_t>(lines.size() / 2 * 2);
    if (count == 0) return nullptr;
    constexpr std::int32_t kLineList = 2;
    constexpr std::uint32_t kPositionOnly = 0x002;
    auto* mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    if (!mesh->AddBatch(0, nullptr, kLineList, -1, count, kPositionOnly, 1, 1, &vertices) || vertices == nullptr) {
        mesh->Release();
        return nullptr;
    }
    auto* out = reinterpret_cast<float*>(vertices->Lock(0, count));
    if (out == nullptr) {
        mesh->Release();
        return nullptr;
    }
    // Three floats are written per vertex without gaps, matching the position-only format
    // requested above.
    for (std::uint32_t i = 0; i < count; ++i) {
        *out++ = lines[i].x;
        *out++ = lines[i].y;
        *out++ = lines[i].z;
    }
    vertices->Unlock();
    mesh->RefreshDerivedState();
    return mesh;
}
