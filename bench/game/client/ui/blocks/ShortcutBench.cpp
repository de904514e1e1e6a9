// The shortcut hot paths, each beside its alternative: one cooldown notice reaching 60 shortcut
// slots that refresh through the game scripts (a fake runtime answers), against the blocking-event
// test alone; and a whole shortcut bar page rebuilt, against one entry replaced.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace shortcut_bench {

// Two fixtures build elements in a test world, install bench services for the shortcut code and
// put the former ones back when they are destroyed; four benchmarks time calls on the finished
// elements. SlotWorld gives its slots one common cooldown key, so the same notice concerns them
// all. BarWorld fills the shared g_benchSet before it builds its bar, because the load service
// reads from there. Setup stays outside the timed loops.
class ShortcutBenchGlobalSource final : public GlobalNoticeSource {};

constexpr std::uint32_t kBenchAction = 0x79100001;
constexpr std::int32_t kBenchCooldownKey = 0x44;

// The property table outlives a fixture, and the library may run a benchmark function several
// times, so an id that is already defined is skipped. Without a table nothing is defined.
void DefineBenchProperties(std::initializer_list<std::pair<PropertyID, PropertyType>> defs)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    for (const auto& [id, type] : defs)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Ignores the action id: the 60 slots ask for 0x79100001 to 0x7910003C and get the same key, 0x44.
bool BenchActionData(std::uint32_t, PropertyCollection& out)
{
    out.SetEnum(ShortcutSlotElement::kCooldownKey, kBenchCooldownKey);
    return true;
}

// Lives at namespace level because the load service is a plain function that receives no fixture.
std::vector<Shortcut> g_benchSet;
// Appends every entry whatever set number is asked for, and does not clear the buffer first.
bool BenchLoadSet(std::int32_t, Buffer<Shortcut>& out)
{
    for (const Shortcut& s : g_benchSet) out.PushBack(s);
    return true;
}
// Reports success but keeps nothing, so a store cannot alter g_benchSet and later loads return the
// same entries.
bool BenchNoStore(std::int32_t, const Shortcut&)
{
    return true;
}

struct SlotWorld {
    SlotWorld()
    {
        DefineBenchProperties({{ShortcutSlotElement::kBindings, PropertyType::Struct},
                               {ShortcutSlotElement::kFollowsBlocking, PropertyType::Bool},
                               {0x10000B48, PropertyType::Enum},
                               {0x100012AF, PropertyType::Enum},
                               {0x100006E2, PropertyType::Enum},
                               {ShortcutSlotElement::kCooldownKey, PropertyType::Enum}});
        // The factories go in before the first Build; the cast below accepts only a real
        // ShortcutSlotElement.
        RegisterGameUIFactories(&kit.World().Manager());
        // Starts from the defaults and replaces loadAction alone, so the other services stay as
        // they are.
        ShortcutSlotServices services = DefaultShortcutSlotServices();
        services.loadAction = &BenchActionData;
        previous = SetShortcutSlotServices(services);
        // Names the children by the ids 0x6601 to 0x6603. Every slot below repeats these child
        // ids, so one record binds all of them.
        PropertyValue record(ShortcutSlotElement::kBindings);
        record.GetWritableSubCollection()->SetEnum(0x10000B48, 0x6601);
        record.GetWritableSubCollection()->SetEnum(0x100012AF, 0x6602);
        record.GetWritableSubCollection()->SetEnum(0x100006E2, 0x6603);
        for (int i = 0; i < 60; ++i) {
            ElementDesc desc = uitest::MakeDesc(0x6700 + i, ShortcutSlotElement::kClassId, 0, 0, 32, 32);
            desc.AddChild(uitest::MakeDesc(0x6601, 14, 0, 0, 32, 32));
            desc.AddChild(uitest::MakeDesc(0x6602, 14, 0, 0, 32, 32));
            desc.AddChild(uitest::MakeDesc(0x6603, 17, 0, 0, 32, 32));
            auto* slot = dynamic_cast<ShortcutSlotElement*>(kit.World().Build(desc));
            // An element that is not a slot is left out; the "slots" counter then shows how many
            // were really measured.
            if (slot == nullptr) continue;
            slot->SetBoolProperty(ShortcutSlotElement::kFollowsBlocking, true);
            slot->BindChildren(record);
            slot->SetActionId(kBenchAction + static_cast<std::uint32_t>(i));
            slots.push_back(slot);
        }
    }
    // The body runs before the members are destroyed, so the former services are back while the
    // elements still exist.
    ~SlotWorld() { SetShortcutSlotServices(previous); }
    ShortcutBenchGlobalSource global;
    gameuitest::GameUIElementWorld kit;
    gameuitest::ScriptAnswersById scripts;
    ShortcutSlotServices previous{};
    // Borrowed pointers to elements built in kit; nothing here deletes them.
    std::vector<ShortcutSlotElement*> slots;
};

