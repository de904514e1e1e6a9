/*
 * Chooses the lights each object is drawn with and draws the scene's object lists with them. A
 * list's drawing gathers the frame's inputs once; then, for each object, the light binding is
 * emptied, the key light, the object's own lights and the rim or pair lights are added, and the
 * resulting code goes to Draw. Shadow casting lights can be left out of that choice, and the
 * shadowed passes then add them one light at a time. The stencil is shared by several of these
 * steps: whoever leaves marks sets the written flag, and the next user clears the stencil only if
 * that flag is set.
 */
#include <cmath>
#include <cstring>

#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"

namespace scenelightchoice_detail {

constexpr float kTolerance = 0.0002f;

// With force on, every light counts as a shadow caster, whatever its description says.
bool Casts(const SceneLightDescription& d, bool force)
{
    return d.castsShadows || force;
}

// The inverse square root estimate the rim and pair lights are placed with: one refinement.
float FastInverseSqrt(float s)
{
    std::uint32_t bits;
    // Copied byte by byte because reading a float through an integer pointer breaks the aliasing
    // rules.
    std::memcpy(&bits, &s, sizeof bits);
    // Halving and negating the exponent gives a first guess that the last line refines. For s = 4
    // the guess is about 0.4831 and the result about 0.4992, where the exact value is 0.5. The
    // input must be positive, which the caller checks.
    bits = 0x5F3759D5u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * s * y * y);
}

// Light records hold y and z exchanged: the scene's (1, 2, 3) becomes (1, 3, 2).
std::array<float, 3> DevicePosition(const Vec3& p)
{
    return {p.x, p.z, p.y};
}

// One record serves all objects. The fields set here stay fixed, while colour and position must be
// written anew before each use.
SceneLight& RimLight()
{
    static SceneLight light = [] {
        SceneLight l;
        l.type = 1;
        l.specular = {0.0f, 0.0f, 0.0f, 1.0f};
        l.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
        l.range = 2000.0f;
        l.attenuation0 = 1.0f;
        return l;
    }();
    return light;
}

SceneLight& DefaultKeyLight()
{
    static SceneLight light = [] {
        SceneLight l;
        l.type = 3;
        l.range = 2000.0f;
        l.attenuation0 = 1.0f;
        return l;
    }();
    return light;
}

// A key without an entry gives black. The reference points into the frame's map, so it holds only
// while that entry stays.
const std::array<float, 4>& GroupColour(std::uint32_t key)
{
    const auto& colours = GetSceneRenderFrame().environment.colours;
    const auto it = colours.find(key);
    return it != colours.end() ? it->second : kSceneColourBlack;
}

float ChoiceClamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

bool ExcludedFromKeyShadows(const SceneObject& object)
{
    return (object.flags & 0x200u) != 0 && ActiveSceneRenderParams().excludeFlag200FromKeyShadows;
}

void ClearStencilIfWritten()
{
    if (!SceneStencilWritten()) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    // A scissor rectangle left on would confine the clear to its area and leave old marks outside
    // it.
    device.ScissorOff();
    device.Clear(4, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, ActiveSceneRenderParams().stencilClearValue);
    SceneStencilWritten() = false;
}

// What the light choice reads besides the object and the camera. The same for every object
// of a list (the kinds' drawing reaches none of them), so a list's drawing finds them once:
// found for every object, they cost the frame more than the choice of most objects.
// For the same reason the frame's own lights are found once: the key light (null when it is
// absent or suppressed), and whether the frame adds none at all.
struct LightChoiceInputs {
    SceneRenderDevice& device;
    const SceneRenderFrame& frame;
    const SceneRenderParams& params;
    const SceneRenderOptionValues& options;
    const SceneLightDescription* key;
    bool noFrameLights; // no key light, no rim light, no environment pair lights
};

LightChoiceInputs CurrentLightChoiceInputs()
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    // A suppressed key light is treated as absent for the whole list, so the code that uses it
    // tests only for null.
    const SceneLightDescription* key =
        frame.keyLight != nullptr && frame.keyLight->suppression == 0 ? frame.keyLight : nullptr;
    return {GetSceneRenderDevice(),
            frame,
            ActiveSceneRenderParams(),
            SceneRenderOptions(),
            key,
            key == nullptr && !frame.rimLightActive && !frame.environmentOverrideApplied};
}

