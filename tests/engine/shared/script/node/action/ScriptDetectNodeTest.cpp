/*
 * Activates a detection node against a faked physics query and checks which scripts it starts, on
 * which objects and with which parameters. SetUp places four entities in one outdoor cell, gives
 * three of them a component whose scripts append to the list behind Starts(), and installs the
 * fixture's FakeQueries for the node to ask. A test sets the node's fields and the ids to be
 * found, calls Detect, then compares the recorded request and starts. In deferred mode the fake
 * holds the completion back until Answer, so objects can leave the world between request and
 * result. The remaining tests look at the query filter, the display text, the defaults and the
 * stored form of a job without activating a node.
 */
#include "engine/shared/script/node/action/ScriptDetectNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace detectnode_test {

using physicstest::PhysicsTestWorld;

// The last hex digit of an id also places its entity: SetUp adds id & 0xF to 10, so the executor
// stands at x 11, kFirst at 12, kSecond at 13 and kBare at 14.
constexpr InstanceID kExecutor = 0x0300000000000071ull;
constexpr InstanceID kFirst = 0x0300000000000072ull;
constexpr InstanceID kSecond = 0x0300000000000073ull;
// The one entity SetUp leaves without a script component, for the case of a found object that
// cannot run a script.
constexpr InstanceID kBare = 0x0300000000000074ull;
// The three keys double as the source lines of the recording nodes, which is how a start tells
// which script it belongs to.
constexpr std::uint32_t kThisScript = 0x51;
constexpr std::uint32_t kOtherScript = 0x52;
constexpr std::uint32_t kAllScript = 0x53;

// What the started scripts were told, in start order.
struct Started {
    InstanceID entity;
    std::uint32_t script;
    // Held by value, so the parameters of a start can still be read when the run that carried them
    // is over.
    ScriptRunParams params;
};
// A function-local static, because the recording callbacks capture nothing and have no way to
// reach the fixture. It outlives a test, so SetUp clears it.
std::vector<Started>& Starts()
{
    static std::vector<Started> starts;
    return starts;
}

// The physics as the job sees it: the objects each box finds, the rays that are blocked, and
// a deferred query that answers only when told.
class FakeQueries final : public ScriptDetectQueries {
public:
    // Keeps the request for the test to inspect, then offers the found ids in the order given. An
    // id whose entity is no longer in the world is passed over.
    void Detect(const DetectRequest& request, DetectHandler* handler, QueryCompletion* completion) override
    {
        ++queries;
        box = request.box;
        position = request.position;
        time = request.time;
        for (const InstanceID id : found)
            if (WorldEntity* entity = GetEntityByInstanceID(id)) {
                DetectHit hit;
                hit.object = WorldObjectRef::FromEntity(entity);
                // A nonzero answer means reject. A request without a filter gets each found entity
                // reported.
                if (request.filter && request.filter->Test(hit.object) != 0) continue;
                handler->OnDetect(hit);
            }
        if (completion == nullptr) return;
        // The hits have gone to the handler by now; deferring holds back the completion alone.
        // That leaves a gap in which a hit object can be destroyed before the results are worked
        // on.
        if (deferred)
            waiting = completion;
        else
            completion->OnQueryDone(0, nullptr);
    }
    // Compares x alone, and exactly, so a blocked position has to be built from the same numbers
    // as the target's own: an entry at x 12.0 blocks the ray to kFirst.
    bool IsRayBlocked(const Position&, const Position& to, ObjectFilter*) override
    {
        ++rays;
        for (const Position& at : blockedAt)
            if (at.frame.origin.x == to.frame.origin.x) return true;
        return false;
    }
    void Answer()
    {
        QueryCompletion* completion = waiting;
        // Cleared before the call, so a completion that leads to a further deferred query can
        // leave its own pointer here, and a second Answer finds nothing to do.
        waiting = nullptr;
        if (completion != nullptr) completion->OnQueryDone(0, nullptr);
    }
    std::vector<InstanceID> found;
    std::vector<Position> blockedAt;
    bool deferred = false;
    // Null when no answer is owed. The fake takes no reference on the completion it keeps here.
    QueryCompletion* waiting = nullptr;
    AxisBox box;
    Position position;
    double time = 0.0;
    int queries = 0;
    int rays = 0;
};

