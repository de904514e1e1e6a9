/*
 * Sends Direct3D 9 state to the device only when it differs from the value recorded as last set.
 * The cached setters compare with a field, call the device and then store the value, while m_force
 * makes them skip the comparison. Attach supplies the device and its capabilities,
 * ApplyDeviceDefaults writes a baseline straight to the device, and ResetStateCache forces a known
 * set of values into both device and cache. Values are recorded even with no device attached, so
 * the cache describes a device only after a reset with that device in place. State changed on the
 * device by other means goes unnoticed.
 */
#include "engine/client/render/d3d9/D3D9StateCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform::d9;

namespace d3d9statecache_detail {

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Packs RGBA floats into Direct3D's ARGB order. Channels are truncated, not rounded: {1, 0.5, 0,
// 1} gives 255, 127, 0 and alpha 255, so 0xFFFF7F00. Inputs should lie in 0 to 1, because the mask
// wraps larger values instead of clamping them.
std::uint32_t PackFogColour(const std::array<float, 4>& c)
{
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 255.0f)) & 0xFF;
    };
    return (channel(c[3]) << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

// The tolerance is about a twentieth of one 8-bit colour step (1/255 is roughly 0.0039), so tiny
// float noise in the fog colour causes no device call.
bool ApproxEquals(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) > 0.0002f) return false;
    return true;
}

constexpr std::uint32_t kBlendOne = 2;
constexpr std::uint32_t kBlendZero = 1;
constexpr std::uint32_t kCmpAlways = 8;
constexpr std::uint32_t kTopDisable = 1;
constexpr std::uint32_t kTopSelectArg1 = 2;

} // namespace d3d9statecache_detail

using namespace d3d9statecache_detail;

// Only stores its arguments: nothing is sent and the cached values stay as they were. They may not
// match a newly attached device until ResetStateCache has run.
void D3D9StateCache::Attach(IDirect3DDevice9* device, const D3D9StateCaps& caps)
{
    m_device = device;
    m_caps = caps;
}

// Returns the cached fields to their initial values without a device call. Capabilities, device
// and the filtering setting are carried across the assignment, and any new field that must survive
// has to be saved and restored in the same way. The fog colour is set last because its default
// comes from the capabilities.
void D3D9StateCache::Reinitialise()
{
    const D3D9StateCaps caps = m_caps;
    IDirect3DDevice9* device = m_device;
    const std::uint32_t filtering = textureFiltering;
    *this = D3D9StateCache();
    m_caps = caps;
    m_device = device;
    textureFiltering = filtering;
    m_fogColour = m_caps.defaultFogColour;
}

void D3D9StateCache::RenderState(D3DRENDERSTATETYPE state, std::uint32_t value)
{
    if (m_device != nullptr) m_device->SetRenderState(state, value);
}

// The reference must be the field that belongs to this state. Pairing a field with two states
// would let a change of one suppress the other.
void D3D9StateCache::SetCached(std::uint32_t& cache, D3DRENDERSTATETYPE state, std::uint32_t value)
{
    if (!m_force && cache == value) return;
    RenderState(state, value);
    cache = value;
}

void D3D9StateCache::SetCachedByte(std::uint8_t& cache, D3DRENDERSTATETYPE state, std::uint32_t value)
{
    // Narrowing comes before the comparison, so cache and device see the same 8-bit value: 256
    // becomes 0 in both. Wider values need SetCached.
    const auto byte = static_cast<std::uint8_t>(value);
    if (!m_force && cache == byte) return;
    RenderState(state, byte);
    cache = byte;
}

// Compares bits rather than values, for the reasons given at FloatBits.
void D3D9StateCache::SetCachedFloat(float& cache, D3DRENDERSTATETYPE state, float value)
{
    if (!m_force && FloatBits(cache) == FloatBits(value)) return;
    RenderState(state, FloatBits(value));
    cache = value;
}

void D3D9StateCache::SetFillMode(std::uint32_t mode)
{
    SetCached(m_fillMode, D3DRS_FILLMODE, mode);
}

// A null rect turns the test off and leaves the last rectangle in place. Only the enable flag is
// filtered; a given rectangle is sent on each call, even if it equals m_scissorRect. Without the
// capability nothing is sent or recorded.
void D3D9StateCache::SetScissor(const RECT* rect)
{
    if (!m_caps.scissorTest) return;
    SetCachedByte(m_scissor, D3DRS_SCISSORTESTENABLE, rect != nullptr ? 1 : 0);
    if (rect != nullptr && m_device != nullptr) {
        m_device->SetScissorRect(rect);
        m_scissorRect = *rect;
    }
}

