/*
 * Runs the scene render's light choice and some of its draw passes against a recording test
 * device, then checks what was bound, drawn and returned. A light test builds descriptions with
 * PlainLight, links them to an object through GiveLights and sets up the shared frame and pass
 * params before calling ChooseObjectLights, which reads them. The outcome is the returned code
 * plus the device's binding, which a later choice replaces, so it is checked between calls. The
 * remaining tests cover the key light on its own, the glow, translucent and list passes, and the
 * influence colours.
 */
#include <gtest/gtest.h>

#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace {

using namespace scenerendertest;

// The range is written twice: once in the description and once in the light inside it. The tests
// recognise a bound light by its range, so both copies have to agree.
SceneLightDescription PlainLight(float range, bool casts = false)
{
    SceneLightDescription d;
    d.range = range;
    d.castsShadows = casts;
    d.light.range = range;
    return d;
}

class SceneLightChoice : public ::testing::Test {
protected:
    // Light objects carrying the given descriptions, linked to the object.
    void GiveLights(TestSceneObject& object, std::vector<SceneLightDescription>& descriptions)
    {
        // Taken by reference because the light object keeps the address of the caller's element.
        // The vector must therefore neither grow nor go away while the object is still being lit.
        for (auto& d : descriptions) {
            // The fixture owns the light objects and the lit object gets a bare pointer. Each one
            // sits in its own allocation, so the pointers stay valid when this vector grows.
            lightObjects.push_back(std::make_unique<TestSceneObject>(SceneObject::KindLight));
            lightObjects.back()->light = &d;
            object.lights.Add(lightObjects.back().get());
        }
    }
    // Declared first and so destroyed last, after the light objects below.
    SceneRenderTestScope scope;
    SceneCamera camera;
    std::vector<std::unique_ptr<TestSceneObject>> lightObjects;
};

TEST_F(SceneLightChoice, twelvePlainLightsBindExactlyTheFirstEight)
{
    TestSceneObject object;
    std::vector<SceneLightDescription> lights;
    // The ranges run from 10 to 21 in link order, so a range tells which light was bound. Ranges
    // 10 to 17 are expected; the last four are dropped although they reach further, so order
    // decides and not range.
    for (int i = 0; i < 12; ++i) lights.push_back(PlainLight(10.0f + static_cast<float>(i)));
    GiveLights(object, lights);
    EXPECT_EQ(SceneRender::ChooseObjectLights(camera, object, true, true, true), 0);
    const SceneLightBinding& binding = scope.device.Binding();
    ASSERT_EQ(binding.count, 8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(binding.lights[i].range, 10.0f + static_cast<float>(i));
        EXPECT_TRUE(binding.plain[i]);
    }
}

TEST_F(SceneLightChoice, aLandscapeNeverReceivesALightOfRangeNineButTakesNinePointZeroOne)
{
    TestSceneObject landscape(SceneObject::KindLandscape);
    // The limit is exclusive: 9.0 and 3.0 are refused and 9.01 passes, which leaves one light out
    // of three.
    std::vector<SceneLightDescription> lights{PlainLight(9.0f), PlainLight(9.01f), PlainLight(3.0f)};
    GiveLights(landscape, lights);
    SceneRender::ChooseObjectLights(camera, landscape, false, true, true);
    ASSERT_EQ(scope.device.Binding().count, 1u);
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[0].range, 9.01f);

    TestSceneObject entity;
    // The same three descriptions are linked to an object that is not a landscape, and all of them
    // bind, so the range limit belongs to the landscape kind.
    GiveLights(entity, lights);
    SceneRender::ChooseObjectLights(camera, entity, false, true, true);
    EXPECT_EQ(scope.device.Binding().count, 3u);
}

