// A ray query spanning 3 × 3 landblock worlds next to one rayTest in one Bullet world, and the
// landblock coverage of a box and a ray over nine landblocks, and ground snapping answered
// from its cache next to one that has to cast.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "../BulletBoxWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/query/GroundSnap.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using KitQueryBenchShape = platform::physkit::KitShape;

namespace {


// Nine landblock worlds, each with its ground and 50 boxes standing on it.
struct NineBlocks {
    NineBlocks()
    {
        // Clears whatever an earlier benchmark registered before the nine worlds are created.
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        for (int bx = 9; bx <= 11; ++bx)
            for (int by = 9; by <= 11; ++by) {
                worlds.push_back(std::make_unique<PhysicsWorld>(BenchOutdoor(bx, by, 0, 0, 0)));
                Box(*worlds.back(), Vec3(80, 80, -1), Vec3(80, 80, 1));
                // Ten columns 15 apart and five rows 30 apart: i = 37 stands at x = 10 + 7 * 15 =
                // 115 and y = 10 + 3 * 30 = 100. Each box reaches from the ground at z 0 up to 2.
                for (int i = 0; i < 50; ++i)
                    Box(*worlds.back(), Vec3(10.0f + static_cast<float>(i % 10) * 15.0f,
                                             10.0f + static_cast<float>(i / 10) * 30.0f, 1),
                        Vec3(0.5f, 0.5f, 1));
            }
    }
    ~NineBlocks()
    {
        // The worlds are destroyed before the registry is reset, as they were built on its
        // services.
        worlds.clear();
        ServiceRegistry::ResetForTesting();
    }
    void Box(PhysicsWorld& world, const Vec3& centre, const Vec3& half)
    {
        KitQueryBenchShape* shape = KitQueryBenchShape::CreateBox(platform::physkit::KitVector{half.x, half.y, half.z});
        auto* body = CreateLandscapeBody(&tag, shape, BodyPose{centre, Quaternion()}, false);
        shape->RemoveReference();
        world.AddBody(body);
        body->RemoveReference();
    }
    int tag = 0;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

struct CountHits final : RaycastHandler {
    void OnHit(const PhysicsQuery&, const RaycastHit&) override { ++hits; }
    int hits = 0;
};

void BM_RaycastAcrossNineLandblocks(benchmark::State& state)
{
    NineBlocks scene;
    PhysicsQuery query;
    Ray ray;
    // The ray is a diagonal through blocks 9, 9, then 10, 10 and 11, 11. In each it passes boxes
    // whose local x and y are equal: 10, 40, 70, 100 and 130. At z 0.5 it stays above the ground.
    SetRayFromPoints(ray, Vec3(-150, -150, 0.5f), Vec3(300, 300, 0.5f));
    query.Set(ray, BenchOutdoor(10, 10, 0, 0, 0));
    auto* filter = new AcceptAllFilter();
    query.SetFilter(filter);
    filter->Release();
    query.stopAtHit = 0;
    // One handler serves all iterations, so its hits are a total over the whole run.
    CountHits handler;
    for (auto _ : state)
        benchmark::DoNotOptimize(Raycast(query, &handler));
}
BENCHMARK(BM_RaycastAcrossNineLandblocks);

// The alternative: the same boxes in one Bullet world and one rayTest over the same span.
void BM_BulletRayTestOneWorld(benchmark::State& state)
{
    BulletBoxWorld boxes;
    for (int bx = -1; bx <= 1; ++bx)
        for (int by = -1; by <= 1; ++by) {
            // Block 0, 0 here plays the part of landblock 10, 10, so offsets of 160 put every box
            // where the nine separate worlds have it and the ray can use the same numbers.
            const btVector3 base(static_cast<float>(bx) * 160.0f, static_cast<float>(by) * 160.0f, 0);
            boxes.Box(base + btVector3(80, 80, -1), btVector3(80, 80, 1));
            for (int i = 0; i < 50; ++i)
                boxes.Box(base + btVector3(10.0f + static_cast<float>(i % 10) * 15.0f, 10.0f + static_cast<float>(i / 10) * 30.0f, 1),
                    btVector3(0.5f, 0.5f, 1));
        }
    struct AllRayHits final : btCollisionWorld::RayResultCallback {
        btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override
        {
            ++hits;
            // The fraction returned is the limit for the rest of the ray. Handing back the
            // unchanged one keeps the full length, so every hit is counted; returning the hit's
            // own fraction would cut off what lies behind it.
            return m_closestHitFraction;
        }
        int hits = 0;
    };
    for (auto _ : state) {
        AllRayHits callback;
        boxes.world.rayTest(btVector3(-150, -150, 0.5f), btVector3(300, 300, 0.5f), callback);
        benchmark::DoNotOptimize(callback.hits);
    }
}
BENCHMARK(BM_BulletRayTestOneWorld);

void BM_CoverBoxNineLandblocks(benchmark::State& state)
{
    const Position at = BenchOutdoor(10, 10, 80, 80, 0);
    // Measured from the corner of block 10, 10, the range -100 to 260 crosses the edges at 0 and
    // 160. That is three blocks on each axis and nine in all.
    const AxisBox box{Vec3(-100, -100, 0), Vec3(260, 260, 2)};
    std::vector<BlockOrigin> out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(CoverBox(at, box, out));
    }
}
BENCHMARK(BM_CoverBoxNineLandblocks);

void BM_CoverRayNineLandblocks(benchmark::State& state)
{
    const Position at = BenchOutdoor(10, 10, 80, 80, 0);
    Ray ray;
    // The slope is slightly off the diagonal, so the line misses the block corners. Measured from
    // the corner of block 10, 10, it passes through five blocks: 9, 9, then 9, 10, then 10, 10,
    // then 11, 10 and last 11, 11.
    SetRayFromPoints(ray, Vec3(-100, -90, 0), Vec3(260, 250, 0));
    std::vector<BlockOrigin> out;
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(CoverRay(at, ray, out));
    }
}
BENCHMARK(BM_CoverRayNineLandblocks);

// The same spot asked again: the cache answers.
void BM_SnapToGroundCacheHit(benchmark::State& state)
{
    // Needed though it is not passed on: the snapper finds the ground through shared state. The
    // spot 52.5, 52.5 lies between the boxes, with bare ground 2 below it.
    NineBlocks scene;
    PhysicsGroundSnapper snapper;
    const Position asked = BenchOutdoor(10, 10, 52.5f, 52.5f, 2);
    for (auto _ : state) {
        // Each call gets its own copy, so a height written into p cannot change the next question.
        // Only the first call finds an empty cache.
        Position p = asked;
        benchmark::DoNotOptimize(snapper.SnapToGround(p, 5.0f, 0));
    }
}
BENCHMARK(BM_SnapToGroundCacheHit);

// Alternating spots more than 0.1 apart: every call casts its ray.
void BM_SnapToGroundCacheMiss(benchmark::State& state)
{
    NineBlocks scene;
    PhysicsGroundSnapper snapper;
    const Position asked[2] = {BenchOutdoor(10, 10, 52.5f, 52.5f, 2), BenchOutdoor(10, 10, 53.5f, 52.5f, 2)};
    int i = 0;
    for (auto _ : state) {
        // The index flips before use, giving 1, 0, 1, 0, so two calls in a row are always 1 unit
        // apart. This measures misses only as long as the snapper does not keep both spots; a
        // cache that remembered them would need more places here.
        Position p = asked[i ^= 1];
        benchmark::DoNotOptimize(snapper.SnapToGround(p, 5.0f, 0));
    }
}
BENCHMARK(BM_SnapToGroundCacheMiss);

} // namespace
