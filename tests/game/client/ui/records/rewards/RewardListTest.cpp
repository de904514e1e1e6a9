// The reward builders, the reward list and the text list, over doubles of the game scripts and the
// records' data: the lists of a record come from a table the test fills.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../blocks/stats/StatViewsFixture.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/records/rewards/RecordRewardEntries.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "game/client/ui/records/rewards/RewardEntryElement.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

namespace reward_list_test {

using namespace uitest;
using statviews_test::StatViews;

// The lists the tests set are filed under this id, apart from those of kItem further down.
// RewardEntries::ReadList is expected to give 0 for 0x70000010 because it is no record of the
// linked kind, so a replacement has to stay in that kind or its lists would not be read.
constexpr DID kRecord = 0x45000010;

// Builds entries and sections in the UI world; lists, texts and script answers come from maps.
class Doubles final : public RewardEntryServices, public RewardListServices {
public:
    // Keeps a reference to the world, so the world has to outlive the doubles. The fixture gets
    // this by taking the world from its base class.
    explicit Doubles(UIWorld& world) : m_world(world) {}

    // RewardEntryServices
    std::uint32_t ReadList(DID record, PropertyID id, PropertyValue& out) override
    {
        // A list that was not set and a value whose array size cannot be read both give 0 and
        // leave out untouched. The key holds record and property, so the two lists of a flag pair
        // are kept apart.
        const auto found = lists.find({record, id});
        std::uint32_t size = 0;
        if (found == lists.end() || !found->second.GetArraySize(size)) return 0;
        out = found->second;
        return size;
    }
    // Builds an entry with the five children the builders look up by id. created is counted before
    // the build, so an entry that its builder later gives up is counted too; the failure test
    // relies on that.
    UIElement* CreateEntry(std::uint32_t, std::uint32_t entry) override
    {
        ++created;
        ElementDesc desc = MakeDesc(entry, RewardEntryElement::kClassId, 0, 0, 120, 20);
        const std::pair<UIElementID, std::uint32_t> slots[] = {
            {RewardEntryElement::kItemSlot, ItemSlotElement::kClassId},
            {RewardEntryElement::kRecordRow, PlayerRecordRow::kClassId},
            {RewardEntryElement::kDetailSlot, InfoBlockSlotElement::kClassId},
            {RewardEntryElement::kIcon, 14},
            {RewardEntryElement::kCaption, 16}};
        // missingSlot drops one child to make a builder fail, and its default of 0 drops none. The
        // caption alone takes captionHeight, so a test can make it taller than the entry's own 20.
        for (const auto& [id, cls] : slots)
            if (id != missingSlot) desc.AddChild(MakeDesc(id, cls, 0, 0, 16, id == RewardEntryElement::kCaption ? captionHeight : 16));
        return m_world.Build(desc);
    }
    bool HasLocalPlayer() override { return player; }
    // Kind 5 gives 0x46000005, while kind 0 gives no record at all, which is how a test gets a
    // grant that cannot be shown.
    DID GrantRecord(std::uint32_t kind) override { return kind == 0 ? InvalidDID : 0x46000000u + kind; }
    bool IconText(DID thing, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"icon"), false);
        return thing != 0x47000002;
    }
    // The name and image are set even for 0x48000002, the thing whose query fails, so a builder
    // has to go by the return value and not by the filled outputs.
    bool NamedIcon(DID thing, StringInfo& name, std::uint32_t& image) override
    {
        name.SetLiteral(RefWString(u"named"), false);
        image = 0x06000001;
        return thing != 0x48000002;
    }
    bool DataUInt(DID thing, PropertyID id, std::uint32_t& out) override
    {
        const auto found = uints.find({thing, id});
        if (found == uints.end()) return false;
        out = found->second;
        return true;
    }
    bool DataText(DID, PropertyID, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"caption"), false);
        return true;
    }

    // RewardListServices
    bool FillRewards(DID, NamedWordsRecord& out) override
    {
        out = rewards;
        return true;
    }
    // Logs the asked id before building, so sections holds the order of the requests. Each section
    // gets the same children whatever its id, which lets the list fill any of them, and each is 10
    // high, the number the extent checks count with.
    UIElement* CreateSection(std::uint32_t, std::uint32_t entry) override
    {
        sections.push_back(entry);
        ElementDesc desc = MakeDesc(entry, entry == TextList::kLine ? 16 : 14, 0, 0, 50, 10);
        for (const UIElementID child : {0x10002682u, 0x10002676u, 0x10002FA0u, 0x100036EEu, 0x100034B5u, 0x1000267Eu})
            desc.AddChild(MakeDesc(child, 16, 0, 0, 40, 10));
        desc.AddChild(MakeDesc(0x10002FA1, 14, 0, 0, 10, 10));
        if (entry == TextList::kItemLine) desc.AddChild(MakeDesc(TextList::kItemSlot, ItemSlotElement::kClassId, 0, 0, 10, 10));
        return m_world.Build(desc);
    }
    // Keeps what tells the two choice lists apart: the count, and whether the list was announced
    // as the first.
    void FillChoiceSection(UIElement*, std::uint32_t count, const StringInfo&, bool first) override
    {
        choices.emplace_back(count, first);
    }
    void SetSectionObject(UIElement*, std::uint32_t) override {}
    bool AmountUsesAlternateTexts() override { return false; }
    bool ValueDApplies(DID) override { return valueD; }
    bool ItemHasEntries(DID) override { return itemEntries; }
    bool ItemHasGrants(DID) override { return itemGrants; }
    // Only index 1 has a text of its own; the text list test uses index 2 for the refused case.
    bool OwnText(DID, std::uint64_t index, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"own"), false);
        return index == 1;
    }
    bool Description(DID, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"description"), false);
        return true;
    }
    // Two things with different counts, so a filled text list has to make two item lines.
    bool ItemLines(DID, WordMap& out) override
    {
        out.Insert(0x70000001, 3);
        out.Insert(0x70000002, 1);
        return true;
    }

    // Keyed by record and property. A test that fills it directly, without SetList, can give lists
    // to a record other than kRecord.
    std::map<std::pair<DID, PropertyID>, PropertyValue> lists;
    std::map<std::pair<DID, PropertyID>, std::uint32_t> uints;
    NamedWordsRecord rewards;
    // Grows over the whole test, so a test that checks a second Fill on its own has to clear it
    // first.
    std::vector<std::uint32_t> sections;
    std::vector<std::pair<std::uint32_t, bool>> choices;
    UIElementID missingSlot = 0;
    std::int32_t captionHeight = 16;
    int created = 0;
    bool player = true, valueD = false, itemEntries = false, itemGrants = false;

