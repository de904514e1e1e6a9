// The NPC offer panel's rules and lists: the order of headers, entries and category rows, the
// two filters, availability, the evaluation of the selected entry, the acquisition scripts, and
// the lists' inserting, merging and forgetting of entries and headers.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "game/client/ui/dialogs/offers/OfferList.h"
#include "support/gameui/GameUITestKit.h"

namespace offerrules_test {

using P = ::NpcOfferPanel;

// Fixture for the panel's rules. Its constructor defines the properties those rules read, and its
// helpers build the elements the rules are called on directly, so no panel object is ever made.
class OfferRules : public ::testing::Test {
protected:
    OfferRules()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {P::kId, PropertyType::UInt32},        {P::kSecondCost, PropertyType::Int},   {P::kRequirement, PropertyType::Int},
            {P::kCost, PropertyType::Int},         {P::kEnabled, PropertyType::Bool},     {P::kAlternate, PropertyType::Bool},
            {P::kSecondCostItem, PropertyType::UInt32}, {P::kReason, PropertyType::Enum}, {P::kName, PropertyType::StringInfo},
            {P::kHeaderName, PropertyType::StringInfo}, {P::kGroupValue, PropertyType::Enum},
            {P::kHiddenByList, PropertyType::Bool}, {treeprop::kRemoveEmptyParents, PropertyType::Bool}};
        // GoogleTest constructs a new fixture for each test, while the master table is reached
        // through a global accessor. A definition is therefore added only where none is found, and
        // one that already exists keeps the type it has.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // Sets the two values CompareEntries orders by, the requirement as a number and the name as
    // literal text, on a plain element with the next free id.
    UIElement* Entry(std::int32_t requirement, const char16_t* name)
    {
        UIElement* entry = ui.Plain(next++, 0, 0, 100, 18);
        entry->SetIntProperty(P::kRequirement, requirement);
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        entry->SetStringInfoProperty(P::kName, text);
        return entry;
    }
    gameuitest::GameUIElementWorld ui;
    // Ids drawn from here count up from 0x7000. The fixed ids the tests use start at 0x7100, so
    // the two stay apart as long as one test draws fewer than 0x100.
    UIElementID next = 0x7000;
};

TEST_F(OfferRules, entriesSortByRequirementThenByNameWithoutRegardToCaseAndNullFirst)
{
    // By name alone "alpha" would come before "zeta". The requirements 5 and 10 point the other
    // way, so the -1 for five against ten shows that the requirement is compared first.
    UIElement* five = Entry(5, u"zeta");
    UIElement* ten = Entry(10, u"alpha");
    UIElement* lower = Entry(5, u"Alpha");
    UIElement* upper = Entry(5, u"alpha");
    EXPECT_EQ(P::CompareEntries(five, ten), -1);
    EXPECT_EQ(P::CompareEntries(ten, five), 1);
    // Both requirements are 5, so the name decides and "Alpha" goes before "zeta". The next check
    // is the one that shows case is ignored: "Alpha" and "alpha" compare as equal.
    EXPECT_EQ(P::CompareEntries(lower, five), -1);
    EXPECT_EQ(P::CompareEntries(lower, upper), 0);
    // A null entry goes before a real one from either side and two nulls are equal, which keeps
    // the order consistent for a sort.
    EXPECT_EQ(P::CompareEntries(nullptr, five), -1);
    EXPECT_EQ(P::CompareEntries(five, nullptr), 1);
    EXPECT_EQ(P::CompareEntries(nullptr, nullptr), 0);
    // Category values are compared, so the extremes of the word keep their order.
    UIElement* low = ui.Plain(0x7100, 0, 0, 10, 10);
    UIElement* high = ui.Plain(0x7101, 0, 0, 10, 10);
    low->SetEnumProperty(P::kGroupValue, 1);
    // Subtracting the values would fail here: 1 - 0xF0000000 wraps to 0x10000001, which is
    // positive and would put the low value last. Read as a signed word, 0xF0000000 would be
    // negative and sort first.
    high->SetEnumProperty(P::kGroupValue, 0xF0000000u);
    EXPECT_EQ(P::CompareByCategory(low, high), -1);
    EXPECT_EQ(P::CompareByCategory(high, low), 1);
}

