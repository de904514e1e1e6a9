// Ray casts against render meshes: the triangle test with its tolerances, the buffer path
// over a level's vertex buffers, and the per-LOD collision records.
#include <cmath>
#include <cstring>
#include <new>

#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

constexpr float kPickPlaneTolerance = 0.0002f;
constexpr float kPickDeterminant = 2e-7f;
constexpr std::uint32_t kPickSkinnedBoundsValid = 0x800;

// The nearest hit over the triangles given to Test; keeps the hit with the smallest t.
struct PickTriangleTest {
    PickTriangleTest(const Ray& r, bool sides) : ray(&r), twoSided(sides) {}
    const Ray* ray;
    bool twoSided;
    bool hit = false;
    float bestT = 0.0f;
    Vec3 point, normal;

    static int Side(float distance)
    {
        return distance > kPickPlaneTolerance ? 1 : (distance < -kPickPlaneTolerance ? -1 : 0);
    }

    // The cheap barycentric rejections come first; every test must pass, so their order does
    // not change which triangle is hit.
    void Test(const Vec3& p0, const Vec3& p1, const Vec3& p2)
    {
        const Vec3 e1 = p1 - p0, e2 = p2 - p0;
        const Vec3 pvec = ray->direction.Cross(e2);
        const float det = e1.Dot(pvec);
        if (-kPickDeterminant < det && det < kPickDeterminant) return;
        const Vec3 tv = ray->origin - p0;
        const float u = tv.Dot(pvec) / det;
        if (u < 0.0f || u > 1.0f) return;
        const Vec3 qvec = tv.Cross(e1);
        const float v = ray->direction.Dot(qvec) / det;
        if (v < 0.0f || u + v > 1.0f) return;
        Vec3 n = e1.Cross(e2);
        const float len = n.Length();
        if (!(len > 1e-6f)) return;
        n = n / len;
        const float d = -n.Dot(p0);
        const int from = Side(n.Dot(ray->origin) + d), to = Side(n.Dot(ray->End()) + d);
        if (!twoSided) {
            if (from < 0 || (from > 0 && to > 0)) return;
        } else if (from != 0 && from == to) {
            return;
        }
        const float t = e2.Dot(qvec) / det;
        if (hit && !(t < bestT)) return;
        hit = true;
        bestT = t;
        point = p0 * (1.0f - u - v) + p1 * u + p2 * v;
        normal = n;
    }
};

Vec3 PickPositionAt(const MeshVertexBuffer& vb, std::uint32_t index)
{
    float p[3];
    std::memcpy(p, vb.data.data() + std::size_t{index} * vb.format.stride, sizeof p);
    return {p[0], p[1], p[2]};
}

// The nearest hit of the ray with the buffer's triangles (through the index buffer, or
// consecutive vertex triples without one). Triangles naming vertices beyond the buffer are
// skipped.
void PickVertexBuffer(const MeshVertexBuffer& vb, const MeshIndexBuffer* ib, PickTriangleTest& test)
{
    if (vb.format.stride < 12) return;
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::size_t>(vb.vertexCount, vb.data.size() / vb.format.stride));
    if (ib != nullptr) {
        for (std::size_t t = 0; t + 3 <= ib->indices.size(); t += 3) {
            const std::uint16_t a = ib->indices[t], b = ib->indices[t + 1], c = ib->indices[t + 2];
            if (a >= count || b >= count || c >= count) continue;
            test.Test(PickPositionAt(vb, a), PickPositionAt(vb, b), PickPositionAt(vb, c));
        }
    } else {
        for (std::uint32_t v = 0; v + 3 <= count; v += 3)
            test.Test(PickPositionAt(vb, v), PickPositionAt(vb, v + 1), PickPositionAt(vb, v + 2));
    }
}

} // namespace

bool RenderMesh::RayHitsBounds(const Ray& ray, float& fraction) const
{
    if ((flags & kNotStatic) == 0) {
        fraction = 1.0f;
        return staticBounds.IntersectRay(ray, fraction, false);
    }
    if ((flags & kPickSkinnedBoundsValid) != 0) {
        fraction = 1.0f;
        return skinnedBounds.IntersectRay(ray, fraction, false);
    }
    return true;
}

bool RenderMesh::RayCast(const Ray& ray, bool twoSided, Vec3& hitPoint, Vec3& normal, float& fraction)
{
    float f = 1.0f;
    if (!RayHitsBounds(ray, f)) return false;
    std::int32_t level = 0;
    if ((flags & (kNotStatic | kBoneIndices)) != 0 && skinnedLevelA != -1) level = skinnedLevelA;
    return RayCastLevel(ray, twoSided, level, hitPoint, normal, fraction);
}

