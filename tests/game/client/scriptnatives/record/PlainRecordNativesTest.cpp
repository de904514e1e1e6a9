// Plain records through their natives: the words of class 1942 and their equality, the
// handlers shared with classes 411 and 408, and the fields of classes 406 and 408.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include <bit>

#include "engine/shared/entity/access/PlacedObject.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptRecord3461.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"

namespace {

using namespace game_record_test;

// Exercises natives of many small record types, checking both what a call answers and which field
// of the payload it touches. The usual path is to create a record by type number, call a writer
// and read the field directly, or to fill the field and call the reader. Several natives accept
// more than one record type, so tests also offer records of other types and expect an error.
// Larger groups of similar natives are driven from tables of ids and field accessors, with a new
// record for each row.
class PlainRecordNatives : public GameRecordNativeFixture {
public:
    // Several records share fields with the accessor table's natives.
    void RegisterNatives() override
    {
        // The fixture's own table is registered first, and the accessor table must then register
        // with an answer of 0.
        GameRecordNativeFixture::RegisterNatives();
        ASSERT_EQ(0u, RegisterGameRecordAccessorNatives());
    }
};

TEST_F(PlainRecordNatives, wordsOfClass1942AreSetAndReadInLayoutOrder)
{
    const ScriptHandle r = NewEmpty(1942);
    // The second number is the word's place in the layout, and 100 plus it is what gets stored.
    // Pair i has its id at word 5 + 2i and its value at 6 + 2i, so word 12 is pairs[3].value and
    // holds 112.
    const std::pair<NativeId, std::uint32_t> setters[] = {{0x07960016, 1}, {0x07960012, 5}, {0x07960014, 6},
                                                          {0x07960006, 7}, {0x0796000A, 9}, {0x0796000C, 10},
                                                          {0x0796000E, 11}, {0x07960010, 12}};
    for (const auto& [id, word] : setters) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(r), Int(static_cast<std::int32_t>(100 + word))}));
    }
    const ScriptRecord1942& v = Payload<ScriptRecord1942>(r);
    EXPECT_EQ(101u, v.idA);
    EXPECT_EQ(105u, v.pairs[0].id);
    EXPECT_EQ(106u, v.pairs[0].value);
    EXPECT_EQ(107u, v.pairs[1].id);
    EXPECT_EQ(112u, v.pairs[3].value);
    EXPECT_EQ(109, Ask(0x07960009, r));
    EXPECT_EQ(112, Ask(0x0796000F, r));
    EXPECT_EQ(0, Ask(0x07960017, r)); // data id 2 is the default
    // The opposite answer to the line above for the same untouched word.
    EXPECT_EQ(1, Ask(0x07960018, r));
}

TEST_F(PlainRecordNatives, everyWordOfClass1942HasItsReaderAndWriter)
{
    // (reader, writer, word in layout order): idB, word, the pairs second to fourth and first,
    // idA and word 13.
    const struct {
        NativeId get;
        NativeId set;
        // Null in the rows that name a pair; it must not be used unless the pair number is 0.
        std::uint32_t ScriptRecord1942::*field;
        std::uint32_t pair; // 0: field, else pair number 1 to 4, odd field = id
        bool value;
    } cases[] = {
        {0x07960001, 0x07960002, &ScriptRecord1942::idB, 0, false},
        {0x07960003, 0x07960004, &ScriptRecord1942::word, 0, false},
        {0x07960005, 0x07960006, nullptr, 2, false},
        {0x07960007, 0x07960008, nullptr, 2, true},
        {0x0796000B, 0x0796000C, nullptr, 3, true},
        {0x0796000D, 0x0796000E, nullptr, 4, false},
        {0x07960011, 0x07960012, nullptr, 1, false},
        {0x07960013, 0x07960014, nullptr, 1, true},
        {0x07960015, 0x07960016, &ScriptRecord1942::idA, 0, false},
        {0x07960021, 0x07960022, &ScriptRecord1942::word2, 0, false},
    };
    std::int32_t n = 500;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.get);
        const ScriptHandle r = NewEmpty(1942);
        // Each row stores a number of its own, starting at 501, so a reader that answered a fixed
        // or stale word would not match.
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(r), Int(++n)}));
        ScriptRecord1942& v = Payload<ScriptRecord1942>(r);
        // Pair numbers start at 1 so that 0 can mean a plain field, hence the minus one when
        // indexing.
        const std::uint32_t stored = k.pair == 0 ? v.*k.field
                                                 : (k.value ? v.pairs[k.pair - 1].value : v.pairs[k.pair - 1].id);
        EXPECT_EQ(static_cast<std::uint32_t>(n), stored);
        EXPECT_EQ(n, Ask(k.get, r));
        // Blanking the written word in a copy must give a default record again. If the writer had
        // touched a second field, that field would still differ.
        ScriptRecord1942 others = v;
        (k.pair == 0 ? others.*k.field : (k.value ? others.pairs[k.pair - 1].value : others.pairs[k.pair - 1].id)) = 0;
        EXPECT_TRUE(others == ScriptRecord1942()) << "another field changed";
    }
}

