/*
 * Attaches an EntityMessageEndpoint to a WorldEntity and makes a MessageDispatcher the global
 * message sink, so that a message sent to the entity's instance id lands in the queue of the
 * endpoint's target. What the component code sends out goes through the send hook of
 * GameComponentServices and ends up in g_sent, which the fixture empties before each test. The
 * sink, the service hooks, the service registry and the computed property registry are global
 * state, so whatever a test sets there is put back before the next one. A last test covers
 * LinkedDescComponent without the fixture.
 */
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace endpoint_test {

struct Sent {
    std::uint32_t type;
    MessageSendOptions options;
};
// Sits at namespace scope so that the free function KeepSent can reach it. It stores the type id
// instead of the message, because the message is released as soon as it is recorded.
std::vector<Sent> g_sent;

// Takes over the caller's reference: the type id is read first, then the message is released and
// must not be touched again.
HRESULT KeepSent(NetMessage* message, const MessageSendOptions& options)
{
    g_sent.push_back({message->GetTypeId(), options});
    message->Release();
    return S_OK;
}

class EntityMessageEndpointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sent.clear();
        dispatcher = new MessageDispatcher();
        // The dispatcher reads the time through the fixture, so it stands at 10.0 until a test
        // changes now.
        dispatcher->SetClock([this] { return now; });
        SetMessageSink(dispatcher);
        GameComponentServices::Get().send = &KeepSent;
        entity.instanceID = 0x8100000000000033ull;
        endpoint = new EntityMessageEndpoint();
        entity.AttachComponent(endpoint);
        // The entity holds its own reference from here on, so the raw pointer stays usable until
        // the component is detached.
        endpoint->Release();
    }
    void TearDown() override
    {
        // The endpoint leaves the sink while the entity still keeps it alive, and the global sink
        // is cleared before the dispatcher behind it is released. Reversing either pair would
        // leave a pointer to a freed object. It also runs for tests that never registered the
        // endpoint.
        sink.RemoveEndpoint(static_cast<EntityComponent*>(endpoint));
        entity.DetachAllComponents();
        SetMessageSink(nullptr);
        dispatcher->Release();
        GameComponentServices::Reset();
    }

    double now = 10.0;
    MessageDispatcher* dispatcher = nullptr;
    DispatcherEndpointSink sink;
    WorldEntity entity;
    EntityMessageEndpoint* endpoint = nullptr;
};

