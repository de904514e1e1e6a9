// List, list iterator and array natives through a prepared call.
#include "ContainerNativeTestSupport.h"

namespace {

using namespace container_native_test;

// --- Lists ---------------------------------------------------------------------------------

struct ListCase {
    // The list's iterators belong to the class numbered one higher, so IterId derives 26, 112 and
    // 183 from the three values used below.
    std::uint32_t cls;
    Kind value;
    // Member numbers that differ between the list classes. Those written as literals in the tests,
    // such as 0x0E or 0x24, hold for all three classes.
    std::uint16_t popFront, count, getAt, removeAt, headIter, endIter;
};

class ListNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<ListCase> {
protected:
    // The base fixture is set up before the first object is made. A fatal failure here makes the
    // framework skip the test body, so the tests can rely on a usable list.
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        list = NewEmpty(GetParam().cls);
        ASSERT_NE(kNullScriptHandle, list);
    }
    NativeId Id(std::uint32_t member) const { return MakeNativeId(GetParam().cls, member); }
    NativeId IterId(std::uint32_t member) const { return MakeNativeId(GetParam().cls + 1, member); }
    // The element as argument slots for the list's value kind. The result is itself a Slots, so it
    // is joined to the other arguments with + and not put inside their braces.
    Slots V(std::int32_t n) const { return ElementSlots(GetParam().value, n); }
    // Expects the call to finish and reads its result as an integer. The check is EXPECT and not
    // ASSERT because a fatal assertion can't be used in a function that returns a value, so after
    // a failure the result is still read.
    std::int32_t CallInt(NativeId id, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, args)) << std::hex << id;
        return Result().AsInt();
    }
    // Calls a member of the list under test, with the list's handle put in front of the arguments
    // as the receiver.
    std::int32_t On(std::uint32_t member, const Slots& args = {})
    {
        return CallInt(Id(member), Slots{Handle(list)} + args);
    }
    // The values from head to tail, read with get-at.
    std::vector<std::uint64_t> Values()
    {
        // This reads through the count and get-at natives, so it replaces the last result and, if
        // the list has elements, Local(0). Check either of them before calling this.
        std::vector<std::uint64_t> out;
        const std::int32_t n = On(GetParam().count);
        for (std::int32_t i = 0; i < n; ++i) {
            // Get-at answers 1 and writes the element through the reference to local 0, from where
            // it is read back as raw bits.
            EXPECT_EQ(1, On(GetParam().getAt, Slots{Int(i)} + Ref(0)));
            out.push_back(VariableBits(GetParam().value, &Local(0)));
        }
        return out;
    }
    // The expected counterpart of Values: both give raw bits as 64-bit numbers, so one comparison
    // serves all the value kinds.
    std::vector<std::uint64_t> Bits(std::initializer_list<std::int32_t> ns) const
    {
        std::vector<std::uint64_t> out;
        for (std::int32_t n : ns)
            out.push_back(ValueBits(GetParam().value, n));
        return out;
    }
    ScriptHandle list = kNullScriptHandle;
};

TEST_P(ListNatives, uniqueAddsInsertAtIndexAndRemoveTheLastEqualNode)
{
    // 0x0E adds at the tail and 0x0A, two lines down, at the head, so 2 and then 1 read back as 1,
    // 2.
    EXPECT_EQ(1, On(0x0E, V(2)));
    EXPECT_EQ(0, On(0x0F, V(2))); // present: unchanged
    EXPECT_EQ(1, On(0x0A, V(1)));
    EXPECT_EQ(Bits({1, 2}), Values());
    EXPECT_EQ(1, On(0x12, Slots{Int(2)} + V(3))); // index = count appends
    // The list holds 1, 2, 3 here, so index 3 would still append and 4 is the first index out of
    // range. The value 4 isn't in the list, so the refusal comes from the index.
    EXPECT_EQ(0, On(0x13, Slots{Int(4)} + V(4))); // count + 1 is refused
    // 0x12 takes a value that is already present: this puts a second 3 at the head.
    EXPECT_EQ(1, On(0x12, Slots{Int(0)} + V(3)));
    EXPECT_EQ(Bits({3, 1, 2, 3}), Values());
    EXPECT_EQ(1, On(0x24, V(3))); // the later of the two 3s goes
    EXPECT_EQ(Bits({3, 1, 2}), Values());
    // 0x25 asks whether the value is present and leaves the list alone. The list is still 3, 1, 2
    // afterwards, which is why removing index 1 next takes out the 1 and leaves 3, 2.
    EXPECT_EQ(1, On(0x25, V(1)));
    EXPECT_EQ(1, On(GetParam().removeAt, {Int(1)}));
    // Two elements are left, so index 2 equals the count and is refused.
    EXPECT_EQ(0, On(GetParam().removeAt, {Int(2)}));
    EXPECT_EQ(0, On(0x24, V(9)));
    EXPECT_EQ(Bits({3, 2}), Values());
    // 0x20 and 0x21 take one element each from 3, 2. The list is then empty and a further removal
    // answers 0.
    EXPECT_EQ(1, On(0x20));
    EXPECT_EQ(1, On(0x21));
    EXPECT_EQ(0, On(0x20));
}

