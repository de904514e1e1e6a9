/*
 * Checks how blend nodes spread one position over their child ports, first through the bare weight
 * function and then through trees that run. The fixture makes one entity with a float speed,
 * builds a blend with a leaf below each key, activates it and reads position, weights and child
 * intensities back from the root instance. The position comes from the speed, from messages a
 * synchronizer sends, from direct calls or from a waveform. The message sink, the timer queue, the
 * type registries and the report hook are global, so whatever installs them also takes them down,
 * and the running blend is stopped before them.
 */
#include "engine/shared/script/node/run/ScriptBlendNodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace blendnodes_test {

using nodetest::Held;
using nodetest::Node;

constexpr InstanceID kObject = 0x0300000000000031ull;

TEST(BlendWeights, keysWeighThePositionLinearlyBetweenNeighbours)
{
    // The keys split the line into spans, and a position shares a weight of one between the two
    // keys around it. At 1.25 the span runs from 1 to 2, so the second port gets 0.75 and the
    // third 0.25. Outside the keys the nearest end takes all: -1 goes to the first port, 3 to the
    // last.
    const std::vector<float> keys{0.0f, 1.0f, 2.0f};
    // position, expected weights of the three ports
    const std::tuple<float, float, float, float> cases[] = {
        {0.5f, 0.5f, 0.5f, 0.0f}, {-1.0f, 1.0f, 0.0f, 0.0f},   {3.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 0.0f}, {1.25f, 0.0f, 0.75f, 0.25f}, {2.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& [position, first, second, third] : cases) {
        EXPECT_FLOAT_EQ(first, BlendWeight(keys, 0, position)) << position;
        EXPECT_FLOAT_EQ(second, BlendWeight(keys, 1, position)) << position;
        EXPECT_FLOAT_EQ(third, BlendWeight(keys, 2, position)) << position;
    }
    EXPECT_FLOAT_EQ(0.0f, BlendWeight(keys, 3, 0.5f)) << "no such port";
    // Keys closer than 0.0002 weigh nothing between them.
    const std::vector<float> close{1.0f, 1.0001f};
    // 1.00005 lies between 1.0 and 1.0001, a span of about 0.0001. Both ports get zero there, so
    // the weights do not add up to one in such a span, and code that relies on that sum has to
    // allow for it.
    EXPECT_FLOAT_EQ(0.0f, BlendWeight(close, 0, 1.00005f));
    EXPECT_FLOAT_EQ(0.0f, BlendWeight(close, 1, 1.00005f));
    EXPECT_FLOAT_EQ(1.0f, BlendWeight({0.5f}, 0, -7.0f)) << "one port takes everything";
}

// Body of the leaves below a blend. It hands back a live instance with S_OK and never ends it, so
// the child stays in the blend's child list, where the tests count it and read its intensity.
void RunUntilStopped(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                     ScriptNodeInstance*& instance)
{
    instance = new ScriptNodeInstance(run, context);
    result = S_OK;
}

// Stands for the message delivery between the synchronizer's object and the blend's: these
// runs have no script component to find the blend by its key, so the fixture's blend takes
// what is sent to its key, from the object it follows.
struct BlendMessages final : ScriptSynchronizerMessages {
    void SendBlendPosition(InstanceID object, InstanceID to, const ScriptNodeKey& key, float position) override
    {
        sent.push_back({ScriptSynchronizerMessages::kBlendPositionMessage, object, to, key.first, position});
        // The cast also covers the time before a blend runs: with a null instance it yields null,
        // and the message is recorded but delivered to nobody.
        auto* remote = dynamic_cast<ScalarBlendRemotePosition*>(*blend);
        // Both the id in the key and the followed object must match, so a position meant for
        // another node, or sent from another object, leaves the blend where it is.
        if (remote != nullptr && (*blend)->id == key.first && remote->GetBlendSourceObject() == object)
            remote->SetBlendPosition(position);
    }
    void SendNodeKey(std::uint32_t type, InstanceID object, InstanceID to, const ScriptNodeKey& key) override
    {
        // Recorded with a position of 0, since a node key message carries none; tests tell the two
        // sorts apart by the type.
        sent.push_back({type, object, to, key.first, 0.0f});
    }
    struct Sent {
        std::uint32_t type;
        InstanceID from;
        InstanceID to;
        std::uint32_t key;
        float position;
    };
    // Address of the fixture's instance pointer, not the instance itself. SetUp fills it in before
    // any blend exists, and each send reads it afresh, so it follows whatever the fixture
    // currently runs.
    ScriptNodeInstance** blend = nullptr;
    std::vector<Sent> sent;
};

// The entity world brings its own property table; the blend node's fields join it.
class BlendNodes : public testing::Test {
protected:
    // Adds the definition and its name to the table MasterProperty::Get returns, so that table has
    // to exist first; SetUp asserts this before the first call.
    static void Define(PropertyID id, PropertyType type, const char* name)
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(id, type));
        table->Names().SetName(id, RefString(name));
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, MasterProperty::Get());
        Define(ScalarBlendScriptNode::kPropertyProperty, PropertyType::PropertyName, "Property");
        Define(ScalarBlendScriptNode::kPersistentProperty, PropertyType::Bool, "Persistent");
        Define(ScalarBlendPort::kValueProperty, PropertyType::Float, "Value");
        RegisterScriptBlendNodeTypes();
        CreateScriptTimerQueue();
        entity = containers.Make(kObject);
        ASSERT_NE(nullptr, entity);
        auto* source = new EntityPropertySource();
        ASSERT_TRUE(entity->AttachComponent(source));
        // Drops the reference that came with the new; the fixture keeps no pointer to the source,
        // and the entity holds it from here on.
        source->Release();
        EntityProperties::RegisterComponent(entity, 24);
        // The property source has to be attached by now, because setting the speed goes through
        // the entity's properties. Tests that do not set a speed of their own start at 0.5,
        // halfway between the keys 0 and 1.
        SetSpeed(0.5f);
        // The run belongs to the entity made above, so a blend started on it finds its target in
        // the world. Tests about a missing target replace this run with one for an id that has no
        // entity.
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
        messages.blend = &instance;
        SetScriptSynchronizerMessages(&messages);
    }
    void TearDown() override
    {
        // The blend stops first, while the message sink and the timer queue it may still use are
        // in place. The pointer can be null here, as after an activation that could not start its
        // blend.
        nodetest::StopHeld(instance);
        // The sink is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetScriptSynchronizerMessages(nullptr);
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    void SetSpeed(float value)
    {
        // Goes through EntityProperties rather than the blend, so a blend that follows the
        // property hears of the change by its own route. The tests read the new position right
        // after this returns, without advancing a timer.
        PropertyValue speed(proptest::kSpeed);
        speed.SetFloat(value);
        ASSERT_TRUE(EntityProperties::Set(entity, speed));
    }
    // A scalar blend on the speed with one leaf below each key.
    ScriptTreeNode* Build(const std::vector<float>& keys, bool persistent = true,
                          ScalarBlendScriptNode* node = new ScalarBlendScriptNode())
    {
        // Failures are reported with EXPECT because gtest's ASSERT macros can't be used in a
        // function that returns a value. The default node argument is evaluated on each call, so
        // trees never share a node.
        EXPECT_TRUE(node->SetProperty(proptest::kSpeed));
        node->persistent = persistent;
        ScriptTreeNode* tree = Node(node);
        for (float key : keys) {
            ScriptPort* port = nullptr;
            EXPECT_TRUE(node->CreateTransitionPort(kScriptPortFlow, port));
            // The node creates its own port type for the flow kind; the cast reaches the key that
            // the generic port does not expose.
            dynamic_cast<ScalarBlendPort*>(port)->value = key;
            EXPECT_TRUE(tree->AddChildPort(kScriptPortFlow, port, {nodetest::Leaf(0, &RunUntilStopped)}));
        }
        return tree;
    }
    HRESULT Activate(ScriptTreeNode* tree) { return nodetest::ActivateTree(tree, &host, run, instance); }
    // Null when nothing runs or when the root instance is no blend, so tests assert on it before
    // they read through it.
    BlendScriptInstance* Blend() const { return dynamic_cast<BlendScriptInstance*>(instance); }
    // The intensities of the running children, in start order.
    std::vector<float> Intensities() const
    {
        std::vector<float> out;
        // With no running instance the loop does not start and the list is empty, which a size
        // check then catches.
        for (std::uint32_t i = 0; instance != nullptr && i < instance->ChildCount(); ++i)
            out.push_back(instance->ChildAt(i)->GetRunContext()->GetIntensity());
        return out;
    }

    BlendMessages messages;
    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    scriptruntime_test::RecordingHost host;
    ScriptRunContext::Holder run;
    ScriptNodeInstance* instance = nullptr;
};

