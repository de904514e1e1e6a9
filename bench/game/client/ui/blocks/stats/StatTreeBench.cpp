// A stat tree of 500 rows (50 groups of 9 stat lines, every other group for one player kind only):
// Populate followed by the panel's filter pass over every row, beside Populate alone.
#include <benchmark/benchmark.h>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"
#include "support/gameui/GameUITestKit.h"

namespace stat_tree_bench {

using Tree = UIElement_StatTree;
constexpr DID kRowLayout = 0x21000760, kLayoutMap = 0x28000044;
constexpr UIElementID kGroup = 0x7F70;
// Each group adds its own row to its nine lines, so the tree has 50 * (9 + 1) = 500 rows.
constexpr std::uint32_t kGroups = 50, kLinesPerGroup = 9, kWarrior = 5;

// Any type other than Enum is stored as an Int, so this helper suits properties defined as one of
// those two.
PropertyValue Member(PropertyID id, PropertyType type, std::uint32_t v)
{
    PropertyValue value(id);
    type == PropertyType::Enum ? value.SetEnum(v) : value.SetInt(static_cast<std::int32_t>(v));
    return value;
}

// Each member is stored under its own property id, so the array of lines, made with kNodes, ends
// up under kNodes in its group. Two members with the same id would compete for one place.
PropertyValue Bag(PropertyID id, std::initializer_list<PropertyValue> members)
{
    PropertyValue bag(id);
    PropertyPayload* payload = bag.MakePayloadUnique();
    for (const PropertyValue& m : members) payload->SetMember(m.GetPropertyID(), m);
    return bag;
}

struct World {
    World()
    {
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {Tree::kNodes, PropertyType::Array}, {Tree::kGroupNode, PropertyType::Struct},
                 {Tree::kStatNode, PropertyType::Struct}, {Tree::kGroupElement, PropertyType::Enum},
                 {Tree::kValueProperty, PropertyType::Int}, {Tree::kRelevance, PropertyType::Array},
                 {Tree::kRelevanceEntry, PropertyType::Enum}, {StatTreePanel::kPlayerKind, PropertyType::Enum}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterTextElementClasses(ui.Manager());
        RegisterControlElementClasses(ui.Manager());
        RegisterGameUIFactories(&ui.Manager());
        LayoutDesc* rows = layouts.Add(kRowLayout);
        rows->AddElement(uitest::MakeDesc(kGroup, 14, 0, 0, 200, 20));
        // A stat row carries a label child on the left half and a value child on the right; the
        // group row template above has no children.
        ElementDesc stat = uitest::MakeDesc(Tree::kStatRow, 14, 0, 0, 200, 20);
        stat.AddChild(uitest::MakeDesc(Tree::kLabelChild, 16, 0, 0, 100, 20));
        stat.AddChild(uitest::MakeDesc(Tree::kValueChild, 16, 100, 0, 100, 20));
        rows->AddElement(stat);

        const DID definition = DataTypeRegistry::GetBaseDID(50) + 0x500;
        dbtest::DIDMapContent master;
        // The tree's data is reached through maps: the master map leads to the layout map and to
        // map 15, the layout map gives the row layout, and map 15 gives the tree definition. A
        // missing link would leave Populate without rows or templates.
        master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {10, proptest::kMap10}, {4, kLayoutMap}};
        entities.PutStored(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
        dbtest::DIDMapContent layoutMap;
        layoutMap.dids1 = {{Tree::kRowLayoutKey, kRowLayout}};
        entities.PutStored(kLayoutMap, dbtest::WriteDIDMap(kLayoutMap, layoutMap));
        dbtest::DIDMapContent map15;
        // The master property table's entry stands beside the tree's own, as both are looked up in
        // this one map.
        map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}, {Tree::kKeyDefault, definition}};
        entities.PutStored(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));
        // Drops idle maps already in memory, so that the next lookup reads the contents stored
        // above.
        FlushIdleObjects(DIDMap::kDataType);

        // Groups and lines use the same array property: the outer kNodes holds 50 group structs,
        // and each of those holds a kNodes of its own with nine stat structs.
        PropertyValue top(Tree::kNodes);
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            PropertyValue lines(Tree::kNodes);
            for (std::uint32_t l = 0; l < kLinesPerGroup; ++l)
                lines.Append(Bag(Tree::kStatNode, {Member(Tree::kValueProperty, PropertyType::Int, l)}));
            PropertyValue group = Bag(Tree::kGroupNode, {Member(Tree::kGroupElement, PropertyType::Enum, kGroup), lines});
            // Odd groups, 25 of the 50, get a relevance list with kWarrior as its one entry; even
            // groups get none. The player made below is given the same kind, so the entries match.
            if (g % 2 == 1) {
                PropertyValue relevance(Tree::kRelevance);
                relevance.Append(Member(Tree::kRelevanceEntry, PropertyType::Enum, kWarrior));
                group.MakePayloadUnique()->SetMember(Tree::kRelevance, relevance);
            }
            top.Append(group);
        }
        PropertyCollection record;
        record.Set(top);
        // Stored under the id that map 15 names, which is how the tree finds it.
        entities.PutDataObject(definition, record);
        // The type on the 2 makes the shift 64 bits wide; a plain int could not be shifted by 56.
        // The result is 0x0200000000000061.
        player = entities.Make((InstanceID{2} << 56) | 0x61);
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetEnum(player, StatTreePanel::kPlayerKind, kWarrior);
    }
    // Clears the local player while the entity world that made it still exists.
    ~World() { entities.SetLocalPlayer(nullptr); }
    Tree* NewTree() { return dynamic_cast<Tree*>(ui.Build(uitest::MakeDesc(0x7F7F, Tree::kClassId, 0, 0, 200, 600))); }

    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    uitest::LayoutTable layouts;
    WorldEntity* player = nullptr;
};

void PopulateWithFilterPass(benchmark::State& state)
{
    World world;
    std::int32_t shown = 0, rows = 0;
    for (auto _ : state) {
        Tree* tree = world.NewTree();
        tree->Populate();
        // The filter returns true for rows to keep, hence the negation.
        tree->SetFilter([](const UIElement* item) { return !StatTreePanel::IsRowExcluded(item); });
        // The groups are opened before Layout, so the layout pass has the lines under them to
        // place as well.
        tree->ExpandAll(true);
        tree->Layout();
        rows = tree->GetItemCount();
        // Reset on each pass, so the counter reports the rows visible in one tree and not a sum
        // over all iterations.
        shown = 0;
        for (std::int32_t i = 0; i < rows; ++i) shown += tree->GetItem(i)->IsVisible() ? 1 : 0;
        // Building and destroying the tree are timed here and in the benchmark below alike, so the
        // gap between the two comes from the filter and the visibility count.
        tree->DestroyLater();
        world.ui.Manager().Update();
    }
    state.counters["rows"] = rows;
    state.counters["shown"] = shown;
    state.SetItemsProcessed(state.iterations() * kGroups * (kLinesPerGroup + 1));
}
BENCHMARK(PopulateWithFilterPass)->Unit(benchmark::kMillisecond);

void PopulateWithoutFilter(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        Tree* tree = world.NewTree();
        tree->Populate();
        tree->ExpandAll(true);
        tree->Layout();
        benchmark::DoNotOptimize(tree->GetItemCount());
        tree->DestroyLater();
        world.ui.Manager().Update();
    }
    state.SetItemsProcessed(state.iterations() * kGroups * (kLinesPerGroup + 1));
}
BENCHMARK(PopulateWithoutFilter)->Unit(benchmark::kMillisecond);

} // namespace stat_tree_bench
