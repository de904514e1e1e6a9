// One-field natives of plain records: each reaches its own field and nothing else, and a
// receiver of another class is refused with the frame untouched.
#include <functional>

#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

// Named, not anonymous: the script natives tests compile in batches with the rest of the
// area, where another source's helpers of the same names would meet these.
namespace record_field_natives_test {

using namespace game_native_test;

// Fixture for the tests in this namespace. A test builds records by class number, calls natives by
// id, and compares the outcome with the C++ record behind the handle, so a getter and setter that
// agree on the wrong field are still caught.
class RecordFieldNatives : public GameNativeFixture {
public:
    // The accessor natives serve the other half of several fields.
    void RegisterNatives() override
    {
        // Zero is the result both registrars must give. A failed fatal assertion returns from this
        // override at once, so the accessor registrar does not run after a failure of the first.
        ASSERT_EQ(0u, RegisterGameRecordNatives());
        ASSERT_EQ(0u, RegisterGameRecordAccessorNatives());
    }
};

// A word setter and the getter that reads the same field back (0 when there is none), with the
// field as the record holds it.
struct WordCase {
    // Class number handed to NewEmpty. In these tables it equals the upper 16 bits of the native
    // ids: 288 is 0x120, and its ids start with 0x0120. A row whose two parts disagree would call
    // a native on the wrong class.
    std::uint32_t type;
    NativeId set, get;
    // Reads the field from the raw payload without going through a native, which makes it an
    // independent witness for the setter.
    std::function<std::uint32_t(void*)> field;
};

// Hides the record type so that rows for different classes fit in one table. R has to be named by
// the caller, and the cast from void* is unchecked, so R must be the payload type of the row's
// class number. The accessor is captured by value because the lambda passed in is a temporary.
template <class R, class F> std::function<std::uint32_t(void*)> FieldOf(F f)
{
    return [f](void* p) { return static_cast<std::uint32_t>(f(*static_cast<R*>(p))); };
}

TEST_F(RecordFieldNatives, wordSettersAndGettersShareTheirField)
{
    using P = ProfessionInfo;
    // The pairs are not always neighbouring ids: 0x0120000A is read back by 0x01200015. Class 408
    // has two setters for the same word, so its getter appears in two rows.
    const WordCase cases[] = {
        {288, 0x01200006, 0x01200005, FieldOf<P>([](P& r) { return r.values[0]; })},
        {288, 0x01200008, 0x01200007, FieldOf<P>([](P& r) { return r.values[1]; })},
        {288, 0x0120000C, 0x0120000B, FieldOf<P>([](P& r) { return r.values[3]; })},
        {288, 0x0120000E, 0x0120000D, FieldOf<P>([](P& r) { return r.values[4]; })},
        {288, 0x01200010, 0x0120000F, FieldOf<P>([](P& r) { return r.values[5]; })},
        {288, 0x0120000A, 0x01200015, FieldOf<P>([](P& r) { return r.values[2]; })},
        {288, 0x0120001F, 0x0120001E, FieldOf<P>([](P& r) { return r.number3; })},
        {299, 0x012B0004, 0x012B0005, FieldOf<RecipeIngredient>([](RecipeIngredient& r) { return r.id; })},
        {299, 0x012B000A, 0x012B0009, FieldOf<RecipeIngredient>([](RecipeIngredient& r) { return r.current; })},
        {299, 0x012B0008, 0x012B0007, FieldOf<RecipeIngredient>([](RecipeIngredient& r) { return r.extra; })},
        {405, 0x01950009, 0, FieldOf<ColoredTextRecord>([](ColoredTextRecord& r) { return r.w1; })},
        {406, 0x01960009, 0x0196000A, FieldOf<NamedIdRecord>([](NamedIdRecord& r) { return r.w1; })},
        {408, 0x01980002, 0x01980001, FieldOf<DualTextRecord>([](DualTextRecord& r) { return r.w1; })},
        {408, 0x0198000F, 0x01980001, FieldOf<DualTextRecord>([](DualTextRecord& r) { return r.w1; })},
        {411, 0x019B0007, 0x019B0003, FieldOf<IdFlagRecord>([](IdFlagRecord& r) { return r.w1; })},
        {459, 0x01CB0001, 0x01CB0004, FieldOf<ScriptRecord459>([](ScriptRecord459& r) { return r.word1; })},
    };
    for (const WordCase& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.set << " " << k.get);
        // Each row gets a new record. With a shared one, the second class 408 row would find
        // 0x1234 already in w1 and pass even if its setter did nothing.
        const ScriptHandle h = NewEmpty(k.type);
        Slots args = {Handle(h), Int(0x1234)};
        // This setter fills several fields in one call and takes five values after the receiver.
        // The first goes to word1, so 0x1234 stays the value to look for.
        if (k.set == 0x01CB0001) args = {Handle(h), Int(0x1234), Int(2), Int(3), Int(0), Int(4)};
        Run(k.set, args);
        EXPECT_EQ(0x1234u, k.field(ReferenceTable::Instance().Lookup(h)->payload));
        if (k.get != 0) {
            EXPECT_EQ(0x1234, RunInt(k.get, {Handle(h)}));
        }
        // Rows without a getter probe the refusal through the setter instead. The wrong receiver
        // is a 299 for class 288 rows and a 288 for the rest, so it never matches the row's own
        // class.
        const NativeId probe = k.get != 0 ? k.get : k.set;
        EXPECT_EQ(NativeStatus::Error, Call(probe, {Handle(NewEmpty(k.type == 288 ? 299 : 288)), Int(1)}));
        EXPECT_TRUE(FrameUntouched());
    }
    const ScriptHandle w = NewEmpty(459);
    // The third value is the one 0x01CB0006 gives back. It is the only 3 among 1, 2, 3, 1, 4, so
    // reading a neighbouring argument's field would show.
    Run(0x01CB0001, {Handle(w), Int(1), Int(2), Int(3), Int(1), Int(4)});
    EXPECT_EQ(3, RunInt(0x01CB0006, {Handle(w)}));
}