// A value that is no array fails the running test but does not end it, so the caller's own
// comparison still runs.
std::uint32_t ArraySize(const PropertyValue& list)
{
    std::uint32_t size = 0;
    EXPECT_TRUE(list.GetArraySize(size));
    return size;
}

// The world is declared first and so is destroyed last, after the run and the fake queries that
// were used with it.
class DetectNodes : public testing::Test {
protected:
    void SetUp() override
    {
        nodetest::RegisterTestNodeType();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        Define(DetectionJob::kDetectedProperty, PropertyType::InstanceID, "DetectedObject");
        Define(DetectionJob::kExecutorProperty, PropertyType::InstanceID, "DetectingObject");
        Define(DetectionJob::kDetectionTimeProperty, PropertyType::TimeStamp, "DetectionTime");
        Define(DetectionJob::kDetectedListProperty, PropertyType::Array, "DetectedObjects");
        // Scripts() sets this property on each script, so its definition has to be in place before
        // the loop below makes the components.
        Define(kPropertyScriptInstanceLimit, PropertyType::Int, "InstanceLimit");
        for (const InstanceID id : {kExecutor, kFirst, kSecond, kBare}) {
            WorldEntity* entity = world.Make(id);
            // A fatal failure in SetUp makes the framework skip the test body, while TearDown
            // still runs for the entities made so far.
            ASSERT_NE(nullptr, entity);
            // Same cell and same y for all four, with x alone differing, so a position in a
            // recorded request tells which entity it came from.
            PhysicsTestWorld::Physics(entity)->currentPosition =
                PhysicsTestWorld::Outdoor(1, 1, 10.0f + static_cast<float>(id & 0xF), 10.0f);
            if (id != kBare) scripts[id] = Scripts(entity);
        }
        // The node now points at a member of this fixture, so TearDown has to take it away again
        // before the fixture is gone.
        SetScriptDetectQueries(&queries);
        Starts().clear();
        ResetScriptActionNodeCounts();
        // The run belongs to the executor and starts with default parameters; Detect uses it for
        // each activation of the test.
        ScriptRunContext::Create(run, kExecutor, ScriptRunParams());
    }
    void TearDown() override
    {
        // Taken away first, so nothing that ends during the steps below can still ask the fake.
        SetScriptDetectQueries(nullptr);
        for (auto& [id, component] : scripts) {
            // An object a test destroyed took its component down with it.
            if (WorldEntity* entity = GetEntityByInstanceID(id)) {
                component->OnEntityDestruction(nullptr, 0);
                entity->DetachComponent(ScriptComponent::kComponentType);
            }
            // Drops the reference Scripts() returned from new. It is owed whether or not the
            // entity still exists, so it stands outside the condition.
            component->Release();
        }
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // A script component whose three scripts each record how they were started.
    static ScriptComponent* Scripts(WorldEntity* entity)
    {
        auto* component = new ScriptComponent();
        EXPECT_TRUE(entity->AttachComponent(component));
        auto* table = new MergedScriptTable();
        for (const std::uint32_t key : {kThisScript, kOtherScript, kAllScript}) {
            auto* node = new nodetest::TestNode();
            node->runMode = ScriptNodeDefinition::kRunCompletesWithChildren;
            // The callback below has no captures, so the key travels in the node itself and is
            // read back from the source line.
            node->SetSourceLine(static_cast<std::int32_t>(key));
            node->onActivate = [](HRESULT& result, ScriptRunContext::Holder& r, const ScriptNodeContext& context,
                                  ScriptNodeInstance*& instance) {
                const auto* self = dynamic_cast<const ScriptNode*>(context.definition);
                Starts().push_back({r->GetEntity(), static_cast<std::uint32_t>(self->GetSourceLine()), r->GetParams()});
                // Success without an instance: the start is recorded and nothing keeps running
                // that a test would have to stop.
                instance = nullptr;
                result = S_OK;
            };
            auto* root = new ScriptTreeNode();
            root->SetDefinition(node);
            // Each found object starts the executor's script once more.
            PropertyCollection properties;
            properties.SetInt(kPropertyScriptInstanceLimit, 16);
            table->SetOwnScript(key, {root}, properties);
        }
        component->SetScriptTable(table);
        // The component holds the table from here on, so the reference from new is given up. The
        // component's own reference, in contrast, goes to the caller.
        table->Release();
        component->MarkConstructed(entity);
        return component;
    }
    // Activates the node directly on the fixture's run, with a graph node when the test needs
    // target ports. Whatever the result, the node must leave no instance behind, since its work
    // goes on in a job of its own.
    HRESULT Detect(DetectScriptNode& node, ScriptGraphNode* graph = nullptr)
    {
        ScriptNodeContext context(nullptr, 0, graph, &host);
        context.definition = &node;
        // Starts as a failure code, so an activation that never wrote its result could not pass
        // for a success.
        HRESULT result = E_UNEXPECTED;
        ScriptNodeInstance* instance = nullptr;
        node.Activate(result, run, context, instance);
        EXPECT_EQ(nullptr, instance);
        return result;
    }
    // The keys of the scripts started on one entity, in start order, with the starts of other
    // entities left out.
    static std::vector<std::uint32_t> ScriptsOn(InstanceID entity)
    {
        std::vector<std::uint32_t> out;
        for (const Started& s : Starts())
            if (s.entity == entity) out.push_back(s.script);
        return out;
    }

    static void Define(PropertyID id, PropertyType type, const char* name)
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(id, type));
        table->Names().SetName(id, RefString(name));
    }

    PhysicsTestWorld world;
    std::map<InstanceID, ScriptComponent*> scripts;
    FakeQueries queries;
    scriptruntime_test::RecordingHost host;
    ScriptRunContext::Holder run;
};

