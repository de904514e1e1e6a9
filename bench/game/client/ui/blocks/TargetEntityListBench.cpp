// A target action panel's entity refresh with 5,000 entities known to the entity service (every
// tenth names the query's owner as its target, fifty entries in the query) beside a refresh whose
// query comes back without owner, which stops before the walk.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace target_entity_bench {

// Both benchmarks build the same world and time RefreshEntityList; they differ only in g_owner,
// which Query copies into its result on each call. The fixture installs ten small service
// functions, makes the known entities and builds one panel, then puts the former services back at
// the end. Since g_owner is shared, each benchmark sets it before its loop.
constexpr int kKnown = 5000, kQueried = 50;
constexpr InstanceID kOwner = 0x50009000, kFirstEntity = 0x5000A000;
InstanceID g_owner = kOwner;

// Adds the ids kFirstEntity to kFirstEntity + 49, all of them known entities. It does so for an
// invalid owner too, so that case still pays for building the 50 entries.
bool Query(WorldEntity*, ScriptQueryResult& out)
{
    out.owner = g_owner;
    for (int i = 0; i < kQueried; ++i) out.AddEntry(kFirstEntity + i, NamedLocation());
    return true;
}
// Accepts every entity, so this test removes no candidate.
bool Counts(WorldEntity*, InstanceID)
{
    return true;
}
bool NoActions(std::vector<std::uint32_t>&)
{
    return false;
}
bool NoNumber(std::uint32_t, std::int32_t&)
{
    return false;
}
void Ignore(WorldEntity*, std::uint32_t) {}
std::int32_t Zero(std::uint32_t)
{
    return 0;
}
void Quiet(std::int32_t) {}
void NoSend(WorldEntity*, InstanceID) {}
bool Always(WorldEntity*, InstanceID)
{
    return true;
}
UIElement* NoSlot()
{
    return nullptr;
}

struct TargetEntityWorld {
    TargetEntityWorld()
    {
        if (MasterProperty::Get()->FindDefinition(TargetActionPanel::kTargetOf) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(TargetActionPanel::kTargetOf, PropertyType::InstanceID));
        RegisterGameUIFactories(&ui.World().Manager());
        // The functions are matched to the struct's fields by position. Counts and Always have the
        // same signature, so the compiler would not notice if they changed places.
        previous = SetTargetActionServices(
            {&NoActions, &NoNumber, &Ignore, &Zero, &Quiet, &NoSend, &Always, &NoSlot, &Query, &Counts});
        // The player's id lies outside the range of the known entities, 0x5000A000 to 0x5000B387.
        entities.SetLocalPlayer(entities.Make(0x50000201));
        for (int i = 0; i < kKnown; ++i) {
            WorldEntity* entity = entities.Make(kFirstEntity + i);
            // Marks i = 0, 10, 20 and so on: 500 of the 5,000 known entities, of which five are
            // among the 50 queried.
            if (i % 10 == 0) gameuitest::GameUIEntityWorld::SetInstance(entity, TargetActionPanel::kTargetOf, kOwner);
            host.entities.push_back(entity);
        }
        panel = dynamic_cast<TargetActionPanel*>(
            ui.World().Build(uitest::MakeDesc(0x6B00, TargetActionPanel::kClassId, 0, 0, 100, 20)));
    }
    ~TargetEntityWorld() { SetTargetActionServices(previous); }
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Holds raw pointers to entities made by the member above; declared later, it is destroyed
    // first.
    gameuitest::CountingListenerHost host;
    TargetActionServices previous{};
    TargetActionPanel* panel = nullptr;
};

void TargetEntityRefresh5000Known(benchmark::State& state)
{
    TargetEntityWorld world;
    g_owner = kOwner;
    for (auto _ : state) {
        world.panel->RefreshEntityList();
        benchmark::DoNotOptimize(world.panel->GetSortedCandidates().size());
    }
}

void TargetEntityRefreshInvalidOwner(benchmark::State& state)
{
    TargetEntityWorld world;
    g_owner = kInvalidEntityInstanceID;
    for (auto _ : state) {
        world.panel->RefreshEntityList();
        benchmark::DoNotOptimize(world.panel->GetSortedCandidates().size());
    }
    // Puts the valid owner back, so the global does not carry the invalid one into whatever runs
    // next.
    g_owner = kOwner;
}

BENCHMARK(TargetEntityRefresh5000Known);
BENCHMARK(TargetEntityRefreshInvalidOwner);

} // namespace target_entity_bench
