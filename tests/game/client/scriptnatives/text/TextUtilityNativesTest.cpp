// The wide-string utilities, the indexed text map and the vector comparison through a
// prepared call.
#include <string>
#include <vector>

#include "game/client/scriptnatives/GameNativeFixture.h"
#include "core/math/Vec3.h"
#include "core/time/Clock.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/records/text/WordJoinRuleIndex.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace {

using namespace game_native_test;

// Drives string, text map, vector, list, word-joining and service-text natives by their numeric
// ids, handing objects over as handles and reading the outcome from Result() or directly from an
// object's payload. Natives that change a caller's variable receive a Ref to a Local slot, so a
// test stores the target's handle in that slot before the call. Str makes a new string object each
// time, which means an argument that is inspected later needs its handle kept. Refused calls are
// recognised by the Error status, and several tests also check that the frame and the earlier
// contents stayed as they were.
class TextUtilityNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    static ScriptHandle Str(const char16_t* text) { return interp_natives::NewStringObject(RefWString(text)); }
    static std::u16string TextOf(ScriptHandle h) { return std::u16string(Payload<InterpString>(h).text.GetView()); }
};

TEST_F(TextUtilityNatives, findTextFoldsCaseUnlessAskedNotTo)
{
    // The result is the index of the first match or -1. Folding reaches beyond ASCII, as Ä matches
    // ä, and an empty pattern is found at 0.
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool exact;
        std::int32_t expected;
    } cases[] = {
        {u"Hello World", u"world", false, 6}, {u"Hello World", u"world", true, -1},
        {u"Hello World", u"World", true, 6},  {u"Hello", u"xyz", false, -1},
        {u"ÄBC", u"äb", false, 0},            {u"abc", u"", true, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.expected, RunInt(0x0CDF0008, {Handle(Str(k.text)), Handle(Str(k.pattern)), Int(k.exact)}))
            << (&k - cases);
    // The receiver keeps its case.
    const ScriptHandle text = Str(u"ABC");
    // The answer is ignored on purpose; this folding search runs for its possible side effect on
    // the text, which is read back next.
    RunInt(0x0CDF0008, {Handle(text), Handle(Str(u"b")), Int(0)});
    EXPECT_EQ(u"ABC", TextOf(text));
    // No object stands behind the handle -1, so the pattern cannot be read and the call is
    // refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF0008, {Handle(text), Handle(-1), Int(0)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(TextUtilityNatives, repeatRefusesNegativeAndHugeCounts)
{
    // The first id puts the repeated pieces in front of the target's text and the second puts them
    // behind it: three times "ab" on ">" gives "ababab>" or ">ababab".
    const std::pair<NativeId, const char16_t*> ids[] = {{0x0CDF0004u, u"ababab>"}, {0x0CDF0005u, u">ababab"}};
    for (const auto& [id, expected] : ids) {
        const ScriptHandle target = Str(u">");
        Local(0) = Handle(target);
        const ScriptHandle piece = Str(u"ab");
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Handle(piece)} + Ref(0) + Slots{Int(3)}));
        EXPECT_EQ(expected, TextOf(target));
        // A count of zero is a valid request that adds nothing, unlike the negative counts below.
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Handle(piece)} + Ref(0) + Slots{Int(0)}));
        EXPECT_EQ(expected, TextOf(target));
        // The lowest 32-bit value is spelled as a subtraction because 2147483648 does not fit an
        // int literal. 600000 pieces of two characters make 1200000, far below any 32-bit
        // overflow, yet it is refused too, so the limit is on size and not just on arithmetic.
        for (const std::int32_t bad : {-1, -2147483647 - 1, 0x7FFFFFFF, 600000}) {
            EXPECT_EQ(NativeStatus::Error, Call(id, Slots{Handle(piece)} + Ref(0) + Slots{Int(bad)})) << bad;
            EXPECT_TRUE(FrameUntouched());
            EXPECT_EQ(expected, TextOf(target));
        }
        // The receiver repeated onto itself.
        Local(1) = Handle(piece);
        // Piece and target are the same object here. The result has to be the old "ab" plus two
        // copies of the old "ab", six characters; reading the piece again after the target has
        // grown would give more.
        ASSERT_EQ(NativeStatus::Done, Call(id, Slots{Handle(piece)} + Ref(1) + Slots{Int(2)}));
        EXPECT_EQ(u"ababab", TextOf(piece));
    }
}

