/*
 * Tests the entries, id lists and chosen sets that script queries collect. Entries and ids are
 * unique, and a repeated add keeps what is there. Copying a selection takes just its chosen set,
 * while moving it hands over the rest as well, so the move is tested last, after the source's
 * other checks.
 */
#include "game/client/records/QueryRecords.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ScriptQueryResult, keepsTheFirstEntryPerIdAndRemovesTheLastEqualId)
{
    ScriptQueryResult result;
    NamedLocation first;
    first.word1 = 1;
    NamedLocation second;
    second.word1 = 2;
    EXPECT_TRUE(result.AddEntry(5, first));
    EXPECT_FALSE(result.AddEntry(5, second));
    EXPECT_EQ(1u, result.FindEntry(5)->word1);
    EXPECT_EQ(nullptr, result.FindEntry(6));
    EXPECT_TRUE(result.FindEntry(5)->flag2);

    result.ids.AddId(1);
    // The second 1 is not stored: the list ends up as 1, 2, and a single RemoveId(1) uses up the
    // match.
    result.ids.AddId(1);
    result.ids.AddId(2);
    EXPECT_EQ(2u, result.ids.Ids().Count());
    EXPECT_TRUE(result.ids.RemoveId(1));
    EXPECT_FALSE(result.ids.RemoveId(1));
    EXPECT_EQ(2u, result.ids.Ids().Head()->value);
}

TEST(InstanceIDList, assigningReplacesTheIdsInOrderAndLeavesItselfAlone)
{
    InstanceIDList from;
    from.AddId(3);
    from.AddId(1);
    InstanceIDList to;
    to.AddId(9);
    to.AssignIds(from);
    ASSERT_EQ(2u, to.Ids().Count());
    EXPECT_EQ(3u, to.Ids().Head()->value);
    EXPECT_EQ(1u, to.Ids().Tail()->value);
    // Clearing the target before reading the source would leave this list empty.
    to.AssignIds(to);
    EXPECT_EQ(2u, to.Ids().Count());
}

TEST(ScriptQuerySelection, copiesCarryTheChosenSetOnly)
{
    ScriptQuerySelection selection;
    selection.owner = 9;
    selection.subject = 11;
    selection.AddEntry(5, NamedLocation());
    selection.ids.AddId(7);
    EXPECT_TRUE(selection.Choose(3));
    // An id that is already chosen gives false and leaves the set as it was.
    EXPECT_FALSE(selection.Choose(3));
    ScriptQuerySelection copy(selection);
    EXPECT_EQ(kInvalidEntityInstanceID, copy.owner);
    EXPECT_EQ(kInvalidEntityInstanceID, copy.subject);
    EXPECT_EQ(nullptr, copy.FindEntry(5));
    EXPECT_EQ(0u, copy.ids.Ids().Count());
    EXPECT_TRUE(copy.IsChosen(3));
    copy.Unchoose(3);
    EXPECT_TRUE(selection.IsChosen(3)) << "the copy's set is its own";
    EXPECT_EQ(1u, selection.ChosenAsList().Count());

    ScriptQuerySelection assigned;
    // The owner and the entry are filled in first to show that assignment drops the target's own
    // values too, instead of leaving them next to the copied set.
    assigned.owner = 4;
    assigned.AddEntry(6, NamedLocation());
    assigned = selection;
    EXPECT_EQ(kInvalidEntityInstanceID, assigned.owner) << "an assignment copies as the copy does";
    EXPECT_EQ(nullptr, assigned.FindEntry(6));
    EXPECT_TRUE(assigned.IsChosen(3));

    ScriptQuerySelection moved(std::move(selection));
    EXPECT_EQ(9u, moved.owner) << "a move hands everything over";
    EXPECT_NE(nullptr, moved.FindEntry(5));
}

} // namespace
