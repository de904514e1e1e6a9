// Natives that get and set the members of game records, through a prepared call: the entity
// info record and the small game records.
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// Fixture for the record member tests. SmallRecordNatives derives from it, so the one registration
// override serves both groups of tests.
class RecordMemberNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    // Sets every word through its setter, each to its own value, then reads them all back, so
    // a setter and getter that reach different members show.
    void CheckWordPairs(ScriptHandle record, const std::vector<std::pair<NativeId, NativeId>>& pairs)
    {
        // Values count up from 100 in the order of the pairs, so eight pairs use 100 to 107. All
        // setters run before the first read: if two of them shared a member, the earlier getter
        // would return the later value. The second loop must restart at 100 and keep the same
        // order.
        std::int32_t value = 100;
        for (const auto& [set, get] : pairs) Run(set, {Handle(record), Int(value++)});
        value = 100;
        for (const auto& [set, get] : pairs) EXPECT_EQ(value++, RunInt(get, {Handle(record)})) << std::hex << get;
    }
};

// Class number of the record, equal to 0x95D, the upper half of its native ids.
constexpr std::uint32_t kMemberInfoType = 2397;

TEST_F(RecordMemberNatives, entityInfoWordsEachKeepTheirOwnValue)
{
    const ScriptHandle r = NewEmpty(kMemberInfoType);
    // The setter and getter ids do not pair up in sequence: 0x095D001C goes with 0x095D001E, and
    // 0x095D001B with 0x095D001D. Keep the pairs as they are when adding rows.
    CheckWordPairs(r, {{0x095D0006, 0x095D000B}, {0x095D000F, 0x095D0011}, {0x095D0010, 0x095D0012},
                       {0x095D0013, 0x095D0014}, {0x095D001C, 0x095D001E}, {0x095D001B, 0x095D001D},
                       {0x095D0015, 0x095D0016}, {0x095D0027, 0x095D0028}});
    // These two members are written in the record directly because only their getters are tested
    // here. The 9 lies outside 100 to 107, so it cannot be a leftover of the word check.
    Payload<LinkedObjectRecord>(r).object = 0x1122334455667788ull;
    Payload<LinkedObjectRecord>(r).word1 = 9;
    ASSERT_EQ(NativeStatus::Done, Call(0x095D0003, {Handle(r)}));
    EXPECT_EQ(0x1122334455667788ull, Result64());
    EXPECT_EQ(9, RunInt(0x095D0004, {Handle(r)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0006, {Handle(NewEmpty(3461)), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(RecordMemberNatives, entityInfoMapsAndListAreCopiesBothWays)
{
    const ScriptHandle r = NewEmpty(kMemberInfoType);
    // A new record must still answer with a real map object, one that is empty, since its count is
    // read through the returned handle.
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000C, {Handle(r)}));
    EXPECT_EQ(0u, Payload<InterpHashMap11>(Result().AsInt()).Count());

    const ScriptHandle given = NewEmpty(11);
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(1u, 5u));
    Run(0x095D0007, {Handle(r), Handle(given)});
    // Both changes come after the map was given to the record. The record must still hold one
    // entry, key 1 with value 5, which proves the setter copied the map.
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(1u, 6u));
    ASSERT_TRUE(Payload<InterpHashMap11>(given).Set(2u, 7u));
    // A reference to the record's own table, so the later check through it sees the current state
    // and not a snapshot.
    const WordHashTable& tableA = Payload<LinkedObjectRecord>(r).tableA;
    EXPECT_EQ(1u, tableA.Count());
    EXPECT_EQ(5u, *tableA.FindValue(1u));
    EXPECT_EQ(Payload<InterpHashMap11>(given).BucketCount(), tableA.BucketCount());
    // The other table must stay empty: 0x095D0007 may write only tableA, and 0x095D0008 fills this
    // one further down.
    EXPECT_EQ(0u, Payload<LinkedObjectRecord>(r).tableB.Count());

    ASSERT_EQ(NativeStatus::Done, Call(0x095D000C, {Handle(r)}));
    InterpHashMap11& out = Payload<InterpHashMap11>(Result().AsInt());
    ASSERT_EQ(1u, out.Count());
    // Writing to the returned map tests the other direction. The record keeps 5 for key 1, so the
    // getter hands out a copy as well.
    ASSERT_TRUE(out.Set(1u, 8u));
    EXPECT_EQ(5u, *tableA.FindValue(1u));
    // The given map now holds keys 1 and 2, so this getter must report 2 while tableA still has
    // one entry. That keeps the two setter and getter pairs apart.
    Run(0x095D0008, {Handle(r), Handle(given)});
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000D, {Handle(r)}));
    EXPECT_EQ(2u, Payload<InterpHashMap11>(Result().AsInt()).Count());

    const ScriptHandle list = NewEmpty(25);
    // The repeated 4 shows that duplicates survive the copy, and the 9 at the end shows that order
    // does. The count of 3 is asserted first because the check below follows two next pointers.
    for (const std::uint32_t v : {4u, 4u, 9u}) ASSERT_TRUE(Payload<InterpWordList>(list).PushBack(v));
    Run(0x095D0009, {Handle(r), Handle(list)});
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000E, {Handle(r)}));
    const InterpWordList& back = Payload<InterpWordList>(Result().AsInt());
    ASSERT_EQ(3u, back.Count());
    EXPECT_EQ(9u, back.Head()->next->next->value);
    // A list is refused where a map is required, although both are containers of words.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0007, {Handle(r), Handle(list)}));
}

