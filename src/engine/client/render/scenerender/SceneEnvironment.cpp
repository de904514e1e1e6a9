/*
 * Hands the frame's fog, ambient, time and key light values to the device as shader constants,
 * then draws the background objects and the screen-wide fog and tint quads. A separate step takes
 * three light colours out of the environment block, writes them into the shared key light objects
 * and links the active ones with the opaque objects they light. Those links fill the light lists
 * that the choice of lights and the shadowed passes read later, so they must be made before the
 * opaque list is drawn.
 */
#include <algorithm>
#include <cmath>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace sceneenvironment_detail {

double EnvironmentGameTime()
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

bool& WashFlag()
{
    static bool wash = false;
    return wash;
}

std::array<float, 4> BlockColour(const EnvironmentLightingBlock& block, std::size_t first)
{
    return {block.values[first], block.values[first + 1], block.values[first + 2], block.values[first + 3]};
}

// The fourth channel counts like the others, so a colour that differs from black in that channel
// alone is active too.
bool IsActiveColour(const std::array<float, 4>& colour)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (std::fabs(colour[i] - kSceneColourBlack[i]) > 0.0002f) return true;
    return false;
}

} // namespace sceneenvironment_detail

using namespace sceneenvironment_detail;

bool& SceneWashFlag()
{
    return WashFlag();
}

void ApplySceneEnvironment(const SceneCamera& camera, const Buffer<SceneObject*>& objects)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const double time = EnvironmentGameTime();
    SceneLightDescription* key = frame.keyLight;
    // Updated first, because the directional and point constants below are read from its light
    // record.
    if (key != nullptr) key->Update(camera, time);

    if (frame.fogEnabled)
        device.SetFogConstants(frame.fogColour, frame.fogStart, frame.fogEnd, frame.fogEnd - frame.fogStart);
    else
        device.SetFogConstants(kSceneColourWhite, 10000.0f, 20000.0f, 10000.0f);

    std::array<float, 4> upper = params.upperAmbient, lower = params.lowerAmbient;
    const std::uint32_t brightness = SceneRenderOptions().BrightnessLevel;
    // Levels 1 and 2 replace the pass's ambient colours with flat grey or white; at other levels
    // the params' colours stay.
    if (brightness == 1) upper = lower = {0.5f, 0.5f, 0.5f, 1.0f};
    else if (brightness == 2) upper = lower = {1.0f, 1.0f, 1.0f, 1.0f};
    // The environment adds to whatever was chosen above, or to black when its block says so. The
    // sum is capped from above only: 0.5 + 0.7 gives 1.0. The fourth channel gets no addition but
    // is capped as well.
    if (frame.environmentOverrideApplied) {
        const EnvironmentLightingBlock& block = frame.environment;
        if (block.black) upper = lower = kSceneColourBlack;
        for (std::size_t i = 0; i < 3; ++i) {
            upper[i] += block.values[20 + i];
            lower[i] += block.values[24 + i];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            upper[i] = std::min(upper[i], 1.0f);
            lower[i] = std::min(lower[i], 1.0f);
        }
    }
    device.SetAmbientColours(upper, lower);
    device.SetSpecularPowerScale(frame.specularPowerScale);

    double seconds = time;
    // Wrapped while still a double, since a float loses fractions of a second as the time grows:
    // 3725.5 becomes 125.5.
    if (seconds > 3600.0) seconds = std::fmod(seconds, 3600.0);
    device.SetShaderTime(static_cast<float>(seconds));

    // Both light kinds are set on every call. The kind that the key light is not gets fixed
    // values, so nothing of an earlier key light stays in the constants.
    if (key != nullptr && key->type == SceneLightDescription::Directional)
        device.SetDirectionalLight(key->light.direction, key->light.diffuse, key->secondColour);
    else
        device.SetDirectionalLight({0.22f, -0.5f, 0.835f}, {0.6f, 0.6f, 0.6f, 1.0f}, kSceneColourWhite);
    if (key != nullptr && key->type == SceneLightDescription::Point)
        device.SetPointLight(key->light.position, key->light.diffuse, key->secondColour, key->factors[0],
                             key->factors[1]);
    else
        device.SetPointLight({0.0f, 0.0f, 0.0f}, kSceneColourBlack, kSceneColourBlack, 0.0f, 0.0f);

    // Set ahead of the early returns, so the origin follows the camera even when nothing is drawn
    // here.
    SetRenderOrigin(camera.worldPosition);
    // Dense fog above 0.99 skips the objects, the fog layer, the fog quad and the tint alike.
    if (frame.fogEnabled && frame.denseFog && frame.fogDensity > 0.99f) return;
    if (!params.environmentEffects) return;
    DrawObjectList(objects);
    if (params.landscape != nullptr && frame.fogEnabled) params.landscape->DrawFogLayer(camera.position, frame.fogColour);
    if (frame.fogEnabled && frame.denseFog) {
        std::array<float, 4> fog = frame.fogColour;
        // The density becomes the quad's fourth channel; the colour's own fourth channel is
        // dropped.
        fog[3] = frame.fogDensity;
        device.DrawScreenQuad(fog, 5, 6);
    }
    if (params.screenTintAmount > 0.0f) device.DrawScreenQuad({0.65f, 0.575f, 0.725f, params.screenTintAmount}, 5, 2);
}

