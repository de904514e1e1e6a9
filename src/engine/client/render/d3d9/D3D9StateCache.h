// D3D9StateCache: the Direct3D 9 device's shadow copy of every render, sampler and
// texture-stage state and texture binding it manages.
//
// A setter sends its state only when the cached value differs or the force flag is set, and
// always remembers the new value (also where a missing capability keeps it from being sent,
// except the multisample switch, which stays unchanged without multisampling). Alpha blending
// and depth testing are derived from the blend factors and the depth write and function.
// ApplyDeviceDefaults sends the device's start values unconditionally; ResetStateCache then
// forces the cache back into agreement. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d9/D3D9.h"

// What the cache needs to know about the device.
struct D3D9StateCaps {
    bool colorWriteMasks = true;
    bool blendOperations = true;
    bool depthBias = true;
    bool slopeScaleDepthBias = true;
    bool scissorTest = true;
    bool twoSidedStencil = true;
    bool multisample = false;     // the device has a multisample level
    bool alphaToCoverage = false; // available at all
    bool atocMethod = true;       // the ATOC format method; false: the vendor 0x1002 method
    bool supersampling = false;   // transparency supersampling available
    bool hardwareVertexProcessing = true;
    std::uint32_t textureBlendStages = 8;
    std::uint32_t textureFilterCaps = 0;
    std::uint32_t maxAnisotropy = 1;
    float maxPointSize = 64.0f;
    std::array<float, 4> defaultFogColour{0, 0, 0, 0};
};

// A texture the cache can bind: the Direct3D texture when ready, null otherwise.
class D3D9BindableTexture {
public:
    virtual platform::d9::IDirect3DBaseTexture9* GetBindableTexture() = 0;

protected:
    ~D3D9BindableTexture() = default;
};

class D3D9StateCache {
public:
    static constexpr std::uint32_t kNone = 0x7FFFFFFF;
    // Render.TextureFiltering values used by the filter substitution.
    static constexpr std::uint32_t kFilteringBilinear = 0;
    static constexpr std::uint32_t kFilteringAnisotropic = 4;

    D3D9StateCache() = default;
    void Attach(platform::d9::IDirect3DDevice9* device, const D3D9StateCaps& caps);
    void Detach() { m_device = nullptr; }
    // Back to the template values (device re-initialisation).
    void Reinitialise();
    D3D9StateCaps& Caps() { return m_caps; }

    void SetForce(bool force) { m_force = force; }
    bool IsForced() const { return m_force; }

    // ---- virtual setters of the device
    void SetFillMode(std::uint32_t mode);
    void SetScissor(const RECT* rect);
    void SetColorWriteMask(std::uint32_t mask);
    std::uint32_t GetColorWriteMask() const { return m_colourWriteMask; }
    void SetPointSprites(bool on);
    void SetPointSize(float size);
    void SetMultisampleAntialias(bool on);
    bool GetMultisampleAntialias() const { return m_multisample != 0; }
    void SetCcwStencilZFail(std::uint32_t op);
    void SetCcwStencilFail(std::uint32_t op);
    void SetCcwStencilPass(std::uint32_t op);
    void SetCcwStencilFunc(std::uint32_t func);
    void SetStencilZFail(std::uint32_t op);
    void SetStencilEnable(bool on);
    bool GetStencilEnable() const { return m_stencilEnable != 0; }
    void SetStencilFail(std::uint32_t op);
    void SetStencilPass(std::uint32_t op);
    void SetStencilRef(std::uint8_t ref);
    void SetStencilFunc(std::uint32_t func);
    void SetStencilMask(std::uint8_t mask);
    void SetStencilWriteMask(std::uint8_t mask);
    void SetTwoSidedStencil(bool on);
    void SetAlphaToCoverage(bool on);
    void SetTransparencySupersampling(bool on);
    void UnbindTextures();

    // ---- setters of the material passes
    void SetAlphaTest(std::uint8_t on);
    void SetAlphaFunc(std::uint32_t func);
    void SetAlphaRef(std::uint32_t ref);
    void SetBlend(std::uint32_t source, std::uint32_t destination, std::uint32_t operation);
    void SetCullMode(std::uint32_t mode);
    void SetDepthBias(float slopeScale, float bias);
    void SetDepthFunc(std::uint32_t func);
    void SetDepthWrite(std::uint8_t on);
    void SetFogEnable(std::uint8_t on);
    void SetFog(const std::array<float, 4>& colour, float start, float end);
    // 0 off, 1 world planes, 2 transformed planes; the planes are the device's.
    void SetClipPlaneMode(std::uint32_t mode, std::uint32_t enableMask,
                          const std::array<std::array<float, 4>, 4>& planes);
    void SetMaterial(const platform::d9::D3DMATERIAL9& material);
    void SetSpecularFromVertex(bool on);
    void SetSpecularEnable(std::uint8_t on);
    void SetTextureFactor(std::uint32_t colour);
    void SetAmbient(std::uint32_t colour);
    void SetMaterialSources(std::uint32_t diffuse, std::uint32_t ambient, std::uint32_t emissive);
    void SetLighting(std::uint8_t on);
    void SetLightEnable(std::uint32_t index, bool on);
    void SetSamplerAddress(std::uint32_t sampler, std::uint32_t u, std::uint32_t v);
    void SetSamplerFilter(std::uint32_t sampler, std::uint32_t min, std::uint32_t mag, std::uint32_t mip);
    void SetSamplerAnisotropy(std::uint32_t sampler, std::uint32_t n);
    void SetColorStage(std::uint32_t stage, std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2);
    void SetAlphaStage(std::uint32_t stage, std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2);
    void SetTexCoordIndex(std::uint32_t stage, std::uint32_t index);
    void SetTextureTransformFlags(std::uint32_t stage, std::uint32_t flags);
    // False only when the stage is out of range is not an error: the result tells whether the
    // object could be bound (a texture that is not ready keeps the previous binding).
    bool SetTexture(std::uint32_t stage, D3D9BindableTexture* texture);
    void SetDeviceTexture(std::uint32_t stage, platform::d9::IDirect3DBaseTexture9* texture);
    // Forgets every stage binding of a texture being released (nothing is sent).
    void ForgetTexture(platform::d9::IDirect3DBaseTexture9* texture);
    void SetMipLodBias(float bias);
    // Stream 0: true when it must be sent.
    bool NeedsStreamSource(const void* buffer) const { return m_force || m_stream0 != buffer; }
    void SetStreamSourceCached(const void* buffer) { m_stream0 = buffer; }
    void ForgetStreamSource(const void* buffer)
    {
        if (m_stream0 == buffer) m_stream0 = nullptr;
    }
    bool GetScissorEnable() const { return m_scissor != 0; }
    void SetScissorEnableCached(bool on) { m_scissor = on ? 1 : 0; }

