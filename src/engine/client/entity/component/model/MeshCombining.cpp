/*
 * Merges the batches of one detail level of several skinned meshes into a single-batch mesh whose
 * texture coordinates pick one of two half images by facing along y. BuildCombinedMesh drives the
 * path: it measures, gathers positions and rebased triangles, classifies the faces, then converts
 * the vertices into new buffers and writes their coordinates. Vertex order ties the steps
 * together: batches in part order first, then the copies made by ClassifyFaces, with positions,
 * sides and the target buffer all indexed that way. CaptureViews lays out the matching halves, so
 * its x ranges and CombinedTexCoords must change together.
 */
#include "engine/client/entity/component/model/MeshCombining.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/log/Diagnostic.h"
#include "engine/client/entity/component/model/ModelTextureCompositors.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

constexpr std::uint32_t kSkinnedFlag = 0x200;
constexpr std::uint32_t kFormatIgnoredBits = 0x00FF0000u;
// A normal whose y is below this counts as not +y, which puts faces seen edge-on with the other
// side.
constexpr float kPlusYThreshold = 0.001f;
constexpr std::uint32_t kDroppedFormatBits = vertexword::kTangent | vertexword::kBinormal;

std::uint32_t ChosenLevel(const RenderMesh& mesh, std::int32_t level) noexcept
{
    // Any negative level picks the last one: with three levels, -1 gives 2. A mesh without levels
    // gives 0, and callers test the DetailLod result for null.
    if (level >= 0) return static_cast<std::uint32_t>(level);
    return static_cast<std::uint32_t>(mesh.detailLevels.empty() ? 0 : mesh.detailLevels.size() - 1);
}

Vec3 PositionAt(const MeshVertexBuffer& vb, std::uint32_t vertex) noexcept
{
    float p[3];
    // Copied as bytes because the offset inside a vertex buffer need not be aligned for a float.
    // The buffer size is not tested here; BuildCombinedMesh checks it before calling.
    std::memcpy(p, vb.data.data() + std::size_t{vertex} * vb.format.stride + vb.format.positionOffset, sizeof p);
    return Vec3{p[0], p[1], p[2]};
}

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 u = b - a, v = c - a;
    Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // The length is twice the triangle's area, so a collapsed triangle returns here, before a
    // division by almost zero.
    if (length < 1e-6f) return Vec3{};
    return Vec3{n.x / length, n.y / length, n.z / length};
}

} // namespace

std::uint32_t CombinedTextureSize(std::int32_t textureDetail) noexcept
{
    static constexpr std::uint32_t kSizes[] = {16, 32, 64, 128, 256, 512, 1024};
    // Only table entries 2 to 4 are reached; a negative detail takes the first branch and gives
    // 64.
    const std::uint32_t index = textureDetail <= 1 ? 2 : textureDetail <= 3 ? 3 : 4;
    return kSizes[index];
}

BoundingBox WidenCombinedBounds(const BoundingBox& bounds) noexcept
{
    // The y range stays as it is, since CaptureViews adds its own margin along y.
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
    // Zeroed before the first return, so an empty part list reports zero counts. Later failures
    // can leave partial sums, which have no meaning without S_OK.
    vertices = indices = 0;
    if (parts.empty()) return E_INVALIDARG;
    // -2 stands for "no batch seen yet"; the first batch of the chosen level then sets the
    // material the others must match.
    std::int32_t material = -2;
    std::uint32_t format = 0;
    bool formatSet = false;
    for (RenderMesh* mesh : parts) {
        if (mesh == nullptr) continue;
        if ((mesh->flags & kSkinnedFlag) == 0) {
            ReportDataError("Mesh is missing bone weights. Cannot generate a combined mesh.");
            return E_FAIL;
        }
        // Weights are checked on every level, not just the chosen one, so a single unweighted or
        // null batch in another level refuses the whole set.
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
        const MeshLod* lod = mesh->DetailLod(ChosenLevel(*mesh, level));
        if (lod == nullptr) continue;
        for (const MeshBatch* batch : lod->batches) {
            if (batch == nullptr) continue;
            const MeshVertexBuffer* vb = mesh->VertexBufferAt(batch->vertexBufferIndex);
            // Reads the buffer without a null test, relying on the loop above having refused any
            // batch that lacks one.
            const std::uint32_t batchFormat = vb->format.flags & ~kFormatIgnoredBits;
            if (material == -2) material = batch->materialIndex;
            if (!formatSet) {
                format = batchFormat;
                formatSet = true;
            }
            if (batch->materialIndex != material || batchFormat != format) return E_FAIL;
            // Counts the whole buffer once per batch. Two batches sharing a 100-vertex buffer add
            // 200, and BuildCombinedMesh copies the vertices in the same way.
            vertices += vb->vertexCount;
            const MeshIndexBuffer* ib = mesh->IndexBufferAt(batch->indexBufferIndex);
            // Leftover indices that form no whole triangle are dropped: 10 indices count as 9.
            if (ib != nullptr) indices += static_cast<std::uint32_t>(ib->indices.size() / 3 * 3);
        }
    }
    // The index count has the same limit as the vertex count, so a combined mesh holds at most
    // 21,845 triangles.
    return vertices != 0 && indices != 0 && vertices <= kMaxCombinedVertices && indices <= kMaxCombinedVertices
               ? S_OK
               : E_FAIL;
}

