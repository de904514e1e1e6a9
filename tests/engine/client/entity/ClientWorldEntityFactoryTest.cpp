// The client's factory service: registered once, found by the lookups, and constructing
// entities only once a component creator is installed.
#include "engine/client/entity/ClientWorldEntityFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

// The least a creator can attach: one message endpoint. Release gives up the reference from new
// once the entity has the component, so the entity's hold decides how long it lives.
HRESULT CreateEndpointOnly(EntityConstructionRequest& request, std::int32_t)
{
    auto* endpoint = new FakeComponent(kComponentMessageEndpoint);
    endpoint->endpoint = true;
    request.entity->AttachComponent(endpoint);
    endpoint->Release();
    return S_OK;
}

// Registering twice must leave the first factory in place, which the two lookups show by returning
// the same pointer. The same construction request is then tried without and with a creator.
TEST(ClientWorldEntityFactory, isTheFactoryServiceAndNeedsAComponentCreator)
{
    ResetEntityGlobals();
    EntityTestWorld world;
    ASSERT_TRUE(RegisterClientEntityFactory());
    IUnknown* first = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(WorldEntityFactory::ClassId, &first), S_OK);
    ASSERT_TRUE(RegisterClientEntityFactory());
    IUnknown* second = nullptr;
    ServiceRegistry::Get()->Lookup(WorldEntityFactory::ClassId, &second);
    EXPECT_EQ(first, second);
    auto* factory = dynamic_cast<WorldEntityFactory*>(first);
    ASSERT_NE(factory, nullptr);

    WorldEntity* entity = nullptr;
    SetEntityComponentCreator(nullptr);
    // The refusal must not leave the instance id taken, because the next call builds an entity
    // under this very id.
    EXPECT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), E_NOTIMPL);
    SetEntityComponentCreator(&CreateEndpointOnly);
    ASSERT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), S_OK);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), entity);
    // Takes the entity down while the factory is still registered and referenced; the lookup that
    // follows shows its id is free again.
    DestroyAllClientEntities();
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), nullptr);
    SetEntityComponentCreator(nullptr);
    // Each lookup handed out a reference of its own, so one object is released twice here.
    first->Release();
    second->Release();
    ResetEntityGlobals();
}

// Stands in for the world object registry. HoldsEntity answers from the list a test fills in, and
// ForgetEntity logs ids in call order without removing them from that list.
class KnownObjects final : public ClientWorldObjectRecords {
public:
    void RecordPendingPlacement(InstanceID) override {}
    void ForgetShapeless(InstanceID) override {}
    bool HoldsEntity(InstanceID id) override { return std::find(held.begin(), held.end(), id) != held.end(); }
    void ForgetEntity(InstanceID id) override { forgotten.push_back(id); }
    std::vector<InstanceID> held;
    std::vector<InstanceID> forgotten;
};

// Taking an entity down makes the world object registry forget it: an entity that lives only in
// the area of interest always, any other only when the registry holds it.
TEST(ClientWorldEntityFactory, anEntityTakenDownIsForgottenByTheWorldObjectRegistry)
{
    ResetEntityGlobals();
    EntityTestWorld world;
    ASSERT_TRUE(RegisterClientEntityFactory());
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    ASSERT_TRUE(factory);
    SetEntityComponentCreator(&CreateEndpointOnly);
    KnownObjects objects;
    // Of the three entities built below, the registry holds just the second. The third is not
    // held, so its flag alone must cause the forgetting.
    objects.held = {0x0300000000000002ull};
    SetClientWorldObjectRecords(&objects);
    const InstanceID ids[] = {0x0300000000000001ull, 0x0300000000000002ull, 0x0300000000000003ull};
    for (InstanceID id : ids) {
        WorldEntity* entity = nullptr;
        ASSERT_EQ(factory->Construct(MakeRequest(0x47000001, id), nullptr, &entity, 1), S_OK);
        if (id == ids[2]) entity->stateFlags |= kEntityLiveOnlyInArea;
        factory->Destroy(entity, 0);
    }
    // The first id is neither held nor flagged, so it does not appear. The other two stand in the
    // order their entities were destroyed.
    EXPECT_EQ(objects.forgotten, (std::vector<InstanceID>{ids[1], ids[2]}));
    // The records object is a local of this test, so the global pointer to it has to be cleared
    // before the test returns.
    SetClientWorldObjectRecords(nullptr);
    SetEntityComponentCreator(nullptr);
    factory = nullptr;
    ResetEntityGlobals();
}

} // namespace

