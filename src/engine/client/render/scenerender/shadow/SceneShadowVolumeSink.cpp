/*
 * Turns a caster mesh and its light source into a shadow volume, which is either queued for the
 * frame's stencil pass or drawn at once as a debug mesh. Both routes build the volume through the
 * same helper and differ in the queue they hand it: the frame's shared one, or a private one that
 * is emptied before each immediate draw. Callers reach the one sink object through the accessor at
 * the end.
 */
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"

namespace sceneshadowvolumesink_detail {

// The kinds' volumes go to the frame's queue that the stencil pass draws.
bool AddSourceVolume(ShadowVolumeQueue& queue, const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source)
{
    ShadowVolumeCaster caster;
    caster.mesh = mesh;
    caster.world = source.world;
    caster.scale = {source.scale.x, source.scale.y, source.scale.z};
    caster.volumeFlag = source.volumeFlag;
    const std::array<float, 4> colour{source.colour[0], source.colour[1], source.colour[2], source.colour[3]};
    const Vec3& light = source.lightPosition;
    return queue.Add(caster, colour, {light.x, light.y, light.z}, source.range, source.viewDistance,
                     source.distanceLimit, SceneToolOptions().ShowShadowVolumes);
}

class FrameShadowVolumeSink final : public ShadowVolumeSinkPort {
public:
    bool Queue(const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source) override
    {
        return AddSourceVolume(GetFrameShadowVolumes(), mesh, source);
    }

    bool DrawNow(const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source) override
    {
        // Own lists: the frame's queue keeps its batches for the stencil pass.
        m_now.Clear();
        // The negated test turns away a NaN range as well as one of 0.0002 or less. The call to
        // back() below relies on the helper having returned true, because the queue was emptied
        // just before.
        if (!(source.range > 0.0002f) || !AddSourceVolume(m_now, mesh, source)) return false;
        const ShadowVolumeBatch& built = m_now.Batches().back();
        DebugMeshBatch batch;
        batch.world = RenderMatrixFromMatrix4(built.world);
        batch.firstIndex = built.firstIndex;
        batch.firstVertex = built.firstVertex;
        batch.vertexCount = built.vertexCount;
        batch.indexCount = built.indexCount;
        batch.colour = {source.colour[0], source.colour[1], source.colour[2], source.colour[3]};
        return DebugDraw::Mesh(batch, m_now.Indices(), m_now.Vertices());
    }

private:
    ShadowVolumeQueue m_now;
};

} // namespace sceneshadowvolumesink_detail

ShadowVolumeSinkPort& SceneFrameShadowVolumeSink()
{
    static sceneshadowvolumesink_detail::FrameShadowVolumeSink sink;
    return sink;
}
