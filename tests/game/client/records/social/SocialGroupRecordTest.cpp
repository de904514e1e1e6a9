/*
 * Checks that a group keeps members and ranks in maps by id with opposite rules for a repeated id:
 * a second member is refused, while a second rank overwrites the first.
 */
#include "game/client/records/social/SocialGroupRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(SocialGroupRecord, keepsTheFirstMemberPerIdAndSizesItsMapToTheCount)
{
    SocialGroupRecord group;
    SocialGroupMember first;
    first.words[0] = 1;
    SocialGroupMember second;
    second.words[0] = 2;
    EXPECT_TRUE(group.AddMember(7, first));
    EXPECT_FALSE(group.AddMember(7, second));
    EXPECT_EQ(1u, group.members.FindValue(7)->words[0]);
    for (InstanceID id = 100; id < 104; ++id) group.AddMember(id, first);
    // Five members are stored here, id 7 and ids 100 to 103. The seven added next make twelve, one
    // more than 11 buckets, and by then the map has grown to 23.
    EXPECT_EQ(11u, group.members.BucketCount());
    for (InstanceID id = 200; id < 207; ++id) group.AddMember(id, first);
    EXPECT_EQ(12u, group.members.Count());
    EXPECT_EQ(23u, group.members.BucketCount());
}

TEST(SocialGroupRecord, setRankReplacesInPlaceAndPermissionsNeedEveryBit)
{
    SocialGroupRecord group;
    SocialGroupRank rank;
    rank.permissions = 0x4;
    EXPECT_TRUE(group.SetRank(3, rank));
    rank.permissions = 0x7;
    EXPECT_TRUE(group.SetRank(3, rank));
    EXPECT_EQ(1u, group.ranks.Count());
    EXPECT_EQ(0x7u, group.ranks.FindValue(3)->permissions);

    SocialGroupMember member;
    member.SetMemberRank(SocialGroupRank{1, StringInfo(), 0, 0x4});
    // 0x4 & 0x6 gives 0x4, not the whole 0x6, so one matching bit is not enough. A mask of 0 asks
    // for nothing and passes.
    EXPECT_FALSE(member.HasPermissions(0x6));
    EXPECT_TRUE(member.HasPermissions(0));
    member.SetMemberRank(rank);
    EXPECT_TRUE(member.HasPermissions(0x6));

    SocialGroupRecord copy(group);
    EXPECT_EQ(0x7u, copy.ranks.FindValue(3)->permissions);
}

} // namespace
