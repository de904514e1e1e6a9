// WaterDevice: the render device as the water simulation uses it. On a device with a compute
// stage (ReadOffscreenDeviceFacts) the shaders are the mapped data blocks 453 and 452, the
// flat normals the mapped texture 454, the state and normal textures compute outputs, and each
// splat or step binds its textures, uploads its constant block and runs its data block. The
// area's extent and origin go to the shader constants "c_InteractiveWaterExtent" and
// "c_InteractiveWaterStart". Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/water/WaterInteraction.h"

class DBObject;
class RenderDevice;

class RenderWaterDevice final : public WaterDevicePort {
public:
    RenderWaterDevice() = default;
    RenderWaterDevice(const RenderWaterDevice&) = delete;
    RenderWaterDevice& operator=(const RenderWaterDevice&) = delete;
    ~RenderWaterDevice() override;

    bool HasCompute() override;
    WaterResource GetShader(std::uint32_t mappedId) override;
    WaterResource GetFlatTexture() override;
    WaterResource CreateTexture(std::uint32_t side, std::uint32_t format) override;
    void ReleaseResource(WaterResource resource) override;
    void SetWaterExtent(float side) override;
    void SetWaterStart(float x, float y) override;
    void Splat(WaterResource shader, WaterResource target, const WaterSplatConstants& constants,
               std::uint32_t groups) override;
    void Step(WaterResource shader, WaterResource from, WaterResource to, WaterResource normals,
              const WaterStepConstants& constants, std::uint32_t groupsX, std::uint32_t groupsY) override;
    // Drops the shaders and the flat texture (the simulation's textures are its own).
    void ReleaseHeld();

    // Compute runs since start-up.
    std::uint32_t runs = 0;

private:
    std::vector<DBObject*> m_held;
};
