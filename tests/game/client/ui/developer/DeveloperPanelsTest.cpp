// The developer panels over programmed script and data answers: the world-property editor's
// headers, rows and filter; the enumerated row's value list; the places panel's list, filter and
// Tab completion; the auto-complete box's suggestions; the three-level chooser's steps; the world
// event panel's rows and commands; the web request panel's requests; the entity inspector's sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../eventmsg/EventMessageTestSupport.h"
#include "../blocks/entity/EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/developer/AutoCompleteBox.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/EntityInspectorPanel.h"
#include "game/client/ui/developer/EnumWorldPropertyRow.h"
#include "game/client/ui/developer/IntWorldPropertyRow.h"
#include "game/client/ui/developer/PlacesPanel.h"
#include "game/client/ui/developer/SuggestionMenu.h"
#include "game/client/ui/developer/ThreeLevelChooserPanel.h"
#include "game/client/ui/developer/WebRequestPanel.h"
#include "game/client/ui/developer/WorldEventPanel.h"
#include "game/client/ui/developer/WorldPropertyEditorPanel.h"
#include "game/client/ui/developer/WorldPropertyValueList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace developer_panels_test {

using namespace entityuitest;

// Ids made up for these tests. kWorldInt is the integer property that every descriptor built here
// points at. kAllowed is the array holding an enumerated row's values, and kAllowedFloat gives
// that array one member of another type.
constexpr PropertyID kWorldInt = 0x22A40101, kAllowed = 0x22A40102, kAllowedFloat = 0x22A40103;
constexpr DID kRowLayout = 0x21A40001;

// Programmed answers; every script call the panels make is written down as a line.
class FakeServices : public DeveloperPanelServices {
public:
    // Element factories that each fixture's make function fills in before it builds a panel. They
    // capture the fixture, which owns this object, so the captured pointer stays good as long as
    // the hooks do.
    std::function<UIElement*(std::uint32_t, UIElementID)> mapped;
    std::function<UIElement*(DID, UIElementID)> layout;
    // Null by default, so a test starts without a player unless it, or its make function, sets
    // one. Several tests send a click once in that state and again after setting it. The pointer
    // is borrowed and not freed here.
    WorldEntity* player = nullptr;
    std::map<DID, PropertyValue> allowed;
    std::map<DID, RefWString> titles;
    std::map<DID, WorldPropertyRowPresentation> presentations;
    std::vector<DID> descriptors;
    // Each flag decides only the result of its query. The data is written out either way, so a
    // caller that ignored a false result would still show rows.
    bool hasDescriptors = true, hasCategories = true, hasPlaces = true;
    std::vector<std::pair<std::uint32_t, RefString>> categories;
    std::vector<std::uint32_t> menuIds, firstIds, secondIds;
    std::vector<DeveloperPlace> places;
    // One log for every kind of call, in call order. Tests compare it as a whole, so an extra,
    // missing or swapped call fails them.
    std::vector<std::string> calls;

    // An unset hook has to be tested first, because calling an empty std::function throws. Null is
    // also the answer when a hook knows no element for the key.
    UIElement* MakeMappedElement(std::uint32_t key, UIElementID id) override { return mapped ? mapped(key, id) : nullptr; }
    UIElement* MakeLayoutElement(DID did, UIElementID id) override { return layout ? layout(did, id) : nullptr; }
    WorldEntity* LocalPlayer() override { return player; }
    // Asks the mapped hook with key 0 and id 0xE10, so a row comes back only if the fixture's hook
    // accepts that key. The row is already in the list when it is returned, and nothing is
    // appended when there is none.
    UIElement* MakeListRow(UIElement_ListBox* list) override
    {
        UIElement* row = mapped ? mapped(0, 0xE10) : nullptr;
        if (row != nullptr) list->AppendItem(row);
        return row;
    }
    // On a miss, out keeps whatever the caller had in it, so the result must be checked. An entry
    // holding an empty array is a success, which is a different case from having no entry.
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
    // Overwrites out even when it reports failure. The missing-data test relies on this: two
    // descriptors are still written, yet the editor has to end up with no rows.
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
    // Appends without clearing, so a list that already holds ids grows.
    void ChooserMenuIds(List<std::uint32_t>& out) override
    {
        for (std::uint32_t id : menuIds) out.PushBack(id);
    }
    // Only the menu id is logged. The two lists are the same whichever id is asked for, and they
    // are appended to, not replaced.
    void ChooserListIds(std::uint32_t first, List<std::uint32_t>& a, List<std::uint32_t>& b) override
    {
        calls.push_back(Line("lists", {first}));
        for (std::uint32_t id : firstIds) a.PushBack(id);
        for (std::uint32_t id : secondIds) b.PushBack(id);
    }
    // The word "first" stands for the first list, not the first id: the number logged is the
    // second-level id, as in "first 72000001".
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
    std::map<std::uint32_t, std::uint32_t> eventProperties;
    std::vector<std::uint32_t> driven, toggles;
    // Zero stands for an event without a property. The panel tests expect such a row to show no "=
    // value" part.
    std::uint32_t WorldEventProperty(std::uint32_t id) override
    {
        const auto it = eventProperties.find(id);
        return it != eventProperties.end() ? it->second : 0;
    }
    // True for an id in driven. The panel tests expect such an event to read "(Driven)" when it
    // has no value, and to have its increment button off.
    bool WorldEventEditable(std::uint32_t id) override
    {
        return std::find(driven.begin(), driven.end(), id) != driven.end();
    }
    bool WorldEventIsToggle(std::uint32_t id) override
    {
        return std::find(toggles.begin(), toggles.end(), id) != toggles.end();
    }
    void RefreshWorldEvents(bool on) override { calls.push_back(on ? "refresh on" : "refresh off"); }
    void RunChatCommand(const RefWString& line) override { calls.push_back("chat " + Narrow(line)); }
    bool webAllowed = true;
    std::uint32_t webStatus = 0;
    std::map<std::uint32_t, RefWString> webTexts;
    std::map<PropertyID, RefWString> account;
    bool WebRequestsAllowed() override { return webAllowed; }
    std::uint32_t WebStatusValue() override { return webStatus; }
    bool WebStatusText(RefWString& out) override
    {
        out = RefWString(u"Linked");
        return true;
    }
    // Succeeds for every number, so 3 gives "State3". Together with the fixed "Linked" above, the
    // status line becomes "Linked (State3)".
    bool WebStatusName(std::uint32_t value, RefWString& out) override
    {
        out = RefWString::FromFormat(u"State%u", value);
        return true;
    }
    void WebPurchase() override { calls.push_back("purchase"); }
    bool WebText(std::uint32_t call, RefWString& out) override
    {
        const auto it = webTexts.find(call);
        if (it == webTexts.end()) return false;
        out = it->second;
        return true;
    }
    // False covers both a property that was never stored and a text that out does not take. An
    // entry with an empty text is still found, which lets a test tell an empty request from a
    // missing one.
    bool AccountValue(PropertyID id, PropertyValue& out) override
    {
        const auto it = account.find(id);
        return it != account.end() && out.SetText(it->second);
    }
    void InspectObject(WorldEntity*, const RefWString& query) override { calls.push_back("inspect " + Narrow(query)); }
    // Entity 0x50000001, the one the tests make their player, gets an empty name, and any other id
    // gets "<unknown>".
    RefWString InspectedName(std::uint64_t id) override { return RefWString(id == 0x50000001 ? u"" : u"<unknown>"); }
    // Files the text under the property id the value itself carries, so AccountValue reads back
    // what a panel stored. This closes the loop for a prompt answer that is stored and then sent.
    bool StoreAccountValue(const PropertyValue& value) override
    {
        RefWString text;
        if (!value.GetText(text)) return false;
        account[value.GetPropertyID()] = text;
        return true;
    }

