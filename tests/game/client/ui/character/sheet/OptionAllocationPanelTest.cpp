/*
 * Checks a panel that spreads the option values of a watched object over its rows, meters and name
 * elements. Pair lists in the layout tie element ids to option keys; once an object is watched the
 * rows are built, and OnOptionValue reads one key's value from that object and passes it on.
 * FakeSource plays the watched object, and a resolver set by the fixture supplies recorded stats
 * in place of the rows' own elements. Some tests take the resolver out or add a rank tree as
 * sub-panel, which then becomes the watched object itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"

namespace option_allocation_test {

using namespace characteruitest;
using OAP = OptionAllocationPanel;

constexpr std::uint32_t kKeyA = 0x21, kKeyB = 0x22;
// No meter in these tests computes this fill, so finding it again shows that the meter was not
// written.
constexpr float kUntouched = 0.33f;
constexpr UIElementID kRowA = 0xB81, kRowB = 0xB82, kNameA = 0xB91;

// The field filled is the expected return value, and fill is compared only when that is true.
struct MeterCase {
    std::int32_t base, step, count, height;
    bool negativeAsZero, filled;
    float fill;
};

class MeterFills : public testing::TestWithParam<MeterCase> {};

TEST_P(MeterFills, theFillIsBasePlusStepTimesCountOverTheHeight)
{
    const MeterCase c = GetParam();
    // Starts at -1 so that the height 0 case can show that the output was left alone.
    float fill = -1.0f;
    EXPECT_EQ(AllocationMeterFill(c.base, c.step, c.count, c.height, c.negativeAsZero, fill), c.filled);
    if (c.filled) EXPECT_FLOAT_EQ(fill, c.fill);
    else EXPECT_FLOAT_EQ(fill, -1.0f) << "a meter of height 0 is left as it is";
}

// The first case is (10 + 5 * 2) / 40 = 0.5. A negative base counted as 0 gives 10 / 40 = 0.25,
// and a negative step gives (10 + 0) / 40 = 0.25. Taken as it is, the base -10 cancels the 10 from
// the steps and the fill is 0.
INSTANTIATE_TEST_SUITE_P(Cases, MeterFills,
                         testing::Values(MeterCase{10, 5, 2, 40, true, true, 0.5f},
                                         // The panel's negative base and step count as 0.
                                         MeterCase{-10, 5, 2, 40, true, true, 0.25f},
                                         MeterCase{10, -5, 2, 40, true, true, 0.25f},
                                         // A row's are taken as they are.
                                         MeterCase{-10, 5, 2, 40, false, true, 0.0f},
                                         MeterCase{10, 5, 2, 0, true, false, 0.0f}));

// Keeps the argument of each call, so the size of a list tells how often the panel called and
// back() gives the latest value.
class RecordedStat final : public OptionAllocationStat {
public:
    void SetStatRecord(DID record) override { records.push_back(record); }
    void SetStatValue(std::int32_t v) override { values.push_back(v); }
    void SetStatText(const StringInfo& t) override { texts.push_back(t); }
    std::vector<DID> records;
    std::vector<std::int32_t> values;
    std::vector<StringInfo> texts;
};

class FakeSource final : public OptionAllocationSource {
public:
    std::int32_t GetRecord() const override { return 7; }
    std::int32_t GetCount() const override { return count; }
    // A key missing from the map returns false and leaves the output alone, which plays an option
    // that has no value yet.
    bool GetOptionValue(std::uint32_t key, std::int32_t& out) const override
    {
        const auto it = values.find(key);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    bool GetPendingValues(HashTable<HashMapNode<std::uint32_t, PropertyCollection>>&) const override { return false; }
    // Multiplies the step of the panel's own meter; the rows use their option's value instead.
    std::int32_t count = 3;
    std::map<std::uint32_t, std::int32_t> values;
};

// The resolver lambda captures nothing, so it reaches the running fixture's map through this
// pointer, which is set in SetUp and cleared in TearDown.
std::map<UIElement*, RecordedStat>* g_stats = nullptr;

class OptionAllocation : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        for (PropertyID id : {OAP::kRowPairs, OAP::kNamePairs}) DefineProperty(id, PropertyType::Array);
        for (PropertyID id : {OAP::kPairElement, OAP::kPairKey}) DefineProperty(id, PropertyType::Enum);
        for (PropertyID id : {OAP::kMeterBase, OAP::kMeterStep, OAP::kNameValue}) DefineProperty(id, PropertyType::Int);
        DefineProperty(OAP::kMeterFill, PropertyType::Float);
        DefineProperty(OAP::kStatCaption, PropertyType::StringInfo);
        DefineProperty(OAP::kStatEnabled, PropertyType::Bool);
        DefineProperty(kEntryRecord, PropertyType::Struct);
        g_stats = &stats;
        // The first request for an element creates its stat. A std::map does not move its entries
        // when others are added, so the addresses handed to the panel stay valid as more rows are
        // resolved.
        OAP::SetStatResolver([](UIElement* child) -> OptionAllocationStat* { return &(*g_stats)[child]; });
        PlayerEnters(kCharacterPlayer);
    }
    void TearDown() override
    {
        // The resolver follows g_stats without a check, so it is taken out before the pointer is
        // cleared.
        OAP::SetStatResolver(nullptr);
        g_stats = nullptr;
        CharacterUIWorld::TearDown();
    }
    static PropertyValue Pair(UIElementID element, std::uint32_t key)
    {
        PropertyValue pair(kEntryRecord);
        pair.GetWritableSubCollection()->SetEnum(OAP::kPairElement, element);
        pair.GetWritableSubCollection()->SetEnum(OAP::kPairKey, key);
        return pair;
    }
    // Base and step are set on the row itself, not on its meter. The meter's layout height is the
    // divisor of the fill, so a height of 0 makes a meter that cannot be filled.
    static ElementDesc Row(UIElementID id, std::int32_t base, std::int32_t step, std::int32_t meterHeight)
    {
        ElementDesc row = Desc(id, 14, 100, 20);
        DescInt(row, OAP::kMeterBase, base);
        DescInt(row, OAP::kMeterStep, step);
        row.AddChild(Desc(OAP::kRowStat, OAP::kStatClass, 50, 20));
        row.AddChild(Desc(OAP::kRowMeter, 17, 50, meterHeight));
        return row;
    }
    OAP* MakePanel(bool withTree = false)
    {
        ElementDesc desc = Desc(0xB80, OAP::kClassId, 300, 200);
        PropertyValue rows(OAP::kRowPairs);
        rows.Append(Pair(kRowA, kKeyA));
        rows.Append(Pair(kRowB, kKeyB));
        rows.Append(Pair(0, 0x23));      // no element: skipped
        rows.Append(Pair(0xB8F, 0x24)); // no such child: skipped
        desc.properties.Set(rows);
        PropertyValue names(OAP::kNamePairs);
        names.Append(Pair(kNameA, kKeyA));
        desc.properties.Set(names);
        // The negative base tells the two readings apart: counted as 0 with a count of 3 it gives
        // 30 / 60 = 0.5, while taken as it is it would give 26 / 60, about 0.43.
        DescInt(desc, OAP::kMeterBase, -4);
        DescInt(desc, OAP::kMeterStep, 10);
        desc.AddChild(Row(kRowA, 10, 5, 40));
        desc.AddChild(Row(kRowB, 0, 1, 0));
        desc.AddChild(Desc(kNameA, 14));
        desc.AddChild(Desc(OAP::kPanelMeter, 17, 100, 60));
        desc.AddChild(Desc(OAP::kOptionText, 16));
        if (withTree) desc.AddChild(Desc(OAP::kSubPanel, RankTreePanel::kClassId, 200, 100));
        return Build<OAP>(desc);
    }
    static float Fill(UIElement* meter)
    {
        float fill = -1.0f;
        meter->GetFloatProperty(OAP::kMeterFill, fill);
        return fill;
    }
    // Looks the stat up by the same element address that the resolver uses. An element that was
    // never resolved gets a new, empty stat, so such a row reads as empty lists. The row id must
    // be one that MakePanel adds.
    RecordedStat& StatOf(OAP* panel, UIElementID row)
    {
        return stats[panel->FindDescendant(row)->FindDescendant(OAP::kRowStat)];
    }

    std::map<UIElement*, RecordedStat> stats;
    FakeSource source;
};

TEST_F(OptionAllocation, withoutAWatchedObjectTheRowsMetersAndValuesDoNothing)
{
    OAP* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->IsA(OAP::kClassId), nullptr);
    EXPECT_EQ(panel->GetRowCount(), 0u);
    panel->FindDescendant(OAP::kPanelMeter)->SetFloatProperty(OAP::kMeterFill, kUntouched);
    panel->OnOptionValue(kKeyA);
    panel->OnWatchedObjectChanged();
    EXPECT_FLOAT_EQ(Fill(panel->FindDescendant(OAP::kPanelMeter)), kUntouched);
    EXPECT_FALSE(panel->PerformSecondAction());
    // Entries come into being only when the resolver is asked or StatOf is called, so an empty map
    // shows that no stat was requested.
    EXPECT_TRUE(stats.empty());
}

TEST_F(OptionAllocation, theRowsOfTheLayoutsPairsShowTheWatchedObjectsValues)
{
    OAP* panel = MakePanel();
    panel->SetWatchedObject(&source);
    panel->UpdateChildren();
    EXPECT_EQ(panel->GetRowCount(), 2u) << "pairs without an element or a child are skipped";
    ASSERT_NE(panel->FindRow(kKeyA), nullptr);
    EXPECT_EQ(panel->FindNameElement(kKeyA), panel->FindDescendant(kNameA));
    EXPECT_EQ(StatOf(panel, kRowA).records.size(), 1u) << "the script gives each row's record";
    // The source has no values at this point, so the row was given its record but no number.
    EXPECT_TRUE(StatOf(panel, kRowA).values.empty());
    StringInfo caption;
    EXPECT_TRUE(panel->FindDescendant(kRowA)->FindDescendant(OAP::kRowStat)->GetStringInfoProperty(OAP::kStatCaption,
                                                                                                   caption));
    // The panel's negative base counts as 0: (0 + 10 * 3) / 60.
    EXPECT_FLOAT_EQ(Fill(panel->FindDescendant(OAP::kPanelMeter)), 0.5f);

    // Writing to the source tells the panel nothing; the call after it makes the panel read this
    // key again and update the stat, the meter and the name element together.
    source.values[kKeyA] = 6;
    panel->OnOptionValue(kKeyA);
    EXPECT_EQ(StatOf(panel, kRowA).values.back(), 6);
    EXPECT_FLOAT_EQ(Fill(panel->FindDescendant(kRowA)->FindDescendant(OAP::kRowMeter)), 1.0f); // (10 + 5 * 6) / 40
    std::int32_t shown = 0;
    EXPECT_TRUE(panel->FindDescendant(kNameA)->GetIntProperty(OAP::kNameValue, shown));
    EXPECT_EQ(shown, 6);

    source.values[kKeyB] = 3;
    // Row B's meter has height 0. The value 3 still reaches the stat, while the fill set here has
    // to survive.
    panel->FindDescendant(kRowB)->FindDescendant(OAP::kRowMeter)->SetFloatProperty(OAP::kMeterFill, kUntouched);
    panel->OnOptionValue(kKeyB);
    EXPECT_EQ(StatOf(panel, kRowB).values.back(), 3);
    EXPECT_FLOAT_EQ(Fill(panel->FindDescendant(kRowB)->FindDescendant(OAP::kRowMeter)), kUntouched)
        << "a meter of height 0 skips the update";

    panel->OnEnable(false);
    // Starts as true so that the false expected below must have been read from the property that
    // the panel set on the row's stat element.
    bool enabled = true;
    EXPECT_TRUE(panel->FindDescendant(kRowB)->FindDescendant(OAP::kRowStat)->GetBoolProperty(OAP::kStatEnabled, enabled));
    EXPECT_FALSE(enabled);
    panel->ApplyFilterText(RefWString(u"abc"));
    EXPECT_EQ(StatOf(panel, kRowA).texts.size(), 1u);
    EXPECT_EQ(StatOf(panel, kRowB).texts.size(), 1u);
}

// The program's rows: each row's stat element is its reward list, which takes the record the
// scripts name for the option, the option's value as its current value and the search text.
TEST_F(OptionAllocation, eachRowsRewardListTakesItsRecordItsOptionsValueAndTheSearchText)
{
    using collections::ThresholdRewardList;
    // Without a resolver the panel works with the row's real stat element. It is taken out before
    // the panel is built, so no row gets a recorded stat.
    OAP::SetStatResolver(nullptr);
    DefineProperty(ThresholdRewardList::kRecord, PropertyType::UInt32);
    OAP* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    auto* list = dynamic_cast<ThresholdRewardList*>(panel->FindDescendant(kRowA)->FindDescendant(OAP::kRowStat));
    ASSERT_NE(list, nullptr) << "the row's stat element is a reward list";
    panel->SetWatchedObject(&source);
    panel->UpdateChildren();
    DataID record;
    EXPECT_TRUE(list->GetDataIDProperty(ThresholdRewardList::kRecord, record)) << "the row took its record";
    source.values[kKeyA] = 6;
    panel->OnOptionValue(kKeyA);
    EXPECT_EQ(list->GetCurrentValue(), 6u);
    // As a 32-bit unsigned number -2 would become 4294967294, so the value has to be raised to 0
    // before the list takes it.
    source.values[kKeyA] = -2;
    panel->OnOptionValue(kKeyA);
    EXPECT_EQ(list->GetCurrentValue(), 0u) << "a negative value counts as 0";
    panel->ApplyFilterText(RefWString(u"ring"));
    EXPECT_EQ(std::u16string(list->GetFilterText().GetView()), u"ring");
}

// With a rank tree as its sub-panel the panel has its watched object from the layout alone: the
// rows are built, and a group the tree changes shows the tree's ranks of that group.
TEST_F(OptionAllocation, aRankTreeSubPanelIsTheWatchedObjectWhoseGroupChangesReachTheRows)
{
    OAP* panel = MakePanel(true);
    ASSERT_NE(panel, nullptr);
    auto* tree = dynamic_cast<RankTreePanel*>(panel->FindDescendant(OAP::kSubPanel));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(panel->GetRowCount(), 2u);
    ASSERT_EQ(StatOf(panel, kRowA).records.size(), 1u) << "the rows were built for the tree";
    ASSERT_NE(tree->GetPointsDisplay(), nullptr);
    // The tree's points display is the panel itself, so this call lands there. The panel then asks
    // the tree for the ranks of kKeyA, gets 0, and writes it to row A's stat and to the name
    // element.
    tree->GetPointsDisplay()->GroupChanged(tree->GetDisplayKey(), kKeyA);
    ASSERT_EQ(StatOf(panel, kRowA).values.size(), 1u);
    EXPECT_EQ(StatOf(panel, kRowA).values.back(), 0) << "a tree without nodes has no ranks in the group";
    // Starts at -1 so that a written 0 can be told from a property that was never set.
    std::int32_t shown = -1;
    EXPECT_TRUE(panel->FindDescendant(kNameA)->GetIntProperty(OAP::kNameValue, shown));
    EXPECT_EQ(shown, 0);
}

TEST_F(OptionAllocation, withoutConfiguredNamesAnOptionIsNamedByItsNumberFromOne)
{
    OAP* panel = MakePanel();
    // The number is the index plus one and is carried as a variable of the text, so index 0 gives
    // "1" and index 4 gives "5".
    for (const auto& [index, number] : {std::pair{0u, u"1"}, std::pair{4u, u"5"}}) {
        const StringInfo name = panel->GetOptionName(index);
        EXPECT_EQ(name.GetToken(), OAP::kNumberedToken);
        EXPECT_EQ(Variable(name, OAP::kNumberVariable), number);
    }
    EXPECT_EQ(panel->GetFirstDialogText().GetToken(), OAP::kFirstToken);
    EXPECT_EQ(panel->GetSecondDialogText(3).GetToken(), OAP::kThirdToken);
    EXPECT_EQ(panel->GetOptionDialogText(2).GetToken(), OAP::kOptionToken);
}

TEST_F(OptionAllocation, aRankTreeSubPanelSpendsThroughThePanelAsItsPointsDisplay)
{
    ElementDesc desc = Desc(0xB80, OAP::kClassId, 300, 200);
    // This layout has no pair lists, so the test is only about how the panel and the tree are
    // linked to each other.
    desc.AddChild(Desc(OAP::kSubPanel, RankTreePanel::kClassId, 200, 100));
    OAP* panel = Build<OAP>(desc);
    ASSERT_NE(panel, nullptr);
    auto* tree = dynamic_cast<RankTreePanel*>(panel->FindDescendant(OAP::kSubPanel));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(panel->GetRankTree(), tree);
    // The panel is converted to the interface before the comparison, since a base part of an
    // object can lie at another address than the object itself.
    EXPECT_EQ(tree->GetPointsDisplay(), static_cast<RankPointsDisplay*>(panel))
        << "without a display the tree refuses every rank";
    EXPECT_EQ(panel->GetWatchedObject(), static_cast<OptionAllocationSource*>(tree))
        << "the tree is the object whose record, count and group ranks the panel shows";
    std::int32_t ranks = -1;
    // The tree answers true with 0 for a group it has no nodes in, unlike FakeSource, which
    // answers false for a key it does not know.
    EXPECT_TRUE(tree->GetOptionValue(kKeyA, ranks));
    EXPECT_EQ(ranks, 0) << "a tree without nodes has no ranks in any group";
    HashTable<HashMapNode<std::uint32_t, PropertyCollection>> pending{23};
    EXPECT_FALSE(tree->GetPendingValues(pending));
}

} // namespace option_allocation_test
