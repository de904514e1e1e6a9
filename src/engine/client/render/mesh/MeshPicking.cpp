// Ray casts against render meshes: the triangle test with its tolerances, the buffer path
// over a level's vertex buffers, and the collision path through the per-LOD tree shapes with
// the triangle-gathering queries built on it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

// The same bit as SkinnedBoundsValid() in MeshSkinning.cpp, which UpdateSkinning sets once a pass
// has started. The two constants must change together, or RayHitsBounds would trust or ignore
// skinnedBounds at the wrong time.
constexpr std::uint32_t kPickSkinnedBoundsValid = 0x800;
constexpr float kPickBoxTolerance = 0.0002f;
// Compared with the absolute value of a material's minimumAlpha, so 0.0001 and -0.0001 both count
// as zero while 0.5 does not.
constexpr float kPickMinimumAlphaZero = 0.0002f;
// The kit's mesh shapes take the default convex radius.
constexpr float kPickConvexRadius = 0.05f;

using PickTriangleBuffer = std::vector<std::array<float, 6>>;

// One buffer for the whole program: the collision path runs on the main thread only.
PickTriangleBuffer& SharedPickTriangles()
{
    // The storage stays allocated between casts, which spares an allocation for each pick. A
    // caller must clear it first and be done with it before another cast starts, because everyone
    // gets the same vector.
    static PickTriangleBuffer buffer;
    return buffer;
}

PickRay PickRayOf(const Ray& ray)
{
    return {{ray.origin.x, ray.origin.y, ray.origin.z}, {ray.direction.x, ray.direction.y, ray.direction.z}, ray.length};
}

// The nearest hit of the ray with the buffer's triangles (through the index buffer, or
// consecutive vertex triples without one), by the vertex arrays' triangle walk. Triangles
// naming vertices beyond the buffer are skipped.
bool PickVertexBuffer(const MeshVertexBuffer& vb, const MeshIndexBuffer* ib, const PickRay& ray, bool twoSided,
                      VertexPickHit& hit)
{
    // The stride test leaves out formats too short for three position floats, and it also keeps a
    // zero stride away from the division below.
    const std::uint32_t stride = vb.format.stride;
    if (stride < 12) return false;
    // The smaller of the declared count and what the bytes really hold is walked. With vertexCount
    // 100 but 2400 bytes at stride 32, only 75 vertices are offered to the triangle walk.
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::size_t>(vb.vertexCount, vb.data.size() / stride));
    if (ib == nullptr) return RayIntersectTriangles(ray, vb.data.data(), stride, count, nullptr, 0, twoSided, hit);
    return RayIntersectTriangles(ray, vb.data.data(), stride, count, ib->indices.data(),
                                 static_cast<std::uint32_t>(ib->indices.size()), twoSided, hit);
}

// Appends the three {position, normal} records of the triangle under the key (nothing for a
// key the record cannot place). Formats without a normal give a zero normal.
void AppendPickTriangle(const MeshCollisionData& record, std::int32_t key, PickTriangleBuffer& triangles)
{
    std::uint32_t subpart = 0, triangle = 0;
    if (!record.DecodeKey(key, subpart, triangle)) return;
    const MeshCollisionSubpart& part = record.subparts[subpart];
    // The layout is rebuilt from the flags stored with the subpart, the same way
    // BuildCollisionShape derived it, so stride and offsets agree with what the shape was built
    // from.
    const VertexFormat format = BuildVertexFormat(part.formatFlags);
    const bool hasNormal = format.Has(vertexflags::kNormal);
    // All three indices are checked before anything is appended. RayTriangles reads the buffer in
    // groups of three, so a half-written triangle would shift the corners of every triangle after
    // it.
    for (std::uint32_t k = 0; k < 3; ++k) {
        // Triangle numbers count whole triples within the subpart: triangle 5 reads index entries
        // 15, 16 and 17.
        const std::uint16_t index = part.indexData[std::size_t{triangle} * 3 + k];
        if (index >= part.vertexCount) return;
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t* vertex =
            part.vertexData + std::size_t{part.indexData[std::size_t{triangle} * 3 + k]} * format.stride;
        // Zeroed at the start, so slots 3 to 5 stay a zero normal when the format has none.
        std::array<float, 6> out{};
        std::memcpy(out.data(), vertex + format.positionOffset, 12);
        if (hasNormal) std::memcpy(out.data() + 3, vertex + format.normalOffset, 12);
        triangles.push_back(out);
    }
}

} // namespace

// A cheap first test that may only say no when it has bounds to go by. Static meshes use
// staticBounds, others use skinnedBounds once a skinning pass has marked them valid. With neither,
// it answers true and leaves fraction alone, so the triangle test decides.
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

