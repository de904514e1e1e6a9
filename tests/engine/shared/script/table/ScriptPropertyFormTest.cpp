/*
 * Builds script trees and script tables from nested property values and checks the result codes,
 * the resulting trees and the number of live nodes. The fixture's static helpers compose the input
 * from the inside out: properties and ports go into a node, and nodes go into ports or into a
 * script delivery. The tests pass that value to ScriptTreeNode::BuildFromProperty or
 * MergedScriptTable::ApplyScriptsProperty. A test that obtains a tree, table or record must
 * release it before it ends, because teardown compares the live node count with the one taken in
 * setup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

using nodetest::NodeWorld;
using nodetest::TestNode;

constexpr PropertyID kElement = 0x20000001; // any structure element of the arrays

class PropertyForm : public NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        for (PropertyID id : {1386u, 682u, 603u})
            Define(id, PropertyType::Enum, "Id");
        for (PropertyID id : {1079u, 768u, 854u, 2807u, kElement, 1072u, 1624u})
            Define(id, PropertyType::Struct, "Struct");
        for (PropertyID id : {1465u, 1463u, 1464u, 126u, 683u})
            Define(id, PropertyType::Array, "Array");
        ASSERT_TRUE(nodetest::RegisterTestNodeType());
        // Taken as the last setup step, so teardown measures only what the test body adds,
        // whatever was already alive.
        liveBefore = ScriptTreeNode::LiveCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(liveBefore, ScriptTreeNode::LiveCount()) << "no tree node left behind";
        ResetScriptTypeRegistries();
        PendingScriptTableChanges().clear();
        NodeWorld::TearDown();
    }

    static PropertyValue Struct(PropertyID id, const std::vector<PropertyValue>& members)
    {
        PropertyValue value(id);
        // The null check below is an EXPECT because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        PropertyPayload* payload = value.MakePayloadUnique();
        EXPECT_NE(nullptr, payload);
        for (const PropertyValue& member : members)
            payload->SetMember(member.GetPropertyID(), member);
        return value;
    }
    static PropertyValue Float(PropertyID id, float number)
    {
        PropertyValue value(id);
        value.SetFloat(number);
        return value;
    }
    // A node of the test type with its properties and, when given, one port of kind 6.
    static PropertyValue Node(PropertyID id, const std::vector<PropertyValue>& properties,
                              const std::vector<PropertyValue>& ports = {})
    {
        // Member 1386 carries the node type and 1079 the properties. 1079 is present even when the
        // list is empty, while 1465 is added only when there are ports.
        std::vector<PropertyValue> members{Id(1386, nodetest::kTestNodeType), Struct(1079, properties)};
        if (!ports.empty()) members.push_back(Array(1465, ports));
        return Struct(id, members);
    }
    // The single child is stored under its own property ID, so callers build it with 854, whereas
    // the listed children are wrapped in array 1463.
    static PropertyValue Port(const std::vector<PropertyValue>& children, const PropertyValue* single = nullptr)
    {
        std::vector<PropertyValue> members{Id(682, 6)};
        if (single != nullptr) members.push_back(*single);
        if (!children.empty()) members.push_back(Array(1463, children));
        return Struct(kElement, members);
    }

    std::int32_t liveBefore = 0;
};

TEST_F(PropertyForm, aNodeWithItsPropertiesAndChildrenIsBuilt)
{
    const PropertyValue single = Node(854, {Float(ScriptNode::kProbabilityProperty, 0.25f)});
    // The list holds two nodes and one bare float. With the single child that gives 1 + 2 = 3
    // built children, and the 0.25 probability marks which one came first.
    const PropertyValue value = Node(
        kElement, {Float(ScriptNode::kProbabilityProperty, 0.5f)},
        {Port({Node(kElement, {}), Node(kElement, {}), PropertyValue(ScriptNode::kProbabilityProperty)}, &single)});
    ScriptTreeNode* tree = nullptr;
    ASSERT_EQ(S_OK, ScriptTreeNode::BuildFromProperty(value, tree));
    ASSERT_NE(nullptr, tree);
    auto* root = dynamic_cast<TestNode*>(tree->GetDefinition());
    ASSERT_NE(nullptr, root);
    EXPECT_FLOAT_EQ(0.5f, root->GetProbability());
    ASSERT_EQ(1u, tree->GetChildPorts().size());
    const auto& port = tree->GetChildPorts()[0];
    EXPECT_EQ(6u, port.kind);
    ASSERT_EQ(3u, port.children.size()) << "the single child, then the list; a non-structure is skipped";
    EXPECT_FLOAT_EQ(0.25f, dynamic_cast<TestNode*>(port.children[0]->GetDefinition())->GetProbability());
    tree->Release();
}

TEST_F(PropertyForm, valuesOfAnotherShapeAreRefused)
{
    ScriptTreeNode* tree = nullptr;
    // The first three values lack the basic shape: not a structure, then no 1079, then no 1386.
    // The fourth has both members but a type, 250, that yields no node, hence E_FAIL instead of
    // E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, ScriptTreeNode::BuildFromProperty(Float(ScriptNode::kProbabilityProperty, 1.0f), tree));
    EXPECT_EQ(E_INVALIDARG, ScriptTreeNode::BuildFromProperty(Struct(kElement, {Id(1386, 99)}), tree));
    EXPECT_EQ(E_INVALIDARG, ScriptTreeNode::BuildFromProperty(Struct(kElement, {Struct(1079, {})}), tree));
    EXPECT_EQ(E_FAIL, ScriptTreeNode::BuildFromProperty(Struct(kElement, {Id(1386, 250), Struct(1079, {})}), tree));
    EXPECT_EQ(nullptr, tree);
}

TEST_F(PropertyForm, refusedPropertiesAndTargetPortsFailTheWholeNode)
{
    ScriptTreeNode* tree = nullptr;
    EXPECT_EQ(E_FAIL, ScriptTreeNode::BuildFromProperty(Node(kElement, {Float(proptest::kSpeed, 1.0f)}), tree));
    // A bad child anywhere below fails the root.
    EXPECT_EQ(E_FAIL, ScriptTreeNode::BuildFromProperty(
                          Node(kElement, {}, {Port({Node(kElement, {Float(proptest::kSpeed, 1.0f)})})}), tree));
    // No target reader is installed here (the target types are not registered).
    PropertyValue withTargets = Struct(
        kElement, {Id(1386, 99), Struct(1079, {}), Array(1464, {Struct(kElement, {Id(682, 25), Struct(1624, {})})})});
    EXPECT_EQ(E_FAIL, ScriptTreeNode::BuildFromProperty(withTargets, tree));
    EXPECT_EQ(nullptr, tree);
}

TEST_F(PropertyForm, nestingPastTheLimitFails)
{
    PropertyValue value = Node(854, {});
    // Each pass wraps the previous value as the single child of a new node, giving 301 nested
    // nodes. Port copies the value before the assignment replaces it. Only the outermost node, at
    // level 299, uses kElement; the others need 854 to sit in their parent's port.
    for (int level = 0; level < 300; ++level)
        value = Node(level == 299 ? kElement : 854, {}, {Port({}, &value)});
    ScriptTreeNode* tree = nullptr;
    EXPECT_EQ(E_FAIL, ScriptTreeNode::BuildFromProperty(value, tree));
    EXPECT_EQ(nullptr, tree);
}

TEST_F(PropertyForm, deliveredScriptsReplaceTheTablesOwnScript)
{
    auto* table = new MergedScriptTable();
    // Delivers one script with ID 5, two roots and its own properties. The second root carries
    // kSpeed, which the test node refuses, so just the first can be built.
    const auto delivery = [&](float probability) {
        return Struct(1072,
                      {Array(126, {Struct(kElement, {Id(603, 5),
                                                     Array(683, {Node(kElement, {Float(627, probability)}),
                                                                 Node(kElement, {Float(proptest::kSpeed, 1.0f)})}),
                                                     Struct(2807, {Float(proptest::kSpeed, 2.0f)})})})});
    };
    ASSERT_EQ(S_OK, table->ApplyScriptsProperty(delivery(0.5f)));
    ASSERT_EQ(1u, PendingScriptTableChanges().size());
    EXPECT_EQ(ScriptTableChange::kScriptsDelivered, PendingScriptTableChanges()[0].kind);
    MergedScriptRecord* record = table->GetScript(5);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1u, record->kind2.size()) << "the root that cannot be built is left out";
    EXPECT_FLOAT_EQ(0.5f, dynamic_cast<TestNode*>(record->kind2[0]->GetDefinition())->GetProbability());
    EXPECT_TRUE(record->properties.Contains(proptest::kSpeed));
    // GetScript hands out a reference that the caller must give back, here before the pointer is
    // reused.
    record->Release();

    ASSERT_EQ(S_OK, table->ApplyScriptsProperty(delivery(0.75f)));
    record = table->GetScript(5);
    ASSERT_NE(nullptr, record);
    // Still one root after the second delivery under ID 5: appending would give two, and the 0.75
    // below shows that the new root is the one kept.
    ASSERT_EQ(1u, record->kind2.size());
    EXPECT_FLOAT_EQ(0.75f, dynamic_cast<TestNode*>(record->kind2[0]->GetDefinition())->GetProbability());
    record->Release();

    // A value that is no structure and a 1072 structure without array 126 both give E_FAIL here,
    // unlike the E_INVALIDARG that BuildFromProperty returns for a wrong shape.
    EXPECT_EQ(E_FAIL, table->ApplyScriptsProperty(Float(627, 1.0f)));
    EXPECT_EQ(E_FAIL, table->ApplyScriptsProperty(Struct(1072, {})));
    table->Release();
}

} // namespace
