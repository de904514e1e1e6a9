/*
 * Stores, edits and cuts an ordered list of points, which the polygon methods treat as a closed
 * loop whose last point joins the first. Edge i runs from point i - 1 to point i, and edge 0
 * closes the loop. SplitByPlane does the main work: it classifies the points, finds the two
 * crossings and builds one loop per side, then drops short edges and slivers. Clip keeps one of
 * its two results, and Transform, Serialize and the text methods replace or exchange the points as
 * a whole.
 */
#include "engine/shared/geometry/PointList.h"

#include <algorithm>
#include <cmath>

#include "core/pfile/MathNodes.h"
#include "core/serialize/Archive.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Ray.h"

namespace {

constexpr float kListTolerance = mathconst::kTolerance;

enum class LoopSide : std::uint8_t { Front, Back, On };

Vec3 ListMidpoint(const Vec3& a, const Vec3& b)
{
    return (a + b) / 2.0f;
}

// The crossing of edge a-b, whose ends lie strictly on opposite sides (distances da, db).
Vec3 EdgeCrossing(const Vec3& a, float da, const Vec3& b, float db)
{
    // The ends have opposite signs, so da - db cannot be zero. Distances 3 and -1 give 3 / 4 of
    // the way from a to b.
    return a + (b - a) * (da / (da - db));
}

} // namespace

void PointList::Serialize(Archive& archive)
{
    constexpr std::uint32_t kPointBytes = 12;
    std::uint32_t count = static_cast<std::uint32_t>(m_points.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (Vec3& p : m_points)
            p.Serialize(archive);
        return;
    }
    m_points.clear();
    // The count is checked against the remaining bytes before memory is reserved for it. With 48
    // bytes left at most 4 points fit, so a count of 5 sets the error and leaves the list empty.
    // Dividing avoids the overflow that count * 12 could cause.
    if (count > archive.GetBytesLeft() / kPointBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    m_points.reserve(count);
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        Vec3 p;
        p.Serialize(archive);
        if (!archive.IsInError()) m_points.push_back(p);
    }
}

bool PointList::ReadText(PFileNode* node)
{
    if (node == nullptr) return false;
    m_points.assign(CountVec3Items(node), Vec3{});
    return ReadVec3Items(node, m_points.data(), static_cast<std::uint32_t>(m_points.size()));
}

bool PointList::WriteText(PFileNode* node) const
{
    return WriteVec3Items(node, m_points.data(), m_points.size());
}

bool PointList::CollapseEdge(std::size_t i)
{
    const std::size_t n = m_points.size();
    // A single point has no edge to collapse.
    if (i >= n || n == 1) return false;
    if (i > 0) {
        m_points[i - 1] = ListMidpoint(m_points[i - 1], m_points[i]);
        m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        // Edge 0 joins the last and first points, so the midpoint goes into slot 0 and the last
        // point is dropped.
        m_points[0] = ListMidpoint(m_points[n - 1], m_points[0]);
        m_points.pop_back();
    }
    return true;
}

bool PointList::Clip(const Plane& plane, int side)
{
    if (side != 0 && side != 1) return false;
    PointList front, back;
    // A loop the plane cannot split keeps its points: clearing it would report success
    // for a lost polygon.
    if (!SplitByPlane(plane, front, back, nullptr, 0.0f)) return false;
    // A loop wholly on the other side leaves an empty list here and still returns true, so the
    // caller must check the count.
    m_points = side == 0 ? std::move(front.m_points) : std::move(back.m_points);
    return true;
}

void PointList::RemoveShortEdges(float length)
{
    if (m_points.size() == 1) {
        m_points.clear();
        return;
    }
    // Comparing squared lengths avoids a square root per edge. The test is strict, so a length of
    // 0 removes no edges.
    const float limit = length * length;
    std::size_t i = 0;
    while (i < m_points.size()) {
        const std::size_t n = m_points.size();
        const Vec3& from = m_points[i == 0 ? n - 1 : i - 1];
        if ((m_points[i] - from).LengthSquared() < limit) {
            // Two points cannot form a polygon, so a short edge between them empties the list.
            if (n <= 2) {
                m_points.clear();
                return;
            }
            // i stays where it is, because the collapse shifted another edge into this slot or
            // changed the closing one, and that edge has to be tested next.
            CollapseEdge(i);
        } else {
            ++i;
        }
    }
}

