// The developer panels over programmed script and data answers: the world-property editor's
// headers, rows and filter; the enumerated row's value list; the places panel's list, filter and
// Tab completion; the auto-complete box's suggestions; the three-level chooser's steps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/developer/AutoCompleteBox.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/EnumWorldPropertyRow.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/developer/SuggestionMenu.h"
#include "game/client/ui/developer/ThreeLevelChooserPanel.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "game/client/ui/developer/WorldPropertyValueList.h"
#include "game/client/ui/shared/element/GameUIPropertyIds.h"

namespace developer_panels_test {

using namespace entityuitest;

constexpr PropertyID kWorldInt = 0x22A40101, kAllowed = 0x22A40102, kAllowedFloat = 0x22A40103;
constexpr DID kRowLayout = 0x21A40001;

// Programmed answers; every script call the panels make is written down as a line.
class FakeServices : public DeveloperPanelServices {
public:
    std::function<UIElement*(std::uint32_t, UIElementID)> mapped;
    std::function<UIElement*(DID, UIElementID)> layout;
    WorldEntity* player = nullptr;
    std::map<DID, PropertyValue> allowed;
    std::map<DID, RefWString> titles;
    std::map<DID, WorldPropertyRowPresentation> presentations;
    std::vector<DID> descriptors;
    bool hasDescriptors = true, hasCategories = true, hasPlaces = true;
    std::vector<std::pair<std::uint32_t, RefString>> categories;
    std::vector<std::uint32_t> menuIds, firstIds, secondIds;
    std::vector<DeveloperPlace> places;
    std::vector<std::string> calls;

    UIElement* MakeMappedElement(std::uint32_t key, UIElementID id) override { return mapped ? mapped(key, id) : nullptr; }
    UIElement* MakeLayoutElement(DID did, UIElementID id) override { return layout ? layout(did, id) : nullptr; }
    WorldEntity* LocalPlayer() override { return player; }
    UIElement* MakeListRow(UIElement_ListBox* list) override
    {
        UIElement* row = mapped ? mapped(0, 0xE10) : nullptr;
        if (row != nullptr) list->AppendItem(row);
        return row;
    }
    bool AllowedValues(DID descriptor, PropertyValue& out) override
    {
        const auto it = allowed.find(descriptor);
        if (it == allowed.end()) return false;
        out = it->second;
        return true;
    }
    bool DescriptorTitle(DID descriptor, RefWString& out) override
    {
        const auto it = titles.find(descriptor);
        if (it == titles.end()) return false;
        out = it->second;
        return true;
    }
    bool RowPresentation(DID descriptor, WorldPropertyRowPresentation& out) override
    {
        const auto it = presentations.find(descriptor);
        if (it == presentations.end()) return false;
        out = it->second;
        return true;
    }
    bool DescriptorList(std::vector<DID>& out) override
    {
        out = descriptors;
        return hasDescriptors;
    }
    bool CategoryEntries(std::vector<std::pair<std::uint32_t, RefString>>& out) override
    {
        out = categories;
        return hasCategories;
    }
    void ChooserMenuIds(List<std::uint32_t>& out) override
    {
        for (std::uint32_t id : menuIds) out.PushBack(id);
    }
    void ChooserListIds(std::uint32_t first, List<std::uint32_t>& a, List<std::uint32_t>& b) override
    {
        calls.push_back(Line("lists", {first}));
        for (std::uint32_t id : firstIds) a.PushBack(id);
        for (std::uint32_t id : secondIds) b.PushBack(id);
    }
    void ChooserFirstChosen(WorldEntity*, std::uint32_t second) override { calls.push_back(Line("first", {second})); }
    void ChooserSecondChosen(WorldEntity*, std::uint32_t second, std::uint32_t third) override
    {
        calls.push_back(Line("second", {second, third}));
    }
    void ChooserConfirm(WorldEntity*, std::uint32_t a, std::uint32_t b, std::uint32_t c) override
    {
        calls.push_back(Line("confirm", {a, b, c}));
    }
    bool Places(std::vector<DeveloperPlace>& out) override
    {
        out = places;
        return hasPlaces;
    }
    void GoToPlace(WorldEntity*, const RefWString& name) override { calls.push_back("go " + Narrow(name)); }
    void RunPlaceText(WorldEntity*, const RefWString& text) override { calls.push_back("run " + Narrow(text)); }