// A list drawn with chosen lights reads each object's first line, then the storage of its
// lights, which lies elsewhere: the object is asked for twice as far ahead, its lights' storage
// once the object's line has come.
inline void PrefetchChoiceInputs(const Buffer<SceneObject*>& list, std::uint32_t n, std::uint32_t i)
{
    PrefetchSceneObject(list.Data(), n, i + 2 * kSceneObjectPrefetchDistance);
    // The bound is tested here because the list entry itself is read, not merely prefetched.
    if (i + kSceneObjectPrefetchDistance < n)
        if (const SceneObject* ahead = list[i + kSceneObjectPrefetchDistance]) __builtin_prefetch(ahead->lights.Data());
}

// The choice of an object that takes a light, the key light already found (null when it is
// absent or suppressed).
std::uint8_t ChooseTakenLights(const LightChoiceInputs& in, const SceneLightDescription* key, const SceneCamera& camera,
                               SceneObject& object, bool wantCode, bool keepShadowCasters, bool allowShadowSlot);

// SceneRender::ChooseObjectLights with its inputs found. Inline as far as an object that
// takes no light: where no key light shines most objects take none, and their choice then
// costs the list's walk no call.
// Without the key light, lights of its own, the rim light and the environment's pair lights
// an object takes no light, and its code is that of no slot taken.
inline std::uint8_t LightlessCode(const SceneObject& object, bool wantCode)
{
    // The same code that the full choice returns when no light took the slot, so both ways of
    // choosing agree.
    return wantCode && (object.flags & 0x20u) != 0 ? 62 : 0;
}

inline std::uint8_t ChooseLights(const LightChoiceInputs& in, const SceneCamera& camera, SceneObject& object,
                                 bool wantCode, bool keepShadowCasters, bool allowShadowSlot)
{
    // Lights gather in the binding from one draw to the next, so those of the previous object must
    // go first. The count test saves the call when there are none.
    if (in.device.Binding().count != 0) in.device.ResetLightBinding();
    if (in.noFrameLights && object.lights.IsEmpty()) return LightlessCode(object, wantCode);
    return ChooseTakenLights(in, in.key, camera, object, wantCode, keepShadowCasters, allowShadowSlot);
}

// Each object with its chosen lights. One that takes no light (none of its own, and the frame
// has none to give) is drawn with its code at once: most objects of a frame, whose loop then
// holds what it reads in registers across the objects' draws.
void DrawChosenOrLightless(const LightChoiceInputs& in, const SceneCamera& camera, const Buffer<SceneObject*>& list,
                           bool wantCode)
{
    SceneRenderDevice& device = in.device;
    const bool noFrameLights = in.noFrameLights;
    for (std::uint32_t i = 0, n = list.Count(); i < n; ++i) {
        PrefetchChoiceInputs(list, n, i);
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        std::uint32_t code;
        // The same test and reset as in ChooseLights, written out for speed. A change to the rule
        // for lightless objects has to be made here, there and in DrawTranslucentIndex.
        if (noFrameLights && object->lights.IsEmpty()) {
            if (device.Binding().count != 0) device.ResetLightBinding();
            code = LightlessCode(*object, wantCode);
        } else {
            code = ChooseLights(in, camera, *object, wantCode, true, true);
        }
        object->Draw(code, 0);
    }
}

// Objects with flag 0x2 are drawn without lights, every other with its chosen lights.
void DrawUnlitOrChosen(const SceneCamera& camera, const Buffer<SceneObject*>& list, bool wantCode, bool allowSlot)
{
    const LightChoiceInputs in = CurrentLightChoiceInputs();
    for (std::uint32_t i = 0, n = list.Count(); i < n; ++i) {
        PrefetchChoiceInputs(list, n, i);
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        if ((object->flags & 0x2u) != 0) {
            // Without the reset an unlit object would be drawn with the lights of the object
            // before it.
            in.device.ResetLightBinding();
            object->Draw(0, 0);
        } else {
            object->Draw(ChooseLights(in, camera, *object, wantCode, true, allowSlot), 0);
        }
    }
}

// Stencil test off with the default function, operation and reference.
void StencilOff(SceneRenderDevice& device)
{
    device.SetStencilEnable(false);
    device.SetStencilFunc(8);
    device.SetStencilPass(1);
    device.SetStencilRef(0);
}

} // namespace scenelightchoice_detail

using namespace scenelightchoice_detail;

// One shared record for both lights of a pair. The light choice writes only its colour and
// position; the other fields keep what they hold.
SceneLight& SceneEntityLightPair()
{
    static SceneLight light;
    return light;
}

void ClearStencilIfPending()
{
    ClearStencilIfWritten();
}

// True from the moment a step leaves marks in the stencil until the next clear. A step that marks
// without setting it would leave its marks to be taken for those of a later step.
bool& SceneStencilWritten()
{
    static bool written = false;
    return written;
}

