/*
 * Builds shadow volumes and silhouette outlines on the CPU from a mesh's positions, triangles and
 * edge table. Both builders work in two passes: the first flags each triangle that passes the
 * facing test, the second looks across every edge of a flagged triangle and emits a quad where the
 * neighbour is not flagged. The flags must therefore be complete before any edge is examined. The
 * volume builder appends to the caller's vectors, while the outline builder replaces their
 * contents. Working arrays are static and keep their capacity between calls.
 */
#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using V3 = std::array<float, 3>;

V3 ReadPosition(const ShadowEdgeMeshView& mesh, std::uint16_t vertex)
{
    // A vertex number outside the mesh reads as the origin instead of running past the array.
    if (vertex >= mesh.vertexCount) return {0, 0, 0};
    const float* p = mesh.positions + std::size_t{vertex} * 3;
    return {p[0], p[1], p[2]};
}

V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Scale(const V3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 Add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// A near-zero vector becomes the zero vector, because the inverse length is then 0.
V3 Normalise(const V3& a) { return Scale(a, ShadowInverseLength(Dot(a, a))); }

float EstimateInverseSqrt(float value)
{
    // Without this guard a corner lying on the light would give 0 times infinity, a NaN, when the
    // caller multiplies by the squared length.
    if (value <= 0.0f) return 0.0f;
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
}

// This is a true distance only if the plane's normal has unit length; the clipping tolerances are
// in the same units.
float PlaneDistance(const std::array<float, 4>& plane, const V3& p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

void ClipBackVertex(const std::array<float, 4>& plane, const V3& corner, const V3& direction, const V3& front,
                    V3& back)
{
    const float f = PlaneDistance(plane, front);
    // The front vertex is already behind the plane, so the back vertex is kept a short 0.1 from
    // the corner instead of being extruded fully.
    if (f < -0.0002f) {
        back = Add(corner, Scale(direction, 0.1f));
        return;
    }
    const float b = PlaneDistance(plane, back);
    // The edge crosses the plane, so back moves to the crossing point: with f = 3 and b = -1, t is
    // 0.75. The tolerances keep f - b well away from zero.
    if (f > 0.001f && b < -0.001f) {
        const float t = f / (f - b);
        back = Add(front, Scale(Sub(back, front), t));
    }
}

// Links a kept triangle to its six vertices, numbered from the start of the call's own output, so
// the second pass can find them.
struct FacingEntry {
    std::uint32_t triangle;
    std::uint32_t firstVertex;
};

struct ShadowScratch {
    std::vector<std::uint8_t> facing;
    std::vector<FacingEntry> list;
};

// Each combination of light kind and clipping has its own scratch, for example slot 3 for a
// clipped point light. The caller must reset it, as the previous contents remain.
ShadowScratch& ScratchFor(bool pointLight, bool clipped)
{
    static ShadowScratch scratch[4];
    return scratch[(pointLight ? 2 : 0) + (clipped ? 1 : 0)];
}

// Swapping two axes also mirrors the geometry, so the winding seen in output space is the reverse
// of that in mesh space.
void PushVertex(std::vector<float>& out, const V3& p)
{
    out.push_back(p[0]);
    out.push_back(p[2]);
    out.push_back(p[1]);
}

} // namespace

float ShadowInverseLength(float squaredLength)
{
    if (squaredLength <= 1e-12f) return 0.0f;
    std::uint32_t bits;
    // Copying the bits avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&bits, &squaredLength, sizeof bits);
    bits = 0x5F3759D5u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * squaredLength * y * y);
}

float ShadowVolumeFrontOffset(float distance)
{
    const float r = distance / 60.0f;
    // Grows with the square of the distance: 0.01 at 0, 0.41 at 30 and 1.61 at 60.
    return 1.6f * r * r + 0.01f;
}

