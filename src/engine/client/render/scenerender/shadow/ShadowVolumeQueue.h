// The frame's queue of stencil shadow volume batches: each caster mesh asked for the volume of
// one light brings the light into its own space, extrudes its silhouette into the two
// frame-wide lists and queues a batch that refers to them by index (so growth never
// invalidates a batch). The stencil pass draws and empties the queue; the frame start clears
// it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"
#include "engine/shared/geometry/Matrix4.h"

struct ShadowVolumeBatch {
    Matrix4 world;
    std::uint32_t firstIndex = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::array<float, 4> colour{1, 1, 1, 1};
    std::uint32_t volumeFlag = 0;
};

struct ShadowVolumeCaster {
    ShadowEdgeMeshView mesh;
    Matrix4 world;
    std::array<float, 3> scale{1, 1, 1};
    std::uint32_t volumeFlag = 0;
};

class ShadowVolumeQueue {
public:
    // False when the builder produced nothing; showVolumes tints the batch with the light.
    bool Add(const ShadowVolumeCaster& caster, const std::array<float, 4>& lightColour,
             const std::array<float, 3>& lightPosition, float lightRange, float viewDistance, float distanceLimit,
             bool showVolumes);
    void Clear();

    const std::vector<ShadowVolumeBatch>& Batches() const { return m_batches; }
    const std::vector<float>& Vertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& Indices() const { return m_indices; }

private:
    std::vector<ShadowVolumeBatch> m_batches;
    std::vector<float> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

// The colour of a queued batch: white, or with volumes shown the light colour scaled so its
// brightest channel is 1, at alpha 0.05.
std::array<float, 4> ShadowVolumeBatchColour(const std::array<float, 4>& lightColour, bool showVolumes);

ShadowVolumeQueue& GetFrameShadowVolumes();
