// The class attributes' key sync, run on every effect-list refresh of the local player and every
// rebinding: a list of 50 keys equal to the set (each looked up, nothing changes, no hook runs)
// against a list of 50 keys none of which is in the set (50 additions, then 50 removals, each
// with its hooks). The object is a minstrel's, whose hooks compare every key with its slots.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/plugin/bindings/gameplay/GameplayTestWorld.h"

namespace {

constexpr std::uint32_t kSyncKeys = 50;

std::vector<GameplayEffectRecord> KeyRecords(std::uint32_t firstId)
{
    std::vector<GameplayEffectRecord> records(kSyncKeys);
    for (std::uint32_t i = 0; i < kSyncKeys; ++i) records[i].id = firstId + i;
    return records;
}

struct SyncKeyWorld : gameplaytest::PluginStage {
    SyncKeyWorld()
    {
        previous = SetGameplayQueries(&queries);
        player = entities.Make(gameplaytest::kPlayerID);
        entities.SetLocalPlayer(player);
        queries.effects = first;
        object = new ClassAttributesNative(*FindClassAttributesKind(plugin_class_keys::kMinstrelAttributes),
                                           gameplaytest::kPlayerID);
    }
    ~SyncKeyWorld()
    {
        object->Release();
        SetGameplayQueries(previous);
    }

    const std::vector<GameplayEffectRecord> first = KeyRecords(0x70000001);
    const std::vector<GameplayEffectRecord> second = KeyRecords(0x70001001);
    gameplaytest::FakeQueries queries;
    GameplayQueries* previous = nullptr;
    WorldEntity* player = nullptr;
    ClassAttributesNative* object = nullptr;
};

void BM_SyncKeysWithUnchangedKeys(benchmark::State& bench)
{
    SyncKeyWorld world;
    for (auto _ : bench) {
        world.object->SyncKeys();
        benchmark::DoNotOptimize(world.object->GetKeyCount());
    }
    bench.SetItemsProcessed(bench.iterations() * kSyncKeys);
}
BENCHMARK(BM_SyncKeysWithUnchangedKeys);

void BM_SyncKeysWithChangedKeys(benchmark::State& bench)
{
    SyncKeyWorld world;
    bool flip = false;
    for (auto _ : bench) {
        // Every sync offers the other list: all 50 keys leave and 50 others enter.
        flip = !flip;
        world.queries.effects = flip ? world.second : world.first;
        world.object->SyncKeys();
        benchmark::DoNotOptimize(world.object->GetKeyCount());
    }
    bench.SetItemsProcessed(bench.iterations() * kSyncKeys);
}
BENCHMARK(BM_SyncKeysWithChangedKeys);

} // namespace
