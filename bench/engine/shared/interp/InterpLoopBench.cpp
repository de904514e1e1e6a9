// The execution loop on an arithmetic loop and a call-heavy loop, with and without the bounds
// checks it adds for outside input, and Lua 5.1 running the same loops in the same run; a
// collection; opening plus closing a call, and the floor of that. Counters give instructions
// (and loop iterations) per second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/object/GuidSequence.h"
#include "core/object/GuidText.h"
#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "InterpBenchProgram.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRegisterLoop.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ReferenceTable.h"


RunStatus InterpRunLoopUnchecked(InterpCallContext* work); // UncheckedLoop.cpp

namespace {

using namespace interpbench;

constexpr std::int32_t kLoopCount = 100000;

struct Loops {
    std::uint32_t arithmetic = 0;
    std::uint32_t calls = 0;
    double arithmeticInstructions = 0;
    double callInstructions = 0;
};

Loops g_loops;
std::vector<std::uint32_t> g_words; // the two loops' code, as the image holds it before linking

// arithmetic: sum = 0; i = 0; do { sum = sum + i * 3 + 1; i = i + 1 } while (i < n); return sum
// calls:      f(x) = x + 1;  i = 0; do { i = f(i) } while (i < n); return i
void StartOnce()
{
    if (InterpIsRunning()) {
        return;
    }
    Emitter e;
    g_loops.arithmetic = e.Here();
    e.Op(16).Word(16).Op(5).Op(171).Op(5).Op(172);
    const std::uint32_t top = e.Here();
    e.Op(157).Op(158).Op(3, 3, 2).Op(27).Op(23).Op(7).Op(23).Op(171); // sum = sum + i * 3 + 1
    e.Op(158).Op(35).Op(172);                                         // i = i + 1
    e.Op(158).Op(1, 0, 2).Word(kLoopCount).BranchTo(206, top);        // back while i < n
    e.Op(157).Op(17);
    g_loops.arithmeticInstructions = 5 + 14.0 * kLoopCount + 2;

    const std::uint32_t f = e.Here();
    e.Op(16).Word(8u << 16).Op(69).Op(35).Op(17);
    g_loops.calls = e.Here();
    e.Op(16).Word(8).Op(5).Op(171);
    const std::uint32_t callTop = e.Here();
    e.Op(157).Op(22).Word(f).Op(171);
    e.Op(157).Op(1, 0, 2).Word(kLoopCount).BranchTo(206, callTop);
    e.Op(157).Op(17);
    g_loops.callInstructions = 3 + 10.0 * kLoopCount + 2;
    g_words = e.words;
    // The register tier runs f's body as the loop's own instructions: without it
    // (QORIN_BENCH_REGISTER_LOOPS=0) the call loop measures the call and the return themselves.
    if (const char* tier = std::getenv("QORIN_BENCH_REGISTER_LOOPS"); tier != nullptr && std::string(tier) == "0")
        InterpSetRegisterLoops(false);
    StartInterpreterWith(g_words);
}

// The offsets and counts are read after the program is built: the first benchmark to run would
// otherwise run the code at offset 0 (the arithmetic loop) whatever it measures.
void RunLoop(benchmark::State& state, const std::uint32_t& offsetAfterStart, const double& instructionsAfterStart,
             bool checked)
{
    StartOnce();
    const std::uint32_t offset = offsetAfterStart;
    const double instructions = instructionsAfterStart;
    interp_internal::SetRunLoop(checked ? nullptr : &InterpRunLoopUnchecked);
    for (auto _ : state) {
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        const RunStatus status = InterpRunByOffset(call, offset);
        benchmark::DoNotOptimize(call->base->values[0].value);
        if (status != RunStatus::Finished) {
            state.SkipWithError("the loop did not finish");
        }
        InterpCloseCall(status, call);
    }
    interp_internal::SetRunLoop(nullptr);
    state.counters["instructions/s"] =
        benchmark::Counter(instructions * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["loops/s"] =
        benchmark::Counter(double(kLoopCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArithmeticLoopChecked(benchmark::State& s)
{
    RunLoop(s, g_loops.arithmetic, g_loops.arithmeticInstructions, true);
}
void BM_ArithmeticLoopUnchecked(benchmark::State& s)
{
    RunLoop(s, g_loops.arithmetic, g_loops.arithmeticInstructions, false);
}
void BM_CallLoopChecked(benchmark::State& s)
{
    RunLoop(s, g_loops.calls, g_loops.callInstructions, true);
}
void BM_CallLoopUnchecked(benchmark::State& s)
{
    RunLoop(s, g_loops.calls, g_loops.callInstructions, false);
}
BENCHMARK(BM_ArithmeticLoopChecked);
BENCHMARK(BM_ArithmeticLoopUnchecked);
BENCHMARK(BM_CallLoopChecked);
BENCHMARK(BM_CallLoopUnchecked);

#ifdef QORIN_BENCH_LUA
void RunLua(benchmark::State& state, const char* source)
{
    RunLuaTwin(state, source, kLoopCount, kLoopCount);
}

void BM_ArithmeticLoopLua(benchmark::State& s)
{
    RunLua(s, "local n = ... local sum, i = 0, 0 repeat sum = sum + i * 3 + 1 i = i + 1 until i >= n return sum");
}
void BM_CallLoopLua(benchmark::State& s)
{
    RunLua(s, "local n = ... local function f(x) return x + 1 end local i = 0 repeat i = f(i) until i >= n return i");
}
BENCHMARK(BM_ArithmeticLoopLua);
BENCHMARK(BM_CallLoopLua);
#endif

// The floor of the two loops: what is left of the execution loop's work on them when only the
// unavoidable part stays. The code is decoded once into one step per dispatch the loop's plan
// makes for it (four per pass of the arithmetic loop: a local, a local, a constant and the
// multiply; the add, the constant, the add and the store; a local's increment stored; a local,
// a word constant and the branch; and for the call loop: the local pushed, the call with its
// enter, the argument's increment, the return, the store, the local, the constant and the
// branch), and each step writes the stack slots and the frame records as the instructions apart
// leave them. No checks, no budget, no plan lookup: a pre-decoded threaded loop over the same
// memory traffic. The loop itself does all of this too, and more; the gap between the two is
// what its checks, budget and general forms cost. The joined arithmetic floor runs the whole
// statement `sum = sum + i * 3 + 1` (eight instructions, the two first steps above) in one
// step, with the same final writes: what a plan joining a statement into one dispatch could reach.
namespace loop_floor {

struct Step {
    const void* label = nullptr;
    std::int32_t a = 0, b = 0, c = 0; // slots (from fp) the step reads or writes
    std::uint32_t k = 0;              // a constant, or the frame word of a call's enter
    std::uint32_t kTag = 0;
    const Step* to = nullptr; // a branch's target, a call's first step after the enter
};

std::int32_t LoadSlot(std::uint32_t op)
{
    return op == 69 ? -1 : static_cast<std::int32_t>(op) - 157;
}
std::int32_t StoreSlot(std::uint32_t op)
{
    return static_cast<std::int32_t>(op) - 171;
}

// Runs the loop at word `start` (its enter) of `words` on `stack`; returns the first slot.
// `recordInMemory`: the frame-record pointer is read from and written back to memory by every
// call and return, as the execution loop's register allocation leaves it (the calls checked too).
std::uint32_t Run(const std::vector<std::uint32_t>& words, std::uint32_t start, InterpValue* stack,
                  InterpFrameRecord* records, bool build, bool joinStatement = false, bool checkCalls = false,
                  bool recordInMemory = false)
{
    static std::vector<Step> steps;
    auto opAt = [&](std::uint32_t w) { return words[w] & 0xFFu; };
    auto branchTarget = [&](std::uint32_t w) { return w + 1 + static_cast<std::int16_t>(words[w] >> 16) / 4; };
    if (build) {
        steps.assign(words.size() + 1, Step{});
        // The groups the plan makes of these two loops, by their first word.
        for (std::uint32_t at = 0; at + 1 < words.size(); ++at) {
            Step& st = steps[at];
            const std::uint32_t op = opAt(at);
            const std::uint32_t next = opAt(at + 1);
            if (joinStatement && op >= 157 && op <= 160 && next >= 157 && next <= 160 && opAt(at + 2) == 3 &&
                opAt(at + 3) == 27 && opAt(at + 4) == 23 && opAt(at + 5) == 7 && opAt(at + 6) == 23 &&
                opAt(at + 7) >= 168 && opAt(at + 7) <= 174) {
                st = {&&statement,
                      LoadSlot(op),
                      LoadSlot(next),
                      StoreSlot(opAt(at + 7)),
                      static_cast<std::uint32_t>(static_cast<std::int16_t>(words[at + 2] >> 16)),
                      (words[at + 2] >> 8) & 0xFFu,
                      nullptr};
                at += 7;
            } else if (op >= 157 && op <= 160 && next >= 157 && next <= 160 && opAt(at + 2) == 3 &&
                       opAt(at + 3) == 27) {
                st = {&&local_local_small_mul,
                      LoadSlot(op),
                      LoadSlot(next),
                      0,
                      static_cast<std::uint32_t>(static_cast<std::int16_t>(words[at + 2] >> 16)),
                      (words[at + 2] >> 8) & 0xFFu,
                      nullptr};
                at += 3;
            } else if (op == 23 && next == 7 && opAt(at + 2) == 23 && opAt(at + 3) >= 168 && opAt(at + 3) <= 174) {
                st = {&&add_one_add_store, StoreSlot(opAt(at + 3)), 0, 0, 1, 2, nullptr};
                at += 3;
            } else if ((op == 69 || (op >= 157 && op <= 160)) && next == 35 && opAt(at + 2) >= 168 &&
                       opAt(at + 2) <= 174) {
                st = {&&local_increment_store, LoadSlot(op), StoreSlot(opAt(at + 2)), 0, 0, 0, nullptr};
                at += 2;
            } else if ((op == 69 || (op >= 157 && op <= 160)) && next == 35) {
                st = {&&local_increment, LoadSlot(op), 0, 0, 0, 0, nullptr};
                at += 1;
            } else if (op >= 157 && op <= 160 && next == 1 && opAt(at + 3) == 206) {
                st = {&&local_word_branch_ge,      LoadSlot(op), 0, 0, words[at + 2], (words[at + 1] >> 8) & 0xFFu,
                      &steps[branchTarget(at + 3)]};
                at += 3;
            } else if (op >= 157 && op <= 160 && next == 17) {
                st = {&&local_finish, LoadSlot(op), 0, 0, 0, 0, nullptr};
                at += 1;
            } else if (op >= 157 && op <= 160 && next == 22) {
                st = {&&local, LoadSlot(op), 0, 0, 0, 0, nullptr};
            } else if (op == 22) {
                const std::uint32_t enter = words[at + 1] / 4; // code offsets count bytes
                st = {recordInMemory ? &&call_enter_memory : (checkCalls ? &&call_enter_checked : &&call_enter),
                      0,
                      0,
                      0,
                      words[enter + 1],
                      0,
                      &steps[enter + 2]};
                at += 1;
            } else if (op == 17) {
                st = {recordInMemory ? &&return_one_memory : &&return_one, 0, 0, 0, 0, 0, nullptr};
            } else if (op >= 168 && op <= 174 && next >= 157 && next <= 160) {
                st = {&&store, StoreSlot(op), 0, 0, 0, 0, nullptr};
            }
        }
        return 0;
    }
    // The prologue (enter, the locals zeroed) runs once per run: done here without dispatch.
    const std::uint32_t frame = words[start + 1];
    InterpFrameRecord* rec = records;
    rec->savedIp = nullptr;
    InterpValue* sp = stack;
    InterpValue* fp = sp;
    rec->fp = fp;
    rec->argumentBytes = frame >> 16;
    for (std::uint32_t i = 0; i < (frame & 0xFFFFu) / 8; ++i) {
        fp[i] = {0u, 2u};
    }
    sp += (frame & 0xFFFFu) / 8;
    // Past the constant and the store that zero each local.
    const Step* st = &steps[start + 2 + 2 * ((frame & 0xFFFFu) / 8)];
    std::uint32_t result = 0;
    // What a checked call must not pass: the last frame record, the end of the value slots,
    // and the instruction budget, counted down once per call.
    const InterpFrameRecord* const lastRecord = records + InterpStackBlock::kFrameRecords - 1;
    const InterpValue* const stackEnd = stack + InterpStackBlock::kValueSlots;
    std::uint32_t budget = 0xFFFFFFFFu;
    InterpFrameRecord* volatile recordSlot = rec;
#define FLOOR_NEXT(n)                                                                                                  \
    do {                                                                                                               \
        st += (n);                                                                                                     \
        goto * st->label;                                                                                              \
    } while (0)
    goto * st->label;
local_local_small_mul : {
    const std::uint32_t av = fp[st->a].value;
    const std::uint32_t bv = fp[st->b].value;
    sp[0].value = av;
    sp[2].value = st->k;
    sp[2].tag = st->kTag;
    sp[1].value =
        static_cast<std::uint32_t>(interp_arith::Mul(static_cast<std::int32_t>(bv), static_cast<std::int32_t>(st->k)));
    sp[1].tag = 2;
    sp[0].tag = fp[st->a].tag;
    sp += 2;
    FLOOR_NEXT(4);
}
statement : {
    // The slots' words are read one by one: a 64-bit read of a slot written as two words would
    // wait for those stores to reach the cache. The first push's writes are overwritten unread.
    const std::uint32_t av = fp[st->a].value;
    const std::uint32_t bv = fp[st->b].value;
    const std::uint32_t m =
        static_cast<std::uint32_t>(interp_arith::Mul(static_cast<std::int32_t>(bv), static_cast<std::int32_t>(st->k)));
    const std::uint32_t r = av + m + 1u;
    sp[2].value = st->k;
    sp[2].tag = st->kTag;
    sp[1].value = 1u;
    sp[1].tag = 2;
    sp[0].value = r;
    sp[0].tag = 2;
    fp[st->c].value = r;
    fp[st->c].tag = 2;
    FLOOR_NEXT(8);
}
add_one_add_store : {
    const std::uint32_t r = sp[-2].value + sp[-1].value + 1u;
    sp[-1].value = 1u;
    sp[-1].tag = 2;
    sp[-2].value = r;
    sp[-2].tag = 2;
    fp[st->a].value = r;
    fp[st->a].tag = 2;
    sp -= 2;
    FLOOR_NEXT(4);
}
local_increment_store : {
    const std::uint32_t r = fp[st->a].value + 1u;
    sp[0].value = r;
    sp[0].tag = 2;
    fp[st->b].value = r;
    fp[st->b].tag = 2;
    FLOOR_NEXT(3);
}
local_increment : {
    const std::uint32_t r = fp[st->a].value + 1u;
    sp[0].value = r;
    sp[0].tag = 2;
    ++sp;
    FLOOR_NEXT(2);
}
local_word_branch_ge : {
    const std::uint32_t av = fp[st->a].value;
    sp[0].value = av;
    sp[0].tag = fp[st->a].tag;
    sp[1].value = st->k;
    sp[1].tag = st->kTag;
    if (!(static_cast<std::int32_t>(av) >= static_cast<std::int32_t>(st->k))) {
        st = st->to;
        goto * st->label;
    }
    FLOOR_NEXT(4);
}
local:
    // Field by field, as the loop copies: a 64-bit load of a slot just written as two 32-bit
    // words would wait for those stores to reach the cache.
    sp[0].value = fp[st->a].value;
    sp[0].tag = fp[st->a].tag;
    ++sp;
    FLOOR_NEXT(1);
call_enter : {
    rec->savedIp = reinterpret_cast<const std::uint32_t*>(st + 2);
    ++rec;
    rec->fp = sp;
    rec->argumentBytes = st->k >> 16;
    fp = sp;
    for (std::uint32_t i = 0; i < (st->k & 0xFFFFu) / 8; ++i) {
        sp[i] = {0xCDCDCDCDu, 0xCDCDCDCDu};
    }
    sp += (st->k & 0xFFFFu) / 8;
    st = st->to;
    goto * st->label;
}
call_enter_checked : {
    // The checks every call of ours makes before its frame is built, and nothing else.
    if (--budget == 0 || rec >= lastRecord || sp + (st->k & 0xFFFFu) / 8 > stackEnd) [[unlikely]] {
        return 0;
    }
    goto call_enter;
}
call_enter_memory : {
    InterpFrameRecord* r = recordSlot;
    if (--budget == 0 || r >= lastRecord || sp + (st->k & 0xFFFFu) / 8 > stackEnd) [[unlikely]] {
        return 0;
    }
    r->savedIp = reinterpret_cast<const std::uint32_t*>(st + 2);
    ++r;
    r->fp = sp;
    r->argumentBytes = st->k >> 16;
    recordSlot = r;
    fp = sp;
    for (std::uint32_t i = 0; i < (st->k & 0xFFFFu) / 8; ++i) {
        sp[i] = {0xCDCDCDCDu, 0xCDCDCDCDu};
    }
    sp += (st->k & 0xFFFFu) / 8;
    st = st->to;
    goto * st->label;
}
return_one_memory : {
    InterpFrameRecord* r = recordSlot;
    InterpValue* const to = fp - r->argumentBytes / 8;
    to[0].value = sp[-1].value;
    to[0].tag = sp[-1].tag;
    sp = to + 1;
    --r;
    recordSlot = r;
    fp = r->fp;
    st = reinterpret_cast<const Step*>(r->savedIp);
    goto * st->label;
}
return_one : {
    InterpValue* const to = fp - rec->argumentBytes / 8;
    to[0].value = sp[-1].value;
    to[0].tag = sp[-1].tag;
    sp = to + 1;
    --rec;
    fp = rec->fp;
    st = reinterpret_cast<const Step*>(rec->savedIp);
    goto * st->label;
}
store:
    --sp;
    fp[st->a].value = sp->value;
    fp[st->a].tag = sp->tag;
    FLOOR_NEXT(1);
local_finish:
    result = fp[st->a].value;
#undef FLOOR_NEXT
    return result;
}

} // namespace loop_floor

void RunFloor(benchmark::State& state, const std::uint32_t& offsetAfterStart, bool joinStatement = false,
              bool checkCalls = false, bool recordInMemory = false)
{
    StartOnce();
    const std::uint32_t start = offsetAfterStart / 4;
    std::vector<InterpValue> stack(InterpStackBlock::kValueSlots);
    std::vector<InterpFrameRecord> records(InterpStackBlock::kFrameRecords);
    loop_floor::Run(g_words, start, stack.data(), records.data(), true, joinStatement, checkCalls, recordInMemory);
    for (auto _ : state) {
        benchmark::DoNotOptimize(loop_floor::Run(g_words, start, stack.data(), records.data(), false));
    }
    const std::uint64_t n = kLoopCount;
    const auto expected = static_cast<std::uint32_t>(start == g_loops.arithmetic / 4 ? 3 * (n * (n - 1) / 2) + n : n);
    if (loop_floor::Run(g_words, start, stack.data(), records.data(), false) != expected) {
        state.SkipWithError("the floor loop computed another result");
    }
    state.counters["loops/s"] =
        benchmark::Counter(double(kLoopCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArithmeticLoopFloor(benchmark::State& s)
{
    RunFloor(s, g_loops.arithmetic);
}
void BM_ArithmeticLoopFloorJoined(benchmark::State& s)
{
    RunFloor(s, g_loops.arithmetic, true);
}
void BM_CallLoopFloor(benchmark::State& s)
{
    RunFloor(s, g_loops.calls);
}
BENCHMARK(BM_ArithmeticLoopFloor);
BENCHMARK(BM_ArithmeticLoopFloorJoined);
// The arithmetic loop's floor without dispatch: the two locals in registers, the budget paid and
// checked once a pass, and the locals and the three slots above the stack top written once at
// the end, as a loop run as a whole must leave them.
void BM_ArithmeticLoopFloorInRegisters(benchmark::State& state)
{
    std::vector<InterpValue> stack(8);
    volatile std::uint32_t boundSource = kLoopCount;
    volatile std::uint64_t budgetSource = std::uint64_t{1} << 62;
    for (auto _ : state) {
        const std::uint32_t bound = boundSource;
        std::uint64_t allowance = budgetSource;
        std::uint32_t sum = 0, i = 0;
        for (;;) {
            sum = sum + i * 3u + 1u;
            i += 1u;
            if (static_cast<std::int32_t>(i) >= static_cast<std::int32_t>(bound)) {
                break;
            }
            allowance -= 14;
            if (static_cast<std::int64_t>(allowance) < 0) {
                break;
            }
        }
        stack[0] = {sum, 2};
        stack[1] = {i, 2};
        stack[2] = {i, 2};
        stack[3] = {bound, 2};
        stack[4] = {3, 2};
        benchmark::DoNotOptimize(stack.data());
        benchmark::ClobberMemory();
    }
    const std::uint64_t n = kLoopCount;
    if (stack[0].value != static_cast<std::uint32_t>(3 * (n * (n - 1) / 2) + n)) {
        state.SkipWithError("the floor loop computed another result");
    }
    state.counters["loops/s"] =
        benchmark::Counter(double(kLoopCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArithmeticLoopFloorInRegisters);
// The floor with the checks of a call's entry: the frame records, the value slots and the
// budget, which a script's recursion and endless loops must meet.
void BM_CallLoopFloorChecked(benchmark::State& s)
{
    RunFloor(s, g_loops.calls, false, true);
}
// The same with the frame-record pointer going through memory on every call and return, as
// the loop's does (its register allocation keeps it in a stack slot).
void BM_CallLoopFloorCheckedRecordInMemory(benchmark::State& s)
{
    RunFloor(s, g_loops.calls, false, true, true);
}
BENCHMARK(BM_CallLoopFloor);
BENCHMARK(BM_CallLoopFloorChecked);
BENCHMARK(BM_CallLoopFloorCheckedRecordInMemory);

// A collection over a graph of live objects kept by global roots (mark time per live object).
void BM_CollectLiveObjects(benchmark::State& state)
{
    StartOnce();
    ReferenceTable& table = ReferenceTable::Instance();
    std::vector<ScriptHandle> roots;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const ScriptHandle h = table.Add(InterpCreateScriptObject(nullptr, nullptr));
        table.AddGlobalRoot(h);
        roots.push_back(h);
    }
    table.SetGrowthEnabled(false);
    for (auto _ : state) {
        table.Collect();
    }
    table.SetGrowthEnabled(true);
    for (const ScriptHandle h : roots) {
        table.ReleaseGlobalRoot(h);
    }
    state.counters["objects/s"] = benchmark::Counter(double(state.range(0)) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollectLiveObjects)->Arg(1000)->Arg(100000);

void BM_AddObject(benchmark::State& state)
{
    StartOnce();
    ReferenceTable& table = ReferenceTable::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Add(InterpCreateScriptObject(nullptr, nullptr)));
    }
}
BENCHMARK(BM_AddObject);

void BM_OpenAndCloseCall(benchmark::State& state)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    for (auto _ : state) {
        InterpCallContext* call = InterpOpenCall(runtime);
        benchmark::DoNotOptimize(call);
        InterpCloseCall(RunStatus::Finished, call);
    }
}
BENCHMARK(BM_OpenAndCloseCall);

// The floor of opening plus closing a call: what an open must write for a call that may run,
// suspend and be completed by its id later (the 32-byte id: the runtime's words, a counter word
// and a keyed word made a batch ahead; the registers and the bottom frame record; the runtime;
// the block's wait, native, observer and suspension state cleared; the call's slot in the window
// of recent calls), and what a close must check and undo (the slot still holds the call, no
// observer to tell) before the record is kept for the next open. Out-of-line functions, as the
// interpreter's are, on one record; none of the interpreter's other work: no null runtime, no
// state made first, no full window, no mapped call, no loop running, no start time.
namespace open_floor {

struct Record {
    InterpStackBlock block;
    InterpCallContext context;
    std::uint64_t counter = 0;
};

struct State {
    Record* spare = nullptr;
    Record* recent[64] = {};
    GuidSequence ids;
};

State* g_state = nullptr;

[[gnu::noinline]] InterpCallContext* Open(InterpRuntime* runtime)
{
    State& st = *g_state;
    const GUID guid = st.ids.Next();
    const std::uint64_t counter = st.ids.CounterOf(guid);
    Record* const record = st.spare;
    st.spare = nullptr;
    InterpStackBlock* const block = &record->block;
    InterpCallContext* const context = &record->context;
    context->sp = block->values;
    context->fp = block->values;
    context->rec = block->records;
    context->ip = nullptr;
    block->records[0] = {nullptr, block->values, 0};
    block->runtime = runtime;
    std::memset(reinterpret_cast<std::uint8_t*>(block) + offsetof(InterpStackBlock, waitToken), 0,
                sizeof(InterpStackBlock) - offsetof(InterpStackBlock, waitToken));
    std::memcpy(block->callId.bytes.data(), runtime->GetId().data(), 16);
    std::memcpy(block->callId.bytes.data() + 16, &guid, 16);
    record->counter = counter;
    st.recent[counter % 64] = record;
    return context;
}

[[gnu::noinline]] void Close(InterpCallContext* context)
{
    State& st = *g_state;
    auto* const record = reinterpret_cast<Record*>(reinterpret_cast<std::uint8_t*>(context) - offsetof(Record, context));
    Record*& slot = st.recent[record->counter % 64];
    if (slot == record && record->block.observer == nullptr) [[likely]] {
        slot = nullptr;
        st.spare = record;
    }
}

} // namespace open_floor

void BM_OpenAndCloseCallFloor(benchmark::State& state)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    open_floor::State floorState;
    auto record = std::make_unique<open_floor::Record>();
    record->context.base = &record->block;
    record->context.ownsBlock = true;
    floorState.spare = record.get();
    open_floor::g_state = &floorState;
    for (auto _ : state) {
        InterpCallContext* call = open_floor::Open(runtime);
        benchmark::DoNotOptimize(call);
        open_floor::Close(call);
    }
    if (floorState.spare != record.get()) {
        state.SkipWithError("the floor's close did not keep the record");
    }
    open_floor::g_state = nullptr;
}
BENCHMARK(BM_OpenAndCloseCallFloor);

// What the two out-of-line calls of an open and a close cost by themselves, in the same loop:
// functions that take the same arguments and do nothing. The floor above less this is what
// the open and close do inside.
namespace open_calls_only {

[[gnu::noipa]] InterpCallContext* Open(InterpRuntime* runtime)
{
    return reinterpret_cast<InterpCallContext*>(runtime);
}

[[gnu::noipa]] void Close(RunStatus, InterpCallContext*) {}

} // namespace open_calls_only

void BM_OpenAndCloseCallCallsOnly(benchmark::State& state)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    for (auto _ : state) {
        InterpCallContext* call = open_calls_only::Open(runtime);
        benchmark::DoNotOptimize(call);
        open_calls_only::Close(RunStatus::Finished, call);
    }
}
BENCHMARK(BM_OpenAndCloseCallCallsOnly);

// Finding an open call by its id, as a completion or a resume from a peer does: one opened
// just before, and one opened before many calls that came and went since.
void FindCallById(benchmark::State& state, int callsBetween)
{
    StartOnce();
    InterpRuntime* runtime = InterpCurrentRuntime();
    InterpCallContext* call = InterpOpenCall(runtime);
    for (int i = 0; i < callsBetween; ++i) {
        InterpCloseCall(RunStatus::Finished, InterpOpenCall(runtime));
    }
    const InterpCallId id = call->base->callId;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindCallContext(id));
    }
    InterpCloseCall(RunStatus::Finished, call);
}
void BM_FindRecentCall(benchmark::State& s)
{
    FindCallById(s, 0);
}
void BM_FindOlderCall(benchmark::State& s)
{
    FindCallById(s, 1000);
}
BENCHMARK(BM_FindRecentCall);
BENCHMARK(BM_FindOlderCall);

// A fresh GUID from the system's random source, as call ids were once drawn.
void BM_CallIdGuid(benchmark::State& state)
{
    GUID guid;
    for (auto _ : state) {
        CreateGuid(&guid);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_CallIdGuid);

// What the core draws per call instead: the sequence seeded once from the system's random
// source.
void BM_CallIdSequence(benchmark::State& state)
{
    GuidSequence ids;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ids.Next());
    }
}
BENCHMARK(BM_CallIdSequence);

} // namespace
