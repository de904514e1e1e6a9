// Typed access to the members of Struct values and the elements of Array values.
#include <gtest/gtest.h>

#include "core/string/RefString.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Reads and writes members of Struct values and elements of Array values through the
// PropertyValueNested functions, without unpacking the container by hand. The tests fill a record
// or a list, read it back with the matching kind, and then try wrong kinds, absent members, bad
// indexes and containers of another type. Failed numeric reads must keep the caller's output, so
// outputs are preset with values that would show a change. Two tests copy the container first and
// check that a write through one value does not reach the other.
class NestedPropertyAccess : public ::testing::Test {
protected:
    PropertyTestWorld world;
};

TEST_F(NestedPropertyAccess, aSetMemberReadsBackOnlyThroughItsOwnKind)
{
    PropertyValue record(kRecord);
    ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, kCount, 41));
    std::int32_t count = 0;
    EXPECT_TRUE(PropertyValueNested::GetObjectInt(record, kCount, count));
    EXPECT_EQ(41, count);

    // The member exists but holds an Int, so the float read is refused without converting 41, and
    // 2.5 stays.
    float asFloat = 2.5f;
    EXPECT_FALSE(PropertyValueNested::GetObjectFloat(record, kCount, asFloat));
    EXPECT_EQ(2.5f, asFloat);
    // kFile was never set on this record; an absent member behaves like one of the wrong kind and
    // leaves the 9.
    std::uint32_t absent = 9;
    EXPECT_FALSE(PropertyValueNested::GetObjectUInt(record, kFile, absent));
    EXPECT_EQ(9u, absent);

    ASSERT_TRUE(PropertyValueNested::SetObjectText(record, kName, RefWString(u"Ada")));
    RefWString name;
    EXPECT_TRUE(PropertyValueNested::GetObjectText(record, kName, name));
    EXPECT_EQ(u"Ada", name.GetView());
    // Any member answers GetText: another type gives the empty text and false.
    EXPECT_FALSE(PropertyValueNested::GetObjectText(record, kCount, name));
    // name still held "Ada" from the read above, so an empty result proves it was cleared.
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(NestedPropertyAccess, aContainerThatIsNotAStructIsRefusedAndItsOutputKept)
{
    PropertyValue notStruct(kCount);
    std::int32_t out = 7;
    EXPECT_FALSE(PropertyValueNested::GetObjectInt(notStruct, kCount, out));
    EXPECT_EQ(7, out);
    EXPECT_FALSE(PropertyValueNested::SetObjectInt(notStruct, kCount, 3));
    EXPECT_FALSE(PropertyValueNested::GetObjectInt(PropertyValue(), kCount, out));
}

TEST_F(NestedPropertyAccess, aSetterOfTheWrongKindStoresThePropertysDefault)
{
    PropertyValue record(kRecord);
    // Storing 5 first makes the outcome of the next call distinguishable: 5 would mean the member
    // was left alone, while 100 is the property's default.
    ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, kHealth, 5));
    // The call returns true although 1.5 is not stored, so success here means only that the member
    // was written.
    EXPECT_TRUE(PropertyValueNested::SetObjectFloat(record, kHealth, 1.5f));
    std::int32_t health = 0;
    EXPECT_TRUE(PropertyValueNested::GetObjectInt(record, kHealth, health));
    EXPECT_EQ(100, health);
}

TEST_F(NestedPropertyAccess, settingAMemberOfASharedContainerLeavesTheOtherValueAlone)
{
    PropertyValue record(kRecord);
    ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, kCount, 1));
    // The copy shares the whole Struct payload, so changing one member has to clone the container
    // first. Without that, other would read 2 as well.
    const PropertyValue other(record);
    ASSERT_EQ(other.GetPayload(), record.GetPayload());
    ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, kCount, 2));
    std::int32_t mine = 0, theirs = 0;
    EXPECT_TRUE(PropertyValueNested::GetObjectInt(record, kCount, mine));
    EXPECT_TRUE(PropertyValueNested::GetObjectInt(other, kCount, theirs));
    EXPECT_EQ(2, mine);
    EXPECT_EQ(1, theirs);
}