TEST_F(RecordFieldNatives, colouredTextFieldsFlagsAndName)
{
    const ScriptHandle h = NewEmpty(405);
    // A reference into the live record. It checks a setter without calling a getter, and plants a
    // value for a getter without calling a setter.
    ColoredTextRecord& r = Payload<ColoredTextRecord>(h);
    // The reals in this test are exact in binary, so comparing them with plain equality is sound.
    Run(0x0195000B, {Handle(h), Float(2.5f)});
    ASSERT_EQ(NativeStatus::Done, Call(0x0195000C, {Handle(h)}));
    EXPECT_EQ(2.5f, Result().AsFloat());
    Run(0x01950007, {Handle(h), Float(-3.0f)});
    EXPECT_EQ(-3.0f, r.x1);
    // x2 is written directly and differs from the -3.0 in x1, so a getter that reached x1 would
    // fail.
    r.x2 = 0.75f;
    ASSERT_EQ(NativeStatus::Done, Call(0x01950006, {Handle(h)}));
    EXPECT_EQ(0.75f, Result().AsFloat());
    Run(0x0195000D, {Handle(h), Int(5)});
    EXPECT_EQ(1, RunInt(0x0195000E, {Handle(h)})) << "any non-zero stores true";

    Color tint;
    tint.r = 0.5f;
    tint.a = 0.25f;
    // The colour travels as a script object of its own, and the getter answers with a handle to
    // one. Alpha is 0.25 while red is 0.5, so mixing up those two channels would show in the
    // comparison below.
    Run(0x01950003, {Handle(h), Handle(NewValue(interp_natives::kColorType, tint))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01950004, {Handle(h)}));
    EXPECT_EQ(0.25f, Payload<Color>(Result().AsInt()).a);

    Run(0x01950001, {Handle(h), Handle(interp_natives::NewStringObject(RefWString(u"Amber")))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01950002, {Handle(h)}));
    EXPECT_EQ(u"Amber", std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
    EXPECT_EQ(NativeStatus::Error, Call(0x01950001, {Handle(h), Handle(NewEmpty(405))})) << "not a string";
}

TEST_F(RecordFieldNatives, flagsLabelsAndPairs)
{
    const ScriptHandle location = NewEmpty(300);
    // The flag is checked in the record itself, since this test calls no getter for it.
    Run(0x012C0004, {Handle(location), Int(1)});
    EXPECT_TRUE(Payload<NamedLocation>(location).flag3);

    const ScriptHandle named = NewEmpty(406);
    StringInfo label;
    label.SetLiteral(RefWString(u"North gate"), false);
    Run(0x01960003, {Handle(named), Handle(NewValue(interp_natives::kStringInfoType, label))});
    EXPECT_TRUE(Payload<NamedIdRecord>(named).name == label);

    const ScriptHandle choice = NewEmpty(392);
    DataIDPair pair;
    pair.did = 0x0A000001;
    // Class number 34 wraps a DataIDPair as a script object. The getter's result is again a
    // handle, which has to be looked up before did can be read.
    Run(0x01880004, {Handle(choice), Handle(NewValue(34, pair))});
    ASSERT_EQ(NativeStatus::Done, Call(0x01880003, {Handle(choice)}));
    EXPECT_EQ(0x0A000001u, Payload<DataIDPair>(Result().AsInt()).did);

    const ScriptHandle list = NewEmpty(395);
    Run(0x018B0002, {Handle(list), Int(7), Handle(NewValue(34, pair))});
    // The second call must append rather than replace: the entries then hold ids 7 and 8 in call
    // order, so index 1 gives 8.
    Run(0x018B0002, {Handle(list), Int(8), Handle(NewValue(34, pair))});
    ASSERT_EQ(2u, Payload<DescriptionChoiceList>(list).entries.Count());
    EXPECT_EQ(8u, Payload<DescriptionChoiceList>(list).entries[1].recordID);
    // The last argument is a class 392 record where a class 34 pair is needed. The count of 2
    // checked next shows that the refusal comes before an entry is added.
    EXPECT_EQ(NativeStatus::Error, Call(0x018B0002, {Handle(list), Int(9), Handle(choice)}));
    EXPECT_EQ(2u, Payload<DescriptionChoiceList>(list).entries.Count());
    Run(0x018B0001, {Handle(list)});
    EXPECT_EQ(0u, Payload<DescriptionChoiceList>(list).entries.Count());
}

TEST_F(RecordFieldNatives, letteredAccessorsReachTheRecordsOnlyField)
{
    const ScriptHandle keyframe = NewEmpty(424);
    Payload<gmKeyframe>(keyframe).duration = 2.5f;
    ASSERT_EQ(NativeStatus::Done, Call(0x01A8000D, {Handle(keyframe)}));
    EXPECT_EQ(2.5f, Result().AsFloat());
    // The fourth word is stored bit for bit, so the getter gives back the script's real.
    Run(0x01A8000E, {Handle(keyframe), Float(-0.75f)});
    EXPECT_EQ(-0.75f, Payload<gmKeyframe>(keyframe).duration);
    // A class 290 record as receiver must be refused although the real argument is valid.
    EXPECT_EQ(NativeStatus::Error, Call(0x01A8000E, {Handle(NewEmpty(290)), Float(1.0f)}));

    StringInfo text;
    text.SetLiteral(RefWString(u"label"), false);
    // One text object serves both receivers below. Each setter is compared with the same
    // StringInfo, so the two record classes must store equal text.
    const ScriptHandle info = NewValue(interp_natives::kStringInfoType, text);
    const ScriptHandle first = NewEmpty(290);
    Run(0x01220004u, {Handle(first), Handle(info)});
    EXPECT_TRUE(Payload<IdTextRecord<290>>(first).text == text);
    const ScriptHandle second = NewEmpty(2283);
    Run(0x08EB0004u, {Handle(second), Handle(info)});
    EXPECT_TRUE(Payload<IdTextRecord<2283>>(second).text == text);

    const ScriptHandle owner = NewEmpty(393);
    // Slots is spelled out because a braced list cannot be an operand of +. The id has non-zero
    // bits in both 32-bit halves, so dropping or swapping a half would change the value.
    Run(0x0189000B, Slots{Handle(owner)} + Id(0x0200000000000003ull));
    EXPECT_EQ(0x0200000000000003ull, Payload<AuctionListing>(owner).owner);

    const ScriptHandle values = NewEmpty(2049);
    // The count natives are tried on one item here, which must give 1, and on an empty class 401
    // record below, which must give 0.
    Payload<ValuePairArray>(values).items.Add(ValuePair());
    EXPECT_EQ(1, RunInt(0x08010001, {Handle(values)}));
    const ScriptHandle ids = NewEmpty(401);
    EXPECT_EQ(0, RunInt(0x01910004, {Handle(ids)}));

    const ScriptHandle timed = NewEmpty(1990);
    // These two natives are not a getter and setter of one field: the first reads c, the second
    // writes d. Using 4 and 8 keeps them apart.
    Payload<TimedEntryRecord>(timed).c = 4;
    EXPECT_EQ(4, RunInt(0x07C60014, {Handle(timed)}));
    Run(0x07C60015, {Handle(timed), Int(8)});
    EXPECT_EQ(8u, Payload<TimedEntryRecord>(timed).d);

    const ScriptHandle target = NewEmpty(3740);
    // The getter must return the first value given to Set, not part of the 64-bit id stored with
    // it.
    Payload<EntityTarget>(target).Set(5, 0x0200000000000001ull);
    EXPECT_EQ(5, RunInt(0x0E9C0005, {Handle(target)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0E9C0005, {Handle(timed)}));
}

TEST_F(RecordFieldNatives, theDualTextRecordIsSetFieldByField)
{
    StringInfo a, b;
    a.SetLiteral(RefWString(u"first"), false);
    b.SetLiteral(RefWString(u"second"), false);
    const ScriptHandle h = NewEmpty(455);
    const ScriptHandle ha = NewValue(interp_natives::kStringInfoType, a), hb = NewValue(interp_natives::kStringInfoType, b);
    // Thirteen values follow the receiver. The 5 after the two texts and three more numbers lands
    // in word; 1, 0 and 7 become the three flags, with 7 stored as true; 8, 9 and 10 fill words[0]
    // to words[2].
    Run(0x01C70001, {Handle(h), Int(1), Handle(ha), Handle(hb), Int(2), Int(3), Int(4), Int(5), Int(1), Int(0), Int(7),
                     Int(8), Int(9), Int(10)});
    const ScriptRecord455& r = Payload<ScriptRecord455>(h);
    EXPECT_EQ(1u, r.dataId1);
    EXPECT_TRUE(r.text1 == a && r.text2 == b);
    EXPECT_EQ(5u, r.word);
    EXPECT_TRUE(r.flag1 && !r.flag2 && r.flag3);
    EXPECT_EQ(10u, r.words[2]);
    // The call supplies three trailing words, so the fourth keeps the zero of a new record.
    EXPECT_EQ(0u, r.words[3]);
    Run(0x01C70003, Slots{Handle(h)} + Id(0x0200000000000002ull));
    EXPECT_EQ(0x0200000000000002ull, r.object);
    // The second text is replaced by the record itself, which is not a StringInfo. The leading 6
    // would show up in dataId1 if the native stored values before checking all its handles.
    EXPECT_EQ(NativeStatus::Error, Call(0x01C70001, {Handle(h), Int(6), Handle(ha), Handle(h), Int(2), Int(3), Int(4),
                                                     Int(5), Int(1), Int(0), Int(7), Int(8), Int(9), Int(10)}));
    EXPECT_EQ(1u, r.dataId1) << "a bad text changes nothing";
}

TEST_F(RecordFieldNatives, theMedalTableListsItsQuestsIntoAWordArray)
{
    const ScriptHandle table = NewEmpty(3785);
    // Called for its side effect: asking for the counts of a quest that is not in the table adds
    // it, which gives the table the two quests 7 and 9.
    Payload<BigBattleMedalRecord>(table).GetMedalCounts(7);
    Payload<BigBattleMedalRecord>(table).GetMedalCounts(9);
    WordBuffer stale;
    // A leftover element that the native must drop. If it appended instead, the count below would
    // be 3.
    stale.values.Add(1);
    const ScriptHandle array = NewValue(17, stale);
    // The native receives a reference to a script variable, not the array handle, so the handle
    // has to be placed in the local first.
    Local(0) = Handle(array);
    Run(0x0EC90003, Slots{Handle(table)} + Ref(0));
    const Buffer<std::uint32_t>& quests = Payload<WordBuffer>(array).values;
    ASSERT_EQ(2u, quests.Count());
    // The order of the quests is left open, so only the sum 7 + 9 = 16 is checked. The fatal count
    // check above keeps both indexes in range.
    EXPECT_EQ(16u, quests[0] + quests[1]);
    // The reference itself is valid here, but the variable holds the number 4 instead of an array
    // handle.
    Local(1) = Int(4);
    EXPECT_EQ(NativeStatus::Error, Call(0x0EC90003, Slots{Handle(table)} + Ref(1))) << "no array in the variable";
}

TEST_F(RecordFieldNatives, encounterSummaryCodeAndInstanceAndRegisteredPoints)
{
    const ScriptHandle summary = NewEmpty(2617);
    Run(0x0A390011, {Handle(summary), Int(6)});
    EXPECT_EQ(6, RunInt(0x0A390012, {Handle(summary)}));
    // This setter is checked in the record directly. The id again has bits in both halves, so a
    // truncated store would fail.
    Run(0x0A390018, Slots{Handle(summary)} + Id(0x0200000000000004ull));
    EXPECT_EQ(0x0200000000000004ull, Payload<PrivateEncounterSummary>(summary).instance);

    const ScriptHandle registry = NewEmpty(2479);
    EXPECT_EQ(0, RunInt(0x09AF0010, {Handle(registry), Int(3)}));
    // An empty point list is enough to turn the answer from 0 to 1: the native reports whether key
    // 3 is present, not whether it has points.
    Payload<LocationStore>(registry).pointMap.Set(3, LocationStore::PointList());
    EXPECT_EQ(1, RunInt(0x09AF0010, {Handle(registry), Int(3)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x09AF0010, {Handle(summary), Int(3)}));
}

TEST_F(RecordFieldNatives, stringInfoMembersComeBackAsNewCopies)
{
    // The accessor returns a mutable reference so the test can plant a text in the member. The
    // lambdas capture nothing, so a plain function pointer can hold them.
    struct Case {
        std::uint32_t type;
        NativeId get;
        StringInfo& (*field)(ScriptHandle);
    };
    const Case cases[] = {
        {288, 0x01200001, [](ScriptHandle h) -> StringInfo& { return Payload<ProfessionInfo>(h).title; }},
        {288, 0x01200011, [](ScriptHandle h) -> StringInfo& { return Payload<ProfessionInfo>(h).text2; }},
        {288, 0x01200013, [](ScriptHandle h) -> StringInfo& { return Payload<ProfessionInfo>(h).text3; }},
        {289, 0x01210003, [](ScriptHandle h) -> StringInfo& { return Payload<Recipe>(h).text1; }},
        {289, 0x01210036, [](ScriptHandle h) -> StringInfo& { return Payload<Recipe>(h).text2; }},
        {289, 0x01210016, [](ScriptHandle h) -> StringInfo& { return Payload<Recipe>(h).text3; }},
        {289, 0x0121001A, [](ScriptHandle h) -> StringInfo& { return Payload<Recipe>(h).text4; }},
        {290, 0x01220003, [](ScriptHandle h) -> StringInfo& { return Payload<ScriptRecord290>(h).text; }},
        {299, 0x012B0001, [](ScriptHandle h) -> StringInfo& { return Payload<RecipeIngredient>(h).text; }},
        {2283, 0x08EB0003, [](ScriptHandle h) -> StringInfo& { return Payload<ScriptRecord2283>(h).text; }},
    };
    // Incremented before use, so the rows run from 0x101 to 0x10A. A text that came from another
    // row's record would carry the wrong token.
    std::uint32_t token = 0x100;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.get);
        const ScriptHandle r = NewEmpty(k.type);
        k.field(r).SetTokenAndTable(++token, 0x10000065);
        ASSERT_EQ(NativeStatus::Done, Call(k.get, {Handle(r)}));
        // Result() reflects the latest call, so the first handle has to be kept before the getter
        // runs again. The handles must differ, while both copies carry the same token.
        const ScriptHandle first = Result().AsInt();
        ASSERT_EQ(NativeStatus::Done, Call(k.get, {Handle(r)}));
        EXPECT_NE(first, Result().AsInt());
        EXPECT_EQ(token, Payload<StringInfo>(first).GetToken());
        EXPECT_EQ(token, Payload<StringInfo>(Result().AsInt()).GetToken());
        EXPECT_EQ(NativeStatus::Error, Call(k.get, {Handle(NewEmpty(k.type == 288 ? 289 : 288))}));
        EXPECT_TRUE(FrameUntouched());
    }
}

TEST_F(RecordFieldNatives, aProfessionTakesRecipeCopiesAndALocationItsCounters)
{
    const ScriptHandle profession = NewEmpty(288);
    const ScriptHandle recipe = NewEmpty(289);
    Payload<Recipe>(recipe).number1 = 12;
    ASSERT_EQ(NativeStatus::Done, Call(0x01200017, {Handle(profession), Handle(recipe)}));
    // Adding the same recipe twice must leave two entries: the native does not merge duplicates.
    ASSERT_EQ(NativeStatus::Done, Call(0x01200017, {Handle(profession), Handle(recipe)}));
    // Changing the source after the calls proves that the profession holds copies, since the
    // stored entry still reads 12 and not 13.
    Payload<Recipe>(recipe).number1 = 13;
    ASSERT_EQ(2u, Payload<ProfessionInfo>(profession).records.Count());
    EXPECT_EQ(12u, Payload<ProfessionInfo>(profession).records[1].number1);
    EXPECT_EQ(NativeStatus::Error, Call(0x01200017, {Handle(profession), Handle(profession)}));

    const ScriptHandle location = NewEmpty(300);
    // This key is missing from the map passed in below, so it must be gone afterwards. The native
    // replaces the counters and does not merge into them.
    Payload<NamedLocation>(location).counters.Set(50, 1);
    // The bucket count is part of what gets copied: the record's table must end with 89 buckets as
    // well as the two entries.
    InterpHashMap11 words(89);
    words.Set(1, 10);
    words.Set(2, 20);
    ASSERT_EQ(NativeStatus::Done, Call(0x012C0009, {Handle(location), Handle(NewValue(11, words))}));
    const WordHashTable& counters = Payload<NamedLocation>(location).counters;
    EXPECT_EQ(2u, counters.Count());
    EXPECT_EQ(nullptr, counters.FindValue(50));
    EXPECT_EQ(20u, *counters.FindValue(2));
    EXPECT_EQ(89u, counters.BucketCount());
    EXPECT_EQ(NativeStatus::Error, Call(0x012C0009, {Handle(location), Handle(NewEmpty(18))}));

    // The uint32 after the data ids and the first trailing word of class 455.
    const ScriptHandle r455 = NewEmpty(455);
    // The values 6 and 7 differ so that the two setters cannot be confused, and words[1] must stay
    // 0 to show that the second one writes a single word.
    ASSERT_EQ(NativeStatus::Done, Call(0x01C70004, {Handle(r455), Int(6)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01C70002, {Handle(r455), Int(7)}));
    EXPECT_EQ(6u, Payload<ScriptRecord455>(r455).word);
    EXPECT_EQ(7u, Payload<ScriptRecord455>(r455).words[0]);
    EXPECT_EQ(0u, Payload<ScriptRecord455>(r455).words[1]);

    // The query result's owner, set through either of its two natives.
    const ScriptHandle query = NewEmpty(301);
    // The two halves of this id are different and non-zero, so a store that lost or exchanged them
    // would not compare equal.
    ASSERT_EQ(NativeStatus::Done, Call(0x012D0004, Slots{Handle(query)} + Id(0x1234567800000009ull)));
    EXPECT_EQ(0x1234567800000009ull, Payload<ScriptQueryResult>(query).owner);
}

} // namespace record_field_natives_test
