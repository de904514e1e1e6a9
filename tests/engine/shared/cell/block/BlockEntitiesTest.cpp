#include <gtest/gtest.h>

#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/ScenePlacementDesc.h"
#include "BlockTestWorld.h"

using namespace blocktest;

namespace {

constexpr DID kTreeScene = 0x3C000001, kTree = 0x47000010, kLoopScene = 0x3C000002, kGrove = 0x3C000003;

std::unique_ptr<ScenePlacementDesc> ScatterRule(float frequency)
{
    auto rule = std::make_unique<ScenePlacementDesc>();
    rule->frequency = frequency;
    rule->offsetMin = Vec3(-4.0f, -4.0f, 0.0f);
    rule->offsetMax = Vec3(4.0f, 4.0f, 0.0f);
    rule->headingMax = 360.0f;
    rule->scaleMin = Vec3(0.5f, 0.5f, 0.5f);
    rule->scaleMax = Vec3(1.5f, 1.5f, 1.5f);
    rule->spacingRadius = 2.0f;
    rule->variants.push_back(ObjectVariant(kTree));
    return rule;
}

class BlockEntitiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetBlockPlacementScratchForTesting();
        SetBlockObjectSource(&source);
        SetBlockEntityHost(&host);
        std::vector<std::unique_ptr<SceneVariant>> variants;
        variants.push_back(RuleVariant(ScatterRule(0.7f)));
        variants.push_back(RuleVariant(ScatterRule(0.7f)));
        source.scenes[kTreeScene] = MakeScene(std::move(variants));
        for (std::uint32_t v = 0; v < kVertexCount; v += 3)
            source.vertexScenes[v] = kTreeScene;
    }
    void TearDown() override
    {
        SetBlockObjectSource(nullptr);
        SetBlockEntityHost(nullptr);
        SetBlockWarningHook(nullptr);
    }
    std::unique_ptr<BlockEntities> LoadBlock()
    {
        auto entities = std::make_unique<BlockEntities>();
        Position block;
        block.CopyLocation(Block(1, 10, 20));
        EXPECT_TRUE(entities->Load(block, InvalidDID, nullptr));
        return entities;
    }

    FakeSource source;
    FakeHost host;
};

TEST_F(BlockEntitiesTest, placingTheSameBlockTwiceGivesIdenticalRecords)
{
    auto first = LoadBlock();
    auto second = LoadBlock();
    ASSERT_FALSE(first->placedObjects.empty());
    ASSERT_EQ(first->placedObjects.size(), second->placedObjects.size());
    std::size_t entityRecords = 0;
    for (std::size_t i = 0; i < first->placedObjects.size(); ++i) {
        const PlacedSceneObject& a = *first->placedObjects[i];
        const PlacedSceneObject& b = *second->placedObjects[i];
        EXPECT_EQ(a.objectId, b.objectId);
        EXPECT_EQ(a.hasFrame, b.hasFrame);
        EXPECT_TRUE(a.frame == b.frame) << i;
        EXPECT_EQ(a.scale, b.scale);
        if (!a.hasFrame) ++entityRecords;
    }
    EXPECT_GT(entityRecords, 0u);
}

TEST_F(BlockEntitiesTest, placedObjectsKeepTheirSpacingAndStayInTheBlock)
{
    auto entities = LoadBlock();
    std::vector<const PlacedSceneObject*> rules;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (r->hasFrame && r->radius > 0.0f) rules.push_back(r);
    ASSERT_GT(rules.size(), 1u);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const Vec3& p = rules[i]->frame.origin;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LT(p.x, 160.0f);
        for (std::size_t j = 0; j < i; ++j) {
            const Vec3 d = p - rules[j]->frame.origin;
            EXPECT_GT(d.x * d.x + d.y * d.y, (rules[j]->radius) * (rules[j]->radius) - 1e-3f);
        }
    }
}

