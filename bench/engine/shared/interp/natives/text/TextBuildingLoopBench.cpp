// A loop that builds a text, beside its Lua 5.1 twins: the script's own bytecode calling the
// append native on a string object, 200 times a run, as the loop shapes of
// InterpLoopShapesBench.cpp do their arithmetic (the counter and its bound in locals, the test
// at the bottom). It is a program of its own: its image links the text natives, which the
// shapes' hand-written image has none of.
//   - BM_ShapeStringBuilding:          s = ""; i = 0; do { append(s, piece); i = i + 1 } while (i < n)
//   - BM_ShapeStringBuildingLua:       the same with `s = s .. piece`, which copies the text so far
//                                      on every pass (Lua strings are values);
//   - BM_ShapeStringBuildingLuaBuffer: the pieces gathered in a table and joined once at the end,
//                                      as Lua code builds a long text: the fair twin of an append.
// "loops/s" counts the appends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "../../InterpBenchProgram.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/text/ScriptText.h"
#include "engine/shared/interp/natives/text/ScriptTextNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

namespace {

constexpr std::int32_t kAppends = 200;
constexpr std::uint32_t kAppendNative = 0x00E10006;
const RefWString kPiece(u"piece of text, ");

// The interpreter over the loop's image, its two string objects, and where the loop starts.
struct TextLoop {
    TextLoop()
    {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterScriptTextNatives();
        // The class record the string objects' scripts take, as the text natives' bench has it.
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        // i (0), n (1); the text (argument 1, slot -1) and the piece (argument 2, slot -2).
        start = as.Here();
        as.Enter(2, 2);
        as.Op(5).Op(171);                      // i = 0
        as.Op(1, 0, 2).Word(kAppends).Op(172); // n = kAppends
        const auto top = as.NewLabel();
        as.Bind(top);
        as.OpS(67, -2).OpS(67, -1).CallNative(kAppendNative, 16); // append(s, piece)
        as.Op(157).Op(35).Op(171);                                // i = i + 1
        as.Op(157).Op(158).Jump(206, top);                        // while (i < n)
        as.Op(157).Op(17);                                        // return i
        as.Load(image);
        scope.emplace(image, 4096);
        text = interp_natives::NewStringObject(RefWString());
        piece = interp_natives::NewStringObject(kPiece);
    }
    RefWString& Text() const
    {
        return static_cast<InterpString*>(ReferenceTable::Instance().Lookup(text)->payload)->text;
    }

    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::optional<fuzzsupport::InterpreterScope> scope;
    std::uint32_t start = 0;
    ScriptHandle text{}, piece{};
};

TextLoop& TheLoop()
{
    static TextLoop* loop = new TextLoop();
    return *loop;
}

void BM_ShapeStringBuilding(benchmark::State& state)
{
    TextLoop& loop = TheLoop();
    const std::uint32_t expectedLength = kAppends * kPiece.Length();
    for (auto _ : state) {
        loop.Text() = RefWString();
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        *call->sp++ = InterpValue::MakeHandle(loop.piece);
        *call->sp++ = InterpValue::MakeHandle(loop.text);
        const RunStatus status = InterpRunByOffset(call, loop.start);
        InterpCloseCall(status, call);
        if (status != RunStatus::Finished || loop.Text().Length() != expectedLength) {
            state.SkipWithError("the loop did not build its text");
            break;
        }
    }
    state.counters["loops/s"] =
        benchmark::Counter(double{kAppends} * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShapeStringBuilding);

#ifdef QORIN_BENCH_LUA
void BM_ShapeStringBuildingLua(benchmark::State& state)
{
    interpbench::RunLuaTwin(state,
                            "local n = ... local piece = 'piece of text, ' local s, i = '', 0 "
                            "repeat s = s .. piece i = i + 1 until i >= n return #s",
                            kAppends, kAppends);
}
BENCHMARK(BM_ShapeStringBuildingLua);

void BM_ShapeStringBuildingLuaBuffer(benchmark::State& state)
{
    interpbench::RunLuaTwin(state,
                            "local n = ... local piece = 'piece of text, ' local t, i = {}, 0 "
                            "repeat i = i + 1 t[i] = piece until i >= n return #table.concat(t)",
                            kAppends, kAppends);
}
BENCHMARK(BM_ShapeStringBuildingLuaBuffer);
#endif

} // namespace
