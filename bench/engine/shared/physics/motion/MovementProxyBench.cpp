// MovementProxy::Move of a capsule in a landblock world (flat ground, sliding along a wall, a
// step-up, and 100 entities a frame) next to one Bullet convexSweepTest of the same capsule in
// the same world, and the tracker's solve with 2, 4 and 8 planes next to the cast alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "../BulletBoxWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/motion/MovementProxy.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitPhantom;
using platform::physkit::KitRigidBody;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;
using KitKitShape = platform::physkit::KitShape;

namespace {

// The capsule's end spheres sit at z 0.5 and 1.5 with radius 0.5, so it fills z 0 to 2 with its
// origin at the feet. GetProxyBounds and GetProxyRadius repeat these numbers by hand and must
// change with the shape. The constructor's reference to the shape is held until the destructor
// drops it.
class BenchCapsule final : public MovementProxyOwner {
public:
    BenchCapsule() : shape(KitKitShape::CreateCapsule(KitVector{0, 0, 0.5f}, KitVector{0, 0, 1.5f}, 0.5f)) {}
    ~BenchCapsule() { shape->RemoveReference(); }
    CachingEntityPhantom* CreateProxyPhantom(const Vec3& point) override
    {
        KitTransform at;
        at.position = KitVector{point.x, point.y, point.z};
        return CachingEntityPhantom::Create(
            shape, at, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&mover), kWotMobileEntity, mover.id}, nullptr,
            false);
    }
    void GetProxyBounds(Vec3& lo, Vec3& hi) override
    {
        lo = Vec3(-0.5f, -0.5f, 0.0f);
        hi = Vec3(0.5f, 0.5f, 2.0f);
    }
    float GetProxyRadius() override { return 0.5f; }
    bool IsProxyKind2() override { return true; }
    bool ProbeAccepts(const platform::physkit::KitWorldObject&) override { return true; }
    KitKitShape* shape;
    FakePhysicsOwner mover;
};

Position ProxyAt(float x, float y, float z)
{
    return BenchOutdoor(10, 10, x, y, z);
}

// A landblock world with three fixed boxes. The first is centred at z -1 with half height 1, which
// puts the floor's top at z = 0.
struct ProxyScene {
    ProxyScene()
    {
        // The services are reset and registered before the PhysicsWorld is built, so each scene
        // starts without anything an earlier benchmark registered.
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        world = std::make_unique<PhysicsWorld>(ProxyAt(0, 0, 0));
        Box(Vec3(80, 80, -1), Vec3(80, 80, 1));
        Box(Vec3(52.5f, 50, 5), Vec3(0.5f, 100, 5));      // a wall at x = 52
        Box(Vec3(80, 20.1f, 0.1f), Vec3(60, 10, 0.1f));   // a 0.2 step at y = 10
    }
    ~ProxyScene()
    {
        // The world has to go while the services still exist. Left to the member's own destructor,
        // it would be destroyed after this body, when the registry is already reset.
        world.reset();
        ServiceRegistry::ResetForTesting();
    }
    void Box(const Vec3& centre, const Vec3& half)
    {
        KitKitShape* shape = KitKitShape::CreateBox(KitVector{half.x, half.y, half.z});
        KitRigidBody* body = CreateLandscapeBody(&tag, shape, BodyPose{centre, Quaternion()}, false);
        // The local reference is dropped only after the body has been made from the shape; the
        // body's own is dropped the same way after AddBody. From then on the world is what keeps
        // the body.
        shape->RemoveReference();
        world->AddBody(body);
        body->RemoveReference();
    }
    // Only its address is used, as the owner pointer of the bodies. Declared before world, it is
    // destroyed after it.
    int tag = 0;
    std::unique_ptr<PhysicsWorld> world;
};

MoveRequest ProxyRequest(const Vec3& d, bool stepUp)
{
    MoveRequest request;
    request.displacement = d;
    // At this duration a displacement of 0.1 is a speed of 6 units per second.
    request.duration = 1.0f / 60.0f;
    request.stepUp = stepUp;
    request.stepHeight = 0.5f;
    return request;
}

void RunProxyMove(benchmark::State& state, const Position& start, const Vec3& d, bool stepUp)
{
    // The declaration order is the lifetime order: the proxy holds a pointer to owner, so it must
    // be destroyed first, and the scene last.
    ProxyScene scene;
    BenchCapsule owner;
    MovementProxy proxy;
    proxy.Setup(&owner);
    MoveResult result;
    const MoveRequest request = ProxyRequest(d, stepUp);
    for (auto _ : state) {
        // The result object is reused, so it is reset before each move. The start never changes
        // either, so every iteration repeats the same move instead of walking on through the
        // world.
        result.Reset();
        benchmark::DoNotOptimize(proxy.Move(request, start, result));
    }
}