TEST_P(ListNatives, popOnAnEmptyListKeepsTheValueAndSetsTheTag)
{
    const Kind v = GetParam().value;
    // The local starts with a tag unlike the list's own, so the change of tag shows although the
    // value must stay 0xCAFE.
    Local(0) = InterpValue::Make(0xCAFE, InterpTag::Int);
    EXPECT_EQ(0, On(GetParam().popFront, Ref(0)));
    EXPECT_EQ(0xCAFEu, Local(0).value);
    EXPECT_EQ(TagOf(v), Local(0).Tag());
    // Index 0 of an empty list is already out of range: get-at answers 0 and raises no error.
    EXPECT_EQ(0, On(GetParam().getAt, Slots{Int(0)} + Ref(0)));
    EXPECT_EQ(1, On(0x0E, V(5)));
    EXPECT_EQ(1, On(GetParam().popFront, Ref(0)));
    EXPECT_EQ(ValueBits(v, 5), VariableBits(v, &Local(0)));
    EXPECT_EQ(0, On(GetParam().count));
}

TEST_P(ListNatives, iteratorsWalkInsertReplaceAndRemove)
{
    const Kind v = GetParam().value;
    for (std::int32_t n : {1, 2, 3})
        ASSERT_EQ(1, On(0x0E, V(n)));
    // The native returns the iterator as a handle in its result, and the iterator stands on the
    // head, value 1. Of the iterator members used below, 1 steps forward, 2 steps back and 3 reads
    // the value.
    const ScriptHandle it = On(GetParam().headIter);
    ASSERT_EQ(NativeStatus::Done, Call(IterId(3), {Handle(it)}));
    EXPECT_EQ(ValueBits(v, 1), ResultBits(*this, v));
    EXPECT_EQ(TagOf(v), Result().Tag());
    ASSERT_EQ(NativeStatus::Done, Call(IterId(1), {Handle(it)}));
    // After an insertion the iterator still stands on the 2, so the replacement in the next call
    // hits the 2 and not the new 7.
    EXPECT_EQ(1, CallInt(IterId(5), Slots{Handle(it)} + V(7)));               // before 2
    ASSERT_EQ(NativeStatus::Done, Call(IterId(6), Slots{Handle(it)} + V(8))); // 2 becomes 8
    EXPECT_EQ(Bits({1, 7, 8, 3}), Values());
    // Removing through the iterator moves it on; other iterators of the list go stale.
    EXPECT_EQ(1, CallInt(IterId(4), {Handle(it)}));
    ASSERT_EQ(NativeStatus::Done, Call(IterId(3), {Handle(it)}));
    EXPECT_EQ(ValueBits(v, 3), ResultBits(*this, v));
    ASSERT_EQ(NativeStatus::Done, Call(IterId(2), {Handle(it)}));
    ASSERT_EQ(NativeStatus::Done, Call(IterId(3), {Handle(it)}));
    EXPECT_EQ(ValueBits(v, 7), ResultBits(*this, v));
    // The end iterator is fetched after the removal, since one made earlier would have gone stale.
    const ScriptHandle end = On(GetParam().endIter);
    EXPECT_EQ(0, CallInt(IterId(4), {Handle(end)}));               // at the end: nothing
    ASSERT_EQ(NativeStatus::Done, Call(IterId(2), {Handle(end)})); // stepping back from the end: nothing
    // Member 9 answers 1 at the end, which shows that the step back before it did not move the
    // iterator onto the last node.
    EXPECT_EQ(1, CallInt(IterId(9), {Handle(end)}));
    EXPECT_EQ(NativeStatus::Error, Call(IterId(3), {Handle(end)})); // no value to read
    // Inserting goes before the iterator's place, so at the end it adds a new tail.
    EXPECT_EQ(1, CallInt(IterId(5), Slots{Handle(end)} + V(9)));    // appends
    EXPECT_EQ(Bits({1, 7, 3, 9}), Values());
}

