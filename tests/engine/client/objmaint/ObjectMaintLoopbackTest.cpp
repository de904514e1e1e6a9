// A whole received session: a loopback server sends create-object, position and leave
// messages over UDP; the client's network component drains them through its router, the
// message factory decodes them, and object maintenance creates the objects through the client's
// entity factory, which gives each its client components, and later removes the one that left.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectMaintFakes.h"
#include "core/util/ProcessMode.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/ClientEntityTestWorld.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/entity/component/keyed/KeyedObjectComponent.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/MessageFactory.h"
#include "net/support/LoopbackLogon.h"

using namespace objmaint_test;

namespace {

constexpr InstanceID kLoopPlayer = 0x0200000000000001ull;
constexpr InstanceID kLoopFirst = 0x0300000000000010ull;
constexpr InstanceID kLoopSecond = 0x0300000000000020ull;

// Create-object and leave carry nothing object maintenance reads beyond their type; the
// server's forms of them belong to the entity layer, so this server sends them empty.
template <std::uint32_t Type> NetMessage* MakeEmptyServerMessage(MessageFactory&)
{
    return new TestMessage(Type);
}

// The bytes a message travels as (packed in the alternate mode, as kind-1 fragments carry it).
std::vector<std::uint8_t> PackedObjectMaint(NetMessage& message)
{
    BufferSlice packed;
    EXPECT_TRUE(message.GetPackedData(packed, true));
    return std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
}
std::vector<std::uint8_t> PackedPosition(std::uint8_t x) { return PackedObjectMaint(*MakePositionEvent(x, 10)); }
std::vector<std::uint8_t> PackedEmpty(std::uint32_t type) { return PackedObjectMaint(*MakeMessage(type)); }

// Object maintenance's entity service over the client's real entity factory: entities are
// made, found and taken down by the factory; the rest of the world stays the fake's.
class FactoryWorld final : public FakeWorld {
public:
    WorldEntity* FindEntity(InstanceID id) override { return GetEntityByInstanceID(id); }
    std::uint32_t CreateEntity(InstanceID id, NetMessage*, const PropertyCollection* playerProperties,
                               ObjectCreationSink& sink) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        if (factory == nullptr) return 0;
        // The server's mobile objects; the player comes with its own properties.
        EntityCreationInfo* info = entitytest::NewCreationInfo(cliententitytest::kPlainDescription, id, 0,
                                                               CObjectMaint::kFlagCreatedHere |
                                                                   (playerProperties != nullptr ? 0x02u : 0u));
        info->SetCreationType(1);
        auto* forwarder = new Forwarder(sink);
        const std::uint32_t key = factory->CreateFromCreationInfoAsync(info, forwarder, 0);
        forwarder->Release();
        info->Release();
        creations.push_back(Creation{key, id, playerProperties != nullptr});
        return key;
    }
    void CancelCreation(std::uint32_t key) override
    {
        cancelled.push_back(key);
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(key);
    }
    void DestroyEntity(WorldEntity* entity, std::int32_t reason) override
    {
        destroyed.push_back(entity->instanceID);
        lastReason = reason;
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(entity, reason);
    }
    void ListDynamicEntities(std::vector<InstanceID>& out) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory())
            for (WorldEntity* entity : factory->IterateDynamicEntities()) out.push_back(entity->instanceID);
    }

private:
    class Forwarder final : public CountedCreationCallback {
    public:
        explicit Forwarder(ObjectCreationSink& sink) : m_sink(sink) {}
        void OnEntityCreated(WorldEntity*, std::uint32_t key, HRESULT result) override
        {
            m_sink.OnCreationComplete(key, result);
        }

    private:
        ~Forwarder() override = default;
        ObjectCreationSink& m_sink;
    };
};

// The client's entity factory with its component creator, over a world that holds the one
// description every object here is built from.
class ClientEntities {
public:
    ClientEntities()
    {
        entitytest::ResetEntityGlobals();
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        m_savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
        described = cliententitytest::PutPlainClientDescription(world);
        registered = RegisterClientEntityFactory();
        RegisterClientEntityComponentCreator();
        RegisterKeyedObjectComponent();
    }
    ~ClientEntities()
    {
        DestroyAllClientEntities();
        SetEntityComponentCreator(nullptr);
        ResetClientComponentCreators();
        ResetClassPropertySourcesForTesting();
        SetProcessModeWord(m_savedMode);
        entitytest::ResetEntityGlobals();
    }

    entitytest::EntityTestWorld world;
    bool described = false;
    bool registered = false;

private:
    std::uint32_t m_savedMode = 0;
};

