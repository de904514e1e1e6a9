// The record panel: only records of its own kind listed, the remembered record selected again,
// the level box filled from the record's levels and the player's, the action button's reason
// and the perform request, and the level box's digits read with saturation.
#include "../../blocks/stats/StatViewsFixture.h"
#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"

#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/ui/records/list/RecordList.h"
#include "game/client/ui/records/list/RecordListEntry.h"
#include "game/client/ui/records/list/RecordListPanel.h"
#include "game/client/ui/records/list/RecordListScripts.h"

namespace statviews_test {

namespace rp = recordpanels;

// Takes the place of the game's scripts with answers a test can set through the public fields, and
// records what the panel asks for, performs and shows.
class PanelScripts final : public rp::RecordListScripts {
public:
    // The level is what PlayerLevel reports, check is the refusal reason with 0 for none, and
    // preferred is the first option the menus aim for.
    std::uint32_t level = 20, check = 0, preferred = 0;
    std::vector<DID> performed;
    std::vector<std::uint32_t> shown;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lastRequest;
    bool MarkerShown(DID, const rp::RecordEntryData::ParameterTable&) override { return false; }
    bool BlockingText(DID, std::uint32_t, StringInfo&) override { return false; }
    bool RecordFlag(DID) override { return false; }
    std::uint32_t Check(const PrivateEncounterInfo& request) override
    {
        // Cleared on each call, so lastRequest describes the latest check alone however often the
        // panel refreshed its button before.
        lastRequest.clear();
        for (auto it = request.attributes.Begin(); it != request.attributes.End(); ++it)
            lastRequest.emplace_back(it->key, it->value);
        return check;
    }
    bool Perform(const PrivateEncounterInfo& request) override
    {
        performed.push_back(request.GetEncounter());
        return true;
    }
    std::uint32_t PreferredFirstOption() override { return preferred; }
    // Derived from the id alone, so a test can work out the expected sort value without asking the
    // script.
    std::uint32_t SortValue(DID record) override { return record & 0xFF; }
    bool BlockingValueText(std::uint32_t value, StringInfo& out) override
    {
        // Only reason 3 has a text. For another reason, such as the 8 a test sets through check,
        // the panel has to fall back to its own text for unknown reasons.
        if (value != 3) return false;
        out.SetLiteral(RefWString(u"THREE"), false);
        return true;
    }
    void ShowBlockingValue(std::uint32_t value) override { shown.push_back(value); }
    // Accepts the level key and nothing else, so a request carries exactly one parameter. The 0x60
    // that ParameterKey gives for other parameters is turned down here.
    bool TakesParameter(DID, std::uint32_t key) override { return key == kLevelKey; }
    std::uint32_t ParameterKey(Parameter which) override { return which == Parameter::Level ? kLevelKey : 0x60; }
    std::uint32_t PlayerLevel(const WorldEntity*) override { return level; }

    static constexpr std::uint32_t kLevelKey = 0x51;
};

// Sets up texts, an entry layout and scripts, then lets tests create records, build the panel and
// feed it entries through Rebuild. Select and Send play the part of the user.
class RecordListPanelTest : public StatViews {
protected:
    using P = rp::RecordListPanel;
    static constexpr DID kTexts = 0x25000081, kLevelTexts = 0x2500004A, kEntryLayout = 0x21000C10;

