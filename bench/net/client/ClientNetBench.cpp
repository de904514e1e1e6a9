// The client endpoint's hot paths against the loopback test peer: the flow's packing,
// sending and acknowledgement, the main thread's event drain, the network iteration, and
// a 1 MiB stream of ordered reliable messages with and without 10 % datagram loss.
//
// Each hot path runs beside a plain baseline over the same bytes (a memcpy, or the empty
// variant of the same step), so the report reads as a ratio. Time is a fake clock that
// the benchmarks move by hand: the protocol's timers (acknowledgements every 2 s) run
// without waiting, and the wall time measured is the work alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/client/ClientNetComponent.h"
#include "net/client/NetAuthenticator.h"
#include "net/client/NetConnection.h"
#include "net/message/WireMessage.h"
#include "net/support/LoopbackTestPeer.h"
#include "support/FakeClock.h"

namespace clientnetbench {

constexpr std::uint16_t kRecipient = 5;

// A client logged on to the loopback peer, single-threaded.
class Session {
public:
    Session()
    {
        m_authenticator = new NetAuthenticator();
        m_authenticator->SetIdentity(1, RefString::FromCString("bench"));
        params.socket.serverAddress = peer.GetAddressText();
        params.socket.localAddress = "127.0.0.1";
        params.socket.chooseLocalPort = false;
        params.socket.localPort = 0;
        params.authenticator = m_authenticator;
        params.allowUnsealedLogon = true;
        component.SetRouter(&router);
        ok = component.Connect(params).Succeeded() && component.Start();
        component.Pump(0);
        component.Pump(0);
        peer.ReceiveAll();
        peer.SetConnection(kRecipient, 3, 0x11223344, 0x55667788, 0x0102030405060708ull);
        ok = ok && peer.SendConnectResponse();
        component.Pump(0);
        peer.ReceiveAll();
        ok = ok && peer.SendAckZero();
        component.Pump(0);
        ok = ok && Connection() != nullptr && Connection()->GetState() == NetConnection::kReliable;
    }
    ~Session()
    {
        component.Stop();
        m_authenticator->Release();
    }

    NetConnection* Connection() const { return component.GetEndpoint()->FindClientConnection(kRecipient); }
    ClientNetFlow& Flow() const { return Connection()->GetFlow(); }

    // A message for the server, ordered (kind 2) with the given blob number, or plain.
    static WireMessage* Message(const std::vector<std::uint8_t>& packed, int blob = -1)
    {
        auto* message = new WireMessage();
        message->typeId = 0x60;
        message->recipient = 0xFFFB;
        message->descriptor =
            blob < 0 ? DeliveryDescriptor::Kind1(false) : DeliveryDescriptor::Kind2(static_cast<std::uint16_t>(blob));
        message->packedData = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
        return message;
    }
    // The peer reads everything and acknowledges the highest number it saw.
    void PeerCatchUp()
    {
        peer.ReceiveAll();
        peer.SendAck(peer.GetHighestReceived());
        component.Pump(0);
    }

    // Drops every message the router sees.
    class NullRouter final : public MessageRouter {
    public:
        bool ResolveChannel(WireMessage&, std::uint16_t&, MessageAddressValue&) override { return true; }
        bool BuildSendOptions(WireMessage&, MessageSendOptions&) override { return true; }
        int ShouldDeliver(WireMessage&, const MessageSendOptions&) override
        {
            ++delivered;
            return 1;
        }
        NetMessage* SubstituteMessage(WireMessage&, int) override { return nullptr; }
        bool HasLocalDelivery() const override { return false; }
        std::uint64_t delivered = 0;
    };

    testsupport::FakeClock clock;
    testsupport::LoopbackTestPeer peer;
    ClientNetComponent component{false};
    NullRouter router;
    LogonParameters params;
    bool ok = false;

private:
    NetAuthenticator* m_authenticator = nullptr;
};

constexpr int kBatch = 64;
constexpr std::uint32_t kMessageSize = 200;

} // namespace clientnetbench

using namespace clientnetbench;

// Packing 64 messages of 200 bytes into packets (fragments, headers, checksums).
static void BM_FlowPrepareSend(benchmark::State& state)
{
    Session session;
    if (!session.ok) return state.SkipWithError("logon failed");
    const std::vector<std::uint8_t> packed(kMessageSize, 0x5A);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i) {
            WireMessage* message = Session::Message(packed);
            session.Connection()->QueueMessage(message);
            message->Release();
        }
        state.ResumeTiming();
        session.Flow().PrepareSend();
        state.PauseTiming();
        session.Flow().SendQueued();
        session.PeerCatchUp();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * kMessageSize);
}
BENCHMARK(BM_FlowPrepareSend);

// Sending what PrepareSend packed: sequence numbers, keyed checksums, the gathered socket
// send and the retransmission store.
static void BM_FlowSendQueued(benchmark::State& state)
{
    Session session;
    if (!session.ok) return state.SkipWithError("logon failed");
    const std::vector<std::uint8_t> packed(kMessageSize, 0x5A);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i) {
            WireMessage* message = Session::Message(packed);
            session.Connection()->QueueMessage(message);
            message->Release();
        }
        session.Flow().PrepareSend();
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.Flow().SendQueued());
        state.PauseTiming();
        session.PeerCatchUp();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * kMessageSize);
}
BENCHMARK(BM_FlowSendQueued);

// The baseline of the two above: copying the same bytes once.
static void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kBatch * kMessageSize, 0x5A), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * kMessageSize);
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

