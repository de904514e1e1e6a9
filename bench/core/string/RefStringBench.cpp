// RefString hot paths side by side with std::string: copying (one atomic increment against
// an allocation and a copy), growth by appends, and the cached hash.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "core/string/RefString.h"

namespace {

constexpr const char* kShortText = "Render.Shadows";                          // fits std::string's inline buffer
constexpr const char* kNameText = "ServiceEngine::GLS/Options/UseFullScreen"; // does not

void BM_RefStringCopy(benchmark::State& state, const char* text)
{
    RefString source = text;
    for (auto _ : state) {
        RefString copy = source;
        benchmark::DoNotOptimize(copy.CStr());
    }
}

void BM_StdStringCopy(benchmark::State& state, const char* text)
{
    std::string source = text;
    for (auto _ : state) {
        std::string copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}

// The floor of a RefString copy and its release: one locked increment and one decrement.
void BM_AtomicIncrementDecrement(benchmark::State& state)
{
    std::atomic<std::int32_t> count{1};
    for (auto _ : state) {
        count.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_acq_rel));
    }
}

BENCHMARK(BM_AtomicIncrementDecrement);
BENCHMARK_CAPTURE(BM_RefStringCopy, short, kShortText);
BENCHMARK_CAPTURE(BM_StdStringCopy, short, kShortText);
BENCHMARK_CAPTURE(BM_RefStringCopy, name, kNameText);
BENCHMARK_CAPTURE(BM_StdStringCopy, name, kNameText);

// Builds a text of state.range(0) characters, eight at a time.
void BM_RefStringAppend(benchmark::State& state)
{
    const auto total = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        RefString s;
        for (std::uint32_t n = 0; n < total; n += 8)
            s.Append("abcdefgh", 8);
        benchmark::DoNotOptimize(s.CStr());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}

void BM_StdStringAppend(benchmark::State& state)
{
    const auto total = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::string s;
        for (std::uint32_t n = 0; n < total; n += 8)
            s.append("abcdefgh", 8);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}

BENCHMARK(BM_RefStringAppend)->Arg(64)->Arg(4096)->Arg(65536);
BENCHMARK(BM_StdStringAppend)->Arg(64)->Arg(4096)->Arg(65536);

// A hash-table lookup hashes its key each time: RefString reads the cached word after the
// first time, std::hash recomputes.
void BM_RefStringGetHashCached(benchmark::State& state)
{
    RefString key = kNameText;
    for (auto _ : state)
        benchmark::DoNotOptimize(key.GetHash());
}

void BM_StdHashString(benchmark::State& state)
{
    std::string key = kNameText;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::hash<std::string>{}(key));
}

// The first GetHash of a text: the name hash over the characters.
void BM_RefStringGetHashFirst(benchmark::State& state)
{
    RefString key = kNameText;
    for (auto _ : state) {
        key.SetAt(0, (key[0] == 'S') ? 's' : 'S'); // private block: changes in place, resets the hash
        benchmark::DoNotOptimize(key.GetHash());
    }
}

BENCHMARK(BM_RefStringGetHashCached);
BENCHMARK(BM_StdHashString);
BENCHMARK(BM_RefStringGetHashFirst);

} // namespace
