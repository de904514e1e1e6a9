// A property read from a property object: through a holder that keeps the object loaded (one
// hash look-up per read) beside the one-off inquiry by type-69 DID, which loads the object
// from the database cache and releases it on every call.
#include <benchmark/benchmark.h>

#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace property_object_bench {

constexpr DID kPropertyObject = 0x70000005;
constexpr DID kMappedCollection = 0x78000000 + 0x01000000 + 0x00000005;

struct Setup {
    Setup()
    {
        PropertyCollection values;
        values.Set(proptest::IntValue(proptest::kCount, 12));
        values.Set(proptest::IntValue(proptest::kHealth, 50));
        world.store.Put(kMappedCollection, proptest::WriteDBProperties(kMappedCollection, values));
        proptest::PropertyObjectStub stub(kPropertyObject);
        world.store.Put(kPropertyObject, dbtest::WriteObject(stub));
    }
    proptest::PropertyTestWorld world;
};

Setup& TheSetup()
{
    // Never destroyed: another unit's benchmarks in this program may have replaced the
    // process-wide state it set up, and tearing it down at exit would tear down theirs.
    static Setup& setup = *new Setup;
    return setup;
}

void HeldObjectInq(benchmark::State& state)
{
    TheSetup();
    DBPropertiesRef holder(kPropertyObject);
    PropertyValue value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(holder.Inq(proptest::kHealth, value));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(HeldObjectInq);

void InqDBPropertyPerCall(benchmark::State& state)
{
    TheSetup();
    PropertyValue value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InqDBProperty(kPropertyObject, proptest::kHealth, value));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(InqDBPropertyPerCall);

} // namespace property_object_bench