private:
    UIWorld& m_world;
};

class RewardListTest : public StatViews {
protected:
    // Order matters here: the base set-up comes first, then the property definitions, and the
    // doubles are installed last. Values of these properties are made by the helpers below, which
    // name a property id and rely on its type being known.
    void SetUp() override
    {
        StatViews::SetUp();
        Define({{RewardEntries::kEntryThing, PropertyType::UInt32},
                {RewardEntries::kEntryQuantity, PropertyType::Int},
                {RewardEntries::kGrantKind, PropertyType::Enum},
                {RewardEntries::kGrantAmount, PropertyType::Int},
                {0x7F100001, PropertyType::Struct},
                {0x7F100002, PropertyType::UInt32}});
        // The lookup before each Define keeps an id that already has a definition, from the base
        // set-up or from an earlier kind in this loop, from being defined a second time.
        for (const RewardEntryElement::Kind& kind : RewardEntryElement::kKinds)
            for (const PropertyID id : {kind.entryProperty, kind.yieldProperty})
                if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, PropertyType::UInt32}});
        if (MasterProperty::Get()->FindDefinition(RewardList::kItemProperty) == nullptr)
            Define({{RewardList::kItemProperty, PropertyType::UInt32}});
        if (MasterProperty::Get()->FindDefinition(RewardList::kLocked) == nullptr)
            Define({{RewardList::kLocked, PropertyType::Bool}});

        // Each of these holds a pair of list properties: index 0 is read when the flag is set,
        // index 1 when it is clear.
        for (const auto* pair : {&RewardEntries::kItems, &RewardEntries::kRecordRows, &RewardEntries::kDetails,
                                 &RewardEntries::kIcons, &RewardEntries::kNamedIcons, &RewardEntries::kGrants})
            for (const PropertyID id : *pair) Define({{id, PropertyType::Array}});
        // The services are shared by all users of RewardEntries, so the former ones are kept here
        // and put back in TearDown. Without that, later tests would reach doubles that no longer
        // exist.
        previous = RewardEntries::SetServices(&doubles);
    }
    void TearDown() override
    {
        // Comes before the base tear-down, so the doubles are out of use before the base starts to
        // take its part apart.
        RewardEntries::SetServices(previous);
        StatViews::TearDown();
    }
    // A bare DataID value, the form that details, icons and named icons take. Items and record
    // rows take the bag that ThingBag makes, so using the wrong helper gives an entry that is
    // skipped.
    static PropertyValue Thing(DID thing) { return Value(0x7F100002, &PropertyValue::SetUInt, thing); }
    // Without a quantity the member is left out altogether and not set to 0; the item builder then
    // counts one.
    static PropertyValue ThingBag(DID thing, std::optional<std::int32_t> quantity)
    {
        PropertyValue bag = Bag(0x7F100001, {Value(RewardEntries::kEntryThing, &PropertyValue::SetUInt, thing)});
        if (quantity) bag.MakePayloadUnique()->SetMember(RewardEntries::kEntryQuantity,
                                                        Value(RewardEntries::kEntryQuantity, &PropertyValue::SetInt, *quantity));
        return bag;
    }
    // An absent amount leaves the member out, which is a different case from an amount of -1. The
    // grant test puts both in one list.
    static PropertyValue Grant(std::uint32_t kind, std::optional<std::int32_t> amount)
    {
        PropertyValue bag = Bag(0x7F100001, {Value(RewardEntries::kGrantKind, &PropertyValue::SetEnum, kind)});
        if (amount) bag.MakePayloadUnique()->SetMember(RewardEntries::kGrantAmount,
                                                      Value(RewardEntries::kGrantAmount, &PropertyValue::SetInt, *amount));
        return bag;
    }
    // Replaces the list stored before for the same property, so a test can call it again in a
    // loop.
    void SetList(PropertyID id, std::initializer_list<PropertyValue> items) { doubles.lists[{kRecord, id}] = Array(id, items); }
    // The callback form AddAll takes. The untyped pointer has to be a vector of element pointers,
    // as the cast checks nothing.
    static void Collect(UIElement* entry, void* out) { static_cast<std::vector<UIElement*>*>(out)->push_back(entry); }
    // The expected true says that the record and the callback were usable, not that entries came:
    // the grant test gets an empty vector here once the player is gone.
    std::vector<UIElement*> AddAll(bool flag)
    {
        std::vector<UIElement*> out;
        EXPECT_TRUE(RewardEntries::AddAll(kRecord, 0x100000D0, 0x10002685, flag, &Collect, &out));
        return out;
    }

    // Declared in the derived fixture, so it is made after the base's world and destroyed before
    // it, as the reference inside the doubles requires.
    Doubles doubles{world};
    RewardEntryServices* previous = nullptr;
};

