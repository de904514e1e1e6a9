// Hot paths of the property system, each beside the alternative it is measured against:
// collection round trips compact vs plain, value copies vs a std::variant and a plain
// two-word struct, observer dispatch vs a bare virtual-call loop, and definition lookup.
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Installs one global table of 200 definitions and times the property system against plainer code.
// Table() has to run before a PropertyValue is made from an id, because the value takes its type
// from the installed table; the benchmarks that need it call it, directly or through
// MakeCollection, ahead of their timed loops. Types repeat every five ids starting from this one,
// which is how later benchmarks pick an Int or a String by offset.
constexpr PropertyID kFirstId = 0x10000100;
constexpr std::uint32_t kEntries = 200;

// Cycles through the five kinds, so offsets 0, 5, 10 up to 195 are Int and offset 1 is String.
// Reordering the array would break the benchmarks that rely on those offsets.
PropertyType TypeOf(std::uint32_t i)
{
    static const PropertyType kinds[] = {PropertyType::Int, PropertyType::String, PropertyType::Float,
                                         PropertyType::Bool, PropertyType::Enum};
    return kinds[i % 5];
}

// A 200-property table installed as the global table for the whole run.
struct BenchTable {
    BenchTable()
    {
        auto* table = new MasterProperty();
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            auto* d = new PropertyDefinition();
            d->propertyID = kFirstId + i;
            d->type = TypeOf(i);
            table->AddDefinition(d);
        }
        MasterProperty::Install(table);
        // The constructor gives up its own reference only after Install, since the table must
        // still be alive when it is handed over.
        table->Release();
    }
};

const BenchTable& Table()
{
    // A function-local static is built once, on the first call, so repeated calls from the
    // benchmarks do not install a second table.
    static const BenchTable table;
    return table;
}

PropertyCollection MakeCollection()
{
    Table();
    PropertyCollection c;
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        PropertyValue v(kFirstId + i);
        // The stored value follows the type that TypeOf gave the id: entry 5 is an Int holding
        // 185, entry 7 a Float holding 3.5 and entry 9 an Enum holding the word 9.
        switch (v.GetType()) {
        case PropertyType::Int: v.SetInt(static_cast<std::int32_t>(i * 37)); break;
        case PropertyType::String: v.MakePayloadUnique()->SetString(RefString("some text value")); break;
        case PropertyType::Float: v.SetFloat(static_cast<float>(i) * 0.5f); break;
        case PropertyType::Bool: v.SetBool((i & 1) != 0); break;
        default: v.SetInlineWord(i); break;
        }
        c.Set(v);
    }
    return c;
}

