// The movement nodes: the player physics node and its controller on the entity's movement
// stack, the AI physics node, the controller type's default properties, move-to and the
// physics impulse node.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/object/ClassFactory.h"
#include "core/util/ProcessMode.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/desc/ScriptFieldTable.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/movement/ScriptMoveToNode.h"
#include "engine/shared/script/node/movement/ScriptMovementNodeTypes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsControllerNodes.h"
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace movementnodes_test {

using nodetest::Held;
using nodetest::Node;

// The fixture makes entities for the first two ids, in this order, so entities[0] is kObject and
// entities[1] is kOther. The default run belongs to kObject.
constexpr InstanceID kObject = 0x0300000000000041ull;
constexpr InstanceID kOther = 0x0300000000000042ull;
// No entity is made under this id. A run created for it reaches the nodes with nothing to act on,
// which the player physics and move-to nodes answer with E_INVALIDARG.
constexpr InstanceID kAbsent = 0x0300000000000099ull;
// Controller types: one with a class and defaults, one with a class and no defaults, one whose
// class makes nothing, one with no class at all.
constexpr std::uint32_t kWalkType = 5;
// Shares TestController's class with the walking type but has no row in map 25, so
// SetControllerType fails for it on the defaults alone.
constexpr std::uint32_t kBareType = 6;
// Differs from kUnknownType in how far activation gets: here a class id is found and making the
// object fails (E_FAIL), while type 8 has no class id to try (E_INVALIDARG).
constexpr std::uint32_t kBrokenType = 7;
constexpr std::uint32_t kUnknownType = 8;
constexpr DID kWalkDefaults = 0x78000005;
constexpr PropertyID kSpeed = 0x20000101;
constexpr PropertyID kGrip = 0x20000102;

// A controller made through the service registry: it records what the node gives it.
class TestController final : public MovementController {
public:
    // {6A1C55F2-0B9E-4D3A-8C11-5D0E3A9B7701}
    static constexpr CLSID ClassId = MakeGuid(0x6A1C55F2, 0x0B9E, 0x4D3A, 0x8C11, 0x5D0E3A9B7701ull);
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetControllerType() const override { return kWalkType; }
    // A refusal returns before the copy, so received holds only properties that were accepted.
    HRESULT SetMovementProperties(const PropertyCollection& properties) override
    {
        if (refuseProperties) return E_INVALIDARG;
        received = properties;
        return S_OK;
    }
    // The movement stack asks this around its Update. A test sets finished on the pushed
    // controller and the next Update takes it off the stack.
    bool IsFinished() const override { return finished; }
    HRESULT Update(float, const MovementUpdateInput&, std::uint32_t, double, bool, MovementUpdateState&) override
    {
        ++updates;
        return S_OK;
    }
    PropertyCollection received;
    int updates = 0;
    bool finished = false;
    // Static because the class factory makes the controller inside Activate: a test has no object
    // to configure beforehand. The value outlasts a test, so SetUp puts it back to false.
    static bool refuseProperties;
};
bool TestController::refuseProperties = false;

// {6A1C55F2-0B9E-4D3A-8C11-5D0E3A9B7702}: filed for a type, but no factory makes it.
constexpr CLSID kMissingClass = MakeGuid(0x6A1C55F2, 0x0B9E, 0x4D3A, 0x8C11, 0x5D0E3A9B7702ull);

// Map 25 of the data set names the defaults of the walking type, and of a type whose defaults
// are missing from the files.
constexpr DID kMap25 = 0x28000025;
// Has a row in map 25, but nothing is stored under the data id that the row names. Type 6 fails
// one step earlier, at the missing row.
constexpr std::uint32_t kLostType = 9;
constexpr DID kLostDefaults = 0x78000009;

// Builds the chain that SetControllerType follows: the master map leads to map 25, map 25 turns a
// controller type into a data id, and that id names a stored property object. For type 5 the chain
// ends at Speed 4.0 and Grip 0.5.
void PutControllerDefaults(proptest::PropertyTestWorld& world)
{
    dbtest::DIDMapContent master;
    // This content is stored under the master map's own id, so the rows for maps 15 and 7 are
    // written again beside the new one.
    master.dids1 = {
        {15, proptest::kMap15}, {7, proptest::kMap7}, {PhysicsControllerScriptNode::kDefaultPropertiesMap, kMap25}};
    world.store.Put(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
    dbtest::DIDMapContent map25;
    map25.dids1 = {{kWalkType, kWalkDefaults}, {kLostType, kLostDefaults}};
    world.store.Put(kMap25, dbtest::WriteDIDMap(kMap25, map25));
    PropertyCollection defaults;
    PropertyValue speed(kSpeed);
    speed.SetFloat(4.0f);
    defaults.Set(speed);
    PropertyValue grip(kGrip);
    grip.SetFloat(0.5f);
    defaults.Set(grip);
    world.store.Put(kWalkDefaults, proptest::WriteDBProperties(kWalkDefaults, defaults));
    // Comes last, once both maps and the defaults are in the store. A master map loaded earlier
    // would still lack the row for map 25.
    ReloadDBObject(proptest::kMasterDIDMap, 73);
}

// A running script of a given script id.
struct ScriptHost final : scriptruntime_test::RecordingHost {
    // Starts as the script that player physics accepts by default, so only tests that change it
    // meet the wrong-script refusal.
    std::uint32_t scriptId = PlayerPhysicsScriptNode::kDefaultPlayerPhysicsScript;
    std::uint32_t GetRunningScriptId() const override { return scriptId; }
};

// Stands in for the accumulator that the impulse node hands its result to. It moves nothing and
// keeps one list per kind, so a test can tell both that an impulse arrived and by which call. The
// entity pointers are borrowed.
struct RecordingImpulses final : ScriptImpulseAccumulator {
    void AddControlImpulse(WorldEntity* entity, const Vec3& impulse) override { control.push_back({entity, impulse}); }
    void AddPhysicsImpulse(WorldEntity* entity, const Vec3& impulse) override { physics.push_back({entity, impulse}); }
    std::vector<std::pair<WorldEntity*, Vec3>> control;
    std::vector<std::pair<WorldEntity*, Vec3>> physics;
};

// The report hook is a plain function pointer without a context argument, so the collected lines
// live in a static shared by all tests. SetUp clears them.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}
void Collect(const char* text)
{
    Reports().emplace_back(text);
}

// Two entities with property sources, of which only the first has a movement stack and the
// player-physics flag, and a run on that first entity. Tests build a node, wrap it in a Held tree
// and pass it to Activate, then look at the result, the instance, the stack, the recorded impulses
// and the counters.
class MovementNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // Empty, as TearDown leaves them: an earlier test of the program may have kept types.
        ResetScriptTypeRegistries();
        // The hook is process-wide, as are the registries, the counters and the impulse
        // accumulator, which is why SetUp and TearDown both handle such state.
        SetScriptNodeReportHook(&Collect);
        Reports().clear();
        Define(ScriptNode::kDrivenPropertiesProperty, PropertyType::Array, "DrivenProperties");
        Define(ScriptNode::kScriptletDrivenProperty, PropertyType::Array, "ScriptletDrivenProperties");
        Define(ScriptNode::kDrivenElementProperty, PropertyType::Struct, "DrivenProperty");
        Define(ScriptNode::kProbabilityProperty, PropertyType::Float, "Probability");
        // Tests compare the counters with exact numbers such as 1u or 3u, so counts left by an
        // earlier test would fail them.
        ResetScriptMovementNodeCounts();
        ControllerTypeClasses::ResetForTesting();
        // TearDown does not undo the factory registration, so every later SetUp arrives here with
        // the class already filed.
        RegisterClassFactoryOnce<TestController>(TestController::ClassId);
        ControllerTypeClasses::Register(kWalkType, TestController::ClassId);
        ControllerTypeClasses::Register(kBareType, TestController::ClassId);
        ControllerTypeClasses::Register(kBrokenType, kMissingClass);
        // controllersThatCannotBeMadeOrSet ends with this flag set to true. Without the reset each
        // later test that pushes a controller would be refused.
        TestController::refuseProperties = false;
        Define(PlayerPhysicsScriptNode::kPlayerPhysicsScriptProperty, PropertyType::UInt32, "PlayerPhysicsScript");
        Define(kSpeed, PropertyType::Float, "Speed");
        Define(kGrip, PropertyType::Float, "Grip");
        // Speed and Grip have their definitions by now; the stored defaults use both ids.
        PutControllerDefaults(containers.world.properties);
        for (const InstanceID id : {kObject, kOther}) {
            WorldEntity* entity = containers.Make(id);
            ASSERT_NE(nullptr, entity);
            auto* source = new EntityPropertySource();
            ASSERT_TRUE(entity->AttachComponent(source));
            // Drops the reference that came with new. The entity holds its own from
            // AttachComponent, and the movement stack below is handed over in the same way.
            source->Release();
            EntityProperties::RegisterComponent(entity, 24);
            entities.push_back(entity);
        }
        // kOther gets no stack, so a test that pushes a controller has to run on kObject.
        MovementControllerComponent* stack = nullptr;
        ASSERT_EQ(S_OK, MovementControllerComponent::CreateMovementControllerComponent(&stack));
        ASSERT_TRUE(entities[0]->AttachComponent(stack));
        stack->Release();
        // Without this flag the player physics node answers S_FALSE and pushes nothing;
        // playerPhysicsRefusals clears it to show that.
        entities[0]->stateFlags |= PlayerPhysicsScriptNode::kPlayerPhysicsEntityFlag;
        ScriptRunContext::Create(run, kObject, ScriptRunParams());
        // Registers the address of a fixture member. TearDown has to clear it before the fixture
        // dies, or the global would point at a destroyed object.
        SetScriptImpulseAccumulator(&impulses);
    }
    void TearDown() override
    {
        // Goes first, while the graph node and the entities still exist: stopping a player physics
        // instance takes its controller off the entity's stack.
        nodetest::StopHeld(instance);
        graph = nullptr;
        SetScriptImpulseAccumulator(nullptr);
        ControllerTypeClasses::ResetForTesting();
        ResetScriptTypeRegistries();
        SetScriptNodeReportHook(nullptr);
    }
    // Files both the definition and the name in the process-wide master property table. It is
    // static because it touches no fixture state.
    static void Define(PropertyID id, PropertyType type, const char* name)
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(id, type));
        table->Names().SetName(id, RefString(name));
    }
    MovementControllerComponent* Stack() const { return GetMovementControllerComponent(entities[0]); }
    // Null means either an empty stack or a first controller of another class. The count is
    // checked first so that an empty stack is never indexed.
    TestController* Pushed() const
    {
        return Stack()->GetControllerCount() == 0 ? nullptr : dynamic_cast<TestController*>(Stack()->GetController(0));
    }
    // Activates the tree with target ports (type, ids) on a graph node beside it.
    HRESULT Activate(ScriptTreeNode* tree,
                     const std::vector<std::pair<std::uint32_t, std::vector<InstanceID>>>& ports = {})
    {
        // Each call makes a new graph node for the tree's definition, so ports given to one
        // activation do not carry over to the next.
        graph.Adopt(new ScriptGraphNode(tree->GetDefinition()));
        // A pair with an empty id list still adds a port. For the impulse node that differs from
        // having no port: the first names nobody and is refused, the second falls back to the
        // run's object.
        for (const auto& [type, ids] : ports) {
            auto* port = new scriptruntime_test::TargetPort(type, ids);
            graph->AddPort(port);
            port->Release();
        }
        ScriptNodeContext context(nullptr, 0, graph.Get(), &host);
        context.treeNode.Assign(tree);
        context.definition = tree->GetDefinition();
        // Starts as a failure so that a node which never writes its result cannot pass for one
        // that succeeded.
        HRESULT result = E_FAIL;
        // Ends what the previous activation left running before the pointer is overwritten, so a
        // test may call Activate several times on one tree without leaking an instance or leaving
        // its controller on the stack.
        nodetest::StopHeld(instance);
        // The result and the instance both come back through references. Nodes that finish at once
        // leave the instance null.
        dynamic_cast<ScriptNode*>(tree->GetDefinition())->Activate(result, run, context, instance);
        return result;
    }
    PlayerPhysicsScriptNode* PlayerNode(std::uint32_t type = kWalkType)
    {
        // The caller owns the node until it goes into a Held tree. The check is an EXPECT because
        // gtest's fatal assertions need a function that returns void.
        auto* node = new PlayerPhysicsScriptNode();
        EXPECT_TRUE(node->SetControllerType(type));
        return node;
    }

    // The run outlives the entities, whose movement stacks may hold its instances.
    ScriptHost host;
    entitytest::ContainerWorld containers;
    // Borrowed pointers in the order of creation; the container world owns the entities.
    std::vector<WorldEntity*> entities;
    RecordingImpulses impulses;
    ScriptRunContext::Holder run;
    ScriptRef<ScriptGraphNode> graph;
    // A counted reference held as a raw pointer. StopHeld stops and releases it; a test that
    // releases it by hand must also set it to null, because TearDown calls StopHeld again.
    ScriptNodeInstance* instance = nullptr;
};