// One iteration is a notice and a refresh for each slot in turn, so divide the time by the "slots"
// counter to get the cost of one slot.
void ShortcutCooldownNoticeRefresh60(benchmark::State& state)
{
    SlotWorld world;
    for (auto _ : state)
        for (ShortcutSlotElement* slot : world.slots) {
            slot->RecvNotice_10000063(nullptr, kBenchCooldownKey, 0.0, 10.0f);
            slot->Refresh();
        }
    state.counters["slots"] = static_cast<double>(world.slots.size());
}

void ShortcutBlockingEventTest60(benchmark::State& state)
{
    SlotWorld world;
    std::uint32_t event = 0x10000142;
    for (auto _ : state)
        for (ShortcutSlotElement* slot : world.slots) {
            benchmark::DoNotOptimize(slot->IsBlockingEvent(event));
            // Makes the compiler assume that memory may have changed, so it cannot reuse the
            // answer from an earlier round.
            benchmark::ClobberMemory();
        }
    state.counters["slots"] = static_cast<double>(world.slots.size());
}

struct BarWorld {
    BarWorld()
    {
        DefineBenchProperties({{ShortcutBar::kListId, PropertyType::Enum},
                               {ShortcutBar::kPageOffset, PropertyType::Int},
                               {ShortcutBar::kShortcutIndex, PropertyType::Int},
                               {ShortcutSlot::kTypeProperty, PropertyType::Enum},
                               {ShortcutSlot::kDataIdProperty, PropertyType::UInt32}});
        RegisterGameUIFactories(&kit.World().Manager());
        // The vector survives the previous fixture; without the clear a second BarWorld would
        // offer 48 entries instead of 24.
        g_benchSet.clear();
        for (std::uint32_t i = 0; i < 24; ++i) {
            Shortcut s;
            // Every fourth entry gets type 0: i = 3, 7, 11, 15, 19 and 23, which leaves 18 entries
            // of type 5.
            s.type = i % 4 == 3 ? 0 : 5;
            s.dataId = 0x79200000 + i;
            g_benchSet.push_back(s);
        }
        ShortcutBarServices services = DefaultShortcutBarServices();
        // Both functions must be installed before the bar is built and refreshed, so that its
        // loads come from g_benchSet.
        services.loadSet = &BenchLoadSet;
        services.store = &BenchNoStore;
        previous = SetShortcutBarServices(services);
        ElementDesc desc = uitest::MakeDesc(0x6800, ShortcutBar::kClassId, 0, 0, 400, 32);
        // Must equal the id of the list box child added below.
        desc.properties.SetEnum(ShortcutBar::kListId, 0x6801);
        desc.properties.SetInt(ShortcutBar::kPageOffset, 12);
        desc.AddChild(uitest::MakeDesc(0x6801, UIElement_ListBox::kClassNumber, 0, 0, 400, 32));
        bar = dynamic_cast<ShortcutBar*>(kit.World().Build(desc));
        // Does the first fill during setup, so the first timed rebuild already starts from a
        // filled page.
        if (bar != nullptr) bar->RefreshPage();
    }
    ~BarWorld() { SetShortcutBarServices(previous); }
    // Items replaced are handed to the manager; it lets them go between rounds.
    void Settle() { kit.World().Manager().Update(); }
    ShortcutBenchGlobalSource global;
    gameuitest::GameUIElementWorld kit;
    ShortcutBarServices previous{};
    // Stays null when the build yields no ShortcutBar; both bar benchmarks test it before their
    // loops.
    ShortcutBar* bar = nullptr;
};

void ShortcutBarPageRebuild(benchmark::State& state)
{
    BarWorld world;
    if (world.bar == nullptr) {
        state.SkipWithError("no bar");
        return;
    }
    for (auto _ : state) {
        world.bar->RefreshPage();
        // The manager's update runs with the clock stopped, so the result covers RefreshPage alone
        // while replaced items still do not pile up.
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}

void ShortcutBarReplaceOneEntry(benchmark::State& state)
{
    BarWorld world;
    if (world.bar == nullptr) {
        state.SkipWithError("no bar");
        return;
    }
    Shortcut s;
    s.type = 5;
    for (auto _ : state) {
        // Alternates between two ids, so each round after the first puts in an entry that differs
        // from the one before.
        s.dataId = s.dataId == 0x79300001 ? 0x79300002 : 0x79300001;
        world.bar->ReplaceEntry(5, s, false);
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}

BENCHMARK(ShortcutCooldownNoticeRefresh60);
BENCHMARK(ShortcutBlockingEventTest60);
BENCHMARK(ShortcutBarPageRebuild);
BENCHMARK(ShortcutBarReplaceOneEntry);

} // namespace shortcut_bench
