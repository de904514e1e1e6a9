// The preview's model measure as the program installs it; compiled on its own, as the preview
// scene world's classes would meet the names other tests of the area bring in.
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "PreviewSceneDoubles.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "core/console/Console.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/program/world/ProgramModelMetrics.h"
#include "game/client/ui/blocks/previews/EntityPreviewModelServices.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

namespace preview_model_measure_test {

class PreviewModelMeasure : public entityuitest::EntityUIWorld {};

// An entity model measure that knows one entity's model.
class OneModelMeasure final : public EntityModelMetrics {
public:
    bool GetRadiusAndHeight(WorldEntity*, float&, float&) override { return false; }
    bool GetViewExtent(WorldEntity* entity, Vec3& extent, float& firstFactor, float& secondFactor) override
    {
        if (entity != m_known) return false;
        extent = Vec3(3.0f, 4.0f, 9.0f);
        firstFactor = 0.5f;
        secondFactor = 1.5f;
        return true;
    }
    WorldEntity* m_known = nullptr;
};

// The program's preview services measure a preview entity's model through the installed entity
// model measure; an entity it cannot measure, or an entity that is no preview entity, is not
// measured. The program's own measure has nothing to give for an entity without a model.
TEST_F(PreviewModelMeasure, theProgramMeasuresAPreviewedModelThroughTheEntityModelMeasure)
{
    EntityPreviewModelServices services;
    WorldEntity* modelled = entities->Make(0x0300000000000071ull);
    WorldEntity* bare = entities->Make(0x0300000000000072ull);
    ASSERT_NE(modelled, nullptr);
    PreviewEntityPort shown(modelled, modelled->instanceID), plain(bare, bare->instanceID);
    Vec3 extent;
    float first = 0.0f, second = 0.0f;
    {
        ProgramModelMetrics program;
        EXPECT_FALSE(services.MeasureModel(shown, extent, first, second)) << "no model component";
    }
    OneModelMeasure measure;
    measure.m_known = modelled;
    SetEntityModelMetrics(&measure);
    ASSERT_TRUE(services.MeasureModel(shown, extent, first, second));
    EXPECT_EQ(extent.x, 3.0f);
    EXPECT_EQ(extent.y, 4.0f);
    EXPECT_EQ(first, 0.5f);
    EXPECT_EQ(second, 1.5f);
    EXPECT_FALSE(services.MeasureModel(plain, extent, first, second));
    previewtest::RecordedPreviewEntity recorded(0x0500000000000003ull);
    EXPECT_FALSE(services.MeasureModel(recorded, extent, first, second)) << "not a preview entity";
    SetEntityModelMetrics(nullptr);
    EXPECT_FALSE(services.MeasureModel(shown, extent, first, second)) << "no measure installed";
}

// A described camera's properties (here its far plane) shape the lens the preview renders from,
// and only a camera property is taken by its setter.
TEST(PreviewCameraLens, theCamerasPropertiesShapeTheLensThePreviewRendersFrom)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = 1414;
    definition->type = PropertyType::Float;
    definition->group = 117;
    PropertyValue far;
    far.SetDefinition(definition);
    definition->Release();
    far.SetFloat(640.0f);
    PropertyCollection described;
    described.Set(far);
    PreviewCamera camera;
    camera.ApplyProperties(described);
    EXPECT_EQ(camera.GetLens().farDistance, 640.0f);
    far.SetFloat(320.0f);
    EXPECT_TRUE(camera.SetProperty(far));
    EXPECT_EQ(camera.GetLens().farDistance, 320.0f);
    EXPECT_FALSE(camera.SetProperty(PropertyValue()));
}

class PreviewClear : public rendertest::RenderFixture {};

// A preview drawn over the world clears depth and stencil first (and its colour when asked).
TEST_F(PreviewClear, aPreviewClearsDepthAndStencilBeforeItDraws)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    {
        PreviewSceneWorld world;
        PreviewRenderScene renderScene;
        PreviewCamera camera;
        UIScene* scene = new UIScene();
        UISceneRenderParams params;
        params.clearDepthStencil = true;
        platform::d9::ClearCallLog();
        world.RenderScene(renderScene, camera, params, *scene);
        scene->Release();
        const std::vector<std::string> clears = rendertest::CallsNamed("Clear(");
        ASSERT_FALSE(clears.empty());
        EXPECT_EQ(clears.front().rfind("Clear(0, 6,", 0), 0u) << "depth and stencil (Direct3D 2 and 4): " << clears.front();
    }
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

class PreviewLighting : public rendertest::RenderFixture {};

// A described light stands in its preview's scene as a light object at the frame's origin, so
// the models shown there are lit by it; it leaves the scene with its object.
TEST_F(PreviewLighting, aPreviewsLightStandsInItsSceneAsALightObjectUntilItLeaves)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    RegisterSceneObjectKinds();
    {
        PreviewRenderScene renderScene;
        ASSERT_NE(renderScene.GetScene(), nullptr);
        PreviewLight light;
        light.SetPosition(Vec3(1.0f, -2.0f, 3.0f));
        renderScene.AddObject(static_cast<UILightPort*>(&light), kRenderSceneLight, 3);
        SceneObject* object = light.GetSource().sceneEntry;
        ASSERT_NE(object, nullptr) << "the light has an object in the preview's scene";
        EXPECT_EQ(object->kind, SceneObject::KindLight);
        EXPECT_EQ(object->scene, renderScene.GetScene());
        EXPECT_EQ(light.GetSource().GetPosition().frame.origin.x, 1.0f);
        EXPECT_EQ(light.GetSource().GetPosition().frame.origin.z, 3.0f);
        // Added twice, it stands there once.
        renderScene.AddObject(static_cast<UILightPort*>(&light), kRenderSceneLight, 3);
        EXPECT_EQ(light.GetSource().sceneEntry, object);
        // Drawn from the preview's camera, the scene's light list holds it: the pass brings its
        // render light up to date as it assigns it.
        PreviewSceneWorld world;
        PreviewCamera camera;
        UIScene* scene = new UIScene();
        ASSERT_NE(light.GetSource().GetRenderLight().Type, platform::d9::D3DLIGHT_POINT);
        world.RenderScene(renderScene, camera, UISceneRenderParams(), *scene);
        scene->Release();
        EXPECT_EQ(light.GetSource().GetRenderLight().Type, platform::d9::D3DLIGHT_POINT);
        renderScene.RemoveObject(static_cast<UILightPort*>(&light));
        EXPECT_EQ(light.GetSource().sceneEntry, nullptr);

        auto* leaving = new PreviewLight();
        renderScene.AddObject(static_cast<UILightPort*>(leaving), kRenderSceneLight, 3);
        ASSERT_NE(leaving->GetSource().sceneEntry, nullptr);
        renderScene.RemoveObject(static_cast<UILightPort*>(leaving));
        delete leaving;
    }
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

} // namespace preview_model_measure_test
