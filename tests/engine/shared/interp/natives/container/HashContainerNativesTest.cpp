// Map, multimap and set natives through a prepared call, one table of cases per family over
// every key and value kind, and the iterators over them.
#include "ContainerNativeTestSupport.h"

#include "core/container/BitSet.h"
#include "core/container/HashMap.h"

namespace {

using namespace container_native_test;

// One map class with the kinds of its key and value. The natives of its iterator belong to class
// cls + 1.
struct MapCase {
    std::uint32_t cls;
    Kind key;
    Kind value;
};

// Runs each test on an empty map of the class under test. The member numbers used in the tests are
// the same for all the classes instantiated below, so a case needs only the class number and two
// kinds.
class MapNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<MapCase> {
protected:
    NativeId Id(std::uint32_t member) const { return MakeNativeId(GetParam().cls, member); }
    Slots This() const { return {Handle(map)}; }
    // For handle keys this makes a new string on each call, so two uses of Key(1) pass different
    // handles with equal text. A lookup in these tests succeeds only if the map compares the
    // objects and not the handles.
    Slots Key(std::int32_t n) const { return ElementSlots(GetParam().key, n, true); }
    Slots Value(std::int32_t n) const { return ElementSlots(GetParam().value, n); }
    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. A failed call is recorded, and the test goes on with whatever
    // Result() then reads.
    bool CallBool(std::uint32_t member, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(Id(member), This() + args)) << std::hex << Id(member);
        EXPECT_EQ(InterpTag::Int, Result().Tag());
        return Result().value != 0;
    }
    std::int32_t CallInt(std::uint32_t member, const Slots& args = {})
    {
        EXPECT_EQ(NativeStatus::Done, Call(Id(member), This() + args)) << std::hex << Id(member);
        return Result().AsInt();
    }
    ScriptHandle map = kNullScriptHandle;
    // The base class must come first: it registers the value types and starts the interpreter in
    // which NewEmpty creates the map.
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        map = NewEmpty(GetParam().cls);
        ASSERT_NE(kNullScriptHandle, map);
    }
};

// Follows key 1 through its life: insert stores 10, a second insert with 11 is refused, set
// replaces the value with 12, and take hands out 12 and removes the entry. Reading the local after
// each step shows which value the map really held.
TEST_P(MapNatives, insertKeepsSetReplacesGetAndTakeReadThroughTheReference)
{
    const Kind v = GetParam().value;
    EXPECT_TRUE(CallBool(1, Key(1) + Value(10)));
    EXPECT_FALSE(CallBool(1, Key(1) + Value(11))); // present: the old value stays
    EXPECT_TRUE(CallBool(4, Key(1) + Ref(0)));
    EXPECT_EQ(ValueBits(v, 10), VariableBits(v, &Local(0)));
    // A write through a reference changes the tag of the variable as well as its bits, so a local
    // that was an Int ends with the tag of the value kind.
    EXPECT_EQ(TagOf(v), Local(0).Tag());
    EXPECT_TRUE(CallBool(2, Key(1) + Value(12)));
    EXPECT_TRUE(CallBool(2, Key(2) + Value(20))); // set inserts an absent key
    EXPECT_TRUE(CallBool(6, Key(1)));
    EXPECT_FALSE(CallBool(6, Key(3)));
    // Keys 1 and 2 are present. The refused insert and the replacing set added nothing to the
    // count.
    EXPECT_EQ(2, CallInt(7));
    EXPECT_TRUE(CallBool(5, Key(1) + Ref(0)));
    EXPECT_EQ(ValueBits(v, 12), VariableBits(v, &Local(0)));
    EXPECT_FALSE(CallBool(6, Key(1)));
    EXPECT_TRUE(CallBool(3, Key(2)));
    EXPECT_FALSE(CallBool(3, Key(2)));
    EXPECT_TRUE(CallBool(9, {}));
}

