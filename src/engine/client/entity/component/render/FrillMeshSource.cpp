/*
 * Flattens the first detail level of a render mesh into one vertex list and one 16-bit index list
 * for the frill engine. FrillMeshOfEntity picks the mesh from the entity's first model part and
 * hands it to BuildFrillMesh, which merges the batches, takes the layer data of the first usable
 * batch and measures the height range. Vertices and indices are copied, so the result doesn't
 * point into the mesh's buffers.
 */
#include "engine/client/entity/component/render/FrillMeshSource.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Copies bytes instead of casting the pointer, since a vertex stride need not leave floats
// aligned.
Vec3 ReadVec3(const std::uint8_t* at)
{
    float v[3];
    std::memcpy(v, at, sizeof v);
    return Vec3{v[0], v[1], v[2]};
}

// The first layer of the batch's material: its texture and its flag word.
void TakeFirstLayer(const MaterialInstance* instance, FrillMesh& out)
{
    if (instance == nullptr) return;
    // The runtime material wins over the plain one when both are set.
    const Material* material = instance->runtimeMaterial != nullptr ? instance->runtimeMaterial : instance->material;
    if (material == nullptr || material->passes.empty() || material->passes.front() == nullptr) return;
    const MaterialPass& layer = *material->passes.front();
    out.layerFlags = layer.flagsA;
    if (!layer.stages.empty() && layer.stages.front() != nullptr && layer.stages.front()->texture != nullptr)
        out.texture = static_cast<const TexturePort*>(layer.stages.front()->texture);
}

} // namespace

bool BuildFrillMesh(const RenderMesh& mesh, FrillMesh& out)
{
    const MeshLod* lod = mesh.DetailLod(0);
    if (lod == nullptr) return false;
    // Filled locally and moved to out at the very end, so an early return leaves out as it was.
    FrillMesh built;
    // Each vertex buffer is copied once; batches sharing one index into the same copy.
    std::map<const MeshVertexBuffer*, std::uint32_t> firstVertex;
    bool haveMaterial = false;
    for (const MeshBatch* batch : lod->batches) {
        if (batch == nullptr) continue;
        const MeshVertexBuffer* vertices = mesh.VertexBufferAt(batch->vertexBufferIndex);
        const MeshIndexBuffer* indices = mesh.IndexBufferAt(batch->indexBufferIndex);
        if (vertices == nullptr || indices == nullptr) continue;
        const VertexFormat& format = vertices->format;
        // A batch without buffers is only skipped, but an unusable vertex layout rejects the whole
        // mesh. Twelve bytes are three full floats, which is what ReadVec3 reads.
        if (!format.Has(vertexflags::kPosition) || format.PositionBytes() != 12 || format.stride == 0) return false;
        if (static_cast<std::size_t>(vertices->vertexCount) * format.stride > vertices->data.size()) return false;
        // For a buffer already copied, emplace changes nothing and returns the base recorded the
        // first time.
        auto [place, added] = firstVertex.emplace(vertices, static_cast<std::uint32_t>(built.vertices.size()));
        if (added) {
            for (std::uint32_t i = 0; i < vertices->vertexCount; ++i) {
                const std::uint8_t* v = vertices->data.data() + static_cast<std::size_t>(i) * format.stride;
                FrillMeshVertex copy;
                copy.position = ReadVec3(v + format.positionOffset);
                if (format.Has(vertexflags::kNormal)) copy.normal = ReadVec3(v + format.normalOffset);
                if (format.texCoordCount > 0) {
                    std::memcpy(&copy.u, v + format.texCoordOffset[0], sizeof(float));
                    std::memcpy(&copy.v, v + format.texCoordOffset[0] + sizeof(float), sizeof(float));
                }
                built.vertices.push_back(copy);
            }
        }
        const std::uint32_t base = place->second;
        for (std::uint16_t index : indices->indices) {
            if (index >= vertices->vertexCount) return false;
            // Shifts the index into the merged list: with 40000 vertices copied before this
            // buffer, index 100 becomes 40100, while index 25536 becomes 65536, which no longer
            // fits 16 bits and fails the mesh.
            const std::uint32_t merged = base + index;
            if (merged > std::numeric_limits<std::uint16_t>::max()) return false;
            built.indices.push_back(static_cast<std::uint16_t>(merged));
        }
        if (!haveMaterial) {
            TakeFirstLayer(mesh.MaterialAt(batch->materialIndex), built);
            // Set even if that batch has no material, so later batches never supply one.
            haveMaterial = true;
        }
    }
    // Empty when every batch was skipped, for example; front() below needs at least one vertex.
    if (built.vertices.empty()) return false;
    built.minZ = built.maxZ = built.vertices.front().position.z;
    for (const FrillMeshVertex& v : built.vertices) {
        built.minZ = std::min(built.minZ, v.position.z);
        built.maxZ = std::max(built.maxZ, v.position.z);
    }
    out = std::move(built);
    return true;
}

std::shared_ptr<const FrillMesh> FrillMeshOfEntity(WorldEntity* entity)
{
    auto* model = entity != nullptr
                      ? dynamic_cast<CModelComponent*>(entity->GetComponent(CModelComponent::kComponentType))
                      : nullptr;
    if (model == nullptr || model->GetPartCount() == 0) return nullptr;
    const ModelPart& part = model->GetPart(0);
    const RenderMesh* mesh = part.instance != nullptr ? part.instance : part.source;
    if (mesh == nullptr) return nullptr;
    auto frill = std::make_shared<FrillMesh>();
    if (!BuildFrillMesh(*mesh, *frill)) return nullptr;
    return frill;
}
