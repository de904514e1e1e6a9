// The shadowed light passes: the key light's pass marks the stencil with the key casters, and
// every other light's pass with the volumes cached on the shadow objects registered with that
// light; a light with none marks nothing.
#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectDoubles.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace shadowedlightpassestest {

// Stands in for a point light that casts shadows. The description is mutable because the const
// Description() hands out a writable pointer to it.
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
    // Records how many casters each flush was given and returns false. The test reads only whether
    // the list stayed empty, which shows that a pass never took the key light's route.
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
        // Both setters take pointers to members of this fixture, so TearDown sets them back to
        // null before those members are destroyed.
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
    // Declared before the objects its lists point to, so it is destroyed after them; the lists are
    // emptied at the end of the test for that reason.
    light.light = &source;
    // What the light lights: one object that takes shadows.
    scenerendertest::TestSceneObject lit(SceneObject::KindEntity, 0x40);
    light.litObjects.Add(&lit);
    // Its shadow objects: one with a volume cached for this light, one without.
    ShadowSceneObject withVolume, withoutVolume;
    // Three xyz positions and three indices make one triangle, enough for the cached volume to
    // count as something to draw.
    withVolume.volumeVertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    withVolume.volumeIndices = {0, 1, 2};
    light.shadowObjects.Add(&withVolume);
    light.shadowObjects.Add(&withoutVolume);
    Buffer<SceneObject*> lights, objects, keyCasters;
    lights.Add(&light);
    // Clears the stencil flag first, so each expectation sees only what its own pass wrote. The
    // key casters stay empty throughout.
    const auto pass = [&] {
        SceneStencilWritten() = false;
        SceneRender::DrawShadowedLightPasses(lights, objects, keyCasters, true, true, false, false);
    };

    pass();
    EXPECT_TRUE(services.flushed.empty()) << "the key light's volumes are not this light's";
    EXPECT_TRUE(SceneStencilWritten()) << "the cached volume marks the stencil";
    EXPECT_TRUE(GetDebugGeometryQueue().records.empty()) << "what was queued is drawn";

    // Leaves only the object without a cached volume: being registered with the light is not
    // enough to mark the stencil.
    light.shadowObjects.Clear();
    light.shadowObjects.Add(&withoutVolume);
    pass();
    EXPECT_FALSE(SceneStencilWritten()) << "nothing queued, no stencil marks";

    light.shadowObjects.Clear();
    pass();
    EXPECT_FALSE(SceneStencilWritten()) << "no shadow objects, no stencil marks";

    // Puts the cached volume back, so that only the option switched off next can explain an
    // unmarked stencil.
    light.shadowObjects.Add(&withVolume);
    params.stencilShadows = false;
    pass();
    EXPECT_FALSE(SceneStencilWritten()) << "without stencil shadows the pass only lights";
    EXPECT_TRUE(services.flushed.empty());
    light.light = nullptr;
    light.litObjects.Clear();
    light.shadowObjects.Clear();
}

} // namespace shadowedlightpassestest