TEST_F(EntityMessageEndpointTest, TheTargetIsAddressedByTheInstanceIdAndHoldsTheEntity)
{
    ASSERT_EQ(sink.RegisterEndpoint(static_cast<EntityComponent*>(endpoint)), S_OK);
    EntityMessageEndpoint::Target* target = endpoint->GetTarget();
    EXPECT_EQ(target->GetAddress(), entity.instanceID);
    EXPECT_EQ(target->GetHeldEntity(), &entity);
    EXPECT_EQ(dispatcher->FindTarget(entity.instanceID), target);

    void* out = nullptr;
    ASSERT_EQ(endpoint->QueryInterface(IID_EntityEndpoint, &out), S_OK);
    // Balances the reference handed out by the successful query; the refused query below hands out
    // none.
    endpoint->Release();
    EXPECT_EQ(endpoint->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
}

TEST_F(EntityMessageEndpointTest, QueuedRequestsFailBackWhenTheEntityIsDestroyed)
{
    sink.RegisterEndpoint(static_cast<EntityComponent*>(endpoint));
    ScriptCallOrigin requester;
    requester.kind = kOriginKindEntity;
    requester.uniqueId[0] = 9;
    // Queues two requests that differ only in kFlagRestrictedOk. With the clock at 10 they fall
    // due at 70, so both are still pending when the entity is destroyed.
    for (const bool setFlag : {false, true}) {
        auto* request = new ScriptRequestMessage(0x80000001u, nullptr, requester);
        if (setFlag) request->SetFlags(NetMessage::kFlagRestrictedOk);
        MessageSendOptions options;
        options.flags = kScriptSendTimed;
        options.dueTime = now + 60.0;
        options.source = 0x0200000000000005ull;
        options.destination = MessageAddress::Single(entity.instanceID);
        ASSERT_GE(SendNetMessage(request, options), 0);
    }
    ASSERT_EQ(endpoint->GetTarget()->GetPending().size(), 2u);

    // The first call must leave the queue as it is, because the second call, with reason 1, still
    // has to find the unflagged request there and fail it back.
    endpoint->OnEntityDestruction(&entity, 5);
    EXPECT_TRUE(g_sent.empty()) << "reason 5 tells nobody";
    endpoint->OnEntityDestruction(&entity, 1);
    ASSERT_EQ(g_sent.size(), 1u) << "the set-flag exempts the second request";
    EXPECT_EQ(g_sent[0].type, kMsgScriptCallFailed);
    // The failure goes to the source named in the send options, not to the origin stored inside
    // the request.
    EXPECT_EQ(g_sent[0].options.destination.address, 0x0200000000000005ull);
}

// The entity service as the removal message reaches it: it records what it is asked to remove.
class RemovingService final : public EntityService {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count never frees anything: the service lives on the test's stack.
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    HRESULT CreateEntity(DBObject*, std::uint32_t, WorldEntity** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT RemoveEntity(WorldEntity* entity, std::uint32_t flags) override
    {
        removed.emplace_back(entity, flags);
        return S_OK;
    }
    bool GetLinkedInstanceIDs(InstanceID, Buffer<InstanceID>&) override { return false; }
    using EntityService::RemoveEntity;

    std::uint32_t refs = 1;
    std::vector<std::pair<WorldEntity*, std::uint32_t>> removed;
};

TEST_F(EntityMessageEndpointTest, TheTargetIsTheEntityInterfaceTheRemovalMessageHandsToTheService)
{
    EntityMessageEndpoint::Target* target = endpoint->GetTarget();
    InterfaceHolder<IWorldEntity> recipient;
    // The target itself answers for IWorldEntity and forwards the identity of the entity it holds,
    // so a message can treat its target as an entity.
    recipient.QueryFromPointer(static_cast<IWorldEntity*>(target));
    ASSERT_TRUE(recipient);
    EXPECT_EQ(recipient->GetInstanceID(), entity.instanceID);
    EXPECT_EQ(recipient->GetWorldEntity(), &entity);
    // Starts as true so that the false expected below can only come from the call.
    bool allFinished = true;
    EXPECT_FALSE(recipient->FinishComponent(11, allFinished));
    EXPECT_FALSE(allFinished);
    recipient.Reset();

    RemovingService service;
    // The registry gets a pointer to a stack object, so it has to be reset before service goes out
    // of scope.
    ServiceRegistry::Get()->Register(CLSID_EntityService, static_cast<IEntityService*>(&service));
    auto* message = new RemoveEntityMessage();
    EXPECT_EQ(message->Execute(target), S_OK);
    message->Release();
    ServiceRegistry::ResetForTesting();
    ASSERT_EQ(service.removed.size(), 1u);
    // The service receives the held entity, not the target the message was executed on, together
    // with flags 1.
    EXPECT_EQ(service.removed[0].first, &entity);
    EXPECT_EQ(service.removed[0].second, 1u);
}

TEST_F(EntityMessageEndpointTest, AMessageForAnEndpointWithoutEntityFails)
{
    entity.DetachComponent(17);
    auto* orphan = new EntityMessageEndpoint();
    auto* message = new ScriptContinueMessage(ScriptCallOrigin{kOriginKindEntity, 0, 1, {}});
    // An endpoint has a target even before it is attached; with no entity behind it, execution
    // fails and the address reads 0.
    EXPECT_EQ(message->Execute(orphan->GetTarget()), E_FAIL);
    EXPECT_EQ(orphan->GetTarget()->GetAddress(), 0u);
    message->Release();
    orphan->Release();
    // TearDown hands endpoint to the sink, so the member has to point to a live, attached
    // component again.
    endpoint = new EntityMessageEndpoint();
    entity.AttachComponent(endpoint);
    endpoint->Release();
}

TEST_F(EntityMessageEndpointTest, ScaleAndScriptHostPropertiesHaveTheirDefaults)
{
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    // The definitions are added before the scale properties are registered, and the registry is
    // emptied in between so that entries from elsewhere cannot answer the queries.
    table->AddDefinition(proptest::MakeDefinition(274, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(1440, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(963, PropertyType::Vector3));
    table->AddDefinition(proptest::MakeDefinition(1148, PropertyType::Bool));
    ResetComputedPropertyRegistry();
    RegisterEntityScaleProperties();

    PropertyValue value;
    float scale = 0.0f;
    ASSERT_TRUE(InqComputedProperty(274, &entity, value));
    ASSERT_TRUE(value.GetFloat(scale));
    EXPECT_FLOAT_EQ(scale, 1.0f) << "no parent";
    ASSERT_TRUE(InqComputedProperty(1440, &entity, value));
    ASSERT_TRUE(value.GetFloat(scale));
    EXPECT_FLOAT_EQ(scale, 1.0f);
    // Only checks that 963 is answered; the vector itself is not compared.
    ASSERT_TRUE(InqComputedProperty(963, &entity, value));
    // Starts as true, so the first false has to come from the property.
    bool hasHost = true;
    ASSERT_TRUE(InqComputedProperty(1148, &entity, value));
    ASSERT_TRUE(value.GetBool(hasHost));
    EXPECT_FALSE(hasHost);
    auto* game = new GameComponent();
    entity.AttachComponent(game);
    game->Release();
    // The value is worked out on each query: attaching a GameComponent turns it from false to true
    // without registering anything again.
    ASSERT_TRUE(InqComputedProperty(1148, &entity, value));
    ASSERT_TRUE(value.GetBool(hasHost));
    EXPECT_TRUE(hasHost);
    ResetComputedPropertyRegistry();
}

} // namespace endpoint_test

#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/component/endpoint/LinkedDescComponent.h"

namespace endpoint_test {

TEST(LinkedDescComponent, AnEntityWithoutTemplateStaysEmptyAndOthersAreRefused)
{
    WorldEntity entity;
    auto* info = new EntityCreationInfo();
    entity.SetCreationInfo(info);
    info->Release();
    auto* linked = new LinkedDescComponent();
    entity.AttachComponent(linked);
    linked->Release();
    EntityConstructionRequest request;
    // Starts as a failure so that S_OK proves the call wrote the result.
    HRESULT result = E_FAIL;
    linked->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(linked->GetLinkedDescs().empty());
    WorldEntity other;
    // The component accepts only the entity it is attached to; for another one it overwrites the
    // earlier S_OK with E_INVALIDARG.
    linked->OnEntityConstruction(result, &other, request);
    EXPECT_EQ(result, E_INVALIDARG);
    entity.DetachAllComponents();
}

} // namespace endpoint_test