    void SetUp() override
    {
        StatViews::SetUp();
        controltest::AddControlProperties();
        services.mapped[P::kTextTable] = kTexts;
        services.mapped[P::kLevelTable] = kLevelTexts;
        AddEntry(services.Table(kTexts), P::kReadyToken, {u"GO"});
        AddEntry(services.Table(kTexts), P::kUnknownReasonToken, {u"NO"});
        // The text has the level as its one variable. It must come out as the bare number, since
        // the panel reads the box back as digits: level 12 has to show as "12".
        AddEntry(services.Table(kLevelTexts), P::kLevelToken, {u"", u""}, {P::kLevelVariable});
        Define({{rp::RecordListEntry::kNameProperty, PropertyType::StringInfo}, {P::kLowLevel, PropertyType::Int},
                {P::kHighLevel, PropertyType::Int}, {P::kKind, PropertyType::Enum}, {P::kUsesPlayerLevel, PropertyType::Bool},
                {P::kSortValue, PropertyType::Int}, {rp::RecordListEntry::kHiddenFlag, PropertyType::Bool},
                {rp::RecordListEntry::kBlockedFlag, PropertyType::Bool}, {rp::RecordListEntry::kOwnFlagProperty, PropertyType::Bool}, {buttonprop::kDisabled, PropertyType::Bool}});
        // The template for a list row lives in a layout of its own, which the panel reaches
        // through the mapped key kEntryLayout and not through its own description.
        ElementDesc entry = MakeDesc(P::kEntryElement, rp::RecordListEntry::kClassId, 0, 0, 200, 20);
        for (UIElementID text : {rp::RecordListEntry::kName, rp::RecordListEntry::kLevel})
            entry.AddChild(MakeDesc(text, 16, 0, 0, 100, 20));
        layouts.Add(kEntryLayout)->AddElement(entry);
        MapKeys({{P::kEntryLayout, kEntryLayout}}, {});
        // Installed for the whole program, not for one panel, so it has to be in place before a
        // test builds one.
        rp::SetRecordListScripts(&scripts);
        player = entities.Make(0x0200000000000073ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // Taken out before the fixture goes away: the scripts object is a member, and the
        // registered pointer would otherwise outlive it.
        rp::SetRecordListScripts(nullptr);
        StatViews::TearDown();
    }
    static DID Did(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(69) + 0x700 + n; }
    // Creates a record under the nth id. A negative low or high leaves that level unset, and
    // usesPlayerLevel is written only when true, so a record can lack these properties altogether.
    DID Record(std::uint32_t n, std::uint32_t kind, std::int32_t low, std::int32_t high, bool usesPlayerLevel = false)
    {
        const DID did = Did(n);
        PropertyCollection values;
        StringInfo name;
        name.SetLiteral(RefWString(u"R"), false);
        values.SetStringInfo(rp::RecordListEntry::kNameProperty, name);
        values.SetEnum(P::kKind, kind);
        if (low >= 0) values.SetInt(P::kLowLevel, low);
        if (high >= 0) values.SetInt(P::kHighLevel, high);
        if (usesPlayerLevel) values.SetBool(P::kUsesPlayerLevel, true);
        proptest::PropertyObjectStub stub(did);
        entities.PutObject(did, stub);
        // The values the panel reads sit under the mapped property object id, not under the
        // record's own id, so both entries are needed.
        entities.PutDataObject(MapToPropertyObjectDID(did), values);
        return did;
    }
    // This name hides the StatViews helper of the same name in derived fixtures, so property
    // values have to be written as StatViews::Value there.
    static rp::RecordEntryData Value(DID record, std::uint32_t blocking = 0)
    {
        rp::RecordEntryData data;
        data.record = record;
        data.blocking = blocking;
        return data;
    }
    P* Make()
    {
        ElementDesc desc = MakeDesc(0x7C00, P::kClassId, 0, 0, 400, 300);
        // The panel is of kind 1; records made with another kind must not reach its list.
        desc.properties.SetEnum(P::kKind, 1);
        desc.AddChild(MakeDesc(P::kList, rp::RecordList::kClassId, 0, 0, 200, 300));
        ElementDesc box = MakeDesc(P::kLevelBox, 16, 210, 0, 60, 20);
        ElementDesc action = MakeDesc(P::kActionButton, 9, 210, 30, 60, 20);
        // Box and button both declare the open and the fixed state, so tests can see the panel
        // switch between them.
        for (StateID state : {P::kOpen, P::kFixed}) {
            StateDesc s;
            s.stateId = state;
            box.AddState(s);
            action.AddState(s);
        }
        desc.AddChild(box);
        desc.AddChild(action);
        desc.AddChild(MakeDesc(P::kExtraButton, 9, 210, 30, 60, 20));
        desc.AddChild(MakeDesc(P::kChanceText, 16, 210, 60, 60, 20));
        return dynamic_cast<P*>(world.Build(desc));
    }
    static rp::RecordList* ListOf(P* panel) { return dynamic_cast<rp::RecordList*>(panel->FindDescendant(P::kList)); }
    static std::vector<DID> Listed(P* panel)
    {
        std::vector<DID> out;
        rp::RecordList* list = ListOf(panel);
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
            out.push_back(dynamic_cast<rp::RecordListEntry*>(list->GetItem(i))->GetRecord().record);
        return out;
    }
    static std::u16string TextOf(P* panel, UIElementID id)
    {
        auto* text = dynamic_cast<UIElement_Text*>(panel->FindDescendant(id));
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    // Changes the current item and then hands the panel the message directly, so the panel has
    // finished reacting when the call returns.
    static void Select(P* panel, std::int32_t index)
    {
        rp::RecordList* list = ListOf(panel);
        list->SetCurrentItem(list->GetItem(index), false);
        UIMessage changed;
        changed.type = P::kSelectionChanged;
        changed.target = list;
        changed.targetId = P::kList;
        panel->HandleMessage(changed);
    }
    static void Send(P* panel, std::uint32_t type, UIElementID from)
    {
        UIMessage message;
        message.type = type;
        message.target = from == P::kList ? static_cast<UIElement*>(ListOf(panel)) : panel->FindDescendant(from);
        message.targetId = from;
        panel->HandleMessage(message);
    }

    PanelScripts scripts;
    WorldEntity* player = nullptr;
};

TEST_F(RecordListPanelTest, onlyRecordsOfItsOwnKindAreListedAndTheRememberedOneIsSelectedAgain)
{
    // Records a and c are of kind 1 and b is of kind 2. b stands between them in the list, so a
    // filter that merely stopped at the first foreign record would lose c.
    const DID a = Record(1, 1, 5, 9), b = Record(2, 2, 5, 9), c = Record(3, 1, 10, 10);
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsReady());
    panel->Rebuild({Value(a), Value(b), Value(c)});
    EXPECT_EQ(Listed(panel), (std::vector<DID>{a, c}));
    EXPECT_EQ(panel->GetSelectedRecord(), a) << "without a remembered record the first entry";
    std::int32_t sortValue = 0;
    EXPECT_TRUE(ListOf(panel)->GetItem(1)->GetIntProperty(P::kSortValue, sortValue));
    EXPECT_EQ(sortValue, static_cast<std::int32_t>(c & 0xFF)) << "the sort script's value";
    // The second entry is chosen on purpose: the fallback is the first, so only a remembered
    // choice can bring c back after the next Rebuild.
    Select(panel, 1);
    EXPECT_EQ(panel->GetSelectedRecord(), c);
    panel->Rebuild({Value(a), Value(c)});
    EXPECT_EQ(panel->GetSelectedRecord(), c) << "the remembered record is selected again";
    // With b alone nothing passes the filter, and the selection has to become InvalidDID instead
    // of keeping c.
    panel->Rebuild({Value(b)});
    EXPECT_TRUE(Listed(panel).empty()) << "records of another kind only: the list is empty";
    EXPECT_EQ(panel->GetSelectedRecord(), InvalidDID);
}

TEST_F(RecordListPanelTest, theLevelBoxFollowsTheRecordsLevelsAndThePlayers)
{
    struct Case {
        const char* what;
        std::int32_t low, high;
        bool usesPlayerLevel;
        std::uint32_t playerLevel;
        std::u16string text;
        StateID state;
    };
    // The box shows the player's level held within the record's range: level 20 gives 25 for 25 to
    // 40, 15 for 5 to 15, and 20 for 5 to 40. It is fixed when low equals high or the record uses
    // the player's level, and open otherwise.
    const Case cases[] = {
        {"one level fixes the box", 12, 12, false, 20, u"12", P::kFixed},
        {"the player's level when the record asks for it", 1, 50, true, 20, u"20", P::kFixed},
        {"a player below the range gets the lowest", 25, 40, false, 20, u"25", P::kOpen},
        {"a player above the range gets the highest", 5, 15, false, 20, u"15", P::kOpen},
        {"a player inside the range keeps his level", 5, 40, false, 20, u"20", P::kOpen},
    };
    // Incremented before use, so the cases take the records 11 to 15 and none reads the values of
    // the case before.
    std::uint32_t n = 10;
    for (const Case& c : cases) {
        // Has to be set before Rebuild, which fills the box for the first entry.
        scripts.level = c.playerLevel;
        const DID record = Record(++n, 1, c.low, c.high, c.usesPlayerLevel);
        P* panel = Make();
        panel->Rebuild({Value(record)});
        EXPECT_EQ(TextOf(panel, P::kLevelBox), c.text) << c.what;
        EXPECT_EQ(panel->FindDescendant(P::kLevelBox)->GetState(), c.state) << c.what;
        // Reads the number back from the box, which ties the text shown to the value that goes
        // into a request.
        EXPECT_EQ(panel->LevelBoxValue(), std::stoul(std::string(c.text.begin(), c.text.end()))) << c.what;
        panel->DestroyLater();
    }
}

// Follows the button through three situations: a record free to perform, one blocked by its own
// entry, and one refused by the check script.
TEST_F(RecordListPanelTest, theActionButtonShowsTheReasonAndPerformingRunsOrShowsIt)
{
    // Both records span levels 5 to 9 while the player is at 20, so the box holds 9, and that is
    // the level expected in the request.
    const DID open = Record(1, 1, 5, 9), blocked = Record(2, 1, 5, 9);
    P* panel = Make();
    // The blocking word 3 belongs to the entry, so the second record is blocked even though the
    // check script reports 0.
    panel->Rebuild({Value(open), Value(blocked, 3)});
    UIElement* button = panel->FindDescendant(P::kActionButton);
    // A button takes the disabled state (18) as its disabled switch.
    auto disabled = [button] { return button->IsPropertyTrue(buttonprop::kDisabled); };
    EXPECT_EQ(TextOf(panel, P::kActionButton), u"GO");
    EXPECT_FALSE(disabled());
    EXPECT_EQ(scripts.lastRequest, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{PanelScripts::kLevelKey, 9}}))
        << "the record takes the level parameter: the box's value";
    // Rebuild has already selected the first entry, so the click performs that record without a
    // Select.
    Send(panel, P::kClickMessage, P::kActionButton);
    EXPECT_EQ(scripts.performed, (std::vector<DID>{open}));

