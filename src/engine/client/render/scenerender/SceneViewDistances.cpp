/*
 * Keeps each object's distances to up to four view cameras current, and draws or tints objects for
 * some light and landscape passes. A refresh first decides whether any active view is stale, then
 * redoes all active views: after a camera move it may walk only the objects that read distances
 * and leave the rest pending by moving the view slot's epoch, otherwise it walks every object.
 * Objects handed over in a list are measured against the camera positions the last refresh cached.
 * The drawing passes take their lists from the caller and read the frame, the options and the
 * clock as they go.
 */
#include <cmath>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/shared/gametime/Waveform.h"

namespace sceneviewdistances_detail {

double ClockNow()
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

// Nearest, centre and farthest distance from c to the object's world bounds; a change of
// the nearest wakes the fades that read it.
void WriteDistances(SceneObject& object, std::uint32_t view, const Vec3& c)
{
    // The values the change compares with are those the last move gave.
    object.FindPendingDistances(view);
    SceneObjectView& v = object.views[view];
    // Read before it is overwritten below, because the wake test needs both the old and the new
    // nearest distance.
    const float before = v.nearestDistance;
    const SceneObject::BoundsDistances d = object.DistancesFrom(c);
    v.nearestDistance = d.nearest;
    // The mask has one bit for each view, so view 2 wakes with 4.
    if (object.DistanceChangeWakes(view, before, d.nearest)) object.WakeFade(1u << view);
    v.centreDistance = d.centre;
    // Sorting goes by the farthest distance, not by the nearest one the fades read.
    object.SetSortDepth(view, d.farthest);
}

// Off when a test compares the kinds' answers with every distance found at every move.
bool DistancesMayBeLeftPending()
{
    return SceneObject::distancesLeftPending && !SceneObject::wakeOnEveryDistanceChange;
}

// Asks for the lines a distance walk reads and writes of the object a few places ahead.
void PrefetchForDistances(const Buffer<SceneObject*>& objects, std::uint32_t at, std::uint32_t view)
{
    // The last steps of a walk look past the end of the buffer, where there is nothing to fetch.
    if (at >= objects.Count()) return;
    const SceneObject* ahead = objects[at];
    // The address of a member must not be formed from an empty place in the buffer.
    if (ahead == nullptr) return;
    __builtin_prefetch(&ahead->flags);
    __builtin_prefetch(&ahead->views[view]);
    __builtin_prefetch(&ahead->worldBounds);
    // A changed depth moves the stamp of the object's scene, whose pointer may lie on the line
    // after the bounds.
    __builtin_prefetch(&ahead->scene);
}

std::uint32_t& FrameCounter()
{
    return DeviceFrameCounter();
}

} // namespace sceneviewdistances_detail

using namespace sceneviewdistances_detail;

// Measures the listed objects against each slot's cached camera, so they agree with objects
// measured at the last refresh, provided the position is the same. The list is used up by the
// call.
void SceneRender::ComputeViewDistances(Scene& scene, const Position& position, Buffer<SceneObject*>& list)
{
    for (std::uint32_t i = list.Count(); i-- > 0;) {
        SceneObject* object = list[i];
        if (object == nullptr) continue;
        for (std::uint32_t view = 0; view < 4; ++view) {
            const SceneViewSlot& slot = scene.viewSlots[view];
            // A view that was never refreshed has no camera to measure from, so its distances are
            // left alone.
            if (!slot.hasPosition) continue;
            // Block displacement plus the camera's offset gives the camera point relative to the
            // given position's block. RefreshViewDistances builds it the same way, and the two
            // must stay alike.
            const Vec3 c = position.BlockDisplacement(slot.cachedPosition) + slot.cachedPosition.GetOffset();
            WriteDistances(*object, view, c);
        }
    }
    list.Resize(0);
}

