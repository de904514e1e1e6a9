// The mount appearance panel's hot paths. Rebuilding the trait sections from 1,500 trait records
// into the seven category sections (each kept in name order) beside creating the same 1,500 items
// in one list without ordering; the search over those items with a two-word filter beside the
// empty filter; the picker's rebuild for 300 values in 20 groups beside the ungrouped group alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace mount_appearance_bench {

using P = MountAppearancePanel;
using K = MountAppearancePicker;
// Times the mount appearance panel and its picker on generated data: trait sections, text search
// and value groups. World is the common fixture. It stores a layout the element manager can look
// up by key, fills the script stubs, installs them globally and makes a player who has all the
// offered values. Each benchmark makes its own World, then one panel, picker or plain list, and
// times only the repeated rebuild or search.
constexpr DID kMountLayout = 0x21007F10, kLayoutMap = 0x28000044;
constexpr std::uint32_t kTraits = 1500, kValues = 300, kGroups = 20;

// Makes a repeatable name of two words and a number from an index, so records and name lookups
// agree without a stored table.
std::u16string NameOf(std::uint32_t i)
{
    static const char16_t* const kWords[] = {u"storm", u"ember", u"frost", u"gilded", u"shadow", u"amber", u"iron"};
    // The unsigned product wraps at 32 bits and is then reduced to 0 to 10,006, which scatters the
    // numbers of neighbouring indices. Index 9 gives "frost ember 5996".
    const std::string digits = std::to_string((i * 2654435761u) % 10007);
    return std::u16string(kWords[i % 7]) + u" " + kWords[(i / 7) % 7] + u" " + std::u16string(digits.begin(), digits.end());
}

// Answers from plain vectors that World fills. The lists are returned by value, so a rebuild's
// time includes copying the ones it asks for.
class BenchScripts final : public MountScripts {
public:
    std::vector<MountTraitRecord> traits;
    std::vector<std::pair<std::uint32_t, BitSet>> groups;
    std::vector<std::uint32_t> values;
    // Value v is kept at bit v - 1, so the values 1 to 300 use bits 0 to 299.
    BitSet offered{kValues + 1};
    std::vector<MountTraitRecord> TraitRecords() override { return traits; }
    BitSet OfferedValues(std::int32_t) override { return offered; }
    std::vector<std::pair<std::uint32_t, BitSet>> ValueGroups() override { return groups; }
    std::uint32_t GroupInfo(std::uint32_t group) override { return group; }
    std::vector<std::uint32_t> AppearanceValues() override { return values; }
};

// Any id is found, and its name is worked out on request rather than stored.
class BenchNames final : public InfoBlockServices {
public:
    bool QueryRecord(DID id, std::uint32_t, std::uint32_t, std::int32_t, InfoBlockRecord& out) override
    {
        out.id = id;
        out.name.SetLiteral(RefWString(NameOf(id).c_str()), false);
        return true;
    }
};

