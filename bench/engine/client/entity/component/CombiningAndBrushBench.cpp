// Face classification and the combined-mesh build of 20,000 triangles beside copying their indices, and the alpha brush of
// radius 32 on a 512 x 512 A8 surface beside a plain loop over the same rectangle.
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/entity/component/model/MeshCombining.h"
#include "engine/client/entity/component/model/TextureAlphaBrush.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace combining_brush_bench {

// A 100 x 100 grid folded into a roof: half the triangles face +y.
void MakeRoof(std::vector<Vec3>& positions, std::vector<std::uint16_t>& triangles)
{
    // 101 vertices a side make 100 x 100 cells, hence 20,000 triangles. The 10,201 vertices still
    // fit 16-bit indices; a side above 256 would not. Height is 0 up to x = 50 and then falls by
    // one per step, reaching -50 at x = 100.
    constexpr int kSide = 101;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            positions.push_back(Vec3{static_cast<float>(x), x < kSide / 2 ? 0.0f : -static_cast<float>(x - kSide / 2),
                                     static_cast<float>(z)});
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x) {
            // The cell's corners are a, b one step along x, c one step along z, and d opposite a.
            // The first cell has 0, 1, 101 and 102 and gives triangles 0, 101, 1 and 1, 101, 102.
            // Both wind the same way, and swapping two indices would turn a face over.
            const auto a = static_cast<std::uint16_t>(z * kSide + x);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + kSide);
            const auto d = static_cast<std::uint16_t>(c + 1);
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
}

void BM_ClassifyFaces(benchmark::State& state)
{
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> triangles;
    MakeRoof(positions, triangles);
    FaceClassification faces;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClassifyFaces(positions, triangles, faces));
        benchmark::DoNotOptimize(faces.indices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}
BENCHMARK(BM_ClassifyFaces);

// The roof as one skinned part with a texture coordinate pair, merged into a combined mesh.
void BM_BuildCombinedMesh(benchmark::State& state)
{
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> triangles;
    MakeRoof(positions, triangles);
    constexpr std::uint32_t kFormat = vertexflags::kPosition | vertexflags::kNormal | 0x100u | (2u << 16);
    auto* part = new RenderMesh();
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    part->AddIndexedBatch(0, nullptr, 4, -1, static_cast<std::uint32_t>(positions.size()), kFormat, 0, 0, 0, -1,
                          static_cast<std::uint32_t>(triangles.size()), 0, 0, &vb, &ib);
    // Vertices are interleaved, so the write advances by the format's stride and fills just the 12
    // position bytes at the start of each vertex.
    for (std::size_t i = 0; i < positions.size(); ++i)
        std::memcpy(vb->data.data() + i * vb->format.stride, &positions[i], 12);
    ib->indices = triangles;
    // Both buffers are filled before the index buffer is unlocked and the part is loaded, so
    // loading sees finished data.
    ib->Unlock();
    part->OnLoad();
    auto* material = new MaterialInstance();
    // The box matches the roof: x and z run from 0 to 100 and y from -50 to 0. It is widened once,
    // outside the timed loop.
    const BoundingBox widened = WidenCombinedBounds(BoundingBox(Vec3{0, -50, 0}, Vec3{100, 0, 100}));
    for (auto _ : state) {
        CombinedMeshBuild combined;
        benchmark::DoNotOptimize(BuildCombinedMesh({part}, -1, material, nullptr, widened, true, combined));
        // Every iteration builds a new combined mesh, so it is released here to keep memory from
        // growing with the iteration count. The pointer stays null when a build yields no mesh.
        if (combined.mesh != nullptr) combined.mesh->Release();
    }
    material->Release();
    part->Release();
}
BENCHMARK(BM_BuildCombinedMesh);

void BM_CopyTriangleIndices(benchmark::State& state)
{
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> triangles;
    MakeRoof(positions, triangles);
    std::vector<std::uint16_t> copy;
    for (auto _ : state) {
        // The vector keeps its capacity, so after the first pass this is a bare copy of 60,000
        // indices, or 120,000 bytes, with no allocation.
        copy.assign(triangles.begin(), triangles.end());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyTriangleIndices);

void BM_PaintTextureAlpha(benchmark::State& state)
{
    auto* surface = new Surface();
    surface->Init(512, 512, 28, 0);
    AlphaBrush brush;
    // The brush sits at the middle of the surface, with the same centre and radii as the plain
    // loop.
    brush.x = brush.y = 256.0f;
    brush.innerRadius = 16.0f;
    brush.outerRadius = 32.0f;
    brush.mode = static_cast<std::int32_t>(AlphaBrushMode::kCap);
    bool changed = false;
    // The surface is not reset between iterations, so passes after the first work on texels that
    // were already painted.
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintTextureAlpha(brush, *surface, nullptr, changed));
    surface->Release();
}
BENCHMARK(BM_PaintTextureAlpha);

// The same rectangle and falloff written straight into a byte array.
void BM_PlainBrushLoop(benchmark::State& state)
{
    std::vector<std::uint8_t> texels(512 * 512, 200);
    for (auto _ : state) {
        // The range 223 to 289 reaches one texel past the outer radius on both sides, giving 67 x
        // 67 = 4,489 texels per pass.
        for (int i = 256 - 33; i <= 256 + 33; ++i)
            for (int j = 256 - 33; j <= 256 + 33; ++j) {
                // Distances are taken from the texel's centre, hence the half added to both
                // coordinates.
                const float dx = static_cast<float>(j) + 0.5f - 256.0f, dy = static_cast<float>(i) + 0.5f - 256.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Strength is full up to radius 16 and falls linearly to zero at 32, so a texel at
                // distance 24 gets 0.5.
                const float a = d <= 16.0f ? 1.0f : d <= 32.0f ? 1.0f - (d - 16.0f) / 16.0f : 0.0f;
                if (a <= 0.0002f) continue;
                std::uint8_t& v = texels[static_cast<std::size_t>(i) * 512 + static_cast<std::size_t>(j)];
                // The strength sets an upper limit on the texel. At 0.5, c is 127 and the limit
                // 128, so 200 drops to 128; at 0.1 the limit is 230 and 200 stays. Taking the
                // minimum makes repeated passes harmless to the result. With c at 0 the limit
                // would be 255, which cannot lower a byte, so the write is skipped.
                const int c = static_cast<int>(255.0f * a);
                if (c != 0) v = static_cast<std::uint8_t>(std::min<int>(v, 255 - c));
            }
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_PlainBrushLoop);

} // namespace combining_brush_bench