namespace scenelightchoice_detail {

std::uint8_t ChooseTakenLights(const LightChoiceInputs& in, const SceneLightDescription* key, const SceneCamera& camera,
                               SceneObject& object, bool wantCode, bool keepShadowCasters, bool allowShadowSlot)
{
    SceneRenderDevice& device = in.device;
    const SceneRenderFrame& frame = in.frame;
    const SceneRenderParams& params = in.params;
    const bool force = in.options.ForceKeyLights;

    float intensity = 1.0f;
    // Weakens the key light and the object's own lights, but not the rim or pair lights. An
    // opacity of 0.5 with strength 0.8 gives 1 - 0.4 = 0.6.
    if (frame.deshadeActive && object.AllowsDeshade()) intensity = 1.0f - object.GetOpacity() * frame.deshadeStrength;
    // The same flag and switch make DrawShadowedLightPasses pass the object over. Its shadow
    // casting lights therefore have to be added here, the first of them in the shadow slot.
    const bool slotMode = allowShadowSlot && params.excludeFlag200FromKeyShadows && (object.flags & 0x200u) != 0;

    std::uint32_t count = 0;
    bool keyTookSlot = false, lightTookSlot = false;
    if (key != nullptr) {
        const bool casts = key->castsShadows || force;
        if (casts && slotMode) {
            device.AddLight(key->light, intensity, false);
            keyTookSlot = true;
            count = 1;
        } else if (casts && !keepShadowCasters && params.shadowsEnabled) {
            count = 0;
        } else {
            device.AddLight(key->light, intensity, true);
            count = 1;
        }
    }

    const auto qualifies = [&object](const SceneLightDescription& d) {
        // Landscape ignores short lights: a range of 9 is refused, 9.5 is taken.
        return !(object.kind == SceneObject::KindLandscape && d.range <= 9.0f);
    };
    std::uint32_t others = 0;
    if (slotMode) {
        for (SceneObject* lightObject : object.lights) {
            const SceneLightDescription* d = lightObject != nullptr ? lightObject->GetLightDescription() : nullptr;
            if (d == nullptr || !qualifies(*d) || !Casts(*d, force)) continue;
            // Only one light gets the slot. If the key light has it, all casting lights of the
            // object are added in the ordinary way.
            if (!keyTookSlot && !lightTookSlot) {
                device.AddLight(d->light, intensity, false);
                lightTookSlot = true;
            } else {
                device.AddLight(d->light, intensity, true);
                ++others;
            }
            ++count;
        }
    }
    for (SceneObject* lightObject : object.lights) {
        // The key light counts towards the limit of 8, so outside slot mode an object gets 7
        // lights of its own with a key light and 8 without. The order of its list decides which
        // ones.
        if (others >= 8 || count >= 8) break;
        const SceneLightDescription* d = lightObject != nullptr ? lightObject->GetLightDescription() : nullptr;
        if (d == nullptr) continue;
        // Skips casting lights that are dealt with elsewhere: in slot mode the loop above has
        // added them, otherwise the shadowed passes will.
        if (Casts(*d, force) && (slotMode || (!keepShadowCasters && params.shadowsEnabled))) continue;
        if (!qualifies(*d)) continue;
        device.AddLight(d->light, intensity, true);
        ++others;
        ++count;
    }

    // The camera's direction to the object only for the lights placed by it: most objects
    // take neither, and their bounds need not be loaded.
    Vec3 centre, d;
    const auto placeFromCamera = [&] {
        centre = object.worldBounds.Center();
        const Vec3 toCentre = centre - camera.position;
        const float s = toCentre.LengthSquared();
        // An object centred on the camera has no direction to normalise, and the estimate must not
        // be given zero.
        d = s > 1e-12f ? toCentre * FastInverseSqrt(s) : Vec3{};
    };
    if (!frame.environmentOverrideApplied) {
        // Only the object's own lights are compared with 8 here, so a key light and 7 others still
        // leave room for the rim light.
        if (frame.rimLightActive && others < 8 && object.ReceivesRimLight()) {
            placeFromCamera();
            SceneLight& rim = RimLight();
            if (object.lights.IsEmpty()) {
                rim.diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
            } else {
                float v = 0.0f;
                float c[4];
                object.GetLightSum(v, c);
                // Dimly lit objects are blended towards the grey of unlit ones, so the rim does
                // not jump when a faint light reaches them. At v = 0.125, f is 0.5 and half of
                // each colour is kept; at v = 0 the result equals the unlit grey, and from 0.25 up
                // the sum is used unchanged.
                if (v < 0.25f) {
                    const float f = (0.25f - v) * 4.0f;
                    for (int i = 0; i < 3; ++i) c[i] = c[i] * (1.0f - f) + 0.25f * f;
                    c[3] = c[3] * (1.0f - f) + f;
                }
                rim.diffuse = {c[0], c[1], c[2], c[3]};
            }
            // Only the three colour channels are scaled; the fourth stays.
            for (int i = 0; i < 3; ++i) rim.diffuse[static_cast<std::size_t>(i)] *= frame.rimLightIntensity;
            const SceneRenderOptionValues& o = in.options;
            // d points from the camera to the object, so a positive distance puts the light on the
            // object's far side, then shifted by the camera's right and up offsets.
            rim.position = DevicePosition(centre + d * o.RimLightDistance + camera.right * o.RimLightRightOffset +
                                          camera.up * o.RimLightUpOffset);
            device.AddLight(rim, 1.0f, true);
        }
    } else if (object.kind == SceneObject::KindEntity && object.GetDescriptionSortKey() != 0) {
        placeFromCamera();
        const auto& block = frame.environment.values;
        SceneLight& pair = SceneEntityLightPair();
        const std::array<float, 4>& colour = GroupColour(object.GetDescriptionSortKey());
        // The pair fades with distance: at 30 with a limit of 40, f is 0.75 and a quarter of the
        // group's colour is left.
        const float f = ChoiceClamp01(object.ViewDistance(frame.viewIndex) / block[13]);
        pair.diffuse = {colour[0] * (1.0f - f), colour[1] * (1.0f - f), colour[2] * (1.0f - f), colour[3]};
        const Vec3 p = centre + d * block[10] + camera.up * block[12];
        // The two lights stand at equal distances right and left of one point and share one
        // colour; only the position changes between the two calls.
        pair.position = DevicePosition(p + camera.right * block[11]);
        device.AddLight(pair, 1.0f, true);
        pair.position = DevicePosition(p - camera.right * block[11]);
        device.AddLight(pair, 1.0f, true);
    }

    if (!wantCode || (object.flags & 0x20u) == 0) return 0;
    // The code tells Draw who holds the shadow slot: 63 for the key light, 64 for a light of the
    // object's own, 62 for nobody.
    if (keyTookSlot) return 63;
    if (lightTookSlot) return 64;
    return 62;
}

} // namespace scenelightchoice_detail

