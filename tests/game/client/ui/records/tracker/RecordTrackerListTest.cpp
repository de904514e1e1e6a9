/*
 * Tests the list that shows a player's tracked records as rows, together with its row menu, its
 * progress block and the services that reach the game. Most tests set the fake services' public
 * fields, start a sync or send a message, and then read the rows or the calls the fake logged. The
 * list asks the services for the record ids and for each row's element, so the fake decides which
 * children a row has. A few tests use the program's own services with an entity world and a local
 * player instead. Definitions go into the current master property table and so have to follow the
 * making of the world.
 */
#include "game/client/ui/records/tracker/RecordTrackerList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/records/tracker/RecordProgressBlock.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "support/gameui/GameUITestKit.h"

namespace record_tracker_test {

// Does nothing without a master table and leaves an existing definition alone, so tests may call
// it again and in any order once a world is there.
void DefineTrackerProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// The entries of the objectives block's slot list, and the two world properties' handles.
constexpr PropertyID kObjectiveSlotId = 0x7F0001DE, kActionWorldHandle = 0x7F000158, kRecordsWorldHandle = 0x7F000159;

// Each type has to match how the value is written later: the limits go through SetIntProperty, and
// the slot list is an array whose entries are enums of kObjectiveSlotId. A test that brings in a
// second world with its own table has to call this again.
void DefineTrackerProperties()
{
    DefineTrackerProperty(kObjectiveSlotId, PropertyType::Enum);
    DefineTrackerProperty(kActionWorldHandle, PropertyType::Bool);
    DefineTrackerProperty(kRecordsWorldHandle, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kRowRecord, PropertyType::UInt32);
    DefineTrackerProperty(RecordTrackerList::kRowInSecondList, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kLimitA, PropertyType::Int);
    DefineTrackerProperty(RecordTrackerList::kLimitB, PropertyType::Int);
    DefineTrackerProperty(gameuiprop::kDisabled, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kFirstListProperty, PropertyType::Array);
    DefineTrackerProperty(RecordTrackerList::kSecondListProperty, PropertyType::Array);
    DefineTrackerProperty(RecordTrackerList::kFocusedProperty, PropertyType::UInt32);
    DefineTrackerProperty(RecordTrackerList::kMarkingProperty, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kShortcutFlagA, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kShortcutFlagB, PropertyType::Bool);
    DefineTrackerProperty(RecordTrackerList::kObjectiveSlots, PropertyType::Array);
}

// The player's record lists and the scripts' answers, as a test sets them.
class FakeTrackerServices final : public RecordTrackerServices {
public:
    // The world is kept by reference because CreateRow and CreateShortcutElement build real
    // elements in it; it has to outlive the fake.
    explicit FakeTrackerServices(uitest::UIWorld& world) : m_world(world) {}
    bool player = true;
    DID focused = InvalidDID;
    // Ids in list order. A record may stand in both lists, which is the case the first test is
    // about.
    std::vector<DID> first, second;
    // A record missing here has kind 0, and one missing from remaining has no time left, so by
    // default no countdown starts.
    std::map<DID, std::uint32_t> kinds;
    std::map<DID, float> remaining;
    bool marking = true;
    // With limitA at 0 CreateRow sets neither limit on the row, whatever limitB is. The tall
    // default description only gets cut in the test that sets both.
    std::int32_t limitA = 0, limitB = 0, descriptionHeight = 400;
    std::vector<std::pair<std::uint32_t, DID>> scripts, notices;
    // InvalidDID in highlights is a real entry: it is the request that clears the highlight.
    std::vector<DID> highlights, removed;
    float progress[3] = {0, 0, 0};
    std::int32_t progressState = 0;
    DID blocked = InvalidDID;
    std::map<PropertyID, bool> playerBools;
    // Counts the reads of the first list, which stands for the number of syncs. Tests compare it
    // with an earlier value instead of a fixed number, so extra syncs do no harm.
    int syncs = 0;

