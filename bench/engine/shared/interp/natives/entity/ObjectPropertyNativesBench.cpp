// A typed property read of class 169 (an integer through a reference argument) on an engine
// object whose properties sit behind the property service, beside the same read made
// directly: the service asked straight into one reused value, and the stored collection read
// without any value in between. The native pays for resolving the handle and the reference
// and for one temporary value per call.
#include <benchmark/benchmark.h>

#include "../NativeBenchCall.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace object_property_bench {

class StoredProperties final : public ScriptPropertyServices {
public:
    bool HasEntityProperty(void*, PropertyID id) override { return values.Contains(id); }
    bool InqEntityProperty(void*, PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool SetEntityProperty(void*, const PropertyValue& value) override { return values.Set(value); }
    DID GetEntityTypeDID(DID) override { return InvalidDID; }
    bool InqWorldProperty(PropertyID, PropertyValue&) override { return false; }
    bool HasOwnEntityProperty(void*, PropertyID) override { return false; }
    bool SetEntityProperties(void*, const PropertyCollection&) override { return false; }
    bool InqPositionProperty(const Position&, PropertyID, PropertyValue&) override { return false; }
    bool InqTerrainProperty(const Position&, PropertyID, PropertyValue&) override { return false; }
    bool InqLandblockRecordProperty(const Position&, PropertyID, PropertyValue&) override { return false; }

    PropertyCollection values;
};

struct Setup {
    Setup()
    {
        RegisterEngineValueDescriptors();
        interp_natives::RegisterEntityNatives();
        properties.values.Set(proptest::IntValue(proptest::kCount, 12));
        properties.values.Set(proptest::IntValue(proptest::kHealth, 50));
        SetScriptPropertyServices(&properties);
        object = MakeScriptObject(1, &engineObject);
        ReferenceTable::Instance().Lookup(object)->flags |= ReferenceTable::kFlagRuntime;
        ReferenceTable::Instance().AddGlobalRoot(object);
    }
    proptest::PropertyTestWorld world;
    StoredProperties properties;
    NativeBenchCall call;
    int engineObject = 0;
    ScriptHandle object = kNullScriptHandle;
};

Setup& TheSetup()
{
    // Never destroyed: another unit's benchmarks in this program may have replaced the
    // process-wide state it set up, and tearing it down at exit would tear down theirs.
    static Setup& setup = *new Setup;
    return setup;
}

void TypedReadNative(benchmark::State& state)
{
    Setup& s = TheSetup();
    const NativeHandler read = s.call.Handler(0x00A9001F);
    for (auto _ : state) {
        // The reference names slot 0 of the stack, below the native's frame.
        const NativeStatus status = s.call.Call(read, {InterpValue::MakeHandle(s.object),
                                                       InterpValue::Make(proptest::kHealth, InterpTag::Int),
                                                       InterpValue::Make(0, InterpTag::Int), InterpValue::MakeHandle(-1)});
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(s.call.context->base->values[0]);
    }
}
BENCHMARK(TypedReadNative);

void TypedReadThroughServiceDirectly(benchmark::State& state)
{
    Setup& s = TheSetup();
    PropertyValue value;
    for (auto _ : state) {
        std::int32_t out = 0;
        const bool ok = s.properties.InqEntityProperty(&s.engineObject, proptest::kHealth, value) &&
                        value.GetType() == PropertyType::Int && value.GetInt(out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(TypedReadThroughServiceDirectly);

void TypedReadOfTheCollection(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        std::int32_t out = 0;
        benchmark::DoNotOptimize(s.properties.values.GetInt(proptest::kHealth, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(TypedReadOfTheCollection);

} // namespace object_property_bench