TEST_F(SceneLightChoice, theKeyLightTakesTheShadowSlotAndEveryObjectLightIsBoundPlain)
{
    SceneLightDescription key = PlainLight(2000.0f, true);
    GetSceneRenderFrame().keyLight = &key;
    scope.params.excludeFlag200FromKeyShadows = true;
    TestSceneObject object(SceneObject::KindEntity, 0x200 | 0x20);
    // The first light casts shadows, yet it is expected to be bound plain, because the key light
    // already holds the slot.
    std::vector<SceneLightDescription> lights{PlainLight(5.0f, true), PlainLight(6.0f)};
    GiveLights(object, lights);
    EXPECT_EQ(SceneRender::ChooseObjectLights(camera, object, true, true, true), 63);
    const SceneLightBinding& binding = scope.device.Binding();
    ASSERT_EQ(binding.count, 3u);
    // The key light comes first in the binding and is the only entry not marked plain; the
    // object's two lights follow it.
    EXPECT_FALSE(binding.plain[0]);
    EXPECT_TRUE(binding.plain[1]);
    EXPECT_TRUE(binding.plain[2]);
    // With the third argument false no code is asked for, and the same setup answers 0 instead of
    // 63.
    EXPECT_EQ(SceneRender::ChooseObjectLights(camera, object, false, true, true), 0);
}

TEST_F(SceneLightChoice, withShadowSlotModeCastersGoPastEightAndPlainLightsStopAtEight)
{
    scope.params.excludeFlag200FromKeyShadows = true;
    TestSceneObject object(SceneObject::KindEntity, 0x200 | 0x20);
    std::vector<SceneLightDescription> lights;
    // Casters are linked ahead of the plain lights. All ten are bound, past the limit of eight, so
    // by the time the three plain lights are reached there is no room for them: 13 candidates give
    // 10 bound lights.
    for (int i = 0; i < 10; ++i) lights.push_back(PlainLight(20.0f, true));
    for (int i = 0; i < 3; ++i) lights.push_back(PlainLight(30.0f));
    GiveLights(object, lights);
    EXPECT_EQ(SceneRender::ChooseObjectLights(camera, object, true, true, true), 64);
    EXPECT_EQ(scope.device.Binding().count, 10u);
    EXPECT_FALSE(scope.device.Binding().plain[0]);
}

TEST_F(SceneLightChoice, theRimLightOfAnEntityWithoutLightsIsAQuarterGreyTimesTheIntensity)
{
    SceneRenderFrame& frame = GetSceneRenderFrame();
    frame.rimLightActive = true;
    frame.rimLightIntensity = 2.0f;
    TestSceneObject entity;
    entity.ownerFlags[6] = true; // receives rim light
    SceneRender::ChooseObjectLights(camera, entity, false, true, true);
    ASSERT_EQ(scope.device.Binding().count, 1u);
    const auto& rim = scope.device.Binding().lights[0].diffuse;
    // A quarter times the intensity of 2 gives 0.5 for the colour channels, while alpha is not
    // scaled and stays 1.
    EXPECT_FLOAT_EQ(rim[0], 0.5f);
    EXPECT_FLOAT_EQ(rim[2], 0.5f);
    EXPECT_FLOAT_EQ(rim[3], 1.0f);

    // A lit entity whose light intensity is 0 gets the same colour.
    std::vector<SceneLightDescription> lights{PlainLight(5.0f)};
    GiveLights(entity, lights);
    // At zero intensity the entity's own colour has no say in the rim light: green is expected to
    // be 0.5 rather than something made from 0.1, and alpha 1 rather than 0.2.
    entity.lightIntensity = 0.0f;
    entity.lightColour = {0.9f, 0.1f, 0.3f, 0.2f};
    SceneRender::ChooseObjectLights(camera, entity, false, true, true);
    ASSERT_EQ(scope.device.Binding().count, 2u);
    // The entity's own light takes index 0, so the rim light is now at index 1.
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[1].diffuse[1], 0.5f);
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[1].diffuse[3], 1.0f);

    // An overridden environment switches the rim light off, and the count falls from 2 to the
    // entity's own light.
    frame.environmentOverrideApplied = true;
    SceneRender::ChooseObjectLights(camera, entity, false, true, true);
    EXPECT_EQ(scope.device.Binding().count, 1u);
}

TEST_F(SceneLightChoice, anOverriddenEnvironmentGivesAnEntityWithASortKeyTheLightPair)
{
    SceneRenderFrame& frame = GetSceneRenderFrame();
    frame.environmentOverrideApplied = true;
    frame.environment.colours[5] = {1.0f, 0.5f, 0.0f, 1.0f};
    TestSceneObject entity;
    // The key picks the environment colour, here entry 5 as filled in above.
    entity.descriptionSortKey = 5;
    entity.SetViewDistance(0, 75.0f); // half the fade distance
    SceneRender::ChooseObjectLights(camera, entity, false, true, true);
    ASSERT_EQ(scope.device.Binding().count, 2u);
    // Half the fade distance halves the colour: 1.0 becomes 0.5 and 0.5 becomes 0.25.
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[0].diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[0].diffuse[1], 0.25f);
    // The two lights of the pair have to come from different positions.
    EXPECT_NE(scope.device.Binding().lights[0].position, scope.device.Binding().lights[1].position);
}