// --- Asynchronous requests ------------------------------------------------------------------

namespace {

// The component made last by CreateDeferringComponents. It is a borrowed pointer, usable while the
// entity that holds the component lives, and a second construction overwrites it.
FakeComponent* g_deferred = nullptr;
bool g_defer = true;

// Adds to the endpoint a component whose readiness the test controls. With g_defer set it is not
// ready on attaching, so construction stays open until the test calls ReportComponentReady; with
// g_defer cleared construction can end within the same call.
HRESULT CreateDeferringComponents(EntityConstructionRequest& request, std::int32_t mode)
{
    CreateEndpointOnly(request, mode);
    g_deferred = new FakeComponent(5);
    g_deferred->readyAtOnce = !g_defer;
    request.entity->AttachComponent(g_deferred);
    g_deferred->Release();
    return S_OK;
}

// A data request that completes when the test says so. Each one lists itself in s_live while it
// exists, so a test can reach the request the factory started by its number, and the destructor
// takes it off again.
class ManualDataRequest final : public EntityDataRequest {
public:
    explicit ManualDataRequest(std::uint32_t id) : m_id(id) { s_live.push_back(this); }
    ~ManualDataRequest() override { std::erase(s_live, this); }
    // Just keeps the listener; nothing is reported from inside Start. Deliver depends on this
    // pointer, so a request has to be started before it is delivered.
    void Start(EntityDataRequestListener* listener) override { m_listener = listener; }
    void Cancel() override { ++s_cancelled; }
    // Nothing of this object is touched after the call returns, so the listener may delete the
    // request while handling it.
    void Deliver() { m_listener->OnEntityDataReady(m_id); }

    static ManualDataRequest* Find(std::uint32_t id)
    {
        for (ManualDataRequest* r : s_live)
            if (r->m_id == id) return r;
        return nullptr;
    }
    static inline std::vector<ManualDataRequest*> s_live;
    // Shared by all requests and kept between tests, so the AsyncRequests constructor sets it back
    // to zero.
    static inline int s_cancelled = 0;

private:
    std::uint32_t m_id;
    EntityDataRequestListener* m_listener = nullptr;
};

EntityDataRequest* MakeManualRequest(EntityCreationInfo*, std::uint32_t id)
{
    return new ManualDataRequest(id);
}

// Counts references without ever deleting itself, since the tests keep it on the stack. It starts
// at 1 for the test's own hold, so a count of 1 at the end means that the factory has returned
// every reference it took.
class RecordingRequester final : public EntityCreationCallback {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnEntityCreated(WorldEntity* entity, std::uint32_t id, HRESULT result) override
    {
        answers.push_back({entity, id, result});
    }
    struct Answer {
        WorldEntity* entity;
        std::uint32_t id;
        HRESULT result;
    };
    std::vector<Answer> answers;
    std::uint32_t refs = 1;
};

// Sets up a factory whose data requests and component readiness are both driven by hand. A request
// thus passes through two stages a test can stop in: loading, until Deliver, and pending, until
// the component reports.
class AsyncRequests : public ::testing::Test {
protected:
    AsyncRequests()
    {
        ResetEntityGlobals();
        RegisterEntityCreationInfoClass();
        EntityDesc desc(0, 0x1F000001);
        desc.SetDID(kDesc);
        world.PutDesc(desc);
        RegisterClientEntityFactory();
        GetServiceByGuid(factory, WorldEntityFactory::ClassId);
        // The cast is unchecked and holds because RegisterClientEntityFactory has just put the
        // client's own factory under this class id.
        client = static_cast<ClientWorldEntityFactory*>(factory.Get());
        SetEntityComponentCreator(&CreateDeferringComponents);
        SetEntityDataRequestMaker(&MakeManualRequest);
        g_defer = true;
        ManualDataRequest::s_cancelled = 0;
    }
    // Entities go first, while the factory is held and the hooks are in place. The factory
    // reference is dropped before the globals are reset.
    ~AsyncRequests() override
    {
        DestroyAllClientEntities();
        SetEntityDataRequestMaker(nullptr);
        SetEntityComponentCreator(nullptr);
        factory = nullptr;
        ResetEntityGlobals();
    }
    // Starts one request and returns its number, which is also the number ManualDataRequest::Find
    // looks for. The local reference to the creation info is released at once, so the factory must
    // keep its own for as long as the request runs.
    std::uint32_t Request(InstanceID id, RecordingRequester& requester)
    {
        EntityCreationInfo* info = NewCreationInfo(kDesc, id);
        const std::uint32_t number = client->CreateFromCreationInfoAsync(info, &requester, 1);
        info->Release();
        return number;
    }

