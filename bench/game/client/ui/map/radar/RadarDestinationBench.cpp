// The radar's track-N-nearest command: 1,000 candidate destinations of 20 points each, the
// nearest point of each measured, then ordered through the radar's 1-based min-heap against
// std::partial_sort over the same distances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "game/client/ui/map/radar/RadarMap.h"

namespace {

// Compares two ways of picking the n nearest of 1,000 destinations: the radar's heap and
// std::partial_sort. The candidate tables are made once and shared. Distances reduces each table
// to one entry, keyed by its nearest point's distance. The first pair of benchmarks measures the
// distances inside the timed loop, and the second pair measures them beforehand, so that only the
// ordering is compared.
struct RadarCandidates {
    Position from;
    std::vector<std::vector<DestinationPoint>> tables;
};

const RadarCandidates& MakeCandidates()
{
    // A function-local static runs this lambda on the first call only, and the fixed seed gives
    // each benchmark the same input.
    static RadarCandidates c = [] {
        RadarCandidates out;
        out.from.region = 1;
        out.from.blockX = 100;
        out.from.blockY = 100;
        out.from.cell = CellOutside;
        std::mt19937 random(11);
        // Both ends are included, so blocks lie within 10 of the start at (100, 100) on each axis.
        std::uniform_int_distribution<int> block(90, 110);
        std::uniform_real_distribution<float> offset(0.0f, 160.0f);
        for (int i = 0; i < 1000; ++i) {
            std::vector<DestinationPoint> points;
            for (int j = 0; j < 20; ++j) {
                DestinationPoint p;
                p.position.region = 1;
                p.position.blockX = static_cast<std::uint8_t>(block(random));
                p.position.blockY = static_cast<std::uint8_t>(block(random));
                p.position.cell = CellOutside;
                p.position.SetOffset(Vec3{offset(random), offset(random), 0.0f});
                // Points 0, 3, 6 and so on to 18 get -1, which is 7 of the 20; the other 13 get a
                // radius of 5.
                p.radius = (j % 3 == 0) ? -1.0f : 5.0f;
                points.push_back(p);
            }
            out.tables.push_back(std::move(points));
        }
        return out;
    }();
    return c;
}

std::vector<DestinationHeap::Entry> Distances(const RadarCandidates& c)
{
    std::vector<DestinationHeap::Entry> entries;
    entries.reserve(c.tables.size());
    for (std::size_t i = 0; i < c.tables.size(); ++i) {
        // Fresh outputs for each table, so one table's result can't carry over into the next.
        Position p;
        float d = 1000000.0f, r = 0.0f;
        NearestDestinationPoint(c.tables[i], c.from, p, d, r);
        // The value is the table's index, so the ids that come out of the ordering tell which
        // candidates were chosen.
        entries.push_back({d, static_cast<RadarDID>(i)});
    }
    return entries;
}

void BM_TrackNearestThroughHeap(benchmark::State& state)
{
    const RadarCandidates& c = MakeCandidates();
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<RadarDID> out = NearestByHeap(Distances(c), n);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_TrackNearestThroughPartialSort(benchmark::State& state)
{
    const RadarCandidates& c = MakeCandidates();
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<DestinationHeap::Entry> entries = Distances(c);
        // partial_sort needs its middle iterator within the range, so n is cut to the entry count.
        // At n = 1,000 the whole range is sorted.
        const std::size_t take = std::min(n, entries.size());
        // Only the first take entries end up in order; the rest are left in no stated order. Equal
        // distances have no fixed order either, so ties may come out differently from the heap's.
        std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(take), entries.end(),
                          [](const auto& a, const auto& b) { return a.key < b.key; });
        std::vector<RadarDID> out;
        for (std::size_t i = 0; i < take; ++i)
            out.push_back(entries[i].value);
        benchmark::DoNotOptimize(out.data());
    }
}

// The ordering alone, over precomputed distances.
void BM_OrderThroughHeap(benchmark::State& state)
{
    // Const and outside the loop, so each pass orders the same unsorted entries.
    const auto entries = Distances(MakeCandidates());
    for (auto _ : state) {
        std::vector<RadarDID> out = NearestByHeap(entries, static_cast<std::size_t>(state.range(0)));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_OrderThroughPartialSort(benchmark::State& state)
{
    const auto base = Distances(MakeCandidates());
    for (auto _ : state) {
        // partial_sort reorders in place, so each pass needs its own copy; otherwise later passes
        // would get input that is already ordered. The copy is part of the measured time.
        auto entries = base;
        const std::size_t take = std::min(static_cast<std::size_t>(state.range(0)), entries.size());
        std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(take), entries.end(),
                          [](const auto& a, const auto& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(entries.data());
    }
}

} // namespace

// 10 asks for a small part of the candidates, 1,000 for all of them in order.
BENCHMARK(BM_TrackNearestThroughHeap)->Arg(10)->Arg(1000);
BENCHMARK(BM_TrackNearestThroughPartialSort)->Arg(10)->Arg(1000);
BENCHMARK(BM_OrderThroughHeap)->Arg(10)->Arg(1000);
BENCHMARK(BM_OrderThroughPartialSort)->Arg(10)->Arg(1000);