TEST_F(RecordMemberNatives, entityInfoValuesAndNameAreCopied)
{
    const ScriptHandle r = NewEmpty(kMemberInfoType);
    // Getters on a record whose members were not set must still return objects: an unbound
    // property value here, and a default text below.
    ASSERT_EQ(NativeStatus::Done, Call(0x095D0026, {Handle(r)}));
    EXPECT_FALSE(Payload<PropertyValue>(Result().AsInt()).IsBound());
    ASSERT_EQ(NativeStatus::Done, Call(0x095D000A, {Handle(r)}));
    EXPECT_TRUE(Payload<StringInfo>(Result().AsInt()) == StringInfo());

    StringInfo name;
    name.SetLiteral(RefWString(u"Thane"), false);
    Run(0x095D0005, {Handle(r), Handle(NewValue(interp_natives::kStringInfoType, name))});
    EXPECT_TRUE(Payload<LinkedObjectRecord>(r).name == name);
    // Two kinds of bad argument: a handle of -1, and a handle to an object of the wrong class.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0025, {Handle(r), Handle(-1)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0020, {Handle(r), Handle(NewValue(interp_natives::kStringInfoType, name))}));
}

} // namespace

namespace {

using namespace game_native_test;

class SmallRecordNatives : public RecordMemberNatives {
public:
    // Reads the latest result as a handle to a string object, so it is valid only directly after a
    // call that returned one. The text is copied into a u16string to compare with a literal.
    std::u16string TextResult() const { return std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()); }
};

TEST_F(SmallRecordNatives, battleTimesAndDescription)
{
    const ScriptHandle r = NewEmpty(3346);
    Run(0x0D120002, {Handle(r), Int(2)});
    Run(0x0D120004, {Handle(r), Int(1)});
    // A time is passed as a double, and the getter's 64-bit result has to be turned back from bits
    // before comparing. The tag is checked too, because the bits alone would not tell a time from
    // another 64-bit value.
    Run(0x0D120007, Slots{Handle(r)} + Double(1.5));
    ASSERT_EQ(NativeStatus::Done, Call(0x0D120005, {Handle(r)}));
    EXPECT_EQ(1.5, BitsToDouble(Result64()));
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Time), static_cast<std::uint32_t>(Result().tag));
    // The description puts the earlier calls together: state 2, winning team 1 and start time 1.5.
    // The end time was not set, so it prints the -1 that a new record holds.
    ASSERT_EQ(NativeStatus::Done, Call(0x0D12000D, {Handle(r)}));
    // No enumeration names are loaded: both values print as unknown.
    EXPECT_EQ(u"MPBattleData:\n  State: <Unknown value> [0x00000002]\n  Winning Team: <Unknown value> [0x00000001]"
              u"\n  Start Time: 1.500000\n  End Time: -1.000000\n",
              TextResult());
}