void D3D9StateCache::SetColorWriteMask(std::uint32_t mask)
{
    if (!m_force && m_colourWriteMask == mask) return;
    // The mask is recorded even when the device cannot take it, so the cache holds what was asked
    // for and repeated requests stop at the comparison.
    if (m_caps.colorWriteMasks) RenderState(D3DRS_COLORWRITEENABLE, mask);
    m_colourWriteMask = mask;
}

// Sprite and scale enable travel together under one cached flag, so neither state should be set on
// its own elsewhere.
void D3D9StateCache::SetPointSprites(bool on)
{
    if (!m_force && m_pointSprites == static_cast<std::uint8_t>(on)) return;
    RenderState(D3DRS_POINTSPRITEENABLE, on ? 1 : 0);
    RenderState(D3DRS_POINTSCALEENABLE, on ? 1 : 0);
    m_pointSprites = on ? 1 : 0;
}

void D3D9StateCache::SetPointSize(float size)
{
    SetCachedFloat(m_pointSize, D3DRS_POINTSIZE, size);
}

void D3D9StateCache::SetMultisampleAntialias(bool on)
{
    if (!m_caps.multisample) return;
    SetCachedByte(m_multisample, D3DRS_MULTISAMPLEANTIALIAS, on ? 1 : 0);
}

void D3D9StateCache::SetCcwStencilZFail(std::uint32_t op)
{
    SetCached(m_ccwZFail, D3DRS_CCW_STENCILZFAIL, op);
}
void D3D9StateCache::SetCcwStencilFail(std::uint32_t op)
{
    SetCached(m_ccwFail, D3DRS_CCW_STENCILFAIL, op);
}
void D3D9StateCache::SetCcwStencilPass(std::uint32_t op)
{
    SetCached(m_ccwPass, D3DRS_CCW_STENCILPASS, op);
}
void D3D9StateCache::SetCcwStencilFunc(std::uint32_t func)
{
    SetCached(m_ccwFunc, D3DRS_CCW_STENCILFUNC, func);
}
void D3D9StateCache::SetStencilZFail(std::uint32_t op)
{
    SetCached(m_zFail, D3DRS_STENCILZFAIL, op);
}
void D3D9StateCache::SetStencilEnable(bool on)
{
    SetCachedByte(m_stencilEnable, D3DRS_STENCILENABLE, on ? 1 : 0);
}
void D3D9StateCache::SetStencilFail(std::uint32_t op)
{
    SetCached(m_fail, D3DRS_STENCILFAIL, op);
}
void D3D9StateCache::SetStencilPass(std::uint32_t op)
{
    SetCached(m_pass, D3DRS_STENCILPASS, op);
}
void D3D9StateCache::SetStencilRef(std::uint8_t ref)
{
    SetCachedByte(m_stencilRef, D3DRS_STENCILREF, ref);
}
void D3D9StateCache::SetStencilFunc(std::uint32_t func)
{
    SetCached(m_func, D3DRS_STENCILFUNC, func);
}
void D3D9StateCache::SetStencilMask(std::uint8_t mask)
{
    SetCachedByte(m_stencilMask, D3DRS_STENCILMASK, mask);
}
void D3D9StateCache::SetStencilWriteMask(std::uint8_t mask)
{
    SetCachedByte(m_stencilWriteMask, D3DRS_STENCILWRITEMASK, mask);
}

// As with the colour mask, the request is recorded even without the capability, and only the
// device call is skipped.
void D3D9StateCache::SetTwoSidedStencil(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (!m_force && m_twoSided == value) return;
    if (m_caps.twoSidedStencil) RenderState(D3DRS_TWOSIDEDSTENCILMODE, value);
    m_twoSided = value;
}

// Direct3D 9 has no render state of its own for this, so a four-letter code is written into an
// unrelated state that the driver watches. atocMethod picks the carrier: the tessellation state,
// where 0 means off, or the point size state, which has separate codes for on and off. These
// writes bypass m_pointSize.
void D3D9StateCache::SetAlphaToCoverage(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (!m_force && m_alphaToCoverage == value) return;
    if (m_caps.alphaToCoverage) {
        if (m_caps.atocMethod)
            RenderState(D3DRS_ADAPTIVETESS_Y, on ? FourLetters('A', 'T', 'O', 'C') : 0);
        else
            RenderState(D3DRS_POINTSIZE, on ? FourLetters('A', '2', 'M', '1') : FourLetters('A', '2', 'M', '0'));
    }
    m_alphaToCoverage = value;
}

