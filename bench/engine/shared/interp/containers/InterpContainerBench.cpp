// Script hash containers against std::unordered_map on the same keys, in one run: 10^6
// inserts and 10^6 finds per key kind (32-bit, 64-bit, object keys hashed through their value
// type), and saving plus loading a 100,000-entry map (the unordered map written and read as
// the same key-value pairs).
#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"

namespace {

constexpr std::size_t kOperations = 1000000;
constexpr std::size_t kSavedEntries = 100000;

template <class T> std::vector<T> RandomKeys(std::size_t n, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<T> keys(n);
    for (auto& k : keys)
        k = static_cast<T>(random());
    return keys;
}

template <class T> std::vector<T> Shuffled(std::vector<T> keys)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

// Objects of one value type holding an int, hashed by value: the keys of object-keyed maps.
class ObjectKeys {
public:
    explicit ObjectKeys(std::size_t n) : m_values(RandomKeys<std::uint32_t>(n, 3)), m_objects(n), m_entries(n)
    {
        m_descriptor.typeId = 900;
        m_descriptor.Hash = [](const void* p, std::uint32_t buckets) {
            return *static_cast<const std::uint32_t*>(p) % buckets;
        };
        m_descriptor.Equals = [](const void* a, const void* b) {
            return *static_cast<const std::uint32_t*>(a) == *static_cast<const std::uint32_t*>(b);
        };
        for (std::size_t i = 0; i < n; ++i) {
            m_objects[i].typeId = 900;
            m_objects[i].descriptor = &m_descriptor;
            m_objects[i].payload = &m_values[i];
            m_entries[i] = &m_objects[i];
            m_handles.push_back(static_cast<ScriptHandle>(i));
        }
        ReferenceTable::Instance().AttachEntries(m_entries.data(), static_cast<std::uint32_t>(n));
    }
    ~ObjectKeys() { ReferenceTable::Instance().AttachEntries(nullptr, 0); }
    const std::vector<ScriptHandle>& Handles() const { return m_handles; }

private:
    ValueTypeDescriptor m_descriptor;
    std::vector<std::uint32_t> m_values;
    std::vector<ScriptObject> m_objects;
    std::vector<ScriptObject*> m_entries;
    std::vector<ScriptHandle> m_handles;
};

// The alternative's object key: the same value-type hash and equality, without a cache.
struct HandleHash {
    std::size_t operator()(ScriptHandle h) const { return InterpHashHandle(h, 0x7FFFFFFF); }
};
struct HandleEqual {
    bool operator()(ScriptHandle a, ScriptHandle b) const { return SameValue(a, b); }
};

template <class Map, class Key> void InsertAll(Map& map, const std::vector<Key>& keys)
{
    for (const Key& k : keys)
        map.InsertUnique(k, 1u);
}

void Interp_Insert_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint32_t>(kOperations, 1);
    for (auto _ : state) {
        InterpHashMap11 map;
        InsertAll(map, keys);
        benchmark::DoNotOptimize(map.Count());
    }
}
void Std_Insert_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint32_t>(kOperations, 1);
    for (auto _ : state) {
        std::unordered_map<std::uint32_t, std::uint32_t> map;
        for (std::uint32_t k : keys)
            map.emplace(k, 1u);
        benchmark::DoNotOptimize(map.size());
    }
}
void Interp_Find_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint32_t>(kOperations, 1);
    const auto probes = Shuffled(keys);
    InterpHashMap11 map;
    InsertAll(map, keys);
    for (auto _ : state)
        for (std::uint32_t k : probes)
            benchmark::DoNotOptimize(map.FindNode(k));
}
void Std_Find_UInt32(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint32_t>(kOperations, 1);
    const auto probes = Shuffled(keys);
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    for (std::uint32_t k : keys)
        map.emplace(k, 1u);
    for (auto _ : state)
        for (std::uint32_t k : probes)
            benchmark::DoNotOptimize(map.find(k));
}