TEST_F(RewardListTest, noRecordNoCallbackOrARecordOfAnotherKindYieldsNothing)
{
    std::vector<UIElement*> out;
    // The callback is valid here and the record is not; the next call turns this round, so each
    // refusal is tested on its own.
    EXPECT_FALSE(RewardEntries::AddAll(InvalidDID, 0x100000D0, 0x10002685, true, &Collect, &out));
    EXPECT_FALSE(RewardEntries::AddAll(kRecord, 0x100000D0, 0x10002685, true, nullptr, nullptr));
    PropertyValue list;
    EXPECT_EQ(RewardEntries::ReadList(0x70000010, RewardEntries::kItems[0], list), 0u) << "not a record of the linked kind";
    EXPECT_EQ(RewardEntries::ReadList(InvalidDID, RewardEntries::kItems[0], list), 0u);
    EXPECT_TRUE(out.empty());
}

TEST_F(RewardListTest, eachBuilderFillsItsSlotAndOnlyTheFlagPutsTheThingOnTheEntry)
{
    // Items need bags, so the bare 0x70000009 drops out; details need bare values, so the bag
    // 0x72000009 drops out. That leaves two items, one record row, one detail, one icon and one
    // named icon, the six entries expected below.
    SetList(RewardEntries::kItems[0], {ThingBag(0x70000001, 4), ThingBag(0x70000002, std::nullopt), Thing(0x70000009)});
    // Filed under the clear flag's property, so it must not show up in the first AddAll and has to
    // be the sole entry of the second.
    SetList(RewardEntries::kItems[1], {ThingBag(0x70000003, 2)});
    SetList(RewardEntries::kRecordRows[0], {ThingBag(0x71000001, 5)});
    SetList(RewardEntries::kDetails[0], {Thing(0x72000001), ThingBag(0x72000009, 1)});
    SetList(RewardEntries::kIcons[0], {Thing(0x47000001)});
    SetList(RewardEntries::kNamedIcons[0], {Thing(0x48000001)});
    doubles.uints[{0x47000001, RewardEntries::kIconImage}] = 0x06000007;
    // Taller than the entry's built height of 20, so the entry has to grow to 30.
    doubles.captionHeight = 30;

    const std::vector<UIElement*> entries = AddAll(true);
    ASSERT_EQ(entries.size(), 6u) << "entries of the wrong form are skipped";
    auto slot = [](UIElement* e, UIElementID id) { return e->FindDescendant(id); };
    // Entries arrive builder by builder: items at 0 and 1, then the record row, the detail, the
    // icon and the named icon at 5.
    auto* item = dynamic_cast<ItemSlotElement*>(slot(entries[0], RewardEntryElement::kItemSlot));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->GetDataId(), 0x70000001u);
    EXPECT_EQ(item->GetQuantity(), 4);
    EXPECT_FALSE(slot(entries[0], RewardEntryElement::kCaption)->IsVisible());
    EXPECT_EQ(dynamic_cast<ItemSlotElement*>(slot(entries[1], RewardEntryElement::kItemSlot))->GetQuantity(), 1)
        << "a bag without a quantity counts one";
    auto* row = dynamic_cast<PlayerRecordRow*>(slot(entries[2], RewardEntryElement::kRecordRow));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsVisible());
    EXPECT_EQ(row->GetCount(), 5);
    EXPECT_TRUE(slot(entries[2], RewardEntryElement::kCaption)->IsVisible());
    EXPECT_TRUE(slot(entries[3], RewardEntryElement::kDetailSlot)->IsVisible());
    EXPECT_TRUE(slot(entries[4], RewardEntryElement::kIcon)->IsVisible());
    EXPECT_EQ(entries[4]->GetHeight(), 30) << "the entry grows to its caption";
    EXPECT_TRUE(entries[4]->GetTooltipText().Resolve(true, false));

    // With the flag set every entry tells what it shows.
    const std::uint32_t kinds[] = {0, 0, 1, 2, 3, 4};
    // The table above maps each entry to its row in kKinds: both items share row 0, the named icon
    // at index 5 has row 4. The yielded property has to be that of the entry's own kind.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PropertyValue value;
        ASSERT_TRUE(RewardEntryElement::FromPanel(entries[i], value)) << i;
        EXPECT_EQ(value.GetPropertyID(), RewardEntryElement::kKinds[kinds[i]].yieldProperty) << i;
    }

    const std::vector<UIElement*> second = AddAll(false);
    ASSERT_EQ(second.size(), 1u) << "the flag clear reads the other list of each pair";
    PropertyValue value;
    // With the flag clear the entry still shows its item, but FromPanel finds no DataID on it.
    EXPECT_FALSE(RewardEntryElement::FromPanel(second[0], value));
    EXPECT_EQ(dynamic_cast<ItemSlotElement*>(slot(second[0], RewardEntryElement::kItemSlot))->GetDataId(), 0x70000003u);
}