    static std::string Narrow(const RefWString& text)
    {
        std::string out;
        for (const char16_t* c = text.CStr(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
        return out;
    }
    static std::string Line(const char* what, std::initializer_list<std::uint32_t> ids)
    {
        std::string out = what;
        for (std::uint32_t id : ids) {
            char text[16];
            std::snprintf(text, sizeof text, " %X", id);
            out += text;
        }
        return out;
    }
};

class DeveloperPanels : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {WorldPropertyRow::kDescCategory, WorldPropertyRow::kDescProperty, WorldPropertyRow::kCategory,
                              WorldPropertyEditorPanel::kHeaderCategory})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(WorldPropertyRow::kDescName, PropertyType::String);
        DefineProperty(WorldPropertyRow::kDescHelp, PropertyType::String);
        DefineProperty(WorldPropertyRow::kDescReadOnly, PropertyType::Bool);
        DefineProperty(WorldPropertyRow::kEditReadOnly, PropertyType::Bool);
        DefineProperty(WorldPropertyRow::kDescriptor, PropertyType::UInt32);
        DefineProperty(WorldPropertyValueList::kValueIndex, PropertyType::Int);
        DefineProperty(gameuiprop::kItemLabel, PropertyType::StringInfo);
        DefineProperty(gameuiprop::kItemFlag, PropertyType::Bool);
        DefineProperty(kWorldInt, PropertyType::Int);
        MasterProperty::Get()->FindDefinition(kWorldInt)->sourceKind = 3;
        MasterProperty::Get()->Names().SetName(kWorldInt, RefString("ViewRange"));
        DefineProperty(kAllowed, PropertyType::Array);
        DefineProperty(PanelPropertyObserver::kKindProperty, PropertyType::Enum);
        DefineProperty(kAllowedFloat, PropertyType::Float);
        SetDeveloperPanelServices(&services);
    }
    void TearDown() override
    {
        SetDeveloperPanelServices(nullptr);
        ui.reset();
        EntityUIWorld::TearDown();
    }
    UIElement* TextItem(UIElementID id, const char16_t* text = u"")
    {
        auto* made = Build<UIElement_Text>(Desc(id, 16));
        if (made != nullptr) made->SetLiteralText(RefWString(text));
        return made;
    }
    void Descriptor(DID did, const char16_t* name, std::uint32_t category)
    {
        PropertyCollection values;
        values.SetEnum(WorldPropertyRow::kDescProperty, kWorldInt);
        values.SetEnum(WorldPropertyRow::kDescCategory, category);
        PropertyValue text(WorldPropertyRow::kDescName);
        text.SetText(RefWString(name));
        values.Set(text);
        entities->PutDataObject(did, values);
        services.descriptors.push_back(did);
        services.presentations[did] = {kRowLayout, 0xC20, category};
    }
    // An integer row made from the row layout.
    UIElement* MakeIntRow()
    {
        ElementDesc desc = Desc(0xC20, IntWorldPropertyRow::kClassId, 300, 20);
        desc.AddChild(Desc(WorldPropertyRow::kNameLabel, 16));
        desc.AddChild(Desc(WorldPropertyRow::kValueLabel, 16));
        desc.AddChild(Desc(WorldPropertyRow::kEditButton, 14));
        return Build<UIElement>(desc);
    }
    WorldPropertyEditorPanel* MakeEditor()
    {
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            return key == WorldPropertyEditorPanel::kHeaderLayout ? TextItem(id) : nullptr;
        };
        services.layout = [this](DID did, UIElementID) { return did == kRowLayout ? MakeIntRow() : nullptr; };
        ElementDesc desc = Desc(0xC30, WorldPropertyEditorPanel::kClassId, 400, 400);
        desc.AddChild(Desc(WorldPropertyEditorPanel::kList, 10, 400, 300));
        desc.AddChild(Desc(WorldPropertyEditorPanel::kSearchBox, 16));
        desc.AddChild(Desc(WorldPropertyEditorPanel::kMarkedA, 14));
        return Build<WorldPropertyEditorPanel>(desc);
    }
    // A menu of the class with its popup, list and item kinds in the world's layout.
    ElementDesc MenuDesc(UIElementID id, std::uint32_t classId)
    {
        constexpr UIElementID kPopup = 0xE00, kPopupList = 0xE01, kItem = 0xE02, kLabel = 0xE03;
        if (!m_menuKinds) {
            for (PropertyID id : {menuprop::kPopupId, menuprop::kListId, menuprop::kItemId, menuprop::kLabelId})
                DefineProperty(id, PropertyType::Enum);
            ElementDesc popup = Desc(kPopup, 14, 100, 60);
            popup.AddChild(Desc(kPopupList, 7, 100, 60));
            ui->World().Layout()->AddElement(popup);
            ui->World().Layout()->AddElement(Desc(kItem, 16, 100, 12));
            m_menuKinds = true;
        }
        ElementDesc desc = Desc(id, classId, 100, 20);
        DescEnum(desc, menuprop::kPopupId, kPopup);
        DescEnum(desc, menuprop::kListId, kPopupList);
        DescEnum(desc, menuprop::kItemId, kItem);
        DescEnum(desc, menuprop::kLabelId, kLabel);
        desc.AddChild(Desc(kLabel, 16));
        return desc;
    }
    static void Type(UIElement* panel, UIElementID box, const char16_t* text, std::uintptr_t key = 'a')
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
    static void Send(UIElement* panel, std::uint32_t type, UIElementID id, std::uintptr_t param1 = 0, UIElement* target = nullptr)
    {
        UIMessage message;
        message.type = type;
        message.targetId = id;
        message.target = target;
        message.param1 = param1;
        panel->HandleMessage(message);
    }
    // The texts of the list's items in item order, those the tree hides left out.
    static std::vector<std::u16string> ShownTexts(UIElement_ListBox* list)
    {
        std::vector<std::u16string> out;
        auto* tree = static_cast<UIElement_TreeView*>(list->IsA(10));
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            UIElement* item = list->GetItem(i);
            if (tree != nullptr && tree->FindNode(item) != nullptr && tree->FindNode(item)->filteredOut) continue;
            auto* row = dynamic_cast<WorldPropertyRow*>(item);
            out.push_back(row != nullptr ? std::u16string(row->GetDisplayName().CStr()) : Shown(item));
        }
        return out;
    }

    FakeServices services;
    bool m_menuKinds = false;
};

