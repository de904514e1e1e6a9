/*
 * Checks a script-run request at both ends of its life: as bytes in an archive and as an order
 * executed on the object that holds the script. The archive tests fill a request, write it, read
 * it into a fresh one and then feed in damaged bytes. The execution tests use a fixture that
 * builds one entity with a script component and a one-node script, then start and stop that script
 * by its key. The last tests install a recording route, so that what a run reports to its
 * requester can be examined. That route is shared state outside the fixture, so it is set before
 * the start and cleared before the local recorder dies.
 */
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace runscriptrequest_test {

// Only kObject is ever made into an entity. kRequester stays an id without an object, which lets
// it serve as a missing target and as a requester that can only be reached by message.
constexpr InstanceID kObject = 0x0300000000000051ull;
constexpr InstanceID kRequester = 0x0300000000000052ull;
constexpr std::uint32_t kCalledKey = 0x44;

using Bytes = std::vector<std::uint8_t>;

// An archive error gives an empty vector, so callers read empty as "refused". The flags are added
// to those InitForWrite leaves set, not put in their place.
Bytes Write(NetMessage& message, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(writer.GetFlags() | flags);
    message.Serialize(writer);
    if (writer.IsInError()) return {};
    const BufferSlice slice = writer.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

HRESULT Read(NetMessage& message, const Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    message.Serialize(reader);
    return reader.GetError();
}

// The master property table is reached through a shared Get(), and this runs once per test, so the
// lookup keeps a definition that is already there from being added again.
void DefineRequesterProperty()
{
    if (MasterProperty::Get()->FindDefinition(RunScriptNodeRequest::kRequesterProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(RunScriptNodeRequest::kRequesterProperty, PropertyType::InstanceID));
}

// Takes over the reference that new creates and gives it back at scope end, also when a failed
// ASSERT leaves the test early. Pass it by reference: a copy would share p and release it a second
// time.
template <typename T> struct Ref {
    T* p = new T();
    ~Ref() { p->Release(); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// The small numbers differ from one another (2, 7, 9, 4, 3), so two fields swapped in the archive
// show up as a mismatch. 0.25 and 12.5 are exact in binary and survive the trip unrounded.
// Parameters are left alone, so a caller may set them beforehand.
RunScriptNodeRequest& Filled(RunScriptNodeRequest& request)
{
    request.targetObject = kObject;
    request.sourceObject = kRequester;
    request.node.id = kCalledKey;
    request.node.persistent = false;
    request.node.unbindOnDeath = true;
    request.node.queuingType = 2;
    request.key = ScriptNodeKey{7, 9};
    request.runMode = 4;
    request.params.intensity = 0.25f;
    request.runner = 0x1234;
    request.noRestart = true;
    request.startTime = 12.5;
    request.alreadyRunning = true;
    request.scriptHandle = 3;
    return request;
}

TEST(RunScriptNodeRequestArchive, theFullFormComesBackAndDamagedFormsAreRefused)
{
    proptest::PropertyTestWorld world;
    DefineRequesterProperty();
    Ref<RunScriptNodeRequest> written;
    PropertyValue value(RunScriptNodeRequest::kRequesterProperty);
    ASSERT_TRUE(value.SetInstanceID(kRequester));
    written->parameters.Set(value);
    const Bytes bytes = Write(Filled(*written));
    ASSERT_FALSE(bytes.empty());

    Ref<RunScriptNodeRequest> read;
    ASSERT_EQ(S_OK, Read(*read, bytes));
    EXPECT_EQ(kObject, read->targetObject);
    EXPECT_EQ(kRequester, read->sourceObject);
    EXPECT_EQ(kCalledKey, read->node.id);
    EXPECT_FALSE(read->node.persistent);
    EXPECT_TRUE(read->node.unbindOnDeath);
    EXPECT_EQ(2u, read->node.queuingType);
    EXPECT_EQ(7u, read->key.first);
    EXPECT_EQ(9u, read->key.second);
    EXPECT_EQ(4u, read->runMode);
    EXPECT_FLOAT_EQ(0.25f, read->params.intensity);
    EXPECT_EQ(0x1234u, read->runner);
    EXPECT_TRUE(read->noRestart);
    EXPECT_DOUBLE_EQ(12.5, read->startTime);
    EXPECT_TRUE(read->alreadyRunning);
    EXPECT_EQ(3u, read->scriptHandle);
    EXPECT_TRUE(read->parameters.Contains(RunScriptNodeRequest::kRequesterProperty));
    // Comparing bytes also covers written fields that have no expectation of their own above.
    EXPECT_EQ(bytes, Write(*read)) << "read and written again, the bytes are the same";

    // A compact archive writes nothing.
    EXPECT_TRUE(Write(*written, Archive::kFlagCompact).empty());
    {
        // Here the bytes are good and only the reader's flag differs, so the error comes from the
        // compact form itself and not from the data.
        Ref<RunScriptNodeRequest> compact;
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        reader.SetFlags(reader.GetFlags() | Archive::kFlagCompact);
        compact->Serialize(reader);
        EXPECT_EQ(static_cast<HRESULT>(0x81960005), reader.GetError());
    }
    // Every cut body leaves the archive in error.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // Cuts run from zero bytes to one short of the full length; the full length is left out
        // because it reads back with S_OK. A fresh request each time keeps one failed read from
        // affecting the next.
        Ref<RunScriptNodeRequest> shortRead;
        EXPECT_NE(S_OK, Read(*shortRead, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
            << "cut at " << cut;
    }
    // The last flag bytes (done, already running) are followed by the handle word; a flag byte
    // of 2 is an error.
    Bytes damaged = bytes;
    // The handle takes the last four bytes. In a body of 100 bytes it fills 96 to 99, so size - 5
    // is index 95, the already-running flag.
    damaged[damaged.size() - 5] = 2;
    Ref<RunScriptNodeRequest> bad;
    EXPECT_EQ(E_FAIL, Read(*bad, damaged));
}

TEST(RunScriptNodeRequestArchive, theNodesFieldsTravelWithTheRequest)
{
    RunScriptNode node;
    node.id = 0x55;
    node.persistent = false;
    node.stop = true;
    node.exposeAsScriptLink = true;
    node.queuingType = 1;
    Ref<RunScriptNodeRequest> request;
    request->SetNode(node);
    // Changing the local node after SetNode shows whether the request still refers to it: 0x66
    // must not appear below.
    node.id = 0x66;
    EXPECT_EQ(0x55u, request->node.id) << "the request keeps its own copy";
    EXPECT_FALSE(request->node.persistent);
    EXPECT_TRUE(request->node.stop);
    EXPECT_TRUE(request->node.exposeAsScriptLink);
    EXPECT_EQ(1u, request->node.queuingType);
}

// The object holding the called script, on the side where the request executes.
class RunScriptRequests : public testing::Test {
protected:
    // Property definition, node type, runtime and timer queue are in place before the component
    // exists. The component is marked constructed last, once it is attached and has its table.
    void SetUp() override
    {
        DefineRequesterProperty();
        nodetest::RegisterTestNodeType();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        entity = containers.Make(kObject);
        ASSERT_NE(nullptr, entity);
        scripts = new ScriptComponent();
        ASSERT_TRUE(entity->AttachComponent(scripts));
        auto* table = new MergedScriptTable();
        auto* called = new ScriptTreeNode();
        called->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kCalledKey, {called}, PropertyCollection());
        scripts->SetScriptTable(table);
        // Gives up the creating reference; from here the table lives through the component that
        // was handed it.
        table->Release();
        scripts->MarkConstructed(entity);
    }
    // The component is told of the destruction while still attached, then detached, and then the
    // fixture's own reference is dropped. The timer queue and the type registries go after it, the
    // reverse of SetUp.
    void TearDown() override
    {
        scripts->OnEntityDestruction(nullptr, 0);
        entity->DetachComponent(ScriptComponent::kComponentType);
        scripts->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    ScriptComponent* scripts = nullptr;
};

TEST_F(RunScriptRequests, aRequestStartsTheScriptWithTheRequesterAndAStopRequestStopsIt)
{
    Ref<RunScriptNodeRequest> start;
    start->targetObject = kObject;
    start->sourceObject = kRequester;
    start->node.id = kCalledKey;
    ScriptRunParams prepared;
    // Preparing starts nothing. It shows how the source object reaches the script: as the
    // requester property among the run's properties.
    ASSERT_TRUE(start->PrepareRunParams(prepared));
    PropertyValue requester;
    ASSERT_TRUE(prepared.properties.Get(RunScriptNodeRequest::kRequesterProperty, requester));
    std::uint64_t id = 0;
    EXPECT_TRUE(requester.GetInstanceID(id));
    EXPECT_EQ(kRequester, id);
    // The test never sets a queuing type, so 3 is the value a new node carries, passed on as the
    // run mode.
    EXPECT_EQ(3, prepared.mode) << "the node's queuing type";

    EXPECT_EQ(S_OK, start->Execute(nullptr));
    // A started run leaves the request open, whereas a request that starts nothing is done at
    // once, as the next one shows.
    EXPECT_FALSE(start->done);
    EXPECT_NE(0xFFFFFFFFu, start->scriptHandle) << "the run's instance id";
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey));

    // With no-restart, a run already going keeps the second request from starting.
    Ref<RunScriptNodeRequest> again;
    again->targetObject = kObject;
    again->node.id = kCalledKey;
    again->noRestart = true;
    // Declining to restart counts as success: S_OK with done set, and the count stays at 1.
    EXPECT_EQ(S_OK, again->Execute(nullptr));
    EXPECT_TRUE(again->done);
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey));

    // The stop names the script by key alone, without the handle of the run it ends.
    Ref<RunScriptNodeRequest> stop;
    stop->targetObject = kObject;
    stop->node.id = kCalledKey;
    stop->node.stop = true;
    EXPECT_EQ(S_OK, stop->Execute(nullptr));
    EXPECT_EQ(0u, scripts->CountInstances(kCalledKey));
}

TEST_F(RunScriptRequests, aTargetThatIsNotHereOrHasNoScriptsRunsNothing)
{
    Ref<RunScriptNodeRequest> missing;
    missing->targetObject = kRequester;
    missing->node.id = kCalledKey;
    ScriptRunParams prepared;
    EXPECT_FALSE(missing->PrepareRunParams(prepared));
    EXPECT_EQ(E_FAIL, missing->Execute(nullptr));
    // Failure also finishes the request, so nobody is left waiting on a run that never began.
    EXPECT_TRUE(missing->done);

    // The fixture's own reference keeps scripts valid while it is detached.
    entity->DetachComponent(ScriptComponent::kComponentType);
    Ref<RunScriptNodeRequest> bare;
    bare->targetObject = kObject;
    bare->node.id = kCalledKey;
    EXPECT_EQ(E_FAIL, bare->Execute(nullptr));
    EXPECT_TRUE(bare->done);
    // Attached again so that TearDown finds the component where it expects it.
    ASSERT_TRUE(entity->AttachComponent(scripts));
    EXPECT_EQ(0u, scripts->CountInstances(kCalledKey));
}

// What a return record hands on, and to whom.
struct RecordingRunRoute final : ScriptRunResultRoute {
    struct Report {
        bool delivered;
        std::uint32_t messageType;
        InstanceID holder;
        ScriptNodeKey key;
        InstanceID sender;
        std::int32_t result;
    };
    // This path gets the entity itself and no holder id, so the report stores the invalid id. The
    // flag isResult is turned into the matching message type, which lets both paths be compared
    // alike.
    void Deliver(WorldEntity*, const ScriptNodeKey& key, InstanceID sender, const PropertyValue& value,
                 bool isResult) override
    {
        // Starting at -1 keeps a value that yields no integer apart from a genuine result of 0.
        std::int32_t result = -1;
        value.GetInt(result);
        reports.push_back(
            {true, isResult ? kResultMessage : kValueMessage, kInvalidEntityInstanceID, key, sender, result});
    }
    void Send(std::uint32_t messageType, InstanceID holder, const ScriptNodeKey& key, InstanceID sender,
              const PropertyValue& value) override
    {
        std::int32_t result = -1;
        value.GetInt(result);
        reports.push_back({false, messageType, holder, key, sender, result});
    }
    std::vector<Report> reports;
};

TEST_F(RunScriptRequests, theEndOfARequestedRunGoesBackToTheAskingInstanceThroughItsReturnRecord)
{
    RecordingRunRoute route;
    SetScriptRunResultRoute(&route);
    Ref<RunScriptNodeRequest> start;
    start->targetObject = kObject;
    start->sourceObject = kRequester;
    start->node.id = kCalledKey;
    start->key = {5, 0x40};
    ASSERT_EQ(S_OK, start->Execute(nullptr));
    EXPECT_TRUE(route.reports.empty()) << "nothing is reported while the run goes on";

    // The stop carries neither source nor key, so the requester and {5, 0x40} in the report can
    // only come from the start request.
    Ref<RunScriptNodeRequest> stop;
    stop->targetObject = kObject;
    stop->node.id = kCalledKey;
    stop->node.stop = true;
    ASSERT_EQ(S_OK, stop->Execute(nullptr));
    ASSERT_EQ(1u, route.reports.size());
    const RecordingRunRoute::Report& report = route.reports[0];
    EXPECT_FALSE(report.delivered) << "the asking object is not here: the end travels as a message";
    EXPECT_EQ(ScriptRunResultRoute::kResultMessage, report.messageType);
    EXPECT_EQ(kRequester, report.holder);
    EXPECT_EQ(5u, report.key.first);
    EXPECT_EQ(0x40u, report.key.second);
    EXPECT_EQ(kObject, report.sender);
    EXPECT_EQ(0, report.result);
    // Must come before route leaves scope, as the runtime holds a plain pointer to it.
    SetScriptRunResultRoute(nullptr);
}

// A result the requested run gives itself while it runs (a set-result node) goes back through
// the return record as a value; the run goes on and nothing ends.
TEST_F(RunScriptRequests, aResultTheRequestedRunReportsGoesBackThroughItsReturnRecordAsAValue)
{
    RecordingRunRoute route;
    SetScriptRunResultRoute(&route);
    Ref<RunScriptNodeRequest> start;
    start->targetObject = kObject;
    start->sourceObject = kRequester;
    start->node.id = kCalledKey;
    start->key = {5, 0x40};
    ASSERT_EQ(S_OK, start->Execute(nullptr));
    // Execute stored the run's instance id in scriptHandle; together with the script key it finds
    // exactly this run.
    RunningScript* called = scripts->FindRun(kCalledKey, start->scriptHandle);
    ASSERT_NE(nullptr, called);
    EXPECT_TRUE(called->SetScriptResult(4, 4));
    ASSERT_EQ(1u, route.reports.size());
    const RecordingRunRoute::Report& report = route.reports[0];
    EXPECT_FALSE(report.delivered);
    EXPECT_EQ(ScriptRunResultRoute::kValueMessage, report.messageType);
    EXPECT_EQ(kRequester, report.holder);
    EXPECT_EQ(5u, report.key.first);
    EXPECT_EQ(kObject, report.sender);
    EXPECT_EQ(4, report.result);
    EXPECT_EQ(1u, scripts->CountInstances(kCalledKey)) << "the run goes on";
    // The run is still going here and ends only in TearDown, after route is gone, so the pointer
    // has to be cleared first.
    SetScriptRunResultRoute(nullptr);
}

} // namespace runscriptrequest_test
