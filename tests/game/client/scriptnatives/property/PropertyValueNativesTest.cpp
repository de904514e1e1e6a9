// The static property value natives through a prepared call: lookups with a fallback object,
// members of nested values, conversions, comparison and arrays.
#include <array>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptnatives/GameRecordNativeFixture.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"

namespace {

using namespace game_native_test;

// Each id is tied to a type by the fixture's Properties rows, and the tests depend on that
// pairing: for example, an int sent to kBoolId meets a Bool property.
enum : PropertyID {
    kIntId = 0x10000101,
    kFloatId = 0x10000102,
    kBoolId = 0x10000103,
    kArrayId = 0x10000104,
    kNestedId = 0x10000105,
    kUIntId = 0x10000106,
    kTextId = 0x10000107,
    kBigId = 0x10000108,
};

// Object type numbers for NewValue: 39 goes with a PropertyValue payload, 166 with a
// PropertyCollection payload.
constexpr std::uint32_t kValueType = 39;
constexpr std::uint32_t kValueCollectionType = 166;

// The property id passed to the constructor decides the type, so this and the helpers below are
// for use inside a test, where the fixture's property rows are in place.
PropertyValue IntOf(std::int32_t v)
{
    PropertyValue value(kIntId);
    value.SetInt(v);
    return value;
}
PropertyValue FloatOf(float v)
{
    PropertyValue value(kFloatId);
    value.SetFloat(v);
    return value;
}
PropertyValue BoolOf(bool v)
{
    PropertyValue value(kBoolId);
    value.SetBool(v);
    return value;
}
// Keeps the order given. An empty list yields an array value without elements, which the
// conversion test uses as a failing input.
PropertyValue ArrayOf(std::initializer_list<PropertyValue> elements)
{
    PropertyValue value(kArrayId);
    for (const PropertyValue& e : elements) value.Append(e);
    return value;
}

// The fallback object the tests name answers kIntId with 77.
const ScriptObject* g_fallbackObject = nullptr;
bool FallbackAnswers(const ScriptObject* object, PropertyID id, PropertyValue& out)
{
    // The object is matched by address, not by content, and out is left untouched on a refusal.
    if (object != g_fallbackObject || id != kIntId) return false;
    out = IntOf(77);
    return true;
}

// Adds to the record fixture the property rows these tests need and a clean-up of the fallback
// query, which is set globally and not per test.
class PropertyValueNatives : public game_record_test::GameRecordNativeFixture {
public:
    std::span<const PropertyRow> Properties() const override
    {
        static const std::array<PropertyRow, 13> rows = {{
            {ItemSlotRecord::kFirstId, PropertyType::InstanceID},
            {ItemSlotRecord::kSecondId, PropertyType::InstanceID},
            {ItemSlotRecord::kInt, PropertyType::Int},
            {ItemSlotRecord::kUInt, PropertyType::UInt32},
            {ItemSlotRecord::kText, PropertyType::StringInfo},
            {kIntId, PropertyType::Int},
            {kFloatId, PropertyType::Float},
            {kBoolId, PropertyType::Bool},
            {kArrayId, PropertyType::Array},
            {kNestedId, PropertyType::Struct},
            {kUIntId, PropertyType::UInt32},
            {kTextId, PropertyType::String},
            {kBigId, PropertyType::Int64},
        }};
        return rows;
    }
    void TearDown() override
    {
        // Without this, a query installed by one test would still answer lookups in the next.
        SetPropertyFallbackQuery(nullptr);
        GameRecordNativeFixture::TearDown();
    }
    static ScriptHandle Value(const PropertyValue& v) { return NewValue(kValueType, v); }
};

TEST_F(PropertyValueNatives, lookupsFallBackToTheObject)
{
    // Its content plays no part: FallbackAnswers only compares the pointer, so an empty value will
    // do.
    const ScriptHandle fallback = NewEmpty(kValueType);
    g_fallbackObject = ReferenceTable::Instance().Lookup(fallback);
    SetPropertyFallbackQuery(&FallbackAnswers);
    PropertyCollection own;
    own.Set(kFloatId, FloatOf(2.5f));
    const ScriptHandle collection = NewValue(kValueCollectionType, own);
    // The lookups share their first two arguments, the fallback object and then the collection;
    // each call adds the property id and either a default or a destination.
    const Slots args = {Handle(fallback), Handle(collection)};

    // The collection holds only kFloatId, so the 77 can only come from the fallback object.
    EXPECT_EQ(77, RunInt(0x0C680008, args + Slots{Word(kIntId), Int(-1)}));
    EXPECT_EQ(-1, RunInt(0x0C680008, args + Slots{Word(kFloatId), Int(-1)})); // another type
    EXPECT_EQ(-1, RunInt(0x0C680008, args + Slots{Word(kBoolId), Int(-1)}));  // nowhere
    // The collection's 2.5 wins over the default 9.0 passed in the call.
    ASSERT_EQ(NativeStatus::Done, Call(0x0C680009, args + Slots{Word(kFloatId), Float(9.0f)}));
    EXPECT_EQ(2.5f, Result().AsFloat());
    // The bool lookup finds nothing and returns its default, but as a truth value: 5 comes back as
    // 1.
    EXPECT_EQ(1, RunInt(0x0C680029, args + Slots{Word(kBoolId), Int(5)}));

    const ScriptHandle target = Value(PropertyValue());
    // The native receives a reference to the local, follows it to the handle held there and writes
    // into that object. The target starts out unbound and ends up holding the int 77.
    Local(0) = Handle(target);
    EXPECT_EQ(1, RunInt(0x0C680007, args + Slots{Word(kIntId)} + Ref(0)));
    std::int32_t got = 0;
    EXPECT_TRUE(Payload<PropertyValue>(target).GetInt(got));
    EXPECT_EQ(77, got);
    // A fallback handle that names no object fails the call, even though the collection is valid
    // and a default was given.
    EXPECT_EQ(NativeStatus::Error, Call(0x0C680008, Slots{Handle(-1), Handle(collection), Word(kIntId), Int(0)}));
    EXPECT_TRUE(FrameUntouched());
}

// The typed forms into a variable or a string take a value only of their own type, from the
// collection or the fallback object.
TEST_F(PropertyValueNatives, typedLookupsIntoAVariableOrAStringTakeOnlyTheirType)
{
    const ScriptHandle fallback = NewEmpty(kValueType);
    g_fallbackObject = ReferenceTable::Instance().Lookup(fallback);
    SetPropertyFallbackQuery(&FallbackAnswers);
    PropertyCollection own;
    PropertyValue word(kUIntId);
    // The top bit is set, so the test shows that the unsigned value reaches the variable bit for
    // bit although the variable is tagged as an Int.
    word.SetUInt(0x80000001u);
    own.Set(word);
    own.Set(BoolOf(true));
    PropertyValue text(kTextId);
    text.SetText(RefWString(u"gate"));
    own.Set(text);
    const Slots args = {Handle(fallback), Handle(NewValue(kValueCollectionType, own))};

    // The start value differs from what is stored, so a call that wrote nothing would be noticed.
    Local(0) = Int(-1);
    EXPECT_EQ(1, RunInt(0x0C68000B, args + Slots{Word(kUIntId)} + Ref(0)));
    EXPECT_EQ(0x80000001u, Local(0).value);
    EXPECT_EQ(InterpTag::Int, Local(0).Tag());
    EXPECT_EQ(0, RunInt(0x0C68000B, args + Slots{Word(kIntId)} + Ref(0))) << "the fallback's value is an int";
    // The refused lookup must not have touched the variable, so it still holds the word from the
    // earlier call.
    EXPECT_EQ(0x80000001u, Local(0).value);
    EXPECT_EQ(1, RunInt(0x0C68000D, args + Slots{Word(kBoolId)} + Ref(1)));
    EXPECT_EQ(1u, Local(1).value);
    // The property is present in the collection, but as an unsigned integer, so the bool form
    // refuses it.
    EXPECT_EQ(0, RunInt(0x0C68000D, args + Slots{Word(kUIntId)} + Ref(1)));

    // The string form takes the string object's handle directly, not a reference to a variable,
    // and replaces the text inside that object. The old text shows whether the replacement took
    // place.
    const ScriptHandle into = interp_natives::NewStringObject(RefWString(u"before"));
    EXPECT_EQ(1, RunInt(0x0C68000C, args + Slots{Word(kTextId), Handle(into)}));
    EXPECT_EQ(std::u16string(u"gate"), std::u16string(Payload<InterpString>(into).text.CStr()));
    EXPECT_EQ(0, RunInt(0x0C68000C, args + Slots{Word(kIntId), Handle(into)}));
    EXPECT_EQ(std::u16string(u"gate"), std::u16string(Payload<InterpString>(into).text.CStr())) << "left as it was";
}

TEST_F(PropertyValueNatives, compareOrdersBoolsAndRefusesMixedTypes)
{
    // Expected answers are -1, 0 and 1 for less, equal and greater. A 0 does not prove equality:
    // an int 3 against a float 9.0, or an unbound value against an int, also gives 0.
    const struct {
        PropertyValue a, b;
        std::int32_t expected;
    } cases[] = {
        {BoolOf(false), BoolOf(false), 0}, {BoolOf(true), BoolOf(false), 1}, {BoolOf(false), BoolOf(true), -1},
        {IntOf(3), IntOf(9), -1},          {IntOf(9), IntOf(3), 1},           {IntOf(3), IntOf(3), 0},
        {IntOf(3), FloatOf(9.0f), 0},      {PropertyValue(), IntOf(3), 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.expected, RunInt(0x0C680003, {Handle(Value(k.a)), Handle(Value(k.b))})) << (&k - cases);
}

TEST_F(PropertyValueNatives, conversionsFollowTheValueType)
{
    Local(0) = Int(-5);
    const struct {
        PropertyValue value;
        bool ok;
        // What the variable must hold afterwards; -5 is its start value, so it marks the cases
        // where a failed conversion leaves the variable alone.
        std::int32_t expected;
    } ints[] = {
        {ArrayOf({FloatOf(2.9f)}), true, 2}, {ArrayOf({}), false, -5}, {FloatOf(-2.9f), true, -2},
        {IntOf(11), true, 11},               {BoolOf(true), false, -5},
        // A float no int holds converts to the integer indefinite value.
        {FloatOf(3.0e9f), true, static_cast<std::int32_t>(0x80000000u)},
    };
    for (const auto& k : ints) {
        // Reset for each case, since a successful case would otherwise leave its result behind and
        // hide a wrong write in the next one.
        Local(0) = Int(-5);
        EXPECT_EQ(k.ok ? 1 : 0, RunInt(0x0C68001B, Slots{Handle(Value(k.value))} + Ref(0))) << (&k - ints);
        EXPECT_EQ(k.expected, Local(0).AsInt()) << (&k - ints);
    }
    // The float conversion writes the old value back, tagged as a float, when it fails.
    Local(1) = Int(0x40400000); // 3.0f as an int-tagged word
    // A bool does not convert, so the bits 0x40400000 stay as they were and only the tag changes
    // from Int to Float; read as a float they are 3.0.
    EXPECT_EQ(0, RunInt(0x0C680001, Slots{Handle(Value(BoolOf(true)))} + Ref(1)));
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Float), static_cast<std::uint32_t>(Local(1).tag));
    EXPECT_EQ(3.0f, Local(1).AsFloat());
    EXPECT_EQ(1, RunInt(0x0C680001, Slots{Handle(Value(IntOf(-4)))} + Ref(1)));
    EXPECT_EQ(-4.0f, Local(1).AsFloat());

