// The record option picker: second-group buttons below the player's bound or not allowed for
// the first option disabled with their reason, the smallest usable value taken when the chosen
// one goes, the record the pair selects (with its level), and the two actions.
#include "../../blocks/stats/StatViewsFixture.h"
#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"

#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/ui/records/list/RecordListScripts.h"
#include "game/client/ui/records/list/RecordOptionPicker.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

namespace statviews_test {

namespace rp = recordpanels;

// Fixed answers for the picker's questions, plus a log of what it asked to run. Both logs keep
// call order, so a test can compare the whole vector and also catch an action that ran twice.
class PickerScripts final : public rp::RecordListScripts {
public:
    // A level of 7 leaves the second values 12 and 24 usable and rules out 2, 3 and 6; the test
    // that sets 30 rules out all five. A check of 0 means no objection, and any other value blocks
    // the first action.
    std::uint32_t level = 7, check = 0;
    std::vector<std::uint32_t> codes;
    std::vector<std::uint32_t> performed;
    std::uint32_t PickerLevel(const WorldEntity*) override { return level; }
    std::uint32_t Check(const PrivateEncounterInfo&) override { return check; }
    bool Perform(const PrivateEncounterInfo& request) override
    {
        // Keeps just the encounter id of the request, which the action test compares with the
        // chosen record.
        performed.push_back(request.GetEncounter());
        return true;
    }
    bool BlockingText(DID, std::uint32_t, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"NOT NOW"), false);
        return true;
    }
    bool SecondActionText(StringInfo&) override { return false; }
    bool SecondAction(std::uint32_t code, const PropertyValue&) override
    {
        codes.push_back(code);
        return true;
    }
    // Adds the parameter's enum value to a base, so each parameter gets a key of its own.
    std::uint32_t ParameterKey(Parameter which) override { return 0x50 + static_cast<std::uint32_t>(which); }
};

// Builds a picker with one first-group button and five second-group buttons. Holder() creates the
// records, and Make() lays out the buttons, fills the option table and refreshes.
class RecordOptionPickerTest : public StatViews {
protected:
    using P = rp::RecordOptionPicker;
    static constexpr DID kReasons = 0x250000AC, kLowReasons = 0x25000090;
    static constexpr PropertyID kHolderValues = 0x10003087, kValueEntry = 0x7E95, kBag = 0x7E90;
    static constexpr UIElementID kFirstA = 0x7E31, kSecondBase = 0x7E40;
    static constexpr std::uint32_t kSecondValues[] = {2, 3, 6, 12, 24};

