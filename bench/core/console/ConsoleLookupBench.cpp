// Console::FindVariable and the typed Console::GetVariable, which game code calls every
// frame, against the straightforward lookup: copy the name, lower-case the copy in place,
// then look the copy up (one allocation per lookup).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr int kVariables = 1000;

struct Populated {
    // Both tables get the same 1000 settings, the console under mixed-case names and copyTable
    // under lower-case ones: i = 41 gives Subsystem1.SomeSetting41 in the first and
    // subsystem1.somesetting41 in the second.
    Populated()
    {
        Console::ResetForTesting();
        // Sized in full before the loop, since the console is handed pointers to the elements;
        // growing the vector after that could move them and leave the registered pointers
        // dangling.
        values.resize(kVariables);
        for (int i = 0; i < kVariables; ++i) {
            names.push_back(RefString::FromFormat("Subsystem%d.SomeSetting%d", i % 40, i));
            Console::RegisterPreference(&values[static_cast<std::size_t>(i)], names.back(), "");
            RefString key = RefString::FromFormat("subsystem%d.somesetting%d", i % 40, i);
            copyTable.Insert(key, i);
        }
        // Every seventh setting, 0 to 994, makes 143 names to ask for. Their spelling matches
        // neither table exactly, so each lookup has to deal with case.
        for (int i = 0; i < kVariables; i += 7)
            asked.push_back(RefString::FromFormat("SUBSYSTEM%d.SomeSetting%d", i % 40, i));
    }
    std::vector<float> values;
    std::vector<RefString> names;
    std::vector<RefString> asked;
    HashMap<HashMapNode<RefString, int>> copyTable;
};

Populated& Data()
{
    // Built by whichever benchmark calls first and shared by the rest, so the filling stays
    // outside the timed loops and the console is reset once only.
    static Populated data;
    return data;
}

void BM_ConsoleFindVariable(benchmark::State& state)
{
    Populated& data = Data();
    std::size_t i = 0;
    for (auto _ : state) {
        ConsoleEntry* entry = nullptr;
        benchmark::DoNotOptimize(Console::FindVariable(data.asked[i], entry));
        benchmark::DoNotOptimize(entry);
        i = (i + 1) % data.asked.size();
    }
}
BENCHMARK(BM_ConsoleFindVariable);

void BM_CopyLowerCaseLookup(benchmark::State& state)
{
    Populated& data = Data();
    std::size_t i = 0;
    for (auto _ : state) {
        RefString key = RefString::FromChars(data.asked[i].CStr(), data.asked[i].Length());
        // The lower-casing below writes into the buffer, and the strings in asked must keep their
        // capitals because each comes round again after 143 lookups.
        key.MakeUnique();
        char* text = key.GetBuffer();
        for (std::uint32_t c = 0; c < key.Length(); ++c) text[c] = platform::ToLowerAscii(text[c]);
        key.SetLengthWord(key.Length() + 1);
        benchmark::DoNotOptimize(data.copyTable.FindNode(key));
        i = (i + 1) % data.asked.size();
    }
}
BENCHMARK(BM_CopyLowerCaseLookup);

void BM_ConsoleGetVariableFloat(benchmark::State& state)
{
    Populated& data = Data();
    std::size_t i = 0;
    for (auto _ : state) {
        float value = 0;
        benchmark::DoNotOptimize(Console::GetVariable(data.asked[i], value));
        benchmark::DoNotOptimize(value);
        i = (i + 1) % data.asked.size();
    }
}
BENCHMARK(BM_ConsoleGetVariableFloat);

void BM_ConsoleSetVariableFloat(benchmark::State& state)
{
    Populated& data = Data();
    std::size_t i = 0;
    for (auto _ : state) {
        // The same 1.5 is passed each time, so after the first 143 calls every variable asked for
        // has been given that value already.
        benchmark::DoNotOptimize(Console::SetVariable(data.asked[i], 1.5f));
        i = (i + 1) % data.asked.size();
    }
}
BENCHMARK(BM_ConsoleSetVariableFloat);

} // namespace
