// A read through the volume source's five sub-sources (the answer held by the lowest, the
// world's, so every priority is asked first) against a direct PropertyCollection lookup.
#include <benchmark/benchmark.h>

#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// One property value is placed in the store that is asked last, so a read through the volume
// source has to pass the higher priorities before it succeeds. The scene owns three plain
// collections and points delegates inside the source at them. The second benchmark reads the same
// collection directly, so the gap between the two timings is the cost of the routing.
constexpr PropertyID kBenchVolumeProperty = 0x10009301;

// Exposes a collection as a read-only store: lookups go straight to values, and Set, SetAll and
// Remove refuse.
class CollectionStore final : public PropertyStoreInterface {
public:
    bool IsWritable() override { return false; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override { return out; }
    bool Has(PropertyID id) override { return values.Find(id) != nullptr; }
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool GetAll(PropertyCollection& out) override { return out.CopyValuesFrom(values, true); }
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return kPropertySourceVolume; }
    PropertyCollection values;
};

struct VolumeBenchScene {
    proptest::PropertyTestWorld world;
    CollectionStore cell;
    CollectionStore block;
    CollectionStore worldStore;
    VolumePropertySource* source = nullptr;

    VolumeBenchScene()
    {
        // The definition has to be in the table before values of this property are made.
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kBenchVolumeProperty, PropertyType::Int));
        PropertyValue value(kBenchVolumeProperty);
        value.SetInt(3);
        worldStore.values.Set(value);
        // Adds 39 values under ids 0x10009401 to 0x10009427. The block store is therefore not
        // empty, yet a search in it for 0x10009301 misses.
        for (PropertyID id = 1; id < 40; ++id) {
            PropertyValue filler(kBenchVolumeProperty);
            block.values.Set(id + 0x10009400, filler);
        }
        source = new VolumePropertySource();
        using P = VolumePropertySource;
        // Only these three priorities are set here; the others stay as the constructor of
        // VolumePropertySource leaves them.
        source->SetSubSource(P::kCellClass, std::make_unique<DelegateVolumeSource>("Cell class properties:\n", false));
        source->SetSubSource(P::kBlockClass, std::make_unique<DelegateVolumeSource>("Block class properties:\n", true));
        // The world's priority is served by the world property service in the client; here a
        // delegate over a held collection stands in for it.
        source->SetSubSource(P::kWorld, std::make_unique<DelegateVolumeSource>("World properties:\n", false));
        // The casts rely on the delegates installed just above. Each delegate gets the address of
        // a scene member, so the scene must not be moved or copied.
        static_cast<DelegateVolumeSource*>(source->GetSubSource(P::kCellClass))->SetDelegate(&cell);
        static_cast<DelegateVolumeSource*>(source->GetSubSource(P::kBlockClass))->SetDelegate(&block);
        static_cast<DelegateVolumeSource*>(source->GetSubSource(P::kWorld))->SetDelegate(&worldStore);
    }
    // Runs before the members are destroyed, so the stores still exist while the source lets go of
    // its delegates.
    ~VolumeBenchScene() { source->Release(); }
};

void BM_VolumeSourceInqThroughFiveSubSources(benchmark::State& state)
{
    VolumeBenchScene scene;
    PropertyValue out;
    // The cell store is empty and the block store misses, so the 3 comes from worldStore.
    for (auto _ : state) benchmark::DoNotOptimize(scene.source->Inq(kBenchVolumeProperty, out));
}
BENCHMARK(BM_VolumeSourceInqThroughFiveSubSources);

void BM_PropertyCollectionGet(benchmark::State& state)
{
    VolumeBenchScene scene;
    PropertyValue out;
    // Looks up the one value in worldStore, the collection that also answers the routed read.
    for (auto _ : state) benchmark::DoNotOptimize(scene.worldStore.values.Get(kBenchVolumeProperty, out));
}
BENCHMARK(BM_PropertyCollectionGet);

} // namespace
