// The record log list's texts and the notices and player properties it follows, over a double of
// the records' data; texts resolve through the test string table.
#include <gtest/gtest.h>

#include <map>

#include "../../blocks/stats/StatViewsFixture.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/loglist/RecordLogList.h"

namespace record_log_wiring_test {

using namespace uitest;
using statviews_test::StatViews;

constexpr DID kTitles = 0x25000041;
// These ids lie well above the ones the service hands out from 0x7C000 upwards, so a search by id
// finds the intended child.
constexpr UIElementID kTitle = 0x7C900, kOwnedA = 0x7C901, kOwnedB = 0x7C902, kRewardMarker = 0x7C903,
                      kColumns[3] = {0x7C904, 0x7C905, 0x7C906}, kAction = 0x7C907;
// The property under which each entry of the reward column array holds the element id of its
// column.
constexpr PropertyID kColumnId = 0x7F100003;
// The row's flag icons, one for each icon of the list, in its order.
constexpr UIElementID kFlagIconIds[7] = {0x7C910, 0x7C911, 0x7C912, 0x7C913, 0x7C914, 0x7C915, 0x7C916};

// Returns the same records for any kind and builds rows with the children that the list fills in.
// The children's ids have to match those the fixture puts into the row template property.
class WiringLogServices final : public RecordLogServices {
public:
    explicit WiringLogServices(UIWorld& world) : m_world(world) {}
    bool HasLocalPlayer() override { return true; }
    void PlayerRecords(std::uint32_t, std::vector<DID>& out) override { out = records; }
    bool Facts(DID record, RecordLogFacts& out) override
    {
        const auto found = facts.find(record);
        if (found == facts.end()) return false;
        out = found->second;
        return true;
    }
    float RemainingTime(DID) override { return 0.0f; }
    UIElement* CreateFromTemplate(UIElement* list, std::uint32_t property) override
    {
        // The root is a text element for headers as well as rows, so a test can read a header's
        // text straight from the item.
        ElementDesc desc = MakeDesc(m_next++, 16, 0, 0, 100, 16);
        // Only a row gets children; for any other template property the bare text element is
        // returned.
        if (property == RecordLogList::kRowTemplate) {
            desc.AddChild(MakeDesc(kTitle, 16, 0, 0, 80, 16));
            for (const UIElementID id : {kOwnedA, kOwnedB, kRewardMarker, kAction}) desc.AddChild(MakeDesc(id, 14, 0, 0, 8, 8));
            for (const UIElementID id : kFlagIconIds) desc.AddChild(MakeDesc(id, 14, 0, 0, 8, 8));
            for (const UIElementID id : kColumns) {
                ElementDesc column = MakeDesc(id, 14, 0, 0, 8, 8);
                // A column needs both states defined, because the reward test puts columns into
                // one or the other.
                for (const StateID state : {0x10000187u, 0x10000300u}) {
                    StateDesc s;
                    s.stateId = state;
                    column.AddState(s);
                }
                desc.AddChild(column);
            }
        }
        return m_world.Build(desc, list);
    }
    DID PlayerOwnRecord() override { return own; }
    // Picks the first of the two owned markers, so kOwnedA is the one expected to show on the
    // player's own record.
    bool FirstOwnedMarker() override { return true; }
    std::optional<RewardStates> RewardColumns(DID) override { return rewards; }
    bool ActionTicked(DID) override { return ticked; }
    void RunRecordAction(DID record) override { actions.push_back(record); }
    std::vector<DID> actions;
    bool ticked = false;
    // By default no record is the player's own; a test sets this before it adds the row.
    DID own = InvalidDID;
    // Stays empty until a test provides states, so other tests run without reward data.
    std::optional<RewardStates> rewards;
    std::vector<DID> records;
    std::map<DID, RecordLogFacts> facts;

private:
    UIWorld& m_world;
    UIElementID m_next = 0x7C000;
};

class RecordLogWiringTest : public StatViews {
protected:
    // The order matters: the base sets up the services and the world, then come the texts and
    // property definitions, then the list is built from a description that already holds its row
    // template, and last it gets its services. No row exists yet when a test starts.
    void SetUp() override
    {
        StatViews::SetUp();
        services.mapped[RecordLogList::kTitleTable] = kTitles;
        AddEntry(services.Table(kTitles), RecordLogList::kLevelLessTitle, {u"no level"});
        AddEntry(services.Table(kTitles), RecordLogList::kNamelessCategory, {u"other"});
        Define({{RecordLogList::kRowRecord, PropertyType::UInt32},
                {RecordLogList::kRowLevel, PropertyType::Int},
                {RecordLogList::kRowName, PropertyType::StringInfo},
                {RecordLogList::kRowFlags, PropertyType::UInt32},
                {RecordLogList::kHeaderCategory, PropertyType::Enum},
                {RecordLogList::kRowTemplate, PropertyType::Struct},
                {RecordLogList::kTitleKey, PropertyType::Enum},
                {RecordLogList::kLayoutTrigger, PropertyType::Int},
                {RecordLogList::kOwnedKeys[0], PropertyType::Enum},
                {RecordLogList::kOwnedKeys[1], PropertyType::Enum},
                {RecordLogList::kRewardMarkerKey, PropertyType::Enum},
                {RecordLogList::kRewardColumnsKey, PropertyType::Array},
                {kColumnId, PropertyType::Enum},
                {RecordLogList::kActionKey, PropertyType::Enum},
                {RecordLogList::kTrackedProperties[2], PropertyType::Array}});
        // Icon keys and the tick property are defined only when missing, since they may already be
        // in the table.
        for (const RecordLogList::FlagIcon& icon : RecordLogList::kFlagIcons)
            if (MasterProperty::Get()->FindDefinition(icon.key) == nullptr) Define({{icon.key, PropertyType::Enum}});
        if (MasterProperty::Get()->FindDefinition(RecordLogList::kActionTicked) == nullptr)
            Define({{RecordLogList::kActionTicked, PropertyType::Bool}});
        ElementDesc desc = MakeDesc(RecordLogList::kFilterAncestor, RecordLogList::kClassId, 0, 0, 200, 300);
        // Maps each key the list knows to the element id of a row child. The three columns form an
        // array whose order decides which reward state goes to which column.
        PropertyValue bag = Bag(RecordLogList::kRowTemplate,
                {Value(RecordLogList::kTitleKey, &PropertyValue::SetEnum, kTitle),
                 Value(RecordLogList::kOwnedKeys[0], &PropertyValue::SetEnum, kOwnedA),
                 Value(RecordLogList::kOwnedKeys[1], &PropertyValue::SetEnum, kOwnedB),
                 Value(RecordLogList::kRewardMarkerKey, &PropertyValue::SetEnum, kRewardMarker),
                 Value(RecordLogList::kActionKey, &PropertyValue::SetEnum, kAction),
                 Array(RecordLogList::kRewardColumnsKey, {Value(kColumnId, &PropertyValue::SetEnum, kColumns[0]),
                                                          Value(kColumnId, &PropertyValue::SetEnum, kColumns[1]),
                                                          Value(kColumnId, &PropertyValue::SetEnum, kColumns[2])})});
        // Icon i of the list is tied to id i here by position alone, so kFlagIconIds has to keep
        // the order of kFlagIcons.
        for (std::size_t i = 0; i < std::size(kFlagIconIds); ++i) {
            const PropertyID key = RecordLogList::kFlagIcons[i].key;
            bag.MakePayloadUnique()->SetMember(key, Value(key, &PropertyValue::SetEnum, kFlagIconIds[i]));
        }
        desc.properties.Insert(RecordLogList::kRowTemplate, bag);
        list = dynamic_cast<RecordLogList*>(world.Build(desc));
        ASSERT_NE(list, nullptr);
        list->SetServices(&log);
        // No level is set, and category 9 has no text in the title table, so this record needs
        // both fallback texts.
        RecordLogFacts facts;
        facts.name = RefWString(u"first");
        facts.category = 9;
        log.facts[0x7A000031] = facts;
        log.records = {0x7A000031};
    }
    // Returns an empty string for null or for an element that is no text, so a missing child fails
    // the comparison instead of crashing the test.
    static RefWString TextOf(UIElement* element)
    {
        auto* text = element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(16)) : nullptr;
        return text != nullptr ? text->GetText() : RefWString();
    }