std::uint32_t BuildShadowVolume(const ShadowEdgeMeshView& mesh, const ShadowVolumeRequest& request,
                                std::uint32_t& indexCount, std::vector<float>& vertices,
                                std::vector<std::uint16_t>& indices)
{
    if (mesh.triangles == nullptr || mesh.positions == nullptr || mesh.triangleCount < 4) return 0;
    const bool point = request.pointLight;
    const float u = 2.0f * std::max(4.0f, mesh.height);
    const float reach = request.range * 1.1f;
    // Rejects a volume that could extend past the draw distance. A point light of range 10 has a
    // reach of 11, so at distance 90 the sum is 102.1 and a maximum of 100 refuses it.
    if ((point ? reach : u) * 1.1f + request.distance > request.maximumDistance) return 0;

    const V3 light = request.light;
    const V3 direction = point ? V3{0, 0, 0} : Normalise(Scale(light, -1.0f));
    const float frontOffset = ShadowVolumeFrontOffset(request.distance);
    ShadowScratch& scratch = ScratchFor(point, request.clipPlane != nullptr);
    const std::size_t vertexStart = vertices.size();
    const std::size_t indexStart = indices.size();
    // Six vertices of three floats per triangle, if all of them are kept.
    vertices.reserve(vertexStart + mesh.triangleCount * 18);
    indices.reserve(indexStart + mesh.triangleCount * 3);
    scratch.facing.assign(mesh.triangleCount, 0);
    scratch.list.clear();

    std::uint32_t v = 0;
    for (std::size_t t = mesh.triangleCount; t-- > 0;) {
        const MeshEdgeTriangle& tri = mesh.triangles[t];
        const V3 p[3] = {ReadPosition(mesh, tri.vertex[0]), ReadPosition(mesh, tri.vertex[1]),
                         ReadPosition(mesh, tri.vertex[2])};
        // A degenerate triangle gets a zero normal, hence h = 0, and is dropped by the facing test
        // below.
        const V3 n = Normalise(Cross(Sub(p[1], p[0]), Sub(p[2], p[0])));
        const float h = Dot(n, light) - Dot(n, p[0]);
        V3 d[3] = {direction, direction, direction};
        float r[3] = {};
        if (point) {
            // For a point light h is its height above the triangle's plane; beyond reach, no part
            // of the triangle can be within reach.
            if (h < 0.01f || h > reach) continue;
            for (int k = 0; k < 3; ++k) {
                const V3 toCorner = Sub(p[k], light);
                d[k] = Normalise(toCorner);
                const float sq = Dot(toCorner, toCorner);
                r[k] = sq * EstimateInverseSqrt(sq);
            }
            // One corner within reach is enough to keep the triangle.
            if (r[0] > reach && r[1] > reach && r[2] > reach) continue;
        } else if (h < 0.01f) {
            continue;
        }
        // Set only for triangles that are kept, so one skipped for being out of reach counts as
        // not facing and its neighbours close their shared edge.
        scratch.facing[t] = 1;
        scratch.list.push_back({static_cast<std::uint32_t>(t), v});
        for (int k = 0; k < 3; ++k) {
            const V3 front = Add(p[k], Scale(d[k], frontOffset));
            // For a point light this puts the back vertex at distance reach from the light: with
            // reach 11, a corner at 8 moves 3.
            V3 back = Add(p[k], Scale(d[k], point ? reach - r[k] : u));
            if (request.clipPlane != nullptr) ClipBackVertex(*request.clipPlane, p[k], d[k], front, back);
            // Corner k has its front vertex at v + 2k and its back vertex one after it; the caps
            // and side quads below depend on this layout.
            PushVertex(vertices, front);
            PushVertex(vertices, back);
        }
        indices.push_back(static_cast<std::uint16_t>(v));
        indices.push_back(static_cast<std::uint16_t>(v + 2));
        indices.push_back(static_cast<std::uint16_t>(v + 4));
        v += 6;
    }
    // The count grows in sixes, so the largest accepted volume has 65,532 vertices. Indices that
    // wrapped while being cast are discarded here, and the geometry the caller already held is
    // kept.
    if (scratch.list.empty() || v >= 65535) {
        vertices.resize(vertexStart);
        indices.resize(indexStart);
        indexCount = 0;
        return 0;
    }
    // At most 21 more indices per triangle: 3 for the back cap and 6 for each of three sides.
    indices.reserve(indices.size() + scratch.list.size() * 21);
    for (std::size_t e = scratch.list.size(); e-- > 0;) {
        const FacingEntry& entry = scratch.list[e];
        const auto base = static_cast<std::uint16_t>(entry.firstVertex);
        // The back cap lists its corners in the opposite order to the front cap, so that it faces
        // outward.
        const std::uint16_t cap[3] = {static_cast<std::uint16_t>(base + 5), static_cast<std::uint16_t>(base + 3),
                                      static_cast<std::uint16_t>(base + 1)};
        indices.insert(indices.end(), cap, cap + 3);
        const MeshEdgeTriangle& tri = mesh.triangles[entry.triangle];
        for (int j = 0; j < 3; ++j) {
            // A missing edge table, an edge number out of range or an open edge leaves no
            // neighbour, and the side is then closed with a quad.
            std::uint16_t other = MeshEdge::kOpen;
            if (tri.edge[j] < mesh.edgeCount && mesh.edges != nullptr) {
                const MeshEdge& edge = mesh.edges[tri.edge[j]];
                other = edge.first == entry.triangle ? edge.second : edge.first;
            }
            if (other != MeshEdge::kOpen && other < mesh.triangleCount && scratch.facing[other]) continue;
            // edge[j] must join vertex[j] and the next corner, wrapping at the end: for base 12
            // and j = 2, f0 is 16 and f1 is 12.
            const auto f0 = static_cast<std::uint16_t>(base + 2 * j);
            const auto f1 = static_cast<std::uint16_t>(base + 2 * ((j + 1) % 3));
            const std::uint16_t quad[6] = {f0, static_cast<std::uint16_t>(f0 + 1), f1,
                                           static_cast<std::uint16_t>(f0 + 1), static_cast<std::uint16_t>(f1 + 1), f1};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    indexCount = static_cast<std::uint32_t>(indices.size() - indexStart);
    return v;
}

bool BuildSilhouetteOutline(const ShadowEdgeMeshView& mesh, const float* outlineDirections,
                            const std::array<float, 3>& viewPoint, const std::array<float, 3>& scale, float width,
                            std::vector<float>& positions, std::uint32_t& triangleCount)
{
    positions.clear();
    triangleCount = 0;
    if (mesh.triangles == nullptr || mesh.positions == nullptr || outlineDirections == nullptr ||
        mesh.triangleCount < 4)
        return false;
    V3 k;
    // Dividing by the scale cancels the object's own scaling: width 2 at scale 4 gives 0.005,
    // which is 0.02 once scaled. An axis with zero scale gets no widening.
    for (int i = 0; i < 3; ++i) k[static_cast<std::size_t>(i)] = scale[i] != 0.0f ? width * 0.01f / scale[i] : 0.0f;

    static std::vector<std::uint8_t> facing;
    facing.assign(mesh.triangleCount, 0);
    bool any = false;
    for (std::size_t t = 0; t < mesh.triangleCount; ++t) {
        const MeshEdgeTriangle& tri = mesh.triangles[t];
        const V3 p0 = ReadPosition(mesh, tri.vertex[0]);
        V3 n = Cross(Sub(ReadPosition(mesh, tri.vertex[1]), p0), Sub(ReadPosition(mesh, tri.vertex[2]), p0));
        const float length = std::sqrt(Dot(n, n));
        n = length > 1e-6f ? Scale(n, 1.0f / length) : V3{0, 0, 0};
        if (Dot(n, viewPoint) - Dot(n, p0) >= 0.01f) facing[t] = any = true;
    }
    if (!any) return false;

    // One quad is six vertices of three floats, and this allows for one quad per edge.
    positions.reserve(mesh.edgeCount * 18);
    // Shifts a vertex along its outline direction; one outside the mesh has no direction and stays
    // where ReadPosition puts it.
    auto moved = [&](std::uint16_t vertex) {
        const V3 p = ReadPosition(mesh, vertex);
        const float* dir = vertex < mesh.vertexCount ? outlineDirections + std::size_t{vertex} * 3 : nullptr;
        return dir ? V3{p[0] + dir[0] * k[0], p[1] + dir[1] * k[1], p[2] + dir[2] * k[2]} : p;
    };
    auto push = [&](const V3& p) { positions.insert(positions.end(), p.begin(), p.end()); };
    for (std::size_t t = 0; t < mesh.triangleCount; ++t) {
        if (!facing[t]) continue;
        const MeshEdgeTriangle& tri = mesh.triangles[t];
        for (int j = 0; j < 3; ++j) {
            std::uint16_t other = MeshEdge::kOpen;
            if (mesh.edges != nullptr && tri.edge[j] < mesh.edgeCount) {
                const MeshEdge& edge = mesh.edges[tri.edge[j]];
                other = edge.first == t ? edge.second : edge.first;
            }
            // An edge shared by two facing triangles is interior; any other is visited from its
            // single facing side, so it yields one quad.
            if (other != MeshEdge::kOpen && other < mesh.triangleCount && facing[other]) continue;
            const std::uint16_t a = tri.vertex[j], b = tri.vertex[(j + 1) % 3];
            const V3 pa = ReadPosition(mesh, a), pb = ReadPosition(mesh, b);
            const V3 pa2 = moved(a), pb2 = moved(b);
            // The quad spans from the mesh edge to the same edge shifted outward, as two triangles
            // sharing the diagonal pb to pa2.
            push(pa), push(pb), push(pa2);
            push(pa2), push(pb), push(pb2);
            triangleCount += 2;
        }
    }
    return triangleCount > 0;
}
