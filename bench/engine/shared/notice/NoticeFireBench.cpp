// Firing a notice with 0, 1 and 10 listeners, and subscription churn (UI elements come and go),
// through the notice registry and through the common alternative: a map from id to a vector of
// listeners that a firing copies before calling them, which is what makes such a vector safe
// against listeners that subscribe or leave while they are called.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

namespace {

class FrameListener final : public ECM_Physics {
public:
    void RecvNotice_NextFrameDrawn() override { benchmark::DoNotOptimize(++frames); }
    int frames = 0;
};

class BenchGlobalSource final : public GlobalNoticeSource {};

// Other notices on the same source, so lookups do not run on an otherwise empty registry.
void SubscribeNeighbours(FrameListener& neighbour)
{
    for (const NoticeTableEntry* entry = ECM_Physics::kTable; entry->id != 0; ++entry) {
        if (entry->id != ECM_Physics::kId_NextFrameDrawn && (entry->flags & kNoticeFlagGlobal) != 0) {
            ECM_Physics::Subscribe(entry->id, &neighbour);
        }
    }
}

void BM_FireRegistry(benchmark::State& state)
{
    BenchGlobalSource source;
    FrameListener neighbour;
    SubscribeNeighbours(neighbour);
    std::vector<std::unique_ptr<FrameListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<FrameListener>());
        ECM_Physics::Subscribe(ECM_Physics::kId_NextFrameDrawn, listeners.back().get());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ECM_Physics::SendNotice_NextFrameDrawn());
    }
}
BENCHMARK(BM_FireRegistry)->Arg(0)->Arg(1)->Arg(10);

using SnapshotRegistry = std::unordered_map<std::uint32_t, std::vector<ECM_Physics*>>;

bool FireSnapshot(SnapshotRegistry& registry, std::uint32_t id)
{
    const auto found = registry.find(id);
    if (found == registry.end()) {
        return false;
    }
    const std::vector<ECM_Physics*> snapshot = found->second;
    for (ECM_Physics* listener : snapshot) {
        listener->RecvNotice_NextFrameDrawn();
    }
    return !snapshot.empty();
}

void BM_FireSnapshotVector(benchmark::State& state)
{
    SnapshotRegistry registry;
    FrameListener neighbour;
    for (const NoticeTableEntry* entry = ECM_Physics::kTable; entry->id != 0; ++entry) {
        if (entry->id != ECM_Physics::kId_NextFrameDrawn) {
            registry[entry->id].push_back(&neighbour);
        }
    }
    std::vector<std::unique_ptr<FrameListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<FrameListener>());
        registry[ECM_Physics::kId_NextFrameDrawn].push_back(listeners.back().get());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FireSnapshot(registry, ECM_Physics::kId_NextFrameDrawn));
    }
}
BENCHMARK(BM_FireSnapshotVector)->Arg(0)->Arg(1)->Arg(10);

// One element subscribes to four notices and leaves again, beside 10 standing listeners.
constexpr std::uint32_t kChurnIds[] = {ECM_Physics::kId_NextFrameDrawn, ECM_Physics::kId_PlayerReadyToEnterWorld,
                                       ECM_Physics::kId_SetPlayerID, ECM_Physics::kId_00000028};

void BM_ChurnRegistry(benchmark::State& state)
{
    BenchGlobalSource source;
    std::vector<std::unique_ptr<FrameListener>> standing;
    for (int i = 0; i < 10; ++i) {
        standing.push_back(std::make_unique<FrameListener>());
        for (std::uint32_t id : kChurnIds) {
            ECM_Physics::Subscribe(id, standing.back().get());
        }
    }
    for (auto _ : state) {
        FrameListener element;
        for (std::uint32_t id : kChurnIds) {
            ECM_Physics::Subscribe(id, &element);
        }
        // The element's destructor detaches it from every notice.
    }
}
BENCHMARK(BM_ChurnRegistry);

void BM_ChurnSnapshotVector(benchmark::State& state)
{
    SnapshotRegistry registry;
    std::vector<std::unique_ptr<FrameListener>> standing;
    for (int i = 0; i < 10; ++i) {
        standing.push_back(std::make_unique<FrameListener>());
        for (std::uint32_t id : kChurnIds) {
            registry[id].push_back(standing.back().get());
        }
    }
    for (auto _ : state) {
        FrameListener element;
        for (std::uint32_t id : kChurnIds) {
            std::vector<ECM_Physics*>& list = registry[id];
            if (std::find(list.begin(), list.end(), &element) == list.end()) {
                list.push_back(&element);
            }
        }
        // Without a listener-side record, leaving means visiting every notice it might hold.
        for (std::uint32_t id : kChurnIds) {
            std::vector<ECM_Physics*>& list = registry[id];
            list.erase(std::remove(list.begin(), list.end(), &element), list.end());
        }
    }
}
BENCHMARK(BM_ChurnSnapshotVector);

} // namespace
