// Sphere and ray queries against a landscape height field (our own concave surface over the
// landblock grid, split per quad) and against Bullet's btHeightfieldTerrainShape over the same
// 33 x 33 heights, through the same Bullet query calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "engine/shared/physics/shape/LandscapeHeightField.h"

namespace heightfield_bench {

namespace kit = platform::physkit;

// Times vertical rays and a sphere against one wavy terrain held in two kinds of shape.
// BenchHeights supplies the samples; OurTerrain and BulletTerrain each turn them into a shape and
// put it into a TerrainScene of their own. RunRays and RunSpheres see just that scene, and their
// query points depend on the iteration number alone, so both shapes get the same work. Building
// happens before the timed loop, and each terrain takes its object out of the collision world
// before the shape goes.
class BenchHeights final : public LandblockHeightSource {
public:
    BenchHeights() : grid(33 * 33)
    {
        // Index i runs along x and picks the row, j runs along y. The wave stays between 600 and
        // 1400 and the cast drops the fraction: row 0 is all 1000, while i = 4, j = 0 gives 1399.
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j)
                grid[i * 33 + j] = static_cast<std::uint16_t>(1000 + 400 * std::sin(i * 0.4) * std::cos(j * 0.3));
    }
    // Counting does nothing because the terrain structs hold this object by value and end its life
    // themselves.
    void AddReference() override {}
    void RemoveReference() override {}
    const std::uint16_t* GetHeightGrid(bool, int& side) const override
    {
        side = 33;
        return grid.data();
    }
    // The limits of the wave built in the constructor; a larger amplitude there needs wider limits
    // here, since BulletTerrain passes them to its shape as bounds.
    float GetMinHeight(bool) const override { return HeightOfSample(600); }
    float GetMaxHeight(bool) const override { return HeightOfSample(1400); }
    std::vector<std::uint16_t> grid;
};

// One terrain object in a collision world, queried by rays and a sphere.
struct TerrainScene {
    TerrainScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
    void Add(btCollisionShape* shape, const btTransform& at)
    {
        terrain.setCollisionShape(shape);
        // Set before the object is added, because the world computes its broadphase box on
        // insertion and the rays search by that box.
        terrain.setWorldTransform(at);
        world.addCollisionObject(&terrain);
        sphereShape = std::make_unique<btSphereShape>(1.0f);
        sphere.setCollisionShape(sphereShape.get());
    }
    // Order matters: the world uses the three members before it and is destroyed ahead of them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btCollisionObject terrain;
    btCollisionObject sphere;
    std::unique_ptr<btSphereShape> sphereShape;
};

struct Contacts final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        ++count;
        return 0;
    }
    int count = 0;
};

void RunRays(benchmark::State& state, TerrainScene& scene)
{
    int i = 0;
    for (auto _ : state) {
        // Neither 37 nor 53 shares a factor with 160, so x and y each take 160 values before
        // repeating; i = 5 gives (25.5, 105.5). The half keeps rays off the lines of the 5-unit
        // grid.
        const float x = static_cast<float>((i * 37) % 160) + 0.5f;
        const float y = static_cast<float>((i * 53) % 160) + 0.5f;
        btCollisionWorld::ClosestRayResultCallback hit(btVector3(x, y, 3000), btVector3(x, y, -100));
        scene.world.rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
        ++i;
    }
}

void RunSpheres(benchmark::State& state, TerrainScene& scene)
{
    int i = 0;
    for (auto _ : state) {
        // Centres stay between 5 and 154, so the sphere of radius 1 never hangs over the edge.
        const float x = static_cast<float>((i * 37) % 150) + 5.0f;
        const float y = static_cast<float>((i * 53) % 150) + 5.0f;
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(x, y, HeightOfSample(1000)));
        scene.sphere.setWorldTransform(at);
        Contacts contacts;
        // The sphere is never added to the world; this call takes both objects directly, without
        // the broadphase.
        scene.world.contactPairTest(&scene.sphere, &scene.terrain, contacts);
        benchmark::DoNotOptimize(contacts.count);
        ++i;
    }
}

struct OurTerrain {
    OurTerrain()
    {
        LandscapeShapeResult result;
        BuildLandscapeShape(&heights, nullptr, false, result);
        shape = result.shape;
        btTransform at;
        at.setIdentity();
        scene.Add(shape->Native(), at);
    }
    ~OurTerrain()
    {
        scene.world.removeCollisionObject(&scene.terrain);
        shape->RemoveReference();
    }
    BenchHeights heights;
    kit::KitShape* shape = nullptr;
    TerrainScene scene;
};

struct BulletTerrain {
    BulletTerrain()
    {
        // So x varies fastest: the sample for i = 2, j = 1 is read from 67 and lands at 35.
        for (int j = 0; j < 33; ++j) // Bullet's rows run along y
            for (int i = 0; i < 33; ++i)
                floats.push_back(HeightOfSample(heights.grid[i * 33 + j]));
        const float lo = heights.GetMinHeight(false);
        const float hi = heights.GetMaxHeight(false);
        // Bullet keeps the pointer and copies no heights, so floats must be full by now and
        // outlive the shape, which its earlier declaration ensures.
        shape = std::make_unique<btHeightfieldTerrainShape>(33, 33, floats.data(), 1.0f, lo, hi, 2, PHY_FLOAT, false);
        shape->setLocalScaling(btVector3(5, 5, 1));
        // 32 quads of 5 units span -80 to 80 locally, and the shift makes that 0 to 160, the range
        // the queries use.
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(80, 80, (lo + hi) * 0.5f)); // Bullet centres the field on its box
        scene.Add(shape.get(), at);
    }
    ~BulletTerrain() { scene.world.removeCollisionObject(&scene.terrain); }
    BenchHeights heights;
    std::vector<float> floats;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    TerrainScene scene;
};

void BM_HeightFieldRay_Ours(benchmark::State& state)
{
    OurTerrain terrain;
    RunRays(state, terrain.scene);
}
void BM_HeightFieldRay_BulletHeightfield(benchmark::State& state)
{
    BulletTerrain terrain;
    RunRays(state, terrain.scene);
}
void BM_HeightFieldSphere_Ours(benchmark::State& state)
{
    OurTerrain terrain;
    RunSpheres(state, terrain.scene);
}
void BM_HeightFieldSphere_BulletHeightfield(benchmark::State& state)
{
    BulletTerrain terrain;
    RunSpheres(state, terrain.scene);
}

BENCHMARK(BM_HeightFieldRay_Ours);
BENCHMARK(BM_HeightFieldRay_BulletHeightfield);
BENCHMARK(BM_HeightFieldSphere_Ours);
BENCHMARK(BM_HeightFieldSphere_BulletHeightfield);

} // namespace heightfield_bench
