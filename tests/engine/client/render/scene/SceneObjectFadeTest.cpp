/*
 * Checks how a scene object fades in and out of a view as its distance crosses the fade distance.
 * The fixture's Update sets the global game time and the distance for view 0 and then runs the
 * object's fade step, so a test is a series of moments in time. A fade lasts 1.5 seconds and is
 * computed from its start time, not added up step by step. The settings are global and are
 * therefore reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include "SceneTestObject.h"

namespace {

class ViewFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetSceneFadeSettings() = SceneFadeSettings{};
        GetSceneCullStamps().viewIndex = 0;
        // The first update places the object at once; start in range and visible.
        Update(0.0, 5.0f);
    }
    void TearDown() override { GetSceneFadeSettings() = SceneFadeSettings{}; }

    void Update(double time, float distance)
    {
        GetSceneFadeSettings().gameTime = time;
        object.SetViewDistance(0, distance);
        object.UpdateViewFade(kFadeDistance);
    }

    // With this limit the tests' distance of 5 is in range and 20 is out of it.
    static constexpr float kFadeDistance = 10.0f;
    SceneTestObject object;
};

TEST_F(ViewFadeTest, firstUpdateSnapsWithoutFading)
{
    EXPECT_TRUE(object.views[0].visible);
    EXPECT_FLOAT_EQ(object.views[0].fade, 1.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIdle);
    EXPECT_FALSE(object.views[0].snap);
}

TEST_F(ViewFadeTest, fadeOutwardIsInvisibleExactlyOneAndAHalfSecondsLater)
{
    Update(10.0, 20.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeOut);
    EXPECT_TRUE(object.forcedTranslucent);
    Update(10.75, 20.0f);
    // Half of the 1.5 seconds has passed: 1 - 0.75 / 1.5 = 0.5.
    EXPECT_NEAR(object.views[0].fade, 0.5f, 1e-5f);
    Update(11.4999, 20.0f);
    EXPECT_TRUE(object.views[0].visible);
    EXPECT_GT(object.views[0].fade, 0.0f);
    Update(11.5, 20.0f);
    EXPECT_FALSE(object.views[0].visible);
    EXPECT_FLOAT_EQ(object.views[0].fade, 0.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIdle);
    EXPECT_FALSE(object.forcedTranslucent);
}

TEST_F(ViewFadeTest, reversingAFadeOutHalfASecondInCompletesHalfASecondLater)
{
    Update(10.0, 20.0f);
    Update(10.5, 5.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIn);
    // The fade-out stood at 1 - 0.5 / 1.5 = 2/3. A fade-in reaches that after 1.0 second, so only
    // 0.5 seconds remain and it ends at 11.0.
    EXPECT_NEAR(object.views[0].fade, 2.0f / 3.0f, 1e-5f); // continues from where the fade-out stood
    Update(10.9999, 5.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIn);
    Update(11.0, 5.0f);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIdle);
    EXPECT_FLOAT_EQ(object.views[0].fade, 1.0f);
    EXPECT_TRUE(object.views[0].visible);
}

TEST(ViewFadeReverse, halfASecondIntoAFadeInStartsOneSecondInThePast)
{
    SceneObjectView view;
    view.fadeState = SceneObject::FadeIn;
    view.fadeStartTime = 4.0;
    SceneObject::ReverseViewFade(view, 4.5);
    EXPECT_EQ(view.fadeState, SceneObject::FadeOut);
    // Half a second into the fade-in the value is 1/3. A fade-out shows 1/3 after 1.0 second, so
    // its start is set to 4.5 - 1.0 = 3.5 and the value doesn't jump.
    EXPECT_DOUBLE_EQ(view.fadeStartTime, 3.5);
}

TEST(ViewFadeReverse, atTheVeryStartOrEndNothingChanges)
{
    for (const double elapsed : {0.0001, 1.4999}) {
        SceneObjectView view;
        view.fadeState = SceneObject::FadeOut;
        view.fadeStartTime = 2.0;
        SceneObject::ReverseViewFade(view, 2.0 + elapsed);
        EXPECT_EQ(view.fadeState, SceneObject::FadeOut) << elapsed;
        EXPECT_DOUBLE_EQ(view.fadeStartTime, 2.0) << elapsed;
    }
}

TEST_F(ViewFadeTest, withFadesOffNothingFadesOutWhateverItsDistance)
{
    GetSceneFadeSettings().fadesOff = true;
    Update(3.0, 1.0e6f);
    Update(6.0, 1.0e6f);
    EXPECT_TRUE(object.views[0].visible);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIdle);
}

TEST_F(ViewFadeTest, resetAllFadesSnapsAnObjectOutOfRange)
{
    GetSceneFadeSettings().resetAllFades = true;
    Update(3.0, 50.0f);
    // Distance 50 is beyond the limit, and one update is enough: the 1.5 seconds are skipped.
    EXPECT_FALSE(object.views[0].visible);
    EXPECT_EQ(object.views[0].fadeState, SceneObject::FadeIdle);
}

TEST_F(ViewFadeTest, onlyTheTwoFadeModeWordsForceTranslucency)
{
    // The same move out of range forces translucency under the default settings; with mode 5 it
    // must not.
    GetSceneFadeSettings().deviceFadeMode = 5;
    Update(10.0, 20.0f);
    EXPECT_FALSE(object.forcedTranslucent);
}

} // namespace