void BM_MoveFlatGround(benchmark::State& state)
{
    RunProxyMove(state, ProxyAt(40, 50, 0.01f), Vec3(0.1f, 0, 0), false);
}
BENCHMARK(BM_MoveFlatGround);

void BM_MoveSlideAlongWall(benchmark::State& state)
{
    // The capsule's side is at 51.45 + 0.5 = 51.95, leaving 0.05 to the wall at 52. Half of the
    // 0.1 in x is therefore blocked, while the y part runs along the wall.
    RunProxyMove(state, ProxyAt(51.45f, 50, 0.01f), Vec3(0.1f, 0.1f, 0), false);
}
BENCHMARK(BM_MoveSlideAlongWall);

void BM_MoveStepUp(benchmark::State& state)
{
    RunProxyMove(state, ProxyAt(40, 9.45f, 0.01f), Vec3(0, 0.2f, 0), true);
}
BENCHMARK(BM_MoveStepUp);

void BM_Move100Entities(benchmark::State& state)
{
    ProxyScene scene;
    // One owner serves all 100 proxies, so their phantoms share its shape and its mover id. It is
    // declared before the vector because each proxy keeps a pointer to it.
    BenchCapsule owner;
    std::vector<std::unique_ptr<MovementProxy>> proxies;
    for (int i = 0; i < 100; ++i) {
        proxies.push_back(std::make_unique<MovementProxy>());
        proxies.back()->Setup(&owner);
    }
    MoveResult result;
    const MoveRequest request = ProxyRequest(Vec3(0.1f, 0, 0), false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            result.Reset();
            // Ten rows of ten, 2 units apart: i = 57 starts at x = 20 + 7 * 2 = 34 and y = 30 + 5
            // * 2 = 40.
            proxies[static_cast<std::size_t>(i)]->Move(
                request, ProxyAt(20.0f + static_cast<float>(i % 10) * 2.0f, 30.0f + static_cast<float>(i / 10) * 2.0f, 0.01f),
                result);
        }
    }
}
BENCHMARK(BM_Move100Entities);

// The alternative: one convexSweepTest of the same capsule among the same boxes, in Bullet.
void BM_BulletConvexSweep(benchmark::State& state)
{
    BulletBoxWorld boxes;
    boxes.Box(btVector3(80, 80, -1), btVector3(80, 80, 1));
    boxes.Box(btVector3(52.5f, 50, 5), btVector3(0.5f, 100, 5));
    boxes.Box(btVector3(80, 20.1f, 0.1f), btVector3(60, 10, 0.1f));
    // Bullet takes the distance between the sphere centres as the height and puts the origin in
    // the middle. An origin at z 1.01 thus spans 0.01 to 2.01, the same space as the proxy's
    // capsule with its feet at 0.01.
    btCapsuleShapeZ capsule(0.5f, 1.0f);
    btTransform from;
    from.setIdentity();
    from.setOrigin(btVector3(40, 50, 1.01f));
    btTransform to = from;
    to.setOrigin(btVector3(40.1f, 50, 1.01f));
    for (auto _ : state) {
        // Built anew for each sweep, because the callback keeps its closest fraction and an old
        // hit would cut the next sweep short.
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        boxes.world.convexSweepTest(&capsule, from, to, callback);
        benchmark::DoNotOptimize(callback.m_closestHitFraction);
    }
}
BENCHMARK(BM_BulletConvexSweep);

void BM_TrackerSolve(benchmark::State& state)
{
    const int planes = static_cast<int>(state.range(0));
    ManifoldTracker tracker;
    WorldCastRecord record;
    for (int i = 0; i < planes; ++i) {
        platform::physkit::KitCdPoint point;
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(planes);
        // The normals form a ring around the vertical, each tilted about 17 degrees and close to
        // unit length. With 4 planes the angles are 0, 90, 180 and 270 degrees.
        point.normal = KitVector{0.3f * std::cos(a), 0.3f * std::sin(a), 0.954f};
        point.distance = -0.001f;
        record.startPoints.push_back(point);
    }
    const std::vector<WorldCastRecord> records{record};
    // The velocity runs against every plane, whatever the angle. At angle 0 the dot product is 3 *
    // 0.3 - 0.954 = -0.054, and at its largest, 0.3 * sqrt(10) - 0.954, it is still just below
    // zero.
    const float v[4] = {3, 1, -1, 0};
    for (auto _ : state) {
        MoveIterationResult it;
        tracker.Solve(records, v, 1.0f / 60.0f, false, it);
        benchmark::DoNotOptimize(it.displacement[0]);
    }
}
BENCHMARK(BM_TrackerSolve)->Arg(2)->Arg(4)->Arg(8);

} // namespace
