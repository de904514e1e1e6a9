// A stop from the server reaching a running script: a loopback server sends 0xD4 in the full
// form over UDP to an object's InstanceID; the client's network component drains it through
// its router, the message factory decodes it, the process dispatcher hands it to the object's
// message endpoint, and the object's script component stops the script's run.
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"
#include "net/support/LoopbackLogon.h"

namespace {

constexpr InstanceID kScripted = 0x0300000000000071ull;
constexpr std::uint32_t kLoopbackScriptKey = 0x40;

// The constructor and destructor handle the network side and the process-wide message factory and
// sink; SetUp and TearDown handle the scripted object with its components and its one running
// script.
class ScriptStopLoopback : public ::testing::Test {
protected:
    ScriptStopLoopback()
    {
        // The reset has to come before the registration, so that the script messages are the ones
        // the factory knows when the packet is decoded.
        MessageFactory::Instance().ResetForTesting();
        RegisterScriptMessages();
        // The sink is shared by the whole process, so the earlier one is kept here for the
        // destructor to put back.
        previousSink = GetMessageSink();
        dispatcher = new MessageDispatcher();
        SetMessageSink(dispatcher);
        authenticator = new NetAuthenticator();
        authenticator->SetIdentity(1, RefString::FromCString("account"));
        testsupport::PrepareLoopbackLogon(peer, authenticator, params);
        component.SetRouter(&router);
    }
    ~ScriptStopLoopback() override
    {
        // The network component stops first, while the router, the authenticator and the
        // dispatcher still exist. The old sink is back in place before the dispatcher is released,
        // so the shared sink never points at a dispatcher this fixture has let go.
        component.Stop();
        authenticator->Release();
        SetMessageSink(previousSink);
        dispatcher->Release();
        MessageFactory::Instance().ResetForTesting();
    }
    void SetUp() override
    {
        nodetest::RegisterTestNodeType();
        InstallScriptNodeRuntime();
        CreateScriptTimerQueue();
        entity = containers.Make(kScripted);
        ASSERT_NE(nullptr, entity);
        // The container world's stand-in for component 17 makes way for the real endpoint.
        entity->DetachComponent(17);
        endpoint = new EntityMessageEndpoint();
        ASSERT_TRUE(entity->AttachComponent(endpoint));
        ASSERT_EQ(kScripted, endpoint->GetTarget()->GetAddress());
        // Makes the object reachable by its InstanceID: the dispatcher knows targets by address,
        // and this one's address is kScripted.
        ASSERT_EQ(S_OK, dispatcher->RegisterTarget(endpoint->GetTarget()));
        scripts = new ScriptComponent();
        ASSERT_TRUE(entity->AttachComponent(scripts));
        auto* table = new MergedScriptTable();
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kLoopbackScriptKey, {root}, PropertyCollection());
        scripts->SetScriptTable(table);
        // The component has the table by now, so the creating reference is given up.
        table->Release();
        scripts->MarkConstructed(entity);
        // The call hands back a reference in run, which TearDown releases even after the script
        // itself has been stopped.
        ASSERT_EQ(S_OK, scripts->StartScriptInstance(kLoopbackScriptKey, ScriptRunParams(), nullptr, &run));
    }
    void TearDown() override
    {
        // Takes SetUp apart from the newest piece back: the run, the script component, then the
        // endpoint, whose target leaves the dispatcher before the endpoint is released. The timer
        // queue goes after the script component that could still have had a run.
        if (run != nullptr) run->Release();
        scripts->OnEntityDestruction(nullptr, 0);
        entity->DetachComponent(ScriptComponent::kComponentType);
        scripts->Release();
        dispatcher->UnregisterTarget(endpoint->GetTarget());
        entity->DetachComponent(17);
        endpoint->Release();
        DestroyScriptTimerQueue();
        ResetScriptTypeRegistries();
    }
    // The message as the server packs it: the full form, named so in the routing data.
    static std::vector<std::uint8_t> Packed(NetMessage& message, MessageSendOptions& routing)
    {
        // Packs into a slice and returns a copy of its bytes, so the result outlives the local
        // slice. The flag is added to the caller's routing because payload and routing have to
        // agree on the form; each message therefore gets its own routing object.
        BufferSlice packed;
        bool fullForm = false;
        EXPECT_TRUE(PackForWire(message, packed, fullForm));
        EXPECT_TRUE(fullForm);
        routing.flags |= kSendFlagFullForm;
        return std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
    }
    void ReceiveFromServer(std::uint32_t expected)
    {
        // A datagram may not have arrived at the first pump, so up to 50 are tried. The count runs
        // over the router's whole life: the second message is awaited with 2, not 1. The equality
        // afterwards also catches a message delivered too often.
        for (int i = 0; i < 50 && router.GetDeliveredCount() < expected; ++i)
            component.Pump(0);
        ASSERT_EQ(router.GetDeliveredCount(), expected);
    }

    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
    EntityMessageEndpoint* endpoint = nullptr;
    ScriptComponent* scripts = nullptr;
    RunningScript* run = nullptr;
    MessageDispatcher* previousSink = nullptr;
    MessageDispatcher* dispatcher = nullptr;
    testsupport::LoopbackTestPeer peer;
    ClientNetComponent component{false};
    ClientMessageRouter router;
    NetAuthenticator* authenticator = nullptr;
    LogonParameters params;
};

TEST_F(ScriptStopLoopback, theServersStopMessageStopsTheRunningScript)
{
    ASSERT_TRUE(testsupport::StartLoopbackLogon(component, params, peer));
    ASSERT_TRUE(testsupport::AnswerLoopbackLogon(component, peer));
    ASSERT_EQ(1u, scripts->CountInstances(kLoopbackScriptKey));

    // A stop of another key first: nothing of this one stops.
    auto* other = new ScriptStopMessage(kLoopbackScriptKey + 1, 0xFFFFFFFFu, false);
    MessageSendOptions otherRouting;
    ASSERT_FALSE(
        peer.SendMessageTo(kScripted, ScriptStopMessage::kTypeId, Packed(*other, otherRouting), otherRouting).empty());
    other->Release();
    // Key 0x41 must be delivered before the count is read; otherwise a script still running might
    // only mean that the message had not come yet.
    ReceiveFromServer(1);
    EXPECT_EQ(1u, scripts->CountInstances(kLoopbackScriptKey));

    auto* stop = new ScriptStopMessage(kLoopbackScriptKey, 0xFFFFFFFFu, false);
    MessageSendOptions routing;
    ASSERT_FALSE(peer.SendMessageTo(kScripted, ScriptStopMessage::kTypeId, Packed(*stop, routing), routing).empty());
    stop->Release();
    ReceiveFromServer(2);
    EXPECT_EQ(0u, scripts->CountInstances(kLoopbackScriptKey)) << "the run stopped";
    // Both messages found a handler, so the first one had no effect because of its key and not
    // because it went astray.
    EXPECT_EQ(0u, router.GetUnroutableCount());
}

} // namespace