// Casts against the level last skinned if the mesh is not static or carries bone indices, and
// otherwise against level 0. The fraction found on the bounds is dropped; the caller's outputs are
// written only when a triangle is hit.
bool RenderMesh::RayCast(const Ray& ray, bool twoSided, Vec3& hitPoint, Vec3& normal, float& fraction)
{
    float f = 1.0f;
    if (!RayHitsBounds(ray, f)) return false;
    std::int32_t level = 0;
    if ((flags & (kNotStatic | kBoneIndices)) != 0 && skinnedLevelA != -1) level = skinnedLevelA;
    return RayCastLevel(ray, twoSided, level, hitPoint, normal, fraction);
}

// Like RayCast, but a mesh currently skinned by hardware is first posed in software, because the
// buffer path reads vertices from memory. The bounds are tested before that, so a ray that misses
// them costs no skinning. UpdateSkinning clears kHardwareSkinning on its way, so a following cast
// does not pose again until a hardware pass has set the flag anew.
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
    // Level numbers use -1 for none; the cast to unsigned below would turn it into a huge index.
    if (level < 0) return false;
    MeshLod* lod = DetailLod(static_cast<std::uint32_t>(level));
    if (lod == nullptr) return false;
    // The shape is built once and then kept, so only meshes with neither flag may use it. Those
    // whose vertices can be posed go to the buffers, which are read afresh at each cast.
    if ((flags & (kNotStatic | kBoneIndices)) == 0) {
        // Built on the first cast that needs it, at scale 1, so that the ray needs no conversion.
        if (lod->collisionData == nullptr || lod->collisionData->shape == nullptr) BuildCollisionShape(*lod, 1.0f);
        if (lod->collisionData != nullptr && lod->collisionData->shape != nullptr) {
            PickTriangleBuffer& triangles = SharedPickTriangles();
            triangles.clear();
            // The tree only narrows down the candidates. RayTriangles then runs the exact test
            // over them, which settles sidedness, hit point and normal. Once a shape exists its
            // answer is final, and a miss does not fall through to the buffers.
            CollectRayTriangles(*lod, ray.origin, ray.End(), triangles);
            if (triangles.empty()) return false;
            // Results go to locals first because RayTriangles writes its fraction on a miss too;
            // the caller's values must stay as they were then.
            Vec3 point, n;
            float f = 0.0f;
            if (!RayTriangles(ray, twoSided, triangles, point, n, f)) return false;
            hitPoint = point;
            normal = n;
            fraction = f;
            return true;
        }
        // No shape could be built: the buffer path answers.
    }

    const PickRay pick = PickRayOf(ray);
    VertexPickHit nearest;
    bool any = false;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const MaterialInstance* mi = MaterialAt(batch->materialIndex);
        // Batches without a material instance are tested; only an instance that asks for exclusion
        // leaves its batch out. BuildCollisionShape applies the same rule, so both paths see the
        // same batches here.
        if (mi != nullptr && mi->collisionExcluded) continue;
        const MeshVertexBuffer* vb = VertexBufferAt(batch->vertexBufferIndex);
        // Buffers of three vertices or fewer are passed over, matching the minimum of four in
        // BuildCollisionShape.
        if (vb == nullptr || vb->vertexCount <= 3) continue;
        VertexPickHit one;
        if (!PickVertexBuffer(*vb, IndexBufferAt(batch->indexBufferIndex), pick, twoSided, one)) continue;
        // The first hit is taken whatever its distance, since nearest holds no real value yet.
        // After that only a strictly nearer one replaces it, so at equal distances the earlier
        // batch wins.
        if (!any || one.distance < nearest.distance) {
            nearest = one;
            any = true;
        }
    }
    if (!any) return false;
    hitPoint = {nearest.point[0], nearest.point[1], nearest.point[2]};
    normal = {nearest.normal[0], nearest.normal[1], nearest.normal[2]};
    fraction = nearest.distance;
    return true;
}

// Finds the nearest hit among loose triangle records. On a miss, hitPoint and normal are left
// alone but fraction is still written.
bool RenderMesh::RayTriangles(const Ray& ray, bool twoSided, const std::vector<std::array<float, 6>>& triangles,
                              Vec3& hitPoint, Vec3& normal, float& fraction)
{
    // The records are {position, normal}: vertices of 24 bytes, three to a triangle.
    VertexPickHit hit;
    // The count passed is of records, not triangles: two triangles are six records. With no index
    // list they are taken as consecutive triples.
    const bool found = RayIntersectTriangles(PickRayOf(ray), reinterpret_cast<const std::uint8_t*>(triangles.data()),
                                             sizeof(triangles[0]), static_cast<std::uint32_t>(triangles.size()),
                                             nullptr, 0, twoSided, hit);
    // A miss gives a negative fraction for any ray of positive length: length 50 gives -0.02.
    fraction = found ? hit.distance : -1.0f / ray.length;
    if (found) {
        hitPoint = {hit.point[0], hit.point[1], hit.point[2]};
        normal = {hit.normal[0], hit.normal[1], hit.normal[2]};
    }
    return found;
}

