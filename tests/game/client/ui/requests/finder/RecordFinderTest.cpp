// The record finder's rows: categories from the flag bits (0 filed under 8), headers only for one
// or two names, group reasons, the row order, the row kept or the fallback row after a fill, the
// search filter and the extra row above level 99.
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"
#include "support/script/ScriptStubProbe.h"

namespace record_finder_test {

// The makeRow service captures nothing, so it finds the world to build rows in through this
// pointer. The fixture sets it and clears it again.
uitest::UIWorld* g_finderTestWorld = nullptr;

StringInfo FinderLiteral(const std::u16string& text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text.c_str()), false);
    return info;
}

// Decimal digits are plain ASCII, so widening each char to one UTF-16 unit gives the right text.
std::u16string FinderNumber(std::uint32_t value)
{
    const std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}

// Replaces the grouping texts with names worked out from the keys, so a test can tell from its
// flags and record ids which headers and labels to expect.
RecordGroupingTexts FinderTestTexts()
{
    RecordGroupingTexts texts = DefaultRecordGroupingTexts();
    // Key 0x3 has two names, 0x7 three, 0x800 none.
    texts.categoryNames = [](std::uint32_t key) {
        std::vector<StringInfo> names;
        // One name for each of the four low bits that is set: 0x3 gives "Category 1" and "Category
        // 2", and 0x8 gives "Category 8". 0x800 has none of these bits and gives an empty list.
        for (std::uint32_t bit : {0x1u, 0x2u, 0x4u, 0x8u})
            if ((key & bit) != 0) names.push_back(FinderLiteral(u"Category " + FinderNumber(bit)));
        return names;
    };
    // Every record falls in the same sub-category, so a category in these tests has exactly one
    // sub-category header. The item counts below rely on that.
    texts.subCategoryOf = [](std::uint32_t) { return 1u; };
    texts.subCategoryName = [](std::uint32_t) { return FinderLiteral(u"Kind"); };
    texts.groupName = [](std::uint32_t key, StringInfo& out) {
        out = FinderLiteral(u"Group " + FinderNumber(key));
        return true;
    };
    // The label is the low byte of the record id in decimal, so 0x70000011 becomes "Record 17" and
    // 0x70000012 becomes "Record 18".
    texts.recordName = [](std::uint32_t record, StringInfo& out) {
        out = FinderLiteral(u"Record " + FinderNumber(record & 0xFF));
        return true;
    };
    texts.makeRow = [](std::uint32_t elementId) -> UIElement* {
        if (g_finderTestWorld == nullptr) return nullptr;
        // Anything other than a record row becomes a bare text element without a kRowLabel child.
        // Tests use that missing child to tell headers from record rows.
        if (elementId != RecordListGrouping::kRecordRow)
            return g_finderTestWorld->Build(uitest::MakeDesc(elementId, 16, 0, 0, 100, 10));
        ElementDesc row = uitest::MakeDesc(elementId, 14, 0, 0, 100, 10);
        // The row needs these states defined, as the tests read state 7 on the kept row and 18 or
        // 19 on a greyed group.
        uitest::AddStates(row, {7, 11, 18, 19});
        row.AddChild(uitest::MakeDesc(RecordListGrouping::kRowLabel, 16, 0, 0, 100, 10));
        return g_finderTestWorld->Build(row);
    };
    return texts;
}