// The record details views' builders are these builders: the flag picks the list of each pair, and
// invalid data builds nothing.
TEST_F(RewardListTest, theRecordDetailsBuildersMakeTheEntriesOfTheListsTheFlagPicks)
{
    SetList(RewardEntries::kItems[0], {ThingBag(0x70000001, 4), ThingBag(0x70000002, 1)});
    SetList(RewardEntries::kItems[1], {ThingBag(0x70000003, 2)});
    // No services are set on the builders themselves. They reach the doubles through
    // RewardEntries, where SetUp installed them.
    RecordRewardEntries builders;
    EXPECT_TRUE(builders.BuildDataElements(InvalidDID, 0x1000003F, 0x10003B47, true).empty());
    for (const bool flag : {true, false}) {
        const std::vector<UIElement*> built = builders.BuildDataElements(kRecord, 0x1000003F, 0x10003B47, flag);
        ASSERT_EQ(built.size(), flag ? 2u : 1u) << flag;
        auto* item = dynamic_cast<ItemSlotElement*>(built[0]->FindDescendant(RewardEntryElement::kItemSlot));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetDataId(), flag ? 0x70000001u : 0x70000003u);
    }
}

// A record's details list its reward's related record on the reward list's own record section;
// the invalid record gives none.
TEST_F(RewardListTest, theRecordDetailsRelatedRecordIsTheRewardListsRecordSection)
{
    RecordRewardEntries builders;
    // This call goes through the reward list's services, which the fixture does not install
    // globally, so the doubles are handed over here.
    builders.SetServicesForTest(&doubles);
    EXPECT_EQ(builders.BuildRelatedRecord(InvalidDID), nullptr);
    // An invalid record is turned away before a section is asked for, not after one was made.
    EXPECT_TRUE(doubles.sections.empty());
    UIElement* made = builders.BuildRelatedRecord(kRecord);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetElementID(), RewardList::kRecordSection);
    EXPECT_EQ(doubles.sections, (std::vector<std::uint32_t>{RewardList::kRecordSection}));
}