TEST_F(PlainRecordNatives, bothWordsOfClass396)
{
    const ScriptHandle r = NewEmpty(396);
    ASSERT_EQ(NativeStatus::Done, Call(0x018C0001, {Handle(r), Int(4)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x018C0003, {Handle(r), Int(-9)}));
    EXPECT_EQ(4, Ask(0x018C0002, r));
    EXPECT_EQ(-9, Ask(0x018C0004, r));
    EXPECT_EQ(4u, Payload<ScriptRecord396>(r).word1);
    // A record of another class is an error, and so is a call that lacks its value slot.
    EXPECT_EQ(NativeStatus::Error, Call(0x018C0002, {Handle(NewEmpty(1942))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x018C0001, {Handle(r)})) << "the value is missing";
}

TEST_F(PlainRecordNatives, tripleListAppendsAndAddsUniqueByTheFirstTwoWords)
{
    const ScriptHandle r = NewEmpty(3710);
    EXPECT_EQ(0, Ask(0x0E7E0002, r));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E7E0001, {Handle(r), Int(1), Int(2), Int(3)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E7E0001, {Handle(r), Int(1), Int(2), Int(4)})); // plain append keeps repeats
    EXPECT_EQ(2, Ask(0x0E7E0002, r));
    // 1 and 2 match an entry already held, so nothing is added and the answer is 0, although the
    // third word 9 is new.
    EXPECT_EQ(0, Ask(0x0E7E0003, r, {Int(1), Int(2), Int(9)}));
    EXPECT_EQ(2, Ask(0x0E7E0002, r));
    // The second word differs this time, so the entry is added, the answer is 1 and the count
    // becomes 3.
    EXPECT_EQ(1, Ask(0x0E7E0003, r, {Int(1), Int(5), Int(9)}));
    const auto& entries = Payload<GameRecord3710>(r).entries;
    ASSERT_EQ(3u, entries.Count());
    EXPECT_EQ(9u, entries[2].word3);
    EXPECT_EQ(NativeStatus::Error, Call(0x0E7E0001, {Handle(r), Int(1), Int(2)})) << "a word is missing";
    // The call with a missing word must fail before it appends, so the count stays at 3.
    EXPECT_EQ(3, Ask(0x0E7E0002, r));
}

TEST_F(PlainRecordNatives, equalityHoldsForTheRecordItselfAndBreaksOnWordThirteen)
{
    const ScriptHandle a = NewEmpty(1942);
    const ScriptHandle b = NewEmpty(1942);
    EXPECT_EQ(1, Ask(0x07960023, a, {Handle(a)}));
    // Two separate records with default contents are equal, so the comparison goes by content and
    // not by handle.
    EXPECT_EQ(1, Ask(0x07960023, a, {Handle(b)}));
    // Just this one word is changed, so the comparison must include it to answer 0.
    Payload<ScriptRecord1942>(b).word2 = 3;
    EXPECT_EQ(0, Ask(0x07960023, a, {Handle(b)}));
    EXPECT_EQ(3, Ask(0x07960021, b));
}

TEST_F(PlainRecordNatives, sharedHandlersServeClass411And408)
{
    const ScriptHandle f = NewEmpty(411);
    const ScriptHandle g = NewEmpty(411);
    ASSERT_EQ(NativeStatus::Done, Call(0x019B000A, {Handle(f), Int(8)}));
    // The flag is given 5 and read back as 1, so any nonzero argument counts as set.
    ASSERT_EQ(NativeStatus::Done, Call(0x07960027, {Handle(f), Int(5)})); // the class-1942 id on a 411
    EXPECT_EQ(1, Ask(0x019B000C, f));
    EXPECT_EQ(8u, Payload<IdFlagRecord>(f).w3);
    // The two natives are opposites: for the same pair of records one answers 0 and the other 1.
    EXPECT_EQ(0, Ask(0x019B0001, f, {Handle(g)}));
    EXPECT_EQ(1, Ask(0x019B0002, f, {Handle(g)}));
    // Assigning the whole record removes the earlier differences, so the 64-bit value set next is
    // what makes the two unequal.
    Payload<IdFlagRecord>(g) = Payload<IdFlagRecord>(f);
    ASSERT_EQ(NativeStatus::Done, Call(0x019B0009, Slots{Handle(g)} + Int64(4)));
    EXPECT_EQ(0, Ask(0x019B0001, f, {Handle(g)}));

    const ScriptHandle d = NewEmpty(408);
    ASSERT_EQ(NativeStatus::Done, Call(0x0198000D, {Handle(d), Int(6)}));
    EXPECT_EQ(6u, Payload<DualTextRecord>(d).w1);
    EXPECT_EQ(NativeStatus::Error, Call(0x07960012, {Handle(d), Int(1)})); // word 5 is no field of a 408
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PlainRecordNatives, class408KeepsTextsFlagsDoublesAndCopies)
{
    const ScriptHandle d = NewEmpty(408);
    // The first argument lands in d2 and the second in d1. The two numbers differ so that the
    // crossing is visible.
    ASSERT_EQ(NativeStatus::Done, Call(0x0198000C, Slots{Handle(d)} + Double(1.5) + Double(2.5)));
    const DualTextRecord& v = Payload<DualTextRecord>(d);
    EXPECT_EQ(1.5, v.d2);
    EXPECT_EQ(2.5, v.d1);
    ASSERT_EQ(NativeStatus::Done, Call(0x01980004, {Handle(d), Handle(interp_natives::NewStringObject(RefWString(u"x")))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01980003, {Handle(d)}));
    EXPECT_EQ(u"x", StringOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x01980015, {Handle(d), Int(2)}));
    // Storing 2 turns on the flag read here and leaves the one read on the next line off.
    EXPECT_EQ(1, Ask(0x01980013, d));
    EXPECT_EQ(0, Ask(0x01980011, d));
    const ScriptHandle copy = NewEmpty(408);
    // The destination comes first and the source second; swapping them would overwrite the filled
    // record with an empty one.
    ASSERT_EQ(NativeStatus::Done, Call(0x0198000B, {Handle(copy), Handle(d)}));
    EXPECT_EQ(2.5, Payload<DualTextRecord>(copy).d1);
    EXPECT_EQ(1, Ask(0x01980013, copy));

    const ScriptHandle n = NewEmpty(406);
    ASSERT_EQ(NativeStatus::Done, Call(0x01960001, Slots{Handle(n)} + Int64(0x0200000000000009)));
    ASSERT_EQ(NativeStatus::Done, Call(0x0196000B, {Handle(n), Int(3)}));
    EXPECT_EQ(0x0200000000000009u, Payload<NamedIdRecord>(n).id);
    // The argument 3 is stored as 1, not as given.
    EXPECT_EQ(1, Payload<NamedIdRecord>(n).flag);
    EXPECT_EQ(0, Ask(0x0196000A, n));
}

TEST_F(PlainRecordNatives, idReadersAnswerEachRecordsOwnId)
{
    constexpr InstanceID kId = 0x0300000000000021;
    const struct {
        NativeId get;
        std::uint32_t type;
        // The lambdas capture nothing, so they convert to plain function pointers, and one table
        // can serve four record types.
        void (*store)(ScriptHandle, InstanceID);
    } cases[] = {
        {0x01960002, 406, [](ScriptHandle h, InstanceID v) { Payload<NamedIdRecord>(h).id = v; }},
        {0x019B0005, 411, [](ScriptHandle h, InstanceID v) { Payload<IdFlagRecord>(h).id = v; }},
        {0x01B00006, 432, [](ScriptHandle h, InstanceID v) { Payload<TargetReference>(h).id = v; }},
        {0x01C60002, 454, [](ScriptHandle h, InstanceID v) { Payload<Shortcut>(h).id = v; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.get);
        const ScriptHandle r = NewEmpty(k.type);
        k.store(r, kId);
        // The id is stored directly and not by a native, so a fault in a writer cannot hide one in
        // the reader.
        EXPECT_EQ(kId, Ask64(k.get, r));
        // Another class's record is refused, the frame left as it was.
        EXPECT_EQ(NativeStatus::Error, Call(k.get, {Handle(NewEmpty(k.type == 406 ? 411 : 406))}));
        EXPECT_TRUE(FrameUntouched());
    }
}

TEST_F(PlainRecordNatives, furtherWordsOfTheNamedIdAndSecondWords)
{
    const ScriptHandle n = NewEmpty(406);
    ASSERT_EQ(NativeStatus::Done, Call(0x01960005, {Handle(n), Int(17)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01960007, {Handle(n), Int(-3)}));
    const NamedIdRecord& v = Payload<NamedIdRecord>(n);
    // w1 stays 0, which shows that the two writers reached w2 and w3 and not the word before them.
    EXPECT_EQ(0u, v.w1);
    EXPECT_EQ(17u, v.w2);
    EXPECT_EQ(static_cast<std::uint32_t>(-3), v.w3);
    EXPECT_EQ(17, Ask(0x01960008, n));

    const ScriptHandle f = NewEmpty(411);
    // A different number is put in the first word beforehand, so a reader that took w1 would
    // answer 1 instead of 2.
    Payload<IdFlagRecord>(f).w1 = 1;
    ASSERT_EQ(NativeStatus::Done, Call(0x019B0008, {Handle(f), Int(2)}));
    EXPECT_EQ(2, Ask(0x019B0004, f));
    EXPECT_EQ(1u, Payload<IdFlagRecord>(f).w1);

    const ScriptHandle s = NewEmpty(454);
    // A new shortcut answers 1, and giving it type 3 turns the answer to 0.
    EXPECT_EQ(1, Ask(0x01C6000B, s));
    Payload<Shortcut>(s).type = 3;
    EXPECT_EQ(0, Ask(0x01C6000B, s));

    const ScriptHandle t = NewEmpty(465);
    // 3 * 60 + 7 is 187 seconds, which leaves 7 in the seconds field. Minutes are compared with
    // the record's own field and not with a fixed number.
    ASSERT_TRUE(Payload<CalendarTime>(t).SetFromTime(3 * 60 + 7));
    EXPECT_EQ(Payload<CalendarTime>(t).seconds, Ask(0x01D10001, t));
    EXPECT_EQ(Payload<CalendarTime>(t).minutes, Ask(0x01D10002, t));
    EXPECT_EQ(7, Payload<CalendarTime>(t).seconds);
}

TEST_F(PlainRecordNatives, flagPairsOfTheDualTextRecordSetAndClearTogether)
{
    const struct {
        NativeId set;
        bool DualTextRecord::*first;
        bool DualTextRecord::*second;
    } cases[] = {
        {0x0198000A, &DualTextRecord::f1, &DualTextRecord::f2},
        {0x01980012, &DualTextRecord::f3, &DualTextRecord::f4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.set);
        const ScriptHandle d = NewEmpty(408);
        // 5 is simply a nonzero argument; it must switch on both flags of the pair.
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(d), Int(5)}));
        DualTextRecord& v = Payload<DualTextRecord>(d);
        EXPECT_TRUE(v.*k.first && v.*k.second);
        // Adding the four flags as integers gives 2 exactly when the pair is on and the other two
        // are off.
        EXPECT_EQ(2, int{v.f1} + int{v.f2} + int{v.f3} + int{v.f4}) << "only the pair changes";
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(d), Int(0)}));
        EXPECT_FALSE(v.*k.first || v.*k.second);
    }
}

