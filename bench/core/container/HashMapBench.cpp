// HashMap lookups and insertions against std::unordered_map on the same keys, in one run.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"

namespace {

using IntNode = HashMapNode<std::uint32_t, std::uint32_t>;

// The lookup loops below are a few dozen bytes with several branches each; where they fall
// relative to the 64-byte fetch lines changed the same loop's time by half (1.0 against 1.6 ns
// a lookup in a hundred keys) as other benchmarks of this program, or the map's insertion code
// inlined before the loop, came and went. Each timed function starts on a line of its own and
// fills its map out of line, so its figure depends only on the lookup and the loop around it.
#define KEEP_PLACE [[gnu::aligned(64)]]

[[gnu::noinline]] void FillMap(HashTable<IntNode>& map, const std::vector<std::uint32_t>& keys)
{
    for (std::uint32_t k : keys) {
        map.Insert(k, k);
    }
}

[[gnu::noinline]] void FillMap(std::unordered_map<std::uint32_t, std::uint32_t>& map,
                               const std::vector<std::uint32_t>& keys)
{
    for (std::uint32_t k : keys) {
        map.emplace(k, k);
    }
}

std::vector<std::uint32_t> RandomKeys(std::size_t n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> keys(n);
    for (auto& k : keys) {
        k = random();
    }
    return keys;
}

// Keys to look up: present ones in a shuffled order, so the walk does not follow insertion.
std::vector<std::uint32_t> Probes(const std::vector<std::uint32_t>& keys)
{
    std::vector<std::uint32_t> probes = keys;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    return probes;
}

KEEP_PLACE void HashMap_Find_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 1);
    const auto probes = Probes(keys);
    HashTable<IntNode> map;
    FillMap(map, keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.FindNode(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

KEEP_PLACE void StdUnorderedMap_Find_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 1);
    const auto probes = Probes(keys);
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    FillMap(map, keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

// The floor of the two lookups above: the same walk over the same probes without a lookup, so
// a small map's ratio can be taken net of the loop ((map - floor) / (std - floor)).
KEEP_PLACE void Floor_Find_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 1);
    const auto probes = Probes(keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probes[i]);
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

KEEP_PLACE void HashMap_FindMiss_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 1);
    const auto probes = RandomKeys(keys.size(), 2);
    HashTable<IntNode> map;
    FillMap(map, keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.FindNode(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

KEEP_PLACE void StdUnorderedMap_FindMiss_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 1);
    const auto probes = RandomKeys(keys.size(), 2);
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    FillMap(map, keys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

// Filling a map from empty, node allocation and growth included.
void HashMap_Insert_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 3);
    for (auto _ : state) {
        HashTable<IntNode> map;
        for (std::uint32_t k : keys) {
            map.InsertNode(new IntNode(k, k));
        }
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

void StdUnorderedMap_Insert_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys(static_cast<std::size_t>(state.range(0)), 3);
    for (auto _ : state) {
        std::unordered_map<std::uint32_t, std::uint32_t> map;
        for (std::uint32_t k : keys) {
            map.emplace(k, k);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

std::vector<std::string> Names(std::size_t n)
{
    std::vector<std::string> names;
    names.reserve(n);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < n; ++i) {
        names.push_back("Option.Name" + std::to_string(i) + "_" + std::to_string(random() % 1000));
    }
    return names;
}

// String keys: the probes are the stored strings (as callers hold them), so RefString's
// cached hash is in play exactly as in use.
void HashMap_Find_RefString(benchmark::State& state)
{
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    std::vector<RefString> keys;
    for (const auto& n : names) {
        keys.emplace_back(n.c_str());
    }
    HashTable<HashMapNode<RefString, std::uint32_t>> map;
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        map.Insert(keys[i], i);
    }
    std::vector<RefString> probes = keys;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.FindNode(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

void StdUnorderedMap_Find_String(benchmark::State& state)
{
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    std::unordered_map<std::string, std::uint32_t> map;
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        map.emplace(names[i], i);
    }
    std::vector<std::string> probes = names;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(probes[i]));
        if (++i == probes.size()) {
            i = 0;
        }
    }
}

void HashMap_Insert_RefString(benchmark::State& state)
{
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    std::vector<RefString> keys;
    for (const auto& n : names) {
        keys.emplace_back(n.c_str());
    }
    for (auto _ : state) {
        HashTable<HashMapNode<RefString, std::uint32_t>> map;
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            map.InsertNode(new HashMapNode<RefString, std::uint32_t>(keys[i], i));
        }
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

void StdUnorderedMap_Insert_String(benchmark::State& state)
{
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, std::uint32_t> map;
        for (std::uint32_t i = 0; i < names.size(); ++i) {
            map.emplace(names[i], i);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

// 10,000 pointers inserted, then each looked up, in one iteration.
std::vector<const void*> PointerKeys()
{
    static std::vector<int> cells(10000);
    std::vector<const void*> keys;
    for (int& cell : cells) keys.push_back(&cell);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
    return keys;
}

void PointerHashMap_InsertFind_10000(benchmark::State& state)
{
    using PointerNode = HashMapNode<const void*, void*>;
    const auto keys = PointerKeys();
    for (auto _ : state) {
        HashTable<PointerNode> map;
        for (const void* key : keys) map.Insert(key, nullptr);
        for (const void* key : keys) benchmark::DoNotOptimize(map.FindNode(key));
    }
}

void StdUnorderedMap_InsertFind_Pointers_10000(benchmark::State& state)
{
    const auto keys = PointerKeys();
    for (auto _ : state) {
        std::unordered_map<const void*, void*> map;
        for (const void* key : keys) map.emplace(key, nullptr);
        for (const void* key : keys) benchmark::DoNotOptimize(map.find(key));
    }
}

} // namespace

// Building a million-entry table costs far more than the lookups timed on it, and the
// iteration estimate would build it again on every try: those sizes run a fixed count.
constexpr benchmark::IterationCount kLargeTableLookups = 4'000'000;
BENCHMARK(HashMap_Find_UInt32)->Arg(100)->Arg(10000);
BENCHMARK(HashMap_Find_UInt32)->Arg(1000000)->Iterations(kLargeTableLookups);
BENCHMARK(StdUnorderedMap_Find_UInt32)->Arg(100)->Arg(10000);
BENCHMARK(StdUnorderedMap_Find_UInt32)->Arg(1000000)->Iterations(kLargeTableLookups);
BENCHMARK(Floor_Find_UInt32)->Arg(100)->Arg(10000);
BENCHMARK(HashMap_FindMiss_UInt32)->Arg(100)->Arg(10000);
BENCHMARK(HashMap_FindMiss_UInt32)->Arg(1000000)->Iterations(kLargeTableLookups);
BENCHMARK(StdUnorderedMap_FindMiss_UInt32)->Arg(100)->Arg(10000);
BENCHMARK(StdUnorderedMap_FindMiss_UInt32)->Arg(1000000)->Iterations(kLargeTableLookups);
BENCHMARK(HashMap_Insert_UInt32)->Arg(1000)->Arg(100000);
BENCHMARK(StdUnorderedMap_Insert_UInt32)->Arg(1000)->Arg(100000);
BENCHMARK(HashMap_Find_RefString)->Arg(100)->Arg(10000);
BENCHMARK(StdUnorderedMap_Find_String)->Arg(100)->Arg(10000);
BENCHMARK(HashMap_Insert_RefString)->Arg(1000)->Arg(100000);
BENCHMARK(StdUnorderedMap_Insert_String)->Arg(1000)->Arg(100000);
BENCHMARK(PointerHashMap_InsertFind_10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdUnorderedMap_InsertFind_Pointers_10000)->Unit(benchmark::kMicrosecond);

#undef KEEP_PLACE
