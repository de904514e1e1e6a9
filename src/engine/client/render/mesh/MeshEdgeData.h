// MeshEdgeData: the closed description of one detail level's triangles that shadow volumes
// are extruded from — welded vertices (with where each was first seen), triangles by welded
// vertex, and the edges between triangles with their one or two neighbours.
//
// Welding joins bit-identical positions only. Edges pair triangles of consistent winding: a
// triangle claims the open edge running the other way between the same two vertices; two
// triangles running over an edge the same way get two open edges. Indices are 16-bit, so a
// level is described correctly only up to 65,535 welded vertices, triangles and edges. The
// archive form checks each count against the bytes left (E_FAIL, the list left as it was).
// Shared by clones; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/mesh/RenderMesh.h"

struct MeshEdgeVertexSource {
    std::uint8_t batch = 0;
    std::uint16_t vertex = 0;
    bool operator==(const MeshEdgeVertexSource&) const = default;
};

struct MeshEdgeTriangle {
    std::uint16_t vertex[3] = {};
    std::uint16_t edge[3] = {}; // edge k joins corner k and corner (k + 1) mod 3
    bool operator==(const MeshEdgeTriangle&) const = default;
};

struct MeshEdge {
    static constexpr std::uint16_t kOpen = 0xFFFF;
    std::uint16_t a = 0, b = 0;
    std::uint16_t first = 0;
    std::uint16_t second = kOpen;
    bool operator==(const MeshEdge&) const = default;
};

class MeshEdgeData : public MeshPart {
public:
    MeshEdgeData() = default;
    void Serialize(Archive& archive);
    // Welds the vertices of the level's taking-part batches and pairs their triangles.
    void Build(const RenderMesh& mesh, const MeshLod& lod);

    std::vector<MeshEdgeVertexSource> vertexSources;
    std::vector<MeshEdgeTriangle> triangles;
    std::vector<MeshEdge> edges;

protected:
    ~MeshEdgeData() override = default;
};
