// Natives that get and set the members of game records, through a prepared call: the entity
// info record.
#include <utility>
#include <vector>

#include "GameNativeFixture.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/LinkedObjectRecord.h"
#include "game/client/scriptglue/natives/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// Checks that each getter and setter of the entity info record reaches its own member, and that
// maps, lists and texts cross the call as copies. Tests act through natives and look at the record
// directly through Payload, so a fault in a setter cannot be hidden by its getter.
class RecordMemberNatives : public GameNativeFixture {
public:
    // The base SetUp calls this after emptying the game table and before the interpreter starts.
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    std::int32_t RunInt(NativeId id, const Slots& slots)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        return Result().AsInt();
    }
    void Run(NativeId id, const Slots& slots)
    {
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }
    // Sets every word through its setter, each to its own value, then reads them all back, so
    // a setter and getter that reach different members show.
    void CheckWordPairs(ScriptHandle record, const std::vector<std::pair<NativeId, NativeId>>& pairs)
    {
        // Every setter runs before the first getter, so a later setter that overwrites an earlier
        // member is caught. Eight pairs use the values 100 to 107, and the count restarts so that
        // each getter meets its own setter's value.
        std::int32_t value = 100;
        for (const auto& [set, get] : pairs) Run(set, {Handle(record), Int(value++)});
        value = 100;
        for (const auto& [set, get] : pairs) EXPECT_EQ(value++, RunInt(get, {Handle(record)})) << std::hex << get;
    }
};

// Equals 0x095D, the upper 16 bits of the native ids used below.
constexpr std::uint32_t kInfoType = 2397;

TEST_F(RecordMemberNatives, entityInfoWordsEachKeepTheirOwnValue)
{
    const ScriptHandle r = NewEmpty(kInfoType);
    CheckWordPairs(r, {{0x095D0006, 0x095D000B}, {0x095D000F, 0x095D0011}, {0x095D0010, 0x095D0012},
                       {0x095D0013, 0x095D0014}, {0x095D001C, 0x095D001E}, {0x095D001B, 0x095D001D},
                       {0x095D0015, 0x095D0016}, {0x095D0027, 0x095D0028}});
    // Written straight into the record, so these two getters are tested without a setter.
    Payload<LinkedObjectRecord>(r).object = 0x1122334455667788ull;
    Payload<LinkedObjectRecord>(r).word1 = 9;
    ASSERT_EQ(NativeStatus::Done, Call(0x095D0003, {Handle(r)}));
    EXPECT_EQ(0x1122334455667788ull, Result64());
    EXPECT_EQ(9, RunInt(0x095D0004, {Handle(r)}));
    // A receiver of another type is refused before the frame changes.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0006, {Handle(NewEmpty(3461)), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(RecordMemberNatives, entityInfoMapsAndListAreCopiesBothWays)
{
    const ScriptHandle r = NewEmpty(kInfoType);
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000C, {Handle(r)}));
    // A new record hands out an empty map, not a null handle.
    EXPECT_EQ(0u, Payload<InterpHashMap11>(Result().AsInt()).Count());

    const ScriptHandle given = NewEmpty(11);
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(1u, 5u));
    Run(0x095D0007, {Handle(r), Handle(given)});
    // Changes the source after the call. The record must keep 1 -> 5 and must not see 1 -> 6 or
    // the new key 2.
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(1u, 6u));
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(2u, 7u));
    // A reference into the record, so the checks further down see its current state.
    const WordHashTable& tableA = Payload<LinkedObjectRecord>(r).tableA;
    EXPECT_EQ(1u, tableA.Count());
    EXPECT_EQ(5u, *tableA.FindValue(1u));
    // The copy takes over the bucket count too, not just the entries.
    EXPECT_EQ(Payload<InterpHashMap11>(given).BucketCount(), tableA.BucketCount());
    EXPECT_EQ(0u, Payload<LinkedObjectRecord>(r).tableB.Count());

    ASSERT_EQ(NativeStatus::Done, Call(0x095D000C, {Handle(r)}));
    InterpHashMap11& out = Payload<InterpHashMap11>(Result().AsInt());
    ASSERT_EQ(1u, out.Count());
    // The getter's map is separate as well: storing 8 in it leaves the record at 5.
    ASSERT_TRUE(out.Set(1u, 8u));
    EXPECT_EQ(5u, *tableA.FindValue(1u));
    Run(0x095D0008, {Handle(r), Handle(given)});
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000D, {Handle(r)}));
    // The second table takes both entries that the source map holds by now, while the first one
    // was set when it had one.
    EXPECT_EQ(2u, Payload<InterpHashMap11>(Result().AsInt()).Count());

    const ScriptHandle list = NewEmpty(25);
    // The repeated 4 is kept and so is the order: three entries come back, with 9 last.
    for (const std::uint32_t v : {4u, 4u, 9u}) ASSERT_TRUE(Payload<InterpWordList>(list).PushBack(v));
    Run(0x095D0009, {Handle(r), Handle(list)});
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000E, {Handle(r)}));
    const InterpWordList& back = Payload<InterpWordList>(Result().AsInt());
    ASSERT_EQ(3u, back.Count());
    EXPECT_EQ(9u, back.Head()->next->next->value);
    // A word list (type 25) is refused where the hash map (type 11) is wanted.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0007, {Handle(r), Handle(list)}));
}

TEST_F(RecordMemberNatives, entityInfoValuesAndNameAreCopied)
{
    const ScriptHandle r = NewEmpty(kInfoType);
    ASSERT_EQ(NativeStatus::Done, Call(0x095D0026, {Handle(r)}));
    // On a new record the value getter still answers an object, one that is not bound.
    EXPECT_FALSE(Payload<PropertyValue>(Result().AsInt()).IsBound());
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000A, {Handle(r)}));
    EXPECT_TRUE(Payload<StringInfo>(Result().AsInt()) == StringInfo());

    StringInfo name;
    name.SetLiteral(RefWString(u"Thane"), false);
    Run(0x095D0005, {Handle(r), Handle(NewValue(interp_natives::kStringInfoType, name))});
    EXPECT_TRUE(Payload<LinkedObjectRecord>(r).name == name);
    // This setter refuses the null handle, and the next one refuses a text object.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0025, {Handle(r), Handle(-1)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0020, {Handle(r), Handle(NewValue(interp_natives::kStringInfoType, name))}));
}

} // namespace