// Looks up all inputs on every call, which suits a single object; the list drawings below keep
// them across the loop instead.
std::uint8_t SceneRender::ChooseObjectLights(const SceneCamera& camera, SceneObject& object, bool wantCode,
                                             bool keepShadowCasters, bool allowShadowSlot)
{
    return ChooseLights(CurrentLightChoiceInputs(), camera, object, wantCode, keepShadowCasters, allowShadowSlot);
}

// Decides whether objects may be drawn with their special codes. A fixed-function device allows it
// only outside the reflection view, and then only for overlays or for shadows at a level word
// above 2.
bool SceneRender::CodeSwitch()
{
    const SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    return !device.IsFixedFunction() ||
           (!params.reflectionView && (params.wantOverlays || (params.shadowsEnabled && device.LevelWord() > 2)));
}

void SceneRender::DrawListPlain(const SceneCamera& camera, const Buffer<SceneObject*>& list)
{
    const bool codeSwitch = CodeSwitch();
    const bool special = ActiveSceneRenderParams().specialView;
    const LightChoiceInputs in = CurrentLightChoiceInputs();
    if (!special) {
        DrawChosenOrLightless(in, camera, list, codeSwitch);
        GetSceneRenderDevice().ScissorOff();
        return;
    }
    for (std::uint32_t i = 0, n = list.Count(); i < n; ++i) {
        PrefetchChoiceInputs(list, n, i);
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        std::uint32_t code = ChooseLights(in, camera, *object, codeSwitch, true, true);
        if (special) {
            Position position;
            object->GetPosition(position);
            std::array<float, 4> plane{};
            // A plane with almost no z component is close to vertical: it has no single height
            // under the object, and the division below would blow up.
            if (GetSceneRenderServices().GetGroundPlane(position, plane) && std::fabs(plane[2]) > kTolerance) {
                const Vec3& at = position.GetOffset();
                // Solves the ground plane for the height at the object's x and y. The plane (0, 0,
                // 1, -5) gives h = 5 and the clip plane (0, 0, 1, -5), which is zero at height 5.
                const float h = -(plane[0] * at.x + plane[1] * at.y + plane[3]) / plane[2];
                SetUserClipPlane(true, {0.0f, 0.0f, 1.0f, -h});
            } else {
                // Turned off explicitly, or the clip plane of the previous object would cut this
                // one.
                SetUserClipPlane(false, {});
            }
            // The special view replaces the chosen code, but the lights chosen above stay bound.
            code = 9;
        }
        object->Draw(code, 0);
    }
    GetSceneRenderDevice().ScissorOff();
    if (special) SetUserClipPlane(false, {});
}