// A miss is not an error: the call is Done with result 0. The variable keeps its old bits but
// takes the tag of the value kind, so a script that ignores the result reads stale bits under a
// new type.
TEST_P(MapNatives, getOnAnAbsentKeyKeepsTheValueWordAndSetsTheValueTag)
{
    const Kind v = GetParam().value;
    // Both locals start as Int with recognisable bits, so a changed word or tag can be told from
    // an untouched one.
    Local(0) = InterpValue::Make(0xDEADBEEF, InterpTag::Int);
    Local(1) = InterpValue::Make(0x0BADF00D, InterpTag::Int);
    for (std::uint32_t member : {4u, 5u}) {
        EXPECT_FALSE(CallBool(member, Key(7) + Ref(0)));
        EXPECT_EQ(0xDEADBEEFu, Local(0).value);
        EXPECT_EQ(TagOf(v), Local(0).Tag());
        // A 64-bit value covers two slots, so the second one is retagged too. For the one-slot
        // kinds Local(1) lies outside the target and must still be Int.
        EXPECT_EQ(v == Kind::Word64 ? InterpTag::Word64 : InterpTag::Int, Local(1).Tag());
    }
}

// Each refused call must leave the frame as it was, with neither a result pushed nor a variable
// changed.
TEST_P(MapNatives, aBadReceiverOrReferenceIsStatus3WithTheFrameUntouched)
{
    EXPECT_EQ(NativeStatus::Error, Call(Id(4), Slots{Handle(-1)} + Key(1) + Ref(0)));
    EXPECT_TRUE(FrameUntouched());
    // Has the shape of a stack reference, as StackRef builds it, but with an index that no slot of
    // the stack answers to.
    const Slots badRef = {InterpValue::Make(100000, InterpTag::Int), Handle(-1)};
    EXPECT_EQ(NativeStatus::Error, Call(Id(4), This() + Key(1) + badRef));
    EXPECT_TRUE(FrameUntouched());
    // The slots are all on the stack, but only one is declared as passed, which covers the
    // receiver and leaves key and value missing.
    EXPECT_EQ(NativeStatus::Error, Call(Id(1), This() + Key(1) + Value(1), 1)); // slots missing
    EXPECT_TRUE(FrameUntouched());
    // The refused insert must not have stored its entry before it failed.
    EXPECT_EQ(0, CallInt(7));
}

// A reserve for 1000 entries gives 1531 buckets, and a refused reserve of -1 leaves them as they
// are. Compacting goes by the entries present, so the empty map drops to 11.
TEST_P(MapNatives, reserveAndCompactPickPrimesAndRefuseNegativeSizes)
{
    EXPECT_TRUE(CallBool(0x11, {Int(1000)}));
    EXPECT_EQ(1531, CallInt(8));
    EXPECT_FALSE(CallBool(0x11, {Int(-1)}));
    EXPECT_EQ(1531, CallInt(8));
    EXPECT_TRUE(CallBool(0x12, {}));
    EXPECT_EQ(11, CallInt(8));
}

// Walks from the begin iterator to the end iterator, comparing before each read because the end
// position has no entry. On the iterator class, member 4 compares, 3 reads the value, 2 reads the
// key and 1 steps.
TEST_P(MapNatives, iteratorsVisitEveryEntryOnceAndEraseMovesToTheNext)
{
    const Kind v = GetParam().value;
    for (std::int32_t n = 1; n <= 5; ++n)
        ASSERT_TRUE(CallBool(1, Key(n) + Value(n * 10)));
    const std::uint32_t iterCls = GetParam().cls + 1;
    ASSERT_EQ(NativeStatus::Done, Call(Id(0x0B), This()));
    // The handle is copied out at once, because Result() speaks only of the latest call.
    const ScriptHandle end = Result().AsInt();
    ASSERT_EQ(NativeStatus::Done, Call(Id(0x0A), This()));
    const ScriptHandle it = Result().AsInt();
    std::uint64_t valueSum = 0;
    std::int32_t steps = 0;
    for (;; ++steps) {
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(iterCls, 4), {Handle(it), Handle(end)}));
        if (Result().value != 0) break;
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(iterCls, 3), {Handle(it)}));
        EXPECT_EQ(TagOf(v), Result().Tag());
        // Entries come in no order the test may rely on, so the values are summed. With Word
        // values the sum is 10 + 20 + 30 + 40 + 50 = 150, and the step count adds that five
        // entries were visited.
        valueSum += ResultBits(*this, v);
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(iterCls, 2), {Handle(it)}));
        EXPECT_EQ(TagOf(GetParam().key), Result().Tag());
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(iterCls, 1), {Handle(it)}));
        // Ends the test if a sixth entry turns up. Without it, an iterator that never equals the
        // end would loop for ever.
        ASSERT_LT(steps, 5);
    }
    EXPECT_EQ(5, steps);
    std::uint64_t expected = 0;
    for (std::int32_t n = 1; n <= 5; ++n)
        expected += ValueBits(v, n * 10);
    EXPECT_EQ(expected, valueSum);
    // The entry of an iterator at the end cannot be read.
    EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(iterCls, 2), {Handle(it)}));
    EXPECT_TRUE(FrameUntouched());
}

