/*
 * Starts script after-effect nodes through the adapter onto a real effect list, then finds each
 * effect by the handle it was given and checks its kind and values. The fixture creates the list
 * for each test and publishes it through a global, which the adapter reads by way of a function.
 * Other tests step the list's time to see effects run out or be removed. The last one gives the
 * adapter no list at all.
 */
#include "engine/client/render/scenerender/SceneScriptAfterEffects.h"

#include <gtest/gtest.h>

#include "engine/client/render/scene/AfterEffect.h"

namespace {

// The provider function takes no arguments, so the fixture's list has to be reachable from outside
// the fixture.
AfterEffectList* g_list = nullptr;
AfterEffectList* TestList()
{
    return g_list;
}

class SceneScriptAfterEffects : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, AfterEffectList::Create(g_list)); }
    void TearDown() override
    {
        g_list->Release();
        g_list = nullptr;
    }
    // Built before SetUp, while g_list is still null; it therefore gets the function that finds
    // the list, not the list itself.
    AfterEffectListScriptAdapter adapter{&TestList};
};

TEST_F(SceneScriptAfterEffects, eachNodeBecomesAnEffectOfItsKindInPriorityOrder)
{
    BloomAfterEffectScriptNode bloom;
    bloom.priority = 7;
    bloom.bloomColor = Color(0.5f, 0.25f, 1.0f, 1.0f);
    DepthFogAfterEffectScriptNode fog;
    fog.priority = 2;
    fog.depthFogNearDistance = 3.0f;
    // Blur and overlay keep their default priorities, and fog with its 2 must still come out ahead
    // of both, though it is started second.
    MotionBlurAfterEffectScriptNode blur;
    OverlayAfterEffectScriptNode overlay;
    overlay.overlayUScale = Waveform::WaveformConstant(2.0f);
    overlay.overlayOpacityBlendsColorFromBlack = true;
    ScriptAfterEffects::Handle handles[4] = {};
    ASSERT_EQ(S_OK, adapter.StartBloom(bloom, true, 0.5f, handles[0]));
    ASSERT_EQ(S_OK, adapter.StartDepthFog(fog, false, 1.0f, handles[1]));
    ASSERT_EQ(S_OK, adapter.StartMotionBlur(blur, true, 1.0f, handles[2]));
    ASSERT_EQ(S_OK, adapter.StartOverlay(overlay, true, 1.0f, handles[3]));
    ASSERT_EQ(4u, g_list->Count());

    // Find returns the base type, so the cast both reaches the fields and proves which kind of
    // effect the node became; a wrong kind gives null.
    auto* colour = dynamic_cast<ColourAfterEffect*>(g_list->Find(handles[0]));
    ASSERT_NE(nullptr, colour);
    // The test never sets this value on the node, so the check covers a default carried over; the
    // 60 of the fog below is another.
    EXPECT_EQ(0.85f, colour->curve.base);
    EXPECT_EQ(0.25f, colour->colour[1]);
    // The strength comes from the third argument of StartBloom, not from the node.
    EXPECT_EQ(0.5f, colour->strength);
    EXPECT_EQ(7u, colour->blendMode);
    auto* tint = dynamic_cast<TintAfterEffect*>(g_list->Find(handles[1]));
    ASSERT_NE(nullptr, tint);
    EXPECT_EQ(3.0f, tint->a);
    EXPECT_EQ(60.0f, tint->b);
    EXPECT_EQ(1.0f, tint->c);
    EXPECT_NE(nullptr, dynamic_cast<CurvesAfterEffect*>(g_list->Find(handles[2])));
    auto* drawn = dynamic_cast<OverlayAfterEffect*>(g_list->Find(handles[3]));
    ASSERT_NE(nullptr, drawn);
    // The constant waveform of 2 given as the U scale arrives as the base of parameter 2.
    EXPECT_EQ(2.0f, drawn->parameters[2].base);
    EXPECT_TRUE(drawn->trailingFlag);
    // The lowest priority comes first.
    EXPECT_EQ(g_list->Find(handles[1]), g_list->At(0));
}

TEST_F(SceneScriptAfterEffects, aTransientEffectRunsOutAndAPersistentOneHoldsUntilRemoved)
{
    DepthFogAfterEffectScriptNode fog;
    // With both ramps at zero the transient effect lasts only its one second of sustain, well
    // inside the 30 steps of 0.1, which make three seconds.
    fog.rampInTime = 0.0f;
    fog.sustainTime = 1.0f;
    fog.rampOutTime = 0.0f;
    ScriptAfterEffects::Handle transient = 0;
    ScriptAfterEffects::Handle persistent = 0;
    ASSERT_EQ(S_OK, adapter.StartDepthFog(fog, true, 1.0f, transient));
    // The same node is started again with only the second argument changed, so that flag alone
    // decides whether the effect runs out.
    ASSERT_EQ(S_OK, adapter.StartDepthFog(fog, false, 1.0f, persistent));
    for (int i = 0; i < 30; ++i)
        g_list->Update(0.1);
    EXPECT_EQ(nullptr, g_list->Find(transient));
    ASSERT_NE(nullptr, g_list->Find(persistent));
    EXPECT_EQ(S_OK, adapter.Remove(persistent));
    for (int i = 0; i < 30; ++i)
        g_list->Update(0.1);
    EXPECT_EQ(nullptr, g_list->Find(persistent));
    // Once the effect has left the list its handle finds nothing, and a second removal reports
    // failure.
    EXPECT_EQ(E_FAIL, adapter.Remove(persistent));
}

TEST_F(SceneScriptAfterEffects, customLightingBecomesAnEnvironmentOverride)
{
    CustomLightingAfterEffectScriptNode node;
    node.lighting.darkLightFrontRange = 99.0f;
    node.lighting.lowerAmbientLight = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // The group number 4 is kept as the key of the override's colours, as checked at the end.
    node.lighting.groups.Insert(4, Color(1.0f, 0.0f, 0.0f, 1.0f));
    ScriptAfterEffects::Handle handle = 0;
    ASSERT_EQ(S_OK, adapter.StartCustomLighting(node, false, 1.0f, handle));
    auto* environment = dynamic_cast<EnvironmentOverride*>(g_list->Find(handle));
    ASSERT_NE(nullptr, environment);
    EXPECT_EQ(99.0f, environment->block.values[8]);
    EXPECT_EQ(30.0f, environment->block.values[10]);
    EXPECT_EQ(0.2f, environment->block.values[25]);
    EXPECT_TRUE(environment->block.black);
    ASSERT_EQ(1u, environment->block.colours.count(4));
    EXPECT_EQ(1.0f, environment->block.colours.at(4)[0]);
}

TEST(SceneScriptAfterEffectsWithoutList, everyOperationFails)
{
    // A provider that returns null gives E_UNEXPECTED, distinct from the E_FAIL of a handle the
    // list doesn't hold.
    AfterEffectListScriptAdapter adapter([]() -> AfterEffectList* { return nullptr; });
    BloomAfterEffectScriptNode bloom;
    ScriptAfterEffects::Handle handle = 0;
    EXPECT_EQ(E_UNEXPECTED, adapter.StartBloom(bloom, true, 1.0f, handle));
    EXPECT_EQ(E_UNEXPECTED, adapter.Remove(handle));
}

} // namespace
