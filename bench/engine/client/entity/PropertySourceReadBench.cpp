// A property read through the client's entity source, with and without an active prediction
// over the stored value, against the same read through the shared entity source.
#include <benchmark/benchmark.h>

#include "engine/client/entity/CEntityPropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr PropertyID kStored = proptest::kCount;
constexpr DID kClass = 0x47000001;

// A networked entity whose class store holds the property, read through one source.
class Reading {
public:
    // Takes over the caller's reference to the source, which the destructor releases; callers pass
    // a fresh object and don't keep it.
    explicit Reading(EntityPropertySource* source) : m_source(source)
    {
        PropertyCollection values;
        values.Set(proptest::IntValue(kStored, 10));
        m_class = new ClassPropertySource(kClass, values);
        m_entity.stateFlags |= kEntityLiveOnlyInArea;
        m_entity.instanceID = 0x0300000000000002ull;
        // Only the class store is given, so the stored value of 10 can come from nowhere else.
        m_source->SetStores(nullptr, m_class);
        m_source->SetEntity(&m_entity);
        // This changes the definition in the shared table and not in this object, so the
        // destructor has to write the 4 back before the next Reading is built.
        MasterProperty::Get()->FindDefinition(kStored)->trait3 = CEntityPropertySource::kPredictedVisible;
    }
    ~Reading()
    {
        MasterProperty::Get()->FindDefinition(kStored)->trait3 = 4;
        m_source->Release();
        m_class->Release();
    }
    // A copy would release the same source and class store a second time.
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    void Run(benchmark::State& state)
    {
        // One value is reused for all reads, so making and destroying it isn't part of the time.
        PropertyValue out;
        for (auto _ : state) {
            benchmark::DoNotOptimize(m_source->Inq(kStored, out));
            benchmark::DoNotOptimize(out);
        }
    }
    EntityPropertySource& Source() { return *m_source; }

private:
    // Declared first, so it is built before the entity and still stands while the destructor body
    // looks up the definition.
    proptest::PropertyTestWorld m_world;
    WorldEntity m_entity;
    EntityPropertySource* m_source;
    ClassPropertySource* m_class = nullptr;
};

void SharedSourceRawRead(benchmark::State& state)
{
    Reading reading(new EntityPropertySource());
    reading.Run(state);
}
BENCHMARK(SharedSourceRawRead);

void ClientSourceReadWithoutPrediction(benchmark::State& state)
{
    Reading reading(new CEntityPropertySource());
    reading.Run(state);
}
BENCHMARK(ClientSourceReadWithoutPrediction);

void ClientSourceReadWithPrediction(benchmark::State& state)
{
    Reading reading(new CEntityPropertySource());
    // Lays a predicted 11 over the stored 10. If Set refuses, the benchmark is marked as failed;
    // Run is still called, but its loop doesn't turn.
    if (!reading.Source().Set(proptest::IntValue(kStored, 11))) state.SkipWithError("no prediction");
    reading.Run(state);
}
BENCHMARK(ClientSourceReadWithPrediction);

} // namespace