void SceneRender::DrawListLit(const SceneCamera& camera, const Buffer<SceneObject*>& list, bool leaveShadowPassObjects)
{
    const LightChoiceInputs in = CurrentLightChoiceInputs();
    const SceneRenderFrame& frame = in.frame;
    for (std::uint32_t i = 0, n = list.Count(); i < n; ++i) {
        PrefetchChoiceInputs(list, n, i);
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        // Objects that the shadowed passes draw. For these the choice leaves out casting lights
        // while shadows are on; all others keep every light they qualify for.
        const bool t = (object->flags & 0x40u) != 0 && !object->alwaysDrawn;
        // This drawing would add nothing the shadowed passes cannot give: the object has no light
        // of its own and no rim light. The first of those passes draws it with code 4 or 5
        // instead, under the same flag 0x400 test, so the two conditions must be kept in step.
        if (leaveShadowPassObjects && t && (object->flags & 0x400u) != 0 && object->lights.IsEmpty() &&
            !(object->ReceivesRimLight() && frame.rimLightActive) && !ExcludedFromKeyShadows(*object))
            continue;
        object->Draw(ChooseLights(in, camera, *object, true, !t, true), 0);
    }
}

// Draws the glow's source objects once the sky glow has run; drew tells the caller whether it did.
// Objects with flag 0x4 are drawn only where the stencil was marked, so without a stencil they are
// not drawn at all.
void SceneRender::DrawGlowSources(const AfterEffectScreenParameters& screen, const Buffer<SceneObject*>& list,
                                  bool& drew)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    drew = false;
    const bool codeSwitch = CodeSwitch();
    bool prepared = false;
    if (device.HasStencil()) {
        bool any = false;
        for (SceneObject* object : list) any = any || (object != nullptr && (object->flags & 0x4u) != 0);
        if (any) {
            ClearStencilIfWritten();
            // Set up before the sky glow runs, so that its drawing can leave the reference 0xFF in
            // the stencil.
            device.SetStencilEnable(true);
            device.SetStencilFunc(8);
            device.SetStencilPass(3);
            device.SetStencilRef(0xFF);
            prepared = true;
        }
    }
    const auto drawWhere = [&](bool withFlag) {
        for (SceneObject* object : list) {
            if (object == nullptr || ((object->flags & 0x4u) != 0) != withFlag) continue;
            object->Draw(codeSwitch && (object->flags & 0x20u) != 0 ? 8 : 7, 0);
        }
    };
    const bool ran = GetSceneRenderServices().ApplySkyGlow(screen, !list.IsEmpty(), prepared);
    if (ran) {
        drew = true;
        if (prepared) {
            // From here on the stencil is only tested, and the marks stay as they are while the
            // flagged objects are drawn.
            device.SetStencilFunc(3);
            device.SetStencilPass(1);
            drawWhere(true);
            StencilOff(device);
            SceneStencilWritten() = true;
        }
        drawWhere(false);
        GetSceneRenderServices().SwapSceneTexture();
    } else if (prepared) {
        // The glow did not run, but the stencil state prepared for it must still be undone.
        StencilOff(device);
    }
    device.ScissorOff();
}

