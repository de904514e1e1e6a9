/*
 * Builds the edge adjacency of one mesh LOD and moves it to or from an archive. Build first welds
 * the vertices of the batches taking part by position, so triangles of different batches can share
 * an edge. It then walks the triangles and pairs each directed edge with an earlier open one that
 * runs the opposite way. Triangles, edges and vertex sources refer to one another by 16-bit
 * position in their lists, so reordering one list breaks the others.
 */
#include "engine/client/render/mesh/MeshEdgeData.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/serialize/Archive.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "platform/base/Result.h"

namespace {

struct EdgePositionKey {
    std::uint32_t bits[3];
    bool operator==(const EdgePositionKey& o) const
    {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};
struct EdgePositionHash {
    std::size_t operator()(const EdgePositionKey& k) const
    {
        std::uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + k.bits[1] * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + k.bits[2] * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// Build leaves out both the vertices and the triangles of a rejected batch, so an edge shared only
// with such a batch stays open.
bool EdgeBatchTakesPart(const RenderMesh& mesh, const MeshBatch& batch)
{
    if (batch.materialIndex < 0) return true;
    const MaterialInstance* m = mesh.MaterialAt(batch.materialIndex);
    return m == nullptr || (m->flagA && !m->collisionExcluded);
}

// A 32-bit count, then the elements; reading refuses a count beyond the bytes left.
template <class T, class Each>
void SerializeEdgeList(Archive& archive, std::vector<T>& list, std::uint32_t elementBytes, Each&& each)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Checked before assign allocates. The product is taken in 64 bits because 0x20000000
        // elements of 8 bytes would wrap to 0 in 32.
        if (count > archive.GetBytesLeft() || std::uint64_t{count} * elementBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        list.assign(count, T{});
    }
    for (T& element : list) {
        std::uint8_t* p = archive.GetBytes(elementBytes);
        if (p == nullptr || archive.IsInError()) return;
        each(p, element, archive.IsWriting());
    }
}

// Low byte first whatever the processor's order: 0x1234 is stored as 34 12.
void EdgeU16(std::uint8_t* p, std::uint16_t& v, bool writing)
{
    if (writing) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    } else {
        v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
}

// Direction matters: (1, 2) gives 0x10002 and (2, 1) gives 0x20001, which lets Build look up the
// reverse of an edge.
std::uint64_t EdgePairKey(std::uint16_t a, std::uint16_t b) { return (std::uint64_t{a} << 16) | b; }

} // namespace

void MeshEdgeData::Serialize(Archive& archive)
{
    SerializeEdgeList(archive, vertexSources, 3, [](std::uint8_t* p, MeshEdgeVertexSource& s, bool writing) {
        if (writing)
            p[0] = s.batch;
        else
            s.batch = p[0];
        EdgeU16(p + 1, s.vertex, writing);
    });
    if (archive.IsInError()) return;
    SerializeEdgeList(archive, triangles, 12, [](std::uint8_t* p, MeshEdgeTriangle& t, bool writing) {
        // Vertices and edges alternate in the record; edge k runs from vertex k to the next one,
        // with edge 2 returning to vertex 0.
        for (int k = 0; k < 3; ++k) {
            EdgeU16(p + 4 * k, t.vertex[k], writing);
            EdgeU16(p + 4 * k + 2, t.edge[k], writing);
        }
    });
    if (archive.IsInError()) return;
    SerializeEdgeList(archive, edges, 8, [](std::uint8_t* p, MeshEdge& e, bool writing) {
        EdgeU16(p, e.a, writing);
        EdgeU16(p + 2, e.first, writing);
        EdgeU16(p + 4, e.b, writing);
        EdgeU16(p + 6, e.second, writing);
    });
}

void MeshEdgeData::Build(const RenderMesh& mesh, const MeshLod& lod)
{
    vertexSources.clear();
    triangles.clear();
    edges.clear();

    struct Remap {
        const MeshBatch* batch;
        std::vector<std::uint16_t> welded;
    };
    std::vector<Remap> remaps;
    std::unordered_map<EdgePositionKey, std::uint16_t, EdgePositionHash> welded;
    for (std::size_t b = 0; b < lod.batches.size(); ++b) {
        const MeshBatch* batch = lod.batches[b];
        if (batch == nullptr || !EdgeBatchTakesPart(mesh, *batch)) continue;
        Remap remap{batch, {}};
        const MeshVertexBuffer* vb = mesh.VertexBufferAt(batch->vertexBufferIndex);
        // The position is read from the first 12 bytes of a vertex. A batch that fails this test
        // keeps an empty remap, so its indices are all rejected below and it adds no triangles.
        if (vb != nullptr && vb->format.stride >= 12) {
            const std::size_t stride = vb->format.stride;
            const std::size_t n = std::min<std::size_t>(vb->vertexCount, vb->data.size() / stride);
            remap.welded.reserve(n);
            for (std::size_t v = 0; v < n; ++v) {
                EdgePositionKey key;
                std::memcpy(key.bits, vb->data.data() + v * stride, sizeof key.bits);
                // A position seen before keeps its first number, and vertexSources names only the
                // batch and vertex where it first appeared.
                const auto [it, added] = welded.try_emplace(key, static_cast<std::uint16_t>(vertexSources.size()));
                if (added)
                    vertexSources.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint16_t>(v)});
                remap.welded.push_back(it->second);
            }
        }
        remaps.push_back(std::move(remap));
    }

