/*
 * Runs the totals list and the owners list against a real StatValueRegistry whose services are
 * replaced by fixed answers and a clock the test controls. The fixture lays out one shared row
 * shape, and the builders hand its ids and layout to each list as properties. Notices or direct
 * calls then make the lists create rows, whose cells register as displays under registry keys of
 * owner, stat, kind and sub-key. The owners list queues owners, builds them in time slices, and
 * tells the totals list to build once its queue is empty. Other tests cover switching cell kinds,
 * sorting, hiding rows, and destroying a list that the registry or the frame still knew.
 */
#include "StatViewsFixture.h"
#include "game/client/ui/blocks/stats/StatOwnersList.h"
#include "game/client/ui/blocks/stats/StatTotalsList.h"

namespace statviews_test {

// Gives the registry small, predictable answers: stat 7 is excluded and two sub-keys exist, so
// each remaining stat yields one stat row and two sub-rows. The row counts in the tests follow
// from these two answers, and changing either one means recomputing them.
class ListServices final : public StatRegistryServices {
public:
    // Each reading of the clock moves it on by step: a list building in slices sees time pass.
    double Now() override { return now += step; }
    std::vector<std::uint32_t> ExcludedStats() override { return {7}; }
    std::vector<std::uint32_t> SubKeys() override { return {1, 2}; }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t sub, bool) override
    {
        // Packs stat and sub-key into one id, so stat 3 with sub-key 2 gives 0x10000302. The flag
        // is ignored, so both of its values map to the same id.
        return 0x10000000u | (stat << 8) | sub;
    }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t) override { return std::nullopt; }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kInt; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return {}; }
    void SetUpdatesRequested(bool) override {}
    // With step at 0 the clock stands still, so a build never uses up its time slice and finishes
    // in one call. The slicing test raises step to force an early stop.
    double now = 0.0, step = 0.0;
};

class StatListTest : public StatViews {
protected:
    static constexpr DID kRows = 0x21000750;
    static constexpr UIElementID kStatRow = 0x7F60, kSubRow = 0x7F61, kCell0 = 0x7F62, kCell2 = 0x7F63, kName = 0x7F64,
                                 kOwnerRow = 0x7F65;