    // The world belongs to the base class and is therefore constructed before this member takes
    // its reference.
    WiringLogServices log{world};
    RecordLogList* list = nullptr;
};

TEST_F(RecordLogWiringTest, aNamelessCategoryGetsTheFallbackHeaderAndLevelZeroTheLevelLessTitle)
{
    ASSERT_TRUE(list->AddOrUpdateRow(0x7A000031));
    ASSERT_EQ(list->GetHeaderCount(), 1u);
    EXPECT_EQ(TextOf(list->GetItem(0)), RefWString(u"other"));
    UIElement* row = list->FindRow(0x7A000031);
    ASSERT_NE(row, nullptr);
    // The level-less text replaces the whole title: the record's name "first" does not appear in
    // it.
    EXPECT_EQ(TextOf(row->FindDescendant(kTitle)), RefWString(u"no level"));
}

// Each flag icon shows exactly while the flag word has its bit: a shared special record of state 3
// shows the shared, special and state-3 icons and none of the others.
TEST_F(RecordLogWiringTest, theFlagIconsShowTheBitsOfTheRowsFlagWord)
{
    // Refers to the stored facts themselves, so the changes reach the list. They must be made
    // before AddOrUpdateRow, which computes the flag word.
    RecordLogFacts& facts = log.facts[0x7A000031];
    facts.shared = true;
    facts.special = true;
    facts.state = 3;
    ASSERT_TRUE(list->AddOrUpdateRow(0x7A000031));
    UIElement* row = list->FindRow(0x7A000031);
    ASSERT_NE(row, nullptr);
    for (std::size_t i = 0; i < std::size(kFlagIconIds); ++i) {
        const std::uint32_t bit = RecordLogList::kFlagIcons[i].bit;
        UIElement* icon = row->FindDescendant(kFlagIconIds[i]);
        ASSERT_NE(icon, nullptr);
        // The three visible icons stand for 0x2 + 0x40 + 0x80 = 0xC2 in the flag word; the other
        // four have to be hidden, not merely left alone.
        EXPECT_EQ(icon->IsVisible(), bit == 0x2 || bit == 0x40 || bit == 0x80) << "the icon of bit " << bit;
    }
}

