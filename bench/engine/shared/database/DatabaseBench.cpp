// Hot paths of the database cache, each beside the simpler alternative it replaces.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

// The fixed seed gives each caller the same 4096 values, so the tree and the scan are timed on
// identical input. Unsigned arithmetic wraps modulo 2^32, which spreads the values over the 32-bit
// range.
std::vector<DID> SampleDIDs()
{
    std::vector<DID> dids;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        dids.push_back(x);
    }
    return dids;
}

// The range map as a table scan, the alternative to the comparison tree.
struct Range {
    // Both ends belong to the range, as the scan's >= and <= tests expect.
    DID first, last;
    std::uint32_t type;
};
// Asks the registry for types 1 to 127 and leaves out those whose base is InvalidDID. The rows
// stay in ascending type order, so if two ranges overlapped the scan would report the lower type.
// The registry has to be set up before this is called.
std::vector<Range> ScanTable()
{
    std::vector<Range> ranges;
    for (std::uint32_t type = 1; type < 128; ++type) {
        const DID first = DataTypeRegistry::GetBaseDID(type);
        if (first != InvalidDID) ranges.push_back({first, DataTypeRegistry::GetLastDID(type), type});
    }
    return ranges;
}

void BM_TypeOfDID_Tree(benchmark::State& state)
{
    const auto dids = SampleDIDs();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        // The mask wraps the index because the sample count is a power of two: i = 4096 reads
        // entry 0 again. With ten million lookups per iteration, a reading of 10 ms means 1 ns per
        // lookup.
        for (int i = 0; i < 10'000'000; ++i) sum += EngineDataTypeRegistry::EngineTypeOfDID(dids[i & 4095]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TypeOfDID_Tree)->Unit(benchmark::kMillisecond);

void BM_TypeOfDID_LinearScan(benchmark::State& state)
{
    dbtest::EnsureEngineRegistry();
    const auto dids = SampleDIDs();
    const auto ranges = ScanTable();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (int i = 0; i < 10'000'000; ++i) {
            const DID did = dids[i & 4095];
            // A DID outside the table costs a full walk and adds nothing to the sum; a match stops
            // at its row.
            for (const Range& r : ranges)
                if (did >= r.first && did <= r.last) {
                    sum += r.type;
                    break;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TypeOfDID_LinearScan)->Unit(benchmark::kMillisecond);

// Construction, 10,000 inserts, the walk by index and destruction all fall inside the timed loop.
// The DIDs ascend in steps of 7 from 0x12000007 to 0x12011170, so no key repeats.
void BM_DataIDSet_BuildAndWalk10k(benchmark::State& state)
{
    for (auto _ : state) {
        DataIDSet set(32);
        for (DID d = 1; d <= 10000; ++d) set.Add(DataID::Raw(0x12000000 + d * 7, 28), 0);
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < set.Count(); ++i) sum += set.At(i).did;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DataIDSet_BuildAndWalk10k)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMap_BuildAndWalk10k(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, std::uint32_t> set;
        // The key carries the type in its upper 32 bits and the DID in its lower 32: d = 1 gives
        // 0x1C12000007.
        for (DID d = 1; d <= 10000; ++d) set.emplace((std::uint64_t{28} << 32) | (0x12000000 + d * 7), 0);
        std::uint64_t sum = 0;
        // The cast drops the type half, so only DIDs are summed. The map's unspecified order does
        // not affect the total.
        for (const auto& entry : set) sum += static_cast<std::uint32_t>(entry.first);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnorderedMap_BuildAndWalk10k)->Unit(benchmark::kMicrosecond);

// Sets up a cache over an in-memory store holding three DID maps: a master, the sub-map it names
// under key 7, and an empty map for the live-hit case. The store is a member, so it outlives the
// destructor body that releases the cache. Objects a benchmark holds must be released before the
// fixture goes out of scope.
struct CacheFixture {
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache;
    CacheFixture()
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        dbtest::DIDMapContent master;
        master.dids1 = {{7, 0x28000007}};
        dbtest::DIDMapContent sub;
        // Key 5 maps to 0x28001005 and key 999 to 0x280013E7, so a lookup of i % 1000 finds an
        // entry.
        for (std::uint32_t k = 0; k < 1000; ++k) sub.dids1.push_back({k, 0x28001000 + k});
        store.Put(0x28000000, dbtest::WriteDIDMap(0x28000000, master));
        store.Put(0x28000007, dbtest::WriteDIDMap(0x28000007, sub));
        store.Put(0x28000001, dbtest::WriteDIDMap(0x28000001, {}));
        cache->SetMasterDIDMap(0x28000000);
    }
    ~CacheFixture()
    {
        // Teardown runs from the inside out: objects first, then the type caches, then the cache
        // itself.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
};

void BM_GetDBObject_LiveHit(benchmark::State& state)
{
    CacheFixture fixture;
    // This extra reference keeps the object live through the loop. Without it, the Release in each
    // round could drop the last reference, and the next round might no longer measure a live hit.
    DBObject* held = GetDBObject(0x28000001, 73);
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            DBObject* object = GetDBObject(DataID::Raw(0x28000001, 73));
            object->Release();
        }
    }
    held->Release();
}
BENCHMARK(BM_GetDBObject_LiveHit)->Unit(benchmark::kMillisecond);

// The alternative: a plain std::unordered_map of live objects by DataID.
void BM_UnorderedMap_Lookup(benchmark::State& state)
{
    std::unordered_map<std::uint64_t, int> map;
    for (std::uint64_t i = 0; i < 64; ++i) map.emplace((std::uint64_t{73} << 32) | (0x28000000 + i), 1);
    for (auto _ : state) {
        int sum = 0;
        // The key was inserted as i = 1, so find cannot return end() and the result is
        // dereferenced unchecked.
        for (int i = 0; i < 1'000'000; ++i) sum += map.find((std::uint64_t{73} << 32) | 0x28000001)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnorderedMap_Lookup)->Unit(benchmark::kMillisecond);

void BM_MappedLookup(benchmark::State& state)
{
    CacheFixture fixture;
    DBObject* master = GetDBObject(0x28000000, 73); // keep both maps live
    DBObject* sub = GetDBObject(0x28000007, 73);
    for (auto _ : state) {
        DID sum = 0;
        for (std::uint32_t i = 0; i < 1'000'000; ++i) {
            DID out = 0;
            sum += LookupMappedDID(out, i % 1000, 7);
        }
        benchmark::DoNotOptimize(sum);
    }
    sub->Release();
    master->Release();
}
BENCHMARK(BM_MappedLookup)->Unit(benchmark::kMillisecond);

// The alternative: the caller holds the sub-map and looks keys up itself.
void BM_MappedLookup_HeldSubMap(benchmark::State& state)
{
    CacheFixture fixture;
    // The downcast relies on the fixture having registered DIDMap::Create for type 73. Holding the
    // sub-map leaves the master's selector step out of the timing.
    auto* sub = static_cast<DIDMap*>(GetDBObject(0x28000007, 73));
    for (auto _ : state) {
        DID sum = 0;
        for (std::uint32_t i = 0; i < 1'000'000; ++i) {
            DID out = 0;
            sub->Lookup(i % 1000, out);
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
    sub->Release();
}
BENCHMARK(BM_MappedLookup_HeldSubMap)->Unit(benchmark::kMillisecond);

// The same work as LookupMappedDID with held standard maps: the selector's sub-map found in
// the master map, then the key in the sub-map, on every lookup.
void BM_MappedLookup_HeldUnorderedMaps(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, std::unordered_map<std::uint32_t, DID>> master;
    auto& sub = master[7];
    for (std::uint32_t k = 0; k < 1000; ++k) sub.emplace(k, 0x28001000 + k);
    // Indexing creates empty maps for selectors 0 to 6, so the master lookup searches eight
    // entries instead of one.
    for (std::uint32_t s = 0; s < 8; ++s)
        if (s != 7) master[s];
    std::uint32_t selector = 7;
    // Makes the selector opaque to the compiler, which could otherwise treat it as the constant 7
    // in the timed loop.
    benchmark::DoNotOptimize(selector);
    for (auto _ : state) {
        DID sum = 0;
        for (std::uint32_t i = 0; i < 1'000'000; ++i) {
            DID out = InvalidDID;
            const auto map = master.find(selector);
            if (map != master.end()) {
                const auto entry = map->second.find(i % 1000);
                if (entry != map->second.end()) out = entry->second;
            }
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MappedLookup_HeldUnorderedMaps)->Unit(benchmark::kMillisecond);

void BM_EnumMapper_FindValueNoCase(benchmark::State& state)
{
    auto* mapper = new EnumMapper(0x23000001);
    // Value_137 differs from the probe only in case, so the search has to ignore case to find 137.
    // The probe is built before the loop, which keeps its construction out of the timing.
    for (std::uint32_t v = 1; v <= 200; ++v) mapper->SetName(v, RefString(("Value_" + std::to_string(v)).c_str()));
    const RefString probe("VALUE_137");
    for (auto _ : state) {
        std::uint32_t value = 0;
        benchmark::DoNotOptimize(mapper->FindValue(probe, value));
    }
    mapper->Release();
}
BENCHMARK(BM_EnumMapper_FindValueNoCase);

} // namespace