    static constexpr DID kDesc = 0x47000001;
    EntityTestWorld world;
    InterfaceHolder<WorldEntityFactory> factory;
    ClientWorldEntityFactory* client = nullptr;
};

// One more than 0xFFFFFFFF wraps to 0 in 32 bits. The expected answer is 1, so zero is passed over
// and counting goes on from there.
TEST_F(AsyncRequests, afterTheCounterHoldsTheHighestValueTheNextIdIsOne)
{
    client->SetRequestCounterForTesting(0xFFFFFFFFu);
    EXPECT_EQ(client->NextRequestId(), 1u);
    EXPECT_EQ(client->NextRequestId(), 2u);
}

// Follows one request through both stages. The data arriving builds the entity and makes it
// findable by id, but the requester is answered when the deferred component reports ready.
TEST_F(AsyncRequests, theRequesterHearsOnceTheDeferredConstructionEnds)
{
    RecordingRequester requester;
    const std::uint32_t id = Request(0x0300000000000101ull, requester);
    ASSERT_NE(ManualDataRequest::Find(id), nullptr);
    ManualDataRequest::Find(id)->Deliver();
    EXPECT_TRUE(requester.answers.empty()) << "built, but still constructing";
    // The request has left the loading stage and now waits among the pending ones for its entity
    // to finish constructing.
    EXPECT_EQ(client->GetPendingCount(), 1u);
    WorldEntity* entity = GetEntityByInstanceID(0x0300000000000101ull);
    ASSERT_NE(entity, nullptr);
    // The answer comes from within this call, so it can be checked on the next line without
    // running anything else.
    entity->ReportComponentReady(g_deferred, true);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].entity, entity);
    EXPECT_EQ(requester.answers[0].id, id);
    EXPECT_EQ(requester.answers[0].result, S_OK);
    EXPECT_EQ(requester.refs, 1u) << "the factory let go of the requester";
}

TEST_F(AsyncRequests, aFailedDeferredConstructionReportsFailureAndTakesTheEntityDown)
{
    RecordingRequester requester;
    const std::uint32_t id = Request(0x0300000000000102ull, requester);
    ManualDataRequest::Find(id)->Deliver();
    // Looked up before the failure is reported, because the report takes the entity down. The
    // pointer must not be used after ReportComponentReady returns.
    WorldEntity* entity = GetEntityByInstanceID(0x0300000000000102ull);
    ASSERT_NE(entity, nullptr);
    entity->ReportComponentReady(g_deferred, false);
    ASSERT_EQ(requester.answers.size(), 1u);
    // The requester gets a null entity along with E_FAIL, so it never receives a pointer to the
    // one being destroyed.
    EXPECT_EQ(requester.answers[0].entity, nullptr);
    EXPECT_EQ(requester.answers[0].result, E_FAIL);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000102ull), nullptr);
}

TEST_F(AsyncRequests, aRequestCancelledBeforeItsDataArrivesNeverAnswers)
{
    RecordingRequester requester;
    const std::uint32_t id = Request(0x0300000000000103ull, requester);
    EXPECT_EQ(client->CancelCreationRequest(id), S_OK);
    // The factory has to pass the cancel on to the data request as well as drop its own entry, and
    // the loading count of zero shows that it did the latter.
    EXPECT_EQ(ManualDataRequest::s_cancelled, 1);
    EXPECT_EQ(client->GetLoadingCount(), 0u);
    EXPECT_TRUE(requester.answers.empty());
    EXPECT_EQ(requester.refs, 1u);
}

