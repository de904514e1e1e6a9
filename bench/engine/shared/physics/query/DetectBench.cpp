// A detection's box query over 1,000 candidate boxes in one landblock world (what a detect
// node's job asks the query service), next to a brute-force overlap test of the same boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../BulletBoxWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace {

using KitDetectBenchShape = platform::physkit::KitShape;

constexpr int kDetectGridSide = 32; // 32 x 32 = 1,024 candidates, the first 1,000 placed
constexpr int kDetectCandidates = 1000;
// With 32 columns the last centre is at 2 + 31 * 4.5 = 141.5, so the whole grid fits in one
// landblock 160 wide.
constexpr float kDetectSpacing = 4.5f;
const Vec3 kDetectCandidateHalf(0.5f, 0.5f, 1.0f);
// The detection box: 12 x 12 x 4 around the middle of the grid.
const Vec3 kDetectBoxCentre(72.0f, 72.0f, 1.0f);
// Around the centre this covers 66 to 78 on x and y and -1 to 3 on z, more than the candidates'
// full height of 0 to 2.
const Vec3 kDetectBoxHalf(6.0f, 6.0f, 2.0f);

Vec3 DetectCandidateCentre(int i)
{
    // Row by row: i = 527 is column 15 of row 16, at x = 2 + 67.5 = 69.5 and y = 2 + 72 = 74.
    return Vec3(2.0f + static_cast<float>(i % kDetectGridSide) * kDetectSpacing,
                2.0f + static_cast<float>(i / kDetectGridSide) * kDetectSpacing, 1.0f);
}

// Holds one landblock world with all candidates as fixed bodies. Each body is given the address of
// tag, which is declared before world and so outlives it.
struct DetectCandidateBlock {
    DetectCandidateBlock()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        world = std::make_unique<PhysicsWorld>(BenchOutdoor(10, 10, 0, 0, 0));
        for (int i = 0; i < kDetectCandidates; ++i) {
            KitDetectBenchShape* shape = KitDetectBenchShape::CreateBox(
                platform::physkit::KitVector{kDetectCandidateHalf.x, kDetectCandidateHalf.y, kDetectCandidateHalf.z});
            auto* body = CreateLandscapeBody(&tag, shape, BodyPose{DetectCandidateCentre(i), Quaternion()}, false);
            shape->RemoveReference();
            world->AddBody(body);
            body->RemoveReference();
        }
    }
    ~DetectCandidateBlock()
    {
        // Destroyed by hand, because the member's own destructor would run only after the registry
        // had been reset.
        world.reset();
        ServiceRegistry::ResetForTesting();
    }
    int tag = 0;
    std::unique_ptr<PhysicsWorld> world;
};

struct CountDetectBenchHits final : DetectHandler {
    void OnDetect(const DetectHit&) override { ++found; }
    int found = 0;
};

void BM_DetectBoxOverThousandCandidates(benchmark::State& state)
{
    // The scene is never passed to the query, which gets only the request and the handler. Its
    // world is found through shared state, so the scene must stay alive for the whole loop.
    DetectCandidateBlock scene;
    DetectRequest request;
    KitDetectBenchShape* box = KitDetectBenchShape::CreateBox(
        platform::physkit::KitVector{kDetectBoxHalf.x, kDetectBoxHalf.y, kDetectBoxHalf.z});
    request.SetShape(box);
    // The request still needs the box after this, so it must hold a reference of its own; this
    // drops the one from creation. The filter below is handed over the same way.
    box->RemoveReference();
    request.SetPosition(BenchOutdoor(10, 10, kDetectBoxCentre.x, kDetectBoxCentre.y, kDetectBoxCentre.z));
    auto* filter = new AcceptAllFilter();
    request.SetFilter(filter);
    filter->Release();
    int found = 0;
    for (auto _ : state) {
        // A new handler for each query keeps found a count for one query, not a running total.
        CountDetectBenchHits handler;
        DetectShapeAcrossLandblocks(request, &handler);
        found = handler.found;
        benchmark::DoNotOptimize(found);
    }
    // Reported so that the hit count can be compared with the brute-force loop's; the times mean
    // little if the two find different boxes.
    state.counters["found"] = found;
}
BENCHMARK(BM_DetectBoxOverThousandCandidates);

// The alternative: every candidate's box tested against the detection box.
void BM_BruteForceBoxTestThousandCandidates(benchmark::State& state)
{
    std::vector<AxisBox> candidates;
    for (int i = 0; i < kDetectCandidates; ++i)
        candidates.push_back(
            AxisBox{DetectCandidateCentre(i) - kDetectCandidateHalf, DetectCandidateCentre(i) + kDetectCandidateHalf});
    const AxisBox query{kDetectBoxCentre - kDetectBoxHalf, kDetectBoxCentre + kDetectBoxHalf};
    int found = 0;
    for (auto _ : state) {
        found = 0;
        // The comparisons are strict, so boxes that only touch do not count. On each axis the
        // centres 69.5 and 74 overlap 66 to 78, while the box at 78.5 starts exactly at 78 and is
        // left out. That makes 2 * 2 = 4 hits.
        for (const AxisBox& c : candidates)
            if (c.minimum.x < query.maximum.x && c.maximum.x > query.minimum.x && c.minimum.y < query.maximum.y &&
                c.maximum.y > query.minimum.y && c.minimum.z < query.maximum.z && c.maximum.z > query.minimum.z)
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_BruteForceBoxTestThousandCandidates);

} // namespace