TEST_F(DetectNodes, withoutATargetPortTheBoxStandsAtTheExecutorWhichIsNeverAmongTheResults)
{
    DetectScriptNode node;
    node.thisObjectId = kThisScript;
    node.otherObjectId = kOtherScript;
    // Four ids are found and two of them count. The executor is dropped by excludeScriptExecutor,
    // which is on by default, and the two that remain cause two starts each, four in all.
    queries.found = {kExecutor, kFirst, kBare, kSecond};
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_EQ(1, queries.queries);
    EXPECT_FLOAT_EQ(11.0f, queries.position.frame.origin.x);
    // The bare object has no script component and is skipped; for each object found the
    // executor's script starts before the found object's.
    ASSERT_EQ(4u, Starts().size());
    EXPECT_EQ(kExecutor, Starts()[0].entity);
    EXPECT_EQ(kFirst, Starts()[1].entity);
    EXPECT_EQ(kExecutor, Starts()[2].entity);
    EXPECT_EQ(kSecond, Starts()[3].entity);
    InstanceID told = 0;
    // Each side is told about the other: the executor's script receives the found object, and the
    // found object's script receives the executor.
    EXPECT_TRUE(Starts()[0].params.properties.GetInstanceID(DetectionJob::kDetectedProperty, told));
    EXPECT_EQ(kFirst, told);
    EXPECT_TRUE(Starts()[1].params.properties.GetInstanceID(DetectionJob::kExecutorProperty, told));
    EXPECT_EQ(kExecutor, told);
    EXPECT_EQ(2u, GetScriptActionNodeCounts().detected);
}

