// The two functions that bracket every rendered frame of the client, and the camera
// operations built on the scene camera.
//
// SceneFrameBegin opens the device scene once per frame (a second call inside an open scene
// changes nothing but the per-frame resets of the video post stage); SceneFrameEnd, only
// inside an open scene, finishes the video post output, draws the user interface through
// its ports, restores the viewport, closes the scene and presents. The neighbours reached
// here (off-screen targets, video post stage, UI viewports, light lists, feature flags) are
// ports installed by their owners; none is needed for a frame to be begun and presented.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"

class Frame;
class PropertyCollection;
struct SceneCamera;

class SceneFramePorts {
public:
    virtual ~SceneFramePorts() = default;
    virtual void DropFinishedOffscreenTargets() {}
    // Runs before the frame opens: the world's cached shadow volumes are refreshed outside it.
    virtual void RefreshShadowSet() {}
    // Clears the stage's per-frame pointers and flag; mode 1 when both enable flags are set, else 3.
    virtual void ResetVideoPost() {}
    virtual void FinishVideoPost() {}
    virtual void ClearFrameLightLists() {}
    virtual void ComputeRenderFeatureFlags() {}
    virtual void PrepareUIViewports() {}
    // The UI render objects and the front viewport.
    virtual void DrawUIViewports() {}
};
void SetSceneFramePorts(SceneFramePorts* ports);
// The installed ports (the do-nothing ones while none is).
SceneFramePorts& GetSceneFramePorts();

struct SceneFrameState {
    std::uint32_t frameCounter = 0;
    bool sceneDrawn = false;
    bool sceneDrawnAgain = false;
    bool hiResFlag = false;
    bool renderUIObjects = true; // "SceneTool.RenderUIObjects"
    bool uiLightReady = false;
    float uiLight[12] = {};
    float deviceColours[4][4] = {};
    float deviceDistances[3] = {};
    // The frame-time statistic: one step a frame, and a weighted sample.
    std::uint32_t statisticSteps = 0;
    std::uint32_t statisticSamples = 0;
    double statisticWeightedSum = 0.0;
    double statisticWeights = 0.0;
    // The scene camera's place when the interface was last drawn over the frame.
    Position uiCameraPosition;
};
SceneFrameState& GetSceneFrameState();
// Back to the start state (tests).
void ResetSceneFrameState();

void SceneFrameBegin();
void SceneFrameEnd(bool drawUserInterface);

// A scene camera at the frame, made the device camera.
void ApplyCameraFrame(const Frame& frame);
// The collection's camera properties (those of category 117) applied to the camera; false when
// one of them does not apply, true otherwise (an empty collection too).
bool ApplyCameraProperties(SceneCamera& camera, const PropertyCollection& properties);
