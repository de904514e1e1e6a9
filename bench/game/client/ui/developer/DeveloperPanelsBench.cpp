// The developer panels' hot paths, each beside its alternative in the same run: the world-
// property editor's filter pass over 2,000 rows with a two-word filter against an empty one,
// and the places panel's Tab completion over 10,000 rows against filtering them by the same
// prefix; the entity inspector's section build for 2,000 properties against 200.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/EntityInspectorPanel.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace developer_panels_bench {

// Builds a developer panel in a test UI world and times one operation on it: a search pass, a Tab
// completion or a section rebuild. DeveloperWorld defines the properties, stores the descriptors
// and holds BenchServices, which supplies the rows, categories and places the panels ask for. Each
// benchmark makes its world and panel first, checks that the panel's list is there, and only then
// enters the timed loop. Key presses are imitated by TypeInto, which fills the input box and hands
// the panel a message directly.
constexpr int kDescriptors = 2000, kPlaces = 10000;
constexpr PropertyID kWorldInt = 0x22A50101;
constexpr DID kRowLayout = 0x21A50001, kFirstDescriptor = 0x22A50001;

// Skips an id that is already defined, so building a second DeveloperWorld, or defining the
// inspector's ids for 200 properties after a run with 2,000, adds nothing twice. Without a table
// it does nothing.
void Define(PropertyID id, PropertyType type)
{
    MasterProperty* table = MasterProperty::Get();
    if (table != nullptr && table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Registers itself as the panels' services when built and clears the registration when destroyed,
// so only one may live at a time: the end of a second one would leave the first unregistered. It
// holds the UI world by reference, which must outlive it.
class BenchServices final : public DeveloperPanelServices {
public:
    explicit BenchServices(gameuitest::GameUIElementWorld& ui) : m_ui(ui) { SetDeveloperPanelServices(this); }
    ~BenchServices() override { SetDeveloperPanelServices(nullptr); }
    UIElement* MakeMappedElement(std::uint32_t, UIElementID id) override
    {
        return m_ui.World().Build(uitest::MakeDesc(id, 16, 0, 0, 200, 16));
    }
    UIElement* MakeLayoutElement(DID, UIElementID) override
    {
        // The requested layout and id are ignored; every request gets the same row, whose id 0xC20
        // agrees with the one RowPresentation reports.
        ElementDesc desc = uitest::MakeDesc(0xC20, IntWorldPropertyRow::kClassId, 0, 0, 300, 20);
        desc.AddChild(uitest::MakeDesc(WorldPropertyRow::kNameLabel, 16, 0, 0, 100, 20));
        desc.AddChild(uitest::MakeDesc(WorldPropertyRow::kValueLabel, 16, 100, 0, 100, 20));
        return m_ui.World().Build(desc);
    }
    bool RowPresentation(DID descriptor, WorldPropertyRowPresentation& out) override
    {
        // The last value cycles through 1 to 20, the same numbers CategoryEntries hands out. The
        // first descriptor gets 1, the twentieth 20 and the twenty-first 1 again, so 2,000
        // descriptors put 100 rows in each category.
        out = {kRowLayout, 0xC20, 1 + (descriptor - kFirstDescriptor) % 20};
        return true;
    }
    bool DescriptorList(std::vector<DID>& out) override
    {
        for (int i = 0; i < kDescriptors; ++i) out.push_back(kFirstDescriptor + i);
        return true;
    }
    bool CategoryEntries(std::vector<std::pair<std::uint32_t, RefString>>& out) override
    {
        for (std::uint32_t i = 1; i <= 20; ++i) out.emplace_back(i, RefString::FromFormat("Category %u", i));
        return true;
    }
    bool Places(std::vector<DeveloperPlace>& out) override
    {
        for (int i = 0; i < kPlaces; ++i) {
            // Even numbers become north and odd ones south, with the number padded to five digits:
            // 9001 gives "south place 09001". The padding makes a typed prefix such as "south
            // place 09" select a range of numbers.
            const std::u16string name = std::u16string(i % 2 == 0 ? u"north " : u"south ") + std::u16string(u"place ") +
                                        RefWString::FromFormat(u"%05d", i).CStr();
            out.push_back({RefWString(name.c_str()), Position()});
        }
        return true;
    }

private:
    gameuitest::GameUIElementWorld& m_ui;
};

struct DeveloperWorld {
    DeveloperWorld()
    {
        for (PropertyID id : {WorldPropertyRow::kDescCategory, WorldPropertyRow::kDescProperty, WorldPropertyRow::kCategory,
                              WorldPropertyEditorPanel::kHeaderCategory})
            Define(id, PropertyType::Enum);
        Define(WorldPropertyRow::kDescName, PropertyType::String);
        Define(WorldPropertyRow::kDescriptor, PropertyType::UInt32);
        Define(gameuiprop::kItemLabel, PropertyType::StringInfo);
        Define(gameuiprop::kItemFlag, PropertyType::Bool);
        Define(kWorldInt, PropertyType::Int);
        RegisterGameUIFactories(&ui.World().Manager());
        // The ids run on from kFirstDescriptor exactly as DescriptorList returns them, so each
        // listed descriptor has its values stored here. All of them name the same world property
        // and differ only in their text, such as "fog value 0" and "rain value 1".
        for (int i = 0; i < kDescriptors; ++i) {
            PropertyCollection values;
            values.SetEnum(WorldPropertyRow::kDescProperty, kWorldInt);
            PropertyValue name(WorldPropertyRow::kDescName);
            name.SetText(RefWString::FromFormat(u"%s value %d", i % 3 == 0 ? u"fog" : u"rain", i));
            values.Set(name);
            entities.PutDataObject(kFirstDescriptor + i, values);
        }
    }
    // The result is null if the factories did not build this class for the id, so callers check it
    // before use. The constructor must have registered the factories by then.
    WorldPropertyEditorPanel* Editor()
    {
        ElementDesc desc = uitest::MakeDesc(0xC30, WorldPropertyEditorPanel::kClassId, 0, 0, 400, 400);
        desc.AddChild(uitest::MakeDesc(WorldPropertyEditorPanel::kList, 10, 0, 0, 400, 300));
        desc.AddChild(uitest::MakeDesc(WorldPropertyEditorPanel::kSearchBox, 16, 0, 300, 400, 20));
        return dynamic_cast<WorldPropertyEditorPanel*>(ui.World().Build(desc));
    }
    // Needs only a result list and no input box, because InspectorSection calls AddSection
    // directly and types nothing.
    EntityInspectorPanel* Inspector()
    {
        ElementDesc desc = uitest::MakeDesc(0xC80, EntityInspectorPanel::kClassId, 0, 0, 400, 400);
        desc.AddChild(uitest::MakeDesc(EntityInspectorPanel::kResultList, 10, 0, 0, 400, 300));
        return dynamic_cast<EntityInspectorPanel*>(ui.World().Build(desc));
    }
    PlacesPanel* Places()
    {
        ElementDesc desc = uitest::MakeDesc(0xC50, PlacesPanel::kClassId, 0, 0, 300, 300);
        desc.AddChild(uitest::MakeDesc(PlacesPanel::kList, 7, 0, 0, 300, 200));
        desc.AddChild(uitest::MakeDesc(PlacesPanel::kInput, 16, 0, 200, 300, 20));
        return dynamic_cast<PlacesPanel*>(ui.World().Build(desc));
    }
    // The order matters: services takes ui by reference, so ui has to come first. On destruction
    // services goes first, which clears the registration before the UI world is torn down.
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    BenchServices services{ui};
};

// Sets the text before sending the message, so the panel handles the key with the new text already
// in the box. The key travels only in param1 and is not added to the text. The box must exist
// under the panel and be a class 16 element, as the look-up is used at once.
void TypeInto(UIElement* panel, UIElementID box, const char16_t* text, std::uintptr_t key)
{
    auto* input = static_cast<UIElement_Text*>(panel->FindDescendant(box)->IsA(16));
    input->SetLiteralText(RefWString(text));
    UIMessage message;
    message.targetId = box;
    message.target = input;
    message.type = 40;
    message.param1 = key;
    panel->HandleMessage(message);
}

void EditorFilter(benchmark::State& state, const char16_t* filter)
{
    DeveloperWorld world;
    WorldPropertyEditorPanel* editor = world.Editor();
    // The expected count is 2,000 descriptor rows plus 20 category heads, 2,020 in all. A partly
    // filled list would give a time that means nothing, so the run is marked as failed;
    // SkipWithError does not leave the function, hence the return.
    if (editor == nullptr || editor->GetList() == nullptr || editor->GetList()->GetItemCount() != kDescriptors + 20) {
        state.SkipWithError("the editor was not built");
        return;
    }
    for (auto _ : state) {
        TypeInto(editor, WorldPropertyEditorPanel::kSearchBox, filter, 'a');
        benchmark::DoNotOptimize(editor->GetList()->GetShownCount());
    }
}

void EditorFilterTwoWords2000(benchmark::State& state)
{
    // The word fog is in 667 of the 2,000 row names, every third from 0 to 1998. The word category
    // is in none of them, only, capitalised, in the names from CategoryEntries.
    EditorFilter(state, u"fog category");
}

void EditorFilterEmpty2000(benchmark::State& state)
{
    EditorFilter(state, u"");
}

void PlacesBench(benchmark::State& state, bool complete)
{
    DeveloperWorld world;
    PlacesPanel* panel = world.Places();
    if (panel == nullptr || panel->GetList() == nullptr || panel->GetList()->GetItemCount() != kPlaces) {
        state.SkipWithError("the places panel was not built");
        return;
    }
    for (auto _ : state) {
        if (complete) {
            // Each Tab moves on from the last completion, as a held Tab does.
            TypeInto(panel, PlacesPanel::kInput, u"south place 09", PlacesPanel::kTabKey);
        } else {
            // The same text goes in as for Tab, so the two runs differ only in the key code. The
            // prefix fits 500 of the 10,000 places, the odd numbers from 9001 to 9999.
            TypeInto(panel, PlacesPanel::kInput, u"south place 09", 'a');
        }
        benchmark::DoNotOptimize(panel->GetCompletionIndex());
    }
}

void PlacesTabCompletion10000(benchmark::State& state)
{
    PlacesBench(state, true);
}

void PlacesFilterSamePrefix10000(benchmark::State& state)
{
    PlacesBench(state, false);
}

// One section of count Int properties, each its own id, named through the property names.
void InspectorSection(benchmark::State& state, int count)
{
    DeveloperWorld world;
    EntityInspectorPanel* inspector = world.Inspector();
    if (inspector == nullptr || inspector->GetList() == nullptr) {
        state.SkipWithError("the inspector was not built");
        return;
    }
    // The set is filled once, outside the timed loop, and passed by address, so it has to stay
    // alive until the loop ends.
    PropertyCollection set;
    for (int i = 0; i < count; ++i) {
        const PropertyID id = 0x22A60001 + static_cast<PropertyID>(i);
        Define(id, PropertyType::Int);
        PropertyValue value(id);
        value.SetInt(i);
        set.Set(value);
    }
    for (auto _ : state) {
        // Without clearing, the list would grow by a whole section per iteration and the time
        // would depend on the iteration count. Removing the previous section's rows is therefore
        // part of the measured cost.
        inspector->GetList()->ClearItems();
        inspector->AddSection(u"Client Entity Instance (local)", &set);
        benchmark::DoNotOptimize(inspector->GetList()->GetItemCount());
    }
}

void InspectorSection2000(benchmark::State& state)
{
    // Ten times the properties of the smaller run, so a time ratio well above ten shows a cost
    // that grows faster than the section.
    InspectorSection(state, 2000);
}

void InspectorSection200(benchmark::State& state)
{
    InspectorSection(state, 200);
}

BENCHMARK(EditorFilterTwoWords2000);
BENCHMARK(EditorFilterEmpty2000);
BENCHMARK(PlacesTabCompletion10000);
BENCHMARK(PlacesFilterSamePrefix10000);
BENCHMARK(InspectorSection2000);
BENCHMARK(InspectorSection200);

} // namespace developer_panels_bench