// Builds a finder panel with a grouped record list and a list box that holds the extra row. Tests
// fill it through PopulateRecords and then inspect the rows in List().
class RecordFinder : public ::testing::Test {
protected:
    RecordFinder()
    {
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : {std::pair{RecordListGrouping::kRecordIdProperty, PropertyType::UInt32},
                                std::pair{RecordListGrouping::kGroupKeyProperty, PropertyType::Enum},
                                std::pair{RecordListGrouping::kReasonProperty, PropertyType::Enum},
                                std::pair{PropertyID{gameuiprop::kSearchText}, PropertyType::StringInfo},
                                std::pair{RecordFinderPanel::kPlayerLevel, PropertyType::Int}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&kit.World().Manager());
        g_finderTestWorld = &kit.World();
        // The fake texts are installed before the panel is built, so they are already there for
        // any row it makes. The old ones are kept for the destructor.
        previous = SetRecordGroupingTexts(FinderTestTexts());
        ElementDesc desc = uitest::MakeDesc(0x7A00, RecordFinderPanel::kClassId, 0, 0, 400, 800);
        desc.AddChild(uitest::MakeDesc(RecordFinderPanel::kRecordList, GroupedRecordList::kClassId, 0, 0, 400, 800));
        // The heights matter to the extra row test: a box of 300 and a row of 40 leave 260 for a
        // page.
        ElementDesc box = uitest::MakeDesc(RecordFinderPanel::kListBox, 7, 0, 0, 200, 300);
        box.AddChild(uitest::MakeDesc(RecordFinderPanel::kExtraRow, 14, 0, 0, 200, 40));
        desc.AddChild(box);
        UIElement* made = kit.World().Build(desc);
        // panel stays null if the build fails or gives another class, so a test should assert on
        // it before using List().
        panel = made != nullptr ? dynamic_cast<RecordFinderPanel*>(made) : nullptr;
    }
    ~RecordFinder() override
    {
        // The filter is static and outlives the panel. Left set, it would carry over into the next
        // test's rows.
        RecordFinderPanel::SetSharedFilter(RefWString());
        SetRecordGroupingTexts(previous);
        g_finderTestWorld = nullptr;
    }
    static GameRecord Record(std::uint32_t id, std::uint32_t flags, std::uint32_t reason = 0)
    {
        GameRecord record;
        record.id = id;
        record.flags = flags;
        record.blockingReason = reason;
        return record;
    }
    GroupedRecordList& List() { return *panel->GetRecordList(); }
    // Only for rows that have a kRowLabel child. The lookup is not checked, so a header row must
    // not be passed in.
    static RefWString LabelOf(UIElement* row)
    {
        UIElement* label = row->FindDescendant(RecordListGrouping::kRowLabel);
        return static_cast<UIElement_Text*>(label->IsA(UIElement_Text::kClassNumber))->GetText();
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    gameuitest::GameUIEntityWorld entities;
    RecordGroupingTexts previous{};
    RecordFinderPanel* panel = nullptr;
};

TEST_F(RecordFinder, recordsAreFiledUnderTheirCategoryWithNoBitsFiledUnderEight)
{
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetRecordList(), nullptr);
    // Flags 0 go to category 8, which makes three categories of three items each: 3 x 3 = 9.
    panel->PopulateRecords({Record(0x70000001, 0x0), Record(0x70000002, 0x1), Record(0x70000003, 0x3)});
    // Three categories (8, 1 and the two-name 3), each with its sub-category header and one row.
    EXPECT_EQ(List().GetItemCount(), 9);
    EXPECT_EQ(List().DescendantCount(List().GetItem(0)), 2) << "category 8 holds its header and the row";
}

TEST_F(RecordFinder, aCategoryWithNoNameOrThreeNamesGetsNoHeaderAndItsRowStaysOutOfTheList)
{
    // The records with flags 0x7 and 0x800 have three names and none. Without a header, their rows
    // are not listed either.
    panel->PopulateRecords({Record(0x70000001, 0x7), Record(0x70000002, 0x800), Record(0x70000003, 0x1)});
    EXPECT_EQ(List().GetItemCount(), 3) << "only category 1's header, sub-category header and row";
}

TEST_F(RecordFinder, theRowToKeepIsSelectedAgainElseTheFirstRecordRowBecomesCurrent)
{
    const std::vector<GameRecord> records = {Record(0x70000001, 0x1), Record(0x70000002, 0x1)};
    panel->PopulateRecords(records);
    ASSERT_NE(List().GetCurrentItem(), nullptr);
    // With a single category, items 0 and 1 are the two headers, so the fallback index has to land
    // on the first record row behind them.
    EXPECT_EQ(List().IndexOfItem(List().GetCurrentItem()), RecordFinderPanel::kFallbackIndex);
    EXPECT_EQ(panel->GetSelectedRecordId(), 0x70000001u);
    // Names the record to keep before the refill. The row is then found again by its record id.
    panel->SetSelectedRecord(0x70000002);
    panel->PopulateRecords(records);
    EXPECT_EQ(panel->GetSelectedRecordId(), 0x70000002u);
    EXPECT_EQ(List().GetCurrentItem()->GetState(), 7u) << "the kept row is highlighted";
    // No record is named this time: the fill has to carry over the current row's own record,
    // 0x70000002, instead of going back to the fallback row.
    panel->PopulateRecords(records);
    EXPECT_EQ(panel->GetSelectedRecordId(), 0x70000002u) << "the current row is kept by itself";
}

