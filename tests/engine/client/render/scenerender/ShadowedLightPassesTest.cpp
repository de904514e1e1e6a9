// The shadowed light passes: the key light's pass marks the stencil with the key casters, and
// every other light's pass with the shadow objects registered with that light; a light with
// none marks nothing.
#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectDoubles.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace shadowedlightpassestest {

class CastingLight final : public FakeLightSource {
public:
    CastingLight()
    {
        description.type = SceneLightDescription::Point;
        description.castsShadows = true;
    }
    SceneLightDescription* Description() const override { return &description; }
    mutable SceneLightDescription description;
};

struct FlushServices final : SceneRenderServices {
    bool FlushShadowGeometry(const Buffer<SceneObject*>& casters) override
    {
        flushed.push_back(casters.Count());
        return false;
    }
    std::vector<std::uint32_t> flushed;
};

class ShadowedLightPasses : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        SetSceneRenderServices(&services);
        params.stencilShadows = params.stencilMarking = true;
        SetCurrentSceneRenderParams(&params);
    }
    void TearDown() override
    {
        SetCurrentSceneRenderParams(nullptr);
        SetSceneRenderServices(nullptr);
    }

    FlushServices services;
    SceneRenderParams params;
};

TEST_F(ShadowedLightPasses, anotherLightsPassMarksTheStencilWithTheShadowObjectsRegisteredWithIt)
{
    CastingLight source;
    LightSceneObject light;
    light.light = &source;
    // What the light lights: one object that takes shadows.
    scenerendertest::TestSceneObject lit(SceneObject::KindEntity, 0x40);
    light.litObjects.Add(&lit);
    // Its shadow objects, seen in this frame's view.
    scenerendertest::TestSceneObject shadowA(SceneObject::KindEntity), shadowB(SceneObject::KindEntity);
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    for (SceneObject* s : {static_cast<SceneObject*>(&shadowA), static_cast<SceneObject*>(&shadowB)}) {
        s->viewStamp[frame.viewIndex] = frame.cullFrame;
        light.shadowObjects.Add(s);
    }
    Buffer<SceneObject*> lights, objects, keyCasters;
    lights.Add(&light);

    SceneRender::DrawShadowedLightPasses(lights, objects, keyCasters, true, true, false, false);
    EXPECT_EQ(services.flushed, std::vector<std::uint32_t>{2u});

    services.flushed.clear();
    light.shadowObjects.Clear();
    SceneRender::DrawShadowedLightPasses(lights, objects, keyCasters, true, true, false, false);
    EXPECT_TRUE(services.flushed.empty()) << "no shadow objects, no stencil marks";

    services.flushed.clear();
    light.shadowObjects.Add(&shadowA);
    params.stencilShadows = false;
    SceneRender::DrawShadowedLightPasses(lights, objects, keyCasters, true, true, false, false);
    EXPECT_TRUE(services.flushed.empty()) << "without stencil shadows the pass only lights";
    light.light = nullptr;
    light.litObjects.Clear();
    light.shadowObjects.Clear();
}

} // namespace shadowedlightpassestest
