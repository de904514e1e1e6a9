/*
 * Forwards the scene frame's drawing operations to whichever RenderDevice is current at the moment
 * of the call, looked up anew rather than stored, so a replaced or absent device needs no notice
 * here. Without a device, setters skip the forwarding and queries return a fixed fallback. Lights
 * take a different path: they gather in the binding first, and each change rebuilds the device's
 * light lists from it. Callers reach the object through one global pointer, which starts at the
 * built-in instance and can be redirected to another.
 */
#include "engine/client/render/scenerender/SceneRenderDevice.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/DebugDraw.h"

namespace scenerenderdevice_detail {

SceneRenderDevice g_builtIn;
// Not an owning pointer: an installed device must outlive its use here, so restore the built-in
// one before destroying it.
SceneRenderDevice* g_inUse = &g_builtIn;

RenderDevice* Device()
{
    return GetCurrentRenderDevice();
}

// The device's light records follow the binding: colour and position per light.
void PublishBinding(const SceneLightBinding& binding)
{
    // The binding has already been updated by the caller, so returning here loses only the device
    // copy. A device that becomes current later gets these lights at the next reset or add, not
    // before.
    RenderDevice* device = Device();
    if (device == nullptr) return;
    RenderStateRecord& state = device->State();
    // The lists are rebuilt from nothing on each call, which is why AddLight can publish after
    // every light without leaving duplicates. The two counters must restart with them.
    state.lights.clear();
    state.fixedFunctionLights.clear();
    state.fixedFunctionLightsChanged = true;
    state.directionalLightCount = 0;
    state.pointLightCount = 0;
    // The count may exceed the array size, because AddLight goes on counting past the limit. With
    // a count of 10 only entries 0 to 7 are read; without the clamp the loop would run off the end
    // of the arrays.
    const std::uint32_t n =
        binding.count < SceneLightBinding::kMaxLights ? binding.count : SceneLightBinding::kMaxLights;
    for (std::uint32_t i = 0; i < n; ++i) {
        const SceneLight& light = binding.lights[i];
        RenderLightRecord record;
        // Intensity scales diffuse in all four components, the fourth included, while specular is
        // copied unscaled. A diffuse component of 0.8 at intensity 0.5 is stored as 0.4.
        for (int c = 0; c < 4; ++c) {
            record.colour[static_cast<std::size_t>(c)] =
                light.diffuse[static_cast<std::size_t>(c)] * binding.intensities[i];
            record.specular[static_cast<std::size_t>(c)] = light.specular[static_cast<std::size_t>(c)];
        }
        record.position = light.position;
        record.direction = light.direction;
        // Stored squared, so it compares directly with a squared distance and needs no square
        // root: a range of 10 gives 100.
        record.attenuationDistanceSquared = light.range * light.range;
        state.lights.push_back(record);
        // The same light again in Direct3D 9 form. Both lists are pushed once per pass of the
        // loop, so index i means the same light in either; keep the two pushes together.
        platform::d9::D3DLIGHT9 fixed{};
        // The cast copies the number unchanged, so the scene's light type has to use the Direct3D
        // 9 codes.
        fixed.Type = static_cast<platform::d9::D3DLIGHTTYPE>(light.type);
        const auto colour = [](const std::array<float, 4>& c, float scale) {
            return platform::d9::D3DCOLORVALUE{c[0] * scale, c[1] * scale, c[2] * scale, c[3] * scale};
        };
        // Must use the same intensity scaling as the record above, or the two forms of the light
        // would differ in brightness.
        fixed.Diffuse = colour(light.diffuse, binding.intensities[i]);
        fixed.Specular = colour(light.specular, 1.0f);
        fixed.Ambient = colour(light.ambient, 1.0f);
        fixed.Position = {light.position[0], light.position[1], light.position[2]};
        fixed.Direction = {light.direction[0], light.direction[1], light.direction[2]};
        fixed.Range = light.range;
        fixed.Falloff = light.falloff;
        fixed.Attenuation0 = light.attenuation0;
        fixed.Attenuation1 = light.attenuation1;
        fixed.Attenuation2 = light.attenuation2;
        fixed.Theta = light.theta;
        fixed.Phi = light.phi;
        state.fixedFunctionLights.push_back(fixed);
        // In Direct3D 9 numbering 3 is a directional light. Everything else goes to the point
        // count, so a spot light (2) is counted there as well, and the two counts always add up to
        // the number of lights published.
        if (light.type == 3)
            ++state.directionalLightCount;
        else
            ++state.pointLightCount;
    }
}

} // namespace scenerenderdevice_detail