// Draws entities into the glow mask group by group, then fills each group with its colour through
// a stencil reference of its own. The list must be sorted by sort key without null entries, since
// a change of key is what ends a group, and keys must not be 0.
void SceneRender::DrawSortedEntityGlow(const Buffer<SceneObject*>& list)
{
    if (list.IsEmpty()) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    GetSceneRenderServices().BeginGlowMask();
    ClearStencilIfWritten();
    const bool codeSwitch = CodeSwitch();
    if (device.Binding().count != 0) device.ResetLightBinding();
    device.SetColorWriteMask(8);
    std::uint32_t reference = 1;
    device.SetStencilRef(reference);
    std::uint32_t groupKey = list[0]->sortKey;
    const float fadeDistance = frame.environment.values[13];
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        SceneObject& object = *list[i];
        const float f = ChoiceClamp01(object.ViewDistance(frame.viewIndex) / fadeDistance);
        float tint[4];
        object.GetTint(tint);
        // The fade lasts for this one draw, and the old tint is put back straight after. A fourth
        // channel of 0.8 at a quarter of the fade distance is drawn as 0.6.
        object.SetTint(tint[0], tint[1], tint[2], tint[3] * (1.0f - f));
        object.Draw(codeSwitch && (object.flags & 0x20u) != 0 ? 11 : 0, 0);
        object.SetTint(tint[0], tint[1], tint[2], tint[3]);
        // Zero stands in for the key after the last object and so closes the last group. Keys 3,
        // 3, 7 give two quads: after the second object with reference 1 and after the third with
        // reference 2.
        const std::uint32_t next = i + 1 < list.Count() ? list[i + 1]->sortKey : 0;
        if (next == groupKey) continue;
        device.SetColorWriteMask(7);
        device.SetStencilFunc(3);
        device.SetStencilPass(1);
        device.DrawScreenQuad(GroupColour(groupKey), 7, 8);
        device.SetColorWriteMask(8);
        device.SetStencilFunc(8);
        device.SetStencilPass(3);
        // A fresh reference keeps the next group's quad off the pixels marked by the groups before
        // it.
        device.SetStencilRef(++reference);
        groupKey = next;
    }
    // The loop ends with mask 8 set for a further group, so the normal mask has to be restored.
    device.SetColorWriteMask(7);
    GetSceneRenderServices().ApplyGlowMask();
    SceneStencilWritten() = true;
}

// Binds the key light alone for a whole pass and returns the code to draw with: 1 or 4 in the
// first or second pass, 2 or 5 if it is a point light, and 62 with lighting off.
std::uint32_t SceneRender::BindKeyLight(bool secondPass, bool lightingOn)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.ResetLightBinding();
    std::uint32_t code = !lightingOn ? 62 : (secondPass ? 4 : 1);
    const SceneLightDescription* key = GetSceneRenderFrame().keyLight;
    if (key != nullptr) {
        device.ClearCurrentLights();
        device.ResetLightBinding();
        device.AddLight(key->light, 1.0f, true);
        if (key->type == SceneLightDescription::Point && lightingOn) code = secondPass ? 5 : 2;
    } else {
        // A frame without a key light still gets a light bound, and the code for non-point lights
        // stays.
        device.AddLight(DefaultKeyLight(), 1.0f, true);
    }
    return code;
}

void SceneRender::DrawList(const SceneCamera& camera, const Buffer<SceneObject*>& list)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.reflectionView || params.specialView) return;
    // The influence colours replace the normal drawing entirely, so no lights are chosen.
    if (GetSceneRenderFrame().lightInfluenceActive) {
        DrawInfluenceColours(list);
        return;
    }
    DrawUnlitOrChosen(camera, list, CodeSwitch(), true);
    GetSceneRenderDevice().ScissorOff();
}

void SceneRender::DrawOverlayList(const SceneCamera& camera, const Buffer<SceneObject*>& list)
{
    if (GetSceneRenderFrame().lightInfluenceActive) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.SetOverlayFlag(true);
    // No slot is allowed here, so the codes are only 0 or 62, and casting lights are added like
    // any others.
    DrawUnlitOrChosen(camera, list, true, false);
    device.SetOverlayFlag(false);
    device.ScissorOff();
}

