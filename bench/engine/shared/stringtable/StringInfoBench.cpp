// StringInfo copy and rendering, each beside a simpler alternative in the same run:
// copy beside a value that deep-copies its texts (std::u16string and std::map), rendering
// through the substitution language beside the plain join of the same entry, and the number
// formatter beside std::to_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <map>
#include <memory>
#include <string>

#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/NumberFormat.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"

namespace {

constexpr std::uint32_t kTableDid = 0x25000001;
constexpr std::uint32_t kToken = 0x101;

class BenchServices : public StringTableServices {
public:
    BenchServices()
    {
        StringTableEntry& entry = table.AddEntry(kToken);
        entry.pieces.Add(RefWString(u""));
        entry.pieces.Add(RefWString(u" gives "));
        entry.pieces.Add(RefWString(u" #1:"));
        entry.pieces.Add(RefWString(u" {coin[1]|coins} to {him[m]|her[f]}."));
        entry.variableHashes.Add(1);
        entry.variableHashes.Add(2);
        entry.variableHashes.Add(3);
        grammar.defaultRadix = 10;
        grammar.groupSize = 3;
        grammar.digits = u"0123456789";
        grammar.decimalPoint = u".";
        grammar.groupSeparator = u",";
        grammar.negativeFormat = u"-%s";
        grammar.singularOne = true;
    }
    StringTable* AcquireStringTable(std::uint32_t did) override { return did == kTableDid ? &table : nullptr; }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kTableDid; }
    std::uint32_t GetTypeOfDID(std::uint32_t) override { return kStringTableDataType; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return &grammar; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

    StringTable table;
    LanguageGrammar grammar;
};

BenchServices& Services()
{
    static BenchServices services;
    SetStringTableServices(&services);
    if (LanguageGrammar::Current() == nullptr) LanguageGrammar::Install(&services.grammar);
    return services;
}

StringInfo Typical()
{
    Services();
    StringInfo s;
    s.SetTokenAndTableID(kToken, kTableDid);
    s.SetTokenName(RefString("ID_Give_Coins"));
    s.SetStringVariable(1, RefWString(u"Alice [F]"));
    s.SetIntVariable(2, 1250);
    s.SetStringVariable(3, RefWString(u"Bob [M]"));
    return s;
}

// The alternative: a value whose copies duplicate every text and variable.
struct DeepValue {
    std::string tokenName;
    std::uint32_t token = 0;
    std::uint32_t table = 0;
    std::u16string literal;
    std::map<std::uint32_t, std::u16string> variables;
};

void StringInfoCopy(benchmark::State& state)
{
    const StringInfo s = Typical();
    for (auto _ : state) {
        StringInfo copy(s);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(StringInfoCopy);

void DeepValueCopy(benchmark::State& state)
{
    DeepValue v;
    v.tokenName = "ID_Give_Coins";
    v.token = kToken;
    v.table = kTableDid;
    v.variables[1] = u"Alice [F] with a longer name";
    v.variables[2] = u"1250";
    v.variables[3] = u"Bob [M] with a longer name";
    for (auto _ : state) {
        DeepValue copy(v);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(DeepValueCopy);

void StringInfoCompareAndHash(benchmark::State& state)
{
    const StringInfo a = Typical();
    const StringInfo b = Typical();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::DoNotOptimize(a.Hash(23));
    }
}
BENCHMARK(StringInfoCompareAndHash);

void StringInfoRenderTypical(benchmark::State& state)
{
    const StringInfo s = Typical();
    for (auto _ : state) {
        RefWString out;
        benchmark::DoNotOptimize(s.Render(out, 0, false));
    }
}
BENCHMARK(StringInfoRenderTypical);

void PlainJoinOfTheSameEntry(benchmark::State& state)
{
    BenchServices& services = Services();
    VariableTextMap values;
    values.Set(1, RefWString(u"Alice"));
    values.Set(2, RefWString(u"1,250"));
    values.Set(3, RefWString(u"Bob"));
    for (auto _ : state) {
        RefWString out;
        benchmark::DoNotOptimize(services.table.RenderEntry(out, kToken, values, false, 0));
    }
}
BENCHMARK(PlainJoinOfTheSameEntry);

void FormatIntegerGrouped(benchmark::State& state)
{
    Services();
    std::uint64_t v = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatInteger(v, true, 10, 1));
        ++v;
    }
}
BENCHMARK(FormatIntegerGrouped);

void FormatFloatTwoDecimals(benchmark::State& state)
{
    Services();
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(v, 2, 0xFFFF, 1));
        v += 0.01;
    }
}
BENCHMARK(FormatFloatTwoDecimals);

void ToCharsIntoRefWString(benchmark::State& state)
{
    std::uint64_t v = 1234567;
    for (auto _ : state) {
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        char16_t wide[32];
        std::uint32_t n = 0;
        for (char* p = buffer; p != end; ++p) wide[n++] = static_cast<char16_t>(*p);
        benchmark::DoNotOptimize(RefWString::FromChars(wide, n));
        ++v;
    }
}
BENCHMARK(ToCharsIntoRefWString);

} // namespace
