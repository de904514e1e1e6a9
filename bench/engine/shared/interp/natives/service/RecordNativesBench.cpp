// The record accessors scripts call in loops, each beside the direct engine operation it
// wraps: a box's centre (one new vector object per call), the overlap of two spheres (no new
// object) and a frame's yaw as a heading (one new heading object).
#include <benchmark/benchmark.h>

#include <cmath>

#include "../NativeBenchCall.h"
#include "core/math/Heading.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace record_natives_bench {

// Times three record natives, called through their handlers with arguments on the interpreter's
// stack, next to plain arithmetic on the same values. The shared call is set up on first use,
// after the value types and natives are registered, and later benchmarks reuse it. A native
// benchmark puts its records into rooted script objects, fetches the handler once outside the
// loop, then passes the handles and reads the result from the top stack slot. The direct twins
// build their input with the same maker functions, so both sides work on equal numbers.
NativeBenchCall& TheCall()
{
    static NativeBenchCall* call = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterWorldServiceNatives();
        return &SharedNativeBenchCall();
    }();
    return *call;
}

ScriptHandle Kept(std::uint32_t typeId, const void* value)
{
    const ScriptHandle h = interp_natives::NewValueObject(typeId, value);
    // A native that makes an object per call could set off a collection in the middle of a loop;
    // the global root keeps h valid throughout.
    ReferenceTable::Instance().AddGlobalRoot(h);
    return h;
}

BoundingBox MakeBox()
{
    BoundingBox box;
    box.min = Vec3(-1.5f, 2.0f, -3.0f);
    box.max = Vec3(4.0f, 6.5f, 1.0f);
    return box;
}

BoundingSphere MakeSphere(float x)
{
    BoundingSphere s;
    s.centre = Vec3(x, 0.5f, 0.0f);
    s.radius = 1.25f;
    return s;
}

Frame MakeFrame()
{
    Frame f;
    // w and z are the cosine and sine of 22.5 degrees, so this is a turn of 45 degrees about z.
    f.rotation = Quaternion{0.9238795f, 0.0f, 0.0f, 0.3826834f};
    return f;
}

void BM_BoxCentreNative(benchmark::State& state)
{
    NativeBenchCall& call = TheCall();
    const BoundingBox box = MakeBox();
    const ScriptHandle self = Kept(41, &box);
    const NativeHandler handler = call.Handler(0x00290007);
    for (auto _ : state) {
        call.Call(handler, {InterpValue::MakeHandle(self)});
        benchmark::DoNotOptimize(call.context->sp[-1].value);
    }
}
BENCHMARK(BM_BoxCentreNative);
void BM_BoxCentreDirect(benchmark::State& state)
{
    BoundingBox box = MakeBox();
    for (auto _ : state) {
        // Makes the compiler assume that box may have changed, so the centre cannot be worked out
        // once from constants and moved out of the loop.
        benchmark::DoNotOptimize(box);
        Vec3 c = box.Center();
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_BoxCentreDirect);

void BM_SpheresOverlapNative(benchmark::State& state)
{
    NativeBenchCall& call = TheCall();
    const BoundingSphere a = MakeSphere(0.0f);
    const BoundingSphere b = MakeSphere(2.0f);
    const ScriptHandle self = Kept(191, &a);
    const ScriptHandle other = Kept(191, &b);
    const NativeHandler handler = call.Handler(0x00BF0005);
    for (auto _ : state) {
        call.Call(handler, {InterpValue::MakeHandle(self), InterpValue::MakeHandle(other)});
        benchmark::DoNotOptimize(call.context->sp[-1].value);
    }
}
BENCHMARK(BM_SpheresOverlapNative);
void BM_SpheresOverlapDirect(benchmark::State& state)
{
    BoundingSphere a = MakeSphere(0.0f);
    const BoundingSphere b = MakeSphere(2.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        const Vec3 d = a.centre - b.centre;
        const float reach = a.radius + b.radius;
        // Comparing squares saves a square root. With centres 2 apart and radii of 1.25 this is 4
        // - 6.25 = -2.25, below 0.0002, so the spheres overlap.
        benchmark::DoNotOptimize(d.x * d.x + d.y * d.y + d.z * d.z - reach * reach < 0.0002f);
    }
}
BENCHMARK(BM_SpheresOverlapDirect);

void BM_FrameYawNative(benchmark::State& state)
{
    NativeBenchCall& call = TheCall();
    const Frame frame = MakeFrame();
    const ScriptHandle self = Kept(72, &frame);
    const NativeHandler handler = call.Handler(0x00480005);
    for (auto _ : state) {
        call.Call(handler, {InterpValue::MakeHandle(self)});
        benchmark::DoNotOptimize(call.context->sp[-1].value);
    }
}
BENCHMARK(BM_FrameYawNative);
void BM_FrameYawDirect(benchmark::State& state)
{
    Frame f = MakeFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        const Quaternion& q = f.rotation;
        // For this frame both arguments are about 0.7071, so atan2 gives pi/4 and the heading is
        // made from about -0.785 radians.
        Heading h(-std::atan2(2.0f * (q.w * q.z + q.x * q.y), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z),
                  Heading::Radians);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_FrameYawDirect);

} // namespace record_natives_bench
