// The client's factory service: registered once, found by the lookups, and constructing
// entities only once a component creator is installed.
#include "engine/client/entity/ClientWorldEntityFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

HRESULT CreateEndpointOnly(EntityConstructionRequest& request, std::int32_t)
{
    auto* endpoint = new FakeComponent(kComponentMessageEndpoint);
    endpoint->endpoint = true;
    request.entity->AttachComponent(endpoint);
    endpoint->Release();
    return S_OK;
}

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
    EXPECT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), E_NOTIMPL);
    SetEntityComponentCreator(&CreateEndpointOnly);
    ASSERT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), S_OK);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), entity);
    DestroyAllClientEntities();
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), nullptr);
    SetEntityComponentCreator(nullptr);
    first->Release();
    second->Release();
    ResetEntityGlobals();
}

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
    objects.held = {0x0300000000000002ull};
    SetClientWorldObjectRecords(&objects);
    const InstanceID ids[] = {0x0300000000000001ull, 0x0300000000000002ull, 0x0300000000000003ull};
    for (InstanceID id : ids) {
        WorldEntity* entity = nullptr;
        ASSERT_EQ(factory->Construct(MakeRequest(0x47000001, id), nullptr, &entity, 1), S_OK);
        if (id == ids[2]) entity->stateFlags |= kEntityLiveOnlyInArea;
        factory->Destroy(entity, 0);
    }
    EXPECT_EQ(objects.forgotten, (std::vector<InstanceID>{ids[1], ids[2]}));
    SetClientWorldObjectRecords(nullptr);
    SetEntityComponentCreator(nullptr);
    factory = nullptr;
    ResetEntityGlobals();
}

} // namespace

// --- Asynchronous requests ------------------------------------------------------------------

namespace {

FakeComponent* g_deferred = nullptr;
bool g_defer = true;

HRESULT CreateDeferringComponents(EntityConstructionRequest& request, std::int32_t mode)
{
    CreateEndpointOnly(request, mode);
    g_deferred = new FakeComponent(5);
    g_deferred->readyAtOnce = !g_defer;
    request.entity->AttachComponent(g_deferred);
    g_deferred->Release();
    return S_OK;
}

class ManualDataRequest final : public EntityDataRequest {
public:
    explicit ManualDataRequest(std::uint32_t id) : m_id(id) { s_live.push_back(this); }
    ~ManualDataRequest() override { std::erase(s_live, this); }
    void Start(EntityDataRequestListener* listener) override { m_listener = listener; }
    void Cancel() override { ++s_cancelled; }
    void Deliver() { m_listener->OnEntityDataReady(m_id); }

    static ManualDataRequest* Find(std::uint32_t id)
    {
        for (ManualDataRequest* r : s_live)
            if (r->m_id == id) return r;
        return nullptr;
    }
    static inline std::vector<ManualDataRequest*> s_live;
    static inline int s_cancelled = 0;

private:
    std::uint32_t m_id;
    EntityDataRequestListener* m_listener = nullptr;
};

EntityDataRequest* MakeManualRequest(EntityCreationInfo*, std::uint32_t id)
{
    return new ManualDataRequest(id);
}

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
        client = static_cast<ClientWorldEntityFactory*>(factory.Get());
        SetEntityComponentCreator(&CreateDeferringComponents);
        SetEntityDataRequestMaker(&MakeManualRequest);
        g_defer = true;
        ManualDataRequest::s_cancelled = 0;
    }
    ~AsyncRequests() override
    {
        DestroyAllClientEntities();
        SetEntityDataRequestMaker(nullptr);
        SetEntityComponentCreator(nullptr);
        factory = nullptr;
        ResetEntityGlobals();
    }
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

TEST_F(AsyncRequests, afterTheCounterHoldsTheHighestValueTheNextIdIsOne)
{
    client->SetRequestCounterForTesting(0xFFFFFFFFu);
    EXPECT_EQ(client->NextRequestId(), 1u);
    EXPECT_EQ(client->NextRequestId(), 2u);
}

TEST_F(AsyncRequests, theRequesterHearsOnceTheDeferredConstructionEnds)
{
    RecordingRequester requester;
    const std::uint32_t id = Request(0x0300000000000101ull, requester);
    ASSERT_NE(ManualDataRequest::Find(id), nullptr);
    ManualDataRequest::Find(id)->Deliver();
    EXPECT_TRUE(requester.answers.empty()) << "built, but still constructing";
    EXPECT_EQ(client->GetPendingCount(), 1u);
    WorldEntity* entity = GetEntityByInstanceID(0x0300000000000101ull);
    ASSERT_NE(entity, nullptr);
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
    WorldEntity* entity = GetEntityByInstanceID(0x0300000000000102ull);
    ASSERT_NE(entity, nullptr);
    entity->ReportComponentReady(g_deferred, false);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].entity, nullptr);
    EXPECT_EQ(requester.answers[0].result, E_FAIL);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000102ull), nullptr);
}

TEST_F(AsyncRequests, aRequestCancelledBeforeItsDataArrivesNeverAnswers)
{
    RecordingRequester requester;
    const std::uint32_t id = Request(0x0300000000000103ull, requester);
    EXPECT_EQ(client->CancelCreationRequest(id), S_OK);
    EXPECT_EQ(ManualDataRequest::s_cancelled, 1);
    EXPECT_EQ(client->GetLoadingCount(), 0u);
    EXPECT_TRUE(requester.answers.empty());
    EXPECT_EQ(requester.refs, 1u);
}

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
    EXPECT_EQ(second.refs, 1u);
    // Cancelling the first takes its entity down without answering.
    EXPECT_EQ(client->CancelCreationRequest(firstId), S_OK);
    EXPECT_TRUE(first.answers.empty());
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000104ull), nullptr);
    EXPECT_EQ(first.refs, 1u);
}

TEST_F(AsyncRequests, anEntityNobodyRequestedFinishesWithoutAnAnswer)
{
    WorldEntity stranger;
    stranger.instanceID = 0x0300000000000999ull;
    client->FinishPendingCreation(&stranger, false);
    EXPECT_EQ(client->GetPendingCount(), 0u);
}

} // namespace
