// A world property set through the client's world property source with 20 listeners on the
// property, beside a plain std::unordered_map insert of the same id and value.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr PropertyID kWorldId = 0x10000200;
constexpr int kListeners = 20;

// Counts every kind of notice alike, so the first set of the property is counted whether it is
// reported as added or as changed.
class CountingListener final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override { ++heard; }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { ++heard; }
    void OnPropertyRemoved(void*, const PropertyValue&) override { ++heard; }
    std::uint64_t heard = 0;
};

void WorldPropertySetWith20Listeners(benchmark::State& state)
{
    auto* table = new MasterProperty();
    auto* definition = new PropertyDefinition();
    // The definition has to be in the table, and the table installed, before the source is fetched
    // and the property set.
    definition->propertyID = kWorldId;
    definition->type = PropertyType::Int;
    definition->sourceKind = 3;
    table->AddDefinition(definition);
    MasterProperty::Install(table);
    // Drops the reference that came with new; the installed table stays until Install(nullptr) at
    // the end.
    table->Release();
    // Starts from an empty registry, so the source fetched below is the one registered here and
    // not one left by an earlier run.
    ServiceRegistry::ResetForTesting();
    RegisterClientWorldPropertySource();
    WorldPropertySource* source = GetWorldPropertySource();
    // Sized once and not changed afterwards, because the source is given the address of each
    // element.
    std::vector<CountingListener> listeners(kListeners);
    for (CountingListener& l : listeners)
        source->AddListener(kWorldId, &l);
    PropertyValue value(kWorldId);
    std::int32_t i = 0;
    for (auto _ : state) {
        // A new number each time, so each set after the first is a real change of value and not a
        // repeat.
        value.SetInt(++i);
        benchmark::DoNotOptimize(source->Set(value));
    }
    // The count of one listener, not the sum over all 20, and a total for the run rather than per
    // iteration.
    state.counters["notices"] = static_cast<double>(listeners[0].heard);
    // The listeners are taken off before the source is released and before the vector that holds
    // them is destroyed.
    for (CountingListener& l : listeners)
        source->RemoveAllListeners(&l);
    source->Release();
    ServiceRegistry::ResetForTesting();
    MasterProperty::Install(nullptr);
}
BENCHMARK(WorldPropertySetWith20Listeners);

void PlainMapInsert(benchmark::State& state)
{
    std::unordered_map<PropertyID, std::int32_t> map;
    std::int32_t i = 0;
    for (auto _ : state) {
        // The first pass inserts the key; later ones find it and overwrite the value, so the map
        // stays at one element.
        map[kWorldId] = ++i;
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(PlainMapInsert);

} // namespace
