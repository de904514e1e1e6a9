// CheckPlacement of a capsule on flat ground among 20 nearby objects (placements per second)
// next to the raw Bullet queries one such check issues (two downward rays and one contact
// test) in a plain Bullet world of the same boxes; and an entity phantom's cast along one
// move against its cached overlaps next to one convexSweepTest over the whole world, among
// 400 boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "../BulletBoxWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/placement/LandblockPlacementWorld.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace placement_bench {

namespace kit = platform::physkit;

// Reports every landblock as resident and has no cells to give, so callers of GetCell get null for
// every location.
class Resident final : public PlacementBlockSource {
public:
    bool HasBlockManager() override { return true; }
    bool IsLandblockResident(const CellLocation&) override { return true; }
    PlacementCell* GetCell(const CellLocation&) override { return nullptr; }
};

// Stands in as the entity being placed. It offers no interface at all, and its fixed reference
// counts let it live on the stack.
class Subject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
};

// Remembers nothing and ignores no owner, so no overlap is dropped on the tracker's account.
class NoTracker final : public PhantomOverlapTracker {
public:
    void Forget(InstanceID) override {}
    void Remember(InstanceID) override {}
    bool IsIgnored(const PhysicsOwnerInfo&) override { return false; }
    void OnContactEnded(const PhysicsOwnerInfo&) override {}
};

class BenchOwner final : public PhysicsBodyOwner {
public:
    std::uint32_t GetMobilityClass() const override { return 0; }
    InstanceID GetOwnerInstanceID() const override { return 0x0200000000000007ull; }
    bool GetEntityFloatProperty(std::uint32_t, float&) const override { return false; }
    void RemoveFromPhysicsWorld(PhysicsWorld&) override {}
    void SyncFromPhysicsBody() override {}
};

// The same boxes in a landblock world (ground as landscape, the rest as fixed cell-owned
// bodies) and in a plain Bullet world.
struct Scene {
    // Builds both worlds in step. The members, bullet and placement among them, are ready before
    // this body runs, so Add can fill both worlds at once.
    explicit Scene(int boxes, float spread)
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        world = std::make_unique<PhysicsWorld>(BenchOutdoor(10, 10, 0, 0, 0));
        Add(Vec3(80, 80, -1), Vec3(80, 80, 1), true);
        for (int i = 0; i < boxes; ++i) {
            const float angle = 2.39996f * static_cast<float>(i);
            // The square root spreads the boxes evenly over the area as they turn around 80, 80.
            // With 20 boxes and spread 6, i = 5 lies at r = 3 + 6 * 0.5 = 6. No centre is nearer
            // than 3, which leaves the capsule's own spot free.
            const float r = 3.0f + spread * std::sqrt(static_cast<float>(i) / static_cast<float>(boxes));
            Add(Vec3(80 + r * std::cos(angle), 80 + r * std::sin(angle), 0.5f), Vec3(0.4f, 0.4f, 0.5f), false);
        }
        SetPlacementWorld(&placement);
    }
    ~Scene()
    {
        // The global pointer refers to a member of this scene, so it is cleared first. The world
        // follows while its services still exist, and the registry is reset last.
        SetPlacementWorld(nullptr);
        world.reset();
        ServiceRegistry::ResetForTesting();
    }
    // Puts one box into the landblock world and the same box into the Bullet world, so both sides
    // of each comparison face the same geometry.
    void Add(const Vec3& centre, const Vec3& half, bool ground)
    {
        kit::KitShape* shape = kit::KitShape::CreateBox(kit::KitVector{half.x, half.y, half.z});
        kit::KitRigidBody* body = CreateLandscapeBody(&tag, shape, BodyPose{centre, Quaternion()}, false);
        // Bodies start out as landscape. All but the ground are relabelled before AddBody, so the
        // world never holds them under the first type.
        if (!ground) body->SetProperty(kKitPropertyType, kWotCellEntity);
        shape->RemoveReference();
        world->AddBody(body);
        body->RemoveReference();
        bullet.Box(btVector3(centre.x, centre.y, centre.z), btVector3(half.x, half.y, half.z));
    }
    int tag = 0;
    std::unique_ptr<PhysicsWorld> world;
    // Must stay above placement, which is constructed with a reference to it.
    Resident resident;
    LandblockPlacementWorld placement{resident};
    BulletBoxWorld bullet;
};