TEST_F(RecordFinder, aGroupTakesTheReasonOnlyWhenAllItsRecordsShareOneThatIsNotZero)
{
    // Reasons 5 and 6 differ, and with 5 and 0 one record is not blocked at all, so neither group
    // takes a reason.
    const struct {
        const char* what;
        std::uint32_t first, second;
        bool greyed;
    } cases[] = {{"one reason", 5, 5, true}, {"two reasons", 5, 6, false}, {"a zero among them", 5, 0, false}};
    for (const auto& c : cases) {
        // Both records map to group key 3, so they share one row. The list is then category
        // header, sub-category header and group row, which makes item 2 the group.
        panel->Settings().groupKeys = {{0x70000001, 3}, {0x70000002, 3}};
        panel->PopulateRecords({Record(0x70000001, 0x1, c.first), Record(0x70000002, 0x1, c.second)});
        ASSERT_EQ(List().GetItemCount(), 3) << c.what << ": one group row";
        UIElement* group = List().GetItem(2);
        std::uint32_t reason = 0;
        // When the records disagree the property is not set at all, so the getter itself must
        // return false.
        EXPECT_EQ(group->GetEnumProperty(RecordListGrouping::kReasonProperty, reason), c.greyed) << c.what;
        EXPECT_EQ(group->GetState() == 18u || group->GetState() == 19u, c.greyed) << c.what;
    }
}

TEST_F(RecordFinder, rowsCompareByGroupKeyElseByLabelAndAnEmptyLabelComesFirst)
{
    // The record with the higher label is given first and stays first, as the next check on item 2
    // shows: a fill keeps the order it was given and does not sort by label.
    panel->PopulateRecords({Record(0x70000012, 0x1), Record(0x70000011, 0x1)});
    UIElement* second = List().GetItem(2);
    UIElement* first = List().GetItem(3);
    EXPECT_EQ(LabelOf(second), RefWString(u"Record 18"));
    EXPECT_LT(CompareRecordRows(first, second), 0);
    EXPECT_GT(CompareRecordRows(second, first), 0);
    EXPECT_EQ(CompareRecordRows(first, first), 0);
    UIElement* header = List().GetItem(0);
    EXPECT_EQ(CompareRecordRows(header, first), -1) << "a row without label";
    EXPECT_EQ(CompareRecordRows(first, header), -1);
    // "Record 17" sorts before "Record 18" by label, so giving it the larger key, 9 against 4,
    // must turn the result around.
    first->SetEnumProperty(RecordListGrouping::kGroupKeyProperty, 9);
    second->SetEnumProperty(RecordListGrouping::kGroupKeyProperty, 4);
    EXPECT_GT(CompareRecordRows(first, second), 0) << "group keys before labels";
}

// The four rows are the two headers and two records. A filter of nothing but spaces has to act
// like an empty one.
TEST_F(RecordFinder, anEmptyFilterShowsEveryRowAndWordsHideRowsWithoutThem)
{
    panel->PopulateRecords({Record(0x70000011, 0x1), Record(0x70000012, 0x1)});
    for (const char16_t* empty : {u"", u"   "}) {
        panel->ApplySearchFilter(RefWString(empty));
        // The shown count is read after a layout pass, once the filter has been applied to the
        // rows.
        List().Layout();
        EXPECT_EQ(List().GetShownCount(), 4) << (empty[0] == 0 ? "empty" : "blank");
    }
    UIElement* seventeen = nullptr;
    UIElement* eighteen = nullptr;
    for (std::int32_t i = 0; i < List().GetItemCount(); ++i) {
        UIElement* row = List().GetItem(i);
        // Headers have no label child and are skipped, which leaves the two record rows to sort
        // out by label.
        if (row->FindDescendant(RecordListGrouping::kRowLabel) == nullptr) continue;
        (LabelOf(row) == RefWString(u"Record 17") ? seventeen : eighteen) = row;
    }
    ASSERT_NE(seventeen, nullptr);
    ASSERT_NE(eighteen, nullptr);
    // RecordRowFilter is static and reads the shared filter, so it can be asked about single rows
    // without a layout.
    RecordFinderPanel::SetSharedFilter(RefWString(u"17"));
    EXPECT_TRUE(RecordFinderPanel::RecordRowFilter(seventeen));
    EXPECT_FALSE(RecordFinderPanel::RecordRowFilter(eighteen));
    // The row's own label is only "Record 17". The word "kind" can match only through the
    // sub-category header "Kind", and it does so despite the different case.
    RecordFinderPanel::SetSharedFilter(RefWString(u"kind 17"));
    EXPECT_TRUE(RecordFinderPanel::RecordRowFilter(seventeen)) << "header texts are searched too";
    EXPECT_FALSE(RecordFinderPanel::RecordRowFilter(nullptr));
}

