/*
 * Owns the scene tool's shared render resources: three blend material instances, five database
 * objects and a screen quad. The device traits decide whether the blend materials are built in
 * code, for fixed function, or loaded from the database by key. CreateResources fills the blend
 * and loaded slots, CreateScreenQuad makes the quad with the one blend material it needs, and
 * either may run first. The accessors lend out pointers that ReleaseResources invalidates.
 */
#include "engine/client/render/scene/SceneTool.h"

#include <memory>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/database/DBAccess.h"

namespace scenetool_detail {

constexpr std::uint32_t kToolMap = 15;
constexpr std::uint32_t kRenderDescriptionType = 54;

struct StageWords {
    std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};
// Rows match kBlendKeys by index, so a blend slot has the same role whether its material is built
// or loaded.
constexpr StageWords kBuiltIn[3] = {{3, 2, 3, 3, 2, 3}, {4, 2, 3, 3, 2, 3}, {4, 2, 3, 4, 2, 3}};
constexpr std::uint32_t kBlendKeys[3] = {4, 78, 144};

MaterialInstance* g_blend[3] = {nullptr, nullptr, nullptr};
DBObject* g_loaded[5] = {nullptr, nullptr, nullptr, nullptr, nullptr}; // D, E, F, G, H
std::unique_ptr<SceneScreenQuadMesh> g_quad;
bool g_fixedFunction = false;

template <class T> void ReleaseSlot(T*& slot)
{
    // The slot is nulled after its reference is dropped, so releasing it again does nothing.
    if (slot != nullptr) slot->Release();
    slot = nullptr;
}

// One layer stage blending source alpha over the target with the stage's six words.
bool BuildInto(MaterialInstance& instance, const StageWords& words)
{
    Material* material = new Material();
    auto pass = std::make_unique<MaterialPass>();
    auto stage = std::make_unique<LayerStage>();
    stage->colorOp = words.colorOp;
    stage->colorArg1 = words.colorArg1;
    stage->colorArg2 = words.colorArg2;
    stage->alphaOp = words.alphaOp;
    stage->alphaArg1 = words.alphaArg1;
    stage->alphaArg2 = words.alphaArg2;
    pass->sourceBlend = 5;
    pass->destBlend = 6;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    material->Activate();
    const bool set = instance.SetMaterial(material);
    // Drops this function's own reference, whether or not the instance took the material.
    material->Release();
    return set;
}

bool LoadInto(MaterialInstance& instance, std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, kToolMap, Material::kDataType);
    // A missing object leaves the instance untouched and fails the caller's whole set-up.
    if (object == nullptr) return false;
    const bool set = instance.SetMaterial(static_cast<Material*>(object));
    object->Release();
    instance.SetIntegerProperty(4004, 0);
    return set;
}

} // namespace scenetool_detail

using namespace scenetool_detail;

SceneTool::DeviceTraits SceneTool::CurrentDeviceTraits()
{
    // Without a current device the traits keep their defaults.
    DeviceTraits traits;
    if (RenderDevice* device = GetCurrentRenderDevice()) {
        traits.fixedFunction = device->IsFixedFunction();
        traits.level = device->Features().shaderTier;
    }
    return traits;
}

void SceneTool::ReleaseResources()
{
    for (auto& slot : g_blend) ReleaseSlot(slot);
    for (auto& slot : g_loaded) ReleaseSlot(slot);
    g_quad.reset();
}

bool SceneTool::CreateResources(const DeviceTraits& device)
{
    g_fixedFunction = device.fixedFunction;
    // The screen quad belongs to the device's resource set-up, which may have made it already.
    for (auto& slot : g_blend) ReleaseSlot(slot);
    // The quad is left alone here, but blend slot 1 is renewed even if CreateScreenQuad filled it,
    // so pointers fetched earlier must be fetched again.
    for (auto& slot : g_loaded) ReleaseSlot(slot);
    for (auto& slot : g_blend)
        if (RenewMaterialInstance(slot) == nullptr) return false;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const bool made = g_fixedFunction ? BuildInto(*g_blend[i], kBuiltIn[i]) : LoadInto(*g_blend[i], kBlendKeys[i]);
        // A failure keeps the slots filled so far; the next call or ReleaseResources drops them.
        if (!made) return false;
    }
    const struct {
        std::uint32_t key, type;
        bool wanted;
    } loads[5] = {{169, Material::kDataType, true},
                  {170, Material::kDataType, true},
                  {132, Material::kDataType, device.level >= 2},
                  {76, kRenderDescriptionType, true},
                  {155, kRenderDescriptionType, true}};
    for (std::uint32_t i = 0; i < 5; ++i) {
        // An unwanted entry is no failure: below level 2 the third slot stays null and creation
        // still succeeds.
        if (!loads[i].wanted) continue;
        g_loaded[i] = GetMappedDBObject(loads[i].key, kToolMap, loads[i].type);
        if (g_loaded[i] == nullptr) return false;
    }
    return true;
}

bool SceneTool::CreateScreenQuad(const DeviceTraits& device)
{
    g_fixedFunction = device.fixedFunction;
    if (RenewMaterialInstance(g_blend[1]) == nullptr) return false;
    if (!(g_fixedFunction ? BuildInto(*g_blend[1], kBuiltIn[1]) : LoadInto(*g_blend[1], kBlendKeys[1]))) return false;
    g_quad = std::make_unique<SceneScreenQuadMesh>();
    // Two triangles share the diagonal from corner 0 to corner 3, both counter-clockwise with x
    // right and y up; the positions span -1 to 1 on both axes.
    g_quad->indices = {0, 3, 2, 0, 1, 3};
    g_quad->positions = {{{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}}};
    return true;
}

MaterialInstance* SceneTool::BlendMaterial(std::uint32_t index)
{
    return index < 3 ? g_blend[index] : nullptr;
}

DBObject* SceneTool::LoadedResource(std::uint32_t index)
{
    // Indices continue after the three blend materials: 5 reads slot 2, the one loaded only from
    // level 2 up. Others outside 3 to 7 give null, and the caller gets no reference of its own.
    return index >= 3 && index < 8 ? g_loaded[index - 3] : nullptr;
}

const SceneScreenQuadMesh* SceneTool::ScreenQuad()
{
    return g_quad.get();
}