using namespace scenerenderdevice_detail;

void SetSceneRenderDevice(SceneRenderDevice* device)
{
    g_inUse = device != nullptr ? device : &g_builtIn;
}

SceneRenderDevice& GetBuiltInSceneRenderDevice()
{
    return g_builtIn;
}

void SceneRenderDevice::ResetLightBinding()
{
    // Only the counters and words are cleared. Old lights, intensities and plain flags stay in
    // their arrays, so readers must stop at the count and not look for empty entries.
    m_binding.count = 0;
    m_binding.extraCasters = 0;
    for (auto& word : m_binding.words)
        word = 0;
    m_binding.changed = true;
    // Publishing the empty binding also empties the device's lists; otherwise the previous set of
    // lights would stay there.
    PublishBinding(m_binding);
}

void SceneRenderDevice::AddLight(const SceneLight& light, float intensity, bool plain)
{
    // While there is room, count is also the next free index, so the three parallel arrays are
    // filled at the same position. Once eight are held, a further light is not stored, only
    // counted.
    if (m_binding.count < SceneLightBinding::kMaxLights) {
        m_binding.lights[m_binding.count] = light;
        m_binding.intensities[m_binding.count] = intensity;
        m_binding.plain[m_binding.count] = plain;
    } else {
        ++m_binding.extraCasters;
    }
    // Raised in both cases, so after ten adds count is 10 and extraCasters is 2. Code that indexes
    // the arrays by count has to clamp it to kMaxLights first.
    ++m_binding.count;
    m_binding.changed = true;
    PublishBinding(m_binding);
}

bool SceneRenderDevice::HasStencil() const
{
    // The null test must come first: the short circuit keeps the second lookup from being
    // dereferenced when there is no device, and the answer is then false. The other queries follow
    // the same pattern.
    return Device() != nullptr && Device()->Capabilities().stencil;
}

bool SceneRenderDevice::SupportsShadowMaps() const
{
    return Device() != nullptr && Device()->IsDirect3D10Or11();
}

bool SceneRenderDevice::IsFixedFunction() const
{
    return Device() != nullptr && Device()->IsFixedFunction();
}

std::uint32_t SceneRenderDevice::LevelWord() const
{
    return Device() != nullptr ? Device()->Features().shaderTier : 0;
}

std::uint32_t SceneRenderDevice::HardwareClass() const
{
    return Device() != nullptr ? Device()->Features().hardwareClass : 0;
}

bool SceneRenderDevice::IsWireframe() const
{
    return Device() != nullptr && Device()->IsWireframe();
}

bool SceneRenderDevice::CanChangeBlendOperation() const
{
    return Device() != nullptr && Device()->Features().blendOperations;
}

std::uint32_t SceneRenderDevice::ScreenWidth() const
{
    return Device() != nullptr ? Device()->GetScreenWidth() : 0;
}

std::uint32_t SceneRenderDevice::ScreenHeight() const
{
    return Device() != nullptr ? Device()->GetScreenHeight() : 0;
}

void SceneRenderDevice::ResetRenderStates()
{
    if (RenderDevice* device = Device()) device->ResetMaterialState();
}

void SceneRenderDevice::SetColorWriteMask(std::uint32_t mask)
{
    if (RenderDevice* device = Device()) device->SetColorWriteMask(mask);
}

void SceneRenderDevice::SetStencilEnable(bool on)
{
    if (RenderDevice* device = Device()) device->SetStencilEnable(on);
}

void SceneRenderDevice::SetStencilFunc(std::uint32_t function)
{
    if (RenderDevice* device = Device()) device->SetStencilFunc(function);
}