    // Sends the device's start values (no cache involved).
    void ApplyDeviceDefaults();
    // Forces every cached state to its reset value. Returns true.
    bool ResetStateCache();

    std::uint32_t textureFiltering = 1;

private:
    void RenderState(platform::d9::D3DRENDERSTATETYPE state, std::uint32_t value);
    void SetCached(std::uint32_t& cache, platform::d9::D3DRENDERSTATETYPE state, std::uint32_t value);
    void SetCachedByte(std::uint8_t& cache, platform::d9::D3DRENDERSTATETYPE state, std::uint32_t value);
    void SetCachedFloat(float& cache, platform::d9::D3DRENDERSTATETYPE state, float value);
    void SetDepthEnable();
    void SetSampler(std::uint32_t sampler, std::uint32_t& cache, platform::d9::D3DSAMPLERSTATETYPE type,
                    std::uint32_t value);
    void SetStage(std::uint32_t stage, std::uint32_t& cache, platform::d9::D3DTEXTURESTAGESTATETYPE type,
                  std::uint32_t value);
    std::uint32_t StageLimit() const;

    platform::d9::IDirect3DDevice9* m_device = nullptr;
    D3D9StateCaps m_caps;
    bool m_force = false;

    std::uint8_t m_alphaBlend = 0, m_alphaTest = 0;
    std::uint32_t m_alphaFunc = 8, m_alphaRef = 0, m_blendOp = kNone, m_colourWriteMask = 0, m_cull = 1;
    float m_slopeBias = 0, m_depthBias = 0;
    std::uint8_t m_depthEnable = 0;
    std::uint32_t m_depthFunc = 8;
    std::uint8_t m_depthWrite = 0;
    std::uint32_t m_destBlend = kNone, m_ambient = 0, m_ambientSource = 0, m_emissiveSource = 0, m_diffuseSource = 0;
    std::array<float, 4> m_fogColour{};
    std::uint8_t m_fogEnable = 0, m_clipMode = 0;
    std::uint32_t m_clipMask = 0;
    float m_fogEnd = 0, m_fogStart = 0;
    std::uint8_t m_lighting = 0;
    std::array<std::uint8_t, 8> m_lights{};
    std::uint32_t m_specularSource = 0;
    std::uint8_t m_specularEnable = 0;
    std::uint32_t m_textureFactor = 0, m_fillMode = 0;
    std::uint8_t m_multisample = 0;
    float m_pointSize = 0;
    std::uint8_t m_pointSprites = 0;
    const void* m_stream0 = nullptr;
    std::uint8_t m_scissor = 0;
    std::uint32_t m_sourceBlend = kNone;
    std::uint32_t m_ccwZFail = 0, m_ccwFail = 0, m_ccwPass = 0, m_ccwFunc = 0;
    std::uint32_t m_zFail = 0, m_fail = 0, m_pass = 0, m_func = 0;
    std::uint8_t m_stencilEnable = 0, m_stencilRef = 0, m_stencilMask = 0, m_stencilWriteMask = 0, m_twoSided = 0;
    std::uint8_t m_alphaToCoverage = 0, m_supersampling = 0;
    RECT m_scissorRect{};

    struct Sampler {
        std::uint32_t addressU = 3, addressV = 3, minFilter = 1, mipFilter = 1, magFilter = 1, anisotropy = 0;
        float lodBias = 0;
    };
    struct Stage {
        platform::d9::IDirect3DBaseTexture9* texture = nullptr;
        std::uint32_t alphaArg1 = 2, alphaArg2 = 2, alphaOp = 1, colourArg1 = 2, colourArg2 = 2, colourOp = 1;
        std::uint32_t texCoordIndex = 0, transformFlags = 0;
    };
    std::array<Sampler, 16> m_samplers{};
    std::array<Stage, 8> m_stages{};
};

// Four letters packed little-endian into 32 bits.
constexpr std::uint32_t FourLetters(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}