// Of the four grants, kind 0 has no record and drops out in both rounds. With the flag set the
// amounts -1 and none are let through, giving three entries; with it clear only the grant of kind
// 5 with amount 2 is left.
TEST_F(RewardListTest, aGrantWithoutANonNegativeAmountIsSkippedUnlessAskedFor)
{
    for (const bool flag : {false, true}) {
        SetList(RewardEntries::kGrants[flag ? 0 : 1], {Grant(3, -1), Grant(4, std::nullopt), Grant(5, 2), Grant(0, 7)});
        const std::vector<UIElement*> entries = AddAll(flag);
        ASSERT_EQ(entries.size(), flag ? 3u : 1u) << flag;
        for (UIElement* entry : entries) {
            EXPECT_TRUE(entry->FindDescendant(RewardEntryElement::kDetailSlot)->IsVisible());
            PropertyValue value;
            EXPECT_FALSE(RewardEntryElement::FromPanel(entry, value)) << "grants carry no DataID property";
        }
    }
    // Both grant lists are still set from the loop, so the missing player is the only reason for
    // the empty result.
    doubles.player = false;
    EXPECT_TRUE(AddAll(true).empty()) << "grants need a local player";
}

// The first named icon fails its query, so the good one behind it is never reached. The item
// builder ends at its first entry for want of a slot. One entry each for items, icons and named
// icons makes three created, of which only the icon reaches the callback.
TEST_F(RewardListTest, aFailureStopsOnlyItsOwnBuilder)
{
    SetList(RewardEntries::kNamedIcons[0], {Thing(0x48000002), Thing(0x48000001)});
    SetList(RewardEntries::kIcons[0], {Thing(0x47000001)});
    SetList(RewardEntries::kItems[0], {ThingBag(0x70000001, 1), ThingBag(0x70000002, 1)});
    doubles.missingSlot = RewardEntryElement::kItemSlot;
    const std::vector<UIElement*> entries = AddAll(true);
    ASSERT_EQ(entries.size(), 1u) << "no item slot ends the items, a failed name query the named icons";
    PropertyValue value;
    ASSERT_TRUE(RewardEntryElement::FromPanel(entries[0], value));
    EXPECT_EQ(value.GetPropertyID(), RewardEntryElement::kKinds[3].yieldProperty);
    EXPECT_EQ(doubles.created, 3);
}

class RewardListElementTest : public RewardListTest {
protected:
    // Returns null when the world does not make a RewardList. The child under kList is the list
    // box that GetList hands out and the sections go into.
    RewardList* BuildList()
    {
        ElementDesc desc = MakeDesc(0x7E30, RewardList::kClassId, 0, 0, 200, 300);
        desc.AddChild(MakeDesc(RewardList::kList, 7, 0, 0, 200, 300));
        auto* list = dynamic_cast<RewardList*>(world.Build(desc));
        if (list != nullptr) list->SetServicesForTest(&doubles);
        return list;
    }
};

