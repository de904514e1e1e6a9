/*
 * Draws batches of merged sector geometry through the current render device, using eight effects
 * bound once in the constructor. Each Effect slot pairs a loaded material with its definition and
 * first texture parameter, and the other calls reach it by effect id through Find. A caller sets
 * the fade and render origin, asks HasTechnique whether an effect serves a queue, then passes
 * index ranges to DrawBatch. The current render device is looked up on each call instead of being
 * stored, so a missing device just means that nothing is set or drawn.
 */
#include "engine/client/render/frill/FrillRenderDevice.h"

#include <array>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace frilldevice_detail {

// The effects live in the master map's selector 15 as materials.
constexpr std::uint32_t kFrillEffectSelector = 15;
constexpr std::uint32_t kFrillEffectDataType = 81;
// "c_OpacityFogProperties": fade start, fade length.
constexpr std::uint32_t kOpacityFogConstant = 55;
constexpr std::uint32_t kFrillTriangleList = 4;
constexpr RenderMatrix kFrillIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

BoundMaterial* LoadFrillEffect(std::uint32_t mappedId)
{
    return CreateBoundMaterialInstance(mappedId, kFrillEffectSelector, kFrillEffectDataType);
}

// The definition behind a bound effect, when it is one of ours.
const Material* FrillEffectDefinition(BoundMaterial* bound)
{
    // The cast gives null both for a null bound effect and for another BoundMaterial type. Such an
    // effect ends up without a definition, so its texture parameter is 0 and HasTechnique cannot
    // rule out a queue for it.
    auto* instance = dynamic_cast<BoundMaterialInstance*>(bound);
    return instance != nullptr ? instance->Instance().material : nullptr;
}

// The first texture parameter of the definition's defaults, 0 without one.
std::uint32_t FirstTextureProperty(const Material* definition)
{
    if (definition == nullptr) return 0;
    for (const auto& property : definition->defaultProperties.properties)
        if (property != nullptr && MaterialProperty::ValueKindOfId(property->id) == MaterialProperty::kTextureId)
            return property->id;
    return 0;
}

} // namespace frilldevice_detail

using namespace frilldevice_detail;

// The definition is borrowed from the instance that bound owns, so it must not be used after bound
// is reset or replaced.
struct FrillRenderDevice::Effect {
    std::uint32_t id = 0;
    std::unique_ptr<BoundMaterial> bound;
    const Material* definition = nullptr;
    std::uint32_t textureProperty = 0;
};

FrillRenderDevice::FrillRenderDevice(EffectLoader loader) : m_effects(new Effect[8])
{
    if (loader == nullptr) loader = &LoadFrillEffect;
    for (std::size_t i = 0; i < 8; ++i) {
        Effect& e = m_effects[i];
        e.id = kFrillEffectIds[i];
        // The slot takes ownership of what the loader returns. A null result is kept, and the slot
        // still answers to its id in Find, so users must check bound as well.
        e.bound.reset(loader(e.id));
        e.definition = FrillEffectDefinition(e.bound.get());
        e.textureProperty = FirstTextureProperty(e.definition);
    }
}

// Defined here because Effect is only declared in the header, and deleting the array needs the
// complete type.
FrillRenderDevice::~FrillRenderDevice() = default;

std::uint32_t FrillRenderDevice::LoadedEffects() const
{
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 8; ++i) n += m_effects[i].bound != nullptr ? 1u : 0u;
    return n;
}

FrillRenderDevice::Effect* FrillRenderDevice::Find(std::uint32_t effectId) const
{
    for (std::size_t i = 0; i < 8; ++i)
        if (m_effects[i].id == effectId) return &m_effects[i];
    return nullptr;
}

void FrillRenderDevice::SetFade(float start, float length)
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device or a slot for the constant the values are dropped, not remembered, so the
    // fade has to be set again later.
    float* slot = device != nullptr ? device->State().Slot(kOpacityFogConstant) : nullptr;
    if (slot == nullptr) return;
    slot[0] = start;
    slot[1] = length;
}

bool FrillRenderDevice::HasTechnique(std::uint32_t effectId, std::int32_t queue)
{
    Effect* effect = Find(effectId);
    if (effect == nullptr || effect->bound == nullptr || effect->bound->GetInstance() == nullptr ||
        effect->bound->GetLayers().empty())
        return false;
    // A prepared definition says per queue whether it has a pass for it.
    const Material* definition = effect->definition;
    // With no pass table to consult, a loaded effect with layers counts as usable for any queue,
    // even a negative one.
    if (definition == nullptr || definition->passLookup == nullptr) return true;
    if (queue < 0) return false;
    // LookupPass answers 0xFF when there is no pass for this queue under the current draw
    // conditions.
    return definition->LookupPass(0, static_cast<std::uint32_t>(queue), definition->DrawConditionMask()) != 0xFF;
}

// The global function is called with its scope operator because this member hides the name. The
// world transform is identity since BuildGeometry has already applied each record's scale,
// rotation and origin to the vertices.
void FrillRenderDevice::SetRenderOrigin(const CellLocation& location)
{
    ::SetRenderOrigin(location);
    SetWorldTransform(kFrillIdentity);
}

void FrillRenderDevice::DrawBatch(const FrillSector& sector, const FrillBatch& batch, std::uint32_t effectId,
                                  std::int32_t queue, std::uint32_t indexCount, const float tint[4])
{
    (void)queue;
    Effect* effect = Find(effectId);
    if (effect == nullptr || effect->bound == nullptr || indexCount < 3) return;
    // Never read past the merged geometry, whatever the batch claims.
    const std::size_t lastIndex = static_cast<std::size_t>(batch.startIndex) + indexCount;
    // A batch with baseVertex 100 and vertexCount 40 needs 140 vertices in the sector. Its indices
    // count from the sector's first vertex, not from baseVertex, so the draw below passes the list
    // from its start up to this end.
    const std::size_t vertexEnd = static_cast<std::size_t>(batch.baseVertex) + batch.vertexCount;
    if (lastIndex > sector.indices.size() || vertexEnd > sector.vertices.size()) return;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    // The batch texture is the texture port its frill source's material gave.
    auto* texture = static_cast<TexturePort*>(const_cast<void*>(batch.texture));
    if (effect->textureProperty != 0) effect->bound->SetTexture(effect->textureProperty, texture);
    // Counted only after every early return, so skipped batches do not show up in the total.
    ++batchesDrawn;
    device->DrawIndexedMaterialFromMemory(kFrillTriangleList, indexCount / 3, sector.indices.data() + batch.startIndex,
                                          sector.vertices.data(), static_cast<std::uint32_t>(vertexEnd),
                                          kFrillVertexFormat, sizeof(FrillVertex), effect->bound->GetInstance(),
                                          effect->bound->GetLayers(), {tint[0], tint[1], tint[2], tint[3]}, time);
    // The effect is shared by many batches, so the texture is taken out again and does not linger
    // into a later draw.
    if (effect->textureProperty != 0) effect->bound->SetTexture(effect->textureProperty, nullptr);
}