    // An upper bound used for reserving, since triangles with a bad index are counted here but
    // dropped later.
    std::size_t total = 0;
    for (const Remap& r : remaps) {
        const MeshIndexBuffer* ib = mesh.IndexBufferAt(r.batch->indexBufferIndex);
        if (ib != nullptr) total += ib->GetCount() / 3;
    }
    if (total == 0) return;
    triangles.reserve(total);
    edges.reserve(total * 3);

    // Open edges by (a, b), in the order they were appended.
    std::unordered_map<std::uint64_t, std::vector<std::uint16_t>> open;
    for (const Remap& r : remaps) {
        const MeshIndexBuffer* ib = mesh.IndexBufferAt(r.batch->indexBufferIndex);
        if (ib == nullptr) continue;
        for (std::size_t t = 0; t + 3 <= ib->indices.size(); t += 3) {
            // The number this triangle gets when it is appended below; a dropped triangle uses up
            // no number.
            const auto e = static_cast<std::uint16_t>(triangles.size());
            MeshEdgeTriangle tri;
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const std::uint16_t index = ib->indices[t + static_cast<std::size_t>(k)];
                // An index beyond the batch's vertices would read outside the remap.
                if (index >= r.welded.size()) valid = false;
                tri.vertex[k] = valid ? r.welded[index] : 0;
            }
            if (!valid) continue;
            for (int k = 0; k < 3; ++k) {
                const std::uint16_t a = tri.vertex[k], b = tri.vertex[(k + 1) % 3];
                std::uint16_t number = MeshEdge::kOpen;
                // A neighbour wound the same way crosses the shared edge in reverse. Triangle (0,
                // 1, 2) opens edges 0, 1 and 2; triangle (2, 1, 3) then finds edge 1 under (1, 2),
                // becomes its second triangle, and opens edges 3 and 4.
                auto found = open.find(EdgePairKey(b, a));
                if (found != open.end()) {
                    std::vector<std::uint16_t>& candidates = found->second;
                    for (std::size_t c = 0; c < candidates.size(); ++c) {
                        if (candidates[c] == MeshEdge::kOpen) continue;
                        number = candidates[c];
                        // The oldest open edge is taken and removed, so an edge never gets more
                        // than two triangles; a third one along the same line opens a new edge.
                        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(c));
                        break;
                    }
                }
                if (number != MeshEdge::kOpen) {
                    edges[number].second = e;
                } else {
                    number = static_cast<std::uint16_t>(edges.size());
                    edges.push_back({a, b, e, MeshEdge::kOpen});
                    // An edge whose number equals kOpen is not offered for pairing, because the
                    // search above reads that value as no match.
                    if (number != MeshEdge::kOpen) open[EdgePairKey(a, b)].push_back(number);
                }
                tri.edge[k] = number;
            }
            triangles.push_back(tri);
        }
    }
}
