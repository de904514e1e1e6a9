// Blob databases, the queries over a path database and path planning.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>

#include "platform/navkit/NavKit.h"

namespace platform::navkit {

namespace {

// Turns blob bytes into polygons with neighbour links and a lookup grid, answers point, box and
// ray questions over the blobs of a path database, and plans paths across them. Load checks the
// input, joins shared edges, builds the grid and only then marks the blob loaded, which AddBlob
// requires. The queries reach polygons through ForEachNear and then use ContainsXY and HeightAt,
// so they rely on the counter-clockwise shape Load enforces. PlanPath locates both ends, runs A*
// over polygons and jump links, and gives the crossed edges to FunnelPass. A node is a blob
// position plus a polygon position, so it holds only while the blob list is unchanged.
class BlobReader {
public:
    BlobReader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    bool U32(std::uint32_t& v)
    {
        // m_at never passes m_size, so the subtraction cannot wrap; a failed read leaves the
        // position where it was.
        if (m_size - m_at < 4) return false;
        v = std::uint32_t{m_bytes[m_at]} | (std::uint32_t{m_bytes[m_at + 1]} << 8) |
            (std::uint32_t{m_bytes[m_at + 2]} << 16) | (std::uint32_t{m_bytes[m_at + 3]} << 24);
        m_at += 4;
        return true;
    }
    bool F32(float& v)
    {
        std::uint32_t bits = 0;
        if (!U32(bits)) return false;
        std::memcpy(&v, &bits, 4);
        // Infinities and NaN are refused here, so every coordinate that gets past Load is finite.
        return std::isfinite(v);
    }
    bool Vec(Vec3f& v) { return F32(v.x) && F32(v.y) && F32(v.z); }
    std::size_t Left() const { return m_size - m_at; }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Shifting instead of copying memory gives the same bytes on any host: 0x01020304 is written
    // as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
void PutVec(std::vector<std::uint8_t>& out, const Vec3f& v)
{
    PutF32(out, v.x);
    PutF32(out, v.y);
    PutF32(out, v.z);
}

// Twice the signed area of the triangle a, b, c seen from above: positive when c lies left of the
// walk from a to b. For (0,0), (1,0), (0,1) it is 1. Height is ignored.
float Cross2D(Vec3f a, Vec3f b, Vec3f c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Closest point to p on the segment a-b in the horizontal plane (z interpolated).
Vec3f ClosestOnSegmentXY(Vec3f p, Vec3f a, Vec3f b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is the share of the way from a to b, and a segment of no length answers a. With p (3,5), a
    // (0,0,0) and b (10,0,2), t is 0.3 and the result is (3, 0, 0.6).
    float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + dx * t, a.y + dy * t, a.z + (b.z - a.z) * t};
}

} // namespace

float Length(Vec3f v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Length2D(Vec3f v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// ---- BlobDatabase ----------------------------------------------------------------------------

bool BlobDatabase::Fail(const char* text)
{
    // Clear also wipes m_error, so the text has to be stored after it.
    Clear();
    m_error = text;
    return false;
}

void BlobDatabase::Clear()
{
    // Zero cells makes ForEachNear return at once, so a cleared database can still be queried and
    // finds nothing.
    m_cellsX = m_cellsY = 0;
    m_cellStart.clear();
    m_cellItems.clear();
    m_stamp.clear();
    m_vertices.clear();
    m_polygons.clear();
    m_jumps.clear();
    m_error.clear();
    m_loaded = false;
}

std::int32_t BlobDatabase::Load(const std::uint8_t* bytes, std::int64_t size)
{
    Clear();
    if (bytes == nullptr || size < 0) return Fail("no blob bytes"), -1;
    BlobReader in(bytes, static_cast<std::size_t>(size));
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!in.U32(magic) || magic != kBlobMagic) return Fail("not a navigation blob"), -1;
    if (!in.U32(version) || version != kBlobVersion) return Fail("unknown blob version"), -1;
    // A vertex takes 12 bytes. Checking the count before the resize keeps a corrupt count from
    // asking for a huge allocation: with 100 bytes left, at most 8 vertices pass.
    if (!in.U32(count) || count > in.Left() / 12) return Fail("vertex count exceeds the blob"), -1;
    m_vertices.resize(count);
    for (auto& v : m_vertices)
        if (!in.Vec(v)) return Fail("bad vertex"), -1;
    // The smallest polygon is 20 bytes: a vertex count, three indices and the area word.
    if (!in.U32(count) || count > in.Left() / 20) return Fail("polygon count exceeds the blob"), -1;
    m_polygons.resize(count);
    for (auto& poly : m_polygons) {
        std::uint32_t n = 0;
        if (!in.U32(n) || n < 3 || n > kMaxPolygonVertices) return Fail("bad polygon vertex count"), -1;
        poly.vertices.resize(n);
        for (auto& index : poly.vertices)
            if (!in.U32(index) || index >= m_vertices.size()) return Fail("polygon vertex index out of range"), -1;
        if (!in.U32(poly.area)) return Fail("truncated polygon"), -1;
        // Convex and counter-clockwise seen from above (straight runs allowed, so a wall can
        // carry a door's corners); anything else cannot be walked.
        float area = 0.0f;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vec3f& a = m_vertices[poly.vertices[i]];
            const Vec3f& b = m_vertices[poly.vertices[(i + 1) % n]];
            const Vec3f& c = m_vertices[poly.vertices[(i + 2) % n]];
            // Each run of three corners must turn left or go straight; the small negative limit
            // forgives rounding on straight runs.
            if (Cross2D(a, b, c) < -1e-6f) return Fail("polygon is not convex and counter-clockwise"), -1;
            area += a.x * b.y - b.x * a.y;
        }
        // The sum is twice the polygon's signed area, so clockwise order gives a negative value.
        // The negated test also refuses NaN, which overflow of very large coordinates can produce.
        if (!(area > 1e-6f)) return Fail("polygon has no area"), -1;
        Vec3f sum;
        poly.minX = poly.maxX = m_vertices[poly.vertices[0]].x;
        poly.minY = poly.maxY = m_vertices[poly.vertices[0]].y;
        for (std::uint32_t index : poly.vertices) {
            const Vec3f& v = m_vertices[index];
            sum = sum + v;
            poly.minX = std::min(poly.minX, v.x);
            poly.maxX = std::max(poly.maxX, v.x);
            poly.minY = std::min(poly.minY, v.y);
            poly.maxY = std::max(poly.maxY, v.y);
        }
        // The average of the corners, not the centre of the area; extra corners on one side pull
        // it that way.
        poly.centre = sum * (1.0f / static_cast<float>(n));
    }
    if (!in.U32(count) || count > in.Left() / 28) return Fail("jump count exceeds the blob"), -1;
    m_jumps.resize(count);
    for (auto& jump : m_jumps)
        if (!in.Vec(jump.start) || !in.Vec(jump.end) || !in.U32(jump.kind)) return Fail("bad jump candidate"), -1;

    // Neighbours through shared edges (the same two vertex indices, either direction).
    std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::uint32_t p = 0; p < m_polygons.size(); ++p) {
        NavPolygon& poly = m_polygons[p];
        const std::size_t n = poly.vertices.size();
        poly.neighbours.assign(n, -1);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t a = poly.vertices[i], b = poly.vertices[(i + 1) % n];
            // The smaller index goes in the high half, so edges 7-3 and 3-7 get the same key.
            // Indices are local to this blob, so neighbours never cross into another one.
            const std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            auto [it, added] = edges.emplace(key, std::make_pair(p, i));
            // The first polygon on an edge only records itself; the link is made in both
            // directions when a later polygon brings the same edge. Edges met once keep -1 and
            // form the border of the mesh.
            if (added) continue;
            const auto [other, edge] = it->second;
            if (other == p) continue;
            poly.neighbours[i] = static_cast<std::int32_t>(other);
            m_polygons[other].neighbours[edge] = static_cast<std::int32_t>(p);
        }
    }
    // The grid needs the final polygon bounds, and m_loaded is set only after it succeeds, so no
    // half-built blob counts as loaded.
    if (!BuildGrid()) return Fail("the polygons span more than a float can measure"), -1;
    m_loaded = true;
    return 0;
}

