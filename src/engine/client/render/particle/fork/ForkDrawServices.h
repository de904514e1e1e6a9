// What the program gives the fork particle draw: batches drawn from the shared dynamic vertex
// buffer with the shared quad or strip indices and the passes of their blend mode's material,
// and the seven blend-mode materials made once from their mapped material definitions (map 15)
// and shared by every binding until shutdown.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/particle/ForkEmitterBinding.h"

class ForkSharedBufferTarget final : public ForkBatchTarget {
public:
    bool DrawIndexedWithMaterial(std::uint32_t primitiveType, std::uint32_t indexCount, std::uint32_t primitiveCount,
                                 std::uint32_t vertexCount, IndexKind indices, const ForkMaterialPair& pair,
                                 const float* tint, const float* constant, double frameTime,
                                 std::int32_t* outputWords) override;
    std::uint64_t batchesDrawn = 0;
};

// The material pair of a blend-mode key: an instance of the definition the key maps to,
// made at the first ask; an empty pair when the key maps to none.
ForkMaterialPair LookupForkBlendMaterial(std::uint32_t key);

void InstallForkDrawServices();
// Takes the ports and the batch target out and releases the blend-mode materials.
void ShutdownForkDrawServices();
ForkSharedBufferTarget& GetForkSharedBufferTarget();
std::uint32_t GetForkBlendMaterialsMade();
