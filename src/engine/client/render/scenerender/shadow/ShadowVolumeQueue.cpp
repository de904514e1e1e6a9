/*
 * Turns a caster and a light into one batch of the frame's shadow volumes. Add describes the light
 * in the caster's space and lets BuildShadowVolume write into the shared lists. Clear empties
 * batches and lists together, because the batches hold offsets into those lists.
 */
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"

#include <algorithm>

std::array<float, 4> ShadowVolumeBatchColour(const std::array<float, 4>& lightColour, bool showVolumes)
{
    if (!showVolumes) return {1, 1, 1, 1};
    const float brightest = std::max({lightColour[0], lightColour[1], lightColour[2]});
    // A black light keeps a scale of 1, which avoids dividing by zero. A light of (2, 1, 0.5)
    // gives s = 0.5 and the colour (1, 0.5, 0.25).
    const float s = brightest != 0.0f ? 1.0f / brightest : 1.0f;
    return {lightColour[0] * s, lightColour[1] * s, lightColour[2] * s, 0.05f};
}

bool ShadowVolumeQueue::Add(const ShadowVolumeCaster& caster, const std::array<float, 4>& lightColour,
                            const std::array<float, 3>& lightPosition, float lightRange, float viewDistance,
                            float distanceLimit, bool showVolumes)
{
    const Vec3 local =
        caster.world.Inverse().TransformPointProjective(Vec3{lightPosition[0], lightPosition[1], lightPosition[2]});
    ShadowVolumeRequest request;
    request.light = {local.x, local.y, local.z};
    request.range = lightRange;
    request.pointLight = lightRange > 0.0002f;
    // The range shrinks by the mean scale to match the local light position: range 100 at scale 2
    // on each axis gives 100 / 1.998, about 50.
    if (request.pointLight) request.range = lightRange / ((caster.scale[0] + caster.scale[1] + caster.scale[2]) * 0.333f);
    request.distance = viewDistance;
    request.maximumDistance = distanceLimit;

    ShadowVolumeBatch batch;
    batch.world = caster.world;
    // Read before the builder appends, so the offsets mark this batch's start; 36 floats already
    // stored make firstVertex 12.
    batch.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    batch.firstVertex = static_cast<std::uint32_t>(m_vertices.size() / 3);
    batch.colour = ShadowVolumeBatchColour(lightColour, showVolumes);
    batch.volumeFlag = caster.volumeFlag;
    batch.vertexCount = BuildShadowVolume(caster.mesh, request, batch.indexCount, m_vertices, m_indices);
    if (batch.vertexCount == 0) return false;
    m_batches.push_back(batch);
    return true;
}

void ShadowVolumeQueue::Clear()
{
    m_batches.clear();
    m_vertices.clear();
    m_indices.clear();
}

ShadowVolumeQueue& GetFrameShadowVolumes()
{
    static ShadowVolumeQueue queue;
    return queue;
}