TEST_F(SmallRecordNatives, targetsCompareKindAndId)
{
    const ScriptHandle a = NewEmpty(3740), b = NewEmpty(3740);
    // Both targets get the same id and differ only in kind, 3 against 4, so an equal answer would
    // mean that the kind is ignored. Setting the second to kind 3 then makes them equal.
    Run(0x0E9C0003, Slots{Handle(a), Int(3)} + Id(0xFF));
    Run(0x0E9C0003, Slots{Handle(b), Int(4)} + Id(0xFF));
    EXPECT_EQ(0, RunInt(0x0E9C0007, {Handle(a), Handle(b)}));
    Run(0x0E9C0003, Slots{Handle(b), Int(3)} + Id(0xFF));
    EXPECT_EQ(1, RunInt(0x0E9C0007, {Handle(a), Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E9C0006, {Handle(a)}));
    EXPECT_EQ(0xFFu, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x0E9C0008, {Handle(a)}));
    // The kind is printed with eight hex digits and the id with sixteen, joined by @, so 0xFF is
    // padded with zeros on the left.
    EXPECT_EQ(u"<Unknown value> [0x00000003]@0x00000000000000FF", TextResult());
    EXPECT_EQ(NativeStatus::Error, Call(0x0E9C0007, {Handle(a), Handle(NewEmpty(3346))}));
}

TEST_F(SmallRecordNatives, timeValuesFlagsTakeAnyNonZeroWord)
{
    const ScriptHandle r = NewEmpty(1990);
    // The flag is given 2 and must read back as 1: it is stored as true, not as the word passed
    // in.
    Run(0x07C60011, {Handle(r), Int(2)});
    EXPECT_EQ(1, RunInt(0x07C60012, {Handle(r)}));
    const std::pair<NativeId, NativeId> times[] = {{0x07C60003, 0x07C60004}, {0x07C60005, 0x07C60006}, {0x07C60019, 0x07C6001A}};
    double t = 10.0;
    // The three times are 10, 11 and 12, all stored before the first one is read, so setters
    // sharing a member would show. The counter is reset before the reading loop.
    for (const auto& [set, get] : times) Run(set, Slots{Handle(r)} + Double(t++));
    t = 10.0;
    for (const auto& [set, get] : times) {
        ASSERT_EQ(NativeStatus::Done, Call(get, {Handle(r)}));
        EXPECT_EQ(t++, BitsToDouble(Result64()));
    }
    // Set in the record directly, so that the getter is tested without relying on a setter.
    Payload<TimedEntryRecord>(r).d = 6;
    EXPECT_EQ(6, RunInt(0x07C60016, {Handle(r)}));
}