// Word setters of records whose natives share a handler with another class's: each stores the
// word of slot 2 in its own record's field and nowhere else.
TEST_F(PlainRecordNatives, sharedWordSettersReachTheirOwnField)
{
    const struct {
        NativeId set;
        std::uint32_t type;
        // Reads the expected field straight from the payload, so a setter that wrote to a
        // neighbouring word is caught.
        std::uint32_t (*read)(ScriptHandle);
    } cases[] = {
        {0x012C0003, 300, [](ScriptHandle h) { return Payload<NamedLocation>(h).word2; }},
        {0x0169000C, 361, [](ScriptHandle h) { return Payload<SocialGroupRecord>(h).words2[1]; }},
        {0x016B0001, 363, [](ScriptHandle h) { return Payload<SocialGroupRank>(h).word; }},
        {0x016B0003, 363, [](ScriptHandle h) { return Payload<SocialGroupRank>(h).word; }},
        {0x01820001, 386, [](ScriptHandle h) { return Payload<ScriptEntityPoint>(h).words[0]; }},
        {0x01820002, 386, [](ScriptHandle h) { return Payload<ScriptEntityPoint>(h).words[1]; }},
        {0x01820006, 386, [](ScriptHandle h) { return Payload<ScriptEntityPoint>(h).words[3]; }},
        {0x01CA001D, 458, [](ScriptHandle h) { return Payload<GameInfoBlock>(h).dataId2; }},
        {0x0C6D0001, 3181, [](ScriptHandle h) { return Payload<PropertyDataEntry>(h).kind; }},
        {0x0C6D0003, 3181, [](ScriptHandle h) { return Payload<PropertyDataEntry>(h).time; }},
        {0x0D850001, 3461,
         [](ScriptHandle h) { return static_cast<std::uint32_t>(Payload<ScriptRecord3461>(h).word4); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.set);
        const ScriptHandle r = NewEmpty(k.type);
        // Each row starts from an empty record, so the 0x1234 found in the field must come from
        // this call.
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(r), Int(0x1234)}));
        EXPECT_EQ(0x1234u, k.read(r));
        EXPECT_EQ(NativeStatus::Error, Call(k.set, {Handle(NewEmpty(k.type == 406 ? 411 : 406)), Int(1)}));
    }
}