// An object without lights of its own takes a light only from the key light, the rim light or
// the environment's pair; without any of them it takes none, the last object's lights are
// unbound, and its code is that of no slot taken.
struct UnlitChoiceCase {
    const char* name;
    bool key;
    // Means something only together with key: the key light is then present in the frame but
    // marked as suppressed, and should count as absent.
    bool suppressedKey;
    bool rim;
    bool environment;
    // Expected size of the binding. The sources add up: one for the key light, one for the rim
    // light and two for the pair, so the key light with the pair gives 3.
    std::uint32_t bound;
};

TEST_F(SceneLightChoice, anObjectWithoutLightsOfItsOwnTakesOnlyTheFramesLights)
{
    const UnlitChoiceCase cases[] = {
        {"nothing", false, false, false, false, 0},
        {"the key light", true, false, false, false, 1},
        {"a suppressed key light", true, true, false, false, 0},
        {"the rim light", false, false, true, false, 1},
        {"the environment's pair", false, false, false, true, 2},
        {"the key light and the pair", true, false, false, true, 3},
    };
    std::vector<SceneLightDescription> lights{PlainLight(5.0f)};
    for (const UnlitChoiceCase& c : cases) {
        // Each row runs with and without flag 0x20, and with and without asking for the code. The
        // binding must be the same in all four runs; only the code may differ.
        for (const std::uint32_t flags : {0x0u, 0x20u}) {
            for (const bool wantCode : {false, true}) {
                SceneRenderFrame& frame = GetSceneRenderFrame();
                SceneLightDescription key = PlainLight(2000.0f);
                key.suppression = c.suppressedKey ? 1u : 0u;
                // The frame keeps a pointer to a local of this loop body, which is why the frame
                // is reset before the body ends.
                frame.keyLight = c.key ? &key : nullptr;
                frame.rimLightActive = c.rim;
                frame.rimLightIntensity = c.rim ? 1.0f : 0.0f;
                frame.environmentOverrideApplied = c.environment;
                TestSceneObject lit;
                GiveLights(lit, lights);
                SceneRender::ChooseObjectLights(camera, lit, false, true, true); // leaves a light bound
                TestSceneObject object(SceneObject::KindEntity, flags);
                // Set in every run, so whether a rim light appears depends on the frame alone.
                object.ownerFlags[6] = true; // receives the rim light
                object.descriptionSortKey = 5;
                // 62 is expected only when the code is wanted and the object has flag 0x20;
                // otherwise the answer is 0.
                EXPECT_EQ(SceneRender::ChooseObjectLights(camera, object, wantCode, true, true),
                          wantCode && flags != 0 ? 62 : 0)
                    << c.name;
                // The lit object has just left one light bound, so a count of 0 shows that the old
                // binding was really cleared and not merely left alone.
                EXPECT_EQ(scope.device.Binding().count, c.bound) << c.name;
                frame = SceneRenderFrame();
            }
        }
    }
}

TEST_F(SceneLightChoice, bindKeyLightAnswersByKeyLightTypeAndBindsTheDefaultBlackLightWithoutOne)
{
    // Without a key light something is still bound: a single black light with alpha 1, so the
    // count is 1 and not 0.
    EXPECT_EQ(SceneRender::BindKeyLight(false, true), 1u);
    ASSERT_EQ(scope.device.Binding().count, 1u);
    EXPECT_EQ(scope.device.Binding().lights[0].type, 3u);
    EXPECT_FLOAT_EQ(scope.device.Binding().lights[0].range, 2000.0f);
    EXPECT_EQ(scope.device.Binding().lights[0].diffuse, (std::array<float, 4>{0, 0, 0, 1}));
    SceneLightDescription point = PlainLight(10.0f);
    GetSceneRenderFrame().keyLight = &point;
    EXPECT_EQ(SceneRender::BindKeyLight(false, true), 2u);
    // For the same key light the first argument changes the answer from 2 to 5, and clearing the
    // second one gives 62 even though the first is still true.
    EXPECT_EQ(SceneRender::BindKeyLight(true, true), 5u);
    EXPECT_EQ(SceneRender::BindKeyLight(true, false), 62u);
}

