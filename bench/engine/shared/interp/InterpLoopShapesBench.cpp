// Loops of the shapes scripts are written in, each beside a Lua 5.1 twin written the same way
// and run in the same process: the bytecode as a compiler lays such loops out (a bound held in
// a local, a test at the top with a jump back, a for loop as its test, its body and its step),
// not one loop shaped for the execution loop. Each loop makes 100,000 passes of its innermost
// body; "loops/s" counts them.
//   - DoWhileTwoAccumulators: a = 0, b = 0, i = 0; do { a = a + i; b = b + a; i = i + 1 } while (i < n)
//   - WhileTestAtTheTop:      s = 0, i = 0; while (i < n) { s = s + i * 3 + 1; i = i + 1 }
//   - BoundInALocal:          s = 0, i = 0; do { s = s + i * 3 + 1; i = i + 1 } while (i < n)
//   - ForOverATable:          t[0..999] = 0..999 by a for loop; then 100 times: for i in 0..999: s = s + t[i]
//   - CallInTheLoop:          f(x) = x + 1; s = 0, i = 0; do { s = s + f(i); i = i + 1 } while (i < n)
//   - NestedLoops:            for i in 0..315: for j in 0..315: s = s + i * j (99,856 passes)
//   - ShortLoopsOf2, Of3:     for i in 0..m-1: for j in 0..k-1: s = s + i + j, with k = 2 or 3 and
//                             m = 100,000 / k: inner loops of a few passes, where entering and
//                             leaving a loop's fast form costs as much as its passes
// QORIN_BENCH_REGISTER_LOOPS=0 in the environment builds the plans without the register tier,
// so that one binary measures the loops with it and without it.
// The table is the script's own array of locals, read and written through a reference and an
// index, as the language keeps an array variable. String building (a loop appending to a text)
// is in natives/text/TextBuildingLoopBench.cpp: the text operations are natives, which the
// hand-written image here links none of.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "InterpBenchProgram.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRegisterLoop.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"

