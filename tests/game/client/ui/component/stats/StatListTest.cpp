/*
 * Builds a totals list from a row layout kept in memory and checks which rows it makes, which
 * cells it shows and which cells the registry holds for it. The services decide the contents: one
 * excluded stat and two sub-keys for a stat. The layout and property definitions have to stand
 * before the list is created, since its description refers to them. The rows then come from the
 * notice or from a direct call to the list's Build, and their cells become displays of the
 * registry's records, where the tests look them up.
 */
#include "StatViewsFixture.h"
#include "game/client/ui/component/stats/StatTotalsList.h"

namespace statviews_test {

class ListServices final : public StatRegistryServices {
public:
    double Now() override { return 0.0; }
    std::vector<std::uint32_t> ExcludedStats() override { return {7}; }
    std::vector<std::uint32_t> SubKeys() override { return {1, 2}; }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    // Packs stat and sub-key into one id, so stat 2 with sub-key 1 gives 0x10000201. Ids stay
    // distinct as long as the sub-key is below 0x100; the flag makes no difference.
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t sub, bool) override
    {
        return 0x10000000u | (stat << 8) | sub;
    }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t) override { return std::nullopt; }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kInt; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return {}; }
    void SetUpdatesRequested(bool) override {}
};

class StatListTest : public StatViews {
protected:
    static constexpr DID kRows = 0x21000750;
    static constexpr UIElementID kStatRow = 0x7F60, kSubRow = 0x7F61, kCell0 = 0x7F62, kCell2 = 0x7F63, kName = 0x7F64;

    void SetUp() override
    {
        StatViews::SetUp();
        Define({{StatList::kStatRowId, PropertyType::Enum},
                {StatList::kStatRowLayout, PropertyType::UInt32},
                {StatList::kSubRowId, PropertyType::Enum},
                {StatList::kSubRowLayout, PropertyType::UInt32},
                {StatList::kKind0Cell, PropertyType::Enum},
                {StatList::kKind2Cell, PropertyType::Enum},
                {StatList::kNameText, PropertyType::Enum},
                {StatListCell::kChangeFlag, PropertyType::Bool}});
        LayoutDesc* rows = layouts.Add(kRows);
        // The two row templates differ in their element id alone, which is how the tests tell a
        // stat's row from a sub-row.
        for (const UIElementID id : {kStatRow, kSubRow}) {
            ElementDesc row = MakeDesc(id, 14, 0, 0, 200, 20);
            // These properties name the child elements added further down, so property and child
            // must use the same id.
            row.properties.Insert(StatList::kKind0Cell, Value(StatList::kKind0Cell, &PropertyValue::SetEnum, kCell0));
            row.properties.Insert(StatList::kKind2Cell, Value(StatList::kKind2Cell, &PropertyValue::SetEnum, kCell2));
            row.properties.Insert(StatList::kNameText, Value(StatList::kNameText, &PropertyValue::SetEnum, kName));
            for (const StateID stripe : {StatList::kStripeEven, StatList::kStripeOdd}) {
                StateDesc state;
                state.stateId = stripe;
                row.AddState(state);
            }
            row.AddChild(MakeDesc(kName, 16, 0, 0, 100, 20));
            row.AddChild(MakeDesc(kCell0, 16, 100, 0, 50, 20));
            row.AddChild(MakeDesc(kCell2, 16, 150, 0, 50, 20));
            rows->AddElement(row);
        }
    }
    // Leaves out just the sub-row layout when withLayouts is false, so one missing property out of
    // four is what the last test tries.
    StatTotalsList* Build(bool withLayouts = true)
    {
        ElementDesc desc = MakeDesc(0x7F6F, StatTotalsList::kClassId, 0, 0, 200, 400);
        desc.properties.Insert(StatList::kStatRowId, Value(StatList::kStatRowId, &PropertyValue::SetEnum, kStatRow));
        desc.properties.Insert(StatList::kStatRowLayout, Value(StatList::kStatRowLayout, &PropertyValue::SetUInt, kRows));
        desc.properties.Insert(StatList::kSubRowId, Value(StatList::kSubRowId, &PropertyValue::SetEnum, kSubRow));
        if (withLayouts)
            desc.properties.Insert(StatList::kSubRowLayout, Value(StatList::kSubRowLayout, &PropertyValue::SetUInt, kRows));
        return dynamic_cast<StatTotalsList*>(world.Build(desc));
    }

