/*
 * Exercises PropertyValue: how it binds to a definition, shares and copies payloads, compares,
 * computes and reports names. Fixture tests run inside a PropertyTestWorld, because binding an id
 * such as kCount looks it up in the master table that world provides. Inline types are built with
 * IntValue and InlineValue, while Int64 values come from MakeInt64 and are read back with Int64Of.
 * The sharing tests compare payload pointers and reference counts, since a write through one
 * holder must stay hidden from the others.
 */
#include "engine/shared/property/PropertyValue.h"

#include <climits>

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// gtest builds a new fixture object for each test, so the master table is loaded afresh and no
// reference counts carry over from an earlier test.
class PropertyValueTest : public ::testing::Test {
protected:
    PropertyTestWorld world;
};

// A newly bound Int64 value shares its type's default payload. MakePayloadUnique therefore has to
// come before the write, or the number would show up in other kBig values as well.
PropertyValue MakeInt64(std::int64_t v)
{
    PropertyValue value(kBig);
    value.MakePayloadUnique()->SetInt64(v);
    return value;
}

// The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
// If the payload refuses the read, the failure is recorded and 0 normally comes back. The value
// must hold a payload.
std::int64_t Int64Of(const PropertyValue& value)
{
    std::int64_t v = 0;
    EXPECT_TRUE(value.GetPayload()->GetInt64(v));
    return v;
}

TEST(PropertyType, owningTagsFollowTheMask)
{
    const std::uint32_t owning[] = {1, 2, 3, 4, 6, 7, 11, 12, 13, 14, 16, 17, 19, 22};
    std::uint32_t count = 0;
    // Count and list together pin the exact set. 14 of the 31 tags from 0 to 30 own a payload, and
    // the 14 listed ones do, so the other 17 cannot.
    for (std::uint32_t tag = 0; tag <= 30; ++tag) count += IsOwningType(static_cast<PropertyType>(tag)) ? 1 : 0;
    EXPECT_EQ(count, 14u);
    for (std::uint32_t tag : owning) EXPECT_TRUE(IsOwningType(static_cast<PropertyType>(tag))) << tag;
}

TEST_F(PropertyValueTest, bindingTakesTheDefinitionAndItsDefault)
{
    PropertyValue health(kHealth);
    EXPECT_EQ(health.GetType(), PropertyType::Int);
    EXPECT_EQ(health.GetPropertyID(), kHealth);
    std::int32_t v = 0;
    ASSERT_TRUE(health.GetInt(v));
    EXPECT_EQ(v, 100);
    EXPECT_TRUE(health.IsDefault());

    PropertyValue state(kState);
    EXPECT_EQ(state.GetWord32(), 255u); // Tristate's type default
    EXPECT_FALSE(state.ResetToDefault()); // no default of its own, but still reset

    // This id is not in the synthetic table, so construction yields an unbound value that reports
    // type None and id 0.
    PropertyValue missing(0x10009999);
    EXPECT_FALSE(missing.IsBound());
    EXPECT_EQ(missing.GetType(), PropertyType::None);
    EXPECT_EQ(missing.GetPropertyID(), 0u);
}

TEST_F(PropertyValueTest, owningValuesShareTheTypeDefaultPayload)
{
    PropertyValue a(kName), b(kName);
    ASSERT_NE(a.GetPayload(), nullptr);
    EXPECT_EQ(a.GetPayload(), b.GetPayload());
    // Writing detaches a from the shared default first; b keeps the old payload and still reads as
    // the empty string.
    a.MakePayloadUnique()->SetString(RefString("x"));
    EXPECT_NE(a.GetPayload(), b.GetPayload());
    RefString text;
    b.GetPayload()->GetString(text);
    EXPECT_STREQ(text.CStr(), "");
}

TEST_F(PropertyValueTest, selfAssignmentKeepsBothCounts)
{
    PropertyValue value = MakeInt64(7);
    const std::int32_t definitionCount = value.GetDefinition()->GetRefCount();
    const std::uint32_t payloadCount = value.GetPayload()->GetRefCount();
    // Source and target are the same object here. Releasing the old payload before retaining the
    // new one would drop its last reference and leave the value pointing at freed memory.
    const PropertyValue& alias = value;
    value = alias;
    EXPECT_EQ(value.GetDefinition()->GetRefCount(), definitionCount);
    EXPECT_EQ(value.GetPayload()->GetRefCount(), payloadCount);
}

