// Engine values as script values: locations and positions as container keys through their
// value hash and equality, against std::unordered_map over std::hash of the packed fields;
// StringInfo copies into script objects, against a plain copy; and saving and loading
// 100,000 position values through their descriptors, against writing the same fields
// directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace engine_value_bench {


// Measures what the descriptor layer adds to hashing, copying, saving and loading engine values by
// doing like work with and without it. Benchmarks that go through descriptors call EnsureTypes
// first, which registers the descriptors and then initializes the type registry, once per process.
// The key and image benchmarks draw on MakePositions, so both sides see the same 4096 positions.
// An image is a run of two-byte type ids, each followed by one position's saved form, and the
// loaders read back what SavedImage writes.
void EnsureTypes()
{
    static EngineValueTypeRegistrar types;
    static const bool ready = [] {
        RegisterEngineValueDescriptors();
        TypeRegistry::Initialize(types);
        return true;
    }();
    (void)ready;
}

constexpr std::size_t kKeys = 4096;

std::vector<Position> MakePositions()
{
    std::vector<Position> positions(kKeys);
    for (std::size_t i = 0; i < kKeys; ++i) {
        // Distinct locations spread over regions, blocks and instances (set directly: only
        // region 1 is usable without a data-file cache).
        Position& p = positions[i];
        p.region = 1 + static_cast<std::int32_t>(i % 3);
        // blockX and blockY are the remainder and quotient of i by 200, so that pair alone keeps
        // up to 40,000 keys distinct. Index 205, for example, gets region 2, block (5, 1) and
        // instance 2.
        p.blockX = static_cast<std::uint8_t>(i % 200);
        p.blockY = static_cast<std::uint8_t>((i / 200) % 200);
        p.cell = CellOutside;
        p.instance = static_cast<std::uint16_t>(i % 7);
        p.frame.origin = {static_cast<float>(i % 160), 5.0f, 1.0f};
    }
    return positions;
}