// Uses the same carrier state as the ATOC path above, D3DRS_ADAPTIVETESS_Y, so the device holds
// whichever of the two wrote last.
void D3D9StateCache::SetTransparencySupersampling(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    if (!m_force && m_supersampling == value) return;
    if (m_caps.supersampling) RenderState(D3DRS_ADAPTIVETESS_Y, on ? FourLetters('S', 'S', 'A', 'A') : 0);
    m_supersampling = value;
}

// The number of texture stages that may be bound: a device reporting 4 gives 4, one reporting 16
// gives 8. The upper bound matches the eight stages the reset loop walks.
std::uint32_t D3D9StateCache::StageLimit() const
{
    return std::min<std::uint32_t>(m_caps.textureBlendStages, 8);
}

void D3D9StateCache::UnbindTextures()
{
    for (std::uint32_t stage = 0; stage < StageLimit(); ++stage) {
        // Skips stages recorded as empty, so a repeated call costs no device calls unless forced.
        if (!m_force && m_stages[stage].texture == nullptr) continue;
        if (m_device != nullptr) m_device->SetTexture(stage, nullptr);
        m_stages[stage].texture = nullptr;
    }
}

void D3D9StateCache::SetAlphaTest(std::uint8_t on)
{
    SetCachedByte(m_alphaTest, D3DRS_ALPHATESTENABLE, on);
}
void D3D9StateCache::SetAlphaFunc(std::uint32_t func)
{
    SetCached(m_alphaFunc, D3DRS_ALPHAFUNC, func);
}
void D3D9StateCache::SetAlphaRef(std::uint32_t ref)
{
    SetCached(m_alphaRef, D3DRS_ALPHAREF, ref);
}

// Blending is switched off when the factors are One and Zero, since source * 1 + destination * 0
// is just the source: (2, 1) disables it and any other pair enables it. The operation takes no
// part in that choice. The factors are still sent while blending is off, which keeps their cache
// entries exact.
void D3D9StateCache::SetBlend(std::uint32_t source, std::uint32_t destination, std::uint32_t operation)
{
    SetCached(m_sourceBlend, D3DRS_SRCBLEND, source);
    SetCached(m_destBlend, D3DRS_DESTBLEND, destination);
    if (m_force || m_blendOp != operation) {
        if (m_caps.blendOperations) RenderState(D3DRS_BLENDOP, operation);
        m_blendOp = operation;
    }
    const bool blend = !(source == kBlendOne && destination == kBlendZero);
    SetCachedByte(m_alphaBlend, D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
}

void D3D9StateCache::SetCullMode(std::uint32_t mode)
{
    SetCached(m_cull, D3DRS_CULLMODE, mode);
}

// The two values have separate capabilities and are compared separately, so changing one does not
// send the other again. Both are recorded even when unsupported.
void D3D9StateCache::SetDepthBias(float slopeScale, float bias)
{
    if (m_force || FloatBits(m_slopeBias) != FloatBits(slopeScale)) {
        if (m_caps.slopeScaleDepthBias) RenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(slopeScale));
        m_slopeBias = slopeScale;
    }
    if (m_force || FloatBits(m_depthBias) != FloatBits(bias)) {
        if (m_caps.depthBias) RenderState(D3DRS_DEPTHBIAS, FloatBits(bias));
        m_depthBias = bias;
    }
}

// Derives the depth enable from the write flag and the compare function. With the depth buffer
// disabled Direct3D 9 writes no depth either, so "always" with writes on still needs it enabled.
// Write 1 and func 8 give 1, write 0 and func 4 give 1, write 0 and func 8 give 0.
void D3D9StateCache::SetDepthEnable()
{
    SetCachedByte(m_depthEnable, D3DRS_ZENABLE, (m_depthWrite == 1 || m_depthFunc != kCmpAlways) ? 1 : 0);
}

void D3D9StateCache::SetDepthFunc(std::uint32_t func)
{
    SetCached(m_depthFunc, D3DRS_ZFUNC, func);
    // The enable depends on the function just stored, so it must be worked out after SetCached.
    SetDepthEnable();
}

// Pass 0 or 1: SetDepthEnable compares the stored value with 1 exactly. The enable is derived
// again after the store, as in SetDepthFunc.
void D3D9StateCache::SetDepthWrite(std::uint8_t on)
{
    SetCachedByte(m_depthWrite, D3DRS_ZWRITEENABLE, on);
    SetDepthEnable();
}

void D3D9StateCache::SetFogEnable(std::uint8_t on)
{
    SetCachedByte(m_fogEnable, D3DRS_FOGENABLE, on);
}

