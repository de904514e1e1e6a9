/*
 * Exercises the record log, its details view, the progress counter, the step icons and the record
 * store against programmed script answers. Records enter the log's store through player notices or
 * direct calls, the list is rebuilt from the store by category, filter and mode, and choosing an
 * entry passes its record to the details view. The details view loads the record, builds its
 * title, steps and rewards, and watches a player property for progress. The fakes note each
 * request in order, so tests can check both what was built and how often. Answers are read while a
 * step runs and must be programmed before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"
#include "game/client/ui/blocks/records/log/RecordLogEntry.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"
#include "game/client/ui/blocks/records/log/RecordRewardBuilders.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/log/RecordStepIcon.h"
#include "game/client/ui/blocks/records/log/RecordStore.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace record_details_test {

// The fake loads details for these two records only. Ids put in the log map get the listing
// properties instead, and any other id fails to load.
constexpr DID kShownRecord = 0x78000011, kOtherRecord = 0x78000012;
constexpr PropertyID kProgress = 0x10003888; // an Int property of the player's store
// The one script id that the recorder in the picture test answers with 1.
constexpr std::uint32_t kStoreOpenScript = 0x09E7000C;
// The same type is used for a store row and for an icon entry's key, which is how a row finds its
// own icons.
constexpr std::uint32_t kRecordType = 5;

StringInfo RecordText(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

// A text without a literal comes back as an empty string, because the result of the read is not
// checked.
std::u16string Plain(const StringInfo& text)
{
    RefWString literal;
    text.GetLiteralText(literal, false);
    return std::u16string(literal.GetView());
}

void Define(PropertyID id, PropertyType type)
{
    // Several worlds are built in one run and define the same ids, so a definition that is already
    // there is kept.
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// A record of the log: its category, filter value, state and whether it may be listed.
struct LogRecord {
    // The tests fill this by position: {6, 2, 0} is category 6, filter 2 and state 0, and a fourth
    // value of false makes the record unlistable. A new field belongs at the end.
    std::uint32_t category = 0, filter = 0, state = 0;
    bool listable = true;
    bool repeatable = false;
};

// Declared early because the services hold a pointer to it, while the class itself can only follow
// later.
class NotingRewardBuilders;

// Programmed answers for the record scripts; the entries come from the test world's classes.
class FakeRecordServices final : public RecordScriptServices {
public:
    // Needs the element world because it answers requests with real elements, which the code under
    // test puts in its lists.
    explicit FakeRecordServices(uitest::UIWorld& ui) : m_ui(ui) { SetRecordScriptServices(this); }
    ~FakeRecordServices() override { SetRecordScriptServices(nullptr); }

    bool LoadRecord(DID record, PropertyCollection& out) override
    {
        // A record of the log gets only its listing properties and returns early: it has no name,
        // no progress kind and no reward item, and it does not raise the load count.
        if (const auto it = log.find(record); it != log.end()) {
            PropertyValue category(RecordLogPanel::kRecordCategory);
            category.SetEnum(it->second.category);
            out.Set(category);
            PropertyValue filter(RecordLogPanel::kRecordFilter);
            filter.SetEnum(it->second.filter);
            out.Set(filter);
            PropertyValue listable(RecordLogPanel::kListable);
            listable.SetBool(it->second.listable);
            out.Set(listable);
            out.SetBool(RecordLogPanel::kRecordRepeatable, it->second.repeatable);
            return true;
        }
        if (record != kShownRecord && record != kOtherRecord) return false;
        PropertyValue name(RecordDetailsView::kRecordName);
        name.SetStringInfo(RecordText(record == kShownRecord ? u"The lost ring" : u"Another"));
        out.Set(name);
        PropertyValue kind(RecordDetailsView::kProgressKind);
        // Kind 3 is the one kind for which WatchedPropertyFor gives an answer, so both details
        // records follow whatever property a test puts in watched.
        kind.SetEnum(3);
        out.Set(kind);
        // Without a reward item the property is left out altogether instead of being set to an
        // invalid id.
        if (rewardItem != InvalidDID) {
            PropertyValue item(RecordDetailsView::kRewardItem);
            item.SetUInt(rewardItem);
            out.Set(item);
        }
        // Counts successful loads of the two details records. Tests compare it before and after a
        // step to see whether the view showed the record again.
        ++loads;
        return true;
    }
    bool Description(DID, StringInfo& out) override
    {
        // An empty string means there is no description, which makes the view fall back to the
        // steps.
        if (description.empty()) return false;
        out = RecordText(description.c_str());
        return true;
    }
    bool DescriptionTooltip(DID, StringInfo& out) override
    {
        out = RecordText(u"described");
        return true;
    }
    bool Steps(DID, RecordSteps& out) override
    {
        // The steps are handed over even when the answer is false, so a caller that ignored the
        // result would show them and fail the test.
        out = steps;
        return stepsAnswer;
    }
    std::uint32_t State(DID record) override
    {
        // A record of the log has its own state; the shared one serves the details records.
        const auto it = log.find(record);
        return it != log.end() ? it->second.state : state;
    }
    UIElement* MakeLayoutEntry(std::uint32_t layoutKey, std::uint32_t id) override
    {
        // Noted before the layout key is checked, so refused requests show too. MakeEntry writes
        // to the same list, which keeps both kinds in one order.
        made.push_back(id);
        if (layoutKey != RecordLogPanel::kEntryLayoutKey) return nullptr;
        // These three are the rows inside a completed entry. They carry the group states that the
        // detail row test reads back.
        if (id == RecordLogPanel::kSlotRow || id == RecordLogPanel::kRankRow || id == RecordLogPanel::kNamedRow) {
            ElementDesc row = uitest::MakeDesc(0, 16, 0, 0, 50, 10);
            uitest::AddStates(row, {RecordLogPanel::kCurrentGroupState, RecordLogPanel::kLaterGroupState,
                                    RecordLogPanel::kEarlierGroupState});
            // Only this row kind has a slot child, which lets a test tell it from the others.
            if (id == RecordLogPanel::kSlotRow)
                row.AddChild(uitest::MakeDesc(RecordLogPanel::kRowSlot, RecordLogPanel::kSlotClass, 0, 0, 10, 10));
            return m_ui.Build(row, nullptr);
        }
        ElementDesc desc = uitest::MakeDesc(0, 0x100000B3, 0, 0, 50, 10);
        uitest::AddStates(desc, {7, 11});
        // Only the completed entry has a detail list, so the detail rows have somewhere to go in
        // the completed mode alone.
        if (id == RecordLogPanel::kCompletedEntry)
            desc.AddChild(uitest::MakeDesc(RecordLogPanel::kDetailList, 7, 0, 10, 50, 40));
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryText, 16, 0, 0, 50, 10));
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryMarker, 14, 0, 0, 4, 4));
        // Built without a parent; the caller decides where the element goes.
        return m_ui.Build(desc, nullptr);
    }
    bool Progress(DID, std::int32_t& count, std::int32_t& total) override
    {
        count = progressCount;
        total = progressTotal;
        return true;
    }
    bool DetailRows(DID, RecordDetailRows& out) override
    {
        out = detailRows;
        return true;
    }
    DID DetailsPicture(DID) override { return picture; }
    bool ActionFlags(DID, bool& first, bool& second) override
    {
        first = actionFirst;
        second = actionSecond;
        return true;
    }
    void PressAction(DID record) override { pressed.push_back(record); }
    bool Rewards(DID, RecordRewardSummary& out) override
    {
        out = rewards;
        // The count is kept apart and written over the copied summary. Setting it inside rewards
        // therefore has no effect, and clearing rewards leaves the counter in place.
        out.requiredCount = requiredCount;
        return true;
    }
    bool FirstAlternativeApplies(DID) override { return firstAlternative; }
    // Defined after NotingRewardBuilders, since the body needs the complete class.
    UIElement* MakeAlternativeEntry(bool first, std::int32_t value) override;
    UIElement* MakeFurtherEntry(std::uint32_t value) override;
    // 0 means that nothing is to be watched. It is the answer for every kind but 3, and for 3 as
    // well while no property is programmed.
    PropertyID WatchedPropertyFor(std::uint32_t kind) override { return kind == 3 ? watched : 0; }
    UIElement* MakeEntry(std::uint32_t id) override
    {
        made.push_back(id);
        // A text element, so that a test can read the record's name from it.
        if (id == RecordDetailsView::kTitleEntry) return m_ui.Build(uitest::MakeDesc(0, 16, 0, 0, 50, 10), nullptr);
        if (id == RecordDetailsView::kCounterEntry) {
            ElementDesc desc = uitest::MakeDesc(0, RecordProgressCounter::kClassId, 0, 0, 50, 10);
            // The counter switches between these two states, so its description has to offer both.
            uitest::AddStates(desc, {RecordProgressCounter::kBelowState, RecordProgressCounter::kReachedState});
            desc.AddChild(uitest::MakeDesc(RecordProgressCounter::kLabel, 16, 0, 0, 50, 10));
            return m_ui.Build(desc, nullptr);
        }
        // Any other entry is a plain element; the tests know those by their place and by the ids
        // in made.
        return m_ui.Build(uitest::MakeDesc(0, 14, 0, 0, 50, 10), nullptr);
    }
    bool AddStepRow(UIElement_ListBox* list, const RecordStepRow& row, bool) override
    {
        // The row is noted before the list is checked, so a row without a list is still visible to
        // the test.
        stepRows.push_back(row);
        return list != nullptr && list->AppendItem(m_ui.Build(uitest::MakeDesc(0, 14, 0, 0, 50, 10), nullptr));
    }

    // Looked up when each question is asked, so a test can change a record's state between two
    // steps.
    std::map<DID, LogRecord> log;
    std::int32_t progressCount = 0, progressTotal = 0;
    RecordDetailRows detailRows;
    DID picture = InvalidDID;
    bool actionFirst = false, actionSecond = false;
    std::vector<DID> pressed;
    std::u16string description;
    RecordSteps steps;
    // Set to false to make the step query fail while the steps themselves remain filled.
    bool stepsAnswer = true;
    std::uint32_t state = 0;
    std::uint32_t requiredCount = 0;
    RecordRewardSummary rewards;
    bool firstAlternative = false;
    // Where the count entries are noted, with the reward builders' entries.
    NotingRewardBuilders* countEntries = nullptr;
    // InvalidDID means the record has no reward item.
    DID rewardItem = InvalidDID;
    PropertyID watched = 0;
    int loads = 0;
    // The requested entry ids in order, from both MakeLayoutEntry and MakeEntry.
    std::vector<std::uint32_t> made;
    std::vector<RecordStepRow> stepRows;

private:
    uitest::UIWorld& m_ui;
};

// Reward builders that note each request and build one plain entry for each, none for the data
// named empty.
class NotingRewardBuilders final : public RecordRewardBuilders {
public:
    struct Request {
        DID data;
        std::uint32_t layoutKey, layoutEntry;
        bool flag;
        // Lets a test compare whole request lists in one expectation, including their order.
        bool operator==(const Request&) const = default;
    };
    // Installed on construction and withdrawn on destruction. Only the tests that declare one have
    // reward builders at all.
    explicit NotingRewardBuilders(uitest::UIWorld& ui) : m_ui(ui) { SetRecordRewardBuilders(this); }
    ~NotingRewardBuilders() override { SetRecordRewardBuilders(nullptr); }
    std::vector<UIElement*> BuildDataElements(DID data, std::uint32_t layoutKey, std::uint32_t layoutEntry,
                                              bool flag) override
    {
        // Each request goes to two lists: in full here, and as its layout entry alone in built,
        // where it can be ordered against the related record and the count entries.
        requests.push_back({data, layoutKey, layoutEntry, flag});
        built.push_back(layoutEntry);
        // The request has already been noted, so a test can tell a list that was asked for and
        // came back empty from one that was never asked for.
        if (data == empty) return {};
        return {m_ui.Build(uitest::MakeDesc(0, 14, 0, 0, 50, 10), nullptr)};
    }
    UIElement* BuildRelatedRecord(DID record) override { return Note(kRelated, record); }
    // What each built entry was, in order: a layout entry, or one of these with its value (the
    // record services note the count entries here too).
    static constexpr std::uint32_t kRelated = 1, kFirstAlternative = 2, kSecondAlternative = 3, kFurther = 4;
    std::vector<Request> requests;
    // This and values do not run in parallel: values grows only through Note. A related record, an
    // item and a further value give three entries in built but two in values.
    std::vector<std::uint32_t> built;
    std::vector<std::uint32_t> values;
    DID empty = InvalidDID;

    // Shared by the related record here and by the count entries of the record services, so that
    // all of them land in one sequence.
    UIElement* Note(std::uint32_t kind, std::uint32_t value)
    {
        built.push_back(kind);
        values.push_back(value);
        return m_ui.Build(uitest::MakeDesc(0, 14, 0, 0, 50, 10), nullptr);
    }

private:
    uitest::UIWorld& m_ui;
};

UIElement* FakeRecordServices::MakeAlternativeEntry(bool first, std::int32_t value)
{
    using B = NotingRewardBuilders;
    // Without a place to note them no element is made, so tests that leave countEntries null get
    // no alternative entries. The signed value is stored as unsigned, next to the record ids.
    return countEntries != nullptr ? countEntries->Note(first ? B::kFirstAlternative : B::kSecondAlternative,
                                                        static_cast<std::uint32_t>(value))
                                   : nullptr;
}

UIElement* FakeRecordServices::MakeFurtherEntry(std::uint32_t value)
{
    // Null on the same condition as the alternatives.
    return countEntries != nullptr ? countEntries->Note(NotingRewardBuilders::kFurther, value) : nullptr;
}

// An icon entry of an entry element's icon list: key, then the icon sub-properties given.
PropertyValue IconEntry(std::uint32_t key, std::initializer_list<std::pair<PropertyID, DID>> icons)
{
    PropertyValue entry(0x10006000);
    // The key is either a record type or 0, which marks the entry as a default for all types.
    PropertyValue keyValue(RecordStepIcon::kIconKey);
    keyValue.SetEnum(key);
    entry.MakePayloadUnique()->SetMember(keyValue.GetPropertyID(), keyValue);
    for (const auto& [id, did] : icons) {
        // One member for each icon given; a state whose icon is left out has no member, and the
        // lookup then has to look elsewhere.
        PropertyValue icon(id);
        icon.SetUInt(did);
        entry.MakePayloadUnique()->SetMember(id, icon);
    }
    return entry;
}

// The part that needs no player. Plain tests declare one themselves, and the fixture below adds
// the player and its watches.
struct RecordWorld {
    RecordWorld()
    {
        Define(RecordDetailsView::kSelection, PropertyType::UInt32);
        Define(RecordStepIcon::kIconList, PropertyType::Array);
        // The type of one element in the icon list, which IconEntry builds.
        Define(0x10006000, PropertyType::Struct);
        Define(RecordStepIcon::kIconKey, PropertyType::Enum);
        // The icon sub-properties for the states not started, started and complete, in that order.
        for (PropertyID id : {0x10001005u, 0x10000B5Cu, 0x10000247u}) Define(id, PropertyType::UInt32);
        Define(kProgress, PropertyType::Int);
        Define(RecordDetailsView::kRecordName, PropertyType::StringInfo);
        Define(RecordDetailsView::kProgressKind, PropertyType::Enum);
        Define(RecordDetailsView::kRepeatable, PropertyType::Bool);
        Define(RecordDetailsView::kRewardItem, PropertyType::UInt32);
        Define(RecordLogPanel::kCategory, PropertyType::Enum);
        Define(RecordLogPanel::kFilterArray, PropertyType::Array);
        // The type of one element in the filter array that Log fills.
        Define(0x10006001, PropertyType::Enum);
        Define(RecordLogPanel::kRecordCategory, PropertyType::Enum);
        Define(RecordLogPanel::kRecordFilter, PropertyType::Enum);
        Define(RecordLogPanel::kListable, PropertyType::Bool);
        Define(RecordLogPanel::kRebuildProperty, PropertyType::Int);
        Define(RecordLogPanel::kDisabled, PropertyType::Bool);
        Define(RecordLogEntry::kItemDataId, PropertyType::UInt32);
        Define(RecordLogPanel::kRecordRepeatable, PropertyType::Bool);
        Define(RecordLogPanel::kHeldWatch, PropertyType::Enum);
        Define(RecordLogPanel::kEntryRecord, PropertyType::UInt32);
        Define(RecordLogPanel::kEntryBag, PropertyType::Array);
        Define(RecordLogPanel::kEntryBagName, PropertyType::StringInfo);
        for (PropertyID id : {RecordLogPanel::kDetailsShown, RecordLogPanel::kDetailsEmpty, RecordLogPanel::kDetailsChosen})
            Define(id, PropertyType::Bool);
        // Run after the properties are defined and before any element is built, since the
        // descriptions carry those properties and name the classes that get registered.
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        // The filter menu's popup, list and item.
        ElementDesc popup = uitest::MakeDesc(kMenuPopup, 14, 0, 0, 100, 50);
        popup.AddChild(uitest::MakeDesc(kMenuList, UIElement_ListBox::kClassNumber, 0, 0, 100, 50));
        // The menu is given only ids, so the popup and the item must already be in the layout when
        // Log builds a panel.
        ui.World().Layout()->AddElement(popup);
        ui.World().Layout()->AddElement(uitest::MakeDesc(kMenuItem, 16, 0, 0, 50, 10));
    }
    static constexpr UIElementID kMenuPopup = 0x7600, kMenuList = 0x7601, kMenuItem = 0x7602;
    // A details view with its entry list and repeat marker.
    RecordDetailsView* View(UIElementID id)
    {
        // The repeat marker sits beside the entry list and not in it, so rebuilding the list
        // leaves it alone and only its visibility changes.
        ElementDesc desc = uitest::MakeDesc(id, RecordDetailsView::kClassId, 0, 0, 200, 200);
        desc.AddChild(uitest::MakeDesc(RecordDetailsView::kEntryList, 7, 0, 0, 200, 180));
        desc.AddChild(uitest::MakeDesc(RecordDetailsView::kRepeatMarker, 14, 0, 180, 10, 10));
        return dynamic_cast<RecordDetailsView*>(ui.World().Build(desc));
    }
    // A record log of the category, with its children and the filter values given.
    RecordLogPanel* Log(UIElementID id, std::uint32_t category, std::initializer_list<std::uint32_t> filters)
    {
        ElementDesc desc = uitest::MakeDesc(id, RecordLogPanel::kClassId, 0, 0, 300, 300);
        PropertyValue categoryValue(RecordLogPanel::kCategory);
        categoryValue.SetEnum(category);
        desc.properties.Set(categoryValue);
        // The values go in exactly as given, even those the panel is expected to drop, so a test
        // can pass invalid ones.
        PropertyValue list(RecordLogPanel::kFilterArray);
        for (std::uint32_t filter : filters) {
            PropertyValue value(0x10006001);
            value.SetEnum(filter);
            list.Append(value);
        }
        desc.properties.Set(list);
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryList, 7, 0, 0, 100, 200));
        ElementDesc mode = uitest::MakeDesc(RecordLogPanel::kModeSwitch, 9, 100, 0, 20, 10);
        // The switch's state is the log's mode: tests change the mode by setting the state and
        // then rebuilding.
        uitest::AddStates(mode, {RecordLogPanel::kCompletedMode, RecordLogPanel::kOpenMode});
        desc.AddChild(mode);
        ElementDesc menu = uitest::MakeDesc(RecordLogPanel::kFilterMenu, UIElement_Menu::kClassNumber, 100, 20, 40, 10);
        // Gives the menu the ids of the popup, list and item that the constructor put in the
        // layout.
        for (const auto& [property, id] : {std::pair{menuprop::kPopupId, kMenuPopup}, std::pair{menuprop::kListId, kMenuList},
                                           std::pair{menuprop::kItemId, kMenuItem}}) {
            PropertyValue value(property);
            value.SetEnum(id);
            menu.properties.Set(value);
        }
        desc.AddChild(menu);
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kActionButton, 9, 100, 40, 40, 10));
        // This details view has no repeat marker, unlike the one View builds, so the log has to
        // work without it.
        ElementDesc details = uitest::MakeDesc(RecordLogPanel::kDetailsView, RecordDetailsView::kClassId, 100, 60, 100, 100);
        details.AddChild(uitest::MakeDesc(RecordDetailsView::kEntryList, 7, 0, 0, 100, 100));
        desc.AddChild(details);
        return dynamic_cast<RecordLogPanel*>(ui.World().Build(desc));
    }
    static std::vector<DID> Listed(RecordLogPanel& panel)
    {
        // Reads the records from the list's elements and not from the store, so the result shows
        // what is displayed, in display order.
        std::vector<DID> records;
        for (std::int32_t i = 0; i < panel.GetEntryList()->GetItemCount(); ++i) {
            // Starts anew for each entry, so one without the property cannot repeat the record
            // before it.
            DataID record;
            panel.GetEntryList()->GetItem(i)->GetDataIDProperty(RecordLogPanel::kSelection, record);
            records.push_back(record.did);
        }
        return records;
    }
    // An entry element whose icon list holds the entries given.
    UIElement* Entry(std::initializer_list<PropertyValue> icons)
    {
        // A plain element is enough, because the icon lookup reads only the list property.
        UIElement* entry = ui.Plain(0, 0, 0, 10, 10);
        PropertyValue list(RecordStepIcon::kIconList);
        for (const PropertyValue& icon : icons) list.Append(icon);
        entry->SetProperty(list);
        return entry;
    }
    void Select(RecordDetailsView& view, DID record)
    {
        // The selection goes in as a property, the way the view takes it. Setting the same record
        // again is a request to show it again, which several tests use to rebuild the view.
        PropertyValue selection(RecordDetailsView::kSelection);
        selection.SetUInt(record);
        view.SetProperty(selection);
    }

    // Members are destroyed in reverse order, so the services go first, then the elements and
    // entities, and the notice sources last.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    // Must follow ui, whose world is passed to it here.
    FakeRecordServices services{ui.World()};
};

struct RecordDetailsFixture : ::testing::Test, RecordWorld {
    void SetUp() override
    {
        // The player exists before a test builds a view, so the view can start listening to it at
        // once.
        player = entities.Make(0x0100000000000007ull);
        entities.SetLocalPlayer(player);
        // The log moves its watch through the game UI's shared watches, as the program installs them.
        LocalPlayerWatches::Set(&watches);
    }
    // The watches are a member of the fixture, so the shared pointer is cleared before they are
    // destroyed.
    void TearDown() override { LocalPlayerWatches::Set(nullptr); }
    WorldEntity* player = nullptr;
    EntityLocalPlayerWatches watches;
};

} // namespace record_details_test

using namespace record_details_test;

TEST(RecordRegistration, bothClassesAreBuiltFromTheTableAndAnswerExactlyTheirIds)
{
    RecordWorld world;
    struct Case {
        std::uint32_t id;
        const char* name;
        std::set<std::uint32_t> accepted;
    };
    // The counter also answers to 14, and the log entry to 9, 16 and 3; the two panels answer only
    // to their own ids.
    const Case cases[] = {{RecordDetailsView::kClassId, "RecordDetailsView", {RecordDetailsView::kClassId}},
                          {RecordProgressCounter::kClassId, "RecordProgressCounter", {RecordProgressCounter::kClassId, 14}},
                          {RecordLogPanel::kClassId, "RecordLogPanel", {RecordLogPanel::kClassId}},
                          {RecordLogEntry::kClassId, "RecordLogEntry", {RecordLogEntry::kClassId, 9, 16, 3}}};
    std::vector<std::uint32_t> probes = {0, 3, 4, 7, 9, 14, 16, 17};
    // Every id in the class table is tried on every element, so a class that wrongly answers to
    // another game class is caught.
    for (const GameUIClassRow& row : kGameUIClassRows) probes.push_back(row.id);
    UIElementID next = 0x7400;
    for (const Case& c : cases) {
        const GameUIClassRow* row = FindGameUIClassRow(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn);
        EXPECT_STREQ(row->name, c.name);
        UIElement* element = world.ui.World().Build(uitest::MakeDesc(next++, c.id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetClassNumber(), c.id);
        for (std::uint32_t probe : probes)
            EXPECT_EQ(element->IsA(probe) == element, c.accepted.count(probe) != 0) << std::hex << c.id << " " << probe;
    }
    // Written as numbers on purpose: these fail if a class id changes, even when the constant and
    // the table were changed together.
    EXPECT_NE(dynamic_cast<RecordDetailsView*>(world.ui.World().Build(uitest::MakeDesc(next++, 0x10000074, 0, 0, 8, 8))),
              nullptr);
    EXPECT_NE(dynamic_cast<RecordProgressCounter*>(
                  world.ui.World().Build(uitest::MakeDesc(next++, 0x10000044, 0, 0, 8, 8))),
              nullptr);
}

TEST(RecordRegistration, anEntryCarriesItsFlagAndAnItemDataIdWithoutADatabaseMap)
{
    RecordWorld world;
    auto* entry = dynamic_cast<RecordLogEntry*>(
        world.ui.World().Build(uitest::MakeDesc(0x7480, RecordLogEntry::kClassId, 0, 0, 40, 10)));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->GetFlags1() & RecordLogEntry::kEntryFlag, 0u);
    DataID item;
    // The read succeeds although the id is invalid: the property is there, and only its value says
    // that nothing was found.
    ASSERT_TRUE(entry->GetDataIDProperty(RecordLogEntry::kItemDataId, item));
    EXPECT_EQ(item.did, InvalidDID) << "no map: the invalid DataID";
}

TEST(RecordStepIcons, theTypeEntryWinsElseTheLastDefaultThatHasTheState)
{
    RecordWorld world;
    constexpr PropertyID kNotStarted = 0x10001005, kStarted = 0x10000B5C, kComplete = 0x10000247;
    // Two defaults surround the entry for the type, and both have a started icon. Started for type
    // 5 therefore passes over the type's own entry, which lacks it, and must give 0x06000003 from
    // the later default.
    UIElement* entry = world.Entry({IconEntry(0, {{kStarted, 0x06000001}, {kNotStarted, 0x06000002}}),
                                    IconEntry(kRecordType, {{kNotStarted, 0x06000010}}),
                                    IconEntry(0, {{kStarted, 0x06000003}}), IconEntry(9, {{kComplete, 0x06000099}})});
    struct Case {
        std::uint32_t type, state;
        DID icon;
    };
    const Case cases[] = {
        {kRecordType, RecordStepIcon::kStateNotStarted, 0x06000010}, // the type's own entry
        {kRecordType, RecordStepIcon::kStateStarted, 0x06000003},    // no sub-property: the last default
        {kRecordType, RecordStepIcon::kStateComplete, InvalidDID},    // neither the type nor a default has it
        {kRecordType, 0x20000000, InvalidDID},                        // any other state selects nothing
        {9, RecordStepIcon::kStateComplete, 0x06000099},
        {7, RecordStepIcon::kStateNotStarted, 0x06000002},
    };
    // The lookup works in two steps: the state gives the sub-property, and the sub-property is
    // then searched in the entries. An unknown state has to come through both without an icon.
    for (const Case& c : cases)
        EXPECT_EQ(RecordStepIcon::FindIcon(entry, c.type, RecordStepIcon::IconPropertyForState(c.state)), c.icon)
            << c.type << " " << std::hex << c.state;
    // A missing entry is answered like an entry without icons, so callers need no check of their
    // own.
    EXPECT_EQ(RecordStepIcon::FindIcon(nullptr, kRecordType, kNotStarted), InvalidDID);
    EXPECT_EQ(RecordStepIcon::FindIcon(world.ui.Plain(0, 0, 0, 4, 4), kRecordType, kNotStarted), InvalidDID)
        << "an element without an icon list";
    // The row kinds select the same sub-properties as the three state words.
    EXPECT_EQ(RecordStore::IconPropertyForKind(3), kNotStarted);
    // Kinds and states are numbered differently, so each has its own mapping; kind 4 is unknown
    // and gives 0.
    EXPECT_EQ(RecordStore::IconPropertyForKind(1), kStarted);
    EXPECT_EQ(RecordStore::IconPropertyForKind(2), kComplete);
    EXPECT_EQ(RecordStore::IconPropertyForKind(4), 0u);
}

TEST(RecordStoreRows, rowsAreFoundUpdatedLinkedAndRemovedByRecord)
{
    RecordStore store;
    store.AddOrUpdate(kShownRecord, RecordStore::kKindNotStarted, 4);
    store.AddOrUpdate(kOtherRecord, RecordStore::kKindStarted);
    // The record is already in the store, so its row is updated in place: the count stays 2, while
    // the kind and the type take the new values.
    RecordRow& again = store.AddOrUpdate(kShownRecord, RecordStore::kKindComplete, 5);
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_EQ(again.kind, RecordStore::kKindComplete);
    EXPECT_EQ(again.type, 5u);
    EXPECT_TRUE(again.changed);
    // Used purely as an address to compare; there is no element behind it, so it must not be used
    // as one.
    auto* marker = reinterpret_cast<UIElement*>(&store);
    store.Link(kShownRecord, marker);
    EXPECT_EQ(store.Find(kShownRecord)->entry, marker);
    // Drops only the links to entries. The rows stay, as the successful removal below shows.
    store.ClearLinks();
    EXPECT_EQ(store.Find(kShownRecord)->entry, nullptr);
    EXPECT_TRUE(store.Remove(kShownRecord));
    // Removing a record that is no longer there reports false and does no harm.
    EXPECT_FALSE(store.Remove(kShownRecord));
    EXPECT_EQ(store.Find(kShownRecord), nullptr);
    // The record that was added second has moved to the front, so removal leaves no gap.
    EXPECT_EQ(store.Rows().front().record, kOtherRecord);
}

TEST_F(RecordDetailsFixture, stepListsOfUnequalLengthGiveEveryStepWithoutReadingPastTheShortOnes)
{
    RecordDetailsView* view = View(0x7410);
    ASSERT_NE(view, nullptr);
    RecordStore store;
    view->SetRecordStore(&store);
    // Three texts but one tooltip and two states: the texts set the number of rows, and the
    // shorter lists run out at the second and third row.
    services.steps.texts = {RecordText(u"find"), RecordText(u"fetch"), RecordText(u"return")};
    services.steps.tooltips = {RecordText(u"first")};
    services.steps.states = {RecordStepIcon::kStateComplete, RecordStepIcon::kStateStarted};
    // The steps are programmed, yet without a store row the view has no type and no entry to take
    // icons from.
    EXPECT_TRUE(view->CollectSteps(kShownRecord).empty()) << "no row in the store: no steps";

    // One entry with a different icon for each of the three states, so each row's icon tells which
    // state was used.
    UIElement* entry = Entry({IconEntry(kRecordType, {{0x10000247, 0x06000030}, {0x10000B5C, 0x06000020},
                                                      {0x10001005, 0x06000010}})});
    store.AddOrUpdate(kShownRecord, RecordStore::kKindStarted, kRecordType);
    // Both calls are needed: the row supplies the type, and the link supplies the element that
    // holds the icon list.
    store.Link(kShownRecord, entry);
    const std::vector<RecordStepRow> rows = view->CollectSteps(kShownRecord);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Plain(rows[0].text), u"find");
    EXPECT_EQ(Plain(rows[0].tooltip), u"first");
    EXPECT_EQ(rows[0].icon, 0x06000030u);
    EXPECT_EQ(Plain(rows[1].tooltip), u"") << "past the tooltips: empty";
    EXPECT_EQ(rows[1].icon, 0x06000020u);
    // The third step has no state of its own and is treated as not started.
    EXPECT_EQ(rows[2].icon, 0x06000010u) << "past the states: state 0";

    // A description replaces the steps with one row.
    services.description = u"Find the ring.";
    // The single row takes its icon from the record's state and not from the step states.
    services.state = RecordStepIcon::kStateStarted;
    const std::vector<RecordStepRow> described = view->CollectSteps(kShownRecord);
    // The three steps are still programmed, so a count of 1 shows that the description replaces
    // them and is not added to them.
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(Plain(described[0].text), u"Find the ring.");
    EXPECT_EQ(Plain(described[0].tooltip), u"described");
    EXPECT_EQ(described[0].icon, 0x06000020u);

    // A failed step query gives nothing.
    services.description.clear();
    services.stepsAnswer = false;
    EXPECT_TRUE(view->CollectSteps(kShownRecord).empty());
}

TEST_F(RecordDetailsFixture, choosingARecordBuildsTitleStepsRewardsAndCounterAndAnInvalidOneClears)
{
    RecordDetailsView* view = View(0x7420);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetEntryList(), nullptr);
    // A count above 0 is what makes the counter appear.
    services.requiredCount = 4;
    Select(*view, kShownRecord);
    // Not in the store: the title, the rewards header and the counter, no steps.
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 3);
    // The order is checked as well: the title, the header of the rewards, then the counter.
    EXPECT_EQ(services.made, (std::vector<std::uint32_t>{RecordDetailsView::kTitleEntry,
                                                         RecordDetailsView::kRewardsHeader,
                                                         RecordDetailsView::kCounterEntry}));
    auto* title = dynamic_cast<UIElement_Text*>(view->GetEntryList()->GetItem(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::u16string(title->GetText().GetView()), u"The lost ring");
    auto* counter = dynamic_cast<RecordProgressCounter*>(view->GetEntryList()->GetItem(2));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetRequiredCount(), 4u);

    RecordStore store;
    store.AddOrUpdate(kShownRecord, RecordStore::kKindStarted, kRecordType);
    // The store arrives after the first selection, so the view shows the steps only once the
    // record is selected again.
    view->SetRecordStore(&store);
    services.steps.texts = {RecordText(u"a"), RecordText(u"b")};
    Select(*view, kShownRecord);
    // The three entries from before plus two step rows; a rebuild that did not empty the list
    // first would give 8.
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 5) << "the same record again rebuilds, now with its steps";
    EXPECT_EQ(services.stepRows.size(), 2u);

    // No required count: no counter; an unknown record or the invalid DataID: an empty list.
    services.requiredCount = 0;
    Select(*view, kShownRecord);
    // Without the counter the title, two steps and the rewards header remain.
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 4);
    Select(*view, 0x78000999);
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 0);
    // Fills the list again, so that the next check sees it being cleared and not just staying
    // empty.
    Select(*view, kShownRecord);
    Select(*view, InvalidDID);
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 0);
}

// After the rewards header and the counter come the entries the reward builders make: the
// record's reward item (flagged once the record is complete), then the record's own two lists of
// item rewards, the first flagged; without a reward item only the two lists are asked for.
TEST_F(RecordDetailsFixture, theRewardEntriesFollowTheCounterTheItemFirstThenBothListsOfTheRecord)
{
    using Request = NotingRewardBuilders::Request;
    constexpr DID kItem = 0x70000044;
    constexpr auto kKey = RecordDetailsView::kLayoutKey;
    // Declared in the test so that the builders are installed for it alone.
    NotingRewardBuilders builders(ui.World());
    RecordDetailsView* view = View(0x7421);
    ASSERT_NE(view, nullptr);
    services.requiredCount = 2;
    services.rewardItem = kItem;
    // The three states show that the item's flag follows completion, while the flags of the two
    // lists stay true and false whatever the state.
    for (const std::uint32_t state : {0u, 0x10000000u, 0x30000000u}) {
        builders.requests.clear();
        services.state = state;
        Select(*view, kShownRecord);
        // Worked out the way the view should do it, and compared with the flag it passes for the
        // item.
        const bool complete = state == RecordDetailsView::kStateComplete;
        EXPECT_EQ(builders.requests, (std::vector<Request>{{kItem, kKey, RecordDetailsView::kItemEntry, complete},
                                                           {kShownRecord, kKey, RecordDetailsView::kItemRewardsEntry, true},
                                                           {kShownRecord, kKey, RecordDetailsView::kItemRewardsEntry, false}}))
            << std::hex << state;
        // Title, header, counter, then the three built entries.
        ASSERT_EQ(view->GetEntryList()->GetItemCount(), 6) << std::hex << state;
        // The counter keeps its place at index 2 and the built entries come after it.
        EXPECT_NE(dynamic_cast<RecordProgressCounter*>(view->GetEntryList()->GetItem(2)), nullptr);
    }
    // No reward item, no required count, and a list that builds nothing: only what was built.
    builders.requests.clear();
    services.rewardItem = InvalidDID;
    services.requiredCount = 0;
    // Both lists are asked for under the record's own id, so naming it empty makes both come back
    // with nothing.
    builders.empty = kShownRecord;
    Select(*view, kShownRecord);
    // Both requests are still made; only the results are empty, which leaves two entries in the
    // list.
    EXPECT_EQ(builders.requests.size(), 2u);
    EXPECT_EQ(view->GetEntryList()->GetItemCount(), 2) << "the title and the rewards header";
}

// The reward description's parts come in their order: the related record, the counter, the one
// alternative value the record's script picks (a count entry of the summary rows), the item, the
// fixed entry of the first flag, the further value (the third count entry), then the two lists; a
// part the description leaves empty is skipped.
TEST_F(RecordDetailsFixture, theRewardDescriptionsPartsFollowInTheirOrderAndTheScriptPicksOneAlternative)
{
    using B = NotingRewardBuilders;
    constexpr DID kRelatedRecord = 0x78000033, kItem = 0x70000044;
    NotingRewardBuilders builders(ui.World());
    // Without this the services would make no entries for the alternatives and the further value.
    services.countEntries = &builders;
    RecordDetailsView* view = View(0x7422);
    ASSERT_NE(view, nullptr);
    services.requiredCount = 3;
    services.rewardItem = kItem;
    services.rewards.relatedRecord = kRelatedRecord;
    services.rewards.firstAlternative = 40;
    services.rewards.secondAlternative = 50;
    services.rewards.fixedEntry = true;
    // Appears as the last noted value in each case, after the related record and the alternative
    // if there is one.
    services.rewards.furtherValue = 7;
    struct Case {
        bool first;
        std::uint32_t firstValue, secondValue;
        std::uint32_t expectedKind, expectedValue;
    };
    // In the third case the script picks the first alternative, whose value is 0. No entry may be
    // made then, and the second value of 50 must not step in for it.
    for (const Case& c : {Case{true, 40, 50, B::kFirstAlternative, 40}, Case{false, 40, 50, B::kSecondAlternative, 50},
                          Case{true, 0, 50, 0, 0}}) {
        // Both fakes collect over the whole test, so the three lists are emptied for each case.
        builders.built.clear();
        builders.values.clear();
        services.made.clear();
        services.firstAlternative = c.first;
        services.rewards.firstAlternative = c.firstValue;
        services.rewards.secondAlternative = c.secondValue;
        Select(*view, kShownRecord);
        // The expected sequence is put together in the order of display, with the alternative
        // included only if the case has one.
        std::vector<std::uint32_t> kinds{B::kRelated};
        std::vector<std::uint32_t> values{kRelatedRecord};
        if (c.expectedKind != 0) {
            kinds.push_back(c.expectedKind);
            values.push_back(c.expectedValue);
        }
        kinds.insert(kinds.end(), {RecordDetailsView::kItemEntry, B::kFurther, RecordDetailsView::kItemRewardsEntry,
                                   RecordDetailsView::kItemRewardsEntry});
        // The item and the two lists add nothing to the values, so 7 follows directly.
        values.push_back(7);
        EXPECT_EQ(builders.built, kinds) << c.first << " " << c.firstValue;
        EXPECT_EQ(builders.values, values);
        // The entries made by the record services are checked separately, since the two fakes keep
        // no common order; the position of the counter is checked below.
        EXPECT_EQ(services.made, (std::vector<std::uint32_t>{RecordDetailsView::kTitleEntry, RecordDetailsView::kRewardsHeader,
                                                             RecordDetailsView::kCounterEntry,
                                                             RecordDetailsView::kFixedRewardEntry}));
        // Title, header, related record, counter, [alternative], item, fixed entry, further value, two lists.
        const std::int32_t count = c.expectedKind != 0 ? 10 : 9;
        // The eight entries from title to further value and the two lists make 10, or 9 without
        // the alternative.
        ASSERT_EQ(view->GetEntryList()->GetItemCount(), count);
        EXPECT_NE(dynamic_cast<RecordProgressCounter*>(view->GetEntryList()->GetItem(3)), nullptr)
            << "the counter follows the related record";
    }
    // An empty description: no related record, no alternative, no fixed entry, no further value.
    services.rewards = {};
    builders.built.clear();
    services.made.clear();
    Select(*view, kShownRecord);
    // The item and the two lists remain because they do not come from the description: the item is
    // a property of the record, and the lists are asked for under its id.
    EXPECT_EQ(builders.built, (std::vector<std::uint32_t>{RecordDetailsView::kItemEntry, RecordDetailsView::kItemRewardsEntry,
                                                          RecordDetailsView::kItemRewardsEntry}));
    EXPECT_EQ(std::count(services.made.begin(), services.made.end(), RecordDetailsView::kFixedRewardEntry), 0);
}

TEST_F(RecordDetailsFixture, theWatchedProgressShowsTheRepeatMarkerAndAChangeShowsTheRecordAgain)
{
    // Set before the selection, because the view looks up the watched property when it shows a
    // record.
    services.watched = kProgress;
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 1));
    RecordDetailsView* view = View(0x7430);
    ASSERT_NE(view, nullptr);
    UIElement* marker = view->FindDescendant(RecordDetailsView::kRepeatMarker);
    Select(*view, kShownRecord);
    EXPECT_EQ(view->GetProgressKind(), 3u);
    EXPECT_EQ(view->GetWatchedPropertyId(), kProgress);
    EXPECT_TRUE(EntityProperties::IsListening(player, view, kProgress));
    // The marker needs a value above 1: it stays hidden at 1 and appears at 2.
    EXPECT_FALSE(marker->IsVisible()) << "a value of 1 is no repeat";
    // Taken after the selection, so that only loads caused by the changes count.
    const int loads = services.loads;
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 2));
    EXPECT_EQ(services.loads, loads + 1) << "the change shows the record again";
    EXPECT_TRUE(marker->IsVisible());
    // Removing the property counts as a change too: the record is loaded again and, with no value
    // left, the marker goes.
    ASSERT_TRUE(EntityProperties::Remove(player, kProgress));
    EXPECT_EQ(services.loads, loads + 2) << "the progress that went shows the record again";
    EXPECT_FALSE(marker->IsVisible());
    // Puts the value back above 1, so the hidden marker at the end of the test has to come from
    // the watch ending and not from the value.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 2));

    // The player's record notices: one for another record leaves the view, one for the shown
    // record rebuilds it; a listing notice that names no record rebuilds it too.
    Entity* source = AsNoticeEntity(player);
    struct NoticeCase {
        bool listing;
        DID record;
        bool rebuilds;
    };
    // The two notices differ only for the invalid id: the listing notice then concerns every
    // record and rebuilds the view, while the other is ignored.
    const NoticeCase notices[] = {{false, kOtherRecord, false}, {false, kShownRecord, true}, {false, InvalidDID, false},
                                  {true, kOtherRecord, false},  {true, kShownRecord, true},  {true, InvalidDID, true}};
    for (const NoticeCase& c : notices) {
        const int before = services.loads;
        // The notices carry the id as a signed number, so it is converted here.
        const auto record = static_cast<std::int32_t>(c.record);
        if (c.listing)
            ECM_Game11::SendNoticeToSource_1000019F(source, record, 0);
        else
            ECM_Game11::SendNoticeToSource_10000116(source, record);
        // At most one load for each notice; a view that reacted twice would fail as well.
        EXPECT_EQ(services.loads, before + (c.rebuilds ? 1 : 0)) << c.listing << " " << std::hex << c.record;
    }

    // A kind that names no property stops the watch.
    services.watched = 0;
    // The record changes together with the watch, so the view has to give up the old property and
    // not merely keep it unused.
    Select(*view, kOtherRecord);
    EXPECT_FALSE(EntityProperties::IsListening(player, view, kProgress));
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(RecordDetailsFixture, theCounterComparesOnlyWhenAskedAndKeepsItsStateOtherwise)
{
    ElementDesc desc = uitest::MakeDesc(0x7440, RecordProgressCounter::kClassId, 0, 0, 40, 10);
    // The third state belongs to neither result, so it shows whether the counter has touched its
    // state.
    uitest::AddStates(desc, {RecordProgressCounter::kBelowState, RecordProgressCounter::kReachedState, 0x10000099});
    desc.AddChild(uitest::MakeDesc(RecordProgressCounter::kLabel, 16, 0, 0, 40, 10));
    auto* counter = dynamic_cast<RecordProgressCounter*>(ui.World().Build(desc));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->GetLabel(), nullptr);
    counter->SetState(0x10000099);
    counter->SetRequiredCount(3);
    counter->SetCurrentCount(1);
    EXPECT_EQ(counter->GetState(), 0x10000099u) << "comparing is off";
    counter->SetCompareEnabled(true);
    // Asked for explicitly after comparing was switched on. 1 of 3 gives the state for below.
    counter->Refresh();
    EXPECT_EQ(counter->GetState(), RecordProgressCounter::kBelowState);
    // The new count refreshes the counter by itself now, and an equal count already counts as
    // reached.
    counter->SetCurrentCount(3);
    EXPECT_EQ(counter->GetState(), RecordProgressCounter::kReachedState);
    // Stored as 0 and not as a huge unsigned number, which would count as reached.
    counter->RecvNotice_1000024E(-5);
    EXPECT_EQ(counter->GetCurrentCount(), 0u) << "a negative count is none";
    EXPECT_EQ(counter->GetState(), RecordProgressCounter::kBelowState);
}

TEST_F(RecordDetailsFixture, theLogsBindingStopsAtTheFirstMissingOfListViewAndTabAndTheSecondTabMayBeAbsent)
{
    // The last column is the expected result. The second row differs from the first only in the
    // second tab and is still bound; each of the others lacks one required child.
    struct Case {
        bool list, view, tab, secondTab, bound;
    } const cases[] = {{true, true, true, true, true},   {true, true, true, false, true}, {false, true, true, true, false},
                       {true, false, true, true, false}, {true, true, false, true, false}};
    UIElementID id = 0x7440;
    for (const Case& c : cases) {
        ElementDesc desc = uitest::MakeDesc(id++, RecordLogPanel::kClassId, 0, 0, 300, 300);
        if (c.list) desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryList, 7, 0, 0, 100, 200));
        if (c.view) desc.AddChild(uitest::MakeDesc(RecordLogPanel::kDetailsView, RecordDetailsView::kClassId, 100, 60, 100, 100));
        if (c.tab) desc.AddChild(uitest::MakeDesc(RecordLogPanel::kModeSwitch, 9, 100, 0, 20, 10));
        if (c.secondTab) desc.AddChild(uitest::MakeDesc(RecordLogPanel::kModeSource, 9, 120, 0, 20, 10));
        auto* panel = dynamic_cast<RecordLogPanel*>(ui.World().Build(desc));
        ASSERT_NE(panel, nullptr);
        // Called once more on a panel that is already built, so binding has to be repeatable with
        // the same result.
        EXPECT_EQ(panel->FindChildren(), c.bound);
        EXPECT_EQ(panel->GetEntryList() != nullptr, c.list);
        // The children are looked up in the order list, view, tab. If the list is missing, the
        // view is not reported although it is there.
        EXPECT_EQ(panel->GetDetailsView() != nullptr, c.list && c.view);
        EXPECT_EQ(panel->GetModeSwitch() != nullptr, c.list && c.view && c.tab);
        EXPECT_EQ(panel->GetModeSource() != nullptr, c.bound && c.secondTab);
        // The panels of earlier cases are given up, so each case starts without them.
        panel->DestroyLater();
    }
}

TEST_F(RecordDetailsFixture, theFilterMenuKeepsOnlyValidValuesAndAChoiceOutsideThemChangesNothing)
{
    // Three records of category 6, with the filters 2, 4 and none, and one of category 8 that has
    // filter 4 but may never be listed.
    services.log = {{0x78000101, {6, 2, 0}}, {0x78000102, {6, 4, 0}}, {0x78000103, {6, 0, 0}}, {0x78000104, {8, 4, 0}}};
    // Of the values given, 7 and 0 are dropped, and a leading 0 for no filter is added, which
    // gives 0, 2, 4.
    RecordLogPanel* panel = Log(0x7450, 6, {2, 7, 0, 4});
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetEntryList(), nullptr);
    EXPECT_EQ(panel->GetCategory(), 6u);
    EXPECT_EQ(panel->GetFilterValues(), (std::vector<std::uint32_t>{0, 2, 4})) << "parallel to the menu";
    auto* menu = dynamic_cast<UIElement_Menu*>(panel->FindDescendant(RecordLogPanel::kFilterMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetSelectedIndex(), 0);
    // Goes straight into the store, even for the record of the other category, so leaving that one
    // out is up to the rebuild.
    for (const auto& [record, info] : services.log) panel->Rows().AddOrUpdate(record, RecordStore::kKindStarted);
    panel->Rebuild();
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{0x78000101, 0x78000102, 0x78000103})) << "no filter: the whole category";

    // The menu's index leads to the filter value: item 2 stands for value 4, so both lists must
    // stay in step.
    menu->SelectItem(menu->GetItem(2), false);
    panel->OnFilterChosen();
    EXPECT_EQ(panel->GetFilterValue(), 4u);
    // Only one of the two records with filter 4 belongs to the category.
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{0x78000102}));
    // Nothing selected: the filter stays.
    menu->ClearSelection();
    panel->OnFilterChosen();
    // A choice without a selected item is ignored and does not fall back to no filter.
    EXPECT_EQ(panel->GetFilterValue(), 4u);
    menu->SelectItem(menu->GetItem(0), false);
    panel->OnFilterChosen();
    EXPECT_EQ(panel->GetFilterValue(), 0u);
    EXPECT_EQ(Listed(*panel).size(), 3u);
}

TEST_F(RecordDetailsFixture, theModeListsOpenOrCompletedRecordsAndACompletedOneLeavesTheOpenList)
{
    constexpr DID kOpen = 0x78000201, kDone = 0x78000202;
    // The third record is the one that may not be listed; its notice must leave the store
    // unchanged.
    services.log = {{kOpen, {6, 0, RecordLogPanel::kStateStarted}}, {kDone, {6, 0, RecordLogPanel::kStateComplete}},
                    {0x78000203, {6, 0, 0, false}}};
    RecordLogPanel* panel = Log(0x7460, 6, {});
    ASSERT_NE(panel, nullptr);
    // Both arrive with the same kind, though the second is complete according to the services. The
    // mode goes by the services' state, so the second stays out of the open list.
    for (DID record : {kOpen, kDone}) panel->OnRecordItemNotice(record, RecordLogPanel::kStateStarted);
    panel->OnRecordItemNotice(0x78000203, RecordLogPanel::kStateStarted);
    EXPECT_EQ(panel->Rows().Count(), 2u) << "a record that may not be listed is not added";
    panel->Rebuild();
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kOpen}));
    UIElement* mode = panel->FindDescendant(RecordLogPanel::kModeSwitch);
    mode->SetState(RecordLogPanel::kCompletedMode);
    panel->Rebuild();
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kDone}));

    // In the completed mode a record that completes keeps its entry; in the open mode it goes.
    services.log[kOpen].state = RecordLogPanel::kStateComplete;
    panel->Rebuild();
    panel->CompleteRecord(kOpen);
    EXPECT_EQ(Listed(*panel).size(), 2u);
    // Back to started, so the record appears in the open list and can be completed there.
    services.log[kOpen].state = RecordLogPanel::kStateStarted;
    mode->SetState(RecordLogPanel::kOpenMode);
    panel->Rebuild();
    // Selected first, so the test can see the selection go together with the entry.
    panel->SelectEntry(panel->GetEntryList()->GetItem(0));
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), kOpen);
    services.log[kOpen].state = RecordLogPanel::kStateComplete;
    panel->CompleteRecord(kOpen);
    EXPECT_TRUE(Listed(*panel).empty());
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), InvalidDID) << "the selection went with it";
    // Leaving the open list did not settle the row in the store; the notice with kind 0 makes sure
    // it is gone.
    panel->OnRecordItemNotice(kOpen, 0);
    EXPECT_EQ(panel->Rows().Find(kOpen), nullptr) << "kind 0 removes the record";
}

// The player choosing an entry in the log's list (the list's own selection message) shows that
// entry's record in the details view.
TEST_F(RecordDetailsFixture, choosingAnEntryInTheListShowsItsRecordInTheDetails)
{
    constexpr DID kFirst = 0x78000211, kSecond = 0x78000212;
    services.log = {{kFirst, {6, 0, RecordLogPanel::kStateStarted}}, {kSecond, {6, 0, RecordLogPanel::kStateStarted}}};
    RecordLogPanel* panel = Log(0x7462, 6, {});
    ASSERT_NE(panel, nullptr);
    for (DID record : {kFirst, kSecond}) panel->OnRecordItemNotice(record, RecordLogPanel::kStateStarted);
    panel->Rebuild();
    ASSERT_EQ(Listed(*panel).size(), 2u);
    // The choice is made through the list, not through SelectEntry, so this also covers the way
    // from the list's message to the panel.
    panel->GetEntryList()->SelectIndex(1, true);
    // Compared with the displayed order, so the test does not depend on how the list sorts its
    // records.
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), Listed(*panel)[1]);
    panel->GetEntryList()->SelectIndex(0, true);
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), Listed(*panel)[0]);
}

// The player's notice that a record changed refreshes that record's row, and only for a record
// the log may list.
TEST_F(RecordDetailsFixture, thePlayersRecordNoticeRefreshesTheNamedRecordsRowOnly)
{
    constexpr DID kOpen = 0x78000251, kOther = 0x78000252, kHidden = 0x78000253;
    services.log = {{kOpen, {6, 0, RecordLogPanel::kStateStarted}},
                    {kOther, {6, 0, RecordLogPanel::kStateStarted}},
                    {kHidden, {6, 0, RecordLogPanel::kStateStarted, false}}};
    RecordLogPanel* panel = Log(0x7465, 6, {});
    ASSERT_NE(panel, nullptr);
    for (DID record : {kOpen, kOther}) panel->OnRecordItemNotice(record, RecordLogPanel::kStateStarted);
    panel->Rebuild();
    // Adding the rows marked them as changed, so the marks are cleared to let only the notice set
    // them again.
    for (DID record : {kOpen, kOther}) panel->Rows().Find(record)->changed = false;
    Entity* source = AsNoticeEntity(player);
    ECM_Game11::SendNoticeToSource_10000116(source, static_cast<std::int32_t>(kOpen));
    EXPECT_TRUE(panel->Rows().Find(kOpen)->changed) << "the named record's row is refreshed";
    EXPECT_FALSE(panel->Rows().Find(kOther)->changed) << "another record's row is left";
    // The hidden record was never added, so a row here could come only from this notice.
    ECM_Game11::SendNoticeToSource_10000116(source, static_cast<std::int32_t>(kHidden));
    EXPECT_EQ(panel->Rows().Find(kHidden), nullptr) << "a record the log may not list gets no row";
}

// The player's record notices fill the log's store: one record's kind (0 removes it), the
// player's records by kind with their groups, and a record's changed state, which moves the log
// to the mode that lists it.
TEST_F(RecordDetailsFixture, thePlayersRecordNoticesFillTheStoreAndAStateChangeSwitchesTheMode)
{
    constexpr DID kOpen = 0x78000261, kDone = 0x78000262, kWaiting = 0x78000263, kHidden = 0x78000264;
    services.log = {{kOpen, {6, 0, RecordLogPanel::kStateStarted}},
                    {kDone, {6, 0, RecordLogPanel::kStateComplete}},
                    {kWaiting, {6, 0, 0}},
                    {kHidden, {6, 0, RecordLogPanel::kStateStarted, false}}};
    RecordLogPanel* panel = Log(0x7467, 6, {});
    ASSERT_NE(panel, nullptr);
    Entity* source = AsNoticeEntity(player);
    // Sent through the player and not by a direct call, so the panel's registration for the notice
    // is tested too.
    ECM_Game11::SendNoticeToSource_1000019F(source, static_cast<std::int32_t>(kOpen),
                                            static_cast<std::int32_t>(RecordLogPanel::kStateStarted));
    ECM_Game11::SendNoticeToSource_1000019F(source, static_cast<std::int32_t>(kHidden),
                                            static_cast<std::int32_t>(RecordLogPanel::kStateStarted));
    ASSERT_NE(panel->Rows().Find(kOpen), nullptr) << "the record's notice adds it to the store";
    EXPECT_EQ(panel->Rows().Find(kHidden), nullptr) << "a record the log may not list";
    // No Rebuild is called here: the notice itself has to update the list.
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kOpen}));
    ECM_Game11::SendNoticeToSource_1000019F(source, static_cast<std::int32_t>(kOpen), 0);
    EXPECT_EQ(panel->Rows().Find(kOpen), nullptr) << "kind 0 removes it";

    // The records by kind: each takes its array's kind and its entry's value as its group.
    const auto entry = [](DID record, std::uint32_t group) {
        // The middle text is left empty, because the test follows only the record and its group.
        ScriptTextEntry out;
        out.Set(record, StringInfo(), group);
        return out;
    };
    Buffer<ScriptTextEntry> notStarted, started, completed;
    notStarted.Add(entry(kWaiting, 0));
    started.Add(entry(kOpen, 2));
    completed.Add(entry(kDone, 4));
    // The notice passes its arrays as plain list pointers, so the receiver has to read them back
    // as buffers of this same entry type. They are local to the test and need to last only for the
    // call.
    ECM_Game16::SendNoticeToSource_1000014A(source, reinterpret_cast<NoticeObjectList*>(&notStarted),
                                            reinterpret_cast<NoticeObjectList*>(&started),
                                            reinterpret_cast<NoticeObjectList*>(&completed));
    // The kind comes from the array an entry was in and the group from its value, so each row
    // checks both.
    const std::tuple<DID, std::uint32_t, std::uint32_t> rows[] = {{kWaiting, RecordStore::kKindNotStarted, 0},
                                                                 {kOpen, RecordStore::kKindStarted, 2},
                                                                 {kDone, RecordStore::kKindComplete, 4}};
    for (const auto& [record, kind, group] : rows) {
        const RecordRow* row = panel->Rows().Find(record);
        ASSERT_NE(row, nullptr) << std::hex << record;
        EXPECT_EQ(row->kind, kind) << std::hex << record;
        EXPECT_EQ(row->group, group) << std::hex << record;
    }
    // The completed record is in the store but not in the open list.
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kWaiting, kOpen})) << "the changes rebuild the open list";

    // The completed record's state notice moves the log to the completed mode.
    UIElement* mode = panel->FindDescendant(RecordLogPanel::kModeSwitch);
    // Set to open first, so that the completed state below can only come from the notice.
    mode->SetState(RecordLogPanel::kOpenMode);
    // This notice names just the record; the panel finds its state through the services.
    ECM_Game16::SendNotice_10000019(static_cast<std::int32_t>(kDone));
    EXPECT_EQ(mode->GetState(), RecordLogPanel::kCompletedMode);
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kDone}));
}

TEST_F(RecordDetailsFixture, selectingAnEntryChoosesItsRecordAndTheButtonFollowsTheRecordsFlags)
{
    constexpr DID kOpen = 0x78000301;
    services.log = {{kOpen, {6, 0, RecordLogPanel::kStateStarted}}};
    RecordLogPanel* panel = Log(0x7470, 6, {});
    ASSERT_NE(panel, nullptr);
    UIElement* button = panel->FindDescendant(RecordLogPanel::kActionButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsPropertyTrue(RecordLogPanel::kDisabled)) << "no selection";
    panel->OnRecordItemNotice(kOpen, RecordLogPanel::kStateStarted);
    ASSERT_EQ(Listed(*panel), (std::vector<DID>{kOpen}));
    // Set after the entry was listed, so the button can learn of it only when the entry is
    // selected.
    services.actionFirst = true;
    // Has to mark both the visible entry and the store's row; the selection below has to clear
    // both again.
    panel->MarkNew(kOpen);
    UIElement* marker = panel->GetEntryList()->GetItem(0)->FindDescendant(RecordLogPanel::kEntryMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_TRUE(panel->Rows().Find(kOpen)->isNew);
    panel->SelectEntry(panel->GetEntryList()->GetItem(0));
    EXPECT_FALSE(marker->IsVisible()) << "choosing the entry clears its new mark";
    EXPECT_FALSE(panel->Rows().Find(kOpen)->isNew);
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), kOpen);
    EXPECT_FALSE(button->IsPropertyTrue(RecordLogPanel::kDisabled));
    panel->PressActionButton();
    EXPECT_EQ(services.pressed, (std::vector<DID>{kOpen}));
    // An entry without a valid record clears the details and resets the button.
    panel->SelectEntry(ui.Plain(0, 0, 0, 4, 4));
    EXPECT_EQ(panel->GetDetailsView()->GetSelection(), InvalidDID);
    EXPECT_TRUE(button->IsPropertyTrue(RecordLogPanel::kDisabled));
    // Nothing is selected now, so the press must not reach the scripts and the count stays at 1.
    panel->PressActionButton();
    EXPECT_EQ(services.pressed.size(), 1u);
}

namespace record_details_test {

std::u16string VariableLiteral(const StringInfo& text, std::uint32_t hash)
{
    const auto* nested = dynamic_cast<const NestedStringVariable*>(text.FindVariable(hash));
    // The dash tells a variable that is missing, or of another type, from one whose text is empty.
    return nested != nullptr ? Plain(nested->value) : u"-";
}

} // namespace record_details_test

TEST(RecordLogTexts, theTitleNamesTheCategoryAndAFlaggedPlayersCategoryTenHasItsOwnName)
{
    const StringInfo flagged = RecordLogPanel::TitleText(10, 0x0200040000000001ull);
    EXPECT_EQ(flagged.GetToken(), RecordLogPanel::kTitleToken);
    const auto* name = dynamic_cast<const NestedStringVariable*>(flagged.FindVariable(RecordLogPanel::kTitleVariable));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value.GetToken(), RecordLogPanel::kFlaggedTitleToken);
    // Each pair changes one condition: category 10 with a player id that lacks the flag, and
    // category 9 with the flagged id. Neither alone may give the special name.
    for (const auto& [category, player] : {std::pair{10u, 0x0200000000000001ull}, std::pair{9u, 0x0200040000000001ull}}) {
        const StringInfo plain = RecordLogPanel::TitleText(category, player);
        const auto* other = dynamic_cast<const NestedStringVariable*>(plain.FindVariable(RecordLogPanel::kTitleVariable));
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other->value.GetToken(), RecordLogPanel::kFlaggedTitleToken) << category;
    }
}

TEST_F(RecordDetailsFixture, anEntryShowsItsCountOnlyWhenTheRecordCountsToMoreThanOneAndDoesNotRepeat)
{
    constexpr DID kCounted = 0x78000401, kRepeating = 0x78000402;
    services.log = {{kCounted, {6, 0, RecordLogPanel::kStateStarted}}, {kRepeating, {6, 0, RecordLogPanel::kStateStarted}}};
    // Set afterwards by name, which avoids spelling out the listable field before it.
    services.log[kRepeating].repeatable = true;
    RecordLogPanel* panel = Log(0x7480, 6, {});
    ASSERT_NE(panel, nullptr);
    const StringInfo name = RecordText(u"Gather reeds");
    struct Case {
        DID record;
        std::int32_t count, total;
        bool counted;
    };
    // Totals of 0 and 1 and the repeating record keep the plain name. Only the record that counts
    // to 5 without repeating gets the count.
    for (const Case& c : {Case{kCounted, 2, 0, false}, Case{kCounted, 0, 1, false}, Case{kRepeating, 2, 5, false},
                          Case{kCounted, 2, 5, true}}) {
        services.progressCount = c.count;
        services.progressTotal = c.total;
        const StringInfo text = panel->EntryText(c.record, name);
        if (!c.counted) {
            EXPECT_EQ(Plain(text), u"Gather reeds") << c.total;
            continue;
        }
        EXPECT_EQ(text.GetToken(), RecordLogPanel::kCountFormToken);
        EXPECT_EQ(VariableLiteral(text, RecordLogPanel::kNameVariable), u"Gather reeds");
        // The text is nested: the outer form holds the name and the count text, and the count text
        // in turn holds the number 2.
        const auto* counted = dynamic_cast<const NestedStringVariable*>(text.FindVariable(RecordLogPanel::kCountVariable));
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(counted->value.GetToken(), RecordLogPanel::kCountToken);
        const auto* count = dynamic_cast<const UIntVariable*>(counted->value.FindVariable(RecordLogPanel::kCountValue));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->value, 2u);
    }

    // A listed entry is set up with its record, its bag and its state.
    panel->OnRecordItemNotice(kCounted, RecordLogPanel::kStateStarted);
    UIElement* entry = panel->GetEntryList()->GetItem(0);
    DataID held;
    ASSERT_TRUE(entry->GetDataIDProperty(RecordLogPanel::kEntryRecord, held));
    EXPECT_EQ(held.did, kCounted);
    PropertyValue bag;
    ASSERT_TRUE(entry->GetProperty(RecordLogPanel::kEntryBag, bag));
    std::uint32_t members = 0;
    EXPECT_TRUE(bag.GetArraySize(members) && members == 1u) << "the record has neither name nor detail: only the shown name";
    // One of the two states the fake gives its entries, so the panel has to have set it for the
    // record's started state.
    EXPECT_EQ(entry->GetState(), 11u);
}

TEST_F(RecordDetailsFixture, choosingAnEntryMarksTheDetailsAndMovesTheWatchToTheDetailsProperty)
{
    constexpr DID kOpen = 0x78000501;
    services.log = {{kOpen, {6, 0, RecordLogPanel::kStateStarted}}};
    services.watched = kProgress;
    RecordLogPanel* panel = Log(0x7490, 6, {});
    ASSERT_NE(panel, nullptr);
    ElementDesc picture = uitest::MakeDesc(RecordLogPanel::kDetailsPicture, RecordLogPanel::kPictureClass, 0, 0, 20, 20);
    // Added to a finished panel, so the panel must find the picture when it refreshes and not only
    // during the build.
    UIElement* shown = ui.World().Build(picture, panel);
    ASSERT_NE(shown, nullptr);
    panel->OnRecordItemNotice(kOpen, RecordLogPanel::kStateStarted);
    // The log's record has no progress kind: the view watches nothing for it.
    panel->SelectEntry(panel->GetEntryList()->GetItem(0));
    RecordDetailsView* view = panel->GetDetailsView();
    EXPECT_TRUE(view->IsPropertyTrue(RecordLogPanel::kDetailsShown));
    EXPECT_FALSE(view->IsPropertyTrue(RecordLogPanel::kDetailsEmpty));
    // All three flags sit on the details view: shown and chosen are set, and empty is not.
    EXPECT_TRUE(view->IsPropertyTrue(RecordLogPanel::kDetailsChosen));
    EXPECT_FALSE(shown->IsVisible()) << "no watched property yet";

    // The details record's kind names the watched property.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 1));
    services.picture = 0x06005555;
    // This record loads with progress kind 3, so the programmed property becomes the watched one.
    panel->SetSelection(kShownRecord);
    std::uint32_t held = 0;
    // The panel keeps the id of its current watch in a property of its own, which tells it what to
    // give up later.
    ASSERT_TRUE(panel->GetEnumProperty(RecordLogPanel::kHeldWatch, held));
    EXPECT_EQ(held, kProgress);
    EXPECT_TRUE(EntityProperties::IsListening(player, panel, kProgress));
    services.state = RecordLogPanel::kStateStarted;
    // The picture is a store link element, which shows only while the store is open: the
    // player's scripts say it is.
    ScriptCallRecorder store;
    // Runs during each script call and answers by its id: 1 for the store question and 0 for any
    // other, so a panel asking the wrong script would keep the picture hidden.
    store.duringCall = [&store] {
        store.results = {InterpValue::Make(store.calledId == kStoreOpenScript ? 1u : 0u, InterpTag::Int)};
    };
    auto* host = new FakeScriptHost;
    host->runtime = store.Runtime();
    // The player's own game component is taken off first, so that the fake host answers in its
    // place.
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    // The test gives up its own reference once the host is attached, so the pointer must not be
    // used after this.
    host->Release();
    // The state and the scripts changed without a notice; this change of the watched property is
    // what makes the panel look again.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 4));
    EXPECT_TRUE(shown->IsVisible()) << "a change of the watched property shows the started record's picture";
    // The store is still open, so the picture is hidden because of the record's state alone.
    services.state = RecordLogPanel::kStateComplete;
    panel->RefreshDetailsPicture();
    EXPECT_FALSE(shown->IsVisible());

    services.watched = 0;
    panel->SetSelection(kOtherRecord);
    EXPECT_FALSE(EntityProperties::IsListening(player, panel, kProgress)) << "the old property is given up";

    // The rebuild property is the log's own watch: the details may follow it, and moving away
    // from it leaves it watched.
    ASSERT_TRUE(EntityProperties::IsListening(player, panel, RecordLogPanel::kRebuildProperty));
    services.watched = RecordLogPanel::kRebuildProperty;
    panel->SetSelection(kShownRecord);
    ASSERT_TRUE(panel->GetEnumProperty(RecordLogPanel::kHeldWatch, held));
    EXPECT_EQ(held, RecordLogPanel::kRebuildProperty);
    // Moving on must add the new watch without removing the log's own; a plain swap of old for new
    // would stop the log from rebuilding.
    services.watched = kProgress;
    panel->SetSelection(kOtherRecord);
    EXPECT_TRUE(EntityProperties::IsListening(player, panel, RecordLogPanel::kRebuildProperty));
    EXPECT_TRUE(EntityProperties::IsListening(player, panel, kProgress));
}

TEST_F(RecordDetailsFixture, changeRecordsOfTheCategoryEnterTheStoreWithTheirArraysKind)
{
    constexpr DID kA = 0x78000601, kB = 0x78000602, kC = 0x78000603, kOutside = 0x78000604;
    services.log = {{kA, {6, 0, 0}}, {kB, {6, 0, RecordLogPanel::kStateStarted}},
                    {kC, {6, 0, RecordLogPanel::kStateComplete}}, {kOutside, {7, 0, 0}}};
    RecordLogPanel* panel = Log(0x74A0, 6, {});
    ASSERT_NE(panel, nullptr);
    // Each entry is a record, a type and a group, and the argument it is in gives the kind. The
    // record of category 7 and the invalid one share a list with a good one, so they must be
    // skipped one by one.
    panel->OnRecordChanges({{kA, 4, 0}, {kOutside, 4, 0}, {InvalidDID, 4, 0}}, {{kB, 5, 1}}, {{kC, 6, 2}});
    EXPECT_EQ(panel->Rows().Count(), 3u) << "another category's and invalid records stay out";
    EXPECT_EQ(panel->Rows().Find(kA)->kind, RecordStore::kKindNotStarted);
    EXPECT_EQ(panel->Rows().Find(kB)->kind, RecordStore::kKindStarted);
    EXPECT_EQ(panel->Rows().Find(kC)->kind, RecordStore::kKindComplete);
    EXPECT_EQ(panel->Rows().Find(kC)->group, 2u);
    // Taken from the middle value of {kB, 5, 1}.
    EXPECT_EQ(panel->Rows().Find(kB)->type, 5u);
    EXPECT_EQ(Listed(*panel), (std::vector<DID>{kA, kB})) << "rebuilt in the open mode";
}

TEST_F(RecordDetailsFixture, aCompletedEntryListsItsDetailRowsByGroupInTheirGroupStates)
{
    constexpr DID kDone = 0x78000701, kItem = 0x79000001, kLater = 0x79000002, kNamed = 0x79000003;
    services.log = {{kDone, {6, 0, RecordLogPanel::kStateComplete}}};
    // The invalid id stands beside two good items and even has a group below, so only the check of
    // the id keeps it out.
    services.detailRows.items = {{kItem, 3}, {kLater, 1}, {InvalidDID, 1}};
    services.detailRows.named = {kNamed};
    // Assigns items and named values alike to groups. The rows are then collected group by group,
    // so the later item comes last although it stands before the named value here.
    services.detailRows.groups = {{kItem, 0}, {kLater, 1}, {kNamed, 0}, {InvalidDID, 0}};
    services.detailRows.groupCount = 2;
    services.detailRows.currentGroup = 0;
    RecordLogPanel* panel = Log(0x74B0, 6, {});
    ASSERT_NE(panel, nullptr);
    // Set before the record arrives, because the notice already builds the entry, and only the
    // completed one has a detail list.
    panel->FindDescendant(RecordLogPanel::kModeSwitch)->SetState(RecordLogPanel::kCompletedMode);
    panel->OnRecordItemNotice(kDone, RecordLogPanel::kStateStarted);
    ASSERT_EQ(Listed(*panel), (std::vector<DID>{kDone}));
    auto* rows = dynamic_cast<UIElement_ListBox*>(
        panel->GetEntryList()->GetItem(0)->FindDescendant(RecordLogPanel::kDetailList));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 3) << "group 0: the item and the named value; group 1: the later item";
    EXPECT_EQ(rows->GetItem(0)->GetState(), RecordLogPanel::kCurrentGroupState);
    EXPECT_EQ(rows->GetItem(1)->GetState(), RecordLogPanel::kCurrentGroupState);
    // Its group 1 lies after the current group 0.
    EXPECT_EQ(rows->GetItem(2)->GetState(), RecordLogPanel::kLaterGroupState);
    EXPECT_NE(rows->GetItem(0)->FindDescendant(RecordLogPanel::kRowSlot), nullptr);
    // The arguments are the row's group and the current one: group 0 comes before group 1.
    EXPECT_EQ(RecordLogPanel::RowState(0, 1), RecordLogPanel::kEarlierGroupState);
    // As an unsigned value -1 is 4294967295, so group 3 comes before it. A signed comparison would
    // give the later state instead.
    EXPECT_EQ(RecordLogPanel::RowState(3, -1), RecordLogPanel::kEarlierGroupState)
        << "a negative current group compares as the largest unsigned value";
}
