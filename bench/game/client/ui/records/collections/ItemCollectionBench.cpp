// The item collection panel's rebuild of a 500-entry collection followed by the list's layout
// (where the filter runs over every row), with a three-word search text beside the same rebuild
// without one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionSlot.h"
#include "support/gameui/GameUITestKit.h"

namespace item_collection_bench {

using P = collections::ItemCollectionPanel;
using S = collections::ItemCollectionSlot;
// Times ItemCollectionPanel::Rebuild together with the list layout and the manager update, for a
// player who owns a generated collection. World registers the property types and element classes,
// stores the layout and the maps that lead to it, gives the player the entries and only then
// builds the panel. NamedScripts supplies names and categories from the entry ids. Run sets the
// search text once, repeats the rebuild and reports how many rows remain visible.
constexpr DID kRowLayout = 0x21000790, kLayoutMap = 0x28000044, kFirstItem = 0x0A003000;
constexpr PropertyID kEntry = 0x7E91;
constexpr std::uint32_t kEntries = 500;

// Names of three to five words, so a three-word filter keeps about one row in eight.
class NamedScripts final : public collections::ItemCollectionScripts {
public:
    NamedScripts()
    {
        const char16_t* words[] = {u"iron", u"gold", u"swift", u"heavy", u"ring", u"helm", u"boots", u"cloak"};
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            // The three indexes advance at different rates, which mixes the words. Entry 8 becomes
            // "iron gold swift of the north".
            std::u16string name = std::u16string(words[i % 8]) + u" " + words[(i / 8) % 8] + u" " + words[(i / 3) % 8];
            // Odd entries lack this ending, so the word "north" occurs only in even ones.
            if (i % 2 == 0) name += u" of the north";
            names.emplace_back(name.c_str());
        }
        // Registered last, when the names are complete; the destructor removes the registration.
        collections::SetItemCollectionScripts(this);
    }
    ~NamedScripts() override { collections::SetItemCollectionScripts(nullptr); }
    std::uint32_t Category(DID entry) override { return entry % 5; }
    std::uint32_t Capacity() override { return 1000; }
    void SingleSlots(std::uint64_t, std::vector<std::pair<std::uint64_t, StringInfo>>&) override {}
    // Reverses the id assignment made in World: data id kFirstItem + 7 reads names[7]. The
    // remainder keeps the index inside the table.
    RefWString ItemName(const S& slot) override { return names[(slot.GetDataId() - kFirstItem) % kEntries]; }
    std::vector<RefWString> names;
};

struct World {
    World()
    {
        // The definitions go in before any PropertyValue with these ids is created further down.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {P::kCollection, PropertyType::Array}, {kEntry, PropertyType::Struct},
                 {P::kEntryData, PropertyType::UInt32}, {P::kEntryMask, PropertyType::Bitfield64},
                 {P::kCategoryFilter, PropertyType::Enum}, {P::kSearchFilter, PropertyType::StringInfo},
                 {S::kEntry, PropertyType::Struct}, {S::kEntryValue, PropertyType::Float},
                 {S::kEntryOwner, PropertyType::InstanceID}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterTextElementClasses(ui.Manager());
        RegisterControlElementClasses(ui.Manager());
        RegisterGameUIFactories(&ui.Manager());
        ElementDesc row = uitest::MakeDesc(P::kRow, 14, 0, 0, 200, 20);
        row.AddChild(uitest::MakeDesc(P::kRowSlot, S::kClassId, 0, 0, 20, 20));
        layouts.Add(kRowLayout)->AddElement(row);
        dbtest::DIDMapContent master;
        // The row layout is reached in steps: entry 4 of the master map names kLayoutMap, which
        // maps P::kRowLayoutKey to kRowLayout, the id under which the row was added above.
        master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {4, kLayoutMap}};
        entities.PutStored(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
        dbtest::DIDMapContent layoutMap;
        layoutMap.dids1 = {{P::kRowLayoutKey, kRowLayout}};
        entities.PutStored(kLayoutMap, dbtest::WriteDIDMap(kLayoutMap, layoutMap));
        dbtest::DIDMapContent map15;
        map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}};
        entities.PutStored(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
        // Runs once all three maps are stored, so that idle DIDMap objects loaded earlier are not
        // used in place of the new content.
        FlushIdleObjects(DIDMap::kDataType);
        player = entities.Make((InstanceID{2} << 56) | 0x62);
        entities.SetLocalPlayer(player);
        PropertyValue collection(P::kCollection);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            PropertyValue bag(kEntry);
            // Each bag gets a payload of its own, so setting its members can't change another
            // value.
            PropertyPayload* payload = bag.MakePayloadUnique();
            PropertyValue data(P::kEntryData), mask(P::kEntryMask);
            data.SetUInt(kFirstItem + i);
            // Sets exactly one of the bits 0 to 11: entry 13 gets bit 1, a mask of 2.
            mask.SetBitfield64(std::uint64_t{1} << (i % 12));
            payload->SetMember(P::kEntryData, data);
            payload->SetMember(P::kEntryMask, mask);
            collection.Append(bag);
        }
        // The player holds the complete collection before the panel is built.
        EntityProperties::Set(player, collection);
        ElementDesc desc = uitest::MakeDesc(0x7B00, P::kClassId, 0, 0, 400, 600);
        desc.AddChild(uitest::MakeDesc(P::kList, UIElement_TreeView::kClassNumber, 0, 40, 300, 500));
        desc.AddChild(uitest::MakeDesc(P::kSearchBox, 16, 0, 20, 100, 14));
        // Gives null if the build fails or yields another class; Run checks for this before using
        // the panel.
        panel = dynamic_cast<P*>(ui.Build(desc));
    }
    // The body runs before the members are destroyed, so the local player is cleared while
    // entities still exists.
    ~World() { entities.SetLocalPlayer(nullptr); }

    // Declared first and therefore destroyed last, which keeps the scripts registered while the
    // panel's world is torn down.
    NamedScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    uitest::LayoutTable layouts;
    WorldEntity* player = nullptr;
    P* panel = nullptr;
};

void Run(benchmark::State& state, const char16_t* search)
{
    World world;
    if (world.panel == nullptr) {
        state.SkipWithError("the panel was not made");
        return;
    }
    // Set once outside the loop, so the timing covers filtering with the text but not entering it.
    world.panel->GetSearchBox()->SetLiteralText(RefWString(search));
    std::int32_t shown = 0;
    for (auto _ : state) {
        world.panel->Rebuild();
        UIElement_TreeView* list = world.panel->GetList();
        list->Layout();
        shown = 0;
        // Counted after the layout, because that is where rows are hidden. The count restarts in
        // each iteration, so the reported number is that of the last one.
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) shown += list->GetItem(i)->IsVisible() ? 1 : 0;
        world.ui.Manager().Update();
    }
    state.counters["shown"] = shown;
    // Counts all 500 entries per iteration, not just the visible rows, so the rates of both
    // benchmarks compare directly.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void RebuildWithThreeWordSearch(benchmark::State& state)
{
    Run(state, u"iron helm north");
}
BENCHMARK(RebuildWithThreeWordSearch)->Unit(benchmark::kMillisecond);

void RebuildWithoutFilters(benchmark::State& state)
{
    Run(state, u"");
}
BENCHMARK(RebuildWithoutFilters)->Unit(benchmark::kMillisecond);

} // namespace item_collection_bench