void SetupKeyLights(const SceneCamera& camera)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const EnvironmentLightingBlock& block = frame.environment;
    const std::array<float, 4> colours[3] = {BlockColour(block, 0), BlockColour(block, 4), BlockColour(block, 14)};
    bool active[3];
    bool any = false;
    // The non-short-circuit |= fills all three entries of active, which the later loops read.
    for (int i = 0; i < 3; ++i) any |= (active[i] = IsActiveColour(colours[i]));
    if (!any) return;
    SceneObject* lights[3];
    for (std::uint32_t i = 0; i < 3; ++i) lights[i] = GetKeyLightObject(i);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SceneLightDescription* d = lights[i] != nullptr ? lights[i]->GetLightDescription() : nullptr;
        if (d == nullptr) continue;
        // Inactive lights get their new colour and place too; only the active ones go on to the
        // light list.
        d->light.diffuse = colours[i];
        if (i > 0) {
            d->secondColour = colours[i];
            d->factors[0] = block.values[i == 1 ? 8 : 18];
            d->factors[1] = block.values[i == 1 ? 9 : 19];
        }
        const Vec3 at = i == 0 ? camera.position + camera.up * 1000.0f : camera.position - camera.forward * 10.0f;
        // The light record takes y and z exchanged, while the bounds keep the scene's order: a
        // light at (1, 2, 1003) is stored as (1, 1003, 2).
        d->light.position = {at.x, at.z, at.y};
        lights[i]->FindPendingDistances();
        lights[i]->worldBounds = BoundingBox(at, at);
        lights[i]->MarkLightInputsChanged();
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (!active[i] || lights[i] == nullptr) continue;
        if (SceneLightDescription* d = lights[i]->GetLightDescription()) d->Update(camera, EnvironmentGameTime());
        // Emptied before the links below fill it again, or objects of an earlier call would stay
        // lit by this light.
        lights[i]->litObjects.Clear();
        RenderList(LightList).Add(lights[i]);
    }
    // Both directions are kept in step: the light choice walks an object's lights, a shadowed pass
    // walks a light's objects.
    const auto link = [](SceneObject* object, SceneObject* light) {
        object->lights.Add(light);
        light->litObjects.Add(object);
    };
    for (SceneObject* object : ReadRenderList(OpaqueList)) {
        object->keyShadowCaster = params.shadowsEnabled && (object->flags & 0x40u) != 0 && !object->alwaysDrawn &&
                                  !((object->flags & 0x200u) != 0 && params.excludeFlag200FromKeyShadows);
        if (object->kind == SceneObject::KindEntity && object->WantsThirdKeyLight()) {
            // Such an entity takes the third light or none; it does not fall back to the first
            // two.
            if (active[2] && lights[2] != nullptr) link(object, lights[2]);
            continue;
        }
        if (active[0] && lights[0] != nullptr) link(object, lights[0]);
        if (active[1] && lights[1] != nullptr) link(object, lights[1]);
    }
}

bool ApplyScreenWash(const std::array<float, 4>& colour)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    std::array<float, 4> c = colour;
    // The lighting capability query answers false on the Direct3D 9 path, so the colour is
    // never scaled here.
    device.SetWashConstants(c, {1.0f - c[0], 1.0f - c[1], 1.0f - c[2]});
    device.DrawScreenQuad(c, 5, 2);
    WashFlag() = true;
    if (device.IsWireframe()) device.SetFillMode(2);
    return true;
}