void PointList::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}

void PointList::SnapToGrid(float step)
{
    const float inv = 1.0f / step;
    for (Vec3& p : m_points) {
        // Adding 0.5 before floor rounds to the nearest multiple, with halves going up. With step
        // 2, 3 becomes 4 and -3 becomes -2. The step must not be zero.
        p.x = step * std::floor(p.x * inv + 0.5f);
        p.y = step * std::floor(p.y * inv + 0.5f);
        p.z = step * std::floor(p.z * inv + 0.5f);
    }
}

bool PointList::IsValid() const
{
    const std::size_t n = m_points.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_points[i].IsFinite()) return false;
        // A lone point is compared with itself and so fails. Lists of zero or two points fail at
        // the latest on the area below, which is 0 for fewer than three points.
        if (m_points[i].ApproxEquals(m_points[i == 0 ? n - 1 : i - 1], kListTolerance)) return false;
    }
    return Area() >= kListTolerance;
}

void PointList::Transform(const PointList& source, const Matrix4& m)
{
    // The mapped points are gathered separately, so source may be this same list.
    std::vector<Vec3> mapped;
    mapped.reserve(source.m_points.size());
    for (const Vec3& p : source.m_points)
        mapped.push_back(m.TransformPointProjective(p));
    m_points = std::move(mapped);
}

void PointList::Scale(const Vec3& s)
{
    for (Vec3& p : m_points)
        p = p.Times(s);
}

bool PointList::AppendUnique(const Vec3& p)
{
    for (const Vec3& q : m_points)
        if (q.ApproxEquals(p, kListTolerance)) return false;
    m_points.push_back(p);
    return true;
}

bool PointList::RemoveSwap(std::size_t i)
{
    if (i >= m_points.size()) return false;
    // Filling the gap with the last point avoids shifting the rest but changes the order, which
    // alters the shape of a loop; RemoveShift keeps the order.
    m_points[i] = m_points.back();
    m_points.pop_back();
    return true;
}

bool PointList::RemoveShift(std::size_t i)
{
    if (i >= m_points.size()) return false;
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool PointList::Insert(std::size_t i, const Vec3& p)
{
    // An index equal to the size is allowed and appends.
    if (i > m_points.size()) return false;
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(i), p);
    return true;
}

float PointList::Area() const
{
    const std::size_t n = m_points.size();
    if (n < 3) return 0.0f;
    Vec3 sum;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3& a = m_points[k];
        const Vec3& b = m_points[(k + 1) % n];
        // Each edge adds to a vector along the loop's normal whose length is twice the area,
        // whichever way the polygon faces. A unit square at z = 0 sums to (0, 0, 2), giving area
        // 1.
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    return sum.Length() / 2.0f;
}

Vec3 PointList::Centroid() const
{
    Vec3 sum;
    for (const Vec3& p : m_points)
        sum += p;
    if (m_points.size() < 2) return sum;
    // This is the plain mean of the points, not weighted by area, so extra points along one edge
    // pull it that way.
    return sum / static_cast<float>(m_points.size());
}

