// Hot paths of the geometry value types, each beside a plain alternative in the same run:
//   ray-box: BoundingBox::IntersectRay against a textbook slab test;
//   clipping: PointList::Clip against a Sutherland-Hodgman clip of the same loops;
//   frame transforms: Frame::LocalToGlobalPoint (axes rebuilt from the quaternion per
//   call) against one matrix built up front.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/geometry/Ray.h"

namespace {

// Runs ray, clipping and point transform code over large generated inputs, pairing the library's
// version with a plain one on the same data. The Make functions use fixed seeds, and Rays,
// Polygons and Points build their set on first use and keep it for the process, so both sides of a
// pair read identical input. Hit counts, kept vertices and vector sums go to DoNotOptimize to keep
// the work alive. Rates are per ray, polygon or point, so a pair must use the same count constant.
constexpr int kRayCount = 1'000'000;
constexpr int kPolygonCount = 10'000;
constexpr int kPointCount = 1'000'000;

// Origins and aim points both lie in a cube of half-width 4 around kBox, which has half-width 1.
// The mix therefore holds hits and misses, and about 1 origin in 64 starts inside the box.
std::vector<Ray> MakeRays()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-4.0f, 4.0f);
    std::vector<Ray> rays;
    rays.reserve(kRayCount);
    for (int i = 0; i < kRayCount; ++i) {
        const Vec3 o(pos(rng), pos(rng), pos(rng));
        Vec3 d = Vec3(pos(rng), pos(rng), pos(rng)) - o;
        // Normalize fails when the two points coincide; the x axis then stands in, so each ray has
        // a usable direction.
        if (!d.Normalize()) d = {1.0f, 0.0f, 0.0f};
        rays.emplace_back(o, d, 10.0f);
    }
    return rays;
}

const std::vector<Ray>& Rays()
{
    static const std::vector<Ray> rays = MakeRays();
    return rays;
}

const BoundingBox kBox({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});

void BM_BoundingBoxIntersectRay(benchmark::State& state)
{
    // Fetched before the loop, so making a million rays isn't timed.
    const auto& rays = Rays();
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : rays) {
            // Set anew for each ray, so no call starts from what an earlier one left in it.
            float nearest = 1.0f;
            hits += kBox.IntersectRay(r, nearest, false);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_BoundingBoxIntersectRay)->Unit(benchmark::kMillisecond);

// Narrows the span [0, length] by the entry and exit distance of each axis; the ray hits if
// something remains. From (-3, 0, 0) along +x with length 10, x gives 2 to 4 against kBox, so
// fraction becomes 0.2. An origin inside the box gives 0. On a miss fraction is left unwritten.
bool SlabIntersect(const BoundingBox& box, const Ray& r, float& fraction)
{
    float tmin = 0.0f, tmax = r.length;
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z};
    const float v[3] = {r.direction.x, r.direction.y, r.direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int a = 0; a < 3; ++a) {
        // A zero component makes this infinite. With the origin strictly between the two faces the
        // distances become minus and plus infinity and narrow nothing; outside them both have the
        // same sign and the test ends in a miss.
        const float inv = 1.0f / v[a];
        float t0 = (lo[a] - o[a]) * inv, t1 = (hi[a] - o[a]) * inv;
        // A negative direction meets the high face first, so entry and exit trade places.
        if (t0 > t1) std::swap(t0, t1);
        tmin = t0 > tmin ? t0 : tmin;
        tmax = t1 < tmax ? t1 : tmax;
        if (tmin > tmax) return false;
    }
    fraction = tmin / r.length;
    return true;
}

void BM_SlabIntersectRay(benchmark::State& state)
{
    const auto& rays = Rays();
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : rays) {
            float f;
            hits += SlabIntersect(kBox, r, f);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRayCount);
}
BENCHMARK(BM_SlabIntersectRay)->Unit(benchmark::kMillisecond);

std::vector<Polygon> MakePolygons()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> centre(-1.0f, 1.0f), radius(0.5f, 2.0f);
    std::vector<Polygon> polys(kPolygonCount);
    for (auto& p : polys) {
        const float cx = centre(rng), cy = centre(rng), r = radius(rng);
        for (int k = 0; k < 8; ++k) {
            // 0.7853982 is a quarter of pi, so eight steps close a regular octagon in the z = 0
            // plane.
            const float a = static_cast<float>(k) * 0.7853982f;
            p.Append({cx + r * std::cos(a), cy + r * std::sin(a), 0.0f});
        }
        // Comes after the last Append because the plane is derived from the vertices.
        p.ComputePlane();
    }
    return polys;
}