// The comparison is with the last colour sent, not the last one requested. A slow fade in steps
// below the tolerance therefore adds up and is sent once the total difference in a channel passes
// 0.0002. The distances are compared bit for bit.
void D3D9StateCache::SetFog(const std::array<float, 4>& colour, float start, float end)
{
    if (m_force || !ApproxEquals(m_fogColour, colour)) {
        RenderState(D3DRS_FOGCOLOR, PackFogColour(colour));
        m_fogColour = colour;
    }
    SetCachedFloat(m_fogStart, D3DRS_FOGSTART, start);
    SetCachedFloat(m_fogEnd, D3DRS_FOGEND, end);
}

// Mode 0 forces the mask to 0 whatever enableMask says. Planes are uploaded only when the mode
// number changes or under m_force, so a mode must stand for one set of planes: new planes under an
// unchanged mode do not reach the device. Only planes whose mask bit is set are sent; a mask of
// 0x5 uploads planes 0 and 2.
void D3D9StateCache::SetClipPlaneMode(std::uint32_t mode, std::uint32_t enableMask,
                                      const std::array<std::array<float, 4>, 4>& planes)
{
    const std::uint32_t mask = mode == 0 ? 0 : enableMask;
    if (m_force || m_clipMode != mode || m_clipMask != mask) {
        RenderState(D3DRS_CLIPPLANEENABLE, mask);
        m_clipMask = mask;
    }
    if (mode != 0 && (m_force || m_clipMode != mode) && m_device != nullptr)
        for (std::uint32_t i = 0; i < 4; ++i)
            if ((mask & (1u << i)) != 0) m_device->SetClipPlane(i, planes[i].data());
    // Stored last because both tests above need the previous mode. The field is 8 bits wide, so a
    // mode above 255 would never match it.
    m_clipMode = static_cast<std::uint8_t>(mode);
}

// Not cached: the whole structure goes to the device on each call.
void D3D9StateCache::SetMaterial(const D3DMATERIAL9& material)
{
    if (m_device != nullptr) m_device->SetMaterial(&material);
}

void D3D9StateCache::SetSpecularFromVertex(bool on)
{
    SetCached(m_specularSource, D3DRS_SPECULARMATERIALSOURCE, on ? 2 : 0);
}

void D3D9StateCache::SetSpecularEnable(std::uint8_t on)
{
    SetCachedByte(m_specularEnable, D3DRS_SPECULARENABLE, on);
}

void D3D9StateCache::SetTextureFactor(std::uint32_t colour)
{
    SetCached(m_textureFactor, D3DRS_TEXTUREFACTOR, colour);
}

void D3D9StateCache::SetAmbient(std::uint32_t colour)
{
    SetCached(m_ambient, D3DRS_AMBIENT, colour);
}

// The specular source is left out because SetSpecularFromVertex owns it.
void D3D9StateCache::SetMaterialSources(std::uint32_t diffuse, std::uint32_t ambient, std::uint32_t emissive)
{
    SetCached(m_diffuseSource, D3DRS_DIFFUSEMATERIALSOURCE, diffuse);
    SetCached(m_ambientSource, D3DRS_AMBIENTMATERIALSOURCE, ambient);
    SetCached(m_emissiveSource, D3DRS_EMISSIVEMATERIALSOURCE, emissive);
}

void D3D9StateCache::SetLighting(std::uint8_t on)
{
    SetCachedByte(m_lighting, D3DRS_LIGHTING, on);
}

// An index past the tracked lights is ignored without a device call.
void D3D9StateCache::SetLightEnable(std::uint32_t index, bool on)
{
    if (index >= m_lights.size()) return;
    const std::uint8_t value = on ? 1 : 0;
    if (!m_force && m_lights[index] == value) return;
    if (m_device != nullptr) m_device->LightEnable(index, value);
    m_lights[index] = value;
}

// The caller must have checked the sampler index and must pass the field of that same sampler and
// type; neither is verified here.
void D3D9StateCache::SetSampler(std::uint32_t sampler, std::uint32_t& cache, D3DSAMPLERSTATETYPE type,
                                std::uint32_t value)
{
    if (!m_force && cache == value) return;
    if (m_device != nullptr) m_device->SetSamplerState(sampler, type, value);
    cache = value;
}

void D3D9StateCache::SetSamplerAddress(std::uint32_t sampler, std::uint32_t u, std::uint32_t v)
{
    if (sampler >= m_samplers.size()) return;
    SetSampler(sampler, m_samplers[sampler].addressU, D3DSAMP_ADDRESSU, u);
    SetSampler(sampler, m_samplers[sampler].addressV, D3DSAMP_ADDRESSV, v);
}