TEST_F(RewardListElementTest, sectionsFollowTheRewardDescriptionInOrderAndTheSeparatorOnlyWithContent)
{
    RewardList* list = BuildList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    // Stands for a value that is present but has nothing to show; the later 3 gives the same field
    // content.
    doubles.rewards.word11 = 0;  // value F of 0 is no content
    list->Fill(kRecord, nullptr, 180);
    EXPECT_TRUE(doubles.sections.empty()) << "nothing, not even the separator";
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);

    NamedWordsRecord& r = doubles.rewards;
    r.word3 = 2;          // first choice list
    r.wordAfterName = 1;  // second choice list
    r.word5 = 40;         // amount
    r.word6 = 1;          // flag A
    r.word7 = 1;          // flag B
    r.word8 = 1;          // flag C
    r.texts.Insert(0x7A000001, StringInfo());
    r.word11 = 3;         // value F
    // Set while valueD is false, so this word alone makes no section. The E section in the
    // expected order comes from word10.
    r.word9 = 5;          // value D, not applying: value E is asked
    r.word10 = 6;
    doubles.uints[{0x7A000001, 0x10000E9C}] = 0x06000003;
    list->Fill(kRecord, nullptr, 180);
    // The order is the list's own and not that of the assignments above: the named section comes
    // before value F, and value E follows both. Nine sections with content and the separator make
    // ten.
    const std::vector<std::uint32_t> order = {RewardList::kChoiceSection, RewardList::kChoiceSection, RewardList::kAmountSection,
                                              RewardList::kFlagASection,  RewardList::kFlagBSection,  RewardList::kFlagCSection,
                                              RewardList::kNamedSection,  RewardList::kValueFSection, RewardList::kValueESection,
                                              RewardList::kSeparator};
    EXPECT_EQ(doubles.sections, order);
    ASSERT_EQ(doubles.choices.size(), 2u);
    EXPECT_EQ(doubles.choices[0], std::make_pair(2u, true));
    EXPECT_EQ(doubles.choices[1], std::make_pair(1u, false));
    EXPECT_EQ(list->GetList()->GetItemCount(), 10);
    EXPECT_EQ(list->GetList()->GetItem(0)->GetWidth(), 180) << "sections take the list's width";
    // Made off the screen, the list has drawn nothing yet: it still takes its sections' extent.
    EXPECT_EQ(list->GetList()->GetHeight(), 10 * 10) << "the list is sized to its ten sections";
    EXPECT_EQ(list->GetHeight(), 10 * 10);
    EXPECT_EQ(list->GetList()->GetItem(1)->GetLayoutRect().top, 10) << "the second section below the first";
    EXPECT_FALSE(list->HasEntries());

    doubles.sections.clear();
    doubles.valueD = true;
    // r refers to the doubles' record, so this empties every field at once. As only the D section
    // and the separator follow, a fresh record has no other content, word11 included.
    r = NamedWordsRecord();
    r.word9 = 5;
    list->Fill(kRecord, nullptr, 180);
    EXPECT_EQ(doubles.sections, (std::vector<std::uint32_t>{RewardList::kValueDSection, RewardList::kSeparator}));
}

