// The after-effect list: insertion order by blend mode, ids, the fade update and the
// evaluations the scene frame reads (screen parameters, fog, environment overrides).
#include <vector>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/scene/AfterEffect.h"

namespace {

// A running effect of full alpha with the blend mode and strength.
AfterEffectTiming Running(std::uint32_t blendMode = 5, float strength = 1.0f)
{
    // With no fade-in the effect is at full alpha from its first update, and 100 seconds of
    // visible time outlast what the tests run.
    AfterEffectTiming timing;
    timing.fadeIn = 0.0f;
    timing.visible = 100.0f;
    timing.blendMode = blendMode;
    timing.strength = strength;
    return timing;
}

// Gives each effect one small update so its alpha and values are current before the list is
// evaluated. It steps the effects themselves, not the list, so none is removed on the way.
void StartAll(AfterEffectList& list)
{
    for (std::uint32_t i = 0; i < list.Count(); ++i) list.At(i)->Update(0.01);
}

TEST(AfterEffectListOrder, effectsSortByBlendModeWithTheNewestFirstAmongEqualModes)
{
    AfterEffectList list;
    std::uint32_t first = 0, second = 0, third = 0;
    ASSERT_EQ(list.CreateCurveEffect(Running(5), Waveform(), {}, first), S_OK);
    ASSERT_EQ(list.CreateCurveEffect(Running(3), Waveform(), {}, second), S_OK);
    ASSERT_EQ(list.CreateCurveEffect(Running(5), Waveform(), {}, third), S_OK);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, first + 2);
    ASSERT_EQ(list.Count(), 3u);
    // Lower blend modes come first, so the 3 leads. Of the two with mode 5 the third effect stands
    // ahead of the first, because a new one goes in front of its equals.
    EXPECT_EQ(list.At(0)->id, second);
    EXPECT_EQ(list.At(1)->id, third);
    EXPECT_EQ(list.At(2)->id, first);
    std::uint32_t unchanged = 77;
    // A null effect is refused and the caller's id is left as it was.
    EXPECT_EQ(list.Add(nullptr, unchanged), E_FAIL);
    EXPECT_EQ(unchanged, 77u);
}

TEST(AfterEffectListOrder, anUpdateRemovesNeighbouringFinishedEffectsTogether)
{
    AfterEffectList list;
    std::uint32_t id = 0, kept = 0;
    AfterEffectTiming brief = Running();
    brief.flag = true; // not persistent: fades out after its visible time
    brief.visible = 0.1f;
    brief.fadeOut = 0.0f;
    list.CreateCurveEffect(brief, Waveform(), {}, id);
    list.CreateCurveEffect(brief, Waveform(), {}, id);
    list.CreateCurveEffect(Running(6), Waveform(), {}, kept);
    // Half a second in all, well past the 0.1 s of visible time with no fade-out after it. Both
    // brief effects sit side by side in front of the one that stays.
    for (int i = 0; i < 5; ++i) list.Update(0.1);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->id, kept);
    // The second brief effect overwrote the id, so this looks for the later of the two.
    EXPECT_EQ(list.Find(id), nullptr);
}

TEST(AfterEffectListEvaluation, twoColourEffectsAverageTheirColoursAndWeights)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    list.CreateCurveEffect(Running(5, 0.5f), Waveform::WaveformConstant(1.0f), {1, 0, 0, 1}, id);
    list.CreateCurveEffect(Running(5, 0.3f), Waveform::WaveformConstant(1.0f), {0, 0, 1, 1}, id);
    StartAll(list);
    list.Evaluate();
    EXPECT_TRUE(list.screen.colourFlag);
    // A plain average, not one weighted by strength: red is (1 + 0) / 2 = 0.5, where weights of
    // 0.5 and 0.3 would give 0.625. The amount is (0.5 + 0.3) / 2 = 0.4.
    EXPECT_FLOAT_EQ(list.screen.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(list.screen.colour[1], 0.0f);
    EXPECT_FLOAT_EQ(list.screen.colour[2], 0.5f);
    EXPECT_FLOAT_EQ(list.screen.colour[3], 1.0f);
    EXPECT_FLOAT_EQ(list.screen.colourAmount, 0.4f);
    EXPECT_FALSE(list.screen.curveFlag);
}