TEST_F(PropertyValueTest, changingACopyCopiesThePayloadFirst)
{
    PropertyValue a = MakeInt64(5);
    PropertyValue b;
    b.Assign(a);
    ASSERT_EQ(a.GetPayload(), b.GetPayload());
    EXPECT_EQ(a.GetPayload()->GetRefCount(), 2u);
    // Add has to detach b before it writes. The shared payload goes from count 2 to 1, b gets its
    // own with 5 + 10 = 15, and a still reads 5.
    b.Add(MakeInt64(10));
    EXPECT_NE(a.GetPayload(), b.GetPayload());
    EXPECT_EQ(a.GetPayload()->GetRefCount(), 1u);
    EXPECT_EQ(b.GetPayload()->GetRefCount(), 1u);
    EXPECT_EQ(Int64Of(a), 5);
    EXPECT_EQ(Int64Of(b), 15);
}

TEST_F(PropertyValueTest, destroyReleasesPayloadAndDefinition)
{
    PropertyValue a = MakeInt64(5);
    PropertyDefinition* definition = a.GetDefinition();
    // Taken as a baseline rather than a fixed number, since a itself and other holders also count
    // on the same definition.
    const std::int32_t before = definition->GetRefCount();
    PropertyValue b(a);
    EXPECT_EQ(definition->GetRefCount(), before + 1);
    // Destroy gives back both references and zeroes the word, so the destructor that runs later on
    // b has nothing left to release.
    b.Destroy();
    EXPECT_EQ(definition->GetRefCount(), before);
    EXPECT_EQ(b.GetPayloadWord(), 0u);
    EXPECT_FALSE(b.IsBound());
    EXPECT_EQ(a.GetPayload()->GetRefCount(), 1u);
}

TEST_F(PropertyValueTest, equalityComparesIdsOrOnlyValues)
{
    const PropertyValue five = IntValue(kCount, 5);
    const PropertyValue otherFive = IntValue(kHealth, 5);
    // EqualsValue ignores the property id, so 5 under kCount matches 5 under kHealth; Equals also
    // requires the ids to agree.
    EXPECT_TRUE(five.EqualsValue(otherFive));
    EXPECT_FALSE(five.Equals(otherFive));
    EXPECT_TRUE(five.Equals(IntValue(kCount, 5)));
    EXPECT_FALSE(five.Equals(IntValue(kCount, 6)));

    PropertyValue nan(kSpeed);
    // A NaN differs from itself under float comparison. Comparing the stored words instead would
    // make the next check fail.
    nan.SetFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan.Equals(nan));

    const PropertyValue unbound;
    // Unbound values refuse comparison altogether: Equals is false even against itself, and
    // IsNotEqual is false too. IsNotEqual is thus not simply the negation of Equals.
    EXPECT_FALSE(unbound.Equals(unbound));
    EXPECT_FALSE(unbound.EqualsValue(five));
    EXPECT_FALSE(five.IsNotEqual(unbound));
}

TEST_F(PropertyValueTest, orderingFollowsTheType)
{
    EXPECT_TRUE(IntValue(kCount, 3).IsGreater(IntValue(kCount, -2)));
    EXPECT_FALSE(InlineValue(kFile, 9).IsGreater(InlineValue(kFile, 1))); // UInt32 does not order
    // Read as signed, 0xFFFFFFFF is -1 and so is not greater than 1.
    EXPECT_FALSE(InlineValue(kMode, 0xFFFFFFFF).IsGreater(InlineValue(kMode, 1))); // Enum orders signed
    EXPECT_TRUE(InlineValue(kMode, 1).IsGreater(InlineValue(kMode, 0xFFFFFFFF)));
    bool less = false;
    // The return value tells whether the type supports this comparison, and the answer itself goes
    // to less. Enum refuses here although IsGreater accepts it.
    EXPECT_FALSE(InlineValue(kMode, 1).CompareLess(InlineValue(kMode, 2), less));
    EXPECT_TRUE(IntValue(kCount, -1).CompareLess(IntValue(kCount, 1), less));
    EXPECT_TRUE(less);
    EXPECT_TRUE(MakeInt64(-5).IsLess(MakeInt64(2)));
    EXPECT_TRUE(MakeInt64(2).IsNotEqual(MakeInt64(3)));
}