TEST_P(ListNatives, spliceMovesEveryNodeAndIgnoresItself)
{
    // The splice member is 47 in class 182 and 49 in the other two classes.
    const std::uint16_t splice = GetParam().cls == 182 ? 47 : 49;
    const ScriptHandle other = NewEmpty(GetParam().cls);
    ASSERT_EQ(1, On(0x0E, V(1)));
    ASSERT_EQ(1, CallInt(Id(0x0E), Slots{Handle(other)} + V(2)));
    ASSERT_EQ(1, CallInt(Id(0x0E), Slots{Handle(other)} + V(3)));
    // Source and target are the same list here. Moving its nodes onto itself could lose or loop
    // them, so the call must finish with the single 1 still in place.
    ASSERT_EQ(NativeStatus::Done, Call(Id(splice), {Handle(list), Handle(list)}));
    EXPECT_EQ(Bits({1}), Values());
    ASSERT_EQ(NativeStatus::Done, Call(Id(splice), {Handle(list), Handle(other)}));
    EXPECT_EQ(Bits({1, 2, 3}), Values());
    // The nodes are moved and not copied: the source list stays a valid object but has no elements
    // left.
    EXPECT_EQ(0, CallInt(Id(GetParam().count), {Handle(other)}));
    // The copy is a new list with the same values.
    const ScriptHandle copy = On(1);
    EXPECT_NE(copy, list);
    EXPECT_EQ(3, CallInt(Id(GetParam().count), {Handle(copy)}));
}

// The lambda turns the class number into the test name's suffix, such as class25. The framework
// needs these suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryValueKind, ListNatives,
                         ::testing::Values(ListCase{25, Kind::Word, 0x14, 0x29, 0x2B, 0x26, 0x2E, 0x30},
                                           ListCase{111, Kind::Word64, 0x14, 0x28, 0x2A, 0x2B, 0x2E, 0x30},
                                           ListCase{182, Kind::Handle, 0x18, 0x29, 0x2A, 0x26, 0x2B, 0x2D}),
                         [](const auto& info) { return "class" + std::to_string(info.param.cls); });

class SortedListInserts : public ScriptNativeFixture {};

// One list class holds integers or floats, and the inserting member decides how the bits are
// compared: 44 as signed integers, 45 as floating point. Class 111 has the same pair as 0x2C and
// 0x2D.
TEST_F(SortedListInserts, goAfterEqualValuesBySignedIntegerOrFloatOrder)
{
    const ScriptHandle words = NewEmpty(25);
    for (std::int32_t n : {1, 5, 7})
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 44), {Handle(words), Int(n)}));
    // Equal values are kept twice: 1, 5, 7 becomes 1, 5, 5, 7, and the -3 that follows goes in
    // front of them all.
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 44), {Handle(words), Word(5)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 44), {Handle(words), Int(-3)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 42), {Handle(words), Int(-3)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 42), {Handle(words), Int(7)}));
    // The list is -3, 1, 5, 5, 7, so 7 is at index 4. With an unsigned comparison the -3 would
    // come last and 7 would be at index 3.
    EXPECT_EQ(4, Result().AsInt());
    const ScriptHandle floats = NewEmpty(25);
    for (float f : {2.5f, -1.0f, 0.5f})
        ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 45), {Handle(floats), Float(f)}));
    ASSERT_EQ(NativeStatus::Done, Call(MakeNativeId(25, 42), {Handle(floats), Float(-1.0f)}));
    EXPECT_EQ(0, Result().AsInt());

    const ScriptHandle longs = NewEmpty(111);
    for (std::int64_t n : {1, 5, 9})
        ASSERT_EQ(NativeStatus::Done, Call(0x006F002C, Slots{Handle(longs)} + Int64(n)));
    ASSERT_EQ(NativeStatus::Done, Call(0x006F002C, Slots{Handle(longs)} + Int64(5)));
    ASSERT_EQ(NativeStatus::Done, Call(0x006F002C, Slots{Handle(longs)} + Wide(~0ull, InterpTag::Int64)));
    ASSERT_EQ(NativeStatus::Done, Call(0x006F0029, Slots{Handle(longs)} + Wide(~0ull, InterpTag::Int64)));
    EXPECT_EQ(0, Result().AsInt()); // all bits set is -1: before 0 and 1
    ASSERT_EQ(NativeStatus::Done, Call(0x006F0029, Slots{Handle(longs)} + Int64(9)));
    // The list is -1, 1, 5, 5, 9. Index 4 for the 9 needs both the second 5 and the -1 in front of
    // it.
    EXPECT_EQ(4, Result().AsInt());
    const ScriptHandle doubles = NewEmpty(111);
    for (double d : {3.0, -2.0, 1.0})
        ASSERT_EQ(NativeStatus::Done, Call(0x006F002D, Slots{Handle(doubles)} + Double(d)));
    ASSERT_EQ(NativeStatus::Done, Call(0x006F0029, Slots{Handle(doubles)} + Double(3.0)));
    // The values go in as 3, -2, 1 and are held as -2, 1, 3, so 3 is found at index 2.
    EXPECT_EQ(2, Result().AsInt());
}