// Applies the global filtering setting before caching. With the anisotropic setting and both
// capability bits, a request of (2, 2, 2) becomes min 3, mag 3, mip 2; a missing bit leaves that
// filter linear. With the bilinear setting a linear mip filter drops to point. The cache holds the
// substituted values, so after textureFiltering changes, the same request is compared afresh and
// sent. Until such a call is made, the sampler keeps its old filters.
void D3D9StateCache::SetSamplerFilter(std::uint32_t sampler, std::uint32_t min, std::uint32_t mag, std::uint32_t mip)
{
    if (sampler >= m_samplers.size()) return;
    constexpr std::uint32_t kPoint = 1, kLinear = 2, kAnisotropic = 3;
    // Point requests pass through unchanged, so textures that ask for unfiltered sampling keep it
    // under any setting.
    const auto substitute = [&](std::uint32_t filter, std::uint32_t cap) {
        if (filter == kAnisotropic || (filter == kLinear && textureFiltering == kFilteringAnisotropic))
            return (m_caps.textureFilterCaps & cap) != 0 ? kAnisotropic : kLinear;
        return filter;
    };
    min = substitute(min, D3DPTFILTERCAPS_MINFANISOTROPIC);
    mag = substitute(mag, D3DPTFILTERCAPS_MAGFANISOTROPIC);
    if (mip == kLinear && textureFiltering == kFilteringBilinear) mip = kPoint;
    Sampler& s = m_samplers[sampler];
    SetSampler(sampler, s.minFilter, D3DSAMP_MINFILTER, min);
    SetSampler(sampler, s.magFilter, D3DSAMP_MAGFILTER, mag);
    SetSampler(sampler, s.mipFilter, D3DSAMP_MIPFILTER, mip);
}

void D3D9StateCache::SetSamplerAnisotropy(std::uint32_t sampler, std::uint32_t n)
{
    if (sampler >= m_samplers.size()) return;
    SetSampler(sampler, m_samplers[sampler].anisotropy, D3DSAMP_MAXANISOTROPY, n);
}

// The same contract as SetSampler: a checked stage, and the field that matches stage and type.
void D3D9StateCache::SetStage(std::uint32_t stage, std::uint32_t& cache, D3DTEXTURESTAGESTATETYPE type,
                              std::uint32_t value)
{
    if (!m_force && cache == value) return;
    if (m_device != nullptr) m_device->SetTextureStageState(stage, type, value);
    cache = value;
}

// Arguments that the operation does not read are neither sent nor recorded: disable skips both and
// select-arg1 skips the second. Their cache entries thus still describe the device, and a later
// operation that needs them sends them only if they differ. Under m_force all three go out, so the
// reset leaves no argument unknown.
void D3D9StateCache::SetColorStage(std::uint32_t stage, std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2)
{
    if (stage >= m_stages.size()) return;
    Stage& s = m_stages[stage];
    SetStage(stage, s.colourOp, D3DTSS_COLOROP, op);
    if (!m_force && op == kTopDisable) return;
    SetStage(stage, s.colourArg1, D3DTSS_COLORARG1, arg1);
    if (!m_force && op == kTopSelectArg1) return;
    SetStage(stage, s.colourArg2, D3DTSS_COLORARG2, arg2);
}

// Follows the same early exits as SetColorStage. The two operations are cached separately, so
// disabling one does not disable the other.
void D3D9StateCache::SetAlphaStage(std::uint32_t stage, std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2)
{
    if (stage >= m_stages.size()) return;
    Stage& s = m_stages[stage];
    SetStage(stage, s.alphaOp, D3DTSS_ALPHAOP, op);
    if (!m_force && op == kTopDisable) return;
    SetStage(stage, s.alphaArg1, D3DTSS_ALPHAARG1, arg1);
    if (!m_force && op == kTopSelectArg1) return;
    SetStage(stage, s.alphaArg2, D3DTSS_ALPHAARG2, arg2);
}

void D3D9StateCache::SetTexCoordIndex(std::uint32_t stage, std::uint32_t index)
{
    if (stage < m_stages.size()) SetStage(stage, m_stages[stage].texCoordIndex, D3DTSS_TEXCOORDINDEX, index);
}

void D3D9StateCache::SetTextureTransformFlags(std::uint32_t stage, std::uint32_t flags)
{
    if (stage < m_stages.size()) SetStage(stage, m_stages[stage].transformFlags, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
}

// Returns false only when a texture was given but has no device texture to bind; the earlier
// binding then stays in place. A null texture unbinds the stage. A stage beyond StageLimit is
// ignored and still counts as success.
bool D3D9StateCache::SetTexture(std::uint32_t stage, D3D9BindableTexture* texture)
{
    if (stage >= StageLimit()) return true;
    IDirect3DBaseTexture9* d3d = nullptr;
    if (texture != nullptr) {
        d3d = texture->GetBindableTexture();
        if (d3d == nullptr) return false;
    }
    SetDeviceTexture(stage, d3d);
    return true;
}

// Compares raw pointers and takes no reference of its own, so the cache relies on ForgetTexture
// when a texture goes away.
void D3D9StateCache::SetDeviceTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= StageLimit()) return;
    if (!m_force && m_stages[stage].texture == texture) return;
    if (m_device != nullptr) m_device->SetTexture(stage, texture);
    m_stages[stage].texture = texture;
}

