/*
 * Poses mesh vertices by bone matrices, clones meshes with shared or private buffers, and prepares
 * the per-bone boxes that bound a posed figure. UpdateSkinning chooses hardware or software for
 * each destination buffer, and calls MakeVertexBuffersOwn first where writing would spoil shared
 * vertices. It records the levels, flags and bounds that ray casts read later.
 * ComputeSkinnedBounds has nothing to work on until BuildBonePalettes has run. Clone finishes
 * shadow edges and collision shapes before copying, so that source and copy refer to the same
 * ones.
 */
#include "engine/client/render/mesh/MeshSkinning.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

// Gives back the reference and clears the pointer, so a failed allocation afterwards cannot leave
// a released object in place.
template <class T> void SkinReleaseInto(T*& p)
{
    if (p != nullptr) p->Release();
    p = nullptr;
}

// Set while the last pass covered all levels; UpdateSkinning reads it to recognise a repeated
// request.
std::uint32_t SkinnedFlagAll() { return 0x400; }
// Tells ray casts that skinnedBounds may be consulted; MeshPicking.cpp holds the same bit under
// its own name.
std::uint32_t SkinnedBoundsValid() { return 0x800; }

// The six floats are the minimum corner followed by the maximum corner, as SkinVertices fills
// them.
void ExtendBox(BoundingBox& box, const float* b)
{
    box.AddPoint({b[0], b[1], b[2]});
    box.AddPoint({b[3], b[4], b[5]});
}

} // namespace

// Tells whether each bone index in the buffer lies below boneCount, so that SkinVertices does not
// read past the matrices. With 40 bones, index 39 passes and 40 fails. Indices are checked
// whatever their weight, and a buffer without blend data passes at once.
bool MeshBonesWithin(const MeshVertexBuffer& buffer, std::uint32_t boneCount)
{
    const VertexFormat& f = buffer.format;
    if (!f.HasBlend() || f.stride == 0) return true;
    // A blended format with no stored weights still names one bone, so at least one index is
    // checked.
    const std::uint32_t influences = std::max<std::uint32_t>(f.blendWeightCount, 1);
    // Bounded by the bytes present as well as by the declared count, so the scan stays inside the
    // data.
    const std::size_t n = std::min<std::size_t>(buffer.vertexCount, buffer.data.size() / f.stride);
    for (std::size_t v = 0; v < n; ++v) {
        const std::uint8_t* idx = buffer.data.data() + v * f.stride + f.blendIndicesOffset;
        for (std::uint32_t k = 0; k < influences; ++k)
            if (idx[k] >= boneCount) return false;
    }
    return true;
}

// Returns a new buffer whose reference belongs to the caller, or null. A copy that fails halfway
// is released here, so callers never see one partly filled.
MeshVertexBuffer* CopyMeshVertexBuffer(const MeshVertexBuffer& source, bool keepDeviceCopy)
{
    MeshVertexBuffer* copy = CreateMeshVertexBuffer();
    if (copy == nullptr) return nullptr;
    if (!copy->CopyFrom(source, keepDeviceCopy)) {
        copy->Release();
        return nullptr;
    }
    return copy;
}

// ---- RenderMesh: clones and skinning -----------------------------------------------------------

