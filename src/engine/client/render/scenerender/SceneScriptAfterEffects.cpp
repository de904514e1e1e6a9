/*
 * Turns script effect nodes into entries of an AfterEffectList. Each Start method asks m_list for
 * the list at the moment of the call, converts the node's ramp times and strength through
 * TimingOf, and passes them with the node's own fields to the list call for that kind of effect,
 * along with the handle to fill. Remove later takes such a handle to request the fade-out. One
 * static adapter serves the scene's list, and InstallSceneScriptAfterEffects registers or
 * unregisters it.
 */
#include "engine/client/render/scenerender/SceneScriptAfterEffects.h"

#include <array>

#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace {

// Shared by all five Start methods, so a change here alters the envelope of every kind of effect.
// A node with ramp-in 1, sustain 2 and ramp-out 3 gives fadeIn 1, visible 2 and fadeOut 3; the
// strength passes through unscaled.
AfterEffectTiming TimingOf(const AfterEffectScriptNode& node, bool transient, float strength)
{
    AfterEffectTiming timing;
    // The effect's own clock is the node's local timing; a transient effect's timer runs out
    // after its sustain, a persistent one holds until removed.
    timing.persistent = node.useLocalTiming;
    timing.flag = transient;
    timing.fadeIn = node.rampInTime;
    timing.visible = node.sustainTime;
    timing.fadeOut = node.rampOutTime;
    // The list keeps its effects in this order.
    timing.blendMode = static_cast<std::uint32_t>(node.priority);
    timing.strength = strength;
    return timing;
}

std::array<float, 4> Channels(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Fills the four values from at to at + 3 in r, g, b, a order, so the caller must keep that range
// inside the block. With at = 14 it writes 14 to 17, and the next free index is 18.
void PutColor(EnvironmentLightingBlock& block, std::size_t at, const Color& c)
{
    const std::array<float, 4> channels = Channels(c);
    for (std::size_t i = 0; i < 4; ++i)
        block.values[at + i] = channels[i];
}

AfterEffectList* SceneList()
{
    return GetSceneAfterEffectList();
}

// Holds the address of SceneList rather than a list, so this object can be built before a scene
// list exists and each call sees the current one.
AfterEffectListScriptAdapter g_sceneAdapter(&SceneList);

} // namespace

HRESULT AfterEffectListScriptAdapter::StartBloom(const BloomAfterEffectScriptNode& node, bool transient, float strength,
                                                 Handle& handle)
{
    AfterEffectList* list = m_list();
    // This return comes before handle is touched, so a caller must look at the result before using
    // the handle.
    if (list == nullptr) return E_UNEXPECTED;
    return list->CreateCurveEffect(TimingOf(node, transient, strength), node.bloomAmount, Channels(node.bloomColor),
                                   handle);
}

HRESULT AfterEffectListScriptAdapter::StartOverlay(const OverlayAfterEffectScriptNode& node, bool transient,
                                                   float strength, Handle& handle)
{
    AfterEffectList* list = m_list();
    if (list == nullptr) return E_UNEXPECTED;
    OverlayAfterEffectRecord record;
    record.timing = TimingOf(node, transient, strength);
    record.textureId = node.overlayTexture;
    record.materialId = node.overlayMaterial;
    record.flagByte = node.overlayUseTextureAlpha;
    record.colourCurve = node.overlayOpacity;
    record.colour = Channels(node.overlayColor);
    // The four slots are positional: translation in U and V first, then scale in U and V.
    record.parameters[0] = node.overlayUTranslate;
    record.parameters[1] = node.overlayVTranslate;
    record.parameters[2] = node.overlayUScale;
    record.parameters[3] = node.overlayVScale;
    record.trailingFlag = node.overlayOpacityBlendsColorFromBlack;
    return list->CreateOverlayEffect(record, handle);
}

HRESULT AfterEffectListScriptAdapter::StartMotionBlur(const MotionBlurAfterEffectScriptNode& node, bool transient,
                                                      float strength, Handle& handle)
{
    AfterEffectList* list = m_list();
    if (list == nullptr) return E_UNEXPECTED;
    return list->CreateTripleCurveEffect(TimingOf(node, transient, strength), node.motionBlurAmount,
                                         node.motionBlurHorizontalScaleSpeed, node.motionBlurVerticalScaleSpeed,
                                         handle);
}

HRESULT AfterEffectListScriptAdapter::StartDepthFog(const DepthFogAfterEffectScriptNode& node, bool transient,
                                                    float strength, Handle& handle)
{
    AfterEffectList* list = m_list();
    if (list == nullptr) return E_UNEXPECTED;
    return list->CreateTintEffect(TimingOf(node, transient, strength), Channels(node.depthFogColor),
                                  node.depthFogNearDistance, node.depthFogFarDistance, node.depthFogSkyAmount, handle);
}

HRESULT AfterEffectListScriptAdapter::StartCustomLighting(const CustomLightingAfterEffectScriptNode& node,
                                                          bool transient, float strength, Handle& handle)
{
    AfterEffectList* list = m_list();
    if (list == nullptr) return E_UNEXPECTED;
    // The block holds the lighting in the order the scene keeps it.
    const CustomLightingParams& p = node.lighting;
    EnvironmentLightingBlock block;
    // The writes below cover values 0 to 27 without a gap or overlap, four indices for a colour
    // and one for a single number. Widening or inserting an entry therefore shifts every index
    // after it.
    PutColor(block, 0, p.darkLightTopColor);
    PutColor(block, 4, p.darkLightFrontColor);
    block.values[8] = p.darkLightFrontRange;
    block.values[9] = p.darkLightFrontFalloff;
    block.values[10] = p.brightLightRimBehindDistance;
    block.values[11] = p.brightLightRimSideDistance;
    block.values[12] = p.brightLightRimAboveDistance;
    block.values[13] = p.brightLightRimRange;
    PutColor(block, 14, p.brightLightFrontColor);
    block.values[18] = p.brightLightFrontRange;
    block.values[19] = p.brightLightFrontFalloff;
    PutColor(block, 20, p.upperAmbientLight);
    PutColor(block, 24, p.lowerAmbientLight);
    // The node's switch for replacing the scene's lighting travels in the field named black.
    block.black = p.replaceSceneLighting;
    // Group colours are stored under the group's key, so the order in which the groups are walked
    // does not matter.
    for (auto it = p.groups.Begin(); it != p.groups.End(); ++it)
        block.colours[it->key] = Channels(it->value);
    return list->AddEnvironmentOverride(TimingOf(node, transient, strength), block, handle);
}

HRESULT AfterEffectListScriptAdapter::Remove(Handle handle)
{
    AfterEffectList* list = m_list();
    // The list is looked up again here, so a removal that comes when there is no list gets
    // E_UNEXPECTED instead of reaching a stale pointer.
    return list != nullptr ? list->RequestFadeOut(handle) : E_UNEXPECTED;
}

void InstallSceneScriptAfterEffects(bool install)
{
    // Null unregisters the adapter. It has static storage, so the registered pointer needs no
    // owner to delete it.
    SetScriptAfterEffects(install ? &g_sceneAdapter : nullptr);
}