// Fills map with keys (each mapped to its index) and times finding every key once per
// iteration: the one loop the key kinds are compared by.
template <typename Map, typename Key>
void MeasureLookups(benchmark::State& state, Map& map, const std::vector<Key>& keys)
{
    // The keys must be distinct: emplace ignores a key that is already present, which would leave
    // the map with fewer entries than there are keys.
    for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int>(i));
    for (auto _ : state) {
        long sum = 0;
        // The iterator is used without a test because every key was inserted above. For 4096 keys
        // the sum is 0 + 1 + ... + 4095 = 8386560, which fits even a 32-bit long.
        for (const Key& k : keys) sum += map.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

// The script containers' way: the value type's own hash and equality.
struct DescriptorHash {
    const ValueTypeDescriptor* d;
    std::size_t operator()(const Position& p) const { return d->Hash(&p, 0xFFFFFFFBu); }
};
// unordered_map needs keys that compare equal to hash alike, so this must be given the same
// descriptor as DescriptorHash.
struct DescriptorEquals {
    const ValueTypeDescriptor* d;
    bool operator()(const Position& a, const Position& b) const { return d->Equals(&a, &b); }
};

void BM_PositionKeys_ValueHashAndEquality(benchmark::State& state)
{
    EnsureTypes();
    const ValueTypeDescriptor* d = TypeRegistry::Get(160);
    const std::vector<Position> keys = MakePositions();
    // Asking for kKeys buckets up front means that filling the map causes no rehash at the default
    // load factor of 1.
    std::unordered_map<Position, int, DescriptorHash, DescriptorEquals> map(kKeys, DescriptorHash{d},
                                                                             DescriptorEquals{d});
    MeasureLookups(state, map, keys);
}
BENCHMARK(BM_PositionKeys_ValueHashAndEquality);

std::uint64_t PackLocation(const CellLocation& l)
{
    // Region starts at bit 48, blockX at 40, blockY at 32, instance at 16 and cell at 0. Region 2,
    // block (5, 1), instance 2 gives 0x0002050100020000 with the cell in the low 16 bits. A cell
    // wider than that would run into the instance, and region bits above the low 16 are shifted
    // out.
    return (std::uint64_t{static_cast<std::uint32_t>(l.region)} << 48) | (std::uint64_t{l.blockX} << 40) |
           (std::uint64_t{l.blockY} << 32) | (std::uint64_t{l.instance} << 16) | l.cell;
}

void BM_PositionKeys_StdHashOfPackedFields(benchmark::State& state)
{
    const std::vector<Position> keys = MakePositions();
    std::unordered_map<std::uint64_t, int> map(kKeys);
    // Only the low 8 bits of i survive the shift, so 1 and 257 both put 0x01 in the top byte. The
    // location bits below it still tell the keys apart, as regions 1 to 3 leave that byte free.
    for (std::size_t i = 0; i < kKeys; ++i) map.emplace(PackLocation(keys[i]) ^ (std::uint64_t{i} << 56), static_cast<int>(i));
    for (auto _ : state) {
        long sum = 0;
        for (std::size_t i = 0; i < kKeys; ++i) {
            // Packing is part of the timing here, whereas
            // BM_CellLocationKeys_StdHashOfPackedFields packs its keys before the loop.
            const auto it = map.find(PackLocation(keys[i]) ^ (std::uint64_t{i} << 56));
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kKeys));
}
BENCHMARK(BM_PositionKeys_StdHashOfPackedFields);

void BM_CellLocationKeys_ValueHashAndEquality(benchmark::State& state)
{
    EnsureTypes();
    const ValueTypeDescriptor* d = TypeRegistry::Get(161);
    const std::vector<Position> positions = MakePositions();
    std::vector<CellLocation> keys(kKeys);
    for (std::size_t i = 0; i < kKeys; ++i) keys[i].CopyLocation(positions[i]);
    // Does what DescriptorHash does, but for CellLocation, the type that the descriptor of type
    // 161 is handed here.
    struct Hash {
        const ValueTypeDescriptor* d;
        std::size_t operator()(const CellLocation& l) const { return d->Hash(&l, 0xFFFFFFFBu); }
    };
    struct Equals {
        const ValueTypeDescriptor* d;
        bool operator()(const CellLocation& a, const CellLocation& b) const { return d->Equals(&a, &b); }
    };
    std::unordered_map<CellLocation, int, Hash, Equals> map(kKeys, Hash{d}, Equals{d});
    MeasureLookups(state, map, keys);
}
BENCHMARK(BM_CellLocationKeys_ValueHashAndEquality);

void BM_CellLocationKeys_StdHashOfPackedFields(benchmark::State& state)
{
    const std::vector<Position> positions = MakePositions();
    std::vector<std::uint64_t> keys(kKeys);
    std::unordered_map<std::uint64_t, int> map(kKeys);
    for (std::size_t i = 0; i < kKeys; ++i) keys[i] = PackLocation(positions[i]);
    MeasureLookups(state, map, keys);
}
BENCHMARK(BM_CellLocationKeys_StdHashOfPackedFields);

StringInfo MakeStringInfo()
{
    StringInfo info;
    info.SetTokenAndTable(0x1234, 0x2500000A);
    // One integer and one string variable, so that a copy has both kinds to carry over.
    info.SetIntVariable(0x11, 42);
    info.SetStringVariable(0x12, RefWString(u"Wayfarer"));
    return info;
}

void BM_StringInfo_CopyIntoScriptObject(benchmark::State& state)
{
    EnsureTypes();
    const StringInfo info = MakeStringInfo();
    for (auto _ : state) {
        // Creating and freeing are both timed, as the plain copy's constructor and destructor are
        // in the twin.
        ScriptObject* object = InterpCreateObject(199, &info);
        benchmark::DoNotOptimize(object->payload);
        InterpFreeObject(object);
    }
}
BENCHMARK(BM_StringInfo_CopyIntoScriptObject);

void BM_StringInfo_PlainCopy(benchmark::State& state)
{
    const StringInfo info = MakeStringInfo();
    for (auto _ : state) {
        StringInfo copy(info);
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_StringInfo_PlainCopy);

// The 4096 positions are reused in turn to reach this count: 24 full rounds make 98,304, and the
// last 1,696 come from a 25th.
constexpr std::uint32_t kImageObjects = 100000;

// 100,000 positions, each as its 16-bit type id and saved form.
void BM_Image100k_SaveThroughDescriptors(benchmark::State& state)
{
    EnsureTypes();
    const ValueTypeDescriptor* d = TypeRegistry::Get(160);
    const std::vector<Position> keys = MakePositions();
    for (auto _ : state) {
        // A new archive per iteration, so each one starts writing from empty and the cost of
        // getting its buffer is counted.
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        for (std::uint32_t i = 0; i < kImageObjects; ++i) {
            // The id is stored low byte first, as the loader reads it. Both bytes are filled in
            // before the archive is written to again, so p need not stay valid after that.
            std::uint8_t* p = archive.GetBytes(2);
            p[0] = 160;
            p[1] = 0;
            // Serialize takes the address of a non-const payload pointer, since the same function
            // also loads. The local variable gives it a pointer to work on without touching the
            // keys vector.
            void* payload = const_cast<Position*>(&keys[i % kKeys]);
            d->Serialize(&payload, archive);
        }
        benchmark::DoNotOptimize(archive.GetWrittenSlice().GetLength());
    }
    state.SetItemsProcessed(state.iterations() * kImageObjects);
}
BENCHMARK(BM_Image100k_SaveThroughDescriptors)->Unit(benchmark::kMillisecond);

void BM_Image100k_SaveFieldsDirectly(benchmark::State& state)
{
    std::vector<Position> keys = MakePositions();
    for (auto _ : state) {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        for (std::uint32_t i = 0; i < kImageObjects; ++i) {
            std::uint8_t* p = archive.GetBytes(2);
            p[0] = 160;
            p[1] = 0;
            keys[i % kKeys].SerializeCompact(archive);
        }
        benchmark::DoNotOptimize(archive.GetWrittenSlice().GetLength());
    }
    state.SetItemsProcessed(state.iterations() * kImageObjects);
}
BENCHMARK(BM_Image100k_SaveFieldsDirectly)->Unit(benchmark::kMillisecond);

BufferSlice SavedImage()
{
    std::vector<Position> keys = MakePositions();
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    for (std::uint32_t i = 0; i < kImageObjects; ++i) {
        std::uint8_t* p = archive.GetBytes(2);
        p[0] = 160;
        p[1] = 0;
        // Written with SerializeCompact but also read through the descriptor of type 160, so the
        // two forms must agree byte for byte; otherwise each later type id would be read from the
        // wrong place.
        keys[i % kKeys].SerializeCompact(archive);
    }
    return archive.GetWrittenSlice();
}

// Reading: type id, lookup, a new object (payload inside it), Serialize, free.
void BM_Image100k_LoadThroughDescriptors(benchmark::State& state)
{
    EnsureTypes();
    const BufferSlice image = SavedImage();
    std::vector<ScriptObject*> objects(kImageObjects);
    for (auto _ : state) {
        MemoryArchive archive(image);
        for (std::uint32_t i = 0; i < kImageObjects; ++i) {
            const std::uint8_t* p = archive.GetBytes(2);
            // Bytes 160 and 0 give 160 | (0 << 8) = 160.
            const std::uint32_t typeId = p[0] | (std::uint32_t{p[1]} << 8);
            ScriptObject* object = InterpCreateForLoad(typeId);
            // The archive was opened on an existing image, so this same call now fills the payload
            // instead of writing it.
            object->descriptor->Serialize(&object->payload, archive);
            objects[i] = object;
        }
        // All 100,000 objects are alive together before the first is freed, and the freeing is
        // timed too.
        for (ScriptObject* object : objects) InterpFreeObject(object);
    }
    state.SetItemsProcessed(state.iterations() * kImageObjects);
}
BENCHMARK(BM_Image100k_LoadThroughDescriptors)->Unit(benchmark::kMillisecond);

void BM_Image100k_LoadIntoPlainVector(benchmark::State& state)
{
    const BufferSlice image = SavedImage();
    for (auto _ : state) {
        MemoryArchive archive(image);
        // Made inside the loop, so one large allocation and the construction of every Position are
        // part of the timing.
        std::vector<Position> loaded(kImageObjects);
        for (std::uint32_t i = 0; i < kImageObjects; ++i) {
            // Steps over the type id; without this the fields would be read two bytes too early.
            archive.GetBytes(2);
            loaded[i].SerializeCompact(archive);
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * kImageObjects);
}
BENCHMARK(BM_Image100k_LoadIntoPlainVector)->Unit(benchmark::kMillisecond);

// The same allocations as the interpreter's objects, without descriptors or the object head.
void BM_Image100k_LoadIntoNewPositions(benchmark::State& state)
{
    const BufferSlice image = SavedImage();
    std::vector<Position*> loaded(kImageObjects);
    for (auto _ : state) {
        MemoryArchive archive(image);
        for (std::uint32_t i = 0; i < kImageObjects; ++i) {
            archive.GetBytes(2);
            loaded[i] = new Position();
            loaded[i]->SerializeCompact(archive);
        }
        // Frees within the timed loop, as the descriptor version does, so the two stay comparable.
        for (Position* p : loaded) delete p;
    }
    state.SetItemsProcessed(state.iterations() * kImageObjects);
}
BENCHMARK(BM_Image100k_LoadIntoNewPositions)->Unit(benchmark::kMillisecond);

} // namespace engine_value_bench