    bool HasLocalPlayer() override { return player; }
    DID FocusedRecord() override { return focused; }
    // Adds to out and does not clear it. Only the first list raises syncs, so a sync that reads
    // both lists counts once.
    void ListedRecords(PropertyID list, std::vector<DID>& out) override
    {
        if (list == RecordTrackerList::kFirstListProperty) ++syncs;
        const auto& ids = list == RecordTrackerList::kFirstListProperty ? first : second;
        out.insert(out.end(), ids.begin(), ids.end());
    }
    // Asks count before using the index operator, since that operator would put a new entry into
    // the map for an unknown record.
    std::uint32_t RecordKind(DID record) override { return kinds.count(record) != 0 ? kinds[record] : 0; }
    bool IsSpecialRecord(DID) override { return false; }
    bool IsFlaggedRecord(DID) override { return false; }
    DID BlockedRecord() override { return blocked; }
    float RemainingTime(DID record) override { return remaining.count(record) != 0 ? remaining[record] : 0.0f; }
    bool StateIconVisible(DID) override { return true; }
    bool ActionVisible(DID) override { return true; }
    bool ObjectivesAllowed() override { return true; }
    std::uint32_t PlayerAlignmentCode() override { return alignment; }
    std::uint32_t alignment = 0;
    // The three numbers are stored as current, minimum and maximum, while the parameters have the
    // state in second place.
    bool Progress(DID, float& current, std::int32_t& state, float& minimum, float& maximum) override
    {
        current = progress[0];
        minimum = progress[1];
        maximum = progress[2];
        state = progressState;
        return true;
    }
    bool MarkingMode() override { return marking; }
    bool ShareBlocked(DID) override { return shareBlocked; }
    bool shareBlocked = false;
    void RunRecordScript(std::uint32_t script, DID record) override { scripts.emplace_back(script, record); }
    void SendHighlight(DID record) override { highlights.push_back(record); }
    void SendRecordRemoved(DID record) override { removed.push_back(record); }
    void SendMenuNotice(std::uint32_t command, DID record) override { notices.emplace_back(command, record); }
    bool RecordName(DID, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"name"), false);
        return true;
    }
    bool DisabledReason(DID, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"blocked"), false);
        return true;
    }
    // A property no test has set reads as false.
    bool PlayerBool(PropertyID id) override { return playerBools.count(id) != 0 && playerBools[id]; }
    // World properties, shortcuts, objectives and the menu, as a test sets them.
    PropertyID handles[2] = {0, 0};
    bool actionFlag = false;
    // Keeps watching and unwatching in one log, with true for on, so a test can check that the old
    // handle goes before the new one comes.
    std::vector<std::pair<PropertyID, bool>> worldWatches;
    // Having an entry here is what makes a record special for the list; the others get no shortcut
    // element.
    std::map<DID, Shortcut> shortcuts;
    std::vector<Shortcut> used;
    int shortcutElements = 0;
    bool withImage = false, withObjectives = false;
    std::vector<std::uint32_t> objectiveStates, objectiveEntries;
    // The progress lines of the two lists (script 0x011F00F3); none when unanswered.
    bool answersTexts = false;
    std::vector<std::u16string> firstTexts, secondTexts;
    // Fills both vectors even when it returns false. The block therefore has to go by the answer,
    // which the last step of the progress line test checks with texts still set.
    bool ProgressTexts(DID, std::vector<StringInfo>& first, std::vector<StringInfo>& second) override
    {
        const auto fill = [](const std::vector<std::u16string>& from, std::vector<StringInfo>& to) {
            for (const std::u16string& text : from) {
                StringInfo line;
                line.SetLiteral(RefWString(text.c_str()), false);
                to.push_back(line);
            }
        };
        fill(firstTexts, first);
        fill(secondTexts, second);
        return answersTexts;
    }
    std::vector<std::pair<UIElementID, std::uint32_t>> shownObjectives;
    std::vector<std::vector<RecordTrackerMenuItem>> menus;
    // Index 158 gives the first handle and any other index the second, so the second is the one
    // the list gets for 159.
    PropertyID WorldPropertyHandle(std::uint32_t index) override { return index == 158 ? handles[0] : handles[1]; }
    bool InitialActionFlag() override { return actionFlag; }
    void WatchWorldProperty(PropertyID id, PropertyObserver*, bool on) override { worldWatches.emplace_back(id, on); }
    bool RecordShortcut(DID record, Shortcut& out) override
    {
        const auto found = shortcuts.find(record);
        if (found == shortcuts.end()) return false;
        out = found->second;
        return true;
    }
    // Builds the element as a child of the row's image and counts it, which shows when the list
    // makes a new one.
    UIElement* CreateShortcutElement(UIElement* image) override
    {
        ++shortcutElements;
        return m_world.Build(uitest::MakeDesc(RecordTrackerList::kShortcutElement, 14, 0, 0, 8, 8), image);
    }
    void UseShortcut(const Shortcut& shortcut) override { used.push_back(shortcut); }
    bool Objectives(DID, std::vector<std::uint32_t>& states, std::vector<std::uint32_t>& entries) override
    {
        states = objectiveStates;
        entries = objectiveEntries;
        return true;
    }
    // The icons of all slots share one element id, so the parent's id is logged to tell which slot
    // was filled.
    void ShowObjective(UIElement& icon, std::uint32_t entry) override
    {
        shownObjectives.emplace_back(icon.GetParent()->GetElementID(), entry);
    }
    void ShowMenu(UIElement*, const std::vector<RecordTrackerMenuItem>& items) override { menus.push_back(items); }
    bool withProgress = false;
    std::vector<DID> fractionsAsked;
    bool ShowsProgress(DID) override { return withProgress; }
    // Logs who was asked and answers a quarter, whatever the record.
    float ProgressFraction(DID record) override
    {
        fractionsAsked.push_back(record);
        return 0.25f;
    }
    // Three different actions share this log, so comparing the whole vector also shows that a
    // press did not start a second one.
    std::vector<std::pair<std::string, DID>> presses;
    void SendActionNotice(DID record) override { presses.emplace_back("action", record); }
    void SelectRecord(DID record, bool) override { presses.emplace_back("select", record); }
    void OpenRecordView(DID record) override { presses.emplace_back("view", record); }
    // Builds the row the list asked for. The entry id picks the focused or the listed form, whose
    // children have different ids, and the switches add the image, the progress and the objectives
    // only where a test needs them. The title is 12 high and the row 40, before the list lays it
    // out.
    UIElement* CreateRow(UIElement* parent, std::uint32_t entry) override
    {
        ElementDesc row = uitest::MakeDesc(entry, 14, 0, 0, 200, 40);
        const bool focusedRow = entry == RecordTrackerList::kFocusedRow;
        row.AddChild(uitest::MakeDesc(focusedRow ? RecordTrackerList::kFocusedTitle : RecordTrackerList::kListedTitle, 16, 0,
                                      0, 100, 12));
        // The focused form has no action child, so tests of the action use a listed record.
        if (!focusedRow) row.AddChild(uitest::MakeDesc(RecordTrackerList::kListedAction, 14, 0, 0, 10, 10));
        row.AddChild(uitest::MakeDesc(focusedRow ? RecordTrackerList::kFocusedDescription
                                                 : RecordTrackerList::kListedDescription,
                                      14, 0, 0, 200, descriptionHeight));
        row.AddChild(uitest::MakeDesc(focusedRow ? RecordTrackerList::kFocusedMoreLines
                                                 : RecordTrackerList::kListedMoreLines,
                                      14, 0, 0, 10, 10));
        row.AddChild(uitest::MakeDesc(RecordTrackerList::kMark, 14, 0, 0, 10, 10));
        if (withImage)
            row.AddChild(uitest::MakeDesc(focusedRow ? RecordTrackerList::kFocusedImage : RecordTrackerList::kListedImage,
                                          14, 0, 0, 16, 16));
        // The per-cent text starts at 60 while the title is 100 wide. The overlap is intended: the
        // list has to narrow the title to 60.
        if (withProgress) {
            row.AddChild(uitest::MakeDesc(RecordTrackerList::kProgressBlock, RecordProgressBlock::kClassId, 0, 0, 200, 14));
            row.AddChild(uitest::MakeDesc(RecordTrackerList::kProgressText, 16, 60, 0, 40, 12));
        }
        if (withObjectives) {
            // Three slots at 0, 10 and 20 down the block, each with its icon and state.
            ElementDesc block = uitest::MakeDesc(RecordTrackerList::kObjectives, 14, 0, 0, 200, 30);
            PropertyValue slots(RecordTrackerList::kObjectiveSlots);
            for (UIElementID slot = 0x7B31; slot <= 0x7B33; ++slot) {
                ElementDesc one = uitest::MakeDesc(slot, 14, 0, static_cast<std::int32_t>(slot - 0x7B31) * 10, 200, 10);
                one.AddChild(uitest::MakeDesc(RecordTrackerList::kObjectiveIcon, 14, 0, 0, 10, 10));
                ElementDesc state = uitest::MakeDesc(RecordTrackerList::kObjectiveState, 14, 12, 0, 10, 10);
                uitest::AddStates(state, {0x7C01, 0x7C02});
                one.AddChild(state);
                block.AddChild(one);
                // The block names its slots in this array, in the order they are to be filled.
                // Without it the list could not tell the slots from other children.
                PropertyValue id(kObjectiveSlotId);
                id.SetEnum(slot);
                slots.Append(id);
            }
            block.properties.Set(slots);
            row.AddChild(block);
        }
        row.AddChild(uitest::MakeDesc(focusedRow ? RecordTrackerList::kFocusedCountdown
                                                 : RecordTrackerList::kListedCountdown,
                                      CountdownTextElement::kClassId, 0, 0, 50, 10));
        UIElement* element = m_world.Build(row, parent);
        // The limits go onto the finished element as properties, as the list reads them from the
        // row and not from the services.
        if (limitA != 0) {
            element->SetIntProperty(RecordTrackerList::kLimitA, limitA);
            element->SetIntProperty(RecordTrackerList::kLimitB, limitB);
        }
        return element;
    }

