// The hot container natives beside the standard-library containers a native client would use
// instead: priority-queue push and pop (class 1974) against std::priority_queue, and a walk
// of a map with its iterator natives (class 11 and iterator class 12) against walking the
// same map directly and walking a std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../NativeBenchCall.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace container_natives_bench {

// Times container natives called through a shared interpreter call against the same work done
// directly in C++. Each benchmark gets its call here, which registers value types and natives
// once, before the shared host is made, because the host takes its types at creation and Handler
// finds only contributed natives. Arguments go to Call with slot 1 first, and a result is read
// from the top of the stack at sp[-1]. Call resets the stack each time, so a result has to be read
// before the next call.
NativeBenchCall& TheCall()
{
    static bool registered = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterContainerNatives();
        return true;
    }();
    (void)registered;
    return SharedNativeBenchCall();
}

// A new object of the type, kept alive as a global root.
ScriptHandle NewObject(std::uint32_t type)
{
    const ScriptHandle handle = ReferenceTable::Instance().Add(InterpCreateEmptyObject(type));
    // Nothing here removes the root again, so the object stays for good; the benchmarks call this
    // once during setup, not in the timed loop.
    ReferenceTable::Instance().AddGlobalRoot(handle);
    return handle;
}

// The same pseudo-random keys for every run.
std::vector<std::uint32_t> Keys(std::int64_t n)
{
    std::vector<std::uint32_t> keys;
    std::uint32_t x = 12345;
    for (std::int64_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        x = x * 1103515245u + 12345u;
        // Drops the low bits, which repeat with short periods in a generator of this kind, and
        // leaves keys below 2^24. The first x is 3554416254, giving the key 13884438.
        keys.push_back(x >> 8);
    }
    return keys;
}

InterpValue Word(std::uint32_t v)
{
    return InterpValue::Make(v, InterpTag::Int);
}

// --- Priority queue --------------------------------------------------------------------------

void BM_QueuePushPopNatives(benchmark::State& state)
{
    NativeBenchCall& c = TheCall();
    const ScriptHandle queue = NewObject(1974);
    // The upper half of a native id is its class number: 0x07B6 is 1974, and below 0x000B is 11
    // and 0x000C is 12.
    const NativeHandler push = c.Handler(0x07B60002);
    const NativeHandler pop = c.Handler(0x07B60004);
    const std::vector<std::uint32_t> keys = Keys(state.range(0));
    for (auto _ : state) {
        for (std::uint32_t k : keys)
            c.Call(push, {InterpValue::MakeHandle(queue), Word(k), Word(k ^ 1)});
        // As many pops as pushes, so each pass begins with the queue as empty as the one before.
        for (std::size_t i = 0; i < keys.size(); ++i)
            c.Call(pop, {InterpValue::MakeHandle(queue)});
        benchmark::DoNotOptimize(c.context->sp[-1].value);
    }
    // One item is a push together with its pop: a pass with 1024 keys makes 2048 calls but counts
    // 1024 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueuePushPopNatives)->Arg(64)->Arg(1024);

void BM_QueuePushPopStdPriorityQueue(benchmark::State& state)
{
    using Entry = std::pair<std::uint32_t, std::uint32_t>;
    // std::greater puts the smallest pair on top, ordered by first and then by second. The vector
    // keeps its capacity when popped, so later passes push without allocating.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    const std::vector<std::uint32_t> keys = Keys(state.range(0));
    for (auto _ : state) {
        for (std::uint32_t k : keys)
            queue.push({k, k ^ 1});
        for (std::size_t i = 0; i < keys.size(); ++i)
            queue.pop();
        benchmark::DoNotOptimize(queue.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueuePushPopStdPriorityQueue)->Arg(64)->Arg(1024);

// --- Map iteration -----------------------------------------------------------------------------

void BM_MapWalkNatives(benchmark::State& state)
{
    NativeBenchCall& c = TheCall();
    const ScriptHandle map = NewObject(11);
    // Fills the map through its payload, so no native calls are spent on setup; the cast relies on
    // objects of type 11 holding an InterpHashMap11.
    auto& payload = *static_cast<InterpHashMap11*>(ReferenceTable::Instance().Lookup(map)->payload);
    for (std::uint32_t k : Keys(state.range(0)))
        payload.InsertUnique(k, k ^ 1);
    const NativeHandler first = c.Handler(0x000B000A);
    const NativeHandler hasCurrent = c.Handler(0x000C0005);
    const NativeHandler key = c.Handler(0x000C0002);
    const NativeHandler value = c.Handler(0x000C0003);
    const NativeHandler advance = c.Handler(0x000C0001);
    for (auto _ : state) {
        c.Call(first, {InterpValue::MakeHandle(map)});
        // Copied off the stack at once, since the hasCurrent call below starts again from the same
        // stack position.
        const InterpValue it = InterpValue::MakeHandle(c.context->sp[-1].AsInt());
        std::uint32_t sum = 0;
        for (;;) {
            // Checked before key and value are read, so an empty map ends the walk at once. A map
            // of 64 entries takes 258 calls: one for first, four per entry and a last hasCurrent.
            c.Call(hasCurrent, {it});
            if (c.context->sp[-1].value == 0) break;
            c.Call(key, {it});
            sum += c.context->sp[-1].value;
            c.Call(value, {it});
            sum += c.context->sp[-1].value;
            c.Call(advance, {it});
        }
        benchmark::DoNotOptimize(sum); // the iterator object is left to the collector
    }
    // Counts the entries really in the map, since a repeated key would make it smaller than the
    // argument.
    state.SetItemsProcessed(state.iterations() * payload.Count());
}
BENCHMARK(BM_MapWalkNatives)->Arg(64)->Arg(1024);

void BM_MapWalkDirect(benchmark::State& state)
{
    // A plain local map with no handle or reference table involved, so this walk shows the cost of
    // the container alone.
    InterpHashMap11 map;
    for (std::uint32_t k : Keys(state.range(0)))
        map.InsertUnique(k, k ^ 1);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (auto it = map.Begin(); !it.IsEnd(); it.Next())
            sum += it->key + it->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * map.Count());
}
BENCHMARK(BM_MapWalkDirect)->Arg(64)->Arg(1024);

void BM_MapWalkStdUnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    for (std::uint32_t k : Keys(state.range(0)))
        map.emplace(k, k ^ 1);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        // This map may visit entries in another order, but the wrapping sum does not depend on
        // order, so the work matches the other walks.
        for (const auto& [k, v] : map)
            sum += k + v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(map.size()));
}
BENCHMARK(BM_MapWalkStdUnorderedMap)->Arg(64)->Arg(1024);

} // namespace container_natives_bench