    Select(panel, 1);
    EXPECT_TRUE(disabled());
    EXPECT_EQ(TextOf(panel, P::kActionButton), u"THREE") << "the entry's blocking word is the reason";
    // The list can ask to perform too, past the disabled button. For a blocked record this must
    // show reason 3 and leave the performed list at its single earlier entry.
    Send(panel, P::kPerformRequest, P::kList);
    EXPECT_EQ(scripts.shown, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(scripts.performed.size(), 1u);

    Select(panel, 0);
    // Set after the selection, so the record is first shown as free and the refusal comes only
    // from the refresh below.
    scripts.check = 8;
    // The panel is not told when a script's answer changes, so the button has to be refreshed by
    // hand. Reason 8 has no text and gives "NO".
    panel->RefreshButton();
    EXPECT_EQ(TextOf(panel, P::kActionButton), u"NO") << "a reason without text";
    EXPECT_TRUE(disabled());
}

// The option menus: a value shows when the selected record allows it and the exclusion set the
// global settings name for that menu does not hold it; the preferred first option, or the
// nearest shown one, is chosen; the record's default second option fixes the second menu.
class RecordListPanelOptions : public RecordListPanelTest {
protected:
    static constexpr UIElementID kPopup = 0x7A10, kPopupList = 0x7A11, kItem = 0x7A12;
    static constexpr DID kSettings = 0x79000C30;
    // Used twice: the settings object names it as the first menu's set, and the entries carry
    // their excluded values under it. The two must match for an exclusion to take effect.
    static constexpr DID kFirstExclusionSet = 0x78000C31;
    static constexpr PropertyID kEntryValue = 0x7E96, kBag = 0x7E90;