TEST_F(SmallRecordNatives, pairListReadsOnlyBelowItsCount)
{
    const ScriptHandle list = NewEmpty(2049);
    const ScriptHandle pair = NewEmpty(2050);
    Run(0x08020002, {Handle(pair), Int(5)});
    Run(0x08020004, {Handle(pair), Int(6)});
    EXPECT_EQ(6, RunInt(0x08020003, {Handle(pair)}));
    Run(0x08010003, {Handle(list), Handle(pair)});
    const ScriptHandle out = NewEmpty(2050);
    // A marker value. It must still be there after the refused reads, which shows that a failed
    // read leaves the output pair alone.
    Run(0x08020002, {Handle(out), Int(77)});
    // The list holds one pair, so 1 is the first index past the end. The negative index must be
    // refused too, and must not wrap round to some entry. Each of these calls succeeds as a native
    // but returns 0.
    for (const std::int32_t index : {1, -1, 1000})
        EXPECT_EQ(0, RunInt(0x08010004, {Handle(list), Int(index), Handle(out)})) << index;
    EXPECT_EQ(77u, Payload<ValuePair>(out).first);
    EXPECT_EQ(1, RunInt(0x08010004, {Handle(list), Int(0), Handle(out)}));
    EXPECT_EQ(5u, Payload<ValuePair>(out).first);
    // After clearing, index 0 is out of range as well, so the read that returned 1 a moment ago
    // now returns 0.
    Run(0x08010002, {Handle(list)});
    EXPECT_EQ(0, RunInt(0x08010004, {Handle(list), Int(0), Handle(out)}));

    const ScriptHandle entries = NewEmpty(2031);
    const ScriptHandle entry = NewEmpty(2032);
    // The id is set on the entry before the entry is added, and must arrive in the list's own
    // element.
    Run(0x07F00012, Slots{Handle(entry)} + Id(9));
    Run(0x07EF0003, {Handle(entries), Handle(entry)});
    ASSERT_EQ(1u, Payload<PropertyEntryArray>(entries).Count());
    EXPECT_EQ(9u, Payload<PropertyEntryArray>(entries).items[0].targetId);
    EXPECT_EQ(NativeStatus::Error, Call(0x07EF0003, {Handle(entries), Handle(pair)}));
}

TEST_F(SmallRecordNatives, pairAndItemSlotKeepTheirIdAndWordPair)
{
    const ScriptHandle pair = NewEmpty(2050);
    // A pair that was given no id reads as the invalid instance id.
    ASSERT_EQ(NativeStatus::Done, Call(0x08020005, {Handle(pair)}));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64());
    Run(0x08020006, Slots{Handle(pair)} + Id(0x0600000000000003));
    ASSERT_EQ(NativeStatus::Done, Call(0x08020005, {Handle(pair)}));
    EXPECT_EQ(0x0600000000000003u, Result64());
    // Storing the 64-bit id must not spill into the neighbouring word.
    EXPECT_EQ(0u, Payload<ValuePair>(pair).first);

    const ScriptHandle item = NewEmpty(2567);
    Payload<ItemSlotRecord>(item).owner = 0x0700000000000004;
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070004, {Handle(item)}));
    EXPECT_EQ(0x0700000000000004u, Result64());
    // One call stores both words in argument order. The negative value keeps its bit pattern, so
    // -2 is held as 0xFFFFFFFE.
    Run(0x0A070003, {Handle(item), Int(8), Int(-2)});
    EXPECT_EQ(8u, Payload<ItemSlotRecord>(item).wordPair[0]);
    EXPECT_EQ(static_cast<std::uint32_t>(-2), Payload<ItemSlotRecord>(item).wordPair[1]);
    EXPECT_EQ(NativeStatus::Error, Call(0x0A070003, {Handle(pair), Int(1), Int(2)}));
}

TEST_F(SmallRecordNatives, selectionAddsEachPlayerOnce)
{
    const ScriptHandle r = NewEmpty(2745);
    // The return value tells whether the player was added: 1 the first time, 0 for the repeat. The
    // count read afterwards must therefore still be 1.
    EXPECT_EQ(1, RunInt(0x0AB9000B, Slots{Handle(r)} + Id(42)));
    EXPECT_EQ(0, RunInt(0x0AB9000B, Slots{Handle(r)} + Id(42)));
    EXPECT_EQ(1, RunInt(0x0AB90003, {Handle(r)}));
    Run(0x0AB90002, {Handle(r), Int(12)});
    EXPECT_EQ(12, RunInt(0x0AB90001, {Handle(r)}));
    // This native takes no value besides the receiver, and calling it is what raises the ready
    // flag.
    Run(0x0AB9000A, {Handle(r)});
    EXPECT_TRUE(Payload<EncounterSelection>(r).ready);
}

} // namespace