namespace {

using namespace interpbench;

constexpr std::int32_t kPasses = 100000;
constexpr std::int32_t kTableSize = 1000, kTableRounds = kPasses / kTableSize;
constexpr std::int32_t kNestedSide = 316;
// The inner pass counts of the short loops.
constexpr std::int32_t kShortInner[2] = {2, 3};

// The instructions the loops use: enter (frame word: local bytes, argument bytes << 16), return
// one value, call; the locals 0-3 pushed and stored in their short forms, any local in the long
// ones; constants; add, multiply, increment; jump; compare and branch when the comparison is
// false (< and >=); a reference to a local, and a load and a store through it.
enum Op : std::uint32_t {
    kEnter = 16,
    kReturn = 17,
    kCall = 22,
    kPushLocal = 67,
    kStoreLocal = 72,
    kPushWord = 1,
    kPushSmall = 3,
    kPushZero = 5,
    kPushOne = 7,
    kPop = 10,
    kAdd = 23,
    kMul = 27,
    kIncrement = 35,
    kJump = 86,
    kBranchUnlessLess = 200,
    kBranchUnlessAtLeast = 206,
    kReferenceLocal = 82,
    kLoadThrough = 220,
    kStoreThrough = 222
};
constexpr std::uint32_t kTagInt = 2;

std::uint32_t FrameWord(std::uint32_t locals, std::uint32_t arguments = 0)
{
    return locals * 8 | (arguments * 8) << 16;
}

// The emitter with the forms a compiler picks for locals and constants; its own Op, Word and
// BranchTo so that a chain keeps these forms in reach.
struct ShapeEmitter : Emitter {
    ShapeEmitter& Op(std::uint32_t op, std::uint32_t imm = 0, std::uint32_t tag = 0)
    {
        Emitter::Op(op, imm, tag);
        return *this;
    }
    ShapeEmitter& Word(std::uint32_t w)
    {
        Emitter::Word(w);
        return *this;
    }
    ShapeEmitter& BranchTo(std::uint32_t op, std::uint32_t target)
    {
        Emitter::BranchTo(op, target);
        return *this;
    }
    ShapeEmitter& Push(std::uint32_t local) { return local <= 3 ? Op(157 + local) : Op(kPushLocal, local); }
    ShapeEmitter& Store(std::uint32_t local) { return local <= 3 ? Op(171 + local) : Op(kStoreLocal, local); }
    ShapeEmitter& Constant(std::int32_t value)
    {
        if (value == 0) return Op(kPushZero);
        if (value == 1) return Op(kPushOne);
        if (value > 0 && value < 0x8000) return Op(kPushSmall, static_cast<std::uint32_t>(value), kTagInt);
        return Op(kPushWord, 0, kTagInt).Word(static_cast<std::uint32_t>(value));
    }
    // local = value
    ShapeEmitter& Set(std::uint32_t local, std::int32_t value) { return Constant(value).Store(local); }
    // local = local + 1
    ShapeEmitter& Step(std::uint32_t local) { return Push(local).Op(kIncrement).Store(local); }
};

struct Shapes {
    std::uint32_t doWhileTwoAccumulators = 0, whileTestAtTheTop = 0, boundInALocal = 0, forOverATable = 0,
                  callInTheLoop = 0, nestedLoops = 0;
    std::uint32_t shortLoops[2] = {0, 0};
};
Shapes g_shapes;

void StartShapesOnce()
{
    if (InterpIsRunning()) return;
    ShapeEmitter e;

    // a (0), b (1), i (2), n (3)
    g_shapes.doWhileTwoAccumulators = e.Here();
    e.Op(kEnter).Word(FrameWord(4));
    e.Set(0, 0).Set(1, 0).Set(2, 0).Set(3, kPasses);
    {
        const std::uint32_t top = e.Here();
        e.Push(0).Push(2).Op(kAdd);
        e.Store(0);
        e.Push(1).Push(0).Op(kAdd);
        e.Store(1);
        e.Step(2);
        e.Push(2).Push(3).BranchTo(kBranchUnlessAtLeast, top);
    }
    e.Push(1).Op(kReturn);

    // s (0), i (1), n (2)
    g_shapes.whileTestAtTheTop = e.Here();
    e.Op(kEnter).Word(FrameWord(3));
    e.Set(0, 0).Set(1, 0).Set(2, kPasses);
    {
        const std::uint32_t top = e.Here();
        e.Push(1).Push(2);
        const std::size_t exit = e.BranchAhead(kBranchUnlessLess);
        e.Push(0).Push(1).Constant(3).Op(kMul).Op(kAdd).Constant(1).Op(kAdd);
        e.Store(0);
        e.Step(1);
        e.BranchTo(kJump, top);
        e.Land(exit);
    }
    e.Push(0).Op(kReturn);

    // s (0), i (1), n (2)
    g_shapes.boundInALocal = e.Here();
    e.Op(kEnter).Word(FrameWord(3));
    e.Set(0, 0).Set(1, 0).Set(2, kPasses);
    {
        const std::uint32_t top = e.Here();
        e.Push(0).Push(1).Constant(3).Op(kMul).Op(kAdd).Constant(1).Op(kAdd);
        e.Store(0);
        e.Step(1);
        e.Push(1).Push(2).BranchTo(kBranchUnlessAtLeast, top);
    }
    e.Push(0).Op(kReturn);

    // s (0), i (1), r (2), the table's size (3), the rounds (4), t (5 ...)
    constexpr std::uint32_t kTable = 5;
    g_shapes.forOverATable = e.Here();
    e.Op(kEnter).Word(FrameWord(kTable + kTableSize));
    e.Set(0, 0).Set(3, kTableSize).Set(4, kTableRounds);
    {
        // for (i = 0; i < size; i = i + 1) t[i] = i
        e.Set(1, 0);
        const std::uint32_t top = e.Here();
        e.Push(1).Push(3);
        const std::size_t exit = e.BranchAhead(kBranchUnlessLess);
        e.Push(1).Op(kReferenceLocal, kTable).Push(1).Op(kAdd).Op(kStoreThrough).Op(kPop);
        e.Step(1);
        e.BranchTo(kJump, top);
        e.Land(exit);
    }
    {
        // for (r = 0; r < rounds; r = r + 1) for (i = 0; i < size; i = i + 1) s = s + t[i]
        e.Set(2, 0);
        const std::uint32_t outer = e.Here();
        e.Push(2).Push(4);
        const std::size_t outerExit = e.BranchAhead(kBranchUnlessLess);
        e.Set(1, 0);
        const std::uint32_t inner = e.Here();
        e.Push(1).Push(3);
        const std::size_t innerExit = e.BranchAhead(kBranchUnlessLess);
        e.Push(0).Op(kReferenceLocal, kTable).Push(1).Op(kAdd).Op(kLoadThrough).Op(kAdd);
        e.Store(0);
        e.Step(1);
        e.BranchTo(kJump, inner);
        e.Land(innerExit);
        e.Step(2);
        e.BranchTo(kJump, outer);
        e.Land(outerExit);
    }
    e.Push(0).Op(kReturn);

    // f(x) = x + 1
    const std::uint32_t f = e.Here();
    e.Op(kEnter).Word(FrameWord(0, 1)).Op(69).Op(kIncrement).Op(kReturn);
    // s (0), i (1), n (2)
    g_shapes.callInTheLoop = e.Here();
    e.Op(kEnter).Word(FrameWord(3));
    e.Set(0, 0).Set(1, 0).Set(2, kPasses);
    {
        const std::uint32_t top = e.Here();
        e.Push(0).Push(1).Op(kCall).Word(f).Op(kAdd);
        e.Store(0);
        e.Step(1);
        e.Push(1).Push(2).BranchTo(kBranchUnlessAtLeast, top);
    }
    e.Push(0).Op(kReturn);

    // s (0), i (1), j (2), the side (3)
    g_shapes.nestedLoops = e.Here();
    e.Op(kEnter).Word(FrameWord(4));
    e.Set(0, 0).Set(3, kNestedSide).Set(1, 0);
    {
        const std::uint32_t outer = e.Here();
        e.Push(1).Push(3);
        const std::size_t outerExit = e.BranchAhead(kBranchUnlessLess);
        e.Set(2, 0);
        const std::uint32_t inner = e.Here();
        e.Push(2).Push(3);
        const std::size_t innerExit = e.BranchAhead(kBranchUnlessLess);
        e.Push(0).Push(1).Push(2).Op(kMul).Op(kAdd);
        e.Store(0);
        e.Step(2);
        e.BranchTo(kJump, inner);
        e.Land(innerExit);
        e.Step(1);
        e.BranchTo(kJump, outer);
        e.Land(outerExit);
    }
    e.Push(0).Op(kReturn);

    // s (0), i (1), j (2), the outer bound (3), the inner bound (4)
    for (std::size_t n = 0; n < 2; ++n) {
        const std::int32_t inner = kShortInner[n];
        g_shapes.shortLoops[n] = e.Here();
        e.Op(kEnter).Word(FrameWord(5));
        e.Set(0, 0).Set(3, kPasses / inner).Set(4, inner).Set(1, 0);
        const std::uint32_t outer = e.Here();
        e.Push(1).Push(3);
        const std::size_t outerExit = e.BranchAhead(kBranchUnlessLess);
        e.Set(2, 0);
        const std::uint32_t top = e.Here();
        e.Push(2).Push(4);
        const std::size_t innerExit = e.BranchAhead(kBranchUnlessLess);
        e.Push(0).Push(1).Op(kAdd).Push(2).Op(kAdd);
        e.Store(0);
        e.Step(2);
        e.BranchTo(kJump, top);
        e.Land(innerExit);
        e.Step(1);
        e.BranchTo(kJump, outer);
        e.Land(outerExit);
        e.Push(0).Op(kReturn);
    }

    if (const char* tier = std::getenv("QORIN_BENCH_REGISTER_LOOPS"); tier != nullptr && std::string(tier) == "0")
        InterpSetRegisterLoops(false);
    StartInterpreterWith(e.words);
}

// The offset is read after the program is built: the first benchmark to run would otherwise
// run the code at offset 0 whatever it measures.
void RunShape(benchmark::State& state, const std::uint32_t& offsetAfterStart, std::int64_t expected, double passes)
{
    StartShapesOnce();
    const std::uint32_t offset = offsetAfterStart;
    for (auto _ : state) {
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        const RunStatus status = InterpRunByOffset(call, offset);
        const std::uint32_t result = call->base->values[0].value;
        InterpCloseCall(status, call);
        if (status != RunStatus::Finished || result != static_cast<std::uint32_t>(expected)) {
            state.SkipWithError("the loop did not finish with its sum");
            break;
        }
    }
    state.counters["loops/s"] =
        benchmark::Counter(passes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The loops' results, 32-bit wrapped as the bytecode's integers are.
std::int64_t Wrapped(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
std::int64_t TwoAccumulatorsSum()
{
    std::int64_t a = 0, b = 0;
    for (std::int64_t i = 0; i < kPasses; ++i) {
        a += i;
        b += a;
    }
    return Wrapped(b);
}
std::int64_t CountingSum()
{
    std::int64_t s = 0;
    for (std::int64_t i = 0; i < kPasses; ++i)
        s += i * 3 + 1;
    return Wrapped(s);
}
std::int64_t TableSum()
{
    return Wrapped(std::int64_t{kTableRounds} * (std::int64_t{kTableSize} * (kTableSize - 1) / 2));
}
std::int64_t CallSum()
{
    return Wrapped(std::int64_t{kPasses} * (kPasses + 1) / 2);
}
std::int64_t ShortLoopsSum(std::int32_t inner)
{
    const std::int64_t outer = kPasses / inner;
    return Wrapped(inner * (outer * (outer - 1) / 2) + outer * (inner * (inner - 1) / 2));
}
std::int64_t NestedSum()
{
    const std::int64_t side = kNestedSide * (kNestedSide - 1) / 2;
    return Wrapped(side * side);
}

void BM_ShapeDoWhileTwoAccumulators(benchmark::State& s)
{
    RunShape(s, g_shapes.doWhileTwoAccumulators, TwoAccumulatorsSum(), kPasses);
}
void BM_ShapeWhileTestAtTheTop(benchmark::State& s)
{
    RunShape(s, g_shapes.whileTestAtTheTop, CountingSum(), kPasses);
}
void BM_ShapeBoundInALocal(benchmark::State& s)
{
    RunShape(s, g_shapes.boundInALocal, CountingSum(), kPasses);
}
void BM_ShapeForOverATable(benchmark::State& s)
{
    RunShape(s, g_shapes.forOverATable, TableSum(), kPasses + kTableSize);
}
void BM_ShapeCallInTheLoop(benchmark::State& s)
{
    RunShape(s, g_shapes.callInTheLoop, CallSum(), kPasses);
}
void BM_ShapeNestedLoops(benchmark::State& s)
{
    RunShape(s, g_shapes.nestedLoops, NestedSum(), double{kNestedSide} * kNestedSide);
}
BENCHMARK(BM_ShapeDoWhileTwoAccumulators);
BENCHMARK(BM_ShapeWhileTestAtTheTop);
BENCHMARK(BM_ShapeBoundInALocal);
BENCHMARK(BM_ShapeForOverATable);
BENCHMARK(BM_ShapeCallInTheLoop);
void BM_ShapeShortLoopsOf2(benchmark::State& s)
{
    RunShape(s, g_shapes.shortLoops[0], ShortLoopsSum(kShortInner[0]), double{kPasses / kShortInner[0] * kShortInner[0]});
}
void BM_ShapeShortLoopsOf3(benchmark::State& s)
{
    RunShape(s, g_shapes.shortLoops[1], ShortLoopsSum(kShortInner[1]), double{kPasses / kShortInner[1] * kShortInner[1]});
}
BENCHMARK(BM_ShapeNestedLoops);
BENCHMARK(BM_ShapeShortLoopsOf2);
BENCHMARK(BM_ShapeShortLoopsOf3);

#ifdef QORIN_BENCH_LUA
// The chunk gets the pass count as its argument, as the bytecode holds it in a local.
void RunLuaShape(benchmark::State& state, const char* source, double passes)
{
    RunLuaTwin(state, source, kPasses, passes);
}

void BM_ShapeDoWhileTwoAccumulatorsLua(benchmark::State& s)
{
    RunLuaShape(s, "local n = ... local a, b, i = 0, 0, 0 repeat a = a + i b = b + a i = i + 1 until i >= n return b",
                kPasses);
}
void BM_ShapeWhileTestAtTheTopLua(benchmark::State& s)
{
    RunLuaShape(s, "local n = ... local s, i = 0, 0 while i < n do s = s + i * 3 + 1 i = i + 1 end return s", kPasses);
}
void BM_ShapeBoundInALocalLua(benchmark::State& s)
{
    RunLuaShape(s, "local n = ... local s, i = 0, 0 repeat s = s + i * 3 + 1 i = i + 1 until i >= n return s", kPasses);
}
void BM_ShapeForOverATableLua(benchmark::State& s)
{
    RunLuaShape(s,
                "local n = ... local size = 1000 local rounds = n / size local t = {} "
                "for i = 1, size do t[i] = i - 1 end "
                "local s = 0 for r = 1, rounds do for i = 1, size do s = s + t[i] end end return s",
                kPasses + kTableSize);
}
void BM_ShapeCallInTheLoopLua(benchmark::State& s)
{
    RunLuaShape(s,
                "local n = ... local function f(x) return x + 1 end local s, i = 0, 0 "
                "repeat s = s + f(i) i = i + 1 until i >= n return s",
                kPasses);
}
void BM_ShapeNestedLoopsLua(benchmark::State& s)
{
    RunLuaShape(
        s, "local side = 316 local s = 0 for i = 0, side - 1 do for j = 0, side - 1 do s = s + i * j end end return s",
        double{kNestedSide} * kNestedSide);
}
void RunShortLoopsLua(benchmark::State& s, std::int32_t inner)
{
    const std::int32_t outer = kPasses / inner;
    const std::string source = "local m, k = " + std::to_string(outer) + ", " + std::to_string(inner) +
                               " local s = 0 for i = 0, m - 1 do for j = 0, k - 1 do s = s + i + j end end return s";
    RunLuaShape(s, source.c_str(), static_cast<double>(outer) * inner);
}
void BM_ShapeShortLoopsOf2Lua(benchmark::State& s) { RunShortLoopsLua(s, kShortInner[0]); }
void BM_ShapeShortLoopsOf3Lua(benchmark::State& s) { RunShortLoopsLua(s, kShortInner[1]); }
BENCHMARK(BM_ShapeDoWhileTwoAccumulatorsLua);
BENCHMARK(BM_ShapeWhileTestAtTheTopLua);
BENCHMARK(BM_ShapeBoundInALocalLua);
BENCHMARK(BM_ShapeForOverATableLua);
BENCHMARK(BM_ShapeCallInTheLoopLua);
BENCHMARK(BM_ShapeNestedLoopsLua);
BENCHMARK(BM_ShapeShortLoopsOf2Lua);
BENCHMARK(BM_ShapeShortLoopsOf3Lua);
#endif

} // namespace
