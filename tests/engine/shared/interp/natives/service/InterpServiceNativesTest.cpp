// Enumeration bit names over the synthetic property world's mappers, the disabled diagnostics,
// the name lookups that answer no object, and the native that suspends its call.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "core/container/BitSet.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

using namespace script_native_test;
using namespace proptest;

// A mask counts names from bit 0 for value 1, so value n is bit n - 1. String is 0x1, HashedName
// 0x2 and Waveform 0x4, and a mask of 0x5 therefore means String and Waveform.
constexpr std::uint32_t kTypeNames = MasterProperty::kTypeNameMapperKey; // 1 String, 2 HashedName, 3 Waveform

// The world member is built with the fixture, before SetUp registers the natives, so its mappers
// are in place when a test makes its first call. Names travel as script arrays of string handles,
// which NewArray builds and TextsOf reads back.
class InterpServiceNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base setup runs only because it is called
        // here.
        ScriptNativeFixture::SetUp();
        // A failed assertion in SetUp makes the test framework skip the test body, so no native is
        // called after a failed registration.
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }

    // Fills the payload of a type 176 array directly, with one new string per text and without
    // going through a native. Called with no texts it gives the empty target that a native fills.
    ScriptHandle NewArray(std::initializer_list<const char16_t*> texts = {})
    {
        const ScriptHandle array = NewEmpty(176);
        for (const char16_t* text : texts) Payload<HandleBuffer>(array).values.Add(NewString(text));
        return array;
    }
    // Reads the handles in array order, so comparing the result checks the order of the names as
    // well as their content.
    std::vector<std::u16string> TextsOf(ScriptHandle array)
    {
        std::vector<std::u16string> texts;
        for (const ScriptHandle h : Payload<HandleBuffer>(array).values) texts.push_back(TextOf(h));
        return texts;
    }
    // Looks at the value alone and not at the tag; any nonzero value counts as true.
    bool BoolResult() const { return Result().value != 0; }

    PropertyTestWorld world;
};

using Texts = std::vector<std::u16string>;

TEST_F(InterpServiceNatives, bitNamesListTheSetBitsLowestFirst)
{
    // The old entry shows that the native empties its target first. A mask of 0 names nothing, yet
    // the call answers true and "stale" is gone.
    const ScriptHandle array = NewArray({u"stale"});
    ASSERT_EQ(NativeStatus::Done, Call(0x00400001, {Word(kTypeNames), Word(0), Handle(array)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_TRUE(TextsOf(array).empty());

    ASSERT_EQ(NativeStatus::Done, Call(0x00400001, {Word(kTypeNames), Word(0x1), Handle(array)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ((Texts{u"String"}), TextsOf(array));

    // This variant takes a 64-bit mask, which fills two argument slots, so the list is joined from
    // pieces instead of written as one. 0x5 has bits 0 and 2 set, which gives values 1 and 3.
    ASSERT_EQ(NativeStatus::Done, Call(0x00410001, Slots{Word(kTypeNames)} + Int64(0x5) + Slots{Handle(array)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ((Texts{u"String", u"Waveform"}), TextsOf(array));

    // A value without a name (bit 32 is value 32), or a key without a mapper: false.
    ASSERT_EQ(NativeStatus::Done, Call(0x00400001, {Word(kTypeNames), Word(0x80000000u), Handle(array)}));
    EXPECT_FALSE(BoolResult());
    ASSERT_EQ(NativeStatus::Done, Call(0x00400001, {Word(4242), Word(1), Handle(array)}));
    EXPECT_FALSE(BoolResult());
    // These values carry no display text.
    ASSERT_EQ(NativeStatus::Done, Call(0x00400002, {Word(kTypeNames), Word(1), Handle(array)}));
    EXPECT_FALSE(BoolResult());
    // With no bit set there is no value whose display text could be lacking, so an empty mask
    // still answers true.
    ASSERT_EQ(NativeStatus::Done, Call(0x00410003, Slots{Word(kTypeNames)} + Int64(0) + Slots{Handle(array)}));
    EXPECT_TRUE(BoolResult());
}

TEST_F(InterpServiceNatives, namesGiveBackTheirBits)
{
    // The 99 is a marker: the check for 0x5 below can pass only if the native has written through
    // the reference.
    Local(0) = Int(99);
    ASSERT_EQ(NativeStatus::Done, Call(0x00400003, Slots{Word(kTypeNames), Handle(NewArray({u"String", u"Waveform"}))} + Ref(0)));
    EXPECT_TRUE(BoolResult());
    // String is value 1 and gives bit 0, Waveform is value 3 and gives bit 2: 0x1 | 0x4 = 0x5.
    EXPECT_EQ(0x5u, Local(0).value);
    EXPECT_EQ(InterpTag::Int, Local(0).Tag());

    // The 64-bit variant writes two slots starting at Local(1), so the answer in Local(0) stays as
    // it was. HashedName is value 2, hence bit 1 and a result of 0x2.
    ASSERT_EQ(NativeStatus::Done, Call(0x00410002, Slots{Word(kTypeNames), Handle(NewArray({u"HashedName"}))} + Ref(1)));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ(0x2ull, ReadTwoSlotBits(&Local(1)));

    ASSERT_EQ(NativeStatus::Done, Call(0x00400003, Slots{Word(kTypeNames), Handle(NewArray({u"Nothing"}))} + Ref(0)));
    EXPECT_FALSE(BoolResult());
    // An unknown name answers false and writes nothing: the 0x5 is still the result of the first
    // call, so this check depends on the order of the calls.
    EXPECT_EQ(0x5u, Local(0).value);
}

TEST_F(InterpServiceNatives, bitSetNamesAndValuesOfNames)
{
    BitSet bits;
    bits.FromBitString("0101"); // values 1 and 3
    const ScriptHandle array = NewArray();
    ASSERT_EQ(NativeStatus::Done, Call(0x09CA0001, {Word(kTypeNames), Handle(NewValue(57, bits)), Handle(array)}));
    EXPECT_TRUE(BoolResult());
    EXPECT_EQ((Texts{u"String", u"Waveform"}), TextsOf(array));

    const ScriptHandle words = NewEmpty(17);
    // The names go in as Waveform, String and the values come out as 3, 1. The output follows the
    // order of the input array and is not sorted.
    ASSERT_EQ(NativeStatus::Done, Call(0x09CA0003, {Word(kTypeNames), Handle(NewArray({u"Waveform", u"String"})), Handle(words)}));
    EXPECT_TRUE(BoolResult());
    const auto& values = Payload<WordBuffer>(words).values;
    ASSERT_EQ(2u, values.Count());
    EXPECT_EQ(3u, values[0]);
    EXPECT_EQ(1u, values[1]);
    // No mapper for the key.
    ASSERT_EQ(NativeStatus::Done, Call(0x09CA0003, {Word(4242), Handle(NewArray({u"String"})), Handle(words)}));
    EXPECT_FALSE(BoolResult());
}

TEST_F(InterpServiceNatives, enumerationTextsAreEmptyForUnnamedValues)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00420002, {Word(kBitsMapperDID), Word(3)}));
    EXPECT_EQ(u"Blue", ResultText());
    // Value 9 has no name in this mapper. The call still ends with Done and an empty text, and the
    // unknown key 4242 below is answered the same way, so a script cannot tell the two cases apart
    // by status.
    ASSERT_EQ(NativeStatus::Done, Call(0x00420002, {Word(kBitsMapperDID), Word(9)}));
    EXPECT_EQ(u"", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x00420004, {Word(kTypeNames), Word(2)}));
    EXPECT_EQ(u"HashedName", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x00420004, {Word(4242), Word(2)}));
    EXPECT_EQ(u"", ResultText());
}

TEST_F(InterpServiceNatives, diagnosticsValidateOnlyAndNameLookupsFindNothing)
{
    const ScriptHandle s = NewString(u"name");
    ASSERT_EQ(NativeStatus::Done, Call(0x00350007, {Handle(s), Int(1), Handle(s), Handle(s)}));
    EXPECT_EQ(0u, ResultSlots());
    // Only the last handle is bad here. The arguments are checked although the call has no result,
    // and a refused call leaves the frame as it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x00350007, {Handle(s), Int(1), Handle(s), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    for (const NativeId id : {0x0035000Au, 0x00450003u, 0x00450004u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {}));
        EXPECT_EQ(u"", ResultText());
    }
    // These lookups answer with a handle, where -1 stands for no object. Finding nothing is a
    // normal Done, while an array in place of the name string is an Error.
    for (const NativeId id : {0x00D60002u, 0x00D60004u, 0x00D60021u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(s)}));
        EXPECT_EQ(-1, Result().AsInt()) << std::hex << id;
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(NewEmpty(176))}));
    }
    // These lookups answer with a text, so finding nothing shows as an empty string instead of the
    // handle -1.
    for (const NativeId id : {0x00D60006u, 0x00D60010u, 0x00D60026u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(s)}));
        EXPECT_EQ(u"", ResultText());
    }
}

