#include "engine/client/render/material/MaterialPassDraw.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialInstance.h"

namespace {

constexpr std::size_t kMaxMaterialPasses = 3;

const Material* RuntimeOf(MaterialInstance& instance)
{
    instance.Rebuild();
    return instance.runtimeMaterial != nullptr ? instance.runtimeMaterial : instance.material;
}

} // namespace

bool DrawWithMaterialPasses(RenderDevice& device, MaterialInstance& instance, const std::array<float, 4>& tint,
                            double time, const std::function<bool()>& draw)
{
    const Material* runtime = RuntimeOf(instance);
    if (runtime == nullptr || runtime->passes.empty()) return draw();
    bool drew = false;
    for (std::size_t k = 0; k < runtime->passes.size() && k < kMaxMaterialPasses; ++k) {
        const MaterialPass* pass = runtime->passes[k].get();
        if (pass == nullptr) continue;
        MaterialLayer layer;
        pass->ToDeviceLayer(layer);
        if (!device.ApplyMaterialPass(nullptr, layer, tint, {0.0f, 0.0f, 0.0f}, false, time)) continue;
        drew = draw() || drew;
    }
    return drew;
}

bool AreMaterialPassTexturesReady(MaterialInstance& instance)
{
    const Material* runtime = RuntimeOf(instance);
    if (runtime == nullptr) return false;
    MaterialDevice& device = GetMaterialDevice();
    for (std::size_t k = 0; k < runtime->passes.size() && k < kMaxMaterialPasses; ++k) {
        const MaterialPass* pass = runtime->passes[k].get();
        if (pass == nullptr) continue;
        for (const auto& stage : pass->stages) {
            if (stage == nullptr) continue;
            RenderTexture* texture = device.TextureForStage(*stage);
            if (texture != nullptr && !device.IsTextureReady(texture)) return false;
        }
    }
    return true;
}
