// The scene's hot paths, each beside the alternative it is measured against: the per-draw
// world transform against a plain copy, frustum box tests against a scalar plane loop, the
// spatial database against brute force and linear scans, and hierarchy transform updates
// against a flat matrix-multiply loop.
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/SpatialDatabase.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/position/Position.h"

#include "../NullRenderEngine.h"

namespace {

// ---- per-draw world transform ----

void BM_SetWorldTransform(benchmark::State& state)
{
    NullRenderEngine engine;
    // Without a started engine there is no device work to time, so the run is reported as skipped
    // instead of giving a meaningless figure.
    if (!engine.started) {
        state.SkipWithError("engine did not start");
        return;
    }
    RenderMatrix m = IdentityRenderMatrix();
    for (auto _ : state) {
        // Altering an element before the call keeps the input from being a constant; the memcpy
        // baseline does the same addition, so its cost is on both sides.
        m[12] += 0.001f;
        SetWorldTransform(m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetWorldTransform);

void BM_WorldTransformMemcpy(benchmark::State& state)
{
    RenderMatrix m = IdentityRenderMatrix();
    RenderMatrix target{};
    for (auto _ : state) {
        m[12] += 0.001f;
        std::memcpy(target.data(), m.data(), sizeof(m));
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WorldTransformMemcpy);

// ---- frustum box classification ----

struct BoxSet {
    std::vector<Vec3> mins;
    std::vector<Vec3> maxs;
    explicit BoxSet(std::size_t n)
    {
        // The fixed seed gives both frustum benchmarks the same boxes. Braced initialisers
        // evaluate left to right, so the draws always go to x, y and z in that order.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> at(-500.0f, 500.0f);
        std::uniform_real_distribution<float> size(0.5f, 20.0f);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 lo{at(rng), at(rng), at(rng)};
            mins.push_back(lo);
            // Sizes start at 0.5, so each maximum lies above its minimum on all three axes.
            maxs.push_back(lo + Vec3{size(rng), size(rng), size(rng)});
        }
    }
};

FrustumPlanes MakeFrustum()
{
    FrustumPlanes planes;
    RenderMatrix view = IdentityRenderMatrix();
    const float n = 1.0f, f = 1000.0f;
    RenderMatrix projection{};
    // A perspective projection for row vectors, looking along +z with w = z. Depth is z * 1000/999
    // - 1000/999 before the divide: z = 1 gives 0, and z = 1000 gives 999000/999 = 1000, which
    // divided by w is 1.
    projection[0] = 1.0f, projection[5] = 1.0f, projection[10] = f / (f - n), projection[11] = 1.0f,
    projection[14] = -n * f / (f - n);
    planes.Build(Vec3{}, view, projection);
    return planes;
}

void BM_FrustumClassifyBox(benchmark::State& state)
{
    const BoxSet boxes(100000);
    const FrustumPlanes planes = MakeFrustum();
    for (auto _ : state) {
        int inside = 0;
        // The classifications are summed only so that the results are used and the calls cannot be
        // dropped.
        for (std::size_t i = 0; i < boxes.mins.size(); ++i) inside += planes.ClassifyBox(boxes.mins[i], boxes.maxs[i]);
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FrustumClassifyBox);

// Every corner of every box against every plane.
void BM_FrustumScalarPlaneLoop(benchmark::State& state)
{
    const BoxSet boxes(100000);
    const FrustumPlanes planes = MakeFrustum();
    for (auto _ : state) {
        int inside = 0;
        for (std::size_t i = 0; i < boxes.mins.size(); ++i) {
            const Vec3& lo = boxes.mins[i];
            const Vec3& hi = boxes.maxs[i];
            // 2 means inside all planes, 1 crossing at least one, 0 wholly behind one. The value
            // only ever goes down, and reaching 0 ends the plane loop because no later plane can
            // bring the box back.
            int result = 2;
            for (std::uint32_t p = 0; p < planes.count && result != 0; ++p) {
                const auto& pl = planes.planes[p];
                int in = 0;
                for (int c = 0; c < 8; ++c) {
                    // The bits of c pick the corner: c = 5 is binary 101 and takes hi.x, lo.y and
                    // hi.z. The values 0 to 7 cover all eight corners.
                    const float x = (c & 1) ? hi.x : lo.x, y = (c & 2) ? hi.y : lo.y, z = (c & 4) ? hi.z : lo.z;
                    if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] >= 0.0f) ++in;
                }
                // A plane with all eight corners in front leaves the result alone, so a 1 from an
                // earlier plane survives. Three corners in front gives 1; none gives 0.
                if (in == 0) result = 0;
                else if (in < 8) result = 1;
            }
            inside += result;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FrustumScalarPlaneLoop);

// ---- spatial database ----

class BenchObject final : public SceneObject {
public:
    void GetPosition(Position& out) const override { out = Position(); }
    const Position* GetPositionPointer() const override { return nullptr; }
    void UpdateTransform(const CellLocation&) override
    {
        // Clean objects return at once, so a caller that wants the work done has to set
        // transformDirty first, as the hierarchy benchmark does.
        if (transformDirty) ApplyTransform(Matrix4::Identity(), Vec3{});
    }
    void UpdateTransformForced(const CellLocation& origin) override { UpdateTransform(origin); }
    const BoundingBox& GetLocalBounds() const override { return box; }
    BoundingBox box{Vec3{-1, -1, -1}, Vec3{1, 1, 1}};
};

// 10,000 objects of 1 to 6 units scattered over 1,000 units.
struct ObjectWorld {
    // Objects are held by pointer so their addresses stay fixed while the vector grows; the
    // database and the buffers below keep raw pointers to them.
    std::vector<std::unique_ptr<BenchObject>> objects;
    // The fixed seed gives each benchmark the same starting world, so an indexed query and its
    // linear scan face the same boxes.
    std::mt19937 rng{7};
    std::uniform_real_distribution<float> at{-500.0f, 500.0f};
    std::uniform_real_distribution<float> size{1.0f, 6.0f};

    explicit ObjectWorld(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            objects.push_back(std::make_unique<BenchObject>());
            Place(*objects.back());
        }
    }
    void Place(BenchObject& o)
    {
        // Z is squeezed to -25 to 25 while x and y span -500 to 500, making a wide, thin layer of
        // objects.
        const Vec3 lo{at(rng), at(rng), at(rng) * 0.05f};
        o.worldBounds = BoundingBox(lo, lo + Vec3{size(rng), size(rng), size(rng)});
        // Local and world bounds are the same box, which holds together only while the object's
        // transform is the identity.
        o.box = o.worldBounds;
    }
    // The thousand objects that move.
    Buffer<SceneObject*> EveryTenth() const
    {
        Buffer<SceneObject*> b;
        // Indices 0, 10, ... 9,990: a thousand of the ten thousand. The brute force benchmark
        // reaches the same objects with i * 10.
        for (std::size_t i = 0; i < objects.size(); i += 10) b.Add(objects[i].get());
        return b;
    }
    Buffer<SceneObject*> All() const
    {
        Buffer<SceneObject*> b;
        for (const auto& o : objects) b.Add(o.get());
        return b;
    }
};

bool Overlap(const BoundingBox& a, const BoundingBox& b)
{
    // The comparisons are inclusive, so boxes that only touch count as overlapping: one ending at
    // x = 5 meets one starting at x = 5.
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Argument 0: each move is a remove and an add; 1: one batch update.
void BM_SpatialDatabaseMoveThousand(benchmark::State& state)
{
    ObjectWorld world(10000);
    // Declared after the world, so it is destroyed first, while the objects it points to still
    // exist.
    SpatialDatabase db;
    db.AddObjects(world.All());
    const Buffer<SceneObject*> moving = world.EveryTenth();
    const bool update = state.range(0) != 0;
    for (auto _ : state) {
        // Objects jump to fresh random places instead of drifting. Their worldBounds are
        // overwritten before the database is told, so both paths below start from objects whose
        // bounds no longer match what was indexed. The cast holds because the world contains
        // nothing but BenchObjects.
        for (SceneObject* o : moving) world.Place(*static_cast<BenchObject*>(o));
        if (update) {
            db.UpdateObjects(moving);
        } else {
            db.RemoveObjects(moving);
            db.AddObjects(moving);
        }
    }
}
BENCHMARK(BM_SpatialDatabaseMoveThousand)->ArgName("update")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The pairs of the moved objects found by testing each against all.
void BM_BruteForcePairsMoveThousand(benchmark::State& state)
{
    ObjectWorld world(10000);
    for (auto _ : state) {
        std::size_t pairs = 0;
        for (std::size_t i = 0; i < 1000; ++i) {
            BenchObject& moved = *world.objects[i * 10];
            world.Place(moved);
            // A pass makes 1,000 * 10,000 = ten million checks; the pointer comparison stops an
            // object from pairing with itself.
            for (const auto& other : world.objects)
                if (other.get() != &moved && Overlap(moved.worldBounds, other->worldBounds)) ++pairs;
        }
        benchmark::DoNotOptimize(pairs);
    }
}
BENCHMARK(BM_BruteForcePairsMoveThousand)->Unit(benchmark::kMillisecond);

void BM_SpatialDatabaseQueryBox(benchmark::State& state)
{
    ObjectWorld world(10000);
    SpatialDatabase db;
    db.AddObjects(world.All());
    Buffer<SceneObject*> out;
    float x = -400.0f;
    for (auto _ : state) {
        // The query slides diagonally by 7 and wraps once past 400: the first box starts at -393,
        // the last before the wrap at 405, and then it returns to -400. The linear scan steps the
        // same way, so both see the same sequence of boxes.
        x = x > 400.0f ? -400.0f : x + 7.0f;
        db.QueryBox(BoundingBox(Vec3{x, x, -20}, Vec3{x + 30, x + 30, 20}), db.referencePosition, out);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_SpatialDatabaseQueryBox);

void BM_LinearScanQueryBox(benchmark::State& state)
{
    ObjectWorld world(10000);
    std::vector<SceneObject*> out;
    float x = -400.0f;
    for (auto _ : state) {
        x = x > 400.0f ? -400.0f : x + 7.0f;
        const BoundingBox q(Vec3{x, x, -20}, Vec3{x + 30, x + 30, 20});
        // Clearing keeps the vector's capacity, so once it has grown enough the scan no longer
        // allocates.
        out.clear();
        for (const auto& o : world.objects)
            if (Overlap(q, o->worldBounds)) out.push_back(o.get());
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_LinearScanQueryBox);

void BM_SpatialDatabasePickRay(benchmark::State& state)
{
    ObjectWorld world(10000);
    // Picking needs a draw matrix, and with the identity the local box, which Place set to the
    // world bounds, lands where the database has the object.
    for (const auto& o : world.objects) o->drawMatrix = Matrix4::Identity();
    SpatialDatabase db;
    db.AddObjects(world.All());
    Buffer<PickHit> hits;
    float y = -400.0f;
    for (auto _ : state) {
        y = y > 400.0f ? -400.0f : y + 3.0f;
        hits.Clear();
        // Rays start at x = -500 and run along +x at z = 0, the middle of the layer, with y moving
        // by 3 a pass so that different rows of objects are crossed.
        db.CastSegment(Ray(Vec3{-500, y, 0}, Vec3{1, 0, 0}, 800.0f), nullptr, hits);
        benchmark::DoNotOptimize(hits.Count());
    }
}
BENCHMARK(BM_SpatialDatabasePickRay);

void BM_LinearScanPickRay(benchmark::State& state)
{
    ObjectWorld world(10000);
    for (const auto& o : world.objects) o->drawMatrix = Matrix4::Identity();
    std::vector<std::pair<float, SceneObject*>> hits;
    float y = -400.0f;
    for (auto _ : state) {
        y = y > 400.0f ? -400.0f : y + 3.0f;
        const Ray ray(Vec3{-500, y, 0}, Vec3{1, 0, 0}, 800.0f);
        hits.clear();
        for (const auto& o : world.objects) {
            // Reset for each object, so a result from one test cannot carry over into the next.
            float fraction = 1.0f;
            if (o->PickBounds(ray, fraction)) hits.emplace_back(fraction, o.get());
        }
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_LinearScanPickRay);

// ---- hierarchy transform updates ----

// 1,000 roots with nine children each.
struct Hierarchy {
    std::vector<std::unique_ptr<BenchObject>> objects;
    Hierarchy()
    {
        for (int r = 0; r < 1000; ++r) {
            objects.push_back(std::make_unique<BenchObject>());
            // The raw pointer survives later push_backs, because growing the vector moves the
            // owning pointers and not the objects.
            BenchObject* root = objects.back().get();
            for (int c = 0; c < 9; ++c) {
                objects.push_back(std::make_unique<BenchObject>());
                // Parents are stored ahead of their children, giving 1,000 * (1 + 9) = 10,000
                // objects. Walking the vector in order therefore visits a parent first, and this
                // order must be kept if children are to build on an updated parent.
                objects.back()->SetParent(root);
                objects.back()->localMatrix.m[3][0] = static_cast<float>(c);
            }
        }
    }
};

void BM_HierarchyTransformUpdate(benchmark::State& state)
{
    Hierarchy h;
    const CellLocation origin;
    for (auto _ : state) {
        // Everything is marked before anything is updated, since UpdateTransform does nothing for
        // a clean object; without this pass only the first iteration would do real work.
        for (const auto& o : h.objects) o->transformDirty = true;
        for (const auto& o : h.objects) o->UpdateTransform(origin);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_HierarchyTransformUpdate)->Unit(benchmark::kMicrosecond);

void BM_FlatMatrixMultiplyLoop(benchmark::State& state)
{
    std::vector<Matrix4> local(10000), parent(10000), world(10000);
    for (int i = 0; i < 10000; ++i) local[i].m[3][0] = static_cast<float>(i % 9);
    for (auto _ : state) {
        // One multiply per entry for the same 10,000 items, read from contiguous arrays with no
        // parent pointers, dirty flags or virtual calls.
        for (int i = 0; i < 10000; ++i) world[i] = local[i] * parent[i];
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FlatMatrixMultiplyLoop)->Unit(benchmark::kMicrosecond);

} // namespace