void SceneRenderDevice::SetStencilPass(std::uint32_t operation)
{
    if (RenderDevice* device = Device()) device->SetStencilPass(operation);
}

void SceneRenderDevice::SetStencilRef(std::uint32_t reference)
{
    // Narrowed to the low eight bits, so 255 passes unchanged while 256 becomes 0.
    if (RenderDevice* device = Device()) device->SetStencilRef(static_cast<std::uint8_t>(reference));
}

void SceneRenderDevice::SetStencilMasks(std::uint32_t read, std::uint32_t write)
{
    if (RenderDevice* device = Device()) {
        device->SetStencilMask(static_cast<std::uint8_t>(read));
        device->SetStencilWriteMask(static_cast<std::uint8_t>(write));
    }
}

void SceneRenderDevice::Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth,
                              std::uint32_t stencil)
{
    if (RenderDevice* device = Device()) device->Clear(flags, colour, depth, stencil, false, false);
}

void SceneRenderDevice::ScissorOff()
{
    if (RenderDevice* device = Device()) device->SetScissor(nullptr);
}

void SceneRenderDevice::SetUserClipPlane(bool enable, const std::array<float, 4>& devicePlane)
{
    RenderDevice* device = Device();
    if (device == nullptr) return;
    // The plane is written before the count enables it, so slot 0 already holds the new plane when
    // clipping starts. Disabling sets the count to 0 and ignores devicePlane.
    if (enable) device->SetClipPlane(0, devicePlane);
    device->SetClipPlaneCount(enable ? 1 : 0);
}

void SceneRenderDevice::SetFillMode(std::uint32_t mode)
{
    if (RenderDevice* device = Device()) device->SetFillMode(mode);
}

void SceneRenderDevice::ClearCurrentLights()
{
    // Acts on the device alone: the binding kept here is untouched, so Binding() still reports its
    // lights. Use ResetLightBinding to empty both.
    if (RenderDevice* device = Device()) device->ClearCurrentLights();
}

void SceneRenderDevice::ResetTextureCache()
{
    if (RenderDevice* device = Device()) device->TextureStateCache().Reset();
}

void SceneRenderDevice::SetStatePreset(std::uint32_t preset)
{
    if (RenderDevice* device = Device()) device->SetDepthBiasPreset(preset);
}

void SceneRenderDevice::SetOverlayFlag(bool on)
{
    // The local copy is set before the device is looked up, so the scene reads back the right
    // value even with no device. The other flag setters, the deshade factor and the shader time do
    // the same.
    overlayFlag = on;
    if (RenderDevice* device = Device()) device->DrawFlags().overlay = on ? 1 : 0;
}

void SceneRenderDevice::SetPassFlag(bool on)
{
    passFlag = on;
    if (RenderDevice* device = Device()) device->DrawFlags().pass = on ? 1 : 0;
}

void SceneRenderDevice::SetSilhouetteFlag(bool on)
{
    silhouetteFlag = on;
    if (RenderDevice* device = Device()) device->DrawFlags().silhouette = on;
}

void SceneRenderDevice::SetPostProcessInputFlag(bool on)
{
    postProcessInputFlag = on;
    if (RenderDevice* device = Device()) device->DrawFlags().postProcessInput = on;
}

void SceneRenderDevice::SetDeshadeFactor(float factor)
{
    deshadeFactor = factor;
    if (RenderDevice* device = Device()) device->DrawFlags().deshadeFactor = factor;
}

void SceneRenderDevice::ClearShadowWords()
{
    if (RenderDevice* device = Device()) device->ClearShadowWords();
}

void SceneRenderDevice::SetLandscapePair(float a, float b)
{
    if (RenderDevice* device = Device()) device->SetLandscapePair(1, a, b);
}

void SceneRenderDevice::SetWashConstants(const std::array<float, 4>& colour, const std::array<float, 3>& inverse)
{
    if (RenderDevice* device = Device()) device->SetWashConstants(colour, inverse);
}

