/*
 * Checks the record of one encounter member, alone and in a list: its saved bytes, its two
 * comparisons and its debug text. The filled member gives each number its own value, so swapped
 * fields would show in the bytes. The comparisons are independent of each other, one looking at
 * the player and the other at the order.
 */
#include "game/client/records/encounter/MemberData.h"

#include <gtest/gtest.h>

#include <string>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

MemberData FilledMember()
{
    MemberData member;
    member.player = 0x0200000000000001ull;
    member.value1 = 0x11;
    member.value2 = 0x22;
    member.value3 = 0x33;
    member.value4 = 0x44;
    member.order = 0x55;
    member.value5 = 0x66;
    member.flag = true;
    return member;
}

// The second and third values and the order take two bytes each, the other numbers four, and the
// player eight. A text stands after the player and another after the order.
const Bytes kMemberBytes = Join({"01000000 00000002", kEmptyText, "11000000 2200 3300 44000000 5500", kEmptyText,
                                 "66000000 01"});

TEST(MemberData, writesItsFieldsInOrderAndReadsThemBack)
{
    MemberData member = FilledMember();
    EXPECT_BYTES_EQ(kMemberBytes, WriteRecord(member));
    MemberData back;
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(kMemberBytes, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_EQ(0x0200000000000001ull, back.player);
    EXPECT_EQ(0x33u, back.value3);
    EXPECT_EQ(0x55u, back.order);
    EXPECT_TRUE(back.flag);
    EXPECT_BYTES_EQ(kMemberBytes, WriteRecord(back));

    Bytes badFlag = kMemberBytes;
    // The flag is the last byte and may only be 0 or 1.
    badFlag.back() = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
    const Bytes cut(kMemberBytes.begin(), kMemberBytes.end() - 1);
    MemberData shortBack;
    EXPECT_NE(S_OK, ReadRecord(cut, shortBack));
}

TEST(MemberData, membersCompareByPlayerAndOrderByOrder)
{
    MemberData a = FilledMember();
    MemberData b;
    b.player = a.player;
    // All other fields differ from the filled member as well, so a match shows that the player
    // alone decides.
    b.order = 0x56;
    EXPECT_TRUE(MemberData::SamePlayer(a, b));
    EXPECT_TRUE(MemberData::LessByOrder(a, b));
    EXPECT_FALSE(MemberData::LessByOrder(b, a));
    b.player = 7;
    EXPECT_FALSE(MemberData::SamePlayer(a, b));
}

TEST(MemberData, debugTextNamesThePlayer)
{
    const MemberData member = FilledMember();
    EXPECT_EQ(u"--- Private Encounter Member Data ---\n  PlayerID: 0x0200000000000001\n"
              u"-------------------------------------\n",
              std::u16string(member.GetDebugText().GetView()));
}

// The list is saved by a free function, so this wrapper supplies the Serialize method that the
// record helpers call.
struct MemberList {
    List<MemberData> members;
    void Serialize(Archive& archive) { SerializeMemberList(archive, members); }
};

TEST(MemberData, aListRoundTripsAndRefusesACountBeyondTheBytesLeft)
{
    MemberList list;
    list.members.PushBack(FilledMember());
    list.members.PushBack(MemberData());
    const Bytes written = WriteRecord(list);
    MemberList back;
    back.members.PushBack(FilledMember());
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(2u, back.members.Count());
    EXPECT_EQ(0x55u, back.members.Head()->value.order);
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    Bytes tooMany = written;
    // The low byte of the count turns 2 into 255, more members than the bytes can hold.
    tooMany[0] = 0xFF;
    MemberList refused;
    refused.members.PushBack(FilledMember());
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, refused));
    // The member added beforehand is gone too, so a refused list ends empty rather than with old
    // content.
    EXPECT_TRUE(refused.members.IsEmpty());
}

} // namespace
} // namespace records_test
