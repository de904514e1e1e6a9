// A 10,000-triangle grid mesh (71 x 71 quads, two triangles each, 10,082 triangles) of
// position-only vertices, shared by the mesh benchmarks.
#pragma once

#include <cstring>
#include <vector>

#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

// 71 quads need 72 vertices a side, so 5184 vertices and 30246 indices. The indices are 16 bits
// wide, so the side cannot go above 255 (256 × 256 vertices).
inline constexpr int kBenchGridSide = 71;

inline RenderMesh* MakeBenchGridMesh()
{
    auto* mesh = new RenderMesh();
    const int side = kBenchGridSide + 1;
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    const auto vertices = static_cast<std::uint32_t>(side * side);
    const auto indices = static_cast<std::uint32_t>(kBenchGridSide * kBenchGridSide * 6);
    mesh->AddIndexedBatch(0, nullptr, 4, -1, vertices, vertexflags::kPosition, 0, 0, 0, -1, indices, 0, 0, &vb, &ib);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The height varies between 0 and 0.06, so the grid is not one plane.
            const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.01f * static_cast<float>((x * y) % 7)};
            std::memcpy(vb->data.data() + std::size_t(y * side + x) * 12, p, 12);
        }
    std::size_t i = 0;
    for (int y = 0; y < kBenchGridSide; ++y)
        for (int x = 0; x < kBenchGridSide; ++x) {
            // The first quad has a = 0, b = 1, c = 72, d = 73. Its triangles (0, 1, 72) and (72,
            // 1, 73) run along their shared edge in opposite directions, which edge pairing relies
            // on.
            const auto a = static_cast<std::uint16_t>(y * side + x), b = static_cast<std::uint16_t>(a + 1),
                       c = static_cast<std::uint16_t>(a + side), d = static_cast<std::uint16_t>(c + 1);
            const std::uint16_t quad[6] = {a, b, c, c, b, d};
            for (std::uint16_t q : quad) ib->indices[i++] = q;
        }
    ib->Unlock();
    mesh->OnLoad();
    return mesh;
}