void SceneRenderDevice::SetFogConstants(const std::array<float, 4>& colour, float start, float end, float range)
{
    RenderDevice* device = Device();
    if (device == nullptr) return;
    // The device keeps the whole fog (its colour too) for the draws that read it back.
    device->SetDistanceFog(colour, start, end);
    // Start and range also go directly into the shader constant slots. Slot can yield null, so
    // each write is guarded separately and one missing constant does not block the other. The
    // range is taken as passed, not derived from end minus start, so the caller must keep the
    // three consistent.
    if (float* near = device->State().Slot(kConstDistanceFogNear)) near[0] = start;
    if (float* r = device->State().Slot(kConstDistanceFogRange)) r[0] = range;
}

void SceneRenderDevice::SetAmbientColours(const std::array<float, 4>& upper, const std::array<float, 4>& lower)
{
    (void)lower;
    // Only the first three components of upper reach the device; its fourth is dropped.
    if (RenderDevice* device = Device()) device->State().baseAmbient = {upper[0], upper[1], upper[2]};
}

void SceneRenderDevice::SetSpecularPowerScale(float scale)
{
    if (RenderDevice* device = Device()) device->State().specularPowerScale = scale;
}

void SceneRenderDevice::SetShaderTime(float seconds)
{
    shaderTime = seconds;
    RenderDevice* device = Device();
    if (device == nullptr) return;
    if (float* time = device->State().Slot(kConstTime)) time[0] = seconds;
}

void SceneRenderDevice::SetDirectionalLight(const std::array<float, 3>& direction, const std::array<float, 4>& colour,
                                            const std::array<float, 4>& second)
{
    // Both colours are cut to three components, so a fourth component has no effect on the light.
    if (RenderDevice* device = Device())
        device->SetSunLight(direction, {colour[0], colour[1], colour[2]}, {second[0], second[1], second[2]});
}

void SceneRenderDevice::SetPointLight(const std::array<float, 3>& position, const std::array<float, 4>& colour,
                                      const std::array<float, 4>& second, float factor0, float factor1)
{
    if (RenderDevice* device = Device())
        device->SetSecondaryLight(position, {colour[0], colour[1], colour[2]}, {second[0], second[1], second[2]},
                                  factor0, factor1);
}

void SceneRenderDevice::DrawScreenQuad(const std::array<float, 4>& colour, std::uint32_t sourceBlend,
                                       std::uint32_t destinationBlend, float depth)
{
    if (Device() == nullptr) return;
    ScreenQuad quad;
    quad.colour = colour;
    quad.sourceBlend = sourceBlend;
    quad.destinationBlend = destinationBlend;
    quad.fullViewport = true;
    quad.mapToScreenshotTile = false;
    // Zero is a real depth here: 0.0 sets the quad's depth and turns on depth writing, while the
    // default of -1 leaves both at ScreenQuad's own defaults. The call below needs its leading
    // colons, since the plain name would find this method instead of the free function.
    if (depth >= 0.0f) {
        quad.depth = depth;
        quad.depthWrite = true;
    }
    ::DrawScreenQuad(quad);
}

void SceneRenderDevice::BeginText()
{
    if (RenderDevice* device = Device()) device->BeginDebugText();
}

void SceneRenderDevice::DrawText(float x, float y, float scale, const char* text, std::uint32_t colour,
                                 std::uint32_t flags)
{
    if (RenderDevice* device = Device()) device->DrawDebugTextScaled(x, y, scale, text, colour, flags);
}

void SceneRenderDevice::EndText()
{
    // Text is bracketed: BeginText, any number of DrawText calls, then this flush to end the
    // batch.
    if (RenderDevice* device = Device()) device->FlushDebugText();
}

std::uint32_t SceneRenderDevice::CharWidth() const
{
    // Without a device a nonzero cell size, 8 wide and 12 high with LineHeight, lets text layout
    // still advance: ten characters measure 80.
    return Device() != nullptr ? Device()->GetDebugCharWidth() : 8;
}

std::uint32_t SceneRenderDevice::LineHeight() const
{
    return Device() != nullptr ? Device()->GetDebugLineHeight() : 12;
}