// One suite per node family, all on the same world.
class MovementNodeTypes : public MovementNodes {};
class PhysicsControllerNodes : public MovementNodes {};
class PlayerPhysicsNode : public MovementNodes {};
class MoveToNode : public MovementNodes {};
class PhysicsImpulseNode : public MovementNodes {};

// Serialize works in both directions and the archive decides which, so this and ReadInto run the
// same method. The bytes are copied out because the archive ends with this function.
std::vector<std::uint8_t> Written(DescribedObject& object)
{
    MemoryArchive archive;
    archive.InitForWrite();
    object.Serialize(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// The error state comes back through failed. Callers set it to true beforehand, so it has to be
// actively cleared for their check to pass.
void ReadInto(DescribedObject& object, const std::vector<std::uint8_t>& bytes, bool& failed)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    object.Serialize(archive);
    failed = archive.IsInError();
}

float FloatOf(const PropertyCollection& properties, PropertyID id)
{
    // No test stores -1, so a property that is missing cannot be mistaken for a real value.
    float value = -1.0f;
    properties.GetFloat(id, value);
    return value;
}

// ---- registration

TEST_F(MovementNodeTypes, theFourTypesRegisterOnceAheadOfTheTypeTable)
{
    EXPECT_EQ(4u, RegisterScriptMovementNodeTypes());
    // The second call finds the four types already filed and adds none, so callers need not track
    // whether registration has happened.
    EXPECT_EQ(0u, RegisterScriptMovementNodeTypes());
    for (const std::uint32_t type : {9u, 47u, 51u, 77u}) {
        ScriptNodeDefinition* made = nullptr;
        ASSERT_TRUE(CreateScriptNode(type, made)) << type;
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(type, made->GetTypeId());
        // CreateScriptNode hands the new definition to its caller.
        delete made;
    }
}

TEST_F(MovementNodeTypes, theDescriptionsListTheFieldTablesRowsInOrder)
{
    // A field added to one of these descriptions has to stand at the same place in the field
    // table, or this comparison fails.
    EXPECT_EQ("", CheckDescriptionAgainstTable(*MoveToScriptNode::GetDescription()));
    EXPECT_EQ("", CheckDescriptionAgainstTable(*PhysicsImpulseScriptNode::GetDescription()));
    EXPECT_EQ("", CheckDescriptionAgainstTable(*AIPhysicsScriptNode::GetDescription()));
}

// ---- the controller type and its properties

TEST_F(PhysicsControllerNodes, aNewControllerTypeBringsItsDefaultsAndTheSameTypeKeepsHandEdits)
{
    AIPhysicsScriptNode node;
    EXPECT_EQ(0u, node.GetControllerType());
    EXPECT_EQ(1.0f, node.priority);
    EXPECT_TRUE(node.controllerProperties.IsEmpty());
    // Speed goes 4 (defaults loaded), 9 (hand edit), 9 (type 5 again), 9 (type 0), 4 (type 5 once
    // more). What counts is a change of type, not the type itself, so a detour through type 0
    // loses hand edits on the way back.
    ASSERT_TRUE(node.SetControllerType(kWalkType));
    EXPECT_EQ(4.0f, FloatOf(node.controllerProperties, kSpeed));
    EXPECT_EQ(0.5f, FloatOf(node.controllerProperties, kGrip));
    node.controllerProperties.SetFloat(kSpeed, 9.0f);
    EXPECT_TRUE(node.SetControllerType(kWalkType));
    EXPECT_EQ(9.0f, FloatOf(node.controllerProperties, kSpeed)) << "the same type reloads nothing";
    EXPECT_TRUE(node.SetControllerType(0));
    EXPECT_EQ(0u, node.GetControllerType());
    EXPECT_EQ(9.0f, FloatOf(node.controllerProperties, kSpeed)) << "type 0 leaves the properties";
    EXPECT_TRUE(node.SetControllerType(kWalkType));
    EXPECT_EQ(4.0f, FloatOf(node.controllerProperties, kSpeed)) << "a different type takes its defaults anew";
}

TEST_F(PhysicsControllerNodes, aTypeWithoutDefaultsThatLoadCannotBeSetAndLeavesThePropertiesEmpty)
{
    AIPhysicsScriptNode node;
    // Loads real defaults first; otherwise an empty collection after the failure would prove
    // nothing.
    ASSERT_TRUE(node.SetControllerType(kWalkType));
    EXPECT_FALSE(node.SetControllerType(kBareType)) << "no data id in map 25";
    // A failed change is not a full rollback: the old type 5 stays, but its properties have
    // already been emptied.
    EXPECT_EQ(kWalkType, node.GetControllerType());
    EXPECT_TRUE(node.controllerProperties.IsEmpty());
    // A data id that names nothing loadable fails the same way, every time.
    EXPECT_FALSE(node.SetControllerType(kLostType));
    // The repeat shows that the first failed load leaves nothing behind that a second attempt
    // would take for a success.
    EXPECT_FALSE(node.SetControllerType(kLostType));
    EXPECT_EQ(kWalkType, node.GetControllerType());
}

TEST_F(PhysicsControllerNodes, aReadNodeKeepsExactlyItsArchivedPropertiesWhileACopyStartsFromTheDefaults)
{
    AIPhysicsScriptNode source;
    ASSERT_TRUE(source.SetControllerType(kWalkType));
    // Makes the source differ from the defaults in two ways, one value changed and one missing.
    // Reading must give Speed 7 and no Grip; copying sets the type on the target first, so it
    // gives Speed 7 and Grip 0.5.
    source.controllerProperties.Remove(kGrip);
    source.controllerProperties.SetFloat(kSpeed, 7.0f);
    source.priority = 3.0f;
    source.uniqueId = MakeGuid(0x11223344, 0x5566, 0x7788, 0x99AA, 0xBBCCDDEEFF00ull);
    const std::vector<std::uint8_t> bytes = Written(source);
    AIPhysicsScriptNode read;
    bool failed = true;
    ReadInto(read, bytes, failed);
    ASSERT_FALSE(failed);
    // A locked node takes a controller type without loading defaults, so a node left locked after
    // reading would behave differently on its next change of type.
    EXPECT_FALSE(read.IsLocked());
    EXPECT_EQ(kWalkType, read.GetControllerType());
    EXPECT_EQ(3.0f, read.priority);
    EXPECT_EQ(source.uniqueId, read.uniqueId);
    EXPECT_EQ(7.0f, FloatOf(read.controllerProperties, kSpeed));
    EXPECT_FALSE(read.controllerProperties.Contains(kGrip)) << "reading loads no defaults";
    AIPhysicsScriptNode copy;
    ASSERT_TRUE(source.CopyTo(&copy));
    EXPECT_EQ(7.0f, FloatOf(copy.controllerProperties, kSpeed)) << "the source's values over the defaults";
    EXPECT_EQ(0.5f, FloatOf(copy.controllerProperties, kGrip)) << "the new type's default the source lacks";
}

TEST_F(PhysicsControllerNodes, thePropertiesAndTheUniqueIdTravelInTheArchiveOnly)
{
    AIPhysicsScriptNode node;
    ASSERT_TRUE(node.SetControllerType(kWalkType));
    node.controllerProperties.SetFloat(kSpeed, 7.0f);
    node.priority = 2.0f;
    node.uniqueId = MakeGuid(1, 2, 3, 4, 5);
    PFileNode* root = PFileNode::Create();
    WriteDescribedText(node, root);
    AIPhysicsScriptNode fromText;
    ReadDescribedText(fromText, root);
    // The text tree is reference counted and is needed until ReadDescribedText has finished with
    // it.
    root->Release();
    EXPECT_EQ(2.0f, fromText.priority);
    // The id set above is not zero, so an all-zero id here means that the text carried none.
    EXPECT_EQ(GUID{}, fromText.uniqueId);
    // Rules out only the edited value. Whether the reader ends with the default 4 or with no Speed
    // at all (-1 from FloatOf) is left open.
    EXPECT_NE(7.0f, FloatOf(fromText.controllerProperties, kSpeed));
}

TEST_F(PhysicsControllerNodes, controllerPropertiesJoinTheNodesPropertyOperations)
{
    AIPhysicsScriptNode node;
    ASSERT_TRUE(node.SetControllerType(kWalkType));
    PropertyValue speed(kSpeed);
    speed.SetFloat(2.0f);
    // An id that the controller's properties already contain is applied there, so the default 4
    // becomes 2. Other ids fall through to the node, as Probability does below.
    EXPECT_TRUE(node.ApplyProperty(speed));
    EXPECT_EQ(2.0f, FloatOf(node.controllerProperties, kSpeed));
    PropertyValue probability(ScriptNode::kProbabilityProperty);
    probability.SetFloat(0.25f);
    EXPECT_TRUE(node.ApplyProperty(probability)) << "an id the controller lacks goes to the node";
    EXPECT_EQ(0.25f, node.GetProbability());
    // The fall-through must not also leave a copy among the controller's properties, where it
    // would be handed to the controller.
    EXPECT_FALSE(node.controllerProperties.Contains(ScriptNode::kProbabilityProperty));
    PropertyIDMap ids{23};
    ASSERT_TRUE(node.CollectPropertyIDs(ids));
    // The ids of the controller's properties and of the node itself arrive in one map; neither set
    // replaces the other.
    for (const PropertyID id : {kSpeed, kGrip, ScriptNode::kDrivenPropertiesProperty, ScriptNode::kProbabilityProperty})
        EXPECT_TRUE(ids.Contains(id)) << id;
    PropertyValue out;
    ASSERT_TRUE(node.ExportProperty(kGrip, out));
    float grip = 0.0f;
    EXPECT_TRUE(out.GetFloat(grip));
    EXPECT_EQ(0.5f, grip);
    PropertyCollection all;
    ASSERT_TRUE(node.ExportProperties(all));
    EXPECT_EQ(2.0f, FloatOf(all, kSpeed));
    DataIDSet dids;
    node.CollectDataIds(dids);
    // The defaults object counts as data that the node depends on, identified by its data id
    // together with the type of DBProperties.
    EXPECT_TRUE(dids.Contains(DataID(kWalkDefaults, DBProperties::kDataType)));
}

TEST_F(PhysicsControllerNodes, controllerNodesNameTheirTypeAndTheAIOneOnlyAcknowledges)
{
    RefString text;
    PlayerPhysicsScriptNode player;
    player.GetDisplayText(text);
    EXPECT_STREQ("PlayerPhysics []", text.CStr()) << "no controller type names are loaded";
    AIPhysicsScriptNode ai;
    ai.GetDisplayText(text);
    EXPECT_STREQ("AIPhysics []", text.CStr());
    Held tree(Node(new AIPhysicsScriptNode()));
    EXPECT_EQ(S_OK, Activate(tree.node));
    // S_OK with no instance and an unchanged stack: unlike the player node, this one leaves
    // nothing running that would need a stop.
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(0u, Stack()->GetControllerCount());
}

// ---- player physics

TEST_F(PlayerPhysicsNode, playerPhysicsPushesItsControllerForAsLongAsTheInstanceLives)
{
    PlayerPhysicsScriptNode* node = PlayerNode();
    node->priority = 2.5f;
    // Edited after PlayerNode loaded the defaults. The controller should receive the merged set,
    // Speed 6 from here and Grip 0.5 from the defaults.
    node->controllerProperties.SetFloat(kSpeed, 6.0f);
    Held tree(Node(node));
    ASSERT_EQ(S_OK, Activate(tree.node));
    auto* held = dynamic_cast<PlayerPhysicsNodeInstance*>(instance);
    ASSERT_NE(nullptr, held);
    TestController* pushed = Pushed();
    ASSERT_NE(nullptr, pushed);
    // The instance remembers its controller by the id it has on the stack, which is also what gets
    // saved with the instance.
    EXPECT_EQ(held->controllerId, pushed->GetId());
    EXPECT_EQ(6.0f, FloatOf(pushed->received, kSpeed));
    EXPECT_EQ(0.5f, FloatOf(pushed->received, kGrip));
    // The node's priority becomes the controller's weight on the stack.
    EXPECT_EQ(2.5f, pushed->GetWeight());
    EXPECT_EQ(1u, GetPlayerPhysicsNodeCounts().pushed);
    nodetest::StopHeld(instance);
    EXPECT_EQ(0u, Stack()->GetControllerCount()) << "the stop takes the controller off";
}

TEST_F(PlayerPhysicsNode, theStacksMovementStepsRunThePushedController)
{
    Held tree(Node(PlayerNode()));
    ASSERT_EQ(S_OK, Activate(tree.node));
    TestController* pushed = Pushed();
    ASSERT_NE(nullptr, pushed);
    // Two steps, so the controller counts two updates. It reports that it is not finished, which
    // is why it is still on the stack afterwards.
    for (double time : {0.1, 0.2}) {
        HRESULT out = E_FAIL;
        MovementUpdateState state;
        Stack()->Update(out, 0.1f, MovementUpdateInput{}, 0, time, true, state);
    }
    EXPECT_EQ(2, pushed->updates);
    EXPECT_EQ(1u, Stack()->GetControllerCount());
}

TEST_F(PlayerPhysicsNode, aStopThatKeepsChangesLeavesTheController)
{
    Held tree(Node(PlayerNode()));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    std::int32_t result = 0;
    // Called directly because StopHeld would be an ordinary stop, and that removes the controller.
    // The keep-changes reason is what makes the difference.
    instance->Stop(&result, ScriptNodeInstance::kReasonKeepChanges);
    ASSERT_EQ(1u, Stack()->GetControllerCount());
    // Whoever keeps the controller takes it off later; the instance only waits for that.
    EXPECT_TRUE(Stack()->RemoveController(Pushed()->GetId()));
    // The instance is already stopped, so only its reference is given up. Setting the pointer to
    // null keeps TearDown from stopping it again.
    instance->Release();
    instance = nullptr;
}

TEST_F(PlayerPhysicsNode, aControllerThatEndsFinishesItsInstance)
{
    Held tree(Node(PlayerNode()));
    ASSERT_EQ(S_OK, Activate(tree.node));
    ASSERT_NE(nullptr, instance);
    // Nothing calls Stop in this test. The stack's next Update drops the finished controller, and
    // that removal alone brings the instance to its stopped and finished state.
    Pushed()->finished = true;
    HRESULT out = E_FAIL;
    MovementUpdateState state;
    Stack()->Update(out, 0.1f, MovementUpdateInput{}, 0, 1.0, true, state);
    EXPECT_EQ(0u, Stack()->GetControllerCount());
    EXPECT_TRUE(instance->IsStopped());
    EXPECT_TRUE(dynamic_cast<PlayerPhysicsNodeInstance*>(instance)->IsFinished());
    EXPECT_EQ(1u, GetPlayerPhysicsNodeCounts().ended);
}

TEST_F(PlayerPhysicsNode, playerPhysicsRefusals)
{
    Held tree(Node(PlayerNode()));
    // An entity player physics does not drive: nothing done, and 1 in this client.
    entities[0]->stateFlags &= ~PlayerPhysicsScriptNode::kPlayerPhysicsEntityFlag;
    // S_FALSE rather than an error: an entity without the flag is a normal case, counted apart
    // from the failures.
    EXPECT_EQ(S_FALSE, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, GetPlayerPhysicsNodeCounts().notDriven);
    entities[0]->stateFlags |= PlayerPhysicsScriptNode::kPlayerPhysicsEntityFlag;
    // Outside the entity's player-physics script: 12 by default, else property 2717.
    host.scriptId = 30;
    // The host now reports script 30 while the entity has no property of its own, so the default
    // 12 applies and the activation fails.
    EXPECT_EQ(E_FAIL, Activate(tree.node));
    PropertyValue script(PlayerPhysicsScriptNode::kPlayerPhysicsScriptProperty);
    script.SetUInt(30);
    ASSERT_TRUE(EntityProperties::Set(entities[0], script));
    EXPECT_EQ(S_OK, Activate(tree.node)) << "the entity names script 30 as its own";
    nodetest::StopHeld(instance);
    // The property replaces the default instead of adding to it: with 30 named, script 12 is
    // refused too. That makes two wrong-script refusals.
    host.scriptId = 12;
    EXPECT_EQ(E_FAIL, Activate(tree.node));
    EXPECT_EQ(2u, GetPlayerPhysicsNodeCounts().wrongScript);
    EXPECT_EQ(0u, Stack()->GetControllerCount());
    // No entity.
    ScriptRunContext::Create(run, kAbsent, ScriptRunParams());
    // With no entity the node reports a bad argument; compare S_FALSE for an entity that exists
    // but is not driven.
    EXPECT_EQ(E_INVALIDARG, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
}

TEST_F(PlayerPhysicsNode, controllersThatCannotBeMadeOrSetLeaveNothingBehind)
{
    // One case for each point where a push can fail: no class for the type, a class that cannot be
    // made, and a controller that is made but refuses its properties. In the last case the new
    // controller must not stay on the stack.
    struct Case {
        std::uint32_t type;
        bool refuse;
        HRESULT expected;
    };
    for (const Case c : {Case{kUnknownType, false, E_INVALIDARG}, Case{kBrokenType, false, E_FAIL},
                         Case{kWalkType, true, E_INVALIDARG}}) {
        auto* node = new PlayerPhysicsScriptNode();
        // Types 7 and 8 have no row in map 25, so an unlocked node would reject them and keep type
        // 0. Locking lets the type be set without defaults, and the failure then happens in
        // Activate, where this test wants it.
        node->SetLocked(true);
        node->SetControllerType(c.type);
        node->SetLocked(false);
        // Has to be set before Activate, since the controller is made and given its properties in
        // that one call.
        TestController::refuseProperties = c.refuse;
        Held tree(Node(node));
        EXPECT_EQ(c.expected, Activate(tree.node)) << c.type;
        EXPECT_EQ(nullptr, instance) << c.type;
        EXPECT_EQ(0u, Stack()->GetControllerCount()) << c.type;
    }
    EXPECT_EQ(3u, GetPlayerPhysicsNodeCounts().failed);
}

TEST_F(PlayerPhysicsNode, thePlayerPhysicsInstanceSavesItsControllersId)
{
    // An empty context is enough because neither instance is started; they are only written and
    // read.
    ScriptNodeContext context;
    auto* saved = new PlayerPhysicsNodeInstance(run, context);
    // Four different bytes, so that a lost or swapped byte shows in the value read back.
    saved->controllerId = 0x01020304;
    saved->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    saved->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    auto* read = new PlayerPhysicsNodeInstance(run, context);
    MemoryArchive reader(writer.GetWrittenSlice());
    read->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(0x01020304u, read->controllerId);
    // These two never went into the fixture's instance pointer, so TearDown does not release them.
    saved->Release();
    read->Release();
}

// ---- move-to

TEST_F(MoveToNode, aMoveToNodeStartsWithItsDefaultsAndSummarisesItsMoveAndTurn)
{
    MoveToScriptNode node;
    EXPECT_TRUE(node.move && node.turn && node.faceTargetAtEndOfMove && node.failWhenMovementFrozen &&
                node.usePathplanning && node.updatePosition && node.moveRandomly);
    EXPECT_FALSE(node.persistent || node.restrictToForwardMovement || node.alignToTargetHeading || node.isMoveVirtual ||
                 node.subscribeToDynamicAvoidance || node.noHardDestination || node.allowWaterMovement ||
                 node.stayInZone || node.matchTargetVelocity || node.findLineOfSight ||
                 node.goStraightIfPathPlanningFails);
    EXPECT_EQ(-1.0f, node.timeOut);
    EXPECT_EQ(1.0f, node.speedMultiplier);
    EXPECT_EQ(100.0f, node.failureDistance);
    EXPECT_EQ(0.0f, node.minDistance);
    EXPECT_EQ(1.0f, node.maxDistance);
    EXPECT_EQ(10.0f, node.distanceLostBeforeFailure);
    EXPECT_EQ(15.0f, node.turnSuccess);
    EXPECT_EQ(0u, node.losEtherealToTypes);
    // An unset position is not all zeros: its block is 255 and its cell is invalid.
    // theTargetPositionHasNoTextForm uses this to recognise a position that was never read.
    EXPECT_EQ(255, node.moveToPosition.blockX);
    EXPECT_EQ(CellInvalid, node.moveToPosition.cell);
    struct Case {
        bool persistent, move, turn;
        const char* text;
    };
    // The persistent flag picks [P] or [L]; move and turn pick the words, joined by a plus sign
    // when both are set. With neither, the text says None instead of ending after the mark.
    for (const Case c : {Case{false, true, true, "[L]  MoveTo + TurnTo"}, Case{true, false, true, "[P]  TurnTo"},
                         Case{false, true, false, "[L]  MoveTo"}, Case{false, false, false, "[L]  None"},
                         Case{true, false, false, "[P]  None"}}) {
        node.persistent = c.persistent;
        node.move = c.move;
        node.turn = c.turn;
        RefString text;
        node.GetDisplayText(text);
        EXPECT_STREQ(c.text, text.CStr());
    }
}

TEST_F(MoveToNode, moveToDeclaresItsFourPortsAndMakesStatePortsOfKind17)
{
    MoveToScriptNode node;
    const Buffer<ScriptPortSlot>* slots = node.GetPortSlots();
    ASSERT_NE(nullptr, slots);
    ASSERT_EQ(4u, slots->Count());
    // The three arrays run in parallel, one column per slot. Slot 2, for example, is a transition
    // port of type 17 with a maximum of -1, where the other slots have 1.
    const std::uint32_t kinds[] = {ScriptPortSlot::kTarget, ScriptPortSlot::kTarget, ScriptPortSlot::kTransition,
                                   ScriptPortSlot::kTransition};
    const std::uint32_t types[] = {25, 21, 17, 6};
    const std::int32_t limits[] = {1, 1, -1, 1};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kinds[i], (*slots)[i].kind) << i;
        EXPECT_EQ(types[i], (*slots)[i].type) << i;
        EXPECT_EQ(limits[i], (*slots)[i].maximum) << i;
    }
    ScriptPort* port = nullptr;
    // The node makes a port itself only for the move-to state kind and returns true with a
    // reference that the caller releases. False for another kind means that the node has no
    // special class for it, not that the kind is forbidden.
    ASSERT_TRUE(node.CreateTransitionPort(kScriptPortMoveToState, port));
    EXPECT_NE(nullptr, dynamic_cast<MoveToStateScriptPort*>(port));
    port->Release();
    EXPECT_FALSE(node.CreateTransitionPort(kScriptPortFlow, port)) << "other kinds are plain ports";
    EXPECT_FALSE(node.RunsLocally());
}