    // Cuts each UTF-16 unit down to one char, so it suits only the plain ASCII texts used here. A
    // null text gives an empty string, which the loop condition checks before reading the first
    // character.
    static std::string Narrow(const RefWString& text)
    {
        std::string out;
        for (const char16_t* c = text.CStr(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
        return out;
    }
    // Writes the ids in upper-case hex without a prefix or padding: "second" with 0x72000001 and
    // 0x73000002 gives "second 72000001 73000002". A 32-bit id needs at most a blank, eight digits
    // and the terminator, ten chars in all, so the 16-char buffer is enough.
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

// Base of the panel fixtures. It defines the properties they share, installs the programmed
// services, and offers helpers that build elements and pass messages straight to a panel's
// HandleMessage. Expected order in a test: program services, build the panel, send messages, then
// compare element texts and the call log.
class DeveloperPanels : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base has to run first, since it sets up the world in which the properties below are
        // defined.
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
        // Gives the shared integer property a readable name in the master table next to its
        // numeric id.
        MasterProperty::Get()->Names().SetName(kWorldInt, RefString("ViewRange"));
        DefineProperty(kAllowed, PropertyType::Array);
        DefineProperty(PanelPropertyObserver::kKindProperty, PropertyType::Enum);
        DefineProperty(kAllowedFloat, PropertyType::Float);
        // Installs a pointer to a fixture member, so it has to be taken back before the fixture
        // dies. TearDown does that as its first step.
        SetDeveloperPanelServices(&services);
    }
    void TearDown() override
    {
        // Undone in the reverse of the setup: the services pointer goes first, then the UI with
        // the elements in it, and the base world last. Leaving the pointer in place would let it
        // dangle into the next test, which gets a new fixture object.
        SetDeveloperPanelServices(nullptr);
        ui.reset();
        EntityUIWorld::TearDown();
    }
    // Builds a bare text element that stands in for a row, a header or a menu entry. It returns
    // null when the build yields no text element, and callers pass that null on.
    UIElement* TextItem(UIElementID id, const char16_t* text = u"")
    {
        auto* made = Build<UIElement_Text>(Desc(id, 16));
        if (made != nullptr) made->SetLiteralText(RefWString(text));
        return made;
    }
    // Registers one descriptor in three places: its data object, the descriptor list and the row
    // presentation. A test can then remove just one of them to see what the editor does without
    // it. The category is written twice, in the data object and in the presentation. Calling this
    // again with the same id would list it twice.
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
        // The layout and element id have to agree with MakeIntRow and with the layout hook in
        // MakeEditor, which answers for kRowLayout only.
        services.presentations[did] = {kRowLayout, 0xC20, category};
    }
    // An integer row made from the row layout.
    UIElement* MakeIntRow()
    {
        // The name label, value label and edit button are the children the row looks up by id, so
        // they use the row class's own constants.
        ElementDesc desc = Desc(0xC20, IntWorldPropertyRow::kClassId, 300, 20);
        desc.AddChild(Desc(WorldPropertyRow::kNameLabel, 16));
        desc.AddChild(Desc(WorldPropertyRow::kValueLabel, 16));
        desc.AddChild(Desc(WorldPropertyRow::kEditButton, 14));
        return Build<UIElement>(desc);
    }
    // Sets the hooks before the build, because the tests read headers and rows right after it,
    // without a further call. For the same reason categories and descriptors must be programmed
    // before this is called.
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
        // The popup and item layouts belong to the world, not to one menu, so they are defined
        // once per fixture object and shared by each later menu. GoogleTest makes a new fixture
        // for each test, so the flag starts false every time.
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
        // Each menu names its popup, the list inside it, its item and its label by id. The first
        // three point at the kinds put into the world's layout above, while the label is a child
        // of the menu itself.
        DescEnum(desc, menuprop::kPopupId, kPopup);
        DescEnum(desc, menuprop::kListId, kPopupList);
        DescEnum(desc, menuprop::kItemId, kItem);
        DescEnum(desc, menuprop::kLabelId, kLabel);
        desc.AddChild(Desc(kLabel, 16));
        return desc;
    }
    // Puts the text in place first and then sends the key message, since the panel reads the
    // element's text and the message carries only the key. The default 'a' is an ordinary key;
    // tests pass Tab or Enter for special handling. The box must exist and be a text element, as
    // neither lookup is checked.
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
    // Delivers a message by id alone, so the named child need not exist. The world event test uses
    // this for a refresh button that its layout does not have.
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
            // A plain list is not a tree, so tree is null and nothing is skipped. In a tree, an
            // item without a node counts as shown.
            if (tree != nullptr && tree->FindNode(item) != nullptr && tree->FindNode(item)->filteredOut) continue;
            // Property rows give their display name and other items, such as headers, their drawn
            // text. One result can therefore hold both, in list order.
            auto* row = dynamic_cast<WorldPropertyRow*>(item);
            out.push_back(row != nullptr ? std::u16string(row->GetDisplayName().CStr()) : Shown(item));
        }
        return out;
    }

    FakeServices services;
    // Set by MenuDesc once the shared popup and item layouts and the menu properties are in place.
    bool m_menuKinds = false;
};

// ---- World-property editor ----