// Writes the collection and reads it back into an empty one in each pass, so the time covers both
// directions as well as building and destroying the result.
void RoundTrip(benchmark::State& state, std::uint32_t flags)
{
    const PropertyCollection source = MakeCollection();
    MemoryArchive writer;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // Starts the output afresh, so the reported byte count is the size of one collection and
        // not a running total.
        writer.InitForWrite();
        writer.SetFlags(flags);
        // One non-const Serialize serves both reading and writing, so the const source needs the
        // cast even to be written.
        const_cast<PropertyCollection&>(source).Serialize(writer);
        const BufferSlice written = writer.GetWrittenSlice();
        MemoryArchive reader(written);
        // The reader must carry the same flags as the writer, or it would parse the bytes as the
        // other layout.
        reader.SetFlags(flags);
        PropertyCollection back;
        back.Serialize(reader);
        bytes = written.GetLength();
        benchmark::DoNotOptimize(back.Count());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_CollectionRoundTripPlain(benchmark::State& state)
{
    RoundTrip(state, 0);
}
void BM_CollectionRoundTripCompact(benchmark::State& state)
{
    RoundTrip(state, Archive::kFlagCompact);
}
BENCHMARK(BM_CollectionRoundTripPlain);
BENCHMARK(BM_CollectionRoundTripCompact);

// --- Value copies ---------------------------------------------------------------------------

void BM_PropertyValueCopyInline(benchmark::State& state)
{
    Table();
    PropertyValue source(kFirstId); // Int
    source.SetInt(5);
    for (auto _ : state) {
        // Each pass times the copy constructor and the destructor together.
        PropertyValue copy(source);
        benchmark::DoNotOptimize(copy.GetPayloadWord());
    }
}

void BM_PropertyValueCopyOwning(benchmark::State& state)
{
    Table();
    PropertyValue source(kFirstId + 1); // String
    // Gives the source a string payload, so the copies below deal with more than an inline word.
    source.MakePayloadUnique()->SetString(RefString("shared"));
    for (auto _ : state) {
        PropertyValue copy(source);
        benchmark::DoNotOptimize(copy.GetPayloadWord());
    }
}

using VariantValue = std::variant<std::int32_t, float, std::shared_ptr<std::string>>;

void BM_VariantCopyInline(benchmark::State& state)
{
    const VariantValue source = std::int32_t{5};
    for (auto _ : state) {
        VariantValue copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void BM_VariantCopyShared(benchmark::State& state)
{
    const VariantValue source = std::make_shared<std::string>("shared");
    for (auto _ : state) {
        // Copying raises the shared_ptr's reference count and the destructor lowers it again. The
        // source holds a reference throughout, so the string itself is neither copied nor freed in
        // the loop.
        VariantValue copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

struct TwoWords {
    const void* definition;
    std::uintptr_t payload;
};

void BM_PlainStructCopy(benchmark::State& state)
{
    TwoWords source{&state, 5};
    // Makes the compiler treat the source as unknown, so it cannot replace the copy with
    // constants.
    benchmark::DoNotOptimize(source);
    for (auto _ : state) {
        TwoWords copy = source;
        benchmark::DoNotOptimize(copy);
    }
}

// A fixed count replaces the library's own choice of iterations, so the five copy benchmarks all
// make the same number of passes.
BENCHMARK(BM_PropertyValueCopyInline)->Iterations(10'000'000);
BENCHMARK(BM_PropertyValueCopyOwning)->Iterations(10'000'000);
BENCHMARK(BM_VariantCopyInline)->Iterations(10'000'000);
BENCHMARK(BM_VariantCopyShared)->Iterations(10'000'000);
BENCHMARK(BM_PlainStructCopy)->Iterations(10'000'000);

// --- Observer dispatch ----------------------------------------------------------------------

class CountingObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override { ++calls; }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { ++calls; }
    void OnPropertyRemoved(void*, const PropertyValue&) override { ++calls; }
    std::uint64_t calls = 0;
};

void BM_ObserverDispatch100(benchmark::State& state)
{
    Table();
    std::vector<CountingObserver> observers(100);
    // Declared after the observers and so destroyed before them, which keeps the registry from
    // outliving what it points to. The vector is sized once and never grown, so the registered
    // addresses stay valid.
    PropertyObserverRegistry registry;
    for (auto& o : observers) registry.AddListener(kFirstId, &o);
    PropertyValue value(kFirstId);
    for (auto _ : state) registry.NotifyChanged(nullptr, value, value);
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_VirtualLoop100(benchmark::State& state)
{
    Table();
    std::vector<CountingObserver> observers(100);
    std::vector<PropertyObserver*> list;
    for (auto& o : observers) list.push_back(&o);
    // Lets the pointer array escape, so the compiler cannot assume which objects the loop calls
    // and resolve the virtual calls ahead of time.
    benchmark::DoNotOptimize(list.data());
    PropertyValue value(kFirstId);
    for (auto _ : state)
        for (PropertyObserver* o : list) o->OnPropertyChanged(nullptr, value, value);
    state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(BM_ObserverDispatch100);
BENCHMARK(BM_VirtualLoop100);

// --- Lookups --------------------------------------------------------------------------------

void BM_FindDefinition(benchmark::State& state)
{
    Table();
    const MasterProperty* table = MasterProperty::Get();
    std::uint32_t i = 0;
    for (auto _ : state) {
        // The index wraps from 199 back to 0, so each lookup asks for an id that is in the table.
        benchmark::DoNotOptimize(table->FindDefinition(kFirstId + (i++ % kEntries)));
    }
}

void BM_CollectionGet(benchmark::State& state)
{
    const PropertyCollection c = MakeCollection();
    PropertyValue out;
    std::uint32_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.Get(kFirstId + (i++ % kEntries), out));
}

void BM_CollectionEquals(benchmark::State& state)
{
    const PropertyCollection a = MakeCollection();
    // A copy has equal contents, so the comparison finds no mismatch that would let it stop early.
    const PropertyCollection b(a);
    for (auto _ : state) benchmark::DoNotOptimize(a.Equals(b));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_FindDefinition);
BENCHMARK(BM_CollectionGet);
BENCHMARK(BM_CollectionEquals);

} // namespace

// Typed read and write of one Int property of a 200-entry collection, beside the same work on
// a std::unordered_map of plain ints (what a caller would use without the property system).
namespace {

void BM_CollectionTypedReadWrite(benchmark::State& state)
{
    PropertyCollection c = MakeCollection();
    std::uint32_t i = 0;
    for (auto _ : state) {
        // With i at 41 the offset is (41 % 40) * 5 = 5. Each visit stores one more than it read,
        // so that entry goes from 185 to 186 and, a full cycle later, to 187.
        const PropertyID id = kFirstId + (i++ % 40) * 5; // Int properties only
        std::int32_t value = 0;
        c.GetInt(id, value);
        c.SetInt(id, value + 1);
        benchmark::DoNotOptimize(value);
    }
}

void BM_UnorderedMapReadWrite(benchmark::State& state)
{
    std::unordered_map<std::uint32_t, std::int32_t> map;
    // Holds an int for all 200 ids, so the map is as large as the collection although only 40 of
    // its entries are visited.
    for (std::uint32_t i = 0; i < kEntries; ++i) map[kFirstId + i] = static_cast<std::int32_t>(i * 37);
    std::uint32_t i = 0;
    for (auto _ : state) {
        const std::uint32_t id = kFirstId + (i++ % 40) * 5;
        const auto it = map.find(id);
        const std::int32_t value = it != map.end() ? it->second : 0;
        // Looks the id up a second time instead of writing through the iterator, which matches the
        // separate GetInt and SetInt calls above. The id is always present, so nothing is
        // inserted.
        map[id] = value + 1;
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK(BM_CollectionTypedReadWrite);
BENCHMARK(BM_UnorderedMapReadWrite);

} // namespace