// Covers the nine pairs of kinds, with handle key and word value twice: class 3261 also runs here,
// and its further members have a test of their own below.
INSTANTIATE_TEST_SUITE_P(
    EveryKeyAndValueKind, MapNatives,
    ::testing::Values(MapCase{11, Kind::Word, Kind::Word}, MapCase{23, Kind::Word, Kind::Word64},
                      MapCase{35, Kind::Word, Kind::Handle}, MapCase{97, Kind::Word64, Kind::Word},
                      MapCase{109, Kind::Word64, Kind::Word64}, MapCase{117, Kind::Word64, Kind::Handle},
                      MapCase{131, Kind::Handle, Kind::Word}, MapCase{136, Kind::Handle, Kind::Word64},
                      MapCase{138, Kind::Handle, Kind::Handle}, MapCase{3261, Kind::Handle, Kind::Word}),
    [](const auto& info) { return "class" + std::to_string(info.param.cls); });

// Holds the map tests that do not fit the parameterised suite, because a member number differs
// between the classes or only one class is looked at.
class MapIteratorErase : public ScriptNativeFixture {};

TEST_F(MapIteratorErase, removingTheEntryAtAnIteratorLeavesItOnTheFollowingEntry)
{
    // Class 11 (iterator 12 erases with member 7) and class 35 (iterator 36, member 5).
    for (const auto& [cls, erase] : {std::pair<std::uint32_t, std::uint32_t>{11, 7}, {35, 5}, {97, 5}}) {
        const ScriptHandle map = NewEmpty(cls);
        const Kind key = cls == 97 ? Kind::Word64 : Kind::Word;
        for (std::int32_t n = 1; n <= 3; ++n)
            ASSERT_EQ(NativeStatus::Done,
                      Call(MakeNativeId(cls, 1), Slots{Handle(map)} + ElementSlots(key, n) + Slots{Word(1)}));
        // Two iterators start on the same entry. The second steps ahead and reads the following
        // key before anything is erased, so the test learns the visiting order from the map and
        // need not assume it.
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls, 0x0A), {Handle(map)}));
        const ScriptHandle it = Result().AsInt();
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls, 0x0A), {Handle(map)}));
        const ScriptHandle second = Result().AsInt();
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 1), {Handle(second)}));
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 2), {Handle(second)}));
        const std::uint64_t secondKey = key == Kind::Word64 ? Result64() : Result().value;
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, erase), {Handle(it)}));
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 2), {Handle(it)}));
        // The erase has already moved the iterator on. Stepping it again here would skip an entry.
        EXPECT_EQ(secondKey, key == Kind::Word64 ? Result64() : Result().value) << cls;
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls, 7), {Handle(map)}));
        EXPECT_EQ(2, Result().AsInt());
        // The other iterator of the map has gone stale: it reads as being at the end.
        EXPECT_EQ(NativeStatus::Error, Call(MakeNativeId(cls + 1, 2), {Handle(second)}));
    }
}

