// A whole received session: a loopback server sends create-object, position and leave
// messages over UDP; the client's network component drains them through its router, the
// message factory decodes them, and object maintenance creates and later removes the objects.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectMaintFakes.h"
#include "engine/client/objmaint/CObjectMaint.h"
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
std::vector<std::uint8_t> Packed(NetMessage& message)
{
    BufferSlice packed;
    EXPECT_TRUE(message.GetPackedData(packed, true));
    return std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
}
std::vector<std::uint8_t> PackedPosition(std::uint8_t x) { return Packed(*MakePositionEvent(x, 10)); }
std::vector<std::uint8_t> PackedEmpty(std::uint32_t type) { return Packed(*MakeMessage(type)); }

} // namespace

class ObjectMaintLoopback : public ::testing::Test {
protected:
    ObjectMaintLoopback() : maint(new CObjectMaint(world, timing))
    {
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
    // Frames of object maintenance, answering each creation the entity service was asked for.
    void RunFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            maint->Update();
            for (const FakeWorld::Creation& c : std::vector<FakeWorld::Creation>(world.creations))
                if (world.FindEntity(c.id) == nullptr) world.Complete(c.key, true);
        }
    }

    FakeWorld world;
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
    ASSERT_EQ(world.entities.size(), 3u);
    for (const InstanceID id : ids) EXPECT_TRUE(maint->IsInAOI(id)) << std::hex << id;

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
    EXPECT_GE(timing.timer - left, 3.0);
    EXPECT_LE(timing.timer - left, 13.0 + 0.25);
    EXPECT_EQ(router.GetUnroutableCount(), 0u);
}