TEST_F(OfferRules, theRecordFilterHidesByCapAndFlagAndEverythingWithoutAPlayer)
{
    // The requirement of 12 is what the caps below are measured against.
    UIElement* entry = Entry(12, u"x");
    struct Case {
        bool player;
        std::int32_t cap;
        bool hideFlagged, flagged, hidden;
    };
    // Without a player the entry is hidden even with nothing else set. A cap of 0 means no cap, 10
    // hides the requirement of 12, and 12 still shows it because the limit is inclusive. The flag
    // hides only when hideFlagged is on as well, as the last three rows show.
    const Case cases[] = {
        {false, 0, false, false, true}, {true, 0, false, false, false}, {true, 10, false, false, true},
        {true, 12, false, false, false}, {true, 0, true, false, false}, {true, 0, true, true, true},
        {true, 0, false, true, false},
    };
    for (const Case& c : cases) {
        // All rows share one entry, so the flag is written for false too; otherwise a row would
        // inherit the value of the one before.
        entry->SetBoolProperty(P::kHiddenByList, c.flagged);
        // The distance from the start of the array is the row's index, which names the failing
        // row. It needs c to be a reference, since a copy would have an unrelated address.
        EXPECT_EQ(P::FilterRecordEntry(entry, c.player, c.cap, c.hideFlagged), c.hidden) << (&c - cases);
    }
}

TEST_F(OfferRules, theCategoryFilterNeverHidesHeadersAndHidesLockedEntriesOnlyWhileOn)
{
    // The header carries a category value and no id, while the locked entry carries an id and no
    // category value.
    UIElement* header = ui.Plain(0x7200, 0, 0, 10, 10);
    header->SetEnumProperty(P::kGroupValue, 3);
    UIElement* locked = ui.Plain(0x7201, 0, 0, 10, 10);
    locked->SetDataIDProperty(P::kId, DataID::Raw(0x2F000001, 0));
    // Answers whether an id is unlocked, and refuses just the id given to the locked entry. The
    // plus sign at the calls turns the lambda, which captures nothing, into a plain function
    // pointer.
    const auto unlocked = [](std::uint32_t id) { return id != 0x2F000001; };
    EXPECT_FALSE(P::FilterCategoryEntry(header, true, +unlocked));
    EXPECT_TRUE(P::FilterCategoryEntry(locked, true, +unlocked));
    // With the filter off the entry stays, although the callback would still refuse its id.
    EXPECT_FALSE(P::FilterCategoryEntry(locked, false, +unlocked));
}

