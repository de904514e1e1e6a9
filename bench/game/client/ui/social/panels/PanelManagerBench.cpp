// One key press through the panel manager with every row registered (the availability test,
// the walk of the rows and their tab maps, then the toggle and its notices), beside a direct
// table lookup of the command followed by the same toggle.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "support/gameui/GameUITestKit.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace panel_manager_bench {

struct PanelWorld {
    PanelWorld()
    {
        // Commands are taken only while a player may use them.
        entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
        host.SetState(true);
        manager.SetState(true);
        for (std::size_t i = 0; i < manager.GetPanelCount(); ++i) {
            const PanelManager::PanelEntry& entry = manager.GetPanel(i);
            direct.emplace(entry.command, i);
            for (const auto& tab : entry.tabs) direct.emplace(tab.first, i);
        }
    }
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    UIMainFramework host;
    PanelManager manager{&host, kInvalidEntityInstanceID};
    std::unordered_map<std::uint32_t, std::size_t> direct;
};

// The last row's command and a tab command of a middle row: the walk's long and middle cases.
constexpr std::uint32_t kCommands[] = {0x10000245, 0x1000022E, 0x10000048, 0x12345678};

void BM_PanelDispatchWalk(benchmark::State& state)
{
    PanelWorld w;
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(w.manager.DispatchCommand(kCommands[i++ & 3]));
}
BENCHMARK(BM_PanelDispatchWalk);

void BM_PanelDispatchDirectLookup(benchmark::State& state)
{
    PanelWorld w;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint32_t command = kCommands[i++ & 3];
        const bool found = w.direct.count(command) != 0;
        if (found) w.manager.ToggleByCommand(command);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PanelDispatchDirectLookup);

} // namespace panel_manager_bench