private:
    uitest::UIWorld& m_world;
};

// The members depend on their order: the services hold a reference to the world, so they are made
// after it and destroyed before it. The notice sources come first and are gone last.
struct TrackerFixture {
    NoticeTestSources notices;
    uitest::UIWorld world;
    FakeTrackerServices services{world};
    RecordTrackerList* list = nullptr;
    TrackerFixture()
    {
        DefineTrackerProperties();
        // The factories have to be registered before the build below, which finds the class by its
        // number. Otherwise the cast gives null, and most tests check for that first.
        RegisterTextElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        list = dynamic_cast<RecordTrackerList*>(
            world.Build(uitest::MakeDesc(0x7B10, RecordTrackerList::kClassId, 0, 0, 200, 400)));
        if (list != nullptr) list->SetServices(&services);
    }
    ~TrackerFixture()
    {
        // The list belongs to the world and lives longer than the services, which are destroyed
        // first. Taking them away here keeps the list from calling into a fake that is gone.
        if (list != nullptr) list->SetServices(nullptr);
    }
    // Gives the record of each item from top to bottom, read from the row elements themselves.
    // This checks the order on screen, which GetRowCount and FindRow cannot show.
    std::vector<DID> ItemRecords() const
    {
        std::vector<DID> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            DataID id;
            list->GetItem(i)->GetDataIDProperty(RecordTrackerList::kRowRecord, id);
            out.push_back(id.did);
        }
        return out;
    }
};

// Four ids in the two lists give three rows, since 0x7A000003 stands in both. It keeps the place
// and the mark of the second list, which is read before the first.
TEST(RecordTrackerListTest, aRecordInBothListsKeepsOneRowAndTheSecondListComesFirst)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.second = {0x7A000002, 0x7A000003};
    f.services.first = {0x7A000001, 0x7A000003};
    f.list->OnTrackedRecordsChanged();
    EXPECT_EQ(f.list->GetRowCount(), 3u);
    EXPECT_EQ(f.ItemRecords(), (std::vector<DID>{0x7A000002, 0x7A000003, 0x7A000001}));
    bool second = false;
    ASSERT_NE(f.list->FindRow(0x7A000003), nullptr);
    EXPECT_TRUE(f.list->FindRow(0x7A000003)->element->GetBoolProperty(RecordTrackerList::kRowInSecondList, second));
    EXPECT_TRUE(second) << "the second list saw it first";

    // A record that leaves both lists loses its row and its list item; a new second-list record is
    // inserted after the leading second-list items.
    f.services.second = {0x7A000002, 0x7A000004};
    // 0x7A000003 is now in neither list, and 0x7A000004 is new in the second. The new row has to
    // land between 0x7A000002 and 0x7A000001, not at the end.
    f.services.first = {0x7A000001};
    f.list->OnTrackedRecordsChanged();
    EXPECT_EQ(f.list->FindRow(0x7A000003), nullptr);
    // Only the record that left is announced; the rows that stay are kept and not removed and made
    // again.
    EXPECT_EQ(f.services.removed, (std::vector<DID>{0x7A000003}));
    EXPECT_EQ(f.ItemRecords(), (std::vector<DID>{0x7A000002, 0x7A000004, 0x7A000001}));

    f.services.second.clear();
    f.services.first.clear();
    f.list->OnTrackedRecordsChanged();
    EXPECT_EQ(f.list->GetRowCount(), 0u);
    EXPECT_EQ(f.list->GetItemCount(), 0);
}

// The expected heights fit limitA times limitB divided by the number of records: 100 times 3 gives
// 300 for one record and 75 for each of four. A description of 200 is below 300, so it keeps its
// height and the sign for more lines stays hidden.
TEST(RecordTrackerListTest, theDescriptionIsCutToItsShareOfTheRoom)
{
    struct Case {
        std::size_t records;
        std::int32_t height;
        std::int32_t expected;
        bool cut;
    };
    for (const Case c : {Case{1, 400, 300, true}, Case{4, 400, 75, true}, Case{1, 200, 200, false}}) {
        TrackerFixture f;
        ASSERT_NE(f.list, nullptr);
        f.services.limitA = 100;
        f.services.limitB = 3;
        f.services.descriptionHeight = c.height;
        for (std::size_t i = 0; i < c.records; ++i) f.services.first.push_back(0x7A000010 + static_cast<DID>(i));
        f.list->OnTrackedRecordsChanged();
        // The share depends on how many rows there are, so all of them are laid out again once the
        // last has been added.
        f.list->LayoutAllRows();
        const TrackedRecordRow* row = f.list->FindRow(0x7A000010);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->description, nullptr);
        EXPECT_EQ(row->description->GetHeight(), c.expected) << c.records;
        EXPECT_EQ(row->descriptionCut, c.cut);
        ASSERT_NE(row->moreLines, nullptr);
        EXPECT_EQ(row->moreLines->IsVisible(), c.cut);
    }
}

// Both conditions are needed: kind 0x10000000 with 30 left starts, the same kind with 0 left does
// not, and kind 5 does not start although it has 30 left.
TEST(RecordTrackerListTest, aCountdownRunsOnlyForTimedRecordsWithTimeLeft)
{
    struct Case {
        std::uint32_t kind;
        float remaining;
        bool started;
    };
    for (const Case c : {Case{0x10000000, 30.0f, true}, Case{0x10000000, 0.0f, false}, Case{5, 30.0f, false}}) {
        TrackerFixture f;
        ASSERT_NE(f.list, nullptr);
        f.services.first = {0x7A000020};
        f.services.kinds[0x7A000020] = c.kind;
        f.services.remaining[0x7A000020] = c.remaining;
        f.list->OnTrackedRecordsChanged();
        ASSERT_NE(f.list->FindRow(0x7A000020), nullptr);
        EXPECT_EQ(f.list->FindRow(0x7A000020)->countdownStarted, c.started) << std::hex << c.kind << " " << c.remaining;
    }
}