// Makes sure the level has a tree shape and returns whether it does. It collects the usable
// batches as mesh parts, creates a mesh shape that reads their buffers in place, takes the stored
// tree code or computes it, and wraps both in the final shape. An existing shape is returned as it
// is, so scale counts only on the call that builds.
bool RenderMesh::BuildCollisionShape(MeshLod& lod, float scale)
{
    using namespace platform::physkit;
    if (lod.batches.empty()) return false;
    // Without a stored code and without the means to compute one the build cannot succeed, so it
    // stops before allocating a record.
    if (!CanComputeCollisionCode() && (lod.collisionData == nullptr || !lod.collisionData->HasCode())) return false;
    if (lod.collisionData == nullptr) lod.collisionData = new (std::nothrow) MeshCollisionData();
    MeshCollisionData* record = lod.collisionData;
    if (record == nullptr || record->enabled == 0) return false;
    if (record->shape != nullptr) return true;

    // An attempt that failed for lack of tree code leaves its subparts behind; without this clear
    // a retry would add them twice and the key numbers would no longer fit.
    record->subparts.clear();
    std::vector<KitMeshPart> parts;
    std::vector<MeshVertexBuffer*> held;
    for (std::size_t i = 0; i < lod.batches.size(); ++i) {
        const MeshBatch* batch = lod.batches[i];
        const MaterialInstance* mi = batch != nullptr ? MaterialAt(batch->materialIndex) : nullptr;
        MeshVertexBuffer* vb = batch != nullptr ? VertexBufferAt(batch->vertexBufferIndex) : nullptr;
        const MeshIndexBuffer* ib = batch != nullptr ? IndexBufferAt(batch->indexBufferIndex) : nullptr;
        const bool usable = batch != nullptr && (mi == nullptr || !mi->collisionExcluded) && ib != nullptr &&
                            vb != nullptr && vb->vertexCount >= 4;
        // A batch the kit would refuse (short data, stray indices, no whole triangle) is left
        // out like an excluded one instead of costing the whole level its shape.
        const VertexFormat format = usable ? BuildVertexFormat(vb->format.flags) : VertexFormat{};
        // Only whole triangles count: ten indices give three triangles, and the last index is
        // ignored.
        const std::uint32_t triangles = usable ? static_cast<std::uint32_t>(ib->indices.size() / 3) : 0;
        if (!usable || format.stride < format.positionOffset + 12 || triangles == 0 ||
            vb->data.size() < std::size_t{vb->vertexCount} * format.stride || !ib->IndicesWithin(vb->vertexCount)) {
            // The stored code no longer matches the subparts.
            record->code.Release();
            continue;
        }
        MeshCollisionSubpart subpart;
        // Skipped batches make subpart numbers and batch numbers drift apart. If batch 1 of three
        // is left out, subpart 1 stands for batch 2, and CollectLevelTrianglesInBox needs this
        // number to find the material.
        subpart.batchIndex = static_cast<std::uint32_t>(i);
        subpart.vertexCount = vb->vertexCount;
        // A pointer into the buffer's own storage, not a copy. The vertex data, like the indices
        // below, must not be reallocated while the record is in use.
        subpart.vertexData = vb->data.data();
        subpart.formatFlags = vb->format.flags;
        subpart.indexCount = triangles * 3;
        subpart.indexData = ib->indices.data();
        record->subparts.push_back(subpart);
        KitMeshPart part;
        part.vertexBase = subpart.vertexData + format.positionOffset;
        part.vertexCount = subpart.vertexCount;
        part.vertexStride = format.stride;
        part.indices = subpart.indexData;
        part.triangleCount = triangles;
        parts.push_back(part);
        held.push_back(vb);
    }
    if (record->subparts.empty()) {
        // With no usable batch the record is switched off, so later calls return early instead of
        // walking the batches again.
        record->enabled = 0;
        return false;
    }

    // The shape reads the buffers in place: it keeps the vertex buffers and the index list alive.
    for (MeshVertexBuffer* vb : held)
        vb->AddRef();
    if (indexBuffers != nullptr) indexBuffers->AddRef();
    // A shared_ptr given a deleter runs it even for a null pointer, so this one serves purely as a
    // release hook. It gives back one reference for each AddRef above; a buffer used by two
    // batches is held twice and released twice. If CreateMesh fails, the hook still runs and
    // nothing stays held.
    std::shared_ptr<const void> keepAlive(nullptr, [held, list = indexBuffers](const void*) {
        for (MeshVertexBuffer* vb : held)
            vb->Release();
        if (list != nullptr) list->Release();
    });
    KitShape* mesh = KitShape::CreateMesh(parts, kPickConvexRadius, std::move(keepAlive));
    if (mesh == nullptr) {
        record->subparts.clear();
        return false;
    }
    // A shape key is split between triangle number and subpart number; what the kit's triangle
    // bits leave of the 32 goes to the subpart. DecodeKey depends on this split.
    record->subpartBits = 32 - kKitMeshTriangleBits;

    // A stored code is reused only if no batch was skipped above, since skipping releases it.
    // Otherwise it is computed from the mesh just made, and failing that the mesh reference is
    // dropped, which also lets go of the buffers.
    if (!record->HasCode()) {
        KitTreeCode* built = CanComputeCollisionCode() ? BuildMeshTreeCode(*mesh) : nullptr;
        if (built == nullptr) {
            mesh->RemoveReference();
            return false;
        }
        record->code.Set(built);
        built->RemoveReference();
    }
    record->shape = KitShape::CreateMeshTree(mesh, record->code.Get(), KitVector{scale, scale, scale});
    // The local reference ends here whether or not the tree shape was made. On failure the record
    // stays enabled, so a later call tries again.
    mesh->RemoveReference();
    return record->shape != nullptr;
}

