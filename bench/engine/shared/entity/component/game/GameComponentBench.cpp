// The hot paths of entity scripting, each beside the alternative it is judged against:
//   - GameComponent::RunScriptEvent of a trivial script function against a bare open, call by
//     id and close of the same function on the same runtime;
//   - writing and reading a ScriptEventMessage with a 64-byte package against a memcpy of
//     the same bytes;
//   - property watch delivery to 1 and to 10 filters;
//   - ReplaceValueSet with 100 keys (every key changed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/script/ScriptAssembler.h"

namespace game_component_bench {

// Times script events, event messages, property watches and value-set replacement, with a bare
// interpreter call and a memcpy as yardsticks. Benchmarks that run script build a Host, which
// loads a tiny script image, starts the interpreter on it and attaches a component to an entity.
// They test started before touching component, which stays null when loading or startup failed.
// The destructor of Host shuts the interpreter down, so the next benchmark can start its own.
constexpr std::uint32_t kEventClass = 0x0012;
// Equals 0x80000000 | kEventClass << 16 | 1, so it has to follow a change of kEventClass.
constexpr ScriptCallId kEvent = 0x80120001u;
constexpr std::uint32_t kValueSetClass = 0x07D8;

// The interpreter and the type registry are process-wide, so two Hosts must not be alive at once.
// The image is a member because the interpreter runs from it until InterpShutdown, which the
// destructor calls before the members go.
struct Host {
    testsupport::ScriptAssembler as;
    ScriptImage image;
    WorldEntity entity;
    GameComponent* component = nullptr;
    bool started = false;

    Host()
    {
        // One function of two argument slots (a handle and the own handle) that returns 0,
        // exported as ten event functions and as the six value-set callbacks.
        const std::uint32_t f = as.Here();
        as.Enter(0, 2).PushInt(0).Op(17);
        // The ten zeros after the leading -1 are the exports, each naming entry 0 of the
        // one-function list {f}. They serve kEvent to kEvent + 9, which is what Arg(10) of the
        // property watch benchmark needs.
        as.SetClass(kEventClass, {static_cast<std::int16_t>(kEventClass), {}, {}, {f}, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
        as.SetClass(kValueSetClass, {static_cast<std::int16_t>(kValueSetClass), {}, {}, {f}, {-1, 0, 0, 0, 0, 0, 0}});
        if (!as.Load(image)) return;
        InterpStartupOptions options;
        if (!InterpStartup(image, options)) return;
        started = true;
        entity.instanceID = 0x8100000000000001ull;
        component = new GameComponent();
        entity.AttachComponent(component);
        // Drops the reference held since new; the attachment keeps the component alive for the
        // uses that follow.
        component->Release();
        // The last two words are the low and high halves of entity.instanceID: 0x8100000000000001
        // splits into 1 and 0x81000000.
        component->InitScriptRuntimeForTesting(InterpRuntime::Create({kRuntimeKindEntity, 0, 1, 0x81000000u}));
        HRESULT result = E_FAIL;
        EntityConstructionRequest request;
        component->OnEntityConstruction(result, &entity, request);
    }
    ~Host()
    {
        // Detached here because the entity's own destructor runs after this body, and so after
        // InterpShutdown.
        entity.DetachAllComponents();
        if (started) InterpShutdown();
        TypeRegistry::Shutdown();
    }
};

void BM_RunScriptEvent(benchmark::State& state)
{
    Host host;
    if (!host.started) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    auto* package = new InterpDataPackage({1, 2, 3, 4});
    // Preset to Failed, so a trial run that leaves the status unwritten counts as failed. After
    // SkipWithError the timed loop makes no passes, and control still reaches the package's
    // Release.
    RunStatus status = RunStatus::Failed;
    host.component->RunScriptEvent(kEvent, package, nullptr, &status);
    if (status != RunStatus::Finished) state.SkipWithError("the event did not run");
    for (auto _ : state) {
        host.component->RunScriptEvent(kEvent, package, nullptr, &status);
        benchmark::DoNotOptimize(status);
    }
    package->Release();
}
BENCHMARK(BM_RunScriptEvent);

void BM_BareCallById(benchmark::State& state)
{
    Host host;
    if (!host.started) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    InterpRuntime* runtime = host.component->GetScriptRuntime();
    for (auto _ : state) {
        // The two handles pushed next fill the two argument slots that Enter(0, 2) declares.
        InterpCallContext* call = InterpOpenCall(runtime);
        *call->sp++ = InterpValue::MakeHandle(kNullScriptHandle);
        *call->sp++ = InterpValue::MakeHandle(kNullScriptHandle);
        const RunStatus status = InterpCallById(call, kEvent);
        // A finished call leaves its one result on the stack; popping it levels the stack before
        // the close.
        if (status == RunStatus::Finished) --call->sp;
        InterpCloseCall(status, call);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_BareCallById);

void BM_ScriptEventMessageRoundTrip(benchmark::State& state)
{
    auto* package = new InterpDataPackage(std::vector<std::uint8_t>(64, 0x5A));
    auto* message = new ScriptEventMessage(kEvent, package);
    auto* back = new ScriptEventMessage();
    for (auto _ : state) {
        MemoryArchive out;
        // The slice is empty, so the message's storage is obtained inside the measured pass.
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
        MemoryArchive in(out.GetWrittenSlice());
        back->Serialize(in);
        benchmark::DoNotOptimize(back->GetEventId());
    }
    back->Release();
    message->Release();
    package->Release();
}
BENCHMARK(BM_ScriptEventMessageRoundTrip);

void BM_MemcpyMessageBytes(benchmark::State& state)
{
    // The message's 73 bytes: flags, event id, length and the 64-byte package, there and back.
    std::vector<std::uint8_t> source(73, 0x5A);
    std::vector<std::uint8_t> middle(73);
    std::vector<std::uint8_t> target(73);
    for (auto _ : state) {
        std::memcpy(middle.data(), source.data(), source.size());
        std::memcpy(target.data(), middle.data(), middle.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyMessageBytes);

bool AcceptListener(WorldEntity*, PropertyID, PropertyObserver*, bool)
{
    return true;
}

void BM_PropertyWatchDelivery(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    Host host;
    if (!host.started) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    // Has to be in place before WatchProperty runs. The hook is global, hence the Reset after the
    // loop.
    GameComponentServices::Get().addPropertyListener = &AcceptListener;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        host.component->WatchProperty(proptest::kCount, kEvent + static_cast<std::uint32_t>(i), 0);
    const PropertyValue value = proptest::IntValue(proptest::kCount, 3);
    for (auto _ : state) host.component->OnPropertyChanged(&host.entity, value, value);
    GameComponentServices::Reset();
}
BENCHMARK(BM_PropertyWatchDelivery)->Arg(1)->Arg(10);

void BM_ReplaceValueSet100(benchmark::State& state)
{
    Host host;
    if (!host.started) {
        state.SkipWithError("interpreter did not start");
        return;
    }
    InterpKeyValueMap map;
    for (std::uint32_t key = 1; key <= 100; ++key) map.Set(key, kNullScriptHandle, 1);
    // Filled once before timing, so the first timed pass also meets a set of 100 keys.
    host.component->ReplaceValueSet(1, &map);
    for (auto _ : state) host.component->ReplaceValueSet(1, &map);
}
BENCHMARK(BM_ReplaceValueSet100);

} // namespace game_component_bench