TEST_F(DeveloperPanels, theEditorListsRowsUnderTheirHeadersAndFiltersByEveryWord)
{
    // The data covers each way of placing a row: two rows share category 3, one sits in 5, and one
    // has category 9, for which there is no entry.
    services.categories = {{0, RefString("None")}, {3, RefString("Weather")}, {5, RefString("Combat")}};
    Descriptor(0x22A40001, u"Rain chance", 3);
    Descriptor(0x22A40002, u"View range", 3);
    Descriptor(0x22A40003, u"Hit bonus", 5);
    Descriptor(0x22A40004, u"Orphan", 9);
    // An invalid id is skipped without a row. The count stays at two headers plus four rows, which
    // is the 6 checked below.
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
    // The item label is what the filter searches. It is the row's name followed by its header's
    // text with nothing between them, hence "Rain chanceWeather". This is how a category word in
    // the search box can match a row.
    StringInfo label;
    ASSERT_TRUE(list->GetItem(1)->GetStringInfoProperty(gameuiprop::kItemLabel, label));
    EXPECT_EQ(u"Rain chanceWeather", RenderedPlain(label));

    // Both words must occur in the label, in any case and order. "View rangeWeather" has both,
    // "Rain chanceWeather" lacks "range", and the Combat and orphan rows lack both. The headers
    // stay, even Combat with no row left under it.
    Type(editor, WorldPropertyEditorPanel::kSearchBox, u"RANGE weather");
    // The list is laid out before ShownTexts reads which nodes are hidden.
    list->Layout();
    EXPECT_EQ((std::vector<std::u16string>{u"Weather", u"View range", u"Combat"}), ShownTexts(list));
    Type(editor, WorldPropertyEditorPanel::kSearchBox, u"");
    list->Layout();
    EXPECT_EQ(6u, ShownTexts(list).size()) << "an empty search box shows every row again";
}

TEST_F(DeveloperPanels, theEditorBuildsWhatItCanWhenDataIsMissing)
{
    // The first descriptor keeps its data object and list entry but loses its presentation; the
    // second is complete. With the category query failing too, the result should be one row and no
    // header.
    Descriptor(0x22A40001, u"Rain chance", 3);
    services.hasCategories = false;
    services.presentations.erase(0x22A40001);
    Descriptor(0x22A40002, u"View range", 3);
    auto* editor = MakeEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(0u, editor->GetHeaderCount());
    EXPECT_EQ(1, editor->GetList()->GetItemCount()) << "the descriptor without a presentation is skipped";
    // The fake still writes out both descriptors here, so the empty list shows that the editor
    // goes by the query's result. It also shows that UpdateChildren drops the old rows instead of
    // adding to them.
    services.hasDescriptors = false;
    editor->UpdateChildren();
    EXPECT_EQ(0, editor->GetList()->GetItemCount());
}

// ---- Enumerated row and its value list ----

class EnumRows : public DeveloperPanels {
protected:
    // Builds the row first and sets its descriptor afterwards. The tests read the value list
    // straight after this returns, so allowed values and titles have to be programmed before the
    // call.
    EnumWorldPropertyRow* MakeEnumRow(DID descriptor)
    {
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            if (key != WorldPropertyValueList::kItemLayout) return nullptr;
            // Title and value items share one layout key and differ only in element id. Each kind
            // has its own text and marker ids, so the wrong pair would leave the list without a
            // child to write to.
            const bool title = id == WorldPropertyValueList::kTitleItem;
            ElementDesc item = Desc(id, 14, 120, 16);
            item.AddChild(Desc(title ? WorldPropertyValueList::kTitleText : WorldPropertyValueList::kValueText, 16));
            item.AddChild(Desc(title ? WorldPropertyValueList::kTitleMarker : WorldPropertyValueList::kValueMarker, 14));
            return Build<UIElement>(item);
        };
        ElementDesc desc = Desc(0xC40, EnumWorldPropertyRow::kClassId, 300, 20);
        desc.AddChild(Desc(WorldPropertyRow::kNameLabel, 16));
        // The value label slot holds a whole value list here instead of a plain text, which is
        // what sets this row apart from the integer row.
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
    // The array mixes two integers and a float, so each value has to be turned into text by its
    // own type: 7, -2 and 0.5 become "7", "-2" and "0.500000".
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
    // The stored index counts the values and not the items. The float is list item 3 because the
    // title takes item 0, yet its index is 2, its place in the array.
    std::int32_t index = -1;
    EXPECT_TRUE(list->GetItem(3)->GetIntProperty(WorldPropertyValueList::kValueIndex, index));
    EXPECT_EQ(2, index);
    bool flag = false;
    EXPECT_TRUE(list->GetItem(1)->FindChild(WorldPropertyValueList::kValueMarker)->GetBoolProperty(897, flag) && flag);
    // No player is set in this test and the row's value text is empty. The null check is needed
    // because building a string from a null pointer is undefined.
    EXPECT_EQ(std::u16string(), std::u16string(row->GetValueText().CStr() != nullptr ? row->GetValueText().CStr() : u""));
}

TEST_F(EnumRows, anEmptyArrayLeavesTheTitleAndAFailedQueryKeepsTheList)
{
    // Together the steps fix the order inside Refresh: the allowed values are asked for before the
    // list is cleared, and the list is cleared before a failed title ends the work. The count
    // therefore goes from 1 to 1 and then to 0.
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
    // A default position stands for an outdoor place. With inside set, the position gets the
    // region, block and cell values for which the panel is expected to add "[Inside]".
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
    // The panel reads its places while it is built, so services.places has to be filled
    // beforehand.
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
    // The names are given out of order and in mixed case. Lower-cased, "abbey crypt" comes before
    // "abbey gate" because c sorts before g, and the mark follows the name.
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
    // Outer blanks, case and word order make no difference. "south gate" has only one of the words
    // and "north tower" only the other, so a filter that took either word would list three rows.
    Type(panel, PlacesPanel::kInput, u"  gate NORTH ");
    EXPECT_EQ((std::vector<std::u16string>{u"north gate"}), Listed(panel));
    Type(panel, PlacesPanel::kInput, u"");
    EXPECT_EQ(3u, Listed(panel).size());
}

TEST_F(Places, tabCyclesThroughTheRowsWithTheTypedBeginning)
{
    // Keep and Kennel start with the typed "Ke". Market holds the same letters further in and Kiln
    // shares only the first, so Tab has to pass over both.
    services.places = {Place(u"Keep"), Place(u"Kiln"), Place(u"Market"), Place(u"Kennel")};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    Type(panel, PlacesPanel::kInput, u"Ke");
    std::vector<std::u16string> seen;
    for (int i = 0; i < 3; ++i) {
        // Sends the box's current text again with the Tab key, so from the second round on the box
        // holds a completed name. The prefix must remain the typed "Ke": if it became "keep", the
        // second Tab could not reach "kennel".
        Type(panel, PlacesPanel::kInput, InputText(panel).c_str(), PlacesPanel::kTabKey);
        seen.push_back(InputText(panel));
    }
    EXPECT_EQ((std::vector<std::u16string>{u"keep", u"kennel", u"keep"}), seen) << "back to the first after the last";
    EXPECT_EQ(u"Ke", panel->GetCompletionPrefix());
    Type(panel, PlacesPanel::kInput, u"zz");
    EXPECT_TRUE(panel->GetCompletionPrefix().empty()) << "typing starts a new run";
    // Calls the completion step directly, without a key message. No row starts with "zz", so the
    // text is left alone and the prefix is kept.
    panel->Complete();
    EXPECT_EQ(u"zz", InputText(panel));
    EXPECT_EQ(u"zz", panel->GetCompletionPrefix()) << "a Tab that finds nothing keeps its prefix";
}