TEST(RecordTrackerListTest, marksHighlightAndTheRowMenu)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.first = {0x7A000030, 0x7A000031};
    f.list->OnTrackedRecordsChanged();
    // The invalid id and the repeated one are dropped and the order is kept. 0x7A000099 has no row
    // and is still remembered as marked.
    f.list->MarkRecords({0x7A000031, InvalidDID, 0x7A000031, 0x7A000099});
    EXPECT_EQ(f.list->GetMarked(), (std::vector<DID>{0x7A000031, 0x7A000099}));
    UIElement* row = f.list->FindRow(0x7A000031)->element;
    ASSERT_NE(row->FindDescendant(RecordTrackerList::kMark), nullptr);
    EXPECT_TRUE(row->FindDescendant(RecordTrackerList::kMark)->IsVisible());

    // The highlight toggles: the same record clears it.
    auto items = f.list->ShowRowMenu(row, 0);
    ASSERT_FALSE(items.empty());
    // Looks the entry up by its command, as its place in the menu changes with the row's state. A
    // menu without it gives a default item.
    const auto shareItem = [](const std::vector<RecordTrackerMenuItem>& menu) {
        for (const RecordTrackerMenuItem& item : menu)
            if (item.command == 0x100000CA) return item;
        return RecordTrackerMenuItem{};
    };
    EXPECT_TRUE(shareItem(items).enabled);
    // The objectives entry names itself for the player's alignment while the rows are folded.
    const auto objectivesLabel = [](const std::vector<RecordTrackerMenuItem>& menu) {
        for (const RecordTrackerMenuItem& item : menu)
            if (item.command == 0x10000085) return item.label;
        return 0u;
    };
    EXPECT_EQ(objectivesLabel(items), 0x0FEDF8A5u);
    f.services.alignment = 3;
    // The label is worked out at each ShowRowMenu from the player's alignment code, so the changed
    // code needs no sync to show.
    EXPECT_EQ(objectivesLabel(f.list->ShowRowMenu(row, 0)), 0x0F8A6EF0u);
    f.services.alignment = 0;
    f.services.shareBlocked = true;
    EXPECT_FALSE(shareItem(f.list->ShowRowMenu(row, 0)).enabled) << "the scripts refuse the share";
    f.services.shareBlocked = false;
    // Each command needs its own ShowRowMenu: that call remembers the row, and running a command
    // uses it up. Leaving it out before the next RunMenuCommand would make the command do nothing.
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x1000008C);
    EXPECT_EQ(f.list->GetHighlighted(), 0x7A000031u);
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x1000008C);
    EXPECT_EQ(f.list->GetHighlighted(), InvalidDID);
    // The first command sends the record, the second sends InvalidDID as the request to clear.
    EXPECT_EQ(f.services.highlights, (std::vector<DID>{0x7A000031, InvalidDID}));

    // Without a remembered row, or without a player, a command does nothing.
    f.list->RunMenuCommand(0x10000017);
    f.list->ShowRowMenu(row, 0);
    f.services.player = false;
    // The row is remembered this time, so the missing player alone stops the command. The call
    // before it had a player but no row.
    f.list->RunMenuCommand(0x10000017);
    EXPECT_TRUE(f.services.scripts.empty());
    f.services.player = true;
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x10000017);
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x1000005D);
    // Command 0x10000017 runs its script with the row's record. Command 0x1000005D concerns no
    // single record, so its script gets InvalidDID even though a row was remembered.
    EXPECT_EQ(f.services.scripts, (std::vector<std::pair<std::uint32_t, DID>>{{0x011F0024, 0x7A000031},
                                                                              {0x011F0027, InvalidDID}}));
    EXPECT_TRUE(f.list->GetMarked().empty());

    // The removed highlighted record resets the highlight.
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x1000008C);
    // Takes the highlighted record out of the lists while its highlight is on. The sync has to
    // clear the highlight and also tell the services, or they would go on pointing at a record
    // without a row.
    f.services.first = {0x7A000030};
    f.list->OnTrackedRecordsChanged();
    EXPECT_EQ(f.list->GetHighlighted(), InvalidDID);
    EXPECT_EQ(f.services.highlights.back(), InvalidDID);
}

// Checks the menu builder as a plain function of its state, with no list or services. Kind 1
// leaves one item even in the marking mode.
TEST(RecordTrackerListTest, theMenuItemsFollowTheRowAndThePlayer)
{
    RecordTrackerMenuState focused;
    focused.kind = 1;
    focused.markingMode = true;
    const auto one = BuildRecordTrackerMenuItems(focused);
    ASSERT_EQ(one.size(), 1u) << "a kind-1 menu holds only the first item";
    EXPECT_EQ(one[0].command, 0x1000002Cu);

    RecordTrackerMenuState listed;
    listed.objectivesAllowed = true;
    listed.markingMode = true;
    listed.highlighted = true;
    listed.shareBlocked = true;
    std::vector<std::uint32_t> commands;
    for (const auto& item : BuildRecordTrackerMenuItems(listed)) commands.push_back(item.command);
    // The share command comes last, which is why the next check can use back(), and the highlight
    // command is at index 5, where its label for a highlighted record is read.
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{0x1000002C, 0x10000085, 0x10000017, 0x1000006D, 0x1000006C,
                                                    0x1000008C, 0x1000005E, 0x1000005D, 0x100000CA}));
    EXPECT_FALSE(BuildRecordTrackerMenuItems(listed).back().enabled);
    EXPECT_EQ(BuildRecordTrackerMenuItems(listed)[5].label, 0x006610CCu);

    // The flag takes out the objectives switch 0x10000085, 0x1000006C and the highlight
    // 0x1000008C, so nine commands become six. It also gives the first item another label while
    // its command stays.
    listed.flagged = true;
    commands.clear();
    for (const auto& item : BuildRecordTrackerMenuItems(listed)) commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{0x1000002C, 0x10000017, 0x1000006D, 0x1000005E, 0x1000005D,
                                                    0x100000CA}));
    EXPECT_EQ(BuildRecordTrackerMenuItems(listed)[0].label, 0x0D4EDD34u);
}

// 5 between 0 and 10 is a half, and values below the minimum give 0. Where minimum and maximum are
// both 3 there is no range to divide by: a current value of 3 gives 0 and 4 gives 1.
TEST(RecordTrackerListTest, theProgressFractionKeepsItsRange)
{
    struct Case {
        float current, minimum, maximum, expected;
    };
    for (const Case c : {Case{5, 0, 10, 0.5f}, Case{-3, 0, 10, 0.0f}, Case{2, 5, 10, 0.0f}, Case{3, 3, 3, 0.0f},
                         Case{4, 3, 3, 1.0f}})
        EXPECT_FLOAT_EQ(RecordProgressFraction(c.current, c.minimum, c.maximum), c.expected)
            << c.current << " " << c.minimum << " " << c.maximum;

    uitest::UIWorld world;
    RegisterGameUIFactories(&world.Manager());
    auto* block = dynamic_cast<RecordProgressBlock*>(
        world.Build(uitest::MakeDesc(0x7B20, RecordProgressBlock::kClassId, 0, 0, 100, 20)));
    ASSERT_NE(block, nullptr);
    FakeTrackerServices services(world);
    services.player = false;
    // A state the block would take over from the services if it asked them, so that the check
    // below can tell whether Fill stopped for want of a player.
    services.progressState = 4;
    block->Fill(0x7A000040, services);
    EXPECT_NE(block->GetState(), 4u) << "nothing without a local player";
}


