// FrillRenderDevice: the frill engine's draw port over the current render device. It binds
// the eight frill effects (materials under mapped keys) once, hands the depth-fade band to the
// shaders as "c_OpacityFogProperties", moves the render origin to each sector's landblock and
// draws a batch's index range from the sector's merged geometry with the batch texture set
// into the effect's first texture parameter. An effect that failed to load, or that has no
// pass for the queue, leaves its batches undrawn. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/render/frill/FrillEngine.h"

class BoundMaterial;

class FrillRenderDevice final : public FrillDrawPort {
public:
    // Binds an effect by its mapped key, or null; the default reads the database.
    using EffectLoader = BoundMaterial* (*)(std::uint32_t mappedId);
    explicit FrillRenderDevice(EffectLoader loader = nullptr);
    ~FrillRenderDevice() override;
    FrillRenderDevice(const FrillRenderDevice&) = delete;
    FrillRenderDevice& operator=(const FrillRenderDevice&) = delete;

    void SetFade(float start, float length) override;
    bool HasTechnique(std::uint32_t effectId, std::int32_t queue) override;
    void SetRenderOrigin(const CellLocation& location) override;
    void DrawBatch(const FrillSector& sector, const FrillBatch& batch, std::uint32_t effectId, std::int32_t queue,
                   std::uint32_t indexCount, const float tint[4]) override;

    // How many of the eight effects could be bound.
    std::uint32_t LoadedEffects() const;
    // The time handed to the material passes (seconds of the game clock).
    double time = 0.0;
    // Batches handed to the device (the frame statistics and the tests read it).
    std::uint64_t batchesDrawn = 0;

private:
    struct Effect;
    Effect* Find(std::uint32_t effectId) const;
    std::unique_ptr<Effect[]> m_effects;
};