TEST_F(RecordFinder, theExtraRowIsFirstInTheListBoxAboveLevelNinetyNineOnly)
{
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    auto* box = static_cast<UIElement_ListBox*>(panel->FindDescendant(RecordFinderPanel::kListBox)->IsA(7));
    UIElement* extra = box->FindDescendant(RecordFinderPanel::kExtraRow);
    UIElement* page = kit.Plain(0x7A10, 0, 0, 10, 10);
    box->AppendItem(page);
    // Going 99, 100, 99, 100 checks that the row comes in, leaves and comes back. The last step
    // compares with the same pointer, so the refresh has to bring back the same element and not a
    // new one.
    for (auto [level, first] : {std::pair{99, false}, std::pair{100, true}, std::pair{99, false}, std::pair{100, true}}) {
        gameuitest::GameUIEntityWorld::SetInt(player, RecordFinderPanel::kPlayerLevel, level);
        panel->RefreshExtraRow();
        EXPECT_EQ(box->GetItem(0) == extra, first) << "level " << level;
        // The page fills the box and gives up the extra row's height when that row is shown: 300 -
        // 40 = 260, else the full 300.
        EXPECT_EQ(page->GetHeight(), first ? box->GetHeight() - extra->GetHeight() : box->GetHeight());
    }
}

