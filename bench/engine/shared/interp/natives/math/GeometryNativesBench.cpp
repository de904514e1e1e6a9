// The geometry natives scripts call in loops, each beside the direct engine operation it
// wraps: a dot product (no new object), a cross product and a vector between positions (one
// new vector object per call), the distance between positions and the bearing of one
// position from another (a new heading object).
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "core/math/Heading.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/math/ScriptMathNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/position/Position.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

namespace geometry_natives_bench {

using namespace interp_natives;

// A running interpreter with the engine's value types and one open call.
struct World {
    World()
    {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterScriptMathNatives();
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        as.Load(image);
        scope.emplace(image, 4096);
        context = InterpOpenDetachedCall();
    }

    NativeHandler Handler(NativeId id) const
    {
        const std::int32_t row = EngineNativeContributions().FindRow(id);
        return row >= 0 ? EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the handles (slot 1 last) and runs the handler as the execution loop does.
    NativeStatus Call(NativeHandler handler, ScriptHandle self, ScriptHandle other)
    {
        context->sp = context->base->values + 4;
        context->fp = context->base->values;
        context->rec = context->base->records;
        *context->sp++ = InterpValue::MakeHandle(other);
        *context->sp++ = InterpValue::MakeHandle(self);
        context->rec->savedIp = kReturn + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, 16};
        context->fp = context->sp;
        return handler(context);
    }

    // An object that stays alive across collections.
    static ScriptHandle Kept(std::uint32_t typeId, const void* value)
    {
        const ScriptHandle h = NewValueObject(typeId, value);
        ReferenceTable::Instance().AddGlobalRoot(h);
        return h;
    }

    static inline const std::uint32_t kReturn[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::optional<fuzzsupport::InterpreterScope> scope;
    InterpCallContext* context = nullptr;
};

// Kept for the program's life, as the other interpreter hosts of the program are: the
// interpreter's tables are process-wide, and its shutdown at exit freed objects another host
// still named.
World& TheWorld()
{
    static World* world = new World();
    return *world;
}

const Vec3 kA(1.5f, -2.0f, 3.25f);
const Vec3 kB(-0.5f, 4.0f, 2.0f);

Position At(std::uint8_t bx, std::uint8_t by, Vec3 origin)
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.frame.origin = origin;
    p.frame.SetHeading(Heading(30.0f));
    return p;
}
const Position kFrom = At(10, 10, Vec3(20.0f, 140.0f, 3.0f));
const Position kTo = At(11, 9, Vec3(150.0f, 5.0f, 9.0f));

void RunNative(benchmark::State& state, NativeId id, std::uint32_t type, const void* a, const void* b)
{
    World& w = TheWorld();
    const ScriptHandle self = World::Kept(type, a);
    const ScriptHandle other = World::Kept(type, b);
    const NativeHandler handler = w.Handler(id);
    for (auto _ : state) {
        w.Call(handler, self, other);
        benchmark::DoNotOptimize(w.context->sp[-1].value);
    }
}

void BM_DotNative(benchmark::State& state) { RunNative(state, MakeNativeId(211, 2), kVec3Type, &kA, &kB); }
BENCHMARK(BM_DotNative);
void BM_DotDirect(benchmark::State& state)
{
    Vec3 a = kA;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a.Dot(kB));
    }
}
BENCHMARK(BM_DotDirect);

void BM_CrossNative(benchmark::State& state) { RunNative(state, MakeNativeId(211, 1), kVec3Type, &kA, &kB); }
BENCHMARK(BM_CrossNative);
void BM_CrossDirect(benchmark::State& state)
{
    Vec3 a = kA;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Vec3 c = a.Cross(kB);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CrossDirect);

void BM_VectorToNative(benchmark::State& state) { RunNative(state, MakeNativeId(161, 3), kPositionType, &kFrom, &kTo); }
BENCHMARK(BM_VectorToNative);
void BM_VectorToDirect(benchmark::State& state)
{
    Position from = kFrom;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        Vec3 v = from.VectorTo(kTo);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_VectorToDirect);

void BM_DistanceNative(benchmark::State& state) { RunNative(state, MakeNativeId(161, 8), kPositionType, &kFrom, &kTo); }
BENCHMARK(BM_DistanceNative);
void BM_DistanceDirect(benchmark::State& state)
{
    Position from = kFrom;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(from.DistanceTo(kTo));
    }
}
BENCHMARK(BM_DistanceDirect);

void BM_BearingNative(benchmark::State& state) { RunNative(state, MakeNativeId(160, 6), kPositionType, &kFrom, &kTo); }
BENCHMARK(BM_BearingNative);
void BM_BearingDirect(benchmark::State& state)
{
    Position from = kFrom;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        const Vec3 local = from.frame.GlobalToLocalVector(from.VectorTo(kTo));
        const float h = FloatSqrt(local.x * local.x + local.y * local.y);
        Heading heading(h > 1e-6f ? -std::atan2(-local.x / h, local.y / h) : 0.0f, Heading::Radians);
        benchmark::DoNotOptimize(heading);
    }
}
BENCHMARK(BM_BearingDirect);

} // namespace geometry_natives_bench