bool RenderMesh::RayCastPosed(const Ray& ray, bool twoSided, Vec3& hitPoint, Vec3& normal, float& fraction,
                              std::uint32_t boneCount, const RenderMatrix* boneMatrices)
{
    float f = 1.0f;
    if (!RayHitsBounds(ray, f)) return false;
    const std::int32_t level = skinnedLevelA != -1 ? skinnedLevelA : 0;
    if ((flags & kBoneIndices) != 0 && (flags & kHardwareSkinning) != 0)
        UpdateSkinning(*this, false, level, skinnedLevelB, -1, false, true, boneCount, boneMatrices, false, false, 0);
    return RayCastLevel(ray, twoSided, level, hitPoint, normal, fraction);
}

bool RenderMesh::RayCastLevel(const Ray& ray, bool twoSided, std::int32_t level, Vec3& hitPoint, Vec3& normal,
                              float& fraction)
{
    if (level < 0) return false;
    MeshLod* lod = DetailLod(static_cast<std::uint32_t>(level));
    if (lod == nullptr) return false;
    // The collision path needs the kit's shape over the level; while none can be built every
    // ray takes the buffer path.
    if ((flags & (kNotStatic | kBoneIndices)) == 0) BuildCollisionShape(*lod, 1.0f);

    PickTriangleTest test(ray, twoSided);
    float best = 10000.0f;
    bool any = false;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const MaterialInstance* mi = MaterialAt(batch->materialIndex);
        if (mi != nullptr && mi->collisionExcluded) continue;
        const MeshVertexBuffer* vb = VertexBufferAt(batch->vertexBufferIndex);
        if (vb == nullptr || vb->vertexCount <= 3) continue;
        PickTriangleTest one(ray, twoSided);
        PickVertexBuffer(*vb, IndexBufferAt(batch->indexBufferIndex), one);
        if (!one.hit) continue;
        const float f = one.bestT / ray.length;
        if (f < best) {
            best = f;
            test = one;
            any = true;
        }
    }
    if (!any) return false;
    hitPoint = test.point;
    normal = test.normal;
    fraction = best;
    return true;
}

bool RenderMesh::RayTriangles(const Ray& ray, bool twoSided, const std::vector<std::array<float, 6>>& triangles,
                              Vec3& hitPoint, Vec3& normal, float& fraction)
{
    PickTriangleTest test(ray, twoSided);
    for (std::size_t i = 0; i + 3 <= triangles.size(); i += 3) {
        const auto& a = triangles[i];
        const auto& b = triangles[i + 1];
        const auto& c = triangles[i + 2];
        test.Test({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]});
    }
    fraction = test.hit ? test.bestT / ray.length : -1.0f / ray.length;
    if (test.hit) {
        hitPoint = test.point;
        normal = test.normal;
    }
    return test.hit;
}

bool RenderMesh::BuildCollisionShape(MeshLod& lod, float scale)
{
    (void)scale;
    if (lod.batches.empty()) return false;
    if (lod.collisionData == nullptr) lod.collisionData = new (std::nothrow) MeshCollisionData();
    if (lod.collisionData == nullptr || lod.collisionData->enabled == 0) return false;
    bool anySubpart = false;
    for (const MeshBatch* batch : lod.batches) {
        const MaterialInstance* mi = batch != nullptr ? MaterialAt(batch->materialIndex) : nullptr;
        const MeshVertexBuffer* vb = batch != nullptr ? VertexBufferAt(batch->vertexBufferIndex) : nullptr;
        if (batch == nullptr || (mi != nullptr && mi->collisionExcluded) ||
            IndexBufferAt(batch->indexBufferIndex) == nullptr || vb == nullptr || vb->vertexCount < 4) {
            // The stored code no longer matches the subparts.
            lod.collisionData->code.Release();
            continue;
        }
        anySubpart = true;
    }
    if (!anySubpart) lod.collisionData->enabled = 0;
    return false;
}

void RenderMesh::BuildCollisionShapes()
{
    if ((flags & kNotStatic) != 0) return;
    for (std::size_t i = 0; i < detailLevels.size(); ++i)
        if (MeshLod* lod = DetailLod(static_cast<std::uint32_t>(i))) BuildCollisionShape(*lod, 1.0f);
}
