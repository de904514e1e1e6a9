// Classes 1980 and 1981 through their natives.
#include "GameRecordNativeFixture.h"

#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/HousePermissions.h"

namespace {

using namespace game_record_test;

// The two halves differ (0x02000000 and 1), so an id with swapped or lost halves would not match.
constexpr std::int64_t kUser = 0x0200000000000001;

// Runs the natives of both classes on one empty object of each type, made anew for every test. The
// upper 16 bits of a native id are the class number: 0x07BC is 1980 and 0x07BD is 1981.
class HousePermissionNatives : public GameRecordNativeFixture {
protected:
    void SetUp() override
    {
        // The base must go first, since NewEmpty needs the running interpreter.
        GameRecordNativeFixture::SetUp();
        permissions = NewEmpty(1980);
        access = NewEmpty(1981);
    }
    void Run(NativeId id, const Slots& slots)
    {
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }
    ScriptHandle permissions = -1;
    ScriptHandle access = -1;
};

TEST_F(HousePermissionNatives, groupsAndUsersKeepTheirMasksAndNames)
{
    // A group without an entry reads as mask 0 and as not present, rather than failing.
    EXPECT_EQ(0, Ask(0x07BC0002, permissions, {Word(2)}));
    EXPECT_EQ(0, Ask(0x07BC000A, permissions, {Word(2)}));
    Run(0x07BC0001, {Handle(permissions), Word(2), Word(5)});
    EXPECT_EQ(5, Ask(0x07BC0002, permissions, {Word(2)}));
    EXPECT_EQ(1, Ask(0x07BC000A, permissions, {Word(2)}));

    Run(0x07BC0003, Slots{Handle(permissions)} + Int64(kUser) + Slots{Word(3)});
    EXPECT_EQ(3, Ask(0x07BC0004, permissions, Int64(kUser)));
    EXPECT_EQ(1, Ask(0x07BC000B, permissions, Int64(kUser)));
    Run(0x07BC0006, Slots{Handle(permissions)} + Int64(kUser) + Slots{Handle(NewText(u"Ann"))});
    EXPECT_EQ(u"Ann", LiteralOf(Ask(0x07BC0007, permissions, Int64(kUser))));
    // User 7 was never named, and the getter still succeeds with an empty text.
    EXPECT_TRUE(LiteralOf(Ask(0x07BC0007, permissions, Int64(7))).empty());

    const auto& users = Payload<InterpLongWordList>(Ask(0x07BC0008, permissions));
    ASSERT_EQ(1u, users.Count());
    EXPECT_EQ(static_cast<std::uint64_t>(kUser), users.Head()->value);
    const auto& groups = Payload<InterpWordList>(Ask(0x07BC0009, permissions));
    ASSERT_EQ(1u, groups.Count());
    EXPECT_EQ(2u, groups.Head()->value);

    // Copied before the removal below, so the same comparison answers 1 now and 0 once the user is
    // gone.
    const ScriptHandle copy = NewValue(1980, Payload<HousePermissions>(permissions));
    EXPECT_EQ(1, Ask(0x07BC000E, permissions, {Handle(copy)}));
    Run(0x07BC000D, Slots{Handle(permissions)} + Int64(kUser));
    EXPECT_EQ(0, Ask(0x07BC000B, permissions, Int64(kUser)));
    // Removing the user drops the stored name along with the mask.
    EXPECT_TRUE(Payload<HousePermissions>(permissions).userNames.IsEmpty());
    EXPECT_EQ(0, Ask(0x07BC000E, permissions, {Handle(copy)}));
    Run(0x07BC000F, {Handle(permissions)});
    EXPECT_TRUE(Payload<HousePermissions>(permissions).groupPermissions.IsEmpty());
    // The argument is an object of class 1981, so the comparison refuses it.
    EXPECT_EQ(NativeStatus::Error, Call(0x07BC000E, {Handle(permissions), Handle(access)}));
}

TEST_F(HousePermissionNatives, anAccessRecordListsEachIdOnceAndHandsOutCopies)
{
    Run(0x07BD0002, Slots{Handle(access)} + Int64(kUser));
    // Adding the same id again succeeds but leaves a single entry.
    Run(0x07BD0002, Slots{Handle(access)} + Int64(kUser));
    EXPECT_EQ(1, Ask(0x07BD0003, access));
    const auto& ids = Payload<InterpLongWordList>(Ask(0x07BD0004, access));
    ASSERT_EQ(1u, ids.Count());
    Payload<HouseAccessRecord>(access).permissions.groupPermissions.Set(1, 1);
    const ScriptHandle copy = Ask(0x07BD0001, access);
    // Writes 9 into the handed-out copy; the record must still hold the 1 set above.
    Payload<HousePermissions>(copy).groupPermissions.Set(1, 9);
    EXPECT_EQ(1u, Payload<HouseAccessRecord>(access).permissions.GetGroupPermissions(1));
}

} // namespace
