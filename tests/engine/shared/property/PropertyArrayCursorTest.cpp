/*
 * Tests the cursor that walks the elements of an array property. Enter steps from the array to its
 * first element, Next moves on, and passing the last element returns the cursor to the array
 * itself. Being valid and being at an element are separate states, and most tests here check which
 * of them a step leaves behind. An Enter that is not allowed makes the cursor invalid.
 */
#include "engine/shared/property/PropertyArrayCursor.h"

#include <gtest/gtest.h>

#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

class PropertyArrayCursorTest : public ::testing::Test {
protected:
    PropertyValue Array(std::initializer_list<std::int32_t> values)
    {
        PropertyValue list(kList);
        for (std::int32_t v : values) list.Append(IntValue(kCount, v));
        return list;
    }
    PropertyTestWorld world;
};

std::int32_t CurrentInt(const PropertyArrayCursor& cursor)
{
    PropertyValue v;
    // No test stores -999, so this result means the cursor had no current int.
    std::int32_t out = -999;
    if (cursor.GetCurrent(v)) v.GetInt(out);
    return out;
}

TEST_F(PropertyArrayCursorTest, walksEveryElementAndReturnsToTheArray)
{
    const PropertyValue list = Array({10, 20, 30});
    PropertyArrayCursor cursor(list);
    cursor.Enter();
    ASSERT_TRUE(cursor.IsAtElement());
    EXPECT_EQ(CurrentInt(cursor), 10);
    cursor.Next();
    cursor.Next();
    EXPECT_EQ(CurrentInt(cursor), 30);
    // This step leaves the third and last element. The cursor stays valid, but its current value
    // is the whole list again.
    cursor.Next();
    EXPECT_FALSE(cursor.IsAtElement());
    EXPECT_TRUE(cursor.IsValid());
    PropertyValue current;
    ASSERT_TRUE(cursor.GetCurrent(current));
    EXPECT_TRUE(current.Equals(list));
}

TEST_F(PropertyArrayCursorTest, enterOnAnythingButAnArrayInvalidates)
{
    PropertyArrayCursor cursor(IntValue(kCount, 1));
    cursor.Enter();
    EXPECT_FALSE(cursor.IsValid());
    PropertyValue out;
    EXPECT_FALSE(cursor.GetCurrent(out));
    EXPECT_EQ(cursor.GetCurrentAddress(), nullptr);
}

TEST_F(PropertyArrayCursorTest, emptyArraysStayValidWithoutAnElement)
{
    PropertyArrayCursor cursor(Array({}));
    cursor.Enter();
    EXPECT_TRUE(cursor.IsValid());
    EXPECT_FALSE(cursor.IsAtElement());
}

TEST_F(PropertyArrayCursorTest, enterWhileOnAnElementInvalidates)
{
    PropertyArrayCursor cursor(Array({1, 2}));
    cursor.Enter();
    cursor.Enter();
    EXPECT_FALSE(cursor.IsValid());
}

TEST_F(PropertyArrayCursorTest, nestedArraysAreEntered)
{
    PropertyValue outer(kList);
    // The inner list is appended as a single element, so the outer array has a count of 1.
    outer.Append(Array({7, 8}));
    PropertyArrayCursor cursor(outer);
    cursor.Enter();
    ASSERT_TRUE(cursor.IsAtElement());
    // Standing on the inner array (element 0 of the outer one, index 0 < count 1): entering
    // again is refused, as the walk rules say.
    cursor.Enter();
    EXPECT_FALSE(cursor.IsValid());
}

TEST_F(PropertyArrayCursorTest, unboundValuesChangeNothing)
{
    PropertyArrayCursor cursor(Array({5}));
    // Setting an unbound value must leave the cursor on the array it already had, as the 5 read
    // below shows.
    cursor.SetValue(PropertyValue());
    cursor.Enter();
    EXPECT_EQ(CurrentInt(cursor), 5);
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // cursor.
    PropertyArrayCursor fresh{PropertyValue()};
    EXPECT_FALSE(fresh.IsValid());
}

} // namespace
