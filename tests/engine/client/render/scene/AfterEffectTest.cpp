/*
 * Runs screen after effects against fake materials and a captured log, so that no device is
 * needed. The fixture puts a fresh log system and a resource table in place for each test and
 * takes both away afterwards. An overlay looks its material up while it is being constructed, so a
 * test has to fill the table before it calls the fixture's builder. Results are then read from the
 * effect, from the log texts or from the counters the fake material keeps. The blend and quad
 * tests go without the fixture and inspect the quad an overlay computes for a given time.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneStaticData.h"

namespace {

class CountedMaterial : public AfterEffectMaterial {
public:
    explicit CountedMaterial(std::uint32_t f) : flags(f) {}
    // Counts instead of deleting: the resource table holds these objects by value, so an effect
    // giving up its reference must not destroy them.
    void Release() override { ++releases; }
    std::uint32_t GetFlags() const override { return flags; }
    void RefreshIfNeeded() override { ++refreshes; }
    bool DrawScreenQuad(const ScreenQuad& quad, const std::array<float, 4>&, double) override
    {
        // One entry per draw, so the vector's length also tells how often the material was drawn.
        drawnFullViewport.push_back(quad.fullViewport);
        return true;
    }
    std::uint32_t flags;
    int releases = 0;
    int refreshes = 0;
    std::vector<bool> drawnFullViewport;
};

class TableResources : public AfterEffectResources {
public:
    AfterEffectTexture* LoadTexture(std::uint32_t) override { return nullptr; }
    // Hands out a pointer into the vector, and null for an id that is not listed, which is how a
    // test produces a missing material.
    AfterEffectMaterial* LoadMaterial(std::uint32_t id) override
    {
        for (auto& entry : materials)
            if (entry.first == id) return &entry.second;
        return nullptr;
    }
    std::vector<std::pair<std::uint32_t, CountedMaterial>> materials;
};

class AfterEffectTest : public ::testing::Test {
protected:
    AfterEffectTest()
    {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDefault, sink.get());
        // Effects keep pointers to the elements. Room for four means that up to four push_back
        // calls never reallocate and leave those pointers dangling; a test needing more must raise
        // this.
        resources.materials.reserve(4);
        SetAfterEffectResources(&resources);
    }
    ~AfterEffectTest() override
    {
        // The destructor body runs before the members are destroyed, so the global pointer is gone
        // before the table it points to.
        SetAfterEffectResources(nullptr);
        LogSystem::Destroy();
    }
    std::unique_ptr<OverlayAfterEffect> Overlay(std::uint32_t id, std::uint32_t materialId)
    {
        OverlayAfterEffectRecord record;
        record.materialId = materialId;
        auto effect = std::make_unique<OverlayAfterEffect>(record);
        effect->id = id;
        return effect;
    }
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    TableResources resources;
};

TEST_F(AfterEffectTest, commonFieldsAndTheTimerStartFromTheConstructionValues)
{
    AfterEffectTiming timing;
    timing.flag = false; // the timer runs persistent: it stays until asked to go
    timing.fadeIn = 0.5f;
    timing.blendMode = 3;
    timing.strength = 0.25f;
    ColourAfterEffect effect(timing, Waveform(), {1, 0, 0, 1});
    EXPECT_EQ(effect.GetKind(), 1u);
    EXPECT_EQ(effect.blendMode, 3u);
    EXPECT_FLOAT_EQ(effect.strength, 0.25f);
    // 40 steps of 0.25 add up to 10, far beyond the fade-in of 0.5, so a timer that could end by
    // itself would have ended; the second effect, with the flag set, does.
    for (int i = 0; i < 40; ++i) effect.Update(0.25);
    EXPECT_EQ(effect.GetState(), FadeTimer::Visible);
    timing.flag = true;
    ColourAfterEffect timed(timing, Waveform(), {1, 0, 0, 1});
    for (int i = 0; i < 40; ++i) timed.Update(0.25);
    EXPECT_EQ(timed.GetState(), FadeTimer::Finished);
    CurvesAfterEffect curves(AfterEffectTiming{}, Waveform(), Waveform(), Waveform());
    EXPECT_EQ(curves.GetKind(), 3u);
}

TEST_F(AfterEffectTest, anInvalidTextureIdCreatesNoTextureAndNoWarning)
{
    auto effect = Overlay(1, kInvalidDataId);
    EXPECT_EQ(effect->texture, nullptr);
    EXPECT_EQ(effect->material, nullptr);
    EXPECT_TRUE(sink->Texts().empty());
}

TEST_F(AfterEffectTest, aMissingMaterialIsWarnedAboutAndTheEffectIsStillCreated)
{
    auto effect = Overlay(1, 0x0600BEEF);
    EXPECT_EQ(effect->material, nullptr);
    ASSERT_EQ(sink->Texts().size(), 1u);
    // Matches just the path without its extension, so the wording of the warning can change
    // freely.
    EXPECT_NE(sink->Texts()[0].find("src/engine/client/render/scene/AfterEffect"), std::string::npos);
}

TEST_F(AfterEffectTest, fadeOutByIdAnswersFailForAnUnknownIdAndChangesNothing)
{
    AfterEffectList list;
    auto effect = Overlay(0, kInvalidDataId);
    // The list takes ownership in Add; this pointer observes the effect and stays usable while the
    // list holds it.
    AfterEffect* raw = effect.get();
    std::uint32_t id = 0;
    ASSERT_EQ(list.Add(std::move(effect), id), S_OK);
    EXPECT_EQ(list.RequestFadeOut(id + 1), E_FAIL);
    // Time passes after the refused request, so a fade-out started by mistake would get the chance
    // to show.
    for (int i = 0; i < 4; ++i) raw->Update(0.25);
    EXPECT_NE(raw->GetState(), FadeTimer::FadingOut);
    EXPECT_EQ(list.RequestFadeOut(id), S_OK);
}

TEST_F(AfterEffectTest, fullViewportOverlaysAreTheOverlaysWhoseMaterialCarriesTheFlag)
{
    resources.materials.push_back({0x10, CountedMaterial(0x400)});
    resources.materials.push_back({0x11, CountedMaterial(0x001)});
    AfterEffectList list;
    std::uint32_t first = 0, id = 0;
    list.Add(Overlay(0, 0x10), first);
    list.Add(Overlay(0, 0x11), id);
    list.Add(Overlay(0, kInvalidDataId), id);
    list.Add(std::make_unique<ColourAfterEffect>(AfterEffectTiming{}, Waveform(), std::array<float, 4>{}), id);
    Buffer<AfterEffect*> out;
    // A leftover entry: the count of 1 below holds only if collecting empties the buffer before
    // filling it.
    out.Add(nullptr);
    list.CollectFullViewportOverlays(out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0]->id, first);
    // This material lacks the flag and its overlay is left out, yet it has been refreshed exactly
    // once.
    EXPECT_EQ(resources.materials[1].second.refreshes, 1);
}

struct OverlayBlendCase {
    std::uint32_t mode;
    std::uint32_t source, destination, operation;
};

class OverlayBlend : public ::testing::TestWithParam<OverlayBlendCase> {};

// Each mode blends the overlay its own way; an unknown one alpha-blends.
TEST_P(OverlayBlend, theModeChoosesTheQuadsBlend)
{
    const OverlayBlendCase& c = GetParam();
    OverlayAfterEffectRecord record;
    record.timing.blendMode = c.mode;
    OverlayAfterEffect effect(record);
    const ScreenQuad quad = effect.QuadAt(0.0);
    EXPECT_EQ(quad.sourceBlend, c.source);
    EXPECT_EQ(quad.destinationBlend, c.destination);
    EXPECT_EQ(quad.blendOperation, c.operation);
}

// Modes 1 and 3 share both factors and differ in the operation alone, 3 against 1. Mode 0 stands
// for an unknown mode and gives the same 5, 6, 1 as mode 4.
INSTANTIATE_TEST_SUITE_P(Modes, OverlayBlend,
                         ::testing::Values(OverlayBlendCase{1, 5, 2, 3}, OverlayBlendCase{2, 5, 1, 1},
                                           OverlayBlendCase{3, 5, 2, 1}, OverlayBlendCase{5, 9, 1, 1},
                                           OverlayBlendCase{4, 5, 6, 1}, OverlayBlendCase{0, 5, 6, 1}));

// The parameter curves place the texture; only the plain placement (0, 0, 1, 1) clamps it.
TEST(OverlayAfterEffectQuad, theParameterCurvesPlaceTheTextureAndWrapItUnlessPlain)
{
    OverlayAfterEffectRecord record;
    // Out-of-range channels on purpose: with the curve at 1, red 2.0 is cut to 1 and blue -1.0 to
    // 0, while alpha 0.5 is multiplied by the effect's current fade.
    record.colour = {2.0f, 0.5f, -1.0f, 0.5f};
    record.colourCurve = Waveform::WaveformConstant(1.0f);
    const float plain[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) record.parameters[i] = Waveform::WaveformConstant(plain[i]);
    OverlayAfterEffect effect(record);
    ScreenQuad quad = effect.QuadAt(0.0);
    EXPECT_FALSE(quad.wrap);
    EXPECT_EQ(quad.colour[0], 1.0f);
    EXPECT_EQ(quad.colour[2], 0.0f);
    EXPECT_FLOAT_EQ(quad.colour[3], 0.5f * effect.Alpha());
    // Changes the effect's own curves, not the record's, so the next quad shows that they are
    // evaluated on each call. Index 0 is the horizontal offset and index 3 the vertical scale.
    effect.parameters[0] = Waveform::WaveformConstant(0.25f);
    effect.parameters[3] = Waveform::WaveformConstant(2.0f);
    quad = effect.QuadAt(0.0);
    EXPECT_TRUE(quad.wrap);
    EXPECT_FLOAT_EQ(quad.uvOffset[0], 0.25f);
    EXPECT_FLOAT_EQ(quad.uvScale[1], 2.0f);
}

// With a material the overlay is the material's to draw, over the whole target for flag 0x400.
TEST_F(AfterEffectTest, anOverlayWithAMaterialDrawsThroughItAndFullViewportWithTheFlag)
{
    resources.materials.push_back({7, CountedMaterial(0x400)});
    resources.materials.push_back({8, CountedMaterial(0)});
    // The temporary effect dies at the end of the statement; the draw record outlives it in the
    // table.
    Overlay(1, 7)->Draw();
    Overlay(2, 8)->Draw();
    EXPECT_EQ(resources.materials[0].second.drawnFullViewport, std::vector<bool>{true});
    EXPECT_EQ(resources.materials[1].second.drawnFullViewport, std::vector<bool>{false});
}

TEST(SceneStaticData, cellIdsColoursAndListsHaveTheirStartValues)
{
    EXPECT_EQ(kOutdoorCellId, 0);
    EXPECT_EQ(kFirstIndoorCellId, 1);
    EXPECT_EQ(kSceneColourWhite, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(kSceneColourBlack, (std::array<float, 4>{0, 0, 0, 1}));
    for (const auto& list : GetSceneRenderLists()) EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(DebugVisualisationPropertyName().IsEmpty());
}

} // namespace