TEST_F(PropertyValueTest, boolAndBitOperatorsFollowTheTable)
{
    PropertyValue a(kVisible), b(kVisible);
    a.SetBool(true);
    b.SetBool(true);
    a.BitXor(b);
    EXPECT_EQ(a.GetWord32(), 0u);
    a.BitOr(b);
    EXPECT_EQ(a.GetWord32(), 1u);
    // Complementing a Bool flips 1 to 0 and not to 0xFFFFFFFE, so the word stays within 0 and 1.
    a.Complement();
    EXPECT_EQ(a.GetWord32(), 0u);

    const PropertyValue bits = InlineValue(kFlags, 0x0F);
    EXPECT_TRUE(bits.HasAllBits(InlineValue(kFlags, 0x05)));
    // 0x15 includes bit 0x10, which 0x0F lacks, so one absent bit is enough to fail.
    EXPECT_FALSE(bits.HasAllBits(InlineValue(kFlags, 0x15)));
    PropertyValue c = InlineValue(kFlags, 0x0F);
    c.ClearBits(InlineValue(kFlags, 0x03));
    EXPECT_EQ(c.GetWord32(), 0x0Cu);
    EXPECT_FALSE(PropertyValue(kCount).SetBool(true));
}

TEST_F(PropertyValueTest, intArithmeticWrapsAndRefusesUnsafeDivision)
{
    struct Case {
        std::int32_t left, right;
        void (PropertyValue::*op)(const PropertyValue&);
        std::int32_t expected;
    };
    // Overflow keeps the low 32 bits: 0x40000000 * 4 is 2^32, which leaves 0. Division truncates
    // toward zero, so -7 / 2 gives -3. Dividing by 0, or INT32_MIN by -1, has no defined result in
    // C++, and the left operand stays as it was.
    const Case cases[] = {
        {INT32_MAX, 1, &PropertyValue::Add, INT32_MIN},
        {INT32_MIN, 1, &PropertyValue::Subtract, INT32_MAX},
        {0x40000000, 4, &PropertyValue::Multiply, 0},
        {7, 2, &PropertyValue::Divide, 3},
        {-7, 2, &PropertyValue::Divide, -3},
        {7, 0, &PropertyValue::Divide, 7},
        {INT32_MIN, -1, &PropertyValue::Divide, INT32_MIN},
    };
    for (const Case& c : cases) {
        PropertyValue value = IntValue(kCount, c.left);
        (value.*c.op)(IntValue(kCount, c.right));
        std::int32_t result = 0;
        value.GetInt(result);
        EXPECT_EQ(result, c.expected) << c.left << " op " << c.right;
    }
}

TEST_F(PropertyValueTest, int64ArithmeticWrapsAndRefusesUnsafeDivision)
{
    PropertyValue value = MakeInt64(INT64_MAX);
    value.Add(MakeInt64(1));
    EXPECT_EQ(Int64Of(value), INT64_MIN);
    // The quotient would be 2^63, one more than INT64_MAX, so the division is skipped. The
    // division by 0 below starts from the same INT64_MIN.
    value.Divide(MakeInt64(-1));
    EXPECT_EQ(Int64Of(value), INT64_MIN);
    value.Divide(MakeInt64(0));
    EXPECT_EQ(Int64Of(value), INT64_MIN);
    // Subtracting 1 borrows from the upper 32 bits, so arithmetic on the low word alone would not
    // give 0xFFFFFFFF here.
    PropertyValue big = MakeInt64(0x100000000LL);
    big.Subtract(MakeInt64(1));
    EXPECT_EQ(Int64Of(big), 0xFFFFFFFFLL);
}

TEST_F(PropertyValueTest, operatorsOnMixedKindsChangeNothing)
{
    PropertyValue number = MakeInt64(4);
    PropertyValue text(kName);
    text.MakePayloadUnique()->SetString(RefString("x"));
    number.Add(text);
    EXPECT_EQ(Int64Of(number), 4);
    PropertyValue word = InlineValue(kFile, 3);
    word.Add(InlineValue(kFile, 4)); // UInt32 has no arithmetic
    EXPECT_EQ(word.GetWord32(), 3u);
}

TEST_F(PropertyValueTest, numberReadsFloatsAndIntsOnly)
{
    EXPECT_EQ(IntValue(kCount, -3).GetNumber(), -3.0f);
    // 0.0f is what types without a numeric reading return, so a caller cannot tell it from a real
    // zero.
    EXPECT_EQ(InlineValue(kFile, 7).GetNumber(), 0.0f);
    PropertyValue f(kSpeed);
    f.SetFloat(2.5f);
    EXPECT_EQ(f.GetNumber(), 2.5f);
}

TEST_F(PropertyValueTest, limitsAreOfferedAsValues)
{
    PropertyValue health(kHealth), out;
    ASSERT_TRUE(health.GetMaximumValue(out));
    EXPECT_EQ(out.GetPropertyID(), kHealth);
    EXPECT_EQ(out.GetWord32(), 1000u);
    // kCount has no minimum in the table, so the call reports false.
    EXPECT_FALSE(PropertyValue(kCount).GetMinimumValue(out));
}

