// Hot paths of entity property access, each beside its alternative in the same run:
//   - EntityProperties::Inq served by the instance collection, by the class store and by the
//     volume source, against PropertyCollection::Get on a collection of the same size;
//   - EntityProperties::Set with 0, 1 and 10 observers and with a hook registered for the id,
//     against PropertyCollection::Set;
//   - ClassPropertySource::Inq with a world override list of 50 bags, against the same read
//     without overrides;
//   - NotifyDifferences of two 100-property collections;
//   - attach and detach churn on a container with 100 children.
#include <vector>

#include <benchmark/benchmark.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace entity_property_bench {

using namespace entitytest;

// All benchmarks here work on one Fixture of 102 entities that is built once and kept for the life
// of the program. Entity 0 serves the reads and acts as the container, entity 1 takes the writes,
// and entities 2 to 101 are the children that get attached and detached. The library may call a
// benchmark function several times while it settles on an iteration count, so each one that
// changes shared state undoes its listeners, hooks, overrides or attachments before it returns.
// Reads pick their store by property id: some ids have a value on the entity, some only in the
// class store, and one is routed to the volume source.
constexpr PropertyID kFirstId = 0x20000000;
constexpr int kProperties = 100;
// Lies outside the 100 ordinary ids, 0x20000000 to 0x20000063, so it can have a definition with a
// different source kind.
constexpr PropertyID kVolumeId = kFirstId + 500;

PropertyValue Int(PropertyID id, std::int32_t v)
{
    return proptest::IntValue(id, v);
}

// Empty callbacks, so the benchmarks time the dispatch and not the work of an observer.
class NullObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

// A volume source over one collection.
class VolumeSource final : public EntityComponentBase, public PropertySource {
public:
    // Has to agree with the 26 in the fixture's type list and in its makeComponent callback.
    std::uint32_t GetComponentType() override { return 26; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    PropertySource* GetPropertySource() override { return this; }
    bool IsWritable() override { return false; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override { return out; }
    bool Has(PropertyID id) override { return values.Contains(id); }
    bool Remove(PropertyID) override { return false; }
    // Together with Has, the only access that reaches the collection; the write methods refuse, in
    // line with IsWritable.
    bool Inq(PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool GetAll(PropertyCollection&) override { return false; }
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    // The same 3 that the fixture stores as sourceKind in the definition of kVolumeId, which ties
    // that property to this source.
    std::uint32_t GetKind() override { return 3; }
    // Reports success but records nothing, so an observer never hears from this source.
    bool AddListener(PropertyID, PropertyObserver*, bool) override { return true; }
    bool RemoveListener(PropertyID, PropertyObserver*) override { return true; }
    bool RemoveAllListeners(PropertyObserver*) override { return true; }
    bool GetListenedIDs(PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(PropertyObserver*, PropertyID) override { return false; }
    PropertyCollection values;

private:
    GUID m_id{};
};

class HookHolder final : public EntityComponentBase {
public:
    // BM_EntitySet registers and enables its hook under this same type number.
    std::uint32_t GetComponentType() override { return 7; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    // The cast is valid because the fixture creates a HookHolder for each component of type 7. The
    // returned observer is a member of the component and lives exactly as long as it does.
    static PropertyObserver* Hook(EntityComponent* c) { return &static_cast<HookHolder*>(c)->observer; }
    NullObserver observer;

private:
    GUID m_id{};
};

class WorldService final : public WorldPropertySource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = this;
        AddRef();
        return iid == WorldPropertySource::InterfaceId || iid == IID_Base ? S_OK : E_NOINTERFACE;
    }
    // The counts are constants because the object lives on the stack of BM_ClassStoreInq: no
    // Release may delete it, and it must be unregistered before that function returns.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
};

struct Fixture {
    Fixture()
    {
        // Leftovers of earlier users of the process-wide state are cleared before definitions,
        // factory and hooks are set up.
        ResetEntityGlobals();
        ResetComponentPropertyHooksForTesting();
        RegisterEntityCreationInfoClass();
        for (int i = 0; i < kProperties; ++i)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kFirstId + i, PropertyType::Int));
        PropertyDefinition* volume = proptest::MakeDefinition(kVolumeId, PropertyType::Int);
        // The kind is set before the definition is handed to the table.
        volume->sourceKind = 3;
        MasterProperty::Get()->AddDefinition(volume);
        // Both collections get value i for id kFirstId + i. They must be filled before the
        // entities are constructed, since each volume source takes its values from instance at
        // that moment.
        for (int i = 0; i < kProperties; ++i) {
            instance.Set(Int(kFirstId + i, i));
            classValues.Set(Int(kFirstId + i, i));
        }
        classStore = new ClassPropertySource(0x47000001, classValues);
        factory = new FakeFactory();
        factory->types = {17, 9, 24, 26, 7};
        factory->realHierarchy = true;
        // The callback captures this, so the Fixture must stay at its address for as long as the
        // factory can construct. It supplies types 24, 26 and 7 and returns null for 17 and 9.
        factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type == 24) {
                auto* source = new EntityPropertySource();
                // All entities are given the same class store, so a value found there is shared
                // and not a copy per entity.
                source->SetStores(nullptr, classStore);
                return source;
            }
            if (type == 26) {
                auto* source = new VolumeSource();
                // Each volume source has its own 101 values: the 100 from instance plus kVolumeId.
                source->values = instance;
                source->values.Set(Int(kVolumeId, 1));
                return source;
            }
            if (type == 7) return new HookHolder();
            return nullptr;
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        // Gives InstanceIDs 0x0300000000000001 to 0x0300000000000066. The count is two entities
        // with fixed roles plus 100 children.
        for (std::uint8_t n = 1; n <= 102; ++n) {
            WorldEntity* entity = nullptr;
            factory->Construct(MakeRequest(0x47000001, 0x0300000000000000ull | n, 3), nullptr, &entity, 1);
            entities.push_back(entity);
        }
        auto* own = static_cast<EntityPropertySource*>(entities[0]->GetComponent(24));
        // Entity 0 gets its own values for the first 50 ids only. Id kFirstId + 7 then reads 1007
        // from the entity, while kFirstId + 77 has no own value and reads 77 from the class store.
        for (int i = 0; i < kProperties / 2; ++i)
            own->Set(Int(kFirstId + i, 1000 + i));
    }
    ~Fixture()
    {
        // Entities go first, then the factory, then the class store that the entities' property
        // sources use. Shared never deletes its Fixture, so this does not run for that one.
        factory->DestroyAll(1);
        factory->Release();
        classStore->Release();
        ResetComponentPropertyHooksForTesting();
        ResetEntityGlobals();
    }
    // The entity test world brings its own property world; a second one would install a
    // second database cache, which deletes the first, and the first's teardown at exit would
    // then release a cache that is gone.
    EntityTestWorld world;
    PropertyCollection instance;
    PropertyCollection classValues;
    ClassPropertySource* classStore = nullptr;
    FakeFactory* factory = nullptr;
    std::vector<WorldEntity*> entities;
};