TEST_F(TextUtilityNatives, compareFromAStartFoldsCaseUnlessExact)
{
    struct Case {
        const char16_t* text;
        const char16_t* other;
        std::int32_t start;
        int exact;
        std::int32_t expected;
    };
    // The start index cuts the first text alone and the rest is compared with the whole second
    // text. "Hello World" from 6 is "World": equal to "world" when folded, but -1 when exact
    // because W (0x57) sorts before w (0x77). Where one text is a prefix of the other, the shorter
    // one sorts first.
    const Case cases[] = {
        {u"Hello World", u"world", 6, 0, 0},  {u"Hello World", u"world", 6, 1, -1}, {u"Hello World", u"World", 6, 1, 0},
        {u"abc", u"abd", 0, 1, -1},           {u"abd", u"abc", 0, 1, 1},           {u"abc", u"abcd", 0, 1, -1},
        {u"abc", u"", 3, 1, 0},               {u"abc", u"x", 10, 1, -1}, // past the end: an empty part
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, RunInt(0x0CDF0003, {Handle(Str(k.text)), Handle(Str(k.other)), Int(k.start), Int(k.exact)}))
            << std::string(k.text, k.text + std::char_traits<char16_t>::length(k.text)) << " @" << k.start;
    // A negative start is an error, while a start past the end, as in the last case above, is
    // accepted.
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF0003, {Handle(Str(u"a")), Handle(Str(u"a")), Int(-1), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(TextUtilityNatives, indentStripAndJoinMakeNewStrings)
{
    const ScriptHandle text = Str(u"a<b>c\nd");
    // The tag <b> is dropped while the line break stays, so "a<b>c\nd" becomes "ac\nd".
    ASSERT_EQ(NativeStatus::Done, Call(0x0CDF0009, {Handle(text)}));
    EXPECT_EQ(u"ac\nd", TextOf(Result().AsInt()));
    // The arguments 1 and 2 give two spaces before each line. The last line also gets a line break
    // that the source does not have.
    ASSERT_EQ(NativeStatus::Done, Call(0x0CDF0007, {Handle(text), Int(1), Int(2)}));
    EXPECT_EQ(u"  a<b>c\n  d\n", TextOf(Result().AsInt()));
    // Both calls returned new objects, so the source still has its tag and its single line break.
    EXPECT_EQ(u"a<b>c\nd", TextOf(text));

    const ScriptHandle array = NewEmpty(interp_natives::kHandleArrayType);
    Payload<HandleBuffer>(array).values.Add(Str(u"x"));
    Payload<HandleBuffer>(array).values.Add(Str(u"y"));
    // The separator goes between the two elements and not after the last one.
    ASSERT_EQ(NativeStatus::Done, Call(0x0CDF000A, {Handle(Str(u", ")), Handle(array)}));
    EXPECT_EQ(u"x, y", TextOf(Result().AsInt()));
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF000A, {Handle(Str(u", ")), Handle(text)})) << "not an array";

    // The count takes characters from the front. Zero gives an empty string, and 99 is more than
    // the seven characters there are, so the whole text comes back.
    for (const auto& [n, expected] : {std::pair{0, u""}, {4, u"a<b>"}, {99, u"a<b>c\nd"}}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x0CDF000B, {Handle(text), Int(n)}));
        EXPECT_EQ(expected, TextOf(Result().AsInt())) << n;
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF000B, {Handle(text), Int(-1)}));
}

TEST_F(TextUtilityNatives, indentLinesPrefixesTheReferencedText)
{
    const ScriptHandle target = Str(u"one\ntwo");
    Local(0) = Handle(target);
    // This variant writes into the referenced string instead of returning a new one; as above, the
    // last line ends with an added line break.
    ASSERT_EQ(NativeStatus::Done, Call(0x0CDF0006, Slots{Handle(Str(u"> "))} + Ref(0)));
    EXPECT_EQ(u"> one\n> two\n", TextOf(target));
    // The slot now holds the plain number 5, so the reference itself is fine but leads to no
    // string.
    Local(2) = Int(5);
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF0006, Slots{Handle(Str(u"> "))} + Ref(2))) << "not a string variable";
}