TEST_F(OfferRules, theEvaluationGivesZeroOrTheFirstReasonThatApplies)
{
    // The first fields describe the entry, the next four the player, and expected is the reason
    // the evaluation returns, with 0 meaning that nothing stands in the way.
    struct Case {
        bool enabled;
        std::int32_t secondCost, requirement;
        bool alternate;
        std::int32_t cost;
        std::int32_t reason; // the entry's own reason, -1 for none
        std::int32_t level, alternateValue, balance, secondBalance;
        std::uint32_t expected;
    };
    // The order of the checks matters where several fail. In the fifth row the second cost of 5
    // exceeds a second balance of 0 and the level of 1 is below 20, yet only the second cost is
    // reported. In the sixth, 50 against a balance of 10 leaves the cost as the reason. The last
    // two meet every amount and fail only on enabled.
    const Case cases[] = {
        {true, 0, 5, false, 10, -1, 5, 0, 10, 0, 0},
        {true, 0, 5, false, 10, 0x10000777, 5, 0, 10, 0, 0},       // all met: the entry's reason is not used
        {true, 0, 20, true, 0, -1, 30, 20, 0, 0, 0},               // judged by the alternate value
        {true, 0, 20, true, 0, -1, 30, 10, 0, 0, P::kLevelNotMet}, // even when the level is higher
        {true, 5, 20, false, 0, -1, 1, 0, 0, 0, P::kSecondOther},  // second cost before level
        {true, 0, 0, false, 50, -1, 1, 0, 10, 0, P::kCostNotMet},
        {false, 0, 0, false, 0, 0x10000777, 1, 0, 0, 0, 0x10000777},
        {false, 0, 0, false, 0, -1, 1, 0, 0, 0, P::kNoEntry},
    };
    for (const Case& c : cases) {
        UIElement* entry = ui.Plain(next++, 0, 0, 10, 10);
        entry->SetBoolProperty(P::kEnabled, c.enabled);
        entry->SetIntProperty(P::kSecondCost, c.secondCost);
        entry->SetIntProperty(P::kRequirement, c.requirement);
        entry->SetBoolProperty(P::kAlternate, c.alternate);
        entry->SetIntProperty(P::kCost, c.cost);
        // For -1 the property stays unset instead of receiving a value, so the evaluation has to
        // find its own fallback.
        if (c.reason >= 0) entry->SetEnumProperty(P::kReason, static_cast<std::uint32_t>(c.reason));
        OfferPlayerValues player;
        player.level = c.level;
        player.alternate = c.alternateValue;
        player.balance = c.balance;
        player.secondBalance = c.secondBalance;
        bool secondMet = true;
        EXPECT_EQ(P::EvaluateEntry(entry, player, 0, secondMet), c.expected) << (&c - cases);
    }
    OfferPlayerValues nobody;
    nobody.hasPlayer = false;
    // Starts as false here, unlike in the loop, so that a stray write of true would be noticed.
    bool secondMet = false;
    EXPECT_EQ(P::EvaluateEntry(ui.Plain(next++, 0, 0, 1, 1), nobody, 0, secondMet), P::kNoEntry);
    EXPECT_FALSE(secondMet) << "without a player the flag keeps the caller's value";
    EXPECT_EQ(P::EvaluateEntry(nullptr, OfferPlayerValues{}, 0, secondMet), P::kNoEntry);
    OfferPlayerValues unreadable;
    // A balance that cannot be read counts as too low, even for this entry, on which no cost was
    // set.
    unreadable.balanceReadable = false;
    EXPECT_EQ(P::EvaluateEntry(ui.Plain(next++, 0, 0, 1, 1), unreadable, 0, secondMet), P::kCostNotMet);
}

// An entry that is only not enabled and names no reason of its own gives the reason property's
// default when that is an enumeration value; without a default the general reason.
TEST_F(OfferRules, anEntryOnlyNotEnabledGivesTheReasonPropertysDefault)
{
    // This definition is shared with the other tests, so its type, flags and default are saved
    // before they are changed. The checks after the first change are EXPECTs, which carry on after
    // a failure, so the restoring lines at the end are still reached.
    PropertyDefinition* reason = MasterProperty::Get()->FindDefinition(P::kReason);
    ASSERT_NE(reason, nullptr);
    const PropertyType savedType = reason->type;
    const std::uint32_t savedFlags = reason->flags;
    const PayloadWord savedDefault = reason->GetDefault();
    UIElement* entry = ui.Plain(next++, 0, 0, 10, 10);
    entry->SetBoolProperty(P::kEnabled, false);
    OfferPlayerValues player;
    bool secondMet = true;
    reason->SetDefault(0x10000888);
    EXPECT_EQ(P::EvaluateEntry(entry, player, 0, secondMet), 0x10000888u);
    // Only the type changes and the default word stays, so the different result comes from the
    // type check alone.
    reason->type = PropertyType::Int;
    EXPECT_EQ(P::EvaluateEntry(entry, player, 0, secondMet), P::kNoEntry) << "a default that is no enumeration value";
    reason->type = savedType;
    reason->SetDefault(savedDefault);
    // Written after SetDefault, so the saved flags stand whatever that call does to them.
    reason->flags = savedFlags;
}