// Both requests name the same instance id, and each gets its own number and data request. The
// clash shows when the second one's data arrives: the first has already built the entity, which
// still waits for its deferred component.
TEST_F(AsyncRequests, aSecondRequestForAWaitingEntityIsAnsweredWithAFailureAtOnce)
{
    RecordingRequester first;
    RecordingRequester second;
    const std::uint32_t firstId = Request(0x0300000000000104ull, first);
    const std::uint32_t secondId = Request(0x0300000000000104ull, second);
    ManualDataRequest::Find(firstId)->Deliver();
    ManualDataRequest::Find(secondId)->Deliver();
    ASSERT_EQ(second.answers.size(), 1u) << "the dropped requester is not left waiting";
    EXPECT_EQ(second.answers[0].entity, nullptr);
    EXPECT_EQ(second.answers[0].id, secondId);
    EXPECT_EQ(second.answers[0].result, E_FAIL);
    EXPECT_TRUE(first.answers.empty()) << "the first entry stays";
    // A requester that is turned away is also let go of, not just answered.
    EXPECT_EQ(second.refs, 1u);
    // Cancelling the first takes its entity down without answering.
    EXPECT_EQ(client->CancelCreationRequest(firstId), S_OK);
    EXPECT_TRUE(first.answers.empty());
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000104ull), nullptr);
    EXPECT_EQ(first.refs, 1u);
}

// A scenario (or a developer) waiting for the world's objects reads when the last load of a run of
// them ended, loaded or given up, and how many loads there were in all; never while one still loads.
TEST_F(AsyncRequests, theLogSaysWhenNothingAskedForIsLoadingAnyMore)
{
    // Starts from an empty log system, so the capturing sink added below is the one this test
    // reads from.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    // Gathers the matching lines captured so far. It reads the sink afresh at each call, so the
    // checks below see how the number of lines grows.
    const auto drained = [&] {
        std::vector<std::string> lines;
        for (const std::string& text : sink->Texts())
            if (text.find("ClientWorldEntityFactory: nothing asked for is loading") != std::string::npos)
                lines.push_back(text);
        return lines;
    };
    // With components ready at once, a delivery finishes its request completely and no readiness
    // report is needed. The fixture's constructor sets the flag back for the next test.
    g_defer = false;
    RecordingRequester requester;
    const std::uint32_t first = Request(0x0300000000000105ull, requester);
    const std::uint32_t second = Request(0x0300000000000106ull, requester);
    ManualDataRequest::Find(first)->Deliver();
    EXPECT_TRUE(drained().empty()) << "the second still loads";
    ManualDataRequest::Find(second)->Deliver();
    EXPECT_EQ(drained(), std::vector<std::string>{
                             "ClientWorldEntityFactory: nothing asked for is loading (2 entity data requests so far)\n"});
    // A later run of loads that ends in a cancel says so again.
    const std::uint32_t third = Request(0x0300000000000107ull, requester);
    // Starting a load writes no line; the count stays at one until this run of loads ends.
    EXPECT_EQ(drained().size(), 1u);
    EXPECT_EQ(client->CancelCreationRequest(third), S_OK);
    ASSERT_EQ(drained().size(), 2u);
    // The number is a running total over the factory's life, not the size of the latest run: two
    // delivered requests and one cancelled give 3.
    EXPECT_EQ(drained()[1], "ClientWorldEntityFactory: nothing asked for is loading (3 entity data requests so far)\n");
    EXPECT_EQ(client->GetDataRequestCount(), 3u);
    LogSystem::Destroy();
}

// An entity that finishes constructing need not come from an asynchronous request. This one has no
// pending entry, so even a reported failure must leave it alone; it is a local object that the
// factory does not own.
TEST_F(AsyncRequests, anEntityNobodyRequestedFinishesWithoutAnAnswer)
{
    WorldEntity stranger;
    stranger.instanceID = 0x0300000000000999ull;
    client->FinishPendingCreation(&stranger, false);
    EXPECT_EQ(client->GetPendingCount(), 0u);
}

} // namespace

// --- The entity service ---------------------------------------------------------------------