TEST_F(MoveToNode, moveToOnlyAcknowledgesAndAnExemptEntityAnswersOne)
{
    Held tree(Node(new MoveToScriptNode()));
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, GetMoveToNodeCounts().acknowledged);
    auto* info = new EntityCreationInfo();
    // The exemption is read from the entity's creation info, so it belongs to the entity and not
    // to the node or the run.
    info->flags = MoveToScriptNode::kScriptMoveExemptFlag;
    entities[0]->SetCreationInfo(info);
    info->Release();
    // Reporting has to be on here, or an empty list would prove nothing. The lines of the first
    // activation are cleared for the same reason.
    SetScriptDebugEnabled(true);
    Reports().clear();
    EXPECT_EQ(S_FALSE, Activate(tree.node));
    // Switched off right after the call because the setting is global and TearDown does not reset
    // it.
    SetScriptDebugEnabled(false);
    EXPECT_TRUE(Reports().empty()) << "nothing is reported for an exempt entity";
    EXPECT_EQ(1u, GetMoveToNodeCounts().exempt);
    ScriptRunContext::Create(run, kAbsent, ScriptRunParams());
    EXPECT_EQ(E_INVALIDARG, Activate(tree.node));
}

TEST_F(MoveToNode, theTargetPositionHasNoTextForm)
{
    MoveToScriptNode node;
    node.moveToPosition.region = 1;
    node.moveToPosition.blockX = 10;
    // The control value: it has a text form and comes back as 30, so the position's defaults below
    // cannot be blamed on a read that did nothing.
    node.turnSuccess = 30.0f;
    PFileNode* root = PFileNode::Create();
    WriteDescribedText(node, root);
    MoveToScriptNode fromText;
    ReadDescribedText(fromText, root);
    root->Release();
    EXPECT_EQ(30.0f, fromText.turnSuccess);
    EXPECT_EQ(0, fromText.moveToPosition.region);
    EXPECT_EQ(255, fromText.moveToPosition.blockX);
}

