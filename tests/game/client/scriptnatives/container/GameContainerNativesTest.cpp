// The game containers and small records through their natives: the map-notes bit set, key
// counters, id arrays, targets, timed tables, word records, local time, text pairs and named
// record lists. Script-supplied bit numbers, indices and sizes that are negative are refused.
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/RecordArrays.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"

namespace {

using namespace game_record_test;

// Each test creates script objects by type number, calls natives by numeric id, and checks the
// outcome either through the native's own answer or by looking straight into the object's payload.
// Ask yields an integer answer, while Call yields a status and leaves any value to be fetched
// through Result. Payload references are often taken once near the top of a test and read again
// after later calls, so they show changes made in place. Within a test the steps build on each
// other, so their order matters. The class adds nothing to its base and gives the suite its name.
class GameContainerNatives : public GameRecordNativeFixture {};

TEST_F(GameContainerNatives, mapNotesRefuseBitsOutsideTheSetNegativeOnesIncluded)
{
    // The reference is taken before any native runs, so the byte checks after the loop see what
    // the calls wrote.
    const ScriptHandle notes = NewEmpty(407);
    const auto& bytes = Payload<DiscoveredMapNotes>(notes).bytes;
    // The set holds 2048 bits, numbered 0 to 2047. 2048 is thus the first number past the end and
    // 2047 the last one accepted.
    const std::pair<std::int32_t, bool> cases[] = {{2048, false}, {-1, false}, {-2048, false}, {2047, true}, {0, true}};
    for (const auto& [bit, accepted] : cases) {
        SCOPED_TRACE(bit);
        // The marking native runs before the query, so for a refused bit the second answer also
        // shows that nothing was recorded under that number.
        EXPECT_EQ(accepted ? 1 : 0, Ask(0x01970002, notes, {Int(bit)}));
        EXPECT_EQ(accepted ? 1 : 0, Ask(0x01970001, notes, {Int(bit)}));
    }
    // Bit 2047 lives in byte 2047 / 8 = 255 at position 2047 % 8 = 7, which is the mask 0x80.
    // Comparing the whole byte also shows that no neighbouring bit was set by a refused number.
    EXPECT_EQ(0x80, bytes[255]);
    EXPECT_EQ(0x01, bytes[0]);
    // This native empties the set, so the bit that answered 1 in the loop now answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x01970003, {Handle(notes)}));
    EXPECT_EQ(0, Ask(0x01970001, notes, {Int(2047)}));
}

TEST_F(GameContainerNatives, mapNotesDebugTextListsSetBitsFromOne)
{
    const ScriptHandle notes = NewEmpty(407);
    Payload<DiscoveredMapNotes>(notes).MarkDiscovered(0);
    Payload<DiscoveredMapNotes>(notes).MarkDiscovered(5);
    ASSERT_EQ(NativeStatus::Done, Call(0x01970004, {Handle(notes)}));
    // Bits 0 and 5 are both marked, yet only 5 is printed, because the listing starts at bit 1.
    EXPECT_EQ(u"***** Discovered Map Notes *****\n\n5: \n", StringOf(Result().AsInt()));
}

TEST_F(GameContainerNatives, keyCountersSaturateInsteadOfWrapping)
{
    const ScriptHandle counter = NewEmpty(403);
    CounterTable& t = Payload<CounterTable>(counter);
    // Adding to a key that is already present accumulates: 3 and then 2 under key 7 make 5.
    ASSERT_EQ(NativeStatus::Done, Call(0x01930001, {Handle(counter), Int(7), Int(3)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01930001, {Handle(counter), Int(7), Int(2)}));
    // 5 + 0xFFFFFFFF wraps around to 4, below the old count: the entry stays as it was.
    ASSERT_EQ(NativeStatus::Done, Call(0x01930001, {Handle(counter), Int(7), Int(-1)}));
    std::uint32_t count = 0;
    ASSERT_TRUE(t.Find(7, count));
    EXPECT_EQ(5u, count);
    // The result is a separate map object built from the counts. It takes over the bucket count of
    // the table instead of a fixed default.
    ASSERT_EQ(NativeStatus::Done, Call(0x01930002, {Handle(counter)}));
    const auto& map = Payload<InterpHashMap11>(Result().AsInt());
    EXPECT_EQ(1u, map.Count());
    EXPECT_EQ(t.counts.BucketCount(), map.BucketCount());
    // Clearing acts on the counter itself, which the reference taken at the start shows.
    ASSERT_EQ(NativeStatus::Done, Call(0x01930003, {Handle(counter)}));
    EXPECT_EQ(0u, t.counts.Count());
}

TEST_F(GameContainerNatives, keyedListsTakeCopiesOfTheWordListsAndSkipOtherHandles)
{
    const ScriptHandle r = NewEmpty(402);
    InterpWordList words;
    words.PushBack(7);
    words.PushBack(8);
    const ScriptHandle list = NewValue(25, words);
    HandleBuffer handles;
    // Of the three handles only the first names a word list. The -1 and the handle of another type
    // are passed over without failing the call, which leaves one list in the entry.
    handles.values.Add(list);
    handles.values.Add(-1);
    handles.values.Add(NewEmpty(402));
    const ScriptHandle array = NewValue(176, handles);
    ASSERT_EQ(NativeStatus::Done, Call(0x01920001, {Handle(r), Int(5), Int(6), Handle(array)}));
    Payload<InterpWordList>(list).PushBack(9); // the entry holds its own copy
    const auto& entries = Payload<KeyedListArray>(r).entries;
    ASSERT_EQ(1u, entries.Count());
    EXPECT_EQ(5u, entries[0].key);
    EXPECT_EQ(6u, entries[0].tag);
    ASSERT_EQ(1u, entries[0].lists.Count());
    // The count is 2 and not 3, because the 9 was pushed to the script's list after the entry had
    // been made.
    EXPECT_EQ(2u, entries[0].lists[0].Count());
    // Inside the array a wrong handle is skipped, but a wrong handle in place of the array itself
    // is an error, and no entry is added for it.
    EXPECT_EQ(NativeStatus::Error, Call(0x01920001, {Handle(r), Int(5), Int(6), Handle(list)})) << "not an array";
    EXPECT_EQ(1u, entries.Count());
    ASSERT_EQ(NativeStatus::Done, Call(0x01920002, {Handle(r)}));
    EXPECT_EQ(0u, Payload<KeyedListArray>(r).entries.Count());
}

TEST_F(GameContainerNatives, idArraysRefuseNegativeSizesAndIndices)
{
    const ScriptHandle array = NewEmpty(401);
    IdValueArray& a = Payload<IdValueArray>(array);
    ASSERT_EQ(NativeStatus::Done, Call(0x01910003, {Handle(array), Int(2)}));
    // A negative size is ignored, not reported: the status is still Done and the two entries
    // remain.
    ASSERT_EQ(NativeStatus::Done, Call(0x01910003, {Handle(array), Int(-1)}));
    EXPECT_EQ(2u, a.Count());
    // The slots are the array, the index, the id and then the 64-bit value, which is appended
    // separately because it takes two slots.
    ASSERT_EQ(NativeStatus::Done, Call(0x01910005, Slots{Handle(array), Int(1), Int(9)} + Int64(0x0200000000000005)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01910005, Slots{Handle(array), Int(-1), Int(8)} + Int64(1)));
    // Entry 0 is checked since the write at index -1 must not land in the array's first element.
    EXPECT_EQ(0u, a.entries[0].value);

    // The marker -7 makes untouched output locals recognisable, as a lookup that wrote zeros on
    // failure would be noticed.
    Local(0) = InterpValue::MakeInt(-7);
    Local(1) = InterpValue::MakeInt(-7);
    Local(2) = InterpValue::MakeInt(-7);
    // A lookup outside the array also ends with Done, and both outputs keep the marker.
    ASSERT_EQ(NativeStatus::Done, Call(0x01910006, Slots{Handle(array), Int(-1)} + Ref(0) + Ref(1)));
    EXPECT_EQ(-7, Local(0).AsInt());
    EXPECT_EQ(-7, Local(1).AsInt());
    // The 64-bit output starts at local 1 and runs on into local 2, so three locals are prepared
    // for two references.
    ASSERT_EQ(NativeStatus::Done, Call(0x01910006, Slots{Handle(array), Int(1)} + Ref(0) + Ref(1)));
    EXPECT_EQ(9, Local(0).AsInt());
    EXPECT_EQ(0x0200000000000005u, ReadTwoSlotBits(&Local(1)));
}

TEST_F(GameContainerNatives, targetsHoldAnIdOrADataIdButNotBoth)
{
    const ScriptHandle target = NewEmpty(432);
    // A target that has been given neither kind of id answers 0 here, and answers 1 further down
    // once it holds one.
    EXPECT_EQ(0, Ask(0x01B00008, target));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B00003, {Handle(target), Int(0x70000010)}));
    // The target already has the 32-bit id, so this 64-bit one is dropped with status Done. The
    // next two answers show that the first id stayed and the second was not taken.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B00002, Slots{Handle(target)} + Int64(0x0200000000000001)));
    EXPECT_EQ(1, Ask(0x01B00005, target));
    EXPECT_EQ(0, Ask(0x01B00004, target));
    // After the target is cleared, the same 64-bit id that was dropped before is accepted.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B00001, {Handle(target)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B00002, Slots{Handle(target)} + Int64(0x0200000000000001)));
    EXPECT_EQ(1, Ask(0x01B00004, target));
    EXPECT_EQ(1, Ask(0x01B00008, target));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B0000B, Slots{Handle(target)} + Int64(0x0200000000000001) + Slots{Int(3)}));
    EXPECT_EQ(1, Ask(0x01B0000A, target));
}