TEST_F(DetectNodes, theRunModeDecidesWhetherAFoundObjectsOwnScriptStartsAndWithWhichFlags)
{
    DetectScriptNode node;
    node.thisObjectId = kThisScript;
    node.otherObjectId = kOtherScript;
    queries.found = {kFirst};
    // Mode 1: the found object holds the script itself, so only the executor's starts.
    run->SetPhase(1);
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_EQ((std::vector<std::uint32_t>{}), ScriptsOn(kFirst));
    EXPECT_EQ((std::vector<std::uint32_t>{kThisScript}), ScriptsOn(kExecutor));
    // Mode 4: both start, flagged as the owner's own script and without a first object.
    Starts().clear();
    run->SetPhase(4);
    ASSERT_EQ(S_OK, Detect(node));
    ASSERT_EQ(2u, Starts().size());
    for (const Started& started : Starts()) {
        EXPECT_NE(0u, started.params.flags & 0x2u) << started.script;
        EXPECT_EQ(kInvalidEntityInstanceID, started.params.target) << started.script;
    }
}

TEST_F(DetectNodes, theAllObjectsScriptGetsTheListInDetectionOrderAndAnEmptyOneWhenNothingPasses)
{
    DetectScriptNode node;
    node.allObjectsId = kAllScript;
    // The higher id comes first here, so a list sorted by id would put kFirst at index 0 and fail
    // the check below.
    queries.found = {kSecond, kFirst};
    ASSERT_EQ(S_OK, Detect(node));
    ASSERT_EQ(1u, Starts().size());
    PropertyValue list;
    ASSERT_TRUE(Starts()[0].params.properties.Get(DetectionJob::kDetectedListProperty, list));
    EXPECT_EQ(2u, ArraySize(list));
    PropertyValue element;
    ASSERT_TRUE(list.GetArrayElement(0, element));
    InstanceID first = 0;
    element.GetInstanceID(first);
    EXPECT_EQ(kSecond, first);

    Starts().clear();
    // Neither of these passes, yet the script for all objects still starts once and gets an array
    // of size 0, not a missing property.
    queries.found = {kExecutor, kBare};
    ASSERT_EQ(S_OK, Detect(node));
    ASSERT_EQ(1u, Starts().size());
    ASSERT_TRUE(Starts()[0].params.properties.Get(DetectionJob::kDetectedListProperty, list));
    EXPECT_EQ(0u, ArraySize(list));
}

TEST_F(DetectNodes, aTargetPortPlacesTheBoxAndAnEmptyOneFails)
{
    DetectScriptNode node;
    node.thisObjectId = kThisScript;
    node.excludeTargetPortEntity = true;
    ScriptRef<ScriptGraphNode> graph;
    graph.Adopt(new ScriptGraphNode(&node));
    auto* port = new scriptruntime_test::TargetPort(kScriptPortTarget, {kSecond});
    graph->AddPort(port);
    // The graph keeps the port alive, so the pointer can still be used below to change its list.
    port->Release();
    queries.found = {kSecond, kFirst, kExecutor};
    ASSERT_EQ(S_OK, Detect(node, graph.Get()));
    // The box now stands at the port's object, kSecond, at x 10 + 3, and no longer at the
    // executor's 11.
    EXPECT_FLOAT_EQ(13.0f, queries.position.frame.origin.x);
    // The port's object is excluded; the executor is only excluded by its own switch.
    EXPECT_EQ((std::vector<std::uint32_t>{kThisScript}), ScriptsOn(kExecutor));
    ASSERT_EQ(1u, Starts().size());
    InstanceID told = 0;
    Starts()[0].params.properties.GetInstanceID(DetectionJob::kDetectedProperty, told);
    EXPECT_EQ(kFirst, told);

    // Changed in place on the port the graph already holds, so the next activation sees a port
    // that names nothing. An invalid id in the list counts as no target either.
    port->list->ids.clear();
    EXPECT_EQ(E_FAIL, Detect(node, graph.Get()));
    port->list->ids = {kInvalidEntityInstanceID};
    EXPECT_EQ(E_FAIL, Detect(node, graph.Get()));
    // Both failures came before the physics was asked: the count is still that of the first,
    // successful activation.
    EXPECT_EQ(1, queries.queries);
}