// Finds each face's side, marks the vertices on the border of the +y area, then rewrites the
// indices so that +y faces use copies of those vertices. Example with four vertices: (0,1,2) faces
// +y and (2,1,3) does not. Edges 0-1 and 0-2 have one face and 1-2 is mixed, so 0, 1 and 2 are
// copied as 4, 5 and 6. The new indices are 4,5,6,2,1,3 and the vertex count is 7.
HRESULT ClassifyFaces(const std::vector<Vec3>& positions, const std::vector<std::uint16_t>& triangles,
                      FaceClassification& out)
{
    out = FaceClassification{};
    const std::size_t faces = triangles.size() / 3;
    const std::size_t count = positions.size();
    // Checked up front because the passes below use these indices on positions and per-vertex
    // arrays without further tests.
    for (std::uint16_t index : triangles)
        if (index >= count) return E_FAIL;
    std::vector<std::uint8_t> plusY(faces, 0);
    for (std::size_t f = 0; f < faces; ++f) {
        const Vec3 n =
            FaceNormal(positions[triangles[f * 3]], positions[triangles[f * 3 + 1]], positions[triangles[f * 3 + 2]]);
        plusY[f] = n.y >= kPlusYThreshold ? 1 : 0;
    }
    // Every undirected edge once per face using it, bucketed by its lower vertex (a counting
    // pass, then a fill), so that the faces sharing an edge meet in one short bucket.
    std::vector<std::uint32_t> first(count + 1, 0);
    // Ordering the two ends makes 1-2 and 2-1 the same edge, whichever way each face winds.
    auto edgeOf = [&](std::size_t f, int e) {
        std::uint32_t a = triangles[f * 3 + static_cast<std::size_t>(e)];
        std::uint32_t b = triangles[f * 3 + static_cast<std::size_t>((e + 1) % 3)];
        return a < b ? std::pair{a, b} : std::pair{b, a};
    };
    // Counts go one slot up so that the running sum leaves first[a] as the start of bucket a and
    // first[a + 1] as its end. Bucket sizes 2, 0, 1 become 0, 2, 2, 3.
    for (std::size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e)
            ++first[edgeOf(f, e).first + 1];
    for (std::size_t v = 0; v < count; ++v)
        first[v + 1] += first[v];
    struct EdgeUse {
        std::uint32_t other;
        std::uint32_t face;
    };
    std::vector<EdgeUse> uses(faces * 3);
    // A moving write position per bucket; `first` itself must stay unchanged because the sweep
    // below reads the bucket limits from it.
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            const auto [a, b] = edgeOf(f, e);
            uses[fill[a]++] = {b, static_cast<std::uint32_t>(f)};
        }
    std::vector<std::uint8_t> boundary(count, 0);
    for (std::size_t a = 0; a < count; ++a) {
        const auto begin = uses.begin() + first[a], stop = uses.begin() + first[a + 1];
        // Buckets hold the few edges of one vertex: an insertion sort groups them.
        for (auto i = begin; i != stop; ++i)
            for (auto j = i; j != begin && (j - 1)->other > j->other; --j)
                std::iter_swap(j - 1, j);
        // Each run of equal `other` is one edge. Three or more faces on an edge are treated like
        // two: only whether they agree matters.
        for (auto i = begin; i != stop;) {
            auto end = i;
            bool anyPlus = false, allPlus = true;
            for (; end != stop && end->other == i->other; ++end) {
                const bool plus = plusY[end->face] != 0;
                anyPlus = anyPlus || plus;
                allPlus = allPlus && plus;
            }
            // A +y face whose neighbour over this edge is missing or faces elsewhere.
            if (anyPlus && (!allPlus || end - i < 2)) {
                boundary[a] = 1;
                boundary[i->other] = 1;
            }
            i = end;
        }
    }
    out.side.assign(count, 0);
    std::vector<std::int32_t> copyOf(count, -1);
    std::uint32_t next = static_cast<std::uint32_t>(count);
    out.indices.reserve(triangles.size());
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t v = triangles[f * 3 + static_cast<std::size_t>(k)];
            // Faces on the other side keep the original vertices, whose side stays 0.
            if (plusY[f] == 0) {
                out.indices.push_back(v);
                continue;
            }
            // A +y vertex off the border needs no copy; the original itself is moved to side 1.
            if (boundary[v] == 0) {
                out.side[v] = 1;
                out.indices.push_back(v);
                continue;
            }
            // All +y faces meeting at a border vertex share one copy. Copy number count + k
            // belongs to duplicated[k], the order in which BuildCombinedMesh appends the copies.
            if (copyOf[v] == -1) {
                // A copy numbered 65535 still passes here and raises `next` to 65536, which the
                // check after the loop rejects.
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
        // A box with no extent on an axis gives 0 there instead of dividing by zero.
        const float fx = width != 0.0f ? (positions[i].x - bounds.min.x) / width : 0.0f;
        const float fz = depth != 0.0f ? (positions[i].z - bounds.min.z) / depth : 0.0f;
        const bool left = i < side.size() && side[i] == 1;
        // For x bounds 0 to 4, a vertex at x = 1 has fx 0.25: on side 1 it gets u = 0.375,
        // otherwise 0.625. The mirroring matches the negated x range of the turned view in
        // CaptureViews.
        out[i][0] = left ? (1.0f - fx) / 2.0f : fx / 2.0f + 0.5f;
        out[i][1] = rowsFromTop ? fz : 1.0f - fz;
    }
}

