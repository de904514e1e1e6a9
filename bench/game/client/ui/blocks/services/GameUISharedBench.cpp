// The shared game-UI helpers' hot paths, each beside the alternative it is measured against.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "support/gameui/GameUITestKit.h"

namespace gameui_shared_bench {

// ---------------------------------------------------------------- FindChildElement

// 40 children of 50 grandchildren each under one root: 2,001 elements; the last one is sought.
struct Tree {
    // Ids run on without gaps in creation order: the first child is 0x2000, its grandchildren are
    // 0x2001 to 0x2032, and the second child is 0x2033. Each child uses 51 ids, 40 * 51 = 2040 in
    // all.
    Tree()
    {
        root = kit.Plain(0x1000, 0, 0, 1000, 1000);
        UIElementID id = 0x2000;
        for (int i = 0; i < 40; ++i) {
            UIElement* child = kit.Plain(id++, 0, 0, 10, 10, root);
            for (int j = 0; j < 50; ++j) kit.Plain(id++, 0, 0, 2, 2, child);
        }
        // The counter stands one past the last id given out, so the target is 0x27F7, the 50th
        // grandchild of the 40th child. A depth-first walk in creation order reaches it last.
        last = id - 1;
    }
    gameuitest::GameUIElementWorld kit;
    UIElement* root = nullptr;
    UIElementID last = 0;
};

void FindChildElementIn2000(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state) benchmark::DoNotOptimize(FindChildElement(tree.root, tree.last));
}

void FindDescendantIn2000(benchmark::State& state)
{
    Tree tree;
    // Same tree shape and same target as the benchmark above, so the two times compare the free
    // helper with the element's own search.
    for (auto _ : state) benchmark::DoNotOptimize(tree.root->FindDescendant(tree.last));
}

// ---------------------------------------------------------------- TextMatchesFilter

std::vector<RefWString> Rows()
{
    // The samples vary word order, letter case, a hyphen in place of a space, and accented
    // letters, beside rows that have nothing in common with the filter.
    const char16_t* names[] = {u"Ore of Iron", u"Copper Bar", u"\u00C9p\u00E9e longue", u"IRON-ORE chunk",
                               u"Leather strap", u"Silver ring of the Ox"};
    std::vector<RefWString> rows;
    // The names repeat in turn: 5000 = 6 * 833 + 2, so the first two occur 834 times and the other
    // four 833 times.
    for (int i = 0; i < 5000; ++i) rows.emplace_back(names[i % 6]);
    return rows;
}

void TextMatchesFilter5000Rows(benchmark::State& state)
{
    const std::vector<RefWString> rows = Rows();
    const RefWString filter(u"iron ore");
    for (auto _ : state) {
        int matches = 0;
        // Filter and row are both passed unfolded, so whatever folding a match needs is part of
        // the timed call.
        for (const RefWString& row : rows) matches += TextMatchesFilter(&filter, &row) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}

void PrefoldedRows5000(benchmark::State& state)
{
    std::vector<RefWString> folded;
    // Rows are folded once, before timing starts; the loop below pays for a single fold of the
    // filter and then 5000 comparisons.
    for (const RefWString& row : Rows()) folded.push_back(FoldForListSearch(row));
    const RefWString filter(u"iron ore");
    for (auto _ : state) {
        const RefWString foldedFilter = FoldForListSearch(filter);
        int matches = 0;
        for (const RefWString& row : folded) matches += FoldedTextMatchesFilter(foldedFilter, row.GetView()) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}

// ---------------------------------------------------------------- StopListeningToAllEntities

class IgnoringObserver final : public PropertyObserver {
public:
    // The callbacks are empty, so the observer adds no work of its own if a notification reaches
    // it.
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

// 2,000 entities with property stores; the observer listens to one property of the first 10.
struct Crowd {
    Crowd()
    {
        for (std::uint64_t i = 0; i < 2000; ++i) entities.push_back(world.Make(0x0300000000000000ull + i + 1));
    }
    // The timed code takes these registrations away, so this has to run again before each pass;
    // otherwise later passes would find nothing to remove.
    void Listen()
    {
        for (int i = 0; i < 10; ++i) EntityProperties::AddListener(entities[i], 294, &observer, false);
    }
    gameuitest::GameUIEntityWorld world;
    std::vector<WorldEntity*> entities;
    IgnoringObserver observer;
};

void StopListeningTo2000Entities(benchmark::State& state)
{
    Crowd crowd;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Listen();
        state.ResumeTiming();
        // Only the observer is passed. The call is not told which 10 of the 2,000 entities hold
        // it.
        StopListeningToAllEntities(&crowd.observer);
    }
}

void RemoveFromThe10Listened(benchmark::State& state)
{
    Crowd crowd;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Listen();
        state.ResumeTiming();
        // Here the caller already knows the ten entities and goes straight to them, which is the
        // lower bound for the search above.
        for (int i = 0; i < 10; ++i) EntityProperties::RemoveAllListeners(crowd.entities[i], &crowd.observer);
    }
}

BENCHMARK(FindChildElementIn2000);
BENCHMARK(FindDescendantIn2000);
BENCHMARK(TextMatchesFilter5000Rows);
BENCHMARK(PrefoldedRows5000);
BENCHMARK(StopListeningTo2000Entities);
BENCHMARK(RemoveFromThe10Listened);

} // namespace gameui_shared_bench
