// A cached script record lookup against a plain hash-map find of the same ids.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

constexpr std::uint32_t kScripts = 256;

void BM_MergedScriptTableGetScript(benchmark::State& state)
{
    auto* table = new MergedScriptTable();
    for (std::uint32_t id = 0; id < kScripts; ++id)
        table->SetOwnScript(id, {new ScriptTreeNode()}, {});
    std::uint32_t id = 0;
    for (auto _ : state) {
        MergedScriptRecord* record = table->GetScript(id);
        benchmark::DoNotOptimize(record);
        record->Release();
        id = (id + 97) % kScripts;
    }
    table->Release();
}
BENCHMARK(BM_MergedScriptTableGetScript);

void BM_UnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, int> map;
    for (std::uint32_t id = 0; id < kScripts; ++id)
        map[id] = static_cast<int>(id);
    std::uint32_t id = 0;
    for (auto _ : state) {
        auto it = map.find(id);
        benchmark::DoNotOptimize(it);
        id = (id + 97) % kScripts;
    }
}
BENCHMARK(BM_UnorderedMapFind);

// The same work as a cached GetScript with a plain hash map: find the record, look at it
// (an empty one answers null) and take the reference the caller then drops.
void BM_UnorderedMapFindAndReference(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, MergedScriptRecord*> map;
    for (std::uint32_t id = 0; id < kScripts; ++id) {
        auto* record = new MergedScriptRecord();
        record->kind2.push_back(nullptr);
        map[id] = record;
    }
    std::uint32_t id = 0;
    for (auto _ : state) {
        const auto it = map.find(id);
        MergedScriptRecord* record = it != map.end() && !it->second->IsEmpty() ? it->second : nullptr;
        if (record != nullptr) record->AddRef();
        benchmark::DoNotOptimize(record);
        if (record != nullptr) record->Release();
        id = (id + 97) % kScripts;
    }
    for (auto& entry : map) {
        entry.second->kind2.clear();
        entry.second->Release();
    }
}
BENCHMARK(BM_UnorderedMapFindAndReference);

} // namespace
