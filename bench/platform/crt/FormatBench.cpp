// The formatter against the C library's snprintf on the kind of lines logs and the
// console print, and the code-page conversions on our own and on iconv's paths.
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Times the formatting and conversion calls one per loop iteration, in pairs where a C library
// counterpart exists. The paired benchmarks share buffer sizes, arguments and value sequences, so
// their times can be compared directly. Results go through DoNotOptimize, and the cases that write
// to a local buffer also clobber memory, or the compiler could drop the writes.
void BM_MsFormatLogLine(benchmark::State& state)
{
    char buffer[256];
    unsigned long long n = 0;
    for (auto _ : state) {
        // The counter changes the text on each pass, while 0xBEEF always prints as 0000BEEF.
        benchmark::DoNotOptimize(platform::MsFormatArgs(buffer, sizeof buffer, "%s: %d items, %.2f ms (%I64u) %08X",
                                              "Render", 42, 16.667, n++, 0xBEEFu));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MsFormatLogLine);

void BM_SnprintfLogLine(benchmark::State& state)
{
    char buffer[256];
    unsigned long long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%s: %d items, %.2f ms (%llu) %08X", "Render",
                                               42, 16.667, n++, 0xBEEFu));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnprintfLogLine);

void BM_MsFormatToStringCounter(benchmark::State& state)
{
    unsigned long long n = 0;
    for (auto _ : state) {
        // The 12-character name is padded on the right to 45, adding 33 spaces.
        benchmark::DoNotOptimize(platform::MsFormatToString("Counter %-45s: %I64u\n", "Frame__Count", n++));
    }
}
BENCHMARK(BM_MsFormatToStringCounter);

void BM_MsFormatToWStringWide(benchmark::State& state)
{
    for (auto _ : state) {
        // In this wide format %s takes the UTF-16 argument and %hs the narrow one.
        benchmark::DoNotOptimize(platform::MsFormatToWString(u"%s (%hs) %d", u"Name\u00E9", "narrow", 7));
    }
}
BENCHMARK(BM_MsFormatToWStringWide);

void BM_MsFormatDouble(benchmark::State& state)
{
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::MsFormatToString("%.14g", v));
        // Stepping through 0.1, 1.47, 2.84 and so on keeps the digits varying; BM_SnprintfDouble
        // must use the same step.
        v += 1.37;
    }
}
BENCHMARK(BM_MsFormatDouble);

void BM_SnprintfDouble(benchmark::State& state)
{
    char buffer[64];
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.14g", v));
        benchmark::ClobberMemory();
        v += 1.37;
    }
}
BENCHMARK(BM_SnprintfDouble);

void BM_WideToMultiByte(benchmark::State& state)
{
    const auto codePage = static_cast<std::uint32_t>(state.range(0));
    // Page 932 gets Japanese text; the accented letters in the other text exist in both 1252 and
    // 437.
    const std::u16string text = codePage == 932 ? std::u16string(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 abc")
                                                : std::u16string(u"Caf\u00E9 na\u00EFve text of a log line 123");
    std::string out;
    for (auto _ : state) {
        // UTF-8 (65001) gets no default character, as Win32 requires for that page.
        benchmark::DoNotOptimize(platform::WideToMultiByte(codePage, text, out, codePage == 65001 ? nullptr : "?"));
    }
}
BENCHMARK(BM_WideToMultiByte)->Arg(1252)->Arg(65001)->Arg(437)->Arg(932);

} // namespace