struct World {
    World()
    {
        // A property that already has a definition keeps it; the rest are added before any element
        // or value that uses them is made.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {K::kMode, PropertyType::Enum},
                 {K::kPlayerBits, PropertyType::BitSet},
                 {K::kHiddenGroups, PropertyType::Array},
                 {K::kColumns, PropertyType::Int},
                 {P::kSlotIds, PropertyType::Array},
                 {P::kTraitId, PropertyType::UInt32},
                 {P::kSlotKey, PropertyType::Enum},
                 {P::kChecked, PropertyType::Bool},
                 {gameuiprop::kSearchText, PropertyType::StringInfo},
                 {gameuiprop::kDisabled, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // All three registrations come before the first Build, since elements are created through
        // the factories registered for their class.
        RegisterTextElementClasses(ui.Manager());
        RegisterControlElementClasses(ui.Manager());
        RegisterGameUIFactories(&ui.Manager());
        dbtest::DIDMapContent master;
        // Two maps lead to the layout: the master map names the layout map, and the layout map
        // turns the panel's layout key into kMountLayout. Creating an item by key and element id
        // depends on both links.
        master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {4, kLayoutMap}};
        entities.PutStored(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
        dbtest::DIDMapContent map;
        map.dids1 = {{P::kLayoutKey, kMountLayout}};
        entities.PutStored(kLayoutMap, dbtest::WriteDIDMap(kLayoutMap, map));
        // Has to follow the two stores above, so that an idle map object from an earlier World
        // isn't used in place of the maps just written.
        FlushIdleObjects(DIDMap::kDataType);
        // The elements added here are templates. Sections, headers, items, picker groups and
        // choices are each copied from them by id.
        LayoutDesc* parts = layouts.Add(kMountLayout);
        parts->AddElement(uitest::MakeDesc(P::kSectionElement, UIElement_TreeView::kClassNumber, 0, 0, 100, 100));
        ElementDesc header = uitest::MakeDesc(P::kHeaderElement, 14, 0, 0, 100, 16);
        header.AddChild(uitest::MakeDesc(P::kHeaderText, 16, 0, 0, 100, 16));
        parts->AddElement(header);
        ElementDesc item = uitest::MakeDesc(P::kItemElement, 14, 0, 0, 20, 20);
        item.AddChild(uitest::MakeDesc(P::kItemIcon, 0x1000004F, 0, 0, 20, 20));
        item.AddChild(uitest::MakeDesc(P::kNewMarker, 14, 0, 0, 4, 4));
        parts->AddElement(item);
        ElementDesc group = uitest::MakeDesc(K::kGroup, 14, 0, 0, 100, 40);
        group.AddChild(uitest::MakeDesc(K::kGroupGrid, UIElement_TreeView::kClassNumber, 0, 0, 100, 40));
        parts->AddElement(group);
        parts->AddElement(uitest::MakeDesc(K::kChoice, 14, 0, 0, 10, 10));
        for (std::uint32_t i = 1; i <= kTraits; ++i) {
            MountTraitRecord record;
            record.trait = i;
            record.type = P::kTraitType;
            // The index modulo 7 also picks the name's first word, so a section's traits all begin
            // alike and the second word and number decide their order. Two sections get 215 traits
            // and the other five 214.
            record.category = P::kCategories[i % 7];
            record.name.SetLiteral(RefWString(NameOf(i).c_str()), false);
            scripts.traits.push_back(record);
        }
        for (std::uint32_t v = 1; v <= kValues; ++v) {
            scripts.values.push_back(v);
            scripts.offered.SetBit(v - 1, true);
        }
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            BitSet bits(kValues + 1);
            // Group g takes every 20th value starting at 1 + g: group 0 holds 1, 21 and so on to
            // 281. Each group has 15 values, and each of the 300 values falls in exactly one
            // group.
            for (std::uint32_t v = 1 + g; v <= kValues; v += kGroups) bits.SetBit(v - 1, true);
            scripts.groups.emplace_back(100 + g, bits);
        }
        SetMountScripts(&scripts);
        SetInfoBlockServices(&names);
        player = entities.Make((InstanceID{2} << 56) | 0x71);
        entities.SetLocalPlayer(player);
        PropertyValue owned(K::kPlayerBits);
        // The player's bits equal the offered set, so no offered value is missing from the player.
        owned.SetBitSet(scripts.offered);
        EntityProperties::Set(player, owned);
    }
    // The global pointers refer to members that are destroyed before the element world, so they
    // have to be cleared here, while those members still exist.
    ~World()
    {
        SetInfoBlockServices(nullptr);
        SetMountScripts(nullptr);
        entities.SetLocalPlayer(nullptr);
    }
    // The section list and the search box are the children the benchmarks depend on; Search looks
    // the box up by its id. The cast gives null if another class was built.
    P* NewPanel()
    {
        ElementDesc desc = uitest::MakeDesc(0x7F30, P::kClassId, 0, 0, 400, 300);
        desc.AddChild(uitest::MakeDesc(P::kSectionList, UIElement_TreeView::kClassNumber, 0, 0, 200, 200));
        desc.AddChild(uitest::MakeDesc(P::kSearchBox, 16, 0, 200, 100, 16));
        return dynamic_cast<P*>(ui.Build(desc));
    }
    K* NewPicker()
    {
        ElementDesc desc = uitest::MakeDesc(0x7F20, K::kClassId, 0, 0, 40, 20);
        PropertyValue mode(K::kMode);
        mode.SetEnum(9);
        // The mode goes into the description so that the picker already has it when it is built.
        desc.properties.Set(mode);
        ElementDesc popup = uitest::MakeDesc(K::kPopup, 14, 0, 20, 100, 60);
        popup.AddChild(uitest::MakeDesc(K::kChoiceList, UIElement_TreeView::kClassNumber, 0, 0, 100, 60));
        desc.AddChild(popup);
        return dynamic_cast<K*>(ui.Build(desc));
    }
    // Puts the text in the box as a literal and then applies the search directly, without waiting
    // for an input event. The box is used unchecked, so the panel has to come from NewPanel.
    void Search(P* panel, const char16_t* text)
    {
        auto* box = static_cast<UIElement_Text*>(panel->FindDescendant(P::kSearchBox)->IsA(16));
        StringInfo literal;
        literal.SetLiteral(RefWString(text), false);
        box->SetTextContent(literal);
        panel->ApplySearch();
    }

    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    uitest::LayoutTable layouts;
    BenchScripts scripts;
    BenchNames names;
    WorldEntity* player = nullptr;
};