TEST_F(MoveToNode, moveToFieldsTravelInTheArchive)
{
    MoveToScriptNode node;
    // One field of each shape is filled in: a mask, a position, a vector, a flag and a float. A
    // field read out of step with the write would also upset those that follow it.
    node.losEtherealToTypes = 0x24;
    node.moveToPosition.region = 1;
    node.moveToPosition.blockX = 10;
    node.moveToPosition.blockY = 20;
    node.moveToPosition.cell = CellOutside;
    node.offset = Vec3(1.0f, 2.0f, 3.0f);
    node.stayInZone = true;
    node.turnOffset = 45.0f;
    MoveToScriptNode read;
    bool failed = true;
    // The temporary vector from Written lives until this statement ends, which covers the whole
    // read.
    ReadInto(read, Written(node), failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(0x24u, read.losEtherealToTypes);
    EXPECT_TRUE(read.moveToPosition.SameFields(node.moveToPosition));
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), read.offset);
    EXPECT_TRUE(read.stayInZone);
    EXPECT_EQ(45.0f, read.turnOffset);
}

// ---- physics impulse

TEST_F(PhysicsImpulseNode, aNewImpulseNodeIsAPhysicsImpulseOfNothingAndSaysWhatItGives)
{
    PhysicsImpulseScriptNode node;
    EXPECT_EQ(2u, node.impulseType);
    EXPECT_EQ(Vec3(), node.impulse);
    struct Case {
        std::uint32_t type;
        bool jump;
        const char* text;
    };
    // A negative and a small fraction show that the sign is kept and that three decimals are
    // printed.
    node.impulse = Vec3(1.0f, -2.5f, 0.125f);
    node.airTime = 1.5f;
    // The type chooses the name, and a type outside the table is still described instead of
    // failing. For a jump the text gives the air time, 1.5 here, and leaves the vector out.
    for (const Case c : {Case{1, false, "Control Impulse [1.000, -2.500, 0.125]"},
                         Case{2, false, "Physics Impulse [1.000, -2.500, 0.125]"},
                         Case{3, false, "Undefined Impulse [1.000, -2.500, 0.125]"},
                         Case{2, true, "Physics ImpulseImpulse [1.500 sec]"}}) {
        node.impulseType = c.type;
        node.isJump = c.jump;
        RefString text;
        node.GetDisplayText(text);
        EXPECT_STREQ(c.text, text.CStr());
    }
    const Buffer<ScriptPortSlot>* slots = node.GetPortSlots();
    ASSERT_NE(nullptr, slots);
    ASSERT_EQ(2u, slots->Count());
    EXPECT_EQ(19u, (*slots)[0].type);
    EXPECT_EQ(8u, (*slots)[1].type);
}