// ---- World-property editor ----

TEST_F(DeveloperPanels, theEditorListsRowsUnderTheirHeadersAndFiltersByEveryWord)
{
    services.categories = {{0, RefString("None")}, {3, RefString("Weather")}, {5, RefString("Combat")}};
    Descriptor(0x22A40001, u"Rain chance", 3);
    Descriptor(0x22A40002, u"View range", 3);
    Descriptor(0x22A40003, u"Hit bonus", 5);
    Descriptor(0x22A40004, u"Orphan", 9);
    services.descriptors.push_back(InvalidDID);
    auto* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    UIElement_TreeView* list = editor->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(2u, editor->GetHeaderCount()) << "category 0 gets no header";
    bool marked = false;
    EXPECT_TRUE(editor->FindChild(WorldPropertyEditorPanel::kMarkedA)->GetBoolProperty(897, marked) && marked);
    ASSERT_EQ(6, list->GetItemCount());
    UIElement* weather = editor->GetHeader(3);
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(u"Weather", Shown(weather));
    EXPECT_EQ(2, list->DescendantCount(weather));
    auto* orphan = dynamic_cast<WorldPropertyRow*>(list->GetItem(5));
    ASSERT_NE(orphan, nullptr) << "a row without a header goes last";
    EXPECT_EQ(std::u16string(u"Orphan"), std::u16string(orphan->GetDisplayName().CStr()));
    StringInfo label;
    ASSERT_TRUE(list->GetItem(1)->GetStringInfoProperty(gameuiprop::kItemLabel, label));
    EXPECT_EQ(u"Rain chanceWeather", RenderedPlain(label));

    Type(editor, WorldPropertyEditorPanel::kSearchBox, u"RANGE weather");
    list->Layout();
    EXPECT_EQ((std::vector<std::u16string>{u"Weather", u"View range", u"Combat"}), ShownTexts(list));
    Type(editor, WorldPropertyEditorPanel::kSearchBox, u"");
    list->Layout();
    EXPECT_EQ(6u, ShownTexts(list).size()) << "an empty search box shows every row again";
}

