/*
 * Draws shadow volumes into the stencil buffer and then uses the marks to darken the image. The
 * volumes come from the batches of the frame's ShadowVolumeQueue or from the cached volumes of
 * shadow objects; both are copied into the debug geometry queue and drawn by FlushStencilVolumes.
 * A pending stencil clear has to run before the volumes are drawn, and SceneStencilWritten is set
 * once something was drawn. ApplyStencilShadows has to follow the volumes and relies on the
 * stencil reference of 0 that the flush puts back.
 */
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"

#include <algorithm>

#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"

namespace {

// Direct3D 9 codes of the passes.
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSourceColour = 3, kBlendDestinationAlpha = 7,
                        kBlendInverseDestinationAlpha = 8, kBlendDestinationColour = 9;
constexpr std::uint32_t kStencilLess = 2, kStencilNotEqual = 6, kStencilAlways = 8;
constexpr std::uint32_t kStencilKeep = 1, kStencilZero = 2, kStencilReplace = 3;
constexpr std::uint32_t kWriteRgb = 7, kWriteAlpha = 8;

RenderMatrix StencilPassEngineMatrix(const Matrix4& m)
{
    RenderMatrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(r * 4 + c)] = m.m[r][c];
    return out;
}

// The volume renderer leaves the reference at 255; the shadow test compares "reference less
// than the mark", so the scene's default reference of 0 comes back after it or no mark could
// ever pass it.
bool FlushStencilVolumes()
{
    const bool drew = FlushDebugGeometry();
    if (drew) GetSceneRenderDevice().SetStencilRef(0);
    return drew;
}

// Appends volume positions and indices to the debug queue's shared lists.
void AppendStencilVolumeGeometry(DebugGeometryQueue& queue, const std::vector<float>& positions,
                                 const std::vector<std::uint16_t>& indices)
{
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
        queue.vertices.push_back({positions[i], positions[i + 1], positions[i + 2], 0xFFFFFFFFu, 0.0f, 0.0f});
    // Index values are copied unchanged, relative to their own volume's first vertex; the record's
    // firstVertex supplies the offset.
    queue.indices.insert(queue.indices.end(), indices.begin(), indices.end());
}

// Queues the cached volumes of the shadow objects of a list; false when none has one.
bool QueueCachedShadowVolumes(const Buffer<SceneObject*>& objects)
{
    DebugGeometryQueue& queue = GetDebugGeometryQueue();
    bool any = false;
    for (SceneObject* object : objects) {
        // The cast gives null for a null entry as well as for another kind of object, so both are
        // skipped.
        const auto* cached = dynamic_cast<const ShadowSceneObject*>(object);
        if (cached == nullptr || !cached->HasVolume()) continue;
        const ShadowSceneObject& shadow = *cached;
        DebugGeometryRecord record;
        record.world = StencilPassEngineMatrix(shadow.drawMatrix);
        record.firstIndex = static_cast<std::uint32_t>(queue.indices.size());
        record.firstVertex = static_cast<std::uint32_t>(queue.vertices.size());
        record.vertexCount = static_cast<std::uint32_t>(shadow.volumeVertices.size() / 3);
        record.indexCount = static_cast<std::uint32_t>(shadow.volumeIndices.size());
        record.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        AppendStencilVolumeGeometry(queue, shadow.volumeVertices, shadow.volumeIndices);
        queue.records.push_back(record);
        any = true;
    }
    return any;
}

} // namespace

bool QueueShadowObjectVolumes(const Buffer<SceneObject*>& objects)
{
    return QueueCachedShadowVolumes(objects);
}

bool DrawQueuedStencilVolumes()
{
    return FlushStencilVolumes();
}