TEST_F(DetectNodes, lineOfSightNeedsTheSameCellAndAnUnblockedRay)
{
    DetectScriptNode node;
    node.thisObjectId = kThisScript;
    PhysicsTestWorld::Physics(GetEntityByInstanceID(kSecond))->currentPosition =
        PhysicsTestWorld::Outdoor(2, 1, 10.0f, 10.0f);
    // Equal to kFirst's own position, 10 + 2, so the fake reports the ray to it as blocked.
    queries.blockedAt = {PhysicsTestWorld::Outdoor(1, 1, 12.0f, 10.0f)};
    queries.found = {kFirst, kSecond};
    ASSERT_EQ(S_OK, Detect(node));
    // The first is behind something, the second in another landblock.
    EXPECT_TRUE(Starts().empty());
    // Without the line of sight check neither the blocked ray nor the other landblock matters, and
    // both objects are found where they stood before.
    node.useLos = false;
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_EQ(2u, Starts().size());
}

TEST_F(DetectNodes, cornersInEitherOrderMakeTheSameBoxAndNoNumbersMakeNone)
{
    DetectScriptNode node;
    // Minimum and maximum are swapped on each axis; the second activation gives the same corners
    // the right way round and must lead to the same request.
    node.detectBoxMin = Vec3(1, 1, 1);
    node.detectBoxMax = Vec3(-1, -1, -1);
    ASSERT_EQ(S_OK, Detect(node));
    const AxisBox swapped = queries.box;
    const Position swappedAt = queries.position;
    node.detectBoxMin = Vec3(-1, -1, -1);
    node.detectBoxMax = Vec3(1, 1, 1);
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_EQ(swapped.minimum, queries.box.minimum);
    EXPECT_EQ(swapped.maximum, queries.box.maximum);
    EXPECT_EQ(swappedAt.frame.origin, queries.position.frame.origin);
    // An off-centre box stands at its centre.
    node.detectBoxMin = Vec3(0, 2, 0);
    // The corners (0, 2, 0) and (2, 4, 2) have their centre at (1, 3, 1). The box moves there, to
    // x 11 + 1 = 12, and its corners become -1 and 1 around that point.
    node.detectBoxMax = Vec3(2, 4, 2);
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_FLOAT_EQ(12.0f, queries.position.frame.origin.x);
    EXPECT_EQ(Vec3(-1, -1, -1), queries.box.minimum);
    node.detectBoxMax = Vec3(std::nanf(""), 1, 1);
    EXPECT_EQ(E_FAIL, Detect(node));
    // The corner that is not a number is refused before the query, so the count stays at the three
    // good activations.
    EXPECT_EQ(3, queries.queries);
}

TEST_F(DetectNodes, aTinyHeadingKeepsTheTargetsRotationALargerOneKeepsOnlyItsHeading)
{
    Frame tilted;
    tilted.SetHeading(Heading(40.0f));
    tilted.SetPitch(Heading(10.0f));
    PhysicsTestWorld::Physics(GetEntityByInstanceID(kExecutor))->currentPosition.frame.rotation = tilted.rotation;
    DetectScriptNode node;
    // Too small to count as a heading of its own, so the target's rotation is taken over whole,
    // its 10 degrees of pitch included.
    node.detectionHeading = 0.0001f;
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_EQ(tilted.rotation, queries.position.frame.rotation);
    // Large enough to count: it is added to the target's heading of 40 degrees, and the new
    // rotation is made from that heading alone, so the pitch is gone.
    node.detectionHeading = 0.001f;
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_NEAR(40.001f, queries.position.frame.GetHeading().GetDegrees(), 0.01f);
    EXPECT_NEAR(0.0f, queries.position.frame.GetPitch().GetSigned(), 0.01f);
    node.ignoreRotation = true;
    // With the rotation ignored the 90 stands by itself; added to the target's 40 it would have
    // given 130.
    node.detectionHeading = 90.0f;
    ASSERT_EQ(S_OK, Detect(node));
    EXPECT_NEAR(90.0f, queries.position.frame.GetHeading().GetDegrees(), 0.01f);
}

