// Property value (class 39), property collection (class 166) and property object (class 52)
// natives through a prepared call, over the synthetic master property table.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <cstdio>
#include <string>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace script_native_test;
using namespace interp_natives;
using namespace proptest;

// Calls property natives by their whole id, with the class in the upper 16 bits and the member in
// the lower ones, so 0x00270015 is member 21 of class 39. A test wraps a PropertyValue or
// PropertyCollection in a script object, makes the call, and checks the pushed answer, the object
// and the caller's variables passed by reference. Two kinds of failure are kept apart: a type or
// id that does not fit gives Done with a pushed 0, while an unusable object handle gives
// NativeStatus::Error. The last part collects the registered rows of the three classes and puts
// each through the same refusal checks.
constexpr DID kObjectDID = 0x34000100;

// The world is a member and so exists before SetUp runs, which lets SetUp put an object in its
// store. The test framework builds a new fixture for each test, so changes to the store do not
// carry over through it.
class PropertyNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        RegisterPropertyNatives();
        PropertyCollection stored;
        // The stored object has exactly these two properties. The class 52 test counts on that: it
        // expects 7 for kCount, two entries in all, and failed reads of kFile and kName.
        stored.Set(IntValue(kCount, 7));
        stored.Set(InlineValue(kVisible, 1));
        world.store.Put(kObjectDID, WriteDBProperties(kObjectDID, stored));
    }

    static ScriptHandle NewValueOf(const PropertyValue& v) { return NewValue(kPropertyValueType, v); }
    // Returns a reference into the script object, not a copy, so a test sees what a native changed
    // in place and can follow the object across several calls.
    static PropertyValue& ValueOf(ScriptHandle h) { return Payload<PropertyValue>(h); }
    static ScriptHandle NewCollection(const PropertyCollection& c = PropertyCollection())
    {
        return NewValue(kPropertyCollectionType, c);
    }
    static PropertyCollection& CollectionOf(ScriptHandle h) { return Payload<PropertyCollection>(h); }

    // A reference to the caller's local i (a stack variable below the native's frame).
    static Slots Ref(std::uint32_t local) { return {Word(local), Handle(-1)}; }
    // Ref(i) and Local(i) name the same variable, one as an argument and one for looking at it
    // afterwards. A 64-bit value fills Local(i) and Local(i + 1).
    InterpValue& Local(std::uint32_t i) const { return context->base->values[i]; }

    PropertyTestWorld world;
};

// --- Class 39 -----------------------------------------------------------------------------------

TEST_F(PropertyNatives, aTryGetOfAnotherTypeKeepsTheWordAndRetagsTheVariable)
{
    const ScriptHandle h = NewValueOf(PropertyValue(kSpeed)); // a Float value
    // The variable starts with a known word and a tag that no read below asks for, so both effects
    // of a failed read show: 1234 stays and the tag becomes the requested type.
    Local(0) = InterpValue::Make(1234, InterpTag::Handle);
    ASSERT_EQ(NativeStatus::Done, Call(0x00270015, Slots{Handle(h)} + Ref(0))); // try-get int
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(1234u, Local(0).value);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Local(0).tag);

    // An int64 covers two variables, so a failed read retags the second one as well.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270017, Slots{Handle(h)} + Ref(0))); // try-get int64
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Local(0).tag);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int64), Local(1).tag);

    const ScriptHandle count = NewValueOf(IntValue(kCount, -5));
    // The successful read uses variable 2, clear of the two slots retagged above, and a negative
    // number shows that the sign survives.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270015, Slots{Handle(count)} + Ref(2)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(-5, Local(2).AsInt());
}

