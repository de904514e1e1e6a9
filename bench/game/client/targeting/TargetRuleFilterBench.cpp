// One candidate test of the rule filter (kind, flag, category, owner and state rules, then the
// check and count scripts) against the base entity filter's list rules, over 1,000 entities.

#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/targeting/TargetFilters.h"

namespace {

// Times the Test call of two target filters over the same 1,000 entities. Candidates registers the
// two property definitions, installs stub scripts and builds the entities with their references;
// RunFilter then attaches the given filter to a holder and adds up what Test returns for each
// reference. The scripts are global state, set on construction and reset on destruction.
constexpr PropertyID kCategory = 294;
constexpr PropertyID kTargetStateProperty = 0x100005D6;

struct Candidates {
    Candidates()
    {
        // The world member is already built when this body runs. Without a property table the
        // definitions are skipped.
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(kCategory, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(kTargetStateProperty, PropertyType::Enum));
        }
        TargetFilterScripts scripts;
        // Both stubs return a constant at once, so the time measured is the filter's own work and
        // the cost of the calls.
        scripts.MeetsCheck = [](WorldEntity*, const PropertyCollection&) { return true; };
        scripts.CountVerdict = [](WorldEntity*, bool, const PropertyCollection&) { return 0u; };
        SetTargetFilterScripts(scripts);
        for (InstanceID i = 0; i < 1000; ++i) {
            WorldEntity* entity = world.Make(0x100 + i, kPhysicsKindMobile);
            PropertyValue category(kCategory);
            // Splits the entities 250 to 750 between two category values, so a category rule does
            // not see one value throughout.
            category.SetEnum(i % 4 == 0 ? 0x1u : 0x1004Fu);
            world.properties.Set(entity, category, 0);
            refs.push_back(WorldObjectRef::FromEntity(entity));
        }
    }
    ~Candidates() { SetTargetFilterScripts(TargetFilterScripts()); }

    physicstest::PhysicsTestWorld world;
    // Declared after world, so the references are destroyed before the entities' world.
    std::vector<WorldObjectRef> refs;
};

// The caller passes a newly made filter and does not delete it; the holder keeps it attached for
// the whole loop. Being declared after the candidates, the holder is also destroyed before them.
template <class F> void RunFilter(benchmark::State& state, F* filter)
{
    Candidates candidates;
    InterfaceHolder<ObjectFilter> holder;
    holder.Attach(filter);
    for (auto _ : state) {
        std::uint32_t refused = 0;
        for (const WorldObjectRef& ref : candidates.refs)
            refused += filter->Test(ref);
        benchmark::DoNotOptimize(refused);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(candidates.refs.size()));
}

void BM_TargetRuleFilterTest(benchmark::State& state)
{
    auto* filter = new TargetRuleFilter();
    filter->needGameComponent = false; // the bench entities have no game component
    // Candidates gives its entities no owner, so unowned ones have to be accepted here.
    filter->acceptUnowned = true;
    RunFilter(state, filter);
}
BENCHMARK(BM_TargetRuleFilterTest);

void BM_EntityFilterTest(benchmark::State& state)
{
    RunFilter(state, new EntityFilter());
}
BENCHMARK(BM_EntityFilterTest);

} // namespace
