// The presence map and the removal list on 10,000 keys against std::unordered_map and
// std::multimap: insert every key, find every key, remove every key (the presence map); record
// removals in time order and purge them from the oldest (the removal list).
#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/shared/physics/world/PhysicsKeyedMaps.h"

namespace {

// Compares our keyed containers with standard ones by running three passes over one fixed set of
// keys: fill, look up, empty. The keys are made before timing starts, but each iteration builds
// its container anew, so construction, growth and destruction count too. The presence benchmarks
// remove keys in the order they were inserted, while the removal-list benchmarks keep taking the
// front entry until nothing is left. Each reports three operations per key, 30,000 an iteration.
constexpr std::uint32_t kKeys = 10000;

// The product wraps at 32 bits, and as the multiplier is odd, no two values of i give the same low
// half: 1 gives 0x9E3779B1, 2 gives 0x3C6EF362. The OR touches only the top byte, so nothing
// overlaps.
std::vector<RecordKey> MakeKeys()
{
    std::vector<RecordKey> keys;
    for (std::uint32_t i = 0; i < kKeys; ++i)
        keys.push_back(RecordKey::Make(0x0200000000000000ull | (i * 2654435761u), i));
    return keys;
}

// Reads nothing but the key's words, so equal keys hash alike, as unordered_map requires. The
// braces widen to size_t before the multiply and the shift.
struct RecordKeyHash {
    std::size_t operator()(const RecordKey& k) const noexcept
    {
        return (std::size_t{k.words[0]} * 31u) ^ k.words[1] ^ (std::size_t{k.words[2]} << 7) ^ k.words[3];
    }
};

void BM_PresenceMapHashTable(benchmark::State& state)
{
    const std::vector<RecordKey> keys = MakeKeys();
    // Every key maps to this one address. It must not be null, because the lookup pass takes a
    // null value as a missing key.
    int payload = 0;
    for (auto _ : state) {
        HashTable<HashMapNode<RecordKey, int*>> map(23);
        for (const RecordKey& key : keys)
            map.Insert(key, &payload);
        std::size_t found = 0;
        for (const RecordKey& key : keys)
            found += map.FindValue(key) != nullptr ? 1 : 0;
        for (const RecordKey& key : keys)
            map.RemoveAndDelete(key);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kKeys * 3);
}
BENCHMARK(BM_PresenceMapHashTable);

void BM_PresenceMapUnorderedMap(benchmark::State& state)
{
    const std::vector<RecordKey> keys = MakeKeys();
    int payload = 0;
    for (auto _ : state) {
        std::unordered_map<RecordKey, int*, RecordKeyHash> map;
        for (const RecordKey& key : keys)
            map.emplace(key, &payload);
        std::size_t found = 0;
        for (const RecordKey& key : keys)
            found += map.find(key) != map.end() ? 1 : 0;
        for (const RecordKey& key : keys)
            map.erase(key);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kKeys * 3);
}
BENCHMARK(BM_PresenceMapUnorderedMap);

struct Removal {
    std::uint32_t stamp = 0;
    double time = 0.0;
};

void BM_RemovalListOrderedRecordMap(benchmark::State& state)
{
    const std::vector<RecordKey> keys = MakeKeys();
    for (auto _ : state) {
        OrderedRecordMap<Removal> list(23);
        for (std::uint32_t i = 0; i < kKeys; ++i)
            list.AddRecord(keys[i], Removal{i, i * 0.01}, true);
        std::size_t found = 0;
        for (const RecordKey& key : keys)
            found += list.Find(key) != nullptr ? 1 : 0;
        // Ends only when Head returns null, so each pass has to remove the entry it was given.
        while (auto* head = list.Head())
            list.RemoveAndDelete(head->key);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kKeys * 3);
}
BENCHMARK(BM_RemovalListOrderedRecordMap);

// The same operations where the time order comes from a multimap and lookups from its index.
void BM_RemovalListMultimap(benchmark::State& state)
{
    const std::vector<RecordKey> keys = MakeKeys();
    for (auto _ : state) {
        std::multimap<double, RecordKey> byTime;
        std::unordered_map<RecordKey, std::multimap<double, RecordKey>::iterator, RecordKeyHash> index;
        // The multimap's iterators stay valid while other entries come and go, so the index can
        // hold them. Times rise with i (key 3 gets 0.03), so the oldest entry is at begin().
        for (std::uint32_t i = 0; i < kKeys; ++i)
            index.emplace(keys[i], byTime.emplace(i * 0.01, keys[i]));
        std::size_t found = 0;
        for (const RecordKey& key : keys)
            found += index.find(key) != index.end() ? 1 : 0;
        while (!byTime.empty()) {
            // The index goes first, since the key is read from the multimap entry that the next
            // line destroys.
            index.erase(byTime.begin()->second);
            byTime.erase(byTime.begin());
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kKeys * 3);
}
BENCHMARK(BM_RemovalListMultimap);

} // namespace