TEST_F(BlendNodes, aPersistentBlendWeighsItsPortsByThePropertyAndFollowsIt)
{
    // The ports sort by key whatever their order in the tree.
    Held tree(Build({2.0f, 0.0f, 1.0f}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_EQ(3u, Blend()->PortCount());
    // Keys 0, 1 and 2 with the speed at 0.5: the ports at 0 and 1 share the weight equally and the
    // one at 2 gets none. In tree order port 0 would be key 2 with weight 0, so this line also
    // proves the sorting.
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPortWeight(0));
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPortWeight(1));
    EXPECT_FLOAT_EQ(0.0f, Blend()->GetPortWeight(2));
    EXPECT_EQ(3u, instance->ChildCount()) << "every port runs";

    // 1.75 lies three quarters of the way from key 1 to key 2, which gives the last port 0.75 and
    // the middle one 0.25.
    SetSpeed(1.75f);
    EXPECT_FLOAT_EQ(1.75f, Blend()->GetPosition());
    EXPECT_FLOAT_EQ(0.75f, Blend()->GetPortWeight(2));
    EXPECT_FALSE(instance->IsStopped());

    // The run's intensity scales every weight.
    instance->SetIntensity(0.5f);
    std::vector<float> intensities = Intensities();
    ASSERT_EQ(3u, intensities.size());
    // The children start in key order.
    EXPECT_FLOAT_EQ(0.0f, intensities[0]);
    // Port weight times run intensity: 0.25 * 0.5 = 0.125 here and 0.75 * 0.5 = 0.375 for the last
    // child.
    EXPECT_FLOAT_EQ(0.125f, intensities[1]);
    EXPECT_FLOAT_EQ(0.375f, intensities[2]);
}