TEST_F(Places, anIndoorPlaceIsSentWithoutItsMarkAndTheTypedTextGoesToTheScripts)
{
    services.places = {Place(u"Abbey Crypt", true)};
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // The row is made current without a message, so both the button and the double click have to
    // read the choice from the list itself.
    panel->GetList()->SetCurrentItem(panel->GetList()->GetItem(0), false);
    Send(panel, PlacesPanel::kClick, PlacesPanel::kGoButton);
    EXPECT_TRUE(services.calls.empty()) << "nothing without a player";
    services.player = entities->Make(0x50000001);
    Send(panel, PlacesPanel::kClick, PlacesPanel::kGoButton);
    Send(panel, PlacesPanel::kPointerDown, PlacesPanel::kList, PlacesPanel::kDoubleClick, panel->GetList());
    static_cast<UIElement_Text*>(panel->FindChild(PlacesPanel::kCommandInput)->IsA(16))->SetLiteralText(RefWString(u"tp 1 2"));
    Send(panel, PlacesPanel::kClick, PlacesPanel::kRunButton);
    EXPECT_EQ((std::vector<std::string>{"go abbey crypt", "go abbey crypt", "run tp 1 2"}), services.calls);
    // Selecting a row copies its text to the input with the mark still on it. The mark is cut only
    // when the place is sent, as the two "go abbey crypt" lines above show.
    Send(panel, PlacesPanel::kListSelection, PlacesPanel::kList);
    EXPECT_EQ(u"abbey crypt [Inside]", InputText(panel));
}

TEST_F(Places, anUnreadablePlacesTableGivesAnEmptyList)
{
    services.hasPlaces = false;
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(0, panel->GetList()->GetItemCount());
    // With no rows there is nothing to complete, so Tab leaves the typed text as it is.
    Type(panel, PlacesPanel::kInput, u"a", PlacesPanel::kTabKey);
    EXPECT_EQ(u"a", InputText(panel));
}

// ---- Auto-complete box ----

class AutoComplete : public DeveloperPanels {
protected:
    // The suggestions are added after the build, unsorted and with "beta" in two spellings. The
    // tests then show that they are sorted as they go in and that spellings differing in case both
    // stay.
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
    // Ordinal order compares character codes, so the capitals come before the small letters:
    // "Beta" stands ahead of "alpine". "alpine" comes before "alps" because i is less than s.
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"Beta", u"alpine", u"alps", u"beta", u"salt"}), box->GetSuggestions());
    ASSERT_NE(box->FindSuggestion(RefWString(u"alps")), nullptr);
    // The lookup of one suggestion minds case, while the matching of typed text below does not.
    EXPECT_EQ(box->FindSuggestion(RefWString(u"ALPS")), nullptr);
    ASSERT_NE(box->GetMenu(), nullptr);
    Type(box, AutoCompleteBox::kEntry, u"AL");
    EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"alpine", u"alps"}), Offered(box)) << "\"salt\" holds it further in";
    // A text without a match empties the menu and also leaves it closed.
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
    // Selection stops at both ends and does not wrap. Stepping on from index 5 stays on "salt",
    // and stepping back from index 0 stays on "Alpha".
    box->GetMenu()->SelectIndex(5);
    box->GetMenu()->SelectNext();
    EXPECT_EQ(u"salt", std::u16string(box->GetMenu()->GetSelectedText().CStr()));
    box->GetMenu()->SelectIndex(0);
    box->GetMenu()->SelectPrevious();
    EXPECT_EQ(u"Alpha", std::u16string(box->GetMenu()->GetSelectedText().CStr()));
    // The selection is still "Alpha" from the step above. Enter therefore replaces the typed
    // "alpi" with it and does not look for "alpine", the one entry that begins that way.
    Type(box, AutoCompleteBox::kEntry, u"alpi", AutoCompleteBox::kKeyEnter);
    EXPECT_EQ(u"Alpha", Shown(box->FindChild(AutoCompleteBox::kEntry))) << "enter accepts the selection";
}

// ---- Three-level chooser ----