TEST_F(PhysicsImpulseNode, aJumpOfGravityTenAndOneSecondGivesTwelveUpwards)
{
    auto* node = new PhysicsImpulseScriptNode();
    node->isJump = true;
    node->expectedGravity = 10.0f;
    node->airTime = 1.0f;
    // Present only to be ignored: a jump works out its own impulse from gravity and air time, so x
    // and y come out as 0 and not 5.
    node->impulse = Vec3(5.0f, 5.0f, 5.0f);
    Held tree(Node(node));
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(nullptr, instance) << "the impulse is handed over at once";
    ASSERT_EQ(1u, impulses.physics.size());
    EXPECT_EQ(entities[0], impulses.physics[0].first);
    EXPECT_FLOAT_EQ(0.0f, impulses.physics[0].second.x);
    EXPECT_FLOAT_EQ(0.0f, impulses.physics[0].second.y);
    EXPECT_FLOAT_EQ(12.0f, impulses.physics[0].second.z);
    EXPECT_TRUE(impulses.control.empty());
    EXPECT_EQ(1u, GetPhysicsImpulseNodeCounts().applied);
}

TEST_F(PhysicsImpulseNode, anImpulseIsScaledByTheRunsIntensityAndGoesByItsType)
{
    auto* node = new PhysicsImpulseScriptNode();
    node->impulse = Vec3(2.0f, 0.0f, -4.0f);
    node->impulseType = PhysicsImpulseScriptNode::kControlImpulse;
    Held tree(Node(node));
    // Intensity belongs to the run and scales every component: (2, 0, -4) times 0.5 gives (1, 0,
    // -2).
    run->SetIntensity(0.5f);
    EXPECT_EQ(S_OK, Activate(tree.node));
    ASSERT_EQ(1u, impulses.control.size());
    EXPECT_EQ(Vec3(1.0f, 0.0f, -2.0f), impulses.control[0].second);
    // A type outside the table starts nothing.
    node->impulseType = 3;
    // The tree still owns the node, so changing its type between activations is enough. The answer
    // stays S_OK for an unknown type; only the unchanged lists show that nothing was applied.
    EXPECT_EQ(S_OK, Activate(tree.node));
    EXPECT_EQ(1u, impulses.control.size());
    EXPECT_TRUE(impulses.physics.empty());
}