TEST_F(BlockEntitiesTest, aSceneThatContainsItselfStopsAtTheDepthLimitAndThePassGoesOn)
{
    std::vector<std::unique_ptr<SceneVariant>> loop;
    loop.push_back(ObjectVariant(kTree));
    loop.push_back(NestedVariant(kLoopScene));
    source.scenes[kLoopScene] = MakeScene(std::move(loop));
    source.vertexScenes.clear();
    source.vertexScenes[0] = kLoopScene;
    source.vertexScenes[1] = kTreeScene;
    auto entities = LoadBlock();
    std::size_t trees = 0;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (!r->hasFrame && r->objectId == kTree) ++trees;
    // One tree per nesting level up to the limit, then the scenery of vertex 1.
    EXPECT_GT(trees, kMaxSceneNestingDepth);
    EXPECT_LT(trees, kMaxSceneNestingDepth + 40);
}

TEST_F(BlockEntitiesTest, missingAndInvalidScenesPlaceNothing)
{
    source.vertexScenes.clear();
    source.vertexScenes[5] = 0x3C0000FF;
    auto entities = LoadBlock();
    EXPECT_TRUE(entities->placedObjects.empty());
    std::vector<Position> out;
    EXPECT_FALSE(entities->PlaceVertexScene(5, out));
    EXPECT_TRUE(entities->PlaceVertexScene(289, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(BlockEntitiesTest, groundCoverCollectsTheDefaultRulePositionsIntoTheCallersList)
{
    auto* grove = MakeScene({});
    grove->defaultPlacement = ScatterRule(1.0f);
    source.scenes[kGrove] = grove;
    source.vertexScenes.clear();
    source.vertexScenes[288] = kGrove;
    auto entities = LoadBlock();
    std::vector<Position> out;
    EXPECT_TRUE(entities->PlaceVertexScene(288, out));
    std::vector<Position> again;
    EXPECT_TRUE(entities->PlaceVertexScene(288, again));
    EXPECT_EQ(entities->collectList, nullptr);
    EXPECT_FALSE(out.empty());
    ASSERT_EQ(out.size(), again.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(out[i] == again[i]);
}

TEST_F(BlockEntitiesTest, collectWorldObjectsReportsEntityPlacementsOnlyWithPlacedIds)
{
    auto entities = LoadBlock();
    std::vector<BlockWorldObject> objects;
    EXPECT_TRUE(entities->CollectWorldObjects(objects, true));
    std::size_t expected = 0;
    for (const PlacedSceneObject* r : entities->placedObjects)
        if (!r->hasFrame) ++expected;
    ASSERT_EQ(objects.size(), expected);
    for (const BlockWorldObject& o : objects) {
        EXPECT_EQ(o.kind, 4u);
        EXPECT_EQ(InstanceIDKind(o.id), 5u);
        EXPECT_EQ(o.secondID, kInvalidEntityInstanceID);
        EXPECT_EQ(o.dataID, kTree);
    }
    EXPECT_EQ(MakePlacedObjectID(3, 1, 10, 20, 0), 0x0510A14000000003ull);
    EXPECT_EQ(MakePlacedObjectID(0x1000000, 1, 10, 20, 0), kInvalidEntityInstanceID);
}

TEST_F(BlockEntitiesTest, isBlockedSkipsPlacedObjectsWithAFrameButNoSlot)
{
    BlockEntities entities;
    PlacedSceneObject pending, done;
    Frame here;
    here.origin = Vec3(10.0f, 10.0f, 0.0f);
    pending.SetFrame(here);
    pending.SetSpacing(5.0f, false, true);
    entities.placedObjects.push_back(&pending);
    EXPECT_FALSE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, false));
    done.SetFrame(here);
    done.SetSpacing(5.0f, false, true);
    done.SetSlot(0);
    entities.placedObjects.push_back(&done);
    EXPECT_TRUE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, false));
    EXPECT_FALSE(entities.IsBlocked(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false, true));
    entities.placedObjects.clear();
}

} // namespace