TEST_F(RecordFinder, theLevelRecordIsTheBelowCapOneFromOneHundredAndTheCapOneAtTheCap)
{
    ScriptCallRecorder recorder;
    // The answer is chosen while the call runs, because only then is the called id known. The call
    // with id 0x01850009 returns 120, which acts as the cap in the cases below; any other call
    // returns 0.
    recorder.duringCall = [&recorder] {
        recorder.results = {InterpValue::Make(recorder.calledId == 0x01850009 ? 120u : 0u, InterpTag::Int)};
    };
    MasterProperty* table = MasterProperty::Get();
    for (PropertyID id : {RecordFinderPanel::kLevelBelowCap, RecordFinderPanel::kLevelAtCap})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
    const DID kRecord = DataTypeRegistry::GetBaseDID(50) + 0x21;
    // One record carries both level records, so each result shows which property was picked for
    // that level.
    PropertyCollection data;
    PropertyValue below(RecordFinderPanel::kLevelBelowCap), atCap(RecordFinderPanel::kLevelAtCap);
    below.SetUInt(0x70000100);
    atCap.SetUInt(0x70000200);
    data.Set(below);
    data.Set(atCap);
    entities.PutDataObject(kRecord, data);
    const struct {
        // Both ends of each range are tested: 99 is too low, 100 to 119 take the below-cap record,
        // exactly 120 takes the cap record, and 121 gets nothing again.
        std::uint32_t level, expected;
    } cases[] = {{99, 0}, {100, 0x70000100}, {119, 0x70000100}, {120, 0x70000200}, {121, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordFinderPanel::ChooseLevelProperty(kRecord, c.level), c.expected) << "level " << c.level;
    // Nothing is stored under kRecord + 1, so level 100, which found a record above, reads as 0
    // here.
    EXPECT_EQ(RecordFinderPanel::ChooseLevelProperty(kRecord + 1, 100), 0u) << "a record without level records";
}

TEST_F(RecordFinder, theLevelEntryTakesDigitsOnlyAndAnEmptyEntryReadsZero)
{
    // The fixture's panel has no level entry, so this test builds a second panel that holds just
    // that child.
    ElementDesc desc = uitest::MakeDesc(0x7A40, RecordFinderPanel::kClassId, 0, 0, 100, 100);
    desc.AddChild(uitest::MakeDesc(RecordFinderPanel::kLevelEntry, 16, 0, 0, 50, 10));
    auto* finder = dynamic_cast<RecordFinderPanel*>(kit.World().Build(desc));
    ASSERT_NE(finder, nullptr);
    auto* entry = static_cast<UIElement_Text*>(finder->FindDescendant(RecordFinderPanel::kLevelEntry)->IsA(16));
    EXPECT_EQ(finder->GetTypedLevel(), 0u);
    entry->SetLiteralText(RefWString(u"57"));
    EXPECT_EQ(finder->GetTypedLevel(), 57u);
    entry->SetLiteralText(RefWString(u"5x"));
    // The text is refused as a whole; the leading 5 is not read as a level.
    EXPECT_EQ(finder->GetTypedLevel(), 0u) << "not a number";
}

// The preferred value is 5 in every case. From 9, 3 and 8 the answer is 8, the smallest value
// above 5, although 9 comes first; from 1 and 3 only lower values are left, so the larger one, 3,
// wins.
TEST(RecordFinderMenuB, choosesThePreferredValueElseTheSmallestAboveElseTheLargestBelow)
{
    const struct {
        std::vector<std::uint32_t> shown;
        bool found;
        std::uint32_t chosen;
    } cases[] = {{{3, 5, 8}, true, 5}, {{9, 3, 8}, true, 8}, {{1, 3}, true, 3}, {{}, false, 0}};
    for (const auto& c : cases) {
        std::uint32_t chosen = 0;
        EXPECT_EQ(ChooseMenuBValue(c.shown, 5, chosen), c.found);
        // An empty menu returns false, and chosen is then left unchecked.
        if (c.found) {
            EXPECT_EQ(chosen, c.chosen);
        }
    }
}

// The option menus: a value shows when the record allows it and its option state does not lock
// it; the configuration object names which option each menu is.
class RecordFinderOptions : public RecordFinder {
protected:
    static constexpr UIElementID kPopup = 0x7A10, kPopupList = 0x7A11, kItem = 0x7A12;
    // The base DID comes from a function call, so these two are ordinary members and not constexpr
    // like the ids around them.
    const DID kConfig = DataTypeRegistry::GetBaseDID(50) + 0x42, kRecord = DataTypeRegistry::GetBaseDID(50) + 0x41;
    static constexpr std::uint32_t kOptionA = 0x0E000001, kOptionB = 0x0E000002;
    // The base fixture has already run, so panel exists and the menus can be built into it. The
    // popup and item layouts have to be added before the menus that refer to them.
    RecordFinderOptions()
    {
        controltest::AddControlProperties();
        MasterProperty* table = MasterProperty::Get();
        for (auto [id, type] : {std::pair{RecordFinderPanel::kMenuAValue, PropertyType::Enum},
                                std::pair{RecordFinderPanel::kMenuBValue, PropertyType::Enum},
                                std::pair{RecordFinderPanel::kAllowedA, PropertyType::Array},
                                std::pair{RecordFinderPanel::kAllowedB, PropertyType::Array},
                                std::pair{RecordFinderPanel::kOptionBag, PropertyType::Struct},
                                std::pair{RecordFinderPanel::kOptionKeyA, PropertyType::UInt32},
                                std::pair{RecordFinderPanel::kOptionKeyB, PropertyType::UInt32},
                                std::pair{PropertyID{0x0E0000AA}, PropertyType::Enum}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // The configuration object, through DID map 10.
        dbtest::DIDMapContent map10;
        // The configuration object is not found by a fixed id: kConfigKey is looked up in the map,
        // which leads to kConfig.
        map10.dids1 = {{RecordFinderPanel::kConfigKey, kConfig}};
        entities.PutStored(proptest::kMap10, dbtest::WriteDIDMap(proptest::kMap10, map10));
        // The bag says which option belongs to which menu: kOptionA to menu A and kOptionB to menu
        // B. Locks kept under any other option id touch neither menu.
        PropertyValue bag(RecordFinderPanel::kOptionBag);
        PropertyValueNested::SetObjectUInt(bag, RecordFinderPanel::kOptionKeyA, kOptionA);
        PropertyValueNested::SetObjectUInt(bag, RecordFinderPanel::kOptionKeyB, kOptionB);
        PropertyCollection config;
        config.Set(bag);
        entities.PutDataObject(kConfig, config);
        // The record allows 1, 2 and 3 in both menus.
        PropertyCollection record;
        for (PropertyID list : {RecordFinderPanel::kAllowedA, RecordFinderPanel::kAllowedB}) {
            PropertyValue values(list);
            for (std::uint32_t v : {1u, 2u, 3u}) {
                PropertyValue element(0x0E0000AA);
                element.SetEnum(v);
                values.Append(element);
            }
            record.Set(values);
        }
        entities.PutDataObject(kRecord, record);
        // Each menu's popup list and item text, from the layout.
        ElementDesc popup = uitest::MakeDesc(kPopup, 14, 0, 0, 100, 50);
        popup.AddChild(uitest::MakeDesc(kPopupList, UIElement_ListBox::kClassNumber, 0, 0, 100, 50));
        // The popup and the item text go into the layout and not into the panel, since the menus
        // refer to them by id only.
        kit.World().Layout()->AddElement(popup);
        kit.World().Layout()->AddElement(uitest::MakeDesc(kItem, 16, 0, 0, 50, 10));
        for (UIElementID id : {RecordFinderPanel::kMenuA, RecordFinderPanel::kMenuB}) {
            ElementDesc desc = uitest::MakeDesc(id, UIElement_Menu::kClassNumber, 0, 0, 60, 20);
            for (auto [property, value] : {std::pair{menuprop::kPopupId, kPopup}, std::pair{menuprop::kListId, kPopupList},
                                           std::pair{menuprop::kItemId, kItem}}) {
                PropertyValue word(property);
                word.SetInlineWord(value);
                desc.properties.Set(word);
            }
            // The panel is passed as the parent, so both the panel and Shown() can find the menu
            // among its descendants.
            auto* menu = static_cast<UIElement_Menu*>(kit.World().Build(desc, panel)->IsA(UIElement_Menu::kClassNumber));
            // Value 4 is put in the menus although the record does not allow it, so that every
            // case also checks that such a value stays hidden.
            for (std::uint32_t v : {1u, 2u, 3u, 4u})
                if (UIElement* item = menu->AppendItem(FinderLiteral(u"Value " + FinderNumber(v))))
                    item->SetEnumProperty(id == RecordFinderPanel::kMenuA ? RecordFinderPanel::kMenuAValue
                                                                          : RecordFinderPanel::kMenuBValue,
                                          v);
        }
    }
    // Lists the values of the visible items in menu order. An item that is hidden or lacks the
    // property is left out.
    std::vector<std::uint32_t> Shown(UIElementID id, PropertyID property)
    {
        auto* menu = static_cast<UIElement_Menu*>(panel->FindDescendant(id)->IsA(UIElement_Menu::kClassNumber));
        std::vector<std::uint32_t> shown;
        for (std::int32_t i = 0; i < menu->GetItemCount(); ++i) {
            std::uint32_t value = 0;
            if (menu->GetItem(i)->IsVisible() && menu->GetItem(i)->GetEnumProperty(property, value))
                shown.push_back(value);
        }
        return shown;
    }
    void Refresh()
    {
        panel->RefreshOptionMenuB();
        panel->RefreshOptionMenuA();
    }
};

// A menu offers what the record allows minus what its own option locks: 1, 2 and 3 with 2 locked
// leaves 1 and 3. Locking one menu's option must leave the other menu as it was.
TEST_F(RecordFinderOptions, aLockedValueIsNeverOfferedAndOnlyTheNamedOptionsLockAnything)
{
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* what;
        std::map<std::uint32_t, std::vector<std::uint32_t>> locks;
        std::vector<std::uint32_t> shownA, shownB;
    } cases[] = {
        {"no option state", {}, {1, 2, 3}, {1, 2, 3}},
        {"menu A's option locks 2", {{kOptionA, {2}}}, {1, 3}, {1, 2, 3}},
        {"menu B's option locks 1 and 3", {{kOptionB, {1, 3}}}, {1, 2, 3}, {2}},
        {"a value the record does not allow stays hidden", {{kOptionA, {4}}}, {1, 2, 3}, {1, 2, 3}},
        {"an option the configuration does not name locks nothing", {{0x0E000099, {1, 2, 3}}}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The record's id is the id of the stored data object, which is how the allowed values are
        // found. The locks come with the record itself.
        GameRecord record = Record(kRecord, 0x1);
        record.lockedOptions = c.locks;
        panel->PopulateRecords({record});
        // The option menus follow the selected record, so the single row must have become the
        // selection before they are refreshed.
        ASSERT_EQ(panel->GetSelectedRecordId(), kRecord) << c.what;
        Refresh();
        EXPECT_EQ(Shown(RecordFinderPanel::kMenuA, RecordFinderPanel::kMenuAValue), c.shownA) << c.what;
        EXPECT_EQ(Shown(RecordFinderPanel::kMenuB, RecordFinderPanel::kMenuBValue), c.shownB) << c.what;
    }
}

} // namespace record_finder_test

namespace record_finder_test {

// Each prerequisite the query knows puts its line in front of the heading; a name that does not
// resolve adds nothing.
TEST_F(RecordFinder, thePrerequisiteTooltipJoinsOnlyTheNamesThatResolve)
{
    constexpr std::uint32_t kReasonDid = 0x25000090, kJoinDid = 0x2500004A;
    stringtable_test::FakeServices services;
    // The code asks for tables by key, and these two entries lead each key to a table filled
    // below.
    services.mapped[requestui::kReasonTable] = kReasonDid;
    services.mapped[display_texts::kJoinTable] = kJoinDid;
    services.Table(kReasonDid).AddEntry(RecordListGrouping::kPrerequisiteHeading).pieces.Add(RefWString(u"Needs"));
    // The join text has three pieces around two variables: empty, first value, " / ", second
    // value, empty. "Alpha" and "Needs" therefore give "Alpha / Needs".
    StringTableEntry& join = services.Table(kJoinDid).AddEntry(0x06756762);
    for (const char16_t* piece : {u"", u" / ", u""})
        join.pieces.Add(RefWString(piece));
    join.variableHashes.Add(0x5425);
    join.variableHashes.Add(0x59BF);
    StringTableServices* previousServices = GetStringTableServices();
    SetStringTableServices(&services);
    ScriptQueryResult query;
    NamedLocation named, unnamed;
    named.name = FinderLiteral(u"Alpha");
    query.AddEntry(1, named);
    // Location 2 is known to the query but has an empty name, while 3 is not in the query at all.
    // Neither may leave a stray " / " in the tooltip.
    query.AddEntry(2, unnamed);
    const struct {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> prerequisites;
        const char16_t* tooltip;
    } cases[] = {
        {{{1, 0}}, u"Alpha / Needs"},
        {{{2, 0}}, u"Needs"},
        {{{2, 0}, {1, 0}, {3, 0}}, u"Alpha / Needs"},
    };
    RecordListGrouping grouping(List());
    for (const auto& c : cases) {
        // A new row for each case, so no tooltip from the case before can be read by mistake.
        UIElement* row = kit.World().Build(uitest::MakeDesc(0x7A50, 14, 0, 0, 100, 10));
        ASSERT_NE(row, nullptr);
        GameRecord record = Record(0x2B000001, 1);
        record.prerequisites = c.prerequisites;
        // Returns true even when no name resolves; the tooltip is then the heading alone.
        ASSERT_TRUE(grouping.SetPrerequisiteTooltip(row, record, &query));
        StringInfo tooltip = row->GetTooltipText();
        // The joined text is resolved before it is read, and the result is checked so that a
        // failed lookup shows up here.
        EXPECT_TRUE(tooltip.Resolve(true, false)) << c.prerequisites.size();
        EXPECT_EQ(tooltip.GetText(false), RefWString(c.tooltip)) << c.prerequisites.size();
    }
    // services is a local object, so the earlier services have to be back in place before it goes
    // out of scope.
    SetStringTableServices(previousServices);
}

} // namespace record_finder_test
