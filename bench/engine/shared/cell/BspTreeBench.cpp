// Cell BSP trees: segment and sphere tests on a tree of 1,023 nodes (511 planes, 512 leaves,
// a quarter of them solid) against testing every leaf's bounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/shared/cell/BspTree.h"

namespace {

// Times sphere and segment queries through a balanced BSP tree against a plain scan of its leaves.
// One tree over a cube of side 160 is built on first use and then shared, unchanged, by the four
// benchmarks; the leaf list points into nodes the tree owns. Both benchmarks of a pair start their
// point generator from the same seed, so they see the same sequence of queries. Making the points
// is part of the measured time on both sides.
struct TreeFixture {
    BspTree tree;
    std::vector<const BspLeaf*> leaves;

    TreeFixture()
    {
        std::uint32_t s = 99;
        tree.root = Build(Vec3(0, 0, 0), Vec3(160, 160, 160), 0, s);
    }

    std::unique_ptr<BspNode> Build(const Vec3& low, const Vec3& high, int depth, std::uint32_t& s)
    {
        const Vec3 centre((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
        const Vec3 half((high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2);
        // Half the diagonal, so the sphere encloses the whole box. The root gets 80 * sqrt(3),
        // about 138.6; a leaf, halved three times on each axis to a side of 20, gets about 17.3.
        const float radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        if (depth == 9) {
            auto leaf = std::make_unique<BspLeaf>();
            s = s * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, and four of those sixteen values make a leaf solid.
            leaf->solid = (s >> 28) < 4;
            leaf->tag = kBspTagLeaf;
            leaf->bounds = BoundingSphere(centre, radius);
            leaves.push_back(leaf.get());
            return leaf;
        }
        auto node = std::make_unique<BspNode>();
        node->tag = kBspTagBoth;
        node->bounds = BoundingSphere(centre, radius);
        const int axis = depth % 3;
        const Vec3 n(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
        node->plane = Plane(centre, n);
        Vec3 midLow = low, midHigh = high;
        (axis == 0   ? midLow.x
         : axis == 1 ? midLow.y
                     : midLow.z) = axis == 0   ? centre.x
                                   : axis == 1 ? centre.y
                                               : centre.z;
        (axis == 0   ? midHigh.x
         : axis == 1 ? midHigh.y
                     : midHigh.z) = axis == 0   ? centre.x
                                    : axis == 1 ? centre.y
                                                : centre.z;
        // The positive child takes the upper half, to match a normal that points up the axis; at
        // the root it starts at x = 80. The generator is shared down the recursion, so swapping
        // these two calls would also change which leaves are solid.
        node->positive = Build(midLow, high, depth + 1, s);
        node->negative = Build(low, midHigh, depth + 1, s);
        return node;
    }
};

TreeFixture& Fixture()
{
    static TreeFixture fixture;
    return fixture;
}

Vec3 Point(std::uint32_t& s)
{
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // Sixteen bits are scaled to the range from 0 up to but not including 160, so 0x8000
        // becomes 80.
        return static_cast<float>(s >> 8 & 0xFFFF) / 65536.0f * 160.0f;
    };
    // Separate declarators are evaluated in order. Three calls as constructor arguments could run
    // in any order and give other points.
    const float x = next(), y = next(), z = next();
    return Vec3(x, y, z);
}

void BM_BspSphereHitsSolid(benchmark::State& state)
{
    TreeFixture& f = Fixture();
    std::uint32_t s = 1;
    const Plane none;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.tree.root->SphereHitsSolid(BoundingSphere(Point(s), 2.0f), none, true));
}
BENCHMARK(BM_BspSphereHitsSolid);

void BM_BspSphereEveryLeaf(benchmark::State& state)
{
    TreeFixture& f = Fixture();
    std::uint32_t s = 1;
    for (auto _ : state) {
        const BoundingSphere sphere(Point(s), 2.0f);
        bool hit = false;
        for (const BspLeaf* leaf : f.leaves) {
            if (!leaf->solid) continue;
            const Vec3 d(sphere.centre.x - leaf->bounds.centre.x, sphere.centre.y - leaf->bounds.centre.y,
                         sphere.centre.z - leaf->bounds.centre.z);
            const float r = sphere.radius + leaf->bounds.radius;
            // Comparing squares avoids a square root, and spheres that just touch count as a hit.
            // The scan goes on after a hit, so its cost doesn't depend on where the hit lies.
            if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) hit = true;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_BspSphereEveryLeaf);

void BM_BspSegmentHitsSolid(benchmark::State& state)
{
    TreeFixture& f = Fixture();
    std::uint32_t s = 1;
    for (auto _ : state) {
        // Braces evaluate their items from left to right, so the ends are drawn in the same order
        // as a and b in the scan below.
        const BspSegment segment{Point(s), Point(s)};
        // Reset for each query, so that a hit found by one segment can't limit the next.
        float fraction = 1.0f;
        Vec3 normal;
        benchmark::DoNotOptimize(f.tree.root->SegmentHitsSolid(segment, fraction, normal));
    }
}
BENCHMARK(BM_BspSegmentHitsSolid);

void BM_BspSegmentEveryLeaf(benchmark::State& state)
{
    TreeFixture& f = Fixture();
    std::uint32_t s = 1;
    for (auto _ : state) {
        const Vec3 a = Point(s), b = Point(s);
        const Vec3 ab(b.x - a.x, b.y - a.y, b.z - a.z);
        const float length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
        // Lies beyond the clamped range of 0 to 1, so a result of 2 means that no solid leaf was
        // hit.
        float best = 2.0f;
        for (const BspLeaf* leaf : f.leaves) {
            if (!leaf->solid) continue;
            const Vec3 ac(leaf->bounds.centre.x - a.x, leaf->bounds.centre.y - a.y, leaf->bounds.centre.z - a.z);
            // Finds the point of the segment nearest to the leaf's centre; a segment of no length
            // uses its start and avoids dividing by zero. With ab = (10, 0, 0) and ac = (15, 2,
            // 0), t is 150 / 100, clamped to 1, which leaves d = (5, 2, 0) and 29 against a
            // squared radius of 300.
            float t = length2 > 0 ? (ac.x * ab.x + ac.y * ab.y + ac.z * ab.z) / length2 : 0.0f;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const Vec3 d(ac.x - ab.x * t, ac.y - ab.y * t, ac.z - ab.z * t);
            if (d.x * d.x + d.y * d.y + d.z * d.z <= leaf->bounds.radius * leaf->bounds.radius && t < best) best = t;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_BspSegmentEveryLeaf);

} // namespace
