// A trivial native called through the helpers (typed resolve, argument read, epilogue) against
// a direct C++ call of the same work, and the once-per-process registration and link of the
// engine's natives.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/NativeTable.h"

namespace {

constexpr std::uint32_t kCounterType = 57;

struct Counter {
    std::int32_t total = 0;
};

__attribute__((noinline)) std::int32_t AddDirect(Counter* counter, std::int32_t amount)
{
    counter->total += amount;
    return counter->total;
}

__attribute__((noinline)) NativeStatus AddNative(InterpCallContext* context)
{
    auto* counter = ResolveArgumentHandleAs<Counter>(context, 1, kCounterType);
    if (counter == nullptr) {
        return NativeStatus::Error;
    }
    counter->total += InterpArgInt(context, 2);
    return ReturnInt(context, counter->total);
}

void BM_NativeThroughHelpers(benchmark::State& state)
{
    auto block = std::make_unique<InterpStackBlock>();
    Counter counter;
    ScriptObject object;
    object.typeId = kCounterType;
    object.payload = &counter;
    ScriptObject* entries[1] = {&object};
    ReferenceTable::Instance().AttachEntries(entries, 1);
    InterpCallContext context;
    context.base = block.get();
    block->records[0] = {nullptr, block->values, 0};
    for (auto _ : state) {
        // what the call instruction does: arguments pushed, a frame record entered
        InterpValue* sp = block->values;
        sp[0] = InterpValue::MakeInt(3);
        sp[1] = InterpValue::MakeHandle(0);
        context.sp = sp + 2;
        context.rec = block->records + 1;
        *context.rec = {nullptr, context.sp, 16};
        context.fp = context.sp;
        benchmark::DoNotOptimize(AddNative(&context));
        benchmark::DoNotOptimize(block->values[0].value);
    }
    ReferenceTable::Instance().AttachEntries(nullptr, 0);
}
BENCHMARK(BM_NativeThroughHelpers);

void BM_DirectCall(benchmark::State& state)
{
    Counter counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AddDirect(&counter, 3));
    }
}
BENCHMARK(BM_DirectCall);

class BenchRegistrar final : public NativeBindingRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
};

// Registering the engine's natives, resolving one call instruction per id, releasing the table.
void BM_RegisterAndLinkEngineNatives(benchmark::State& state)
{
    const NativeContributionList& rows = EngineNativeContributions();
    BenchRegistrar registrar;
    for (auto _ : state) {
        registrar.RegisterNativeBindings();
        for (std::uint32_t i = 0; i < rows.GetCount(); ++i) {
            benchmark::DoNotOptimize(registrar.FindNativeHandler(rows.GetRow(i).id));
        }
        registrar.ReleaseNativeTable();
    }
}
BENCHMARK(BM_RegisterAndLinkEngineNatives);

} // namespace
