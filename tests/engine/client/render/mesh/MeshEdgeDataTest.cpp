/*
 * Checks the edge data derived from a mesh's triangles and its archived form. The building tests
 * add batches, build the level tables and then the edge data, and look at the welded vertices, the
 * edges and the triangles that refer to both by index. The archive tests fill the lists by hand
 * and compare bytes, including a count that the input cannot hold.
 */
#include "engine/client/render/mesh/MeshEdgeData.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"

namespace {

// Holds the mesh's creation reference, so the mesh is released even when a failed assertion leaves
// the test early.
struct EdgeMeshRef {
    RenderMesh* mesh = new RenderMesh();
    ~EdgeMeshRef() { mesh->Release(); }
};

// Adds one batch with nothing but positions. A failed assertion here returns from this helper
// only; the calling test goes on.
void AddPositionBatch(RenderMesh& mesh, const std::vector<Vec3>& positions, const std::vector<std::uint16_t>& indices)
{
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    ASSERT_TRUE(mesh.AddIndexedBatch(0, nullptr, 4, -1, static_cast<std::uint32_t>(positions.size()),
                                     vertexflags::kPosition, 0, 0, 0, -1,
                                     static_cast<std::uint32_t>(indices.size()), 0, 0, &vb, &ib));
    // 12 bytes are the three floats of a position. The plain copy fits only because the batch has
    // no other vertex component between positions.
    std::memcpy(vb->data.data(), positions.data(), positions.size() * 12);
    std::copy(indices.begin(), indices.end(), ib->indices.begin());
    ib->Unlock();
}

const MeshEdgeData& BuiltEdges(RenderMesh& mesh)
{
    // Run after the batches are added, since the edge data covers the batches present at that
    // time. The returned reference points into the mesh's detail level 0 and is valid only while
    // the mesh lives.
    mesh.BuildLevelTables();
    mesh.BuildShadowEdgeData();
    return *mesh.DetailLod(0)->edgeData;
}

TEST(MeshEdgeData, oppositeWindingSharesOneEdge)
{
    EdgeMeshRef ref;
    AddPositionBatch(*ref.mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    const MeshEdgeData& e = BuiltEdges(*ref.mesh);
    // Two triangles have six sides. The side from 1 to 2 is walked back from 2 to 1 by the second
    // triangle, so the two become one edge and five remain.
    ASSERT_EQ(5u, e.edges.size());
    // The edge runs from vertex 1 to vertex 2, with triangle 0 on its first side and triangle 1 on
    // its second.
    EXPECT_EQ((MeshEdge{1, 2, 0, 1}), e.edges[1]);
    EXPECT_EQ(1, e.triangles[1].edge[0]) << "the second triangle's first edge is the shared one";
    EXPECT_EQ(4u, e.vertexSources.size());
}

TEST(MeshEdgeData, sameWindingLeavesEveryEdgeOpen)
{
    EdgeMeshRef ref;
    AddPositionBatch(*ref.mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 2, 3});
    const MeshEdgeData& e = BuiltEdges(*ref.mesh);
    // Here both triangles walk from 1 to 2 in the same direction, so the sides do not pair and all
    // six stay separate, each with an open second side.
    ASSERT_EQ(6u, e.edges.size());
    for (const MeshEdge& edge : e.edges) EXPECT_EQ(MeshEdge::kOpen, edge.second);
}

TEST(MeshEdgeData, weldsBitIdenticalPositionsAcrossBatchesOnly)
{
    EdgeMeshRef ref;
    AddPositionBatch(*ref.mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The next float above 1, the smallest possible difference, shows that welding has no
    // tolerance.
    const float nudged = std::nextafter(1.0f, 2.0f);
    AddPositionBatch(*ref.mesh, {{1, 0, 0}, {0, 0, 0}, {0, nudged, 0}}, {0, 1, 2});
    const MeshEdgeData& e = BuiltEdges(*ref.mesh);
    // Three vertices from the first batch plus one. The second batch's first two match vertices 1
    // and 0, and only its nudged third is new, recorded as batch 1, vertex 2.
    ASSERT_EQ(4u, e.vertexSources.size());
    EXPECT_EQ((MeshEdgeVertexSource{1, 2}), e.vertexSources[3]);
    EXPECT_EQ(1, e.triangles[1].vertex[0]);
    EXPECT_EQ(0, e.triangles[1].vertex[1]);
}

TEST(MeshEdgeData, excludedBatchesGiveEmptyData)
{
    EdgeMeshRef ref;
    auto* excluded = new MaterialInstance();
    // Set before the batch is added. The batch's three indices would otherwise give a triangle, so
    // the empty lists come from this flag.
    excluded->collisionExcluded = true;
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    ASSERT_TRUE(ref.mesh->AddIndexedBatch(0, excluded, 4, -1, 3, vertexflags::kPosition, 0, 0, 0, -1, 3, 0, 0, &vb, &ib));
    excluded->Release(); // the mesh keeps its own reference
    const MeshEdgeData& e = BuiltEdges(*ref.mesh);
    EXPECT_TRUE(e.triangles.empty());
    EXPECT_TRUE(e.edges.empty());
    EXPECT_TRUE(e.vertexSources.empty());
}

std::vector<std::uint8_t> WriteEdges(MeshEdgeData& e)
{
    MemoryArchive archive;
    archive.InitForWrite();
    e.Serialize(archive);
    const BufferSlice s = archive.GetWrittenSlice();
    return {s.GetData(), s.GetData() + s.GetLength()};
}

TEST(MeshEdgeData, archiveFormMatchesItsGoldenBytes)
{
    auto* e = new MeshEdgeData();
    e->vertexSources = {{2, 0x0102}};
    // In memory the three vertices stand before the three edges; the archive interleaves them, so
    // {1, 2, 3} and {4, 5, 6} come out as 1 4 2 5 3 6.
    e->triangles = {{{1, 2, 3}, {4, 5, 6}}};
    // The archive puts each vertex before the triangle on its side: 7 9 8 and then FF FF for the
    // open side, not the member order 7 8 9.
    e->edges = {{7, 8, 9, MeshEdge::kOpen}};
    const std::vector<std::uint8_t> golden = {1, 0, 0, 0, 2, 0x02, 0x01,                        // sources
                                              1, 0, 0, 0, 1, 0, 4, 0, 2, 0, 5, 0, 3, 0, 6, 0,   // v0 e0 v1 e1 v2 e2
                                              1, 0, 0, 0, 7, 0, 9, 0, 8, 0, 0xFF, 0xFF};        // a first b second
    EXPECT_EQ(golden, WriteEdges(*e));
    auto* read = new MeshEdgeData();
    MemoryArchive in(BufferSlice(golden.data(), static_cast<std::uint32_t>(golden.size())));
    read->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(e->triangles, read->triangles);
    EXPECT_EQ(e->edges, read->edges);
    e->Release();
    read->Release();
}

TEST(MeshEdgeData, countsBeyondTheBytesLeftAreRefused)
{
    // The first four bytes are a count of 65535, and only three bytes follow.
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0, 0, 1, 2, 3};
    auto* read = new MeshEdgeData();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    // The count is refused before the list grows to it, so a bad count leaves no half-filled list
    // behind.
    EXPECT_TRUE(read->vertexSources.empty());
    read->Release();
}

} // namespace