TEST_F(DetectNodes, deferredResultsForObjectsGoneMeanwhileAreDropped)
{
    DetectScriptNode node;
    node.thisObjectId = kThisScript;
    node.allObjectsId = kAllScript;
    queries.deferred = true;
    queries.found = {kFirst, kSecond};
    ASSERT_EQ(S_OK, Detect(node));
    // The request is out and its hits are delivered, but no script may start until the completion
    // is called.
    ASSERT_NE(nullptr, queries.waiting);
    EXPECT_TRUE(Starts().empty());
    // The second object leaves the world before the answer comes.
    GetEntityFactory()->Destroy(GetEntityByInstanceID(kSecond), 0);
    ASSERT_EQ(nullptr, GetEntityByInstanceID(kSecond));
    queries.Answer();
    // The found object's turn comes before the script for all objects, so the list read below
    // belongs to start 1.
    EXPECT_EQ((std::vector<std::uint32_t>{kThisScript, kAllScript}), ScriptsOn(kExecutor));
    PropertyValue list;
    ASSERT_TRUE(Starts()[1].params.properties.Get(DetectionJob::kDetectedListProperty, list));
    EXPECT_EQ(1u, ArraySize(list));
}

TEST_F(DetectNodes, aJobWhoseExecutorLeftDoesNothing)
{
    DetectScriptNode node;
    node.allObjectsId = kAllScript;
    queries.deferred = true;
    queries.found = {kFirst};
    ASSERT_EQ(S_OK, Detect(node));
    GetEntityFactory()->Destroy(GetEntityByInstanceID(kExecutor), 0);
    ASSERT_EQ(nullptr, GetEntityByInstanceID(kExecutor));
    // The script for all objects would start even with an empty list, so its absence here shows
    // that the job gave up for want of its executor.
    queries.Answer();
    EXPECT_TRUE(Starts().empty());
    // Without the executor nothing is asked at all.
    EXPECT_EQ(E_INVALIDARG, Detect(node));
}

TEST_F(DetectNodes, theQueryFilterKeepsDynamicEntitiesAndEntitiesAsAsked)
{
    WorldEntity* moving = world.Make(0x0300000000000075ull, kPhysicsKindMobile, kCreationTypeUniqueDynamicMobile);
    ASSERT_NE(nullptr, moving);
    WorldEntity* still = GetEntityByInstanceID(kFirst);
    // One filter is changed step by step, so each expectation rests on the switches set above it.
    // Test answers 0 to keep an object and 1 to reject it.
    DetectionFilter filter;
    const WorldObjectRef stillRef = WorldObjectRef::FromEntity(still);
    const WorldObjectRef movingRef = WorldObjectRef::FromEntity(moving);
    EXPECT_EQ(0u, filter.Test(stillRef));
    EXPECT_EQ(0u, filter.Test(movingRef));
    // Objects that are no entities are not detectable unless asked for.
    EXPECT_EQ(1u, filter.Test(WorldObjectRef(nullptr, 0, kInvalidEntityInstanceID)));
    filter.rejectNotDetectable = false;
    EXPECT_EQ(0u, filter.Test(WorldObjectRef(nullptr, 0, kInvalidEntityInstanceID)));
    filter.dynamicOnly = true;
    EXPECT_EQ(1u, filter.Test(stillRef));
    EXPECT_EQ(0u, filter.Test(movingRef));
    filter.dynamicOnly = false;
    // The ray's filter lets moving objects through unless they are to be checked.
    filter.passDynamic = true;
    EXPECT_EQ(1u, filter.Test(movingRef));
    // With dynamicOnly off again kFirst would be kept; its id on the ignored list is what rejects
    // it.
    filter.ignored.Add(kFirst);
    EXPECT_EQ(1u, filter.Test(stillRef));
}