std::int32_t BlobDatabase::CellX(float x) const
{
    const float c = std::floor((x - m_gridMinX) / m_cellSize);
    // Positions outside the grid go to the nearest border cell. The limits are compared as floats
    // before the cast, since converting a float that does not fit the integer is undefined. With
    // minimum 0, cell size 2.5 and 4 cells, x = 10 gives 4 and is held to 3.
    return c <= 0.0f ? 0 : c >= float(m_cellsX - 1) ? m_cellsX - 1 : static_cast<std::int32_t>(c);
}

std::int32_t BlobDatabase::CellY(float y) const
{
    const float c = std::floor((y - m_gridMinY) / m_cellSize);
    return c <= 0.0f ? 0 : c >= float(m_cellsY - 1) ? m_cellsY - 1 : static_cast<std::int32_t>(c);
}

bool BlobDatabase::BuildGrid()
{
    // A blob without polygons is valid; the cell counts stay 0 and lookups find nothing.
    if (m_polygons.empty()) return true;
    float minX = m_polygons[0].minX, minY = m_polygons[0].minY, maxX = m_polygons[0].maxX, maxY = m_polygons[0].maxY;
    for (const NavPolygon& p : m_polygons) {
        minX = std::min(minX, p.minX);
        minY = std::min(minY, p.minY);
        maxX = std::max(maxX, p.maxX);
        maxY = std::max(maxY, p.maxY);
    }
    // Finite corners far apart (near the float limits) have a span of infinity, which no cell
    // size divides.
    if (!std::isfinite(maxX - minX) || !std::isfinite(maxY - minY)) return false;
    // About one polygon per cell, at most 256 cells a side.
    const float extent = std::max({maxX - minX, maxY - minY, 1e-3f});
    // 100 polygons spanning 50 by 20 give side 10, cell size 5 and a grid of 10 by 4. The small
    // minimum on the extent keeps the cell size above zero.
    const float side = std::clamp(std::ceil(std::sqrt(float(m_polygons.size()))), 1.0f, 256.0f);
    m_gridMinX = minX;
    m_gridMinY = minY;
    m_cellSize = extent / side;
    m_cellsX = std::max(1, static_cast<std::int32_t>(std::ceil((maxX - minX) / m_cellSize)));
    m_cellsY = std::max(1, static_cast<std::int32_t>(std::ceil((maxY - minY) / m_cellSize)));
    const std::size_t cells = static_cast<std::size_t>(m_cellsX) * static_cast<std::size_t>(m_cellsY);
    m_cellStart.assign(cells + 1, 0);
    // Visits every cell a polygon's bounds touch. It runs twice, once to count and once to fill,
    // and both passes must see the same pairs or the fill would overrun its ranges.
    auto visit = [&](auto&& f) {
        for (std::uint32_t i = 0; i < m_polygons.size(); ++i) {
            const NavPolygon& p = m_polygons[i];
            for (std::int32_t cy = CellY(p.minY); cy <= CellY(p.maxY); ++cy)
                for (std::int32_t cx = CellX(p.minX); cx <= CellX(p.maxX); ++cx)
                    f(static_cast<std::size_t>(cy) * static_cast<std::size_t>(m_cellsX) + static_cast<std::size_t>(cx), i);
        }
    };
    // Counts go one slot late so that the running sum turns them into start offsets. With A in
    // cells 0 and 1 and B in cell 1, the counts 0, 1, 2 become the starts 0, 1, 3 and the items A,
    // A, B.
    visit([&](std::size_t cell, std::uint32_t) { ++m_cellStart[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
    m_cellItems.resize(m_cellStart[cells]);
    // A separate write cursor per cell, because m_cellStart itself must keep the start offsets for
    // lookups.
    std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    visit([&](std::size_t cell, std::uint32_t i) { m_cellItems[fill[cell]++] = i; });
    // One stamp per polygon lets a lookup over several cells report a polygon once. Both stamps
    // and counter restart at 0, and the counter is raised before use, so no polygon begins as
    // already seen.
    m_stamp.assign(m_polygons.size(), 0);
    m_stampValue = 0;
    return true;
}

// The point must lie left of or on every edge, which works only for convex, counter-clockwise
// polygons. The small slack lets a point on a shared edge belong to both polygons, so rounding
// does not open a crack between them.
bool BlobDatabase::ContainsXY(std::size_t polygon, float x, float y) const
{
    const NavPolygon& poly = m_polygons[polygon];
    if (x < poly.minX || x > poly.maxX || y < poly.minY || y > poly.maxY) return false;
    const Vec3f p{x, y, 0.0f};
    const std::size_t n = poly.vertices.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Cross2D(m_vertices[poly.vertices[i]], m_vertices[poly.vertices[(i + 1) % n]], p) < -1e-5f) return false;
    return true;
}

// Uses the plane through the first three corners, even for points outside the polygon. With
// (0,0,0), (4,0,0) and (4,4,2) the normal is (0, -8, 16), and the height at (4,2) is 1.
float BlobDatabase::HeightAt(std::size_t polygon, float x, float y) const
{
    const NavPolygon& poly = m_polygons[polygon];
    const Vec3f& a = m_vertices[poly.vertices[0]];
    const Vec3f& b = m_vertices[poly.vertices[1]];
    const Vec3f& c = m_vertices[poly.vertices[2]];
    const Vec3f u = b - a, v = c - a;
    const Vec3f n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    // Corners in a straight line give a normal with no vertical part, which cannot be divided by;
    // the first corner's height is answered instead.
    if (std::fabs(n.z) < 1e-6f) return a.z;
    return a.z - (n.x * (x - a.x) + n.y * (y - a.y)) / n.z;
}

// Writes fields in exactly the order Load reads them, so a format change has to touch both.
// Nothing is checked here; bad indices or clockwise polygons are written as given and refused by
// Load.
std::vector<std::uint8_t> WriteBlob(const std::vector<Vec3f>& vertices, const std::vector<BlobPolygon>& polygons,
                                    const std::vector<JumpCandidate>& jumps)
{
    std::vector<std::uint8_t> out;
    PutU32(out, kBlobMagic);
    PutU32(out, kBlobVersion);
    PutU32(out, static_cast<std::uint32_t>(vertices.size()));
    for (const auto& v : vertices) PutVec(out, v);
    PutU32(out, static_cast<std::uint32_t>(polygons.size()));
    for (const auto& poly : polygons) {
        PutU32(out, static_cast<std::uint32_t>(poly.vertices.size()));
        for (std::uint32_t index : poly.vertices) PutU32(out, index);
        PutU32(out, poly.area);
    }
    PutU32(out, static_cast<std::uint32_t>(jumps.size()));
    for (const auto& jump : jumps) {
        PutVec(out, jump.start);
        PutVec(out, jump.end);
        PutU32(out, jump.kind);
    }
    return out;
}

// ---- PathDatabase ----------------------------------------------------------------------------

std::int32_t PathDatabase::AddBlob(BlobDatabase* blob)
{
    if (blob == nullptr || !blob->IsLoaded()) return -1;
    // Only the pointer is kept, so the blob must stay alive while it is listed. Its position in
    // this list is the cell number in nodes and query results.
    if (std::find(m_blobs.begin(), m_blobs.end(), blob) == m_blobs.end()) m_blobs.push_back(blob);
    return 0;
}

std::int32_t PathDatabase::RemoveBlob(BlobDatabase* blob)
{
    auto it = std::find(m_blobs.begin(), m_blobs.end(), blob);
    if (it == m_blobs.end()) return -1;
    // Later blobs move down one place, so a node that named cell 2 before cell 0 was removed no
    // longer names the same blob.
    m_blobs.erase(it);
    return 0;
}

void PathDatabase::AddLink(JumpLink* link) { m_links.push_back(link); }
// Removes every entry for this pointer; a link that was never added changes nothing.
void PathDatabase::RemoveLink(JumpLink* link) { std::erase(m_links, link); }

bool PathDatabase::IsValid(std::int32_t cell, std::int32_t triangle) const
{
    return cell >= 0 && static_cast<std::size_t>(cell) < m_blobs.size() && triangle >= 0 &&
           static_cast<std::size_t>(triangle) < m_blobs[static_cast<std::size_t>(cell)]->Polygons().size();
}

// Takes the floor with the smallest height gap, above or below, among polygons containing the
// point. On a tie the first one found stays, and with no floor within reach the node keeps -1 in
// both fields.
PathDatabase::Node PathDatabase::Locate(const Vec3f& p, float reach) const
{
    Node best;
    float bestGap = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < m_blobs.size(); ++c) {
        const BlobDatabase& blob = *m_blobs[c];
        blob.ForEachNear(p.x, p.y, p.x, p.y, [&](std::size_t i) {
            if (!blob.ContainsXY(i, p.x, p.y)) return;
            const float gap = std::fabs(p.z - blob.HeightAt(i, p.x, p.y));
            if (gap <= reach && gap < bestGap) {
                bestGap = gap;
                best = {static_cast<std::int32_t>(c), static_cast<std::int32_t>(i)};
            }
        });
    }
    return best;
}

std::int32_t PathDatabase::PointQuery(const Vec3f& position, float reachUp, float reachDown, std::uint32_t flags,
                                      PointQueryResult& out) const
{
    (void)flags;
    // Reset before the input check, so a refused call also leaves a miss and not an older hit.
    out = PointQueryResult();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) || reachUp < 0.0f ||
        reachDown < 0.0f)
        return -1;
    float bestGap = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < m_blobs.size(); ++c) {
        const BlobDatabase& blob = *m_blobs[c];
        blob.ForEachNear(position.x, position.y, position.x, position.y, [&](std::size_t i) {
            if (!blob.ContainsXY(i, position.x, position.y)) return;
            const float distance = position.z - blob.HeightAt(i, position.x, position.y);
            // The distance is positive when the floor is below the point. A point at height 5
            // needs reachDown of at least 2 for a floor at 3, and reachUp of at least 1 for a
            // floor at 6.
            if (distance > reachDown || -distance > reachUp) return;
            if (std::fabs(distance) < bestGap) {
                bestGap = std::fabs(distance);
                out.cell = static_cast<std::int32_t>(c);
                out.floor = 0;
                out.triangle = static_cast<std::int32_t>(i);
                out.distance = distance;
            }
        });
    }
    return 0;
}

