/*
 * Checks the free functions behind the roster (last-seen rounding and text, offline seconds,
 * status code, row order) and the RosterList that filters, sorts and pages members. One helper
 * builds the members, which go either into row keys for direct comparison or into a list through
 * Upsert or Arrive; the outcome is read back through Visible, CurrentPage and the counts. The
 * tests share no list, so they can run in whatever order.
 */
#include "game/client/ui/social/lists/RosterList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../../../../core/util/RecordingStringInfo.h"

namespace {

namespace rc = roster_columns;

// The offline argument fills both groupWord and flags[0] so that the two agree: 0 sets the flag
// for an online member, 500 clears it. A test that wants them to disagree has to change the member
// afterwards.
SocialGroupMember Member(InstanceID id, const char16_t* name, std::uint32_t level = 10, std::uint32_t rankOrder = 1,
                         std::int32_t offline = 0)
{
    SocialGroupMember m;
    m.memberId = id;
    m.name.SetLiteral(RefWString(name), false);
    m.words[2] = level;
    m.rank.word = rankOrder;
    m.groupWord = static_cast<std::uint32_t>(offline);
    m.flags[0] = offline == 0;
    return m;
}

TEST(RosterList, lastSeenSecondsShouldRoundToTheLargestUnit)
{
    struct Case {
        std::int32_t seconds, shown;
    };
    // The result stays in seconds but is cut down to whole days, hours or minutes: 3599 holds 59
    // minutes and gives 3540, 7199 holds one hour and gives 3600, 200000 holds two days and gives
    // 172800. Negative input gives 0.
    const Case cases[] = {{0, 0}, {-5, 0}, {59, 59}, {61, 60}, {3599, 3540}, {3600, 3600},
                          {3601, 3600}, {7199, 3600}, {86400, 86400}, {90000, 86400}, {200000, 172800}};
    for (const Case& c : cases)
        EXPECT_EQ(RosterLastSeenSeconds(c.seconds), c.shown) << c.seconds;
}

TEST(RosterList, lastSeenTextShouldShowTheUnitOrTheOnlineText)
{
    RecordingStringInfo hour;
    MakeRosterLastSeenText(3601, false, hour);
    EXPECT_EQ(hour.UInt(0x4D4A73), 1u);                // one hour
    EXPECT_EQ(hour.variables[0x1E3A8F3].kind, "narrow"); // no minutes left over
    EXPECT_EQ(hour.variables[0x79842C3].kind, "narrow"); // nor seconds
    RecordingStringInfo online, away;
    MakeRosterLastSeenText(0, false, online);
    MakeRosterLastSeenText(0, true, away);
    EXPECT_EQ(online.token, kRosterOnlineToken);
    EXPECT_EQ(away.token, kRosterAwayToken);
    EXPECT_EQ(away.table, kRosterTextTable);
}

TEST(RosterList, refreshSecondsShouldCountFromTheMomentOffline)
{
    EXPECT_EQ(RosterOfflineSecondsAt(0, 1000), 0);     // online
    EXPECT_EQ(RosterOfflineSecondsAt(940, 1000), 60);  // a minute later
    // The difference here is 0, which already means online, so the result is held at 1 or more for
    // a member who has gone offline.
    EXPECT_EQ(RosterOfflineSecondsAt(1000, 1000), 1);  // not yet in the past
    EXPECT_EQ(RosterOfflineSecondsAt(2000, 1000), 1);  // the clock went back
}

TEST(RosterList, statusShouldFollowTheTwoFlagsWhileOnline)
{
    SocialGroupMember m = Member(1, u"a");
    // The table amounts to 2 for flag A plus 1 when flag B is clear, so A set and B clear gives 3.
    // A is flags[2] and B is flags[1].
    const std::uint32_t expected[2][2] = {{1, 0}, {3, 2}}; // [flag A][flag B]
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            m.flags[2] = a != 0;
            m.flags[1] = b != 0;
            EXPECT_EQ(RosterStatus(m), expected[a][b]);
        }
    // Both other flags are still set from the last round, which would give 2; a clear flags[0]
    // outranks them and gives 4.
    m.flags[0] = false;
    EXPECT_EQ(RosterStatus(m), 4u);
}

// Every column either way is a strict weak order over a set with ties on every key.
TEST(RosterList, everyColumnShouldBeAStrictWeakOrderBothWays)
{
    // Twelve ids give each pairing of id % 3 and id % 4 once, so rows tie often on a single key
    // while no two rows agree on both.
    std::vector<RosterRowKey> keys;
    for (InstanceID id = 1; id <= 12; ++id) {
        SocialGroupMember m = Member(id, id % 3 ? u"Anna" : u"bert", static_cast<std::uint32_t>(id % 2),
                                     static_cast<std::uint32_t>(id % 4), static_cast<std::int32_t>(id % 2) * 100);
        m.words[1] = static_cast<std::uint32_t>(id % 3);
        keys.push_back(MakeRosterRowKey(m));
    }
    for (std::uint32_t column : {rc::kClass, rc::kLevel, rc::kRank, rc::kName, rc::kText, rc::kDate, rc::kOffline})
        for (bool descending : {false, true})
            for (const auto& a : keys) {
                // std::sort has undefined behaviour with an order that puts a row before itself,
                // or two rows before each other.
                EXPECT_FALSE(RosterLess(a, a, column, descending)) << std::hex << column;
                for (const auto& b : keys) {
                    EXPECT_FALSE(RosterLess(a, b, column, descending) && RosterLess(b, a, column, descending))
                        << std::hex << column << ' ' << a.id << ' ' << b.id;
                    // Descending is the same order reversed.
                    EXPECT_EQ(RosterLess(a, b, column, descending), RosterLess(b, a, column, !descending));
                }
            }
}