TEST(DetectNodeTexts, theScriptsSetAndTheInvalidTarget)
{
    DetectScriptNode node;
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[Invalid Target]", text.CStr());
    node.allObjectsId = 3;
    node.GetDisplayText(text);
    EXPECT_STREQ("RunForAll: ", text.CStr());
    node.thisObjectId = 4;
    node.GetDisplayText(text);
    EXPECT_STREQ("RunOnSelf:  RunForAll: ", text.CStr());
}

TEST(DetectNodeDefaults, theSettingsOfAFreshNode)
{
    // The tests above lean on these values: line of sight and the exclusion of the executor are in
    // force wherever a test does not switch them off.
    const DetectScriptNode node;
    EXPECT_TRUE(node.useLos);
    EXPECT_TRUE(node.synchronized);
    EXPECT_TRUE(node.rejectNotDetectableObjects);
    EXPECT_TRUE(node.excludeScriptExecutor);
    EXPECT_FALSE(node.excludeTargetPortEntity);
    EXPECT_FALSE(node.ignoreRotation);
    EXPECT_EQ(Vec3(), node.detectBoxMin);
}

// The stored form of a job, cut at the use-line-of-sight byte.
TEST(DetectionJobArchive, theJobTravelsWholeAndABoolByteOtherThanZeroOrOneFails)
{
    DetectRequestSettings settings;
    settings.thisObjectId = 9;
    settings.detectBoxMax = Vec3(1, 2, 3);
    settings.useLos = false;
    ScriptRunParams params;
    params.intensity = 0.5f;
    auto* job = new DetectionJob(kExecutor, kFirst, kSecond, params, settings, 2);
    MemoryArchive out;
    out.InitForWrite();
    job->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    // Copied out of the archive, because one byte is overwritten further down before the job is
    // read a second time.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    job->Release();
    // Reads into a job made from invalid ids and default settings, so the values checked below
    // must have come from the bytes. The caller owns the returned job and releases it, also after
    // an error.
    const auto read = [&](const std::vector<std::uint8_t>& from, HRESULT& error) {
        auto* back = new DetectionJob(kInvalidEntityInstanceID, kInvalidEntityInstanceID, kInvalidEntityInstanceID,
                                      ScriptRunParams(), DetectRequestSettings(), 0);
        MemoryArchive in(BufferSlice(from.data(), static_cast<std::uint32_t>(from.size())));
        back->Serialize(in);
        error = in.IsInError() ? in.GetError() : S_OK;
        return back;
    };
    HRESULT error = E_UNEXPECTED;
    DetectionJob* back = read(bytes, error);
    EXPECT_EQ(S_OK, error);
    EXPECT_EQ(kExecutor, back->GetRecord().object);
    EXPECT_EQ(kSecond, back->GetRecord().detectTarget);
    EXPECT_EQ(9u, back->GetRecord().settings.thisObjectId);
    EXPECT_FALSE(back->GetRecord().settings.useLos);
    EXPECT_FLOAT_EQ(3.0f, back->GetRecord().settings.detectBoxMax.z);
    EXPECT_EQ(2u, back->GetRecord().runMode);
    back->Release();

    // The use-line-of-sight byte follows 16 bytes of ids, the parameters, three script words,
    // the rotation byte and the heading.
    MemoryArchive probe;
    probe.InitForWrite();
    // The length of the parameters is not fixed, so a copy is written by itself to measure it.
    ScriptRunParams copy(params);
    copy.Serialize(probe);
    const std::size_t losByte = 16 + probe.GetWrittenSlice().GetLength() + 12 + 1 + 4;
    ASSERT_LT(losByte, bytes.size());
    // The settings were written with useLos off, so a 0 at this place confirms the computed offset
    // before the byte is changed.
    ASSERT_EQ(0u, bytes[losByte]);
    bytes[losByte] = 2;
    back = read(bytes, error);
    EXPECT_EQ(E_FAIL, error);
    back->Release();
}

} // namespace detectnode_test
