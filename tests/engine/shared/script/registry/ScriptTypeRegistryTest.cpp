/*
 * Checks the registries and row tables that turn node and target type numbers into definitions and
 * instances. The fixture fills both shared registries before each test and empties them
 * afterwards, so a test can count, look up and create without seeing what an earlier one left.
 * Definitions come from the registered factories, while node instances come from a maker function
 * that has to be installed separately. The last two tests do without the fixture, reading the
 * static tables and a registry of their own.
 */
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/ScriptFieldTable.h"

namespace {

class ScriptTypeRegistries : public testing::Test {
protected:
    ScriptTypeRegistries()
    {
        // Clearing first gives exact counts even if something was registered earlier in the
        // process.
        ResetScriptTypeRegistries();
        EXPECT_TRUE(RegisterScriptNodeTypes());
        EXPECT_TRUE(RegisterScriptTargetTypes());
    }
    ~ScriptTypeRegistries() override
    {
        ResetScriptTypeRegistries();
        // The maker is separate state that is taken out explicitly here, so one installed by a
        // test does not reach the next.
        SetScriptNodeInstanceMaker(nullptr);
    }
};

TEST_F(ScriptTypeRegistries, holdSixtyFiveNodeTypesAndFourteenTargetTypes)
{
    EXPECT_EQ(GetScriptNodeTypeRegistry().Count(), 65u);
    EXPECT_EQ(GetScriptTargetTypeRegistry().Count(), 14u);
    // Registering again succeeds although every number is taken already; the unchanged count of 65
    // shows that no row was added or doubled.
    EXPECT_TRUE(RegisterScriptNodeTypes()) << "a second start-up adds nothing";
    EXPECT_EQ(GetScriptNodeTypeRegistry().Count(), 65u);
}

TEST_F(ScriptTypeRegistries, everyNodeNumberCreatesADefinitionThatReportsItAndItsClass)
{
    for (std::uint32_t i = 0; i < GetScriptNodeTypeRowCount(); ++i) {
        const ScriptNodeTypeRow& row = GetScriptNodeTypeRow(i);
        ScriptNodeDefinition* created = nullptr;
        ASSERT_TRUE(CreateScriptNode(row.id, created)) << row.id;
        // A created definition belongs to the caller, and the unique_ptr frees it even when an
        // ASSERT leaves the test early.
        std::unique_ptr<ScriptNodeDefinition> node(created);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetTypeId(), row.id);
        ASSERT_NE(node->GetClassDescription(), nullptr);
        EXPECT_STREQ(node->GetClassDescription()->GetName().CStr(), row.className);
    }
}

// Rows flip from pending to bound as their classes land; a built class's description must
// then list exactly its field table rows.
TEST_F(ScriptTypeRegistries, everyBuiltNodeClassMatchesItsFieldTableRows)
{
    for (std::uint32_t i = 0; i < GetScriptNodeTypeRowCount(); ++i) {
        const ScriptNodeTypeRow& row = GetScriptNodeTypeRow(i);
        // A row without a create function has no class of its own to compare with the field table
        // yet.
        if (row.create == nullptr) continue;
        ScriptNodeDefinition* created = nullptr;
        ASSERT_TRUE(CreateScriptNode(row.id, created));
        std::unique_ptr<ScriptNodeDefinition> node(created);
        // The check answers with a text, and an empty one means that description and table agree.
        EXPECT_EQ(CheckDescriptionAgainstTable(*node->GetClassDescription()), "") << row.className;
    }
}

TEST_F(ScriptTypeRegistries, everyTargetNumberCreatesATargetThatReportsIt)
{
    for (std::uint32_t id = 1; id <= 14; ++id) {
        ScriptTargetDefinition* created = nullptr;
        ASSERT_TRUE(CreateScriptTarget(id, created)) << id;
        std::unique_ptr<ScriptTargetDefinition> target(created);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetTypeId(), id);
    }
    ScriptTargetDefinition* child = nullptr;
    ASSERT_TRUE(CreateScriptTarget(14, child));
    EXPECT_STREQ(child->GetClassDescription()->GetName().CStr(), "ChildScriptTarget");
    delete child;
}