TEST_F(PhysicsImpulseNode, impulseRunsThatStartNoEffectsAndPortsThatNameNobodyApplyNothing)
{
    auto* node = new PhysicsImpulseScriptNode();
    node->impulse = Vec3(1.0f, 1.0f, 1.0f);
    Held tree(Node(node));
    ScriptRunParams quiet;
    // Stops the node before any impulse is given. It is counted as skipped with S_FALSE, apart
    // from the two refusals below.
    quiet.flags |= PhysicsImpulseScriptNode::kRunFlagNoEffects;
    ScriptRunContext::Create(run, kObject, quiet);
    EXPECT_EQ(S_FALSE, Activate(tree.node));
    // A new run without the flag, so that the refusals below come from the ports and not from the
    // quiet run.
    ScriptRunContext::Create(run, kObject, ScriptRunParams());
    // The port is there but lists no ids. This must fail and not fall back to the run's object, as
    // a missing port would.
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{PhysicsImpulseScriptNode::kTargetPort, {}}}));
    EXPECT_EQ(E_FAIL, Activate(tree.node, {{PhysicsImpulseScriptNode::kImpulserPort, {}}}));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(impulses.physics.empty());
    EXPECT_EQ(1u, GetPhysicsImpulseNodeCounts().skipped);
    EXPECT_EQ(2u, GetPhysicsImpulseNodeCounts().refused);
}