    void SetUp() override
    {
        RecordListPanelTest::SetUp();
        Define({{P::kFirstValue, PropertyType::Enum}, {P::kSecondValue, PropertyType::Enum},
                {P::kAllowedFirst, PropertyType::Array}, {P::kAllowedSecond, PropertyType::Array},
                {P::kDefaults, PropertyType::Array}, {P::kDefaultFirst, PropertyType::Enum},
                {P::kDefaultSecond, PropertyType::Enum}, {P::kSettingsSets, PropertyType::Struct},
                {P::kFirstExclusions, PropertyType::UInt32}, {P::kSecondExclusions, PropertyType::UInt32},
                {kEntryValue, PropertyType::Enum}, {kBag, PropertyType::Struct}});
        // The global settings name the first menu's exclusion set.
        dbtest::DIDMapContent map10;
        // First link of the way to the exclusions: the key leads to the settings object, its
        // struct names the set, and the set's id picks the excluded values out of the entry.
        map10.dids1 = {{P::kSettingsKey, kSettings}};
        entities.PutStored(proptest::kMap10, dbtest::WriteDIDMap(proptest::kMap10, map10));
        PropertyCollection settings;
        // Only the first menu gets a set, so the second shows whatever the record allows,
        // whichever values a test excludes.
        settings.Set(Bag(P::kSettingsSets, {StatViews::Value(P::kFirstExclusions, &PropertyValue::SetUInt, std::uint32_t{kFirstExclusionSet})}));
        entities.PutDataObject(kSettings, settings);
        // The popup and the item template go into the world's layout, not into the panel, because
        // each menu refers to them by id.
        ElementDesc popup = MakeDesc(kPopup, 14, 0, 0, 100, 50);
        popup.AddChild(MakeDesc(kPopupList, UIElement_ListBox::kClassNumber, 0, 0, 100, 50));
        world.Layout()->AddElement(popup);
        world.Layout()->AddElement(MakeDesc(kItem, 16, 0, 0, 50, 10));
    }
    PropertyValue Values(PropertyID id, std::initializer_list<std::uint32_t> values)
    {
        PropertyValue list(id);
        for (std::uint32_t v : values) list.Append(StatViews::Value(kEntryValue, &PropertyValue::SetEnum, v));
        return list;
    }
    // Makes a record of kind 1 that allows the given first and second options. With defaultFor at
    // 0 it has no defaults list; with 4 and 3 it says that first option 4 brings second option 3.
    DID OptionRecord(std::uint32_t n, std::initializer_list<std::uint32_t> first, std::initializer_list<std::uint32_t> second,
                     std::uint32_t defaultFor = 0, std::uint32_t defaultSecond = 0)
    {
        const DID did = Record(n, 1, 5, 9);
        PropertyCollection values;
        StringInfo name;
        name.SetLiteral(RefWString(u"R"), false);
        // Name, kind and levels are set once more because this is a new collection, not an
        // extension of the one Record stored under the same id.
        values.SetStringInfo(rp::RecordListEntry::kNameProperty, name);
        values.SetEnum(P::kKind, 1);
        values.SetInt(P::kLowLevel, 5);
        values.SetInt(P::kHighLevel, 9);
        values.Set(Values(P::kAllowedFirst, first));
        values.Set(Values(P::kAllowedSecond, second));
        if (defaultFor != 0)
            values.Set(Array(P::kDefaults, {Bag(kBag, {StatViews::Value(P::kDefaultFirst, &PropertyValue::SetEnum, defaultFor),
                                                       StatViews::Value(P::kDefaultSecond, &PropertyValue::SetEnum, defaultSecond)})}));
        entities.PutDataObject(MapToPropertyObjectDID(did), values);
        return did;
    }
    // Builds the panel first and then the two menus as its children, since Make describes a panel
    // without them.
    P* MakeWithMenus()
    {
        P* panel = Make();
        for (UIElementID id : {P::kFirstMenu, P::kSecondMenu}) {
            ElementDesc desc = MakeDesc(id, UIElement_Menu::kClassNumber, 0, 0, 60, 20);
            // Each menu needs the ids of its popup, of the list within the popup and of the item
            // template before it is built.
            for (auto [property, value] : {std::pair{menuprop::kPopupId, kPopup}, std::pair{menuprop::kListId, kPopupList},
                                           std::pair{menuprop::kItemId, kItem}}) {
                PropertyValue word(property);
                word.SetInlineWord(value);
                desc.properties.Set(word);
            }
            ElementDesc withStates = desc;
            for (StateID state : {P::kOpen, P::kFixed}) {
                StateDesc look;
                look.stateId = state;
                withStates.AddState(look);
            }
            world.Build(withStates, panel);
        }
        // The panel finds its menus; the data set's enumerations name no values, so the items
        // are added here, as the menus would hold them.
        panel->UpdateChildren();
        for (UIElementID id : {P::kFirstMenu, P::kSecondMenu}) {
            // Both menus hold the values 1 to 6, more than any record here allows, so there are
            // always items the panel has to hide.
            for (std::uint32_t v = 1; v <= 6; ++v)
                if (UIElement* item = MenuOf(panel, id)->AppendItem(StringInfo()))
                    item->SetEnumProperty(id == P::kFirstMenu ? P::kFirstValue : P::kSecondValue, v);
            // The items were added after the menu was built, so the list is laid out here before a
            // test looks at them.
            MenuOf(panel, id)->GetList()->MarkLayoutNeeded();
            MenuOf(panel, id)->GetList()->Layout();
        }
        return panel;
    }
    static UIElement_Menu* MenuOf(P* panel, UIElementID id)
    {
        return static_cast<UIElement_Menu*>(panel->FindDescendant(id)->IsA(UIElement_Menu::kClassNumber));
    }
    // Hidden items stay in the menu, so the item count says nothing about the choice offered; only
    // visible ones are gathered, in menu order.
    static std::vector<std::uint32_t> Shown(P* panel, UIElementID id, PropertyID property)
    {
        std::vector<std::uint32_t> shown;
        UIElement_Menu* menu = MenuOf(panel, id);
        for (std::int32_t i = 0; i < menu->GetItemCount(); ++i) {
            std::uint32_t value = 0;
            if (menu->GetItem(i)->IsVisible() && menu->GetItem(i)->GetEnumProperty(property, value)) shown.push_back(value);
        }
        return shown;
    }
    static bool Interactive(P* panel, UIElementID id)
    {
        return (MenuOf(panel, id)->GetFlags1() & UIElement::kF1Interactive) != 0;
    }
};

// The preferred option is 3 and the record allows 2, 5 and 6. The choice goes upwards first: 5,
// then 6 once 5 is excluded, and down to 2 only when nothing above is left.
TEST_F(RecordListPanelOptions, onlyAllowedAndUnexcludedValuesShowAndTheNearestToThePreferredIsChosen)
{
    scripts.preferred = 3;
    const DID record = OptionRecord(40, {2, 5, 6}, {1, 2, 3});
    P* panel = MakeWithMenus();
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* what;
        std::unordered_set<std::uint32_t> excluded;
        std::vector<std::uint32_t> shownFirst;
        std::uint32_t chosenFirst;
    } cases[] = {
        {"the preferred value is not allowed: the nearest above it", {}, {2, 5, 6}, 5},
        {"the nearest above is excluded: the next above", {5}, {2, 6}, 6},
        {"nothing above: the largest below", {5, 6}, {2}, 2},
    };
    for (const auto& c : cases) {
        rp::RecordEntryData value = Value(record);
        // Without exclusions the entry carries no set at all, so the first case also covers a set
        // the settings name but the entry lacks.
        if (!c.excluded.empty()) value.exclusions[kFirstExclusionSet] = c.excluded;
        panel->Rebuild({value});
        // The record is the same in each case and only its exclusions differ, so the selection is
        // sent again after each Rebuild.
        Select(panel, 0);
        EXPECT_EQ(Shown(panel, P::kFirstMenu, P::kFirstValue), c.shownFirst) << c.what;
        EXPECT_EQ(panel->MenuValue(true), c.chosenFirst) << c.what;
        EXPECT_EQ(Shown(panel, P::kSecondMenu, P::kSecondValue), (std::vector<std::uint32_t>{1, 2, 3})) << c.what;
        // The record names no default second option, so the second menu stays open to the user.
        EXPECT_TRUE(Interactive(panel, P::kSecondMenu)) << c.what;
        EXPECT_EQ(MenuOf(panel, P::kSecondMenu)->GetState(), P::kOpen) << c.what;
    }
    // The last case leaves only option 2 showing, yet the menu stays interactive: what counts is
    // how many options the record allows, here three, not how many remain visible.
    EXPECT_EQ(Interactive(panel, P::kFirstMenu), true) << "several first options allowed";
}