// Works in two passes: the first looks for a reason to refresh and stamps the slots, the second
// measures. One stale view is enough to redo every active one.
void SceneRender::RefreshViewDistances(Scene& scene, const ViewCameras& views, const Position& position)
{
    const double now = ClockNow();
    const std::uint32_t frame = FrameCounter();
    bool needed = false;
    for (std::uint32_t view = 0; view < 4; ++view) {
        SceneViewSlot& slot = scene.viewSlots[view];
        if (views.active[view]) {
            const Position& camera = views.cameras[view];
            // The limit is a squared length, so the camera counts as moved from 1.5 units on: a
            // step of 1.4 gives 1.96 and is ignored, a step of 1.5 gives 2.25 and counts.
            const bool moved =
                !slot.cachedPosition.SamePoint(camera) && slot.cachedPosition.VectorTo(camera).LengthSquared() >= 2.25f;
            // Besides movement, a slot is stale when it has no position yet, when it is over a
            // second old, or when its stamp is neither this frame nor the world frame tag.
            if (!slot.hasPosition || moved || now - slot.cachedTime > 1.0 ||
                (slot.frameNumber != frame && slot.frameNumber != GetSceneRenderFrame().worldFrameTag))
                needed = true;
        }
        // Stamped for inactive views too and before the early return, so the test above compares
        // with the last call and not with the last walk.
        slot.frameNumber = frame;
    }
    if (!needed) return;
    for (std::uint32_t view = 0; view < 4; ++view) {
        if (!views.active[view]) continue;
        const Vec3 c = position.BlockDisplacement(views.cameras[view]) + views.cameras[view].GetOffset();
        SceneViewSlot& slot = scene.viewSlots[view];
        // Only a camera that moved gives the kinds that read no distance nothing to do at
        // once: the walk finds the readers' and moves the slot's epoch, which leaves every
        // other object's pending without a visit. From where it stood, what changed is bounds
        // that moved and objects that came, found now as any other kind's, which leaves the
        // depths that stood counted unchanged. So does the move that would bring the epoch
        // round to a value an object may still hold.
        const bool cameraMoved = slot.hasPosition && !(c == slot.distancePoint);
        // The sum is made in int and cut to 16 bits, so 65535 is followed by 0.
        const auto next = static_cast<std::uint16_t>(slot.distanceEpoch + 1u);
        if (cameraMoved && DistancesMayBeLeftPending() && next != SceneObject::kDistancesWalked) {
            const Buffer<SceneObject*>& readers = scene.distanceReaders;
            const std::uint32_t n = readers.Count();
            for (std::uint32_t i = 0; i < n; ++i) {
                PrefetchForDistances(readers, i + kSceneObjectPrefetchDistance, view);
                // The readers' list must hold no null entries, as they are used here without a
                // test; the walk over all objects below does skip them.
                WriteDistances(*readers[i], view, c);
            }
            slot.distanceEpoch = next;
            // The depths left pending may have changed: the orders kept from them and the
            // frame's stamp do not stand.
            if (n < scene.allObjects.Count() || n < scene.ObjectCount()) {
                // Reached only if some object is not a reader. When every object was walked,
                // WriteDistances has already reported the depths that changed.
                ++SceneObject::sortDepthChanges;
                ++scene.frameStamp;
            }
        } else {
            // Every object, each found at the epoch the slot keeps after the walk.
            const std::uint16_t epoch = cameraMoved && next == SceneObject::kDistancesWalked ? 0 : slot.distanceEpoch;
            const Buffer<SceneObject*>& objects = scene.allObjects;
            const std::uint32_t n = objects.Count();
            for (std::uint32_t i = 0; i < n; ++i) {
                PrefetchForDistances(objects, i + kSceneObjectPrefetchDistance, view);
                SceneObject* object = objects[i];
                if (object == nullptr) continue;
                WriteDistances(*object, view, c);
                // An object of another scene is not the slot's to find.
                std::uint16_t& found = object->views[view].distanceEpoch;
                // An object marked kDistancesWalked keeps that mark, and the others take the epoch
                // at which they were just measured.
                if (object->scene == &scene && found != SceneObject::kDistancesWalked) found = epoch;
            }
            slot.distanceEpoch = epoch;
        }
        // The point is stored only after the walk, so while objects are measured the slot still
        // holds the last move's point.
        slot.distancePoint = c;
        slot.hasPosition = true;
        // Caching the camera here and not in the first pass lets small steps add up: three steps
        // of 0.6 in one direction reach 1.8 and count as a move.
        slot.cachedPosition = views.cameras[view];
        slot.cachedTime = now;
    }
}