Fixture& Shared()
{
    // Never destroyed: another unit's benchmarks in this program may have replaced the
    // process-wide state it set up, and tearing it down at exit would tear down theirs.
    static Fixture& fixture = *new Fixture;
    return fixture;
}

// Asks for an id below kFirstId + 50, which entity 0 holds itself.
void BM_EntityInqInstance(benchmark::State& state)
{
    Fixture& f = Shared();
    PropertyValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(EntityProperties::Inq(f.entities[0], kFirstId + 7, value));
}
BENCHMARK(BM_EntityInqInstance);

// Id kFirstId + 77 is above the 50 own values, so the read has to go on to the class store.
void BM_EntityInqClassStore(benchmark::State& state)
{
    Fixture& f = Shared();
    PropertyValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(EntityProperties::Inq(f.entities[0], kFirstId + 77, value));
}
BENCHMARK(BM_EntityInqClassStore);

// The kind in this id's definition sends the read to the volume component.
void BM_EntityInqVolume(benchmark::State& state)
{
    Fixture& f = Shared();
    PropertyValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(EntityProperties::Inq(f.entities[0], kVolumeId, value));
}
BENCHMARK(BM_EntityInqVolume);

// The bare counterpart of the three reads above: one lookup among 100 values, with no entity or
// routing involved.
void BM_EntityCollectionGet(benchmark::State& state)
{
    Fixture& f = Shared();
    PropertyValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.instance.Get(kFirstId + 7, value));
}
BENCHMARK(BM_EntityCollectionGet);

void BM_EntitySet(benchmark::State& state)
{
    Fixture& f = Shared();
    // Writing to entity 1 leaves entity 0's values as the read benchmarks expect them.
    WorldEntity* entity = f.entities[1];
    auto* source = static_cast<EntityPropertySource*>(entity->GetComponent(24));
    // Sized once and never grown, so the addresses given to AddListener stay valid.
    std::vector<NullObserver> observers(static_cast<std::size_t>(state.range(0)));
    for (auto& o : observers)
        source->AddListener(kFirstId + 3, &o, false);
    // The second argument switches the hook on, the first is the number of observers: {10, 0}
    // means ten listeners and no hook. The hook is registered for the id before the source enables
    // it.
    if (state.range(1) != 0) {
        const PropertyID ids[] = {kFirstId + 3};
        RegisterComponentPropertyHooks(7, ids, 1, &HookHolder::Hook);
        source->EnableHooks(7);
    }
    std::int32_t v = 0;
    // The value grows with each iteration, so no write repeats the one before it and observers
    // have a change to be told about.
    for (auto _ : state)
        benchmark::DoNotOptimize(EntityProperties::Set(entity, Int(kFirstId + 3, ++v)));
    // The source outlives this function while the observers do not, so their pointers must be
    // removed before the vector is destroyed.
    for (auto& o : observers)
        source->RemoveAllListeners(&o);
    source->DisableHooks(7);
    ResetComponentPropertyHooksForTesting();
}
BENCHMARK(BM_EntitySet)->Args({0, 0})->Args({1, 0})->Args({10, 0})->Args({0, 1});