bool RenderStencilShadowLists(const Buffer<SceneObject*>& lights, const Buffer<SceneObject*>* list)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.markedFirst || !params.stencilShadows) return false;
    bool drew = false;
    const auto flush = [&drew](const Buffer<SceneObject*>& objects) {
        // A list without volumes leaves the stencil clear pending. Otherwise the clear runs before
        // drawing, since a later one would wipe the new marks.
        if (!QueueCachedShadowVolumes(objects)) return;
        ClearStencilIfPending();
        // The flush stands first in the expression: with drew first, short-circuiting would skip
        // the flush once an earlier list had drawn.
        drew = FlushStencilVolumes() || drew;
    };
    if (list != nullptr && !list->IsEmpty()) flush(*list);
    for (SceneObject* object : lights) {
        const auto* light = dynamic_cast<const LightSceneObject*>(object);
        if (light == nullptr) continue;
        const SceneLightDescription* d = light->GetLightDescription();
        if (d != nullptr && d->castsShadows && !light->shadowObjects.IsEmpty()) flush(light->shadowObjects);
    }
    if (drew) SceneStencilWritten() = true;
    return drew;
}

// Leaves the pending stencil clear and SceneStencilWritten to the caller; PrepareStencilShadows
// handles both around this call.
bool DrawQueuedShadowVolumes()
{
    ShadowVolumeQueue& volumes = GetFrameShadowVolumes();
    if (volumes.Batches().empty()) return false;
    DebugGeometryQueue& queue = GetDebugGeometryQueue();
    const auto vertexBase = static_cast<std::uint32_t>(queue.vertices.size());
    const auto indexBase = static_cast<std::uint32_t>(queue.indices.size());
    AppendStencilVolumeGeometry(queue, volumes.Vertices(), volumes.Indices());
    for (const ShadowVolumeBatch& batch : volumes.Batches()) {
        DebugGeometryRecord record;
        record.world = StencilPassEngineMatrix(batch.world);
        // Batch offsets count from the start of the frame queue, so the debug queue's earlier
        // sizes are added: with 24 vertices already there, a batch at 12 starts at 36.
        record.firstIndex = indexBase + batch.firstIndex;
        record.firstVertex = vertexBase + batch.firstVertex;
        record.vertexCount = batch.vertexCount;
        record.indexCount = batch.indexCount;
        record.colour = batch.colour;
        record.statePreset = batch.volumeFlag;
        queue.records.push_back(record);
    }
    // The geometry has been copied by now, so the frame queue can be emptied before the flush and
    // its batches are not queued a second time.
    volumes.Clear();
    return FlushStencilVolumes();
}

bool& StencilShadowApplySuppressed()
{
    static bool suppressed = false;
    return suppressed;
}

void ApplyStencilShadows(const std::array<float, 4>& ambientColour, bool alphaOnly, bool soft)
{
    if (StencilShadowApplySuppressed()) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    std::array<float, 4> colour = ambientColour;
    std::uint32_t source = kBlendZero, destination = kBlendSourceColour;
    // alphaOnly wins over soft in the choice of colour and blend, yet soft by itself decides
    // whether the stencil is tested.
    if (alphaOnly) {
        const float brightest = std::max({ambientColour[0], ambientColour[1], ambientColour[2]});
        // Brighter ambient light gives a weaker mask: a maximum of 0.5 stores alpha 0.55, and one
        // of 1.2 gives -0.08, clamped to 0.
        colour = {1.0f, 1.0f, 1.0f, std::clamp(1.0f - 0.9f * brightest, 0.0f, 1.0f)};
        source = kBlendOne, destination = kBlendZero;
        device.SetColorWriteMask(kWriteAlpha);
    } else if (soft) {
        for (float& c : colour) c *= 0.025f;
        // Destination alpha acts as the shadow strength: alpha 1 replaces the pixel with the
        // quad's colour, alpha 0 leaves it alone.
        source = kBlendDestinationAlpha, destination = kBlendInverseDestinationAlpha;
    }
    if (!soft) {
        device.SetStencilEnable(true);
        device.SetStencilMasks(255, 255);
        // The test passes where the reference is less than the stored value, so with reference 0 a
        // pixel with a nonzero mark is drawn. Drawn pixels are set back to zero, which uses the
        // marks up: a second stencil-tested call does not darken them again until new marks are
        // made.
        device.SetStencilFunc(kStencilLess);
        device.SetStencilPass(kStencilZero);
    }
    device.DrawScreenQuad(colour, source, destination);
    if (!soft) {
        device.SetStencilEnable(false);
        device.SetStencilPass(kStencilKeep);
        device.SetStencilFunc(kStencilAlways);
    }
    if (alphaOnly) device.SetColorWriteMask(kWriteRgb);
}