namespace {

constexpr DID kHeadTemplate = 0x70000031; // type 69, stored with its property object
constexpr DID kBareTemplate = 0x70000032; // type 69, nothing stored
constexpr DID kHeadType = 0x47000031;     // type 57
constexpr DID kChainRoot = 0x1F000001;    // type 43
// Test handles run from 500 to 755, the base plus the low byte of the instance id, which keeps
// them clear of the -1 that means no handle.
constexpr std::int32_t kScriptHandleBase = 500;

// Filled by the lambdas installed in SetUp, which capture nothing and so need a place outside the
// fixture to write to.
std::vector<std::string> g_diagnostics;
std::vector<InstanceID> g_removalsAsked;

// An endpoint and a game component (type 18), so the entity has what scripts need of it.
HRESULT CreateEndpointAndGame(EntityConstructionRequest& request, std::int32_t mode)
{
    // Starts from the endpoint-only set, so an entity from this creator differs from one made by
    // CreateEndpointOnly by the game component alone.
    CreateEndpointOnly(request, mode);
    auto* game = new FakeComponent(kComponentGame);
    request.entity->AttachComponent(game);
    game->Release();
    return S_OK;
}

// The recipient of a removal message, as the message hands it to the service.
class RemovalRecipient final : public IWorldEntity {
public:
    explicit RemovalRecipient(InstanceID id) : m_id(id) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed answers: the recipient is a local of the test and its lifetime does not follow
    // references. The instance id is the one thing it has to offer the service.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    InstanceID GetInstanceID() override { return m_id; }
    bool SetBoolProperty(std::uint32_t, bool) override { return false; }
    void BlendFloatProperty(std::uint32_t, float, float) override {}
    bool FinishComponent(std::uint32_t, bool&) override { return false; }

private:
    InstanceID m_id;
};

class EntityServiceTest : public ::testing::Test {
protected:
    // The set-up is here and not in a constructor because ASSERT macros return from the function
    // they stand in, which a constructor does not allow.
    void SetUp() override
    {
        ResetEntityGlobals();
        // The counts are global, so they are cleared before registration, which is what sets the
        // served mark checked below.
        ResetEntityServiceCountsForTesting();
        world = std::make_unique<EntityTestWorld>();
        ASSERT_TRUE(RegisterClientEntityFactory());
        EXPECT_TRUE(GetEntityServiceCounts().served);
        SetEntityComponentCreator(&CreateEndpointAndGame);
        EntityDesc type(0, kChainRoot);
        type.SetDID(kHeadType);
        world->PutDesc(type);
        // Ties the template to the type description stored just above. kBareTemplate gets no such
        // entry, which is what makes its creation fail.
        world->PutTemplate(kHeadTemplate, PropertyCollection(), kHeadType);
        g_diagnostics.clear();
        g_removalsAsked.clear();
        SetEntityDiagnosticHandler([](const RefString& text) { g_diagnostics.emplace_back(text.CStr()); });
        // Records the request and does not act on it, so an entity asked to go stays alive until a
        // test removes it.
        SetEntityRemovalPoster([](InstanceID id) { g_removalsAsked.push_back(id); });
        // Gives a handle to entities that have a game component. For example, an instance id
        // ending in 05 reads as 500 + 5 = 505, and an entity without the component reads as -1.
        SetEntityScriptHandleReader([](WorldEntity* entity) {
            return entity->components[kComponentGame] != nullptr
                       ? kScriptHandleBase + static_cast<std::int32_t>(entity->instanceID & 0xFFu)
                       : -1;
        });
        GetServiceByGuid(service, WorldEntityFactory::ClassId);
        ASSERT_TRUE(service);
    }
    // Entities are destroyed while the service reference and the test world still exist. The world
    // is deleted before the globals are reset.
    void TearDown() override
    {
        DestroyAllClientEntities();
        service.Reset();
        SetEntityDiagnosticHandler(nullptr);
        SetEntityComponentCreator(nullptr);
        world.reset();
        ResetEntityGlobals();
    }