TEST_F(GameContainerNatives, timedTablesKeepATimeAFlagAndAKeyedTable)
{
    const ScriptHandle timed = NewEmpty(453);
    // No time has been set yet, so the answer is 0. It becomes 1 after the next call.
    EXPECT_EQ(0, Ask(0x01C50003, timed));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C50002, {Handle(timed), Float(5.0f)}));
    EXPECT_EQ(1, Ask(0x01C50003, timed));
    EXPECT_EQ(1, Ask(0x01C50005, timed, Ref(0)));
    // The time comes back as a double spread over locals 0 and 1. It is compared with the stored
    // deadline, not with the 5.0 that was passed in.
    EXPECT_EQ(Payload<ScorePad>(timed).deadline, BitsToDouble(ReadTwoSlotBits(&Local(0))));

    // The flag is set with 4 and answers 1, so a nonzero argument reads back as plain true.
    ASSERT_EQ(NativeStatus::Done, Call(0x01C50007, {Handle(timed), Int(4)}));
    EXPECT_EQ(1, Ask(0x01C50006, timed));
    EXPECT_EQ(1, Ask(0x01C5000B, timed, {Int(3), Int(10)}));
    // This native adds to the stored value: key 3 goes from 10 to 10 - 4 = 6. For key 8, which is
    // absent, it creates the entry with the amount given, 2.
    EXPECT_EQ(1, Ask(0x01C5000C, timed, {Int(3), Int(-4)}));
    EXPECT_EQ(1, Ask(0x01C5000C, timed, {Int(8), Int(2)}));
    EXPECT_EQ(6, Ask(0x01C50008, timed, {Int(3)}));
    EXPECT_EQ(2, Ask(0x01C50008, timed, {Int(8)}));
    // A missing key reads as 0, so this answer alone can't tell a missing key from a stored zero.
    // The native with an output reference, used below, can.
    EXPECT_EQ(0, Ask(0x01C50008, timed, {Int(9)}));

    // The local starts as a handle holding 55 so that the effect of a failed lookup on its tag and
    // on its value can be told apart.
    Local(2) = InterpValue::Make(55, InterpTag::Handle);
    EXPECT_EQ(0, Ask(0x01C50009, timed, Slots{Int(9)} + Ref(2)));
    EXPECT_EQ(55, Local(2).AsInt());
    // Even when the key is missing the local is retagged as an integer, while its bits stay 55.
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Local(2).tag);
    EXPECT_EQ(1, Ask(0x01C50009, timed, Slots{Int(3)} + Ref(2)));
    EXPECT_EQ(6, Local(2).AsInt());

    const ScriptHandle copy = NewEmpty(453);
    // The first handle is the destination. The copy has a table of its own: removing key 8 from
    // the source leaves it in the copy.
    ASSERT_EQ(NativeStatus::Done, Call(0x01C50001, {Handle(copy), Handle(timed)}));
    EXPECT_EQ(1, Ask(0x01C5000A, copy, {Int(8)}));
    // Removal answers 1 when the key was there and 0 when it was not, hence the two different
    // answers to the same call.
    EXPECT_EQ(1, Ask(0x01C5000E, timed, {Int(8)}));
    EXPECT_EQ(0, Ask(0x01C5000E, timed, {Int(8)}));
    EXPECT_EQ(1, Ask(0x01C5000A, copy, {Int(8)}));

    // The keys are appended after whatever the script list held, and that counts for the answer.
    InterpWordList held;
    held.PushBack(99);
    const ScriptHandle keys = NewValue(25, held);
    EXPECT_EQ(1, Ask(0x01C5000D, copy, {Handle(keys)}));
    const InterpWordList& got = Payload<InterpWordList>(keys);
    // The list held 99 and the copy has keys 3 and 8, which makes three values with 99 still at
    // the head.
    ASSERT_EQ(3u, got.Count());
    EXPECT_EQ(99u, got.Head()->value);
    // An empty table adds nothing, yet the answer is 1 because the list already holds three
    // values. Only an empty table with an empty list gives 0.
    EXPECT_EQ(1, Ask(0x01C5000D, NewEmpty(453), {Handle(keys)}));
    EXPECT_EQ(3u, got.Count());
    EXPECT_EQ(0, Ask(0x01C5000D, NewEmpty(453), {Handle(NewEmpty(25))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01C5000D, {Handle(copy), Handle(timed)})) << "not a list";
}