void RenderAlphaMaskedDecals()
{
    SceneRenderServices& services = GetSceneRenderServices();
    if (!ActiveSceneRenderParams().decalsEnabled || !services.HasDecalManager() || !services.HasDecals(5)) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.SetColorWriteMask(kWriteAlpha);
    services.DrawDecals(5);
    device.SetColorWriteMask(kWriteRgb);
    // Computes colour × (1 + alpha): alpha 0 changes nothing, alpha 1 doubles the pixel. The RGB
    // mask keeps the stored alpha itself untouched.
    device.DrawScreenQuad({1.0f, 1.0f, 1.0f, 1.0f}, kBlendDestinationColour, kBlendDestinationAlpha);
    device.SetStencilEnable(true);
    // A drawn pixel is set to 127 and then fails the not-equal test, so overlapping decals colour
    // it once.
    device.SetStencilRef(127);
    device.SetStencilFunc(kStencilNotEqual);
    device.SetStencilPass(kStencilReplace);
    services.DrawDecals(5);
    device.SetColorWriteMask(kWriteRgb);
    device.SetStencilEnable(false);
    device.SetStencilFunc(kStencilAlways);
    device.SetStencilPass(kStencilKeep);
    SceneStencilWritten() = true;
}

namespace {

// Queues the casters' volumes for the frame's key light; how many queued any.
std::uint32_t QueueKeyLightShadowVolumes(const Buffer<SceneObject*>& casters, bool entitiesInViewOnly)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneLightDescription* light = frame.keyLight;
    if (light == nullptr) return 0;
    const SceneLight& l = light->light;
    const bool point = light->type == SceneLightDescription::Point;
    // A directional light is handed over as the vector toward it, with no range.
    const Vec3 position = point ? Vec3{l.position[0], l.position[1], l.position[2]}
                                : Vec3{-l.direction[0], -l.direction[1], -l.direction[2]};
    // Range 0 stands for a directional light, in line with the 0.0002 threshold in
    // ShadowVolumeQueue::Add.
    const float range = point ? light->range : 0.0f;
    std::uint32_t queued = 0;
    for (SceneObject* caster : casters) {
        if (caster == nullptr) continue;
        // The view index is wrapped to four stamp slots (5 & 3 gives 1), and an entity whose stamp
        // differs from the current cull frame is dropped.
        if (entitiesInViewOnly && (caster->kind != SceneObject::KindEntity ||
                                   caster->viewStamp[frame.viewIndex & 3u] != frame.cullFrame))
            continue;
        if (caster->CollectShadowVolumes(position, range, l.diffuse.data())) ++queued;
    }
    return queued;
}

} // namespace

// The key light's casters queue their volumes for it; the volume renderer draws them.
bool SceneRenderServices::FlushShadowGeometry(const Buffer<SceneObject*>& casters)
{
    QueueKeyLightShadowVolumes(casters, false);
    return DrawQueuedShadowVolumes();
}

bool PrepareStencilShadows(const Buffer<SceneObject*>& objects)
{
    // Returning here keeps a pending clear pending and leaves SceneStencilWritten as it was.
    if (QueueKeyLightShadowVolumes(objects, true) == 0) return false;
    ClearStencilIfPending();
    if (!DrawQueuedShadowVolumes()) return false;
    SceneStencilWritten() = true;
    return true;
}