// First option 4 is the only one allowed, which locks the first menu. The record's default for 4
// is 3, so the second menu is set to 3 and locked too, although 1, 2 and 3 are all allowed.
TEST_F(RecordListPanelOptions, theRecordsDefaultSecondOptionFixesTheSecondMenu)
{
    scripts.preferred = 4;
    const DID record = OptionRecord(41, {4}, {1, 2, 3}, 4, 3);
    P* panel = MakeWithMenus();
    panel->Rebuild({Value(record)});
    Select(panel, 0);
    EXPECT_EQ(panel->MenuValue(true), 4u);
    EXPECT_FALSE(Interactive(panel, P::kFirstMenu)) << "exactly one first option allowed";
    EXPECT_EQ(panel->MenuValue(false), 3u) << "the default the record names for first option 4";
    EXPECT_FALSE(Interactive(panel, P::kSecondMenu));
    EXPECT_EQ(MenuOf(panel, P::kSecondMenu)->GetState(), P::kFixed);
}

TEST(RecordListPanelLevel, theBoxsDigitsAreReadWithSaturation)
{
    struct Case {
        const char16_t* text;
        std::uint32_t value;
    };
    // 4294967295 is the largest 32-bit value and must pass unchanged, while one more stays at that
    // limit instead of wrapping to 0. The twenty nines exceed even 64 bits, so clamping only after
    // reading into a wider number would not do. A single foreign character voids the whole text:
    // "12a" gives 0, not 12.
    for (const Case c : {Case{u"", 0}, Case{u"0", 0}, Case{u"42", 42}, Case{u"4294967295", 4294967295u},
                         Case{u"4294967296", 4294967295u}, Case{u"99999999999999999999", 4294967295u}, Case{u"12a", 0},
                         Case{u"-3", 0}})
        EXPECT_EQ(rp::RecordListPanel::ParseLevel(c.text), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // A null pointer counts as level 0 and must not be read from.
    EXPECT_EQ(rp::RecordListPanel::ParseLevel(nullptr), 0u);
}

// Checks how a selection turns into an entry: the encounter becomes the record, the option becomes
// the blocking word, the numbers become the parameters, and each attribute's value set becomes an
// exclusion set under the same id.
TEST(RecordListPanelNotice, aRecordValueKeepsItsRecordBlockingWordParametersAndExclusions)
{
    EncounterSelection selection;
    selection.encounter = 0x78000123;
    selection.option = 4;
    selection.numbers.Set(7, 70);
    WordKeyHashSet values;
    values.InsertKey(2);
    values.InsertKey(5);
    selection.attributeValues.Set(0x78000200, values);
    const rp::RecordEntryData data = rp::RecordListPanel::FromSelection(selection);
    EXPECT_EQ(data.record, 0x78000123u);
    EXPECT_EQ(data.blocking, 4u);
    std::uint32_t parameter = 0;
    EXPECT_TRUE(data.parameters.Get(7, parameter));
    EXPECT_EQ(parameter, 70u);
    // Asserted before the lookup below, because at() throws when the key is absent.
    ASSERT_EQ(data.exclusions.count(0x78000200), 1u);
    EXPECT_EQ(data.exclusions.at(0x78000200), (std::unordered_set<std::uint32_t>{2, 5}));
}

} // namespace statviews_test