TEST_F(TextUtilityNatives, splitFillsTheArrayWithPieces)
{
    // One array serves all the cases, so each call has to replace the pieces of the call before.
    // The last case shows it: "whole" leaves one piece and the empty text must then leave none.
    const ScriptHandle array = NewEmpty(interp_natives::kHandleArrayType);
    Local(0) = Handle(array);
    // Two separators in a row give an empty piece, but a separator at the end gives none, so
    // "a,,b," splits into three. Each character of the separator text splits on its own, and an
    // empty separator text leaves the input whole.
    const struct {
        const char16_t* text;
        const char16_t* separator;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"a,,b,", u",", {u"a", u"", u"b"}},
        {u"one-two;three", u"-;", {u"one", u"two", u"three"}},
        {u"whole", u"", {u"whole"}},
        {u"", u",", {}},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(0x0CDF0002, Slots{Handle(Str(k.text)), Handle(Str(k.separator))} + Ref(0)));
        const auto& handles = Payload<HandleBuffer>(array).values;
        // The sizes must agree before the loop, which uses the same index on both sides.
        ASSERT_EQ(k.pieces.size(), handles.Count());
        for (std::uint32_t i = 0; i < handles.Count(); ++i) EXPECT_EQ(k.pieces[i], TextOf(handles[i]));
    }
    Local(1) = Handle(Str(u"not an array"));
    EXPECT_EQ(NativeStatus::Error, Call(0x0CDF0002, Slots{Handle(Str(u"a")), Handle(Str(u","))} + Ref(1)));
}