TEST_F(DeveloperPanels, theEditorBuildsWhatItCanWhenDataIsMissing)
{
    Descriptor(0x22A40001, u"Rain chance", 3);
    services.hasCategories = false;
    services.presentations.erase(0x22A40001);
    Descriptor(0x22A40002, u"View range", 3);
    auto* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(0u, editor->GetHeaderCount());
    EXPECT_EQ(1, editor->GetList()->GetItemCount()) << "the descriptor without a presentation is skipped";
    services.hasDescriptors = false;
    editor->UpdateChildren();
    EXPECT_EQ(0, editor->GetList()->GetItemCount());
}

// ---- Enumerated row and its value list ----

class EnumRows : public DeveloperPanels {
protected:
    EnumWorldPropertyRow* MakeEnumRow(DID descriptor)
    {
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            if (key != WorldPropertyValueList::kItemLayout) return nullptr;
            const bool title = id == WorldPropertyValueList::kTitleItem;
            ElementDesc item = Desc(id, 14, 120, 16);
            item.AddChild(Desc(title ? WorldPropertyValueList::kTitleText : WorldPropertyValueList::kValueText, 16));
            item.AddChild(Desc(title ? WorldPropertyValueList::kTitleMarker : WorldPropertyValueList::kValueMarker, 14));
            return Build<UIElement>(item);
        };
        ElementDesc desc = Desc(0xC40, EnumWorldPropertyRow::kClassId, 300, 20);
        desc.AddChild(Desc(WorldPropertyRow::kNameLabel, 16));
        desc.AddChild(Desc(WorldPropertyRow::kValueLabel, WorldPropertyValueList::kClassId, 200, 100));
        desc.AddChild(Desc(WorldPropertyRow::kEditButton, 14));
        auto* row = Build<EnumWorldPropertyRow>(desc);
        if (row != nullptr) row->SetDataIDProperty(WorldPropertyRow::kDescriptor, DataID(descriptor, 50));
        return row;
    }
    static std::u16string ItemText(UIElement* item, UIElementID text) { return Shown(item->FindChild(text)); }
};

TEST_F(EnumRows, theValueListShowsTheTitleThenEachAllowedValueInItsTextForm)
{
    Descriptor(0x22A40001, u"Weather kind", 3);
    PropertyValue values(kAllowed);
    PropertyValue first(kWorldInt), second(kWorldInt), third(kAllowedFloat);
    first.SetInt(7);
    second.SetInt(-2);
    third.SetFloat(0.5f);
    values.Append(first);
    values.Append(second);
    values.Append(third);
    services.allowed[0x22A40001] = values;
    services.titles[0x22A40001] = RefWString(u"Kinds");
    auto* row = MakeEnumRow(0x22A40001);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->IsA(WorldPropertyRow::kClassId), nullptr);
    WorldPropertyValueList* list = row->GetValueList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(4, list->GetItemCount());
    EXPECT_EQ(list->GetTitleItem(), list->GetItem(0));
    EXPECT_EQ(u"Kinds", ItemText(list->GetItem(0), WorldPropertyValueList::kTitleText));
    EXPECT_EQ(u"7", ItemText(list->GetItem(1), WorldPropertyValueList::kValueText));
    EXPECT_EQ(u"-2", ItemText(list->GetItem(2), WorldPropertyValueList::kValueText));
    EXPECT_EQ(u"0.500000", ItemText(list->GetItem(3), WorldPropertyValueList::kValueText));
    std::int32_t index = -1;
    EXPECT_TRUE(list->GetItem(3)->GetIntProperty(WorldPropertyValueList::kValueIndex, index));
    EXPECT_EQ(2, index);
    bool flag = false;
    EXPECT_TRUE(list->GetItem(1)->FindChild(WorldPropertyValueList::kValueMarker)->GetBoolProperty(897, flag) && flag);
    EXPECT_EQ(std::u16string(), std::u16string(row->GetValueText().CStr() != nullptr ? row->GetValueText().CStr() : u""));
}