TEST(AfterEffectListEvaluation, tinyColourWeightsLeaveTheColourOffAndCurvesCapAt95Percent)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    // A weight of 0.0001 is too small to switch the colour on, although the effect is running.
    list.CreateCurveEffect(Running(5, 0.0001f), Waveform::WaveformConstant(1.0f), {1, 1, 1, 1}, id);
    list.CreateTripleCurveEffect(Running(5, 1.0f), Waveform::WaveformConstant(2.0f), Waveform::WaveformConstant(0.5f),
                                 Waveform::WaveformConstant(3.0f), id);
    StartAll(list);
    list.Evaluate();
    EXPECT_FALSE(list.screen.colourFlag);
    EXPECT_TRUE(list.screen.curveFlag);
    // The first waveform's 2.0 at full strength is cut to 0.95; the second and third come through
    // uncut as the averages.
    EXPECT_FLOAT_EQ(list.screen.curveAmount, 0.95f);
    EXPECT_FLOAT_EQ(list.screen.curveAverages[0], 0.5f);
    EXPECT_FLOAT_EQ(list.screen.curveAverages[1], 3.0f);
}

TEST(AfterEffectListEvaluation, aFogEffectWithZeroAlphaChangesNothing)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    AfterEffectTiming fading = Running();
    // Ten seconds of fade-in and no update leave the alpha at zero.
    fading.fadeIn = 10.0f;
    list.CreateTintEffect(fading, {1, 0, 0, 1}, 1, 2, 3, id);
    bool enabled = false;
    std::array<float, 4> colour{0, 0, 0, 1};
    // Values unlike the effect's own 1, 2 and 3, so any write would show.
    float start = 7, end = 8, density = 0;
    list.ApplyFogEffects(enabled, colour, start, end, density);
    EXPECT_FALSE(enabled);
    EXPECT_FLOAT_EQ(start, 7.0f);
}

class CountedOverlayMaterial final : public AfterEffectMaterial {
public:
    explicit CountedOverlayMaterial(std::uint32_t f) : flags(f) {}
    void Release() override {}
    std::uint32_t GetFlags() const override { return flags; }
    void RefreshIfNeeded() override {}
    std::uint32_t flags;
};

TEST(AfterEffectListEvaluation, overlaysWithoutAFullViewportMaterialDrawThemselves)
{
    // Counts its draws in the test's variable, because the list takes ownership of the effect. The
    // counter is declared before the list and so outlives it.
    struct Drawn final : public AfterEffect {
        explicit Drawn(int& count) : draws(count) { blendMode = 5; }
        std::uint32_t GetKind() const override { return 4; }
        void Draw() override { ++draws; }
        int& draws;
    };
    int draws = 0;
    AfterEffectList list;
    std::uint32_t id = 0;
    list.Add(std::make_unique<Drawn>(draws), id);
    list.DrawOverlays();
    EXPECT_EQ(draws, 1);
}

// A block with the same number in every value, so a test can read any one of them to see the
// blend.
EnvironmentLightingBlock BlockOf(float value, bool black)
{
    EnvironmentLightingBlock block;
    block.values.fill(value);
    block.black = black;
    return block;
}

TEST(EnvironmentOverrides, noOverrideResetsTheBlockAndAnswersFalse)
{
    AfterEffectList list;
    EnvironmentLightingBlock block = BlockOf(9.0f, true);
    EXPECT_FALSE(list.ApplyEnvironmentOverrides(block));
    // The 9 put in above is gone: with no override the block goes back to its defaults, in which
    // this value is 150, instead of keeping what the caller had.
    EXPECT_FLOAT_EQ(block.values[13], 150.0f);
    EXPECT_FALSE(block.black);
}