    void SetUp() override
    {
        StatViews::SetUp();
        // The buttons in the layout are ordinary controls, so the properties controls use are
        // defined before a picker is built.
        controltest::AddControlProperties();
        services.mapped[P::kReasonTable] = kReasons;
        services.mapped[P::kLowReasonTable] = kLowReasons;
        // The four reasons share one text because the tests check whether a button is disabled,
        // not which reason it shows.
        for (std::uint32_t token : {P::kFirstReasonToken, P::kNoFirstToken, P::kNoSecondToken, P::kFixedSecondToken})
            AddEntry(services.Table(kReasons), token, {u"REASON"});
        AddEntry(services.Table(kLowReasons), P::kLowReasonToken, {u"TOO LOW"});
        // Besides the picker's own properties this defines three helper ids: the record's value
        // list, the entry inside that list, and the struct that pairs a button with its value.
        Define({{P::kFirstGroup, PropertyType::Array}, {P::kSecondGroup, PropertyType::Array},
                {P::kFirstButton, PropertyType::Enum}, {P::kFirstValue, PropertyType::Enum},
                {P::kSecondButton, PropertyType::Enum}, {P::kSecondValue, PropertyType::Enum},
                {P::kTicked, PropertyType::Bool}, {P::kRecordLevel, PropertyType::Int},
                {kHolderValues, PropertyType::Array}, {kValueEntry, PropertyType::Enum}, {kBag, PropertyType::Struct},
                {P::kActionRecord, PropertyType::UInt32}, {P::kActionList, PropertyType::Array},
                {gameuiprop::kDisabled, PropertyType::Bool}, {gameuiprop::kDisabledCopy, PropertyType::Bool}});
        rp::SetRecordListScripts(&scripts);
        player = entities.Make(0x0200000000000072ull);
        // PickerLevel takes an entity, so a local player is in place before any picker is built.
        // The fake ignores which entity it gets.
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // Clears the global before the fixture, and the scripts member inside it, goes away.
        rp::SetRecordListScripts(nullptr);
        StatViews::TearDown();
    }
    static DID Did(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(69) + 0x600 + n; }
    // A record of the option table serving the given second-option values at a level.
    DID Holder(std::uint32_t n, std::initializer_list<std::uint32_t> values, std::int32_t level)
    {
        const DID did = Did(n);
        PropertyCollection record;
        // The served values are stored as an array of enum entries, one per value, so {12, 24}
        // becomes two entries.
        PropertyValue list(kHolderValues);
        for (std::uint32_t v : values) list.Append(Value(kValueEntry, &PropertyValue::SetEnum, v));
        record.Set(list);
        // The level belongs to the record and not to its values; it is what GetChosenLevel reports
        // once the record is picked.
        record.SetInt(P::kRecordLevel, level);
        proptest::PropertyObjectStub stub(did);
        entities.PutObject(did, stub);
        entities.PutDataObject(MapToPropertyObjectDID(did), record);
        return did;
    }
    // Derives a button id from its option value, so tests can name buttons by value: 12 gives
    // 0x7E4C and 24 gives 0x7E58. The values must stay distinct for the ids to be unique.
    static UIElementID SecondButton(std::uint32_t value) { return kSecondBase + value; }
    // Each group pairs a first option with the records it allows. The result is null if the
    // element built is not a picker.
    P* Make(std::initializer_list<std::pair<std::uint32_t, std::vector<DID>>> groups)
    {
        ElementDesc desc = MakeDesc(0x7E00, P::kClassId, 0, 0, 300, 200);
        // The first group has a single pair, button kFirstA with value 1, so a table entry under
        // any key but 1 cannot be reached by a button.
        desc.properties.Set(Array(P::kFirstGroup, {Bag(kBag, {Value(P::kFirstButton, &PropertyValue::SetEnum, std::uint32_t{kFirstA}),
                                                              Value(P::kFirstValue, &PropertyValue::SetEnum, std::uint32_t{1})})}));
        PropertyValue second(P::kSecondGroup);
        for (std::uint32_t v : kSecondValues)
            second.Append(Bag(kBag, {Value(P::kSecondButton, &PropertyValue::SetEnum, std::uint32_t{SecondButton(v)}),
                                     Value(P::kSecondValue, &PropertyValue::SetEnum, v)}));
        desc.properties.Set(second);
        desc.AddChild(MakeDesc(kFirstA, 9, 0, 0, 20, 20));
        for (std::uint32_t v : kSecondValues) desc.AddChild(MakeDesc(SecondButton(v), 9, 0, 30, 20, 20));
        for (UIElementID id : {P::kPerformButton, P::kSecondActionButton}) desc.AddChild(MakeDesc(id, 9, 0, 60, 40, 20));
        // The table is filled before the children exist, so the first refresh already sees it.
        P* picker = dynamic_cast<P*>(world.Build(desc));
        if (picker == nullptr) return nullptr;
        for (const auto& [optionA, records] : groups) {
            std::vector<DefinitionListHolder> holders(records.size());
            for (std::size_t i = 0; i < records.size(); ++i) holders[i].SetDataID(records[i]);
            // The key is the first option's value. The vector is moved into the table, so the
            // holders belong to the table from here on.
            picker->Table().groups.Set(optionA, std::move(holders));
        }
        // The groups are put in after the build, so this refresh is what applies them to the
        // buttons, the chosen values and the chosen record.
        picker->Refresh();
        return picker;
    }
    static bool Disabled(P* picker, UIElementID id) { return IsElementDisabled(picker->FindDescendant(id)); }
    // The id must be one that the layout contains, because the found element is used without a
    // null check.
    static bool Ticked(P* picker, UIElementID id) { return picker->FindDescendant(id)->IsPropertyTrue(P::kTicked); }
    // Hands the click message straight to the picker, with the button as its target. The button
    // itself takes no part, so this tests how the picker reacts and not how a button turns pointer
    // input into a click.
    static void Click(P* picker, UIElementID id)
    {
        UIMessage click;
        click.type = P::kClickMessage;
        click.target = picker->FindDescendant(id);
        click.targetId = id;
        picker->HandleMessage(click);
    }