class Chooser : public DeveloperPanels {
protected:
    ThreeLevelChooserPanel* MakePanel()
    {
        // Answers every key with a text element, so the fake's MakeListRow, which asks with key 0,
        // gets a row here too.
        services.mapped = [this](std::uint32_t, UIElementID id) -> UIElement* { return TextItem(id); };
        ElementDesc desc = Desc(0xC60, ThreeLevelChooserPanel::kClassId, 300, 300);
        // Built through MenuDesc so that the menu has its popup, list and item kinds and can hold
        // entries. The test with an incomplete layout uses a bare menu instead.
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
        // An index past the end selects nothing but still sends the selection message. Both lists
        // must exist in the layout, as the lookup is not checked.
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
    // The item is selected first and the menu message is sent by hand, so the panel reads the
    // choice from the menu when the message arrives.
    menu->SelectItem(menu->GetItem(1), false);
    Send(panel, ThreeLevelChooserPanel::kMenuChoice, ThreeLevelChooserPanel::kMenu);
    EXPECT_EQ(0x71000002u, panel->GetFirstId());
    // A menu choice alone is not enough: this press adds no line to the log, because the first
    // list has no choice yet.
    Send(panel, ThreeLevelChooserPanel::kPress, ThreeLevelChooserPanel::kConfirm);
    // The second list is chosen before the first on purpose. The id is kept but not reported,
    // since there is no second-level id to go with it. The later first-list choice then logs
    // "first 72000001" followed by "second 72000001 73000002".
    Choose(panel, ThreeLevelChooserPanel::kSecondList, 1);
    Choose(panel, ThreeLevelChooserPanel::kFirstList, 0);
    Send(panel, ThreeLevelChooserPanel::kPress, ThreeLevelChooserPanel::kConfirm);
    EXPECT_EQ((std::vector<std::string>{"lists 71000002", "first 72000001", "second 72000001 73000002",
                                        "confirm 71000002 72000001 73000002"}),
              services.calls)
        << "a first-list choice with a third id already chosen reports both";
    // Choosing another menu entry makes the old ids meaningless for the new lists, so both go back
    // to kUnset.
    menu->SelectItem(menu->GetItem(0), false);
    Send(panel, ThreeLevelChooserPanel::kMenuChoice, ThreeLevelChooserPanel::kMenu);
    EXPECT_EQ(ThreeLevelChooserPanel::kUnset, panel->GetSecondId());
    EXPECT_EQ(ThreeLevelChooserPanel::kUnset, panel->GetThirdId()) << "a new menu choice resets the later steps";
}

// A panel made once the player is in the world (a window opened there) hears no login: it takes
// the player's two texts at once.
TEST_F(Chooser, aPanelMadeInTheWorldShowsThePlayersTextsWithoutALogin)
{
    // The player has to exist before the panel is built, because the test sends no login notice
    // that could tell the panel later.
    services.player = entities->Make(0x50000001);
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    StringInfo first, second;
    first.SetLiteral(RefWString(u"North gate"), false);
    second.SetLiteral(RefWString(u"Second step"), false);
    // Both notices go out with the player as their source. The texts change only if the panel had
    // already tied itself to that entity while it was being built.
    ECM_Game32::SendNoticeToSource_10000277(AsNoticeEntity(services.player), &first);
    ECM_Game32::SendNoticeToSource_10000278(AsNoticeEntity(services.player), &second);
    EXPECT_EQ(u"North gate", Shown(panel->FindChild(ThreeLevelChooserPanel::kFirstText)));
    EXPECT_EQ(u"Second step", Shown(panel->FindChild(ThreeLevelChooserPanel::kSecondText)));
}

TEST_F(Chooser, aLayoutWithoutTheFiveChildrenFillsNothing)
{
    services.menuIds = {0x71000001};
    ElementDesc desc = Desc(0xC61, ThreeLevelChooserPanel::kClassId, 300, 300);
    // Only the menu is given. The one programmed menu id would otherwise make an entry, so a count
    // of 0 shows that the panel gives up before filling anything when other children are absent.
    desc.AddChild(Desc(ThreeLevelChooserPanel::kMenu, 4));
    auto* panel = Build<ThreeLevelChooserPanel>(desc);
    ASSERT_NE(panel, nullptr);
    auto* menu = static_cast<UIElement_Menu*>(panel->FindChild(ThreeLevelChooserPanel::kMenu)->IsA(4));
    EXPECT_EQ(0, menu->GetItemCount());
}

} // namespace developer_panels_test

// ---- World event panel ----

namespace developer_panels_test {

// Two float properties for event values. The second gets an extra definition flag in MakePanel,
// which is what should make its row read "(Read Only)".
constexpr PropertyID kEventValue = 0x22A40201, kEventLocked = 0x22A40202;

// Unlike the other panel fixtures, MakePanel here also creates the player, so a test can set event
// values on services.player only after calling it. The rows come from Rebuild, which takes three
// id arrays.
class WorldEvents : public DeveloperPanels {
protected:
    WorldEventPanel* MakePanel()
    {
        DefineProperty(WorldEventPanel::kRowEvent, PropertyType::UInt32);
        DefineProperty(WorldEventPanel::kRowEventCopy, PropertyType::UInt32);
        DefineProperty(kEventValue, PropertyType::Float);
        DefineProperty(kEventLocked, PropertyType::Float);
        DefineProperty(gameuiprop::kDisabled, PropertyType::Bool);
        MasterProperty::Get()->FindDefinition(kEventLocked)->flags |= PropertyDefinition::kFlag2;
        // Made before the build, so the panel has a player from the start and the button tests
        // depend on the selection alone.
        services.player = entities->Make(0x50000001);
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            return key == WorldEventPanel::kRowLayout ? TextItem(id) : nullptr;
        };
        ElementDesc desc = Desc(0xC60, WorldEventPanel::kClassId, 300, 300);
        desc.AddChild(Desc(WorldEventPanel::kList, 7, 300, 200));
        desc.AddChild(Desc(WorldEventPanel::kFilterInput, 16));
        for (UIElementID id : {WorldEventPanel::kIncrement, WorldEventPanel::kDecrement, WorldEventPanel::kReset,
                               WorldEventPanel::kForceActive, WorldEventPanel::kQuery}) {
            ElementDesc button = Desc(id, 9);
            // Each button carries an off and an on state under the ids the panel uses, so that it
            // can switch between the two looks.
            for (StateID look : {WorldEventPanel::kButtonOff, WorldEventPanel::kButtonOn}) {
                StateDesc state;
                state.stateId = look;
                button.AddState(state);
            }
            desc.AddChild(button);
        }
        return Build<WorldEventPanel>(desc);
    }
    static std::vector<std::u16string> Listed(WorldEventPanel* panel)
    {
        std::vector<std::u16string> out;
        for (std::int32_t i = 0; i < panel->GetList()->GetItemCount(); ++i) out.push_back(Shown(panel->GetList()->GetItem(i)));
        return out;
    }
    // Makes the row current and then sends the selection message, which is what lets the panel
    // remember the row and set up its buttons. The index is the place after sorting and filtering,
    // not the order given to Rebuild.
    static void Select(WorldEventPanel* panel, std::int32_t index)
    {
        panel->GetList()->SetCurrentItem(panel->GetList()->GetItem(index), false);
        Send(panel, WorldEventPanel::kSelectionChanged, WorldEventPanel::kList);
    }
};

TEST_F(WorldEvents, rowsShowIdValueAndStatusSortedByText)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    services.eventProperties = {{0x45000003, kEventValue}, {0x45000002, kEventLocked}};
    ASSERT_TRUE(SetFloat(services.player, kEventValue, 1.5f));
    ASSERT_TRUE(SetFloat(services.player, kEventLocked, 2.0f));
    // Event 0x45000002 is driven too, but it has a value whose property is flagged, so its row
    // reads "= 2.000000 (Read Only)". Event 0x45000004 is driven without a value and reads
    // "(Driven)", although it is also in the second array. Event 0x45000009 comes from the third
    // array alone and shows just its id.
    services.driven = {0x45000002, 0x45000004};
    panel->Rebuild({0x45000003, 0x45000001, 0x45000002, 0x45000004}, {0x45000001, 0x45000004}, {0x45000009});
    EXPECT_EQ(Listed(panel), (std::vector<std::u16string>{u"0x45000001 (Inactive)", u"0x45000002 = 2.000000 (Read Only)",
                                                          u"0x45000003 = 1.500000", u"0x45000004 (Driven)",
                                                          u"0x45000009"}))
        << "sorted by text; inactive only for an undriven listed id also in the second array";
    UIElement* row = panel->GetList()->GetItem(0);
    // The rows take the mouse while the list itself does not.
    EXPECT_NE(0u, row->GetFlags1() & WorldEventPanel::kRowFlag);
    EXPECT_NE(0u, row->GetFlags2() & UIElement::kF2MouseEnabled);
    EXPECT_EQ(0u, panel->GetList()->GetFlags2() & UIElement::kF2MouseEnabled);
}

