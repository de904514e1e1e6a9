// PhysicsSystem::Step over 9 landblock worlds of 200 bodies each, against the same scene built
// and stepped in Bullet directly (the cost of our layer), and against the 1/60 s budget (the
// "budget" counter is the share of 16.7 ms one step takes). Both sides simulate the same
// physics: the direct side's bodies and solver take the settings read off the bodies and the
// world our layer makes, and each side runs the same fixed number of steps from the same start
// (the bodies fall, land and settle at the same moments); "moving" counts the bodies still awake
// at the end. LayerBodiesBulletStep is the floor: our layer's bodies stepped by Bullet alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/shared/physics/kit/KitStartup.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace {

constexpr int kWorlds = 9;
constexpr int kBodies = 200;
constexpr float kDt = 1.0f / 60.0f;
// Steps of one run: 200 (falling and landing, most bodies still awake) and 800 (settled, most
// asleep); each run starts from the same scene.
constexpr int kShortRun = 200;
constexpr int kLongRun = 800;

struct BenchOwner final : PhysicsBodyOwner {
    std::uint32_t GetMobilityClass() const override { return 2; }
    InstanceID GetOwnerInstanceID() const override { return 0x0100000000000001ull; }
    bool GetEntityFloatProperty(std::uint32_t, float&) const override { return false; }
    void RemoveFromPhysicsWorld(PhysicsWorld&) override {}
    void SyncFromPhysicsBody() override {}
};

Vec3 BodyPosition(int i)
{
    return Vec3(static_cast<float>(i % 20) * 3.0f - 30.0f, static_cast<float>(i / 20) * 3.0f - 15.0f,
                1.0f + static_cast<float>(i % 7));
}

class TestSystem final : public PhysicsSystem {
public:
    std::uint16_t GetVisualDebuggerPort() const override { return 0; }
};

bool IsMoving(const btRigidBody& body)
{
    return body.isActive() && body.getInvMass() > 0.0f;
}

// What a step's run reports: the bodies still moving, and the share of the frame budget.
void ReportStep(benchmark::State& state, int moving)
{
    state.counters["moving"] = moving;
    state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDt,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The bodies our layer builds for each world: a floor, and kBodies boxes each with an owner.
// They are released when the scene goes, after the worlds have let them go.
struct LayerBodies {
    LayerBodies()
    {
        StartPhysicsKit(false);
        box = platform::physkit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
        floorShape = platform::physkit::KitShape::CreateBox({80.0f, 80.0f, 0.5f});
    }
    ~LayerBodies()
    {
        for (auto* body : bodies)
            body->RemoveReference();
        box->RemoveReference();
        floorShape->RemoveReference();
    }
    LayerBodies(const LayerBodies&) = delete;
    LayerBodies& operator=(const LayerBodies&) = delete;

    LandscapeBody* NewFloor()
    {
        BodyPose pose;
        pose.position = Vec3(0, 0, -0.5f);
        LandscapeBody* floor = CreateLandscapeBody(&landscape, floorShape, pose, false);
        bodies.push_back(floor);
        return floor;
    }
    // Box i of a world, and where it starts.
    EntityBody* NewBox(int i, BodyPose& pose)
    {
        owners.push_back(std::make_unique<BenchOwner>());
        EntityBody* body = CreateEntityBody(
            PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(owners.back().get()), kWotRigidBodyEntity, 1}, nullptr, box);
        pose.position = BodyPosition(i);
        bodies.push_back(body);
        return body;
    }
    int Moving() const
    {
        int moving = 0;
        for (const auto* body : bodies)
            moving += IsMoving(*body->NativeBody()) ? 1 : 0;
        return moving;
    }

    std::vector<std::unique_ptr<BenchOwner>> owners;
    std::vector<platform::physkit::KitRigidBody*> bodies;
    platform::physkit::KitShape* box = nullptr;
    platform::physkit::KitShape* floorShape = nullptr;
    int landscape = 0;
};

void BM_PhysicsSystemStep(benchmark::State& state)
{
    LayerBodies scene;
    auto* system = new TestSystem();
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    for (int w = 0; w < kWorlds; ++w) {
        CellLocation key;
        key.region = 1;
        key.blockX = static_cast<std::uint8_t>(w);
        key.blockY = 0;
        key.cell = 0;
        worlds.push_back(std::make_unique<PhysicsWorld>(key));
        system->AddWorld(worlds.back().get());
        worlds.back()->AddBody(scene.NewFloor());
        for (int i = 0; i < kBodies; ++i) {
            BodyPose pose;
            EntityBody* body = scene.NewBox(i, pose);
            AddBodyToWorld(*body, *worlds.back(), pose);
        }
    }
    for (auto _ : state)
        system->Step(kDt);
    ReportStep(state, scene.Moving());
    for (auto& world : worlds)
        system->RemoveWorld(world.get());
    worlds.clear();
    system->Release();
}
BENCHMARK(BM_PhysicsSystemStep)->Unit(benchmark::kMillisecond)->Iterations(kShortRun);
BENCHMARK(BM_PhysicsSystemStep)->Unit(benchmark::kMillisecond)->Iterations(kLongRun);

