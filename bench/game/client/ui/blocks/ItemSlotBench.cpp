// The item slot's hot paths, each beside the alternative it is measured against: a refresh of
// 200 bound slots against their overlay update alone, one player property notice fanned out to
// 200 slots whose watched sets lack it against sets that hold it, and building and destroying
// 1,000 slots against as many plain panels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace itemslot_bench {

class ItemSlotBenchSource final : public GlobalNoticeSource {};

constexpr PropertyID kLayer4000 = 0x10000E9C, kLayer1000 = 0x10000F9F, kWatched = 0x10007501, kOther = 0x10007502;
constexpr int kSlots = 200;

void WatchOne(InstanceID, DID, std::vector<PropertyID>& out)
{
    out.push_back(kWatched);
}

// 200 slots with an icon, a quantity label and a sweep, each bound to one data object; a local
// player exists, so each is subscribed to it.
struct SlotRow {
    SlotRow()
    {
        for (PropertyID id : {kLayer4000, kLayer1000, kWatched, kOther})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
        RegisterGameUIFactories(&ui.World().Manager());
        SetItemWatchedPropertySource(&WatchOne);
        player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
        const DID item = DataTypeRegistry::GetBaseDID(50) + 0x41;
        PropertyCollection values;
        values.SetUInt(kLayer4000, 0x06000004);
        values.SetUInt(kLayer1000, 0x06000001);
        entities.PutDataObject(item, values);
        for (int i = 0; i < kSlots; ++i) {
            ElementDesc desc = uitest::MakeDesc(0x9000 + i, ItemSlotElement::kClassId, 0, 0, 32, 32);
            desc.AddChild(uitest::MakeDesc(0x100000E4, 0x100000A7, 0, 0, 32, 32));
            desc.AddChild(uitest::MakeDesc(0x100000E7, 16, 0, 20, 32, 12));
            desc.AddChild(uitest::MakeDesc(0x100000ED, 17, 0, 0, 32, 32));
            auto* slot = dynamic_cast<ItemSlotElement*>(ui.World().Build(desc));
            slot->SetDataId(item);
            slot->SetQuantity(2 + i % 5);
            slots.push_back(slot);
        }
    }
    ~SlotRow() { SetItemWatchedPropertySource(nullptr); }
    ItemSlotBenchSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    std::vector<ItemSlotElement*> slots;
};

void Refresh200BoundSlots(benchmark::State& state)
{
    SlotRow row;
    for (auto _ : state)
        for (ItemSlotElement* slot : row.slots) slot->Refresh();
}

void UpdateOverlays200BoundSlots(benchmark::State& state)
{
    SlotRow row;
    for (auto _ : state)
        for (ItemSlotElement* slot : row.slots) slot->UpdateOverlays();
}

// The player's property observer side, as the property fan-out calls it for each slot.
void FanOutNotice(SlotRow& row, PropertyID id, benchmark::State& state)
{
    PropertyValue value(id);
    value.SetUInt(7);
    for (auto _ : state)
        for (ItemSlotElement* slot : row.slots) slot->OnPropertyChanged(row.player, value, value);
}

void PlayerNoticeTo200SlotsNotWatchingIt(benchmark::State& state)
{
    SlotRow row;
    FanOutNotice(row, kOther, state);
}

void PlayerNoticeTo200SlotsWatchingIt(benchmark::State& state)
{
    SlotRow row;
    FanOutNotice(row, kWatched, state);
}

// Build and destroy 1,000 elements of one class from a one-element layout.
void BuildAndDestroy(benchmark::State& state, std::uint32_t classId)
{
    ItemSlotBenchSource global;
    gameuitest::GameUIElementWorld ui;
    RegisterGameUIFactories(&ui.World().Manager());
    const ElementDesc desc = uitest::MakeDesc(0xA000, classId, 0, 0, 32, 32);
    std::vector<UIElement*> built(1000);
    for (auto _ : state) {
        for (UIElement*& element : built) element = ui.World().Build(desc);
        for (UIElement* element : built) delete element;
    }
}

void Construct1000ItemSlots(benchmark::State& state)
{
    BuildAndDestroy(state, ItemSlotElement::kClassId);
}

// A registered plain panel: no listener, no members, no steps.
void Construct1000PlainPanels(benchmark::State& state)
{
    BuildAndDestroy(state, 0x1000006B);
}

} // namespace itemslot_bench

using namespace itemslot_bench;

BENCHMARK(Refresh200BoundSlots);
BENCHMARK(UpdateOverlays200BoundSlots);
BENCHMARK(PlayerNoticeTo200SlotsNotWatchingIt);
BENCHMARK(PlayerNoticeTo200SlotsWatchingIt);
BENCHMARK(Construct1000ItemSlots);
BENCHMARK(Construct1000PlainPanels);
