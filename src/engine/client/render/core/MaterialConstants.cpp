// RenderDevice's material, light and skinning constants.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"

namespace materialconstants_detail {

// Upper bound on palette entries for the three skin matrix writers; at 12 floats each, a full
// palette takes 780 floats.
constexpr std::uint32_t kSkinEntries = 65;
constexpr std::uint32_t kBlendOne = 2;
constexpr std::uint32_t kBlendSourceAlpha = 5;

void Identity(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Transposes the matrix and keeps three rows of four floats. The translation in m[12] to m[14]
// lands in entry[3], entry[7] and entry[11]; m[3], m[7], m[11] and m[15] are dropped, so the
// matrix has to be affine.
void WriteSkinEntry(float* entry, const RenderMatrix& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r * 4 + c] = m[static_cast<std::size_t>(c * 4 + r)];
}

} // namespace materialconstants_detail

using namespace materialconstants_detail;

// Looks the constant up by name on each call and gives null for an unknown name, which is why
// callers test the pointer before writing.
float* RenderDevice::ConstantSlot(const char* name)
{
    const ShaderConstantRecord* record = FindShaderConstant(name);
    return record != nullptr ? m_state.Slot(record->id) : nullptr;
}

// Kinds 1 and 8 ignore the stage's own texture and take shared target 0 or 1. Kind 5 gives null
// and kind 13 gives the stage's texture, so callers must accept null.
TexturePort* RenderDevice::ResolveMaterialTexture(const MaterialStage& stage)
{
    switch (stage.textureKind) {
    case 1: return GetRenderNeighbours().GetSharedTargetTexture(0);
    case 8: return GetRenderNeighbours().GetSharedTargetTexture(1);
    case 4:
    case 0: return stage.texture;
    default:
        // The light projector's and the opacity fog's slots, the scene's on-demand textures and
        // the distant scenery's texture (kinds 2, 3, 5-7 and 9-12) have no source in this
        // client; above 12 the slot names its own texture.
        return stage.textureKind > 12 ? stage.texture : nullptr;
    }
}