// Clears the record in each stage that held this texture, without a device call. Otherwise a later
// texture created at the same address would look already bound and SetDeviceTexture would skip it.
void D3D9StateCache::ForgetTexture(IDirect3DBaseTexture9* texture)
{
    for (Stage& s : m_stages)
        if (s.texture == texture) s.texture = nullptr;
}

// Covers all 16 samplers. The index is signed because the countdown ends at -1, which an unsigned
// index could not reach. The bias is passed as float bits.
void D3D9StateCache::SetMipLodBias(float bias)
{
    for (int sampler = 15; sampler >= 0; --sampler) {
        Sampler& s = m_samplers[static_cast<std::size_t>(sampler)];
        if (!m_force && FloatBits(s.lodBias) == FloatBits(bias)) continue;
        if (m_device != nullptr)
            m_device->SetSamplerState(static_cast<DWORD>(sampler), D3DSAMP_MIPMAPLODBIAS, FloatBits(bias));
        s.lodBias = bias;
    }
}

// Bypasses the cache entirely, so the cached fields may disagree with the device afterwards. For
// instance, after a reset m_depthEnable is 0; this method puts 1 on the device, and an unforced
// request for 0 would then be skipped. Run ResetStateCache after it and before relying on the
// setters. It also covers states that have no cached setter here, such as dithering and the wrap
// modes.
void D3D9StateCache::ApplyDeviceDefaults()
{
    if (m_device == nullptr) return;
    struct Pair {
        D3DRENDERSTATETYPE state;
        std::uint32_t value;
    };
    // Float-valued states in these tables need their bit pattern; a plain 1 would be read as a
    // tiny denormal number.
    const std::uint32_t one = FloatBits(1.0f);
    const Pair states[] = {{D3DRS_ZENABLE, 1},
                           {D3DRS_FILLMODE, 3},
                           {D3DRS_SHADEMODE, 2},
                           {D3DRS_ZWRITEENABLE, 1},
                           {D3DRS_ALPHATESTENABLE, 0},
                           {D3DRS_LASTPIXEL, 1},
                           {D3DRS_SRCBLEND, 2},
                           {D3DRS_DESTBLEND, 1},
                           {D3DRS_CULLMODE, 3},
                           {D3DRS_ZFUNC, 4},
                           {D3DRS_ALPHAREF, 0},
                           {D3DRS_ALPHAFUNC, 8},
                           {D3DRS_DITHERENABLE, 1},
                           {D3DRS_ALPHABLENDENABLE, 1},
                           {D3DRS_FOGENABLE, 0},
                           {D3DRS_SPECULARENABLE, 0},
                           {D3DRS_FOGCOLOR, 0},
                           {D3DRS_FOGTABLEMODE, 0},
                           {D3DRS_FOGSTART, 0},
                           {D3DRS_FOGEND, FloatBits(1000.0f)},
                           {D3DRS_FOGDENSITY, 0},
                           {D3DRS_RANGEFOGENABLE, 0},
                           {D3DRS_STENCILENABLE, 0},
                           {D3DRS_STENCILFAIL, 1},
                           {D3DRS_STENCILZFAIL, 1},
                           {D3DRS_STENCILPASS, 1},
                           {D3DRS_STENCILFUNC, 8},
                           {D3DRS_STENCILREF, 0},
                           {D3DRS_STENCILMASK, 0xFFFFFFFF},
                           {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
                           {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}};
    for (const Pair& p : states)
        m_device->SetRenderState(p.state, p.value);
    // Relies on the eight wrap states having consecutive numbers, which the Direct3D 9 enumeration
    // gives them.
    for (std::uint32_t wrap = D3DRS_WRAP0; wrap <= D3DRS_WRAP7; ++wrap)
        m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(wrap), 0);
    const Pair more[] = {{D3DRS_CLIPPING, 1},
                         {D3DRS_LIGHTING, 0},
                         {D3DRS_AMBIENT, 0},
                         {D3DRS_FOGVERTEXMODE, 0},
                         {D3DRS_COLORVERTEX, 1},
                         {D3DRS_LOCALVIEWER, 1},
                         {D3DRS_NORMALIZENORMALS, 1},
                         {D3DRS_DIFFUSEMATERIALSOURCE, 0},
                         {D3DRS_SPECULARMATERIALSOURCE, 0},
                         {D3DRS_AMBIENTMATERIALSOURCE, 0},
                         {D3DRS_EMISSIVEMATERIALSOURCE, 0},
                         {D3DRS_VERTEXBLEND, 0},
                         {D3DRS_CLIPPLANEENABLE, 0},
                         {D3DRS_POINTSIZE, one},
                         {D3DRS_POINTSIZE_MIN, 0},
                         {D3DRS_POINTSPRITEENABLE, 0},
                         {D3DRS_POINTSCALEENABLE, 0},
                         {D3DRS_POINTSCALE_A, 0},
                         {D3DRS_POINTSCALE_B, 0},
                         {D3DRS_POINTSCALE_C, one},
                         {D3DRS_MULTISAMPLEANTIALIAS, m_caps.multisample ? 1u : 0u},
                         {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
                         {D3DRS_PATCHEDGESTYLE, 0},
                         {D3DRS_DEBUGMONITORTOKEN, 0},
                         {D3DRS_POINTSIZE_MAX, FloatBits(m_caps.maxPointSize)},
                         {D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
                         {D3DRS_COLORWRITEENABLE, 7},
                         {D3DRS_TWEENFACTOR, 0},
                         {D3DRS_BLENDOP, 1},
                         {D3DRS_POSITIONDEGREE, 3},
                         {D3DRS_NORMALDEGREE, 1},
                         {D3DRS_SCISSORTESTENABLE, 0},
                         {D3DRS_ANTIALIASEDLINEENABLE, 0},
                         {D3DRS_MINTESSELLATIONLEVEL, one},
                         {D3DRS_MAXTESSELLATIONLEVEL, one},
                         {D3DRS_ADAPTIVETESS_X, 0},
                         {D3DRS_ADAPTIVETESS_Y, 0},
                         {D3DRS_ADAPTIVETESS_Z, one},
                         {D3DRS_ADAPTIVETESS_W, 0},
                         {D3DRS_ENABLEADAPTIVETESSELLATION, 0},
                         {D3DRS_CCW_STENCILFAIL, 1},
                         {D3DRS_CCW_STENCILZFAIL, 1},
                         {D3DRS_CCW_STENCILPASS, 1},
                         {D3DRS_CCW_STENCILFUNC, 8},
                         {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
                         {D3DRS_SRGBWRITEENABLE, 0},
                         {D3DRS_DEPTHBIAS, 0}};
    for (const Pair& p : more)
        m_device->SetRenderState(p.state, p.value);
    // Writes all eight stages regardless of StageLimit, which governs texture binding only. Each
    // stage reads the coordinate set with its own number.
    for (DWORD stage = 0; stage < 8; ++stage) {
        const std::pair<D3DTEXTURESTAGESTATETYPE, std::uint32_t> stageStates[] = {
            {D3DTSS_COLOROP, 1},           {D3DTSS_COLORARG1, 2},
            {D3DTSS_COLORARG2, 0},         {D3DTSS_ALPHAOP, 1},
            {D3DTSS_ALPHAARG1, 2},         {D3DTSS_ALPHAARG2, 0},
            {D3DTSS_BUMPENVMAT00, 0},      {D3DTSS_BUMPENVMAT01, 0},
            {D3DTSS_BUMPENVMAT10, 0},      {D3DTSS_BUMPENVMAT11, 0},
            {D3DTSS_TEXCOORDINDEX, stage}, {D3DTSS_BUMPENVLSCALE, 0},
            {D3DTSS_BUMPENVLOFFSET, 0},    {D3DTSS_TEXTURETRANSFORMFLAGS, 0},
            {D3DTSS_COLORARG0, 1},         {D3DTSS_ALPHAARG0, 1},
            {D3DTSS_RESULTARG, 1}};
        for (const auto& p : stageStates)
            m_device->SetTextureStageState(stage, p.first, p.second);
    }
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
        const std::pair<D3DSAMPLERSTATETYPE, std::uint32_t> samplerStates[] = {
            {D3DSAMP_ADDRESSU, 1},    {D3DSAMP_ADDRESSV, 1},
            {D3DSAMP_ADDRESSW, 3},    {D3DSAMP_BORDERCOLOR, 0},
            {D3DSAMP_MAGFILTER, 2},   {D3DSAMP_MINFILTER, 2},
            {D3DSAMP_MIPFILTER, 1},   {D3DSAMP_MIPMAPLODBIAS, 0},
            {D3DSAMP_MAXMIPLEVEL, 0}, {D3DSAMP_MAXANISOTROPY, m_caps.maxAnisotropy},
            {D3DSAMP_SRGBTEXTURE, 0}, {D3DSAMP_ELEMENTINDEX, 0},
            {D3DSAMP_DMAPOFFSET, 256}};
        for (const auto& p : samplerStates)
            m_device->SetSamplerState(sampler, p.first, p.second);
    }
    // These two calls replace the zeros the tables wrote for the same states, so they have to stay
    // after the table loops.
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, 3);
    m_device->SetRenderState(D3DRS_RANGEFOGENABLE, 1);
    m_device->SetSoftwareVertexProcessing(m_caps.hardwareVertexProcessing ? FALSE : TRUE);
}

// Sets each state below to a fixed value in both device and cache. It is meant for times when the
// cache cannot be relied on, such as after ApplyDeviceDefaults or on a new device. With no device
// attached it only fills the cache.
bool D3D9StateCache::ResetStateCache()
{
    // From here the setters ignore what the cache says. Every way out must clear the flag again,
    // or each later call would reach the device and the filtering would be lost.
    m_force = true;
    RenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_alphaBlend = 0;
    SetAlphaTest(0);
    SetAlphaFunc(8);
    SetAlphaRef(0);
    // One and Zero make SetBlend write a blend enable of 0 again, agreeing with the direct write
    // above.
    SetBlend(kBlendOne, kBlendZero, 1);
    SetColorWriteMask(7);
    SetCullMode(1);
    SetDepthBias(0.0f, 0.0f);
    // SetDepthFunc derives the enable while m_depthWrite may still hold an old 1, so it can
    // briefly turn depth on. SetDepthWrite(0) derives it again with write 0 and func 8, which ends
    // at 0. The final value therefore depends on the last of the three calls.
    SetCachedByte(m_depthEnable, D3DRS_ZENABLE, 0);
    SetDepthFunc(8);
    SetDepthWrite(0);
    SetAmbient(0);
    SetMaterialSources(0, 0, 0);
    SetSpecularFromVertex(false);
    SetFogEnable(0);
    // Mode 0 clears the enable mask and uploads no planes, so the empty array is never read.
    SetClipPlaneMode(0, 0, {});
    SetFog(m_caps.defaultFogColour, 0.0f, 1000.0f);
    SetLighting(0);
    for (std::uint32_t i = 0; i < 8; ++i)
        SetLightEnable(i, false);
    SetSpecularEnable(0);
    SetTextureFactor(0);
    SetFillMode(3);
    SetMultisampleAntialias(true);
    SetPointSize(1.0f);
    SetPointSprites(false);
    if (m_caps.scissorTest) SetScissor(nullptr);
    SetCcwStencilZFail(1);
    SetCcwStencilFail(1);
    SetCcwStencilPass(1);
    SetCcwStencilFunc(8);
    SetStencilZFail(1);
    SetStencilEnable(false);
    SetStencilFail(1);
    SetStencilPass(1);
    SetStencilRef(0);
    SetStencilFunc(8);
    SetStencilMask(255);
    SetStencilWriteMask(255);
    SetTwoSidedStencil(false);
    SetAlphaToCoverage(false);
    SetTransparencySupersampling(false);
    // Forgets the recorded stream without a device call.
    m_stream0 = nullptr;
    for (std::uint32_t s = 0; s < 16; ++s) {
        SetSamplerAddress(s, 1, 1);
        // Still passes through the filtering setting, so under the anisotropic setting the min and
        // mag filters can come out as 3 rather than 2.
        SetSamplerFilter(s, 2, 2, 1);
        Sampler& sampler = m_samplers[s];
        // Zero bits are also the float 0.0f, so the recorded lodBias matches what SetMipLodBias
        // later compares.
        if (m_device != nullptr) m_device->SetSamplerState(s, D3DSAMP_MIPMAPLODBIAS, 0);
        sampler.lodBias = 0;
        SetSamplerAnisotropy(s, m_caps.maxAnisotropy);
    }
    for (std::uint32_t stage = 0; stage < 8; ++stage) {
        // The operation is disable, but m_force carries both arguments through as well, so the
        // cache knows all three values per stage.
        SetAlphaStage(stage, 1, 0, 0);
        SetColorStage(stage, 1, 0, 0);
        SetTexCoordIndex(stage, stage);
        SetTextureTransformFlags(stage, 0);
        // The other stage settings are written for all eight stages; only texture binding is held
        // to the device's limit.
        if (stage < StageLimit()) SetDeviceTexture(stage, nullptr);
    }
    m_force = false;
    return true;
}
