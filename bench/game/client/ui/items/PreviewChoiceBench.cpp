// The preview's two hot paths, each beside the alternative it is measured against: collecting the
// items of a choice from 10 bags of 20 items (each item's slot key asked of the scripts, and the
// collected list searched for the slot linearly) against collecting into a slot-keyed map; and
// dressing the model from a list of 20 items against trying one item on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace preview_choice_bench {

// A plain concrete notice source. ChoiceWorld declares it first, so it exists before the elements
// are made and goes after them.
class BenchSource final : public GlobalNoticeSource {};

constexpr PropertyID kItemBag = 0x10009401, kChoiceBag = 0x10009402;
// Places become single bits of a 32-bit mask, as does the item index in the outfit, so kPlaces and
// kItemsPerBag must not exceed 32.
constexpr int kBags = 10, kItemsPerBag = 20, kPlaces = 24;

class Port final : public UIEntityPort {
public:
    explicit Port(InstanceID id) : m_id(id) {}
    InstanceID GetInstanceID() const override { return m_id; }
    void PlaceAt(const Frame&) override {}
    void SetFlag(std::uint32_t) override {}
    bool SetProperty(const PropertyValue&) override { return true; }
    void* GetRenderObject() override { return nullptr; }

private:
    InstanceID m_id;
};

// Registers itself as the scene world for as long as it lives. Ports are created with new and
// freed in DestroyEntity, so whoever asks for one has to hand it back there.
class BenchSceneWorld final : public UISceneWorld {
public:
    BenchSceneWorld() { SetUISceneWorld(this); }
    ~BenchSceneWorld() override { SetUISceneWorld(nullptr); }
    UIEntityPort* CreateEntity(DID, const PropertyCollection&, InstanceID id) override { return new Port(id); }
    void DestroyEntity(UIEntityPort* entity) override { delete entity; }
    // Time stands still, so nothing that depends on elapsed time advances between passes.
    double Now() override { return 1.0; }
};

// Ten bags of one choice key, their items spread over 24 slots; the scripts map a place to
// itself. Each item names a data object holding its masks.
struct ChoiceWorld {
    // Property definitions come first, then the factories and the script answers, then the two
    // elements, and last the bags and the outfit, whose values use those definitions.
    ChoiceWorld()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {kItemBag, PropertyType::Struct},
            {kChoiceBag, PropertyType::Struct},
            {ModelPreviewPanel::kItemData, PropertyType::UInt32},
            {ModelPreviewPanel::kItemList, PropertyType::Array},
            {ModelPreviewPanel::kSlotKey, PropertyType::Bitfield32},
            {ModelPreviewPanel::kPrimaryMask, PropertyType::Enum},
            {ModelPreviewPanel::kSecondaryMask, PropertyType::Enum},
            {PreviewChoiceDialog::kChoiceKey, PropertyType::Enum},
            {PreviewChoiceDialog::kChoiceItems, PropertyType::Array}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // Plays the scripts. A call to 0x01700091 returns the last argument pushed, so a place of
        // 8 comes back as 8; any other call, or one without arguments, returns 0. The result list
        // is replaced on each call, so no earlier answer is left in it.
        recorder.duringCall = [this] {
            const std::uint32_t answer =
                recorder.calledId == 0x01700091 && !recorder.pushed.empty() ? recorder.pushed.back().value : 0;
            recorder.results = {InterpValue::Make(answer, InterpTag::Int)};
        };
        dialog = dynamic_cast<PreviewChoiceDialog*>(
            ui.World().Build(uitest::MakeDesc(0x9100, PreviewChoiceDialog::kClassId, 0, 0, 200, 200)));
        panel = dynamic_cast<ModelPreviewPanel*>(
            ui.World().Build(uitest::MakeDesc(0x9200, ModelPreviewPanel::kClassId, 0, 0, 200, 200)));
        std::vector<PropertyValue> bags;
        for (int b = 0; b < kBags; ++b) {
            PropertyValue bag(kChoiceBag), key(PreviewChoiceDialog::kChoiceKey), list(PreviewChoiceDialog::kChoiceItems);
            key.SetEnum(1);
            // A bag holds 20 different places, and each next bag starts 7 further on: bag 0 covers
            // 0 to 19, bag 1 covers 7 to 23 and then 0 to 2. With 200 items on 24 places, most
            // items meet a slot that is already taken, which is the case being measured.
            for (int i = 0; i < kItemsPerBag; ++i) list.Append(Item(b * kItemsPerBag + i, 1u << ((b * 7 + i) % kPlaces)));
            PropertyPayload* members = bag.MakePayloadUnique();
            members->SetMember(PreviewChoiceDialog::kChoiceKey, key);
            members->SetMember(PreviewChoiceDialog::kChoiceItems, list);
            bags.push_back(bag);
        }
        dialog->SetChoiceBags(bags);
        // Numbers from 1000 keep these items' data ids clear of the bags' 0 to 199, and each item
        // has a bit of its own.
        for (int i = 0; i < kItemsPerBag; ++i) outfit.push_back(Item(1000 + i, 1u << i));
    }
    // Makes an item in two halves: a data object with the masks, stored in entities, and the
    // returned bag, which names that object by id and lists the place as its slot key. The number
    // n must be unique, since it alone decides the id under which the data object is stored.
    PropertyValue Item(int n, std::uint32_t place)
    {
        // Item 5 gets the type's base id plus 0x1005.
        const DID data = DataTypeRegistry::GetBaseDID(50) + 0x1000 + static_cast<DID>(n);
        PropertyCollection values;
        values.SetEnum(ModelPreviewPanel::kPrimaryMask, place);
        values.SetEnum(ModelPreviewPanel::kSecondaryMask, place);
        entities.PutDataObject(data, values);
        PropertyValue bag(kItemBag), did(ModelPreviewPanel::kItemData), list(ModelPreviewPanel::kItemList),
            entry(ModelPreviewPanel::kSlotKey);
        did.SetUInt(data);
        entry.SetBitfield32(place);
        list.Append(entry);
        PropertyPayload* members = bag.MakePayloadUnique();
        members->SetMember(ModelPreviewPanel::kItemData, did);
        members->SetMember(ModelPreviewPanel::kItemList, list);
        return bag;
    }

    BenchSource global;
    // Declared before ui, so it is destroyed later and elements being torn down still find a scene
    // world to return their entities to.
    BenchSceneWorld scenes;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    ScriptCallRecorder recorder;
    PreviewChoiceDialog* dialog = nullptr;
    ModelPreviewPanel* panel = nullptr;
    std::vector<PropertyValue> outfit;
};