// Fills the material constant block and the pass states in out. The order matters: colours come
// first because the ambient products, the alpha reference and the light constants are built from
// them, and the depth-only override has to precede the threshold.
void RenderDevice::ApplyMaterialConstants(const MaterialDrawState* instance, const MaterialLayer& layer,
                                          const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset,
                                          bool flagF, double time, bool flagB, MaterialPassOutputs& out)
{
    MaterialConstantBlock& m = m_material;
    for (int i = 0; i < 4; ++i)
        m.diffuseColor[static_cast<std::size_t>(i)] =
            layer.diffuse[static_cast<std::size_t>(i)] * tint[static_cast<std::size_t>(i)];
    for (int i = 0; i < 3; ++i)
        m.ambientLight[static_cast<std::size_t>(i)] =
            m_state.baseAmbient[static_cast<std::size_t>(i)] + ambientOffset[static_cast<std::size_t>(i)];
    // Only the colour channels are multiplied by the light; alpha passes through unchanged.
    m.diffuseTimesAmbientLight = {m.diffuseColor[0] * m.ambientLight[0], m.diffuseColor[1] * m.ambientLight[1],
                                  m.diffuseColor[2] * m.ambientLight[2], m.diffuseColor[3]};
    // Without this shader constant the product keeps its value from an earlier call.
    if (const float* hemi = ConstantSlot("c_HemisphericAmbientLight"))
        for (int i = 0; i < 3; ++i)
            m.diffuseTimesHemisphericAmbientLight[static_cast<std::size_t>(i)] =
                m.diffuseColor[static_cast<std::size_t>(i)] * hemi[i];
    m.specularPower = layer.specularPower ? layer.specularPower(time) : 0.0f;
    m.extraColor = layer.extra;
    // The layer's specular colour is used untinted unless the instance has an animation record or
    // the layer has flag 0x8. In those cases it is tinted, and a power below 0.5 replaces it with
    // black first.
    if ((instance == nullptr || !instance->hasAnimationRecord) && (layer.flags & 0x8) == 0) {
        m.specularColor = layer.specular;
    } else {
        const std::array<float, 4> base = m.specularPower < 0.5f ? std::array<float, 4>{0, 0, 0, 1} : layer.specular;
        for (int i = 0; i < 4; ++i)
            m.specularColor[static_cast<std::size_t>(i)] =
                base[static_cast<std::size_t>(i)] * tint[static_cast<std::size_t>(i)];
    }
    // Scaled only after the 0.5 test above, so the device-wide scale cannot change which specular
    // colour was chosen.
    m.specularPower *= m_state.specularPowerScale;
    m.dyeColor = layer.dye;

    out.alphaTest = layer.alphaTest;
    out.depthWrite = layer.depthWrite;
    out.depthFunction = layer.depthFunction;
    out.cullMode = layer.cullMode;
    // u is the alpha reference, adjusted below and stored as the threshold; a layer without an
    // alpha function starts at 1.
    float u = layer.alpha ? layer.alpha(time) : 1.0f;
    // Decided before alphaTest can be cleared below. A pass whose test is switched off later
    // therefore gets threshold 0, not the -1 that marks a pass where alpha plays no part.
    const bool alphaApplies = out.alphaTest != 0 || (layer.sourceBlend == kBlendSourceAlpha && !flagB);
    const RenderOptionValues& o = RenderOptions();
    bool coverage = false;
    // Alpha to coverage leaves the reference, the diffuse alpha and the depth write as the layer
    // gave them, because all the adjustments sit in the other branch.
    if (alphaApplies && out.alphaTest != 0 && o.AlphaToCoverage) {
        coverage = true;
    } else if (!(instance != nullptr && instance->hasAnimationRecord && instance->animationCount2 != 0 &&
                 m_displayColourWord != 0 && m_displayColourWord != 0xFFFFFF)) {
        // Turns off both alpha test and depth write, which also skips the reference adjustment
        // below. Layers with destination blend 2 are exempt.
        if (flagF && (o.MaterialDetail == 1 || out.alphaTest == 0) && layer.destinationBlend != kBlendOne) {
            out.alphaTest = 0;
            out.depthWrite = 0;
        }
        if (alphaApplies && out.alphaTest != 0) {
            const float d = m.diffuseColor[3];
            if (flagF) {
                m.diffuseColor[3] = 1.0f;
                // Moves the reference toward 1 as the material's alpha d falls, while the diffuse
                // alpha itself is fixed at 1. With u = 0.4 and d = 0.5 the reference becomes 0.4 +
                // 0.5 * 0.6 = 0.7; with d = 1 it stays 0.4.
                u = u + (1.0f - d) * (1.0f - u);
            } else if (out.depthWrite != 0) {
                // The reference shrinks with the material's alpha: u = 0.5 and d = 0.5 give 0.25.
                u = u * d;
            } else if (d < 0.9f) {
                out.alphaTest = 0;
            }
        }
    }
    // Overrides whatever the layer and the branches above chose, and comes before the threshold so
    // that the cleared alpha test is seen there.
    if (m_depthOnlyPass) {
        out.depthWrite = 0;
        out.alphaTest = 0;
        out.depthFunction = 2;
    }
    if (alphaApplies)
        m.alphaTestThreshold = out.alphaTest != 0 ? std::nearbyint(u * 255.0f) / 255.0f : 0.0f;
    else
        m.alphaTestThreshold = -1.0f;
    out.alphaToCoverage = coverage;
    // The device state is touched only when the card supports it and multisampling is on, but out
    // reports the choice either way.
    if (m_caps.alphaToCoverage && m_multisampleLevel != 0) SetAlphaToCoverage(coverage);
    // Swaps modes 2 and 3; any other mode, such as one without culling, stays as it is.
    if (m_flipCulling) {
        if (out.cullMode == 2)
            out.cullMode = 3;
        else if (out.cullMode == 3)
            out.cullMode = 2;
    }
    m.alphaBlend = out.depthWrite != 0;
    // Has to follow the colour work above, since UpdateLightConstants multiplies the lights by the
    // diffuse and specular colours just stored.
    if (instance != nullptr && instance->Animates()) {
        UpdateLightConstants();
        ComposeTextureMatrices(layer, time);
    }
}