TEST_F(EnumRows, anEmptyArrayLeavesTheTitleAndAFailedQueryKeepsTheList)
{
    Descriptor(0x22A40001, u"Weather kind", 3);
    services.allowed[0x22A40001] = PropertyValue(kAllowed);
    services.titles[0x22A40001] = RefWString(u"Kinds");
    auto* row = MakeEnumRow(0x22A40001);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(1, row->GetValueList()->GetItemCount());
    services.allowed.clear();
    row->Refresh();
    EXPECT_EQ(1, row->GetValueList()->GetItemCount()) << "a failed allowed-values query leaves the list";
    services.allowed[0x22A40001] = PropertyValue(kAllowed);
    services.titles.clear();
    row->Refresh();
    EXPECT_EQ(0, row->GetValueList()->GetItemCount()) << "a failed title query leaves the list emptied";
}

// ---- Places panel ----

class Places : public DeveloperPanels {
protected:
    static DeveloperPlace Place(const char16_t* name, bool inside = false)
    {
        DeveloperPlace place{RefWString(name), Position()};
        if (inside) {
            place.position.region = 1;
            place.position.blockX = 10;
            place.position.blockY = 12;
            place.position.cell = 0x100;
        }
        return place;
    }
    PlacesPanel* MakePanel()
    {
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            return key == PlacesPanel::kRowLayout ? TextItem(id) : nullptr;
        };
        ElementDesc desc = Desc(0xC50, PlacesPanel::kClassId, 300, 300);
        desc.AddChild(Desc(PlacesPanel::kList, 7, 300, 200));
        desc.AddChild(Desc(PlacesPanel::kInput, 16));
        desc.AddChild(Desc(PlacesPanel::kCommandInput, 16));
        return Build<PlacesPanel>(desc);
    }
    static std::u16string InputText(PlacesPanel* panel) { return Shown(panel->FindChild(PlacesPanel::kInput)); }
    static std::vector<std::u16string> Listed(PlacesPanel* panel)
    {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < panel->GetList()->GetItemCount(); ++i) out.push_back(Shown(panel->GetList()->GetItem(i)));
        return out;
    }
};

TEST_F(Places, placesAreListedLowerCasedInOrderWithIndoorPlacesMarked)
{
    services.places = {Place(u"Zeth Harbour"), Place(u"Abbey Crypt", true), Place(u"abbey gate")};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((std::vector<std::u16string>{u"abbey crypt [Inside]", u"abbey gate", u"zeth harbour"}), Listed(panel));
    std::uint32_t kind = 0;
    EXPECT_TRUE(panel->GetEnumProperty(PanelPropertyObserver::kKindProperty, kind));
    EXPECT_EQ(PlacesPanel::kPanelKind, kind);
}

TEST_F(Places, aFilterOfSeveralWordsListsOnlyPlacesHoldingAllOfThem)
{
    services.places = {Place(u"North Gate"), Place(u"South Gate"), Place(u"North Tower")};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    Type(panel, PlacesPanel::kInput, u"  gate NORTH ");
    EXPECT_EQ((std::vector<std::u16string>{u"north gate"}), Listed(panel));
    Type(panel, PlacesPanel::kInput, u"");
    EXPECT_EQ(3u, Listed(panel).size());
}

TEST_F(Places, tabCyclesThroughTheRowsWithTheTypedBeginning)
{
    services.places = {Place(u"Keep"), Place(u"Kiln"), Place(u"Market"), Place(u"Kennel")};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    Type(panel, PlacesPanel::kInput, u"Ke");
    std::vector<std::u16string> seen;
    for (int i = 0; i < 3; ++i) {
        Type(panel, PlacesPanel::kInput, InputText(panel).c_str(), PlacesPanel::kTabKey);
        seen.push_back(InputText(panel));
    }
    EXPECT_EQ((std::vector<std::u16string>{u"keep", u"kennel", u"keep"}), seen) << "back to the first after the last";
    EXPECT_EQ(u"Ke", panel->GetCompletionPrefix());
    Type(panel, PlacesPanel::kInput, u"zz");
    EXPECT_TRUE(panel->GetCompletionPrefix().empty()) << "typing starts a new run";
    panel->Complete();
    EXPECT_EQ(u"zz", InputText(panel));
    EXPECT_EQ(u"zz", panel->GetCompletionPrefix()) << "a Tab that finds nothing keeps its prefix";
}