    PickerScripts scripts;
    WorldEntity* player = nullptr;
};

TEST_F(RecordOptionPickerTest, valuesBelowThePlayersBoundAreDisabledAndTheSmallestUsableOneIsTaken)
{
    // The two records split the values at the player's bound: all values of the first are too low
    // and all values of the second are usable. The picker must therefore pass over the first
    // record although it comes first in the table.
    const DID low = Holder(1, {2, 3, 6}, 10);
    const DID high = Holder(2, {12, 24}, 40);
    P* picker = Make({{1, {low, high}}});
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(Ticked(picker, kFirstA));
    for (std::uint32_t v : {2u, 3u, 6u}) {
        EXPECT_TRUE(Disabled(picker, SecondButton(v))) << v;
        EXPECT_FALSE(Ticked(picker, SecondButton(v))) << v;
    }
    EXPECT_FALSE(Disabled(picker, SecondButton(12)));
    // Of the usable values 12 and 24 the smaller one is taken without a click.
    EXPECT_EQ(picker->GetOptionB(), 12u);
    EXPECT_TRUE(Ticked(picker, SecondButton(12)));
    EXPECT_EQ(picker->GetChosenRecord(), high) << "the first record serving 12";
    EXPECT_EQ(picker->GetChosenLevel(), 40);
    EXPECT_FALSE(Disabled(picker, P::kPerformButton)) << "the check gives no reason";
    // Choosing 24 keeps it; a value the first option does not allow is disabled.
    Click(picker, SecondButton(24));
    // The click refreshes the picker, and 24 has to survive that; the fallback to the smallest
    // value applies only when the chosen one is no longer usable.
    EXPECT_EQ(picker->GetOptionB(), 24u);
    EXPECT_TRUE(Ticked(picker, SecondButton(24)));
    EXPECT_FALSE(Ticked(picker, SecondButton(12)));
    // Changing the fake does nothing by itself; the picker asks again on the refresh below.
    scripts.check = 5;
    picker->Refresh();
    EXPECT_TRUE(Disabled(picker, P::kPerformButton)) << "a blocking answer disables the action";
}

TEST_F(RecordOptionPickerTest, withNoUsableValueTheSmallestBelowTheBoundIsKeptAndBothActionsAreDisabled)
{
    // Raises the bound above the largest value, 24, so no button stays usable even though the
    // record serves all five.
    scripts.level = 30;
    P* picker = Make({{1, {Holder(1, {2, 3, 6, 12, 24}, 5)}}});
    ASSERT_NE(picker, nullptr);
    // Some value has to be held even so, and it is the smallest, 2. Disabling both actions is what
    // keeps that unusable choice from being run.
    EXPECT_EQ(picker->GetOptionB(), 2u);
    for (std::uint32_t v : kSecondValues) EXPECT_TRUE(Disabled(picker, SecondButton(v))) << v;
    EXPECT_TRUE(Disabled(picker, P::kPerformButton));
    EXPECT_TRUE(Disabled(picker, P::kSecondActionButton));
}

TEST_F(RecordOptionPickerTest, aFirstOptionWithoutTableEntryLeavesEverythingAsItWas)
{
    // The table has an entry for option 4 alone, while the only first button stands for 1, so the
    // lookup finds nothing.
    P* picker = Make({{4, {Holder(1, {12}, 5)}}});
    ASSERT_NE(picker, nullptr);
    // Both results keep their starting values, 0 and the invalid id, as no second option or record
    // is ever chosen.
    EXPECT_EQ(picker->GetOptionB(), 0u);
    EXPECT_EQ(picker->GetChosenRecord(), InvalidDID);
    EXPECT_FALSE(Disabled(picker, SecondButton(2))) << "the buttons keep their layout state";
}

