#include "engine/client/entity/component/model/MeshCombining.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/log/Diagnostic.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

constexpr std::uint32_t kSkinnedFlag = 0x200;
constexpr std::uint32_t kFormatIgnoredBits = 0x00FF0000u;
constexpr float kPlusYThreshold = 0.001f;

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 u = b - a, v = c - a;
    Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length < 1e-6f) return Vec3{};
    return Vec3{n.x / length, n.y / length, n.z / length};
}

} // namespace

std::uint32_t CombinedTextureSize(std::int32_t textureDetail) noexcept
{
    static constexpr std::uint32_t kSizes[] = {16, 32, 64, 128, 256, 512, 1024};
    const std::uint32_t index = textureDetail <= 1 ? 2 : textureDetail <= 3 ? 3 : 4;
    return kSizes[index];
}

BoundingBox WidenCombinedBounds(const BoundingBox& bounds) noexcept
{
    BoundingBox out = bounds;
    out.min.x -= 0.05f;
    out.min.z -= 0.05f;
    out.max.x += 0.05f;
    out.max.z += 0.05f;
    return out;
}

HRESULT MeasureCombinable(const std::vector<RenderMesh*>& parts, std::int32_t level, std::uint32_t& vertices,
                          std::uint32_t& indices)
{
    vertices = indices = 0;
    if (parts.empty()) return E_INVALIDARG;
    std::int32_t material = -2;
    std::uint32_t format = 0;
    bool formatSet = false;
    for (RenderMesh* mesh : parts) {
        if (mesh == nullptr) continue;
        if ((mesh->flags & kSkinnedFlag) == 0) {
            ReportDataError("Mesh is missing bone weights. Cannot generate a combined mesh.");
            return E_FAIL;
        }
        for (std::size_t l = 0; l < mesh->detailLevels.size(); ++l) {
            const MeshLod* lod = mesh->DetailLod(static_cast<std::uint32_t>(l));
            if (lod == nullptr) continue;
            for (std::size_t b = 0; b < lod->batches.size(); ++b) {
                const MeshBatch* batch = lod->batches[b];
                const MeshVertexBuffer* vb =
                    batch != nullptr ? mesh->VertexBufferAt(batch->vertexBufferIndex) : nullptr;
                if (vb == nullptr || vb->format.blendWeightCount == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "Mesh batch %d of LOD %d is missing bone weights. Cannot generate a combined mesh.",
                                  static_cast<int>(b), static_cast<int>(l));
                    ReportDataError(text);
                    return E_FAIL;
                }
            }
        }
        const std::uint32_t chosen =
            level >= 0 ? static_cast<std::uint32_t>(level)
                       : static_cast<std::uint32_t>(mesh->detailLevels.empty() ? 0 : mesh->detailLevels.size() - 1);
        const MeshLod* lod = mesh->DetailLod(chosen);
        if (lod == nullptr) continue;
        for (const MeshBatch* batch : lod->batches) {
            if (batch == nullptr) continue;
            const MeshVertexBuffer* vb = mesh->VertexBufferAt(batch->vertexBufferIndex);
            const std::uint32_t batchFormat = vb->format.flags & ~kFormatIgnoredBits;
            if (material == -2) material = batch->materialIndex;
            if (!formatSet) {
                format = batchFormat;
                formatSet = true;
            }
            if (batch->materialIndex != material || batchFormat != format) return E_FAIL;
            vertices += vb->vertexCount;
            const MeshIndexBuffer* ib = mesh->IndexBufferAt(batch->indexBufferIndex);
            if (ib != nullptr) indices += static_cast<std::uint32_t>(ib->indices.size() / 3 * 3);
        }
    }
    return vertices != 0 && indices != 0 && vertices <= kMaxCombinedVertices && indices <= kMaxCombinedVertices
               ? S_OK
               : E_FAIL;
}

HRESULT ClassifyFaces(const std::vector<Vec3>& positions, const std::vector<std::uint16_t>& triangles,
                      FaceClassification& out)
{
    out = FaceClassification{};
    const std::size_t faces = triangles.size() / 3;
    const std::size_t count = positions.size();
    for (std::uint16_t index : triangles)
        if (index >= count) return E_FAIL;
    std::vector<std::uint8_t> plusY(faces, 0);
    for (std::size_t f = 0; f < faces; ++f) {
        const Vec3 n =
            FaceNormal(positions[triangles[f * 3]], positions[triangles[f * 3 + 1]], positions[triangles[f * 3 + 2]]);
        plusY[f] = n.y >= kPlusYThreshold ? 1 : 0;
    }
    // Every undirected edge once per face using it, sorted so that the faces sharing an edge
    // lie side by side.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(faces * 3);
    for (std::size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            std::uint32_t a = triangles[f * 3 + static_cast<std::size_t>(e)];
            std::uint32_t b = triangles[f * 3 + static_cast<std::size_t>((e + 1) % 3)];
            if (a > b) std::swap(a, b);
            edges.push_back({a << 16 | b, static_cast<std::uint32_t>(f)});
        }
    std::sort(edges.begin(), edges.end());
    std::vector<std::uint8_t> boundary(count, 0);
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t end = i;
        bool anyPlus = false, allPlus = true;
        for (; end < edges.size() && edges[end].first == edges[i].first; ++end) {
            const bool plus = plusY[edges[end].second] != 0;
            anyPlus = anyPlus || plus;
            allPlus = allPlus && plus;
        }
        // A +y face whose neighbour over this edge is missing or faces elsewhere.
        if (anyPlus && (!allPlus || end - i < 2)) {
            boundary[edges[i].first >> 16] = 1;
            boundary[edges[i].first & 0xFFFFu] = 1;
        }
        i = end;
    }
    out.side.assign(count, 0);
    std::vector<std::int32_t> copyOf(count, -1);
    std::uint32_t next = static_cast<std::uint32_t>(count);
    out.indices.reserve(triangles.size());
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t v = triangles[f * 3 + static_cast<std::size_t>(k)];
            if (plusY[f] == 0) {
                out.indices.push_back(v);
                continue;
            }
            if (boundary[v] == 0) {
                out.side[v] = 1;
                out.indices.push_back(v);
                continue;
            }
            if (copyOf[v] == -1) {
                if (next > kMaxCombinedVertices) return E_FAIL;
                copyOf[v] = static_cast<std::int32_t>(next++);
                out.duplicated.push_back(v);
                out.side.push_back(1);
            }
            out.indices.push_back(static_cast<std::uint16_t>(copyOf[v]));
        }
    // The copies must still be reachable by 16-bit indices.
    if (next > kMaxCombinedVertices) return E_FAIL;
    out.vertexCount = next;
    return S_OK;
}

void CombinedTexCoords(const std::vector<Vec3>& positions, const std::vector<std::uint8_t>& side,
                       const BoundingBox& bounds, bool rowsFromTop, std::vector<std::array<float, 2>>& out)
{
    out.resize(positions.size());
    const float width = bounds.max.x - bounds.min.x;
    const float depth = bounds.max.z - bounds.min.z;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float fx = width != 0.0f ? (positions[i].x - bounds.min.x) / width : 0.0f;
        const float fz = depth != 0.0f ? (positions[i].z - bounds.min.z) / depth : 0.0f;
        const bool left = i < side.size() && side[i] == 1;
        out[i][0] = left ? (1.0f - fx) / 2.0f : fx / 2.0f + 0.5f;
        out[i][1] = rowsFromTop ? fz : 1.0f - fz;
    }
}