// The block's text list gets one text row per progress line, the first list's lines from the
// template its property 0x10003A00 names and the second's from 0x10003A01; a template that makes
// no text makes no row, the list starts at its top and the block takes its children's size.
TEST(RecordTrackerListTest, theProgressLinesBecomeTextRowsFromTheTemplatesTheListNames)
{
    constexpr DID kRowsLayout = 0x21007B30;
    constexpr UIElementID kFirstRow = 0x7B31, kSecondRow = 0x7B32, kPlainRow = 0x7B33;
    constexpr PropertyID kTemplateEntry = 0x7F0001DF;
    uitest::UIWorld world;
    // This test makes no TrackerFixture, so it defines the list box's template properties and the
    // block's two template names itself.
    DefineTrackerProperty(listprop::kTemplates, PropertyType::Array);
    DefineTrackerProperty(listprop::kTemplateLayout, PropertyType::UInt32);
    DefineTrackerProperty(listprop::kTemplateId, PropertyType::Enum);
    DefineTrackerProperty(kTemplateEntry, PropertyType::Struct);
    DefineTrackerProperty(RecordProgressBlock::kFirstTextTemplate, PropertyType::Enum);
    DefineTrackerProperty(RecordProgressBlock::kSecondTextTemplate, PropertyType::Enum);
    uitest::LayoutTable layouts;
    // One layout holds all three templates. The last is of class 14 and not a text, for the case
    // where a template cannot take a line.
    LayoutDesc* rows = layouts.Add(kRowsLayout);
    rows->AddElement(uitest::MakeDesc(kFirstRow, UIElement_Text::kClassNumber, 0, 0, 150, 12));
    rows->AddElement(uitest::MakeDesc(kSecondRow, UIElement_Text::kClassNumber, 0, 0, 150, 12));
    rows->AddElement(uitest::MakeDesc(kPlainRow, 14, 0, 0, 150, 12));
    // Text, control and game classes are all needed: the rows are texts, their list is a list box
    // and the block comes from the game's factories.
    RegisterTextElementClasses(world.Manager());
    RegisterControlElementClasses(world.Manager());
    RegisterGameUIFactories(&world.Manager());
    // The list starts at 20 and is 40 high, so it ends at 60. The block is built only 20 high and
    // has to grow to hold it.
    ElementDesc list = uitest::MakeDesc(RecordProgressBlock::kTextList, UIElement_ListBox::kClassNumber, 0, 20, 150, 40);
    PropertyValue templates(listprop::kTemplates);
    // Each template's key is its row's element id.
    for (const UIElementID row : {kFirstRow, kSecondRow, kPlainRow}) {
        // A template entry is a struct of two members, the layout and the element id inside it.
        // The list box finds the template to build by these.
        PropertyValue entry(kTemplateEntry);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue layout(listprop::kTemplateLayout);
        layout.SetUInt(kRowsLayout);
        PropertyValue id(listprop::kTemplateId);
        id.SetEnum(row);
        fields->SetMember(listprop::kTemplateLayout, layout);
        fields->SetMember(listprop::kTemplateId, id);
        templates.Append(entry);
    }
    list.properties.Set(templates);
    ElementDesc blockDesc = uitest::MakeDesc(0x7B21, RecordProgressBlock::kClassId, 0, 0, 100, 20);
    blockDesc.AddChild(list);
    auto* block = dynamic_cast<RecordProgressBlock*>(world.Build(blockDesc));
    ASSERT_NE(block, nullptr);
    auto* texts = static_cast<UIElement_ListBox*>(block->FindDescendant(RecordProgressBlock::kTextList));
    ASSERT_NE(texts, nullptr);
    // The names are set on the list box and not on the block. They are set before Fill, which
    // looks up the template for each of the two groups of lines.
    texts->SetEnumProperty(RecordProgressBlock::kFirstTextTemplate, kFirstRow);
    texts->SetEnumProperty(RecordProgressBlock::kSecondTextTemplate, kSecondRow);
    FakeTrackerServices services(world);
    services.answersTexts = true;
    services.firstTexts = {u"3 of 5 stones", u"2 of 2 keys"};
    services.secondTexts = {u"Bonus: a shard"};
    block->Fill(0x7A000041, services);
    ASSERT_EQ(texts->GetItemCount(), 3);
    // Returns the element id along with the text: the id shows which template the row was made
    // from. IsA gives null for an element that is no text, and the text is then empty.
    const auto row = [texts](std::int32_t index) {
        auto* text = static_cast<UIElement_Text*>(texts->GetItem(index)->IsA(UIElement_Text::kClassNumber));
        return std::make_pair(texts->GetItem(index)->GetElementID(),
                              text != nullptr ? std::u16string(text->GetText().GetView()) : std::u16string());
    };
    EXPECT_EQ(row(0), std::make_pair(kFirstRow, std::u16string(u"3 of 5 stones")));
    EXPECT_EQ(row(1), std::make_pair(kFirstRow, std::u16string(u"2 of 2 keys")));
    EXPECT_EQ(row(2), std::make_pair(kSecondRow, std::u16string(u"Bonus: a shard")));
    EXPECT_GE(block->GetHeight(), 60) << "the block takes the size of its children";

    // A fill again replaces the rows; a template that is not a text makes none.
    texts->SetEnumProperty(RecordProgressBlock::kSecondTextTemplate, kPlainRow);
    block->Fill(0x7A000041, services);
    EXPECT_EQ(texts->GetItemCount(), 2);
    services.answersTexts = false;
    block->Fill(0x7A000041, services);
    EXPECT_EQ(texts->GetItemCount(), 0) << "no lines from the scripts, no rows";
}

// The row menu's objectives switch asks for the player's expanded bool to flip and announces the
// property's change request; without a player nothing goes out.
class ExpandRequestLog final : public ECM_Game15 {
public:
    // Subscribes on construction, and the destructor detaches again. The log lives on the test's
    // stack, so a subscription left behind would call a destroyed object.
    ExpandRequestLog() { ECM_Game15::Subscribe(ECM_Game15::kId_10000218, this); }
    ~ExpandRequestLog() override { ECM_Game15::DetachAll(); }
    void RecvNotice_10000218(std::int32_t property, NoticeObject*, std::int32_t, bool) override
    {
        properties.push_back(static_cast<PropertyID>(property));
    }
    std::vector<PropertyID> properties;
};

