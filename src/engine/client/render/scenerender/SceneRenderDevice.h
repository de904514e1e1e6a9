// SceneRenderDevice: the render device operations the scene frame uses, over the current
// RenderDevice. The light binding (at most eight lights, each bound plain or in the shadow
// slot, with its intensity) is kept here, where the lighting code of every draw reads it.
//
// Tests derive from it to record what a frame asked of the device; every operation works
// headless (without a device it only keeps its own state). Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/scene/SceneLight.h"

struct SceneLightBinding {
    static constexpr std::uint32_t kMaxLights = 8;
    std::uint32_t count = 0;
    SceneLight lights[kMaxLights];
    float intensities[kMaxLights] = {};
    bool plain[kMaxLights] = {};
    std::uint32_t words[4] = {0, 0, 0, 0};
    bool changed = true;
    // Shadow-slot lights beyond eight are still counted (they cast even past the limit).
    std::uint32_t extraCasters = 0;
};

class SceneRenderDevice {
public:
    virtual ~SceneRenderDevice() = default;

    // ---- light binding
    virtual void ResetLightBinding();
    virtual void AddLight(const SceneLight& light, float intensity, bool plain);
    virtual void ClearCurrentLights();
    const SceneLightBinding& Binding() const { return m_binding; }

    // ---- capabilities
    virtual bool HasStencil() const;
    virtual bool IsFixedFunction() const;
    virtual std::uint32_t LevelWord() const;
    // The device's hardware class (0 without a device).
    virtual std::uint32_t HardwareClass() const;
    virtual bool IsWireframe() const;
    virtual bool CanChangeBlendOperation() const;
    // Shadow maps need a Direct3D 10/11 core.
    virtual bool SupportsShadowMaps() const;
    // Whether lights are baked into the landscape blocks' light maps.
    virtual bool BakesLandscapeLighting() const { return bakedLandscapeLighting; }
    virtual std::uint32_t ScreenWidth() const;
    virtual std::uint32_t ScreenHeight() const;

    // ---- state
    virtual void ResetRenderStates();
    virtual void ResetTextureCache();
    virtual void SetColorWriteMask(std::uint32_t mask);
    virtual void SetStencilEnable(bool on);
    virtual void SetStencilFunc(std::uint32_t function);
    virtual void SetStencilPass(std::uint32_t operation);
    virtual void SetStencilRef(std::uint32_t reference);
    virtual void SetStencilMasks(std::uint32_t read, std::uint32_t write);
    // Flags: 1 colour, 4 stencil, 8 depth.
    virtual void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil);
    virtual void ScissorOff();
    virtual void SetUserClipPlane(bool enable, const std::array<float, 4>& devicePlane);
    virtual void SetFillMode(std::uint32_t mode);
    // The render-state preset is the render device's depth-bias preset of that index (0 the
    // default, 1 overlay drawing, 13 and 14 the second level of a level blend).
    virtual void SetStatePreset(std::uint32_t preset);
    // The draw flags are the render device's; this device keeps a copy the scene reads back.
    virtual void SetOverlayFlag(bool on);
    virtual void SetPassFlag(bool on);
    virtual void SetSilhouetteFlag(bool on);
    virtual void SetPostProcessInputFlag(bool on);
    virtual void SetDeshadeFactor(float factor);
    virtual void ClearShadowWords();
    // The render device's second landscape reference pair.
    virtual void SetLandscapePair(float a, float b);

    // ---- shader constants of the scene environment
    virtual void SetFogConstants(const std::array<float, 4>& colour, float start, float end, float range);
    virtual void SetAmbientColours(const std::array<float, 4>& upper, const std::array<float, 4>& lower);
    virtual void SetSpecularPowerScale(float scale);
    // The shaders' time constant.
    virtual void SetShaderTime(float seconds);
    virtual void SetDirectionalLight(const std::array<float, 3>& direction, const std::array<float, 4>& colour,
                                     const std::array<float, 4>& second);
    // The environment's point light: the device's secondary light (position, colour, second
    // colour, the first factor and the second as its range).
    virtual void SetPointLight(const std::array<float, 3>& position, const std::array<float, 4>& colour,
                               const std::array<float, 4>& second, float factor0, float factor1);
    virtual void SetWashConstants(const std::array<float, 4>& colour, const std::array<float, 3>& inverse);

    // ---- drawing
    // A full-viewport quad in a colour with the blend codes (Direct3D 9); depth < 0: none.
    virtual void DrawScreenQuad(const std::array<float, 4>& colour, std::uint32_t sourceBlend,
                                std::uint32_t destinationBlend, float depth = -1.0f);
    virtual void BeginText();
    virtual void DrawText(float x, float y, float scale, const char* text, std::uint32_t colour, std::uint32_t flags);
    virtual void EndText();
    virtual std::uint32_t CharWidth() const;
    virtual std::uint32_t LineHeight() const;

    bool overlayFlag = false;
    bool passFlag = false;
    // Set from the baked light map's size while the scene runs (see ApplyBakedLandscapeLightMapSize).
    bool bakedLandscapeLighting = false;
    bool silhouetteFlag = false;
    bool postProcessInputFlag = false;
    float deshadeFactor = 1.0f;
    float shaderTime = 0.0f;

protected:
    SceneLightBinding m_binding;
};

// The device the scene frame uses (the built-in one over the current render device unless
// a test installs another; null restores the built-in one).
namespace scenerenderdevice_detail {
// The device in use: the installed one or the built-in one, never null.
extern SceneRenderDevice* g_inUse;
} // namespace scenerenderdevice_detail
// Inline: every draw asks for it.
inline SceneRenderDevice& GetSceneRenderDevice()
{
    return *scenerenderdevice_detail::g_inUse;
}
void SetSceneRenderDevice(SceneRenderDevice* device);
// The built-in device over the current render device (what the scene uses unless another is set).
SceneRenderDevice& GetBuiltInSceneRenderDevice();
