// The device calls of scene frames, counted by kind so that the same calls can be replayed
// alone: what a frame costs beyond its replay is the renderer's own work.
#pragma once

#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace scenebench {

class CountingDevice final : public SceneRenderDevice {
public:
    void ResetLightBinding() override
    {
        ++resets;
        SceneRenderDevice::ResetLightBinding();
    }
    void AddLight(const SceneLight& l, float i, bool p) override
    {
        ++adds;
        SceneRenderDevice::AddLight(l, i, p);
    }
    void SetStencilRef(std::uint32_t r) override
    {
        ++draws;
        SceneRenderDevice::SetStencilRef(r);
    }
    void ScissorOff() override
    {
        ++scissors;
        SceneRenderDevice::ScissorOff();
    }
    long resets = 0, adds = 0, draws = 0, scissors = 0;
};

// The device calls of a frame, counted by kind.
struct FrameCalls {
    long resets = 0, adds = 0, draws = 0, scissors = 0;
};

// Internal to each benchmark unit, as a function of its own file would be.
static void ReplayCalls(const FrameCalls& counts, SceneRenderDevice& device, const SceneLight& light)
{
    for (long i = 0; i < counts.resets; ++i)
        device.ResetLightBinding();
    for (long i = 0; i < counts.adds; ++i)
        device.AddLight(light, 1.0f, true);
    for (long i = 0; i < counts.draws; ++i)
        device.SetStencilRef(0);
    for (long i = 0; i < counts.scissors; ++i)
        device.ScissorOff();
}

} // namespace scenebench