TEST_F(PropertyNatives, typedSettersCheckTheTypeAndBoolsStoreOne)
{
    const ScriptHandle visible = NewValueOf(PropertyValue(kVisible));
    // Any nonzero word counts as true, and 5 must be stored as 1 so that bools can be compared
    // word for word.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270014, {Handle(visible), Int(5)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(1u, ValueOf(visible).GetWord32());

    const ScriptHandle count = NewValueOf(IntValue(kCount, 3));
    ASSERT_EQ(NativeStatus::Done, Call(0x00270016, {Handle(count), Int(9)})); // set int
    EXPECT_EQ(1u, Result().value);
    // The mismatch is an ordinary answer to the script: Done with 0, and the 9 stored before must
    // still be there.
    ASSERT_EQ(NativeStatus::Done, Call(0x0027001A, {Handle(count), Float(1.0f)})); // set float on an Int
    EXPECT_EQ(0u, Result().value);
    std::int32_t i = 0;
    EXPECT_TRUE(ValueOf(count).GetInt(i));
    EXPECT_EQ(9, i);

    const ScriptHandle big = NewValueOf(PropertyValue(kBig));
    // The upper half of -2 is all ones, so a setter that kept only the lower word would read back
    // 4294967294.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270018, Slots{Handle(big)} + Int64(-2)));
    std::int64_t wide = 0;
    EXPECT_TRUE(ValueOf(big).GetInt64(wide));
    EXPECT_EQ(-2, wide);
}

TEST_F(PropertyNatives, identityOfAnUnboundValueIsZeroAndItCannotBeReset)
{
    // A value made without a property id has no definition behind it, so each of these natives has
    // to answer 0 without looking one up.
    const ScriptHandle h = NewValueOf(PropertyValue());
    for (const NativeId id : {0x00270001u, 0x00270002u, 0x00270003u, 0x0027005Au}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(h)})) << std::hex << id;
        EXPECT_EQ(0u, Result().value) << std::hex << id;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00270054, {Handle(h)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_FALSE(ValueOf(h).IsBound());

    // With a default the reset answers true; without one it resets and answers false.
    const ScriptHandle health = NewValueOf(IntValue(kHealth, 5));
    ASSERT_EQ(NativeStatus::Done, Call(0x00270054, {Handle(health)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(100u, ValueOf(health).GetWord32());
    const ScriptHandle count = NewValueOf(IntValue(kCount, 5));
    ASSERT_EQ(NativeStatus::Done, Call(0x00270054, {Handle(count)}));
    // A 0 here does not mean that nothing happened: the value has gone from 5 to 0. It tells the
    // script only that there was no default to restore.
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(0u, ValueOf(count).GetWord32());
}

TEST_F(PropertyNatives, modePredicatesFollowTheDefinitionsWord)
{
    const ScriptHandle h = NewValueOf(PropertyValue(kCount)); // the table leaves the mode word at 4
    // Asserting the mode first makes a changed table fail here, and not as a puzzling answer from
    // one of the predicates.
    ASSERT_EQ(4u, ValueOf(h).GetDefinition()->trait3);
    for (const NativeId id : {0x0027000Bu, 0x0027000Cu}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(h)}));
        EXPECT_EQ(0u, Result().value) << std::hex << id;
    }
}

TEST_F(PropertyNatives, arithmeticLeavesBoolsAloneAndBitOperationsCombineThem)
{
    // One bool of each value, so that the bit operation below has to change the first: true and
    // false gives 0.
    PropertyValue yes(kVisible), no(kVisible);
    yes.SetBool(true);
    no.SetBool(false);
    const ScriptHandle a = NewValueOf(yes);
    const ScriptHandle b = NewValueOf(no);
    ASSERT_EQ(NativeStatus::Done, Call(0x00270041, {Handle(a), Handle(b)})); // add
    EXPECT_EQ(1u, ValueOf(a).GetWord32());
    // The result goes into the first handle; nothing is read from the pushed slots.
    ASSERT_EQ(NativeStatus::Done, Call(0x0027004D, {Handle(a), Handle(b)})); // and
    EXPECT_EQ(0u, ValueOf(a).GetWord32());

    // Integer division by zero leaves the value unchanged.
    const ScriptHandle n = NewValueOf(IntValue(kCount, 12));
    const ScriptHandle zero = NewValueOf(IntValue(kCount, 0));
    // The call still ends with Done, so a script that divides by zero goes on with its old value
    // of 12.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270044, {Handle(n), Handle(zero)}));
    EXPECT_EQ(12u, ValueOf(n).GetWord32());
}

