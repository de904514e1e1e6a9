// A batch of 4 owners x 192 stat properties (24 stats x 8 sub-keys) worked off by the registry,
// every value feeding the owner's and the all-owner totals, beside as many plain stores of values
// that nothing depends on.
#include <benchmark/benchmark.h>

#include "game/client/ui/blocks/stats/StatValueRegistry.h"

namespace stat_registry_bench {

constexpr std::uint32_t kOwners = 4, kStats = 24, kSubKeys = 8;

// Stat 24 with sub-key 8 gives 0x10001808. Both parts must stay below 256 for MeaningOfProperty to
// split the id again.
std::uint32_t PropertyOf(std::uint32_t stat, std::uint32_t sub) { return 0x10000000u | (stat << 8) | sub; }

class BenchServices final : public StatRegistryServices {
public:
    double Now() override { return 0.0; }
    std::vector<std::uint32_t> ExcludedStats() override { return {}; }
    std::vector<std::uint32_t> SubKeys() override
    {
        std::vector<std::uint32_t> keys;
        for (std::uint32_t u = 1; u <= kSubKeys; ++u) keys.push_back(u);
        return keys;
    }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t sub, bool) override { return PropertyOf(stat, sub); }
    // The reverse of PropertyOf: 0x10001808 yields stat 0x18 = 24 and sub-key 8.
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t id) override
    {
        return StatPropertyMeaning{(id >> 8) & 0xFF, id & 0xFF, true};
    }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kInt; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return {}; }
    void SetUpdatesRequested(bool) override {}
};

void PumpPendingWithDependents(benchmark::State& state)
{
    BenchServices services;
    StatValueRegistry registry(services);
    // Defines the totals before any value arrives: for each stat one under owner 0, which stands
    // for all owners, and one per owner, 24 * 5 = 120 in all. These are what the incoming values
    // feed.
    for (std::uint32_t s = 1; s <= kStats; ++s) {
        registry.EnsureDefined({0, s, 0, 0});
        for (std::uint32_t o = 1; o <= kOwners; ++o) registry.EnsureDefined({o, s, 0, 0});
    }
    // Grouped by owner, with 192 entries each. It is filled once outside the timing, and each pass
    // sends the same values again.
    StatValueRegistry::PendingMap batch;
    for (std::uint32_t o = 1; o <= kOwners; ++o)
        for (std::uint32_t s = 1; s <= kStats; ++s)
            for (std::uint32_t u = 1; u <= kSubKeys; ++u)
                batch[o].emplace_back(PropertyOf(s, u), StatNumber::Int(static_cast<std::int32_t>(s * u)));
    for (auto _ : state) {
        // The notice hands the batch over and PumpPending works it off. Both are timed, so the
        // cost of queueing is included.
        registry.OnBatchNotice(batch);
        registry.PumpPending();
    }
    state.SetItemsProcessed(state.iterations() * kOwners * kStats * kSubKeys);
}

void SetValueWithoutDependents(benchmark::State& state)
{
    BenchServices services;
    // No total is defined in this registry, so a stored value has nothing to feed.
    StatValueRegistry registry(services);
    for (auto _ : state) {
        for (std::uint32_t o = 1; o <= kOwners; ++o)
            for (std::uint32_t s = 1; s <= kStats; ++s)
                for (std::uint32_t u = 1; u <= kSubKeys; ++u)
                    benchmark::DoNotOptimize(registry.SetValue({o, s, 0, u}, StatNumber::Int(static_cast<std::int32_t>(s * u))));
    }
    // Both benchmarks count 4 * 24 * 8 = 768 values per iteration, which makes their item rates
    // directly comparable.
    state.SetItemsProcessed(state.iterations() * kOwners * kStats * kSubKeys);
}

BENCHMARK(PumpPendingWithDependents);
BENCHMARK(SetValueWithoutDependents);

}  // namespace stat_registry_bench
