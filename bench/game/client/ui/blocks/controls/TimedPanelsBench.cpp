// Two per-frame and per-post paths of the timed displays, each beside its alternative in the same
// run: the expiring list's frame pass over 1,000 rows none of which is due, against the same list
// when 100 of them are due (removed and deleted); and posting 1,000 texts to a blocked
// announcement text in replace mode (one pending text kept) against queue mode (all kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"
#include "support/gameui/GameUITestKit.h"

namespace timed_panels_bench {

constexpr int kRows = 1000, kDue = 100, kPosts = 1000;

struct TimedWorld {
    TimedWorld()
    {
        auto* table = MasterProperty::Get();
        if (table->FindDefinition(ExpiringListBox::kLifetime) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(ExpiringListBox::kLifetime, PropertyType::Float));
        if (table->FindDefinition(ExpiringListBox::kListEmpty) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(ExpiringListBox::kListEmpty, PropertyType::Bool));
        RegisterGameUIFactories(&ui.World().Manager());
    }
    ExpiringListBox* List()
    {
        return dynamic_cast<ExpiringListBox*>(
            ui.World().Build(uitest::MakeDesc(0x9E00, ExpiringListBox::kClassId, 0, 0, 200, 400)));
    }
    // The frame clock is not running here, so now is 0: a lifetime of 0 is due, a long one is not.
    void AddRows(ExpiringListBox* list, int count, float lifetime)
    {
        for (int i = 0; i < count; ++i) {
            UIElement* row = ui.Plain(0x9F00 + static_cast<UIElementID>(i % 200), 0, 0, 200, 10);
            row->SetFloatProperty(ExpiringListBox::kLifetime, lifetime);
            list->AddItem(row);
        }
    }

    gameuitest::GameUIElementWorld ui;
};

void BM_ExpireItems_NoneDue(benchmark::State& state)
{
    TimedWorld world;
    ExpiringListBox* list = world.List();
    world.AddRows(list, kRows, 1.0e6f);
    for (auto _ : state) {
        list->ExpireItems();
        benchmark::DoNotOptimize(list->GetItemCount());
    }
}
BENCHMARK(BM_ExpireItems_NoneDue);

void BM_ExpireItems_HundredDue(benchmark::State& state)
{
    TimedWorld world;
    ExpiringListBox* list = world.List();
    world.AddRows(list, kRows - kDue, 1.0e6f);
    for (auto _ : state) {
        state.PauseTiming();
        world.AddRows(list, kDue, 0.0f);
        state.ResumeTiming();
        list->ExpireItems();
        benchmark::DoNotOptimize(list->GetItemCount());
    }
}
BENCHMARK(BM_ExpireItems_HundredDue);

std::vector<StringInfo> Texts()
{
    std::vector<StringInfo> texts(kPosts);
    for (int i = 0; i < kPosts; ++i) texts[static_cast<std::size_t>(i)].SetLiteral(RefWString(u"announcement"), false);
    return texts;
}

AnnouncementTextElement* Announcement(TimedWorld& world)
{
    return dynamic_cast<AnnouncementTextElement*>(
        world.ui.World().Build(uitest::MakeDesc(0x9E01, AnnouncementTextElement::kClassId, 0, 0, 200, 20)));
}

void BM_PostBlocked_ReplaceMode(benchmark::State& state)
{
    TimedWorld world;
    AnnouncementTextElement* text = Announcement(world);
    text->SetQueueMode(false);
    const std::vector<StringInfo> texts = Texts();
    for (auto _ : state) {
        for (const StringInfo& t : texts) text->Post(t);
        benchmark::DoNotOptimize(text->GetPendingCount());
    }
}
BENCHMARK(BM_PostBlocked_ReplaceMode);

void BM_PostBlocked_QueueMode(benchmark::State& state)
{
    TimedWorld world;
    AnnouncementTextElement* text = Announcement(world);
    const std::vector<StringInfo> texts = Texts();
    for (auto _ : state) {
        for (const StringInfo& t : texts) text->Post(t);
        benchmark::DoNotOptimize(text->GetPendingCount());
        state.PauseTiming();
        // A replace-mode post drops what waits; the next round starts from one pending text.
        text->SetQueueMode(false);
        text->Post(texts.front());
        text->SetQueueMode(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostBlocked_QueueMode);

} // namespace timed_panels_bench
