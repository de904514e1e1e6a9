// The bar's refresh of its fifteen slots on an availability notice (each slot found below the
// bar by id, then its command judged and its state and tooltip set), beside the same refresh
// over slot pointers found once.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/social/panels/PanelManagerBar.h"

namespace panel_manager_bar_bench {

struct BarWorld {
    BarWorld()
    {
        entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
        bar = elements.Plain(0x10000B16, 0, 0, 400, 40);
        // Other parts of a bar ahead of the slots, as a layout holds them.
        for (UIElementID id = 0x10000B30; id < 0x10000B50; ++id)
            elements.Plain(id, 0, 0, 5, 5, bar);
        std::uint32_t command = 0x10000048;
        for (const BarSlot& slot : kBarSlots) {
            UIElement* element = elements.World().Build(uitest::MakeDesc(slot.element, 9, 0, 0, 20, 20), bar);
            element->SetEnumProperty(PanelManagerBar::kSlotCommand, command++);
            cached.push_back(element);
        }
        displays.SetBar(bar);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    UIElement* bar = nullptr;
    PanelManagerBar displays;
    std::vector<UIElement*> cached;
};

void BM_BarRefreshFindingSlots(benchmark::State& state)
{
    BarWorld w;
    for (auto _ : state) w.displays.RefreshSlotStates();
}
BENCHMARK(BM_BarRefreshFindingSlots);

void BM_BarRefreshCachedSlots(benchmark::State& state)
{
    BarWorld w;
    for (auto _ : state) {
        for (UIElement* element : w.cached) {
            std::uint32_t value = 0;
            element->GetEnumProperty(PanelManagerBar::kSlotCommand, value);
            StringInfo reason;
            const bool open = CanOpenPanel(value, &reason);
            element->SetState(open ? PanelManagerBar::kStateNormal : PanelManagerBar::kStateDisabled);
            ClearElementTooltip(element);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarRefreshCachedSlots);

} // namespace panel_manager_bar_bench