HRESULT BuildCombinedMesh(const std::vector<RenderMesh*>& parts, std::int32_t level, MaterialInstance* material,
                          RenderTexture* texture, const BoundingBox& widened, bool rowsFromTop, CombinedMeshBuild& out)
{
    out = CombinedMeshBuild{};
    std::uint32_t vertexCount = 0, indexCount = 0;
    // Must come first: the loop below uses the vertex buffers without null tests and counts on the
    // measured limits.
    if (FAILED(MeasureCombinable(parts, level, vertexCount, indexCount))) return E_FAIL;
    // Every batch the measure accepted: its vertices one after another, its triangles rebased.
    struct Source {
        const MeshVertexBuffer* vertices;
        std::uint32_t first;
    };
    std::vector<Source> sources;
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> triangles;
    positions.reserve(vertexCount);
    triangles.reserve(indexCount);
    std::uint32_t format = 0;
    for (RenderMesh* mesh : parts) {
        const MeshLod* lod = mesh != nullptr ? mesh->DetailLod(ChosenLevel(*mesh, level)) : nullptr;
        if (lod == nullptr) continue;
        for (const MeshBatch* batch : lod->batches) {
            if (batch == nullptr) continue;
            const MeshVertexBuffer* vb = mesh->VertexBufferAt(batch->vertexBufferIndex);
            const MeshIndexBuffer* ib = mesh->IndexBufferAt(batch->indexBufferIndex);
            // Both PositionAt and the later conversion read vertexCount whole vertices, so a
            // shorter buffer is refused before either runs.
            if (vb->data.size() < std::size_t{vb->vertexCount} * vb->format.stride) return E_FAIL;
            // The first batch can speak for all, as the measure has already required equal formats
            // apart from the ignored bits.
            if (sources.empty()) format = vb->format.flags & ~kFormatIgnoredBits & ~kDroppedFormatBits;
            const auto base = static_cast<std::uint32_t>(positions.size());
            sources.push_back({vb, base});
            for (std::uint32_t v = 0; v < vb->vertexCount; ++v)
                positions.push_back(PositionAt(*vb, v));
            if (ib == nullptr) continue;
            const std::size_t whole = ib->indices.size() / 3 * 3;
            for (std::size_t i = 0; i < whole; ++i) {
                // Once rebased, an index past its own buffer could land on a later batch's
                // vertices, and ClassifyFaces could not tell.
                if (ib->indices[i] >= vb->vertexCount) return E_FAIL;
                // With 100 vertices already placed, index 7 becomes 107. The measured total of at
                // most 65,535 vertices keeps the sum within 16 bits.
                triangles.push_back(static_cast<std::uint16_t>(base + ib->indices[i]));
            }
        }
    }
    FaceClassification faces;
    if (FAILED(ClassifyFaces(positions, triangles, faces))) return E_FAIL;

    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    RenderMesh* mesh = RenderMesh::CreateSingleBatch(material, faces.vertexCount, format,
                                                     static_cast<std::uint32_t>(faces.indices.size()), &vertices,
                                                     &indices);
    if (mesh == nullptr) return E_FAIL;
    std::uint16_t* index = indices->Lock();
    std::uint8_t* target = vertices->Lock(0, faces.vertexCount);
    if (index == nullptr || target == nullptr) {
        mesh->Release();
        return E_FAIL;
    }
    std::memcpy(index, faces.indices.data(), faces.indices.size() * sizeof(std::uint16_t));
    indices->Unlock();
    // Stride and offsets are taken from the buffer just created, since its layout can differ from
    // that of the sources.
    const VertexFormat& combined = vertices->format;
    BoundingBox box;
    box.Reset();
    for (const Source& source : sources) {
        // Writing at source.first puts each batch where its positions and rebased triangles expect
        // it.
        ConvertVertices(source.vertices->data.data(), source.vertices->format,
                        target + std::size_t{source.first} * combined.stride, combined, source.vertices->vertexCount,
                        false);
        box.AddPoint(source.vertices->boundsMin);
        box.AddPoint(source.vertices->boundsMax);
    }
    const std::size_t regular = positions.size();
    // Copies are cloned from converted vertices, so this follows the conversion. `positions` grows
    // in step to give each copy its own coordinates below, which is why `regular` is taken before
    // the loop.
    for (std::size_t i = 0; i < faces.duplicated.size(); ++i) {
        std::memcpy(target + (regular + i) * combined.stride,
                    target + std::size_t{faces.duplicated[i]} * combined.stride, combined.stride);
        positions.push_back(positions[faces.duplicated[i]]);
    }
    // Written after the copying, because the first coordinate set is where an original and its
    // copy must differ.
    if (combined.texCoordCount > 0) {
        std::vector<std::array<float, 2>> uv;
        CombinedTexCoords(positions, faces.side, widened, rowsFromTop, uv);
        for (std::size_t v = 0; v < uv.size(); ++v)
            std::memcpy(target + v * combined.stride + combined.texCoordOffset[0], uv[v].data(), sizeof uv[v]);
    }
    vertices->boundsMin = box.min;
    vertices->boundsMax = box.max;
    vertices->Unlock();
    if (texture != nullptr) {
        std::vector<RenderMesh*> self{mesh};
        ApplyTextureToParts(texture, 2, 2, self);
    }
    mesh->RefreshDerivedState();
    // Assigned after the refresh so that the union of the source bounds is what stays on the mesh.
    mesh->staticBounds = box;
    out.mesh = mesh;
    out.duplicated = std::move(faces.duplicated);
    return S_OK;
}