    void SetUp() override
    {
        StatViews::SetUp();
        // The property types are declared before the layout and the list descriptions below store
        // values under these ids.
        Define({{StatList::kStatRowId, PropertyType::Enum},
                {StatList::kStatRowLayout, PropertyType::UInt32},
                {StatList::kSubRowId, PropertyType::Enum},
                {StatList::kSubRowLayout, PropertyType::UInt32},
                {StatList::kKind0Cell, PropertyType::Enum},
                {StatList::kKind2Cell, PropertyType::Enum},
                {StatList::kNameText, PropertyType::Enum},
                {StatListCell::kChangeFlag, PropertyType::Bool},
                {StatOwnersList::kOwnerRowId, PropertyType::Enum},
                {StatOwnersList::kOwnerRowLayout, PropertyType::UInt32},
                {StatOwnersList::kOwnerProperty, PropertyType::UInt32},
                {StatOwnersList::kRowName, PropertyType::StringInfo}});
        LayoutDesc* rows = layouts.Add(kRows);
        // The three row kinds get the same cells and stripes and differ only in their element id,
        // which is how the tests tell them apart in the finished list.
        for (const UIElementID id : {kStatRow, kSubRow, kOwnerRow}) {
            ElementDesc row = MakeDesc(id, 14, 0, 0, 200, 20);
            // The row names its own cells through these properties, so a list can find the kind-0
            // cell, the kind-2 cell and the name text without fixed ids.
            row.properties.Insert(StatList::kKind0Cell, Value(StatList::kKind0Cell, &PropertyValue::SetEnum, kCell0));
            row.properties.Insert(StatList::kKind2Cell, Value(StatList::kKind2Cell, &PropertyValue::SetEnum, kCell2));
            row.properties.Insert(StatList::kNameText, Value(StatList::kNameText, &PropertyValue::SetEnum, kName));
            for (const StateID stripe : {StatList::kStripeEven, StatList::kStripeOdd}) {
                StateDesc state;
                state.stateId = stripe;
                row.AddState(state);
            }
            // The children fill the 200-wide row side by side: the name from 0 to 100, the kind-0
            // cell from 100 to 150, and the kind-2 cell from 150 to 200.
            row.AddChild(MakeDesc(kName, 16, 0, 0, 100, 20));
            row.AddChild(MakeDesc(kCell0, 16, 100, 0, 50, 20));
            row.AddChild(MakeDesc(kCell2, 16, 150, 0, 50, 20));
            rows->AddElement(row);
        }
    }
    // Passing false leaves out just the sub-row layout. One missing property of the four is enough
    // for the list to count as having no layouts.
    StatTotalsList* Build(bool withLayouts = true)
    {
        ElementDesc desc = MakeDesc(0x7F6F, StatTotalsList::kClassId, 0, 0, 200, 400);
        desc.properties.Insert(StatList::kStatRowId, Value(StatList::kStatRowId, &PropertyValue::SetEnum, kStatRow));
        desc.properties.Insert(StatList::kStatRowLayout, Value(StatList::kStatRowLayout, &PropertyValue::SetUInt, kRows));
        desc.properties.Insert(StatList::kSubRowId, Value(StatList::kSubRowId, &PropertyValue::SetEnum, kSubRow));
        if (withLayouts)
            desc.properties.Insert(StatList::kSubRowLayout, Value(StatList::kSubRowLayout, &PropertyValue::SetUInt, kRows));
        // The cast gives null if the world built an element of another class, which is why tests
        // check the pointer before using it.
        return dynamic_cast<StatTotalsList*>(world.Build(desc));
    }
    // The owners list needs the four stat and sub-row properties of the totals list plus an id and
    // a layout for its owner rows.
    StatOwnersList* BuildOwners()
    {
        ElementDesc desc = MakeDesc(0x7F6E, StatOwnersList::kClassId, 0, 0, 200, 400);
        desc.properties.Insert(StatList::kStatRowId, Value(StatList::kStatRowId, &PropertyValue::SetEnum, kStatRow));
        desc.properties.Insert(StatList::kStatRowLayout, Value(StatList::kStatRowLayout, &PropertyValue::SetUInt, kRows));
        desc.properties.Insert(StatList::kSubRowId, Value(StatList::kSubRowId, &PropertyValue::SetEnum, kSubRow));
        desc.properties.Insert(StatList::kSubRowLayout, Value(StatList::kSubRowLayout, &PropertyValue::SetUInt, kRows));
        desc.properties.Insert(StatOwnersList::kOwnerRowId,
                               Value(StatOwnersList::kOwnerRowId, &PropertyValue::SetEnum, kOwnerRow));
        desc.properties.Insert(StatOwnersList::kOwnerRowLayout,
                               Value(StatOwnersList::kOwnerRowLayout, &PropertyValue::SetUInt, kRows));
        return dynamic_cast<StatOwnersList*>(world.Build(desc));
    }
    // Rows of the list with the element id, in list order.
    static std::vector<UIElement*> RowsWithId(StatList& list, UIElementID id)
    {
        std::vector<UIElement*> rows;
        for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItem(i)->GetElementID() == id) rows.push_back(list.GetItem(i));
        return rows;
    }

    // The registry takes a reference to the services, so they must be declared first: members are
    // constructed in this order and destroyed in reverse.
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
    EXPECT_EQ(list->GetItem(0)->GetState(), StatList::kStripeEven);
    EXPECT_EQ(list->GetItem(1)->GetState(), StatList::kStripeOdd);
    EXPECT_EQ(list->GetItem(5)->GetState(), StatList::kStripeEven) << "stat 2";
    // Keys read as owner, stat, kind, sub-key, and the totals use owner 0. The excluded stat 7 has
    // no display, while the last key, stat 1 with kind 2 and sub-key 2, shows that sub-row cells
    // of the second kind register too.
    EXPECT_EQ(registry.GetRecord({0, 7, 0, 0})->displays.size(), 0u);
    EXPECT_EQ(registry.GetRecord({0, 1, 0, 0})->displays.size(), 1u);
    EXPECT_EQ(registry.GetRecord({0, 1, 2, 2})->displays.size(), 1u);

    ECM_Game89::SendNotice_100004C3();
    EXPECT_EQ(list->GetItemCount(), 23 * 3) << "the build runs once";
}