class ObjectMaintLoopback : public ::testing::Test {
protected:
    ObjectMaintLoopback() : maint(new CObjectMaint(world, timing))
    {
        EXPECT_TRUE(entities.described);
        EXPECT_TRUE(entities.registered);
        RegisterObjectMaintMessages();
        MessageFactory::Instance().Register(kMsgCreateObject, &MakeEmptyServerMessage<kMsgCreateObject>);
        MessageFactory::Instance().Register(kMsgLeaveAOI, &MakeEmptyServerMessage<kMsgLeaveAOI>);
        authenticator = new NetAuthenticator();
        authenticator->SetIdentity(1, RefString::FromCString("account"));
        testsupport::PrepareLoopbackLogon(peer, authenticator, params);
        component.SetRouter(&router);
    }
    ~ObjectMaintLoopback() override
    {
        component.Stop();
        authenticator->Release();
        maint->Detach();
        maint->Release();
    }

    // Pumps the client until the peer's messages have all been routed.
    void ReceiveFromServer(std::uint32_t expected)
    {
        for (int i = 0; i < 50 && router.GetDeliveredCount() < expected; ++i) component.Pump(0);
        ASSERT_EQ(router.GetDeliveredCount(), expected);
    }
    // Frames of object maintenance (the factory answers each creation as it is asked).
    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) maint->Update();
    }

    ClientEntities entities;
    FactoryWorld world;
    FakeTiming timing;
    CObjectMaint* maint;
    testsupport::LoopbackTestPeer peer;
    ClientNetComponent component{false};
    ClientMessageRouter router;
    NetAuthenticator* authenticator = nullptr;
    LogonParameters params;
};

TEST_F(ObjectMaintLoopback, theServersObjectsAreCreatedAndTheOneThatLeftIsRemoved)
{
    ASSERT_TRUE(maint->Attach());
    ASSERT_TRUE(testsupport::StartLoopbackLogon(component, params, peer));
    ASSERT_TRUE(testsupport::AnswerLoopbackLogon(component, peer));

    // The server lets messages for objects the client does not have yet wait for them.
    MessageSendOptions deferrable;
    deferrable.word = 1;
    const InstanceID ids[] = {kLoopPlayer, kLoopFirst, kLoopSecond};
    std::uint32_t sent = 0;
    for (const InstanceID id : ids) {
        ASSERT_FALSE(peer.SendMessageTo(id, kMsgCreateObject, PackedEmpty(kMsgCreateObject), deferrable).empty());
        const auto position = PackedPosition(static_cast<std::uint8_t>(id));
        ASSERT_FALSE(peer.SendMessageTo(id, kMsgEntityPositionEvent, position, deferrable).empty());
        sent += 2;
    }
    ReceiveFromServer(sent);
    // Everything arrived before the player was known, so it was all held.
    EXPECT_TRUE(world.creations.empty());

    maint->RecvNotice_SetPlayerID(kLoopPlayer, nullptr);
    RunFrames(5);
    ASSERT_EQ(world.creations.size(), 3u);
    for (const InstanceID id : ids) {
        EXPECT_TRUE(maint->IsInAOI(id)) << std::hex << id;
        WorldEntity* entity = world.FindEntity(id);
        ASSERT_NE(entity, nullptr) << std::hex << id;
        // Each object got the client's components: the player predicts its own moves, the
        // others follow the server's snapshots.
        for (std::uint32_t type : {1u, 11u, 17u, 19u}) EXPECT_NE(entity->GetComponent(type), nullptr) << type;
        // The registry the action messages reach (type 34).
        EXPECT_NE(dynamic_cast<ActionObjectRegistry*>(entity->GetComponent(34)), nullptr);
        if (id == kLoopPlayer) {
            EXPECT_NE(dynamic_cast<CMovePredictionComponent*>(entity->GetComponent(20)), nullptr);
            EXPECT_EQ(entity->GetComponent(22), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<CInterpolationComponent*>(entity->GetComponent(22)), nullptr);
            EXPECT_EQ(entity->GetComponent(20), nullptr);
        }
    }

    timing.randomValue = 8.5f;
    ASSERT_FALSE(peer.SendMessageTo(kLoopSecond, kMsgLeaveAOI, PackedEmpty(kMsgLeaveAOI), deferrable).empty());
    ReceiveFromServer(sent + 1);
    maint->RescheduleRemoval(0x2000, kLoopSecond);
    const double left = timing.timer;
    while (world.destroyed.empty() && timing.timer - left < 20.0) {
        timing.Advance(0.25);
        maint->Update();
    }
    ASSERT_EQ(world.destroyed, (std::vector<InstanceID>{kLoopSecond}));
    EXPECT_EQ(world.FindEntity(kLoopSecond), nullptr) << "the factory took it down";
    EXPECT_NE(world.FindEntity(kLoopFirst), nullptr);
    EXPECT_GE(timing.timer - left, 3.0);
    EXPECT_LE(timing.timer - left, 13.0 + 0.25);
    EXPECT_EQ(router.GetUnroutableCount(), 0u);
}

} // namespace
