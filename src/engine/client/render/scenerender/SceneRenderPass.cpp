/*
 * Draws one view of the scene from object lists that culling has already filled, in a fixed
 * sequence: preparation, light assignment, lighting inputs and shadow map, normal drawing, then
 * overlays and post-processing. Control enters at SceneRender::RenderScene; the helpers before it
 * sort objects, match lights to their neighbours, and draw the opaque and translucent lists. They
 * share the current SceneRenderFrame, the active SceneRenderParams and the render lists rather
 * than passing them along, so these must describe this view before the call. Light choices and the
 * sorted translucent index are kept between frames and remade when their recorded inputs change.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/time/Clock.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace scenerenderpass_detail {

double PassGameTime()
{
    // A relaxed load is enough when only the number itself is wanted: it is read whole but orders
    // no other memory, so nothing else may be assumed up to date because of it.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

// Both the object's flag and the view's parameter are needed. AssignLights asks this only before
// marking a key shadow caster, so an excluded object is still lit.
bool PassExcludedFromKeyShadows(const SceneObject& object)
{
    return (object.flags & 0x200u) != 0 && ActiveSceneRenderParams().excludeFlag200FromKeyShadows;
}

// Far to near in the current view.
bool DistanceOrder(const SceneObject* a, const SceneObject* b)
{
    const std::uint32_t v = GetSceneRenderFrame().viewIndex;
    // The strict comparison makes objects of equal depth equivalent, as the standard sorts
    // require; with >= two equal depths would each come before the other.
    return a->SortDepth(v) > b->SortDepth(v);
}

// Lower keys come first, and depth decides only within one key. Objects with (key, depth) of (1,
// 5), (2, 50) and (1, 9) end as (1, 9), (1, 5), (2, 50).
bool SortKeyOrder(const SceneObject* a, const SceneObject* b)
{
    if (a->sortKey != b->sortKey) return a->sortKey < b->sortKey;
    return DistanceOrder(a, b);
}

// How far v lies outside [lo, hi].
inline float OutsideSpan(float v, float lo, float hi)
{
    // For the span [0, 10], 12 gives 2, -3 gives 3 and 5 gives 0. The result is never negative for
    // ordered bounds.
    return v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
}

// Zero for a point inside the box or on its face. For a box from 0 to 10 on each axis and the
// point (13, 14, 5) it is 9 + 16 + 0 = 25. It stays squared so that TakesLight can compare it with
// a squared range and no root is taken.
inline float BoxDistanceSquared(const BoundingBox& box, const Vec3& p)
{
    const float x = OutsideSpan(p.x, box.min.x, box.max.x);
    const float y = OutsideSpan(p.y, box.min.y, box.max.y);
    const float z = OutsideSpan(p.z, box.min.z, box.max.z);
    return x * x + y * y + z * z;
}

// The opaque list drawn by the chosen drawer, with or without the shadowed light passes.
void DrawOpaque(const SceneCamera& camera, const Buffer<SceneObject*>& list, bool withPasses, bool unsplit, bool split)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    // Influence colours take the place of the lit drawing and of its light passes, so nothing
    // below runs for this list.
    if (frame.lightInfluenceActive) {
        SceneRender::DrawInfluenceColours(list);
        return;
    }
    const bool keyDirectional =
        frame.keyLight != nullptr && frame.keyLight->type == SceneLightDescription::Directional;
    // The lit drawing and the passes after it must agree on this value. The list receives it only
    // when passes follow, and RenderScene passes false itself when it runs the passes apart under
    // markedFirst.
    const bool firstCodes = keyDirectional && !params.markedFirst;
    if (params.shadowsEnabled) {
        SceneRender::DrawListLit(camera, list, withPasses && firstCodes);
        if (withPasses) {
            SceneRender::DrawShadowedLightPasses(ReadRenderList(LightList), list, ReadRenderList(ShadowList), unsplit, split,
                                                 keyDirectional, firstCodes);
            // The scissor is turned off after the passes so that none of their rectangles can clip
            // what is drawn next.
            GetSceneRenderDevice().ScissorOff();
        }
    } else {
        SceneRender::DrawListPlain(camera, list);
    }
}

void DrawFlag2()
{
    for (SceneObject* object : ReadRenderList(Flag2List))
        if (object != nullptr) object->Draw(0, 0);
    GetSceneRenderDevice().ScissorOff();
}

// Whether the light reaches the neighbour and the neighbour takes it: all the assignment asks
// of the two but the neighbour's visibility.
inline bool TakesLight(const SceneObject& o, const SceneLightDescription& d, const Vec3& at, float rangeSquared,
                       const SceneObject* owner)
{
    // One of these flags is enough to refuse the light, and it is tested first because it costs
    // far less than the box distance.
    if ((o.flags & (0x2u | 0x4u | 0x10u)) != 0) return false;
    if (o.kind == SceneObject::KindLandscape && d.skipLandscape) return false;
    // The comparison is strict: a range of 5 does not reach a box at distance 5 (25 > 25 fails),
    // and a range of 0 reaches nothing, even from inside the box. Written as a negation, it also
    // refuses a range that is not a number.
    if (!(rangeSquared > BoxDistanceSquared(o.worldBounds, at))) return false;
    // Owner and others have separate switches. With skipOwner set and skipNonOwners clear, the
    // light falls on everything in reach but its owner; with no owner, skipNonOwners alone
    // decides.
    return !(&o == owner ? d.skipOwner : d.skipNonOwners);
}

// The light's choices of its neighbours, one a place, those of the last assignment kept while
// the light stands as they were made.
std::vector<SceneLitChoices::Choice>& LitChoices(SceneObject& light, const SceneLightDescription& d, const Vec3& at,
                                                 const SceneObject* owner)
{
    if (!light.litChoices) light.litChoices = std::make_unique<SceneLitChoices>();
    SceneLitChoices& kept = *light.litChoices;
    const std::size_t n = light.neighbours.Count();
    // Everything on the light's side that TakesLight reads must be part of this key, besides the
    // shared generation. An input added to that test but not here would leave old choices
    // standing. The neighbour's side is covered by lightInputs in each choice.
    const SceneLitChoices::MadeFor now{&d, owner, at, d.range, d.skipLandscape, d.skipOwner, d.skipNonOwners,
                                        SceneObject::lightInputsGeneration};
    // With keeping switched off the choices are cleared on each call, so every visible neighbour
    // is tested afresh.
    if (!(kept.madeFor == now) || !SceneObject::litChoicesKept) {
        kept.madeFor = now;
        kept.choices.assign(n, SceneLitChoices::Choice{});
    } else {
        // A choice is kept for the object it was made of: one a changed list put elsewhere is
        // made again.
        kept.choices.resize(n);
    }
    // There is now one choice for each neighbour at the same index. The storage may move on the
    // next call for this light, so a pointer into it must not be held across that call.
    return kept.choices;
}

// Reached only when steady-frame checking is on and a kept choice disagrees with a fresh test. It
// names both objects by serial number and ends the process, so a missing input in the key shows at
// once instead of as wrong lighting.
[[noreturn]] void KeptChoiceDiffers(const SceneObject& light, const SceneObject& object)
{
    std::fprintf(stderr, "scene render: light %u kept a choice of object %u its inputs no longer give\n",
                 light.serialNumber, object.serialNumber);
    std::abort();
}

// Links lights and visible objects in both directions: each object gains the light in its lights,
// and the light gains the object in litObjects. A light's own list is emptied here, but an
// object's lights are only added to and keyShadowCaster is only ever set, so resetting those
// belongs to the object's preparation before this runs.
void AssignLights(const SceneCamera& camera)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const bool force = SceneRenderOptions().ForceKeyLights;
    const bool checked = SteadyFrameChecked();
    for (SceneObject* light : ReadRenderList(LightList)) {
        SceneLightDescription* d = light != nullptr ? light->GetLightDescription() : nullptr;
        if (d == nullptr) continue;
        light->litObjects.Resize(0);
        SceneObject* owner = light->parent;
        // A key light without a parent takes the local player's object as its owner, so the owner
        // switches in TakesLight then apply to the player.
        if (owner == nullptr && d == frame.keyLight) owner = GetSceneRenderServices().GetLocalPlayerRenderObject();
        const Vec3 at = light->worldBounds.Center();
        const float rangeSquared = d->range * d->range;
        SceneObject* const* neighbours = light->neighbours.Data();
        // The raw pointer is good for the whole walk because nothing in the loop resizes the
        // choices.
        SceneLitChoices::Choice* choices = LitChoices(*light, *d, at, owner).data();
        // The test comes before the decrement, so the unsigned index runs from Count() - 1 down to
        // 0 and an empty list is skipped without wrapping.
        for (std::uint32_t i = light->neighbours.Count(); i-- > 0;) {
            // The neighbours lie apart in memory: their stamps are asked for a few places
            // ahead, as the walk goes backwards. Once a neighbour's first lines have come, its
            // bounds are asked for if its choice must be made again, and the storage of its
            // lights, which lies elsewhere.
            if (i >= 2 * kSceneObjectPrefetchDistance) {
                // The guard above keeps this subtraction from wrapping below zero near the front
                // of the list. These prefetches are hints only and do not change the result.
                const SceneObject* ahead = neighbours[i - 2 * kSceneObjectPrefetchDistance];
                if (ahead != nullptr) {
                    __builtin_prefetch(&ahead->flags);
                    __builtin_prefetch(&ahead->viewStamp[frame.viewIndex & 3u]);
                }
            }
            if (i >= kSceneObjectPrefetchDistance) {
                const std::uint32_t a = i - kSceneObjectPrefetchDistance;
                const SceneObject* ahead = neighbours[a];
                if (ahead != nullptr) {
                    if (choices[a].object != ahead || choices[a].inputs != ahead->lightInputs)
                        __builtin_prefetch(&ahead->worldBounds);
                    // The second argument asks for the memory in order to write it, since adding
                    // the light will store there.
                    __builtin_prefetch(ahead->lights.Data(), 1);
                }
            }
            SceneObject* o = neighbours[i];
            // Only objects stamped for this view in this cull frame are visible. A skipped
            // neighbour's choice is left untouched, so it can be used again when the object comes
            // back into view with the same inputs.
            if (o == nullptr || o->viewStamp[frame.viewIndex] != frame.cullFrame) continue;
            SceneLitChoices::Choice& choice = choices[i];
            bool lit;
            // Both must match: the object, because the neighbour list may have been reordered, and
            // its lightInputs, because the object may have changed since the choice was made.
            if (choice.object == o && choice.inputs == o->lightInputs) {
                lit = choice.lit;
                if (checked && lit != TakesLight(*o, *d, at, rangeSquared, owner)) KeptChoiceDiffers(*light, *o);
            } else {
                lit = TakesLight(*o, *d, at, rangeSquared, owner);
                choice = SceneLitChoices::Choice{o, o->lightInputs, lit};
            }
            if (!lit) continue;
            o->lights.Add(light);
            // The light was added to the object above whatever the outcome here. ForceKeyLights
            // stands in for castsShadows alone; shadowsEnabled, the object's flag, alwaysDrawn and
            // the exclusion still apply.
            if (params.shadowsEnabled && (o->flags & 0x40u) != 0 && !o->alwaysDrawn && (d->castsShadows || force) &&
                !PassExcludedFromKeyShadows(*o))
                o->keyShadowCaster = true;
            // Decals are listed whatever their flags. Any other object kept out here still has the
            // light in its own lights, so the two directions need not match.
            if (o->kind == SceneObject::KindDecal || ((o->flags & 0x800u) == 0 && !o->alwaysDrawn))
                light->litObjects.Add(o);
        }
        // Called once the light's object list is complete, and also when the light reached
        // nothing.
        d->Update(camera, PassGameTime());
    }
}

// Draws far sprites, then any early selection for the video post input, then the plain selection,
// landscape layer, overlays, ground cover, decals and the last selection. Blending depends on what
// is already in the target, so moving a step changes the picture.
void DrawTranslucent(const SceneCamera& camera, const std::array<std::array<float, 4>, 5>& frustum)
{
    // Being static, these keep their storage between calls, and index also carries the last sorted
    // order to the next frame. All views share them, so two threads must not be in here at once.
    static Buffer<SceneObject*> index, selection;
    const SceneRenderParams& params = ActiveSceneRenderParams();
    SceneRenderServices& services = GetSceneRenderServices();
    SceneRenderDevice& device = GetSceneRenderDevice();
    const Buffer<SceneObject*>& translucent = ReadRenderList(TranslucentList);
    bool drewBefore = false;
    // The landscape's distant sprites stand behind everything translucent.
    if (params.landscape != nullptr && !camera.orthographic) {
        FrustumPlanes planes;
        planes.planes = frustum;
        planes.count = static_cast<std::uint32_t>(frustum.size());
        planes.eye = camera.position;
        params.landscape->DrawDistantSprites(camera, planes);
    }
    // Sorted again only when the list, a depth or a flag (the sort group) changed since, or
    // another view sorted it.
    static std::uint32_t indexWrites = 0, indexView = 0;
    static std::uint64_t indexDepthChanges = 0, indexFlagChanges = 0;
    const SceneRenderLists& lists = GetSceneRenderLists();
    const std::uint32_t view = GetSceneRenderFrame().viewIndex;
    // The write count catches a list refilled with the same number of objects, which the size
    // alone would miss. The view is compared because sort depths are held per view. An empty list
    // comes through here too, which clears the index.
    if (index.Count() != translucent.Count() || indexWrites != lists.Writes(TranslucentList) || indexView != view ||
        indexDepthChanges != SceneObject::sortDepthChanges || indexFlagChanges != SceneObject::routeInputChanges ||
        translucent.IsEmpty()) {
        index.Resize(0);
        for (SceneObject* object : translucent) index.Add(object);
        SortTranslucentIndex(index);
        indexWrites = lists.Writes(TranslucentList);
        indexView = view;
        indexDepthChanges = SceneObject::sortDepthChanges;
        indexFlagChanges = SceneObject::routeInputChanges;
    }
    // Three selections of the sorted index by the pass the objects draw in. With video post
    // the plain and post-processed translucency first goes into the stage's input.
    if (services.VideoPostRendersToTexture() && params.wantPostProcessing && !translucent.IsEmpty()) {
        CollectObjectsOfType(index, 4, true, false, false, selection);
        // Decals alone are enough to enter this step, and drewBefore is then set even though no
        // object was drawn.
        if (!selection.IsEmpty() || services.HasDecals(4)) {
            services.DrawDecals(4);
            if (!selection.IsEmpty()) {
                device.SetPostProcessInputFlag(true);
                SceneRender::DrawTranslucentIndex(camera, true, selection);
                device.SetPostProcessInputFlag(false);
            }
            drewBefore = true;
        }
    }
    CollectObjectsOfType(index, 2, false, true, true, selection);
    // The first flag reflects only the video post step above. This draw does not change
    // drewBefore, so the last selection below gets the same answer.
    SceneRender::DrawTranslucentIndex(camera, !drewBefore, selection);
    if (params.wantLandscapeLayer && !camera.orthographic) SceneRender::DrawLandscapeLayer(camera);
    if (params.wantOverlays) SceneRender::DrawOverlayList(camera, ReadRenderList(BoundsQueryList));
    if (params.groundCover != nullptr) {
        FrustumPlanes planes;
        planes.planes = frustum;
        planes.count = static_cast<std::uint32_t>(frustum.size());
        planes.eye = camera.position;
        params.groundCover->DrawGroundCover(camera, planes, SceneRender::BindKeyLight(false, true));
    }
    services.DrawDecals(4);
    CollectObjectsOfType(index, 4, true, false, true, selection);
    SceneRender::DrawTranslucentIndex(camera, !drewBefore, selection);
}

} // namespace scenerenderpass_detail

using namespace scenerenderpass_detail;

// Each phase uses what the one before it left: transforms settle before lights measure distances
// to bounds, lights are assigned before objects gather them, and shadows are ready before the
// lists that use them are drawn.
void SceneRender::RenderScene(const SceneCamera& camera, const std::array<std::array<float, 4>, 5>& frustum)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    SceneRenderServices& services = GetSceneRenderServices();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderOptionValues& options = SceneRenderOptions();

    // Phase 1: preparation.
    Buffer<SceneObject*>& deferred = RenderList(DeferredList);
    for (std::uint32_t i = deferred.Count(); i-- > 0;) {
        SceneObject* object = deferred[i];
        if (object->parent != nullptr) object->UpdateTransformForced(camera.worldPosition);
        if (params.extraDrawing) object->DrawExtra();
        // The argument is true only when the opaque list is split and either the object or its
        // root is owner-marked, so a part attached to a marked object counts as marked too.
        object->PrepareToDrawAgain(frame.splitOpaque && (object->IsOwnerMarked() || object->root->IsOwnerMarked()));
    }
    // The filter's walk did the rest of the visible objects' preparation and chose their
    // render lists, and the sort and the split read only what it recorded: the lists' queries
    // are the objects' own answers, which neither the transforms nor the beams change. The
    // transforms and extra drawing keep their place and order here, last to first.
    if (params.extraDrawing) {
        Buffer<SceneObject*>& visible = RenderList(VisibleList);
        for (std::uint32_t i = visible.Count(); i-- > 0;) {
            SceneObject* object = visible[i];
            if (object->parent != nullptr) object->UpdateTransformForced(camera.worldPosition);
            object->DrawExtra();
        }
    } else {
        const std::vector<SceneObject*>& children = RoutedChildren();
        for (std::size_t i = children.size(); i-- > 0;)
            children[i]->UpdateTransformForced(camera.worldPosition);
    }
    if (params.beamsEnabled) services.UpdateBeams();
    PlaceRoutedVisibleObjects();
    if (params.distanceSort) SortFarToNear(RenderList(Flag4List));
    // A list of one or none is in order: left unwritten, and no sort's scratch taken.
    if (ReadRenderList(SortedEntityList).Count() > 1) {
        Buffer<SceneObject*>& sorted = RenderList(SortedEntityList);
        // A stable sort keeps objects of equal key and depth in list order, so ties come out the
        // same way each time for the same list.
        std::stable_sort(sorted.begin(), sorted.end(), SortKeyOrder);
    }
    bool lightsAssigned = true;
    if (frame.environmentOverrideApplied) {
        // Comes before the assignment because AssignLights compares each light with frame.keyLight
        // to choose its owner.
        SetupKeyLights(camera);
        if (frame.environment.black) lightsAssigned = false;
    }

    // Phase 2: light assignment.
    if (lightsAssigned) AssignLights(camera);

    // Phase 3: lighting inputs and the shadow map.
    // Only the objects whose preparation reset what their lights add, among those drawn in
    // this view's lists (kept by the filter, neither a light nor a shadow): every other
    // object's gathered light stands.
    if (frame.scene != nullptr) {
        Buffer<SceneObject*>& relit = frame.scene->relitObjects;
        const std::uint32_t view = frame.viewIndex & 3u;
        for (std::uint32_t i = 0; i < relit.Count(); ++i) {
            SceneObject* object = relit[i];
            // The slot is cleared for every entry, including those that gather nothing below,
            // because the whole list is emptied afterwards. A slot left set would claim a place in
            // a list the object is no longer in.
            object->relitSlot = SceneObject::kNotListed;
            if (object->viewStamp[view] == frame.cullFrame && (object->flags & (0x2u | 0x10u)) == 0 &&
                object->kind != SceneObject::KindLight && object->kind != SceneObject::KindShadow)
                object->GatherLights();
        }
        relit.Resize(0);
    }
    const Buffer<SceneObject*>& drawList = ReadRenderList(::DrawList);
    ApplyMaterialOverride(drawList);
    if (params.hasTint)
        for (SceneObject* object : drawList)
            object->SetTint(params.tint[0], params.tint[1], params.tint[2], params.tint[3]);
    if (params.observer != nullptr) params.observer->BeforeDrawing(camera.worldPosition);
    const bool plainView = params.reflectionView || params.specialView;
    // Node debug modes other than 0 and 10 replace the normal picture, but never in a reflection
    // or special view, which is drawn normally whatever the mode.
    const bool normal = frame.nodeDebugMode == 0 || frame.nodeDebugMode == 10 || plainView;
    device.ClearShadowWords();
    // The shadow map is rendered by the last condition, so it is attempted only when the others
    // hold. The flag is set only if that call reports success.
    if (!plainView && device.SupportsShadowMaps() && frame.keyLight != nullptr &&
        services.RenderShadowMap(camera, *frame.keyLight))
        SceneShadowMapRendered() = true;
    // Follows the shadow map so that drawing starts from reset states whether or not one was
    // rendered.
    device.ResetRenderStates();

    // Phase 4: normal drawing.
    if (normal) {
        const CullSystem* cull = CullSystem::Get();
        if (cull == nullptr || cull->resolutionMode != 2) ApplySceneEnvironment(camera, ReadRenderList(Flag4List));
        if (params.userClipPlaneSet) SetUserClipPlane(true, params.userClipPlane);
        if (params.landscape != nullptr) {
            // The pair is the camera's position negated: a camera at (100, -50) gives (-100, 50).
            // It is set back to zero at the very end of the function.
            device.SetLandscapePair(-camera.position.x, -camera.position.y);
            if (options.DrawLandBlockBoundaries) params.landscape->DrawBlockBoundaries();
            if (params.decalsEnabled) DrawGroundLightPools(ReadRenderList(LightList));
        }
        if (params.decalsEnabled) {
            if (params.blobShadows)
                SubmitBlobShadows(frame.splitOpaque ? ReadRenderList(OpaquePlainQuery2List) : ReadRenderList(OpaqueList));
            if (services.HasDecalManager()) services.UpdateDecalManager();
        }
        if (params.particlesEnabled) services.UpdateParticles();
        if (params.drawQueuedImposters) services.DrawQueuedImposters(BindKeyLight(true, false), camera.position);

        // In this order neither opaque half runs its own light passes (withPasses is false). They
        // run once over the whole opaque list after both halves are down and the first stencil
        // shadow step is done.
        if (frame.splitOpaque && params.markedFirst) {
            DrawOpaque(camera, ReadRenderList(OpaquePlainList), false, true, true);
            DrawFlag2();
            // The marked objects clear the shadow marks they cover: they are not shadowed by
            // volumes behind them. The alpha channel then carries the shadow for the soft pass.
            const bool stencilDrew = params.stencilShadows && PrepareStencilShadows(ReadRenderList(OpaqueMarkedList));
            if (stencilDrew) {
                device.SetStencilEnable(true);
                device.SetStencilRef(0xFF);
                device.SetStencilFunc(8);
                device.SetStencilPass(2);
            }
            DrawOpaque(camera, ReadRenderList(OpaqueMarkedList), false, true, true);
            // The stencil states are put back before the shadows are applied, since they were
            // meant only for the marked objects' drawing.
            if (stencilDrew) {
                device.SetStencilEnable(false);
                device.SetStencilFunc(8);
                device.SetStencilPass(1);
                ApplyStencilShadows(frame.ambientColour, true, false);
            }
            if (params.shadowsEnabled) {
                if (frame.lightInfluenceActive) {
                    DrawInfluenceColours(ReadRenderList(OpaqueList));
                } else {
                    const bool keyDirectional = frame.keyLight != nullptr &&
                                                frame.keyLight->type == SceneLightDescription::Directional;
                    // Both unsplit and split are true because this one call covers the whole list.
                    // The last argument is false to match DrawOpaque, whose firstCodes is false
                    // whenever markedFirst is set.
                    DrawShadowedLightPasses(ReadRenderList(LightList), ReadRenderList(OpaqueList), ReadRenderList(ShadowList),
                                            true, true, keyDirectional, false);
                    device.ScissorOff();
                }
            }
            services.DrawDecals(1);
            if (stencilDrew) ApplyStencilShadows(frame.ambientColour, false, true);
        } else if (frame.splitOpaque) {
            // Plain objects are lit first, then darkened by the stencil shadows, and the marked
            // objects are drawn only after that, so this shadow step cannot darken them. The
            // unsplit and split flags are divided between the two DrawOpaque calls, while the
            // unsplit branch below passes both at once.
            DrawOpaque(camera, ReadRenderList(OpaquePlainList), true, false, true);
            DrawFlag2();
            services.DrawDecals(1);
            if (params.stencilShadows && PrepareStencilShadows(ReadRenderList(OpaqueMarkedList)))
                ApplyStencilShadows(frame.ambientColour, false, false);
            DrawOpaque(camera, ReadRenderList(OpaqueMarkedList), true, true, false);
        } else {
            DrawOpaque(camera, ReadRenderList(OpaqueList), true, true, true);
            DrawFlag2();
            services.DrawDecals(1);
        }
        RenderAlphaMaskedDecals();
        DrawStencilMaskedLists(camera);
        DrawTranslucent(camera, frustum);
        if (params.stencilShadows) {
            // Without a casting key light a null list is passed, and the lights' own shadow lists
            // are still offered.
            const bool keyCasts = frame.keyLight != nullptr && (frame.keyLight->castsShadows || options.ForceKeyLights);
            if (RenderStencilShadowLists(ReadRenderList(LightList), keyCasts ? &ReadRenderList(ShadowList) : nullptr))
                ApplyStencilShadows(frame.ambientColour, false, false);
        }
        if (!frame.lightInfluenceActive) {
            if (params.drawKindMask != 0) DrawObjectsOfKinds(ReadRenderList(::DrawList), params.drawContext, params.drawKindMask);
            // The flag is held only around the silhouettes and cleared straight after, so that
            // later drawing is not taken for one.
            device.SetSilhouetteFlag(true);
            for (SceneObject* object : options.DrawSilhouettes ? ReadRenderList(OpaqueList) : ReadRenderList(Query10List))
                object->DrawSilhouette(camera.position);
            device.SetSilhouetteFlag(false);
            if (params.wantLightPasses)
                for (SceneObject* object : ReadRenderList(Query11List)) object->DrawOwnLightShadowVolumes();
        }
        if (services.VideoPostRendersToTexture() && params.wantPostProcessing && params.sortedEntityGlow)
            DrawSortedEntityGlow(ReadRenderList(SortedEntityList));
        if (params.userClipPlaneSet) SetUserClipPlane(false, {});
    }

    // Phase 5: overlays, effects and post-processing.
    const Buffer<SceneObject*>& visible = ReadRenderList(VisibleList);
    if (params.debugOverlaysAllowed) {
        // Mode 10 is drawn on top of the normal picture, since phase 4 ran for it as well.
        if (frame.nodeDebugMode != 0) DrawNodeDebugMode(camera, frame.nodeDebugMode);
        if (SceneToolOptions().ShowSkeletons)
            for (SceneObject* object : visible) object->DrawDebug();
        // What the occlusion library reported of the last resolution.
        if (CullSystem* cull = CullSystem::Get(); cull != nullptr && cull->GetCommander() != nullptr &&
                                                  (cull->Options().drawDebugGraphics || cull->Options().drawOccluders))
            cull->GetCommander()->DrawDebugGeometry();
        const CellLocation& at = camera.worldPosition;
        if (options.DrawOBBs) DrawOrientedBoxes(at, visible);
        if (options.DrawSkinnedOBBs) DrawSkinnedBoxes(at, visible);
        if (options.DrawAABBs) DrawAxisAlignedBoxes(at, visible);
        if (options.DrawOrigins) DrawObjectAxes(at, visible);
        if (options.DrawSpatialDatabaseAABBs) DrawSpatialBoxes(at);
        if (options.DrawPointLightVolumes) DrawPointLightVolumes(at, ReadRenderList(LightList));
    }
    if (params.beamsEnabled) services.DrawBeams();
    if (params.particlesEnabled) services.EndParticleFrame();
    if (params.streaksEnabled) services.UpdateAndDrawStreaks();
    device.SetFogConstants(kSceneColourWhite, 10000.0f, 20000.0f, 10000.0f);
    AfterEffectList* effects = GetSceneAfterEffectList();
    if (services.VideoPostRendersToTexture() && params.wantPostProcessing) {
        // This is a copy, so the fade and post values set below last for this view only and do not
        // build up in the effect list.
        AfterEffectScreenParameters screen = effects != nullptr ? effects->screen : AfterEffectScreenParameters();
        if (params.fadeEnabled) {
            screen.fadeFlag = true;
            // With a fadeValue of 0.5 and a fadeScale of 0.8, time moves on by 0.5 and the
            // strength becomes 0.4.
            screen.time += params.fadeValue;
            screen.fadeStrength = params.fadeValue * params.fadeScale;
        }
        screen.postValue = params.postValue;
        bool glowDrew = false;
        if (params.wantGlow && !frame.lightInfluenceActive) DrawGlowSources(screen, ReadRenderList(Flag80List), glowDrew);
        // The second argument tells the stage whether the glow step drew nothing. It is also true
        // when that step was skipped, because glowDrew starts false.
        services.RunVideoPost(screen, !glowDrew);
        // Full-viewport overlays read the scene image, so they draw inside the post stage,
        // before it finishes, and the plain overlay step below leaves them out.
        if (effects != nullptr) {
            Buffer<AfterEffect*> overlays;
            effects->CollectFullViewportOverlays(overlays);
            for (AfterEffect* overlay : overlays) overlay->Draw();
        }
    }
    // Coronas and the remaining overlays come after the video post stage, so they are drawn over
    // its result and are not processed by it.
    if (params.wantCoronas && options.AllowLightCoronas) DrawLightCoronas(ReadRenderList(LightList), camera.position);
    if (params.environmentEffects && effects != nullptr) effects->DrawOverlays();
    if (params.debugOverlaysAllowed) {
        DrawStageDebugViews();
        if (options.NodeLabels != 0) DrawNodeLabels(camera, frustum, visible);
        DrawLegends();
    }
    // Done outside the normal branch, so the pair is zero on return whichever phases ran.
    device.SetLandscapePair(0.0f, 0.0f);
}