// Multiplies the lights by the current material colours and brings light 0 into model space. Each
// constant is written only if its name is known, and the colour writes fill three floats, leaving
// the fourth of each group untouched.
void RenderDevice::UpdateLightConstants()
{
    if (m_state.lights.empty()) return;
    const RenderLightRecord& L = m_state.lights[0];
    const std::array<float, 4>& Dm = m_material.diffuseColor;
    const std::array<float, 4>& Sm = m_material.specularColor;
    if (float* c = ConstantSlot("c_Light0_DiffuseColorAndSquaredRange"))
        for (int i = 0; i < 3; ++i)
            c[i] = L.colour[static_cast<std::size_t>(i)];
    if (float* c = ConstantSlot("c_Light0_DiffuseColorTimesMatColorAndSquaredRange"))
        for (int i = 0; i < 3; ++i)
            c[i] = L.colour[static_cast<std::size_t>(i)] * Dm[static_cast<std::size_t>(i)];
    if (float* c = ConstantSlot("c_Light0_SpecularColorTimesMatColor"))
        for (int i = 0; i < 3; ++i)
            c[i] = Sm[static_cast<std::size_t>(i)] * L.specular[static_cast<std::size_t>(i)];
    const float* M = m_state.Slot(kConstModelToWorldRotationMatrix);
    if (m_state.directionalLightCount != 0) {
        // Negated so the vector points toward the light. It is transformed as a row vector without
        // the translation in M[12] to M[14], because a direction has no position.
        const float v[3] = {-L.direction[0], -L.direction[1], -L.direction[2]};
        const float w = 1.0f / (v[0] * M[3] + v[1] * M[7] + v[2] * M[11] + 1.0f);
        float r[3];
        for (int c = 0; c < 3; ++c)
            r[c] = (v[0] * M[c] + v[1] * M[4 + c] + v[2] * M[8 + c]) * w;
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        // A vector too short to normalise is stored as zero instead of being divided by a length
        // near zero.
        if (float* c = ConstantSlot("c_Light0_ModelSpaceVertexTowardLightVector"))
            for (int i = 0; i < 3; ++i)
                c[i] = length > 0.000001f ? r[i] / length : 0.0f;
        if (float* c = ConstantSlot("c_DirLightX_DiffuseColorTimesMatColor"))
            for (int i = 0; i < 3; ++i)
                c[i] = L.colour[static_cast<std::size_t>(i)] * Dm[static_cast<std::size_t>(i)];
    } else {
        const float* p = L.position.data();
        // Unlike the direction above, a position takes the translation row and M[15]. For an
        // affine matrix with M[15] = 1, w is 1 and changes nothing.
        const float w = 1.0f / (p[0] * M[3] + p[1] * M[7] + p[2] * M[11] + M[15]);
        if (float* c = ConstantSlot("c_Light0_ModelSpacePositionAndAttenDistSquared")) {
            for (int k = 0; k < 3; ++k)
                c[k] = (p[0] * M[k] + p[1] * M[4 + k] + p[2] * M[8 + k] + M[12 + k]) * w;
            c[3] = L.attenuationDistanceSquared;
        }
    }
    const float* countSlot = ConstantSlot("c_VariablePerVertexPointLightCount");
    float* points = ConstantSlot("c_PointLightX_DiffuseColorTimesMatColorAndSquaredRange");
    if (countSlot == nullptr || points == nullptr) return;
    std::int32_t n = 0;
    // The slot is typed as float but holds an integer's bits, so they are copied; a numeric
    // conversion would give a wrong count.
    std::memcpy(&n, countSlot, sizeof(n));
    // The per-vertex lights are the last n of the directional and point lights. With 1 directional
    // light, 6 point lights and n = 4, first is 3 and lights 3 to 6 are used. A count larger than
    // the total makes first negative, which the loop's range check skips.
    const std::int64_t first = static_cast<std::int64_t>(m_state.directionalLightCount) + m_state.pointLightCount - n;
    // At most eight groups of four floats are written, whatever count the slot holds.
    for (std::int32_t i = 0; i < n && i < 8; ++i) {
        const std::int64_t index = first + i;
        if (index < 0 || index >= static_cast<std::int64_t>(m_state.lights.size())) continue;
        const RenderLightRecord& light = m_state.lights[static_cast<std::size_t>(index)];
        for (int k = 0; k < 3; ++k)
            points[i * 4 + k] = light.colour[static_cast<std::size_t>(k)] * Dm[static_cast<std::size_t>(k)];
    }
}

// Transforms naming the same matrix are chained in list order, using the constant slot itself as
// the working copy. Matrices that no transform names keep their earlier contents.
void RenderDevice::ComposeTextureMatrices(const MaterialLayer& layer, double time)
{
    bool touched[4] = {false, false, false, false};
    for (const MaterialTransform& t : layer.textureTransforms) {
        // Material data names the matrix; an index outside the four matrices would write past them.
        if (t.index > 3 || !t.apply) continue;
        // Relies on the four texture matrix ids being consecutive.
        float* slot = m_state.Slot(kConstTextureMatrix0 + t.index);
        if (slot == nullptr) continue;
        RenderMatrix m;
        // The first transform of a matrix starts from identity, because the slot still holds the
        // transposed result of an earlier call; later ones continue from what the slot holds.
        if (!touched[t.index]) {
            Identity(m.data());
            touched[t.index] = true;
        } else {
            std::memcpy(m.data(), slot, sizeof(m));
        }
        t.apply(m, time);
        std::memcpy(slot, m.data(), sizeof(m));
    }
    // Transposed only once the whole chain is done; doing it per transform would hand the next one
    // a transposed matrix.
    for (std::uint32_t k = 0; k < 4; ++k) {
        if (!touched[k]) continue;
        float* m = m_state.Slot(kConstTextureMatrix0 + k);
        for (int r = 0; r < 4; ++r)
            for (int c = r + 1; c < 4; ++c)
                std::swap(m[r * 4 + c], m[c * 4 + r]);
    }
}