// --- Arrays --------------------------------------------------------------------------------

class ArrayNatives : public ScriptNativeFixture {
protected:
    // Copies the elements straight out of the payload, so what a native did is checked without
    // help from another native. The copy stays valid when a later call moves the storage. The
    // buffer type's second argument is true for handle elements alone.
    template <class T> std::vector<T> Elements(ScriptHandle h)
    {
        const auto& values = Payload<ValueBuffer<T, std::is_same_v<T, ScriptHandle>>>(h).values;
        return std::vector<T>(values.begin(), values.end());
    }
    // Adds to the payload directly, one element at a time, so the capacity grows as the buffer's
    // own Add makes it grow. The capacity test below counts on that.
    template <class T> void Fill(ScriptHandle h, std::initializer_list<T> values)
    {
        auto& buffer = Payload<ValueBuffer<T, std::is_same_v<T, ScriptHandle>>>(h).values;
        for (const T& v : values)
            buffer.Add(v);
    }
    std::int32_t CallInt(NativeId id, const Slots& args)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, args)) << std::hex << id;
        return Result().AsInt();
    }
};

TEST_F(ArrayNatives, settingTheCountClearsNewWordsZeroesDroppedOnesAndFillsHandlesWithMinusOne)
{
    // The array classes are 17 (0x11) for 32-bit words, 104 (0x68) for 64-bit words and 176 (0xB0)
    // for handles. The high half of a literal id must match the class of the object passed.
    const ScriptHandle words = NewEmpty(17);
    Fill<std::uint32_t>(words, {9, 9, 9, 9});
    Payload<WordBuffer>(words).values.Resize(1);                // storage keeps room for four; the rest is zero
    EXPECT_EQ(1, CallInt(0x00110001, {Handle(words), Int(8)})); // grows beyond the capacity
    EXPECT_EQ((std::vector<std::uint32_t>{9, 0, 0, 0, 0, 0, 0, 0}), Elements<std::uint32_t>(words));
    // A negative count answers 0 and leaves the eight elements as they were.
    EXPECT_EQ(0, CallInt(0x00110001, {Handle(words), Int(-1)}));
    EXPECT_EQ(8u, Elements<std::uint32_t>(words).size());

    const ScriptHandle longs = NewEmpty(104);
    Fill<std::uint64_t>(longs, {1, 2, 3, 4, 5});
    EXPECT_EQ(1, CallInt(0x00680001, {Handle(longs), Int(3)}));
    EXPECT_EQ((std::vector<std::uint64_t>{1, 2, 3}), Elements<std::uint64_t>(longs));
    // Data() reaches the storage behind the count. The slots that held 4 and 5 must be zero there,
    // so that old values don't come back when the count grows again.
    EXPECT_EQ(0u, Payload<LongWordBuffer>(longs).values.Data()[3]);
    EXPECT_EQ(0u, Payload<LongWordBuffer>(longs).values.Data()[4]);

    const ScriptHandle handles = NewEmpty(176);
    Fill<ScriptHandle>(handles, {7, 8});
    // New handle slots get -1, which the natives take as no object, where new word slots get 0.
    EXPECT_EQ(1, CallInt(0x00B00001, {Handle(handles), Int(4)}));
    EXPECT_EQ((std::vector<ScriptHandle>{7, 8, -1, -1}), Elements<ScriptHandle>(handles));
}