TEST_F(BlendNodes, aBlendThatIsNotPersistentAppliesOnceAndEndsWithItsChildren)
{
    Held tree(Build({0.0f, 1.0f}, false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPosition());
    // The position was taken from the speed of 0.5 at the start. A blend that still followed the
    // property would move to 0.9 here.
    SetSpeed(0.9f);
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPosition()) << "it no longer listens";
}

TEST_F(BlendNodes, positionsFromTheTargetsOwnerMoveABlendOfAnObjectNotInThisWorld)
{
    constexpr InstanceID kElsewhere = 0x0300000000000099ull;
    // Replaces the fixture's run with one for an id that no entity has, so there is no property to
    // read and the blend waits at 0 for a position sent to it.
    ScriptRunContext::Create(run, kElsewhere, ScriptRunParams());
    Held tree(Build({0.0f, 1.0f}, false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_FLOAT_EQ(0.0f, Blend()->GetPosition()) << "nothing read here";
    EXPECT_EQ(kElsewhere, Blend()->GetBlendSourceObject());
    Blend()->SetBlendPosition(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.0f, Blend()->GetPosition()) << "a position that is no number changes nothing";
    // The refused NaN did not use up the one position this blend accepts, so 0.25 still gets
    // through. With keys 0 and 1 that leaves 1 - 0.25 = 0.75 for the first port.
    Blend()->SetBlendPosition(0.25f);
    EXPECT_FLOAT_EQ(0.75f, Blend()->GetPortWeight(0));
    // Not persistent: the first position was its one; it ends with its children.
    Blend()->SetBlendPosition(0.5f);
    EXPECT_FLOAT_EQ(0.25f, Blend()->GetPosition());
}

// The speed is the server's: a synchronizer on the target reads it and sends each new
// position to the blend's key; the blend's stop ends it without a finish message.
TEST_F(BlendNodes, aPropertyHeldElsewhereIsFollowedThroughASynchronizerOnTheTarget)
{
    Held tree(Build({0.0f, 1.0f}));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPosition()) << "the synchronizer's first read";
    SetSpeed(0.8f);
    // One message, although the blend has had two positions: the first read, 0.5, reached it
    // without passing through the sink, and just the change to 0.8 was sent.
    ASSERT_EQ(1u, messages.sent.size());
    EXPECT_EQ(ScriptSynchronizerMessages::kBlendPositionMessage, messages.sent[0].type);
    EXPECT_EQ(kObject, messages.sent[0].from);
    EXPECT_EQ(kObject, messages.sent[0].to);
    EXPECT_EQ(instance->id, messages.sent[0].key);
    EXPECT_FLOAT_EQ(0.8f, Blend()->GetPosition());
    // Differs from the last sent position by 0.0001, so the synchronizer stays silent and the
    // blend keeps 0.8.
    SetSpeed(0.8001f);
    EXPECT_EQ(1u, messages.sent.size()) << "a change within the tolerance is no new position";

    // Stopping the blend must also end its synchronizer. The count staying at 1 shows both that
    // the later change is not sent and that the stop itself sends no finish message.
    nodetest::StopHeld(instance);
    SetSpeed(0.2f);
    EXPECT_EQ(1u, messages.sent.size()) << "the stopped blend's synchronizer no longer follows";
}

TEST_F(BlendNodes, aBlendThatIsNotPersistentReadsAPropertyHeldElsewhereOnce)
{
    Held tree(Build({0.0f, 1.0f}, false));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_FLOAT_EQ(0.5f, Blend()->GetPosition());
    // The sole message is the finish, not a position: the value 0.5 was already in place when the
    // request ended, and with the request gone the change to 0.9 below sends nothing.
    ASSERT_EQ(1u, messages.sent.size());
    EXPECT_EQ(ScriptSynchronizerMessages::kBaseFinishMessage, messages.sent[0].type) << "its request ends at once";
    SetSpeed(0.9f);
    EXPECT_EQ(1u, messages.sent.size());
}

// A property this client holds itself is read from the target here, which must be in the
// world; no synchronizer is made for it.
TEST_F(BlendNodes, aPropertyHeldHereNeedsItsTargetInTheWorld)
{
    // Changes the definition in place in the shared table, so blends started from here on treat
    // the speed as held locally, until the last line of the test sets another kind.
    MasterProperty::Get()->FindDefinition(proptest::kSpeed)->sourceKind = BlendScriptInstance::kLocalPropertyKind;
    {
        Held tree(Build({0.0f, 1.0f}));
        ASSERT_EQ(S_OK, Activate(tree.node));
        ASSERT_NE(nullptr, Blend());
        EXPECT_TRUE(messages.sent.empty()) << "no synchronizer";
        // Ends the first blend inside its scope, so the activation below starts with nothing
        // running and its null instance can't be mistaken for a leftover.
        nodetest::StopHeld(instance);
    }
    ScriptRunContext::Create(run, 0x0300000000000099ull, ScriptRunParams());
    Held elsewhere(Build({0.0f, 1.0f}));
    // The blend that cannot start ends at once; the activation itself succeeds.
    EXPECT_EQ(S_OK, Activate(elsewhere.node));
    EXPECT_EQ(nullptr, instance);
    MasterProperty::Get()->FindDefinition(proptest::kSpeed)->sourceKind = 4;
}

// The report hook gets a lambda without captures, which can't reach the fixture, so the texts
// collect in a static list. It outlives a single test and has to be cleared before use.
std::vector<std::string>& BlendReports()
{
    static std::vector<std::string> reports;
    return reports;
}

TEST_F(BlendNodes, aTargetPortThatReachesNoObjectIsReportedWhileDebugging)
{
    BlendReports().clear();
    SetScriptNodeReportHook([](const char* text) { BlendReports().emplace_back(text); });
    SetScriptDebugEnabled(true);
    Held tree(Build({0.0f, 1.0f}, false));
    // A target port with an empty object list: the port exists, so the blend asks it for a target,
    // but it yields none.
    ASSERT_TRUE(tree.node->AddTargetPort(new scriptruntime_test::TargetPort(kScriptPortTarget, {})));
    Activate(tree.node);
    // Debugging and the hook are switched off before the assertions, because a failing ASSERT
    // returns at once and would leave both on for later tests.
    SetScriptDebugEnabled(false);
    SetScriptNodeReportHook(nullptr);
    ASSERT_FALSE(BlendReports().empty());
    EXPECT_EQ("Failed to get target entity!", BlendReports().front());
}

TEST_F(BlendNodes, aWaveformBlendTakesItsPositionFromItsWaveform)
{
    // Passed to Build as a scalar blend, so it also gets the speed as its property; the waveform
    // takes precedence over it.
    auto* node = new WaveformBlendScriptNode();
    node->waveform = Waveform::WaveformConstant(0.25f);
    Held tree(Build({0.0f, 1.0f}, true, node));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, Blend());
    EXPECT_FLOAT_EQ(0.25f, Blend()->GetPosition());
    EXPECT_FLOAT_EQ(0.75f, Blend()->GetPortWeight(0));
    SetSpeed(1.0f);
    EXPECT_FLOAT_EQ(0.25f, Blend()->GetPosition()) << "the property does not move it";
    // Moves the timer queue past the instance's current time, so that a timed update of the blend
    // gets to run. The waveform is constant, so the position has to stay at 0.25.
    GetScriptTimerQueue()->Advance(instance->GetTime() + 1.0);
    EXPECT_FLOAT_EQ(0.25f, Blend()->GetPosition());
    EXPECT_FALSE(instance->IsStopped()) << "a persistent one keeps following";
}