TEST_F(WorldEvents, theFilterIgnoresBlanksAndCaseAndKeepsTheSelection)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    panel->Rebuild({0x45000001, 0x45000012, 0x45000002}, {}, {});
    // Index 1 is 0x45000002 although it was given last, since the rows are sorted by text. The
    // panel remembers the row's text, not its index, which is what lets the selection survive
    // filtering and a new list.
    Select(panel, 1);
    EXPECT_EQ(panel->GetRememberedSelection(), u"0x45000002");
    Type(panel, WorldEventPanel::kFilterInput, u"  \t ");
    EXPECT_EQ(3u, Listed(panel).size()) << "a filter of blanks matches every row";
    // Trimmed and without regard to case, this is "0x4500000" with five zeros after the 5.
    // 0x45000012 has only four there, so it drops out while the other two remain.
    Type(panel, WorldEventPanel::kFilterInput, u" 0X4500000 ");
    EXPECT_EQ(Listed(panel), (std::vector<std::u16string>{u"0x45000001", u"0x45000002"}));
    EXPECT_EQ(Shown(panel->GetList()->GetCurrentItem()), u"0x45000002") << "the remembered row is selected again";
    // The row moves from index 1 to index 0 in the new list, so going back to the old index would
    // miss it.
    panel->Rebuild({0x45000002}, {}, {});
    EXPECT_EQ(Shown(panel->GetList()->GetCurrentItem()), u"0x45000002") << "and after a new list";
}

TEST_F(WorldEvents, buttonsSendTheCommandsForTheSelectedEvent)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    services.toggles = {0x45000001};
    services.driven = {0x45000002};
    panel->Rebuild({0x45000001, 0x45000002}, {}, {});
    Send(panel, WorldEventPanel::kClick, WorldEventPanel::kIncrement);
    EXPECT_TRUE(services.calls.empty()) << "nothing without a selection";
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(WorldEventPanel::kQuery)));
    Select(panel, 0);
    // A toggle event relabels the increment button as "Set True". Selecting the other event below
    // must bring back "Increment".
    EXPECT_EQ(Shown(panel->FindChild(WorldEventPanel::kIncrement)), u"Set True");
    EXPECT_FALSE(IsElementDisabled(panel->FindChild(WorldEventPanel::kIncrement)));
    EXPECT_FALSE(IsElementDisabled(panel->FindChild(WorldEventPanel::kQuery)));
    // Each changing command is followed by a refresh, while query only sends its chat line. The
    // refresh button logs "refresh off" alone, which accounts for the last entry of the log.
    for (UIElementID id : {WorldEventPanel::kIncrement, WorldEventPanel::kDecrement, WorldEventPanel::kReset,
                           WorldEventPanel::kQuery, WorldEventPanel::kForceActive, WorldEventPanel::kRefresh})
        Send(panel, WorldEventPanel::kClick, id);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"chat /worldevent increment 0x45000001", "refresh off",
                                                        "chat /worldevent decrement 0x45000001", "refresh off",
                                                        "chat /worldevent reset 0x45000001", "refresh off",
                                                        "chat /worldevent query 0x45000001",
                                                        "chat /worldevent forceactive 0x45000001", "refresh off",
                                                        "refresh off"}));
    Select(panel, 1);
    EXPECT_EQ(Shown(panel->FindChild(WorldEventPanel::kIncrement)), u"Increment");
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(WorldEventPanel::kIncrement))) << "a driven event's buttons are off";
}

} // namespace developer_panels_test

// ---- Web request panel ----

namespace developer_panels_test {

// Runs the panel against a real ClientNetService whose outgoing messages are caught by a sink, so
// that tests can check message types and bodies. Script answers and account values still come from
// the programmed services.
class WebRequests : public DeveloperPanels {
protected:
    void SetUp() override
    {
        DeveloperPanels::SetUp();
        // Dialogs are reset on both sides of a test, so that a prompt left open by one cannot take
        // part in the next.
        ResetUIDialogs();
        DefineProperty(gameuiprop::kDisabled, PropertyType::Bool);
        DefineProperty(dialogprop::kKind, PropertyType::Enum);
        DefineProperty(dialogprop::kPromptText7, PropertyType::StringInfo);
        DefineProperty(dialogprop::kPromptAnswer, PropertyType::StringInfo);
        DefineProperty(dialogprop::kPromptFocus, PropertyType::Bool);
        DefineProperty(WebRequestPanel::kGetRequest, PropertyType::String);
        DefineProperty(WebRequestPanel::kPostRequest, PropertyType::String);
        DefineProperty(WebRequestPanel::kStatus, PropertyType::Int);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // service that has no connection.
        ASSERT_TRUE(service.CreateConnection());
    }
    void TearDown() override
    {
        ResetUIDialogs();
        DeveloperPanels::TearDown();
    }
    WebRequestPanel* MakePanel()
    {
        ElementDesc desc = Desc(0xC70, WebRequestPanel::kClassId, 300, 300);
        for (UIElementID id : {WebRequestPanel::kLinked, WebRequestPanel::kStatusText, WebRequestPanel::kStatusLine,
                               WebRequestPanel::kGetText, WebRequestPanel::kPostText})
            desc.AddChild(Desc(id, 16));
        for (UIElementID id : {WebRequestPanel::kTokenButton, WebRequestPanel::kPurchaseButton, WebRequestPanel::kGrantButton,
                               WebRequestPanel::kBalanceButton, WebRequestPanel::kInfoButton, WebRequestPanel::kLinkButton,
                               WebRequestPanel::kSendGet, WebRequestPanel::kSendPost, WebRequestPanel::kAddGet,
                               WebRequestPanel::kAddPost})
            desc.AddChild(Desc(id, 9));
        return Build<WebRequestPanel>(desc);
    }
    // Stands in for the user closing the prompt by handing the answer to the panel under its
    // pending request number. A prompt should be open at that point, because the number is read
    // from the panel.
    static void Answer(WebRequestPanel* panel, const char16_t* text)
    {
        PropertyCollection reply;
        StringInfo answer;
        answer.SetLiteral(RefWString(text), false);
        reply.SetStringInfo(dialogprop::kPromptAnswer, answer);
        panel->OnPromptClosed(panel->GetPendingRequest(), reply);
    }
    // Reading through the map's brackets adds an empty entry when the property is absent, so after
    // this call AccountValue finds the property.
    std::string Account(PropertyID id) { return FakeServices::Narrow(services.account[id]); }