void RenderMesh::BuildBonePalettes()
{
    // Runs once per mesh: a table that is already filled, including one copied by Clone, is kept.
    if ((flags & kBoneIndices) == 0 || !bonePalettes.empty()) return;
    boneBoxes.clear();
    const std::size_t n = detailLevels.size();
    // Both tables get one entry per detail level, so they can be indexed by level number; a level
    // that does not exist keeps empty lists.
    bonePalettes.assign(n, {});
    boneBoxes.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        const MeshLod* lod = DetailLod(static_cast<std::uint32_t>(i));
        if (lod == nullptr) continue;
        std::vector<std::uint8_t>& palette = bonePalettes[i];
        std::vector<std::array<float, 7>>& boxes = boneBoxes[i];
        for (const MeshBatch* batch : lod->batches) {
            const MeshVertexBuffer* vb = batch != nullptr ? VertexBufferAt(batch->vertexBufferIndex) : nullptr;
            if (vb == nullptr || vb->vertexCount == 0 || vb->data.empty() || !vb->format.HasBlend() ||
                vb->format.blendWeightCount == 0 || vb->format.stride == 0)
                continue;
            const std::size_t count = std::min<std::size_t>(vb->vertexCount, vb->data.size() / vb->format.stride);
            for (std::size_t v = 0; v < count; ++v) {
                const std::uint8_t* vertex = vb->data.data() + v * vb->format.stride;
                const std::uint8_t* idx = vertex + vb->format.blendIndicesOffset;
                // Each vertex is filed under the largest bone index it names, not the one with the
                // most weight: a vertex on bones 2, 7 and 5 goes into the box of bone 7. All of
                // its indices still enter the palette, once each.
                std::uint8_t largest = 0;
                for (std::uint32_t k = 0; k < vb->format.blendWeightCount; ++k) {
                    if (std::find(palette.begin(), palette.end(), idx[k]) == palette.end()) palette.push_back(idx[k]);
                    largest = std::max(largest, idx[k]);
                }
                auto record = std::find_if(boxes.begin(), boxes.end(),
                                           [largest](const std::array<float, 7>& r) { return r[0] == largest; });
                if (record == boxes.end()) {
                    // A new record starts from the reset box, so the first point added gives it
                    // its extent. Slot 0 holds the bone number as a float, which is exact for the
                    // byte range, and slots 1 to 6 hold minimum and maximum.
                    BoundingBox empty;
                    empty.Reset();
                    boxes.push_back({static_cast<float>(largest), empty.min.x, empty.min.y, empty.min.z, empty.max.x,
                                     empty.max.y, empty.max.z});
                    record = boxes.end() - 1;
                }
                float p[3];
                // The position is read from the start of the vertex, so blended formats have to
                // lay it out first.
                std::memcpy(p, vertex, sizeof p);
                BoundingBox box({(*record)[1], (*record)[2], (*record)[3]}, {(*record)[4], (*record)[5], (*record)[6]});
                box.AddPoint({p[0], p[1], p[2]});
                *record = {(*record)[0], box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
            }
        }
        std::sort(palette.begin(), palette.end());
        // The order by bone number is needed: ComputeSkinnedBounds stops at the first bone beyond
        // the palette and relies on the rest being beyond it too.
        std::sort(boxes.begin(), boxes.end(),
                  [](const std::array<float, 7>& a, const std::array<float, 7>& b) { return a[0] < b[0]; });
    }
}

void RenderMesh::ComputeSkinnedBounds(std::uint32_t level, const RenderMatrix* matrices, std::uint32_t boneCount)
{
    // Serves hardware skinning only, where no posed vertices exist in memory to measure. Software
    // passes get their box from SkinVertices instead.
    if ((flags & kHardwareSkinning) == 0 || matrices == nullptr || level >= boneBoxes.size()) return;
    BoundingBox grown;
    grown.Reset();
    for (const std::array<float, 7>& r : boneBoxes[level]) {
        const auto bone = static_cast<std::uint32_t>(r[0]);
        // The boxes are sorted by bone, so nothing after this one can be in range either.
        if (bone >= boneCount) break;
        const RenderMatrix& m = matrices[bone];
        std::vector<Vec3> corners;
        // All corners are moved, since a rotated box can have its new extremes at any of them.
        BoundingBox({r[1], r[2], r[3]}, {r[4], r[5], r[6]}).GetCorners(corners);
        for (const Vec3& c : corners) {
            // Points are row vectors, with the translation in elements 12 to 14. An identity
            // matrix with m[12] = 5 takes corner (1, 2, 3) to (6, 2, 3) with w = 1. The division
            // by w matters only for matrices whose fourth column is not 0, 0, 0, 1.
            const float w = c.x * m[3] + c.y * m[7] + c.z * m[11] + m[15];
            const Vec3 q{c.x * m[0] + c.y * m[4] + c.z * m[8] + m[12], c.x * m[1] + c.y * m[5] + c.z * m[9] + m[13],
                         c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14]};
            grown.AddPoint(q / w);
        }
    }
    if (grown.IsValid()) grown.Union(skinnedBounds);
}