// Releasing a store of unacknowledged packets with one acknowledgement.
static void BM_FlowAcknowledge(benchmark::State& state)
{
    Session session;
    if (!session.ok) return state.SkipWithError("logon failed");
    const std::vector<std::uint8_t> packed(kMessageSize, 0x5A);
    const auto stored = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < stored; ++i) {
            WireMessage* message = Session::Message(packed);
            session.Connection()->QueueMessage(message);
            message->Release();
        }
        session.Flow().SendQueued();
        session.peer.ReceiveAll();
        const std::uint32_t highest = session.peer.GetHighestReceived();
        state.ResumeTiming();
        session.Flow().Acknowledge(highest, false);
    }
    state.SetItemsProcessed(state.iterations() * stored);
}
// Each iteration first sends and receives a whole store untimed, which costs far more than
// the acknowledgement it times: a fixed count keeps the program's run within a minute.
BENCHMARK(BM_FlowAcknowledge)->Arg(64)->Arg(1024)->Iterations(200);

// The main thread's drain of received messages: the queue step, the acceptance filter and
// the router. Beside it, the drain of an empty queue.
static void BM_DrainEvents(benchmark::State& state)
{
    Session session;
    if (!session.ok) return state.SkipWithError("logon failed");
    const std::vector<std::uint8_t> packed(kMessageSize, 0x5A);
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            WireMessage* message = Session::Message(packed);
            session.component.GetEventQueue().Push(new NetMessageItem(message));
            message->Release();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.component.DrainEvents(50));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrainEvents)->Arg(0)->Arg(256);

// One network iteration: the receive loop, the connection walk and the timers. Arg 0: an
// idle socket; arg 16: sixteen datagrams from the peer waiting.
static void BM_IoStep(benchmark::State& state)
{
    Session session;
    if (!session.ok) return state.SkipWithError("logon failed");
    const auto waiting = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> packed(kMessageSize, 0x5A);
    ClientNet& endpoint = *session.component.GetEndpoint();
    for (auto _ : state) {
        if (waiting != 0) {
            state.PauseTiming();
            for (int i = 0; i < waiting; ++i)
                session.peer.SendMessage(0x61, packed);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(endpoint.IoStep());
        if (waiting != 0) {
            state.PauseTiming();
            session.component.DrainEvents(0);
            session.peer.ReceiveAll();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IoStep)->Arg(0)->Arg(16);

// 1 MiB of ordered reliable messages (1,024 of 1 KiB) from the client to the peer, which
// drops the given percentage of datagrams, asks for what it misses and acknowledges what
// it has. Items are messages delivered whole and in order; the counters give the datagrams
// dropped and the simulated seconds the transfer took.
static void BM_ReliableStreamOneMiB(benchmark::State& state)
{
    constexpr int kMessages = 1024;
    constexpr std::uint32_t kSize = 1024;
    constexpr int kWindow = 32;
    const auto lossPercent = static_cast<std::uint32_t>(state.range(0));
    std::uint64_t dropped = 0;
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>();
        if (!session->ok) return state.SkipWithError("logon failed");
        session->peer.SetIncomingLoss(lossPercent, 7);
        std::vector<std::vector<std::uint8_t>> payloads(kMessages);
        for (int i = 0; i < kMessages; ++i) {
            payloads[i].assign(kSize, static_cast<std::uint8_t>(i));
            std::memcpy(payloads[i].data(), &i, sizeof i);
        }
        const double start = session->Connection()->GetFlowManager().GetClock()->GetTime();
        state.ResumeTiming();

        auto& peer = session->peer;
        int queued = 0;
        for (int round = 0; round < 100000 && peer.GetMessages().size() < kMessages; ++round) {
            // A window of 32 messages (about 100 datagrams) at a time keeps the socket
            // buffers from dropping more than the loss injected here.
            for (int k = 0; k < kWindow && queued < kMessages; ++k, ++queued) {
                WireMessage* message = Session::Message(payloads[queued], queued & 0xFFFF);
                session->component.QueueMessage(message);
                message->Release();
            }
            session->component.Pump(0);
            const std::uint32_t before = static_cast<std::uint32_t>(peer.GetMessages().size());
            peer.ReceiveAll();
            std::uint32_t missing[SequenceSet::kMaxWalk];
            const std::uint32_t n = peer.GetMissing().Walk(missing);
            if (n != 0) peer.SendRetransmitRequest(std::vector<std::uint32_t>(missing, missing + n));
            // Acknowledge only what arrived without a gap: the rest must stay re-sendable.
            peer.SendAck(n != 0 ? missing[0] - 1 : peer.GetHighestReceived());
            // Nothing arrived and nothing is known missing: a lost tail shows itself only
            // with the client's next periodic packet.
            if (n == 0 && peer.GetMessages().size() == before) session->clock.AdvanceSeconds(0.5);
        }

        state.PauseTiming();
        const auto& messages = peer.GetMessages();
        bool whole = messages.size() == kMessages;
        for (int i = 0; whole && i < kMessages; ++i)
            whole = messages[i].packed == payloads[i];
        if (!whole) return state.SkipWithError("the stream did not arrive whole and in order");
        dropped += peer.GetDroppedCount();
        simulated += session->Connection()->GetFlowManager().GetClock()->GetTime() - start;
        session.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * kMessages * kSize);
    state.counters["dropped"] = benchmark::Counter(static_cast<double>(dropped), benchmark::Counter::kAvgIterations);
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReliableStreamOneMiB)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);