TEST_F(GameContainerNatives, wordRecordsTextPairsAndLocalTime)
{
    const ScriptHandle words = NewEmpty(459);
    ASSERT_EQ(NativeStatus::Done, Call(0x01CB0001, {Handle(words), Int(1), Int(2), Int(3), Int(9), Int(4)}));
    EXPECT_EQ(1, Ask(0x01CB0005, words));
    EXPECT_EQ(2, Ask(0x01CB0003, words));
    // The last argument, 4, lands in word4, not the 9 that stands fourth in the call.
    EXPECT_EQ(4u, Payload<ScriptRecord459>(words).word4);

    const ScriptHandle pair = NewEmpty(388);
    ASSERT_EQ(NativeStatus::Done,
              Call(0x01840002, {Handle(pair), Int(1), Handle(NewText(u"a")), Handle(NewText(u"b")), Int(2)}));
    // The shorter form replaces the id, the first text and the value, and the second text given
    // before does not survive as a literal.
    ASSERT_EQ(NativeStatus::Done, Call(0x01840001, {Handle(pair), Int(5), Handle(NewText(u"c")), Int(6)}));
    const ScriptTextEntry& p = Payload<ScriptTextEntry>(pair);
    EXPECT_EQ(5u, p.id);
    EXPECT_EQ(u"c", std::u16string(p.text.GetRawLiteral().GetView()));
    EXPECT_FALSE(p.secondText.IsLiteral());
    EXPECT_EQ(6u, p.value);

    // The conversion is to local time, so the zone is pinned to UTC to keep the expected hour and
    // day the same on each machine.
    ScopedTimeZone utc("UTC");
    const ScriptHandle time = NewEmpty(465);
    // One day is 86400 seconds and 3661 is 3600 + 60 + 1, so the moment is 01:01:01 on the second
    // day after the epoch began.
    ASSERT_EQ(NativeStatus::Done, Call(0x01D1000A, {Handle(time), Int(86400 + 3661)}));
    const CalendarTime& t = Payload<CalendarTime>(time);
    EXPECT_EQ(1, t.seconds);
    EXPECT_EQ(1, t.minutes);
    EXPECT_EQ(1, t.hours);
    EXPECT_EQ(2, t.dayOfMonth);
    EXPECT_EQ(70, t.yearsSince1900);
    // Days of the week count from Sunday as 0, which makes Friday 5.
    EXPECT_EQ(5, t.dayOfWeek); // 2 January 1970 was a Friday
    EXPECT_EQ(0, Ask(0x01D10009, time));
}