TEST_F(PropertyNatives, storingAnElementDoesNotReachAValueSharingTheArray)
{
    PropertyValue list(kList);
    ASSERT_TRUE(list.Append(IntValue(kCount, 1)));
    const ScriptHandle h = NewValueOf(list);
    // Copying a value that holds an array shares the payload and does not duplicate the elements.
    // The assertion below fixes this precondition, since without sharing the test would prove
    // nothing.
    const PropertyValue other(ValueOf(h));
    ASSERT_EQ(other.GetPayload(), ValueOf(h).GetPayload());
    // The native has to give h an array of its own before it writes. Writing into the shared
    // payload would turn the element seen through other from 1 into 8.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270032, {Handle(h), Word(0), Handle(NewValueOf(IntValue(kCount, 8)))}));
    EXPECT_EQ(1u, Result().value);
    PropertyValue element;
    ASSERT_TRUE(other.GetArrayElement(0, element));
    EXPECT_EQ(1u, element.GetWord32());
    ASSERT_TRUE(ValueOf(h).GetArrayElement(0, element));
    EXPECT_EQ(8u, element.GetWord32());
    // An index past the end is refused.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270032, {Handle(h), Word(1), Handle(NewValueOf(IntValue(kCount, 8)))}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(PropertyNatives, utf8TextOfAFloatIsFalseAndEmpty)
{
    const ScriptHandle h = NewValueOf(PropertyValue(kSpeed));
    // The string starts with text to show that a failed read empties it, unlike the failed reads
    // into a variable, which keep the old word.
    const ScriptHandle s = NewString(u"old");
    ASSERT_EQ(NativeStatus::Done, Call(0x00270064, {Handle(h), Handle(s)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(u"", TextOf(s));
}

// --- Class 166 ----------------------------------------------------------------------------------

TEST_F(PropertyNatives, insertKeepsAnExistingValue)
{
    PropertyCollection c;
    c.Set(IntValue(kCount, 1));
    const ScriptHandle h = NewCollection(c);
    // Insert only adds. With kCount present it answers 0 and keeps the 1, whereas the typed setter
    // 0x00A60011 below overwrites.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60001, {Handle(h), Handle(NewValueOf(IntValue(kCount, 2)))}));
    EXPECT_EQ(0u, Result().value);
    std::int32_t i = 0;
    EXPECT_TRUE(CollectionOf(h).GetInt(kCount, i));
    EXPECT_EQ(1, i);
}

TEST_F(PropertyNatives, typedCollectionAccessFromScripts)
{
    const ScriptHandle h = NewCollection();
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60011, {Handle(h), Word(kSpeed), Int(3)})); // Int setter, Float id
    EXPECT_EQ(0u, Result().value);
    // The refused set must not leave an empty entry behind under kSpeed either.
    EXPECT_TRUE(CollectionOf(h).IsEmpty());

    // An absent property acts like a wrong type in class 39: the answer is 0, the word 77 stays
    // and the variable takes the Int tag.
    Local(0) = InterpValue::Make(77, InterpTag::Float);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60012, Slots{Handle(h), Word(kCount)} + Ref(0)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(77u, Local(0).value);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Local(0).tag);

    // The last argument is the fallback, returned while the property is absent. The same call
    // after the set returns the stored 3, so the fallback does not win over a present value.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60043, {Handle(h), Word(kCount), Int(42)}));
    EXPECT_EQ(42, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60011, {Handle(h), Word(kCount), Int(3)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60043, {Handle(h), Word(kCount), Int(42)}));
    EXPECT_EQ(3, Result().AsInt());

    ASSERT_EQ(NativeStatus::Done, Call(0x00A60021, Slots{Handle(h), Word(kStamp)} + Double(2.5)));
    // The fallback 9.0 differs from the stored 2.5, so a read that missed the property would show.
    // The argument goes in as a Double, but the result is tagged Time.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60048, Slots{Handle(h), Word(kStamp)} + Double(9.0)));
    EXPECT_EQ(2.5, BitsToDouble(Result64()));
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Time), Result().tag);

    // Two of the characters lie outside ASCII, so a conversion that handled only ASCII on the way
    // in or out would lose them.
    const ScriptHandle text = NewString(u"gr\u00FC\u00DF");
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60039, {Handle(h), Word(kName), Handle(text)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60047, {Handle(h), Word(kName), Handle(NewString(u"x"))}));
    EXPECT_EQ(u"gr\u00FC\u00DF", ResultText());
}