// Appends the triangles the segment meets in the level's shape, and nothing if there is no shape;
// it never builds one. Start and end are in mesh space, as the identity transform shows. All hits
// are gathered rather than the nearest, because the exact test may refuse the nearest, for
// instance for facing away.
void RenderMesh::CollectRayTriangles(const MeshLod& lod, const Vec3& start, const Vec3& end,
                                     PickTriangleBuffer& triangles) const
{
    const MeshCollisionData* record = lod.collisionData;
    if (record == nullptr || record->shape == nullptr) return;
    std::vector<platform::physkit::KitRayHit> hits;
    hits.reserve(8);
    platform::physkit::RayCastShapeAll(*record->shape, platform::physkit::KitTransform{}, {start.x, start.y, start.z},
                                       {end.x, end.y, end.z}, hits);
    for (const platform::physkit::KitRayHit& hit : hits)
        AppendPickTriangle(*record, hit.shapeKey, triangles);
}

// Appends the level's triangles that touch an oriented box, without clearing what the caller
// already has in the buffer. The shape is built on demand, and a failed build simply adds nothing.
void RenderMesh::CollectLevelTrianglesInBox(std::int32_t level, const Vec3& centre, const Quaternion& orientation,
                                            const Vec3& halfExtents, PickTriangleBuffer& triangles)
{
    if ((flags & kNotStatic) != 0 || level < 0) return;
    MeshLod* lod = DetailLod(static_cast<std::uint32_t>(level));
    if (lod == nullptr) return;
    if (lod->collisionData == nullptr || lod->collisionData->shape == nullptr) BuildCollisionShape(*lod, 1.0f);
    const MeshCollisionData* record = lod->collisionData;
    if (record == nullptr || record->shape == nullptr) return;
    platform::physkit::KitOrientedBox box;
    box.centre = {centre.x, centre.y, centre.z};
    box.rotation = {orientation.x, orientation.y, orientation.z, orientation.w};
    box.halfExtents = {halfExtents.x, halfExtents.y, halfExtents.z};
    std::vector<std::int32_t> keys;
    platform::physkit::QueryMeshTrianglesInBox(*record->shape, box, kPickBoxTolerance, keys);
    for (std::int32_t key : keys) {
        std::uint32_t subpart = 0, triangle = 0;
        if (!record->DecodeKey(key, subpart, triangle)) continue;
        const std::uint32_t batchIndex = record->subparts[subpart].batchIndex;
        // The way back from a key to its material runs through the subpart's batch. Triangles
        // without a batch, material instance or runtime material are kept; only those whose
        // minimum alpha is practically zero are dropped.
        const MeshBatch* batch = batchIndex < lod->batches.size() ? lod->batches[batchIndex] : nullptr;
        const MaterialInstance* mi = batch != nullptr ? MaterialAt(batch->materialIndex) : nullptr;
        if (mi != nullptr && mi->runtimeMaterial != nullptr &&
            std::fabs(mi->runtimeMaterial->minimumAlpha) <= kPickMinimumAlphaZero)
            continue;
        AppendPickTriangle(*record, key, triangles);
    }
}

// Builds the shapes ahead of use for each level that exists. Failures are not reported; such a
// level goes without a shape and RayCastLevel falls back to its buffers. Clone calls this so that
// the copies share the finished records.
void RenderMesh::BuildCollisionShapes()
{
    if ((flags & kNotStatic) != 0) return;
    for (std::size_t i = 0; i < detailLevels.size(); ++i)
        if (MeshLod* lod = DetailLod(static_cast<std::uint32_t>(i))) BuildCollisionShape(*lod, 1.0f);
}