std::int32_t PathDatabase::BoxQuery(const Vec3f& centre, float halfWidth, float verticalReach, float tolerance,
                                    BoxQueryResult& out) const
{
    out = BoxQueryResult();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
        !std::isfinite(halfWidth) || halfWidth < 0.0f || verticalReach < 0.0f)
        return -1;
    float best = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < m_blobs.size(); ++c) {
        const BlobDatabase& blob = *m_blobs[c];
        const float reach = halfWidth + std::max(tolerance, 0.0f);
        blob.ForEachNear(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, [&](std::size_t i) {
            const NavPolygon& poly = blob.Polygons()[i];
            if (poly.maxX < centre.x - halfWidth || poly.minX > centre.x + halfWidth ||
                poly.maxY < centre.y - halfWidth || poly.minY > centre.y + halfWidth)
                return;
            // A centre above or below the polygon is its own nearest point horizontally; otherwise
            // the nearest point on the polygon's edges is taken.
            Vec3f q = centre;
            if (!blob.ContainsXY(i, q.x, q.y)) {
                float nearest = std::numeric_limits<float>::max();
                const std::size_t n = poly.vertices.size();
                for (std::size_t e = 0; e < n; ++e) {
                    const Vec3f s = ClosestOnSegmentXY(centre, blob.Vertices()[poly.vertices[e]],
                                                       blob.Vertices()[poly.vertices[(e + 1) % n]]);
                    const float d = Length2D(s - centre);
                    if (d < nearest) nearest = d, q = s;
                }
            }
            if (std::fabs(q.x - centre.x) > halfWidth + tolerance || std::fabs(q.y - centre.y) > halfWidth + tolerance)
                return;
            // The height is read only once x and y are settled, since the centre's own height says
            // nothing about the floor.
            q.z = blob.HeightAt(i, q.x, q.y);
            if (std::fabs(q.z - centre.z) > verticalReach) return;
            // Candidates are chosen horizontally within a polygon but compared between polygons by
            // full 3D distance, so a floor slightly to the side can beat one far below.
            const float d = Length(q - centre);
            if (d < best) {
                best = d;
                out.point = q;
                out.cell = static_cast<std::int32_t>(c);
                out.floor = 0;
                out.triangle = static_cast<std::int32_t>(i);
            }
        });
    }
    return 0;
}