struct OverrideCase {
    float strength;
    float value;
    bool black;
};
class EnvironmentOverrideStrength : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(EnvironmentOverrideStrength, blendsFloatsByStrengthAndTakesTheByteFromHalfOn)
{
    EnvironmentLightingBlock target = BlockOf(0.0f, false);
    // The target has only colour 1 and the source only colour 2. A colour missing on one side is
    // blended as zeros, so the first fades to 1 - strength, the second rises to strength, and both
    // stay in the map even at strengths 0 and 1.
    target.colours[1] = {1, 1, 1, 1};
    EnvironmentLightingBlock source = BlockOf(2.0f, true);
    source.colours[2] = {0, 1, 0, 1};
    EnvironmentOverride effect(Running(5, GetParam().strength), source);
    // No update runs here, so the strength is set directly.
    effect.strength = GetParam().strength;
    effect.Apply(target);
    EXPECT_FLOAT_EQ(target.values[0], GetParam().value);
    EXPECT_EQ(target.black, GetParam().black);
    ASSERT_EQ(target.colours.size(), 2u);
    EXPECT_FLOAT_EQ(target.colours[1][0], 1.0f - GetParam().strength);
    EXPECT_FLOAT_EQ(target.colours[2][1], GetParam().strength);
}

// A float moves from 0 towards 2 by the strength, so 0.49 gives 0.98. The byte can't be blended
// and switches over at one half: 0.5 takes the source's, 0.49 keeps the target's.
INSTANTIATE_TEST_SUITE_P(Strengths, EnvironmentOverrideStrength,
                         ::testing::Values(OverrideCase{1.0f, 2.0f, true}, OverrideCase{0.0f, 0.0f, false},
                                           OverrideCase{0.5f, 1.0f, true}, OverrideCase{0.49f, 0.98f, false}));

TEST(EnvironmentOverrides, assigningABlockToItselfKeepsItsMap)
{
    EnvironmentLightingBlock block;
    block.colours[4] = {1, 2, 3, 4};
    EnvironmentLightingBlock& same = block;
    // An assignment that emptied its own map before copying would lose the entry here.
    block = same;
    EXPECT_EQ(block.colours.size(), 1u);
}

TEST(EnvironmentOverrides, theLastOverrideCountsMostAndTheListAnswersTrue)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    // The effect added first is applied last and so weighs most. The other way round, 4 at half
    // would give 2 and then 0 at half would give 1.
    list.AddEnvironmentOverride(Running(5, 0.5f), BlockOf(4.0f, false), id);
    list.AddEnvironmentOverride(Running(5, 0.5f), BlockOf(0.0f, false), id);
    EnvironmentLightingBlock block;
    ASSERT_TRUE(list.ApplyEnvironmentOverrides(block));
    // Newest first among equal modes: 0 blended at half, then 4 at half.
    EXPECT_FLOAT_EQ(block.values[0], 2.0f);
}

} // namespace

// The scene's per-frame step reaches the installed stepper with the time since the last call,
// so what it fades (the world's decal volumes) fades with the after-effects.
TEST(SceneFades, theInstalledStepperAdvancesByTheFramesStep)
{
    // Notes each step it is given, so both the number of calls and their lengths can be checked.
    struct Stepper final : SceneFadeStepper {
        std::vector<double> steps;
        void AdvanceFades(double step) override { steps.push_back(step); }
    } stepper;
    const double start = FrameTimeSeconds.load();
    // Sets the time the next step is measured from; without it the first step would include
    // whatever passed since some earlier call.
    AdvanceSceneFades(nullptr);
    SetSceneFadeStepper(&stepper);
    FrameTimeSeconds.store(start + 0.25);
    AdvanceSceneFades(nullptr);
    FrameTimeSeconds.store(start + 0.75);
    AdvanceSceneFades(nullptr);
    // Once taken out, the stepper must hear nothing more, so the call below leaves the count at
    // two. It is also a local object that must not stay installed.
    SetSceneFadeStepper(nullptr);
    AdvanceSceneFades(nullptr);
    ASSERT_EQ(stepper.steps.size(), 2u);
    EXPECT_DOUBLE_EQ(stepper.steps[0], 0.25);
    EXPECT_DOUBLE_EQ(stepper.steps[1], 0.5);
    // The clock goes back to where it was, and one more call moves the remembered time back with
    // it, so a later test doesn't measure from a time ahead of the clock.
    FrameTimeSeconds.store(start);
    AdvanceSceneFades(nullptr);
}
