// Small closed meshes with their shadow edges paired the way the mesh's edge builder pairs
// them, for the shadow volume tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"

namespace shadowtest {

// An indexed mesh with its edges paired the way the mesh's edge builder pairs them.
struct EdgeMesh {
    std::vector<float> positions;
    std::vector<MeshEdgeTriangle> triangles;
    std::vector<MeshEdge> edges;
    float height = 2.0f;

    EdgeMesh(std::vector<float> p, const std::vector<std::array<std::uint16_t, 3>>& tris) : positions(std::move(p))
    {
        std::map<std::pair<int, int>, std::uint16_t> open;
        for (std::size_t t = 0; t < tris.size(); ++t) {
            MeshEdgeTriangle tri;
            for (int k = 0; k < 3; ++k) tri.vertex[k] = tris[t][static_cast<std::size_t>(k)];
            for (int k = 0; k < 3; ++k) {
                const int a = tri.vertex[k], b = tri.vertex[(k + 1) % 3];
                auto it = open.find({b, a});
                if (it != open.end()) {
                    edges[it->second].second = static_cast<std::uint16_t>(t);
                    tri.edge[k] = it->second;
                    open.erase(it);
                } else {
                    MeshEdge e;
                    e.a = static_cast<std::uint16_t>(a), e.b = static_cast<std::uint16_t>(b);
                    e.first = static_cast<std::uint16_t>(t);
                    tri.edge[k] = static_cast<std::uint16_t>(edges.size());
                    open[{a, b}] = tri.edge[k];
                    edges.push_back(e);
                }
            }
            triangles.push_back(tri);
        }
    }
    ShadowEdgeMeshView View() const
    {
        return {positions.data(), positions.size() / 3, triangles.data(), triangles.size(),
                edges.data(),     edges.size(),         height};
    }
};

// Side 2, centred on the origin, outward-facing counter-clockwise triangles.
inline EdgeMesh Cube()
{
    std::vector<float> p;
    for (int i = 0; i < 8; ++i) {
        p.push_back(i & 1 ? 1.0f : -1.0f);
        p.push_back(i & 2 ? 1.0f : -1.0f);
        p.push_back(i & 4 ? 1.0f : -1.0f);
    }
    return EdgeMesh(p, {{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3},
                        {0, 1, 5}, {0, 5, 4}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}});
}

} // namespace shadowtest