TEST_F(PropertyNatives, collectionsCombineCompareAndShrink)
{
    PropertyCollection mine;
    mine.Set(IntValue(kCount, 1));
    PropertyCollection theirs;
    theirs.Set(IntValue(kCount, 2));
    theirs.Set(InlineValue(kVisible, 1));
    const ScriptHandle h = NewCollection(mine);
    const ScriptHandle other = NewCollection(theirs);
    std::int32_t count = 0;

    // 166.4 with the flag clear sets only what is already here; with it set, everything.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60004, {Handle(h), Handle(other), Int(0)}));
    EXPECT_TRUE(CollectionOf(h).GetInt(kCount, count));
    EXPECT_EQ(2, count);
    EXPECT_FALSE(CollectionOf(h).Contains(kVisible));
    // h has the right count but still lacks kVisible, so the comparison answers 0. After the
    // second merge both hold the same and it answers 1.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60033, {Handle(h), Handle(other)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60004, {Handle(h), Handle(other), Int(1)}));
    EXPECT_TRUE(CollectionOf(h).Contains(kVisible));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60033, {Handle(h), Handle(other)}));
    EXPECT_EQ(1u, Result().value);

    // 166.11 reads by name; 166.14 removes; 166.15 reports emptiness.
    const ScriptHandle value = NewValueOf(PropertyValue());
    // The target starts unbound and takes on the id kCount, so the native sets up the whole value
    // and not just its number.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000B, {Handle(h), Handle(NewString(u"Count")), Handle(value)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(kCount, ValueOf(value).GetPropertyID());
    // The first removal answers 1 and the repeat 0, so a script can tell whether anything was
    // there.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000E, {Handle(h), Word(kCount)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000E, {Handle(h), Word(kCount)}));
    EXPECT_EQ(0u, Result().value);
    // kVisible is still present here. The collection counts as empty only after the next removal.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000F, {Handle(h)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000E, {Handle(h), Word(kVisible)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6000F, {Handle(h)}));
    EXPECT_EQ(1u, Result().value);

    // 166.5 adds what is missing; 166.12 and 166.13 always answer false; 166.76 changes nothing.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60005, {Handle(h), Handle(other)}));
    EXPECT_EQ(2u, CollectionOf(h).Count());
    for (const NativeId id : {NativeId{0x00A6000C}, NativeId{0x00A6000D}}) {
        // The second handle is dead, yet the call ends with Done: these two natives answer 0
        // without looking at it.
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(h), Handle(-1)}));
        EXPECT_EQ(0u, Result().value);
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6004C, {Handle(h)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(2u, CollectionOf(h).Count());
    // Combining with something that is not a collection is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A60005, {Handle(h), Handle(value)}));
}

