#include "net/flow/Flow.h"

#include <gtest/gtest.h>

#include "net/flow/SentStateTable.h"
#include "net/message/WireMessage.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/CodecState.h"
#include "net/packet/NetManager.h"
#include "net/packet/StandardHeaders.h"
#include "support/FakeClock.h"

namespace flowtest {

class TestManager final : public NetManager {
public:
    TestManager() : NetManager(false, RefString(), 0, 0, RefString::FromCString("test")) {}
    bool SyncTime(OptionalHeader&, NetReceiveRecord&) override { return true; }
    void RemoveConnection(std::uint16_t, NetResult) override {}
};

class TestFlow final : public Flow {
public:
    using Flow::Flow;
    void ScheduleMessage(WireMessage*) override {}
    WireMessage* NextDueMessage() override { return nullptr; }
    void AcknowledgeFlowWord(std::uint16_t) override {}
    bool AllowSend(std::uint32_t) override { return allow; }
    bool AllowOther() override { return true; }
    void OnBytesSent(std::uint32_t) override {}
    void CutMessage(WireMessage&, std::vector<BlobFragment*>&) override {}
    bool allow = true;
};

// A connection without socket: sends fail, so packets stay in the flow where tests see them.
class TestConnection final : public NetConnectionBase, public FlowHost {
public:
    explicit TestConnection(TestManager& manager)
        : NetConnectionBase(5, platform::SocketAddress{}), m_manager(manager), codec(7, CodecState::Direction::Send),
          flow(*this, &table, 5)
    {
    }
    NetManager& GetFlowManager() override { return m_manager; }
    NetConnectionBase& GetFlowConnection() override { return *this; }
    const CodecState* GetSendCodec() const override { return &codec; }
    std::uint32_t GetFlowState() const override { return state; }
    void SetFlowState(std::uint32_t s) override { state = s; }
    double GetFlowStateTime() const override { return 0.0; }
    void NoteDataSent() override {}
    void CloseFromFlow(std::uint32_t reason) override { closed = reason; }

    TestManager& m_manager;
    CodecState codec;
    SentStateTable table;
    TestFlow flow;
    std::uint32_t state = 5;
    std::uint32_t closed = 0;
};

NetPacket* StoredPacket(TestManager& manager, std::uint32_t sequence)
{
    NetPacket* packet = NetPacket::Take(5, &manager.GetPacketPool());
    packet->sequence = sequence;
    return packet;
}

class FlowFixture : public ::testing::Test {
protected:
    testsupport::FakeClock clock;
    TestManager manager;
    TestConnection connection{manager};
    TestFlow& flow = connection.flow;
};

} // namespace flowtest

using flowtest::FlowFixture;

TEST_F(FlowFixture, anAcknowledgementShouldReleaseStoredPacketsUpToItInSerialOrder)
{
    for (std::uint32_t s : {0xFFFFFFFFu, 1u, 2u, 3u}) flow.StorePacket(flowtest::StoredPacket(manager, s));
    flow.Acknowledge(2, false);
    EXPECT_EQ(flow.GetStoredCount(), 1u);
    EXPECT_TRUE(flow.IsStored(3));
    flow.Acknowledge(0, true);
    EXPECT_EQ(flow.GetStoredCount(), 0u);
}

TEST_F(FlowFixture, aRetransmitRequestAfterTheCounterShouldBeIgnoredEntirely)
{
    flow.SetSequenceCounter(10);
    for (std::uint32_t s : {7u, 8u, 9u, 10u}) flow.StorePacket(flowtest::StoredPacket(manager, s));
    const std::uint32_t beyond[] = {8, 11};
    flow.HandleRetransmitRequest(beyond, 2);
    EXPECT_EQ(flow.GetStoredCount(), 4u);
    EXPECT_TRUE(flow.GetRetransmitQueue().empty());
    const std::uint32_t valid[] = {9};
    flow.HandleRetransmitRequest(valid, 1);
    EXPECT_EQ(flow.GetStoredCount(), 2u); // 7 and 8 count as delivered
    ASSERT_EQ(flow.GetRetransmitQueue().size(), 1u);
    EXPECT_EQ(flow.GetRetransmitQueue().front(), 9u);
    // A stored packet with nothing left to send moves to the not-re-sent list.
    flow.Retransmit();
    EXPECT_TRUE(flow.GetRetransmitQueue().empty());
    ASSERT_EQ(flow.GetNotResentList().size(), 1u);
    EXPECT_EQ(flow.GetNotResentList().front(), 9u);
}

TEST_F(FlowFixture, everyNumberOfARetransmitRequestShouldStayStoredAndQueued)
{
    flow.SetSequenceCounter(10);
    for (std::uint32_t s : {4u, 5u, 6u, 7u, 8u, 9u}) flow.StorePacket(flowtest::StoredPacket(manager, s));
    const std::uint32_t first[] = {5, 7};
    flow.HandleRetransmitRequest(first, 2);
    // 4 and 6 count as delivered; 5 and 7 wait for their re-send.
    EXPECT_FALSE(flow.IsStored(4));
    EXPECT_FALSE(flow.IsStored(6));
    EXPECT_TRUE(flow.IsStored(5));
    EXPECT_TRUE(flow.IsStored(7));
    EXPECT_EQ(flow.GetOldestStored(), 5u);
    // A later request naming 9 keeps the numbers still waiting and queues nothing twice.
    const std::uint32_t second[] = {7, 9};
    flow.HandleRetransmitRequest(second, 2);
    EXPECT_TRUE(flow.IsStored(5));
    EXPECT_FALSE(flow.IsStored(8));
    EXPECT_EQ(flow.GetRetransmitQueue(), (std::deque<std::uint32_t>{5, 7, 9}));
    EXPECT_EQ(flow.GetStoredCount(), 3u);
}

