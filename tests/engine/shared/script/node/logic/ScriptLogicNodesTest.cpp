/*
 * Runs the logic script nodes against fake entities, a hand-set clock and a real timer queue. The
 * base fixture fills the property table and gives tests an Activate that builds a graph node with
 * target ports, starts a tree and keeps the resulting instance. Leaves in those trees log their
 * source line and run parameters, which is how a test sees what was started. Derived fixtures add
 * port builders, a raycaster or a script component. Several tests also save an instance, restore
 * it, bind it to its tree again and alter saved bytes to see them refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/logic/ScriptMathNode.h"
#include "engine/shared/script/node/logic/ScriptPropertyWriterNodes.h"
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"
#include "engine/shared/script/node/logic/ScriptStateNodes.h"
#include "engine/shared/script/node/logic/ScriptWhileNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace logicnodes_test {

using nodetest::Held;
using nodetest::Node;
using scriptruntime_test::RecordingHost;

constexpr InstanceID kObject = 0x0300000000000031ull;
constexpr InstanceID kOther = 0x0300000000000032ull;
constexpr InstanceID kThird = 0x0300000000000033ull;
// An array of object ids, one that also admits a number, and a script variable.
constexpr PropertyID kMembers = 0x20000001;
constexpr PropertyID kMixed = 0x20000002;
constexpr PropertyID kMember = 0x20000003;
constexpr PropertyID kVariable = 0x20000004;
// Flagged in SetUp as taking all members, which the object list nodes refuse.
constexpr PropertyID kEveryone = 0x20000005;

// Time stands at 10 until a test assigns now. Setting it fires nothing by itself: tickers run when
// the test also calls Advance on the timer queue, normally with the same time.
struct FakeClock final : ScriptGameClock {
    double now = 10.0;
    double GetCurrentTime() const override { return now; }
};

// Leaves record the run parameters they were started with and run until stopped.
struct Seen {
    int line;
    float result;
    std::int32_t truncated;
    // Tells a result of 0 from no result at all, since the value fields start at 0 in both cases.
    bool hasResult;
};
// Shared by all leaves and emptied in SetUp. Tests also clear it midway, so that they see just the
// starts that follow.
std::vector<Seen>& Started()
{
    static std::vector<Seen> seen;
    return seen;
}

// The activation function of the leaves. It logs what the parent put into the run's properties and
// then leaves a plain instance that does not end by itself, so tests can watch a parent wait for
// its children or stop them.
void Record(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
            ScriptNodeInstance*& instance)
{
    // A description that is no ScriptNode is logged as line -1.
    const auto* node = dynamic_cast<const ScriptNode*>(context.GetDescription());
    Seen seen{node != nullptr ? node->GetSourceLine() : -1, 0.0f, 0, false};
    const PropertyCollection& properties = run->GetParams().properties;
    seen.hasResult = properties.GetFloat(MathScriptNode::kFloatResultProperty, seen.result);
    properties.GetInt(MathScriptNode::kIntResultProperty, seen.truncated);
    Started().push_back(seen);
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

ScriptTreeNode* Leaf(int line)
{
    return nodetest::Leaf(line, &Record);
}

std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}
void Collect(const char* text)
{
    Reports().emplace_back(text);
}

// Keeps one activated instance at a time, together with everything it depends on. Table entries,
// hooks, clocks and the process mode are global, so SetUp and TearDown must stay in step when
// either is changed.
class LogicNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // These logs and counters are static and would otherwise carry over from the test before.
        Started().clear();
        Reports().clear();
        ResetScriptLogicNodeCounts();
        // Saved state is read back through the run-time's instance maker, as the program installs it.
        InstallScriptNodeRuntime();
        RegisterScriptLogicNodeTypes();
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        Define(MathScriptNode::kFloatResultProperty, PropertyType::Float);
        Define(MathScriptNode::kIntResultProperty, PropertyType::Int);
        Define(kMember, PropertyType::InstanceID);
        PropertyDefinition* members = proptest::MakeDefinition(kMembers, PropertyType::Array);
        // The member map lists what the array may hold. This one admits object ids alone, which
        // the object list nodes insist on; the mixed array below also admits an integer and is
        // refused.
        members->memberMap.Insert(kMember, 0u);
        table->AddDefinition(members);
        table->Names().SetName(kMembers, RefString("Members"));
        PropertyDefinition* mixed = proptest::MakeDefinition(kMixed, PropertyType::Array);
        mixed->memberMap.Insert(kMember, 0u);
        mixed->memberMap.Insert(proptest::kCount, 0u);
        table->AddDefinition(mixed);
        PropertyDefinition* everyone = proptest::MakeDefinition(kEveryone, PropertyType::Array);
        everyone->flags |= PropertyDefinition::kFlagAllMembers;
        table->AddDefinition(everyone);
        PropertyDefinition* variable = proptest::MakeDefinition(kVariable, PropertyType::Float);
        // The operand test reads this property from the run's own parameters and not from the
        // object.
        variable->sourceKind = 6;
        table->AddDefinition(variable);
        table->Names().SetName(kVariable, RefString("Variable"));
        // The entities are stored in this order, and Entity() turns ids into indexes by it.
        for (const InstanceID id : {kObject, kOther, kThird}) {
            WorldEntity* entity = containers.Make(id);
            ASSERT_NE(nullptr, entity);
            auto* source = new EntityPropertySource();
            ASSERT_TRUE(entity->AttachComponent(source));
            // The entity holds the component now, so the local reference is given up.
            source->Release();
            EntityProperties::RegisterComponent(entity, 24);
            entities.push_back(entity);
        }
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
        // Both clock slots get the same fake, so a node sees the same time whichever of them it
        // reads.
        SetScriptGameClocks(&clock, &clock);
        CreateScriptTimerQueue();
        SetScriptNodeReportHook(&Collect);
        // The mode word belongs to the whole process. Tests run in the client's role, where
        // server-only nodes skip their work, and TearDown puts the saved word back.
        savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
    }
    void TearDown() override
    {
        SetProcessModeWord(savedMode);
        // The instance goes first, while its graph, the clocks and the timer queue are still
        // there; a persistent check has a ticker on that queue. The type registries are reset
        // last.
        nodetest::StopHeld(instance);
        graph = nullptr;
        SetScriptNodeReportHook(nullptr);
        SetScriptGameClocks(nullptr, nullptr);
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    static void Define(PropertyID id, PropertyType type)
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // Activates the tree with target ports (type, ids) on a graph node beside it.
    HRESULT Activate(ScriptTreeNode* tree,
                     const std::vector<std::pair<std::uint32_t, std::vector<InstanceID>>>& ports = {})
    {
        // A new graph node for each activation, so target ports from an earlier call do not carry
        // over. The context receives it as a raw pointer, which is why the fixture holds the
        // reference.
        graph.Adopt(new ScriptGraphNode(tree->GetDefinition()));
        for (const auto& [type, ids] : ports) {
            auto* port = new scriptruntime_test::TargetPort(type, ids);
            graph->AddPort(port);
            port->Release();
        }
        ScriptNodeContext context(nullptr, 0, graph.Get(), &host);
        context.treeNode.Assign(tree);
        context.definition = tree->GetDefinition();
        // Starts as a failure, so an activation that sets no result is noticed.
        HRESULT result = E_FAIL;
        // Ends what the previous activation left, so a test can activate many times through the
        // one member. Pointers a test took from the old instance must not be used after this.
        nodetest::StopHeld(instance);
        ActivateScriptNode(*dynamic_cast<ScriptNode*>(tree->GetDefinition()), result, run, context, instance);
        return result;
    }
    // Follows the order in SetUp. An id other than the first two gives the third entity, so pass
    // one of the three constants.
    WorldEntity* Entity(InstanceID id) const { return entities[id == kObject ? 0 : id == kOther ? 1 : 2]; }
    void SetCount(InstanceID id, std::int32_t value)
    {
        ASSERT_TRUE(EntityProperties::Set(Entity(id), proptest::IntValue(proptest::kCount, value)));
    }
    // Gives an empty list both for a missing property and for an empty array. Elements that hold
    // no object id are left out.
    std::vector<InstanceID> Members(InstanceID owner) const
    {
        std::vector<InstanceID> out;
        PropertyValue array;
        if (!EntityProperties::Inq(Entity(owner), kMembers, array)) return out;
        std::uint32_t count = 0;
        array.GetArraySize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            std::uint64_t id = 0;
            if (array.GetArrayElement(i, item) && item.GetInstanceID(id)) out.push_back(id);
        }
        return out;
    }
    // Writes the property directly, without a node, so a test can plant lists that the nodes would
    // not build, such as one with repeats.
    void SetMembers(InstanceID owner, const std::vector<InstanceID>& ids)
    {
        PropertyValue array(kMembers);
        for (const InstanceID id : ids) {
            PropertyValue item(kMember);
            item.SetInstanceID(id);
            array.Append(item);
        }
        ASSERT_TRUE(EntityProperties::Set(Entity(owner), array));
    }

    entitytest::ContainerWorld containers;
    std::vector<WorldEntity*> entities;
    RecordingHost host;
    FakeClock clock;
    ScriptRunContext::Holder run;
    ScriptRef<ScriptGraphNode> graph;
    ScriptNodeInstance* instance = nullptr;
    std::uint32_t savedMode = 0;
};

// ---- math

TEST(ScriptMath, theFloatToIntegerConversionTruncatesAndAnswersOneWordForWhatHasNoInteger)
{
    // Truncation goes toward zero and not down: -2.7 gives -2 where a floor would give -3, and
    // -0.5 gives 0.
    EXPECT_EQ(-2, TruncateScriptFloat(-2.7f));
    EXPECT_EQ(2, TruncateScriptFloat(2.9f));
    EXPECT_EQ(0, TruncateScriptFloat(-0.5f));
    // Floats just below 2^31 are 128 apart, so 2147483520 is the last one that still fits a 32-bit
    // integer.
    EXPECT_EQ(2147483520, TruncateScriptFloat(2147483520.0f)) << "the largest float below 2^31";
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), TruncateScriptFloat(-2147483648.0f));
    // -2147483904 is the next float below -2^31. It, 2^31 itself, the infinities, NaN and 1e30 all
    // give 0x80000000, the same word as the valid -2^31 above, so a caller cannot tell the two
    // apart by the result.
    for (const float none : {2147483648.0f, -2147483904.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f})
        EXPECT_EQ(static_cast<std::int32_t>(0x80000000u), TruncateScriptFloat(none)) << none;
}

TEST(ScriptMath, theOperatorsComputeInSinglePrecisionAndNeverDivideByNearZero)
{
    struct Case {
        std::uint32_t op;
        float left, right, expected;
    };
    // Seen from the rows: 1 is the absolute value, 2 divides, 5 subtracts, 6 is a remainder with
    // the sign of the left operand (-7 and 3 give -1), 7 adds and 8 multiplies. A divisor of
    // 0.0001 or -0.0002 gives 0 while 0.001 still divides, so the near-zero test goes by
    // magnitude. Operators 0 and 9 give 0.
    const Case cases[] = {
        {1, -3.5f, 0.0f, 3.5f},   {2, 1.0f, 0.001f, 1.0f / 0.001f}, {2, 1.0f, 0.0001f, 0.0f}, {2, 5.0f, -0.0002f, 0.0f},
        {2, 5.0f, 0.0f, 0.0f},    {3, 4.25f, 9.0f, 4.25f},          {5, 1.0f, 3.0f, -2.0f},   {6, -7.0f, 3.0f, -1.0f},
        {6, 7.0f, 0.0001f, 0.0f}, {7, 0.1f, 0.2f, 0.1f + 0.2f},     {8, 3.0f, -2.0f, -6.0f},  {0, 1.0f, 1.0f, 0.0f},
        {9, 1.0f, 1.0f, 0.0f},
    };
    // Compared without tolerance. The expected values are float expressions such as 0.1f + 0.2f,
    // so a calculation carried out in double would give itself away.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EvaluateScriptMath(c.op, c.left, c.right)) << "operator " << c.op;
    EXPECT_EQ(2.5f, EvaluateScriptMath(4, 2.5f, 2.5f)) << "equal bounds give the bound";
    // Operator 4 draws a random number, so the range is sampled fifty times. The higher bound is
    // passed first to show that the order of the bounds does not matter.
    for (int i = 0; i < 50; ++i) {
        const float drawn = EvaluateScriptMath(4, 5.0f, 2.0f);
        EXPECT_TRUE(drawn >= 2.0f && drawn <= 5.0f) << drawn;
    }
}

TEST_F(LogicNodes, aDefaultMathNodeHandsItsChildrenZeroAndLeavesNoInstanceWhenNothingRuns)
{
    auto* node = new MathScriptNode();
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("noop 0", text.CStr());
    Held tree(Node(node));
    nodetest::AddPort(tree.node, {Leaf(1), Leaf(2)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(2u, Started().size());
    // The default node does hand down a result. hasResult proves that the 0 was written and is not
    // just the log's starting value.
    for (const Seen& seen : Started()) {
        EXPECT_TRUE(seen.hasResult);
        EXPECT_EQ(0.0f, seen.result);
        EXPECT_EQ(0, seen.truncated);
    }
    EXPECT_FALSE(run->GetParams().properties.Contains(MathScriptNode::kFloatResultProperty))
        << "the children's context is a copy";
    ASSERT_NE(nullptr, instance) << "a non-persistent node waits for its children";
    nodetest::StopHeld(instance);

    Held bare(Node(new MathScriptNode()));
    ASSERT_EQ(S_OK, Activate(bare.node));
    EXPECT_EQ(nullptr, instance) << "nothing started, nothing left behind";
}

TEST_F(LogicNodes, mathOperandsComeFromTheObjectTheRunsVariablesOrTheConstants)
{
    SetCount(kObject, 6);
    run->GetParams().properties.SetFloat(kVariable, 1.5f);
    auto* node = new MathScriptNode();
    node->op = 8;
    node->leftProperty = proptest::kCount;
    node->rightProperty = kVariable;
    Held tree(Node(node));
    nodetest::AddPort(tree.node, {Leaf(1)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    // The count 6 comes from the object and 1.5 from the run: 6 * 1.5 = 9, given to the children
    // both as a float and as an integer.
    EXPECT_EQ(9.0f, Started()[0].result);
    EXPECT_EQ(9, Started()[0].truncated);

    node->op = 2;
    node->leftProperty = proptest::kName; // a text counts as 0
    // Property 0 means that the operand has no property, so the constant beside it is used: 0 / 4
    // = 0.
    node->rightProperty = 0;
    node->rightValue = 4.0f;
    Started().clear();
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(0.0f, Started()[0].result);

    node->op = 5;
    node->leftProperty = 0;
    // -0.7 - 2 = -2.7, which reaches the children as the integer -2.
    node->leftValue = -0.7f;
    node->rightValue = 2.0f;
    Started().clear();
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(-2, Started()[0].truncated) << "-2.7 truncates toward zero";
}

TEST_F(LogicNodes, aPersistentMathNodeComputesAgainWhenAnOperandPropertyChanges)
{
    SetCount(kObject, 2);
    auto* node = new MathScriptNode();
    node->persistent = true;
    node->op = 7;
    node->leftProperty = proptest::kCount;
    node->rightValue = 0.5f;
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("[P] [Count] + 0.5", text.CStr());
    Held tree(Node(node));
    nodetest::AddPort(tree.node, {Leaf(1)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, Started().size());
    EXPECT_EQ(2.5f, Started()[0].result);
    // The change is handled inside the set itself: 10 + 0.5 = 10.5 is computed and a second leaf
    // starts without the timer queue being advanced.
    SetCount(kObject, 10);
    ASSERT_EQ(2u, Started().size());
    EXPECT_EQ(10.5f, Started()[1].result);
    // Stopped children may still be in the child list, so they are counted and subtracted. One
    // running child must remain, the one of the second evaluation.
    EXPECT_EQ(
        1u, instance->ChildCount() - 0u -
                [&] {
                    std::uint32_t stopped = 0;
                    for (std::uint32_t i = 0; i < instance->ChildCount(); ++i)
                        if (instance->ChildAt(i)->IsStopped()) ++stopped;
                    return stopped;
                }())
        << "the first evaluation's child was stopped";
    SetCount(kOther, 3);
    EXPECT_EQ(2u, Started().size()) << "another object's count is not an operand";
    nodetest::StopHeld(instance);
    SetCount(kObject, 11);
    EXPECT_EQ(2u, Started().size()) << "a stopped node listens no more";
}

TEST_F(LogicNodes, mathDisplayTextsFollowTheOperatorForms)
{
    MathScriptNode node;
    const auto text = [&] {
        RefString out;
        node.GetDisplayText(out);
        return std::string(out.CStr());
    };
    node.op = 1;
    node.leftValue = 3.0f;
    EXPECT_EQ("abs( 3 )", text());
    node.op = 4;
    node.rightProperty = proptest::kCount;
    EXPECT_EQ("rand( 3, [Count] )", text());
    node.op = 6;
    EXPECT_EQ("mod( 3, [Count] )", text());
    node.op = 42;
    // An operator without a text form gives an empty text.
    EXPECT_EQ("", text());
    // The left operand is a constant and adds no id, so the right one's property is the whole set.
    PropertyIDSet ids;
    node.CollectPropertyIds(ids);
    EXPECT_EQ(1u, ids.Count());
    EXPECT_TRUE(ids.Contains(proptest::kCount));
}

// ---- property writers

TEST_F(LogicNodes, aSetPropertyNodeWritesItsValueOntoItsTargetsOrItsOwnObject)
{
    auto* node = new SetPropertyScriptNode();
    // The name comes before the value, because taking a new name empties the value; a number set
    // earlier would be lost.
    ASSERT_TRUE(node->SetPropertyName(proptest::kCount));
    node->value.SetInt(5);
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("Count = 5", text.CStr());
    Held tree(Node(node));
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    PropertyValue read;
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kCount, read));
    std::int32_t count = 0;
    read.GetInt(count);
    EXPECT_EQ(5, count);

    node->value.SetInt(8);
    // The objects of the flow port replace the run's object as targets and are not added to it.
    EXPECT_EQ(S_OK, Activate(tree.node, {{kScriptPortFlow, {kOther, kThird}}}));
    for (const InstanceID id : {kOther, kThird}) {
        ASSERT_TRUE(EntityProperties::Inq(Entity(id), proptest::kCount, read));
        read.GetInt(count);
        EXPECT_EQ(8, count);
    }
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kCount, read));
    read.GetInt(count);
    EXPECT_EQ(5, count) << "with a target port the own object is not written";
    // One write to the own object in the first activation and one to each of the two targets in
    // the second.
    EXPECT_EQ(3u, GetScriptLogicNodeCounts().propertyWrites);
}

TEST_F(LogicNodes, aSetPropertyNodesValueIsAmongTheDataItNeeds)
{
    constexpr DID kReferred = 0x0A000005;
    SetPropertyScriptNode node;
    ASSERT_TRUE(node.SetPropertyName(proptest::kFile));
    // The property's value is itself a data id, given as an unsigned integer, and CollectDataIds
    // has to report it.
    ASSERT_TRUE(node.value.SetUInt(kReferred));
    DataIDSet ids;
    node.CollectDataIds(ids);
    EXPECT_TRUE(ids.Contains(DataID(kReferred, 0)));
}

TEST_F(LogicNodes, aSetPropertyNodeKeepsItsValueForTheSameNameAndTakesAppliedPayloads)
{
    SetPropertyScriptNode node;
    ASSERT_TRUE(node.SetPropertyName(proptest::kCount));
    node.value.SetInt(3);
    // Setting the name it already has must keep the value 3. Below, a different name empties it.
    ASSERT_TRUE(node.SetPropertyName(proptest::kCount));
    std::int32_t count = 0;
    node.value.GetInt(count);
    EXPECT_EQ(3, count);
    ASSERT_TRUE(node.ApplyProperty(proptest::IntValue(proptest::kCount, 9)));
    node.value.GetInt(count);
    EXPECT_EQ(9, count);
    ASSERT_TRUE(node.SetPropertyName(proptest::kSpeed));
    EXPECT_EQ(proptest::kSpeed, node.GetPropertyName());
    // Preset to 1, so that reading 0 shows that the empty value was really handed out.
    float speed = 1.0f;
    node.value.GetFloat(speed);
    EXPECT_EQ(0.0f, speed) << "a new name starts from an empty value";
    EXPECT_FALSE(node.SetPropertyName(0x7EEEEEEE)) << "an unknown property";
    RefString text;
    SetPropertyScriptNode().GetDisplayText(text);
    EXPECT_STREQ("[Invalid Property]", text.CStr());
}

TEST_F(LogicNodes, objectIdValuesComeFromTheIdPortAndAnEmptyValueFails)
{
    auto* node = new SetPropertyScriptNode();
    ASSERT_TRUE(node->SetPropertyName(proptest::kOwner));
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("Owner = [Object]", text.CStr());
    Held tree(Node(node));
    // Port type 23 supplies the ids to write. The property holds a single id, so the first one,
    // kOther, is taken and kThird is dropped.
    ASSERT_EQ(S_OK, Activate(tree.node, {{23, {kOther, kThird}}}));
    PropertyValue read;
    std::uint64_t owner = 0;
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kOwner, read));
    read.GetInstanceID(owner);
    EXPECT_EQ(kOther, owner);
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kOwner, read));
    read.GetInstanceID(owner);
    EXPECT_EQ(kInvalidEntityInstanceID, owner) << "no id port writes the invalid id";

    auto* list = new SetPropertyScriptNode();
    ASSERT_TRUE(list->SetPropertyName(kMembers));
    Held listTree(Node(list));
    // For an array property the same port fills the whole list, and the order of its ids is kept.
    ASSERT_EQ(S_OK, Activate(listTree.node, {{23, {kThird, kOther}}}));
    EXPECT_EQ((std::vector<InstanceID>{kThird, kOther}), Members(kObject));

    // A node that was never given a property has nothing to write and must fail, not quietly
    // succeed.
    Held empty(Node(new SetPropertyScriptNode()));
    EXPECT_EQ(E_FAIL, Activate(empty.node));
}

TEST_F(LogicNodes, serverOnlyWritersDoNothingInTheClientsRole)
{
    auto* set = new SetPropertyScriptNode();
    ASSERT_TRUE(set->SetPropertyName(proptest::kCount));
    set->value.SetInt(4);
    set->serverOnly = true;
    Held setTree(Node(set));
    auto* remove = new RemovePropertyScriptNode();
    remove->property = proptest::kCount;
    remove->serverOnly = true;
    Held removeTree(Node(remove));
    auto* add = new AddObjectsScriptNode();
    add->property = kMembers;
    add->serverOnly = true;
    Held addTree(Node(add));
    SetCount(kObject, 1);
    // A skipped write answers S_FALSE, so a caller can tell it from work that was done and from a
    // failure. The count and the list are read afterwards to show that nothing changed.
    EXPECT_EQ(S_FALSE, Activate(setTree.node));
    EXPECT_EQ(S_FALSE, Activate(removeTree.node));
    EXPECT_EQ(S_FALSE, Activate(addTree.node, {{23, {kOther}}}));
    PropertyValue read;
    std::int32_t count = 0;
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kCount, read));
    read.GetInt(count);
    EXPECT_EQ(1, count);
    EXPECT_TRUE(Members(kObject).empty());
    EXPECT_EQ(3u, GetScriptLogicNodeCounts().serverOnlySkips);
    // The node itself is unchanged: the role is looked up at activation, so changing the mode word
    // is enough. TearDown restores it.
    SetProcessModeWord(0x40000002);
    EXPECT_EQ(S_OK, Activate(setTree.node)) << "a process with the server role bit acts";
    ASSERT_TRUE(EntityProperties::Inq(Entity(kObject), proptest::kCount, read));
    read.GetInt(count);
    EXPECT_EQ(4, count);
}

TEST_F(LogicNodes, aRemovePropertyNodeRemovesFromItsTargetsAndNeedsAHostAndObject)
{
    SetCount(kObject, 1);
    SetCount(kOther, 2);
    auto* node = new RemovePropertyScriptNode();
    node->property = proptest::kCount;
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("Count", text.CStr());
    Held tree(Node(node));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortFlow, {kOther}}}));
    EXPECT_FALSE(EntityProperties::Has(Entity(kOther), proptest::kCount));
    EXPECT_TRUE(EntityProperties::Has(Entity(kObject), proptest::kCount));
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_FALSE(EntityProperties::Has(Entity(kObject), proptest::kCount));

    // The new run names an id without an entity, so the same tree is now refused.
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    EXPECT_EQ(E_INVALIDARG, Activate(tree.node)) << "the run's object is gone";
    RemovePropertyScriptNode().GetDisplayText(text);
    EXPECT_STREQ("[Invalid Property]", text.CStr());
}

// ---- object lists

TEST_F(LogicNodes, addObjectsAppendsEachNewIdOnceAndCreatesTheList)
{
    auto* node = new AddObjectsScriptNode();
    node->property = kMembers;
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("AddObjects to [Members]", text.CStr());
    Held tree(Node(node));
    // The object has no list yet. Repeats within the incoming ids are dropped as well as those
    // already stored: three ids give a list of two.
    ASSERT_EQ(S_OK, Activate(tree.node, {{23, {kOther, kThird, kOther}}}));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ((std::vector<InstanceID>{kOther, kThird}), Members(kObject)) << "the list is made; a repeat adds once";
    // kThird is already present and keeps its place, and kObject goes to the end, so the order of
    // first addition is preserved.
    ASSERT_EQ(S_OK, Activate(tree.node, {{23, {kThird, kObject}}}));
    EXPECT_EQ((std::vector<InstanceID>{kOther, kThird, kObject}), Members(kObject));
    // The target port names whose lists are changed, while port 23 names the ids to add. Without a
    // target port the run's own object is the owner.
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther, 0x0300000000000099ull}}, {23, {kThird}}}));
    EXPECT_EQ(std::vector<InstanceID>{kThird}, Members(kOther)) << "an owner that is not there is skipped";
    // The counter runs on through the test, so the next check is made against this reading and not
    // against a fixed number.
    const std::uint32_t writes = GetScriptLogicNodeCounts().objectListWrites;
    ASSERT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(writes + 1, GetScriptLogicNodeCounts().objectListWrites) << "without ids the list is written back";
    EXPECT_EQ(3u, Members(kObject).size());
}

TEST_F(LogicNodes, removeObjectsRemovesEveryOccurrence)
{
    // Planted directly, because the add node drops repeats and could not produce this list.
    SetMembers(kObject, {kOther, kThird, kOther, kOther});
    auto* node = new RemoveObjectsScriptNode();
    node->property = kMembers;
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("RemoveObjects from [Members]", text.CStr());
    Held tree(Node(node));
    ASSERT_EQ(S_OK, Activate(tree.node, {{23, {kOther}}}));
    EXPECT_EQ(std::vector<InstanceID>{kThird}, Members(kObject));
    ASSERT_EQ(S_OK, Activate(tree.node, {{23, {kObject}}}));
    EXPECT_EQ(std::vector<InstanceID>{kThird}, Members(kObject)) << "an absent id changes nothing";
}

TEST_F(LogicNodes, objectListsRefuseWhatIsNotAListOfObjectIdsBeforeChangingAnything)
{
    SetMembers(kObject, {kOther});
    // A null report means that the case expects no particular text and the reports are not looked
    // at.
    struct Case {
        PropertyID property;
        HRESULT expected;
        const char* report;
    };
    // Each row fails at a different check: no property, a property unknown to the table, one that
    // is no array, an array open to all members, and one whose members are not all object ids.
    // Adding and removing give the same results and texts, even the one that speaks of adding.
    const Case cases[] = {
        {0, E_FAIL, "Did not specify property name to add to!"},
        {0x7EEEEEEE, E_UNEXPECTED, nullptr},
        {proptest::kCount, E_FAIL, "Property is not an array property!"},
        {kEveryone, E_FAIL, "AllAvailable properties are not supported by AddObjects!"},
        {kMixed, E_FAIL, "Array should only contain InstanceID elements!"},
    };
    for (const bool adding : {true, false})
        for (const Case& c : cases) {
            Reports().clear();
            // The cast on one branch gives both sides of the conditional a common base type.
            ObjectListScriptNode* node =
                adding ? static_cast<ObjectListScriptNode*>(new AddObjectsScriptNode()) : new RemoveObjectsScriptNode();
            node->property = c.property;
            Held tree(Node(node));
            EXPECT_EQ(c.expected, Activate(tree.node, {{23, {kThird, kOther}}})) << c.property;
            if (c.report != nullptr) {
                ASSERT_EQ(1u, Reports().size());
                EXPECT_EQ(c.report, Reports()[0]);
            }
            // Read after each refusal to show that the valid list on the same object was not
            // touched.
            EXPECT_EQ(std::vector<InstanceID>{kOther}, Members(kObject));
        }
    RefString text;
    RemoveObjectsScriptNode().GetDisplayText(text);
    EXPECT_STREQ("[Please specify a property name]", text.CStr());
}

// ---- distance check

TEST(ScriptDistance, rangesHoldFromTheirMinimumAndANegativeMaximumHasNoBound)
{
    // Both bounds belong to the range, so 5 is within 2 to 5 and 5.01 is not. A negative maximum
    // leaves the range open upward, which the display text shows with a plus sign.
    EXPECT_TRUE(DistanceInRange(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(DistanceInRange(1e6f, 0.0f, -1.0f));
    EXPECT_TRUE(DistanceInRange(5.0f, 2.0f, 5.0f));
    EXPECT_FALSE(DistanceInRange(5.01f, 2.0f, 5.0f));
    EXPECT_FALSE(DistanceInRange(1.99f, 2.0f, 5.0f));
    DistanceCheckScriptPort open;
    EXPECT_EQ("0.00+", open.GetDisplayText());
    DistanceCheckScriptPort closed;
    closed.min = 2.0f;
    closed.max = 5.0f;
    EXPECT_EQ("2.00 -> 5.00", closed.GetDisplayText());
}

// ---- saved state of the instances that keep port groups

using SavedBytes = std::vector<std::uint8_t>;

// Serialize works in both directions: an archive opened for writing makes it save, and one made
// over a slice makes it load. The check is an EXPECT because gtest's fatal assertions cannot be
// used in a function that returns a value.
SavedBytes SavedState(ScriptNodeInstance& instance)
{
    MemoryArchive writer;
    writer.InitForWrite();
    instance.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    return SavedBytes(written.GetData(), written.GetData() + written.GetLength());
}

// A new instance of the type read from the bytes; null when the read failed.
ScriptNodeInstance* RestoredFrom(std::uint32_t type, const SavedBytes& bytes)
{
    // The caller owns what comes back and has to stop and release it. After a read error the
    // partly read instance is disposed of here, so null is the sign of refused bytes.
    ScriptNodeInstance* restored = nullptr;
    if (!CreateScriptNodeInstance(type, restored)) return nullptr;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    restored->Serialize(reader);
    if (!reader.IsInError()) return restored;
    StopAndReleaseInstance(restored);
    return nullptr;
}

// Builds trees of range ports and shows which of them ran. The heading and raycast tests share its
// accessors.
class DistanceChecks : public LogicNodes {
protected:
    // Range ports (min, max) on lines 10, 11, ... and a port 30 on line 30.
    ScriptTreeNode* Build(const std::vector<std::pair<float, float>>& ranges, bool persistent = true,
                          bool leaves = true)
    {
        auto* node = new DistanceCheckScriptNode();
        node->SetPersistent(persistent);
        ScriptTreeNode* tree = Node(node);
        int line = 10;
        for (const auto& [min, max] : ranges) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
            auto* range = dynamic_cast<DistanceCheckScriptPort*>(port);
            range->min = min;
            range->max = max;
            tree->AddChildPort(kScriptPortFlow, port,
                               leaves ? std::vector<ScriptTreeNode*>{Leaf(line++)} : std::vector<ScriptTreeNode*>{});
        }
        ScriptPort* none = nullptr;
        EXPECT_TRUE(node->CreateTransitionPort(DistanceCheckScriptNode::kNoMatchPort, none));
        tree->AddChildPort(DistanceCheckScriptNode::kNoMatchPort, none,
                           leaves ? std::vector<ScriptTreeNode*>{Leaf(30)} : std::vector<ScriptTreeNode*>{});
        return tree;
    }
    // Null when activation left no instance or one of another type, so tests assert on it before
    // use.
    DistanceCheckScriptInstance* Check() const { return dynamic_cast<DistanceCheckScriptInstance*>(instance); }
    // Gives the lines in the order the leaves were started, leaves that have since stopped
    // included.
    std::vector<int> Lines() const
    {
        std::vector<int> lines;
        for (const Seen& seen : Started())
            lines.push_back(seen.line);
        return lines;
    }
};

TEST_F(DistanceChecks, theTargetPortIsRequiredAndMustNameSomebody)
{
    Held tree(Build({{0.0f, -1.0f}}));
    // A missing target port and one that names nobody both give E_FAIL. The last case is
    // different: there the run's own object is missing, and the answer is E_INVALIDARG.
    EXPECT_EQ(E_FAIL, Activate(tree.node));
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{kScriptPortTarget, {}}}));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(Started().empty());
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    EXPECT_EQ(E_INVALIDARG, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
}

TEST_F(DistanceChecks, objectsWithoutValidCellsMeasureNothingAndOnlyPort30Runs)
{
    // The test objects have no physics: their positions lie in no valid cell.
    Held tree(Build({{0.0f, -1.0f}, {0.0f, 5.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check());
    // The first range has no upper bound and would accept any valid distance from 0. That it stays
    // idle shows that a failed measurement is not treated as distance 0.
    EXPECT_EQ(std::vector<int>{30}, Lines());
    EXPECT_TRUE(Check()->NoMatchRuns());
    EXPECT_EQ(1u, GetScriptLogicNodeCounts().invalidDistances);
    EXPECT_TRUE(Check()->IsTicking());
    RefString text;
    tree.node->GetDefinition()->GetDisplayText(text);
    // Searching backward from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(0, std::string(text.CStr()).rfind("[P] ", 0));
}

TEST_F(DistanceChecks, matchingPortsRunTogetherAndPort30RunsWhileNoneMatches)
{
    Held tree(Build({{0.0f, -1.0f}, {2.0f, 5.0f}, {10.0f, 20.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check());
    Started().clear();
    Check()->EvaluatePorts(3.0f, true);
    EXPECT_EQ((std::vector<int>{10, 11}), Lines()) << "overlapping ranges both run";
    EXPECT_FALSE(Check()->NoMatchRuns()) << "a match stops port 30";
    Check()->EvaluatePorts(4.0f, true);
    EXPECT_EQ(2u, Started().size()) << "ports already running are left alone";
    // 12 lies outside 2 to 5 and inside 10 to 20: the second port stops, the third starts and the
    // open first one goes on. RunningPorts gives port indexes and not leaf lines.
    Check()->EvaluatePorts(12.0f, true);
    EXPECT_EQ((std::vector<std::int32_t>{0, 2}), Check()->RunningPorts());
    Check()->EvaluatePorts(12.0f, false);
    EXPECT_TRUE(Check()->RunningPorts().empty()) << "an invalid measurement matches no range";
    EXPECT_TRUE(Check()->NoMatchRuns());
}

TEST_F(DistanceChecks, aRestoredCheckTakesBackTheChildrenOfItsRunningPorts)
{
    InstallScriptNodeRuntime();
    nodetest::RegisterTestNodeType();
    Held tree(Build({{0.0f, -1.0f}, {2.0f, 5.0f}, {10.0f, 20.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check());
    Check()->EvaluatePorts(12.0f, true);
    ASSERT_EQ((std::vector<std::int32_t>{0, 2}), Check()->RunningPorts());
    // Instances get distinct ids by hand before saving, so that the saved ports can name the
    // children that belong to them.
    instance->id = 1;
    for (std::uint32_t i = 0; i < instance->ChildCount(); ++i)
        instance->ChildAt(i)->id = 2 + i;
    const SavedBytes saved = SavedState(*instance);
    ScriptNodeInstance* restored = RestoredFrom(DistanceCheckScriptNode::kTypeId, saved);
    ASSERT_NE(nullptr, restored);
    auto* back = dynamic_cast<DistanceCheckScriptInstance*>(restored);
    // Restoring takes two steps: Serialize reads the state, and this call ties the instance to its
    // host, tree node and definition. The running ports are checked after both.
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    EXPECT_EQ((std::vector<std::int32_t>{0, 2}), back->RunningPorts());
    EXPECT_FALSE(back->NoMatchRuns());
    Started().clear();
    back->EvaluatePorts(12.0f, true);
    EXPECT_TRUE(Started().empty()) << "the restored children still run their ports";
    StopAndReleaseInstance(restored);

    // Port 30's record is last: a list presence byte of 2 there is no saved check.
    SavedBytes bad = saved;
    // Port 30 is not running, so its record ends with the presence byte and an empty four-byte
    // count. That puts the presence byte five from the end.
    bad[bad.size() - 5] = 2;
    EXPECT_EQ(nullptr, RestoredFrom(DistanceCheckScriptNode::kTypeId, bad));
}

TEST_F(DistanceChecks, aPersistentCheckMeasuresAtMostOnceASecondOnTheTimerQueue)
{
    Held tree(Build({{0.0f, -1.0f}}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check());
    // The first measurement is taken by the activation itself, at time 10.
    EXPECT_EQ(1u, Check()->GetMeasurements());
    Check()->Tick(10.5);
    // Exactly one second after the measurement at 10 is still too early; more than a second has to
    // pass.
    Check()->Tick(11.0);
    EXPECT_EQ(1u, Check()->GetMeasurements()) << "a second has not passed";
    clock.now = 11.01;
    GetScriptTimerQueue()->Advance(11.01);
    EXPECT_EQ(1u, Check()->GetMeasurements()) << "the ticker waits for the second to pass";
    clock.now = 11.1;
    GetScriptTimerQueue()->Advance(11.1);
    EXPECT_EQ(2u, Check()->GetMeasurements());
    EXPECT_DOUBLE_EQ(11.1, Check()->GetLastCheck());
    // The queue is advanced once more after the stop, to show that the ticker no longer reaches
    // the released instance.
    nodetest::StopHeld(instance);
    clock.now = 20.0;
    GetScriptTimerQueue()->Advance(20.0);
}

TEST_F(DistanceChecks, aOneShotCheckMeasuresOnceAndEndsWithItsChildren)
{
    Held tree(Build({{0.0f, -1.0f}}, false));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check()) << "port 30's child runs";
    EXPECT_FALSE(Check()->IsTicking());
    ASSERT_EQ(1u, instance->ChildCount());
    ScriptNodeInstance* child = instance->ChildAt(0);
    std::int32_t result = 0;
    // A check that is not persistent completes with its children, so stopping the only one ends it
    // too.
    child->Stop(&result, 0);
    EXPECT_TRUE(instance->IsStopped());
}

TEST_F(DistanceChecks, persistentAndSynchronizedExcludeEachOther)
{
    DistanceCheckScriptNode node;
    EXPECT_TRUE(node.persistent);
    // Each setter clears the other flag, so going through the setters never leaves both set.
    node.SetSynchronized(true);
    EXPECT_FALSE(node.persistent);
    EXPECT_EQ(DistanceCheckScriptNode::kRunCompletesWithChildren, node.GetRunMode());
    node.SetPersistent(true);
    EXPECT_FALSE(node.synchronized);
}

TEST_F(DistanceChecks, savedStateKeepsTheTargetAndTimeAndRefusesATimeThatIsNoNumber)
{
    Held tree(Build({{0.0f, -1.0f}}, true, false));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, Check());
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    InstallScriptNodeRuntime();
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(DistanceCheckScriptNode::kTypeId, restored));
    auto* back = dynamic_cast<DistanceCheckScriptInstance*>(restored);
    ASSERT_NE(nullptr, back);
    // Read back later, the check keeps its distance from now.
    const double savedAt = clock.now;
    clock.now = savedAt + 2.5;
    MemoryArchive reader(writer.GetWrittenSlice());
    back->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(kOther, back->GetTarget());
    // The check was made at 10 and saved at 10, so its age is 0. Read back at 12.5, it counts as
    // made at 12.5: the age is kept and not the clock reading.
    EXPECT_DOUBLE_EQ(12.5, back->GetLastCheck());
    back->Release();

    // The time follows the pending byte and the target, before the port groups: a NaN there
    // is no saved check.
    std::vector<std::uint8_t> bytes(writer.GetWrittenSlice().GetData(),
                                    writer.GetWrittenSlice().GetData() + writer.GetWrittenSlice().GetLength());
    std::uint8_t targetBytes[sizeof kOther];
    std::memcpy(targetBytes, &kOther, sizeof kOther);
    // The time is found by searching for the bytes of the target's id, which stand right before
    // it. This avoids a fixed offset that would shift with the base state.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(targetBytes), std::end(targetBytes));
    ASSERT_NE(bytes.end(), at);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Overwrites the eight bytes after the id. A NaN compares false with everything, so a check
    // that accepted it could never tell that its second had passed.
    std::memcpy(&*(at + sizeof kOther), &nan, sizeof nan);
    ScriptNodeInstance* bad = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(DistanceCheckScriptNode::kTypeId, bad));
    MemoryArchive badReader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad->Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
    bad->Release();
}

// ---- heading check

TEST(ScriptHeading, aRangeHoldsABearingDirectlyOrOneTurnOn)
{
    // -175 itself lies below 170, but one turn on it is 185 and falls within 170 to 190. With an
    // upper bound of 180, further down, it fails both ways.
    EXPECT_TRUE(HeadingInRange(-175.0f, 170.0f, 190.0f)) << "-175 + 360 = 185";
    EXPECT_TRUE(HeadingInRange(0.0f, -25.0f, 25.0f));
    EXPECT_TRUE(HeadingInRange(25.0f, -25.0f, 25.0f));
    EXPECT_FALSE(HeadingInRange(26.0f, -25.0f, 25.0f));
    EXPECT_FALSE(HeadingInRange(-175.0f, 170.0f, 180.0f));
    HeadingCheckScriptPort port;
    EXPECT_EQ("-25.00 -> 25.00", port.GetDisplayText());
    float heading = 1.0f;
    EXPECT_FALSE(MeasureScriptHeading(Position(), Position(), heading)) << "no valid cell, no bearing";
}

TEST_F(DistanceChecks, aHeadingCheckTakesItsSourceFromPort21AndRunsPort30WithoutABearing)
{
    auto* node = new HeadingCheckScriptNode();
    ScriptTreeNode* made = Node(node);
    ScriptPort* range = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(kScriptPortFlow, range));
    ASSERT_NE(nullptr, dynamic_cast<HeadingCheckScriptPort*>(range));
    made->AddChildPort(kScriptPortFlow, range, {Leaf(10)});
    ScriptPort* none = nullptr;
    ASSERT_TRUE(node->CreateTransitionPort(DistanceCheckScriptNode::kNoMatchPort, none));
    made->AddChildPort(DistanceCheckScriptNode::kNoMatchPort, none, {Leaf(30)});
    Held tree(made);
    // A source port that names nobody is refused. Leaving the port out is allowed and makes the
    // run's object the source, as a later activation here shows.
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {}}}));
    EXPECT_EQ(1u, Reports().size());
    EXPECT_EQ("Source did not return any objects!", Reports().back());
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {kThird}}}));
    auto* heading = dynamic_cast<HeadingCheckScriptInstance*>(instance);
    ASSERT_NE(nullptr, heading);
    EXPECT_EQ(kThird, heading->GetSource());
    EXPECT_EQ(std::vector<int>{30}, Lines());
    Started().clear();
    heading->EvaluatePorts(10.0f, true);
    EXPECT_EQ(std::vector<int>{10}, Lines());
    EXPECT_FALSE(heading->NoMatchRuns());
    // The saved state keeps the source (a check without children, whose saved form holds none).
    Held bare(Node(new HeadingCheckScriptNode()));
    ASSERT_EQ(S_OK, Activate(bare.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {kThird}}}));
    ASSERT_NE(nullptr, instance);
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    InstallScriptNodeRuntime();
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(HeadingCheckScriptNode::kTypeId, restored));
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(kThird, dynamic_cast<HeadingCheckScriptInstance*>(restored)->GetSource());
    EXPECT_EQ(kOther, dynamic_cast<HeadingCheckScriptInstance*>(restored)->GetTarget());
    restored->Release();
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    EXPECT_EQ(kObject, dynamic_cast<HeadingCheckScriptInstance*>(instance)->GetSource()) << "the run's object";
    RefString text;
    // Synchronizing clears the persistent flag, so the text starts with the class name and not
    // with the [P] mark.
    node->SetSynchronized(true);
    node->GetDisplayText(text);
    EXPECT_NE(std::string::npos, std::string(text.CStr()).find(" [Synchronized]"));
    EXPECT_EQ(0u, std::string(text.CStr()).find("HeadingCheckScriptNode")) << "no [P] once synchronized";
}

// ---- on stop

TEST_F(LogicNodes, anOnStopNodeStartsItsChildrenWhenStoppedUnlessTheStopKeepsTheChanges)
{
    auto* node = new OnStopScriptNode();
    RefString text;
    node->GetDisplayText(text);
    EXPECT_STREQ("[P] OnStop", text.CStr());
    Held tree(Node(node));
    nodetest::AddPort(tree.node, {Leaf(1), Leaf(2)});
    nodetest::AddPort(tree.node, {Leaf(3)});
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_TRUE(Started().empty()) << "nothing runs at activation";
    std::int32_t result = 0;
    // Stopped for this reason, the node ends without starting its children.
    instance->Stop(&result, ScriptNodeInstance::kReasonKeepChanges);
    EXPECT_TRUE(Started().empty());
    nodetest::StopHeld(instance);

    ASSERT_EQ(S_OK, Activate(tree.node));
    // Stopped directly and not through StopHeld, so the instance is still there to be asked how
    // many children it started.
    instance->Stop(&result, ScriptNodeInstance::kReasonStop);
    std::vector<int> lines;
    for (const Seen& seen : Started())
        lines.push_back(seen.line);
    // All ports are run, in port order and then in leaf order within each.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), lines);
    EXPECT_EQ(3u, dynamic_cast<OnStopScriptInstance*>(instance)->GetStartedOnStop());

    // A default context has no host. The node's own Activate is called, since the fixture's helper
    // always supplies one, and the result starts as S_OK so that a refusal has to be written.
    ScriptNodeContext hostless;
    hostless.definition = node;
    ScriptNodeInstance* none = nullptr;
    HRESULT refused = S_OK;
    node->Activate(refused, run, hostless, none);
    EXPECT_EQ(E_INVALIDARG, refused);
    EXPECT_EQ(nullptr, none);
}

// ---- while loops

class WhileLoops : public LogicNodes {
protected:
    ScriptTreeNode* Build(std::vector<std::int32_t> held, bool inverse = false)
    {
        auto* node = new WhileScriptNode();
        // The result is not checked: without a table definition for the values list the call
        // answers false but still takes the property, which is enough here.
        node->SetPropertyName(proptest::kCount);
        for (const std::int32_t value : held)
            node->values.Add(proptest::IntValue(proptest::kCount, value));
        node->inverse = inverse;
        ScriptTreeNode* tree = Node(node);
        nodetest::AddPort(tree, {Leaf(1)});
        return tree;
    }
    // Counts the children that have not stopped, and gives 0 when there is no instance.
    std::uint32_t Running() const
    {
        std::uint32_t running = 0;
        for (std::uint32_t i = 0; instance != nullptr && i < instance->ChildCount(); ++i)
            if (!instance->ChildAt(i)->IsStopped()) ++running;
        return running;
    }
};

TEST_F(WhileLoops, anEmptyLoopEndsAtOnceUnlessInverse)
{
    // With no values nothing can match. The plain loop is therefore over at once, answering S_OK
    // without an instance, while the inverse one holds for exactly that reason.
    Held ends(Build({}));
    ASSERT_EQ(S_OK, Activate(ends.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(Started().empty());
    Held forever(Build({}, true));
    ASSERT_EQ(S_OK, Activate(forever.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, Running());
    SetCount(kObject, 3);
    EXPECT_EQ(1u, Running()) << "nothing matches, so the inverse loop holds";
}

TEST_F(WhileLoops, theLoopHoldsWhileTheValueMatchesAndStopsItsBodyWhenItNoLongerDoes)
{
    SetCount(kObject, 4);
    Held tree(Build({4, 6}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, Running());
    // Moving from 4 to 6 goes from one listed value to another. The body must run on, so the
    // number of starts stays at 1.
    SetCount(kObject, 6);
    EXPECT_EQ(1u, Running());
    EXPECT_EQ(1u, Started().size());
    SetCount(kObject, 5);
    EXPECT_EQ(0u, Running());
    EXPECT_TRUE(instance->IsStopped());
}

TEST_F(WhileLoops, namedPropertiesOfTheRunHoldTooAndATargetPortNamesTheWatchedObject)
{
    auto* node = new WhileScriptNode();
    node->SetPropertyName(proptest::kCount);
    // A name lets the current value of that property on the run's object count as a listed value.
    // The watched count belongs to the other object, so the loop compares properties of two
    // objects.
    node->names.Add(proptest::kHealth);
    ScriptTreeNode* made = Node(node);
    nodetest::AddPort(made, {Leaf(1)});
    Held tree(made);
    SetCount(kOther, 7);
    ASSERT_TRUE(EntityProperties::Set(Entity(kObject), proptest::IntValue(proptest::kHealth, 7)));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, instance);
    auto* loop = dynamic_cast<WhileScriptInstance*>(instance);
    EXPECT_EQ(kOther, loop->GetWatched());
    EXPECT_TRUE(loop->IsLooping()) << "the other's count equals the run object's health";
    SetCount(kObject, 1);
    EXPECT_TRUE(loop->IsLooping()) << "the run object's count is not watched";
    // The loop judges again when its object returns. The count is still 7 and the health is 7, so
    // it holds.
    loop->OnWatchedLeft(0);
    loop->OnWatchedEntered(0);
    EXPECT_TRUE(loop->IsLooping()) << "the object left and came back";
    ASSERT_TRUE(EntityProperties::Set(Entity(kObject), proptest::IntValue(proptest::kHealth, 8)));
    EXPECT_FALSE(loop->IsLooping()) << "a change of a named property judges again";
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{kScriptPortTarget, {}}}));
    EXPECT_EQ("Failed to get target entity.", Reports().back());
}

TEST_F(WhileLoops, savedStateKeepsTheWatchedObjectAndARestoredLoopJudgesAgain)
{
    SetCount(kOther, 4);
    // A loop without a body: the running children would be saved with it.
    auto* loop = new WhileScriptNode();
    loop->SetPropertyName(proptest::kCount);
    loop->values.Add(proptest::IntValue(proptest::kCount, 4));
    Held tree(Node(loop));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, instance);
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(WhileScriptNode::kTypeId, restored));
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    auto* back = dynamic_cast<WhileScriptInstance*>(restored);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(kOther, back->GetWatched());
    // The value changes between reading and binding. Binding has to judge the loop again, or it
    // would go on with a condition that no longer holds.
    SetCount(kOther, 5);
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    EXPECT_FALSE(back->IsLooping()) << "the saved object no longer holds the value";
    StopAndReleaseInstance(restored);

    // A record cut short of the object is no saved loop.
    const BufferSlice written = writer.GetWrittenSlice();
    ScriptNodeInstance* bad = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(WhileScriptNode::kTypeId, bad));
    // The watched object's eight-byte id ends the record, so leaving out four bytes cuts it in
    // half.
    MemoryArchive badReader(BufferSlice(written.GetData(), written.GetLength() - 4));
    bad->Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
    bad->Release();
}

TEST_F(WhileLoops, aRestoredLoopTakesBackItsBodyAndStopsItWhenTheValueNoLongerHolds)
{
    InstallScriptNodeRuntime();
    nodetest::RegisterTestNodeType();
    SetCount(kOther, 4);
    Held tree(Build({4}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_EQ(1u, Running());
    instance->id = 1;
    instance->ChildAt(0)->id = 2;
    ScriptNodeInstance* restored = RestoredFrom(WhileScriptNode::kTypeId, SavedState(*instance));
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(1u, restored->ChildCount());
    ScriptNodeInstance* body = restored->ChildAt(0);
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    // Makes the restored loop judge again while the value still holds, the moment at which a loop
    // that had lost its body would start another.
    dynamic_cast<WhileScriptInstance*>(restored)->OnWatchedEntered(0);
    EXPECT_EQ(1u, restored->ChildCount()) << "the restored body still runs, so no second one starts";
    EXPECT_FALSE(body->IsStopped());
    SetCount(kOther, 5);
    EXPECT_TRUE(body->IsStopped());
    StopAndReleaseInstance(restored);
}

TEST_F(WhileLoops, theTextAndThePropertiesFollowTheField)
{
    WhileScriptNode node;
    const auto text = [&] {
        RefString out;
        node.GetDisplayText(out);
        return std::string(out.CStr());
    };
    EXPECT_EQ("[L] [Invalid Property]", text());
    EXPECT_FALSE(node.ApplyProperty(PropertyValue(WhileScriptNode::kValuesProperty)))
        << "values need the property first";
    node.SetPropertyName(proptest::kCount);
    node.values.Add(proptest::IntValue(proptest::kCount, 1));
    node.values.Add(proptest::IntValue(proptest::kCount, 2));
    node.names.Add(proptest::kHealth);
    // Values come first, then names in brackets, all joined by OR. The inverse form swaps the
    // signs to != and AND, since none of them may match.
    EXPECT_EQ("[L] Count = 1 OR 2 OR [Health]", text());
    node.inverse = true;
    EXPECT_EQ("[L] Count != 1 AND 2 AND [Health]", text());
    // Read back as arrays, and applied again from them.
    Define(WhileScriptNode::kValuesProperty, PropertyType::Array);
    Define(WhileScriptNode::kNamesProperty, PropertyType::Array);
    Define(WhileScriptNode::kNameElementProperty, PropertyType::Enum);
    PropertyValue exported;
    ASSERT_TRUE(node.ExportProperty(WhileScriptNode::kValuesProperty, exported));
    std::uint32_t count = 0;
    exported.GetArraySize(count);
    EXPECT_EQ(2u, count);
    PropertyValue exportedNames;
    ASSERT_TRUE(node.ExportProperty(WhileScriptNode::kNamesProperty, exportedNames));
    WhileScriptNode copy;
    copy.SetPropertyName(proptest::kCount);
    ASSERT_TRUE(copy.ApplyProperty(exported));
    ASSERT_TRUE(copy.ApplyProperty(exportedNames));
    EXPECT_EQ(2u, copy.values.Count());
    ASSERT_EQ(1u, copy.names.Count());
    EXPECT_EQ(static_cast<std::uint32_t>(proptest::kHealth), copy.names[0]);
    node.SetPropertyName(proptest::kCount);
    EXPECT_EQ(2u, node.values.Count()) << "the same property keeps the lists";
    // Property 0 takes the property away and empties both lists with it.
    node.SetPropertyName(0);
    EXPECT_TRUE(node.values.IsEmpty());
    EXPECT_TRUE(node.names.IsEmpty());
    EXPECT_FALSE(node.ExportProperty(WhileScriptNode::kValuesProperty, exported)) << "not without a property";
}

TEST_F(WhileLoops, aNewPropertyTypesItsValuesByTheValuesListsDefinition)
{
    WhileScriptNode node;
    // False reports that no definition for the values could be made, not that the name was
    // refused.
    EXPECT_FALSE(node.SetPropertyName(proptest::kCount)) << "the table does not define the values list";
    EXPECT_EQ(static_cast<PropertyID>(proptest::kCount), node.property) << "the property is taken all the same";
    EXPECT_EQ(nullptr, node.GetValueDefinition());

    PropertyDefinition* list = proptest::MakeDefinition(WhileScriptNode::kValuesProperty, PropertyType::Array);
    list->flags |= PropertyDefinition::kFlagAllMembers | PropertyDefinition::kFlag4;
    MasterProperty::Get()->AddDefinition(list);
    EXPECT_TRUE(node.SetPropertyName(proptest::kCount)) << "the same property changes nothing";
    ASSERT_NE(nullptr, node.GetValueDefinition()) << "the table defines the list now";
    EXPECT_EQ(static_cast<PropertyID>(proptest::kCount), node.GetValueDefinition()->propertyID);
    // A new property makes the node derive a definition from the table's values list: it carries
    // the property's own id, drops the all-members flag and keeps the other one. The list in the
    // table must stay as it was, because other nodes derive theirs from it.
    ASSERT_TRUE(node.SetPropertyName(proptest::kHealth));
    const PropertyDefinition* values = node.GetValueDefinition();
    ASSERT_NE(nullptr, values);
    EXPECT_NE(static_cast<const PropertyDefinition*>(list), values) << "a copy of its own";
    EXPECT_EQ(static_cast<PropertyID>(proptest::kHealth), values->propertyID);
    EXPECT_EQ(PropertyType::Array, values->type);
    EXPECT_FALSE(values->HasFlag(PropertyDefinition::kFlagAllMembers));
    EXPECT_TRUE(values->HasFlag(PropertyDefinition::kFlag4));
    EXPECT_TRUE(list->HasFlag(PropertyDefinition::kFlagAllMembers)) << "the table's own is untouched";
    ASSERT_TRUE(node.SetPropertyName(0));
    EXPECT_EQ(nullptr, node.GetValueDefinition());

    // Written as a field (a read of the node's fields), the property gets its definition on use.
    node.property = proptest::kCount;
    ASSERT_NE(nullptr, node.GetValueDefinition());
    EXPECT_EQ(static_cast<PropertyID>(proptest::kCount), node.GetValueDefinition()->propertyID);
}

TEST_F(WhileLoops, whileResidentSwitchesPortsAsItsTargetComesAndGoes)
{
    auto* node = new WhileResidentScriptNode();
    ScriptTreeNode* made = Node(node);
    for (const auto& [type, line] :
         {std::pair{WhileResidentScriptNode::kResidentPort, 4}, std::pair{WhileResidentScriptNode::kAbsentPort, 26}}) {
        ScriptPort* port = nullptr;
        ASSERT_TRUE(node->CreateTransitionPort(type, port));
        made->AddChildPort(type, port, {Leaf(line)});
    }
    Held tree(made);
    EXPECT_EQ(E_FAIL, Activate(tree.node));
    EXPECT_EQ("Target object was not specified!", Reports().back());
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    auto* watch = dynamic_cast<WhileResidentScriptInstance*>(instance);
    ASSERT_NE(nullptr, watch);
    EXPECT_TRUE(watch->ResidentRuns());
    // The reason decides whether a departure counts: 5 is ignored, while 0 stops the resident port
    // and starts the absent one.
    watch->OnWatchedLeft(5);
    EXPECT_TRUE(watch->ResidentRuns()) << "departure reason 5 changes nothing";
    watch->OnWatchedLeft(0);
    EXPECT_FALSE(watch->ResidentRuns());
    EXPECT_TRUE(watch->AbsentRuns());
    watch->OnWatchedEntered(3);
    EXPECT_TRUE(watch->AbsentRuns()) << "arrival reason 3 changes nothing";
    watch->OnWatchedEntered(0);
    EXPECT_TRUE(watch->ResidentRuns());
    EXPECT_FALSE(watch->AbsentRuns());
    RefString text;
    node->GetDisplayText(text);
    EXPECT_EQ(0u, std::string(text.CStr()).find("[P] "));

    // Saved without children and restored, the watch finds its target again.
    auto* bareNode = new WhileResidentScriptNode();
    Held bare(Node(bareNode));
    ASSERT_EQ(S_OK, Activate(bare.node, {{kScriptPortTarget, {kOther}}}));
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    InstallScriptNodeRuntime();
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(WhileResidentScriptNode::kTypeId, restored));
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(kOther, dynamic_cast<WhileResidentScriptInstance*>(restored)->GetWatched());
    EXPECT_TRUE(restored->BindTreeEntry(&host, bare.node, bareNode));
    StopAndReleaseInstance(restored);

    // The flag is changed on the existing definition. It takes effect with the next activation, so
    // the tree need not be built again.
    node->persistent = false;
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, instance->ChildCount());
    std::int32_t result = 0;
    instance->ChildAt(0)->Stop(&result, 0);
    EXPECT_TRUE(instance->IsStopped()) << "a one-shot watch ends with the resident port's children";
}

// ---- raycast

TEST(ScriptRaycast, theHitsSayWhetherTheTargetWasReachedAndElseWhereTheRayStopped)
{
    constexpr InstanceID kTarget = 0x0300000000000041ull;
    // Three positions with different x values, 1, 4 and 9, so that the x of the end point shows
    // which one was chosen.
    Position first;
    first.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    Position second;
    second.frame.origin = Vec3(4.0f, 5.0f, 6.0f);
    Position end;
    end.frame.origin = Vec3(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(WalkScriptRayHits({}, kTarget, end));
    EXPECT_EQ(9.0f, end.frame.origin.x) << "no hit keeps the target's position";
    // The target counts as reached wherever it appears among the hits, and the end point then
    // stays the target's own. Without the target in the list, the first hit's position replaces
    // it.
    EXPECT_TRUE(WalkScriptRayHits({{0x99, first}, {kTarget, second}}, kTarget, end)) << "the target behind a hit";
    EXPECT_EQ(9.0f, end.frame.origin.x);
    EXPECT_FALSE(WalkScriptRayHits({{0x99, first}, {0x98, second}}, kTarget, end));
    EXPECT_EQ(1.0f, end.frame.origin.x) << "the first hit's position";
}

// Answers success without adding hits. Its count shows whether the physics query was made at all.
struct CountingRaycaster final : ScriptRaycaster {
    bool Cast(const ScriptRayRequest&, std::vector<ScriptRayHit>&) override
    {
        ++casts;
        return true;
    }
    int casts = 0;
};

class Raycasts : public DistanceChecks {
protected:
    void SetUp() override
    {
        DistanceChecks::SetUp();
        Define(RaycastScriptNode::kEndPointProperty, PropertyType::Position);
        SetScriptRaycaster(&caster);
    }
    void TearDown() override
    {
        // The base class stops the instance first, so a ray still running keeps its raycaster
        // until then.
        DistanceChecks::TearDown();
        SetScriptRaycaster(nullptr);
    }
    ScriptTreeNode* BuildRay(bool persistent)
    {
        auto* node = new RaycastScriptNode();
        node->SetPersistent(persistent);
        ScriptTreeNode* tree = Node(node);
        for (const auto& [type, line] :
             {std::pair{RaycastScriptNode::kReachedPort, 18}, std::pair{RaycastScriptNode::kBlockedPort, 29}}) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(type, port));
            tree->AddChildPort(type, port, {Leaf(line)});
        }
        return tree;
    }
    CountingRaycaster caster;
};

TEST_F(Raycasts, aTargetWithoutAValidCellIsBlockedWithoutACastAndTheChildrenGetItsPosition)
{
    Held tree(BuildRay(true));
    EXPECT_EQ(E_FAIL, Activate(tree.node));
    EXPECT_EQ("Target object was not specified!", Reports().back());
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {}}}));
    EXPECT_EQ("Source did not return any objects!", Reports().back());
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    auto* ray = dynamic_cast<RaycastScriptInstance*>(instance);
    ASSERT_NE(nullptr, ray);
    EXPECT_EQ(0, caster.casts) << "invalid positions skip the physics query";
    EXPECT_FALSE(ray->IsReached());
    EXPECT_EQ(std::vector<int>{29}, Lines());
    EXPECT_EQ(std::vector<std::int32_t>{1}, ray->RunningPorts());
    // The instance counts its checks and not its physics queries. It has made one, although the
    // raycaster was never called.
    EXPECT_EQ(1u, ray->GetCasts());
    ray->Check(12.0);
    EXPECT_EQ(1u, ray->GetCasts()) << "three seconds have not passed";
    clock.now = 13.1;
    GetScriptTimerQueue()->Advance(13.1);
    EXPECT_EQ(2u, ray->GetCasts()) << "the ticker casts again after three seconds";
    EXPECT_EQ(1u, Started().size()) << "the blocked port keeps running";
}

TEST_F(Raycasts, aOneShotRayCastsOnceAndEndsWithItsChildren)
{
    Held tree(BuildRay(false));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {kThird}}}));
    auto* ray = dynamic_cast<RaycastScriptInstance*>(instance);
    ASSERT_NE(nullptr, ray);
    EXPECT_EQ(kThird, ray->GetSource());
    clock.now = 20.0;
    // Ten seconds later the count is still 1, because a ray that is not persistent is not cast
    // again.
    GetScriptTimerQueue()->Advance(20.0);
    EXPECT_EQ(1u, ray->GetCasts());
    ASSERT_EQ(1u, instance->ChildCount());
    std::int32_t result = 0;
    instance->ChildAt(0)->Stop(&result, 0);
    EXPECT_TRUE(instance->IsStopped());
    RefString text;
    RaycastScriptNode node;
    node.SetSynchronized(true);
    node.GetDisplayText(text);
    EXPECT_NE(std::string::npos, std::string(text.CStr()).find(" [Synchronized]"));
}

TEST_F(Raycasts, savedStateKeepsSourceTargetAndTimeAndARestoredRayTicksAgain)
{
    // A ray without children: the running children would be saved with it.
    auto* ray = new RaycastScriptNode();
    ray->SetPersistent(true);
    Held tree(Node(ray));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}, {kScriptPortSource, {kThird}}}));
    ASSERT_NE(nullptr, instance);
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(RaycastScriptNode::kTypeId, restored));
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    auto* back = dynamic_cast<RaycastScriptInstance*>(restored);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(kThird, back->GetSource());
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    // The number of casts starts afresh after a restore. What is kept is the time of the last
    // cast, and at 13.1 more than three seconds have passed since the one at 10.
    EXPECT_EQ(0u, back->GetCasts());
    clock.now = 13.1;
    GetScriptTimerQueue()->Advance(13.1);
    EXPECT_EQ(1u, back->GetCasts()) << "the restored ticker casts three seconds after the saved cast";
    StopAndReleaseInstance(restored);

    // The time comes just before the empty map of running ports (its two-byte head): a NaN
    // there is no saved cast.
    std::vector<std::uint8_t> bytes(writer.GetWrittenSlice().GetData(),
                                    writer.GetWrittenSlice().GetData() + writer.GetWrittenSlice().GetLength());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The record ends with the eight-byte time and the map's two-byte head, so the time starts ten
    // bytes before the end.
    std::memcpy(bytes.data() + bytes.size() - 2 - sizeof nan, &nan, sizeof nan);
    ScriptNodeInstance* bad = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(RaycastScriptNode::kTypeId, bad));
    MemoryArchive badReader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bad->Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
    bad->Release();
}

// ---- when running

class WhenRunning : public WhileLoops {
protected:
    static constexpr std::uint32_t kKey = 7;
    void SetUp() override
    {
        WhileLoops::SetUp();
        InstallScriptNodeRuntime();
        nodetest::RegisterTestNodeType();
        // Gives kOther a script component whose table holds one script under kKey. The other two
        // objects get none, which the failure test relies on.
        component = new ScriptComponent();
        auto* table = new MergedScriptTable();
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kKey, {root}, PropertyCollection());
        component->SetScriptTable(table);
        table->Release();
        ASSERT_TRUE(Entity(kOther)->AttachComponent(component));
        component->MarkConstructed(Entity(kOther));
    }
    void TearDown() override
    {
        // The instance listens to the component, so it is stopped before the component is torn
        // down and released.
        nodetest::StopHeld(instance);
        component->OnEntityDestruction(nullptr, 0);
        component->Release();
        WhileLoops::TearDown();
    }
    ScriptTreeNode* BuildWhen(std::vector<std::uint32_t> keys, bool persistent = true)
    {
        auto* node = new WhenRunningScriptNode();
        for (const std::uint32_t key : keys)
            node->scripts.Add(key);
        node->persistent = persistent;
        ScriptTreeNode* tree = Node(node);
        for (const std::uint32_t type : {WhenRunningScriptNode::kRunningPort, WhenRunningScriptNode::kIdlePort}) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(type, port));
            // Each leaf's line is the type of its port, so the log names the port directly.
            tree->AddChildPort(type, port, {Leaf(static_cast<int>(type))});
        }
        return tree;
    }
    WhenRunningScriptInstance* When() const { return dynamic_cast<WhenRunningScriptInstance*>(instance); }
    ScriptComponent* component = nullptr;
};

TEST_F(WhenRunning, port11RunsWhileAKeyedScriptRunsOnTheTargetAndPort10OnceItEnds)
{
    Held tree(BuildWhen({kKey}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    EXPECT_TRUE(When()->IdleRuns()) << "nothing runs under the key yet";
    nodetest::StopHeld(instance);

    // This local hides the fixture's run context of the same name. Activate still uses the member.
    RunningScript* run = nullptr;
    ASSERT_EQ(S_OK, component->StartScriptInstance(kKey, ScriptRunParams(), nullptr, &run));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    EXPECT_TRUE(When()->RunningRuns());
    EXPECT_FALSE(When()->IdleRuns());
    // The instance is told of the stop and changes ports within this call; the timer queue is not
    // involved.
    component->StopScriptInstances(kKey, -1, 0);
    EXPECT_FALSE(When()->RunningRuns()) << "the stopped script was heard";
    EXPECT_TRUE(When()->IdleRuns());
    When()->OnWatchedLeft(5);
    EXPECT_TRUE(When()->IdleRuns()) << "departure reason 5 only stops listening";
    // Starting handed the test a reference of its own to the running script, which is given back
    // here.
    run->Release();
}

TEST_F(WhenRunning, aPersistentNodeSwitchesToPort11WhenAKeyedScriptStartsLater)
{
    Held tree(BuildWhen({kKey}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    ASSERT_TRUE(When()->IdleRuns());
    RunningScript* run = nullptr;
    // The node was idle when activated. Being persistent, it hears of the start and changes ports
    // during this call.
    ASSERT_EQ(S_OK, component->StartScriptInstance(kKey, ScriptRunParams(), nullptr, &run));
    EXPECT_TRUE(When()->RunningRuns()) << "the start was heard";
    EXPECT_FALSE(When()->IdleRuns());
    component->StopScriptInstances(kKey, -1, 0);
    EXPECT_TRUE(When()->IdleRuns());
    run->Release();
}

TEST_F(WhenRunning, savedStateKeepsTheTargetAndTheKeyMapAndRefusesAnImpossibleCount)
{
    auto* node = new WhenRunningScriptNode();
    node->scripts.Add(kKey);
    // A name adds the script whose key is stored in that property of the target, here 2.
    node->names.Add(proptest::kMode);
    Held tree(Node(node));
    ASSERT_TRUE(EntityProperties::Set(Entity(kOther), proptest::InlineValue(proptest::kMode, 2)));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    instance->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    instance->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    ScriptNodeInstance* restored = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(WhenRunningScriptNode::kTypeId, restored));
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    auto* back = dynamic_cast<WhenRunningScriptInstance*>(restored);
    EXPECT_EQ(kOther, back->GetWatched());
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, node));
    // Neither port has been started in the restored instance: binding works out the state but
    // leaves the ports alone.
    EXPECT_FALSE(back->IdleRuns()) << "a restart evaluates without starting ports";
    StopAndReleaseInstance(restored);

    // The map's head (its table index and a one-byte count) comes before the one pair and the
    // target: an index past the prime table, or a count the bytes cannot hold, is no saved map.
    const BufferSlice written = writer.GetWrittenSlice();
    const SavedBytes saved(written.GetData(), written.GetData() + written.GetLength());
    // The last 18 bytes are the two-byte head, one pair of eight bytes and the target's eight.
    const std::size_t head = saved.size() - 18;
    // The first case damages the table index. The second claims 127 pairs where 16 bytes remain,
    // which must be refused and not taken as a size to read.
    for (const auto& [at, value] : {std::pair{head, std::uint8_t{23}}, std::pair{head + 1, std::uint8_t{0x7F}}}) {
        SavedBytes bytes = saved;
        bytes[at] = value;
        EXPECT_EQ(nullptr, RestoredFrom(WhenRunningScriptNode::kTypeId, bytes)) << "byte " << at;
    }
}

TEST_F(WhenRunning, aRestoredNodeTakesBackItsRunningPortsChildrenAndStopsThemWithItself)
{
    Held tree(BuildWhen({kKey}));
    ASSERT_EQ(S_OK, Activate(tree.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    ASSERT_TRUE(When()->IdleRuns());
    ASSERT_EQ(1u, instance->ChildCount());
    instance->id = 1;
    instance->ChildAt(0)->id = 2;
    const SavedBytes saved = SavedState(*instance);
    ScriptNodeInstance* restored = RestoredFrom(WhenRunningScriptNode::kTypeId, saved);
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(1u, restored->ChildCount());
    // Borrowed from the restored instance, to see later that this very child is stopped and not
    // some replacement.
    ScriptNodeInstance* child = restored->ChildAt(0);
    EXPECT_TRUE(restored->BindTreeEntry(&host, tree.node, tree.node->GetDefinition()));
    auto* back = dynamic_cast<WhenRunningScriptInstance*>(restored);
    EXPECT_TRUE(back->IdleRuns()) << "the idle port's child is the idle group's again";
    EXPECT_FALSE(back->RunningRuns());

    // A script starting under the key now moves the node over: the restored idle child stops.
    RunningScript* run = nullptr;
    ASSERT_EQ(S_OK, component->StartScriptInstance(kKey, ScriptRunParams(), nullptr, &run));
    EXPECT_TRUE(child->IsStopped());
    EXPECT_TRUE(back->RunningRuns());
    component->StopScriptInstances(kKey, -1, 0);
    run->Release();
    StopAndReleaseInstance(restored);

    // The running group's record sits right after the base state: a stopped flag of 2, or a
    // handle count past the bytes left, is no saved group.
    // From the end: the target (8), an empty map's head (2), the idle record (6, a presence
    // byte, a count and one handle) and then the running record (6, presence, an empty count).
    const std::size_t idle = saved.size() - 8 - 2 - (6 + 1 + 4 + 8);
    const std::size_t running = idle - (6 + 1 + 4);
    // Offset 0 is the stopped flag and offset 6 the presence byte, for which 2 is no valid value.
    // Offset 10 is the highest byte of the idle group's count, so 1 turns into 0xFF000001 handles.
    for (const auto& [at, value] : {std::pair{running, std::uint8_t{2}}, std::pair{running + 6, std::uint8_t{2}},
                                    std::pair{idle + 10, std::uint8_t{0xFF}}}) {
        SavedBytes bytes = saved;
        bytes[at] = value;
        EXPECT_EQ(nullptr, RestoredFrom(WhenRunningScriptNode::kTypeId, bytes)) << "byte " << at;
    }
}

TEST_F(WhenRunning, aTargetWithoutAScriptComponentFailsAndAnEmptyNodeRunsPort10)
{
    Held tree(BuildWhen({kKey}));
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{kScriptPortTarget, {kThird}}}));
    EXPECT_EQ(nullptr, instance);
    Held empty(BuildWhen({}, false));
    // Without keys nothing can be running, so the idle port starts at once.
    ASSERT_EQ(S_OK, Activate(empty.node, {{kScriptPortTarget, {kOther}}}));
    ASSERT_NE(nullptr, When());
    EXPECT_TRUE(When()->IdleRuns());
    ASSERT_EQ(1u, instance->ChildCount());
    std::int32_t result = 0;
    instance->ChildAt(0)->Stop(&result, 0);
    EXPECT_TRUE(instance->IsStopped()) << "a one-shot check ends with its port's children";
}

TEST_F(WhenRunning, theKeysAndNamesFollowTheirPropertiesAndTheText)
{
    WhenRunningScriptNode node;
    RefString text;
    node.names.Add(proptest::kCount);
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] [Please specify script IDs]", text.CStr()) << "names are not listed without keys";
    PropertyValue keys(proptest::kList);
    for (const std::uint32_t key : {3u, 4u, 5u})
        keys.Append(proptest::InlineValue(proptest::kMode, key));
    PropertyValue three(WhenRunningScriptNode::kScriptsProperty);
    // The table does not define the scripts property yet, so the value is no array and is refused.
    // The Define below makes the same property usable.
    ASSERT_FALSE(node.ApplyProperty(three)) << "not an array";
    Define(WhenRunningScriptNode::kScriptsProperty, PropertyType::Array);
    PropertyValue list(WhenRunningScriptNode::kScriptsProperty);
    for (const std::uint32_t key : {3u, 4u, 5u})
        list.Append(proptest::InlineValue(proptest::kMode, key));
    ASSERT_TRUE(node.ApplyProperty(list));
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4, 5}),
              std::vector<std::uint32_t>(node.scripts.begin(), node.scripts.end()));
    PropertyValue shorter(WhenRunningScriptNode::kScriptsProperty);
    shorter.Append(proptest::IntValue(proptest::kCount, 9));
    // Applying a list replaces the old one: three keys become a single one, and that is 0 because
    // the element is an integer and no enumeration.
    ASSERT_TRUE(node.ApplyProperty(shorter));
    EXPECT_EQ(std::vector<std::uint32_t>{0}, std::vector<std::uint32_t>(node.scripts.begin(), node.scripts.end()))
        << "an element that is no enumeration gives 0";
    node.persistent = false;
    node.GetDisplayText(text);
    // Keys are shown as numbers and names in brackets, joined by OR. The [P] mark is gone because
    // the node is no longer persistent.
    EXPECT_STREQ("0 OR [Count]", text.CStr());
    Define(WhenRunningScriptNode::kScriptElementProperty, PropertyType::Enum);
    node.scripts.Clear();
    node.scripts.Add(6);
    node.scripts.Add(8);
    PropertyValue exported;
    ASSERT_TRUE(node.ExportProperty(WhenRunningScriptNode::kScriptsProperty, exported));
    WhenRunningScriptNode copy;
    // The exported array is fed back into a second node, which shows that export and apply agree
    // on the element form and the order.
    ASSERT_TRUE(copy.ApplyProperty(exported));
    EXPECT_EQ((std::vector<std::uint32_t>{6, 8}), std::vector<std::uint32_t>(copy.scripts.begin(), copy.scripts.end()));
}

} // namespace logicnodes_test