    // Declared ahead of the service, so the sink is built before it and outlives it.
    eventmsgtest::SinkScope sink;
    ClientNetService service{false};
};

TEST_F(WebRequests, enteredParametersAreEncodedAndJoinedOnce)
{
    struct Case {
        const char16_t* current;
        const char16_t* entered;
        const char16_t* joined;
    } cases[] = {
        {u"", u"a=1&&b=x y", u"a=1&b=x%20y"},
        {u"q=0", u"a=1", u"q=0&a=1"},
        {u"", u"=v&k", u"%3dv&k"},
        {u"q=0", u"&&", u"q=0&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(WebRequestPanel::JoinParameters(RefWString(c.current), RefWString(c.entered)).CStr()),
                  std::u16string(c.joined))
            << FakeServices::Narrow(RefWString(c.entered));
}

TEST_F(WebRequests, thePromptAppendsStoresAndSendsTheRequestText)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // Stores an empty text and not nothing, so the first send finds a request and has to decide
    // against sending it because it is empty.
    services.account[WebRequestPanel::kGetRequest] = RefWString(u"");
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kSendGet);
    EXPECT_TRUE(sink.sink->sent.empty()) << "an empty request is not sent";
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kAddGet);
    const std::uint32_t request = panel->GetPendingRequest();
    ASSERT_NE(0u, request);
    // While the first prompt is open, the other add button is ignored. The answer below therefore
    // goes to the GET text and not to the POST text.
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kAddPost);
    EXPECT_EQ(request, panel->GetPendingRequest()) << "a second prompt waits for the first";
    EXPECT_EQ(WebRequestPanel::Kind::Get, panel->GetPendingKind());
    // One answer does three things: it clears the pending number, stores the encoded text in the
    // account and sends one message. The send button then adds a second message of another type.
    Answer(panel, u"item=7&&name=a b");
    EXPECT_EQ(0u, panel->GetPendingRequest());
    EXPECT_EQ(Account(WebRequestPanel::kGetRequest), "item=7&name=a%20b");
    ASSERT_EQ(1u, sink.sink->sent.size());
    EXPECT_EQ(0x30000028u, sink.sink->sent[0].typeId);
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kSendGet);
    ASSERT_EQ(2u, sink.sink->sent.size());
    EXPECT_EQ(0x30000029u, sink.sink->sent[1].typeId);
    // The expected body is five bytes long, so the 17-character request text cannot be in it.
    EXPECT_EQ(sink.sink->sent[1].body, testsupport::HexBytes("00  8B 3E 00 10"));
}

TEST_F(WebRequests, buttonsFollowTheScriptsAndThePlayer)
{
    services.webAllowed = true;
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(WebRequestPanel::kGrantButton))) << "no player yet";
    EXPECT_FALSE(IsElementDisabled(panel->FindChild(WebRequestPanel::kTokenButton)));
    EXPECT_EQ(Shown(panel->FindChild(WebRequestPanel::kStatusLine)), u"Unknown");
    services.player = entities->Make(0x50000001);
    // The player was set after the build, and the panel looks again only when it hears that the
    // login has finished. That is why the grant button turns on here.
    panel->RecvNotice_LoginFinished();
    EXPECT_FALSE(IsElementDisabled(panel->FindChild(WebRequestPanel::kGrantButton)));
    services.webStatus = 3;
    PropertyValue status(WebRequestPanel::kStatus);
    // The same empty value is passed as both old and new. The line still shows State3, so the
    // panel takes the number from the services and uses this call only as a signal.
    panel->OnPropertyChanged(nullptr, status, status);
    EXPECT_EQ(Shown(panel->FindChild(WebRequestPanel::kStatusLine)), u"Linked (State3)");

    services.webTexts[0x09E80006] = RefWString(u"a=1&b=2");
    services.webTexts[0x09E80039] = RefWString(u"1200 points");
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kLinkButton);
    // The text is broken up for reading, with two line breaks put before the "&" that starts the
    // next parameter.
    EXPECT_EQ(Shown(panel->FindChild(WebRequestPanel::kStatusText)), u"a=1\n\n&b=2");
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kBalanceButton);
    EXPECT_EQ(Shown(panel->FindChild(WebRequestPanel::kStatusText)), u"1200 points");
    // webTexts has no entry for this button's call, so the query fails and the balance text stays
    // in place.
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kInfoButton);
    EXPECT_EQ(Shown(panel->FindChild(WebRequestPanel::kStatusText)), u"1200 points") << "an unavailable script changes nothing";
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kGrantButton);
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kPurchaseButton);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"chat /webstore grantpoints 10000", "purchase"}));
    // These two go out as network messages and not as script calls. They are the first messages of
    // the test, so the sink holds exactly two.
    Send(panel, WebRequestPanel::kClick, WebRequestPanel::kTokenButton);
    Send(panel, WebRequestPanel::kLinkedChoice, WebRequestPanel::kLinked, 0, panel->FindChild(WebRequestPanel::kLinked));
    ASSERT_EQ(2u, sink.sink->sent.size());
    EXPECT_EQ(0x3000001Cu, sink.sink->sent[0].typeId);
    EXPECT_EQ(0x3000001Du, sink.sink->sent[1].typeId);

    // The scripts' refusal outweighs the player: the grant button goes off again although the
    // player is still there.
    services.webAllowed = false;
    panel->UpdateChildren();
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(WebRequestPanel::kTokenButton)));
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(WebRequestPanel::kGrantButton)));
}

} // namespace developer_panels_test

// ---- Entity inspector ----