TEST_F(RecordOptionPickerTest, theActionsRunWithTheChosenRecordAndACodeFromTheSecondOption)
{
    // The record serves 12 alone, so the refresh settles on 12 without a click and both actions
    // run with it.
    const DID record = Holder(1, {12}, 40);
    P* picker = Make({{1, {record}}});
    ASSERT_NE(picker, nullptr);
    Click(picker, P::kPerformButton);
    EXPECT_EQ(scripts.performed, (std::vector<std::uint32_t>{record}));
    Click(picker, P::kSecondActionButton);
    // The second action sends a code derived from the second option and not the option itself: 12
    // gives 0x900.
    EXPECT_EQ(scripts.codes, (std::vector<std::uint32_t>{0x900}));
    struct Case {
        std::uint32_t optionB;
        std::uint16_t code;
    };
    // Three values have codes of their own: 2 gives 0x930, 3 gives 0x940 and 6 gives 0x980. The
    // rest share 0x900, including 0, the value when nothing has been chosen.
    for (const Case c : {Case{2, 0x930}, Case{3, 0x940}, Case{6, 0x980}, Case{12, 0x900}, Case{24, 0x900}, Case{0, 0x900}})
        EXPECT_EQ(P::SecondActionCode(c.optionB), c.code) << c.optionB;
}

TEST_F(RecordOptionPickerTest, theChosenRecordsItemsAreListedAndItsTypeOneItemFillsTheMainView)
{
    constexpr DID kItems = 0x21000C40;
    constexpr DID kRecord = 0x78000400, kMain = 0x78000401, kPart = 0x78000402, kOther = 0x78000403;
    constexpr std::uint32_t kPartElement = 0x7C05;
    layouts.Add(kItems)->AddElement(MakeDesc(kPartElement, 14, 0, 0, 20, 20));
    MapKeys({{P::kItemLayout, kItems}}, {});
    InMemoryRecordCatalogueData data;
    // The catalogue goes with the test, whichever way it ends.
    struct CatalogueGuard {
        // Runs even when a failed ASSERT leaves the test early. The guard is declared after the
        // data, so it is destroyed first and the catalogue is gone before the data it was given a
        // pointer to.
        ~CatalogueGuard() { RecordCatalogue::Destroy(); }
    } guard;
    // Each pair is an id and the group it belongs to: kMain and kPart belong to kRecord, while
    // kOther forms a group of its own.
    data.groups = {{kRecord, kRecord}, {kMain, kRecord}, {kPart, kRecord}, {kOther, kOther}};
    data.kinds = {{kMain, 1}, {kPart, 2}, {kOther, 2}};
    // Type 2 items are drawn with kPartElement from the item layout. Type 1 has no entry here
    // because such an item goes to the main view and not to the list.
    data.layouts = {{2, kPartElement}};
    RecordCatalogue::Get()->SetData(&data);
    RecordCatalogue::Get()->OnRecordsLoaded({{kPart, {{1, 1}}}, {kMain, {{1, 1}}}, {kOther, {{1, 1}}}});
    // This layout has an item list, a main name and a main view but no option buttons, so
    // ShowItems is called directly instead of being reached through a choice.
    ElementDesc desc = MakeDesc(0x7E00, P::kClassId, 0, 0, 300, 200);
    desc.AddChild(MakeDesc(P::kItemList, 7, 0, 0, 200, 40));
    desc.AddChild(MakeDesc(P::kMainName, 16, 0, 50, 100, 20));
    ElementDesc view = MakeDesc(P::kMainView, 14, 0, 80, 40, 40);
    StateDesc empty;
    // The empty state is declared on the view so that the test can tell a filled view from one
    // without an item.
    empty.stateId = P::kNoItemState;
    view.AddState(empty);
    desc.AddChild(view);
    P* picker = dynamic_cast<P*>(world.Build(desc));
    ASSERT_NE(picker, nullptr);
    auto* list = dynamic_cast<UIElement_ListBox*>(picker->FindDescendant(P::kItemList));
    picker->ShowItems(kRecord);
    // The group of kRecord offers kMain and kPart; the list takes kPart alone.
    ASSERT_EQ(list->GetItemCount(), 1) << "the type 1 item is not listed";
    EXPECT_EQ(list->GetItem(0)->GetElementID(), kPartElement);
    EXPECT_TRUE(picker->FindDescendant(P::kMainName)->IsVisible());
    EXPECT_NE(picker->FindDescendant(P::kMainView)->GetState(), P::kNoItemState);
    // This group holds a single type 2 item, so showing it also has to undo the name and view left
    // by the previous call.
    picker->ShowItems(kOther);
    EXPECT_FALSE(picker->FindDescendant(P::kMainName)->IsVisible()) << "no main item: its name is hidden";
    EXPECT_EQ(picker->FindDescendant(P::kMainView)->GetState(), P::kNoItemState);
}

} // namespace statviews_test