bool PointList::SplitByPlane(const Plane& plane, PointList& front, PointList& back, Ray* cut, float minEdgeLength) const
{
    const std::size_t n = m_points.size();
    if (n < 3) return false;
    // The outputs are cleared before the points are read, so neither may be this list. With fewer
    // than three points they are left as they were.
    front.Clear();
    back.Clear();

    // Loops are small: keep the per-point classification on the stack when it fits, so a
    // clip costs no allocation beyond its two outputs.
    constexpr std::size_t kInlinePoints = 32;
    float distInline[kInlinePoints];
    LoopSide sideInline[kInlinePoints];
    std::vector<float> distHeap;
    std::vector<LoopSide> sideHeap;
    float* dist = distInline;
    LoopSide* side = sideInline;
    if (n > kInlinePoints) {
        distHeap.resize(n);
        sideHeap.resize(n);
        dist = distHeap.data();
        side = sideHeap.data();
    }
    std::size_t nFront = 0, nBack = 0;
    for (std::size_t i = 0; i < n; ++i) {
        dist[i] = plane.Distance(m_points[i]);
        // Points within the tolerance count as On and belong to neither total, so a loop that
        // merely touches the plane is not cut.
        if (dist[i] > kListTolerance) {
            side[i] = LoopSide::Front;
            ++nFront;
        } else if (dist[i] < -kListTolerance) {
            side[i] = LoopSide::Back;
            ++nBack;
        } else {
            side[i] = LoopSide::On;
        }
    }

    // A loop lying entirely in the plane also lands here and goes to the front. In both whole-loop
    // cases cut is not written.
    if (nBack == 0) {
        front.m_points = m_points;
    } else if (nFront == 0) {
        back.m_points = m_points;
    } else {
        // Walk the loop over the points off the plane: a convex loop changes side exactly
        // twice.
        std::size_t prev = n;
        // Starting from the last point off the plane lets the walk below see a side change across
        // the end of the list. One exists, since both totals are above zero here.
        for (std::size_t i = n; i-- > 0;)
            if (side[i] != LoopSide::On) {
                prev = i;
                break;
            }
        int changes = 0;
        std::size_t firstFront = 0, lastFront = 0, firstBack = 0, lastBack = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (side[i] == LoopSide::On) continue;
            if (side[prev] == LoopSide::Back && side[i] == LoopSide::Front) {
                ++changes;
                lastBack = prev;
                firstFront = i;
            } else if (side[prev] == LoopSide::Front && side[i] == LoopSide::Back) {
                ++changes;
                lastFront = prev;
                firstBack = i;
            }
            prev = i;
        }
        // A concave loop crossed four times is refused, with both outputs left empty.
        if (changes != 2) return false;

        // c1 is where the loop enters the front and c2 where it leaves. A square from (0, 0) to
        // (2, 2) cut at x = 1 with its front towards +x gives c1 = (1, 0) and c2 = (1, 2). A
        // neighbour lying on the plane is used as it is, without interpolation.
        const std::size_t beforeFront = (firstFront + n - 1) % n;
        const Vec3 c1 = side[beforeFront] == LoopSide::On ? m_points[beforeFront]
                                                          : EdgeCrossing(m_points[beforeFront], dist[beforeFront],
                                                                         m_points[firstFront], dist[firstFront]);
        const std::size_t afterFront = (lastFront + 1) % n;
        const Vec3 c2 = side[afterFront] == LoopSide::On ? m_points[afterFront]
                                                         : EdgeCrossing(m_points[lastFront], dist[lastFront],
                                                                        m_points[afterFront], dist[afterFront]);

        auto appendRun = [&](PointList& out, std::size_t first, std::size_t last) {
            // The test comes after the append, so a run of one point is copied once, and the
            // modulo carries a run past the end of the list.
            for (std::size_t i = first;; i = (i + 1) % n) {
                out.Append(m_points[i]);
                if (i == last) break;
            }
        };

        if ((c2 - c1).LengthSquared() < kListTolerance && nFront != nBack) {
            // The loop only touches the plane: it goes whole to the side that holds more.
            const bool toFront = nFront > nBack;
            PointList& out = toFront ? front : back;
            out.Append(c1);
            if (toFront)
                appendRun(out, firstFront, lastFront);
            else
                appendRun(out, firstBack, lastBack);
            out.RemoveShortEdges(minEdgeLength);
            if (out.Count() <= 2) out.Clear();
            return true;
        }

        front.m_points.reserve(nFront + 4);
        back.m_points.reserve(nBack + 4);
        if (cut) {
            const Vec3 along = c2 - c1;
            const float len = along.Length();
            *cut = Ray(c1, len > 0.0f ? along / len : Vec3(), len);
        }
        // The front takes c2 then c1 and the back the reverse, so both keep the winding of the
        // source. In the square above the front is (1, 2), (1, 0), (2, 0), (2, 2).
        front.Append(c2);
        front.Append(c1);
        appendRun(front, firstFront, lastFront);
        back.Append(c1);
        back.Append(c2);
        appendRun(back, firstBack, lastBack);
    }

    if (minEdgeLength > 0.0f) {
        front.RemoveShortEdges(minEdgeLength);
        back.RemoveShortEdges(minEdgeLength);
    }
    // Slivers are emptied while the result stays true, so success does not mean that both sides
    // hold a polygon.
    if (front.Area() < kListTolerance) front.Clear();
    if (back.Area() < kListTolerance) back.Clear();
    return true;
}