    // FromFloat truncates into an int; what no int holds becomes the integer indefinite value.
    const ScriptHandle target = Value(IntOf(1));
    // The variable holds the handle of an int value; the native changes the value inside that
    // object and keeps it an int, as the GetInt calls below rely on.
    Local(2) = Handle(target);
    EXPECT_EQ(1, RunInt(0x0C680020, Slots{Float(-7.9f)} + Ref(2)));
    std::int32_t got = 0;
    Payload<PropertyValue>(target).GetInt(got);
    EXPECT_EQ(-7, got);
    // Even a float far out of range reports success, so a caller cannot detect the overflow from
    // the answer.
    EXPECT_EQ(1, RunInt(0x0C680020, Slots{Float(1.0e20f)} + Ref(2)));
    Payload<PropertyValue>(target).GetInt(got);
    EXPECT_EQ(static_cast<std::int32_t>(0x80000000u), got);
}

TEST_F(PropertyValueNatives, nestedMembersAreTypedBothWays)
{
    PropertyValue nested(kNestedId);
    // Gives the struct value its payload before it is wrapped as a script object; the setters
    // below add their members to the collection it carries.
    ASSERT_NE(nullptr, nested.MakePayloadUnique());
    const ScriptHandle v = Value(nested);
    // Adds a member through the int setter and reads it back through the int getter below, the
    // first of three members this test creates.
    EXPECT_EQ(1, RunInt(0x0C680017, {Handle(v), Word(kIntId), Int(42)}));
    Local(0) = Int(-1);
    EXPECT_EQ(1, RunInt(0x0C680032, Slots{Handle(v), Word(kIntId)} + Ref(0)));
    EXPECT_EQ(42, Local(0).AsInt());
    // A member of another type is no int; the variable stays.
    EXPECT_EQ(1, RunInt(0x0C680015, {Handle(v), Word(kFloatId), Float(1.5f)}));
    Local(0) = Int(-1);
    EXPECT_EQ(0, RunInt(0x0C680032, Slots{Handle(v), Word(kFloatId)} + Ref(0)));
    EXPECT_EQ(-1, Local(0).AsInt());
    // A setter of another kind still sets the member, to the property's default.
    EXPECT_EQ(1, RunInt(0x0C680017, {Handle(v), Word(kBoolId), Int(1)}));
    // Looks at the stored member directly, past the natives, to see which type and value the int
    // setter left under a Bool property.
    const PropertyValue* member = Payload<PropertyValue>(v).GetSubCollection()->Find(kBoolId);
    ASSERT_NE(nullptr, member);
    // Starts as true so that the false below must have come from GetBool: the 1 passed to the
    // setter was not taken over as true.
    bool b = true;
    EXPECT_TRUE(member->GetBool(b));
    EXPECT_FALSE(b);
    // Setters on a value that is no nested collection answer false.
    EXPECT_EQ(0, RunInt(0x0C680017, {Handle(Value(IntOf(1))), Word(kIntId), Int(4)}));

    const ScriptHandle collection = NewValue(kValueCollectionType, PropertyCollection());
    Local(1) = Handle(collection);
    // Copies the nested members into the collection held by the variable and answers whether
    // something was added. The int, float and bool members make three; a second run finds them
    // there and adds none.
    EXPECT_EQ(1, RunInt(0x0C680002, Slots{Handle(v)} + Ref(1)));
    EXPECT_EQ(3u, Payload<PropertyCollection>(collection).Count());
    EXPECT_EQ(0, RunInt(0x0C680002, Slots{Handle(v)} + Ref(1))); // every id is there now
}