void BM_CheckPlacement_Ours(benchmark::State& state)
{
    Scene scene(20, 6.0f);
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    PlacementSystem* system = new PlacementSystem();
    Subject subject;
    ResolvedPosition requested;
    requested.position = BenchOutdoor(10, 10, 80, 80, 0);
    requested.flags = kPlaceAllowAdjust;
    for (auto _ : state) {
        // The request is rebuilt for each check, so no check sees what an earlier one left in it.
        // Its construction is part of the measured time.
        PlacementRequest request(capsule, false, &subject, requested);
        benchmark::DoNotOptimize(system->CheckPlacement(request));
    }
    state.SetItemsProcessed(state.iterations());
    // The system was created with new and is given up through its reference count, not with
    // delete. The capsule goes after it, once no more requests can use the shape.
    system->Release();
    capsule->RemoveReference();
}

void BM_CheckPlacement_RawBulletQueries(benchmark::State& state)
{
    Scene scene(20, 6.0f);
    btCapsuleShapeZ capsule(0.5f, 1.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    // Bullet's capsule is centred on its origin, so z = 1 puts its feet at 0, matching the
    // requested position in BM_CheckPlacement_Ours.
    probe.getWorldTransform().setOrigin(btVector3(80, 80, 1));
    struct Contacts final : btCollisionWorld::ContactResultCallback {
        int count = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override
        {
            // Counts contact points, not objects: one box may add several.
            ++count;
            return 0;
        }
    };
    for (auto _ : state) {
        // Both rays run straight down at 80, 80. The nearest box is centred at 83 and its side is
        // at 82.6, so the rays meet only the ground. The callbacks collect every hit and are
        // rebuilt for each pass, or their arrays would keep growing.
        btCollisionWorld::AllHitsRayResultCallback terrain(btVector3(80, 80, 2250), btVector3(80, 80, -2250));
        scene.bullet.world.rayTest(terrain.m_rayFromWorld, terrain.m_rayToWorld, terrain);
        btCollisionWorld::AllHitsRayResultCallback floor(btVector3(80, 80, 2), btVector3(80, 80, -998));
        scene.bullet.world.rayTest(floor.m_rayFromWorld, floor.m_rayToWorld, floor);
        Contacts contacts;
        scene.bullet.world.contactTest(&probe, contacts);
        // Adding the three counts makes each query's result needed, so none can be optimised away.
        benchmark::DoNotOptimize(terrain.m_hitFractions.size() + floor.m_hitFractions.size() + contacts.count);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PhantomCast_CachedOverlaps(benchmark::State& state)
{
    Scene scene(400, 70.0f);
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    NoTracker tracker;
    BenchOwner owner;
    CachingEntityPhantom* phantom = CachingEntityPhantom::Create(
        capsule, kit::KitTransform{{80, 80, 0.01f}, {}},
        PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), kWotMobileEntity, owner.GetOwnerInstanceID()},
        &tracker, false);
    // The phantom enters the world before the loop, so finding its overlaps is setup and the loop
    // times only casts against them.
    AddPhantomToWorld(*phantom, *scene.world, BodyPose{Vec3(80, 80, 0.01f), Quaternion()});
    std::vector<kit::KitCdPoint> hits;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later casts can reuse the storage.
        hits.clear();
        benchmark::DoNotOptimize(phantom->CastAlong({80.2f, 80.1f, 0.01f}, {}, false, kPhantomCastNoTime, hits, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
    // Undoes the setup in reverse: the phantom leaves the world before its reference is dropped,
    // and the capsule it was made from goes last.
    RemovePhantomFromWorld(*phantom);
    phantom->RemoveReference();
    capsule->RemoveReference();
}

void BM_PhantomCast_WholeWorldSweep(benchmark::State& state)
{
    Scene scene(400, 70.0f);
    btCapsuleShapeZ capsule(0.5f, 1.0f);
    btTransform from;
    from.setIdentity();
    // The origin is 1 higher than the phantom's 0.01 because this capsule is centred, not measured
    // from its feet. The offset of 0.2, 0.1 is the same in both casts.
    from.setOrigin(btVector3(80, 80, 1.01f));
    btTransform to = from;
    to.setOrigin(btVector3(80.2f, 80.1f, 1.01f));
    for (auto _ : state) {
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        scene.bullet.world.convexSweepTest(&capsule, from, to, callback);
        benchmark::DoNotOptimize(callback.m_closestHitFraction);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CheckPlacement_Ours);
BENCHMARK(BM_CheckPlacement_RawBulletQueries);
BENCHMARK(BM_PhantomCast_CachedOverlaps);
BENCHMARK(BM_PhantomCast_WholeWorldSweep);

} // namespace placement_bench