TEST_F(StatListTest, theSwitchShowsOneKindOfCellsAndAGoneListLeavesTheRegistry)
{
    StatTotalsList* list = Build();
    // Calls the build directly, so this test does not depend on the notice that normally starts
    // it.
    ASSERT_TRUE(list->Build());
    UIElement* row = list->GetItem(2);
    EXPECT_TRUE(row->FindDescendant(kCell0)->IsVisible());
    EXPECT_FALSE(row->FindDescendant(kCell2)->IsVisible());
    list->SetShowKind0(false);
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_FALSE(list->GetItem(i)->FindDescendant(kCell0)->IsVisible()) << i;
        EXPECT_TRUE(list->GetItem(i)->FindDescendant(kCell2)->IsVisible()) << i;
    }
    // The 69 rows hold one cell of each kind. Switching changes visibility alone, so the hidden
    // kind keeps its full count.
    EXPECT_EQ(list->GetCellCount(true), 69u);
    EXPECT_EQ(list->GetCellCount(false), 69u);

    list->DestroyLater();
    // DestroyLater only schedules the removal, and the manager's update carries it out. Reading
    // the registry before this step would not test the cleanup.
    world.Manager().Update();
    EXPECT_EQ(registry.GetRecord({0, 1, 0, 0})->displays.size(), 0u) << "no cell of a destroyed list stays";
    // Has no expectation of its own: it walks the displays of a key whose cells are gone, which
    // would touch a destroyed cell if one were still registered.
    registry.UpdateDisplays({0, 1, 0, 0});
}

TEST_F(StatListTest, withoutEveryLayoutPropertyTheListHearsNothing)
{
    // The notice that builds a complete list must have no effect here, since this list is missing
    // its sub-row layout.
    StatTotalsList* list = Build(false);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasLayouts());
    ECM_Game89::SendNotice_100004C3();
    EXPECT_FALSE(list->IsBuilt());
}

TEST_F(StatListTest, anOwnerNamedTwiceGetsOneGroupOfRowsAndTheEmptyQueueBuildsTheTotals)
{
    StatOwnersList* owners = BuildOwners();
    StatTotalsList* totals = Build();
    ASSERT_NE(owners, nullptr);
    ASSERT_TRUE(owners->HasLayouts());
    // The notices carry no value, so the owner id alone is what queues an owner. The second notice
    // names the same owner with another stat and must not add a second entry.
    ASSERT_TRUE(ECM_Game89::SendNotice_1000039C(0x70000001, 1, 0, true, nullptr));
    ECM_Game89::SendNotice_1000039C(0x70000001, 2, 0, true, nullptr);
    ECM_Game89::SendNotice_1000039C(0x70000002, 1, 0, true, nullptr);
    EXPECT_EQ(owners->GetPending().size(), 2u);
    EXPECT_FALSE(owners->IsBuilding()) << "no build is asked for before the registry's first batch ends";

    // The clock does not advance, so one call drains both owners: 2 owner rows, 46 stat rows and
    // 92 sub-rows.
    ASSERT_TRUE(owners->BuildPending());
    EXPECT_TRUE(owners->GetPending().empty());
    EXPECT_EQ(RowsWithId(*owners, kOwnerRow).size(), 2u);
    EXPECT_EQ(RowsWithId(*owners, kStatRow).size(), 2u * 23) << "stat 7 is excluded";
    EXPECT_EQ(RowsWithId(*owners, kSubRow).size(), 2u * 23 * 2);
    EXPECT_TRUE(totals->IsBuilt()) << "the drained queue tells the totals list to build";
    EXPECT_EQ(registry.GetRecord({0x70000001, 7, 0, 0})->displays.size(), 0u);
    EXPECT_EQ(registry.GetRecord({0x70000002, 24, 2, 2})->displays.size(), 1u);

    // The first owner's group: its row, then each stat row followed by its sub-rows.
    UIElement* first = owners->GetOwnerRow(0x70000001);
    ASSERT_NE(first, nullptr);
    // Positions are taken relative to the owner row, so the check holds whichever owner comes
    // first. Sub-rows follow their stat here, whereas in the totals list they stand above it.
    const std::int32_t at = owners->IndexOfItem(first);
    EXPECT_EQ(owners->GetItem(at + 1)->GetElementID(), kStatRow);
    EXPECT_EQ(owners->GetItem(at + 2)->GetElementID(), kSubRow);
    EXPECT_EQ(owners->GetItem(at + 3)->GetElementID(), kSubRow);
    EXPECT_EQ(owners->GetItem(at + 4)->GetElementID(), kStatRow);
    DataID owner;
    EXPECT_TRUE(first->GetDataIDProperty(StatOwnersList::kOwnerProperty, owner));
    EXPECT_EQ(owner.did, 0x70000001u);

    ECM_Game89::SendNotice_1000039C(0x70000001, 3, 0, true, nullptr);
    EXPECT_TRUE(owners->GetPending().empty()) << "an owner with rows is not queued again";
}