TEST_F(RecordLogWiringTest, theLoadedNoticeRebuildsAndTheRecordNoticeAddsOrRemovesARow)
{
    EXPECT_FALSE(list->IsLoaded());
    // The count is compared with this starting value, so the test does not depend on rebuilds made
    // during set-up.
    const std::uint32_t before = list->GetRebuildCount();
    list->OnPropertyChanged(nullptr, PropertyValue(RecordLogList::kLayoutTrigger), PropertyValue(RecordLogList::kLayoutTrigger));
    EXPECT_EQ(list->GetRebuildCount(), before) << "the layout trigger waits for the loaded notice";
    // The notice is sent without naming the list, so it arrives only because the list has
    // registered for it. It marks the list loaded and rebuilds it once.
    ASSERT_TRUE(ECM_Game02::SendNotice_10000169());
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_EQ(list->GetRebuildCount(), before + 1);
    EXPECT_EQ(list->GetRowCount(), 1u);
    // The same change that was ignored before now rebuilds, which brings the count to two above
    // the start.
    list->OnPropertyChanged(nullptr, PropertyValue(RecordLogList::kLayoutTrigger), PropertyValue(RecordLogList::kLayoutTrigger));
    EXPECT_EQ(list->GetRebuildCount(), before + 2);

    // Any kind other than the listed one takes the row away; the listed kind below brings it back
    // without a rebuild.
    list->RecvNotice_1000019F(nullptr, 0x7A000031, 0x20000000);
    EXPECT_EQ(list->GetRowCount(), 0u) << "another kind removes the row";
    list->RecvNotice_1000019F(nullptr, 0x7A000031, static_cast<std::int32_t>(RecordLogList::kListedKind));
    EXPECT_EQ(list->GetRowCount(), 1u);
    list->SetFullMode(true);
    // Counted after the switch, because changing the mode rebuilds the rows. The notice that
    // follows would remove the row in the normal mode.
    const std::size_t rows = list->GetRowCount();
    list->RecvNotice_1000019F(nullptr, 0x7A000031, 0x20000000);
    EXPECT_EQ(list->GetRowCount(), rows) << "the full mode ignores the record notice";
}

