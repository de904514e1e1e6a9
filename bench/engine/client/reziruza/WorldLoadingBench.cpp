// The block loader's per-frame work for a covered position (near radius 4, 16 pinned blocks)
// against stamping as many plain vector entries; the near rings of radius 12 against the plain
// (2r + 1)^2 walk; and a landscape request's id collection (near 4, distant 5) against putting
// the same ids into an unordered set.
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/reziruza/BlockLoadingManager.h"
#include "engine/client/reziruza/BlockNeighbourhood.h"
#include "engine/client/reziruza/WorldTestSupport.h"

using namespace worldtest;

namespace {

void UpdateCenterCovered(benchmark::State& state)
{
    FakeStore store;
    FakeCache cache;
    cache.synchronous = true;
    LandscapeBlockGrid grid;
    grid.SetStore(&store);
    grid.Init();
    grid.SetNearRadius(4);
    BlockLoadingManager loader;
    loader.SetStore(&store);
    loader.SetCache(&cache);
    loader.SetLandscape(&grid);
    // The pins form a 4 by 4 square from (200, 200) to (203, 203); i = 5 gives (201, 201). None of
    // them falls in the near square around (100, 100).
    for (int i = 0; i < 16; ++i)
        loader.GetPinnedBlocks().AddRef(Block(200 + i % 4, 200 + i / 4));
    // The first centring happens before the timing, so the loop sees only a block that was already
    // handled.
    loader.UpdateCenter(At(100, 100));
    const Position here = At(100, 100, 90.0f, 70.0f);
    for (auto _ : state) {
        loader.UpdateCenter(here);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UpdateCenterCovered);

void StampPlainVector(benchmark::State& state)
{
    // 81 is (2 * 4 + 1)^2, the near square at radius 4, and 16 is the number of pins.
    std::vector<double> stamps(81 + 16);
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0;
        for (double& s : stamps)
            s = now;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StampPlainVector);

void NearRingsRadius12(benchmark::State& state)
{
    std::vector<CellLocation> out;
    // 625 is (2 * 12 + 1)^2, the most that radius 12 can give, so no push has to grow the vector;
    // clear() keeps the capacity.
    out.reserve(625);
    for (auto _ : state) {
        out.clear();
        CollectNearBlocks(Block(100, 100), 12, {}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(NearRingsRadius12);

void PlainSquareRadius12(benchmark::State& state)
{
    std::vector<CellLocation> out;
    out.reserve(625);
    const CellLocation centre = Block(100, 100);
    for (auto _ : state) {
        out.clear();
        for (int i = -12; i <= 12; ++i)
            for (int j = -12; j <= 12; ++j) {
                const int x = centre.blockX + i, y = centre.blockY + j;
                // Around (100, 100) both coordinates run from 88 to 112, so nothing is skipped and
                // 625 blocks are written, but each one still pays for the test.
                if (x < 0 || y < 0 || x > 254 || y > 254) continue;
                out.push_back(Block(x, y));
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainSquareRadius12);

void CollectDataIDsNear4Distant5(benchmark::State& state)
{
    FakeCache cache;
    std::vector<DataID> first, second;
    for (auto _ : state) {
        // Built inside the loop, so constructing the request is part of the measured time.
        LandscapeAsyncDataRequest request(cache, {}, At(100, 100), 4, 5);
        first.clear();
        second.clear();
        request.CollectDataIDs(first, second);
        benchmark::DoNotOptimize(first.data());
    }
}
BENCHMARK(CollectDataIDsNear4Distant5);

void UnorderedSetSameIds(benchmark::State& state)
{
    FakeCache cache;
    std::vector<DataID> ids, second;
    LandscapeAsyncDataRequest request(cache, {}, At(100, 100), 4, 5);
    request.CollectDataIDs(ids, second);
    ids.insert(ids.end(), second.begin(), second.end());
    for (auto _ : state) {
        std::unordered_set<std::uint64_t> set;
        // Type 2 with id 5 gives the key 0x0000000200000005. The cast must come before the shift,
        // since shifting a 32-bit value by 32 is undefined.
        for (const DataID& id : ids)
            set.insert((static_cast<std::uint64_t>(id.dataType) << 32) | id.did);
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(UnorderedSetSameIds);

} // namespace