TEST_F(StatListTest, theBuildStopsAfterItsSliceAndResumesAtTheSavedStat)
{
    StatOwnersList* owners = BuildOwners();
    ASSERT_NE(owners, nullptr);
    // Ends the first batch by hand. Until that has happened, adding an owner fills the queue
    // without requesting frame updates.
    owners->OnBatchEnd();
    EXPECT_TRUE(owners->IsStarted());
    owners->AddOwner(0x70000003);
    EXPECT_TRUE(owners->IsBuilding()) << "after the first batch a queued owner asks for the frame's updates";

    services.step = 0.01;  // three readings pass the 25 ms slice
    // The call reports success although the owner is unfinished. The owner stays queued, and the
    // progress value names the stat to continue with.
    ASSERT_TRUE(owners->BuildPending());
    EXPECT_EQ(owners->GetPending().size(), 1u);
    const std::uint32_t saved = owners->GetProgress();
    EXPECT_GT(saved, StatList::kFirstStat);
    EXPECT_LT(saved, StatList::kLastStat);
    // Stats are numbered from 1, so stopping at stat 4, for example, would leave three rows. The
    // formula holds only while the saved stat is at most 7, because passing the excluded stat
    // would leave one row fewer.
    EXPECT_EQ(RowsWithId(*owners, kStatRow).size(), saved - 1);

    services.step = 0.0;
    // Resumes through the frame's update service instead of a direct call, which also proves that
    // the request made by AddOwner was still active. A restart from stat 1 would leave more than
    // 23 stat rows.
    world.Manager().ServiceUpdateRequests(StatOwnersList::kBuildUpdate, 0);
    EXPECT_TRUE(owners->GetPending().empty());
    EXPECT_EQ(owners->GetProgress(), StatList::kFirstStat);
    EXPECT_EQ(RowsWithId(*owners, kStatRow).size(), 23u) << "every stat once, none twice";
    EXPECT_FALSE(owners->IsBuilding());
}

