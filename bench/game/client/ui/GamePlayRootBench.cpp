// The in-game root's show and hide with its full panel table and sixty registered elements,
// beside the same call on a root whose registry is empty.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"

using namespace uitest;

namespace gameplayroot_bench {

struct RootWorld {
    explicit RootWorld(bool filled)
    {
        root = std::make_unique<gmGamePlayUI>();
        root->RecvNotice_NextFrameDrawn();
        root->RecvNotice_100000F3();
        if (!filled) {
            root->GetPanels().CloseAllPanels();
            return;
        }
        for (UIElementID id = 0; id < 60; ++id)
            root->GetPanels().AddElement(world.Build(MakeDesc(0x3000 + id, 14, 0, 0, 10, 10)), id % 3 == 0,
                                         id % 5 == 0);
    }
    ~RootWorld() { root.reset(); }
    NoticeTestSources sources;
    UIWorld world;
    std::unique_ptr<gmGamePlayUI> root;
};

void SetState(benchmark::State& state, bool filled)
{
    RootWorld w(filled);
    bool shown = false;
    for (auto _ : state) {
        w.root->SetState(shown);
        shown = !shown;
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(SetState, gamePlayRootEightySevenRecordsSixtyElements, true);
BENCHMARK_CAPTURE(SetState, gamePlayRootEmptyRegistry, false);

} // namespace gameplayroot_bench