TEST_F(Places, anIndoorPlaceIsSentWithoutItsMarkAndTheTypedTextGoesToTheScripts)
{
    services.places = {Place(u"Abbey Crypt", true)};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->GetList()->SetCurrentItem(panel->GetList()->GetItem(0), false);
    Send(panel, PlacesPanel::kClick, PlacesPanel::kGoButton);
    EXPECT_TRUE(services.calls.empty()) << "nothing without a player";
    services.player = entities->Make(0x50000001);
    Send(panel, PlacesPanel::kClick, PlacesPanel::kGoButton);
    Send(panel, PlacesPanel::kPointerDown, PlacesPanel::kList, PlacesPanel::kDoubleClick, panel->GetList());
    static_cast<UIElement_Text*>(panel->FindChild(PlacesPanel::kCommandInput)->IsA(16))->SetLiteralText(RefWString(u"tp 1 2"));
    Send(panel, PlacesPanel::kClick, PlacesPanel::kRunButton);
    EXPECT_EQ((std::vector<std::string>{"go abbey crypt", "go abbey crypt", "run tp 1 2"}), services.calls);
    Send(panel, PlacesPanel::kListSelection, PlacesPanel::kList);
    EXPECT_EQ(u"abbey crypt [Inside]", InputText(panel));
}

TEST_F(Places, anUnreadablePlacesTableGivesAnEmptyList)
{
    services.hasPlaces = false;
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(0, panel->GetList()->GetItemCount());
    Type(panel, PlacesPanel::kInput, u"a", PlacesPanel::kTabKey);
    EXPECT_EQ(u"a", InputText(panel));
}

// ---- Auto-complete box ----

class AutoComplete : public DeveloperPanels {
protected:
    AutoCompleteBox* MakeBox()
    {
        ElementDesc desc = Desc(AutoCompleteBox::kArea, AutoCompleteBox::kClassId, 200, 20);
        desc.AddChild(Desc(AutoCompleteBox::kEntry, 16));
        desc.AddChild(MenuDesc(AutoCompleteBox::kMenu, SuggestionMenu::kClassId));
        auto* box = Build<AutoCompleteBox>(desc);
        if (box != nullptr)
            for (const char16_t* text : {u"beta", u"Alpha", u"alpine", u"Beta", u"salt", u"alps"})
                box->AddSuggestion(RefWString(text));
        return box;
    }
    static std::vector<std::u16string> Offered(AutoCompleteBox* box)
    {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < box->GetMenu()->GetItemCount(); ++i) out.push_back(Shown(box->GetMenu()->GetItem(i)));
        return out;
    }
};

TEST_F(AutoComplete, suggestionsKeepOrdinalOrderAndMatchOnlyAtTheStartInAnyCase)
{
    auto* box = MakeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"Beta", u"alpine", u"alps", u"beta", u"salt"}), box->GetSuggestions());
    ASSERT_NE(box->FindSuggestion(RefWString(u"alps")), nullptr);
    EXPECT_EQ(box->FindSuggestion(RefWString(u"ALPS")), nullptr);
    ASSERT_NE(box->GetMenu(), nullptr);
    Type(box, AutoCompleteBox::kEntry, u"AL");
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"alpine", u"alps"}), Offered(box)) << "\"salt\" holds it further in";
    Type(box, AutoCompleteBox::kEntry, u"q");
    EXPECT_TRUE(Offered(box).empty());
    EXPECT_FALSE(box->GetMenu()->IsOpen());
}

TEST_F(AutoComplete, theNextCodeOnAnEmptyEntryOffersEverySuggestion)
{
    auto* box = MakeBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetMenu(), nullptr);
    Send(box, AutoCompleteBox::kNavigation, AutoCompleteBox::kEntry, AutoCompleteBox::kCodeNext);
    EXPECT_EQ(6u, Offered(box).size());
    box->GetMenu()->SelectIndex(5);
    box->GetMenu()->SelectNext();
    EXPECT_EQ(u"salt", std::u16string(box->GetMenu()->GetSelectedText().CStr()));
    box->GetMenu()->SelectIndex(0);
    box->GetMenu()->SelectPrevious();
    EXPECT_EQ(u"Alpha", std::u16string(box->GetMenu()->GetSelectedText().CStr()));
    Type(box, AutoCompleteBox::kEntry, u"alpi", AutoCompleteBox::kKeyEnter);
    EXPECT_EQ(u"Alpha", Shown(box->FindChild(AutoCompleteBox::kEntry))) << "enter accepts the selection";
}