TEST_F(InterpServiceNatives, recopiedTextsAreNewStringsAndTheAnswerIsFalse)
{
    const ScriptHandle array = NewArray({u"a", u"b"});
    const ScriptHandle first = Payload<HandleBuffer>(array).values[0];
    ASSERT_EQ(NativeStatus::Done, Call(0x00440002, {Handle(NewString(u"x")), Handle(array)}));
    EXPECT_FALSE(BoolResult());
    EXPECT_EQ((Texts{u"a", u"b"}), TextsOf(array));
    // The texts are equal but the handle is not: the native puts new strings into the array, so a
    // handle read from it before the call no longer names its element.
    EXPECT_NE(first, Payload<HandleBuffer>(array).values[0]);
}

TEST_F(InterpServiceNatives, theSuspendingNativeWaitsUntilCompleted)
{
    const ScriptHandle s = NewString(u"op");
    ASSERT_EQ(NativeStatus::Suspended, Call(0x09C00004, {Handle(s)}));
    // The wait token is the id of the suspended native itself, and the completion has to present
    // the same id to InterpTakePending.
    EXPECT_EQ(0x09C00004u, context->base->waitToken);
    EXPECT_FALSE(InterpIsInsideNative(context));
    EXPECT_TRUE(FrameUntouched()) << "the frame stays for the completion";
    // The completion path answers it.
    ASSERT_TRUE(InterpTakePending(context, 0x09C00004));
    // The result is written only after the pending wait has been taken. Until then the frame still
    // holds the arguments of the call.
    ReturnInt(context, 5);
    EXPECT_EQ(5, Result().AsInt());

    // Another native already pending: this one records nothing and returns at once.
    InterpSetPendingNative(context, 0x00370004);
    ASSERT_EQ(NativeStatus::Done, Call(0x09C00004, {Handle(s)}));
    // The token of the first waiter survives. Overwriting it would leave the completion of
    // 0x00370004 with no matching wait.
    EXPECT_EQ(0x00370004u, context->base->waitToken);
    // Nothing completes 0x00370004 in this test, so the token is cleared by hand. The last call
    // then meets no pending native, and its Error comes from the bad handle alone.
    context->base->waitToken = 0;
    EXPECT_EQ(NativeStatus::Error, Call(0x09C00004, {Handle(-1)}));
}

} // namespace