void BM_EntityCollectionSet(benchmark::State& state)
{
    Fixture& f = Shared();
    // Writes go to a private copy, because other benchmarks read the shared collection.
    PropertyCollection copy(f.instance);
    std::int32_t v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(copy.Set(Int(kFirstId + 3, ++v)));
}
BENCHMARK(BM_EntityCollectionSet);

void BM_ClassStoreInq(benchmark::State& state)
{
    Fixture& f = Shared();
    const bool overrides = state.range(0) != 0;
    WorldService world;
    if (overrides) {
        MasterProperty* table = MasterProperty::Get();
        // The four definitions come before the values that are initialized from them: 2753 is an
        // array, 2750 a struct used as its element, and 2752 the number stored inside each
        // element.
        table->AddDefinition(proptest::MakeDefinition(2753, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(2752, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(2751, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(2750, PropertyType::Struct));
        table->FindDefinition(2753)->sourceKind = 3;
        PropertyValue list;
        list.InitForProperty(2753);
        for (int i = 0; i < 50; ++i) {
            PropertyValue bag;
            bag.InitForProperty(2750);
            bag.GetWritableSubCollection()->SetUInt(2752, 0x47000100u + static_cast<std::uint32_t>(i));
            // The bags carry 0x47000100 to 0x47000131. None equals the store's own 0x47000001, so
            // no entry matches and the read still ends at the class value.
            list.Append(bag);
        }
        // The list is complete before the service is registered and the reader is switched on, so
        // no read sees a partial one.
        world.Set(list);
        ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, &world);
        SetClassOverrideReader(&InqWorldClassOverride);
        SetClassOverridesEnabled(true);
    }
    PropertyValue value;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.classStore->Inq(kFirstId + 9, value));
    // Overrides are switched off before the reader is removed. Both calls also run without
    // overrides and leave the same plain state.
    SetClassOverridesEnabled(false);
    SetClassOverrideReader(nullptr);
    // The service is a local object, so the registry must let go of it before it leaves scope.
    if (overrides) ServiceRegistry::Get()->Unregister(WorldPropertySource::ServiceId);
}
BENCHMARK(BM_ClassStoreInq)->Arg(0)->Arg(1);

void BM_NotifyDifferences(benchmark::State& state)
{
    Fixture& f = Shared();
    PropertyCollection changed(f.instance);
    // Touches the 34 ids 0, 3, up to 99, but for i = 0 the new value equals the old 0, so 33
    // values really differ.
    for (int i = 0; i < kProperties; i += 3)
        changed.Set(Int(kFirstId + i, -i));
    PropertyObserverRegistry registry;
    NullObserver observer;
    // Listens to all 100 ids, so each difference found has a listener to call.
    for (int i = 0; i < kProperties; ++i)
        registry.AddListener(kFirstId + i, &observer);
    for (auto _ : state)
        registry.NotifyDifferences(nullptr, &f.instance, &changed);
}
BENCHMARK(BM_NotifyDifferences);

void BM_AttachDetachChurn(benchmark::State& state)
{
    Fixture& f = Shared();
    WorldEntity* container = f.entities[0];
    HierarchyComponent* hierarchy = GetHierarchyComponent(container);
    // Fills the container with 100 children before timing starts.
    for (std::size_t i = 2; i < f.entities.size(); ++i)
        hierarchy->AttachChild(f.entities[i], 2, nullptr);
    std::size_t next = 2;
    for (auto _ : state) {
        WorldEntity* child = f.entities[next];
        // The child that is detached is attached again at once, so each iteration starts with 100
        // children.
        hierarchy->DetachChild(child->instanceID);
        hierarchy->AttachChild(child, 2, nullptr);
        // Steps through indices 2 to 101: after 101 the sum is 102, which is not below the size,
        // so it returns to 2 and never reaches the container or entity 1.
        next = next + 1 < f.entities.size() ? next + 1 : 2;
    }
    // Empties the shared container, so the next call can attach the same children again.
    hierarchy->DetachAllChildren();
}
BENCHMARK(BM_AttachDetachChurn);

} // namespace entity_property_bench