// Maps a light count to a colour. Modes 1 and 2 use a table of eight steps, so a count of 3 gives
// green 0.9 and a count of 9 pulses; other modes give yellow for 1, red for 2 and pulse from 3 on.
std::array<float, 4> LightInfluenceColour(std::uint32_t mode, std::uint32_t count)
{
    // The waves are set up on first use and kept, one for the table modes and one for the rest.
    static Waveform pulses[2];
    static bool ready[2] = {false, false};
    const bool simpleTable = mode == 1 || mode == 2;
    const auto pulsing = [simpleTable]() -> std::array<float, 4> {
        const int column = simpleTable ? 0 : 1;
        if (!ready[column]) {
            pulses[column].Set(Waveform::Square, 0.5f, 0.5f, 0.0f, 20.0f);
            ready[column] = true;
        }
        const float w = pulses[column].ValueAt(ClockNow());
        // A wave value of 0 gives red 0.2 and a value of 1 gives full red, so the pulse does not
        // go fully black.
        return {0.8f * w + 0.2f, 0.0f, 0.0f, 1.0f};
    };
    // Must come before the table, whose index is the count less one.
    if (count == 0) return {0.1f, 0.1f, 0.4f, 1.0f};
    if (simpleTable) {
        static constexpr std::array<float, 4> kSimple[8] = {{0, 0.3f, 0, 1}, {0, 0.6f, 0, 1}, {0, 0.9f, 0, 1},
                                                            {0.2f, 1, 0, 1}, {0.7f, 1, 0, 1}, {1, 1, 0, 1},
                                                            {1, 0.5f, 0, 1}, {1, 0, 0, 1}};
        return count <= 8 ? kSimple[count - 1] : pulsing();
    }
    if (count == 1) return {1.0f, 1.0f, 0.0f, 1.0f};
    if (count == 2) return {1.0f, 0.0f, 0.0f, 1.0f};
    return pulsing();
}

void SceneRender::DrawInfluenceColours(const Buffer<SceneObject*>& list)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderOptionValues& options = SceneRenderOptions();
    device.SetFogConstants(kSceneColourWhite, 10000.0f, 20000.0f, 10000.0f);
    for (SceneObject* object : list) {
        if (object == nullptr) continue;
        if ((object->kind & (SceneObject::KindParticle | SceneObject::KindDecal | SceneObject::KindShadow)) != 0)
            continue;
        // Either flag can qualify an object for key lights, each under its own switch; the first
        // also needs an object that is not always drawn.
        const bool qualifies = ((object->flags & 0x40u) != 0 && !object->alwaysDrawn && params.keyLightSwitches[0]) ||
                               ((object->flags & 0x200u) != 0 && params.keyLightSwitches[1]);
        std::uint32_t n = 0, k = 0;
        for (SceneObject* light : object->lights) {
            const SceneLightDescription* d = light != nullptr ? light->GetLightDescription() : nullptr;
            if (d == nullptr) continue;
            // Lights of range 9 or less do not count for landscape; DrawGroundLightPools takes
            // point lights of just those ranges.
            if (object->kind == SceneObject::KindLandscape && d->range <= 9.0f) continue;
            ++n;
            if ((d->isKeyLight || options.ForceKeyLights) && qualifies) ++k;
        }
        // The frame's key light is not in the object's own list, so it is added here unless it is
        // suppressed.
        if (frame.keyLight != nullptr && frame.keyLight->suppression == 0) {
            ++n;
            if (qualifies) ++k;
        }
        const std::uint32_t mode = options.LightInfluenceMode;
        // With three lights of which one is key, mode 2 shows 2, mode 3 shows 1 and the others
        // show 3. Since k grows only along with n, the unsigned difference cannot wrap.
        const std::uint32_t value = mode == 2 ? n - k : (mode == 3 ? k : n);
        const std::array<float, 4> colour = LightInfluenceColour(mode, value);
        object->SetDrawParameters(kSceneToolTexture, kSceneToolTexture, 0);
        object->SetTint(colour[0], colour[1], colour[2], colour[3]);
        object->Draw(0, 0);
        if (!device.IsWireframe()) {
            // The overlay uses half the fill colour so that the edges stand out from it; a device
            // already in wireframe needs none.
            object->SetTint(colour[0] * 0.5f, colour[1] * 0.5f, colour[2] * 0.5f, colour[3]);
            DrawWireframeOverlay(*object);
        }
    }
    device.ScissorOff();
}