// Copies the mesh, sharing whatever copyBits does not ask to duplicate: 0x1 is materials, 0x2
// vertex buffers, 0x4 index buffers. Shared lists gain a reference. Bone matrices matter only
// together with 0x2, in which case blended buffers are copied already posed. Returns null if the
// mesh itself cannot be allocated.
RenderMesh* RenderMesh::Clone(std::uint32_t copyBits, const RenderMatrix* boneMatrices, std::uint32_t boneCount)
{
    // Done on the source first, so that each cloned level can take a reference to the finished
    // edge and collision data instead of building its own.
    BuildShadowEdgeData();
    BuildCollisionShapes();
    auto* clone = new (std::nothrow) RenderMesh();
    if (clone == nullptr) return nullptr;

    if ((copyBits & 0x1) == 0) {
        clone->materials = materials;
        if (materials != nullptr) materials->AddRef();
    } else if (materials != nullptr) {
        for (const MeshMaterialEntry& entry : materials->entries) {
            MaterialInstance* copy = nullptr;
            if (entry.material != nullptr) {
                copy = static_cast<MaterialInstance*>(entry.material->Clone());
                // The copy gives up the original's identifier, so the two are not taken for the
                // same resource.
                if (copy != nullptr) copy->SetDID(InvalidDID);
            }
            // Added even when null. Batches name materials by position, so a missing entry would
            // shift all those after it; the vertex and index lists below keep their empty slots
            // for the same reason.
            clone->AddMaterial(InvalidDID, copy);
        }
    }

    if ((copyBits & 0x2) == 0) {
        clone->vertexBuffers = vertexBuffers;
        if (vertexBuffers != nullptr) vertexBuffers->AddRef();
    } else if (vertexBuffers != nullptr) {
        for (MeshVertexBuffer* source : vertexBuffers->buffers) {
            if (source == nullptr) {
                clone->AddVertexBuffer(nullptr);
                continue;
            }
            // Blended sources leave the static form, which hardware skinning uses, before their
            // vertices are read. This changes the source buffer, not just the copy.
            if (source->format.HasBlend()) source->SetStaticForm(false);
            MeshVertexBuffer* copy =
                CopyMeshVertexBuffer(*source, boneMatrices == nullptr && source->separateDeviceCopy != 0);
            // If a bone index is out of range the copy is still used, but keeps the vertices as
            // CopyFrom left them.
            if (copy != nullptr && boneMatrices != nullptr && source->format.HasBlend() &&
                MeshBonesWithin(*source, boneCount)) {
                // An inside-out box, so that the first vertex sets both corners.
                float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
                SkinVertices(source->data.data(), source->format, copy->data.data(), copy->format,
                                 source->vertexCount, boneMatrices, boneCount, static_cast<std::uint8_t>(boneCount),
                                 true, true, true, false, box);
                copy->boundsMin = {box[0], box[1], box[2]};
                copy->boundsMax = {box[3], box[4], box[5]};
            }
            clone->AddVertexBuffer(copy);
        }
    }

    if ((copyBits & 0x4) == 0) {
        clone->indexBuffers = indexBuffers;
        if (indexBuffers != nullptr) indexBuffers->AddRef();
    } else if (indexBuffers != nullptr) {
        for (MeshIndexBuffer* source : indexBuffers->buffers) {
            MeshIndexBuffer* copy = source != nullptr ? CreateMeshIndexBuffer() : nullptr;
            if (copy != nullptr && copy->Create(source->GetCount(), 2, 1, 1, 1)) {
                // Copies into elements that must already be there, which is why it runs only after
                // Create has succeeded with the source's count.
                std::copy(source->indices.begin(), source->indices.end(), copy->indices.begin());
                copy->Unlock();
            }
            clone->AddIndexBuffer(copy);
        }
    }

    // Remembers which lists are private. MakeVertexBuffersOwn reads bit 0x2 to decide whether a
    // copy is still needed.
    clone->ownershipBits = copyBits;
    clone->category = category;
    for (const MeshLod* lod : lods) {
        auto* copy = new (std::nothrow) MeshLod();
        if (copy == nullptr) continue;
        copy->kind = lod->kind;
        for (const MeshBatch* batch : lod->batches) {
            // The batches are new objects, but their indices carry over unchanged because the
            // lists above kept every position.
            MeshBatch* b = clone->NewBatch();
            if (b == nullptr) continue;
            b->primitiveType = batch->primitiveType;
            b->materialIndex = batch->materialIndex;
            b->vertexBufferIndex = batch->vertexBufferIndex;
            b->indexBufferIndex = batch->indexBufferIndex;
            copy->batches.push_back(b);
        }
        copy->edgeData = lod->edgeData;
        if (copy->edgeData != nullptr) copy->edgeData->AddRef();
        // The collision record is shared even when the clone has its own vertices. Its shape reads
        // the source's buffers and holds references to them, so it outlives the source mesh if
        // need be.
        copy->collisionData = lod->collisionData;
        if (copy->collisionData != nullptr) copy->collisionData->AddRef();
        clone->lods.push_back(copy);
    }
    // Copying the tables saves the clone from scanning the vertices again.
    clone->bonePalettes = bonePalettes;
    clone->boneBoxes = boneBoxes;
    // Flags and skinning state are not carried over from the source. These calls work them out
    // anew and so come last, when levels, batches and lists are in place.
    clone->BuildLevelTables();
    clone->ComputeMaterialFlags();
    clone->ComputeBatchFlags();
    clone->ComputeStaticBounds();
    return clone;
}