// ---- Three-level chooser ----

class Chooser : public DeveloperPanels {
protected:
    ThreeLevelChooserPanel* MakePanel()
    {
        services.mapped = [this](std::uint32_t, UIElementID id) -> UIElement* { return TextItem(id); };
        ElementDesc desc = Desc(0xC60, ThreeLevelChooserPanel::kClassId, 300, 300);
        desc.AddChild(MenuDesc(ThreeLevelChooserPanel::kMenu, 4));
        desc.AddChild(Desc(ThreeLevelChooserPanel::kFirstList, 7));
        desc.AddChild(Desc(ThreeLevelChooserPanel::kSecondList, 7));
        desc.AddChild(Desc(ThreeLevelChooserPanel::kFirstText, 16));
        desc.AddChild(Desc(ThreeLevelChooserPanel::kSecondText, 16));
        return Build<ThreeLevelChooserPanel>(desc);
    }
    static void Choose(ThreeLevelChooserPanel* panel, UIElementID list, std::int32_t index)
    {
        auto* box = static_cast<UIElement_ListBox*>(panel->FindChild(list)->IsA(7));
        UIElement* item = box->GetItemCount() > index ? box->GetItem(index) : nullptr;
        box->SetCurrentItem(item, false);
        Send(panel, ThreeLevelChooserPanel::kListSelection, list);
    }
};

TEST_F(Chooser, eachStepReportsItsChoiceAndTheConfirmSendsAllThree)
{
    services.menuIds = {0x71000001, 0x71000002};
    services.firstIds = {0x72000001};
    services.secondIds = {0x73000001, 0x73000002};
    services.player = entities->Make(0x50000001);
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    auto* menu = static_cast<UIElement_Menu*>(panel->FindChild(ThreeLevelChooserPanel::kMenu)->IsA(4));
    ASSERT_EQ(2, menu->GetItemCount());
    EXPECT_EQ(u"0x71000002", Shown(menu->GetItem(1)));
    Send(panel, ThreeLevelChooserPanel::kPress, ThreeLevelChooserPanel::kConfirm);
    EXPECT_TRUE(services.calls.empty()) << "nothing to confirm before a menu choice and a first-list entry";
    menu->SelectItem(menu->GetItem(1), false);
    Send(panel, ThreeLevelChooserPanel::kMenuChoice, ThreeLevelChooserPanel::kMenu);
    EXPECT_EQ(0x71000002u, panel->GetFirstId());
    Send(panel, ThreeLevelChooserPanel::kPress, ThreeLevelChooserPanel::kConfirm);
    Choose(panel, ThreeLevelChooserPanel::kSecondList, 1);
    Choose(panel, ThreeLevelChooserPanel::kFirstList, 0);
    Send(panel, ThreeLevelChooserPanel::kPress, ThreeLevelChooserPanel::kConfirm);
    EXPECT_EQ((std::vector<std::string>{"lists 71000002", "first 72000001", "second 72000001 73000002",
                                        "confirm 71000002 72000001 73000002"}),
              services.calls)
        << "a first-list choice with a third id already chosen reports both";
    menu->SelectItem(menu->GetItem(0), false);
    Send(panel, ThreeLevelChooserPanel::kMenuChoice, ThreeLevelChooserPanel::kMenu);
    EXPECT_EQ(ThreeLevelChooserPanel::kUnset, panel->GetSecondId());
    EXPECT_EQ(ThreeLevelChooserPanel::kUnset, panel->GetThirdId()) << "a new menu choice resets the later steps";
}

TEST_F(Chooser, aLayoutWithoutTheFiveChildrenFillsNothing)
{
    services.menuIds = {0x71000001};
    ElementDesc desc = Desc(0xC61, ThreeLevelChooserPanel::kClassId, 300, 300);
    desc.AddChild(Desc(ThreeLevelChooserPanel::kMenu, 4));
    auto* panel = Build<ThreeLevelChooserPanel>(desc);
    ASSERT_NE(panel, nullptr);
    auto* menu = static_cast<UIElement_Menu*>(panel->FindChild(ThreeLevelChooserPanel::kMenu)->IsA(4));
    EXPECT_EQ(0, menu->GetItemCount());
}

} // namespace developer_panels_test
