/*
 * Keeps one prebuilt single-pass material per debug kind and feeds it draw state just before
 * drawing. Configure writes the state into the kind's pass and stage and keeps the texture in its
 * slot; BeginPass then turns that pass into a device layer, adds the slot's texture and hands it
 * to the current render device. SetPassOverrides belongs between the two, and ResetTexture gives
 * the texture back. One global instance serves the debug drawing between InstallDebugMaterials and
 * RemoveDebugMaterials.
 */
#include "engine/client/render/scene/DebugMaterials.h"

#include <memory>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/material/Material.h"

namespace debugmaterials_detail {

// Direct3D 9 numbers of the fixed-function stage.
constexpr std::uint32_t kSelectArg1 = 2, kModulate = 4;
constexpr std::uint32_t kArgDiffuse = 0, kArgTexture = 2;
constexpr std::uint32_t kCompareLessEqual = 4, kCompareAlways = 8;
constexpr std::uint32_t kCullNone = 1, kCullClockwise = 2;
constexpr std::uint32_t kAddressWrap = 1, kAddressClamp = 3;

std::unique_ptr<DebugMaterials> g_installed;

// Gives the material exactly one pass with one stage; Configure, BeginPass and SetPassOverrides
// call front() unchecked and rely on that.
Material* MakeDebugMaterial(DebugMaterialKind kind)
{
    auto stage = std::make_unique<LayerStage>();
    const bool texturedColour = kind == DebugMaterialKind::Textured;
    const bool texturedAlpha = kind != DebugMaterialKind::Untextured;
    // Selecting argument 1 ignores argument 2, so the choice of argument 1 decides the untextured
    // result. With modulate, a texture alpha of 0.5 and a vertex alpha of 0.5 give 0.25.
    stage->colorOp = texturedColour ? kModulate : kSelectArg1;
    stage->colorArg1 = texturedColour ? kArgTexture : kArgDiffuse;
    stage->colorArg2 = kArgDiffuse;
    stage->alphaOp = texturedAlpha ? kModulate : kSelectArg1;
    stage->alphaArg1 = texturedAlpha ? kArgTexture : kArgDiffuse;
    stage->alphaArg2 = kArgDiffuse;
    auto pass = std::make_unique<MaterialPass>();
    pass->stages.push_back(std::move(stage));
    auto* material = new Material();
    material->passes.push_back(std::move(pass));
    material->UpdateAnalysis();
    return material;
}

// Keeps indexing inside the three slots: a kind outside them, such as 7, falls back to slot 0. The
// literal 3 must match the size of m_slots.
std::size_t SlotOf(DebugMaterialKind kind)
{
    return static_cast<std::size_t>(kind) < 3 ? static_cast<std::size_t>(kind) : 0;
}

// Only ever raises the flag, so one flag can be passed through several calls and tells whether at
// least one field differed.
template <typename T> void SetMarkingChange(T& field, T value, bool& changed)
{
    if (field == value) return;
    field = value;
    changed = true;
}

} // namespace debugmaterials_detail

using namespace debugmaterials_detail;

DebugMaterials::DebugMaterials()
{
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i].material = MakeDebugMaterial(static_cast<DebugMaterialKind>(i));
}

DebugMaterials::~DebugMaterials()
{
    for (Slot& slot : m_slots) {
        Bind(slot, nullptr);
        slot.material->Release();
    }
}

Material& DebugMaterials::Get(DebugMaterialKind kind) const
{
    return *m_slots[SlotOf(kind)].material;
}

TexturePort* DebugMaterials::BoundTexture(DebugMaterialKind kind) const
{
    return m_slots[SlotOf(kind)].texture;
}

// Moves the slot's single reference from the old texture to the new one. The new one is acquired
// first, so it stays alive even if releasing the old one drops other references to it. Null just
// empties the slot.
void DebugMaterials::Bind(Slot& slot, TexturePort* texture)
{
    if (slot.texture == texture) return;
    if (texture != nullptr) texture->AddRef();
    if (slot.texture != nullptr) slot.texture->Release();
    slot.texture = texture;
}

void DebugMaterials::Configure(DebugMaterialKind kind, const DebugDrawState& state)
{
    Slot& slot = m_slots[SlotOf(kind)];
    MaterialPass& pass = *slot.material->passes.front();
    pass.depthFunc = state.depthTest ? kCompareLessEqual : kCompareAlways;
    pass.depthWrite = state.depthWrite;
    pass.cullMode = state.twoSided ? kCullClockwise : kCullNone;
    pass.sourceBlend = state.sourceBlend;
    pass.destBlend = state.destinationBlend;
    pass.blendOp = state.blendOperation;
    Bind(slot, state.texture);
    LayerStage& stage = *pass.stages.front();
    const std::uint32_t address = state.wrap ? kAddressWrap : kAddressClamp;
    bool changed = false;
    SetMarkingChange(stage.addressU, address, changed);
    SetMarkingChange(stage.addressV, address, changed);
    // Without a texture the filters keep their last values, so a later textured draw with the same
    // filters does not mark the sampler changed on their account.
    if (state.texture != nullptr) {
        SetMarkingChange(stage.minFilter, state.filter, changed);
        SetMarkingChange(stage.magFilter, state.filter, changed);
        SetMarkingChange(stage.mipFilter, state.mipFilter, changed);
    }
    if (changed) stage.samplerChanged = true;
}

bool DebugMaterials::BeginPass(DebugMaterialKind kind)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const Slot& slot = m_slots[SlotOf(kind)];
    MaterialLayer layer;
    slot.material->passes.front()->ToDeviceLayer(layer);
    // The configured texture may be any device texture (a render target, say), not only one
    // of the database's, so it goes to the device layer rather than through the stage.
    layer.stages.front().texture = slot.texture;
    // The pass's waveforms are the constant defaults: the time does not change them.
    return device->ApplyMaterialPass(nullptr, layer, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, false, 0.0);
}

void DebugMaterials::ResetTexture(DebugMaterialKind kind)
{
    Bind(m_slots[SlotOf(kind)], nullptr);
}

// Writes straight into the shared pass, so the values last until the next Configure of the same
// kind overwrites them.
void DebugMaterials::SetPassOverrides(DebugMaterialKind kind, std::uint32_t cullMode, std::uint32_t sourceBlend)
{
    MaterialPass& pass = *m_slots[SlotOf(kind)].material->passes.front();
    pass.cullMode = cullMode;
    pass.sourceBlend = sourceBlend;
}

void InstallDebugMaterials()
{
    if (g_installed != nullptr) return;
    g_installed = std::make_unique<DebugMaterials>();
    SetDebugMaterialPort(g_installed.get());
}

void RemoveDebugMaterials()
{
    if (g_installed == nullptr) return;
    // The port is cleared before the object is destroyed, so the debug drawing is not left with a
    // dangling pointer.
    SetDebugMaterialPort(nullptr);
    g_installed.reset();
}

DebugMaterials* GetDebugMaterials()
{
    return g_installed.get();
}
