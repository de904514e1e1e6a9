// DecalInstance::ClipTriangles on 2,500 candidate triangles (a terrain-like grid of 50 by 25
// cells, half of them crossing the box faces) against a plain Sutherland-Hodgman loop over
// the same triangles with growing std::vector polygons and no back-face test or mapping.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/render/decal/DecalInstance.h"

namespace {

// Builds 50 by 25 cells of two triangles each, 7,500 vertices in all, as a flat list where each
// run of three is one triangle. The grid spans -10 to 10 in x and -5 to 5 in y.
Buffer<DecalCandidateVertex> DecalBenchCandidates()
{
    Buffer<DecalCandidateVertex> out;
    const float step = 0.4f;
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 50; ++x) {
            const float x0 = -10.0f + x * step, y0 = -5.0f + y * step;
            // All four corners take their height from the column index, so each cell is level and
            // neighbouring columns form steps of 0.05. Column 12 lies at 0.6 and column 37 at
            // 1.85.
            const Vec3 a{x0, y0, 0.05f * x}, b{x0 + step, y0, 0.05f * x}, c{x0 + step, y0 + step, 0.05f * x},
                d{x0, y0 + step, 0.05f * x};
            for (const Vec3& p : {a, b, c, a, c, d}) out.Add({p, Vec3{0, 0, 1}});
        }
    }
    return out;
}

void BM_DecalClipTriangles(benchmark::State& state)
{
    const Buffer<DecalCandidateVertex> candidates = DecalBenchCandidates();
    DecalInstance decal;
    decal.params.size = {10.0f, 4.0f, 5.0f};
    decal.params.flags = CullBackfaces;
    for (auto _ : state) {
        // The count passed is in vertices, not triangles; the item count below divides it by
        // three.
        decal.ClipTriangles(Vec3{}, Vec3{0, 0, 1}, Vec3{1, 0, 0}, candidates.Count(), candidates);
        benchmark::DoNotOptimize(decal.triangles.Count());
    }
    state.SetItemsProcessed(state.iterations() * (candidates.Count() / 3));
}
BENCHMARK(BM_DecalClipTriangles);

void BM_PlainSutherlandHodgman(benchmark::State& state)
{
    const Buffer<DecalCandidateVertex> candidates = DecalBenchCandidates();
    // A point is inside a plane when normal.Dot(point) + d is at least 0. For the second plane, x
    // = 6 gives -6 + 5 = -1, which is outside. The faces lie at x ±5, z ±2 and y ±2.5, half of the
    // 10, 4 and 5 set as the decal's size.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    const float d[6] = {5.0f, 5.0f, 2.0f, 2.0f, 2.5f, 2.5f};
    std::vector<Vec3> out;
    for (auto _ : state) {
        out.clear();
        for (std::uint32_t t = 0; t + 2 < candidates.Count(); t += 3) {
            std::vector<Vec3> poly{candidates[t].position, candidates[t + 1].position, candidates[t + 2].position};
            for (int p = 0; p < 6 && !poly.empty(); ++p) {
                std::vector<Vec3> next;
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    const Vec3& cur = poly[i];
                    // Adding the size before subtracting 1 keeps the unsigned index from wrapping
                    // at i = 0, where prev must be the last vertex.
                    const Vec3& prev = poly[(i + poly.size() - 1) % poly.size()];
                    const float dc = normals[p].Dot(cur) + d[p], dp = normals[p].Dot(prev) + d[p];
                    if ((dc >= 0) != (dp >= 0)) {
                        // The signs differ here, so the divisor can't be 0. With dc = 1 and dp =
                        // -3, s is 0.25, and the mix of a quarter prev and three quarters cur lies
                        // exactly on the plane.
                        const float s = dc / (dc - dp);
                        next.push_back(prev * s + cur * (1.0f - s));
                    }
                    // The crossing point goes in before cur, which keeps the polygon's winding.
                    if (dc >= 0) next.push_back(cur);
                }
                poly.swap(next);
            }
            for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
                out.push_back(poly[0]);
                out.push_back(poly[i]);
                out.push_back(poly[i + 1]);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (candidates.Count() / 3));
}
BENCHMARK(BM_PlainSutherlandHodgman);

} // namespace
