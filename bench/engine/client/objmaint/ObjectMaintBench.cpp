// Object maintenance's frame step with 1,000 objects whose messages are held and 200
// creations waiting for their position (fake counter: the budget never runs out; real
// counter: the 1 ms budget holds), deferring 10,000 messages, and the static object
// streamer's frame with 10,000 placed objects in range against its 2 ms budget.
#include <benchmark/benchmark.h>

#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/objmaint/ObjectMaintFakes.h"
#include "engine/client/objmaint/StreamerFakes.h"

using namespace objmaint_test;
using namespace streamer_test;

namespace {

constexpr InstanceID kBenchPlayer = 0x0200000000000001ull;

// A frame clock that reads the real counter.
class RealCounterTiming : public FakeTiming {
public:
    std::uint64_t Counter() const override { return FrameTiming::Default().Counter(); }
    std::uint64_t Frequency() const override { return FrameTiming::Default().Frequency(); }
};

void FillObjectMaint(CObjectMaint& maint, FakeWorld& world)
{
    maint.RecvNotice_SetPlayerID(kBenchPlayer, nullptr);
    world.AddEntity(kBenchPlayer);
    MessageSendOptions options;
    options.word = 1;
    for (InstanceID i = 0; i < 1000; ++i) {
        options.destination = MessageAddress::Single(0x0300000000010000ull + i);
        maint.Dispatch(MakeMessage(600).Get(), options);
    }
    for (InstanceID i = 0; i < 200; ++i) {
        options.destination = MessageAddress::Single(0x0300000000020000ull + i);
        maint.Dispatch(MakeMessage(kMsgCreateObject).Get(), options);
    }
}

template <class Timing> void ObjectMaintUpdate(benchmark::State& state)
{
    FakeWorld world;
    Timing timing;
    auto* maint = new CObjectMaint(world, timing);
    FillObjectMaint(*maint, world);
    for (auto _ : state) maint->Update();
    state.counters["held"] = maint->GetDeferredMessageCount();
    maint->Release();
}
void ObjectMaintUpdateFakeCounter(benchmark::State& state)
{
    ObjectMaintUpdate<FakeTiming>(state);
}
void ObjectMaintUpdateRealCounter(benchmark::State& state)
{
    ObjectMaintUpdate<RealCounterTiming>(state);
}
BENCHMARK(ObjectMaintUpdateFakeCounter);
BENCHMARK(ObjectMaintUpdateRealCounter);

void ObjectMaintDefer10000(benchmark::State& state)
{
    FakeWorld world;
    FakeTiming timing;
    std::vector<MsgRef<NetMessage>> messages;
    for (int i = 0; i < 10000; ++i) messages.push_back(MakeMessage(600));
    for (auto _ : state) {
        auto* maint = new CObjectMaint(world, timing);
        for (int i = 0; i < 10000; ++i) {
            const InstanceID id = 0x0300000000000000ull + static_cast<InstanceID>(i % 2500);
            maint->DeferMessage(id, id, messages[static_cast<std::size_t>(i)].Get());
        }
        benchmark::DoNotOptimize(maint->GetDeferredMessageCount());
        maint->Release();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ObjectMaintDefer10000);

// 10,000 placed objects over the nine landblocks around the player, all created; each frame
// then re-selects every landblock (a forced move between two spots more than 9 units apart).
void StreamerUpdate10000(benchmark::State& state)
{
    FakeStreamerWorld world;
    RealCounterTiming timing;
    StaticObjectStreamer streamer(world, timing);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            LandblockObjects& objects = world.objects[FakeStreamerWorld::Key(StreamerBlock(10 + dx, 10 + dy))];
            for (std::uint32_t i = 0; i < 1112; ++i) objects.placements.push_back(StreamerPlacement(10 + dx, 10 + dy, i, 100.0f));
        }
    }
    streamer.Update(StreamerAt(10, 10));
    world.CompletePrefetches(streamer);
    world.CompleteCreations(streamer);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        streamer.Update(StreamerAt(10, 10, flip ? 20.0f : 40.0f, 80.0f));
    }
}
BENCHMARK(StreamerUpdate10000);

} // namespace
