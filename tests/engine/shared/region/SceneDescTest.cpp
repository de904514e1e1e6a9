// Scene tables and scene data: golden stored forms, the weighted pick, damaged kinds and
// counts, and placement rules through the installed factory.
#include "engine/shared/region/SceneDesc.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

using namespace regiontest;

// Scene 5 with three choices of weights 1, 1 and 2 (the last disabled), scene 6 without any.
const char* const kSceneDesc = "09000000 0100004A 02000000"
                               "05000000 03000000"
                               "01000060 0000803F 01"
                               "02000060 0000803F 01"
                               "03000060 00000040 00"
                               "06000000 00000000";

// The stored form is little-endian, so 01000060 is id 0x60000001 and 00000040 is the float 2.0.
// Reading and then writing must give back the same bytes, which also covers the disabled choice
// and the scene without choices.
TEST(SceneDesc, readsAndWritesTheGoldenForm)
{
    auto* desc = new SceneDesc();
    ASSERT_TRUE(Read(HexBytes(kSceneDesc), *desc));
    EXPECT_EQ(desc->leadWord, 9u);
    ASSERT_EQ(desc->entries.size(), 2u);
    // The total is 1 + 1 + 2 = 4, so a disabled choice still counts towards the weight, and
    // further down its scene is still reported as a dependency.
    EXPECT_FLOAT_EQ(desc->entries[0]->totalWeight, 4.0f);
    EXPECT_FALSE(desc->entries[0]->choices[2]->enabled);
    EXPECT_BYTES_EQ(HexBytes(kSceneDesc), Write(*desc));
    DataIDSet set;
    desc->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x60000003, 0)));
    desc->Release();
}