void SceneRender::ColourLandscapeBlocks(const Buffer<SceneObject*>& list)
{
    const std::uint32_t key = SceneRenderOptions().landscapeDebugKey;
    if (key == 0) return;
    for (SceneObject* object : list) {
        if (object == nullptr || object->kind != SceneObject::KindLandscape) continue;
        Position position;
        object->GetPosition(position);
        std::uint8_t b = 0;
        // A block whose byte cannot be read keeps the tint it had.
        if (!GetSceneRenderServices().GetLandblockByte(position, key, b)) continue;
        // Turns the byte into a hue in sixths of the colour circle, with saturation and brightness
        // varied by its remainders. Byte 10 gives 670 % 360 = 310 degrees, hue 5.17, full
        // saturation and value, hence sector 5 and about (1, 0, 0.83).
        const float hue = static_cast<float>((b * 67u) % 360u) / 60.0f;
        const float saturation = 1.0f - 0.5f * static_cast<float>(b % 2u);
        const float value = 1.0f - 0.125f * static_cast<float>(b % 5u);
        const int sector = static_cast<int>(hue) % 6;
        const float f = hue - static_cast<float>(static_cast<int>(hue));
        const float p = value * (1.0f - saturation), q = value * (1.0f - saturation * f),
                    t = value * (1.0f - saturation * (1.0f - f));
        const float rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}};
        object->SetTint(rgb[sector][0], rgb[sector][1], rgb[sector][2], 1.0f);
    }
}

void SceneRender::DrawGroundLightPools(const Buffer<SceneObject*>& lights)
{
    SceneRenderServices& services = GetSceneRenderServices();
    if (!services.HasDecalManager()) return;
    for (SceneObject* light : lights) {
        const SceneLightDescription* d = light != nullptr ? light->GetLightDescription() : nullptr;
        if (d == nullptr || d->type != SceneLightDescription::Point || d->poolSuppressed[0] || d->poolSuppressed[1] ||
            d->range > 9.0f)
            continue;
        Position position;
        light->GetPosition(position);
        std::array<float, 4> plane{};
        // The ground height below divides by the plane's third component, so a plane that stands
        // nearly upright is left out.
        if (!position.IsValid() || !services.GetGroundPlane(position, plane) || std::fabs(plane[2]) <= 0.0002f) continue;
        const Vec3& at = position.GetOffset();
        // Solves the plane equation for the height under the light: plane (0, 0, 1, -5) gives 5.
        const float ground = -(plane[0] * at.x + plane[1] * at.y + plane[3]) / plane[2];
        if (!(at.z > ground)) continue;
        const float r = d->range < 4.5f ? d->range : 4.5f;
        // Fades the pool with height: a light of range 4 standing 2 above the ground gives 0.5. At
        // a height of r or more nothing is left and the light is skipped.
        const float g = 1.0f - (at.z - ground) / r;
        if (!(g > 0.0f)) continue;
        const float intensity = d->IntensityAt(ClockNow());
        std::array<float, 4> colour{};
        // Each channel is capped at 1, so a bright light may lose some of its hue.
        for (std::size_t i = 0; i < 3; ++i) colour[i] = std::min(d->light.diffuse[i] * intensity * g, 1.0f);
        colour[3] = 1.0f;
        Position under = position;
        under.SetOffset({at.x, at.y, ground});
        services.AddGroundDecal(under, r, colour);
    }
}

void SceneRender::DrawLightCoronas(const Buffer<SceneObject*>& lights, const Vec3& cameraPosition)
{
    if (!SceneRenderOptions().AllowLightCoronas) return;
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    for (SceneObject* light : lights) {
        const SceneLightDescription* d = light != nullptr ? light->GetLightDescription() : nullptr;
        if (d == nullptr || d->type != SceneLightDescription::Point) continue;
        // Fog hides a corona by the distance to the centre of the light's bounds; without fog no
        // distance limit applies here.
        if (frame.fogEnabled && (light->worldBounds.Center() - cameraPosition).Length() > frame.fogEnd) continue;
        light->DrawCorona(cameraPosition);
    }
}