TEST(RosterList, tiesShouldFallToNameThenInstanceId)
{
    const RosterRowKey anna = MakeRosterRowKey(Member(5, u"anna", 10));
    const RosterRowKey bert = MakeRosterRowKey(Member(6, u"Bert", 10));
    // Differs from the first key in id and letter case alone, so the names tie and 5 comes before
    // 7.
    const RosterRowKey anna2 = MakeRosterRowKey(Member(7, u"ANNA", 10));
    // Same level: by name, which runs from the end of the alphabet with the flag clear.
    EXPECT_TRUE(RosterLess(bert, anna, rc::kLevel, false));
    EXPECT_TRUE(RosterLess(anna, bert, rc::kLevel, true));
    // Same name ignoring case: by InstanceID.
    EXPECT_TRUE(RosterLess(anna, anna2, rc::kName, false));
    EXPECT_FALSE(RosterLess(anna2, anna, rc::kName, false));
    EXPECT_FALSE(RosterLess(anna, bert, 0x12345678, false)); // no such column
}

TEST(RosterList, headerClickShouldFlipOnlyTheSameColumn)
{
    RosterList list;
    SocialGroupRecord org;
    org.AddMember(1, Member(1, u"a", 5));
    org.AddMember(2, Member(2, u"b", 9));
    org.AddMember(3, Member(3, u"c", 7));
    list.Arrive(org);
    list.ClickColumn(rc::kLevel);
    EXPECT_FALSE(list.Descending());
    // Levels 5, 9 and 7 belong to ids 1, 2 and 3, so ascending order is 1, 3, 2.
    EXPECT_EQ(list.Visible(), (std::vector<InstanceID>{1, 3, 2}));
    list.ClickColumn(rc::kLevel);
    EXPECT_TRUE(list.Descending());
    EXPECT_EQ(list.Visible(), (std::vector<InstanceID>{2, 3, 1}));
    list.ClickColumn(rc::kName); // another column keeps the direction
    EXPECT_TRUE(list.Descending());
    // The name order starts at the end of the alphabet when the flag is clear, so descending reads
    // a, b, c.
    EXPECT_EQ(list.Visible(), (std::vector<InstanceID>{1, 2, 3}));
}

TEST(RosterList, emptyListShouldHaveOnePageAndNoPageMoves)
{
    RosterList list;
    // Counting one page for an empty list keeps page index 0 valid.
    EXPECT_EQ(list.PageCount(), 1u);
    EXPECT_FALSE(list.HasNextPage());
    EXPECT_FALSE(list.HasPreviousPage());
    EXPECT_FALSE(list.NextPage());
    EXPECT_TRUE(list.CurrentPage().empty());
}

TEST(RosterList, offlineFilterShouldDropAndReturnMembers)
{
    RosterList list;
    list.Upsert(Member(1, u"a"));
    list.Upsert(Member(2, u"b", 10, 1, 500));
    list.SetHideOffline(true);
    EXPECT_EQ(list.Visible(), (std::vector<InstanceID>{1}));
    // The filter is applied again by the time change itself; the test asks for no separate
    // refresh.
    EXPECT_TRUE(list.SetOfflineTime(2, 0)); // came online
    EXPECT_EQ(list.VisibleCount(), 2u);
    EXPECT_TRUE(list.SetOfflineTime(1, 30));
    EXPECT_EQ(list.Visible(), (std::vector<InstanceID>{2}));
    // Hiding takes a member out of the visible rows but not out of the list.
    EXPECT_EQ(list.MemberCount(), 2u);
    EXPECT_FALSE(list.SetOfflineTime(99, 0));
}

TEST(RosterList, removalOnTheLastPageShouldFallBackAPage)
{
    RosterList list;
    for (InstanceID id = 1; id <= 11; ++id)
        list.Upsert(Member(id, u"m", static_cast<std::uint32_t>(id)));
    EXPECT_EQ(list.PageCount(), 2u);
    EXPECT_TRUE(list.NextPage());
    // Eleven members leave one row on page two, so a default page holds ten.
    EXPECT_EQ(list.CurrentPage().size(), 1u);
    EXPECT_TRUE(list.Remove(list.CurrentPage().front()));
    EXPECT_EQ(list.PageCount(), 1u);
    EXPECT_EQ(list.PageIndex(), 0u);
    // The page has rows again, so this asks to remove 999, an id that was not added.
    EXPECT_FALSE(list.Remove(list.CurrentPage().empty() ? 0 : 999));
}

TEST(RosterList, namesShouldUpdateAndEnumerateSortedWithoutSelf)
{
    RosterList list;
    list.Upsert(Member(1, u"Zed"));
    list.Upsert(Member(2, u"Amy"));
    list.Upsert(Member(3, u"Amy"));
    StringInfo renamed;
    renamed.SetLiteral(RefWString(u"Bob"), false);
    EXPECT_TRUE(list.SetName(1, renamed));
    // The exclusion goes by member and not by name: leaving out 3 keeps the Amy of member 2.
    EXPECT_EQ(list.NamesExcept(3), (std::vector<std::u16string>{u"Amy", u"Bob"}));
    EXPECT_EQ(list.NamesExcept(2), (std::vector<std::u16string>{u"Amy", u"Bob"})); // held once
}

TEST(RosterList, clearShouldDropEverything)
{
    RosterList list(2);
    for (InstanceID id = 1; id <= 5; ++id)
        list.Upsert(Member(id, u"m"));
    // Moves off page 0 first (five members at two a page), or the index check below would prove
    // nothing.
    list.NextPage();
    list.Clear();
    EXPECT_EQ(list.MemberCount(), 0u);
    EXPECT_EQ(list.PageIndex(), 0u);
    EXPECT_EQ(list.Find(1), nullptr);
}

} // namespace