std::int32_t PathDatabase::RayQuery(const Vec3f& start, const Vec3f& direction, float radius, std::uint32_t mask,
                                    float range, float tolerance, float clearance, RayQueryResult& out) const
{
    (void)clearance;
    out = RayQueryResult();
    out.end = start;
    if (!std::isfinite(range) || !std::isfinite(direction.x) || !std::isfinite(direction.y) || radius < 0.0f)
        return -1;
    // The height difference allowed between a sample and the floor found for it, at the start and
    // at every step.
    const float reach = 0.5f + std::max(tolerance, 0.0f);
    Node at = Locate(start, reach);
    if (at.cell < 0) {
        out.outcome = kRayStartOff;
        return 0;
    }
    // A zero mask allows every polygon, and a polygon with area 0 is allowed under any mask.
    if (mask != 0 && (PolygonOf(at).area & mask) == 0 && PolygonOf(at).area != 0) {
        out.outcome = kRayStartNotAllowed;
        return 0;
    }
    // From here on the result holds a cell, so every later outcome, even no movement, comes back
    // locked until Release.
    out.cell = at.cell;
    out.locked = true;
    const float length = Length2D(direction);
    if (range <= std::max(tolerance, 0.0f) || length <= 0.0f) {
        out.outcome = kRayNoMovement;
        return 0;
    }
    // March in small steps: a step that leaves the mesh ends the ray at the last point on it.
    const Vec3f d{direction.x / length, direction.y / length, 0.0f};
    // The tolerance sets the step, held between 0.01 and 0.25: 0.025 is used as it is, while 1
    // becomes 0.25.
    const float step = std::clamp(std::max(tolerance, 0.01f), 0.01f, 0.25f);
    Vec3f p = start;
    const BlobDatabase* blob = m_blobs[static_cast<std::size_t>(at.cell)];
    p.z = blob->HeightAt(static_cast<std::size_t>(at.polygon), p.x, p.y);
    for (float travelled = 0.0f; travelled < range;) {
        // The last step is shortened so that the ray ends at its range and not beyond it.
        const float advance = std::min(step, range - travelled);
        Vec3f next = p + d * advance;
        Node n = Locate(next, reach);
        if (n.cell < 0) {
            out.end = p;
            out.outcome = kRayEndOff;
            return 0;
        }
        // Each step starts from the floor just found, so the reach limits the height change per
        // step and not over the whole ray; long slopes can be followed.
        next.z = m_blobs[static_cast<std::size_t>(n.cell)]->HeightAt(static_cast<std::size_t>(n.polygon), next.x, next.y);
        p = next;
        out.cell = n.cell;
        travelled += advance;
    }
    out.end = p;
    out.outcome = kRayEndOn;
    return 0;
}