TEST_F(PhysicsImpulseNode, anImpulseOnAnotherObjectOrFromOneGivesNoImpulseOfItsOwn)
{
    auto* node = new PhysicsImpulseScriptNode();
    node->impulse = Vec3(1.0f, 1.0f, 1.0f);
    Held tree(Node(node));
    // Whichever port is absent stands for the run's object. Here the target is kOther and the
    // impulser kObject; the next line swaps them. Both times the two differ, so the node succeeds,
    // applies nothing and counts the case under others.
    EXPECT_EQ(S_OK, Activate(tree.node, {{PhysicsImpulseScriptNode::kTargetPort, {kOther}}}));
    EXPECT_EQ(S_OK, Activate(tree.node, {{PhysicsImpulseScriptNode::kImpulserPort, {kOther}}}));
    EXPECT_TRUE(impulses.physics.empty());
    EXPECT_EQ(2u, GetPhysicsImpulseNodeCounts().others);
    // An impulser named by its port that is also the target gives that object the impulse.
    EXPECT_EQ(S_OK, Activate(tree.node, {{PhysicsImpulseScriptNode::kTargetPort, {kOther}},
                                         {PhysicsImpulseScriptNode::kImpulserPort, {kOther}}}));
    ASSERT_EQ(1u, impulses.physics.size());
    // What matters is that target and impulser are the same object, not that it is the run's own:
    // the impulse lands on kOther although the run belongs to kObject.
    EXPECT_EQ(entities[1], impulses.physics[0].first);
}