TEST_F(BlendNodes, thePropertyFieldTakesFloatsOnlyAndTextsNameIt)
{
    ScalarBlendScriptNode node;
    EXPECT_TRUE(node.SetProperty(proptest::kSpeed));
    EXPECT_FALSE(node.SetProperty(proptest::kCount)) << "an integer property is refused";
    EXPECT_EQ(proptest::kSpeed, node.property);
    // Success does not mean the id was stored. A caller that needs to know has to compare the
    // field afterwards, as the next line does.
    EXPECT_TRUE(node.SetProperty(0x7777)) << "an unknown id is taken as success";
    EXPECT_EQ(proptest::kSpeed, node.property) << "and stores nothing";
    RefString text;
    node.GetDisplayText(text);
    // The prefix shows the persistent flag and the name comes from the property table. With the
    // flag off and the property at 0, the text below has neither.
    EXPECT_STREQ("[P] Speed", text.CStr());
    node.persistent = false;
    node.property = 0;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Property]", text.CStr());
    ScalarBlendPort port;
    port.value = 0.5f;
    EXPECT_EQ("0.500000", port.GetDisplayText());
    ScriptPort* other = nullptr;
    // Another case where true comes without a result: the port pointer stays null, so callers must
    // check it before use.
    EXPECT_TRUE(node.CreateTransitionPort(kScriptPortTarget, other));
    EXPECT_EQ(nullptr, other) << "the target port is the run-time's";
}

TEST_F(BlendNodes, theTypesRegisterWithTheirOwnClasses)
{
    EXPECT_EQ(2u, CountBuiltScriptBlendNodeTypes());
    ScriptNodeDefinition* made = nullptr;
    ASSERT_TRUE(CreateScriptNode(WaveformBlendScriptNode::kTypeId, made));
    // The cast fails for a plain scalar blend, so this proves that the type id builds the derived
    // class and not its base.
    EXPECT_NE(nullptr, dynamic_cast<WaveformBlendScriptNode*>(made));
    delete made;
}

} // namespace blendnodes_test