TEST_F(ArrayNatives, removalsByIndexMoveTheLastOrKeepTheOrder)
{
    const ScriptHandle a = NewEmpty(104);
    Fill<std::uint64_t>(a, {10, 11, 12});
    // Member 8 fills the gap with the last element: 10, 11, 12 becomes 12, 11. Member 0x17 below
    // shifts the rest down and gives 11, 12.
    EXPECT_EQ(1, CallInt(0x00680008, {Handle(a), Int(0)}));
    EXPECT_EQ((std::vector<std::uint64_t>{12, 11}), Elements<std::uint64_t>(a));
    const ScriptHandle b = NewEmpty(104);
    Fill<std::uint64_t>(b, {10, 11, 12});
    EXPECT_EQ(1, CallInt(0x00680017, {Handle(b), Int(0)}));
    EXPECT_EQ((std::vector<std::uint64_t>{11, 12}), Elements<std::uint64_t>(b));
    // Two elements are left, so index 2 equals the count and nothing is removed.
    EXPECT_EQ(0, CallInt(0x00680017, {Handle(b), Int(2)}));
    const ScriptHandle c = NewEmpty(17);
    Fill<std::uint32_t>(c, {1, 2, 3});
    EXPECT_EQ(1, CallInt(0x00110008, {Handle(c), Int(2)})); // the last: nothing moves
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), Elements<std::uint32_t>(c));
}

TEST_F(ArrayNatives, readsOutsideTheCountAreRefusedOrFalse)
{
    const ScriptHandle a = NewEmpty(17);
    Fill<std::uint32_t>(a, {5, 6, 5});
    EXPECT_EQ(6, CallInt(0x00110004, {Handle(a), Int(1)}));
    EXPECT_EQ(InterpTag::Word, Result().Tag());
    // The first index past the end, a negative one that would be huge if taken as unsigned, and
    // the largest 32-bit integer, where adding one would overflow.
    for (std::int32_t index : {3, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(NativeStatus::Error, Call(0x00110004, {Handle(a), Int(index)}));
        EXPECT_TRUE(FrameUntouched());
    }
    const ScriptHandle h = NewEmpty(176);
    EXPECT_EQ(NativeStatus::Error, Call(0x00B00003, {Handle(h), Int(0)}));
    const ScriptHandle w = NewEmpty(104);
    EXPECT_EQ(NativeStatus::Error, Call(0x00680004, {Handle(w), Int(0)}));
    // Reading through a reference reports a bad index as 0 and not as an error. As with the list's
    // pop, the variable keeps its value but takes the element type's tag.
    Local(0) = InterpValue::Make(44, InterpTag::Int);
    EXPECT_EQ(0, CallInt(0x00110005, Slots{Handle(a), Int(3)} + Ref(0)));
    EXPECT_EQ(44u, Local(0).value);
    EXPECT_EQ(InterpTag::Word, Local(0).Tag());
    EXPECT_EQ(0, CallInt(0x00110006, {Handle(a), Int(3), Word(1)}));
    // 5 is stored at indexes 0 and 2 and the search gives the first. A missing value gives -1,
    // since 0 is a valid index.
    EXPECT_EQ(0, CallInt(0x00110019, {Handle(a), Word(5)}));
    EXPECT_EQ(-1, CallInt(0x00110019, {Handle(a), Word(7)}));
    // Member 7 takes the last element off, here the second 5, and hands it over through the
    // reference.
    EXPECT_EQ(1, CallInt(0x00110007, Slots{Handle(a)} + Ref(0)));
    EXPECT_EQ(5u, Local(0).value);
    EXPECT_EQ((std::vector<std::uint32_t>{5, 6}), Elements<std::uint32_t>(a));
}

TEST_F(ArrayNatives, capacityIsSetExactlyButNeverBelowTheCountNorNegative)
{
    const ScriptHandle a = NewEmpty(17);
    Fill<std::uint32_t>(a, {1, 2, 3});
    // Three single adds leave room for four. 0x13 reads the capacity and 0x12 sets it.
    EXPECT_EQ(4, CallInt(0x00110013, {Handle(a)}));
    for (std::int32_t refused : {2, -1}) {
        // A refused capacity is no error: the call still finishes, and just the unchanged capacity
        // shows that nothing happened.
        ASSERT_EQ(NativeStatus::Done, Call(0x00110012, {Handle(a), Int(refused)}));
        EXPECT_EQ(4, CallInt(0x00110013, {Handle(a)}));
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00110012, {Handle(a), Int(100)}));
    EXPECT_EQ(100, CallInt(0x00110013, {Handle(a)}));
    // The count itself is the smallest capacity accepted. It leaves no spare room, so compacting
    // right after it has nothing to do and answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00110012, {Handle(a), Int(3)}));
    EXPECT_EQ(3, CallInt(0x00110013, {Handle(a)}));
    EXPECT_EQ(0, CallInt(0x00110014, {Handle(a)})); // already compact
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), Elements<std::uint32_t>(a));
    const ScriptHandle w = NewEmpty(104);
    Fill<std::uint64_t>(w, {1});
    // From here on the members of class 104 are one higher than in class 17: 0x13 sets the
    // capacity, 0x14 reads it and 0x15 compacts.
    EXPECT_EQ(1, CallInt(0x00680015, {Handle(w)}));
    EXPECT_EQ(0, CallInt(0x00680015, {Handle(w)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00680013, {Handle(w), Int(-8)}));
    EXPECT_EQ(1, CallInt(0x00680014, {Handle(w)}));
}

