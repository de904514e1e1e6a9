// SceneCulling: the process-wide culling system with the device's side of its commander, and
// the world view's cull camera that is resolved once a frame.
//
// Until the scene render owns the cull pass, the render engine starts this with the device
// and resolves the world scene's view each frame; a headless run resolves over the null
// device like any other.
#pragma once

#include <cstdint>

#include "engine/client/render/cull/VisibilityCommander.h"

class CullCamera;
class CullSystem;
class Scene;

// Starts the culling system (once; false when it cannot run), the world cull camera and the
// world scene, whose spatial database the scene pick casts through until the stop. The world
// scene is the one the maker gives once the culling system runs (a scene takes its culling
// state from the system at creation; held until the stop, its owner keeps its own hold), else
// one of its own.
using WorldSceneMaker = Scene* (*)();
bool StartSceneCulling(WorldSceneMaker makeWorldScene = nullptr);
void StopSceneCulling();
bool IsSceneCullingRunning();
// The batches of occluders and of query geometry the commander drew through the device.
struct SceneCullingCounts {
    std::uint32_t occluderBatches = 0;
    std::uint32_t queryBatches = 0;
};
const SceneCullingCounts& GetSceneCullingCounts();

// The commander's device operations over the current render device; the culling system
// installs it when it starts. The scene render derives its own to answer from its frame.
class DeviceCullRenderPort : public CullRenderPort {
public:
    int GetCoreType() override;
    void SetScissor(const std::int32_t* rect) override;
    void GetViewportOrigin(std::int32_t& x, std::int32_t& y) override;
    // Occluders draw in mode 0 with the normal default layer, in mode 1 with the secondary one.
    void BeginOccluderDrawing(std::uint32_t mode, std::uint32_t argument) override;
    void EndCullingDrawing() override;
    void BeginQueryGeometryDrawing() override;
    void DrawQueryGeometry(const float* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                           std::uint32_t triangleCount) override;
    // The debug lines' transforms: the world without the render origin, or all three given.
    void SetWorldIdentity() override;
    void GetTransforms(Matrix4 (&out)[3]) override;
    void SetTransforms(const Matrix4 (&in)[3]) override;
    // Drawn over everything: no depth test, no depth write.
    void DrawLine(const float* start, const float* end, const float* colour) override;
};
// Resolves the world view of the scene (the culling library's own scene when none is given).
void RunSceneCullingFrame(std::uint32_t viewportWidth, std::uint32_t viewportHeight, Scene* scene = nullptr);
Scene* GetSceneCullingScene();