void RenderDevice::SetSkinMatrices(const RenderMatrix* matrices, std::uint32_t count)
{
    float* palette = m_state.Slot(kConstSkinToModelMatrix);
    if (palette == nullptr) return;
    // Caps the count at 65, so 100 matrices write 65 entries and 10 write 10. Entries beyond the
    // count keep their old values.
    const std::uint32_t n = count > 64 ? kSkinEntries : count;
    for (std::uint32_t i = 0; i < n; ++i)
        WriteSkinEntry(palette + i * 12, matrices[i]);
}

// Updates only the listed entries, with the same index on both sides: index 3 copies matrices[3]
// to palette floats 36 to 47. Indices at or above the count or the palette size are skipped, since
// they would read or write out of bounds.
void RenderDevice::SetSkinMatricesIndexed(const RenderMatrix* matrices, std::uint32_t count,
                                          const std::uint8_t* indices, std::size_t indexCount)
{
    float* palette = m_state.Slot(kConstSkinToModelMatrix);
    if (palette == nullptr) return;
    const std::uint32_t limit = count >= kSkinEntries ? kSkinEntries : count;
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] < limit) WriteSkinEntry(palette + indices[i] * 12, matrices[indices[i]]);
}

// Writes the identity in the three-row layout of WriteSkinEntry, with zero translation, so the
// first count entries leave vertices where they are.
void RenderDevice::ResetSkinMatrices(std::uint32_t count)
{
    float* palette = m_state.Slot(kConstSkinToModelMatrix);
    if (palette == nullptr) return;
    static const float kIdentityRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (std::uint32_t i = 0; i < std::min(count, kSkinEntries); ++i)
        std::memcpy(palette + i * 12, kIdentityRows, sizeof(kIdentityRows));
}

// The option and shader tier 3 are required even with force; force only bypasses the last line's
// conditions, any one of which is enough.
bool RenderDevice::UseGpuSkinning(bool force)
{
    const RenderOptionValues& o = RenderOptions();
    if (!o.GPUSkinning || m_features.shaderTier < 3) return false;
    return force || AreShadowMapsActive() || o.StencilShadows == 0 || o.DialBackGraphics;
}

bool RenderDevice::AreShadowMapsActive()
{
    if (!IsDirect3D10Or11() || RenderOptions().ShadowMapQuality == 0) return false;
    // The starting values are ones the final test rejects, so a field the lookup leaves unset
    // counts as no position.
    std::uint32_t region = 0;
    std::uint8_t x = 0xFF, y = 0xFF;
    std::uint16_t cell = 0xFFFF;
    if (!GetRenderNeighbours().GetShadowReferencePosition(region, x, y, cell)) return false;
    // An outdoor position of a loaded landblock: inside cells have no shadow maps.
    return region != 0 && x != 0xFF && y != 0xFF && cell == 0;
}

// Undoes BeginOcclusionDraw: restores the fill mode and colour writes, clears the occlusion flag
// and lets the default layers be forgotten if that hook is installed.
void RenderDevice::ResetMaterialState()
{
    SetFillMode(m_wireframe ? 2 : 3);
    SetColorWriteMask(7);
    m_occlusionDraw = false;
    if (auto forget = GetDefaultMaterialHooks().forgetDefaultLayers) forget();
}

// The device states and the flag are set before the hooks are consulted, so they stay in force
// even if a hook is absent or fails; only the layer selection is skipped then.
void RenderDevice::BeginOcclusionDraw(bool secondary, std::uint32_t)
{
    SetColorWriteMask(0);
    SetFillMode(3);
    m_occlusionDraw = true;
    const DefaultMaterialHooks& hooks = GetDefaultMaterialHooks();
    if (hooks.ensureOcclusionDrawInstance == nullptr || !hooks.ensureOcclusionDrawInstance()) return;
    if (hooks.selectDefaultLayer != nullptr) hooks.selectDefaultLayer(*this, secondary, 0);
}

void RenderDevice::BeginOcclusionQueryDraw()
{
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With an identity world matrix the query geometry is taken as already being in world space.
    SetWorldMatrix(kIdentity);
    SetColorWriteMask(0);
    if (auto apply = GetDefaultMaterialHooks().applyOcclusionQueryPass) apply(*this);
}

// Returns a reference to one shared instance, created on the first call, so hooks assigned through
// it are seen by all later callers.
DefaultMaterialHooks& GetDefaultMaterialHooks()
{
    static DefaultMaterialHooks hooks;
    return hooks;
}