TEST_F(ArrayNatives, sortOrderedInsertAndBinarySearchUseUnsignedOrder)
{
    const ScriptHandle a = NewEmpty(17);
    Fill<std::uint32_t>(a, {0xFFFFFFFF, 1, 3});
    ASSERT_EQ(NativeStatus::Done, Call(0x0011000F, {Handle(a)}));
    // In signed order 0xFFFFFFFF would be -1 and come first. The 64-bit case below does the same
    // with its top bit.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 3, 0xFFFFFFFF}), Elements<std::uint32_t>(a));
    ASSERT_EQ(NativeStatus::Done, Call(0x00110015, {Handle(a), Word(3)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00110015, {Handle(a), Word(2)}));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 3, 0xFFFFFFFF}), Elements<std::uint32_t>(a));
    // The binary search relies on the array being sorted, which the sort and the ordered inserts
    // before it have seen to.
    EXPECT_EQ(1, CallInt(0x00110016, {Handle(a), Word(0xFFFFFFFF)}));
    EXPECT_EQ(0, CallInt(0x00110016, {Handle(a), Word(4)}));
    const ScriptHandle w = NewEmpty(104);
    Fill<std::uint64_t>(w, {1ull << 63, 5});
    ASSERT_EQ(NativeStatus::Done, Call(0x0068000F, {Handle(w)}));
    EXPECT_EQ((std::vector<std::uint64_t>{5, 1ull << 63}), Elements<std::uint64_t>(w));
}

TEST_F(ArrayNatives, appendsUniqueAppendsAndWholeArrays)
{
    const ScriptHandle a = NewEmpty(104);
    EXPECT_EQ(1, CallInt(0x00680002, Slots{Handle(a)} + Int64(-2)));
    // 0x03 is the unique append: -2 is already there, so it answers 0 and adds nothing.
    EXPECT_EQ(0, CallInt(0x00680003, Slots{Handle(a)} + Int64(-2)));
    ASSERT_EQ(NativeStatus::Done, Call(0x00680016, Slots{Handle(a)} + Int64(3)));
    // 0x16 appends as well but leaves no result, so there is no answer to read.
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(1, CallInt(0x00680009, Slots{Handle(a)} + Int64(3)));
    // The array is its own source: -2, 3 must become -2, 3, -2, 3, with the length taken before
    // growing and no reading from storage that growth has moved.
    ASSERT_EQ(NativeStatus::Done, Call(0x00680011, {Handle(a), Handle(a)})); // itself
    EXPECT_EQ(4, CallInt(0x0068000C, {Handle(a)}));
    // The first -2 is removed and the last element, 3, takes its place: -2, 3, -2, 3 becomes 3, 3,
    // -2.
    EXPECT_EQ(1, CallInt(0x00680012, Slots{Handle(a)} + Int64(-2)));
    EXPECT_EQ((std::vector<std::uint64_t>{3, 3, std::uint64_t(-2)}), Elements<std::uint64_t>(a));
    ASSERT_EQ(NativeStatus::Done, Call(0x0068000A, {Handle(a)}));
    EXPECT_EQ(1, CallInt(0x0068000B, {Handle(a)}));
    // Clearing also zeroes the stored words, which are still there behind a count of 0.
    EXPECT_EQ(0u, Payload<LongWordBuffer>(a).values.Data()[0]);
}

} // namespace