// Two strings with the same text are one key, so the second insert answers 0 and the count stays
// 1. A key object of another value type is simply not found: the call is Done with 0 and not an
// error.
TEST_F(MapIteratorErase, objectKeysAreEqualByValueAndNeverAcrossValueTypes)
{
    const ScriptHandle map = NewEmpty(131);
    ASSERT_EQ(NativeStatus::Done, Call(0x00830001, {Handle(map), Handle(NewString(u"same")), Word(1)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00830001, {Handle(map), Handle(NewString(u"same")), Word(2)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00830006, {Handle(map), Handle(NewValue(57, BitSet()))}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00830007, {Handle(map)}));
    EXPECT_EQ(1, Result().AsInt());
}

// Walks the bucket count through the prime table: up to its last entry, compacted to 11, one step
// up to PrimeTable[1], one step down to 11, and a further step down that changes nothing. The load
// reports are then checked on an empty map and on a filled one.
TEST_F(MapIteratorErase, theObjectKeyedMapStepsItsBucketCountAndReportsItsLoad)
{
    const ScriptHandle map = NewEmpty(3261);
    // A size beyond the prime table takes its largest prime (one map: the array is large).
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0011, {Handle(map), Int(0x7FFFFFFF)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0008, {Handle(map)}));
    EXPECT_EQ(static_cast<std::int32_t>(PrimeTable[kPrimeTableSize - 1]), Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0012, {Handle(map)})); // compact: 11 buckets
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD000D, {Handle(map)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0008, {Handle(map)}));
    EXPECT_EQ(static_cast<std::int32_t>(PrimeTable[1]), Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD000E, {Handle(map)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD000E, {Handle(map)})); // the smallest stays
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0008, {Handle(map)}));
    EXPECT_EQ(11, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD000F, {Handle(map)})); // 0 entries, 11 buckets: sparse
    EXPECT_EQ(1u, Result().value);
    // Adds 23 different one-letter keys, from a to w. That is one more than twice the 11 buckets,
    // the smallest count that could make such a table overfull.
    for (char16_t ch = u'a'; ch < u'a' + 23; ++ch) {
        const char16_t text[2] = {ch, 0};
        ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0001, {Handle(map), Handle(NewString(text)), Word(1)}));
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0008, {Handle(map)}));
    const std::int32_t buckets = Result().AsInt();
    ASSERT_EQ(NativeStatus::Done, Call(0x0CBD0010, {Handle(map)}));
    // The map may have grown during the inserts, so the expected answer comes from the bucket
    // count just read. With 11 buckets 22 < 23 and the map is overfull; with 23 buckets 46 < 23 is
    // false and it is not.
    EXPECT_EQ(2 * buckets < 23, Result().value != 0);
}

// --- Multimaps ---------------------------------------------------------------------------

struct MultiCase {
    // One multimap class. Its iterator natives belong to class cls + 1 and keep the same numbers
    // throughout, unlike the members of the map itself.
    std::uint32_t cls;
    Kind key;
    Kind value;
    // Member numbers differ between the classes: the count for one key is member 6 in class 13 but
    // 5 in class 37. The cases below fill these fields by position, so a change of order here
    // silently calls other natives.
    std::uint16_t add, removeAll, count, countOfKey, eraseAt, firstOfKey, afterKey, end;
};

class MultiMapNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<MultiCase> {
protected:
    NativeId Id(std::uint32_t member) const { return MakeNativeId(GetParam().cls, member); }
    Slots Key(std::int32_t n) const { return ElementSlots(GetParam().key, n, true); }
    Slots Value(std::int32_t n) const { return ElementSlots(GetParam().value, n); }
    ScriptHandle NewIterator(std::uint32_t member, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(Id(member), Slots{Handle(map)} + args));
        return Result().AsInt();
    }
    // Compares positions through the script's own equality native. Two iterators on the same entry
    // can be different objects, so comparing their handles would prove nothing.
    bool Same(ScriptHandle a, ScriptHandle b)
    {
        EXPECT_EQ(NativeStatus::Done, Call(MakeNativeId(GetParam().cls + 1, 4), {Handle(a), Handle(b)}));
        return Result().value != 0;
    }
    std::int32_t IntOf(std::uint32_t member, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(Id(member), Slots{Handle(map)} + args));
        return Result().AsInt();
    }
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        map = NewEmpty(GetParam().cls);
        ASSERT_NE(kNullScriptHandle, map);
    }
    ScriptHandle map = kNullScriptHandle;
};