TEST_F(OfferRules, acquisitionsGoToTheirListsScriptAndAvailabilityNeedsAllThree)
{
    // The index is the list's number: 1 and 2 share the main script, 3 and 4 the third, 5 to 8 the
    // category one. Lists 0 and 9 lie outside and give 0, no script.
    const std::uint32_t scripts[] = {0, P::kAcquireMain, P::kAcquireMain, P::kAcquireThird, P::kAcquireThird,
                                     P::kAcquireCategory, P::kAcquireCategory, P::kAcquireCategory, P::kAcquireCategory, 0};
    for (std::uint32_t list = 0; list < std::size(scripts); ++list)
        EXPECT_EQ(P::AcquisitionScript(list), scripts[list]) << list;
    // Amounts that are exactly enough pass, 10 for 10 and 5 for 5. Each of the following calls
    // breaks one condition and leaves the other two met.
    EXPECT_TRUE(P::IsAvailable(true, 10, 10, 5, 5));
    EXPECT_FALSE(P::IsAvailable(false, 10, 10, 5, 5));
    EXPECT_FALSE(P::IsAvailable(true, 9, 10, 5, 5));
    EXPECT_FALSE(P::IsAvailable(true, 10, 10, 4, 5));
    // Built from a description instead of through Plain, because the entry has to declare the two
    // states it is switched between.
    ElementDesc desc = uitest::MakeDesc(next++, 14, 0, 0, 10, 10);
    uitest::AddStates(desc, {P::kAvailableState, P::kUnavailableState});
    UIElement* entry = ui.World().Build(desc);
    UIElement* lock = ui.Plain(P::kLockMark, 0, 0, 5, 5, entry);
    // Unavailable comes first and available second, so the second call must undo both the visible
    // lock and the state.
    P::MarkAvailability(entry, false);
    EXPECT_TRUE(lock->IsVisible());
    EXPECT_EQ(entry->GetState(), P::kUnavailableState);
    P::MarkAvailability(entry, true);
    EXPECT_FALSE(lock->IsVisible());
    EXPECT_EQ(entry->GetState(), P::kAvailableState);
}

// Adds a tree view and list factories to the rules fixture, so that lists can be filled and merged
// against a real tree.
class OfferLists : public OfferRules {
protected:
    OfferLists()
    {
        ElementDesc desc = uitest::MakeDesc(0x7800, UIElement_TreeView::kClassNumber, 0, 0, 300, 300);
        // The property goes into the description before the tree is built. It makes a header
        // disappear once its last entry is gone, which the merge test relies on.
        PropertyValue removeEmpty(treeprop::kRemoveEmptyParents);
        removeEmpty.SetBool(true);
        desc.properties.Insert(treeprop::kRemoveEmptyParents, removeEmpty);
        tree = dynamic_cast<UIElement_TreeView*>(ui.World().Build(desc));
    }
    // Fills only the fields the lists sort records by: word5 is the group that chooses the header,
    // and flag2 moves a record from kind 0 to kind 1.
    static OfferRecord Record(std::uint32_t id, std::uint32_t group, bool second = false)
    {
        OfferRecord record;
        record.recordID = id;
        record.word5 = group;
        record.flag2 = second;
        return record;
    }
    // The three callbacks build an entry, build a group's header and decide which records belong.
    // The first two hold this, so a list must not outlive the fixture.
    OfferList MakeList(bool secondList)
    {
        return OfferList(
            tree, [this](const OfferRecord&) { return ui.Plain(next++, 0, 0, 100, 18); },
            [this](std::uint32_t) { return ui.Plain(next++, 0, 0, 100, 18); },
            [secondList](const OfferRecord& r) { return offer::Kind(r) == (secondList ? 1 : 0); });
    }
    UIElement_TreeView* tree = nullptr;
};

TEST_F(OfferLists, aListTakesOnlyItsKindAndMergingTheSameBufferTwiceChangesNothing)
{
    ASSERT_NE(tree, nullptr);
    OfferList first = MakeList(false);
    // Record 3 is of kind 1 and falls out, which leaves three ids. Group 20 still gets its header
    // through record 4, hence two headers.
    const std::vector<OfferRecord> records = {Record(1, 10), Record(2, 10), Record(3, 20, true), Record(4, 20)};
    first.Rebuild(records);
    EXPECT_EQ(first.GetIds().size(), 3u);
    EXPECT_EQ(first.FindEntry(3), nullptr) << "a kind-1 record never shows in the first list";
    EXPECT_EQ(first.GetHeaderCount(), 2u);
    // An unchanged build count together with the same entry pointer shows that merging keeps the
    // existing elements instead of replacing them with equal ones.
    const std::uint32_t builds = first.GetBuildCount();
    UIElement* entry = first.FindEntry(1);
    first.Merge(records);
    first.Merge(records);
    EXPECT_EQ(first.GetBuildCount(), builds);
    EXPECT_EQ(first.FindEntry(1), entry);
}