// Sends the same command twice, before and after there is a player, so the one logged property
// must come from the second call.
TEST(RecordTrackerListTest, theProgramsObjectivesSwitchAnnouncesTheExpandedRequest)
{
    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld world;
    // Defined after the entity world is made, so that the definition is in the table the services
    // will use.
    DefineTrackerProperty(0x10001DE1, PropertyType::Bool);
    ScriptRecordTrackerServices services;
    ExpandRequestLog log;
    services.SendMenuNotice(0x10000085, 0x7A000001);
    EXPECT_TRUE(log.properties.empty()) << "no player";
    WorldEntity* player = world.Make(0x0200000000000001ull, 1);
    world.SetLocalPlayer(player);
    services.SendMenuNotice(0x10000085, 0x7A000001);
    EXPECT_EQ(log.properties, (std::vector<PropertyID>{0x10001DE1}));
    services.SendMenuNotice(0x100000D1, 0x7A000001);
    EXPECT_EQ(log.properties.size(), 1u) << "the record view's command is not the switch";
    // The local player is cleared before the world goes, so no pointer to a destroyed entity is
    // left behind.
    world.SetLocalPlayer(nullptr);
}

// The program's services read the local player's alignment code; without a player it is none.
TEST(RecordTrackerListTest, theProgramsAlignmentCodeIsThePlayers)
{
    gameuitest::GameUIEntityWorld world;
    DefineTrackerProperty(0x1000069B, PropertyType::Enum);
    ScriptRecordTrackerServices services;
    EXPECT_EQ(services.PlayerAlignmentCode(), 0u) << "no player";
    WorldEntity* player = world.Make(0x0200000000000001ull, 1);
    world.SetLocalPlayer(player);
    // Writes the player's property itself; the service is expected to read it at each call and not
    // keep the earlier 0.
    gameuitest::GameUIEntityWorld::SetEnum(player, 0x1000069B, 3);
    EXPECT_EQ(services.PlayerAlignmentCode(), 3u);
    world.SetLocalPlayer(nullptr);
}

// The record's own menu command goes to the player as its notice with the record.
class RecordNoticeLog final : public ECM_Game09 {
public:
    // The notice carries the record id as a signed number, so it is cast back to compare as a DID.
    void RecvNotice_100000CA(Entity*, std::int32_t record) override { records.push_back(static_cast<DID>(record)); }
    std::vector<DID> records;
};

TEST(RecordTrackerListTest, theRecordsOwnCommandSendsItsNoticeToThePlayer)
{
    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld world;
    ScriptRecordTrackerServices services;
    WorldEntity* player = world.Make(0x0200000000000001ull, 1);
    world.SetLocalPlayer(player);
    RecordNoticeLog log;
    // Subscribed to the player as the source, so the log only fills if the services send the
    // notice on that entity.
    ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_100000CA, &log);
    services.SendMenuNotice(0x100000CA, 0x7A000005);
    EXPECT_EQ(log.records, std::vector<DID>{0x7A000005});
    // This log has no destructor that detaches, so it has to be unsubscribed by hand while the
    // player and the log both exist.
    ECM_Game09::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game09::kId_100000CA, &log);
    world.SetLocalPlayer(nullptr);
}

// Walks through the outside events the list listens to, in one fixture. The steps build on each
// other: the marks set by the notice are the ones that leaving the marking mode has to clear.
TEST(RecordTrackerListTest, watchedPropertiesAndTrackerNoticesKeepTheRowsInStep)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.second = {0x7A000011};
    f.services.first = {0x7A000012};
    // The record lists, the focused record: a sync and a fill.
    for (const PropertyID id : {RecordTrackerList::kSecondListProperty, RecordTrackerList::kFirstListProperty,
                                RecordTrackerList::kFocusedProperty}) {
        const int before = f.services.syncs;
        // Old and new value carry only the property id. The list cannot take its data from them
        // and has to ask the services again, which the sync count shows.
        f.list->OnPropertyChanged(nullptr, PropertyValue(id), PropertyValue(id));
        EXPECT_GT(f.services.syncs, before) << std::hex << id;
    }
    EXPECT_EQ(f.list->GetItemCount(), 2);
    // The mark notice names records by their DataIDs; the clear notice drops the marks outside the
    // marking mode only.
    NoticeValueList marked;
    // The notice list holds pointers, and here the pointer's value is the DataID itself. It points
    // to no object and must not be followed.
    marked.PushBack(reinterpret_cast<NoticeObject*>(std::uintptr_t{0x7A000012}));
    ASSERT_TRUE(ECM_Game15::SendNotice_10000307(marked));
    EXPECT_EQ(f.list->GetMarked(), (std::vector<DID>{0x7A000012}));
    ECM_Game15::SendNotice_10000305();
    EXPECT_EQ(f.list->GetMarked().size(), 1u) << "in the marking mode the marks stay";
    f.services.marking = false;
    // The mode has already changed in the services; this notification makes the list notice it and
    // drop the marks.
    f.list->OnPropertyChanged(nullptr, PropertyValue(RecordTrackerList::kMarkingProperty),
                              PropertyValue(RecordTrackerList::kMarkingProperty));
    EXPECT_TRUE(f.list->GetMarked().empty());
    // The visibility notice shows the list by the player's bool and takes its expanded state.
    f.services.playerBools[RecordTrackerList::kShownProperty] = true;
    f.services.playerBools[RecordTrackerList::kExpandedProperty] = true;
    // The notice carries no values, so both bools have to be in place in the services before it is
    // sent.
    ECM_Game15::SendNotice_100002A9();
    EXPECT_TRUE(f.list->IsVisible());
    EXPECT_TRUE(f.list->IsExpanded());
    f.services.playerBools[RecordTrackerList::kShownProperty] = false;
    ECM_Game15::SendNotice_100002A9();
    EXPECT_FALSE(f.list->IsVisible());
}

TEST(RecordTrackerListTest, rowsShowTheNameAndABlockedActionItsReason)
{
    TrackerFixture f;
    f.services.first = {0x7A000021};
    f.list->OnTrackedRecordsChanged();
    const TrackedRecordRow* row = f.list->FindRow(0x7A000021);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->title, nullptr);
    auto* title = dynamic_cast<UIElement_Text*>(row->title->IsA(16));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), RefWString(u"name"));
    ASSERT_NE(row->action, nullptr);
    EXPECT_FALSE(IsElementDisabled(row->action));
    // The blocked record is another one than the row's own, and the row's action is still disabled
    // by it.
    f.services.blocked = 0x7A000099;
    // Changing the fake's field alone tells the list nothing; this notice makes it work out the
    // action states again.
    ECM_Game02::SendNotice_1000009A(0);
    EXPECT_TRUE(IsElementDisabled(row->action)) << "the change notice refreshes the action states";
}
} // namespace record_tracker_test