// ---- Planning --------------------------------------------------------------------------------

namespace {

// The opening a path passes through, by the walker's left and right. Start, goal, take-off and
// landing are openings of no width, with both ends equal.
struct PlanPortal {
    Vec3f left;
    Vec3f right;
};

// Shared edge of two neighbouring polygons, as seen walking from a to b.
bool PortalBetween(const BlobDatabase& blob, std::size_t a, std::size_t b, PlanPortal& out)
{
    const NavPolygon& poly = blob.Polygons()[a];
    const std::size_t n = poly.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (poly.neighbours[i] != static_cast<std::int32_t>(b)) continue;
        // Counter-clockwise polygon: walking out over edge (i, i+1), vertex i+1 is on the left.
        out.right = blob.Vertices()[poly.vertices[i]];
        out.left = blob.Vertices()[poly.vertices[(i + 1) % n]];
        return true;
    }
    return false;
}

float TriArea2(Vec3f a, Vec3f b, Vec3f c) { return Cross2D(a, b, c); }
bool SameXY(Vec3f a, Vec3f b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; }

// The simple stupid funnel: corners of the shortest path through the portals.
void FunnelPass(const std::vector<PlanPortal>& portals, std::vector<Vec3f>& out)
{
    if (portals.empty()) return;
    // The apex is taken from the left end alone, so the first portal must be a single point; the
    // last one likewise, as its left end becomes the goal.
    Vec3f apex = portals[0].left, left = portals[0].left, right = portals[0].right;
    std::size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    out.push_back(apex);
    for (std::size_t i = 1; i < portals.size(); ++i) {
        const Vec3f pl = portals[i].left, pr = portals[i].right;
        // The right side moves only if the new end does not widen the funnel. If that end has also
        // crossed the left side, the left point is a corner. The block for the left side below
        // mirrors this.
        if (TriArea2(apex, right, pr) >= 0.0f) {
            // After a restart both sides sit on the apex and span no area, so the next end is
            // accepted without comparison.
            if (SameXY(apex, right) || TriArea2(apex, left, pr) < 0.0f) {
                right = pr;
                rightIndex = i;
            } else {
                out.push_back(left);
                apex = left;
                apexIndex = leftIndex;
                left = right = apex;
                leftIndex = rightIndex = apexIndex;
                // Scanning resumes at the portal after the new apex, since the funnel from there
                // is different.
                i = apexIndex;
                continue;
            }
        }
        if (TriArea2(apex, left, pl) <= 0.0f) {
            if (SameXY(apex, left) || TriArea2(apex, right, pl) > 0.0f) {
                left = pl;
                leftIndex = i;
            } else {
                // From (0,0) through a portal with left (-1,1) and right (1,1) to the goal (5,1),
                // the goal lies beyond the right side, so (1,1) is added and the corners are
                // (0,0), (1,1), (5,1).
                out.push_back(right);
                apex = right;
                apexIndex = rightIndex;
                left = right = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    const Vec3f& goal = portals.back().left;
    // Skipped when the last corner is already the goal in x and y, so a run that goes nowhere
    // gives one corner.
    if (!SameXY(out.back(), goal)) out.push_back(goal);
}

} // namespace

bool PlanPath(const PathDatabase& database, const Vec3f& start, const Vec3f& goal, std::vector<Vec3f>& corners,
              std::size_t* expanded)
{
    corners.clear();
    const PathDatabase::Node from = database.Locate(start, 2.0f);
    const PathDatabase::Node to = database.Locate(goal, 2.0f);
    // Corners are already empty here, but the expanded count is left untouched.
    if (from.cell < 0 || to.cell < 0) return false;

    // Nodes are numbered across the blobs (each blob's polygons after the previous blob's).
    const auto& blobs = database.Blobs();
    // Blobs with 5 and 3 polygons give the bases 0, 5, 8, so polygon 2 of the second blob is
    // number 7 and the last base is the total.
    std::vector<std::uint32_t> base(blobs.size() + 1, 0);
    for (std::size_t c = 0; c < blobs.size(); ++c)
        base[c + 1] = base[c] + static_cast<std::uint32_t>(blobs[c]->Polygons().size());
    const auto indexOf = [&](PathDatabase::Node n) { return base[static_cast<std::size_t>(n.cell)] + static_cast<std::uint32_t>(n.polygon); };

    struct Visit {
        float cost = INFINITY;
        PathDatabase::Node node;
        std::uint32_t parent = 0;
        std::int32_t viaLink = -1; // -1 through a shared edge
        Vec3f at;                  // where the path enters the polygon
        bool closed = false;
    };
    // Kept between calls to reuse its memory; the assign below resets every entry, so nothing
    // carries over from an earlier plan.
    thread_local std::vector<Visit> visits;
    visits.assign(base.back(), Visit{});
    using Entry = std::pair<float, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const std::uint32_t fromIndex = indexOf(from), toIndex = indexOf(to);
    visits[fromIndex] = {0.0f, from, fromIndex, -1, start, false};
    open.emplace(Length(goal - start), fromIndex);
    std::size_t count = 0;
    bool found = false;
    const auto& links = database.Links();
    while (!open.empty()) {
        const std::uint32_t key = open.top().second;
        open.pop();
        Visit& visit = visits[key];
        // The queue cannot lower an entry's cost, so a better route adds a second entry; the older
        // one surfaces later and is dropped here.
        if (visit.closed) continue;
        visit.closed = true;
        ++count;
        if (key == toIndex) {
            found = true;
            break;
        }
        const PathDatabase::Node node = visit.node;
        const Vec3f at = visit.at;
        const float cost = visit.cost;
        auto relax = [&](PathDatabase::Node next, Vec3f entry, std::int32_t link, float extra) {
            const std::uint32_t nk = indexOf(next);
            // The cost runs between entry points, which are edge midpoints or jump landings. It is
            // never less than the straight line between them, so the straight-line estimate to the
            // goal stays a lower bound on these steps.
            const float g = cost + Length(entry - at) + extra;
            Visit& v = visits[nk];
            // Each polygon keeps a single entry point, the cheapest seen so far, and is final once
            // closed.
            if (v.closed || v.cost <= g) return;
            v = {g, next, key, link, entry, false};
            open.emplace(g + Length(goal - entry), nk);
        };
        const BlobDatabase& blob = *blobs[static_cast<std::size_t>(node.cell)];
        const NavPolygon& poly = blob.Polygons()[static_cast<std::size_t>(node.polygon)];
        for (std::size_t e = 0; e < poly.neighbours.size(); ++e) {
            if (poly.neighbours[e] < 0) continue;
            const Vec3f a = blob.Vertices()[poly.vertices[e]];
            const Vec3f b = blob.Vertices()[poly.vertices[(e + 1) % poly.vertices.size()]];
            relax({node.cell, poly.neighbours[e]}, (a + b) * 0.5f, -1, 0.0f);
        }
        for (std::size_t l = 0; l < links.size(); ++l) {
            const JumpLink& link = *links[l];
            // A jump adds its own length to the straight distance to its landing. Links are the
            // only steps here that can lead into another blob.
            if (link.from == node) relax(link.to, link.info.end, static_cast<std::int32_t>(l), Length(link.info.end - link.info.start));
            else if (link.info.twoWay && link.to == node)
                relax(link.from, link.info.start, static_cast<std::int32_t>(l), Length(link.info.end - link.info.start));
        }
    }
    if (expanded != nullptr) *expanded = count;
    if (!found) return false;

    // Walk back; runs of shared-edge steps go through the funnel, jumps break the path.
    std::vector<std::pair<PathDatabase::Node, std::int32_t>> chain;
    // The start polygon is its own parent, so the walk stops by index; when start and goal share a
    // polygon the chain has one entry.
    for (std::uint32_t n = toIndex;;) {
        const Visit& v = visits[n];
        chain.emplace_back(v.node, v.viaLink);
        if (n == fromIndex) break;
        n = v.parent;
    }
    std::reverse(chain.begin(), chain.end());
    std::vector<PlanPortal> portals{{start, start}};
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const std::int32_t link = chain[i].second;
        if (link >= 0) {
            const JumpLink& jump = *links[static_cast<std::size_t>(link)];
            // The side the chain arrived on tells which way a two-way jump was taken.
            const bool forward = jump.to == chain[i].first;
            const Vec3f takeOff = forward ? jump.info.start : jump.info.end;
            const Vec3f landing = forward ? jump.info.end : jump.info.start;
            // The run is closed at the take-off and a new one opened at the landing, so the funnel
            // cannot cut across the jump. Start S, jump A to B and goal G give S, A, B, G.
            portals.push_back({takeOff, takeOff});
            FunnelPass(portals, corners);
            portals.assign(1, {landing, landing});
            continue;
        }
        PlanPortal portal;
        // A shared-edge step stays in one blob, so the previous node's blob serves both polygons.
        const BlobDatabase& blob = *database.Blobs()[static_cast<std::size_t>(chain[i - 1].first.cell)];
        if (PortalBetween(blob, static_cast<std::size_t>(chain[i - 1].first.polygon),
                          static_cast<std::size_t>(chain[i].first.polygon), portal))
            portals.push_back(portal);
    }
    portals.push_back({goal, goal});
    std::vector<Vec3f> tail;
    FunnelPass(portals, tail);
    corners.insert(corners.end(), tail.begin(), tail.end());
    return true;
}

} // namespace platform::navkit
