// The hot paths of the script text natives, each beside the direct operation it wraps (and a
// standard-library twin where one exists): appending a string, the text hash, comparing
// texts, and rendering a localised string with a variable through the natives UI scripts
// call most (0x00C70010, 0x00C70011, 0x00C70021).
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "../NativeBenchCall.h"
#include "engine/shared/interp/natives/text/ScriptText.h"
#include "engine/shared/interp/natives/text/ScriptTextNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "platform/crt/Utf16.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

namespace text_natives_bench {

// Times text natives called through one shared interpreter call against direct RefWString,
// script_text and StringInfo calls, and against std::u16string for append, hash and compare.
// TheWorld registers the types and natives once, then builds the World, whose constructor installs
// services that serve a single in-memory string table. Handlers are looked up before the loops, so
// the lookup is not part of the timing. The rendering group draws on that table, the other groups
// on three constant texts.
constexpr std::uint32_t kTable = 0x25000001;
constexpr std::uint32_t kGreeting = 0x100;
constexpr std::uint32_t kNameVar = 0x0000ABCD;

// One string table with "Hello, <NAME>!" under kGreeting.
class BenchServices final : public StringTableServices {
public:
    BenchServices()
    {
        // The pieces stand around the variable: piece 0, the value for kNameVar, piece 1. One
        // variable therefore goes with two pieces, the second being just the exclamation mark.
        StringTableEntry& e = table.AddEntry(kGreeting);
        e.pieces.Add(RefWString(u"Hello, "));
        e.pieces.Add(RefWString(u"!"));
        e.variableHashes.Add(kNameVar);
    }
    StringTable* AcquireStringTable(std::uint32_t did) override { return did == kTable ? &table : nullptr; }
    // There is nothing to give back: the table is a member and lives as long as the services do.
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kInvalidDID; }
    std::uint32_t GetTypeOfDID(std::uint32_t did) override { return did == kTable ? kStringTableDataType : 0; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

    StringTable table;
};

// The engine's value types, the text natives and the string-table services, over one open call.
struct World {
    World()
    {
        // Members are built before this body runs, so the table is already filled when the
        // services are installed. Their address is what is handed over, so the World has to stay
        // where it is.
        SetStringTableServices(&services);
    }
    NativeBenchCall& call = SharedNativeBenchCall();
    BenchServices services;
};

World& TheWorld()
{
    // Has to come before world below, so that types and natives are registered by the time the
    // World asks for the shared call. Being static, the initializer runs once however often
    // TheWorld is called.
    static bool registered = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterScriptTextNatives();
        return true;
    }();
    (void)registered;
    static World world;
    return world;
}

// h must name a live string object, since the looked-up object's payload is cast to InterpString
// as it is.
InterpString& StringOf(ScriptHandle h) { return *static_cast<InterpString*>(ReferenceTable::Instance().Lookup(h)->payload); }

const RefWString kPiece(u"piece of text, ");
const RefWString kBase(u"The quick brown fox jumps over");
// Differs from kBase only in the case of its first letter.
const RefWString kOther(u"the quick brown fox jumps over");

// --- Append -------------------------------------------------------------------------------

void BM_AppendNative(benchmark::State& state)
{
    World& w = TheWorld();
    const ScriptHandle s = interp_natives::NewStringObject(RefWString());
    const ScriptHandle piece = interp_natives::NewStringObject(kPiece);
    const NativeHandler append = w.call.Handler(0x00E10006);
    for (auto _ : state) {
        // Puts the text back to its 30 characters, so that every iteration does the same work:
        // eight pieces of 15 characters take it to 150. Without this the text would grow from one
        // iteration to the next.
        StringOf(s).text = kBase;
        for (int i = 0; i < 8; ++i) w.call.Call(append, {InterpValue::MakeHandle(s), InterpValue::MakeHandle(piece)});
        benchmark::DoNotOptimize(StringOf(s).text.CStr());
    }
}
BENCHMARK(BM_AppendNative);

void BM_AppendRefWString(benchmark::State& state)
{
    RefWString text;
    for (auto _ : state) {
        text = kBase;
        for (int i = 0; i < 8; ++i) text.AppendString(kPiece);
        benchmark::DoNotOptimize(text.CStr());
    }
}
BENCHMARK(BM_AppendRefWString);

