// DebugMaterials: the three shared debug materials (untextured, textured, alpha-textured) the
// debug drawing selects from, as materials of one fixed-function pass built in code, and
// their installation as the debug drawing's DebugMaterialPort while the render engine runs.
//
// Each material's first pass takes the debug draw state directly: depth compare less-or-equal
// with depth test and always without, depth write, cull mode clockwise when the state's
// two-sided switch is set and none otherwise, the blend factors and operation, and for stage 0
// the texture, wrap or clamp addressing and the filters (the stage's sampler is marked changed
// only when one of its values changes). The untextured material draws the vertex colour; the
// textured one modulates the texture by it; the alpha-textured one keeps the vertex colour and
// takes the texture's alpha times the vertex alpha. The stage holds a reference on the
// configured texture until the texture is reset or replaced. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/scene/DebugDraw.h"

class Material;

class DebugMaterials final : public DebugMaterialPort {
public:
    DebugMaterials();
    ~DebugMaterials() override;
    DebugMaterials(const DebugMaterials&) = delete;
    DebugMaterials& operator=(const DebugMaterials&) = delete;

    void Configure(DebugMaterialKind kind, const DebugDrawState& state) override;
    // Applies the first pass through the current render device; false without a device or
    // when the device cannot bind the stage's texture.
    bool BeginPass(DebugMaterialKind kind) override;
    void ResetTexture(DebugMaterialKind kind) override;
    void SetPassOverrides(DebugMaterialKind kind, std::uint32_t cullMode, std::uint32_t sourceBlend) override;

    Material& Get(DebugMaterialKind kind) const;
    TexturePort* BoundTexture(DebugMaterialKind kind) const;

private:
    struct Slot {
        Material* material = nullptr;
        TexturePort* texture = nullptr;
    };
    void Bind(Slot& slot, TexturePort* texture);
    std::array<Slot, 3> m_slots;
};

// Makes the three materials and installs them as the debug drawing's materials (the render
// engine's start); a second call keeps the installed ones. Remove takes them away and
// destroys them (the engine's shutdown).
void InstallDebugMaterials();
void RemoveDebugMaterials();
// The installed materials, or null.
DebugMaterials* GetDebugMaterials();
