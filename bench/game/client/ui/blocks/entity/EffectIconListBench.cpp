// The effect list's refresh beside its alternative: 60 effects reported in time order (each later
// effect scans the whole list from its end before it goes in front) against the same effects in
// reverse order (each stops at the last entry and goes behind it).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/time/Clock.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "support/gameui/GameUITestKit.h"

namespace effect_icon_list_bench {

// BenchEffects registers itself as the effect list's services and answers from a prepared vector;
// EffectRow fills that vector, builds the list and binds it to an entity. The benchmarks call
// Refresh on one list again and again, and the order of the records in the vector is the only
// thing that differs between them.
class EffectBenchSource final : public GlobalNoticeSource {};

constexpr int kEffects = 60;

class BenchEffects final : public EffectListServices {
public:
    // Registers on construction. The destructor sets null and not an earlier object, so two of
    // these must not be alive at the same time.
    explicit BenchEffects(gameuitest::GameUIElementWorld& ui) : m_ui(ui) { SetEffectListServices(this); }
    ~BenchEffects() override { SetEffectListServices(nullptr); }
    // Answers for any entity id and replaces the caller's vector with a full copy. Both orders pay
    // the same for that copy.
    bool FillEffects(InstanceID, std::vector<EffectRecord>& out) override
    {
        out = effects;
        return true;
    }
    // The sub-list id gets an element of class 7; any other id gets an entry with an icon child.
    // The layout number is ignored.
    UIElement* MakeLayoutElement(std::uint32_t, UIElementID id) override
    {
        if (id == EffectIconList::kSubListElement) return m_ui.World().Build(uitest::MakeDesc(id, 7, 0, 0, 400, 40));
        ElementDesc entry = uitest::MakeDesc(id, 14, 0, 0, 10, 10);
        entry.AddChild(uitest::MakeDesc(EffectIconList::kIconChild, 14, 0, 0, 10, 10));
        return m_ui.World().Build(entry);
    }
    std::vector<EffectRecord> effects;

private:
    // A reference, so the element world must live longer; EffectRow declares ui before services
    // for that.
    gameuitest::GameUIElementWorld& m_ui;
};

struct EffectRow {
    explicit EffectRow(bool inTimeOrder) : services(ui)
    {
        MasterProperty* table = MasterProperty::Get();
        for (PropertyID id : {EffectIconList::kStart, EffectIconList::kEnd})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        for (PropertyID id : {EffectIconList::kEffectId, EffectIconList::kIconEffectId})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(EffectIconList::kBoundEntity, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(EffectIconList::kIconEntity, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(EffectIconList::kIconEffect, PropertyType::UInt32));
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
        for (int i = 0; i < kEffects; ++i) {
            // Long effects, so none of them pulses or falls due while the benchmark runs.
            const int order = inTimeOrder ? i : kEffects - 1 - i;
            // Id and start both follow from order, so the two cases hold the same 60 records. With
            // i = 0, time order gives id 1 and start 1000, and reverse order gives id 60 and start
            // 1059.
            EffectRecord record;
            record.effectId = 1 + order;
            record.start = 1000.0 + order;
            record.duration = 1.0e6;
            services.effects.push_back(record);
        }
        list = dynamic_cast<EffectIconList*>(
            ui.World().Build(uitest::MakeDesc(0x9000, EffectIconList::kClassId, 0, 0, 400, 40)));
        // Binding comes last, when the 60 records are ready to be asked for. The bound id is not
        // the player's, which makes no difference to FillEffects.
        list->SetInstanceIDProperty(EffectIconList::kBoundEntity, 0x0200000000000002ull);
    }
    // Deleting in the body destroys the list while ui, entities and services still exist; the
    // members go only afterwards.
    ~EffectRow() { delete list; }
    EffectBenchSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    BenchEffects services;
    WorldEntity* player = nullptr;
    EffectIconList* list = nullptr;
};

void Refresh(benchmark::State& state, bool inTimeOrder)
{
    // Built before the loop, so neither making the records nor the first binding is timed.
    EffectRow row(inTimeOrder);
    for (auto _ : state) {
        row.list->Refresh();
        benchmark::DoNotOptimize(row.list->GetEntryCount());
    }
}

void RefreshWith60EffectsInTimeOrder(benchmark::State& state)
{
    Refresh(state, true);
}

void RefreshWith60EffectsInReverseOrder(benchmark::State& state)
{
    Refresh(state, false);
}

} // namespace effect_icon_list_bench

using namespace effect_icon_list_bench;

BENCHMARK(RefreshWith60EffectsInTimeOrder);
BENCHMARK(RefreshWith60EffectsInReverseOrder);
