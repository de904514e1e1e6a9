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

// Runs the same work through a script container and a standard one, with keys from fixed seeds so
// that both sides see identical input. KeySource supplies the keys, InsertAll or an emplace loop
// fills a map, and the find benchmarks probe it in a shuffled order. One pass of an insert or find
// loop covers all 1,000,000 keys, so a reported millisecond per pass reads as one nanosecond per
// operation. Object keys also depend on the process-wide reference table, which ObjectKeys fills
// for as long as it lives.
constexpr std::size_t kOperations = 1000000;
constexpr std::size_t kSavedEntries = 100000;

template <class T> std::vector<T> RandomKeys(std::size_t n, std::uint32_t seed)
{
    // The cast below keeps the low bits of each 64-bit word. Keys may repeat: among 1,000,000
    // random 32-bit keys about 116 equal pairs are expected, so a map can end up slightly smaller
    // than the key list.
    std::mt19937_64 random(seed);
    std::vector<T> keys(n);
    for (auto& k : keys)
        k = static_cast<T>(random());
    return keys;
}

template <class T> std::vector<T> Shuffled(std::vector<T> keys)
{
    // The fixed seed gives both maps the same probe order, one unrelated to the order of
    // insertion, so finds do not simply follow the nodes as they were allocated.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

// Objects of one value type holding an int, hashed by value: the keys of object-keyed maps.
class ObjectKeys {
public:
    // The vectors get their full size here because the loop stores pointers into them: entries
    // point to objects, and objects to values and the descriptor. Resizing a vector or relocating
    // this object later would break those links.
    explicit ObjectKeys(std::size_t n) : m_values(RandomKeys<std::uint32_t>(n, 3)), m_objects(n), m_entries(n)
    {
        m_descriptor.typeId = 900;
        // Reduces the value to a bucket index, so buckets must not be zero; value 100 with 11
        // buckets gives 1.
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
            // A handle is the index of its entry: handle 5 names m_entries[5], whose payload is
            // m_values[5].
            m_handles.push_back(static_cast<ScriptHandle>(i));
        }
        ReferenceTable::Instance().AttachEntries(m_entries.data(), static_cast<std::uint32_t>(n));
    }
    // Detaches the table before the vectors it points into are destroyed. Since the table is
    // shared, two of these should not be alive at once.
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
    // Passing 2^31 - 1 as the bucket count keeps nearly the whole value, leaving the real bucket
    // choice to unordered_map; a value of 0x80000000 becomes 1.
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

using StdObjectMap = std::unordered_map<ScriptHandle, std::uint32_t, HandleHash, HandleEqual>;

// The keys of one kind: random 32-bit or 64-bit words, or handles of objects made for them.
template <class Key> struct KeySource {
    // The key size doubles as the seed: 4 for 32-bit keys, 8 for 64-bit keys.
    std::vector<Key> keys = RandomKeys<Key>(kOperations, sizeof(Key));
};
template <> struct KeySource<ScriptHandle> {
    // Must stay declared before keys, whose initializer reads it.
    ObjectKeys objects{kOperations};
    std::vector<ScriptHandle> keys = objects.Handles();
};

template <class Map, class Key> void Interp_Insert(benchmark::State& state)
{
    const KeySource<Key> source;
    for (auto _ : state) {
        // Built and destroyed within the pass, so growth from an empty map and the freeing of its
        // nodes are both timed, as in Std_Insert.
        Map map;
        InsertAll(map, source.keys);
        benchmark::DoNotOptimize(map.Count());
    }
}
template <class Map, class Key> void Std_Insert(benchmark::State& state)
{
    const KeySource<Key> source;
    for (auto _ : state) {
        Map map;
        for (const Key& k : source.keys)
            map.emplace(k, 1u);
        benchmark::DoNotOptimize(map.size());
    }
}
template <class Map, class Key> void Interp_Find(benchmark::State& state)
{
    const KeySource<Key> source;
    const auto probes = Shuffled(source.keys);
    // Declared after source, so it is destroyed first, while the objects behind its handles are
    // still attached.
    Map map;
    InsertAll(map, source.keys);
    for (auto _ : state)
        for (const Key& k : probes)
            benchmark::DoNotOptimize(map.FindNode(k));
}
template <class Map, class Key> void Std_Find(benchmark::State& state)
{
    const KeySource<Key> source;
    const auto probes = Shuffled(source.keys);
    Map map;
    for (const Key& k : source.keys)
        map.emplace(k, 1u);
    for (auto _ : state)
        for (const Key& k : probes)
            benchmark::DoNotOptimize(map.find(k));
}

void Interp_SaveLoad_100k(benchmark::State& state)
{
    InterpHashMap11 map;
    InsertAll(map, RandomKeys<std::uint32_t>(kSavedEntries, 4));
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite(BufferSlice());
        map.Serialize(writer);
        // Reads the bytes held by writer, which therefore has to stay alive until the load is
        // done.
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
            // SerializeUInt32 takes a variable it can also read into, and map keys are const, so
            // each pair goes through local copies.
            std::uint32_t k = key;
            std::uint32_t v = value;
            writer.SerializeUInt32(k);
            writer.SerializeUInt32(v);
        }
        MemoryArchive reader(writer.GetWrittenSlice());
        std::unordered_map<std::uint32_t, std::uint32_t> back;
        // Overwrites count with the stored number, which then bounds the read loop; pairs must be
        // read in the order written, key before value.
        reader.SerializeUInt32(count);
        // Sizing the table up front spares the load any rehashing.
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

// Each script benchmark is registered next to its standard counterpart under a matching name, so
// the results line up in pairs.
BENCHMARK(Interp_Insert<InterpHashMap11, std::uint32_t>)->Name("Interp_Insert_UInt32")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert<std::unordered_map<std::uint32_t, std::uint32_t>, std::uint32_t>)
    ->Name("Std_Insert_UInt32")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find<InterpHashMap11, std::uint32_t>)->Name("Interp_Find_UInt32")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find<std::unordered_map<std::uint32_t, std::uint32_t>, std::uint32_t>)
    ->Name("Std_Find_UInt32")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Insert<InterpHashMap97, std::uint64_t>)->Name("Interp_Insert_UInt64")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert<std::unordered_map<std::uint64_t, std::uint32_t>, std::uint64_t>)
    ->Name("Std_Insert_UInt64")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find<InterpHashMap97, std::uint64_t>)->Name("Interp_Find_UInt64")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find<std::unordered_map<std::uint64_t, std::uint32_t>, std::uint64_t>)
    ->Name("Std_Find_UInt64")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Insert<InterpHashMap3261, ScriptHandle>)->Name("Interp_Insert_Object")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Insert<StdObjectMap, ScriptHandle>)->Name("Std_Insert_Object")->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_Find<InterpHashMap3261, ScriptHandle>)->Name("Interp_Find_Object")->Unit(benchmark::kMillisecond);
BENCHMARK(Std_Find<StdObjectMap, ScriptHandle>)->Name("Std_Find_Object")->Unit(benchmark::kMillisecond);
BENCHMARK(Interp_SaveLoad_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Std_SaveLoad_100k)->Unit(benchmark::kMillisecond);