namespace record_tracker_test {

// The player's records are there before the notice that the player's data is ready: watching
// them brings their rows at once, not at their next change.
TEST(RecordTrackerListTest, recordsThePlayerAlreadyTracksGetRowsWhenTheListStartsWatching)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    gameuitest::GameUIEntityWorld entities;
    DefineTrackerProperties(); // into the entity world's master table
    f.services.focused = 0x7A000021;
    f.services.second = {0x7A000022};
    // The lists are already filled at this point, so the count of 0 comes from the missing player
    // and not from missing records.
    f.list->WatchPlayer();
    EXPECT_EQ(f.list->GetRowCount(), 0u) << "without a player nothing is watched";
    WorldEntity* player = entities.Make(0x0300000000000001ull);
    entities.SetLocalPlayer(player);
    f.list->WatchPlayer();
    EXPECT_EQ(f.list->GetRowCount(), 2u);
    // The focused record is not in either list and still gets a row, which stands after the
    // second-list record.
    EXPECT_EQ(f.ItemRecords(), (std::vector<DID>{0x7A000022, 0x7A000021}));
    ASSERT_NE(f.list->GetFocusedRow(), nullptr);
    EXPECT_EQ(f.list->GetFocusedRow()->record, DID{0x7A000021});
    EXPECT_GT(f.list->GetWatchedCount(), 0u);
    // First the entity stops being the local player, then it is destroyed, so that a lookup in
    // between cannot return a dead player.
    entities.SetLocalPlayer(nullptr);
    entities.Destroy(player);
}

} // namespace record_tracker_test

namespace record_tracker_test {

// The world properties of the scripts' handles: 158 carries the action flag, 159 only asks for a
// sync; a handle of 0 is not watched.
TEST(RecordTrackerListTest, theWorldPropertiesOfTheScriptsHandlesSetTheActionFlagAndResync)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    // The second handle is still 0, so a single watch is expected in the log.
    f.services.handles[0] = kActionWorldHandle;
    f.services.actionFlag = true;
    f.list->WatchWorldProperties();
    EXPECT_EQ(f.services.worldWatches, (std::vector<std::pair<PropertyID, bool>>{{kActionWorldHandle, true}}));
    EXPECT_TRUE(f.list->GetActionFlag());
    f.services.handles[1] = kRecordsWorldHandle;
    f.list->WatchWorldProperties();
    // One entry from the first call plus three from the second: the action handle off, the action
    // handle on again and the records handle on.
    EXPECT_EQ(f.services.worldWatches.size(), 4u) << "the old handle goes before the new ones come";
    EXPECT_EQ(f.services.worldWatches[1], (std::pair<PropertyID, bool>{kActionWorldHandle, false}));

    f.services.first = {0x7A000041};
    // A value that really holds false, unlike the empty ones used below. It clears the flag that
    // InitialActionFlag had set to true.
    PropertyValue off(kActionWorldHandle);
    off.SetBool(false);
    int before = f.services.syncs;
    f.list->OnPropertyChanged(nullptr, off, off);
    EXPECT_FALSE(f.list->GetActionFlag());
    EXPECT_GT(f.services.syncs, before);
    EXPECT_EQ(f.list->GetRowCount(), 1u);
    before = f.services.syncs;
    // The value is empty and still starts a sync, since for this handle only the fact of the
    // change counts.
    f.list->OnPropertyChanged(nullptr, PropertyValue(kRecordsWorldHandle), PropertyValue(kRecordsWorldHandle));
    EXPECT_GT(f.services.syncs, before);
    // A value that is no bool leaves the flag and does not sync.
    f.list->OnPropertyChanged(nullptr, PropertyValue(kActionWorldHandle), PropertyValue(kActionWorldHandle));
    EXPECT_FALSE(f.list->GetActionFlag());
}

// A special record's row makes its shortcut element in its image, anew at each layout; the
// element's press or use key uses the record's shortcut.
TEST(RecordTrackerListTest, aSpecialRecordsShortcutLivesInTheRowsImageAndIsUsedFromIt)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.withImage = true;
    Shortcut shortcut;
    shortcut.type = 3;
    shortcut.dataId = 0x7A000077;
    // Only the first of the two records has a shortcut, which the count of one element depends on.
    f.services.shortcuts[0x7A000051] = shortcut;
    f.services.first = {0x7A000051, 0x7A000052};
    f.list->OnTrackedRecordsChanged();
    EXPECT_EQ(f.services.shortcutElements, 1) << "only the special record gets a shortcut";
    // FindRow returns a const row, while LayoutRow takes one it may change. The row itself is the
    // list's own and not const.
    TrackedRecordRow* row = const_cast<TrackedRecordRow*>(f.list->FindRow(0x7A000051));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->shortcutElement, nullptr);
    EXPECT_EQ(row->shortcutElement->GetParent(), row->image);
    EXPECT_FALSE(row->shortcutElement->IsPropertyTrue(RecordTrackerList::kShortcutFlagA));
    f.list->LayoutRow(*row);
    // The layout made a second element, so row->shortcutElement has to be read again afterwards.
    // The messages below do that; a pointer saved earlier would name the old element.
    EXPECT_EQ(f.services.shortcutElements, 2);
    struct Case {
        std::uint32_t type;
        std::uintptr_t param;
        bool uses;
    };
    // Message 53 uses the shortcut by itself. Message 50 does so only with parameter 76; with 51
    // nothing may be used.
    for (const Case& c : {Case{53, 0, true}, Case{50, 76, true}, Case{50, 51, false}}) {
        f.services.used.clear();
        UIMessage message;
        message.type = c.type;
        message.param1 = c.param;
        message.target = row->shortcutElement;
        message.targetId = RecordTrackerList::kShortcutElement;
        f.list->HandleMessage(message);
        EXPECT_EQ(f.services.used.size(), c.uses ? 1u : 0u) << c.type << " " << c.param;
        if (c.uses && !f.services.used.empty()) {
            EXPECT_EQ(f.services.used.back(), shortcut);
        }
    }
}

