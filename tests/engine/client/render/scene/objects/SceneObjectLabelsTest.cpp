// The node label texts of entities, cells and particle systems.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneObjectDoubles.h"
#include "engine/client/render/scene/objects/CellSceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/ParticleSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

// A mesh that reports a fixed triangle and batch count for every level.
class CountedMesh : public FakeSceneMesh {
public:
    CountedMesh(std::uint32_t triangles, std::uint32_t batches) : m_triangles(triangles), m_batches(batches) {}
    // Adds to the running totals instead of assigning them, so the counts of several parts can be
    // summed by the caller.
    void CountLevel(std::uint32_t, std::uint32_t&, std::uint32_t& triangles, std::uint32_t& parts) const override
    {
        triangles += m_triangles;
        parts += m_batches;
    }

private:
    std::uint32_t m_triangles, m_batches;
};

// The preset colour differs from all colours expected in the statistics cases, so a label that
// leaves its colour unwritten is noticed.
struct Label {
    bool produced = false;
    std::string text;
    std::uint32_t colour = 0xFFFFFFFFu;
};

// Keeps the return value apart from the text, so a test can tell a label that was refused from one
// that is merely empty.
Label Ask(const SceneObject& object, std::uint32_t index)
{
    RefString text;
    Label out;
    out.produced = object.GetKindName(index, text, out.colour);
    out.text = text.IsEmpty() ? "" : text.CStr();
    return out;
}

class SceneObjectLabels : public ::testing::Test {
protected:
    void SetUp() override { RegisterSceneObjectKinds(); }
    // The draw settings are global; a property chosen by one test would otherwise change the
    // labels of the next.
    void TearDown() override { GetEntityDrawSettings() = EntityDrawSettings{}; }
    std::unique_ptr<EntitySceneObject> Entity(SceneMeshPort* mesh)
    {
        // The one component is reused, so parts from an earlier call are dropped first. The model
        // is given a bare pointer, so the mesh must outlive the entity.
        component.model.parts.Clear();
        if (mesh != nullptr) component.model.AddPart(mesh);
        return std::unique_ptr<EntitySceneObject>(EntitySceneObject::Create(&component, 0));
    }
    FakeRenderComponent component;
};

struct StatisticsCase {
    std::uint32_t triangles, batches, creationType;
    const char* text;
    std::uint32_t colour;
};

class EntityDrawStatistics : public SceneObjectLabels, public ::testing::WithParamInterface<StatisticsCase> {};

TEST_P(EntityDrawStatistics, colourMarksHeavyEntitiesBeforeUniqueOnes)
{
    const StatisticsCase& c = GetParam();
    CountedMesh mesh(c.triangles, c.batches);
    component.creationType = c.creationType;
    const auto entity = Entity(&mesh);
    ASSERT_NE(entity, nullptr);
    const Label label = Ask(*entity, 5);
    EXPECT_TRUE(label.produced);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.colour, c.colour);
}

// Load is judged before uniqueness. 5001 triangles or 3 batches give red, 1001 triangles or 2
// batches yellow, and exactly 1000 with 1 batch is still light. Only then does a unique entity
// turn magenta. The text carries the unique mark whatever the colour; creation types 1 and 9 get
// it, 0 and 5 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityDrawStatistics,
    ::testing::Values(StatisticsCase{5001, 1, 0, "Tris[5001] Batches[1]", 0xFFFF0000u},
                      StatisticsCase{100, 3, 1, "Tris[100] Batches[3] !UNIQUE!", 0xFFFF0000u},
                      StatisticsCase{1000, 2, 0, "Tris[1000] Batches[2]", 0xFFFFFF00u},
                      StatisticsCase{1001, 1, 9, "Tris[1001] Batches[1] !UNIQUE!", 0xFFFFFF00u},
                      StatisticsCase{1000, 1, 1, "Tris[1000] Batches[1] !UNIQUE!", 0xFFFF00FFu},
                      StatisticsCase{1000, 1, 5, "Tris[1000] Batches[1]", 0x7FFFFFFFu},
                      StatisticsCase{1000, 1, 0, "Tris[1000] Batches[1]", 0x7FFFFFFFu}));

TEST_F(SceneObjectLabels, entityNamesIdsAndPropertiesFallBackToTheBase)
{
    const auto entity = Entity(nullptr);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Ask(*entity, 0).text, "Entity");
    EXPECT_EQ(Ask(*entity, 1).text, "<unknown>");
    component.fileName = "tree_oak.mdl";
    EXPECT_EQ(Ask(*entity, 1).text, "tree_oak.mdl");
    EXPECT_FALSE(Ask(*entity, 2).produced) << "the invalid instance id has no text";
    EXPECT_FALSE(Ask(*entity, 3).produced);
    // Data ids are padded with zeros to eight hexadecimal digits.
    component.dataId = 0x1234AB;
    EXPECT_EQ(Ask(*entity, 3).text, "0x001234AB");

    // Without a chosen property the debug string property shows when the entity has one.
    EXPECT_FALSE(Ask(*entity, 4).produced);
    component.properties[518] = "spawned by script";
    EXPECT_EQ(Ask(*entity, 4).text, "spawned by script");
    EntityDrawSettings& settings = GetEntityDrawSettings();
    // Once a property is chosen it takes the place of the debug string, even though property 518
    // is still set. While the entity lacks the chosen one, its name shows in angle brackets; when
    // a value arrives, the value alone shows.
    settings.debugPropertyId = 77;
    settings.debugPropertyName = "Health";
    EXPECT_EQ(Ask(*entity, 4).text, "<Health>");
    component.properties[77] = "12";
    EXPECT_EQ(Ask(*entity, 4).text, "12");
}

TEST_F(SceneObjectLabels, cellsAndParticleSystemsNameTheirDataIds)
{
    FakeEnvironmentCell cell;
    std::unique_ptr<CellSceneObject> cellObject(CellSceneObject::Create(&cell, 0));
    FakeParticleSystem system;
    std::unique_ptr<ParticleSceneObject> particles(ParticleSceneObject::Create(&system, 0));
    ASSERT_TRUE(cellObject && particles);

    EXPECT_EQ(Ask(*cellObject, 1).text, "<unknown>");
    EXPECT_FALSE(Ask(*cellObject, 3).produced);
    // Only a set data id produces text; before this the same query was refused rather than
    // answered with a zero id.
    cell.dataId = 0x0D000101;
    EXPECT_EQ(Ask(*cellObject, 3).text, "0x0D000101");
    // The statistics label, index 5, exists for entities but is refused by a cell.
    EXPECT_FALSE(Ask(*cellObject, 5).produced);

    // A missing name still gives a placeholder text, unlike a missing data id, which gives none.
    EXPECT_EQ(Ask(*particles, 1).text, "<unknown>");
    system.name = "campfire smoke";
    EXPECT_EQ(Ask(*particles, 1).text, "campfire smoke");
    system.dataId = 0x32000007;
    EXPECT_EQ(Ask(*particles, 3).text, "0x32000007");
    EXPECT_EQ(Ask(*particles, 0).text, "Particle");
}

} // namespace