TEST_F(GameContainerNatives, namedRecordListsIgnoreIndicesOutsideTheList)
{
    const ScriptHandle list = NewEmpty(1961);
    const ScriptHandle record = NewEmpty(1960);
    Payload<NamedValue>(record).value = 0x70000042;
    ASSERT_EQ(NativeStatus::Done, Call(0x07A80004, {Handle(record), Handle(NewText(u"Bree"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x07A90003, {Handle(list), Handle(record)}));
    EXPECT_EQ(0x70000042, Ask(0x07A90006, list, {Int(0)}));
    // The list holds one record, so -1 and 1 are the nearest indices on either side of it. Both
    // answer 0 instead of failing.
    EXPECT_EQ(0, Ask(0x07A90006, list, {Int(-1)}));
    EXPECT_EQ(0, Ask(0x07A90006, list, {Int(1)}));
    // Renaming at an index outside the list does nothing and still ends with Done. The following
    // call, at index 0, takes effect.
    ASSERT_EQ(NativeStatus::Done, Call(0x07A90005, {Handle(list), Int(-1), Handle(NewText(u"x"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x07A90005, {Handle(list), Int(0), Handle(NewText(u"Archet"))}));
    const NamedValueArray& items = Payload<NamedValueArray>(list);
    EXPECT_EQ(u"Archet", std::u16string(items.items[0].name.GetRawLiteral().GetView()));
    ASSERT_EQ(NativeStatus::Done, Call(0x07A80003, {Handle(record)}));
    // The record keeps its own name after the list's item was renamed, so the list holds a copy
    // and not the script's object.
    EXPECT_EQ(u"Bree", LiteralOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x07A90002, {Handle(list)}));
    EXPECT_EQ(0u, items.Count());
}

TEST_F(GameContainerNatives, describedRecordsKeepThreeTextsAndTheirWordsApart)
{
    const ScriptHandle r = NewEmpty(1935);
    // Each pair is a setter followed by the getter for the same word.
    const std::pair<NativeId, NativeId> words[] = {{0x078F000C, 0x078F000B}, {0x078F000E, 0x078F000D},
                                                   {0x078F0010, 0x078F000F}};
    std::int32_t value = 11;
    // All three words (11, 12, 13) are written before any is read back, so two setters sharing one
    // field would show up as a wrong value in the second loop.
    for (const auto& [set, get] : words) ASSERT_EQ(NativeStatus::Done, Call(set, {Handle(r), Int(value++)}));
    value = 11;
    for (const auto& [set, get] : words) EXPECT_EQ(value++, Ask(get, r));
    // None of the three setters touches word1.
    EXPECT_EQ(0u, Payload<ScriptRecord1935>(r).word1);
    const std::pair<NativeId, NativeId> texts[] = {{0x078F0004, 0x078F0003}, {0x078F0006, 0x078F0005},
                                                   {0x078F0008, 0x078F0007}};
    const char16_t* names[] = {u"one", u"two", u"three"};
    // The texts follow the same pattern: write all three, then read all three.
    for (std::size_t i = 0; i < 3; ++i) ASSERT_EQ(NativeStatus::Done, Call(texts[i].first, {Handle(r), Handle(NewText(names[i]))}));
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(NativeStatus::Done, Call(texts[i].second, {Handle(r)}));
        EXPECT_EQ(names[i], LiteralOf(Result().AsInt()));
    }
}

TEST_F(GameContainerNatives, recordGroupsCountTheirDescribedRecords)
{
    const ScriptHandle group = NewEmpty(441);
    const ScriptHandle record = NewEmpty(1935);
    EXPECT_EQ(0, Ask(0x01B90007, group));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B90009, {Handle(group), Handle(record)}));
    EXPECT_EQ(1, Ask(0x01B90007, group));
    // The group's own handle is not a described record, so the call is an error by type.
    EXPECT_EQ(NativeStatus::Error, Call(0x01B90009, {Handle(group), Handle(group)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B90006, {Handle(group), Handle(NewText(u"Hunters"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B90005, {Handle(group)}));
    EXPECT_EQ(u"Hunters", LiteralOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B90008, {Handle(group)}));
    // The count drops back to 0, so the call before it removed the record added earlier.
    EXPECT_EQ(0, Ask(0x01B90007, group));
}

} // namespace
