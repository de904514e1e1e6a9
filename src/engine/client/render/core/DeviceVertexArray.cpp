/*
 * Prepares index data for upload, merges the vertex ranges that need refilling, and picks
 * triangles on the CPU. Writing through Lock has to end with Unlock, which marks the index range
 * and the upload as stale; PrepareIndices then brings the range up to date, fills the buffer and
 * clears the upload mark. Rebasing touches only a temporary copy, so GetIndex and ray picking keep
 * seeing the original vertex numbers.
 */
#include "engine/client/render/core/DeviceVertexArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/client/render/core/VertexBuffer.h"

namespace devicearray_detail {

using Vec = std::array<float, 3>;

Vec Sub(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec Position(const std::uint8_t* vertices, std::uint32_t stride, std::uint32_t index)
{
    Vec v;
    std::memcpy(v.data(), vertices + static_cast<std::size_t>(index) * stride, sizeof(v));
    return v;
}

// Segment against the box of the vertices (slab test).
bool HitsBox(const PickRay& ray, const Vec& low, const Vec& high)
{
    // The interval starts as the whole segment, so a box behind the origin or past the ray's
    // length fails.
    float t0 = 0.0f, t1 = ray.length;
    for (int a = 0; a < 3; ++a) {
        const auto i = static_cast<std::size_t>(a);
        // A ray parallel to this slab would divide by almost zero; it can only hit if its origin
        // already lies between the two planes.
        if (std::fabs(ray.direction[i]) < 1e-12f) {
            if (ray.origin[i] < low[i] || ray.origin[i] > high[i]) return false;
            continue;
        }
        float ta = (low[i] - ray.origin[i]) / ray.direction[i];
        float tb = (high[i] - ray.origin[i]) / ray.direction[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Slabs entered at 2..4 on one axis and 5..6 on another leave t0 = 5 above t1 = 4, a miss.
        // Equality passes, so the zero-thickness box of a flat mesh can be hit.
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace devicearray_detail

using namespace devicearray_detail;

// Ten primitives of type 4 read 30 vertices, ten of type 5 only 12. An unknown type gives 0.
std::uint32_t VerticesForPrimitives(std::uint32_t type, std::uint32_t n)
{
    switch (type) {
    case 1: return n;
    case 2: return 2 * n;
    case 3: return n + 1;
    case 4: return 3 * n;
    case 5:
    case 6: return n + 2;
    default: return 0;
    }
}

void AddDirtyRange(std::vector<DirtyRange>& ranges, std::uint32_t first, std::uint32_t count, std::uint32_t vertexCount)
{
    // The sum is made in 64 bits so that a large count cannot wrap round and pass as inside the
    // array.
    if (first >= vertexCount || static_cast<std::uint64_t>(first) + count > vertexCount) return;
    const std::uint64_t end = static_cast<std::uint64_t>(first) + count;
    for (std::size_t i = 0; i < ranges.size();) {
        const DirtyRange& r = ranges[i];
        const std::uint64_t rEnd = static_cast<std::uint64_t>(r.first) + r.count;
        // No range added here covers another, so this return cannot come after a removal in the
        // same call.
        if (r.first <= first && rEnd >= end) return;
        if (r.first >= first && rEnd <= end) {
            ranges[i] = ranges.back(); // the last range moves into the freed place
            ranges.pop_back();
            // The index stays put because the range moved into this place has not been tested yet.
            continue;
        }
        ++i;
    }
    // Ranges that only partly overlap stay separate. With {0,4} and {10,2} stored, adding {8,6}
    // drops the second and leaves {0,4} and {8,6}.
    ranges.push_back({first, count});
}

bool IndexArray::Init(std::uint32_t count, std::uint32_t indexSize, bool autoRange)
{
    // A refused index size leaves the array as it was.
    if (indexSize != 2 && indexSize != 4) return false;
    m_count = count;
    m_indexSize = indexSize;
    m_data.assign(static_cast<std::size_t>(count) * indexSize, 0);
    m_autoRange = autoRange;
    m_rangeDirty = true;
    m_needsUpload = true;
    return true;
}

void IndexArray::Unlock()
{
    m_needsUpload = true;
    m_rangeDirty = true;
}

void IndexArray::SetRange(std::uint32_t lowest, std::uint32_t highest)
{
    m_lowest = lowest;
    m_highest = highest;
    m_rangeDirty = false;
    // A range given by hand survives later Unlock calls and stops rebasing, so the indices must be
    // uploaded again in their original numbering.
    m_autoRange = false;
    m_needsUpload = true;
}

std::uint32_t IndexArray::GetIndex(std::uint32_t i) const
{
    if (m_indexSize == 2) {
        std::uint16_t v;
        std::memcpy(&v, m_data.data() + i * 2u, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, m_data.data() + i * 4u, 4);
    return v;
}

void IndexArray::ComputeRange()
{
    if (!m_autoRange || !m_rangeDirty) return;
    m_lowest = UINT32_MAX;
    m_highest = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint32_t v = GetIndex(i);
        m_lowest = std::min(m_lowest, v);
        m_highest = std::max(m_highest, v);
    }
    // An empty array ends with the range 0..0 instead of the UINT32_MAX starting value, and
    // VertexCount then gives 1.
    if (m_count == 0) m_lowest = 0;
    m_rangeDirty = false;
}

bool IndexArray::PrepareIndices(IndexBuffer& buffer, std::uint32_t* outStart)
{
    ComputeRange();
    // Indices 1000, 1001, 1002 are uploaded as 0, 1, 2, so the draw has to supply the lowest index
    // as its vertex offset. Read after ComputeRange, since the old lowest may be stale.
    const std::uint32_t base = m_autoRange ? m_lowest : 0;
    // Nothing is written to outStart on this path.
    if (buffer.IsFilledStatic() && !m_needsUpload) return true;
    std::vector<std::uint8_t> rebased;
    const void* source = m_data.data();
    if (base != 0) {
        rebased.resize(m_data.size());
        for (std::uint32_t i = 0; i < m_count; ++i) {
            const std::uint32_t v = GetIndex(i) - base;
            if (m_indexSize == 2) {
                const auto s = static_cast<std::uint16_t>(v);
                std::memcpy(rebased.data() + i * 2u, &s, 2);
            } else {
                std::memcpy(rebased.data() + i * 4u, &v, 4);
            }
        }
        source = rebased.data();
    }
    buffer.SetIndexSize(m_indexSize);
    // A rebased copy is temporary: the buffer must not keep it as its source.
    if (!buffer.Fill(m_count, source, base == 0, outStart)) return false;
    buffer.contentsLost = false;
    // Reached only after a successful fill, so a failed one is tried again on the next call.
    m_needsUpload = false;
    return true;
}

bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const IndexArray& indices, bool twoSided, PickHit& hit)
{
    // A position takes three floats, hence the least stride of 12 bytes.
    if (vertices == nullptr || vertexCount == 0 || stride < 12) return false;
    Vec low = Position(vertices, stride, 0), high = low;
    for (std::uint32_t i = 1; i < vertexCount; ++i) {
        const Vec p = Position(vertices, stride, i);
        for (std::size_t a = 0; a < 3; ++a)
            low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    }
    if (!HitsBox(ray, low, high)) return false;
    const Vec end{ray.origin[0] + ray.direction[0] * ray.length, ray.origin[1] + ray.direction[1] * ray.length,
                  ray.origin[2] + ray.direction[2] * ray.length};
    // Also a limit: a hit at 10000 direction lengths or farther is not reported.
    float best = 10000.0f;
    bool found = false;
    // An incomplete last triangle is ignored: 7 indices give two triangles.
    for (std::uint32_t t = 0; t + 2 < indices.GetCount(); t += 3) {
        const std::uint32_t ia = indices.GetIndex(t), ib = indices.GetIndex(t + 1), ic = indices.GetIndex(t + 2);
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const Vec A = Position(vertices, stride, ia), B = Position(vertices, stride, ib),
                  C = Position(vertices, stride, ic);
        const Vec e1 = Sub(B, A), e2 = Sub(C, A);
        Vec n = Cross(e1, e2);
        const float nl = std::sqrt(Dot(n, n));
        // Skips triangles with almost no area, which have no usable normal; the negated test
        // rejects NaN as well.
        if (!(nl > 1e-6f)) continue;
        n = {n[0] / nl, n[1] / nl, n[2] / nl};
        const float s0 = Dot(n, Sub(ray.origin, A));
        const float s1 = Dot(n, Sub(end, A));
        // Distances within 0.0002 of the plane count as lying on it, so a segment that starts or
        // ends there is not rejected through rounding.
        const int side0 = s0 > 0.0002f ? 1 : s0 < -0.0002f ? -1 : 0;
        const int side1 = s1 > 0.0002f ? 1 : s1 < -0.0002f ? -1 : 0;
        if (!twoSided) {
            // One-sided picking needs a start in front of or on the plane, and a start in front
            // must not also end in front.
            if (side0 < 0) continue;
            if (side0 != 0 && side1 > 0) continue;
        } else if (side0 * side1 > 0) {
            continue;
        }
        const Vec p = Cross(ray.direction, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) <= 2e-7f) continue;
        const float inv = 1.0f / det;
        const Vec s = Sub(ray.origin, A);
        // u and v are the weights of B and C at the hit. For A (0,0,0), B (1,0,0), C (0,1,0) and a
        // ray from (0.25, 0.25, 5) along (0, 0, -1), det is 1, u and v are 0.25 and dist is 5.
        const float u = Dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const Vec q = Cross(s, e1);
        const float v = Dot(ray.direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float dist = Dot(e2, q) * inv;
        // On a tie the earlier triangle stays.
        if (!(dist < best)) continue;
        best = dist;
        found = true;
        for (std::size_t a = 0; a < 3; ++a)
            hit.point[a] = A[a] + e1[a] * u + e2[a] * v;
        hit.normal = n;
    }
    // A dist of 5 on a ray of length 10 is stored as 0.5. Without a hit, the caller's record is
    // left untouched.
    if (found) hit.distance = best / ray.length;
    return found;
}
