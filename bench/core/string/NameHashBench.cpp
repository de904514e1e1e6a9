// NameHash over typical names, against the standard library's string hash.

#include <functional>
#include <string_view>

#include <benchmark/benchmark.h>

#include "core/string/NameHash.h"

namespace {

// Hashes a fixed list of names in each iteration, once with NameHash and once with the standard
// hash, and runs a case-insensitive wide variant over the first four of them. Rates are reported
// per name, since the lists differ in length.
constexpr const char* kNames[] = {
    "ID_Option_Checkbox_On", "ServiceEngine::GLS", "Render.GraphicsCore", "SceneRender.UseCullingSystem",
    "Net.ConnectionSpeed",   "Sound.MasterVolume", "Client__UseTime",     "glsticketdirect"};

void BM_NameHash(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* name : kNames)
            benchmark::DoNotOptimize(NameHash(name));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * std::size(kNames));
}

void BM_StdHashStringView(benchmark::State& state)
{
    // Building the view from a plain pointer measures the string's length first, so that scan is
    // part of this figure.
    for (auto _ : state) {
        for (const char* name : kNames)
            benchmark::DoNotOptimize(std::hash<std::string_view>{}(std::string_view(name)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * std::size(kNames));
}

void BM_NameHashNoCaseW(benchmark::State& state)
{
    static constexpr const char16_t* kWide[] = {u"ID_Option_Checkbox_On", u"ServiceEngine::GLS", u"Render.GraphicsCore",
                                                u"SceneRender.UseCullingSystem"};
    for (auto _ : state) {
        for (const char16_t* name : kWide)
            benchmark::DoNotOptimize(NameHashNoCaseW(name));
    }
    // Four names per iteration against eight above: compare items per second, not time per
    // iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * std::size(kWide));
}

BENCHMARK(BM_NameHash);
BENCHMARK(BM_StdHashStringView);
BENCHMARK(BM_NameHashNoCaseW);

} // namespace
