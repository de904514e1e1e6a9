// SceneLandscapeServices: the scene renderer's answers to what the landscape asks of it — the
// current pass's switches, the tool switch, the default material, the static shadow texture
// and the render time — over the database and device answers of the landscape's defaults.
//
// The pass switches are read from the params of the scene render in progress, which the passes
// that draw landscape (the main view, the reflection view, the static shadow view) fill; outside
// a scene render every surface is allowed and no pass is special. Main thread only.
#pragma once

#include "engine/client/render/landscape/LandscapeServices.h"

struct SceneRenderParams;

class SceneLandscapeServices final : public LandscapeServices {
public:
    // The device's default material (what it draws with when no mesh material is set); null
    // until the device has made its default instance.
    Material* GetDefaultMaterial() override;
    // The shared static shadow map while it exists and the device has not lost it.
    RenderTexture* GetStaticShadowTexture() override;
    LandscapePassSwitches GetPassSwitches() override;
    bool GetSceneToolSwitch() override;
    // The game time the scene's objects draw with in the current frame.
    double GetRenderTime() override;
};

// What a pass's params allow the landscape: the second surface is the ceiling, the first the
// floor; the special view is the special pass.
LandscapePassSwitches PassSwitchesOf(const SceneRenderParams& params);

// The scene renderer's landscape answers, installed for the landscape (and removed again) with
// the scene render's start-up and shutdown; answers installed before the start-up stay.
SceneLandscapeServices& GetSceneLandscapeServices();
void InstallSceneLandscapeServices(bool install);
