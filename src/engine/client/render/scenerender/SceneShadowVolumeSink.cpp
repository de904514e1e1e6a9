/*
 * Hands each shadow volume to the frame's queue as a caster with its light, so the kinds need not
 * know the queue.
 */
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/ShadowVolumeQueue.h"

namespace sceneshadowvolumesink_detail {

// The kinds' volumes go to the frame's queue that the stencil pass draws.
class FrameShadowVolumeSink final : public ShadowVolumeSinkPort {
public:
    // Repacks the source into the queue's own types and gives back the queue's answer unchanged.
    // The tool option is read on every call, so switching it takes effect with the next volume.
    bool Queue(const ShadowEdgeMeshView& mesh, const ShadowVolumeSource& source) override
    {
        ShadowVolumeCaster caster;
        caster.mesh = mesh;
        caster.world = source.world;
        caster.scale = {source.scale.x, source.scale.y, source.scale.z};
        caster.volumeFlag = source.volumeFlag;
        const std::array<float, 4> colour{source.colour[0], source.colour[1], source.colour[2], source.colour[3]};
        const Vec3& light = source.lightPosition;
        return GetFrameShadowVolumes().Add(caster, colour, {light.x, light.y, light.z}, source.range,
                                           source.viewDistance, source.distanceLimit,
                                           SceneToolOptions().ShowShadowVolumes);
    }
};

} // namespace sceneshadowvolumesink_detail

// One sink serves every caller; it holds no state of its own, as the volumes live in the frame's
// queue.
ShadowVolumeSinkPort& SceneFrameShadowVolumeSink()
{
    static sceneshadowvolumesink_detail::FrameShadowVolumeSink sink;
    return sink;
}
