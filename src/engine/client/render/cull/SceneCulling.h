// SceneCulling: the process-wide culling system with the device's side of its commander, and
// the world view's cull camera that is resolved once a frame.
//
// Until the scene render owns the cull pass, the render engine starts this with the device
// and resolves the world scene's view each frame; a headless run resolves over the null
// device like any other.
#pragma once

#include <cstdint>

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
// Resolves the world view of the scene (the culling library's own scene when none is given).
void RunSceneCullingFrame(std::uint32_t viewportWidth, std::uint32_t viewportHeight, Scene* scene = nullptr);
Scene* GetSceneCullingScene();