// Replaces a shared vertex buffer list by private copies, before software skinning writes into it.
// Meshes without bone indices and meshes that already own their list are left alone.
void RenderMesh::MakeVertexBuffersOwn()
{
    if ((flags & kBoneIndices) == 0 || (ownershipBits & 0x2) != 0 || vertexBuffers == nullptr) return;
    // Set before copying, so any further call returns at once.
    ownershipBits |= 0x2;
    MeshVertexBufferList* shared = vertexBuffers;
    vertexBuffers = new MeshVertexBufferList();
    for (MeshVertexBuffer* source : shared->buffers) {
        MeshVertexBuffer* copy = nullptr;
        if (source != nullptr) {
            if (source->format.HasBlend()) source->SetStaticForm(false);
            copy = CopyMeshVertexBuffer(*source, source->separateDeviceCopy != 0);
        }
        // Failed and empty entries are stored as null, which keeps the vertex buffer indices of
        // the batches valid.
        vertexBuffers->buffers.push_back(copy);
    }
    // Released only after the loop, because this may be the last reference and the copies are read
    // from these buffers.
    shared->Release();
}

// Poses the chosen levels of source into this mesh, which may be source itself. Normally batch n
// feeds batch n; with merged, all source batches go one after another into the first batch of the
// destination level, starting at vertexOffset. forcedLevel redirects the output to one destination
// level. Returns false if there is nothing to skin or the request repeats the last one, and true
// once a pass has run, even if some buffers were skipped.
bool RenderMesh::UpdateSkinning(RenderMesh& source, bool allLevels, std::int32_t levelA, std::int32_t levelB,
                                std::int32_t forcedLevel, bool transformNormals, bool force, std::uint32_t boneCount,
                                const RenderMatrix* boneMatrices, bool merged, bool hardwareAllowed,
                                std::uint32_t vertexOffset)
{
    RenderMesh& d = *this;
    if ((source.flags & kBoneIndices) == 0 || source.detailLevels.empty() || d.detailLevels.empty()) return false;
    // A repeat is recognised by mode and levels alone: after levels (1, 2), asking for (1, 2)
    // again does nothing, while (2, 1) runs. The matrices are not compared, so a new pose for the
    // same levels needs force unless the recorded state was reset.
    if (!force && hardwareAllowed == ((d.flags & kHardwareSkinning) != 0)) {
        bool repeat;
        if (merged)
            repeat = d.skinnedLevelA != -1;
        else if (allLevels)
            repeat = (d.flags & SkinnedFlagAll()) != 0;
        else
            repeat = (d.flags & SkinnedFlagAll()) != 0 || (d.skinnedLevelA == levelA && d.skinnedLevelB == levelB);
        if (repeat) return false;
    }
    const bool hardwarePossible = hardwareAllowed && boneCount <= MeshRenderState::kMaxPaletteEntries;

    d.flags = allLevels ? d.flags | SkinnedFlagAll() : d.flags & ~SkinnedFlagAll();
    d.skinnedLevelB = levelB;
    d.skinnedLevelA = levelA;
    if (forcedLevel != -1) d.skinnedLevelA = d.skinnedLevelB = forcedLevel;
    // Parts merged in at a later offset add to the bounds of those before them, so only the first
    // one starts afresh.
    if (!merged || vertexOffset == 0) d.skinnedBounds.Reset();
    // Cleared here and set again below by the first buffer that goes to hardware, so the flag
    // describes this pass only.
    d.flags = (d.flags & ~kHardwareSkinning) | SkinnedBoundsValid();

    for (std::size_t j = 0; j < source.detailLevels.size(); ++j) {
        const auto level = static_cast<std::int32_t>(j);
        if (!allLevels && level != levelA && level != levelB) continue;
        const MeshLod* sl = source.DetailLod(static_cast<std::uint32_t>(j));
        // With a forced level, each selected source level writes to that one destination level.
        MeshLod* dl = d.DetailLod(static_cast<std::uint32_t>(forcedLevel != -1 ? forcedLevel : level));
        if (sl == nullptr || dl == nullptr || dl->batches.empty()) continue;

        std::vector<std::int32_t> sourceBuffers;
        std::vector<std::pair<std::int32_t, bool>> destBuffers;
        bool someSoftware = false;
        std::vector<MeshBatch*> destBatches;
        for (std::size_t b = 0; b < sl->batches.size(); ++b) {
            MeshBatch* db = merged ? dl->batches.front() : (b < dl->batches.size() ? dl->batches[b] : nullptr);
            if (sl->batches[b] == nullptr || db == nullptr) continue;
            const std::int32_t si = sl->batches[b]->vertexBufferIndex;
            // Buffers shared by several batches are listed once, in the order first met. The
            // destination list is built the same way, and the two are later matched by position.
            if (std::find(sourceBuffers.begin(), sourceBuffers.end(), si) == sourceBuffers.end())
                sourceBuffers.push_back(si);
            const MaterialInstance* mi = d.MaterialAt(db->materialIndex);
            const Material* material = mi != nullptr ? mi->material : nullptr;
            const MeshVertexBuffer* dvb = d.VertexBufferAt(db->vertexBufferIndex);
            // Hardware skinning needs all of this at once: the caller allows it, the bones fit the
            // palette, the material carries the analysis bit, and the destination still has blend
            // data.
            const bool hardware = hardwarePossible && material != nullptr && (material->analysisFlags & 0x200) != 0 &&
                                  dvb != nullptr && dvb->format.HasBlend();
            db->hardwareSkinned = hardware ? 1 : 0;
            someSoftware = someSoftware || !hardware;
            auto found = std::find_if(destBuffers.begin(), destBuffers.end(),
                                      [&](const auto& e) { return e.first == db->vertexBufferIndex; });
            if (found == destBuffers.end())
                destBuffers.push_back({db->vertexBufferIndex, hardware});
            else
                found->second = found->second && hardware;
            // A buffer can be in only one form, so it goes to hardware only if all batches using
            // it can: one batch with true and one with false make it software.
            destBatches.push_back(db);
        }
        // The processor writes its result over the destination's vertices. A clone still sharing
        // its source's list would overwrite the very vertices it reads: the next pass would pose
        // the posed figure again (and exchange its axes back), so it takes its own copies first.
        const bool sharesSource = &d != &source && d.vertexBuffers != nullptr && d.vertexBuffers == source.vertexBuffers;
        if (someSoftware && (hardwareAllowed || sharesSource)) d.MakeVertexBuffersOwn();

        for (std::size_t k = 0; k < sourceBuffers.size(); ++k) {
            // Looked up after MakeVertexBuffersOwn, which may have replaced the list; pointers
            // taken earlier could belong to the released one, while the indices stay good.
            MeshVertexBuffer* src = source.VertexBufferAt(sourceBuffers[k]);
            if (src == nullptr || !src->format.HasBlend() || destBuffers.empty()) continue;
            // The k-th source goes to the k-th destination, and surplus sources go to the last:
            // with three sources and two destinations, the third uses entry 1.
            const auto& entry = merged ? destBuffers.front() : (k < destBuffers.size() ? destBuffers[k] : destBuffers.back());
            MeshVertexBuffer* dst = d.VertexBufferAt(entry.first);
            if (dst == nullptr) continue;
            if (entry.second) {
                // The device does the posing here, so the unposed vertices are copied only when
                // the buffer enters the static form; later passes leave them as they are.
                if (dst->staticForm == 0) {
                    dst->SetStaticForm(true);
                    dst->CopyVertices(*src, 0, src->vertexCount, vertexOffset);
                }
                d.flags |= kHardwareSkinning;
            } else {
                if (dst->staticForm != 0) dst->SetStaticForm(false);
                std::uint8_t* to = dst->Lock(vertexOffset, src->vertexCount);
                // A level naming a bone beyond the palette stays in its bind pose.
                if (to != nullptr && boneMatrices != nullptr && MeshBonesWithin(*src, boneCount)) {
                    float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
                    SkinVertices(src->data.data(), src->format, to, dst->format, src->vertexCount, boneMatrices,
                                     boneCount, static_cast<std::uint8_t>(boneCount), transformNormals, false, true,
                                     true, box);
                    dst->boundsMin = {box[0], box[1], box[2]};
                    dst->boundsMax = {box[3], box[4], box[5]};
                    dst->secondValid = 1;
                    // Only the main level feeds the figure's bounds; the second level is posed but
                    // not measured.
                    if (level == levelA) ExtendBox(d.skinnedBounds, box);
                }
                dst->Unlock();
            }
            // The next source is written behind this one: buffers of 100 and 50 vertices starting
            // at 0 land at 0 and 100, and a third would start at 150. The offset runs on across
            // levels too.
            if (merged) vertexOffset += src->vertexCount;
        }
    }
    return true;
}

// ---- shadow edges ------------------------------------------------------------------------------

void RenderMesh::BuildShadowEdgeData()
{
    // Comes ahead of any Build, which is handed the whole mesh and can look at its materials.
    ResolveMaterials();
    for (std::size_t i = 0; i < detailLevels.size(); ++i) {
        MeshLod* lod = DetailLod(static_cast<std::uint32_t>(i));
        // Levels that already have edge data are kept, so data shared with clones is not built
        // twice.
        if (lod != nullptr && lod->edgeData == nullptr) BuildShadowEdgeData(*lod);
    }
}

// Rebuilds one level's edges unconditionally. Only this level's reference to the old data is
// dropped, so clones that hold it keep the old description. If the allocation fails the level has
// no edge data, and the next call over all levels tries again.
void RenderMesh::BuildShadowEdgeData(MeshLod& lod)
{
    SkinReleaseInto(lod.edgeData);
    lod.edgeData = new (std::nothrow) MeshEdgeData();
    if (lod.edgeData != nullptr) lod.edgeData->Build(*this, lod);
}