TEST_F(PropertyValueNatives, arraysRemoveOneMatchPerElement)
{
    PropertyValue five(kUIntId);
    five.SetUInt(5);
    const ScriptHandle a = Value(ArrayOf({five}));
    const ScriptHandle b = Value(ArrayOf({five, five}));
    // Takes one match out of B for each element of A: with A = {5} and B = {5, 5}, one 5 goes and
    // one stays.
    ASSERT_EQ(NativeStatus::Done, Call(0x0C68001D, {Handle(a), Handle(b)}));
    std::uint32_t size = 0;
    Payload<PropertyValue>(b).GetArraySize(size);
    EXPECT_EQ(1u, size);
    // Appends A's elements to B, so B is {5, 5} again and the calls below count and search two
    // elements.
    ASSERT_EQ(NativeStatus::Done, Call(0x0C68001C, {Handle(a), Handle(b)}));
    // Counts the matching elements, whereas 0x0C680021 gives the index of the first match or -1.
    EXPECT_EQ(2, RunInt(0x0C68001E, {Handle(b), Word(5)}));
    EXPECT_EQ(0, RunInt(0x0C680021, {Handle(b), Word(5)}));
    EXPECT_EQ(-1, RunInt(0x0C680021, {Handle(b), Word(6)}));
    // A value that is no array is not an error here: the search answers -1 and the count answers
    // 0, as if nothing matched.
    EXPECT_EQ(-1, RunInt(0x0C680021, {Handle(Value(IntOf(5))), Word(5)}));
    EXPECT_EQ(0, RunInt(0x0C68001E, {Handle(Value(IntOf(5))), Word(5)}));
    Local(0) = Int(-1);
    // Reads an element by a zero-based index: with two elements, 1 is the last valid index and 2
    // answers 0.
    EXPECT_EQ(1, RunInt(0x0C680022, Slots{Handle(b), Word(1)} + Ref(0)));
    EXPECT_EQ(5, Local(0).AsInt());
    EXPECT_EQ(0, RunInt(0x0C680022, Slots{Handle(b), Word(2)} + Ref(0)));

    // Copying over: A's elements replace B's first ones, B keeps the rest.
    PropertyValue seven(kUIntId);
    seven.SetUInt(7);
    const ScriptHandle c = Value(ArrayOf({seven}));
    // Laying {7} over {5, 5} gives {7, 5}, so 7 is found at index 0 and the remaining 5 at index
    // 1.
    EXPECT_EQ(1, RunInt(0x0C680005, {Handle(c), Handle(b)}));
    EXPECT_EQ(0, RunInt(0x0C680021, {Handle(b), Word(7)}));
    EXPECT_EQ(1, RunInt(0x0C680021, {Handle(b), Word(5)}));
    // Here the source is a single int, so there are no elements to copy and the answer is 0.
    EXPECT_EQ(0, RunInt(0x0C680005, {Handle(Value(IntOf(1))), Handle(b)}));
}