    std::unique_ptr<EntityTestWorld> world;
    InterfaceHolder<EntityService> service;
};

TEST_F(EntityServiceTest, theRegisteredFactoryIsTheServiceWithOneReferenceCount)
{
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    InterfaceHolder<IEntityService> removal;
    GetServiceByGuid(removal, CLSID_EntityService);
    ASSERT_TRUE(factory);
    ASSERT_TRUE(removal);
    // A dynamic_cast to void* gives the address of the complete object. The interfaces are
    // different bases and may have different addresses, so comparing the plain pointers would
    // prove nothing.
    EXPECT_EQ(dynamic_cast<void*>(factory.Get()), dynamic_cast<void*>(service.Get()));
    EXPECT_EQ(dynamic_cast<void*>(removal.Get()), dynamic_cast<void*>(service.Get()));
    EXPECT_EQ(GetEntityFactory(), factory.Get());
    EXPECT_EQ(GetClientEntityFactory(), dynamic_cast<ClientWorldEntityFactory*>(service.Get()));
    // A reference taken through one base is counted by the other.
    const std::uint32_t held = factory->AddRef();
    EXPECT_EQ(service->AddRef(), held + 1);
    service->Release();
    factory->Release();
    // Asked for the service's interface id, the answer is the factory.
    void* raw = nullptr;
    ASSERT_EQ(service->QueryInterface(IID_EntityService, &raw), S_OK);
    // The untyped pointer must be the address of the factory base exactly, since a caller casts it
    // back without any adjustment.
    EXPECT_EQ(raw, static_cast<void*>(factory.Get()));
    // Returns the reference QueryInterface added. It can go through the factory pointer because
    // all bases share one count.
    factory->Release();
}

TEST_F(EntityServiceTest, anEntityFromADescriptionIsMadeWithItsScriptHandle)
{
    proptest::PropertyObjectStub description(kHeadTemplate);
    ClientWorldEntityFactory* factory = GetClientEntityFactory();
    ASSERT_NE(factory, nullptr);
    const std::int32_t before = factory->GetEntityCount();
    const std::int32_t handle = CreateEntityFromDescription(&description);
    ASSERT_GE(handle, kScriptHandleBase);
    EXPECT_EQ(factory->GetEntityCount(), before + 1);
    EXPECT_EQ(GetEntityServiceCounts().created, 1u);
    EXPECT_EQ(GetEntityServiceCounts().failed, 0u);
    // No removal is asked for, since the new entity has a script handle.
    EXPECT_TRUE(g_removalsAsked.empty());

    // The entity is the one the handle belongs to, built from the description with flag 1, and
    // fully finalized.
    WorldEntity* made = nullptr;
    // Keeps the last entity visited. The handle comparison below confirms that it is the one just
    // made.
    for (WorldEntity* entity : factory->IterateAllEntities())
        made = entity;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetEntityScriptHandle(made), handle);
    EXPECT_EQ(made->GetCreationInfo()->dataID, kHeadTemplate);
    EXPECT_EQ(GetEntityByInstanceID(made->instanceID), made);
    EXPECT_NE(made->components[kComponentGame], nullptr);
    EXPECT_NE(made->stateFlags & 0x1u, 0u);
    // Made on the client: a client-side id.
    EXPECT_TRUE(IsKind81InstanceID(made->instanceID));
    for (const std::string& line : g_diagnostics)
        EXPECT_EQ(line.find("GetWorldEntityCreationInfo"), std::string::npos) << line;
}

// Tries the same failing description through the service and through the script-side function,
// which report it differently: a failed result with a null entity from one, a handle of -1 from
// the other.
TEST_F(EntityServiceTest, aDescriptionWithoutCreationInfoIsNamedAndMakesNothing)
{
    proptest::PropertyObjectStub description(kBareTemplate);
    ClientWorldEntityFactory* factory = GetClientEntityFactory();
    // A non-null starting value, so that the null check below proves the service cleared the
    // output and did not merely leave it alone.
    WorldEntity* entity = reinterpret_cast<WorldEntity*>(0x1);
    EXPECT_LT(service->CreateEntity(&description, 1, &entity), 0);
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(CreateEntityFromDescription(&description), -1);
    EXPECT_EQ(factory->GetEntityCount(), 0);
    // Created counts attempts, not successes: both calls above failed, yet each raised created as
    // well as failed.
    EXPECT_EQ(GetEntityServiceCounts().created, 2u);
    EXPECT_EQ(GetEntityServiceCounts().failed, 2u);
    EXPECT_TRUE(g_removalsAsked.empty());
    ASSERT_FALSE(g_diagnostics.empty());
    const std::string& last = g_diagnostics.back();
    // A search from the end limited to position 0 can match just there, so this checks that the
    // line begins with the given text.
    EXPECT_EQ(last.rfind("Failed WorldEntityFactory: GetWorldEntityCreationInfo for ", 0), 0u) << last;
    EXPECT_NE(last.find("DID 0x70000032"), std::string::npos) << last;
    EXPECT_EQ(service->CreateEntity(nullptr, 1, &entity), E_POINTER);
}