void BM_AppendStdU16String(benchmark::State& state)
{
    const std::u16string base(kBase.GetView());
    const std::u16string piece(kPiece.GetView());
    std::u16string text;
    for (auto _ : state) {
        // Assignment can reuse the capacity left by the previous iteration, so after the first one
        // the eight appends need not allocate.
        text = base;
        for (int i = 0; i < 8; ++i) text += piece;
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_AppendStdU16String);

// --- Hash ---------------------------------------------------------------------------------

void BM_HashNative(benchmark::State& state)
{
    World& w = TheWorld();
    const ScriptHandle s = interp_natives::NewStringObject(kBase);
    const NativeHandler hash = w.call.Handler(0x00E10001);
    for (auto _ : state) {
        w.call.Call(hash, {InterpValue::MakeHandle(s)});
        benchmark::DoNotOptimize(w.call.context->sp[-1].value);
    }
}
BENCHMARK(BM_HashNative);

void BM_HashCachedHeaderWord(benchmark::State& state)
{
    const RefWString text = kBase;
    for (auto _ : state) benchmark::DoNotOptimize(text.GetHash());
}
BENCHMARK(BM_HashCachedHeaderWord);

void BM_HashStdU16String(benchmark::State& state)
{
    const std::u16string text(kBase.GetView());
    // std::u16string stores no hash, so this works through all 30 characters on each call.
    for (auto _ : state) benchmark::DoNotOptimize(std::hash<std::u16string>{}(text));
}
BENCHMARK(BM_HashStdU16String);

// --- Compare ------------------------------------------------------------------------------

void BM_CompareNative(benchmark::State& state)
{
    World& w = TheWorld();
    const ScriptHandle a = interp_natives::NewStringObject(kBase);
    const ScriptHandle b = interp_natives::NewStringObject(kOther);
    const NativeHandler equal = w.call.Handler(0x00E10016);
    const std::uint32_t exact = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        // The benchmark argument, 0 or 1, is the native's third script argument. BM_CompareDirect
        // turns the same argument into its bool, so the runs of the two pair up.
        w.call.Call(equal, {InterpValue::MakeHandle(a), InterpValue::MakeHandle(b), InterpValue::MakeInt(exact)});
        benchmark::DoNotOptimize(w.call.context->sp[-1].value);
    }
}
BENCHMARK(BM_CompareNative)->Arg(0)->Arg(1);

void BM_CompareDirect(benchmark::State& state)
{
    const bool exact = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(script_text::CompareTexts(kBase, kOther, exact));
}
BENCHMARK(BM_CompareDirect)->Arg(0)->Arg(1);

void BM_CompareStdU16String(benchmark::State& state)
{
    const std::u16string a(kBase.GetView());
    const std::u16string b(kOther.GetView());
    // An ordinal comparison, decided by the first character, 'T' against 't'.
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_CompareStdU16String);

// --- Rendering ----------------------------------------------------------------------------

StringInfo Greeting()
{
    StringInfo info;
    info.SetTokenAndTableID(kGreeting, kTable);
    // The variable is matched by its hash, so this must be the hash stored in the table entry; the
    // rendered text is then "Hello, Anna!".
    info.SetStringVariable(kNameVar, RefWString(u"Anna"));
    return info;
}

// 0x00C70010 and 0x00C70021 return a new string object; 0x00C70011 renders into one.
void BM_RenderNative(benchmark::State& state)
{
    World& w = TheWorld();
    const StringInfo greeting = Greeting();
    const ScriptHandle info = interp_natives::NewValueObject(interp_natives::kStringInfoType, &greeting);
    const ScriptHandle target = interp_natives::NewStringObject(RefWString());
    const NativeId id = static_cast<NativeId>(state.range(0));
    const NativeHandler render = w.call.Handler(id);
    for (auto _ : state) {
        // The benchmark argument is the native id itself, so it picks both the handler and the
        // number of handles to pass.
        if (id == 0x00C70011) {
            w.call.Call(render, {InterpValue::MakeHandle(info), InterpValue::MakeHandle(target)});
        } else {
            w.call.Call(render, {InterpValue::MakeHandle(info)});
        }
        benchmark::DoNotOptimize(w.call.context->sp[-1].value);
    }
}
BENCHMARK(BM_RenderNative)->Arg(0x00C70010)->Arg(0x00C70011)->Arg(0x00C70021);

void BM_RenderStringInfoGetText(benchmark::State& state)
{
    // Called only for its side effects: the first call installs the services that hold the
    // greeting's table, and this benchmark may be the only one selected to run.
    TheWorld();
    const StringInfo greeting = Greeting();
    RefWString out;
    for (auto _ : state) {
        // out is declared outside the loop, so the same string object receives the text each time.
        greeting.GetText(out, state.range(0) != 0);
        benchmark::DoNotOptimize(out.CStr());
    }
}
BENCHMARK(BM_RenderStringInfoGetText)->Arg(0)->Arg(1);

} // namespace text_natives_bench