TEST_F(PropertyValueNatives, madeValuesAreBoundToTheirProperty)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x0C68000E, {Word(kFloatId), Float(2.0f)}));
    EXPECT_EQ(kFloatId, Payload<PropertyValue>(Result().AsInt()).GetPropertyID());
    // The id 0x1234 is not among the fixture's property rows. The call still succeeds and hands
    // out a value object, but one bound to no property.
    ASSERT_EQ(NativeStatus::Done, Call(0x0C68000E, {Word(0x1234), Float(2.0f)}));
    EXPECT_FALSE(Payload<PropertyValue>(Result().AsInt()).IsBound());
}

TEST_F(PropertyValueNatives, bundleKeepsItsTypedPropertiesInItsCollection)
{
    const ScriptHandle b = NewEmpty(2567);
    // On a new record the typed reads answer 0, the same as for a stored 0, and they finish
    // normally.
    EXPECT_EQ(0, RunInt(0x0A070006, {Handle(b)}));
    EXPECT_EQ(0, RunInt(0x0A070008, {Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070002, {Handle(b)}));
    EXPECT_EQ(0u, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070007, {Handle(b), Int(-3)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070005, {Handle(b), Word(8)}));
    ASSERT_EQ(NativeStatus::Done,
              Call(0x0A070011, {Handle(b), InterpValue::Make(1, InterpTag::Int64), InterpValue::Make(2, InterpTag::Int64)}));
    EXPECT_EQ(-3, RunInt(0x0A070008, {Handle(b)}));
    EXPECT_EQ(8, RunInt(0x0A070006, {Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070012, {Handle(b)}));
    EXPECT_EQ(0x100000002ull, Result64());
    // Each of the three stores made its own entry in the record's collection, and the reads before
    // them added none.
    EXPECT_EQ(3u, Payload<ItemSlotRecord>(b).properties.Count());

    // The collection and the extra value cross as copies.
    ASSERT_EQ(NativeStatus::Done, Call(0x0A07000A, {Handle(b)}));
    PropertyCollection& out = Payload<PropertyCollection>(Result().AsInt());
    // Clears the collection that was handed out; the record must still count three entries
    // afterwards.
    out.Clear();
    EXPECT_EQ(3u, Payload<ItemSlotRecord>(b).properties.Count());
    ASSERT_EQ(NativeStatus::Done, Call(0x0A070009, {Handle(b), Handle(NewValue(kValueCollectionType, PropertyCollection()))}));
    // The record's collection was replaced with an empty one, not merged with it, so the stored -3
    // is gone and the read is back at 0.
    EXPECT_EQ(0, RunInt(0x0A070008, {Handle(b)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A07000D, {Handle(b), Handle(Value(IntOf(6)))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A07000B, {Handle(b)}));
    std::int32_t extra = 0;
    EXPECT_TRUE(Payload<PropertyValue>(Result().AsInt()).GetInt(extra));
    EXPECT_EQ(6, extra);
    // A handle that names no value is refused; it does not count as a request to clear the extra
    // value.
    EXPECT_EQ(NativeStatus::Error, Call(0x0A07000D, {Handle(b), Handle(-1)}));
}

TEST_F(PropertyValueNatives, listParsingSplitsTextAtSpacesAndStopsAtTheFirstBadPiece)
{
    const ScriptHandle output = Value(IntOf(5));
    const ScriptHandle message = interp_natives::NewStringObject(RefWString(u""));
    // Output and message are both passed as references to variables that hold handles, so changing
    // a variable later redirects the native without changing the call.
    Local(0) = Handle(output);
    Local(1) = Handle(message);
    // Wraps the input in a new value object and returns the native's answer. The two ids name the
    // property of the resulting list and the property of its elements, so pieces are parsed as
    // ints.
    const auto parse = [&](const PropertyValue& input) {
        return RunInt(0x0C620002, Slots{Handle(Value(input)), Word(kArrayId), Word(kIntId)} + Ref(0) + Ref(1));
    };
    PropertyValue text(kTextId);
    text.SetText(RefWString(u"3 -4 12"));
    // The output held a plain int before; on success it becomes an array of the three numbers in
    // text order, so index 1 is -4.
    EXPECT_EQ(1, parse(text));
    const PropertyValue& list = Payload<PropertyValue>(output);
    std::uint32_t size = 0;
    ASSERT_TRUE(list.GetArraySize(size));
    ASSERT_EQ(3u, size);
    PropertyValue element;
    std::int32_t got = 0;
    ASSERT_TRUE(list.GetArrayElement(1, element));
    EXPECT_TRUE(element.GetInt(got));
    EXPECT_EQ(-4, got);

    // A piece that does not parse: false, the output kept.
    text.SetText(RefWString(u"7 seven"));
    EXPECT_EQ(0, parse(text));
    ASSERT_TRUE(Payload<PropertyValue>(output).GetArraySize(size));
    // The leading 7 parses on its own, yet the output keeps its three earlier elements instead of
    // shrinking to one: the list is handed over only once the whole text has parsed.
    EXPECT_EQ(3u, size);

    // An empty text: an empty list and true.
    text.SetText(RefWString(u""));
    EXPECT_EQ(1, parse(text));
    ASSERT_TRUE(Payload<PropertyValue>(output).GetArraySize(size));
    EXPECT_EQ(0u, size);

    // Not a text value: false with the message naming the value.
    EXPECT_EQ(0, parse(IntOf(9)));
    // Only the fixed start of the message is compared, so the test does not depend on how the
    // value is described after it.
    EXPECT_TRUE(Payload<InterpString>(message).text.GetView().starts_with(u"Failed to read string from "));

    // The message reference may name no string; the output must name a value.
    Local(1) = Handle(-1);
    EXPECT_EQ(0, parse(IntOf(9)));
    Local(0) = Handle(-1);
    // The text is empty by now, an input that succeeded above, so the error comes from the output
    // variable, which no longer names a value.
    EXPECT_EQ(NativeStatus::Error, Call(0x0C620002, Slots{Handle(Value(text)), Word(kArrayId), Word(kIntId)} + Ref(0) + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