// With the rows expanded, a row fills its objectives block slot by slot while both the states
// and the entries last; the other slots hide, and the row grows by the shown slots' extent.
TEST(RecordTrackerListTest, anExpandedRowFillsItsObjectivesWhileBothListsLast)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.withObjectives = true;
    f.services.objectiveStates = {0x7C01, 0x7C02};
    // One entry more than there are states. Filling stops after two, so 0x53 is never shown and
    // the third slot hides.
    f.services.objectiveEntries = {0x51, 0x52, 0x53};
    // Set before the records arrive, so the first layout of the row already fills the block.
    f.list->SetExpanded(true);
    f.services.first = {0x7A000061};
    f.list->OnTrackedRecordsChanged();
    const TrackedRecordRow* row = f.list->FindRow(0x7A000061);
    ASSERT_NE(row, nullptr);
    UIElement* block = row->element->FindDescendant(RecordTrackerList::kObjectives);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsVisible());
    EXPECT_EQ(f.services.shownObjectives,
              (std::vector<std::pair<UIElementID, std::uint32_t>>{{0x7B31, 0x51}, {0x7B32, 0x52}}));
    EXPECT_TRUE(block->FindDescendant(0x7B31)->IsVisible());
    EXPECT_EQ(block->FindDescendant(0x7B32)->FindDescendant(RecordTrackerList::kObjectiveState)->GetState(), 0x7C02u);
    EXPECT_FALSE(block->FindDescendant(0x7B33)->IsVisible());
    // Twice the title (12) and the two shown slots (0 to 20, plus one).
    EXPECT_EQ(row->element->GetHeight(), 2 * 12 + 21);

    // Collapsed, the block hides and the description's height counts instead.
    f.list->SetExpanded(false);
    f.list->LayoutAllRows();
    EXPECT_FALSE(block->IsVisible());
    // With the default description of 400 the row is 424 high. The change shows only after the
    // LayoutAllRows above.
    EXPECT_EQ(row->element->GetHeight(), 2 * 12 + f.services.descriptionHeight);
}

// A row's menu button shows the menu of its items; a menu command counts only from a row.
TEST(RecordTrackerListTest, theMenuButtonShowsTheRowsMenuAndCommandsComeFromRows)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.first = {0x7A000071};
    f.list->OnTrackedRecordsChanged();
    UIElement* row = f.list->FindRow(0x7A000071)->element;
    ASSERT_NE(row, nullptr);
    ElementDesc buttonDesc = uitest::MakeDesc(RecordTrackerList::kListedMenuButton, 14, 0, 0, 8, 8);
    // CreateRow makes no menu button, so the test adds one below the row. Being inside the row is
    // what lets the list find the record for the message.
    UIElement* button = f.world.Build(buttonDesc, row);
    ASSERT_NE(button, nullptr);
    UIMessage open;
    open.type = RecordTrackerList::kMenuMessage;
    open.target = button;
    open.targetId = RecordTrackerList::kListedMenuButton;
    f.list->HandleMessage(open);
    ASSERT_EQ(f.services.menus.size(), 1u);
    EXPECT_GT(f.services.menus[0].size(), 1u) << "a listed row's menu holds more than the first item";
    // The row is remembered in both rounds and the command is the same; only the sender's id
    // differs. The unknown 0x7B99 must therefore be refused for its id alone.
    for (const auto& [from, runs] : {std::pair{UIElementID{0x7B99}, false}, std::pair{RecordTrackerList::kListedRow, true}}) {
        f.services.scripts.clear();
        f.list->ShowRowMenu(row, 0);
        UIMessage command;
        command.type = RecordTrackerList::kMenuCommandMessage;
        command.param1 = 0x10000017;
        command.target = row;
        command.targetId = from;
        f.list->HandleMessage(command);
        EXPECT_EQ(f.services.scripts.size(), runs ? 1u : 0u) << std::hex << from;
    }
}

} // namespace record_tracker_test

namespace record_tracker_test {

// A press on a row's child: the menu button selects the record, the action child sends its
// notice, the view button opens the record's view; the select command does what the button does.
TEST(RecordTrackerListTest, pressesOnARowsChildrenSelectActOrOpenTheRecord)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.first = {0x7A000081};
    f.list->OnTrackedRecordsChanged();
    UIElement* row = f.list->FindRow(0x7A000081)->element;
    ASSERT_NE(row, nullptr);
    struct Case {
        UIElementID child;
        const char* what;
    };
    // The last case is a child with an id the list does not know; it sits in the same row, and
    // pressing it must do nothing.
    for (const Case& c : {Case{RecordTrackerList::kListedMenuButton, "select"}, Case{RecordTrackerList::kListedAction, "action"},
                          Case{RecordTrackerList::kViewButton, "view"}, Case{0x7B98, nullptr}}) {
        f.services.presses.clear();
        UIElement* child = row->FindDescendant(c.child);
        // Only the action child comes with the row from CreateRow. The missing ones are built into
        // the row so that each press has a real target.
        if (child == nullptr) child = f.world.Build(uitest::MakeDesc(c.child, 14, 0, 0, 8, 8), row);
        UIMessage press;
        press.type = RecordTrackerList::kPressMessage;
        press.target = child;
        press.targetId = c.child;
        f.list->HandleMessage(press);
        if (c.what == nullptr) {
            EXPECT_TRUE(f.services.presses.empty()) << std::hex << c.child;
        } else {
            EXPECT_EQ(f.services.presses, (std::vector<std::pair<std::string, DID>>{{c.what, 0x7A000081}})) << c.what;
        }
    }
    f.services.presses.clear();
    // The press left no remembered row to rely on, so the menu is opened first; the command then
    // selects the same record as the button did.
    f.list->ShowRowMenu(row, 0);
    f.list->RunMenuCommand(0x1000002C);
    EXPECT_EQ(f.services.presses, (std::vector<std::pair<std::string, DID>>{{"select", 0x7A000081}}));
}

} // namespace record_tracker_test

namespace record_tracker_test {

// A record that shows its progress gets the progress block under its description, the per-cent
// text of its fraction, and a title that ends where that text begins.
TEST(RecordTrackerListTest, aRecordShowingProgressPlacesItsBlockAndNarrowsTheTitle)
{
    TrackerFixture f;
    ASSERT_NE(f.list, nullptr);
    f.services.withProgress = true;
    // Much lower than the default 400, so the place of the block below it is easy to check: it has
    // to start exactly 20 further down.
    f.services.descriptionHeight = 20;
    f.services.first = {0x7A000091};
    f.list->OnTrackedRecordsChanged();
    const TrackedRecordRow* row = f.list->FindRow(0x7A000091);
    ASSERT_NE(row, nullptr);
    UIElement* block = row->element->FindDescendant(RecordTrackerList::kProgressBlock);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->IsVisible());
    EXPECT_EQ(block->GetScreenY() - row->description->GetScreenY(), 20) << "under the description";
    // A single entry also shows that one sync asks for the fraction once.
    EXPECT_EQ(f.services.fractionsAsked, (std::vector<DID>{0x7A000091}));
    // The title is built 100 wide and the per-cent text starts at 60, so the title loses 40.
    EXPECT_EQ(row->title->GetWidth(), 60) << "the title ends at the per-cent text";
}

} // namespace record_tracker_test