TEST_F(EntityServiceTest, anEntityWithoutScriptHandleIsAskedToGoAndRemovalDestroysIt)
{
    // Replaces the fixture's creator so the entity gets no game component. The handle reader then
    // answers -1, and that leads to the removal request.
    SetEntityComponentCreator(&CreateEndpointOnly);
    proptest::PropertyObjectStub description(kHeadTemplate);
    EXPECT_EQ(CreateEntityFromDescription(&description), -1);
    // The caller gets -1, but the entity itself was built and still exists. It is found by the id
    // handed to the removal poster.
    ASSERT_EQ(g_removalsAsked.size(), 1u);
    WorldEntity* entity = GetEntityByInstanceID(g_removalsAsked[0]);
    ASSERT_NE(entity, nullptr);

    // The removal message hands its recipient to the service's message form.
    InterfaceHolder<IEntityService> removal;
    GetServiceByGuid(removal, CLSID_EntityService);
    ASSERT_TRUE(removal);
    RemovalRecipient recipient(g_removalsAsked[0]);
    EXPECT_EQ(removal->RemoveEntity(&recipient, 1), S_OK);
    EXPECT_EQ(GetEntityByInstanceID(g_removalsAsked[0]), nullptr);
    // Again, and for an id no entity has: nothing happens.
    EXPECT_EQ(removal->RemoveEntity(&recipient, 1), S_OK);
    EXPECT_EQ(removal->RemoveEntity(nullptr, 1), S_OK);
    // The cast picks the overload that takes an entity pointer; the two calls above went through
    // the one that takes a message recipient.
    EXPECT_EQ(service->RemoveEntity(static_cast<WorldEntity*>(nullptr), 1), S_OK);
    // Four removal calls were made and just the first found an entity. The others succeed without
    // being counted.
    EXPECT_EQ(GetEntityServiceCounts().removed, 1u);
}

// A placed id yields linked ids only while an entity made from it exists. The creation info below
// carries kPlaced as its third argument, and that is what makes the link.
TEST_F(EntityServiceTest, linkedIdsAreTheEntitiesMadeFromATemplate)
{
    constexpr InstanceID kPlaced = 0x0100000000000077ull;
    Buffer<InstanceID> linked;
    EXPECT_FALSE(GetLinkedInstanceIDs(kPlaced, linked));
    EXPECT_FALSE(GetLinkedInstanceIDs(kInvalidEntityInstanceID, linked));
    EXPECT_EQ(linked.Count(), 0u);

    ClientWorldEntityFactory* factory = GetClientEntityFactory();
    InterfaceHolder<EntityCreationInfo> info;
    // Attach takes over the reference NewCreationInfo returns, so the holder's destructor is the
    // one release needed.
    info.Attach(NewCreationInfo(kHeadType, 0x0300000000000005ull, kPlaced));
    WorldEntity* entity = nullptr;
    ASSERT_EQ(factory->CreateFromCreationInfo(info.Get(), &entity, 1), S_OK);
    ASSERT_TRUE(GetLinkedInstanceIDs(kPlaced, linked));
    ASSERT_EQ(linked.Count(), 1u);
    EXPECT_EQ(linked[0], 0x0300000000000005ull);

    // Removing the entity also removes the link, and the entity pointer is not to be used from
    // here on.
    service->RemoveEntity(entity, 1);
    Buffer<InstanceID> after;
    EXPECT_FALSE(GetLinkedInstanceIDs(kPlaced, after));
}

} // namespace