TEST_F(StatListTest, ownerRowsSortByNameWithoutCaseAndOnlyShownCellsFlagARow)
{
    auto named = [&](UIElementID id, const char16_t* text) {
        UIElement* row = world.Build(MakeDesc(id, 14, 0, 0, 10, 10));
        if (text != nullptr) {
            StringInfo name;
            name.SetLiteral(RefWString(text), false);
            row->SetStringInfoProperty(StatOwnersList::kRowName, name);
        }
        return row;
    };
    UIElement* a = named(0x7E01, u"alder");
    UIElement* b = named(0x7E02, u"Birch");
    UIElement* b2 = named(0x7E03, u"BIRCH");
    UIElement* none = named(0x7E04, nullptr);
    // Lowercase 'a' has a higher code than uppercase 'B', so a plain character comparison would
    // put Birch first. The expected -1 holds only if case is ignored.
    EXPECT_EQ(StatOwnersList::CompareByName(a, b), -1);
    EXPECT_EQ(StatOwnersList::CompareByName(b, a), 1);
    EXPECT_EQ(StatOwnersList::CompareByName(b, b2), 0);
    EXPECT_EQ(StatOwnersList::CompareByName(none, a), -1);
    EXPECT_EQ(StatOwnersList::CompareByName(a, none), -1);

    StatOwnersList* owners = BuildOwners();
    owners->AddOwner(0x70000004);
    ASSERT_TRUE(owners->BuildPending());
    UIElement* statRow = RowsWithId(*owners, kStatRow).front();
    // Both flags are set explicitly so that the result depends on which cell is shown, not on what
    // the build left in them.
    statRow->FindDescendant(kCell0)->SetBoolProperty(StatListCell::kChangeFlag, true);
    statRow->FindDescendant(kCell2)->SetBoolProperty(StatListCell::kChangeFlag, false);
    EXPECT_TRUE(StatOwnersList::IsRowFlagged(statRow));
    statRow->FindDescendant(kCell0)->SetBoolProperty(StatListCell::kChangeFlag, false);
    EXPECT_FALSE(StatOwnersList::IsRowFlagged(statRow));
    statRow->FindDescendant(kCell2)->SetBoolProperty(StatListCell::kChangeFlag, true);
    EXPECT_FALSE(StatOwnersList::IsRowFlagged(statRow)) << "the kind-2 cell is not shown";
    owners->SetShowKind0(false);
    EXPECT_TRUE(StatOwnersList::IsRowFlagged(statRow)) << "the kind-2 cell is the shown one now";
    EXPECT_FALSE(StatOwnersList::IsRowFlagged(owners->GetOwnerRow(0x70000004))) << "owner rows are never flagged";
    EXPECT_FALSE(StatOwnersList::IsRowFlagged(a)) << "outside such a list";
}

// A finished owner's group opens, and a row whose shown cell never got a value stays out of
// sight while the owner row shows.
TEST_F(StatListTest, aFinishedOwnerOpensAndRowsWithoutAValueAreHidden)
{
    StatOwnersList* owners = BuildOwners();
    ASSERT_NE(owners, nullptr);
    owners->AddOwner(0x70000005);
    ASSERT_TRUE(owners->BuildPending());
    UIElement* ownerRow = owners->GetOwnerRow(0x70000005);
    ASSERT_NE(ownerRow, nullptr);
    EXPECT_TRUE(owners->IsExpanded(ownerRow));
    const std::vector<UIElement*> statRows = RowsWithId(*owners, kStatRow);
    ASSERT_GE(statRows.size(), 2u);
    // Clears the flag on the shown cell of every stat row, then sets it again on one, so that a
    // single row stands for a value still awaited.
    for (UIElement* row : statRows) row->FindDescendant(kCell0)->SetBoolProperty(StatListCell::kChangeFlag, false);
    UIElement* waiting = statRows.front();
    waiting->FindDescendant(kCell0)->SetBoolProperty(StatListCell::kChangeFlag, true);
    // The flags were changed behind the list's back, so it is sorted again and marked for layout
    // before Layout runs and visibility is checked.
    owners->Resort();
    owners->MarkLayoutNeeded();
    owners->Layout();
    EXPECT_TRUE(ownerRow->IsVisible());
    EXPECT_FALSE(waiting->IsVisible());
    EXPECT_TRUE(statRows.back()->IsVisible());
}

TEST_F(StatListTest, aGoneOwnersListLeavesTheRegistryAndTheFrame)
{
    StatOwnersList* owners = BuildOwners();
    // The batch end must come before AddOwner, otherwise no update request would exist and the
    // later part of the test would prove nothing.
    owners->OnBatchEnd();
    owners->AddOwner(0x70000005);
    ASSERT_EQ(world.Manager().GetUpdateRequestCount(owners, StatOwnersList::kBuildUpdate), 1u);
    owners->DestroyLater();
    world.Manager().Update();
    // An empty batch is enough to make the registry run a batch to its end. This call and the two
    // after it pass by not reaching the destroyed list, so no expectation follows them.
    registry.OnBatchNotice({});
    registry.PumpPending();  // the batch-end callback of the gone list must not run
    world.Manager().ServiceUpdateRequests(StatOwnersList::kBuildUpdate, 0);
}

} // namespace statviews_test