void SceneRender::DrawTranslucentIndex(const SceneCamera& camera, bool firstDrawing, const Buffer<SceneObject*>& list)
{
    if (GetSceneRenderFrame().lightInfluenceActive) {
        DrawInfluenceColours(list);
        return;
    }
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    // In locals: the draws below would make the compiler load them again for every object.
    const bool specialView = params.specialView;
    const bool overlays = params.wantOverlays;
    const bool plainView = params.reflectionView || specialView;
    const std::uint32_t mode = SceneRenderOptions().TranslucentObjectMode;
    // The repeated draws belong to modes 1 and 2 in the first drawing of an ordinary view. Every
    // other case, including modes above 2, draws once.
    const bool onePass = mode == 0 || plainView || !firstDrawing || mode > 2;
    const bool codeSwitch = CodeSwitch();
    const LightChoiceInputs in = CurrentLightChoiceInputs();
    const bool noFrameLights = in.noFrameLights;
    for (std::uint32_t i = 0, n = list.Count(); i < n; ++i) {
        PrefetchChoiceInputs(list, n, i);
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        std::uint32_t code = 0;
        if ((object->flags & 0x2u) != 0) {
            device.ResetLightBinding();
        } else if (noFrameLights && object->lights.IsEmpty()) {
            if (device.Binding().count != 0) device.ResetLightBinding();
            code = LightlessCode(*object, codeSwitch);
        } else {
            code = ChooseLights(in, camera, *object, codeSwitch, true, true);
        }
        if (specialView) code = 9;
        if (onePass) {
            object->Draw(code, 0);
        } else if (mode == 1) {
            // With mask 0 the first draw writes no colour and can leave only depth or stencil for
            // the coloured draw after it.
            device.SetColorWriteMask(0);
            object->Draw(code, 0);
            device.SetColorWriteMask(7);
            object->Draw(code, 0);
        } else {
            // Mode 2 runs the pair of draws twice, first with the pass flag and then without, four
            // draws per object in all.
            device.SetPassFlag(true);
            device.SetColorWriteMask(0);
            object->Draw(code, 0);
            device.SetColorWriteMask(7);
            object->Draw(code, 0);
            device.SetPassFlag(false);
            device.SetColorWriteMask(0);
            object->Draw(code, 0);
            device.SetColorWriteMask(7);
            object->Draw(code, 0);
        }
        if ((object->flags & 0x100u) != 0 && !object->alwaysDrawn && overlays) {
            // Drawn once more over itself with the same code and lights. The flag is cleared at
            // once so that the next object is not drawn as an overlay.
            device.SetOverlayFlag(true);
            object->Draw(code, 0);
            device.SetOverlayFlag(false);
        }
    }
    device.ScissorOff();
}

// Draws the lit objects once more for each shadow casting light, with only that light bound. The
// key light, if asked for, comes first and uses the object list passed in; every other light uses
// the objects linked to it. Each pass may first mark the light's shadows in the stencil and has to
// leave binding, stencil state and deshade factor clean for the next.
void SceneRender::DrawShadowedLightPasses(const Buffer<SceneObject*>& lights, const Buffer<SceneObject*>& objects,
                                          const Buffer<SceneObject*>& keyCasters, bool drawUnsplit, bool drawSplit,
                                          bool withKeyLight, bool firstPassCodes)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    // Kept between calls to reuse its storage, so the function must not be entered again while it
    // runs.
    static Buffer<SceneObject*> scratch;
    const std::uint32_t passes = lights.Count() + (withKeyLight ? 1u : 0u);
    bool firstDrawn = true;
    for (std::uint32_t i = 0; i < passes; ++i) {
        const SceneLightDescription* d = nullptr;
        const Buffer<SceneObject*>* list = &objects;
        const Buffer<SceneObject*>* casters = nullptr;
        std::uint32_t code = 1;
        const bool keyPass = withKeyLight && i == 0;
        if (keyPass) {
            d = frame.keyLight;
            if (params.stencilShadows) casters = &keyCasters;
        } else {
            // The key light shifts the index by one: with two lights and the key light there are
            // three passes, and pass 1 draws lights[0].
            SceneObject* lightObject = lights[withKeyLight ? i - 1 : i];
            d = lightObject != nullptr ? lightObject->GetLightDescription() : nullptr;
            if (lightObject != nullptr) list = &lightObject->litObjects;
            // Another light's casters are the shadow objects registered with it, as in the
            // stencil shadow lists.
            const auto* light = dynamic_cast<const LightSceneObject*>(lightObject);
            if (params.stencilShadows && light != nullptr) casters = &light->shadowObjects;
            // Lights bind with their own direction: no light description the scene binds has an
            // animated direction (angle curves turning its lighting record), so no pass takes the
            // rotated binding.
            code = 2;
        }
        // Lights that cast no shadow were already added by the ordinary light choice. A skipped
        // light leaves firstDrawn set, so the first-pass codes go to the first pass that really
        // draws.
        if (d == nullptr || !Casts(*d, SceneRenderOptions().ForceKeyLights)) continue;
        if (list->IsEmpty()) continue;
        // The pass tests the stencil only where its light's volumes marked it.
        bool stencil = false;
        if (params.stencilMarking && casters != nullptr && !casters->IsEmpty()) {
            if (keyPass) {
                scratch.Clear();
                for (std::uint32_t c = casters->Count(); c-- > 0;) {
                    // Only casters stamped by the current cull for this view contribute their
                    // shadows.
                    SceneObject* caster = (*casters)[c];
                    if (caster != nullptr && caster->viewStamp[frame.viewIndex] == frame.cullFrame)
                        scratch.Add(caster);
                }
                // The marks of the light before must be gone, or its shadows would show up in this
                // light's pass.
                ClearStencilIfWritten();
                stencil = GetSceneRenderServices().FlushShadowGeometry(scratch);
            } else if (QueueShadowObjectVolumes(*casters)) {
                // Another light's shadow objects carry volumes cached for that light.
                ClearStencilIfWritten();
                stencil = DrawQueuedStencilVolumes();
            }
            if (stencil) SceneStencilWritten() = true;
        }
        device.AddLight(d->light, 1.0f, true);
        if (stencil) {
            device.SetStencilEnable(true);
            device.SetStencilFunc(3);
            device.SetStencilRef(0xFF);
        }
        for (SceneObject* object : *list) {
            if (object == nullptr || (object->flags & 0x40u) == 0 || object->alwaysDrawn ||
                ExcludedFromKeyShadows(*object))
                continue;
            // A part counts as split if its parent is, so attached objects are drawn in the same
            // round as what they hang on.
            bool split = object->AnswersRenderQuery(SceneRenderQuery::Split);
            if (!split && object->parent != nullptr) split = object->parent->AnswersRenderQuery(SceneRenderQuery::Split);
            // Unsplit objects need drawUnsplit and split ones need drawSplit; with both false
            // nothing is drawn.
            if (!((drawUnsplit || split) && (drawSplit || !split))) continue;
            float deshade = 1.0f;
            if (frame.deshadeActive && object->AllowsDeshade())
                deshade = 1.0f - object->GetOpacity() * frame.deshadeStrength;
            // The light is bound once for the whole pass at full intensity, so the per-object
            // weakening goes through this factor instead of the light's intensity.
            device.SetDeshadeFactor(deshade);
            std::uint32_t objectCode = code;
            if (firstDrawn && firstPassCodes && (object->flags & 0x400u) != 0 && object->lights.IsEmpty() &&
                !(object->AnswersRenderQuery(SceneRenderQuery::SkipAmbient) && params.skipAmbientSwitch))
                objectCode = code == 1 ? 4 : (code == 2 ? 5 : code);
            object->Draw(objectCode, 0);
        }
        if (stencil) {
            device.SetStencilEnable(false);
            device.SetStencilFunc(8);
        }
        device.ResetLightBinding();
        device.ClearCurrentLights();
        // The factor stays on the device, so the last object's value would otherwise weaken later
        // draws.
        device.SetDeshadeFactor(1.0f);
        firstDrawn = false;
    }
}