void RebuildTraitsIntoSections(benchmark::State& state)
{
    World world;
    P* panel = world.NewPanel();
    std::size_t items = 0;
    for (auto _ : state) {
        panel->RebuildTraits();
        // Laid out inside the loop, so the cost of arranging the sections counts along with
        // filling them.
        for (UIElement_TreeView* section : panel->GetSections()) section->Layout();
        // Reset in each pass, so the counter reports one rebuild's items and not a running total.
        items = 0;
        for (UIElement_TreeView* section : panel->GetSections()) items += static_cast<std::size_t>(section->GetItemCount());
        world.ui.Manager().Update();
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * kTraits);
}
BENCHMARK(RebuildTraitsIntoSections)->Unit(benchmark::kMillisecond);

// The baseline for the sections: the same number of items from the same template, but in one list
// and with no name, category or order applied.
void CreateItemsWithoutOrdering(benchmark::State& state)
{
    World world;
    UIElementManager& manager = world.ui.Manager();
    auto* list = static_cast<UIElement_TreeView*>(
        world.ui.Build(uitest::MakeDesc(0x7F40, UIElement_TreeView::kClassNumber, 0, 0, 200, 200))->IsA(10));
    for (auto _ : state) {
        // Empties the list first, so it holds 1,500 items after each pass instead of growing.
        list->ClearItems();
        for (std::size_t i = 0; i < world.scripts.traits.size(); ++i) {
            UIElement* item = manager.CreateElementFromMappedLayout(list, P::kLayoutKey, P::kItemElement);
            list->AppendItem(item);
        }
        list->Layout();
        manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * kTraits);
}
BENCHMARK(CreateItemsWithoutOrdering)->Unit(benchmark::kMillisecond);

void Search(benchmark::State& state, const char16_t* filter)
{
    World world;
    P* panel = world.NewPanel();
    // The items are made once before timing, so the loop measures only setting the text and
    // filtering.
    panel->RebuildTraits();
    for (auto _ : state) world.Search(panel, filter);
    state.SetItemsProcessed(state.iterations() * kTraits);
}
// The second word is cut short, as it would be while someone is typing. Trait 14, whose name
// starts with "storm frost", contains both pieces.
BENCHMARK_CAPTURE(Search, WithTwoWords, u"storm fros")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, WithEmptyFilter, u"")->Unit(benchmark::kMillisecond);

void PickerRebuildWithGroups(benchmark::State& state)
{
    World world;
    K* picker = world.NewPicker();
    for (auto _ : state) {
        picker->Rebuild();
        // Run in each pass, so elements that the rebuild gives up are dealt with inside the timed
        // loop and don't pile up.
        world.ui.Manager().Update();
    }
    state.counters["choices"] = static_cast<double>(picker->GetChoiceCount());
}
BENCHMARK(PickerRebuildWithGroups)->Unit(benchmark::kMillisecond);

void PickerRebuildUngroupedOnly(benchmark::State& state)
{
    World world;
    // Cleared before the picker is made. The values and the offered set stay as they were, so the
    // same 300 values are handled with no group to hold them.
    world.scripts.groups.clear();
    K* picker = world.NewPicker();
    for (auto _ : state) {
        picker->Rebuild();
        world.ui.Manager().Update();
    }
    state.counters["choices"] = static_cast<double>(picker->GetChoiceCount());
}
BENCHMARK(PickerRebuildUngroupedOnly)->Unit(benchmark::kMillisecond);

} // namespace mount_appearance_bench
