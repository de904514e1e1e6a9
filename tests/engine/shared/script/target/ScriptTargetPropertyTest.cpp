/*
 * Builds script targets and tree nodes from delivered property values and checks what they
 * evaluate to. Small helpers put the nested property structures together, and the fixture first
 * installs a master property table that gives the ids used here their types.
 * BuildScriptTargetFromProperty is tested on target trees alone. ScriptTreeNode::BuildFromProperty
 * is tested on nodes with target ports, which are then started or activated in a run whose own
 * entity is 0x100 and whose initiator is 0x300, so that the answer shows which target was used.
 * Tree nodes are counted before and after a test and have to be released by it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "engine/shared/script/node/control/ScriptExecuteNode.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "engine/shared/script/target/ScriptTargetProperty.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

namespace {

// The property id of the structures that the helpers build as array elements. AsMember rebuilds
// such a structure under another id when it has to become a member.
constexpr PropertyID kStructElement = 0x20000001;
constexpr PropertyID kOperator = 316;
constexpr PropertyID kParameterName = 133;
constexpr PropertyID kPortOrder = 1096;
constexpr PropertyID kPortParameterName = 1561;

// Sets the plain word of a value. The tests use it for type numbers, port kinds, the operator and
// the property id that names a port.
PropertyValue Id(PropertyID property, std::uint32_t word)
{
    PropertyValue value(property);
    value.SetInlineWord(word);
    return value;
}

PropertyValue Text(PropertyID property, const char16_t* text)
{
    PropertyValue value(property);
    value.SetTextUtf8(RefWString(text));
    return value;
}

// Takes a signed number, so that a test can deliver an order of -1.
PropertyValue IntScriptTarget(PropertyID property, std::int32_t v)
{
    PropertyValue value(property);
    value.SetInt(v);
    return value;
}

// Files each member under its own property id. A value that has to sit under a different id needs
// WithMember or AsMember.
PropertyValue Struct(PropertyID property, std::initializer_list<PropertyValue> members)
{
    PropertyValue value(property);
    if (PropertyPayload* payload = value.MakePayloadUnique())
        for (const PropertyValue& member : members)
            payload->SetMember(member.GetPropertyID(), member);
    return value;
}

PropertyValue Array(PropertyID property, std::initializer_list<PropertyValue> elements)
{
    PropertyValue value(property);
    for (const PropertyValue& element : elements)
        value.Append(element);
    return value;
}

// Without arguments for them, the properties and ports members are still present, as an empty
// structure and an empty array. Cases that need a member to be missing or wrong therefore build
// their structure with Struct and WithMember.
PropertyValue Target(std::uint32_t type, std::initializer_list<PropertyValue> properties = {},
                     std::initializer_list<PropertyValue> ports = {})
{
    return Struct(kStructElement, {Id(kTargetTypeMember, type), Struct(kTargetPropertiesMember, properties),
                             Array(kTargetPortsMember, ports)});
}

// The structure with one member keyed by id whatever the value's own property is.
PropertyValue WithMember(PropertyValue structure, PropertyID id, const PropertyValue& member)
{
    // The structure is taken by value and its payload made unique before the change, so the
    // caller's structure keeps its members.
    if (PropertyPayload* payload = structure.MakePayloadUnique()) payload->SetMember(id, member);
    return structure;
}

// The same structure as the member property of a port.
PropertyValue AsMember(PropertyID property, const PropertyValue& structure)
{
    // Copies the members one by one into a new structure with the wanted id. This is needed
    // because Target returns its structure under kStructElement, and Struct would file it under
    // that id in place of the child member's. A value without a payload gives an empty structure.
    PropertyValue value = Struct(property, {});
    if (const PropertyCollection* members = structure.GetPayload() ? structure.GetPayload()->GetMap() : nullptr)
        for (auto it = members->GetMap().Begin(); it != members->GetMap().End(); ++it)
            value.MakePayloadUnique()->SetMember(it->key, it->value);
    return value;
}

// The child goes in even when it describes an unknown target; a port that lacks a child is written
// out with Struct in the tests.
PropertyValue Port(std::uint32_t kind, const PropertyValue& child, std::initializer_list<PropertyValue> properties = {})
{
    return Struct(kStructElement, {Id(kTargetPortKindMember, kind), Struct(kTargetPortPropertiesMember, properties),
                             AsMember(kTargetPortChildMember, child)});
}

// A world with fixed answers: every entity exists and the local player is 0x200, while properties,
// positions, links and groups yield nothing. Whatever ids an evaluation returns therefore come
// from the run or from player.
struct FixedWorld final : ScriptTargetWorld {
    InstanceID player = 0x200;
    bool HasEntity(InstanceID) override { return true; }
    bool GetProperty(InstanceID, PropertyID, PropertyValue&) override { return false; }
    bool GetPosition(InstanceID, Position&) override { return false; }
    InstanceID GetLocalPlayer() override { return player; }
    void GetLinks(InstanceID, std::vector<Link>& out) override { out.clear(); }
    InstanceID GetDescriptionInstanceID(InstanceID) override { return kInvalidEntityInstanceID; }
    bool ExpandGroup(InstanceID, Buffer<InstanceID>&) override { return false; }
    HRESULT GetMonitorEntities(InstanceID, std::uint32_t, Buffer<InstanceID>&) override { return E_FAIL; }
};

} // namespace

class ScriptTargetPropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        // Gives up the test's own reference; the installed table is still reached through
        // MasterProperty::Get() afterwards.
        table->Release();
        // Adds to the installed table, so it can be called only after Install.
        const auto define = [](PropertyID id, PropertyType type) {
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        };
        for (PropertyID id : {kTargetTypeMember, kTargetPortKindMember, kOperator})
            define(id, PropertyType::Enum);
        for (PropertyID id : {kTargetPropertiesMember, kTargetPortPropertiesMember, kTargetPortChildMember, kStructElement})
            define(id, PropertyType::Struct);
        define(kTargetPortsMember, PropertyType::Array);
        define(kPortOrder, PropertyType::Int);
        for (PropertyID id : {kParameterName, kPortParameterName})
            define(id, PropertyType::String);
        for (PropertyID id : {kNodeType})
            define(id, PropertyType::Enum);
        for (PropertyID id : {kNodeTarget})
            define(id, PropertyType::Struct);
        for (PropertyID id : {kNodeChildPorts})
            define(id, PropertyType::Array);
        RegisterScriptTargetClasses();
        nodetest::RegisterTestNodeType();
        // Counted after the registrations, so that TearDown compares just what the test itself
        // adds.
        treeNodesBefore = ScriptTreeNode::LiveCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(treeNodesBefore, ScriptTreeNode::LiveCount()) << "no tree node left behind";
        ResetScriptTypeRegistries();
        MasterProperty::ResetGlobal();
    }

    static constexpr PropertyID kNodeType = 1386;
    static constexpr PropertyID kNodeChildPorts = 1465;
    static constexpr PropertyID kNodeTarget = 1624;

    // A delivered tree node of the test type with the given target ports.
    static PropertyValue TreeNode(std::initializer_list<PropertyValue> targetPorts)
    {
        // A tree node keeps its properties and ports under the same member ids as a target does;
        // the type number is under kNodeType instead of kTargetTypeMember.
        return Struct(kStructElement, {Id(kNodeType, nodetest::kTestNodeType), Struct(kTargetPropertiesMember, {}),
                                 Array(kTargetPortsMember, targetPorts)});
    }
    static PropertyValue TreeTargetPort(std::uint32_t kind, const PropertyValue* target)
    {
        // A null target leaves the member out altogether, which is how a port without a target is
        // delivered.
        if (target == nullptr) return Struct(kStructElement, {Id(kTargetPortKindMember, kind)});
        return Struct(kStructElement, {Id(kTargetPortKindMember, kind), AsMember(kNodeTarget, *target)});
    }

    std::int32_t treeNodesBefore = 0;
};

TEST_F(ScriptTargetPropertyTest, DeliveredTreeBuildsAndEvaluates)
{
    // The last element of the port list is an integer and no structure. The build still succeeds
    // and the node ends up with two ports, so such an element is passed over and not refused.
    const PropertyValue tree = Target(
        CombinationScriptTarget::kTypeId, {Id(kOperator, 2)},
        {Port(CombinationScriptTarget::kLeftPort, Target(ThisScriptTarget::kTypeId)),
         Port(CombinationScriptTarget::kRightPort, Target(ThePlayerScriptTarget::kTypeId)), IntScriptTarget(kStructElement + 1, 0)});
    std::shared_ptr<ScriptTargetNode> node;
    ASSERT_EQ(BuildScriptTargetFromProperty(tree, node), S_OK);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetTarget()->GetTypeId(), CombinationScriptTarget::kTypeId);
    EXPECT_EQ(static_cast<CombinationScriptTarget*>(node->GetTarget())->op, 2u);
    ASSERT_EQ(node->Ports().size(), 2u);

    FixedWorld world;
    ScriptTargetRun run;
    run.self = 0x100;
    run.world = &world;
    TargetEvalContext context;
    // The ports hang on the node and not on the target, so the context has to name the node for
    // the combination to reach its left and right sides.
    context.node = node.get();
    Buffer<InstanceID> out;
    EXPECT_EQ(node->GetTarget()->Evaluate(run, context, out), S_OK);
    // Sorted so that the check does not depend on the order in which the two sides are collected.
    // This-target gives the run's self, 0x100, the player target gives 0x200, and with op 2 both
    // come out.
    std::vector<InstanceID> ids(out.begin(), out.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<InstanceID>{0x100, 0x200}));
}

TEST_F(ScriptTargetPropertyTest, PortPropertiesAndTargetFieldsAreKept)
{
    // One port carries values on two levels: order and parameterName belong to the port itself,
    // while the name "who" belongs to the target below it. Different texts show that neither ends
    // up in the place of the other.
    const PropertyValue tree =
        Target(SequenceScriptTarget::kTypeId, {},
               {Port(kScriptTargetCandidatePort, Target(ParameterScriptTarget::kTypeId, {Text(kParameterName, u"who")}),
                     {IntScriptTarget(kPortOrder, 3), Text(kPortParameterName, u"Victim")})});
    std::shared_ptr<ScriptTargetNode> node;
    ASSERT_EQ(BuildScriptTargetFromProperty(tree, node), S_OK);
    const std::vector<const ScriptTargetPort*> ports = node->FindPortsByType(kScriptTargetCandidatePort);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]->order, 3u);
    EXPECT_STREQ(ports[0]->parameterName.CStr(), "Victim");
    ASSERT_NE(ports[0]->child, nullptr);
    const auto* parameter = dynamic_cast<const ParameterScriptTarget*>(ports[0]->child->GetTarget());
    ASSERT_NE(parameter, nullptr);
    EXPECT_STREQ(parameter->parameterName.CStr(), "who");
}

TEST_F(ScriptTargetPropertyTest, BadInputIsRefusedWithAClearResult)
{
    // Wraps a this-target in kMaxTargetTreeDepth + 1 sequences, which makes kMaxTargetTreeDepth +
    // 2 levels in all. Each round rebuilds the previous tree as the child of one port.
    PropertyValue deep = Target(ThisScriptTarget::kTypeId);
    for (std::uint32_t i = 0; i < kMaxTargetTreeDepth + 1; ++i)
        deep = Target(SequenceScriptTarget::kTypeId, {}, {Port(kScriptTargetCandidatePort, deep)});
    struct Case {
        const char* what;
        PropertyValue value;
        HRESULT expected;
    };
    // E_INVALIDARG is expected where the delivered value has the wrong shape: no structure, no
    // type number, or properties that are no structure. E_FAIL is expected where the shape is
    // right but the content is refused, be it an unknown type, a property value that does not fit,
    // a failing child or too much depth. The mismatched values go in through WithMember, since
    // Struct would file them under their own ids and the reader would not meet them.
    const Case cases[] = {
        {"not a structure", IntScriptTarget(kPortOrder, 1), E_INVALIDARG},
        {"no type number", Struct(kStructElement, {Struct(kTargetPropertiesMember, {})}), E_INVALIDARG},
        {"properties not a structure",
         WithMember(Struct(kStructElement, {Id(kTargetTypeMember, ThisScriptTarget::kTypeId)}), kTargetPropertiesMember,
                    IntScriptTarget(kPortOrder, 1)),
         E_INVALIDARG},
        {"unknown target type", Target(99), E_FAIL},
        {"refused target property",
         WithMember(Struct(kStructElement, {Id(kTargetTypeMember, CombinationScriptTarget::kTypeId)}),
                    kTargetPropertiesMember,
                    WithMember(Struct(kTargetPropertiesMember, {}), kOperator, Text(kParameterName, u"x"))),
         E_FAIL},
        {"refused port property",
         Target(SequenceScriptTarget::kTypeId, {},
                {Port(kScriptTargetCandidatePort, Target(ThisScriptTarget::kTypeId), {IntScriptTarget(kPortOrder, -1)})}),
         E_FAIL},
        {"bad child target", Target(SequenceScriptTarget::kTypeId, {}, {Port(kScriptTargetCandidatePort, Target(99))}),
         E_FAIL},
        {"nested too deep", deep, E_FAIL},
    };
    for (const Case& c : cases) {
        // Starts as a real node, so that a failed build has to clear it; an empty pointer would
        // pass the null check without that.
        std::shared_ptr<ScriptTargetNode> node = std::make_shared<ScriptTargetNode>(nullptr);
        EXPECT_EQ(BuildScriptTargetFromProperty(c.value, node), c.expected) << c.what;
        EXPECT_EQ(node, nullptr) << c.what;
    }
}

TEST_F(ScriptTargetPropertyTest, ANodeStartedFromADeliveredTreeEvaluatesItsTargetPort)
{
    const PropertyValue initiator = Target(InitiatorScriptTarget::kTypeId);
    ScriptTreeNode* tree = nullptr;
    // The port takes a pointer to the target because null means a port without one.
    ASSERT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, &initiator)}), tree), S_OK);
    ASSERT_EQ(tree->GetTargetPorts().size(), 1u);
    ASSERT_NE(tree->FindFirstTargetPort(kScriptPortTarget), nullptr);
    // The node carries a single kScriptPortTarget port. The missing run-on port is what the
    // fallback check further down relies on.
    EXPECT_EQ(tree->FindFirstTargetPort(kScriptPortRunOn), nullptr);

    ScriptRunParams params;
    params.target = 0x300;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x100, params);
    {
        // The block ends the test's reference to the instance before the tree is released below.
        ScriptRef<ScriptNodeInstance> instance;
        instance.Adopt(new ScriptNodeInstance(run, ScriptNodeContext()));
        ASSERT_TRUE(instance->BindTreeEntry(nullptr, tree, tree->GetDefinition()));
        // The port's target answers (the run's initiator), not the run's own entity.
        EXPECT_EQ(instance->GetTargetEntityId(), 0x300u);
        // A port the tree node does not carry falls back to the run's entity.
        EXPECT_EQ(instance->GetRunOnEntityId(), 0x100u);
        instance->RequestStop(kInvalidEntityInstanceID);
    }

    // Copies share the target records.
    ScriptTreeNode* copy = new ScriptTreeNode();
    ASSERT_TRUE(tree->CopyInto(*copy, ScriptTreeNode::kCopyAll));
    ASSERT_EQ(copy->GetTargetPorts().size(), 1u);
    // Compares the pointers and not the contents. The copy is released first, and the tree must
    // still be able to release the same record after that.
    EXPECT_EQ(copy->GetTargetPorts()[0], tree->GetTargetPorts()[0]);
    copy->Release();
    tree->Release();
}

TEST_F(ScriptTargetPropertyTest, DeliveredTreeTargetPortsThatCannotBeReadFailTheNode)
{
    ScriptTreeNode* tree = nullptr;
    const PropertyValue unknown = Target(99);
    // A bad target anywhere in the ports fails the whole node, and tree stays null, so there is
    // nothing to release.
    EXPECT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, &unknown)}), tree), E_FAIL);
    EXPECT_EQ(tree, nullptr);

    // A port without a target is kept, and the script check names it.
    ASSERT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, nullptr)}), tree), S_OK);
    Buffer<RefString> errors;
    EXPECT_TRUE(tree->CollectErrors(errors, RefString("root")));
    // Two texts belong to one problem: a heading that says where the error lies, then the message
    // itself.
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_THAT(errors[1].CStr(), ::testing::HasSubstr("contains no targets!"));
    tree->Release();

    // The check looks inside a port's target tree: a sequence with a port lacking its target.
    const PropertyValue sequence =
        Target(SequenceScriptTarget::kTypeId, {}, {Struct(kStructElement, {Id(kTargetPortKindMember, kScriptTargetCandidatePort)})});
    ASSERT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, &sequence)}), tree), S_OK);
    // The list is used again, so it has to be emptied before the texts are counted.
    errors.Clear();
    EXPECT_TRUE(tree->CollectErrors(errors, RefString("root")));
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_THAT(errors[0].CStr(), ::testing::StartsWith("  ...Script Error(s) From: root > "));
    EXPECT_THAT(errors[1].CStr(), ::testing::HasSubstr("contains no targets!"));
    tree->Release();
    // A whole target tree reports nothing.
    const PropertyValue whole =
        Target(SequenceScriptTarget::kTypeId, {}, {Port(kScriptTargetCandidatePort, Target(ThisScriptTarget::kTypeId))});
    ASSERT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, &whole)}), tree), S_OK);
    errors.Clear();
    EXPECT_FALSE(tree->CollectErrors(errors, RefString("root")));
    EXPECT_EQ(errors.Count(), 0u);
    tree->Release();

    // Without a reader (no target types registered) trees with target ports are refused.
    SetScriptTargetPortReader(nullptr);
    const PropertyValue self = Target(ThisScriptTarget::kTypeId);
    EXPECT_EQ(ScriptTreeNode::BuildFromProperty(TreeNode({TreeTargetPort(kScriptPortTarget, &self)}), tree), E_FAIL);
    // The reader is state outside the fixture's members, so the test puts it back itself.
    SetScriptTargetPortReader(&ReadScriptTargetPort);
}

// A delivered game callback node sends its request to the first target of its run-on port and
// hands the targets of a named target port to the game script as an array call property.
TEST_F(ScriptTargetPropertyTest, CallbackNodesReachTheirRunOnTargetAndPassTheirTargetArrays)
{
    constexpr PropertyID kPortName = 1249;
    constexpr PropertyID kVictims = 0x20000020;
    constexpr PropertyID kSingle = 0x20000021;
    constexpr PropertyID kTargetElement = 1696;
    constexpr PropertyID kPortProperties = 768;
    // These ids are needed by this test alone, so they are added to the table that SetUp
    // installed. The types matter: kVictims is an array and can receive targets, kSingle is an
    // integer and cannot.
    const auto define = [](PropertyID id, PropertyType type) {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    };
    define(kPortName, PropertyType::Enum);
    define(kPortProperties, PropertyType::Struct);
    define(kVictims, PropertyType::Array);
    define(kSingle, PropertyType::Int);
    define(kTargetElement, PropertyType::InstanceID);
    RegisterScriptFlowNodeTypes();
    // Records the requests in place of a real receiver and reports each one as accepted, so the
    // test can look at the receiver and the call properties afterwards.
    struct Sink final : GameCallbackRequestSink {
        std::vector<GameCallbackRequest> posted;
        bool Post(const GameCallbackRequest& request) override
        {
            posted.push_back(request);
            return true;
        }
        void Withdraw(GameCallbackNodeInstance&, InstanceID) override {}
    } sink;
    SetGameCallbackRequestSink(&sink);

    const PropertyValue initiator = Target(InitiatorScriptTarget::kTypeId);
    const PropertyValue self = Target(ThisScriptTarget::kTypeId);
    // A sequence without ports names no entity at all, which the execute node has to refuse as a
    // run-on target.
    const PropertyValue nobody = Target(SequenceScriptTarget::kTypeId);
    // Builds a target port whose own properties hold the id of the call property that its targets
    // are to be passed in.
    const auto named = [&](PropertyID property, const PropertyValue& target) {
        return WithMember(TreeTargetPort(kScriptPortTarget, &target), kPortProperties,
                          Struct(kPortProperties, {Id(kPortName, property)}));
    };
    const auto build = [&](std::initializer_list<PropertyValue> ports,
                           std::uint32_t type = GameCallbackScriptNode::kTypeId) {
        ScriptTreeNode* tree = nullptr;
        // The expectation does not stop the lambda, because a fatal assertion cannot be used in a
        // function that returns a value. Callers check the returned tree for null.
        EXPECT_EQ(ScriptTreeNode::BuildFromProperty(
                      Struct(kStructElement, {Id(kNodeType, type), Struct(kTargetPropertiesMember, {}),
                                        Array(kTargetPortsMember, ports)}),
                      tree),
                  S_OK);
        return tree;
    };
    ScriptRunParams params;
    params.target = 0x300;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x100, params);
    const auto activate = [&](ScriptTreeNode* tree, HRESULT expected = S_OK) {
        ScriptNodeContext context;
        // The caller keeps its own reference and releases the tree after the activation, which is
        // why Assign is used here and not Adopt as for newly created objects.
        context.treeNode.Assign(tree);
        context.definition = tree->GetDefinition();
        // Starts as E_FAIL so that an S_OK has to come from Activate.
        HRESULT result = E_FAIL;
        ScriptNodeInstance* instance = nullptr;
        static_cast<ScriptNode*>(tree->GetDefinition())->Activate(result, run, context, instance);
        EXPECT_EQ(result, expected);
        StopAndReleaseInstance(instance);
    };

    // The run-on port names the run's initiator; the later of two ports naming one array wins,
    // and a port naming a property that is not an array adds nothing.
    ScriptTreeNode* tree = build({named(kVictims, self), TreeTargetPort(kScriptPortRunOn, &initiator),
                                  named(kVictims, initiator), named(kSingle, self)});
    ASSERT_NE(tree, nullptr);
    activate(tree);
    ASSERT_EQ(sink.posted.size(), 1u);
    // 0x300 is the run's initiator, which the run-on port names; the run's own entity would be
    // 0x100.
    EXPECT_EQ(sink.posted[0].receiver, 0x300u);
    const PropertyValue* victims = sink.posted[0].callProperties.Find(kVictims);
    ASSERT_NE(victims, nullptr);
    std::uint32_t count = 0;
    ASSERT_TRUE(victims->GetArraySize(count));
    // Both kVictims ports name one target each, 0x100 first and 0x300 later. A count of 1 with the
    // id 0x300 shows that the later port replaces the earlier one and does not add to it.
    ASSERT_EQ(count, 1u);
    PropertyValue element;
    ASSERT_TRUE(victims->GetArrayElement(0, element));
    std::uint64_t id = 0;
    EXPECT_TRUE(element.GetInstanceID(id));
    EXPECT_EQ(id, 0x300u);
    EXPECT_EQ(sink.posted[0].callProperties.Find(kSingle), nullptr);
    tree->Release();

    // Without a run-on port the request goes to the script's own object.
    tree = build({});
    ASSERT_NE(tree, nullptr);
    activate(tree);
    ASSERT_EQ(sink.posted.size(), 2u);
    EXPECT_EQ(sink.posted[1].receiver, 0x100u);
    tree->Release();
    // The sink is a local object, so it is taken out before the test leaves its scope.
    sink.posted.clear();
    SetGameCallbackRequestSink(nullptr);

    // The execute node passes its target arrays to its callback the same way; its run-on port
    // must name an object in the world.
    static std::vector<PropertyCollection> executed;
    executed.clear();
    // Empties the registry first, so that the registration below does not meet entries from
    // elsewhere; the same call at the end removes the callback again.
    GameCallbackRegistry::ResetForTesting();
    ASSERT_TRUE(GameCallbackRegistry::Register(
        0x10000001, [](WorldEntity*, const PropertyCollection& calls, ScriptRunParams&, PropertyValue&) {
            executed.push_back(calls);
            return true;
        }));
    const auto execute = [&](std::initializer_list<PropertyValue> ports, HRESULT expected) {
        ScriptTreeNode* node = build(ports, ExecuteScriptNode::kTypeId);
        ASSERT_NE(node, nullptr);
        // The id is set on the built node directly, as build delivers no properties for it. It has
        // to match the id registered above.
        static_cast<ExecuteScriptNode*>(node->GetDefinition())->id = 0x10000001;
        activate(node, expected);
        node->Release();
    };
    execute({named(kVictims, self)}, S_OK);
    ASSERT_EQ(executed.size(), 1u);
    ASSERT_NE(executed[0].Find(kVictims), nullptr);
    ASSERT_TRUE(executed[0].Find(kVictims)->GetArraySize(count));
    EXPECT_EQ(count, 1u);
    // The two refusals differ. A run-on port that yields no entity gives E_FAIL, while one that
    // yields 0x300, for which this test puts no object in the world, gives E_UNEXPECTED.
    execute({TreeTargetPort(kScriptPortRunOn, &nobody)}, E_FAIL);
    execute({TreeTargetPort(kScriptPortRunOn, &initiator)}, E_UNEXPECTED);
    // Still 1 from the first call: the callback must not have run in either refused case.
    EXPECT_EQ(executed.size(), 1u);
    GameCallbackRegistry::ResetForTesting();
}
