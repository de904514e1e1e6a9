// The house permission and house access list natives through a prepared call.
#include <string>

#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/social/HousePermissions.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// Drives the house permission and house access list natives by numeric id on script objects and
// checks their answers. A test makes an empty record, changes it through a native or straight
// through its payload, then reads it back the other way. Permission words are kept per group and
// per 64-bit user id, with user names beside them, and the access list record holds a permissions
// record of its own. A record must be created before a call, since its handle goes in the first
// slot.
class HousePermissionNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    std::u16string Dump(ScriptHandle p)
    {
        // EXPECT is needed here because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(NativeStatus::Done, Call(0x07BC0005, {Handle(p)}));
        return std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView());
    }
};

// 1980 is 0x07BC, the upper half of the native ids called on these records; the access list's 1981
// is 0x07BD in the same way.
constexpr std::uint32_t kPermissions = 1980;

TEST_F(HousePermissionNatives, lookupsOfMissingKeysAnswerNothing)
{
    const ScriptHandle p = NewEmpty(kPermissions);
    EXPECT_EQ(0, RunInt(0x07BC0002, {Handle(p), Int(4)}));
    EXPECT_EQ(0, RunInt(0x07BC000A, {Handle(p), Int(4)}));
    // Until this call both the value reader and the presence test answer 0 for group 4. Storing
    // 0x11 must turn them to 0x11 and 1.
    Run(0x07BC0001, {Handle(p), Int(4), Int(0x11)});
    EXPECT_EQ(0x11, RunInt(0x07BC0002, {Handle(p), Int(4)}));
    EXPECT_EQ(1, RunInt(0x07BC000A, {Handle(p), Int(4)}));
    EXPECT_EQ(0, RunInt(0x07BC0004, Slots{Handle(p)} + Id(9)));
    EXPECT_EQ(0, RunInt(0x07BC000B, Slots{Handle(p)} + Id(9)));
    ASSERT_EQ(NativeStatus::Done, Call(0x07BC0007, Slots{Handle(p)} + Id(9)));
    // An unknown user still gets a valid object, whose text equals a default StringInfo, so the
    // call ends as Done and not as Error.
    EXPECT_TRUE(Payload<StringInfo>(Result().AsInt()) == StringInfo());
    // A record of type 1981 is refused where a 1980 is expected, and the frame check that follows
    // requires the failed call to leave the slots as they were.
    EXPECT_EQ(NativeStatus::Error, Call(0x07BC0001, {Handle(NewEmpty(1981)), Int(4), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(HousePermissionNatives, removingAUserDropsItsNameAlone)
{
    const ScriptHandle p = NewEmpty(kPermissions);
    StringInfo name;
    name.SetLiteral(RefWString(u"Guest"), false);
    Run(0x07BC0006, Slots{Handle(p)} + Id(5) + Slots{Handle(NewValue(interp_natives::kStringInfoType, name))});
    ASSERT_EQ(NativeStatus::Done, Call(0x07BC0007, Slots{Handle(p)} + Id(5)));
    EXPECT_TRUE(Payload<StringInfo>(Result().AsInt()) == name);
    Run(0x07BC000D, Slots{Handle(p)} + Id(5));
    EXPECT_EQ(0u, Payload<HousePermissions>(p).userNames.Count());
    Run(0x07BC0003, Slots{Handle(p)} + Id(5) + Slots{Int(3)});
    // User 5 has just been given the word 3, so the presence test after this call can answer 0
    // only if the call removed that entry.
    Run(0x07BC000F, {Handle(p)});
    EXPECT_EQ(0, RunInt(0x07BC000B, Slots{Handle(p)} + Id(5)));
}

TEST_F(HousePermissionNatives, equalityIgnoresTheOrderOfAdding)
{
    const ScriptHandle a = NewEmpty(kPermissions), b = NewEmpty(kPermissions);
    for (const std::int32_t g : {1, 2, 3}) Run(0x07BC0001, {Handle(a), Int(g), Int(g * 10)});
    // The same three pairs go in as 3, 1, 2 instead of 1, 2, 3, so a comparison that walked both
    // maps in step by insertion order would fail.
    for (const std::int32_t g : {3, 1, 2}) Run(0x07BC0001, {Handle(b), Int(g), Int(g * 10)});
    // The id has a bit in each 32-bit half, so losing either half on the way would show when the
    // user list is read back below.
    Run(0x07BC0003, Slots{Handle(a)} + Id(0x100000001ull) + Slots{Int(7)});
    Run(0x07BC0003, Slots{Handle(b)} + Id(0x100000001ull) + Slots{Int(7)});
    EXPECT_EQ(1, RunInt(0x07BC000E, {Handle(a), Handle(b)}));
    EXPECT_EQ(1, RunInt(0x07BC000E, {Handle(a), Handle(a)}));
    Run(0x07BC0001, {Handle(b), Int(3), Int(31)});
    EXPECT_EQ(0, RunInt(0x07BC000E, {Handle(a), Handle(b)}));
    // Restoring 30 makes the records equal again, which leaves the new group 4 as the sole
    // difference for the next check.
    Run(0x07BC0001, {Handle(b), Int(3), Int(30)});
    // A missing group also reads as 0, so the comparison must notice the extra key and not just
    // compare looked-up values.
    Run(0x07BC0001, {Handle(b), Int(4), Int(0)});
    EXPECT_EQ(0, RunInt(0x07BC000E, {Handle(a), Handle(b)}));

    ASSERT_EQ(NativeStatus::Done, Call(0x07BC0009, {Handle(a)}));
    EXPECT_EQ(3u, Payload<InterpWordList>(Result().AsInt()).Count());
    ASSERT_EQ(NativeStatus::Done, Call(0x07BC0008, {Handle(a)}));
    const InterpLongWordList& users = Payload<InterpLongWordList>(Result().AsInt());
    ASSERT_EQ(1u, users.Count());
    EXPECT_EQ(0x100000001ull, users.Head()->value);
}

TEST_F(HousePermissionNatives, dumpListsGroupsThenUsers)
{
    const ScriptHandle p = NewEmpty(kPermissions);
    // Two line ends follow the heading and one closes each of the two empty sections, which gives
    // the four.
    EXPECT_EQ(u"----- HOUSE PERMISSIONS -----\n\n\n\n", Dump(p));
    // Without the enumerations, groups print as numbers and bits have no names.
    Run(0x07BC0001, {Handle(p), Int(7), Int(3)});
    // The id prints as four 16-bit hexadecimal parts, highest first, so each part is given a
    // different digit to expose a wrong order.
    Run(0x07BC0003, Slots{Handle(p)} + Id(0x0001000200030004ull) + Slots{Int(1)});
    EXPECT_EQ(u"----- HOUSE PERMISSIONS -----\n\nGROUP: 7 Permissions: \n\nUSER: 0001:0002:0003:0004 Permissions: \n\n",
              Dump(p));
}

TEST_F(HousePermissionNatives, accessListKeepsIdsOnceAndCopiesItsPermissions)
{
    const ScriptHandle list = NewEmpty(1981);
    for (const std::uint64_t id : {5ull, 6ull, 5ull}) Run(0x07BD0002, Slots{Handle(list)} + Id(id));
    EXPECT_EQ(2, RunInt(0x07BD0003, {Handle(list)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x07BD0004, {Handle(list)}));
    // The ids 5, 6, 5 leave two entries in order of first adding, so the node after the head holds
    // 6.
    EXPECT_EQ(6u, Payload<InterpLongWordList>(Result().AsInt()).Head()->next->value);
    Payload<HouseAccessRecord>(list).permissions.groupPermissions.Set(1, 2);
    ASSERT_EQ(NativeStatus::Done, Call(0x07BD0001, {Handle(list)}));
    HousePermissions& copy = Payload<HousePermissions>(Result().AsInt());
    EXPECT_EQ(2u, copy.GetGroupPermissions(1));
    // The reference points into the object the native returned. Writing 9 there must leave the
    // record's own word at 2, which shows that the permissions were copied out.
    copy.groupPermissions.Set(1, 9);
    EXPECT_EQ(2u, Payload<HouseAccessRecord>(list).permissions.GetGroupPermissions(1));
}

} // namespace
