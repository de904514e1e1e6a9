#include "engine/client/render/scene/AfterEffect.h"

#include "core/log/LogSystem.h"

namespace aftereffect_detail {

AfterEffectResources* g_resources = nullptr;

void WarnMissing(const char* what, std::uint32_t id)
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "src/engine/client/render/scene/AfterEffect: %s 0x%08X not found; the effect has none\n", what,
                     id);
}

} // namespace aftereffect_detail

using namespace aftereffect_detail;

void SetAfterEffectResources(AfterEffectResources* resources)
{
    g_resources = resources;
}

void AfterEffect::StartWith(const AfterEffectTiming& timing)
{
    persistent = timing.persistent;
    blendMode = timing.blendMode;
    strength = timing.strength;
    Start(!timing.flag, timing.fadeIn, timing.visible, timing.fadeOut);
}

ColourAfterEffect::ColourAfterEffect(const AfterEffectTiming& timing, const Waveform& c,
                                     const std::array<float, 4>& rgba)
    : curve(c), colour(rgba)
{
    StartWith(timing);
}

CurvesAfterEffect::CurvesAfterEffect(const AfterEffectTiming& timing, const Waveform& a, const Waveform& b,
                                     const Waveform& c)
{
    curves[0] = a;
    curves[1] = b;
    curves[2] = c;
    StartWith(timing);
}

OverlayAfterEffect::OverlayAfterEffect(const OverlayAfterEffectRecord& record)
{
    if (record.textureId != kInvalidDataId) {
        texture = g_resources != nullptr ? g_resources->LoadTexture(record.textureId) : nullptr;
        if (texture == nullptr) WarnMissing("texture", record.textureId);
    }
    if (record.materialId != kInvalidDataId) {
        material = g_resources != nullptr ? g_resources->LoadMaterial(record.materialId) : nullptr;
        if (material == nullptr) WarnMissing("material", record.materialId);
    }
    flagByte = record.flagByte;
    colourCurve = record.colourCurve;
    colour = record.colour;
    clock = record.clock;
    for (int i = 0; i < 4; ++i) parameters[i] = record.parameters[i];
    trailingFlag = record.trailingFlag;
    StartWith(record.timing);
}

OverlayAfterEffect::~OverlayAfterEffect()
{
    if (texture != nullptr) texture->Release();
    if (material != nullptr) material->Release();
}

void AfterEffectList::Add(std::unique_ptr<AfterEffect> effect)
{
    if (effect == nullptr) return;
    const std::uint32_t id = effect->id;
    m_effects[id] = std::move(effect);
}

AfterEffect* AfterEffectList::Find(std::uint32_t id) const
{
    const auto it = m_effects.find(id);
    return it != m_effects.end() ? it->second.get() : nullptr;
}

HRESULT AfterEffectList::RequestFadeOut(std::uint32_t id)
{
    AfterEffect* effect = Find(id);
    if (effect == nullptr) return E_FAIL;
    effect->RequestFadeOut();
    return S_OK;
}

void AfterEffectList::CollectFullViewportOverlays(Buffer<AfterEffect*>& out) const
{
    out.Clear();
    for (const auto& entry : m_effects) {
        if (entry.second->GetKind() != 4) continue;
        AfterEffectMaterial* material = static_cast<OverlayAfterEffect&>(*entry.second).material;
        if (material == nullptr) continue;
        material->RefreshIfNeeded();
        if ((material->GetFlags() & 0x400u) != 0) out.Add(entry.second.get());
    }
}