// What our layer gives its bodies and its worlds, read off one of each it makes.
struct LayerSettings {
    LayerSettings()
    {
        StartPhysicsKit(false);
        BenchOwner owner;
        platform::physkit::KitShape* box = platform::physkit::KitShape::CreateBox({0.5f, 0.5f, 0.5f});
        EntityBody* body = CreateEntityBody(
            PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&owner), kWotRigidBodyEntity, 1}, nullptr, box);
        const btRigidBody& native = *body->NativeBody();
        mass = native.getInvMass() > 0.0f ? 1.0f / native.getInvMass() : 0.0f;
        inertia = native.getLocalInertia();
        friction = native.getFriction();
        restitution = native.getRestitution();
        linearDamping = native.getLinearDamping();
        angularDamping = native.getAngularDamping();
        linearSleep = native.getLinearSleepingThreshold();
        angularSleep = native.getAngularSleepingThreshold();
        int landscape = 0;
        LandscapeBody* floor = CreateLandscapeBody(&landscape, box, BodyPose(), false);
        floorFriction = floor->NativeBody()->getFriction();
        floorRestitution = floor->NativeBody()->getRestitution();
        floor->RemoveReference();
        body->RemoveReference();
        box->RemoveReference();
    }
    float mass, friction, restitution, linearDamping, angularDamping, linearSleep, angularSleep;
    float floorFriction, floorRestitution;
    btVector3 inertia;
    // PhysicsWorld's solver.
    int solverIterations = 4;
    float solverTau = 0.6f, solverDamp = 1.0f;
};

// A Bullet world set up as PhysicsWorld sets up its own: gravity and the solver's settings.
struct DirectWorld {
    explicit DirectWorld(const LayerSettings& layer)
    {
        world.setGravity(btVector3(0, 0, -9.8f));
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = layer.solverIterations;
        info.m_tau = layer.solverTau;
        info.m_damping = layer.solverDamp;
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// Steps the worlds, reports the bodies still moving (moving() counts them) and takes every
// object out of its world before the bodies go.
template <class CountMoving>
void StepDirectWorlds(benchmark::State& state, std::vector<std::unique_ptr<DirectWorld>>& worlds, CountMoving moving)
{
    for (auto _ : state)
        for (auto& world : worlds)
            world->world.stepSimulation(kDt, 0);
    ReportStep(state, moving());
    for (auto& world : worlds)
        for (int i = world->world.getNumCollisionObjects() - 1; i >= 0; --i)
            world->world.removeCollisionObject(world->world.getCollisionObjectArray()[i]);
}

void BM_BulletDirectStep(benchmark::State& state)
{
    const LayerSettings layer;
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btBoxShape floorShape(btVector3(80.0f, 80.0f, 0.5f));
    std::vector<std::unique_ptr<DirectWorld>> worlds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int w = 0; w < kWorlds; ++w) {
        worlds.push_back(std::make_unique<DirectWorld>(layer));
        DirectWorld& world = *worlds.back();
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, nullptr, &floorShape);
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0, 0, -0.5f));
        floorInfo.m_friction = layer.floorFriction;
        floorInfo.m_restitution = layer.floorRestitution;
        bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
        world.world.addRigidBody(bodies.back().get());
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(layer.mass, nullptr, &box, layer.inertia);
            const Vec3 p = BodyPosition(i);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_friction = layer.friction;
            info.m_restitution = layer.restitution;
            info.m_linearDamping = layer.linearDamping;
            info.m_angularDamping = layer.angularDamping;
            info.m_linearSleepingThreshold = layer.linearSleep;
            info.m_angularSleepingThreshold = layer.angularSleep;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.world.addRigidBody(bodies.back().get());
        }
    }
    StepDirectWorlds(state, worlds, [&] {
        int moving = 0;
        for (const auto& body : bodies)
            moving += IsMoving(*body) ? 1 : 0;
        return moving;
    });
}
BENCHMARK(BM_BulletDirectStep)->Unit(benchmark::kMillisecond)->Iterations(kShortRun);
BENCHMARK(BM_BulletDirectStep)->Unit(benchmark::kMillisecond)->Iterations(kLongRun);

// The floor of our step: the bodies our layer builds (its shapes, settings and allocations),
// each world's made as PhysicsSystemStep makes them, stepped by Bullet alone in worlds set up
// as the direct side's, so nothing of our layer runs per step (no collision filter, no moved
// list or border check, no copying back).
void BM_LayerBodiesBulletStep(benchmark::State& state)
{
    LayerBodies scene;
    const LayerSettings layer;
    std::vector<std::unique_ptr<DirectWorld>> worlds;
    for (int w = 0; w < kWorlds; ++w) {
        worlds.push_back(std::make_unique<DirectWorld>(layer));
        DirectWorld& world = *worlds.back();
        world.world.addRigidBody(scene.NewFloor()->NativeBody());
        for (int i = 0; i < kBodies; ++i) {
            BodyPose pose;
            EntityBody* body = scene.NewBox(i, pose);
            SetBodyPose(*body, pose);
            world.world.addRigidBody(body->NativeBody());
            body->NativeBody()->activate(true);
        }
    }
    StepDirectWorlds(state, worlds, [&] { return scene.Moving(); });
}
BENCHMARK(BM_LayerBodiesBulletStep)->Unit(benchmark::kMillisecond)->Iterations(kShortRun);
BENCHMARK(BM_LayerBodiesBulletStep)->Unit(benchmark::kMillisecond)->Iterations(kLongRun);

} // namespace
