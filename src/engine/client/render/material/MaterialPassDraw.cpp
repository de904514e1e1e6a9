/*
 * Runs the caller's draw callback once per usable pass after choosing the material. An instance
 * goes through RuntimeOf, which brings its copy up to date, and then joins the plain material
 * path; a database object is sorted by its dynamic type into one of the two. The texture check
 * walks the passes under the same limit as drawing, so the two loops must change together.
 */
#include "engine/client/render/material/MaterialPassDraw.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialInstance.h"

namespace {

constexpr std::size_t kMaxMaterialPasses = 3;

const Material* RuntimeOf(MaterialInstance& instance)
{
    instance.Rebuild();
    // Falls back to the source material, without overrides, when no copy could be made.
    return instance.runtimeMaterial != nullptr ? instance.runtimeMaterial : instance.material;
}

} // namespace

bool DrawWithMaterialPasses(RenderDevice& device, MaterialInstance& instance, const std::array<float, 4>& tint,
                            double time, const std::function<bool()>& draw)
{
    const Material* runtime = RuntimeOf(instance);
    if (runtime == nullptr) return draw();
    return DrawWithMaterialPasses(device, *runtime, tint, time, draw);
}

bool DrawWithMaterialPasses(RenderDevice& device, const Material& material, const std::array<float, 4>& tint,
                            double time, const std::function<bool()>& draw)
{
    if (material.passes.empty()) return draw();
    bool drew = false;
    // An empty slot still counts towards the limit: of five passes with the second one null, only
    // passes 0 and 2 can be drawn.
    for (std::size_t k = 0; k < material.passes.size() && k < kMaxMaterialPasses; ++k) {
        const MaterialPass* pass = material.passes[k].get();
        if (pass == nullptr) continue;
        MaterialLayer layer;
        pass->ToDeviceLayer(layer);
        if (!device.ApplyMaterialPass(nullptr, layer, tint, {0.0f, 0.0f, 0.0f}, false, time)) continue;
        // draw() stands first so that it runs for each pass; the other way round, || would skip it
        // after the first success.
        drew = draw() || drew;
    }
    return drew;
}

bool DrawWithMaterialObject(RenderDevice& device, const DBObject* object, const std::array<float, 4>& tint, double time,
                            const std::function<bool()>& draw)
{
    // Rebuilding an instance's run-time copy only refreshes what the instance caches for
    // drawing; the instance itself stays as its holder gave it.
    if (auto* instance = dynamic_cast<MaterialInstance*>(const_cast<DBObject*>(object)))
        return DrawWithMaterialPasses(device, *instance, tint, time, draw);
    if (const auto* material = dynamic_cast<const Material*>(object))
        return DrawWithMaterialPasses(device, *material, tint, time, draw);
    // A null object ends here too, since dynamic_cast of null gives null.
    return draw();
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
            // A stage without a texture does not hold the answer back.
            if (texture != nullptr && !device.IsTextureReady(texture)) return false;
        }
    }
    return true;
}