std::array<CaptureView, 4> CaptureViews(const BoundingBox& b, std::uint32_t size) noexcept
{
    std::array<CaptureView, 4> views{};
    // A width of 2 gives s = 1.3; with a depth of 4, t is -0.6, half of the 1.2 by which the
    // scaling lengthens the depth.
    const float s = 1.0f + 0.15f * (b.max.x - b.min.x);
    const float t = -0.5f * (s - 1.0f) * (b.max.z - b.min.z);
    for (std::size_t i = 0; i < views.size(); ++i) {
        CaptureView& view = views[i];
        const bool firstPass = i < 2;
        // Views 0 and 1 are the first pass, 2 and 3 the second; the even ones are turned and fill
        // the left half.
        view.turned = i % 2 == 0;
        if (firstPass) {
            view.clearFlags = 13;
            view.clearColour[0] = view.clearColour[1] = view.clearColour[2] = 0.5f;
            view.clearColour[3] = 1.0f;
            view.worldScale = s;
            view.worldOffsetZ = t;
        } else {
            // Scale and offset keep CaptureView's initial values in this pass, and the clear alpha
            // is 0.5 rather than 1.
            view.clearFlags = 12;
            std::fill(std::begin(view.clearColour), std::end(view.clearColour), 0.5f);
        }
        view.viewportX = view.turned ? 0 : size / 2;
        view.viewportWidth = size / 2;
        view.viewportHeight = size;
        // Negating x also swaps the ends, so left stays below right: 1 to 3 becomes -3 to -1.
        view.left = view.turned ? -b.max.x : b.min.x;
        view.right = view.turned ? -b.min.x : b.max.x;
        view.bottom = b.min.z;
        view.top = b.max.z;
        view.nearY = b.min.y - 100.0f;
        view.farY = b.max.y + 100.0f;
    }
    return views;
}
