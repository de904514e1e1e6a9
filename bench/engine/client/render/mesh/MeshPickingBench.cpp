// RayCastLevel on a 10,000-triangle mesh: the buffer path against a plain Moller-Trumbore loop
// over the same indexed triangles (nearest hit, no tolerances), and the collision-shape path
// against Bullet's own rayTest on a tree over the same buffers. Rays run down through the grid
// at spread points.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "MeshBenchGrid.h"
#include "engine/client/render/mesh/MeshCollisionData.h"

namespace {

Ray BenchRay(int i)
{
    // 13 and 29 share no factor with 71, so the rays visit 71 different points before repeating.
    // The offsets add up to 0.98, which keeps each hit in the first triangle of its quad, just
    // short of the diagonal.
    const float x = 0.37f + static_cast<float>((i * 13) % kBenchGridSide);
    const float y = 0.61f + static_cast<float>((i * 29) % kBenchGridSide);
    return Ray({x, y, 5.0f}, {0.0f, 0.0f, -1.0f}, 10.0f);
}

// Casts the rays through RayCastLevel on level 0 and releases the mesh.
void RunRayCastLevel(benchmark::State& state, RenderMesh* mesh)
{
    int i = 0;
    for (auto _ : state) {
        Vec3 point, normal;
        float fraction = 0.0f;
        benchmark::DoNotOptimize(mesh->RayCastLevel(BenchRay(i++), false, 0, point, normal, fraction));
    }
    state.SetItemsProcessed(state.iterations());
    mesh->Release();
}

void BM_RayCastLevelBufferPath(benchmark::State& state)
{
    // No collision shapes are built for this mesh; BM_RayCastLevelCollisionPath does that step for
    // the other path.
    RunRayCastLevel(state, MakeBenchGridMesh());
}

void BM_PlainMollerTrumbore(benchmark::State& state)
{
    RenderMesh* mesh = MakeBenchGridMesh();
    const MeshVertexBuffer& vb = *mesh->VertexBufferAt(0);
    const MeshIndexBuffer& ib = *mesh->IndexBufferAt(0);
    const auto* pos = reinterpret_cast<const float*>(vb.data.data());
    // Vertices are 12 bytes with nothing between them, so vertex k starts at float 3k.
    const auto at = [&](std::uint16_t k) { return Vec3{pos[3 * k], pos[3 * k + 1], pos[3 * k + 2]}; };
    int i = 0;
    for (auto _ : state) {
        const Ray ray = BenchRay(i++);
        float best = 1e30f;
        for (std::size_t t = 0; t + 3 <= ib.indices.size(); t += 3) {
            const Vec3 p0 = at(ib.indices[t]), e1 = at(ib.indices[t + 1]) - p0, e2 = at(ib.indices[t + 2]) - p0;
            const Vec3 pv = ray.direction.Cross(e2);
            const float det = e1.Dot(pv);
            // A determinant near zero means the ray runs parallel to the triangle, and the
            // divisions below would blow up. Testing the absolute value lets both faces be hit.
            if (std::fabs(det) < 1e-8f) continue;
            const Vec3 tv = ray.origin - p0;
            const float u = tv.Dot(pv) / det;
            if (u < 0.0f || u > 1.0f) continue;
            const Vec3 qv = tv.Cross(e1);
            const float v = ray.direction.Dot(qv) / det;
            // With u = 0.37 and v = 0.61 the sum is 0.98 and the quad's first triangle is hit. For
            // the second triangle the same ray gives v = -0.02 and is rejected here.
            if (v < 0.0f || u + v > 1.0f) continue;
            const float dist = e2.Dot(qv) / det;
            // Keeps the nearest hit in front of the origin; on a miss the value stays 1e30.
            if (dist >= 0.0f && dist < best) best = dist;
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations());
    mesh->Release();
}

void BM_RayCastLevelCollisionPath(benchmark::State& state)
{
    // The switch is on only while the mesh and its shapes are made, and off again before timing
    // starts.
    SetCanComputeCollisionCode(true);
    RenderMesh* mesh = MakeBenchGridMesh();
    mesh->BuildCollisionShapes();
    SetCanComputeCollisionCode(false);
    const MeshLod* lod = mesh->DetailLod(0);
    // Without a shape the numbers would not describe the collision path, so the benchmark is
    // skipped. The mesh is released here because RunRayCastLevel, which normally does it, is not
    // reached.
    if (lod == nullptr || lod->collisionData == nullptr || lod->collisionData->shape == nullptr) {
        state.SkipWithError("no collision shape");
        mesh->Release();
        return;
    }
    RunRayCastLevel(state, mesh);
}

void BM_BulletRayTest(benchmark::State& state)
{
    RenderMesh* mesh = MakeBenchGridMesh();
    MeshVertexBuffer& vb = *mesh->VertexBufferAt(0);
    MeshIndexBuffer& ib = *mesh->IndexBufferAt(0);
    btTriangleIndexVertexArray array(static_cast<int>(ib.indices.size() / 3), nullptr, 6,
                                     static_cast<int>(vb.vertexCount), reinterpret_cast<btScalar*>(vb.data.data()), 12);
    // The constructor takes 32-bit indices, so it gets a null pointer, and the 16-bit list and its
    // type are set here. The stride of 6 is three such indices. This must precede the shape, whose
    // constructor reads the triangles to build its tree. Bullet keeps pointers into the mesh
    // buffers, so the mesh is released last.
    array.getIndexedMeshArray()[0].m_triangleIndexBase = reinterpret_cast<const unsigned char*>(ib.indices.data());
    array.getIndexedMeshArray()[0].m_indexType = PHY_SHORT;
    btBvhTriangleMeshShape shape(&array, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    world.addCollisionObject(&object);
    world.updateAabbs();
    int i = 0;
    for (auto _ : state) {
        const Ray ray = BenchRay(i++);
        const Vec3 end = ray.End();
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), to(end.x, end.y, end.z);
        // The callback keeps the closest fraction found so far, so each ray needs a new one.
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.rayTest(from, to, callback);
        benchmark::DoNotOptimize(callback.m_closestHitFraction);
    }
    state.SetItemsProcessed(state.iterations());
    // The object is destroyed before the world, as it was declared later, so it must leave the
    // world first.
    world.removeCollisionObject(&object);
    mesh->Release();
}

BENCHMARK(BM_RayCastLevelBufferPath);
BENCHMARK(BM_PlainMollerTrumbore);
BENCHMARK(BM_RayCastLevelCollisionPath);
BENCHMARK(BM_BulletRayTest);

} // namespace