// Adds values 1, 2 and 3 under key 1 and one entry under key 2. The counts then go from 3 of 4 to
// 2 of 3 after one erase, and to 0 of 1 once the rest of key 1 is removed.
TEST_P(MultiMapNatives, keepsEveryAddedEntryNewestFirstAndRemovesThemAll)
{
    const MultiCase& m = GetParam();
    for (std::int32_t n = 1; n <= 3; ++n) {
        ASSERT_EQ(NativeStatus::Done, Call(Id(m.add), Slots{Handle(map)} + Key(1) + Value(n)));
        // Adding always succeeds on a multimap, and the native leaves no result slot to read.
        EXPECT_EQ(0u, ResultSlots());
    }
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.add), Slots{Handle(map)} + Key(2) + Value(9)));
    EXPECT_EQ(3, IntOf(m.countOfKey, Key(1)));
    EXPECT_EQ(4, IntOf(m.count, {}));
    const ScriptHandle first = NewIterator(m.firstOfKey, Key(1));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(m.cls + 1, 3), {Handle(first)}));
    // Value 3 was added last, so it stands first in the run of its key.
    EXPECT_EQ(ValueBits(m.value, 3), ResultBits(*this, m.value));
    // Three steps from the first entry of the key reach the entry after the key's run.
    const ScriptHandle after = NewIterator(m.afterKey, Key(1));
    // A separate iterator does the walking, because first must stay on its entry for the erase
    // below.
    const ScriptHandle walker = NewIterator(m.firstOfKey, Key(1));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(m.cls + 1, 1), {Handle(walker)}));
    EXPECT_TRUE(Same(walker, after));
    // For an absent key the lookup returns an iterator equal to the end, so a script can test for
    // a miss without an error.
    EXPECT_TRUE(Same(NewIterator(m.firstOfKey, Key(5)), NewIterator(m.end, {})));
    // Erase at an iterator: one entry goes, and the iterator reads as being at the end.
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.eraseAt), {Handle(map), Handle(first)}));
    EXPECT_EQ(2, IntOf(m.countOfKey, Key(1)));
    EXPECT_TRUE(Same(first, NewIterator(m.end, {})));
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.eraseAt), {Handle(map), Handle(first)})); // again: nothing
    EXPECT_EQ(3, IntOf(m.count, {}));
    // The result is the number of entries removed: two, since the erase had already taken one of
    // the three.
    EXPECT_EQ(2, IntOf(m.removeAll, Key(1)));
    EXPECT_EQ(0, IntOf(m.countOfKey, Key(1)));
    EXPECT_EQ(1, IntOf(m.count, {}));
}

// Both maps hold an equal key and value, so a native that erased by key instead of checking whose
// iterator it got would remove an entry here. The call still reports Done, and both counts stay 1.
TEST_P(MultiMapNatives, eraseAtWithAnotherMapsIteratorErasesNothing)
{
    const MultiCase& m = GetParam();
    const ScriptHandle other = NewEmpty(m.cls);
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.add), Slots{Handle(other)} + Key(1) + Value(1)));
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.add), Slots{Handle(map)} + Key(1) + Value(1)));
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.firstOfKey), Slots{Handle(other)} + Key(1)));
    const ScriptHandle foreign = Result().AsInt();
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.eraseAt), {Handle(map), Handle(foreign)}));
    EXPECT_EQ(1, IntOf(m.count, {}));
    ASSERT_EQ(NativeStatus::Done, Call(Id(m.count), {Handle(other)}));
    EXPECT_EQ(1, Result().AsInt());
}