namespace developer_panels_test {

// Properties for the inspected sets. kTags is an array with kNamed entries, and kUnnamed is left
// without a name to show what is listed in that case.
constexpr PropertyID kHealth = 0x22A40301, kTags = 0x22A40302, kNamed = 0x22A40303, kUnnamed = 0x22A40304;

// The inspector is fed by calling its sections and notices directly with prepared property
// collections. The result is read back as one line of text per row.
class Inspector : public DeveloperPanels {
protected:
    EntityInspectorPanel* MakePanel()
    {
        DefineProperty(kHealth, PropertyType::Int);
        DefineProperty(kTags, PropertyType::Array);
        DefineProperty(kNamed, PropertyType::Int);
        DefineProperty(kUnnamed, PropertyType::Int);
        DefineProperty(EntityInspectorPanel::kDescription, PropertyType::StringInfo);
        DefineProperty(gameuiprop::kDisabled, PropertyType::Bool);
        MasterProperty::Get()->Names().SetName(kHealth, RefString("Health"));
        MasterProperty::Get()->Names().SetName(kTags, RefString("Tags"));
        MasterProperty::Get()->Names().SetName(kNamed, RefString("Level"));
        // Result rows are bare text elements, so what a row holds is read from its label property
        // and text.
        services.mapped = [this](std::uint32_t key, UIElementID id) -> UIElement* {
            return key == EntityInspectorPanel::kRowLayout ? TextItem(id) : nullptr;
        };
        ElementDesc desc = Desc(0xC80, EntityInspectorPanel::kClassId, 400, 400);
        for (UIElementID id : {EntityInspectorPanel::kIdText, EntityInspectorPanel::kDescriptionText,
                               EntityInspectorPanel::kNameText, EntityInspectorPanel::kQueryInput,
                               EntityInspectorPanel::kFilterInput})
            desc.AddChild(Desc(id, 16));
        desc.AddChild(Desc(EntityInspectorPanel::kQueryButton, 9));
        desc.AddChild(Desc(EntityInspectorPanel::kResultList, 10, 400, 300));
        return Build<EntityInspectorPanel>(desc);
    }
    // Every row's filter text (its path and own text), in list order.
    static std::vector<std::string> Rows(EntityInspectorPanel* panel)
    {
        std::vector<std::string> out;
        panel->GetList()->Layout();
        for (std::int32_t i = 0; i < panel->GetList()->GetItemCount(); ++i) {
            StringInfo label;
            RefWString text;
            // A row without a label adds an empty string and is not skipped, so the size of the
            // result always equals the number of items.
            if (panel->GetList()->GetItem(i)->GetStringInfoProperty(gameuiprop::kItemLabel, label)) label.GetText(text, false);
            out.push_back(FakeServices::Narrow(text));
        }
        return out;
    }
    static PropertyValue Int(PropertyID id, std::int32_t value)
    {
        PropertyValue v(id);
        v.SetInt(value);
        return v;
    }
};

// Without a group name table every property is listed under its id.
TEST_F(Inspector, sectionsGroupPropertiesAndNumberListEntries)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // The properties are added as 0x22A40301, 0x22A40304 and then 0x22A40302, but the rows are
    // expected in ascending id order.
    PropertyCollection set;
    set.Set(Int(kHealth, 40));
    set.Set(Int(kUnnamed, 1));
    PropertyValue tags(kTags);
    tags.Append(Int(kNamed, 3));
    tags.Append(Int(kNamed, 4));
    set.Set(tags);
    panel->AddSection(u"Client Entity Instance (local)", &set);
    const std::vector<std::string> rows = Rows(panel);
    // Each label repeats the path above it, so filtering for a section or group name also finds
    // the rows inside. Array entries take their own property's name and a zero-based number:
    // "Level [0] 3" and "Level [1] 4". That makes nine rows: the section, three groups, three
    // properties and two entries.
    const std::vector<std::string> expected = {
        "Client Entity Instance (local)",
        "Client Entity Instance (local) Unknown Group [0x22A40301]",
        "Client Entity Instance (local) Unknown Group [0x22A40301] Health 40",
        "Client Entity Instance (local) Unknown Group [0x22A40302]",
        "Client Entity Instance (local) Unknown Group [0x22A40302] Tags",
        "Client Entity Instance (local) Unknown Group [0x22A40302] Tags Level [0] 3",
        "Client Entity Instance (local) Unknown Group [0x22A40302] Tags Level [1] 4",
        "Client Entity Instance (local) Unknown Group [0x22A40304]",
        "Client Entity Instance (local) Unknown Group [0x22A40304] <unknown> 1",
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(Inspector, anEntityAnswerFillsTheTextsAndAccountSectionsOnlyForThePlayer)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    services.player = entities->Make(0x50000001);
    PropertyCollection empty, described;
    StringInfo description;
    description.SetLiteral(RefWString(u"A sturdy crate"), false);
    described.SetStringInfo(EntityInspectorPanel::kDescription, description);
    // The id is not the player's, so six sections appear. The description adds a group row and a
    // value row, making 8.
    panel->RecvNotice_100000C5(0x60000002, &empty, &empty, &described, &empty, &empty, &empty, &empty, &empty);
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kIdText)), u"0x0000000060000002");
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kNameText)), u"<unknown>");
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kDescriptionText)), u"A sturdy crate");
    EXPECT_EQ(8u, Rows(panel).size()) << "six sections, no account sections for another entity, and the description "
                                         "property with its value under the client class";
    // Again 8, but counted differently: the same six sections plus two account sections, with no
    // description rows. A panel that added to the old answer would show 16.
    panel->RecvNotice_100000C5(services.player->instanceID, &empty, &empty, &empty, &empty, &empty, &empty, &empty, &empty);
    EXPECT_EQ(8u, Rows(panel).size());
    // An answer without a description must overwrite the text of the one before, or the crate's
    // description would appear under the player.
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kDescriptionText)), u"<unknown>");
    // This answer names no entity, so the id text says so, and its two collections give two
    // sections.
    panel->RecvNotice_10000141(&description, &empty, &empty);
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kIdText)), u"Unrecognized Singleton");
    EXPECT_EQ(2u, Rows(panel).size());
}

TEST_F(Inspector, enterInTheQuerySendsItTrimmedAndClearsTheFilter)
{
    auto* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    Type(panel, EntityInspectorPanel::kFilterInput, u"health");
    // The filter text is read through a static call, without naming a panel.
    EXPECT_EQ(std::u16string(EntityInspectorPanel::GetFilterText().CStr()), u"health");
    Type(panel, EntityInspectorPanel::kQueryInput, u"  target \n", EntityInspectorPanel::kEnterKey);
    EXPECT_TRUE(services.calls.empty()) << "no query without a player";
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kFilterInput)), u"");
    EXPECT_EQ(Shown(panel->FindChild(EntityInspectorPanel::kQueryInput)), u"") << "the input empties in every case";
    services.player = entities->Make(0x50000001);
    // The text has to be typed again because the first Enter emptied the input although nothing
    // was sent. Outer blanks and the line break are trimmed, which leaves "inspect target".
    Type(panel, EntityInspectorPanel::kQueryInput, u"  target \n", EntityInspectorPanel::kEnterKey);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"inspect target"}));
    // The button stays off from sending the query until an answer arrives, so a second query
    // cannot be started with it in between. The answer below enables it even though its
    // description is null.
    EXPECT_TRUE(IsElementDisabled(panel->FindChild(EntityInspectorPanel::kQueryButton)));
    PropertyCollection empty;
    panel->RecvNotice_10000141(nullptr, &empty, &empty);
    EXPECT_FALSE(IsElementDisabled(panel->FindChild(EntityInspectorPanel::kQueryButton))) << "an answer enables it";
}

} // namespace developer_panels_test