TEST_F(TextUtilityNatives, indexedTextMapDumpsItsEntries)
{
    const ScriptHandle map = NewEmpty(3103);
    ASSERT_NE(kNullScriptHandle, map);
    ASSERT_EQ(NativeStatus::Done, Call(0x0C1F0002, {Handle(map)}));
    // A map without entries dumps as a word of its own and not as empty braces.
    EXPECT_EQ(u"Empty", TextOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x0C1F0003, {Handle(map), Int(7), Handle(Str(u"seven"))}));
    // The second text for key 7 replaces the first, so the dump has a single entry.
    ASSERT_EQ(NativeStatus::Done, Call(0x0C1F0003, {Handle(map), Int(7), Handle(Str(u"SEVEN"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0C1F0002, {Handle(map)}));
    EXPECT_EQ(u"{[7: SEVEN]}", TextOf(Result().AsInt()));
}

TEST_F(TextUtilityNatives, vectorsCompareWithinAThousandth)
{
    const ScriptHandle a = NewValue(interp_natives::kVec3Type, Vec3{1.0f, 2.0f, 3.0f});
    // The first components differ by 0.0005, which is inside the tolerance; the next call differs
    // by 0.002 and fails. The call after it differs in the last component alone, which shows that
    // component is compared too.
    EXPECT_EQ(1, RunInt(0x083B0002, {Handle(a), Handle(NewValue(interp_natives::kVec3Type, Vec3{1.0005f, 2.0f, 3.0f}))}));
    EXPECT_EQ(0, RunInt(0x083B0002, {Handle(a), Handle(NewValue(interp_natives::kVec3Type, Vec3{1.002f, 2.0f, 3.0f}))}));
    EXPECT_EQ(0, RunInt(0x083B0002, {Handle(a), Handle(NewValue(interp_natives::kVec3Type, Vec3{1.0f, 2.0f, 2.9f}))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x083B0002, {Handle(a), Handle(-1)}));
}

} // namespace

namespace {

using namespace game_native_test;

class LocationStoreNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
};

TEST_F(LocationStoreNatives, indexedTablesRefuseIndicesOutsideTheSeven)
{
    const ScriptHandle registry = NewEmpty(2479);
    ASSERT_NE(kNullScriptHandle, registry);
    const ScriptHandle list = NewEmpty(25);
    ASSERT_NE(kNullScriptHandle, list);
    // The three values go under table index 6, the highest one accepted, and key 1.
    for (const std::int32_t value : {4, 9, 4})
        ASSERT_EQ(NativeStatus::Done, Call(0x09AF000A, {Handle(registry), Int(6), Int(1), Int(value)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF000B, {Handle(registry), Int(6), Int(1), Handle(list)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(2u, Payload<InterpWordList>(list).Count()); // the repeated 4 is kept once
    // The first 4 is at the head, so adding it again did not move it behind the 9.
    EXPECT_EQ(4u, Payload<InterpWordList>(list).Head()->value);

    // An index outside 0 to 6 is no error: the store call reports Done and the lookup answers 0.
    // The lookup also leaves the list alone, so it still shows the two values of the earlier read.
    // A caller has to look at the answer, not at the list.
    for (const std::int32_t index : {7, -1, -2147483647 - 1, 1000}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x09AF000A, {Handle(registry), Int(index), Int(1), Int(5)})) << index;
        ASSERT_EQ(NativeStatus::Done, Call(0x09AF000B, {Handle(registry), Int(index), Int(1), Handle(list)})) << index;
        EXPECT_EQ(0, Result().AsInt()) << index;
        EXPECT_EQ(2u, Payload<InterpWordList>(list).Count());
    }
    // Index 0 is in range, but key 1 was stored under index 6, so the tables do not share their
    // keys.
    ASSERT_EQ(NativeStatus::Done, Call(0x09AF000B, {Handle(registry), Int(0), Int(1), Handle(list)}));
    EXPECT_EQ(0, Result().AsInt()); // absent key
    EXPECT_EQ(NativeStatus::Error, Call(0x09AF000B, {Handle(registry), Int(6), Int(1), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Done, Call(0x09AF000C, {Handle(registry)}));
}

} // namespace

namespace {

using namespace game_native_test;

// Inherits for Str and TextOf and gives the list tests a suite name of their own.
class SmallListNatives : public TextUtilityNatives {};

TEST_F(SmallListNatives, textLineBufferCountsAndJoinsItsText)
{
    const ScriptHandle b = NewEmpty(3634);
    // The query answers 1 while the buffer has no text and 0 once it has some.
    EXPECT_EQ(1, RunInt(0x0E320005, {Handle(b)}));
    for (const char16_t* piece : {u"abc", u"", u"de"})
        ASSERT_EQ(NativeStatus::Done, Call(0x0E320003, {Handle(b), Handle(Str(piece))}));
    // Characters are counted and not pieces: 3 + 0 + 2 = 5, with the empty piece adding nothing.
    EXPECT_EQ(5, RunInt(0x0E320002, {Handle(b)}));
    EXPECT_EQ(0, RunInt(0x0E320005, {Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E320001, {Handle(b)}));
    EXPECT_EQ(u"abcde", TextOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x0E320004, {Handle(b)}));
    EXPECT_EQ(0, RunInt(0x0E320002, {Handle(b)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0E320003, {Handle(b), Handle(-1)}));
}

TEST_F(SmallListNatives, idListAnswersMembershipAndSoleId)
{
    const ScriptHandle r = NewEmpty(3832);
    // On the empty list the two queries answer opposite values for 5, and they swap once 5 is
    // added. The last check asks for an id that is not in the list.
    EXPECT_EQ(1, RunInt(0x0EF80003, Slots{Handle(r)} + Id(5)));
    EXPECT_EQ(0, RunInt(0x0EF80002, Slots{Handle(r)} + Id(5)));
    // The id is put straight into the payload, so the queries are tested without another native.
    Payload<TimedProgress>(r).ids.Add(5);
    EXPECT_EQ(1, RunInt(0x0EF80002, Slots{Handle(r)} + Id(5)));
    EXPECT_EQ(0, RunInt(0x0EF80003, Slots{Handle(r)} + Id(5)));
    EXPECT_EQ(1, RunInt(0x0EF80003, Slots{Handle(r)} + Id(6)));
}

TEST_F(SmallListNatives, startingCopiesTheIdsAndStampsTheFrameTime)
{
    const ScriptHandle r = NewEmpty(3832);
    LongWordBuffer ids;
    ids.values.Add(7);
    ids.values.Add(9);
    const ScriptHandle array = NewValue(104, ids);
    const double savedFrame = FrameTimeSeconds.load();
    // The stamp is taken from this global, so a fixed value makes it predictable. 12.5 has an
    // exact binary form, which lets the test compare with plain equality.
    FrameTimeSeconds.store(12.5);
    const auto F = [](float f) { return InterpValue::MakeFloat(f); };
    // The three numbers all differ, so a mix-up of rate, start and end would show in the checks
    // below.
    ASSERT_EQ(NativeStatus::Done, Call(0x0EF80001, {Handle(r), F(2.0f), F(1.0f), F(9.0f), Handle(array)}));
    FrameTimeSeconds.store(savedFrame);
    const TimedProgress& p = Payload<TimedProgress>(r);
    EXPECT_EQ(2.0f, p.rate);
    EXPECT_EQ(1.0f, p.start);
    EXPECT_EQ(9.0f, p.end);
    EXPECT_EQ(12.5, p.stamp);
    ASSERT_EQ(2u, p.ids.Count());
    EXPECT_EQ(9u, p.ids[1]);
    // The record holds its own copy.
    Payload<LongWordBuffer>(array).values.Add(11);
    EXPECT_EQ(2u, p.ids.Count());
    // An array of another kind is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x0EF80001, {Handle(r), F(1.0f), F(0.0f), F(0.0f), Handle(NewEmpty(17))}));
    EXPECT_TRUE(FrameUntouched());
    // The refused start changed nothing; the stamp is still the one of the accepted call.
    EXPECT_EQ(12.5, p.stamp);
}

TEST_F(SmallListNatives, idMapListAppendsCopies)
{
    const ScriptHandle r = NewEmpty(3600);
    EXPECT_EQ(1, RunInt(0x0E100003, {Handle(r)}));
    // The id and the object form one entry. The last call of this test passes an object of another
    // type in the same place and is refused.
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100002, Slots{Handle(r)} + Id(0x10) + Slots{Handle(NewEmpty(3621))}));
    EXPECT_EQ(0, RunInt(0x0E100003, {Handle(r)}));
    EXPECT_EQ(0x10u, Payload<BattleStatUpdateBlob>(r).entries[0].player);
    ASSERT_EQ(NativeStatus::Done, Call(0x0E100001, {Handle(r)}));
    // The dump's wording is left open; it just must not be empty for a list with an entry.
    EXPECT_FALSE(TextOf(Result().AsInt()).empty());
    EXPECT_EQ(NativeStatus::Error, Call(0x0E100002, Slots{Handle(r)} + Id(0x10) + Slots{Handle(NewEmpty(3634))}));
}

using WordJoinNatives = TextUtilityNatives;

TEST_F(WordJoinNatives, applyRewritesBothTextsAndAppendsToTheArrays)
{
    const ScriptHandle index = NewEmpty(3053);
    WordJoinRuleIndex& rules = Payload<WordJoinRuleIndex>(index);
    // The rule applies when the first text ends in "de" and the second begins with "le". They
    // become "du" and nothing, so "pres DE" and "lever" turn into "pres du" and "ver". Case is
    // folded for the match.
    rules.AddRule(RefWString(u"de"), RefWString(u"le"), RefWString(u"du"), RefWString(u""));
    rules.Build(PropertyValue());
    const ScriptHandle first = Str(u"pres DE"), second = Str(u"lever");
    const ScriptHandle matched = NewEmpty(interp_natives::kHandleArrayType);
    const ScriptHandle replaced = NewEmpty(interp_natives::kHandleArrayType);
    Payload<HandleBuffer>(matched).values.Add(Str(u"earlier"));
    Local(0) = Handle(first);
    Local(1) = Handle(second);
    Local(2) = Handle(matched);
    Local(3) = Handle(replaced);
    // The references are followed when the call runs. That is why the same argument list can be
    // used again below after the locals have been changed.
    const Slots call = Slots{Handle(index)} + Ref(0) + Ref(1) + Ref(2) + Ref(3);
    EXPECT_EQ(1, RunInt(0x0BED0001, call));
    EXPECT_EQ(u"pres du", TextOf(first));
    EXPECT_EQ(u"ver", TextOf(second));
    const auto& m = Payload<HandleBuffer>(matched).values;
    // The match is appended behind the entry that was there before, so the array is not cleared
    // first.
    ASSERT_EQ(2u, m.Count());
    EXPECT_EQ(u"earlier", TextOf(m[0]));
    // The array receives the rule's own texts joined by a space, hence the lower-case "de"
    // although the text had "DE".
    EXPECT_EQ(u"de le", TextOf(m[1]));
    ASSERT_EQ(1u, Payload<HandleBuffer>(replaced).values.Count());
    // The replacement is built the same way, "du" + space + the empty second part, which leaves a
    // space at the end.
    EXPECT_EQ(u"du ", TextOf(Payload<HandleBuffer>(replaced).values[0]));
    // Nothing matches now: the texts and arrays stay.
    EXPECT_EQ(0, RunInt(0x0BED0001, call));
    EXPECT_EQ(u"pres du", TextOf(first));
    EXPECT_EQ(2u, Payload<HandleBuffer>(matched).values.Count());
    // A text variable that holds no string, or an array that is none, is refused.
    Local(3) = Int(7);
    EXPECT_EQ(NativeStatus::Error, Call(0x0BED0001, call));
    EXPECT_TRUE(FrameUntouched());
    Local(3) = Handle(replaced);
    // Now the second text slot holds an array, which is a valid object but no string.
    Local(1) = Handle(matched);
    EXPECT_EQ(NativeStatus::Error, Call(0x0BED0001, call));
}

TEST_F(WordJoinNatives, buildReadsTheHolderAndCountsTheElements)
{
    const ScriptHandle index = NewEmpty(3053);
    ASSERT_EQ(NativeStatus::Done, Call(0x0BED0002, {Handle(index)}));
    EXPECT_EQ(u"", TextOf(Result().AsInt()));
    // The -9 marks the slot as unwritten, so a count of 0 stored by the native can be told from no
    // store at all.
    Local(0) = Int(-9);
    // A collection without the list and a value that is no list add nothing and report no fault.
    const ScriptHandle collection = NewValue(game_record_natives::kPropertyCollectionType, PropertyCollection());
    const ScriptHandle value = NewValue(game_record_natives::kPropertyValueType, PropertyValue());
    for (const ScriptHandle holder : {collection, value}) {
        // The call answers 1 even though it finds no elements; the number found goes through the
        // reference and is 0.
        EXPECT_EQ(1, RunInt(0x0BED0003, Slots{Handle(index), Handle(holder), Int(0x10003A00)} + Ref(0)));
        EXPECT_EQ(0, Local(0).AsInt());
        Local(0) = Int(-9);
    }
    EXPECT_EQ(0u, Payload<WordJoinRuleIndex>(index).endLengths.Count());
    // A holder of another type is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x0BED0003, Slots{Handle(index), Handle(Str(u"x")), Int(1)} + Ref(0)));
    EXPECT_TRUE(FrameUntouched());
    // The refused call must not reach the count variable, which still has its mark.
    EXPECT_EQ(-9, Local(0).AsInt());
}

// Uses the service natives instead of the record natives, so it derives from the common fixture
// and brings its own TextOf.
class UiTextNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameServiceNatives()); }
    static std::u16string TextOf(ScriptHandle h) { return std::u16string(Payload<InterpString>(h).text.GetView()); }
};

TEST_F(UiTextNatives, urlEscapingKeepsLettersAndDigitsOnly)
{
    // Each other ASCII character becomes a percent sign and two lower-case hex digits: a space is
    // 0x20 and gives %20, a dot is 0x2e and gives %2e. The é ends as a bare question mark without
    // a percent sign.
    const struct {
        const char16_t* text;
        const char16_t* escaped;
    } cases[] = {
        {u"a b&c.d", u"a%20b%26c%2ed"},
        {u"Az09", u"Az09"},
        {u"-_~", u"%2d%5f%7e"},
        {u"caf\u00e9", u"caf?"}, // a byte with its top bit set
        {u"", u""},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(0x01810013, {Handle(interp_natives::NewStringObject(RefWString(k.text)))}));
        EXPECT_EQ(k.escaped, TextOf(Result().AsInt()));
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x01810013, {Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(UiTextNatives, anAccountWithoutTheTextPropertyReadsUnknown)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x01810014, {}));
    EXPECT_EQ(u"UNKNOWN", TextOf(Result().AsInt()));
}

TEST_F(UiTextNatives, theConnectTextIsEmptyUntilRecordedAndTheWebViewTextNamesItsVersion)
{
    // The connect text is global state, so it is cleared before the first check and again after
    // the last one.
    SetConnectText(RefWString());
    ASSERT_EQ(NativeStatus::Done, Call(0x01810006, {}));
    EXPECT_EQ(u"", TextOf(Result().AsInt()));
    SetConnectText(RefWString(u"alias"));
    ASSERT_EQ(NativeStatus::Done, Call(0x01810006, {}));
    const ScriptHandle first = Result().AsInt();
    ASSERT_EQ(NativeStatus::Done, Call(0x01810006, {}));
    EXPECT_NE(first, Result().AsInt()); // a new object on every call
    EXPECT_EQ(u"alias", TextOf(Result().AsInt()));
    SetConnectText(RefWString());

    ASSERT_EQ(NativeStatus::Done, Call(0x0181001C, {}));
    // Without a version source the fixed name still comes back, including its trailing space.
    EXPECT_EQ(u"Mrowser ", TextOf(Result().AsInt()));
    struct FixedVersion final : WebViewVersionSource {
        RefString GetVersionText() const override { return RefString("1.2.3"); }
    } version;
    SetWebViewVersionSource(&version);
    ASSERT_EQ(NativeStatus::Done, Call(0x0181001C, {}));
    EXPECT_EQ(u"Mrowser 1.2.3", TextOf(Result().AsInt()));
    // The version object lives on this function's stack, so the pointer registered above must not
    // outlive the test.
    SetWebViewVersionSource(nullptr);
}

} // namespace
