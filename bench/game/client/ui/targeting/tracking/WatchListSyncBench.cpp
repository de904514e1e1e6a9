// The watch list's sync step that finds the entries a full set lacks, for 200 ids: the list's
// walk of the set's id list for every entry (quadratic) against a hash set of the set's ids made
// for the call. Both with the set equal to the entries (nothing to remove) and with half gone.
#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

#include "game/client/records/QueryRecords.h"
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"

namespace watch_sync_bench {

constexpr int kIds = 200;

struct Lists {
    IdHashMap<EntityWatchFrame*> entries{EntityWatchList::kEntryBuckets};
    ScriptQueryResult set;
    explicit Lists(bool halfGone)
    {
        for (int i = 0; i < kIds; ++i) {
            const InstanceID id = 0x0300000000000000ull + static_cast<InstanceID>(i);
            entries.Insert(id, nullptr);
            if (!halfGone || i % 2 == 0) set.ids.AddId(id);
        }
    }
};

std::vector<InstanceID> MissingByHashSet(const IdHashMap<EntityWatchFrame*>& entries, const ScriptQueryResult& set)
{
    std::unordered_set<InstanceID> present;
    present.reserve(kIds);
    for (const InstanceID id : set.ids.Ids()) present.insert(id);
    std::vector<InstanceID> gone;
    for (auto it = entries.Begin(); it != entries.End(); ++it)
        if (present.find(it->key) == present.end()) gone.push_back(it->key);
    return gone;
}

void ListWalk(benchmark::State& state)
{
    const Lists lists(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(EntityWatchList::EntriesMissingFrom(lists.entries, lists.set));
}

void HashSet(benchmark::State& state)
{
    const Lists lists(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(MissingByHashSet(lists.entries, lists.set));
}

} // namespace watch_sync_bench

BENCHMARK(watch_sync_bench::ListWalk)->Arg(0)->Arg(1);
BENCHMARK(watch_sync_bench::HashSet)->Arg(0)->Arg(1);