INSTANTIATE_TEST_SUITE_P(EveryKeyAndValueKind, MultiMapNatives,
                         ::testing::Values(MultiCase{13, Kind::Word, Kind::Word, 1, 2, 4, 6, 7, 8, 9, 11},
                                           MultiCase{28, Kind::Word, Kind::Word64, 1, 2, 4, 6, 7, 8, 9, 11},
                                           MultiCase{37, Kind::Word, Kind::Handle, 1, 2, 4, 5, 6, 8, 9, 11},
                                           MultiCase{99, Kind::Word64, Kind::Word, 1, 2, 4, 5, 6, 8, 9, 11},
                                           MultiCase{113, Kind::Word64, Kind::Word64, 1, 2, 4, 5, 6, 7, 8, 10},
                                           MultiCase{119, Kind::Word64, Kind::Handle, 1, 2, 4, 5, 6, 7, 8, 10},
                                           MultiCase{140, Kind::Handle, Kind::Handle, 1, 2, 4, 5, 6, 7, 8, 10}),
                         [](const auto& info) { return "class" + std::to_string(info.param.cls); });

// --- Sets ---------------------------------------------------------------------------------

struct SetCase {
    // One set class and the kind of its keys. Its iterator natives belong to class cls + 1.
    std::uint32_t cls;
    Kind key;
};

class SetNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<SetCase> {};

// Goes through a set's life with keys 4 and 5. A repeated insert answers 0, removing 5 leaves only
// 4, and the iterator then stands on that single key until the erase empties the set.
TEST_P(SetNatives, insertOnceContainsRemoveAndWalkTheKeys)
{
    const auto [cls, kind] = GetParam();
    const ScriptHandle set = NewEmpty(cls);
    // The name cls comes from a structured binding, which lambdas could not capture directly
    // before C++20, hence the copy in the capture list.
    auto call = [&, cls = cls](std::uint32_t member, const Slots& args) {
        EXPECT_EQ(NativeStatus::Done, Call(MakeNativeId(cls, member), Slots{Handle(set)} + args));
        return Result().AsInt();
    };
    EXPECT_EQ(1, call(1, ElementSlots(kind, 4, true)));
    EXPECT_EQ(0, call(1, ElementSlots(kind, 4, true)));
    EXPECT_EQ(1, call(1, ElementSlots(kind, 5, true)));
    EXPECT_EQ(1, call(3, ElementSlots(kind, 5, true)));
    EXPECT_EQ(2, call(4, {}));
    EXPECT_EQ(0, call(6, {}));
    EXPECT_EQ(1, call(2, ElementSlots(kind, 5, true)));
    EXPECT_EQ(0, call(3, ElementSlots(kind, 5, true)));
    const ScriptHandle it = call(7, {});
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 2), {Handle(it)}));
    EXPECT_EQ(TagOf(kind), Result().Tag());
    // A handle key is a string created for the insert and its handle was not kept, so there is no
    // number to compare and the tag has to do.
    if (kind != Kind::Handle) {
        EXPECT_EQ(ValueBits(kind, 4), ResultBits(*this, kind));
    }
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 5), {Handle(it)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 4), {Handle(it)})); // erase at the iterator
    // Before the erase, member 5 reports that the iterator stands on an entry. Afterwards member 6
    // reports the end, since no other key follows.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(cls + 1, 6), {Handle(it)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(1, call(6, {}));
    call(0x0E, {Int(-5)}); // a negative reserve is refused; nothing to see but no crash
    EXPECT_EQ(1, call(0x0F, {}));
    EXPECT_EQ(11, call(5, {}));
}

INSTANTIATE_TEST_SUITE_P(EveryKeyKind, SetNatives,
                         ::testing::Values(SetCase{18, Kind::Word}, SetCase{105, Kind::Word64},
                                           SetCase{134, Kind::Handle}),
                         [](const auto& info) { return "class" + std::to_string(info.param.cls); });

} // namespace