TEST_F(NestedPropertyAccess, payloadKindsRoundTripThroughTheMember)
{
    PropertyValue record(kRecord);
    // The id uses bits above the low 32. A path that cut it to 32 bits would give back 5.
    ASSERT_TRUE(PropertyValueNested::SetObjectInstanceID(record, kOwner, 0x0200000100000005ull));
    ASSERT_TRUE(PropertyValueNested::SetObjectType19Value(record, kBig, -3));
    ASSERT_TRUE(PropertyValueNested::SetObjectDouble(record, kStamp, 12.25));
    ASSERT_TRUE(PropertyValueNested::SetObjectBool(record, kVisible, true));
    std::uint64_t owner = 0;
    std::int64_t big = 0;
    double stamp = 0;
    bool visible = false;
    EXPECT_TRUE(PropertyValueNested::GetObjectInstanceID(record, kOwner, owner));
    EXPECT_TRUE(PropertyValueNested::GetObjectType19Value(record, kBig, big));
    EXPECT_TRUE(PropertyValueNested::GetObjectDouble(record, kStamp, stamp));
    EXPECT_TRUE(PropertyValueNested::GetObjectBool(record, kVisible, visible));
    EXPECT_EQ(0x0200000100000005ull, owner);
    EXPECT_EQ(-3, big);
    EXPECT_EQ(12.25, stamp);
    EXPECT_TRUE(visible);
}

TEST_F(NestedPropertyAccess, arrayLookupsCountFindAndReadElementsOfTheirKind)
{
    PropertyValue list(kList);
    // The word 4 sits at indexes 0 and 2, so counting must go on past the first match, while 9 has
    // the single index 1.
    for (std::uint32_t word : {4u, 9u, 4u}) {
        PropertyValue element(kFile);
        ASSERT_TRUE(element.SetUInt(word));
        ASSERT_TRUE(list.Append(element));
    }
    // One array can mix kinds: this InstanceID lands at index 3, and the UInt lookups must pass
    // over it.
    PropertyValue owner(kOwner);
    ASSERT_TRUE(owner.SetInstanceID(77));
    ASSERT_TRUE(list.Append(owner));

    EXPECT_EQ(2u, PropertyValueNested::CountArrayUInt(list, 4));
    EXPECT_EQ(1, PropertyValueNested::FindArrayUInt(list, 9));
    // A failed find gives -1, since 0 is a valid index; a failed count simply gives 0.
    EXPECT_EQ(-1, PropertyValueNested::FindArrayUInt(list, 5));
    EXPECT_EQ(0u, PropertyValueNested::CountArrayUInt(list, 5));
    EXPECT_EQ(3, PropertyValueNested::FindArrayInstanceID(list, 77));
    EXPECT_EQ(1u, PropertyValueNested::CountArrayInstanceID(list, 77));

    std::uint32_t word = 0;
    EXPECT_TRUE(PropertyValueNested::GetArrayUInt(list, 2, word));
    EXPECT_EQ(4u, word);
    // word holds 4 from the successful read, so it is set to 8 to show that neither failure below
    // writes to it.
    word = 8;
    EXPECT_FALSE(PropertyValueNested::GetArrayUInt(list, 3, word)); // an InstanceID there
    EXPECT_FALSE(PropertyValueNested::GetArrayUInt(list, 4, word)); // past the end
    EXPECT_EQ(8u, word);
    std::uint64_t id = 0;
    EXPECT_TRUE(PropertyValueNested::GetArrayInstanceID(list, 3, id));
    EXPECT_EQ(77u, id);

    // A value that is not an array is treated like an empty one: count 0 and index -1.
    const PropertyValue notArray(kCount);
    EXPECT_EQ(0u, PropertyValueNested::CountArrayUInt(notArray, 4));
    EXPECT_EQ(-1, PropertyValueNested::FindArrayUInt(notArray, 4));
    EXPECT_EQ(-1, PropertyValueNested::FindArrayInstanceID(notArray, 77));
}

} // namespace

namespace {

using namespace proptest;

TEST_F(NestedPropertyAccess, arrayElementsInPlaceAreCopiedOnWriteOnly)
{
    using PropertyValueNested::GetArrayElement;
    // A container of another type yields a null pointer, as does index 1 of the one-element list
    // below, so callers must test the pointer before using it.
    EXPECT_EQ(nullptr, GetArrayElement(IntValue(kCount, 3), 0));
    PropertyValue list(kList);
    ASSERT_TRUE(list.Append(IntValue(kCount, 1)));
    EXPECT_EQ(nullptr, GetArrayElement(list, 1));
    // Both values now share one array. GetArrayElementForWrite has to make shared's array private
    // before it hands out the pointer, because SetInt then acts on the element directly and knows
    // nothing of the container.
    PropertyValue shared = list;
    PropertyValue* element = PropertyValueNested::GetArrayElementForWrite(shared, 0);
    ASSERT_NE(nullptr, element);
    ASSERT_TRUE(element->SetInt(5));
    std::int32_t value = 0;
    // The element is fetched again from the container, which proves that the 5 went into shared's
    // array and not into a detached copy.
    ASSERT_TRUE(GetArrayElement(shared, 0)->GetInt(value));
    EXPECT_EQ(5, value);
    ASSERT_TRUE(GetArrayElement(list, 0)->GetInt(value));
    EXPECT_EQ(1, value) << "the other value keeps the shared array";
}

} // namespace