TEST_F(PropertyNatives, waveformsTravelBetweenTwoWaveformValues)
{
    PropertyValue source(kWave);
    // The largest value of a constant waveform is the constant itself, so 2.5 read from the copy
    // shows that the content arrived and not just the type.
    ASSERT_TRUE(source.SetWaveform(Waveform::WaveformConstant(2.5f)));
    const ScriptHandle from = NewValueOf(source);
    const ScriptHandle to = NewValueOf(PropertyValue(kWave));
    // 0x00270026 copies from the receiver into the second value and 0x00270027 copies from the
    // second into the receiver, so the source comes first here and last below.
    ASSERT_EQ(NativeStatus::Done, Call(0x00270026, {Handle(from), Handle(to)}));
    EXPECT_EQ(1u, Result().value);
    float max = 0.0f;
    Waveform copied;
    ASSERT_TRUE(ValueOf(to).GetWaveform(copied));
    ASSERT_TRUE(copied.GetMaxValue(max));
    EXPECT_FLOAT_EQ(2.5f, max);

    const ScriptHandle again = NewValueOf(PropertyValue(kWave));
    ASSERT_EQ(NativeStatus::Done, Call(0x00270027, {Handle(again), Handle(from)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_TRUE(ValueOf(again).GetWaveform(copied));

    // Another type on either side: false and nothing written.
    const ScriptHandle count = NewValueOf(IntValue(kCount, 3));
    ASSERT_EQ(NativeStatus::Done, Call(0x00270026, {Handle(from), Handle(count)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00270027, {Handle(again), Handle(count)}));
    EXPECT_EQ(0u, Result().value);
    std::int32_t n = 0;
    ASSERT_TRUE(ValueOf(count).GetInt(n));
    EXPECT_EQ(3, n);
    // A wrong property type was a plain 0 above, but a handle that names no object is an error.
    EXPECT_EQ(NativeStatus::Error, Call(0x00270026, {Handle(from), Handle(-1)}));
}

TEST_F(PropertyNatives, mergingKeepsOrReplacesPresentValuesByTheFlag)
{
    PropertyCollection mine;
    mine.Set(IntValue(kCount, 1));
    PropertyCollection theirs;
    theirs.Set(IntValue(kCount, 2));
    theirs.Set(InlineValue(kVisible, 1));
    std::int32_t count = 0;
    // Flag 0 keeps the present count of 1, flag 1 replaces it with 2, and 7 shows that any nonzero
    // flag replaces, not only 1.
    struct Case {
        std::int32_t flag;
        std::int32_t count;
    } cases[] = {{0, 1}, {1, 2}, {7, 2}};
    for (const Case& c : cases) {
        // Each round wraps a fresh copy of mine, because a merge changes its receiver and would
        // spoil the next case.
        const ScriptHandle h = NewCollection(mine);
        ASSERT_EQ(NativeStatus::Done, Call(0x00A60036, {Handle(h), Handle(NewCollection(theirs)), Int(c.flag)}));
        EXPECT_EQ(0u, ResultSlots());
        EXPECT_TRUE(CollectionOf(h).Contains(kVisible)) << "an absent property is always added";
        ASSERT_TRUE(CollectionOf(h).GetInt(kCount, count));
        EXPECT_EQ(c.count, count) << c.flag;
    }
    const ScriptHandle self = NewCollection(theirs);
    // Source and target are the same object, so the merge must stand reading a collection while it
    // writes to it.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60036, {Handle(self), Handle(self), Int(1)}));
    EXPECT_TRUE(CollectionOf(self).Equals(theirs)) << "merging a collection into itself changes nothing";
}

TEST_F(PropertyNatives, listingIdsOfAnEmptyCollectionEmptiesTheArray)
{
    WordBuffer words;
    // The array starts with an entry, so the check shows that the native clears it first and does
    // not append the ids.
    words.values.Add(5);
    const ScriptHandle array = NewValue(kWordArrayType, words);
    // The native gets a reference to a variable, the variable holds the array's handle, and the
    // array object behind that handle is what changes.
    Local(0) = Handle(array);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60006, Slots{Handle(NewCollection())} + Ref(0)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(0u, Payload<WordBuffer>(array).values.Count());

    PropertyCollection c;
    c.Set(IntValue(kCount, 1));
    c.Set(InlineValue(kVisible, 1));
    HandleBuffer handles;
    const ScriptHandle values = NewValue(kHandleArrayType, handles);
    Local(1) = Handle(values);
    // Here the array receives handles: each of the two properties becomes a script object of its
    // own, which opens as a bound value.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60007, Slots{Handle(NewCollection(c))} + Ref(1)));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(2u, Payload<HandleBuffer>(values).values.Count());
    EXPECT_TRUE(ValueOf(Payload<HandleBuffer>(values).values[0]).IsBound());
}

TEST_F(PropertyNatives, theKeySetHoldsAKeyOnce)
{
    const ScriptHandle h = NewCollection();
    // The key is added twice but counted once, so a single removal is enough to empty the set.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6004F, {Handle(h), Word(9)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A6004F, {Handle(h), Word(9)}));
    EXPECT_EQ(1u, CollectionOf(h).KeyCount());
    ASSERT_EQ(NativeStatus::Done, Call(0x00A60050, {Handle(h), Word(9)}));
    EXPECT_EQ(0u, CollectionOf(h).KeyCount());
}

// --- Class 52 -----------------------------------------------------------------------------------

TEST_F(PropertyNatives, propertyObjectsLoadAndAnswerTypedReads)
{
    // No object is stored under this id. Loading it is not an error: the script gets -1 with the
    // Handle tag and can test for that.
    ASSERT_EQ(NativeStatus::Done, Call(0x00340004, {Word(0x34000999)}));
    EXPECT_EQ(-1, Result().AsInt());
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Handle), Result().tag);

    ASSERT_EQ(NativeStatus::Done, Call(0x00340004, {Word(kObjectDID)}));
    const ScriptHandle object = Result().AsInt();
    ASSERT_NE(kNullScriptHandle, object);

    Local(0) = InterpValue::Make(55, InterpTag::Float);
    // The stored object has no kFile, so the read answers 0, keeps the word 55 and still changes
    // the tag from Float to Int.
    ASSERT_EQ(NativeStatus::Done, Call(0x00340005, Slots{Handle(object), Word(kFile)} + Ref(0)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(55u, Local(0).value);
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Int), Local(0).tag);
    ASSERT_EQ(NativeStatus::Done, Call(0x00340006, Slots{Handle(object), Word(kCount)} + Ref(0)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(7, Local(0).AsInt());

    // The bool read reduces the variable to 0 or 1 before and after.
    Local(1) = InterpValue::MakeInt(9);
    // kName is absent and the read fails, but the 9 becomes 1 all the same. This differs from the
    // integer read above, which leaves the old word alone.
    ASSERT_EQ(NativeStatus::Done, Call(0x00340007, Slots{Handle(object), Word(kName)} + Ref(1)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(1u, Local(1).value);

    ASSERT_EQ(NativeStatus::Done, Call(0x0034000F, {Handle(object)}));
    EXPECT_EQ(2u, CollectionOf(Result().AsInt()).Count());
    // A reference that names no object gives a new empty collection, so scripts can go through the
    // result without a special case.
    ASSERT_EQ(NativeStatus::Done, Call(0x0034000F, {Handle(NewValue(kDBObjectRefType, DBObjectRef()))}));
    EXPECT_TRUE(CollectionOf(Result().AsInt()).IsEmpty());
}

// --- Every row ----------------------------------------------------------------------------------

std::vector<NativeId> AllPropertyRows()
{
    std::vector<NativeId> ids;
    // The contribution list is shared by the process and this runs before the first test does. It
    // is reset before registering, so that only property rows are seen, and again afterwards, so
    // that SetUp can register for each test in turn.
    EngineNativeContributions().ResetForTesting();
    RegisterPropertyNatives();
    const NativeContributionList& list = EngineNativeContributions();
    for (std::uint32_t row = 0; row < list.GetCount(); ++row) {
        // An entry without a contributed function cannot be called, so it gets no test case.
        if (list.GetContributed(row) == nullptr) continue;
        const NativeId id = list.GetRow(row).id;
        const std::uint32_t cls = NativeClassOf(id);
        if (cls == 39 || cls == 52 || cls == 166) ids.push_back(id);
    }
    EngineNativeContributions().ResetForTesting();
    return ids;
}

// Derives from PropertyNatives to get its SetUp, which registers the natives before each
// parameterised test calls one.
class PropertyNativeRows : public PropertyNatives, public ::testing::WithParamInterface<NativeId> {};

TEST_P(PropertyNativeRows, refuseShortArgumentListsAndDeadReceivers)
{
    const NativeId id = GetParam();
    if (id == 0x00340004) return; // static: a data id, not a receiver
    // Eight slots are more than the argument lists in this file use, so a refusal with the full
    // count comes from the dead handle and not from a short list.
    const Slots minusOnes(8, Handle(-1));
    // The count of 0 makes the list too short whatever the slots hold; the next call passes all
    // eight, so that the handle itself is tested.
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes, 0)) << std::hex << id;
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes)) << std::hex << id;
    EXPECT_TRUE(FrameUntouched());
    // A receiver of another value type.
    EXPECT_EQ(NativeStatus::Error, Call(id, Slots(8, Handle(NewString(u"text"))))) << std::hex << id;
    EXPECT_TRUE(FrameUntouched());
}

INSTANTIATE_TEST_SUITE_P(All, PropertyNativeRows, ::testing::ValuesIn(AllPropertyRows()),
                         [](const auto& info) {
                             // The name is an x and eight hex digits, nine characters and a
                             // terminator, which fits in 16. Row 0x00270015 becomes x00270015,
                             // which meets the framework's demand for unique names of letters,
                             // digits and underscores.
                             char name[16];
                             std::snprintf(name, sizeof name, "x%08X", info.param);
                             return std::string(name);
                         });

} // namespace