TEST_F(RewardListElementTest, theItemsEntriesAndGrantsFollowUnderTheirHeading)
{
    RewardList* list = BuildList();
    constexpr DID kItem = 0x45000020;
    // The item's list at index 1 gives its own entries and the one at index 0 the granted ones,
    // the same flag rule as for a record.
    doubles.lists[{kItem, RewardEntries::kItems[1]}] = Array(RewardEntries::kItems[1], {ThingBag(0x70000001, 1)});
    doubles.lists[{kItem, RewardEntries::kItems[0]}] = Array(RewardEntries::kItems[0], {ThingBag(0x70000002, 1)});
    PropertyCollection properties;
    // The item reaches the list through the property collection; kRecord itself has no lists in
    // this test.
    properties.Set(Value(RewardList::kItemProperty, &PropertyValue::SetUInt, kItem));
    doubles.itemEntries = true;
    doubles.itemGrants = true;
    list->Fill(kRecord, &properties, 160);
    EXPECT_TRUE(list->HasEntries());
    ASSERT_EQ(list->GetList()->GetItemCount(), 4) << "entry, heading, granted entry, separator";
    EXPECT_EQ(list->GetList()->GetItem(1)->GetElementID(), RewardList::kGrantHeading);
    EXPECT_EQ(list->GetList()->GetItem(1)->GetWidth(), 160);
    PropertyValue value;
    EXPECT_FALSE(RewardEntryElement::FromPanel(list->GetList()->GetItem(0), value)) << "the item's own entries: flag clear";
    EXPECT_TRUE(RewardEntryElement::FromPanel(list->GetList()->GetItem(2), value)) << "the grants: flag set";
    list->SetLocked(true);
    EXPECT_TRUE(list->GetList()->IsPropertyTrue(RewardList::kLocked));
}

TEST_F(RewardListElementTest, theTextListShowsTheOwnTextUnderAHeadingOrTheDescriptionAndItemLines)
{
    ElementDesc desc = MakeDesc(0x7E31, TextList::kClassId, 0, 0, 200, 300);
    desc.AddChild(MakeDesc(TextList::kList, 7, 0, 0, 200, 300));
    auto* text = dynamic_cast<TextList*>(world.Build(desc));
    ASSERT_NE(text, nullptr);
    text->SetServicesForTest(&doubles);
    // A nonzero index asks for the own text, index 0 for the description and the item lines. The
    // last argument decides here whether the heading comes first.
    text->Fill(kRecord, 1, 150, true);
    EXPECT_EQ(doubles.sections, (std::vector<std::uint32_t>{TextList::kHeading, TextList::kLine}));
    text->Fill(kRecord, 2, 150, true);
    EXPECT_EQ(doubles.sections.size(), 2u) << "no own text at that index: nothing";

    doubles.sections.clear();
    text->Fill(kRecord, 0, 150, false);
    EXPECT_EQ(doubles.sections, (std::vector<std::uint32_t>{TextList::kLine, TextList::kItemLine, TextList::kItemLine}));
    // Fill adds to the rows already there. The first Fill left the heading at 0 and its line at 1,
    // the refused one added nothing, so the description is at 2 and the item lines are at 3 and 4.
    UIElement* line = text->GetList()->GetItem(3);
    auto* slot = dynamic_cast<ItemSlotElement*>(line->FindDescendant(TextList::kItemSlot));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_NE(slot->GetDataId(), InvalidDID);
    EXPECT_EQ(text->GetList()->GetItem(2)->GetWidth(), 150);
    // Made off the screen, the list takes its lines' extent all the same.
    std::int32_t lines = 0;
    // Sums every row, those of the first Fill as well, because the list's height has to cover them
    // all.
    for (std::int32_t i = 0; i < text->GetList()->GetItemCount(); ++i) lines += text->GetList()->GetItem(i)->GetHeight();
    EXPECT_GT(lines, 0);
    EXPECT_EQ(text->GetList()->GetHeight(), lines) << "the list is sized to its lines";
    EXPECT_EQ(text->GetHeight(), lines);
}

// The program's services hand the object to the cost element the object section is, and nothing
// to a section of another class.
TEST_F(RewardListElementTest, theProgramGivesTheObjectSectionItsAmount)
{
    auto* cost =
        dynamic_cast<CurrencyCostElement*>(world.Build(MakeDesc(0x7E31, CurrencyCostElement::kClassId, 0, 0, 50, 20)));
    ASSERT_NE(cost, nullptr);
    ScriptRewardListServices::Program().SetSectionObject(cost, 125);
    EXPECT_EQ(cost->GetAmount(), 125u);
    UIElement* other = world.Build(MakeDesc(0x7E32, 14, 0, 0, 50, 20));
    // These last two calls have nothing to compare: the test passes if an element of another class
    // and a null section are both let go by.
    ScriptRewardListServices::Program().SetSectionObject(other, 7);
    ScriptRewardListServices::Program().SetSectionObject(nullptr, 7);
}

}  // namespace reward_list_test