TEST_F(SceneLightChoice, sortedEntityGlowDrawsOneQuadPerKeyGroupWithRisingStencilReferences)
{
    TestSceneObject a, b, c;
    // Two objects share key 5 and stand next to each other, so three objects make two groups and
    // two quads.
    a.sortKey = b.sortKey = 5;
    c.sortKey = 7;
    Buffer<SceneObject*> list;
    for (SceneObject* o : {static_cast<SceneObject*>(&a), static_cast<SceneObject*>(&b), static_cast<SceneObject*>(&c)})
        list.Add(o);
    GetSceneRenderFrame().environment.colours[7] = {0, 1, 0, 1};
    SceneRender::DrawSortedEntityGlow(list);
    ASSERT_EQ(scope.device.quads.size(), 2u);
    // Entry 5 of the environment colours was never set here, so the first group's quad shows the
    // default black with alpha 1; the second takes the green of entry 7.
    EXPECT_EQ(scope.device.quads[0], (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(scope.device.quads[1], (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_EQ(scope.device.stencilRefs, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(SceneStencilWritten());
    // The flag is reached through a global accessor, so it is put back for whatever runs next.
    SceneStencilWritten() = false;
    // Sharing a quad does not save object draws: each of the three is still drawn, for a total of
    // 3.
    EXPECT_EQ(a.draws.size() + b.draws.size() + c.draws.size(), 3u);
}

TEST_F(SceneLightChoice, glowSourcesWithAnEmptyListStillSwitchTheScissorOff)
{
    // Starts as true so that a false afterwards proves the call wrote it, even with nothing to
    // draw.
    bool drew = true;
    SceneRender::DrawGlowSources(AfterEffectScreenParameters(), Buffer<SceneObject*>(), drew);
    EXPECT_FALSE(drew);
    EXPECT_EQ(scope.device.scissorOffs, 1);
}

TEST_F(SceneLightChoice, translucentModeTwoDrawsFourTimesAndOnceMoreForOverlayObjects)
{
    SceneRenderOptions().TranslucentObjectMode = 2;
    // The extra overlay draw needs this param as well as the object's 0x100 flag.
    scope.params.wantOverlays = true;
    TestSceneObject plain, overlay(SceneObject::KindEntity, 0x100);
    Buffer<SceneObject*> list;
    list.Add(&plain);
    list.Add(&overlay);
    SceneRender::DrawTranslucentIndex(camera, true, list);
    EXPECT_EQ(plain.draws.size(), 4u);
    EXPECT_EQ(overlay.draws.size(), 5u);
    SceneRender::DrawTranslucentIndex(camera, false, list);
    // The counts accumulate across calls: four draws from the first, and one more now that the
    // second argument is false.
    EXPECT_EQ(plain.draws.size(), 5u);
}

TEST_F(SceneLightChoice, drawListInAReflectionViewDrawsNothingAndLeavesTheScissor)
{
    scope.params.reflectionView = true;
    TestSceneObject object;
    Buffer<SceneObject*> list;
    list.Add(&object);
    SceneRender::DrawList(camera, list);
    EXPECT_TRUE(object.draws.empty());
    // The scissor is left alone too, unlike the glow pass with an empty list, which still switches
    // it off.
    EXPECT_EQ(scope.device.scissorOffs, 0);
}

TEST_F(SceneLightChoice, influenceColoursFollowTheirTable)
{
    EXPECT_EQ(LightInfluenceColour(3, 0), (std::array<float, 4>{0.1f, 0.1f, 0.4f, 1.0f}));
    EXPECT_EQ(LightInfluenceColour(1, 4), (std::array<float, 4>{0.2f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(LightInfluenceColour(3, 2), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    const auto pulse = LightInfluenceColour(2, 9);
    // Red is only held to a lower bound, while green must be exactly zero.
    EXPECT_GE(pulse[0], 0.2f);
    EXPECT_EQ(pulse[1], 0.0f);
}

} // namespace