TEST_F(PropertyValueTest, arraysAppendCopiesOfElements)
{
    PropertyValue list(kList);
    // This copy holds the same payload as list, so its count of 0 after the appends shows that
    // Append detached list first.
    PropertyValue shared(list);
    ASSERT_TRUE(list.Append(IntValue(kCount, 1)));
    ASSERT_TRUE(list.Append(IntValue(kCount, 2)));
    EXPECT_EQ(list.GetPayload()->Count(), 2u);
    EXPECT_EQ(shared.GetPayload()->Count(), 0u);
    PropertyValue second;
    ASSERT_TRUE(list.GetPayload()->GetAt(1, second));
    EXPECT_TRUE(second.Equals(IntValue(kCount, 2)));
    // The operand is the array being grown. A loop that rechecked the live count would never end;
    // here 2 elements become 4.
    list.Add(list); // appending an array to itself doubles it
    EXPECT_EQ(list.GetPayload()->Count(), 4u);
}

TEST_F(PropertyValueTest, structsExposeTheirMembers)
{
    PropertyValue record(kRecord);
    record.MakePayloadUnique()->SetMember(kCount, IntValue(kCount, 3));
    ASSERT_NE(record.GetSubCollection(), nullptr);
    Buffer<std::uint32_t> ids;
    // The 99 is planted so that the count of 1 below proves GetMemberIDs clears the buffer instead
    // of appending to it.
    ids.Add(99);
    ASSERT_TRUE(record.GetMemberIDs(ids));
    ASSERT_EQ(ids.Count(), 1u);
    EXPECT_EQ(ids[0], kCount);
    EXPECT_FALSE(IntValue(kCount, 1).GetMemberIDs(ids));
}

// A fresh record shares its definition's default members; writing through one copy must reach
// neither the default nor the copies made before the write.
TEST_F(PropertyValueTest, writingMembersReachesOnlyTheValueWritten)
{
    PropertyValue written(kRecord);
    const PropertyValue copy = written;
    PropertyCollection* members = written.GetWritableSubCollection();
    ASSERT_NE(members, nullptr);
    members->Set(IntValue(kCount, 7));
    EXPECT_NE(written.GetSubCollection()->Find(kCount), nullptr);
    EXPECT_EQ(copy.GetSubCollection()->Find(kCount), nullptr);
    // Bound after the write, this value would contain kCount if the definition's default members
    // had been touched.
    EXPECT_EQ(PropertyValue(kRecord).GetSubCollection()->Find(kCount), nullptr);
    EXPECT_EQ(IntValue(kCount, 1).GetWritableSubCollection(), nullptr);
}

TEST_F(PropertyValueTest, namesComeFromTheMasterTable)
{
    RefString name;
    ASSERT_TRUE(PropertyValue(kSpeed).GetPropertyName(name));
    EXPECT_STREQ(name.CStr(), "Speed");
    ASSERT_TRUE(PropertyValue(kSpeed).GetTypeName(name));
    EXPECT_STREQ(name.CStr(), "Float");
    Buffer<RefString> bits;
    // Bit n is named by mapper key n + 1: 0x5 has bits 0 and 2 set, which gives keys 1 and 3, Red
    // and Blue.
    ASSERT_TRUE(InlineValue(kFlags, 0x5).GetBitNames(bits));
    ASSERT_EQ(bits.Count(), 2u);
    EXPECT_STREQ(bits[0].CStr(), "Red");
    EXPECT_STREQ(bits[1].CStr(), "Blue");
    StringInfo text;
    EXPECT_TRUE(InlineValue(kMode, 1).GetEnumStringInfo(text));
    EXPECT_FALSE(IntValue(kCount, 1).GetEnumStringInfo(text));
}

TEST_F(PropertyValueTest, initForPropertyNameBindsByName)
{
    PropertyValue value;
    // The table stores this name as "Count", so the lookup ignores case.
    ASSERT_TRUE(value.InitForPropertyName(RefString("count")));
    EXPECT_EQ(value.GetPropertyID(), kCount);
    // A failed lookup leaves the earlier binding alone, whereas id 0 further down succeeds and
    // unbinds the value.
    EXPECT_FALSE(value.InitForPropertyName(RefString("nothing")));
    EXPECT_EQ(value.GetPropertyID(), kCount);
    EXPECT_TRUE(value.InitForProperty(0));
    EXPECT_FALSE(value.IsBound());
}

} // namespace
