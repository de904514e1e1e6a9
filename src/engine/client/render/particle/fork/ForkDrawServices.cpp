/*
 * Connects the fork system's drawing to the shared particle buffers and to the blend-mode
 * materials. Installing sets the material lookup port and the batch target; the lookup hands out a
 * material pair per mapped key, and the target later draws each batch with such a pair. Material
 * instances are made on first request and kept in one table until shutdown, which owns them.
 */
#include "engine/client/render/particle/fork/ForkDrawServices.h"

#include <unordered_map>

#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"
#include "engine/shared/database/DBAccess.h"

namespace {

constexpr std::uint32_t kMaterialMap = 15;

// Holds one reference to each instance. A null value means the key was tried and gave no usable
// material.
std::unordered_map<std::uint32_t, MaterialInstance*>& BlendMaterials()
{
    static std::unordered_map<std::uint32_t, MaterialInstance*> materials;
    return materials;
}

} // namespace

bool ForkSharedBufferTarget::DrawIndexedWithMaterial(std::uint32_t, std::uint32_t, std::uint32_t primitiveCount,
                                                     std::uint32_t vertexCount, IndexKind indices,
                                                     const ForkMaterialPair& pair, const float* tint, const float*,
                                                     double frameTime, std::int32_t*)
{
    ParticleBatch batch;
    batch.vertices = ParticleRenderBuffers::GetVertexBuffer();
    // Any kind other than strip indices draws with the quad indices.
    batch.indices =
        indices == kStripIndices ? ParticleRenderBuffers::GetStripIndices() : ParticleRenderBuffers::GetQuadIndices();
    batch.primitiveCount = primitiveCount;
    batch.vertexCount = vertexCount;
    batch.frameTime = frameTime;
    if (tint != nullptr) batch.tint = {tint[0], tint[1], tint[2], tint[3]};
    // Undoes the conversion made in LookupForkBlendMaterial, which stores the instance as a
    // DBObject pointer. Both sides must go through the same base, and the pair has to hold a
    // MaterialInstance, because nothing checks the type here.
    auto* instance = static_cast<MaterialInstance*>(static_cast<DBObject*>(pair.drawObject));
    if (!DrawParticleBatchWithMaterial(batch, instance)) return false;
    ++batchesDrawn;
    return true;
}

// For key 348 (blend mode 0), the first call loads the material and makes its instance, and later
// calls only read the table. The pointers in the pair are borrowed from the table, and a key
// without a material gives a default pair.
ForkMaterialPair LookupForkBlendMaterial(std::uint32_t key)
{
    auto& materials = BlendMaterials();
    auto found = materials.find(key);
    if (found == materials.end()) {
        MaterialInstance* instance = nullptr;
        if (DBObject* object = GetMappedDBObject(key, kMaterialMap, Material::kDataType)) {
            if (object->GetDataType() == Material::kDataType) {
                instance = new MaterialInstance();
                if (!instance->SetMaterial(static_cast<Material*>(object))) {
                    instance->Release();
                    instance = nullptr;
                }
            }
            // Returns the lookup's reference on every path, including a wrong data type or a
            // material the instance refused.
            object->Release();
        }
        // A key without a definition is remembered too, so it is not asked for at every binding.
        found = materials.emplace(key, instance).first;
    }
    ForkMaterialPair pair;
    if (found->second != nullptr) {
        pair.drawObject = static_cast<DBObject*>(found->second);
        pair.material = found->second->material;
    }
    return pair;
}

ForkSharedBufferTarget& GetForkSharedBufferTarget()
{
    static ForkSharedBufferTarget target;
    return target;
}

void InstallForkDrawServices()
{
    ForkDrawPorts& ports = GetForkDrawPorts();
    ports.lookupMaterial = &LookupForkBlendMaterial;
    GetForkBatchState().target = &GetForkSharedBufferTarget();
}

void ShutdownForkDrawServices()
{
    ForkDrawPorts& ports = GetForkDrawPorts();
    ports.lookupMaterial = nullptr;
    // The target is reset only if it is still this one. Pairs handed out earlier point at the
    // instances released below, so no batch may use them after this.
    if (GetForkBatchState().target == &GetForkSharedBufferTarget()) GetForkBatchState().target = nullptr;
    for (auto& [key, instance] : BlendMaterials())
        if (instance != nullptr) instance->Release();
    BlendMaterials().clear();
}

std::uint32_t GetForkBlendMaterialsMade()
{
    std::uint32_t made = 0;
    // Counts usable instances only: if seven keys were asked for and one had no material, the
    // answer is 6.
    for (const auto& [key, instance] : BlendMaterials())
        made += instance != nullptr ? 1u : 0u;
    return made;
}
