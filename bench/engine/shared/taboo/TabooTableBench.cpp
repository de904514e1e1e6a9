// Taboo checks over chat-length texts with a few hundred patterns, beside the single-pass
// matcher without backtracking that the table's matcher replaced.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/shared/taboo/TabooTable.h"

namespace {

// The single-pass matcher: after a partial match it resumes at the star from where the
// mismatch happened (misses some matches; kept here only for comparison).
bool SinglePassMatch(const char16_t* text, const char16_t* pattern)
{
    std::size_t i = 0, p = 0;
    bool star = false;
    std::size_t starAt = 0;
    for (;;) {
        if (pattern[p] == u'*') {
            star = true;
            starAt = p++;
            while (text[i] != pattern[p]) {
                if (text[i] == 0) return pattern[p] == 0;
                ++i;
            }
            continue;
        }
        if (pattern[p] == text[i]) {
            if (text[i] == 0) return true;
            ++i;
            ++p;
            continue;
        }
        if (!star) return false;
        p = starAt;
    }
}

std::u16string Pattern(int i)
{
    std::u16string word;
    for (int n = i; n > 0 || word.size() < 4; n /= 7)
        word.push_back(static_cast<char16_t>(u'a' + n % 7 + (word.size() % 3)));
    return u"*" + word + u"*";
}

TabooTable* MakeTable(int patterns)
{
    TabooTable* table = new TabooTable();
    table->AddCategory(RefString("rude"), 1, 1);
    for (int i = 0; i < patterns; ++i) {
        const std::u16string p = Pattern(i);
        table->AddPattern(RefString("rude"), RefWString::FromChars(p.data(), static_cast<std::uint32_t>(p.size())));
    }
    return table;
}

const char16_t* kChat = u"well met traveller, shall we head to the old keep before nightfall and look for the map";

void BM_MatchBacktracking(benchmark::State& state)
{
    std::u16string patterns[300];
    for (int i = 0; i < 300; ++i)
        patterns[i] = Pattern(i);
    for (auto _ : state)
        for (const std::u16string& p : patterns)
            benchmark::DoNotOptimize(WildcardMatch(kChat, p.c_str()));
}
BENCHMARK(BM_MatchBacktracking);

void BM_MatchSinglePass(benchmark::State& state)
{
    std::u16string patterns[300];
    for (int i = 0; i < 300; ++i)
        patterns[i] = Pattern(i);
    for (auto _ : state)
        for (const std::u16string& p : patterns)
            benchmark::DoNotOptimize(SinglePassMatch(kChat, p.c_str()));
}
BENCHMARK(BM_MatchSinglePass);

void BM_CheckName(benchmark::State& state)
{
    TabooTable* table = MakeTable(300);
    RefWString pattern;
    const RefWString name(u"Aldricthebold");
    for (auto _ : state)
        benchmark::DoNotOptimize(table->CheckName(name, 1, pattern, 0));
    table->Release();
}
BENCHMARK(BM_CheckName);

void BM_MaskText(benchmark::State& state)
{
    TabooTable* table = MakeTable(300);
    const RefWString text(kChat);
    for (auto _ : state) {
        RefWString out;
        benchmark::DoNotOptimize(table->MaskText(text, out, 1, RefWString(u"#")));
    }
    table->Release();
}
BENCHMARK(BM_MaskText);

void BM_MaskWords(benchmark::State& state)
{
    TabooTable* table = MakeTable(300);
    const RefWString text(kChat);
    for (auto _ : state) {
        RefWString out;
        benchmark::DoNotOptimize(table->MaskWords(text, out, 1, RefWString(u"#"), 0));
    }
    table->Release();
}
BENCHMARK(BM_MaskWords);

} // namespace
