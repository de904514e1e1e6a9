#include "engine/client/render/streak/StreakEffect.h"

#include <gtest/gtest.h>

namespace {

double g_now = 0.0;
double Now()
{
    return g_now;
}

Position Host(float x)
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.frame.origin = Vec3{x, 0.0f, 0.0f};
    return p;
}

TEST(StreakEffectTest, clampsTheTrailAndItsFade)
{
    StreakParams p;
    p.trailDuration = 0.05f;
    p.fadeOutStart = 0.1f;
    p.minSegmentTime = 0.0f;
    p.minSegmentDistance = 0.0f;
    StreakEffect streak(&Now, p);
    EXPECT_FLOAT_EQ(0.1f, streak.Params().trailDuration);
    EXPECT_FLOAT_EQ(0.0f, streak.Params().fadeOutStart);
    EXPECT_FLOAT_EQ(0.0025f, streak.Params().minSegmentTime);
    EXPECT_FLOAT_EQ(0.01f, streak.Params().minSegmentDistance);
}

TEST(StreakEffectTest, samplesFadeThenExpire)
{
    EXPECT_FLOAT_EQ(1.0f, StreakEffect::SampleAlpha(0.4, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.25f, StreakEffect::SampleAlpha(0.75, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, StreakEffect::SampleAlpha(1.05, 1.0f, 0.5f));
    EXPECT_LT(StreakEffect::SampleAlpha(1.2, 1.0f, 0.5f), 0.0f);
}

TEST(StreakEffectTest, splineSubdivisionIsClampedToTwoAnd256Points)
{
    EXPECT_EQ(2u, StreakEffect::SubdivisionCount(0.1f, 10));
    EXPECT_EQ(256u, StreakEffect::SubdivisionCount(50.0f, 10));
    EXPECT_EQ(15u, StreakEffect::SubdivisionCount(1.5f, 10));
}

TEST(StreakEffectTest, aStillHostCommitsNothingUntilTheSegmentTimeThenTheStripIsDrawnAndFades)
{
    StreakParams p;
    p.minSegmentTime = 0.1f;
    p.trailDuration = 1.0f;
    p.fadeOutStart = 0.5f;
    StreakEffectManager manager;
    StreakEffect* streak = manager.CreateStreak(&Now, p);
    g_now = 10.0;
    streak->Start(g_now);
    streak->SetHost(Host(0.0f), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    manager.Update();
    const std::size_t first = streak->StripPoints().size();
    for (double t : {10.02, 10.04, 10.06}) {
        g_now = t;
        manager.Update();
        EXPECT_EQ(first, streak->StripPoints().size()) << t;
    }
    g_now = 10.12;
    manager.Update();
    EXPECT_EQ(first + 1, streak->StripPoints().size());
    // Moving commits at once; the strip becomes two vertices per point in the 36-byte form.
    g_now = 10.13;
    streak->SetHost(Host(1.0f), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    manager.Update();
    std::vector<StreakVertex> vertices;
    streak->BuildVertices(vertices);
    ASSERT_EQ(2 * streak->StripPoints().size(), vertices.size());
    const StreakVertex& last = vertices[vertices.size() - 2];
    EXPECT_FLOAT_EQ(1.0f, last.x);
    EXPECT_FLOAT_EQ(1.0f, last.y) << "the end point's z is written second";
    EXPECT_EQ(0xFFFFFFFFu, last.colour);
    EXPECT_FLOAT_EQ(0.0f, last.v);
    EXPECT_FLOAT_EQ(1.0f, vertices.back().v);
    EXPECT_FLOAT_EQ(1.0f, last.u) << "one unit of ribbon";
    EXPECT_GT(manager.Render(vertices), 0u);
    // Each strip goes to the draw as one triangle strip.
    static std::size_t drawnVertices = 0;
    const std::uint32_t primitives = manager.Render(vertices, [](const std::vector<StreakVertex>& strip) {
        drawnVertices = strip.size();
        return true;
    });
    EXPECT_EQ(drawnVertices - 2, primitives);
    EXPECT_EQ(1u, manager.CountDrawnStrips());
    // Stopped, the samples fade and expire after the trail.
    streak->Stop(g_now);
    g_now = 12.0;
    manager.Update();
    EXPECT_FALSE(streak->IsEmitting());
    EXPECT_TRUE(streak->StripPoints().empty());
    EXPECT_TRUE(manager.DestroyStreak(streak));
    EXPECT_FALSE(manager.DestroyStreak(nullptr));
    EXPECT_EQ(0u, manager.Count());
}

TEST(StreakEffectTest, splineStreaksSubdivideBetweenTheirRawSamples)
{
    StreakParams p;
    p.useSplines = true;
    p.splineTessellation = 10;
    StreakEffect streak(&Now, p);
    g_now = 0.0;
    streak.Start(0.0);
    for (int i = 0; i < 4; ++i) {
        g_now = 0.01 * i;
        streak.SetHost(Host(static_cast<float>(i)), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        streak.Update();
    }
    EXPECT_GE(streak.Samples().size(), 4u);
    EXPECT_GT(streak.StripPoints().size(), 10u) << "a unit between samples at 10 per unit";
}

} // namespace