TEST_F(FlowFixture, pendingHeadersShouldBePackedInAscendingFlagOrder)
{
    auto* close = new CloseRequestHeader(1, 2);
    auto* ack = new AckHeader(5);
    auto* request = new RetransmitRequestHeader();
    request->Add(3);
    ASSERT_TRUE(close->Encode() && ack->Encode() && request->Encode());
    flow.QueueHeader(ack);
    flow.QueueHeader(request);
    flow.QueueHeader(close);
    close->Release();
    ack->Release();
    request->Release();
    flow.PrepareSend();
    std::vector<std::uint32_t> order;
    for (NetPacket* p = flow.GetPacketQueue().PeekPacket(); p != nullptr; p = p->queueLink)
        for (std::uint32_t i = 0; i < p->GetHeaderCount(); ++i) order.push_back(p->GetHeader(i)->GetFlag());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0x1000, 0x4000, 0x200000}));
}

TEST_F(FlowFixture, theSequenceCounterShouldNeverHandOutZero)
{
    connection.state = 4;
    flow.SetSequenceCounter(0xFFFFFFFF);
    auto* ack = new TimeSyncHeader(); // a sequenced header
    ASSERT_TRUE(ack->Encode());
    flow.QueueHeader(ack);
    ack->Release();
    flow.SendQueued(); // no socket: numbered, then the send fails and the packet stays
    NetPacket* packet = flow.GetPacketQueue().PeekPacket();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->sequence, 1u);
    EXPECT_EQ(flow.GetSequenceCounter(), 1u);
}

TEST_F(FlowFixture, aTickShouldAdvanceTheFlowWordByTheHalfSecondsPassed)
{
    platform::SocketAddress peer;
    peer.address = 0x0100007F;
    flow.SetPeerAddress(peer);
    const std::uint16_t before = flow.GetFlowWord();
    clock.AdvanceMilliseconds(1300);
    flow.Tick();
    EXPECT_EQ(static_cast<std::uint16_t>(flow.GetFlowWord() - before), 3);
}

TEST_F(FlowFixture, aClockJumpingFarAheadShouldCountItsStepsAndKeepTicking)
{
    platform::SocketAddress peer;
    peer.address = 0x0100007F;
    flow.SetPeerAddress(peer);
    // A server time that puts the clock 1e15 s ahead: walking 2e15 half-second steps one by
    // one stalled the tick.
    Clock* netClock = manager.GetClock();
    ASSERT_NE(netClock, nullptr);
    netClock->SetTime(netClock->GetTime() + 1e15, true);
    flow.Tick();
    EXPECT_GE(flow.GetNextStepTime(), netClock->GetTime());
    const std::uint16_t before = flow.GetFlowWord();
    clock.AdvanceMilliseconds(1300);
    flow.Tick();
    EXPECT_EQ(static_cast<std::uint16_t>(flow.GetFlowWord() - before), 3);
}

// At 1e16 s half a second is below the clock's resolution: a short step behind must not walk
// forever.
TEST_F(FlowFixture, aClockBeyondHalfSecondResolutionShouldStillTick)
{
    platform::SocketAddress peer;
    peer.address = 0x0100007F;
    flow.SetPeerAddress(peer);
    Clock* netClock = manager.GetClock();
    ASSERT_NE(netClock, nullptr);
    netClock->SetTime(1e16, true);
    flow.Tick();
    clock.AdvanceMilliseconds(1300);
    flow.Tick();
    EXPECT_GE(flow.GetNextStepTime(), netClock->GetTime());
}

// An idle network thread sleeps while the flow has no work queued: headers that only ride along
// with content do not count once packed, while a header to pack or a packet that may go does.
TEST_F(FlowFixture, queuedWorkShouldCountWhatTheNextTickSendsButNotAPacketWaitingForContent)
{
    EXPECT_FALSE(flow.HasQueuedWork());
    auto* echo = new EchoRequestHeader(12);
    ASSERT_TRUE(echo->Encode());
    flow.QueueHeader(echo);
    echo->Release();
    EXPECT_TRUE(flow.HasQueuedWork()); // still to pack
    flow.SendQueued();
    NetPacket* held = flow.GetPacketQueue().PeekPacket();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(flow.IsWaitingForContent(*held));
    EXPECT_FALSE(flow.HasQueuedWork());
    connection.state = 6; // closing: the same packet goes out on the next tick
    EXPECT_FALSE(flow.IsWaitingForContent(*held));
    EXPECT_TRUE(flow.HasQueuedWork());
    connection.state = 5;
    auto* ack = new AckHeader(3);
    ASSERT_TRUE(ack->Encode());
    flow.QueueHeader(ack);
    ack->Release();
    flow.PrepareSend();
    EXPECT_TRUE(flow.HasQueuedWork()); // an acknowledgement is content: it may go
}