    // Declared before the registry, which is constructed with a reference to it and is destroyed
    // first.
    ListServices services;
    StatValueRegistry registry{services};
};

TEST_F(StatListTest, theTotalsBuildOnceOnTheNoticeWithSubRowsAboveTheirStatAndNoExcludedStat)
{
    StatTotalsList* list = Build();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->HasLayouts());
    EXPECT_EQ(list->GetItemCount(), 0) << "nothing before the notice";
    ASSERT_TRUE(ECM_Game89::SendNotice_100004C3());
    EXPECT_TRUE(list->IsBuilt());
    ASSERT_EQ(list->GetItemCount(), 23 * 3) << "stats 1 to 24 less excluded stat 7, each with two sub-rows";
    // Stat 1 (odd): its sub-rows stand above it and flip the stripe from it.
    EXPECT_EQ(list->GetItem(0)->GetElementID(), kSubRow);
    EXPECT_EQ(list->GetItem(1)->GetElementID(), kSubRow);
    EXPECT_EQ(list->GetItem(2)->GetElementID(), kStatRow);
    EXPECT_EQ(list->GetItem(2)->GetState(), StatList::kStripeOdd);
    // The stripe flips at each row going up or down: even, odd, then odd again for the stat's own
    // row, which takes its stripe from the stat's number.
    EXPECT_EQ(list->GetItem(0)->GetState(), StatList::kStripeEven);
    EXPECT_EQ(list->GetItem(1)->GetState(), StatList::kStripeOdd);
    // Three rows a stat puts stat 2 at items 3 to 5, with its own row last.
    EXPECT_EQ(list->GetItem(5)->GetState(), StatList::kStripeEven) << "stat 2";
    EXPECT_EQ(registry.GetRecord({0, 7, 0, 0})->displays.size(), 0u);
    EXPECT_EQ(registry.GetRecord({0, 1, 0, 0})->displays.size(), 1u);
    EXPECT_EQ(registry.GetRecord({0, 1, 2, 2})->displays.size(), 1u);

    // A second build would show as 138 rows.
    ECM_Game89::SendNotice_100004C3();
    EXPECT_EQ(list->GetItemCount(), 23 * 3) << "the build runs once";
}

TEST_F(StatListTest, theSwitchShowsOneKindOfCellsAndAGoneListLeavesTheRegistry)
{
    StatTotalsList* list = Build();
    ASSERT_TRUE(list->Build());
    UIElement* row = list->GetItem(2);
    EXPECT_TRUE(row->FindDescendant(kCell0)->IsVisible());
    EXPECT_FALSE(row->FindDescendant(kCell2)->IsVisible());
    list->SetShowKind0(false);
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_FALSE(list->GetItem(i)->FindDescendant(kCell0)->IsVisible()) << i;
        EXPECT_TRUE(list->GetItem(i)->FindDescendant(kCell2)->IsVisible()) << i;
    }
    // One cell of each kind in 69 rows; the switch changes what is visible, not how many cells
    // exist.
    EXPECT_EQ(list->GetCellCount(true), 69u);
    EXPECT_EQ(list->GetCellCount(false), 69u);

    // The list is destroyed in the manager's Update, so the registry is checked after it and the
    // pointer must not be used again.
    list->DestroyLater();
    world.Manager().Update();
    EXPECT_EQ(registry.GetRecord({0, 1, 0, 0})->displays.size(), 0u) << "no cell of a destroyed list stays";
    // Would reach a destroyed cell if one were still listed; it has no assertion and just has to
    // run through.
    registry.UpdateDisplays({0, 1, 0, 0});
}

TEST_F(StatListTest, withoutEveryLayoutPropertyTheListHearsNothing)
{
    StatTotalsList* list = Build(false);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasLayouts());
    ECM_Game89::SendNotice_100004C3();
    EXPECT_FALSE(list->IsBuilt());
}

} // namespace statviews_test