TEST_F(OfferLists, anIdThatLeavesTheOfferTakesItsEntryAndItsGroupsHeaderGoesWithTheList)
{
    OfferList first = MakeList(false);
    first.Rebuild({Record(1, 10), Record(2, 20)});
    UIElement* header = first.FindHeader(20);
    ASSERT_NE(header, nullptr);
    // Id 2 is missing from the new records and was the only one in group 20, so its entry and that
    // header both go. Id 5 joins the header that group 10 already has.
    first.Merge({Record(1, 10), Record(5, 10)});
    EXPECT_EQ(first.FindEntry(2), nullptr);
    EXPECT_NE(first.FindEntry(5), nullptr);
    EXPECT_FALSE(tree->ContainsItem(header));
    EXPECT_EQ(first.FindHeader(20), nullptr);
    EXPECT_NE(first.FindHeader(10), nullptr);
    // The result tells whether the id was listed, so removing it a second time gives false.
    EXPECT_TRUE(first.Remove(1));
    EXPECT_FALSE(first.Remove(1));
}

TEST_F(OfferLists, theRefreshJudgesEachListedEntryWithoutRebuildingIt)
{
    // The factory copies requirement, cost and the alternate flag from the record to the entry and
    // declares both states. No record filter is passed, and all four records are listed.
    OfferList first(
        tree,
        [this](const OfferRecord& r) {
            ElementDesc desc = uitest::MakeDesc(next++, 14, 0, 0, 100, 18);
            uitest::AddStates(desc, {P::kAvailableState, P::kUnavailableState});
            UIElement* entry = ui.World().Build(desc);
            entry->SetIntProperty(P::kRequirement, offer::Requirement(r));
            entry->SetIntProperty(P::kCost, offer::Cost(r));
            entry->SetBoolProperty(P::kAlternate, offer::AlternateRequirement(r));
            return entry;
        },
        [this](std::uint32_t) { return ui.Plain(next++, 0, 0, 100, 18); });
    // Each record tests one condition against level 10, alternate value 30 and balance 100. The
    // cheap one needs 5, the dear one costs 500, the gated one names a prerequisite, and the
    // alternate one needs 20, which 30 meets but the level of 10 would not.
    OfferRecord cheap = Record(1, 10), dear = Record(2, 10), gated = Record(3, 10), alternate = Record(4, 10);
    cheap.word1 = 5;
    dear.word2 = 500;
    gated.word4 = 0x2F000009;
    alternate.word1 = 20;
    alternate.flag3 = true;
    first.Rebuild({cheap, dear, gated, alternate});
    const std::uint32_t builds = first.GetBuildCount();
    P::ListRefresh how;
    // Refuses every prerequisite. Entries 1 and 4 still become available, so a record that names
    // none is not held back by it.
    how.prerequisite = [](std::uint32_t) { return false; };
    how.storesPrerequisite = true;
    how.alternateAllowed = true;
    P::RefreshAvailability(first, how, 10, 30, 100);
    EXPECT_EQ(first.FindEntry(1)->GetState(), P::kAvailableState);
    EXPECT_EQ(first.FindEntry(2)->GetState(), P::kUnavailableState) << "the cost is above the balance";
    EXPECT_EQ(first.FindEntry(3)->GetState(), P::kUnavailableState) << "the prerequisite fails";
    // Starts as true so that the false read back must come from the refresh, which stores the
    // prerequisite's result on the entry.
    bool stored = true;
    EXPECT_TRUE(first.FindEntry(3)->GetBoolProperty(P::kEnabled, stored));
    EXPECT_FALSE(stored);
    EXPECT_EQ(first.FindEntry(4)->GetState(), P::kAvailableState) << "judged by the alternate value";
    // One below the requirement of 20, so the entry that was available is switched back in place.
    P::RefreshAvailability(first, how, 10, 19, 100);
    EXPECT_EQ(first.FindEntry(4)->GetState(), P::kUnavailableState);
    EXPECT_EQ(first.GetBuildCount(), builds);
}

} // namespace offerrules_test