TEST_F(PhysicsImpulseNode, aClientSendsTheImpulseOfAnObjectOutsideItsWorldToTheObjectsHolder)
{
    // The process mode is global. It is saved here and put back before the checks, so a failing
    // check cannot leave later tests in client mode.
    const std::uint32_t mode = GetProcessModeWord();
    SetProcessModeWord(kClientProcessMode);
    auto* node = new PhysicsImpulseScriptNode();
    node->impulse = Vec3(1.0f, 1.0f, 1.0f);
    Held tree(Node(node));
    constexpr InstanceID kElsewhere = 0x0300000000000099ull;
    // Both ports name the same id, so the impulse is the target's own and would be applied if the
    // object were in this world. Being elsewhere, it is sent on and the activation still succeeds.
    EXPECT_EQ(S_OK, Activate(tree.node, {{PhysicsImpulseScriptNode::kTargetPort, {kElsewhere}},
                                         {PhysicsImpulseScriptNode::kImpulserPort, {kElsewhere}}}));
    // One in this world is still applied on the spot.
    EXPECT_EQ(S_OK, Activate(tree.node));
    SetProcessModeWord(mode);
    EXPECT_EQ(1u, GetPhysicsImpulseNodeCounts().sent);
    EXPECT_EQ(1u, GetPhysicsImpulseNodeCounts().applied);
    EXPECT_EQ(0u, GetPhysicsImpulseNodeCounts().missed);
    // Only the second activation, on the run's object, reached the accumulator here; the one that
    // was sent left no entry.
    EXPECT_EQ(1u, impulses.physics.size());
}

TEST_F(PhysicsImpulseNode, theImpulseInstanceSavesItsTarget)
{
    PhysicsImpulseScriptNode node;
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.definition = &node;
    auto* started = new PhysicsImpulseScriptInstance(run, context);
    // Started by hand, without the node's Activate, because an impulse node leaves no instance
    // behind that could be saved.
    ASSERT_EQ(S_OK, started->Start());
    EXPECT_EQ(kObject, started->GetTarget()) << "without a target port the run's object";
    started->id = 1;
    MemoryArchive writer;
    writer.InitForWrite();
    started->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    // SetUp emptied the registries, so the types have to be filed again before an instance can be
    // made from a type id alone.
    RegisterScriptMovementNodeTypes();
    InstallScriptNodeRuntime();
    ScriptNodeInstance* made = nullptr;
    ASSERT_TRUE(CreateScriptNodeInstance(PhysicsImpulseScriptNode::kTypeId, made));
    auto* restored = dynamic_cast<PhysicsImpulseScriptInstance*>(made);
    ASSERT_NE(nullptr, restored);
    MemoryArchive reader(writer.GetWrittenSlice());
    restored->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    // The restored instance was never started, so its target can only have come from the archive.
    EXPECT_EQ(kObject, restored->GetTarget());
    made->Release();
    // This one was started and is therefore stopped as well as released; the restored one needs
    // only its release.
    StopAndReleaseInstance(started);
}

} // namespace movementnodes_test