// Draws the second list only where the first one covers the screen. The first list marks the
// stencil without writing colour, the second is then drawn through the marks, and the first is
// drawn again for what it leaves besides colour. Both lists must have entries, and the reflection
// and special views skip the effect.
void SceneRender::DrawStencilMaskedLists(const SceneCamera& camera)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const Buffer<SceneObject*>& first = ReadRenderList(Query12List);
    const Buffer<SceneObject*>& second = ReadRenderList(Query14List);
    if (!device.HasStencil() || params.reflectionView || params.specialView || first.IsEmpty() || second.IsEmpty())
        return;
    ClearStencilIfWritten();
    device.SetStencilEnable(true);
    device.SetStencilFunc(8);
    device.SetStencilPass(3);
    device.SetStencilRef(0xFF);
    device.SetColorWriteMask(0);
    DrawList(camera, first);
    device.SetColorWriteMask(7);
    device.SetStencilFunc(3);
    device.SetStencilPass(1);
    device.SetStencilRef(0xFF);
    device.SetColorWriteMask(0);
    // With colour writes off and the marks kept, depth is all this quad can change, and only
    // inside the marked area.
    device.DrawScreenQuad(kSceneColourWhite, 2, 1, 0.99999f);
    device.SetColorWriteMask(7);
    DrawList(camera, second);
    device.SetColorWriteMask(0);
    // Colour stays off here as well, so the second list's picture is not painted over.
    DrawList(camera, first);
    device.SetColorWriteMask(7);
    StencilOff(device);
    SceneStencilWritten() = true;
}

void SceneRender::DrawLandscapeLayer(const SceneCamera& camera)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    // The extra layer is drawn only under a directional key light; a point key light goes straight
    // to the cleanup.
    if (frame.keyLight != nullptr && frame.keyLight->type == SceneLightDescription::Directional) {
        device.AddLight(frame.keyLight->light, 1.0f, true);
        if (params.landscape != nullptr && params.landscape->ExtraLayerReady())
            params.landscape->DrawExtraLayer(camera.position, frame.lodDistanceScale);
    }
    // The light added above must not stay bound for whatever is drawn next.
    if (frame.keyLight != nullptr) {
        device.ClearCurrentLights();
        device.ResetLightBinding();
    }
}