TEST_F(PlainRecordNatives, sharedGettersReadWordsRealsAndIds)
{
    const ScriptHandle p = NewEmpty(386);
    ScriptEntityPoint& point = Payload<ScriptEntityPoint>(p);
    // The words are unsigned, so the real's bits are stored as they are. The getter must hand back
    // the same bits as a real, not convert the integer.
    point.words[0] = std::bit_cast<std::uint32_t>(1.25f);
    point.words[1] = std::bit_cast<std::uint32_t>(-4.0f);
    ASSERT_EQ(NativeStatus::Done, Call(0x01820008, {Handle(p)}));
    EXPECT_EQ(1.25f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(0x01820009, {Handle(p)}));
    EXPECT_EQ(-4.0f, Result().AsFloat());
    ASSERT_EQ(NativeStatus::Done, Call(0x01820003, Slots{Handle(p)} + Int64(0x0400000000000005)));
    // The id is checked in the payload before the getter is asked, which tells a bad writer from a
    // bad reader.
    EXPECT_EQ(0x0400000000000005u, point.id);
    EXPECT_EQ(0x0400000000000005u, Ask64(0x0182000A, p));

    const ScriptHandle e = NewEmpty(2032);
    Payload<PropertyEntry>(e).sourceId = 0x0500000000000001;
    EXPECT_EQ(0x0500000000000001u, Ask64(0x07F00009, e));

    const ScriptHandle d = NewEmpty(3181);
    Payload<PropertyDataEntry>(d).kind = 12;
    EXPECT_EQ(12, Ask(0x0C6D0002, d));

    const ScriptHandle w = NewEmpty(459);
    Payload<ScriptRecord459>(w).word1 = 31;
    EXPECT_EQ(31, Ask(0x01CB0002, w));

    const ScriptHandle o = NewEmpty(423);
    // Height and radius get different numbers, so the answer 2.5 shows that the height was read.
    Payload<PlacedObject>(o).height = 2.5f;
    Payload<PlacedObject>(o).radius = 9.0f;
    Payload<PlacedObject>(o).word = 6;
    ASSERT_EQ(NativeStatus::Done, Call(0x01A70006, {Handle(o)}));
    EXPECT_EQ(2.5f, Result().AsFloat());
    EXPECT_EQ(6, Ask(0x01A70008, o));
}

TEST_F(PlainRecordNatives, colouredTextKeepsItsFirstRealItsWordAndTheSecondRealsBits)
{
    const ScriptHandle t = NewEmpty(405);
    ColoredTextRecord& v = Payload<ColoredTextRecord>(t);
    ASSERT_EQ(NativeStatus::Done, Call(0x01950008, {Handle(t)}));
    EXPECT_EQ(-1.0f, Result().AsFloat()); // the default first real
    ASSERT_EQ(NativeStatus::Done, Call(0x01950009, {Handle(t), Int(44)}));
    EXPECT_EQ(44, Ask(0x0195000A, t));
    // This writer takes the bits of the real in an integer slot. 0.75 travels as 0x3F400000;
    // converting that integer to a real by value would store 1061158912 instead.
    ASSERT_EQ(NativeStatus::Done, Call(0x01950005, {Handle(t), Int(std::bit_cast<std::int32_t>(0.75f))}));
    EXPECT_EQ(0.75f, v.x2);
    ASSERT_EQ(NativeStatus::Done, Call(0x01950006, {Handle(t)}));
    EXPECT_EQ(0.75f, Result().AsFloat());
}

} // namespace
