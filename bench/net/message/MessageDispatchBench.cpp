// The main thread's message path: creating messages by type id through the factory (next
// to a direct new of the class) and running the dispatcher's queue with thousands of
// deliveries in the ring (untimed) and in the heap (timed), next to a plain std::vector walk.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

// A small message of type 0x1E that reads or writes the base's fields first and then one 32-bit
// value.
class BenchMessage final : public NetMessage {
public:
    BenchMessage() : NetMessage(0x1E) {}
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeUInt32(value);
    }
    std::uint32_t value = 0;
};

// The caller receives the new object and ends its use with Release, as BM_FactoryCreate does on
// each pass.
NetMessage* MakeBenchMessage(MessageFactory&)
{
    return new BenchMessage();
}

// Only counts what it receives, so the queue benchmarks measure the dispatcher rather than the
// work of a receiver.
class CountingTarget final : public MessageTarget {
public:
    CountingTarget() : MessageTarget(0x0300000000000001ull) {}
    HRESULT Receive(DeliveryRecord&) override
    {
        ++count;
        return S_OK;
    }
    std::uint64_t count = 0;
};

void BM_FactoryCreate(benchmark::State& state)
{
    MessageFactory& factory = MessageFactory::Instance();
    // Registers ids 1 to 199 with one maker, so 0x1E (30) is looked up among many entries. The
    // factory is a shared instance, so these registrations outlast this benchmark.
    for (std::uint32_t id = 1; id < 200; ++id)
        factory.Register(id, MakeBenchMessage);
    const std::uint8_t bytes[] = {0, 1, 2, 3, 4};
    BufferSlice packed = BufferSlice(bytes, sizeof bytes).Clone();
    for (auto _ : state) {
        NetMessage* message = nullptr;
        factory.Create(0x1E, packed, MessageFactory::kCreateDecode, &message);
        benchmark::DoNotOptimize(message);
        message->Release();
    }
}

void BM_DirectNewAndDecode(benchmark::State& state)
{
    const std::uint8_t bytes[] = {0, 1, 2, 3, 4};
    BufferSlice packed = BufferSlice(bytes, sizeof bytes).Clone();
    for (auto _ : state) {
        auto* message = new BenchMessage();
        HRESULT status = S_OK;
        // Decodes the same five bytes the factory benchmark passes in, so the difference between
        // the two is the cost of going through the factory.
        message->SetPackedData(&status, packed, false, true);
        benchmark::DoNotOptimize(message);
        message->Release();
    }
}

// Queues count deliveries of one message to one target with the clock paused, then times
// ProcessQueue alone. The flag chooses between untimed deliveries and timed ones.
void RunQueue(benchmark::State& state, bool timed)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    auto* dispatcher = new MessageDispatcher();
    auto* target = new CountingTarget();
    dispatcher->RegisterTarget(target);
    auto* message = new BenchMessage();
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t i = 0; i < count; ++i) {
            MessageSendOptions options;
            options.destination = MessageAddress::Single(target->GetAddress());
            if (timed) {
                options.flags = MessageSendOptions::kFlagTimed;
                // Every due time is negative, and the multiplication scatters the order: with a
                // count of 5,000, i = 0, 1, 2 give -1, -2920 and -839. As 7919 shares no factor
                // with 5,000, each value from -1 to -5000 occurs once, so the heap has real
                // ordering to do.
                options.dueTime = -1.0 - static_cast<double>((i * 7919u) % count);
            }
            dispatcher->Dispatch(message, options);
        }
        state.ResumeTiming();
        dispatcher->ProcessQueue(0);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    message->Release();
    // The dispatcher goes before the target registered with it, so the target is still alive while
    // the dispatcher shuts down.
    dispatcher->Release();
    target->Release();
}

void BM_ProcessQueueRing(benchmark::State& state)
{
    RunQueue(state, false);
}
void BM_ProcessQueueHeap(benchmark::State& state)
{
    RunQueue(state, true);
}

void BM_VectorWalk(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    // All elements point to the same target, so the walk is a floor: a pointer read and a direct
    // increment per item, with no queue, address lookup or virtual call.
    std::vector<CountingTarget*> items(count);
    auto* target = new CountingTarget();
    for (auto& item : items)
        item = target;
    for (auto _ : state) {
        for (CountingTarget* item : items)
            benchmark::DoNotOptimize(++item->count);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    target->Release();
}

BENCHMARK(BM_FactoryCreate);
BENCHMARK(BM_DirectNewAndDecode);
// The same count of 5,000 is used for ring, heap and vector, so their items per second compare
// directly.
BENCHMARK(BM_ProcessQueueRing)->Arg(5000);
BENCHMARK(BM_ProcessQueueHeap)->Arg(5000);
BENCHMARK(BM_VectorWalk)->Arg(5000);

} // namespace