// The vector lives outside the loop and clear keeps its capacity, so later passes do not pay again
// for growing it.
void CollectChoiceItems10Bags(benchmark::State& state)
{
    ChoiceWorld world;
    std::vector<PropertyValue> items;
    for (auto _ : state) {
        items.clear();
        world.dialog->CollectChoiceItems(1, items);
        benchmark::DoNotOptimize(items.data());
    }
}

// The same collection, each item's slot key asked once and the slot's place kept in a map; a
// replaced item is marked and the list closed up at the end.
void CollectIntoSlotKeyedMap10Bags(benchmark::State& state)
{
    ChoiceWorld world;
    std::vector<PropertyValue> items;
    std::vector<std::uint32_t> slots;
    // Maps a slot key to the index in items of the item that now holds the slot.
    std::unordered_map<std::uint32_t, std::size_t> placeOfSlot;
    for (auto _ : state) {
        items.clear();
        slots.clear();
        placeOfSlot.clear();
        // Bags with key 0 are taken before those of choice 1, so on a shared slot the chosen bag's
        // item wins. All bags here have key 1, so the first round only checks and skips them.
        for (std::uint32_t key : {0u, 1u})
            for (const PropertyValue& bag : world.dialog->GetChoiceBags()) {
                PropertyValue list;
                std::uint32_t count = 0;
                if (PreviewChoiceDialog::ChoiceKeyOf(bag) != key ||
                    !bag.GetSubCollection()->Get(PreviewChoiceDialog::kChoiceItems, list) || !list.GetArraySize(count))
                    continue;
                for (std::uint32_t i = 0; i < count; ++i) {
                    PropertyValue item;
                    if (!list.GetArrayElement(i, item)) continue;
                    const std::uint32_t slot = PreviewChoiceDialog::ItemSlotKey(item);
                    // Items without a slot must be left out, because 0 in slots is also the mark
                    // for a replaced item.
                    if (slot == 0) continue;
                    // On a new slot this stores the index the item is about to get; on a known one
                    // it changes nothing and returns the entry with the older item's index.
                    auto [at, added] = placeOfSlot.try_emplace(slot, items.size());
                    // Place 7 shows the steps: bag 0 puts an item at index 7, then bag 1's first
                    // item arrives as index 20. slots[7] becomes 0, the entry is set to 20, and
                    // the new item is appended.
                    if (!added) slots[at->second] = 0;
                    // Has to be read before the push, while the size is still the new item's
                    // index.
                    at->second = items.size();
                    items.push_back(item);
                    slots.push_back(slot);
                }
            }
        // Closes the gaps in place and keeps the order. The write index cannot pass the read
        // index, so no item is overwritten before it has been looked at.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (slots[i] != 0) items[kept++] = items[i];
        items.resize(kept);
        benchmark::DoNotOptimize(items.data());
    }
}

// The same 20 items go on in every pass and the model is not cleared in between, so after the
// first pass this times dressing over an identical outfit.
void DressFromList20Items(benchmark::State& state)
{
    ChoiceWorld world;
    for (auto _ : state) world.panel->DressFromList(world.outfit, 0, true);
}

// Tries on the same first item each time, on a model that DressFromList has not been called for in
// this world.
void TryOnOneItem(benchmark::State& state)
{
    ChoiceWorld world;
    for (auto _ : state) world.panel->TryOnItem(world.outfit[0], 0, 0, -1.0f, true);
}

} // namespace preview_choice_bench

using namespace preview_choice_bench;

// The benchmark name is taken from the text given to the macro, so with the using directive above
// the report shows these names without the namespace.
BENCHMARK(CollectChoiceItems10Bags);
BENCHMARK(CollectIntoSlotKeyedMap10Bags);
BENCHMARK(DressFromList20Items);
BENCHMARK(TryOnOneItem);