TEST_F(ScriptTypeRegistries, unregisteredNumbersCreateNothingAndLeaveTheOutPointer)
{
    alignas(ScriptNodeDefinition) unsigned char marker[sizeof(void*)] = {};
    auto* const sentinel = reinterpret_cast<ScriptNodeDefinition*>(marker);
    // The numbers cover zero, gaps inside the table, values just past it, and both sides of the
    // one-byte limit (255 and 256), where a number cut to a byte would turn 256 into 0.
    for (std::uint32_t id : {0u, 8u, 24u, 55u, 66u, 70u, 76u, 79u, 81u, 255u, 256u, 0xFFFFFFFFu}) {
        ScriptNodeDefinition* node = sentinel;
        EXPECT_FALSE(CreateScriptNode(id, node)) << id;
        EXPECT_EQ(node, sentinel) << id;
        ScriptNodeInstance* instance = nullptr;
        EXPECT_FALSE(CreateScriptNodeInstance(id, instance)) << id;
    }
    auto* const targetSentinel = reinterpret_cast<ScriptTargetDefinition*>(marker);
    for (std::uint32_t id : {0u, 15u, 16u}) {
        ScriptTargetDefinition* target = targetSentinel;
        EXPECT_FALSE(CreateScriptTarget(id, target)) << id;
        EXPECT_EQ(target, targetSentinel) << id;
    }
}

TEST_F(ScriptTypeRegistries, nothingButTheTablesRowsIsRegistered)
{
    // Fifteen numbers from 1 to 80 have no row, which leaves 80 - 15 = 65, the count the registry
    // reports. A new node type must leave this set and raise that count.
    std::set<std::uint32_t> missing = {8, 24, 55, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 79};
    for (std::uint32_t id = 1; id <= 80; ++id)
        EXPECT_EQ(GetScriptNodeTypeRegistry().Find(id) == nullptr, missing.count(id) == 1) << id;
}

TEST_F(ScriptTypeRegistries, instancesComeFromTheInstalledMakerWithTheirKind)
{
    ScriptNodeInstance* instance = nullptr;
    EXPECT_FALSE(CreateScriptNodeInstance(5, instance)) << "no node run-time installed yet";
    // Static because the maker is a lambda without captures, which can reach static locals but not
    // automatic ones.
    static std::uint32_t s_lastType = 0;
    static ScriptInstanceKind s_lastKind = ScriptInstanceKind::Own;
    SetScriptNodeInstanceMaker([](std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out) {
        s_lastType = typeId;
        s_lastKind = kind;
        // The maker reports success without building anything; only the type and kind it was
        // handed matter here.
        out = nullptr;
        return true;
    });
    const struct {
        std::uint32_t id;
        ScriptInstanceKind kind;
    } cases[] = {{5, ScriptInstanceKind::Pooled}, {6, ScriptInstanceKind::Pooled}, {2, ScriptInstanceKind::Plain},
                 {64, ScriptInstanceKind::Plain}, {1, ScriptInstanceKind::Own}, {80, ScriptInstanceKind::Own}};
    for (const auto& c : cases) {
        EXPECT_TRUE(CreateScriptNodeInstance(c.id, instance));
        EXPECT_EQ(s_lastType, c.id);
        EXPECT_EQ(s_lastKind, c.kind) << c.id;
    }
}

TEST(ScriptTypeTables, namesEachClassOnceAndKeepTheFactoryWords)
{
    std::set<std::string> names;
    // insert reports false for a name already in the set, so a class listed under two numbers
    // fails with its name.
    for (std::uint32_t i = 0; i < GetScriptNodeTypeRowCount(); ++i)
        EXPECT_TRUE(names.insert(GetScriptNodeTypeRow(i).className).second) << GetScriptNodeTypeRow(i).className;
    EXPECT_EQ(names.size(), 65u);
    const ScriptNodeTypeRow* sound = FindScriptNodeTypeRow(48);
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->className, "SoundScriptNode");
    EXPECT_EQ(sound->wordA, 3);
    EXPECT_EQ(sound->wordB, 7);
    const ScriptTargetTypeRow* combination = FindScriptTargetTypeRow(1);
    ASSERT_NE(combination, nullptr);
    EXPECT_STREQ(combination->className, "CombinationScriptTarget");
    EXPECT_EQ(combination->wordA, 3);
    EXPECT_EQ(GetScriptTargetTypeRowCount(), 14u);
}

TEST(ScriptTypeRegistry, keepsTheFirstFactoryOfANumber)
{
    ScriptNodeTypeRegistry registry;
    // Both rows carry the number 9 and no create function; the test looks factories up but never
    // creates with them.
    static const ScriptNodeTypeRow first{9, "First", ScriptInstanceKind::Own, 1, 1, nullptr};
    static const ScriptNodeTypeRow second{9, "Second", ScriptInstanceKind::Own, 2, 2, nullptr};
    EXPECT_TRUE(registry.Register(9, std::make_unique<ScriptNodeFactory>(first)));
    // A duplicate is refused with false, and the factory passed in is not kept: the lookup below
    // still finds First.
    EXPECT_FALSE(registry.Register(9, std::make_unique<ScriptNodeFactory>(second)));
    ASSERT_NE(registry.Find(9), nullptr);
    EXPECT_STREQ(registry.Find(9)->GetRow().className, "First");
}

} // namespace