void Interp_Insert_UInt64(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint64_t>(kOperations, 2);
    for (auto _ : state) {
        InterpHashMap97 map;
        InsertAll(map, keys);
        benchmark::DoNotOptimize(map.Count());
    }
}
void Std_Insert_UInt64(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint64_t>(kOperations, 2);
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, std::uint32_t> map;
        for (std::uint64_t k : keys)
            map.emplace(k, 1u);
        benchmark::DoNotOptimize(map.size());
    }
}
void Interp_Find_UInt64(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint64_t>(kOperations, 2);
    const auto probes = Shuffled(keys);
    InterpHashMap97 map;
    InsertAll(map, keys);
    for (auto _ : state)
        for (std::uint64_t k : probes)
            benchmark::DoNotOptimize(map.FindNode(k));
}
void Std_Find_UInt64(benchmark::State& state)
{
    const auto keys = RandomKeys<std::uint64_t>(kOperations, 2);
    const auto probes = Shuffled(keys);
    std::unordered_map<std::uint64_t, std::uint32_t> map;
    for (std::uint64_t k : keys)
        map.emplace(k, 1u);
    for (auto _ : state)
        for (std::uint64_t k : probes)
            benchmark::DoNotOptimize(map.find(k));
}

void Interp_Insert_Object(benchmark::State& state)
{
    const ObjectKeys objects(kOperations);
    for (auto _ : state) {
        InterpHashMap3261 map;
        for (ScriptHandle h : objects.Handles())
            map.InsertUnique(h, 1u);
        benchmark::DoNotOptimize(map.Count());
    }
}
void Std_Insert_Object(benchmark::State& state)
{
    const ObjectKeys objects(kOperations);
    for (auto _ : state) {
        std::unordered_map<ScriptHandle, std::uint32_t, HandleHash, HandleEqual> map;
        for (ScriptHandle h : objects.Handles())
            map.emplace(h, 1u);
        benchmark::DoNotOptimize(map.size());
    }
}
void Interp_Find_Object(benchmark::State& state)
{
    const ObjectKeys objects(kOperations);
    const auto probes = Shuffled(objects.Handles());
    InterpHashMap3261 map;
    for (ScriptHandle h : objects.Handles())
        map.InsertUnique(h, 1u);
    for (auto _ : state)
        for (ScriptHandle h : probes)
            benchmark::DoNotOptimize(map.FindNode(h));
}
void Std_Find_Object(benchmark::State& state)
{
    const ObjectKeys objects(kOperations);
    const auto probes = Shuffled(objects.Handles());
    std::unordered_map<ScriptHandle, std::uint32_t, HandleHash, HandleEqual> map;
    for (ScriptHandle h : objects.Handles())
        map.emplace(h, 1u);
    for (auto _ : state)
        for (ScriptHandle h : probes)
            benchmark::DoNotOptimize(map.find(h));
}

void Interp_SaveLoad_100k(benchmark::State& state)
{
    InterpHashMap11 map;
    InsertAll(map, RandomKeys<std::uint32_t>(kSavedEntries, 4));
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite(BufferSlice());
        map.Serialize(writer);
        MemoryArchive reader(writer.GetWrittenSlice());
        InterpHashMap11 back;
        back.Serialize(reader);
        benchmark::DoNotOptimize(back.Count());
    }
}
void Std_SaveLoad_100k(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    for (std::uint32_t k : RandomKeys<std::uint32_t>(kSavedEntries, 4))
        map.emplace(k, 1u);
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite(BufferSlice());
        std::uint32_t count = static_cast<std::uint32_t>(map.size());
        writer.SerializeUInt32(count);
        for (auto& [key, value] : map) {
            std::uint32_t k = key;
            std::uint32_t v = value;
            writer.SerializeUInt32(k);
            writer.SerializeUInt32(v);
        }
        MemoryArchive reader(writer.GetWrittenSlice());
        std::unordered_map<std::uint32_t, std::uint32_t> back;
        reader.SerializeUInt32(count);
        back.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t k = 0;
            std::uint32_t v = 0;
            reader.SerializeUInt32(k);
            reader.SerializeUInt32(v);
            back.emplace(k, v);
        }
        benchmark::DoNotOptimize(back.size());
    }
}

} // namespace

BENCHMARK(Interp_Insert_UInt32)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert_UInt32)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find_UInt32)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find_UInt32)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Insert_UInt64)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert_UInt64)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find_UInt64)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find_UInt64)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Insert_Object)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert_Object)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find_Object)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find_Object)->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_SaveLoad_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_SaveLoad_100k)->Unit(benchmark::kMillisecond);