const std::vector<Polygon>& Polygons()
{
    static const std::vector<Polygon> polys = MakePolygons();
    return polys;
}

// The normal has length 1 (0.36 + 0.64) and no z part, so the plane stands upright on the
// octagons. It passes 0.25 from the origin, cutting some and leaving others whole on one side.
const Plane kClipPlane(Vec3(0.6f, 0.8f, 0.0f), -0.25f);

void BM_PointListClip(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t kept = 0;
        for (const Polygon& src : Polygons()) {
            // Clip works in place and the source polygons are shared, so each is copied first. The
            // copy is part of the measured time, as it is in BM_SutherlandHodgmanClip.
            PointList p = src;
            p.Clip(kClipPlane, 0);
            kept += p.Count();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kPolygonCount);
}
BENCHMARK(BM_PointListClip)->Unit(benchmark::kMillisecond);

// Keeps the side where the distance is zero or more, adding a crossing point wherever an edge
// changes side. An empty loop returns 0.
std::size_t SutherlandHodgman(const std::vector<Vec3>& in, const Plane& plane, std::vector<Vec3>& out)
{
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The previous vertex; for i = 0 this wraps to the last one, and adding n first keeps the
        // unsigned index from underflowing.
        const Vec3& a = in[(i + n - 1) % n];
        const Vec3& b = in[i];
        const float da = plane.Distance(a), db = plane.Distance(b);
        if (db >= 0.0f) {
            // With da = -1 and db = 3 the factor is -1 / -4 = 0.25, a quarter of the way from a to
            // b. The signs differ, so the divisor can't be zero.
            if (da < 0.0f) out.push_back(a + (b - a) * (da / (da - db)));
            out.push_back(b);
        } else if (da >= 0.0f) {
            out.push_back(a + (b - a) * (da / (da - db)));
        }
    }
    return out.size();
}

void BM_SutherlandHodgmanClip(benchmark::State& state)
{
    // Shared by all polygons: clear keeps its capacity, so later clips seldom allocate for the
    // output.
    std::vector<Vec3> out;
    for (auto _ : state) {
        std::size_t kept = 0;
        for (const Polygon& src : Polygons()) {
            std::vector<Vec3> copy = src.Points();
            kept += SutherlandHodgman(copy, kClipPlane, out);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kPolygonCount);
}
BENCHMARK(BM_SutherlandHodgmanClip)->Unit(benchmark::kMillisecond);

std::vector<Vec3> MakePoints()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::vector<Vec3> pts(kPointCount);
    for (auto& p : pts)
        p = {pos(rng), pos(rng), pos(rng)};
    return pts;
}

const std::vector<Vec3>& Points()
{
    static const std::vector<Vec3> pts = MakePoints();
    return pts;
}

// Both transform benchmarks take their frame from here, so they apply the same rotation and
// offset.
Frame BenchFrame()
{
    Frame f;
    f.origin = {12.0f, -3.0f, 40.0f};
    f.SetHeading(Heading(37.0f));
    f.SetPitch(Heading(5.0f));
    return f;
}

void BM_FrameLocalToGlobalPoint(benchmark::State& state)
{
    const Frame f = BenchFrame();
    for (auto _ : state) {
        Vec3 sum;
        for (const Vec3& p : Points())
            sum += f.LocalToGlobalPoint(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_FrameLocalToGlobalPoint)->Unit(benchmark::kMillisecond);

void BM_MatrixTransformPoint(benchmark::State& state)
{
    const Matrix4 m = BenchFrame().ToMatrix();
    for (auto _ : state) {
        Vec3 sum;
        for (const Vec3& p : Points())
            sum += m.TransformPointProjective(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_MatrixTransformPoint)->Unit(benchmark::kMillisecond);

void BM_PlaneClassify(benchmark::State& state)
{
    for (auto _ : state) {
        int counts[3] = {};
        for (const Vec3& p : Points())
            ++counts[kClipPlane.Classify(p, 0.0002f)];
        // The class is used directly as an index, so Classify has to return 0, 1 or 2 to stay
        // within counts.
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_PlaneClassify)->Unit(benchmark::kMillisecond);

} // namespace
