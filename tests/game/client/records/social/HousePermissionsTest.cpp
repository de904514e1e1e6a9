/*
 * Checks the group masks, user masks and user names of a house, and the access record that wraps
 * them with a list of ids. Most tests start from FilledPermissions(), which puts one entry in each
 * map, then change one thing and look at equality, lookups or the saved bytes. The maps are saved
 * in the order groups, user masks, names, and a read replaces what they held.
 */
#include "game/client/records/social/HousePermissions.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// Its eight bytes all differ, so a swapped byte order cannot go unnoticed in the hex.
constexpr InstanceID kUser = 0x0123456789ABCDEFull;

HousePermissions FilledPermissions()
{
    HousePermissions permissions;
    permissions.groupPermissions.Set(2, 0x5);
    permissions.userPermissions.Set(kUser, 0x3);
    StringInfo name;
    name.SetRawLiteral(RefWString(u"Ann"));
    permissions.userNames.Set(kUser, name);
    return permissions;
}

TEST(HousePermissions, savesItsThreeMapsAndReadsThemBackIntoEmptiedOnes)
{
    HousePermissions permissions = FilledPermissions();
    const Bytes written = WriteRecord(permissions);
    // The group map takes 2 + 4 + 4 = 10 bytes and the user map 2 + 8 + 4 = 14. Of the name map
    // just the first 10 bytes, header and key, are compared; the text itself is covered by the
    // round trip.
    EXPECT_BYTES_EQ(Hex("01 01 02000000 05000000 01 01 EFCDAB8967452301 03000000 01 01 EFCDAB8967452301"),
                    Bytes(written.begin(), written.begin() + 10 + 14 + 10));
    HousePermissions back;
    // A stale entry that the read must drop.
    back.groupPermissions.Set(9, 9);
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.Equals(permissions));
    EXPECT_EQ(0u, back.GetGroupPermissions(9));
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    Bytes tooMany = written;
    // Offset 11 is the second header byte of the user map, after the 10 bytes of the group map. It
    // now claims 127 entries, far more than the remaining bytes hold.
    tooMany[11] = 0x7F; // the user mask count
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(HousePermissions, equalityNeedsTheSameEntriesInEveryMap)
{
    const HousePermissions a = FilledPermissions();
    HousePermissions b = FilledPermissions();
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a.Equals(a));
    b.userNames.Set(7, StringInfo());
    EXPECT_FALSE(a.Equals(b)) << "one extra name";
    b = FilledPermissions();
    // Same key, different mask: comparing keys alone would miss this.
    b.userPermissions.Set(kUser, 0x7);
    EXPECT_FALSE(a.Equals(b));
}

TEST(HousePermissions, usersAreRemovedFromBothMapsAndAbsentOnesReadEmpty)
{
    HousePermissions permissions = FilledPermissions();
    EXPECT_EQ(u"Ann", std::u16string(permissions.GetUserName(kUser).GetRawLiteral().GetView()));
    ASSERT_EQ(1u, permissions.UserIds().Count());
    // The list holds the map's keys, so it gives group 2 and not its mask 5.
    EXPECT_EQ(2u, permissions.GroupValues().Head()->value);
    permissions.RemoveUser(kUser);
    // Removing a user who is already gone must do no harm.
    permissions.RemoveUser(kUser);
    EXPECT_EQ(0u, permissions.GetUserPermissions(kUser));
    EXPECT_TRUE(permissions.GetUserName(kUser).GetRawLiteral().GetView().empty());
    EXPECT_TRUE(permissions.userNames.IsEmpty());
}

TEST(HouseAccessRecord, savesItsIdsFirstAndCountsOnlyIdsGroupsAndUsersAsEntries)
{
    HouseAccessRecord record;
    record.permissions.userNames.Set(kUser, StringInfo());
    EXPECT_FALSE(record.HasEntries()) << "a name alone is no entry";
    record.AddId(kUser);
    // A repeated id is ignored, which keeps the list at one entry.
    record.AddId(kUser);
    ASSERT_EQ(1u, record.ids.Count());
    EXPECT_TRUE(record.HasEntries());
    const Bytes written = WriteRecord(record);
    // A four-byte id count and the id come first, 12 bytes in all, followed by the header of the
    // empty group map.
    EXPECT_BYTES_EQ(Hex("01000000 EFCDAB8967452301 01 00"), Bytes(written.begin(), written.begin() + 14));
    HouseAccessRecord back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(kUser, back.ids.Head()->value);
    EXPECT_EQ(1u, back.permissions.userNames.Count());
    back.ClearAll();
    EXPECT_FALSE(back.HasEntries());
    // Checked separately because HasEntries ignores names and would not reveal one left behind.
    EXPECT_TRUE(back.permissions.userNames.IsEmpty());
}

} // namespace
} // namespace records_test