TEST_F(RecordLogWiringTest, rewardColumnsFollowTheStatesAndAResultStateSetsTheRewardBit)
{
    log.own = 0x7A000031;
    // States are dealt out in order: 0x10000300 to the first column, 0x10000187 to the second, and
    // none to the third, which is hidden. It is 0x10000187 that sets the reward bit, as the later
    // update without it shows.
    log.rewards = RecordLogServices::RewardStates{{0x10000300, 0x10000187}, {}};
    ASSERT_TRUE(list->AddOrUpdateRow(0x7A000031));
    UIElement* row = list->FindRow(0x7A000031);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->FindDescendant(kRewardMarker)->IsVisible());
    EXPECT_TRUE(row->FindDescendant(kColumns[0])->IsVisible());
    EXPECT_EQ(row->FindDescendant(kColumns[1])->GetState(), 0x10000187u);
    EXPECT_FALSE(row->FindDescendant(kColumns[2])->IsVisible()) << "no state left for the third column";
    PropertyValue flags;
    std::uint32_t word = 0;
    ASSERT_TRUE(row->GetProperty(RecordLogList::kRowFlags, flags));
    flags.GetUInt(word);
    EXPECT_EQ(word & RecordLogList::kRewardBit, RecordLogList::kRewardBit);
    EXPECT_TRUE(row->FindDescendant(kOwnedA)->IsVisible()) << "the player's own record without a state icon";
    EXPECT_FALSE(row->FindDescendant(kOwnedB)->IsVisible()) << "the marker that does not apply";

    // With a single state left, the second column is hidden again and the bit is cleared. The row
    // pointer can still be used because the update changes the existing row instead of building a
    // new one.
    log.rewards = RecordLogServices::RewardStates{{0x10000300}, {}};
    list->AddOrUpdateRow(0x7A000031);
    ASSERT_TRUE(row->GetProperty(RecordLogList::kRowFlags, flags));
    flags.GetUInt(word);
    EXPECT_EQ(word & RecordLogList::kRewardBit, 0u) << "recomputed on the update";
    EXPECT_FALSE(row->FindDescendant(kColumns[1])->IsVisible());
}

TEST_F(RecordLogWiringTest, theActionChildCarriesItsRecordAndTicksAsTheScriptSaysAgainOnAListChange)
{
    ASSERT_TRUE(list->AddOrUpdateRow(0x7A000031));
    // FindRow is used without a null check, which relies on the assertion above that the row was
    // added.
    UIElement* action = list->FindRow(0x7A000031)->FindDescendant(kAction);
    ASSERT_NE(action, nullptr);
    DataID record;
    EXPECT_TRUE(action->GetDataIDProperty(RecordLogList::kRowRecord, record));
    EXPECT_EQ(record.did, 0x7A000031u);
    EXPECT_FALSE(action->IsPropertyTrue(RecordLogList::kActionTicked));
    // Changing the answer alone does not touch the row; the tick is read again when the tracked
    // property reports a change.
    log.ticked = true;
    const PropertyID tracked = RecordLogList::kTrackedProperties[2];
    list->OnPropertyChanged(nullptr, PropertyValue(tracked), PropertyValue(tracked));
    EXPECT_TRUE(action->IsPropertyTrue(RecordLogList::kActionTicked));
    // A press of the action child runs the record's action; a press of another child does not.
    const auto press = [&](UIElement* from) {
        UIMessage message;
        message.type = RecordLogList::kActionPressed;
        message.target = from;
        // The message names its sender by pointer and by id, and the two have to agree.
        message.targetId = from->GetElementID();
        list->HandleMessage(message);
    };
    press(action);
    press(list->FindRow(0x7A000031)->FindDescendant(kOwnedA));
    // One entry proves both halves: the action child ran its record once, and the press of kOwnedA
    // added nothing.
    EXPECT_EQ(log.actions, (std::vector<DID>{0x7A000031}));
}

}  // namespace record_log_wiring_test
