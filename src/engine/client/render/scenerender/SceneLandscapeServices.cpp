/*
 * Answers the landscape's questions from the state of the scene render in progress, and installs
 * or removes the one shared object that gives these answers. Nothing is cached here: each answer
 * is looked up again when it is asked for.
 */
#include "engine/client/render/scenerender/SceneLandscapeServices.h"

#include <typeinfo>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"

LandscapePassSwitches PassSwitchesOf(const SceneRenderParams& params)
{
    LandscapePassSwitches pass;
    pass.secondary = params.showCeiling;
    pass.primary = params.showFloor;
    pass.special = params.specialView;
    return pass;
}

Material* SceneLandscapeServices::GetDefaultMaterial()
{
    const MaterialInstance* instance = GetDefaultMaterialInstance();
    return instance != nullptr ? instance->material : nullptr;
}

RenderTexture* SceneLandscapeServices::GetStaticShadowTexture()
{
    // The cast gives null both for a missing map and for a resource of another type, so one test
    // covers the two.
    auto* texture = dynamic_cast<RenderTexture*>(GetStaticShadowMap());
    // A lost target keeps its object until the next Ensure makes it again; its texels are gone.
    if (texture == nullptr || static_cast<const GraphicsResource*>(texture)->contentsLost) return nullptr;
    return texture;
}

LandscapePassSwitches SceneLandscapeServices::GetPassSwitches()
{
    return PassSwitchesOf(ActiveSceneRenderParams());
}

bool SceneLandscapeServices::GetSceneToolSwitch()
{
    return SceneToolOptions().toolSwitch;
}

double SceneLandscapeServices::GetRenderTime()
{
    return GetSceneFadeSettings().gameTime;
}

// Made on the first call and kept at one address, which lets the removal below recognise its own
// object by pointer.
SceneLandscapeServices& GetSceneLandscapeServices()
{
    static SceneLandscapeServices services;
    return services;
}

void InstallSceneLandscapeServices(bool install)
{
    if (install) {
        // Answers someone installed before the scene started (a test's) are kept.
        const LandscapeServices& installed = GetLandscapeServices();
        // The exact type is compared, so any derived services count as someone's own answers. A
        // second install therefore changes nothing.
        if (typeid(installed) == typeid(LandscapeServices)) SetLandscapeServices(&GetSceneLandscapeServices());
    } else if (&GetLandscapeServices() == &GetSceneLandscapeServices()) {
        SetLandscapeServices(nullptr);
    }
}