TEST(SceneDesc, pickWalksTheRunningSumOfWeights)
{
    auto* desc = new SceneDesc();
    ASSERT_TRUE(Read(HexBytes(kSceneDesc), *desc));
    // The value x is scaled by the total weight 4 and compared with the running sums 1, 2 and 4.
    // So 0.3 gives 1.2 and takes the second choice, while 0.6 gives 2.4 and takes the third,
    // although that one is disabled. Scene 6 has no choices and scene 7 is not in the table; both
    // answer InvalidDID.
    const struct {
        std::uint32_t scene;
        float x;
        DID expected;
    } cases[] = {
        {5, 0.0f, 0x60000001},  {5, 0.3f, 0x60000002}, {5, 0.6f, 0x60000003},
        {5, 0.99f, 0x60000003}, {6, 0.5f, InvalidDID}, {7, 0.5f, InvalidDID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desc->PickScene(c.scene, c.x), c.expected) << c.scene << " " << c.x;
    EXPECT_STREQ(SceneDesc::UnknownSceneName(7).CStr(), "<UNKNOWN SCENE 7>");
    desc->Release();
}

TEST(SceneDesc, aSingleChoiceAnswersEveryValue)
{
    auto* desc = new SceneDesc();
    // One choice of weight 5.0 (0000A040): its running sum is also the total, so no x below 1 can
    // fall past it.
    ASSERT_TRUE(Read(HexBytes("00000000 0100004A 01000000 05000000 01000000 01000060 0000A040 01"), *desc));
    for (float x : {0.0f, 0.5f, 0.999f})
        EXPECT_EQ(desc->PickScene(5, x), 0x60000001u);
    desc->Release();
}

TEST(SceneDesc, damagedInputIsRefused)
{
    // The two counts are 0x0FFFFFFF with no bytes behind them, and the last case stores 2 where a
    // bool may be 0 or 1. In the second and third cases an entry has already been started when the
    // read fails, yet the list must end up empty.
    for (const char* hex : {"00000000 0100004A FFFFFF0F",                                           // entry count
                            "00000000 0100004A 01000000 05000000 FFFFFF0F",                         // choice count
                            "00000000 0100004A 01000000 05000000 01000000 01000060 0000803F 02"}) { // bool
        auto* desc = new SceneDesc();
        EXPECT_FALSE(Read(HexBytes(hex), *desc)) << hex;
        EXPECT_TRUE(desc->entries.empty());
        desc->Release();
    }
}

// A stand-in for the scenery code's placement rule: one word.
class SceneFakePlacement : public ScenePlacementDesc {
public:
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    // The word doubles as a data id, so the test can tell from the collected set whether a rule
    // was asked for its dependencies.
    void CollectDependencies(DataIDSet& set) override { set.Add(word, 16); }
    std::uint32_t word = 0;
};

// Group 1: an object, a placement rule, a nested scene and a colour record; a default rule.
const char* const kSceneData = "03000000 0100003C 01 01 07000001"
                               "01000000 01000000 04000000"
                               "01 05000001"
                               "02 08000001"
                               "03 0A00003C"
                               "04 07000000 FF00FF00 00000040";

TEST(SceneData, readsAndWritesTheGoldenFormWithPlacementRules)
{
    // The factory is shared state outside the object. It has to be installed before Read, because
    // the reader needs it to create the default rule and the kind 2 variant, and it is taken out
    // again at the end so that later tests start without one.
    SetScenePlacementDescFactory([]() -> ScenePlacementDesc* { return new SceneFakePlacement(); });
    auto* data = new SceneData();
    ASSERT_TRUE(Read(HexBytes(kSceneData), *data));
    ASSERT_NE(data->defaultPlacement, nullptr);
    const SceneGroup* group = data->FindGroup(1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->variants.size(), 4u);
    EXPECT_EQ(group->variants[0]->GetTargetID(), 0x01000005u);
    // A placement rule variant has no target of its own, so it answers InvalidDID and carries a
    // rule instead; the colour variant below has no rule.
    EXPECT_EQ(group->variants[1]->GetTargetID(), InvalidDID);
    EXPECT_NE(group->variants[1]->GetPlacement(), nullptr);
    EXPECT_EQ(group->variants[2]->GetTargetID(), 0x3C00000Au);
    EXPECT_EQ(group->variants[3]->GetPlacement(), nullptr);
    EXPECT_FLOAT_EQ(group->variants[3]->colour.colour.g, 0.0f);
    EXPECT_FLOAT_EQ(group->variants[3]->colour.scale, 2.0f);
    EXPECT_EQ(data->FindGroup(2), nullptr);
    EXPECT_BYTES_EQ(HexBytes(kSceneData), Write(*data));
    DataIDSet set;
    // The four ids come from different places: 0x01000005 from the object, 0x01000008 from the
    // nested rule, 0x3C00000A from the nested scene and 0x01000007 from the default rule.
    data->CollectDependencies(set);
    for (DID did : {0x01000005u, 0x01000008u, 0x3C00000Au, 0x01000007u})
        EXPECT_TRUE(set.Contains(DataID(did, 0)));
    data->Reset();
    EXPECT_FALSE(data->useDefaultPlacement);
    EXPECT_EQ(data->defaultPlacement, nullptr);
    data->Release();
    SetScenePlacementDescFactory(nullptr);
}

TEST(SceneData, damagedInputIsRefused)
{
    // With no factory installed, the last case cannot build the rule that its kind 2 variant calls
    // for, so the read has to fail instead of leaving a variant without a rule.
    SetScenePlacementDescFactory(nullptr);
    for (const char* hex : {"00000000 0100003C 01 02",                                           // presence byte
                            "00000000 0100003C 01 00 FFFFFF7F",                                  // group count
                            "00000000 0100003C 01 00 01000000 01000000 01000000 05",             // kind 5
                            "00000000 0100003C 01 00 01000000 01000000 01000000 00",             // kind 0
                            "00000000 0100003C 01 00 01000000 01000000 01000000 02 00000000"}) { // no rule reader
        auto* data = new SceneData();
        EXPECT_FALSE(Read(HexBytes(hex), *data)) << hex;
        EXPECT_TRUE(data->groups.empty());
        data->Release();
    }
}

} // namespace
